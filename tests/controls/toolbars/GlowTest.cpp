// The bar's remaining operations: the setters refused while docked or floating, promotion
// off, the floating window's visibility following the bar, and the compact windows' message.
#include "DockTestSupport.h"

namespace {

using RemainingTest = DockFormTest;

// Each pass builds its own panel and bar, so the docked case cannot affect the free one. Docked,
// SetAutoArrange(false) has no effect and both properties still read true; on the form both turn
// false.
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
    // The two branches have different pointer types, so one is cast to TWinControl* to give the
    // conditional a common type.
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
    // The bar goes before the panel, which is its parent in the docked case.
    delete bar;
    delete panel;
  }
}

// The right-hand handle: hot under the pointer, pressed it tells OnOptionClick the point under
// the bar's end; its hint is OptionHint.
TEST_F(RemainingTest, TheRightHandleOffersTheOptions) {
  TKsqDockPanel* panel = Panel(daTop);
  TKsqCustomToolBar* bar = Bar(100);
  bar->SetParent(panel);
  bar->SetOptionHint("Options");
  std::vector<TPoint> clicks;
  // The handler holds a reference to the local vector, so it is cleared at the end of the body:
  // the bar is not deleted here and could otherwise call into a dead object.
  bar->OnOptionClick = [&](TObject*, TPoint p, bool&) { clicks.push_back(p); };
  const int x = bar->Width() - 5, y = 10;
  bar->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
  EXPECT_TRUE(bar->RightHandleHot());
  bar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  bar->Perform(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  // Press and release together must give exactly one click; the assertion also guards the
  // clicks[0] reads below.
  ASSERT_EQ(clicks.size(), 1u);
  // Left and Top are relative to the panel, hence its ClientToScreen. The point is 12 pixels in
  // from the bar's right end and 1 below its bottom: Left 0 and Width 100 would give x = 88.
  const POINT anchor = panel->ClientToScreen(POINT{bar->Left() + bar->Width() - 12, bar->Top() + bar->Height() + 1});
  EXPECT_EQ(clicks[0].x, anchor.x);
  EXPECT_EQ(clicks[0].y, anchor.y);
  EXPECT_FALSE(bar->RightHandleDown());
  THintInfo info;
  info.CursorPos = {x, y};
  bar->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.HintStr, "Options");
  bar->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(20, y));
  EXPECT_FALSE(bar->RightHandleHot());
  bar->OnOptionClick = nullptr;
}

TEST_F(RemainingTest, PromotionOffResetsTheHideOrder) {
  TKsqCustomToolBar* bar = AddBar();
  auto* a = AddButton(bar, 0);
  auto* b = AddButton(bar, 1);
  bar->PromoteControl(b);
  // Asserted first because the reset proves something only if b really stood ahead of a.
  ASSERT_EQ(bar->HideOrder()->GetItem(0), b);
  bar->SetPromoteUsedControls(false);
  EXPECT_EQ(bar->HideOrder()->GetItem(0), a) << "back to the layout order";
  EXPECT_EQ(bar->HideOrder()->GetItem(1), b);
}

TEST_F(RemainingTest, HidingAFloatingBarTakesItsWindowAlong) {
  TKsqCustomToolBar* bar = Bar(100);
  bar->SetParent(form.get());
  bar->MakeFloating(300, 300, true);
  // The same pointer is checked after Hide and Show, so the window has to survive being hidden.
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
  // Measured once the menu and bar are in place, so that only the message can account for a
  // difference.
  const int height = form->Height();
  bar->Perform(TKsqCustomToolBar::CompactWinHideMessage(), 0, 0);
  EXPECT_EQ(form->Height(), height);
  // RegisterWindowMessage returns 0 on failure, and two failures would compare equal in the next
  // check.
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
  // Both reference pixels are read with tiling already on, leaving the picture's size as the only
  // change.
  const TColor plainPanel = OnWhite(panel)->Canvas()->Pixel(panel->Width() - 3, 3);
  const TColor plainBar = OnWhite(bar)->Canvas()->Pixel(20, 5);
  styler->BackGround()->SetSize(0, 8);
  EXPECT_EQ(OnWhite(panel)->Canvas()->Pixel(panel->Width() - 3, 3), plainPanel);
  EXPECT_EQ(OnWhite(bar)->Canvas()->Pixel(20, 5), plainBar);
}

}  // namespace
