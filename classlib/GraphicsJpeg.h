// The JPEG picture type of the picture-format registry ("jpg", "jpeg"), decoded and encoded
// by libjpeg. It keeps the file's bytes (written back unchanged) beside the decoded bitmap;
// a picture made from a bitmap is compressed when it is first saved.
#pragma once

#include <memory>
#include <vector>

#include "Graphics.h"

CLASSLIB_EXCEPTION(EJPEG, EInvalidGraphic)

class TJPEGImage : public TGraphic {
  CLASSLIB_CLASS(TJPEGImage, TGraphic)
  TJPEGImage();
  ~TJPEGImage() override;

  void Assign(TPersistent* source) override;

  bool Empty() const override { return !bitmap_ || bitmap_->Empty(); }
  int Width() override { return bitmap_ ? bitmap_->Width() : 0; }
  int Height() override { return bitmap_ ? bitmap_->Height() : 0; }
  // A JPEG image's size is its file's.
  void SetWidth(int width) override;
  void SetHeight(int height) override;

  // 1 to 100, used when a bitmap is compressed; 90 at creation.
  int CompressionQuality() const { return quality_; }
  void SetCompressionQuality(int quality);

  // The decoded picture (24 bits per pixel); null while empty.
  TBitmap* Bitmap() const { return bitmap_.get(); }
  // Makes the JPEG bytes from the bitmap when a bitmap was assigned since.
  void Compress();

  void LoadFromStream(TStream* stream) override;
  void SaveToStream(TStream* stream) override;
  // A 32-bit size and then the JPEG file.
  void ReadData(TStream* stream) override;
  void WriteData(TStream* stream) override;

  void Draw(TCanvas* canvas, const TRect& r) override;

  // Decodes a complete JPEG file; EJPEG "JPEG error #n" when libjpeg rejects it.
  void LoadFromBytes(const uint8_t* data, size_t size);
  const std::vector<uint8_t>& Data() const { return data_; }

 protected:
  void AssignTo(TPersistent* dest) override;

 private:
  void TakeBitmap(std::unique_ptr<TBitmap> bitmap);
  std::vector<uint8_t> data_;  // the JPEG file; empty until compressed
  std::unique_ptr<TBitmap> bitmap_;
  int quality_ = 90;
};
