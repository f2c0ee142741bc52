// The two gauge routines: PaintGauge draws the progress bar's gauge (levels, zones, blocks
// or a smooth fill, stacked segments, mirrored gradients, the infinite chunk, a rotated
// text on vertical gauges), PaintPanelGauge a status panel's. Each takes a settings record
// of its own; the two records bear one name on the platform and two here.
#pragma once

#include <string>

#include "Graphics.h"
#include "KsqOfficeLooks.h"

enum TGaugeOrientation : uint8_t { goHorizontal, goVertical };
CLASSLIB_ENUM(TGaugeOrientation, "goHorizontal", "goVertical")

// The levels both records share: four colours with gradient ends, where levels 1 and 2
// start, the border and how the fill is drawn.
struct TGaugeLevelSettings {
  TColor Level0Color = clNone, Level0ColorTo = clNone, Level1Color = clNone, Level1ColorTo = clNone,
         Level2Color = clNone, Level2ColorTo = clNone, Level3Color = clNone, Level3ColorTo = clNone;
  int Level1Perc = 70, Level2Perc = 90;
  TColor BorderColor = clNone;
  bool ShowBorder = false, Stacked = false, ShowPercentage = true;
  TFont* Font = nullptr;  // the caller's, for one paint
  bool CompletionSmooth = false, ShowGradient = true;
  int Steps = 8;
  TColor BackgroundColor = clWhite;
  TGaugeOrientation Orientation = goHorizontal;

  void SetLevels(const TKsqGaugeLevels& levels);
};

// The progress bar's record.
struct TGaugeSettings : TGaugeLevelSettings {
  TColor Level0BkColor = clNone, Level1BkColor = clNone, Level2BkColor = clNone;
  bool ShowPosition = true;
  int64_t Percent = 0;  // drawn limited to 0..100; the text shows it as it is
  int Position = 0, Max = 100;
  bool Rounded = false;
  std::string Format;
  bool Infinite = false;
  int InfinitePos = 0;
};

// A status panel's record.
struct TPanelGaugeSettings : TGaugeLevelSettings {
  int Position = 0;
  bool IsPercent = true;
  std::string Suffix, Prefix, Text;
};

void PaintGauge(TCanvas* canvas, const TRect& r, const TGaugeSettings& settings);
void PaintPanelGauge(TCanvas* canvas, const TRect& r, int64_t percent, const TPanelGaugeSettings& settings);

// The gauge's text: the percent and "%", or the position, or Format taking position and
// max; a format that does not take two integers is shown as it stands.
std::string GaugeText(const TGaugeSettings& settings);
