/*
 * Holds one constant colour row per theme and returns the row by using the theme as an index. The
 * Office XP row is computed from the Windows XP row at compile time, so a changed Windows XP
 * colour carries over unless OfficeXPFrom sets that field itself.
 */
#include "ZqXPLooks.h"

#include <iterator>

namespace {

constexpr TZqXPLook kWindowsXP{
    .FaceTop = clWhite,
    .FaceBottom = TColor(15199215),
    .PressedTop = TColor(13029334),
    .PressedBottom = TColor(15463415),
    .FocusTop = TColor(16771022),
    .FocusBottom = TColor(15697005),
    .HotTop = TColor(13562879),
    .HotBottom = TColor(38631),
    .ButtonGradientColors = 64,
    .BoxGradientColors = 16,
    .Border = TColor(7550976),
    .BorderDisabled = TColor(12437454),
    .SmoothEdge = TColor(11378299),
    .FlatBox = false,
    .BoxBorder = TColor(8671512),
    .BoxBorderHot = TColor(8671512),
    .BoxHot = clNone,
    .BoxPressed = clNone,
    .BoundLines = TColor(7550976),
    .MarkPen = TColor(7550976),
    .MarkBrush = clSilver,
    .Mark = TColor(2205217),
    .GrayMark = TColor(7456369),
    .MarkPressed = clNone,
};

// Office XP keeps the Windows XP button; its check box is flat, with a plain mark.
constexpr TZqXPLook OfficeXPFrom(TZqXPLook look) {
  // The parameter is a copy, so these assignments leave kWindowsXP as it is.
  look.FlatBox = true;
  look.BoxBorderHot = TColor(6697728);
  look.BoxHot = TColor(14073525);
  look.BoxPressed = TColor(13408665);
  look.BoundLines = TColor(16251903);
  look.Mark = look.GrayMark = clNone;
  look.MarkPressed = clWhite;
  return look;
}
constexpr TZqXPLook kOfficeXP = OfficeXPFrom(kWindowsXP);

// Rows in the order of TZqXPTheme.
constexpr const TZqXPLook* kLooks[] = {&kWindowsXP, &kOfficeXP};
// The count is tied to OfficeXP: a theme placed after it needs its row above and its own name
// here.
static_assert(std::size(kLooks) == OfficeXP + 1, "a row for every theme");

}  // namespace

const TZqXPLook& ZqXPLook(TZqXPTheme theme) { return *kLooks[theme]; }
