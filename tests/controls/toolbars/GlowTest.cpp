// The bar's remaining operations: the setters refused while docked or floating, promotion
// off, the floating window's visibility following the bar, and the compact windows' message.
#include "DockTestSupport.h"

namespace {

using RemainingTest = DockFormTest;

TEST_F(RemainingTest, ArrangingAndSizingStopOnlyOnAFreeBarOutsideAPanel) {
  struct Case {
    const char* Name;
    bool Docked;
    bool Stops;
  };
  for (const Case c : {Case{"docked: refused", true, false}, Case{"free on the form", false, true}}) {
    SCOPED_TRACE(c.Name);
    TKsqDockPanel* panel = Panel(daTop);
    TKsqCustomToolBar* bar = Bar(100);
    bar->SetParent(c.Docked ? static_cast<TWinControl*>(panel) : form.get());
    bar->SetAutoArrange(false);
    EXPECT_EQ(bar->AutoArrange(), !c.Stops);
    EXPECT_EQ(bar->AutoSizeBar(), !c.Stops) << "arranging off takes sizing along";
    if (c.Stops) {
      EXPECT_EQ(bar->Constraints()->MaxWidth(), 0);
      EXPECT_EQ(bar->Constraints()->MinWidth(), 0);
      bar->SetAutoArrange(true);
      EXPECT_TRUE(bar->AutoArrange());
    }
    delete bar;
    delete panel;
  }
}

TEST_F(RemainingTest, PromotionOffResetsTheHideOrder) {
  TKsqCustomToolBar* bar = AddBar();
  auto* a = AddButton(bar, 0);
  auto* b = AddButton(bar, 1);
  bar->PromoteControl(b);
  ASSERT_EQ(bar->HideOrder()->GetItem(0), b);
  bar->SetPromoteUsedControls(false);
  EXPECT_EQ(bar->HideOrder()->GetItem(0), a) << "back to the layout order";
  EXPECT_EQ(bar->HideOrder()->GetItem(1), b);
}

TEST_F(RemainingTest, HidingAFloatingBarTakesItsWindowAlong) {
  TKsqCustomToolBar* bar = Bar(100);
  bar->SetParent(form.get());
  bar->MakeFloating(300, 300, true);
  TFloatingWindow* window = bar->FloatingWindow();
  ASSERT_NE(window, nullptr);
  bar->Hide();
  EXPECT_FALSE(window->Visible());
  bar->Show();
  EXPECT_TRUE(window->Visible());
}

TEST_F(RemainingTest, TheCompactWindowsMessageKeepsTheFormsSize) {
  auto* menu = new TMainMenu(form.get());
  auto* item = new TMenuItem(form.get());
  item->SetCaption("File");
  menu->Items()->Add(item);
  form->SetMenu(menu);
  TKsqCustomToolBar* bar = AddBar();
  const int height = form->Height();
  bar->Perform(TKsqCustomToolBar::CompactWinHideMessage(), 0, 0);
  EXPECT_EQ(form->Height(), height);
  EXPECT_NE(TKsqCustomToolBar::CompactWinHideMessage(), 0u);
  EXPECT_EQ(TKsqCustomToolBar::CompactWinHideMessage(), RegisterWindowMessageA("TBCompactWinHide"));
}

// A background picture with a side of 0 tiles nothing (and never loops): panel and bar
// paint as without a picture.
TEST_F(RemainingTest, ABackgroundWithASideOfNothingPaintsThePlainDock) {
  TKsqDockPanel* panel = Panel(daTop);
  panel->SetToolBarStyler(styler);
  TKsqCustomToolBar* bar = Bar(100);
  bar->SetParent(panel);
  styler->Set<&TToolBarStylerValues::BackGroundDisplay>(bdTile);
  const TColor plainPanel = OnWhite(panel)->Canvas()->Pixel(panel->Width() - 3, 3);
  const TColor plainBar = OnWhite(bar)->Canvas()->Pixel(20, 5);
  styler->BackGround()->SetSize(0, 8);
  EXPECT_EQ(OnWhite(panel)->Canvas()->Pixel(panel->Width() - 3, 3), plainPanel);
  EXPECT_EQ(OnWhite(bar)->Canvas()->Pixel(20, 5), plainBar);
}

}  // namespace
