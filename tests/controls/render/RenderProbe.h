// Pixel probes of the rendering tests: white 24-bit bitmaps to draw on, a pixel's colour,
// one colour tolerance, the bounding box of what was painted, and the test pictures' bytes.
// (Kept in one header so the shared probe header can replace it with one edit.)
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Graphics.h"

namespace render_probe {

// Anti-aliasing and JPEG leave colours close to, not at, the drawn value.
inline constexpr int kTolerance = 24;

inline std::unique_ptr<TBitmap> WhiteBitmap(int width, int height, TPixelFormat format = pf24bit) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(format);
  bitmap->SetSize(width, height);
  bitmap->Canvas()->Brush()->SetColor(clWhite);
  bitmap->Canvas()->FillRect(Rect(0, 0, width, height));
  return bitmap;
}

inline TColor PixelOf(TBitmap* bitmap, int x, int y) { return bitmap->Canvas()->Pixel(x, y); }

inline ::testing::AssertionResult ColorNear(TColor actual, TColor expected, int tolerance = kTolerance) {
  int32_t a = ColorToRGB(actual), e = ColorToRGB(expected);
  for (int shift = 0; shift < 24; shift += 8) {
    int d = int((a >> shift) & 0xFF) - int((e >> shift) & 0xFF);
    if (d > tolerance || d < -tolerance)
      return ::testing::AssertionFailure()
             << ColorToString(actual) << " is not within " << tolerance << " of " << ColorToString(expected);
  }
  return ::testing::AssertionSuccess();
}

// The smallest rectangle holding every pixel for which painted() holds (empty: all zero).
inline TRect BoundingBox(TBitmap* bitmap, const std::function<bool(TColor)>& painted) {
  TRect box(bitmap->Width(), bitmap->Height(), 0, 0);
  for (int y = 0; y < bitmap->Height(); ++y)
    for (int x = 0; x < bitmap->Width(); ++x)
      if (painted(PixelOf(bitmap, x, y))) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  return box.right == 0 ? TRect() : box;
}

inline TRect BoundingBoxOf(TBitmap* bitmap, TColor colour, int tolerance = kTolerance) {
  return BoundingBox(bitmap, [&](TColor c) { return static_cast<bool>(ColorNear(c, colour, tolerance)); });
}

inline bool SamePixels(TBitmap* a, TBitmap* b) {
  if (a->Width() != b->Width() || a->Height() != b->Height()) return false;
  for (int y = 0; y < a->Height(); ++y)
    for (int x = 0; x < a->Width(); ++x)
      if (PixelOf(a, x, y) != PixelOf(b, x, y)) return false;
  return true;
}

// The pictures make_render_pictures.py wrote beside the test.
inline std::string PicturePath(const std::string& name) { return "pictures/" + name; }

inline std::vector<uint8_t> PictureBytes(const std::string& name) {
  std::ifstream in(PicturePath(name), std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void LoadBytes(TGraphic* graphic, const std::vector<uint8_t>& bytes) {
  TMemoryStream stream;
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  stream.SetPosition(0);
  graphic->LoadFromStream(&stream);
}

inline std::vector<uint8_t> SavedBytes(TGraphic* graphic) {
  TMemoryStream stream;
  graphic->SaveToStream(&stream);
  return stream.Bytes();
}

}  // namespace render_probe
