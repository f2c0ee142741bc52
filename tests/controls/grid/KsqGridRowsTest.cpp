// Row and column insertion and removal: texts, heights, marks, hidden rows and the current
// cell move together, and every cell object is freed exactly once (a counting probe).
#include <gtest/gtest.h>

#include <vector>

#include "KsqGridFixture.h"
#include "KsqGridProbes.h"

namespace {

using grid_probes::CountedProperties;
using grid_probes::TPropertyCensus;

// Changes a small grid row by row and column by column, then reads the texts back to see what
// moved where. The cells are filled with their own "col,row", so a text tells its origin: "0,5" in
// row 7 means two rows went in above it. Rows() reads the first column downwards and RowOf() one
// row across, and both leave an empty cell as nothing between two spaces. Tests about ownership
// place CountedProperties objects in cells and compare the census's Made and Freed counts, so the
// census must outlive the objects that report to it.
class GridRowsTest : public KsqGridFeatureTest {
 protected:
  // The first column's texts of the shown rows, e.g. "0,0 0,2 0,3".
  std::string Rows() { return grid_probes::ColumnTexts(*grid, 0); }
  std::string RowOf(int row) {
    std::string texts;
    // The space goes before a cell, not after it, so six empty cells give five spaces and an empty
    // cell in the middle shows as two spaces in a row.
    for (int col = 0; col < grid->ColCount(); ++col) texts += (col ? " " : "") + grid->GetCellText(col, row);
    return texts;
  }
};

TEST_F(GridRowsTest, InsertRowsMovesTextsAndHeightsDown) {
  struct Case {
    const char* name;
    int row, count;
    const char* rows;
  } cases[] = {
      {"two at 2", 2, 2, "0,0 0,1   0,2 0,3 0,4 0,5 0,6 0,7 0,8 0,9"},
      {"at the end", 10, 1, "0,0 0,1 0,2 0,3 0,4 0,5 0,6 0,7 0,8 0,9 "},
      {"past the end goes to the end", 50, 1, "0,0 0,1 0,2 0,3 0,4 0,5 0,6 0,7 0,8 0,9 "},
      {"negative start", -1, 2, "0,0 0,1 0,2 0,3 0,4 0,5 0,6 0,7 0,8 0,9"},
      {"no count", 3, 0, "0,0 0,1 0,2 0,3 0,4 0,5 0,6 0,7 0,8 0,9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The expected texts count from ten untouched rows, so rows inserted by one case must not be
    // there for the next.
    SetUp();
    grid->SetRowHeights(3, 33);
    grid->InsertRows(c.row, c.count);
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_EQ(grid->NormalRowCount, grid->RowCount());
    // Row 3 moves only when rows really go in at or above it: two at row 2 put its height at row
    // 5, while a start of 10, 50 or -1, or a count of 0, leaves it at 3.
    const int moved = c.row >= 0 && c.row <= 3 && c.count > 0 ? 3 + c.count : 3;
    EXPECT_EQ(grid->RowHeights(moved), 33);
    TearDown();
  }
}

TEST_F(GridRowsTest, InsertingBeforeAShownFloatingFooterKeepsTheFooterLast) {
  grid->FooterRowActive = true;
  // Row 9 is the footer itself, so the two new rows become 9 and 10 and the footer's text moves to
  // row 11.
  grid->InsertRows(9, 2);
  EXPECT_EQ(grid->RowCount(), 12);
  EXPECT_EQ(grid->GetCellText(0, 11), "0,9");
  // Past the end means in front of the footer here: the new row is 11 and "0,9" goes on to 12.
  // AddRow() below follows the same rule.
  grid->InsertRows(40, 1);
  EXPECT_EQ(grid->GetCellText(0, 12), "0,9");
  grid->AddRow();
  EXPECT_EQ(grid->GetCellText(0, 13), "0,9");
  EXPECT_EQ(grid->GetCellText(0, 12), "");
  grid->FooterRowActive = false;
}

TEST_F(GridRowsTest, RemoveRowsKeepsTheCurrentIndexAndHeights) {
  struct Case {
    const char* name;
    int current, row, count;
    const char* rows;
    // The index stays and the rows slide under it: with row 4 removed, the current row 4 is the
    // one that reads "0,5". Only when the last row goes must the index step back, from 9 to 8.
    int currentAfter;
  } cases[] = {
      {"the current row", 4, 4, 1, "0,0 0,1 0,2 0,3 0,5 0,6 0,7 0,8 0,9", 4},
      {"the last row", 9, 9, 1, "0,0 0,1 0,2 0,3 0,4 0,5 0,6 0,7 0,8", 8},
      {"a count past the end is cut", 2, 7, 10, "0,0 0,1 0,2 0,3 0,4 0,5 0,6", 2},
      {"a start past the end", 2, 10, 1, "0,0 0,1 0,2 0,3 0,4 0,5 0,6 0,7 0,8 0,9", 2},
      {"a negative start", 2, -1, 3, "0,0 0,1 0,2 0,3 0,4 0,5 0,6 0,7 0,8 0,9", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    grid->SetRowHeights(8, 28);
    grid->MoveToCell(2, c.current);
    grid->RemoveRows(c.row, c.count);
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_EQ(grid->Row(), c.currentAfter);
    // Removing row 4 moves row 8 with its height of 28 up to row 7. The other cases take nothing
    // out above row 8, so there is no such move to check.
    if (c.row == 4) {
      EXPECT_EQ(grid->RowHeights(7), 28);
    }
    TearDown();
  }
}

TEST_F(GridRowsTest, RemovingEveryNormalRowHidesTheSelectionOutsideTheGrid) {
  grid->FixedRowAlways = true;
  grid->RemoveRows(1, 9);
  EXPECT_EQ(grid->RowCount(), 1);
  const TGridRect s = grid->Selection();
  // No normal row is left to hold the selection, so it lies below the last row. SelectionHidden()
  // stays false, because this is not the state HideSelection() makes and RestoreSelection() ends.
  EXPECT_GE(s.Top, grid->RowCount());
  EXPECT_FALSE(grid->SelectionHidden());
  // Rows coming back bring the selection back into the grid first.
  grid->SetRowCount(4);
  const TGridRect back = grid->Selection();
  EXPECT_LT(back.Left, grid->ColCount());
  EXPECT_LT(back.Right, grid->ColCount());
  EXPECT_LT(back.Bottom, grid->RowCount());
  EXPECT_EQ(grid->Col(), back.Left);
}

TEST_F(GridRowsTest, RowMarksAndHiddenRowsMoveWithTheirRows) {
  grid->ShowModified()->Enabled = true;
  grid->MarkRowModified(5, true);
  grid->HideRowRange(7, 7);
  // Two rows go in above both: the mark moves from row 5 to 7 and the hidden row from 7 to 9.
  grid->InsertRows(2, 2);
  EXPECT_TRUE(grid->IsRowModified(7));
  EXPECT_FALSE(grid->IsRowModified(5));
  EXPECT_TRUE(grid->RowIsHidden(9));
  // Rows 1 to 3 go, which takes the mark from 7 to 4 and the hidden row from 9 to 6. Shown again,
  // that row must still have its first text, "0,7".
  grid->RemoveRows(1, 3);
  EXPECT_TRUE(grid->IsRowModified(4));
  EXPECT_TRUE(grid->RowIsHidden(6));
  grid->ShowRowRange(6, 6);
  EXPECT_EQ(grid->GetCellText(0, 6), "0,7");
}

TEST_F(GridRowsTest, EachCellObjectIsFreedOnceThroughAScript) {
  TPropertyCensus census;
  auto place = [&](int col, int row) { grid->ReplaceCellProperties(col, row, new CountedProperties(grid, census)); };
  for (int row = 1; row < 10; ++row) place(2, row);
  place(5, 9);
  // The check box goes on a cell that already has a counted object. The insertion moves it from
  // row 4 to 6, where the removal must free that one object and no other.
  grid->NewCellGraphic(2, 4)->CellType = ctCheckBox;
  grid->InsertRows(3, 2);
  grid->RemoveRows(6, 1);  // the row with the check box
  EXPECT_EQ(census.Freed, 1);
  EXPECT_EQ(grid->GetCellText(2, 6), "2,5");
  grid->RemoveCols(4, 1);
  grid->InsertCols(1, 2);
  grid->RemoveRowsEx(1, 2);
  grid->ClearRows(1, 1);
  grid->HideRowRange(3, 4);
  grid->RemoveCols(0, 1);
  grid->AutoDeleteRow(2);
  grid->RemoveSelectedRows();
  // The grid is deleted here, while the local census still exists, so that the objects the script
  // left behind are counted too. A leak would leave Freed below 10, a double free would take it
  // above.
  delete grid;
  grid = nullptr;
  EXPECT_EQ(census.Made, 10);
  EXPECT_EQ(census.Freed, census.Made);
}

TEST_F(GridRowsTest, RemoveRowsNoFreeLeavesTheObjectsToTheirOwner) {
  TPropertyCensus census;
  auto* kept = new CountedProperties(grid, census);
  grid->ReplaceCellProperties(1, 3, kept);
  grid->RemoveRowsNoFree(3, 1);
  EXPECT_EQ(census.Freed, 0);
  EXPECT_EQ(grid->GetCellText(0, 3), "0,4");
  // The loop goes five rows past the end, because a pointer left behind in storage below the last
  // row would be one the grid still holds after the test deletes the object.
  for (int row = 0; row < grid->RowCount() + 5; ++row) EXPECT_NE(grid->ReadRawObject(1, row), kept);
  delete kept;
}

TEST_F(GridRowsTest, ColumnsMoveWithTheirCellsWidthsAndHiddenRows) {
  grid->SetColWidths(4, 44);
  grid->HideRowRange(5, 5);
  grid->RemoveCols(1, 2);
  EXPECT_EQ(RowOf(3), "0,3 3,3 4,3 5,3");
  EXPECT_EQ(grid->ColWidths(2), 44);
  grid->InsertCols(1, 1);
  EXPECT_EQ(RowOf(3), "0,3  3,3 4,3 5,3");
  EXPECT_EQ(grid->ColWidths(1), grid->DefaultColWidth());
  // The count is cut at the last column, so columns 3 and 4 go. The negative starts that follow
  // change nothing, and three columns stay.
  grid->RemoveCols(3, 99);
  EXPECT_EQ(RowOf(3), "0,3  3,3");
  grid->RemoveCols(-1, 1);
  grid->InsertCols(-2, 1);
  EXPECT_EQ(grid->ColCount(), 3);
  // Row 5 was hidden during all these changes, so its text shows that hidden rows had their
  // columns removed and inserted as well.
  grid->ShowRowRange(5, 5);
  EXPECT_EQ(RowOf(5), "0,5  3,5");
}

TEST_F(GridRowsTest, MergeColumnCellsMergesRunsAndFollowsTheFirstColumn) {
  const char* first[] = {"A", "A", "B", "B", "B", "C", "C", "C", "C"};
  const char* second[] = {"x", "x", "x", "y", "y", "y", "y", "z", "z"};
  for (int row = 1; row < 10; ++row) {
    grid->SetCellText(1, row, first[row - 1]);
    grid->SetCellText(2, row, second[row - 1]);
  }
  grid->MergeColumnCells(1, true);
  grid->MergeColumnCells(2, false);
  struct Span {
    // The last number counts the rows beyond the base cell: the four C's from row 6 give 3. Column
    // 2 breaks where column 1 does, so the y's of rows 4 to 7 become two pairs, at 4 and at 6.
    int col, row, rows;
  } spans[] = {{1, 1, 1}, {1, 3, 2}, {1, 6, 3}, {2, 1, 1}, {2, 4, 1}, {2, 6, 1}, {2, 8, 1}};
  for (const Span& s : spans) {
    SCOPED_TRACE(std::to_string(s.col) + "," + std::to_string(s.row));
    EXPECT_TRUE(grid->CellIsBase(s.col, s.row));
    EXPECT_EQ(grid->GetCellSpan(s.col, s.row).Y, s.rows);
  }
  EXPECT_FALSE(grid->CellIsMerged(2, 3));  // x again, but below the A group's end
  grid->SplitColumnCells(1);
  EXPECT_FALSE(grid->CellIsMerged(1, 3));
  EXPECT_TRUE(grid->CellIsMerged(2, 8));
}

TEST_F(GridRowsTest, AutoDeleteRowClearsTheOnlyNormalRow) {
  grid->SetRowCount(2);
  int deleted = -1;
  grid->OnAutoDeleteRow = [&](TObject*, int row) { deleted = row; };
  grid->AutoDeleteRow(1);
  EXPECT_EQ(grid->RowCount(), 2);
  EXPECT_EQ(grid->GetCellText(2, 1), "");
  EXPECT_EQ(deleted, 1);
  grid->SetCellText(2, 1, "kept?");
  // Without this setting the last normal row is emptied and kept, as checked above; with it the
  // row itself goes and the fixed row stands alone.
  grid->FixedRowAlways = true;
  grid->AutoDeleteRow(1);
  EXPECT_EQ(grid->RowCount(), 1);
}

TEST_F(GridRowsTest, AutoInsertRowInsertsAndReports) {
  int inserted = -1;
  grid->OnAutoInsertRow = [&](TObject*, int row) { inserted = row; };
  grid->AutoInsertRow(3);
  EXPECT_EQ(grid->GetCellText(0, 3), "");
  EXPECT_EQ(grid->GetCellText(0, 4), "0,3");
  EXPECT_EQ(inserted, 3);
}

TEST_F(GridRowsTest, HiddenSelectionComesBackOrFallsToTheFirstNormalCell) {
  grid->SetSelection(TGridRect{2, 3, 4, 5});
  grid->HideSelection();
  EXPECT_TRUE(grid->SelectionHidden());
  EXPECT_EQ(grid->Selection().Left, grid->ColCount());
  grid->RestoreSelection();
  EXPECT_EQ(grid->Selection(), (TGridRect{2, 3, 4, 5}));
  grid->SetSelection(TGridRect{2, 8, 2, 8});
  grid->HideSelection();
  // Row 8 no longer exists when the selection is restored, so it cannot come back and falls to
  // cell 1,1.
  grid->SetRowCount(5);
  grid->RestoreSelection();
  EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 1, 1}));
}

TEST_F(GridRowsTest, ClearSelectionAndClearAllEmptyCellsAndFreeObjects) {
  TPropertyCensus census;
  grid->ReplaceCellProperties(3, 3, new CountedProperties(grid, census));
  grid->SetSelection(TGridRect{2, 2, 3, 3});
  grid->ClearSelection();
  EXPECT_EQ(RowOf(3), "0,3 1,3   4,3 5,3");
  EXPECT_EQ(census.Freed, 1);
  grid->ClearAll();
  EXPECT_EQ(RowOf(0), "     ");
  EXPECT_FALSE(grid->PropertiesCreated);
}

// A contracted node hides its rows: clearing everything opens it, so they clear too.
TEST_F(GridRowsTest, ClearAllRemovesTheNodesAndClearsTheRowsTheyHid) {
  grid->AddNode(2, 3);
  grid->AddNode(6, 2);
  grid->ContractNode(2);
  grid->ContractNode(6);
  // A node's span counts its own row: 3 hides two rows and 2 hides one, so ten rows become seven.
  // The second node is still addressed as 6, its number with no rows hidden.
  ASSERT_EQ(grid->RowCount(), 7);
  grid->ClearAll();
  EXPECT_EQ(grid->RowCount(), 10);
  EXPECT_EQ(grid->HiddenRowTotal(), 0);
  EXPECT_EQ(grid->NodeCount, 0);
  for (int row = 0; row < 10; ++row) {
    EXPECT_EQ(RowOf(row), "     ") << row;
    EXPECT_FALSE(grid->IsNode(row)) << row;
  }
}

TEST_F(GridRowsTest, ShowCellScrollsARowOutOfViewIntoTheMiddle) {
  grid->SetRowCount(100);
  grid->ShowCell(1, 60);
  EXPECT_EQ(grid->Row(), 60);
  EXPECT_LE(grid->TopRow(), 60);
  EXPECT_GT(grid->TopRow() + grid->VisibleRowCount(), 60);
  EXPECT_GT(grid->TopRow(), 50);
  const int top = grid->TopRow();
  // Row 500 is outside the grid, so the view must stay where the first call put it.
  grid->ShowCell(1, 500);
  EXPECT_EQ(grid->TopRow(), top);
}

}  // namespace
