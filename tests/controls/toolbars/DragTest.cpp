// Dragging bars with a scripted pointer: a timer inside the drag loop puts the cursor on the
// next point and posts the move, then the release. Along a row, off the panel (tearing off at
// 27 pixels, not 26), into another panel and back keeping the window; the floating window
// following its form, its frame and its edge drags; bars, panels and windows freed at any
// point leaving nothing behind.
#include <functional>

#include "DockTestSupport.h"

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
