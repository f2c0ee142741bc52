// Sizing and moving by mouse on a shown grid, by posted messages: column and row moves with
// their header button, arrows and cursors, vetoes and refused targets, a move cut short by a
// lost mouse; the borders of fixed columns and rows; the platform's sizing with its vetoes,
// events and hint; the double click that sizes a column to its contents; what follows a
// column move (widths, the current column, the column order, sort columns, hidden rows'
// cells); and the image of a cell range, which follows the pointer in moves with ShowCells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KsqGridFixture.h"
#include "PixelProbe.h"

namespace {

class MovingTest : public KsqGridInputTest {
 protected:
  void Post(UINT msg, int x, int y, WPARAM keys) {
    POINT screen{x, y};
    ClientToScreen(grid->Handle(), &screen);
    SetCursorPos(screen.x, screen.y);
    PostMessageA(grid->Handle(), msg, keys, MAKELPARAM(x, y));
    Application->ProcessMessages();
  }
  void Down(int x, int y) { Post(WM_LBUTTONDOWN, x, y, MK_LBUTTON); }
  void Drag(int x, int y) { Post(WM_MOUSEMOVE, x, y, MK_LBUTTON); }
  void Hover(int x, int y) { Post(WM_MOUSEMOVE, x, y, 0); }
  void Up(int x, int y) { Post(WM_LBUTTONUP, x, y, 0); }
  // A point a few pixels into a cell.
  POINT In(int col, int row) {
    const TRect r = grid->CellRect(col, row);
    return {r.left + 8, r.top + 6};
  }
  // A header drag from one cell to another, stopping before the release.
  void DragHeader(TGridCoord from, TGridCoord to) {
    const POINT a = In(from.X, from.Y), b = In(to.X, to.Y);
    Down(a.x, a.y);
    Drag(a.x + 4, a.y);
    Drag(b.x, b.y);
  }
  void AddOption(TGridOption option) {
    TGridOptions options = grid->Options();
    grid->SetOptions(options.Include(option));
  }
  // The arrow windows pointing up (0), down (1), right (2) and left (3).
  TArrowWindow* Arrow(int direction) {
    for (int i = 0; i < grid->ComponentCount(); ++i)
      if (auto* arrow = dynamic_cast<TArrowWindow*>(grid->Components(i)); arrow && arrow->Direction() == direction)
        return arrow;
    return nullptr;
  }
  static bool Shown(TWinControl* popup) {
    return popup && popup->HandleAllocated() && IsWindowVisible(popup->Handle());
  }
  std::vector<std::string> RowTexts(int row) {
    std::vector<std::string> texts;
    for (int col = 0; col < grid->ColCount(); ++col) texts.push_back(grid->Cells(col, row));
    return texts;
  }
};

TEST_F(MovingTest, AColumnMoveTakesItsWidthCellsOrderSortColumnAndCurrentColumn) {
  AddOption(goColMoving);
  grid->DragDropSettings()->ShowCells = false;
  grid->SetColWidths(2, 70);
  grid->MoveToCell(2, 3);
  grid->SortSettings()->Column = 3;
  grid->SortSettings()->IndexShow = true;
  grid->SortIndexes()->AddSortColumn(4, true);
  grid->SortIndexes()->AddSortColumn(1, false);
  std::vector<int> moving;
  grid->OnColumnMoving = [&](TObject*, int col, bool&) { moving.push_back(col); };
  DragHeader({2, 0}, {4, 0});
  EXPECT_EQ(grid->GridState(), gsColMoving);
  EXPECT_TRUE(Shown(grid->moveButton_));
  EXPECT_EQ(grid->moveButton_->Caption, "2,0");
  EXPECT_EQ(Screen->Cursor(), crDrag);
  ASSERT_FALSE(moving.empty());
  EXPECT_EQ(moving.back(), 4);
  const POINT b = In(4, 0);
  Drag(b.x + 2, b.y);  // the arrows mark the target of the move before
  EXPECT_TRUE(Shown(Arrow(0)));
  EXPECT_TRUE(Shown(Arrow(1)));
  Up(b.x + 2, b.y);
  EXPECT_EQ(grid->GridState(), gsNormal);
  EXPECT_FALSE(Shown(grid->moveButton_));
  EXPECT_FALSE(Shown(Arrow(0)));
  EXPECT_EQ(Screen->Cursor(), crDefault);
  EXPECT_TRUE(grid->MovedDuringPress());
  EXPECT_EQ(RowTexts(3), (std::vector<std::string>{"0,3", "1,3", "3,3", "4,3", "2,3", "5,3"}));
  EXPECT_EQ(grid->ColWidths(4), 70);
  EXPECT_EQ(grid->ColWidths(2), 60);
  EXPECT_EQ(grid->Col(), 4);
  EXPECT_EQ(grid->ColumnOrder()->GetCommaValues(), "0,1,3,4,2,5");
  EXPECT_EQ(grid->SortSettings()->Column, 2);
  EXPECT_EQ(grid->SortIndexes()->ColumnAt(0), 3);
  EXPECT_EQ(grid->SortIndexes()->ColumnAt(1), 1);
  EXPECT_FALSE(grid->SortIndexes()->Descending(0));
  EXPECT_TRUE(grid->SortIndexes()->Descending(1));
}

// The button is the dragged header as the look paints it: its caption, font and size, at the
// point where the pointer holds it; the looks with a header gradient lend it theirs, and
// no look leaves the button's lower half in its black default.
TEST_F(MovingTest, TheMoveButtonIsTheDraggedHeaderInTheLooksGradient) {
  AddOption(goColMoving);
  grid->DragDropSettings()->ShowCells = false;
  grid->SetColWidths(2, 70);
  grid->SetRowHeights(0, 24);
  grid->FixedFont()->SetSize(13);
  struct Case {
    TGridLook look;
    bool pair, mirrors;  // the fixed gradient's first two colours, its last two
  };
  const Case cases[] = {
      {glXP, true, false},          {glKsq, true, false},       {glVista, true, true},
      {glOffice2007, false, false}, {glStandard, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.look);
    grid->SetLook(c.look);
    const TFixedCellColors fixed = grid->FixedColors(fcsLook);
    const POINT a = In(2, 0), b = In(4, 0);
    Down(a.x, a.y);
    Drag(a.x + 4, a.y);
    Drag(b.x + 3, b.y + 2);
    TPopupButton* button = grid->moveButton_;
    ASSERT_TRUE(Shown(button));
    EXPECT_EQ(button->Caption, "2,0");
    RECT r{};
    GetWindowRect(button->Handle(), &r);
    POINT held{b.x + 3 - 8, b.y + 2 - 6};  // the press was 8 and 6 pixels into its cell
    ClientToScreen(grid->Handle(), &held);
    EXPECT_EQ(r.left, held.x);
    EXPECT_EQ(r.top, held.y);
    EXPECT_EQ(r.right - r.left, 70);
    EXPECT_EQ(r.bottom - r.top, 24);
    EXPECT_EQ(button->GradFrom, c.pair ? fixed.From : clNone);
    EXPECT_EQ(button->GradTo, c.pair ? fixed.To : clNone);
    EXPECT_EQ(button->GradMirrorFrom, c.mirrors ? fixed.Mirror : clNone);
    EXPECT_EQ(button->GradMirrorTo, c.mirrors ? fixed.MirrorTo : clNone);
    EXPECT_TRUE(!c.mirrors || fixed.Mirror != clNone);
    EXPECT_EQ(button->Images, grid->GridImages());
    EXPECT_EQ(button->Font()->Size(), 13);
    EXPECT_EQ(button->Font()->Style(), grid->FixedFont()->Style());
    TBitmap face;
    face.SetSize(70, 24);
    face.Canvas()->Brush()->SetColor(clWhite);
    face.Canvas()->FillRect(TRect(0, 0, 70, 24));
    button->PaintOn(face.Canvas(), TRect(0, 0, 70, 24));
    EXPECT_NE(face.Canvas()->Pixel(35, 20), clBlack);
    Up(b.x + 3, b.y + 2);
    EXPECT_EQ(grid->Cells(4, 1), "2,1");
    grid->MoveColumn(4, 2);
  }
}

// With ShowCells an image of the moved line's visible cells follows the pointer in place of
// the button (for right-to-left reading its right edge at the pointer plus column 0's
// width), and goes with the release.
TEST_F(MovingTest, WithShowCellsAnImageOfTheLineFollowsThePointer) {
  AddOption(goColMoving);
  AddOption(goRowMoving);
  const int lastRow = grid->TopRow() + grid->VisibleRowCount() - 1;
  const int lastCol = grid->LeftCol() + grid->VisibleColCount() - 1;
  struct Case {
    const char* name;
    TGridCoord from, to;
    TBiDiMode mode;
    int width, height;
  };
  const Case cases[] = {
      {"column", {2, 0}, {4, 0}, bdLeftToRight, 61, grid->CellRect(2, lastRow).bottom + 1},
      {"column, right to left", {2, 0}, {4, 0}, bdRightToLeft, 61, grid->CellRect(2, lastRow).bottom + 1},
      {"row", {0, 3}, {0, 6}, bdLeftToRight, grid->CellRect(lastCol, 3).right + 1, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid->SetBiDiMode(c.mode);
    DragHeader(c.from, c.to);
    TForm* image = grid->moveImage_;
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(Shown(image));
    EXPECT_FALSE(Shown(grid->moveButton_));
    RECT r{};
    GetWindowRect(image->Handle(), &r);
    EXPECT_EQ(r.right - r.left, c.width);
    EXPECT_EQ(r.bottom - r.top, c.height);
    const POINT b = In(c.to.X, c.to.Y);
    POINT held{b.x - 8, b.y - 6};
    ClientToScreen(grid->Handle(), &held);
    EXPECT_EQ(c.mode == bdRightToLeft ? r.right - grid->ColWidths(0) : r.left, held.x);
    EXPECT_EQ(r.top, held.y);
    Up(b.x, b.y);
    EXPECT_EQ(grid->moveImage_, nullptr);
    if (c.from.Y == 0) grid->MoveColumn(c.to.X, c.from.X);
    else grid->MoveRow(c.to.Y, c.from.Y);
  }
  EXPECT_EQ(grid->Cells(2, 3), "2,3");
}

// The arrows mark the target of the move before, at its edge on the side the moved column
// takes: the one pointing up below its header, the one pointing down above it.
TEST_F(MovingTest, TheArrowsMarkTheEdgeTheMovedColumnTakes) {
  AddOption(goColMoving);
  struct Case {
    int target;
    bool rightEdge;
  };
  const Case cases[] = {{4, true}, {3, true}, {1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    DragHeader({2, 0}, {c.target, 0});
    const POINT b = In(c.target, 0);
    Drag(b.x + 1, b.y);
    const TRect cell = grid->CellRect(c.target, 0);
    POINT up{(c.rightEdge ? cell.right : cell.left) - 5, cell.bottom}, down{up.x, cell.top - 8};
    ClientToScreen(grid->Handle(), &up);
    ClientToScreen(grid->Handle(), &down);
    RECT r{};
    ASSERT_TRUE(Shown(Arrow(0)));
    GetWindowRect(Arrow(0)->Handle(), &r);
    EXPECT_EQ(r.left, up.x);
    EXPECT_EQ(r.top, up.y);
    ASSERT_TRUE(Shown(Arrow(1)));
    GetWindowRect(Arrow(1)->Handle(), &r);
    EXPECT_EQ(r.left, down.x);
    EXPECT_EQ(r.top, down.y);
    Up(b.x + 1, b.y);
    grid->MoveColumn(c.target, 2);
  }
}

// Beyond the client area or over the fixed lines each move scrolls one line towards the
// pointer, while there is a line to scroll to (the platform's timer, which would scroll too,
// is stopped).
TEST_F(MovingTest, AMoveScrollsALineAtTheEdges) {
  AddOption(goColMoving);
  AddOption(goRowMoving);
  grid->SetColCount(12);
  grid->SetRowCount(20);
  const int right = grid->ClientWidth() + 5, bottom = grid->ClientHeight() + 5;
  const int lastLeft = grid->ColCount() - grid->VisibleColCount();
  ASSERT_GT(lastLeft, 3);
  const std::vector<POINT> beyondRight(lastLeft + 2, POINT{right, 8});
  struct Case {
    const char* name;
    TGridCoord from;
    std::vector<POINT> moves;
    int leftCol, topRow;
  };
  const Case cases[] = {
      {"right", {2, 0}, {{right, 8}}, 2, 1},
      {"right twice", {2, 0}, {{right, 8}, {right, 9}}, 3, 1},
      {"right, to the end", {2, 0}, beyondRight, lastLeft, 1},
      {"right twice and back", {2, 0}, {{right, 8}, {right, 9}, {20, 8}}, 2, 1},
      {"back from the first", {2, 0}, {{20, 8}}, 1, 1},
      {"down", {0, 3}, {{20, bottom}, {20, bottom + 1}}, 1, 3},
      {"down and up", {0, 3}, {{20, bottom}, {20, 8}}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid->SetLeftCol(1);
    grid->SetTopRow(1);
    const POINT a = In(c.from.X, c.from.Y);
    Down(a.x, a.y);
    KillTimer(grid->Handle(), 1);  // the platform's own scrolling on its timer
    Drag(a.x + 4, a.y + 1);
    for (POINT p : c.moves) {
      // The message alone: moving the pointer too would report a second move.
      PostMessageA(grid->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
      Application->ProcessMessages();
    }
    EXPECT_EQ(grid->LeftCol(), c.leftCol);
    EXPECT_EQ(grid->TopRow(), c.topRow);
    SendMessageA(grid->Handle(), WM_CANCELMODE, 0, 0);
    Up(a.x, a.y);
  }
}

// A move by code takes the same company along, and the cells of hidden rows.
TEST_F(MovingTest, AColumnMovedByCodeTakesHiddenRowsCellsAlong) {
  grid->HideRowRange(5, 6);
  grid->SortSettings()->Column = 1;
  grid->MoveColumn(1, 3);
  EXPECT_EQ(grid->SortSettings()->Column, 3);
  EXPECT_EQ(grid->ColumnOrder()->GetCommaValues(), "0,2,3,1,4,5");
  grid->ShowRowRange(5, 6);
  EXPECT_EQ(RowTexts(5), (std::vector<std::string>{"0,5", "2,5", "3,5", "1,5", "4,5", "5,5"}));
  EXPECT_EQ(RowTexts(6), (std::vector<std::string>{"0,6", "2,6", "3,6", "1,6", "4,6", "5,6"}));
}

// OnRowMoved comes once for a row moved by code; the row a shown floating footer takes is
// no target for code either.
TEST_F(MovingTest, ARowMovedByCodeLeavesTheFootersRowAlone) {
  grid->FooterRowActive = true;
  std::vector<std::pair<int, int>> moved;
  grid->OnRowMoved = [&](TObject*, int from, int to) { moved.emplace_back(from, to); };
  grid->MoveRow(3, 9);
  EXPECT_EQ(grid->Cells(2, 3), "2,3");
  EXPECT_EQ(grid->Cells(2, 9), "2,9");
  grid->MoveRow(3, 8);
  EXPECT_EQ(grid->Cells(2, 8), "2,3");
  EXPECT_EQ(grid->Cells(2, 9), "2,9");
  EXPECT_EQ(moved, (std::vector<std::pair<int, int>>{{3, 8}}));
}

TEST_F(MovingTest, ARowMoveTakesItsHeightAndTheCurrentRow) {
  AddOption(goRowMoving);
  grid->SetRowHeights(3, 26);
  grid->MoveToCell(2, 3);
  std::vector<std::pair<int, int>> moved;
  grid->OnRowMoved = [&](TObject*, int from, int to) { moved.emplace_back(from, to); };
  DragHeader({0, 3}, {0, 6});
  EXPECT_EQ(grid->GridState(), gsRowMoving);
  EXPECT_EQ(grid->moveButton_->Caption, "0,3");
  const POINT b = In(0, 6);
  Up(b.x, b.y);
  EXPECT_EQ(moved, (std::vector<std::pair<int, int>>{{3, 6}}));
  EXPECT_EQ(grid->Cells(2, 6), "2,3");
  EXPECT_EQ(grid->Cells(2, 3), "2,4");
  EXPECT_EQ(grid->RowHeights(6), 26);
  EXPECT_EQ(grid->Row(), 6);
}

// OnColumnMove refusing on the first move ends the move; OnColumnMoving refusing a target
// shows crNoDrop and the release moves nothing (it still counts as a move).
TEST_F(MovingTest, VetoesEndTheMoveOrRefuseTheTarget) {
  AddOption(goColMoving);
  int asked = 0;
  grid->OnColumnMove = [&](TObject*, int col, bool& allow) {
    EXPECT_EQ(col, 2);
    ++asked;
    allow = false;
  };
  DragHeader({2, 0}, {4, 0});
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(grid->GridState(), gsNormal);
  EXPECT_FALSE(Shown(grid->moveButton_));
  Up(In(4, 0).x, In(4, 0).y);
  EXPECT_EQ(grid->Cells(2, 1), "2,1");

  grid->OnColumnMove = nullptr;
  grid->OnColumnMoving = [](TObject*, int col, bool& allow) { allow = col != 4; };
  DragHeader({2, 0}, {4, 0});
  EXPECT_EQ(Screen->Cursor(), crNoDrop);
  Up(In(4, 0).x, In(4, 0).y);
  EXPECT_EQ(grid->Cells(2, 1), "2,1");
  EXPECT_EQ(grid->Cells(4, 1), "4,1");
  EXPECT_TRUE(grid->MovedDuringPress());
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

// The right button leaves a running move alone; losing the mouse ends it as a refused
// release does: button, arrows, cursor and the move timer go, nothing moves.
TEST_F(MovingTest, TheRightButtonKeepsAMoveAndALostMouseEndsIt) {
  AddOption(goColMoving);
  DragHeader({2, 0}, {4, 0});
  const POINT b = In(4, 0);
  EXPECT_EQ(SendMessageA(grid->Handle(), WM_RBUTTONUP, 0, MAKELPARAM(b.x, b.y)), 0);
  EXPECT_EQ(grid->GridState(), gsColMoving);
  EXPECT_NE(grid->moveImage_, nullptr);
  SetCapture(form->Handle());
  Application->ProcessMessages();
  EXPECT_EQ(grid->GridState(), gsNormal);
  EXPECT_EQ(grid->moveImage_, nullptr);
  EXPECT_FALSE(Shown(grid->moveButton_));
  EXPECT_FALSE(Shown(Arrow(0)));
  EXPECT_EQ(Screen->Cursor(), crDefault);
  EXPECT_FALSE(KillTimer(grid->Handle(), 1));
  ReleaseCapture();
  Up(b.x, b.y);
  EXPECT_EQ(grid->Cells(2, 1), "2,1");
  EXPECT_EQ(grid->Cells(4, 1), "4,1");

  // The same with the focus going elsewhere.
  DragHeader({2, 0}, {4, 0});
  form->SetFocus();
  Application->ProcessMessages();
  EXPECT_EQ(grid->GridState(), gsNormal);
  EXPECT_FALSE(Shown(grid->moveButton_));
}

// The system cancelling the mode ends a move; a lost mouse ends a fixed border's sizing
// without a change; the row a shown floating footer takes is no target.
TEST_F(MovingTest, CancelledModesAndTheFootersRowMoveNothing) {
  AddOption(goColMoving);
  DragHeader({2, 0}, {4, 0});
  SendMessageA(grid->Handle(), WM_CANCELMODE, 0, 0);
  EXPECT_EQ(grid->GridState(), gsNormal);
  EXPECT_FALSE(Shown(grid->moveButton_));
  Up(In(4, 0).x, In(4, 0).y);
  EXPECT_EQ(grid->Cells(2, 1), "2,1");

  grid->SetFixedCols(2);
  grid->SetColWidths(0, 40);
  grid->SetColWidths(1, 80);
  grid->MouseActions()->SizeFixedCol = true;
  Hover(119, 50);
  Down(119, 50);
  Drag(100, 50);
  SetCapture(form->Handle());
  Application->ProcessMessages();
  ReleaseCapture();
  Up(100, 50);
  EXPECT_EQ(grid->ColWidths(1), 80);

  AddOption(goRowMoving);
  grid->FooterRowActive = true;
  DragHeader({0, 3}, {0, 9});
  Up(In(0, 9).x, In(0, 9).y);
  EXPECT_EQ(grid->Cells(2, 3), "2,3");
  EXPECT_EQ(grid->Cells(2, 9), "2,9");
  EXPECT_EQ(grid->GridState(), gsNormal);
}

// The borders of fixed columns and rows: the drag's end gives the size, never below 0, and
// OnUpdateColumnSize may change it, but not to a negative width.
TEST_F(MovingTest, FixedBordersSizeToTheReleasePoint) {
  grid->SetFixedCols(2);
  grid->SetFixedRows(2);
  grid->SetColWidths(0, 40);
  grid->SetColWidths(1, 80);
  grid->MouseActions()->SizeFixedCol = true;
  grid->MouseActions()->SizeFixedRow = true;
  struct Case {
    int releaseX;
    int answer;  // OnUpdateColumnSize's width; -1000: left alone
    int width;
  };
  const Case cases[] = {{100, -1000, 60}, {10, -1000, 0}, {100, -5, 60}, {100, 75, 75}, {200, -1000, 160}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.releaseX);
    grid->SetColWidths(1, 80);
    std::vector<std::pair<int, int>> sizing;
    std::vector<int> ended;
    grid->OnColumnSizing = [&](TObject*, int col, int size) { sizing.emplace_back(col, size); };
    grid->OnEndColumnSize = [&](TObject*, int col) { ended.push_back(col); };
    grid->OnUpdateColumnSize = [&](TObject*, int col, int& width) {
      EXPECT_EQ(col, 1);
      if (c.answer != -1000) width = c.answer;
    };
    Hover(119, 50);
    Down(119, 50);
    Drag(c.releaseX, 50);
    Up(c.releaseX, 50);
    EXPECT_EQ(grid->ColWidths(1), c.width);
    EXPECT_EQ(grid->ColWidths(0), 40);
    EXPECT_EQ(ended, std::vector<int>{1});
    ASSERT_FALSE(sizing.empty());
    EXPECT_EQ(sizing.back(), (std::pair<int, int>{1, std::max(c.releaseX - 40, 0)}));
  }
  grid->SetRowHeights(0, 20);
  grid->SetRowHeights(1, 20);
  std::vector<int> rowsEnded;
  grid->OnEndRowSize = [&](TObject*, int row) { rowsEnded.push_back(row); };
  Hover(150, 39);
  Down(150, 39);
  Drag(150, 50);
  Up(150, 50);
  EXPECT_EQ(grid->RowHeights(1), 30);
  EXPECT_EQ(rowsEnded, std::vector<int>{1});
}

TEST_F(MovingTest, FixedBordersNeedTheSettingAndAMoveOverThemFirst) {
  grid->SetFixedCols(2);
  grid->SetColWidths(0, 40);
  Hover(99, 50);
  Down(99, 50);
  Drag(130, 50);
  Up(130, 50);
  EXPECT_EQ(grid->ColWidths(1), 60);  // SizeFixedCol is off

  grid->MouseActions()->SizeFixedCol = true;
  Hover(99, 50);
  PostMessageA(grid->Handle(), CM_MOUSELEAVE, 0, 0);
  Application->ProcessMessages();
  Down(99, 50);
  Drag(130, 50);
  Up(130, 50);
  EXPECT_EQ(grid->ColWidths(1), 60);  // leaving the grid disarmed it
}

// The platform's sizing of a header border: OnColumnSize may refuse it; during the drag
// OnColumnSizing and the hint give the width the release will set.
TEST_F(MovingTest, PlatformSizingAsksReportsAndHints) {
  AddOption(goColSizing);
  grid->HintShowSizing = true;
  std::vector<int> asked;
  grid->OnColumnSize = [&](TObject*, int col, bool& allow) {
    asked.push_back(col);
    allow = col != 2;
  };
  Down(180, 8);
  EXPECT_EQ(grid->GridState(), gsNormal);
  Drag(200, 8);
  Up(200, 8);
  EXPECT_EQ(grid->ColWidths(2), 60);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back(), 2);

  std::vector<std::pair<int, int>> sizing;
  grid->OnColumnSizing = [&](TObject*, int col, int size) { sizing.emplace_back(col, size); };
  Down(240, 8);
  EXPECT_EQ(grid->GridState(), gsColSizing);
  Drag(260, 8);
  EXPECT_TRUE(grid->SizingHintShown);
  ASSERT_FALSE(sizing.empty());
  EXPECT_EQ(sizing.back(), (std::pair<int, int>{3, 80}));
  Up(260, 8);
  EXPECT_EQ(grid->ColWidths(3), 80);
  EXPECT_FALSE(grid->SizingHintShown);
}

TEST_F(MovingTest, ADoubleClickOnAHeaderBorderSizesTheColumnToItsContents) {
  AddOption(goColSizing);
  grid->SetCellText(2, 4, "a text much wider than sixty pixels");
  const int right = grid->CellRect(2, 0).right, next = grid->CellRect(3, 0).left, first = grid->CellRect(1, 0).left;
  struct Case {
    int x;
    bool sized;
  };
  const Case cases[] = {{right - 3, true}, {right - 4, false}, {next + 3, true}, {next + 4, false}, {first + 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    grid->SetColWidths(2, 60);
    std::vector<int> ended;
    grid->OnEndColumnSize = [&](TObject*, int col) { ended.push_back(col); };
    Post(WM_LBUTTONDBLCLK, c.x, 8, MK_LBUTTON);
    Up(c.x, 8);
    EXPECT_EQ(grid->ColWidths(2) > 60, c.sized);
    EXPECT_EQ(ended, c.sized ? std::vector<int>{2} : std::vector<int>{});
  }
  grid->SetColWidths(2, 60);
  grid->OnColumnSize = [](TObject*, int, bool& allow) { allow = false; };
  Post(WM_LBUTTONDBLCLK, right - 2, 8, MK_LBUTTON);
  EXPECT_EQ(grid->ColWidths(2), 60);
  EXPECT_TRUE(grid->AutoSizedOnDblClick());
}

TEST_F(MovingTest, TheDragImageShowsTheCellsSeeThrough) {
  Application->ProcessMessages();
  TBitmap painted;
  painted.SetSize(grid->Width(), grid->Height());
  grid->PaintTo(painted.Canvas()->Handle(), 0, 0);
  TForm* image = grid->CreateDragImage({1, 1, 2, 2});
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Owner(), grid);
  EXPECT_EQ(image->Width(), 180 + 2 - 61);
  EXPECT_EQ(image->Height(), 60 + 2 - 21);
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(image->Handle(), nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 192);
  auto* shown = dynamic_cast<TImage*>(image->Controls(0));
  ASSERT_NE(shown, nullptr);
  TCanvas* canvas = shown->Picture()->Bitmap()->Canvas();
  EXPECT_EQ(canvas->Pixel(10, 5), painted.Canvas()->Pixel(71, 26));
  delete image;

  grid->SetGridFixedLineColor(clRed);
  image = grid->CreateDragImage({0, 2, 0, 3});
  canvas = dynamic_cast<TImage*>(image->Controls(0))->Picture()->Bitmap()->Canvas();
  EXPECT_EQ(canvas->Pixel(0, 10), clRed);
  delete image;
}

}  // namespace
