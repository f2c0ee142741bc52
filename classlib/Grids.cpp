// TCustomGrid's model: counts, sizes, the current cell and the selection, the cell
// geometry for the scroll position, painting, and the column and row moves. Input is in
// GridsInput.cpp, the editor in GridsEditor.cpp, the string grid in GridsStrings.cpp.
#include <algorithm>
#include <functional>

#include "Grids.h"
#include "Streaming.h"

namespace {
constexpr const char* kIndexOutOfRange = "Grid index out of range";
constexpr const char* kFixedColTooBig = "Fixed column count must be less than column count";
constexpr const char* kFixedRowTooBig = "Fixed row count must be less than row count";

using TExtentFn = std::function<int(int)>;

// One axis of the draw info: where the fixed cells end, which scrolled cells are in view.
void CalcAxis(TGridAxisDrawInfo& a, int extent, int fixed, int first, int count, int line, const TExtentFn& size) {
  // Every index is absolute: fixed cells are 0..fixed-1, scrolled cells run from first to count-1,
  // and those between the two are hidden. Each cell takes its size plus the line after it, so a
  // boundary is the start of the next cell.
  a.GridExtent = extent;
  a.FixedCellCount = fixed;
  a.FirstGridCell = first;
  a.GridCellCount = count;
  int64_t pos = 0;
  // The sum stops once it passes the extent, so fixed cells wider than the client area give a
  // FixedBoundary equal to the extent and leave no room for scrolled cells.
  for (int i = 0; i < fixed && pos < extent; ++i) pos += size(i) + line;
  a.FixedBoundary = static_cast<int>(std::min<int64_t>(pos, extent));
  // This starts at the first scrolled cell even if that cell does not fit, so callers never get an
  // index below the scroll position.
  a.LastFullVisibleCell = first;
  int64_t boundary = a.FixedBoundary;
  for (int i = first; i < count; ++i) {
    boundary += size(i) + line;
    if (boundary > extent + line) {
      boundary = extent;
      break;
    }
    a.LastFullVisibleCell = i;
  }
  // When all cells fit, this is the end of the last one and lies at or before the extent; Paint
  // fills what remains after it.
  a.GridBoundary = static_cast<int>(std::min<int64_t>(boundary, extent));
}

// The first scrolled cell that shows `last` as the last fully visible one (at least fixed).
int FirstCellShowing(const TGridAxisDrawInfo& a, int last, int line, const TExtentFn& size) {
  // Starting with last itself means that a cell too big for the room still becomes the first
  // scrolled cell, so at least its beginning shows.
  int result = last;
  int64_t room = a.GridExtent + line - a.FixedBoundary;
  for (int i = last; i >= a.FixedCellCount; --i) {
    room -= size(i) + line;
    if (room < 0) break;
    result = i;
  }
  return std::max(result, a.FixedCellCount);
}

// Start of the cell in client pixels along the axis, or -1 when it is not in view.
int64_t AxisStart(const TGridAxisDrawInfo& a, int index, int line, const TExtentFn& size) {
  if (index < 0 || index >= a.GridCellCount) return -1;
  int64_t pos = 0;
  int from = 0;
  // Fixed cells are measured from pixel 0, scrolled ones from the fixed boundary and the first
  // scrolled cell, because the hidden cells between them take up no pixels.
  if (index >= a.FixedCellCount) {
    if (index < a.FirstGridCell) return -1;
    pos = a.FixedBoundary;
    from = a.FirstGridCell;
  }
  for (int i = from; i < index; ++i) {
    pos += size(i) + line;
    if (pos >= a.GridExtent) return -1;
  }
  return pos < a.GridExtent ? pos : -1;
}

// The pixels [lo, hi) that the cells first..last take in view; false when none is in view.
bool AxisSpan(const TGridAxisDrawInfo& a, int first, int last, int line, const TExtentFn& size, int& lo, int& hi) {
  first = std::max(first, 0);
  last = std::min(last, a.GridCellCount - 1);
  // Ends that fall among the hidden cells are pulled to the nearest cell in view: first goes
  // forward to the scroll position, last goes back to the final fixed cell. With one fixed cell
  // and scrolling at 5, the range 2..3 becomes 5..0 and so is empty.
  if (first >= a.FixedCellCount && first < a.FirstGridCell) first = a.FirstGridCell;
  if (last >= a.FixedCellCount && last < a.FirstGridCell) last = a.FixedCellCount - 1;
  if (first > last) return false;
  const int64_t start = AxisStart(a, first, line, size);
  if (start < 0) return false;
  int64_t end = start;
  for (int i = first; i <= last && end < a.GridExtent; ++i) {
    // A range that starts in the fixed cells and reaches the scrolled ones has to jump over the
    // hidden cells, or their sizes would be added to the span. With one fixed cell and scrolling
    // at 5, the range 0..7 adds cells 0, 5, 6 and 7.
    if (i == a.FixedCellCount && i < a.FirstGridCell) i = a.FirstGridCell;
    end += size(i) + line;
  }
  lo = static_cast<int>(start);
  hi = static_cast<int>(std::min<int64_t>(end, a.GridExtent));
  return lo < hi;
}

// The cell under a pixel along the axis, -1 outside every cell.
int AxisCell(const TGridAxisDrawInfo& a, int pos, int line, const TExtentFn& size) {
  // GridBoundary is the end of the cells in view, so the empty area past the last cell gives -1 as
  // well.
  if (pos < 0 || pos >= a.GridBoundary) return -1;
  int64_t end = 0;
  int i = 0;
  if (pos >= a.FixedBoundary) {
    end = a.FixedBoundary;
    i = a.FirstGridCell;
  }
  for (; i < a.GridCellCount; ++i) {
    end += size(i) + line;
    if (pos < end) return i;
  }
  return -1;
}
}  // namespace

CLASSLIB_IMPLEMENT(EInvalidGridOperation)
CLASSLIB_IMPLEMENT(TCustomGrid)

void TCustomGrid::Publish(TPublisher<TCustomGrid>& p) {
  p.Property("BorderStyle", &TCustomGrid::BorderStyle, &TCustomGrid::SetBorderStyle).Default(bsSingle);
  // SetFixedCols and SetFixedRows throw unless the value is below the current count, so a count
  // has to be applied before its fixed count. The entries stand in that order.
  p.Property("ColCount", &TCustomGrid::ColCount, &TCustomGrid::SetColCount).Default(5);
  p.Property("DefaultColWidth", &TCustomGrid::DefaultColWidth, &TCustomGrid::SetDefaultColWidth).Default(64);
  p.Property("DefaultDrawing", &TCustomGrid::DefaultDrawing, &TCustomGrid::SetDefaultDrawing).Default(true);
  p.Property("DefaultRowHeight", &TCustomGrid::DefaultRowHeight, &TCustomGrid::SetDefaultRowHeight).Default(24);
  p.Property("FixedColor", &TCustomGrid::FixedColor, &TCustomGrid::SetFixedColor).Default(clBtnFace);
  p.Property("FixedCols", &TCustomGrid::FixedCols, &TCustomGrid::SetFixedCols).Default(1);
  p.Property("RowCount", &TCustomGrid::RowCount, &TCustomGrid::SetRowCount).Default(5);
  p.Property("FixedRows", &TCustomGrid::FixedRows, &TCustomGrid::SetFixedRows).Default(1);
  p.Property("GridLineWidth", &TCustomGrid::GridLineWidth, &TCustomGrid::SetGridLineWidth).Default(1);
  p.Property("Options", &TCustomGrid::Options, &TCustomGrid::SetOptions)
      .Default(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect});
  p.Property("ScrollBars", &TCustomGrid::ScrollBars, &TCustomGrid::SetScrollBars).Default(ssBoth);
  p.Event("OnColumnMoved", &TCustomGrid::OnColumnMoved);
  p.Event("OnDrawCell", &TCustomGrid::OnDrawCell);
  p.Event("OnGetEditMask", &TCustomGrid::OnGetEditMask);
  p.Event("OnGetEditText", &TCustomGrid::OnGetEditText);
  p.Event("OnRowMoved", &TCustomGrid::OnRowMoved);
  p.Event("OnSelectCell", &TCustomGrid::OnSelectCell);
  p.Event("OnSetEditText", &TCustomGrid::OnSetEditText);
  p.Event("OnTopLeftChanged", &TCustomGrid::OnTopLeftChanged);
}

TCustomGrid::TCustomGrid(TComponent* owner) : TCustomControl(owner) {
  // csOpaque states that the control covers its own area, which is why Paint also fills the space
  // past the last cells.
  ControlStyle.Include(csOpaque);
  SetBounds(0, 0, 320, 120);
  SetTabStop(true);
}

TCustomGrid::~TCustomGrid() = default;

void TCustomGrid::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  params.Style |= WS_TABSTOP;
  // Border and scroll bars are window styles that are set here at creation, so SetBorderStyle and
  // SetScrollBars call RecreateWnd to bring a change into effect.
  if (borderStyle_ == bsSingle) params.Style |= WS_BORDER;
  if (scrollBars_ == ssVertical || scrollBars_ == ssBoth) params.Style |= WS_VSCROLL;
  if (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth) params.Style |= WS_HSCROLL;
  // This replaces the class style from the base call instead of adding to it; CS_DBLCLKS is what
  // makes Windows send double-click messages.
  params.WindowClass.style = CS_DBLCLKS;
}

void TCustomGrid::CreateWnd() {
  TCustomControl::CreateWnd();
  // The scroll range depends on the client size, so it is worked out again once the window exists,
  // and likewise after loading and after each resize.
  UpdateScrollRange();
}

void TCustomGrid::Loaded() {
  TCustomControl::Loaded();
  UpdateScrollRange();
}

void TCustomGrid::Resize() {
  TCustomControl::Resize();
  UpdateScrollRange();
}

void TCustomGrid::CheckIndex(int col, int row) const {
  // The check covers both axes. A caller with one index passes 0 for the other, which is valid
  // because the count setters never go below 1.
  if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) throw EInvalidGridOperation(kIndexOutOfRange);
}

// ---- Counts and sizes ---------------------------------------------------------------------
int TCustomGrid::Extent(const std::vector<int>& sizes, int defaultSize, int index) const {
  // An empty list means that every cell has the default size, so a grid with uniform cells stores
  // nothing per cell. An index outside the list also gives the default instead of failing.
  return index >= 0 && index < static_cast<int>(sizes.size()) ? sizes[index] : defaultSize;
}

void TCustomGrid::ResizeAxis(std::vector<int>& sizes, int count, int defaultSize) {
  // An empty list stays empty, and a filled one is kept as long as the count, with new cells at
  // the default size.
  if (!sizes.empty()) sizes.resize(count, defaultSize);
}

void TCustomGrid::SetExtent(std::vector<int>& sizes, int count, int defaultSize, int index, int size) {
  if (index < 0 || index >= count) throw EInvalidGridOperation(kIndexOutOfRange);
  // Storing the default size in an empty list would change nothing, so the list is first filled
  // when a cell really differs.
  if (sizes.empty() && size == defaultSize) return;
  sizes.resize(count, defaultSize);
  sizes[index] = size;
}

int TCustomGrid::ColWidths(int index) const { return Extent(colWidths_, defaultColWidth_, index); }
int TCustomGrid::RowHeights(int index) const { return Extent(rowHeights_, defaultRowHeight_, index); }

void TCustomGrid::SetColWidths(int index, int width) {
  // The range test belongs here because ColWidths answers an invalid index with the default width.
  // Without it, setting that width at a bad index would return quietly instead of throwing in
  // SetExtent.
  if (ColWidths(index) == width && index >= 0 && index < colCount_) return;
  SetExtent(colWidths_, colCount_, defaultColWidth_, index, width);
  ColWidthsChanged();
}

void TCustomGrid::SetRowHeights(int index, int height) {
  if (RowHeights(index) == height && index >= 0 && index < rowCount_) return;
  SetExtent(rowHeights_, rowCount_, defaultRowHeight_, index, height);
  RowHeightsChanged();
}

// Sizes of [from, to) with their lines, 64-bit: a million rows overflow 32 bits.
int64_t TCustomGrid::SumExtents(const std::vector<int>& sizes, int defaultSize, int count, int from, int to) const {
  from = std::max(from, 0);
  to = std::min(to, count);
  if (from >= to) return 0;
  if (sizes.empty()) return int64_t(to - from) * (defaultSize + gridLineWidth_);
  int64_t sum = 0;
  for (int i = from; i < to; ++i) sum += Extent(sizes, defaultSize, i) + gridLineWidth_;
  return sum;
}

int64_t TCustomGrid::ColumnsWidth(int from, int to) const {
  return SumExtents(colWidths_, defaultColWidth_, colCount_, from, to);
}

int64_t TCustomGrid::RowsHeight(int from, int to) const {
  return SumExtents(rowHeights_, defaultRowHeight_, rowCount_, from, to);
}

void TCustomGrid::SetDefaultColWidth(int v) {
  // Setting the same default again still has an effect when single columns have their own widths:
  // those are dropped and every column returns to the default.
  if (v == defaultColWidth_ && colWidths_.empty()) return;
  defaultColWidth_ = v;
  colWidths_.clear();
  ColWidthsChanged();
}

void TCustomGrid::SetDefaultRowHeight(int v) {
  if (v == defaultRowHeight_ && rowHeights_.empty()) return;
  defaultRowHeight_ = v;
  rowHeights_.clear();
  RowHeightsChanged();
}

void TCustomGrid::SetGridLineWidth(int v) {
  if (v == gridLineWidth_) return;
  gridLineWidth_ = std::max(v, 0);
  // The line width counts along both axes. ColWidthsChanged takes the same three steps as
  // RowHeightsChanged, so one call is enough.
  ColWidthsChanged();
}

void TCustomGrid::ColWidthsChanged() {
  UpdateScrollRange();
  UpdateEdit();
  Invalidate();
}

void TCustomGrid::RowHeightsChanged() {
  UpdateScrollRange();
  UpdateEdit();
  Invalidate();
}

void TCustomGrid::SetColCount(int v) {
  // A grid keeps at least one column, and with the next adjustment at least one that is not fixed.
  // Reducing to 2 columns with 2 fixed ones leaves 1 fixed.
  v = std::max(v, 1);
  if (v == colCount_) return;
  const int oldCols = colCount_;
  colCount_ = v;
  if (fixedCols_ >= v) fixedCols_ = v - 1;
  ResizeAxis(colWidths_, colCount_, defaultColWidth_);
  if (!tabStops_.empty()) tabStops_.resize(colCount_, true);
  // std::clamp needs its lower bound not above the upper one, which holds because fixedCols_ has
  // just been brought below colCount_. Going from 5 columns to 3 moves a current column 4 to 2;
  // this asks no OnSelectCell handler.
  auto clamp = [this](int& x) { x = std::clamp(x, fixedCols_, colCount_ - 1); };
  clamp(current_.X);
  clamp(anchor_.X);
  clamp(topLeft_.X);
  // In row selection the anchor marks the last column, so after a growth it has to move out to the
  // new end or the added columns would stay unselected.
  if (options_.Contains(goRowSelect)) anchor_.X = colCount_ - 1;
  SizeChanged(oldCols, rowCount_);
}

void TCustomGrid::SetRowCount(int v) {
  v = std::max(v, 1);
  if (v == rowCount_) return;
  const int oldRows = rowCount_;
  rowCount_ = v;
  // As with the columns, the fixed count is reduced before the clamping below, which uses it as
  // the lower bound.
  if (fixedRows_ >= v) fixedRows_ = v - 1;
  ResizeAxis(rowHeights_, rowCount_, defaultRowHeight_);
  auto clamp = [this](int& y) { y = std::clamp(y, fixedRows_, rowCount_ - 1); };
  clamp(current_.Y);
  clamp(anchor_.Y);
  clamp(topLeft_.Y);
  SizeChanged(colCount_, oldRows);
}

void TCustomGrid::InsertLine(bool columns, int index) {
  std::vector<int>& sizes = columns ? colWidths_ : rowHeights_;
  // The entry goes in at index before the count changes. The list then already has its new length
  // and the resize in SetRowCount or SetColCount leaves it alone; otherwise the resize would add
  // the entry at the end. The index must lie in 0..count.
  if (!sizes.empty()) sizes.insert(sizes.begin() + index, columns ? defaultColWidth_ : defaultRowHeight_);
  if (columns && !tabStops_.empty()) tabStops_.insert(tabStops_.begin() + index, true);
  if (columns) SetColCount(colCount_ + 1);
  else SetRowCount(rowCount_ + 1);
}

void TCustomGrid::DeleteLine(bool columns, int index) {
  std::vector<int>& sizes = columns ? colWidths_ : rowHeights_;
  // The entry is taken out first, so that the resize for the smaller count does not cut off the
  // last cell's size instead. An empty list needs no change.
  if (index < static_cast<int>(sizes.size())) sizes.erase(sizes.begin() + index);
  if (columns && index < static_cast<int>(tabStops_.size())) tabStops_.erase(tabStops_.begin() + index);
  if (columns) SetColCount(colCount_ - 1);
  else SetRowCount(rowCount_ - 1);
  // With a single line left the count stays at 1 and the setter returns early, yet the line's own
  // size has been erased, so the repaint is requested here too.
  Invalidate();
}

void TCustomGrid::SizeChanged(int, int) {
  UpdateScrollRange();
  UpdateEdit();
  Invalidate();
}

// A new fixed count puts the current cell and the scroll position at the first normal cell.
void TCustomGrid::SetFixedCols(int v) {
  if (v < 0) throw EInvalidGridOperation(kIndexOutOfRange);
  if (v >= colCount_) throw EInvalidGridOperation(kFixedColTooBig);
  // There is no test for an unchanged value: setting the same fixed count again still returns the
  // current cell, the anchor and the scroll position to the first normal column.
  fixedCols_ = v;
  topLeft_.X = current_.X = anchor_.X = v;
  if (options_.Contains(goRowSelect)) anchor_.X = colCount_ - 1;
  SizeChanged(colCount_, rowCount_);
}

void TCustomGrid::SetFixedRows(int v) {
  if (v < 0) throw EInvalidGridOperation(kIndexOutOfRange);
  if (v >= rowCount_) throw EInvalidGridOperation(kFixedRowTooBig);
  fixedRows_ = v;
  topLeft_.Y = current_.Y = anchor_.Y = v;
  SizeChanged(colCount_, rowCount_);
}

void TCustomGrid::SetOptions(TGridOptions v) {
  if (v == options_) return;
  options_ = v;
  if (!options_.Contains(goEditing)) HideEditor();
  if (options_.Contains(goRowSelect)) {
    // Row selection is kept as an ordinary range: the current cell in the first normal column and
    // the anchor in the last, so Selection spans all normal columns without a special case.
    current_.X = fixedCols_;
    anchor_.X = colCount_ - 1;
  }
  if (options_.Contains(goAlwaysShowEditor)) SetEditorMode(true);
  Invalidate();
}

void TCustomGrid::SetScrollBars(TScrollStyle v) {
  if (v == scrollBars_) return;
  scrollBars_ = v;
  RecreateWnd();
}

void TCustomGrid::SetDefaultDrawing(bool v) {
  if (v == defaultDrawing_) return;
  defaultDrawing_ = v;
  Invalidate();
}

void TCustomGrid::SetBorderStyle(TBorderStyle v) {
  if (v == borderStyle_) return;
  borderStyle_ = v;
  RecreateWnd();
}

void TCustomGrid::SetFixedColor(TColor v) {
  if (v == fixedColor_) return;
  fixedColor_ = v;
  Invalidate();
}

bool TCustomGrid::TabStops(int col) const {
  // Columns without an entry are tab stops, so the empty list stands for a grid in which every
  // column is one.
  return col < 0 || col >= static_cast<int>(tabStops_.size()) || tabStops_[col];
}

void TCustomGrid::SetTabStops(int col, bool v) {
  if (col < 0 || col >= colCount_) throw EInvalidGridOperation(kIndexOutOfRange);
  // The first change fills the list for all columns; from then on SetColCount, InsertLine,
  // DeleteLine and MoveColumn keep it in step with the columns.
  if (tabStops_.empty()) tabStops_.assign(colCount_, true);
  tabStops_[col] = v;
}

// ---- Geometry -----------------------------------------------------------------------------
void TCustomGrid::CalcDrawInfo(TGridDrawInfo& info) {
  // Before the window exists there is no client area to ask for, so the outer size stands in for
  // it.
  RECT r = HandleAllocated() ? ClientRect() : RECT{0, 0, Width(), Height()};
  CalcAxis(info.Horz, r.right, fixedCols_, topLeft_.X, colCount_, gridLineWidth_,
           [this](int i) { return ColWidths(i); });
  CalcAxis(info.Vert, r.bottom, fixedRows_, topLeft_.Y, rowCount_, gridLineWidth_,
           [this](int i) { return RowHeights(i); });
}

TGridCoord TCustomGrid::MaxTopLeft() {
  TGridDrawInfo info;
  CalcDrawInfo(info);
  // This is the scroll position at which the last column and row are just fully in view.
  // FirstCellShowing reads only the extent and the fixed part from the info, so the result does
  // not depend on where the grid is scrolled now.
  return {FirstCellShowing(info.Horz, colCount_ - 1, gridLineWidth_, [this](int i) { return ColWidths(i); }),
          FirstCellShowing(info.Vert, rowCount_ - 1, gridLineWidth_, [this](int i) { return RowHeights(i); })};
}

int TCustomGrid::VisibleColCount() {
  TGridDrawInfo info;
  CalcDrawInfo(info);
  // CalcAxis never sets the last full cell below the first, so the result is at least 1 even when
  // the one cell shown is cut off.
  return std::max(info.Horz.LastFullVisibleCell - topLeft_.X + 1, 0);
}

int TCustomGrid::VisibleRowCount() {
  TGridDrawInfo info;
  CalcDrawInfo(info);
  return std::max(info.Vert.LastFullVisibleCell - topLeft_.Y + 1, 0);
}

TRect TCustomGrid::CellRect(int col, int row) {
  TGridDrawInfo info;
  CalcDrawInfo(info);
  auto width = [this](int i) { return ColWidths(i); };
  auto height = [this](int i) { return RowHeights(i); };
  const int64_t x = AxisStart(info.Horz, col, gridLineWidth_, width);
  const int64_t y = AxisStart(info.Vert, row, gridLineWidth_, height);
  // A cell scrolled out of view along either axis gives a default rectangle.
  if (x < 0 || y < 0) return TRect();
  // The rectangle leaves out the grid lines and ends at the client edge, so a partly visible cell
  // comes back smaller than its column width or row height.
  return TRect(static_cast<int>(x), static_cast<int>(y),
               static_cast<int>(std::min<int64_t>(x + ColWidths(col), info.Horz.GridExtent)),
               static_cast<int>(std::min<int64_t>(y + RowHeights(row), info.Vert.GridExtent)));
}

TGridCoord TCustomGrid::MouseCoord(int x, int y) {
  TGridDrawInfo info;
  CalcDrawInfo(info);
  TGridCoord c{AxisCell(info.Horz, x, gridLineWidth_, [this](int i) { return ColWidths(i); }),
               AxisCell(info.Vert, y, gridLineWidth_, [this](int i) { return RowHeights(i); })};
  // A hit needs both axes: a point beside the last column gives -1 for both, even if it is level
  // with a row.
  if (c.X < 0 || c.Y < 0) return {-1, -1};
  return c;
}

// ---- Current cell, selection, scroll position ---------------------------------------------
TGridRect TCustomGrid::Selection() const {
  // The anchor may lie on any side of the current cell, so the corners are sorted: anchor (4, 1)
  // and current (2, 3) give columns 2..4 and rows 1..3.
  return {std::min(anchor_.X, current_.X), std::min(anchor_.Y, current_.Y), std::max(anchor_.X, current_.X),
          std::max(anchor_.Y, current_.Y)};
}

void TCustomGrid::SetSelection(const TGridRect& r) {
  TGridRect old = Selection();
  // The bottom right corner becomes the current cell. Unlike MoveCurrent, this neither checks the
  // indexes nor calls SelectCell nor scrolls, so the caller must pass cells that exist.
  anchor_ = {r.Left, r.Top};
  current_ = {r.Right, r.Bottom};
  InvalidateRect(old);
  InvalidateRect(Selection());
}

bool TCustomGrid::SelectCell(int col, int row) {
  bool can = true;
  // With no change by a handler the answer stays true, and the move is allowed.
  OnSelectCell(this, col, row, can);
  return can;
}

bool TCustomGrid::MoveCurrent(int col, int row, bool moveAnchor, bool show) {
  CheckIndex(col, row);
  // The question comes before any change, so a refused move leaves the current cell, the selection
  // and the scroll position as they were.
  if (!SelectCell(col, row)) return false;
  // The old range must be read before current_ changes, since it is needed further down to repaint
  // the cells that lose the selection.
  const TGridRect old = Selection();
  current_ = {col, row};
  if (!options_.Contains(goAlwaysShowEditor)) HideEditor();
  // Keeping the anchor is what extends a selection. Without goRangeSelect the anchor always
  // follows, so the selection stays a single cell, or a single row with goRowSelect.
  if (moveAnchor || !options_.Contains(goRangeSelect)) {
    anchor_ = current_;
    if (options_.Contains(goRowSelect)) anchor_.X = colCount_ - 1;
  }
  if (options_.Contains(goRowSelect)) current_.X = fixedCols_;
  if (show) ClampInView(current_);
  InvalidateRect(old);
  InvalidateRect(Selection());
  return true;
}

void TCustomGrid::MoveAnchor(TGridCoord anchor) {
  if (!options_.Contains(goRangeSelect)) {
    MoveCurrent(anchor.X, anchor.Y, true, true);
    return;
  }
  const TGridRect old = Selection();
  anchor_ = anchor;
  if (options_.Contains(goRowSelect)) anchor_.X = colCount_ - 1;
  // The cell passed in is brought into view, not the adjusted anchor_; in row selection the grid
  // would otherwise scroll to its last column.
  ClampInView(anchor);
  InvalidateRect(old);
  InvalidateRect(Selection());
}

void TCustomGrid::FocusCell(int col, int row, bool moveAnchor) {
  MoveCurrent(col, row, moveAnchor, true);
  // MoveCurrent may have hidden the editor, so it is brought up to date once the new cell is set.
  // This step and Click also run when SelectCell refused the move.
  UpdateEdit();
  Click();
}

void TCustomGrid::SetCol(int v) {
  if (v != current_.X) FocusCell(v, current_.Y, true);
}

void TCustomGrid::SetRow(int v) {
  if (v != current_.Y) FocusCell(current_.X, v, true);
}

void TCustomGrid::SetLeftCol(int v) { MoveTopLeft(v, topLeft_.Y); }
void TCustomGrid::SetTopRow(int v) { MoveTopLeft(topLeft_.X, v); }

void TCustomGrid::MoveTopLeft(int left, int top) {
  // The scroll position never enters the fixed cells. It may go past MaxTopLeft, up to the last
  // cell, which then leaves empty space after it.
  left = std::clamp(left, fixedCols_, colCount_ - 1);
  top = std::clamp(top, fixedRows_, rowCount_ - 1);
  if (left == topLeft_.X && top == topLeft_.Y) return;
  // The new position is stored before the calls below, because CalcDrawInfo measures from
  // topLeft_. The event comes last, so a handler finds the scrolling done.
  topLeft_ = {left, top};
  UpdateScrollRange();
  Invalidate();
  UpdateEdit();
  TopLeftChanged();
}

void TCustomGrid::TopLeftChanged() { OnTopLeftChanged(this); }

// Scrolls so that the cell is fully in view (cells of the fixed area need nothing).
void TCustomGrid::ClampInView(TGridCoord cell) {
  TGridDrawInfo info;
  CalcDrawInfo(info);
  TGridCoord next = topLeft_;
  auto width = [this](int i) { return ColWidths(i); };
  auto height = [this](int i) { return RowHeights(i); };
  if (cell.X >= fixedCols_) {
    if (cell.X < topLeft_.X) next.X = cell.X;
    else if (cell.X > info.Horz.LastFullVisibleCell)
      next.X = FirstCellShowing(info.Horz, cell.X, gridLineWidth_, width);
  }
  if (cell.Y >= fixedRows_) {
    if (cell.Y < topLeft_.Y) next.Y = cell.Y;
    else if (cell.Y > info.Vert.LastFullVisibleCell)
      next.Y = FirstCellShowing(info.Vert, cell.Y, gridLineWidth_, height);
  }
  MoveTopLeft(next.X, next.Y);
}

// ---- Invalidation -------------------------------------------------------------------------
void TCustomGrid::InvalidateCell(int col, int row) { InvalidateRect({col, row, col, row}); }
void TCustomGrid::InvalidateRow(int row) { InvalidateRect({0, row, colCount_ - 1, row}); }
void TCustomGrid::InvalidateCol(int col) { InvalidateRect({col, 0, col, rowCount_ - 1}); }

// Only the part of the range that is in view; the cells' lines go with them.
void TCustomGrid::InvalidateRect(const TGridRect& cells) {
  if (!HandleAllocated() || cells.Left > cells.Right || cells.Top > cells.Bottom) return;
  TGridDrawInfo info;
  CalcDrawInfo(info);
  int left, right, top, bottom;
  // AxisSpan sets its two results only when it returns true, so the rectangle may be built only
  // after both calls succeed.
  if (!AxisSpan(
          info.Horz, cells.Left, cells.Right, gridLineWidth_, [this](int i) { return ColWidths(i); }, left, right) ||
      !AxisSpan(
          info.Vert, cells.Top, cells.Bottom, gridLineWidth_, [this](int i) { return RowHeights(i); }, top, bottom))
    return;
  // The spans exclude their end pixel, just as a RECT excludes its right and bottom edge. FALSE
  // asks for no background erase.
  RECT r{left, top, right, bottom};
  ::InvalidateRect(Handle(), &r, FALSE);
}

// ---- Painting -----------------------------------------------------------------------------
// The four areas (fixed corner, fixed rows, fixed columns, normal cells), then the client
// area past the last cells in the grid's colour.
void TCustomGrid::Paint() {
  TGridDrawInfo info;
  CalcDrawInfo(info);
  const TGridAxisDrawInfo &h = info.Horz, &v = info.Vert;
  // The four bands: fixed corner, fixed rows, fixed columns, scrolled cells. A band's cells end
  // at its own count, also when a grid has no fixed rows or columns.
  PaintCells({0, 0}, {fixedCols_, fixedRows_}, 0, 0, h.FixedBoundary, v.FixedBoundary, {gdFixed});
  PaintCells({topLeft_.X, 0}, {colCount_, fixedRows_}, h.FixedBoundary, 0, h.GridBoundary, v.FixedBoundary, {gdFixed});
  PaintCells({0, topLeft_.Y}, {fixedCols_, rowCount_}, 0, v.FixedBoundary, h.FixedBoundary, v.GridBoundary, {gdFixed});
  PaintCells(topLeft_, {colCount_, rowCount_}, h.FixedBoundary, v.FixedBoundary, h.GridBoundary, v.GridBoundary, {});
  TCanvas* canvas = Canvas();
  // The brush is set here, after the cells, because painting them changes the colour of the same
  // canvas brush.
  canvas->Brush()->SetColor(Color());
  canvas->Brush()->SetStyle(bsSolid);
  // The two rectangles meet without overlap. In a 400 by 200 client area with cells ending at 325
  // and 125, the first covers 325..400 by 0..125 and the second the full width from 125 down.
  canvas->FillRect(TRect(h.GridBoundary, 0, h.GridExtent, v.GridBoundary));
  canvas->FillRect(TRect(0, v.GridBoundary, h.GridExtent, v.GridExtent));
}

TGridDrawState TCustomGrid::CellState(int col, int row, TGridDrawState base) const {
  TGridDrawState state = base;
  // Fixed cells never count as focused or selected, whatever the selection covers.
  if (base.Contains(gdFixed)) return state;
  // GetFocus returns null when no window of the thread has the focus, so the handle is tested
  // first. Focus in the in-place editor counts as focus in the grid.
  const bool focused = HandleAllocated() && (GetFocus() == handle_ || (inplaceEdit_ && inplaceEdit_->Focused()));
  if (focused && col == current_.X && row == current_.Y) state.Include(gdFocused);
  if (Selection().Contains(col, row)) state.Include(gdSelected);
  return state;
}

void TCustomGrid::PaintCells(TGridCoord first, TGridCoord end, int startX, int startY, int endX, int endY,
                             TGridDrawState base) {
  const int firstCol = first.X, firstRow = first.Y, lastCol = end.X, lastRow = end.Y;
  const bool editorShown = editorMode_ && inplaceEdit_ && inplaceEdit_->Visible();
  int64_t y = startY;
  // The loops end at the cell count or at the pixel boundary, whichever comes first. The last cell
  // begun may reach past the boundary; its rectangle is passed on at full size.
  for (int row = firstRow; row < lastRow && y < endY; ++row) {
    const int height = RowHeights(row);
    int64_t x = startX;
    for (int col = firstCol; col < lastCol && x < endX; ++col) {
      const int width = ColWidths(col);
      const TRect where(static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + width),
                        static_cast<int>(y + height));
      const TGridDrawState state = CellState(col, row, base);
      // The current cell is left out while the editor is shown over it.
      if (!(editorShown && col == current_.X && row == current_.Y && options_.Contains(goEditing))) {
        if (defaultDrawing_) PaintDefaultCell(Canvas(), where, state);
        Canvas()->Font()->Assign(Font());
        DrawCell(col, row, where, state);
        // The focus rectangle is drawn after DrawCell, so that the cell's content does not cover
        // it. In row selection the whole row is marked, so no single cell gets one.
        if (defaultDrawing_ && state.Contains(gdFocused) && !options_.Contains(goRowSelect)) {
          Canvas()->DrawFocusRect(where);
        }
      }
      x += width + gridLineWidth_;
    }
    y += height + gridLineWidth_;
  }
}

// The platform's default look: the face of the cell and its lines in the gaps to the right
// and below it.
void TCustomGrid::PaintDefaultCell(TCanvas* canvas, const TRect& where, TGridDrawState state) {
  const bool fixed = state.Contains(gdFixed);
  // The focused cell keeps the normal colour within a selection, which makes it stand out, unless
  // goDrawFocusSelected or goRowSelect asks for the highlight there too.
  const bool highlight =
      state.Contains(gdSelected) &&
      (!state.Contains(gdFocused) || options_.Contains(goDrawFocusSelected) || options_.Contains(goRowSelect));
  canvas->Font()->Assign(Font());
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(fixed ? fixedColor_ : highlight ? clHighlight : Color());
  if (highlight) canvas->Font()->SetColor(clHighlightText);
  canvas->FillRect(where);
  if (gridLineWidth_ <= 0) return;
  const bool vert = options_.Contains(fixed ? goFixedVertLine : goVertLine);
  const bool horz = options_.Contains(fixed ? goFixedHorzLine : goHorzLine);
  const TColor line = fixed ? clBlack : clSilver;
  // A line that is switched off still has its gap, so the gap is filled with the grid's colour
  // instead of keeping old pixels.
  canvas->Brush()->SetColor(vert ? line : Color());
  canvas->FillRect(TRect(where.right, where.top, where.right + gridLineWidth_, where.bottom + gridLineWidth_));
  canvas->Brush()->SetColor(horz ? line : Color());
  canvas->FillRect(TRect(where.left, where.bottom, where.right + gridLineWidth_, where.bottom + gridLineWidth_));
}

void TCustomGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
  OnDrawCell(this, col, row, rect, state);
}

// ---- Moving columns and rows --------------------------------------------------------------
namespace {
template <class T>
void MoveEntry(std::vector<T>& v, int from, int to) {
  // An empty list means that all sizes are the default, so a move has nothing to reorder.
  if (from < 0 || to < 0 || from >= static_cast<int>(v.size()) || to >= static_cast<int>(v.size())) return;
  T item = v[from];
  v.erase(v.begin() + from);
  // The target index counts after the removal, so the item ends up exactly at to: moving 0 to 2 in
  // 10, 20, 30, 40 gives 20, 30, 10, 40.
  v.insert(v.begin() + to, item);
}

}  // namespace

void TCustomGrid::MoveColumn(int from, int to) {
  CheckIndex(from, 0);
  CheckIndex(to, 0);
  if (from == to) return;
  HideEditor();
  MoveEntry(colWidths_, from, to);
  if (!tabStops_.empty()) {
    std::vector<bool> stops(tabStops_.begin(), tabStops_.end());
    // The value is copied into a plain bool because stops[from] yields a proxy for a bit in the
    // vector, and the erase would change that bit.
    bool item = stops[from];
    stops.erase(stops.begin() + from);
    stops.insert(stops.begin() + to, item);
    tabStops_ = stops;
  }
  current_.X = MovedIndex(current_.X, from, to);
  anchor_.X = MovedIndex(anchor_.X, from, to);
  // The event is raised once sizes and indexes are in their new order, and before the repaint
  // request, so a handler can move its own data first.
  ColumnMoved(from, to);
  ColWidthsChanged();
}

void TCustomGrid::MoveRow(int from, int to) {
  CheckIndex(0, from);
  CheckIndex(0, to);
  if (from == to) return;
  HideEditor();
  MoveEntry(rowHeights_, from, to);
  current_.Y = MovedIndex(current_.Y, from, to);
  anchor_.Y = MovedIndex(anchor_.Y, from, to);
  RowMoved(from, to);
  RowHeightsChanged();
}

void TCustomGrid::ColumnMoved(int from, int to) { OnColumnMoved(this, from, to); }
void TCustomGrid::RowMoved(int from, int to) { OnRowMoved(this, from, to); }

// ---- Scaling and stored sizes -------------------------------------------------------------
void TCustomGrid::ChangeScale(int m, int d) {
  // MulDiv returns -1 for a zero divisor, which would end up as a cell size.
  if (m == d || d == 0) return;
  defaultColWidth_ = MulDiv(defaultColWidth_, m, d);
  for (int& w : colWidths_) w = MulDiv(w, m, d);
  for (int& h : rowHeights_) h = MulDiv(h, m, d);
  ColWidthsChanged();
}

// Per-column widths and per-row heights are stored as lists, only when some differ from the
// default; a list longer than the count is read up to the count.
void TCustomGrid::DefineProperties(TFiler* filer) {
  TCustomControl::DefineProperties(filer);
  // The reader sizes the list by colCount_ and fills it with the default width, and
  // SetDefaultColWidth empties it. The count and the default width must therefore be in place
  // before this list is read.
  filer->DefineProperty(
      "ColWidths", [this](TReader* r) { ReadSizes(r, colWidths_, colCount_); },
      [this](TWriter* w) { WriteSizes(w, true); }, !colWidths_.empty());
  filer->DefineProperty(
      "RowHeights", [this](TReader* r) { ReadSizes(r, rowHeights_, rowCount_); },
      [this](TWriter* w) { WriteSizes(w, false); }, !rowHeights_.empty());
}

void TCustomGrid::ReadSizes(TReader* reader, std::vector<int>& sizes, int count) {
  // The address of the list tells which axis is being read and so which default applies.
  const int defaultSize = &sizes == &colWidths_ ? defaultColWidth_ : defaultRowHeight_;
  // Starting from defaults means that a stored list shorter than the count leaves the remaining
  // cells at the default size.
  sizes.assign(count, defaultSize);
  reader->ReadListBegin();
  for (int i = 0; !reader->EndOfList(); ++i) {
    const int64_t v = reader->ReadInteger();
    // Values beyond the count are still read, so that the reader reaches the end of the list, but
    // they are not kept.
    if (i < count) sizes[i] = static_cast<int>(v);
  }
  reader->ReadListEnd();
  Invalidate();
}

void TCustomGrid::WriteSizes(TWriter* writer, bool columns) {
  writer->WriteListBegin();
  const int count = columns ? colCount_ : rowCount_;
  // All sizes up to the count are written, including those equal to the default, because the
  // reader assigns them by position alone.
  for (int i = 0; i < count; ++i) writer->WriteInteger(columns ? ColWidths(i) : RowHeights(i));
  writer->WriteListEnd();
}
