// The pager minimized and caption-only: heights that come back, Ctrl+F1 through the thread's
// key hook, and the pop-up below the tabs that holds the active page's toolbars while shown.
#include "KsqToolBarQuickAccess.h"
#include "PagerTestSupport.h"
#include "StdCtrls.h"

namespace {

// A stand-in of the shape button the pager hides in caption-only mode (named by class).
class TKsqShapeButton : public TGraphicControl {
  CLASSLIB_CLASS(TKsqShapeButton, TGraphicControl)
  explicit TKsqShapeButton(TComponent* owner) : TGraphicControl(owner) {}
};
CLASSLIB_IMPLEMENT(TKsqShapeButton)

class PagerMinimizedTest : public PagerFormTest {
 protected:
  void SetUp() override {
    PagerFormTest::SetUp();
    LoadPages(3);
    pager->SetActivePageIndex(0);
    pager->OnExpand = [this](TObject*) { ++expands; };
    pager->OnCollaps = [this](TObject*) { ++collapses; };
  }
  // A key as the application's loop takes it from the queue, modifiers as the thread sees them.
  void PostKey(UINT message, WORD key, TShiftState shift) {
    SetModifiers(shift);
    PostMessageA(form->Handle(), message, key, message == WM_KEYUP ? 0xC0000001 : 1);
    Application->ProcessMessages();
  }
  int expands = 0, collapses = 0;
};

TEST_F(PagerMinimizedTest, CollapseLeavesCaptionAndTabsAndExpandGivesTheHeightBack) {
  const int full = pager->Height(), tabsBottom = pager->GetPageRect().top;
  pager->Collapse();
  EXPECT_FALSE(pager->Expanded());
  EXPECT_EQ(pager->Height(), tabsBottom);
  EXPECT_EQ(pager->ExpandedHeight(), full);
  pager->Collapse();
  EXPECT_EQ(collapses, 1) << "a second collapse changes nothing";
  pager->Expand();
  EXPECT_TRUE(pager->Expanded());
  EXPECT_EQ(pager->Height(), full);
  pager->Expand();
  EXPECT_EQ(expands, 1);
}

// A press on a tab of the minimized pager opens that page below the tabs; a press on the
// open page's tab closes it and the toolbars are back on the page.
TEST_F(PagerMinimizedTest, APressOnATabOpensThePopUpAndASecondOnItClosesIt) {
  pager->Collapse();
  const TRect tab = pager->GetTabRect(1);
  const LPARAM at = MAKELPARAM((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
  pager->Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
  pager->Perform(WM_LBUTTONUP, 0, at);
  EXPECT_EQ(pager->ActivePageIndex(), 1);
  EXPECT_TRUE(pager->MinimizedWindowShowing());
  pager->Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
  pager->Perform(WM_LBUTTONUP, 0, at);
  EXPECT_FALSE(pager->MinimizedWindowShowing());
  EXPECT_FALSE(pager->Expanded()) << "the switching press's release did not count";
}

TEST_F(PagerMinimizedTest, CtrlF1AloneTogglesOnceWhileHeld) {
  const struct {
    const char* Name;
    TShiftState Shift;
    bool Toggles;
  } cases[] = {{"Ctrl", {ssCtrl}, true},
               {"Ctrl+Shift", {ssCtrl, ssShift}, false},
               {"Ctrl+Alt", {ssCtrl, ssAlt}, false},
               {"plain", {}, false}};
  for (const auto& c : cases) {
    const bool before = pager->Expanded();
    PostKey(WM_KEYDOWN, VK_F1, c.Shift);
    PostKey(WM_KEYUP, VK_F1, c.Shift);
    EXPECT_EQ(pager->Expanded(), c.Toggles ? !before : before) << c.Name;
  }
  ASSERT_FALSE(pager->Expanded());
  for (int repeat = 0; repeat < 4; ++repeat) PostKey(WM_KEYDOWN, VK_F1, {ssCtrl});
  EXPECT_TRUE(pager->Expanded()) << "auto-repeat reaches the pager once";
  EXPECT_EQ(expands, 1);
  PostKey(WM_KEYUP, VK_F1, {ssCtrl});
  PostKey(WM_KEYDOWN, VK_F1, {ssCtrl});
  EXPECT_FALSE(pager->Expanded()) << "after the key went up it toggles again";
  EXPECT_EQ(collapses, 2);
}

TEST_F(PagerMinimizedTest, CaptionOnlyKeepsTheCaptionBandAndHidesTheShapeButtonUntilSwitchedOff) {
  auto* shape = new TKsqShapeButton(form.get());
  shape->SetParent(pager);
  const int full = pager->Height();
  for (bool shapeVisible : {true, false}) {
    shape->SetVisible(shapeVisible);
    pager->SetCaptionOnly(true);
    EXPECT_EQ(pager->Height(), pager->PagerCaption()->Get<&TKsqPageCaptionValues::Height>());
    EXPECT_FALSE(shape->Visible());
    pager->SetCaptionOnly(true);
    pager->SetCaptionOnly(false);
    EXPECT_EQ(pager->Height(), full);
    EXPECT_EQ(shape->Visible(), shapeVisible);
  }
}

// A quick-access toolbar in the caption band, shown below the pager, or below and hidden: the
// strip below stays under the tabs while minimized and the height comes back whole.
TEST_F(PagerMinimizedTest, CollapseAndExpandKeepTheStripOfABarShownBelow) {
  const struct {
    const char* Name;
    bool Below, Visible;
  } cases[] = {{"in the band", false, true}, {"below", true, true}, {"below, hidden", true, false}};
  for (const auto& c : cases) {
    auto* bar = new TKsqQuickAccessToolBar(form.get());
    bar->SetParent(pager);
    pager->SetShowQATBelow(c.Below);
    bar->SetVisible(c.Visible);
    const int full = pager->Height(), strip = c.Below && c.Visible ? pager->QATStripHeight() : 0;
    pager->Collapse();
    EXPECT_EQ(pager->Height(), pager->GetPageRect().top + strip) << c.Name;
    EXPECT_EQ(pager->ExpandedHeight(), full - strip) << c.Name;
    if (strip) {
      EXPECT_EQ(bar->Top(), pager->Height() - strip) << c.Name << ": the strip under the tabs";
    }
    pager->Expand();
    EXPECT_EQ(pager->Height(), full) << c.Name;
    bar->SetVisible(true);
    pager->SetShowQATBelow(false);
    delete bar;
  }
}

// Caption-only hides the bar (the strip below goes with it) and gives back its visibility and
// the height when switched off.
TEST_F(PagerMinimizedTest, CaptionOnlyHidesTheBarAndGivesBackItsVisibilityAndTheHeight) {
  auto* bar = new TKsqQuickAccessToolBar(form.get());
  bar->SetParent(pager);
  const int caption = pager->PagerCaption()->Get<&TKsqPageCaptionValues::Height>();
  for (bool below : {false, true})
    for (bool visible : {true, false}) {
      const std::string name = std::string(below ? "below" : "in the band") + (visible ? "" : ", hidden");
      pager->SetShowQATBelow(below);
      bar->SetVisible(visible);
      const int full = pager->Height();
      pager->SetCaptionOnly(true);
      EXPECT_FALSE(bar->Visible()) << name;
      EXPECT_EQ(pager->Height(), caption) << name;
      pager->SetCaptionOnly(false);
      EXPECT_EQ(bar->Visible(), visible) << name;
      EXPECT_EQ(pager->Height(), full) << name;
      bar->SetVisible(true);
      pager->SetShowQATBelow(false);
    }
  // A caption without height leaves the pager without height, never below.
  pager->PagerCaption()->Set<&TKsqPageCaptionValues::Height>(-5);
  pager->SetCaptionOnly(true);
  EXPECT_EQ(pager->Height(), 0);
}

// ---- The pop-up ----------------------------------------------------------------------------
class MinimizedWindowTest : public PagerMinimizedTest {
 protected:
  void SetUp() override {
    PagerMinimizedTest::SetUp();
    page = pager->ActivePage();
    bar = new TKsqCustomToolBar(form.get());
    bar->SetParent(page);
    pager->Collapse();
  }
  TKsqPage* page = nullptr;
  TKsqCustomToolBar* bar = nullptr;
};

TEST_F(MinimizedWindowTest, ShowsBelowTheTabsWithThePagesToolbars) {
  pager->ShowMinimizedWindow();
  TMinimizedRibbonWindow* window = pager->MinimizedWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(pager->MinimizedWindowShowing());
  ASSERT_NE(window->Page(), nullptr);
  EXPECT_EQ(bar->Parent(), window->Page());
  const POINT at = pager->ClientToScreen({pager->GetPageRect().left - 2, pager->GetTabStripRect().bottom});
  RECT r;
  GetWindowRect(window->Handle(), &r);
  EXPECT_EQ(r.left, at.x);
  EXPECT_EQ(r.top, at.y);
  EXPECT_EQ(r.right - r.left, window->Page()->Width() + 3);
  EXPECT_EQ(r.bottom - r.top, window->Page()->Height() + 3);
  EXPECT_EQ(window->Page()->Left(), 2);
  const LONG style = GetWindowLongA(window->Handle(), GWL_STYLE);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_FALSE(style & (WS_CHILD | WS_VSCROLL | WS_HSCROLL));
  EXPECT_TRUE(GetWindowLongA(window->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  pager->HideMinimizedWindow();
  EXPECT_EQ(pager->MinimizedWindow(), nullptr);
  EXPECT_EQ(bar->Parent(), page);
}

TEST_F(MinimizedWindowTest, LosingActivationReturnsTheToolbarsAfterTheTick) {
  pager->ShowMinimizedWindow();
  TMinimizedRibbonWindow* window = pager->MinimizedWindow();
  ASSERT_NE(window, nullptr);
  SetActiveWindow(window->Handle());
  EXPECT_EQ(GetFocus(), bar->Handle()) << "activated, its first toolbar takes the focus";
  TForm other(nullptr);
  other.SetBounds(500, 400, 200, 100);
  other.Show();
  SetActiveWindow(other.Handle());
  EXPECT_TRUE(window->HideTimer()->Enabled());
  EXPECT_EQ(pager->MinimizedWindow(), window) << "released after the activation message";
  EXPECT_TRUE(PumpUntil([&] { return pager->MinimizedWindow() == nullptr; }));
  EXPECT_EQ(bar->Parent(), page);
  EXPECT_FALSE(pager->MinimizedWindowShowing());
}

// The form under the pop-up taking the activation back (a click on its client area, or on
// another control of it) hides the pop-up too: its focus goes to its own control, not back
// to the toolbar the pop-up holds.
TEST_F(MinimizedWindowTest, TheFormTakingTheActivationBackHidesItAndKeepsItsOwnFocus) {
  auto* edit = new TEdit(form.get());
  edit->SetParent(form.get());
  edit->SetBounds(10, 240, 100, 21);
  edit->SetFocus();
  pager->ShowMinimizedWindow();
  TMinimizedRibbonWindow* window = pager->MinimizedWindow();
  ASSERT_NE(window, nullptr);
  SetActiveWindow(window->Handle());
  ASSERT_EQ(GetFocus(), bar->Handle());
  SetActiveWindow(form->Handle());
  EXPECT_TRUE(PumpUntil([&] { return pager->MinimizedWindow() == nullptr; }));
  EXPECT_EQ(GetActiveWindow(), form->Handle());
  EXPECT_EQ(GetFocus(), edit->Handle());
  EXPECT_EQ(bar->Parent(), page);
}

// The tick hides the window and posts its release; shown again before the release arrives
// (a press on its tab), the window stays with the toolbars.
TEST_F(MinimizedWindowTest, AWindowShownAgainBeforeItsPostedReleaseStays) {
  pager->ShowMinimizedWindow();
  TMinimizedRibbonWindow* window = pager->MinimizedWindow();
  ASSERT_NE(window, nullptr);
  window->HideTimerTick(window->HideTimer());
  EXPECT_FALSE(pager->MinimizedWindowShowing());
  pager->ShowMinimizedWindow();
  Application->ProcessMessages();
  EXPECT_EQ(pager->MinimizedWindow(), window);
  EXPECT_TRUE(pager->MinimizedWindowShowing());
  EXPECT_EQ(bar->Parent(), window->Page());
  window->HideTimerTick(window->HideTimer());
  EXPECT_TRUE(PumpUntil([&] { return pager->MinimizedWindow() == nullptr; }));
  EXPECT_EQ(bar->Parent(), page);
}

TEST_F(MinimizedWindowTest, StaysWhenThePagerHasTheFocusOrAutoHideIsOff) {
  pager->ShowMinimizedWindow();
  TMinimizedRibbonWindow* window = pager->MinimizedWindow();
  ASSERT_NE(window, nullptr);
  pager->SetFocus();
  window->Perform(WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_FALSE(window->HideTimer()->Enabled()) << "deactivated for the pager";
  form->SetFocus();
  window->SetAutoHide(false);
  window->Perform(WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_FALSE(window->HideTimer()->Enabled()) << "auto-hide off";
  EXPECT_TRUE(pager->MinimizedWindowShowing());
}

TEST_F(MinimizedWindowTest, ExpandingOrAnotherTabClosesIt) {
  pager->ShowMinimizedWindow();
  pager->SetActivePageIndex(1);
  EXPECT_EQ(pager->MinimizedWindow(), nullptr);
  EXPECT_EQ(bar->Parent(), page);
  pager->SetActivePageIndex(0);
  pager->ShowMinimizedWindow();
  pager->Expand();
  EXPECT_EQ(pager->MinimizedWindow(), nullptr);
  EXPECT_EQ(bar->Parent(), page);
}

// A pager freed with its pop-up showing gives the toolbars back before anything goes: the
// page (owned by the form) outlives it holding them.
TEST_F(MinimizedWindowTest, AFreedPagerFirstReleasesItsShowingWindow) {
  pager->ShowMinimizedWindow();
  ASSERT_NE(pager->MinimizedWindow(), nullptr);
  ASSERT_NE(bar->Parent(), page);
  delete pager;
  pager = nullptr;
  EXPECT_EQ(bar->Parent(), page);
  Application->ProcessMessages();
}

}  // namespace
