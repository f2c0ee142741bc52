// JPEG pictures through libjpeg (built for MinGW from Debian's libjpeg-turbo source).
#include "GraphicsJpeg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace {

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back
// to the codec function. No C++ object lives between the jump and its target.
struct ErrorManager {
  // Must stay the first member: libjpeg only knows this part, and ErrorExit casts its address back
  // to the whole ErrorManager to reach the jump buffer.
  jpeg_error_mgr pub;
  jmp_buf jump;
};

void ErrorExit(j_common_ptr codec) { longjmp(reinterpret_cast<ErrorManager*>(codec->err)->jump, 1); }
// Replaces libjpeg's default, which would print the message to stderr.
void SilentMessage(j_common_ptr) {}

// The standard handlers are filled in first because jpeg_std_error sets every callback and would
// undo the two overrides. The result goes into codec.err before the codec is created, since
// creation itself can fail through error_exit.
jpeg_error_mgr* InitErrors(ErrorManager& errors) {
  jpeg_error_mgr* mgr = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = ErrorExit;
  errors.pub.output_message = SilentMessage;
  return mgr;
}

// Where the decoder puts the picture: bottom-up 24-bit rows of the size it reports.
struct DecodeTarget {
  int width = 0, height = 0, stride = 0;
  HBITMAP bitmap = nullptr;
  uint8_t* bits = nullptr;
};

// The positive height makes the section bottom-up. The pixel memory belongs to the bitmap, so
// deleting the bitmap also ends the use of bits.
bool MakeTarget(DecodeTarget& t, int width, int height) {
  BITMAPINFOHEADER h{sizeof h, width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  t.bitmap = CreateDIBSection(ScreenDC(), reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS, &bits, nullptr, 0);
  t.bits = static_cast<uint8_t*>(bits);
  t.width = width;
  t.height = height;
  // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets (15 + 3) & ~3 =
  // 16.
  t.stride = ((width * 3) + 3) & ~3;
  return t.bitmap != nullptr;
}

// CMYK rows as Adobe writes them (inverted when its marker says so) to blue, green, red.
void CmykToBgr(const uint8_t* cmyk, uint8_t* bgr, int width, bool inverted) {
  for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
    // From here on 255 means no ink, so each colour is its channel scaled by black. Inverted input
    // 255, 128, 0, 255 becomes blue 0, green 128, red 255, while k = 0 gives black whatever the
    // others are.
    int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    bgr[0] = static_cast<uint8_t>(y * k / 255);
    bgr[1] = static_cast<uint8_t>(m * k / 255);
    bgr[2] = static_cast<uint8_t>(c * k / 255);
  }
}

constexpr int kOutOfResources = -1;

// 0 on success, else libjpeg's message code (or kOutOfResources).
int Decode(const uint8_t* data, size_t size, DecodeTarget& target) {
  jpeg_decompress_struct codec;
  ErrorManager errors;
  codec.err = InitErrors(errors);
  // Volatile because it changes after setjmp and is read after longjmp; an ordinary local would
  // have an indeterminate value there. It is a plain malloc block since a jump runs no
  // destructors.
  uint8_t* volatile cmykRow = nullptr;
  // Any fatal libjpeg error below resumes here. A bitmap already made stays in target, and the
  // caller must delete it.
  if (setjmp(errors.jump)) {
    int code = errors.pub.msg_code;
    jpeg_destroy_decompress(&codec);
    std::free(cmykRow);
    // A message code of 0 is replaced so that a failure can't be taken for success.
    return code ? code : kOutOfResources;
  }
  jpeg_create_decompress(&codec);
  jpeg_mem_src(&codec, data, static_cast<unsigned long>(size));
  jpeg_read_header(&codec, TRUE);
  // libjpeg turns YCCK into CMYK but not into RGB, so both four-channel forms are read as CMYK and
  // converted here row by row.
  const bool cmyk = codec.jpeg_color_space == JCS_CMYK || codec.jpeg_color_space == JCS_YCCK;
  codec.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
  jpeg_start_decompress(&codec);
  // The output size is final only after jpeg_start_decompress, so the bitmap can't be made
  // earlier.
  if (!MakeTarget(target, static_cast<int>(codec.output_width), static_cast<int>(codec.output_height))) {
    jpeg_destroy_decompress(&codec);
    return kOutOfResources;
  }
  if (cmyk) cmykRow = static_cast<uint8_t*>(std::malloc(size_t(codec.output_width) * 4));
  while (codec.output_scanline < codec.output_height) {
    // libjpeg delivers the top row first and the bitmap stores it last: with height 10, scanline 0
    // goes to row 9. The address is taken before the read, which advances output_scanline.
    uint8_t* out = target.bits + size_t(target.height - 1 - int(codec.output_scanline)) * target.stride;
    JSAMPROW row = cmyk ? cmykRow : out;
    jpeg_read_scanlines(&codec, &row, 1);
    if (cmyk) CmykToBgr(cmykRow, out, target.width, codec.saw_Adobe_marker);
  }
  jpeg_finish_decompress(&codec);
  jpeg_destroy_decompress(&codec);
  std::free(cmykRow);
  return 0;
}

// Bottom-up 24-bit rows to a JPEG file in memory that the caller frees with free().
int Encode(const uint8_t* bits, int width, int height, int stride, int quality, unsigned char** out,
           unsigned long* outSize) {
  jpeg_compress_struct codec;
  ErrorManager errors;
  codec.err = InitErrors(errors);
  if (setjmp(errors.jump)) {
    int code = errors.pub.msg_code;
    jpeg_destroy_compress(&codec);
    return code ? code : kOutOfResources;
  }
  jpeg_create_compress(&codec);
  // With *out null, libjpeg allocates the buffer itself and stores its address and length through
  // these pointers when compression finishes.
  jpeg_mem_dest(&codec, out, outSize);
  codec.image_width = static_cast<JDIMENSION>(width);
  codec.image_height = static_cast<JDIMENSION>(height);
  codec.input_components = 3;
  codec.in_color_space = JCS_EXT_BGR;
  // The defaults depend on in_color_space, so that is set first. They also reset the quality, so
  // jpeg_set_quality has to follow.
  jpeg_set_defaults(&codec);
  jpeg_set_quality(&codec, quality, TRUE);
  jpeg_start_compress(&codec, TRUE);
  while (codec.next_scanline < codec.image_height) {
    // The last stored row is the top of the picture and is written first. The cast is needed
    // because libjpeg's row type is not const, though the compressor only reads it.
    JSAMPROW row = const_cast<uint8_t*>(bits + size_t(height - 1 - int(codec.next_scanline)) * stride);
    jpeg_write_scanlines(&codec, &row, 1);
  }
  jpeg_finish_compress(&codec);
  jpeg_destroy_compress(&codec);
  return 0;
}

// Called only after Decode or Encode has returned and destroyed its codec, so no exception passes
// through libjpeg's C frames.
[[noreturn]] void RaiseJpegError(int code) {
  if (code == kOutOfResources) throw EOutOfResources(GraphicsConst::SOutOfResources);
  throw EJPEG(Format(GraphicsConst::SJPEGError, {code}));
}

}  // namespace

CLASSLIB_IMPLEMENT(EJPEG)
CLASSLIB_IMPLEMENT(TJPEGImage)

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

// Setting the present width is accepted, so code that copies sizes between equal pictures doesn't
// fail.
void TJPEGImage::SetWidth(int width) {
  if (width != Width()) throw EInvalidGraphicOperation("Cannot change the size of a JPEG image");
}

void TJPEGImage::SetHeight(int height) {
  if (height != Height()) throw EInvalidGraphicOperation("Cannot change the size of a JPEG image");
}

// Out-of-range values are pulled in: 0 becomes 1 and 250 becomes 100. Bytes already in data_ are
// kept, so the new quality counts only at the next real compression.
void TJPEGImage::SetCompressionQuality(int quality) { quality_ = std::clamp(quality, 1, 100); }

// Callers bring data_ up to date first, because Changed lets listeners look at the picture at
// once.
void TJPEGImage::TakeBitmap(std::unique_ptr<TBitmap> bitmap) {
  bitmap_ = std::move(bitmap);
  Changed(this);
}

void TJPEGImage::LoadFromBytes(const uint8_t* data, size_t size) {
  DecodeTarget target;
  // Decoding goes to a local target, so a rejected file leaves the present bytes and bitmap as
  // they were.
  int code = Decode(data, size, target);
  if (code) {
    if (target.bitmap) DeleteObject(target.bitmap);
    RaiseJpegError(code);
  }
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetHandle(target.bitmap);
  data_.assign(data, data + size);
  TakeBitmap(std::move(bitmap));
}

void TJPEGImage::Compress() {
  // Existing bytes are never compressed again, which would lose quality; an empty picture has
  // nothing to compress.
  if (!data_.empty() || Empty()) return;
  // The conversion to 24 bits is done on a copy, so the held bitmap keeps its own pixel format.
  TBitmap pixels;
  pixels.Assign(bitmap_.get());
  pixels.SetPixelFormat(pf24bit);
  const int w = pixels.Width(), h = pixels.Height();
  const auto* bits = static_cast<const uint8_t*>(pixels.ScanLine(h - 1));  // the lowest row comes first
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  int code = Encode(bits, w, h, ((w * 3) + 3) & ~3, quality_, &out, &outSize);
  if (code) {
    std::free(out);
    RaiseJpegError(code);
  }
  data_.assign(out, out + outSize);
  std::free(out);
}

void TJPEGImage::LoadFromStream(TStream* stream) {
  std::vector<uint8_t> data = ReadRest(stream);
  LoadFromBytes(data.data(), data.size());
}

void TJPEGImage::SaveToStream(TStream* stream) {
  Compress();
  if (!data_.empty()) stream->WriteBuffer(data_.data(), static_cast<int32_t>(data_.size()));
}

void TJPEGImage::ReadData(TStream* stream) {
  int32_t size = 0;
  stream->ReadBuffer(&size, sizeof size);
  // The stored size is checked against what is left in the stream before it is used to allocate
  // memory.
  if (size < 0 || size > stream->Size() - stream->Position()) throw EReadError(SysConst::SReadError);
  std::vector<uint8_t> data(static_cast<size_t>(size));
  if (size) stream->ReadBuffer(data.data(), size);
  LoadFromBytes(data.data(), data.size());
}

void TJPEGImage::WriteData(TStream* stream) {
  // Must come before the size is taken, since it may be what fills data_. An empty picture writes
  // a size of 0 and nothing more.
  Compress();
  int32_t size = static_cast<int32_t>(data_.size());
  stream->WriteBuffer(&size, sizeof size);
  if (size) stream->WriteBuffer(data_.data(), size);
}

void TJPEGImage::Draw(TCanvas* canvas, const TRect& r) {
  if (!Empty()) bitmap_->Draw(canvas, r);
}

void TJPEGImage::Assign(TPersistent* source) {
  if (!source) {
    data_.clear();
    TakeBitmap(nullptr);
    return;
  }
  if (auto* jpeg = dynamic_cast<TJPEGImage*>(source)) {
    if (jpeg == this) return;
    // Copying the file bytes along with the pixels lets the copy be saved without another lossy
    // compression.
    quality_ = jpeg->quality_;
    data_ = jpeg->data_;
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->Assign(jpeg->bitmap_.get());
    TakeBitmap(jpeg->bitmap_ ? std::move(bitmap) : nullptr);
    return;
  }
  if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->Assign(graphic);
    // The old bytes no longer match the pixels; clearing them makes the next save compress the new
    // bitmap.
    data_.clear();
    TakeBitmap(std::move(bitmap));
    return;
  }
  TGraphic::Assign(source);
}

void TJPEGImage::AssignTo(TPersistent* dest) {
  if (auto* bitmap = dynamic_cast<TBitmap*>(dest)) bitmap->Assign(bitmap_.get());
  else TGraphic::AssignTo(dest);
}
