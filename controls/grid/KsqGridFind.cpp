// Finding cells: the range of a search walked column by column or row by row, forwards or
// backwards, from a start cell, each cell's text compared by the running options.
//
// The range never reaches past the grid: rows past RowCount read as empty texts and would
// match the search for empty cells, and a match in a row that stays hidden is no place to go.
#include <algorithm>

#include "KsqGridSettings.h"
#include "KsqStringGrid.h"
#include "KsqUtil.h"
#include "MiniHtmlHelpers.h"

namespace {
constexpr const char* kEmptyCellSearch = "\"\"";
}

TKsqStringGrid::TFindRange TKsqStringGrid::FindRangeFor(TGridFindOptions options) {
  TFindRange r{FixedCols(), FixedRows(), ColCount() - fixedRightCols_ - 1, RowCount() - fixedFooters_ - 1};
  if (options.Contains(foFixedCells)) r = {0, 0, ColCount() - 1, RowCount() - 1};
  if (options.Contains(foSelection)) {
    const TGridRect s = Selection();
    r = {std::max(s.Left, 0), std::max(s.Top, 0), std::min(s.Right, ColCount() - 1),
         std::min(s.Bottom, RowCount() - 1)};
  }
  if (options.Contains(foHiddenColumns)) r.Col1 += hiddenColCount_;
  if (options.Contains(foHiddenRows)) r.Row1 += HiddenRowTotal();
  if (options.Contains(foCurrentRow)) r.Row0 = r.Row1 = Row();
  if (options.Contains(foGivenRow)) r.Row0 = r.Row1 = FindRow;
  if (options.Contains(foCurrentColumn)) r.Col0 = r.Col1 = Col();
  if (options.Contains(foGivenColumn)) r.Col0 = r.Col1 = FindCol;
  return r;
}

TPoint TKsqStringGrid::FindCell(TPoint start, const std::string& text, TGridFindOptions options, bool wide,
                                const std::wstring& wideText) {
  findOptions_ = options;
  const bool caseSensitive = options.Contains(foCaseSensitive);
  findText_ = caseSensitive ? text : AnsiUpperCase(text);
  findWideText_ = wideText;
  if (!caseSensitive) CharUpperBuffW(findWideText_.data(), static_cast<DWORD>(findWideText_.size()));
  if (ColCount() == FixedCols() || ColCount() == 0 || RowCount() == FixedRows() || RowCount() == 0) return {-1, -1};
  const TFindRange range = FindRangeFor(options);
  if (range.Col0 > range.Col1 || range.Row0 > range.Row1) return {-1, -1};
  const TPoint found = FindInRange(range, start, options.Contains(foRowWise), options.Contains(foBackward), wide);
  if (found.x < 0) return found;
  lastFound_ = found;
  if (options.Contains(foGoTo)) GoToFound(found);
  return found;
}

// The range as one line of cells in search order; the walk starts at the start cell's
// neighbour (at the first or last cell for (-1, -1)), a start before or past the range moving
// on to the next column or row as a step past its end does.
TPoint TKsqStringGrid::FindInRange(const TFindRange& r, TPoint start, bool rowWise, bool backward, bool wide) {
  const long long cols = r.Col1 - r.Col0 + 1, rows = r.Row1 - r.Row0 + 1, count = cols * rows;
  const long long inner = rowWise ? cols : rows;
  auto indexOf = [&](long long outer, long long in) { return outer * inner + in; };
  long long index = backward ? count - 1 : 0;
  if (start.x >= 0 || start.y >= 0) {
    long long outer = rowWise ? start.y - r.Row0 : start.x - r.Col0;
    long long in = rowWise ? start.x - r.Col0 : start.y - r.Row0;
    if (backward) index = in <= 0 ? indexOf(outer - 1, inner - 1) : indexOf(outer, std::min(in, inner) - 1);
    else index = in >= inner - 1 ? indexOf(outer + 1, 0) : indexOf(outer, std::max(in, -1LL) + 1);
    const long long outerCount = rowWise ? rows : cols;
    if (outer < 0 || outer >= outerCount) index = backward ? count - 1 : 0;
  }
  for (; index >= 0 && index < count; index += backward ? -1 : 1) {
    const int outer = static_cast<int>(index / inner), in = static_cast<int>(index % inner);
    const int col = rowWise ? r.Col0 + in : r.Col0 + outer, row = rowWise ? r.Row0 + outer : r.Row0 + in;
    CellNotify(col, row);
    if (MatchFindCell(col, row, wide)) return {col, row};
  }
  return {-1, -1};
}

bool TKsqStringGrid::MatchFindCell(int col, int row, bool wide) {
  const TGridFindOptions& o = findOptions_;
  if (!o.Contains(foHiddenColumns)) col = ToRealColumn(col);
  const bool caseSensitive = o.Contains(foCaseSensitive);
  if (wide) {
    std::wstring cell = GetCellWideText(col, row);
    if (!caseSensitive) CharUpperBuffW(cell.data(), static_cast<DWORD>(cell.size()));
    if (findWideText_ == L"\"\"") return cell.empty();
    const size_t at = cell.find(findWideText_);
    if (o.Contains(foWholeCell) && cell != findWideText_) return false;
    return o.Contains(foAtStart) ? at == 0 : at != std::wstring::npos;
  }
  std::string cell = o.Contains(foHiddenRows) ? GetAllCellText(col, row) : GetCellText(col, row);
  if (!caseSensitive) cell = AnsiUpperCase(cell);
  if (o.Contains(foPlainText)) cell = minihtml::HtmlToPlainText(cell);
  if (findText_ == kEmptyCellSearch) return cell.empty();
  if (o.Contains(foPattern)) return MatchFilterExpression(findText_, cell, caseSensitive);
  const size_t at = cell.find(findText_);
  if (o.Contains(foWholeCell) && cell != findText_) return false;
  return o.Contains(foAtStart) ? at == 0 : at != std::string::npos;
}

// A match in a row that stays hidden is reported but not gone to: nodes that could show it
// come with the row nodes.
// A match in a row a contracted node hides comes into view with the node expanded; a row
// hidden otherwise (a filter, a range) stays out of reach.
void TKsqStringGrid::GoToFound(TPoint cell) {
  int row = cell.y;
  if (findOptions_.Contains(foHiddenRows)) {
    if (RowIsHidden(row)) ExpandNodeOver(row);
    if (RowIsHidden(row)) return;
    row = DisplayRowIndex(row);
  }
  const int col = findOptions_.Contains(foHiddenColumns) ? MapRealToDisplayColumn(cell.x) : cell.x;
  if (mouseActions_->DisjunctRowSelect()) {
    ClearDisjunctRows();
    SetDisjunctRow(row, true);
    return;
  }
  MoveToCell(col, row);
}

void TKsqStringGrid::ExpandNodeOver(int realRow) {
  for (int d = FixedRows(); d < RowCount(); ++d)
    if (IsNodeContracted(d) && RealRowIndex(d) < realRow && realRow < NodeRealEnd(d)) {
      ExpandNode(RealRowIndex(d));
      return;
    }
}
