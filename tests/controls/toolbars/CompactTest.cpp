// A page group's size steps (runs of up to three glow buttons, one column for labels), its
// compact mode with the clone and pop-up window, and the page fitting its groups to its width:
// narrowing shrinks runs and then compacts, widening grows back.
#include <vector>

#include "IniFiles.h"
#include "KsqToolBarCompact.h"
#include "PagerTestSupport.h"
#include "ToolBarSampleSupport.h"
#include "other_program_window.h"
#include "temp_names.h"
#include "user_input.h"

namespace {

class CompactTest : public PagerFormTest {
 protected:
  void SetUp() override {
    PagerFormTest::SetUp();
    form->SetBounds(40, 40, 900, 300);
    pager->SetBounds(0, 0, 860, 149);
    page = LoadOnePage();
  }
  TKsqCustomToolBar* AddBar(const std::string& name, int buttons) {
    auto* bar = new TKsqCustomToolBar(form.get());
    bar->SetName(name);
    bar->SetCaption(name);
    bar->SetParent(page);
    for (int i = 0; i < buttons; ++i) AddButton(bar, name + "Button" + std::to_string(i));
    return bar;
  }
  TKsqGlowButton* AddButton(TKsqCustomToolBar* bar, const std::string& name) {
    auto* b = new TKsqGlowButton(form.get());
    b->SetName(name);
    b->SetCaption("Item " + name.substr(name.size() - 1));
    b->SetLayout(TButtonLayout::blGlyphTop);
    b->SetAutoSize(true);
    b->SetMarginHorz(20);  // a glyph column as wide as a picture's would make it
    b->SetParent(bar);
    return b;
  }
  static std::vector<TKsqCustomGlowButton*> Buttons(TKsqCustomToolBar* bar) {
    std::vector<TKsqCustomGlowButton*> list;
    for (int i = 0; i < bar->ControlList()->Count(); ++i)
      if (auto* g = dynamic_cast<TKsqCustomGlowButton*>(static_cast<TControl*>(bar->ControlList()->GetItem(i))))
        list.push_back(g);
    return list;
  }
  static int LabelWidth(TKsqCustomGlowButton* b) {
    TSize size;
    GetGlowButtonSizeForState(b, bsLabel, size);
    return size.cx;
  }
  static std::vector<TButtonSizeState> States(TKsqCustomToolBar* bar) {
    std::vector<TButtonSizeState> states;
    for (TKsqCustomGlowButton* b : Buttons(bar)) states.push_back(b->SizeState());
    return states;
  }
  // Compact, the pager just wide enough for the page's groups: the toolbars moving into a
  // minimized pager's pop-up and back find no room to expand it (with two columns of buttons
  // at their smallest: one would fit in its compact button's room).
  void KeepCompact(TKsqCustomToolBar* group) {
    group->SetCompact(true);
    pager->SetWidth(pager->Width() - (page->Width() - (group->Left() + group->Width() + 4)));
    ASSERT_TRUE(group->Compact());
  }
  TKsqPage* page = nullptr;
};

TEST_F(CompactTest, ThreeLargeButtonsShrinkInOneStepToAColumnOfLabels) {
  TKsqCustomToolBar* bar = AddBar("Clip", 3);
  const std::vector<TKsqCustomGlowButton*> b = Buttons(bar);
  ASSERT_EQ(b.size(), 3u);
  const int sum = b[0]->Width() + b[1]->Width() + b[2]->Width();
  const int widest = std::max({LabelWidth(b[0]), LabelWidth(b[1]), LabelWidth(b[2])});
  const int before = bar->Width();
  int kind = -1;
  EXPECT_EQ(bar->ShrinkStep(kind, false), sum - widest) << "measured";
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(States(bar), std::vector<TButtonSizeState>(3, bsLarge)) << "measuring changes nothing";
  EXPECT_EQ(bar->Width(), before);
  EXPECT_EQ(bar->ShrinkStep(kind, true), sum - widest) << "applied";
  EXPECT_EQ(States(bar), std::vector<TButtonSizeState>(3, bsLabel));
  EXPECT_EQ(b[0]->Left(), b[1]->Left());
  EXPECT_EQ(b[1]->Left(), b[2]->Left()) << "one column of three";
  EXPECT_LT(bar->Width(), before);
  // The column shrinks to glyphs as one; nothing is left to shrink after.
  EXPECT_GT(bar->ShrinkStep(kind, true), 0);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(States(bar), std::vector<TButtonSizeState>(3, bsGlyph));
  EXPECT_EQ(bar->ShrinkStep(kind, true), 0);
  // Back: glyphs to labels (one column), then labels to large.
  EXPECT_GT(bar->GrowStep(kind, true), 0);
  EXPECT_EQ(kind, 1);
  EXPECT_GT(bar->GrowStep(kind, true), 0);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(States(bar), std::vector<TButtonSizeState>(3, bsLarge));
  EXPECT_EQ(bar->GrowStep(kind, true), 0);
}

// A run needs two members that qualify side by side; a lone one never steps (a single
// button at the start of the order is not read against the control before it).
TEST_F(CompactTest, ALoneQualifyingButtonNeverShrinksOrGrows) {
  struct Case {
    const char* Name;
    int Buttons;
    int FixedIndex;  // a button kept large by its least size state, -1 none
  } cases[] = {{"One", 1, -1}, {"TwoOneFixed", 2, 1}, {"ThreeMiddleFixed", 3, 1}};
  for (const Case& c : cases) {
    TKsqCustomToolBar* bar = AddBar(c.Name, c.Buttons);
    if (c.FixedIndex >= 0) Buttons(bar)[c.FixedIndex]->SetMinButtonSizeState(bsLarge);
    int kind = -1;
    EXPECT_EQ(bar->ShrinkStep(kind, true), 0) << c.Name;
    EXPECT_EQ(States(bar), std::vector<TButtonSizeState>(c.Buttons, bsLarge)) << c.Name;
    EXPECT_EQ(bar->GrowStep(kind, true), 0) << c.Name;
    delete bar;
  }
}

// Five buttons: labels stand in columns of three and two. Labels shrink to glyphs only within
// a column; labels grow to large buttons across the column's edge.
TEST_F(CompactTest, LabelColumnsShrinkApartButGrowBackAcrossColumns) {
  TKsqCustomToolBar* bar = AddBar("Five", 5);
  int kind = 0;
  ASSERT_GT(bar->ShrinkStep(kind, true), 0);
  EXPECT_EQ(States(bar), (std::vector<TButtonSizeState>{bsLarge, bsLarge, bsLabel, bsLabel, bsLabel}));
  ASSERT_GT(bar->ShrinkStep(kind, true), 0);
  ASSERT_EQ(States(bar), std::vector<TButtonSizeState>(5, bsLabel));
  const std::vector<TKsqCustomGlowButton*> b = Buttons(bar);
  ASSERT_EQ(b[0]->Left(), b[2]->Left());
  ASSERT_EQ(b[3]->Left(), b[4]->Left());
  ASSERT_NE(b[2]->Left(), b[3]->Left()) << "columns of three and two";
  ASSERT_GT(bar->ShrinkStep(kind, true), 0);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(States(bar), (std::vector<TButtonSizeState>{bsLabel, bsLabel, bsLabel, bsGlyph, bsGlyph}))
      << "the last column only";
  ASSERT_GT(bar->GrowStep(kind, true), 0);
  EXPECT_EQ(kind, 1);
  ASSERT_EQ(States(bar), std::vector<TButtonSizeState>(5, bsLabel));
  ASSERT_GT(bar->GrowStep(kind, true), 0);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(States(bar), (std::vector<TButtonSizeState>{bsLabel, bsLabel, bsLarge, bsLarge, bsLarge}))
      << "from the end back across the column's edge";
}

struct Snapshot {
  std::vector<TControl*> Order;
  std::vector<TRect> Bounds;
  bool AutoArrange, AutoSizeBar, Promote;
  int Width;
};

Snapshot Take(TKsqCustomToolBar* bar) {
  Snapshot s{{}, {}, bar->AutoArrange(), bar->AutoSizeBar(), bar->PromoteUsedControls(), bar->Width()};
  for (int i = 0; i < bar->ControlList()->Count(); ++i) {
    auto* c = static_cast<TControl*>(bar->ControlList()->GetItem(i));
    s.Order.push_back(c);
    s.Bounds.push_back(TRect(c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height()));
  }
  return s;
}

TEST_F(CompactTest, EnteringAndLeavingCompactModeRestoresOrderPositionsAndOptions) {
  TKsqCustomToolBar* bar = AddBar("Font", 4);
  int kind = 0;
  bar->ShrinkAll();
  EXPECT_EQ(bar->ShrinkStep(kind, false), 0);
  bar->SetPromoteUsedControls(false);
  const Snapshot before = Take(bar);
  bar->SetCompact(true);
  ASSERT_TRUE(bar->Compact());
  TCompactWindow* window = bar->CompactWindow();
  TKsqCustomToolBar* clone = bar->CompactClone();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(window->Name(), "Font_CompactWindow");
  EXPECT_EQ(clone->Name(), "Font_SelfClone");
  EXPECT_EQ(clone->CompactClone(), bar);
  EXPECT_EQ(window->KsqToolBar(), clone);
  EXPECT_FALSE(window->Visible());
  EXPECT_EQ(bar->Width(), 45);
  ASSERT_NE(bar->CompactButton(), nullptr);
  EXPECT_EQ(bar->CompactButton()->Parent(), bar);
  EXPECT_EQ(bar->CompactButton()->Width(), 45);
  bar->ApplyStylerToControls();
  const TKsqGlowStateLook& shown = bar->CompactButton()->Appearance()->State(TGlowLookState::Hot);
  const TKsqGlowStateLook& compact = bar->CurrentStyler()->CompactGlowButtonAppearance()->State(TGlowLookState::Hot);
  EXPECT_EQ(shown.Color, compact.Color) << "a styler change keeps the compact look";
  EXPECT_EQ(shown.BorderColor, compact.BorderColor);
  EXPECT_EQ(bar->ControlCount(), 2) << "the compact button and the window";
  EXPECT_EQ(clone->ControlList()->Count(), 4);
  for (size_t i = 0; i < before.Order.size(); ++i) {
    EXPECT_EQ(before.Order[i]->Parent(), clone) << i;
    EXPECT_EQ(clone->ControlList()->GetItem(int(i)), before.Order[i]) << "the bar's order";
  }
  EXPECT_FALSE(bar->AutoArrange());
  EXPECT_FALSE(bar->ShowCaption());
  EXPECT_TRUE(clone->ShowCaption());
  EXPECT_EQ(bar->ExpandedWidth(), before.Width) << "the least width it needs expanded";

  bar->SetCompact(false);
  EXPECT_FALSE(bar->Compact());
  EXPECT_EQ(bar->CompactWindow(), nullptr);
  EXPECT_EQ(bar->CompactClone(), nullptr);
  EXPECT_EQ(bar->CompactButton(), nullptr);
  EXPECT_TRUE(bar->ShowCaption());
  const Snapshot after = Take(bar);
  EXPECT_EQ(after.Order, before.Order);
  EXPECT_EQ(after.Bounds, before.Bounds);
  EXPECT_EQ(after.AutoArrange, before.AutoArrange);
  EXPECT_EQ(after.AutoSizeBar, before.AutoSizeBar);
  EXPECT_EQ(after.Promote, before.Promote);
  EXPECT_EQ(after.Width, before.Width);
}

// Its controls live in the clone meanwhile: the stored layout still names them.
TEST_F(CompactTest, ACompactGroupStoresTheVisibilityOfItsClonesControls) {
  const std::string ini = test_support::temp_path("compact_layout").string() + ".ini";
  test_support::remove_at_exit(ini);
  TKsqCustomToolBar* bar = AddBar("Stored", 3);
  Buttons(bar)[1]->SetVisible(false);
  bar->SetCompact(true);
  ASSERT_TRUE(bar->Compact());
  bar->Persistence()->SetLocation(plIniFile);
  bar->Persistence()->SetKey(ini);
  bar->Persistence()->SetEnabled(true);
  bar->SaveToolBarLayout();
  TIniFile file(ini);
  EXPECT_EQ(file.ReadInteger("UnDockedKsqToolBars", "Stored.StoredButton0", -1), 1);
  EXPECT_EQ(file.ReadInteger("UnDockedKsqToolBars", "Stored.StoredButton1", -1), 0);
  bar->Persistence()->SetEnabled(false);
}

TEST_F(CompactTest, AnUnnamedGroupLeavesWindowAndCloneUnnamedAndOnlyAPageGroupGoesCompact) {
  TKsqCustomToolBar* bar = AddBar("", 2);
  bar->SetCompact(true);
  ASSERT_TRUE(bar->Compact());
  EXPECT_EQ(bar->CompactWindow()->Name(), "");
  EXPECT_EQ(bar->CompactClone()->Name(), "");
  auto* free = new TKsqCustomToolBar(form.get());
  free->SetParent(form.get());
  free->SetCompact(true);
  EXPECT_FALSE(free->Compact()) << "not on a page";
  EXPECT_EQ(free->CompactWidth(), free->Width());
}

TEST_F(CompactTest, TheButtonShowsTheCloneBelowItAndLosingActivationHidesItOnTheNextTick) {
  TKsqCustomToolBar* bar = AddBar("Edit", 3);
  bar->ShrinkAll();
  bar->SetCompact(true);
  bar->SetCloneArranged(true);
  TKsqGlowButton* button = bar->CompactButton();
  TCompactWindow* window = bar->CompactWindow();
  TKsqCustomToolBar* clone = bar->CompactClone();
  Click(button);
  ASSERT_TRUE(window->Visible());
  EXPECT_TRUE(button->Down());
  EXPECT_EQ(window->DropDownButton(), button);
  EXPECT_FALSE(bar->CloneArranged());
  EXPECT_EQ(States(clone), std::vector<TButtonSizeState>(3, bsLarge)) << "the clone shows at full size";
  const POINT below = page->ClientToScreen(POINT{bar->Left(), bar->Top() + bar->Height() + 1});
  RECT r;
  GetWindowRect(window->Handle(), &r);
  EXPECT_EQ(r.left, below.x);
  EXPECT_EQ(r.top, below.y);
  EXPECT_EQ(r.right - r.left, clone->Width() + 2);
  EXPECT_EQ(r.bottom - r.top, clone->Height() + 2);
  EXPECT_EQ(clone->Left(), 1);
  EXPECT_EQ(clone->Top(), 1);
  EXPECT_TRUE(GetWindowLongA(window->Handle(), GWL_STYLE) & WS_POPUP);
  EXPECT_TRUE(GetWindowLongA(window->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(window->Perform(WM_NCHITTEST, 0, MAKELPARAM(r.right - 3, r.bottom - 3)), HTBOTTOMRIGHT);
  // Losing activation: the hide timer, then hidden on its tick, the button released.
  window->Perform(WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_TRUE(window->HideTimer()->Enabled());
  window->HideTimer()->OnTimer(window->HideTimer());
  EXPECT_FALSE(window->Visible());
  EXPECT_FALSE(window->HideTimer()->Enabled());
  EXPECT_FALSE(button->Down());
  MSG msg;
  EXPECT_TRUE(PeekMessageA(&msg, clone->Handle(), TKsqCustomToolBar::CompactWinHideMessage(),
                           TKsqCustomToolBar::CompactWinHideMessage(), PM_REMOVE))
      << "the clone posts itself the re-layout message";
}

TEST_F(CompactTest, NearTheWorkAreasRightEdgeTheWindowShiftsLeftToStayInside) {
  RECT area;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  form->SetLeft(area.right - 40);
  TKsqCustomToolBar* bar = AddBar("Right", 3);
  bar->SetCompact(true);
  Click(bar->CompactButton());
  RECT r;
  GetWindowRect(bar->CompactWindow()->Handle(), &r);
  const POINT below = page->ClientToScreen(POINT{bar->Left(), 0});
  if (below.x + (r.right - r.left) <= area.right) GTEST_SKIP() << "the group does not reach the edge";
  EXPECT_EQ(r.right, area.right);
}

// In a minimized pager's pop-up the group's window opens inactive, and the first click into
// it takes the activation from the pop-up: the pop-up stays, the group under the click with
// it, while the window shows. Once the window hides the pop-up hides too, unless the
// activation came back to it (also when the pager's form took it and focused the pager, which
// alone keeps the pop-up that loses the activation to it).
TEST_F(CompactTest, AMinimizedPagersPopupStaysWhileTheGroupsWindowShows) {
  AddBar("First", 2);
  TKsqCustomToolBar* group = AddBar("Group", 6);
  KeepCompact(group);
  TCompactWindow* window = group->CompactWindow();
  int clicks = 0;
  Buttons(group->CompactClone())[1]->OnClick = [&](TObject*) { ++clicks; };
  TForm other(nullptr);
  other.SetBounds(500, 400, 200, 100);
  other.Show();
  pager->Collapse();
  // Where the activation goes once the group's window is done: another form; the pager's
  // form, which gives the focus back to the pager; the pop-up.
  enum TGoesTo { kOther, kPagersForm, kPopup };
  const struct {
    const char* Name;
    TGoesTo GoesTo;
  } cases[] = {{"another form", kOther}, {"the pager's form", kPagersForm}, {"back to the pop-up", kPopup}};
  for (const auto& c : cases) {
    pager->ShowMinimizedWindow();
    TMinimizedRibbonWindow* popup = pager->MinimizedWindow();
    ASSERT_NE(popup, nullptr) << c.Name;
    SetActiveWindow(popup->Handle());
    ASSERT_EQ(group->Parent(), popup->Page()) << c.Name;
    Click(group->CompactButton());
    Application->ProcessMessages();
    ASSERT_TRUE(group->Compact()) << c.Name;
    ASSERT_TRUE(window->Visible()) << c.Name;
    EXPECT_FALSE(popup->AutoHide()) << c.Name;
    SetActiveWindow(window->Handle());  // the click into the window
    EXPECT_FALSE(popup->HideTimer()->Enabled()) << c.Name;
    Click(Buttons(group->CompactClone())[1]);
    Application->ProcessMessages();
    ASSERT_TRUE(pager->MinimizedWindowShowing()) << c.Name << ": the pop-up stays, and the group in it";
    ASSERT_TRUE(window->Visible()) << c.Name;
    SetActiveWindow(c.GoesTo == kPopup ? popup->Handle() : c.GoesTo == kOther ? other.Handle() : form->Handle());
    if (c.GoesTo == kPagersForm) pager->SetFocus();
    EXPECT_TRUE(PumpUntil([&] { return !window->Visible(); })) << c.Name;
    if (c.GoesTo != kPopup) {
      EXPECT_TRUE(PumpUntil([&] { return pager->MinimizedWindow() == nullptr; })) << c.Name;
      EXPECT_EQ(group->Parent(), page) << c.Name;
      continue;
    }
    EXPECT_TRUE(popup->AutoHide()) << c.Name;
    Application->ProcessMessages();
    EXPECT_EQ(pager->MinimizedWindow(), popup) << c.Name;
    EXPECT_TRUE(pager->MinimizedWindowShowing()) << c.Name;
    pager->HideMinimizedWindow();
  }
  EXPECT_EQ(clicks, 3);
  EXPECT_TRUE(group->Compact());
}

// A compact group's button shows its compact caption, or the group's own caption where it was
// given none.
TEST_F(CompactTest, TheCompactButtonShowsTheGroupsCaptionWhereItHasNoCompactCaption) {
  const struct {
    const char *Caption, *CompactCaption, *Shown;
  } cases[] = {{"Memory", "", "Memory"}, {"Protect", "Prot", "Prot"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Caption);
    TKsqCustomToolBar* group = AddBar(c.Caption, 3);
    group->SetCompactCaption(c.CompactCaption);
    group->SetCompact(true);
    ASSERT_TRUE(group->Compact());
    EXPECT_EQ(group->CompactButton()->Caption(), c.Shown);
  }
}

// Two compact groups, on the page or in a minimized pager's pop-up: one group window at a
// time, and the button drawn pressed only while its own window shows.
class GroupWindowsTest : public CompactTest {
 protected:
  void SetUp() override {
    CompactTest::SetUp();
    memory = AddBar("Memory", 6);
    protect = AddBar("Protect", 6);
    memory->SetCompact(true);
    KeepCompact(protect);
    ASSERT_TRUE(memory->Compact());
  }
  // The pager collapsed and its pop-up shown (not activated, as a tab's press leaves it).
  void OpenPopup() {
    pager->Collapse();
    pager->ShowMinimizedWindow();
    ASSERT_NE(pager->MinimizedWindow(), nullptr);
    ASSERT_EQ(protect->Parent(), pager->MinimizedWindow()->Page());
    ASSERT_TRUE(memory->Compact() && protect->Compact());
  }
  static bool Open(TKsqCustomToolBar* group) { return group->CompactWindow()->Visible(); }
  static bool Pressed(TKsqCustomToolBar* group) { return group->CompactButton()->Down(); }
  // A user's press and release at a screen point, through the system's input.
  void PressAt(POINT at) {
    test_support::MovePointer(at);
    test_support::LeftButton(true);
    test_support::LeftButton(false);
    PumpUntil([] { return HIWORD(GetQueueStatus(QS_INPUT)) == 0; });
    Sleep(50);
    Application->ProcessMessages();
  }
  TKsqCustomToolBar *memory = nullptr, *protect = nullptr;
};

TEST_F(GroupWindowsTest, OpeningOneGroupsWindowClosesTheOtherAndASecondClickClosesIt) {
  for (bool minimized : {false, true}) {
    SCOPED_TRACE(minimized ? "in the pop-up" : "on the page");
    if (minimized) OpenPopup();
    Click(memory->CompactButton());
    ASSERT_TRUE(Open(memory));
    EXPECT_TRUE(Pressed(memory));
    Click(protect->CompactButton());
    EXPECT_TRUE(Open(protect));
    EXPECT_TRUE(Pressed(protect));
    EXPECT_FALSE(Open(memory)) << "one group window at a time";
    EXPECT_FALSE(Pressed(memory));
    Click(protect->CompactButton());
    EXPECT_FALSE(Open(protect)) << "the second click closes it";
    EXPECT_FALSE(Pressed(protect));
    Click(protect->CompactButton());
    EXPECT_TRUE(Open(protect)) << "and the third opens it again";
    EXPECT_TRUE(Pressed(protect));
    Click(protect->CompactButton());
  }
  EXPECT_TRUE(pager->MinimizedWindowShowing());
  pager->HideMinimizedWindow();
}

// The form minimized by any means (the system menu, the taskbar, a key) takes the group window
// and the pop-up with it.
TEST_F(GroupWindowsTest, MinimizingTheFormClosesTheGroupsWindowAndThePopup) {
  for (bool minimized : {false, true}) {
    SCOPED_TRACE(minimized ? "in the pop-up" : "on the page");
    if (minimized) OpenPopup();
    Click(memory->CompactButton());
    ASSERT_TRUE(Open(memory));
    ShowWindow(form->Handle(), SW_MINIMIZE);
    Application->ProcessMessages();
    EXPECT_FALSE(Open(memory));
    EXPECT_FALSE(Pressed(memory));
    EXPECT_EQ(pager->MinimizedWindow(), nullptr);
    EXPECT_EQ(memory->Parent(), page);
    ShowWindow(form->Handle(), SW_RESTORE);
    Application->ProcessMessages();
  }
}

// A press anywhere outside the group window and its button closes it; outside the pop-up and
// the pager's tabs, the pop-up too, from its first show (neither took the activation). So does
// the program losing the activation: a press on another program's window, which no hook of
// the program sees, or the activation going elsewhere without a press (a press on the desktop,
// a key that turns to another program); both stayed up over the other program. A press inside
// either keeps it.
TEST_F(GroupWindowsTest, APressOutsideOrTheProgramLosingTheActivationClosesTheGroupsWindowAndThePopup) {
  const POINT body = form->ClientToScreen(POINT{form->ClientWidth() - 20, form->ClientHeight() - 20});
  ASSERT_GT(body.y, pager->ClientToScreen(POINT{0, pager->Height()}).y) << "below the pager";
  RECT frame{};
  GetWindowRect(form->Handle(), &frame);
  const test_support::TOtherProgramWindow other({frame.left, frame.bottom + 20, frame.left + 300, frame.bottom + 120});
  const POINT onOther{frame.left + 150, frame.bottom + 70};
  enum TWhere { kBody, kGroupWindow, kPopup, kOtherProgram, kActivationTaken };
  const struct {
    const char* Name;
    bool Minimized, GroupOpen;
    TWhere Press;
  } cases[] = {
      {"group window, a press on the form", false, true, kBody},
      {"group window, a press in it", false, true, kGroupWindow},
      {"group window, a press on another program", false, true, kOtherProgram},
      {"group window, the activation taken", false, true, kActivationTaken},
      {"pop-up, a press on the form", true, false, kBody},
      {"pop-up, a press in it", true, false, kPopup},
      {"pop-up, a press on another program", true, false, kOtherProgram},
      {"pop-up, the activation taken", true, false, kActivationTaken},
      {"group window over the pop-up, a press on the form", true, true, kBody},
      {"group window over the pop-up, a press in the group window", true, true, kGroupWindow},
      {"group window over the pop-up, a press on another program", true, true, kOtherProgram},
      {"group window over the pop-up, the activation taken", true, true, kActivationTaken},
  };
  auto inside = [](HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    return POINT{r.right - 20, r.bottom - 6};
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    SetForegroundWindow(form->Handle());
    Application->ProcessMessages();
    ASSERT_EQ(GetForegroundWindow(), form->Handle());
    if (c.Minimized) OpenPopup();
    if (c.GroupOpen) Click(memory->CompactButton());
    ASSERT_EQ(Open(memory), c.GroupOpen);
    const bool closes = c.Press != kGroupWindow && c.Press != kPopup;
    switch (c.Press) {
      case kBody: PressAt(body); break;
      case kGroupWindow: PressAt(inside(memory->CompactWindow()->Handle())); break;
      case kPopup: PressAt(inside(pager->MinimizedWindow()->Handle())); break;
      case kOtherProgram: PressAt(onOther); break;
      case kActivationTaken: SetForegroundWindow(other.Handle()); break;
    }
    if (c.Press == kOtherProgram || c.Press == kActivationTaken) {
      PumpUntil([&] { return GetForegroundWindow() == other.Handle(); }, 1000);
      ASSERT_EQ(GetForegroundWindow(), other.Handle());
      PumpUntil([&] { return !Open(memory) && !pager->MinimizedWindow(); }, 300);
    }
    EXPECT_EQ(Open(memory), c.GroupOpen && !closes);
    EXPECT_EQ(Pressed(memory), c.GroupOpen && !closes);
    if (c.Minimized) {
      EXPECT_EQ(PumpUntil([&] { return pager->MinimizedWindow() == nullptr; }, 300), closes);
      EXPECT_EQ(memory->Parent() == page, closes);
    }
    if (Open(memory)) Click(memory->CompactButton());
    pager->Expand();
  }
}

// The first Escape on the group's button closes the group window only, the second the pop-up.
TEST_F(GroupWindowsTest, EscapeClosesTheGroupsWindowBeforeThePopup) {
  OpenPopup();
  Click(memory->CompactButton());
  ASSERT_TRUE(Open(memory));
  memory->CompactButton()->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(Open(memory));
  EXPECT_TRUE(pager->MinimizedWindowShowing());
  memory->CompactButton()->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(pager->MinimizedWindowShowing());
}

// Escape where the focus stays while a group window shows over the pop-up: a group with no
// control to take the focus holds it itself, and the group window's own bar holds it once
// clicked. The first Escape closes the group window only (from the window, the focus goes back
// to its button), the second the pop-up.
TEST_F(GroupWindowsTest, EscapeFromAGroupOrTheGroupsWindowClosesTheGroupsWindowBeforeThePopup) {
  TKsqCustomToolBar* plain = AddBar("Plain", 0);
  const struct {
    const char* Name;
    bool InGroupWindow;
  } cases[] = {{"a group holding the focus itself", false}, {"the group window", true}};
  auto escape = [](TWinControl* at) {
    at->SetFocus();
    test_support::TapKey(VK_ESCAPE);
    PumpUntil([] { return false; }, 100);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    OpenPopup();
    SetActiveWindow(pager->MinimizedWindow()->Handle());  // as the press on the button makes it
    Click(memory->CompactButton());
    ASSERT_TRUE(Open(memory));
    escape(c.InGroupWindow ? static_cast<TWinControl*>(memory->CompactWindow()->KsqToolBar()) : plain);
    EXPECT_FALSE(Open(memory));
    EXPECT_FALSE(Pressed(memory));
    ASSERT_TRUE(pager->MinimizedWindowShowing()) << "the pop-up stays";
    if (c.InGroupWindow) {
      EXPECT_EQ(GetFocus(), memory->CompactButton()->Handle());
    }
    escape(c.InGroupWindow ? static_cast<TWinControl*>(memory->CompactButton()) : plain);
    EXPECT_FALSE(pager->MinimizedWindowShowing());
    pager->Expand();
  }
}

// Closed by a press outside while a group window shows over it, or by Escape on the pager,
// the pop-up opens again at the next press on the tab.
TEST_F(GroupWindowsTest, ThePopupClosedOpensAgainAtTheNextPressOnTheTab) {
  const POINT body = form->ClientToScreen(POINT{form->ClientWidth() - 20, form->ClientHeight() - 20});
  const TRect tab = pager->GetTabRect(pager->ActivePage());
  const POINT onTab = pager->ClientToScreen(POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
  const struct {
    const char* Name;
    bool ByPressOutside;
  } cases[] = {{"a press outside, a group window open", true}, {"Escape on the pager", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    SetActiveWindow(form->Handle());
    pager->Collapse();
    OpenPopup();
    if (c.ByPressOutside) {
      TKsqGlowButton* button = memory->CompactButton();
      PressAt(button->ClientToScreen(POINT{button->Width() / 2, button->Height() / 2}));
      ASSERT_TRUE(Open(memory));
      PressAt(body);
    } else {
      pager->SetFocus();
      test_support::TapKey(VK_ESCAPE);
    }
    EXPECT_TRUE(PumpUntil([&] { return pager->MinimizedWindow() == nullptr; }, 300));
    PressAt(onTab);
    EXPECT_TRUE(pager->MinimizedWindowShowing()) << "one press opens it again";
    pager->HideMinimizedWindow();
    pager->Expand();
    PumpUntil([] { return false; }, 700);  // the press's click count runs out
  }
}

// The active tab is drawn selected while the pop-up shows: closing with a group window over it,
// the pop-up has the tab drawn again.
TEST_F(GroupWindowsTest, ThePopupClosingDrawsTheTabAgain) {
  OpenPopup();
  Click(memory->CompactButton());
  ASSERT_TRUE(Open(memory));
  PumpUntil([] { return false; }, 100);
  ValidateRect(pager->Handle(), nullptr);
  pager->MinimizedWindow()->PressedOutside();
  const TRect tab = pager->GetTabRect(pager->ActivePage());
  RECT dirty, common;
  ASSERT_TRUE(GetUpdateRect(pager->Handle(), &dirty, FALSE));
  EXPECT_TRUE(IntersectRect(&common, &dirty, &tab));
}

// A click into the pop-up or into its group window takes the activation from the form, whose
// caption stays drawn active, as beside a group window of a pager that is not minimized.
TEST_F(GroupWindowsTest, TheFormsCaptionStaysActiveWhileThePopupOrItsGroupsWindowIsActive) {
  static bool captionActive = true;
  static WNDPROC formProc = nullptr;
  const HWND frame = form->Handle();
  formProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(frame, GWLP_WNDPROC));
  WNDPROC recorder = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_NCACTIVATE) captionActive = wParam != FALSE;
    return CallWindowProcA(formProc, window, message, wParam, lParam);
  };
  SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(recorder));
  SetActiveWindow(frame);
  OpenPopup();
  SetActiveWindow(pager->MinimizedWindow()->Handle());
  EXPECT_TRUE(captionActive) << "the pop-up active";
  Click(memory->CompactButton());
  ASSERT_TRUE(Open(memory));
  SetActiveWindow(memory->CompactWindow()->Handle());
  EXPECT_TRUE(captionActive) << "the group window active";
  memory->HideCompactWindow();
  SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(formProc));
}

// Where the work area has no room below the group its window opens above it; every way it
// stays inside the work area.
TEST_F(GroupWindowsTest, TheGroupsWindowOpensAboveTheGroupWhereThereIsNoRoomBelow) {
  RECT area;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  const struct {
    const char* Name;
    int RoomBelow;  // from the group's bottom to the work area's
    bool Above;
  } cases[] = {{"room below", 300, false}, {"none below", 5, true}};
  for (const auto& c : cases) {
    const int bottom = page->ClientToScreen(POINT{0, memory->Top() + memory->Height()}).y;
    form->SetTop(form->Top() + (area.bottom - c.RoomBelow) - bottom);
    Click(memory->CompactButton());
    ASSERT_TRUE(Open(memory)) << c.Name;
    RECT r;
    GetWindowRect(memory->CompactWindow()->Handle(), &r);
    const POINT group = page->ClientToScreen(POINT{memory->Left(), memory->Top()});
    EXPECT_EQ(r.left, group.x) << c.Name;
    EXPECT_EQ(r.top, c.Above ? group.y - 1 - (r.bottom - r.top) : group.y + memory->Height() + 1) << c.Name;
    EXPECT_GE(r.top, area.top) << c.Name;
    EXPECT_LE(r.bottom, area.bottom) << c.Name;
    Click(memory->CompactButton());
  }
}

// In a minimized pager's pop-up a compact group's button and its full-size copy take the
// group's height; the page itself left them as they were when the page grew.
TEST_F(CompactTest, InAMinimizedPagersPopupTheCompactButtonAndCopyTakeTheGroupsHeight) {
  AddBar("First", 2);
  TKsqCustomToolBar* group = AddBar("Group", 6);
  KeepCompact(group);
  pager->SetHeight(pager->Height() + 20);
  ASSERT_NE(group->CompactButton()->Height(), group->Height());
  pager->Collapse();
  pager->ShowMinimizedWindow();
  ASSERT_NE(pager->MinimizedWindow(), nullptr);
  ASSERT_EQ(group->Parent(), pager->MinimizedWindow()->Page());
  EXPECT_EQ(group->CompactButton()->Height(), group->Height());
  EXPECT_EQ(group->CompactClone()->Height(), group->Height());
  pager->HideMinimizedWindow();
}

// Leaving compact mode with the window open hides it while the button it releases exists.
TEST_F(CompactTest, LeavingCompactModeWithTheWindowOpenHidesItFirst) {
  TKsqCustomToolBar* bar = AddBar("Open", 3);
  bar->SetCompact(true);
  Click(bar->CompactButton());
  ASSERT_TRUE(bar->CompactWindow()->Visible());
  bar->SetCompact(false);
  EXPECT_FALSE(bar->Compact());
  EXPECT_EQ(Buttons(bar).size(), 3u);
  page->SetTabVisible(false);  // nothing left to hide
}

TEST_F(CompactTest, HidingTheTabHidesAnOpenCompactWindow) {
  TKsqCustomToolBar* bar = AddBar("Tab", 2);
  bar->SetCompact(true);
  Click(bar->CompactButton());
  ASSERT_TRUE(bar->CompactWindow()->Visible());
  page->SetTabVisible(false);
  EXPECT_FALSE(bar->CompactWindow()->Visible());
}

// Three groups: narrowing the page shrinks runs first (labels before glyphs, from the
// right), then compacts groups from the right; widening undoes it in reverse.
TEST_F(CompactTest, NarrowingShrinksRunsThenCompactsAndWideningGrowsBack) {
  form->SetWidth(1240);
  pager->SetWidth(1200);
  TKsqCustomToolBar* a = AddBar("A", 3);
  TKsqCustomToolBar* b = AddBar("B", 3);
  TKsqCustomToolBar* c = AddBar("C", 3);
  const int full = c->Left() + c->Width() + 2;
  ASSERT_LT(full, page->Width()) << "all large at first";
  // A little narrower: one run steps to labels, the rightmost among equal gains.
  pager->SetWidth(pager->Width() - (page->Width() - full) - 10);
  EXPECT_EQ(States(c), std::vector<TButtonSizeState>(3, bsLabel));
  EXPECT_EQ(States(a), std::vector<TButtonSizeState>(3, bsLarge));
  EXPECT_LE(c->Left() + c->Width() + 2, page->Width()) << "the groups fit again";
  // Much narrower: every run shrinks, and then groups go compact from the right.
  pager->SetWidth(170);
  EXPECT_TRUE(c->Compact());
  EXPECT_FALSE(a->Compact());
  EXPECT_TRUE(c->CloneArranged());
  EXPECT_LE(page->FirstToolBar(true)->Left(), 3);
  // Narrower than every compact group: all compact, and then the scroll buttons.
  pager->SetWidth(80);
  EXPECT_TRUE(page->AllToolBarsCompacted());
  ASSERT_NE(page->RightScrollButton(), nullptr);
  EXPECT_TRUE(page->RightScrollButton()->Visible());
  // Wide again: the groups expand and grow back to large buttons.
  pager->SetWidth(1200);
  EXPECT_FALSE(page->AllToolBarsCompacted());
  for (TKsqCustomToolBar* bar : {a, b, c}) {
    EXPECT_FALSE(bar->Compact()) << bar->Name();
    EXPECT_EQ(States(bar), std::vector<TButtonSizeState>(3, bsLarge)) << bar->Name();
  }
  EXPECT_EQ(b->Left(), a->Left() + a->Width() + 3);
  EXPECT_LE(c->Left() + c->Width() + 2, page->Width());
  EXPECT_FALSE(page->RightScrollButton()->Visible());
}

// Every visible group ends inside the page, 2 pixels short of its edge, unless all of them
// are compact and the page scrolls them.
::testing::AssertionResult GroupsFit(TKsqPage* page) {
  if (page->AllToolBarsCompacted()) return ::testing::AssertionSuccess();
  for (int i = 0; i < page->ToolBarCount(); ++i) {
    TKsqCustomToolBar* group = page->ToolBars(i);
    if (group->Visible() && group->Left() + group->Width() + 2 > page->Width())
      return ::testing::AssertionFailure() << group->Name() << " ends at " << group->Left() + group->Width()
                                           << " on a page " << page->Width() << " wide";
  }
  return ::testing::AssertionSuccess();
}

// The group's right end as it paints it (its frame, and the caption's option button of a
// group that is not compact) is what the pager shows at its place: nothing of it is cut off.
::testing::AssertionResult EdgeShown(TKsqToolBarPager* pager, TKsqPage* page, TKsqCustomToolBar* group) {
  const auto whole = Painted(pager), own = Painted(group);
  const POINT at{page->Left() + group->Left(), page->Top() + group->Top()};
  const TRect option = group->GetCaptionOptionButtonRect();
  const bool optionShown = option.right > option.left;
  if (!group->Compact() && !optionShown)
    return ::testing::AssertionFailure() << group->Name() << " shows no option button";
  const int left = group->Width() - 12;
  const TRect edge(optionShown ? std::min<int>(option.left, left) : left, 0, group->Width(), group->Height());
  for (int y = edge.top; y < edge.bottom; ++y)
    for (int x = edge.left; x < edge.right; ++x)
      if (PixelOf(own.get(), x, y) != PixelOf(whole.get(), at.x + x, at.y + y))
        return ::testing::AssertionFailure()
               << group->Name() << "'s pixel " << x << "," << y << " is " << PixelOf(whole.get(), at.x + x, at.y + y)
               << " in the pager, " << PixelOf(own.get(), x, y) << " in the group";
  return ::testing::AssertionSuccess();
}

// Groups filled after their page is shown fit it at once, and at every width after, down to
// all compact and back: each narrower or wider pager leaves no group cut off.
TEST_F(CompactTest, GroupsFitThePageAtEveryWidth) {
  TImageList* images = MakeSampleImages(form.get(), TSampleShapes::Discs);
  pager->SetWidth(800);
  const std::vector<TKsqCustomToolBar*> groups = {
      AddSampleGlowGroup(form.get(), page, images, "Device", {"Read chip", "Write chip", "Verify chip", "Auto"}),
      AddSampleGlowGroup(form.get(), page, images, "Memory", {"Erase all", "Blank check", "Fill buffer", "Checksum"}),
      AddSampleGlowGroup(form.get(), page, images, "Protect", {"Lock bits", "Fuse bytes", "Signature", "Security"})};
  Application->ProcessMessages();
  auto lastShown = [&] {
    TKsqCustomToolBar* last = nullptr;
    for (TKsqCustomToolBar* g : groups)
      if (g->Visible() && (!last || g->Left() > last->Left())) last = g;
    return last;
  };
  ASSERT_TRUE(GroupsFit(page)) << "filled at 800";
  EXPECT_TRUE(EdgeShown(pager, page, lastShown())) << "filled at 800";
  std::vector<int> widths;
  for (int w = 800; w >= 120; --w) widths.push_back(w);
  for (int w = 125; w <= 900; w += 5) widths.push_back(w);
  for (int w : widths) {
    pager->SetWidth(w);
    ASSERT_TRUE(GroupsFit(page)) << "pager " << w << " wide";
    if (w % 50 == 0 && !page->AllToolBarsCompacted()) {
      EXPECT_TRUE(EdgeShown(pager, page, lastShown())) << "pager " << w << " wide";
    }
  }
}

// A group shown on a page that has no room for it makes the groups shrink to fit; hidden
// again, it lets the others grow back.
TEST_F(CompactTest, AGroupShownOrHiddenFitsThePageAgain) {
  TKsqCustomToolBar* a = AddBar("A", 3);
  TKsqCustomToolBar* b = AddBar("B", 3);
  TKsqCustomToolBar* c = AddBar("C", 3);
  c->Hide();
  pager->SetWidth(b->Left() + b->Width() + c->Width() / 2 + page->Left() + 20);
  const std::vector<TButtonSizeState> large(3, bsLarge);
  ASSERT_TRUE(States(a) == large && States(b) == large) << "A and B fit";
  c->Show();
  EXPECT_TRUE(GroupsFit(page));
  EXPECT_EQ(c->Left(), b->Left() + b->Width() + 3);
  c->Hide();
  EXPECT_EQ(States(a), large);
  EXPECT_EQ(States(b), large);
}

// A page read from a stream fits its groups once loaded.
TEST_F(CompactTest, FittingAfterLoadingShrinksAndCompactsToTheWidth) {
  TKsqCustomToolBar* a = AddBar("A", 3);
  TKsqCustomToolBar* b = AddBar("B", 3);
  pager->SetWidth(150);
  for (TKsqCustomToolBar* bar : {a, b}) {
    if (bar->Compact()) bar->SetCompact(false);
    bar->GrowAll();
  }
  static_cast<TOpenPage*>(page)->Loaded();
  const int right = b->Left() + b->Width() + 2;
  EXPECT_TRUE(right <= page->Width() || page->AllToolBarsCompacted());
  EXPECT_TRUE(b->Compact() || States(b) != std::vector<TButtonSizeState>(3, bsLarge));
}

}  // namespace
