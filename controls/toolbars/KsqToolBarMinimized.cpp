// The minimized pager's pop-up: made on demand below the tabs with a copy of the active page
// holding its toolbars, hidden when it loses activation, then released by the pager.
#include "KsqToolBarControl.h"
#include "KsqToolBarPager.h"
#include "MiniHtml.h"  // XPOrLater

CLASSLIB_IMPLEMENT(TMinimizedRibbonWindow)

namespace {
constexpr DWORD kDropShadow = 0x20000;  // CS_DROPSHADOW
constexpr int kPageLeft = 2, kWindowMargin = 3, kBorderGrowth = 4;
}  // namespace

// ---- The window -----------------------------------------------------------------------------
TMinimizedRibbonWindow::TMinimizedRibbonWindow(TComponent* owner) : TCustomForm(owner), hideTimer_(new TTimer(this)) {
  hideTimer_->SetInterval(1);
  hideTimer_->SetEnabled(false);
  hideTimer_->OnTimer = TNotifyEvent(this, &TMinimizedRibbonWindow::HideTimerTick);
  SetBounds(Left(), Top(), 0, 0);
}

TMinimizedRibbonWindow::~TMinimizedRibbonWindow() {
  ksq_toolbar_detail::StopWatchingPresses(this);
  delete hideTimer_;
}

// A pop-up owned by the pager's window, though the pager is its parent control.
void TMinimizedRibbonWindow::CreateParams(TCreateParams& params) {
  TCustomForm::CreateParams(params);
  params.Style = (params.Style & ~WS_CHILD) | WS_POPUP;
  if (FormStyle() == fsStayOnTop) params.ExStyle |= WS_EX_TOPMOST;  // a form with a parent gets none
  if (XPOrLater()) params.WindowClass.style |= kDropShadow;
}

void TMinimizedRibbonWindow::Dispatch(TMessage& m) {
  if (m.Msg == WM_ACTIVATE) {
    WMActivate(m);
    return;
  }
  TCustomForm::Dispatch(m);
  if (m.Msg == WM_ACTIVATEAPP && !m.WParam) ProgramDeactivated();
}

// Activated (a click into it), the pager's form keeps its active caption. Losing activation
// hides the window one tick later, outside the activation message, unless the pager itself
// took the focus.
void TMinimizedRibbonWindow::WMActivate(TMessage& m) {
  if (!Visible()) return;
  if (LOWORD(m.WParam) != WA_INACTIVE) {
    if (pager_ && pager_->HandleAllocated())
      SendMessageA(GetAncestor(pager_->Handle(), GA_ROOT), WM_NCACTIVATE, TRUE, 0);
    if (page_)
      if (TKsqCustomToolBar* bar = page_->FirstToolBar(true); bar && bar->CanFocus()) bar->SetFocus();
    return;
  }
  if (!CanAutoHide()) return;
  if (pager_ && pager_->HandleAllocated() && GetFocus() == pager_->Handle()) return;
  hideTimer_->SetEnabled(true);
}

// The window opens without the activation, so only the program losing it tells of a press on
// another program's window or the desktop, which no hook of the program sees: it hides as
// when it loses the activation itself (the pager's focus is the program's no longer).
void TMinimizedRibbonWindow::ProgramDeactivated() {
  if (Visible() && CanAutoHide()) hideTimer_->SetEnabled(true);
}

// Whatever took the activation meanwhile, the pager's form too (which gives its pager the
// focus back): a press on the pager's own tab closes the window by itself.
void TMinimizedRibbonWindow::GiveBackAutoHide(bool value) {
  autoHide_ = value;
  if (Visible() && pager_ && pager_->MinimizedWindow() == this && HandleAllocated() && GetActiveWindow() != Handle() &&
      CanAutoHide())
    hideTimer_->SetEnabled(true);
}

bool TMinimizedRibbonWindow::CanAutoHide() { return CloseQuery() && autoHide_; }

bool TMinimizedRibbonWindow::HoldsPress(HWND target, POINT at) {
  if (HandleAllocated() && ksq_toolbar_detail::WindowHolds(Handle(), target)) return true;
  if (!pager_ || !pager_->HandleAllocated() || target != pager_->Handle()) return false;
  const TRect tabs = pager_->GetTabStripRect();
  return PtInRect(&tabs, pager_->ScreenToClient(at));
}

// The active tab is drawn selected only while the window shows.
void TMinimizedRibbonWindow::DoHide() {
  ksq_toolbar_detail::StopWatchingPresses(this);
  TCustomForm::DoHide();
  if (pager_) pager_->InvalidateTab(-1);
  if (page_)
    for (int i = 0; i < page_->ToolBarCount(); ++i) page_->ToolBars(i)->HideCompactWindow();
}

void TMinimizedRibbonWindow::UpdateWindowSize() {
  if (!pager_ || !page_) return;
  SetBounds(Left(), Top(), page_->Width() + kWindowMargin, page_->Height() + kWindowMargin);
  page_->SetBounds(kPageLeft, 0, page_->Width(), page_->Height());
}

// The window cannot free itself (and its timer) inside the timer's event: the pager releases
// it from a posted message.
void TMinimizedRibbonWindow::HideTimerTick(TObject*) {
  hideTimer_->SetEnabled(false);
  HideAndPostRelease();
}

void TMinimizedRibbonWindow::HideAndPostRelease() {
  Hide();
  if (pager_ && pager_->HandleAllocated())
    PostMessageA(pager_->Handle(), TKsqToolBarPager::kReleaseMinimizedMessage, 0, reinterpret_cast<LPARAM>(this));
}

// The border colour around the page copy.
void TMinimizedRibbonWindow::PaintWindow(HDC dc) {
  TCustomForm::PaintWindow(dc);
  TRect r = ClientRect();
  InflateRect(&r, kBorderGrowth, kBorderGrowth);
  TCanvas canvas;
  TCanvasLoan loan(canvas, dc);
  canvas.Brush()->SetStyle(bsSolid);
  canvas.Brush()->SetColor(Color());
  canvas.Pen()->SetColor(Color());
  canvas.Rectangle(r.left, r.top, r.right, r.bottom);
}

// ---- The pager's side -----------------------------------------------------------------------
void TKsqToolBarPager::PrepareMinimizedWindow() {
  TKsqPage* page = ActivePage();
  if (!page) return;
  if (!minimizedWindow_) {
    auto* window = new TMinimizedRibbonWindow(this);
    if (!Name().empty()) window->SetName(Name() + "_RibbonWindow");
    window->SetParent(this);
    window->SetBorderIcons({});
    window->SetBorderStyle(bsNone);
    window->SetCtl3D(false);
    window->SetFormStyle(fsStayOnTop);
    window->SetVisible(false);
    window->SetBounds(window->Left(), window->Top(), 0, 0);
    window->SetAutoScroll(false);
    window->SetBorderWidth(0);
    window->SetPager(this);
    if (currentStyler_)
      window->SetColor(currentStyler_->PagerCaption()->Get<&ksq_toolbar::TVistaBackgroundValues::BorderColor>());
    minimizedWindow_ = window;
  }
  if (!minimizedWindow_->Page()) minimizedWindow_->SetPage(page->CreatePopupPage(minimizedWindow_));
}

// Shown at 1 x 1 first, then placed below the tabs and given its size.
void TKsqToolBarPager::ShowMinimizedWindow() {
  if (!ActivePage()) return;
  PrepareMinimizedWindow();
  TMinimizedRibbonWindow* window = minimizedWindow_;
  window->UpdateWindowSize();
  const int width = window->Width(), height = window->Height();
  window->SetBounds(window->Left(), window->Top(), 1, 1);
  window->SetVisible(true);
  const POINT at = ClientToScreen({GetPageRect().left - 2, GetTabStripRect().bottom});
  window->SetBounds(at.x, at.y, width, height);
  ksq_toolbar_detail::WatchPresses(window);
}

void TKsqToolBarPager::HideMinimizedWindow() {
  if (!minimizedWindow_) return;
  minimizedWindow_->Hide();
  ReleaseMinimizedWindow();
}

// The toolbars go back to the page the copy was made of before the window goes; a compact
// group's window still open over the pop-up closes first, its clone kept.
void TKsqToolBarPager::ReleaseMinimizedWindow() {
  if (!minimizedWindow_) return;
  TMinimizedRibbonWindow* window = minimizedWindow_;
  minimizedWindow_ = nullptr;
  if (TKsqPage* copy = window->Page()) {
    for (int i = 0; i < copy->ToolBarCount(); ++i) copy->ToolBars(i)->HideCompactWindow();
    if (copy->PopupTwin()) copy->PopupTwin()->ReleasePopupPage();
  }
  window->SetPage(nullptr);
  delete window;
}

void TKsqToolBarPager::CloseDropDowns() {
  HideMinimizedWindow();
  for (int i = 0; i < PageCount(); ++i)
    for (int j = 0; j < Pages(i)->ToolBarCount(); ++j) Pages(i)->ToolBars(j)->HideCompactWindow();
}

bool TKsqToolBarPager::MinimizedWindowShowing() const {
  return minimizedWindow_ && minimizedWindow_->Visible() && !expanded_;
}
