// Graphics helpers of the component library: the picture class of its controls.
#pragma once

#include "Graphics.h"

// A picture that also reads the older stored form of a bitmap: a 32-bit size and the
// bitmap file, with no class name in front.
class TZqPicture : public TPicture {
  CLASSLIB_CLASS(TZqPicture, TPicture)
  TZqPicture() = default;
  void DefineProperties(TFiler* filer) override;

 private:
  void ReadStored(TStream* stream);
};
