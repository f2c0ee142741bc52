// Hidden rows: row ranges and batches out of the grid and back with their texts, heights and
// properties, the row maps, the row accessors with OnRowUpdate, and the sizing edges.
#include <gtest/gtest.h>

#include <vector>

#include "KsqGridFixture.h"

namespace {

class HiddenRowsTest : public KsqGridFeatureTest {
 protected:
  // The first column's texts of the shown rows, e.g. "0,0 0,2 0,3".
  std::string Rows() {
    std::string rows;
    for (int row = 0; row < grid->RowCount(); ++row) rows += (row ? " " : "") + grid->GetCellText(0, row);
    return rows;
  }
  static std::unique_ptr<TIntList> List(std::initializer_list<int> rows) {
    auto list = std::make_unique<TIntList>();
    for (int row : rows) list->AddValue(row);
    return list;
  }
};

TEST_F(HiddenRowsTest, NothingHiddenMapsEveryIndexToItself) {
  for (int i : {0, 4, 9}) {
    EXPECT_EQ(grid->RealRowIndex(i), i);
    EXPECT_EQ(grid->DisplayRowIndex(i), i);
    EXPECT_FALSE(grid->RowIsHidden(i));
    EXPECT_EQ(grid->MapDisplayToRealColumn(i), i);
    EXPECT_EQ(grid->MapRealToDisplayColumn(i), i);
  }
  EXPECT_EQ(grid->MapDisplayToRealColumn(600), 600);
  EXPECT_EQ(grid->MapRealToDisplayColumn(600), 600);
  EXPECT_FALSE(grid->IsHiddenColumn(600));
}

TEST_F(HiddenRowsTest, ARangeLeavesAndComesBackWithTextsHeightsAndProperties) {
  grid->SetRowHeights(3, 31);
  TCellProperties* p = grid->GetCellProperties(2, 3);
  grid->HideRowRange(2, 4);
  EXPECT_EQ(grid->RowCount(), 7);
  EXPECT_EQ(grid->NormalRowCount, 7);
  EXPECT_EQ(Rows(), "0,0 0,1 0,5 0,6 0,7 0,8 0,9");
  EXPECT_EQ(grid->DisplayRowIndex(5), 2);
  EXPECT_EQ(grid->RealRowIndex(2), 5);
  EXPECT_TRUE(grid->RowIsHidden(3));
  EXPECT_EQ(grid->HiddenRowTotal(), 3);
  std::unique_ptr<TIntList> cache;
  EXPECT_TRUE(grid->RowIsHiddenCached(4, cache));
  EXPECT_FALSE(grid->RowIsHiddenCached(5, cache));
  grid->ShowRowRange(2, 4);
  EXPECT_EQ(Rows(), "0,0 0,1 0,2 0,3 0,4 0,5 0,6 0,7 0,8 0,9");
  EXPECT_EQ(grid->RowHeights(3), 31);
  EXPECT_EQ(grid->RowHeights(4), 20);
  EXPECT_EQ(grid->GetCellProperties(2, 3), p);
  EXPECT_EQ(grid->HiddenRowTotal(), 0);
}

// Ranges nested in hidden ones, shown from a visible first row, reversed or outside the grid
// change nothing.
TEST_F(HiddenRowsTest, RangesThatAskForNothingChangeNothing) {
  grid->HideRowRange(3, 5);
  const std::string hidden = Rows();
  struct Case {
    const char* what;
    void (TKsqStringGrid::*op)(int, int);
    int from, to;
  };
  const Case cases[] = {
      {"hide rows already hidden", &TKsqStringGrid::HideRowRange, 4, 5},
      {"show from a visible row", &TKsqStringGrid::ShowRowRange, 2, 5},
      {"hide reversed", &TKsqStringGrid::HideRowRange, 7, 6},
      {"show reversed", &TKsqStringGrid::ShowRowRange, 5, 3},
      {"hide past the grid", &TKsqStringGrid::HideRowRange, 8, 40},
      {"hide before the grid", &TKsqStringGrid::HideRowRange, -2, 1},
  };
  for (const Case& c : cases) {
    (grid->*c.op)(c.from, c.to);
    EXPECT_EQ(Rows(), hidden) << c.what;
    EXPECT_EQ(grid->HiddenRowTotal(), 3) << c.what;
  }
}

TEST_F(HiddenRowsTest, ABatchLeavesAndComesBackInPlace) {
  grid->SetRowCount(4);
  grid->HideRowBatch(*List({1, 3}));
  EXPECT_EQ(Rows(), "0,0 0,2");
  grid->RestoreRowBatch();
  EXPECT_EQ(Rows(), "0,0 0,1 0,2 0,3");
  EXPECT_EQ(grid->HiddenRowTotal(), 0);
}

// A row listed twice, or one outside the grid, would push a shown row out of the grid.
TEST_F(HiddenRowsTest, ABatchIsSortedWithoutRepeatsAndCutToTheGrid) {
  grid->HideRowBatch(*List({7, 3, 7, 12, -1, 3}));
  EXPECT_EQ(Rows(), "0,0 0,1 0,2 0,4 0,5 0,6 0,8 0,9");
  EXPECT_EQ(grid->HiddenRowTotal(), 2);
  grid->RestoreRowBatch();
  EXPECT_EQ(Rows(), "0,0 0,1 0,2 0,3 0,4 0,5 0,6 0,7 0,8 0,9");
}

// Batches are numbered from 1: restoring takes neither a row range's rows (level 0) nor an
// earlier batch's.
TEST_F(HiddenRowsTest, RestoringABatchLeavesRangesAndEarlierBatchesHidden) {
  grid->HideRowRange(8, 9);
  grid->RestoreRowBatch();
  EXPECT_EQ(grid->HiddenRowTotal(), 2);
  grid->HideRowBatch(*List({1}));
  grid->HideRowBatch(*List({2}));
  EXPECT_EQ(Rows(), "0,0 0,2 0,4 0,5 0,6 0,7");
  grid->RestoreRowBatch();
  EXPECT_EQ(Rows(), "0,0 0,2 0,3 0,4 0,5 0,6 0,7");
  EXPECT_EQ(grid->HiddenRowTotal(), 3);
}

// A batch's rows come back by their real rows whatever ranges hid meanwhile; one a range
// covered since stays hidden with the range and comes back with it.
TEST_F(HiddenRowsTest, ABatchComesBackAroundRangesHiddenSinceIt) {
  grid->HideRowRange(5, 6);
  grid->HideRowBatch(*List({2, 6}));  // display row 6 is real row 8
  EXPECT_EQ(Rows(), "0,0 0,1 0,3 0,4 0,7 0,9");
  grid->HideRowRange(3, 3);
  grid->HideRowRange(7, 9);
  EXPECT_EQ(Rows(), "0,0 0,1 0,4");
  grid->RestoreRowBatch();
  EXPECT_EQ(Rows(), "0,0 0,1 0,2 0,4");
  EXPECT_EQ(grid->HiddenRowTotal(), 6);
  grid->ShowRowRange(7, 9);
  grid->ShowRowRange(5, 6);
  grid->ShowRowRange(3, 3);
  EXPECT_EQ(Rows(), "0,0 0,1 0,2 0,3 0,4 0,5 0,6 0,7 0,8 0,9");
}

TEST_F(HiddenRowsTest, HiddenRowsPropertiesGoWithTheGrid) {
  int freed = 0;
  for (int row : {2, 6}) {
    TCellGraphic* graphic = grid->NewCellGraphic(1, row);
    graphic->CellType = ctImages;
    graphic->GraphicObject = new TCounted(freed);
  }
  grid->HideRowRange(2, 2);
  grid->HideRowBatch(*List({5}));  // display row 5 is real row 6
  EXPECT_EQ(grid->RowCount(), 8);
  form.reset();
  EXPECT_EQ(freed, 2);
}

TEST_F(HiddenRowsTest, TheCurrentRowIsADisplayRowAndItsChangesAreReported) {
  grid->SetRow(6);
  grid->HideRowRange(1, 2);
  EXPECT_EQ(grid->GetRow(), grid->Row());
  EXPECT_EQ(grid->RealRowIndex(grid->GetRow()), 8);
  std::vector<std::pair<int, int>> updates;
  grid->OnRowUpdate = [&](TObject*, int oldRow, int newRow) { updates.push_back({oldRow, newRow}); };
  grid->SetRow(3);
  grid->SetRow(3);
  grid->SetRow(5);
  EXPECT_EQ(updates, (std::vector<std::pair<int, int>>{{-1, 3}, {3, 5}}));
  EXPECT_EQ(grid->GetTopRow(), grid->TopRow());
}

TEST_F(HiddenRowsTest, SizingEdgesByTheFirstRowsAndColumns) {
  grid->SetOptions(grid->Options() + TGridOptions{goColSizing});
  const TRect first = grid->GetSpanRect(1, 1), second = grid->GetSpanRect(1, 2);
  const int midFirst = (first.top + first.bottom) / 2, midSecond = (second.top + second.bottom) / 2;
  struct Case {
    int x, y;
    bool edge;
  };
  const Case cases[] = {
      {first.right - 3, midFirst, true},    // the first row after the fixed row
      {first.right - 3, midSecond, false},  // the second is no sizing row
      {first.right - 4, midFirst, false},   // too far from the border
      {first.left + 2, midFirst, true},     // the left border counts too
  };
  for (const Case& c : cases) EXPECT_EQ(grid->IsOnSizingEdge(c.x, c.y), c.edge) << c.x << "," << c.y;
  EXPECT_FALSE(grid->IsOnSizingEdge(1000, 1000));
  grid->SetOptions(grid->Options() - TGridOptions{goColSizing} + TGridOptions{goRowSizing});
  EXPECT_TRUE(grid->IsOnSizingEdge(30, first.bottom - 2));  // column 0 sizes rows
}

}  // namespace
