// Filtering: which rows the Filter items accept, the rows hidden and given back whole, the
// current row and progress, and the header button's list chosen by real clicks.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "KsqGridFixture.h"
#include "KsqGridProbes.h"

namespace {

// Checks which rows a grid's filter accepts and what hiding the others does to the grid. Cells
// start out holding "column,row", so reading column 0 back as one string shows a hidden row as a
// missing "0,n". The tests first ask about a single row without hiding anything, then switch the
// filter on and off, and finally filter from the header button's list, by direct calls and by
// posted mouse messages.
class GridFilterTest : public KsqGridFeatureTest {
 public:
  std::string Rows() { return grid_probes::ColumnTexts(*grid, 0); }
  TFeatureGrid* Grid() { return grid; }
  // Items are appended, and their order matters because each operation combines with the result of
  // the items before it. The item is returned so that a case can go on to set its prefix, suffix
  // or data source.
  TFilterData* Item(int col, const char* condition, TFilterOperation operation = foSHORT) {
    TFilterData* item = grid->Filter()->Add();
    item->Column = static_cast<int16_t>(col);
    item->Condition = condition;
    item->Operation = operation;
    return item;
  }
};

TEST_F(GridFilterTest, RowsAcceptedByTheItems) {
  struct Case {
    const char* name;
    const char* text;  // put into (2, 1)
    // A plain function pointer takes only lambdas without captures, so each setup reaches the grid
    // through the fixture passed to it.
    void (*setup)(GridFilterTest&);
    bool accepted;
  } cases[] = {
      {"no items", "x", [](GridFilterTest&) {}, true},
      {"an empty condition", "x", [](GridFilterTest& t) { t.Item(2, ""); }, true},
      {"a short mismatch ends the test", "x",
       [](GridFilterTest& t) {
         // "x" fails "y", and the default foSHORT ends the test there with a rejection, so the
         // matching foOR item below cannot rescue the row.
         t.Item(2, "y");
         t.Item(2, "x", foOR);
       },
       false},
      {"or after none", "x",
       [](GridFilterTest& t) {
         // foNONE keeps the failed result but goes on: false or true gives true.
         t.Item(2, "y", foNONE);
         t.Item(2, "x", foOR);
       },
       true},
      {"xor", "x",
       [](GridFilterTest& t) {
         // Both items match "x", and true xor true rejects the row.
         t.Item(2, "x", foNONE);
         t.Item(2, "x*", foXOR);
       },
       false},
      {"a dollar prefix", "$12", [](GridFilterTest& t) { t.Item(2, ">10")->Prefix = "$"; }, true},
      {"a unit suffix", "5 kg", [](GridFilterTest& t) { t.Item(2, "<6")->Suffix = " kg"; }, true},
      {"the suffix's first occurrence must end the text", "5 kg kg",
       [](GridFilterTest& t) { t.Item(2, "5 kg")->Suffix = " kg"; }, false},
      {"the whole row, upper-cased", "xABCx",
       [](GridFilterTest& t) {
         // The text is in column 2 while the item names column 0, so the row is accepted only
         // because fcRow looks at all its cells.
         TFilterData* item = t.Item(0, "abc");
         item->Data = fcRow;
       },
       true},
      {"case-insensitive", "Apple", [](GridFilterTest& t) { t.Item(2, "app*")->CaseSensitive = false; }, true},
      {"markup stripped", "<b>bold</b>", [](GridFilterTest& t) { t.Item(2, "bold")->Data = fcStripHTML; }, true},
      {"custom filter has the last word", "x",
       [](GridFilterTest& t) { t.Grid()->OnCustomFilter = [](TObject*, int, bool& accept) { accept = !accept; }; },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own grid, or items and handlers would pile up from one case to the next.
    // The framework's own SetUp and TearDown still surround the loop, so the fixture's pair must
    // stand being repeated.
    SetUp();
    grid->SetCellText(2, 1, c.text);
    c.setup(*this);
    EXPECT_EQ(grid->RowMatchesFilter(1), c.accepted);
    TearDown();
  }
}

TEST_F(GridFilterTest, SwitchingOnHidesOnceAndOffGivesEverythingBack) {
  grid_probes::TPropertyCensus census;
  for (int row = 1; row < 10; ++row)
    grid->ReplaceCellProperties(3, row, new grid_probes::CountedProperties(grid, census));
  // Row 4 passes the filter but moves up to index 1 while rows are hidden, so its height has to
  // travel with it and come back to index 4.
  grid->SetRowHeights(4, 33);
  const std::string before = Rows();
  std::vector<int16_t> progress;
  grid->OnFilterProgress = [&](TObject*, int16_t p) { progress.push_back(p); };
  // The bar separates alternatives, leaving rows 4, 7 and 9. Current row 5 is therefore hidden,
  // and the next accepted row, 7, takes over.
  Item(0, "0,4|0,7|0,9");
  grid->MoveToCell(1, 5);
  grid->SetFilterActive(true);
  EXPECT_EQ(Rows(), "0,0 0,4 0,7 0,9");
  EXPECT_EQ(grid->GetCellText(0, grid->Row()), "0,7");  // the hidden current row handed over
  EXPECT_EQ(progress.size(), 10u);
  EXPECT_EQ(progress.back(), 100);
  // Switching on an active filter must not run it again; the unchanged count of progress calls
  // shows that.
  grid->SetFilterActive(true);
  EXPECT_EQ(progress.size(), 10u);
  grid->SetFilterActive(false);
  EXPECT_EQ(Rows(), before);
  EXPECT_EQ(grid->RowHeights(4), 33);
  grid->SetFilterActive(true);
  delete grid;  // filtered: the hidden rows' objects go too, once each
  // The pointer belongs to the fixture, so it must not be left pointing at the deleted grid.
  grid = nullptr;
  EXPECT_EQ(census.Freed, census.Made);
}

TEST_F(GridFilterTest, HidingEveryNormalRowKeepsTheFixedRowsToGiveBack) {
  // No cell in column 1 holds this text, so all nine normal rows go and only the fixed one stays.
  Item(1, "nothing");
  grid->SetFilterActive(true);
  EXPECT_EQ(grid->RowCount(), 1);
  grid->SetFilterActive(false);
  EXPECT_EQ(grid->RowCount(), 10);
  EXPECT_EQ(grid->FixedRows(), 1);
  EXPECT_EQ(Rows(), "0,0 0,1 0,2 0,3 0,4 0,5 0,6 0,7 0,8 0,9");
}

TEST_F(GridFilterTest, NoNormalRowsReportFullProgress) {
  grid->SetRowCount(1);
  // Starting at -1 makes the test fail also when no progress is reported at all.
  int16_t last = -1;
  grid->OnFilterProgress = [&](TObject*, int16_t p) { last = p; };
  grid->SetFilterActive(true);
  EXPECT_EQ(last, 100);
}

TEST_F(GridFilterTest, TheDropDownRowMustBeAFixedRow) {
  // With a single fixed row, row 1 is a normal row, so the setting is refused and stays 0.
  grid->SetFilterDropDownRow(1);
  EXPECT_EQ(grid->FilterDropDownRow(), 0);
  grid->SetFixedRows(2);
  grid->SetFilterDropDownRow(1);
  EXPECT_EQ(grid->FilterDropDownRow(), 1);
}

TEST_F(GridFilterTest, AChosenEntrySetsTheConditionAndFilters) {
  grid->SetCellText(2, 3, "150");
  grid->SetCellText(2, 5, "101");
  grid->OnGetColumnFilter = [](TObject*, int col, TStrings* list) {
    if (col != 2) return;
    // An entry is a shown name and a condition split at the first equals sign: "Large=>100" shows
    // "Large" and filters by ">100". Only the 150 and 101 set above pass it.
    list->Add("Large=>100");
    list->Add("All=");
  };
  std::string friendly;
  grid->OnFilterSelect = [&](TObject*, int, int, const std::string& name, std::string&) { friendly = name; };
  int done = 0;
  grid->OnFilterDone = [&](TObject*) { ++done; };
  const TRect header = grid->CellRect(2, 0);
  // Only the right end of the header is the button: 4 pixels from the left edge misses it, 8 from
  // the right edge hits it.
  EXPECT_FALSE(grid->ReleaseOnFilterButton(2, 0, header.left + 4, header.top + 4));
  ASSERT_TRUE(grid->ReleaseOnFilterButton(2, 0, header.right - 8, header.top + 4));
  EXPECT_EQ(grid->DropList()->Items()->Get(0), "Large");
  EXPECT_EQ(grid->FilterListColumn(), 2);
  grid->SelectColumnFilter(grid->DropList(), 0);
  EXPECT_EQ(friendly, "Large");
  EXPECT_EQ(grid->Filter()->ColumnFilter(2)->Condition, ">100");
  EXPECT_TRUE(grid->FilterActive());
  EXPECT_EQ(Rows(), "0,0 0,3 0,5");
  EXPECT_EQ(done, 1);
  // -1 means that no column's list is open.
  EXPECT_EQ(grid->FilterListColumn(), -1);
}

}  // namespace

namespace {

// The header button's list by real clicks: the list opens under the button, a click on an
// entry filters.
class FilterListTest : public KsqGridInputTest {};

TEST_F(FilterListTest, TheListOpensUnderTheButtonAndAClickFilters) {
  grid->SetCellText(3, 4, "keep");
  grid->OnGetColumnFilter = [](TObject*, int col, TStrings* list) {
    if (col != 3) return;
    list->Add("Kept=keep");
    list->Add("Others=!keep");
  };
  const TRect header = grid->CellRect(3, 0);
  // Here the position is relative to the cell, unlike the grid coordinates passed to
  // ReleaseOnFilterButton.
  Click(3, 0, header.Width() - 8, 4);
  TDropList* list = grid->DropList();
  ASSERT_TRUE(list->Visible());
  EXPECT_EQ(list->Left(), header.right - 16);
  EXPECT_EQ(list->Top(), header.top + 16);
  EXPECT_EQ(list->Items()->Get(1), "Others");
  const int itemHeight = list->ItemHeight();
  // Half an item's height down is the middle of the first entry, "Kept". Both messages wait in the
  // queue until ProcessMessages runs.
  PostMessageA(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(6, itemHeight / 2));
  PostMessageA(list->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(6, itemHeight / 2));
  Application->ProcessMessages();
  EXPECT_FALSE(list->Visible());
  EXPECT_TRUE(grid->FilterActive());
  EXPECT_EQ(grid_probes::ColumnTexts(*grid, 0), "0,0 0,4");
}

// Like a combo box's list, the filter list closes choosing nothing on Escape (the grid takes
// the focus back) and when the focus goes to another control or window (which keeps it);
// each time the same button opens it again at once.
TEST_F(FilterListTest, EscapeOrTheFocusElsewhereClosesTheListChoosingNothing) {
  auto* other = new TFeatureGrid(form.get());
  other->SetParent(form.get());
  other->SetBounds(0, 220, 200, 100);
  Application->ProcessMessages();
  HWND window = CreateWindowExA(0, "EDIT", "", WS_POPUP | WS_VISIBLE, 600, 0, 100, 20, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  struct Case {
    const char* name;
    std::function<void()> leave;
    // The window expected to hold the focus once the list has closed.
    HWND focus;
  } cases[] = {
      {"Escape", [this] { Key(VK_ESCAPE); }, grid->Handle()},
      {"a click in another grid",
       [other] {
         PostMessageA(other->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(70, 30));
         PostMessageA(other->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(70, 30));
         Application->ProcessMessages();
       },
       other->Handle()},
      {"another window",
       [window] {
         SetFocus(window);
         Application->ProcessMessages();
       },
       window},
  };
  grid->OnGetColumnFilter = [](TObject*, int col, TStrings* list) {
    if (col == 3) list->Add("Kept=keep");
  };
  int selected = 0;
  grid->OnFilterSelect = [&](TObject*, int, int, const std::string&, std::string&) { ++selected; };
  // A recognisable condition, so that a choice made by mistake would show as a changed text.
  grid->Filter()->ColumnFilter(3)->Condition = "as it was";
  const TRect header = grid->CellRect(3, 0);
  TDropList* list = grid->DropList();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case may have left the focus in another control or window, so each round starts
    // by bringing it back to the grid.
    SetForegroundWindow(form->Handle());
    grid->SetFocus();
    Click(3, 0, header.Width() - 8, 4);
    ASSERT_TRUE(list->Visible());
    // The list must hold the focus first, otherwise moving it elsewhere would prove nothing.
    ASSERT_EQ(GetFocus(), list->Handle());
    c.leave();
    EXPECT_FALSE(list->Visible());
    EXPECT_EQ(grid->FilterListColumn(), -1);
    EXPECT_EQ(GetFocus(), c.focus);
    EXPECT_EQ(selected, 0);
    EXPECT_FALSE(grid->FilterActive());
    EXPECT_EQ(grid->Filter()->ColumnFilter(3)->Condition, "as it was");
  }
  // This window was created without a parent or owner, so the form does not destroy it.
  DestroyWindow(window);
}

}  // namespace
