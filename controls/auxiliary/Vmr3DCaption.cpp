/*
 * Publishes the caption effect's properties, turns the current style into a short summary and
 * copies settings between instances. Assign checks the source's type, leaves the copying to
 * CopyCaption and then sends a single notice, so a listener sees the finished set of values.
 * Orientation is published with the rest but takes no part in the copy.
 */
#include "Vmr3DCaption.h"

CLASSLIB_IMPLEMENT(TVmr3DCaption)

namespace {
// By style; tdPColorRaised has no name.
constexpr const char* kStyleNames[] = {"Disabled",      "sunken",        "raised",     "sunken shadow",
                                       "raised shadow", "PColor sunken", "",           "shadow",
                                       "outline",       "extrude",       "extrude enh"};
// SummaryText indexes the table by style without a range check, so the table must reach the last
// style. A style added after tdExtrudeEnh has to be named here as well.
static_assert(std::size(kStyleNames) == tdExtrudeEnh + 1);
}  // namespace

void TVmr3DCaption::Publish(TPublisher<TVmr3DCaption>& p) {
  p.Property("DisabledStyle", &TVmr3DCaption::DisabledStyle, &TVmr3DCaption::SetDisabledStyle).Default(dsAuto);
  p.Property("LightDepth", &TVmr3DCaption::LightDepth, &TVmr3DCaption::SetLightDepth).Default(1);
  p.Property("ShadowDepth", &TVmr3DCaption::ShadowDepth, &TVmr3DCaption::SetShadowDepth).Default(1);
  p.Property("LightColor", &TVmr3DCaption::LightColor, &TVmr3DCaption::SetLightColor).Default(clBtnHighlight);
  p.Property("Orientation", &TVmr3DCaption::Orientation, &TVmr3DCaption::SetOrientation).Default(toTopLeft);
  p.Property("ShadowColor", &TVmr3DCaption::ShadowColor, &TVmr3DCaption::SetShadowColor).Default(clBtnShadow);
  p.Property("Style", &TVmr3DCaption::Style, &TVmr3DCaption::SetStyle).Default(tdNone);
  p.Property("Tracing", &TVmr3DCaption::Tracing, &TVmr3DCaption::SetTracing).Default(0);
}

std::string TVmr3DCaption::SummaryText() { return std::string("{") + kStyleNames[style_] + "}"; }

void TVmr3DCaption::CopyCaption(TVmr3DCaption* source) {
  // Fields are written directly, not through the setters, which leaves the notice to the caller.
  disabledStyle_ = source->disabledStyle_;
  lightDepth_ = source->lightDepth_;
  shadowDepth_ = source->shadowDepth_;
  lightColor_ = source->lightColor_;
  shadowColor_ = source->shadowColor_;
  style_ = source->style_;
  tracing_ = source->tracing_;
}

void TVmr3DCaption::Assign(TPersistent* source) {
  if (source == this) return;
  auto* caption = dynamic_cast<TVmr3DCaption*>(source);
  // The cast also yields null for a null source, so that case goes to the base class too.
  if (!caption) return TVmrObject::Assign(source);
  CopyCaption(caption);
  NotifyChanged();
}
