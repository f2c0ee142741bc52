// A shown form to hold XP-look controls, pixels of a control painted into a memory bitmap,
// and the colours compared with a small tolerance (the faces are dithered gradients).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Forms.h"
#include "PixelProbe.h"
#include "StdCtrls.h"
#include "Streaming.h"
#include "VclTestSupport.h"
#include "ZqXPButton.h"

// The control as it paints itself, in a 24-bit bitmap of its size.
inline std::unique_ptr<TBitmap> Painted(TWinControl* control) {
  control->HandleNeeded();
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(control->Width(), control->Height());
  control->PaintTo(bitmap->Canvas()->Handle(), 0, 0);
  return bitmap;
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
