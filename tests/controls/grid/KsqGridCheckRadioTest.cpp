// Check boxes, radio groups, radio buttons and cell buttons on a shown grid: their state
// accessors, and clicks and keys posted as a user's arrive.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "KsqGridFixture.h"
#include "PixelProbe.h"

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

// A grid read from a stored form, as large as the shared one, with row check boxes.
const char* const kRowCheckForm = R"(object Form1: TForm
  Left = 0
  Top = 0
  Width = 500
  Height = 400
  object Grid: TKsqStringGrid
    Left = 0
    Top = 0
    Width = 360
    Height = 200
    BorderStyle = bsNone
    ColCount = 6
    RowCount = 10
    DefaultColWidth = 60
    DefaultRowHeight = 20
    ScrollBars = ssNone
    MouseActions.HotmailRowSelect = True
    MouseActions.DisjunctRowSelect = True
  end
end
)";

// A press on the row check box (column 0 with HotmailRowSelect) selects its row's normal cells
// and flips the row's mark; a press that leaves the current row unmarked hides the selection.
// With disjunct rows the other rows keep their marks; without, the box shows the selection.
TEST_F(CheckRadioTest, TheRowCheckBoxSelectsItsRowAndUnmarkingTheCurrentRowHidesIt) {
  struct Step {
    int row;
    bool shown;
    std::vector<int> checked;  // the rows whose box is ticked after the press
  };
  struct Case {
    const char* what;
    bool disjunct, stored;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"plain", false, false, {{3, true, {3}}, {3, false, {}}, {3, true, {3}}, {6, true, {6}}}},
      {"disjunct rows", true, false, {{3, true, {3}}, {5, true, {3, 5}}, {5, false, {3}}, {3, false, {}}}},
      {"stored form", true, true, {{3, true, {3}}, {5, true, {3, 5}}, {5, false, {3}}, {3, false, {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TForm view(nullptr);
    TKsqStringGrid* g = grid;
    if (c.stored) {
      view.ReadDescription(kRowCheckForm);
      g = dynamic_cast<TKsqStringGrid*>(view.FindComponent("Grid"));
      ASSERT_NE(g, nullptr);
      view.Show();
      SetForegroundWindow(view.Handle());
      g->SetFocus();
    } else {
      grid->ClearDisjunctRows();
      grid->MouseActions()->SetHotmailRowSelect(true);
      grid->MouseActions()->SetDisjunctRowSelect(c.disjunct);
      grid->SetSelection({2, 1, 2, 1});
    }
    Application->ProcessMessages();
    for (const Step& step : c.steps) {
      SCOPED_TRACE("row " + std::to_string(step.row));
      const TRect r = g->CellRect(0, step.row);
      const LPARAM at = MAKELPARAM(r.left + 8, r.top + 6);
      PostMessageA(g->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
      PostMessageA(g->Handle(), WM_LBUTTONUP, 0, at);
      Application->ProcessMessages();
      const TGridRect s = g->Selection();
      if (step.shown) {
        EXPECT_EQ(s.Left, 1);
        EXPECT_EQ(s.Right, 5);
        EXPECT_EQ(s.Top, step.row);
        EXPECT_EQ(s.Bottom, step.row);
      } else {
        EXPECT_GE(s.Top, g->RowCount()) << "hidden";
      }
      EXPECT_FALSE(g->SelectionHidden());
      std::vector<int> checked;
      for (int row = 1; row < g->RowCount(); ++row) {
        bool state = false;
        EXPECT_TRUE(g->GetCheckBoxState(0, row, state));
        if (state) checked.push_back(row);
      }
      EXPECT_EQ(checked, step.checked);
    }
  }
}

// Space on a row check box (column 0 navigable) flips the row's mark once, whether the box is
// active (goEditing, CheckAlwaysActive) or only the disjunct rows take the key: an active box
// was toggled as a check box and then again as the current disjunct row, so nothing changed.
TEST_F(CheckRadioTest, SpaceOnARowCheckBoxFlipsTheRowsMarkOnce) {
  grid->SetFixedCols(0);
  grid->MouseActions()->SetHotmailRowSelect(true);
  grid->MouseActions()->SetDisjunctRowSelect(true);
  std::vector<bool> clicked;
  grid->OnCheckBoxClick = [&](TObject*, int, int, bool state) { clicked.push_back(state); };
  const struct {
    const char* what;
    bool editing, alwaysActive;
    std::vector<bool> clicks;  // what OnCheckBoxClick reports for the two presses
  } cases[] = {
      {"goEditing", true, false, {true, false}},
      {"CheckAlwaysActive", false, true, {true, false}},
      {"a disjunct row only", false, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    grid->SetOptions(c.editing ? grid->Options() + TGridOptions{goEditing} : grid->Options() - TGridOptions{goEditing});
    grid->ControlLook()->CheckAlwaysActive = c.alwaysActive;
    grid->MoveToCell(0, 3);
    grid->ClearDisjunctRows();
    clicked.clear();
    Key(VK_SPACE);
    EXPECT_TRUE(Checked(0, 3));
    EXPECT_TRUE(grid->IsRowSelected(3));
    Key(VK_SPACE);
    EXPECT_FALSE(Checked(0, 3));
    EXPECT_EQ(clicked, c.clicks);
  }
}

// With RowSelectPersistent the marks belong to the real rows (a filter hides and shows them):
// a row check box below a hidden row shows and flips the mark of its own real row, by a press
// and by Space, so the row the user ticked is the one marked and highlighted, also once the
// rows show again (the box flipped the mark of the real row of its displayed index).
TEST_F(CheckRadioTest, ARowCheckBoxBelowHiddenRowsMarksItsOwnRow) {
  grid->SetFixedCols(0);
  Editable();
  grid->MouseActions()->SetHotmailRowSelect(true);
  grid->MouseActions()->SetDisjunctRowSelect(true);
  grid->MouseActions()->RowSelectPersistent = true;
  for (bool bySpace : {false, true}) {
    SCOPED_TRACE(bySpace ? "Space" : "a press");
    grid->ShowRowRange(0, 9);
    grid->ClearDisjunctRows();
    grid->HideRowRange(2, 2);
    Application->ProcessMessages();
    ASSERT_EQ(grid->GetCellText(1, 4), "1,5");
    if (bySpace) {
      grid->MoveToCell(0, 4);
      Key(VK_SPACE);
    } else {
      Click(0, 4);
    }
    EXPECT_TRUE(grid->GetCellGraphic(0, 4)->CellBoolean);
    EXPECT_FALSE(grid->GetCellGraphic(0, 3)->CellBoolean);
    EXPECT_TRUE(Checked(0, 5));
    grid->ShowRowRange(0, 9);
    std::vector<int> marked;
    for (int row = 1; row < grid->RowCount(); ++row)
      if (grid->IsRowSelected(row)) marked.push_back(row);
    EXPECT_EQ(marked, std::vector<int>{5});
  }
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

// ---- The cell scroll bar ------------------------------------------------------------------
// Cell (2, 3) is 100 pixels high and holds a scroll bar over a range of 200 with a page of 20,
// at 30; OnScrollCell's reports are kept as "col,row pos min..max".
class CellScrollBarTest : public CheckRadioTest {
 protected:
  void SetUp() override {
    CheckRadioTest::SetUp();
    grid->SetRowHeights(3, 100);
    bar = Graphic(2, 3, ctScrollbar);
    bar->CellIndex = 30;
    bar->CellAngle = 20;
    bar->CellErrFrom = 200;
    grid->OnScrollCell = [this](TObject*, int col, int row, int pos, int low, int high) {
      reports.push_back(std::to_string(col) + "," + std::to_string(row) + " " + std::to_string(pos) + " " +
                        std::to_string(low) + ".." + std::to_string(high));
    };
  }
  // The pointer moved to a point of a cell, as the system reports it; the system's own pointer
  // goes there too, so the moves the system makes up for windows shown under it agree.
  void MoveOver(int col, int row, int dx = 8, int dy = 6) {
    const TRect r = grid->CellRect(col, row);
    POINT screen{r.left + dx, r.top + dy};
    ClientToScreen(grid->Handle(), &screen);
    SetCursorPos(screen.x, screen.y);
    PostMessageA(grid->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(r.left + dx, r.top + dy));
    Application->ProcessMessages();
  }
  // The box the bar takes in cell (col, row): at its right edge inside the grid lines.
  TRect BarBox(int col, int row) const {
    const TRect r = grid->CellRect(col, row);
    const int lw = grid->GridLineWidth();
    return TRect(r.right - 17 - lw, r.top + lw, r.right - lw, r.bottom - lw);
  }
  TScrollBar* Bar() const { return grid->CellScrollBar(); }
  bool BarShown() const { return Bar() && Bar()->Visible(); }
  TRect BarBounds() const {
    return TRect(Bar()->Left(), Bar()->Top(), Bar()->Left() + Bar()->Width(), Bar()->Top() + Bar()->Height());
  }
  // A press and release at a point of the bar's window, as a user's click on it arrives.
  void ClickBar(int x, int y) {
    const LPARAM at = MAKELPARAM(x, y);
    PostMessageA(Bar()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(Bar()->Handle(), WM_LBUTTONUP, 0, at);
    Application->ProcessMessages();
  }
  TCellGraphic* bar = nullptr;
  std::vector<std::string> reports;
};

// A system scroll bar lies over the scroll bar cell under the pointer, with the cell's range,
// page and position, and leaves when the pointer goes to another cell; a cell whose page covers
// its range shows none.
TEST_F(CellScrollBarTest, TheBarLiesOverTheScrollBarCellUnderThePointer) {
  MoveOver(2, 3);
  ASSERT_TRUE(BarShown());
  EXPECT_EQ(BarBounds(), BarBox(2, 3));
  EXPECT_EQ(Bar()->Parent(), grid);
  SCROLLINFO info{sizeof(info), SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(Bar()->Handle(), SB_CTL, &info);
  EXPECT_EQ(info.nMin, 0);
  EXPECT_EQ(info.nMax, 200);
  EXPECT_EQ(info.nPage, 20u);
  EXPECT_EQ(info.nPos, 30);
  MoveOver(3, 3);
  EXPECT_FALSE(BarShown());
  bar->CellAngle = 200;
  MoveOver(2, 3, 10, 40);
  EXPECT_FALSE(BarShown());
  EXPECT_TRUE(reports.empty());
}

// Clicks on the bar's arrow and track move the cell a line and a page, a drag of its thumb to
// where the thumb goes; the cell keeps the position and repaints, and each move is reported.
TEST_F(CellScrollBarTest, TheBarMovesItsCellByLinePageAndThumb) {
  MoveOver(2, 3);
  ASSERT_TRUE(BarShown());
  const int w = Bar()->Width(), h = Bar()->Height();
  ClickBar(w / 2, h - 4);  // the down arrow
  EXPECT_EQ(grid->GetScrollBarPosition(2, 3), 31);
  ClickBar(w / 2, 3);  // the up arrow
  EXPECT_EQ(grid->GetScrollBarPosition(2, 3), 30);
  ClickBar(w / 2, h - 20);  // the track below the thumb
  EXPECT_EQ(grid->GetScrollBarPosition(2, 3), 40);
  EXPECT_EQ(reports, (std::vector<std::string>{"2,3 31 0..200", "2,3 30 0..200", "2,3 40 0..200"}));
  // The thumb dragged down by 20 pixels.
  SCROLLBARINFO parts{};
  parts.cbSize = sizeof(parts);
  GetScrollBarInfo(Bar()->Handle(), OBJID_CLIENT, &parts);
  const int thumb = (parts.xyThumbTop + parts.xyThumbBottom) / 2;
  PostMessageA(Bar()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(w / 2, thumb));
  PostMessageA(Bar()->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(w / 2, thumb + 20));
  PostMessageA(Bar()->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(w / 2, thumb + 20));
  Application->ProcessMessages();
  const int dragged = grid->GetScrollBarPosition(2, 3);
  EXPECT_GT(dragged, 40);
  EXPECT_EQ(GetScrollPos(Bar()->Handle(), SB_CTL), dragged);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), "2,3 " + std::to_string(dragged) + " 0..200");
  // The position the thumb ends at, as the bar reports a drag's end.
  PostMessageA(grid->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 77), reinterpret_cast<LPARAM>(Bar()->Handle()));
  Application->ProcessMessages();
  EXPECT_EQ(grid->GetScrollBarPosition(2, 3), 77);
  EXPECT_EQ(GetScrollPos(Bar()->Handle(), SB_CTL), 77);
  EXPECT_EQ(reports.back(), "2,3 77 0..200");
  // The end of the range holds the last page.
  grid->SetScrollBarPosition(2, 3, 178);
  for (int i = 0; i < 5; ++i) ClickBar(w / 2, h - 4);
  EXPECT_EQ(grid->GetScrollBarPosition(2, 3), 181);
  EXPECT_EQ(reports.back(), "2,3 181 0..200");
}

// Scrolling, rows hidden or shown above the cell (by a range or as a filter's batch), sizing and
// the grid's size take the bar along with its cell; a hidden cell or one out of view takes it
// away.
TEST_F(CellScrollBarTest, TheBarFollowsItsCellAsRowsHideAndTheGridSizes) {
  MoveOver(2, 3);
  ASSERT_TRUE(BarShown());
  grid->SetColWidths(1, 90);
  grid->SetRowHeights(1, 30);
  EXPECT_EQ(BarBounds(), BarBox(2, 3));
  grid->SetTopRow(2);
  EXPECT_EQ(BarBounds(), BarBox(2, 3));
  grid->SetTopRow(4);
  EXPECT_FALSE(BarShown());
  grid->SetTopRow(1);
  grid->SetColWidths(1, 60);
  grid->SetRowHeights(1, 20);
  EXPECT_EQ(BarBounds(), BarBox(2, 3));
  grid->HideRowRange(1, 2);
  EXPECT_TRUE(BarShown());
  EXPECT_EQ(BarBounds(), BarBox(2, 1));
  grid->ShowRowRange(1, 2);
  EXPECT_EQ(BarBounds(), BarBox(2, 3));
  grid->HideRowRange(3, 3);
  EXPECT_FALSE(BarShown());
  grid->ShowRowRange(3, 3);
  EXPECT_TRUE(BarShown());
  TIntList rows;
  rows.AddValue(2);
  grid->HideRowBatch(rows);
  EXPECT_EQ(BarBounds(), BarBox(2, 2));
  grid->RestoreRowBatch();
  EXPECT_EQ(BarBounds(), BarBox(2, 3));
  grid->SetBounds(0, 0, 360, 100);  // row 3 no longer fits
  EXPECT_FALSE(BarShown());
  grid->SetBounds(0, 0, 360, 200);
  EXPECT_TRUE(BarShown());
  EXPECT_EQ(BarBounds(), BarBox(2, 3));
}

// A moved column takes its scroll bar cell along: the bar comes over the cell where it is now
// and names that column, not the place the column started from.
TEST_F(CellScrollBarTest, TheBarNamesTheColumnAMovedCellIsIn) {
  struct Case {
    const char* what;
    int from, to;  // the move
    int at;        // where the scroll bar cell is then
  };
  const Case cases[] = {
      {"a column before it moved past it", 1, 4, 1},
      {"a column after it moved before it", 4, 1, 3},
      {"the column itself moved", 2, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reports.clear();
    grid->MoveColumn(c.from, c.to);
    ASSERT_NE(grid->ColumnOrder()->GetInteger(c.at), c.at) << "the column started elsewhere";
    MoveOver(c.at, 3);
    ASSERT_TRUE(BarShown());
    EXPECT_EQ(BarBounds(), BarBox(c.at, 3));
    ClickBar(Bar()->Width() / 2, Bar()->Height() - 4);  // the down arrow
    EXPECT_EQ(grid->GetScrollBarPosition(c.at, 3), 31);
    EXPECT_EQ(reports, std::vector<std::string>{std::to_string(c.at) + ",3 31 0..200"});
    grid->SetScrollBarPosition(c.at, 3, 30);
    MoveOver(0, 3);
    grid->MoveColumn(c.to, c.from);
  }
}

// A scroll bar cell that scrolls its text takes its row's height as its page and its text's
// height as its range whenever the text changes; other scroll bar cells keep theirs.
TEST_F(CellScrollBarTest, AScrollingCellsRangeFollowsItsText) {
  grid->SetColWidths(2, 100);
  std::string lines;
  for (int i = 0; i < 12; ++i) lines += "line\r\n";
  grid->SetCellText(2, 3, lines);
  int page = 0, range = 0;
  grid->GetScrollBarRange(2, 3, page, range);
  EXPECT_EQ(page, 20);
  EXPECT_EQ(range, 200) << "not scrolling, the cell keeps its range";
  bar->CellBoolean = true;
  grid->Multilinecells = true;
  grid->SetCellText(2, 3, lines + "last");
  grid->GetScrollBarRange(2, 3, page, range);
  EXPECT_EQ(page, 100);
  EXPECT_GT(range, 12 * 13);
  grid->SetCellText(2, 3, "short");
  grid->GetScrollBarRange(2, 3, page, range);
  EXPECT_LT(range, page) << "a short text shows no bar";
}

// A scrolling cell's text wraps narrower beside its bar than across the whole cell (these words
// into more lines): the bar's last position shows the text's last line, a rule of underscores,
// at the cell's bottom with no blank line below it, in plain text and markup. The widths pass a
// word's width, so some line of the words ends just at the text's room.
TEST_F(CellScrollBarTest, TheBarsLastPositionShowsTheTextsLastLine) {
  bar->CellBoolean = true;
  std::string words;
  for (int i = 0; i < 40; ++i) words += "word ";
  const std::string rule = "__________";
  const std::string texts[] = {words + rule, "<b>" + words + "</b>" + rule};
  TBitmap scratch;
  scratch.Canvas()->Font()->Assign(grid->Font());
  const int lineHeight = scratch.Canvas()->TextHeight("gh");
  for (const std::string& text : texts) {
    for (int width = 100; width <= 135; ++width) {
      SCOPED_TRACE(text.substr(0, 3) + " in " + std::to_string(width));
      grid->SetColWidths(2, width);
      grid->SetCellText(2, 3, text);
      MoveOver(2, 3);
      ASSERT_TRUE(BarShown());
      grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0x7FFF), reinterpret_cast<LPARAM>(Bar()->Handle()));
      grid->Perform(WM_VSCROLL, SB_ENDSCROLL, reinterpret_cast<LPARAM>(Bar()->Handle()));
      // The rule: a pixel row dark for longer than any letter of the words; the lowest dark
      // pixel row is the text's last.
      const auto painted = Painted(grid);
      const TRect cell = grid->CellRect(2, 3);
      int longest = 0, lowest = cell.top;
      for (int y = cell.top; y < cell.bottom - grid->GridLineWidth(); ++y) {
        int run = 0;
        for (int x = cell.left; x < cell.right - GetSystemMetrics(SM_CXVSCROLL); ++x) {
          run = PixelOf(painted.get(), x, y).R < 128 ? run + 1 : 0;
          longest = std::max(longest, run);
          if (run > 0) lowest = y;
        }
      }
      EXPECT_GE(longest, 30);
      EXPECT_LT(cell.bottom - lowest, lineHeight) << "a blank line under the last";
      MoveOver(3, 3);
    }
  }
}

// At any position the text runs through the cell's whole height: the line the cell's bottom
// cuts is drawn clipped there, as the one its top cuts, so no blank strip higher than the gap
// between two lines is left at the bottom.
TEST_F(CellScrollBarTest, AScrolledTextIsDrawnDownToTheCellsBottom) {
  bar->CellBoolean = true;
  grid->WordWrap = true;
  grid->SetColWidths(2, 100);
  std::string words;
  for (int i = 0; i < 60; ++i) words += "|Mj| ";
  grid->SetCellText(2, 3, words);
  TBitmap scratch;
  scratch.Canvas()->Font()->Assign(grid->Font());
  const int lineHeight = scratch.Canvas()->TextHeight("gh");
  const TRect cell = grid->CellRect(2, 3);
  const int bottom = cell.bottom - grid->GridLineWidth();
  for (int position = 0; position <= 3 * lineHeight; position += 2) {
    SCOPED_TRACE("at " + std::to_string(position));
    grid->SetScrollBarPosition(2, 3, position);
    const auto painted = Painted(grid);
    const auto inked = [&](int y) {
      for (int x = cell.left + 2; x < cell.right - GetSystemMetrics(SM_CXVSCROLL) - 2; ++x)
        if (PixelOf(painted.get(), x, y).R < 128) return true;
      return false;
    };
    int widestGap = 0, gap = 0, lowest = -1;
    for (int y = cell.top; y < bottom; ++y) {
      if (!inked(y)) {
        ++gap;
        continue;
      }
      if (lowest >= 0) widestGap = std::max(widestGap, gap);
      gap = 0;
      lowest = y;
    }
    ASSERT_GE(lowest, 0);
    EXPECT_LE(bottom - 1 - lowest, std::min(widestGap, lineHeight / 2)) << "a blank strip at the bottom";
  }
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
