// Glow buttons driven by messages: presses, drags and releases, the split part and the
// drop-down menu (through the popup seam), the Down rules and groups, the fade and the
// repeated clicks through WM_TIMER, default, cancel and Enter as the focus moves, the click
// order, accelerators, painting into a memory DC (corners, transparency, fade colours),
// auto size and size states, key tips, actions, copying and what the buttons publish; the
// drop marks and clicks of glow_button_sample.
#include "GlowButtonSampleForm.h"
#include "KsqGlowButton.h"
#include "OfficeSampleSupport.h"
#include "OfficeTestSupport.h"
#include "StdCtrls.h"
#include "child_process.h"
#include "user_input.h"

namespace {

constexpr TColor kNormal = TColor(0xE0E0E0), kHot = TColor(0x20A0F0), kDown = TColor(0x2040C0),
                 kChecked = TColor(0x40C040), kDisabledFill = TColor(0xB0B0B0);

class GlowButtonTest : public OfficeFormTest {
 protected:
  void SetUp() override {
    OfficeFormTest::SetUp();
    // The mouse away from every button: a press and a release look where it is, which is
    // otherwise wherever the last program of the desktop left it.
    SetCursorPos(0, 0);
    TPopupMenu::TrackHandler = [this](TPopupMenu* menu, int x, int y) {
      popups.push_back({menu, x, y, openDuringPopup ? openDuringPopup->MenuOpen() : false});
      return 0u;
    };
  }
  void TearDown() override {
    TPopupMenu::TrackHandler = nullptr;
    OfficeFormTest::TearDown();
  }

  TKsqGlowButton* AddButton(const std::string& caption = "Read", int left = 10, int top = 10) {
    auto* b = Add<TKsqGlowButton>(left, top, 100, 41, caption);
    b->HandleNeeded();
    b->OnClick = [this, b](TObject*) { clicks.push_back(b); };
    return b;
  }
  // Every fill of every state in one colour of its own, vertical, so that a face pixel
  // names the state.
  static void PlainLook(TKsqCustomGlowButton* b) {
    const std::pair<const char*, TColor> states[] = {
        {"", kNormal}, {"Hot", kHot}, {"Down", kDown}, {"Checked", kChecked}, {"Disabled", kDisabledFill}};
    for (auto [state, colour] : states) {
      const std::string s = state;
      for (const std::string& name : {"Color" + s, "Color" + s + "To", "ColorMirror" + s, "ColorMirror" + s + "To"})
        SetOrdProp(b->Appearance(), name, colour);
      for (const std::string& name : {"Gradient" + s, "GradientMirror" + s})
        SetOrdProp(b->Appearance(), name, ggVertical);
    }
  }
  // The face's colour away from caption and frame.
  static Rgb Face(TKsqCustomGlowButton* b) { return PixelOf(Painted(b).get(), 6, 6); }

  static void Press(TControl* c, int x = 5, int y = 5) { c->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
  static void Drag(TControl* c, int x, int y) { c->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y)); }
  static void Release(TControl* c, int x = 5, int y = 5) { c->Perform(WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
  static void Tick(TKsqCustomGlowButton* b, UINT_PTR id = TKsqCustomGlowButton::kGlowTimerId) {
    b->Perform(WM_TIMER, id, 0);
  }
  static void FinishFade(TKsqCustomGlowButton* b) {
    for (int i = 0; i < 10 && b->GlowTimerRunning(); ++i) Tick(b);
  }

  struct Popup {
    TPopupMenu* Menu;
    int X, Y;
    bool MenuOpen;
  };
  std::vector<Popup> popups;
  std::vector<TKsqCustomGlowButton*> clicks;
  TKsqCustomGlowButton* openDuringPopup = nullptr;
};

// ---- Presses ------------------------------------------------------------------------------
// The disabled look must come and go with the state: the button's window is repainted.
TEST_F(GlowButtonTest, EnablingOrDisablingRepaintsTheButton) {
  auto* b = AddButton();
  for (bool enabled : {false, true}) {
    UpdateWindow(b->Handle());
    RECT update;
    ASSERT_FALSE(GetUpdateRect(b->Handle(), &update, FALSE));
    b->SetEnabled(enabled);
    EXPECT_TRUE(GetUpdateRect(b->Handle(), &update, FALSE)) << enabled;
    EXPECT_EQ(IsWindowEnabled(b->Handle()) != FALSE, enabled);
  }
}

TEST_F(GlowButtonTest, APressAndReleaseInsideClicksOnce) {
  auto* b = AddButton();
  Press(b);
  EXPECT_EQ(b->ButtonState(), kGlowPressed);
  EXPECT_TRUE(b->Pressed());
  Release(b);
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_EQ(b->ButtonState(), kGlowUp);
  // A release without a press before it clicks nothing.
  Release(b);
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(GlowButtonTest, ADragOutShowsTheButtonUpAndReleasingOutsideClicksNothing) {
  auto* b = AddButton();
  Press(b);
  Drag(b, 200, 5);
  EXPECT_EQ(b->ButtonState(), kGlowUp);
  Drag(b, 50, 20);
  EXPECT_EQ(b->ButtonState(), kGlowPressed);
  Drag(b, 50, 80);
  Release(b, 50, 80);
  EXPECT_TRUE(clicks.empty());
  // A latched button dragged out shows latched.
  b->SetGroupIndex(3);
  b->SetAllowAllUp(true);
  b->SetDown(true);
  Press(b);
  Drag(b, 200, 5);
  EXPECT_EQ(b->ButtonState(), kGlowLatched);
  Release(b, 200, 5);
  EXPECT_TRUE(clicks.empty());
  EXPECT_TRUE(b->Down());
}

// A check button its press put down shows up for as long as the press is dragged about off it
// (the capturing button hears the leave and an entry there), pressed again back on it, and
// stays up released off it.
TEST_F(GlowButtonTest, ACheckButtonsPressDraggedOutShowsItUp) {
  auto* b = AddButton();
  b->SetStyle(bsCheck);
  PlainLook(b);
  const auto wanderOff = [&] {
    for (POINT p : {POINT{200, 5}, POINT{40, 180}, POINT{-150, 210}, POINT{-60, 8}}) {
      Drag(b, p.x, p.y);
      b->Perform(CM_MOUSELEAVE, 0, 0);
      b->Perform(CM_MOUSEENTER, 0, 0);
      FinishFade(b);
      EXPECT_FALSE(b->Down()) << p.x << "," << p.y;
      EXPECT_EQ(b->ButtonState(), kGlowUp) << p.x << "," << p.y;
      EXPECT_EQ(Face(b), RgbOf(kNormal)) << p.x << "," << p.y;
    }
  };
  Press(b);
  ASSERT_TRUE(b->Down());
  wanderOff();
  Drag(b, 50, 20);
  EXPECT_TRUE(b->Down());
  EXPECT_EQ(b->ButtonState(), kGlowPressed);
  wanderOff();
  Release(b, -60, 8);
  EXPECT_FALSE(b->Down());
  EXPECT_TRUE(clicks.empty());
}

TEST_F(GlowButtonTest, TheSplitPartStartsFourteenPixelsFromTheRight) {
  TPopupMenu menu(nullptr);
  auto* b = AddButton();
  b->SetDropDownButton(true);
  b->SetDropDownMenu(&menu);
  int dropDowns = 0;
  b->OnDropDown = [&](TObject*) { ++dropDowns; };
  openDuringPopup = b;
  Press(b, b->Width() - 14, 20);
  Release(b, b->Width() - 14, 20);
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_TRUE(popups.empty());
  Press(b, b->Width() - 13, 20);
  Release(b, b->Width() - 13, 20);
  EXPECT_EQ(clicks.size(), 1u);
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(dropDowns, 1);
  EXPECT_TRUE(popups[0].MenuOpen);
  EXPECT_FALSE(b->MenuOpen());
  const POINT corner = b->ClientToScreen({0, b->Height()});
  EXPECT_EQ(popups[0].X, corner.x);
  EXPECT_EQ(popups[0].Y, corner.y);
  // Opening to the right: the top-right corner.
  b->SetDropDownDirection(ddRight);
  Press(b, b->Width() - 2, 20);
  const POINT right = b->ClientToScreen({b->Width(), 0});
  ASSERT_EQ(popups.size(), 2u);
  EXPECT_EQ(popups[1].X, right.x);
  EXPECT_EQ(popups[1].Y, right.y);
  // At the bottom the part is the lowest 14 pixels.
  b->SetDropDownPosition(dpBottom);
  Press(b, 5, b->Height() - 14);
  Release(b, 5, b->Height() - 14);
  EXPECT_EQ(clicks.size(), 2u);
  Press(b, 5, b->Height() - 13);
  EXPECT_EQ(popups.size(), 3u);
}

TEST_F(GlowButtonTest, WholeButtonAndMenuButtonPressesOpenTheMenu) {
  TPopupMenu menu(nullptr);
  auto* whole = AddButton();
  whole->SetDropDownButton(true);
  whole->SetDropDownSplit(false);
  whole->SetDropDownMenu(&menu);
  Press(whole);
  Release(whole);
  EXPECT_EQ(popups.size(), 1u);
  EXPECT_TRUE(clicks.empty());
  // Grouped or check style, the whole button clicks again.
  whole->SetStyle(bsCheck);
  Press(whole);
  Release(whole);
  EXPECT_EQ(popups.size(), 1u);
  EXPECT_EQ(clicks.size(), 1u);

  auto* menuButton = Add<TKsqGlowMenuButton>(120, 10, 100, 41, "Menu");
  menuButton->SetDropDownMenu(&menu);
  int menuClicks = 0;
  menuButton->OnClick = [&](TObject*) { ++menuClicks; };
  // Split by default: the main part clicks, the arrow opens.
  Press(menuButton);
  Release(menuButton);
  EXPECT_EQ(menuClicks, 1);
  menuButton->SetDropDownButton(false);
  Press(menuButton);
  Release(menuButton);
  EXPECT_EQ(menuClicks, 1);
  EXPECT_EQ(popups.size(), 2u);
  // F4 and accelerators open it too.
  menuButton->SetCaption("&Menu");
  menuButton->Perform(CM_DIALOGCHAR, 'm', 0);
  EXPECT_EQ(popups.size(), 3u);
  WORD f4 = VK_F4;
  menuButton->Perform(WM_KEYDOWN, f4, 0);
  EXPECT_EQ(popups.size(), 4u);
  EXPECT_EQ(menuClicks, 1);
}

// ---- Down and groups ----------------------------------------------------------------------
TEST_F(GlowButtonTest, DownFollowsStyleGroupAndAllowAllUp) {
  struct Case {
    const char* Name;
    TKsqButtonStyle Style;
    int Group;
    bool AllowAllUp, Start, Set, Down;
    int State;
  };
  // clang-format off
  const Case cases[] = {
    {"plain button cannot go down",       bsButton, 0, false, false, true,  false, kGlowUp},
    {"check button goes down",            bsCheck,  0, false, false, true,  true,  kGlowPressed},
    {"check button comes up",             bsCheck,  0, false, true,  false, false, kGlowUp},
    {"grouped button latches",            bsButton, 2, false, false, true,  true,  kGlowLatched},
    {"grouped button stays down",         bsButton, 2, false, true,  false, true,  kGlowLatched},
    {"all up: grouped button comes up",   bsButton, 2, true,  true,  false, false, kGlowUp},
  };
  // clang-format on
  for (const Case& c : cases) {
    auto* b = AddButton();
    b->SetStyle(c.Style);
    b->SetGroupIndex(c.Group);
    b->SetAllowAllUp(true);
    b->SetDown(c.Start);
    b->SetAllowAllUp(c.AllowAllUp);
    b->SetDown(c.Set);
    EXPECT_EQ(b->Down(), c.Down) << c.Name;
    EXPECT_EQ(b->ButtonState(), c.State) << c.Name;
    delete b;
  }
}

TEST_F(GlowButtonTest, PressingAnotherButtonOfTheGroupRaisesTheFirst) {
  TKsqGlowButton* row[3];
  for (int i = 0; i < 3; ++i) {
    row[i] = AddButton("G", 10 + i * 100);
    row[i]->SetGroupIndex(1);
  }
  auto* other = AddButton("Other", 10, 60);
  other->SetGroupIndex(2);
  other->SetDown(true);
  Press(row[1]);
  Release(row[1]);
  EXPECT_TRUE(row[1]->Down());
  Press(row[0]);
  Release(row[0]);
  EXPECT_TRUE(row[0]->Down());
  EXPECT_FALSE(row[1]->Down());
  EXPECT_EQ(row[1]->ButtonState(), kGlowUp);
  EXPECT_TRUE(other->Down());  // another group
  // Without AllowAllUp clicking the down button leaves it down; with it, it comes up.
  Press(row[0]);
  Release(row[0]);
  EXPECT_TRUE(row[0]->Down());
  row[0]->SetAllowAllUp(true);
  Press(row[0]);
  Release(row[0]);
  EXPECT_FALSE(row[0]->Down());
  EXPECT_EQ(clicks.size(), 4u);
}

TEST_F(GlowButtonTest, ACheckButtonTogglesOnPressAndUndoesItWhenReleasedOutside) {
  auto* b = AddButton();
  b->SetStyle(bsCheck);
  Press(b);
  EXPECT_TRUE(b->Down());
  Release(b);
  EXPECT_TRUE(b->Down());
  EXPECT_EQ(clicks.size(), 1u);
  Press(b);
  Release(b);
  EXPECT_FALSE(b->Down());
  Press(b);
  Drag(b, 300, 5);
  Release(b, 300, 5);
  EXPECT_FALSE(b->Down());
  EXPECT_EQ(clicks.size(), 2u);
}

// ---- Fade and repeat ----------------------------------------------------------------------
TEST_F(GlowButtonTest, HoveringFadesInFiveRepaintsAndStopsAtTheSixthTick) {
  auto* b = AddButton("");
  PlainLook(b);
  EXPECT_EQ(Face(b), RgbOf(kNormal));
  b->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_TRUE(b->MouseIn());
  EXPECT_TRUE(b->GlowTimerRunning());
  for (int step = 1; step <= 5; ++step) {
    Tick(b);
    EXPECT_EQ(b->HotLevel(), 20 * step);
    EXPECT_TRUE(Face(b).Near(RgbOf(BlendColor(kHot, kNormal, 20 * step)), 1)) << step;
  }
  EXPECT_TRUE(b->GlowTimerRunning());
  Tick(b);
  EXPECT_FALSE(b->GlowTimerRunning());
  EXPECT_EQ(b->HotLevel(), 100);
  EXPECT_EQ(Face(b), RgbOf(kHot));
  // Leaving fades back down.
  b->Perform(CM_MOUSELEAVE, 0, 0);
  Tick(b);
  Tick(b);
  EXPECT_EQ(b->HotLevel(), 60);
  EXPECT_TRUE(Face(b).Near(RgbOf(BlendColor(kHot, kNormal, 60)), 1));
  FinishFade(b);
  EXPECT_EQ(b->HotLevel(), 0);
  EXPECT_EQ(Face(b), RgbOf(kNormal));
}

TEST_F(GlowButtonTest, APressFadesBetweenHotAndDown) {
  auto* b = AddButton("");
  PlainLook(b);
  b->Perform(CM_MOUSEENTER, 0, 0);
  FinishFade(b);
  Press(b);
  Tick(b);
  Tick(b);
  EXPECT_EQ(b->DownLevel(), 40);
  EXPECT_TRUE(Face(b).Near(RgbOf(BlendColor(kDown, kHot, 40)), 1));
  FinishFade(b);
  EXPECT_EQ(Face(b), RgbOf(kDown));
  // Released with the mouse elsewhere (here it never is over the button): the press ends
  // and the button fades out of hot.
  Release(b);
  EXPECT_FALSE(b->Pressed());
  EXPECT_FALSE(b->MouseIn());
  FinishFade(b);
  EXPECT_EQ(Face(b), RgbOf(kNormal));
}

// A press and release that no pointer made (a menu item presses a button so): the release's
// fade ends the press after its last step painted it, still pressed, as hot. The end is
// painted too, or the button stayed lit until something else painted it.
TEST_F(GlowButtonTest, APressReleasedAwayFromThePointerIsPaintedAtRestWhenItsFadeEnds) {
  auto* b = AddButton("");
  PlainLook(b);
  Press(b);
  Release(b);
  ASSERT_FALSE(b->MouseIn());
  RECT update;
  for (int i = 0; i < 10 && b->GlowTimerRunning(); ++i) {
    UpdateWindow(b->Handle());  // each step painted as it comes
    Tick(b);
  }
  ASSERT_FALSE(b->GlowTimerRunning());
  EXPECT_FALSE(b->Pressed());
  EXPECT_TRUE(GetUpdateRect(b->Handle(), &update, FALSE)) << "the press's end is to be painted";
  EXPECT_EQ(Face(b), RgbOf(kNormal));
}

TEST_F(GlowButtonTest, WithoutAWindowAFadeEndsAtOnce) {
  TKsqGlowButton loose(nullptr);
  loose.Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_FALSE(loose.GlowTimerRunning());
  EXPECT_EQ(loose.HotLevel(), 100);
}

TEST_F(GlowButtonTest, RepeatClicksComeWhileTheButtonHoldsTheMouse) {
  auto* b = AddButton();
  b->SetRepeatClick(true);
  Press(b);
  EXPECT_TRUE(b->RepeatTimerRunning());
  EXPECT_EQ(b->RepeatInterval(), 400);
  Tick(b, TKsqCustomGlowButton::kRepeatTimerId);
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_EQ(b->RepeatInterval(), 100);
  Tick(b, TKsqCustomGlowButton::kRepeatTimerId);
  EXPECT_EQ(clicks.size(), 2u);
  // Another window took the mouse: no click.
  b->SetMouseCapture(false);
  Tick(b, TKsqCustomGlowButton::kRepeatTimerId);
  EXPECT_EQ(clicks.size(), 2u);
  Release(b);
  EXPECT_FALSE(b->RepeatTimerRunning());
  // A click that raises stops the repeating, and the exception goes on.
  b->OnClick = [](TObject*) { throw Exception("refused"); };
  Press(b);
  EXPECT_THROW(Tick(b, TKsqCustomGlowButton::kRepeatTimerId), Exception);
  EXPECT_FALSE(b->RepeatTimerRunning());
  b->SetMouseCapture(false);
}

TEST_F(GlowButtonTest, AButtonGoneDuringAFadeOrRepeatGetsNoMoreTicks) {
  auto* b = AddButton();
  b->SetRepeatClick(true);
  b->Perform(CM_MOUSEENTER, 0, 0);
  Press(b);
  ASSERT_TRUE(b->GlowTimerRunning());
  ASSERT_TRUE(b->RepeatTimerRunning());
  const HWND wnd = b->Handle();
  delete b;
  EXPECT_FALSE(IsWindow(wnd));
  // Both timers were the window's: nothing is left to tick.
  EXPECT_FALSE(KillTimer(wnd, TKsqCustomGlowButton::kGlowTimerId));
  EXPECT_FALSE(KillTimer(wnd, TKsqCustomGlowButton::kRepeatTimerId));
  Application->ProcessMessages();
  EXPECT_TRUE(clicks.empty());
}

// ---- Keys, default and cancel -------------------------------------------------------------
TEST_F(GlowButtonTest, EnterPressesTheFocusedGlowButtonElseTheDefaultOne) {
  auto* edit = Add<TEdit>(10, 200, 100, 21);
  auto* ok = AddButton("Ok", 10, 10);
  ok->SetDefault(true);
  auto* other = AddButton("Other", 120, 10);
  other->SetTabStop(true);
  auto* cancel = AddButton("Cancel", 230, 10);
  cancel->SetCancel(true);
  edit->SetFocus();
  EXPECT_TRUE(ok->IsDefaultNow());
  PressKey(VK_RETURN);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], ok);
  other->SetFocus();
  EXPECT_FALSE(ok->IsDefaultNow());
  EXPECT_TRUE(other->IsDefaultNow());
  PressKey(VK_RETURN);
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[1], other);
  // Escape presses the Cancel button wherever the focus is; not with a modifier.
  PressKey(VK_ESCAPE);
  ASSERT_EQ(clicks.size(), 3u);
  EXPECT_EQ(clicks[2], cancel);
  edit->SetFocus();
  PressKey(VK_RETURN, {ssShift});
  EXPECT_EQ(clicks.size(), 3u);
  EXPECT_TRUE(ok->IsDefaultNow());
}

// A focused glow button passes Tab on to the next tab stop and Shift+Tab back to the one
// before, round the form's end, as any control does; so does one that wants the arrows (a
// toolbar's), which keeps Tab none the less.
TEST_F(GlowButtonTest, TabAndShiftTabPassTheFocusOnFromAGlowButton) {
  auto* edit = Add<TEdit>(10, 200, 100, 21);
  auto* first = AddButton("First", 10, 10);
  auto* second = AddButton("Second", 120, 10);
  first->SetTabStop(true);
  second->SetTabStop(true);
  for (const bool wantsArrows : {false, true}) {
    SCOPED_TRACE(wantsArrows ? "wanting the arrows" : "plain");
    for (TKsqGlowButton* b : {first, second})
      b->OnInternalKeyDown = wantsArrows ? TKeyEvent([](TObject*, WORD&, TShiftState) {}) : TKeyEvent();
    const struct {
      TWinControl* From;
      TShiftState Shift;
      TWinControl* To;
    } steps[] = {{first, {}, second}, {second, {}, edit}, {edit, {ssShift}, second}, {second, {ssShift}, first}};
    for (const auto& step : steps) {
      step.From->SetFocus();
      ASSERT_TRUE(step.From->Focused());
      PressKey(VK_TAB, step.Shift);
      EXPECT_TRUE(step.To->Focused()) << step.From->Caption() << (step.Shift.Empty() ? " Tab" : " Shift+Tab");
    }
  }
}

TEST_F(GlowButtonTest, SpaceClicksTheFocusedButtonOnceAndKeysShowThePress) {
  auto* b = AddButton();
  b->SetTabStop(true);
  b->SetModalResult(mrOk);
  b->SetFocus();
  EXPECT_TRUE(b->HasFocus());
  WORD space = VK_SPACE;
  b->Perform(WM_KEYDOWN, space, 0);
  EXPECT_EQ(b->ButtonState(), kGlowPressed);
  b->Perform(WM_KEYUP, space, 0);
  EXPECT_EQ(b->ButtonState(), kGlowUp);
  PressKey(VK_SPACE);
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_EQ(form->ModalResult(), mrOk);
  // A latched button keeps its look through keys and focus changes.
  b->SetGroupIndex(5);
  b->SetDown(true);
  b->Perform(WM_KEYUP, space, 0);
  EXPECT_EQ(b->ButtonState(), kGlowLatched);
  Add<TEdit>(10, 200, 100, 21)->SetFocus();
  EXPECT_FALSE(b->HasFocus());
  EXPECT_EQ(b->ButtonState(), kGlowLatched);
}

TEST_F(GlowButtonTest, AClickSetsTheModalResultThenRunsTheHookThenOnClick) {
  auto* b = AddButton();
  b->SetModalResult(mrCancel);
  std::vector<std::string> order;
  b->OnInternalClick = [&](TObject*) { order.push_back("hook, modal result " + std::to_string(form->ModalResult())); };
  b->OnClick = [&](TObject*) { order.push_back("OnClick"); };
  Press(b);
  Release(b);
  EXPECT_EQ(order, (std::vector<std::string>{"hook, modal result 2", "OnClick"}));
  // An accelerator clicks too; a reflected click notification as well.
  b->SetCaption("&Read");
  EXPECT_EQ(b->Perform(CM_DIALOGCHAR, 'R', 0), 1);
  b->Perform(CN_COMMAND, MAKEWPARAM(0, BN_CLICKED), 0);
  EXPECT_EQ(order.size(), 6u);
  EXPECT_EQ(b->Perform(CM_DIALOGCHAR, 'x', 0), 0);
}

TEST_F(GlowButtonTest, PressByKeyClicksTogglesOrOpensTheMenu) {
  TPopupMenu menu(nullptr);
  auto* check = AddButton();
  check->SetStyle(bsCheck);
  check->PressByKey();
  EXPECT_TRUE(check->Down());
  EXPECT_EQ(clicks.size(), 1u);
  auto* whole = AddButton("Whole", 120);
  whole->SetDropDownButton(true);
  whole->SetDropDownSplit(false);
  whole->PressByKey();  // no menu: a click
  EXPECT_EQ(clicks.size(), 2u);
  whole->SetDropDownMenu(&menu);
  whole->PressByKey();
  EXPECT_EQ(clicks.size(), 2u);
  EXPECT_EQ(popups.size(), 1u);
}

// ---- Painting -----------------------------------------------------------------------------
TEST_F(GlowButtonTest, CornersShowTheParentAndATransparentButtonItsBackground) {
  auto* panel = Add<TPanel>(0, 0, 300, 200);
  panel->SetColor(clYellow);
  panel->SetBevelOuter(bvNone);
  auto* b = new TKsqGlowButton(form.get());
  b->SetParent(panel);
  b->SetBounds(20, 20, 100, 41);
  PlainLook(b);
  auto painted = Painted(b);
  for (TPoint p : {TPoint(0, 0), TPoint(99, 0), TPoint(0, 40), TPoint(99, 40)})
    EXPECT_EQ(PixelOf(painted.get(), p.x, p.y), RgbOf(clYellow)) << p.x << "," << p.y;
  // A joined piece leaves its joined corners.
  b->SetPosition(bpLeft);
  painted = Painted(b);
  EXPECT_EQ(PixelOf(painted.get(), 0, 0), RgbOf(clYellow));
  EXPECT_NE(PixelOf(painted.get(), 99, 0), RgbOf(clYellow));
  b->SetPosition(bpStandalone);
  // Transparent and not hot: the panel shows through, no frame; hot: the face again.
  b->SetTransparent(true);
  b->SetCaption("");
  painted = Painted(b);
  EXPECT_EQ(CountPixels(painted.get(), TRect(0, 0, 100, 41), clYellow), 100 * 41);
  b->Perform(CM_MOUSEENTER, 0, 0);
  FinishFade(b);
  EXPECT_EQ(Face(b), RgbOf(kHot));
}

TEST_F(GlowButtonTest, StatesPickTheirColours) {
  auto* b = AddButton("");
  PlainLook(b);
  EXPECT_EQ(Face(b), RgbOf(kNormal));
  b->SetGroupIndex(1);
  b->SetDown(true);
  EXPECT_EQ(Face(b), RgbOf(kChecked));
  b->SetGroupIndex(0);
  b->SetStyle(bsCheck);
  b->SetDown(true);
  EXPECT_EQ(Face(b), RgbOf(kChecked));
  b->SetDown(false);
  b->SetEnabled(false);
  EXPECT_EQ(Face(b), RgbOf(kDisabledFill));
  EXPECT_EQ(b->ButtonState(), kGlowDisabled);
  // ShowDisabled off: a disabled button keeps its normal colours.
  b->SetShowDisabled(false);
  EXPECT_EQ(Face(b), RgbOf(kNormal));
  b->SetEnabled(true);
  // Focused with the hot focus type: the hot colours.
  b->SetTabStop(true);
  b->SetFocusType(ftHot);
  b->SetFocus();
  EXPECT_EQ(Face(b), RgbOf(kHot));
}

TEST_F(GlowButtonTest, OnDrawButtonTellsTheState) {
  auto* b = AddButton();
  std::vector<TGlowButtonState> states;
  b->OnDrawButton = [&](TObject*, TCanvas*, TRect, TGlowButtonState s) { states.push_back(s); };
  Painted(b);
  b->Perform(CM_MOUSEENTER, 0, 0);
  Painted(b);
  Press(b);
  Painted(b);
  Release(b);
  using enum TGlowButtonState;
  EXPECT_EQ(states, (std::vector<TGlowButtonState>{gsNormal, gsHot, gsDown}));
}

// ---- Auto size and size states ------------------------------------------------------------
TEST_F(GlowButtonTest, AutoSizeTakesTheMeasuredContentWithSpacingAndMargins) {
  auto* b = AddButton("Verify");
  b->SetAntiAlias(aaNone);
  b->SetAutoSize(true);
  TMeasureCanvas canvas;
  canvas->Font()->Assign(b->Font());
  const TSize text = canvas->TextExtent("Verify");
  // content + 3 spacing + 2 margins + 2 wide, content + 2 spacing + 2 margins high.
  EXPECT_EQ(b->Width(), text.cx + 2 + 6 + 2 + 2);
  EXPECT_EQ(b->Height(), text.cy + 2 + 4 + 2);
  TSize asked;
  GetGlowButtonSizeForState(b, bsLarge, asked);
  EXPECT_EQ(asked.cx, b->Width());
  EXPECT_EQ(asked.cy, b->Height());
  // The drop-down part adds 14 on its side; the hook has the last word.
  b->SetDropDownButton(true);
  b->SetMarginHorz(1);  // a re-measure
  EXPECT_EQ(b->Width(), text.cx + 2 + 6 + 2 + 2 + 14);
  b->OnGetAutoSize = [](TObject*, int& w, int& h) {
    w = 77;
    h = 33;
  };
  b->SetMarginVert(1);
  EXPECT_EQ(b->Width(), 77);
  EXPECT_EQ(b->Height(), 33);
}

TEST_F(GlowButtonTest, SizeStatesForceAGlyphLayoutAndRestoreTheLargeOne) {
  auto* b = AddButton("Program");
  b->SetAntiAlias(aaNone);
  MakeDiscPicture(b->Picture(), 32, clGreen);
  b->SetLayout(TButtonLayout::blGlyphTop);
  b->SetDropDownButton(true);
  b->SetDropDownPosition(dpBottom);
  b->SetAutoSize(true);
  const int largeWidth = b->Width(), largeHeight = b->Height();
  TSize glyphOnly;
  GetGlowButtonSizeForState(b, bsGlyph, glyphOnly);
  // Asking changes nothing.
  EXPECT_EQ(b->Width(), largeWidth);
  EXPECT_EQ(b->SizeState(), bsLarge);
  EXPECT_EQ(b->Layout(), TButtonLayout::blGlyphTop);
  b->SetButtonSizeState(bsGlyph);
  EXPECT_EQ(b->Layout(), TButtonLayout::blGlyphLeft);
  EXPECT_EQ(b->DropDownPosition(), dpRight);
  // A 16 x 16 glyph, no caption, the arrow's 14 at the right.
  EXPECT_EQ(b->Width(), 16 + 6 + 2 + 2 + 14);
  EXPECT_EQ(b->Height(), 16 + 4 + 2);
  EXPECT_EQ(glyphOnly.cx, b->Width());
  EXPECT_EQ(glyphOnly.cy, b->Height());
  b->SetButtonSizeState(bsLabel);
  EXPECT_GT(b->Width(), 16 + 6 + 2 + 2 + 14);
  b->SetButtonSizeState(bsLarge);
  EXPECT_EQ(b->Layout(), TButtonLayout::blGlyphTop);
  EXPECT_EQ(b->DropDownPosition(), dpBottom);
  EXPECT_EQ(b->Width(), largeWidth);
  EXPECT_EQ(b->Height(), largeHeight);
  // The limits switch the state.
  b->SetMaxButtonSizeState(bsLabel);
  EXPECT_EQ(b->SizeState(), bsLabel);
  b->SetMinButtonSizeState(bsLarge);
  EXPECT_EQ(b->SizeState(), bsLarge);
  // Without AutoSize the layout stays.
  b->SetAutoSize(false);
  b->SetButtonSizeState(bsGlyph);
  EXPECT_EQ(b->Layout(), TButtonLayout::blGlyphTop);
}

// ---- Key tips, looks, actions, copying, publishing ----------------------------------------
TEST_F(GlowButtonTest, KeyTipsTakeTheirColoursFromTheAppearance) {
  auto* b = AddButton();
  b->HideShortCutHint();  // never shown: nothing happens
  EXPECT_EQ(b->ShortCutHintWindow(), nullptr);
  b->SetShortCutHint("R");
  std::vector<TButtonSizeState> asked;
  b->OnGetShortCutHintPos = [&](TObject*, TButtonSizeState state, TShortCutHintPos& pos) {
    asked.push_back(state);
    pos = shpBelowBottom;
  };
  b->ShowShortCutHint();
  TShortCutHintWindow* tip = b->ShortCutHintWindow();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->Color(), clWhite);
  EXPECT_EQ(tip->ColorTo(), b->Appearance()->Color());
  EXPECT_EQ(asked, std::vector<TButtonSizeState>{bsLarge});
  EXPECT_EQ(tip->Top(), b->ClientToScreen({0, b->Height()}).y);
  b->ApplyComponentStyle(tsOffice2003Olive);
  EXPECT_EQ(tip->ColorTo(), TColor(0xCFF0EA));
  b->Appearance()->SetColor(clRed);
  EXPECT_EQ(tip->ColorTo(), clRed);
  b->HideShortCutHint();
  EXPECT_FALSE(IsWindowVisible(tip->Handle()));
}

TEST_F(GlowButtonTest, ActionsDriveDownGroupAndImage) {
  TActionList list(form.get());
  TAction* actions[2];
  TKsqGlowButton* buttons[2];
  for (int i = 0; i < 2; ++i) {
    actions[i] = new TAction(form.get());
    actions[i]->SetActionList(&list);
    actions[i]->SetCaption("Act" + std::to_string(i));
    actions[i]->SetGroupIndex(4);
    buttons[i] = AddButton("", 10 + 110 * i);
    buttons[i]->SetAction(actions[i]);
  }
  EXPECT_EQ(buttons[0]->Caption(), "Act0");
  EXPECT_EQ(buttons[0]->GroupIndex(), 4);
  actions[0]->SetChecked(true);
  EXPECT_TRUE(buttons[0]->Down());
  // Checking the other action of the group moves the latched button.
  actions[1]->SetChecked(true);
  EXPECT_TRUE(buttons[1]->Down());
  EXPECT_FALSE(buttons[0]->Down());
  actions[1]->SetImageIndex(2);
  EXPECT_EQ(buttons[1]->ImageIndex(), 2);
  actions[1]->SetGroupIndex(6);
  EXPECT_EQ(buttons[1]->GroupIndex(), 6);
  // A press leaves Down to the action that follows the button; the action runs.
  int executed = 0;
  actions[0]->OnExecute = [&](TObject*) { ++executed; };
  buttons[0]->OnClick = nullptr;
  Press(buttons[0]);
  Release(buttons[0]);
  EXPECT_EQ(executed, 1);
}

TEST_F(GlowButtonTest, AssignCopiesAnotherGlowButtonAndIgnoresTheRest) {
  auto* from = AddButton("From");
  from->SetSpacing(7);
  from->SetRepeatClick(true);
  from->SetModalResult(mrYes);
  from->SetShortCutHint("F");
  from->Notes()->SetText("note");
  from->OfficeHint()->SetTitle("Title");
  MakeDiscPicture(from->Picture(), 16, clRed);
  auto* to = AddButton("To", 120);
  to->Assign(from);
  EXPECT_EQ(to->Caption(), "From");
  EXPECT_EQ(to->Spacing(), 7);
  EXPECT_TRUE(to->RepeatClick());
  EXPECT_EQ(to->ModalResult(), mrYes);
  EXPECT_EQ(to->ShortCutHint(), "F");
  EXPECT_EQ(to->Notes()->Text(), from->Notes()->Text());
  EXPECT_EQ(to->OfficeHint()->Title(), "Title");
  EXPECT_EQ(to->Picture()->Data(), from->Picture()->Data());
  TPanel panel(nullptr);
  to->Assign(&panel);
  EXPECT_EQ(to->Caption(), "From");
}

TEST_F(GlowButtonTest, PublishedDefaultsAndTheVersion) {
  auto* b = new TKsqGlowButton(form.get());
  b->SetName("ReadButton");
  EXPECT_EQ(b->Caption(), "ReadButton");
  b->SetName("ReadButton2");
  EXPECT_EQ(b->Caption(), "ReadButton2");
  struct Row {
    const char *Name, *Value;
  };
  const Row rows[] = {
      {"Width", "100"},
      {"Height", "41"},
      {"AntiAlias", "aaClearType"},
      {"BorderStyle", "bsSingle"},
      {"FocusType", "ftBorder"},
      {"ImageIndex", "-1"},
      {"MarginHorz", "1"},
      {"MarginVert", "1"},
      {"ModalResult", "0"},
      {"Position", "bpStandalone"},
      {"InitRepeatPause", "400"},
      {"RepeatPause", "100"},
      {"RepeatClick", "False"},
      {"Rounded", "True"},
      {"ShortCutHintPos", "shpTop"},
      {"ShowCaption", "True"},
      {"ShowDisabled", "True"},
      {"Spacing", "2"},
      {"TabStop", "False"},
      {"Transparent", "False"},
      {"Trimming", "StringTrimmingNone"},
      {"WordWrap", "True"},
      {"Version", "1.8.4.7"},
      {"AllowAllUp", "False"},
      {"Down", "False"},
      {"GroupIndex", "0"},
      {"Layout", "blGlyphLeft"},
      {"Style", "bsButton"},
      {"MaxButtonSizeState", "bsLarge"},
      {"MinButtonSizeState", "bsGlyph"},
      {"DropDownButton", "False"},
      {"DropDownPosition", "dpRight"},
      {"DropDownDirection", "ddDown"},
      {"DropDownSplit", "True"},
  };
  for (const Row& r : rows) EXPECT_EQ(GetPropValue(b, r.Name), r.Value) << r.Name;
  SetPropValue(b, "Version", "9.9.9.9");
  EXPECT_EQ(b->Version(), "1.8.4.7");
  EXPECT_EQ(b->NotesFont()->Name(), "Tahoma");
  EXPECT_EQ(b->NotesFont()->Size(), 8);
  EXPECT_TRUE(b->DoubleBuffered);
  // The menu button: its own width, a drop-down part, and no Down or group.
  auto* m = new TKsqGlowMenuButton(form.get());
  EXPECT_EQ(m->Width(), 32);
  EXPECT_EQ(GetPropValue(m, "DropDownButton"), "True");
  for (const char* hidden : {"Down", "GroupIndex", "AllowAllUp", "Style", "MaxButtonSizeState", "DropDownDirection"})
    EXPECT_EQ(GetPropInfo(m, hidden), nullptr) << hidden;
  EXPECT_NE(GetPropInfo(m, "Appearance"), nullptr);
}

// glow_button_sample's form (GlowButtonSampleForm.h), as a user meets it: every button that
// draws a drop mark (the split and whole drop-downs, "Menu" and the bare menu button) opens
// the sample's menu from its mark, below the button (its right corner for one that drops to
// the right), and the item chosen names itself in the form's caption; the main part of a split
// one clicks, and names the button there. The sample's menu had no item: the marks opened
// nothing, and a click showed nothing.
TEST_F(GlowButtonTest, EveryDropMarkOfTheSampleOpensItsMenuAndEveryClickIsNamed) {
  glow_sample::TGlowSampleForm sample(nullptr);
  sample.Show();
  std::vector<TKsqCustomGlowButton*> marked;
  for (int i = 0; i < sample.ControlCount(); ++i)
    if (auto* b = dynamic_cast<TKsqCustomGlowButton*>(sample.Controls(i));
        b && (b->DropDownButton() || dynamic_cast<TKsqGlowMenuButton*>(b)))
      marked.push_back(b);
  ASSERT_EQ(marked.size(), 7u) << "five drop-downs, Menu and the bare menu button";
  int choice = 0;
  std::vector<TPopupMenu*> opened;
  TPopupMenu::TrackHandler = [&](TPopupMenu* menu, int, int) {
    opened.push_back(menu);
    return menu->Items()->Count() > choice ? menu->Items()->Items(choice)->Command() : 0u;
  };
  const char* const items[] = {"Read", "Write", "Verify"};
  for (size_t i = 0; i < marked.size(); ++i) {
    TKsqCustomGlowButton* b = marked[i];
    SCOPED_TRACE(b->Caption());
    const bool below = b->DropDownPosition() == dpBottom;
    const POINT mark = below ? POINT{b->Width() / 2, b->Height() - 4} : POINT{b->Width() - 4, b->Height() / 2};
    opened.clear();
    choice = int(i % 3);
    b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(mark.x, mark.y));
    b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(mark.x, mark.y));
    ASSERT_EQ(opened.size(), 1u) << "the mark opened the menu";
    EXPECT_GE(opened[0]->Items()->Count(), 3);
    EXPECT_EQ(sample.Caption(), std::string("Glow buttons - chose ") + items[choice]);
    if (!b->DropDownButton() || !b->DropDownSplit()) continue;
    opened.clear();
    b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    EXPECT_TRUE(opened.empty()) << "the main part clicks";
    EXPECT_EQ(sample.Caption(),
              "Glow buttons - clicked " + (b->Caption().empty() ? std::string("the bare button") : b->Caption()));
  }
}

// Tab and Shift+Tab in the glow buttons' sample walk its buttons in their tab order and back,
// as on any form: the sample's buttons were no tab stops but the "Focused" one, so Tab never
// left it.
TEST(GlowButtonSampleKeys, TabAndShiftTabWalkTheButtonsAndBack) {
  test_support::ChildProcess sample("glow_button_sample.exe");
  ASSERT_TRUE(sample.Started());
  HWND form = nullptr;
  // The caption of the sample's window that has the focus ("" while none has it).
  auto focused = [&] {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    char caption[64] = {};
    if (form && GetGUIThreadInfo(GetWindowThreadProcessId(form, nullptr), &info) && info.hwndFocus)
      GetWindowTextA(info.hwndFocus, caption, sizeof caption);
    return std::string(caption);
  };
  // The button that has the focus once it has moved off `from` (or `from` when it never does).
  auto focusAfter = [&](const std::string& from) {
    const ULONGLONG deadline = GetTickCount64() + test_support::kHangMs;
    std::string now = focused();
    while ((now == from || now.empty()) && GetTickCount64() < deadline) {
      Sleep(20);
      now = focused();
    }
    return now;
  };
  const ULONGLONG deadline = GetTickCount64() + test_support::kHangMs;
  while ((!form || focused() != "Focused") && GetTickCount64() < deadline) {
    if (!form) form = test_support::VisibleWindowOf(GetProcessId(sample.Handle()), "Glow buttons");
    Sleep(20);
  }
  ASSERT_EQ(focused(), "Focused") << "the sample starts with its \"Focused\" button focused";
  ASSERT_EQ(GetForegroundWindow(), form) << "the keys go to the sample, as it started";
  test_support::TapKey(VK_TAB);
  const std::string next = focusAfter("Focused");
  EXPECT_NE(next, "Focused") << "Tab passes the focus on";
  test_support::TapKey(VK_TAB);
  const std::string nextButOne = focusAfter(next);
  EXPECT_NE(nextButOne, next);
  test_support::TapKey(VK_TAB, {VK_SHIFT});
  EXPECT_EQ(focusAfter(nextButOne), next) << "Shift+Tab passes it back";
  test_support::TapKey(VK_TAB, {VK_SHIFT});
  EXPECT_EQ(focusAfter(next), "Focused");
  PostMessageA(form, WM_CLOSE, 0, 0);
  EXPECT_EQ(sample.Wait(), 0u) << "the sample ended by itself";
}

}  // namespace
