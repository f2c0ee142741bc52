// Scripts across the row-moving features (filter, sort, group, insert, remove, hidden rows,
// a floating footer row): the grid comes back as it was and every cell object is freed once;
// and a shown editor ends before rows move under it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KsqGridFixture.h"
#include "KsqGridProbes.h"

namespace {

class GridRowScriptTest : public KsqGridFeatureTest {
 protected:
  std::vector<std::string> Columns() {
    std::vector<std::string> columns;
    for (int col = 0; col < grid->ColCount(); ++col) columns.push_back(grid_probes::ColumnTexts(*grid, col));
    return columns;
  }
};

TEST_F(GridRowScriptTest, FilterSortGroupInsertAndRemoveFreeEachObjectOnce) {
  grid_probes::TPropertyCensus census;
  for (int row = 1; row < 10; ++row) {
    grid->SetCellText(2, row, row % 3 ? "odd" : "three");
    grid->ReplaceCellProperties(3, row, new grid_probes::CountedProperties(grid, census));
  }
  grid->ReplaceCellProperties(5, 9, new grid_probes::CountedProperties(grid, census));
  grid->FooterRowActive = true;  // row 9 is the floating footer's
  TFilterData* item = grid->Filter()->Add();
  item->Column = 2;
  item->Condition = "odd";
  grid->SetFilterActive(true);
  grid->SortSettings()->Column = 1;
  grid->SortSettings()->Direction = sdDescending;
  grid->SortByColumn();
  grid->InsertRows(2, 2);
  grid->InsertRows(99, 1);  // before the footer, never after it
  EXPECT_EQ(grid->GetCellText(0, grid->RowCount() - 1), "0,9");
  grid->RemoveRows(1, 1);
  grid->HideRowRange(2, 3);
  grid->SetFilterActive(false);
  grid->Group(2);
  grid->RemoveRowsEx(2, 1);
  grid->UnGroup();
  grid->RemoveCols(4, 1);
  grid->ClearRows(3, 2);
  grid->FooterRowActive = false;
  delete grid;
  grid = nullptr;
  EXPECT_EQ(census.Made, 10);
  EXPECT_EQ(census.Freed, census.Made);
}

TEST_F(GridRowScriptTest, FilterOffAndUnGroupRestoreTheGrid) {
  for (int row = 1; row < 10; ++row) grid->SetCellText(2, row, row % 2 ? "x" : "y");
  grid->SortSettings()->Column = 2;
  grid->SortByColumn();
  const std::vector<std::string> before = Columns();
  TFilterData* item = grid->Filter()->Add();
  item->Column = 2;
  item->Condition = "y";
  grid->SetFilterActive(true);
  EXPECT_EQ(grid->RowCount(), 5);
  grid->SetFilterActive(false);
  EXPECT_EQ(Columns(), before);
  grid->Grouping()->Summary = true;
  grid->Group(2);
  grid->UnGroup();
  EXPECT_EQ(Columns(), before);
}

TEST_F(GridRowScriptTest, IndexTablesWithNegativeAndPastEndValuesMoveNothingWrong) {
  TIntList rows;
  for (int value : {-5, 3, 3, 99, 4, -1}) rows.AddValue(value);
  grid->HideRowBatch(rows);
  EXPECT_EQ(grid_probes::ColumnTexts(*grid, 0), "0,0 0,1 0,2 0,5 0,6 0,7 0,8 0,9");
  grid->RestoreRowBatch();
  EXPECT_EQ(grid_probes::ColumnTexts(*grid, 0), "0,0 0,1 0,2 0,3 0,4 0,5 0,6 0,7 0,8 0,9");
  grid->SortIndexes()->AddValue(-7);  // a column past any grid (bit 31 set, low bits large)
  grid->SortIndexed();
  EXPECT_EQ(grid->RowCount(), 10);
}

class EditorBeforeRowMovesTest : public KsqGridInputTest {};

TEST_F(EditorBeforeRowMovesTest, ASortEndsTheEditorAndTheTextStaysWithItsRow) {
  grid->SetOptions(grid->Options() + TGridOptions{goEditing});
  grid->MoveToCell(2, 1);
  Key(VK_F2);
  ASSERT_TRUE(EditorShowing());
  Type("zz");
  grid->SortSettings()->Column = 1;
  grid->SortSettings()->Direction = sdDescending;
  grid->SortByColumn();
  EXPECT_FALSE(grid->EditorShown());
  EXPECT_EQ(grid->GetCellText(1, 9), "1,1");
  EXPECT_EQ(grid->GetCellText(2, 9), "zz");  // typing replaced the selected text
  grid->SetCellText(2, 5, "untouched");
  Application->ProcessMessages();
  EXPECT_EQ(grid->GetCellText(2, 5), "untouched");
}

}  // namespace
