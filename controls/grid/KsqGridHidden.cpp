// Hidden rows and columns: a hidden row's texts, cell objects and height move into a
// TGridItem under its real index and the rows below it move up; row ranges (nodes) keep their
// items sorted by real row, batches (filters) append theirs under a batch number. Also the current and top row
// the DATA view reads and writes, the row and column maps and the cells under a point.
#include <algorithm>
#include <vector>

#include "KsqGridHidden.h"
#include "KsqGridSettings.h"
#include "KsqStringGrid.h"

CLASSLIB_IMPLEMENT(TGridItem)

namespace {
constexpr int kMappedColumns = 512;
constexpr int kSizingReach = 4;  // a border is grabbed closer than this many pixels

TGridItem* ItemAt(const TCollection& items, int index) { return static_cast<TGridItem*>(items.Items(index)); }

bool ByRealRow(const TGridItem* a, const TGridItem* b) { return a->Idx < b->Idx; }

bool NearEdge(int pos, int low, int high) {
  return std::abs(pos - low) < kSizingReach || std::abs(pos - high) < kSizingReach;
}
}  // namespace

// ---- TGridItem ----------------------------------------------------------------------------
TGridItem::TGridItem(TCollection* collection) : TCollectionItem(collection), items_(std::make_unique<TStringList>()) {}

TGridItem::~TGridItem() = default;

void TGridItem::Publish(TPublisher<TGridItem>& p) {
  p.Property("Idx", &TGridItem::Idx).Default(0);
  p.Property("Height", &TGridItem::Height).Default(0);
  p.Property("Items", &TGridItem::Items, &TGridItem::SetItems);
  p.Property("Level", &TGridItem::Level).Default(0);
}

// ---- Current and top row --------------------------------------------------------------------
void TKsqStringGrid::SetRow(int row) {
  TBaseGrid::SetRow(row);
  if (Row() != lastReportedRow_ && OnRowUpdate) {
    OnRowUpdate(this, lastReportedRow_, Row());
    lastReportedRow_ = Row();
  }
  if (mouseActions_->DisjunctRowSelect()) SelectionToDisjunctRows();
}

// ---- Row maps -----------------------------------------------------------------------------
int TKsqStringGrid::RealRowIndex(int displayRow) const {
  int real = displayRow;
  for (int idx : HiddenRealRows()) {
    if (idx > real) break;
    ++real;
  }
  return real;
}

int TKsqStringGrid::DisplayRowIndex(int realRow) const { return realRow - HiddenBelow(realRow); }

int TKsqStringGrid::HiddenBelow(int realRow) const {
  int n = 0;
  for (int i = 0; i < hiddenRows_->Count(); ++i) n += ItemAt(*hiddenRows_, i)->Idx < realRow;
  return n;
}

bool TKsqStringGrid::RowIsHidden(int realRow) const {
  for (int i = 0; i < hiddenRows_->Count(); ++i)
    if (ItemAt(*hiddenRows_, i)->Idx == realRow) return true;
  return false;
}

bool TKsqStringGrid::RowIsHiddenCached(int realRow, std::unique_ptr<TIntList>& cache) const {
  if (!cache) {
    cache = std::make_unique<TIntList>();
    for (int i = 0; i < hiddenRows_->Count(); ++i) cache->InsertValue(cache->Count(), ItemAt(*hiddenRows_, i)->Idx);
  }
  return cache->HasValue(realRow);
}

// ---- Moving rows in and out ---------------------------------------------------------------
void TKsqStringGrid::CopyRowInto(TGridItem& item, int displayRow) {
  for (int col = 0; col < ColCount(); ++col)
    item.Items()->AddObject(ReadRawCell(col, displayRow), ReadRawObject(col, displayRow));
  item.Height = RowHeights(displayRow);
}

// The row's former contents were moved elsewhere: they are dropped, not freed.
void TKsqStringGrid::MoveRowInto(int toRow, const TGridItem& item) {
  ClearRow(toRow);
  for (int col = 0; col < item.Items()->Count(); ++col) {
    WriteRawCell(col, toRow, item.Items()->Get(col));
    WriteRawObject(col, toRow, item.Items()->Objects(col));
  }
  SetRowHeights(toRow, item.Height);
}

// The control a cell of column 1 carries goes and comes with its row.
void TKsqStringGrid::PlaceRowControl(int displayRow, bool show) {
  const TCellProperties* p = PropertiesOf(1, displayRow);
  TControl* control = p ? p->Control() : nullptr;
  if (!control) return;
  if (show) {
    TRect r = GetSpanRect(1, displayRow);
    control->SetBounds(r.left, r.top, r.Width(), r.Height() - 1);
  }
  control->SetVisible(show);
}

// The hidden rows' properties are the grid's as much as the shown ones'.
void TKsqStringGrid::FreeHiddenProperties() {
  for (int i = 0; i < hiddenRows_->Count(); ++i) {
    TStrings* items = ItemAt(*hiddenRows_, i)->Items();
    for (int col = 0; col < items->Count(); ++col) FreeProperties(dynamic_cast<TCellProperties*>(items->Objects(col)));
  }
}

// ---- Row ranges ---------------------------------------------------------------------------
void TKsqStringGrid::HideRowRange(int fromRow, int toRow) {
  const int realRows = RowCount() + HiddenRowTotal();
  if (fromRow < 0 || fromRow > toRow || toRow >= realRows) return;
  int alreadyHidden = 0;
  for (int i = 0; i < hiddenRows_->Count(); ++i) {
    TGridItem* item = ItemAt(*hiddenRows_, i);
    if (item->Idx < fromRow || item->Idx > toRow) continue;
    ++alreadyHidden;
    if (item->Level > 0) item->Ranged = true;
  }
  const int hiding = toRow - fromRow + 1 - alreadyHidden;
  if (hiding == 0 || hiding >= RowCount()) return;
  const int first = DisplayRowIndex(fromRow);
  int shown = 0;
  for (int real = fromRow; real <= toRow; ++real) {
    if (RowIsHidden(real)) continue;
    auto* item = static_cast<TGridItem*>(hiddenRows_->Insert(HiddenBelow(real)));
    CopyRowInto(*item, first + shown++);
    item->Idx = real;
  }
  PlaceRowControl(first, false);
  for (int i = 0; i < hiding; ++i) DeleteRow(first);
  SetRowCount(RowCount());
  PlaceCellControls();
}

void TKsqStringGrid::ShowRowRange(int fromRow, int toRow) {
  if (fromRow > toRow || !RowIsHidden(fromRow)) return;
  const int first = DisplayRowIndex(fromRow);
  std::vector<TGridItem*> shown;
  for (int i = 0; i < hiddenRows_->Count(); ++i)
    if (TGridItem* item = ItemAt(*hiddenRows_, i); item->Idx >= fromRow && item->Idx <= toRow) shown.push_back(item);
  std::sort(shown.begin(), shown.end(), ByRealRow);
  for (TGridItem* item : shown) {
    const int at = first + item->Idx - fromRow;
    InsertRow(at);
    MoveRowInto(at, *item);
    const bool firstOfRange = item->Idx == fromRow;
    hiddenRows_->Delete(item->Index());
    if (firstOfRange) PlaceRowControl(at, true);
  }
  SetRowCount(RowCount());
  PlaceCellControls();
}

// The rows hidden as ranges between two real rows come back; rows a filter hid stay, no
// longer held by the range.
void TKsqStringGrid::ShowRangeHiddenRows(int fromReal, int toReal) {
  std::vector<int> rows;
  for (int i = 0; i < hiddenRows_->Count(); ++i) {
    TGridItem* item = ItemAt(*hiddenRows_, i);
    if (item->Idx < fromReal || item->Idx > toReal) continue;
    if (item->Level == 0) rows.push_back(item->Idx);
    item->Ranged = false;
  }
  std::sort(rows.begin(), rows.end());
  for (size_t i = 0; i < rows.size();) {
    size_t j = i;
    while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) ++j;
    ShowRowRange(rows[i], rows[j]);
    i = j + 1;
  }
}

// ---- Batches ------------------------------------------------------------------------------
// The rows are taken sorted and once each, and only rows of the grid: a row listed twice
// would otherwise push a shown row's contents out of the grid. Each item keeps its row's real
// index, so ranges hidden or shown meanwhile do not move where it comes back.
void TKsqStringGrid::HideRowBatch(const TIntList& rows) {
  const int normalRows = RowCount() - (FooterRowActive ? 1 : 0);
  std::vector<int> listed;
  for (int i = 0; i < rows.Count(); ++i)
    if (const int row = rows.GetInteger(i); row >= 0 && row < normalRows) listed.push_back(row);
  std::sort(listed.begin(), listed.end());
  listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
  if (listed.empty() || static_cast<int>(listed.size()) >= RowCount()) return;
  std::vector<int> heights(RowCount());
  for (int row = 0; row < RowCount(); ++row) heights[row] = RowHeights(row);
  const std::vector<int> hidden = HiddenRealRows();
  size_t passed = 0;  // the listed rows ascend, and so do their real indexes
  for (int row : listed) {
    while (passed < hidden.size() && hidden[passed] <= row + static_cast<int>(passed)) ++passed;
    auto* item = static_cast<TGridItem*>(hiddenRows_->Add());
    CopyRowInto(*item, row);
    item->Idx = row + static_cast<int>(passed);
    item->Level = batchCounter_;
  }
  ++batchCounter_;
  int kept = 0;
  auto next = listed.begin();
  for (int row = 0; row < RowCount(); ++row) {
    if (next != listed.end() && *next == row) {
      ++next;
      continue;
    }
    CopyRow(row, kept);
    SetRowHeights(kept++, heights[row]);
  }
  for (int row = kept; row < RowCount(); ++row) ClearRow(row);
  // The footer's row has moved up with the others already: the setter must not move it again.
  TBaseGrid::SetRowCount(kept);
  SetRowCount(kept);
  PlaceCellControls();
}

std::vector<int> TKsqStringGrid::HiddenRealRows() const {
  std::vector<int> rows;
  for (int i = 0; i < hiddenRows_->Count(); ++i) rows.push_back(ItemAt(*hiddenRows_, i)->Idx);
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Only the latest batch's items are taken and freed; those a range covered join the range.
// Each comes back at its real index less the rows still hidden above it, merged from the
// bottom: each row either comes back from the batch or is a shown row moving down.
void TKsqStringGrid::RestoreRowBatch() {
  const int level = batchCounter_ - 1;
  if (level <= 0) return;
  std::vector<TGridItem*> batch;
  for (int i = 0; i < hiddenRows_->Count(); ++i) {
    TGridItem* item = ItemAt(*hiddenRows_, i);
    if (item->Level != level) continue;
    if (!item->Ranged) {
      batch.push_back(item);
      continue;
    }
    item->Level = 0;
    item->Ranged = false;
  }
  if (batch.empty()) return;
  std::sort(batch.begin(), batch.end(), ByRealRow);
  std::vector<int> stay;
  for (int i = 0; i < hiddenRows_->Count(); ++i)
    if (const TGridItem* item = ItemAt(*hiddenRows_, i); item->Level != level) stay.push_back(item->Idx);
  std::sort(stay.begin(), stay.end());
  std::vector<int> targets;
  for (const TGridItem* item : batch)
    targets.push_back(item->Idx -
                      static_cast<int>(std::lower_bound(stay.begin(), stay.end(), item->Idx) - stay.begin()));
  const int footer = FooterRowActive ? 1 : 0;
  int source = RowCount() - 1 - footer;
  SetRowCount(RowCount() + static_cast<int>(batch.size()));
  int next = static_cast<int>(batch.size()) - 1;
  for (int target = RowCount() - 1 - footer; target >= 0; --target) {
    if (next >= 0 && targets[next] == target) {
      MoveRowInto(target, *batch[next--]);
    } else if (source < target) {
      SetRowHeights(target, RowHeights(source));
      CopyRow(source--, target);
    }
  }
  for (int i = hiddenRows_->Count() - 1; i >= 0; --i)
    if (ItemAt(*hiddenRows_, i)->Level == level) hiddenRows_->Delete(i);
  PlaceCellControls();
}

// ---- Column maps --------------------------------------------------------------------------
int TKsqStringGrid::MapRealToDisplayColumn(int col) const {
  if (col >= kMappedColumns || col < 0 || hiddenColCount_ == 0) return col;
  return col - static_cast<int>(std::count(columnVisible_, columnVisible_ + col, false));
}

int TKsqStringGrid::MapDisplayToRealColumn(int col) const {
  if (col >= kMappedColumns || col < 0 || hiddenColCount_ == 0) return col;
  int visibleBefore = 0;
  for (int j = 0; j < kMappedColumns; ++j) {
    if (!columnVisible_[j]) continue;
    if (visibleBefore++ == col) return j;
  }
  return 0;
}

bool TKsqStringGrid::IsHiddenColumn(int col) const { return col >= 0 && col < kMappedColumns && !columnVisible_[col]; }

// ---- Cells under a point ------------------------------------------------------------------
void TKsqStringGrid::ScreenPointToCell(POINT screen, int& col, int& row) {
  ::ScreenToClient(Handle(), &screen);
  const TGridCoord cell = MouseCoord(screen.x, screen.y);
  col = cell.X;
  row = cell.Y;
}

bool TKsqStringGrid::IsOnSizingEdge(int x, int y) {
  const TGridCoord cell = MouseCoord(x, y);
  if (cell.X < 0 || cell.Y < 0) return false;
  const TRect r = GetSpanRect(cell.X, cell.Y);
  bool onEdge = false;
  if (cell.Y <= FixedRows() && Options().Contains(goColSizing)) onEdge = NearEdge(x, r.left, r.right);
  if (cell.X <= FixedCols() && Options().Contains(goRowSizing)) onEdge = NearEdge(y, r.top, r.bottom);
  return onEdge;
}
