// The office controls' arithmetic that needs no window: version texts, the bands of the
// stepped gradients, where a key tip goes round its control, and which anchors the shell
// may open. Portable, so its tables also run natively under the sanitizers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The four bytes of a version code, most significant first, joined by ".".
std::string VersionText(uint32_t code);

// The two ways the office controls step a gradient through n bands. The hint divides the
// colour range by n - 1 (the last band has the last colour) and cuts each band at
// trunc(h / n) + 1 pixels, never past the end; the key tip (and the status bar's gauges
// and panels) divides by n (the last band stops one step short) and makes every band
// round(h / n) + 1 pixels long.
enum class TBandRule { LastColorReached, LastColorShort };

struct TGradientBand {
  uint32_t Rgb;      // 0x00BBGGRR
  int Start, End;    // along the gradient, end exclusive
  bool operator==(const TGradientBand&) const = default;
};

// The bands from first to last (plain RGB colours) over [start, start + length); a count
// of 0 counts as 1; an empty length gives no band.
std::vector<TGradientBand> GradientBands(uint32_t firstRgb, uint32_t lastRgb, int start, int length, int count,
                                         TBandRule rule);

// Where a key tip goes round its control.
enum TShortCutHintPos {
  shpLeft,
  shpTop,
  shpRight,
  shpBottom,
  shpCenter,
  shpAuto,
  shpTopLeft,
  shpTopRight,
  shpAboveTop,
  shpAboveTopLeft,
  shpAboveTopRight,
  shpBottomLeft,
  shpBottomRight,
  shpBelowBottom,
  shpBelowBottomLeft,
  shpBelowBottomRight,
  shpBelowBottomCenter
};

struct TTipPoint {
  int X, Y;
  bool operator==(const TTipPoint&) const = default;
};

// The tip's top-left corner for a control whose client origin is at origin (screen), the
// control being controlWidth x controlHeight and the tip tipWidth x tipHeight.
TTipPoint ShortCutHintPlace(TShortCutHintPos pos, TTipPoint origin, int controlWidth, int controlHeight,
                            int tipWidth, int tipHeight);

// Anchors the shell opens: web, file-transfer and mail addresses by their scheme (any
// case). Anything else, "file://" and texts merely containing "://" included, is the
// program's own and goes to its anchor-click event.
bool IsShellAnchor(std::string_view anchor);

// The text without one trailing line break (CR LF), looked for only where there is one.
std::string WithoutTrailingLineBreak(std::string text);
