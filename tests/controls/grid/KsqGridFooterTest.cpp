// The floating footer on a shown grid: its switches, its template, its three styles painted
// and its clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "KsqGridFixture.h"
#include "PixelProbe.h"

namespace {

class FooterTest : public KsqGridInputTest {
 protected:
  TFloatingFooter* Footer() { return grid->FloatingFooter(); }
  TFooterPanel* Panel() { return grid->FooterPanel(); }
};

TEST_F(FooterTest, VisibleFixedLastRowMakesTheLastRowAFooter) {
  Footer()->SetVisible(true);
  EXPECT_EQ(grid->FixedFooters(), 1);
  EXPECT_TRUE(grid->HideLastRow());
  EXPECT_TRUE(Panel()->Visible());
  // Height - 1 when switched on; its window, made as it shows, takes the whole height.
  EXPECT_GE(Panel()->Height(), Footer()->Height - 1);
  EXPECT_LE(Panel()->Height(), Footer()->Height);
  Footer()->SetVisible(false);
  Footer()->SetFooterStyle(fsColumnPreview);
  Footer()->SetVisible(true);
  EXPECT_EQ(grid->FixedFooters(), 0);
  EXPECT_FALSE(grid->HideLastRow());
  grid->SetDefaultRowHeight(30);
  EXPECT_EQ(Footer()->Height, 30);
  EXPECT_EQ(Panel()->Height(), 29);  // a visible footer follows at once
}

// The panel, a window of its own, shows the columns from the grid's left one on: a scroll
// sideways paints it again.
TEST_F(FooterTest, AScrollRepaintsThePanel) {
  Footer()->SetVisible(true);
  grid->SetColCount(12);
  Application->ProcessMessages();
  RECT dirty;
  ASSERT_FALSE(GetUpdateRect(Panel()->Handle(), &dirty, FALSE));
  grid->SetLeftCol(4);
  EXPECT_TRUE(GetUpdateRect(Panel()->Handle(), &dirty, FALSE));
}

TEST_F(FooterTest, TemplatesTakeColumnsOfTheCurrentRow) {
  grid->FocusCell(1, 4, true);
  struct {
    const char* templ;
    std::string expanded;
  } const cases[] = {
      {"Name: <#2>", "Name: 2,4"},
      {"<#1>-<#3>!", "1,4-3,4!"},
      {"a<#x>b", "ab"},                    // no integer: the tag goes
      {"a<#2 and more", "a<#2 and more"},  // no closing ">": the rest is copied
      {"plain", "plain"},
  };
  for (const auto& c : cases) EXPECT_EQ(Panel()->ExpandTemplate(c.templ), c.expanded) << c.templ;
}

TEST_F(FooterTest, StylesPaintTheirFrameAndBorder) {
  Footer()->SetColor(clYellow);
  Footer()->SetBorderColor(clRed);
  Footer()->SetVisible(true);
  Application->ProcessMessages();
  auto last = Painted(Panel());
  EXPECT_TRUE(PixelOf(last.get(), 10, 0).Near(RgbOf(clRed), kTolerance));
  EXPECT_TRUE(PixelOf(last.get(), 350, 0).Near(RgbOf(clRed), kTolerance));
  Footer()->SetBorderColor(clNone);
  Footer()->SetFooterStyle(fsColumnPreview);
  Footer()->SetColumn(2);
  grid->SetCellText(2, grid->Row(), "");
  auto preview = Painted(Panel());
  EXPECT_FALSE(PixelOf(preview.get(), 10, 0).Near(RgbOf(clRed), kTolerance));
  EXPECT_TRUE(PixelOf(preview.get(), 200, 3).Near(RgbOf(clYellow), kTolerance));
  EXPECT_TRUE(PixelOf(preview.get(), 200, Panel()->Height() - 1).Near(RgbOf(TColor(0x808080)), kTolerance));
}

// The panel paints the grid's colour beside its cells, so a new colour repaints it.
TEST_F(FooterTest, AColourChangeRepaintsAShownFooter) {
  for (const bool visible : {true, false}) {
    SCOPED_TRACE(visible);
    Footer()->SetVisible(visible);
    UpdateWindow(grid->Handle());
    UpdateWindow(Panel()->Handle());
    ASSERT_FALSE(GetUpdateRect(Panel()->Handle(), nullptr, FALSE));
    grid->SetColor(visible ? clYellow : clAqua);
    EXPECT_EQ(GetUpdateRect(Panel()->Handle(), nullptr, FALSE) != FALSE, visible);
  }
}

// A grouped grid whose footer counts the rows shown, as the sorting sample has it: each
// group a user collapses in turn takes its rows off the count, and the shown footer is
// painted anew with it, also where nothing else about the grid changed.
TEST_F(FooterTest, AGroupedGridsFooterCountFollowsEachCollapse) {
  const char* const families[] = {"T1", "T1", "T2", "T1", "T2", "T5", "T2", "T5"};
  grid->SetRowCount(10);
  for (int i = 0; i < 8; ++i) grid->SetCellText(2, i + 1, families[i]);
  grid->SetCellText(2, 9, "");
  Footer()->SetVisible(true);
  Footer()->CalculateHiddenRows = false;
  grid->GetCellProperties(3, 9)->CalcKind = 3;
  grid->Grouping()->Summary = true;
  grid->Grouping()->ShowGroupCount = true;
  grid->Group(2);
  const int counted = 2;  // the counting column, once the grouped column has left
  auto count = [&] { return grid->GetCellText(counted, grid->RowCount() - 1); };
  EXPECT_EQ(count(), "14");
  struct Collapse {
    const char* group;
    const char* shown;
  };
  for (const Collapse& c : {Collapse{"T1 (3)", "11"}, Collapse{"T2 (3)", "8"}, Collapse{"T5 (2)", "6"}}) {
    SCOPED_TRACE(c.group);
    int header = -1;
    for (int row = 1; row < grid->RowCount() && header < 0; ++row)
      if (grid->IsNode(row) && grid->GetCellText(1, row) == c.group) header = row;
    ASSERT_GE(header, 0);
    UpdateWindow(grid->Handle());
    UpdateWindow(Panel()->Handle());
    ASSERT_FALSE(GetUpdateRect(Panel()->Handle(), nullptr, FALSE));
    // A press on the node's button, as the system delivers it; no paint comes in between.
    const TRect node = grid->CellRect(0, header);
    grid->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(node.left + 6, node.top + node.Height() / 2));
    grid->Perform(WM_LBUTTONUP, 0, MAKELPARAM(node.left + 6, node.top + node.Height() / 2));
    EXPECT_TRUE(grid->IsNodeContracted(header));
    EXPECT_EQ(count(), c.shown);
    EXPECT_TRUE(GetUpdateRect(Panel()->Handle(), nullptr, FALSE)) << "the footer is painted anew";
  }
}

// The two keys that add a row at the grid's end, as a user meets them under a footer row
// that holds a label and a row count: the row comes above the footer, the cell moves onto
// it, and the footer row keeps its texts and properties and counts the new row.
TEST_F(FooterTest, RowsAddedByKeysComeAboveTheFooterRow) {
  struct Case {
    const char* name;
    WORD key;
    int col;  // where the key is pressed, on the last normal row
  } const cases[] = {{"Down", VK_DOWN, 2}, {"Tab", VK_TAB, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid->SetRowCount(10);
    grid->Navigation()->AppendOnArrowDown = c.key == VK_DOWN;
    grid->Navigation()->SetAdvanceInsert(c.key == VK_TAB);
    grid->Navigation()->TabToNextAtEnd = false;
    grid->SetOptions(grid->Options() + TGridOptions{goTabs});
    Footer()->SetVisible(true);
    grid->SetCellText(1, 9, "Total");
    grid->GetCellProperties(2, 9)->CalcKind = 3;
    grid->RecalcFooter(-1);
    ASSERT_EQ(grid->GetCellText(2, 9), "8");
    grid->FocusCell(c.col, 8, true);
    Key(c.key);
    const int footer = grid->RowCount() - 1;
    EXPECT_EQ(grid->RowCount(), 11);
    EXPECT_EQ(grid->Row(), footer - 1);
    EXPECT_EQ(grid->GetCellText(1, footer), "Total");
    EXPECT_EQ(grid->GetCellText(2, footer), "9");
    EXPECT_TRUE(grid->CellHasProperties(2, footer));
    EXPECT_EQ(grid->CellHasProperties(2, footer) ? grid->GetCellProperties(2, footer)->CalcKind : -1, 3);
    for (int col = 1; col < 6; ++col) EXPECT_EQ(grid->GetCellText(col, footer - 1), "") << col;
    EXPECT_EQ(grid->GetCellText(1, footer - 2), "1,8");
    Footer()->SetVisible(false);
  }
}

// The panel covers the grid's bottom row: Down after Down, the current row scrolls out from
// under it and never onto the footer's own row; a row beyond the view arrives above it too.
TEST_F(FooterTest, TheCurrentRowStaysAboveTheFooter) {
  grid->SetRowCount(30);
  Footer()->SetVisible(true);
  grid->FocusCell(1, 1, true);
  const auto bottomOfCurrent = [&] { return grid->CellRect(grid->Col(), grid->Row()).bottom; };
  for (int step = 1; step <= 30; ++step) {
    Key(VK_DOWN);
    ASSERT_EQ(grid->Row(), std::min(1 + step, 28)) << step;
    ASSERT_LE(bottomOfCurrent(), Panel()->Top() + 2) << step;
  }
  grid->FocusCell(1, 29, true);  // the footer's row
  EXPECT_EQ(grid->Row(), 28);
  grid->FocusCell(1, 1, true);
  grid->FocusCell(2, 20, true);
  EXPECT_EQ(grid->Row(), 20);
  EXPECT_GT(bottomOfCurrent(), 0);
  EXPECT_LE(bottomOfCurrent(), Panel()->Top() + 2);
}

// The footer's row takes no current cell: Ctrl+End and a Ctrl+PgDn onto it stop on the row
// above, so every key leaves the cell where it leaves it in a grid one row shorter without a
// footer.
TEST_F(FooterTest, KeysToTheGridsEndStopAboveTheFooterRow) {
  struct Step {
    WORD key;
    TShiftState shift;
    TGridCoord to;
  };
  const Step steps[] = {
      {VK_END, {ssCtrl}, {5, 28}}, {VK_HOME, {}, {1, 28}},
      {VK_END, {}, {5, 28}},       {VK_UP, {}, {5, 27}},
      {VK_UP, {}, {5, 26}},        {VK_NEXT, {ssCtrl}, {5, 28}},
      {VK_HOME, {ssCtrl}, {1, 1}}, {VK_END, {ssCtrl, ssShift}, {5, 28}},
  };
  for (const bool footer : {false, true}) {
    SCOPED_TRACE(footer ? "under a footer row" : "without a footer");
    grid->SetRowCount(footer ? 30 : 29);
    Footer()->SetVisible(footer);
    grid->FocusCell(1, 1, true);
    for (const Step& step : steps) {
      Key(step.key, step.shift);
      ASSERT_EQ((TGridCoord{grid->Col(), grid->Row()}), step.to) << step.key;
      ASSERT_LE(grid->CellRect(grid->Col(), grid->Row()).bottom, footer ? Panel()->Top() + 2 : grid->ClientHeight());
    }
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 5, 28}));
  }
}

// The footer's panel covers the grid's last rows, so a page is the rows seen whole above it:
// Ctrl+PgDn goes to the last of them at once and PgDn a page on, and each further press pages
// on, the row landed on always clear of the panel, until the last row above the footer's.
TEST_F(FooterTest, PageDownPagesByTheRowsSeenAboveTheFooter) {
  struct Case {
    const char* what;
    TShiftState shift;
    int firstStep;  // rows the first press moves, less a page
  };
  const Case cases[] = {{"Ctrl+PgDn", {ssCtrl}, -1}, {"PgDn", {}, 0}};
  grid->SetRowCount(30);
  Footer()->SetVisible(true);
  const int last = 28;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    grid->FocusCell(1, 1, true);
    grid->SetTopRow(1);
    int page = 0;
    while (grid->CellRect(1, grid->TopRow() + page).bottom <= Panel()->Top()) ++page;
    ASSERT_GT(page, 2);
    ASSERT_LT(page, last);
    int expected = 1 + page + c.firstStep;
    for (int press = 0; press < last && grid->Row() < last; ++press) {
      Key(VK_NEXT, c.shift);
      ASSERT_EQ(grid->Row(), std::min(expected, last)) << "press " << press;
      ASSERT_LE(grid->CellRect(1, grid->Row()).bottom, Panel()->Top() + 2) << "press " << press;
      expected = grid->Row() + page;
    }
    EXPECT_EQ(grid->Row(), last);
  }
}

// PgUp pages back by the same rows seen above the footer's panel, the top row with it: from any
// row, PgDn after PgDn and then as many PgUp come back through the same rows and top rows, and
// from the last row PgUp goes up a page of the rows seen whole.
TEST_F(FooterTest, PageUpGoesBackWherePageDownCameFrom) {
  grid->SetRowCount(30);
  Footer()->SetVisible(true);
  const int last = 28;
  const auto place = [&] { return TGridCoord{grid->TopRow(), grid->Row()}; };
  const auto page = [&] {
    int rows = 0;
    while (grid->CellRect(1, grid->TopRow() + rows).bottom <= Panel()->Top()) ++rows;
    return rows;
  };
  for (const int start : {1, 4}) {
    SCOPED_TRACE(start);
    grid->FocusCell(1, start, true);
    grid->SetTopRow(1);
    std::vector<TGridCoord> came;
    while (grid->Row() + page() < last) {
      came.push_back(place());
      Key(VK_NEXT);
    }
    ASSERT_GT(came.size(), 1u);
    for (; !came.empty(); came.pop_back()) {
      Key(VK_PRIOR);
      ASSERT_EQ(place(), came.back()) << "back to row " << came.back().Y;
    }
  }
  Key(VK_END, {ssCtrl});
  const TGridCoord end = place();
  const int rows = page();
  Key(VK_PRIOR);
  EXPECT_EQ(place(), (TGridCoord{end.X - rows, end.Y - rows}));
}

// A preview footer takes no row of the grid but covers its bottom all the same: Down after
// Down, to the last row, the current row scrolls out from under the panel, and the panel,
// which shows the current row, paints again.
TEST_F(FooterTest, TheCurrentRowStaysAboveAPreviewFooter) {
  grid->SetRowCount(30);
  Footer()->SetColumn(1);
  Footer()->SetCustomTemplate("Row <#1>");
  const auto bottomOfCurrent = [&] { return grid->CellRect(grid->Col(), grid->Row()).bottom; };
  for (TFooterStyle style : {fsColumnPreview, fsCustomPreview}) {
    SCOPED_TRACE(style);
    Footer()->SetFooterStyle(style);
    Footer()->SetVisible(true);
    grid->FocusCell(1, 1, true);
    for (int step = 1; step <= 30; ++step) {  // and on at the last row
      UpdateWindow(grid->Handle());
      UpdateWindow(Panel()->Handle());
      grid->Perform(WM_KEYDOWN, VK_DOWN, 0);
      ASSERT_EQ(grid->Row(), std::min(1 + step, 29)) << step;
      ASSERT_GT(bottomOfCurrent(), 0) << step;
      ASSERT_LE(bottomOfCurrent(), Panel()->Top() + 2) << step;
      EXPECT_TRUE(GetUpdateRect(Panel()->Handle(), nullptr, FALSE)) << step;
    }
    Footer()->SetVisible(false);
  }
}

// The panel is a window of its own over the grid: what the grid repaints of its columns and
// rows it repaints too, and a preview footer follows the current row.
TEST_F(FooterTest, ChangesToTheGridsColumnsRepaintTheFooter) {
  grid->SetColCount(12);
  struct Case {
    const char* name;
    TFooterStyle style;
    std::function<void()> change;
  } const cases[] = {
      {"the whole grid", fsFixedLastRow, [&] { grid->Invalidate(); }},
      {"a horizontal scroll", fsFixedLastRow, [&] { grid->Perform(WM_HSCROLL, SB_LINERIGHT, 0); }},
      {"a column's width", fsFixedLastRow, [&] { grid->SetColWidths(3, grid->ColWidths(3) + 15); }},
      {"a preview's row", fsColumnPreview, [&] { grid->FocusCell(2, grid->Row() + 1, true); }},
      {"a column added", fsFixedLastRow, [&] { grid->SetColCount(grid->ColCount() + 1); }},
      {"a row added", fsFixedLastRow, [&] { grid->SetRowCount(grid->RowCount() + 1); }},
      {"the default row height", fsFixedLastRow, [&] { grid->SetDefaultRowHeight(grid->DefaultRowHeight() + 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Footer()->SetFooterStyle(c.style);
    Footer()->SetVisible(true);
    grid->FocusCell(1, 2, true);
    UpdateWindow(grid->Handle());
    UpdateWindow(Panel()->Handle());
    ASSERT_FALSE(GetUpdateRect(Panel()->Handle(), nullptr, FALSE));
    c.change();
    EXPECT_TRUE(GetUpdateRect(Panel()->Handle(), nullptr, FALSE));
    Footer()->SetVisible(false);
  }
}

TEST_F(FooterTest, AClickOnAScrolledFooterNamesItsColumn) {
  grid->SetColCount(12);
  Footer()->SetVisible(true);
  grid->SetLeftCol(4);
  Application->ProcessMessages();
  int clickedCol = -1, clickedRow = -1;
  grid->OnClickCell = [&](TObject*, int row, int col) { clickedRow = row, clickedCol = col; };
  const LPARAM at = MAKELPARAM(60 + 10, 5);  // the first scrolled-in column
  PostMessageA(Panel()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageA(Panel()->Handle(), WM_LBUTTONUP, 0, at);
  Application->ProcessMessages();
  EXPECT_EQ(clickedCol, 4);
  EXPECT_EQ(clickedRow, grid->RowCount() - 1);
  EXPECT_EQ(Panel()->ColumnAt(5), 0);
  EXPECT_EQ(Panel()->ColumnAt(60 * 20), -1);
}

}  // namespace
