/*
 * Wraps GDI work on bitmaps, icons and text. DrawBitmapTransparent settles sizes and the
 * transparent colour, then hands over to StretchTransparent, which combines masks off screen.
 * BitmapToStreamForColors picks a pixel format for BitmapToStream, which saves the bitmap
 * directly, rebuilds it as a file image with DibFileFromBitmap, or reduces that image to 8 bits
 * with ReducedFile. DrawIconRealSize saves the icon to memory, chooses a directory entry and
 * builds an icon from its bits. Scoped classes and guards release many of the GDI objects, so
 * their order of declaration matters: what is declared last is undone first.
 */
#include "ZqZQXKUtils.h"

#include <algorithm>
#include <cstring>

#include "Forms.h"
#include "ZqAppStorage.h"

// BitmapToStreamForColors reads this at the time of the call. The method shapes the pixels only in
// ReducedFile, that is, for 8-bit output.
zqcolor::TReduction DefaultColorReduction = zqcolor::rmPopularity;

namespace {

[[noreturn]] void InvalidBitmap() { throw EInvalidGraphic(GraphicsConst::SInvalidBitmap); }
[[noreturn]] void OutOfResources() { throw EOutOfResources(GraphicsConst::SOutOfResources); }

// Returns 0 for a format not listed, which InitInfoHeader takes as a request to keep the bitmap's
// own depth.
int BitsOfFormat(TPixelFormat format) {
  switch (format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf24bit: return 24;
    default: return 0;
  }
}

// DIB rows are padded to 4 bytes: 10 pixels of 24 bits need 30 bytes and take 32.
uint32_t RowStride(uint32_t width, uint32_t bits) { return (width * bits + 31) / 32 * 4; }

// A memory context with a bitmap of its own selected, freed with the scope.
class TWorkContext {
 public:
  // Takes ownership of the bitmap even on failure. A constructor that throws gets no destructor
  // call, so Free has to run here before the exception.
  TWorkContext(HDC like, HBITMAP bitmap) : dc_(CreateCompatibleDC(like)), bitmap_(bitmap) {
    if (!dc_ || !bitmap_) {
      Free();
      OutOfResources();
    }
    old_ = SelectObject(dc_, bitmap_);
  }
  ~TWorkContext() { Free(); }
  TWorkContext(const TWorkContext&) = delete;
  TWorkContext& operator=(const TWorkContext&) = delete;
  HDC Dc() const { return dc_; }

 private:
  void Free() {
    // The previous object goes back in first, because a bitmap still selected into a context
    // cannot be deleted.
    if (dc_ && old_) SelectObject(dc_, old_);
    if (dc_) DeleteDC(dc_);
    if (bitmap_) DeleteObject(bitmap_);
  }
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_ = nullptr;
};

// A palette selected into contexts and realised, deselected in reverse order.
class TPaletteSelection {
 public:
  explicit TPaletteSelection(HPALETTE palette) : palette_(palette) {}
  // The contexts must still exist at this point, so a selection is declared after the contexts or
  // guards that delete them.
  ~TPaletteSelection() {
    for (auto it = selected_.rbegin(); it != selected_.rend(); ++it) SelectPalette(it->first, it->second, TRUE);
  }
  TPaletteSelection(const TPaletteSelection&) = delete;
  TPaletteSelection& operator=(const TPaletteSelection&) = delete;
  void Into(HDC dc, bool background) {
    if (!palette_) return;
    selected_.emplace_back(dc, SelectPalette(dc, palette_, background));
    RealizePalette(dc);
  }

 private:
  HPALETTE palette_;
  std::vector<std::pair<HDC, HPALETTE>> selected_;
};

}  // namespace

// 4 bits give 16 colours; depths above 8 bits and unlisted formats give 0, as they have no colour
// table.
int ColorsOfPixelFormat(TPixelFormat format) {
  const int bits = BitsOfFormat(format);
  return bits && bits <= 8 ? 1 << bits : 0;
}

TColor PaletteRelative(TColor color) { return TColor(ColorToRGB(color) | 0x02000000); }

// Where the source has the transparent colour, the mask is white and the AND keeps the
// destination, while the copy turns black and the OR adds nothing. Elsewhere the mask blackens the
// destination and the OR puts in the source pixel. The mask, its inverse and the copy have the
// source's size; the work bitmap has the destination's.
void StretchTransparent(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                        int srcHeight, TColor transparent, HPALETTE palette) {
  TWorkContext mask(dst, CreateBitmap(srcWidth, srcHeight, 1, 1, nullptr));
  TWorkContext inverted(dst, CreateBitmap(srcWidth, srcHeight, 1, 1, nullptr));
  TWorkContext work(dst, CreateCompatibleBitmap(dst, width, height));
  TWorkContext copy(dst, CreateCompatibleBitmap(dst, srcWidth, srcHeight));
  TPaletteSelection palettes(palette);
  palettes.Into(dst, true);
  palettes.Into(copy.Dc(), false);
  palettes.Into(mask.Dc(), false);
  palettes.Into(work.Dc(), false);

  SetMapMode(src, GetMapMode(dst));
  SetMapMode(copy.Dc(), GetMapMode(dst));
  BitBlt(copy.Dc(), 0, 0, srcWidth, srcHeight, src, srcX, srcY, SRCCOPY);
  // Pixels of the background colour become 1 in the mask, the others 0.
  const COLORREF background = SetBkColor(copy.Dc(), COLORREF(PaletteRelative(transparent)));
  BitBlt(mask.Dc(), 0, 0, srcWidth, srcHeight, copy.Dc(), 0, 0, SRCCOPY);
  // The mask is made, so the copy's own background colour returns before the further blits.
  SetBkColor(copy.Dc(), background);
  BitBlt(inverted.Dc(), 0, 0, srcWidth, srcHeight, mask.Dc(), 0, 0, NOTSRCCOPY);

  // Mask bits 1 turn white and 0 black when they meet the colour contexts.
  for (HDC dc : {work.Dc(), copy.Dc()}) {
    SetBkColor(dc, RGB(255, 255, 255));
    SetTextColor(dc, RGB(0, 0, 0));
  }
  // Combining happens in the work bitmap, so dst is written once, with the finished pixels.
  BitBlt(work.Dc(), 0, 0, width, height, dst, x, y, SRCCOPY);
  StretchBlt(work.Dc(), 0, 0, width, height, mask.Dc(), 0, 0, srcWidth, srcHeight, SRCAND);
  // The transparent pixels of the copy must be black before the OR below, or their colour would
  // mix into the destination.
  BitBlt(copy.Dc(), 0, 0, srcWidth, srcHeight, inverted.Dc(), 0, 0, SRCAND);
  StretchBlt(work.Dc(), 0, 0, width, height, copy.Dc(), 0, 0, srcWidth, srcHeight, SRCPAINT);
  BitBlt(dst, x, y, width, height, work.Dc(), 0, 0, SRCCOPY);
}

// A width or height below 1 takes the bitmap's own measure, and a source size below 1 in either
// direction selects the whole bitmap. With clNone the pixels are copied opaquely; clDefault takes
// the bitmap's bottom left pixel as the transparent colour, even when the source rectangle lies
// elsewhere.
void DrawBitmapTransparent(TCanvas* canvas, int x, int y, int width, int height, int srcLeft, int srcTop, int srcWidth,
                           int srcHeight, TBitmap* bitmap, TColor transparent) {
  if (width < 1) width = bitmap->Width();
  if (height < 1) height = bitmap->Height();
  if (srcWidth < 1 || srcHeight < 1) {
    srcLeft = srcTop = 0;
    srcWidth = bitmap->Width();
    srcHeight = bitmap->Height();
  }
  if (!bitmap->Monochrome()) SetStretchBltMode(canvas->Handle(), STRETCH_DELETESCANS);
  TCanvas* source = bitmap->Canvas();
  source->Lock();
  // The handler is put aside while the bitmap is drawn from; the guard gives it back and unlocks
  // the canvas on both return paths and on an exception.
  TNotifyEvent detached = std::exchange(bitmap->OnChange, TNotifyEvent());
  TScopeGuard restore([&] {
    bitmap->OnChange = detached;
    source->Unlock();
  });
  if (transparent == clNone) {
    StretchBlt(canvas->Handle(), x, y, width, height, source->Handle(), srcLeft, srcTop, srcWidth, srcHeight,
               canvas->CopyMode());
    return;
  }
  if (transparent == clDefault) transparent = source->Pixel(0, bitmap->Height() - 1);
  // A monochrome bitmap uses white whatever colour was asked for. This follows the clDefault step
  // because ColorToRGB needs an actual colour.
  transparent = bitmap->Monochrome() ? clWhite : TColor(ColorToRGB(transparent));
  StretchTransparent(canvas->Handle(), x, y, width, height, source->Handle(), srcLeft, srcTop, srcWidth, srcHeight,
                     transparent, bitmap->Palette());
}

void DrawBitmapRectTransparent(TCanvas* canvas, int x, int y, int width, int height, const TRect& source,
                               TBitmap* bitmap, TColor transparent) {
  DrawBitmapTransparent(canvas, x, y, width, height, source.left, source.top, source.Width(), source.Height(), bitmap,
                        transparent);
}

// ---- Bitmap files -------------------------------------------------------------------------
void InitInfoHeader(HBITMAP bitmap, BITMAPINFOHEADER& header, TPixelFormat format) {
  DIBSECTION section{};
  // The size returned tells the kinds apart: a DIB section fills the whole structure, a
  // device-dependent bitmap just the leading BITMAP part, and 0 means the handle is no bitmap.
  const int got = GetObjectA(bitmap, sizeof section, &section);
  if (got == 0) InvalidBitmap();
  if (got >= int(sizeof section)) {
    header = section.dsBmih;
  } else {
    header = {};
    header.biSize = sizeof header;
    header.biWidth = section.dsBm.bmWidth;
    header.biHeight = section.dsBm.bmHeight;
  }
  if (const int bits = BitsOfFormat(format)) {
    header.biBitCount = WORD(bits);
    header.biCompression = BI_RGB;
  } else {
    header.biBitCount = WORD(section.dsBm.bmPlanes * section.dsBm.bmBitsPixel);
  }
  header.biSize = sizeof header;
  header.biPlanes = 1;
  // A top-down DIB has a negative height, so the size is computed from its absolute value.
  header.biSizeImage = RowStride(uint32_t(header.biWidth), header.biBitCount) * uint32_t(std::abs(header.biHeight));
  // Zero stands for the full table of the depth, which is what DibSizes reserves room for.
  header.biClrUsed = header.biClrImportant = 0;
}

void DibSizes(HBITMAP bitmap, TPixelFormat format, uint32_t& infoSize, uint32_t& imageSize) {
  BITMAPINFOHEADER header;
  InitInfoHeader(bitmap, header, format);
  // An 8-bit image needs 40 + 4 * 256 = 1064 bytes here. Above 8 bits there is no table, but
  // bit-field compression adds three 4-byte masks.
  if (header.biBitCount <= 8) infoSize = sizeof header + 4 * (1u << header.biBitCount);
  else infoSize = (header.biCompression & 3) ? sizeof header + 12 : sizeof header;
  imageSize = header.biSizeImage;
}

// Lays out file header, info header with colour table, and pixels in one buffer. A 10 x 4 bitmap
// at 24 bits takes 14 + 40 + 4 * 32 = 182 bytes, with the pixels at offset 54.
std::vector<uint8_t> DibFileFromBitmap(HBITMAP bitmap, HPALETTE palette, TPixelFormat format) {
  if (!bitmap) InvalidBitmap();
  uint32_t infoSize = 0, imageSize = 0;
  DibSizes(bitmap, format, infoSize, imageSize);
  std::vector<uint8_t> file(sizeof(BITMAPFILEHEADER) + infoSize + imageSize);
  BITMAPFILEHEADER fileHeader{0x4D42, DWORD(file.size()), 0, 0, DWORD(sizeof(BITMAPFILEHEADER) + infoSize)};
  std::memcpy(file.data(), &fileHeader, sizeof fileHeader);
  auto* info = reinterpret_cast<BITMAPINFO*>(file.data() + sizeof fileHeader);
  InitInfoHeader(bitmap, info->bmiHeader, format);
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) OutOfResources();
  TScopeGuard freeDc([dc] { DeleteDC(dc); });
  // Declared after freeDc, so the palette is deselected before the context is deleted.
  TPaletteSelection selection(palette);
  selection.Into(dc, false);
  // Fills both the colour table in info and the pixels behind it; a result of 0 scan lines counts
  // as failure.
  if (!GetDIBits(dc, bitmap, 0, UINT(std::abs(info->bmiHeader.biHeight)), file.data() + fileHeader.bfOffBits, info,
                 DIB_RGB_COLORS))
    InvalidBitmap();
  return file;
}

namespace {

std::unique_ptr<TMemoryStream> StreamOf(const std::vector<uint8_t>& bytes) {
  auto stream = std::make_unique<TMemoryStream>();
  stream->WriteBuffer(bytes.data(), int32_t(bytes.size()));
  stream->SetPosition(0);
  return stream;
}

// The 24-bit file reduced to an 8-bit one of 256 palette entries.
std::vector<uint8_t> ReducedFile(TBitmap* bitmap, zqcolor::TReduction method) {
  std::vector<uint8_t> full = DibFileFromBitmap(bitmap->Handle(), bitmap->Palette(), pf24bit);
  BITMAPFILEHEADER fileHeader;
  BITMAPINFOHEADER header;
  std::memcpy(&fileHeader, full.data(), sizeof fileHeader);
  std::memcpy(&header, full.data() + sizeof fileHeader, sizeof header);
  if (header.biBitCount != 24) throw EZQXKException("BitmapToMemoryStream: bit count not implemented");
  const uint32_t width = uint32_t(header.biWidth), height = uint32_t(std::abs(header.biHeight));
  const zqcolor::TReduced reduced =
      zqcolor::Reduce(full.data() + fileHeader.bfOffBits, int(width), int(height), int(RowStride(width, 24)), method);
  // The pixels start at 14 + 40 + 1024 = 1078. The table is written with its full 256 entries even
  // if biClrUsed is lower, so bfOffBits is what locates the pixels.
  const uint32_t stride = RowStride(width, 8), offset = sizeof fileHeader + sizeof header + 1024;
  header.biBitCount = 8;
  header.biSizeImage = stride * height;
  header.biClrUsed = reduced.ColorsUsed;
  header.biHeight = LONG(height);
  fileHeader.bfSize = offset + header.biSizeImage;
  fileHeader.bfOffBits = offset;
  std::vector<uint8_t> file(fileHeader.bfSize);
  std::memcpy(file.data(), &fileHeader, sizeof fileHeader);
  std::memcpy(file.data() + sizeof fileHeader, &header, sizeof header);
  std::memcpy(file.data() + sizeof fileHeader + sizeof header, reduced.Palette.data(), 1024);
  // A positive biHeight means the last row is stored first, so index row 0 goes to the end of the
  // file and shows at the top. Index rows are packed while file rows are padded: for width 10 each
  // stride of 12 ends in two zero bytes.
  for (uint32_t row = 0; row < height; ++row)
    std::memcpy(file.data() + offset + size_t(height - 1 - row) * stride, reduced.Indexes.data() + size_t(row) * width,
                width);
  return file;
}

}  // namespace

std::unique_ptr<TMemoryStream> BitmapToStream(TBitmap* bitmap, TPixelFormat format, zqcolor::TReduction method) {
  if (!bitmap || !bitmap->Handle()) InvalidBitmap();
  // Grayscale skips this shortcut, since an 8-bit bitmap still has to go through the reduction. A
  // format that the switch below rejects can still be saved here if the bitmap already has it.
  if (bitmap->PixelFormat() == format && method != zqcolor::rmGrayscale) {
    auto stream = std::make_unique<TMemoryStream>();
    bitmap->SaveToStream(stream.get());
    stream->SetPosition(0);
    return stream;
  }
  switch (format) {
    case pf1bit:
    case pf4bit:
    case pf24bit: return StreamOf(DibFileFromBitmap(bitmap->Handle(), bitmap->Palette(), format));
    case pf8bit: return StreamOf(ReducedFile(bitmap, method));
    default: throw EZQXKException("BitmapToMemoryStream: pixel format not implemented");
  }
}

std::unique_ptr<TMemoryStream> BitmapToStreamForColors(TBitmap* bitmap, int colors) {
  // The limits are inclusive: 16 colours give 4 bits, 17 give 8, 257 give 24. Zero and negative
  // counts end up at 1 bit.
  const TPixelFormat format = colors <= 2 ? pf1bit : colors <= 16 ? pf4bit : colors <= 256 ? pf8bit : pf24bit;
  return BitmapToStream(bitmap, format, DefaultColorReduction);
}

// ---- Icons --------------------------------------------------------------------------------
namespace {

template <class T>
T ReadAt(const std::vector<uint8_t>& data, size_t offset) {
  T v{};
  // Testing offset first keeps the subtraction from wrapping. A read that does not fit returns
  // zeros, which the icon code then treats as a missing value.
  if (offset <= data.size() && sizeof v <= data.size() - offset) std::memcpy(&v, data.data() + offset, sizeof v);
  return v;
}

// The directory entry to draw: the one of the screen's colour count, else the first whose
// count is at most the screen's (replaced by any later one of more colours), else the first.
size_t ChooseIconImage(const std::vector<uint8_t>& file, uint16_t count) {
  HDC screen = ScreenDC();
  const int bits = GetDeviceCaps(screen, PLANES) * GetDeviceCaps(screen, BITSPIXEL);
  const uint16_t screenColors = bits == 24 ? 0 : uint16_t(bits >= 16 ? (bits == 32 ? 1 : 0) : 1 << bits);
  int chosen = -1;
  // Set at the first match and kept: on a 256-colour screen, entries of 2, 16 and 4 colours end
  // with the third, as both later counts exceed 2.
  uint16_t firstColors = 0;
  for (uint16_t i = 0; i < count; ++i) {
    // Directory entries are 16 bytes each, after a 6-byte header.
    const uint16_t colors = ReadAt<uint16_t>(file, 6 + size_t(i) * 16 + 2);
    if (colors == screenColors) return i;
    if (chosen < 0 && colors <= screenColors) {
      chosen = i;
      firstColors = colors;
    } else if (chosen >= 0 && colors > firstColors) {
      chosen = i;
    }
  }
  return chosen < 0 ? 0 : size_t(chosen);
}

// The icon of one directory entry's image (an info header of double height, the colour bits
// and the 1-bit mask), or null when the entry is no such image within the file.
HICON IconOfImage(const std::vector<uint8_t>& file, size_t entry, SIZE& size) {
  const uint64_t bytes = ReadAt<uint32_t>(file, 6 + entry * 16 + 8),
                 offset = ReadAt<uint32_t>(file, 6 + entry * 16 + 12);
  // The fields are widened to 64 bits, so the sums below cannot wrap. A null result makes
  // DrawIconRealSize fall back to the icon's handle.
  if (offset > file.size() || bytes > file.size() - offset || bytes < sizeof(BITMAPINFOHEADER)) return nullptr;
  BITMAPINFOHEADER h = ReadAt<BITMAPINFOHEADER>(file, size_t(offset));
  if (h.biSize < sizeof h || h.biSize > bytes || h.biWidth <= 0 || h.biWidth > 1024 || h.biHeight <= 0 ||
      h.biHeight > 2048 || h.biCompression != BI_RGB || h.biPlanes != 1)
    return nullptr;
  const uint32_t width = uint32_t(h.biWidth), height = uint32_t(h.biHeight) / 2, bits = h.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return nullptr;
  // A count of 0 means the full table for the depth. The upper limit also keeps the copied table
  // within the 256 entries of info.
  const uint64_t colors = bits <= 8 ? (h.biClrUsed ? std::min<uint64_t>(h.biClrUsed, 1u << bits) : 1u << bits) : 0;
  // A 32 x 32 image at 4 bits has a 40-byte header, 64 bytes of colours, 512 of pixels and 128 of
  // mask, 744 in all.
  const uint64_t colorAt = offset + h.biSize + 4 * colors, maskAt = colorAt + uint64_t(RowStride(width, bits)) * height;
  if (maskAt + uint64_t(RowStride(width, 1)) * height > offset + bytes) return nullptr;

  std::vector<uint8_t> info(sizeof h + 4 * 256);
  // The stored height counts colour rows and mask rows together; SetDIBits is to see the colour
  // rows alone.
  h.biHeight = LONG(height);
  h.biSize = sizeof h;
  std::memcpy(info.data(), &h, sizeof h);
  // The header size is read from the file again because h.biSize was just overwritten, and the
  // table begins after the header as stored.
  std::memcpy(info.data() + sizeof h, file.data() + offset + ReadAt<uint32_t>(file, size_t(offset)),
              size_t(4 * colors));
  HDC screen = ScreenDC();
  HBITMAP color = CreateCompatibleBitmap(screen, int(width), int(height));
  HBITMAP mask = CreateBitmap(int(width), int(height), 1, 1, nullptr);
  // CreateIconIndirect copies both bitmaps, so they are deleted on success as well.
  TScopeGuard free([&] {
    if (color) DeleteObject(color);
    if (mask) DeleteObject(mask);
  });
  if (!color || !mask) OutOfResources();
  SetDIBits(screen, color, 0, height, file.data() + colorAt, reinterpret_cast<BITMAPINFO*>(info.data()),
            DIB_RGB_COLORS);
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[2];
  } maskInfo{{sizeof(BITMAPINFOHEADER), LONG(width), LONG(height), 1, 1, BI_RGB, 0, 0, 0, 0, 0},
             {{0, 0, 0, 0}, {255, 255, 255, 0}}};
  SetDIBits(screen, mask, 0, height, file.data() + maskAt, reinterpret_cast<BITMAPINFO*>(&maskInfo), DIB_RGB_COLORS);
  ICONINFO made{TRUE, 0, 0, mask, color};
  size = {LONG(width), LONG(height)};
  return CreateIconIndirect(&made);
}

}  // namespace

void DrawIconRealSize(TCanvas* canvas, TIcon* icon, int x, int y) {
  TMemoryStream stream;
  icon->SaveToStream(&stream);
  const std::vector<uint8_t>& file = stream.Bytes();
  const uint16_t type = ReadAt<uint16_t>(file, 2), count = ReadAt<uint16_t>(file, 4);
  // This size serves the application icon; the other two sources replace it with their own.
  SIZE size{GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
  HICON drawn = nullptr;
  if (file.size() < 6 || type == 0) {
    // A copy is drawn so that DestroyIcon below may be called on it; the shared system icon must
    // not be destroyed.
    drawn = CopyIcon(LoadIconA(nullptr, IDI_APPLICATION));
  } else if (type == 1 && count > 0 && file.size() >= 6 + size_t(count) * 16) {
    drawn = IconOfImage(file, ChooseIconImage(file, count), size);
  }
  // An image the file does not hold whole (a PNG entry, a bad offset) is drawn from the
  // icon's own handle instead.
  if (!drawn && icon->Handle()) {
    // Copied for the same reason: the original handle stays with the TIcon.
    drawn = CopyIcon(icon->Handle());
    size = {icon->Width(), icon->Height()};
  }
  if (!drawn) return;
  DrawIconEx(canvas->Handle(), x, y, drawn, size.cx, size.cy, 0, nullptr, DI_NORMAL);
  DestroyIcon(drawn);
}

int DrawTextOn(TCanvas* canvas, const std::string& text, TRect& rect, UINT format) {
  // DT_MODIFYSTRING is removed because it lets DrawTextA write into the text, which is const here.
  return DrawTextA(canvas->Handle(), text.data(), int(text.size()), &rect, format & ~UINT(DT_MODIFYSTRING));
}

bool BlockCopy(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
  return BitBlt(dst, x, y, width, height, src, srcX, srcY, rop) != FALSE;
}

// Creates a new memory context compatible with the screen; the caller has to release it with
// DeleteDC.
HDC ScreenContext() { return CreateCompatibleDC(nullptr); }

void RegisterDragCursors() {
  // Without a Screen nothing is registered, so the call has to come after it exists.
  if (!Screen) return;
  static constexpr std::pair<TCursor, TCursor> kDragCursors[] = {
      {100, crMultiDrag}, {101, crDrag}, {102, crMultiDrag}, {103, crMultiDrag}};
  for (auto [number, system] : kDragCursors) Screen->SetCursors(number, Screen->Cursors(system));
}

// ---- TZqPicture ---------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TZqPicture)

void TZqPicture::DefineProperties(TFiler* filer) {
  // The null test comes before Empty(), so a picture without a graphic is simply not written; the
  // reader is passed in either case.
  filer->DefineBinaryProperty(
      "Data", [this](TStream* s) { ReadStored(s); }, [this](TStream* s) { WriteData(s); },
      Graphic() != nullptr && !Graphic()->Empty());
}

// A class name is at most 63 characters, so a larger first byte starts the older form.
void TZqPicture::ReadStored(TStream* stream) {
  int64_t start = stream->Position();
  uint8_t first = 0;
  stream->ReadBuffer(&first, 1);
  // The byte was read just to tell the forms apart; both readers start from the beginning of the
  // data.
  stream->SetPosition(start);
  if (first <= 63) {
    ReadData(stream);
    return;
  }
  Bitmap()->ReadData(stream);
}
