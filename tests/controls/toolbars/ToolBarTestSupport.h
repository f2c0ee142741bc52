// What the toolbar tests share: a control that records what its styler tells it, and a form
// with free toolbars.
#pragma once

#include <functional>
#include <vector>

#include "Forms.h"
#include "ImgList.h"
#include "KsqToolBar.h"
#include "KsqToolBarStylers.h"
#include "PixelProbe.h"
#include "VclTestSupport.h"

// Links itself at creation; unlinks when freed and when the styler releases it.
class TRecordingReceiver : public TComponent, public IToolBarStylerReceiver {
 public:
  TRecordingReceiver(TComponent* owner, TCustomKsqToolBarStyler* styler) : TComponent(owner), styler_(styler) {
    styler->LinkControl(this);
  }
  ~TRecordingReceiver() override {
    if (styler_) styler_->UnlinkControl(this);
  }
  void StylerChanged(int kind) override {
    Kinds.push_back(kind);
    if (OnChanged) OnChanged(kind);
  }
  void StylerReleased(TCustomKsqToolBarStyler* styler) override {
    ++Releases;
    if (OnReleased) OnReleased(styler);
    styler->UnlinkControl(this);
    styler_ = nullptr;
  }
  TCustomKsqToolBarStyler* Styler() const { return styler_; }
  std::vector<int> Kinds;
  int Releases = 0;
  std::function<void(int)> OnChanged;
  std::function<void(TCustomKsqToolBarStyler*)> OnReleased;

 protected:
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == styler_) styler_ = nullptr;
  }

 private:
  TCustomKsqToolBarStyler* styler_;
};

// A shown white form holding free toolbars on one office styler, with images: a coloured
// 16-pixel square per image (red, green, blue) on a magenta key.
class ToolBarFormTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    form = std::make_unique<TForm>(nullptr);
    form->SetPosition(poDesigned);
    form->SetBounds(100, 100, 500, 300);
    form->SetColor(clWhite);
    styler = new TKsqToolBarOfficeStyler(form.get());
    images = MakeImages(form.get(), 16);
    form->Show();
  }
  void TearDown() override {
    form.reset();
    VclTest::TearDown();
  }

  static TImageList* MakeImages(TComponent* owner, int size) {
    auto* list = new TImageList(owner);
    list->SetWidth(size);
    list->SetHeight(size);
    for (TColor colour : {clRed, clLime, clBlue}) {
      TBitmap b;
      b.SetPixelFormat(pf24bit);
      b.SetSize(size, size);
      b.Canvas()->Brush()->SetColor(clFuchsia);
      b.Canvas()->FillRect(TRect(0, 0, size, size));
      b.Canvas()->Brush()->SetColor(colour);
      b.Canvas()->FillRect(TRect(2, 2, size - 2, size - 2));
      list->AddMasked(&b, clFuchsia);
    }
    return list;
  }
  TKsqCustomToolBar* AddBar(int left = 10, int top = 10) {
    auto* bar = new TKsqCustomToolBar(form.get());
    bar->SetParent(form.get());
    bar->SetBounds(left, top, 60, 26);
    bar->SetToolBarStyler(styler);
    bar->SetImages(images);
    return bar;
  }
  // Appended after the bar's last control (a control at Left 0 goes last).
  template <class T = TKsqToolBarMenuButton>
  T* AddButton(TKsqCustomToolBar* bar, int image = -1, const std::string& caption = {}) {
    auto* b = new T(form.get());
    b->SetKsqToolBar(bar);
    b->SetImageIndex(image);
    if (!caption.empty()) {
      b->SetCaption(caption);
      b->SetShowCaption(true);
    }
    return b;
  }
  TKsqToolBarSeparator* AddSeparator(TKsqCustomToolBar* bar) {
    auto* s = new TKsqToolBarSeparator(form.get());
    s->SetKsqToolBar(bar);
    return s;
  }
  // Mouse messages to the bar at a point of the control (its client coordinates).
  static void At(TControl* c, UINT msg, int x, int y, WPARAM keys = 0) {
    c->Parent()->Perform(msg, keys, MAKELPARAM(c->Left() + x, c->Top() + y));
  }
  static void Press(TControl* c, int x = 4, int y = 4) { At(c, WM_LBUTTONDOWN, x, y, MK_LBUTTON); }
  static void Release(TControl* c, int x = 4, int y = 4) { At(c, WM_LBUTTONUP, x, y); }
  static void Click(TControl* c, int x = 4, int y = 4) {
    Press(c, x, y);
    Release(c, x, y);
  }
  // The bounding box, within r, of the pixels for which matches(colour) holds.
  template <class Match>
  static TRect BoxIn(TBitmap* bitmap, const TRect& r, Match matches) {
    TRect box = NoPixels;
    for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, bitmap->Height()); ++y)
      for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, bitmap->Width()); ++x)
        if (matches(bitmap->Canvas()->Pixel(x, y))) {
          box.left = std::min<LONG>(box.left, x);
          box.top = std::min<LONG>(box.top, y);
          box.right = std::max<LONG>(box.right, x + 1);
          box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    return box;
  }
  // The bar painted on white.
  static std::unique_ptr<TBitmap> OnWhite(TWinControl* c) {
    c->HandleNeeded();
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(std::max(c->Width(), 1), std::max(c->Height(), 1));
    bitmap->Canvas()->Brush()->SetColor(clWhite);
    bitmap->Canvas()->FillRect(TRect(0, 0, bitmap->Width(), bitmap->Height()));
    c->PaintTo(bitmap->Canvas()->Handle(), 0, 0);
    return bitmap;
  }

  std::unique_ptr<TForm> form;
  TKsqToolBarOfficeStyler* styler = nullptr;
  TImageList* images = nullptr;
};
