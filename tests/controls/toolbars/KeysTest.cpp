// The toolbar and the keyboard on real forms. Keys posted before Alt's menu command run in the
// real keyboard menu loop (the thread's key hook sends them to the bar); afterwards no hook,
// capture or keyboard bar is left. On a pager page: arrows across the page's toolbars, the
// key tips typed by tables, and where a key tip sits by the rows of the bar's controls.
#include <functional>
#include <map>

#include "DockTestSupport.h"
#include "KsqToolBarPager.h"
#include "PagerTestSupport.h"

namespace {

// Runs a step when its posted message comes: the steps interleave with posted keys.
class TStepWindow : public TWinControl {
 public:
  using TWinControl::TWinControl;
  void Post(std::function<void()> step) {
    steps_.push_back(std::move(step));
    PostMessageA(Handle(), WM_APP, WPARAM(steps_.size() - 1), 0);
  }

 protected:
  void Dispatch(TMessage& m) override {
    if (m.Msg == WM_APP && m.WParam < steps_.size()) steps_[m.WParam]();
    else TWinControl::Dispatch(m);
  }

 private:
  std::vector<std::function<void()>> steps_;
};

class MenuKeysTest : public DockFormTest {
 protected:
  void SetUp() override {
    DockFormTest::SetUp();
    menu = OneItemMenus(form.get(), {"&File", "&Edit", "&View"});
    panel = Panel(daTop);
    bar = new TKsqCustomToolBar(form.get());
    bar->SetParent(panel);
    bar->SetMenu(menu);
    steps = new TStepWindow(form.get());
    steps->SetBounds(0, 200, 10, 10);
    steps->SetParent(form.get());
  }
  std::string Hot() const {
    auto* b = dynamic_cast<TKsqCustomToolBarButton*>(bar->HotControl());
    return b && b->MenuItem() ? b->MenuItem()->Caption() : "";
  }
  // Keys go to the form; the hook hands them to the bar while its menu mode runs.
  void PostKey(WORD key, UINT msg = WM_KEYDOWN) { PostMessageA(form->Handle(), msg, key, 0); }
  // Alt's menu command as the system sends it to the form; the loop runs inside.
  LRESULT Alt(WPARAM key = 0) {
    TCustomForm* to = bar->FloatingWindow() ? static_cast<TCustomForm*>(bar->FloatingWindow()) : form.get();
    return to->Perform(WM_SYSCOMMAND, SC_KEYMENU, LPARAM(key));
  }
  void ExpectNothingLeft() {
    EXPECT_EQ(TKsqCustomToolBar::KeyboardToolBar(), nullptr);
    EXPECT_NE(GetCapture(), bar->Handle());
    EXPECT_FALSE(bar->MenuKeyboardMode());
    EXPECT_FALSE(bar->InMenuMode());
    EXPECT_EQ(bar->HotControl(), nullptr);
  }
  TMainMenu* menu;
  TKsqDockPanel* panel;
  TKsqCustomToolBar* bar;
  TStepWindow* steps;
};

TEST_F(MenuKeysTest, AltAloneHighlightsTheFirstButtonAndArrowsMoveRoundTheBar) {
  struct Case {
    std::vector<WORD> Keys;
    std::string Hot;
  };
  const Case cases[] = {
      {{}, "&File"},
      {{VK_LEFT}, "&View"},
      {{VK_RIGHT}, "&Edit"},
      {{VK_LEFT, VK_LEFT}, "&Edit"},
      {{VK_RIGHT, VK_RIGHT, VK_RIGHT}, "&File"},
  };
  for (const Case& c : cases) {
    std::string hot = "none";
    for (WORD key : c.Keys) PostKey(key);
    steps->Post([&] { hot = Hot(); });
    PostKey(VK_ESCAPE);
    EXPECT_EQ(Alt(), 1);
    EXPECT_EQ(hot, c.Hot) << c.Keys.size() << " keys";
    ExpectNothingLeft();
  }
}

TEST_F(MenuKeysTest, ADockedBarCountsNoButtonHiddenForLackOfRoomAFloatingOneDoes) {
  form->SetClientSize(90, 260);
  bar->UpdateOverflow();
  ASSERT_GT(bar->HiddenControls()->Count(), 0) << "View does not fit";
  std::string hot = "none";
  PostKey(VK_LEFT);
  steps->Post([&] { hot = Hot(); });
  PostKey(VK_ESCAPE);
  Alt();
  EXPECT_EQ(hot, "&File") << "the last index names no selectable button: the highlight stays";
  EXPECT_FALSE(bar->SetHotItem(2));
  ExpectNothingLeft();

  bar->MakeFloating(200, 200, true);
  ASSERT_EQ(bar->State(), 1);
  PostKey(VK_LEFT);
  steps->Post([&] { hot = Hot(); });
  PostKey(VK_ESCAPE);
  Alt();
  EXPECT_EQ(hot, "&View");
  ExpectNothingLeft();
}

TEST_F(MenuKeysTest, TheModeEndsByAltACaptureTakenOrTheBarGoing) {
  // Alt pressed again.
  PostKey(VK_MENU, WM_SYSKEYDOWN);
  Alt();
  ExpectNothingLeft();
  // Another window takes the capture while the mode waits.
  steps->Post([&] { SetCapture(steps->Handle()); });
  Alt();
  ReleaseCapture();
  ExpectNothingLeft();
  // The bar is freed inside its own loop.
  bool ran = false;
  steps->Post([&] {
    delete bar;
    ran = true;
  });
  Alt();
  EXPECT_TRUE(ran);
  EXPECT_EQ(TKsqCustomToolBar::KeyboardToolBar(), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
}

// The system takes these on (its own menu loop, which the step closes).
TEST_F(MenuKeysTest, SpaceMinusUnknownLettersAndAHeldCaptureAreLeftToTheSystem) {
  auto leftAlone = [&](WPARAM key) {
    bool entered = true;
    steps->Post([&] {
      entered = bar->InMenuMode();
      EndMenu();
    });
    const LRESULT answer = bar->Perform(WM_SYSCOMMAND, SC_KEYMENU, LPARAM(key));
    Application->ProcessMessages();
    return answer == 0 && !entered;
  };
  for (WPARAM key : {WPARAM(' '), WPARAM('-'), WPARAM('q')}) EXPECT_TRUE(leftAlone(key)) << char(key);
  SetCapture(steps->Handle());
  EXPECT_TRUE(leftAlone(0)) << "with the capture held";
  ReleaseCapture();
  ExpectNothingLeft();
}

// Without a menu the loop never runs: the entry's hook and capture go all the same.
TEST_F(MenuKeysTest, EnteringWithoutAMenuLeavesNoHookOrCapture) {
  auto* plain = AddBar(20, 100);
  EXPECT_FALSE(plain->RunMenuLoop(nullptr));
  EXPECT_EQ(TKsqCustomToolBar::KeyboardToolBar(), nullptr);
  EXPECT_NE(GetCapture(), plain->Handle());
  EXPECT_FALSE(plain->InMenuMode());
}

// ---- On an MDI frame -----------------------------------------------------------------------
// A frame whose menu bar is a toolbar, its active child maximized and holding the focus (or
// an edit on it): F10 and Alt with a letter, typed where the focus is, go to the frame's menu
// bar as they do on a plain form, also after a drop-down that a click elsewhere closed. The
// keys are posted as the system posts them; the step after them reads the bar and ends its
// menu (and any menu loop of the system's).
class MDIMenuKeysTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    frame = std::make_unique<TForm>(nullptr);
    frame->SetPosition(poDesigned);
    frame->SetBounds(60, 60, 500, 360);
    frame->SetFormStyle(fsMDIForm);
    auto* panel = new TKsqDockPanel(frame.get());
    panel->SetParent(frame.get());
    TMainMenu* menu = OneItemMenus(frame.get(), {"&File", "&Edit"});
    bar = new TKsqCustomToolBar(frame.get());
    bar->SetParent(panel);
    bar->SetMenu(menu);
    bar->SetWholeRow(true);
    bar->SetShowMDIButtons(true);
    steps = new TStepWindow(frame.get());
    steps->SetBounds(0, 0, 10, 10);
    steps->SetParent(panel);
    frame->Show();
    child = new TForm(frame.get());
    child->SetFormStyle(fsMDIChild);
    edit = new TEdit(child);
    edit->SetParent(child);
    child->Show();
    child->SetWindowState(wsMaximized);
    Application->ProcessMessages();
  }
  void TearDown() override {
    frame.reset();
    VclTest::TearDown();
  }
  static std::string CaptionOf(TKsqCustomToolBarButton* b) {
    return b && b->MenuItem() ? b->MenuItem()->Caption() : "";
  }
  // What the bar shows once the keys are handled: the button whose drop-down is open, the
  // hot button of its menu mode, or nothing.
  std::string ShownBy(const std::function<void()>& keys) {
    std::string shown = "nothing";
    keys();
    steps->Post([&] {
      if (bar->DropDownShowing()) shown = "open " + CaptionOf(bar->OpenMenuButton());
      else if (bar->MenuKeyboardMode())
        shown = "hot " + CaptionOf(dynamic_cast<TKsqCustomToolBarButton*>(bar->HotControl()));
      EndMenu();
      PostMessageA(frame->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    });
    Application->ProcessMessages();
    Application->ProcessMessages();
    return shown;
  }
  std::unique_ptr<TForm> frame;
  TKsqCustomToolBar* bar;
  TStepWindow* steps;
  TForm* child;
  TEdit* edit;
};

TEST_F(MDIMenuKeysTest, F10AndAltWithALetterInAMaximizedChildOpenTheFramesMenuBar) {
  auto keys = [&](const char* where) {
    HWND focus = GetFocus();
    EXPECT_EQ(ShownBy([&] {
                PostMessageA(focus, WM_SYSKEYDOWN, VK_F10, 1);
                PostMessageA(focus, WM_SYSKEYUP, VK_F10, 1 | 0xC0000000);
              }),
              "hot &File")
        << "F10 at " << where;
    ::SetFocus(focus);
    EXPECT_EQ(ShownBy([&] { PostMessageA(focus, WM_SYSCHAR, 'e', 0x20000001); }), "open &Edit") << "Alt+E at " << where;
    ::SetFocus(focus);
    EXPECT_EQ(TKsqCustomToolBar::KeyboardToolBar(), nullptr);
  };
  // The File drop-down opened by a press on its button and closed by a click elsewhere.
  auto* file = dynamic_cast<TKsqToolBarMenuButton*>(static_cast<TControl*>(bar->ControlList()->GetItem(0)));
  steps->Post([&] { EndMenu(); });
  bar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(file->Left() + 4, file->Top() + 4));
  Application->ProcessMessages();
  edit->SetFocus();
  ASSERT_EQ(GetFocus(), edit->Handle());
  keys("an edit of the child");
  delete edit;
  ::SetFocus(child->Handle());
  ASSERT_EQ(GetFocus(), child->Handle());
  keys("the child");
}

// ---- On a pager page ------------------------------------------------------------------------
class PageKeysTest : public PagerFormTest {
 protected:
  void SetUp() override {
    PagerFormTest::SetUp();
    page = LoadOnePage();
    SetKeyTipBeepHandler([this] { ++beeps; });
  }
  void TearDown() override {
    SetKeyTipBeepHandler(nullptr);
    PagerFormTest::TearDown();
  }
  TKsqCustomToolBar* AddBar(const std::string& name) {
    auto* bar = new TKsqCustomToolBar(form.get());
    bar->SetName(name);
    bar->SetParent(page);
    return bar;
  }
  TKsqGlowButton* AddGlow(TKsqCustomToolBar* bar, const std::string& name, const std::string& tip,
                          TButtonSizeState size = bsGlyph) {
    auto* b = new TKsqGlowButton(form.get());
    b->SetName(name);
    b->SetCaption(name);
    b->SetShortCutHint(tip);
    b->SetButtonSizeState(size);
    b->SetParent(bar);
    b->OnClick = [this, name](TObject*) { pressed.push_back(name); };
    buttons[name] = b;
    return b;
  }
  // The pager just wide enough for the page's bars with this group compact: giving the
  // toolbars back to the page never finds room to expand it.
  void KeepCompact(TKsqCustomToolBar* group) {
    group->SetCompact(true);
    auto* last = dynamic_cast<TKsqCustomToolBar*>(buttons["C1"]->Parent());
    pager->SetBounds(0, 0, pager->Width() - (page->Width() - (last->Left() + last->Width() + 4)), pager->Height());
    ASSERT_TRUE(group->Compact());
  }
  // Bars A (tips B, C), B (DA, DB) and C (DA again, X), left to right.
  void ThreeBars() {
    TKsqCustomToolBar* a = AddBar("A");
    AddGlow(a, "A1", "B");
    AddGlow(a, "A2", "C");
    TKsqCustomToolBar* b = AddBar("B");
    AddGlow(b, "B1", "DA");
    AddGlow(b, "B2", "DB");
    TKsqCustomToolBar* c = AddBar("C");
    AddGlow(c, "C1", "da");
    AddGlow(c, "C2", "X");
    page->ArrangeToolBars();
  }
  static bool TipShown(TKsqCustomGlowButton* b) {
    return b->ShortCutHintWindow() && b->ShortCutHintWindow()->HandleAllocated() &&
           IsWindowVisible(b->ShortCutHintWindow()->Handle());
  }
  std::string Shown() {
    std::string names;
    for (auto& [name, b] : buttons)
      if (TipShown(b)) names += (names.empty() ? "" : " ") + name;
    return names;
  }
  void Key(TWinControl* to, WORD key) { to->Perform(WM_KEYDOWN, key, 0); }
  std::string Focused() {
    for (auto& [name, b] : buttons)
      if (b->Focused()) return name;
    return pager->Focused() ? "pager" : "";
  }
  TKsqPage* page = nullptr;
  std::map<std::string, TKsqGlowButton*> buttons;
  std::vector<std::string> pressed;
  int beeps = 0;
};

TEST_F(PageKeysTest, ArrowsMoveAcrossThePageToolbarsByLeftRoundThePage) {
  ThreeBars();
  struct Case {
    const char* From;
    WORD Key;
    const char* To;
  };
  const Case cases[] = {
      {"A1", VK_RIGHT, "A2"}, {"A2", VK_RIGHT, "B1"}, {"B2", VK_RIGHT, "C1"},
      {"C2", VK_RIGHT, "A1"}, {"A1", VK_LEFT, "C2"},  {"B1", VK_LEFT, "A2"},
      {"B2", VK_LEFT, "B1"},  {"B1", VK_UP, "pager"}, {"C1", VK_ESCAPE, "pager"},
  };
  for (const Case& c : cases) {
    TKsqGlowButton* from = buttons[c.From];
    from->SetFocus();
    ASSERT_TRUE(from->Focused()) << c.From;
    Key(from, c.Key);
    EXPECT_EQ(Focused(), c.To) << c.From << " key " << c.Key;
  }
}

TEST_F(PageKeysTest, TypedKeyTipsKeepCandidatesPressTheFirstFullMatchOnceAndBeepOnAMiss) {
  ThreeBars();
  struct Case {
    const char* Typed;
    std::vector<std::string> Pressed;
    bool StillInMode;
    int Beeps;
    const char* TipsShown;
  };
  const Case cases[] = {
      {"C", {"A2"}, false, 0, ""},  {"D", {}, true, 0, "B1 B2 C1"}, {"DB", {"B2"}, false, 0, ""},
      {"DA", {"B1"}, false, 0, ""}, {"Q", {}, false, 1, ""},        {"DQ", {}, false, 1, ""},
  };
  for (const Case& c : cases) {
    pressed.clear();
    beeps = 0;
    page->ShowToolBarShortCutHints();
    ASSERT_EQ(Shown(), "A1 A2 B1 B2 C1 C2");
    buttons["A1"]->SetFocus();
    for (const char* k = c.Typed; *k; ++k) Key(form->ActiveControl(), WORD(*k));
    EXPECT_EQ(pressed, c.Pressed) << c.Typed;
    EXPECT_EQ(page->KeyTipMode(), c.StillInMode) << c.Typed;
    EXPECT_EQ(beeps, c.Beeps) << c.Typed;
    EXPECT_EQ(Shown(), c.TipsShown) << c.Typed;
    if (!c.StillInMode) {
      EXPECT_NE(GetCapture(), page->Handle()) << c.Typed;
    }
    page->HideToolBarShortCutHints();
  }
}

// Function and numeric-pad keys (codes from 97 on) type nothing: they end the mode quietly.
// A compact group's button types like any other; its window opens with the clone's tips.
TEST_F(PageKeysTest, TheCompactButtonsTipOpensItsWindowShowingTheClonesTips) {
  ThreeBars();
  auto* group = dynamic_cast<TKsqCustomToolBar*>(buttons["B1"]->Parent());
  ASSERT_NE(group, nullptr);
  group->SetCompactShortCutHint("K");
  group->SetCompact(true);
  ASSERT_NE(group->CompactButton(), nullptr);
  page->ShowToolBarShortCutHints();
  EXPECT_TRUE(TipShown(group->CompactButton()));
  EXPECT_EQ(Shown(), "A1 A2 C1 C2") << "the group's own buttons are in its window";
  buttons["A1"]->SetFocus();
  Key(form->ActiveControl(), 'K');
  ASSERT_NE(group->CompactWindow(), nullptr);
  EXPECT_TRUE(group->CompactWindow()->Visible());
  EXPECT_EQ(Shown(), "B1 B2") << "the clone's tips take over";
  EXPECT_EQ(beeps, 0);
  group->HideCompactWindow();
}

// In a minimized pager's pop-up: a typed button and Escape close it (the toolbars back on the
// page once the key is handled); the compact group's button opens its window over it and the
// pop-up stays while the window shows, as ready to hide as before once it hides.
TEST_F(PageKeysTest, InTheMinimizedPagersPopupOnlyTheCompactButtonsTipKeepsItOpen) {
  ThreeBars();
  auto* group = dynamic_cast<TKsqCustomToolBar*>(buttons["B1"]->Parent());
  auto* first = dynamic_cast<TKsqCustomToolBar*>(buttons["A1"]->Parent());
  group->SetCompactShortCutHint("K");
  KeepCompact(group);
  pager->Collapse();
  const struct {
    const char* Name;
    WORD Key;
    bool StaysOpen;
    const char* Focus;
    std::vector<std::string> Pressed;
  } cases[] = {{"typed button", 'C', false, "", {"A2"}},
               {"Escape", VK_ESCAPE, false, "pager", {}},
               {"compact", 'K', true, "", {}}};
  for (const auto& c : cases) {
    pressed.clear();
    pager->ShowMinimizedWindow();
    TMinimizedRibbonWindow* window = pager->MinimizedWindow();
    ASSERT_NE(window, nullptr) << c.Name;
    SetActiveWindow(window->Handle());
    TKsqPage* copy = window->Page();
    ASSERT_EQ(first->Parent(), copy) << c.Name;
    copy->ShowToolBarShortCutHints();
    buttons["A1"]->SetFocus();
    Key(buttons["A1"], c.Key);
    EXPECT_EQ(pager->MinimizedWindowShowing(), c.StaysOpen) << c.Name;
    EXPECT_EQ(pressed, c.Pressed) << c.Name;
    ASSERT_TRUE(group->Compact()) << c.Name;
    if (!c.StaysOpen) {
      EXPECT_TRUE(PumpUntil([&] { return pager->MinimizedWindow() == nullptr; })) << c.Name;
      EXPECT_EQ(first->Parent(), page) << c.Name;
      EXPECT_EQ(group->Parent(), page) << c.Name;
      if (*c.Focus) {
        EXPECT_EQ(Focused(), c.Focus) << c.Name;
      }
      continue;
    }
    EXPECT_TRUE(group->CompactWindow()->Visible()) << c.Name;
    EXPECT_FALSE(window->HideTimer()->Enabled()) << c.Name << ": the group's window took the activation";
    EXPECT_FALSE(window->AutoHide()) << c.Name << ": held while the group's window shows";
    Application->ProcessMessages();
    ASSERT_EQ(pager->MinimizedWindow(), window) << c.Name;
    SetActiveWindow(window->Handle());
    group->HideCompactWindow();
    EXPECT_TRUE(window->AutoHide()) << c.Name << ": given back";
    EXPECT_FALSE(window->HideTimer()->Enabled()) << c.Name << ": the pop-up holds the activation";
    pager->HideMinimizedWindow();
  }
}

// The pop-up going while a compact group's window is open over it: the window closes first
// and the group keeps its clone, ready to open again from the next pop-up.
TEST_F(PageKeysTest, ACompactGroupsWindowOpenWhenThePopupGoesClosesAndOpensAgain) {
  ThreeBars();
  auto* group = dynamic_cast<TKsqCustomToolBar*>(buttons["B1"]->Parent());
  KeepCompact(group);
  TKsqCustomToolBar* clone = group->CompactClone();
  pager->Collapse();
  for (int opening = 0; opening < 2; ++opening) {
    pager->ShowMinimizedWindow();
    ASSERT_NE(pager->MinimizedWindow(), nullptr) << opening;
    ASSERT_EQ(group->Parent(), pager->MinimizedWindow()->Page()) << opening;
    Click(group->CompactButton());
    ASSERT_TRUE(group->CompactWindow()->Visible()) << opening;
    EXPECT_TRUE(IsWindowVisible(clone->Handle())) << opening;
    for (const char* name : {"B1", "B2"}) {
      EXPECT_EQ(buttons[name]->Parent(), clone) << name;
      EXPECT_TRUE(IsWindowVisible(buttons[name]->Handle())) << name;
    }
    pager->HideMinimizedWindow();
    EXPECT_FALSE(group->CompactWindow()->Visible()) << opening;
    EXPECT_FALSE(group->CompactButton()->Down()) << opening;
    EXPECT_EQ(group->Parent(), page) << opening;
    EXPECT_EQ(group->CompactClone(), clone) << opening;
  }
}

TEST_F(PageKeysTest, OnlyDigitsAndLettersTypeKeyTips) {
  ThreeBars();
  buttons["B1"]->SetShortCutHint("P");
  for (WORD key : {WORD(VK_F1), WORD(VK_NUMPAD1), WORD(VK_SPACE)}) {
    page->ShowToolBarShortCutHints();
    buttons["A1"]->SetFocus();
    Key(buttons["A1"], key);
    EXPECT_TRUE(pressed.empty()) << key;
    EXPECT_FALSE(page->KeyTipMode()) << key;
    EXPECT_EQ(Shown(), "") << key;
    EXPECT_EQ(beeps, 0) << key;
  }
  page->ShowToolBarShortCutHints();
  Key(buttons["A1"], '1');
  EXPECT_EQ(beeps, 1) << "a digit is typed";
}

TEST_F(PageKeysTest, APressOnThePageEndsKeyTipMode) {
  ThreeBars();
  page->ShowToolBarShortCutHints();
  EXPECT_EQ(GetCapture(), page->Handle());
  page->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(page->Width() - 5, 5));
  page->Perform(WM_LBUTTONUP, 0, MAKELPARAM(page->Width() - 5, 5));
  EXPECT_FALSE(page->KeyTipMode());
  EXPECT_EQ(Shown(), "");
}

TEST_F(PageKeysTest, AKeyTipSitsByTheRowItsControlStartsIn) {
  struct Case {
    int Small;
    std::vector<TShortCutHintPos> Places;
  };
  const Case cases[] = {
      {1, {shpAboveTopLeft}},
      {2, {shpAboveTopLeft, shpBelowBottomLeft}},
      {3, {shpTopLeft, shpLeft, shpBottomLeft}},
  };
  for (const Case& c : cases) {
    TKsqCustomToolBar* bar = AddBar("Rows" + std::to_string(c.Small));
    std::vector<TKsqGlowButton*> smalls;
    for (int i = 0; i < c.Small; ++i)
      smalls.push_back(AddGlow(bar, bar->Name() + "_" + std::to_string(i), "", bsGlyph));
    TKsqGlowButton* large = AddGlow(bar, bar->Name() + "_large", "", bsLarge);
    bar->UpdateRowTops();
    EXPECT_EQ(bar->RowTop(0), smalls[0]->Top());
    EXPECT_EQ(bar->RowTop(2) > 0, c.Small == 3);
    for (int i = 0; i < c.Small; ++i) {
      TShortCutHintPos place = shpAuto;
      bar->KeyTipPosition(smalls[size_t(i)], bsGlyph, place);
      EXPECT_EQ(place, c.Places[size_t(i)]) << c.Small << " rows, control " << i;
    }
    // As tall as the bar less its caption and 15 pixels: a large button (pages make them so).
    large->SetHeight(bar->Height() - bar->CaptionHeight() - 15);
    TShortCutHintPos place = shpAuto;
    bar->KeyTipPosition(large, bsLarge, place);
    EXPECT_EQ(place, shpBottom) << "a large button";
    large->SetHeight(large->Height() - 1);
    place = shpAuto;
    bar->KeyTipPosition(large, bsLarge, place);
    EXPECT_EQ(place, c.Places[0]) << "a pixel shorter it sits by its row";
    place = shpTopLeft;
    bar->KeyTipPosition(smalls[0], bsGlyph, place);
    EXPECT_EQ(place, shpTopLeft) << "only the automatic place changes";
  }
}

// The row pass: tops within 4 pixels share a row, a fourth row is ignored, and the rows come
// out in order.
TEST_F(PageKeysTest, RowTopsGroupNearTopsAndSortTheFirstThree) {
  TKsqCustomToolBar* bar = AddBar("Rows");
  for (int i = 0; i < 3; ++i) AddGlow(bar, "S" + std::to_string(i), "", bsGlyph);
  bar->UpdateRowTops();
  const int top0 = bar->RowTop(0), top1 = bar->RowTop(1), top2 = bar->RowTop(2);
  EXPECT_LT(top0, top1);
  EXPECT_LT(top1, top2);
  bar->SetParent(form.get());
  bar->UpdateRowTops();
  EXPECT_EQ(bar->RowTop(0), top0) << "off a page nothing changes";
}

TEST_F(PageKeysTest, AFreedToolbarLeavesNoHookInItsGlowButtons) {
  TKsqCustomToolBar* bar = AddBar("Hooked");
  TKsqGlowButton* b = AddGlow(bar, "G", "G");
  EXPECT_TRUE(bool(b->OnInternalKeyDown));
  EXPECT_TRUE(bool(b->OnGetShortCutHintPos));
  b->SetParent(form.get());
  EXPECT_FALSE(bool(b->OnInternalKeyDown)) << "a control leaving the bar loses the hooks";
  b->SetParent(bar);
  delete bar;  // the button, owned by the form, stays
  EXPECT_FALSE(bool(b->OnInternalKeyDown));
  EXPECT_FALSE(bool(b->OnGetShortCutHintPos));
  EXPECT_FALSE(bool(b->OnInternalClick));
  WORD key = 'G';
  b->OnInternalKeyDown(b, key, {});
  delete b;
}

}  // namespace
