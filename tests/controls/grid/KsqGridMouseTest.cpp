// The grid's mouse by posted presses: anchors and URLs (OnAnchorClick, cell references, and
// what reaches the shell), header selection, direct editing, cells picked one by one, and
// double and right clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KsqGridFixture.h"
#include "KsqShell.h"

namespace {

// Takes the place of the real shell for the run: an address handed over is put on a list in call
// order, so nothing is opened on the machine and a test can compare exactly what arrived.
class TRecordingShell : public TKsqShell {
 public:
  void Open(const std::string& address) override { Opened.push_back(address); }
  std::vector<std::string> Opened;
};

// Each test runs with its own recorder. The grid unit gets only a pointer to the member `shell`,
// so the pointer must be withdrawn before the fixture, and the recorder with it, is destroyed.
class MouseTest : public KsqGridInputTest {
 protected:
  void SetUp() override {
    KsqGridInputTest::SetUp();
    SetKsqShell(&shell);
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the recorder goes first, while the base fixture is
    // still up.
    SetKsqShell(nullptr);
    KsqGridInputTest::TearDown();
  }
  TRecordingShell shell;
};

// Each anchor is clicked once from the same starting cell. Three results are compared: the event
// comes for every anchor, the shell gets only http, https, ftp and mailto addresses and only while
// autoHandle stays true, and a cell reference moves the current cell instead.
TEST_F(MouseTest, AnchorsRaiseOnAnchorClickAndOnlyAddressesReachTheShell) {
  struct Case {
    const char* anchor;
    bool autoHandle;
    const char* opened;  // null: the shell hears nothing
    // The cell expected to be current after the click, column first: {2, 3} is the link's own
    // cell, so nothing jumped.
    TGridCoord current;
  };
  // The scheme is matched in either case but reaches the shell as written. In a cell reference the
  // row comes first, so R5C4 lands on {4, 5}. The grid ends at column 5 and row 9, so R50C4 and
  // R5C40 name no cell and the current cell stays where it was.
  const Case cases[] = {
      {"http://kv.example/a", true, "http://kv.example/a", {2, 3}},
      {"HTTPS://kv.example", true, "HTTPS://kv.example", {2, 3}},
      {"ftp://kv.example/f", true, "ftp://kv.example/f", {2, 3}},
      {"mailto:kv@example", true, "mailto:kv@example", {2, 3}},
      {"file://c:/x.hex", true, nullptr, {2, 3}},
      {"notepad.exe", true, nullptr, {2, 3}},
      {"http://kv.example/a", false, nullptr, {2, 3}},
      {"CELL://R5C4", true, nullptr, {4, 5}},
      {"cell://r2c1", true, nullptr, {1, 2}},
      {"CELL://R50C4", true, nullptr, {2, 3}},
      {"CELL://R5C40", true, nullptr, {2, 3}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> clicked;
    // The event passes the row before the column, the reverse of SetCellText and TGridCoord.
    // Writing autoHandle here decides whether the grid goes on to act on the anchor after the
    // event.
    grid->OnAnchorClick = [&](TObject*, int row, int col, const std::string& anchor, bool& autoHandle) {
      EXPECT_EQ(col, 2);
      EXPECT_EQ(row, 3);
      clicked.push_back(anchor);
      autoHandle = c.autoHandle;
    };
    grid->SetCellText(2, 3, std::string("<a href=\"") + c.anchor + "\">go</a>");
    // A case before may have jumped away, as R5C4 does to {4, 5}; starting from the link's cell
    // again keeps {2, 3} a valid sign of no jump.
    grid->MoveToCell(2, 3);
    // The recorder lives through the whole loop, unlike `clicked`, so it is emptied for each case.
    shell.Opened.clear();
    Press(WM_LBUTTONDOWN, 2, 3, 6, 7);
    Press(WM_LBUTTONUP, 2, 3, 6, 7);
    EXPECT_EQ(clicked, std::vector<std::string>{c.anchor}) << c.anchor;
    EXPECT_EQ(shell.Opened, c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{}) << c.anchor;
    EXPECT_EQ(Current(), c.current) << c.anchor;
  }
}

// The same click is made twice on bare address text. Before SetURLShow it only selects the cell;
// afterwards it raises the event and, as the handler leaves autoHandle untouched, opens the
// address. The single entry in `clicked` shows that the first click added none.
TEST_F(MouseTest, APlainURLIsAnAnchorWithURLShow) {
  grid->SetCellText(3, 2, "https://kv.example/fw");
  std::vector<std::string> clicked;
  grid->OnAnchorClick = [&](TObject*, int, int, const std::string& anchor, bool&) { clicked.push_back(anchor); };
  Press(WM_LBUTTONDOWN, 3, 2);
  Press(WM_LBUTTONUP, 3, 2);
  EXPECT_TRUE(clicked.empty());
  EXPECT_EQ(Current(), (TGridCoord{3, 2}));
  grid->SetURLShow(true);
  Press(WM_LBUTTONDOWN, 3, 2);
  Press(WM_LBUTTONUP, 3, 2);
  EXPECT_EQ(clicked, std::vector<std::string>{"https://kv.example/fw"});
  EXPECT_EQ(shell.Opened, std::vector<std::string>{"https://kv.example/fw"});
}

TEST_F(MouseTest, ThePointerEntersAndLeavesAnchors) {
  std::vector<std::string> events;
  grid->OnAnchorEnter = [&](TObject*, int, int, const std::string& a) { events.push_back("enter " + a); };
  grid->OnAnchorExit = [&](TObject*, int, int, const std::string& a) { events.push_back("exit " + a); };
  // The link stands at the start of the text, so a point 6 pixels into the cell is on "go" and not
  // on the words after it.
  grid->SetCellText(2, 3, "<a href=\"x\">go</a> and more text");
  grid->SetCellText(2, 4, "<b>no anchor</b>");
  Press(WM_MOUSEMOVE, 2, 3, 6, 7);
  EXPECT_EQ(grid->Cursor(), GridLinkCursor);
  Press(WM_MOUSEMOVE, 2, 3, 8, 7);  // still on it: no second enter
  Press(WM_MOUSEMOVE, 2, 4, 6, 7);
  // The exit event carries an empty anchor, not the "x" that was left; a handler that needs the
  // name has to keep it from the enter event.
  EXPECT_EQ(events, (std::vector<std::string>{"enter x", "exit "}));
  EXPECT_EQ(grid->Cursor(), crDefault);
}

TEST_F(MouseTest, HeaderPressesSelectRowsAndColumns) {
  grid->MouseActions()->RowSelect = true;
  grid->MouseActions()->ColSelect = true;
  Press(WM_MOUSEMOVE, 0, 4);
  Press(WM_LBUTTONDOWN, 0, 4);
  Press(WM_MOUSEMOVE, 0, 6);
  Press(WM_LBUTTONUP, 0, 6);
  // A drag from row header 4 to row header 6 takes rows 4 to 6 over columns 1 to 5: the fixed
  // column and row stay outside the range.
  EXPECT_EQ(grid->Selection(), (TGridRect{1, 4, 5, 6}));
  Press(WM_MOUSEMOVE, 3, 0);
  Press(WM_LBUTTONDOWN, 3, 0);
  Press(WM_LBUTTONUP, 3, 0);
  EXPECT_EQ(grid->Selection(), (TGridRect{3, 1, 3, 9}));
}

// A select-all press takes the old selection out of the grid before its hook runs; each
// header press leaves no selection hidden, also one hidden before it.
TEST_F(MouseTest, HeaderPressesTakeTheirRangeAfterHidingTheOldSelection) {
  grid->MouseActions()->AllSelect = true;
  grid->MouseActions()->RowSelect = true;
  grid->MouseActions()->ColSelect = true;
  auto pressHeader = [&](int col, int row) {
    Press(WM_MOUSEMOVE, col, row);
    Press(WM_LBUTTONDOWN, col, row);
    Press(WM_LBUTTONUP, col, row);
  };
  grid->SetSelection({2, 2, 2, 2});
  pressHeader(0, 0);
  ASSERT_EQ(grid->SelectAllSeen.size(), 1u);
  const TFeatureGrid::TSelectAllSeen seen = grid->SelectAllSeen[0];
  EXPECT_EQ(seen.Range, (TGridRect{1, 1, 5, 9}));
  // Hidden means moved off the grid: one past the last column 5 and the last row 9. The hook sees
  // this state, while the range it is given is already the full one.
  EXPECT_EQ(seen.Selection, (TGridRect{6, 10, 6, 10}));
  EXPECT_TRUE(seen.Hidden);
  struct Case {
    const char* name;
    int col, row;
    TGridRect taken;
  };
  const Case cases[] = {
      {"select all", 0, 0, {1, 1, 5, 9}},
      {"row", 0, 4, {1, 4, 5, 4}},
      {"column", 3, 0, {3, 1, 3, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid->SetSelection({2, 2, 2, 2});
    // Hidden on purpose before the press, so a header press that merely kept the old state would
    // fail the check below.
    grid->HideSelection();
    pressHeader(c.col, c.row);
    EXPECT_EQ(grid->Selection(), c.taken);
    EXPECT_FALSE(grid->SelectionHidden());
  }
}

TEST_F(MouseTest, DirectEditOpensTheEditorOnlyClearOfTheCellsSides) {
  grid->SetOptions(grid->Options() + TGridOptions{goEditing});
  grid->MouseActions()->DirectEdit = true;
  std::vector<std::string> changes;
  grid->OnCellChanging = [&](TObject*, int oldRow, int oldCol, int row, int col, bool&) {
    // Written column then row, so "11>34" is the step from column 1, row 1 to column 3, row 4.
    changes.push_back(std::to_string(oldCol) + std::to_string(oldRow) + ">" + std::to_string(col) +
                      std::to_string(row));
  };
  Press(WM_LBUTTONDOWN, 3, 4, 3, 6);  // 3 pixels in: no editor
  Press(WM_LBUTTONUP, 3, 4, 3, 6);
  EXPECT_EQ(Current(), (TGridCoord{3, 4}));
  EXPECT_FALSE(EditorShowing());
  Press(WM_LBUTTONDOWN, 4, 5, 10, 6);
  Press(WM_LBUTTONUP, 4, 5, 10, 6);
  EXPECT_EQ(Current(), (TGridCoord{4, 5}));
  EXPECT_TRUE(EditorShowing());
  EXPECT_EQ(Editor()->Text(), "4,5");
  EXPECT_EQ(changes, (std::vector<std::string>{"11>34", "34>45"}));
}

// Row 5 is refused by OnCanClickCell, so a click there neither moves the current cell from {1, 1}
// nor raises OnClickCell; the click in row 6 does both.
TEST_F(MouseTest, RefusedClicksAndCellsDoNothing) {
  grid->OnCanClickCell = [](TObject*, int row, int, bool& allow) { allow = row != 5; };
  std::vector<TGridCoord> clicked;
  grid->OnClickCell = [&](TObject*, int row, int col) { clicked.push_back({col, row}); };
  Click(2, 5);
  EXPECT_EQ(Current(), (TGridCoord{1, 1}));
  Click(2, 6);
  EXPECT_EQ(Current(), (TGridCoord{2, 6}));
  EXPECT_EQ(clicked, (std::vector<TGridCoord>{{2, 6}}));
}

// The first click has no Ctrl and still puts its cell on the list. With Ctrl, a cell not yet
// listed is added and a listed one is taken off, which leaves {2, 3} and {3, 6}.
TEST_F(MouseTest, CtrlClicksPickCellsOneByOne) {
  grid->MouseActions()->SetDisjunctCellSelect(true);
  Click(2, 3);
  SetModifiers({ssCtrl});
  Click(4, 5);
  Click(3, 6);
  Click(4, 5);  // again: off the list
  // The modifiers stay set until replaced, and the last click must come without Ctrl.
  SetModifiers({});
  EXPECT_EQ(grid->DisjunctCells(), (std::vector<TGridCoord>{{2, 3}, {3, 6}}));
  Click(1, 1);  // without Ctrl the list starts over
  EXPECT_EQ(grid->DisjunctCells(), (std::vector<TGridCoord>{{1, 1}}));
}

TEST_F(MouseTest, DoubleAndRightClicksNameTheirCells) {
  std::vector<std::string> events;
  grid->OnDblClickCell = [&](TObject*, int row, int col) { events.push_back("dbl " + grid->GetCellText(col, row)); };
  grid->OnRightClickCell = [&](TObject*, int row, int col) {
    events.push_back("right " + std::to_string(col) + "," + std::to_string(row));
  };
  Press(WM_LBUTTONDBLCLK, 2, 3);
  Press(WM_LBUTTONUP, 2, 3);
  Press(WM_RBUTTONDOWN, 4, 5);
  Press(WM_RBUTTONUP, 4, 5);
  EXPECT_EQ(Current(), (TGridCoord{2, 3}));  // the right button selects nothing by default
  grid->MouseActions()->SelectOnRightClick = true;
  Press(WM_RBUTTONDOWN, 4, 5);
  Press(WM_RBUTTONUP, 4, 5);
  EXPECT_EQ(Current(), (TGridCoord{4, 5}));
  // This point lies outside all cells, so it is posted straight to the window instead of through a
  // cell's position. The event still comes, with -1 for both column and row, so a handler must
  // check them before using them as indexes.
  PostMessageA(grid->Handle(), WM_RBUTTONDOWN, 0, MAKELPARAM(1000, 1000));
  Application->ProcessMessages();
  EXPECT_EQ(events, (std::vector<std::string>{"dbl 2,3", "right 4,5", "right 4,5", "right -1,-1"}));
}

TEST_F(MouseTest, EditOnDblClickOnlyEditsOnTheDoubleClick) {
  grid->SetOptions(grid->Options() + TGridOptions{goEditing});
  grid->MouseActions()->SetEditOnDblClickOnly(true);
  // The setting takes goEditing out of the options, although it was included just before; code
  // that looks at goEditing alone would think the grid read-only.
  EXPECT_FALSE(grid->Options().Contains(goEditing));
  Click(2, 3);
  // The second click falls on the cell that is already current, and even that opens no editor.
  Click(2, 3);
  EXPECT_FALSE(EditorShowing());
  Press(WM_LBUTTONDBLCLK, 2, 3);
  Press(WM_LBUTTONUP, 2, 3);
  EXPECT_TRUE(EditorShowing());
}

// The first right press has both settings off and opens nothing. With URLShow and URLEdit on, the
// press makes the cell current, though SelectOnRightClick was not set, and opens the editor on the
// address text; the shell hears nothing.
TEST_F(MouseTest, ARightPressOnAURLEditsItWithURLEdit) {
  grid->SetOptions(grid->Options() + TGridOptions{goEditing});
  grid->SetCellText(3, 4, "http://kv.example/fw");
  Press(WM_RBUTTONDOWN, 3, 4);
  Press(WM_RBUTTONUP, 3, 4);
  EXPECT_FALSE(EditorShowing());
  grid->SetURLShow(true);
  grid->URLEdit = true;
  Press(WM_RBUTTONDOWN, 3, 4);
  Press(WM_RBUTTONUP, 3, 4);
  EXPECT_EQ(Current(), (TGridCoord{3, 4}));
  ASSERT_TRUE(EditorShowing());
  EXPECT_EQ(Editor()->Text(), "http://kv.example/fw");
  EXPECT_TRUE(shell.Opened.empty());
}

}  // namespace
