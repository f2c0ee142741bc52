// Sorting rows in place: one comparison routine whose method each column chooses (or the
// cell contents decide), a Hoare partition with the pivot copied into a scratch row, one
// virtual row exchange, and the way back to the order before sorting.
//
// The partition recurses into its smaller part only, so the stack stays within log2 of the
// rows whatever the data; a text a numeric style cannot read counts as 0, so every style is a
// total order and the partition ends. Merges spanning rows would be torn apart by moving
// rows, so they are split first (with SingleColumn every merge is).
#include <windows.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "KsqGridInternal.h"
#include "KsqGridSettings.h"
#include "KsqStringGrid.h"
#include "KsqUtil.h"
#include "MiniHtmlHelpers.h"

using namespace ksq_grid_internal;

namespace {
constexpr int kScratchRows = 3;
constexpr int kBorderReach = 4;         // a header release this close to a column border sizes
constexpr int kHeaderButtonWidth = 16;  // a drop-down or filter button at a header's right edge
constexpr int kSortMarkEdge = 8;        // the mark's middle from a top or bottom aligned text's edge

int Sign(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

int CompareBytes(const std::string& a, const std::string& b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The locale comparison's three answers as -1, 0, 1.
int FromCompareString(int result) { return result == CSTR_LESS_THAN ? -1 : (result == CSTR_GREATER_THAN ? 1 : 0); }

void EraseFirst(std::string& text, const std::string& part) {
  if (part.empty()) return;
  if (size_t at = text.find(part); at != std::string::npos) text.erase(at, part.size());
}

// A numeric or financial text as its value; what no conversion reads counts as 0.
double SortNumber(std::string text, const std::string& prefix, const std::string& suffix, bool financial) {
  EraseFirst(text, suffix);
  EraseFirst(text, prefix);
  if (financial) std::erase(text, FormatSettings.ThousandSeparator);
  if (FormatSettings.DecimalSeparator != '.')
    if (size_t at = text.find(FormatSettings.DecimalSeparator); at != std::string::npos) text[at] = '.';
  TFormatSettings plain = FormatSettings;
  plain.DecimalSeparator = '.';
  double value = 0;
  return TryStrToFloat(text, value, plain) ? value : 0;
}

template <class Parse>
double SortDate(const std::string& text, Parse parse) {
  if (text.empty()) return 0;
  try {
    return parse(text);
  } catch (const Exception&) {
    return 0;
  }
}

// The separator stands at position 2 or 3 with digits on both sides.
bool SeparatedDigits(const std::string& text, char separator) {
  const size_t p = text.find(separator) + 1;  // 1-based, 0 when absent
  return p > 1 && p < 4 && p < text.size() && IsDigitChar(text[p - 2]) && IsDigitChar(text[p]);
}

// NormalCellsOnly: column 0's texts and objects go back where they were when the sort ends
// (also by an exception).
class TColumn0Keeper {
 public:
  TColumn0Keeper(TKsqStringGrid& grid, bool active) : grid_(grid) {
    if (!active) return;
    for (int row = 0; row < grid.RowCount(); ++row)
      saved_.emplace_back(grid.ReadRawCell(0, row), grid.ReadRawObject(0, row));
  }
  ~TColumn0Keeper() {
    for (size_t row = 0; row < saved_.size(); ++row) {
      grid_.WriteRawCell(0, static_cast<int>(row), saved_[row].first);
      grid_.WriteRawObject(0, static_cast<int>(row), saved_[row].second);
    }
  }
  TColumn0Keeper(const TColumn0Keeper&) = delete;
  TColumn0Keeper& operator=(const TColumn0Keeper&) = delete;

 private:
  TKsqStringGrid& grid_;
  std::vector<std::pair<std::string, TObject*>> saved_;
};
}  // namespace

// ---- Comparing two cells ------------------------------------------------------------------
struct TKsqStringGrid::TSortPair {
  int Col, Row1, Row2;
  std::string Text1, Text2, Prefix, Suffix;
};

TSortStyle TKsqStringGrid::PlainSortStyle() const { return sortSettings_->IgnoreCase ? ssAlphaNoCase : ssAlphabetic; }

// From the first row's cell: a check box, a number, a date (with a time), a time, else text.
TSortStyle TKsqStringGrid::DetectSortStyle(const TSortPair& pair) {
  if (IsCheckKind(GetCellType(pair.Col, pair.Row1))) return ssCheckBox;
  if (IsNumber(pair.Text1)) return ssNumeric;
  const char date = FormatSettings.DateSeparator, time = FormatSettings.TimeSeparator;
  const size_t datePos = pair.Text1.find(date) + 1;
  if (datePos > 1 && datePos < 4 && datePos < pair.Text1.size()) {
    if (!SeparatedDigits(pair.Text1, date) || pair.Text2.find(date) == std::string::npos) return PlainSortStyle();
    return pair.Text1.find(time) != std::string::npos ? ssDateTime : ssDate;
  }
  if (SeparatedDigits(pair.Text1, time) && pair.Text2.find(time) != std::string::npos) return ssTime;
  return PlainSortStyle();
}

// The state the box shows: a data or virtual box's own checked text, a row box's selection.
bool TKsqStringGrid::CheckedForSort(int col, int row) {
  bool state = false;
  GetCheckBoxState(col, RealRowIndex(row), state);
  return state;
}

int TKsqStringGrid::CompareByStyle(TSortStyle style, const TSortPair& p) {
  switch (style) {
    case ssAlphaNoCase: {
      const int c = CompareBytes(UpperCase(p.Text1), UpperCase(p.Text2));
      return c != 0 ? c : CompareBytes(p.Text1, p.Text2);
    }
    case ssNumeric:
    case ssFinancial:
      return Sign(SortNumber(p.Text1, p.Prefix, p.Suffix, style == ssFinancial),
                  SortNumber(p.Text2, p.Prefix, p.Suffix, style == ssFinancial));
    case ssDate:
    case ssDateTime: {
      auto parse = [](const std::string& t) { return static_cast<double>(StrToDateTime(t)); };
      return Sign(SortDate(p.Text1, parse), SortDate(p.Text2, parse));
    }
    case ssShortDateEU:
    case ssShortDateUS: {
      auto parse = [style](const std::string& t) {
        return static_cast<double>(style == ssShortDateEU ? ParseDateDMY(t) : ParseDateMDY(t));
      };
      return Sign(SortDate(p.Text1, parse), SortDate(p.Text2, parse));
    }
    case ssTime: {
      auto parse = [](const std::string& t) { return static_cast<double>(StrToTime(t)); };
      return Sign(SortDate(p.Text1, parse), SortDate(p.Text2, parse));
    }
    case ssCustom: {
      int result = 0;
      const bool shown = sortSettings_->SortOnVirtualCells;
      OnCustomCompare(this, shown ? p.Text1 : ReadRawCell(p.Col, p.Row1), shown ? p.Text2 : ReadRawCell(p.Col, p.Row2),
                      result);
      return result;
    }
    case ssAnsiAlphaCase:
    case ssAnsiAlphaNoCase: {
      const DWORD flags = style == ssAnsiAlphaNoCase ? NORM_IGNORECASE : 0;
      return FromCompareString(CompareStringA(LOCALE_USER_DEFAULT, flags, p.Text1.data(),
                                              static_cast<int>(p.Text1.size()), p.Text2.data(),
                                              static_cast<int>(p.Text2.size())));
    }
    case ssRaw: {
      int result = 0;
      OnRawCompare(this, p.Col, p.Row1, p.Row2, result);
      return result;
    }
    case ssHTML: return CompareBytes(minihtml::HtmlToPlainText(p.Text1), minihtml::HtmlToPlainText(p.Text2));
    case ssImages: {
      const intptr_t a = CellGraphicSortKey(p.Col, p.Row1), b = CellGraphicSortKey(p.Col, p.Row2);
      return a > b ? 1 : (a == b ? 0 : -1);
    }
    case ssCheckBox: {
      const bool a = CheckedForSort(p.Col, p.Row1), b = CheckedForSort(p.Col, p.Row2);
      return a && !b ? 1 : (a == b ? 0 : -1);
    }
    case ssUnicode: {
      const std::wstring a = GetCellWideText(p.Col, p.Row1), b = GetCellWideText(p.Col, p.Row2);
      return FromCompareString(CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(),
                                              static_cast<int>(a.size()), b.data(), static_cast<int>(b.size())));
    }
    default: return CompareBytes(p.Text1, p.Text2);
  }
}

int TKsqStringGrid::CompareCells(int col, int row1, int row2, TSortDirection direction) {
  TSortStyle style = sortSettings_->AutoFormat ? ssAutomatic : PlainSortStyle();
  TSortPair pair{col, row1, row2, GetCellText(col, row1), GetCellText(col, row2), {}, {}};
  OnGetFormat(this, col, style, pair.Prefix, pair.Suffix);
  if (style == ssAutomatic) style = DetectSortStyle(pair);
  if (style == ssAlphaNumeric || style == ssAlphaNumericNoCase) {
    const bool numbers = IsNumber(pair.Text1) && IsNumber(pair.Text2);
    style = numbers ? ssNumeric : (style == ssAlphaNumeric ? ssAlphabetic : ssAlphaNoCase);
  }
  const int result = CompareByStyle(style, pair);
  if (!sortSettings_->IgnoreBlanks || pair.Text1.empty() == pair.Text2.empty()) return result;
  // Blanks go where BlankPos says whatever the direction, which the sort applies afterwards.
  int blankFirst = pair.Text1.empty() ? -1 : 1;
  if (sortSettings_->BlankPos == blLast) blankFirst = -blankFirst;
  return direction == sdAscending ? blankFirst : -blankFirst;
}

int TKsqStringGrid::CompareRows(int col, int row1, int row2) {
  for (;; ++col) {
    const int result = ColumnIsUnsorted(col) ? 0 : CompareCells(col, row1, row2, sortSettings_->Direction);
    if (result != 0 || !sortSettings_->Full || col > ColCount() - 2) return result;
  }
}

int TKsqStringGrid::CompareRowsIndexed(int index, int row1, int row2) {
  for (; index < sortIndexes_->Count(); ++index) {
    const uint32_t entry = static_cast<uint32_t>(sortIndexes_->GetInteger(index));
    const int col = static_cast<int>(entry & 0x7FFFFFFFu);
    const bool descending = entry & TSortIndexList::kDescending;
    const int result =
        ColumnIsUnsorted(col) ? 0 : CompareCells(col, row1, row2, descending ? sdDescending : sdAscending);
    if (result != 0 || !sortSettings_->Full) return descending ? -result : result;
  }
  return 0;
}

// ---- The partition ------------------------------------------------------------------------
void TKsqStringGrid::CopyPivot(int row) {
  const int pivot = RowCount() - 2;
  if (!OnGetDisplText) {
    CopyRow(row, pivot);
    return;
  }
  for (int col = 0; col < TotalColumnCount(); ++col) {
    WriteRawCell(col, pivot, sortSettings_->SortOnVirtualCells ? GetCellText(col, row) : ReadRawCell(col, row));
    WriteRawObject(col, pivot, ReadRawObject(col, row));
  }
}

// Rows first..last by compare(a, b) (its sign as the order); equal rows are exchanged only
// when swapEqual. The pivot waits in the scratch row RowCount - 2.
template <class Compare>
void TKsqStringGrid::HoareSortRows(int first, int last, int sign, bool swapEqual, Compare compare) {
  while (first < last) {
    int i = first, j = last;
    CopyPivot(static_cast<int>((static_cast<unsigned>(first) + static_cast<unsigned>(last)) / 2));
    const int pivot = RowCount() - 2;
    do {
      while (compare(pivot, i) == sign && i < last) ++i;
      while (compare(j, pivot) == sign && j > first) --j;
      if (i <= j) {
        if (i != j && (swapEqual || compare(i, j) != 0)) SwapRows(i, j);
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - first < last - i) {
      if (first < j) HoareSortRows(first, j, sign, swapEqual, compare);
      first = i;
    } else {
      if (i < last) HoareSortRows(i, last, sign, swapEqual, compare);
      last = j;
    }
  }
}

void TKsqStringGrid::QuickSortRows(int col, int first, int last) {
  const int sign = sortSettings_->Direction == sdAscending ? 1 : -1;
  HoareSortRows(first, last, sign, false, [this, col](int a, int b) { return CompareRows(col, a, b); });
}

void TKsqStringGrid::QuickSortRowsIndexed(int first, int last) {
  HoareSortRows(first, last, 1, true, [this](int a, int b) { return CompareRowsIndexed(0, a, b); });
}

// The partition on the order list itself: no scratch rows, the pivot is a number.
void TKsqStringGrid::QuickSortRowOrder(int first, int last) {
  while (first < last) {
    int i = first, j = last;
    const int pivot = rowOrderWork_[(first + last) / 2];
    do {
      while (rowOrderWork_[i] < pivot && i < last) ++i;
      while (rowOrderWork_[j] > pivot && j > first) --j;
      if (i <= j) {
        if (i != j && rowOrderWork_[i] != rowOrderWork_[j]) {
          SwapRows(i, j);
          std::swap(rowOrderWork_[i], rowOrderWork_[j]);
        }
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - first < last - i) {
      if (first < j) QuickSortRowOrder(first, j);
      first = i;
    } else {
      if (i < last) QuickSortRowOrder(i, last);
      last = j;
    }
  }
}

// ---- Exchanging rows ----------------------------------------------------------------------
void TKsqStringGrid::SwapRows(int row1, int row2) {
  if (row1 < rowOrder_->Count() && row2 < rowOrder_->Count()) {
    const int order1 = rowOrder_->GetInteger(row1);
    rowOrder_->SetInteger(row1, rowOrder_->GetInteger(row2));
    rowOrder_->SetInteger(row2, order1);
  }
  if (sortSettings_->SingleColumn) {
    const int col = sortSettings_->Column;
    const std::string text = ReadRawCell(col, row1);
    TObject* object = ReadRawObject(col, row1);
    WriteRawCell(col, row1, ReadRawCell(col, row2));
    WriteRawObject(col, row1, ReadRawObject(col, row2));
    WriteRawCell(col, row2, text);
    WriteRawObject(col, row2, object);
    return;
  }
  ExchangeRows(row1, row2);
  if (const int h1 = RowHeights(row1), h2 = RowHeights(row2); h1 != h2) {
    SetRowHeights(row1, h2);
    SetRowHeights(row2, h1);
  }
  if (mouseActions_->DisjunctRowSelect() && navigation_->MoveRowOnSort)
    SwapMarks(disjunctRows_, RealRowIndex(row1), RealRowIndex(row2));
  if (showModified_->Enabled) SwapMarks(rowModified_, row1, row2);
  if (row1 == FollowRow) FollowRow = row2;
  else if (row2 == FollowRow) FollowRow = row1;
}

void TKsqStringGrid::SwapMarks(std::vector<bool>& marks, int row1, int row2) {
  const int needed = std::max(row1, row2) + 1;
  if (static_cast<int>(marks.size()) < needed) marks.resize(needed, false);
  const bool mark = marks[row1];
  marks[row1] = marks[row2];
  marks[row2] = mark;
}

// ---- The sorts ----------------------------------------------------------------------------
void TKsqStringGrid::ResetRowOrder() {
  rowOrder_->Clear();
  for (int row = 0; row < RowCount(); ++row) rowOrder_->InsertValue(row, row);
}

// Moving rows would tear a merge that spans rows; with SingleColumn any merge.
void TKsqStringGrid::SplitMergesForSort(int first, int last) {
  if (!PropertiesCreated) return;
  for (const TGridCoord& cell : CellsWithObjects({0, 0, TotalColumnCount() - 1, last})) {
    if (!CellIsBase(cell.X, cell.Y)) continue;
    const TGridCoord span = GetCellSpan(cell.X, cell.Y);
    const bool reaches = cell.Y + span.Y >= first;
    if (reaches && (span.Y > 0 || (sortSettings_->SingleColumn && span.X > 0))) SplitCellRange(cell.X, cell.Y);
  }
}

void TKsqStringGrid::SortByColumn() {
  const int col = sortSettings_->Column;
  if (col < 0 || col >= TotalColumnCount()) return;
  if (rowOrder_->Count() != RowCount()) ResetRowOrder();
  sortIndexes_->Clear();
  const int first = FixedRows(), last = LastMovableRow();
  if (last <= first) return;
  const bool disjunct = mouseActions_->DisjunctRowSelect();
  RunSort(first, last, !disjunct, [&] { QuickSortRows(col, first, last); });
  if (!navigation_->MoveRowOnSort && OnRowUpdate) OnRowUpdate(this, sortStartRow_, Row());
}

void TKsqStringGrid::SortIndexed() {
  if (rowOrder_->Count() != RowCount()) ResetRowOrder();
  if (sortIndexes_->Count() == 0) throw EKsqGridError("No indexes specified for indexed sort");
  const int first = FixedRows(), last = LastMovableRow();
  if (last <= first) return;
  RunSort(first, last, true, [&] { QuickSortRowsIndexed(first, last); });
}

void TKsqStringGrid::SortNodes() {
  if (sortSettings_->Column < 0 || sortSettings_->Column >= TotalColumnCount()) return;
  SortNodeChildren(false);
}

void TKsqStringGrid::SortNodesIndexed() {
  if (sortIndexes_->Count() == 0) throw EKsqGridError("No indexes specified for indexed sort");
  SortNodeChildren(true);
}

// A node's children are found by real rows, so a child hidden by other means never lets a
// row of another node into the range: such a node keeps its order.
void TKsqStringGrid::SortNodeChildren(bool indexed) {
  if (rowOrder_->Count() != RowCount()) ResetRowOrder();
  const int first = FixedRows(), last = LastMovableRow();
  if (last <= first) return;
  int deepest = 0;
  for (int row = first; row <= last; ++row)
    if (IsNodeRow(row)) deepest = std::max(deepest, GetCellProperties(0, row)->NodeLevel());
  RunSort(first, last, true, [&] {
    for (int row = first; row <= last; ++row) {
      const TCellGraphic* node = GetCellGraphic(0, row);
      if (!node || node->CellType != ctNode || node->CellBoolean || node->CellIndex <= 2) continue;
      if (GetCellProperties(0, row)->NodeLevel() != deepest) continue;
      const int realFirst = RealRowIndex(row) + 1, realLast = RealRowIndex(row) + node->CellIndex - 1;
      const int childLast = DisplayRowIndex(realLast);
      if (childLast - row != realLast - realFirst + 1 || RowIsHidden(realLast) || childLast > last) continue;
      if (indexed) SortNodeRangeIndexed(row + 1, childLast);
      else QuickSortRows(sortSettings_->Column, row + 1, childLast);
    }
  });
}

// Inside a sort its scratch rows are there already; the indexed partition needs no more.
void TKsqStringGrid::SortNodeRangeIndexed(int first, int last) { QuickSortRowsIndexed(first, last); }

// What every sort does around its partition: column 0 kept in place with NormalCellsOnly,
// painting suspended, three scratch rows past the last row (dropped again, their references
// never freed), the current row followed or restored, the top row kept on request.
void TKsqStringGrid::RunSort(int first, int last, bool placeRow, const std::function<void()>& sort) {
  EndEditBeforeRowMove();
  SplitMergesForSort(first, last);
  const int rows = RowCount(), top = TopRow(), current = Row();
  sortStartRow_ = current;
  TUpdateGuard update(*this);
  TColumn0Keeper keepColumn0(*this, sortSettings_->NormalCellsOnly && FixedCols() > 0);
  TScopeGuard scratch([&] {
    for (int row = rows; row < rows + kScratchRows; ++row) ClearRow(row);
    TBaseGrid::SetRowCount(rows);
    NormalRowCount = rows;
    if (navigation_->KeepScrollOnSort) SetTopRow(std::min(top, std::max(rows - 1, 0)));
  });
  TBaseGrid::SetRowCount(rows + kScratchRows);
  NormalRowCount = rows;
  FollowRow = current;
  if (navigation_->MoveRowOnSort) TBaseGrid::SetRow(rows);
  sort();
  if (!placeRow) return;
  TBaseGrid::SetRow(navigation_->MoveRowOnSort ? FollowRow : current);
  if (navigation_->MoveRowOnSort) lastReportedRow_ = -1;
}

// Only an order list as long as the grid leads back; anything else would move rows at random.
void TKsqStringGrid::UnSort() {
  if (rowOrder_->Count() != RowCount() || RowCount() < 2) return;
  rowOrderWork_.clear();
  for (int row = 0; row < RowCount(); ++row) rowOrderWork_.push_back(rowOrder_->GetInteger(row));
  EndEditBeforeRowMove();
  TUpdateGuard update(*this);
  TColumn0Keeper keepColumn0(*this, sortSettings_->NormalCellsOnly && FixedCols() > 0);
  QuickSortRowOrder(0, RowCount() - 1);
}

// ---- The click sort -----------------------------------------------------------------------
void TKsqStringGrid::RowFeaturesOnRelease(TGridCoord hit, int x, int y, TShiftState shift) {
  if (hit.X < 0 || hit.Y < 0) return;
  SelectGroupOnRelease(hit);
  if (ReleaseOnFilterButton(hit.X, hit.Y, x, y)) return;
  if (movedDuringPress_ || sizedDuringPress_) return;
  if (std::exchange(autoSizedOnDblClick_, false)) return;
  if (!IsClickSortRelease(hit, x, y)) return;
  const int col = ToRealColumn(hit.X);
  bool doSort = !ColumnIsUnsorted(col);  // the application may still sort a listed column
  OnCanSort(this, col, doSort);
  if (!doSort) {
    InvalidateCell(hit.X, hit.Y);
    return;
  }
  ClickSort(col, shift);
}

// A release on the sort row of a normal column (fixed ones with SortSettings.FixedCols), away
// from a sizing border, a drop-down or a filter button and off a check glyph, whose press was
// in the same row.
bool TKsqStringGrid::IsClickSortRelease(TGridCoord hit, int x, int y) {
  const TSortSettings& s = *sortSettings_;
  if (!s.Show() || hit.Y != s.Row() || FixedRows() == 0 || RowCount() <= 2) return false;
  if (hit.X < FixedCols() && !s.FixedCols) return false;
  if (MouseCoord(pressPos_.x, pressPos_.y).Y != hit.Y) return false;
  const TRect cell = CellRect(hit.X, hit.Y);
  if (hit.Y == 0 && Options().Contains(goColSizing) && (x - cell.left < kBorderReach || cell.right - x < kBorderReach))
    return false;
  const bool button = controlLook_->FixedDropDownButton || DoGetColumnFilter(ToRealColumn(hit.X));
  if (button && cell.right - x < kHeaderButtonWidth) return false;
  return !IsCheckBoxHit(ToRealColumn(hit.X), hit.Y, y, x);
}

// The platform's release ends a drag of a border or a header in the state the drag ran in.
void TKsqStringGrid::NoteLineChangeByMouse() {
  const TGridState state = GridState();
  if (state == gsColMoving || state == gsRowMoving) movedDuringPress_ = true;
  if (state == gsColSizing || state == gsRowSizing) sizedDuringPress_ = true;
}

void TKsqStringGrid::ClickSort(int col, TShiftState shift) {
  EndEditBeforeRowMove();
  TSortSettings& s = *sortSettings_;
  if (rowOrder_->Count() != RowCount()) ResetRowOrder();
  if (s.AutoColumnMerge)
    for (int c = 0; c < ColCount(); ++c) SplitColumnCells(c);
  KeepingLeftColumn([&] {
    if (s.IndexShow) {
      ClickSortIndexed(col, shift);
    } else if (col == s.Column) {
      const TSortDirection was = s.Direction;
      s.Direction = was == sdAscending ? sdDescending : sdAscending;
      if (!HasNodes() && was != s.InitSortDirection && s.UndoSort) {
        UnSort();
        s.Column = -1;
      } else if (HasNodes()) {
        SortNodes();
      } else {
        SortByColumn();
      }
    } else {
      s.Direction = s.InitSortDirection;
      s.Column = col;
      if (HasNodes()) SortNodes();
      else SortByColumn();
    }
  });
  if (s.AutoColumnMerge)
    for (int i = 0; i < autoMergeColumns_->Count(); ++i) MergeColumnCells(autoMergeColumns_->GetInteger(i), i == 0);
  Invalidate();
  OnClickSort(this, s.Column);
}

// With KeepHorizScroll the view stays where the user scrolled it while the current row
// follows its row.
void TKsqStringGrid::KeepingLeftColumn(const std::function<void()>& sort) {
  if (!navigation_->KeepHorizScroll) return sort();
  const int left = LeftCol();
  TUpdateGuard update(*this);
  sort();
  SetLeftCol(left);
}

// Shift adds a column (or turns a listed one round); a plain click sorts by the column alone.
void TKsqStringGrid::ClickSortIndexed(int col, TShiftState shift) {
  TSortSettings& s = *sortSettings_;
  const bool ascending = s.InitSortDirection == sdAscending;
  if (shift.Contains(ssShift)) {
    if (sortIndexes_->IndexOfColumn(col) < 0) sortIndexes_->AddSortColumn(col, ascending);
    else sortIndexes_->ToggleDirection(col);
  } else if (sortIndexes_->Count() == 1 && sortIndexes_->ColumnAt(0) == col) {
    sortIndexes_->ToggleDirection(col);
  } else {
    sortIndexes_->Clear();
    sortIndexes_->AddSortColumn(col, ascending);
  }
  if (HasNodes()) SortNodesIndexed();
  else SortIndexed();
  s.Column = sortIndexes_->Count() > 0 ? sortIndexes_->ColumnAt(0) : -1;
}

// ---- Header marks -------------------------------------------------------------------------
// The sort row's cell of a column sorted by, alone or in the index list: its text keeps
// clear of the sort mark.
bool TKsqStringGrid::IsSortedHeader(int col, int row) {
  const TSortSettings& s = *sortSettings_;
  if (!s.Show() || row != s.Row() || RowCount() <= 2 || FixedRows() == 0) return false;
  if (col < FixedCols() && !s.FixedCols) return false;
  const int real = ToRealColumn(col);
  return real == s.Column || sortIndexes_->IndexOfColumn(real) >= 0;
}

// Only an indexed sort marks every listed column; otherwise only its first one is marked.
bool TKsqStringGrid::ShowsSortMark(int col) {
  return sortSettings_->IndexShow || sortIndexes_->IndexOfColumn(ToRealColumn(col)) <= 0;
}

// The mark at x, at the top, middle or bottom of the text's rectangle as the text sits.
void TKsqStringGrid::PaintSortMark(const TCellPaint& cell, int x, const TRect& text) {
  if (!ShowsSortMark(cell.Col)) return;
  int y = text.top + (text.bottom - text.top) / 2;
  if (cell.Visuals.VAlign == vtaTop) y = text.top + kSortMarkEdge;
  if (cell.Visuals.VAlign == vtaBottom) y = text.bottom - kSortMarkEdge;
  DrawSortIndicator(cell.Canvas, cell.Col, y, x);
}

bool TKsqStringGrid::HasFilterButton(int col, int row) {
  return row == filterDropDownRow_ && row < FixedRows() && DoGetColumnFilter(ToRealColumn(col));
}

// An indexed sort marks each column with its place; a plain sort with a raised triangle (or
// the settings' glyphs).
void TKsqStringGrid::DrawSortIndicator(TCanvas* canvas, int col, int y, int x) {
  const TSortSettings& s = *sortSettings_;
  const int real = ToRealColumn(col);
  if (s.IndexShow) {
    const int index = sortIndexes_->IndexOfColumn(real);
    if (index < 0) return;
    const bool descending = sortIndexes_->Descending(index);
    TBitmap* glyph = descending ? s.IndexUpGlyph() : s.IndexDownGlyph();
    canvas->Brush()->SetColor(s.IndexColor);
    canvas->Pen()->SetColor(clBlack);
    if (s.IndexUpGlyph()->Empty() || s.IndexDownGlyph()->Empty()) {
      const std::vector<TPoint> down = {{x - 7, y - 5}, {x + 7, y - 5}, {x, y + 8}};
      const std::vector<TPoint> up = {{x - 6, y + 8}, {x + 6, y + 8}, {x, y - 4}};
      canvas->Polygon(descending ? down : up);
    } else {
      canvas->Draw(x - 7, y - 7, glyph);
    }
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->SetColor(clBlack);
    canvas->Font()->SetSize(6);
    canvas->TextOut(x - 2, descending ? y - 4 : y - 2, std::to_string(index + 1));
    canvas->Brush()->SetStyle(bsSolid);
    return;
  }
  const bool descending = s.Direction == sdDescending;
  TBitmap* glyph = descending ? s.DownGlyph() : s.UpGlyph();
  if (!s.UpGlyph()->Empty() && !s.DownGlyph()->Empty()) {
    canvas->Draw(x - 4, y - 4, glyph);
    return;
  }
  // The lit edge white, the shaded ones grey.
  const int tip = descending ? 4 : -4, base = -tip;
  canvas->Pen()->SetColor(clWhite);
  canvas->MoveTo(descending ? x + 4 : x - 4, y + base);
  canvas->LineTo(descending ? x : x + 4, descending ? y + tip : y + base);
  canvas->Pen()->SetColor(TColor(0x808080));
  if (descending) {
    canvas->LineTo(x - 4, y - 4);
    canvas->LineTo(x + 4, y - 4);
  } else {
    canvas->LineTo(x, y - 4);
    canvas->LineTo(x - 4, y + 4);
  }
  canvas->Pen()->SetColor(clBlack);
}
