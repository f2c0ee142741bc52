// Glow buttons: presses, drags and releases, hovering and its fade, repeated clicks,
// drop-down menus, keys, default and cancel buttons, accelerators and focus.
#include "KsqGlowButton.h"

#include "KsqMousePoint.h"
#include "SysUtils.h"

namespace {
// Every glow button fades in steps of this many milliseconds.
constexpr UINT kGlowFadeInterval = 30;
constexpr int kGlowStep = 20;
// The strip over which hovering lights the arrow part (narrower than the part itself).
constexpr int kDropDownHoverStrip = 12;
}  // namespace

bool TKsqCustomGlowButton::Designing() const { return ComponentState().Contains(csDesigning); }

// What a button at rest shows: latched when down in a group.
int TKsqCustomGlowButton::RestingState() const { return down_ && Grouped() ? kGlowLatched : kGlowUp; }

void TKsqCustomGlowButton::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_LBUTTONDOWN: WMLButtonDown(m); return;
    case WM_LBUTTONUP: WMLButtonUp(m); return;
    case WM_TIMER: WMTimer(m); return;
    case WM_ERASEBKGND: m.Result = 1; return;  // the paint covers every pixel
    case WM_SETFOCUS:
    case WM_KILLFOCUS: WMFocus(m); return;
    case WM_GETDLGCODE: WMGetDlgCode(m); return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: CMMouseEnterLeave(m); return;
    case CM_DIALOGKEY: CMDialogKey(m); return;
    case CM_DIALOGCHAR: CMDialogChar(m); return;
    case CM_FOCUSCHANGED: CMFocusChanged(m); return;
    case CM_BUTTONPRESSED: ButtonPressed(m); return;
    case CN_COMMAND: CNCommand(m); return;
    case CM_TEXTCHANGED: CMTextChanged(m); return;
    case CM_ENABLEDCHANGED: CMEnabledChanged(m); return;
    default: TCustomControl::Dispatch(m);
  }
}

void TKsqCustomGlowButton::WMLButtonDown(TMessage& m) {
  lButtonDownSeen_ = true;
  TCustomControl::Dispatch(m);
}

void TKsqCustomGlowButton::WMFocus(TMessage& m) {
  TCustomControl::Dispatch(m);
  SetFocused(m.Msg == WM_SETFOCUS);
}

// A toolbar that hooks the keys wants the arrows too.
void TKsqCustomGlowButton::WMGetDlgCode(TMessage& m) {
  if (OnInternalKeyDown) m.Result = DLGC_WANTARROWS;
  else TCustomControl::Dispatch(m);
}

void TKsqCustomGlowButton::CMMouseEnterLeave(TMessage& m) {
  TCustomControl::Dispatch(m);
  if (m.LParam != 0) return;  // a child's notice on its way to the parent
  if (m.Msg == CM_MOUSEENTER) MouseEntered();
  else MouseLeft();
}

void TKsqCustomGlowButton::CMFocusChanged(TMessage& m) {
  FocusChanged(m);
  TCustomControl::Dispatch(m);
}

void TKsqCustomGlowButton::CNCommand(TMessage& m) {
  if (HIWORD(m.WParam) == BN_CLICKED) Click();
}

void TKsqCustomGlowButton::CMTextChanged(TMessage& m) {
  TCustomControl::Dispatch(m);
  if (AutoSize()) ReMeasure();
}

// The window is enabled or disabled by the base; the face shows the state only once painted.
void TKsqCustomGlowButton::CMEnabledChanged(TMessage& m) {
  TCustomControl::Dispatch(m);
  Invalidate();
}

// ---- Presses ------------------------------------------------------------------------------
bool TKsqCustomGlowButton::OnArrowPart(int x, int y) const {
  return dropDownPosition_ == dpRight ? x > Width() - kDropDownPart : y > Height() - kDropDownPart;
}

bool TKsqCustomGlowButton::OpensMenuOnPress(int x, int y) const {
  if (!dropDownButton_) return AlwaysDropDown();
  if (dropDownSplit_) return OnArrowPart(x, y);
  return style_ == bsButton && groupIndex_ <= 0;
}

void TKsqCustomGlowButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  if (repeatClick_) StartRepeat();
  pressed_ = true;
  mouseDownInside_ = true;
  if (TabStop() && CanFocus()) SetFocus();
  glowStep_ = kGlowStep;
  glowMode_ = kPress;
  StartGlow();
  if (OpensMenuOnPress(x, y)) {
    OpenMenuFromPress();
    return;
  }
  if (style_ == bsCheck) SetDown(!down_);
  pressPutDown_ = style_ == bsCheck && down_ && !Grouped() && !Action();
  if (!down_) {
    buttonState_ = kGlowPressed;
    Invalidate();
  }
  if (style_ == bsCheck) {
    buttonState_ = kGlowPressed;
    Repaint();
  }
  clickPending_ = true;
}

// The release that ends this press goes to the menu: the press clicks nothing here.
void TKsqCustomGlowButton::OpenMenuFromPress() {
  hotTrack_ = false;
  OnDropDown(this);
  if (dropDownMenu_) {
    pressed_ = false;
    mouseInside_ = false;
    mouseIn_ = true;
    lButtonDownSeen_ = false;
    ControlState.Exclude(csClicked);
    SetMouseCapture(false);
    Repaint();
    PopupDropDownMenu();
    mouseDownInside_ = false;
    if (!CursorOverClient()) mouseIn_ = hotTrack_ = mouseInside_ = overDropDown_ = false;
    Repaint();
  }
  Invalidate();
}

// Below the button (ddDown) or beside it (ddRight); MenuOpen holds while the menu runs.
void TKsqCustomGlowButton::PopupDropDownMenu() {
  const POINT corner = dropDownDirection_ == ddDown ? POINT{0, Height()} : POINT{Width(), 0};
  const POINT at = ClientToScreen(corner);
  dropDownMenu_->SetPopupComponent(this);
  menuOpen_ = true;
  TScopeGuard closed([this] { menuOpen_ = false; });
  dropDownMenu_->Popup(at.x, at.y);
}

void TKsqCustomGlowButton::DropDown() {
  if (!AlwaysDropDown() && !dropDownMenu_) return;
  if (dropDownMenu_) {
    buttonState_ = kGlowPressed;
    OnDropDown(this);
    Invalidate();
    PopupDropDownMenu();
    buttonState_ = RestingState();
    Repaint();
  }
  Invalidate();
}

void TKsqCustomGlowButton::PressByKey() {
  const bool menuPress = (!dropDownButton_ && AlwaysDropDown()) ||
                         (dropDownButton_ && style_ == bsButton && groupIndex_ <= 0 && !dropDownSplit_);
  if (menuPress) {
    if (dropDownMenu_) DropDown();
    else Click();
    return;
  }
  if (style_ == bsCheck) SetDown(!down_);
  if (!down_) {
    buttonState_ = kGlowPressed;
    Invalidate();
  }
  if (style_ == bsCheck) {
    buttonState_ = kGlowPressed;
    Repaint();
  }
  Click();
}

bool TKsqCustomGlowButton::CursorOverClient() {
  POINT p;
  if (!GetCursorPos(&p)) return false;
  p = ScreenToClient(p);
  const RECT r = ClientRect();
  return PtInRect(&r, p);
}

void TKsqCustomGlowButton::UpdateOverDropDown(int x, int y) {
  const bool over = dropDownButton_ && (dropDownPosition_ == dpRight ? x > Width() - kDropDownHoverStrip
                                                                     : y > Height() - kDropDownHoverStrip);
  if (over == overDropDown_) return;
  overDropDown_ = over;
  Invalidate();
}

// A press dragged out shows the button up (or latched), dragged back pressed again.
void TKsqCustomGlowButton::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  if (!Designing()) UpdateOverDropDown(x, y);
  if (!clickPending_) {
    if (!hotTrack_) ResyncHover();
    return;
  }
  const RECT r = ClientRect();
  const bool inside = PtInRect(&r, POINT{x, y});
  // Off the button, a check button the press put down shows what a release there leaves it.
  if (pressPutDown_ && inside != down_) SetDown(inside);
  int wanted = down_ ? kGlowLatched : inside ? kGlowPressed : kGlowUp;
  if (style_ == bsCheck && down_) wanted = kGlowPressed;
  if (wanted == buttonState_) return;
  buttonState_ = wanted;
  Invalidate();
}

void TKsqCustomGlowButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  StopRepeat();
  TCustomControl::MouseUp(button, shift, x, y);
}

// The platform's release handling: MouseUp, then the click when the press began here and
// ends over the button.
void TKsqCustomGlowButton::PlatformButtonUp(TMessage& m) { TCustomControl::Dispatch(m); }

void TKsqCustomGlowButton::WMLButtonUp(TMessage& m) {
  glowStep_ = -kGlowStep;
  glowMode_ = kPress;
  mouseDownInside_ = false;
  pressedAway_ = false;
  pressPutDown_ = false;
  StartGlow();
  bool platformDone = false;
  if ((dropDownButton_ || !AlwaysDropDown()) && clickPending_) {
    clickPending_ = false;
    const RECT r = ClientRect();
    const bool inside = PtInRect(&r, PointOf(m.LParam));
    if (!SettleRelease(m, inside, platformDone)) return;
    ResyncHover();
  }
  if (lButtonDownSeen_) ControlState.Include(csClicked);
  lButtonDownSeen_ = false;
  if (!platformDone) PlatformButtonUp(m);
  if (style_ == bsCheck || Grouped()) Repaint();
  Invalidate();
}

// What the release makes of Down; false when an action that follows the button decides
// alone (the platform's handling has then run).
bool TKsqCustomGlowButton::SettleRelease(TMessage& m, bool inside, bool& platformDone) {
  auto* action = dynamic_cast<TCustomAction*>(Action());
  const bool actionFollows = checkedLinked_ || groupIndexLinked_;
  if (!Grouped()) {
    buttonState_ = kGlowUp;
    hotTrack_ = false;
    if (style_ == bsCheck && action) {
      PlatformButtonUp(m);
      platformDone = true;
      if (actionFollows || action->AutoCheck) return false;
    }
    if (style_ == bsCheck && !inside && down_) {
      SetDown(false);
      Repaint();
    }
    if (inside) Invalidate();
    return true;
  }
  if (action && actionFollows) {
    PlatformButtonUp(m);
    return false;
  }
  if (inside) {
    SetDown(!down_);
    if (down_) Repaint();
  } else if (down_) {
    buttonState_ = kGlowLatched;
    Repaint();
  }
  return true;
}

// ---- Hovering and the fade ----------------------------------------------------------------
// The mouse may have come or gone while another window held it.
void TKsqCustomGlowButton::ResyncHover() {
  if (!Enabled()) return;
  POINT p;
  if (!GetCursorPos(&p)) return;
  const bool over = FindDragTarget(p, false) == this;
  if (over == mouseIn_) return;
  Perform(over ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, 0);
}

// The capturing button hears an entry while a press is dragged off it too: only the pointer
// coming back over it makes it hot (and pressed) again.
void TKsqCustomGlowButton::MouseEntered() {
  if (Designing() || mouseIn_ || (clickPending_ && !CursorOverClient())) return;
  mouseInside_ = true;
  if (pressedAway_) pressed_ = true;
  if (!pressed_ && !(glowRunning_ && glowMode_ == kPress)) {
    glowStep_ = kGlowStep;
    glowMode_ = kHover;
  }
  StartGlow();
  Invalidate();
  hotTrack_ = true;
  mouseIn_ = true;
}

void TKsqCustomGlowButton::MouseLeft() {
  if (Designing() || !mouseIn_) return;
  mouseIn_ = hotTrack_ = mouseInside_ = overDropDown_ = false;
  if (pressed_ && mouseDownInside_) {
    pressedAway_ = true;
  } else {
    hotLevel_ = 100;
  }
  pressed_ = false;
  glowStep_ = -kGlowStep;
  glowMode_ = kHover;
  Invalidate();
  StartGlow();
}

void TKsqCustomGlowButton::WMTimer(TMessage& m) {
  if (m.WParam == kGlowTimerId) GlowTick();
  else if (m.WParam == kRepeatTimerId) RepeatTick();
  else TCustomControl::Dispatch(m);
}

// Five steps of 20 make a fade; the tick past the end stops it without another repaint (but
// for a press it ends, FinishGlow).
void TKsqCustomGlowButton::GlowTick() {
  if (glowMode_ == kFinished) return;
  int& level = glowMode_ == kPress ? downLevel_ : hotLevel_;
  level += glowStep_;
  const bool past = (level > 100 && glowStep_ > 0) || (level < 0 && glowStep_ < 0);
  if (!past) {
    Invalidate();
    return;
  }
  FinishGlow();
}

// A release's fade ends the press: the last step painted it still pressed (a press at level
// 0 shows hot), so a button the pointer is not over would stay lit (a press no pointer made, as
// a menu item's) until something else painted it.
void TKsqCustomGlowButton::FinishGlow() {
  int& level = glowMode_ == kPress ? downLevel_ : hotLevel_;
  level = glowStep_ > 0 ? 100 : 0;
  const bool pressEnded = glowMode_ == kPress && glowStep_ < 0 && (pressed_ || pressedAway_);
  if (glowMode_ == kPress && glowStep_ < 0) pressed_ = pressedAway_ = false;
  glowMode_ = kFinished;
  StopGlow();
  if (pressEnded) Invalidate();
}

// Without a window there is nothing to fade on: the fade ends where it would have.
void TKsqCustomGlowButton::StartGlow() {
  if (glowRunning_) return;
  if (!HandleAllocated()) {
    if (glowMode_ != kFinished) FinishGlow();
    return;
  }
  SetTimer(handle_, kGlowTimerId, kGlowFadeInterval, nullptr);
  glowRunning_ = true;
}

void TKsqCustomGlowButton::StopGlow() {
  if (glowRunning_ && HandleAllocated()) KillTimer(handle_, kGlowTimerId);
  glowRunning_ = false;
}

// ---- Repeated clicks ----------------------------------------------------------------------
void TKsqCustomGlowButton::StartRepeat() {
  repeatInterval_ = initRepeatPause_;
  if (!HandleAllocated()) return;
  SetTimer(handle_, kRepeatTimerId, static_cast<UINT>(repeatInterval_), nullptr);
  repeatRunning_ = true;
}

void TKsqCustomGlowButton::StopRepeat() {
  if (repeatRunning_ && HandleAllocated()) KillTimer(handle_, kRepeatTimerId);
  repeatRunning_ = false;
}

// A click that raises stops the repeating before the exception goes on.
void TKsqCustomGlowButton::RepeatTick() {
  repeatInterval_ = repeatPause_;
  if (repeatRunning_ && HandleAllocated())
    SetTimer(handle_, kRepeatTimerId, static_cast<UINT>(repeatInterval_), nullptr);
  if (!pressed_ || !MouseCapture()) return;
  TScopeGuard stopOnThrow([this] { StopRepeat(); });
  Click();
  stopOnThrow.Dismiss();
}

// ---- Keys ---------------------------------------------------------------------------------
void TKsqCustomGlowButton::KeyDown(WORD& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  if (key == VK_RETURN || key == VK_SPACE) {
    pressed_ = true;
    buttonState_ = kGlowPressed;
    Repaint();
  }
  if (key == VK_F4) DropDown();
  OnInternalKeyDown(this, key, shift);
}

void TKsqCustomGlowButton::KeyUp(WORD& key, TShiftState shift) {
  TCustomControl::KeyUp(key, shift);
  pressed_ = false;
  buttonState_ = RestingState();
  Repaint();
}

// Space and Enter reach the click handler itself, not the action.
void TKsqCustomGlowButton::KeyPress(char& key) {
  TCustomControl::KeyPress(key);
  if (key != ' ' && key != '\r') return;
  if (TCustomForm* form = ParentForm()) form->SetModalResult(modalResult_);
  OnClick(this);
}

// Enter presses the button Enter belongs to now, Escape a Cancel button, both without
// modifiers; other keys go on.
void TKsqCustomGlowButton::CMDialogKey(TMessage& m) {
  const bool ours = (m.WParam == VK_RETURN && isDefaultNow_) || (m.WParam == VK_ESCAPE && cancel_);
  if (!ours || !KeyDataToShiftState(m.LParam).Empty() || !CanFocusByKey()) {
    TCustomControl::Dispatch(m);
    return;
  }
  PressByKey();
  buttonState_ = RestingState();
  m.Result = 1;
}

void TKsqCustomGlowButton::CMDialogChar(TMessage& m) {
  const std::string caption = Caption().empty() ? WideToAnsi(wideCaption_) : Caption();
  if (!IsAccel(static_cast<char>(m.WParam), caption) || !CanFocusByKey()) {
    TCustomControl::Dispatch(m);
    return;
  }
  if (AlwaysDropDown() || dropDownMenu_) DropDown();
  else Click();
  m.Result = 1;
}

// Enter belongs to the focused glow button, or to the default one while no glow button has
// the focus.
void TKsqCustomGlowButton::FocusChanged(TMessage& m) {
  auto* focused = reinterpret_cast<TWinControl*>(m.LParam);
  isDefaultNow_ = dynamic_cast<TKsqCustomGlowButton*>(focused) ? focused == this : default_;
}

void TKsqCustomGlowButton::SetFocused(bool focused) {
  hasFocus_ = focused;
  if (!focused) {
    pressed_ = false;
    buttonState_ = RestingState();
  }
  Invalidate();
}
