// Check boxes, radio groups, radio buttons and cell buttons on a shown grid: their state
// accessors, and clicks and keys posted as a user's arrive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KsqGridFixture.h"

namespace {

class CheckRadioTest : public KsqGridInputTest {
 protected:
  TCellGraphic* Graphic(int col, int row, TCellType type) {
    TCellGraphic* g = grid->NewCellGraphic(col, row);
    g->CellType = type;
    return g;
  }
  void Editable() { grid->SetOptions(grid->Options() + TGridOptions{goEditing}); }
  bool Checked(int col, int row) {
    bool state = false;
    EXPECT_TRUE(grid->GetCheckBoxState(col, row, state));
    return state;
  }
  // A press at a point of a cell and its release.
  void ClickAt(int col, int row, int x, int y) { Click(col, row, x, y); }
  std::vector<std::string> events;
};

// ---- Accessors ----------------------------------------------------------------------------
TEST_F(CheckRadioTest, DataCheckBoxesReadAndWriteTheirCellsCheckedText) {
  Graphic(2, 2, ctDataCheckBox);
  grid->SetCellText(2, 2, "y");
  EXPECT_FALSE(Checked(2, 2));
  grid->SetOptions(grid->Options() + TGridOptions{goEditing});
  EXPECT_TRUE(grid->ToggleCheckBox(2, 2, true));
  EXPECT_EQ(grid->GetCellText(2, 2), "Y");
  grid->OnGetCheckTrue = [](TObject*, int col, int, std::string& value) {
    if (col == 2) value = "ja";
  };
  EXPECT_FALSE(Checked(2, 2));
  grid->SetCheckBoxState(2, 2, true);
  EXPECT_EQ(grid->GetCellText(2, 2), "ja");
  bool state = false;
  EXPECT_FALSE(grid->GetCheckBoxState(3, 2, state));
}

TEST_F(CheckRadioTest, UserTogglesNeedAnEditableCellUnlessChecksAreAlwaysActive) {
  Graphic(2, 2, ctCheckBox);
  EXPECT_FALSE(grid->ToggleCheckBox(2, 2, true));
  EXPECT_FALSE(Checked(2, 2));
  EXPECT_TRUE(grid->ToggleCheckBox(2, 2, false));
  EXPECT_TRUE(Checked(2, 2));
  grid->ControlLook()->CheckAlwaysActive = true;
  EXPECT_TRUE(grid->ToggleCheckBox(2, 2, true));
  EXPECT_FALSE(Checked(2, 2));
}

// Each toggle is recorded for undo as the box now stands, whichever kind keeps the state: the
// graphic's flag, or the cell's text.
TEST_F(CheckRadioTest, TogglesAreRecordedForUndoAsTheyLeaveTheBox) {
  Editable();
  auto* undo = new TKsqGridUndoRedo(form.get());
  grid->SetUndoRedo(undo);
  Graphic(2, 2, ctCheckBox);
  Graphic(3, 2, ctDataCheckBox);
  grid->SetCellText(3, 2, "N");
  ASSERT_TRUE(grid->ToggleCheckBox(2, 2, true));
  ASSERT_TRUE(grid->ToggleCheckBox(3, 2, true));
  ASSERT_TRUE(grid->ToggleCheckBox(3, 2, true));
  struct Entry {
    int col;
    const char* value;
    const char* orig;
  } const expected[] = {{2, "Y", "N"}, {3, "Y", "N"}, {3, "N", "Y"}};
  ASSERT_EQ(undo->Items()->Count(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TUndoRedoItem* item = undo->Items()->Items(i);
    EXPECT_EQ(item->Col, expected[i].col);
    EXPECT_EQ(item->Row, 2);
    EXPECT_EQ(item->Value, expected[i].value);
    EXPECT_EQ(item->OrigValue, expected[i].orig);
  }
  EXPECT_EQ(grid->GetCellText(3, 2), "N");
}

TEST_F(CheckRadioTest, CheckAllSetsEveryNormalRow) {
  for (int row = 0; row < 10; ++row) Graphic(3, row, ctCheckBox);
  grid->CheckAll(3);
  EXPECT_FALSE(Checked(3, 0));
  for (int row = 1; row < 10; ++row) EXPECT_TRUE(Checked(3, row)) << row;
  grid->UnCheckAll(3);
  for (int row = 1; row < 10; ++row) EXPECT_FALSE(Checked(3, row)) << row;
}

TEST_F(CheckRadioTest, HotmailRowSelectShowsTheRowMarkAsACheckBox) {
  grid->MouseActions()->SetHotmailRowSelect(true);
  grid->MouseActions()->SetDisjunctRowSelect(true);
  EXPECT_EQ(grid->GetCellType(0, 4), ctRowCheckBox);
  grid->SetDisjunctRow(4, true);
  EXPECT_TRUE(Checked(0, 4));
  EXPECT_FALSE(Checked(0, 5));
}

// The row check boxes take the flat look with the grid's other controls.
TEST_F(CheckRadioTest, TheRowCheckBoxIsFlatWithTheFlatControlStyle) {
  grid->MouseActions()->SetHotmailRowSelect(true);
  for (const TGridControlStyle style : {csFlat, csClassic, csWinXP, csFlat, csGlyph}) {
    grid->ControlLook()->SetControlStyle(style);
    EXPECT_EQ(grid->GetCellGraphic(0, 3)->CellTransparent, style == csFlat) << style;
  }
}

TEST_F(CheckRadioTest, RadioGroupsStepAndWrapAndRadioButtonsAreExclusive) {
  auto* items = new TStringList;
  items->Add("a");
  items->Add("b");
  TCellGraphic* g = Graphic(2, 2, ctRadio);
  g->GraphicObject = items;
  g->CellCreated = true;
  g->CellIndex = -1;
  grid->SetCellText(2, 2, "zz");
  grid->NextRadioItem(2, 2, false);
  EXPECT_EQ(grid->GetCellText(2, 2), "a");  // a text outside the items moves to item 0
  grid->NextRadioItem(2, 2, false);
  grid->NextRadioItem(2, 2, false);
  EXPECT_EQ(grid->GetCellText(2, 2), "a");  // wrapped after the last
  for (int row = 0; row < 10; ++row) Graphic(4, row, ctRadioButton);
  grid->SetRadioButtonState(4, 0, true);
  grid->SelectRadioButton(4, 5, false);
  EXPECT_FALSE(grid->GetCellGraphic(4, 0)->CellBoolean);  // fixed rows too
  EXPECT_TRUE(grid->GetCellGraphic(4, 5)->CellBoolean);
  grid->SetRadioButtonState(4, 0, true);
  grid->SetRadioButtonColumn(4, 7);
  EXPECT_TRUE(grid->GetCellGraphic(4, 0)->CellBoolean);  // normal rows only
  for (int row = 1; row < 10; ++row) EXPECT_EQ(grid->GetCellGraphic(4, row)->CellBoolean, row == 7) << row;
}

TEST_F(CheckRadioTest, ScrollBarAndErrorAccessorsAnswerOnlyTheirKinds) {
  Graphic(2, 2, ctScrollbar);
  grid->SetScrollBarPosition(2, 2, 7);
  grid->SetScrollBarRange(2, 2, 3, 40);
  int low = 0, high = 0;
  grid->GetScrollBarRange(2, 2, low, high);
  EXPECT_EQ(grid->GetScrollBarPosition(2, 2), 7);
  EXPECT_EQ(low, 3);
  EXPECT_EQ(high, 40);
  EXPECT_EQ(grid->GetScrollBarPosition(3, 2), -1);
  grid->GetScrollBarRange(3, 2, low, high);
  EXPECT_EQ(low, -1);
  int from = 5, length = 5;
  grid->GetCellErrorRange(3, 3, from, length);
  EXPECT_EQ(from + length, 0);
}

// ---- Clicks and keys ----------------------------------------------------------------------
TEST_F(CheckRadioTest, ClickOnTheGlyphTogglesAndReportsInOrder) {
  Editable();
  Graphic(2, 3, ctCheckBox);
  grid->OnCheckBoxClick = [&](TObject*, int, int, bool state) { events.push_back(state ? "click on" : "click off"); };
  grid->OnCheckBoxMouseUp = [&](TObject*, int, int, bool state) { events.push_back(state ? "up on" : "up off"); };
  Click(2, 3, 8, 10);
  EXPECT_TRUE(Checked(2, 3));
  EXPECT_EQ(events, (std::vector<std::string>{"click on", "up on"}));
}

// The toggling press never reaches the platform's press handling; the application still
// hears of the press at its point, after the toggle and before the click.
TEST_F(CheckRadioTest, ATogglingPressReachesOnMouseDownThenOnClick) {
  Editable();
  Graphic(2, 3, ctCheckBox);
  const TRect cell = grid->CellRect(2, 3);
  grid->OnCheckBoxClick = [&](TObject*, int, int, bool) { events.push_back("toggled"); };
  grid->OnMouseDown = [&](TObject*, TMouseButton button, TShiftState, int x, int y) {
    events.push_back("down " + std::to_string(button == mbLeft) + " " + std::to_string(x - cell.left) + "," +
                     std::to_string(y - cell.top));
  };
  grid->OnClick = [&](TObject*) { events.push_back("click"); };
  Click(2, 3, 8, 10);
  EXPECT_EQ(events, (std::vector<std::string>{"toggled", "down 1 8,10", "click"}));
}

TEST_F(CheckRadioTest, PreciseChecksToggleOnTheSquareAndNotOnTheText) {
  Editable();
  grid->MouseActions()->PreciseCheckBoxCheck = true;
  grid->SetColWidths(2, 60);
  Graphic(2, 3, ctCheckBox);
  grid->SetCellText(2, 3, "");
  Click(2, 3, 45, 10);  // right of the square at the cell's left
  EXPECT_FALSE(Checked(2, 3));
  Click(2, 3, 6, 10);
  EXPECT_TRUE(Checked(2, 3));
  // Right-aligned with a text: the square stands left of the text, which does not toggle.
  grid->SetColWidths(3, 90);
  Graphic(3, 3, ctCheckBox);
  grid->SetCellText(3, 3, "abc");
  grid->GetCellProperties(3, 3)->SetAlignment(taRightJustify);
  TBitmap scratch;
  scratch.Canvas()->Font()->Assign(grid->Font());
  const int square = 90 - 15 - 2 - (scratch.Canvas()->TextWidth("abc") + 2 * 2);
  Click(3, 3, 86, 10);  // on the text
  EXPECT_FALSE(Checked(3, 3));
  Click(3, 3, square + 7, 10);
  EXPECT_TRUE(Checked(3, 3));
}

TEST_F(CheckRadioTest, CheckAllCheckInTheHeaderSetsTheColumn) {
  Editable();
  grid->MouseActions()->CheckAllCheck = true;
  for (int row = 0; row < 10; ++row) Graphic(3, row, ctCheckBox);
  Click(3, 0, 8, 10);
  for (int row = 1; row < 10; ++row) EXPECT_TRUE(Checked(3, row)) << row;
}

TEST_F(CheckRadioTest, SpaceTogglesOnlyWhenEditableOrAlwaysActive) {
  Graphic(2, 3, ctCheckBox);
  grid->FocusCell(2, 3, true);
  Key(VK_SPACE);
  EXPECT_FALSE(Checked(2, 3));
  grid->ControlLook()->CheckAlwaysActive = true;
  Key(VK_SPACE);
  EXPECT_TRUE(Checked(2, 3));
  Key(VK_RETURN);
  EXPECT_TRUE(Checked(2, 3));  // Enter never toggles
}

TEST_F(CheckRadioTest, RadioItemsArePickedByPointAndButtonsAreExclusivePerColumn) {
  Editable();
  grid->SetRowHeights(2, 60);
  auto* items = new TStringList;
  items->Add("a");
  items->Add("b");
  items->Add("c");
  TCellGraphic* g = Graphic(2, 2, ctRadio);
  g->GraphicObject = items;
  g->CellCreated = true;
  int picked = -1;
  grid->OnRadioClick = [&](TObject*, int, int, int index) { picked = index; };
  TBitmap scratch;
  scratch.Canvas()->Font()->Assign(grid->Font());
  const int line = std::max(16, scratch.Canvas()->TextHeight("gh"));
  Click(2, 2, 8, 2 + line + line / 2);
  EXPECT_EQ(picked, 1);
  EXPECT_EQ(grid->GetCellText(2, 2), "b");
  Graphic(4, 3, ctRadioButton);
  Graphic(4, 5, ctRadioButton);
  int clicks = 0;
  grid->OnRadioButtonClick = [&](TObject*, int, int) { ++clicks; };
  Click(4, 3, 8, 10);
  Click(4, 5, 8, 10);
  EXPECT_FALSE(grid->GetCellGraphic(4, 3)->CellBoolean);
  EXPECT_TRUE(grid->GetCellGraphic(4, 5)->CellBoolean);
  EXPECT_EQ(clicks, 2);
}

TEST_F(CheckRadioTest, CellButtonStaysDownUntilReleasedThenClicks) {
  Editable();
  TCellGraphic* g = Graphic(2, 3, ctButton);
  g->CellIndex = (16 << 16) | 40;
  g->CellText = "Go";
  grid->Repaint();
  int clicked = 0;
  grid->OnButtonClick = [&](TObject*, int col, int row) { clicked += col == 2 && row == 3; };
  const TRect button = grid->GetButtonRect(2, 3);
  const LPARAM at = MAKELPARAM(button.left + 5, button.top + 5);
  PostMessageA(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  Application->ProcessMessages();
  EXPECT_TRUE(g->CellBoolean);
  EXPECT_EQ(clicked, 0);
  PostMessageA(grid->Handle(), WM_LBUTTONUP, 0, at);
  Application->ProcessMessages();
  EXPECT_FALSE(g->CellBoolean);
  EXPECT_EQ(clicked, 1);
}

// A header's button clicks and does nothing else: the header under it neither clicks nor
// sorts its column.
TEST_F(CheckRadioTest, AButtonInAHeaderOnlyClicksTheButton) {
  struct Case {
    const char* name;
    int col, row;
  };
  const Case cases[] = {{"column header", 2, 0}, {"row header", 0, 3}};
  Editable();
  grid->SortSettings()->SetShow(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCellGraphic* g = Graphic(c.col, c.row, ctButton);
    g->CellIndex = (16 << 16) | 40;
    std::vector<std::string> heard;
    grid->OnButtonClick = [&](TObject*, int col, int row) {
      heard.push_back("button " + std::to_string(col) + "," + std::to_string(row));
    };
    grid->OnClick = [&](TObject*) { heard.push_back("click"); };
    grid->OnClickSort = [&](TObject*, int col) { heard.push_back("sort " + std::to_string(col)); };
    Click(c.col, c.row, 8, 6);
    EXPECT_EQ(heard, std::vector<std::string>{"button " + std::to_string(c.col) + "," + std::to_string(c.row)});
    EXPECT_FALSE(g->CellBoolean);
  }
}

// A double click on a cell button is its first click only: no double-click event, no editor,
// no sort under a header's button.
TEST_F(CheckRadioTest, ADoubleClickOnAButtonIsOneButtonClick) {
  struct Case {
    const char* name;
    int col, row;
  };
  const Case cases[] = {{"normal cell", 2, 3}, {"column header", 3, 0}};
  Editable();
  grid->SortSettings()->SetShow(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCellGraphic* g = Graphic(c.col, c.row, ctButton);
    g->CellIndex = (16 << 16) | 40;
    std::vector<std::string> heard;
    grid->OnButtonClick = [&](TObject*, int, int) { heard.push_back("button"); };
    grid->OnDblClickCell = [&](TObject*, int, int) { heard.push_back("double"); };
    grid->OnClickSort = [&](TObject*, int) { heard.push_back("sort"); };
    const TRect r = grid->CellRect(c.col, c.row);
    const LPARAM at = MAKELPARAM(r.left + 5, r.top + 5);
    for (UINT msg : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
      PostMessageA(grid->Handle(), msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, at);
    Application->ProcessMessages();
    EXPECT_EQ(heard, std::vector<std::string>{"button"});
    EXPECT_FALSE(EditorShowing());
    EXPECT_FALSE(g->CellBoolean);
  }
}

// A press whose release never reached the grid (the capture went to another window) leaves
// no button held: the next press and release on its cell, off the button, do not click it.
TEST_F(CheckRadioTest, APressForgetsAButtonWhoseReleaseWasLost) {
  Editable();
  TCellGraphic* g = Graphic(2, 3, ctButton);
  g->CellIndex = (16 << 16) | 40;
  int clicked = 0;
  grid->OnButtonClick = [&](TObject*, int, int) { ++clicked; };
  Press(WM_LBUTTONDOWN, 2, 3, 5, 5);
  ASSERT_TRUE(g->CellBoolean);
  ReleaseCapture();
  Click(2, 3, 50, 10);
  EXPECT_EQ(clicked, 0);
  EXPECT_FALSE(g->CellBoolean);
}

}  // namespace
