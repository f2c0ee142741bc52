// The grid's cell drawing primitives: stepped gradients, the rounded selection frame,
// progress bars of three kinds, a pie, a centred value bar, the red error underline,
// transparent bitmaps, the combo and spin buttons of a closed editor, wide text drawn whole
// (KsqUtilWideText.cpp), a small triangle, a colour halver, a size clamp and the
// layered-window calls bound by name. Stateless: each
// draws with the canvas's pen, brush and font and leaves their colours as it set them.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "Controls.h"
#include "Graphics.h"

// Bands from one colour to another; steps of 0 count as 1, and every count is full width.
// The shared core of DrawGradientRect and DrawButtonGradient.
void PaintGradientStripes(TCanvas* canvas, TColor from, TColor to, int steps, const TRect& r, bool horizontal);
void DrawGradientRect(TCanvas* canvas, TColor from, TColor to, int steps, const TRect& r, bool horizontal);
void FillCellBackground(TCanvas* canvas, const TRect& r, TColor color, TColor colorTo, TColor mirror, TColor mirrorTo,
                        bool topToBottom, TColor border, bool sidesOnly, bool fill);
// The colour at position of low..high between from and to; from when to is clNone or the
// range is empty.
TColor GradientStepColor(TColor from, TColor to, int low, int high, int position);
// part: 0 whole button, 1 left end, 2 right end, 3 middle piece.
void DrawButtonFrame(TCanvas* canvas, TColor fill, TColor fillTo, TColor mirror, TColor mirrorTo, TColor upperLine,
                     TColor lowerLine, TColor border, TColor innerCorner, TColor outerCorner, const TRect& r, int part);
void DrawCellProgress(TCanvas* canvas, TRect r, TColor complete, TColor completeFont, TColor uncomplete,
                      TColor uncompleteFont, double value, int marginX, int marginY, int minimum, int maximum,
                      const std::string& format, TColor border);

struct TProgressAppearanceRecord {
  TColor Level0Color, Level0ColorTo, Level1Color, Level1ColorTo, Level2Color, Level2ColorTo, Level3Color, Level3ColorTo;
  int Level1Perc, Level2Perc;
  TColor BorderColor;
  bool ShowBorder, Stacked, ShowPercentage;
  TFont* Font;  // not owned
  bool CompletionSmooth, ShowGradient;
  int Steps;
  TColor BackgroundColor;
  bool Vertical;
};
void DrawAppearanceProgress(TCanvas* canvas, const TRect& r, int percentage, TProgressAppearanceRecord look);
void DrawProgressPie(TCanvas* canvas, const TRect& r, TColor fill, int percentage);
void DrawCenteredBar(TCanvas* canvas, TRect r, int value, int maximum, bool showNumber, TColor negative,
                     TColor positive);
// A red zig-zag under count characters from first (0-based), placed by an invisible edit
// of the parent's.
void DrawErrorUnderline(TWinControl* parent, TCanvas* canvas, const std::string& text, const TRect& r, int offset,
                        int first, int count);
// The program's bitmap resource of that name; false, the bitmap left as it was, where the
// program has none (a program need not link the grid's resources, and then draws no glyph).
bool LoadProgramBitmap(TBitmap* bitmap, const char* name);
// Draws nothing where the program has no such resource.
void DrawBitmapResource(TCanvas* canvas, TColor background, const TRect& r, const char* name);
void DrawTransparentBitmap(TCanvas* canvas, TBitmap* bitmap, TColor background, const TRect& r);
void FillSolidRect(TCanvas* canvas, const TRect& r, TColor color);
// Themed through the theme binding when themed and a theme handle opens, else classic.
void DrawComboButton(TCanvas* canvas, HWND window, const TRect& cell, bool themed);
void DrawSpinButtons(TCanvas* canvas, HWND window, const TRect& cell, bool themed);
void DrawDownTriangle(TCanvas* canvas, int x, int y, TColor color);
// A vertical scroll bar in the system's classic parts: arrows, track and a thumb for a page
// of a range from 0 to maximum at a position.
void DrawScrollBar(TCanvas* canvas, const TRect& r, int position, int page, int maximum);
// Wide text laid out as DrawTextW lays it out for a cell's flags (the alignments, DT_SINGLELINE
// or DT_WORDBREAK, DT_END_ELLIPSIS, DT_CALCRECT; prefixes never show) and drawn, or measured,
// through the script engine, which takes a surrogate pair as one character as the edit
// controls do. Returns the text's height (from the top to the text's bottom, as DrawTextW,
// when it is placed lower); DT_CALCRECT sets r to its box and draws nothing.
int DrawWideCellText(HDC dc, std::wstring_view text, RECT& r, UINT flags);
TColor HalfColor(TColor color);
int LimitValue(int value, int minimum, int maximum);
// True, doing nothing, where the system lacks the call.
bool CallUpdateLayeredWindow(HWND window, HDC dst, POINT* dstPos, SIZE* size, HDC src, POINT* srcPos, COLORREF key,
                             BLENDFUNCTION* blend, DWORD flags);
bool CallSetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags);
