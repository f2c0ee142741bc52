// The pager and the user, by messages: the caption buttons' places, enabling and clicks, tab
// presses and hover fades, tab group clicks, hints for tabs, the edges left to the window
// underneath, and the version text.
#include <functional>
#include <vector>

#include "KsqGlowButton.h"
#include "KsqToolBarPaint.h"
#include "PagerTestSupport.h"

namespace {

// Sends mouse, hint and hit-test messages straight to a pager and reads back the state they leave:
// active, pressed, hot and hint tab, click count, form state and repainted area. Points come from
// the pager's own rectangles, so most tests do not depend on font or tab widths. Perform returns
// only when the message is handled, so a check can follow its message at once. Timers are ticked
// by calling their handlers, except for the system menu, whose own loop needs a real timer. Tests
// of the form's commands use a second form that records them.
class PagerMouseTest : public PagerFormTest {
 protected:
  TRect Centre(int tab) { return pager->GetTabRect(tab); }
  // Coordinates are the pager's client coordinates. A down message other than WM_LBUTTONDOWN is
  // sent with the right button's flag, so a middle press would need a case of its own.
  void Press(int x, int y, UINT down = WM_LBUTTONDOWN) {
    pager->Perform(down, down == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON, MAKELPARAM(x, y));
  }
  void Release(int x, int y) { pager->Perform(WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
  void MoveTo(int x, int y) { pager->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }
  // The rectangle is read at the call, so a width or caption changed earlier in a test is taken
  // into account.
  void MoveOver(int tab) {
    const TRect r = pager->GetTabRect(tab);
    MoveTo((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // The rectangle is read once, before the press. The release therefore lands on the pressed point
  // even if activating the tab moves the tabs.
  void PressTab(int tab) {
    const TRect r = pager->GetTabRect(tab);
    Press((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Release((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // CM_HINTSHOW carries a pointer to the hint's record, and the pager answers by rewriting HintStr
  // in place. Getting the given text back therefore means the pager left the hint alone.
  std::string HintFor(const std::string& given) {
    THintInfo info;
    info.HintStr = given;
    pager->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    return info.HintStr;
  }
  // WM_NCHITTEST takes screen coordinates, unlike the mouse messages above, hence the conversion
  // from client coordinates.
  LRESULT HitAt(int x, int y) {
    const POINT p = pager->ClientToScreen(POINT{x, y});
    return pager->Perform(WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
  }
};

// ---- Caption buttons ----------------------------------------------------------------------------
TEST_F(PagerMouseTest, TheCaptionButtonsStandAtTheRightOfTheCaptionBandAtEveryWidth) {
  LoadPages(2);
  // The widths go up and then down, so the buttons have to follow both ways. At 600 the lefts are
  // 578, 560 and 542, which is 18 apart, and the buttons' rectangle runs from 542 to 594, leaving
  // 6 pixels at the right edge.
  for (int width : {600, 800, 320, 120}) {
    pager->SetWidth(width);
    ASSERT_NE(pager->CloseButton(), nullptr);
    EXPECT_EQ(pager->CloseButton()->Left(), width - 22) << width;
    EXPECT_EQ(pager->MaximizeButton()->Left(), width - 40) << width;
    EXPECT_EQ(pager->MinimizeButton()->Left(), width - 58) << width;
    EXPECT_EQ(pager->CloseButton()->Top(), 4);
    EXPECT_EQ(pager->PagerCaption()->Get<&TKsqPageCaptionValues::RightSpace>(), 58) << "room kept for them";
    EXPECT_EQ(pager->GetCaptionButtonsRect(), TRect(width - 58, 4, width - 6, 20));
  }
}

TEST_F(PagerMouseTest, OnlyTheChosenButtonsAreEnabledAndNoneLeaveTheRightSpaceAsItWas) {
  LoadPages(1);
  pager->SetCaptionButtons({});
  // Set while there are no buttons, so 12 is the caption's own value: it gives way to 58 while
  // buttons stand there and must come back when the last one goes.
  pager->PagerCaption()->Set<&TKsqPageCaptionValues::RightSpace>(12);
  pager->SetCaptionButtons({cbClose});
  EXPECT_EQ(pager->PagerCaption()->Get<&TKsqPageCaptionValues::RightSpace>(), 58);
  // One chosen button brings all three into being. The other two are only disabled, so the
  // pointers below are not null.
  EXPECT_TRUE(pager->CloseButton()->Enabled());
  EXPECT_FALSE(pager->MinimizeButton()->Enabled());
  EXPECT_FALSE(pager->MaximizeButton()->Enabled());
  EXPECT_TRUE(pager->CloseButton()->Visible()) << "not on glass";
  pager->SetCaptionButtons({});
  EXPECT_EQ(pager->CloseButton(), nullptr);
  EXPECT_EQ(pager->MinimizeButton(), nullptr);
  // A rectangle of -1 on all sides stands for no buttons. Code that uses it must not take it for a
  // place.
  EXPECT_EQ(pager->GetCaptionButtonsRect(), TRect(-1, -1, -1, -1));
  EXPECT_EQ(pager->PagerCaption()->Get<&TKsqPageCaptionValues::RightSpace>(), 12);
  pager->SetCaptionButtons({cbMaximize});
  // The maximize button is still among the chosen ones here; hiding the caption alone is enough to
  // remove it.
  pager->PagerCaption()->Set<&TKsqPageCaptionValues::Visible>(false);
  EXPECT_EQ(pager->MaximizeButton(), nullptr) << "no caption, no buttons";
}

TEST_F(PagerMouseTest, TheButtonsClickTheirEventsElseWorkTheForm) {
  LoadPages(1);
  TObject* closedBy = nullptr;
  // The handler gets the button as its sender, not the pager.
  pager->OnCloseButtonClick = [&](TObject* sender) { closedBy = sender; };
  Click(pager->CloseButton());
  EXPECT_EQ(closedBy, pager->CloseButton());
  Click(pager->MaximizeButton());
  EXPECT_EQ(form->WindowState(), wsMaximized);
  Click(pager->MaximizeButton());
  EXPECT_EQ(form->WindowState(), wsNormal);
  TObject* maximizedBy = nullptr;
  // Assigned while the form is in its normal state, so a default action that still ran would show
  // as wsMaximized.
  pager->OnMaxButtonClick = [&](TObject* sender) { maximizedBy = sender; };
  Click(pager->MaximizeButton());
  EXPECT_EQ(maximizedBy, pager->MaximizeButton());
  EXPECT_EQ(form->WindowState(), wsNormal) << "the event replaces the default";
}

// The maximize button's glyph follows the form's state at the next paint, however the state
// changed: here through the system menu's commands.
TEST_F(PagerMouseTest, TheMaximizeButtonShowsTheRestoreGlyphWhileTheFormIsMaximized) {
  LoadPages(1);
  const TColor ink = pager->CurrentStyler()->PagerCaption()->GetText<&TVistaTextBackgroundValues::TextColor>();
  // Draws on a small white bitmap, so that two glyphs can be compared pixel by pixel over the same
  // background. The caller owns the result.
  auto onWhite = [](auto draw) {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf24bit);
    b->SetSize(14, 14);
    b->Canvas()->Brush()->SetColor(clWhite);
    b->Canvas()->FillRect(TRect(0, 0, 14, 14));
    draw(b->Canvas());
    return b;
  };
  // Reads the button's image index afresh at each call, so it gives the glyph of the moment rather
  // than that of the first call.
  auto shown = [&] {
    TKsqGlowButton* button = pager->MaximizeButton();
    return onWhite([&](TCanvas* c) { button->Images()->Draw(c, 0, 0, button->ImageIndex(), true); });
  };
  const TRect r(0, 0, 14, 14);
  const auto restore = onWhite([&](TCanvas* c) { DrawRestoreGlyph(c, r, ink, true); });
  const auto maximize = onWhite([&](TCanvas* c) { DrawMaximizeGlyph(c, r, ink, true); });
  ASSERT_TRUE(SamePixels(shown().get(), maximize.get(), r));
  // The rows borrow the bitmaps, which stay owned by the two pointers above. Their order matters
  // too: the restore command needs the form maximized by the row before it.
  const struct {
    WPARAM Command;
    TWindowState State;
    TBitmap* Glyph;
  } rows[] = {{SC_MAXIMIZE, wsMaximized, restore.get()}, {SC_RESTORE, wsNormal, maximize.get()}};
  for (const auto& row : rows) {
    form->Perform(WM_SYSCOMMAND, row.Command, 0);
    ASSERT_EQ(form->WindowState(), row.State) << row.Command;
    Painted(pager);
    EXPECT_TRUE(SamePixels(shown().get(), row.Glyph, r)) << row.Command;
  }
}

TEST_F(PagerMouseTest, TheVersionReadsAsFourNumbersAndCannotBeWritten) {
  EXPECT_EQ(pager->Version(), "3.1.9.3");
  pager->SetVersion("9.9");
  EXPECT_EQ(pager->Version(), "3.1.9.3");
}

// ---- Tabs ---------------------------------------------------------------------------------------
TEST_F(PagerMouseTest, APressActivatesAnEnabledTabAfterItsClickEventAndFadesItIn) {
  LoadPages(3);
  pager->SetActivePageIndex(0);
  std::vector<std::pair<int, int>> clicks;  // tab, active page at the event
  // The active page is noted inside the handler. The pair (2, 0) thus shows that tab 2 was
  // reported while page 0 was still active.
  pager->OnTabClick = [&](TObject*, int tab) { clicks.push_back({tab, pager->ActivePageIndex()}); };
  PressTab(2);
  EXPECT_EQ(pager->ActivePageIndex(), 2);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], std::make_pair(2, 0));
  EXPECT_TRUE(pager->Pages(2)->TabFadeRunning());
  EXPECT_EQ(pager->Pages(2)->FadeState(), 1) << "a press fade";
}

TEST_F(PagerMouseTest, APressOnTheActiveOrADisabledTabHoldsItDownUntilTheRelease) {
  LoadPages(3);
  pager->SetActivePageIndex(0);
  pager->Pages(1)->SetTabEnabled(false);
  for (int tab : {0, 1}) {
    const TRect r = pager->GetTabRect(tab);
    // The enabled active tab and the disabled one behave alike here: the press marks the tab as
    // down but leaves the active page at 0.
    Press(r.left + 3, r.top + 3);
    EXPECT_EQ(pager->DownTab(), tab);
    EXPECT_EQ(pager->ActivePageIndex(), 0);
    Release(r.left + 3, r.top + 3);
    EXPECT_EQ(pager->DownTab(), -1);
  }
}

// A tab that is held down, let go or faded out is painted again on the strip: the press's
// border, and its end, show at once.
TEST_F(PagerMouseTest, ATabPressedReleasedOrFadedOutIsPaintedAgain) {
  LoadPages(3);
  pager->SetActivePageIndex(0);
  const TRect active = pager->GetTabRect(0), other = pager->GetTabRect(1);
  const int y = active.top + 3;
  // The steps build on one another: the release needs the press before it, and the fade out needs
  // the hover over tab 1. Reordering them would leave a step with nothing to repaint.
  const struct {
    const char* Name;
    std::function<void()> Act;
    TRect Tab;
  } steps[] = {
      {"pressed", [&] { Press(active.left + 3, y); }, active},
      {"released", [&] { Release(active.left + 3, y); }, active},
      {"hovered", [&] { MoveOver(1); }, other},
      {"faded out", [&] { MoveTo(pager->GetTabRect(2).right + 40, y); }, other},
  };
  for (const auto& step : steps) {
    // Clears what is still waiting to be painted, so the update rectangle read below comes from
    // this step alone.
    ValidateRect(pager->Handle(), nullptr);
    step.Act();
    RECT update{};
    ASSERT_TRUE(GetUpdateRect(pager->Handle(), &update, FALSE)) << step.Name;
    // (Below the strip the tab reaches into the page, a window of its own.)
    const TRect strip = pager->GetTabStripRect();
    RECT onStrip{}, both{};
    IntersectRect(&onStrip, &step.Tab, &strip);
    // The union equals the update rectangle only if the tab's part lies inside it. With an update
    // from 0 to 100, a tab at 20 to 60 leaves the union at 0 to 100, while one at 20 to 120 widens
    // it and fails.
    UnionRect(&both, &update, &onStrip);
    EXPECT_TRUE(EqualRect(&both, &update)) << step.Name << ": the tab lies in what is painted again";
  }
}

// Two releases on the active tab before the click timer ticks minimize or expand the pager;
// the release of a press that switched tabs does not count.
TEST_F(PagerMouseTest, TwoReleasesOnTheActiveTabWithinTheClickTimerToggleThePager) {
  // In the switching cases the first press goes from tab 0 to tab 1. Two more releases on tab 1
  // are not yet a double click, and the third is.
  const struct {
    const char* Name;
    std::vector<int> Steps;  // a tab pressed and released, or -1 for a tick of the click timer
    bool HidePages, Expanded;
  } cases[] = {
      {"double click on the active tab", {0, 0}, true, false},
      {"and another", {0, 0, 0, 0}, true, true},
      {"a tick between", {0, -1, 0}, true, true},
      {"a tick after two", {0, -1, 0, 0}, true, false},
      {"a switching press counts below rest", {1, 1, 1}, true, true},
      {"so two more make the double click", {1, 1, 1, 1}, true, false},
      {"switched off", {0, 0}, false, true},
  };
  LoadPages(3);
  for (const auto& c : cases) {
    pager->SetExpanded(true);
    pager->SetActivePageIndex(0);
    // Ticks away a count left by the case before, which could otherwise complete a double click in
    // this one. Before the first click there may be no timer yet.
    if (pager->ClickTimer()) pager->ClickTimer()->OnTimer(pager->ClickTimer());
    pager->SetHidePagesOnDblClick(c.HidePages);
    for (int step : c.Steps) {
      if (step >= 0) PressTab(step);
      else pager->ClickTimer()->OnTimer(pager->ClickTimer());
    }
    EXPECT_EQ(pager->Expanded(), c.Expanded) << c.Name;
    // A pending count needs a running timer: without a tick to clear it, a click much later would
    // pass for the second of a double click.
    if (pager->ClickCount() > 0) {
      EXPECT_TRUE(pager->ClickTimer()->Enabled()) << c.Name;
    }
  }
}

TEST_F(PagerMouseTest, HoverMovesFromTabToTabFadingTheOldOutAndTheNewIn) {
  LoadPages(3);
  pager->SetActivePageIndex(0);
  MoveOver(1);
  EXPECT_EQ(pager->HotTab(), 1);
  EXPECT_EQ(pager->HintTab(), 1);
  // State 0 is the fade of a hover; the press test above expects 1.
  EXPECT_EQ(pager->Pages(1)->FadeState(), 0);
  MoveOver(2);
  EXPECT_EQ(pager->HotTab(), 2);
  EXPECT_TRUE(pager->Pages(1)->TabFadeRunning()) << "fading out";
  const TRect last = pager->GetTabRect(2);
  MoveTo(last.right + 40, last.top + 3);  // in the strip, past the tabs
  EXPECT_EQ(pager->HotTab(), -1);
  EXPECT_EQ(pager->HintTab(), -1);
  pager->Pages(2)->SetTabEnabled(false);
  MoveOver(2);
  EXPECT_EQ(pager->HotTab(), -1) << "a disabled tab does not light up";
  EXPECT_EQ(pager->HintTab(), 2) << "but has its hint";
}

TEST_F(PagerMouseTest, AClickOnATabGroupActivatesItsFirstUsablePage) {
  LoadPages(5);
  pager->SetActivePageIndex(0);
  TTabGroupItem* group = pager->TabGroups()->Add();
  // The group spans tabs 2 to 4. With tab 2 hidden, the click has to go on to page 3.
  group->Set<&TTabGroupItemValues::TabIndexStart>(2);
  group->Set<&TTabGroupItemValues::TabIndexEnd>(4);
  pager->Pages(2)->SetTabVisible(false);
  pager->ResetTabMetrics();
  bool left = false, right = false;
  TRect r;
  pager->GetTabGroupRect(0, left, r, right);
  int clicked = -1;
  pager->OnTabGroupClick = [&](TObject*, int g) { clicked = g; };
  // At y = 5 the point lies in the caption band, on the group's box and above the tabs themselves.
  Press(r.left + 3, 5);
  Release(r.left + 3, 5);
  EXPECT_EQ(clicked, 0);
  EXPECT_EQ(pager->ActivePageIndex(), 3) << "the hidden tab is skipped";
}

TEST_F(PagerMouseTest, LeavingThePagerFadesTheHotTabOut) {
  LoadPages(3);
  pager->SetActivePageIndex(0);
  // Puts the real cursor outside the form, so that its position agrees with the leave messages
  // sent below.
  SetCursorPos(0, 0);  // the pager's form stands at (40, 40)
  // Tab 1 is inactive and tab 0 active, and both must lose their hot state.
  for (int tab : {1, 0}) {
    MoveOver(tab);
    EXPECT_EQ(pager->HotTab(), tab);
    pager->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(pager->HotTab(), -1) << tab;
    EXPECT_EQ(pager->HintTab(), -1);
  }
}

// ---- The caption band and the form ----------------------------------------------------------------
// A form that keeps the system commands it is sent instead of running them (moving runs a
// modal loop).
class TCommandForm : public TForm {
 public:
  using TForm::TForm;
  std::vector<WPARAM> commands;

 protected:
  void WndProc(TMessage& m) override {
    // The command is kept with its low bits unmasked, so a test compares the whole value that was
    // sent.
    if (m.Msg == WM_SYSCOMMAND) commands.push_back(m.WParam);
    else TForm::WndProc(m);
  }
};

TEST_F(PagerMouseTest, APressOnTheCaptionBandMovesTheFormUnlessOnAGroupOrForbidden) {
  TCommandForm owner(nullptr);
  owner.SetBounds(40, 40, 700, 300);
  // The form on the stack owns the pager and the pages, and frees them when the test ends.
  auto* onForm = new TOpenPager(&owner);
  onForm->SetParent(&owner);
  for (const char* caption : {"Home", "View", "Fuses"}) {
    auto* page = new TKsqPage(&owner);
    page->SetCaption(caption);
    page->SetPager(onForm);
  }
  TTabGroupItem* group = onForm->TabGroups()->Add();
  group->Set<&TTabGroupItemValues::TabIndexStart>(1);
  group->Set<&TTabGroupItemValues::TabIndexEnd>(2);
  // Called by hand once the pages and the group are in place, as no form file is loaded here to do
  // it.
  onForm->Loaded();
  owner.Show();
  bool left = false, right = false;
  TRect groupRect;
  onForm->GetTabGroupRect(0, left, groupRect, right);
  auto press = [&](int x, int y) {
    onForm->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    onForm->Perform(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  };
  press(groupRect.right + 40, 10);
  ASSERT_EQ(owner.commands.size(), 1u);
  EXPECT_EQ(owner.commands[0], 0xF011u);
  // The count stays at 1, as a press on the group's box must not also start a move.
  press(groupRect.left + 2, 10);
  EXPECT_EQ(owner.commands.size(), 1u) << "a group's click";
  onForm->SetCanMove(false);
  press(groupRect.right + 40, 10);
  EXPECT_EQ(owner.commands.size(), 1u);
}

// The system menu runs its own loop: a thread timer sees it open and closes it.
bool systemMenuSeen = false;
void CALLBACK CloseSystemMenu(HWND, UINT, UINT_PTR timer, DWORD) {
  // "#32768" is the window class Windows gives to menus. The look comes before EndMenu, which
  // would take the window away, and a menu once seen stays noted.
  systemMenuSeen = systemMenuSeen || FindWindowA("#32768", nullptr) != nullptr;
  // Makes the timer fire once only. It belongs to no window, so it is known by the identifier the
  // system passes in.
  KillTimer(nullptr, timer);
  EndMenu();
}

TEST_F(PagerMouseTest, ARightPressOnTheCaptionBandOpensTheSystemMenuAndSelectsNoTab) {
  LoadPages(2);
  pager->SetActivePageIndex(0);
  systemMenuSeen = false;
  // Must be set before the press, which does not return until the menu is closed. The menu's loop
  // dispatches the timer; without it the test would hang.
  SetTimer(nullptr, 0, 50, CloseSystemMenu);
  Press(300, 10, WM_RBUTTONDOWN);
  EXPECT_TRUE(systemMenuSeen);
  EXPECT_EQ(pager->ActivePageIndex(), 0);
  EXPECT_EQ(pager->DownTab(), -1);
}

// ---- Hints --------------------------------------------------------------------------------------
TEST_F(PagerMouseTest, ATabHintsItsOwnTextElseACaptionItIsTooNarrowFor) {
  AddPage("Home");
  AddPage("A caption far too long for the narrow tab it sits on");
  pager->Loaded();
  pager->SetShowTabHint(true);
  pager->Pages(0)->SetTabHint("Start here");
  struct Row {
    int tab;
    std::string given, expected;
  };
  pager->SetWidth(200);  // the long caption's tab shrinks
  const Row rows[] = {
      {0, "pager", "Start here"},
      {1, "pager", "A caption far too long for the narrow tab it sits on"},
  };
  for (const Row& row : rows) {
    MoveOver(row.tab);
    EXPECT_EQ(HintFor(row.given), row.expected) << row.tab;
  }
  pager->SetWidth(600);
  // Hovering comes first and the caption changes under the resting pointer, so whether the text
  // fits has to be judged when the hint is asked for, not when the tab is entered.
  MoveOver(1);
  pager->Pages(1)->SetCaption("Fits");
  EXPECT_EQ(HintFor("pager"), "pager") << "a caption that shows needs no hint";
  pager->SetShowTabHint(false);
  EXPECT_EQ(HintFor("pager"), "") << "no hint at all";
}

TEST_F(PagerMouseTest, AHintTabPastThePagesIsIgnored) {
  LoadPages(3);
  pager->SetShowTabHint(true);
  MoveOver(2);
  // Deleted from the end, so index 1 still means the same page. One page is left while the hint
  // tab still says 2, an index that must not be used to fetch a page.
  delete pager->Pages(2);
  delete pager->Pages(1);
  EXPECT_EQ(HintFor("pager"), "pager");
}

// ---- Edges --------------------------------------------------------------------------------------
TEST_F(PagerMouseTest, TheOuterEdgesAreLeftToTheWindowUnderneath) {
  LoadPages(1);
  struct Row {
    int x, y;
    bool transparent;
  };
  // HTTRANSPARENT passes the mouse on to the window below, here the form. The rows lie close to
  // the border between the two answers: 596 is given away at the right and 594 kept, and the point
  // (3, 3) already belongs to the pager.
  const Row rows[] = {{1, 60, true},    {100, 2, true},   {596, 60, true},
                      {594, 60, false}, {100, 60, false}, {3, 3, false}};
  for (const Row& row : rows)
    EXPECT_EQ(HitAt(row.x, row.y) == HTTRANSPARENT, row.transparent) << row.x << ", " << row.y;
}

}  // namespace
