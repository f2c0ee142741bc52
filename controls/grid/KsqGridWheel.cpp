// The wheel, IntelliZoom and IntelliPan. The grid's own wheel handling runs before the
// platform's, which then calls the wheel-down and wheel-up overrides; the middle button
// starts panning, which a timer drives until the next press or key, or until the grid loses
// the mouse, the focus or its window.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "KsqGridSettings.h"
#include "KsqStringGrid.h"
#include "KsqUtilDraw.h"

namespace {
constexpr int kMaxZoom = 10;
constexpr UINT_PTR kPanTimerId = 999;
constexpr UINT kPanPeriodMs = 10;
constexpr int kPanDeadZone = 5;  // pixels around the press point that do not move
constexpr int kPanMarkerSize = 32;
// The pan cursors by direction, [dy + 1][dx + 1]: 8000 is the neutral one.
constexpr int kPanCursors[3][3] = {{8006, 8004, 8005}, {8002, 8000, 8003}, {8008, 8001, 8007}};
constexpr int kNeutralPanCursor = 8000;
// The marker under the press point, by IntelliPan (none for ipNone).
const char* const kPanMarkers[] = {"INTLI3", "INTLI2", "INTLI1", nullptr};

int Direction(int pos, int origin) {
  if (pos < origin - kPanDeadZone) return -1;
  return pos > origin + kPanDeadZone ? 1 : 0;
}

// The nearest integer to n / 2, halves to the even neighbour.
int HalfToEven(int n) { return static_cast<int>(std::nearbyint(n / 2.0)); }
}  // namespace

// ---- Seen before the handlers ---------------------------------------------------------------
bool TKsqStringGrid::WheelOrPanMessage(TMessage& m) {
  if (wheelMessage_ == 0) return false;
  const bool ending = m.Msg == WM_MBUTTONDOWN || m.Msg == WM_LBUTTONDOWN || m.Msg == WM_RBUTTONDOWN ||
                      m.Msg == WM_KEYDOWN || m.Msg == WM_KILLFOCUS || m.Msg == WM_DESTROY;
  const bool captureLost = m.Msg == WM_CAPTURECHANGED && reinterpret_cast<HWND>(m.LParam) != Handle();
  if (panning_ && (ending || captureLost)) {
    PanStop();
    return false;
  }
  if (m.Msg == WM_MBUTTONDOWN) {
    PanStart(m);
    return false;
  }
  if (m.Msg == WM_TIMER && m.WParam == kPanTimerId) {
    if (panning_) PanStep();
    return true;
  }
  if (m.Msg != wheelMessage_ || panning_) return false;
  if (WheelMessageHandler(m)) return true;
  const LRESULT result = m.Result;
  TBaseGrid::WndProc(m);
  m.Result = result;
  return true;
}

// ---- The wheel --------------------------------------------------------------------------------
// The system's lines per notch; "a page per notch" counts as the rows in view.
int TKsqStringGrid::WheelLines() {
  if (static_cast<UINT>(wheelScrollLines_) == WHEEL_PAGESCROLL) return std::max(VisibleRowCount(), 1);
  return std::max(wheelScrollLines_, 0);
}

// The parent may claim the wheel; Ctrl zooms; else the rows scroll or the current row moves.
// The platform's handling follows unless this answers true; the result is the grid's own.
bool TKsqStringGrid::WheelMessageHandler(TMessage& m) {
  m.Result = 0;
  if (Parent() && Parent()->Perform(CM_MOUSEWHEEL, m.WParam, m.LParam) != 0) return false;
  const bool down = GET_WHEEL_DELTA_WPARAM(m.WParam) < 0;
  if (GetKeyState(VK_CONTROL) < 0 && IntelliZoom) {
    Zoom(down ? WheelLines() : -WheelLines());
    return false;
  }
  if (!EnableWheel) return false;
  if (FixedRowAlways && RowCount() == 1) return true;
  const int lastRow = RowCount() - fixedFooters_ - 1;
  if (lastRow < FixedRows()) return false;  // footers leave no row to go to
  int lines = mouseActions_->WheelIncrement >= 1 ? mouseActions_->WheelIncrement : WheelLines();
  const bool move = mouseActions_->WheelAction() == waMoveSelection;
  const int oldRow = Row();
  const int lastTop = std::max(RowCount() - VisibleRowCount(), FixedRows());
  int target = Row();
  if (move) {
    target = down ? Row() + lines : Row() - lines;
  } else if (down) {
    if (TopRow() < RowCount() - VisibleRowCount() && TopRow() + lines >= FixedRows())
      SetTopRow(std::min(TopRow() + lines, lastTop));
  } else {
    if (TopRow() - lines < FixedRows()) lines = TopRow() - FixedRows();
    if (TopRow() > FixedRows() && TopRow() - lines >= FixedRows()) SetTopRow(TopRow() - lines);
  }
  target = std::clamp(target, FixedRows(), lastRow);
  if (Col() > ColCount() - 1) SetCol(ColCount() - 1);
  else if (Col() < FixedCols() && FixedCols() < ColCount()) SetCol(FixedCols());
  {
    IncUpdateCount();
    TScopeGuard unlock([this] { ResetUpdateCount(); });
    const int leftCol = LeftCol();
    if (move) {
      if (mouseActions_->DisjunctRowSelect()) ClearDisjunctRows();
      SetRow(target);
      // A refused row: try half the way there.
      if (Row() != target) {
        SetRow(Row() + HalfToEven(target - Row()));
        if (!down && TopRow() > FixedRows()) SetTopRow(TopRow() - 1);
      }
    }
    if (Options().Contains(goRowSelect) && navigation_->KeepHorizScroll) SetLeftCol(leftCol);
  }
  bool handled = true;
  WheelScrolled(target - oldRow, handled);
  if (mouseActions_->WheelIncrement != 0 && handled) m.Result = 1;
  return false;
}

void TKsqStringGrid::Zoom(int delta) {
  if (std::abs(ZoomTotal + delta) > kMaxZoom) return;
  ZoomTotal += delta;
  for (int col = 0; col < ColCount(); ++col)
    if (const int w = ColWidths(col); w > 0 && w + delta > 0) SetColWidths(col, w + delta);
  for (int row = 0; row < RowCount(); ++row)
    if (const int h = RowHeights(row); h > 0 && h + delta > 0) SetRowHeights(row, h + delta);
  if (!scrollProportional_) return;
  UpdateProportionalVert();
  UpdateProportionalHorz();
}

bool TKsqStringGrid::DoMouseWheelDown(TShiftState shift, POINT mousePos) {
  return WheelOverride(shift, mousePos, false);
}

bool TKsqStringGrid::DoMouseWheelUp(TShiftState shift, POINT mousePos) { return WheelOverride(shift, mousePos, true); }

// The platform's notch: nothing while the wheel scrolls, else the base grid's one-row step.
bool TKsqStringGrid::WheelOverride(TShiftState shift, POINT mousePos, bool up) {
  if (mouseActions_->WheelAction() == waScroll) return false;
  if (RowCount() - fixedFooters_ <= FixedRows()) return true;  // footers leave no row to go to
  auto baseStep = [&] {
    return up ? TBaseGrid::DoMouseWheelUp(shift, mousePos) : TBaseGrid::DoMouseWheelDown(shift, mousePos);
  };
  if (Options().Contains(goRowSelect) && navigation_->KeepHorizScroll) {
    IncUpdateCount();
    TScopeGuard unlock([this] { ResetUpdateCount(); });
    const int leftCol = LeftCol();
    const bool handled = baseStep();
    SetLeftCol(leftCol);
    return handled;
  }
  const bool editorWasShown = editorShown_;
  const bool handled = !up || (Row() < RowCount() && Col() < ColCount()) ? baseStep() : true;
  if (editorWasShown && CanFocus()) SetFocus();
  return handled;
}

// ---- Panning ----------------------------------------------------------------------------------
void TKsqStringGrid::PanStart(const TMessage& m) {
  if (IntelliPan == ipNone || RowCount() <= FixedRows()) return;
  panCursor_ = LoadCursor(GetModuleHandleA(nullptr), MAKEINTRESOURCE(kNeutralPanCursor));
  cursorBeforePan_ = ::SetCursor(panCursor_);
  SetTimer(Handle(), kPanTimerId, kPanPeriodMs, nullptr);
  panOrigin_ = {static_cast<short>(LOWORD(m.LParam)), static_cast<short>(HIWORD(m.LParam))};
  SetCapture(Handle());
  panning_ = true;
  SetShowHint(false);
  DrawPanMarker();
}

// Cleared first: letting the mouse go reports the lost capture back here.
void TKsqStringGrid::PanStop() {
  panning_ = false;
  if (HandleAllocated()) KillTimer(Handle(), kPanTimerId);
  if (GetCapture() == Handle()) ReleaseCapture();
  ::SetCursor(cursorBeforePan_);
  SetShowHint(true);
  InvalidatePanMarker();
}

// One step towards the pointer, when the rows and columns leave somewhere to go.
void TKsqStringGrid::PanStep() {
  if (IntelliPan == ipNone) return;
  const int lastRow = RowCount() - fixedFooters_ - 1, lastCol = ColCount() - fixedRightCols_ - 1;
  if (lastRow < FixedRows() || lastCol < FixedCols()) return;
  POINT p;
  GetCursorPos(&p);
  p = ScreenToClient(p);
  const int dx = IntelliPan == ipVertical ? 0 : Direction(p.x, panOrigin_.x);
  const int dy = IntelliPan == ipHorizontal ? 0 : Direction(p.y, panOrigin_.y);
  if (Row() < FixedRows() || Row() > lastRow) SetRow(std::clamp(Row(), FixedRows(), lastRow));
  if (Col() < FixedCols() || Col() > lastCol) SetCol(std::clamp(Col(), FixedCols(), lastCol));
  if (mouseActions_->WheelAction() == waScroll) {
    const int lastLeft = ColCount() - VisibleColCount(), lastTop = RowCount() - VisibleRowCount();
    const int left = std::clamp(LeftCol() + dx, std::min(FixedCols(), LeftCol()), std::max(lastLeft, LeftCol()));
    const int top = std::clamp(TopRow() + dy, std::min(FixedRows(), TopRow()), std::max(lastTop, TopRow()));
    if (left != LeftCol() || top != TopRow()) InvalidatePanMarker();
    if (left != LeftCol()) SetLeftCol(left);
    if (top != TopRow()) SetTopRow(top);
  } else {
    const int col = std::clamp(Col() + dx, FixedCols(), lastCol), row = std::clamp(Row() + dy, FixedRows(), lastRow);
    const bool outOfView = col < LeftCol() || col >= LeftCol() + VisibleColCount() || row < TopRow() ||
                           row >= TopRow() + VisibleRowCount();
    if (outOfView) InvalidatePanMarker();
    if (col != Col()) SetCol(col);
    if (row != Row()) SetRow(row);
  }
  const int cursor = kPanCursors[dy + 1][dx + 1];
  ::SetCursor(cursor == kNeutralPanCursor ? panCursor_
                                          : LoadCursor(GetModuleHandleA(nullptr), MAKEINTRESOURCE(cursor)));
  DrawPanMarker();
}

// The marker bitmap, its top-left pixel's colour see-through over white, at the press point.
void TKsqStringGrid::DrawPanMarker() {
  const char* name = kPanMarkers[IntelliPan];
  TBitmap marker;
  if (!name || !HandleAllocated() || !LoadProgramBitmap(&marker, name)) return;
  marker.SetTransparentColor(marker.Canvas()->Pixel(0, 0));
  marker.SetTransparent(true);
  TBitmap white;
  white.SetSize(marker.Width(), marker.Height());
  white.Canvas()->Brush()->SetColor(clWhite);
  white.Canvas()->FillRect(TRect(0, 0, marker.Width(), marker.Height()));
  white.Canvas()->Draw(0, 0, &marker);
  HDC dc = GetDC(Handle());
  BitBlt(dc, panOrigin_.x, panOrigin_.y, white.Width(), white.Height(), white.Canvas()->Handle(), 0, 0, SRCCOPY);
  ReleaseDC(Handle(), dc);
}

void TKsqStringGrid::InvalidatePanMarker() {
  if (!HandleAllocated()) return;
  const RECT r{panOrigin_.x, panOrigin_.y, panOrigin_.x + kPanMarkerSize, panOrigin_.y + kPanMarkerSize};
  ::InvalidateRect(Handle(), &r, FALSE);
}
