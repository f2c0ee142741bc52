// Row nodes: a node row owns the rows below it (its span) and hides them when contracted.
// There is no tree besides the rows: a node is a ctNode graphic in column 0, and every row's
// column-0 NodeLevel counts the nodes whose span covers it. Hiding and showing are the hidden
// rows' ranges (never batches, which a filter's switching off would give back).
#include <algorithm>

#include "KsqGridSettings.h"
#include "KsqStringGrid.h"

namespace {
// Reach and offset of the node glyph's hit area by node type.
struct TNodeHitArea {
  int Reach, Offset;
};
// clang-format off
constexpr TNodeHitArea kNodeHit[] = {
    {4, 4},  // cnFlat
    {6, 0},  // cn3D
    {0, 0},  // cnGlyph: from its glyph
    {8, 2},  // cnLeaf
    {4, 4},  // cnXP
};
// clang-format on
}  // namespace

// ---- Queries ------------------------------------------------------------------------------
bool TKsqStringGrid::HasNodes() { return NodeCount > 0; }

TCellGraphic* TKsqStringGrid::NodeGraphic(int row) {
  if (row < 0 || row >= RowCount()) return nullptr;
  auto* g = dynamic_cast<TCellGraphic*>(TBaseGrid::GetCellGraphic(0, row));
  return g && g->CellType == ctNode ? g : nullptr;
}

bool TKsqStringGrid::IsNode(int row) { return NodeGraphic(row) != nullptr; }

bool TKsqStringGrid::IsSummaryRow(int row) {
  auto* g = row >= 0 && row < RowCount() ? dynamic_cast<TCellGraphic*>(TBaseGrid::GetCellGraphic(0, row)) : nullptr;
  return g && g->CellType == ctSummary;
}

bool TKsqStringGrid::IsNodeContracted(int row) {
  const TCellGraphic* g = NodeGraphic(row);
  return g && g->CellBoolean;
}

int TKsqStringGrid::GetNodeLevel(int row) { return IsNode(row) ? NodeLevelOf(row) : -1; }

int TKsqStringGrid::GetNodeSpan(int row) {
  const TCellGraphic* g = NodeGraphic(row);
  return g ? g->CellIndex : -1;
}

int TKsqStringGrid::GetNodeInsertedRows(int row) {
  const TCellGraphic* g = NodeGraphic(row);
  return g ? g->CellErrFrom : 0;
}

void TKsqStringGrid::AddNodeSpan(int row, int delta) {
  if (TCellGraphic* g = NodeGraphic(row)) g->CellIndex += delta;
}

void TKsqStringGrid::AddNodeInsertedRows(int row, int delta) {
  if (TCellGraphic* g = NodeGraphic(row)) g->CellErrFrom += delta;
}

// The next node row below row, or RowCount when none.
int TKsqStringGrid::NextNodeRow(int row) {
  int next = row + 1;
  while (next < RowCount() && !IsNode(next)) ++next;
  return next;
}

// The displayed rows whose level a node raises, its own included: its span cut at the last
// normal row. A span of 0 reaches the next node row only when it contracts and expands.
int TKsqStringGrid::NodeLevelRows(int row) {
  const TCellGraphic* g = NodeGraphic(row);
  if (!g || g->CellIndex <= 0) return 0;
  return std::max(1, std::min(row + g->CellIndex, LastNormalRow() + 1) - row);
}

void TKsqStringGrid::RaiseNodeLevels(int row, int count, int delta) {
  for (int r = row; r < row + count && r < RowCount(); ++r) {
    TCellProperties* p = GetCellProperties(0, r);
    p->SetNodeLevel(std::max(0, p->NodeLevel() + delta));
  }
}

// The real row past the displayed one: the grid's real row count past the last.
int TKsqStringGrid::RealRowAfter(int displayRow) {
  return displayRow >= RowCount() ? RowCount() + HiddenRowTotal() : RealRowIndex(displayRow);
}

// ---- Adding and removing ------------------------------------------------------------------
// A negative span is refused; a node row given again is defined anew.
void TKsqStringGrid::AddNode(int realRow, int span) {
  const int d = DisplayRowIndex(realRow);
  if (span < 0 || d < 0 || d > LastNormalRow()) return;
  const bool redefined = IsNode(d);
  if (redefined) RaiseNodeLevels(d, NodeLevelRows(d), -1);
  TCellGraphic* g = redefined ? NodeGraphic(d) : NewCellGraphic(0, d);
  g->CellType = ctNode;
  g->CellAngle = d;
  g->CellBoolean = false;
  g->CellIndex = span > 0 ? std::min(span, LastNormalRow() + 1 - d) : 0;
  g->CellHAlign = haBeforeText;
  g->CellVAlign = vaCenter;
  g->CellErrFrom = 0;
  g->VariantValue = -1;
  RaiseNodeLevels(d, NodeLevelRows(d), 1);
  if (redefined) return;
  if (NodeCount == 0) InvalidateCol(0);
  ++NodeCount;
  if (Col() == 0 && ColCount() > 1) FocusCell(1, Row(), true);
}

void TKsqStringGrid::RemoveNode(int realRow) {
  ExpandNodeRow(realRow);
  const int d = DisplayRowIndex(realRow);
  if (!IsNode(d)) return;
  RaiseNodeLevels(d, NodeLevelRows(d), -1);
  DropCellGraphic(0, d);
  NodeCount = std::max(0, NodeCount - 1);
}

void TKsqStringGrid::RemoveAllNodes() {
  bool shown = false;
  for (int row = 0; row < RowCount(); ++row) {
    if (!IsNode(row)) continue;
    shown = OpenNodeAlone(RealRowIndex(row)) || shown;
    RaiseNodeLevels(row, NodeLevelRows(row), -1);
    DropCellGraphic(0, row);
    NodeCount = std::max(0, NodeCount - 1);
  }
  if (shown) RecalcFooter(-1);
  Invalidate();
}

void TKsqStringGrid::MarkSummaryRow(int realRow) {
  const int d = DisplayRowIndex(realRow);
  if (d < 0 || d >= RowCount()) return;
  TCellGraphic* g = GetCellGraphic(0, d);
  if (!g) g = NewCellGraphic(0, d);
  g->CellType = ctSummary;
}

// ---- Expanding and contracting --------------------------------------------------------------
// Each operation recalculates the footer row once, after all the rows it showed or hid. An open
// edit ends before rows show or hide: its value goes to the cell it was opened on, where the
// current row would afterwards name another.
void TKsqStringGrid::ExpandNode(int realRow) {
  EndEditBeforeRowMove();
  if (OpenNodeAlone(realRow)) RecalcFooter(-1);
}

void TKsqStringGrid::ExpandNodeRow(int realRow) {
  if (OpenNode(realRow)) RecalcFooter(-1);
}

void TKsqStringGrid::ContractNode(int realRow) {
  if (CloseNode(realRow)) RecalcFooter(-1);
}

// With ExpandOne every other expanded node closes first. True when rows were shown or hidden.
bool TKsqStringGrid::OpenNodeAlone(int realRow) {
  bool changed = false;
  if (cellNode_->ExpandOne) {
    const int last = RowCount();
    for (int a = FixedRows(); a < last && a < RowCount(); ++a)
      if (IsNode(a) && !IsNodeContracted(a) && RealRowIndex(a) != realRow)
        changed = CloseNode(RealRowIndex(a)) || changed;
  }
  return OpenNode(realRow) || changed;
}

bool TKsqStringGrid::OpenNode(int realRow) {
  const int d = DisplayRowIndex(realRow);
  TCellGraphic* g = NodeGraphic(d);
  if (!g || !g->CellBoolean) return false;
  g->CellBoolean = false;
  const int e = g->CellIndex == 0 ? NextNodeRow(d) : d + 1;
  const bool disjunct = mouseActions_->DisjunctRowSelect();
  const bool rowSelect = Options().Contains(goRowSelect);
  const int row = Row(), top = TopRow();
  if (disjunct) mouseActions_->SetDisjunctRowSelect(false);
  if (rowSelect) SetOptions(Options() - TGridOptions{goRowSelect});
  BeginUpdate();
  ShowRangeHiddenRows(RealRowIndex(d) + 1, RealRowAfter(e) - 1);
  EndUpdate();
  if (rowSelect) {
    SetOptions(Options() + TGridOptions{goRowSelect});
    if (row < RowCount()) SetRow(row);
    if (top < RowCount()) SetTopRow(top);
  }
  if (disjunct) mouseActions_->SetDisjunctRowSelect(true);
  return true;
}

// Contracting a parent hides everything below it and leaves nested nodes expanded.
bool TKsqStringGrid::CloseNode(int realRow) {
  EndControlEdit();
  NodeOperationBusy = true;
  TScopeGuard done([this] { NodeOperationBusy = false; });
  const int d = DisplayRowIndex(realRow);
  TCellGraphic* g = NodeGraphic(d);
  if (!g || g->CellBoolean) return false;
  g->CellBoolean = true;
  // The span counts real rows: rows a filter hides inside it are no reason to reach past it.
  const int realEnd = NodeRealEnd(d);
  const int s = d + 1;
  int end = DisplayRowAtOrAfter(s, realEnd), i = s;
  while (i < end) {
    if (!IsNodeContracted(i)) {
      ++i;
      continue;
    }
    NodeGraphic(i)->CellBoolean = false;
    HideRowRange(RealRowIndex(s), RealRowIndex(i));
    end = DisplayRowAtOrAfter(s, realEnd);
    i = s;
  }
  if (s <= i - 1) HideRowRange(RealRowIndex(s), RealRowIndex(i - 1));
  return true;
}

// The real row past a node's rows: its span cut at the last normal row, or the next node row
// for a span of 0.
int TKsqStringGrid::NodeRealEnd(int row) {
  const TCellGraphic* g = NodeGraphic(row);
  if (g && g->CellIndex > 0) return std::min(RealRowIndex(row) + g->CellIndex, RealRowAfter(LastNormalRow() + 1));
  return RealRowAfter(NextNodeRow(row));
}

// The first displayed row from the given one whose real index reaches the real row (the row
// past the last normal row when none does).
int TKsqStringGrid::DisplayRowAtOrAfter(int from, int realRow) {
  int row = from;
  while (row <= LastNormalRow() && RealRowIndex(row) < realRow) ++row;
  return row;
}

// Every node opens, also with ExpandOne, whose expansions would close the nodes opened before.
void TKsqStringGrid::ExpandAll() {
  EndEditBeforeRowMove();
  OpenAllNodes();
  RecalcFooter(-1);
}

void TKsqStringGrid::OpenAllNodes() {
  BeginUpdate();
  for (int b = FixedRows(); b < RowCount() + HiddenRowTotal(); ++b) {
    if (RowIsHidden(b)) continue;
    const int d = DisplayRowIndex(b);
    if (!IsNode(d)) continue;
    OpenNode(b);
  }
  EndUpdate();
}

// Every top node contracted over its real range; nested nodes stay marked expanded.
void TKsqStringGrid::ContractAll() {
  EndEditBeforeRowMove();
  BeginUpdate();
  OpenAllNodes();
  for (int a = FixedRows(); a < RowCount(); ++a) {
    TCellGraphic* g = NodeGraphic(a);
    if (!g) continue;
    g->CellBoolean = true;
    const int first = RealRowIndex(a), last = NodeRealEnd(a) - 1;
    if (last > first) HideRowRange(first + 1, last);
  }
  PlaceCellControls();
  EndUpdate();
  RecalcFooter(-1);
}

// ---- Parents and rows inserted or removed in nodes ----------------------------------------
int TKsqStringGrid::GetParentNode(int row) {
  if (NodeCount == 0) return -1;
  const bool node = IsNode(row);
  const int level = node ? NodeLevelOf(row) : 65535;
  int result = node ? row : -1;
  int skipped = 0;
  for (int i = row; i >= FixedRows(); --i) {
    if (!IsNode(i) || NodeLevelOf(i) >= level) continue;
    const int n = GetNodeSpan(i);
    if (IsNodeContracted(i)) skipped += n - 1;
    if (i + n - skipped > row) return i;
  }
  return result;
}

void TKsqStringGrid::InsertNodeRow(int realRow, int offset) {
  const int b = DisplayRowIndex(realRow);
  int level = 1;
  const int p = GetParentNode(b);
  if (p != -1) {
    AddNodeSpan(p, 1);
    AddNodeInsertedRows(p, 1);
    ExpandNode(RealRowIndex(p));
    level = NodeLevelOf(p);
  }
  for (int q = p, lv = level; lv > 1 && q != -1 && q >= FixedRows();) {
    const int up = GetParentNode(q);
    if (up == -1 || up == q) break;
    q = up;
    AddNodeSpan(q, 1);
    AddNodeInsertedRows(q, 1);
    ExpandNode(RealRowIndex(q));
    lv = NodeLevelOf(q);
  }
  const bool keepNodeFirst = IsNode(b) && offset == 0;
  if (keepNodeFirst) offset = 1;
  InsertRows(b + offset, 1);
  if (keepNodeFirst) MoveNodeRowContents(b);
  if (p != -1) GetCellProperties(0, b + offset)->SetNodeLevel(level);
}

// The node row's texts and its other columns' objects go to the row below, which was just
// inserted: the node row stays first and empty.
void TKsqStringGrid::MoveNodeRowContents(int row) {
  for (int col = 0; col < ColCount(); ++col) {
    SetCells(col, row + 1, Cells(col, row));
    SetCells(col, row, "");
    if (col == 0) continue;
    SetObjects(col, row + 1, Objects(col, row));
    SetObjects(col, row, nullptr);
  }
}

// The removal takes the row's cell control along and moves those below up, once.
void TKsqStringGrid::RemoveNodeRow(int realRow) {
  const int b = DisplayRowIndex(realRow);
  int c = GetParentNode(b);
  if (c != -1) {
    const int d = NodeLevelOf(c);
    auto shrink = [this](int node) {
      if (GetNodeSpan(node) <= 1) return;
      AddNodeSpan(node, -1);
      AddNodeInsertedRows(node, -1);
    };
    shrink(c);
    while (true) {
      ExpandNode(RealRowIndex(c));
      if (NodeLevelOf(c) <= 1) break;
      const int up = GetParentNode(c);
      if (up == -1 || up == c || NodeLevelOf(up) >= d) break;
      c = up;
      shrink(c);
    }
  }
  RemoveRows(b, 1);
}

void TKsqStringGrid::InsertRowOutsideNode(int realRow) { InsertRows(DisplayRowIndex(realRow), 1); }

void TKsqStringGrid::RemoveRowOutsideNode(int row) { RemoveRowsEx(row, 1); }

// ---- Hits and lines -----------------------------------------------------------------------
bool TKsqStringGrid::IsNodeHit(int row, int x) {
  const int level = NodeLevelOf(row), indent = cellNode_->NodeIndent();
  TNodeHitArea area = kNodeHit[cellNode_->NodeType()];
  if (cellNode_->NodeType() == cnGlyph) {
    const bool glyph = !cellNode_->ExpandGlyph()->Empty();
    area = {glyph ? cellNode_->ExpandGlyph()->Width() / 2 : 0, glyph ? 2 : 0};
  }
  if (!UseRightToLeftAlignment()) return (level - 1) * indent + area.Offset < x && x < level * indent + area.Reach;
  const int bar = RowCount() - FixedRows() > VisibleRowCount() ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  return Width() - 2 - level * indent - area.Reach <= x + bar && x + bar < Width() - (level - 1) * indent;
}

int TKsqStringGrid::GetTreeLineKind(int row) {
  if (IsNode(row)) return 0;
  if (row >= RowCount() - fixedFooters_ - 1) return 1;
  const TCellProperties* next = PropertiesOf(0, row + 1);
  if (!next || next->NodeLevel() < NodeLevelOf(row)) return 1;
  return 2;
}

// ---- The mouse and keys on nodes ----------------------------------------------------------
// Expands a contracted node, contracts an expanded one, as the before-events allow.
void TKsqStringGrid::ToggleNodeByUser(int row) {
  const int realRow = RealRowIndex(row);
  bool allow = true;
  if (IsNodeContracted(row)) {
    OnBeforeExpandNode(this, row, realRow, allow);
    if (!allow) return;
    ExpandNode(realRow);
    OnExpandNode(this, row, realRow);
  } else {
    OnBeforeContractNode(this, row, realRow, allow);
    if (!allow) return;
    ContractNode(realRow);
    OnContractNode(this, row, realRow);
  }
}

// A press on a node button; true when the press ends here.
bool TKsqStringGrid::PressOnNode(int c, int r, const POINT& p, TShiftState shift) {
  // The platform's press does not run for these presses: the application hears of them here.
  if (c != 0 || !IsNode(r) || !IsNodeHit(r, p.x)) {
    if (c == 0 && r >= FixedRows() && HasNodes() && !mouseActions_->RowSelect && !Options().Contains(goRowSizing)) {
      OnMouseDown(this, mbLeft, shift, p.x, p.y);
      OnClickCell(this, r, c);
      return true;
    }
    return false;
  }
  if (r < FixedRows()) {
    if (!mouseActions_->NodeAllExpandContract) return false;
    TCellGraphic* g = NodeGraphic(r);
    if (g->CellBoolean) ExpandAll();
    else ContractAll();
    g->CellBoolean = !g->CellBoolean;
    return false;
  }
  OnMouseDown(this, mbLeft, shift, p.x, p.y);
  OnClickCell(this, r, c);
  ToggleNodeByUser(r);
  if (mouseActions_->MoveRowOnNodeClick && r < RowCount()) SetRow(r);
  return true;
}

// Right expands and Left contracts the node of the current row when its cell is merged.
void TKsqStringGrid::NodeKey(WORD key) {
  if ((key != VK_LEFT && key != VK_RIGHT) || !IsNode(Row()) || !CellIsMerged(Col(), Row())) return;
  if ((key == VK_RIGHT) == IsNodeContracted(Row())) ToggleNodeByUser(Row());
}
