// The grid's small cell services: where rotated text starts (a table worked by hand from the
// quadrant rules), row line counts, colours per cell and per row, the current cell's texts,
// hidden rows' cells, controls kept over cells, the version and the editor's text hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KsqGridFixture.h"

namespace {

// ---- Rotated text -------------------------------------------------------------------------
// The rectangle (10, 20, 110, 70) is 100 wide and 50 high; the extents Hb 30, Ha 9, V1 41,
// V2 6 make V1 + V2 - 50 = -3, whose half truncates toward zero to -1.
TEST(RotatedTextTest, TheStartFollowsTheQuadrantTable) {
  // Hb + Ha = 39 is the turned text's width and V1 + V2 = 47 its height, so every expected start
  // below is a sum of these four extents and the rectangle's edges.
  const TKsqStringGrid::TRotatedExtents e{30, 9, 41, 6};
  struct Case {
    int angle;
    TAlignment h;
    TVAlignment v;
    int left, top;
  };
  // At 45 degrees the start needs V1 above it, so top alignment gives 20 + 41 = 61, bottom gives
  // 70 - 6 = 64, and centring subtracts the -1: 61 + 1 = 62. Right alignment leaves 110 - 39 = 71.
  // At 135 the text runs back to the left, so the left-aligned start moves in by Hb: 10 + 30 = 40.
  // The 90 and 270 rows pin the boundaries: 90 follows the rule of 45, and 270 that of 200.
  const Case cases[] = {
      {45, taLeftJustify, vtaTop, 10, 61},       {45, taRightJustify, vtaCenter, 71, 62},
      {45, taCenter, vtaBottom, 40, 64},         {90, taCenter, vtaCenter, 40, 62},
      {135, taLeftJustify, vtaTop, 40, 67},      {135, taRightJustify, vtaCenter, 101, 68},
      {135, taCenter, vtaBottom, 71, 70},        {200, taLeftJustify, vtaTop, 49, 26},
      {200, taRightJustify, vtaCenter, 110, 27}, {200, taCenter, vtaBottom, 80, 29},
      {270, taLeftJustify, vtaBottom, 49, 29},   {300, taLeftJustify, vtaTop, 19, 20},
      {300, taRightJustify, vtaCenter, 80, 21},  {300, taCenter, vtaBottom, 49, 23},
  };
  for (const Case& c : cases) {
    TRect r(10, 20, 110, 70);
    TKsqStringGrid::PlaceRotatedTextStart(r, c.h, c.v, e, c.angle);
    // Only the left and top carry the start point; the right and bottom must come back as they
    // went in.
    EXPECT_EQ(r, TRect(c.left, c.top, 110, 70)) << c.angle << " " << c.h << " " << c.v;
  }
}

TEST(RotatedTextTest, ExtentsAreTruncatedMagnitudes) {
  struct Case {
    int width, height, angle;
    int hb, ha, v1, v2;
  };
  // Hb and V1 are the width's cosine and sine parts, V2 and Ha the height's. For 101 by 21 at 30
  // degrees that is 87.5, 50.5, 18.2 and 10.5, cut to 87, 50, 18 and 10. At 210 both sine and
  // cosine are negative, yet the extents stay the same because signs are dropped; the quadrant is
  // left to the placing step.
  const Case cases[] = {{100, 20, 0, 100, 0, 0, 20},
                        {100, 20, 90, 0, 20, 100, 0},
                        {101, 21, 30, 87, 10, 50, 18},
                        {101, 21, 210, 87, 10, 50, 18}};
  for (const Case& c : cases) {
    const TKsqStringGrid::TRotatedExtents e = TKsqStringGrid::RotatedExtents(c.width, c.height, c.angle);
    EXPECT_EQ(e.Hb, c.hb) << c.angle;
    EXPECT_EQ(e.Ha, c.ha) << c.angle;
    EXPECT_EQ(e.V1, c.v1) << c.angle;
    EXPECT_EQ(e.V2, c.v2) << c.angle;
  }
}

class CellUtilsTest : public KsqGridFeatureTest {};

// The expected width is measured with GDI in the grid's own font, so the test holds whatever that
// font's metrics are on the machine.
TEST_F(CellUtilsTest, TextAtNinetyDegreesStartsItsWidthBelowTheShrunkTop) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, grid->Canvas()->Font()->Handle());
  SIZE size{};
  GetTextExtentPoint32A(dc, "KV320", 5, &size);
  // The font still belongs to the grid's canvas, so the old one is selected back before the screen
  // DC is released.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  TRect r(0, 0, 60, 80);
  grid->GetRotatedTextStart(r, 90, vtaTop, taLeftJustify, "KV320");
  // The cell is first shrunk by 2 on each side to (2, 2, 58, 78). At 90 degrees V1 is the whole
  // text width and Hb is 0, so the start drops by size.cx and stays at the left edge.
  EXPECT_EQ(r, TRect(2, 2 + size.cx, 58, 78));
}

// ---- Rows and cells -----------------------------------------------------------------------
TEST_F(CellUtilsTest, ARowCountsTheLinesOfItsLongestCell) {
  grid->SetCellText(3, 4, "a\r\nb\r\nc");
  grid->SetCellText(4, 4, "a\r\nb");
  // While Multilinecells is off, line breaks in a text do not add to the row's count.
  EXPECT_EQ(grid->GetRowLineCount(4), 1);
  grid->Multilinecells = true;
  EXPECT_EQ(grid->GetRowLineCount(4), 3);
  EXPECT_EQ(grid->GetRowLineCount(5), 1);
}

TEST_F(CellUtilsTest, RowColoursSetAndClear) {
  EXPECT_EQ(grid->GetCellColor(2, 3), clNone);
  grid->SetRowColor(3, clYellow);
  for (int col = 1; col < 6; ++col) EXPECT_EQ(grid->GetCellColor(col, 3), clYellow) << col;
  EXPECT_FALSE(grid->CellHasProperties(0, 3));  // the fixed column keeps its look
  grid->SetRowColor(3, clNone);
  EXPECT_FALSE(grid->CellHasProperties(2, 3));
  grid->SetCellColor(2, 4, clRed);
  grid->SetCellFontColor(3, 4, clBlue);
  // With its brush colour cleared, the font colour is all that this cell has left, so clearing
  // that next must drop its properties altogether.
  grid->GetCellProperties(3, 4)->SetBrushColor(clNone);
  grid->SetRowFontColor(4, clNone);  // keeps the cell that has a brush colour
  EXPECT_TRUE(grid->CellHasProperties(2, 4));
  EXPECT_FALSE(grid->CellHasProperties(3, 4));
  grid->MergeCellRange(1, 5, 2, 1);
  grid->SetRowColor(5, clLime);
  grid->SetRowColor(5, clNone);  // a merged cell stays merged, without its colour
  EXPECT_TRUE(grid->CellIsMerged(1, 5));
  EXPECT_EQ(grid->GetCellColor(1, 5), clNone);
}

TEST_F(CellUtilsTest, ReadOnlyAndControlsOfACell) {
  EXPECT_FALSE(grid->IsCellReadOnly(2, 3));
  grid->GetCellProperties(2, 3)->SetReadOnly(true);
  EXPECT_TRUE(grid->IsCellReadOnly(2, 3));
  EXPECT_EQ(grid->GetCellControl(2, 4), nullptr);
}

TEST_F(CellUtilsTest, CurrentCellTextsGoToTheBaseOfAMerge) {
  grid->MergeCellRange(2, 3, 2, 2);
  // The merge covers columns 2 to 3 and rows 3 to 4, and its base (2, 3) holds the text. The raw
  // read returns the tags with it.
  grid->SetCellText(2, 3, "<b>kv</b>");
  grid->MoveToCell(2, 3);
  EXPECT_EQ(grid->GetCurrentCellRaw(), "<b>kv</b>");
  std::vector<std::string> stored;
  grid->OnSetEditText = [&](TObject*, int col, int row, const std::string& value) {
    stored.push_back(std::to_string(col) + "," + std::to_string(row) + "=" + value);
  };
  grid->SetCurrentCellEditText("x");
  // Comparing the whole list also proves that the event came exactly once, with the base cell's
  // column and row.
  EXPECT_EQ(stored, std::vector<std::string>{"2,3=x"});
  grid->SetCurrentCellText("y");
  EXPECT_EQ(grid->GetCurrentCellText(), "y");
}

TEST_F(CellUtilsTest, HiddenRowsAreReadByTheirRealRow) {
  // Row 5 now shows in the place of row 3, but the GetAll calls still count and address rows as if
  // none were hidden.
  grid->HideRowRange(3, 4);
  EXPECT_EQ(grid->GetAllRowCount(), 10);
  EXPECT_EQ(grid->GetAllColCount(), 6);
  EXPECT_EQ(grid->GetAllCellText(2, 3), "2,3");
  EXPECT_EQ(grid->GetAllCellText(2, 5), "2,5");
  // Saved cells exist for a hidden row only; a visible row such as 5 gives null.
  ASSERT_NE(grid->GetHiddenRowCells(4), nullptr);
  EXPECT_EQ(grid->GetHiddenRowCells(5), nullptr);
  EXPECT_EQ(grid->GetAllCellText(40, 4), "");  // past the row's saved cells
  EXPECT_EQ(grid->GetAllCellObject(40, 4), nullptr);
}

TEST_F(CellUtilsTest, CellControlsFollowTheirCells) {
  auto* edit = new TEdit(form.get());
  edit->SetParent(grid);
  grid->CellControls()->Add(new TCellControlEntry(2, 3, edit));
  grid->PlaceCellControls();
  EXPECT_TRUE(edit->Visible());
  const TRect cell = grid->CellRect(2, 3);
  // The control stops one pixel short of the cell's right and bottom edges.
  EXPECT_EQ(edit->BoundsRect(), TRect(cell.left, cell.top, cell.right - 1, cell.bottom - 1));
  grid->HideRowRange(3, 3);
  grid->PlaceCellControls();
  EXPECT_FALSE(edit->Visible());
  grid->ShowRowRange(3, 3);
  // The grid needs enough rows for row 10 to become the top one, which scrolls row 3 out of view.
  grid->SetRowCount(40);
  grid->SetTopRow(10);  // scrolling places them again
  EXPECT_FALSE(edit->Visible());
  grid->SetTopRow(1);
  EXPECT_TRUE(edit->Visible());
}

// A grid made taller shows the rows below, and the controls over their cells with them; made
// short again, it hides them.
TEST_F(CellUtilsTest, CellControlsFollowTheGridsSize) {
  grid->SetRowCount(20);
  auto* edit = new TEdit(form.get());
  edit->SetParent(grid);
  grid->CellControls()->Add(new TCellControlEntry(2, 13, edit));
  grid->PlaceCellControls();
  EXPECT_FALSE(edit->Visible());
  // At about 20 pixels a row, row 13 starts some 260 pixels down, inside a height of 330 but
  // outside 200. Resizing alone must place the control, so PlaceCellControls is not called again.
  grid->SetBounds(0, 0, 360, 330);
  EXPECT_TRUE(edit->Visible());
  const TRect cell = grid->CellRect(2, 13);
  EXPECT_EQ(edit->BoundsRect(), TRect(cell.left, cell.top, cell.right - 1, cell.bottom - 1));
  grid->SetBounds(0, 0, 360, 200);
  EXPECT_FALSE(edit->Visible());
}

TEST_F(CellUtilsTest, VersionAndEditText) {
  // The number holds the same four parts as the string, one byte each: 04 06 00 08 reads 4.6.0.8.
  EXPECT_EQ(grid->GetVersionNr(), 0x04060008u);
  EXPECT_EQ(grid->GetVersionString(), "4.6.0.8 Jul, 2009");
  grid->SetCellText(2, 3, "<b>x</b>");
  grid->MoveToCell(2, 3);
  grid->SetOptions(grid->Options() + TGridOptions{goEditing});
  grid->ShowEditor();
  ASSERT_NE(grid->InplaceEditor(), nullptr);
  EXPECT_EQ(grid->InplaceEditor()->Text(), "x");
  // The editor is closed before EditWithTags changes, so that the next ShowEditor fills it anew,
  // this time with the tags kept.
  grid->HideEditor();
  grid->EditWithTags = true;
  grid->ShowEditor();
  EXPECT_EQ(grid->InplaceEditor()->Text(), "<b>x</b>");
}

TEST_F(CellUtilsTest, ClickControlCellsOpenNoEditor) {
  grid->SetOptions(grid->Options() + TGridOptions{goEditing});
  grid->NewCellGraphic(2, 3)->CellType = ctCheckBox;
  grid->MoveToCell(2, 3);
  grid->BeginCellEdit();
  // An editor may be absent or merely hidden; either counts as not opened.
  EXPECT_TRUE(grid->InplaceEditor() == nullptr || !grid->InplaceEditor()->Visible());
  grid->DefaultEditor = edNone;  // refused by its kind
  grid->MoveToCell(3, 3);
  grid->BeginCellEdit();
  EXPECT_TRUE(grid->InplaceEditor() == nullptr || !grid->InplaceEditor()->Visible());
  grid->DefaultEditor = edNormal;
  // The handler changes the kind for column 4 only; elsewhere the default passed in stands.
  grid->OnGetEditorType = [](TObject*, int col, int, TEditorType& kind) {
    if (col == 4) kind = edValidChars;
  };
  grid->MoveToCell(4, 3);
  grid->BeginCellEdit();
  ASSERT_NE(grid->InplaceEditor(), nullptr);
  EXPECT_TRUE(grid->InplaceEditor()->Visible());
  EXPECT_EQ(grid->EditorKind(), edValidChars);
}

// Fixed: the fixed lines, footer rows, right columns, cells the application names, and the
// header row kept by FixedRowAlways while nothing else is left.
TEST_F(CellUtilsTest, FixedCellsByEveryRule) {
  grid->SetFixedFooters(1);
  grid->SetFixedRightCols(1);
  // This event passes the row before the column, unlike most calls here. It also writes false for
  // every other cell, and the table still expects the fixed lines, footer and right column to be
  // fixed: a handler can add fixed cells but not free those.
  grid->OnIsFixedCell = [](TObject*, int row, int col, bool& fixed) { fixed = col == 2 && row == 4; };
  struct Case {
    int col, row;
    bool fixed;
  };
  // With 6 columns and 10 rows, the footer is row 9 and the right column is 5, so (4, 8) is the
  // last normal cell before both.
  const Case cases[] = {{0, 5, true}, {3, 0, true},  {3, 9, true}, {5, 3, true},
                        {2, 4, true}, {2, 5, false}, {4, 8, false}};
  for (const Case& c : cases) EXPECT_EQ(grid->IsFixedCell(c.col, c.row), c.fixed) << c.col << "," << c.row;
  grid->SetOptions(grid->Options() + TGridOptions{goEditing});
  // Editing takes all three: goEditing set, a cell that is not fixed, and no read-only mark.
  EXPECT_TRUE(grid->CanEditCell(4, 8));
  EXPECT_FALSE(grid->CanEditCell(2, 4));
  grid->GetCellProperties(4, 8)->SetReadOnly(true);
  EXPECT_FALSE(grid->CanEditCell(4, 8));
}

TEST_F(CellUtilsTest, TheGridGrowsWithItsFormWhenAsked) {
  const int width = grid->Width(), height = grid->Height();
  form->SetBounds(0, 0, 540, 430);
  EXPECT_EQ(grid->Width(), width);
  grid->SizeWithForm = true;
  // The grid grows by the form's change since its last size, 540 to 560 and 430 to 440. The
  // earlier resize, made while SizeWithForm was off, is not caught up.
  form->SetBounds(0, 0, 560, 440);
  EXPECT_EQ(grid->Width(), width + 20);
  EXPECT_EQ(grid->Height(), height + 10);
}

}  // namespace
