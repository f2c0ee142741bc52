// The scroll button and the Vista button: one state, one face, their own glyphs.
#include "KsqPageScrollButton.h"

#include "KsqGDIP.h"
#include "KsqToolBarInternal.h"
#include "KsqToolBarPaint.h"

// Paints the two small push buttons and stores their glyph settings, while the mouse handling that
// changes the shared state_ sits in the TKsqPushButton template. The setters here store a value
// and invalidate; the next Paint turns state_ into colours through TPushButtonState::Colors, fills
// the face with PaintPushButtonFace and draws the glyph on top. The scroll button also lets its
// parent paint into its own device context, either under the face or afterwards in the corner
// pixels.
CLASSLIB_IMPLEMENT(TKsqPageScrollButton)
CLASSLIB_IMPLEMENT(TKsqVistaButton)

namespace {
// The comma expression registers both classes while this constant is initialised, so no explicit
// call is needed, and then yields true.
const bool registeredScrollButtons =
    (RegisterClasses({TKsqPageScrollButton::StaticClass(), TKsqVistaButton::StaticClass()}), true);
}  // namespace

// ---- Shared state and face ------------------------------------------------------------------
TKsqGlowStateLook TPushButtonState::Colors(const TGlowButtonAppearance& appearance, bool enabled, bool down) const {
  // The caller passes down instead of this reading Pressed, because the Vista button also counts
  // as down while it is dropped down.
  TGlowLookState s = TGlowLookState::Normal;
  if (!enabled) s = TGlowLookState::Disabled;
  else if (down) s = TGlowLookState::Down;
  else if (Hot) s = TGlowLookState::Hot;
  TKsqGlowStateLook look = appearance.State(s);
  if (Position != bpStandalone && enabled && down) look.BorderColor = appearance.BorderColor();
  return look;
}

void PaintPushButtonFace(TCanvas* canvas, const TRect& r, const TKsqGlowStateLook& colors, TFont* font, bool enabled,
                         bool transparent, bool hot, TButtonPosition position) {
  TGlowButtonPaint p;
  p.Canvas = canvas;
  p.Rect = r;
  p.Colors = colors;
  p.Font = font;
  p.Enabled = enabled;
  p.AntiAlias = aaNone;
  p.TransparentPaint = transparent;
  p.Hot = hot;
  p.Position = position;
  p.Split = false;
  p.WordWrap = false;
  p.ArrowDown = false;
  DrawGlowFace(p);
}

void DrawScrollArrow(TCanvas* canvas, int w, int h, uint8_t arrow, TColor borderColor) {
  if (arrow != 0 && arrow != 2) return;
  const int x = w / 2, y = h / 2;
  canvas->Pen()->SetColor(BlendColor(TColor(0), borderColor, 50));
  canvas->Pen()->SetWidth(1);
  // The short end points the way the arrow goes.
  const int tip = arrow == 0 ? x - 1 : x + 1, base = arrow == 0 ? x + 1 : x - 1;
  // SetPixel takes its colour from the pen, so the pen must be set first. In a 22 x 23 face the
  // centre is (11, 11): arrow 0 puts the tip in column 10 and the base in column 12, arrow 2 swaps
  // them.
  canvas->SetPixel(tip, y, canvas->Pen()->Color());
  Line(canvas, x, y - 1, x, y + 2);
  Line(canvas, base, y - 2, base, y + 3);
}

// ---- TKsqPageScrollButton -------------------------------------------------------------------
TKsqPageScrollButton::TKsqPageScrollButton(TComponent* owner) : TKsqPushButton(owner) {}

TKsqPageScrollButton::~TKsqPageScrollButton() = default;

void TKsqPageScrollButton::SetArrow(uint8_t v) {
  arrow_ = v;
  Invalidate();
}

void TKsqPageScrollButton::Paint() {
  const TRect r(0, 0, Width(), Height());
  // An idle transparent button needs the parent underneath before the face is drawn. Otherwise the
  // face comes first and only the outer corners are given back to the parent.
  const bool parentShown = state_.TransparentIdle && !state_.Hot;
  if (parentShown) PaintParentBackground(nullptr);
  const TKsqGlowStateLook colors = Colors(state_.Pressed);
  // A press makes the face opaque even when the mouse is not over the button, so this test is
  // stricter than parentShown.
  const bool transparent = state_.TransparentIdle && !state_.Hot && !state_.Pressed;
  PaintPushButtonFace(Canvas(), r, colors, Font(), Enabled(), transparent, state_.Hot, state_.Position);
  DrawScrollArrow(Canvas(), Width(), Height(), arrow_, colors.BorderColor);
  // The parent check matters here: PaintParentBackground returns without a parent before it
  // reaches the DeleteObject that frees the corner region.
  if (Parent() && !parentShown) PaintOuterCorners();
}

// The parent paints itself into this button's context, moved so its pixels line up.
void TKsqPageScrollButton::PaintParentBackground(HRGN region) {
  if (!Parent()) return;
  HDC dc = Canvas()->Handle();
  // A region passed in is consumed: it is deleted below just like the one created here, so the
  // caller must not use or delete it afterwards.
  HRGN clip = region ? region : CreateRectRgn(0, 0, Width(), Height());
  const int saved = SaveDC(dc);
  ExtSelectClipRgn(dc, clip, RGN_AND);
  POINT origin;
  // For a button at Left 100, Top 4, the parent's point (100, 4) now lands on the button's (0, 0).
  // RestoreDC undoes both this shift and the clipping.
  OffsetWindowOrgEx(dc, Left(), Top(), &origin);
  Parent()->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  Parent()->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  RestoreDC(dc, saved);
  DeleteObject(clip);
  Canvas()->Refresh();
}

// The corners of the group's outer ends show what lies behind the button.
void TKsqPageScrollButton::PaintOuterCorners() {
  if (state_.Position == bpMiddle) return;
  const int w = Width(), h = Height();
  // A standalone button passes both tests and gets four corners; an end button gets the two on its
  // own side.
  const bool left = state_.Position != bpRight, right = state_.Position != bpLeft;
  // CombineRgn needs an existing region as its target, so the union starts from an empty one.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  auto add = [region](int x, int y) {
    HRGN pixel = CreateRectRgn(x, y, x + 1, y + 1);
    CombineRgn(region, region, pixel, RGN_OR);
    DeleteObject(pixel);
  };
  if (left) {
    add(0, 0);
    add(0, h - 1);
  }
  if (right) {
    add(w - 1, 0);
    add(w - 1, h - 1);
  }
  PaintParentBackground(region);
}

// ---- TKsqVistaButton ------------------------------------------------------------------------
TKsqVistaButton::TKsqVistaButton(TComponent* owner) : TKsqPushButton(owner) {}

TKsqVistaButton::~TKsqVistaButton() = default;

void TKsqVistaButton::SetGlyph(uint8_t v) {
  glyph_ = v;
  Invalidate();
}

void TKsqVistaButton::SetGlyphVariant(uint8_t v) {
  if (glyphVariant_ == v) return;
  glyphVariant_ = v;
  Invalidate();
}

void TKsqVistaButton::SetDroppedDown(bool v) {
  if (droppedDown_ == v) return;
  droppedDown_ = v;
  Invalidate();
}

void TKsqVistaButton::Paint() {
  // Idle requires Enabled, so a disabled button does paint its face, in the disabled colours.
  if (!Idle()) {
    const TKsqGlowStateLook colors = Colors(state_.Pressed || droppedDown_);
    PaintPushButtonFace(Canvas(), TRect(0, 0, Width(), Height()), colors, Font(), Enabled(), false, state_.Hot,
                        state_.Position);
  }
  DrawGlyph();
}

// Both Vista glyphs hang from the right edge.
void TKsqVistaButton::DrawGlyph() {
  TCanvas* c = Canvas();
  const int w = Width(), h = Height();
  // The glyph value doubles as the arrow direction: 0 left, and 2 right when the variant is 0.
  if (glyph_ == 0 || (glyph_ == 2 && glyphVariant_ == 0)) {
    DrawScrollArrow(c, w, h, glyph_, Colors(state_.Pressed || droppedDown_).BorderColor);
    return;
  }
  if (glyph_ == 2 && glyphVariant_ == 1) {
    const int t = 6, rr = w;
    c->Pen()->SetColor(TColor(0));
    // At width 22 the black marks start in columns 16 and 12. The white ones follow one column
    // right and lower, drawn second so they win where the two overlap.
    for (int dx : {6, 10}) {
      Line(c, rr - dx, t + 5, rr - dx, t + 8);
      Line(c, rr - dx, t + 6, rr - dx + 2, t + 6);
    }
    c->Pen()->SetColor(TColor(0xFFFFFF));
    for (int dx : {5, 9}) {
      Line(c, rr - dx, t + 7, rr - dx, t + 9);
      Line(c, rr - dx, t + 7, rr - dx + 2, t + 7);
    }
    return;
  }
  // Glyph 2 with a variant above 1 also ends here, with nothing drawn.
  if (glyph_ != 3) return;
  // At 22 x 23, b is 19: the dark bar lies at y 10, the light one at y 11, and the triangle runs
  // from (12, 13) and (18, 13) down to (15, 16).
  const int rr = w, b = h - 4;
  TGPGraphics g(c->Handle());
  auto strokeBar = [&](int y, GpArgb colour) {
    TGPPen pen(colour, 1);
    TGPGraphicsPath bar;
    bar.AddPathLine(rr - 10, y, rr - 5, y);
    bar.ClosePathFigure();
    g.DrawPath(&pen, &bar);
  };
  strokeBar(b - 9, MakeGpArgb(200, 0, 0, 0));
  {
    TGPSolidBrush black(MakeGpRgb(0, 0, 0));
    const TGPPointI points[3] = {MakeGpPoint(rr - 10, b - 6), MakeGpPoint(rr - 4, b - 6), MakeGpPoint(rr - 7, b - 3)};
    TGPGraphicsPath triangle;
    triangle.AddPathPolygonI(points, 3);
    g.FillPath(&black, &triangle);
  }
  strokeBar(b - 8, MakeGpArgb(200, 255, 255, 255));
  // The light hook follows the triangle's two lower edges one pixel further down, so it must be
  // drawn after the black fill.
  TGPPen light(MakeGpArgb(200, 255, 255, 255), 1);
  TGPGraphicsPath hook;
  hook.AddPathLine(rr - 10, b - 5, rr - 7, b - 2);
  hook.AddPathLine(rr - 7, b - 2, rr - 5, b - 5);
  g.DrawPath(&light, &hook);
}
