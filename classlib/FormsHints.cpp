// The application's hints: which control's hint shows, when, and for how long.
#include "Forms.h"

#include <windowsx.h>

#include <algorithm>

#include "FormsInternal.h"

using namespace forms_internal;

namespace {
std::string ShortHint(const std::string& hint) { return hint.substr(0, hint.find('|')); }
std::string LongHint(const std::string& hint) {
  size_t bar = hint.find('|');
  return bar == std::string::npos ? hint : hint.substr(bar + 1);
}
}  // namespace

void TApplication::SetShowHint(bool v) {
  if (v == showHint_) return;
  showHint_ = v;
  if (v) {
    MakeHintWindow(HintWindowClass);
  } else {
    CancelHint();
    delete hintWindow_;
    hintWindow_ = nullptr;
  }
}

void TApplication::SetHint(const std::string& hint) {
  if (hint == hint_) return;
  hint_ = hint;
  OnHint(this);
  ForEachEvents([&](TApplicationEvents* e) { e->OnHint(this); });
}

void TApplication::HintMouseMessage(TControl* control, TMessage& m) {
  if (!showHint_) return;
  POINT local{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
  POINT p = control->ClientToScreen(local);
  // A disabled graphic child gets no mouse messages but still has its hint; a control that
  // shows none lends the mouse to the nearest parent that does.
  if (auto* w = dynamic_cast<TWinControl*>(control))
    if (TControl* child = w->ControlAtPos(local, true)) control = child;
  while (control && !control->ShowHint()) control = control->Parent();
  if (!control) {
    CancelHint();
    return;
  }
  if (control == hintControl_) {
    hintMousePos_ = p;
    // Leaving the area the hint was meant for asks the control again, soon.
    if (hintAsked_ && !PtInRect(&hintCursorRect_, p)) {
      bool wasShown = hintWindow_ && hintWindow_->HandleAllocated() && IsWindowVisible(hintWindow_->Handle());
      HideHintWindow();
      hintAsked_ = false;
      StartHintTimer(kHintTimer, wasShown ? HintShortPause : HintPause);
    }
    return;
  }
  bool wasShown = hintWindow_ && hintWindow_->HandleAllocated() && IsWindowVisible(hintWindow_->Handle());
  CancelHint();
  hintControl_ = control;
  hintMousePos_ = p;
  SetHint(LongHint(control->Hint()));
  StartHintTimer(kHintTimer, wasShown ? HintShortPause : HintPause);
}

void TApplication::StartHintTimer(UINT_PTR id, int ms) {
  UINT_PTR timer = SetTimer(handle_, id, static_cast<UINT>(std::max(ms, 1)), nullptr);
  if (id == kHintTimer) hintTimer_ = timer;
}

void TApplication::ActivateHint(POINT cursorPos) {
  if (TControl* c = FindDragTarget(cursorPos, true)) DoShowHint(c, cursorPos);
}

void TApplication::CancelHint() {
  if (hintTimer_) KillTimer(handle_, kHintTimer);
  hintTimer_ = 0;
  hintControl_ = nullptr;
  hintAsked_ = false;
  HideHintWindow();
}

void TApplication::HideHintWindow() {
  KillTimer(handle_, kHintHideTimer);
  if (hintWindow_ && hintWindow_->HandleAllocated() && hintWindow_->ShouldHideHint())
    ShowWindow(hintWindow_->Handle(), SW_HIDE);
}

void TApplication::MakeHintWindow(TClass windowClass) {
  if (!windowClass || !windowClass->InheritsFrom(THintWindow::StaticClass())) windowClass = THintWindow::StaticClass();
  if (hintWindow_ && hintWindow_->ClassType() == windowClass) return;
  delete hintWindow_;
  hintWindow_ = static_cast<THintWindow*>(windowClass->Create(nullptr));
}

// Asks the control (CM_HINTSHOW, a nonzero answer refuses) and the OnShowHint handlers for
// the hint at a screen point, then shows it where and how the hint info says.
void TApplication::DoShowHint(TControl* control, POINT cursorPos) {
  if (!showHint_ || !control->ShowHint()) return;
  THintInfo info;
  info.HintControl = control;
  info.HintColor = HintColor;
  info.HintMaxWidth = Screen ? Screen->Width() : 640;
  info.CursorPos = control->ScreenToClient(cursorPos);
  info.CursorRect = control->ClientRect();
  info.HideTimeout = HintHidePause;
  info.HintStr = ShortHint(control->Hint());
  info.HintPos = {cursorPos.x, cursorPos.y + GetSystemMetrics(SM_CYCURSOR) * 3 / 4};
  info.HintWindowClass = HintWindowClass;
  bool canShow = control->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
  OnShowHint(info.HintStr, canShow, info);
  ForEachEvents([&](TApplicationEvents* e) { e->OnShowHint(info.HintStr, canShow, info); });
  hintControl_ = control;
  hintAsked_ = true;
  POINT topLeft = control->ClientToScreen({info.CursorRect.left, info.CursorRect.top});
  hintCursorRect_ = {topLeft.x, topLeft.y, topLeft.x + info.CursorRect.right - info.CursorRect.left,
                     topLeft.y + info.CursorRect.bottom - info.CursorRect.top};
  if (!canShow || info.HintStr.empty()) {
    HideHintWindow();
    return;
  }
  MakeHintWindow(info.HintWindowClass ? info.HintWindowClass : HintWindowClass);
  hintWindow_->SetColor(info.HintColor == clNone ? HintColor : info.HintColor);
  if (Screen) hintWindow_->SetFont(Screen->HintFont());
  RECT r = hintWindow_->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
  OffsetRect(&r, info.HintPos.x - r.left, info.HintPos.y - r.top);
  hintWindow_->ActivateHintData(r, info.HintStr, info.HintData);
  if (info.HideTimeout > 0) StartHintTimer(kHintHideTimer, info.HideTimeout);
  if (info.ReshowTimeout > 0) {
    // The control wants to be asked again (its hint changes while the mouse rests).
    hintAsked_ = false;
    StartHintTimer(kHintTimer, info.ReshowTimeout);
  }
}
