// The bar's mouse: the grip and the floating caption start the drag; the right-hand handle,
// the floating caption buttons and a maximized MDI child's buttons track hot and pressed.
#include "KsqToolBarButton.h"
#include "KsqToolBarControl.h"

void TKsqCustomToolBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (dragging_ || button != mbLeft) return;
  const TPoint p(x, y);
  const bool designing = ComponentState().Contains(csDesigning);
  if (const TRect caption = GetCaptionOptionButtonRect(); CaptionOptionButtonCounts() && PtInRect(&caption, p)) {
    StartCaptionGlow(kGlowStep, 1);
    captionButtonDown_ = true;
    InvalidateCaptionButton();
    CaptionOptionClick();
  }
  if (state_ == 0 && !locked_ && PtInDragGrip(p)) {
    DragLoop(shift, x, y);
    return;
  }
  if (state_ != 1) {
    if (designing) return;
    // The handle drawn on a free bar opens the pop-up as on a docked one: its mark promised
    // one, and a press did nothing.
    if (ShowsHandleWithIndicator() && PtInRightHandle(p)) {
      rightHandleDown_ = true;
      Invalidate();
      OptionClick();
      return;
    }
    if (state_ != 0 || !showMDIButtons_) return;
    if (PtInMDIClose(p)) mdi_.CloseDown = true;
    else if (PtInMDIRestore(p)) mdi_.RestoreDown = true;
    else if (PtInMDIMinimize(p)) mdi_.MinimizeDown = true;
    else return;
    Invalidate();
  } else {
    if (PtInFloatingCaption(p)) {
      if (Screen->Cursor() != crSizeAll) Screen->SetCursor(crSizeAll);
      DragLoop(shift, x, y);
      return;
    }
    const TRect close = GetCloseButtonRect(), option = GetOptionButtonRect();
    if (PtInRect(&option, p) && !optionButtonDown_) {
      optionButtonDown_ = true;
      Invalidate();
      OptionClick();
    } else if (PtInRect(&close, p) && !closeButtonDown_) {
      closeButtonDown_ = true;
      Invalidate();
    }
  }
}

void TKsqCustomToolBar::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  if (dragging_) return;
  const TPoint p(x, y);
  if (!shift.Contains(ssLeft) && !locked_) {
    if (PtInDragGrip(p)) SetCursor(crSizeAll);
    else if (Cursor() == crSizeAll) SetCursor(savedCursor_);
  }
  if (ComponentState().Contains(csDesigning)) return;
  if (const bool hot = state_ != 1 && PtInRightHandle(p); hot != rightHandleHot_) {
    rightHandleHot_ = hot;
    Invalidate();
  }
  // Through the setter, so the button lit before goes out (on a button's edge the bar itself
  // takes the move).
  if (menuMode_)
    if (TKsqCustomToolBarButton* b = ButtonAtPos(x, y); b && b != hotControl_) SetHotControl(b);
  if (showMDIButtons_) TrackMDIButtons(p);
  if (CaptionOptionButtonCounts()) {
    const TRect button = GetCaptionOptionButtonRect();
    const bool hot = PtInRect(&button, p);
    if (hot && !captionButtonHot_) {
      captionButtonHot_ = true;
      StartCaptionGlow(kGlowStep, 0);
      Invalidate();
    } else if (!hot && captionButtonHot_) {
      captionButtonHot_ = false;
      StartCaptionGlow(-kGlowStep, 0);
      InvalidateCaptionButton();
    }
  }
  if (state_ == 1) {
    const TRect close = GetCloseButtonRect(), option = GetOptionButtonRect();
    const bool closeHot = PtInRect(&close, p), optionHot = PtInRect(&option, p);
    if (closeHot != closeButtonHot_ || optionHot != optionButtonHot_) Invalidate();
    closeButtonHot_ = closeHot;
    optionButtonHot_ = optionHot;
  }
}

void TKsqCustomToolBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  const TPoint p(x, y);
  if (captionButtonDown_ && CaptionOptionButtonCounts()) StartCaptionGlow(-kGlowStep, 1);
  captionButtonDown_ = false;
  if (rightHandleDown_) {
    rightHandleDown_ = false;
    Invalidate();
  }
  if (state_ == 1 && optionButtonDown_) {
    optionButtonDown_ = false;
    Invalidate();
  }
  if (!ComponentState().Contains(csDesigning) && showMDIButtons_) ReleaseMDIButtons(p);
  if (state_ == 1 && closeButtonDown_) {
    closeButtonDown_ = closeButtonHot_ = false;
    Invalidate();
    CloseFloating();
  }
}

// Outside a drag the pointer's leaving clears the hot and pressed flags.
void TKsqCustomToolBar::CMMouseLeave(TMessage& m) {
  TCustomControl::Dispatch(m);
  if (dragging_) return;
  if (Cursor() == crSizeAll) SetCursor(savedCursor_);
  if (rightHandleHot_ || rightHandleDown_) Invalidate();
  rightHandleHot_ = rightHandleDown_ = false;
  if (state_ == 1) {
    if (closeButtonHot_ || closeButtonDown_ || optionButtonHot_ || optionButtonDown_) Invalidate();
    closeButtonHot_ = closeButtonDown_ = optionButtonHot_ = optionButtonDown_ = false;
    return;
  }
  if (mdi_.CloseHot || mdi_.RestoreHot || mdi_.MinimizeHot || mdi_.CloseDown || mdi_.RestoreDown || mdi_.MinimizeDown)
    Invalidate();
  mdi_ = TMDIButtonStates{};
  if (captionButtonHot_ || captionButtonDown_) InvalidateCaptionButton();
  captionButtonHot_ = captionButtonDown_ = false;
  if (InRibbonGroup() && !ComponentState().Contains(csDesigning)) {
    groupHot_ = false;
    Invalidate();
    StartGroupGlow(-kGlowStep);
  }
}

bool TKsqCustomToolBar::PtInRightHandle(TPoint p) const {
  if (!showRightHandle_ || !showOptionIndicator_) return false;
  const TRect handle = Horizontal() ? TRect(Width() - rightHandleWidth_, 0, Width(), Height())
                                    : TRect(0, Height() - rightHandleWidth_, Width(), Height());
  return PtInRect(&handle, p);
}

// The anchor under the bar's end (docked or free, in the parent) or under the floating
// caption's buttons; the handler hears its screen point. The option pop-up is its own part.
// The application hears of the click first; it may keep the option pop-up closed.
void TKsqCustomToolBar::OptionClick() {
  if (!Parent()) return;
  const int fromEnd = state_ != 1 ? 12 : showCloseButton_ ? 40 : 20;
  const POINT screen = state_ != 1 ? Parent()->ClientToScreen(POINT{Left() + Width() - fromEnd, Top() + Height() + 1})
                                   : ClientToScreen(POINT{Width() - fromEnd, captionHeight_ - 2});
  bool show = true;
  const std::shared_ptr<bool> alive = alive_;
  OnOptionClick(this, TPoint(screen.x, screen.y), show);
  if (!*alive) return;
  if (show) ShowOptionWindow(0, 0, false);
  if (!*alive || (!rightHandleHot_ && !rightHandleDown_)) return;
  rightHandleHot_ = rightHandleDown_ = false;
  Invalidate();
}

void TKsqCustomToolBar::CaptionOptionClick() {
  if (!OnOptionClick || !Parent() || state_ == 1) return;
  const POINT screen = Parent()->ClientToScreen(POINT{Left() + Width() - 12, Top() + Height() + 1});
  bool show = true;
  OnOptionClick(this, TPoint(screen.x, screen.y), show);
}

// Over the floating caption's buttons and the right-hand handle their own hints.
void TKsqCustomToolBar::CMHintShow(TMessage& m) {
  TCustomControl::Dispatch(m);
  auto* info = reinterpret_cast<THintInfo*>(m.LParam);
  if (!info || !ShowHint()) return;
  const TPoint p(info->CursorPos.x, info->CursorPos.y);
  const TRect close = GetCloseButtonRect(), option = GetOptionButtonRect();
  if (state_ == 1 && showCloseButton_ && !closeHint_.empty() && PtInRect(&close, p)) info->HintStr = closeHint_;
  else if (state_ == 1 && showOptionButton_ && !optionHint_.empty() && PtInRect(&option, p))
    info->HintStr = optionHint_;
  else if (state_ != 1 && showOptionButton_ && !optionHint_.empty() && PtInRightHandle(p)) info->HintStr = optionHint_;
}
