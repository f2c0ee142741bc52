// Column statistics over a table of displayed numbers (thousands, parentheses, no-numbers,
// control characters), merged parts, node rows of a grouped grid, hidden rows through the
// floating footer; which cells are selected; the selection as text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KsqGridFixture.h"
#include "KsqUtil.h"

namespace {

class StatisticsTest : public KsqGridFeatureTest {
 protected:
  void SetUp() override {
    KsqGridFeatureTest::SetUp();
    saved_ = FormatSettings;
    FormatSettings.ThousandSeparator = ',';
    FormatSettings.DecimalSeparator = '.';
  }
  void TearDown() override {
    FormatSettings = saved_;
    KsqGridFeatureTest::TearDown();
  }
  void Column(int col, const std::vector<std::string>& texts) {
    for (size_t i = 0; i < texts.size(); ++i) grid->SetCellText(col, static_cast<int>(i) + 1, texts[i]);
  }

 private:
  TFormatSettings saved_;
};

TEST_F(StatisticsTest, DisplayedNumbersAndTextsThatAreNone) {
  // Rows 1..9: 1000, -5, no number, no number, 0 (digits stop at the x), 0, 2 (the control
  // character is trimmed), too large (no number), and a merged part that does not count.
  Column(1, {"1,000", "(5)", "nan", "inf", "0x1A", "", "2\x1A", "1e999", "77"});
  grid->MergeCellRange(0, 9, 2, 1);
  EXPECT_DOUBLE_EQ(grid->SumOfColumn(1, 1, 9), 997);
  EXPECT_DOUBLE_EQ(grid->AverageOfColumn(1, 1, 9), 997.0 / 9);  // every row of the range divides
  EXPECT_DOUBLE_EQ(grid->MinimumOfColumn(1, 1, 9), -5);
  EXPECT_DOUBLE_EQ(grid->MaximumOfColumn(1, 1, 9), 1000);
  EXPECT_DOUBLE_EQ(grid->SumOfColumn(1, 1, 2), 995);
}

TEST_F(StatisticsTest, EmptyRangesOutsideColumnsAndAFirstRowWithoutNumber) {
  EXPECT_DOUBLE_EQ(grid->AverageOfColumn(1, 5, 4), 0);
  EXPECT_DOUBLE_EQ(grid->MinimumOfColumn(1, 5, 4), 0);
  EXPECT_DOUBLE_EQ(grid->MaximumOfColumn(1, 5, 4), 0);
  for (int col : {-1, 6, 99}) {
    try {
      grid->SumOfColumn(col, 1, 9);
      ADD_FAILURE() << col;
    } catch (const EKsqGridError& e) {
      EXPECT_EQ(e.Message, "Invalid column accessed");
    }
  }
  Column(1, {"abc", "3"});
  try {
    grid->MinimumOfColumn(1, 1, 2);
    ADD_FAILURE();
  } catch (const EKsqGridError& e) {
    EXPECT_EQ(e.Message, "Cell does not contain a float value");
  }
  EXPECT_DOUBLE_EQ(grid->MaximumOfColumn(1, 2, 2), 3);
}

// Grouped, the header rows do not count: the minimum starts at the first data row, not at a
// header's empty cell.
TEST_F(StatisticsTest, NodeRowsOfAGroupedGridDoNotCount) {
  grid->SetRowCount(4);
  Column(2, {"B", "A", "B"});
  Column(3, {"7", "5", "9"});
  grid->Group(2);  // column 3 becomes column 2; rows: header A, 5, header B, 7, 9
  EXPECT_DOUBLE_EQ(grid->MinimumOfColumn(2, 1, 5), 5);
  EXPECT_DOUBLE_EQ(grid->MaximumOfColumn(2, 1, 5), 9);
  EXPECT_DOUBLE_EQ(grid->SumOfColumn(2, 1, 5), 21);
  EXPECT_DOUBLE_EQ(grid->AverageOfColumn(2, 1, 5), 21.0 / 5);
}

TEST_F(StatisticsTest, TheFooterCalculatesEachKindWithHiddenRowsOrWithout) {
  for (int row = 1; row <= 8; ++row)
    for (int col = 1; col < 6; ++col) grid->SetCellText(col, row, std::to_string(row));
  grid->FloatingFooter()->SetVisible(true);
  // Columns 1 to 5: sum, average, count, maximum, custom.
  const uint8_t kinds[] = {0, 1, 2, 3, 5, 7};
  for (int col = 1; col < 6; ++col) grid->GetCellProperties(col, 9)->CalcKind = kinds[col];
  grid->OnFooterCalc = [](TObject*, int col, int row, std::string& value) {
    value = std::to_string(col) + "@" + std::to_string(row);
  };
  grid->HideRowRange(3, 4);
  const int footer = grid->RowCount() - 1;
  ASSERT_EQ(footer, 7);
  grid->RecalcFooter(-1);
  auto footers = [&] {
    std::vector<std::string> texts;
    for (int col = 1; col < 6; ++col) texts.push_back(grid->GetCellText(col, footer));
    return texts;
  };
  // Rows 1..8 with the hidden 3 and 4; the custom kind hears the row counting hidden ones.
  EXPECT_EQ(footers(), (std::vector<std::string>{"36.00", "4.50", "8", "8.00", "5@9"}));
  grid->FloatingFooter()->CalculateHiddenRows = false;
  grid->RecalcFooter(-1);
  EXPECT_EQ(footers(), (std::vector<std::string>{"29.00", "4.83", "6", "8.00", "5@7"}));
  grid->FloatingFooter()->EnableCalculation = false;
  grid->SetCellText(1, footer, "kept");
  grid->RecalcFooter(-1);
  EXPECT_EQ(grid->GetCellText(1, footer), "kept");
}

TEST_F(StatisticsTest, CellsInTheSelection) {
  grid->SetSelection(TGridRect{1, 2, 3, 4});
  EXPECT_TRUE(grid->CellInSelection(1, 2));
  EXPECT_TRUE(grid->CellInSelection(3, 4));
  EXPECT_FALSE(grid->CellInSelection(4, 4));
  EXPECT_FALSE(grid->CellInSelection(0, 3));   // fixed
  EXPECT_FALSE(grid->CellInSelection(2, 10));  // outside
  EXPECT_FALSE(grid->CellInSelection(-1, 3));
  grid->MouseActions()->SetDisjunctRowSelect(true);
  grid->SetDisjunctRow(0, true);
  grid->SetDisjunctRow(5, true);
  EXPECT_FALSE(grid->CellInSelection(2, 0));  // a fixed row, though selected
  EXPECT_TRUE(grid->CellInSelection(2, 5));
  EXPECT_FALSE(grid->CellInSelection(2, 4));
  EXPECT_FALSE(grid->CellInSelection(2, 99));
  grid->MouseActions()->SetDisjunctRowSelect(false);
  grid->MouseActions()->SetDisjunctColSelect(true);
  grid->SetDisjunctCol(4, true);
  EXPECT_TRUE(grid->CellInSelection(4, 8));
  EXPECT_FALSE(grid->CellInSelection(3, 8));
}

TEST_F(StatisticsTest, SelectionToText) {
  grid->SetCellText(1, 1, "a");
  grid->SetCellText(2, 1, "b");
  grid->SetCellText(1, 2, "c");
  grid->SetCellText(2, 2, "d");
  grid->SetSelection(TGridRect{1, 1, 2, 2});
  EXPECT_EQ(grid->SelectionToText(), "a\tb\r\nc\td");
  // Wide text in the ANSI code page, rich text as its plain text.
  grid->SetCellWideText(1, 1, L"x\u00e9");
  grid->SetCellText(2, 2, "{\\rtf1\\ansi plain \\b bold\\b0\\par}");
  EXPECT_EQ(grid->SelectionToText(), "x\xe9\tb\r\nc\tplain bold");
  // Disjunct rows are lines of their own whichever row the selection ends on.
  grid->MouseActions()->SetDisjunctRowSelect(true);
  grid->SetDisjunctRow(3, true);
  grid->SetDisjunctRow(6, true);
  grid->SetSelection(TGridRect{1, 3, 2, 3});
  EXPECT_EQ(grid->SelectionToText(), "1,3\t2,3\r\n1,6\t2,6");
}

TEST_F(StatisticsTest, UnderRowSelectTheTextTakesWholeRowsWhenDragsDo) {
  grid->SetColCount(3);
  for (int row = 1; row <= 2; ++row)
    for (int col = 0; col < 3; ++col) grid->SetCellText(col, row, std::to_string(row) + ":" + std::to_string(col));
  TGridOptions options = grid->Options();
  options.Include(goRowSelect);
  grid->SetOptions(options);
  grid->SetSelection(TGridRect{1, 1, 2, 2});
  EXPECT_EQ(grid->SelectionToText(), "1:1\t1:2\r\n2:1\t2:2");
  grid->DragDropSettings()->OleEntireRows = true;
  EXPECT_EQ(grid->SelectionToText(), "1:0\t1:1\t1:2\r\n2:0\t2:1\t2:2");
}

}  // namespace
