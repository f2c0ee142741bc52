// Pixel probes of painted bitmaps for the graphics and control tests: a control painted
// into a bitmap, a pixel as RGB, colours compared within a tolerance per channel, the
// bounding box and the count of the pixels that match.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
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

// The bounding box of the pixels for which matches(colour) holds.
template <class Match>
TRect BoundingBox(TBitmap* bitmap, Match matches) {
  TRect box = NoPixels;
  for (int y = 0; y < bitmap->Height(); ++y)
    for (int x = 0; x < bitmap->Width(); ++x)
      if (matches(bitmap->Canvas()->Pixel(x, y))) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  return box;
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
