// The grid's part in OLE drag and drop: its settings and registration, the drop target's
// hooks (arrows marking the drop, scrolling towards the edge, text, rich text, URLs, columns
// and a single file dropped), and the drags that start here: armed by a press on the
// selection, started by a move, followed by a window of the dragged cells (or the pop-up
// button of a dragged column), and the cells a moved drag took away.
#include <algorithm>

#include "KsqGridDragDrop.h"
#include "KsqGridInternal.h"
#include "KsqGridSettings.h"
#include "KsqStringGrid.h"
#include "SysUtils.h"

CLASSLIB_IMPLEMENT(TDragDropSettings)

using namespace ksq_grid_internal;

namespace {
// Less than this below the top edge scrolls up a grid without fixed rows.
constexpr int kScrollUpZone = 8;
}  // namespace

// ---- Settings and registration ------------------------------------------------------------
void TDragDropSettings::Publish(TPublisher<TDragDropSettings>& p) {
  p.Property("OleAcceptFiles", &TDragDropSettings::OleAcceptFiles).Default(true);
  p.Property("OleAcceptText", &TDragDropSettings::OleAcceptText).Default(true);
  p.Property("OleAcceptURLs", &TDragDropSettings::OleAcceptURLs).Default(true);
  p.Property("OleColumnDragDrop", &TDragDropSettings::OleColumnDragDrop).Default(false);
  p.Property("OleCopyAlways", &TDragDropSettings::OleCopyAlways).Default(false);
  p.Property("OleDropRTF", &TDragDropSettings::OleDropRTF, &TDragDropSettings::SetOleDropRTF).Default(false);
  p.Property("OleDropSource", &TDragDropSettings::OleDropSource).Default(false);
  p.Property("OleDropTarget", &TDragDropSettings::OleDropTarget, &TDragDropSettings::SetOleDropTarget).Default(false);
  p.Property("OleEntireRows", &TDragDropSettings::OleEntireRows).Default(false);
  p.Property("OleInsertRows", &TDragDropSettings::OleInsertRows).Default(false);
  p.Property("OleRemoveRows", &TDragDropSettings::OleRemoveRows).Default(false);
  p.Property("ShowCells", &TDragDropSettings::ShowCells).Default(true);
}

void TDragDropSettings::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TDragDropSettings*>(source);
  if (s == nullptr) return;
  oleDropTarget_ = s->oleDropTarget_;
  oleDropRTF_ = s->oleDropRTF_;
  OleDropSource = s->OleDropSource;
  OleAcceptText = s->OleAcceptText;
  OleAcceptFiles = s->OleAcceptFiles;
  OleAcceptURLs = s->OleAcceptURLs;
  OleEntireRows = s->OleEntireRows;
  OleInsertRows = s->OleInsertRows;
  OleRemoveRows = s->OleRemoveRows;
  OleCopyAlways = s->OleCopyAlways;
  OleColumnDragDrop = s->OleColumnDragDrop;
  ShowCells = s->ShowCells;
}

void TDragDropSettings::SetOleDropTarget(bool v) {
  oleDropTarget_ = v;
  if (grid_ != nullptr && !grid_->ComponentState().Contains(csDesigning)) grid_->RegisterDropTarget(v);
}

void TDragDropSettings::SetOleDropRTF(bool v) {
  oleDropRTF_ = v;
  KsgDropRTF = v;
}

void TGridDropTargetRelease::operator()(TGridDropTarget* target) const {
  if (target->Registered != nullptr) RevokeDragDrop(target->Registered);
  target->Registered = nullptr;
  target->Grid = nullptr;
  target->Release();
}

// Without a parent the window waits: its creation registers it.
void TKsqStringGrid::RegisterDropTarget(bool on) {
  if (!on) {
    if (dropTarget_ && dropTarget_->Registered != nullptr) RevokeDragDrop(dropTarget_->Registered);
    if (dropTarget_) dropTarget_->Registered = nullptr;
    return;
  }
  if (!dropTarget_) {
    auto* target = new TGridDropTarget(this);
    target->AddRef();
    dropTarget_.reset(target);
  }
  if (dropTarget_->Registered != nullptr) return;
  if (!HandleAllocated() && Parent() != nullptr) HandleNeeded();
  if (HandleAllocated() && RegisterDragDrop(Handle(), dropTarget_.get()) == S_OK) dropTarget_->Registered = Handle();
}

// ---- Target hooks --------------------------------------------------------------------------
void TGridDropTarget::DropText(POINT pt, const std::string& text) {
  if (Grid != nullptr) Grid->OleDropText(pt, text);
}
void TGridDropTarget::DropColumn(POINT pt, int column) {
  if (Grid != nullptr) Grid->OleDropColumn(pt, column);
}
void TGridDropTarget::DropRTF(POINT pt, const std::string& rtf) {
  if (Grid != nullptr) Grid->OleDropRTF(pt, rtf);
}
void TGridDropTarget::DropFiles(POINT pt, TStringList* names) {
  if (Grid != nullptr) Grid->OleDropFiles(pt, names);
}
void TGridDropTarget::DropURL(POINT pt, const std::string& url) {
  if (Grid != nullptr) Grid->OleDropURL(pt, url);
}
void TGridDropTarget::DragMouseMove(POINT pt, bool& allow, int formats) {
  if (Grid == nullptr) allow = false;
  else Grid->OleDragMove(pt, allow, formats);
}
void TGridDropTarget::DragMouseLeave() {
  if (Grid != nullptr) Grid->OleDragLeave();
}
void TGridDropSource::DragMove() {
  if (Grid != nullptr) Grid->OleDragSourceMove();
}
void TGridDropSource::DragDropStop() {
  if (Grid != nullptr) Grid->OleDragSourceStop();
}

// ---- Drag over ------------------------------------------------------------------------------
// Data goes on normal rows (a lone row under FixedRowAlways too), columns on the header cells
// of normal columns.
bool TKsqStringGrid::OleDropAllowed(int col, int row, bool column) {
  if (col < 0 || row < 0) return false;
  if (column) return row < FixedRows() && col >= FixedCols();
  return row >= FixedRows() || (RowCount() == 1 && FixedRowAlways);
}

void TKsqStringGrid::OleDragScroll(POINT client, int col, int row) {
  if ((row == 0 && TopRow() > FixedRows()) || (client.y < kScrollUpZone && FixedRows() == 0 && TopRow() > 0))
    SetTopRow(TopRow() - 1);
  else if (row == TopRow() + VisibleRowCount() && row < RowCount()) SetTopRow(TopRow() + 1);
  // Columns are wider than rows: one a tick of the grid timer.
  if (tickCount_ % 2 != 0) return;
  ++tickCount_;
  if (col == 0 && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
  else if (col == LeftCol() + VisibleColCount() && col < ColCount()) SetLeftCol(LeftCol() + 1);
}

void TKsqStringGrid::HideDropArrows(std::initializer_list<int> indexes, bool button) {
  for (int i : indexes) ShowGridPopup(arrows_[i], TRect(), false);
  if (button) ShowGridPopup(moveButton_, TRect(), false);
}

void TKsqStringGrid::ShowDropArrows(bool allow, bool column, int col, int row) {
  auto show = [&](int index, POINT client) {
    TArrowWindow* arrow = arrows_[index];
    if (arrow == nullptr) return;
    ::ClientToScreen(Handle(), &client);
    arrow->HandleNeeded();
    ShowGridPopup(arrow, TRect(client.x, client.y, client.x + kArrowSize, client.y + kArrowSize), true);
  };
  if (!allow) {
    HideDropArrows({kArrowRight, kArrowDown, kArrowUp}, false);
    return;
  }
  if (column) {
    const TRect cell = CellRect(col, row);
    show(kArrowDown, POINT{cell.left, cell.top - kArrowAbove});
    show(kArrowUp, POINT{cell.left, cell.bottom});
    return;
  }
  if (row == 0 && FixedRowAlways) row = 1;
  const TRect cell = CellRect(dragDropSettings_->OleEntireRows ? FixedCols() : col, row);
  show(kArrowRight, POINT{cell.left - kArrowBeside, cell.top});
}

void TKsqStringGrid::OleDragMove(POINT pt, bool& allow, int formats) {
  int col = -1, row = -1;
  ScreenPointToCell(pt, col, row);
  const bool column = (formats & dfColumn) != 0;
  allow = col >= 0 && row >= 0;
  POINT client = pt;
  ::ScreenToClient(Handle(), &client);
  if (allow && !column) OleDragScroll(client, col, row);
  allow = allow && OleDropAllowed(col, row, column);
  if (OnOleDragOver) OnOleDragOver(this, row, col, allow);
  allow = allow && row >= 0 && col >= 0;
  ShowDropArrows(allow, column, col, row);
}

void TKsqStringGrid::OleDragLeave() { HideDropArrows({kArrowDown, kArrowUp, kArrowRight}, false); }

// ---- Drops ----------------------------------------------------------------------------------
void TKsqStringGrid::OleDropText(POINT pt, const std::string& text) {
  int col = -1, row = -1;
  ScreenPointToCell(pt, col, row);
  TGridRect dropped = Selection();
  // Off a normal cell nothing is written: the drop only ends the marks.
  if (!OleDropAllowed(col, row, false)) {
    HideDropArrows({kArrowRight, kArrowDown}, true);
    return;
  }
  int columns = 0, breaks = 0;
  MeasureTextBlock(text, columns, breaks);
  const bool rowSelect = Options().Contains(goRowSelect);
  if (rowSelect) col = dragDropSettings_->OleEntireRows ? 0 : FixedCols();
  bool allow = true;
  if (OnOleDrop) OnOleDrop(this, row, col, text, allow);
  if (allow) {
    if (FixedRowAlways && RowCount() == 1 && row == 0) row = 1;
    if (dragDropSettings_->OleInsertRows) InsertDroppedRows(row, breaks + 1);
    int lines = 0, cols = 0;
    PasteText(col, row, lines, cols, text);
    col = std::max(col, FixedCols());
    const int right = rowSelect ? col + columns - FixedCols() : col + columns - 1;
    // Cut to the grid: a block running past its edge selects what it holds.
    dropped = TGridRect{col, row, std::min(right, ColCount() - 1), std::min(row + breaks, RowCount() - 1)};
    if (dropped.Right >= dropped.Left && dropped.Bottom >= dropped.Top) SetSelection(dropped);
    if (draggingOut_) dragDroppedRect_ = dropped;
  }
  HideDropArrows({kArrowRight, kArrowDown}, true);
  if (OnOleDropped) OnOleDropped(this, dropped);
}

// Only rows really inserted move what lies below them: the rows a drag from here is moving
// and the disjunct row flags.
void TKsqStringGrid::InsertDroppedRows(int row, int count) {
  const int top = TopRow();
  const int mark = mouseActions_->RowSelectPersistent ? RealRowIndex(row) : row;
  InsertRows(row, count);
  if (draggingOut_) ShiftDraggedRows(row, count);
  if (mouseActions_->DisjunctRowSelect() && mark <= static_cast<int>(disjunctRows_.size()))
    disjunctRows_.insert(disjunctRows_.begin() + mark, static_cast<size_t>(count), false);
  SetTopRow(std::min(top > FixedRows() ? top + 1 : top, std::max(RowCount() - 1, FixedRows())));
}

void TKsqStringGrid::OleDropRTF(POINT pt, const std::string& rtf) {
  int col = -1, row = -1;
  ScreenPointToCell(pt, col, row);
  bool allow = OleDropAllowed(col, row, false);
  if (allow && OnOleDrop) OnOleDrop(this, row, col, rtf, allow);
  if (allow) SetCellText(col, row, rtf);
  HideDropArrows({kArrowRight, kArrowDown}, false);
}

void TKsqStringGrid::OleDropURL(POINT pt, const std::string& url) {
  int col = -1, row = -1;
  ScreenPointToCell(pt, col, row);
  bool allow = OleDropAllowed(col, row, false);
  if (allow && OnOleDropURL) OnOleDropURL(this, row, col, url, allow);
  if (allow) SetCellText(col, row, url);
  HideDropArrows({kArrowRight, kArrowDown}, false);
}

void TKsqStringGrid::OleDropColumn(POINT pt, int column) {
  int col = -1, row = -1;
  ScreenPointToCell(pt, col, row);
  HideDropArrows({kArrowDown, kArrowUp}, true);
  if (OnOleDropCol) OnOleDropCol(this, row, col, column);
}

// One file only; its name decides the import, wherever in the name the extension stands.
void TKsqStringGrid::OleDropFiles(POINT pt, TStrings* names) {
  TScopeGuard hidden([&] { HideDropArrows({kArrowRight, kArrowDown}, false); });
  if (names->Count() != 1) return;
  const std::string name = names->Get(0);
  int col = -1, row = -1;
  ScreenPointToCell(pt, col, row);
  bool allow = true;
  if (OnOleDropFile) OnOleDropFile(this, row, col, name, allow);
  if (!allow) return;
  const std::string upper = UpperCase(name);
  if (upper.find(".CSV") != std::string::npos) {
    bool import = true;
    if (OnOleDrop) OnOleDrop(this, -1, -1, name, import);
    if (import) ImportCSVFile(name, false, 0);
  }
  if (upper.find(".XLS") != std::string::npos) {
    bool import = true;
    if (OnOleDrop) OnOleDrop(this, -1, -1, name, import);
    if (import) ImportWorkbookFile(name);
  }
}

// ---- Drag source ----------------------------------------------------------------------------
namespace {
constexpr DWORD kCopyOrMove = DROPEFFECT_COPY | DROPEFFECT_MOVE;
constexpr int kDragThreshold = 3;       // a drag starts beyond this many pixels from the press
constexpr int kDragInset = 3;           // a press this close to a cell's side arms no drag
constexpr int kResizeHandle = 6;        // the selection's resize handle square
constexpr int kDraggedCellsOffset = 4;  // the dragged cells stay clear of the cursor
}  // namespace

bool TKsqStringGrid::StartOleDrag(int col, int row) {
  const int realCol = ToRealColumn(col);
  bool allow = true;
  if (OnOleDrag) OnOleDrag(this, row, realCol, GetCellText(col, row), allow);
  if (!allow) return false;
  auto* source = new TGridDropSource(this);
  source->AddRef();
  dragSource_ = source;
  // The drag loop takes the release.
  LeftButtonDown = false;
  // A grid freed during the drag has let go of the source: nothing of it is touched then.
  TScopeGuard released([this, source] {
    const bool gridLives = source->Grid != nullptr;
    source->Grid = nullptr;
    source->Release();
    if (!gridLives) return;
    dragSource_ = nullptr;
    draggingOut_ = false;
    FreeDraggedCells();
  });
  if (OnOleDragStart) OnOleDragStart(this, row, realCol);
  if (dragDropSettings_->ShowCells) ShowDraggedCells();
  DWORD effect = DROPEFFECT_NONE;
  if (row < FixedRows() && dragDropSettings_->OleColumnDragDrop) {
    ShowDraggedColumn(col);
    const HRESULT result = StartColDoDragDrop(source, col, kCopyOrMove, effect);
    if (source->Grid == nullptr) return true;
    TScopeGuard hidden([&] { HideDropArrows({kArrowDown, kArrowUp}, true); });
    if (result != DRAGDROP_S_CANCEL && OnOleDragStop) OnOleDragStop(this, static_cast<int>(effect));
    return true;
  }
  dragSourceRect_ = Selection();
  dragSourceRows_ = DraggedRows();
  dragDroppedRect_ = TGridRect{-1, -1, -1, -1};
  draggingOut_ = true;
  const HRESULT result = StartTextDoDragDrop(source, SelectionToText(), GetCellText(col, row), kCopyOrMove, effect);
  if (source->Grid == nullptr) return true;
  draggingOut_ = false;
  if (result != DRAGDROP_S_CANCEL && effect == DROPEFFECT_MOVE) EndMovedDrag();
  if (result != DRAGDROP_S_CANCEL && OnOleDragStop) OnOleDragStop(this, static_cast<int>(effect));
  return true;
}

// Rows a drop on this grid inserted at or above the dragged rows push them down.
void TKsqStringGrid::ShiftDraggedRows(int at, int count) {
  for (int& row : dragSourceRows_)
    if (row >= at) row += count;
}

// A moved drag takes its cells away, but never what a drop on this grid just wrote.
void TKsqStringGrid::EndMovedDrag() {
  const TGridRect from = dragSourceRect_, wrote = dragDroppedRect_;
  std::vector<int> rows;
  for (int row : dragSourceRows_)
    if (row >= FixedRows() && row < RowCount()) rows.push_back(row);
  if (dragDropSettings_->OleRemoveRows && Options().Contains(goRowSelect)) {
    std::sort(rows.rbegin(), rows.rend());
    for (int row : rows)
      if (row < wrote.Top || row > wrote.Bottom) RemoveRows(row, 1);
    if (mouseActions_->DisjunctRowSelect()) ClearDisjunctRows();
    return;
  }
  if (dragDropSettings_->OleCopyAlways) return;
  for (int row : rows)
    for (int col = from.Left; col <= from.Right && col < ColCount(); ++col)
      if (!wrote.Contains(col, row)) ClearRect(col, row, col, row);
}

// ---- Drag start by the mouse ----------------------------------------------------------------
// A press on a selected cell (or on a header cell while moves are the platform's own) keeps
// the selection for the drag a move may start. Buttons and check boxes keep their press, and
// so does a press close to a column border the user may size.
bool TKsqStringGrid::ArmOleDrag(int c, int r, POINT p, const TRect& rect) {
  const int realCol = MapDisplayToRealColumn(c);
  const bool header = r < FixedRows();
  const bool clearOfBorders = p.x - rect.left > kDragInset && rect.right - p.x > kDragInset;
  const bool armed = (CellInSelection(c, r) || (header && !EnhRowColMove)) && !Options().Contains(goEditing) &&
                     !HasButton(realCol, r) && !HasCheckBox(realCol, r) && dragDropSettings_->OleDropSource &&
                     !(header && (mouseActions_->ColSelect || mouseActions_->AllSelect)) && c >= FixedCols() &&
                     (clearOfBorders || !Options().Contains(goColSizing));
  if (!armed) return false;
  if (CanFocus()) SetFocus();
  OnMouseDown(this, mbLeft, KeyboardStateToShiftState(), p.x, p.y);
  dragArmed_ = {c, r};
  OnClickCell(this, r, c);
  return true;
}

bool TKsqStringGrid::OnSelectionResizeHandle(int x, int y) {
  if (!selectionResizer_ || !selectionRectangle_) return false;
  const TRect cell = CellRect(Selection().Right, Selection().Bottom);
  return x >= cell.right - kResizeHandle && x < cell.right && y >= cell.bottom - kResizeHandle && y < cell.bottom;
}

// The move that takes the pointer beyond the threshold drags the pressed cell's data; a
// refused drag becomes a range selection from there.
void TKsqStringGrid::StartArmedDrag(TGridCoord hit, int x, int y) {
  if (!DragArmed() || hit.X < 0 || hit.Y < 0 || !dragDropSettings_->OleDropSource || GridState() == gsColSizing) return;
  if (std::abs(x - pressPos_.x) <= kDragThreshold && std::abs(y - pressPos_.y) <= kDragThreshold) return;
  if (OnSelectionResizeHandle(x, y)) return;
  const TGridCoord pressed = std::exchange(dragArmed_, TGridCoord{-1, -1});
  if (!StartOleDrag(pressed.X, pressed.Y) && GridState() == gsNormal) SetGridState(gsSelecting);
}

// An armed press released where it was selects the released cell or row; with disjunct rows
// Ctrl toggles the row instead. True when the release ends here.
bool TKsqStringGrid::ReleaseArmedDrag(TGridCoord hit, POINT p, bool ctrl) {
  if (!DragArmed()) return false;
  dragArmed_ = {-1, -1};
  if (hit.X < FixedCols() || hit.Y < FixedRows() || hit.X >= ColCount() || hit.Y >= RowCount()) return false;
  if (mouseActions_->DisjunctRowSelect() && dragDropSettings_->OleDropSource) {
    const int row = mouseActions_->RowSelectPersistent ? RealRowIndex(hit.Y) : hit.Y;
    if (ctrl) {
      SetDisjunctRow(row, !IsRowSelected(row));
      OnMouseUp(this, mbLeft, TShiftState{ssCtrl}, p.x, p.y);
      return true;
    }
    ClearDisjunctRows();
  }
  RepaintRowIndicators(Row());
  if (Options().Contains(goRowSelect)) SetSelection({FixedCols(), hit.Y, ColCount() - 1, hit.Y});
  else SetSelection({hit.X, hit.Y, hit.X, hit.Y});
  RepaintRowIndicators(Row());
  return false;
}

// ---- Following the cursor -------------------------------------------------------------------
// The visible part of the selection, in a see-through window at the cursor.
void TKsqStringGrid::ShowDraggedCells() {
  const TGridRect s = Selection();
  const TGridRect shown{std::max(s.Left, LeftCol()), std::max(s.Top, TopRow()),
                        std::min(s.Right, LeftCol() + VisibleColCount() - 1),
                        std::min(s.Bottom, TopRow() + VisibleRowCount() - 1)};
  if (draggedCells_ != nullptr || shown.Left > shown.Right || shown.Top > shown.Bottom) return;
  draggedCells_ = CreateDragImage(shown);
  POINT at{};
  GetCursorPos(&at);
  PlaceCellsImage(draggedCells_, at);
}

void TKsqStringGrid::FreeDraggedCells() { delete std::exchange(draggedCells_, nullptr); }

// A dragged column shows its header cell in the pop-up button at the cursor.
void TKsqStringGrid::ShowDraggedColumn(int col) {
  DressMoveButton(GetCellText(MapDisplayToRealColumn(col), 0), ColWidths(col), RowHeights(0));
  POINT at{};
  GetCursorPos(&at);
  ShowGridPopupAt(moveButton_, at, true);
}

void TKsqStringGrid::OleDragSourceMove() {
  POINT at{};
  GetCursorPos(&at);
  if (dragDropSettings_->ShowCells) {
    ShowGridPopupAt(draggedCells_, {at.x + kDraggedCellsOffset, at.y + kDraggedCellsOffset}, true);
    return;
  }
  if (moveButton_ == nullptr || !moveButton_->HandleAllocated()) return;
  const int w = moveButton_->Width(), h = moveButton_->Height();
  ShowGridPopup(moveButton_, TRect(at.x, at.y - h, at.x + w, at.y), IsWindowVisible(moveButton_->Handle()) != FALSE);
}

void TKsqStringGrid::OleDragSourceStop() {
  if (dragDropSettings_->ShowCells) FreeDraggedCells();
}

void TKsqStringGrid::SetDragDropSettings(TDragDropSettings* v) { dragDropSettings_->Assign(v); }
