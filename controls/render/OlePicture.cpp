/*
 * Wraps an OLE IPicture and builds a graphic class on it. LoadOlePicture turns bytes into a
 * picture through a memory stream and throws if a step fails. TOleGraphic sends file, stream and
 * ReadData input alike through TakeBytes; the two Load methods then call Changed, ReadData does
 * not.
 */
#include "OlePicture.h"

#include "GlobalStream.h"

namespace {
// HIMETRIC units are hundredths of a millimetre: 1270 of them at 96 dpi are 48 pixels.
constexpr int kHimetricPerInch = 2540;
}

TOlePicture& TOlePicture::operator=(TOlePicture&& other) noexcept {
  // Without this check a self-move would release the picture and lose it.
  if (this != &other) {
    Reset();
    picture_ = other.picture_;
    // Leaves one owner, so the reference is released once.
    other.picture_ = nullptr;
  }
  return *this;
}

void TOlePicture::Reset() {
  if (picture_) picture_->Release();
  picture_ = nullptr;
}

SIZE TOlePicture::HimetricSize() const {
  SIZE size{0, 0};
  if (!picture_) return size;
  OLE_XSIZE_HIMETRIC width = 0;
  OLE_YSIZE_HIMETRIC height = 0;
  picture_->get_Width(&width);
  picture_->get_Height(&height);
  return SIZE{width, height};
}

TSize TOlePicture::PixelSize(int dpiX, int dpiY) const {
  SIZE himetric = HimetricSize();
  return TSize(MulDiv(himetric.cx, dpiX, kHimetricPerInch), MulDiv(himetric.cy, dpiY, kHimetricPerInch));
}

void TOlePicture::Render(HDC dc, const TRect& r) const {
  if (!picture_) return;
  SIZE himetric = HimetricSize();
  // The source starts at its full height and runs by a negative one, because HIMETRIC y grows
  // upwards; otherwise the picture would be upside down.
  picture_->Render(dc, r.left, r.top, r.Width(), r.Height(), 0, himetric.cy, himetric.cx, -himetric.cy, nullptr);
}

TOlePicture LoadOlePicture(const std::vector<uint8_t>& bytes) {
  HGLOBAL memory = GlobalStream::CopyToBlock(bytes.data(), bytes.size());
  if (!memory) throw Exception(OlePictureConst::SNoMemory);
  GlobalStream stream(memory);
  if (FAILED(stream.Result())) throw Exception(OlePictureConst::SNoStream);
  if (!stream.Get()) throw Exception(OlePictureConst::SEmptyStream);
  IPicture* picture = nullptr;
  HRESULT result = OleLoadPicture(stream.Get(), static_cast<LONG>(bytes.size()), FALSE, IID_IPicture,
                                  reinterpret_cast<void**>(&picture));
  if (FAILED(result)) throw Exception(OlePictureConst::SInvalidFormat);
  if (!picture) throw Exception(OlePictureConst::SNoPicture);
  return TOlePicture(picture);
}

// ---- TOleGraphic --------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TOleGraphic)

void TOleGraphic::TakeBytes(const std::vector<uint8_t>& bytes) {
  // Decode must come last, after the new bytes are stored.
  SetBytes(bytes);
  empty_ = false;
  Decode();
}

void TOleGraphic::Clear() {
  DropBytes();
  picture_.Reset();
}

void TOleGraphic::LoadFromFile(const std::string& fileName) {
  try {
    TMemoryStream file;
    file.LoadFromFile(fileName);
    TakeBytes(file.Bytes());
  } catch (...) {
    // A failed load empties the graphic, and the caller sees no exception.
    Clear();
    return;
  }
  Changed(this);
}

void TOleGraphic::LoadFromStream(TStream* stream) {
  if (!stream) return;
  stream->SetPosition(0);
  TakeBytes(ReadRest(stream));
  Changed(this);
}

void TOleGraphic::ReadData(TStream* stream) { TakeBytes(ReadRest(stream)); }
