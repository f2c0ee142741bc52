// The drawing routines every painter of the toolbar library shares: environment tests,
// stepped GDI gradients, line glyphs (grips, arrows, MDI caption glyphs), GDI+ outlines and
// fills, pictures, antialiased caption text with its GDI fallback, caption text on glass,
// and two button faces. Stateless: each makes the objects it needs and frees them before it
// returns; a GDI+ graphics handed in is used and left to the caller. The office library's
// routines (BlendColor, DarkenColorPercent, FillGlowGradient, the rounded outline, the
// shadowed arrow, the glow-button painter) are called, not repeated.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "GDIPicture.h"
#include "Graphics.h"
#include "ImgList.h"
#include "KsqGDIP.h"
#include "KsqGlowPaint.h"

// ---- Environment ----------------------------------------------------------------------------
// The common controls are version 6 or later (themed glyphs).
bool ComCtl32Version6();
// Desktop composition is on; false where the composition library or its entry is missing.
bool CompositionEnabled();
// Glass: themed common controls, Vista or later, visual styles and composition. The pager
// and the custom-caption form each decide by it once, when made.
bool GlassAvailable();

// ---- Colours --------------------------------------------------------------------------------
// Each channel times (100 - percent) / 100, rounded half to even; system colours resolved.
TColor ShadeColor(TColor color, int percent);

// ---- GDI routines ---------------------------------------------------------------------------
// Steps bands from one colour to the other across r (its last column or row left out), each
// band nearest(size / steps) + 1 wide so neighbours overlap by a pixel. Steps below 1 count as
// one band; an empty or inverted rectangle paints nothing; bands stay inside r.
void DrawStepGradient(TCanvas* canvas, TColor from, TColor to, int steps, const TRect& r, bool horizontal);
// Two vertical 40-step bands split below top + splitHeight, then a border (rounded when
// radius > 0) unless the border colour is clNone.
void DrawSplitGradient(TCanvas* canvas, const TRect& r, int splitHeight, TColor upperFrom, TColor upperTo,
                       TColor lowerFrom, TColor lowerTo, TColor borderColor, int radius);
// A 3-pixel grip bar from a (the lower or left end) to b: light on the left and top, dark on
// the right and bottom when raised; the other way round when not.
void Draw3DGripLine(TCanvas* canvas, TPoint a, TPoint b, bool raised, bool vertical);
// The caption in the canvas's (already rotated) font at origin, accelerator markers removed,
// the accelerator underlined along the text's direction.
void DrawVerticalHotkeyText(TCanvas* canvas, const std::string& text, TPoint origin);
// A 5-3-1 pixel arrow pointing down from origin.
void DrawDropDownArrow(TCanvas* canvas, TPoint origin, TColor color);
// The MDI buttons' glyphs. The cross is size + 1 pixels each way, two pixels thick.
void DrawCloseGlyph(TCanvas* canvas, const TRect& r, TColor color, int size);
// Centred: placed a third into r; otherwise anchored at r's right and top (minimize: left).
void DrawRestoreGlyph(TCanvas* canvas, const TRect& r, TColor color, bool centered);
void DrawMaximizeGlyph(TCanvas* canvas, const TRect& r, TColor color, bool centered);
void DrawMinimizeGlyph(TCanvas* canvas, const TRect& r, TColor color, bool centered);

// ---- GDI+ routines --------------------------------------------------------------------------
void DrawLinePath(TGPGraphics* graphics, TGPPen* pen, int x, int y, int w, int h);
void DrawArcPath(TGPGraphics* graphics, TGPPen* pen, int x, int y, int w, int h, float startAngle, float sweepAngle,
                 bool close);
void DrawRectPath(TGPGraphics* graphics, TGPPen* pen, int x, int y, int w, int h);
// The office library's rounded outline, with a pen of the caller's.
void DrawRoundRectPath(TGPGraphics* graphics, TGPPen* pen, int x, int y, int w, int h, int radius);
// The same with a one-pixel pen of the colour.
inline void DrawRoundRectColor(TGPGraphics* graphics, TColor color, int x, int y, int w, int h, int radius) {
  DrawRoundRect(graphics, color, x, y, w, h, radius);
}
// These take a graphics or make one on the canvas (antialiased); without either, nothing.
void DrawRectOutlineGdip(TGPGraphics* graphics, TCanvas* canvas, TColor color, const TRect& r);
void DrawDropDownArrowGdip(TGPGraphics* graphics, TCanvas* canvas, TColor color, TPoint origin);
void FillVerticalGlowGradient(TGPGraphics* graphics, TCanvas* canvas, TColor color, TColor colorTo, const TRect& r);
// The list's image with its bottom-left colour transparent; nothing for an index outside
// the list.
void DrawImageListImageGdip(TGPGraphics* graphics, TCanvas* canvas, TPoint origin, TCustomImageList* images, int index,
                            bool enabled);
// The picture at its size; Transparent keys out its top-left colour unless it is a PNG.
// An empty picture draws nothing.
void DrawGraphicGdip(TGPGraphics* graphics, TCanvas* canvas, TPoint origin, TGDIPPicture* picture, bool transparent);
// A vertical fade of the colour from alpha 5 to alpha 130.
void FillFadeGradient(HDC dc, const TRect& r, TColor color);

// ---- Text -----------------------------------------------------------------------------------
// The canvas font is a vector font the screen lists.
bool IsOutlineScreenFont(TCanvas* canvas);
// Alignment: 0 near, 1 far, else centre (DrawSmoothTextW: 2 centre, others near).
// antiAlias 0 draws through DrawText, else through GDI+ (ClearType 1, antialiased 2).
// textRect receives the measure of the whole text. A rectangle of no width or height draws
// nothing (GDI+ would take it as unbounded). DrawSmoothTextW with ellipsis draws one line
// that ends in "..." where the text does not fit.
void DrawSmoothText(TCanvas* canvas, int alignment, UINT drawTextFlags, const TRect& r, const std::string& text,
                    TFont* font, bool enabled, bool draw, int antiAlias, bool ellipsis, bool wordWrap, TRect& textRect);
void DrawSmoothTextW(TCanvas* canvas, int alignment, const TRect& r, const std::string& text,
                     const std::wstring& wideText, TFont* font, bool enabled, bool draw, int antiAlias, bool ellipsis,
                     TRect& textRect);

// A line drawn in pieces side by side (a title's parts in two colours), fitted to width as
// measure gives it: whole where it fits, else its longest start that fits with "..." after
// it (blanks before the dots dropped), the pieces past the cut left empty; nothing where
// not even "..." fits.
std::vector<std::string> FitPieces(const std::vector<std::string>& pieces, int width,
                                   const std::function<int(const std::string&)>& measure);

// ---- Glass ----------------------------------------------------------------------------------
void DrawGlassOutline(HDC dc, const TRect& r);
void FillGlassHighlight(HDC dc, const TRect& r);
// Black text with a 12-pixel glow through DrawThemeTextEx (edit text part and state).
void DrawGlowText(HDC dc, const std::string& text, int length, const TRect& r, HANDLE theme, DWORD flags);
// Draws onto the window of the control through a 32-bit section that starts transparent:
// the caption font of the composited window's theme, the optional highlight and outline,
// then the glowing text. No theme, or an empty destination: nothing.
void DrawGlassCaption(TWinControl* control, const std::string& text, const TRect& dest, bool drawOutline,
                      const TRect& outline, TColor highlight);

// ---- Button faces ---------------------------------------------------------------------------
enum TGlyphPosition : uint8_t { gpLeft, gpTop, gpRight, gpBottom };
CLASSLIB_ENUM(TGlyphPosition, "gpLeft", "gpTop", "gpRight", "gpBottom")

// The mirror face of toolbar, pager and page elements.
struct TMirrorButtonPaint {
  TCanvas* Canvas = nullptr;
  TRect Rect;
  TColor Color = clNone, ColorTo = clNone, ColorMirror = clNone, ColorMirrorTo = clNone, BorderColor = clNone;
  TGDIPGradient Gradient = ggVertical, GradientMirror = ggVertical;
  std::string Caption;
  TFont* Font = nullptr;
  TCustomImageList* Images = nullptr;
  int ImageIndex = -1;
  bool ImageEnabled = true;
  TGlyphPosition GlyphPosition = gpLeft;
  bool DropDown = false, DropDownSeparator = false, Enabled = true, Focused = false, DropDownBottom = false;
  TGDIPPicture* Picture = nullptr;
  int AntiAlias = 1;
  bool RoundEdges = true;
};
void DrawMirrorButton(const TMirrorButtonPaint& paint);
// The face alone: no glyph, no drop-down part.
void DrawMirrorFace(TCanvas* canvas, const TRect& r, TColor color, TColor colorTo, TColor colorMirror,
                    TColor colorMirrorTo, TColor borderColor, TGDIPGradient gradient, TGDIPGradient gradientMirror,
                    const std::string& caption, TFont* font, bool enabled, bool focused, int antiAlias,
                    bool roundEdges);
// The tab scroll button's and the quick-access toolbar's face: the office glow-button
// painter, which answers the size of glyph and caption.
inline TSize DrawGlowFace(const TGlowButtonPaint& paint) { return DrawGlowButton(paint); }

// ---- Lists ----------------------------------------------------------------------------------
// Drops hint windows, toolbar containers (by class name) and windowed controls that cannot
// take the focus; other entries stay.
void RemoveUnfocusableControls(TList* list);
