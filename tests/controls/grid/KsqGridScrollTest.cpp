// Scrolling and sizing: always-visible bars, the scroll hints and synchronous scrolling of
// the thumbs, flat bars and proportional thumbs where nothing scrolls, the stretch column,
// sizing every column with one, and scrolling while a drag is near an edge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExtCtrls.h"
#include "KsqGridFixture.h"

namespace {

class ScrollTest : public KsqGridFeatureTest {
 protected:
  // The hint texts OnScrollHint saw, with the line each stands for.
  std::vector<std::pair<int, std::string>> hints;
  void WatchHints() {
    grid->OnScrollHint = [this](TObject*, int line, std::string& text) { hints.push_back({line, text}); };
  }
  void Scroll(UINT msg, int code, int pos) { grid->Perform(msg, MAKEWPARAM(code, pos), 0); }
  DWORD BarState(LONG bar) {
    SCROLLBARINFO info{};
    info.cbSize = sizeof(info);
    GetScrollBarInfo(grid->Handle(), bar, &info);
    return info.rgstate[0];
  }
};

TEST_F(ScrollTest, AnAlwaysVisibleBarIsDisabledWhileTheRowsFit) {
  grid->SetScrollBars(ssVertical);
  grid->HandleNeeded();
  grid->SetRowCount(5);
  grid->SetScrollBarAlways(saVert);
  EXPECT_FALSE(BarState(OBJID_VSCROLL) & STATE_SYSTEM_INVISIBLE);
  EXPECT_TRUE(BarState(OBJID_VSCROLL) & STATE_SYSTEM_UNAVAILABLE);
  grid->SetRowCount(30);
  EXPECT_FALSE(BarState(OBJID_VSCROLL) & STATE_SYSTEM_INVISIBLE);
  EXPECT_FALSE(BarState(OBJID_VSCROLL) & STATE_SYSTEM_UNAVAILABLE);
}

// 100 rows, 20 in view under one fixed row (the grid draws its lines inside the cells): the
// thumb at the end stands for row 80.
TEST_F(ScrollTest, ThumbHintsNameTheLineTheThumbStandsFor) {
  WatchHints();
  grid->ScrollHints = shBoth;
  grid->SetRowCount(100);
  grid->SetBounds(0, 0, 360, 21 * 20);
  ASSERT_EQ(grid->VisibleRowCount(), 20);
  Scroll(WM_VSCROLL, SB_THUMBTRACK, 127);
  ASSERT_EQ(hints.size(), 1u);
  EXPECT_EQ(hints[0], (std::pair<int, std::string>{80, "Row : 80"}));
  Scroll(WM_VSCROLL, SB_ENDSCROLL, 0);
  grid->SetFixedRows(2);
  Scroll(WM_HSCROLL, SB_THUMBTRACK, 0);
  ASSERT_EQ(hints.size(), 2u);
  EXPECT_EQ(hints[1].second, "Col : 1");
}

TEST_F(ScrollTest, HintsFollowTheirSetting) {
  WatchHints();
  grid->ScrollHints = shVertical;
  Scroll(WM_HSCROLL, SB_THUMBTRACK, 50);
  EXPECT_TRUE(hints.empty());
  Scroll(WM_VSCROLL, SB_THUMBTRACK, 50);
  EXPECT_EQ(hints.size(), 1u);
}

TEST_F(ScrollTest, SynchronousScrollingMovesWithTheTrackedThumb) {
  grid->SetRowCount(100);
  grid->SetBounds(0, 0, 360, 21 * 20);
  Scroll(WM_VSCROLL, SB_THUMBTRACK, 127);
  EXPECT_EQ(grid->TopRow(), 1);  // the platform waits for the thumb's release
  grid->ScrollSynch = true;
  Scroll(WM_VSCROLL, SB_THUMBTRACK, 127);
  EXPECT_EQ(grid->TopRow(), 80);
}

// With every column in view the flat bar's page is the whole bar, and with nothing to scroll
// there is no thumb: neither divides by zero.
TEST_F(ScrollTest, FlatAndProportionalThumbsWithNothingToScroll) {
  HMODULE comctl = LoadLibraryA("comctl32.dll");
  grid->SetColCount(3);
  grid->SetScrollType(ssFlat);
  EXPECT_TRUE(grid->FlatScrollBarsActive());
  Scroll(WM_HSCROLL, SB_THUMBPOSITION, 64);
  EXPECT_EQ(grid->LeftCol(), 1);
  grid->SetScrollType(ssNormal);
  EXPECT_FALSE(grid->FlatScrollBarsActive());
  grid->SetGridLineWidth(0);
  for (int col = 1; col < 3; ++col) grid->SetColWidths(col, 0);
  grid->SetScrollProportional(true);
  grid->UpdateProportionalHorz();
  SCROLLINFO info{sizeof(info), SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(grid->Handle(), SB_HORZ, &info);
  EXPECT_EQ(info.nPage, 0u);
  FreeLibrary(comctl);
}

TEST_F(ScrollTest, ProportionalThumbsShowTheVisibleShare) {
  grid->SetScrollBars(ssVertical);
  grid->HandleNeeded();
  grid->SetRowCount(100);
  grid->SetScrollProportional(true);
  grid->SetTopRow(11);
  grid->UpdateProportionalVert();
  SCROLLINFO info{sizeof(info), SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(grid->Handle(), SB_VERT, &info);
  EXPECT_GT(info.nPage, 0u);
  EXPECT_EQ(info.nPage, static_cast<UINT>(info.nMax - 126));
  EXPECT_GT(info.nPos, 0);
}

// Four columns of 75 beside the last one in a client area of 400.
TEST_F(ScrollTest, TheStretchColumnTakesWhatTheOthersLeave) {
  grid->SetColCount(5);
  grid->SetBounds(0, 0, 400, 200);
  for (int col = 0; col < 4; ++col) grid->SetColWidths(col, 75);
  grid->ColumnSize()->SetStretch(true);  // with a parent it stretches at once
  EXPECT_EQ(grid->ColWidths(4), 99);
  grid->SetColWidths(4, 20);
  grid->StretchColumn(-1);
  EXPECT_EQ(grid->ColWidths(4), 99);
  grid->SetColWidths(0, 400);  // the others are wider now: the default width when not scrolled
  EXPECT_EQ(grid->ColWidths(4), grid->DefaultColWidth());
  grid->ColumnSize()->SetStretch(false);
  try {
    grid->StretchColumn(5);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Stretch column index out of range");
  }
  EXPECT_EQ(grid->ColWidths(4), grid->DefaultColWidth());
  TKsqStringGrid orphan(nullptr);  // without a parent the flag is only stored
  orphan.ColumnSize()->SetStretch(true);
  EXPECT_TRUE(orphan.ColumnSize()->Stretch());
  EXPECT_EQ(orphan.ColWidths(4), orphan.DefaultColWidth());
}

// A new width stretches the column again while the others leave room, and scales every
// column with SynchWithGrid.
TEST_F(ScrollTest, ResizingTheGridStretchesOrScalesItsColumns) {
  grid->ColumnSize()->SetStretch(true);
  grid->SetBounds(0, 0, 400, 200);
  EXPECT_EQ(grid->ColWidths(5), 400 - 5 * 60 - 1);
  grid->SetBounds(0, 0, 250, 200);  // the others are wider than the grid
  EXPECT_EQ(grid->ColWidths(5), 99);
  grid->ColumnSize()->SetStretch(false);
  for (int col = 0; col < 6; ++col) grid->SetColWidths(col, 50);
  grid->ColumnSize()->SynchWithGrid = true;
  grid->RememberColumnWidths();
  grid->SetBounds(0, 0, 500, 200);
  for (int col = 0; col < 6; ++col) EXPECT_EQ(grid->ColWidths(col), 100) << col;
}

TEST_F(ScrollTest, SizingOneColumnWithAllColumnSizeSizesTheOthers) {
  for (int col = 0; col < 6; ++col) grid->SetColWidths(col, 50);
  grid->MouseActions()->AllColumnSize = true;
  std::vector<int> ended;
  grid->OnEndColumnSize = [&](TObject*, int col) { ended.push_back(col); };
  grid->userSizingCol_ = true;
  grid->sizingCol_ = 2;
  grid->sizingStartSize_ = 50;
  grid->SetColWidths(2, 100);
  EXPECT_EQ(grid->ColWidths(0), 50);  // fixed
  for (int col : {1, 3, 4, 5}) EXPECT_EQ(grid->ColWidths(col), 100) << col;
  EXPECT_EQ(ended, std::vector<int>{2});
  EXPECT_FALSE(grid->userSizingCol_);
  EXPECT_EQ(grid->sizingCol_, -1);
}

TEST_F(ScrollTest, TheApplicationHasTheLastWordOnASizedWidth) {
  grid->OnUpdateColumnSize = [](TObject*, int, int& width) { width = 42; };
  grid->userSizingCol_ = true;
  grid->sizingCol_ = 3;
  grid->SetColWidths(3, 90);
  EXPECT_EQ(grid->ColWidths(3), 42);
}

// ---- Drag scrolling -----------------------------------------------------------------------
class DragScrollTest : public ScrollTest {
 protected:
  void SetUp() override {
    ScrollTest::SetUp();
    grid->SetRowCount(100);
    grid->SetTopRow(10);
    grid->DragScrollOptions()->Active = true;
  }
  void Drag(int x, int y, TDragState state) {
    bool accept = false;
    grid->DragOver(nullptr, x, y, state, accept);
  }
  void Tick() { grid->DragScrollTimer()->OnTimer(grid->DragScrollTimer()); }
};

TEST_F(DragScrollTest, NearTheTopTheTimerScrollsUpAfterTheDelays) {
  Drag(100, 10, dsDragEnter);
  TTimer* timer = grid->DragScrollTimer();
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->Owner(), grid);
  EXPECT_EQ(timer->Interval(), 1000u);
  EXPECT_EQ(grid->DragScrollDirections(), TDragScrollDirections{dsUp});
  Tick();
  EXPECT_EQ(grid->TopRow(), 9);
  EXPECT_EQ(timer->Interval(), 250u);
  Drag(100, 190, dsDragMove);
  EXPECT_EQ(grid->DragScrollDirections(), TDragScrollDirections{dsDown});
  Tick();
  EXPECT_EQ(grid->TopRow(), 10);
  Drag(100, 100, dsDragMove);  // off the edges
  EXPECT_EQ(grid->DragScrollTimer(), nullptr);
  Drag(10, 10, dsDragMove);
  EXPECT_EQ(grid->DragScrollDirections(), (TDragScrollDirections{dsUp, dsLeft}));
  Drag(10, 10, dsDragLeave);
  EXPECT_EQ(grid->DragScrollTimer(), nullptr);
}

TEST_F(DragScrollTest, TheEventCanHoldOneStepButNotTheTimer) {
  bool allow = false;
  grid->OnDragScroll = [&](TObject*, int, int, TDragScrollDirections&, bool& canScroll) { canScroll = allow; };
  Drag(100, 10, dsDragMove);
  Tick();
  EXPECT_EQ(grid->TopRow(), 10);
  ASSERT_NE(grid->DragScrollTimer(), nullptr);
  allow = true;
  Tick();
  EXPECT_EQ(grid->TopRow(), 9);
}

// The timer goes with the grid, whichever of the form's components goes first.
TEST_F(DragScrollTest, TheTimerGoesWithTheGrid) {
  Drag(100, 10, dsDragMove);
  ASSERT_NE(grid->DragScrollTimer(), nullptr);
  for (int i = 0; i < form->ComponentCount(); ++i) EXPECT_FALSE(form->Components(i)->Is<TTimer>());
  auto* late = new TTimer(form.get());  // a component of the form freed before the grid
  late->SetEnabled(false);
  form.reset();
}

TEST_F(DragScrollTest, SwitchedOffItDoesNotScroll) {
  Drag(100, 10, dsDragMove);
  grid->DragScrollOptions()->Active = false;
  Tick();
  EXPECT_EQ(grid->DragScrollTimer(), nullptr);
  EXPECT_EQ(grid->TopRow(), 10);
}

TEST_F(ScrollTest, AGridThatCannotBeEditedStillTakesCharacters) {
  EXPECT_TRUE(grid->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS);
}

}  // namespace
