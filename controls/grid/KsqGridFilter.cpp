// Filtering: each normal row is tested against the Filter items (the condition language of
// KsqUtil), the rejected rows are hidden as one batch and come back when the filter is
// switched off; a header button opens a list of the column's conditions.
#include <windows.h>

#include <algorithm>
#include <cmath>

#include "KsqGridFilter.h"
#include "KsqStringGrid.h"
#include "KsqUtil.h"
#include "KsqUtilDraw.h"
#include "MiniHtmlHelpers.h"

// Decides which normal rows stay shown, and runs the list that sets a column's condition.
// Switching the filter on tests each row against the filter items, lets OnCustomFilter have the
// last word, and hides the rejected rows together; switching it off brings them back. A release on
// a header's button opens the list, and the choice returns through OnSelect to SelectColumnFilter,
// which stores the condition and, with AutoFilterUpdate, filters again. These steps share
// filterListColumn_, the real column of the open list, or -1 when none is open.
CLASSLIB_IMPLEMENT(TFilterData)
CLASSLIB_IMPLEMENT(TFilter)
CLASSLIB_IMPLEMENT(TFilterDropDown)
CLASSLIB_IMPLEMENT(TDropList)

namespace {
// A text with wide cell parts, back in the ANSI code page.
std::string NarrowWideCell(const std::string& text) {
  std::wstring wide;
  CellTextToWide(text, wide);
  if (wide.empty()) return {};
  // The first call only asks for the size in bytes, the second converts. Both get the length, so
  // no closing zero is counted. Empty text has left already, because a length of 0 makes the call
  // fail.
  const int n =
      WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(n, '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

// The prefix goes first and the suffix is sought in what is left: with "$" and " USD", "$5 USD" is
// tested as "5".
void StripAffixes(std::string& text, const std::string& prefix, const std::string& suffix) {
  if (!prefix.empty() && text.starts_with(prefix)) text.erase(0, prefix.size());
  if (suffix.empty()) return;
  if (const size_t at = text.find(suffix); at != std::string::npos && at + suffix.size() == text.size()) text.erase(at);
}

// "Large=>100": the name the list shows, and the condition.
std::string FriendlyName(const std::string& entry) { return entry.substr(0, entry.find('=')); }
std::string ConditionOf(const std::string& entry) {
  // Cut at the first '=', so "Large=>=100" has the condition ">=100". An entry without '=' is both
  // name and condition. A bare ">=100" would be cut into ">" and "100", so such a condition needs
  // a name in front.
  const size_t at = entry.find('=');
  return at == std::string::npos ? entry : entry.substr(at + 1);
}

bool Join(TFilterOperation operation, bool result, bool match) {
  switch (operation) {
    case foAND: return result && match;
    case foXOR: return result != match;
    case foOR: return result || match;
    // foSHORT drops the result so far and takes this item's match: a failed foAND item followed by
    // a matching foSHORT item accepts the row.
    default: return match;
  }
}
}  // namespace

// ---- TFilterData, TFilter -------------------------------------------------------------------
void TFilterData::Publish(TPublisher<TFilterData>& p) {
  // A value equal to its Default is not written to a form, so each default has to agree with the
  // member's initial value, or saved forms load differently.
  p.Property("Column", &TFilterData::Column).Default(0);
  p.Property("Condition", &TFilterData::Condition);
  p.Property("CaseSensitive", &TFilterData::CaseSensitive).Default(true);
  p.Property("Data", &TFilterData::Data).Default(fcVirtual);
  p.Property("Prefix", &TFilterData::Prefix);
  p.Property("Suffix", &TFilterData::Suffix);
  p.Property("Operation", &TFilterData::Operation).Default(foSHORT);
}

void TFilterData::Assign(TPersistent* source) {
  if (auto* s = dynamic_cast<TFilterData*>(source)) AssignPublishedProperties(this, s);
}

TFilterData* TFilter::ColumnFilter(int column) {
  // The first item of the column is the one returned; further items for the same column are not
  // reached this way. A column without an item gets a new one, so the result can be used at once.
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Column == column) return Items(i);
  TFilterData* item = Add();
  item->Column = static_cast<int16_t>(column);
  return item;
}

// ---- TFilterDropDown ------------------------------------------------------------------------
TFilterDropDown::TFilterDropDown() : font_(std::make_unique<TFont>()), glyph_(std::make_unique<TBitmap>()) {
  glyph_->OnChange = [this](TObject*) { OnChange(this); };
  font_->OnChange = [this](TObject*) { fontChanged_ = true; };
}

TFilterDropDown::~TFilterDropDown() = default;

void TFilterDropDown::Publish(TPublisher<TFilterDropDown>& p) {
  p.Property("AutoSize", &TFilterDropDown::AutoSize).Default(false);
  p.Property("Color", &TFilterDropDown::Color).Default(clWindow);
  p.Property("ColumnWidth", &TFilterDropDown::ColumnWidth).Default(false);
  p.Property("Font", &TFilterDropDown::Font, &TFilterDropDown::SetFont).Stored(&TFilterDropDown::FontStored);
  p.Property("Height", &TFilterDropDown::Height).Default(150);
  p.Property("Width", &TFilterDropDown::Width).Default(150);
  p.Property("Glyph", &TFilterDropDown::Glyph, &TFilterDropDown::SetGlyph);
}

void TFilterDropDown::Assign(TPersistent* source) {
  if (auto* s = dynamic_cast<TFilterDropDown*>(source); s && s != this)
    AssignPublishedProperties(this, s, {"AutoSize", "Glyph"});
}

// ---- TDropList ----------------------------------------------------------------------------
void TDropList::Publish(TPublisher<TDropList>& p) { p.Event("OnSelect", &TDropList::OnSelect); }

void TDropList::Dispatch(TMessage& message) {
  if (message.Msg == WM_ACTIVATE) return;
  TListBox::Dispatch(message);
  // WParam is the window that receives the focus, null when there is none. Null is not the grid's
  // handle, so the list closes then too.
  if (message.Msg == WM_KILLFOCUS) FocusLeft(reinterpret_cast<HWND>(message.WParam));
}

// A choice hides the list before the focus leaves it, and the grid's own release decides
// about a click on the grid; the focus gone anywhere else closes a list still shown.
void TDropList::FocusLeft(HWND to) {
  if (!Visible() || (Parent() && Parent()->HandleAllocated() && to == Parent()->Handle())) return;
  // OnCloseUp and not OnSelect: nothing was chosen, and SelectColumnFilter would pull the focus
  // back to the grid.
  SetVisible(false);
  OnCloseUp(this);
}

void TDropList::KeyDown(WORD& key, TShiftState shift) {
  if (key != VK_ESCAPE) {
    TListBox::KeyDown(key, shift);
    return;
  }
  // Clearing the key ends its handling here. The -1 below makes SelectColumnFilter return the
  // focus and leave the conditions alone.
  key = 0;
  SetVisible(false);
  OnSelect(this, -1);
}

void TDropList::KeyPress(char& key) {
  TListBox::KeyPress(key);
  if (key == '\r') Choose();
}

void TDropList::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TListBox::MouseUp(button, shift, x, y);
  Choose();
}

void TDropList::Choose() {
  // Hidden first, so that FocusLeft finds nothing to close. Its OnCloseUp would set
  // filterListColumn_ to -1 before SelectColumnFilter has read it.
  SetVisible(false);
  OnSelect(this, ItemIndex());
}

// ---- Testing rows -------------------------------------------------------------------------
std::string TKsqStringGrid::FilterText(const TFilterData& item, int row) {
  const int col = item.Column;
  std::string text;
  switch (item.Data) {
    case fcNormal: text = ReadRawCell(col, row); break;
    case fcStripHTML: text = minihtml::HtmlToPlainText(GetCellText(col, row)); break;
    case fcCalculated: CalcFormula(col, row, text); break;
    case fcRow:
      // The line break after each cell keeps a search from matching across two cells: "a" beside
      // "b" is not found by "ab".
      for (int c = 0; c < ColCount(); ++c) text += GetCellText(c, row) + "\r\n";
      break;
    default: text = GetCellText(col, row); break;
  }
  return text.find("|\\") != std::string::npos ? NarrowWideCell(text) : text;
}

bool TKsqStringGrid::ItemMatches(const TFilterData& item, int row) {
  std::string text = FilterText(item, row);
  // A whole-row item is a plain search that ignores case. The condition language, CaseSensitive,
  // Prefix and Suffix play no part in it.
  if (item.Data == fcRow) return UpperCase(text).find(UpperCase(item.Condition)) != std::string::npos;
  StripAffixes(text, item.Prefix, item.Suffix);
  // This is how a list entry such as "All=" clears its column: the part after '=' is empty and
  // every text passes.
  if (item.Condition.empty()) return true;
  try {
    return MatchFilterExpression(item.Condition, text, item.CaseSensitive);
  } catch (const Exception&) {
    // Let through, the exception would leave ApplyFilter before any row is hidden, with
    // filterActive_ already true.
    return false;
  }
}

bool TKsqStringGrid::RowMatchesFilter(int row) {
  // Starting with true accepts every row when there are no items, and lets a first foAND item
  // count by its own match.
  bool result = true;
  for (int i = 0; i < filter_->Count(); ++i) {
    const TFilterData& item = *filter_->Items(i);
    const bool match = ItemMatches(item, row);
    result = Join(item.Operation, result, match);
    if (item.Operation == foSHORT && !match) break;
  }
  // Starts as the joined result, so a handler that leaves it alone changes nothing. The event
  // comes even when there are no filter items.
  bool accept = result;
  OnCustomFilter(this, row, accept);
  return accept;
}

// ---- Switching the filter -----------------------------------------------------------------
void TKsqStringGrid::ApplyFilter() {
  EndEditBeforeRowMove();
  TUpdateGuard update(*this);
  // Kept for RemoveFilter, which sets the fixed rows back to this count.
  filterFixedRows_ = FixedRows();
  const int first = FixedRows(), last = LastMovableRow();
  const int total = std::max(last - first + 1, 0);
  // Taken as a real index before hiding, because display indexes shift once rows are gone.
  const int currentReal = RealRowIndex(Row());
  // Rows are only collected in the loop. Hiding them at once would move the rows still to be
  // tested to other indexes. Each is added at the end, so the list is in ascending order.
  TIntList rejected;
  for (int row = first; row <= last; ++row) {
    if (!RowMatchesFilter(row)) rejected.InsertValue(rejected.Count(), row);
    OnFilterProgress(this, static_cast<int16_t>(std::lround(100.0 * (row - first + 1) / total)));
  }
  HideRowBatch(rejected);
  // Without normal rows the loop never ran and total is 0; the test avoids dividing by it and
  // reports 100.
  OnFilterProgress(this, static_cast<int16_t>(total > 0 ? std::lround(100.0 * (last - first + 1) / total) : 100));
  KeepCurrentRowShown(currentReal);
}

// A hidden current row hands over to the next shown normal row (the last one at the end).
void TKsqStringGrid::KeepCurrentRowShown(int realRow) {
  if (!RowIsHidden(realRow)) return;
  int next = realRow;
  while (RowIsHidden(next)) ++next;
  // The search ran on real indexes, the move needs a display index. The cap is the last row above
  // the footers: with 10 rows and 1 footer, row 8.
  const int row = std::min(DisplayRowIndex(next), RowCount() - fixedFooters_ - 1);
  // With every normal row hidden, the cap falls among the fixed rows and the current cell is not
  // moved.
  if (row >= FixedRows()) MoveToCell(Col(), row);
}

void TKsqStringGrid::RemoveFilter() {
  EndEditBeforeRowMove();
  TUpdateGuard update(*this);
  // Before the fixed rows are set, because the check below needs the row count with the hidden
  // rows back in it.
  RestoreRowBatch();
  if (filterFixedRows_ < RowCount()) SetFixedRows(filterFixedRows_);
  if (selectionHidden_) RestoreSelection();
}

void TKsqStringGrid::SetFilterActive(bool v) {
  // A second ApplyFilter in a row would overwrite filterFixedRows_. To filter anew, switch off and
  // then on, as SelectColumnFilter does.
  if (v == filterActive_) return;
  filterActive_ = v;
  if (v) ApplyFilter();
  else RemoveFilter();
  FootersChanged();
}

void TKsqStringGrid::SetFilterDropDownRow(int v) {
  if (v < 0 || v >= FixedRows()) return;
  filterDropDownRow_ = v;
  Invalidate();
}

// ---- The drop-down list -------------------------------------------------------------------
bool TKsqStringGrid::ReleaseOnFilterButton(int col, int row, int x, int y) {
  const TRect cell = col >= 0 && row >= 0 ? CellRect(col, row) : TRect();
  const int realCol = ToRealColumn(col);
  // For a cell whose right edge is 100, x runs from 85 to 96. A release on the button whose list
  // is already open does not count as a hit, so it closes the list.
  const bool onButton = row == filterDropDownRow_ && col >= 0 && realCol != filterListColumn_ && x > cell.right - 16 &&
                        x < cell.right - 3 && y < cell.top + 19 && DoGetColumnFilter(realCol);
  if (!onButton) {
    if (filterListColumn_ >= 0) dropList_->SetVisible(false);
    filterListColumn_ = -1;
    return false;
  }
  ShowFilterList(col, row);
  return true;
}

void TKsqStringGrid::ShowFilterList(int col, int row) {
  TDropList* list = DropList();
  list->OnSelect = TDropSelectEvent(this, &TKsqStringGrid::SelectColumnFilter);
  list->OnCloseUp = [this](TObject*) { filterListColumn_ = -1; };
  list->SetColor(filterDropDown_->Color);
  list->Font()->Assign(filterDropDown_->Font());
  list->Items()->Clear();
  // Painting asks every header for its filter list, so the open list keeps its own entries.
  filterListEntries_.clear();
  for (int i = 0; i < ColumnFilter()->Count(); ++i) {
    // Entries and list items are added in step, so the chosen item's index also finds its entry in
    // SelectColumnFilter.
    filterListEntries_.push_back(ColumnFilter()->Get(i));
    list->Items()->Add(FriendlyName(filterListEntries_.back()));
  }
  const TRect cell = CellRect(col, row);
  int width = filterDropDown_->Width, height = filterDropDown_->Height;
  if (filterDropDown_->AutoSize) {
    int widest = 0;
    WithTextCanvas([&](TCanvas* canvas) {
      canvas->Font()->Assign(filterDropDown_->Font());
      for (int i = 0; i < list->Items()->Count(); ++i)
        widest = std::max(widest, canvas->TextWidth(list->Items()->Get(i)));
    });
    // Four items of height 13 and an edge of 2 make 56, just enough to show them all.
    height = list->Items()->Count() * list->ItemHeight() + 2 * GetSystemMetrics(SM_CYEDGE);
    width = widest + 8 + 2 * GetSystemMetrics(SM_CXEDGE);
  }
  int left = cell.right - 16;
  // Replaces the width and the left edge, even those of AutoSize, but keeps the height found
  // above.
  if (filterDropDown_->ColumnWidth) {
    left = cell.left;
    width = cell.Width();
  }
  list->SetParent(this);
  list->SetBounds(left, cell.top + 16, width, height);
  list->SetVisible(true);
  list->SetItemIndex(0);
  if (list->CanFocus()) list->SetFocus();
  filterListColumn_ = ToRealColumn(col);
}

void TKsqStringGrid::SelectColumnFilter(TObject*, int itemIndex) {
  if (CanFocus()) SetFocus();
  const int col = filterListColumn_;
  filterListColumn_ = -1;
  // Escape arrives here as -1, as does a choice with no item selected; both leave the conditions
  // unchanged.
  if (col < 0 || itemIndex < 0 || itemIndex >= static_cast<int>(filterListEntries_.size())) return;
  const std::string entry = filterListEntries_[itemIndex];
  std::string condition = ConditionOf(entry);
  // Switched off first, because SetFilterActive(true) below does nothing while the filter is still
  // on.
  if (AutoFilterUpdate) SetFilterActive(false);
  OnFilterSelect(this, col, itemIndex, FriendlyName(entry), condition);
  // Stored after the event, so a condition the handler has changed is the one used. Without
  // AutoFilterUpdate the work ends here, and the rows stay as they are until the filter is next
  // switched on.
  filter_->ColumnFilter(col)->Condition = condition;
  if (!AutoFilterUpdate) return;
  FixedRowAlways = true;
  SetFilterActive(true);
  if (RowCount() != FixedRows() && RowCount() != 1) MoveToCell(Col(), FixedRows());
  FilterDone();
}

// The column's filter button: the drop-down's glyph, else the built-in funnel, at the cell's
// right edge.
void TKsqStringGrid::PaintFilterButton(TCanvas* canvas, const TRect& rect) {
  // Lives to the end of the method because glyph may point to it until Draw is done.
  TBitmap builtIn;
  TBitmap* glyph = filterDropDown_->Glyph();
  if (glyph->Empty()) {
    if (!LoadProgramBitmap(&builtIn, "KSGFILT")) return;
    glyph = &builtIn;
  }
  glyph->SetTransparent(true);
  // The same 16 pixels are used by the hit test in ReleaseOnFilterButton and for the list's left
  // edge, so the three must change together.
  canvas->Draw(rect.right - 16, rect.top, glyph);
}

void TKsqStringGrid::SetFilter(TFilter* v) { filter_->Assign(v); }
void TKsqStringGrid::SetFilterDropDown(TFilterDropDown* v) { filterDropDown_->Assign(v); }
bool TKsqStringGrid::FilterStored() const { return filter_->Count() > 0; }
TDropList* TKsqStringGrid::DropList() const { return static_cast<TDropList*>(dropList_); }
