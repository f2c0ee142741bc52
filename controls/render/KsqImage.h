// TKsqImage: a picture kept as its file's bytes (what is stored and saved) and decoded by the
// OLE picture loader, so any format the platform decodes can sit in a component property.
// Always drawn stretched; the panel's background picture.
#pragma once

#include "OlePicture.h"

class TKsqImage : public TOleGraphic {
  CLASSLIB_CLASS(TKsqImage, TOleGraphic)
  TKsqImage() = default;

  // None clears the image (change event); a non-empty TKsqImage is copied (change event);
  // anything else, or an empty image, leaves this one empty and silent. Itself: nothing.
  void Assign(TPersistent* source) override;
  // The whole picture stretched into r; nothing when empty.
  void Draw(TCanvas* canvas, const TRect& r) override;
  // Raises Exception with the loader's fixed messages.
  void DecodeImage() { picture_ = LoadOlePicture(data_.Bytes()); }

 protected:
  void Decode() override { DecodeImage(); }
};
