// Grouping and column order: rows sorted by a column, a header row before each run of equal
// values, each group a node, optional summary rows, the column itself taken out until the
// grouping is undone; and moving a column or row with everything that belongs to it.
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "KsqGridGroup.h"
#include "KsqGridSettings.h"
#include "KsqStringGrid.h"

CLASSLIB_IMPLEMENT(TGrouping)

namespace {
TColor MaybeRGB(TColor color, bool convert) { return convert && color != clNone ? TColor(ColorToRGB(color)) : color; }
}  // namespace

// ---- TGrouping ----------------------------------------------------------------------------
void TGrouping::Publish(TPublisher<TGrouping>& p) {
  p.Property("AutoSelectGroup", &TGrouping::AutoSelectGroup).Default(false);
  p.Property("GroupCountFormat", &TGrouping::GroupCountFormat);
  p.Property("HeaderColor", &TGrouping::HeaderColor).Default(clNone);
  p.Property("HeaderColorTo", &TGrouping::HeaderColorTo).Default(clNone);
  p.Property("HeaderTextColor", &TGrouping::HeaderTextColor).Default(clNone);
  p.Property("HeaderUnderline", &TGrouping::HeaderUnderline).Default(false);
  p.Property("HeaderLineColor", &TGrouping::HeaderLineColor).Default(clBlue);
  p.Property("HeaderLineWidth", &TGrouping::HeaderLineWidth).Default(2);
  p.Property("MergeHeader", &TGrouping::MergeHeader).Default(false);
  p.Property("MergeSummary", &TGrouping::MergeSummary).Default(false);
  p.Property("ShowGroupCount", &TGrouping::ShowGroupCount).Default(false);
  p.Property("Summary", &TGrouping::Summary).Default(false);
  p.Property("SummaryColor", &TGrouping::SummaryColor).Default(clNone);
  p.Property("SummaryColorTo", &TGrouping::SummaryColorTo).Default(clNone);
  p.Property("SummaryTextColor", &TGrouping::SummaryTextColor).Default(clNone);
  p.Property("SummaryLine", &TGrouping::SummaryLine).Default(false);
  p.Property("SummaryLineColor", &TGrouping::SummaryLineColor).Default(clBlue);
  p.Property("SummaryLineWidth", &TGrouping::SummaryLineWidth).Default(2);
}

void TGrouping::Assign(TPersistent* source) {
  if (auto* s = dynamic_cast<TGrouping*>(source); s && s != this)
    AssignPublishedProperties(
        this, s,
        {"HeaderLineColor", "HeaderLineWidth", "SummaryLineColor", "SummaryLineWidth", "Summary", "AutoSelectGroup"});
}

// ---- Group nodes ---------------------------------------------------------------------------
void TKsqStringGrid::AddGroupNode(int row, int span, int col) {
  AddNode(RealRowIndex(row), span);
  if (TCellGraphic* node = GetCellGraphic(0, row); node && node->CellType == ctNode) node->VariantValue = col;
}

// ---- Building the groups ------------------------------------------------------------------
void TKsqStringGrid::ColourGroupRow(int row, TColor color, TColor colorTo, TColor text, bool convert) {
  if (color != clNone) SetRowColor(row, MaybeRGB(color, convert));
  if (colorTo != clNone) SetRowColorTo(row, MaybeRGB(colorTo, convert));
  if (text != clNone) SetRowFontColor(row, MaybeRGB(text, convert));
}

void TKsqStringGrid::ColourGroupCell(int row, TColor color, TColor colorTo, TColor text, bool convert, int col) {
  if (color != clNone) SetCellColor(col, row, MaybeRGB(color, convert));
  if (colorTo != clNone) SetCellColorTo(col, row, MaybeRGB(colorTo, convert));
  if (text != clNone) SetCellFontColor(col, row, MaybeRGB(text, convert));
}

void TKsqStringGrid::InsertSummaryRow(int row, bool convert) {
  const TGrouping& g = *grouping_;
  InsertRows(row, 1);
  MarkSummaryRow(RealRowIndex(row));
  if (!g.MergeSummary) ColourGroupRow(row, g.SummaryColor, g.SummaryColorTo, g.SummaryTextColor, convert);
}

void TKsqStringGrid::InsertGroupHeader(int row, int headerCol, const std::string& value) {
  const TGrouping& g = *grouping_;
  InsertRows(row, 1);
  WriteRawCell(headerCol, row, value);
  if (!g.MergeHeader) ColourGroupRow(row, g.HeaderColor, g.HeaderColorTo, g.HeaderTextColor, true);
}

// A column whose cells compare by their stored texts; "no value yet" is a flag, so a cell may
// hold any bytes.
void TKsqStringGrid::Group(int col) {
  if (col <= 0 || col < FixedCols() || col >= ColCount()) return;
  if (groupColumn_ >= 0) UnGroup();
  if (LastMovableRow() < FixedRows()) return;
  EndEditBeforeRowMove();
  TUpdateGuard update(*this);
  const TGrouping& g = *grouping_;
  RememberGroupColumn(col);
  const int headerCol = col == 1 ? 2 : 1;
  if (sortSettings_->AutoSortForGrouping) {
    sortSettings_->Column = col;
    SortByColumn();
  }
  bool started = false;
  std::string previous;
  int header = -1, j = FixedRows();
  while (j <= LastMovableRow()) {
    const std::string value = ReadRawCell(col, j);
    if (!started || value != previous) {
      if (header != -1 && header > FixedRows() && g.Summary) {
        InsertSummaryRow(header, true);
        ++header;
        AddGroupNode(header, j - header + 1, col);
        ++j;
      } else if (header != -1) {
        AddGroupNode(header, j - header, col);
      }
      InsertGroupHeader(j, headerCol, value);
      header = j++;
    }
    previous = ReadRawCell(col, j);
    started = true;
    ++j;
  }
  if (header != -1) {
    if (header > FixedRows() && g.Summary) {
      InsertSummaryRow(header++, true);
      ++j;
    }
    AddGroupNode(header, j - header, col);
    if (!g.MergeHeader) ColourGroupRow(header, g.HeaderColor, g.HeaderColorTo, g.HeaderTextColor, false);
  }
  if (g.Summary) InsertSummaryRow(j, false);
  RemoveCols(col, 1);
  if (g.MergeHeader || (g.MergeSummary && g.Summary)) MergeGroupRows();
  MoveToCell(Col(), std::min(FixedRows(), RowCount() - 1));
}

// What UnGroup puts back: the column's width and its texts in the fixed rows and footers.
void TKsqStringGrid::RememberGroupColumn(int col) {
  groupColumn_ = col;
  groupColumnWidth_ = ColWidths(col);
  groupHeaderTexts_.clear();
  for (int row = 0; row < FixedRows(); ++row) groupHeaderTexts_.push_back(ReadRawCell(col, row));
  groupFooterTexts_.clear();
  for (int row = std::max(0, RowCount() - fixedFooters_); row < RowCount(); ++row)
    groupFooterTexts_.push_back(ReadRawCell(col, row));
}

// The header and summary rows' cells from column 1 on as one cell each.
void TKsqStringGrid::MergeGroupRows() {
  const TGrouping& g = *grouping_;
  for (int row = FixedRows(); row < RowCount(); ++row) {
    const bool header = IsNodeRow(row) && g.MergeHeader;
    const bool summary = IsSummaryRow(row) && g.MergeSummary && g.Summary;
    if (!header && !summary) continue;
    MergeCellRange(1, row, ColCount() - 1, 1);
    if (header) ColourGroupCell(row, g.HeaderColor, g.HeaderColorTo, g.HeaderTextColor, true);
    else ColourGroupCell(row, g.SummaryColor, g.SummaryColorTo, g.SummaryTextColor, false);
  }
}

// ---- Sub-groups ---------------------------------------------------------------------------
std::string TKsqStringGrid::DisplayedText(int col, int row) {
  std::string text = Cells(col, row);
  GetDisplayText(col, row, text);
  return text;
}

bool TKsqStringGrid::IsGroupStructureRow(int row) { return IsNodeRow(row) || IsSummaryRow(row); }

void TKsqStringGrid::StyleSubGroupHeader(int row, int headerCol, bool convert) {
  const TGrouping& g = *grouping_;
  if (!g.MergeHeader) return ColourGroupRow(row, g.HeaderColor, g.HeaderColorTo, g.HeaderTextColor, convert);
  MergeCellRange(headerCol, row, ColCount() - headerCol, 1);
  ColourGroupCell(row, g.HeaderColor, g.HeaderColorTo, g.HeaderTextColor, convert, headerCol);
}

// Each run of equal values inside a group gets a sub-header (a node inside the group's node);
// the values move from the column into the sub-headers, the column stays. A grid not grouped
// has no groups to divide: the walk would take its first row for a group's header and lose
// that row's value.
void TKsqStringGrid::SubGroup(int col) {
  if (groupColumn_ < 0 || col < 0 || col < FixedCols() || col >= ColCount() - 1) return;
  EndEditBeforeRowMove();
  TUpdateGuard update(*this);
  const int headerCol = col + 1;
  bool inRun = false;
  std::string previous;
  int header = -1, i = FixedRows() + 1;
  while (i <= LastMovableRow()) {
    const std::string text = DisplayedText(col, i);
    if (!inRun || text != previous || IsGroupStructureRow(i)) {
      CloseSubGroup(header, i, col);
      if (!IsGroupStructureRow(i)) {
        InsertNodeRow(RealRowIndex(i), 0);
        WriteRawCell(headerCol, i, text);
        StyleSubGroupHeader(i, headerCol, true);
      }
      header = i++;
    }
    inRun = i <= LastMovableRow() && !IsGroupStructureRow(i - 1);
    if (inRun) {
      previous = DisplayedText(col, i);
      WriteRawCell(col, i++, "");
    }
  }
  // A grid whose groups end with summary rows has closed its last run already.
  if (header != -1 && !IsGroupStructureRow(header)) {
    CloseSubGroup(header, i, col);
    StyleSubGroupHeader(header, headerCol, false);
    if (grouping_->Summary) InsertSubGroupSummary(i, headerCol);
  }
  MoveToCell(Col(), std::min(FixedRows(), RowCount() - 1));
}

// A sub-header not made a node yet becomes one over the rows up to the given one.
void TKsqStringGrid::CloseSubGroup(int header, int end, int col) {
  if (header != -1 && !IsGroupStructureRow(header)) AddGroupNode(header, end - header, col);
}

void TKsqStringGrid::InsertSubGroupSummary(int row, int headerCol) {
  const TGrouping& g = *grouping_;
  InsertRows(row, 1);
  MarkSummaryRow(RealRowIndex(row));
  if (!g.MergeSummary) return ColourGroupRow(row, g.SummaryColor, g.SummaryColorTo, g.SummaryTextColor, false);
  MergeCellRange(headerCol, row, ColCount() - headerCol, 1);
  ColourGroupCell(row, g.SummaryColor, g.SummaryColorTo, g.SummaryTextColor, false, headerCol);
}

// Removes the sub-headers of the column, giving their values back to their rows.
void TKsqStringGrid::UnSubGroup(int col) {
  if (col < 0 || col >= ColCount() - 1) return;
  EndEditBeforeRowMove();
  TUpdateGuard update(*this);
  ExpandEveryGroup();
  RemoveSubGroupHeaders(col);
  Invalidate();
}

// Each sub-header of the column goes, its value back in the column of the rows after it. Only
// nodes nested in a group are sub-headers: a group's own header may name the same column. Rows
// before the first sub-header were never sub-grouped by the column and keep their values.
void TKsqStringGrid::RemoveSubGroupHeaders(int col) {
  const TGrouping& g = *grouping_;
  std::optional<std::string> value;
  for (int i = FixedRows(); i <= LastMovableRow();) {
    const TCellGraphic* node = IsNodeRow(i) ? GetCellGraphic(0, i) : nullptr;
    if (node && node->VariantValue == col && GetParentNode(i) != i) {
      value = ReadRawCell(col + 1, i);
      RemoveNode(RealRowIndex(i));
      if (g.MergeHeader) SplitCellRange(col + 1, i);
      else ClearRowCellColours(i, false);
      RemoveNodeRow(RealRowIndex(i));
      continue;
    }
    if (value && !node && !IsSummaryRow(i)) WriteRawCell(col, i, *value);
    ++i;
  }
}

// The columns of the sub-headers nested in the groups, each once.
std::vector<int> TKsqStringGrid::SubGroupColumns() {
  std::vector<int> cols;
  for (int i = FixedRows(); i <= LastMovableRow(); ++i)
    if (IsNodeRow(i) && GetParentNode(i) != i) {
      const int col = GetCellGraphic(0, i)->VariantValue;
      if (std::find(cols.begin(), cols.end(), col) == cols.end()) cols.push_back(col);
    }
  return cols;
}

// AutoSelectGroup: a release on an expanded group header (outside column 0) selects its group.
void TKsqStringGrid::SelectGroupOnRelease(TGridCoord hit) {
  if (!grouping_->AutoSelectGroup || hit.X <= 0 || !IsNodeRow(hit.Y)) return;
  const TCellGraphic* node = GetCellGraphic(0, hit.Y);
  if (node->CellBoolean) return;
  const int last = std::min(hit.Y + std::max(node->CellIndex, 1) - 1, RowCount() - 1);
  if (mouseActions_->DisjunctRowSelect()) {
    for (int row = hit.Y + 1; row <= last; ++row) SetDisjunctRow(row, true);
    return;
  }
  SetSelection(TGridRect{FixedCols(), hit.Y, ColCount() - 1, last});
}

// ---- Undoing it ---------------------------------------------------------------------------
// UnGroup walks the rows as Group left them, a summary row a span below its header, which
// holds only while every group is open: each is opened first, with ExpandOne held off, whose
// expansions would contract the groups opened before.
void TKsqStringGrid::ExpandEveryGroup() {
  const bool expandOne = std::exchange(cellNode_->ExpandOne, false);
  TScopeGuard restore([&] { cellNode_->ExpandOne = expandOne; });
  ExpandAll();
}

// Header texts go back from row 0 down and footer texts from the last row up, as far as the
// grid still has fixed rows and footers.
void TKsqStringGrid::RestoreGroupColumnTexts(int col) {
  const int headers = std::min(FixedRows(), static_cast<int>(groupHeaderTexts_.size()));
  for (int row = 0; row < headers; ++row) WriteRawCell(col, row, groupHeaderTexts_[row]);
  const int footers = std::min({fixedFooters_, static_cast<int>(groupFooterTexts_.size()), RowCount()});
  for (int i = 1; i <= footers; ++i) WriteRawCell(col, RowCount() - i, groupFooterTexts_[groupFooterTexts_.size() - i]);
}

void TKsqStringGrid::RemoveGroupRow(int row, bool merged, TColor color, TColor colorTo) {
  if (merged) SplitCellRange(1, row);
  else if (color != clNone || colorTo != clNone) ClearRowCellColours(row, false);
  ClearRect(0, row, TotalColumnCount() - 1, row);
  RemoveRowRange(row, 1, false);
}

// Only rows marked as summary rows go with their groups, whether Summary is still set or not:
// a row that merely stands where a summary would is data.
void TKsqStringGrid::UnGroup() {
  if (groupColumn_ <= 0) return;
  EndEditBeforeRowMove();
  TUpdateGuard update(*this);
  const TGrouping& g = *grouping_;
  ExpandEveryGroup();
  // Sub-groups first, while the columns stand as they found them: their values go back.
  for (const int sub : SubGroupColumns()) RemoveSubGroupHeaders(sub);
  const int col = groupColumn_, headerCol = col == 1 ? 2 : 1;
  InsertCols(col, 1);
  SetColWidths(col, groupColumnWidth_);
  RestoreGroupColumnTexts(col);
  std::string value;
  for (int i = FixedRows(); i <= LastMovableRow();) {
    if (!IsNodeRow(i)) {
      if (!IsSummaryRow(i)) WriteRawCell(col, i, value);
      ++i;
      continue;
    }
    const int summary = i + GetNodeSpan(i);
    if (summary < RowCount() && IsSummaryRow(summary))
      RemoveGroupRow(summary, g.MergeSummary, g.SummaryColor, g.SummaryColorTo);
    value = ReadRawCell(headerCol, i);
    RemoveNode(RealRowIndex(i));
    RemoveGroupRow(i, g.MergeHeader, g.HeaderColor, g.HeaderColorTo);
  }
  groupColumn_ = -1;
  Invalidate();
}

// ---- The group count ----------------------------------------------------------------------
void TKsqStringGrid::GetDisplayText(int col, int row, std::string& value) {
  TBaseGrid::GetDisplayText(col, row, value);
  if (col != 1 || !grouping_->ShowGroupCount || !IsNodeRow(row)) return;
  // The group's rows without its header and the sub-headers inserted later.
  const int count = GetNodeSpan(row) - (GetNodeInsertedRows(row) + 1);
  std::string shown = " (" + std::to_string(count) + ")";
  if (!grouping_->GroupCountFormat.empty()) {
    try {
      shown = Format(grouping_->GroupCountFormat, {count});
    } catch (const Exception&) {
      // a format that takes no integer shows the plain count
    }
  }
  value += shown;
}

// ---- Column and row order -----------------------------------------------------------------
// The column order and the cell controls follow in ColumnMoved and RowMoved, as they do
// after a move by mouse.
void TKsqStringGrid::MoveColumn(int from, int to) {
  if (from < 0 || to < 0 || from >= ColCount() || to >= ColCount() || from == to) return;
  TBaseGrid::MoveColumn(from, to);
}

// The row a shown floating footer takes stays the footer's.
void TKsqStringGrid::MoveRow(int from, int to) {
  if (from < 0 || to < 0 || from >= RowCount() || to >= RowCount() || from == to) return;
  if (FooterRowActive && to == RowCount() - 1) return;
  EndEditBeforeRowMove();
  TBaseGrid::MoveRow(from, to);
}

void TKsqStringGrid::SetGrouping(TGrouping* v) { grouping_->Assign(v); }
