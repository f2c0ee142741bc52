// Row and column insertion, removal and clearing, the merging of equal cells down a column,
// the keyboard's row insertion and deletion, and the selection moved out of the grid.
//
// One object, one cell: a move copies texts and object references and then empties the slot
// it left (also past RowCount) without freeing, so ClearRect, the removals and the
// destructor each meet an object once. A shown editor ends before rows move: its change
// notifications would otherwise write into whichever row now stands under it.
#include <algorithm>
#include <climits>

#include "KsqGridHidden.h"
#include "KsqGridSearchFooter.h"
#include "KsqGridSettings.h"
#include "KsqStringGrid.h"

namespace {
TGridItem* HiddenItem(const TCollection& items, int index) { return static_cast<TGridItem*>(items.Items(index)); }

TCellControlEntry* ControlEntry(const TControlList& list, int index) {
  return static_cast<TCellControlEntry*>(list.ControlAt(index));
}
}  // namespace

void TKsqStringGrid::EndEditBeforeRowMove() {
  if (editorShown_) EndControlEdit();
}

// A shown floating footer makes its row one of the fixed footers (SetVisible), so the row is
// counted once; a style switched to the last row afterwards leaves it the footer's alone.
int TKsqStringGrid::LastMovableRow() const { return RowCount() - std::max(fixedFooters_, FooterRowActive ? 1 : 0) - 1; }

// ---- Clearing -----------------------------------------------------------------------------
void TKsqStringGrid::ClearCellObject(int col, int row) {
  if (!PropertiesOf(col, row)) return;
  if (SuppressCellFree) {
    WriteRawObject(col, row, nullptr);
    return;
  }
  DropCellGraphic(col, row);
  FreeCellProperties(col, row);
}

void TKsqStringGrid::ClearRect(int col1, int row1, int col2, int row2) {
  col1 = std::max(col1, 0);
  row1 = std::max(row1, 0);
  if (col2 < col1 || row2 < row1) return;
  const bool destroying = ComponentState().Contains(csDestroying);
  for (int row = row1; row <= row2; ++row)
    for (int col = col1; col <= col2; ++col) {
      ClearCellObject(col, row);
      if (!destroying && !ReadRawCell(col, row).empty()) WriteRawCell(col, row, "");
    }
  if (col1 == 0 && row1 == 0 && col2 >= TotalColumnCount() - 1 && row2 >= RowCount() - 1 && !SuppressCellFree)
    PropertiesCreated = false;
  if (!destroying && !SuppressCellsChanged) CellsChanged(TRect(col1, row1, col2, row2));
}

void TKsqStringGrid::ClearRows(int row, int count) {
  if (RowCount() > 0 && ColCount() > 0 && count > 0 && row >= 0)
    ClearRect(0, row, TotalColumnCount() - 1, row + count - 1);
}

void TKsqStringGrid::ClearCols(int col, int count) {
  if (RowCount() > 0 && ColCount() > 0 && count > 0 && col >= 0) ClearRect(col, 0, col + count - 1, RowCount() - 1);
}

// A contracted node's rows are hidden: the nodes open first, so those rows clear too.
void TKsqStringGrid::ClearAll() {
  if (HasNodes() && !ComponentState().Contains(csDestroying)) RemoveAllNodes();
  if (RowCount() > 0 && ColCount() > 0) ClearRect(0, 0, TotalColumnCount() - 1, RowCount() - 1);
  lookupText_.clear();
}

void TKsqStringGrid::ClearSelection() {
  const TGridRect s = Selection();
  if (mouseActions_->DisjunctRowSelect()) {
    for (int row = FixedRows(); row < RowCount(); ++row) {
      const int mark = mouseActions_->RowSelectPersistent ? RealRowIndex(row) : row;
      if (mark < static_cast<int>(disjunctRows_.size()) && disjunctRows_[mark]) ClearRows(row, 1);
    }
  } else if (mouseActions_->DisjunctColSelect()) {
    for (int col = FixedCols(); col < ColCount(); ++col)
      if (col < static_cast<int>(disjunctCols_.size()) && disjunctCols_[col]) ClearCols(col, 1);
  } else {
    ClearRect(s.Left, s.Top, s.Right, s.Bottom);
  }
}

// ---- Row marks, hidden rows and cell controls kept in step --------------------------------
void TKsqStringGrid::DropRowMarks(std::vector<bool>& marks, int row, int count) {
  if (row < 0 || row >= static_cast<int>(marks.size())) return;
  const int n = std::min<int>(count, static_cast<int>(marks.size()) - row);
  marks.erase(marks.begin() + row, marks.begin() + row + n);
}

// Hidden rows behind a removed or inserted range keep pointing at their own place.
void TKsqStringGrid::ShiftHiddenRowsAbove(int realRow, int delta) {
  for (int i = 0; i < hiddenRows_->Count(); ++i)
    if (TGridItem* item = HiddenItem(*hiddenRows_, i); item->Idx > realRow) item->Idx += delta;
}

void TKsqStringGrid::ShiftCellControlRows(int fromRealRow, int delta) {
  for (int i = 0; i < cellControls_->Count(); ++i)
    if (TCellControlEntry* entry = ControlEntry(*cellControls_, i); entry->Row >= fromRealRow) entry->Row += delta;
}

void TKsqStringGrid::DropCellControlsInRows(int row, int count) {
  for (int i = cellControls_->Count() - 1; i >= 0; --i) {
    TCellControlEntry* entry = ControlEntry(*cellControls_, i);
    if (entry->Row < row || entry->Row >= row + count) continue;
    if (entry->Control) entry->Control->SetVisible(false);
    cellControls_->DeleteAt(i);
  }
}

// ---- Insertion ----------------------------------------------------------------------------
void TKsqStringGrid::InsertRows(int row, int count, bool moveControls) {
  if (row < 0 || count <= 0) return;
  EndEditBeforeRowMove();
  const int footer = FooterRowActive ? 1 : 0;
  row = std::min(row, RowCount() - footer);
  const int realRow = RealRowIndex(row);
  const int lastWidth = ColWidths(ColCount() - 1);
  for (int i = 0; i < count; ++i) InsertRow(row);
  SetRowCount(RowCount());
  if (showModified_->Enabled && row < static_cast<int>(rowModified_.size()))
    rowModified_.insert(rowModified_.begin() + row, count, false);
  SetColWidths(ColCount() - 1, lastWidth);
  ShiftHiddenRowsAbove(realRow - 1, count);
  if (moveControls && cellControls_->Count() > 0) {
    ShiftCellControlRows(realRow, count);
    PlaceCellControls();
  }
  if (!ComponentState().Contains(csDestroying)) CellsChanged(TRect(0, row, ColCount() - 1, row + count));
}

void TKsqStringGrid::AddRow() {
  if (FooterRowActive) {
    InsertRows(RowCount() - 1, 1, true);
    return;
  }
  InsertRows(RowCount(), 1, true);
}

// ---- Removal ------------------------------------------------------------------------------
// Frees the rows' cell objects (hidden columns' too), then takes the rows out.
void TKsqStringGrid::RemoveRows(int row, int count) {
  if (row < 0 || count <= 0 || row >= RowCount()) return;
  count = std::min(count, RowCount() - row);
  ForgetNodesInRows(row, count);
  FreePropertiesInRange(0, row, INT_MAX, row + count - 1);
  RemoveRowRange(row, count, true);
}

void TKsqStringGrid::RemoveRowsEx(int row, int count) {
  if (row < 0 || count <= 0 || row >= RowCount()) return;
  count = std::min(count, RowCount() - row);
  ForgetNodesInRows(row, count);
  FreePropertiesInRange(0, row, INT_MAX, row + count - 1);
  SelectCell(Col(), Row());
  RemoveRowRange(row, count, true);
  if (mouseActions_->DisjunctRowSelect()) {
    disjunctRowOrder_->Clear();
    for (int r = 0; r < static_cast<int>(disjunctRows_.size()); ++r)
      if (disjunctRows_[r]) disjunctRowOrder_->InsertValue(disjunctRowOrder_->Count(), r);
  }
  const int visible = VisibleRowCount();
  if (TopRow() >= RowCount() + FixedRows() - visible - 2 && RowCount() - visible - 1 > 0)
    SetTopRow(std::max(FixedRows(), RowCount() + FixedRows() - visible - 2));
}

void TKsqStringGrid::RemoveRowsNoFree(int row, int count) {
  if (row < 0 || count <= 0 || row >= RowCount()) return;
  RemoveRowRange(row, count, false);
}

// A node row that leaves takes its node along: the rows it covered are no longer inside it.
void TKsqStringGrid::ForgetNodesInRows(int row, int count) {
  for (int r = row + count - 1; r >= row; --r)
    if (IsNode(r)) RemoveNode(RealRowIndex(r));
}

// The rows leave through the platform's deletion, which takes texts, objects and heights of
// the rows below up with it; the slots past the end are empty afterwards.
void TKsqStringGrid::RemoveRowRange(int row, int count, bool full) {
  if (row < 0 || count <= 0 || row >= RowCount()) return;
  count = std::min(count, RowCount() - row);
  EndEditBeforeRowMove();
  const int realRow = RealRowIndex(row);
  if (full) DropCellControlsInRows(realRow, count);
  const int footers = fixedFooters_;
  const bool disjunct = mouseActions_->DisjunctRowSelect();
  const TGridOptions options = Options();
  const int lastWidth = ColWidths(ColCount() - 1);
  const int top = TopRow(), current = Row();
  fixedFooters_ = 0;
  TUpdateGuard update(*this);
  TScopeGuard restoreFooters([&] { fixedFooters_ = footers; });
  if (HasNodes() && current < RowCount()) MoveToCell(FixedCols(), current);
  if (options.Contains(goRowSelect) && FixedRows() < RowCount() - 1) SetOptions(options - TGridOptions{goRowSelect});
  ShiftHiddenRowsAbove(realRow, -count);
  for (int i = 0; i < count; ++i) {
    DeleteRow(row);
    if (disjunct && !mouseActions_->RowSelectPersistent) DropRowMarks(disjunctRows_, row, 1);
  }
  // The modified marks leave with their rows, or they would mark the rows moving up.
  if (showModified_->Enabled) DropRowMarks(rowModified_, row, count);
  SetRowCount(RowCount());
  maxRowCount_ = std::max(RowCount(), maxRowCount_ - count);
  SetColWidths(ColCount() - 1, lastWidth);
  PlaceCurrentAfterRemoval(current, top);
  if (options.Contains(goRowSelect) && !(Options() == options) && FixedRows() < RowCount()) SetOptions(options);
  CellsChanged(TRect(0, row, ColCount() - 1, row + count));
  if (cellControls_->Count() > 0) {
    ShiftCellControlRows(realRow + count, -count);
    PlaceCellControls();
  }
}

// The current row keeps its index, so the row below takes its place; past the end the last
// row becomes current, and without normal rows the selection leaves the grid. The top row
// stays only as far as rows are left to fill the view below it: past that, the rows above
// would stay out of view with no scroll bar left to bring them back.
void TKsqStringGrid::PlaceCurrentAfterRemoval(int row, int topRow) {
  const int fixedRows = GetFixedRows();
  TScopeGuard keepRowsInView([this] {
    const int lastTop = std::max(FixedRows(), MaxTopLeft().Y);
    if (TopRow() > lastTop && lastTop < RowCount()) SetTopRow(lastTop);
  });
  if (row < RowCount()) {
    if (row >= fixedRows) MoveToCell(Col(), row);
    if (topRow < RowCount()) SetTopRow(std::max(topRow, FixedRows()));
    return;
  }
  if (fixedRows < RowCount()) {
    MoveToCell(Col(), RowCount() - 1);
  } else {
    HideSelection();
  }
  selectionHidden_ = false;
}

void TKsqStringGrid::RemoveSelectedRows() {
  TUpdateGuard update(*this);
  if (mouseActions_->DisjunctRowSelect()) {
    std::vector<int> rows;
    for (int row = LastMovableRow(); row >= FixedRows(); --row) {
      const int mark = mouseActions_->RowSelectPersistent ? RealRowIndex(row) : row;
      if (mark < static_cast<int>(disjunctRows_.size()) && disjunctRows_[mark]) rows.push_back(row);
    }
    for (int row : rows) RemoveRows(row, 1);
    ClearDisjunctRows();
    return;
  }
  const TGridRect s = Selection();
  for (int row = s.Bottom; row >= s.Top; --row) RemoveRows(row, 1);
}

// ---- Columns ------------------------------------------------------------------------------
// The saved cells of hidden rows shift with the columns they belong to.
void TKsqStringGrid::ShiftHiddenRowCells(int col, int count, bool insert) {
  for (int i = 0; i < hiddenRows_->Count(); ++i) {
    TStrings* cells = HiddenItem(*hiddenRows_, i)->Items();
    if (col >= cells->Count()) continue;
    for (int n = 0; n < count; ++n) {
      if (insert) {
        cells->InsertObject(col, "", nullptr);
      } else if (col < cells->Count()) {
        FreeProperties(dynamic_cast<TCellProperties*>(cells->Objects(col)));
        cells->Delete(col);
      }
    }
  }
}

void TKsqStringGrid::RemoveCols(int col, int count) {
  const int total = TotalColumnCount();
  if (col < 0 || count <= 0 || col >= total) return;
  count = std::min(count, total - col);
  EndEditBeforeRowMove();
  ClearCols(col, count);
  for (int i = 0; i < count; ++i) DeleteColumn(col);
  ShiftHiddenRowCells(col, count, false);
  for (int i = col; i < 513; ++i) columnVisible_[i] = i + count < 513 ? columnVisible_[i + count] : true;
  SetColCount(ColCount());
  CellsChanged(TRect(col, 0, col + count, RowCount() - 1));
}

void TKsqStringGrid::InsertCols(int col, int count) {
  if (col < 0 || count <= 0) return;
  EndEditBeforeRowMove();
  col = std::min(col, TotalColumnCount());
  for (int i = 0; i < count; ++i) InsertColumn(col);
  ShiftHiddenRowCells(col, count, true);
  for (int i = 512; i >= col + count && i - count >= 0; --i) columnVisible_[i] = columnVisible_[i - count];
  for (int i = col; i < std::min(col + count, 513); ++i) columnVisible_[i] = true;
  SetColCount(ColCount());
}

// ---- Merging down a column ----------------------------------------------------------------
void TKsqStringGrid::SplitColumnCells(int col) {
  if (col < 0 || col >= ColCount()) return;
  for (int row = 0; row < RowCount() - fixedFooters_ - 1; ++row) {
    if (!CellSpansRows(col, row) || !CellIsBase(col, row)) continue;
    const int span = GetCellSpan(col, row).Y;
    SplitCellRange(col, row);
    row += span;
  }
}

void TKsqStringGrid::MergeColumnCells(int col, bool first) {
  if (col < 0 || col >= ColCount()) return;
  const int lastRow = RowCount() - fixedFooters_ - 1;
  int start = FixedRows();
  for (int row = start + 1; row <= lastRow + 1; ++row) {
    const bool same = row <= lastRow && GetCellText(col, row) == GetCellText(col, row - 1) &&
                      (first || RowsShareVerticalMerges(row, row - 1));
    if (same) continue;
    if (row - start > 1) MergeCellRange(col, start, 1, row - start);
    start = row;
  }
}

// ---- The keyboard's insertion and deletion ------------------------------------------------
// Without nodes the real row goes to InsertRows as it is (a displayed row when nothing is
// hidden); node rows come with the row nodes.
// A row inserted or deleted inside a node widens or narrows the node and those around it.
void TKsqStringGrid::AutoInsertRow(int realRow) {
  if (!HasNodes()) InsertRows(realRow, 1, true);
  else if (GetParentNode(DisplayRowIndex(realRow)) == -1) InsertRowOutsideNode(realRow);
  else InsertNodeRow(realRow, 0);
  OnAutoInsertRow(this, realRow);
}

void TKsqStringGrid::AutoDeleteRow(int row) {
  const int normalRows = RowCount() - FixedRows() - fixedFooters_;
  if (HasNodes() && GetParentNode(row) == -1) RemoveRowOutsideNode(row);
  else if (HasNodes()) RemoveNodeRow(RealRowIndex(row));
  else if (normalRows == 1 && !FixedRowAlways) ClearRows(row, 1);
  else RemoveRows(row, 1);
  OnAutoDeleteRow(this, row);
}

// Insert puts a row before the current one (after it with pInsertAfter, moving onto it);
// Delete removes the current row (empties the only one). Events may refuse either.
void TKsqStringGrid::RowInsertDeleteKey(WORD key, TShiftState shift) {
  const bool modifiers = shift.Contains(ssCtrl) || shift.Contains(ssShift) || shift.Contains(ssAlt);
  if (key == VK_INSERT && !modifiers && navigation_->AllowInsertRow) {
    bool canInsert = true;
    CanInsertRow(Row(), canInsert);
    if (!canInsert) return;
    const bool after = navigation_->InsertPosition == pInsertAfter;
    if (after && FixedRowAlways && FixedRows() == RowCount()) {
      AutoInsertRow(RealRowIndex(Row()));
      SetRow(1);
    } else if (after) {
      AutoInsertRow(RealRowIndex(Row()) + 1);
      SetRow(Row() + 1);
    } else {
      AutoInsertRow(RealRowIndex(Row()));
    }
    FootersChanged();
  }
  if (key == VK_DELETE && !shift.Contains(ssAlt) && navigation_->AllowDeleteRow &&
      RowCount() - FixedRows() - fixedFooters_ > 0) {
    bool canDelete = true;
    OnCanDeleteRow(this, Row(), canDelete);
    if (!canDelete) return;
    AutoDeleteRow(Row());
    if (FooterRowActive && Row() == RowCount() - 1 && RowCount() > 1) SetRow(RowCount() - 2);
    RememberEditCell(Col(), Row());
    FootersChanged();
  }
}

// ---- The selection out of the grid and back -----------------------------------------------
void TKsqStringGrid::HideSelection() {
  hiddenSelection_ = Selection();
  SetSelection(TGridRect{ColCount(), RowCount(), ColCount(), RowCount()});
  selectionHidden_ = true;
}

void TKsqStringGrid::RestoreSelection() {
  selectionHidden_ = false;
  const TGridRect& r = hiddenSelection_;
  if (r.Left < ColCount() && r.Top < RowCount() && r.Left >= 0 && r.Top >= 0) {
    SetSelection(r);
    return;
  }
  const int left = FixedColAlways && FixedCols() >= ColCount() ? 0 : FixedCols();
  const int top = FixedRowAlways && FixedRows() >= RowCount() ? 0 : FixedRows();
  SetSelection(TGridRect{left, top, left, top});
}

void TKsqStringGrid::ShowCell(int col, int row) {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return;
  const int visibleCols = VisibleColCount(), visibleRows = VisibleRowCount();
  int left = LeftCol(), top = TopRow();
  if (col < LeftCol() || col >= LeftCol() + visibleCols) {
    MoveToCell(col, Row());
    left = std::max(FixedCols(), col - visibleCols / 2);
  }
  if (row < TopRow() || row >= TopRow() + visibleRows) {
    SetRow(row);
    top = std::max(FixedRows(), row - visibleRows / 2);
  }
  left = std::min(left, ColCount() - visibleCols + 1);
  top = std::min(top, RowCount() - visibleRows + 1);
  if (searchFooter_->Visible() && top == RowCount() - visibleRows) ++top;  // the panel covers the last row
  if (FixedCols() + visibleCols < ColCount()) SetLeftCol(std::max(FixedCols(), std::min(left, ColCount() - 1)));
  if (FixedRows() + visibleRows < RowCount()) SetTopRow(std::max(FixedRows(), std::min(top, RowCount() - 1)));
}
