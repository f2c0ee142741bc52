/*
 * Copies another image's stored bytes and draws the decoded picture, emptying itself first so an
 * unsuitable source leaves no old picture behind.
 */
#include "KsqImage.h"

CLASSLIB_IMPLEMENT(TKsqImage)

void TKsqImage::Assign(TPersistent* source) {
  // Clear would otherwise empty the very bytes about to be copied.
  if (source == this) return;
  auto* image = dynamic_cast<TKsqImage*>(source);
  Clear();
  if (!source) {
    Changed(this);
  } else if (image && !image->Empty()) {
    TakeBytes(image->Data());
    Changed(this);
  }
}

void TKsqImage::Draw(TCanvas* canvas, const TRect& r) {
  if (empty_ || !picture_) return;
  picture_.Render(canvas->Handle(), r);
}
