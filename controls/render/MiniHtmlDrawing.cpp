// Drawing helpers of the mini-HTML pictures and backgrounds over a canvas: stepped
// gradients, the shell's system icons, and bitmaps sent to printers as device-independent
// bits.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <cmath>
#include <vector>

#include "MiniHtml.h"
#include "PictureContainer.h"
#include "SysUtils.h"

void FillSteppedGradient(TCanvas* canvas, TColor start, TColor end, bool horizontal, const TRect& r, int bands,
                         TColor border) {
  TCanvasMiniHtmlSurface surface(canvas);
  minihtml::FillSteppedGradient(surface, start, end, horizontal, FromTRect(r), bands,
                                border == clNone ? minihtml::kNone : minihtml::Color(border));
  surface.Restore(surface.CanvasFont(), surface.CanvasBrush());
}

bool IsDirectoryPath(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {
// The shell's index of the source's icon: a number is one; a file or folder that exists
// has its own icon; any other name (and a network or device path, which is not looked at:
// that could wait on the network or open a device) gets its extension's.
int ShellIconIndex(const std::string& source, UINT sizeFlag) {
  int index = 0;
  if (source.empty() || minihtml::ReadWholeNumber(source, index)) return index;
  const bool exists = !IsRemoteOrDevicePath(source) && (FileExists(source) || IsDirectoryPath(source));
  SHFILEINFOA info{};
  const UINT flags = SHGFI_SYSICONINDEX | sizeFlag | (exists ? 0 : SHGFI_USEFILEATTRIBUTES);
  SHGetFileInfoA(source.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof info, flags);
  return info.iIcon;
}

// The shell's image list of small or large icons: one per process, never freed, so it is
// asked for once (the shell takes milliseconds to answer).
HIMAGELIST SystemImageList(UINT sizeFlag) {
  static HIMAGELIST lists[2] = {};
  HIMAGELIST& list = lists[sizeFlag == SHGFI_LARGEICON];
  SHFILEINFOA info{};
  if (!list)
    list = reinterpret_cast<HIMAGELIST>(SHGetFileInfoA("", 0, &info, sizeof info, SHGFI_SYSICONINDEX | sizeFlag));
  return list;
}
}  // namespace

void DrawShellIcon(TCanvas* canvas, int x, int y, TSize& size, double factor, bool print, bool draw, bool large,
                   const std::string& source) {
  const UINT sizeFlag = large ? SHGFI_LARGEICON : SHGFI_SMALLICON;
  const int index = ShellIconIndex(source, sizeFlag);
  HIMAGELIST list = SystemImageList(sizeFlag);
  int w = 0, h = 0;
  if (list) ImageList_GetIconSize(list, &w, &h);
  size = TSize(w, h);
  if (!draw || !list) return;
  if (!print) {
    ImageList_Draw(list, index, canvas->Handle(), x, y, ILD_TRANSPARENT);
    return;
  }
  TBitmap icon;
  icon.SetPixelFormat(pf24bit);
  icon.SetSize(w, h);
  icon.Canvas()->Brush()->SetColor(clWhite);
  icon.Canvas()->FillRect(Rect(0, 0, w, h));
  ImageList_Draw(list, index, icon.Canvas()->Handle(), 0, 0, ILD_TRANSPARENT);
  StretchDrawBitmapDib(
      canvas, Bounds(x, y, static_cast<int>(std::nearbyint(w * factor)), static_cast<int>(std::nearbyint(h * factor))),
      &icon);
}

void StretchDrawBitmapDib(TCanvas* canvas, const TRect& r, TBitmap* bitmap) {
  const int w = bitmap->Width(), h = bitmap->Height();
  if (w <= 0 || h <= 0) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<uint8_t> bits(static_cast<size_t>((w * 3 + 3) & ~3) * h);
  HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, bitmap->Handle(), 0, h, bits.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (rows == 0) return;
  StretchDIBits(canvas->Handle(), r.left, r.top, r.Width(), r.Height(), 0, 0, w, h, bits.data(), &info, DIB_RGB_COLORS,
                SRCCOPY);
}
