// The grid component's window messages (a table of handlers; later features add their rows),
// the 500 ms grid timer's jobs (lookup reset, hover focus, blinking text), painting that an
// update block suspends, sizing with stretched and synchronised columns, the cursors of the
// mouse modes, and the floating footer repainted with the grid's colour.
#include <algorithm>

#include "Forms.h"
#include "KsqGridFooter.h"
#include "KsqGridSettings.h"
#include "KsqStringGrid.h"
#include "KsqUtil.h"

namespace {
constexpr int kLookupTicks = 4;  // a typed lookup prefix lives this many ticks without typing
const char* const kBlinkTag = "<BLI";

// The cursor resources of the mouse modes; the program carries them.
constexpr int kCursorRowSelect = 8010, kCursorColSelect = 8011, kCursorSelectAll = 8012, kCursorClickHook = 8014;
int CursorOfMode(uint8_t mode) {
  switch (mode) {
    case 1: return kCursorColSelect;
    case 2: return kCursorRowSelect;
    default: return kCursorSelectAll;
  }
}
}  // namespace

void TKsqStringGrid::Dispatch(TMessage& m) {
  using THandler = void (TKsqStringGrid::*)(TMessage&);
  struct TEntry {
    UINT Msg;
    THandler Handler;
  };
  static constexpr TEntry kHandlers[] = {
      {WM_TIMER, &TKsqStringGrid::WMTimer},
      {WM_PAINT, &TKsqStringGrid::WMPaint},
      {WM_ERASEBKGND, &TKsqStringGrid::WMEraseBkgnd},
      {WM_SIZE, &TKsqStringGrid::WMSize},
      {WM_SETCURSOR, &TKsqStringGrid::WMSetCursor},
      {WM_HSCROLL, &TKsqStringGrid::WMHScroll},
      {WM_VSCROLL, &TKsqStringGrid::WMVScroll},
      {WM_GETDLGCODE, &TKsqStringGrid::WMGetDlgCode},
      {CM_CURSORCHANGED, &TKsqStringGrid::CMCursorChanged},
      {CM_COLORCHANGED, &TKsqStringGrid::CMColorChanged},
      {WM_KEYDOWN, &TKsqStringGrid::WMKeyDown},
      {WM_CHAR, &TKsqStringGrid::WMChar},
      {WM_LBUTTONDOWN, &TKsqStringGrid::WMLButtonDown},
      {WM_LBUTTONUP, &TKsqStringGrid::WMLButtonUp},
      {WM_LBUTTONDBLCLK, &TKsqStringGrid::WMLButtonDblClk},
      {WM_RBUTTONDOWN, &TKsqStringGrid::WMRButtonDown},
      {WM_RBUTTONUP, &TKsqStringGrid::WMRButtonUp},
      {CM_MOUSELEAVE, &TKsqStringGrid::CMMouseLeave},
      {WM_COMMAND, &TKsqStringGrid::WMCommand},
      {WM_SETFOCUS, &TKsqStringGrid::WMSetFocus},
      {WM_KILLFOCUS, &TKsqStringGrid::WMKillFocus},
      {CM_DIALOGCHAR, &TKsqStringGrid::CMDialogChar},
      {WM_NCPAINT, &TKsqStringGrid::WMNCPaint},
      {CM_HINTSHOW, &TKsqStringGrid::CMHintShow},
      {WM_NOTIFY, &TKsqStringGrid::WMNotify},
  };
  for (const TEntry& entry : kHandlers)
    if (entry.Msg == m.Msg) {
      (this->*entry.Handler)(m);
      return;
    }
  TBaseGrid::Dispatch(m);
}

// ---- The grid timer -----------------------------------------------------------------------
void TKsqStringGrid::WMTimer(TMessage& m) {
  if (m.WParam != kGridTimerId) {
    TBaseGrid::Dispatch(m);
    return;
  }
  ++tickCount_;
  TickLookup();
  TickHovering();
  TickBlinking();
}

void TKsqStringGrid::TickLookup() {
  if (!navigation_->AutoGotoIncremental || ++lookupIdleTicks_ < kLookupTicks) return;
  lookupText_.clear();
  lookupIdleTicks_ = 0;
}

// The normal cell under the pointer becomes current, unless another window covers the grid.
void TKsqStringGrid::TickHovering() {
  if (!Hovering || InDesigner() || !HandleAllocated()) return;
  POINT p;
  if (!GetCursorPos(&p) || WindowFromPoint(p) != Handle()) return;
  ::ScreenToClient(Handle(), &p);
  const RECT client = ClientRect();
  if (!PtInRect(&client, p)) return;
  const TGridCoord cell = MouseCoord(p.x, p.y);
  if (cell.X < FixedCols() || cell.Y < FixedRows() || cell.X >= ColCount() || cell.Y >= RowCount()) return;
  SetFocus();
  SetRow(cell.Y);
  SetCol(cell.X);
}

// Only the cells in view whose text blinks are repainted.
void TKsqStringGrid::TickBlinking() {
  if (!EnableBlink) return;
  blinkPhase_ = !blinkPhase_;
  const int lastCol = std::min(ColCount() - 1, LeftCol() + VisibleColCount());
  const int lastRow = std::min(RowCount() - 1, TopRow() + VisibleRowCount());
  auto repaintBlinking = [&](int col, int row) {
    if (UpperTextPos(kBlinkTag, GetCellText(MapDisplayToRealColumn(col), row)) > 0) InvalidateCell(col, row);
  };
  for (int row = 0; row <= lastRow; ++row) {
    if (row >= FixedRows() && row < TopRow()) continue;
    for (int col = 0; col <= lastCol; ++col) {
      const bool corner = row < FixedRows() && col < FixedCols();
      if (!corner && (col < FixedCols() || col >= LeftCol())) repaintBlinking(col, row);
    }
  }
}

// ---- Painting and its suspension ----------------------------------------------------------
// A paint skipped inside an update block still validates the window (else Windows sends
// WM_PAINT again at once) and is owed until the block ends.
void TKsqStringGrid::WMPaint(TMessage& m) {
  if (updateCount_ >= 1) {
    m.Result = 0;
    if (!m.WParam) {
      ValidateRect(Handle(), nullptr);
      paintOwed_ = true;
    }
  } else {
    TBaseGrid::Dispatch(m);
  }
  if (!TabStop() && !firstPainted_) {
    firstPainted_ = true;
    UpdateProportionalVert();
    UpdateProportionalHorz();
  }
}

// Each EndUpdate lowers the count only when its BeginUpdate raised it, so a grid hidden or
// shown in between paints again when the block ends.
void TKsqStringGrid::BeginUpdate() {
  const bool raise = Visible();
  updateRaised_.push_back(raise);
  if (!raise) return;
  ++updateCount_;
  if (HandleAllocated()) SendMessageA(Handle(), WM_SETREDRAW, FALSE, 0);
}

void TKsqStringGrid::EndUpdate() {
  bool raised = Visible();
  if (!updateRaised_.empty()) {
    raised = updateRaised_.back();
    updateRaised_.pop_back();
  }
  if (raised && updateCount_ > 0) --updateCount_;
  if (updateCount_ > 0 || !Visible() || !HandleAllocated()) return;
  SendMessageA(Handle(), WM_SETREDRAW, TRUE, 0);
  // The children too: an editor or panel shown meanwhile was shown on a window that drew
  // nothing, and would stay unpainted.
  RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  paintOwed_ = false;
}

void TKsqStringGrid::ResetUpdateCount() {
  updateCount_ = 0;
  updateRaised_.clear();
  if (std::exchange(paintOwed_, false) && HandleAllocated()) ::InvalidateRect(Handle(), nullptr, FALSE);
}

// ---- Sizing -------------------------------------------------------------------------------
void TKsqStringGrid::RememberColumnWidths() {
  rememberedWidths_.resize(ColCount());
  for (int col = 0; col < ColCount(); ++col) rememberedWidths_[col] = ColWidths(col);
  rememberedGridWidth_ = Width();
}

void TKsqStringGrid::WMSize(TMessage& m) {
  SyncColumnsWithWidth();
  bool stretched = false;
  ApplyStretchOnSize(stretched);
  // The class library raises OnResize when it takes the new bounds, after this message.
  if (stretched && scrollBarAlways_ == saNone) return;
  TBaseGrid::Dispatch(m);
  if (stretched || sizeHandling_) return;
  TScopeGuard done([this] { sizeHandling_ = false; });
  sizeHandling_ = true;
  RefreshFlatHorzBar();
  RefreshFlatVertBar();
  CallFlatShowScrollBar(SB_HORZ, VisibleColCount() + FixedCols() < ColCount());
  CallFlatShowScrollBar(SB_VERT, VisibleRowCount() + FixedRows() < RowCount());
  if (scrollBars_ != ssHorizontal && scrollBars_ != ssBoth) ShowScrollBar(Handle(), SB_HORZ, FALSE);
  if (scrollBars_ != ssVertical && scrollBars_ != ssBoth) ShowScrollBar(Handle(), SB_VERT, FALSE);
}

// Columns keep their share of a grid whose width changes; an editor control shown over a
// cell would stay at the cell's old place and width, so its edit ends first.
void TKsqStringGrid::SyncColumnsWithWidth() {
  if (rememberedGridWidth_ <= 0 || !columnSize_->SynchWithGrid) return;
  EndControlEdit();
  const double scale = (BorderStyle() == bsSingle ? Width() + 2.0 : Width()) / rememberedGridWidth_;
  const int first = columnSize_->SynchNormalCellsOnly ? FixedCols() : 0;
  const int last = columnSize_->SynchNormalCellsOnly ? ColCount() - fixedRightCols_ - 1 : ColCount() - 1;
  for (int col = first; col <= last && col < static_cast<int>(rememberedWidths_.size()); ++col)
    SetColWidths(col, static_cast<int>(rememberedWidths_[col] * scale));
}

// The stretch column takes what the others leave of the width; the scroll bars follow what
// then still does not fit.
void TKsqStringGrid::ApplyStretchOnSize(bool& stretched) {
  if (!columnSize_->Stretch() || (scrollBarAlways_ != saNone && scrollBarAlways_ != saVert)) return;
  const int stretchCol = columnSize_->StretchColumn < 0 ? ColCount() - 1 : columnSize_->StretchColumn;
  if (stretchCol >= ColCount()) return;
  const int64_t others = ColumnsWidth(0, ColCount()) - ColWidths(stretchCol);
  if (others < Width()) {
    StretchColumn(stretchCol);
    stretched = true;
  }
  if (scrollBarAlways_ != saNone || !HandleAllocated()) return;
  if (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth)
    ShowScrollBar(Handle(), SB_HORZ, ClientWidth() < others + ColWidths(stretchCol));
  if (scrollBars_ == ssVertical || scrollBars_ == ssBoth)
    ShowScrollBar(Handle(), SB_VERT, VisibleRowCount() < RowCount() - FixedRows());
}

// ---- Cursors ------------------------------------------------------------------------------
void TKsqStringGrid::WMSetCursor(TMessage& m) {
  const bool sizing = GridState() == gsRowSizing || GridState() == gsColSizing;
  if (cursorMode_ != 0 && !sizing) {
    ShowCursorResource(CursorOfMode(cursorMode_));
    m.Result = 1;
  } else if (clickHookMode_) {
    ShowCursorResource(kCursorClickHook);
    m.Result = 1;
  } else {
    TBaseGrid::Dispatch(m);
  }
  ApplySizingCursors();
}

// A program without the resource shows the arrow rather than no cursor at all.
void TKsqStringGrid::ShowCursorResource(int id) {
  HCURSOR cursor = LoadCursor(GetModuleHandleA(nullptr), MAKEINTRESOURCE(id));
  ::SetCursor(cursor ? cursor : LoadCursor(nullptr, IDC_ARROW));
}

void TKsqStringGrid::ApplySizingCursors() {
  if (fixedColSizeHot_ || fixedColSizing_) ::SetCursor(Screen->Cursors(crHSplit));
  if (fixedRowSizeHot_ || fixedRowSizing_) ::SetCursor(Screen->Cursors(crVSplit));
}

void TKsqStringGrid::CMCursorChanged(TMessage& m) {
  TBaseGrid::Dispatch(m);
  if (!cursorSetByGrid_) cursorMode_ = 0;
  cursorSetByGrid_ = false;
}

// The floating footer paints the grid's colour around its cells.
void TKsqStringGrid::CMColorChanged(TMessage& m) {
  TBaseGrid::Dispatch(m);
  if (floatingFooter_->Visible()) floatingFooter_->Invalidate();
}

// ---- Notifications and queries ------------------------------------------------------------
void TKsqStringGrid::Click() {
  TBaseGrid::Click();
  editOpened_ = false;
  RememberEditCell(Col(), Row());
}

bool TKsqStringGrid::IsHoverFixedCell(int col, int row) const {
  const bool columns = HoverFixedCells == hfAll || HoverFixedCells == hfFixedColumns;
  const bool rows = HoverFixedCells == hfAll || HoverFixedCells == hfFixedRows;
  return (columns && col < FixedCols()) || (rows && row < FixedRows());
}
