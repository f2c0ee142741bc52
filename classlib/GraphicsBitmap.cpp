// The graphic base, bitmaps and their canvas: device-independent sections for every pixel
// format but pfDevice, the bitmap-file reader and writer, transparent drawing.
#include <algorithm>
#include <cstring>
#include <utility>

#include "Graphics.h"
#include "GraphicsInternal.h"

using namespace graphics_internal;

// ---- Stream helpers -----------------------------------------------------------------------
std::vector<uint8_t> ReadRest(TStream* stream) {
  // Takes everything from the current position to the end. A stream already at or past its end
  // gives an empty vector, and the caller then decides whether that is an error.
  int64_t left = stream->Size() - stream->Position();
  std::vector<uint8_t> data(static_cast<size_t>(std::max<int64_t>(left, 0)));
  if (!data.empty()) stream->ReadBuffer(data.data(), static_cast<int32_t>(data.size()));
  return data;
}

namespace {
// A 32-bit little-endian size and then that many bytes: the stored data of several graphics.
std::vector<uint8_t> ReadSizedBlock(TStream* stream) {
  int32_t size = 0;
  stream->ReadBuffer(&size, sizeof size);
  // The size comes from the stored data, so it is checked against what is left before it is used
  // to allocate. A negative size fails as well.
  if (size < 0 || size > stream->Size() - stream->Position()) throw EReadError(SysConst::SReadError);
  std::vector<uint8_t> data(static_cast<size_t>(size));
  if (size) stream->ReadBuffer(data.data(), size);
  return data;
}

// Counterpart of ReadSizedBlock. The size prefix lets a graphic sit inside a larger stream, where
// ReadRest would swallow whatever follows it. Empty data is written as four zero bytes.
void WriteSizedBlock(TStream* stream, const std::vector<uint8_t>& data) {
  int32_t size = static_cast<int32_t>(data.size());
  stream->WriteBuffer(&size, sizeof size);
  WriteBytes(stream, data);
}
}  // namespace

// ---- TGraphic -----------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TGraphic)

void TGraphic::SetTransparent(bool transparent) {
  if (transparent == transparent_) return;
  transparent_ = transparent;
  Changed(this);
}

// Setting the flag goes through Changed and so also fires OnChange. Clearing it is silent.
void TGraphic::SetModified(bool modified) {
  if (modified) Changed(this);
  else modified_ = false;
}

// Shared end point for changes: it marks the graphic modified before OnChange runs, so a handler
// already sees the new state.
void TGraphic::Changed(TObject*) {
  modified_ = true;
  OnChange(this);
}

void TGraphic::Progress(TObject* sender, TProgressStage stage, uint8_t percent, bool redrawNow, const TRect& r,
                        const std::string& msg) {
  OnProgress(sender, stage, percent, redrawNow, r, msg);
}

void TGraphic::LoadFromFile(const std::string& fileName) {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream);
}

void TGraphic::SaveToFile(const std::string& fileName) {
  // The image is built in memory first. If SaveToStream throws, the target file has not been
  // opened yet and keeps its old contents.
  TMemoryStream image;
  SaveToStream(&image);
  image.SaveToFile(fileName);
}

// The base class knows no clipboard format, so both clipboard methods throw until a descendant
// overrides them.
void TGraphic::LoadFromClipboardFormat(UINT, HANDLE, HPALETTE) {
  throw EInvalidGraphic(GraphicsConst::SUnknownClipboardFormat);
}

void TGraphic::SaveToClipboardFormat(UINT&, HANDLE&, HPALETTE&) {
  throw EInvalidGraphic(GraphicsConst::SUnknownClipboardFormat);
}

// Two graphics are equal when they have the same class and their saved streams match byte for
// byte. Empty graphics are settled before that without saving: two empty ones are equal, and an
// empty one never equals a filled one.
bool TGraphic::Equals(TGraphic* other) {
  if (!other || other->ClassType() != ClassType()) return false;
  if (Empty() || other->Empty()) return Empty() && other->Empty();
  TMemoryStream a, b;
  SaveToStream(&a);
  other->SaveToStream(&b);
  return a.Bytes() == b.Bytes();
}

// Binds the binary property "Data" to ReadData and WriteData. The last argument is false for an
// empty graphic.
void TGraphic::DefineProperties(TFiler* filer) {
  filer->DefineBinaryProperty(
      "Data", [this](TStream* s) { ReadData(s); }, [this](TStream* s) { WriteData(s); }, !Empty());
}

// ---- Bitmap files -------------------------------------------------------------------------
namespace {

// Limits for files being loaded. The pixel limit is stricter than the two side limits together:
// 32768 x 8192 is exactly 2^28 and passes, while 32768 x 32768 is 2^30 and is refused. They also
// keep the int arithmetic in RowStride from overflowing.
constexpr int kMaxDimension = 32768;
constexpr uint64_t kMaxPixels = uint64_t(1) << 28;

// Bytes in one pixel row, padded to a multiple of four as DIB rows must be. For width 10 at 24
// bits: 240 bits, (240 + 31) / 32 = 8 words, so 32 bytes although the pixels fill 30.
int RowStride(int width, int bits) { return ((width * bits + 31) / 32) * 4; }

// Maps a header to a pixel format. At 16 bits the green mask decides: 0x07E0 is six bits of green
// and means 5-6-5, anything else counts as 5-5-5, which is also the layout of an uncompressed
// 16-bit DIB without masks.
TPixelFormat FormatOfHeader(const BITMAPINFOHEADER& h, const DWORD* masks) {
  switch (h.biBitCount) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 16:
      if (h.biCompression == BI_BITFIELDS && masks && masks[1] == 0x07E0) return pf16bit;
      return pf15bit;
    case 24: return pf24bit;
    case 32: return pf32bit;
    default: return pfCustom;
  }
}

// Indexed by the enum value, so the table must keep the order of TPixelFormat. pfDevice and
// pfCustom give 0 because they have no fixed depth; callers test for pfDevice before relying on
// the result.
int BitsOfFormat(TPixelFormat format) {
  static constexpr int kBits[] = {0, 1, 4, 8, 16, 16, 24, 32, 0};
  return kBits[format];
}

// BITMAPINFO with room for the masks or a full colour table.
struct DibInfo {
  // The colours must directly follow the header, because Info() hands both to GDI as one
  // BITMAPINFO. Masks() views the first three colour entries, so a bitmap uses this space either
  // for masks or for a colour table, not for both.
  BITMAPINFOHEADER header{};
  RGBQUAD colors[256]{};
  BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(&header); }
  DWORD* Masks() { return reinterpret_cast<DWORD*>(colors); }
};

// The colours of a palette format made from nothing: black and white, the 16 colours of
// the system's default palette (its 20 static colours less the 4 in the middle), or the
// halftone palette.
void DefaultColors(TPixelFormat format, RGBQUAD* colors) {
  PALETTEENTRY entries[256]{};
  int count;
  if (format == pf1bit) {
    entries[1] = PALETTEENTRY{255, 255, 255, 0};
    count = 2;
  } else if (format == pf4bit) {
    PALETTEENTRY stock[20]{};
    GetPaletteEntries(static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 0, 20, stock);
    // Entries 0 to 7 and 12 to 19 of the stock palette become colours 0 to 15; entries 8 to 11 are
    // left out.
    std::copy(stock, stock + 8, entries);
    std::copy(stock + 12, stock + 20, entries + 8);
    count = 16;
  } else {
    HPALETTE halftone = CreateHalftonePalette(ScreenDC());
    GetPaletteEntries(halftone, 0, 256, entries);
    DeleteObject(halftone);
    count = 256;
  }
  // PALETTEENTRY stores red first and RGBQUAD blue first, so the channels are assigned by name and
  // not copied as a block.
  for (int i = 0; i < count; ++i) colors[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
}

[[noreturn]] void InvalidBitmap() { throw EInvalidGraphic(GraphicsConst::SInvalidBitmap); }

// The parts of a bitmap file, checked against its size.
struct ParsedDib {
  DibInfo info;         // as in the file (height sign and compression kept)
  // Points into the buffer given to ParseBitmapFile and owns nothing, so that buffer must outlive
  // the ParsedDib.
  const uint8_t* bits;  // pixel data
  size_t bitsSize;
  int colorCount;
};

// Walks the file with pos: file header, info header, masks, colour table, then pixels. Each part
// is measured against the remaining size before pos moves past it, which keeps pos <= size and the
// unsigned size - pos from wrapping. Any mismatch ends in InvalidBitmap.
ParsedDib ParseBitmapFile(const uint8_t* data, size_t size) {
  if (size < 14 + 12 || data[0] != 'B' || data[1] != 'M') InvalidBitmap();
  ParsedDib dib{};
  const uint32_t offBits = ReadAt<uint32_t>(data, 10);
  const uint32_t headerSize = ReadAt<uint32_t>(data, 14);
  size_t pos = 14;
  BITMAPINFOHEADER& h = dib.info.header;
  bool core = headerSize == sizeof(BITMAPCOREHEADER);
  // The old core header has 16-bit dimensions and no compression field. It is translated into a
  // BITMAPINFOHEADER so that the code after it deals with one layout.
  if (core) {
    h.biWidth = ReadAt<uint16_t>(data, pos + 4);
    h.biHeight = ReadAt<uint16_t>(data, pos + 6);
    h.biPlanes = ReadAt<uint16_t>(data, pos + 8);
    h.biBitCount = ReadAt<uint16_t>(data, pos + 10);
    h.biCompression = BI_RGB;
  } else {
    if (headerSize < sizeof(BITMAPINFOHEADER) || headerSize > size - pos) InvalidBitmap();
    std::memcpy(&h, data + pos, sizeof h);
  }
  // Longer headers are cut down to their first 40 bytes, so the size field must be reset to match
  // what DibInfo holds.
  h.biSize = sizeof(BITMAPINFOHEADER);
  pos += headerSize;

  const int bits = h.biBitCount;
  const bool rle = h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4;
  const bool validDepth = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
  const bool validCompression = h.biCompression == BI_RGB || (h.biCompression == BI_RLE8 && bits == 8) ||
                                (h.biCompression == BI_RLE4 && bits == 4) ||
                                (h.biCompression == BI_BITFIELDS && (bits == 16 || bits == 32));
  // A negative height marks a top-down image. That is accepted for uncompressed data but not for
  // RLE, which is defined for bottom-up images.
  if (!validDepth || !validCompression || h.biPlanes != 1 || h.biWidth <= 0 || h.biHeight == 0 ||
      h.biWidth > kMaxDimension || std::abs(h.biHeight) > kMaxDimension ||
      uint64_t(h.biWidth) * uint64_t(std::abs(h.biHeight)) > kMaxPixels || (rle && h.biHeight < 0))
    InvalidBitmap();

  if (h.biCompression == BI_BITFIELDS) {
    // The masks follow a 40-byte header; the longer headers hold them inside.
    const uint8_t* masks = headerSize == sizeof(BITMAPINFOHEADER) ? data + pos : data + 14 + 40;
    // With the plain 40-byte header the masks are a separate 12-byte block, so pos moves past
    // them. In longer headers they were already counted in headerSize.
    if (headerSize == sizeof(BITMAPINFOHEADER)) {
      if (size - pos < 12) InvalidBitmap();
      pos += 12;
    }
    std::memcpy(dib.info.Masks(), masks, 12);
  }
  if (bits <= 8) {
    // A count of zero, or one not below the maximum, means a full table. At 4 bits, biClrUsed 5
    // gives 5 entries, while 0 or 300 gives 16. This also keeps the loop inside the 256 entries of
    // DibInfo.
    int count = h.biClrUsed && h.biClrUsed < (1u << bits) ? int(h.biClrUsed) : 1 << bits;
    // Core files store three bytes per colour, the others four. Dividing the remaining size by the
    // entry size avoids a multiplication that could overflow.
    const size_t entry = core ? 3 : 4;
    if ((size - pos) / entry < size_t(count)) InvalidBitmap();
    for (int i = 0; i < count; ++i, pos += entry)
      dib.info.colors[i] = RGBQUAD{data[pos], data[pos + 1], data[pos + 2], 0};
    dib.colorCount = count;
  }
  // Set to the number of colours really read, which is 0 above 8 bits, so GDI does not look for
  // more entries than DibInfo contains.
  h.biClrUsed = dib.colorCount;
  h.biClrImportant = 0;

  // A zero offset (resources have no file header) means right behind the colours.
  size_t bitsAt = offBits ? offBits : pos;
  // Pixel data may start behind a gap, but not inside the headers or the colour table.
  if (bitsAt < pos || bitsAt > size) InvalidBitmap();
  dib.bits = data + bitsAt;
  dib.bitsSize = size - bitsAt;
  // Uncompressed data has a computable length: too little is an error, and surplus bytes are cut
  // off. RLE data has no such length, so biSizeImage is used when it is smaller than the rest of
  // the file.
  if (!rle) {
    size_t needed = size_t(RowStride(h.biWidth, bits)) * size_t(std::abs(h.biHeight));
    if (dib.bitsSize < needed) InvalidBitmap();
    dib.bitsSize = needed;
  } else if (h.biSizeImage && h.biSizeImage < dib.bitsSize) {
    dib.bitsSize = h.biSizeImage;
  }
  return dib;
}

}  // namespace

// ---- TBitmapCanvas ------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TBitmapCanvas)

TBitmapCanvas::~TBitmapCanvas() { FreeContext(); }

// The canvas borrows the bitmap's memory context and does not own it. TBitmap::FreeCanvasDC calls
// FreeContext before it deletes that context, so the canvas is not left with a dead handle.
void TBitmapCanvas::CreateHandle() { SetHandleState(bitmap_->CanvasDC()); }

void TBitmapCanvas::FreeContext() { SetHandle(nullptr); }

// ---- TBitmap ------------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TBitmap)

TBitmap::TBitmap() = default;

// The order matters. The canvas gives up its handle first, then the context is freed, which
// deselects the bitmap and the palette, and only then can those two be deleted.
TBitmap::~TBitmap() {
  canvas_.reset();
  FreeCanvasDC();
  DropMask();
  DropPalette();
  if (bitmap_) DeleteObject(bitmap_);
}

// Created on first use. Changes on the canvas are routed to TBitmap::Changed, so drawing also
// discards the cached mask.
TCanvas* TBitmap::Canvas() {
  if (!canvas_) {
    canvas_ = std::make_unique<TBitmapCanvas>(this);
    canvas_->OnChange = TNotifyEvent(this, &TBitmap::Changed);
  }
  return canvas_.get();
}

// Creates the memory context on demand and keeps it until FreeCanvasDC. dc_ must be set and the
// bitmap selected before Palette() is called, since Palette() reads the colour table through dc_
// when it exists.
HDC TBitmap::CanvasDC() {
  if (!dc_) {
    dc_ = CreateCompatibleDC(nullptr);
    if (bitmap_) oldBitmap_ = SelectObject(dc_, bitmap_);
    if (HPALETTE palette = Palette()) {
      oldPalette_ = SelectPalette(dc_, palette, TRUE);
      RealizePalette(dc_);
    }
  }
  return dc_;
}

// Undoes CanvasDC: the canvas lets go first, then the original bitmap and palette are selected
// back, because GDI objects should not be deleted while a context still holds them. It may be
// called when no context exists, and the next CanvasDC call builds a new one.
void TBitmap::FreeCanvasDC() {
  if (canvas_) canvas_->FreeContext();
  if (!dc_) return;
  if (oldBitmap_) SelectObject(dc_, std::exchange(oldBitmap_, nullptr));
  if (oldPalette_) SelectPalette(dc_, static_cast<HPALETTE>(std::exchange(oldPalette_, nullptr)), TRUE);
  DeleteDC(std::exchange(dc_, nullptr));
}

void TBitmap::DropMask() {
  if (mask_) DeleteObject(std::exchange(mask_, nullptr));
}

void TBitmap::DropPalette() {
  if (palette_) {
    // A set oldPalette_ means that palette_ is selected into dc_, so the context has to go before
    // the palette can be deleted.
    if (oldPalette_) FreeCanvasDC();
    DeleteObject(std::exchange(palette_, nullptr));
  }
}

// The mask is derived from the pixels and the transparent colour, so any change makes it stale.
// MaskHandle rebuilds it when it is next needed.
void TBitmap::Changed(TObject* sender) {
  DropMask();
  TGraphic::Changed(sender);
}

// Returns a new bitmap that the caller owns, or null when either side is not positive. A failed
// creation throws. If colors is given for a palette format, it must hold the full table, for
// example 256 entries for pf8bit.
HBITMAP TBitmap::MakeBitmap(int width, int height, TPixelFormat format, const RGBQUAD* colors) {
  if (width <= 0 || height <= 0) return nullptr;
  HBITMAP bitmap;
  if (format == pfDevice) {
    bitmap = CreateCompatibleBitmap(ScreenDC(), width, height);
  } else {
    DibInfo info;
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(BitsOfFormat(format));
    info.header.biCompression = BI_RGB;
    // Without masks a 16-bit section would be 5-5-5, so 5-6-5 has to be requested through
    // BI_BITFIELDS.
    if (format == pf16bit) {
      info.header.biCompression = BI_BITFIELDS;
      DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
      std::memcpy(info.Masks(), masks, sizeof masks);
    } else if (format <= pf8bit) {
      if (colors) std::copy(colors, colors + (1 << info.header.biBitCount), info.colors);
      else DefaultColors(format, info.colors);
    }
    void* bits = nullptr;
    bitmap = CreateDIBSection(ScreenDC(), info.Info(), DIB_RGB_COLORS, &bits, nullptr, 0);
  }
  if (!bitmap) throw EOutOfResources(GraphicsConst::SOutOfResources);
  return bitmap;
}

// Takes ownership of the new bitmap and deletes the old one together with everything derived from
// it. A null bitmap forces the size to 0 x 0 but still records the format. It does not call
// Changed; that is left to the callers.
void TBitmap::ReplaceBitmap(HBITMAP bitmap, int width, int height, TPixelFormat format) {
  FreeCanvasDC();
  DropMask();
  DropPalette();
  if (bitmap_) DeleteObject(bitmap_);
  bitmap_ = bitmap;
  width_ = bitmap ? width : 0;
  height_ = bitmap ? height : 0;
  pixelFormat_ = format;
}

// A new bitmap of the given size and format holding the old pixels where they overlap;
// new area is white.
void TBitmap::Rebuild(int width, int height, TPixelFormat format) {
  std::vector<RGBQUAD> colors = ColorTable();
  // The old colour table is carried over only if the format stays the same. After a format change
  // the new bitmap gets default colours and BitBlt converts the pixels.
  bool keepColors = format == pixelFormat_ && !colors.empty();
  HBITMAP fresh = MakeBitmap(width, height, format, keepColors ? colors.data() : nullptr);
  if (fresh) {
    HDC target = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(target, fresh);
    PatBlt(target, 0, 0, width, height, WHITENESS);
    // The old bitmap is still in place here, and CanvasDC() supplies it as the source. It is
    // replaced only after the copy, so an exception from MakeBitmap leaves this object as it was.
    if (bitmap_) BitBlt(target, 0, 0, std::min(width, width_), std::min(height, height_), CanvasDC(), 0, 0, SRCCOPY);
    SelectObject(target, old);
    DeleteDC(target);
  }
  ReplaceBitmap(fresh, width, height, format);
  Changed(this);
}

// Empty for device bitmaps, for formats above 8 bits and when there is no bitmap. Otherwise it has
// as many entries as GDI reports.
std::vector<RGBQUAD> TBitmap::ColorTable() {
  if (!bitmap_ || pixelFormat_ == pfDevice || BitsOfFormat(pixelFormat_) > 8) return {};
  std::vector<RGBQUAD> colors(size_t(1) << BitsOfFormat(pixelFormat_));
  UINT got = GetDIBColorTable(CanvasDC(), 0, static_cast<UINT>(colors.size()), colors.data());
  colors.resize(got);
  return colors;
}

void TBitmap::SetSize(int width, int height) {
  // Negative sizes count as zero. If one side is zero, MakeBitmap returns null and both sides end
  // up zero: SetSize(10, 0) gives a 0 x 0 bitmap that keeps its pixel format.
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  Rebuild(width, height, pixelFormat_);
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  // pfCustom is no format that can be created, so the request is ignored. On an empty bitmap
  // Rebuild merely records the new format.
  if (format == pixelFormat_ || format == pfCustom) return;
  Rebuild(width_, height_, format);
}

void TBitmap::SetHandleType(TBitmapHandleType type) {
  if (type == HandleType()) return;
  if (type == bmDDB) {
    SetPixelFormat(pfDevice);
  } else {
    // Chooses the section format nearest to the screen: bits per pixel times planes, so 32 x 1
    // gives pf32bit and 16 x 1 gives pf16bit.
    int bits = GetDeviceCaps(ScreenDC(), BITSPIXEL) * GetDeviceCaps(ScreenDC(), PLANES);
    SetPixelFormat(bits <= 8 ? pf8bit : bits <= 16 ? pf16bit : bits == 24 ? pf24bit : pf32bit);
  }
}

void TBitmap::SetMonochrome(bool mono) {
  if (mono == Monochrome()) return;
  SetPixelFormat(mono ? pf1bit : pfDevice);
}

// In automatic mode the bottom-left pixel decides, so the result can change with the drawing. An
// empty bitmap has no such pixel and gives clDefault.
TColor TBitmap::TransparentColor() {
  if (transparentMode_ == tmFixed) return transparentColor_;
  if (Empty()) return clDefault;
  return Canvas()->Pixel(0, height_ - 1);
}

void TBitmap::SetTransparentColor(TColor color) {
  // An equal colour alone is not enough to return early; the mode must also fit. clDefault stands
  // for automatic mode, and any other colour switches to fixed mode.
  if (color == transparentColor_ && (color == clDefault) == (transparentMode_ == tmAuto)) return;
  transparentColor_ = color;
  transparentMode_ = color == clDefault ? tmAuto : tmFixed;
  Changed(this);
}

void TBitmap::SetTransparentMode(TTransparentMode mode) {
  if (mode == transparentMode_) return;
  if (mode == tmAuto) {
    SetTransparentColor(clDefault);
  } else {
    transparentMode_ = tmFixed;
    transparentColor_ = TransparentColor();
    Changed(this);
  }
}

// The bitmap keeps ownership of the returned handle. While the canvas is locked its context stays
// alive, and the bitmap stays selected there.
HBITMAP TBitmap::Handle() {
  // Other contexts may select the bitmap only when the canvas has let it go.
  if (!canvas_ || canvas_->LockCount() == 0) FreeCanvasDC();
  return bitmap_;
}

// Takes ownership of the handle; null empties the bitmap. GetObjectA fills a whole DIBSECTION only
// for a section, so its return size tells sections from device bitmaps. Since ToDib deletes the
// device bitmap it is given, a monochrome handle is no longer valid for the caller afterwards.
void TBitmap::SetHandle(HBITMAP bitmap) {
  int width = 0, height = 0;
  TPixelFormat format = pfDevice;
  if (bitmap) {
    DIBSECTION ds{};
    int got = GetObjectA(bitmap, sizeof ds, &ds);
    if (!got) InvalidBitmap();
    width = ds.dsBm.bmWidth;
    height = ds.dsBm.bmHeight;
    if (got == sizeof ds && ds.dsBm.bmBits) format = FormatOfHeader(ds.dsBmih, ds.dsBitfields);
    else if (ds.dsBm.bmBitsPixel == 1) format = pf1bit, bitmap = ToDib(bitmap, width, height);
  }
  ReplaceBitmap(bitmap, width, height, format);
  Changed(this);
}

// A monochrome device bitmap becomes a 1-bit section, so Monochrome() holds for it.
HBITMAP TBitmap::ToDib(HBITMAP ddb, int width, int height) {
  HBITMAP dib = MakeBitmap(width, height, pf1bit, nullptr);
  HDC src = CreateCompatibleDC(nullptr), dst = CreateCompatibleDC(nullptr);
  HGDIOBJ oldSrc = SelectObject(src, ddb), oldDst = SelectObject(dst, dib);
  BitBlt(dst, 0, 0, width, height, src, 0, 0, SRCCOPY);
  SelectObject(src, oldSrc);
  SelectObject(dst, oldDst);
  DeleteDC(src);
  DeleteDC(dst);
  DeleteObject(ddb);
  return dib;
}

// Hands ownership to the caller. bitmap_ is cleared before ReplaceBitmap runs, which would
// otherwise delete the handle being returned.
HBITMAP TBitmap::ReleaseHandle() {
  FreeCanvasDC();
  HBITMAP bitmap = std::exchange(bitmap_, nullptr);
  ReplaceBitmap(nullptr, 0, 0, pixelFormat_);
  return bitmap;
}

// Built on first use and cached until DropMask; it remains owned by this object.
HBITMAP TBitmap::MaskHandle() {
  if (!mask_ && !Empty()) {
    mask_ = CreateBitmap(width_, height_, 1, 1, nullptr);
    HDC source = CanvasDC();
    HDC maskDC = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(maskDC, mask_);
    // When GDI copies colour to monochrome, pixels equal to the source's background colour become
    // 1 and all others 0. Setting that colour to the transparent one therefore marks the
    // transparent pixels with 1.
    COLORREF oldBk = SetBkColor(source, static_cast<COLORREF>(ColorToRGB(TransparentColor())));
    BitBlt(maskDC, 0, 0, width_, height_, source, 0, 0, SRCCOPY);
    SetBkColor(source, oldBk);
    SelectObject(maskDC, old);
    DeleteDC(maskDC);
  }
  return mask_;
}

// Builds a palette from the section's colour table once and caches it. Formats without a table
// return whatever SetPalette stored, or null. The palette stays owned by this object.
HPALETTE TBitmap::Palette() {
  if (!palette_ && bitmap_ && pixelFormat_ != pfDevice && BitsOfFormat(pixelFormat_) <= 8) {
    // Read through a context of our own: the canvas context selects the palette made here.
    HDC dc = CreateCompatibleDC(nullptr);
    // A bitmap can be selected into one context at a time. If dc_ exists it already holds the
    // bitmap, so the table is read from there and the temporary context stays unused.
    HGDIOBJ old = dc_ ? nullptr : SelectObject(dc, bitmap_);
    RGBQUAD colors[256];
    UINT count = GetDIBColorTable(dc_ ? dc_ : dc, 0, 256, colors);
    if (old) SelectObject(dc, old);
    DeleteDC(dc);
    if (count) {
      std::vector<uint8_t> buffer(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
      auto* lp = reinterpret_cast<LOGPALETTE*>(buffer.data());
      lp->palVersion = 0x300;
      lp->palNumEntries = static_cast<WORD>(count);
      for (UINT i = 0; i < count; ++i)
        lp->palPalEntry[i] = PALETTEENTRY{colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue, 0};
      palette_ = CreatePalette(lp);
    }
  }
  return palette_;
}

// Takes ownership of the palette; null is ignored. For a palette format the section's colour table
// is overwritten too: the pixel indexes stay, so the image changes its colours.
void TBitmap::SetPalette(HPALETTE palette) {
  if (!palette) return;
  PALETTEENTRY entries[256];
  UINT count = GetPaletteEntries(palette, 0, 256, entries);
  if (bitmap_ && pixelFormat_ != pfDevice && BitsOfFormat(pixelFormat_) <= 8 && count) {
    RGBQUAD colors[256];
    for (UINT i = 0; i < count; ++i) colors[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    // SetDIBColorTable works on the section selected in a context, hence CanvasDC(). That may
    // select the old palette, which DropPalette takes into account.
    SetDIBColorTable(CanvasDC(), 0, count, colors);
  }
  DropPalette();
  palette_ = palette;
  Changed(this);
}

// Row 0 is the top line. A device bitmap has no accessible memory and is first converted to a
// section. The pointer is good until the bitmap is replaced, for instance by a new size or format.
void* TBitmap::ScanLine(int row) {
  if (HandleType() == bmDDB) SetHandleType(bmDIB);
  if (row < 0 || row >= height_) throw EInvalidGraphicOperation("Scan line index out of range");
  DIBSECTION ds{};
  GetObjectA(bitmap_, sizeof ds, &ds);
  // GDI may batch drawing calls, so they are flushed before the pixel memory is touched directly.
  GdiFlush();
  auto* bits = static_cast<uint8_t*>(ds.dsBm.bmBits);
  int stride = ds.dsBm.bmWidthBytes;
  // Bottom-up sections store the last line first. With a height of 10, row 0 is found 9 strides
  // into the memory.
  return ds.dsBmih.biHeight > 0 ? bits + size_t(height_ - 1 - row) * stride : bits + size_t(row) * stride;
}

// Everything that can fail happens before ReplaceBitmap, so bad data raises an exception and
// leaves the current image intact.
void TBitmap::LoadFromBytes(const uint8_t* data, size_t size) {
  ParsedDib dib = ParseBitmapFile(data, size);
  BITMAPINFOHEADER& h = dib.info.header;
  const int width = h.biWidth, height = std::abs(h.biHeight);
  const bool rle = h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4;

  // The section is always bottom-up and uncompressed in the file's own depth.
  DibInfo target = dib.info;
  target.header.biHeight = height;
  target.header.biCompression = h.biCompression == BI_BITFIELDS ? BI_BITFIELDS : BI_RGB;
  target.header.biSizeImage = 0;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(ScreenDC(), target.Info(), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) throw EOutOfResources(GraphicsConst::SOutOfResources);
  const size_t stride = size_t(RowStride(width, h.biBitCount));
  if (rle) {
    // RLE data can skip pixels without giving them a value, so those are preset to index 0.
    std::memset(bits, 0, stride * size_t(height));
    // GDI does the decoding, which is why dib.info still carries the original compression while
    // target describes the uncompressed section.
    if (!SetDIBits(ScreenDC(), bitmap, 0, height, dib.bits, dib.info.Info(), DIB_RGB_COLORS)) {
      DeleteObject(bitmap);
      InvalidBitmap();
    }
  } else {
    // Copied row by row so the palette indexes stay as they are.
    auto* out = static_cast<uint8_t*>(bits);
    for (int row = 0; row < height; ++row) {
      // Top-down files are flipped here. With a height of 3, target row 0, the bottom line, comes
      // from file row 2.
      int from = h.biHeight > 0 ? row : height - 1 - row;
      std::memcpy(out + size_t(row) * stride, dib.bits + size_t(from) * stride, stride);
    }
  }
  ReplaceBitmap(bitmap, width, height, FormatOfHeader(h, dib.info.Masks()));
  Changed(this);
}

// Produces a complete bitmap file, or no bytes at all for an empty bitmap. LoadFromBytes reads the
// result back, and Assign uses the pair to copy sections.
std::vector<uint8_t> TBitmap::SaveToBytes() {
  if (Empty()) return {};
  DibInfo info;
  std::vector<uint8_t> pixels;
  int colorCount = 0;
  if (pixelFormat_ == pfDevice) {
    // A device bitmap is written as 24-bit colour.
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width_;
    info.header.biHeight = height_;
    info.header.biPlanes = 1;
    info.header.biBitCount = 24;
    info.header.biCompression = BI_RGB;
    pixels.resize(size_t(RowStride(width_, 24)) * size_t(height_));
    // GetDIBits expects a bitmap that is not selected into a context, and Handle() releases the
    // canvas context unless the canvas is locked.
    HBITMAP bitmap = Handle();
    if (!GetDIBits(ScreenDC(), bitmap, 0, height_, pixels.data(), info.Info(), DIB_RGB_COLORS)) InvalidBitmap();
  } else {
    DIBSECTION ds{};
    GetObjectA(bitmap_, sizeof ds, &ds);
    GdiFlush();
    info.header = ds.dsBmih;
    info.header.biSizeImage = 0;
    if (info.header.biCompression == BI_BITFIELDS) std::memcpy(info.Masks(), ds.dsBitfields, 12);
    std::vector<RGBQUAD> colors = ColorTable();
    colorCount = static_cast<int>(colors.size());
    std::copy(colors.begin(), colors.end(), info.colors);
    info.header.biClrUsed = colorCount;
    const auto* bits = static_cast<const uint8_t*>(ds.dsBm.bmBits);
    pixels.assign(bits, bits + size_t(ds.dsBm.bmWidthBytes) * size_t(height_));
  }
  info.header.biSizeImage = static_cast<DWORD>(pixels.size());
  // Masks and colours share the same memory in DibInfo, so one copy from info.colors serves both.
  // The pixels start at 14 + 40 + 12 = 66 for 5-6-5, at 14 + 40 + 1024 = 1078 for 256 colours and
  // at 54 with neither.
  const size_t extra = info.header.biCompression == BI_BITFIELDS ? 12 : size_t(colorCount) * 4;
  const size_t offBits = 14 + sizeof(BITMAPINFOHEADER) + extra;
  std::vector<uint8_t> file(offBits + pixels.size());
  BITMAPFILEHEADER fh{0x4D42, static_cast<DWORD>(file.size()), 0, 0, static_cast<DWORD>(offBits)};
  std::memcpy(file.data(), &fh, 14);
  std::memcpy(file.data() + 14, &info.header, sizeof(BITMAPINFOHEADER));
  std::memcpy(file.data() + 14 + sizeof(BITMAPINFOHEADER), info.colors, extra);
  std::copy(pixels.begin(), pixels.end(), file.begin() + offBits);
  return file;
}

// Consumes the stream to its end, so the bitmap must be the last thing in it. ReadData handles the
// form embedded with a size.
void TBitmap::LoadFromStream(TStream* stream) {
  std::vector<uint8_t> data = ReadRest(stream);
  LoadFromBytes(data.data(), data.size());
}

void TBitmap::SaveToStream(TStream* stream) { WriteBytes(stream, SaveToBytes()); }

void TBitmap::ReadData(TStream* stream) {
  std::vector<uint8_t> data = ReadSizedBlock(stream);
  LoadFromBytes(data.data(), data.size());
}

void TBitmap::WriteData(TStream* stream) { WriteSizedBlock(stream, SaveToBytes()); }

namespace {
// A resource of the module as bytes; null when it is missing.
std::pair<const uint8_t*, size_t> ResourceBytes(HINSTANCE instance, LPCSTR name, LPCSTR type) {
  HRSRC info = FindResourceA(instance, name, type);
  if (!info) return {nullptr, 0};
  HGLOBAL global = LoadResource(instance, info);
  // The pointer refers to the module's own resource memory: it is not freed here and is valid as
  // long as the module stays loaded.
  return {static_cast<const uint8_t*>(LockResource(global)), SizeofResource(instance, info)};
}

std::string ResourceLabel(LPCSTR name) {
  // A resource name can be a small integer packed into the pointer, which must not be read as a
  // string.
  return IS_INTRESOURCE(name) ? IntToStr(reinterpret_cast<uintptr_t>(name)) : std::string(name);
}
}  // namespace

void TBitmap::LoadFromResource(HINSTANCE instance, LPCSTR name) {
  auto [data, size] = ResourceBytes(instance, name, MAKEINTRESOURCEA(2) /* RT_BITMAP */);
  if (!data) throw EResNotFound(Format("Resource %s not found", {ResourceLabel(name)}));
  // A bitmap resource is a bitmap file without its 14-byte header.
  std::vector<uint8_t> file(14 + size);
  file[0] = 'B';
  file[1] = 'M';
  // The other header bytes stay zero, including the pixel offset at byte 10. ParseBitmapFile takes
  // a zero offset to mean that the pixels follow the colour table.
  std::memcpy(file.data() + 14, data, size);
  LoadFromBytes(file.data(), file.size());
}

void TBitmap::LoadFromResourceName(HINSTANCE instance, const std::string& name) {
  LoadFromResource(instance, name.c_str());
}

void TBitmap::LoadFromResourceID(HINSTANCE instance, int id) { LoadFromResource(instance, MAKEINTRESOURCEA(id)); }

void TBitmap::LoadFromClipboardFormat(UINT format, HANDLE data, HPALETTE palette) {
  if (format != CF_BITMAP || !data) throw EInvalidGraphic(GraphicsConst::SUnknownClipboardFormat);
  // The clipboard handle is copied because SetHandle takes ownership of what it gets. The copy is
  // requested as a section, so its pixels can be reached directly.
  SetHandle(static_cast<HBITMAP>(CopyImage(data, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  if (palette) SetPalette(palette);
}

void TBitmap::SaveToClipboardFormat(UINT& format, HANDLE& data, HPALETTE& palette) {
  format = CF_BITMAP;
  // The receiver gets an independent copy, so later changes to this bitmap do not affect it.
  data = CopyImage(Handle(), IMAGE_BITMAP, 0, 0, 0);
  palette = nullptr;
}

void TBitmap::Assign(TPersistent* source) {
  if (!source) {
    ReplaceBitmap(nullptr, 0, 0, pfDevice);
    Changed(this);
    return;
  }
  if (auto* other = dynamic_cast<TBitmap*>(source)) {
    if (other == this) return;
    if (other->Empty()) {
      ReplaceBitmap(nullptr, 0, 0, other->pixelFormat_);
      Changed(this);
    } else if (other->pixelFormat_ == pfDevice) {
      // A device bitmap is copied by drawing so that it stays in device format; going through
      // SaveToBytes would turn it into a 24-bit section.
      HBITMAP copy = MakeBitmap(other->width_, other->height_, pfDevice, nullptr);
      HDC dst = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(dst, copy);
      BitBlt(dst, 0, 0, other->width_, other->height_, other->CanvasDC(), 0, 0, SRCCOPY);
      SelectObject(dst, old);
      DeleteDC(dst);
      ReplaceBitmap(copy, other->width_, other->height_, pfDevice);
      Changed(this);
    } else {
      // Sections go through the file form, which preserves the depth, the masks, the colour table
      // and the pixel indexes.
      std::vector<uint8_t> file = other->SaveToBytes();
      LoadFromBytes(file.data(), file.size());
    }
    transparent_ = other->transparent_;
    transparentColor_ = other->transparentColor_;
    transparentMode_ = other->transparentMode_;
    return;
  }
  if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
    // Any other graphic is drawn on a white bitmap of its size.
    ReplaceBitmap(nullptr, 0, 0, pfDevice);
    SetSize(graphic->Width(), graphic->Height());
    if (!Empty()) Canvas()->Draw(0, 0, graphic);
    transparent_ = graphic->Transparent();
    return;
  }
  TGraphic::Assign(source);
}

namespace {
// Draws the source stretched into the destination, leaving out the pixels whose mask bit
// is set: the destination keeps its own there.
void TransparentStretch(HDC dst, const TRect& r, HDC src, int sw, int sh, HBITMAP mask) {
  HDC maskDC = CreateCompatibleDC(nullptr);
  HGDIOBJ oldMask = SelectObject(maskDC, mask);
  // The source with its transparent pixels black.
  HDC copy = CreateCompatibleDC(dst);
  // Made compatible with dst and not with copy: a fresh memory context holds a monochrome bitmap,
  // and a bitmap compatible with it would lose the colours.
  HBITMAP copyBitmap = CreateCompatibleBitmap(dst, sw, sh);
  HGDIOBJ oldCopy = SelectObject(copy, copyBitmap);
  BitBlt(copy, 0, 0, sw, sh, src, 0, 0, SRCCOPY);
  // When a monochrome bitmap is drawn onto colour, 0 bits take the text colour and 1 bits the
  // background colour. With black and white set, mask bits act as all zeros or all ones in the
  // raster operations.
  SetTextColor(copy, RGB(0, 0, 0));
  SetBkColor(copy, RGB(255, 255, 255));
  BitBlt(copy, 0, 0, sw, sh, maskDC, 0, 0, 0x00220326 /* D and not S */);
  // The destination cleared where the source shows, then the source added.
  COLORREF oldText = SetTextColor(dst, RGB(0, 0, 0));
  COLORREF oldBk = SetBkColor(dst, RGB(255, 255, 255));
  // This mode drops surplus pixels instead of blending them. Mask and image are scaled by separate
  // calls and must lose the same pixels to stay aligned.
  int oldStretch = SetStretchBltMode(dst, COLORONCOLOR);
  // Where the mask is 1, AND with white keeps the destination and OR with black leaves it alone.
  // Where it is 0, AND with black clears the destination and OR puts the source pixel there.
  StretchBlt(dst, r.left, r.top, r.Width(), r.Height(), maskDC, 0, 0, sw, sh, SRCAND);
  StretchBlt(dst, r.left, r.top, r.Width(), r.Height(), copy, 0, 0, sw, sh, SRCPAINT);
  SetStretchBltMode(dst, oldStretch);
  SetTextColor(dst, oldText);
  SetBkColor(dst, oldBk);
  SelectObject(copy, oldCopy);
  DeleteObject(copyBitmap);
  DeleteDC(copy);
  SelectObject(maskDC, oldMask);
  DeleteDC(maskDC);
}
}  // namespace

// Stretches the bitmap into r. An opaque bitmap uses the canvas's CopyMode; a transparent one
// ignores it, because TransparentStretch needs its own raster operations. Colours, stretch mode
// and palette of the target are restored afterwards.
void TBitmap::Draw(TCanvas* canvas, const TRect& r) {
  if (Empty()) return;
  HDC dst = canvas->Handle();
  HBITMAP mask = Transparent() ? MaskHandle() : nullptr;
  HDC src = CanvasDC();
  HPALETTE oldPalette = nullptr;
  if (HPALETTE palette = Palette()) {
    // Selected as a background palette, so drawing does not take over the system palette from the
    // active window.
    oldPalette = SelectPalette(dst, palette, TRUE);
    RealizePalette(dst);
  }
  if (mask) {
    TransparentStretch(dst, r, src, width_, height_, mask);
  } else {
    // A monochrome source draws black and white, whatever the target's text colours are.
    COLORREF oldText = SetTextColor(dst, RGB(0, 0, 0));
    COLORREF oldBk = SetBkColor(dst, RGB(255, 255, 255));
    int oldStretch = SetStretchBltMode(dst, COLORONCOLOR);
    StretchBlt(dst, r.left, r.top, r.Width(), r.Height(), src, 0, 0, width_, height_, canvas->CopyMode());
    SetStretchBltMode(dst, oldStretch);
    SetTextColor(dst, oldText);
    SetBkColor(dst, oldBk);
  }
  if (oldPalette) SelectPalette(dst, oldPalette, TRUE);
}
