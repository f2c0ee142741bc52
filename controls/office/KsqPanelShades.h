// The panel's arithmetic that needs no window: the shaded caption bitmap of each shade type
// computed into a pixel buffer, the plain text of markup that is drawn rotated, distances
// and the panel's band count. Portable, so it also runs natively under the sanitizers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TypInfo.h"

// The caption's fills: plain colour (stNormal), the computed shades, the theme's caption
// (stXPCaption) and a bitmap drawn stretched or with one edge stretched.
enum TShadeType : uint8_t {
  stNormal,
  stNoise,
  stDiagShade,
  stHShade,
  stVShade,
  stHBump,
  stVBump,
  stSoftBump,
  stHardBump,
  stLMetal,
  stRMetal,
  stIRadial,
  stORadial,
  stHShadeInv,
  stVShadeInv,
  stXPCaption,
  stBitmap,
  stBitmapLStretch,
  stBitmapRStretch
};
CLASSLIB_ENUM(TShadeType, "stNormal", "stNoise", "stDiagShade", "stHShade", "stVShade", "stHBump", "stVBump",
              "stSoftBump", "stHardBump", "stLMetal", "stRMetal", "stIRadial", "stORadial", "stHShadeInv",
              "stVShadeInv", "stXPCaption", "stBitmap", "stBitmapLStretch", "stBitmapRStretch")

// A bitmap as plain RGB values (0x00BBGGRR), row by row from the top.
struct TShadePixels {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;

  uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
  // Points outside the bitmap are ignored.
  void Set(int x, int y, uint32_t rgb) {
    if (Inside(x, y)) Pixels[static_cast<size_t>(y) * Width + x] = rgb;
  }
};

// The caption bitmap of width x height for a caption of colour rgb: shadeLight is taken
// modulo 256, grain is the noise's range. The shared pseudo-random sequence is started
// afresh for every bitmap, so the same settings always give the same bitmap, and put back
// afterwards, so its other users do not notice.
TShadePixels ShadeCaption(TShadeType type, int width, int height, uint32_t rgb, int shadeLight, int grain);

// The plain text of markup for drawing it rotated: "<BR>" and "<HR>" become line breaks,
// hidden text ("<z>" ... "</z>", "<Z>" ... "</Z>", to the end when not closed) goes, and
// every other tag is dropped.
std::string StripPanelTags(std::string text);

// The Euclidean distance, rounded halves to even.
int PointDistance(int x1, int y1, int x2, int y2);

// The panel's gradients take at most 32 bands and at least 1.
int PanelBandCount(int requested);
