// Graphics helpers of the component library: transparent stretched drawing, bitmaps turned
// into bitmap files of a chosen depth (with the colour reductions of ZqColorReduction), icons
// drawn at their real size, and the picture class of its controls.
#pragma once

#include <memory>

#include "Graphics.h"
#include "ZqColorReduction.h"

// The reduction used when a caller names none.
extern zqcolor::TReduction DefaultColorReduction;

// 2, 16, 256 for 1, 4, 8 bits per pixel; 0 for other formats.
int ColorsOfPixelFormat(TPixelFormat format);
// The colour as RGB with the palette-relative flag.
TColor PaletteRelative(TColor color);

// Draws the source rectangle stretched into the destination rectangle, leaving out the
// source pixels of the transparent colour; with a palette, it is selected and realised in
// every context on the way.
void StretchTransparent(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                        int srcHeight, TColor transparent, HPALETTE palette);
// A size below 1 means the bitmap's; clNone draws a plain stretched copy, clDefault takes the
// bottom-left pixel's colour, a monochrome bitmap's transparent colour is white.
void DrawBitmapTransparent(TCanvas* canvas, int x, int y, int width, int height, int srcLeft, int srcTop, int srcWidth,
                           int srcHeight, TBitmap* bitmap, TColor transparent);
void DrawBitmapRectTransparent(TCanvas* canvas, int x, int y, int width, int height, const TRect& source,
                               TBitmap* bitmap, TColor transparent);

// A complete bitmap file of the bitmap in pf1bit, pf4bit, pf8bit (reduced by method) or
// pf24bit, in a stream positioned at 0.
std::unique_ptr<TMemoryStream> BitmapToStream(TBitmap* bitmap, TPixelFormat format, zqcolor::TReduction method);
// The smallest of 1, 4, 8 and 24 bits that holds colors, with the default reduction.
std::unique_ptr<TMemoryStream> BitmapToStreamForColors(TBitmap* bitmap, int colors);

// The size of the info header with its colour table and of the pixels of the bitmap in the
// format.
void DibSizes(HBITMAP bitmap, TPixelFormat format, uint32_t& infoSize, uint32_t& imageSize);
void InitInfoHeader(HBITMAP bitmap, BITMAPINFOHEADER& header, TPixelFormat format);
// A bitmap file: file header, info header, colour table and the bitmap's pixels in the
// format, read through a screen-compatible context with the palette realised.
std::vector<uint8_t> DibFileFromBitmap(HBITMAP bitmap, HPALETTE palette, TPixelFormat format);

// Draws the icon's best image for the screen at its own size, top-left at (x, y).
void DrawIconRealSize(TCanvas* canvas, TIcon* icon, int x, int y);

// The system's text drawing and block transfer on a canvas's context.
int DrawTextOn(TCanvas* canvas, const std::string& text, TRect& rect, UINT format);
bool BlockCopy(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
// A memory context compatible with the screen (the caller deletes it).
HDC ScreenContext();

// The start-up work: cursors 100 to 103 become the drag cursors.
void RegisterDragCursors();

// A picture that also reads the older stored form of a bitmap: a 32-bit size and the
// bitmap file, with no class name in front.
class TZqPicture : public TPicture {
  CLASSLIB_CLASS(TZqPicture, TPicture)
  TZqPicture() = default;
  void DefineProperties(TFiler* filer) override;

 private:
  void ReadStored(TStream* stream);
};
