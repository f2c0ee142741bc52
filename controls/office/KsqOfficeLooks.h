// The colours of the office hints, key tips, check boxes and group boxes: one row per look
// where a control loads a preset, and the fixed colours each control draws with. Control
// files take every colour from here.
#pragma once

#include "Graphics.h"
#include "KsqStyleIF.h"

// The office hint's three preset colours.
struct TKsqHintLook {
  TColor HintColor, HintColorTo, HelpLineColor;
};

// The row of a look, or null for the looks without a preset (tsCustom, tsWindowsVista,
// tsWindows7, tsTerminal): they change nothing.
const TKsqHintLook* KsqHintLook(TKsqStyle style);

// What a new office hint starts with, and its frame.
inline constexpr TKsqHintLook kHintDefaultLook{TColor(0xFFFFFF), TColor(0xEFD9CA), TColor(0xFFC69A)};
inline constexpr TColor kHintFrameColor = TColor(0x808080);
inline constexpr int kHintGradientBands = 64;

// The key tip: its gradient from white to the button's colour, and its frame.
inline constexpr TColor kKeyTipTopColor = clWhite;
inline constexpr TColor kKeyTipFrameColor = TColor(0x808080);
inline constexpr int kKeyTipGradientBands = 16;

// The office check box: its defaults, and the white copy and grey links of a disabled
// caption.
struct TKsqCheckBoxColors {
  TColor DisabledFont, Shadow, URL, DisabledCopy, DisabledURL;
};
inline constexpr TKsqCheckBoxColors kCheckBoxColors{TColor(0x808080), TColor(0x808080), TColor(0xFF0000), clWhite,
                                                    TColor(0x808080)};

// The group box: its default border, and the light and dark lines of an etched frame.
struct TKsqGroupBoxColors {
  TColor Border, EtchedLight, EtchedDark;
};
inline constexpr TKsqGroupBoxColors kGroupBoxColors{TColor(0xC0C0C0), clWhite, TColor(0x808080)};
