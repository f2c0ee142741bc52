// The class library's string grid on a shown form: keys, clicks, the wheel and setters all
// asking OnSelectCell first, ranges, drags that size and move, the drag timer and the thumb,
// the inplace editor, sparse cell storage and the stored form description.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "Forms.h"
#include "Grids.h"
#include "Streaming.h"
#include "VclTestSupport.h"

namespace {

// 10 x 30 cells of 64 x 24 (65 x 25 with the lines) in a client area of exactly 320 x 200:
// columns 1..3 and rows 1..7 are fully visible at the start; the last top row is 23.
class StringGridTest : public VclTest {
 protected:
  // The form's position is fixed so that the system doesn't place it. Without scroll bars the size
  // of 322 x 202 less a border of 1 at each side leaves the 320 x 200 on which the coordinates in
  // these tests rest.
  void SetUp() override {
    VclTest::SetUp();
    form = std::make_unique<TForm>(nullptr);
    form->SetPosition(poDesigned);
    form->SetBounds(50, 50, 400, 300);
    grid = new TStringGrid(form.get());
    grid->SetScrollBars(ssNone);
    grid->SetParent(form.get());
    grid->SetBounds(0, 0, 322, 202);
    grid->SetColCount(10);
    grid->SetRowCount(30);
    grid->OnSelectCell = TSelectCellEvent(this, &StringGridTest::SelectCell);
    form->Show();
    grid->SetFocus();
    // The messages waiting from showing and focusing are handled here, so that they don't fall
    // into the middle of a test.
    Application->ProcessMessages();
  }
  void TearDown() override {
    // The grid was created with the form as its owner and goes with it, so the raw pointer must
    // not be used after this line.
    form.reset();
    VclTest::TearDown();
  }

  // The question is noted before it is answered, so asked also counts the moves that were refused.
  void SelectCell(TObject*, int col, int row, bool& can) {
    asked.push_back({col, row});
    can = allow;
  }
  // The modifiers are set just around the key and cleared afterwards; a Ctrl or Shift left over
  // would change what the next key or click does.
  void Key(WORD key, TShiftState shift = {}) {
    SetModifiers(shift);
    grid->Perform(WM_KEYDOWN, key, 1);
    SetModifiers({});
  }
  // The button flag is missing on release, as in real messages, where the button is already up by
  // then.
  void Mouse(UINT msg, int x, int y) { grid->Perform(msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y)); }
  void Click(int x, int y) {
    Mouse(WM_LBUTTONDOWN, x, y);
    Mouse(WM_LBUTTONUP, x, y);
  }
  TGridCoord Current() const { return {grid->Col(), grid->Row()}; }

  std::unique_ptr<TForm> form;
  TStringGrid* grid = nullptr;
  std::vector<TGridCoord> asked;
  bool allow = true;
};

TEST_F(StringGridTest, GeometryOfTheView) {
  EXPECT_EQ(grid->ClientWidth(), 320);
  EXPECT_EQ(grid->ClientHeight(), 200);
  EXPECT_EQ(grid->VisibleColCount(), 3);
  EXPECT_EQ(grid->VisibleRowCount(), 7);
  // Column 2 starts at 2 x 65 = 130 and row 3 at 3 x 25 = 75. The cell is 64 x 24, as the grid
  // line is not part of it.
  EXPECT_EQ(grid->CellRect(2, 3), TRect(130, 75, 194, 99));
  EXPECT_EQ(grid->CellRect(4, 1), TRect(260, 25, 320, 49));  // cut at the client edge
  EXPECT_EQ(grid->CellRect(5, 1), TRect());                  // not in view
  EXPECT_EQ(grid->CellRect(1, 20), TRect());
  EXPECT_EQ(grid->MouseCoord(162, 87), (TGridCoord{2, 3}));
  EXPECT_EQ(grid->MouseCoord(10, 10), (TGridCoord{0, 0}));
  EXPECT_EQ(grid->MouseCoord(-1, 10), (TGridCoord{-1, -1}));
  EXPECT_EQ(grid->MouseCoord(10, 400), (TGridCoord{-1, -1}));
  grid->SetTopRow(10);
  // After scrolling, the top row stands right below the fixed one, so row 10 now has the place
  // that row 1 had.
  EXPECT_EQ(grid->CellRect(1, 10), TRect(65, 25, 129, 49));
  EXPECT_EQ(grid->MouseCoord(70, 30), (TGridCoord{1, 10}));
  EXPECT_EQ(grid->ColumnsWidth(0, 10), 650);
  // The widths and heights include the lines: two million rows of 25 make fifty million, which
  // still fits an int.
  grid->SetRowCount(2000000);
  EXPECT_EQ(grid->RowsHeight(0, 2000000), 50000000);
}

TEST_F(StringGridTest, Keys) {
  struct Case {
    const char* name;
    TGridOptions extra;
    TGridCoord start;
    WORD key;
    TShiftState shift;
    TGridCoord end;
    int topRow;
    // The number of questions is checked as well as the target: a key that just scrolls, or can't
    // move, must not ask at all, and a move asks once.
    size_t asks;
  };
  const TShiftState none, ctrl{ssCtrl}, shiftKey{ssShift};
  // With 7 rows in view, page down goes from 1 to 8. For page up, focusing row 20 first scrolls
  // the top to 14; both then go back by 7, to row 13 and top 7. The last top row is 30 - 7 = 23.
  const Case cases[] = {
      {"down", {}, {1, 1}, VK_DOWN, none, {1, 2}, 1, 1},
      {"up at the top", {}, {1, 1}, VK_UP, none, {1, 1}, 1, 0},
      {"right", {}, {1, 1}, VK_RIGHT, none, {2, 1}, 1, 1},
      {"end", {}, {1, 1}, VK_END, none, {9, 1}, 1, 1},
      {"home", {}, {5, 3}, VK_HOME, none, {1, 3}, 1, 1},
      {"ctrl+home", {}, {5, 10}, VK_HOME, ctrl, {1, 1}, 1, 1},
      {"ctrl+end", {}, {1, 1}, VK_END, ctrl, {9, 29}, 23, 1},
      {"page down", {}, {1, 1}, VK_NEXT, none, {1, 8}, 8, 1},
      {"page up", {}, {1, 20}, VK_PRIOR, none, {1, 13}, 7, 1},
      {"ctrl+page down", {}, {1, 1}, VK_NEXT, ctrl, {1, 7}, 1, 1},
      {"ctrl+down scrolls only", {}, {1, 1}, VK_DOWN, ctrl, {1, 1}, 2, 0},
      {"tab without goTabs", {}, {1, 1}, VK_TAB, none, {1, 1}, 1, 0},
      {"tab", {goTabs}, {9, 1}, VK_TAB, none, {1, 2}, 1, 1},
      {"shift+tab", {goTabs}, {1, 2}, VK_TAB, shiftKey, {9, 1}, 1, 1},
      {"row select: right scrolls", {goRowSelect}, {1, 1}, VK_RIGHT, none, {1, 1}, 1, 0},
      {"row select: end", {goRowSelect}, {1, 1}, VK_END, none, {1, 29}, 23, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The options are written anew for each case, so that goTabs or goRowSelect from one row
    // doesn't reach the next.
    grid->SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect} + c.extra);
    // The view is put back before the focus is set, since FocusCell may scroll from there to show
    // the start cell.
    grid->SetTopRow(1);
    grid->SetLeftCol(1);
    grid->FocusCell(c.start.X, c.start.Y, true);
    // Cleared after FocusCell, so that a question asked on the way to the start cell isn't counted
    // for the key.
    asked.clear();
    Key(c.key, c.shift);
    EXPECT_EQ(Current(), c.end);
    EXPECT_EQ(grid->TopRow(), c.topRow);
    EXPECT_EQ(asked.size(), c.asks);
    if (!asked.empty()) {
      EXPECT_EQ(asked.back(), c.end);
    }
  }
}

TEST_F(StringGridTest, ShiftExtendsTheRange) {
  Key(VK_DOWN, {ssShift});
  Key(VK_DOWN, {ssShift});
  Key(VK_RIGHT, {ssShift});
  // The range reads left, top, right, bottom: two steps down and one right from (1, 1) make
  // columns 1 to 2 and rows 1 to 3.
  EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 2, 3}));
  Key(VK_DOWN);
  // A plain key starts from the end that was moved, (2, 3), and not from where the range began,
  // and it shrinks the range to one cell.
  EXPECT_EQ(grid->Selection(), (TGridRect{2, 4, 2, 4}));
}

TEST_F(StringGridTest, OneVetoStopsEveryWayOfMoving) {
  allow = false;
  Key(VK_DOWN);
  Key(VK_END, {ssCtrl});
  Click(162, 87);
  // The wheel distance travels in the high word; the cast keeps the 16 bits of the negative
  // number, which means one notch down.
  grid->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  grid->SetRow(5);
  grid->SetCol(3);
  EXPECT_EQ(Current(), (TGridCoord{1, 1}));
  // Two keys, a click, a notch of the wheel and two setters make six moves, and each asks exactly
  // once even though it is refused.
  EXPECT_EQ(asked.size(), 6u);
  allow = true;
  Click(162, 87);
  EXPECT_EQ(Current(), (TGridCoord{2, 3}));
  grid->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(Current(), (TGridCoord{2, 4}));
  grid->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(Current(), (TGridCoord{2, 3}));
  // The rows run from 0 to 29. A row outside raises even though the handler would now allow the
  // move.
  EXPECT_THROW(grid->SetRow(30), EInvalidGridOperation);
}

TEST_F(StringGridTest, DragSelectsARangeAndScrollsAtTheEdgeOnItsTimer) {
  Mouse(WM_LBUTTONDOWN, 97, 37);  // cell (1, 1)
  Mouse(WM_MOUSEMOVE, 225, 112);  // cell (3, 4)
  EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 3, 4}));
  Mouse(WM_MOUSEMOVE, 225, 260);  // below the cells: the timer takes over
  // The ticks are sent by hand, with the timer's id 1, instead of being waited for. Each extends
  // the range by one row: from row 4, ten ticks reach 14, and with 7 rows in view the top is then
  // 8.
  for (int tick = 0; tick < 10; ++tick) grid->Perform(WM_TIMER, 1, 0);
  Mouse(WM_LBUTTONUP, 225, 260);
  EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 3, 14}));
  EXPECT_EQ(grid->TopRow(), 8);
  // The current cell stays where the drag began; the other end of the range is what follows the
  // mouse.
  EXPECT_EQ(Current(), (TGridCoord{1, 1}));
  EXPECT_EQ(grid->GridState(), gsNormal);
}

TEST_F(StringGridTest, DragsSizeAColumnAndMoveOne) {
  grid->SetOptions(grid->Options() + TGridOptions{goColSizing, goColMoving});
  // Column 1 covers 65 to 128 and its line is at 129. Dragging from there by 30 makes the width 64
  // + 30 = 94.
  Mouse(WM_LBUTTONDOWN, 129, 10);  // the right border of column 1
  EXPECT_EQ(grid->GridState(), gsColSizing);
  Mouse(WM_MOUSEMOVE, 159, 10);
  Mouse(WM_LBUTTONUP, 159, 10);
  EXPECT_EQ(grid->ColWidths(1), 94);
  EXPECT_EQ(grid->ColWidths(2), 64);

  std::vector<std::pair<int, int>> moved;
  grid->OnColumnMoved = [&](TObject*, int from, int to) { moved.push_back({from, to}); };
  TObject marker;
  grid->SetCells(1, 1, "one");
  grid->SetObjects(1, 1, &marker);
  Mouse(WM_LBUTTONDOWN, 97, 10);  // the header of column 1
  // With the wider column 1, column 2 runs from 160 and column 3 from 225 to 289, so 250 is over
  // column 3.
  Mouse(WM_MOUSEMOVE, 250, 10);   // over column 3
  Mouse(WM_LBUTTONUP, 250, 10);
  EXPECT_EQ(moved, (std::vector<std::pair<int, int>>{{1, 3}}));
  EXPECT_EQ(grid->Cells(3, 1), "one");
  EXPECT_EQ(grid->Objects(3, 1), &marker);
  // The columns between close up: the old column 2 is now column 1, and its cell was empty.
  EXPECT_EQ(grid->Cells(1, 1), "");
  EXPECT_EQ(grid->ColWidths(3), 94);  // the width went with it
}

// A move cancelled half-way moves nothing; its mark and its timer go.
TEST_F(StringGridTest, ACancelledMoveMovesNothing) {
  // The using-declaration makes CancelMove public in this local type, so that the test can call it
  // from outside the class.
  struct TCancellingGrid : TStringGrid {
    using TStringGrid::CancelMove;
    using TStringGrid::TStringGrid;
  };
  // This second grid covers the first and belongs to the form as well, so it isn't deleted here.
  auto* movable = new TCancellingGrid(form.get());
  movable->SetParent(form.get());
  movable->SetBounds(0, 0, 322, 202);
  TGridOptions options = movable->Options();
  movable->SetOptions(options.Include(goColMoving));
  movable->SetCells(1, 1, "one");
  std::vector<std::pair<int, int>> moved;
  movable->OnColumnMoved = [&](TObject*, int from, int to) { moved.push_back({from, to}); };
  movable->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(97, 10));
  movable->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(250, 10));
  // A drag that hadn't become a move would make the checks below pass for nothing, so the state is
  // asserted first.
  ASSERT_EQ(movable->GridState(), gsColMoving);
  movable->CancelMove();
  EXPECT_EQ(movable->GridState(), gsNormal);
  // KillTimer fails when the window has no timer with that id, so false shows that the cancel has
  // already stopped it.
  EXPECT_FALSE(KillTimer(movable->Handle(), 1));
  movable->CancelMove();  // nothing runs: a second cancel is no error
  // The button is still to be released after the cancel, and this release must not finish the move
  // after all.
  movable->Perform(WM_LBUTTONUP, 0, MAKELPARAM(250, 10));
  EXPECT_TRUE(moved.empty());
  EXPECT_EQ(movable->Cells(1, 1), "one");
}

TEST_F(StringGridTest, ScrollBarThumbSpansTheRows) {
  struct Case {
    WORD code;
    int pos;
    bool tracking;
    int topRow;
  };
  // The thumb runs from 0 to 127 over the top rows 1 to 23: 64 gives 1 + 64 x 22 / 127, about 12.
  // Tracking scrolls only with goThumbTracking; without it the grid waits for the final position.
  const Case cases[] = {{SB_THUMBPOSITION, 127, false, 23}, {SB_THUMBPOSITION, 0, false, 1},
                        {SB_THUMBPOSITION, 64, false, 12},  {SB_THUMBTRACK, 127, false, 1},
                        {SB_THUMBTRACK, 127, true, 23},     {SB_LINEDOWN, 0, false, 2},
                        {SB_PAGEDOWN, 0, false, 8},         {SB_BOTTOM, 0, false, 23}};
  for (const Case& c : cases) {
    // Each case starts from the first row again, since the line and page codes scroll relative to
    // the present one.
    grid->SetTopRow(1);
    TGridOptions options = grid->Options();
    grid->SetOptions(c.tracking ? options.Include(goThumbTracking) : options.Exclude(goThumbTracking));
    grid->Perform(WM_VSCROLL, MAKEWPARAM(c.code, c.pos), 0);
    EXPECT_EQ(grid->TopRow(), c.topRow) << c.code << " " << c.pos;
  }
}

TEST_F(StringGridTest, EditorOpensByF2AndTypingAndEscapeDropsTheText) {
  grid->SetOptions(grid->Options() + TGridOptions{goEditing});
  grid->SetCells(1, 1, "abc");
  Key(VK_F2);
  ASSERT_TRUE(grid->EditorMode());
  // Escape and Enter hide the editor but don't free it, so this pointer is still good for the
  // later openings.
  TInplaceEdit* editor = grid->InplaceEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->Visible());
  EXPECT_EQ(editor->Text(), "abc");
  EXPECT_EQ(editor->BoundsRect(), grid->CellRect(1, 1));
  editor->Perform(WM_KEYDOWN, VK_ESCAPE, 1);
  EXPECT_FALSE(editor->Visible());
  EXPECT_EQ(grid->Cells(1, 1), "abc");

  grid->Perform(WM_CHAR, 'x', 1);  // a character opens the editor and replaces the text
  ASSERT_TRUE(editor->Visible());
  EXPECT_EQ(editor->Text(), "x");
  // Typing writes into the cell at once, while the editor is still open. Escape therefore has to
  // put the old text back and can't merely close the editor.
  EXPECT_EQ(grid->Cells(1, 1), "x");
  editor->Perform(WM_KEYDOWN, VK_ESCAPE, 1);
  EXPECT_EQ(grid->Cells(1, 1), "abc");

  grid->Perform(WM_CHAR, 'y', 1);
  editor->Perform(WM_CHAR, '\r', 1);  // Enter keeps it
  EXPECT_FALSE(editor->Visible());
  EXPECT_EQ(grid->Cells(1, 1), "y");
  Key(VK_F2);
  // The editor passes the key on to the grid, which moves and closes the editor, since
  // goAlwaysShowEditor isn't set.
  editor->Perform(WM_KEYDOWN, VK_DOWN, 1);  // a navigation key goes to the grid
  EXPECT_EQ(Current(), (TGridCoord{1, 2}));
  EXPECT_FALSE(editor->Visible());
}

// A typed character is one key press, also when the grid does nothing with it.
TEST_F(StringGridTest, ACharacterIsPressedOnce) {
  std::string pressed;
  grid->OnKeyPress = [&](TObject*, char& key) { pressed += key; };
  // The grid isn't being edited here, so neither key has any effect, yet the handler must see each
  // of them once.
  grid->Perform(WM_CHAR, 'k', 1);
  grid->Perform(WM_CHAR, '\r', 1);
  EXPECT_EQ(pressed, "k\r");
}

// Left and Right move the caret; they leave the cell at the text's ends only when the editor
// always shows.
TEST_F(StringGridTest, EditorArrowsLeaveTheCellOnlyWhenTheEditorAlwaysShows) {
  grid->SetOptions(grid->Options() + TGridOptions{goEditing});
  grid->SetCells(2, 1, "abc");
  // Column 2 leaves a free cell to the left, so a caret key that left the cell would show up as a
  // move.
  grid->SetCol(2);
  Key(VK_F2);
  TInplaceEdit* editor = grid->InplaceEditor();
  ASSERT_TRUE(editor && editor->Visible());
  // With the caret at the start of the text Left has nowhere to go inside the editor, which is the
  // one place where the two modes differ.
  editor->SetSelStart(0);
  editor->SetSelLength(0);
  editor->Perform(WM_KEYDOWN, VK_LEFT, 1);
  EXPECT_EQ(Current(), (TGridCoord{2, 1}));
  editor->Perform(WM_KEYDOWN, VK_HOME, 1);
  EXPECT_EQ(Current(), (TGridCoord{2, 1}));
  grid->SetOptions(grid->Options() + TGridOptions{goAlwaysShowEditor});
  editor->SetSelStart(0);
  editor->Perform(WM_KEYDOWN, VK_LEFT, 1);
  // The same key at the same caret now leaves the cell, as the option is the one thing that has
  // changed.
  EXPECT_EQ(Current(), (TGridCoord{1, 1}));
}

TEST_F(StringGridTest, AnEditorFreedElsewhereIsForgotten) {
  grid->SetOptions(grid->Options() + TGridOptions{goEditing});
  Key(VK_F2);
  ASSERT_NE(grid->InplaceEditor(), nullptr);
  // The editor is deleted behind the grid's back. The grid must drop its pointer and its editing
  // state, or the next F2 would use freed memory.
  delete grid->InplaceEditor();
  EXPECT_EQ(grid->InplaceEditor(), nullptr);
  EXPECT_FALSE(grid->EditorMode());
  Key(VK_F2);  // a new one is made
  ASSERT_NE(grid->InplaceEditor(), nullptr);
  EXPECT_TRUE(grid->InplaceEditor()->Visible());
}

// Without fixed rows and columns the first row and column are cells like any other.
TEST_F(StringGridTest, AGridWithoutFixedLinesPaintsAllItsCells) {
  grid->SetFixedRows(0);
  grid->SetFixedCols(0);
  std::vector<TGridCoord> drawn;
  grid->OnDrawCell = [&](TObject*, int col, int row, TRect, TGridDrawState) {
    // Only cells of the first row or column are noted; without fixed lines they belong to the
    // scrolling part and could be missed if painting began at 1.
    if (col == 0 || row == 0) drawn.push_back({col, row});
  };
  TBitmap bitmap;
  bitmap.SetSize(grid->Width(), grid->Height());
  // Painting into a bitmap draws the view whatever part of the window happens to need repainting.
  // The corner, a cell of the top row and one of the left column are then looked for.
  grid->PaintTo(bitmap.Canvas()->Handle(), 0, 0);
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), TGridCoord{0, 0}), drawn.end());
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), TGridCoord{3, 0}), drawn.end());
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), TGridCoord{0, 5}), drawn.end());
}

TEST_F(StringGridTest, CellsAreKeptSparselyAndPastALoweredCount) {
  TObject a, b;
  grid->SetCells(2, 25, "kept");
  grid->SetObjects(2, 25, &a);
  grid->SetRowCount(10);
  EXPECT_EQ(grid->Cells(2, 25), "kept");
  grid->SetRowCount(30);
  EXPECT_EQ(grid->Objects(2, 25), &a);
  // Reading outside the grid is harmless and gives an empty text or null; writing raises for a
  // negative index, while one past the counts is stored.
  EXPECT_EQ(grid->Cells(-1, 3), "");
  EXPECT_EQ(grid->Objects(400, 400), nullptr);
  EXPECT_THROW(grid->SetCells(-1, 0, "x"), EInvalidGridOperation);
  EXPECT_THROW(grid->SetObjects(0, -1, &a), EInvalidGridOperation);
  const size_t before = grid->StoredCellCount();
  grid->SetCells(1000000, 2000000, "far");
  // A cell far out costs one entry and not the rows before it, and writing an empty text removes
  // the entry again.
  EXPECT_EQ(grid->StoredCellCount(), before + 1);
  EXPECT_EQ(grid->Cells(1000000, 2000000), "far");
  grid->SetCells(1000000, 2000000, "");
  EXPECT_EQ(grid->StoredCellCount(), before);

  grid->SetCells(1, 3, "three");
  grid->SetObjects(1, 3, &b);
  // Rows from 2 on move down by one: "three" goes from 3 to 4, and the object in row 25, put there
  // before the count was lowered and raised, goes to 26.
  grid->InsertRow(2);
  EXPECT_EQ(grid->RowCount(), 31);
  EXPECT_EQ(grid->Cells(1, 4), "three");
  EXPECT_EQ(grid->Objects(1, 4), &b);
  EXPECT_EQ(grid->Objects(2, 26), &a);  // rows past the count move too
  // The deleted row takes its text with it, and the rows below move up, so the object from row 26
  // is back in 25.
  grid->DeleteRow(4);
  EXPECT_EQ(grid->Cells(1, 4), "");
  EXPECT_EQ(grid->Objects(2, 25), &a);
  grid->SetCells(1, 1, "r1");
  grid->CopyRow(1, 5);
  EXPECT_EQ(grid->Cells(1, 5), "r1");
  grid->InsertColumn(1);
  EXPECT_EQ(grid->Cells(2, 1), "r1");
  // The column inserted at 1 had moved "r1" to column 2; deleting column 0 brings it back to 1, so
  // stored cells follow column changes as well.
  grid->DeleteColumn(0);
  EXPECT_EQ(grid->Cells(1, 1), "r1");
  grid->MoveRow(1, 3);
  EXPECT_EQ(grid->Cells(1, 3), "r1");
}

TEST_F(StringGridTest, ExchangeRowsSwapsTextsAndObjectsEvenOfEmptyRows) {
  TObject a;
  grid->SetCells(1, 2, "two");
  grid->SetObjects(3, 2, &a);
  grid->SetCells(0, 4, "four");
  grid->ExchangeRows(2, 4);
  EXPECT_EQ(grid->Cells(1, 4), "two");
  EXPECT_EQ(grid->Objects(3, 4), &a);
  EXPECT_EQ(grid->Cells(0, 2), "four");
  EXPECT_EQ(grid->Objects(3, 2), nullptr);
  // Row 50 lies past the count of 30 and holds nothing, so this moves "two" out and must leave row
  // 4 empty instead of with a copy.
  grid->ExchangeRows(4, 50);  // with an empty row past the count
  EXPECT_EQ(grid->Cells(1, 50), "two");
  EXPECT_EQ(grid->Cells(1, 4), "");
  EXPECT_THROW(grid->ExchangeRows(-1, 2), EInvalidGridOperation);
}

TEST_F(StringGridTest, CellsWithObjectsVisitsOnlyStoredCellsOfTheRange) {
  TObject a, b, c;
  grid->SetObjects(1, 1, &a);
  grid->SetObjects(3, 2, &b);
  grid->SetObjects(2, 5000000, &c);  // far past the count
  grid->SetCells(2, 2, "text only");
  // The cells come row by row, and (2, 2) is left out because it has a text but no object.
  EXPECT_EQ(grid->CellsWithObjects({0, 0, 9, 29}), (std::vector<TGridCoord>{{1, 1}, {3, 2}}));
  // With bounds of INT_MAX this can finish quickly only if the stored cells are walked and not the
  // range. Adding 1 to such a bound would overflow.
  EXPECT_EQ(grid->CellsWithObjects({2, 0, INT_MAX, INT_MAX}), (std::vector<TGridCoord>{{3, 2}, {2, 5000000}}));
  EXPECT_TRUE(grid->CellsWithObjects({4, 0, 9, 29}).empty());
}

TEST_F(StringGridTest, BorderStyleFramesTheWindowOrNot) {
  EXPECT_EQ(grid->BorderStyle(), bsSingle);
  EXPECT_TRUE(GetWindowLongPtrA(grid->Handle(), GWL_STYLE) & WS_BORDER);
  grid->SetBorderStyle(bsNone);
  EXPECT_FALSE(GetWindowLongPtrA(grid->Handle(), GWL_STYLE) & WS_BORDER);
  // Without the frame the client area takes the whole width, so the 2 pixels of the border are
  // back.
  EXPECT_EQ(grid->ClientWidth(), grid->Width());
}

TEST_F(StringGridTest, WritingATextRepaintsItsCellOnly) {
  // Anything still waiting to be painted is painted first; otherwise the update area would hold
  // more than the one cell.
  grid->Update();
  grid->SetCells(2, 3, "x");
  RECT dirty{};
  ASSERT_TRUE(GetUpdateRect(grid->Handle(), &dirty, FALSE));
  // The area includes the grid lines to the right and below, hence 65 x 25 and not the 64 x 24
  // that CellRect gives.
  EXPECT_EQ(TRect(dirty), TRect(130, 75, 195, 100));
}

TEST_F(StringGridTest, PaintCallsDrawCellPerVisibleCellWithItsState) {
  grid->SetDefaultDrawing(false);
  grid->FocusCell(2, 2, true);
  // Shift with Right makes the range columns 2 to 3 of row 2, so that more than the focused cell
  // has to be drawn as selected.
  Key(VK_RIGHT, {ssShift});
  struct Drawn {
    int col, row;
    TGridDrawState state;
  };
  std::vector<Drawn> drawn;
  grid->OnDrawCell = [&](TObject*, int col, int row, TRect, TGridDrawState state) {
    drawn.push_back({col, row, state});
  };
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(grid->Width(), grid->Height());
  grid->PaintTo(bitmap->Canvas()->Handle(), 0, 0);
  // Five columns are 325 wide, so the fifth is cut at 320 but still drawn. Eight rows are exactly
  // 200, so no ninth is reached.
  EXPECT_EQ(drawn.size(), 5u * 8u);  // columns 0..4 and rows 0..7 reach into the client area
  for (const Drawn& d : drawn) {
    EXPECT_EQ(d.state.Contains(gdFixed), d.col == 0 || d.row == 0) << d.col << "," << d.row;
    EXPECT_EQ(d.state.Contains(gdSelected), d.row == 2 && (d.col == 2 || d.col == 3)) << d.col << "," << d.row;
  }
}

// The grid's part is compared as text after being read and written again, so the order, the
// indentation and the 17 widths matter. FixedCols is not listed because it has its default value
// of 1, and the writer must leave it out too.
const char* const kDataView = R"(object Form1: TForm
  Left = 0
  Top = 0
  Width = 500
  Height = 400
  object Grid: TStringGrid
    Left = 8
    Top = 8
    Width = 460
    Height = 360
    Color = clWindow
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -11
    Font.Name = 'Tahoma'
    Font.Style = []
    ParentColor = False
    ParentFont = False
    ParentShowHint = False
    ShowHint = False
    TabStop = True
    TabOrder = 0
    ParentBackground = False
    ColCount = 17
    DefaultColWidth = 24
    RowCount = 19
    FixedRows = 0
    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goThumbTracking]
    ColWidths = (
      50
      24
      24
      24
      24
      24
      24
      24
      24
      24
      24
      24
      24
      24
      24
      24
      24)
  end
end
)";

TEST_F(StringGridTest, StoredDescriptionRoundTrip) {
  TForm view(nullptr);
  view.ReadDescription(kDataView, "DataView.dfm");
  // The cast checks two things at once: that the name was read and that the class name produced a
  // real string grid.
  auto* data = dynamic_cast<TStringGrid*>(view.FindComponent("Grid"));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->ColCount(), 17);
  EXPECT_EQ(data->RowCount(), 19);
  EXPECT_EQ(data->FixedCols(), 1);
  EXPECT_EQ(data->FixedRows(), 0);
  EXPECT_EQ(data->ColWidths(0), 50);
  EXPECT_EQ(data->ColWidths(16), 24);
  EXPECT_TRUE(data->Options().Contains(goThumbTracking));
  // The writer ends its lines with CR LF, while the literal above has LF alone.
  const std::string text = StringReplace(WriteComponentToText(&view), "\r\n", "\n", true, false);
  // The comparison starts at the grid, so the form's own properties may differ from the short head
  // in the literal.
  const std::string object = text.substr(text.find("object Grid"));
  const std::string expected = std::string(kDataView).substr(std::string(kDataView).find("object Grid"));
  EXPECT_EQ(object, expected) << text;
}

}  // namespace
