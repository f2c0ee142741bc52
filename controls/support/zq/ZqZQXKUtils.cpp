#include "ZqZQXKUtils.h"

CLASSLIB_IMPLEMENT(TZqPicture)

void TZqPicture::DefineProperties(TFiler* filer) {
  filer->DefineBinaryProperty(
      "Data", [this](TStream* s) { ReadStored(s); }, [this](TStream* s) { WriteData(s); },
      Graphic() != nullptr && !Graphic()->Empty());
}

// A class name is at most 63 characters, so a larger first byte starts the older form.
void TZqPicture::ReadStored(TStream* stream) {
  int64_t start = stream->Position();
  uint8_t first = 0;
  stream->ReadBuffer(&first, 1);
  stream->SetPosition(start);
  if (first <= 63) {
    ReadData(stream);
    return;
  }
  Bitmap()->ReadData(stream);
}
