// The pop-up of a compact page group, TCompactWindow (KsqToolBarCompact.cpp, with the bar's
// compact mode).
#pragma once

#include <memory>

#include "ExtCtrls.h"  // TTimer
#include "Forms.h"
#include "KsqToolBarPressWatch.h"

class TKsqCustomToolBar;
class TKsqGlowButton;
class TMinimizedRibbonWindow;

// The stay-on-top pop-up below a compact group's button showing the group's clone; it hides
// itself on the next tick after it or the program loses activation (not while a drop-down of
// the clone is open, unless the program lost it), or at a press outside it and its button, and
// then releases the button.
class TCompactWindow : public TCustomForm, public ksq_toolbar_detail::TPressWatcher {
  CLASSLIB_CLASS(TCompactWindow, TCustomForm)
  explicit TCompactWindow(TComponent* owner);
  ~TCompactWindow() override;
  static void Publish(TPublisher<TCompactWindow>& p);
  TKsqCustomToolBar* KsqToolBar() const { return toolBar_; }
  void SetKsqToolBar(TKsqCustomToolBar* v) { toolBar_ = v; }
  TKsqGlowButton* DropDownButton() const { return dropDownButton_; }
  void SetDropDownButton(TKsqGlowButton* v) { dropDownButton_ = v; }
  bool AutoHide() const { return autoHide_; }
  void SetAutoHide(bool v) { autoHide_ = v; }
  TComponent* OwnerComponent() const { return ownerComponent_; }
  TTimer* HideTimer() const { return hideTimer_.get(); }
  void SizeToToolBar();
  void SetRoundRegion();
  bool CanAutoHide();
  HWND TopLevelWindow() const;
  // While the window shows, a minimized pager's pop-up holding the group keeps from hiding;
  // it gets its auto-hide back when the window hides.
  void HoldAutoHide(TMinimizedRibbonWindow* popup);
  bool HoldsPress(HWND target, POINT at) override;
  void PressedOutside() override { Hide(); }
  // The bottom-right corner that sizes the window.
  static constexpr int kSizeGrip = 10;

 protected:
  void CreateParams(TCreateParams& params) override;
  void Dispatch(TMessage& message) override;
  void PaintWindow(HDC dc) override;
  void DoHide() override;

 private:
  void WMActivate(TMessage& m);
  void ProgramDeactivated();
  void HideTick();
  void GiveBackAutoHide();

  TKsqCustomToolBar* toolBar_ = nullptr;
  bool autoHide_ = true;
  TComponent* ownerComponent_;
  std::unique_ptr<TTimer> hideTimer_;
  TKsqGlowButton* dropDownButton_ = nullptr;
  bool holdsPopup_ = false, popupAutoHide_ = false;
};
