/*
 * Holds the constant colour tables behind the grid's looks and the four lookups that turn a number
 * into a row. Most style rows are built at compile time by copying another row and changing some
 * fields, so an edit to a base row also reaches the rows derived from it. The tables are indexed
 * by position and must keep the order of the numbers used to read them. Numbers out of range are
 * handled in two ways: frames and schemes fall back to a valid row, while styles and names give
 * null, which the caller has to check. The results point into static constants, so they stay valid
 * and are not to be freed.
 */
#include "KsqGridLooks.h"

#include <algorithm>

namespace {
// clang-format off
constexpr TSelectionFrameLook kFocusedFrames[] = {
    //  Fill             FillTo           Mirror           MirrorTo         UpperLine        LowerLine        Border           InnerCorner
    {TColor(0xFDF8F1), TColor(0xFCEFD5), clNone,          clNone,          TColor(0xFDFBF6), TColor(0xFDF5E7), TColor(0xFDDE99), TColor(0xFCEDCB)},
    {TColor(0xFCEBDC), TColor(0xFCDBC1), clNone,          clNone,          TColor(0xFDF4EB), TColor(0xFDEADB), TColor(0xCEA27D), TColor(0xE0C5AE)},
    {TColor(0xD7FFFD), TColor(0x58D4FC), TColor(0x58D4FC), TColor(0xB3F1FC), TColor(0xF4FEFF), TColor(0xCAF8FF), TColor(0x8DD7D3), TColor(0xC3D9DF)},
};
// One frame serves every selection look once the grid has lost the focus.
constexpr TSelectionFrameLook kUnfocusedFrame =
    {TColor(0xF8F8F8), TColor(0xE5E5E5), clNone,          clNone,          TColor(0xFBFAFA), TColor(0xF0F0F0), TColor(0xD9D9D9), TColor(0xEFEFEF)};

// Stands for a set the style leaves alone. WriteStyleFixedSets skips a set whose From is clNone,
// so this relies on that being the type's default.
constexpr TFixedCellColors kUnchanged{};
constexpr TFixedCellColors kVistaSortHeader{TColor(0xFCF9F2), TColor(0xFCF9F2), TColor(0xF9F1E1), TColor(0xF6ECD8)};

// One row per style that loads a preset, in the order of TKsqStyle.
constexpr TGridStyleLook kOffice2003Blue{
    .Fixed = {TColor(0xFCE1CB), TColor(0xE0A57D)}, .FixedWrite = sfwViaControlLook, .KeepMirrors = false,
    .ActiveCell = TColor(0x94E6FB), .ActiveCellTo = TColor(0x1595EE), .Selection = clNone, .SelectionText = clNone,
    .GridLine = clSilver, .FixedLine = clGray, .Hover = kUnchanged, .HoverBorderCopyOnly = false,
    .Down = kUnchanged, .SortHeader = kUnchanged, .SelectionLook = 0, .SelectionLookNeedsOffice2007Look = false};
// Differs from the blue row only in the fixed gradient; the active cell, the lines and the way of
// writing are shared.
constexpr TGridStyleLook kOffice2003Silver = [] {
  TGridStyleLook row = kOffice2003Blue;
  row.Fixed = {TColor(0xECE2E1), TColor(0xB39698)};
  return row;
}();
constexpr TGridStyleLook kOffice2003Olive = [] {
  TGridStyleLook row = kOffice2003Blue;
  row.Fixed = {TColor(0xCFF0EA), TColor(0x8CC0B1)};
  return row;
}();
// Switches to sfwCopiesOnly, which kWindowsXP and kWhidbey inherit. Equal active cell colours give
// a flat fill.
constexpr TGridStyleLook kOffice2003Classic = [] {
  TGridStyleLook row = kOffice2003Blue;
  row.Fixed = {clWhite, TColor(0xCCD4D8)};
  row.FixedWrite = sfwCopiesOnly;
  row.ActiveCell = row.ActiveCellTo = TColor(0xD8D5D4);
  return row;
}();
// Selection look 3 is the third focused frame, filled from 0xD7FFFD. The flag beside it limits
// that frame to a grid whose look is glOffice2007. The five equal pressed colours make a pressed
// cell flat.
constexpr TGridStyleLook kOffice2007Luna{
    .Fixed = {TColor(0xFBF9F6), TColor(0xE8DBD2)}, .FixedWrite = sfwViaControlLook, .KeepMirrors = false,
    .ActiveCell = TColor(0x9DD8F9), .ActiveCellTo = TColor(0x5EC1F1), .Selection = TColor(0x5EC1F1),
    .SelectionText = clBlack, .GridLine = TColor(0xF1EDEB), .FixedLine = TColor(0xD1BBA4),
    .Hover = {TColor(0xE4E2DF), TColor(0xDBD3CD), TColor(0xDBD3CD), TColor(0xD2C5BC), TColor(0xB79F87)},
    .HoverBorderCopyOnly = false,
    .Down = {TColor(0xE4C19D), TColor(0xE4C19D), TColor(0xE4C19D), TColor(0xE4C19D), TColor(0xE4C19D)},
    .SortHeader = kUnchanged, .SelectionLook = 3, .SelectionLookNeedsOffice2007Look = true};
// Keeps Luna's active cell and selection colours but drops its hover and pressed sets. With
// selection look 0 the inherited Office 2007 flag makes no difference, since SetComponentStyle has
// already set 0.
constexpr TGridStyleLook kOffice2007Obsidian = [] {
  TGridStyleLook row = kOffice2007Luna;
  row.Fixed = {TColor(0xF7F7F7), TColor(0xDEDEDE)};
  row.GridLine = TColor(0xE5D7D0);
  row.FixedLine = clGray;
  row.Hover = row.Down = kUnchanged;
  row.SelectionLook = 0;
  return row;
}();
constexpr TGridStyleLook kWindowsXP = [] {
  TGridStyleLook row = kOffice2003Classic;
  row.Fixed = {clBtnFace, clBtnFace};
  row.ActiveCell = row.ActiveCellTo = clBtnFace;
  return row;
}();
// Takes the way of writing and the lines from the classic row, but the active cell colours of the
// blue one.
constexpr TGridStyleLook kWhidbey = [] {
  TGridStyleLook row = kOffice2003Classic;
  row.Fixed = {clWhite, clBtnFace};
  row.ActiveCell = TColor(0x94E6FB);
  row.ActiveCellTo = TColor(0x1595EE);
  return row;
}();
// Built on Obsidian, which is itself built on Luna, so changes to either can show here. It is the
// one row that keeps the mirrors.
constexpr TGridStyleLook kOffice2007Silver = [] {
  TGridStyleLook row = kOffice2007Obsidian;
  row.Fixed = {TColor(0xF3F3F1), TColor(0xCAC9C8)};
  row.KeepMirrors = true;
  row.ActiveCell = TColor(0x99CCFF);
  row.ActiveCellTo = TColor(0x699CFF);
  row.Selection = TColor(0x95C7F5);
  return row;
}();
// Selection look 1 picks the first focused frame, whose fill from 0xFDF8F1 to 0xFCEFD5 equals the
// active cell pair here; change both together.
constexpr TGridStyleLook kWindowsVista{
    .Fixed = {clWhite, clWhite, TColor(0xFAF8F7), TColor(0xF4F2F1)}, .FixedWrite = sfwAllViaThenClear,
    .KeepMirrors = false, .ActiveCell = TColor(0xFDF8F1), .ActiveCellTo = TColor(0xFCEFD5),
    .Selection = TColor(0xEACAB6), .SelectionText = clBlack, .GridLine = TColor(0xECECF0),
    .FixedLine = TColor(0xD4D2D1),
    .Hover = {TColor(0xFFF7E3), TColor(0xFFF7E3), TColor(0xFFEDBD), TColor(0xFBE7B7), TColor(0xE3C993)},
    .HoverBorderCopyOnly = true,
    .Down = {TColor(0xF9E4BC), TColor(0xF9E4BC), TColor(0xF7D68D), TColor(0xF5D18A), TColor(0xAE904F)},
    .SortHeader = kVistaSortHeader, .SelectionLook = 1, .SelectionLookNeedsOffice2007Look = false};
// Selection look 2 picks the second focused frame, and again its fill matches the active cell
// pair. Selection colours, lines, sort header and the copy-only hover border come from Vista.
constexpr TGridStyleLook kWindows7 = [] {
  TGridStyleLook row = kWindowsVista;
  row.Fixed = {TColor(0xFDFCFA), TColor(0xFAF0E6), TColor(0xF4E6DC), TColor(0xF7E9DD)};
  row.ActiveCell = TColor(0xFCEBDC);
  row.ActiveCellTo = TColor(0xFCDBC1);
  row.Hover = {TColor(0xFEFBF8), TColor(0xFAF2ED), TColor(0xF4E4D7), TColor(0xE8D2C1), TColor(0xEEE8E3)};
  row.Down = {TColor(0xF1E8DD), TColor(0xF1E4D8), TColor(0xECDBCF), TColor(0xEDDCCF), TColor(0xD5BCAA)};
  row.SelectionLook = 2;
  return row;
}();

// Indexed directly by TKsqStyle. The null entries at 8 and 12 hold the places of styles without a
// preset; removing the first would shift every style after it to the wrong row.
constexpr const TGridStyleLook* kStyleLooks[] = {
    &kOffice2003Blue, &kOffice2003Silver, &kOffice2003Olive,   &kOffice2003Classic, &kOffice2007Luna,
    &kOffice2007Obsidian, &kWindowsXP,   &kWhidbey,           nullptr,             &kOffice2007Silver,
    &kWindowsVista,   &kWindows7,        nullptr};

constexpr TColor kSchemeActive = TColor(0x94E6FB), kSchemeActiveTo = TColor(0x1595EE);
// Indexed by the result of GetThemeScheme. Rows 1, 2 and 3 repeat the fixed gradients of the blue,
// olive and silver Office 2003 rows; row 4 has the fixed colours of kWindowsVista with the footer
// of row 3.
constexpr TGridThemeScheme kThemeSchemes[] = {
    //  Fixed (from, to, mirror, mirror-to)                                 active cell                      footer
    {{clWhite, clBtnFace},                                                  clWhite, TColor(0xFFD9B3),       clWhite, TColor(0xFFD9B3)},
    {{TColor(0xFCE1CB), TColor(0xE0A57D)},                                  kSchemeActive, kSchemeActiveTo,  TColor(0xFCE1CB), TColor(0xE0A57D)},
    {{TColor(0xCFF0EA), TColor(0x8CC0B1)},                                  kSchemeActive, kSchemeActiveTo,  TColor(0xCFF0EA), TColor(0x8CC0B1)},
    {{TColor(0xECE2E1), TColor(0xB39698)},                                  kSchemeActive, kSchemeActiveTo,  TColor(0xECE2E1), TColor(0xB39698)},
    {{clWhite, clWhite, TColor(0xFAF8F7), TColor(0xF4F2F1)},                kSchemeActive, kSchemeActiveTo,  TColor(0xECE2E1), TColor(0xB39698)},
};

// Indexed by the number of the look, so a new name must go in at the position of its TGridLook
// value.
constexpr const char* kLookNames[] = {"Standard",      "Soft",      "Classic",   "Ksq",       "Windows XP",
                                      "ListView",      "Windows Vista", "Windows 7", "Office2007"};
// clang-format on
}  // namespace

const TSelectionFrameLook& SelectionFrameLook(int look, bool focused) {
  if (!focused) return kUnfocusedFrame;
  // Looks are numbered from 1, the table from 0. Look 2 reads index 1; look 0 is clamped to 1 and
  // gets the first frame, and 7 is clamped to 3.
  return kFocusedFrames[std::clamp(look, 1, 3) - 1];
}

const TGridStyleLook* GridStyleLook(TKsqStyle style) {
  // Null means either a number past the end or a style without a preset; SetComponentStyle treats
  // both alike.
  return style < std::size(kStyleLooks) ? kStyleLooks[style] : nullptr;
}

const TGridThemeScheme& GridThemeScheme(int scheme) {
  // An unknown scheme such as -1 or 7 gets row 0, so the reference is valid for any number. The
  // cast keeps the comparison signed.
  return kThemeSchemes[scheme >= 0 && scheme < static_cast<int>(std::size(kThemeSchemes)) ? scheme : 0];
}

const char* GridLookName(int look) {
  // Valid numbers are 0 to 8: 4 gives "Windows XP", 9 gives null.
  return look >= 0 && look < static_cast<int>(std::size(kLookNames)) ? kLookNames[look] : nullptr;
}
