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
constexpr TSelectionFrameLook kUnfocusedFrame =
    {TColor(0xF8F8F8), TColor(0xE5E5E5), clNone,          clNone,          TColor(0xFBFAFA), TColor(0xF0F0F0), TColor(0xD9D9D9), TColor(0xEFEFEF)};
// clang-format on
}  // namespace

const TSelectionFrameLook& SelectionFrameLook(int look, bool focused) {
  if (!focused) return kUnfocusedFrame;
  return kFocusedFrames[std::clamp(look, 1, 3) - 1];
}
