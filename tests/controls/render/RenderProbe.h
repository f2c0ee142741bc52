// What the rendering tests need beside the shared pixel probes: white 24-bit bitmaps to
// draw on, one colour tolerance for probed pixels, the bounding box of a colour within it,
// equal bitmaps, and the test pictures' bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Graphics.h"
#include "PixelProbe.h"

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

// A probed pixel within tolerance of a colour, with both in the message when not.
inline ::testing::AssertionResult ColorNear(Rgb actual, TColor expected, int tolerance = kTolerance) {
  if (actual.Near(RgbOf(expected), tolerance)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " is not within " << tolerance << " of " << RgbOf(expected);
}

// The bounding box of the pixels within tolerance of a colour (NoPixels for none).
inline TRect BoundingBoxOf(TBitmap* bitmap, TColor colour, int tolerance = kTolerance) {
  return BoundingBox(bitmap, [&](TColor c) { return RgbOf(c).Near(RgbOf(colour), tolerance); });
}

inline bool SamePixels(TBitmap* a, TBitmap* b) {
  if (a->Width() != b->Width() || a->Height() != b->Height()) return false;
  for (int y = 0; y < a->Height(); ++y)
    for (int x = 0; x < a->Width(); ++x)
      if (!(PixelOf(a, x, y) == PixelOf(b, x, y))) return false;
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
