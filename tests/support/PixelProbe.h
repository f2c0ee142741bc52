// Pixel probes of painted bitmaps for the graphics and control tests: a control painted
// into a bitmap, a pixel as RGB, colours compared within a tolerance per channel, the
// bounding box and the count of the pixels that match, how far a text stands out.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <ostream>

#include "Controls.h"
#include "Graphics.h"

struct Rgb {
  int R, G, B;
  bool operator==(const Rgb&) const = default;
  // Every channel within tolerance of o's.
  bool Near(Rgb o, int tolerance) const {
    return std::abs(R - o.R) <= tolerance && std::abs(G - o.G) <= tolerance && std::abs(B - o.B) <= tolerance;
  }
};
inline std::ostream& operator<<(std::ostream& os, Rgb c) {
  return os << "rgb(" << c.R << "," << c.G << "," << c.B << ")";
}
inline Rgb RgbOf(TColor color) {
  int32_t c = ColorToRGB(color);
  return {c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF};
}

inline Rgb PixelOf(TBitmap* bitmap, int x, int y) { return RgbOf(bitmap->Canvas()->Pixel(x, y)); }

// Colours equal within a tolerance per channel, with both in the message when not.
inline ::testing::AssertionResult ColorNear(TColor actual, TColor expected, int tolerance) {
  if (RgbOf(actual).Near(RgbOf(expected), tolerance)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << ColorToString(actual) << " is not within " << tolerance << " of "
                                       << ColorToString(expected);
}

// What BoundingBox answers when no pixel matches.
inline const TRect NoPixels(INT_MAX, INT_MAX, -1, -1);

// The bounding box of the points (x, y) of a width-by-height area for which holds(x, y).
template <class Holds>
TRect BoundingBoxWhere(int width, int height, Holds holds) {
  TRect box = NoPixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (holds(x, y)) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  return box;
}

// The bounding box of the pixels for which matches(colour) holds.
template <class Match>
TRect BoundingBox(TBitmap* bitmap, Match matches) {
  return BoundingBoxWhere(bitmap->Width(), bitmap->Height(),
                          [&](int x, int y) { return matches(bitmap->Canvas()->Pixel(x, y)); });
}

// The bounding box of the pixels in which two bitmaps of one size differ.
inline TRect DifferingBox(TBitmap* a, TBitmap* b) {
  return BoundingBoxWhere(a->Width(), a->Height(),
                          [&](int x, int y) { return a->Canvas()->Pixel(x, y) != b->Canvas()->Pixel(x, y); });
}

// The bounding box of the pixels in exactly this colour.
inline TRect BoxOf(TBitmap* bitmap, TColor color) {
  const TColor rgb = TColor(ColorToRGB(color));
  return BoundingBox(bitmap, [rgb](TColor c) { return c == rgb; });
}

// The control as it paints itself, in a 24-bit bitmap of its size.
inline std::unique_ptr<TBitmap> Painted(TWinControl* control) {
  control->HandleNeeded();
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(control->Width(), control->Height());
  control->PaintTo(bitmap->Canvas()->Handle(), 0, 0);
  return bitmap;
}

// Pixels of the rectangle in exactly this colour.
inline int CountPixels(TBitmap* bitmap, const TRect& r, TColor color) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (bitmap->Canvas()->Pixel(x, y) == TColor(ColorToRGB(color))) ++n;
  return n;
}

// The two bitmaps hold the same pixels in r.
inline bool SamePixels(TBitmap* a, TBitmap* b, const TRect& r) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (a->Canvas()->Pixel(x, y) != b->Canvas()->Pixel(x, y)) return false;
  return true;
}

// The contrast ratio of two colours by their relative luminance: 1 for one colour, 21 for black
// on white.
inline double Luminance(Rgb c) {
  auto linear = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.R) + 0.7152 * linear(c.G) + 0.0722 * linear(c.B);
}
inline double Contrast(Rgb a, Rgb b) {
  const double x = Luminance(a), y = Luminance(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// How far a text stands out in r of a 24-bit bitmap: its strongest pixel against the colour
// most of its row shows (faces run along rows; a text takes a small part of each).
inline double TextContrast(TBitmap* b, const TRect& r) {
  double best = 1;
  for (int y = r.top; y < r.bottom; ++y) {
    const auto* line = static_cast<const uint8_t*>(b->ScanLine(y));
    auto at = [line](int x) { return Rgb{line[3 * x + 2], line[3 * x + 1], line[3 * x]}; };
    std::map<int, int> counts;
    for (int x = r.left; x < r.right; ++x) ++counts[at(x).R << 16 | at(x).G << 8 | at(x).B];
    const int most =
        std::max_element(counts.begin(), counts.end(), [](auto& p, auto& q) { return p.second < q.second; })->first;
    const Rgb row{most >> 16, most >> 8 & 0xFF, most & 0xFF};
    for (int x = r.left; x < r.right; ++x) best = std::max(best, Contrast(at(x), row));
  }
  return best;
}

// The strokes of a text in r: the pixels that differ between a painting with the text and
// one without it, their bounding box, and how many stand out from what they cover by at
// least `least`.
struct TStrokes {
  int Changed = 0, StandingOut = 0;
  TRect Box = NoPixels;
};
inline TStrokes StrokesOf(TBitmap* with, TBitmap* without, const TRect& r, double least) {
  TStrokes strokes;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const Rgb stroke = PixelOf(with, x, y), behind = PixelOf(without, x, y);
      if (stroke == behind) continue;
      ++strokes.Changed;
      strokes.StandingOut += Contrast(stroke, behind) >= least;
      strokes.Box = TRect(std::min<LONG>(strokes.Box.left, x), std::min<LONG>(strokes.Box.top, y),
                          std::max<LONG>(strokes.Box.right, x + 1), std::max<LONG>(strokes.Box.bottom, y + 1));
    }
  return strokes;
}
