// Typed cells with the grid's error messages, the disjunct selection, repainting ranges,
// headers, merging of equal neighbours, the room cell graphics need, search highlighting and
// the fixed-count rules.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "KsqGridFixture.h"

namespace {

// The tests count on the fixture's grid of 6 columns and 10 rows, with cells 60 wide and 20 high:
// column 6 and row 10 are the first indexes outside it, and the pixel rectangles below follow from
// those sizes.
class CellsTest : public KsqGridFeatureTest {
 protected:
  // The message of the grid error op raises, or "" when it raises none.
  template <class Op>
  static std::string ErrorOf(Op op) {
    // Other exception types pass through and fail the test, so an empty result means op ran to its
    // end.
    try {
      op();
    } catch (const EKsqGridError& e) {
      return e.Message;
    }
    return "";
  }
  std::vector<int> Order() {
    std::vector<int> rows;
    // The list holds rows in the order they were marked, not sorted by index.
    for (int i = 0; i < grid->DisjunctRowOrder()->Count(); ++i) rows.push_back(grid->DisjunctRowOrder()->GetInteger(i));
    return rows;
  }
};

TEST_F(CellsTest, IntegerCells) {
  struct Case {
    const char* text;
    std::optional<int> value;
  };
  // No value means the read must raise. An empty text and a lone minus count as 0, while "4.5" is
  // refused and not cut to 4.
  const Case cases[] = {{"42", 42}, {"-7", -7}, {"", 0}, {"-", 0}, {"4.5", std::nullopt}, {"abc", std::nullopt}};
  for (const Case& c : cases) {
    grid->SetCellText(2, 2, c.text);
    if (c.value) EXPECT_EQ(grid->GetIntegerCell(2, 2), *c.value) << c.text;
    else EXPECT_EQ(ErrorOf([&] { grid->GetIntegerCell(2, 2); }), "Cell does not contain integer value") << c.text;
  }
  grid->SetIntegerCell(3, 3, -12);
  EXPECT_EQ(grid->GetCellText(3, 3), "-12");
}

TEST_F(CellsTest, FloatCellsReadWhatADisplayedNumberSays) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  // The currency sign, the blank and the thousands separator are skipped, so "$ 1,234.50" gives
  // 1234.5; a text without a digit raises.
  const Case cases[] = {{"$ 1,234.50", 1234.5}, {"-2.25", -2.25}, {"-", 0}, {"", 0}, {"only letters", std::nullopt}};
  for (const Case& c : cases) {
    grid->SetCellText(2, 2, c.text);
    if (c.value) EXPECT_DOUBLE_EQ(grid->GetFloatCell(2, 2), *c.value) << c.text;
    else EXPECT_EQ(ErrorOf([&] { grid->GetFloatCell(2, 2); }), "Cell does not contain a float value") << c.text;
  }
  // The text keeps two decimals here, so a float written to a cell does not read back exactly.
  grid->SetFloatCell(2, 2, 3.14159);
  EXPECT_EQ(grid->GetCellText(2, 2), "3.14");
  grid->SetDateCell(2, 3, EncodeDate(2026, 3, 7));
  // The expected text is built with the machine's own short date format, which keeps the test
  // independent of regional settings.
  EXPECT_EQ(grid->GetCellText(2, 3), FormatDateTime(FormatSettings.ShortDateFormat, EncodeDate(2026, 3, 7)));
}

TEST_F(CellsTest, TypedAccessOutsideTheGridNamesTheIndex) {
  struct Case {
    int col, row;
    const char* message;
  };
  // One index is wrong in each case, so the message shows which check raised it. Reading and
  // writing must answer alike.
  const Case cases[] = {{6, 1, "Invalid column accessed"},
                        {-1, 1, "Invalid column accessed"},
                        {1, 10, "Invalid row accessed"},
                        {1, -1, "Invalid row accessed"}};
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorOf([&] { grid->GetIntegerCell(c.col, c.row); }), c.message);
    EXPECT_EQ(ErrorOf([&] { grid->SetFloatCell(c.col, c.row, 1); }), c.message);
  }
}

// A hidden row is read from its item and through the display hook.
TEST_F(CellsTest, FloatsOverAllRowsReadHiddenRowsToo) {
  grid->SetCellText(1, 4, "2.5");
  grid->SetCellText(1, 6, "7");
  // The hook puts "1" before row 4's text, so "2.5" becomes 12.5: a result of 2.5 would mean the
  // hidden row was read without the hook.
  grid->OnGetDisplText = [](TObject*, int, int row, std::string& value) {
    if (row == 4) value = "1" + value;
  };
  grid->HideRowRange(4, 4);
  EXPECT_DOUBLE_EQ(grid->GetFloatCellAllRows(1, 4), 12.5);
  // Row numbers here count all rows: hiding row 4 moves this one up on screen, yet it is still
  // asked for as 6.
  EXPECT_DOUBLE_EQ(grid->GetFloatCellAllRows(1, 6), 7);
  EXPECT_EQ(ErrorOf([&] { grid->GetFloatCellAllRows(1, 10); }), "Invalid row accessed");
}

// ---- Disjunct selection -------------------------------------------------------------------
TEST_F(CellsTest, DisjunctRowsKeepTheirOrder) {
  grid->MouseActions()->SetDisjunctRowSelect(true);
  std::vector<int> selected;
  grid->OnRowDisjunctSelected = [&](TObject*, int row) { selected.push_back(row); };
  grid->SetDisjunctRow(5, true);
  grid->SetDisjunctRow(2, true);
  EXPECT_EQ(Order(), (std::vector<int>{5, 2}));
  EXPECT_TRUE(grid->IsRowSelected(5));
  EXPECT_EQ(grid->CountSelectedRows(), 2);
  grid->SetDisjunctRow(5, false);
  EXPECT_EQ(Order(), std::vector<int>{2});
  // Unmarking is reported as well, hence the second 5.
  EXPECT_EQ(selected, (std::vector<int>{5, 2, 5}));
  // A refused row gets no mark, no place in the order and no OnRowDisjunctSelected call, so the
  // count of reports stays at 3.
  grid->OnRowDisjunctSelect = [](TObject*, int, bool, bool& allow) { allow = false; };
  grid->SetDisjunctRow(7, true);
  EXPECT_FALSE(grid->IsRowSelected(7));
  EXPECT_EQ(Order(), std::vector<int>{2});
  EXPECT_EQ(selected.size(), 3u);
  // The veto is taken off first so that it can play no part in the clearing.
  grid->OnRowDisjunctSelect = nullptr;
  grid->ClearDisjunctRows();
  EXPECT_EQ(grid->CountSelectedRows(), 0);
  EXPECT_TRUE(Order().empty());
}

TEST_F(CellsTest, SelectionOperationsCheckTheirIndexes) {
  grid->HideRowRange(8, 8);  // 9 rows shown, 10 in all
  EXPECT_EQ(ErrorOf([&] { grid->IsRowSelected(10); }), "Invalid row accessed");
  EXPECT_EQ(ErrorOf([&] { grid->IsRowSelected(-1); }), "Invalid row accessed");
  // Row 9 passes although the displayed rows end at 8: the check goes by all 10 rows, hidden ones
  // included.
  EXPECT_EQ(ErrorOf([&] { grid->IsRowSelected(9); }), "");
  EXPECT_EQ(ErrorOf([&] { grid->SetDisjunctRow(10, true); }), "Invalid row accessed");
  EXPECT_EQ(ErrorOf([&] { grid->IsColSelected(6); }), "Invalid column accessed");
  EXPECT_EQ(ErrorOf([&] { grid->SetDisjunctCol(-1, true); }), "Invalid column accessed");
  grid->SetDisjunctCol(3, true);
  EXPECT_TRUE(grid->IsColSelected(3));
  EXPECT_FALSE(grid->IsColSelected(2));
}

TEST_F(CellsTest, TheRangeSelectionBecomesDisjunctRows) {
  grid->MouseActions()->SetDisjunctRowSelect(true);
  grid->SetDisjunctRow(8, true);
  // The rectangle is left, top, right, bottom, so this selects columns 1 .. 2 of rows 3 .. 5.
  // Passing true below drops the earlier mark on row 8.
  grid->SetSelection({1, 3, 2, 5});
  grid->SelectionToDisjunctRows(true);
  EXPECT_EQ(Order(), (std::vector<int>{3, 4, 5}));
  EXPECT_FALSE(grid->IsRowSelected(8));
  grid->MouseActions()->SetDisjunctRowSelect(false);
  EXPECT_EQ(grid->CountSelectedRows(), 3);  // the range's rows
}

// ---- Repainting ---------------------------------------------------------------------------
TEST_F(CellsTest, ARangeRepaintsItsCellsInsideTheGrid) {
  form->Show();
  // Ten rows of 20 pixels fill the view, so with 30 rows row 20 exists but is out of sight.
  grid->SetRowCount(30);
  auto dirty = [&] {
    RECT r{};
    GetUpdateRect(grid->Handle(), &r, FALSE);
    // Validating after the read empties the update region, so the next call sees just what was
    // invalidated since. The first call throws away what showing the form left pending.
    ValidateRect(grid->Handle(), nullptr);
    return TRect(r);
  };
  dirty();
  // A negative corner repaints nothing; it is not moved to 0.
  grid->InvalidateCellRange({-1, 2, 3, 3});
  EXPECT_EQ(dirty(), TRect());
  grid->InvalidateCellRange({2, 2, 3, 3});
  // Columns 2 .. 3 span x = 120 .. 240 and rows 2 .. 3 span y = 40 .. 80, as the far cell counts
  // in full.
  EXPECT_EQ(dirty(), TRect(120, 40, 240, 80));
  grid->InvalidateCellRange({4, 3, 40, 5});  // cut to the last column
  EXPECT_EQ(dirty(), TRect(240, 60, 360, 120));
  grid->InvalidateCellRange({1, 1, 2, 20});  // the far corner is out of view
  // With its far corner out of view the range repaints the whole client area, fixed cells
  // included.
  EXPECT_EQ(dirty(), TRect(0, 0, 360, 200));
}

// ---- Headers and fixed counts -------------------------------------------------------------
TEST_F(CellsTest, HeadersStayInsideTheGridAndBreakTheirLines) {
  TStringList headers;
  // The C++ literal leaves a backslash and an n in the header, which the grid turns into a
  // carriage return. There are eight headers for six columns, and the last two are dropped.
  headers.SetCommaText("\"\",Chip,Two\\nlines,Locks,Fuses,Clock,Surplus,More");
  grid->SetColumnHeaders(&headers);
  EXPECT_EQ(grid->GetCellText(1, 0), "Chip");
  EXPECT_EQ(grid->GetCellText(2, 0), "Two\rlines");
  EXPECT_EQ(grid->GetCellText(5, 0), "Clock");
  EXPECT_EQ(grid->ReadRawCell(6, 0), "");
  grid->ColumnHeaders()->Put(1, "KV");  // a change of the list applies it too
  EXPECT_EQ(grid->GetCellText(1, 0), "KV");
  TStringList rows;
  rows.SetCommaText("Corner,r1,r2");
  grid->SetRowHeaders(&rows);
  EXPECT_EQ(grid->GetCellText(0, 2), "r2");
}

TEST_F(CellsTest, FixedCountsRememberWhatWasAsked) {
  grid->FixedRowAlways = true;
  grid->SetFixedRows(0);
  // The two getters differ: after a request for 0 with FixedRowAlways set, GetFixedRows answers 1
  // while FixedRows gives 0.
  EXPECT_EQ(grid->GetFixedRows(), 1);
  EXPECT_EQ(grid->FixedRows(), 0);
  grid->SetRowCount(1);
  grid->SetFixedRows(1);  // no room: lowered, and given back when rows come
  EXPECT_EQ(grid->FixedRows(), 0);
  grid->SetRowCount(5);
  EXPECT_EQ(grid->FixedRows(), 1);
  grid->SetFixedRowHeight(30);
  EXPECT_EQ(grid->RowHeights(0), 30);
  EXPECT_EQ(grid->FixedRowHeight(), 30);
  grid->SetFixedColWidth(33);
  EXPECT_EQ(grid->FixedColWidth(), 33);
  // The fixed width goes to column 0 alone; column 1 keeps the default.
  EXPECT_EQ(grid->ColWidths(1), 60);
}

// ---- Merging, graphics, highlighting ------------------------------------------------------
TEST_F(CellsTest, AutoMergeFollowsTheGroupsOfEarlierColumns) {
  // Column 1 has the groups a in rows 1 .. 2, b in 3 .. 5 and c in 6. They cut column 2's runs of
  // x and y into rows 1 .. 2, 3, 4 .. 5 and 6.
  const char* col1[] = {"a", "a", "b", "b", "b", "c"};
  const char* col2[] = {"x", "x", "x", "y", "y", "y"};
  for (int i = 0; i < 6; ++i) {
    grid->SetCellText(1, i + 1, col1[i]);
    grid->SetCellText(2, i + 1, col2[i]);
  }
  grid->AutoMergeColumns()->AddValue(1);
  grid->AutoMergeColumns()->AddValue(2);
  // A span counts the cells beyond the first, so {0, 1} is two rows merged. Adding the column to
  // the list is enough to merge it.
  EXPECT_EQ(grid->GetCellSpan(1, 1), (TGridCoord{0, 1}));
  EXPECT_EQ(grid->GetCellSpan(1, 3), (TGridCoord{0, 2}));
  EXPECT_FALSE(grid->CellIsMerged(1, 6));
  EXPECT_EQ(grid->GetCellSpan(2, 1), (TGridCoord{0, 1}));
  EXPECT_FALSE(grid->CellIsMerged(2, 3));  // x again, but in b's group
  EXPECT_EQ(grid->GetCellSpan(2, 4), (TGridCoord{0, 1}));
  EXPECT_FALSE(grid->CellIsMerged(2, 6));
  grid->AutoMergeColumns()->Clear();
  grid->AutoMergeColumns()->AddValue(2);  // a change splits the earlier merges first
  EXPECT_FALSE(grid->CellIsMerged(1, 1));
  // Without column 1 in the list nothing cuts the run of x, so rows 1 .. 3 merge.
  EXPECT_EQ(grid->GetCellSpan(2, 1), (TGridCoord{0, 2}));
}

TEST_F(CellsTest, GraphicsTakeTheirRoom) {
  TCellGraphic* g = grid->NewCellGraphic(2, 2);
  g->CellType = ctButton;
  // Width in the low word, height in the high word: 30 by 18, the extent expected below while the
  // cell has no text.
  g->CellIndex = 30 | (18 << 16);
  grid->SetCellText(2, 2, "");
  EXPECT_EQ(grid->CellGraphicExtent(2, 2), TPoint(30, 18));
  grid->SetCellText(2, 2, "go");
  g->CellHAlign = haCenter;
  EXPECT_EQ(grid->CellGraphicExtent(2, 2), TPoint(0, 0));  // centred on a text
  g->CellType = ctCheckBox;
  g->CellHAlign = haFull;
  // With haFull the extent takes the column's whole width of 60.
  EXPECT_EQ(grid->CellGraphicExtent(2, 2), TPoint(60, 15));
  EXPECT_TRUE(grid->HasCheckBox(2, 2));
  EXPECT_TRUE(grid->DropCellGraphicOfType(2, 2, ctCheckBox));
  EXPECT_EQ(grid->GetCellType(2, 2), ctEmpty);
  // The first drop removed the graphic, so there is nothing left and the answer is false.
  EXPECT_FALSE(grid->DropCellGraphic(2, 2));
  grid->MouseActions()->SetHotmailRowSelect(true);
  // No graphic was made for this cell; the setting alone gives the row its check box.
  EXPECT_EQ(grid->GetCellType(0, 4), ctRowCheckBox);
}

TEST_F(CellsTest, HighlightingMarksNormalCellsAndComesOffAgain) {
  grid->SetCellText(2, 3, "KV320 and kv330");
  grid->SetCellText(2, 0, "KV header");
  grid->HighlightTextInGrid("kv", false, false);
  // The tags are written into the cell's text, so GetCellText returns them until the highlight is
  // removed. Both spellings match and keep their own letters; the header row is left alone.
  EXPECT_EQ(grid->GetCellText(2, 3), "<hi>KV</hi>320 and <hi>kv</hi>330");
  EXPECT_EQ(grid->GetCellText(2, 0), "KV header");
  grid->RemoveGridHighlight(false);
  EXPECT_EQ(grid->GetCellText(2, 3), "KV320 and kv330");
}

}  // namespace
