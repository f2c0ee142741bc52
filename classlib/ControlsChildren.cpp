// A windowed control's children: z-order, alignment, showing, focus and tab order.
#include "Controls.h"

#include <algorithm>

#include "ControlsInternal.h"
#include "Forms.h"

using namespace controls_internal;

// ---- Children -----------------------------------------------------------------------------
void TWinControl::InsertControl(TControl* control) {
  // The notice goes out before the control is linked, so a handler still finds controls_ without
  // it. RemoveControl mirrors this and sends its own after unlinking.
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(control), TRUE);
  control->parent_ = this;
  controls_.push_back(control);
  // Only windowed children enter tabList_, at the end, so the order of insertion is the first tab
  // order.
  if (auto* w = dynamic_cast<TWinControl*>(control)) tabList_.push_back(w);
  // A control that is still loading skips these notices; Loaded performs the Ctl3D one for it
  // later.
  if (!control->ComponentState().Contains(csLoading)) {
    control->Perform(CM_PARENTFONTCHANGED);
    control->Perform(CM_PARENTCOLORCHANGED);
    control->Perform(CM_PARENTSHOWHINTCHANGED);
    control->Perform(CM_PARENTBIDIMODECHANGED);
    control->Perform(CM_PARENTCTL3DCHANGED);
  }
  if (auto* w = dynamic_cast<TWinControl*>(control)) {
    // Two existing windows are relinked in place. A child window whose new parent has no window is
    // destroyed instead, and UpdateControlState makes it again if the chain above shows.
    if (w->handle_ && handle_) ::SetParent(w->handle_, handle_);
    else if (w->handle_) w->DestroyHandle();
    w->UpdateControlState();
  } else {
    control->Invalidate();
  }
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(control), TRUE);
  if (control->align_ != alNone) Realign();
}

void TWinControl::RemoveControl(TControl* control) {
  // Sent while the child is still in the lists and has its parent, the reverse of the order in
  // InsertControl.
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(control), FALSE);
  if (auto* w = dynamic_cast<TWinControl*>(control)) {
    // The focus is taken away while the child is still linked and its window still exists.
    if (TCustomForm* form = GetFocusForm(this); form && !ComponentState().Contains(csDestroying))
      form->DefocusControl(w, true);
    // SetParentKeepingWindow sets keepWindow_ so that the window survives the removal and
    // InsertControl can move it.
    if (!w->keepWindow_) w->DestroyHandle();
    tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), w), tabList_.end());
  } else {
    control->Invalidate();
  }
  // The control may be freed after its removal, and this global pointer would then dangle.
  if (mouseControl == control) mouseControl = nullptr;
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
  control->parent_ = nullptr;
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(control), FALSE);
  if (control->align_ != alNone && !ComponentState().Contains(csDestroying)) Realign();
}

void TWinControl::SetParentKeepingWindow(TWinControl* parent) {
  keepWindow_ = true;
  {
    // The guard clears the flag even when SetParent throws; left set, it would keep the window on
    // a later ordinary removal.
    TScopeGuard restore([this] { keepWindow_ = false; });
    TControl::SetParent(parent);
  }
  // Without a new parent nothing takes over the kept window, so it goes after all.
  if (!parent) DestroyHandle();
}

bool TWinControl::ContainsControl(TControl* control) const {
  // The walk starts at the control itself, so a control contains itself; null gives false.
  for (TControl* c = control; c; c = c->parent_)
    if (c == this) return true;
  return false;
}

TControl* TWinControl::ControlAtPos(POINT p, bool allowDisabled, bool allowWinControls) {
  // Later children lie on top, so the search runs from the back of the list and the topmost hit
  // wins.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* c = *it;
    if (!allowWinControls && dynamic_cast<TWinControl*>(c)) continue;
    if (!c->visible_ || (!allowDisabled && !c->enabled_)) continue;
    RECT r = c->BoundsRect();
    if (!PtInRect(&r, p)) continue;
    // The point becomes relative to the child: (30, 25) over a child at (20, 10) is tested as (10,
    // 15). A child answering 0 lets the search go on to those beneath it.
    POINT local{p.x - c->left_, p.y - c->top_};
    if (c->Perform(CM_HITTEST, 0, LParamOf(local)) != 0) return c;
  }
  return nullptr;
}

void TWinControl::Broadcast(TMessage& m) {
  // The size is read again on each round because a handler may add or remove children. The first
  // one to set a nonzero Result ends the round.
  for (size_t i = 0; i < controls_.size(); ++i) {
    controls_[i]->WindowProc(m);
    if (m.Result != 0) return;
  }
}

void TWinControl::NotifyControls(UINT msg) {
  TMessage m{msg, 0, 0, 0};
  Broadcast(m);
}

void TWinControl::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  // Children with another owner are passed over, although they sit in this control.
  for (TControl* c : controls_)
    if (c->Owner() == root) proc(c);
}

void TWinControl::Loaded() {
  TControl::Loaded();
  if (parent_ && parentCtl3D_) Perform(CM_PARENTCTL3DCHANGED);
  // Layout requests made during loading were dropped by Realign, so this one makes up for them.
  Realign();
}

void TWinControl::EnableAlign() {
  // Disabling nests: only the call that brings the count back to zero lays out the children.
  if (--alignDisabled_ == 0) Realign();
}

void TWinControl::Realign() {
  if (alignDisabled_ > 0 || ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  AlignChildren();
}

void TWinControl::FlipChildren(bool allLevels) {
  // A copy keeps both loops valid if controls_ changes while the children are moved.
  const std::vector<TControl*> children = controls_;
  const int width = ClientWidth();
  DisableAlign();
  for (TControl* c : children) {
    // Mirrors the child within the client width: at 200, a child at 10 that is 50 wide moves to
    // 140.
    c->SetLeft(width - c->Left() - c->Width());
    if (c->Align() == alLeft || c->Align() == alRight) c->SetAlign(c->Align() == alLeft ? alRight : alLeft);
    const TAnchors anchors = c->Anchors();
    // Only a child anchored to exactly one side swaps it; with both or neither there is nothing to
    // mirror.
    if (anchors.Contains(akLeft) != anchors.Contains(akRight))
      c->SetAnchors(anchors - TAnchors{akLeft, akRight} + TAnchors{anchors.Contains(akLeft) ? akRight : akLeft});
  }
  EnableAlign();
  if (!allLevels) return;
  // Deeper levels come after EnableAlign, so they mirror within the widths that the layout has
  // just given them.
  for (TControl* c : children)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->FlipChildren(true);
}

void TWinControl::AdjustClientRect(RECT& rect) { InflateRect(&rect, -borderWidth_, -borderWidth_); }

void TWinControl::AlignControl(TControl* control) {
  if (alignDisabled_ > 0 || ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  AlignChildren(control);
}

void TWinControl::AlignChildren(TControl* moved) {
  // A request that arrives while the children are being placed is dropped, which stops the layout
  // from recursing.
  if (aligning_) return;
  aligning_ = true;
  TScopeGuard done([this] { aligning_ = false; });
  RECT r = ClientRect();
  AdjustClientRect(r);
  AlignControls(moved, r);
}

void TWinControl::AlignControls(TControl*, RECT& rect) {
  RECT client = ClientRect();
  int cw = client.right, ch = client.bottom;
  // Anchored children follow the change of the client size since the last layout.
  if (oldParentWidth_ >= 0)
    for (TControl* c : std::vector<TControl*>(controls_)) c->AnchorMove(oldParentWidth_, oldParentHeight_, cw, ch);
  // Stored only after the anchors have moved, since they need the previous size to work out the
  // change.
  oldParentWidth_ = cw;
  oldParentHeight_ = ch;
  // Each side takes its strip from what is left, so the order decides the corners. In a 200 by 100
  // area, a top child 20 high and a left child 50 wide leave the client child 150 by 80 at (50,
  // 20).
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) {
    std::vector<TControl*> list;
    for (TControl* c : controls_)
      if (c->align_ == a && c->visible_) list.push_back(c);
    // Within one side, the control nearest that side goes first.
    std::stable_sort(list.begin(), list.end(), [a](TControl* x, TControl* y) {
      switch (a) {
        case alTop: return x->top_ < y->top_;
        // Bottom and right compare the far edges, largest first. Equal edges keep the order of
        // controls_, as the sort is stable.
        case alBottom: return x->top_ + x->height_ > y->top_ + y->height_;
        case alLeft: return x->left_ < y->left_;
        case alRight: return x->left_ + x->width_ > y->left_ + y->width_;
        default: return false;
      }
    });
    for (TControl* c : list) {
      int w = rect.right - rect.left, h = rect.bottom - rect.top;
      switch (a) {
        case alTop:
          c->SetBounds(rect.left, rect.top, w, c->height_);
          // The height is read after SetBounds, so the strip taken off is the one the child really
          // ended up with.
          rect.top += c->height_;
          break;
        case alBottom:
          c->SetBounds(rect.left, rect.bottom - c->height_, w, c->height_);
          rect.bottom -= c->height_;
          break;
        case alLeft:
          c->SetBounds(rect.left, rect.top, c->width_, h);
          rect.left += c->width_;
          break;
        case alRight:
          c->SetBounds(rect.right - c->width_, rect.top, c->width_, h);
          rect.right -= c->width_;
          break;
        // The rectangle is not reduced here, so several client children share the same area. Sides
        // that take more than there is would make the size negative, hence the floor of zero.
        default: c->SetBounds(rect.left, rect.top, std::max(w, 0), std::max(h, 0)); break;
      }
    }
  }
}

// ---- Showing ------------------------------------------------------------------------------
void TWinControl::UpdateShowing() {
  // A form shows on its own; other controls need a parent or a parent window that shows.
  bool topLevel = parentWindow_ != nullptr || dynamic_cast<TCustomForm*>(this) != nullptr;
  bool should = visible_ && (parent_ ? parent_->Showing() : topLevel);
  // A window is made only when it first has to show; hiding never makes one.
  if (should && !handle_) CreateHandle();
  if (handle_ && should != showing_) {
    showing_ = should;
    // If a handler throws, showing_ goes back to its old value, so a later call tries the change
    // again.
    TScopeGuard rollback([this, should] { showing_ = !should; });
    Perform(CM_SHOWINGCHANGED);
    rollback.Dismiss();
  }
  // Children follow after this control has settled, because each asks its parent whether it shows.
  for (TControl* c : std::vector<TControl*>(controls_))
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->UpdateShowing();
}

void TWinControl::UpdateControlState() {
  for (TWinControl* c = this; c; c = c->parent_) {
    // A chain that ends in neither a form nor a parent window is not attached to anything yet, so
    // no windows are made for it.
    if (!c->parent_ && !c->parentWindow_ && !dynamic_cast<TCustomForm*>(c)) return;
    if (!c->parent_) break;
  }
  UpdateShowing();
}

// ---- Focus and tab order ------------------------------------------------------------------
bool TWinControl::Focused() { return handle_ && GetFocus() == handle_; }

bool TWinControl::CanFocus() {
  TCustomForm* form = ParentForm();
  if (!form) return false;
  for (TWinControl* c = this; c; c = c->parent_) {
    // One hidden or disabled control on the way up, the form included, rules out the focus.
    if (!c->visible_ || !c->enabled_) return false;
    if (c == form) return true;
  }
  return false;
}

void TWinControl::SetFocus() {
  // The form comes first so that it can keep track of its focused control; the direct call serves
  // a control without one.
  if (TCustomForm* form = GetFocusForm(this)) form->FocusControl(this);
  else if (handle_) ::SetFocus(handle_);
}

void TWinControl::SetTabStop(bool v) {
  if (v == tabStop_) return;
  tabStop_ = v;
  if (handle_) {
    // A window that already exists has its style bit changed in place; no new window is made.
    LONG style = GetWindowLongA(handle_, GWL_STYLE);
    SetWindowLongA(handle_, GWL_STYLE, v ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP));
  }
  Perform(CM_TABSTOPCHANGED);
}

int TWinControl::TabOrder() const {
  if (!parent_) return -1;
  auto& list = parent_->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int order) {
  if (!parent_) return;
  auto& list = parent_->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  // Taken out first, so order counts positions among the others: in A B C D, moving A to 2 gives B
  // C A D. An order out of range puts the control last.
  list.erase(it);
  int n = static_cast<int>(list.size());
  if (order < 0 || order > n) order = n;
  list.insert(list.begin() + order, this);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) {
  // Each control comes directly before its own descendants, so the list runs depth first.
  for (TWinControl* c : tabList_) {
    list.push_back(c);
    c->GetTabOrderList(list);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop, bool checkParent) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  int n = static_cast<int>(list.size());
  auto it = std::find(list.begin(), list.end(), current);
  // An unknown current starts one step outside the list: of three controls, forward looks at 0
  // first and backward at 2.
  int start = it == list.end() ? (goForward ? n - 1 : 0) : static_cast<int>(it - list.begin());
  int i = start;
  for (int step = 0; step < n; ++step) {
    i = goForward ? (i + 1) % n : (i - 1 + n) % n;
    TWinControl* c = list[i];
    // Back at current the circle is complete, and current itself is never the answer.
    if (c == current) break;
    if ((!checkTabStop || c->tabStop_) && (!checkParent || c->parent_ == this) && c->CanFocusByKey()) return c;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
  // Without the tab stop test, the search is limited to direct children of this control.
  if (TWinControl* c = FindNextControl(current, goForward, checkTabStop, !checkTabStop)) c->SetFocus();
}

// The form lets go of the focus when its holder goes away.
void TWinControl::RemoveFocus() {
  if (TCustomForm* form = GetFocusForm(this)) form->DefocusControl(this, false);
}
