// Disjunct row and column selection (one flag per row or column, and the selected rows in
// the order they were selected), repainting of cells and ranges, and search highlighting
// across the grid.
#include <algorithm>

#include "KsqGridInternal.h"
#include "KsqGridSettings.h"
#include "KsqStringGrid.h"
#include "MiniHtmlHelpers.h"

using namespace ksq_grid_internal;

namespace {
// Grows the vector on demand, so a flag past the end reads as false: with 3 flags, asking for
// index 7 leaves 8. Only the upper end is handled, so the index must not be negative.
bool FlagOf(std::vector<bool>& flags, int index) {
  if (index >= static_cast<int>(flags.size())) flags.resize(index + 1, false);
  return flags[index];
}
}  // namespace

// FlagOf is called only to make the slot exist. Neither the repaint nor the selection order is
// touched here; the callers see to both.
void TKsqStringGrid::SetFlag(std::vector<bool>& flags, int index, bool value) {
  FlagOf(flags, index);
  flags[index] = value;
}

bool TKsqStringGrid::DisjunctRowFlag(int row) { return FlagOf(disjunctRows_, row); }

// Gives the index under which a row's flag is kept. With RowSelectPersistent that is the real row,
// so a grid row has to pass through here before it is used on the flags.
int TKsqStringGrid::DisjunctFlagRow(int row) {
  return mouseActions_->DisjunctRowSelect() && mouseActions_->RowSelectPersistent ? RealRowIndex(row) : row;
}

// ---- Queries ------------------------------------------------------------------------------
bool TKsqStringGrid::IsRowSelected(int row) {
  CheckRow(row);
  if (mouseActions_->DisjunctRowSelect()) return FlagOf(disjunctRows_, row);
  const TGridRect s = Selection();
  // The selection may run upwards, so the ends are sorted first: Top 5 and Bottom 2 cover rows 2
  // to 5.
  return row >= std::min(s.Top, s.Bottom) && row <= std::max(s.Top, s.Bottom);
}

// Looks at the column flags alone; the ordinary selection rectangle plays no part, unlike in
// IsRowSelected.
bool TKsqStringGrid::IsColSelected(int col) {
  CheckCol(col, ColCount());
  return FlagOf(disjunctCols_, col);
}

int TKsqStringGrid::CountSelectedRows() {
  if (!mouseActions_->DisjunctRowSelect()) {
    const TGridRect s = Selection();
    // Top 5 and Bottom 2 give 4 rows, and a single row gives 1, so the result is never 0 in this
    // mode.
    return std::abs(s.Bottom - s.Top) + 1;
  }
  // The flags may be fewer than the rows, since they grow on demand, or more. Hidden rows are
  // added because flags can be kept by real row: 10 rows, 2 hidden and 5 flags count over 5.
  const int n = std::min<int>(RowCount() + HiddenRowTotal(), static_cast<int>(disjunctRows_.size()));
  return static_cast<int>(std::count(disjunctRows_.begin(), disjunctRows_.begin() + n, true));
}

// ---- Changing the selection ---------------------------------------------------------------
void TKsqStringGrid::SetDisjunctRow(int row, bool select) {
  CheckRow(row);
  bool allow = true;
  OnRowDisjunctSelect(this, row, select, allow);
  // A handler's refusal leaves flag and order untouched, and OnRowDisjunctSelected does not fire.
  if (!allow) return;
  if (FlagOf(disjunctRows_, row) != select) {
    SetFlag(disjunctRows_, row, select);
    InvalidateRow(row);
  }
  // A row is listed once and keeps its first place: selecting 4, 2 and 4 again gives the order 4,
  // 2.
  if (select && !disjunctRowOrder_->HasValue(row)) disjunctRowOrder_->AddValue(row);
  if (!select) disjunctRowOrder_->DeleteValue(row);
  OnRowDisjunctSelected(this, row);
}

void TKsqStringGrid::SetDisjunctCol(int col, bool select) {
  CheckCol(col, ColCount());
  if (FlagOf(disjunctCols_, col) == select) return;
  SetFlag(disjunctCols_, col, select);
  InvalidateCol(col);
}

void TKsqStringGrid::ClearDisjunctRows() {
  // The repaint has to come before the clearing, as the flags tell which rows to repaint. No
  // selection events fire.
  for (int row = 0; row < static_cast<int>(disjunctRows_.size()); ++row)
    if (disjunctRows_[row]) InvalidateRow(row);
  disjunctRows_.clear();
  // Flags and order are emptied together; a row left in the order would keep its old place when
  // selected again.
  disjunctRowOrder_->Clear();
}

void TKsqStringGrid::ClearDisjunctCols() {
  for (int col = 0; col < static_cast<int>(disjunctCols_.size()); ++col)
    if (disjunctCols_[col]) InvalidateCol(col);
  disjunctCols_.clear();
}

void TKsqStringGrid::SelectionToDisjunctRows(bool all) {
  const TGridRect s = Selection();
  // With one fixed row, 6 rows and rows 2 to 3 selected, all also clears 1, 4 and 5; without it
  // the earlier flags stay.
  for (int row = FixedRows(); row < RowCount(); ++row) {
    const bool inside = row >= s.Top && row <= s.Bottom;
    if (!inside && !all) continue;
    // Each row goes through the events, so a handler can refuse single rows.
    SetDisjunctRow(DisjunctFlagRow(row), inside);
  }
}

void TKsqStringGrid::SelectionToDisjunctCols(bool all) {
  const TGridRect s = Selection();
  for (int col = FixedCols(); col < ColCount(); ++col) {
    const bool inside = col >= s.Left && col <= s.Right;
    if (inside || all) SetDisjunctCol(col, inside);
  }
}

void TKsqStringGrid::MoveToCell(int col, int row) { MoveCurrent(col, row, true, true); }

// ---- Repainting ---------------------------------------------------------------------------
void TKsqStringGrid::InvalidateCellPair(int col1, int row1, int col2, int row2) {
  InvalidateCell(col1, row1);
  InvalidateCell(col2, row2);
}

// The range is cut to the grid first, so its corners are real cells.
void TKsqStringGrid::InvalidateCellRange(const TGridRect& cells) {
  if (cells.Left < 0 || cells.Top < 0 || cells.Right < 0 || cells.Bottom < 0) return;
  const TGridRect r{cells.Left, cells.Top, std::min(cells.Right, ColCount() - 1),
                    std::min(cells.Bottom, RowCount() - 1)};
  // A range that starts beyond the grid has Left above Right or Top above Bottom once cut, and is
  // dropped.
  if (r.Left > r.Right || r.Top > r.Bottom || !HandleAllocated()) return;
  const TRect first = CellRect(r.Left, r.Top), last = CellRect(r.Right, r.Bottom);
  // UnionRect ignores an empty rectangle, so a corner without width would shrink the area to the
  // other corner; the whole grid is repainted instead.
  if (first.Width() <= 0 || last.Width() <= 0) {
    Invalidate();
    return;
  }
  RECT area;
  UnionRect(&area, &first, &last);
  ::InvalidateRect(Handle(), &area, FALSE);
}

// ---- Search highlighting ------------------------------------------------------------------
// Each stored cell of the block (cut to the grid) is rewritten as it stands, merged cells
// included, so that a base cell is changed once.
void TKsqStringGrid::RehighlightBlock(const TGridRect& block,
                                      const std::function<std::string(const std::string&)>& change) {
  const int lastCol = std::min(block.Right, TotalColumnCount() - 1), lastRow = std::min(block.Bottom, RowCount() - 1);
  for (int row = std::max(block.Top, 0); row <= lastRow; ++row)
    for (int col = std::max(block.Left, 0); col <= lastCol; ++col)
      if (const std::string text = ReadRawCell(col, row); !text.empty()) WriteRawCell(col, row, change(text));
  Invalidate();
}

void TKsqStringGrid::HighlightTextInBlock(const std::string& text, const std::string& tag, const TGridRect& block,
                                          bool caseSensitive) {
  RehighlightBlock(
      block, [&](const std::string& cell) { return minihtml::HighlightHtmlText(cell, text, tag, caseSensitive); });
}

// The tag must be the one the highlighting used.
void TKsqStringGrid::RemoveBlockHighlight(const std::string& tag, const TGridRect& block) {
  RehighlightBlock(block, [&](const std::string& cell) { return minihtml::RemoveHtmlTagPair(cell, tag); });
}

namespace {
// The whole grid, or its normal cells only.
TGridRect HighlightBlock(TKsqStringGrid& grid, bool all) {
  if (all) return {0, 0, grid.TotalColumnCount() - 1, grid.RowCount() - 1};
  // With 2 fixed columns, 10 in total and 1 fixed at the right, columns 2 to 7 are taken.
  return {grid.FixedCols(), grid.FixedRows(), grid.TotalColumnCount() - grid.FixedRightCols() - 1,
          grid.RowCount() - grid.FixedFooters() - 1};
}
}  // namespace

void TKsqStringGrid::HighlightTextInGrid(const std::string& text, bool caseSensitive, bool all) {
  HighlightTextInBlock(text, kHighlightTag, HighlightBlock(*this, all), caseSensitive);
}

// Pass the same all as for highlighting: fixed cells marked with true keep their tags if removed
// with false.
void TKsqStringGrid::RemoveGridHighlight(bool all) { RemoveBlockHighlight(kHighlightTag, HighlightBlock(*this, all)); }
