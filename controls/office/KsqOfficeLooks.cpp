/*
 * Holds the fixed colours of each visual style for hints, status bars, panels and glowing buttons,
 * and hands them out by style. Hint and glow looks are found by searching rows that carry their
 * style, so their row order is free. Status bar and panel presets are indexed by the style's
 * ordinal, so their row order is part of the contract. Each lookup returns a pointer into constant
 * data that lives as long as the program, so callers neither free nor change it, and null when the
 * style has no preset.
 */
#include "KsqOfficeLooks.h"

namespace {

// Carrying the style in the row ties each look to its key, so rows can be added or moved without
// touching the lookup.
struct TKsqHintRow {
  TKsqStyle Style;
  TKsqHintLook Look;
};

// clang-format off
constexpr TKsqHintRow kHintRows[] = {
  {tsOffice2003Blue,     {TColor(0xFCE1CB), TColor(0xE0A57D), TColor(0x962D00)}},
  {tsOffice2003Silver,   {TColor(0xECE2E1), TColor(0xB39698), TColor(0x947C7C)}},
  {tsOffice2003Olive,    {TColor(0xCFF0EA), TColor(0x8CC0B1), TColor(0x588060)}},
  {tsOffice2003Classic,  {TColor(0xFFFFFF), TColor(0xC9D1D5), TColor(0x8C8D8E)}},
  {tsOffice2007Luna,     {TColor(0xFFFFFF), TColor(0xEFD9CA), TColor(0xFFC69A)}},
  {tsOffice2007Obsidian, {TColor(0xF2F1F0), TColor(0xC9C2BD), TColor(0xC9C2BD)}},
  {tsOffice2007Silver,   {TColor(0xF2F1F0), TColor(0xC9C2BD), TColor(0xC9C2BD)}},
  {tsWindowsXP,          {TColor(0xFFFFFF), clBtnFace,        TColor(0x808080)}},
  {tsWhidbey,            {TColor(0xF5F9FA), TColor(0xA8C0C0), TColor(0x7E9898)}},
};
// clang-format on

}  // namespace

// Null means the style is not listed, and callers have to test for it: ApplyComponentStyle in the
// hint component then leaves its colours as they were. For tsOffice2007Luna the result is a
// gradient from white to 0xEFD9CA with 0xFFC69A as the help line.
const TKsqHintLook* KsqHintLook(TKsqStyle style) {
  for (const TKsqHintRow& row : kHintRows)
    if (row.Style == style) return &row.Look;
  return nullptr;
}

namespace {

// Despite the parameter's name the value is in TColor order, 0x00BBGGRR, with blue in the high
// byte. C(0xFADDC6) is therefore blue FA, green DD and red C6, a pale blue; a colour copied from a
// web page must have its first and last bytes swapped.
constexpr TPresetCell C(uint32_t rgb) { return {true, TColor(rgb)}; }
// Carries the same leading true as C, so clNone is a value the preset supplies, not a cell it
// leaves out.
constexpr TPresetCell kNone{true, clNone};
// A system colour rather than a fixed one: it follows the user's Windows colour scheme, while the
// cells made with C look the same everywhere.
constexpr TPresetCell kFace{true, clBtnFace};

// Rows by style ordinal: 0 Office 2003 blue, 1 silver, 2 olive, 3 classic, 4 Office 2007
// Luna, 5 Obsidian, 6 Windows XP, 7 Whidbey, (8 custom: none), 9 Office 2007 silver.
// Every row writes every text colour, so none keeps another look's: black on the pale hot
// and pressed faces and on 2003 Silver's dark face, where white stood under 3:1.
// clang-format off
constexpr TKsqStatusBarPreset kStatusBarPresets[] = {
  {TColor(0xE4AE88),
   {C(0xFADDC6), C(0xE2A982), C(0xE2A982), C(0xE2A982), C(0xE3B28D), C(0x000000),
    C(0xD4FBFF), C(0x63C4F7), C(0x63C4F7), C(0x63C4F7), C(0x808080), C(0x000000),
    C(0x8CE1FA), C(0x1D9AEF), C(0x1D9AEF), C(0x1D9AEF), C(0x9C430F), C(0x000000)},
   {C(0xD38355), C(0x9C430F), C(0x9C430F), C(0x9C430F), kNone,       C(0xFFFFFF),
    C(0xD4FBFF), C(0x63C4F7), C(0x63C4F7), C(0x63C4F7), C(0x808080), C(0x000000),
    C(0x8CE1FA), C(0x1D9AEF), C(0x1D9AEF), C(0x1D9AEF), C(0x9C430F), C(0x000000)}},
  {TColor(0xB39698),
   {C(0xF7F3F3), C(0xE6D8D8), C(0xE6D8D8), C(0xE6D8D8), kNone,       C(0x000000),
    C(0xD4FBFF), C(0x63C4F7), C(0x63C4F7), C(0x63C4F7), C(0x808080), C(0x000000),
    C(0x8CE1FA), C(0x1D9AEF), C(0x1D9AEF), C(0x1D9AEF), C(0xB79B9D), C(0x000000)},
   {C(0xE6D8D8), C(0xB79B9D), C(0xB79B9D), C(0xB79B9D), kNone,       C(0x000000),
    C(0xD4FBFF), C(0x63C4F7), C(0x63C4F7), C(0x63C4F7), C(0x808080), C(0x000000),
    C(0x8CE1FA), C(0x1D9AEF), C(0x1D9AEF), C(0x1D9AEF), C(0xB79B9D), C(0x000000)}},
  {TColor(0x8CC0B1),
   {C(0xCFF0EA), C(0x90C3B5), C(0x90C3B5), C(0x90C3B5), kNone,       C(0x000000),
    C(0xD4FBFF), C(0x63C4F7), C(0x63C4F7), C(0x63C4F7), C(0x808080), C(0x000000),
    C(0x8CE1FA), C(0x1D9AEF), C(0x1D9AEF), C(0x1D9AEF), C(0x4D846E), C(0x000000)},
   {C(0x81BFAE), C(0x4D846E), C(0x4D846E), C(0x4D846E), kNone,       C(0xFFFFFF),
    C(0xD4FBFF), C(0x63C4F7), C(0x63C4F7), C(0x63C4F7), C(0x808080), C(0x000000),
    C(0x8CE1FA), C(0x1D9AEF), C(0x1D9AEF), C(0x1D9AEF), C(0x4D846E), C(0x000000)}},
  {TColor(0xC9D1D5),
   {C(0xFFFFFF), C(0xC9D1D5), kNone,       kNone,       kNone,       C(0x000000),
    C(0xD2BDB6), C(0xD2BDB6), C(0xD2BDB6), C(0xD2BDB6), C(0x808080), C(0x000000),
    C(0xE2B598), C(0xE2B598), kNone,       kNone,       C(0x000000), C(0x000000)},
   {C(0x808080), C(0x808080), kNone,       kNone,       kNone,       C(0xFFFFFF),
    C(0xD2BDB6), C(0xD2BDB6), kNone,       kNone,       C(0x808080), C(0x000000),
    C(0xE2B598), C(0xE2B598), kNone,       kNone,       C(0x000000), C(0x000000)}},
  {TColor(0xB07D56),
   {C(0xF9E6D7), C(0xF8DCC7), C(0xF5D0B3), C(0xF7E0CD), kNone,       C(0x612009),
    C(0xFBFFFF), C(0xC0F0FF), C(0x6BD8FF), C(0xA0E6FC), C(0x99CEDB), C(0x000000),
    C(0x77B4F7), C(0x459AF9), C(0x1982F8), C(0x03AEFF), C(0x45667B), C(0x000000)},
   {C(0xF8DCC5), C(0xF5B687), C(0xEAB690), C(0xC29574), kNone,       C(0x612009),
    C(0xFBFFFF), C(0xC0F0FF), C(0x6BD8FF), C(0xA0E6FC), C(0x99CEDB), C(0x612009),
    C(0x77B4F7), C(0x459AF9), C(0x1982F8), C(0x03AEFF), C(0x45667B), C(0x612009)}},
  {TColor(0x414141),
   {C(0x414141), C(0x30302F), C(0x30302F), C(0x4C4C4C), kNone,       C(0xFFFFFF),
    C(0xFBFFFF), C(0xC0F0FF), C(0x6BD8FF), C(0xA0E6FC), C(0x99CEDB), C(0x000000),
    C(0x77B4F7), C(0x459AF9), C(0x1982F8), C(0x03AEFF), C(0x45667B), C(0x000000)},
   {C(0xA19F9E), C(0x635F5E), C(0x635F5E), C(0x534D4B), kNone,       C(0xFFFFFF),
    C(0xFBFFFF), C(0xC0F0FF), C(0x6BD8FF), C(0xA0E6FC), C(0x99CEDB), C(0x000000),
    C(0x77B4F7), C(0x459AF9), C(0x1982F8), C(0x03AEFF), C(0x45667B), C(0x000000)}},
  {TColor(0xC0C0C0),
   {kFace,       kFace,       kFace,       kFace,       kNone,       C(0x000000),
    C(0xEFD3C6), C(0xEFD3C6), kNone,       kNone,       C(0x808080), C(0x000000),
    C(0xB59284), C(0xB59284), kNone,       kNone,       C(0x000000), C(0x000000)},
   {C(0xFFFFFF), kFace,       kFace,       kFace,       kNone,       C(0x000000),
    C(0xEFD3C6), C(0xEFD3C6), kNone,       kNone,       C(0x808080), C(0x000000),
    C(0xB59284), C(0xB59284), kNone,       kNone,       C(0x000000), C(0x000000)}},
  {TColor(0xA8C0C0),
   {C(0xF5F9FA), C(0xA8C0C0), kNone,       kNone,       kNone,       C(0x000000),
    C(0xD4FBFF), C(0x63C4F7), C(0x63C4F7), C(0x63C4F7), C(0x808080), C(0x000000),
    C(0x8CE1FA), C(0x1D9AEF), C(0x1D9AEF), C(0x1D9AEF), C(0x000000), C(0x000000)},
   {C(0xEBEEEF), C(0x7E9898), kNone,       kNone,       kNone,       C(0x000000),
    C(0xD4FBFF), C(0x63C4F7), C(0x63C4F7), C(0x63C4F7), C(0x808080), C(0x000000),
    C(0x8CE1FA), C(0x1D9AEF), C(0x1D9AEF), C(0x1D9AEF), C(0x000000), C(0x000000)}},
  {TColor(0x766A61),
   {C(0xEBE8E7), C(0xC7BBB5), C(0xB7B0AA), C(0xCEC9C7), kNone,       C(0x2A2623),
    C(0xFBFFFF), C(0xC0F0FF), C(0x6BD8FF), C(0xA0E6FC), C(0x99CEDB), C(0x000000),
    C(0x77B4F7), C(0x459AF9), C(0x1982F8), C(0x03AEFF), C(0x45667B), C(0x000000)},
   {C(0xEBE8E7), C(0xC7BBB6), C(0xBAB4AE), C(0xAFABA5), kNone,       C(0x2A2623),
    C(0xFBFFFF), C(0xC0F0FF), C(0x6BD8FF), C(0xA0E6FC), C(0x99CEDB), C(0x612009),
    C(0x77B4F7), C(0x459AF9), C(0x1982F8), C(0x03AEFF), C(0x45667B), C(0x612009)}},
};
// clang-format on

}  // namespace

// Takes the plain ordinal and closes the gap that the custom style leaves in the table. Ordinals 0
// to 7 are their own index, 8 gives null, and 9, Office 2007 silver, becomes index 8, the ninth
// and last row.
const TKsqStatusBarPreset* KsqStatusBarPreset(int style) {
  constexpr int kCustom = 8;
  // These tests have to come before the indexing, since an ordinal outside 0 to 9 would read
  // beyond the table. A style added at the end needs both a new row and a higher limit here.
  if (style < 0 || style == kCustom || style > 9) return nullptr;
  return &kStatusBarPresets[style < kCustom ? style : style - 1];
}

// ---- Panels -------------------------------------------------------------------------------
namespace {

// Same byte order as C, only written in decimal. P(14986888) is 0xE4AE88, the very colour that
// opens the Office 2003 blue row of the status bar table, and P(14938354) is 0xE3F0F2, a light
// warm grey.
constexpr TColor P(int decimal) { return TColor(decimal); }
// An empty optional marks a field for which the row has no value, which differs from giving it
// black, 0 or false. The three constants differ in type, to suit the field they stand in.
constexpr std::optional<TColor> kFontKept;
// Compare psFlat, which gives 0 as the first of its two integers, with psClassic, which gives
// neither: the first is a real setting, the second is none.
constexpr std::optional<int> kKept;
// Likewise, psClassic states false in the place where psXP has this empty value, so code using a
// preset has to ask whether there is a value before reading it.
constexpr std::optional<bool> kLeft;

// The colours as the looks were published: decimal 0x00BBGGRR values.
// clang-format off
constexpr TKsqPanelPreset kPanelPresets[] = {
  // psXP
  {clWhite, P(14938354), clNone, clNone, kFontKept, bvNone, clGray, true, clBtnFace,
   clHighlight, clBlue, clHighlightText, false, 2, 20, kLeft, stNormal, false,
   P(14938354), clWhite, clSilver, clBlack, true, kLeft},
  // psFlat
  {clBtnFace, clNone, clNone, clNone, clWindowText, bvNone, clGray, false, clBtnFace,
   clHighlight, clNone, clHighlightText, false, 0, 20, kLeft, stNormal, false,
   clBtnFace, clNone, clSilver, clBlack, true, kLeft},
  // psKsq
  {clWhite, P(15000804), clNone, clNone, clWindowText, bvNone, clGray, true, clBtnFace,
   clWhite, clNone, clBlack, false, 4, 20, true, stRMetal, true,
   P(14606046), P(11119017), clWhite, clBlack, true, kLeft},
  // psClassic
  {clBtnFace, clNone, clNone, clNone, clWindowText, bvRaised, clGray, false, clBtnFace,
   clWhite, clNone, clBlack, false, kKept, kKept, false, stNormal, true,
   clBtnFace, clNone, clNone, clBlack, false, kLeft},
  // psOffice2003Blue (its status text as published, white, fell to 1.4:1 along the status
  // bar's gradient to light blue: black)
  {P(16640730), P(14986888), clNone, clNone, clWindowText, bvNone, clGray, false, clHighlight,
   P(14059353), P(9648131), clWhite, true, kKept, kKept, kLeft, stNormal, true,
   P(14716773), P(16374724), clNone, clBlack, true, kLeft},
  // psOffice2003Olive
  {P(13627626), P(9224369), clNone, clNone, clWindowText, bvNone, clGray, false, clHighlight,
   P(13037543), P(9747893), clBlack, true, kKept, kKept, kLeft, stNormal, true,
   P(8433825), P(13886691), clNone, clBlack, true, kLeft},
  // psOffice2003Silver
  {P(15524577), P(11769496), clNone, clNone, clWindowText, bvNone, clGray, false, clHighlight,
   P(15722471), P(11176072), clBlack, true, kKept, kKept, kLeft, stNormal, true,
   P(12560553), P(14602191), clNone, clBlack, true, kLeft},
  // psOffice2003Classic
  {clWhite, P(14938354), clNone, clNone, kFontKept, bvNone, clGray, true, clBtnFace,
   clHighlight, clBlue, clHighlightText, false, 2, 20, kLeft, stNormal, false,
   P(14938354), clWhite, clSilver, clBlack, true, kLeft},
  // psOffice2007Luna
  {P(16445929), P(15587527), P(15587527), P(16773863), P(7485192), bvNone, P(16765615), false, clHighlight,
   P(16773091), P(16765615), clBlack, true, kKept, kKept, kLeft, stNormal, true,
   P(16245715), P(16109747), P(16765615), P(7485192), true, true},
  // psOffice2007Obsidian (its caption text as published, white, stood at 2:1 on the light
  // grey caption: black)
  {P(13616833), P(12958644), P(12958644), P(15527141), P(7485192), bvNone, P(16765615), false, clHighlight,
   P(12105910), P(10526878), clBlack, true, kKept, kKept, kLeft, stNormal, true,
   P(10592158), P(5459275), clBlack, clWhite, true, true},
  // psWhidbey
  {clWhite, P(14938354), clNone, clNone, kFontKept, bvNone, clGray, true, clBtnFace,
   P(15988728), P(11322307), clBlack, true, 2, 20, kLeft, stNormal, false,
   P(14938354), clWhite, clSilver, clBlack, true, kLeft},
  // psWindowsXP (its caption text as published, clHighlightText, was white on the white
  // caption: it takes the look's own text colour)
  {clBtnFace, clNone, clNone, clNone, clWindowText, bvRaised, clGray, false, clBtnFace,
   clWhite, clNone, clWindowText, false, kKept, kKept, false, stNormal, true,
   clBtnFace, clNone, clNone, clBlack, false, kLeft},
  // psOffice2007Silver
  {P(16381427), P(15195349), P(15195349), P(16513776), P(7485192), bvNone, P(16765615), false, clHighlight,
   P(16316406), P(15261915), clBlack, true, kKept, kKept, kLeft, stNormal, true,
   P(16445163), P(15064023), clBlack, P(7485192), true, true},
};
// clang-format on

}  // namespace

// Works like KsqStatusBarPreset with its own numbering, so ordinals cannot be passed from one to
// the other: 1 is Office 2003 silver there and psFlat here, and olive comes before silver in this
// table.
const TKsqPanelPreset* KsqPanelPreset(int style) {
  // The one ordinal without a row. Rows after it sit one place lower than their ordinal, so moving
  // the custom style means changing this number and the row order together.
  constexpr int kCustom = 12;
  // Thirteen rows serve the ordinals 0 to 13, less the custom one.
  if (style < 0 || style == kCustom || style > 13) return nullptr;
  // Ordinal 11, psWindowsXP, is used as it is, while 13, psOffice2007Silver, becomes 12, the last
  // row.
  return &kPanelPresets[style < kCustom ? style : style - 1];
}

namespace {

// Fills all four colour stops with one value, so a gradient drawn between them comes out as a flat
// face. The border is separate because it may be a system colour or a fixed one.
constexpr TKsqGlowStatePreset Same(uint32_t rgb, TPresetCell border) {
  return {TColor(rgb), TColor(rgb), TColor(rgb), TColor(rgb), border};
}

// clang-format off
constexpr TKsqGlowStateSet kGlowOrangeSet{
  /* hot */     {TColor(0xEBFDFF), TColor(0xACECFF), TColor(0x59DAFF), TColor(0xA4E9FF), C(0x99CEDB)},
  /* down */    {TColor(0x76AFF1), TColor(0x4190F3), TColor(0x0E72F1), TColor(0x4C9FFD), C(0x45667B)},
  /* checked */ {TColor(0xB5DBFB), TColor(0x78C7FE), TColor(0x9FEBFD), TColor(0x56B4FE), kKeep},
};
// Follows the user's selection colour, so hot and pressed borders in the Windows XP look change
// with the colour scheme although their faces are fixed.
constexpr TPresetCell kSystemHighlight{true, clHighlight};
// The states stand in the order hot, down, checked, as in the orange set. The checked state has a
// fixed black border here, where the orange set has kKeep.
constexpr TKsqGlowStateSet kGlowXPSet{
  Same(0xEFD3C6, kSystemHighlight), Same(0xB59284, kSystemHighlight), Same(0xB9D8DC, C(0x000000))};

// A row's preset refers to its state colours by address instead of holding them. That works
// because both sets are constants at namespace scope and exist for the whole run.
struct TKsqGlowPresetRow {
  TKsqStyle Style;
  TKsqGlowPreset Preset;
};

// Eight of the nine rows share kGlowOrangeSet, so editing that set changes all of them at once;
// Windows XP alone has its own. Office 2003 blue and Office 2007 Luna have the same five base
// colours and differ just in the last cell, which the three Office 2007 rows set to 0x45667B and
// the others leave at kKeep.
constexpr TKsqGlowPresetRow kGlowPresets[] = {
  {tsOffice2003Blue,     {TColor(0xEEDBC8), TColor(0xF6DDC9), TColor(0xEDD4C0), TColor(0xF7E1D0), TColor(0xE0B99B), &kGlowOrangeSet, kKeep}},
  {tsOffice2003Silver,   {TColor(0xE6E9E2), TColor(0xE6D8D8), TColor(0xE6E9E2), TColor(0xC8B2B3), TColor(0x927476), &kGlowOrangeSet, kKeep}},
  {tsOffice2003Olive,    {TColor(0xCFF0EA), TColor(0xCFF0EA), TColor(0xCFF0EA), TColor(0x8CC0B1), TColor(0x8CC0B1), &kGlowOrangeSet, kKeep}},
  {tsOffice2003Classic,  {TColor(0xFFFFFF), TColor(0xC9D1D5), TColor(0xFFFFFF), TColor(0xC9D1D5), TColor(0x000000), &kGlowOrangeSet, kKeep}},
  {tsOffice2007Luna,     {TColor(0xEEDBC8), TColor(0xF6DDC9), TColor(0xEDD4C0), TColor(0xF7E1D0), TColor(0xE0B99B), &kGlowOrangeSet, C(0x45667B)}},
  {tsOffice2007Obsidian, {TColor(0xDFDED6), TColor(0xE4E2DB), TColor(0xD7D5CE), TColor(0xE7E5E0), TColor(0xC0BCB2), &kGlowOrangeSet, C(0x45667B)}},
  {tsOffice2007Silver,   {TColor(0xF3F3F1), TColor(0xF5F5F3), TColor(0xEEEAE7), TColor(0xF8F7F6), TColor(0xCCCAC9), &kGlowOrangeSet, C(0x45667B)}},
  {tsWhidbey,            {TColor(0xFFFFFF), TColor(0xDFEDF0), TColor(0xDFEDF0), TColor(0xDFEDF0), TColor(0x99A8AC), &kGlowOrangeSet, kKeep}},
  {tsWindowsXP,          {TColor(0xFFFFFF), TColor(0xB9D8DC), TColor(0xB9D8DC), TColor(0xB9D8DC), TColor(0xB9D8DC), &kGlowXPSet,     kKeep}},
};
// clang-format on

}  // namespace

// Lists the same nine styles as KsqHintLook, though in a different order, which the search does
// not mind. A style added to one table and not the other gets null from the one that lacks it.
const TKsqGlowPreset* KsqGlowPreset(TKsqStyle style) {
  for (const TKsqGlowPresetRow& row : kGlowPresets)
    if (row.Style == style) return &row.Preset;
  // Reached for a style without a row; there is no default look to fall back on, so the choice is
  // left to the caller.
  return nullptr;
}
