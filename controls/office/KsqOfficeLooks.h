// The colours of the office hints, key tips, check boxes and group boxes: one row per look
// where a control loads a preset, and the fixed colours each control draws with. Control
// files take every colour from here.
#pragma once

#include <optional>

#include "ExtCtrls.h"
#include "Graphics.h"
#include "KsqPanelShades.h"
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

// ---- Gauges and status bars ---------------------------------------------------------------
// The four levels of a gauge: colour and gradient end, and where levels 1 and 2 start.
struct TKsqGaugeLevels {
  TColor Level0Color, Level0ColorTo, Level1Color, Level1ColorTo, Level2Color, Level2ColorTo, Level3Color, Level3ColorTo;
  int Level1Perc, Level2Perc;
};
inline constexpr TKsqGaugeLevels kGaugeLevels{TColor(0x00FF00),
                                              TColor(0xE1FFE1),
                                              TColor(0x00FFFF),
                                              TColor(0xCAFFFF),
                                              TColor(0x53A9FF),
                                              TColor(0xA8D3FF),
                                              TColor(0x0000FF),
                                              TColor(0xCACAFF),
                                              70,
                                              90};

// Publishes the ten level properties of a class that reads and writes them through
// GetLevel<Field> and SetLevel<Field>.
template <class T>
void PublishGaugeLevels(TPublisher<T>& p) {
  using G = TKsqGaugeLevels;
#define KSQ_LEVEL(name) \
  p.Property(#name, &T::template GetLevel<&G::name>, &T::template SetLevel<&G::name>).Default(kGaugeLevels.name)
  KSQ_LEVEL(Level0Color);
  KSQ_LEVEL(Level0ColorTo);
  KSQ_LEVEL(Level1Color);
  KSQ_LEVEL(Level1ColorTo);
  KSQ_LEVEL(Level2Color);
  KSQ_LEVEL(Level2ColorTo);
  KSQ_LEVEL(Level3Color);
  KSQ_LEVEL(Level3ColorTo);
  KSQ_LEVEL(Level1Perc);
  KSQ_LEVEL(Level2Perc);
#undef KSQ_LEVEL
}

// The progress bar's own defaults, and the colour its rounded corners are cut out with.
struct TKsqProgressBarColors {
  TColor Border, Background, Transparent;
};
inline constexpr TKsqProgressBarColors kProgressBarColors{TColor(0x808080), clWhite, TColor(0xFF00FF)};

// A status panel's progress gauge: no background of its own, a black border.
inline constexpr TColor kPanelGaugeBackground = clNone;
inline constexpr TColor kPanelGaugeBorder = clBlack;
// Where a text's own colour would not stand out from what it lies on (a gauge's fill, a
// panel's caption), it takes the one of these inks that stands out more.
inline constexpr TColor kReadableInks[] = {clBlack, clWhite};

// A panel appearance as it starts: normal, hot and down colours, "mirror" for the lower half.
struct TKsqVistaLook {
  int Steps;
  TColor Color, ColorTo, ColorHot, ColorHotTo, ColorDown, ColorDownTo;
  TColor ColorMirror, ColorMirrorTo, ColorMirrorHot, ColorMirrorHotTo, ColorMirrorDown, ColorMirrorDownTo;
  TColor BorderColor, BorderColorHot, BorderColorDown;
  TColor TextColor, TextColorHot, TextColorDown;
};
inline constexpr TKsqVistaLook kVistaDefaults{.Steps = 64,
                                              .Color = clWhite,
                                              .ColorTo = clWhite,
                                              .ColorHot = clWhite,
                                              .ColorHotTo = clWhite,
                                              .ColorDown = clWhite,
                                              .ColorDownTo = clWhite,
                                              .ColorMirror = TColor(0xC0C0C0),
                                              .ColorMirrorTo = clWhite,
                                              .ColorMirrorHot = TColor(0xC0C0C0),
                                              .ColorMirrorHotTo = clWhite,
                                              .ColorMirrorDown = TColor(0xC0C0C0),
                                              .ColorMirrorDownTo = clWhite,
                                              .BorderColor = clNone,
                                              .BorderColorHot = TColor(0x808080),
                                              .BorderColorDown = TColor(0x808080),
                                              .TextColor = clBlack,
                                              .TextColorHot = clBlack,
                                              .TextColorDown = clBlack};

// The status bar: its styler's border as it starts, links, disabled panels, the top edge's
// and separators' mixes with white, and the shadow of its mini-HTML.
struct TKsqStatusBarColors {
  TColor StylerBorder, URL, DisabledText, Shadow, CaptionFrame, Mix;
  int TopEdgePercent, SeparatorOuterPercent, SeparatorLightPercent, SeparatorFaintPercent, GripPercent;
};
inline constexpr TKsqStatusBarColors kStatusBarColors{TColor(0x825A3B),
                                                      TColor(0xFF0000),
                                                      TColor(0x808080),
                                                      TColor(0x808080),
                                                      TColor(0x808080),
                                                      clWhite,
                                                      80,
                                                      70,
                                                      50,
                                                      10,
                                                      50};

// ---- Status-bar presets -------------------------------------------------------------------
// One cell of a preset: a colour to set, or a property the preset leaves as it is.
struct TPresetCell {
  bool Touched;
  TColor Color;
};
// The cell of a property the preset does not touch.
inline constexpr TPresetCell kKeep{false, clNone};

// The eighteen cells of one appearance set, in this order: Color, ColorTo, ColorMirror,
// ColorMirrorTo, BorderColor, TextColor, then the same six for hot (ColorHot ...
// TextColorHot) and for down (ColorDown ... TextColorDown).
inline constexpr int kPresetCells = 18;

struct TKsqStatusBarPreset {
  TColor BorderColor;
  TPresetCell Light[kPresetCells], Dark[kPresetCells];
};

// The preset of a status-bar style by its ordinal (those of TKsqStyle's looks 0 to 9), or
// null for psCustom and ordinals past them.
const TKsqStatusBarPreset* KsqStatusBarPreset(int style);

// ---- Panels -------------------------------------------------------------------------------
// What the panel draws with besides its properties: the light and dark edges of its caption
// and status bar, and the face its border shadow fades into (two lines, at 50 % and 20 % of
// the border colour).
struct TKsqPanelColors {
  TColor Highlight, Shadow, ShadowFace;
  int ShadowInnerPercent, ShadowOuterPercent;
};
inline constexpr TKsqPanelColors kPanelColors{clWhite, clGray, clBtnFace, 50, 20};

// One look of the panel styler. An empty optional is a value the look leaves as it is;
// the mirror colours, the inner bevels and the panel border style are reset by every look.
struct TKsqPanelPreset {
  // The body and its border.
  TColor Color, ColorTo, ColorMirror, ColorMirrorTo;
  std::optional<TColor> FontColor;
  TBevelCut BevelOuter;
  TColor BorderColor;
  bool BorderShadow;
  TColor CollapsColor;
  // The caption: ShadeGrain 32 and ShadeLight 255 when Shaded.
  TColor CaptionColor, CaptionColorTo, CaptionFontColor;
  bool CaptionVertical;
  std::optional<int> CaptionIndent, CaptionHeight;
  std::optional<bool> CaptionVisible;
  TShadeType CaptionShade;
  bool Shaded;
  // The status bar: a single border or none (then with an inner bevel).
  TColor StatusColor, StatusColorTo, StatusBorderColor, StatusFontColor;
  bool StatusSingleBorder;
  std::optional<bool> StatusVertical;
};

// The preset of a panel style by its ordinal, or null for psCustom and ordinals past them.
const TKsqPanelPreset* KsqPanelPreset(int style);
// ---- Glow buttons -------------------------------------------------------------------------
// How a half of a glow button is filled: a path gradient on an oversized ellipse, or a
// linear gradient (vertical, forward or backward diagonal).
enum TGDIPGradient : uint8_t { ggRadial, ggVertical, ggDiagonalForward, ggDiagonalBackward };
CLASSLIB_ENUM(TGDIPGradient, "ggRadial", "ggVertical", "ggDiagonalForward", "ggDiagonalBackward")

// One visual state of a glow button: the upper half's fill, the lower ("mirror") half's,
// the frame, and the kinds of the two fills.
struct TKsqGlowStateLook {
  TColor Color, ColorTo, ColorMirror, ColorMirrorTo, BorderColor;
  TGDIPGradient Gradient, GradientMirror;
};
enum class TGlowLookState : uint8_t { Normal, Hot, Down, Checked, Disabled };
inline constexpr int kGlowLookStates = 5;
struct TKsqGlowLook {
  TKsqGlowStateLook States[kGlowLookStates];
  const TKsqGlowStateLook& operator[](TGlowLookState s) const { return States[int(s)]; }
};

// A new appearance. Down and checked are the hot colours with red and green 10 % darker,
// disabled the normal ones 5 % darker (tests hold the table to that rule).
// clang-format off
inline constexpr TKsqGlowLook kGlowDefaultLook{{
  /* normal */   {TColor(0xFFFFFF), TColor(0xFFFFFF), TColor(0xC0C0C0), TColor(0xFFFFFF), TColor(0xC0C0C0), ggVertical, ggVertical},
  /* hot */      {TColor(0xF5F0E1), TColor(0xF9D2B2), TColor(0xF5C8AD), TColor(0xFFF8F4), TColor(0xFF0000), ggRadial,   ggRadial},
  /* down */     {TColor(0xF5D8CA), TColor(0xF9BDA0), TColor(0xF5B49C), TColor(0xFFDFDC), TColor(0x800000), ggRadial,   ggRadial},
  /* checked */  {TColor(0xF5D8CA), TColor(0xF9BDA0), TColor(0xF5B49C), TColor(0xFFDFDC), TColor(0xFF0000), ggRadial,   ggVertical},
  /* disabled */ {TColor(0xF2F2F2), TColor(0xF2F2F2), TColor(0xB6B6B6), TColor(0xF2F2F2), TColor(0x808080), ggRadial,   ggRadial},
}};
// clang-format on

// A look's preset for one of the hot, down and checked states (fills vertical); a frame
// the preset leaves as it is is not touched.
struct TKsqGlowStatePreset {
  TColor Color, ColorTo, ColorMirror, ColorMirrorTo;
  TPresetCell BorderColor;
};
struct TKsqGlowStateSet {
  TKsqGlowStatePreset Hot, Down, Checked;
};
// A look's glow-button preset: its normal colours (fills vertical), the shared set of hot,
// down and checked colours it takes, and a checked frame some looks set besides. The
// disabled colours are never part of a preset.
struct TKsqGlowPreset {
  TColor Color, ColorTo, ColorMirror, ColorMirrorTo, BorderColor;
  const TKsqGlowStateSet* States;
  TPresetCell CheckedBorder;
};
// The preset of a look, or null for those without one (tsCustom, tsWindowsVista,
// tsWindows7, tsTerminal): they change nothing.
const TKsqGlowPreset* KsqGlowPreset(TKsqStyle style);

// What the glow-button painter draws in fixed colours: the focus marks, disabled text and
// arrows, the arrow and its light pixels, and the light joint between joined buttons;
// then the percents it changes colours by.
struct TKsqGlowPaintColors {
  TColor FocusFrame, FocusDots, Disabled, Arrow, ArrowLight, JointLight;
  int DarkerPercent, JointPercent, LightJointPercent;
};
inline constexpr TKsqGlowPaintColors kGlowPaintColors{
    TColor(0xE4AD89), TColor(0x808080), TColor(0x808080), clBlack, clWhite, clWhite, -10, -5, -10};
