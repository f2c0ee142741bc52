// The grid's keyboard and mouse as the programmer's DATA view uses them, by input posted to
// a shown grid: the cell moves and OnSelectCell hears each move in order, characters reach
// OnKeyPress and no editor opens. Then the keys' own steps: scroll-only keys, Home and End by
// row, skipping fixed cells, select all, and no key leaving the normal cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KsqGridFixture.h"

inline void PrintTo(const TGridRect& r, std::ostream* os) {
  *os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

namespace {

// The DATA view's grid: 512 bytes as 32 rows of 16, column 0 the addresses (50 wide), the
// byte columns 24 wide, rows 19 high with 16 of them shown, no fixed row, no editing; its
// form previews keys.
class DataViewTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    StartKsqGridUnit();
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 560, 420);
    form->KeyPreview = true;
    grid = new TKsqStringGrid(form.get());
    grid->SetParent(form.get());
    grid->SetBorderStyle(bsNone);
    grid->SetScrollBars(ssVertical);
    grid->SetColCount(17);
    grid->SetFixedRows(0);
    grid->SetRowCount(32);
    grid->SetDefaultColWidth(24);
    grid->SetColWidths(0, 50);
    grid->SetDefaultRowHeight(19);
    grid->SetOptions(grid->Options() + TGridOptions{goThumbTracking});
    grid->SetBounds(0, 0, 50 + 16 * 25 + GetSystemMetrics(SM_CXVSCROLL) + 1, 16 * 20);
    for (int row = 0; row < 32; ++row) {
      char address[16];
      wsprintfA(address, "0x%.2X", row * 16);
      grid->SetCellText(0, row, address);
      for (int col = 1; col <= 16; ++col) grid->SetCellText(col, row, "FF");
    }
    grid->OnSelectCell = [this](TObject*, int col, int row, bool&) { selected.push_back({col, row}); };
    grid->OnKeyPress = [this](TObject*, char& key) { pressed += key; };
    form->Show();
    SetForegroundWindow(form->Handle());
    grid->SetFocus();
    Application->ProcessMessages();
    selected.clear();
  }
  void TearDown() override {
    form.reset();
    VclTest::TearDown();
  }
  TGridCoord Current() const { return {grid->Col(), grid->Row()}; }

  std::unique_ptr<TForm> form;
  TKsqStringGrid* grid = nullptr;
  std::vector<TGridCoord> selected;
  std::string pressed;
};

TEST_F(DataViewTest, KeysClicksAndTheWheelMoveTheCellAndAskOnSelectCellInOrder) {
  ASSERT_EQ(GetFocus(), grid->Handle());
  ASSERT_EQ(grid->VisibleRowCount(), 16);
  EXPECT_EQ(Current(), (TGridCoord{1, 0}));
  PressKey(VK_DOWN);
  PressKey(VK_RIGHT);
  PressKey(VK_NEXT);
  PressKey(VK_END);
  EXPECT_EQ(Current(), (TGridCoord{16, 17}));
  const TRect cell = grid->CellRect(5, 20);
  PostMessageA(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cell.left + 8, cell.top + 6));
  PostMessageA(grid->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(cell.left + 8, cell.top + 6));
  Application->ProcessMessages();
  EXPECT_EQ(Current(), (TGridCoord{5, 20}));
  PostMessageA(grid->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(100, 100));
  Application->ProcessMessages();
  // The grid's own step of the system's three lines (no OnSelectCell inside its update
  // lock), then the platform's one-row step.
  EXPECT_EQ(Current(), (TGridCoord{5, 24}));
  const std::vector<TGridCoord> expected{{1, 1}, {2, 1}, {2, 17}, {16, 17}, {5, 20}, {5, 24}};
  EXPECT_EQ(selected, expected);
}

TEST_F(DataViewTest, CharactersReachOnKeyPressAndOpenNoEditor) {
  for (const char* text : {"a", "5", "\b", "\r", "F"}) {
    PostMessageA(grid->Handle(), WM_CHAR, static_cast<unsigned char>(text[0]), 1);
    Application->ProcessMessages();
  }
  PressKey(VK_F2);
  PressKey(VK_RETURN);  // the form previews it; the grid, which cannot edit, swallows it
  EXPECT_EQ(pressed, "a5\b\rF\r");
  EXPECT_TRUE(grid->InplaceEditor() == nullptr || !grid->InplaceEditor()->Visible());
  EXPECT_FALSE(grid->EditorShown());
  EXPECT_EQ(grid->GetCellText(1, 0), "FF");
  EXPECT_EQ(Current(), (TGridCoord{1, 0}));
}

// ---- The keys' own steps on the feature grid ----------------------------------------------
class KeysTest : public KsqGridInputTest {};

TEST_F(KeysTest, ScrollOnlyKeysMoveTheTopRowAndLeaveTheCell) {
  grid->SetRowCount(40);
  grid->Navigation()->MoveScrollOnly = true;
  int reported = 0;
  grid->OnKeyDown = [&](TObject*, WORD&, TShiftState) { ++reported; };
  struct Case {
    WORD key;
    int topBefore, topAfter;
  };
  const int visible = grid->VisibleRowCount();
  const Case cases[] = {{VK_DOWN, 1, 2},
                        {VK_UP, 2, 1},
                        {VK_UP, 1, 1},
                        {VK_NEXT, 1, 1 + visible},
                        {VK_PRIOR, 1 + visible, 1},
                        {VK_END, 1, 40 - visible},
                        {VK_HOME, 20, 1},
                        {VK_DOWN, 40 - visible, 40 - visible}};
  for (const Case& c : cases) {
    grid->SetTopRow(c.topBefore);
    Key(c.key);
    EXPECT_EQ(grid->TopRow(), c.topAfter) << c.key << " from " << c.topBefore;
    EXPECT_EQ(Current(), (TGridCoord{1, 1})) << c.key;
  }
  EXPECT_EQ(reported, 0);
  Key(VK_RIGHT);  // not a scroll key: the cell moves
  EXPECT_EQ(Current(), (TGridCoord{2, 1}));
}

TEST_F(KeysTest, HomeAndEndByRowStayInTheNormalRows) {
  grid->Navigation()->HomeEndKey = heFirstLastRow;
  grid->SetFixedFooters(2);
  grid->MoveToCell(3, 4);
  Key(VK_END);
  EXPECT_EQ(Current(), (TGridCoord{3, 7}));  // above the two footer rows
  Key(VK_HOME);
  EXPECT_EQ(Current(), (TGridCoord{3, 1}));
  Key(VK_END, {ssShift});
  EXPECT_EQ(grid->Selection(), (TGridRect{0, 1, 5, 7}));  // whole rows from the row before
  grid->SetFixedFooters(9);                               // no normal row left: the keys do nothing
  const TGridCoord before = Current();
  Key(VK_END, {ssShift});
  Key(VK_HOME);
  EXPECT_EQ(Current(), before);
  EXPECT_EQ(grid->Selection(), (TGridRect{0, 1, 5, 7}));
}

TEST_F(KeysTest, ArrowsJumpFixedCellsAndStopAtTheEdge) {
  grid->OnIsFixedCell = [](TObject*, int row, int col, bool& fixed) { fixed = col == 3 || (col == 2 && row == 5); };
  grid->MoveToCell(2, 4);
  Key(VK_RIGHT);
  EXPECT_EQ(Current(), (TGridCoord{4, 4}));
  Key(VK_LEFT);
  EXPECT_EQ(Current(), (TGridCoord{2, 4}));
  Key(VK_DOWN);
  EXPECT_EQ(Current(), (TGridCoord{2, 6}));
  grid->OnIsFixedCell = [](TObject*, int, int col, bool& fixed) { fixed = col >= 4; };
  grid->MoveToCell(3, 6);
  Key(VK_RIGHT);  // the run of fixed cells reaches the edge
  EXPECT_EQ(Current(), (TGridCoord{3, 6}));
}

TEST_F(KeysTest, CtrlASelectsTheNormalCellsOnlyWhereThereAreAny) {
  grid->SetFixedRightCols(1);
  grid->SetFixedFooters(1);
  Key('A', {ssCtrl});
  EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 4, 8}));
  EXPECT_EQ(Current(), (TGridCoord{4, 8}));
  grid->MoveToCell(2, 2);
  grid->SetOptions(grid->Options() - TGridOptions{goRangeSelect});
  Key('A', {ssCtrl});
  EXPECT_EQ(grid->Selection(), (TGridRect{2, 2, 2, 2}));  // no range selection: nothing
  grid->SetOptions(grid->Options() + TGridOptions{goRangeSelect});
  grid->SetFixedFooters(9);
  Key('A', {ssCtrl});
  EXPECT_EQ(grid->Selection(), (TGridRect{2, 2, 2, 2}));  // no normal rows: nothing
}

TEST_F(KeysTest, DownOnTheLastRowAppendsARowWhenAsked) {
  grid->Navigation()->AppendOnArrowDown = true;
  std::vector<int> added;
  grid->OnAutoAddRow = [&](TObject*, int row) { added.push_back(row); };
  grid->MoveToCell(2, 9);
  Key(VK_DOWN);
  EXPECT_EQ(grid->RowCount(), 11);
  EXPECT_EQ(Current(), (TGridCoord{2, 10}));
  EXPECT_EQ(grid->GetCellText(2, 10), "");
  EXPECT_EQ(added, std::vector<int>{9});
  grid->OnCanAddRow = [](TObject*, bool& canAdd) { canAdd = false; };
  Key(VK_DOWN);
  EXPECT_EQ(grid->RowCount(), 11);
}

// Delete removes the current row with any modifier but Alt; Shift+Delete only where the
// clipboard shortcuts do not take it for a cut.
TEST_F(KeysTest, DeleteWithoutAltRemovesTheRowUnlessTheClipboardTakesIt) {
  grid->Navigation()->AllowDeleteRow = true;
  grid->Navigation()->AllowClipboardAlways = true;  // the cut empties the cell
  struct Case {
    const char* what;
    TShiftState shift;
    bool clipboardKeys;
    bool removed;
    const char* left;  // the cell's text when the row stays
  };
  const Case cases[] = {
      {"Delete", {}, false, true, ""},
      {"Shift+Delete", {ssShift}, false, true, ""},
      {"Ctrl+Delete", {ssCtrl}, false, true, ""},
      {"Alt+Delete", {ssAlt}, false, false, "2,4"},
      {"Shift+Delete cuts", {ssShift}, true, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    grid->Navigation()->AllowClipboardShortCuts = c.clipboardKeys;
    const int rows = grid->RowCount();
    grid->SetCellText(2, 4, "2,4");
    grid->MoveToCell(2, 4);
    const std::string below = grid->GetCellText(2, 5);
    Key(VK_DELETE, c.shift);
    EXPECT_EQ(grid->RowCount(), c.removed ? rows - 1 : rows);
    EXPECT_EQ(grid->GetCellText(2, 4), c.removed ? below : std::string(c.left));
  }
}

// Rows flagged one by one: plain keys start over, Shift takes the range, Space toggles.
TEST_F(KeysTest, DisjunctRowsFollowTheKeys) {
  grid->MouseActions()->SetDisjunctRowSelect(true);
  grid->MoveToCell(1, 2);
  Key(VK_DOWN);
  Key(VK_DOWN, {ssShift});
  EXPECT_TRUE(grid->IsRowSelected(3));
  EXPECT_TRUE(grid->IsRowSelected(4));
  Key(VK_SPACE);
  EXPECT_FALSE(grid->IsRowSelected(4));
  Key(VK_DOWN);
  EXPECT_EQ(grid->CountSelectedRows(), 1);
  EXPECT_TRUE(grid->IsRowSelected(5));
}

TEST_F(KeysTest, TheSpaceBarPicksCellsKeptApartPastSixteenBits) {
  grid->MouseActions()->SetDisjunctCellSelect(true);
  grid->SetRowCount(40000);
  grid->MoveToCell(2, 35000);
  Key(VK_SPACE);
  grid->MoveToCell(3, 35000);
  Key(VK_SPACE, {ssCtrl});
  EXPECT_EQ(grid->DisjunctCells(), (std::vector<TGridCoord>{{2, 35000}, {3, 35000}}));
  Key(VK_SPACE, {ssCtrl});
  EXPECT_EQ(grid->DisjunctCells(), (std::vector<TGridCoord>{{2, 35000}}));
  Key(VK_SPACE);
  EXPECT_EQ(grid->DisjunctCells(), (std::vector<TGridCoord>{{3, 35000}}));
}

TEST_F(KeysTest, ReleasedNavigationKeysForgetTheTypedLookup) {
  grid->lookupText_ = "kv";
  Key(VK_HOME);
  EXPECT_EQ(grid->LookupText(), "kv");
  Key(VK_DOWN);
  EXPECT_EQ(grid->LookupText(), "");
}

TEST_F(KeysTest, TypedCharactersFindTheRowWithoutEditing) {
  grid->Navigation()->AutoGotoWhenSorted = true;
  grid->Navigation()->AutoGotoIncremental = true;
  const char* const chips[] = {"KV200", "KV210", "KV310", "KV320", "KV330"};
  for (int row = 1; row <= 5; ++row) grid->SetCellText(1, row, chips[row - 1]);
  Type("kv3");
  EXPECT_EQ(grid->Row(), 3);
  Type("2");
  EXPECT_EQ(grid->Row(), 4);
  Type("\b\b2");
  EXPECT_EQ(grid->Row(), 1);
  Type("x");  // nothing begins so: the prefix is forgotten
  EXPECT_EQ(grid->LookupText(), "");
  EXPECT_EQ(grid->Row(), 1);
}

TEST_F(KeysTest, EachMoveOfTheSelectionIsReportedOnce) {
  std::vector<TGridRect> reported;
  grid->OnSelectionChanged = [&](TObject*, int left, int top, int right, int bottom) {
    reported.push_back({left, top, right, bottom});
  };
  Key(VK_RIGHT);
  Key(VK_DOWN, {ssShift});
  Key(VK_F2);  // moves nothing
  EXPECT_EQ(reported, (std::vector<TGridRect>{{2, 1, 2, 1}, {2, 1, 2, 2}}));
}

}  // namespace
