/*
 * Adds a rotation angle and a position to the 3D caption: it normalises the angle, extends the
 * base class's summary text and copies all three values when the source is of the same class.
 */
#include "VmrFXCaption.h"

#include "SysUtils.h"

CLASSLIB_IMPLEMENT(TVmrFxCaption)

namespace {
constexpr char kDegreeSign = '\xB0';  // in the Windows ANSI code page
}

void TVmrFxCaption::Publish(TPublisher<TVmrFxCaption>& p) {
  p.Property("Angle", &TVmrFxCaption::Angle, &TVmrFxCaption::SetAngle).Default(0);
  p.Property("PosX", &TVmrFxCaption::PosX, &TVmrFxCaption::SetPosX).Default(0);
  p.Property("PosY", &TVmrFxCaption::PosY, &TVmrFxCaption::SetPosY).Default(0);
}

void TVmrFxCaption::SetAngle(TVmrAngle v) {
  if (v == angle_) return;
  angle_ = v == 360 ? 0 : v;
  NotifyChanged();
}

std::string TVmrFxCaption::SummaryText() {
  std::string text = TVmr3DCaption::SummaryText();
  if (angle_ == 0) return text;
  // "{Disabled}" becomes "{ rot: 45°}". Other text has to end in its closing brace, which back()
  // turns into a comma before the angle and a new brace follow.
  if (text == "{Disabled}") text = "{";
  else text.back() = ',';
  return text + " rot: " + IntToStr(angle_) + kDegreeSign + "}";
}

void TVmrFxCaption::Assign(TPersistent* source) {
  if (source == this) return;
  auto* caption = dynamic_cast<TVmrFxCaption*>(source);
  if (!caption) return TVmr3DCaption::Assign(source);
  CopyCaption(caption);
  posX_ = caption->posX_;
  posY_ = caption->posY_;
  angle_ = caption->angle_;
  NotifyChanged();
}
