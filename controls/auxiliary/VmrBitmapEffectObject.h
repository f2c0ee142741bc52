// Effects on a bitmap: alpha blending, flips, grey scale, inversion, buffering and
// brightness. As with the alpha object the effect values are fixed in this library: the
// flags stay False and the brightness 0 whatever the setters get.
#pragma once

#include <memory>

#include "VmrAlphaObject.h"

// -255..255
using TVmrBrightness = int16_t;

class TVmrBitmapEffectObject : public TVmrObject {
  CLASSLIB_CLASS(TVmrBitmapEffectObject, TVmrObject)
  TVmrBitmapEffectObject();
  ~TVmrBitmapEffectObject() override;
  static void Publish(TPublisher<TVmrBitmapEffectObject>& p);

  TVmrAlphaObject* AlphaBlend() const { return alphaBlend_.get(); }
  void SetAlphaBlend(TVmrAlphaObject* alpha) { alphaBlend_->Assign(alpha); }
  bool FlipVertical() const { return flipVertical_; }
  void SetFlipVertical(bool) { Store(flipVertical_, false); }
  bool FlipHorizontal() const { return flipHorizontal_; }
  void SetFlipHorizontal(bool) { Store(flipHorizontal_, false); }
  bool GrayScale() const { return grayScale_; }
  void SetGrayScale(bool) { Store(grayScale_, false); }
  bool Invert() const { return invert_; }
  void SetInvert(bool) { Store(invert_, false); }
  bool Buffered() const { return buffered_; }
  void SetBuffered(bool) { Store(buffered_, false); }
  TVmrBrightness Brightness() const { return brightness_; }
  void SetBrightness(TVmrBrightness) { Store(brightness_, 0); }

  // The present effects joined by "," in braces ("{alpha,FV}"), "{Disabled}" for none.
  std::string SummaryText() override;
  void Assign(TPersistent* source) override;

 private:
  std::unique_ptr<TVmrAlphaObject> alphaBlend_;
  bool flipVertical_ = false;
  bool flipHorizontal_ = false;
  bool grayScale_ = false;
  bool invert_ = false;
  bool buffered_ = false;
  TVmrBrightness brightness_ = 0;
};
