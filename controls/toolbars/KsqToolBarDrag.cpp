// The toolbar's three states and the moves between them: docking into a panel, tearing off
// into a floating window, lying free; the modal drag by the grip or the floating caption;
// and the floating window following its form.
#include <algorithm>

#include "KsqToolBarButton.h"
#include "KsqToolBarControl.h"
#include "KsqToolBarDockPanel.h"
#include "KsqToolBarFloating.h"
#include "KsqToolBarPager.h"
#include "KsqToolBarStyler.h"

namespace {

// Only one bar drags at a time: the one whose loop runs.
TKsqCustomToolBar* draggingBar = nullptr;

constexpr int kTearOffDistance = 26, kTargetWidening = 15;

TCustomForm* FirstFormAbove(TControl* control) {
  for (TControl* c = control; c; c = c->Parent())
    if (auto* form = dynamic_cast<TCustomForm*>(c)) return form;
  return nullptr;
}

TCustomForm* TopFormAbove(TControl* control) {
  TCustomForm* top = nullptr;
  for (TControl* c = control; c; c = c->Parent())
    if (auto* form = dynamic_cast<TCustomForm*>(c)) top = form;
  return top;
}

bool IsRibbonParent(TWinControl* parent) {
  return parent && (parent->ClassName() == "TKsqPage" || parent->ClassName() == "TMinimizedRibbonWindow");
}

// The panel's screen rectangle widened on its inner side, toward the form's middle.
TRect TargetRect(TKsqDockPanel* panel) {
  RECT r;
  GetWindowRect(panel->Handle(), &r);
  switch (panel->DockAlign()) {
    case daLeft: r.right += kTargetWidening; break;
    case daTop: r.bottom += kTargetWidening; break;
    case daRight: r.left -= kTargetWidening; break;
    case daBottom: r.top -= kTargetWidening; break;
  }
  return TRect(r.left, r.top, r.right, r.bottom);
}

POINT CursorPos() {
  POINT p{};
  GetCursorPos(&p);
  return p;
}

}  // namespace

// ---- Parent and state ---------------------------------------------------------------------
void TKsqCustomToolBar::SetParent(TWinControl* parent) {
  TWinControl* old = Parent();
  if (parent == old) {
    TCustomControl::SetParent(parent);
    return;
  }
  HideOptionWindow();
  auto* panel = dynamic_cast<TKsqDockPanel*>(parent);
  if (panel && panel != dockPanel_ && !panel->WouldTake(this)) return;  // refused: nothing changes
  // While dragging the window survives the move, so the capture and the loop go on.
  if (dragging_) SetParentKeepingWindow(parent);
  else TCustomControl::SetParent(parent);
  previousState_ = state_;
  bool docked = false, floated = false;
  if (panel && panel != dockPanel_) {
    docked = DockInto(panel, old);
    if (!docked) {
      if (dragging_) SetParentKeepingWindow(old);
      else TCustomControl::SetParent(old);
    }
  } else if (dynamic_cast<TFloatingWindow*>(parent)) {
    FloatInto();
    floated = true;
  } else if (!panel) {
    BecomeFree(parent);
  }
  ArrangeControls(true);
  if (ComponentState().Contains(csLoading)) return;
  if (docked) OnDocked(this, panel);
  else if (floated) OnFloating(this);
  if (docked && ComponentState().Contains(csDesigning)) SetToolBarStyler(panel->CurrentStyler());
}

bool TKsqCustomToolBar::CanDockTo(TKsqDockPanel* panel) const {
  if (!panel || !(allowedDockAligns_ & (1u << panel->DockAlign()))) return false;
  return !panel->Rows()->Locked() || panel->ToolBars()->IndexOf(const_cast<TKsqCustomToolBar*>(this)) >= 0;
}

// A refusal leaves the state as it was (the caller puts the parent back).
bool TKsqCustomToolBar::DockInto(TKsqDockPanel* panel, TWinControl* oldParent) {
  LeaveDockPanel();
  if (dynamic_cast<TFloatingWindow*>(oldParent)) {
    KillFloatTimer();
    if (Horizontal()) {
      Constraints()->SetMinHeight(0);
      Constraints()->SetMaxHeight(0);
      SetBounds(Left(), Top(), Width(), rowHeight_);
    }
  }
  state_ = 0;
  if (panel->AddToolBar(this) < 0) {
    state_ = previousState_;
    dockPanel_ = nullptr;
    return false;
  }
  if (homeDockPanel_ != panel) {
    if (homeDockPanel_) homeDockPanel_->RemoveFreeNotification(this);
    homeDockPanel_ = panel;
    panel->FreeNotification(this);
  }
  SetParentStyler(parentStyler_);
  FreeFloatingWindow();  // every docking lets the bar float again later
  // The panel's store, never its section.
  persistence_->SetEnabled(panel->Persistence()->Enabled());
  persistence_->SetKey(panel->Persistence()->Key());
  persistence_->SetLocation(panel->Persistence()->Location());
  return true;
}

void TKsqCustomToolBar::FloatInto() {
  state_ = 1;
  LeaveDockPanel();
  if (!Horizontal()) SetDockAlign(daTop);
  SetBounds(Left(), Top(), Width(), Height() + captionHeight_);
}

void TKsqCustomToolBar::BecomeFree(TWinControl* parent) {
  if (!IsRibbonParent(parent)) SetParentStyler(false);
  state_ = 2;
  LeaveDockPanel();
  FreeFloatingWindow();
}

void TKsqCustomToolBar::LeaveDockPanel() {
  if (!dockPanel_) return;
  TKsqDockPanel* panel = dockPanel_;
  panel->RemoveToolBar(this);
  dockPanel_ = nullptr;
  rowIndex_ = -1;
}

// The panel is being destroyed: it takes the bar nowhere, the bar forgets it.
void TKsqCustomToolBar::DockPanelGone(TKsqDockPanel* panel) {
  if (dockPanel_ == panel) {
    dockPanel_ = nullptr;
    rowIndex_ = -1;
    state_ = 2;
  }
  if (homeDockPanel_ == panel) homeDockPanel_ = nullptr;
}

void TKsqCustomToolBar::DockTargetGone(TKsqDockPanel* panel) {
  if (!draggingBar) return;
  std::erase_if(draggingBar->dockTargets_, [panel](const TDockTarget& t) { return t.Panel == panel; });
}

void TKsqCustomToolBar::SetAllowFloating(bool v) {
  if (v == allowFloating_) return;
  allowFloating_ = v || state_ == 1;
}

// ---- The floating window ------------------------------------------------------------------
void TKsqCustomToolBar::MakeFloating(int x, int y, bool atPoint) {
  if (InRibbonGroup() || floatingWindow_ || state_ == 1) return;
  auto* window = new TFloatingWindow(ownerComponent_);
  window->SetBorderIcons({});
  window->SetBorderStyle(bsNone);
  window->SetCtl3D(false);
  window->SetFormStyle(fsStayOnTop);
  window->SetPosition(poDesigned);
  using V = TToolBarStylerValues;
  window->SetBorderWidth(currentStyler_->Get<&V::FloatingWindowBorderWidth>());
  window->SetBorderColor(currentStyler_->Get<&V::FloatingWindowBorderColor>());
  const TColor to = currentStyler_->Color()->Get<&TGradientBackgroundValues::ColorTo>();
  window->SetColor(to != clNone ? to : currentStyler_->Color()->Get<&TGradientBackgroundValues::Color>());
  const POINT at = atPoint ? POINT{x, y} : CursorPos();
  rowHeight_ = GetThickness(true);
  RestoreHiddenControls();
  floatingWindow_ = window;
  window->HandleNeeded();  // a drag's window moves into it, keeping the capture
  SetParent(window);
  window->SetKsqCustomToolBar(this);
  window->SetBounds(at.x, at.y, window->Width(), window->Height());
  if (ownerForm_) ownerForm_->RemoveFreeNotification(this);
  ownerForm_ = TopFormAbove(homeDockPanel_);
  if (ownerForm_) ownerForm_->FreeNotification(this);
  hiddenWithForm_ = ownerForm_ && !ownerForm_->Visible();
  if (hiddenWithForm_) window->Hide();
  else window->ShowInactive();
  floatTimerId_ = SetTimer(Handle(), kFloatTimer, kFloatInterval, nullptr);
}

// The bar gives its window up first, so the window's going cannot reach back into the bar.
void TKsqCustomToolBar::FreeFloatingWindow() {
  if (!floatingWindow_) return;
  TFloatingWindow* window = floatingWindow_;
  floatingWindow_ = nullptr;
  KillFloatTimer();
  window->PassActivationTo(ownerForm_);
  window->toolBar_ = nullptr;
  if (Parent() == window) TCustomControl::SetParent(nullptr);
  delete window;
}

// The window is freed by its owner: the bar becomes free and forgets it.
void TKsqCustomToolBar::FloatingWindowGone() {
  floatingWindow_ = nullptr;
  KillFloatTimer();
  if (state_ == 1) SetParent(nullptr);
}

void TKsqCustomToolBar::KillFloatTimer() {
  if (!floatTimerId_) return;
  if (HandleAllocated()) KillTimer(handle_, floatTimerId_);
  floatTimerId_ = 0;
}

void TKsqCustomToolBar::CloseFloating() {
  if (state_ != 1) return;
  if (floatingWindow_) floatingWindow_->Hide();
  Hide();
  OnClose(this);
}

// A hidden form hides the floating window; shown again, it brings the window back unless the
// bar was hidden meanwhile.
void TKsqCustomToolBar::FollowOwnerForm() {
  if (!ownerForm_ || !floatingWindow_) return;
  if (!ownerForm_->Visible() && floatingWindow_->Visible()) {
    floatingWindow_->Hide();
    hiddenWithForm_ = true;
  } else if (ownerForm_->Visible() && !floatingWindow_->Visible() && hiddenWithForm_) {
    hiddenWithForm_ = false;
    floatingWindow_->ShowInactive();
  }
}

void TKsqCustomToolBar::WndProc(TMessage& m) {
  if (m.Msg == WM_DESTROY && floatTimerId_) {
    KillTimer(handle_, floatTimerId_);
    floatTimerId_ = 0;
  }
  // Before the unit's start there is no such message, and 0 is WM_NULL.
  if (m.Msg == CompactWinHideMessage() && m.Msg != 0) CompactWindowHidden();
  TCustomControl::WndProc(m);
  if (m.Msg == WM_TIMER && m.WParam == kFloatTimer) FollowOwnerForm();
}

// Shown while docked, the panel hears first (the bar needs its row to be placed); hidden, it
// hears after. A floating bar takes its window along.
void TKsqCustomToolBar::CMVisibleChanged(TMessage& m) {
  const bool designing = ComponentState().Contains(csDesigning);
  const bool inPanel = state_ == 0 && dockPanel_ && !designing;
  if (Visible() && inPanel) dockPanel_->ToolBarVisibilityChanged(this);
  TCustomControl::Dispatch(m);
  if (!Visible() && inPanel) dockPanel_->ToolBarVisibilityChanged(this);
  if (state_ == 1 && floatingWindow_) {
    hiddenWithForm_ = Visible();
    floatingWindow_->SetVisible(Visible());
  }
  // A group shown on its page may not fit there; a group hidden leaves room to the others.
  if (TKsqPage* page = ParentPage(); page && state_ != 1) {
    page->ArrangeToolBars();
    if (Visible()) page->ShrinkToolBars();
    else page->GrowToolBars();
  }
}

// ---- Dragging -----------------------------------------------------------------------------
bool TKsqCustomToolBar::PtInDragGrip(TPoint p) const {
  if (!GripCounts()) return false;
  const TRect grip = Horizontal() ? TRect(0, 0, dragGripWidth_, Height()) : TRect(0, 0, Width(), dragGripWidth_);
  return PtInRect(&grip, p);
}

bool TKsqCustomToolBar::PtInFloatingCaption(TPoint p) {
  if (state_ != 1) return false;
  TRect caption = GetCaptionRect();
  if (showOptionButton_) caption.right = GetOptionButtonRect().left;
  else if (showCloseButton_) caption.right = GetCloseButtonRect().left;
  return PtInRect(&caption, p);
}

// The search starts at the form of the home panel; a bar never docked searches its owner's
// form, else its own.
void TKsqCustomToolBar::CollectDockTargets(TControl* control) {
  if (!control || ContainsControl(control) || !control->Showing()) return;
  if (auto* panel = dynamic_cast<TKsqDockPanel*>(control)) {
    const bool known = std::any_of(dockTargets_.begin(), dockTargets_.end(),
                                   [panel](const TDockTarget& t) { return t.Panel == panel; });
    if (!known && CanDockTo(panel)) dockTargets_.push_back({panel, TargetRect(panel)});
    return;
  }
  if (auto* w = dynamic_cast<TWinControl*>(control))
    for (int i = 0; i < w->ControlCount(); ++i) CollectDockTargets(w->Controls(i));
}

void TKsqCustomToolBar::RecomputeDockTargets() {
  dockTargets_.clear();
  TCustomForm* form = FirstFormAbove(homeDockPanel_);
  if (!form) form = dynamic_cast<TCustomForm*>(ownerComponent_);
  if (!form) form = FirstFormAbove(dynamic_cast<TControl*>(ownerComponent_));
  if (!form && state_ != 1) form = FirstFormAbove(Parent());
  CollectDockTargets(form);
}

void TKsqCustomToolBar::DragLoop(TShiftState, int x, int y) {
  RecomputeDockTargets();
  grabX_ = x;
  grabY_ = y;
  const HWND window = Handle();
  SetCapture(window);
  dragging_ = true;
  draggingBar = this;
  const std::shared_ptr<bool> alive = alive_;
  MSG msg;
  while (GetCapture() == window) {
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) PostQuitMessage(int(msg.wParam));
      break;
    }
    if (msg.message == WM_MOUSEMOVE) {
      POINT p = CursorPos();
      ::ScreenToClient(window, &p);
      DragStep(MouseKeysToShiftState(msg.wParam), p.x, p.y);
    } else if (msg.message == WM_LBUTTONUP) {
      break;
    } else {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (!*alive) return;  // freed inside the loop: its destructor ended the drag
  }
  EndDrag();
}

void TKsqCustomToolBar::EndDrag() {
  if (Screen && Screen->Cursor() == crSizeAll) Screen->SetCursor(crDefault);
  dragging_ = false;
  if (handle_ && GetCapture() == handle_) ReleaseCapture();
  dockTargets_.clear();
  if (draggingBar == this) draggingBar = nullptr;
}

// Moves along the row and across it through the panel; true when the pointer went far
// enough off the panel to tear the bar off.
bool TKsqCustomToolBar::StepDocked(int x, int y) {
  const bool horizontal = Horizontal();
  const int oldRow = rowIndex_, oldStart = horizontal ? Left() : Top();
  const int along = horizontal ? x : y, across = horizontal ? y : x;
  const int thickness = horizontal ? Height() : Width(), length = horizontal ? Width() : Height();
  const int panelAcross = horizontal ? dockPanel_->Height() : dockPanel_->Width();
  const int panelAlong = horizontal ? dockPanel_->Width() : dockPanel_->Height();
  const int newStart = along + oldStart - (horizontal ? grabX_ : grabY_);
  if (horizontal) SetLeft(newStart);
  else SetTop(newStart);
  if (!dockPanel_) return false;
  auto cross = [&] { return horizontal ? Top() : Left(); };
  auto setCross = [&](int v) {
    if (horizontal) SetTop(v);
    else SetLeft(v);
  };
  bool tearOff = false;
  if (across > thickness) {
    setCross(cross() + across - thickness);
    tearOff = rowIndex_ == oldRow && cross() + across > panelAcross + kTearOffDistance;
  } else if (across < 0) {
    setCross(cross() + across);
    tearOff = rowIndex_ == oldRow && cross() + across < -kTearOffDistance;
  }
  const int start = horizontal ? Left() : Top();
  if (start != newStart && !tearOff) {
    if (newStart > length) tearOff = newStart > panelAlong + kTearOffDistance;
    else tearOff = horizontal ? x < 0 && x + oldStart < -kTearOffDistance : newStart < -kTearOffDistance;
  }
  InvalidateFarCorners();
  return tearOff;
}

void TKsqCustomToolBar::InvalidateFarCorners() {
  if (!HandleAllocated()) return;
  const int w = Width(), h = Height();
  const RECT horizontal[2] = {{w - 2, 0, w, 2}, {w - 2, h - 2, w, h}};
  const RECT vertical[2] = {{0, h - 3, 3, h}, {w - 3, h - 3, w, h}};
  for (const RECT& r : Horizontal() ? horizontal : vertical) InvalidateRect(handle_, &r, FALSE);
}

// The first target under the cursor that is not the bar's parent takes it.
bool TKsqCustomToolBar::DockAtCursor() {
  const POINT cursor = CursorPos();
  for (const TDockTarget& target : dockTargets_) {
    if (!PtInRect(&target.Rect, cursor) || target.Panel == Parent()) continue;
    SetParent(target.Panel);
    if (dockPanel_ == target.Panel) {
      grabX_ = 1;
      FreeFloatingWindow();
    }
    return true;
  }
  return false;
}

void TKsqCustomToolBar::DragStep(TShiftState, int x, int y) {
  if (!dragging_) return;
  bool tearOff = false;
  if (state_ == 0 && dockPanel_) {
    tearOff = StepDocked(x, y);
  } else if (state_ == 1 && floatingWindow_) {
    // The grabbed point stays under the pointer.
    const POINT moved = ClientToScreen(POINT{x - grabX_, y - grabY_});
    floatingWindow_->SetBounds(moved.x - Left(), moved.y - Top(), floatingWindow_->Width(), floatingWindow_->Height());
  }
  if (!allowFloating_) tearOff = false;
  if (!tearOff && state_ != 1) return;
  if (dockTargets_.empty() ? false : DockAtCursor()) return;
  if (state_ == 1) return;
  const POINT cursor = CursorPos();
  MakeFloating(cursor.x, cursor.y, true);
  RecomputeDockTargets();
}
