// Stateless drawing routines shared by the office controls: stepped band gradients, the
// parent's painting behind a see-through control, and a canvas for measuring text where
// no window is at hand.
#pragma once

#include <vector>

#include "Controls.h"
#include "Graphics.h"
#include "KsqOfficeBasics.h"

// Fills r in bands from first (top, or left when across) to last; each band is a rectangle
// drawn with pen and brush in its colour.
void DrawBandGradient(TCanvas* canvas, TColor first, TColor last, const TRect& r, int bands, TBandRule rule,
                      bool vertical = true);

// Has the control's parent erase and paint its client area into dc, moved so that the
// control's own top-left is dc's origin and clipped to the parent's client area: a control
// that shows its parent through it draws this first.
void PaintParentBackground(TControl* control, HDC dc);

// The office hint and key-tip windows: no border, and no background erase (their paint
// covers every pixel).
class TBorderlessHintWindow : public THintWindow {
  CLASSLIB_CLASS(TBorderlessHintWindow, THintWindow)
  explicit TBorderlessHintWindow(TComponent* owner) : THintWindow(owner) {}

 protected:
  void CreateParams(TCreateParams& params) override;
  void Dispatch(TMessage& message) override;
};

// A canvas on a screen-compatible memory device context, for measuring.
class TMeasureCanvas {
 public:
  TMeasureCanvas();
  ~TMeasureCanvas();
  TMeasureCanvas(const TMeasureCanvas&) = delete;
  TMeasureCanvas& operator=(const TMeasureCanvas&) = delete;
  TCanvas* operator->() { return &canvas_; }
  TCanvas* Get() { return &canvas_; }

 private:
  HDC dc_;
  TCanvas canvas_;
};

// Draws (or with DT_CALCRECT measures) the narrow text, or the wide one when the narrow
// one is empty, in the canvas's font; answers the height as DrawText does.
int DrawEitherText(TCanvas* canvas, const std::string& text, const std::wstring& wide, TRect& r, UINT flags);

// A frame of every other pixel, one pixel wide, in the colour (a focus frame that does not
// depend on the system's focus-rectangle drawing).
void DrawDottedFrame(TCanvas* canvas, const TRect& r, TColor color);

// The face the office controls' system-font switches choose: "Segoe UI" on Vista or
// later, else "Tahoma".
const char* OfficeSystemFace(bool vistaOrLater);

// The contrast ratio of two colours by their relative luminance: 1 for one colour, 21 for
// black on white.
double ContrastRatio(TColor a, TColor b);
// The ink where it stands out by at least `least` from the colours of the face it lies on (all
// but their weakest tenth); else the readable ink (black or white) that stands out more.
TColor ReadableInk(TColor ink, const std::vector<TColor>& face, double least);

// c1 when percent >= 100, c2 when percent <= 0, else each channel mixed by the percent
// (system colours resolved first). Shared by the status bar and the glow buttons.
TColor MixColors(TColor c1, TColor c2, int percent);

// The glyph of a maximized MDI child's caption button, in one-pixel strokes of the colour in
// an 8 x 8 cell centred in r: the close cross, the two restore boxes, the minimize line; upright
// on a bar that stands on its side.
enum TCaptionGlyph { cgClose, cgRestore, cgMinimize };
void DrawCaptionGlyph(TCanvas* canvas, const TRect& r, TCaptionGlyph glyph, bool upright, TColor color);
