// Read-only queries over the cells: a column's sum, average, minimum and maximum over a range
// of rows (the floating footer's calculation), whether a cell is selected, and the selection
// as tab-separated lines.
#include <algorithm>
#include <functional>

#include "ComCtrls.h"
#include "KsqGridDragDrop.h"
#include "KsqGridFooter.h"
#include "KsqGridSettings.h"
#include "KsqStringGrid.h"
#include "KsqUtil.h"

// ---- Column statistics ----------------------------------------------------------------------
// Calls visit with each counted row and how its value is read. Beyond: the range reaches past
// the shown rows, so hidden rows count and are read from their store. The hidden rows are
// walked along with the range (they are sorted).
void TKsqStringGrid::ForEachCountedRow(int col, int fromRow, int toRow, const std::function<void(int, bool)>& visit) {
  CheckCol(col, TotalColumnCount());
  const bool beyond = floatingFooter_->Visible() ? toRow > RowCount() - 1 : toRow > RowCount();
  const std::vector<int> hidden = HiddenRealRows();
  auto nextHidden = hidden.begin();
  toRow = std::min(toRow, beyond ? GetAllRowCount() - 1 : RowCount() - 1);
  for (int r = std::max(fromRow, 0); r <= toRow; ++r) {
    while (nextHidden != hidden.end() && *nextHidden < r) ++nextHidden;
    const bool isHidden = nextHidden != hidden.end() && *nextHidden == r;
    const int shown = beyond ? r - static_cast<int>(nextHidden - hidden.begin()) : r;
    if (!CellIsBase(col, shown)) continue;
    if ((IsNode(shown) || IsSummaryRow(shown)) && !isHidden && groupColumn_ != -1) continue;
    visit(r, beyond);
  }
}

double TKsqStringGrid::CountedValue(int col, int row, bool beyond) {
  return beyond ? GetFloatCellAllRows(col, row) : GetFloatCell(col, row);
}

double TKsqStringGrid::SumOfColumn(int col, int fromRow, int toRow) {
  double sum = 0;
  ForEachCountedRow(col, fromRow, toRow, [&](int row, bool beyond) {
    try {
      sum += CountedValue(col, row, beyond);
    } catch (const EKsqGridError&) {  // no number: not summed
    }
  });
  return sum;
}

double TKsqStringGrid::AverageOfColumn(int col, int fromRow, int toRow) {
  if (toRow < fromRow) return 0;
  return SumOfColumn(col, fromRow, toRow) / (static_cast<double>(toRow) - fromRow + 1);
}

// The first counted row seeds the result, and its text must be a number; later rows that
// are no number are left out.
double TKsqStringGrid::ExtremeOfColumn(int col, int fromRow, int toRow, bool maximum) {
  double result = 0;
  bool seeded = false;
  ForEachCountedRow(col, fromRow, toRow, [&](int row, bool beyond) {
    if (!seeded) {
      result = CountedValue(col, row, beyond);
      seeded = true;
      return;
    }
    try {
      const double v = CountedValue(col, row, beyond);
      if (maximum ? v > result : v < result) result = v;
    } catch (const EKsqGridError&) {
    }
  });
  return result;
}

double TKsqStringGrid::MinimumOfColumn(int col, int fromRow, int toRow) {
  return ExtremeOfColumn(col, fromRow, toRow, false);
}

double TKsqStringGrid::MaximumOfColumn(int col, int fromRow, int toRow) {
  return ExtremeOfColumn(col, fromRow, toRow, true);
}

// ---- The footer row ---------------------------------------------------------------------------
void TKsqStringGrid::RecalcFooter(int col) {
  if (!floatingFooter_->Visible() || floatingFooter_->FooterStyle() != fsFixedLastRow ||
      !floatingFooter_->EnableCalculation)
    return;
  const int first = col < 0 ? 0 : col, last = col < 0 ? GetAllColCount() - 1 : col;
  for (int c = first; c <= last; ++c)
    if (const TCellProperties* p = PropertiesOf(c, RowCount() - 1)) CalculateFooterCell(c, p->CalcKind);
}

void TKsqStringGrid::UpdateFooterRow() { floatingFooter_->Invalidate(); }

void TKsqStringGrid::CalculateFooterCell(int col, int kind) {
  const int footer = RowCount() - 1;
  const int hidden = floatingFooter_->CalculateHiddenRows ? HiddenRowTotal() : 0;
  const int lastRow = RowCount() + hidden - 2;
  switch (kind) {
    case 1: SetFloatCell(col, footer, SumOfColumn(col, FixedRows(), lastRow)); break;
    case 2: SetFloatCell(col, footer, AverageOfColumn(col, FixedRows(), lastRow)); break;
    case 3: SetIntegerCell(col, footer, RowCount() - FixedRows() - 1 + hidden); break;
    case 4: SetFloatCell(col, footer, MinimumOfColumn(col, FixedRows(), lastRow)); break;
    case 5: SetFloatCell(col, footer, MaximumOfColumn(col, FixedRows(), lastRow)); break;
    case 7: {
      std::string value;
      if (OnFooterCalc) OnFooterCalc(this, col, footer + hidden, value);
      else floatingFooter_->OnCalcFooter(this, col, footer + hidden, value);
      SetCellText(col, footer, value);
      break;
    }
    default: break;
  }
}

// ---- Selection queries ------------------------------------------------------------------------
bool TKsqStringGrid::CellInSelection(int col, int row) {
  if (row < FixedRows() || col < FixedCols() || col >= ColCount() || row >= RowCount()) return false;
  if (mouseActions_->DisjunctRowSelect())
    return IsRowSelected(mouseActions_->RowSelectPersistent ? RealRowIndex(row) : row);
  if (mouseActions_->DisjunctColSelect()) return IsColSelected(col);
  const TGridRect s = Selection();
  return col >= s.Left && col <= s.Right && row >= s.Top && row <= s.Bottom;
}

std::string TKsqStringGrid::SelectionRowText(int row, int left, int right) {
  std::string text;
  for (int col = left; col <= right; ++col) {
    if (col > left) text += '\t';
    text += SelectionCellText(col, row);
  }
  return text;
}

// The rows of the selection: the flagged ones with disjunct rows.
std::vector<int> TKsqStringGrid::DraggedRows() {
  std::vector<int> rows;
  if (mouseActions_->DisjunctRowSelect()) {
    for (int i = FixedRows(); i < RowCount(); ++i)
      if (IsRowSelected(mouseActions_->RowSelectPersistent ? RealRowIndex(i) : i)) rows.push_back(i);
  } else {
    for (int i = Selection().Top; i <= Selection().Bottom; ++i) rows.push_back(i);
  }
  return rows;
}

// Disjunct rows are joined by CR LF like a block's rows: none after the last one taken.
std::string TKsqStringGrid::SelectionToText() {
  TGridRect s = Selection();
  // Drags of whole rows carry the fixed columns too.
  if (Options().Contains(goRowSelect) && dragDropSettings_->OleEntireRows) {
    s.Left = 0;
    s.Right = ColCount() - 1;
  }
  const std::vector<int> rows = DraggedRows();
  std::string text;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += SelectionRowText(rows[i], s.Left, s.Right);
  }
  return text;
}

// As the text copy takes a cell: wide text in the ANSI code page (its zero bytes would cut
// the text short), rich text as its plain text.
std::string TKsqStringGrid::SelectionCellText(int col, int row) {
  std::string text = GetCellText(col, row);
  if (GetCellTextKind(text, false) == ctkWide) {
    std::wstring wide;
    CellTextToWide(text, wide);
    return WideToAnsi(wide);
  }
  if (text.find("{\\") != std::string::npos) return RichTextToPlainText(text);
  return text;
}

// Through a rich edit of its own, in a message-only window, so the grid needs no window.
std::string TKsqStringGrid::RichTextToPlainText(const std::string& rtf) {
  TRichEdit edit(nullptr);
  edit.SetParentWindow(HWND_MESSAGE);
  TStringStream in(rtf);
  edit.Lines()->LoadFromStream(&in);
  edit.PlainText = true;
  TStringStream out;
  edit.Lines()->SaveToStream(&out);
  std::string text = out.DataString();
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  return text;
}
