// Column widths and row heights fitted to the cells' contents, with the limits a loaded grid
// takes.
#include <gtest/gtest.h>

#include <string>

#include "KsqGridFixture.h"

namespace {

// Checks the sizes the grid gives its columns and rows against sizes worked out from measured
// text. The two helpers measure on a bitmap canvas of their own set to the grid's font, so the
// expected pixels follow the font in use. A test fills a cell with text or a graphic, calls a
// fitting method and reads the size back.
class AutoSizeTest : public KsqGridFeatureTest {
 protected:
  int TextWidth(const std::string& text) {
    TBitmap scratch;
    scratch.Canvas()->Font()->Assign(grid->Font());
    return scratch.Canvas()->TextWidth(text);
  }
  int TextHeight() {
    TBitmap scratch;
    scratch.Canvas()->Font()->Assign(grid->Font());
    return scratch.Canvas()->TextHeight("gh");
  }
};

TEST_F(AutoSizeTest, ColumnsFitTheirWidestTextWithinTheLoadedLimits) {
  grid->SetCellText(2, 4, "a rather long cell text");
  grid->FitColumnToText(2, false);
  // Text, its margins on both sides, the line twice, the margin and 2.
  EXPECT_EQ(grid->ColWidths(2), TextWidth("a rather long cell text") + 2 * 2 + 2 * 1 + 2 + 2);
  // With rows 0 to 9 empty the text adds nothing: the sum above gives 0 + 4 + 2 + 2 + 2 = 10,
  // equal to MinAutoColWidth.
  for (int row = 0; row < 10; ++row) grid->SetCellText(3, row, "");
  grid->Loaded();
  EXPECT_EQ(grid->MinAutoColWidth, 10);
  EXPECT_EQ(grid->MinAutoRowHeight, 20);
  grid->FitColumnToText(3, false);
  EXPECT_EQ(grid->ColWidths(3), 10);
}

TEST_F(AutoSizeTest, OnlyGrowNeverNarrowsAndAsksNoOne) {
  grid->SetColWidths(2, 200);
  int asked = 0;
  grid->OnUpdateColumnSize = [&](TObject*, int, int&) { ++asked; };
  grid->FitColumnToText(2, true);
  EXPECT_EQ(grid->ColWidths(2), 200);
  EXPECT_EQ(asked, 0);
  // The handler gets the width by reference, so its 77 replaces the fitted one.
  grid->OnUpdateColumnSize = [&](TObject*, int, int& width) { width = 77, ++asked; };
  grid->FitColumnToText(2, false);
  EXPECT_EQ(grid->ColWidths(2), 77);
  EXPECT_EQ(asked, 1);
}

TEST_F(AutoSizeTest, AutoSizeFitsOnlyTheNormalColumns) {
  grid->SetColWidths(0, 33);
  grid->SetAutoSize(true);
  EXPECT_EQ(grid->ColWidths(0), 33);
  // Read before the refit overwrites it: automatic sizing leaves 10 pixels more than a plain fit.
  const int withExtra = grid->ColWidths(2);
  grid->FitColumnToText(2, false);
  EXPECT_EQ(withExtra, grid->ColWidths(2) + 10);
}

TEST_F(AutoSizeTest, RowsFitTextLinesAndCheckBoxesTakeADefaultRow) {
  grid->SetDefaultRowHeight(24);
  grid->SetRowHeights(3, 5);
  TCellGraphic* g = grid->NewCellGraphic(2, 3);
  g->CellType = ctCheckBox;
  grid->FitRowToContent(3, false);
  EXPECT_GE(grid->RowHeights(3), 24);
  grid->SizeRowToLines(4, 3, 4);
  const int h = TextHeight();
  // The division drops the fraction: a text height of 13 gives 3 * (13 + 1) + 4 = 46.
  EXPECT_EQ(grid->RowHeights(4), 3 * (h + h / 8) + 4);
}

// An object that draws a cell itself gives its size: the column and the row make room for it.
TEST_F(AutoSizeTest, AnInterfaceCellIsSizedByItsObject) {
  struct TSelfDrawn : TObject, IGridCellGraphic {
    void Draw(TCanvas*, const TRect&, int, int, bool, TKsqStringGrid*) override {}
    int GetWidth() override { return 50; }
    int GetHeight() override { return 33; }
    bool IsBackground() override { return false; }
  } drawn;
  for (int row = 0; row < 10; ++row) grid->SetCellText(2, row, "");
  grid->FitColumnToText(2, false);
  grid->FitRowToContent(3, false);
  const int emptyWidth = grid->ColWidths(2), emptyHeight = grid->RowHeights(3);
  TCellGraphic* g = grid->NewCellGraphic(2, 3);
  g->CellType = ctInterface;
  g->GraphicObject = &drawn;
  EXPECT_EQ(grid->CellGraphicExtent(2, 3), TPoint(50, 33));
  grid->FitColumnToText(2, false);
  grid->FitRowToContent(3, false);
  EXPECT_EQ(grid->ColWidths(2), emptyWidth + 50);
  // The object's 33 pixels may replace a text line instead of adding to it, hence the subtraction.
  EXPECT_GE(grid->RowHeights(3), emptyHeight + 33 - TextHeight());
  EXPECT_GE(grid->RowHeights(3), 33);
  // The cell points at a local object, so it must let go before the test body ends; the fixture's
  // grid lives longer.
  grid->DropCellGraphic(2, 3);
}

}  // namespace
