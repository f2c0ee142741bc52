// The floating window: a frame around a torn-off toolbar whose edges, dragged, wrap the bar
// into more or fewer rows. The first change of a drag needs more than 5 pixels, a further one
// the same way 3; going back past the other row count's size undoes the last change. The
// windows put themselves on top again when their form takes the focus.
#include <vector>

#include "KsqToolBarControl.h"
#include "KsqToolBarFloating.h"

CLASSLIB_IMPLEMENT(TFloatingWindow)

namespace {
const bool registeredFloating = (RegisterClasses({TFloatingWindow::StaticClass()}), true);

constexpr int kBand = 5;
enum TEdge : uint8_t { edLeft, edTop, edRight, edBottom };

// Posted to a floating window once the focus or the activation went into its bar's form.
constexpr UINT kRaiseMessage = WM_APP + 0x4B5;

// In a Wine virtual desktop the system raises the screen's window of a window that takes the
// focus over the topmost windows of its program, though its own order keeps them above: a
// floating bar was drawn behind its form whenever the form or a control of it took the focus
// (an MDI child closed or switched, the form clicked from another program, a pop-up closed).
// While floating windows exist, a thread hook hears the focus and the activation move into
// the form of one of them, and the floating windows are put on top again once the move is done.
struct TRaiseWatch {
  HHOOK Hook = nullptr;
  std::vector<TFloatingWindow*> Windows;
  bool Posted = false;
};

TRaiseWatch& RaiseWatch() {
  static TRaiseWatch watch;
  return watch;
}

HWND FormWindowOf(const TFloatingWindow* window) {
  TKsqCustomToolBar* bar = window->KsqCustomToolBar();
  TCustomForm* form = bar ? bar->OwnerForm() : nullptr;
  return form && form->HandleAllocated() ? form->Handle() : nullptr;
}

void FocusGoesTo(HWND target) {
  TRaiseWatch& watch = RaiseWatch();
  const HWND root = GetAncestor(target, GA_ROOT);
  if (watch.Posted || !root) return;
  for (TFloatingWindow* window : watch.Windows)
    if (window->HandleAllocated() && IsWindowVisible(window->Handle()) && FormWindowOf(window) == root) {
      watch.Posted = PostMessageA(window->Handle(), kRaiseMessage, 0, 0);
      return;
    }
}

LRESULT CALLBACK RaiseHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if ((code == HCBT_SETFOCUS || code == HCBT_ACTIVATE) && wParam) FocusGoesTo(reinterpret_cast<HWND>(wParam));
  return CallNextHookEx(RaiseWatch().Hook, code, wParam, lParam);
}

void WatchRaises(TFloatingWindow* window) {
  TRaiseWatch& watch = RaiseWatch();
  watch.Windows.push_back(window);
  if (!watch.Hook) watch.Hook = SetWindowsHookExA(WH_CBT, RaiseHookProc, nullptr, GetCurrentThreadId());
}

void StopWatchingRaises(TFloatingWindow* window) {
  TRaiseWatch& watch = RaiseWatch();
  std::erase(watch.Windows, window);
  watch.Posted = false;  // the window may have gone with the message
  if (!watch.Windows.empty() || !watch.Hook) return;
  UnhookWindowsHookEx(watch.Hook);
  watch.Hook = nullptr;
}

// Each shown floating window on top again, the lowest first so they keep their order. Put on
// top where it stands already, a window is not restacked on the screen: it leaves the topmost
// windows first.
void RaiseFloatingWindows() {
  TRaiseWatch& watch = RaiseWatch();
  watch.Posted = false;
  std::vector<HWND> shown;
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
    for (TFloatingWindow* window : watch.Windows)
      if (window->HandleAllocated() && window->Handle() == w && IsWindowVisible(w)) shown.push_back(w);
  constexpr UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    SetWindowPos(*it, HWND_NOTOPMOST, 0, 0, 0, 0, keep);
    SetWindowPos(*it, HWND_TOPMOST, 0, 0, 0, 0, keep);
  }
}
}  // namespace

// The window is always the bar's size plus the frame, so it has nothing to scroll: a bar
// re-wrapped by an edge drag changes size before the window follows, and the scroll bars
// that took that moment stayed over the buttons.
TFloatingWindow::TFloatingWindow(TComponent* owner) : TCustomForm(owner), ownerComponent_(owner) {
  SetAutoScroll(false);
  WatchRaises(this);
}

TFloatingWindow::~TFloatingWindow() {
  StopWatchingRaises(this);
  if (TKsqCustomToolBar* bar = toolBar_) {
    toolBar_ = nullptr;
    bar->FloatingWindowGone();
  }
}

void TFloatingWindow::Publish(TPublisher<TFloatingWindow>& p) {
  using T = TFloatingWindow;
  p.Property("KsqCustomToolBar", &T::KsqCustomToolBar, &T::SetKsqCustomToolBar);
  p.Property("BorderWidth", &T::BorderWidth, &T::SetBorderWidth).Default(2);
  p.Property("BorderColor", &T::BorderColor, &T::SetBorderColor).Default(TColor(0x808080));
}

void TFloatingWindow::Loaded() {
  TCustomForm::Loaded();
  savedCursor_ = Cursor();
}

void TFloatingWindow::SetKsqCustomToolBar(TKsqCustomToolBar* bar) {
  toolBar_ = bar;
  UpdateFrameSize();
}

void TFloatingWindow::SetBorderWidth(int v) {
  if (v == borderWidth_) return;
  borderWidth_ = v;
  UpdateFrameSize();
}

void TFloatingWindow::UpdateFrameSize() {
  if (!toolBar_) return;
  const int frame = borderWidth_ + 1;
  toolBar_->SetBounds(frame, frame, toolBar_->Width(), toolBar_->Height());
  SetBounds(Left(), Top(), toolBar_->Width() + 2 * frame, toolBar_->Height() + 2 * frame);
  Invalidate();
}

// The system hands the activation of a window it destroys to any other window (another bar's
// floating window, or none), and F10 and the access keys reached nothing until a click. (A
// form the class library hides gives it back itself.)
void TFloatingWindow::PassActivationTo(TCustomForm* form) {
  if (!form || !HandleAllocated() || GetActiveWindow() != handle_ || !form->HandleAllocated()) return;
  const HWND to = form->Handle();
  if (IsWindowVisible(to) && IsWindowEnabled(to)) SetActiveWindow(to);
}

// The system activates a window it shows or clicks, and a floating bar's window took the
// activation from its form: F10 and the access keys then reached nothing until the form was
// clicked, Alt+F4 closed the bar, and the form, active again once the bar closed, was drawn over
// the other floating bars in a Wine virtual desktop. Like a show, a click (on a button, the
// caption, an edge) leaves the activation with the form; a control of the bar that takes the
// focus still activates the window.
void TFloatingWindow::WndProc(TMessage& m) {
  if (m.Msg == WM_MOUSEACTIVATE) {
    m.Result = MA_NOACTIVATE;
    return;
  }
  if (m.Msg == kRaiseMessage) {
    RaiseFloatingWindows();
    return;
  }
  if (m.Msg == WM_WINDOWPOSCHANGING) {
    auto* pos = reinterpret_cast<WINDOWPOS*>(m.LParam);
    if (pos->flags & SWP_SHOWWINDOW) pos->flags |= SWP_NOACTIVATE;
  }
  TCustomForm::WndProc(m);
}

// Not Show, which brings the window to the foreground.
void TFloatingWindow::ShowInactive() { SetVisible(true); }

// A thick pen's rectangle, its inner corners squared by a pixel each.
void TFloatingWindow::PaintWindow(HDC dc) {
  TCustomForm::PaintWindow(dc);
  if (borderColor_ == clNone) return;
  TCanvasLoan loan(*Canvas(), dc);
  TCanvas* canvas = Canvas();
  canvas->Pen()->SetColor(borderColor_);
  canvas->Pen()->SetWidth(borderWidth_);
  canvas->Brush()->SetColor(Color());
  canvas->Rectangle(1, 1, Width(), Height());
  const int b = borderWidth_, w = Width(), h = Height();
  for (const TPoint p : {TPoint(b, b), TPoint(w - b - 1, b), TPoint(b, h - b - 1), TPoint(w - b - 1, h - b - 1)})
    canvas->SetPixel(p.x, p.y, borderColor_);
}

// ---- Edge drags ---------------------------------------------------------------------------
void TFloatingWindow::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomForm::MouseDown(button, shift, x, y);
  if (!shift.Contains(ssLeft)) return;
  if (x >= Width() - kBand && x <= Width()) {
    resizeEdge_ = edRight, anchorX_ = Width(), anchorY_ = y;
  } else if (y >= Height() - kBand && y <= Height()) {
    resizeEdge_ = edBottom, anchorY_ = Height(), anchorX_ = x;
  } else if (x >= 0 && x <= kBand) {
    resizeEdge_ = edLeft, anchorX_ = 0, anchorY_ = y;
  } else if (y >= 0 && y <= kBand) {
    resizeEdge_ = edTop, anchorX_ = x, anchorY_ = 0;
  } else {
    return;
  }
  resizing_ = true;
  resizeDirection_ = 0;
}

void TFloatingWindow::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomForm::MouseUp(button, shift, x, y);
  if (!resizing_) return;
  resizing_ = false;
  resizeDirection_ = 0;
  anchorX_ = anchorY_ = 0;
}

void TFloatingWindow::SetEdgeCursor(int x, int y) {
  TCursor wanted = savedCursor_;
  if ((x >= 0 && x <= kBand) || (x >= Width() - kBand && x <= Width())) wanted = crSizeWE;
  else if ((y >= 0 && y <= kBand) || (y >= Height() - kBand && y <= Height())) wanted = crSizeNS;
  if (Cursor() != wanted) SetCursor(wanted);
}

void TFloatingWindow::MouseMove(TShiftState shift, int x, int y) {
  TCustomForm::MouseMove(shift, x, y);
  SetEdgeCursor(x, y);
  if (!shift.Contains(ssLeft) || !resizing_ || !toolBar_) return;
  DragEdge(x, y);
}

bool TFloatingWindow::SetRows(int rows) {
  const int before = toolBar_->FloatingRows();
  toolBar_->SetFloatingRows(rows);
  if (toolBar_->FloatingRows() == before) return false;
  Invalidate();
  return true;
}

// The right and bottom edges anchor at the moved edge; the left and top ones keep the
// opposite side in place. Right and left: more rows make the window narrower; bottom and top:
// taller. Along each axis "away" is the way that grows the window.
void TFloatingWindow::DragEdge(int x, int y) {
  const int rows = toolBar_->FloatingRows(), b = borderWidth_;
  const bool horizontalEdge = resizeEdge_ == edLeft || resizeEdge_ == edRight;
  const bool farEdge = resizeEdge_ == edRight || resizeEdge_ == edBottom;
  const int pos = horizontalEdge ? x : y, anchor = horizontalEdge ? anchorX_ : anchorY_;
  const int delta = farEdge ? pos - anchor : anchor - pos;  // > 0 grows the window
  // Growing the window: fewer rows for the side edges, more for the top and bottom.
  const int growRows = horizontalEdge ? rows - 1 : rows + 1, shrinkRows = horizontalEdge ? rows + 1 : rows - 1;
  const int oldWidth = Width(), oldHeight = Height();
  int h = 0, w = 0;
  auto sizeFits = [&](int r) { return toolBar_->GetFloatingSizeForRows(r, h, w); };
  // Undoing toward more rows on the top and bottom edges leaves 2 pixels more.
  auto within = [&](int r, bool towardGrow) {
    if (!sizeFits(r)) return false;
    const int size = horizontalEdge ? w + 2 * b : h + (towardGrow ? 2 * b : 2 * b + 2);
    const int measured = farEdge ? pos : (horizontalEdge ? Width() : Height()) - pos;
    return towardGrow ? measured >= size : measured <= size;
  };
  if ((delta > kBand && resizeDirection_ == 0) || (delta >= 3 && resizeDirection_ == 1)) {
    SetRows(growRows);
    resizeDirection_ = 1;
  } else if ((delta < -kBand && resizeDirection_ == 0) || (delta <= -3 && resizeDirection_ == 2)) {
    SetRows(shrinkRows);
    resizeDirection_ = 2;
  } else if (resizeDirection_ == 1 && within(shrinkRows, false)) {
    SetRows(shrinkRows);
  } else if (resizeDirection_ == 2 && within(growRows, true)) {
    SetRows(growRows);
  } else {
    return;
  }
  if (farEdge) {
    (horizontalEdge ? anchorX_ : anchorY_) = horizontalEdge ? Width() : Height();
    return;
  }
  if (horizontalEdge) SetBounds(Left() + oldWidth - Width(), Top(), Width(), Height());
  else SetBounds(Left(), Top() + oldHeight - Height(), Width(), Height());
  (horizontalEdge ? anchorX_ : anchorY_) = 0;
}
