/*
 * Carries mouse, focus and other change notifications through overridable hooks into a small draw
 * state, and repaints when the change is among the control's redraw triggers and updates are not
 * locked. The library handles each message first and the hook follows, so a derived class changes
 * its reaction by overriding the hook. The second half picks the theme: a style object belongs to
 * one control and defers to a shared manager if allowed. The manager keeps plain pointers to its
 * controls, so registration and free notification must stay paired on both sides.
 */
#include "ZqXPCore.h"

#include "ZqXPLooks.h"

#include <algorithm>

#include "Forms.h"

CLASSLIB_IMPLEMENT(TZqXPCustomComponent)
CLASSLIB_IMPLEMENT(TZqXPCustomControl)
CLASSLIB_IMPLEMENT(TZqXPStyle)
CLASSLIB_IMPLEMENT(TZqXPStyleManager)
CLASSLIB_IMPLEMENT(TZqXPCustomStyleControl)

// ---- TZqXPCustomControl -------------------------------------------------------------------
TZqXPCustomControl::TZqXPCustomControl(TComponent* owner) : TZqExCustomControl(owner) {
  // csOpaque promises that the control fills its whole client area, so a derived Paint must leave
  // no part undrawn.
  ControlStyle.Include(csOpaque).Include(csReplicatable);
  DoubleBuffered = true;
  // The corners outside the rounded frame show the parent, as controls do by default.
  SetParentColor(true);
  // Moves, border, position, size and parent font changes are left out; a class that depends on
  // one adds its trigger or redraws from its own hook.
  RedrawTriggers = {rtTextChanged, rtEnabledChanged, rtFocusChanged, rtMouseDown,
                    rtMouseEnter,  rtMouseLeave,     rtMouseUp,      rtParentColorChanged};
}

void TZqXPCustomControl::EndUpdate() {
  // The lock is a flag and not a count, so the first EndUpdate ends nested BeginUpdate calls as
  // well.
  locked_ = false;
  Redraw();
}

void TZqXPCustomControl::Redraw() {
  if (!locked_) Invalidate();
}

void TZqXPCustomControl::RedrawOn(TZqXPRedrawTrigger trigger) {
  if (RedrawTriggers.Contains(trigger)) Redraw();
}

// The modal result goes to the form first (0 too), so the handler may still change it.
void TZqXPCustomControl::Click() {
  if (TCustomForm* form = ParentForm()) form->SetModalResult(modalResult_);
  TZqExCustomControl::Click();
}

void TZqXPCustomControl::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_LBUTTONDOWN:
    // The second press of a double click arrives as its own message and must set the pressed state
    // like the first.
    case WM_LBUTTONDBLCLK:
      TZqExCustomControl::Dispatch(m);
      leftDown_ = true;
      HookMouseDown();
      return;
    case WM_LBUTTONUP:
      TZqExCustomControl::Dispatch(m);
      // A release whose press did not begin on this control must not run the mouse-up hook.
      if (!leftDown_) return;
      leftDown_ = false;
      HookMouseUp();
      PassMouseToControlUnderCursor();
      return;
    case WM_MOUSEMOVE:
      TZqExCustomControl::Dispatch(m);
      HookMouseMove();
      return;
    case WM_WINDOWPOSCHANGED:
      TZqExCustomControl::Dispatch(m);
      HookPosChanged();
      return;
    case CM_BORDERCHANGED:
      TZqExCustomControl::Dispatch(m);
      HookBorderChanged();
      return;
    default: TZqExCustomControl::Dispatch(m);
  }
}

// This control held the mouse, so the one under the cursor missed its enter message.
void TZqXPCustomControl::PassMouseToControlUnderCursor() {
  POINT p;
  if (!GetCursorPos(&p)) return;
  auto* other = dynamic_cast<TZqXPCustomControl*>(TWinControl::FindControl(WindowFromPoint(p)));
  // The cast gives null for windows that are not XP-look controls, and this control needs no enter
  // call for itself.
  if (other && other != this) other->HookMouseEnter();
}

void TZqXPCustomControl::HookFocusedChanged(TWinControl* focused) {
  if (focused == this) {
    Include(dsFocused);
  } else {
    Exclude(dsFocused);
    // A control that loses focus while pressed would otherwise stay drawn as pressed.
    Exclude(dsPressed);
  }
  TCustomForm* form = ParentForm();
  // Also true when this control itself is the active one; without a form it is false.
  siblingActive_ = form && dynamic_cast<TZqXPCustomControl*>(form->ActiveControl());
  RedrawOn(rtFocusChanged);
}

void TZqXPCustomControl::HookMouseDown() {
  // Focus comes before the pressed flag, because the focus hook clears that flag whenever another
  // control is the focused one.
  if (!Focused() && CanFocus()) SetFocus();
  Include(dsPressed);
  RedrawOn(rtMouseDown);
}

void TZqXPCustomControl::HookMouseUp() {
  Exclude(dsPressed);
  RedrawOn(rtMouseUp);
}

void TZqXPCustomControl::HookMouseEnter() {
  // In the designer the control never turns hot, yet the event below still fires.
  if (!Designing()) {
    Include(dsHot);
    RedrawOn(rtMouseEnter);
  }
  OnMouseEnter(this);
}

void TZqXPCustomControl::HookMouseLeave() {
  if (!Designing()) {
    Exclude(dsHot);
    RedrawOn(rtMouseLeave);
  }
  OnMouseLeave(this);
}

void TZqXPCustomControl::HookMouseMove() {
  // rtMouseMove is not a default trigger, so moves cost no repaint unless a class asks for them.
  if (!Designing()) RedrawOn(rtMouseMove);
}

void TZqXPCustomControl::NotifyTextChange() {
  TZqExCustomControl::NotifyTextChange();
  HookTextChanged();
}

// Accelerators click a focused control, or any control with Alt held.
bool TZqXPCustomControl::QueryWantKey(WORD key, TShiftState shift, const std::string& keyText) {
  // With the caption "&Save", Alt+S clicks from elsewhere on the form, while a plain S works only
  // when this control has the focus.
  if (IsAccel(static_cast<char>(key), Caption()) && CanFocusByKey() && (Focused() || shift.Contains(ssAlt))) {
    Click();
    return true;
  }
  return TZqExCustomControl::QueryWantKey(key, shift, keyText);
}

void TZqXPCustomControl::NotifyBoundsChange() {
  TZqExCustomControl::NotifyBoundsChange();
  // Runs on every bounds change; derived controls rebuild size-dependent bitmaps in this hook.
  HookResized();
}

void TZqXPCustomControl::NotifyFocusChange(TWinControl* control) {
  TZqExCustomControl::NotifyFocusChange(control);
  HookFocusedChanged(control);
}

void TZqXPCustomControl::NotifyEnabledChange() {
  TZqExCustomControl::NotifyEnabledChange();
  HookEnabledChanged();
}

void TZqXPCustomControl::NotifyParentFontChange() {
  TZqExCustomControl::NotifyParentFontChange();
  HookParentFontChanged();
}

void TZqXPCustomControl::NotifyParentColorChange() {
  TZqExCustomControl::NotifyParentColorChange();
  HookParentColorChanged();
}

void TZqXPCustomControl::NotifyMouseEnter(TControl* control) {
  TZqExCustomControl::NotifyMouseEnter(control);
  HookMouseEnter();
}

void TZqXPCustomControl::NotifyMouseLeave(TControl* control) {
  TZqExCustomControl::NotifyMouseLeave(control);
  HookMouseLeave();
}

// ---- TZqXPStyle ---------------------------------------------------------------------------
void TZqXPStyle::Publish(TPublisher<TZqXPStyle>& p) {
  p.Property("Theme", &TZqXPStyle::Theme, &TZqXPStyle::SetTheme).Default(WindowsXP);
  p.Property("UseStyleManager", &TZqXPStyle::UseStyleManager, &TZqXPStyle::SetUseStyleManager).Default(true);
}

void TZqXPStyle::Assign(TPersistent* source) {
  if (auto* s = dynamic_cast<TZqXPStyle*>(source)) {
    // Only the settings are copied, through the setters so that changes repaint; control_ stays,
    // as a style remains tied to its own control.
    SetTheme(s->theme_);
    SetUseStyleManager(s->useStyleManager_);
    return;
  }
  TPersistent::Assign(source);
}

void TZqXPStyle::SetTheme(TZqXPTheme v) {
  if (v == theme_) return;
  theme_ = v;
  // A style may exist without a control, so the pointer is tested before use.
  if (control_) control_->Redraw();
}

void TZqXPStyle::SetUseStyleManager(bool v) {
  if (v == useStyleManager_) return;
  useStyleManager_ = v;
  if (control_) control_->Redraw();
}

TZqXPTheme TZqXPStyle::GetTheme() const {
  // A style set to OfficeXP under a WindowsXP manager yields WindowsXP until UseStyleManager is
  // turned off or the manager goes away.
  if (useStyleManager_ && control_ && control_->StyleManager()) return control_->StyleManager()->Theme();
  return theme_;
}

// ---- TZqXPStyleManager --------------------------------------------------------------------
void TZqXPStyleManager::Publish(TPublisher<TZqXPStyleManager>& p) {
  p.Property("Theme", &TZqXPStyleManager::Theme, &TZqXPStyleManager::SetTheme).Default(WindowsXP);
  p.Event("OnThemeChanged", &TZqXPStyleManager::OnThemeChanged);
}

TZqXPStyleManager::~TZqXPStyleManager() {
  // Redraw only invalidates, so the painting happens later, once the free notification has cleared
  // each control's link and its own theme applies.
  RedrawControls();
  controls_.clear();
}

void TZqXPStyleManager::SetTheme(TZqXPTheme v) {
  if (v == theme_) return;
  theme_ = v;
  // The handler runs with the new theme already set but before the controls are told to redraw.
  OnThemeChanged(this);
  RedrawControls();
}

void TZqXPStyleManager::RedrawControls() {
  for (TZqXPCustomControl* c : controls_) c->Redraw();
}

void TZqXPStyleManager::RegisterControls(const std::vector<TZqXPCustomControl*>& controls) {
  // A control is listed once however often it is registered. This does not set the control's own
  // manager link: one registered directly is redrawn but keeps its theme, and must be unregistered
  // before it is destroyed. SetStyleManager takes care of both sides.
  for (TZqXPCustomControl* c : controls)
    if (std::find(controls_.begin(), controls_.end(), c) == controls_.end()) controls_.push_back(c);
}

void TZqXPStyleManager::UnregisterControls(const std::vector<TZqXPCustomControl*>& controls) {
  // A control that is not in the list is passed over without effect.
  for (TZqXPCustomControl* c : controls)
    controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
}

// ---- TZqXPCustomStyleControl --------------------------------------------------------------
TZqXPCustomStyleControl::TZqXPCustomStyleControl(TComponent* owner)
    : TZqXPCustomControl(owner), style_(std::make_unique<TZqXPStyle>(this)) {}

TZqXPCustomStyleControl::~TZqXPCustomStyleControl() {
  // The manager holds a bare pointer, which would dangle at its next redraw if the control stayed
  // listed.
  if (styleManager_) styleManager_->UnregisterControls({this});
}

void TZqXPCustomStyleControl::SetStyleManager(TZqXPStyleManager* manager) {
  if (manager == styleManager_) return;
  // The old manager is released completely before the new one is linked; otherwise its theme
  // changes would still redraw this control.
  if (styleManager_) {
    styleManager_->UnregisterControls({this});
    styleManager_->RemoveFreeNotification(this);
  }
  if (manager) {
    manager->RegisterControls({this});
    // The notification lets this control drop its pointer when the manager is destroyed first.
    manager->FreeNotification(this);
  }
  styleManager_ = manager;
  Redraw();
}

// Only the manager in use is forgotten: clearing the link to a live manager would leave
// this control in its list after the control is gone.
void TZqXPCustomStyleControl::Notification(TComponent* component, TOperation operation) {
  TZqXPCustomControl::Notification(component, operation);
  if (operation == opRemove && component == styleManager_) styleManager_ = nullptr;
}

// The theme is worked out on each call and not kept, so colours read while painting follow the
// current style and manager.
const TZqXPLook& TZqXPCustomStyleControl::Look() const { return ZqXPLook(Style()->GetTheme()); }
