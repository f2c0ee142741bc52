// The delimited-text import under Windows: files Python's csv module wrote (each delimiter
// candidate, quotes, character 11, code pages 1252 and 437 with OemConvert), the row count's
// growth, the maximum, appending, progress, the load-cell event, the floating footer's row
// and a file that cannot be read; the stored switch and the form's scaling.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "KsqGridFixture.h"
#include "csv_cases.inc"
#include "temp_names.h"

namespace {

class CsvImportTest : public KsqGridFeatureTest {
 protected:
  // A file of this test process holding the bytes.
  std::string File(const std::string& stem, const std::string& bytes) {
    const std::filesystem::path path = test_support::temp_path(stem + ".csv");
    test_support::remove_at_exit(path);
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  std::string Lines(int count, const std::string& prefix = "line") {
    std::string text;
    for (int i = 0; i < count; ++i) text += prefix + std::to_string(i) + ";x\r\n";
    return text;
  }
};

TEST_F(CsvImportTest, PythonsFilesImportAsPythonReadsThem) {
  for (const CsvFileCase& file : kCsvFiles) {
    SCOPED_TRACE(file.name);
    grid->ClearAll();  // a line's last empty field leaves its cell as it was
    grid->OemConvert = file.oem;
    grid->ImportCSVFile(File(file.name, std::string(file.bytes, file.size)), false, 0);
    EXPECT_EQ(grid->RowCount(), file.rows);
    EXPECT_GE(grid->ColCount(), file.cols);
    EXPECT_EQ(grid->Delimiter(), '\0');  // detected afresh by every import
    for (int r = 0; r < file.rows; ++r)
      for (int c = 0; c < file.cols; ++c)
        EXPECT_EQ(grid->GetCellText(c, r), file.cells[r * file.cols + c]) << c << "," << r;
  }
}

// A line ending in the delimiter has no field after it: no column is added, no cell emptied.
TEST_F(CsvImportTest, NothingAfterTheLastDelimiterIsNoField) {
  grid->ImportCSVFile(File("trailing", "a,b,\r\nc,d,\r\n"), false, 0);
  EXPECT_EQ(grid->ColCount(), 6);
  EXPECT_EQ(grid->GetCellText(1, 1), "d");
  EXPECT_EQ(grid->GetCellText(2, 0), "2,0");
  EXPECT_EQ(grid->GetCellText(2, 1), "2,1");
  grid->SetColCount(2);
  grid->ImportCSVFile(File("trailing2", "e,f,\r\n"), false, 0);
  EXPECT_EQ(grid->ColCount(), 2);
  EXPECT_EQ(grid->GetCellText(1, 0), "f");
}

TEST_F(CsvImportTest, RowsGrowInThousandsToExactlyTheLinesRead) {
  grid->SetRowCount(5);
  std::vector<int> rowCounts;
  grid->OnLoadCell = [&](TObject*, int col, int row, std::string& value) {
    if (col == 0 && row % 1000 == 999) rowCounts.push_back(grid->RowCount());
    value = "<" + value + ">";
  };
  grid->ImportCSVFile(File("grow", Lines(2500)), false, 0);
  EXPECT_EQ(grid->RowCount(), 2500);
  EXPECT_GE(grid->MaxRowCount(), 2500);
  EXPECT_EQ(rowCounts, (std::vector<int>{1005, 2005}));  // from the 5 rows the grid had
  EXPECT_EQ(grid->GetCellText(0, 2499), "<line2499>");
  EXPECT_EQ(grid->GetCellText(1, 0), "<x>");
}

// The rows the import grew on its way (in thousands) leave the high-water mark with them.
TEST_F(CsvImportTest, AnImportLeavesTheRowHighWaterMarkAtItsRows) {
  struct Case {
    const char* name;
    int lines, maxLines;
    bool append, footer;
    int rows;
  };
  const Case cases[] = {
      {"fewer lines than rows", 4, 0, false, false, 4},  {"grown by a thousand", 1200, 0, false, false, 1200},
      {"cut by the maximum", 1200, 7, false, false, 7},  {"appended", 3, 0, true, false, 13},
      {"under a floating footer", 2, 0, false, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    grid->FloatingFooter()->SetVisible(c.footer);
    grid->ImportCSVFile(File("mark", Lines(c.lines)), c.append, c.maxLines);
    EXPECT_EQ(grid->RowCount(), c.rows);
    EXPECT_EQ(grid->MaxRowCount(), c.rows);
    TearDown();
  }
}

TEST_F(CsvImportTest, MaximumAppendAndProgress) {
  const std::string file = File("max", Lines(30));
  grid->ImportCSVFile(file, false, 10);
  EXPECT_EQ(grid->RowCount(), 10);
  EXPECT_EQ(grid->GetCellText(0, 9), "line9");

  grid->SetRowCount(3);
  std::vector<int16_t> progress;
  grid->OnFileProgress = [&](TObject*, int16_t p) { progress.push_back(p); };
  grid->ImportCSVFile(File("append", Lines(8, "more")), true, 0);
  EXPECT_EQ(grid->RowCount(), 11);
  EXPECT_EQ(grid->GetCellText(0, 2), "line2");
  EXPECT_EQ(grid->GetCellText(0, 3), "more0");
  EXPECT_EQ(grid->GetCellText(0, 10), "more7");
  // 1/8 .. 8/8 in per cent, halves to the even neighbour: 12.5 -> 12, 37.5 -> 38, 62.5 -> 62.
  EXPECT_EQ(progress, (std::vector<int16_t>{12, 25, 38, 50, 62, 75, 88, 100}));

  progress.clear();  // an empty file reports nothing and leaves one row
  grid->ImportCSVFile(File("empty", ""), false, 0);
  EXPECT_TRUE(progress.empty());
  EXPECT_EQ(grid->RowCount(), 1);
}

// The footer row stays last, after the rows read, with its calculation kinds.
TEST_F(CsvImportTest, TheFloatingFootersRowStaysLast) {
  grid->FloatingFooter()->SetVisible(true);
  grid->SetCellText(0, 9, "Total");
  grid->GetCellProperties(1, 9)->CalcKind = 1;
  grid->ImportCSVFile(File("footer", "a;1\r\nb;2\r\n"), false, 0);
  EXPECT_EQ(grid->RowCount(), 3);
  EXPECT_EQ(grid->GetCellText(1, 1), "2");
  EXPECT_EQ(grid->GetCellText(0, 2), "Total");
  grid->ImportCSVFile(File("footer2", "c;4\r\n"), true, 0);
  EXPECT_EQ(grid->RowCount(), 4);
  EXPECT_EQ(grid->GetCellText(0, 2), "c");
  EXPECT_EQ(grid->GetCellText(0, 3), "Total");
  EXPECT_EQ(grid->GetCellText(1, 3), "6.00");  // rows 1 and 2: the fixed row is not summed
}

TEST_F(CsvImportTest, AFileThatCannotBeReadLeavesTheGrid) {
  EXPECT_THROW(grid->ImportCSVFile(test_support::temp_path("missing.csv").string(), false, 0), Exception);
  EXPECT_EQ(grid->RowCount(), 10);
  EXPECT_EQ(grid->GetCellText(2, 3), "2,3");
  EXPECT_EQ(grid->Delimiter(), '\0');
}

TEST_F(CsvImportTest, OemConvertComesFromTheStoredDescription) {
  TForm view(nullptr);
  view.ReadDescription(R"(object Form1: TForm
  object Grid: TKsqStringGrid
    OemConvert = True
  end
end
)");
  auto* g = dynamic_cast<TKsqStringGrid*>(view.FindComponent("Grid"));
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->OemConvert);
}

// A form's scaling reaches the fixed and the active cell's fonts; 1:1 changes nothing.
TEST_F(CsvImportTest, ScalingReachesTheFixedAndActiveCellFonts) {
  grid->FixedFont()->SetSize(8);
  grid->ActiveCellFont()->SetSize(10);
  grid->ChangeScale(3, 3);
  EXPECT_EQ(grid->FixedFont()->Size(), 8);
  grid->ChangeScale(3, 2);
  EXPECT_EQ(grid->FixedFont()->Size(), 12);
  EXPECT_EQ(grid->ActiveCellFont()->Size(), 15);
  EXPECT_EQ(grid->DefaultRowHeight(), 30);
}

}  // namespace
