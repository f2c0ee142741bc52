// TGDIPPicture: a picture kept as the untouched bytes of its file (any format GDI+ reads)
// and drawn and measured through GDI+. The bytes are opened anew for every draw and every
// measuring; nothing decoded is kept. Stored forms carry the bytes as the "Data" property.
#pragma once

#include "FileBytesGraphic.h"
#include "KsqGDIP.h"

namespace GDIPictureConst {
inline constexpr const char* SNoMemory = "Could not allocate memory for image";
}

class TGDIPPicture : public TFileBytesGraphic {
  CLASSLIB_CLASS(TGDIPPicture, TFileBytesGraphic)
  TGDIPPicture() = default;
  static void Publish(TPublisher<TGDIPPicture>& p);

  // None: empties (OnChange, then OnClear). A TGDIPPicture, a bitmap (as a BMP file) or a
  // picture holder's graphic: its bytes (OnChange), then measured. Anything else, or itself:
  // nothing is taken.
  void Assign(TPersistent* source) override;
  // A BMP at its own size at r's top-left, its bottom-left colour transparent; any other
  // format stretched into r.
  void Draw(TCanvas* canvas, const TRect& r) override;
  int Width() override { return width_; }
  int Height() override { return height_; }

  // Failures are swallowed: the picture is left empty, without bytes.
  void LoadFromFile(const std::string& fileName) override;
  // The whole stream from its start (none: nothing).
  void LoadFromStream(TStream* stream) override;
  // The rest of the stream; no measuring and no events (a stored form is being read).
  void ReadData(TStream* stream) override;

  // Stores GDI+'s width and height; false (sizes kept) when empty or without bytes.
  bool MeasureImage();

  TNotifyEvent OnClear;

 private:
  template <class Use>
  bool WithImage(Use use);

  int width_ = 0, height_ = 0;
};
