// The mouse over controls under Wine: capture, cursors and hints.
#include <memory>

#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "VclTestSupport.h"

namespace {

class ControlsInputTest : public FormTest {
 protected:
  void TearDown() override {
    Application->CancelHint();
    FormTest::TearDown();
    ReleaseCapture();
  }
};

// ---- Capture ------------------------------------------------------------------------------
TEST_F(ControlsInputTest, AGraphicControlKeepsTheMouseFromPressToRelease) {
  auto* box = new TPaintBox(form);
  box->SetParent(form);
  box->SetBounds(50, 50, 40, 40);
  std::vector<std::string> log;
  box->OnMouseMove = [&](TObject*, TShiftState, int x, int y) { log.push_back(Format("move %d,%d", {x, y})); };
  box->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
    log.push_back(Format("up %d,%d", {x, y}));
  };
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  form->Show();
  HWND wnd = form->Handle();
  SendMessageA(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 60));
  EXPECT_TRUE(box->MouseCapture());
  EXPECT_EQ(CaptureControl(), box);
  EXPECT_EQ(GetCapture(), wnd);
  // Outside the box the messages still go to it, in its own (here negative) coordinates.
  SendMessageA(wnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, 20));
  SendMessageA(wnd, WM_LBUTTONUP, 0, MAKELPARAM(10, 20));
  EXPECT_EQ(log, (std::vector<std::string>{"move -40,-30", "up -40,-30"}));
  EXPECT_EQ(clicks, 0);  // released away from it
  EXPECT_FALSE(box->MouseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  // Released over it, it clicks.
  SendMessageA(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 60));
  SendMessageA(wnd, WM_LBUTTONUP, 0, MAKELPARAM(61, 61));
  EXPECT_EQ(clicks, 1);
}

// Pressed on itself, a window keeps the mouse until the release, also over a graphic child: the
// release went to the child, which held nothing, and the window kept the capture.
TEST_F(ControlsInputTest, AWindowPressedOnItselfKeepsTheMouseOverItsGraphicChildren) {
  auto* box = new TPaintBox(form);
  box->SetParent(form);
  box->SetBounds(50, 50, 40, 40);
  std::vector<std::string> log;
  box->OnMouseMove = [&](TObject*, TShiftState, int, int) { log.push_back("box move"); };
  box->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("box up"); };
  form->OnMouseMove = [&](TObject*, TShiftState, int x, int y) { log.push_back(Format("form move %d,%d", {x, y})); };
  form->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
    log.push_back(Format("form up %d,%d", {x, y}));
  };
  form->Show();
  HWND wnd = form->Handle();
  SendMessageA(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
  EXPECT_EQ(CaptureControl(), form);
  EXPECT_EQ(GetCapture(), wnd);
  SendMessageA(wnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 60));
  SendMessageA(wnd, WM_LBUTTONUP, 0, MAKELPARAM(61, 61));
  EXPECT_EQ(log, (std::vector<std::string>{"form move 60,60", "form up 61,61"}));
  EXPECT_EQ(CaptureControl(), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  // Once released, the child under the pointer has it again.
  log.clear();
  SendMessageA(wnd, WM_MOUSEMOVE, 0, MAKELPARAM(62, 62));
  EXPECT_EQ(log, std::vector<std::string>{"box move"});
}

TEST_F(ControlsInputTest, CaptureTakenByAnotherWindowEndsTheControlsCapture) {
  auto* box = new TPaintBox(form);
  box->SetParent(form);
  box->SetBounds(50, 50, 40, 40);
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(200, 0, 100, 100);
  int boxMoves = 0;
  box->OnMouseMove = [&](TObject*, TShiftState, int, int) { ++boxMoves; };
  form->Show();
  SendMessageA(form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 60));
  ASSERT_EQ(CaptureControl(), box);
  SetCapture(panel->Handle());
  EXPECT_EQ(CaptureControl(), panel);
  EXPECT_FALSE(box->MouseCapture());
  SendMessageA(form->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(boxMoves, 0);
  // A windowed control captures through its own window; without csCaptureMouse nothing does.
  ReleaseCapture();
  SendMessageA(panel->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(GetCapture(), panel->Handle());
  SendMessageA(panel->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(GetCapture(), nullptr);
  box->ControlStyle.Exclude(csCaptureMouse);
  SendMessageA(form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 60));
  EXPECT_EQ(CaptureControl(), nullptr);
  SendMessageA(form->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(60, 60));
}

// ---- Cursors ------------------------------------------------------------------------------
TEST_F(ControlsInputTest, TheCursorIsThatOfTheControlUnderTheMouse) {
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(0, 0, 100, 100);
  panel->SetCursor(crHandPoint);
  auto* box = new TPaintBox(form);
  box->SetParent(form);
  box->SetBounds(150, 0, 50, 50);
  box->SetCursor(crCross);
  auto* plain = new TPaintBox(form);
  plain->SetParent(form);
  plain->SetBounds(250, 0, 50, 50);
  form->SetCursor(crSizeAll);
  form->Show();
  struct Case {
    TWinControl* Window;
    POINT At;  // client point of the form
    TCursor ScreenCursor;
    TCursor Expected;
  };
  const Case cases[] = {
      {panel, {10, 10}, crDefault, crHandPoint},
      {form, {160, 10}, crDefault, crCross},    // a graphic child's own
      {form, {260, 10}, crDefault, crSizeAll},  // no cursor of its own: its parent's
      {form, {100, 200}, crDefault, crSizeAll},
      {panel, {10, 10}, crHourGlass, crHourGlass},  // the screen's cursor overrides all
      {form, {160, 10}, crHourGlass, crHourGlass},
  };
  for (const Case& c : cases) {
    Screen->SetCursor(c.ScreenCursor);
    POINT screen = form->ClientToScreen(c.At);
    SetCursorPos(screen.x, screen.y);
    SetCursor(nullptr);
    SendMessageA(c.Window->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(c.Window->Handle()),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), Screen->Cursors(c.Expected)) << c.At.x << "," << c.At.y;
  }
  Screen->SetCursor(crDefault);
}

// ---- Focus --------------------------------------------------------------------------------
TEST_F(ControlsInputTest, WindowlessControlsAndDefaultButtonsFollowTheFocus) {
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  auto* inner = new TPaintBox(form);  // deep in a panel, and windowless
  inner->SetParent(panel);
  std::vector<TControl*> heard;
  TWndMethod old = inner->WindowProc;
  inner->WindowProc = [&](TMessage& m) {
    if (m.Msg == CM_FOCUSCHANGED) heard.push_back(reinterpret_cast<TControl*>(m.LParam));
    old(m);
  };
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetTop(100);
  auto* ok = new TButton(form);
  ok->SetParent(form);
  ok->SetTop(150);
  ok->SetDefault(true);
  auto* other = new TButton(form);
  other->SetParent(form);
  other->SetTop(200);
  form->Show();
  auto isDefault = [](TButton* b) { return (GetWindowLongA(b->Handle(), GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON; };
  edit->SetFocus();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.back(), edit);
  EXPECT_TRUE(isDefault(ok));
  // A focused button is the one Enter presses: it shows as the default meanwhile.
  other->SetFocus();
  EXPECT_EQ(heard.back(), other);
  EXPECT_TRUE(isDefault(other));
  EXPECT_FALSE(isDefault(ok));
  edit->SetFocus();
  EXPECT_FALSE(isDefault(other));
  EXPECT_TRUE(isDefault(ok));
  inner->WindowProc = old;
}

// ---- The wheel ----------------------------------------------------------------------------
// Wherever the system delivers the wheel, it goes to the focused control and then up through
// its parents; the first OnMouseWheel that handles it ends the walk, and a wheel nobody
// handles goes on to the system.
TEST_F(ControlsInputTest, TheWheelGoesFromTheFocusedControlUpToItsForm) {
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(0, 0, 200, 200);
  auto* edit = new TEdit(panel);
  edit->SetParent(panel);
  auto* other = new TEdit(form);
  other->SetParent(form);
  other->SetTop(250);
  std::vector<std::string> heard;
  bool panelHandles = true;
  panel->OnMouseWheel = [&](TObject*, TShiftState shift, int delta, POINT pos, bool& handled) {
    heard.push_back(Format("panel %d %d,%d%s", {delta, pos.x, pos.y, shift.Contains(ssCtrl) ? " ctrl" : ""}));
    handled = panelHandles;
  };
  form->OnMouseWheel = [&](TObject* sender, TShiftState, int delta, POINT, bool& handled) {
    heard.push_back(Format("form %d", {delta}));
    handled = sender == form;
  };
  form->Show();
  edit->SetFocus();

  const LRESULT up =
      SendMessageA(other->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, WHEEL_DELTA), MAKELPARAM(7, 9));
  EXPECT_EQ(heard, (std::vector<std::string>{"panel 120 7,9 ctrl"})) << "the focused control's chain, not the one hit";
  EXPECT_NE(up, 0);

  heard.clear();
  panelHandles = false;
  SendMessageA(edit->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-2 * WHEEL_DELTA)), 0);
  EXPECT_EQ(heard, (std::vector<std::string>{"panel -240 0,0", "form -240"}));

  // Nobody handles it: it reaches the system's procedure, which hands it to the parent
  // windows, each asking the focused chain again; the result stays 0.
  heard.clear();
  form->OnMouseWheel = nullptr;
  EXPECT_EQ(SendMessageA(edit->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0), 0);
  EXPECT_FALSE(heard.empty());
}

// ---- Hints --------------------------------------------------------------------------------
// A hint window of the program's own, as the application may be told to use.
class TOwnHintWindow : public THintWindow {
  CLASSLIB_CLASS(TOwnHintWindow, THintWindow)
  using THintWindow::THintWindow;
  static inline std::vector<std::string> activated;
  void ActivateHint(RECT rect, const std::string& hint) override {
    activated.push_back(hint);
    THintWindow::ActivateHint(rect, hint);
  }
};
CLASSLIB_IMPLEMENT(TOwnHintWindow)

class HintTest : public ControlsInputTest {
 protected:
  void SetUp() override {
    ControlsInputTest::SetUp();
    panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(0, 0, 100, 100);
    panel->SetHint("Short|Long");
    panel->SetShowHint(true);
    old = panel->WindowProc;
    panel->WindowProc = [this](TMessage& m) {
      if (m.Msg == CM_HINTSHOW && onHintShow) {
        onHintShow(*reinterpret_cast<THintInfo*>(m.LParam));
        m.Result = 0;
        return;
      }
      old(m);
    };
    Application->HintPause = 1;
    Application->HintShortPause = 1;
    // A hint stays up for the whole case: a machine that stalls for the default pause would
    // hide it between the case's looks.
    Application->HintHidePause = test_support::kHangMs;
    form->Show();
    TOwnHintWindow::activated.clear();
  }
  void TearDown() override {
    panel->WindowProc = old;
    HintWindowClass = THintWindow::StaticClass();
    Application->HintHidePause = 2500;
    ControlsInputTest::TearDown();
  }
  static bool Shown() {
    THintWindow* w = Application->HintWindow();
    return w && w->HandleAllocated() && IsWindowVisible(w->Handle());
  }
  void MoveTo(int x, int y) {
    POINT p = panel->ClientToScreen({x, y});
    SetCursorPos(p.x, p.y);
    SendMessageA(panel->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
  }
  TPanel* panel = nullptr;
  TWndMethod old;
  std::function<void(THintInfo&)> onHintShow;
};

TEST_F(HintTest, TheHintInfoPlacesColoursAndChoosesTheWindow) {
  THintInfo seen;
  onHintShow = [&](THintInfo& info) {
    seen = info;
    info.HintPos = {300, 250};
    info.HintColor = clYellow;
    info.HintWindowClass = TOwnHintWindow::StaticClass();
  };
  MoveTo(10, 20);
  ASSERT_TRUE(PumpUntil(Shown));
  EXPECT_EQ(seen.HintControl, panel);
  EXPECT_EQ(seen.HintStr, "Short");
  EXPECT_EQ(seen.CursorPos.x, 10);
  EXPECT_EQ(seen.CursorPos.y, 20);
  EXPECT_EQ(TRect(seen.CursorRect), TRect(panel->ClientRect()));
  // The default position is below the cursor.
  POINT cursor = panel->ClientToScreen({10, 20});
  EXPECT_EQ(seen.HintPos.x, cursor.x);
  EXPECT_GT(seen.HintPos.y, cursor.y);
  THintWindow* w = Application->HintWindow();
  EXPECT_TRUE(w->Is<TOwnHintWindow>());
  EXPECT_EQ(TOwnHintWindow::activated, (std::vector<std::string>{"Short"}));
  RECT r;
  GetWindowRect(w->Handle(), &r);
  EXPECT_EQ(r.left, 300);
  EXPECT_EQ(r.top, 250);
  EXPECT_EQ(w->Color(), clYellow);
}

TEST_F(HintTest, MovingOutOfTheCursorRectAsksAgain) {
  int asked = 0;
  onHintShow = [&](THintInfo& info) {
    ++asked;
    // Two cells side by side, each with its own text.
    bool right = info.CursorPos.x >= 50;
    info.CursorRect = right ? RECT{50, 0, 100, 100} : RECT{0, 0, 50, 100};
    info.HintStr = right ? "right" : "left";
  };
  MoveTo(10, 10);
  ASSERT_TRUE(PumpUntil(Shown));
  EXPECT_EQ(Application->HintWindow()->Caption(), "left");
  MoveTo(20, 10);  // same cell: the hint stays
  Application->ProcessMessages();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(Shown());
  MoveTo(60, 10);
  ASSERT_TRUE(PumpUntil([&] { return asked == 2 && Shown(); }));
  EXPECT_EQ(Application->HintWindow()->Caption(), "right");
}

TEST_F(HintTest, DisabledControlsHaveHintsAndOthersLendTheirParents) {
  auto* box = new TPaintBox(form);
  box->SetParent(panel);
  box->SetBounds(10, 10, 20, 20);
  box->SetHint("disabled box");
  box->SetShowHint(true);
  box->SetEnabled(false);
  auto* silent = new TPaintBox(form);
  silent->SetParent(panel);
  silent->SetBounds(50, 10, 20, 20);
  silent->SetShowHint(false);
  MoveTo(15, 15);
  ASSERT_TRUE(PumpUntil(Shown));
  EXPECT_EQ(Application->HintWindow()->Caption(), "disabled box");
  EXPECT_EQ(Application->HintControl(), box);
  MoveTo(55, 15);
  ASSERT_TRUE(PumpUntil([] { return Shown() && Application->HintWindow()->Caption() == "Short"; }));
  EXPECT_EQ(Application->HintControl(), panel);
}

// A press or a key while the hint waits out its pause ends it: the pause's end shows nothing
// (a drop-down the press opened would have the hint over it). The pause is long enough for
// the mouse move that placing the cursor queues to arrive before the press.
TEST_F(HintTest, APressOrAKeyBeforeTheHintShowsEndsIt) {
  Application->HintPause = 300;
  for (const UINT message : {WM_LBUTTONDOWN, WM_KEYDOWN}) {
    MoveTo(10, 10);
    Application->ProcessMessages();
    ASSERT_EQ(Application->HintControl(), panel) << message;
    PostMessageA(panel->Handle(), message, 0, 0);
    EXPECT_FALSE(PumpUntil(Shown, 600)) << message;
    EXPECT_EQ(Application->HintControl(), nullptr) << message;
    MoveTo(60, 60);  // the mouse moving on asks again
    EXPECT_TRUE(PumpUntil(Shown)) << message;
    Application->CancelHint();
  }
}

TEST_F(HintTest, HintsHideAfterTheHidePauseAndWhenSwitchedOff) {
  Application->HintHidePause = 50;
  // Its showing is seen by the window itself: a look between two runs of the loop can come
  // after the pause has hidden it again.
  THintWindow* window = Application->HintWindow();
  ASSERT_NE(window, nullptr);
  const TWndMethod inherited = window->WindowProc;
  bool showed = false;
  window->WindowProc = [&](TMessage& m) {
    if (m.Msg == WM_WINDOWPOSCHANGED && (reinterpret_cast<WINDOWPOS*>(m.LParam)->flags & SWP_SHOWWINDOW)) showed = true;
    inherited(m);
  };
  MoveTo(10, 10);
  const bool hidden = PumpUntil([&] { return showed && !Shown(); });
  window->WindowProc = inherited;
  ASSERT_TRUE(showed);
  EXPECT_TRUE(hidden);
  // A hint window class set for the application takes effect once hints are switched off
  // and on again, as the office hint does.
  HintWindowClass = TOwnHintWindow::StaticClass();
  Application->SetShowHint(false);
  EXPECT_EQ(Application->HintWindow(), nullptr);
  Application->SetShowHint(true);
  ASSERT_NE(Application->HintWindow(), nullptr);
  EXPECT_TRUE(Application->HintWindow()->Is<TOwnHintWindow>());
  // Switched off, nothing shows.
  Application->SetShowHint(false);
  Application->HintHidePause = 2500;
  MoveTo(70, 70);
  Application->ProcessMessages();
  Sleep(20);
  Application->ProcessMessages();
  EXPECT_FALSE(Shown());
  Application->SetShowHint(true);
}

}  // namespace
