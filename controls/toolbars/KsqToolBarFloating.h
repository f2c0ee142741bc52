// The floating window of a torn-off toolbar, TFloatingWindow (KsqToolBarFloating.cpp).
#pragma once

#include <cstdint>

#include "Forms.h"
#include "Graphics.h"

class TKsqCustomToolBar;

// The small borderless tool window of a torn-off toolbar: a frame around the bar, its size
// the bar's plus the frame, and edge drags that wrap the bar into more or fewer rows.
class TFloatingWindow : public TCustomForm {
  CLASSLIB_CLASS(TFloatingWindow, TCustomForm)
  explicit TFloatingWindow(TComponent* owner);
  // Lets go of its toolbar first: the bar becomes free and forgets the window.
  ~TFloatingWindow() override;
  static void Publish(TPublisher<TFloatingWindow>& p);
  TKsqCustomToolBar* KsqCustomToolBar() const { return toolBar_; }
  // Set by the toolbar; the window adapts to it.
  void SetKsqCustomToolBar(TKsqCustomToolBar* bar);
  TComponent* OwnerComponent() const { return ownerComponent_; }
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int v);
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor v) { borderColor_ = v; }
  bool Resizing() const { return resizing_; }
  uint8_t ResizeEdge() const { return resizeEdge_; }
  int ResizeDirection() const { return resizeDirection_; }
  // The bar's size plus the frame; the bar inside the frame.
  void UpdateFrameSize();
  // Active when it is about to be freed, the window makes the form active.
  void PassActivationTo(TCustomForm* form);
  // Shows the window beside the form that has the activation, which keeps it.
  void ShowInactive();

 protected:
  void Loaded() override;
  // Shown or clicked, the window leaves the activation where it is.
  void WndProc(TMessage& m) override;
  // The frame after the form's face.
  void PaintWindow(HDC dc) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  friend class TKsqCustomToolBar;
  void SetEdgeCursor(int x, int y);
  void DragEdge(int x, int y);
  // SetFloatingRows on the bar; repaints when the rows changed.
  bool SetRows(int rows);

  TKsqCustomToolBar* toolBar_ = nullptr;
  TComponent* ownerComponent_;
  int borderWidth_ = 2;
  TColor borderColor_ = TColor(0x6D6D6D);
  TCursor savedCursor_ = crDefault;
  bool resizing_ = false;
  int anchorX_ = 0, anchorY_ = 0, resizeDirection_ = 0;
  uint8_t resizeEdge_ = 0;
};
