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

// How the office controls step a gradient through n bands: the colour range divided by
// n - 1 (the last band has the last colour) or by n (it stops one step short); each band
// trunc(h / n) + 1 or round(h / n) + 1 pixels long; cut at the end or running past it.
struct TBandRule {
  bool LastColorReached, RoundedLength, CutAtEnd;
};
inline constexpr TBandRule kHintBands{true, false, true};     // the office hint
inline constexpr TBandRule kKeyTipBands{false, true, false};  // key tips and status panels
inline constexpr TBandRule kGaugeBands{false, false, true};   // the progress gauges
inline constexpr TBandRule kPanelBands{false, false, true};   // the panels

struct TGradientBand {
  uint32_t Rgb;    // 0x00BBGGRR
  int Start, End;  // along the gradient, end exclusive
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
TTipPoint ShortCutHintPlace(TShortCutHintPos pos, TTipPoint origin, int controlWidth, int controlHeight, int tipWidth,
                            int tipHeight);

// Anchors the shell opens: web, file-transfer and mail addresses by their scheme (any
// case). Anything else, "file://" and texts merely containing "://" included, is the
// program's own and goes to its anchor-click event.
bool IsShellAnchor(std::string_view anchor);

// The text without one trailing line break (CR LF), looked for only where there is one.
std::string WithoutTrailingLineBreak(std::string text);

// c1 when percent >= 100, c2 when percent <= 0, else each channel
// round(p * c1 + (1 - p) * c2) with p = percent / 100 (plain RGB colours).
uint32_t MixRgb(uint32_t c1, uint32_t c2, int percent);

// Each channel of a plain RGB colour times min(100 + percent, 100) / 100 with its own
// percent, rounded half to even; a channel of 0 becomes max(percent, 0). Channels stay in
// 0..255 whatever the percents.
uint32_t ChangeRgbPercent(uint32_t rgb, int redPercent, int greenPercent, int bluePercent);

// ---- Gauges -------------------------------------------------------------------------------
// The progress bar's percent: 0 when min = max, else round((position - min) / (max - min)
// * 100), halves to even; in 64 bits, as a position may lie far outside the range.
int64_t GaugePercent(int64_t position, int64_t min, int64_t max);
// A status panel's: the same, except that a negative max - min leaves the quotient
// undivided.
int64_t PanelGaugePercent(int64_t position, int64_t min, int64_t max);
// What a gauge draws: the percent limited to 0..100 ("more is treated as full").
int DrawnPercent(int64_t percent);

// A block of a gauge: its start from the fill's start, and its length.
struct TGaugeSpan {
  int Start, Length;
  bool operator==(const TGaugeSpan&) const = default;
};
// The blocks of a block-filled gauge whose filled length is g: one partial block (g - 1
// long) when 1 < g <= 9; from 10 on, blocks of 7 every 9 pixels, g div 9 of them, then a
// last block of (g mod 9) - 1 pixels when g mod 9 > 2.
std::vector<TGaugeSpan> GaugeBlocks(int g);
// The 2-pixel gaps cut into a status panel's filled part from left to right: at left + 8
// and every 9 pixels after, each while its right edge lies left of right.
std::vector<int> PanelGaugeGaps(int left, int right);

// The progress bar's repaint rule: a position paints when the 1 % step is 0, when it is a
// multiple of the step, or when it falls into another step than the last one painted.
class TGaugeStepRule {
 public:
  // step = (max - min) div 100.
  void SetRange(int min, int max) { step_ = (max - min) / 100; }
  int Step() const { return step_; }
  // Whether the position paints; records its step.
  bool Paints(int position);

 private:
  int step_ = 1, lastStep_ = 0;
};

// ---- Shortened texts ----------------------------------------------------------------------
// Measures a text's width in pixels.
using TTextWidth = int (*)(const std::string& text, void* context);
struct TTextMeasure {
  TTextWidth Width;
  void* Context;
  int operator()(const std::string& text) const { return Width(text, Context); }
};

// "\" becomes empty; a leading "\" is kept aside and a leading "...\" dropped; then
// everything up to the first "\" goes and "...\" comes in front (empty when no "\" is
// left).
std::string DropFirstDirectory(std::string path);
// The file name shortened in the middle ("C:\...\dir\file.ext") until it fits.
std::string MinimizePathName(const std::string& fileName, const TTextMeasure& measure, int maxWidth);
// The text when it fits; "." when three average characters do not fit; else the longest
// prefix that fits followed by "...". The path mode is MinimizePathName.
std::string EllipsisText(bool pathMode, const std::string& text, const TTextMeasure& measure, int averageCharWidth,
                         int maxWidth);
