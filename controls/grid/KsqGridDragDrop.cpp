// The grid's part in OLE drag and drop: its settings and registration, the drop target's
// hooks (arrows marking the drop, scrolling towards the edge, text, rich text, URLs, columns
// and a single file dropped) and the drag source's following pop-up button.
#include <algorithm>

#include "KsqGrid.h"
#include "SysUtils.h"

CLASSLIB_IMPLEMENT(TDragDropSettings)

namespace {
// The arrow windows: up, down, right, left.
constexpr int kUp = 0, kDown = 1, kRight = 2;
constexpr int kArrowSize = 11;
constexpr int kArrowAbove = 8, kArrowBeside = 10;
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
    HideDropArrows({kRight, kDown, kUp}, false);
    return;
  }
  if (column) {
    const TRect cell = CellRect(col, row);
    show(kDown, POINT{cell.left, cell.top - kArrowAbove});
    show(kUp, POINT{cell.left, cell.bottom});
    return;
  }
  if (row == 0 && FixedRowAlways) row = 1;
  const TRect cell = CellRect(dragDropSettings_->OleEntireRows ? FixedCols() : col, row);
  show(kRight, POINT{cell.left - kArrowBeside, cell.top});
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

void TKsqStringGrid::OleDragLeave() { HideDropArrows({kDown, kUp, kRight}, false); }

// ---- Drops ----------------------------------------------------------------------------------
void TKsqStringGrid::OleDropText(POINT pt, const std::string& text) {
  int col = -1, row = -1;
  ScreenPointToCell(pt, col, row);
  TGridRect dropped = Selection();
  // Off a normal cell nothing is written: the drop only ends the marks.
  if (!OleDropAllowed(col, row, false)) {
    HideDropArrows({kRight, kDown}, true);
    return;
  }
  int columns = 0, breaks = 0;
  MeasureTextBlock(text, columns, breaks);
  const bool rowSelect = Options().Contains(goRowSelect);
  if (rowSelect) col = dragDropSettings_->OleEntireRows ? 0 : FixedCols();
  bool allow = true;
  if (OnOleDrop) OnOleDrop(this, row, col, text, allow);
  if (allow) {
    const int rows = breaks + 1;
    if (dragDropSettings_->OleRemoveRows && dragSourceRect_.Top >= row) {
      dragSourceRect_.Top += rows;
      dragSourceRect_.Bottom += rows;
    }
    if (mouseActions_->DisjunctRowSelect() && row <= static_cast<int>(disjunctRows_.size()))
      disjunctRows_.insert(disjunctRows_.begin() + row, static_cast<size_t>(rows), false);
    if (FixedRowAlways && RowCount() == 1 && row == 0) row = 1;
    if (dragDropSettings_->OleInsertRows) {
      const int top = TopRow();
      InsertRows(row, rows);
      SetTopRow(std::min(top > FixedRows() ? top + 1 : top, std::max(RowCount() - 1, FixedRows())));
    }
    int lines = 0, cols = 0;
    PasteText(col, row, lines, cols, text);
    col = std::max(col, FixedCols());
    const int right = rowSelect ? col + columns - FixedCols() : col + columns - 1;
    // Cut to the grid: a block running past its edge selects what it holds.
    dropped = TGridRect{col, row, std::min(right, ColCount() - 1), std::min(row + breaks, RowCount() - 1)};
    if (dropped.Right >= dropped.Left && dropped.Bottom >= dropped.Top) SetSelection(dropped);
    if (draggingOut_) dragDroppedRect_ = dropped;
  }
  HideDropArrows({kRight, kDown}, true);
  if (OnOleDropped) OnOleDropped(this, dropped);
}

void TKsqStringGrid::OleDropRTF(POINT pt, const std::string& rtf) {
  int col = -1, row = -1;
  ScreenPointToCell(pt, col, row);
  bool allow = OleDropAllowed(col, row, false);
  if (allow && OnOleDrop) OnOleDrop(this, row, col, rtf, allow);
  if (allow) SetCellText(col, row, rtf);
  HideDropArrows({kRight, kDown}, false);
}

void TKsqStringGrid::OleDropURL(POINT pt, const std::string& url) {
  int col = -1, row = -1;
  ScreenPointToCell(pt, col, row);
  bool allow = OleDropAllowed(col, row, false);
  if (allow && OnOleDropURL) OnOleDropURL(this, row, col, url, allow);
  if (allow) SetCellText(col, row, url);
  HideDropArrows({kRight, kDown}, false);
}

void TKsqStringGrid::OleDropColumn(POINT pt, int column) {
  int col = -1, row = -1;
  ScreenPointToCell(pt, col, row);
  HideDropArrows({kDown, kUp}, true);
  if (OnOleDropCol) OnOleDropCol(this, row, col, column);
}

// One file only; its name decides the import, wherever in the name the extension stands.
void TKsqStringGrid::OleDropFiles(POINT pt, TStrings* names) {
  TScopeGuard hidden([&] { HideDropArrows({kRight, kDown}, false); });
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

bool RowsOverlap(const TGridRect& r, int row) { return row >= r.Top && row <= r.Bottom; }
}  // namespace

void TKsqStringGrid::StartOleDrag(int col, int row) {
  const int realCol = ToRealColumn(col);
  bool allow = true;
  if (OnOleDrag) OnOleDrag(this, row, realCol, GetCellText(col, row), allow);
  if (!allow) return;
  auto* source = new TGridDropSource(this);
  source->AddRef();
  TScopeGuard released([&] {
    source->Grid = nullptr;
    source->Release();
    draggingOut_ = false;
  });
  if (OnOleDragStart) OnOleDragStart(this, row, realCol);
  DWORD effect = DROPEFFECT_NONE;
  if (row < FixedRows() && dragDropSettings_->OleColumnDragDrop) {
    TScopeGuard hidden([&] { HideDropArrows({kDown, kUp}, true); });
    if (StartColDoDragDrop(source, col, kCopyOrMove, effect) != DRAGDROP_S_CANCEL && OnOleDragStop)
      OnOleDragStop(this, static_cast<int>(effect));
    return;
  }
  dragSourceRect_ = Selection();
  dragDroppedRect_ = TGridRect{-1, -1, -1, -1};
  draggingOut_ = true;
  const HRESULT result = StartTextDoDragDrop(source, SelectionToText(), GetCellText(col, row), kCopyOrMove, effect);
  draggingOut_ = false;
  if (result != DRAGDROP_S_CANCEL && effect == DROPEFFECT_MOVE) EndMovedDrag();
  if (result != DRAGDROP_S_CANCEL && OnOleDragStop) OnOleDragStop(this, static_cast<int>(effect));
}

// A moved drag takes its cells away, but never what a drop on this grid just wrote.
void TKsqStringGrid::EndMovedDrag() {
  const TGridRect from = dragSourceRect_, wrote = dragDroppedRect_;
  if (dragDropSettings_->OleRemoveRows && Options().Contains(goRowSelect)) {
    for (int row = from.Bottom; row >= from.Top; --row)
      if (!RowsOverlap(wrote, row) && row < RowCount()) RemoveRows(row, 1);
    return;
  }
  if (dragDropSettings_->OleCopyAlways) return;
  for (int row = from.Top; row <= from.Bottom; ++row)
    for (int col = from.Left; col <= from.Right; ++col)
      if (!wrote.Contains(col, row) && col < ColCount() && row < RowCount()) ClearRect(col, row, col, row);
}

void TKsqStringGrid::OleDragSourceMove() {
  if (dragDropSettings_->ShowCells || moveButton_ == nullptr || !moveButton_->HandleAllocated()) return;
  POINT at{};
  GetCursorPos(&at);
  const int w = moveButton_->Width(), h = moveButton_->Height();
  ShowGridPopup(moveButton_, TRect(at.x, at.y - h, at.x + w, at.y), IsWindowVisible(moveButton_->Handle()) != FALSE);
}
