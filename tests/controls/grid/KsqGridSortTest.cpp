// Sorting: typed columns in Python's order, the settings' edge cases, the row exchange's
// companions (heights, marks, the followed row, column 0 kept in place), the indexed sort,
// the way back, and permutations under hostile comparisons and 200,000 rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "KsqGridFixture.h"
#include "KsqGridProbes.h"
#include "sort_cases.inc"

namespace {

// Sorts small grids by their settings and, further down, by mouse clicks, and reads back where the
// rows went. Fill() puts the data in column 1 and a number for the starting row in column 2,
// SortColumn() sorts, and Column() or Ids() read the result. The ids make a row traceable even
// when its data text occurs twice. SetUp() fixes the global date and number formats first, because
// the typed comparisons depend on them. The click tests use a fixture of their own, which posts
// mouse messages to the grid's window.
class GridSortTest : public KsqGridFeatureTest {
 protected:
  void SetUp() override {
    KsqGridFeatureTest::SetUp();
    saved_ = FormatSettings;
    // These settings are global and come from the machine's locale. Fixed like this, "3/14/2019"
    // has its month first and "1.5" is a decimal number wherever the tests run.
    FormatSettings.DateSeparator = '/';
    FormatSettings.TimeSeparator = ':';
    FormatSettings.ShortDateFormat = "M/d/yyyy";
    FormatSettings.DecimalSeparator = '.';
    FormatSettings.ThousandSeparator = ',';
  }
  void TearDown() override {
    FormatSettings = saved_;
    KsqGridFeatureTest::TearDown();
  }
  // One data column (1) and a unique, zero-padded id column (2) under a header row.
  void Fill(const std::vector<std::string>& texts) {
    // Tests that call Fill() in a loop would otherwise keep texts and cell objects of the case
    // before. It empties the header too, which is why the expected column texts start with a
    // space.
    grid->ClearAll();
    grid->SetColCount(3);
    grid->SetRowCount(static_cast<int>(texts.size()) + 1);
    for (size_t i = 0; i < texts.size(); ++i) {
      const int row = static_cast<int>(i) + 1;
      grid->SetCellText(1, row, texts[i]);
      grid->SetCellText(2, row, Id(static_cast<int>(i)));
    }
  }
  // Four digits with leading zeros sort the same as text and as numbers, so a tie decided by this
  // column has one answer: "0002" comes before "0010" either way. That holds up to 9999; the test
  // with more rows writes its own ids.
  static std::string Id(int i) {
    char id[8];
    snprintf(id, sizeof id, "%04d", i);
    return id;
  }
  std::string Column(int col) { return grid_probes::ColumnTexts(*grid, col); }
  std::vector<int> Ids() {
    std::vector<int> ids;
    // The header row is skipped because its id cell is empty and std::stoi would throw on it.
    for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
      ids.push_back(std::stoi(grid->GetCellText(2, row)));
    return ids;
  }
  void SortColumn(int col, TSortDirection direction = sdAscending) {
    // Column and direction are both set each time, so a second call for the same column sorts the
    // same way and does not turn round as a header click does.
    grid->SortSettings()->Column = col;
    grid->SortSettings()->Direction = direction;
    grid->SortByColumn();
  }

 private:
  TFormatSettings saved_;
};

TEST_F(GridSortTest, TypedColumnsSortAsPythonSortsTheirKeys) {
  for (const SortCase& c : kSortCases) {
    SCOPED_TRACE(std::string(c.Name) + (c.Descending ? " descending" : " ascending"));
    Fill(std::vector<std::string>(c.Texts.begin(), c.Texts.end()));
    TSortSettings* s = grid->SortSettings();
    s->AutoFormat = c.AutoFormat;
    s->IgnoreCase = c.IgnoreCase;
    s->IgnoreBlanks = c.IgnoreBlanks;
    s->BlankPos = c.BlankPos ? blLast : blFirst;
    grid->OnGetFormat = [&c](TObject*, int col, TSortStyle& style, std::string& prefix, std::string&) {
      // The id column is compared as well when data texts tie, and it must keep the format the
      // grid finds for it. A negative Style leaves the data column to the grid too.
      if (col != 1 || c.Style < 0) return;
      style = static_cast<TSortStyle>(c.Style);
      prefix = c.Prefix;
    };
    SortColumn(1, c.Descending ? sdDescending : sdAscending);
    // Ids are compared, not texts, so rows with equal keys in the wrong order fail as well.
    EXPECT_EQ(Ids(), c.Order);
  }
}

TEST_F(GridSortTest, TheSettingsEdgeCases) {
  struct Case {
    const char* name;
    std::vector<std::string> texts;
    // Lambdas without captures convert to this plain function pointer, so a case can carry its own
    // settings in the table.
    void (*setup)(TKsqStringGrid&);
    int col;
    const char* column;  // the sorted column's texts, header first
  } cases[] = {
      {"numbers found by themselves", {"10", "9", "100"}, [](TKsqStringGrid&) {}, 1, " 9 10 100"},
      {"numbers as text without AutoFormat",
       {"10", "9", "100"},
       [](TKsqStringGrid& g) { g.SortSettings()->AutoFormat = false; },
       1,
       " 10 100 9"},
      {"upper case before lower case",
       {"a", "A", "b"},
       [](TKsqStringGrid& g) {
         g.SortSettings()->AutoFormat = false;
         g.SortSettings()->IgnoreCase = true;
       },
       1,
       " A a b"},
      {"blanks last both ways",
       {"3", "", "1"},
       [](TKsqStringGrid& g) {
         // With blLast the blank stays at the end although the order is descending: 3, 1, then the
         // empty text, which leaves the trailing space in " 3 1 ".
         g.SortSettings()->IgnoreBlanks = true;
         g.SortSettings()->BlankPos = blLast;
         g.SortSettings()->Direction = sdDescending;
       },
       1,
       " 3 1 "},
      {"a column outside the grid", {"b", "a"}, [](TKsqStringGrid&) {}, 7, " b a"},
      {"no column", {"b", "a"}, [](TKsqStringGrid&) {}, -1, " b a"},
      {"one normal row", {"b"}, [](TKsqStringGrid&) {}, 1, " b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Fill(c.texts);
    c.setup(*grid);
    grid->SortSettings()->Column = c.col;
    // SortByColumn() is called directly, because SortColumn() would set the direction back to
    // ascending and undo the setup of the blanks case.
    grid->SortByColumn();
    EXPECT_EQ(Column(1), c.column);
    TearDown();
  }
}

// Check boxes rank by the state they show (unchecked first), not by the grid's checked text.
TEST_F(GridSortTest, CheckBoxesRankByTheStateTheyShow) {
  struct Case {
    const char* what;
    TCellType type;
    // "ja" comes before "nein" as text, so the expected order, with "nein" first, can only come
    // from the checked state.
    const char* checkedText;  // the handler's, none when empty
    std::vector<std::string> texts;
    const char* column;
  } cases[] = {
      {"the cells' own checked text", ctDataCheckBox, "ja", {"ja", "nein", "ja", "nein"}, " nein nein ja ja"},
      {"a virtual check box", ctVirtCheckBox, "", {"Y", "N", "Y", "N"}, " N N Y Y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fill(c.texts);
    for (int row = 1; row < grid->RowCount(); ++row) grid->NewCellGraphic(1, row)->CellType = c.type;
    // Both cases share one grid, so the first case's handler must be gone before the virtual check
    // boxes are sorted.
    grid->OnGetCheckTrue = nullptr;
    if (*c.checkedText) grid->OnGetCheckTrue = [&c](TObject*, int, int, std::string& value) { value = c.checkedText; };
    SortColumn(1);
    EXPECT_EQ(Column(1), c.column);
  }
}

TEST_F(GridSortTest, FullDecidesTiesByTheColumnsToTheRightOnly) {
  Fill({"b", "a", "b", "a"});
  // Column 0 gets 4, 3, 2, 1, which would reverse the rows if it ever decided a tie.
  for (int row = 1; row <= 4; ++row) grid->SetCellText(0, row, std::to_string(5 - row));
  grid->UnsortedColumns()->AddValue(1);
  SortColumn(1);  // column 1 compares equal: column 2 decides, column 0 never
  EXPECT_EQ(Column(2), " 0000 0001 0002 0003");
  grid->UnsortedColumns()->Clear();
  // The first "b" now has the larger id. Keeping tied rows in their old order would give 9 before
  // 0002; the expected 0002 before 9 shows that column 2 decided.
  grid->SetCellText(2, 1, "9");
  SortColumn(1);
  EXPECT_EQ(Column(1), " a a b b");
  EXPECT_EQ(Column(2), " 0001 0003 0002 9");
}

TEST_F(GridSortTest, HeaderFootersAndColumnZeroStayWhereTheyAre) {
  Fill({"c", "a", "b", "footer"});
  grid->SetFixedFooters(1);
  grid->SetCellText(0, 1, "first");
  // The row with "c" moves from row 1 to row 3, but its text in the fixed column stays behind:
  // "first" is still in row 1.
  grid->SortSettings()->NormalCellsOnly = true;
  SortColumn(1);
  EXPECT_EQ(Column(1), " a b c footer");
  EXPECT_EQ(grid->GetCellText(0, 1), "first");
  grid->SetFixedFooters(0);
}

TEST_F(GridSortTest, SingleColumnMovesOnlyTheSortColumn) {
  Fill({"c", "a", "b"});
  grid->SortSettings()->SingleColumn = true;
  SortColumn(1);
  // The texts of column 1 part from their ids: "a" is now beside 0000, although it was filled in
  // with 0001.
  EXPECT_EQ(Column(1), " a b c");
  EXPECT_EQ(Column(2), " 0000 0001 0002");
}

TEST_F(GridSortTest, RowsTakeTheirHeightsMarksAndObjectsAlong) {
  Fill({"c", "a", "b"});
  // The order c, a, b becomes a, b, c, so what belongs to row 1 (this height, the object in column
  // 2, the current row) must end in row 3, and the mark on row 2 in row 1.
  grid->SetRowHeights(1, 41);
  grid->ShowModified()->Enabled = true;
  grid->MarkRowModified(2, true);
  TCellProperties* p = grid->GetCellProperties(2, 1);
  grid->Navigation()->MoveRowOnSort = true;
  grid->MoveToCell(1, 1);
  SortColumn(1);
  EXPECT_EQ(grid->RowHeights(3), 41);
  EXPECT_TRUE(grid->IsRowModified(1));
  // The same pointer must turn up in the new row: the object itself moves and no copy takes its
  // place.
  EXPECT_EQ(grid->ReadRawObject(2, 3), p);
  EXPECT_EQ(grid->Row(), 3);                                                          // the current row went along
  for (int row = 4; row < 8; ++row) EXPECT_EQ(grid->ReadRawObject(2, row), nullptr);  // scratch rows empty
}

TEST_F(GridSortTest, MergesSpanningRowsAreSplitBeforeRowsMove) {
  Fill({"b", "b", "a"});
  // The merged cell covers the two "b" rows in a column that is not sorted by. Its parts would be
  // torn from each other when "a" moves to row 1, so the sort has to split it first.
  grid->MergeCellRange(2, 1, 1, 2);
  SortColumn(1);
  EXPECT_FALSE(grid->CellIsMerged(2, 1));
  EXPECT_EQ(Column(1), " a b b");
}

TEST_F(GridSortTest, UnSortGoesBackOnlyWithAWholeOrderList) {
  Fill({"c", "a", "d", "b"});
  // Three sorts run before one UnSort(). The order list has to carry the first order through all
  // of them, since the expected result is the order Fill() made and not the one before the last
  // sort.
  SortColumn(1);
  SortColumn(2, sdDescending);
  SortColumn(1, sdDescending);
  grid->UnSort();
  EXPECT_EQ(Column(1), " c a d b");
  grid->RowOrder()->AddValue(99);  // no longer one entry a row: nothing moves
  SortColumn(1);
  // An empty list has no entry for a row either, so UnSort() leaves the rows as the last sort put
  // them.
  grid->RowOrder()->Clear();
  grid->UnSort();
  EXPECT_EQ(Column(1), " a b c d");
}

TEST_F(GridSortTest, IndexedSortTakesEachColumnsDirection) {
  Fill({"x", "y", "x", "y"});
  // Column 0 reads 4, 2, 2, 4 beside x, y, x, y, so both keys are needed for the result: y before
  // x, and 2 before 4 within each.
  for (int row = 1; row <= 4; ++row) grid->SetCellText(0, row, std::to_string(row % 2 ? 5 - row : row));
  grid->SetFixedCols(0);
  // The flag means ascending: false turns column 1 round to y, y, x, x, and true below leaves
  // column 0 rising within each pair.
  grid->SortIndexes()->AddSortColumn(1, false);
  grid->SortIndexes()->AddSortColumn(0, true);
  grid->SortIndexed();
  EXPECT_EQ(Column(1), " y y x x");
  EXPECT_EQ(Column(0), " 2 4 2 4");
  grid->SortIndexes()->Clear();
  const std::string before = Column(1);
  // Without a column to sort by the call throws, and it must do so before it has moved a row.
  EXPECT_THROW(grid->SortIndexed(), EKsqGridError);
  EXPECT_EQ(Column(1), before);
}

TEST_F(GridSortTest, TheSortRowMustBeAFixedRow) {
  grid->SortSettings()->SetRow(0);
  // The grid has one fixed row, row 0, so row 1 is refused and the setting keeps its old value.
  EXPECT_THROW(grid->SortSettings()->SetRow(1), Exception);
  EXPECT_EQ(grid->SortSettings()->Row(), 0);
}

// Whatever the comparison says, the sort leaves a permutation of the rows: every text with
// its object and height, once.
TEST_F(GridSortTest, HostileComparisonsStillPermuteTheRows) {
  // A fixed seed gives the same texts and the same answers of the comparison in each run, so a
  // failure can be repeated.
  std::mt19937 random(7);
  // Blanks, numbers, a date, a time, words and markup stand in one column, so no single type fits
  // all the values compared.
  const std::vector<std::string> kinds = {"", "12", "1.5E3", "3/4/2020", "9:15", "word", "<b>x</b>"};
  std::vector<std::string> texts;
  for (int i = 0; i < 300; ++i) texts.push_back(kinds[random() % kinds.size()]);
  Fill(texts);
  std::map<std::string, std::pair<TObject*, int>> rows;
  for (int row = 1; row < grid->RowCount(); ++row) {
    // Heights from 20 to 28 repeat, so they are stored under the row's unique id together with its
    // object; a height that went to another row shows up there.
    grid->SetRowHeights(row, 20 + row % 9);
    rows[grid->GetCellText(2, row)] = {grid->GetCellProperties(1, row), grid->RowHeights(row)};
  }
  for (bool custom : {false, true}) {
    grid->OnGetFormat = [custom](TObject*, int, TSortStyle& style, std::string&, std::string&) {
      if (custom) style = ssCustom;
    };
    grid->OnCustomCompare = [&random](TObject*, const std::string&, const std::string&, int& res) {
      // The answer is -1, 0 or 1 by chance, so a < b and b < a can both hold. A sort that relies
      // on a consistent order could leave its range or lose rows here.
      res = static_cast<int>(random() % 3) - 1;
    };
    SortColumn(1);
    std::map<std::string, std::pair<TObject*, int>> after;
    for (int row = 1; row < grid->RowCount(); ++row)
      after[grid->GetCellText(2, row)] = {grid->ReadRawObject(1, row), grid->RowHeights(row)};
    // The ids are unique, so a row that occurred twice would leave the new map one entry short.
    // Equal maps mean that all 300 rows are there once, with their own object and height.
    EXPECT_EQ(after, rows);
  }
}

TEST_F(GridSortTest, TwoHundredThousandAdversarialRows) {
  const int n = 200000;
  grid->SetColCount(3);
  grid->SetRowCount(n + 1);
  for (int i = 0; i < n; ++i) {
    // The values climb and then fall, and the remainder makes each of the 1000 values occur 200
    // times. Long runs and many ties are the inputs on which a simple quicksort turns quadratic.
    const int organPipe = i < n / 2 ? i : n - i;  // rising, then falling
    grid->SetCellText(1, i + 1, std::to_string(organPipe % 1000));
    grid->SetCellText(2, i + 1, std::to_string(i));
  }
  SortColumn(1);
  long long sum = 0;
  int previous = -1;
  bool ordered = true;
  for (int row = 1; row <= n; ++row) {
    const int value = std::stoi(grid->GetCellText(1, row));
    ordered = ordered && value >= previous;
    previous = value;
    sum += std::stoll(grid->GetCellText(2, row));
  }
  EXPECT_TRUE(ordered);
  // The ids must still add up to 19,999,900,000 after the sort. That does not fit in 32 bits, so
  // the product is taken as long long from its first factor.
  EXPECT_EQ(sum, static_cast<long long>(n) * (n - 1) / 2);
}

}  // namespace

namespace {

// Header clicks by real input: ascending, descending, then the order before with UndoSort.
class ClickSortTest : public KsqGridInputTest {
 public:
  POINT At(int col, int row, int dx) const {
    // The rectangle is read at the moment of the call, so scrolling, sizing or moving columns
    // before it is taken into account.
    const TRect r = grid->CellRect(col, row);
    return {r.left + dx, r.top + r.Height() / 2};
  }
  // A press, moves with the button held, and the release, as the mouse posts them.
  void Drag(POINT from, POINT to) {
    HWND h = grid->Handle();
    PostMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    // A stop halfway gives the grid a move between the two ends. With equal ends both moves stay
    // on the spot, and the gesture is a plain click.
    PostMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((from.x + to.x) / 2, (from.y + to.y) / 2));
    PostMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    PostMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    // Posted messages only wait in the queue; they are handled here, so the caller can check the
    // result as soon as this returns.
    Application->ProcessMessages();
  }
  void DoubleClick(POINT p) {
    HWND h = grid->Handle();
    const LPARAM at = MAKELPARAM(p.x, p.y);
    PostMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(h, WM_LBUTTONUP, 0, at);
    // Windows sends this message in place of the second press, so a double click has two releases
    // and each of them could start a sort.
    PostMessageA(h, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostMessageA(h, WM_LBUTTONUP, 0, at);
    Application->ProcessMessages();
  }
};

TEST_F(ClickSortTest, HeaderClicksSortAndTurnAndUndo) {
  const char* values[] = {"c", "a", "d", "b", "f", "e", "h", "g", "i"};
  for (int row = 1; row < 10; ++row) grid->SetCellText(2, row, values[row - 1]);
  grid->SortSettings()->SetShow(true);
  grid->SortSettings()->UndoSort = true;
  std::vector<int> clicked;
  grid->OnClickSort = [&](TObject*, int col) { clicked.push_back(col); };
  Click(2, 0, 20);
  EXPECT_EQ(grid_probes::ColumnTexts(*grid, 2), "2,0 a b c d e f g h i");
  Click(2, 0, 20);
  EXPECT_EQ(grid_probes::ColumnTexts(*grid, 2), "2,0 i h g f e d c b a");
  // The third click on the column does not start again with ascending: with UndoSort it brings
  // back the order before the first click, and OnClickSort reports -1 because no column is sorted.
  Click(2, 0, 20);
  EXPECT_EQ(grid_probes::ColumnTexts(*grid, 2), "2,0 c a d b f e h g i");
  EXPECT_EQ(clicked, (std::vector<int>{2, 2, -1}));
  grid->OnCanSort = [](TObject*, int, bool& doSort) { doSort = false; };
  Click(2, 0, 20);
  EXPECT_EQ(grid_probes::ColumnTexts(*grid, 2), "2,0 c a d b f e h g i");
  // A column listed as not sortable is still offered to OnCanSort, refused.
  grid->UnsortedColumns()->AddValue(2);
  std::vector<bool> offered;
  // The handler only records the value it is given and leaves it alone, so the false it receives
  // also decides that nothing is sorted.
  grid->OnCanSort = [&](TObject*, int, bool& doSort) { offered.push_back(doSort); };
  Click(2, 0, 20);
  EXPECT_EQ(offered, std::vector<bool>{false});
  EXPECT_EQ(grid_probes::ColumnTexts(*grid, 2), "2,0 c a d b f e h g i");
}

// Releases on the sort row that follow something other than a click on it sort nothing: a
// column moved or sized by the drag, a press in another row, a check glyph, a double click on
// a column border (its first release sorts as any click does). The sort row is the second of
// two fixed rows where the border matters, so only the press's history can stop the sort.
struct TGestureCase {
  const char* Name;
  void (*Setup)(TFeatureGrid&);
  void (*Gesture)(ClickSortTest&);
  size_t Sorts;
  bool (*After)(TFeatureGrid&, int width);  // what the gesture did instead
};

void HeaderBorder(TFeatureGrid& g) {
  // With two fixed rows the sort row is row 1, and the border cases aim at that row. Column sizing
  // has to be switched on for a press near the border to grip it.
  g.SetFixedRows(2);
  g.SortSettings()->SetRow(1);
  g.SetOptions(g.Options() + TGridOptions{goColSizing});
}

// PlainClick is the counterpart to the cases that expect no sort: the same messages without a
// distance must sort once. The border cases press 58 pixels into column 2, close to its right
// edge, and the sizing case drags 25 pixels further, so the column must end wider.
const TGestureCase kGestures[] = {
    {"PlainClick", nullptr, [](ClickSortTest& t) { t.Drag(t.At(2, 0, 30), t.At(2, 0, 30)); }, 1, nullptr},
    {"ColumnMovedByItsHeader", [](TFeatureGrid& g) { g.SetOptions(g.Options() + TGridOptions{goColMoving}); },
     [](ClickSortTest& t) { t.Drag(t.At(2, 0, 30), t.At(4, 0, 30)); }, 0,
     [](TFeatureGrid& g, int) { return g.GetCellText(4, 0) == "2,0"; }},
    {"ColumnSizedByItsBorder", HeaderBorder, [](ClickSortTest& t) { t.Drag(t.At(2, 1, 58), t.At(2, 1, 83)); }, 0,
     [](TFeatureGrid& g, int width) { return g.ColWidths(2) > width; }},
    {"PressOnANormalCell", nullptr, [](ClickSortTest& t) { t.Drag(t.At(2, 3, 30), t.At(2, 0, 30)); }, 0, nullptr},
    {"HeaderCheckGlyph", [](TFeatureGrid& g) { g.NewCellGraphic(2, 0)->CellType = ctCheckBox; },
     [](ClickSortTest& t) { t.Drag(t.At(2, 0, 30), t.At(2, 0, 30)); }, 0, nullptr},
    {"DoubleClickOnAColumnBorder", HeaderBorder, [](ClickSortTest& t) { t.DoubleClick(t.At(2, 1, 58)); }, 1, nullptr},
};

class ClickSortGestureTest : public ClickSortTest, public ::testing::WithParamInterface<TGestureCase> {};

TEST_P(ClickSortGestureTest, OnlyAClickOnTheSortRowSorts) {
  const TGestureCase& c = GetParam();
  grid->SortSettings()->SetShow(true);
  for (int row = 1; row < 10; ++row) grid->SetCellText(4, row, std::to_string(9 - row));
  if (c.Setup) c.Setup(*grid);
  // Measured after the setup and before the gesture, so that After can tell a column widened by
  // the drag from one that was not.
  const int width = grid->ColWidths(2);
  std::vector<int> sorted;
  grid->OnClickSort = [&](TObject*, int col) { sorted.push_back(col); };
  c.Gesture(*this);
  EXPECT_EQ(sorted.size(), c.Sorts);
  if (c.After) {
    EXPECT_TRUE(c.After(*grid, width));
  }
}

INSTANTIATE_TEST_SUITE_P(Releases, ClickSortGestureTest, ::testing::ValuesIn(kGestures),
                         [](const auto& info) { return std::string(info.param.Name); });

// The current row follows its row through the sort; with KeepHorizScroll the view stays
// scrolled as the user left it, without it the current cell is brought into view.
TEST_F(ClickSortTest, KeepHorizScrollKeepsTheLeftColumnThroughAClickSort) {
  grid->SetColCount(12);
  grid->Navigation()->MoveRowOnSort = true;
  grid->SortSettings()->SetShow(true);
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    grid->Navigation()->KeepHorizScroll = keep;
    grid->MoveToCell(1, 5);
    // This must come after MoveToCell(), which would scroll back to column 1. The current cell is
    // now out of view on the left, so bringing it into view would change the left column.
    grid->SetLeftCol(6);
    Click(7, 0, 30);
    EXPECT_EQ(grid->LeftCol() == 6, keep);
  }
}

TEST_F(ClickSortTest, AutoColumnMergeSplitsBeforeAndMergesAfter) {
  const char* values[] = {"b", "a", "b", "a", "b", "a", "b", "a", "b"};
  for (int row = 1; row < 10; ++row) grid->SetCellText(2, row, values[row - 1]);
  // Column 3 is not in the list of columns to merge, so this merge is split for the sort and does
  // not come back after it.
  grid->MergeCellRange(3, 1, 1, 2);
  grid->SortSettings()->SetShow(true);
  grid->SortSettings()->AutoColumnMerge = true;
  grid->AutoMergeColumns()->InsertValue(0, 2);
  Click(2, 0, 20);
  EXPECT_FALSE(grid->CellIsMerged(3, 1));
  // The span counts the rows beyond the base: four a's from row 1 give 3, and five b's from row 5
  // give 4.
  EXPECT_EQ(grid->GetCellSpan(2, 1).Y, 3);  // the four a's
  EXPECT_EQ(grid->GetCellSpan(2, 5).Y, 4);  // the five b's
}

TEST_F(ClickSortTest, ShiftClicksBuildAnIndexedSort) {
  const char* first[] = {"b", "a", "b", "a", "b", "a", "b", "a", "b"};
  for (int row = 1; row < 10; ++row) {
    grid->SetCellText(2, row, first[row - 1]);
    // Rows 1 to 9 get the letters b to j, all different, so the order within the a's and the b's
    // can be read off.
    grid->SetCellText(3, row, std::string(1, static_cast<char>('a' + row)));
  }
  grid->SortSettings()->SetShow(true);
  grid->SortSettings()->IndexShow = true;
  Click(2, 0, 20);
  // Shift adds column 3 as a second key behind column 2. The second Shift click finds it in the
  // list and turns its direction, so the count below is 2 and not 3.
  SetModifiers({ssShift});
  Click(3, 0, 20);
  Click(3, 0, 20);  // the listed column turns round
  SetModifiers({});
  EXPECT_EQ(grid->SortIndexes()->Count(), 2);
  EXPECT_EQ(grid_probes::ColumnTexts(*grid, 2), "2,0 a a a a b b b b b");
  EXPECT_EQ(grid_probes::ColumnTexts(*grid, 3), "3,0 i g e c j h f d b");  // descending within each
  EXPECT_EQ(grid->SortSettings()->Column, 2);
}

}  // namespace
