/*
 * Gathers the effects for a bitmap around an owned alpha object, publishes them and lists the
 * present ones in a summary. The alpha object's change event is tied to this object for as long as
 * it lives, so changes inside it are reported here. Assign copies the plain values first and the
 * alpha object last.
 */
#include "VmrBitmapEffectObject.h"

CLASSLIB_IMPLEMENT(TVmrBitmapEffectObject)

TVmrBitmapEffectObject::TVmrBitmapEffectObject() : alphaBlend_(std::make_unique<TVmrAlphaObject>()) {
  alphaBlend_->OnChanged = TNotifyEvent(this, &TVmrBitmapEffectObject::SubObjectChanged);
}

// Unhooked before the member is destroyed, so a late notice cannot call into an object being torn
// down.
TVmrBitmapEffectObject::~TVmrBitmapEffectObject() { alphaBlend_->OnChanged = nullptr; }

void TVmrBitmapEffectObject::Publish(TPublisher<TVmrBitmapEffectObject>& p) {
  using T = TVmrBitmapEffectObject;
  // The setter copies into the owned alpha object, so the caller keeps ownership of what it
  // passes.
  p.Property("AlphaBlend", &T::AlphaBlend, &T::SetAlphaBlend);
  p.Property("FlipVertical", &T::FlipVertical, &T::SetFlipVertical).Default(false);
  p.Property("FlipHorizontal", &T::FlipHorizontal, &T::SetFlipHorizontal).Default(false);
  p.Property("GrayScale", &T::GrayScale, &T::SetGrayScale).Default(false);
  p.Property("Invert", &T::Invert, &T::SetInvert).Default(false);
  p.Property("Buffered", &T::Buffered, &T::SetBuffered).Default(false);
  p.Property("Brightness", &T::Brightness, &T::SetBrightness).Default(0);
}

std::string TVmrBitmapEffectObject::SummaryText() {
  const struct {
    bool Present;
    const char* Tag;
  } tags[] = {{alphaBlend_->FillObject()->Style() != sfNone, "alpha"},
              {flipVertical_, "FV"},
              {flipHorizontal_, "FH"},
              {grayScale_, "GS"},
              {invert_, "INV"},
              {brightness_ != 0, "B"}};
  std::string text;
  for (const auto& tag : tags)
    if (tag.Present) text += (text.empty() ? "" : ",") + std::string(tag.Tag);
  return "{" + (text.empty() ? std::string("Disabled") : text) + "}";
}

void TVmrBitmapEffectObject::Assign(TPersistent* source) {
  if (source == this) return;
  auto* effect = dynamic_cast<TVmrBitmapEffectObject*>(source);
  if (!effect) return TVmrObject::Assign(source);
  flipVertical_ = effect->flipVertical_;
  flipHorizontal_ = effect->flipHorizontal_;
  grayScale_ = effect->grayScale_;
  invert_ = effect->invert_;
  brightness_ = effect->brightness_;
  SetBuffered(effect->buffered_);
  // Comes last so that a notice raised by this copy finds the other values already in place.
  alphaBlend_->Assign(effect->alphaBlend_.get());
}
