// The wheel, IntelliZoom and IntelliPan on a shown grid of 40 rows, by messages: wheel
// notches scroll or move (the grid's own step, then the platform's), Ctrl zooms, and the
// middle button pans one step per WM_TIMER 999 (the real timer is stopped, so each tick is
// one the test posts) until a press, a key, or the mouse or focus going elsewhere.
#include <gtest/gtest.h>

#include <string>

#include "KsqGridFixture.h"

namespace {

constexpr UINT_PTR kPanTimer = 999;

class WheelTest : public KsqGridInputTest {
 protected:
  void SetUp() override {
    KsqGridInputTest::SetUp();
    grid->SetRowCount(40);
    grid->wheelScrollLines_ = 3;
    Application->ProcessMessages();
  }
  // One notch (down: towards the user); the grid's answer.
  LRESULT Notch(bool down) {
    POINT p{30, 30};
    ClientToScreen(grid->Handle(), &p);
    return SendMessageA(grid->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, down ? -WHEEL_DELTA : WHEEL_DELTA),
                        MAKELPARAM(p.x, p.y));
  }
  void PointerAt(POINT client) {
    ClientToScreen(grid->Handle(), &client);
    SetCursorPos(client.x, client.y);
  }
  // A middle press at the origin; the pan's own timer is stopped (it must have run).
  void StartPan(POINT origin) {
    PointerAt(origin);
    PostMessageA(grid->Handle(), WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(origin.x, origin.y));
    Application->ProcessMessages();
    ASSERT_TRUE(grid->Panning());
    EXPECT_TRUE(KillTimer(grid->Handle(), kPanTimer));
  }
  void Tick(int times = 1) {
    for (int i = 0; i < times; ++i) {
      PostMessageA(grid->Handle(), WM_TIMER, kPanTimer, 0);
      Application->ProcessMessages();
    }
  }
};

TEST_F(WheelTest, NotchesScrollOrMoveByTheIncrementOrTheSystemsLines) {
  struct Case {
    const char* name;
    TWheelAction action;
    int increment, lines, footers;
    bool down;
    int row, top;          // before
    int wantRow, wantTop;  // after
    LRESULT result;
  };
  const int page = 9;  // rows in view below the fixed row
  const Case cases[] = {
      // Moving: the grid's step, then the platform's own one-row step.
      {"move 3 down", waMoveSelection, 3, 1, 0, true, 1, 1, 5, 1, 1},
      {"move system lines down", waMoveSelection, 0, 3, 0, true, 1, 1, 5, 1, 0},
      {"move 3 up", waMoveSelection, 3, 1, 0, false, 10, 5, 6, 5, 1},
      {"move up stops at the first row", waMoveSelection, 3, 1, 0, false, 2, 1, 1, 1, 1},
      {"move down stops above the footers", waMoveSelection, 3, 1, 2, true, 35, 30, 37, 30, 1},
      {"move a page", waMoveSelection, 0, int(WHEEL_PAGESCROLL), 0, true, 1, 1, 1 + page + 1, 3, 0},
      // Scrolling: the current row stays.
      {"scroll 3 down", waScroll, 3, 1, 0, true, 1, 1, 1, 4, 1},
      {"scroll system lines up", waScroll, 0, 3, 0, false, 20, 10, 20, 7, 0},
      {"scroll up stops at the first row", waScroll, 3, 1, 0, false, 20, 2, 20, 1, 1},
      {"scroll down stops at the last page", waScroll, 3, 1, 0, true, 35, 30, 35, 40 - page, 1},
      {"scroll a page", waScroll, 0, int(WHEEL_PAGESCROLL), 0, true, 20, 1, 20, 1 + page, 0},
      {"scroll a page up", waScroll, 0, int(WHEEL_PAGESCROLL), 0, false, 20, 12, 20, 12 - page, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid->SetFixedFooters(c.footers);
    grid->MouseActions()->WheelIncrement = c.increment;
    grid->MouseActions()->SetWheelAction(c.action);
    grid->wheelScrollLines_ = c.lines;
    grid->SetRow(c.row);
    grid->SetTopRow(c.top);
    ASSERT_EQ(grid->VisibleRowCount(), page);
    EXPECT_EQ(Notch(c.down), c.result);
    EXPECT_EQ(grid->Row(), c.wantRow);
    EXPECT_EQ(grid->TopRow(), c.wantTop);
  }
}

TEST_F(WheelTest, NothingMovesWithoutANormalRowNorWithOneFixedRowAlways) {
  grid->SetRow(1);
  grid->SetRowCount(3);
  grid->SetFixedFooters(2);
  grid->MouseActions()->WheelIncrement = 3;
  const int row = grid->Row();
  EXPECT_EQ(Notch(true), 0);
  EXPECT_EQ(grid->Row(), row);
  Notch(false);
  EXPECT_EQ(grid->Row(), row);

  grid->SetFixedFooters(0);
  grid->FixedRowAlways = true;
  grid->SetRowCount(1);
  grid->SetTopRow(0);
  const int top = grid->TopRow();
  EXPECT_EQ(Notch(true), 0);
  EXPECT_EQ(grid->TopRow(), top);
}

// The form may take the wheel first: the grid's own step is skipped, the platform's is not.
TEST_F(WheelTest, TheParentClaimsTheWheelFirst) {
  int asked = 0;
  form->OnMouseWheel = [&](TObject*, TShiftState, int, POINT, bool& handled) {
    ++asked;
    handled = true;
  };
  grid->MouseActions()->WheelIncrement = 3;
  grid->SetRow(1);
  EXPECT_EQ(Notch(true), 0);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(grid->Row(), 2);
}

TEST_F(WheelTest, CtrlZoomsEveryPositiveSizeAtMostTenSteps) {
  grid->wheelScrollLines_ = 1;
  grid->SetColWidths(2, 1);
  grid->SetColWidths(3, 0);
  SetModifiers({ssCtrl});
  for (int notch = 0; notch < 11; ++notch) Notch(true);
  EXPECT_EQ(grid->ZoomTotal, 10);
  EXPECT_EQ(grid->ColWidths(1), 70);
  EXPECT_EQ(grid->ColWidths(2), 11);
  EXPECT_EQ(grid->ColWidths(3), 0);  // hidden by width stays hidden
  EXPECT_EQ(grid->RowHeights(5), 30);
  EXPECT_EQ(grid->Row(), 12);  // the platform's wheel still takes its one-row steps
  for (int notch = 0; notch < 11; ++notch) Notch(false);
  EXPECT_EQ(grid->ZoomTotal, -1);
  EXPECT_EQ(grid->ColWidths(1), 59);
  EXPECT_EQ(grid->ColWidths(2), 1);  // never shrunk to 0
  EXPECT_EQ(grid->RowHeights(5), 19);

  grid->IntelliZoom = false;
  grid->SetRow(1);
  Notch(true);
  EXPECT_EQ(grid->ZoomTotal, -1);
  EXPECT_EQ(grid->Row(), 3);  // Ctrl held, but no zoom: the grid's line and the platform's
}

TEST_F(WheelTest, ZoomStaysWithinTenEitherWay) {
  grid->Zoom(7);
  grid->Zoom(4);
  EXPECT_EQ(grid->ZoomTotal, 7);
  grid->Zoom(-17);
  grid->Zoom(-3);
  EXPECT_EQ(grid->ZoomTotal, -10);
  EXPECT_EQ(grid->ColWidths(1), 50);
}

TEST_F(WheelTest, PanningMovesTheCurrentCellOneStepPerTickBeyondFivePixels) {
  grid->IntelliPan = ipBoth;
  grid->MoveToCell(2, 5);
  const POINT origin{150, 100};
  grid->Update();  // no paint left to cover the marker
  StartPan(origin);
  // The marker of both directions at the press point: its see-through corner white, its
  // middle black.
  HDC dc = GetDC(grid->Handle());
  EXPECT_EQ(GetPixel(dc, origin.x + 1, origin.y + 1), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, origin.x + 13, origin.y + 13), RGB(0, 0, 0));
  ReleaseDC(grid->Handle(), dc);
  EXPECT_EQ(GetCursor(), LoadCursor(GetModuleHandleA(nullptr), MAKEINTRESOURCE(8000)));
  struct Case {
    int dx, dy;
    TGridCoord want;  // after two ticks
  };
  const Case cases[] = {
      {5, -5, {2, 5}}, {6, 0, {4, 5}}, {0, 6, {4, 7}}, {-6, -6, {2, 5}}, {-60, 0, {1, 5}}, {0, 300, {1, 7}},
  };
  for (const Case& c : cases) {
    PointerAt({origin.x + c.dx, origin.y + c.dy});
    Tick(2);
    EXPECT_EQ(grid->Col(), c.want.X) << c.dx << "," << c.dy;
    EXPECT_EQ(grid->Row(), c.want.Y) << c.dx << "," << c.dy;
  }
  Key(VK_ESCAPE);
  EXPECT_FALSE(grid->Panning());
  EXPECT_NE(GetCapture(), grid->Handle());
}

TEST_F(WheelTest, PanDirectionsFollowIntelliPanAndScrollWithWaScroll) {
  const POINT origin{150, 100};
  grid->MoveToCell(2, 5);
  grid->IntelliPan = ipVertical;
  StartPan(origin);
  PointerAt({origin.x + 40, origin.y + 40});
  Tick();
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(grid->Row(), 6);
  PostMessageA(grid->Handle(), WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(origin.x, origin.y));
  Application->ProcessMessages();
  EXPECT_FALSE(grid->Panning());

  grid->IntelliPan = ipHorizontal;
  StartPan(origin);
  PointerAt({origin.x + 40, origin.y + 40});
  Tick();
  EXPECT_EQ(grid->Col(), 3);
  EXPECT_EQ(grid->Row(), 6);
  EXPECT_EQ(GetCursor(), LoadCursor(GetModuleHandleA(nullptr), MAKEINTRESOURCE(8003)));
  Key(VK_ESCAPE);

  grid->IntelliPan = ipBoth;
  grid->MouseActions()->SetWheelAction(waScroll);
  grid->SetTopRow(3);
  StartPan(origin);
  PointerAt({origin.x + 40, origin.y + 40});
  Tick(2);
  EXPECT_EQ(grid->TopRow(), 5);
  EXPECT_EQ(grid->Row(), 6);  // scrolling leaves the current cell
  PointerAt({origin.x, origin.y - 40});
  Tick(10);
  EXPECT_EQ(grid->TopRow(), 1);
  Key(VK_ESCAPE);

  grid->IntelliPan = ipNone;
  PostMessageA(grid->Handle(), WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(origin.x, origin.y));
  Application->ProcessMessages();
  EXPECT_FALSE(grid->Panning());
}

TEST_F(WheelTest, NoPanStepWithoutANormalRowOrColumn) {
  grid->IntelliPan = ipBoth;
  grid->MoveToCell(2, 5);
  grid->SetFixedRightCols(5);
  const POINT origin{150, 100};
  StartPan(origin);
  PointerAt({origin.x + 40, origin.y + 40});
  Tick(3);
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(grid->Row(), 5);
  Key(VK_ESCAPE);
}

// Losing the mouse, the focus or the window ends panning: a tick after that moves nothing.
TEST_F(WheelTest, LosingTheCaptureTheFocusOrTheWindowEndsPanning) {
  grid->MoveToCell(2, 5);
  const POINT origin{150, 100};
  for (const char* way : {"capture", "focus", "window"}) {
    SCOPED_TRACE(way);
    StartPan(origin);
    EXPECT_EQ(GetCapture(), grid->Handle());
    if (way == std::string("capture")) SetCapture(form->Handle());
    else if (way == std::string("focus")) form->SetFocus();
    else grid->RecreateWnd();
    Application->ProcessMessages();
    EXPECT_FALSE(grid->Panning());
    EXPECT_TRUE(grid->ShowHint());
    EXPECT_NE(GetCursor(), LoadCursor(GetModuleHandleA(nullptr), MAKEINTRESOURCE(8000)));
    PointerAt({origin.x, origin.y + 40});
    Tick(2);
    EXPECT_EQ(grid->Row(), 5);
    ReleaseCapture();
    grid->SetFocus();
  }
}

}  // namespace
