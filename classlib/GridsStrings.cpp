// TStringGrid: a text and an object reference per cell, kept sparsely by row and column so
// that cells past a lowered count survive until cleared and a far write costs one cell.
#include <iterator>

#include "Grids.h"

// Holds the cells in an ordered map of rows, each an ordered map of columns, so that lookup, range
// scans and renumbering all work on keys. Reads go through Find, which creates nothing; text and
// object writes go through Ensure and then DropIfEmpty, which takes out a cell that ended up
// blank. Inserting, deleting or moving a line renumbers the stored keys before the base grid is
// told, so the contents already stand at their new numbers when it reacts.
CLASSLIB_IMPLEMENT(TStringGrid)

void TStringGrid::Publish(TPublisher<TStringGrid>&) {}

TStringGrid::TStringGrid(TComponent* owner) : TCustomGrid(owner) {}

TStringGrid::~TStringGrid() = default;

const TStringGrid::TCell* TStringGrid::Find(int col, int row) const {
  auto r = rows_.find(row);
  if (r == rows_.end()) return nullptr;
  auto c = r->second.find(col);
  return c == r->second.end() ? nullptr : &c->second;
}

TStringGrid::TCell& TStringGrid::Ensure(int col, int row) {
  // Negative indexes alone are refused: a cell past the current counts is accepted and stored.
  if (col < 0 || row < 0) throw EInvalidGridOperation("Grid index out of range");
  return rows_[row][col];
}

// A cell with neither text nor object takes no room.
void TStringGrid::DropIfEmpty(int col, int row) {
  auto r = rows_.find(row);
  if (r == rows_.end()) return;
  auto c = r->second.find(col);
  if (c != r->second.end() && c->second.Text.empty() && !c->second.Object) r->second.erase(c);
  // Dropping the emptied row as well keeps rows_ free of rows without cells.
  if (r->second.empty()) rows_.erase(r);
}

std::string TStringGrid::Cells(int col, int row) const {
  const TCell* cell = Find(col, row);
  return cell ? cell->Text : std::string();
}

void TStringGrid::SetCells(int col, int row, const std::string& value) {
  Ensure(col, row).Text = value;
  DropIfEmpty(col, row);
  InvalidateCell(col, row);
  // An editor standing on this cell would otherwise go on showing the old text.
  if (col == Col() && row == Row()) InvalidateEditor();
}

TObject* TStringGrid::Objects(int col, int row) const {
  const TCell* cell = Find(col, row);
  return cell ? cell->Object : nullptr;
}

void TStringGrid::SetObjects(int col, int row, TObject* value) {
  Ensure(col, row).Object = value;
  DropIfEmpty(col, row);
}

size_t TStringGrid::StoredCellCount() const {
  size_t n = 0;
  for (const auto& [row, cells] : rows_) n += cells.size();
  return n;
}

std::vector<TGridCoord> TStringGrid::CellsWithObjects(const TGridRect& range) const {
  std::vector<TGridCoord> cells;
  // Starting at lower_bound visits stored cells only, however large the range, and yields them by
  // row, then by column.
  for (auto r = rows_.lower_bound(range.Top); r != rows_.end() && r->first <= range.Bottom; ++r)
    for (auto c = r->second.lower_bound(range.Left); c != r->second.end() && c->first <= range.Right; ++c)
      if (c->second.Object) cells.push_back({c->first, r->first});
  return cells;
}

void TStringGrid::CopyRow(int from, int to) {
  if (from < 0 || to < 0) throw EInvalidGridOperation("Grid index out of range");
  if (from == to) return;
  auto source = rows_.find(from);
  // A source row with nothing stored is blank, so copying it blanks the target. Otherwise texts
  // are duplicated, while both rows then refer to the same objects.
  if (source == rows_.end()) rows_.erase(to);
  else rows_[to] = source->second;
  InvalidateRow(to);
}

void TStringGrid::ExchangeRows(int a, int b) {
  if (a < 0 || b < 0) throw EInvalidGridOperation("Grid index out of range");
  if (a == b) return;
  // Both rows come out before either goes back, since inserting under a key still in use would
  // fail. A blank row gives an empty node, which leaves the other number blank.
  auto first = rows_.extract(a), second = rows_.extract(b);
  if (first) {
    first.key() = b;
    rows_.insert(std::move(first));
  }
  if (second) {
    second.key() = a;
    rows_.insert(std::move(second));
  }
  InvalidateRow(a);
  InvalidateRow(b);
}

void TStringGrid::ClearRow(int row) {
  rows_.erase(row);
  InvalidateRow(row);
}

// ---- Renumbering --------------------------------------------------------------------------
template <class Map>
void TStringGrid::ShiftKeys(Map& map, int first, int delta) {
  // All nodes are taken out before any is renumbered: with keys 2 and 3 and delta 1, putting 2
  // back as 3 first would hit the old 3. For delta -1 the caller must already have erased the key
  // just below first.
  std::vector<typename Map::node_type> moved;
  for (auto it = map.lower_bound(first); it != map.end();) moved.push_back(map.extract(it++));
  for (auto& node : moved) {
    node.key() += delta;
    map.insert(std::move(node));
  }
}

template <class Map>
void TStringGrid::MoveKey(Map& map, int from, int to) {
  if (from == to) return;
  auto node = map.extract(from);
  // Moving 1 to 3 gives lo 2 and hi 3: keys 2 and 3 become 1 and 2, then the held node becomes 3.
  // Moving 3 to 1 shifts 1 and 2 up instead. Neighbours shift even when nothing is stored under
  // from.
  const int lo = from < to ? from + 1 : to, hi = from < to ? to : from - 1;
  std::vector<typename Map::node_type> moved;
  for (auto it = map.lower_bound(lo); it != map.end() && it->first <= hi;) moved.push_back(map.extract(it++));
  for (auto& n : moved) {
    n.key() += from < to ? -1 : 1;
    map.insert(std::move(n));
  }
  if (!node.empty()) {
    node.key() = to;
    map.insert(std::move(node));
  }
}

void TStringGrid::InsertRow(int index) {
  // An index equal to the count is allowed and appends; cells stored beyond the count shift too.
  if (index < 0 || index > RowCount()) throw EInvalidGridOperation("Grid index out of range");
  ShiftKeys(rows_, index, 1);
  InsertLine(false, index);
}

void TStringGrid::DeleteRow(int index) {
  if (index < 0 || index >= RowCount()) throw EInvalidGridOperation("Grid index out of range");
  // Erasing first frees the number that the next row shifts into.
  rows_.erase(index);
  ShiftKeys(rows_, index + 1, -1);
  DeleteLine(false, index);
}

void TStringGrid::InsertColumn(int index) {
  if (index < 0 || index > ColCount()) throw EInvalidGridOperation("Grid index out of range");
  for (auto& [row, cells] : rows_) ShiftKeys(cells, index, 1);
  InsertLine(true, index);
}

void TStringGrid::DeleteColumn(int index) {
  if (index < 0 || index >= ColCount()) throw EInvalidGridOperation("Grid index out of range");
  for (auto it = rows_.begin(); it != rows_.end();) {
    it->second.erase(index);
    ShiftKeys(it->second, index + 1, -1);
    // A row whose last cell was in the deleted column goes too; erase returns the following row,
    // so the loop does not advance twice.
    it = it->second.empty() ? rows_.erase(it) : std::next(it);
  }
  DeleteLine(true, index);
}

// Moving a header moves its cells: the texts and objects go with it.
void TStringGrid::ColumnMoved(int from, int to) {
  for (auto& [row, cells] : rows_) MoveKey(cells, from, to);
  TCustomGrid::ColumnMoved(from, to);
}

void TStringGrid::RowMoved(int from, int to) {
  MoveKey(rows_, from, to);
  TCustomGrid::RowMoved(from, to);
}

// ---- Drawing and editing ------------------------------------------------------------------
void TStringGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
  if (DefaultDrawing()) {
    // The brush is clear just for the text and solid again before the base class draws.
    Canvas()->Brush()->SetStyle(bsClear);
    Canvas()->TextRect(rect, rect.left + 2, rect.top + 2, Cells(col, row));
    Canvas()->Brush()->SetStyle(bsSolid);
  }
  TCustomGrid::DrawCell(col, row, rect, state);
}

std::string TStringGrid::GetEditText(int col, int row) {
  std::string value = Cells(col, row);
  OnGetEditText(this, col, row, value);
  return value;
}

void TStringGrid::SetEditText(int col, int row, const std::string& value) {
  // An unchanged text skips the store and the repaint, but the base class is still called. Unlike
  // SetCells, this leaves the editor alone.
  if (value != Cells(col, row)) {
    Ensure(col, row).Text = value;
    DropIfEmpty(col, row);
    InvalidateCell(col, row);
  }
  TCustomGrid::SetEditText(col, row, value);
}
