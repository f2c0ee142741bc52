// TBaseGrid's merged ranges: what the stored spans mean, merging and splitting, and the
// rectangles of cells and ranges for the scroll position.
#include <algorithm>
#include <climits>

#include "BaseGrid.h"

namespace {
LONG ClampToLong(int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }
}  // namespace

// A covered cell counts only when its offset leads to an in-grid base cell whose span reaches
// back over it; a base cell's span is cut at the last column and row. Anything else (a base
// without properties, a negative or mixed span, an offset out of the grid) is a cell alone,
// so no caller follows a span out of the grid or from one covered cell to another.
TBaseGrid::TMergeRange TBaseGrid::MergeRangeOf(int col, int row) const {
  const TMergeRange alone{{col, row}, {col, row}};
  const TCellProperties* p = PropertiesOf(col, row);
  if (!p || !InGrid(col, row)) return alone;
  TGridCoord base{col, row};
  if (!p->IsBaseCell()) {
    const int dx = p->CellSpanX(), dy = p->CellSpanY();
    if (dx < 0 || dy < 0 || (dx == 0 && dy == 0)) return alone;
    base = {col - dx, row - dy};
    if (!InGrid(base.X, base.Y)) return alone;
    p = PropertiesOf(base.X, base.Y);
    if (!p || !p->IsBaseCell()) return alone;
  }
  if (p->CellSpanX() < 0 || p->CellSpanY() < 0) return alone;
  const TGridCoord last{base.X + std::min(p->CellSpanX(), ColCount() - 1 - base.X),
                        base.Y + std::min(p->CellSpanY(), RowCount() - 1 - base.Y)};
  if (last.X < col || last.Y < row) return alone;
  return {base, last};
}

TGridCoord TBaseGrid::ResolveBaseCell(int col, int row) const { return MergeRangeOf(col, row).Base; }

TGridCoord TBaseGrid::GetCellSpan(int col, int row) const {
  const TMergeRange r = MergeRangeOf(col, row);
  return {r.Last.X - r.Base.X, r.Last.Y - r.Base.Y};
}

bool TBaseGrid::CellIsMerged(int col, int row) const { return MergeRangeOf(col, row).Merged(); }

bool TBaseGrid::CellIsMergedPart(int col, int row) const {
  const TMergeRange r = MergeRangeOf(col, row);
  return r.Merged() && !(r.Base == TGridCoord{col, row});
}

bool TBaseGrid::CellSpansColumns(int col, int row) const {
  const TMergeRange r = MergeRangeOf(col, row);
  return r.Last.X > r.Base.X;
}

bool TBaseGrid::CellSpansRows(int col, int row) const {
  const TMergeRange r = MergeRangeOf(col, row);
  return r.Last.Y > r.Base.Y;
}

bool TBaseGrid::CellIsBase(int col, int row) const { return MergeRangeOf(col, row).Base == TGridCoord{col, row}; }

bool TBaseGrid::TestBaseCell(int col, int row, TGridCoord& base) const {
  base = MergeRangeOf(col, row).Base;
  return base == TGridCoord{col, row};
}

bool TBaseGrid::RowsShareVerticalMerges(int row1, int row2) const {
  bool found = false;
  for (int col = 0; col < ColCount(); ++col) {
    const TMergeRange a = MergeRangeOf(col, row1), b = MergeRangeOf(col, row2);
    if (a.Last.Y == a.Base.Y || b.Last.Y == b.Base.Y) continue;
    if (a.Base.Y != b.Base.Y) return false;
    found = true;
  }
  return found;
}

// Texts stay where they are: the covered cells' texts come back after a split.
bool TBaseGrid::MergeCellRange(int col, int row, int spanX, int spanY) {
  if (spanX < 1 || spanY < 1 || col < 0 || row < 0) return false;
  if (int64_t(col) + spanX > ColCount() || int64_t(row) + spanY > RowCount()) return false;
  const int lastCol = col + spanX - 1, lastRow = row + spanY - 1;
  for (int c = col; c <= lastCol; ++c)
    for (int r = row; r <= lastRow; ++r)
      if (CellIsMerged(c, r)) SplitCellRange(c, r);
  for (int c = col; c <= lastCol; ++c)
    for (int r = row; r <= lastRow; ++r) {
      TCellProperties* p = GetCellProperties(c, r);
      const bool base = c == col && r == row;
      p->SetIsBaseCell(base);
      p->SetCellSpanX(base ? spanX - 1 : c - col);
      p->SetCellSpanY(base ? spanY - 1 : r - row);
    }
  for (int c = col; c <= lastCol; ++c)
    for (int r = row; r <= lastRow; ++r) RedrawCell(c, r);
  return true;
}

// A cell alone (also one with nonsense spans) is reset to a plain unmerged cell.
void TBaseGrid::SplitCellRange(int col, int row) {
  GetCellProperties(col, row);
  const TMergeRange range = MergeRangeOf(col, row);
  for (int c = range.Base.X; c <= range.Last.X; ++c)
    for (int r = range.Base.Y; r <= range.Last.Y; ++r) {
      TCellProperties* p = GetCellProperties(c, r);
      p->SetIsBaseCell(true);
      p->SetCellSpanX(-1);
      p->SetCellSpanY(-1);
    }
  for (int c = range.Base.X; c <= range.Last.X; ++c)
    for (int r = range.Base.Y; r <= range.Last.Y; ++r) RedrawCell(c, r);
}

// ---- Geometry -----------------------------------------------------------------------------
// The platform's line width is always 0 here, so cells lie edge to edge. Scrolled cells are
// placed from the first scrolled one (LeftCol, TopRow), so the sums run only over the cells
// between it and this one, whatever the scroll position.
TRect TBaseGrid::GetUnclippedCellRect(int col, int row) {
  if (!InGrid(col, row)) return TRect();
  auto place = [](int index, int fixed, int first, int64_t fixedExtent, auto sum) -> int64_t {
    if (index < fixed) return sum(0, index);
    return fixedExtent + (index >= first ? sum(first, index) : -sum(index, first));
  };
  const int64_t x = place(col, FixedCols(), LeftCol(), FixedColumnsWidth(),
                          [this](int from, int to) { return ColumnsWidth(from, to); });
  const int64_t y = place(row, FixedRows(), TopRow(), FixedRowsTotalHeight(),
                          [this](int from, int to) { return RowsHeight(from, to); });
  return TRect(ClampToLong(x), ClampToLong(y), ClampToLong(x + ColWidths(col)), ClampToLong(y + RowHeights(row)));
}

TRect TBaseGrid::GetSpanRect(int col, int row) {
  if (!InGrid(col, row)) return TRect();
  const TMergeRange range = MergeRangeOf(col, row);
  if (!range.Merged()) return GetUnclippedCellRect(col, row);
  const TRect a = GetUnclippedCellRect(range.Base.X, range.Base.Y);
  const TRect b = GetUnclippedCellRect(range.Last.X, range.Last.Y);
  return TRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom));
}

TSize TBaseGrid::GetSpanSize(int col, int row) {
  const TRect r = GetSpanRect(col, row);
  return TSize(r.Width(), r.Height());
}

// ---- Repainting ---------------------------------------------------------------------------
void TBaseGrid::RedrawCell(int col, int row) {
  if (!HandleAllocated()) return;
  const RECT r = GetSpanRect(col, row);
  ::InvalidateRect(Handle(), &r, TRUE);
}

// A range in the fixed rows may reach from a scrolled column into the visible ones: the
// platform repaints only what it scrolled in, so the whole range is repainted.
void TBaseGrid::RedrawMergedFixedRowCells() {
  if (FixedRows() == 0) return;
  const int last = std::min(LeftCol() + VisibleColCount(), ColCount() - 1);
  for (int col = LeftCol(); col <= last; ++col)
    for (int row = 0; row < FixedRows(); ++row)
      if (CellIsMerged(col, row)) RedrawCell(col, row);
}

void TBaseGrid::RedrawMergedFixedColumnCells() {
  if (FixedCols() == 0) return;
  const int last = std::min(TopRow() + VisibleRowCount(), RowCount() - 1);
  for (int row = TopRow(); row <= last; ++row)
    for (int col = 0; col < FixedCols(); ++col)
      if (CellIsMerged(col, row)) RedrawCell(col, row);
}
