// The library's small bitmap drawing engine: a source area drawn into a destination
// rectangle plain, centred, stretched (three ways of keeping the aspect) or tiled, opaque or
// transparent (by a colour key, by the platform's brush copy, or by a mask), optionally
// clipped and with the bitmap's palette realized; and the colour steps and palettes of the
// gradients.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "Graphics.h"

// Drawing options, a 16-bit set.
using TVmrDrawOptions = uint16_t;
enum : TVmrDrawOptions {
  doClip = 0x0001,           // clip to the destination (shifted by the region offset)
  doCenter = 0x0008,         // centre the source in the destination
  doStretch = 0x0010,        // stretch to the destination
  doFitHeight = 0x0200,      // with doStretch: the height fits, the width follows the aspect
  doFitWidth = 0x0400,       // with doStretch: the width fits, the height follows
  doFitInside = 0x0600,      // with doStretch: fit inside keeping the aspect
  doTile = 0x0020,           // tile the destination
  doColorKey = 0x0040,       // transparent where the source has the given colour
  doBrushCopy = 0x0080,      // transparent by the brush copy with the bitmap's transparent colour
  doMask = 0x0100,           // transparent where the given mask is white
  doRealizePalette = 0x1000  // realize the bitmap's palette in the destination first
};

// What DrawBitmapCore draws from.
struct TVmrImageSource {
  TCanvas* Canvas = nullptr;   // the pixels (none with doBrushCopy)
  TRect Rect;                  // the area of them to draw
  TCanvas* Mask = nullptr;     // doMask: the mask over the same area
  TBitmap* Bitmap = nullptr;   // doBrushCopy: the bitmap to copy
  HPALETTE Palette = nullptr;  // doColorKey: the palette the captured image takes
};

// The bitmap sized to the rectangle and filled with the colour; nothing for no bitmap or an
// empty rectangle.
void FillBitmap(TBitmap* bitmap, const TRect& rect, TColor color);
// The canvas area into image and into mask (white where the area has the colour, black
// elsewhere), then the key-coloured pixels of image made black. Nothing unless both exist.
void CaptureWithMask(TCanvas* canvas, const TRect& rect, TBitmap* mask, TColor color, TBitmap* image);
// The source area drawn into dest as the options say; drawn receives where it went (the
// target, or dest for tiles). An empty destination or source draws nothing; tiles are laid
// only where they meet dest, cut to it.
void DrawBitmapCore(TCanvas* canvas, const TRect& dest, const TVmrImageSource& source, TColor color,
                    TVmrDrawOptions options, TRect& drawn);
// The whole bitmap into rect, its palette realized first when the options and the display
// ask for it. A bitmap whose canvas pen stands at x = -1 is not drawn.
void DrawBitmapEx(TCanvas* canvas, const TRect& rect, TBitmap* bitmap, TRect& drawn, TColor color,
                  TVmrDrawOptions options);
// DrawBitmapCore, clipped to rect (moved by the region offset: x in the low 16 bits, y in the
// high) with doClip.
void DrawBitmapClipped(TCanvas* canvas, const TRect& rect, const TVmrImageSource& source, TColor color,
                       int32_t regionOffset, TVmrDrawOptions options);
// The whole bitmap by DrawBitmapClipped, its palette realized first as for DrawBitmapEx.
void DrawBitmapPalette(TCanvas* canvas, const TRect& rect, TBitmap* bitmap, TColor color, int32_t regionOffset,
                       TVmrDrawOptions options);

// The source's size scaled to fit inside dest, keeping the aspect, at dest's top-left
// (rounded to the nearest, ties to even). A source of no width or height gives an empty
// rectangle there.
TRect AspectFitRect(const TRect& source, const TRect& dest);

// Appends (or, with clear, first empties the list and then adds) steps values from colour1
// to colour2, both ends included; appending leaves out the first value (it ends the
// previous segment). One step is colour1.
void ComputeColorSteps(TColor color1, TColor color2, uint8_t steps, std::vector<TColor>* list, bool clear);
// A palette of the list's colours; null for none or an empty list.
HPALETTE CreateColorPalette(const std::vector<TColor>* list);
