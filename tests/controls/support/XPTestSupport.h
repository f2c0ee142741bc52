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

// The XP checkbox's box outline.
inline const Rgb kBoxBorder{0x18, 0x51, 0x84};
