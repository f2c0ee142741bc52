/*
 * Publishes small groups of settings and reports their changes. The setters go through Store,
 * while Assign copies the fields directly and then sends a single notice; a source of another type
 * is left to the base class.
 */
#include "VmrCFCSettingObject.h"

CLASSLIB_IMPLEMENT(TVmrColorObject)
CLASSLIB_IMPLEMENT(TVmrCtlSettings)

namespace {
constexpr const char* kBooleanNames[] = {"False", "True"};
}

void TVmrColorObject::Publish(TPublisher<TVmrColorObject>& p) {
  // This default must match the initial value of color_, because streaming leaves out a property
  // that equals its default.
  p.Property("Color", &TVmrColorObject::Color, &TVmrColorObject::SetColor).Default(clBtnFace);
}

void TVmrColorObject::Assign(TPersistent* source) {
  if (source == this) return;
  auto* color = dynamic_cast<TVmrColorObject*>(source);
  if (!color) return TVmrObject::Assign(source);
  color_ = color->color_;
  NotifyChanged();
}

void TVmrCtlSettings::Publish(TPublisher<TVmrCtlSettings>& p) {
  p.Property("Transparent", &TVmrCtlSettings::Transparent, &TVmrCtlSettings::SetTransparent).Default(false);
  p.Property("CtlXP", &TVmrCtlSettings::CtlXP, &TVmrCtlSettings::SetCtlXP).Default(true);
}

std::string TVmrCtlSettings::SummaryText() {
  // The flags index the name table directly, false as 0 and true as 1.
  return std::string("Transp.: ") + kBooleanNames[transparent_] + ", CtlXP: " + kBooleanNames[ctlXP_];
}

void TVmrCtlSettings::Assign(TPersistent* source) {
  if (source == this) return;
  auto* settings = dynamic_cast<TVmrCtlSettings*>(source);
  if (!settings) return TVmrObject::Assign(source);
  transparent_ = settings->transparent_;
  ctlXP_ = settings->ctlXP_;
  NotifyChanged();
}
