// What the pager tests share: a shown form holding a pager whose loading the test decides,
// pages added by caption, text measured the way the tabs are, and mouse clicks on controls.
#pragma once

#include <memory>
#include <string>

#include "Forms.h"
#include "KsqPageScrollButton.h"
#include "KsqToolBarPager.h"
#include "PixelProbe.h"
#include "VclTestSupport.h"

// The pager and page with their loading step reachable, as a stored form would run it.
class TOpenPager : public TKsqToolBarPager {
 public:
  using TKsqToolBarPager::Loaded;
  using TKsqToolBarPager::TKsqToolBarPager;
};
class TOpenPage : public TKsqPage {
 public:
  using TKsqPage::Loaded;
  using TKsqPage::TKsqPage;
};

// How a title is shown in the caption band: its strokes (the band painted with the title
// against it painted without), whether they start with a letter (a stroke in the upper half
// of their first columns: dots stay on the baseline) and whether they end in dots (the last
// `dots` columns hold strokes only in the lower half).
struct TShownTitle {
  TRect Box = NoPixels;
  bool StartsWithALetter = false, EndsInDots = false;
};
inline TShownTitle ShownTitle(TBitmap* with, TBitmap* without, const TRect& band, int dots) {
  TShownTitle shown;
  shown.Box = StrokesOf(with, without, band, 1.01).Box;
  if (shown.Box == NoPixels) return shown;
  const TRect& b = shown.Box;
  const int middle = (b.top + b.bottom) / 2;
  shown.StartsWithALetter = StrokesOf(with, without, TRect(b.left, b.top, b.left + 2, middle), 1.01).Changed > 0;
  shown.EndsInDots = StrokesOf(with, without, TRect(b.right - dots + 2, b.top, b.right, middle), 1.01).Changed == 0;
  return shown;
}

class PagerFormTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    form = std::make_unique<TForm>(nullptr);
    form->SetPosition(poDesigned);
    form->SetBounds(40, 40, 700, 300);
    form->SetColor(clWhite);
    form->SetFormStyle(FormStyle());
    pager = new TOpenPager(form.get());
    pager->SetParent(form.get());
    pager->SetAlign(alNone);
    pager->SetBounds(0, 0, 600, 149);
    form->Show();
  }
  void TearDown() override {
    form.reset();
    VclTest::TearDown();
  }
  // An MDI frame's style is its window's: set before the window is made.
  virtual TFormStyle FormStyle() const { return fsNormal; }

  TKsqPage* AddPage(const std::string& caption) {
    auto* page = new TOpenPage(form.get());
    page->SetCaption(caption);
    page->SetPager(pager);
    return page;
  }
  // Pages named "Tab 0" ... and the pager loaded.
  void LoadPages(int count) {
    for (int i = 0; i < count; ++i) AddPage("Tab " + std::to_string(i));
    pager->Loaded();
  }
  // One page, loaded and active.
  TKsqPage* LoadOnePage() {
    LoadPages(1);
    pager->SetActivePageIndex(0);
    return pager->Pages(0);
  }

  // The width of one line of text in the font, measured by the platform.
  static int TextWidth(TFont* font, const std::string& text) {
    TBitmap scratch;
    scratch.SetSize(1, 1);
    scratch.Canvas()->Font()->Assign(font);
    RECT r{0, 0, 1000, 100};
    DrawTextA(scratch.Canvas()->Handle(), text.c_str(), int(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    return r.right - r.left;
  }
  TFont* TabFont() const { return pager->CurrentStyler()->TabAppearance()->Font(); }

  // Mouse messages to a control's parent at a point of the control.
  static void Click(TWinControl* control, UINT down = WM_LBUTTONDOWN, UINT up = WM_LBUTTONUP) {
    const LPARAM at = MAKELPARAM(control->Width() / 2, control->Height() / 2);
    control->Perform(down, down == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON, at);
    control->Perform(up, 0, at);
  }

  std::unique_ptr<TForm> form;
  TOpenPager* pager = nullptr;
};
