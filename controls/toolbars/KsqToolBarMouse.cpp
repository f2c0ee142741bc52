// The bar's mouse: the grip and the floating caption start the drag; the right-hand handle,
// the floating caption buttons and a maximized MDI child's buttons track hot and pressed.
#include "KsqToolBar.h"

void TKsqCustomToolBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (dragging_ || button != mbLeft) return;
  const TPoint p(x, y);
  const bool designing = ComponentState().Contains(csDesigning);
  if (const TRect caption = GetCaptionOptionButtonRect(); CaptionOptionButtonCounts() && PtInRect(&caption, p)) {
    StartCaptionGlow(kGlowStep, 1);
    captionButtonDown_ = true;
    InvalidateCaptionButton();
  }
  if (state_ == 0) {
    if (!locked_ && PtInDragGrip(p)) {
      DragLoop(shift, x, y);
      return;
    }
    if (designing || !showMDIButtons_) return;
    if (PtInMDIClose(p)) mdi_.CloseDown = true;
    else if (PtInMDIRestore(p)) mdi_.RestoreDown = true;
    else if (PtInMDIMinimize(p)) mdi_.MinimizeDown = true;
    else return;
    Invalidate();
  } else if (state_ == 1) {
    if (PtInFloatingCaption(p)) {
      if (Screen->Cursor() != crSizeAll) Screen->SetCursor(crSizeAll);
      DragLoop(shift, x, y);
      return;
    }
    const TRect close = GetCloseButtonRect();
    if (PtInRect(&close, p) && !closeButtonDown_) {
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
  if (menuMode_)
    if (TKsqCustomToolBarButton* b = ButtonAtPos(x, y); b && b != hotControl_) hotControl_ = b;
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
    const TRect close = GetCloseButtonRect();
    if (const bool hot = PtInRect(&close, p); hot != closeButtonHot_) {
      closeButtonHot_ = hot;
      Invalidate();
    }
  }
}

void TKsqCustomToolBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  const TPoint p(x, y);
  if (captionButtonDown_ && CaptionOptionButtonCounts()) StartCaptionGlow(-kGlowStep, 1);
  captionButtonDown_ = false;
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
