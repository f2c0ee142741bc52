/*
 * Holds a picture as raw file bytes and opens them as a GDI+ image for each measuring or drawing.
 * Loading and assigning replace the bytes, set the empty flag and then measure. Reading a stored
 * form skips the measuring, so the size stays as it was until a later measuring or a non-BMP draw
 * sets it.
 */
#include "GDIPicture.h"

#include <memory>

#include "GlobalStream.h"

CLASSLIB_IMPLEMENT(TGDIPPicture)

void TGDIPPicture::Publish(TPublisher<TGDIPPicture>& p) { p.Event("OnClear", &TGDIPPicture::OnClear); }

// Opens the bytes as a GDI+ image over a global-memory stream for one use; the image goes
// before the stream. False when there is nothing to open.
template <class Use>
bool TGDIPPicture::WithImage(Use use) {
  if (empty_ || data_.Size() == 0) return false;
  HGLOBAL memory = GlobalStream::CopyToBlock(data_.Memory(), static_cast<size_t>(data_.Size()));
  if (!memory) throw Exception(GDIPictureConst::SNoMemory);
  GlobalStream stream(memory);
  // Declared after the stream so that it is destroyed first: GDI+ may go on reading from the
  // stream for as long as the image lives.
  std::unique_ptr<TGPImage> image(new TGPImage(stream.Get(), false));
  use(*image);
  return true;
}

bool TGDIPPicture::MeasureImage() {
  return WithImage([this](TGPImage& image) {
    width_ = static_cast<int>(image.GetImageWidth());
    height_ = static_cast<int>(image.GetImageHeight());
  });
}

void TGDIPPicture::Draw(TCanvas* canvas, const TRect& r) {
  WithImage([&](TGPImage& image) {
    std::unique_ptr<TGPGraphics> graphics(new TGPGraphics(canvas->Handle()));
    if (image.GetImageRawFormat() == ifBmp) {
      TBitmap bitmap;
      // The bitmap is read from the stored bytes themselves, and an earlier draw may have left the
      // position at their end.
      data_.SetPosition(0);
      bitmap.LoadFromStream(&data_);
      bitmap.SetTransparentMode(tmAuto);
      bitmap.SetTransparent(true);
      canvas->Draw(r.left, r.top, &bitmap);
      return;
    }
    width_ = static_cast<int>(image.GetImageWidth());
    height_ = static_cast<int>(image.GetImageHeight());
    graphics->DrawImageRect(&image, r.left, r.top, r.Width(), r.Height());
  });
}

void TGDIPPicture::LoadFromFile(const std::string& fileName) {
  try {
    TMemoryStream file;
    file.LoadFromFile(fileName);
    SetBytes(file.Bytes());
    empty_ = false;
    OnClear(this);
    MeasureImage();
  } catch (...) {
    // A failure in measuring lands here too, after the bytes were replaced and OnClear was raised.
    // Changed is not called on this way out.
    DropBytes();
    return;
  }
  Changed(this);
}

void TGDIPPicture::LoadFromStream(TStream* stream) {
  if (!stream) return;
  stream->SetPosition(0);
  SetBytes(ReadRest(stream));
  empty_ = false;
  MeasureImage();
  Changed(this);
}

void TGDIPPicture::ReadData(TStream* stream) {
  SetBytes(ReadRest(stream));
  empty_ = false;
}

void TGDIPPicture::Assign(TPersistent* source) {
  if (source == this) return;
  // Set before the events below, so a handler called for a null source already sees an empty
  // picture.
  empty_ = true;
  if (!source) {
    data_.Clear();
    Changed(this);
    OnClear(this);
    return;
  }
  TGraphic* graphic = dynamic_cast<TGraphic*>(source);
  // A picture holder stands for the graphic it holds. If it holds none, graphic is null and the
  // last branch empties this picture.
  if (auto* picture = dynamic_cast<TPicture*>(source)) graphic = picture->Graphic();
  if (auto* other = dynamic_cast<TGDIPPicture*>(source)) {
    SetBytes(other->Data());
    empty_ = data_.Size() == 0;
    Changed(this);
  } else if (graphic && (dynamic_cast<TBitmap*>(source) || dynamic_cast<TPicture*>(source))) {
    TMemoryStream image;
    graphic->SaveToStream(&image);
    SetBytes(image.Bytes());
    empty_ = false;
    Changed(this);
  } else {
    DropBytes();  // an empty picture holds no bytes
  }
  // After DropBytes this returns false and the former width and height remain.
  MeasureImage();
}
