// A shown form to hold XP-look controls, pixels of a control painted into a memory bitmap,
// and the colours compared with a small tolerance (the faces are dithered gradients).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>

#include "Forms.h"
#include "StdCtrls.h"
#include "Streaming.h"
#include "VclTestSupport.h"
#include "ZqXPButton.h"

struct Rgb {
  int R, G, B;
  bool operator==(const Rgb&) const = default;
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

// The control as it paints itself, in a 24-bit bitmap of its size.
inline std::unique_ptr<TBitmap> Painted(TWinControl* control) {
  control->HandleNeeded();
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(control->Width(), control->Height());
  control->PaintTo(bitmap->Canvas()->Handle(), 0, 0);
  return bitmap;
}

inline Rgb PixelOf(TBitmap* bitmap, int x, int y) { return RgbOf(bitmap->Canvas()->Pixel(x, y)); }

// Pixels of the rectangle in exactly this colour.
inline int CountPixels(TBitmap* bitmap, const TRect& r, TColor color) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (bitmap->Canvas()->Pixel(x, y) == TColor(ColorToRGB(color))) ++n;
  return n;
}

class XPFormTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    form = std::make_unique<TForm>(nullptr);
    form->SetPosition(poDesigned);
    form->SetBounds(100, 100, 320, 200);
    form->SetColor(clBtnFace);
  }
  void TearDown() override {
    form.reset();
    VclTest::TearDown();
  }

  template <class T>
  T* Add(int left, int top, const std::string& caption = {}) {
    auto* c = new T(form.get());
    c->SetParent(form.get());
    c->SetLeft(left);
    c->SetTop(top);
    if (!caption.empty()) c->SetCaption(caption);
    return c;
  }

  std::unique_ptr<TForm> form;
};
