// The grid component's scroll bars: always-visible bars, the common controls' flat scroll
// bars bound by name, the scroll messages with their hints, synchronous scrolling and the
// search footer's end, proportional thumbs, and scrolling while something is dragged near an
// edge.
#include <cmath>

#include "KsqGridSearchFooter.h"
#include "KsqGridSettings.h"
#include "KsqStringGrid.h"

namespace {
// The platform grid's scroll bars run over 0..127.
constexpr int kScrollMax = 127;
constexpr int kScrollHintMaxWidth = 100;
// The flat scroll bar properties of the common controls.
constexpr int kFlatVertStyle = 0x100, kFlatHorzStyle = 0x200, kFlatVertBackground = 0x40, kFlatHorzBackground = 0x80,
              kFlatVertWidth = 8, kFlatHorzHeight = 4;
constexpr int kFlatStyles[] = {0, 2, 1};  // by TScrollType: standard, flat, Encarta

// A flat scroll bar function of the loaded common controls library, or null.
template <class F>
F FlatScrollBarCall(const char* name) {
  HMODULE comctl = GetModuleHandleA("comctl32.dll");
  return comctl ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(comctl, name))) : nullptr;
}

bool HasHorizontal(TScrollStyle s) { return s == ssHorizontal || s == ssBoth; }
bool HasVertical(TScrollStyle s) { return s == ssVertical || s == ssBoth; }
}  // namespace

// ---- Settings -----------------------------------------------------------------------------
void TKsqStringGrid::SetScrollBars(TScrollStyle v) {
  scrollBars_ = v;
  TBaseGrid::SetScrollBars(v);
}

void TKsqStringGrid::SetScrollBarAlways(TScrollBarAlways v) {
  scrollBarAlways_ = v;
  UpdateScrollBarsAlways(true);
}

void TKsqStringGrid::SetScrollType(TScrollType v) {
  if (v == scrollType_) return;
  scrollType_ = v;
  if (!HandleAllocated()) return;
  if (v == ssNormal) {
    DoneFlatScrollBars();
  } else {
    InitFlatScrollBars();
    SetupFlatScrollBars();
  }
  ApplyFlatScrollStyle();
}

void TKsqStringGrid::SetScrollColor(TColor v) {
  scrollColor_ = v;
  ApplyFlatScrollColor();
}

void TKsqStringGrid::SetScrollWidth(int v) {
  scrollWidth_ = v;
  ApplyFlatScrollWidth();
}

void TKsqStringGrid::SetScrollProportional(bool v) {
  scrollProportional_ = v;
  if (v || !flatActive_ || scrollType_ != ssNormal) return;
  DoneFlatScrollBars();
  SCROLLINFO info{sizeof(info), SIF_PAGE, 0, 0, 0, 0, 0};
  SetScrollInfo(Handle(), SB_HORZ, &info, TRUE);
  SetScrollInfo(Handle(), SB_VERT, &info, TRUE);
}

// ---- Flat scroll bars ---------------------------------------------------------------------
void TKsqStringGrid::InitFlatScrollBars() {
  auto init = FlatScrollBarCall<BOOL(WINAPI*)(HWND)>("InitializeFlatSB");
  flatActive_ = init != nullptr;
  if (init) init(Handle());
}

void TKsqStringGrid::DoneFlatScrollBars() {
  flatActive_ = false;
  if (auto done = FlatScrollBarCall<HRESULT(WINAPI*)(HWND)>("UninitializeFlatSB")) done(Handle());
}

void TKsqStringGrid::CallFlatSetScrollInfo(int bar, const SCROLLINFO& info, bool redraw) {
  auto set = FlatScrollBarCall<int(WINAPI*)(HWND, int, LPSCROLLINFO, BOOL)>("FlatSB_SetScrollInfo");
  SCROLLINFO copy = info;
  if (set) set(Handle(), bar, &copy, redraw);
}

void TKsqStringGrid::CallFlatSetScrollProp(int index, int value, bool redraw) {
  auto set = FlatScrollBarCall<BOOL(WINAPI*)(HWND, UINT, INT_PTR, BOOL)>("FlatSB_SetScrollProp");
  if (flatActive_ && set) set(Handle(), index, value, redraw);
}

void TKsqStringGrid::CallFlatShowScrollBar(int bar, bool show) {
  if (!flatActive_) return;
  if (bar == SB_HORZ && !HasHorizontal(scrollBars_)) return;
  if (bar == SB_VERT && !HasVertical(scrollBars_)) return;
  if (auto showBar = FlatScrollBarCall<BOOL(WINAPI*)(HWND, int, BOOL)>("FlatSB_ShowScrollBar"))
    showBar(Handle(), bar, show);
}

void TKsqStringGrid::ApplyFlatScrollStyle() {
  CallFlatSetScrollProp(kFlatVertStyle, kFlatStyles[scrollType_], true);
  CallFlatSetScrollProp(kFlatHorzStyle, kFlatStyles[scrollType_], true);
}

void TKsqStringGrid::ApplyFlatScrollColor() {
  if (scrollColor_ == clNone) return;
  CallFlatSetScrollProp(kFlatVertBackground, ColorToRGB(scrollColor_), true);
  CallFlatSetScrollProp(kFlatHorzBackground, ColorToRGB(scrollColor_), true);
}

void TKsqStringGrid::ApplyFlatScrollWidth() {
  CallFlatSetScrollProp(kFlatVertWidth, scrollWidth_, true);
  CallFlatSetScrollProp(kFlatHorzHeight, scrollWidth_, true);
}

// The flat bar takes the standard bar's range, page and positions as they are.
void TKsqStringGrid::RefreshFlatVertBar() {
  if (!HasVertical(scrollBars_) || !flatActive_) return;
  SCROLLINFO info{sizeof(info), SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(Handle(), SB_VERT, &info);
  CallFlatSetScrollInfo(SB_VERT, info, true);
}

void TKsqStringGrid::RefreshFlatHorzBar() {
  if (!HasHorizontal(scrollBars_) || !flatActive_) return;
  SCROLLINFO info{sizeof(info), SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(Handle(), SB_HORZ, &info);
  CallFlatSetScrollInfo(SB_HORZ, info, true);
}

void TKsqStringGrid::SetupFlatScrollBars() {
  ApplyFlatScrollStyle();
  ApplyFlatScrollColor();
  ApplyFlatScrollWidth();
  const bool rows = VisibleRowCount() + FixedRows() < RowCount();
  CallFlatShowScrollBar(SB_VERT, rows);
  if (rows) RefreshFlatVertBar();
  const bool cols = VisibleColCount() + FixedCols() < ColCount();
  CallFlatShowScrollBar(SB_HORZ, cols);
  if (cols) RefreshFlatHorzBar();
}

// ---- Always-visible bars ------------------------------------------------------------------
// A bar kept visible while everything fits has its arrows disabled.
void TKsqStringGrid::UpdateScrollBarsAlways(bool force) {
  if (!HandleAllocated()) return;
  const bool rowsFit = VisibleRowCount() + FixedRows() >= RowCount();
  const bool colsFit = VisibleColCount() + FixedCols() >= ColCount();
  if (scrollBarAlways_ == saNone) {
    if (!force) return;
    if (rowsFit) ShowScrollBar(Handle(), SB_VERT, FALSE);
    if (colsFit) ShowScrollBar(Handle(), SB_HORZ, FALSE);
    return;
  }
  if (rowsFit) ShowScrollBar(Handle(), SB_VERT, scrollBarAlways_ == saVert || scrollBarAlways_ == saBoth);
  if (colsFit) ShowScrollBar(Handle(), SB_HORZ, scrollBarAlways_ == saHorz || scrollBarAlways_ == saBoth);
  EnableScrollBar(Handle(), SB_VERT, rowsFit ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH);
  EnableScrollBar(Handle(), SB_HORZ, colsFit ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH);
}

// ---- Scroll messages ----------------------------------------------------------------------
// The line a thumb position stands for: 0..127 over the lines that can come first.
int TKsqStringGrid::ThumbLine(int pos, bool rows) {
  if (rows) return MulDiv(pos, RowCount() - VisibleRowCount() - FixedRows(), kScrollMax) + FixedRows();
  return MulDiv(pos, ColCount() - VisibleColCount() - FixedCols(), kScrollMax) + FixedCols();
}

std::string TKsqStringGrid::ScrollHintText(int pos, bool rows) {
  const int line = ThumbLine(pos, rows);
  std::string text = (rows ? "Row : " : "Col : ") + IntToStr(line);
  OnScrollHint(this, line, text);
  return text;
}

// A plain hint window beside the pointer, in the hint colour.
void TKsqStringGrid::ShowScrollHint(const std::string& text) {
  if (!scrollHint_) scrollHint_ = new THintWindow(this);
  scrollHint_->SetColor(HintColor);
  RECT r = scrollHint_->CalcHintRect(kScrollHintMaxWidth, text);
  POINT p{};
  GetCursorPos(&p);
  OffsetRect(&r, p.x + 10, p.y);
  scrollHint_->ActivateHint(r, text);
}

void TKsqStringGrid::HideScrollHint() {
  if (scrollHint_) scrollHint_->ReleaseHandle();
}

// The flat bar's thumb reaches 128 less its page; with every column in view there is no
// page to take off.
int TKsqStringGrid::RescaledFlatThumb(int pos) {
  const int page = static_cast<int>(std::lround(VisibleColCount() * 128.0 / ColCount()));
  if (page >= 128) return pos;
  return static_cast<int>(std::lround(pos * 127.0 / (128 - page)));
}

void TKsqStringGrid::WMHScroll(TMessage& m) {
  const int code = LOWORD(m.WParam);
  int pos = static_cast<short>(HIWORD(m.WParam));
  if (ScrollHints == shHorizontal || ScrollHints == shBoth) {
    if (code == SB_ENDSCROLL) HideScrollHint();
    if (code == SB_THUMBTRACK) ShowScrollHint(ScrollHintText(pos, false));
  }
  if (code == SB_THUMBPOSITION && flatActive_) {
    pos = RescaledFlatThumb(pos);
    m.WParam = MAKEWPARAM(code, static_cast<WORD>(pos));
  }
  if (code == SB_THUMBTRACK && ScrollSynch) SetLeftCol(ThumbLine(pos, false));
  TBaseGrid::Dispatch(m);
  RefreshFlatHorzBar();
  RefreshFlatVertBar();
  if (HasCheckBox(MapDisplayToRealColumn(Col()), Row())) HideEditor();
}

void TKsqStringGrid::WMVScroll(TMessage& m) {
  const int code = LOWORD(m.WParam);
  const int pos = static_cast<short>(HIWORD(m.WParam));
  if (!m.LParam && (ScrollHints == shVertical || ScrollHints == shBoth)) {
    if (code == SB_ENDSCROLL) HideScrollHint();
    if (code == SB_THUMBTRACK) ShowScrollHint(ScrollHintText(pos, true));
  }
  if (!m.LParam && code == SB_THUMBTRACK && ScrollSynch) SetTopRow(ThumbLine(pos, true));
  // The last row out from under a shown search footer is as far down as the bar goes.
  if (!m.LParam && (code == SB_LINEDOWN || code == SB_ENDSCROLL) && LastRowAboveSearchFooter()) {
    m.Result = 1;
    return;
  }
  TBaseGrid::Dispatch(m);
  if (!m.LParam) ScrollBarEndAtSearchFooter(code);
  RefreshFlatVertBar();
  RefreshFlatHorzBar();
  if (HasCheckBox(MapDisplayToRealColumn(Col()), Row())) HideEditor();
}

// The platform's end of the bar leaves the last row under a shown search footer: down, the
// bar goes on until the row is out; up from there, a row further.
void TKsqStringGrid::ScrollBarEndAtSearchFooter(int code) {
  if (!searchFooter_->Visible() || RowCount() - VisibleRowCount() != TopRow()) return;
  if (code == SB_LINEUP && TopRow() > FixedRows()) SetTopRow(TopRow() - 1);
  if (code == SB_LINEDOWN || code == SB_ENDSCROLL) ScrollAboveSearchFooter();
}

// Typed characters reach a grid that cannot be edited, for the lookup.
void TKsqStringGrid::WMGetDlgCode(TMessage& m) {
  TBaseGrid::Dispatch(m);
  if (navigation_->AutoGotoWhenSorted || !Options().Contains(goEditing)) m.Result |= DLGC_WANTCHARS;
}

// ---- Proportional thumbs ------------------------------------------------------------------
namespace {
// Positions 0..127 with a page that shows the visible share: extent is the control's width
// or height, fixed and total the pixels of the fixed and the scrollable lines, before the
// pixels scrolled out. Nothing is set when everything fits or nothing scrolls.
bool ProportionalInfo(SCROLLINFO& info, int extent, int64_t fixed, int64_t total, int64_t before, bool vertical) {
  if (total <= 0) return false;
  const float share = static_cast<float>(extent - fixed) / static_cast<float>(total);
  if (share >= 0.9999f) return false;
  info.nMax = static_cast<int>((share + kScrollMax) / (1 - share));
  info.nPage = static_cast<UINT>(info.nMax - (kScrollMax - 1));
  if (extent < total) info.nPos = static_cast<int>(static_cast<double>(before) / (total - extent) * 128);
  else if (vertical) info.nPos = kScrollMax;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  return true;
}
}  // namespace

void TKsqStringGrid::UpdateProportionalHorz() {
  if (!scrollProportional_ || ComponentState().Contains(csLoading) || InDesigner() || !HandleAllocated()) return;
  SCROLLINFO info{sizeof(info), SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(Handle(), SB_HORZ, &info);
  const int lw = GridLineWidth();
  const int64_t fixed = lw + ColumnsWidth(0, FixedCols()) + int64_t{lw} * FixedCols();
  const int64_t total = lw + ColumnsWidth(FixedCols(), ColCount()) + int64_t{lw} * (ColCount() - FixedCols());
  const int64_t before = lw + ColumnsWidth(FixedCols(), LeftCol()) + int64_t{lw} * (LeftCol() - FixedCols());
  if (!ProportionalInfo(info, Width(), fixed, total, before, false)) return;
  SetScrollInfo(Handle(), SB_HORZ, &info, TRUE);
  RefreshFlatHorzBar();
  if (scrollBarAlways_ == saHorz || scrollBarAlways_ == saBoth) return;
  if (!(ColumnsWidth(0, ColCount()) >= Width() && HasHorizontal(scrollBars_))) ShowScrollBar(Handle(), SB_HORZ, FALSE);
}

void TKsqStringGrid::UpdateProportionalVert() {
  if (!scrollProportional_ || ComponentState().Contains(csLoading) || InDesigner() || !HandleAllocated()) return;
  SCROLLINFO info{sizeof(info), SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(Handle(), SB_VERT, &info);
  const int lw = GridLineWidth();
  const int64_t fixed = lw + RowsHeight(0, FixedRows()) + int64_t{lw} * FixedRows();
  const int64_t total = lw + RowsHeight(FixedRows(), RowCount()) + int64_t{lw} * (RowCount() - FixedRows());
  const int64_t before = lw + RowsHeight(FixedRows(), TopRow()) + int64_t{lw} * (TopRow() - FixedRows());
  if (!ProportionalInfo(info, Height(), fixed, total, before, true)) return;
  SetScrollInfo(Handle(), SB_VERT, &info, TRUE);
  RefreshFlatVertBar();
}

// ---- Drag scrolling -----------------------------------------------------------------------
// Near an edge the timer starts after the initial delay and repeats; leaving the grid or
// moving off the edges stops it.
void TKsqStringGrid::DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {
  if (!dragScrollOptions_->Active || state == dsDragLeave) {
    dragScrollDirections_ = {};
    StopDragScroll();
  } else {
    const bool wasStill = dragScrollDirections_.Empty();
    const TDragScrollMargins* m = dragScrollOptions_->Margins();
    dragScrollDirections_ = {};
    if (y < m->TopMargin) dragScrollDirections_.Include(dsUp);
    else if (y > Height() - m->BottomMargin) dragScrollDirections_.Include(dsDown);
    if (x < m->LeftMargin) dragScrollDirections_.Include(dsLeft);
    else if (x > Width() - m->RightMargin) dragScrollDirections_.Include(dsRight);
    const unsigned initial = static_cast<unsigned>(dragScrollOptions_->Delays()->InitialDelay);
    if (dragScrollDirections_.Empty()) {
      StopDragScroll();
    } else if (!dragScrollTimer_) {
      dragScrollTimer_ = new TTimer(this);
      dragScrollTimer_->SetInterval(initial);
      dragScrollTimer_->OnTimer = TNotifyEvent(this, &TKsqStringGrid::DragScrollTick);
      dragScrollTimer_->SetEnabled(true);
    } else if (wasStill) {
      dragScrollTimer_->SetInterval(initial);
    }
  }
  TBaseGrid::DragOver(source, x, y, state, accept);
}

void TKsqStringGrid::StopDragScroll() {
  if (!dragScrollTimer_) return;
  dragScrollTimer_->SetEnabled(false);
  delete std::exchange(dragScrollTimer_, nullptr);
}

void TKsqStringGrid::DragScrollTick(TObject*) {
  if (!dragScrollOptions_->Active) {
    StopDragScroll();
    return;
  }
  dragScrollTimer_->SetInterval(static_cast<unsigned>(dragScrollOptions_->Delays()->RepeatDelay));
  TDragScrollDirections d = dragScrollDirections_;
  bool canScroll = true;
  OnDragScroll(this, TopRow(), LeftCol(), d, canScroll);
  if (!canScroll) return;
  if (d.Contains(dsUp) && TopRow() > FixedRows()) SetTopRow(TopRow() - 1);
  if (d.Contains(dsDown) && TopRow() + VisibleRowCount() < RowCount()) SetTopRow(TopRow() + 1);
  if (d.Contains(dsLeft) && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
  if (d.Contains(dsRight) && VisibleColCount() + LeftCol() < ColCount()) SetLeftCol(LeftCol() + 1);
}
