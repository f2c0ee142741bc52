// The platform's painted buttons: TSpeedButton, a graphic control that can stay down in a
// group (GroupIndex), releasing the others of its parent through CM_BUTTONPRESSED.
#pragma once

#include "Controls.h"

// Declares a painted button whose look and pressed state live in private fields, read by inline
// getters and changed through setters. Input arrives through the mouse overrides and Dispatch, and
// Paint draws the result. Down and State are separate values, so code that changes one has to
// consider the other.
enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

class TSpeedButton : public TGraphicControl {
  CLASSLIB_CLASS(TSpeedButton, TGraphicControl)
  explicit TSpeedButton(TComponent* owner);
  ~TSpeedButton() override;
  static void Publish(TPublisher<TSpeedButton>& p);
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool v);
  bool Down() const { return down_; }
  void SetDown(bool v);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int v);
  bool Flat() const { return flat_; }
  void SetFlat(bool v);
  TBitmap* Glyph() const { return glyph_.get(); }
  void SetGlyph(TBitmap* b);
  int NumGlyphs() const { return numGlyphs_; }
  void SetNumGlyphs(int v);
  TButtonState State() const { return state_; }
  void Click() override;
  void Dispatch(TMessage& message) override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  void UpdateExclusive();
  bool allowAllUp_ = false, down_ = false, flat_ = false, dragging_ = false;
  int groupIndex_ = 0;
  int numGlyphs_ = 1;
  TButtonState state_ = bsUp;
  // The button owns this bitmap: Glyph() lends a raw pointer that callers must not delete or use
  // after the button is gone.
  std::unique_ptr<TBitmap> glyph_;
};
