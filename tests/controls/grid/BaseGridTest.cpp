// The base grid: properties made on first use, merged ranges (also ranges whose spans make
// no sense), texts through base cells and display hooks, freeing and detaching, rectangles,
// painting into memory bitmaps, keys around merges, and the undo list.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BaseGrid.h"
#include "Forms.h"
#include "KsqGrid.h"
#include "KsqGridLooks.h"
#include "KsqUtil.h"
#include "PixelProbe.h"
#include "VclTestSupport.h"

namespace {

// A base grid whose component hooks a test sets: cell looks, fixed cells, and what reached
// the content, the footer and the text-changed hook.
class TProbeGrid : public TBaseGrid {
 public:
  using TBaseGrid::TBaseGrid;
  // Receives the brush and the visuals of the cell being painted and may change both in place.
  // While it is empty, GetCellAppearance leaves them as the grid passed them.
  std::function<void(int col, int row, TBrush* brush, TCellVisuals& visuals)> Look;
  // Replaces the grid's own rule for fixed cells as a whole: once a test sets it, row 0 and column
  // 0 count as fixed only if the function says so.
  std::function<bool(int col, int row)> Fixed;
  struct Content {
    int col, row;
    TRect rect;
  };
  std::vector<Content> contents;
  std::vector<TGridCoord> textChanges;
  int footerUpdates = 0;

  bool IsFixedCell(int col, int row) override { return Fixed ? Fixed(col, row) : TBaseGrid::IsFixedCell(col, row); }
  void GetCellAppearance(int col, int row, TGridDrawState&, bool, bool, bool, TBrush* brush, TFont*,
                         TCellVisuals& visuals) override {
    if (Look) Look(col, row, brush, visuals);
  }
  // Records the call before handing it on, so the cell is still drawn as usual and pixel checks
  // and recorded rectangles can be used in the same test. The records pile up over several
  // paintings until a test clears them.
  void DrawCellContent(TCanvas* canvas, int col, int row, TRect rect, TGridDrawState state) override {
    contents.push_back({col, row, rect});
    TBaseGrid::DrawCellContent(canvas, col, row, rect, state);
  }
  void CellTextChanged(int col, int row) override { textChanges.push_back({col, row}); }
  // Counts the requests without calling the base grid, so no footer text is worked out or written
  // during these tests.
  void UpdateFooterRow() override { ++footerUpdates; }
};

// 8 x 10 cells of 40 x 20 pixels, one fixed row and column, no frame, in a hidden form: a
// client area of 200 x 120 shows columns 0..4 and rows 0..5.
class BaseGridTest : public VclTest {
 protected:
  // The form owns the grid, which is why a plain pointer is enough. Border and scroll bars are
  // switched off so that the client area equals the bounds: 200 / 40 gives 5 columns and 120 / 20
  // gives 6 rows, the figures behind the pixel positions in the painting tests.
  void SetUp() override {
    VclTest::SetUp();
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 400, 300);
    grid = new TProbeGrid(form.get());
    grid->SetBorderStyle(bsNone);
    grid->SetScrollBars(ssNone);
    grid->SetParent(form.get());
    grid->SetBounds(0, 0, 200, 120);
    grid->SetColCount(8);
    grid->SetRowCount(10);
    grid->SetDefaultColWidth(40);
    grid->SetDefaultRowHeight(20);
    grid->SetColor(clWhite);
    grid->SetFixedColor(clBtnFace);
    grid->HandleNeeded();
  }
  // Frees the form, and the grid with it, before the base fixture cleans up. Tests that have
  // already reset the form are fine, since resetting an empty pointer does nothing.
  void TearDown() override {
    form.reset();
    VclTest::TearDown();
  }

 public:
  // Public because the case table of NonsenseSpansCountAsNoMerge reaches it through a BaseGridTest
  // reference, which protected access from a derived test class would not allow. Asking for a
  // cell's properties creates them, so a test that needs an untouched cell must not call this
  // first.
  TCellProperties* Props(int col, int row) { return grid->GetCellProperties(col, row); }
  TGridCoord Current() const { return {grid->Col(), grid->Row()}; }

  std::unique_ptr<TForm> form;
  // Dangles once the form is reset; tests that do so must not use it afterwards.
  TProbeGrid* grid = nullptr;
};

TEST_F(BaseGridTest, AFreshCellAnswersEveryQueryWithoutProperties) {
  TGridCoord base{-1, -1};
  EXPECT_EQ(grid->ResolveBaseCell(2, 3), (TGridCoord{2, 3}));
  EXPECT_EQ(grid->GetCellSpan(2, 3), (TGridCoord{0, 0}));
  EXPECT_FALSE(grid->CellIsMerged(2, 3));
  EXPECT_FALSE(grid->CellIsMergedPart(2, 3));
  EXPECT_TRUE(grid->CellIsBase(2, 3));
  EXPECT_TRUE(grid->TestBaseCell(2, 3, base));
  EXPECT_EQ(base, (TGridCoord{2, 3}));
  EXPECT_EQ(grid->GetAttachedObject(2, 3), nullptr);
  EXPECT_EQ(grid->GetCellGraphic(2, 3), nullptr);
  EXPECT_FALSE(grid->CellHasProperties(2, 3));
  // The flag is still false, so none of the queries above made properties as a side effect. The
  // first Props call below is what sets it.
  EXPECT_FALSE(grid->PropertiesCreated);

  grid->Font()->SetName("Arial");
  grid->Font()->SetColor(clNavy);
  grid->WordWrap = false;
  TCellProperties* p = Props(2, 3);
  EXPECT_TRUE(grid->PropertiesCreated);
  EXPECT_EQ(p, Props(2, 3));  // made once
  // A span of -1 marks a cell that was never merged or has been split again. It differs from 0,
  // which a merged range stores in a direction where it adds no further cell.
  EXPECT_EQ(p->CellSpanX(), -1);
  EXPECT_EQ(p->CellSpanY(), -1);
  EXPECT_TRUE(p->IsBaseCell());
  EXPECT_FALSE(grid->CellIsMerged(2, 3));
  EXPECT_EQ(p->FontName(), "Arial");
  EXPECT_EQ(p->FontColor(), clNavy);
  EXPECT_EQ(p->BrushColor(), clWhite);
  EXPECT_EQ(p->BrushColorTo(), clNone);
  EXPECT_FALSE(p->WordWrap());
  EXPECT_EQ(p->OwnerGrid(), grid);
  EXPECT_EQ(p->OwnerCol(), 2);
  EXPECT_EQ(p->OwnerRow(), 3);
}

// The merge of 3 x 2 cells at (1, 1): what each cell stores and what the queries answer.
TEST_F(BaseGridTest, MergeEncodingAndQueries) {
  grid->SetCells(1, 1, "base");
  grid->SetCells(3, 2, "hidden");
  ASSERT_TRUE(grid->MergeCellRange(1, 1, 3, 2));
  struct Cell {
    int col, row;
    bool isBase;
    int spanX, spanY;
  };
  // The base stores how many cells the range adds to the right and below, so 3 x 2 gives 2 and 1.
  // A covered cell stores its distance back to the base instead: (3, 2) holds 2 and 1, and 3 - 2 =
  // 1, 2 - 1 = 1 leads to (1, 1). IsBaseCell decides which reading applies.
  const Cell stored[] = {{1, 1, true, 2, 1},  {2, 1, false, 1, 0}, {3, 1, false, 2, 0},
                         {1, 2, false, 0, 1}, {2, 2, false, 1, 1}, {3, 2, false, 2, 1}};
  for (const Cell& c : stored) {
    SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
    TCellProperties* p = Props(c.col, c.row);
    EXPECT_EQ(p->IsBaseCell(), c.isBase);
    EXPECT_EQ(p->CellSpanX(), c.spanX);
    EXPECT_EQ(p->CellSpanY(), c.spanY);
    EXPECT_EQ(grid->ResolveBaseCell(c.col, c.row), (TGridCoord{1, 1}));
    EXPECT_EQ(grid->GetCellSpan(c.col, c.row), (TGridCoord{2, 1}));
    EXPECT_TRUE(grid->CellIsMerged(c.col, c.row));
    EXPECT_EQ(grid->CellIsMergedPart(c.col, c.row), !c.isBase);
    EXPECT_EQ(grid->CellIsBase(c.col, c.row), c.isBase);
    EXPECT_TRUE(grid->CellSpansColumns(c.col, c.row));
    EXPECT_TRUE(grid->CellSpansRows(c.col, c.row));
    EXPECT_EQ(grid->GetCellText(c.col, c.row), "base");
  }
  EXPECT_FALSE(grid->CellIsMerged(4, 1));
  // Writing through a covered cell lands in the base. The covered cell's own raw text stays as it
  // was, which is what lets a later split bring it back.
  grid->SetCellText(2, 2, "x");
  EXPECT_EQ(grid->ReadRawCell(1, 1), "x");
  EXPECT_EQ(grid->ReadRawCell(2, 2), "");
  // Columns 1..3 reach from x 40 to 160 and rows 1..2 from y 20 to 60. Any cell of the range gives
  // the same rectangle, here the last one.
  EXPECT_EQ(grid->GetSpanRect(3, 2), TRect(40, 20, 160, 60));
  EXPECT_EQ(grid->GetSpanSize(2, 1).cx, 120);

  // Any cell of the range can be named for the split, here a covered one. It sets the spans back
  // to -1 and makes every covered cell a base of its own.
  grid->SplitCellRange(2, 2);
  EXPECT_FALSE(grid->CellIsMerged(1, 1));
  EXPECT_EQ(grid->GetCellText(1, 1), "x");
  EXPECT_EQ(grid->GetCellText(3, 2), "hidden");  // the covered text is back
  EXPECT_EQ(Props(3, 2)->CellSpanX(), -1);
  EXPECT_TRUE(Props(3, 2)->IsBaseCell());
}

// The merge is accepted and stores spans of 0 rather than -1, so code that tests for a merge must
// treat both values as unmerged.
TEST_F(BaseGridTest, OneByOneMergeIsNoMerge) {
  ASSERT_TRUE(grid->MergeCellRange(0, 0, 1, 1));
  EXPECT_TRUE(Props(0, 0)->IsBaseCell());
  EXPECT_EQ(Props(0, 0)->CellSpanX(), 0);
  EXPECT_EQ(Props(0, 0)->CellSpanY(), 0);
  EXPECT_FALSE(grid->CellIsMerged(0, 0));
  EXPECT_EQ(grid->GetCellSpan(0, 0), (TGridCoord{0, 0}));
}

TEST_F(BaseGridTest, MergesLeavingTheGridOrWithoutSpanAreRefused) {
  struct Case {
    int col, row, spanX, spanY;
  };
  // The grid has 8 columns and 10 rows: 6 + 3 = 9 and 8 + 3 = 11 are one too many. In the last
  // case 7 + INT_MAX does not fit in 32 bits, so a plain int sum in the bounds check would
  // overflow instead of refusing the range.
  const Case refused[] = {{6, 1, 3, 1}, {1, 8, 1, 3}, {-1, 1, 2, 1},     {1, -1, 1, 2},
                          {1, 1, 0, 2}, {1, 1, 2, 0}, {7, 9, INT_MAX, 1}};
  for (const Case& c : refused) {
    EXPECT_FALSE(grid->MergeCellRange(c.col, c.row, c.spanX, c.spanY)) << c.col << "," << c.row;
  }
  // A refused merge leaves no trace: the arguments are checked before any properties are made.
  EXPECT_FALSE(grid->PropertiesCreated);
  EXPECT_TRUE(grid->MergeCellRange(6, 8, 2, 2));  // up to the last cell
  EXPECT_EQ(grid->GetCellSpan(7, 9), (TGridCoord{1, 1}));
}

// A new range over part of an old one splits the whole old range first.
TEST_F(BaseGridTest, OverlappingMergeSplitsTheOldRange) {
  ASSERT_TRUE(grid->MergeCellRange(1, 1, 3, 2));
  // The new range covers (3, 2) to (4, 3) and shares just the cell (3, 2) with the old one. Cells
  // such as (2, 1), which lie outside the new range, still have to return to the unmerged state,
  // or they would point to a base that no longer covers them.
  ASSERT_TRUE(grid->MergeCellRange(3, 2, 2, 2));
  EXPECT_FALSE(grid->CellIsMerged(1, 1));
  EXPECT_FALSE(grid->CellIsMerged(3, 1));
  EXPECT_EQ(grid->ResolveBaseCell(4, 3), (TGridCoord{3, 2}));
  EXPECT_EQ(grid->GetCellSpan(3, 2), (TGridCoord{1, 1}));
  EXPECT_TRUE(Props(2, 1)->IsBaseCell());
  EXPECT_EQ(Props(2, 1)->CellSpanX(), -1);
}

// Spans are stored values (pasted or read from a stream): only a consistent range counts.
TEST_F(BaseGridTest, NonsenseSpansCountAsNoMerge) {
  struct Case {
    const char* name;
    std::function<void(BaseGridTest&)> set;
    int col, row;
    bool merged;
    TGridCoord base, span;
  };
  // Writes the three stored fields directly, past the checks of MergeCellRange, to build states
  // that merging itself would refuse or not produce.
  auto spans = [](BaseGridTest& t, int col, int row, bool isBase, int x, int y) {
    TCellProperties* p = t.Props(col, row);
    p->SetIsBaseCell(isBase);
    p->SetCellSpanX(x);
    p->SetCellSpanY(y);
  };
  // A covered cell is believed only if its base lies in the grid, has properties, is marked as a
  // base and spans far enough to reach back. In the first case column 2 - 5 = -3 is outside, so
  // the cell answers as its own base with no span.
  const Case cases[] = {
      {"offset out of the grid", [&](BaseGridTest& t) { spans(t, 2, 2, false, 5, 0); }, 2, 2, false, {2, 2}, {0, 0}},
      {"negative offset", [&](BaseGridTest& t) { spans(t, 2, 2, false, -1, 1); }, 2, 2, false, {2, 2}, {0, 0}},
      {"zero offset", [&](BaseGridTest& t) { spans(t, 2, 2, false, 0, 0); }, 2, 2, false, {2, 2}, {0, 0}},
      {"base without properties", [&](BaseGridTest& t) { spans(t, 2, 2, false, 1, 1); }, 2, 2, false, {2, 2}, {0, 0}},
      {"base is itself covered",
       [&](BaseGridTest& t) {
         // Cell (2, 1) points to (1, 1), which in turn points to (0, 1). Such chains are not
         // followed, so a stored loop cannot trap the lookup.
         spans(t, 1, 1, false, 1, 0);
         spans(t, 2, 1, false, 1, 0);
       },
       2,
       1,
       false,
       {2, 1},
       {0, 0}},
      {"base span too short",
       [&](BaseGridTest& t) {
         // The base at column 1 adds one column and so ends at column 2, while column 3 claims to
         // lie 2 columns to its right. The two disagree, and the claim is dropped.
         spans(t, 1, 1, true, 1, 0);
         spans(t, 3, 1, false, 2, 0);
       },
       3,
       1,
       false,
       {3, 1},
       {0, 0}},
      {"mixed -1", [&](BaseGridTest& t) { spans(t, 2, 2, true, -1, 2); }, 2, 2, false, {2, 2}, {0, 0}},
      {"span cut at the last cell",
       [&](BaseGridTest& t) { spans(t, 6, 8, true, 50, 1000000); },
       6,
       8,
       true,
       {6, 8},
       {1, 1}},
      {"covered cell of a cut span",
       [&](BaseGridTest& t) {
         // The last cell is (7, 9), so the oversized span shrinks to 7 - 6 = 1 and 9 - 8 = 1. The
         // covered cell's offset of 1 and 1 is then checked against the shortened span and fits.
         spans(t, 6, 8, true, 50, 1000000);
         spans(t, 7, 9, false, 1, 1);
       },
       7,
       9,
       true,
       {6, 8},
       {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case stored; a leftover base or offset could otherwise make the
    // next nonsense range look consistent.
    grid->FreeAllProperties();
    c.set(*this);
    EXPECT_EQ(grid->CellIsMerged(c.col, c.row), c.merged);
    EXPECT_EQ(grid->ResolveBaseCell(c.col, c.row), c.base);
    EXPECT_EQ(grid->GetCellSpan(c.col, c.row), c.span);
    EXPECT_NE(grid->GetSpanRect(c.col, c.row), TRect());
    Painted(grid);  // no covered cell leads the painting astray
  }
}

TEST_F(BaseGridTest, DisplayHooksRunOnlyBelowNormalRowCount) {
  std::vector<int> rows;
  grid->OnGetDisplText = [&](TObject*, int, int row, std::string& value) {
    rows.push_back(row);
    value += "!";
  };
  for (int row = 0; row < 6; ++row) grid->SetCells(1, row, "r" + std::to_string(row));
  EXPECT_EQ(grid->GetCellText(1, 2), "r2");  // a bare base grid has NormalRowCount 0
  grid->NormalRowCount = 3;
  const char* expected[] = {"r0!", "r1!", "r2!", "r3", "r4", "r5"};
  for (int row = 0; row < 6; ++row) EXPECT_EQ(grid->GetCellText(1, row), expected[row]) << row;
  EXPECT_EQ(rows, (std::vector<int>{0, 1, 2}));

  // The wide hook sees the text as wide text and gives back the cell encoding.
  grid->OnGetDisplWideText = [](TObject*, int, int, std::wstring& value) { value = L"\u0416" + value; };
  // The wide hook runs after the narrow one: "r0" first becomes "r0!" and then gets the letter in
  // front. The result is decoded before comparing, because GetCellText returns it in the grid's
  // own cell encoding. Row 4 is past the limit, so neither hook touches it.
  std::wstring wide;
  CellTextToWide(grid->GetCellText(1, 0), wide);
  EXPECT_EQ(wide, L"\u0416r0!");
  EXPECT_EQ(grid->GetCellText(1, 4), "r4");

  // A merged cell takes its base row's rule.
  grid->MergeCellRange(1, 2, 1, 2);
  // Drops the row recorded by the wide text check above. Reading row 3 now resolves to its base in
  // row 2, which is below the limit of 3, so the hook runs and is told row 2, although row 3 alone
  // would not qualify.
  rows.clear();
  grid->OnGetDisplWideText = nullptr;
  EXPECT_EQ(grid->GetCellText(1, 3), "r2!");
  EXPECT_EQ(rows, (std::vector<int>{2}));
}

TEST_F(BaseGridTest, WritesReportChangesOnlyForCellsWithProperties) {
  grid->SetCellText(2, 2, "plain");
  EXPECT_TRUE(grid->textChanges.empty());
  grid->MergeCellRange(1, 1, 2, 2);
  grid->SetCellText(2, 2, "merged");
  // The report names the base (1, 1), where the text was stored, and not the covered cell (2, 2)
  // that was written to. The earlier write to the same cell went unreported because it had no
  // properties yet.
  EXPECT_EQ(grid->textChanges, (std::vector<TGridCoord>{{1, 1}}));
  EXPECT_EQ(grid->footerUpdates, 0);

  // With 10 rows the footer is row 9. Writing there asks for an update even without properties,
  // while row 8 does not.
  grid->FooterRowActive = true;
  grid->SetCellText(3, 9, "footer");  // no properties, last row
  EXPECT_EQ(grid->footerUpdates, 1);
  grid->SetCellText(3, 8, "other");
  EXPECT_EQ(grid->footerUpdates, 1);

  TObject attached;
  grid->SetAttachedObject(4, 9, &attached);  // an empty cell is written twice
  EXPECT_EQ(grid->footerUpdates, 3);
  EXPECT_EQ(grid->GetCellText(4, 9), "");
  EXPECT_EQ(grid->GetAttachedObject(4, 9), &attached);
}

TEST_F(BaseGridTest, FreeingAndDetaching) {
  // Properties made by someone else do not set this grid's flag: nothing is freed then.
  auto foreign = std::make_unique<TCellProperties>();
  // Puts the object into the cell directly, which leaves PropertiesCreated false, so the range is
  // not searched for anything to free.
  grid->WriteRawObject(1, 1, foreign.get());
  grid->FreePropertiesInRange(0, 0, 7, 9);
  EXPECT_EQ(grid->ReadRawObject(1, 1), foreign.get());
  // The cell must let go of the object before later steps make properties and set the flag.
  // FreeAllProperties would otherwise delete it, and the unique_ptr would delete it a second time.
  grid->WriteRawObject(1, 1, nullptr);

  TObject graphic;
  grid->SetCellGraphic(2, 2, &graphic);  // not a cell graphic: not freed with the cell
  EXPECT_EQ(grid->GetCellGraphic(2, 2), &graphic);
  grid->MergeCellRange(3, 3, 2, 2);
  grid->SetCells(3, 3, "base");
  TCellProperties* covered = Props(4, 4);
  grid->DetachCell(4, 4);  // clears the base's text, keeps the object alive
  EXPECT_EQ(grid->ReadRawCell(3, 3), "");
  EXPECT_FALSE(grid->CellHasProperties(4, 4));
  // Detaching handed the object to the caller without deleting it. Putting it back returns it to
  // the grid, and freeing the range (3, 3) to (4, 4) below then disposes of it.
  grid->WriteRawObject(4, 4, covered);

  grid->FreePropertiesInRange(3, 3, 2, 9);  // reversed columns: nothing
  EXPECT_TRUE(grid->CellHasProperties(3, 3));
  grid->FreePropertiesInRange(3, 3, 4, 4);
  EXPECT_FALSE(grid->CellHasProperties(4, 4));
  EXPECT_TRUE(grid->CellHasProperties(2, 2));

  grid->SetCells(5, 1, "a");
  grid->SetCells(5, 6, "b");
  TCellProperties* kept = Props(5, 6);
  grid->DetachColumn(5);
  EXPECT_EQ(grid->ReadRawCell(5, 1), "");
  EXPECT_EQ(grid->ReadRawCell(5, 6), "");
  EXPECT_FALSE(grid->CellHasProperties(5, 6));
  delete kept;  // the mover's to keep
  grid->FreeAllProperties();
  EXPECT_FALSE(grid->CellHasProperties(2, 2));
}

// The chain runs from grid to cell properties to graphic to the counted object. The cell sits in
// row 8 and the count is then cut to 4 rows, so a clean-up that walked just the current rows would
// miss it and the counter would stay 0.
TEST_F(BaseGridTest, DestructionFreesPropertiesPastTheCounts) {
  int freed = 0;
  struct TCounted : TObject {
    explicit TCounted(int& n) : n_(n) {}
    ~TCounted() override { ++n_; }
    int& n_;
  };
  auto* graphic = new TCellGraphic();
  graphic->CellType = ctImages;  // its object goes with it
  graphic->GraphicObject = new TCounted(freed);
  grid->SetCellGraphic(2, 8, graphic);
  grid->SetRowCount(4);
  // Done here and not left to TearDown, because the counter is a local of this test and has to be
  // read, and still exist, after the grid is gone.
  form.reset();
  EXPECT_EQ(freed, 1);
}

TEST_F(BaseGridTest, RectanglesFollowTheScrollPositionIn64Bits) {
  // Scrolled columns lie at 40 + (col - 3) * 40 and scrolled rows at 20 + (row - 2) * 20. Column 1
  // therefore starts at -40 and row 1 at 0, behind the fixed cells, and neither is clipped. Cells
  // outside the grid give an empty rectangle.
  grid->SetLeftCol(3);
  grid->SetTopRow(2);
  struct Case {
    int col, row;
    TRect rect;
  };
  const Case cases[] = {
      {0, 0, TRect(0, 0, 40, 20)},
      {3, 2, TRect(40, 20, 80, 40)},
      {1, 0, TRect(-40, 0, 0, 20)},
      {0, 1, TRect(0, 0, 40, 20)},
      {5, 4, TRect(120, 60, 160, 80)},
      {8, 1, TRect()},
      {-1, 1, TRect()},
      {1, 10, TRect()},
  };
  for (const Case& c : cases) EXPECT_EQ(grid->GetUnclippedCellRect(c.col, c.row), c.rect) << c.col << "," << c.row;
  EXPECT_EQ(grid->GetSpanRect(8, 1), TRect());

  grid->SetRowCount(3000000);
  grid->SetDefaultRowHeight(1000);
  grid->SetTopRow(1);
  const TRect last = grid->GetUnclippedCellRect(1, 2999999);  // 3e9 pixels down: past 32 bits
  // The edges are limited to the largest int instead of wrapping round to negative values, which
  // would place the row above the view.
  EXPECT_EQ(last.top, INT_MAX);
  EXPECT_EQ(last.bottom, INT_MAX);
}

// ---- Painting ---------------------------------------------------------------------------
TEST_F(BaseGridTest, ScrolledMergePaintsAcrossTheVisibleCellsAndNeverOverTheFixedOnes) {
  // Just the base gets the yellow brush. Yellow in columns 3 and 4 therefore proves that the
  // visible covered cells are painted with the look of a base that is itself out of view.
  grid->Look = [](int col, int row, TBrush* brush, TCellVisuals&) {
    if (col == 2 && row == 2) brush->SetColor(clYellow);
  };
  grid->SetCells(2, 2, "M");
  grid->MergeCellRange(2, 2, 3, 2);
  grid->SetLeftCol(3);  // the base column is scrolled away
  auto b = Painted(grid);
  // Columns 3 and 4 at x 40..120, rows 2 and 3 at y 40..80; the lines take the last
  // column and row of pixels.
  EXPECT_EQ(BoxOf(b.get(), clYellow), TRect(40, 40, 119, 79));
  // Unclipped, the range starts at 40 + (2 - 3) * 40 = 0 and would run over the fixed column, so
  // this pixel shows whether painting is clipped there.
  EXPECT_EQ(PixelOf(b.get(), 20, 50), RgbOf(clBtnFace));  // the fixed column stays
  EXPECT_EQ(PixelOf(b.get(), 119, 50), RgbOf(clSilver));
  // Painted once through the first covered cell in view, with the whole range.
  ASSERT_EQ(grid->contents.size(), 1u + 5 * 6 - 4);
  // The view holds 5 x 6 = 30 cells. Four of them belong to the range and are replaced by a single
  // call, which leaves 27 records.
  int throughBase = 0;
  for (const auto& c : grid->contents)
    if (c.col == 2 && c.row == 2) {
      ++throughBase;
      // The whole range lies at x 0..120 and y 40..80, less one pixel on each side for the grid
      // lines. The content gets the full width, so its text is placed as if the base were in view.
      EXPECT_EQ(c.rect, TRect(1, 41, 119, 79));
    }
  EXPECT_EQ(throughBase, 1);
}

TEST_F(BaseGridTest, SelectionPiecesOfOneRow) {
  grid->SetSelectionLook(2);
  // goDrawFocusSelected makes the hidden grid paint the focused look; it is taken out again at the
  // end of the test to compare the unfocused border.
  grid->SetOptions(grid->Options() + TGridOptions{goDrawFocusSelected, goRangeSelect});
  const TSelectionFrameLook& look = SelectionFrameLook(2, true);
  struct Probe {
    const char* what;
    int x, y;
    TColor color;
  };
  // Cells of row 2 (y 40..60): the frame's top T is y 40, its bottom edge B y 58, its
  // middle y 49, its fill starts at y 42; column c lies at x 40c..40c+40 and its frame's
  // right border is at x 40c+38.
  auto check = [&](const std::vector<Probe>& probes) {
    auto b = Painted(grid);
    for (const Probe& p : probes) EXPECT_EQ(PixelOf(b.get(), p.x, p.y), RgbOf(p.color)) << p.what;
  };
  // The rectangle reads left, top, right, bottom: columns 1 to 3 of row 2. The right end has its
  // border at 40 * 3 + 38 = 158. The middle cell has no border on either side, so the three pieces
  // join into one frame.
  grid->SetSelection({1, 2, 3, 2});
  check({{"left end: outer corner", 40, 40, clWhite},
         {"left end: left border", 40, 49, look.Border},
         {"left end: open on the right", 78, 42, look.Fill},
         {"middle: open on the left", 80, 42, look.Fill},
         {"middle: open on the right", 118, 42, look.Fill},
         {"right end: open on the left", 120, 42, look.Fill},
         {"right end: right border", 158, 49, look.Border},
         {"right end: outer corner", 158, 40, clWhite}});
  grid->SetSelection({2, 2, 2, 2});
  check({{"whole: left border", 80, 49, look.Border},
         {"whole: right border", 118, 49, look.Border},
         {"whole: outer corner", 80, 40, clWhite}});
  // Without the focus every look is grey.
  grid->SetOptions(grid->Options() - TGridOptions{goDrawFocusSelected});
  check({{"unfocused border", 80, 49, SelectionFrameLook(2, false).Border}});
}

TEST_F(BaseGridTest, FixedCellsNeverShowTheSelection) {
  grid->SetSelectionLook(1);
  grid->SetSelection({2, 2, 2, 2});
  // Makes a selected cell in the scrolling area fixed, so the fixed look and the selection compete
  // for the same cell.
  grid->Fixed = [](int col, int row) { return col == 2 && row == 2; };
  auto b = Painted(grid);
  EXPECT_EQ(PixelOf(b.get(), 90, 50), RgbOf(clBtnFace));
  EXPECT_EQ(PixelOf(b.get(), 119, 50), RgbOf(clGray));  // the fixed line colour
}

TEST_F(BaseGridTest, GridLineWidthZeroKeepsTheBackgroundAndTheWholeContentRect) {
  grid->SetGridLineWidth(0);
  grid->Look = [](int, int, TBrush* brush, TCellVisuals&) { brush->SetColor(clAqua); };
  auto b = Painted(grid);
  EXPECT_EQ(CountPixels(b.get(), TRect(40, 20, 200, 120), clSilver), 0);
  // This is the last pixel of column 1, which a line of width 1 would take. With width 0 the
  // cell's own colour has to reach it.
  EXPECT_EQ(PixelOf(b.get(), 79, 30), RgbOf(clAqua));
  for (const auto& c : grid->contents) {
    if (c.col == 2 && c.row == 2) {
      EXPECT_EQ(c.rect, TRect(80, 40, 120, 60));
    }
  }
  grid->SetGridLineWidth(1);
  // Without this the first painting's record of (2, 2), with the full rectangle, would still be in
  // the list and fail the check for the narrower one.
  grid->contents.clear();
  Painted(grid);
  for (const auto& c : grid->contents) {
    if (c.col == 2 && c.row == 2) {
      EXPECT_EQ(c.rect, TRect(81, 41, 119, 59));
    }
  }
}

TEST_F(BaseGridTest, GradientsFillTheSpan) {
  grid->Look = [](int col, int row, TBrush* brush, TCellVisuals& v) {
    if (col != 1 || row != 1) return;
    brush->SetColor(clRed);
    v.ColorTo = clBlue;
    v.GradientDirection = GradientHorizontal;
  };
  auto b = Painted(grid);
  // x 78 is the last pixel before the grid line at 79. The far colour is checked with a tolerance,
  // since the last step of the gradient need not be pure blue.
  const Rgb left = PixelOf(b.get(), 40, 30), right = PixelOf(b.get(), 78, 30);
  EXPECT_EQ(left, RgbOf(clRed));
  EXPECT_TRUE(right.R < 40 && right.B > 215) << right;  // near the far end
}

TEST_F(BaseGridTest, FooterRowIsPaintedInTheGridColourOnly) {
  grid->SetRowCount(5);  // rows 0..4 all in view; row 4 is the footer
  grid->FooterRowActive = true;
  grid->Look = [](int, int, TBrush* brush, TCellVisuals&) { brush->SetColor(clAqua); };
  grid->SetCells(2, 4, "sum");
  auto b = Painted(grid);
  // Row 4 lies at y 80..100. Every pixel must be the grid colour, which rules out the aqua brush,
  // grid lines, the fixed column's colour and the text "sum" alike.
  EXPECT_EQ(CountPixels(b.get(), TRect(0, 80, 200, 100), clWhite), 200 * 20);
  for (const auto& c : grid->contents) EXPECT_NE(c.row, 4);
}

// ---- Keys -------------------------------------------------------------------------------
TEST_F(BaseGridTest, KeysLeaveMergedRanges) {
  grid->MergeCellRange(2, 2, 3, 2);  // columns 2..4, rows 2..3
  struct Case {
    const char* name;
    TGridCoord start;
    WORD key;
    TGridCoord end;
  };
  // Leaving goes past the far edge of the range and keeps the other coordinate: right from (3, 3)
  // skips column 4 and lands on (5, 3). Entering lands on the base: left from (5, 3) meets the
  // covered (4, 3) and ends on (2, 2).
  const Case cases[] = {
      {"right from the base", {2, 2}, VK_RIGHT, {5, 2}}, {"right from a covered cell", {3, 3}, VK_RIGHT, {5, 3}},
      {"down from the base", {2, 2}, VK_DOWN, {2, 4}},   {"left into the range", {5, 3}, VK_LEFT, {2, 2}},
      {"up into the range", {3, 4}, VK_UP, {2, 2}},      {"left from a covered cell", {4, 3}, VK_LEFT, {1, 3}},
      {"up from a covered cell", {3, 3}, VK_UP, {3, 1}}, {"left from the base", {2, 2}, VK_LEFT, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid->FocusCell(c.start.X, c.start.Y, true);
    // The focus may rest on a covered cell and is not moved to the base by FocusCell. The check
    // stops the test if that changes, as the key would then start from the wrong cell.
    ASSERT_EQ(Current(), c.start);
    grid->Perform(WM_KEYDOWN, c.key, 1);
    EXPECT_EQ(Current(), c.end);
  }
}

TEST_F(BaseGridTest, WheelLandsOnBaseCells) {
  grid->MergeCellRange(1, 3, 2, 2);
  grid->FocusCell(2, 2, true);
  // The high word carries the wheel movement, and a negative value scrolls down. One notch leads
  // from (2, 2) to row 3, where column 2 is covered by the range, so the focus ends on its base.
  grid->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(Current(), (TGridCoord{1, 3}));
}

// With the last page in view, Page Down first goes to the row above the footer row; the
// platform's own step follows from there.
TEST_F(BaseGridTest, PageDownGoesAboveTheFooterRowFirst) {
  grid->SetRowCount(7);
  grid->FooterRowActive = true;
  grid->SetTopRow(2);  // rows 2..6 in view
  grid->FocusCell(1, 2, true);
  std::vector<int> asked;
  // Set after FocusCell so that the starting move is not recorded. The hook leaves its bool
  // parameter untouched, so it notes the rows asked about without refusing any.
  grid->OnSelectCell = [&](TObject*, int, int row, bool&) { asked.push_back(row); };
  grid->Perform(WM_KEYDOWN, VK_NEXT, 1);
  EXPECT_EQ(asked, (std::vector<int>{5, 6}));
  grid->FooterRowActive = false;
  grid->FocusCell(1, 2, true);
  asked.clear();
  grid->Perform(WM_KEYDOWN, VK_NEXT, 1);
  EXPECT_EQ(asked, (std::vector<int>{6}));
}

// ---- Undo list --------------------------------------------------------------------------
TEST(UndoRedo, MaxLevelTrimsOneEntryPerRegistration) {
  struct Case {
    int maxLevel, registrations;
    int count;
    const char* first;
  };
  // A limit of 0 means no limit. With a limit of 3, the fourth change pushes out the oldest one,
  // so the list starts at "v1"; with a limit of 1, only the latest of five is left.
  const Case cases[] = {{0, 10, 10, "v0"}, {3, 4, 3, "v1"}, {3, 3, 3, "v0"}, {1, 5, 1, "v4"}};
  for (const Case& c : cases) {
    TKsqGridUndoRedo undo(nullptr);
    undo.MaxLevel = c.maxLevel;
    for (int i = 0; i < c.registrations; ++i) undo.RegisterChange(i, 2 * i, "v" + std::to_string(i), "o");
    EXPECT_EQ(undo.Items()->Count(), c.count) << c.maxLevel << "/" << c.registrations;
    EXPECT_EQ(undo.Items()->Items(0)->Value, c.first);
    EXPECT_EQ(undo.Level(), c.count);
  }
}

TEST(UndoRedo, ASequenceIsMarkedAtBothEndsAndMarkersAreNotTrimmed) {
  TKsqGridUndoRedo undo(nullptr);
  undo.MaxLevel = 3;
  undo.BeginChangeGroup();
  // The third change makes four entries and drops the start marker, and the fourth drops "old0".
  // The stop marker is then added without trimming, so the list holds 4 entries although the limit
  // is 3.
  for (int i = 0; i < 4; ++i) undo.RegisterChange(i % 2, i / 2, "", "old" + std::to_string(i));
  undo.EndChangeGroup();
  ASSERT_EQ(undo.Items()->Count(), 4);  // the start marker and the first change went
  const TUndoRedoItem* last = undo.Items()->Items(3);
  EXPECT_TRUE(last->SequenceStop);
  EXPECT_EQ(last->Col, -1);
  EXPECT_EQ(last->Row, -1);
  EXPECT_EQ(undo.Items()->Items(0)->OrigValue, "old1");
  EXPECT_EQ(undo.Level(), 4);

  // The change pushes out the first start marker, as the limit is 1. The stop marker and the
  // second start marker are added freely, giving 3 entries with the change in front.
  TKsqGridUndoRedo markers(nullptr);
  markers.MaxLevel = 1;
  markers.BeginChangeGroup();
  markers.RegisterChange(1, 1, "a", "");
  markers.EndChangeGroup();
  markers.BeginChangeGroup();
  EXPECT_EQ(markers.Items()->Count(), 3);
  EXPECT_TRUE(markers.Items()->Items(0)->SequenceStart == false && markers.Items()->Items(0)->Value == "a");
}

// Both sides hold a plain pointer to the other, so whichever is destroyed first has to clear the
// survivor's. Both orders are tried.
TEST_F(BaseGridTest, UndoListAndGridForgetEachOtherWhenRemoved) {
  auto undo = std::make_unique<TKsqGridUndoRedo>(nullptr);
  grid->SetUndoRedo(undo.get());
  EXPECT_EQ(undo->Grid(), grid);
  undo.reset();
  EXPECT_EQ(grid->UndoRedo(), nullptr);

  TKsqGridUndoRedo kept(nullptr);
  grid->SetUndoRedo(&kept);
  form.reset();  // the grid goes with its form
  EXPECT_EQ(kept.Grid(), nullptr);
  // An undo list without a grid must still accept changes, so registering may not rely on the grid
  // pointer being set.
  kept.RegisterChange(1, 1, "still", "works");
  EXPECT_EQ(kept.Items()->Count(), 1);
}

}  // namespace
