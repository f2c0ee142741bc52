// A shown form to hold office controls, a shell that records, and the shared pixel probes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ExtCtrls.h"
#include "Forms.h"
#include "KsqShell.h"
#include "PixelProbe.h"
#include "VclTestSupport.h"

// The shell seam as tests see it: what would have been opened.
class RecordingShell : public TKsqShell {
 public:
  void Open(const std::string& address) override { Opened.push_back(address); }
  std::vector<std::string> Opened;
};

class OfficeFormTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    form = std::make_unique<TForm>(nullptr);
    form->SetPosition(poDesigned);
    form->SetBounds(100, 100, 420, 300);
    form->SetColor(clWhite);
    form->Show();
  }
  void TearDown() override {
    form.reset();
    VclTest::TearDown();
  }

  template <class T>
  T* Add(int left, int top, int width, int height, const std::string& caption = {}) {
    auto* c = new T(form.get());
    c->SetParent(form.get());
    c->SetBounds(left, top, width, height);
    if (!caption.empty()) c->SetCaption(caption);
    return c;
  }

  std::unique_ptr<TForm> form;
};
