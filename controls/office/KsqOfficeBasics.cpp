/*
 * Works out the values and texts that controls draw with: version texts, gradient bands, tip
 * positions, mixed colours, gauge percentages and blocks, and shortened captions and paths.
 * Nothing here draws; the functions take plain values and return plain results, and text widths
 * come from a measuring function the caller passes in. Colours are packed with red in the lowest
 * byte, and the colour functions treat the three channels one by one through Channel.
 * TGaugeStepRule alone remembers something between calls, so its answers depend on the order of
 * the positions it is given.
 */
#include "KsqOfficeBasics.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "KsqOfficeRounding.h"

std::string VersionText(uint32_t code) {
  char text[20];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", unsigned(code >> 24), unsigned((code >> 16) & 0xFF),
                unsigned((code >> 8) & 0xFF), unsigned(code & 0xFF));
  return text;
}

namespace {

// Signed, so that callers can subtract channels and get a negative difference.
int Channel(uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

// The colour of band i: the first colour plus i/divisor of the way to the last, each channel
// rounded by itself.
uint32_t BandColor(uint32_t first, uint32_t last, int i, int divisor) {
  uint32_t rgb = 0;
  for (int shift : {0, 8, 16}) {
    int from = Channel(first, shift), to = Channel(last, shift);
    // One band has nothing to divide: it takes the first colour.
    int step = divisor > 0 ? RoundEven(double(i) * (to - from) / divisor) : 0;
    rgb |= uint32_t(from + step) << shift;
  }
  return rgb;
}

}  // namespace

std::vector<TGradientBand> GradientBands(uint32_t firstRgb, uint32_t lastRgb, int start, int length, int count,
                                         TBandRule rule) {
  std::vector<TGradientBand> bands;
  if (length <= 0) return bands;
  const int n = std::max(count, 1);
  // With n - 1 the last band has exactly the last colour; with n it stays one step short. From 0
  // to 100 in 4 bands: 0, 33, 67, 100 against 0, 25, 50, 75.
  const int divisor = rule.LastColorReached ? n - 1 : n;
  // One pixel more than the band's share, because rounded starts may lie further apart than the
  // share. Length 10 in 3 bands starts at 0, 3 and 7 with extent 4, so the bands overlap or touch;
  // the last would end at 11, and CutAtEnd holds it at 10.
  const int extent = (rule.RoundedLength ? RoundEven(double(length) / n) : length / n) + 1;
  const int end = start + length;
  for (int i = 0; i < n; ++i) {
    int from = start + RoundEven(double(i) * length / n);
    int to = rule.CutAtEnd ? std::min(end, from + extent) : from + extent;
    bands.push_back({BandColor(firstRgb, lastRgb, i, divisor), from, to});
  }
  return bands;
}

namespace {

// How a tip lines up with one side of its control: the offsets of the left and top rules.
enum TTipRule { kSide, kCentre, kFarHalf, kFarEdge, kBeforeHalf, kBefore, kAfter };

// Left is applied to the widths and Top to the heights. The table below is indexed by the hint
// position, so its rows must keep the order of that enum.
struct TTipPlace {
  TTipRule Left, Top;
};

// clang-format off
constexpr TTipPlace kTipPlaces[] = {
  /* shpLeft */              {kSide,    kCentre},
  /* shpTop */               {kCentre,  kBeforeHalf},
  /* shpRight */             {kFarHalf, kCentre},
  /* shpBottom */            {kCentre,  kFarHalf},
  /* shpCenter */            {kCentre,  kCentre},
  /* shpAuto (as shpTop) */  {kCentre,  kBeforeHalf},
  /* shpTopLeft */           {kSide,    kBeforeHalf},
  /* shpTopRight */          {kFarEdge, kBeforeHalf},
  /* shpAboveTop */          {kCentre,  kBefore},
  /* shpAboveTopLeft */      {kSide,    kBefore},
  /* shpAboveTopRight */     {kFarEdge, kBefore},
  /* shpBottomLeft */        {kSide,    kFarHalf},
  /* shpBottomRight */       {kFarEdge, kFarHalf},
  /* shpBelowBottom */       {kCentre,  kAfter},
  /* shpBelowBottomLeft */   {kSide,    kAfter},
  /* shpBelowBottomRight */  {kFarEdge, kAfter},
  /* shpBelowBottomCenter */ {kCentre,  kAfter},
};
// clang-format on

constexpr int kTipSideOffset = 6;

// Pascal's div: truncation towards zero.
int Offset(TTipRule rule, int control, int tip) {
  // Offsets count from the control's near edge. For a control of 100 and a tip of 40: kCentre 30,
  // kFarHalf 80 (half over the far edge), kFarEdge 61, kBeforeHalf -20, kBefore -40, kAfter 100.
  switch (rule) {
    case kSide: return kTipSideOffset;
    case kCentre: return (control - tip) / 2;
    case kFarHalf: return control - tip / 2;
    case kFarEdge: return control - tip + 1;
    case kBeforeHalf: return -(tip / 2);
    case kBefore: return -tip;
    case kAfter: return control;
  }
  return 0;
}

}  // namespace

TTipPoint ShortCutHintPlace(TShortCutHintPos pos, TTipPoint origin, int controlWidth, int controlHeight, int tipWidth,
                            int tipHeight) {
  const TTipPlace& place = kTipPlaces[pos];
  return {origin.X + Offset(place.Left, controlWidth, tipWidth),
          origin.Y + Offset(place.Top, controlHeight, tipHeight)};
}

bool IsShellAnchor(std::string_view anchor) {
  static constexpr std::string_view kSchemes[] = {"http://", "https://", "ftp://", "mailto:"};
  return std::any_of(std::begin(kSchemes), std::end(kSchemes), [&](std::string_view scheme) {
    return anchor.size() >= scheme.size() &&
           std::equal(scheme.begin(), scheme.end(), anchor.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(b)) == a; });
  });
}

std::string WithoutTrailingLineBreak(std::string text) {
  // Both characters of a "\r\n" go; a lone "\n" at the end stays.
  if (text.size() >= 2 && text[text.size() - 2] == '\r') text.resize(text.size() - 2);
  return text;
}

// percent is the share of c1: channels 255 and 0 at 25 give 64. At or beyond either end one colour
// is returned unchanged.
uint32_t MixRgb(uint32_t c1, uint32_t c2, int percent) {
  if (percent >= 100) return c1;
  if (percent <= 0) return c2;
  const double p = percent / 100.0;
  uint32_t rgb = 0;
  for (int shift : {0, 8, 16})
    rgb |= uint32_t(RoundEven(p * Channel(c1, shift) + (1 - p) * Channel(c2, shift))) << shift;
  return rgb;
}

uint32_t ChangeRgbPercent(uint32_t rgb, int redPercent, int greenPercent, int bluePercent) {
  const int percents[] = {redPercent, greenPercent, bluePercent};
  uint32_t result = 0;
  for (int i = 0; i < 3; ++i) {
    const int channel = Channel(rgb, 8 * i), percent = percents[i];
    // The factor stops at 100%, so a channel above 0 can only get darker: 200 becomes 150 at -25
    // and stays 200 at +25. A channel of 0, which no factor could change, takes a positive percent
    // as its new value.
    const int changed =
        channel == 0 ? std::max(percent, 0) : RoundEven(channel * std::min(100.0 + percent, 100.0) / 100);
    result |= uint32_t(std::clamp(changed, 0, 255)) << (8 * i);
  }
  return result;
}

// ---- Gauges -------------------------------------------------------------------------------
namespace {
int64_t RoundPercent(double v) { return static_cast<int64_t>(std::nearbyint(v)); }
}  // namespace

int64_t GaugePercent(int64_t position, int64_t min, int64_t max) {
  // An empty range would divide by zero. Positions outside the range give results below 0 or above
  // 100, which DrawnPercent limits.
  if (min == max) return 0;
  return RoundPercent(double(position - min) / double(max - min) * 100);
}

int64_t PanelGaugePercent(int64_t position, int64_t min, int64_t max) {
  if (min == max) return 0;
  // When max lies below min the distance from min is not divided: each unit counts as 100 percent.
  const double quotient = max - min > 0 ? double(position - min) / double(max - min) : double(position - min);
  return RoundPercent(quotient * 100);
}

// Clamped while still 64 bits wide, so a huge value cannot wrap when it becomes an int.
int DrawnPercent(int64_t percent) { return static_cast<int>(std::clamp<int64_t>(percent, 0, 100)); }

// Spans are start and length. Up to 9 pixels give one block of g - 1; beyond that, blocks of 7
// follow every 9 pixels, and a remainder above 2 adds a shorter one. 25 gives {0, 7}, {9, 7}, {18,
// 6}; 20 gives only the two full ones.
std::vector<TGaugeSpan> GaugeBlocks(int g) {
  constexpr int kBlock = 7, kPitch = 9;
  std::vector<TGaugeSpan> blocks;
  if (g <= 9) {
    if (g > 1) blocks.push_back({0, g - 1});
    return blocks;
  }
  for (int i = 0; i < g / kPitch; ++i) blocks.push_back({i * kPitch, kBlock});
  if (g % kPitch > 2) blocks.push_back({(g / kPitch) * kPitch, g % kPitch - 1});
  return blocks;
}

std::vector<int> PanelGaugeGaps(int left, int right) {
  std::vector<int> gaps;
  // A gap counts only if it ends before right: from 0 to 30 they start at 8, 17 and 26, from 0 to
  // 28 only at 8 and 17.
  for (int x = left + 8; x + 2 < right; x += 9) gaps.push_back(x);
  return gaps;
}

bool TGaugeStepRule::Paints(int position) {
  if (step_ == 0) return true;
  // The second test catches a position that jumped over a multiple. With step 10 and lastStep_ 0,
  // 9 does not paint, 13 does, 14 does not and 20 does.
  const bool paints = position % step_ == 0 || position / step_ != lastStep_;
  lastStep_ = position / step_;
  return paints;
}

// ---- Shortened texts ----------------------------------------------------------------------
std::string DropFirstDirectory(std::string path) {
  if (path == "\\") return "";
  const bool rooted = !path.empty() && path[0] == '\\';
  if (rooted) path.erase(0, 1);
  // An earlier "...\" is removed first, so that it does not count as a directory: "\a\b\" becomes
  // "\...\b\", then "\...\", then an empty text.
  if (path.rfind("...\\", 0) == 0) path.erase(0, 4);
  const size_t slash = path.find('\\');
  if (slash == std::string::npos) return "";
  path = "...\\" + path.substr(slash + 1);
  return rooted ? "\\" + path : path;
}

std::string MinimizePathName(const std::string& fileName, const TTextMeasure& measure, int maxWidth) {
  std::string result = fileName;
  const size_t slash = fileName.find_last_of('\\');
  std::string dir = slash == std::string::npos ? "" : fileName.substr(0, slash + 1);
  const std::string file = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  std::string drive;
  if (dir.size() >= 2 && dir[1] == ':') {
    drive = dir.substr(0, 2);
    dir.erase(0, 2);
  }
  // The file name itself is never cut, so the result may still be too wide. "C:\a\b\f.txt" shrinks
  // to "C:\...\b\f.txt", "C:\...\f.txt", "...\f.txt" and at last "f.txt".
  while ((!drive.empty() || !dir.empty()) && measure(result) > maxWidth) {
    if (dir == "\\...\\") {
      drive.clear();
      dir = "...\\";
    } else if (!dir.empty()) {
      dir = DropFirstDirectory(dir);
    } else {
      drive.clear();
    }
    result = drive + dir + file;
  }
  return result;
}

std::string EllipsisText(bool pathMode, const std::string& text, const TTextMeasure& measure, int averageCharWidth,
                         int maxWidth) {
  if (pathMode) return MinimizePathName(text, measure, maxWidth);
  if (measure(text) <= maxWidth) return text;
  // Also keeps a zero average width away from the division below.
  if (averageCharWidth <= 0 || 3 * averageCharWidth > maxWidth) return ".";
  auto cut = [&](int n) { return text.substr(0, static_cast<size_t>(std::max(n, 0))) + "..."; };
  // Only a first guess from the average width, which measuring then corrects down or up: width 100
  // with average 8 starts at 11 characters. Shrinking stops at 0, where "..." alone is returned
  // whatever its width.
  int n = std::min<int>(maxWidth / averageCharWidth - 1, static_cast<int>(text.size()));
  if (measure(cut(n)) >= maxWidth) {
    while (n > 0 && measure(cut(n)) >= maxWidth) --n;
    return cut(n);
  }
  while (n < static_cast<int>(text.size()) && measure(cut(n + 1)) <= maxWidth) ++n;
  return cut(n);
}
