// The custom-caption form and its glass caption layer: the mode decided once, the window's
// style, sizing by the client edges, caption-only and moving on the pager, the outline or
// the glass client, and the routing of glass-mode messages through the composited frame.
#include "KsqToolBarForm.h"

#include <algorithm>
#include <utility>

#include "KsqDWM.h"
#include "KsqStyleIF.h"
#include "KsqToolBarInternal.h"
#include "KsqToolBarPager.h"
#include "KsqToolBarPaint.h"

CLASSLIB_IMPLEMENT(TKsqToolBarForm)
CLASSLIB_IMPLEMENT(TCaptionLayer)

namespace {
const bool registeredForm = (RegisterClasses({TKsqToolBarForm::StaticClass(), TCaptionLayer::StaticClass()}), true);

constexpr int kNarrowWidth = 300;  // below it the pager shows only its caption band
constexpr int kBandHeight = 27, kBandHeightMaximized = 33;
constexpr int kLoadedHeightCut = 27;  // the caption area a glass frame makes client area
constexpr int kEdge = 3, kRightEdge = 12, kCorner = 20;
constexpr int kRegionInset = 3, kRegionCorner = 6, kOutlineCorner = 8;
constexpr int kPreVistaGrowth = 3;     // a maximized window hides its frame off the screen
constexpr int kGlassStripWidth = 150;  // where the caption buttons stand on the frame
constexpr TColor kOutlineGrey = TColor(0x808080);

// While a glass form is loading only these reach the frame; the rest wait for the window.
constexpr UINT kLoadingMessages[] = {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SHOWWINDOW, WM_ERASEBKGND,
                                     WM_DISPLAYCHANGE};

bool PassesWhileLoading(UINT msg) {
  return std::find(std::begin(kLoadingMessages), std::end(kLoadingMessages), msg) != std::end(kLoadingMessages);
}

// Windows NT 5.1 (XP) or later: the drop shadow class style exists.
bool DropShadowAvailable() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!GetVersionExA(&info)) return false;
#pragma GCC diagnostic pop
  return info.dwPlatformId == VER_PLATFORM_WIN32_NT &&
         (info.dwMajorVersion > 5 || (info.dwMajorVersion == 5 && info.dwMinorVersion >= 1));
}

// The margins the frame reaches into the client area by: left, right, top, bottom.
struct TFrameMargins {
  int Left, Right, Top, Bottom;
};
TFrameMargins GlassMargins(TWindowState state) {
  return {1, 1, state == wsMaximized ? kGlassTopMaximized : kGlassTop, 1};
}
}  // namespace

// ---- Life cycle -----------------------------------------------------------------------------
// Glass is decided before the stored description is read (it is read after construction),
// with the same four reads as the pager's.
TKsqToolBarForm::TKsqToolBarForm(TComponent* owner) : TForm(owner) {
  glass_ = GlassAvailable() && !Designing();
  if (glass_) DoubleBuffered = true;
}

void TKsqToolBarForm::CreateParams(TCreateParams& params) {
  TForm::CreateParams(params);
  if (glass_ || Parent()) return;
  // Later windows are made from a single border; this one keeps what it was computed from.
  SetBorderStyle(bsSingle);
  params.Style = (params.Style & ~WS_CAPTION) | WS_POPUP | WS_SYSMENU;
  if (!Designing() && DropShadowAvailable()) params.WindowClass.style |= CS_DROPSHADOW;
}

// The controls were laid out in the client area a captioned window would have had.
void TKsqToolBarForm::CreateWnd() {
  TForm::CreateWnd();
  Realign();
}

void TKsqToolBarForm::Loaded() {
  TForm::Loaded();
  if (!glass_) return;
  // The stored height counted the system caption, which the glass frame makes client area;
  // the width's round trip lays the form out again.
  SetHeight(std::max(0, Height() - kLoadedHeightCut));
  const int width = Width();
  SetWidth(std::max(0, width - 1));
  SetWidth(width);
}

void TKsqToolBarForm::Activate() {
  TForm::Activate();
  if (glass_ && DwmCompositionActive()) ExtendGlassFrame();
}

void TKsqToolBarForm::ExtendGlassFrame() {
  if (!HandleAllocated()) return;
  const TFrameMargins margins = GlassMargins(WindowState());
  CallDwmExtendFrameIntoClientArea(Handle(), &margins);
}

void TKsqToolBarForm::SyncFrameToWindowState() {
  if (!glass_ || lastWindowState_ == WindowState()) return;
  lastWindowState_ = WindowState();
  Perform(WM_ACTIVATE, WA_ACTIVE, 0);
}

TKsqToolBarPager* TKsqToolBarForm::FirstPager() const {
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* pager = dynamic_cast<TKsqToolBarPager*>(Controls(i))) return pager;
  return nullptr;
}

// ---- Geometry -------------------------------------------------------------------------------
void TKsqToolBarForm::AdjustClientRect(RECT& rect) {
  TForm::AdjustClientRect(rect);
  if (!SystemIsVistaOrLater()) {
    // Inside the one-pixel outline; a form too small for it keeps an empty rectangle.
    rect.left += 1;
    rect.top += 1;
    rect.right = std::max(rect.left, rect.right - 2);
    rect.bottom = std::max(rect.top, rect.bottom - 2);
  } else if (glass_) {
    if (WindowState() == wsMaximized) rect.top = std::min(rect.top + 6, rect.bottom);
    rect.left = std::min(rect.left + 1, rect.right);
    rect.right = std::max(rect.left, rect.right - 1);
  }
}

int TKsqToolBarForm::CaptionBandHeight() const {
  return WindowState() == wsMaximized ? kBandHeightMaximized : kBandHeight;
}

// ---- Messages -------------------------------------------------------------------------------
void TKsqToolBarForm::WndProc(TMessage& m) {
  if (!glass_ || (ComponentState().Contains(csLoading) && !PassesWhileLoading(m.Msg))) {
    TForm::WndProc(m);
    return;
  }
  if (m.Msg == WM_DESTROY || ComponentState().Contains(csDestroying) || windowDestroying_) {
    windowDestroying_ = true;
    TForm::WndProc(m);
    return;
  }
  bool callDefault = true;
  LRESULT result = m.Result;
  BOOL enabled = FALSE;  // only whether the query itself works counts
  if (HandleAllocated() && SUCCEEDED(CallDwmIsCompositionEnabled(&enabled)))
    result = DwmFrameMessage(Handle(), m.Msg, m.WParam, m.LParam, callDefault, WindowState());
  if (callDefault) {
    TForm::WndProc(m);
    result = m.Result;
  }
  m.Result = result;
}

void TKsqToolBarForm::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_SIZE: WMSize(m); return;
    case WM_NCHITTEST: WMNCHitTest(m); return;
    case WM_GETMINMAXINFO: WMGetMinMaxInfo(m); return;
    case WM_ERASEBKGND:
      if (!glass_) break;
      m.Result = 1;
      return;
    default: break;
  }
  TForm::Dispatch(m);
}

// The form's outer size as the size change leaves it (the bounds are taken over only after
// this message); a minimized form keeps its restored size.
SIZE TKsqToolBarForm::OuterSize() {
  RECT r;
  if (!HandleAllocated() || IsIconic(Handle()) || !GetWindowRect(Handle(), &r)) return {Width(), Height()};
  return {r.right - r.left, r.bottom - r.top};
}

void TKsqToolBarForm::WMSize(TMessage& m) {
  if (!Designing()) {
    LendSystemCaption(m.WParam == SIZE_MINIMIZED);
    SwitchCaptionOnly();
    if (!SystemIsVistaOrLater()) ApplyClassicRegion(m.WParam);
  }
  TForm::Dispatch(m);  // records a window state the system changed
  if (glass_ && HandleAllocated()) {
    HDC dc = GetDC(Handle());
    {
      TCanvasLoan loan(*Canvas(), dc);
      PaintGlassClient(Canvas());
    }
    ReleaseDC(Handle(), dc);
  }
}

void TKsqToolBarForm::SwitchCaptionOnly() {
  TKsqToolBarPager* pager = FirstPager();
  if (!pager) return;
  const int width = OuterSize().cx;
  if (width < kNarrowWidth && !pager->CaptionOnly()) pager->SetCaptionOnly(true);
  else if (width > kNarrowWidth && pager->CaptionOnly()) pager->SetCaptionOnly(false);
}

// The pager draws the caption of a form made without the system's; a minimized form has the
// system's caption for the while, so it shows its title and restores as any window does.
void TKsqToolBarForm::LendSystemCaption(bool iconic) {
  if (glass_ || Parent() || !HandleAllocated()) return;
  const LONG_PTR style = GetWindowLongPtrA(Handle(), GWL_STYLE);
  const LONG_PTR wanted = iconic ? style | WS_CAPTION : style & ~LONG_PTR(WS_CAPTION);
  if (wanted == style) return;
  SetWindowLongPtrA(Handle(), GWL_STYLE, wanted);
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Before Vista: the pager moves the form only while it is restored, and a restored form is
// cut to its rounded corners. The window state is still the one before this change.
void TKsqToolBarForm::ApplyClassicRegion(WPARAM sizeType) {
  if (TKsqToolBarPager* pager = FirstPager()) pager->SetCanMove(sizeType == SIZE_RESTORED);
  if (!HandleAllocated()) return;
  const BOOL redraw = IsWindowVisible(Handle());
  if (WindowState() == wsMaximized) {
    SetWindowRgn(Handle(), nullptr, redraw);
  } else {
    const SIZE size = OuterSize();
    const int right = std::max(kRegionInset, int(size.cx) - kRegionInset);
    const int bottom = std::max(kRegionInset, int(size.cy) - kRegionInset);
    SetWindowRgn(Handle(), CreateRoundRectRgn(kRegionInset, kRegionInset, right, bottom, kRegionCorner, kRegionCorner),
                 redraw);
  }
  Invalidate();
}

// The corner squares size diagonally, the edges straight, wherever the form itself is under
// the cursor; the later rule wins.
void TKsqToolBarForm::WMNCHitTest(TMessage& m) {
  TForm::Dispatch(m);
  if (Designing() || WindowState() != wsNormal || !HandleAllocated()) return;
  POINT p{XOf(m.LParam), YOf(m.LParam)};
  ::ScreenToClient(Handle(), &p);
  const int x = p.x, y = p.y, w = Width(), h = Height();
  const std::pair<bool, LRESULT> rules[] = {
      {y < kEdge, HTTOP},
      {x < kEdge, HTLEFT},
      {x > w - kRightEdge, HTRIGHT},
      {y > h - kRightEdge, HTBOTTOM},
      {x > w - kCorner && y > h - kCorner, HTBOTTOMRIGHT},
      {x < kCorner && y < kCorner, HTTOPLEFT},
      {x > w - kCorner && y < kCorner, HTTOPRIGHT},
      {x < kCorner && y > h - kCorner, HTBOTTOMLEFT},
  };
  for (const auto& [holds, result] : rules)
    if (holds) m.Result = result;
}

// A classic form maximizes onto its monitor's work area (before Vista with its frame off
// the screen).
void TKsqToolBarForm::WMGetMinMaxInfo(TMessage& m) {
  TForm::Dispatch(m);
  if (Designing() || glass_ || !HandleAllocated()) return;
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoA(MonitorFromWindow(Handle(), MONITOR_DEFAULTTONEAREST), &info)) return;
  const int d = SystemIsVistaOrLater() ? 0 : kPreVistaGrowth;
  const RECT& work = info.rcWork;
  auto* minMax = reinterpret_cast<MINMAXINFO*>(m.LParam);
  minMax->ptMaxPosition = {work.left - info.rcMonitor.left - d, work.top - info.rcMonitor.top - d};
  minMax->ptMaxSize = {work.right - work.left + 2 * d, work.bottom - work.top + 2 * d};
}

// ---- Painting -------------------------------------------------------------------------------
// The pager's caption text colour (the last pager's), black for white: grey without a pager.
TColor TKsqToolBarForm::OutlineColor() const {
  TColor colour = kOutlineGrey;
  for (int i = 0; i < ControlCount(); ++i) {
    auto* pager = dynamic_cast<TKsqToolBarPager*>(Controls(i));
    if (!pager || !pager->CurrentStyler()) continue;
    colour = pager->CurrentStyler()->CaptionAppearance()->Get<&TCaptionAppearanceValues::CaptionTextColor>();
    if (colour == clWhite) colour = clBlack;
  }
  return colour;
}

void TKsqToolBarForm::PaintWindow(HDC dc) {
  TForm::PaintWindow(dc);
  TCanvasLoan loan(*Canvas(), dc);
  SyncFrameToWindowState();
  if (glass_) {
    if (!DwmCompositionActive()) {
      RECT client;
      GetClientRect(Handle(), &client);
      const TRect strip(client.right - kGlassStripWidth, client.top, client.right, CaptionBandHeight());
      DrawGlassCaption(this, "", strip, false, strip, clNone);
    }
    PaintGlassClient(Canvas());
    return;
  }
  Canvas()->Pen()->SetColor(OutlineColor());
  Canvas()->Pen()->SetWidth(1);
  PaintClassicOutline(Canvas());
}

// Below the caption band: the form's colour in a black frame.
void TKsqToolBarForm::PaintGlassClient(TCanvas* canvas) {
  RECT client;
  GetClientRect(Handle(), &client);
  TRect r(client);
  r.top = std::min<LONG>(CaptionBandHeight(), r.bottom);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(r);
  canvas->Pen()->SetColor(clBlack);
  canvas->Pen()->SetWidth(1);
  canvas->Brush()->SetStyle(bsClear);
  canvas->Rectangle(r);
}

void TKsqToolBarForm::PaintClassicOutline(TCanvas* canvas) {
  canvas->Brush()->SetStyle(bsClear);
  const int w = Width(), h = Height();
  if (WindowState() == wsMaximized) canvas->Rectangle(0, 0, w - 6, h - 6);
  else canvas->RoundRect(0, 0, w - 7, h - 7, kOutlineCorner, kOutlineCorner);
}

// ---- The caption layer ------------------------------------------------------------------------
TCaptionLayer::TCaptionLayer(TComponent* owner) : TCustomControl(owner) {
  ControlStyle.Include(csParentBackground);
  ControlStyle.Exclude(csOpaque);
}

void TCaptionLayer::Paint() {
  std::string text = Caption();
  bool flag = false;
  const TRect r(ClientRect());
  if (OnDrawCaption) OnDrawCaption(this, text, flag, r);
  else DrawGlassCaption(this, text, r, false, r, highlightColor_);
}

void TCaptionLayer::Dispatch(TMessage& m) {
  if (m.Msg == WM_ERASEBKGND) {
    m.Result = 1;
    return;
  }
  TCustomControl::Dispatch(m);
  if (m.Msg == WM_LBUTTONDBLCLK && OnCaptionDblClick) OnCaptionDblClick(this, XOf(m.LParam), YOf(m.LParam));
}
