// TCustomGrid's input: keys, mouse (selecting, sizing borders, moving headers), the
// timer that scrolls while a drag is outside the cells, the scroll bars and the wheel.
#include <algorithm>

#include "Grids.h"

namespace {
// Timer 1 runs while the mouse drags a selection or a header.
constexpr UINT_PTR kDragTimer = 1;
// At one step per tick, a drag held outside the cells scrolls or extends by at most about sixteen
// lines a second.
constexpr UINT kDragTimerMs = 60;
// The scroll bars always run over 0..127, whatever the count.
constexpr int kScrollMax = 127;
// A border is grabbed within this many pixels.
constexpr int kSizingRange = 7;

// Names the states that run kDragTimer. Sizing is not among them, since dragging a border starts
// no timer.
bool IsDragState(TGridState s) { return s == gsSelecting || s == gsColMoving || s == gsRowMoving; }
}  // namespace

// Each listed message returns from its case, so a handler that still wants the inherited treatment
// has to call TCustomControl::Dispatch itself.
void TCustomGrid::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_SIZE: WMSize(m); return;
    case WM_HSCROLL: WMScroll(m, SB_HORZ); return;
    case WM_VSCROLL: WMScroll(m, SB_VERT); return;
    case WM_TIMER: WMTimer(m); return;
    case WM_GETDLGCODE: WMGetDlgCode(m); return;
    case WM_SETCURSOR: WMSetCursor(m); return;
    case WM_MOUSEWHEEL: WMMouseWheel(m); return;
    case WM_KILLFOCUS: WMKillFocus(m); return;
    case WM_SETFOCUS:
      TCustomControl::Dispatch(m);
      CMFocusChanged(m);
      return;
    case WM_CHAR:
      // KeyPress runs once: what it leaves goes to the window, not through it again.
      if (DoKeyPress(m)) return;
      // Only Backspace (8) and codes from 32 up open the editor; other control characters go on to
      // the window's default handling. Once taken here, the character is not passed on.
      if (options_.Contains(goEditing) && (m.WParam == 8 || m.WParam >= 32)) {
        ShowEditorChar(static_cast<char>(m.WParam));
        return;
      }
      DefaultHandler(m);
      return;
    default: break;
  }
  TCustomControl::Dispatch(m);
}

void TCustomGrid::WMSize(TMessage& m) {
  // The inherited handling comes first, then the scroll range and the editor's place are worked
  // out again for the resized window.
  TCustomControl::Dispatch(m);
  UpdateScrollRange();
  UpdateEdit();
}

void TCustomGrid::WMGetDlgCode(TMessage& m) {
  m.Result = DLGC_WANTARROWS;
  // Without this flag a dialog keeps Tab for moving between controls. A row-selecting grid leaves
  // Tab to the dialog even when goTabs is set.
  if (!options_.Contains(goRowSelect) && options_.Contains(goTabs)) m.Result |= DLGC_WANTTAB;
  if (options_.Contains(goEditing)) m.Result |= DLGC_WANTCHARS;
}

void TCustomGrid::WMKillFocus(TMessage& m) {
  TCustomControl::Dispatch(m);
  CMFocusChanged(m);
}

// The focused cell draws differently with and without the focus.
void TCustomGrid::CMFocusChanged(TMessage&) { InvalidateRect(Selection()); }

// ---- Keys ---------------------------------------------------------------------------------
// The new current cell and scroll position for a navigation key.
void TCustomGrid::MoveByKey(WORD key, TShiftState shift, TGridCoord& cur, TGridCoord& topLeft) {
  // The moves are applied to the caller's copies and may run past the grid's edges; KeyDown clamps
  // both results before using them.
  TGridDrawInfo info;
  CalcDrawInfo(info);
  // A page is the number of fully visible cells: with TopRow 5 and last full row 14 it is 10. The
  // lower limit of 1 keeps the page keys moving when not even one cell fits.
  const int pageWidth = std::max(info.Horz.LastFullVisibleCell - topLeft_.X + 1, 1);
  const int pageHeight = std::max(info.Vert.LastFullVisibleCell - topLeft_.Y + 1, 1);
  const bool rowSelect = options_.Contains(goRowSelect);
  if (shift.Contains(ssCtrl)) {
    switch (key) {
      // Ctrl with Up or Down only scrolls; the current cell stays where it is and may leave the
      // view.
      case VK_UP: --topLeft.Y; break;
      case VK_DOWN: ++topLeft.Y; break;
      case VK_LEFT:
        if (!rowSelect) cur.X -= pageWidth, topLeft.X -= pageWidth;
        break;
      case VK_RIGHT:
        if (!rowSelect) cur.X += pageWidth, topLeft.X += pageWidth;
        break;
      case VK_PRIOR: cur.Y = topLeft_.Y; break;
      case VK_NEXT: cur.Y = info.Vert.LastFullVisibleCell; break;
      case VK_HOME: cur = {fixedCols_, fixedRows_}; break;
      case VK_END: cur = {colCount_ - 1, rowCount_ - 1}; break;
      default: break;
    }
    return;
  }
  switch (key) {
    case VK_UP: --cur.Y; break;
    case VK_DOWN: ++cur.Y; break;
    // With whole rows selected the column has no meaning for the user, so Left and Right scroll
    // sideways instead.
    case VK_LEFT: rowSelect ? --topLeft.X : --cur.X; break;
    case VK_RIGHT: rowSelect ? ++topLeft.X : ++cur.X; break;
    // Cell and scroll position move by the same page, so the current cell keeps its place in the
    // window unless one of them is clamped.
    case VK_NEXT: cur.Y += pageHeight, topLeft.Y += pageHeight; break;
    case VK_PRIOR: cur.Y -= pageHeight, topLeft.Y -= pageHeight; break;
    case VK_HOME: rowSelect ? cur.Y = fixedRows_ : cur.X = fixedCols_; break;
    case VK_END: rowSelect ? cur.Y = rowCount_ - 1 : cur.X = colCount_ - 1; break;
    case VK_TAB:
      if (!shift.Contains(ssAlt)) MoveByTab(shift.Contains(ssShift), cur);
      break;
    default: break;
  }
}

// Tab walks the columns that are tab stops, wrapping to the next (or previous) row.
void TCustomGrid::MoveByTab(bool back, TGridCoord& cur) {
  // Remembering the start column ends the walk when no column is a tab stop; the cell then lands
  // in the same column one row on. This relies on the start not being a fixed column, which the
  // walk never visits.
  const int start = cur.X;
  do {
    if (back) {
      if (--cur.X < fixedCols_) {
        cur.X = colCount_ - 1;
        if (--cur.Y < fixedRows_) cur.Y = rowCount_ - 1;
      }
    } else if (++cur.X >= colCount_) {
      // With 4 columns, 3 rows and one fixed line each way, Tab from column 3, row 2 goes to
      // column 1, and the row, now 3, wraps to 1.
      cur.X = fixedCols_;
      if (++cur.Y >= rowCount_) cur.Y = fixedRows_;
    }
  } while (!TabStops(cur.X) && cur.X != start);
}

void TCustomGrid::KeyDown(WORD& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  if (key == VK_TAB && !options_.Contains(goTabs)) key = 0;
  // The key is also 0 when the inherited KeyDown has used it up, and then the grid must not move.
  if (key == 0) return;
  if (key == VK_F2) {
    SetEditorMode(true);
    return;
  }
  if (key == VK_ESCAPE && editorMode_) {
    // A multi-line edit reports no change for a text set in code: the cell is told here.
    if (inplaceEdit_) inplaceEdit_->SetText(editStartText_);
    SetEditText(current_.X, current_.Y, editStartText_);
    HideEditor();
    return;
  }
  // Working on copies lets an overshooting key be clamped before anything on screen changes.
  TGridCoord cur = current_, topLeft = topLeft_;
  MoveByKey(key, shift, cur, topLeft);
  const TGridCoord maxTopLeft = MaxTopLeft();
  // When all columns fit, the largest useful LeftCol can lie below the fixed count; the inner max
  // keeps the upper limit from falling under the lower one, which std::clamp requires.
  topLeft.X = std::clamp(topLeft.X, fixedCols_, std::max(maxTopLeft.X, fixedCols_));
  topLeft.Y = std::clamp(topLeft.Y, fixedRows_, std::max(maxTopLeft.Y, fixedRows_));
  // Scrolling goes first, so FocusCell starts from the new scroll position.
  if (topLeft.X != topLeft_.X || topLeft.Y != topLeft_.Y) MoveTopLeft(topLeft.X, topLeft.Y);
  cur.X = std::clamp(cur.X, fixedCols_, colCount_ - 1);
  // Page Down by 4 from row 7 of 10 asks for row 11 and gets row 9. An unchanged cell is not
  // focused again, so SelectCell is not asked for a move that goes nowhere.
  cur.Y = std::clamp(cur.Y, fixedRows_, rowCount_ - 1);
  // Tab never extends a range; Shift with the other keys does.
  const bool moveAnchor = key == VK_TAB || !shift.Contains(ssShift);
  if (cur.X != current_.X || cur.Y != current_.Y) FocusCell(cur.X, cur.Y, moveAnchor);
}

// Enter opens or closes the editor (unless it always shows).
void TCustomGrid::KeyPress(char& key) {
  TCustomControl::KeyPress(key);
  if (key == '\r' && !options_.Contains(goAlwaysShowEditor)) {
    if (editorMode_) HideEditor();
    else ShowEditor();
    // Clearing the key also keeps Enter out of the multi-line edit, whose KeyPress calls this one
    // first and passes on only what is left.
    key = 0;
  }
}

// ---- Mouse --------------------------------------------------------------------------------
void TCustomGrid::CalcSizingState(int x, int y, TGridState& state, int& index, int& sizingPos, int& sizingOfs,
                                  TGridDrawInfo& info) {
  // These defaults answer "no border here". sizingPos and sizingOfs are written only on a hit, so
  // callers must look at state first.
  state = gsNormal;
  index = -1;
  const bool cols = options_.Contains(goColSizing), rows = options_.Contains(goRowSizing);
  if (!cols && !rows) return;
  auto axis = [&](const TGridAxisDrawInfo& a, int pos, TGridState newState, auto size) {
    const int back = std::max(kSizingRange - gridLineWidth_, 0) / 2;
    // The sum runs in 64 bits because the sizes of many cells can exceed an int before the loop
    // stops at the visible boundary.
    int64_t line = a.FixedBoundary;
    for (int i = a.FirstGridCell; i < a.GridCellCount; ++i) {
      line += size(i);
      if (line > a.GridBoundary) break;
      // With a line width of 1, back is 3, so a border at 129 is grabbed from 126 to 133, both
      // included.
      if (pos >= line - back && pos <= line - back + std::max(gridLineWidth_, kSizingRange)) {
        state = newState;
        sizingPos = static_cast<int>(line);
        // The distance between pointer and border is kept so the line does not jump to the
        // pointer: grabbing the border at 129 from 127 gives 2, and moving to 140 puts the line at
        // 142.
        sizingOfs = static_cast<int>(line) - pos;
        index = i;
        return;
      }
      line += gridLineWidth_;
    }
  };
  // Column borders are grabbed only in the fixed rows, and row borders only in the fixed columns;
  // a press among the normal cells always counts as a cell hit.
  if (cols && y < info.Vert.FixedBoundary && x >= info.Horz.FixedBoundary)
    axis(info.Horz, x, gsColSizing, [this](int i) { return ColWidths(i); });
  else if (rows && x < info.Horz.FixedBoundary && y >= info.Vert.FixedBoundary)
    axis(info.Vert, y, gsRowSizing, [this](int i) { return RowHeights(i); });
}

void TCustomGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (!Focused() && CanFocus()) SetFocus();
  lastMouse_ = {x, y};
  if (button == mbLeft) {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // The result goes straight into gridState_, so any value but gsNormal below means that a
    // border was grabbed.
    CalcSizingState(x, y, gridState_, sizingIndex_, sizingPos_, sizingOfs_, info);
    if (gridState_ != gsNormal) {
      DrawInvertedLine(gridState_ == gsColSizing, sizingPos_);
    } else if (TGridCoord hit = MouseCoord(x, y); hit.X >= fixedCols_ && hit.Y >= fixedRows_) {
      // With goEditing a press never starts a range: on the current cell it opens the editor, on
      // another cell it only moves there, and UpdateEdit shows the editor if editor mode was
      // already on.
      if (options_.Contains(goEditing) && hit.X == current_.X && hit.Y == current_.Y) {
        ShowEditor();
      } else if (options_.Contains(goEditing)) {
        MoveCurrent(hit.X, hit.Y, true, true);
        UpdateEdit();
      } else if (shift.Contains(ssShift) || MoveCurrent(hit.X, hit.Y, true, true)) {
        // A refused cell starts no range either.
        if (shift.Contains(ssShift)) MoveAnchor(hit);
        // From here MouseMove extends the range while the pointer is over cells, and the timer
        // takes over when it is outside them.
        gridState_ = gsSelecting;
        SetTimer(Handle(), kDragTimer, kDragTimerMs, nullptr);
      }
    } else if (options_.Contains(goRowMoving) && hit.X >= 0 && hit.X < fixedCols_ && hit.Y >= fixedRows_) {
      StartMove(gsRowMoving, hit.Y, {x, y});
    } else if (options_.Contains(goColMoving) && hit.Y >= 0 && hit.Y < fixedRows_ && hit.X >= fixedCols_) {
      StartMove(gsColMoving, hit.X, {x, y});
    }
  }
  TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomGrid::SetGridState(TGridState state) {
  // The timer is killed only on the step from a drag state to one that is none, so changing
  // between other states leaves it alone.
  if (IsDragState(gridState_) && !IsDragState(state) && HandleAllocated()) KillTimer(handle_, kDragTimer);
  gridState_ = state;
}

void TCustomGrid::CancelMove() {
  if (gridState_ != gsColMoving && gridState_ != gsRowMoving) return;
  const bool columns = gridState_ == gsColMoving;
  // The mark has to go while movePos_ still tells where it was drawn.
  if (lineDrawn_) DrawInvertedLine(columns, columns ? CellRect(movePos_, 0).left : CellRect(0, movePos_).top);
  lineDrawn_ = false;
  SetGridState(gsNormal);
}

void TCustomGrid::StartMove(TGridState state, int index, POINT) {
  gridState_ = state;
  // Both start equal, so a press and release without a move is recognised in EndMove and moves
  // nothing.
  moveIndex_ = movePos_ = index;
  SetTimer(Handle(), kDragTimer, kDragTimerMs, nullptr);
}

void TCustomGrid::MouseMove(TShiftState shift, int x, int y) {
  lastMouse_ = {x, y};
  const TGridCoord hit = MouseCoord(x, y);
  switch (gridState_) {
    case gsSelecting:
      // The anchor is the end of the range that follows the pointer; the current cell stays put.
      // Outside the cells MouseCoord gives -1, which fails these tests and leaves the work to the
      // timer.
      if (hit.X >= fixedCols_ && hit.Y >= fixedRows_ && !(hit == anchor_)) MoveAnchor(hit);
      break;
    case gsColMoving:
      if (hit.X >= fixedCols_) TrackMove(x, hit.X, true);
      break;
    case gsRowMoving:
      if (hit.Y >= fixedRows_) TrackMove(y, hit.Y, false);
      break;
    case gsColSizing:
    case gsRowSizing:
      // The first call takes the old line away, so it must come before sizingPos_ changes.
      DrawInvertedLine(gridState_ == gsColSizing, sizingPos_);
      sizingPos_ = (gridState_ == gsColSizing ? x : y) + sizingOfs_;
      DrawInvertedLine(gridState_ == gsColSizing, sizingPos_);
      break;
    default: break;
  }
  TCustomControl::MouseMove(shift, x, y);
}

// The header being moved goes to the cell under the pointer; a line marks the place.
void TCustomGrid::TrackMove(int, int cellIndex, bool columns) {
  const int fixed = columns ? fixedCols_ : fixedRows_;
  const int count = columns ? colCount_ : rowCount_;
  // The timer passes movePos_ plus or minus one, which can step over either end; clamping keeps
  // the target among the cells that are not fixed.
  const int target = std::clamp(cellIndex, fixed, count - 1);
  if (target == movePos_) return;
  if (lineDrawn_) DrawInvertedLine(columns, columns ? CellRect(movePos_, 0).left : CellRect(0, movePos_).top);
  movePos_ = target;
  const TRect r = columns ? CellRect(movePos_, 0) : CellRect(0, movePos_);
  // DrawInvertedLine flips this flag, so it must be false before drawing. For a target out of view
  // the rectangle is empty, nothing is drawn and the flag stays false.
  lineDrawn_ = false;
  if (r.Width() > 0 || r.Height() > 0) DrawInvertedLine(columns, columns ? r.left : r.top);
}

void TCustomGrid::EndMove() {
  KillTimer(Handle(), kDragTimer);
  const bool columns = gridState_ == gsColMoving;
  if (lineDrawn_) DrawInvertedLine(columns, columns ? CellRect(movePos_, 0).left : CellRect(0, movePos_).top);
  lineDrawn_ = false;
  if (moveIndex_ != movePos_) {
    if (columns) MoveColumn(moveIndex_, movePos_);
    else MoveRow(moveIndex_, movePos_);
  }
}

void TCustomGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  lastMouse_ = {x, y};
  const TGridState state = gridState_;
  // gridState_ is reset only on leaving, even by an exception, because MouseMove and EndMove below
  // still read the running state from it.
  TScopeGuard normal([this] { gridState_ = gsNormal; });
  switch (state) {
    case gsSelecting:
      MouseMove(shift, x, y);
      KillTimer(Handle(), kDragTimer);
      UpdateEdit();
      break;
    case gsColSizing:
    case gsRowSizing: {
      const bool cols = state == gsColSizing;
      DrawInvertedLine(cols, sizingPos_);
      const TRect r = cols ? CellRect(sizingIndex_, 0) : CellRect(0, sizingIndex_);
      // A column whose left edge is at 65, with the line dropped at 142, becomes 77 wide.
      const int newSize = sizingPos_ - (cols ? r.left : r.top);
      // Dropping the line on or before the cell's near edge leaves the size alone, as does a cell
      // that is no longer in view and so has no edge to measure from.
      if (newSize > 1 && (r.Width() > 0 || r.Height() > 0)) {
        if (cols) SetColWidths(sizingIndex_, newSize);
        else SetRowHeights(sizingIndex_, newSize);
      }
      break;
    }
    case gsColMoving:
    case gsRowMoving: EndMove(); break;
    default: UpdateEdit(); break;
  }
  TCustomControl::MouseUp(button, shift, x, y);
}

// Sizing and move marks are drawn inverted, so drawing one twice takes it away.
void TCustomGrid::DrawInvertedLine(bool vertical, int pos) {
  if (!HandleAllocated()) return;
  HDC dc = GetDC(handle_);
  RECT r = ClientRect();
  // The mark is two pixels thick and covers pos - 1 and pos.
  if (vertical) PatBlt(dc, pos - 1, 0, 2, r.bottom, DSTINVERT);
  else PatBlt(dc, 0, pos - 1, r.right, 2, DSTINVERT);
  ReleaseDC(handle_, dc);
  lineDrawn_ = !lineDrawn_;
}

void TCustomGrid::WMSetCursor(TMessage& m) {
  if (LOWORD(m.LParam) == HTCLIENT && gridState_ == gsNormal) {
    // WM_SETCURSOR carries no pointer position, so it is asked for and converted to client
    // coordinates.
    POINT p;
    GetCursorPos(&p);
    p = ScreenToClient(p);
    TGridDrawInfo info;
    CalcDrawInfo(info);
    TGridState state;
    // Local variables take the answer, so merely hovering over a border does not disturb the
    // grid's own sizing fields.
    int index, pos, ofs;
    CalcSizingState(p.x, p.y, state, index, pos, ofs, info);
    if (state != gsNormal) {
      ::SetCursor(LoadCursor(nullptr, state == gsColSizing ? IDC_SIZEWE : IDC_SIZENS));
      // A result of 1 tells Windows that the cursor is set, which stops further handling from
      // replacing it.
      m.Result = 1;
      return;
    }
  }
  TCustomControl::Dispatch(m);
}

// ---- Timer: scrolling while a drag is outside the cells -----------------------------------
void TCustomGrid::WMTimer(TMessage& m) {
  if (m.WParam != kDragTimer) {
    TCustomControl::Dispatch(m);
    return;
  }
  if (IsDragState(gridState_)) ScrollByTimer();
}

// The last pointer position (the mouse is captured while dragging) says which way to go.
void TCustomGrid::ScrollByTimer() {
  TGridDrawInfo info;
  CalcDrawInfo(info);
  const POINT p = lastMouse_;
  // The boundary pixel itself already counts as outside: with GridBoundary 300, x = 299 gives 0
  // and x = 300 gives 1.
  const int dx = p.x < info.Horz.FixedBoundary ? -1 : p.x >= info.Horz.GridBoundary ? 1 : 0;
  const int dy = p.y < info.Vert.FixedBoundary ? -1 : p.y >= info.Vert.GridBoundary ? 1 : 0;
  if (dx == 0 && dy == 0) return;
  switch (gridState_) {
    case gsSelecting: {
      // Each axis steps on its own, so a pointer below the cells extends the range by a row per
      // tick and leaves its column as it is.
      const TGridCoord next{std::clamp(anchor_.X + dx, fixedCols_, colCount_ - 1),
                            std::clamp(anchor_.Y + dy, fixedRows_, rowCount_ - 1)};
      if (!(next == anchor_)) MoveAnchor(next);
      break;
    }
    case gsColMoving:
      if (dx != 0) {
        MoveTopLeft(topLeft_.X + dx, topLeft_.Y);
        TrackMove(p.x, movePos_ + dx, true);
      }
      break;
    case gsRowMoving:
      if (dy != 0) {
        MoveTopLeft(topLeft_.X, topLeft_.Y + dy);
        TrackMove(p.y, movePos_ + dy, false);
      }
      break;
    default: break;
  }
}

// ---- Scroll bars --------------------------------------------------------------------------
int TCustomGrid::ScrollBarPosition(int bar) {
  const TGridCoord maxTopLeft = MaxTopLeft();
  const int fixed = bar == SB_VERT ? fixedRows_ : fixedCols_;
  const int max = bar == SB_VERT ? maxTopLeft.Y : maxTopLeft.X;
  const int first = bar == SB_VERT ? topLeft_.Y : topLeft_.X;
  // When everything fits there is nothing to scroll, and the division below would have a zero
  // divisor.
  if (max <= fixed) return 0;
  // With 1 fixed row, a last TopRow of 101 and TopRow 51, this is 50 * 127 / 100, which MulDiv
  // rounds to 64.
  return std::min(MulDiv(std::min(first, max) - fixed, kScrollMax, max - fixed), kScrollMax);
}

void TCustomGrid::UpdateScrollRange() {
  if (!HandleAllocated() || ComponentState().Contains(csLoading)) return;
  // The flag is shared by all grids of the thread. It stops the WM_SIZE that a bar's appearance
  // sends from entering this method again through WMSize.
  static thread_local bool updating = false;  // showing a bar resizes the client area
  if (updating) return;
  TScopeGuard done([] { updating = false; });
  updating = true;
  const TGridCoord maxTopLeft = MaxTopLeft();
  auto update = [&](int bar, bool wanted, int max, int fixed) {
    if (!wanted) return;
    // A range of 0 to 0 makes Windows hide the bar. No redraw is asked for here, because
    // SetScrollPos draws the bar when it is needed.
    SetScrollRange(handle_, bar, 0, max > fixed ? kScrollMax : 0, FALSE);
    if (max > fixed) SetScrollPos(handle_, bar, ScrollBarPosition(bar), TRUE);
  };
  update(SB_VERT, scrollBars_ == ssVertical || scrollBars_ == ssBoth, maxTopLeft.Y, fixedRows_);
  update(SB_HORZ, scrollBars_ == ssHorizontal || scrollBars_ == ssBoth, maxTopLeft.X, fixedCols_);
}

// The first line after a scroll-bar action; a thumb position maps 0..127 onto the lines.
int TCustomGrid::ScrolledLine(int bar, int code, int pos) {
  const TGridCoord maxTopLeft = MaxTopLeft();
  const bool vert = bar == SB_VERT;
  const int min = vert ? fixedRows_ : fixedCols_;
  const int max = std::max(vert ? maxTopLeft.Y : maxTopLeft.X, min);
  const int old = vert ? topLeft_.Y : topLeft_.X;
  const int page = std::max(vert ? VisibleRowCount() : VisibleColCount(), 1);
  switch (code) {
    // Line and page steps may leave the valid range; WMScroll clamps them.
    case SB_LINEUP: return old - 1;
    case SB_LINEDOWN: return old + 1;
    case SB_PAGEUP: return old - page;
    case SB_PAGEDOWN: return old + page;
    case SB_THUMBTRACK:
      // Returning the old line means no movement while the thumb is dragged; the grid then follows
      // only on release, through SB_THUMBPOSITION.
      if (!options_.Contains(goThumbTracking)) return old;
      [[fallthrough]];
    case SB_THUMBPOSITION: return min + MulDiv(std::clamp(pos, 0, kScrollMax), max - min, kScrollMax);
    case SB_TOP: return min;
    case SB_BOTTOM: return max;
    default: return old;
  }
}

void TCustomGrid::WMScroll(TMessage& m, int bar) {
  if (m.LParam) {  // a scroll-bar control of our own has no business here
    TCustomControl::Dispatch(m);
    return;
  }
  const TGridCoord maxTopLeft = MaxTopLeft();
  const int line = ScrolledLine(bar, LOWORD(m.WParam), static_cast<short>(HIWORD(m.WParam)));
  if (bar == SB_VERT) MoveTopLeft(topLeft_.X, std::clamp(line, fixedRows_, std::max(maxTopLeft.Y, fixedRows_)));
  else MoveTopLeft(std::clamp(line, fixedCols_, std::max(maxTopLeft.X, fixedCols_)), topLeft_.Y);
  m.Result = 0;
}

// ---- Wheel --------------------------------------------------------------------------------
// Each notch moves the current cell by one row.
void TCustomGrid::WMMouseWheel(TMessage& m) {
  // Fine wheels send parts of a notch: three messages of 40 make one step of 120, and the
  // remainder waits here for the next message.
  wheelDelta_ += GET_WHEEL_DELTA_WPARAM(m.WParam);
  const TShiftState shift = MouseKeysToShiftState(GET_KEYSTATE_WPARAM(m.WParam));
  // The casts keep the sign, since screen coordinates are negative on a monitor left of or above
  // the primary one.
  POINT p{static_cast<short>(LOWORD(m.LParam)), static_cast<short>(HIWORD(m.LParam))};
  for (; wheelDelta_ >= WHEEL_DELTA; wheelDelta_ -= WHEEL_DELTA) DoMouseWheelUp(shift, p);
  for (; wheelDelta_ <= -WHEEL_DELTA; wheelDelta_ += WHEEL_DELTA) DoMouseWheelDown(shift, p);
  m.Result = 1;
}

bool TCustomGrid::DoMouseWheelDown(TShiftState, POINT) {
  // At the last row nothing moves, yet the answer is still true.
  if (current_.Y < rowCount_ - 1) SetRow(current_.Y + 1);
  return true;
}

bool TCustomGrid::DoMouseWheelUp(TShiftState, POINT) {
  if (current_.Y > fixedRows_) SetRow(current_.Y - 1);
  return true;
}
