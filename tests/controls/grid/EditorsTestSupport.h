// A shown form for the editor controls, controls added to it, painting into memory bitmaps
// and the pixel probes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "Clipbrd.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "KsqOfficeCheckBox.h"
#include "PixelProbe.h"
#include "VclTestSupport.h"
#include "ksgcombo.h"

inline int ComctlSix() { return 6; }

class EditorFormTest : public VclTest {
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
    SetComctlVersionSource(nullptr);
    VclTest::TearDown();
  }

  template <class T>
  T* Add(int left, int top, int width, int height, TWinControl* parent = nullptr) {
    auto* c = new T(form.get());
    c->SetParent(parent ? parent : form.get());
    c->SetBounds(left, top, width, height);
    return c;
  }

  // Posts a message to a window and lets the loop deliver it.
  static void Post(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    PostMessageA(wnd, msg, wParam, lParam);
    Application->ProcessMessages();
  }

  std::unique_ptr<TForm> form;
};

// The formatting rectangle of an edit window.
inline TRect TextRectOf(HWND edit) {
  RECT r{};
  SendMessageA(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  return r;
}

// What the system makes of a requested formatting rectangle (it adds the border's and the
// font's margins): a system edit of the same styles, size and font is asked.
inline TRect SystemTextRect(TWinControl* like, const RECT& requested) {
  HWND wnd = like->Handle();
  HWND reference =
      CreateWindowExA(GetWindowLongA(wnd, GWL_EXSTYLE), "EDIT", "", GetWindowLongA(wnd, GWL_STYLE) & ~WS_VISIBLE, 0, 0,
                      like->Width(), like->Height(), GetParent(wnd), nullptr, nullptr, nullptr);
  SendMessageA(reference, WM_SETFONT, reinterpret_cast<WPARAM>(like->Font()->Handle()), 0);
  SendMessageA(reference, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&requested));
  const TRect r = TextRectOf(reference);
  DestroyWindow(reference);
  return r;
}

// A bitmap of w x h in one colour.
inline std::unique_ptr<TBitmap> SolidBitmap(int w, int h, TColor color) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(w, h);
  b->Canvas()->Brush()->SetColor(color);
  b->Canvas()->FillRect(TRect(0, 0, w, h));
  return b;
}

// The frame of a 100 x 22 combo on a white bitmap, parent colour yellow, own colour aqua.
inline TFlatComboFrame SampleFrame() {
  return {.Window = TRect(0, 0, 100, 22),
          .ClientWidth = 100,
          .ClientHeight = 22,
          .ButtonWidth = 18,
          .HotFramed = false,
          .ParentColor = clYellow,
          .Color = clAqua,
          .Etched = false,
          .SingleFrame = false};
}
