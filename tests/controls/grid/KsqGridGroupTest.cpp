// Grouping: header rows before each run of a column's values, summary rows, the group count,
// the column taken out and given back, each cell object freed once; and column moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KsqGridFixture.h"
#include "KsqGridProbes.h"
#include "PixelProbe.h"

namespace {

class GridGroupTest : public KsqGridFeatureTest {
 protected:
  // Column 2 holds the values; the grid has rows 1..n below the header.
  void Values(const std::vector<std::string>& values) {
    grid->SetRowCount(static_cast<int>(values.size()) + 1);
    for (size_t i = 0; i < values.size(); ++i) grid->SetCellText(2, static_cast<int>(i) + 1, values[i]);
  }
  std::string Column(int col) { return grid_probes::ColumnTexts(*grid, col); }
  // N for node rows, S for summary rows, . for data rows, from the first normal row.
  std::string Kinds() {
    std::string kinds;
    for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
      kinds += grid->GetCellType(0, row) == ctNode ? 'N' : (grid->IsSummaryRow(row) ? 'S' : '.');
    return kinds;
  }
};

TEST_F(GridGroupTest, HeadersComeBeforeEachRunAndTheColumnLeaves) {
  Values({"B", "A", "B"});
  grid->SetColWidths(2, 77);
  grid->Group(2);
  EXPECT_EQ(grid->GroupColumn(), 2);
  EXPECT_EQ(grid->ColCount(), 5);
  EXPECT_EQ(Kinds(), "N.N..");
  EXPECT_EQ(grid->GetCellText(1, 1), "A");
  EXPECT_EQ(grid->GetCellText(1, 3), "B");
  EXPECT_EQ(grid->GetCellText(2, 2), "3,2");  // column 3 moved into the place of column 2
  const TCellGraphic* node = grid->GetCellGraphic(0, 3);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->CellIndex, 3);
  EXPECT_EQ(grid->GetCellProperties(0, 4)->NodeLevel(), 1);
}

// Every group keeps all its rows, also the last one above a shown floating footer's row.
TEST_F(GridGroupTest, SummaryRowsCloseEveryGroup) {
  for (const bool footer : {false, true}) {
    SCOPED_TRACE(footer ? "floating footer" : "no footer");
    SetUp();
    Values({"B", "A", "B", "C", "C", "total"});
    grid->FloatingFooter()->SetVisible(footer);
    grid->Grouping()->Summary = true;
    grid->Group(2);
    EXPECT_EQ(Kinds(), footer ? "N.SN..SN..S." : "N.SN..SN..SN.S");
    EXPECT_EQ(grid->GetNodeSpan(8), 3);  // the group of the two C rows
    TearDown();
  }
}

// Header rows get a line under them and summary rows one over them, past column 0 (the node's),
// in the grouping's colours and widths; the border event has the last word.
TEST_F(GridGroupTest, HeaderAndSummaryLinesAreBordersOfTheirRows) {
  struct Case {
    const char* name;
    bool underline, summaryLine;
    int headerWidth;
    bool eventClears;
  };
  const Case cases[] = {
      {"both lines", true, true, 2, false},    {"neither", false, false, 2, false},
      {"header only", true, false, 2, false},  {"a wider header line", true, false, 4, false},
      {"summary only", false, true, 2, false}, {"cleared by the event", true, true, 2, true},
  };
  const Rgb red = RgbOf(clRed), lime = RgbOf(clLime);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Values({"B", "A", "B"});
    TGrouping* g = grid->Grouping();
    g->Summary = true;
    g->HeaderUnderline = c.underline;
    g->SummaryLine = c.summaryLine;
    g->HeaderLineColor = clRed;
    g->HeaderLineWidth = c.headerWidth;
    g->SummaryLineColor = clLime;
    if (c.eventClears) grid->OnGetCellBorder = [](TObject*, int, int, TPen*, TCellBorders& b) { b = {}; };
    grid->Group(2);
    ASSERT_EQ(Kinds(), "N.SN..S");
    auto painted = Painted(grid);
    auto at = [&](int col, int row, int fromBottom) {
      const TRect r = grid->CellRect(col, row);
      return PixelOf(painted.get(), (r.left + r.right) / 2, fromBottom ? r.bottom - fromBottom : r.top);
    };
    const bool header = c.underline && !c.eventClears, summary = c.summaryLine && !c.eventClears;
    for (int row : {1, 4}) {
      EXPECT_EQ(at(3, row, 2) == red, header) << row;
      EXPECT_EQ(at(3, row, 4) == red, header && c.headerWidth == 4) << row;
      EXPECT_NE(at(0, row, 2), red) << row;
    }
    for (int row : {3, 7}) EXPECT_EQ(at(3, row, 0) == lime, summary) << row;
    EXPECT_NE(at(3, 2, 2), red);  // a data row
    EXPECT_NE(at(3, 5, 0), lime);
    TearDown();
  }
}

TEST_F(GridGroupTest, TheGroupCountFollowsTheHeaderText) {
  Values({"A", "B", "B"});
  grid->Grouping()->ShowGroupCount = true;
  grid->Group(2);
  EXPECT_EQ(grid->GetCellText(1, 1), "A (1)");
  EXPECT_EQ(grid->GetCellText(1, 3), "B (2)");
  grid->Grouping()->GroupCountFormat = " [%d rows]";
  EXPECT_EQ(grid->GetCellText(1, 3), "B [2 rows]");
  grid->Grouping()->GroupCountFormat = " [%s]";  // takes no integer: the plain count
  EXPECT_EQ(grid->GetCellText(1, 3), "B (2)");
}

TEST_F(GridGroupTest, UnGroupGivesTheGridBackAndFreesEachObjectOnce) {
  Values({"B", "A", "B", "C", "A"});
  grid->SetColWidths(2, 77);
  grid->SetCellText(2, 0, "Family");
  grid_probes::TPropertyCensus census;
  for (int row = 1; row <= 5; ++row)
    grid->ReplaceCellProperties(4, row, new grid_probes::CountedProperties(grid, census));
  grid->SortSettings()->Column = 2;
  grid->SortByColumn();
  std::vector<std::string> before;
  for (int col = 0; col < 6; ++col) before.push_back(Column(col));
  grid->Grouping()->Summary = true;
  grid->Grouping()->MergeHeader = true;
  grid->Grouping()->HeaderColor = clYellow;
  grid->Group(2);
  grid->UnGroup();
  EXPECT_EQ(grid->GroupColumn(), -1);
  EXPECT_EQ(grid->ColWidths(2), 77);
  for (int col = 0; col < 6; ++col) EXPECT_EQ(Column(col), before[col]) << col;
  EXPECT_EQ(census.Freed, 0);
  delete grid;
  grid = nullptr;
  EXPECT_EQ(census.Freed, census.Made);
}

TEST_F(GridGroupTest, GroupingColumnOneWritesTheHeadersIntoColumnTwo) {
  grid->SetRowCount(4);
  const char* values[] = {"x", "y", "x"};
  for (int row = 1; row < 4; ++row) grid->SetCellText(1, row, values[row - 1]);
  grid->Group(1);
  EXPECT_EQ(grid->GetCellText(1, 1), "x");
  EXPECT_EQ(grid->GetCellText(1, 4), "y");
  grid->UnGroup();
  EXPECT_EQ(Column(1), "1,0 x x y");
}

TEST_F(GridGroupTest, RefusedColumnsAndAnyBytesAsValues) {
  grid->Group(0);
  grid->Group(9);
  grid->Group(-1);
  EXPECT_EQ(grid->GroupColumn(), -1);
  EXPECT_EQ(grid->ColCount(), 6);
  grid->UnGroup();  // nothing grouped: nothing happens
  EXPECT_EQ(grid->ColCount(), 6);
  Values({std::string("\xFF\xFE", 2), std::string("\xFF\xFE", 2), "z"});
  grid->SortSettings()->AutoSortForGrouping = false;
  grid->Group(2);
  EXPECT_EQ(Kinds(), "N..N.");
  EXPECT_EQ(grid->GetCellText(1, 1), std::string("\xFF\xFE", 2));
}

TEST_F(GridGroupTest, UnGroupRemovesOnlyRowsMarkedAsSummaries) {
  Values({"A", "B"});
  grid->Grouping()->Summary = true;
  grid->Group(2);
  ASSERT_EQ(Kinds(), "N.SN.S");
  grid->DropCellGraphic(0, 3);  // the first summary row is an ordinary row now
  grid->SetCellText(1, 3, "kept");
  grid->UnGroup();
  EXPECT_EQ(Column(1), "1,0 1,1 kept 1,2");
}

// Groups left contracted are opened before their rows go: a summary row is found after its
// group's data rows, never in the place of one a contracted group hides, and no row of the
// grouping stays behind.
TEST_F(GridGroupTest, UnGroupAfterContractingGivesTheGridBackWhole) {
  enum TContract { kNone, kAll, kFirst, kLast };
  struct Case {
    const char* name;
    std::vector<std::string> values;
    bool summary;
    int fixedRows, fixedFooters;
    TContract contract;
    bool expandOne;
  };
  const Case cases[] = {
      {"none contracted", {"A", "B", "B"}, true, 1, 0, kNone, false},
      {"all contracted", {"A", "B", "B"}, false, 1, 0, kAll, false},
      {"all contracted, summaries", {"A", "B", "B"}, true, 1, 0, kAll, false},
      {"first contracted, summaries", {"A", "A", "B", "C", "C"}, true, 1, 0, kFirst, false},
      {"last contracted, summaries", {"A", "A", "B", "C", "C"}, true, 1, 0, kLast, false},
      {"two fixed rows, all contracted", {"A", "B", "B", "C"}, true, 2, 0, kAll, false},
      {"fixed footer, all contracted", {"A", "B", "B", "C"}, true, 1, 1, kAll, false},
      {"one group only, contracted", {"A", "A", "A"}, true, 1, 0, kAll, false},
      {"expanding one at a time", {"A", "A", "B", "C", "C"}, true, 1, 0, kFirst, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    grid->SetFixedRows(c.fixedRows);
    grid->SetRowCount(c.fixedRows + static_cast<int>(c.values.size()) + c.fixedFooters);
    grid->SetFixedFooters(c.fixedFooters);
    for (size_t i = 0; i < c.values.size(); ++i) grid->SetCellText(2, c.fixedRows + static_cast<int>(i), c.values[i]);
    grid->SortSettings()->AutoSortForGrouping = false;
    grid->Grouping()->Summary = c.summary;
    grid->CellNode()->ExpandOne = c.expandOne;
    const int rows = grid->RowCount();
    std::vector<std::string> before;
    for (int col = 0; col < 6; ++col) before.push_back(Column(col));
    grid->Group(2);
    std::vector<int> headers;
    for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
      if (grid->IsNode(row)) headers.push_back(row);
    ASSERT_FALSE(headers.empty());
    if (c.contract == kAll) grid->ContractAll();
    if (c.contract == kFirst) grid->ContractNode(headers.front());
    if (c.contract == kLast) grid->ContractNode(headers.back());
    grid->UnGroup();
    EXPECT_EQ(grid->RowCount(), rows);
    EXPECT_EQ(grid->HiddenRowTotal(), 0);
    EXPECT_EQ(Kinds(), std::string(rows - c.fixedRows, '.'));
    for (int col = 0; col < 6; ++col) EXPECT_EQ(Column(col), before[col]) << col;
    TearDown();
  }
}

// Ungrouping a grid whose rows then all fit leaves none of them scrolled out of view, with
// the whole grid selected and the current cell at its end, with and without a footer row.
TEST_F(GridGroupTest, UnGroupLeavesNoRowScrolledAway) {
  for (const bool footer : {false, true}) {
    SCOPED_TRACE(footer ? "floating footer" : "no footer");
    SetUp();
    form->Show();
    grid->SetScrollBars(ssVertical);
    Values({"B", "A", "B", "C", "C", "D"});
    grid->FloatingFooter()->SetVisible(footer);
    grid->Grouping()->Summary = true;
    grid->Group(2);
    ASSERT_GT(grid->RowCount(), grid->VisibleRowCount() + grid->FixedRows());
    grid->SetSelection({1, grid->FixedRows(), grid->ColCount() - 1, grid->RowCount() - 1});
    grid->SetTopRow(grid->RowCount() - grid->VisibleRowCount());
    grid->UnGroup();
    EXPECT_EQ(grid->RowCount(), 7);
    EXPECT_EQ(grid->TopRow(), grid->FixedRows());
    TearDown();
  }
}

TEST_F(GridGroupTest, MovingAColumnKeepsItsOrderEntry) {
  grid->ColumnOrder()->AddValue(7);  // not one entry a column: made anew
  grid->MoveColumn(1, 4);
  EXPECT_EQ(grid->GetCellText(4, 3), "1,3");
  EXPECT_EQ(grid->ColumnOrder()->GetCommaValues(), "0,2,3,4,1,5");
  grid->MoveRow(2, 5);
  EXPECT_EQ(grid->GetCellText(0, 5), "0,2");
}

}  // namespace

namespace {

// Node-aware sorting over the groups' nodes: children move inside their group only.
TEST_F(GridGroupTest, SortNodesOrdersChildrenInsideTheirGroups) {
  Values({"A", "B", "A", "B", "A"});
  for (int row = 1; row <= 5; ++row) grid->SetCellText(1, row, std::string(1, static_cast<char>('a' + row)));
  grid->Group(2);
  ASSERT_EQ(Kinds(), "N...N..");
  const std::string headers = grid->GetCellText(1, 1) + grid->GetCellText(1, 5);
  grid->SortSettings()->Column = 1;
  grid->SortSettings()->Direction = sdDescending;
  grid->SortNodes();
  EXPECT_EQ(grid->GetCellText(1, 1) + grid->GetCellText(1, 5), headers);
  EXPECT_EQ(grid_probes::ColumnTexts(*grid, 1), "1,0 A f d b B e c");
  grid->SortIndexes()->AddSortColumn(1, true);
  grid->SortNodesIndexed();
  EXPECT_EQ(grid_probes::ColumnTexts(*grid, 1), "1,0 A b d f B c e");
}

}  // namespace

namespace {

class GroupClickTest : public KsqGridInputTest {};

TEST_F(GroupClickTest, AClickOnAGroupHeaderSelectsItsGroup) {
  const char* values[] = {"A", "B", "A", "B", "B", "A", "B", "A", "B"};
  for (int row = 1; row < 10; ++row) grid->SetCellText(2, row, values[row - 1]);
  grid->Grouping()->AutoSelectGroup = true;
  grid->Group(2);
  ASSERT_EQ(grid->GetCellType(0, 6), ctNode);  // A's header, its four rows, B's header
  Click(2, 1);
  EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, grid->ColCount() - 1, 5}));
}

}  // namespace

namespace {

TEST_F(GridGroupTest, RemovingAHeaderRowTakesItsNodeAlong) {
  Values({"A", "A", "B"});
  grid->Group(2);
  ASSERT_EQ(grid->GetCellProperties(0, 2)->NodeLevel(), 1);
  grid->RemoveRows(1, 1);  // A's header
  EXPECT_EQ(grid->GetCellProperties(0, 1)->NodeLevel(), 0);
  EXPECT_EQ(grid->GetCellProperties(0, 2)->NodeLevel(), 0);
  EXPECT_EQ(grid->GetCellProperties(0, 4)->NodeLevel(), 1);  // B's row keeps its node
}

}  // namespace

// Column 4 becomes column 3 once column 2 is grouped; its runs inside each group become
// sub-headers and come back as values.
TEST_F(GridGroupTest, SubGroupsNestInsideGroupsAndGiveTheirValuesBack) {
  Values({"A", "A", "B", "B", "B"});
  const std::vector<std::string> sub = {"x", "y", "y", "y", "z"};
  for (size_t i = 0; i < sub.size(); ++i) grid->SetCellText(4, static_cast<int>(i) + 1, sub[i]);
  grid->SortSettings()->AutoSortForGrouping = false;
  grid->Group(2);
  ASSERT_EQ(Kinds(), "N..N...");
  grid->SubGroup(3);
  EXPECT_EQ(Kinds(), "NN.N.NN..N.");
  const std::vector<std::pair<int, std::string>> headers = {{2, "x"}, {4, "y"}, {7, "y"}, {10, "z"}};
  for (const auto& [row, text] : headers) {
    SCOPED_TRACE(row);
    EXPECT_EQ(grid->GetCellText(4, row), text);
    EXPECT_EQ(grid->GetCellGraphic(0, row)->VariantValue, 3);
  }
  EXPECT_EQ(grid->GetNodeSpan(1), 5);  // A's group took its two sub-headers in
  EXPECT_EQ(grid->GetNodeSpan(7), 3);
  for (const int row : {3, 5, 8, 9, 11}) EXPECT_EQ(grid->GetCellText(3, row), "") << row;
  grid->UnSubGroup(3);
  EXPECT_EQ(Kinds(), "N..N...");
  EXPECT_EQ(grid->GetNodeSpan(1), 3);
  EXPECT_EQ(grid->GetNodeSpan(4), 4);
  for (const auto& [row, text] :
       std::vector<std::pair<int, std::string>>{{2, "x"}, {3, "y"}, {5, "y"}, {6, "y"}, {7, "z"}})
    EXPECT_EQ(grid->GetCellText(3, row), text) << row;
}

// A sub-group inside a group leaves the grouped column's record alone: the later UnGroup
// puts back that column, with its width and header, not the sub-grouped one.
TEST_F(GridGroupTest, UnGroupAfterASubGroupRestoresTheGroupedColumn) {
  Values({"A", "A", "B", "B", "B"});
  const std::vector<std::string> sub = {"x", "y", "y", "y", "z"};
  for (size_t i = 0; i < sub.size(); ++i) grid->SetCellText(4, static_cast<int>(i) + 1, sub[i]);
  grid->SetColWidths(2, 77);
  grid->SetColWidths(4, 41);
  grid->SetCellText(2, 0, "Family");
  grid->SortSettings()->AutoSortForGrouping = false;
  std::vector<std::string> before;
  for (int col = 0; col < 6; ++col) before.push_back(Column(col));
  grid->Group(2);
  grid->SubGroup(3);
  EXPECT_EQ(grid->GroupColumn(), 2);
  grid->UnSubGroup(3);
  grid->UnGroup();
  EXPECT_EQ(grid->GroupColumn(), -1);
  EXPECT_EQ(grid->ColWidths(2), 77);
  EXPECT_EQ(grid->ColWidths(4), 41);
  for (int col = 0; col < 6; ++col) EXPECT_EQ(Column(col), before[col]) << col;
}

// A grid grouped and then sub-grouped, or whose Summary setting changed while grouped, comes
// back whole from UnGroup: the sub-headers' values return to their column, every summary
// row Group made leaves, and no row of the grouping stays behind.
TEST_F(GridGroupTest, UnGroupGivesBackSubGroupsAndSummariesWhateverTheSettingNow) {
  struct Case {
    const char* name;
    int subGroup;  // the column sub-grouped once grouped, -1 none
    bool summaryAtGroup, summaryAtUnGroup, contractAll;
  };
  const Case cases[] = {
      {"sub-grouped", 2, false, false, false},
      {"sub-grouped, summaries", 2, true, true, false},
      {"sub-grouped, contracted", 2, false, false, true},
      {"sub-grouped by the next column", 3, true, true, true},
      {"summaries turned off while grouped", -1, true, false, false},
      {"summaries turned off, contracted", -1, true, false, true},
      {"summaries turned on while grouped", -1, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const std::vector<std::string> families = {"B", "A", "B", "C", "A", "B"}, sizes = {"x", "y", "y", "x", "x", "z"};
    grid->SetRowCount(static_cast<int>(families.size()) + 1);
    for (size_t i = 0; i < families.size(); ++i) {
      grid->SetCellText(2, static_cast<int>(i) + 1, families[i]);
      grid->SetCellText(3, static_cast<int>(i) + 1, sizes[i]);
    }
    grid->SortSettings()->AutoSortForGrouping = false;
    grid->Grouping()->Summary = c.summaryAtGroup;
    const int rows = grid->RowCount();
    std::vector<std::string> before;
    for (int col = 0; col < 6; ++col) before.push_back(Column(col));
    grid->Group(2);
    if (c.subGroup >= 0) grid->SubGroup(c.subGroup);
    grid->Grouping()->Summary = c.summaryAtUnGroup;
    if (c.contractAll) grid->ContractAll();
    grid->UnGroup();
    EXPECT_EQ(grid->GroupColumn(), -1);
    EXPECT_EQ(grid->RowCount(), rows);
    EXPECT_EQ(Kinds(), std::string(rows - 1, '.'));
    for (int col = 0; col < 6; ++col) EXPECT_EQ(Column(col), before[col]) << col;
    TearDown();
  }
}

// Sub-groups need groups: a sub-group by the grouped column's number leaves the groups'
// headers to the groups, a grid not grouped is left as it is, and undoing a sub-group that
// is not there leaves the column's values, so ungrouping and grouping again give every value
// back.
TEST_F(GridGroupTest, SubGroupsTouchOnlyTheRowsInsideGroups) {
  enum TStep { kGroup2, kSubGroup2, kUnSubGroup2, kSubGroup3, kUnSubGroup3, kUnGroup };
  struct Case {
    const char* name;
    std::vector<TStep> steps;
    const char* kindsAfter;
  };
  const Case cases[] = {
      {"sub-group by the grouped column's number, undone", {kGroup2, kSubGroup2, kUnSubGroup2}, "N..N...N."},
      {"the same, then ungrouped", {kGroup2, kSubGroup2, kUnSubGroup2, kUnGroup}, "......"},
      {"sub-group of a grid not grouped", {kSubGroup3}, "......"},
      {"the same, undone and ungrouped", {kSubGroup3, kUnSubGroup3, kUnGroup}, "......"},
      {"the same, then grouped and ungrouped", {kSubGroup3, kUnSubGroup3, kGroup2, kUnGroup}, "......"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const std::vector<std::string> families = {"A", "A", "B", "B", "B", "C"}, sizes = {"x", "y", "y", "x", "x", "z"};
    grid->SetRowCount(static_cast<int>(families.size()) + 1);
    for (size_t i = 0; i < families.size(); ++i) {
      grid->SetCellText(2, static_cast<int>(i) + 1, families[i]);
      grid->SetCellText(3, static_cast<int>(i) + 1, sizes[i]);
    }
    grid->SortSettings()->AutoSortForGrouping = false;
    std::vector<std::string> before;
    for (int col = 0; col < 6; ++col) before.push_back(Column(col));
    for (const TStep step : c.steps) {
      if (step == kGroup2) grid->Group(2);
      if (step == kSubGroup2) grid->SubGroup(2);
      if (step == kUnSubGroup2) grid->UnSubGroup(2);
      if (step == kSubGroup3) grid->SubGroup(3);
      if (step == kUnSubGroup3) grid->UnSubGroup(3);
      if (step == kUnGroup) grid->UnGroup();
    }
    EXPECT_EQ(Kinds(), c.kindsAfter);
    if (grid->GroupColumn() < 0) {
      EXPECT_EQ(grid->ColCount(), 6);
      for (int col = 0; col < 6; ++col) EXPECT_EQ(Column(col), before[col]) << col;
    } else {
      EXPECT_EQ(Column(2), "3,0  x y  y x x  z");
    }
    TearDown();
  }
}
