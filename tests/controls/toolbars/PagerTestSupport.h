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
