// A 3D caption that can also be rotated and placed.
#pragma once

#include "Vmr3DCaption.h"

// Degrees 0..360 (360 is kept as 0).
using TVmrAngle = uint16_t;

class TVmrFxCaption : public TVmr3DCaption {
  CLASSLIB_CLASS(TVmrFxCaption, TVmr3DCaption)
  TVmrFxCaption() = default;
  static void Publish(TPublisher<TVmrFxCaption>& p);

  TVmrAngle Angle() const { return angle_; }
  // A different value is stored (360 as 0) and notified, even when 360 leaves 0 as it was.
  void SetAngle(TVmrAngle v);
  uint16_t PosX() const { return posX_; }
  void SetPosX(uint16_t v) { Store(posX_, v); }
  uint16_t PosY() const { return posY_; }
  void SetPosY(uint16_t v) { Store(posY_, v); }

  // The 3D caption's summary with " rot: <angle>°" inside the braces when rotated.
  std::string SummaryText() override;
  void Assign(TPersistent* source) override;

 private:
  TVmrAngle angle_ = 0;
  uint16_t posX_ = 0;
  uint16_t posY_ = 0;
};
