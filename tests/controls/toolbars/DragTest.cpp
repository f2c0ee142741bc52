// Dragging bars with a scripted pointer: a timer inside the drag loop puts the cursor on the
// next point and posts the move, then the release. Along a row, off the panel (tearing off at
// 27 pixels, not 26), into another panel and back keeping the window; the floating window
// following its form, its frame and its edge drags; bars, panels and windows freed at any
// point leaving nothing behind. A user's drags by the system's pointer: the floating window's
// edges step by step, and bars docked again, after which the form has the keyboard; presses on
// a floating bar, which leave the form active and the other floating bars above it; a click
// away from a menu bar's drop-down, a press on a bar released over one of its buttons, the
// pointer on a button's edge in menu mode and every other way out of the menu mode, after
// which F10 reaches the bar again; a click on a title after its drop-down closed.
#include <functional>

#include "DockTestSupport.h"
#include "StdCtrls.h"
#include "other_program_window.h"
#include "user_input.h"

namespace {

// The pointer's script: each tick moves to the next point (or runs the next action).
struct TPointerScript {
  std::vector<std::function<void()>> Steps;
  size_t Next = 0;
};
TPointerScript* script = nullptr;

void CALLBACK ScriptTick(HWND, UINT, UINT_PTR, DWORD) {
  if (!script) return;
  if (script->Next < script->Steps.size()) script->Steps[script->Next++]();
}

// Steps that wait: each runs once the one before it has run and its condition holds.
struct TWaitingStep {
  std::function<bool()> When;
  std::function<void()> Then;
};
struct TWaitingScript {
  std::vector<TWaitingStep> Steps;
  std::function<void()> Rescue;  // ends the loops a step left running
  size_t Next = 0;
  ULONGLONG Since = 0;  // when the waiting step began waiting
  bool TimedOut = false;
  bool Done() const { return Next == Steps.size(); }
};
TWaitingScript* waiting = nullptr;

// Past the hang bound the rescue runs, again at each bound, so that no menu or keyboard loop
// is left running beneath the test.
void CALLBACK WaitingTick(HWND, UINT, UINT_PTR, DWORD) {
  if (!waiting || waiting->Done()) return;
  if (waiting->Steps[waiting->Next].When()) {
    const TWaitingStep& step = waiting->Steps[waiting->Next++];
    waiting->Since = GetTickCount64();
    step.Then();
  } else if (GetTickCount64() - waiting->Since > test_support::kHangMs) {
    waiting->TimedOut = true;
    waiting->Since = GetTickCount64();
    waiting->Rescue();
  }
}

class DragTest : public DockFormTest {
 protected:
  // Drags the bar from a client point of it through screen points, then releases.
  void Drag(TKsqCustomToolBar* bar, POINT grab, const std::vector<std::function<void()>>& steps) {
    TPointerScript run{steps};
    run.Steps.push_back([] {
      if (HWND w = GetCapture()) PostMessageA(w, WM_LBUTTONUP, 0, 0);
    });
    script = &run;
    const POINT start = bar->ClientToScreen(grab);
    SetCursorPos(start.x, start.y);
    const UINT_PTR timer = SetTimer(nullptr, 0, 15, &ScriptTick);
    bar->DragLoop(TShiftState{ssLeft}, grab.x, grab.y);
    KillTimer(nullptr, timer);
    script = nullptr;
  }
  // A step that puts the pointer at a client point of a control and posts the move.
  static std::function<void()> To(TControl* control, int x, int y) {
    return [control, x, y] {
      const POINT p = control->ClientToScreen(POINT{x, y});
      SetCursorPos(p.x, p.y);
      if (HWND w = GetCapture()) PostMessageA(w, WM_MOUSEMOVE, MK_LBUTTON, 0);
    };
  }
  static std::function<void()> Do(std::function<void()> action) { return action; }
  // Runs the messages until the input sent so far has been taken.
  static void TakeInput() {
    PumpUntil([] {
      Application->ProcessMessages();
      return HIWORD(GetQueueStatus(QS_INPUT)) == 0;
    });
  }
  // A user's drag by the system's pointer: pressed at a screen point, moved through the others,
  // one a timer tick (the bar's drag loop runs meanwhile), and released at the last.
  void DragByPointer(POINT from, const std::vector<POINT>& through) {
    test_support::MovePointer(from);
    TakeInput();
    TPointerScript run;
    for (const POINT p : through) run.Steps.push_back([p] { test_support::MovePointer(p); });
    run.Steps.push_back([] { test_support::LeftButton(false); });
    script = &run;
    const UINT_PTR timer = SetTimer(nullptr, 0, 15, &ScriptTick);
    test_support::LeftButton(true);
    EXPECT_TRUE(PumpUntil([&] { return run.Next == run.Steps.size() && !GetCapture(); })) << "the drag ended";
    TakeInput();
    KillTimer(nullptr, timer);
    script = nullptr;
  }
};

TEST_F(DragTest, ABarMovesAlongItsRowAndTearsOffOnlyPast26Pixels) {
  struct Case {
    const char* Name;
    int Below;  // pointer distance below the panel's bottom edge
    bool AllowFloating;
    bool Floats;
  };
  for (const Case c : {Case{"26 below stays", 26, true, false}, Case{"27 below tears off", 27, true, true},
                       Case{"never without AllowFloating", 40, false, false}}) {
    SCOPED_TRACE(c.Name);
    TKsqDockPanel* top = Panel(daTop);
    TKsqCustomToolBar* bar = Bar(100);
    bar->SetParent(top);
    bar->SetAllowFloating(c.AllowFloating);
    const HWND window = bar->Handle();
    Drag(bar, {3, 10}, {To(top, 60, 10), To(top, 60, top->Height() + c.Below)});
    EXPECT_FALSE(bar->Dragging());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(bar->State(), c.Floats ? 1 : 0);
    EXPECT_EQ(bar->FloatingWindow() != nullptr, c.Floats);
    EXPECT_EQ(bar->Handle(), window) << "the window survives";
    EXPECT_TRUE(bar->DockTargets().empty()) << "targets live only during a drag";
    if (!c.Floats) {
      EXPECT_EQ(bar->Left(), 60 - 3) << "moved along its row, the grabbed point under the pointer";
    }
    delete bar;
    delete top;
  }
}

TEST_F(DragTest, ABarDocksIntoAnotherPanelAndBackKeepingItsWindow) {
  TKsqDockPanel* top = Panel(daTop);
  TKsqDockPanel* left = Panel(daLeft);
  TKsqCustomToolBar* bar = Bar(100);
  bar->SetParent(top);
  const HWND window = bar->Handle();
  std::vector<std::string> seen;
  bar->OnDocked = [&](TObject*, TKsqDockPanel* p) { seen.push_back(p == left ? "left" : "top"); };
  bar->OnFloating = [&](TObject*) { seen.push_back("floating"); };
  TFloatingWindow* floating = nullptr;
  Drag(bar, {3, 10},
       {To(top, 60, top->Height() + 40), Do([&] { floating = bar->FloatingWindow(); }), To(left, 10, 60), Do([&] {
          EXPECT_EQ(bar->Parent(), left);
          EXPECT_EQ(bar->DockAlign(), daLeft) << "upright in the left panel";
          EXPECT_EQ(bar->FloatingWindow(), nullptr) << "docking frees the floating window";
        }),
        To(left, 10, -40), To(top, 150, 10)});
  EXPECT_EQ(seen, (std::vector<std::string>{"floating", "left", "floating", "top"}));
  EXPECT_EQ(bar->Parent(), top);
  EXPECT_EQ(bar->DockAlign(), daTop);
  EXPECT_EQ(bar->Handle(), window);
  EXPECT_NE(floating, nullptr);
  EXPECT_EQ(left->ToolBarCount(), 0);
  EXPECT_EQ(top->ToolBarCount(), 1);
}

TEST_F(DragTest, AFloatingBarFollowsItsFormAndClosesByItsButton) {
  TKsqDockPanel* top = Panel(daTop);
  TKsqCustomToolBar* bar = Bar(100);
  bar->SetParent(top);
  bar->MakeFloating(400, 300, true);
  TFloatingWindow* window = bar->FloatingWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(bar->OwnerForm(), form.get());
  EXPECT_TRUE(window->Visible());
  EXPECT_EQ(window->Left(), 400);
  EXPECT_NE(bar->FloatTimerID(), 0u);
  form->Hide();
  EXPECT_TRUE(PumpUntil([&] { return !window->Visible(); })) << "hidden at the next tick";
  EXPECT_TRUE(bar->HiddenWithForm());
  form->Show();
  EXPECT_TRUE(PumpUntil([&] { return window->Visible(); }));
  int closed = 0;
  bar->OnClose = [&](TObject*) { ++closed; };
  bar->CloseFloating();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(window->Visible());
  EXPECT_FALSE(bar->Visible());
  form->Hide();
  form->Show();
  Application->ProcessMessages();
  Sleep(100);
  Application->ProcessMessages();
  EXPECT_FALSE(window->Visible()) << "a bar hidden meanwhile stays hidden";
  bar->SetAllowFloating(false);
  EXPECT_TRUE(bar->AllowFloating()) << "a floating bar keeps AllowFloating";
}

// Dropped into the floating window a vertical bar turns horizontal and gains the caption.
TEST_F(DragTest, TheFloatingWindowFramesTheBar) {
  TKsqDockPanel* left = Panel(daLeft);
  TKsqCustomToolBar* bar = Bar(100, {}, true);
  bar->SetParent(left);
  ASSERT_EQ(bar->DockAlign(), daLeft);
  bar->MakeFloating(300, 200, true);
  TFloatingWindow* window = bar->FloatingWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(bar->State(), 1);
  EXPECT_EQ(bar->DockAlign(), daTop);
  EXPECT_EQ(bar->Left(), 3);
  EXPECT_EQ(bar->Top(), 3);
  EXPECT_EQ(window->Width(), bar->Width() + 6);
  EXPECT_EQ(window->Height(), bar->Height() + 6);
  // The bar fits its window: no scroll bars were left from its docked place.
  EXPECT_EQ(GetWindowLongA(window->Handle(), GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0);
  const int width = window->Width(), height = window->Height();
  window->SetBorderWidth(4);
  EXPECT_EQ(window->Width(), width + 4);
  EXPECT_EQ(window->Height(), height + 4);
  EXPECT_EQ(bar->Left(), 5);
  EXPECT_EQ(bar->Top(), 5);
}

TEST_F(DragTest, EdgeDragsWrapTheBarIntoRows) {
  TKsqCustomToolBar* bar = new TKsqCustomToolBar(form.get());
  bar->SetParent(form.get());
  bar->SetImages(images);
  for (int i = 0; i < 8; ++i) AddButton(bar, i % 3);
  bar->MakeFloating(200, 200, true);
  TFloatingWindow* window = bar->FloatingWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_GE(bar->MaxFloatingRows(), 4);
  bar->SetFloatingRows(4);
  auto send = [&](UINT msg, int x, int y) { window->Perform(msg, MK_LBUTTON, MAKELPARAM(x, y)); };
  // The right edge: a press 2 pixels inside, also inside the bottom band, is a right-edge drag.
  const int x0 = window->Width() - 2;
  send(WM_LBUTTONDOWN, x0, window->Height() - 2);
  EXPECT_TRUE(window->Resizing());
  EXPECT_EQ(window->ResizeEdge(), 2);
  struct Step {
    int Dx;  // from the edge
    int Rows;
  };
  const int edge = window->Width();
  for (const Step s : {Step{4, 4}, Step{6, 3}}) {
    send(WM_MOUSEMOVE, edge + s.Dx, 10);
    EXPECT_EQ(bar->FloatingRows(), s.Rows) << s.Dx;
  }
  const int anchor = window->Width();
  send(WM_MOUSEMOVE, anchor + 3, 10);
  EXPECT_EQ(bar->FloatingRows(), 2) << "a further 3 pixels the same way";
  send(WM_LBUTTONUP, anchor + 3, 10);
  EXPECT_FALSE(window->Resizing());
  EXPECT_EQ(window->Width(), bar->Width() + 6) << "the window follows the bar";
}

// The floating window's four edges, each dragged by the system's pointer 3 pixels a step and
// back: at every step the window is the bar's size plus the frame, shows the whole bar with no
// scroll bar and keeps its opposite edge, and back where it started the bar has its rows again.
// A bar re-wrapped under its window left scroll bars over its buttons, and a press at the
// window's right edge then landed on one, so it could not be widened again.
TEST_F(DragTest, EdgeDragsByThePointerKeepTheWindowTheBarsSizeAtEveryStep) {
  styler->SetStyle(bsOffice2003Olive);
  TKsqDockPanel* top = Panel(daTop);
  auto* bar = new TKsqCustomToolBar(form.get());
  bar->SetCaption("Floating");
  bar->SetToolBarStyler(styler);
  bar->SetImages(images);
  for (int i = 0; i < 6; ++i) AddButton(bar, i % 3);
  bar->SetParent(top);
  bar->MakeFloating(300, 300, true);
  TFloatingWindow* window = bar->FloatingWindow();
  ASSERT_NE(window, nullptr);
  auto rectOf = [](TWinControl* c) {
    RECT r{};
    GetWindowRect(c->Handle(), &r);
    return r;
  };
  // What the user sees wrong, or nothing.
  auto misfit = [&](const RECT& start, bool keepRight, bool keepBottom) -> std::string {
    const int frame = window->BorderWidth() + 1;
    const RECT w = rectOf(window), b = rectOf(bar);
    RECT client{};
    GetClientRect(window->Handle(), &client);
    if (w.right - w.left != b.right - b.left + 2 * frame || w.bottom - w.top != b.bottom - b.top + 2 * frame)
      return "the window is not the bar's size plus the frame";
    if (b.left - w.left != frame || b.top - w.top != frame) return "the bar is not inside the frame";
    if (client.right != w.right - w.left || client.bottom != w.bottom - w.top) return "a scroll bar shows";
    if (keepRight ? w.right != start.right : w.left != start.left) return "the window's other side moved";
    if (keepBottom ? w.bottom != start.bottom : w.top != start.top) return "the window's other side moved";
    return "";
  };
  struct Case {
    const char* Name;
    int StartRows;
    POINT Press;  // in the window: x, y from its left and top, or, when negative, from its right and bottom
    POINT Out;    // one step of the drag's first leg
    int Changed;  // the rows at the end of the first leg
  };
  const Case cases[] = {
      {"right edge in", 1, {-2, 20}, {-3, 0}, 2},
      {"bottom edge up", 2, {20, -2}, {0, -3}, 1},
      {"left edge in", 1, {1, 20}, {3, 0}, 2},
      {"top edge down", 2, {20, 1}, {0, 3}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    bar->SetFloatingRows(c.StartRows);
    window->SetBounds(300, 300, window->Width(), window->Height());
    const RECT start = rectOf(window);
    const POINT press{c.Press.x < 0 ? start.right + c.Press.x : start.left + c.Press.x,
                      c.Press.y < 0 ? start.bottom + c.Press.y : start.top + c.Press.y};
    const bool keepRight = c.Press.x == 1, keepBottom = c.Press.y == 1;
    test_support::MovePointer(press);
    test_support::LeftButton(true);
    TakeInput();
    ASSERT_TRUE(window->Resizing()) << "the press is on the edge";
    // Out 30 pixels, then back 36.
    for (int step = 1; step <= 22; ++step) {
      const int along = step <= 10 ? step : 20 - step;
      test_support::MovePointer(POINT{press.x + along * c.Out.x, press.y + along * c.Out.y});
      TakeInput();
      const std::string wrong = misfit(start, keepRight, keepBottom);
      EXPECT_EQ(wrong, "") << "step " << step << ", " << bar->FloatingRows() << " rows";
      if (!wrong.empty()) break;
      if (step == 10) {
        EXPECT_EQ(bar->FloatingRows(), c.Changed) << "30 pixels out";
      }
    }
    test_support::LeftButton(false);
    TakeInput();
    EXPECT_FALSE(window->Resizing());
    EXPECT_EQ(bar->FloatingRows(), c.StartRows) << "dragged back, the bar has its rows again";
  }
}

// A form with a menu bar and a Standard bar in its top panel, a bottom panel, an edit with
// the focus, and another bar floating beside it.
class DockKeyboardTest : public DragTest {
 protected:
  void SetUp() override {
    DragTest::SetUp();
    top = Panel(daTop);
    bottom = Panel(daBottom);
    menuBar = new TKsqCustomToolBar(form.get());
    menuBar->SetParent(top);
    menuBar->SetMenu(OneItemMenus(form.get(), {"&File", "&Edit", "&View"}));
    standard = Bar(100, "Standard");
    standard->SetParent(top);
    top->Rows()->MoveToolBarToRow(standard, 1);
    edit = new TEdit(form.get());
    edit->SetBounds(150, 120, 100, 21);
    edit->SetParent(form.get());
    floating = Bar(100, "Floating");
    floating->SetParent(top);
    floating->MakeFloating(form->Left() + form->Width() + 20, form->Top(), true);
    SetForegroundWindow(form->Handle());
    edit->SetFocus();
    TakeInput();
  }
  // What the menu bar shows once the keys are taken: the open drop-down, or nothing. A tick
  // inside the menu's loops closes the drop-down and ends the menu mode by Escape, also when
  // nothing opened within the hang bound.
  std::string DropDownBy(const std::function<void()>& keys) {
    static TKsqCustomToolBar* watched;
    static std::string shown;
    static ULONGLONG deadline;
    static bool done;
    watched = menuBar;
    shown = "nothing";
    done = false;
    deadline = GetTickCount64() + test_support::kHangMs;
    const UINT_PTR timer = SetTimer(nullptr, 0, 15, [](HWND, UINT, UINT_PTR, DWORD) {
      if (done) return;
      if (watched->DropDownShowing()) {
        auto* button = watched->OpenMenuButton();
        shown = "open " + (button && button->MenuItem() ? button->MenuItem()->Caption() : "?");
        EndMenu();
      } else if (GetTickCount64() < deadline) {
        return;
      }
      done = true;
      test_support::TapKey(VK_ESCAPE);
    });
    keys();
    PumpUntil([] { return done; });
    EXPECT_TRUE(PumpUntil([&] { return !menuBar->MenuKeyboardMode() && !menuBar->DropDownShowing(); }));
    KillTimer(nullptr, timer);
    TakeInput();
    return shown;
  }
  // A point of a control, on the screen.
  static POINT At(TControl* c, int x, int y) { return c->ClientToScreen(POINT{x, y}); }
  // A user's click at a screen point.
  static void Click(POINT at) {
    test_support::MovePointer(at);
    test_support::LeftButton(true);
    test_support::LeftButton(false);
  }
  // F10, then a user's click on a title of the menu bar; the pointer then goes back to the
  // client, where no title is lit for being under it.
  void F10AndClick(TControl* title) {
    test_support::TapKey(VK_F10);
    Click(At(title, 5, 5));
    test_support::MovePointer(At(form.get(), 40, 150));
  }
  // The menu bar's button of the given place: File, Edit, View.
  TKsqCustomToolBarButton* Title(int i) {
    return dynamic_cast<TKsqCustomToolBarButton*>(static_cast<TControl*>(menuBar->ControlList()->GetItem(i)));
  }
  // Runs the steps from a timer that ticks inside whatever loop runs meanwhile (a menu's, the
  // bar's keyboard loop, a drag); false when one waited past the hang bound, after which the
  // menus are closed and the menu bar leaves its menu mode.
  bool RunWaiting(std::vector<TWaitingStep> steps) {
    TWaitingScript run{std::move(steps), [this] {
                         EndMenu();
                         menuBar->EndMenuMode();
                       }};
    run.Since = GetTickCount64();
    waiting = &run;
    const UINT_PTR timer = SetTimer(nullptr, 0, 15, &WaitingTick);
    PumpUntil([&] { return run.Done() || (run.TimedOut && !menuBar->MenuKeyboardMode() && MenuWindows().empty()); });
    KillTimer(nullptr, timer);
    waiting = nullptr;
    TakeInput();
    return run.Done() && !run.TimedOut;
  }
  // The input taken, no menu showing (the bar's or the system's), nothing holding the mouse.
  static bool Settled() { return HIWORD(GetQueueStatus(QS_INPUT)) == 0 && MenuWindows().empty() && !GetCapture(); }
  // Steps for RunWaiting: F10, Right, Down, and what then opens ("open" and the bar's button,
  // or a menu of the system's), closed again with the menu mode.
  std::vector<TWaitingStep> F10RightDown(std::string& opened) {
    opened = "nothing";
    return {
        {[] { return true; },
         [] {
           test_support::TapKey(VK_F10);
           test_support::TapKey(VK_RIGHT);
           test_support::TapKey(VK_DOWN);
         }},
        {[] { return !MenuWindows().empty(); },
         [this, &opened] {
           auto* open = menuBar->DropDownShowing() ? menuBar->OpenMenuButton() : nullptr;
           opened = open ? "open " + open->MenuItem()->Caption() : "a menu not the bar's";
           EndMenu();
         }},
        {[this] { return !menuBar->DropDownShowing() && Settled(); },
         [this] {
           if (menuBar->MenuKeyboardMode()) test_support::TapKey(VK_ESCAPE);
         }},
        {[this] { return !menuBar->MenuKeyboardMode(); }, [] {}},
    };
  }
  // The menu bar once a drop-down closed: its menu mode and the buttons drawn highlighted
  // (hot, or still pressed open).
  std::string MenuBarState() {
    std::string shown = menuBar->MenuKeyboardMode() ? "menu mode" : "no menu mode";
    for (int i = 0; i < menuBar->ControlList()->Count(); ++i) {
      auto* b = dynamic_cast<TKsqCustomToolBarButton*>(static_cast<TControl*>(menuBar->ControlList()->GetItem(i)));
      if (b && (b->IsHot() || b->DrawState() != TToolButtonState::Up))
        shown += ", " + b->MenuItem()->Caption() + " lit";
    }
    return shown;
  }
  TKsqDockPanel *top, *bottom;
  TKsqCustomToolBar *menuBar, *standard, *floating;
  TEdit* edit;
};

// Docked again, a bar whose floating window held the activation leaves the form active with
// the focus where it was, so F10 and the access keys reach the menu bar at once: the system
// gave the activation to another bar's floating window, and the keys went nowhere until the
// form was clicked.
TEST_F(DockKeyboardTest, ABarDockedAgainLeavesTheFormActiveWithTheFocusWhereItWas) {
  struct Case {
    const char* Name;
    std::function<void()> Drags;
    TKsqCustomToolBar* Bar;
    TKsqDockPanel* Into;
  };
  const auto grip = [this](TKsqCustomToolBar* bar) { return At(bar, 3, bar->Height() / 2); };
  const Case cases[] = {
      {"the menu bar torn off by its grip and dragged back by its caption",
       [&] {
         DragByPointer(grip(menuBar), {At(top, 60, 10), At(top, 60, top->Height() + 20),
                                       At(top, 60, top->Height() + 60), At(form.get(), 120, 150)});
         ASSERT_EQ(menuBar->State(), 1) << "torn off";
         // The floating window active, as a control of the bar taking the focus makes it (a
         // press leaves the activation with the form).
         SetActiveWindow(menuBar->FloatingWindow()->Handle());
         DragByPointer(At(menuBar, 10, menuBar->CaptionHeight() / 2),
                       {At(form.get(), 120, 120), At(form.get(), 120, 60), At(top, 150, 8), At(top, 152, 8)});
       },
       menuBar, top},
      {"the Standard bar dragged through a tear-off to the empty bottom panel's edge",
       [&] {
         DragByPointer(grip(standard), {At(top, 60, standard->Top() + 10), At(form.get(), 60, 120),
                                        At(form.get(), 60, 150), At(bottom, 60, -5), At(bottom, 62, -5)});
       },
       standard, bottom},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Drags();
    EXPECT_EQ(c.Bar->Parent(), c.Into);
    EXPECT_EQ(c.Bar->FloatingWindow(), nullptr);
    ASSERT_EQ(GetActiveWindow(), form->Handle());
    EXPECT_EQ(GetForegroundWindow(), form->Handle());
    EXPECT_EQ(GetFocus(), edit->Handle());
    EXPECT_EQ(DropDownBy([] {
                test_support::TapKey(VK_F10);
                test_support::TapKey(VK_RIGHT);
                test_support::TapKey(VK_DOWN);
              }),
              "open &Edit")
        << "F10, Right, Down";
    EXPECT_EQ(DropDownBy([] { test_support::TapKey('V', {VK_MENU}); }), "open &View") << "Alt+V";
  }
}

// A floating bar's window shows beside its form and leaves it the activation, with the focus
// where it was, so F10 and the access keys reach the menu bar at once: made floating, torn off
// by the pointer, shown again with its form or after its bar was hidden. The window took the
// activation each time it showed, and the keys went nowhere until the form was clicked.
TEST_F(DockKeyboardTest, AFloatingBarShownOrMadeLeavesTheFormActive) {
  struct Case {
    const char* Name;
    std::function<TKsqCustomToolBar*()> Shows;  // answers the bar that floats
  };
  const Case cases[] = {
      {"a bar torn off by its grip",
       [&] {
         DragByPointer(At(standard, 3, standard->Height() / 2),
                       {At(top, 60, standard->Top() + 10), At(form.get(), 60, 120), At(form.get(), 60, 150)});
         return standard;
       }},
      {"a bar made floating",
       [&] {
         TKsqCustomToolBar* made = Bar(100, "Made");
         made->SetParent(top);
         made->MakeFloating(form->Left() + form->Width() + 20, form->Top() + 100, true);
         return made;
       }},
      {"a floating bar shown again with its form",
       [&] {
         form->Hide();
         PumpUntil([&] { return !IsWindowVisible(floating->FloatingWindow()->Handle()); });
         form->Show();
         edit->SetFocus();
         PumpUntil([&] { return IsWindowVisible(floating->FloatingWindow()->Handle()); });
         return floating;
       }},
      {"a floating bar hidden and shown again",
       [&] {
         floating->Hide();
         floating->Show();
         return floating;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TKsqCustomToolBar* bar = c.Shows();
    TakeInput();
    ASSERT_NE(bar->FloatingWindow(), nullptr);
    EXPECT_TRUE(IsWindowVisible(bar->FloatingWindow()->Handle()));
    EXPECT_EQ(GetActiveWindow(), form->Handle());
    EXPECT_EQ(GetFocus(), edit->Handle());
    std::string opened;
    EXPECT_TRUE(RunWaiting(F10RightDown(opened)));
    EXPECT_EQ(opened, "open &Edit") << "F10, Right, Down";
    EXPECT_EQ(DropDownBy([] { test_support::TapKey('V', {VK_MENU}); }), "open &View") << "Alt+V";
  }
}

// The floating window stays above its form in the system's order of windows when a click into
// the form's client area makes the form active and brings it to the top, as Windows does (Wine
// without a display only activates it, so the test raises it too). A Wine virtual desktop can
// still draw the form over the bar: it restacks its windows by an order of its own.
TEST_F(DockKeyboardTest, AFloatingBarStaysAboveItsFormWhenTheFormIsClicked) {
  DragByPointer(At(standard, 3, standard->Height() / 2),
                {At(top, 60, standard->Top() + 10), At(form.get(), 60, 120), At(form.get(), 60, 150)});
  TFloatingWindow* window = standard->FloatingWindow();
  ASSERT_NE(window, nullptr);
  const HWND floating = window->Handle();
  auto above = [&] {
    for (HWND w = GetWindow(floating, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
      if (w == form->Handle()) return true;
    return false;
  };
  for (const POINT p : {At(form.get(), 20, 150), At(form.get(), 280, 160)}) {
    test_support::MovePointer(p);
    test_support::LeftButton(true);
    test_support::LeftButton(false);
    TakeInput();
    EXPECT_EQ(GetActiveWindow(), form->Handle()) << "the click made the form active";
    SetWindowPos(form->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_TRUE(IsWindowVisible(floating));
    EXPECT_TRUE(above()) << "the floating window above its form";
  }
}

// A press on a floating bar's window leaves the activation with its form, as the window's
// showing does: a drag by its caption, an edge dragged in, its close button. The press made
// the window active: the form's caption turned inactive, Alt+V and Alt+F4 went to the bar's
// window (Alt+F4 closed the bar, not the form), and the form, active again once the bar
// closed, was drawn over the other floating bar in a Wine virtual desktop.
TEST_F(DockKeyboardTest, APressOnAFloatingBarLeavesItsFormActive) {
  DragByPointer(At(standard, 3, standard->Height() / 2),
                {At(top, 60, standard->Top() + 10), At(form.get(), 60, 120), At(form.get(), 60, 150)});
  ASSERT_EQ(standard->State(), 1) << "two bars float";
  TFloatingWindow* window = floating->FloatingWindow();
  ASSERT_NE(window, nullptr);
  const HWND other = window->Handle();
  int deactivated = 0, asked = 0;
  form->OnDeactivate = [&](TObject*) { ++deactivated; };
  // Alt+F4 asks the form, which stays.
  form->OnCloseQuery = [&](TObject*, bool& canClose) {
    ++asked;
    canClose = false;
  };
  const auto edge = [&] {
    RECT r{};
    GetWindowRect(other, &r);
    return POINT{r.right - 2, (r.top + r.bottom) / 2};
  };
  struct Case {
    const char* Name;
    std::function<void()> Presses;
  };
  const Case cases[] = {
      {"a drag by its caption",
       [&] {
         DragByPointer(At(floating, 10, floating->CaptionHeight() / 2),
                       {At(floating, 20, floating->CaptionHeight() / 2), At(floating, 30, 20)});
       }},
      {"its right edge dragged in",
       [&] {
         const POINT from = edge();
         DragByPointer(from, {POINT{from.x - 10, from.y}, POINT{from.x - 20, from.y}, POINT{from.x - 30, from.y}});
         EXPECT_GT(floating->FloatingRows(), 1) << "the bar wrapped";
       }},
      {"the other bar's close button",
       [&] {
         const TRect close = standard->GetCloseButtonRect();
         Click(At(standard, (close.left + close.right) / 2, (close.top + close.bottom) / 2));
         TakeInput();
         EXPECT_FALSE(IsWindowVisible(standard->FloatingWindow()->Handle())) << "closed";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetForegroundWindow(form->Handle());
    TakeInput();
    deactivated = asked = 0;
    c.Presses();
    TakeInput();
    EXPECT_EQ(deactivated, 0) << "the form's caption stayed active";
    EXPECT_EQ(GetActiveWindow(), form->Handle());
    EXPECT_EQ(DropDownBy([] { test_support::TapKey('V', {VK_MENU}); }), "open &View") << "Alt+V";
    test_support::TapKey(VK_F4, {VK_MENU});
    TakeInput();
    EXPECT_EQ(asked, 1) << "Alt+F4 reached the form";
    EXPECT_TRUE(IsWindowVisible(other)) << "the other floating bar stays";
  }
  for (HWND w = GetWindow(other, GW_HWNDNEXT); w != form->Handle(); w = GetWindow(w, GW_HWNDNEXT))
    ASSERT_NE(w, nullptr) << "the other floating bar stays above its form";
  form->OnCloseQuery = nullptr;
  form->OnDeactivate = nullptr;
}

// A drop-down of the menu bar closed by a click away ends the menu mode with it: no button
// stays lit, and the next F10, Right, Down opens Edit again. The bar kept its menu mode and
// Edit lit, and F10 went past it to the form, whose system menu opened, again and again.
// Opened by keys, by the form's menu command or by the pointer; closed by a click on the
// client, on another control, on the caption, by the press that starts a bar's drag, and by
// Escape twice, the keyboard's way out.
TEST_F(DockKeyboardTest, AClickAwayFromADropDownEndsTheMenuMode) {
  TKsqCustomToolBarButton* editButton = Title(1);
  ASSERT_EQ(editButton->MenuItem()->Caption(), "&Edit");
  const auto caption = [this] {
    RECT window{};
    GetWindowRect(form->Handle(), &window);
    return POINT{window.left + 120, (window.top + At(form.get(), 0, 0).y) / 2};
  };
  struct Road {
    const char* Name;
    std::function<void()> Act;
    bool Drags = false;  // moves the Standard bar 10 pixels along its row
  };
  const Road openings[] = {
      {"F10, Right, Down",
       [] {
         test_support::TapKey(VK_F10);
         test_support::TapKey(VK_RIGHT);
         test_support::TapKey(VK_DOWN);
       }},
      {"Alt+E", [] { test_support::TapKey('E', {VK_MENU}); }},
      // What the system sends the form for Alt+E typed where no control of the library takes
      // it as an accelerator: the bar's menu loop starts with the drop-down.
      {"the form's menu command for Alt+E", [this] { PostMessageA(form->Handle(), WM_SYSCOMMAND, SC_KEYMENU, 'e'); }},
      // The pointer then rests on the drop-down, off the bar's buttons.
      {"a click on Edit",
       [&] {
         Click(At(editButton, 5, 5));
         test_support::MovePointer(At(editButton, 10, editButton->Height() + 10));
       }},
  };
  const Road closings[] = {
      {"a click on the client", [&] { Click(At(form.get(), 40, 150)); }},
      {"a click on the edit", [&] { Click(At(edit, 10, 10)); }},
      {"a click on the caption", [&] { Click(caption()); }},
      {"the click that starts a drag of the Standard bar along its row",
       [&] {
         test_support::MovePointer(At(standard, 3, standard->Height() / 2));
         test_support::LeftButton(true);
         test_support::MovePointer(At(standard, 13, standard->Height() / 2));
         test_support::LeftButton(false);
       },
       true},
      {"Escape twice",
       [] {
         test_support::TapKey(VK_ESCAPE);
         test_support::TapKey(VK_ESCAPE);
       }},
  };
  for (const Road& open : openings) {
    for (const Road& close : closings) {
      SCOPED_TRACE(std::string(open.Name) + ", closed by " + close.Name);
      test_support::MovePointer(At(form.get(), 40, 150));
      TakeInput();
      ASSERT_EQ(GetFocus(), edit->Handle());
      const int standardLeft = standard->Left();
      std::string after, next;
      std::vector<TWaitingStep> steps{
          {[] { return true; }, open.Act},
          {[&] { return menuBar->DropDownShowing() && !MenuWindows().empty(); }, close.Act},
          {[&] { return !menuBar->DropDownShowing() && Settled(); }, [&] { after = MenuBarState(); }},
      };
      for (TWaitingStep& step : F10RightDown(next)) steps.push_back(std::move(step));
      EXPECT_TRUE(RunWaiting(std::move(steps))) << "no step waited past the hang bound";
      EXPECT_EQ(after, "no menu mode") << "after the drop-down closed";
      EXPECT_EQ(next, "open &Edit") << "the next F10, Right, Down";
      EXPECT_EQ(TKsqCustomToolBar::KeyboardToolBar(), nullptr);
      EXPECT_EQ(menuBar->HotControl(), nullptr);
      EXPECT_EQ(GetActiveWindow(), form->Handle());
      EXPECT_EQ(standard->Left(), standardLeft + (close.Drags ? 10 : 0)) << "the press reached the grip";
    }
  }
}

// A press on a bar where it shows none of its controls, released over one of its buttons, lets
// the mouse go, and F10, Right, Down opens Edit. The button took the release, the bar kept the
// capture and left F10 to the form, whose system menu opened, until the next click.
TEST_F(DockKeyboardTest, APressBesideABarsButtonsReleasedOverOneLetsTheMouseGo) {
  auto* tools = new TKsqCustomToolBar(form.get());
  for (const char* caption : {"One", "Two"}) {
    auto* button = new TKsqToolBarMenuButton(form.get());
    button->SetCaption(caption);
    button->SetKsqToolBar(tools);
  }
  tools->SetParent(bottom);
  TakeInput();
  struct Case {
    const char* Name;
    TKsqCustomToolBar* Bar;
    std::vector<int> Crossed;  // the buttons the pointer goes over, released over the last
  };
  const Case cases[] = {
      {"a bar, released over its first button", tools, {0}},
      {"a bar, released over its second button", tools, {0, 1}},
      {"the menu bar, released over Edit", menuBar, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto button = [&c](int i) { return static_cast<TControl*>(c.Bar->ControlList()->GetItem(i)); };
    const POINT beside{button(0)->Left() - 1, button(0)->Top() + button(0)->Height() / 2};
    ASSERT_FALSE(c.Bar->PtInDragGrip(TPoint(beside.x, beside.y)));
    ASSERT_EQ(c.Bar->ControlAtPos(beside, true, true), nullptr) << "the press is on the bar itself";
    test_support::MovePointer(At(c.Bar, beside.x, beside.y));
    TakeInput();
    test_support::LeftButton(true);
    for (int i : c.Crossed) test_support::MovePointer(At(button(i), button(i)->Width() / 2, button(i)->Height() / 2));
    test_support::LeftButton(false);
    TakeInput();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(CaptureControl(), nullptr);
    std::string opened;
    EXPECT_TRUE(RunWaiting(F10RightDown(opened))) << "no step waited past the hang bound";
    EXPECT_EQ(opened, "open &Edit") << "F10, Right, Down";
    EXPECT_EQ(GetActiveWindow(), form->Handle());
  }
}

// In the keyboard's menu mode the pointer on a button's lower or right edge, where the bar
// itself takes the move, lights that button and puts out the one lit before; once the mode
// ends, by Escape or by a click away, none stays lit. The bar took the button as its hot one
// without lighting it: File stayed lit after the mode, and Down opened Edit under a lit File.
TEST_F(DockKeyboardTest, ThePointerOnAButtonsEdgeInMenuModeMovesTheLight) {
  struct Edge {
    const char* Name;
    TKsqCustomToolBarButton* Button;
    POINT At;  // in the button
  };
  const Edge edges[] = {
      {"Edit's lower edge", Title(1), {Title(1)->Width() / 2, Title(1)->Height()}},
      {"View's right edge", Title(2), {Title(2)->Width(), Title(2)->Height() / 2}},
  };
  struct Ending {
    const char* Name;
    std::function<void()> Act;
  };
  const Ending endings[] = {
      {"Escape", [] { test_support::TapKey(VK_ESCAPE); }},
      {"a click on the client", [this] { Click(At(form.get(), 40, 150)); }},
  };
  for (const Edge& edge : edges) {
    for (const Ending& ending : endings) {
      SCOPED_TRACE(std::string(edge.Name) + ", ended by " + ending.Name);
      ASSERT_EQ(menuBar->ControlAtPos(menuBar->ScreenToClient(At(edge.Button, edge.At.x, edge.At.y)), true, true),
                nullptr)
          << "the bar takes the move itself";
      test_support::MovePointer(At(form.get(), 40, 150));
      TakeInput();
      std::string lit, after, opened;
      std::vector<TWaitingStep> steps{
          {[] { return true; }, [] { test_support::TapKey(VK_F10); }},
          {[this] { return menuBar->MenuKeyboardMode(); },
           [&] { test_support::MovePointer(At(edge.Button, edge.At.x, edge.At.y)); }},
          {[&] { return menuBar->HotControl() == edge.Button; },
           [&] {
             lit = MenuBarState();
             ending.Act();
           }},
          {[this] { return !menuBar->MenuKeyboardMode() && Settled(); }, [&] { after = MenuBarState(); }},
      };
      for (TWaitingStep& step : F10RightDown(opened)) steps.push_back(std::move(step));
      EXPECT_TRUE(RunWaiting(std::move(steps))) << "no step waited past the hang bound";
      EXPECT_EQ(lit, "menu mode, " + edge.Button->MenuItem()->Caption() + " lit");
      EXPECT_EQ(after, "no menu mode");
      EXPECT_EQ(opened, "open &Edit") << "F10, Right, Down";
      EXPECT_EQ(menuBar->HotControl(), nullptr);
    }
  }
}

// However the keyboard's menu mode is left, nothing stays lit and the next F10, Right, Down
// opens Edit: by Escape, F10 or Alt, by a click anywhere (the client, another bar or its grip,
// another window of the program) and by the activation going to another program. Entered by
// F10, or back on the bar by Escape from a drop-down of the menu mode, one opened by keys or by
// a click on its title. F10 went past the bar to the form's system menu; after a drop-down
// closed by Escape the bar no longer held the mouse, so a click did not end the mode; and with
// the activation gone the button stayed lit, and the click that brought the form back went to
// the bar. A title's press in the mode ended the mode, so Escape left the bar, and in the next
// mode a press anywhere the bar took (the client, a bar's grip) went to that title and opened
// its drop-down.
TEST_F(DockKeyboardTest, EveryWayOutOfTheMenuModeLeavesNothingLitAndF10ForTheBar) {
  RECT frame{};
  GetWindowRect(form->Handle(), &frame);
  const test_support::TOtherProgramWindow other({frame.left, frame.bottom + 20, frame.left + 200, frame.bottom + 120});
  SetForegroundWindow(form->Handle());
  edit->SetFocus();
  TakeInput();
  ASSERT_EQ(GetActiveWindow(), form->Handle());
  struct Entry {
    const char* Name;
    std::function<void()> Keys;
    bool Drops;  // a drop-down opens, closed by Escape
    std::string Lit;
    // When set, Escape twice closes the drop-down and leaves the mode, and these keys enter it
    // again.
    std::function<void()> Again = nullptr;
  };
  const Entry entries[] = {
      {"F10", [] { test_support::TapKey(VK_F10); }, false, "&File"},
      {"F10, Right, Down, Escape",
       [] {
         test_support::TapKey(VK_F10);
         test_support::TapKey(VK_RIGHT);
         test_support::TapKey(VK_DOWN);
       },
       true, "&Edit"},
      // What the system sends the form for Alt+V typed where no control takes it as an
      // accelerator: the bar's menu mode starts with the drop-down.
      {"the form's menu command for Alt+V, Escape",
       [this] { PostMessageA(form->Handle(), WM_SYSCOMMAND, SC_KEYMENU, 'v'); }, true, "&View"},
      // The title's press takes the mouse through the bar, which held it already.
      {"F10, a click on File, Escape", [this] { F10AndClick(Title(0)); }, true, "&File"},
      {"F10, a click on File, Escape twice, F10, Right", [this] { F10AndClick(Title(0)); }, true, "&Edit",
       [] {
         test_support::TapKey(VK_F10);
         test_support::TapKey(VK_RIGHT);
       }},
  };
  const POINT client = At(form.get(), 40, 150);
  struct Exit {
    const char* Name;
    std::function<void()> Act;
    bool Deactivates = false;  // the form then comes back by a click on its client
  };
  const Exit exits[] = {
      {"Escape", [] { test_support::TapKey(VK_ESCAPE); }},
      {"F10", [] { test_support::TapKey(VK_F10); }},
      {"Alt", [] { test_support::TapKey(VK_MENU); }},
      {"a click on the client", [&] { Click(client); }},
      {"a click on the Standard bar", [&] { Click(At(standard, standard->Width() / 2, standard->Height() / 2)); }},
      {"a press on the Standard bar's grip", [&] { Click(At(standard, 3, standard->Height() / 2)); }},
      {"a click on the floating bar's window",
       [&] { Click(At(floating, floating->Width() / 2, floating->Height() / 2)); }},
      // As a click on it does on a display; here the bar holding the mouse would take the click.
      {"the activation going to another program's window", [&] { SetForegroundWindow(other.Handle()); }, true},
  };
  for (const Entry& entry : entries) {
    for (const Exit& exit : exits) {
      SCOPED_TRACE(std::string(entry.Name) + ", left by " + exit.Name);
      test_support::MovePointer(client);
      TakeInput();
      ASSERT_EQ(GetFocus(), edit->Handle());
      std::string lit, after, next;
      std::vector<TWaitingStep> steps{{[] { return true; }, entry.Keys}};
      if (entry.Drops)
        steps.push_back({[this] { return menuBar->DropDownShowing() && !MenuWindows().empty(); },
                         [&entry] {
                           for (int i = entry.Again ? 2 : 1; i > 0; --i) test_support::TapKey(VK_ESCAPE);
                         }});
      if (entry.Again) steps.push_back({[this] { return !menuBar->MenuKeyboardMode() && Settled(); }, entry.Again});
      steps.push_back({[this] {
                         return menuBar->MenuKeyboardMode() && menuBar->HotControl() && !menuBar->DropDownShowing() &&
                                MenuWindows().empty() && HIWORD(GetQueueStatus(QS_INPUT)) == 0;
                       },
                       [&] {
                         lit = MenuBarState();
                         exit.Act();
                       }});
      steps.push_back({[this] { return !menuBar->MenuKeyboardMode() && Settled(); },
                       [&] {
                         after = MenuBarState();
                         if (exit.Deactivates) Click(client);
                       }});
      steps.push_back({[this] { return Settled() && GetActiveWindow() == form->Handle(); }, [] {}});
      for (TWaitingStep& step : F10RightDown(next)) steps.push_back(std::move(step));
      EXPECT_TRUE(RunWaiting(std::move(steps))) << "no step waited past the hang bound";
      EXPECT_EQ(lit, "menu mode, " + entry.Lit + " lit");
      EXPECT_EQ(after, "no menu mode");
      EXPECT_EQ(next, "open &Edit") << "the next F10, Right, Down";
      EXPECT_EQ(TKsqCustomToolBar::KeyboardToolBar(), nullptr);
      EXPECT_EQ(menuBar->HotControl(), nullptr);
      EXPECT_EQ(GetActiveWindow(), form->Handle());
    }
  }
}

// A click on a title opens its drop-down however the last one closed with the pointer resting
// on that title; only the click that closes it does not open it again. Closed by Escape or by
// an item chosen with Enter, the bar took the next click on the title for the closing one: it
// lit the title and opened nothing, every second time.
TEST_F(DockKeyboardTest, AClickOnATitleOpensItsDropDownHoweverTheLastOneClosed) {
  const POINT file = At(Title(0), 5, 5), client = At(form.get(), 40, 150);
  struct Closing {
    const char* Name;
    std::function<void()> Act;
  };
  const Closing closings[] = {
      {"Escape", [] { test_support::TapKey(VK_ESCAPE); }},
      {"Enter on its item", [] { test_support::TapKey(VK_RETURN); }},
      {"a click on the title", [&] { Click(file); }},
  };
  for (const Closing& closing : closings) {
    SCOPED_TRACE(closing.Name);
    std::vector<std::string> opened;
    const auto clickFile = [&] { return TWaitingStep{[] { return Settled(); }, [&] { Click(file); }}; };
    const auto onceOpen = [&](std::function<void()> then) {
      return TWaitingStep{[this] { return menuBar->DropDownShowing() && !MenuWindows().empty(); },
                          [this, &opened, then] {
                            opened.push_back(menuBar->OpenMenuButton()->MenuItem()->Caption());
                            then();
                          }};
    };
    std::vector<TWaitingStep> steps{
        clickFile(),
        onceOpen(closing.Act),
        {[this] { return !menuBar->DropDownShowing() && Settled(); }, [&] { Click(client); }},
        clickFile(),
        onceOpen([] { EndMenu(); }),
        {[this] { return !menuBar->DropDownShowing() && Settled(); }, [] {}},
    };
    EXPECT_TRUE(RunWaiting(std::move(steps))) << "no step waited past the hang bound";
    EXPECT_EQ(opened, (std::vector<std::string>{"&File", "&File"}));
    EXPECT_EQ(menuBar->HotControl(), nullptr);
  }
}

TEST_F(DragTest, FreeingBarsWindowsAndPanelsLeavesNothingBehind) {
  // A floating bar freed takes its window along.
  TKsqDockPanel* top = Panel(daTop);
  TKsqCustomToolBar* bar = Bar(100);
  bar->SetParent(top);
  bar->MakeFloating(300, 300, true);
  HWND windowHandle = bar->FloatingWindow()->Handle();
  delete bar;
  EXPECT_FALSE(IsWindow(windowHandle));
  // A floating window freed by its owner lets the bar go; the bar floats again later.
  bar = Bar(100);
  bar->SetParent(top);
  bar->MakeFloating(300, 300, true);
  delete bar->FloatingWindow();
  EXPECT_EQ(bar->FloatingWindow(), nullptr);
  EXPECT_EQ(bar->State(), 2);
  EXPECT_EQ(bar->FloatTimerID(), 0u);
  bar->SetParent(top);
  bar->MakeFloating(300, 300, true);
  EXPECT_NE(bar->FloatingWindow(), nullptr);
  bar->SetParent(top);
  EXPECT_EQ(bar->FloatingWindow(), nullptr) << "docking by code frees the window too";
  // A panel freed during a drag leaves its targets; the drag goes on.
  TKsqDockPanel* left = Panel(daLeft);
  Drag(bar, {3, 10},
       {To(top, 60, top->Height() + 40), Do([&] { delete left; }), To(form.get(), 10, 100), To(form.get(), 20, 120)});
  EXPECT_EQ(bar->State(), 1);
  for (const auto& t : bar->DockTargets()) EXPECT_NE(t.Panel, left);
  // A bar freed inside its own drag ends the loop untouched.
  bar->SetParent(top);
  Drag(bar, {3, 10}, {To(top, 50, 10), Do([&] { delete bar; }), To(top, 80, 10)});
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(top->ToolBarCount(), 0);
  // A panel freed with a bar in it, and the bar dragged after.
  TKsqCustomToolBar* other = Bar(100);
  other->SetParent(top);
  delete top;
  other->SetParent(form.get());
  other->SetBounds(10, 100, other->Width(), other->Height());
  EXPECT_EQ(other->Left(), 10);
  EXPECT_EQ(other->HomeDockPanel(), nullptr);
}

}  // namespace
