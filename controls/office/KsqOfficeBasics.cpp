#include "KsqOfficeBasics.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

std::string VersionText(uint32_t code) {
  char text[20];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", unsigned(code >> 24), unsigned((code >> 16) & 0xFF),
                unsigned((code >> 8) & 0xFF), unsigned(code & 0xFF));
  return text;
}

namespace {

// Halves to even, as every floating value of these controls is rounded.
int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

int Channel(uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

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
  const bool reached = rule == TBandRule::LastColorReached;
  const int divisor = reached ? n - 1 : n;
  const int extent = reached ? length / n + 1 : RoundEven(double(length) / n) + 1;
  const int end = start + length;
  for (int i = 0; i < n; ++i) {
    int from = start + RoundEven(double(i) * length / n);
    int to = reached ? std::min(end, from + extent) : from + extent;
    bands.push_back({BandColor(firstRgb, lastRgb, i, divisor), from, to});
  }
  return bands;
}

namespace {

// How a tip lines up with one side of its control: the offsets of the left and top rules.
enum TTipRule { kSide, kCentre, kFarHalf, kFarEdge, kBeforeHalf, kBefore, kAfter };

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

TTipPoint ShortCutHintPlace(TShortCutHintPos pos, TTipPoint origin, int controlWidth, int controlHeight,
                            int tipWidth, int tipHeight) {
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
  if (text.size() >= 2 && text[text.size() - 2] == '\r') text.resize(text.size() - 2);
  return text;
}
