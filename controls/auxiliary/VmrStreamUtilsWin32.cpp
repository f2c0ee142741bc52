// The bitmap blocks of the stream routines, over GDI.
#include <windows.h>

#include <cstring>

#include "Graphics.h"
#include "VmrStreamUtils.h"

namespace {
// Bits per pixel for a colour count; 0 (or a count without a row) keeps the bitmap's own.
int BitCountOf(int colorCount, HBITMAP handle) {
  switch (colorCount) {
    case 2: return 1;
    case 16: return 4;
    case 256: return 8;
    case 65536: return 24;  // 16-bit colour is saved as true colour
  }
  BITMAP bm{};
  GetObjectA(handle, sizeof bm, &bm);
  const int bits = bm.bmPlanes * bm.bmBitsPixel;
  return bits == 16 || bits == 32 ? 24 : bits;
}

// Reads the pixels through a context with the bitmap's palette realized: the window with
// the focus, else the screen.
class FocusDC {
 public:
  explicit FocusDC(HPALETTE palette) : window_(GetFocus()), dc_(GetDC(window_)) {
    if (!palette) return;
    old_ = SelectPalette(dc_, palette, FALSE);
    RealizePalette(dc_);
  }
  FocusDC(const FocusDC&) = delete;
  FocusDC& operator=(const FocusDC&) = delete;
  ~FocusDC() {
    if (old_) SelectPalette(dc_, old_, FALSE);
    ReleaseDC(window_, dc_);
  }
  HDC Handle() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
  HPALETTE old_ = nullptr;
};
}  // namespace

std::vector<uint8_t> WriteBitmapAsDib(TBitmap* bitmap, int colorCount) {
  HPALETTE palette = bitmap->Palette();
  HBITMAP handle = bitmap->Handle();
  if (!handle) throw EInvalidGraphic(GraphicsConst::SInvalidBitmap);
  const int width = bitmap->Width(), height = bitmap->Height();
  const int bits = BitCountOf(colorCount, handle);
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(bits);
  header.biCompression = BI_RGB;
  header.biSizeImage = static_cast<DWORD>((width * bits + 31) / 32 * 4 * height);
  const size_t table = bits >= 24 ? 0 : size_t(4) << bits;
  const size_t offBits = 14 + sizeof header + table;
  std::vector<uint8_t> file(offBits + header.biSizeImage);
  const BITMAPFILEHEADER head{0x4D42, static_cast<DWORD>(file.size()), 0, 0, static_cast<DWORD>(offBits)};
  std::memcpy(file.data(), &head, 14);
  // GetDIBits writes the colour table after the header: one buffer holds both.
  std::vector<uint8_t> info(sizeof header + std::max<size_t>(table, 4));
  std::memcpy(info.data(), &header, sizeof header);
  FocusDC dc(palette);
  if (!GetDIBits(dc.Handle(), handle, 0, static_cast<UINT>(height), file.data() + offBits,
                 reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS))
    throw EInvalidGraphic(GraphicsConst::SInvalidBitmap);
  std::memcpy(file.data() + 14, &header, sizeof header);
  std::memcpy(file.data() + 14 + sizeof header, info.data() + sizeof header, table);
  return file;
}

// No bytes for an empty bitmap.
static std::vector<uint8_t> BlockBytesOf(TBitmap* bitmap, int colorCount, bool compressed) {
  if (bitmap->Empty()) return {};
  if (colorCount == -1) return bitmap->SaveToBytes();
  return WriteBitmapAsDib(bitmap, compressed && bitmap->Monochrome() ? 2 : colorCount);
}

void WriteBitmapBlock(TStream* stream, TBitmap* bitmap, int colorCount, bool compressed) {
  WriteBlockBytes(stream, BlockBytesOf(bitmap, colorCount, compressed), compressed);
}

void ReadBitmapBlock(TStream* stream, TBitmap* bitmap, bool compressed) {
  const std::vector<uint8_t> bytes = ReadBlockBytes(stream, compressed);
  if (bytes.empty()) bitmap->SetHandle(nullptr);
  else bitmap->LoadFromBytes(bytes.data(), bytes.size());
}
