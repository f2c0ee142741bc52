// The pager and the keyboard on a shown form: Alt and F10 taps and holds by the thread's key
// states and the key-tip timer's ticks, the tab key tips placed round their tabs, typing them
// (tabs, quick-access buttons and shape buttons), arrows, Escape, Alt accelerators and the
// focus, the form's moves and sizes ending it all, and a press ending it reaching the control
// under the system's pointer.
#include <cctype>
#include <functional>
#include <map>
#include <vector>

#include "KsqGlowButton.h"
#include "KsqToolBar.h"
#include "KsqToolBarQuickAccess.h"
#include "PagerTestSupport.h"
#include "StdCtrls.h"
#include "ToolBarSampleSupport.h"
#include "user_input.h"

namespace {

// A shape button as the pager knows it: by class name in any case, its published
// "ShortCutHint", the show/hide message and a click.
class TKSQSHAPEBUTTON : public TGraphicControl {
  CLASSLIB_CLASS(TKSQSHAPEBUTTON, TGraphicControl)
  explicit TKSQSHAPEBUTTON(TComponent* owner) : TGraphicControl(owner) {}
  static void Publish(TPublisher<TKSQSHAPEBUTTON>& p) {
    p.Property("ShortCutHint", &TKSQSHAPEBUTTON::Hint, &TKSQSHAPEBUTTON::SetHint);
  }
  std::string Hint() const { return hint; }
  void SetHint(const std::string& v) { hint = v; }
  void Click() override { ++clicks; }
  std::string hint;
  int clicks = 0;
  std::vector<LPARAM> tipMessages;  // the LParam of each show/hide message

 protected:
  void Dispatch(TMessage& m) override {
    if (m.Msg == TKsqToolBarPager::kShapeButtonKeyTipMessage && m.WParam == 1) tipMessages.push_back(m.LParam);
    TGraphicControl::Dispatch(m);
  }
};
CLASSLIB_IMPLEMENT(TKSQSHAPEBUTTON)

bool Showing(TShortCutHintWindow* w) { return w && w->HandleAllocated() && IsWindowVisible(w->Handle()); }

class PagerKeysTest : public PagerFormTest {
 protected:
  void SetUp() override {
    PagerFormTest::SetUp();
    SetKeyTipBeepHandler([this] { ++beeps; });
    SetActiveWindow(form->Handle());
  }
  void TearDown() override {
    SetKeyDown(VK_MENU, false);
    SetKeyDown(VK_F10, false);
    SetKeyTipBeepHandler(nullptr);
    PagerFormTest::TearDown();
  }
  // Pages with these key tips, each with a toolbar holding one glow button whose tip is
  // the page's tip followed by "1"; the first page active.
  void HintedPages(const std::vector<std::string>& hints) {
    for (size_t i = 0; i < hints.size(); ++i) {
      TKsqPage* page = AddPage("Tab " + std::to_string(i));
      page->SetShortCutHint(hints[i]);
      auto* bar = new TKsqCustomToolBar(form.get());
      bar->SetParent(page);
      auto* glow = new TKsqGlowButton(form.get());
      glow->SetShortCutHint(hints[i] + "1");
      glow->SetParent(bar);
      glows.push_back(glow);
    }
    pager->Loaded();
    pager->SetActivePageIndex(0);
  }
  static void SetKeyDown(int key, bool down) {
    BYTE state[256];
    GetKeyboardState(state);
    state[key] = down ? 0x80 : 0;
    SetKeyboardState(state);
  }
  void Ticks(int count) {
    for (int i = 0; i < count; ++i) pager->KeyTipTimerTick(pager->KeyTipTimer());
  }
  LRESULT DialogKey(WORD key) { return pager->Perform(CM_DIALOGKEY, key, 0); }
  void Type(const std::string& keys) {
    for (char k : keys) pager->Perform(WM_KEYDOWN, WORD(k), 0);
  }
  // The tabs whose key tip is showing, by index.
  std::string TabTips() {
    std::string shown;
    for (int i = 0; i < pager->PageCount(); ++i)
      if (Showing(pager->Pages(i)->TabShortCutHintWindow())) shown += std::to_string(i);
    return shown;
  }
  bool AllKeyTipWindowsFreed() {
    for (TShortCutHintWindow* w : pager->KeyTipWindows())
      if (w) return false;
    return true;
  }
  std::vector<TKsqGlowButton*> glows;
  int beeps = 0;
};

// ---- Alt and F10 ----------------------------------------------------------------------------
// A tap shows the tips when the key goes up; Alt held shows them after 700 ms, F10 never
// while held. Alt again in key-tip mode leaves it.
TEST_F(PagerKeysTest, ATapShowsTheTipsOnReleaseAndOnlyAltHeldLongShowsThemEarlier) {
  HintedPages({"H", "N"});
  const int tick = TKsqToolBarPager::kKeyTipTimerInterval;
  const struct {
    const char* Name;
    WORD Key;
    int HeldTicks;
    bool ShownWhileHeld;
  } cases[] = {
      {"Alt tapped", VK_MENU, 0, false},
      {"Alt held just short", VK_MENU, TKsqToolBarPager::kAltHoldTime / tick - 1, false},
      {"Alt held long enough", VK_MENU, TKsqToolBarPager::kAltHoldTime / tick, true},
      {"F10 tapped", VK_F10, 0, false},
      {"F10 held a second", VK_F10, 1000 / tick, false},
  };
  for (const auto& c : cases) {
    pager->SetFocus();
    EXPECT_EQ(DialogKey(c.Key), 1) << c.Name;
    EXPECT_TRUE(pager->KeyTipTimerRunning()) << c.Name;
    EXPECT_TRUE(pager->KeyTipTimer()->Enabled()) << c.Name;
    SetKeyDown(c.Key, true);
    Ticks(c.HeldTicks);
    EXPECT_EQ(pager->KeyTipMode(), c.ShownWhileHeld) << c.Name;
    SetKeyDown(c.Key, false);
    pager->Perform(WM_KEYUP, c.Key, LPARAM(0xC0000001));
    Ticks(1);
    EXPECT_TRUE(pager->KeyTipMode()) << c.Name;
    EXPECT_EQ(TabTips(), "01") << c.Name;
    EXPECT_EQ(GetCapture(), pager->Handle()) << c.Name;
    EXPECT_FALSE(pager->KeyTipTimer()->Enabled()) << c.Name;
    EXPECT_EQ(DialogKey(c.Key), 1) << c.Name << ": pressed again";
    EXPECT_FALSE(pager->KeyTipMode()) << c.Name;
    EXPECT_EQ(TabTips(), "") << c.Name;
    EXPECT_NE(GetCapture(), pager->Handle()) << c.Name;
  }
}

// Through the application's loop: Alt pressed while another control of the form has the
// focus reaches the pager and is kept from that control; its release shows the tips.
TEST_F(PagerKeysTest, AltPressedInAnotherControlReachesThePagerThroughTheLoop) {
  HintedPages({"H", "N"});
  auto* edit = new TEdit(form.get());
  edit->SetParent(form.get());
  edit->SetBounds(10, 200, 100, 21);
  std::vector<WORD> editKeys;
  edit->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { editKeys.push_back(key); };
  edit->SetFocus();
  SetKeyDown(VK_MENU, true);
  PostMessageA(edit->Handle(), WM_SYSKEYDOWN, VK_MENU, 0x20000001);
  Application->ProcessMessages();
  EXPECT_TRUE(pager->KeyTipTimerRunning());
  EXPECT_TRUE(editKeys.empty());
  SetKeyDown(VK_MENU, false);
  Ticks(1);
  EXPECT_TRUE(pager->KeyTipMode());
  EXPECT_EQ(TabTips(), "01");
  EXPECT_EQ(GetFocus(), pager->Handle());
}

// The form an MDI frame, the pager on it and a maximized child holding the focus (or an edit
// of it): Alt and F10 typed there reach the frame's pager as they do from a control of the
// frame, and their release shows the tips.
class PagerMDIKeysTest : public PagerKeysTest {
 protected:
  TFormStyle FormStyle() const override { return fsMDIForm; }
};

TEST_F(PagerMDIKeysTest, AltAndF10InAMaximizedChildReachTheFramesPager) {
  pager->SetAlign(alTop);
  HintedPages({"H", "N"});
  auto* child = new TForm(form.get());
  child->SetFormStyle(fsMDIChild);
  auto* edit = new TEdit(child);
  edit->SetParent(child);
  std::vector<WORD> editKeys;
  edit->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { editKeys.push_back(key); };
  child->Show();
  child->SetWindowState(wsMaximized);
  Application->ProcessMessages();
  auto keysAt = [&](TWinControl* focus, const char* where) {
    for (WORD key : {WORD(VK_MENU), WORD(VK_F10)}) {
      ::SetFocus(focus->Handle());
      ASSERT_EQ(GetFocus(), focus->Handle()) << where;
      SetKeyDown(key, true);
      PostMessageA(focus->Handle(), WM_SYSKEYDOWN, key, key == VK_MENU ? 0x20000001 : 1);
      Application->ProcessMessages();
      EXPECT_TRUE(pager->KeyTipTimerRunning()) << key << " in " << where;
      SetKeyDown(key, false);
      Ticks(1);
      EXPECT_TRUE(pager->KeyTipMode()) << key << " in " << where;
      EXPECT_EQ(TabTips(), "01") << key << " in " << where;
      EXPECT_EQ(GetFocus(), pager->Handle()) << key << " in " << where;
      pager->LeaveKeyTipMode(true);
    }
  };
  keysAt(edit, "the child's edit");
  EXPECT_TRUE(editKeys.empty()) << "the pager took the keys";
  delete edit;
  keysAt(child, "the child");
}

// A press that ends key-tip mode reaches the control under the pointer, as it would without
// the tips: a button of the page and a maximized child's Restore button right of the tabs,
// pressed while the tabs show their tips (the pager holds the mouse) and while the page shows
// its buttons' (the page holds it). The press only ended the mode, so the Restore button took
// two clicks after F10 and a tab's letter.
TEST_F(PagerMDIKeysTest, APressEndingKeyTipModeReachesTheControlUnderThePointer) {
  pager->SetAlign(alTop);
  HintedPages({"H", "N"});
  glows[0]->SetCaption("Read");
  int clicks = 0;
  glows[0]->OnClick = [&](TObject*) { ++clicks; };
  auto* child = new TForm(form.get());
  child->SetFormStyle(fsMDIChild);
  child->Show();
  pager->SetAutoMDIButtons(true);
  struct Mode {
    const char* Name;
    std::function<void()> Enter;
    HWND Holder;  // the window that holds the mouse meanwhile
  };
  const Mode modes[] = {
      {"the tabs' tips", [&] { pager->EnterKeyTipMode(); }, pager->Handle()},
      {"the page's tips",
       [&] {
         pager->EnterKeyTipMode();
         Type("H");
       },
       pager->Pages(0)->Handle()},
  };
  struct Target {
    const char* Name;
    std::function<TControl*()> Control;
    std::function<bool()> Acted;
  };
  const Target targets[] = {
      {"a button of the page", [&] { return glows[0]; }, [&] { return clicks == 1; }},
      {"the child's Restore button", [&] { return pager->MDIRestoreButton(); },
       [&] { return child->WindowState() == wsNormal; }},
  };
  for (const Mode& mode : modes)
    for (const Target& target : targets) {
      SCOPED_TRACE(std::string(mode.Name) + ", " + target.Name);
      child->SetWindowState(wsMaximized);
      pager->Repaint();
      Application->ProcessMessages();
      clicks = 0;
      TControl* control = target.Control();
      ASSERT_NE(control, nullptr);
      ASSERT_TRUE(control->Visible());
      pager->SetFocus();
      mode.Enter();
      ASSERT_EQ(GetCapture(), mode.Holder);
      test_support::MovePointer(control->ClientToScreen(POINT{control->Width() / 2, control->Height() / 2}));
      test_support::LeftButton(true);
      test_support::LeftButton(false);
      EXPECT_TRUE(PumpUntil([&] {
        Application->ProcessMessages();
        return target.Acted() && HIWORD(GetQueueStatus(QS_INPUT)) == 0;
      })) << "one click";
      EXPECT_FALSE(pager->KeyTipMode());
      EXPECT_FALSE(pager->Pages(0)->KeyTipMode());
    }
}

TEST_F(PagerKeysTest, AltDoesNothingWithoutTabStopOrAnActivePage) {
  for (int i = 0; i < 2; ++i) AddPage("Tab " + std::to_string(i))->SetShortCutHint(std::to_string(i));
  pager->Loaded();
  const struct {
    const char* Name;
    bool TabStop;
    int Active;
  } cases[] = {{"no active page", true, -1}, {"no tab stop", false, 0}};
  for (const auto& c : cases) {
    pager->SetTabStop(c.TabStop);
    if (c.Active >= 0) pager->SetActivePageIndex(c.Active);
    ASSERT_EQ(pager->ActivePageIndex(), c.Active) << c.Name;
    EXPECT_EQ(DialogKey(VK_MENU), 0) << c.Name;
    EXPECT_FALSE(pager->KeyTipTimerRunning()) << c.Name;
    Ticks(3);
    EXPECT_FALSE(pager->KeyTipMode()) << c.Name;
    EXPECT_EQ(TabTips(), "") << c.Name;
  }
}

// ---- Where a tab's tip goes -----------------------------------------------------------------
TEST_F(PagerKeysTest, ATabsTipSitsByItsShortCutHintPosAndCenterKeepsItsPlace) {
  HintedPages({"H", "N"});
  TKsqPage* page = pager->Pages(1);
  const TRect tab = pager->GetTabRect(1);
  const POINT p = pager->ClientToScreen({tab.left, tab.top});
  for (TShortCutHintPos pos : {shpLeft, shpTop, shpRight, shpBottom}) {
    page->SetShortCutHintPos(pos);
    pager->EnterKeyTipMode();
    TShortCutHintWindow* tip = page->TabShortCutHintWindow();
    ASSERT_TRUE(Showing(tip)) << pos;
    const int w = tip->Width(), h = tip->Height();
    // By place: left, top, right and bottom of the tab, halves truncated.
    const POINT expected[] = {{p.x - w / 2, p.y + (tab.Height() - h) / 2},
                              {p.x + (tab.Width() - w) / 2, p.y - h / 2},
                              {p.x + tab.Width() - w / 2, p.y + (tab.Height() - h) / 2},
                              {p.x + (tab.Width() - w) / 2, p.y + tab.Height() - h / 2}};
    RECT r;
    GetWindowRect(tip->Handle(), &r);
    EXPECT_EQ(r.left, expected[pos].x) << pos;
    EXPECT_EQ(r.top, expected[pos].y) << pos;
    pager->LeaveKeyTipMode(false);
  }
  // A new window stays at a new window's place; a shown one where it was.
  page->SetShortCutHintPos(shpCenter);
  pager->EnterKeyTipMode();
  TShortCutHintWindow fresh(nullptr);
  EXPECT_EQ(page->TabShortCutHintWindow()->Left(), fresh.Left());
  EXPECT_EQ(page->TabShortCutHintWindow()->Top(), fresh.Top());
  pager->LeaveKeyTipMode(false);
  page->SetShortCutHintPos(shpBottom);
  pager->EnterKeyTipMode();
  const int left = page->TabShortCutHintWindow()->Left(), top = page->TabShortCutHintWindow()->Top();
  page->SetShortCutHintPos(shpCenter);
  page->ShowTabShortCutHint();
  EXPECT_EQ(page->TabShortCutHintWindow()->Left(), left);
  EXPECT_EQ(page->TabShortCutHintWindow()->Top(), top);
  EXPECT_TRUE(Showing(page->TabShortCutHintWindow()));
}

// ---- Typing the tabs' tips ------------------------------------------------------------------
TEST_F(PagerKeysTest, TypedTabTipsSelectTheFirstFullMatchKeepCandidatesAndBeepOnAMiss) {
  const struct {
    std::vector<std::string> Hints;
    const char* Typed;
    int Active;         // the active page afterwards (page 1 is active before)
    bool StillInMode;   // the tab tips are still up
    const char* Shown;  // the tabs whose tips show
    int Beeps;
  } cases[] = {
      {{"H", "HO"}, "H", 0, false, "", 0},   {{"HA", "HO"}, "H", 1, true, "01", 0},
      {{"HA", "HO"}, "HO", 1, false, "", 0}, {{"HA", "HO"}, "HA", 0, false, "", 0},
      {{"HA", "HO"}, "HX", 1, false, "", 1}, {{"ha", "x"}, "HA", 0, false, "", 0},
      {{"A", "B"}, "C", 1, false, "", 1},    {{"2", "1"}, "2", 0, false, "", 0},
  };
  HintedPages({"", ""});
  for (const auto& c : cases) {
    for (size_t i = 0; i < 2; ++i) {
      pager->Pages(int(i))->SetShortCutHint(c.Hints[i]);
      glows[i]->SetShortCutHint(c.Hints[i] + "1");
    }
    beeps = 0;
    pager->SetActivePageIndex(1);
    pager->SetFocus();
    pager->EnterKeyTipMode();
    Type(c.Typed);
    const std::string what = std::string(c.Typed) + " over " + c.Hints[0] + "/" + c.Hints[1];
    EXPECT_EQ(pager->ActivePageIndex(), c.Active) << what;
    EXPECT_EQ(pager->KeyTipMode(), c.StillInMode) << what;
    EXPECT_EQ(TabTips(), c.Shown) << what;
    EXPECT_EQ(beeps, c.Beeps) << what;
    if (!c.StillInMode) {
      EXPECT_NE(GetCapture(), pager->Handle()) << what;
      EXPECT_TRUE(AllKeyTipWindowsFreed()) << what;
    }
    // A selected tab hands the keys to its toolbars' tips.
    const bool selected = !c.StillInMode && c.Beeps == 0;
    TKsqPage* active = pager->ActivePage();
    EXPECT_EQ(active->KeyTipMode(), selected) << what;
    EXPECT_EQ(Showing(glows[size_t(c.Active)]->ShortCutHintWindow()), selected) << what;
    if (selected) {
      EXPECT_TRUE(glows[size_t(c.Active)]->Focused()) << what;
    }
    pager->LeaveKeyTipMode(true);
  }
}

// Keys other than digits and letters type nothing: they miss.
TEST_F(PagerKeysTest, OnlyDigitsAndLettersTypeATabsTip) {
  HintedPages({"P", "A"});
  for (WORD key : {WORD(VK_F1), WORD(VK_NUMPAD1), WORD(VK_OEM_1)}) {
    beeps = 0;
    pager->EnterKeyTipMode();
    pager->Perform(WM_KEYDOWN, key, 0);
    EXPECT_FALSE(pager->KeyTipMode()) << key;
    EXPECT_EQ(TabTips(), "") << key;
    EXPECT_EQ(beeps, 1) << key;
    EXPECT_EQ(pager->ActivePageIndex(), 0) << key;
  }
}

// Escape on a toolbar's button steps back from the page's tips to the tabs' tips.
TEST_F(PagerKeysTest, EscapeInThePagesKeyTipsShowsTheTabsTipsAgain) {
  HintedPages({"H", "N"});
  pager->SetFocus();
  pager->EnterKeyTipMode();
  Type("N");
  ASSERT_TRUE(pager->Pages(1)->KeyTipMode());
  ASSERT_TRUE(glows[1]->Focused());
  glows[1]->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(pager->Pages(1)->KeyTipMode());
  EXPECT_FALSE(Showing(glows[1]->ShortCutHintWindow()));
  EXPECT_TRUE(pager->KeyTipMode());
  EXPECT_EQ(TabTips(), "01");
  EXPECT_TRUE(pager->Focused());
  pager->LeaveKeyTipMode(true);
}

TEST_F(PagerKeysTest, AMinimizedPagersTypedTabOpensThePopUpWithTheCopysTips) {
  HintedPages({"H", "N"});
  pager->Collapse();
  pager->SetFocus();
  pager->EnterKeyTipMode();
  Type("N");
  EXPECT_EQ(pager->ActivePageIndex(), 1);
  ASSERT_TRUE(pager->MinimizedWindowShowing());
  TKsqPage* copy = pager->ActivePage()->PopupTwin();
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->KeyTipMode());
  EXPECT_EQ(glows[1]->Parent()->Parent(), copy);
  EXPECT_TRUE(Showing(glows[1]->ShortCutHintWindow()));
  copy->HideToolBarShortCutHints();
  pager->HideMinimizedWindow();
}

// ---- The quick-access bar and shape buttons -------------------------------------------------
class PagerKeyTipPartsTest : public PagerKeysTest {
 protected:
  void SetUp() override {
    PagerKeysTest::SetUp();
    HintedPages({"H", "N"});
    qat = new TKsqQuickAccessToolBar(form.get());
    qat->SetParent(pager);
    for (const char* tip : {"1", "2", "3A"}) {
      auto* b = new TKsqGlowButton(form.get());
      b->SetShortCutHint(tip);
      b->SetBounds(1000, 0, 22, 22);
      b->SetParent(qat);
      b->OnClick = [this, tip](TObject*) { pressed.push_back(tip); };
      qatButtons.push_back(b);
    }
    shape = new TKSQSHAPEBUTTON(form.get());
    shape->SetBounds(2, 2, 20, 20);
    shape->SetParent(pager);
    pager->SetFocus();
  }
  std::string QATTips() {
    std::string shown;
    for (TKsqGlowButton* b : qatButtons)
      if (Showing(b->ShortCutHintWindow())) shown += b->ShortCutHint() + " ";
    return shown;
  }
  TKsqQuickAccessToolBar* qat = nullptr;
  std::vector<TKsqGlowButton*> qatButtons;
  std::vector<std::string> pressed;
  TKSQSHAPEBUTTON* shape = nullptr;
};

TEST_F(PagerKeyTipPartsTest, QuickAccessTipsShowWithTheTabsAndATypedOnePressesItsButton) {
  qatButtons[2]->SetEnabled(false);
  pager->EnterKeyTipMode();
  EXPECT_EQ(QATTips(), "1 2 ") << "a disabled button shows no tip";
  Type("2");
  EXPECT_EQ(pressed, std::vector<std::string>{"2"});
  EXPECT_FALSE(pager->KeyTipMode());
  EXPECT_EQ(QATTips(), "");
  EXPECT_EQ(TabTips(), "");
  EXPECT_EQ(beeps, 0);
  // A longer tip is a candidate that keeps the mode.
  qatButtons[2]->SetEnabled(true);
  pager->EnterKeyTipMode();
  Type("3");
  EXPECT_TRUE(pager->KeyTipMode());
  EXPECT_EQ(QATTips(), "3A ");
  EXPECT_EQ(beeps, 0) << "a candidate is no miss";
  Type("A");
  EXPECT_EQ(pressed, (std::vector<std::string>{"2", "3A"}));
  EXPECT_FALSE(pager->KeyTipMode());
}

TEST_F(PagerKeyTipPartsTest, ShapeButtonsAreToldToShowAndHideTheirTipAndClickedWhenTyped) {
  const struct {
    const char* Hint;
    const char* Typed;
    int Clicks;
    bool StillInMode;
    std::vector<LPARAM> Messages;  // shown, then what typing and leaving sent
    int Active;
  } cases[] = {
      {"S", "S", 1, false, {1, 0}, 0},      {"SA", "S", 0, true, {1}, 0},     // a candidate keeps the mode
      {"SA", "SX", 0, false, {1, 0, 0}, 0}, {"N", "N", 0, false, {1, 0}, 1},  // the tab's full match ends the typing
      {"2", "2", 0, false, {1, 0}, 0},  // so does a quick-access button's: one tip presses one control
      {"", "H", 0, false, {1, 0}, 0},
  };
  for (const auto& c : cases) {
    pager->SetActivePageIndex(0);
    shape->SetHint(c.Hint);
    shape->clicks = 0;
    shape->tipMessages.clear();
    pager->EnterKeyTipMode();
    Type(c.Typed);
    EXPECT_EQ(shape->clicks, c.Clicks) << c.Hint << " typed " << c.Typed;
    EXPECT_EQ(pager->KeyTipMode(), c.StillInMode) << c.Hint << " typed " << c.Typed;
    EXPECT_EQ(shape->tipMessages, c.Messages) << c.Hint << " typed " << c.Typed;
    EXPECT_EQ(pager->ActivePageIndex(), c.Active) << c.Hint << " typed " << c.Typed;
    pager->LeaveKeyTipMode(true);
  }
}

// Every tip the keys show, in every look: a tab's, a quick-access button's and, once its tab's
// letter is typed, a page button's. Each is a line of its font high (a tip without a letter
// too: it measured its text, none, and showed a 15 x 4 sliver under each tab of the samples),
// and its letters, found by painting it with and without them, lie inside its outline and
// stand out from its face.
TEST_F(PagerKeyTipPartsTest, EveryKeyTipIsALineHighAndItsLettersStandOutInEveryLook) {
  constexpr double kReadable = 3;
  auto* styler = new TKsqToolBarOfficeStyler(form.get());
  pager->SetToolBarStyler(styler);
  auto expectReadable = [&](TShortCutHintWindow* tip, const std::string& what) {
    ASSERT_TRUE(Showing(tip)) << what;
    TBitmap scratch;
    scratch.Canvas()->Font()->Assign(tip->Font());
    EXPECT_EQ(tip->Height(), scratch.Canvas()->TextHeight("O") + 4) << what;
    const std::string letters = tip->Caption();
    const auto with = Painted(tip);
    tip->SetCaption("");
    const auto without = Painted(tip);
    tip->SetCaption(letters);
    const TRect inside(1, 1, tip->Width() - 1, tip->Height() - 1);
    const TStrokes strokes = StrokesOf(with.get(), without.get(), tip->ClientRect(), kReadable);
    ASSERT_GT(strokes.Changed, 0) << what;
    EXPECT_GE(strokes.StandingOut, strokes.Changed * 3 / 4) << what;
    EXPECT_EQ(strokes.Box, StrokesOf(with.get(), without.get(), inside, kReadable).Box) << what << ": whole";
  };
  for (auto [name, style] : kSampleStyles) {
    styler->SetStyle(style);
    const std::string look = name;
    pager->SetFocus();
    pager->EnterKeyTipMode();
    expectReadable(pager->Pages(0)->TabShortCutHintWindow(), look + ", tab H");
    expectReadable(qatButtons[2]->ShortCutHintWindow(), look + ", quick-access 3A");
    Type("N");
    expectReadable(glows[1]->ShortCutHintWindow(), look + ", page button N1");
    pager->LeaveKeyTipMode(true);
    pager->Pages(0)->SetShortCutHint("");
    pager->EnterKeyTipMode();
    TShortCutHintWindow* bare = pager->Pages(0)->TabShortCutHintWindow();
    ASSERT_TRUE(Showing(bare)) << look;
    EXPECT_EQ(bare->Height(), pager->Pages(1)->TabShortCutHintWindow()->Height()) << look << ": a tab without a letter";
    pager->LeaveKeyTipMode(true);
    pager->Pages(0)->SetShortCutHint("H");
  }
}

// Buttons that size themselves on a page not shown before: a tab's letter shows the page and
// their tips at once, before they have painted. Each tip stands over its button where the button
// stands once sized; it stood over the button's designed width, 100 pixels, so a tip sat to the
// right of a narrow button and over the next one.
TEST_F(PagerKeysTest, ButtonTipsOfAPageNotShownBeforeStandOverTheirButtonsSized) {
  HintedPages({"H", "N"});
  auto* bar = new TKsqCustomToolBar(form.get());
  bar->SetParent(pager->Pages(1));
  std::vector<TKsqGlowButton*> sized;
  for (const char* caption : {"Open", "Assemble", "Go"}) {
    auto* b = new TKsqGlowButton(form.get());
    b->SetCaption(caption);
    b->SetShortCutHint(std::string(1, caption[0]));
    b->SetAutoSize(true);
    b->SetParent(bar);
    sized.push_back(b);
  }
  pager->SetFocus();
  pager->EnterKeyTipMode();
  Type("N");
  Application->ProcessMessages();
  for (TKsqGlowButton* b : sized) {
    TShortCutHintWindow* tip = b->ShortCutHintWindow();
    ASSERT_TRUE(Showing(tip)) << b->Caption();
    RECT button, shown;
    GetWindowRect(b->Handle(), &button);
    GetWindowRect(tip->Handle(), &shown);
    EXPECT_LT(button.right - button.left, 100) << b->Caption() << ": sized to its caption";
    EXPECT_NEAR((shown.left + shown.right) / 2, (button.left + button.right) / 2, 1) << b->Caption();
  }
}

// A page whose first toolbar holds no control that takes the focus (menu buttons only): a tab's
// letter gives the focus to that toolbar itself, and the keys typed next reach the page's key
// tips from there. They went nowhere: the tips stayed up, Escape did nothing, and another
// toolbar's button tip could not be typed.
TEST_F(PagerKeysTest, KeyTipsAreTypedFromAPageWhoseFirstToolBarTakesTheFocusItself) {
  AddPage("Tab 0")->SetShortCutHint("H");
  TKsqPage* page = AddPage("Tab 1");
  page->SetShortCutHint("N");
  auto* first = new TKsqCustomToolBar(form.get());
  first->SetParent(page);
  auto* menu = new TKsqToolBarMenuButton(form.get());
  menu->SetKsqToolBar(first);
  menu->SetCaption("Device");
  auto* second = new TKsqCustomToolBar(form.get());
  second->SetParent(page);
  auto* glow = new TKsqGlowButton(form.get());
  glow->SetShortCutHint("N1");
  glow->SetParent(second);
  pager->Loaded();
  pager->SetActivePageIndex(0);
  ASSERT_EQ(page->FirstToolBar(true), first);
  int clicks = 0;
  glow->OnClick = [&](TObject*) { ++clicks; };
  const struct {
    const char* Typed;
    int Clicks;
    bool TabTips;  // Escape steps back to the tabs' tips
  } cases[] = {{"N1", 1, false}, {"\x1b", 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    clicks = 0;
    pager->SetFocus();
    pager->EnterKeyTipMode();
    Type("N");
    ASSERT_TRUE(first->Focused());
    ASSERT_TRUE(Showing(glow->ShortCutHintWindow()));
    // Through the message loop, as the keyboard gives them: the key, its character, its release.
    for (const char* k = c.Typed; *k; ++k) {
      const HWND focus = GetFocus();
      PostMessageA(focus, WM_KEYDOWN, WORD(*k), 1);
      if (*k == 0x1b || std::isdigit(*k)) PostMessageA(focus, WM_CHAR, WORD(*k), 1);
      PostMessageA(focus, WM_KEYUP, WORD(*k), 1 | LPARAM{3} << 30);
      Application->ProcessMessages();
    }
    EXPECT_EQ(clicks, c.Clicks);
    EXPECT_FALSE(Showing(glow->ShortCutHintWindow()));
    EXPECT_FALSE(page->KeyTipMode());
    EXPECT_EQ(pager->KeyTipMode(), c.TabTips);
    EXPECT_EQ(TabTips(), c.TabTips ? "01" : "");
    pager->LeaveKeyTipMode(true);
  }
}

// ---- Arrows, Escape, accelerators and the focus ---------------------------------------------
TEST_F(PagerKeysTest, ArrowsLeaveKeyTipModeAndMoveBetweenTabsOrIntoThePage) {
  HintedPages({"H", "N", "O"});
  pager->Pages(1)->SetTabEnabled(false);
  const struct {
    WORD Key;
    int Active;
    bool IntoPage;
  } cases[] = {{VK_RIGHT, 2, false}, {VK_RIGHT, 0, false}, {VK_LEFT, 2, false}, {VK_DOWN, 2, true}};
  for (const auto& c : cases) {
    pager->SetFocus();
    pager->EnterKeyTipMode();
    pager->Perform(WM_KEYDOWN, c.Key, 0);
    EXPECT_FALSE(pager->KeyTipMode()) << c.Key;
    EXPECT_EQ(pager->ActivePageIndex(), c.Active) << c.Key;
    EXPECT_EQ(glows[2]->Focused(), c.IntoPage) << c.Key;
    EXPECT_EQ(TabTips(), "") << c.Key;
  }
}

TEST_F(PagerKeysTest, EscapeEndsKeyTipModeAndFocusesTheControlBeforeThePager) {
  auto* before = new TEdit(form.get());
  before->SetParent(form.get());
  before->SetTabStop(false);
  before->SetBounds(10, 200, 80, 20);
  before->SetTabOrder(0);
  auto* after = new TEdit(form.get());
  after->SetParent(form.get());
  after->SetBounds(100, 200, 80, 20);
  HintedPages({"H", "N"});
  pager->SetTabOrder(1);
  after->SetTabOrder(2);
  pager->SetFocus();
  pager->EnterKeyTipMode();
  pager->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(pager->KeyTipMode());
  EXPECT_EQ(TabTips(), "");
  EXPECT_NE(GetCapture(), pager->Handle());
  EXPECT_TRUE(before->Focused());
}

// Focus leaving the pager ends the tips, the page's too; focus moving inside keeps them.
TEST_F(PagerKeysTest, FocusLeavingThePagerEndsKeyTipMode) {
  auto* edit = new TEdit(form.get());
  edit->SetParent(form.get());
  edit->SetBounds(10, 200, 80, 20);
  HintedPages({"H", "N"});
  pager->SetFocus();
  pager->EnterKeyTipMode();
  Type("H");
  ASSERT_TRUE(glows[0]->Focused());
  EXPECT_TRUE(pager->ActivePage()->KeyTipMode()) << "the button inside the pager took the focus";
  edit->SetFocus();
  EXPECT_FALSE(pager->ActivePage()->KeyTipMode());
  EXPECT_FALSE(Showing(glows[0]->ShortCutHintWindow()));
  pager->SetFocus();
  pager->EnterKeyTipMode();
  edit->SetFocus();
  EXPECT_FALSE(pager->KeyTipMode());
  EXPECT_EQ(TabTips(), "");
}

TEST_F(PagerKeysTest, AltWithATabCaptionsAcceleratorSelectsThatTab) {
  for (const char* caption : {"&File", "&Home", "Ins&ert", "Hi&dden", "Fish && Chips"}) AddPage(caption);
  pager->Loaded();
  pager->SetActivePageIndex(0);
  pager->Pages(3)->SetTabVisible(false);
  const struct {
    char Key;
    bool Alt;
    LRESULT Result;
    int Active;
  } cases[] = {{'e', true, 1, 2}, {'H', true, 1, 1}, {'E', false, 0, 0},
               {'d', true, 0, 0}, {'C', true, 0, 0}, {'x', true, 0, 0}};
  for (const auto& c : cases) {
    pager->SetActivePageIndex(0);
    SetKeyDown(VK_MENU, c.Alt);
    EXPECT_EQ(pager->Perform(CM_DIALOGCHAR, WPARAM(c.Key), 0), c.Result) << c.Key << " alt " << c.Alt;
    EXPECT_EQ(pager->ActivePageIndex(), c.Active) << c.Key << " alt " << c.Alt;
  }
}

// ---- The form, the pages and the pager going ------------------------------------------------
TEST_F(PagerKeysTest, TheFormMovingSizingOrPressedEndsEveryKeyTip) {
  HintedPages({"H", "N"});
  const struct {
    const char* Name;
    UINT Msg;
    bool Ends;
  } cases[] = {{"WM_SIZE", WM_SIZE, true},
               {"WM_MOVING", WM_MOVING, true},
               {"WM_LBUTTONDOWN", WM_LBUTTONDOWN, true},
               {"WM_MOUSEMOVE", WM_MOUSEMOVE, false}};
  for (const auto& c : cases) {
    pager->SetFocus();
    pager->EnterKeyTipMode();
    pager->ActivePage()->ShowToolBarShortCutHints();
    RECT r{40, 40, 740, 340};
    const LPARAM l = c.Msg == WM_MOVING ? reinterpret_cast<LPARAM>(&r)
                     : c.Msg == WM_SIZE ? MAKELPARAM(form->ClientWidth(), form->ClientHeight())
                                        : MAKELPARAM(650, 250);
    form->Perform(c.Msg, 0, l);
    EXPECT_EQ(pager->KeyTipMode(), !c.Ends) << c.Name;
    EXPECT_EQ(pager->ActivePage()->KeyTipMode(), !c.Ends) << c.Name;
    EXPECT_EQ(TabTips(), c.Ends ? "" : "01") << c.Name;
    pager->LeaveKeyTipMode(true);
  }
}

// A press on a tab ends the tips (and selects the tab as any press does).
TEST_F(PagerKeysTest, APressOnThePagerEndsKeyTipMode) {
  HintedPages({"H", "N"});
  pager->EnterKeyTipMode();
  const TRect tab = pager->GetTabRect(1);
  const LPARAM at = MAKELPARAM((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
  pager->Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
  pager->Perform(WM_LBUTTONUP, 0, at);
  EXPECT_FALSE(pager->KeyTipMode());
  EXPECT_EQ(TabTips(), "");
  EXPECT_NE(GetCapture(), pager->Handle());
  EXPECT_EQ(pager->ActivePageIndex(), 1);
}

TEST_F(PagerKeysTest, AFreedPageOrPagerTakesItsKeyTipWindowsAlong) {
  HintedPages({"H", "N", "O"});
  pager->SetFocus();
  EXPECT_EQ(DialogKey(VK_MENU), 1);
  ASSERT_TRUE(pager->KeyTipTimer()->Enabled());
  pager->EnterKeyTipMode();
  const HWND pageTip = pager->Pages(1)->TabShortCutHintWindow()->Handle();
  delete pager->Pages(1);
  EXPECT_FALSE(IsWindow(pageTip));
  ASSERT_EQ(pager->KeyTipWindows().size(), 3u);
  EXPECT_EQ(pager->KeyTipWindows()[1], nullptr) << "the entry stays, cleared";
  std::vector<HWND> tips;
  for (int i = 0; i < pager->PageCount(); ++i) tips.push_back(pager->Pages(i)->TabShortCutHintWindow()->Handle());
  delete pager;
  pager = nullptr;
  for (HWND tip : tips) EXPECT_FALSE(IsWindow(tip));
  // The timer went with it: no tick reaches the freed pager.
  PumpUntil([] { return false; }, 3 * TKsqToolBarPager::kKeyTipTimerInterval);
}

TEST_F(PagerKeysTest, MovingPagesKeepsTheActivePageAndIgnoresIndexesOutside) {
  LoadPages(4);
  const struct {
    int From, To;
    const char* Order;  // the captions' numbers afterwards
  } cases[] = {{0, 5, "0123"}, {-1, 2, "0123"}, {1, 3, "0231"}, {3, 0, "1023"}, {2, 2, "1023"}};
  pager->SetActivePageIndex(1);
  TKsqPage* active = pager->ActivePage();
  for (const auto& c : cases) {
    pager->MovePage(c.From, c.To);
    std::string order;
    for (int i = 0; i < pager->PageCount(); ++i) order += pager->Pages(i)->Caption().back();
    EXPECT_EQ(order, c.Order) << c.From << " to " << c.To;
    EXPECT_EQ(pager->ActivePage(), active) << c.From << " to " << c.To;
    EXPECT_TRUE(active->Visible()) << c.From << " to " << c.To;
    for (int i = 0; i < pager->PageCount(); ++i)
      if (pager->Pages(i) != active) {
        EXPECT_FALSE(pager->Pages(i)->Visible()) << c.From << " to " << c.To;
      }
  }
}

}  // namespace
