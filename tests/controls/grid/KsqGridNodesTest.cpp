// Row nodes: scripts of adding, contracting, expanding, inserting and removing, checked after
// every step against what the nodes say (each row's level counts the nodes whose span covers
// it; the displayed rows are exactly those outside contracted nodes, in order); the node
// glyphs and tree lines painted; the node button and keys as a user presses them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "KsqGridFixture.h"
#include "PixelProbe.h"

namespace {

constexpr int kRows = 20;

class NodesTest : public KsqGridInputTest {
 protected:
  // Rows named by their first index in column 1 ("r7"); nodes as ranges of those names: the
  // span whose levels a node raises, the extent its contraction hides.
  struct TNode {
    int id, span, extent;
  };
  void SetUp() override {
    KsqGridInputTest::SetUp();
    grid->SetRowCount(kRows);
    for (int row = 0; row < kRows; ++row) grid->SetCellText(1, row, "r" + std::to_string(row));
  }
  static int IdOf(const std::string& text) { return std::stoi(text.substr(1)); }
  int IdAt(int row) { return IdOf(grid->GetCellText(1, row)); }
  int RowOf(int id) {
    for (int row = 0; row < grid->RowCount(); ++row)
      if (IdAt(row) == id) return row;
    return -1;
  }
  void Add(int id, int span, int extent) {
    grid->AddNode(grid->RealRowIndex(RowOf(id)), span);
    nodes.push_back({id, span, extent});
  }
  // The invariants, with the step named on failure.
  void Check(const std::string& step) {
    std::vector<int> expected;
    for (int id = 0; id < kRows; ++id) {
      bool hidden = false;
      for (const TNode& n : nodes) {
        const int row = RowOf(n.id);
        hidden = hidden || (row >= 0 && grid->IsNodeContracted(row) && id > n.id && id < n.id + n.extent);
      }
      if (!hidden && !filtered.HasValue(id)) expected.push_back(id);
    }
    std::vector<int> shown;
    for (int row = 0; row < grid->RowCount(); ++row) shown.push_back(IdAt(row));
    EXPECT_EQ(shown, expected) << step;
    for (int row = 0; row < grid->RowCount(); ++row) {
      int covering = 0;
      for (const TNode& n : nodes) covering += IdAt(row) >= n.id && IdAt(row) < n.id + n.span;
      const TCellProperties* p = grid->GetCellProperties(0, row);
      EXPECT_EQ(p->NodeLevel(), covering) << step << ", row r" << IdAt(row);
    }
  }
  std::vector<TNode> nodes;
  TIntList filtered;  // ids hidden as a filter hides them
};

TEST_F(NodesTest, NestedNodesContractAndExpandAsTheirParentsSay) {
  Add(2, 6, 6);
  Add(3, 3, 3);
  Add(10, 4, 4);
  Add(15, 0, 5);  // span 0: up to the next node row, here the grid's end
  EXPECT_EQ(grid->NodeCount, 4);
  Check("added");
  EXPECT_EQ(grid->GetParentNode(RowOf(4)), RowOf(3));
  EXPECT_EQ(grid->GetParentNode(RowOf(2)), RowOf(2));
  EXPECT_EQ(grid->GetParentNode(RowOf(9)), -1);
  grid->ContractNode(grid->RealRowIndex(RowOf(3)));
  Check("child contracted");
  grid->ContractNode(grid->RealRowIndex(RowOf(2)));
  Check("parent contracted");
  EXPECT_EQ(grid->GetParentNode(RowOf(10)), RowOf(10));
  grid->ExpandNode(grid->RealRowIndex(RowOf(2)));
  Check("parent expanded");
  EXPECT_FALSE(grid->IsNodeContracted(RowOf(3)));
  grid->ContractNode(grid->RealRowIndex(RowOf(15)));
  Check("the node ending the grid contracted");
  grid->ExpandNode(grid->RealRowIndex(RowOf(15)));
  Check("and expanded");
  grid->CellNode()->ExpandOne = true;
  grid->ContractNode(grid->RealRowIndex(RowOf(10)));
  grid->ExpandNode(grid->RealRowIndex(RowOf(10)));
  Check("expand one");
  EXPECT_TRUE(grid->IsNodeContracted(RowOf(2)));
  EXPECT_TRUE(grid->IsNodeContracted(RowOf(15)));
  grid->CellNode()->ExpandOne = false;
  grid->ContractAll();
  Check("all contracted");
  grid->ExpandAll();
  Check("all expanded");
  grid->RemoveAllNodes();
  nodes.clear();
  EXPECT_EQ(grid->NodeCount, 0);
  Check("all removed");
}

// Node ranges hide apart from a filter's batch: expanding gives back only the nodes' rows.
TEST_F(NodesTest, ContractAllUnderAFilterKeepsTheFiltersRowsHidden) {
  Add(2, 4, 4);
  Add(12, 3, 3);
  Add(8, 0, 4);  // up to the node at 12
  filtered.AddValue(4);
  filtered.AddValue(9);
  filtered.AddValue(16);
  TIntList rows;
  for (int i = 0; i < filtered.Count(); ++i) rows.AddValue(RowOf(filtered.GetInteger(i)));
  grid->HideRowBatch(rows);
  grid->ContractAll();
  Check("contracted under the filter");
  grid->ExpandAll();
  Check("expanded under the filter");
  grid->ContractNode(grid->RealRowIndex(RowOf(8)));
  Check("the span-0 node contracted");
}

// A span counts real rows: contracting one node under a filter hides no row past its end,
// nested contracted children included.
TEST_F(NodesTest, ContractNodeUnderAFilterStopsAtTheSpansEnd) {
  Add(2, 4, 4);
  Add(8, 8, 8);
  Add(10, 3, 3);
  for (int id : {4, 9, 11}) filtered.AddValue(id);
  TIntList rows;
  for (int i = 0; i < filtered.Count(); ++i) rows.AddValue(RowOf(filtered.GetInteger(i)));
  grid->HideRowBatch(rows);
  grid->ContractNode(grid->RealRowIndex(RowOf(2)));
  Check("a node with a filtered row contracted");
  grid->ContractNode(grid->RealRowIndex(RowOf(10)));
  grid->ContractNode(grid->RealRowIndex(RowOf(8)));
  Check("a parent over a contracted child contracted");
  grid->ExpandAll();
  Check("all expanded");
}

// Rows the keys insert and delete inside a node widen and narrow it; outside it, not.
TEST_F(NodesTest, AutoInsertedAndDeletedRowsChangeOnlyTheirNodesSpan) {
  Add(2, 3, 3);
  grid->AutoInsertRow(grid->RealRowIndex(3));
  EXPECT_EQ(grid->GetNodeSpan(2), 4);
  grid->AutoInsertRow(grid->RealRowIndex(8));
  EXPECT_EQ(grid->GetNodeSpan(2), 4);
  EXPECT_EQ(grid->RowCount(), kRows + 2);
  grid->AutoDeleteRow(4);
  EXPECT_EQ(grid->GetNodeSpan(2), 3);
  grid->AutoDeleteRow(9);
  EXPECT_EQ(grid->GetNodeSpan(2), 3);
  EXPECT_EQ(grid->RowCount(), kRows);
}

// A filter switched off while nodes are contracted gives back only the rows outside them;
// its rows inside come back when their nodes expand.
TEST_F(NodesTest, AFilterSwitchedOffWhileNodesAreContractedKeepsTheirRowsHidden) {
  Add(2, 4, 4);
  Add(12, 3, 3);
  Add(8, 0, 4);
  for (int id : {4, 9, 10, 16}) filtered.AddValue(id);
  TIntList rows;
  for (int i = 0; i < filtered.Count(); ++i) rows.AddValue(RowOf(filtered.GetInteger(i)));
  grid->HideRowBatch(rows);
  grid->ContractAll();
  Check("contracted under the filter");
  while (filtered.Count() > 0) filtered.DeleteAt(0);
  grid->RestoreRowBatch();
  Check("the filter switched off");
  EXPECT_EQ(grid->HiddenRowTotal(), 8);
  grid->ExpandNode(grid->RealRowIndex(RowOf(8)));
  Check("the span-0 node expanded");
  grid->ExpandAll();
  Check("all expanded");
  EXPECT_EQ(grid->HiddenRowTotal(), 0);
}

// A footer counting the shown rows follows every operation that shows or hides them; all
// nodes open at ExpandAll also with ExpandOne.
TEST_F(NodesTest, TheFooterRowFollowsEveryExpansionAndContraction) {
  grid->FloatingFooter()->SetVisible(true);
  grid->FloatingFooter()->CalculateHiddenRows = false;
  grid->GetCellProperties(2, grid->RowCount() - 1)->CalcKind = 3;  // the rows shown
  Add(2, 6, 6);
  Add(3, 3, 3);
  Add(10, 4, 4);
  auto real = [&](int id) { return grid->RealRowIndex(RowOf(id)); };
  struct Step {
    const char* name;
    std::function<void()> run;
    int counted;
  };
  const Step steps[] = {
      {"child contracted", [&] { grid->ContractNode(real(3)); }, 16},
      {"parent contracted", [&] { grid->ContractNode(real(2)); }, 13},
      {"parent expanded", [&] { grid->ExpandNode(real(2)); }, 18},
      {"another contracted", [&] { grid->ContractNode(real(10)); }, 15},
      {"its row expanded", [&] { grid->ExpandNodeRow(real(10)); }, 18},
      {"all contracted", [&] { grid->ContractAll(); }, 10},
      {"all expanded", [&] { grid->ExpandAll(); }, 18},
      {"all contracted with ExpandOne",
       [&] {
         grid->CellNode()->ExpandOne = true;
         grid->ContractAll();
       },
       10},
      {"all expanded with ExpandOne", [&] { grid->ExpandAll(); }, 18},
  };
  for (const Step& step : steps) {
    step.run();
    EXPECT_EQ(grid->GetCellText(2, grid->RowCount() - 1), std::to_string(step.counted)) << step.name;
  }
  for (int id : {2, 3, 10}) EXPECT_FALSE(grid->IsNodeContracted(RowOf(id))) << "r" << id;
}

TEST_F(NodesTest, RowsInsertedAndRemovedInNodesKeepTheSpans) {
  Add(2, 4, 4);
  Add(3, 2, 2);
  grid->InsertNodeRow(grid->RealRowIndex(RowOf(4)), 0);
  EXPECT_EQ(grid->GetNodeSpan(2), 5);
  EXPECT_EQ(grid->GetNodeSpan(3), 3);
  EXPECT_EQ(grid->GetNodeInsertedRows(2), 1);
  EXPECT_EQ(grid->GetCellProperties(0, 4)->NodeLevel(), 2);
  EXPECT_EQ(grid->GetCellText(1, 4), "");
  const int highWater = grid->MaxRowCount();
  grid->RemoveNodeRow(4);
  EXPECT_EQ(grid->MaxRowCount(), highWater - 1);
  EXPECT_EQ(grid->GetNodeSpan(2), 4);
  EXPECT_EQ(grid->GetNodeSpan(3), 2);
  Check("inserted and removed");
  // On a node row with offset 0 the node row stays first and the new row follows it.
  grid->InsertNodeRow(grid->RealRowIndex(2), 0);
  EXPECT_TRUE(grid->IsNode(2));
  EXPECT_EQ(grid->GetCellText(1, 2), "");
  EXPECT_EQ(grid->GetCellText(1, 3), "r2");
}

// A row removed inside a node takes its own cell control along; the controls below move up
// with their rows, one row.
TEST_F(NodesTest, ARowRemovedInANodeTakesOnlyItsOwnControl) {
  Add(2, 6, 6);
  std::vector<TEdit*> edits;
  for (int row : {4, 5, 9}) {
    edits.push_back(new TEdit(form.get()));
    edits.back()->SetParent(grid);
    grid->CellControls()->Add(new TCellControlEntry(2, row, edits.back()));
  }
  grid->RemoveNodeRow(4);
  std::vector<std::pair<TControl*, int>> placed;
  for (int i = 0; i < grid->CellControls()->Count(); ++i) {
    const auto* entry = static_cast<TCellControlEntry*>(grid->CellControls()->ControlAt(i));
    placed.push_back({entry->Control, entry->Row});
  }
  EXPECT_EQ(placed, (std::vector<std::pair<TControl*, int>>{{edits[1], 4}, {edits[2], 8}}));
  EXPECT_FALSE(edits[0]->Visible());
  EXPECT_EQ(grid->GetNodeSpan(2), 5);
}

// A parent contracting over a contracted child hides the control of the row after the child
// when that row is the parent's; a row after the parent keeps its control, also when the
// child ends the parent.
TEST_F(NodesTest, ContractingAParentHidesTheControlsOfItsRowsOnly) {
  struct Case {
    const char* what;
    int parentSpan, controlId;
    bool visible;
  };
  const Case cases[] = {
      {"the row after the child, in the parent", 6, 5, false},
      {"the row after the parent", 6, 8, true},
      {"the row after a child that ends the parent", 3, 5, true},
  };
  for (const Case& c : cases) {
    Add(2, c.parentSpan, c.parentSpan);
    Add(3, 2, 2);
    grid->ContractNode(grid->RealRowIndex(RowOf(3)));
    TButton control(nullptr);
    grid->GetCellProperties(1, RowOf(c.controlId))->SetControl(&control);
    control.SetVisible(true);
    grid->ContractNode(grid->RealRowIndex(RowOf(2)));
    Check(std::string(c.what) + ": contracted");
    EXPECT_EQ(control.Visible(), c.visible) << c.what;
    grid->RemoveAllNodes();
    nodes.clear();
    Check(std::string(c.what) + ": nodes removed");
    grid->GetCellProperties(1, RowOf(c.controlId))->SetControl(nullptr);
  }
}

// A span of 0 reaches the next node row when it contracts, but raises no level, and its
// removal lowers none.
TEST_F(NodesTest, ANodeRaisesTheLevelsOfItsSpanOnly) {
  struct Case {
    const char* what;
    std::vector<TNode> added;
  };
  const Case cases[] = {
      {"span 3", {{2, 3, 3}}},
      {"span 0 up to the next node", {{4, 0, 6}, {10, 2, 2}}},
      {"span 0 inside a node", {{2, 6, 6}, {3, 0, 17}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const TNode& n : c.added) Add(n.id, n.span, n.extent);
    Check("added");
    while (!nodes.empty()) {
      grid->RemoveNode(grid->RealRowIndex(RowOf(nodes.back().id)));
      nodes.pop_back();
      Check("one removed");
    }
  }
}

TEST_F(NodesTest, BadSpansAreCutOrRefusedAndNodesDefinedAgain) {
  grid->AddNode(3, -2);
  EXPECT_EQ(grid->NodeCount, 0);
  grid->AddNode(17, 10);  // past the end
  EXPECT_EQ(grid->GetNodeSpan(17), kRows - 17);
  grid->AddNode(17, 2);  // again: redefined
  EXPECT_EQ(grid->NodeCount, 1);
  EXPECT_EQ(grid->GetCellProperties(0, 17)->NodeLevel(), 1);
  EXPECT_EQ(grid->GetCellProperties(0, 19)->NodeLevel(), 0);
  // Levels left inconsistent: the ancestor walk still ends.
  grid->AddNode(5, 3);
  grid->GetCellProperties(0, 5)->SetNodeLevel(3);
  grid->GetCellProperties(0, 6)->SetNodeLevel(3);
  grid->RemoveNodeRow(6);
  EXPECT_EQ(grid->GetNodeSpan(5), 2);
}

// ---- Painting -----------------------------------------------------------------------------
TEST_F(NodesTest, FlatNodesShowPlusWhenContractedAndMinusWhenExpanded) {
  grid->CellNode()->SetNodeType(cnFlat);
  grid->CellNode()->NodeColor = clRed;
  grid->CellNode()->SetShowTree(false);
  grid->AddNode(2, 3);
  auto expanded = Painted(grid);
  grid->ContractNode(2);
  auto contracted = Painted(grid);
  // The box of 8 x 8 framed one pixel larger: its inside shows the plus or the minus.
  const TRect cell = grid->CellRect(0, 2);
  const TRect frame = BoundingBox(contracted.get(), [](TColor c) { return c == clRed; });
  ASSERT_LT(frame.left, cell.left + 12);
  EXPECT_EQ(frame.Width(), 10);
  EXPECT_EQ(frame.Height(), 10);
  const int x = frame.left + 1, y = frame.top + 1;
  EXPECT_TRUE(PixelOf(contracted.get(), x + 3, y + 1).Near(RgbOf(clRed), 10));  // the plus's upright
  EXPECT_TRUE(PixelOf(contracted.get(), x + 1, y + 3).Near(RgbOf(clRed), 10));
  EXPECT_FALSE(PixelOf(expanded.get(), x + 3, y + 1).Near(RgbOf(clRed), 10));
  EXPECT_TRUE(PixelOf(expanded.get(), x + 1, y + 3).Near(RgbOf(clRed), 10));  // the minus
}

TEST_F(NodesTest, TreeLinesJoinThreeLevels) {
  grid->CellNode()->SetTreeColor(clRed);
  grid->SetColWidths(0, 80);
  grid->AddNode(2, 6);
  grid->AddNode(3, 4);
  grid->AddNode(4, 2);
  auto b = Painted(grid);
  const TRect row5 = grid->CellRect(0, 5);
  const int indent = 12, mid = row5.top + row5.Height() / 2;
  // Row 5 is at level 3: its own line at x0 and the lines of the levels above it.
  const int x0 = row5.left + 3 * indent + indent / 2 - indent + 2;
  for (int level = 0; level < 3; ++level)
    EXPECT_TRUE(PixelOf(b.get(), x0 - indent * level, row5.top + 2).Near(RgbOf(clRed), 10)) << level;
  const bool branch =
      PixelOf(b.get(), x0 + 3, mid).Near(RgbOf(clRed), 10) || PixelOf(b.get(), x0 + 3, mid - 1).Near(RgbOf(clRed), 10);
  EXPECT_TRUE(branch);  // the branch to the text
}

TEST_F(NodesTest, NodeRowTextStartsAfterItsGlyphAtAnyIndent) {
  grid->SetColWidths(0, 120);
  grid->CellNode()->SetNodeIndent(30);
  grid->CellNode()->SetShowTree(false);
  grid->AddNode(2, 3);
  grid->AddNode(3, 2);
  grid->SetCellText(0, 3, "");
  auto without = Painted(grid);
  grid->SetCellText(0, 3, "W");
  auto with = Painted(grid);
  const TRect cell = grid->CellRect(0, 3);
  int first = cell.right;
  for (int y = cell.top; y < cell.bottom; ++y)
    for (int x = cell.left; x < cell.right; ++x)
      if (!(PixelOf(with.get(), x, y) == PixelOf(without.get(), x, y))) first = std::min(first, x);
  // Level 2 x indent 30 + 4: nothing of the text before it.
  EXPECT_LT(first, cell.right);
  EXPECT_GE(first, cell.left + 2 * 30 + 4);
}

// ---- Mouse and keys -----------------------------------------------------------------------
TEST_F(NodesTest, TheNodeButtonTogglesAndItsEventsMayRefuse) {
  grid->AddNode(2, 4);
  std::vector<std::string> events;
  bool allow = true;
  grid->OnBeforeContractNode = [&](TObject*, int row, int, bool& a) {
    events.push_back("before contract " + std::to_string(row));
    a = allow;
  };
  grid->OnContractNode = [&](TObject*, int row, int) { events.push_back("contract " + std::to_string(row)); };
  grid->OnExpandNode = [&](TObject*, int row, int) { events.push_back("expand " + std::to_string(row)); };
  const TRect cell = grid->CellRect(0, 2);
  auto press = [&] {
    const LPARAM at = MAKELPARAM(cell.left + 6, cell.top + 10);
    PostMessageA(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(grid->Handle(), WM_LBUTTONUP, 0, at);
    Application->ProcessMessages();
  };
  allow = false;
  press();
  EXPECT_FALSE(grid->IsNodeContracted(2));
  allow = true;
  press();
  EXPECT_TRUE(grid->IsNodeContracted(2));
  press();
  EXPECT_FALSE(grid->IsNodeContracted(2));
  EXPECT_EQ(events, (std::vector<std::string>{"before contract 2", "before contract 2", "contract 2", "expand 2"}));
}

// Presses in column 0 of a grid with nodes end before the platform's press handling; the
// application still hears of each at its point, before OnClickCell.
TEST_F(NodesTest, PressesInTheNodeColumnReachOnMouseDown) {
  struct Case {
    const char* what;
    int row, dx;
  };
  const Case cases[] = {{"on a node's button", 2, 6}, {"in column 0 of another row", 8, 40}};
  grid->AddNode(2, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> events;
    const TRect cell = grid->CellRect(0, c.row);
    grid->OnMouseDown = [&](TObject*, TMouseButton button, TShiftState, int x, int y) {
      events.push_back("down " + std::to_string(button == mbLeft) + " " + std::to_string(x - cell.left) + "," +
                       std::to_string(y - cell.top));
    };
    grid->OnClickCell = [&](TObject*, int row, int col) {
      events.push_back("cell " + std::to_string(col) + "," + std::to_string(row));
    };
    const LPARAM at = MAKELPARAM(cell.left + c.dx, cell.top + 10);
    PostMessageA(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(grid->Handle(), WM_LBUTTONUP, 0, at);
    Application->ProcessMessages();
    EXPECT_EQ(events,
              (std::vector<std::string>{"down 1 " + std::to_string(c.dx) + ",10", "cell 0," + std::to_string(c.row)}));
  }
}

TEST_F(NodesTest, LeftContractsAndRightExpandsOnAMergedNodeRow) {
  grid->AddNode(2, 4);
  grid->MergeCellRange(1, 2, 3, 1);
  grid->FocusCell(1, 2, true);
  Key(VK_LEFT);
  EXPECT_TRUE(grid->IsNodeContracted(2));
  Key(VK_RIGHT);
  EXPECT_FALSE(grid->IsNodeContracted(2));
}

}  // namespace
