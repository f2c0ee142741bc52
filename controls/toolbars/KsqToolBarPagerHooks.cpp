// The pager's reach beyond its window: the hook on its form (the wheel switches tabs), the
// hook on its top form's window for a maximized MDI child's buttons, the thread's key hook
// (Ctrl+F1), the glass region, and the minimized and caption-only heights.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "KsqDWM.h"
#include "KsqToolBarForm.h"
#include "KsqToolBarInternal.h"
#include "KsqToolBarPager.h"
#include "KsqToolBarPaint.h"
#include "KsqToolBarQuickAccess.h"
#include "KsqToolBarSubclass.h"
#include "ZqWndProcHook.h"

namespace {

constexpr TColor kGlyphMask = TColor(0xFF00FF);
constexpr int kMDIGlyphSize = 14;
constexpr int kGlassCornerWidth = 100, kGlassCornerHeight = 18;

// ---- The MDI hook's records: the window each pager's hook joined.
struct TMDIHook {
  HWND Window;
  TKsqToolBarPager* Pager;
};

std::vector<TMDIHook>& MDIHooks() {
  static std::vector<TMDIHook> hooks;
  return hooks;
}

TKsqToolBarPager* PagerHooking(HWND window) {
  for (const TMDIHook& h : MDIHooks())
    if (h.Window == window) return h.Pager;
  return nullptr;
}

LRESULT CALLBACK MDIFormWindowHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The frame moved or sized, or its active child changed: the next paint sets the buttons.
  if (message == WM_WINDOWPOSCHANGED || message == CM_MDICHILDCHANGE)
    if (TKsqToolBarPager* pager = PagerHooking(window); pager && pager->HandleAllocated()) pager->Invalidate();
  if (message == WM_NCDESTROY) std::erase_if(MDIHooks(), [&](const TMDIHook& h) { return h.Window == window; });
  return ksq_toolbar::CallReplacedProc(window, &MDIFormWindowHook, message, wParam, lParam);
}

// ---- The thread's key hook: one for the program.
struct TPagerKeyHook {
  HHOOK Handle = nullptr;
  TKsqToolBarPager* Pager = nullptr;
  WPARAM LastKeyDown = WPARAM(-1);
};
TPagerKeyHook keyHook;

// Auto-repeat of a held key reaches the pager once: a code passes only until a key goes up.
LRESULT CALLBACK PagerMessageHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    if (msg->message == WM_KEYDOWN && keyHook.Pager && msg->wParam != keyHook.LastKeyDown) {
      keyHook.LastKeyDown = msg->wParam;
      keyHook.Pager->HandleHookKey(static_cast<WORD>(msg->wParam));
    } else if (msg->message == WM_KEYUP) {
      keyHook.LastKeyDown = WPARAM(-1);
    }
  }
  return CallNextHookEx(keyHook.Handle, code, wParam, lParam);
}

// True when the pager itself lies on the focus's parent chain (the focused window is not
// compared): a control inside the pager keeps its wheel.
bool FocusInPager(TKsqToolBarPager* pager) {
  if (!pager->Enabled() || !pager->HandleAllocated()) return false;
  HWND focus = GetFocus();
  if (!focus) return false;
  HWND w = GetParent(focus);
  for (int i = 0; w && i < kFocusChainLimit; ++i, w = GetParent(w))
    if (w == pager->Handle()) return true;
  return false;
}

bool TabSelectable(const TKsqPage* page) { return page->TabEnabled() && page->TabVisible(); }

TControl* FirstShapeButton(TWinControl* parent) {
  for (int i = 0; i < parent->ControlCount(); ++i)
    if (parent->Controls(i)->ClassName() == "TKsqShapeButton") return parent->Controls(i);
  return nullptr;
}

}  // namespace

// ---- Window creation and the form hook ------------------------------------------------------
void TKsqToolBarPager::CreateWnd() {
  glassRegionSet_ = false;
  TCustomControl::CreateWnd();
  ApplyGlassRegion();
  if (!Designing()) AttachFormHook();
  if (newAtDesignTime_ && !Name().empty()) {
    newAtDesignTime_ = false;
    MakeDefaultPages();
  }
}

// Named after the pager ("P1" ...), each its name as caption; the first is active at once.
// None when the pager already owns a page.
void TKsqToolBarPager::MakeDefaultPages() {
  for (int i = 0; i < ComponentCount(); ++i)
    if (Components(i)->ClassType() == TKsqPage::StaticClass()) return;
  for (const char* number : {"1", "2", "3"}) {
    auto* page = new TKsqPage(Owner());
    page->SetParent(this);
    page->SetPager(this);
    page->SetName(Name() + number);
    page->SetCaption(page->Name());
    if (!ActivePage()) SetActivePage(page);
  }
}

// The nearest form up the parent chain.
void TKsqToolBarPager::AttachFormHook() {
  TCustomForm* form = nullptr;
  for (TWinControl* p = Parent(); p && !form; p = p->Parent()) form = dynamic_cast<TCustomForm*>(p);
  if (form == hookedForm_) return;
  DetachFormHook();
  if (!form) return;
  HookRegistry()->AttachHandler(form, hoBeforeMsg, TZqHookMessageHandler(this, &TKsqToolBarPager::FormWindowHook));
  HookRegistry()->AttachHandler(form, hoAfterMsg, TZqHookMessageHandler(this, &TKsqToolBarPager::FormMessageDone));
  hookedForm_ = form;
  form->FreeNotification(this);
}

// From the form the hook joined, whatever form the pager lies on now.
void TKsqToolBarPager::DetachFormHook() {
  if (!hookedForm_) return;
  TCustomForm* form = hookedForm_;
  hookedForm_ = nullptr;
  HookRegistry()->DetachHandler(form, hoBeforeMsg, TZqHookMessageHandler(this, &TKsqToolBarPager::FormWindowHook));
  HookRegistry()->DetachHandler(form, hoAfterMsg, TZqHookMessageHandler(this, &TKsqToolBarPager::FormMessageDone));
}

// The form moved, sized, pressed, maximized or minimized: every key tip goes. Minimized, it
// closes its drop-downs: a group window over the pop-up is the pop-up's, not the form's, and
// the system left it on the desktop.
bool TKsqToolBarPager::FormMessageDone(TMessage& message) {
  const bool endsKeyTips =
      message.Msg == WM_MOVING || message.Msg == WM_LBUTTONDOWN || message.Msg == WM_SIZE ||
      (message.Msg == WM_SYSCOMMAND && (message.WParam == SC_MAXIMIZE || message.WParam == SC_MINIMIZE));
  if (endsKeyTips) LeaveKeyTipMode(true);
  if (message.Msg == WM_SIZE && message.WParam == SIZE_MINIMIZED) CloseDropDowns();
  return false;
}

bool TKsqToolBarPager::FormWindowHook(TMessage& message) {
  if (message.Msg != CM_MOUSEWHEEL || !enableWheel_ || !expanded_ || !HandleAllocated()) return false;
  POINT at;
  GetCursorPos(&at);
  ::ScreenToClient(Handle(), &at);
  const TRect client = ClientRect();
  if (!PtInRect(&client, at) || FocusInPager(this)) return false;
  // The delta sits in the high word: the word read as a whole gives its sign.
  if (static_cast<int32_t>(message.WParam) > 0) SelectPreviousTab();
  else SelectNextTab();
  message.Result = 1;
  return true;
}

// No wrap-around: past the first or last selectable tab nothing changes.
void TKsqToolBarPager::SelectPreviousTab() {
  for (int i = activePageIndex_ - 1; i >= 0; --i)
    if (TabSelectable(Pages(i))) {
      SetActivePageIndex(i);
      return;
    }
}

void TKsqToolBarPager::SelectNextTab() {
  for (int i = std::max(activePageIndex_ + 1, 0); i < PageCount(); ++i)
    if (TabSelectable(Pages(i))) {
      SetActivePageIndex(i);
      return;
    }
}

// A freed pager leaves nothing behind: its pop-up gives the toolbars back first.
void TKsqToolBarPager::ReleaseHooks() {
  ReleaseMinimizedWindow();
  RemoveMDIHook();
  if (keyHook.Pager == this) RemoveKeyHook();
  DetachFormHook();
}

// ---- Glass region ---------------------------------------------------------------------------
void TKsqToolBarPager::ApplyGlassRegion() {
  if (!glass_ || !HandleAllocated()) return;
  if (glassRegionSet_) ClearGlassRegion();
  const int w = Width(), h = Height();
  const POINT points[] = {{0, 0},
                          {w - kGlassCornerWidth, 0},
                          {w - kGlassCornerWidth, kGlassCornerHeight},
                          {w, kGlassCornerHeight},
                          {w, h},
                          {0, h},
                          {0, 0}};
  SetWindowRgn(Handle(), CreatePolygonRgn(points, 7, WINDING), TRUE);
  glassRegionSet_ = true;
}

void TKsqToolBarPager::ClearGlassRegion() {
  if (HandleAllocated()) SetWindowRgn(Handle(), nullptr, TRUE);
  glassRegionSet_ = false;
}

void TKsqToolBarPager::Resize() {
  TCustomControl::Resize();
  if (!HandleAllocated() || !glass_) return;
  ApplyGlassRegion();
  PlaceCaptionLayer();
}

void TKsqToolBarPager::CreateCaptionLayer() {
  if (!glass_ || Designing()) return;
  if (!captionLayer_) {
    auto* layer = new TCaptionLayer(this);
    layer->SetParent(this);
    layer->SetAlign(alNone);
    layer->SetVisible(false);  // until placed
    layer->SendToBack();
    layer->OnDrawCaption = TDrawCaptionEvent(this, &TKsqToolBarPager::CaptionLayerPaint);
    layer->OnMouseDown = TMouseEvent(this, &TKsqToolBarPager::CaptionLayerMouseDown);
    layer->OnMouseUp = TMouseEvent(this, &TKsqToolBarPager::CaptionLayerMouseUp);
    layer->OnCaptionDblClick = TCaptionDblClickEvent(this, &TKsqToolBarPager::CaptionLayerDblClick);
    SetCaptionLayer(layer);
  }
  PlaceCaptionLayer();
}

// Over the band right of the indent (or of the quick-access bar in the band), short of the
// caption buttons' 105 pixels; a band narrower than those leaves the layer no width.
void TKsqToolBarPager::PlaceCaptionLayer() {
  if (!glass_ || Designing() || Loading() || !layoutReady_ || !captionLayer_) return;
  TRect r = GetCaptionRect();
  r.left += captionOnly_ ? kCaptionOnlyIndent : caption_->Get<&TKsqPageCaptionValues::Indent>();
  if (quickAccessToolBar_ && !ShowQATBelow() && !captionOnly_)
    r.left = GetQATRect().left + quickAccessToolBar_->Width();
  captionLayer_->SetCaption(caption_->Get<&TKsqPageCaptionValues::Caption>());
  captionLayer_->SetBounds(r.left, r.top, std::max<int>(0, r.right - r.left - 105), r.bottom - r.top);
  captionLayer_->Show();
}

void TKsqToolBarPager::CaptionLayerPaint(TObject*, std::string&, bool&, TRect) { PaintGlassCaption(); }

// ---- MDI buttons ----------------------------------------------------------------------------
TCustomForm* TKsqToolBarPager::TopForm() const {
  TCustomForm* top = nullptr;
  for (TWinControl* p = Parent(); p; p = p->Parent())
    if (auto* form = dynamic_cast<TCustomForm*>(p)) top = form;
  return top;
}

TKsqToolBarPager* TKsqToolBarPager::MDIHookPager() {
  const auto& hooks = MDIHooks();
  return hooks.empty() ? nullptr : hooks.back().Pager;
}

// A pager whose form window carries the hook already changes nothing; without a top form
// there is nothing to hook.
void TKsqToolBarPager::SetAutoMDIButtons(bool v) {
  if (v == autoMDIButtons_) return;
  autoMDIButtons_ = v;
  if (!Designing() && !Loading()) {
    if (v) {
      TCustomForm* form = TopForm();
      if (form && ksq_toolbar::SubclassWindow(form->Handle(), &MDIFormWindowHook)) {
        MDIHooks().push_back({form->Handle(), this});
        activeMDIChild_ = nullptr;
      }
    } else {
      RemoveMDIHook();
    }
    UpdateMDIButtons(true);
  }
  FitTabs();
  ResetTabScroll();
  Invalidate();
}

// The hook gives the window its procedure back only while it is the window's procedure; a
// hook joined after it keeps the chain (the subclass table decides).
void TKsqToolBarPager::RemoveMDIHook() {
  auto& hooks = MDIHooks();
  auto it = std::find_if(hooks.begin(), hooks.end(), [&](const TMDIHook& h) { return h.Pager == this; });
  if (it == hooks.end()) return;
  const HWND window = it->Window;
  hooks.erase(it);
  activeMDIChild_ = nullptr;
  if (IsWindow(window)) {
    SetWindowRgn(window, nullptr, TRUE);
    ksq_toolbar::UnsubclassWindow(window, &MDIFormWindowHook);
  }
  if (HandleAllocated()) Invalidate();
}

void TKsqToolBarPager::UpdateMDIState() {
  const bool old = mdiChildMaximized_;
  TCustomForm* form = autoMDIButtons_ ? TopForm() : nullptr;
  activeMDIChild_ = form ? form->ActiveMDIChild() : nullptr;
  mdiChildMaximized_ = activeMDIChild_ && activeMDIChild_->WindowState() == wsMaximized;
  if (mdiChildMaximized_ != old) UpdateMDIButtons(true);
}

TRect TKsqToolBarPager::GetMDIButtonsRect() {
  if (!mdiChildMaximized_ || !autoMDIButtons_) return TRect(-1, -1, -1, -1);
  const TRect t = GetTabAreaRect();
  return TRect(t.right + 2, t.top, t.right + (mdiButtonSize_ + mdiButtonSpacing_) * 3 + 2, t.bottom);
}

void TKsqToolBarPager::UpdateMDIButtons(bool recreateGlyphs) {
  if (Designing()) return;
  TCustomForm* form = TopForm();
  TCustomForm* child = form ? form->ActiveMDIChild() : nullptr;
  TKsqGlowButton** buttons[] = {&mdiCloseButton_, &mdiMinimizeButton_, &mdiRestoreButton_};
  if (!mdiChildMaximized_ || !autoMDIButtons_ || !form || form->BorderIcons() == TBorderIcons{} ||
      (child && child->WindowState() != wsMaximized)) {
    for (TKsqGlowButton** b : buttons)
      if (*b) (*b)->SetVisible(false);
    return;
  }
  const TNotifyEvent clicks[] = {TNotifyEvent(this, &TKsqToolBarPager::MDICloseClick),
                                 TNotifyEvent(this, &TKsqToolBarPager::MDIMinimizeClick),
                                 TNotifyEvent(this, &TKsqToolBarPager::MDIRestoreClick)};
  for (int i = 0; i < 3; ++i) {
    if (*buttons[i]) continue;
    auto* b = new TKsqGlowButton(this);
    b->SetParent(this);
    b->SetCaption("");
    b->SetTransparent(true);
    b->SetBounds(b->Left(), b->Top(), mdiButtonSize_, mdiButtonSize_);
    b->OnClick = clicks[i];
    *buttons[i] = b;
  }
  if (currentStyler_)
    for (TKsqGlowButton** b : buttons) (*b)->Appearance()->Assign(currentStyler_->GlowButtonAppearance());
  const TRect r = GetMDIButtonsRect();
  const int top = (r.bottom - r.top - mdiCloseButton_->Height()) / 2 + r.top - 4;
  mdiMinimizeButton_->SetBounds(r.left, top, mdiMinimizeButton_->Width(), mdiMinimizeButton_->Height());
  mdiRestoreButton_->SetBounds(mdiMinimizeButton_->Left() + mdiMinimizeButton_->Width() + mdiButtonSpacing_, top,
                               mdiRestoreButton_->Width(), mdiRestoreButton_->Height());
  mdiCloseButton_->SetBounds(mdiRestoreButton_->Left() + mdiRestoreButton_->Width() + mdiButtonSpacing_, top,
                             mdiCloseButton_->Width(), mdiCloseButton_->Height());
  if (currentStyler_ && recreateGlyphs) MakeMDIGlyphs(form);
  for (TKsqGlowButton** b : buttons) (*b)->SetVisible(true);
  const TBorderIcons icons = child ? child->BorderIcons() : TBorderIcons{};
  mdiCloseButton_->SetEnabled(child && icons.Contains(biSystemMenu));
  mdiMinimizeButton_->SetEnabled(child && icons.Contains(biMinimize));
  mdiRestoreButton_->SetEnabled(child && icons.Contains(biMaximize));
  for (TKsqGlowButton* b : {mdiCloseButton_, mdiMinimizeButton_, mdiRestoreButton_}) b->BringToFront();
}

// Close, restore (maximize while the top form is normal: it follows the form, not the
// child) and minimize, drawn in the caption's text colour on magenta.
void TKsqToolBarPager::MakeMDIGlyphs(TCustomForm* form) {
  if (!mdiButtonImages_) {
    mdiButtonImages_ = new TImageList(this);
    mdiButtonImages_->SetWidth(kMDIGlyphSize);
    mdiButtonImages_->SetHeight(kMDIGlyphSize);
    mdiButtonImages_->SetDrawingStyle(dsTransparent);
    mdiButtonImages_->SetMasked(true);
  }
  mdiButtonImages_->Clear();
  TBitmap bitmap;
  bitmap.SetSize(kMDIGlyphSize, kMDIGlyphSize);
  bitmap.SetTransparent(true);
  const TRect g(0, 0, mdiCloseButton_->Width(), mdiCloseButton_->Height());
  const TColor colour = currentStyler_->PagerCaption()->GetText<&TVistaTextBackgroundValues::TextColor>();
  TCanvas* canvas = bitmap.Canvas();
  auto add = [&](auto draw) {
    canvas->Brush()->SetColor(kGlyphMask);
    canvas->Pen()->SetColor(kGlyphMask);
    canvas->Rectangle(g.left, g.top, g.right, g.bottom);
    draw();
    return mdiButtonImages_->AddMasked(&bitmap, kGlyphMask);
  };
  const int close = add([&] { DrawCloseGlyph(canvas, g, colour, 7); });
  int restore = -1;
  if (form)
    restore = add([&] {
      if (form->WindowState() != wsNormal) DrawRestoreGlyph(canvas, g, colour, true);
      else DrawMaximizeGlyph(canvas, g, colour, true);
    });
  const int minimize = add([&] { DrawMinimizeGlyph(canvas, g, colour, true); });
  const std::pair<TKsqGlowButton*, int> glyphs[] = {
      {mdiCloseButton_, close}, {mdiRestoreButton_, restore}, {mdiMinimizeButton_, minimize}};
  for (const auto& [button, index] : glyphs) {
    button->SetImages(mdiButtonImages_);
    button->SetImageIndex(index);
  }
}

// The child each click acts on: the top form's active child while it is maximized.
TCustomForm* TKsqToolBarPager::MaximizedMDIChild() {
  TCustomForm* form = TopForm();
  activeMDIChild_ = form ? form->ActiveMDIChild() : nullptr;
  if (!autoMDIButtons_ || !activeMDIChild_ || activeMDIChild_->WindowState() != wsMaximized || !mdiChildMaximized_)
    return nullptr;
  return activeMDIChild_;
}

void TKsqToolBarPager::MDICloseClick(TObject*) {
  TCustomForm* child = MaximizedMDIChild();
  if (!child) return;
  child->Close();
  UpdateMDIButtons(true);
}

void TKsqToolBarPager::MDIRestoreClick(TObject*) {
  TCustomForm* child = MaximizedMDIChild();
  if (!child) return;
  if (child->BorderIcons().Contains(biMaximize)) child->SetWindowState(wsNormal);
  UpdateMDIButtons(true);
}

// The buttons follow at the next paint.
void TKsqToolBarPager::MDIMinimizeClick(TObject*) {
  TCustomForm* child = MaximizedMDIChild();
  if (child && child->BorderIcons().Contains(biMinimize)) child->SetWindowState(wsMinimized);
}

// ---- Double click ---------------------------------------------------------------------------
void TKsqToolBarPager::WMLButtonDblClk(TMessage& m) {
  TCustomControl::Dispatch(m);
  const int x = XOf(m.LParam), y = YOf(m.LParam);
  if (InTabStrip(x, y))
    if (const int tab = TabAtPos(x, y); tab >= 0) OnTabDblClick(this, tab);
  // As a system caption does; on glass the caption layer over the band does it.
  if (captionButtons_.Contains(cbMaximize) && InCaptionBand(x, y) && ParentForm()) ToggleFormMaximized();
}

// ---- The key hook ---------------------------------------------------------------------------
void TKsqToolBarPager::InstallKeyHook() {
  if (keyHook.Handle) return;
  keyHook.Pager = this;
  keyHook.Handle = SetWindowsHookExA(WH_GETMESSAGE, &PagerMessageHook, nullptr, GetCurrentThreadId());
}

void TKsqToolBarPager::RemoveKeyHook() {
  if (keyHook.Handle) UnhookWindowsHookEx(keyHook.Handle);
  keyHook.Handle = nullptr;
  keyHook.Pager = nullptr;
}

// Ctrl+F1 alone (no Shift, no Alt) minimizes or expands.
void TKsqToolBarPager::HandleHookKey(WORD key) {
  if (key != VK_F1 || !KeyIsDown(VK_CONTROL) || KeyIsDown(VK_SHIFT) || KeyIsDown(VK_MENU)) return;
  if (expanded_) Collapse();
  else Expand();
}

// ---- Minimized and caption-only heights -----------------------------------------------------
// The strip of a bar shown below stays below the tabs while minimized and is not part of the
// height given back (it comes and goes with the bar).
void TKsqToolBarPager::SetExpanded(bool value) {
  if (value == expanded_) return;
  const int strip = ShowQATBelow() ? QATStripHeight() : 0;
  if (value) {
    HideMinimizedWindow();
    SetHeight(std::max(0, expandedHeight_ + strip));
    expanded_ = true;
    OnExpand(this);
    return;
  }
  expandedHeight_ = std::max(0, Height() - strip);
  SetHeight(GetPageRect().top + strip);
  expanded_ = false;
  OnCollaps(this);
}

// The bar and the shape button are hidden while only the caption shows; switched off, they
// are shown as they were before.
void TKsqToolBarPager::SetCaptionOnly(bool value) {
  if (value == captionOnly_) return;
  captionOnly_ = value;
  TControl* shape = FirstShapeButton(this);
  if (value) {
    heightBeforeCaptionOnly_ = Height();
    if (quickAccessToolBar_) {
      savedQATVisible_ = quickAccessToolBar_->Visible();
      quickAccessToolBar_->SetVisible(false);
    }
    SetHeight(std::max(0, caption_->Get<&TKsqPageCaptionValues::Height>()));
    if (shape) {
      savedShapeButtonVisible_ = shape->Visible();
      shape->SetVisible(false);
    }
    return;
  }
  if (quickAccessToolBar_) quickAccessToolBar_->SetVisible(savedQATVisible_);
  SetHeight(heightBeforeCaptionOnly_);
  if (shape) shape->SetVisible(savedShapeButtonVisible_);
}

// ---- The custom-caption form's frame on glass -----------------------------------------------
// The glass frame reaches into the client area and the system caption becomes client area;
// a frame too small for the insets keeps an empty rectangle, never a negative one.
LRESULT DwmFrameMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool& callDefault,
                        TWindowState windowState) {
  LRESULT result = 0;
  callDefault = !CallDwmDefWindowProc(window, message, wParam, lParam, &result);
  switch (message) {
    case WM_CREATE: {
      RECT r;
      GetWindowRect(window, &r);
      SetWindowPos(window, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_FRAMECHANGED);
      callDefault = true;
      return 0;
    }
    case WM_ACTIVATE: {
      // Left, right, top and bottom widths, as the platform's margins record holds them.
      const int margins[4] = {1, 1, windowState == wsMaximized ? kGlassTopMaximized : kGlassTop, 1};
      callDefault = SUCCEEDED(CallDwmExtendFrameIntoClientArea(window, margins));
      return callDefault ? 0 : 1;
    }
    case WM_NCCALCSIZE:
      if (wParam == 0) break;
      if (auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)) {
        RECT& r = params->rgrc[0];
        r.left += kFrameInset;
        r.right = std::max<LONG>(r.right - kFrameInset, r.left);
        r.bottom = std::max<LONG>(r.bottom - kFrameInset, r.top);
      }
      callDefault = false;
      return 0;
    default: break;
  }
  return result;
}
