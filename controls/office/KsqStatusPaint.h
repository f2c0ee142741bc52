// The status bar's drawing routines: panel gradients and the two-half "Vista" gradient,
// separators, the size grip, and panel texts through GDI+ or the system's text output,
// shortened with an ellipsis or in the middle of a path.
#pragma once

#include <string>

#include "Graphics.h"
#include "KsqGDIP.h"
#include "StdCtrls.h"

void PanelFillRect(TCanvas* canvas, const TRect& r, TColor color);
// Bands of round(f) + 1 pixels, not cut at the end; columns or rows.
void PanelGradient(TCanvas* canvas, TColor from, TColor to, bool columns, const TRect& r, int steps);
// The first half Color to ColorTo, the second ColorMirror to ColorMirrorTo (or the whole
// rectangle Color to ColorTo without a mirror colour), 128 bands; then the border.
void DrawVistaGradient(TCanvas* canvas, const TRect& r, TColor color, TColor colorTo, TColor mirror, TColor mirrorTo,
                       TColor border, bool gradient, bool topAndBottom);
// The separator at a panel's left edge: two columns fading from the middle towards the ends.
void DrawPanelSeparator(TCanvas* canvas, int left, int top, int bottom, TColor colorTo);
// Six dots in dots' colour with the same pattern one pixel up and left in shadow's, inside
// the grip's rectangle (right - 15 .. right).
void DrawSizeGrip(TCanvas* canvas, const TRect& r, TColor dots, TColor shadow);

// A vector font that is not a device font, named in the screen's font list.
bool IsScalableScreenFont(TCanvas* canvas);

// The text shortened to width by the canvas's font.
std::string MinimizePathName(const std::string& fileName, TCanvas* canvas, int maxWidth);
std::string EllipsisText(bool pathMode, const std::string& text, TCanvas* canvas, int maxWidth);

struct TPanelTextParams {
  TCanvas* Canvas = nullptr;
  TAlignment Alignment = taLeftJustify;
  UINT Flags = 0;
  TRect Rect = {};
  std::string Text = {};
  TFont* Font = nullptr;
  bool Enabled = true;
  bool Draw = true;
  TAntiAlias AntiAlias = aaClearType;
  bool Ellipsis = false;
  bool WordWrap = false;
};

// Draws (or only measures) a panel's text: through GDI+ when anti-aliased with a scalable
// screen font (trimmed to fit with an ellipsis), else the system's DrawText with the flags.
// Answers the text's rectangle.
TRect DrawPanelText(const TPanelTextParams& params);
