// One OLE decode for the pictures that keep their file bytes (TKsqImage, THTMLPicture): the
// bytes go through a global-memory stream into the platform's OLE picture loader, which
// reports the size in HIMETRIC (hundredths of a millimetre) and renders into a context.
#pragma once

#include <windows.h>

#include <ocidl.h>
#include <olectl.h>

#include <cstdint>
#include <vector>

#include "FileBytesGraphic.h"
#include "Graphics.h"

namespace OlePictureConst {
inline constexpr const char* SNoMemory = "Could not allocate memory for image";
inline constexpr const char* SNoStream = "Could not create image stream";
inline constexpr const char* SEmptyStream = "Empty image stream created";
inline constexpr const char* SInvalidFormat = "Could not load image. Invalid format";
inline constexpr const char* SNoPicture = "Could not load image";
}  // namespace OlePictureConst

// An owned IPicture reference.
class TOlePicture {
 public:
  TOlePicture() = default;
  explicit TOlePicture(IPicture* picture) : picture_(picture) {}
  TOlePicture(TOlePicture&& other) noexcept : picture_(other.picture_) { other.picture_ = nullptr; }
  TOlePicture& operator=(TOlePicture&& other) noexcept;
  TOlePicture(const TOlePicture&) = delete;
  TOlePicture& operator=(const TOlePicture&) = delete;
  ~TOlePicture() { Reset(); }

  explicit operator bool() const { return picture_ != nullptr; }
  IPicture* Get() const { return picture_; }
  void Reset();

  // HIMETRIC size; 0 by 0 without a picture.
  SIZE HimetricSize() const;
  // The size in pixels at a resolution, rounded (truncating makes a 40-pixel picture 39).
  TSize PixelSize(int dpiX, int dpiY) const;
  // The whole picture stretched into r, upright (HIMETRIC runs bottom-up).
  void Render(HDC dc, const TRect& r) const;

 private:
  IPicture* picture_ = nullptr;
};

// Decodes the bytes, raising Exception with one of the messages above.
TOlePicture LoadOlePicture(const std::vector<uint8_t>& bytes);

// The common half of the pictures that decode their file's bytes through the OLE loader:
// loading and the size. A failed file load leaves the picture empty with no bytes, so an
// empty picture stores nothing.
class TOleGraphic : public TFileBytesGraphic {
  CLASSLIB_CLASS(TOleGraphic, TFileBytesGraphic)

  // The decoded picture's size at 96 dots per inch; 0 without one.
  int Width() override { return picture_.PixelSize(kLogicalResolution, kLogicalResolution).cx; }
  int Height() override { return picture_.PixelSize(kLogicalResolution, kLogicalResolution).cy; }

  // Failures are swallowed: the picture stays empty.
  void LoadFromFile(const std::string& fileName) override;
  // The whole stream (none: nothing); decoding failures reach the caller.
  void LoadFromStream(TStream* stream) override;
  // The rest of the stream, as loading but without the change event.
  void ReadData(TStream* stream) override;

  bool HasPicture() const { return static_cast<bool>(picture_); }

 protected:
  static constexpr int kLogicalResolution = 96;
  TOleGraphic() = default;
  // Decodes data_ into picture_.
  virtual void Decode() = 0;
  // Takes the bytes as the picture's and decodes them.
  void TakeBytes(const std::vector<uint8_t>& bytes);
  // No bytes, no picture.
  void Clear();

  TOlePicture picture_;
};
