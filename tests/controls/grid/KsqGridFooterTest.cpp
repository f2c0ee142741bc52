// The floating footer on a shown grid: its switches, its template, its three styles painted
// and its clicks.
#include <gtest/gtest.h>

#include <string>

#include "KsqGridFixture.h"
#include "PixelProbe.h"

namespace {

class FooterTest : public KsqGridInputTest {
 protected:
  TFloatingFooter* Footer() { return grid->FloatingFooter(); }
  TFooterPanel* Panel() { return grid->FooterPanel(); }
};

TEST_F(FooterTest, VisibleFixedLastRowMakesTheLastRowAFooter) {
  Footer()->SetVisible(true);
  EXPECT_EQ(grid->FixedFooters(), 1);
  EXPECT_TRUE(grid->HideLastRow());
  EXPECT_TRUE(Panel()->Visible());
  // Height - 1 when switched on; its window, made as it shows, takes the whole height.
  EXPECT_GE(Panel()->Height(), Footer()->Height - 1);
  EXPECT_LE(Panel()->Height(), Footer()->Height);
  Footer()->SetVisible(false);
  Footer()->SetFooterStyle(fsColumnPreview);
  Footer()->SetVisible(true);
  EXPECT_EQ(grid->FixedFooters(), 0);
  EXPECT_FALSE(grid->HideLastRow());
  grid->SetDefaultRowHeight(30);
  EXPECT_EQ(Footer()->Height, 30);
  EXPECT_EQ(Panel()->Height(), 29);  // a visible footer follows at once
}

// The panel, a window of its own, shows the columns from the grid's left one on: a scroll
// sideways paints it again.
TEST_F(FooterTest, AScrollRepaintsThePanel) {
  Footer()->SetVisible(true);
  grid->SetColCount(12);
  Application->ProcessMessages();
  RECT dirty;
  ASSERT_FALSE(GetUpdateRect(Panel()->Handle(), &dirty, FALSE));
  grid->SetLeftCol(4);
  EXPECT_TRUE(GetUpdateRect(Panel()->Handle(), &dirty, FALSE));
}

TEST_F(FooterTest, TemplatesTakeColumnsOfTheCurrentRow) {
  grid->FocusCell(1, 4, true);
  struct {
    const char* templ;
    std::string expanded;
  } const cases[] = {
      {"Name: <#2>", "Name: 2,4"},
      {"<#1>-<#3>!", "1,4-3,4!"},
      {"a<#x>b", "ab"},                    // no integer: the tag goes
      {"a<#2 and more", "a<#2 and more"},  // no closing ">": the rest is copied
      {"plain", "plain"},
  };
  for (const auto& c : cases) EXPECT_EQ(Panel()->ExpandTemplate(c.templ), c.expanded) << c.templ;
}

TEST_F(FooterTest, StylesPaintTheirFrameAndBorder) {
  Footer()->SetColor(clYellow);
  Footer()->SetBorderColor(clRed);
  Footer()->SetVisible(true);
  Application->ProcessMessages();
  auto last = Painted(Panel());
  EXPECT_TRUE(PixelOf(last.get(), 10, 0).Near(RgbOf(clRed), kTolerance));
  EXPECT_TRUE(PixelOf(last.get(), 350, 0).Near(RgbOf(clRed), kTolerance));
  Footer()->SetBorderColor(clNone);
  Footer()->SetFooterStyle(fsColumnPreview);
  Footer()->SetColumn(2);
  grid->SetCellText(2, grid->Row(), "");
  auto preview = Painted(Panel());
  EXPECT_FALSE(PixelOf(preview.get(), 10, 0).Near(RgbOf(clRed), kTolerance));
  EXPECT_TRUE(PixelOf(preview.get(), 200, 3).Near(RgbOf(clYellow), kTolerance));
  EXPECT_TRUE(PixelOf(preview.get(), 200, Panel()->Height() - 1).Near(RgbOf(TColor(0x808080)), kTolerance));
}

// The panel paints the grid's colour beside its cells, so a new colour repaints it.
TEST_F(FooterTest, AColourChangeRepaintsAShownFooter) {
  for (const bool visible : {true, false}) {
    SCOPED_TRACE(visible);
    Footer()->SetVisible(visible);
    UpdateWindow(grid->Handle());
    UpdateWindow(Panel()->Handle());
    ASSERT_FALSE(GetUpdateRect(Panel()->Handle(), nullptr, FALSE));
    grid->SetColor(visible ? clYellow : clAqua);
    EXPECT_EQ(GetUpdateRect(Panel()->Handle(), nullptr, FALSE) != FALSE, visible);
  }
}

// A grouped grid whose footer counts the rows shown, as the sorting sample has it: each
// group a user collapses in turn takes its rows off the count, and the shown footer is
// painted anew with it, also where nothing else about the grid changed.
TEST_F(FooterTest, AGroupedGridsFooterCountFollowsEachCollapse) {
  const char* const families[] = {"T1", "T1", "T2", "T1", "T2", "T5", "T2", "T5"};
  grid->SetRowCount(10);
  for (int i = 0; i < 8; ++i) grid->SetCellText(2, i + 1, families[i]);
  grid->SetCellText(2, 9, "");
  Footer()->SetVisible(true);
  Footer()->CalculateHiddenRows = false;
  grid->GetCellProperties(3, 9)->CalcKind = 3;
  grid->Grouping()->Summary = true;
  grid->Grouping()->ShowGroupCount = true;
  grid->Group(2);
  const int counted = 2;  // the counting column, once the grouped column has left
  auto count = [&] { return grid->GetCellText(counted, grid->RowCount() - 1); };
  EXPECT_EQ(count(), "14");
  struct Collapse {
    const char* group;
    const char* shown;
  };
  for (const Collapse& c : {Collapse{"T1 (3)", "11"}, Collapse{"T2 (3)", "8"}, Collapse{"T5 (2)", "6"}}) {
    SCOPED_TRACE(c.group);
    int header = -1;
    for (int row = 1; row < grid->RowCount() && header < 0; ++row)
      if (grid->IsNode(row) && grid->GetCellText(1, row) == c.group) header = row;
    ASSERT_GE(header, 0);
    UpdateWindow(grid->Handle());
    UpdateWindow(Panel()->Handle());
    ASSERT_FALSE(GetUpdateRect(Panel()->Handle(), nullptr, FALSE));
    // A press on the node's button, as the system delivers it; no paint comes in between.
    const TRect node = grid->CellRect(0, header);
    grid->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(node.left + 6, node.top + node.Height() / 2));
    grid->Perform(WM_LBUTTONUP, 0, MAKELPARAM(node.left + 6, node.top + node.Height() / 2));
    EXPECT_TRUE(grid->IsNodeContracted(header));
    EXPECT_EQ(count(), c.shown);
    EXPECT_TRUE(GetUpdateRect(Panel()->Handle(), nullptr, FALSE)) << "the footer is painted anew";
  }
}

TEST_F(FooterTest, AClickOnAScrolledFooterNamesItsColumn) {
  grid->SetColCount(12);
  Footer()->SetVisible(true);
  grid->SetLeftCol(4);
  Application->ProcessMessages();
  int clickedCol = -1, clickedRow = -1;
  grid->OnClickCell = [&](TObject*, int row, int col) { clickedRow = row, clickedCol = col; };
  const LPARAM at = MAKELPARAM(60 + 10, 5);  // the first scrolled-in column
  PostMessageA(Panel()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageA(Panel()->Handle(), WM_LBUTTONUP, 0, at);
  Application->ProcessMessages();
  EXPECT_EQ(clickedCol, 4);
  EXPECT_EQ(clickedRow, grid->RowCount() - 1);
  EXPECT_EQ(Panel()->ColumnAt(5), 0);
  EXPECT_EQ(Panel()->ColumnAt(60 * 20), -1);
}

}  // namespace
