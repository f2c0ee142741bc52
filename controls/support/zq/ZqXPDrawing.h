// Drawing routines of the XP-look controls: gradient bitmaps in bands (optionally
// dithered), bound lines, grey conversion, colourising, and text drawn embossed when
// disabled or placed by alignment.
#pragma once

#include <windows.h>

#include <string>

#include "Controls.h"
#include "Graphics.h"
#include "StdCtrls.h"

// Lines along some sides of a rectangle.
enum TZqXPBoundLine { blLeft, blTop, blRight, blBottom };
CLASSLIB_ENUM(TZqXPBoundLine, "blLeft", "blTop", "blRight", "blBottom")
using TZqXPBoundLines = TSet<TZqXPBoundLine>;

// Gradient styles: bands left to right, top to bottom, right to left, bottom to top.
enum TZqXPGradientStyle { gsLeft, gsTop, gsRight, gsBottom };

// Fills bitmap (width x height, 24 bits) with `colors` bands from start to end colour;
// dithering scatters pixels of each band's predecessor into its first rows (or columns).
// Nothing happens for a width or height below 1.
void CreateGradientRect(int width, int height, TColor startColor, TColor endColor, int colors, TZqXPGradientStyle style,
                        bool dithered, TBitmap* bitmap);
void DrawLine(TCanvas* canvas, int x1, int y1, int x2, int y2);
void DrawBoundLines(TCanvas* canvas, TZqXPBoundLines lines, TColor color, const TRect& r);
// Every pixel (but those of the colour keep) becomes a light grey of its brightness.
void ConvertToGray(TBitmap* bitmap, TColor keep = clNone);
// Every black pixel takes the colour.
void ColorizeBitmap(TBitmap* bitmap, TColor color);

// DrawText flags: end ellipsis, the alignment, and word break or a single line.
UINT AlignmentFlags(TAlignment alignment, bool wordWrap);
// Draws (or with DT_CALCRECT measures into r) text in the font; a disabled text is drawn
// embossed in the button highlight and shadow colours.
void RenderText(TControl* control, TCanvas* canvas, std::string text, UINT flags, TRect& r, bool showAccelChar,
                bool enabled, TFont* font);
// Measures the text, moves r by the alignment (and centres it vertically) and draws it.
void PlaceText(TControl* control, TCanvas* canvas, const std::string& text, TRect& r, bool wordWrap,
               TAlignment alignment, bool showAccelChar, bool enabled, TFont* font);
