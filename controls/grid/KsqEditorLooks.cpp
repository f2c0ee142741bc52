/*
 * Holds the grid button's colour sets as constants and picks one by scheme number, so callers get
 * a reference to static data that they neither free nor change.
 */
#include "KsqEditorLooks.h"

// clang-format off
const TGridButtonLook kGridButtonStartLook = {
  .Color = clBtnFace, .ColorTo = clNone, .ColorHot = TColor(0xCAC7C7), .ColorHotTo = clNone,
  .ColorDown = TColor(0xD8D3D2), .ColorDownTo = clNone, .ColorChecked = clGray, .ColorCheckedTo = clNone,
  .BorderDownColor = clNone, .BorderHotColor = clNone, .Rounded = false};

namespace {
constexpr TGridButtonLook kClassic = {
  .Color = clBtnFace, .ColorTo = clNone, .ColorHot = TColor(0xEED2C1), .ColorHotTo = clNone,
  .ColorDown = TColor(0xE2B598), .ColorDownTo = clNone, .ColorChecked = TColor(0xE8E6E1), .ColorCheckedTo = clNone,
  .BorderDownColor = TColor(0xC56A31), .BorderHotColor = TColor(0xC56A31), .Rounded = false};
// The three XP schemes share all but the face gradient.
constexpr TGridButtonLook WithFace(TColor color, TColor colorTo) {
  // The hot, down and checked colours and the black borders are fixed here; a scheme passes in
  // only the two ends of its face gradient.
  return {.Color = color, .ColorTo = colorTo, .ColorHot = TColor(0xCCF4FF), .ColorHotTo = TColor(0x91D0FF),
          .ColorDown = TColor(0x4E91FE), .ColorDownTo = TColor(0x8ED3FF), .ColorChecked = TColor(0x8ED3FF),
          .ColorCheckedTo = TColor(0x55ADFF), .BorderDownColor = TColor(0x000000),
          .BorderHotColor = TColor(0x000000), .Rounded = false};
}
// The position is the scheme number, with classic at 0, so the order must stay as it is.
constexpr TGridButtonLook kSchemes[] = {
  kClassic,
  WithFace(TColor(0xFDEADA), TColor(0xE4AE88)),  // blue
  WithFace(TColor(0xCFF0EA), TColor(0x8CC0B1)),  // olive
  WithFace(TColor(0xECE2E1), TColor(0xB39698)),  // silver
};
}  // namespace
// clang-format on

const TGridButtonLook& GridButtonThemeLook(int colorScheme) {
  // Scheme 2 gives the olive set; 0, 7 or -1 fall back to the classic one.
  return colorScheme >= 1 && colorScheme <= 3 ? kSchemes[colorScheme] : kSchemes[0];
}
