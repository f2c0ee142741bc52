// Pixel probes of the auxiliary library's drawing tests: bitmaps filled with one colour,
// colours compared by name, and rows of expected pixels.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Graphics.h"

// The destinations' colour, which transparent pixels leave alone.
inline constexpr TColor kGrey = TColor(0x808080);

inline std::unique_ptr<TBitmap> Filled(int width, int height, TColor color, TPixelFormat format = pf24bit) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(format);
  bitmap->SetSize(width, height);
  bitmap->Canvas()->Brush()->SetColor(color);
  bitmap->Canvas()->FillRect(Rect(0, 0, width, height));
  return bitmap;
}

// "clRed", or "$00123456" for a colour without a name.
inline std::string Name(TColor c) { return ColorToString(TColor(ColorToRGB(c))); }

struct Probe {
  int X, Y;
  TColor Color;
};

inline void ExpectPixels(TBitmap* bitmap, const std::vector<Probe>& probes) {
  for (const Probe& p : probes)
    EXPECT_EQ(Name(bitmap->Canvas()->Pixel(p.X, p.Y)), Name(p.Color)) << "at " << p.X << "," << p.Y;
}
