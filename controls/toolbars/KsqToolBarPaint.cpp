/*
 * Paints toolbar surfaces on a canvas or device context: stepped gradients, small window glyphs,
 * captions, glass title text and a button face in two halves. GDI calls draw pixel-exact lines and
 * plain text, while GDI+ objects, made on the same device context for one call unless the caller
 * lends a graphics, draw antialiased shapes, gradients and smooth text. The smooth text routines
 * measure first, report the box, and draw only when asked. The button face is built by a painter
 * that lives for one call and runs its steps in a fixed order, because later layers cover earlier
 * ones. Glass text is composed in an off-screen 32-bit bitmap and then copied to the window.
 */
#include "KsqToolBarPaint.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Forms.h"
#include "GlobalStream.h"
#include "KsqDWM.h"
#include "KsqOfficeCheckBox.h"  // SystemComctlMajorVersion
#include "KsqStyleIF.h"
#include "KsqToolBarInternal.h"
#include "KsqXPVS.h"
#include "SysUtils.h"

namespace {

template <class T>
using GpOwned = std::unique_ptr<T>;

// Rounds by the current floating-point mode, which by default sends halves to the even neighbour:
// 0.5 gives 0, 1.5 gives 2 and 2.5 gives 2. The band and text positions below depend on this, so
// changing it to plain half-up rounding moves pixels.
int Nearest(double v) { return static_cast<int>(std::nearbyint(v)); }

TGPRectF RectF(const TRect& r) { return MakeGpRectF(float(r.left), float(r.top), float(r.Width()), float(r.Height())); }

// The caller's graphics, or one made on the canvas for this call (antialiased); null when
// there is neither.
class TGraphicsLoan {
 public:
  // A graphics lent by the caller is used as it is, its smoothing mode untouched, and stays the
  // caller's. Only one made here goes into owned_ and ends with the loan, so the pointer from
  // Get() must not be kept longer than the loan.
  TGraphicsLoan(TGPGraphics* given, TCanvas* canvas) : graphics_(given) {
    if (graphics_ || !canvas) return;
    owned_.reset(new TGPGraphics(canvas->Handle()));
    owned_->SetSmoothingMode(SmoothingModeAntiAlias);
    graphics_ = owned_.get();
  }
  TGPGraphics* Get() const { return graphics_; }

 private:
  TGPGraphics* graphics_;
  GpOwned<TGPGraphics> owned_;
};

// Each call makes a new GDI+ object over the device context. The result belongs to the caller and
// has to be gone before the context is released.
GpOwned<TGPGraphics> AntialiasedGraphics(HDC dc) {
  GpOwned<TGPGraphics> graphics(new TGPGraphics(dc));
  graphics->SetSmoothingMode(SmoothingModeAntiAlias);
  return graphics;
}

void DrawWithPen(TGPGraphics* graphics, TColor color, TGPGraphicsPath* path) {
  GpOwned<TGPPen> pen(new TGPPen(ColorToGpArgb(color), 1));
  graphics->DrawPath(pen.get(), path);
}

}  // namespace

// ---- Environment ----------------------------------------------------------------------------
bool ComCtl32Version6() { return ComctlMajorVersion() > 5; }

// A failing call counts as composition being off, so both the result code and the flag have to
// agree.
bool CompositionEnabled() {
  BOOL enabled = FALSE;
  return CallDwmIsCompositionEnabled(&enabled) == S_OK && enabled;
}

// All four conditions must hold. The desktop compositor is asked last, so on a system that fails
// an earlier test the call is not made.
bool GlassAvailable() { return ComCtl32Version6() && SystemIsVistaOrLater() && ThemeActive() && CompositionEnabled(); }

// ---- Colours --------------------------------------------------------------------------------
TColor ShadeColor(TColor color, int percent) {
  // ColorToRGB comes first so that a system colour becomes real channel values before they are
  // taken apart.
  const uint32_t rgb = static_cast<uint32_t>(ColorToRGB(color));
  // Takes the given percentage off one channel: 200 shaded by 25 is 200 * 75 / 100 = 150. Zero
  // leaves the colour alone and 100 gives black. The mask keeps a channel within its byte, so a
  // percentage from 0 to 100 is what gives a sensible shade.
  auto shade = [percent](uint32_t c) { return uint32_t(Nearest(c * (100.0 - percent) / 100.0)) & 0xFF; };
  return TColor(shade(rgb & 0xFF) | shade((rgb >> 8) & 0xFF) << 8 | shade((rgb >> 16) & 0xFF) << 16);
}

// ---- GDI routines ---------------------------------------------------------------------------
void DrawStepGradient(TCanvas* canvas, TColor from, TColor to, int steps, const TRect& r, bool horizontal) {
  // Bands are spread over one pixel less than the rectangle along the gradient's axis, because
  // each band is made a pixel longer than its share and the last one fills that reserved pixel.
  TRect area = r;
  if (horizontal) --area.right;
  else --area.bottom;
  // Nothing is painted when the shortened axis has no length, so a rectangle one pixel long in the
  // gradient's direction stays as it was.
  if (area.right <= area.left || area.bottom <= area.top) return;
  steps = std::max(steps, 1);
  const uint32_t a = static_cast<uint32_t>(ColorToRGB(from)), b = static_cast<uint32_t>(ColorToRGB(to));
  // The change of one channel per band, signed and fractional. It is multiplied by the band's
  // index and rounded there, not added up, so rounding errors do not build up across the bands.
  auto delta = [&](int shift) { return (double((b >> shift) & 0xFF) - double((a >> shift) & 0xFF)) / steps; };
  const double dr = delta(0), dg = delta(8), db = delta(16);
  const double band = double(horizontal ? area.Width() : area.Height()) / steps;
  // The added pixel closes the gaps that rounding would leave. With 101 rows and 40 steps, band is
  // 2.5 and bandSize is 3: the bands start at 0, 2, 5, 8 and so on, each one reaching at least to
  // the next, and the last runs from 98 to 101.
  const int bandSize = Nearest(band) + 1;
  for (int i = 0; i < steps; ++i) {
    // The index stops at steps - 1, so the end colour is approached but not reached: from 0 to 100
    // in 4 steps a channel takes 0, 25, 50 and 75.
    const int red = int(a & 0xFF) + Nearest(i * dr), green = int((a >> 8) & 0xFF) + Nearest(i * dg),
              blue = int((a >> 16) & 0xFF) + Nearest(i * db);
    const TColor colour = TColor(red + green * 256 + blue * 65536);
    // Pen and brush get the same colour because Rectangle outlines with one and fills with the
    // other; a different pen would show as stripes between the bands.
    canvas->Pen()->SetColor(colour);
    canvas->Brush()->SetColor(colour);
    const int offset = Nearest(i * band);
    TRect piece = horizontal ? TRect(area.left + offset, area.top, area.left + offset + bandSize, area.bottom)
                             : TRect(area.left, area.top + offset, area.right, area.top + offset + bandSize);
    // The overlap of the last band must not reach past the rectangle given.
    piece.right = std::min(piece.right, r.right);
    piece.bottom = std::min(piece.bottom, r.bottom);
    canvas->Rectangle(piece);
  }
}

void DrawSplitGradient(TCanvas* canvas, const TRect& r, int splitHeight, TColor upperFrom, TColor upperTo,
                       TColor lowerFrom, TColor lowerTo, TColor borderColor, int radius) {
  // The upper part gets one row beyond the split, which makes up for the row DrawStepGradient
  // holds back. The lower gradient starts on that same row and paints over it, so the upper one
  // has to be drawn first. The minimum keeps a split below the rectangle from painting past its
  // bottom.
  const TRect upper(r.left, r.top, r.right, std::min<LONG>(r.bottom, r.top + splitHeight + 1));
  DrawStepGradient(canvas, upperFrom, upperTo, 40, upper, false);
  DrawStepGradient(canvas, lowerFrom, lowerTo, 40, TRect(r.left, r.top + splitHeight, r.right, r.bottom), false);
  // With clNone only the two gradients are painted.
  if (borderColor == clNone) return;
  auto graphics = AntialiasedGraphics(canvas->Handle());
  GpOwned<TGPPen> pen(new TGPPen(ColorToGpArgb(borderColor), 1));
  // A one-pixel outline lies on its end coordinates, so the width and height are reduced by one to
  // keep the right and bottom edges inside r.
  if (radius > 0) DrawRoundRectPath(graphics.get(), pen.get(), r.left, r.top, r.Width() - 1, r.Height() - 1, radius);
  else DrawRectPath(graphics.get(), pen.get(), r.left, r.top, r.Width() - 1, r.Height() - 1);
}

// Draws a narrow box around the line from a to b, one pixel out to either side, in two strokes of
// different colour. Raised puts white on the first stroke and shadow on the second, and sunken
// swaps them. LineTo leaves out its end pixel, which is why each second stroke begins exactly
// where the first one stopped.
void Draw3DGripLine(TCanvas* canvas, TPoint a, TPoint b, bool raised, bool vertical) {
  const TColor first = raised ? clWhite : clBtnShadow, second = raised ? clBtnShadow : clWhite;
  canvas->Pen()->SetColor(first);
  // For a vertical grip the first colour takes the left and bottom sides, the second the right and
  // top.
  if (vertical) {
    canvas->MoveTo(a.x - 1, a.y - 1);
    canvas->LineTo(b.x - 1, b.y);
    canvas->LineTo(b.x + 1, b.y);
    canvas->Pen()->SetColor(second);
    canvas->MoveTo(b.x + 1, b.y);
    canvas->LineTo(b.x + 1, a.y);
    canvas->LineTo(b.x - 1, a.y);
  } else {
    // For a horizontal grip the first colour takes the left and top sides, the second the right
    // and bottom.
    canvas->MoveTo(a.x - 1, a.y + 1);
    canvas->LineTo(a.x - 1, a.y - 1);
    canvas->LineTo(b.x + 1, b.y - 1);
    canvas->Pen()->SetColor(second);
    canvas->MoveTo(b.x + 1, b.y - 1);
    canvas->LineTo(b.x + 1, b.y + 1);
    canvas->LineTo(a.x, a.y + 1);
  }
}

namespace {

// The text without accelerator markers and the index of the accelerator in it (-1: none).
// "&&" is one ampersand; the last marked character wins; a trailing "&" is a character.
std::pair<std::string, int> StripAccelerator(const std::string& text) {
  // For example, "Save && E&xit" gives "Save & Exit" and 8, the position of the x in the stripped
  // text. The index counts bytes of the result, not of the input, so it can be used directly with
  // substr on the plain string.
  std::string plain;
  int accelerator = -1;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != '&') accelerator = int(plain.size());
    }
    plain += text[i];
  }
  return {plain, accelerator};
}

}  // namespace

// Draws text that runs downwards from the origin and underlines its accelerator by hand, as a line
// parallel to the text. The canvas must already have a font turned that way, since nothing here
// rotates it.
void DrawVerticalHotkeyText(TCanvas* canvas, const std::string& text, TPoint origin) {
  const auto [plain, accelerator] = StripAccelerator(text);
  canvas->TextOut(origin.x, origin.y, plain);
  if (accelerator < 0) return;
  // Widths along the text become distances in y, and the text's height becomes a distance in x.
  // With origin (20, 5), a text height of 13, 10 pixels of text before the accelerator and a
  // 6-pixel letter, the line stands at x = 8 from y = 15 to y = 21.
  const int x = origin.x - canvas->TextHeight(plain) + 1;
  const int y1 = origin.y + canvas->TextWidth(plain.substr(0, size_t(accelerator)));
  const int y2 = y1 + canvas->TextWidth(plain.substr(size_t(accelerator), 1));
  canvas->Pen()->SetColor(canvas->Font()->Color());
  canvas->MoveTo(x, y1);
  canvas->LineTo(x, y2);
}

namespace {

struct TSegment {
  int X1, Y1, X2, Y2;
};

// Segment coordinates are relative to the point given. LineTo does not paint the end pixel, so {0,
// 0, 5, 0} colours five pixels, 0 to 4, and the tables below are written with that in mind. The
// pen keeps the colour afterwards, and the glyph routines rely on this for the Polyline that
// follows.
void DrawSegments(TCanvas* canvas, TPoint at, TColor color, std::initializer_list<TSegment> segments) {
  canvas->Pen()->SetColor(color);
  for (const TSegment& s : segments) {
    canvas->MoveTo(at.x + s.X1, at.y + s.Y1);
    canvas->LineTo(at.x + s.X2, at.y + s.Y2);
  }
}

}  // namespace

void DrawDropDownArrow(TCanvas* canvas, TPoint origin, TColor color) {
  // Rows of five and three pixels, then a single one set with SetPixel, make a solid arrow 5 wide
  // and 3 high with the origin at its top left.
  DrawSegments(canvas, origin, color, {{0, 0, 5, 0}, {1, 1, 4, 1}});
  canvas->SetPixel(origin.x + 2, origin.y + 2, color);
}

void DrawCloseGlyph(TCanvas* canvas, const TRect& r, TColor color, int size) {
  // A third of the spare room goes to the left and above: in a rectangle 18 wide with size 9 the
  // glyph starts 3 pixels in.
  const TPoint at(r.left + (r.Width() - size) / 3, r.top + (r.Height() - size) / 3);
  const int s = size;
  // Each diagonal is drawn twice, the second time one pixel to the right, to make the strokes two
  // pixels thick. The ends lie at s + 1 because the last pixel of a line is not painted.
  DrawSegments(canvas, at, color, {{0, s, s + 1, 0}, {1, s, s, 0}, {0, 1, s + 1, s + 1}, {1, 1, s, s + 1}});
}

void DrawRestoreGlyph(TCanvas* canvas, const TRect& r, TColor color, bool centered) {
  // The centred form draws two overlapping windows with title bars on top. The other form shows
  // the same figure turned on its side and hung from the top right corner, which is why its x
  // offsets are negative.
  if (centered) {
    const TPoint at(r.left + (r.Width() - 8) / 3, r.top + (r.Height() - 8) / 3);
    DrawSegments(canvas, at, color, {{2, 0, 8, 0}, {2, 1, 8, 1}, {8, 0, 8, 6}, {0, 3, 7, 3}, {0, 4, 7, 4}});
    canvas->Polyline({{at.x, at.y + 4}, {at.x, at.y + 8}, {at.x + 6, at.y + 8}, {at.x + 6, at.y + 4}});
    return;
  }
  const TPoint at(r.right, r.top);
  DrawSegments(canvas, at, color, {{-5, 2, -5, 8}, {-6, 2, -6, 8}, {-5, 8, -11, 8}, {-8, 0, -8, 7}, {-9, 0, -9, 7}});
  // The first segments are doubled vertical strokes that stand for the title bar, and this open
  // outline completes the window on their left in the pen colour DrawSegments left behind.
  canvas->Polyline({{at.x - 9, at.y}, {at.x - 13, at.y}, {at.x - 13, at.y + 6}, {at.x - 9, at.y + 6}});
}

void DrawMaximizeGlyph(TCanvas* canvas, const TRect& r, TColor color, bool centered) {
  if (centered) {
    const TPoint at(r.left + (r.Width() - 8) / 3, r.top + (r.Height() - 8) / 3);
    DrawSegments(canvas, at, color, {{0, 1, 9, 1}, {0, 2, 9, 2}});
    canvas->Polyline({{at.x, at.y + 2}, {at.x, at.y + 8}, {at.x + 8, at.y + 8}, {at.x + 8, at.y + 2}});
    return;
  }
  const TPoint at(r.right, r.top);
  // The same front window as in the sideways restore glyph, with equal offsets, so the two buttons
  // line up when one replaces the other.
  DrawSegments(canvas, at, color, {{-8, 0, -8, 7}, {-9, 0, -9, 7}});
  canvas->Polyline({{at.x - 9, at.y}, {at.x - 13, at.y}, {at.x - 13, at.y + 6}, {at.x - 9, at.y + 6}});
}

void DrawMinimizeGlyph(TCanvas* canvas, const TRect& r, TColor color, bool centered) {
  if (centered) {
    const TPoint at(r.left + (r.Width() - 6) / 3, r.top + r.Height() / 2);
    DrawSegments(canvas, at, color, {{0, 0, 6, 0}, {0, 1, 6, 1}});
    return;
  }
  // The sideways form is an upright bar two pixels wide, measured from the left edge, unlike the
  // restore and maximize glyphs, which are measured from the right.
  DrawSegments(canvas, TPoint(r.left, r.top), color, {{0, 0, 0, 6}, {1, 0, 1, 6}});
}

// ---- GDI+ routines --------------------------------------------------------------------------
void DrawLinePath(TGPGraphics* graphics, TGPPen* pen, int x, int y, int w, int h) {
  GpOwned<TGPGraphicsPath> path(new TGPGraphicsPath());
  path->AddPathLine(float(x), float(y), float(x + w), float(y + h));
  path->ClosePathFigure();
  graphics->DrawPath(pen, path.get());
}

// The rectangle is that of the full ellipse, and the angles are in degrees, clockwise from the
// positive x axis. With close set, a straight chord joins the two ends of the arc.
void DrawArcPath(TGPGraphics* graphics, TGPPen* pen, int x, int y, int w, int h, float startAngle, float sweepAngle,
                 bool close) {
  GpOwned<TGPGraphicsPath> path(new TGPGraphicsPath());
  path->AddPathArc(float(x), float(y), float(w), float(h), startAngle, sweepAngle);
  if (close) path->ClosePathFigure();
  graphics->DrawPath(pen, path.get());
}

// Three sides are added and closing the figure supplies the fourth, which also gives a proper join
// at the starting corner. The right and bottom edges lie on x + w and y + h, so a caller who wants
// to stay within a rectangle passes its size less one.
void DrawRectPath(TGPGraphics* graphics, TGPPen* pen, int x, int y, int w, int h) {
  GpOwned<TGPGraphicsPath> path(new TGPGraphicsPath());
  path->AddPathLine(float(x), float(y), float(x + w), float(y));
  path->AddPathLine(float(x + w), float(y), float(x + w), float(y + h));
  path->AddPathLine(float(x + w), float(y + h), float(x), float(y + h));
  path->ClosePathFigure();
  graphics->DrawPath(pen, path.get());
}

void DrawRoundRectPath(TGPGraphics* graphics, TGPPen* pen, int x, int y, int w, int h, int radius) {
  DrawRoundRectWithPen(graphics, pen, x, y, w, h, radius);
}

void DrawRectOutlineGdip(TGPGraphics* graphics, TCanvas* canvas, TColor color, const TRect& r) {
  TGraphicsLoan loan(graphics, canvas);
  if (!loan.Get()) return;
  GpOwned<TGPPen> pen(new TGPPen(ColorToGpArgb(color), 1));
  // The full width and height are passed, so the outline's right and bottom edges lie on r.right
  // and r.bottom themselves.
  DrawRectPath(loan.Get(), pen.get(), r.left, r.top, r.Width(), r.Height());
}

void DrawDropDownArrowGdip(TGPGraphics* graphics, TCanvas* canvas, TColor color, TPoint origin) {
  TGraphicsLoan loan(graphics, canvas);
  if (!loan.Get()) return;
  const float x = float(origin.x), y = float(origin.y);
  GpOwned<TGPGraphicsPath> path(new TGPGraphicsPath());
  // The same rows as DrawDropDownArrow, but as one figure: GDI+ links each added line to the end
  // of the one before, so the outline with its links covers the little triangle.
  path->AddPathLine(x, y, x + 5, y);
  path->AddPathLine(x + 1, y + 1, x + 4, y + 1);
  path->AddPathLine(x + 2, y + 2, x + 2, y + 2);
  path->ClosePathFigure();
  DrawWithPen(loan.Get(), color, path.get());
}

void FillVerticalGlowGradient(TGPGraphics* graphics, TCanvas* canvas, TColor color, TColor colorTo, const TRect& r) {
  TGraphicsLoan loan(graphics, canvas);
  // The fill needs the canvas as well as a graphics, so a lent graphics alone is not enough and
  // nothing is drawn.
  if (!loan.Get() || !canvas) return;
  FillGlowGradient(canvas, loan.Get(), r, color, colorTo, ggVertical, true);
}

void DrawImageListImageGdip(TGPGraphics* graphics, TCanvas* canvas, TPoint origin, TCustomImageList* images, int index,
                            bool enabled) {
  // A missing list, an index outside it or a missing canvas draws nothing. The image is put on
  // through the canvas in both states, even when a graphics is given.
  if (!images || index < 0 || index >= images->Count() || (!graphics && !canvas) || !canvas) return;
  if (enabled) DrawImageListImage(canvas, images, index, origin.x, origin.y);
  else images->Draw(canvas, origin.x, origin.y, index, false);
}

void DrawGraphicGdip(TGPGraphics* graphics, TCanvas* canvas, TPoint origin, TGDIPPicture* picture, bool transparent) {
  if (!picture || picture->Empty() || picture->Data().empty()) return;
  TGraphicsLoan loan(graphics, canvas);
  if (!loan.Get()) return;
  // The picture's bytes are copied into a memory block because GDI+ decodes from a stream. Failing
  // to get the block is reported as an exception, unlike the empty cases above, which simply draw
  // nothing.
  HGLOBAL block = GlobalStream::CopyToBlock(picture->Data().data(), picture->Data().size());
  if (!block) throw Exception(GDIPictureConst::SNoMemory);
  GlobalStream stream(block);
  // GDI+ may read from the stream for as long as the bitmap exists. Declaring the image after the
  // stream makes it go first when the function ends, so this order has to stay.
  GpOwned<TGPBitmap> image(new TGPBitmap(stream.Get(), false));
  const int w = int(image->GetImageWidth()), h = int(image->GetImageHeight());
  // Its size in pixels, whatever resolution the file states (a 96-dpi picture stored as
  // 3780 pixels per metre would otherwise be drawn a fraction smaller, its edges blurred).
  if (!transparent || image->GetImageRawFormat() == ifPng) {
    loan.Get()->DrawImageRect(image.get(), origin.x, origin.y, w, h);
    return;
  }
  // For other formats the top left pixel decides what is see-through. Both ends of the key range
  // are that one value, so pixels that differ even slightly from it are still drawn.
  GpArgb key = 0;
  image->BitmapGetPixel(0, 0, key);
  GpOwned<TGPImageAttributes> attributes(new TGPImageAttributes());
  attributes->SetImageAttributesColorKeys(key, key, ColorAdjustTypeDefault);
  loan.Get()->DrawImageRectRect(image.get(), MakeGpRectF(float(origin.x), float(origin.y), float(w), float(h)), 0, 0,
                                float(w), float(h), UnitPixel, attributes.get());
}

void FillFadeGradient(HDC dc, const TRect& r, TColor color) {
  // GDI+ cannot make a gradient brush over a rectangle without width or height, so an empty one
  // ends the call here.
  if (r.Width() <= 0 || r.Height() <= 0) return;
  auto graphics = AntialiasedGraphics(dc);
  // The colour's own alpha is removed and replaced by 5 at the top and 130 at the bottom, so a
  // single colour fades in downwards over what is already painted.
  const GpArgb rgb = ColorToGpArgb(color) & 0x00FFFFFF;
  GpOwned<TGPLinearGradientBrush> brush(
      new TGPLinearGradientBrush(RectF(r), rgb | (5u << 24), rgb | (130u << 24), LinearGradientModeVertical));
  graphics->FillRectangleF(brush.get(), RectF(r));
}

// ---- Text -----------------------------------------------------------------------------------
bool IsOutlineScreenFont(TCanvas* canvas) {
  if (!canvas) return false;
  // The metrics are those of the font now selected on the canvas, so the font to be tested must be
  // set before the call, as DrawSmoothText does.
  TEXTMETRICA metrics{};
  GetTextMetricsA(canvas->Handle(), &metrics);
  // TrueType fonts carry the vector bit too. Fonts that live in the output device are left out,
  // and the name must also be in the screen's font list, so a name for which the system picked a
  // substitute does not count.
  const bool vector = (metrics.tmPitchAndFamily & TMPF_VECTOR) && !(metrics.tmPitchAndFamily & TMPF_DEVICE);
  return vector && Screen->Fonts()->IndexOf(canvas->Font()->Name()) >= 0;
}

namespace {

// Turns the font's style set into GDI+ flag bits. Strike-out is added only on request, because
// DrawSmoothTextW and the mirror button draw without it.
int GpStyleOf(TFont* font, bool withStrikeOut) {
  int style = 0;
  if (font->Style().Contains(fsBold)) style |= FontStyleBold;
  if (font->Style().Contains(fsItalic)) style |= FontStyleItalic;
  if (font->Style().Contains(fsUnderline)) style |= FontStyleUnderline;
  if (withStrikeOut && font->Style().Contains(fsStrikeOut)) style |= FontStyleStrikeout;
  return style;
}

// What a GDI+ caption is drawn with: family (or its fallback), font, format and brush.
struct TGpText {
  TGpText(TFont* font, int alignment, bool enabled, bool withStrikeOut, bool nearForOthers)
      : family(CreateFontFamilyOrFallback(font->Name())),
        gpFont(new TGPFont(family.get(), float(font->Size()), GpStyleOf(font, withStrikeOut), UnitPoint)),
        format(new TGPStringFormat(0, 0)),
        brush(new TGPSolidBrush(enabled ? ColorToGpArgb(font->Color()) : MakeGpRgb(128, 128, 128))) {
    // Alignment 0 is near, 1 is far and 2 is centre. An unlisted value is centred unless
    // nearForOthers is set, which DrawSmoothTextW uses to treat it as near.
    int align = StringAlignmentCenter;
    if (alignment == 0) align = StringAlignmentNear;
    else if (alignment == 1) align = StringAlignmentFar;
    else if (nearForOthers && alignment != 2) align = StringAlignmentNear;
    format->SetStringFormatAlign(align);
    format->SetStringFormatLineAlign(StringAlignmentCenter);
    // Has GDI+ read "&" as an accelerator mark, in measuring as well as in drawing, so the marks
    // must stay in the text handed over.
    format->SetStringFormatHotkeyPrefix(HotkeyPrefixShow);
  }
  TGPRectF Measure(TGPGraphics* graphics, const std::wstring& text, const TGPRectF& layout) const {
    TGPRectF box{};
    graphics->MeasureString(text.c_str(), int(text.size()), gpFont.get(), layout, format.get(), &box, nullptr, nullptr);
    return box;
  }
  // Members are built in the order declared here, and gpFont is made from family, so family has to
  // stay in front of it.
  GpOwned<TGPFontFamily> family;
  GpOwned<TGPFont> gpFont;
  GpOwned<TGPStringFormat> format;
  GpOwned<TGPSolidBrush> brush;
};

// Rounds the edges and not the size: X = 2.4 with Width = 10.3 gives 2 and 13, a box 11 wide,
// where rounding the width by itself would give 10 and cut into the text.
TRect RoundedBox(const TGPRectF& box) {
  return TRect(Nearest(box.X), Nearest(box.Y), Nearest(box.X + box.Width), Nearest(box.Y + box.Height));
}

// Only the value 1 asks for ClearType. Others, 0 included, give plain antialiasing; the callers
// have their own GDI branch for 0.
int HintOf(int antiAlias) { return antiAlias == 1 ? TextRenderingHintClearTypeGridFit : TextRenderingHintAntiAlias; }

// Drops characters until the text with its suffix fits the width (or nothing is left).
std::wstring Shortened(TGPGraphics* graphics, const TGpText& gp, std::wstring text, const std::wstring& suffix,
                       const TGPRectF& wide, float width) {
  while (!text.empty() && gp.Measure(graphics, text + suffix, wide).Width > width) text.pop_back();
  return text + suffix;
}

// The text as one line of the rectangle's width: whole where it fits, else ending in "...".
// Left to GDI+, a text wider than its layout breaks onto lines the rectangle cuts off.
std::wstring EndEllipsis(TGPGraphics* graphics, const TGpText& gp, const std::wstring& text, const TRect& r) {
  // Measured in a layout 1000 wide, so the rectangle's own width cannot wrap the text and hide how
  // long it really is.
  const TGPRectF wide = MakeGpRectF(float(r.left), float(r.top), 1000, float(r.Height()));
  if (gp.Measure(graphics, text, wide).Width <= float(r.Width())) return text;
  return Shortened(graphics, gp, text, L"...", wide, float(r.Width()));
}

}  // namespace

void DrawSmoothText(TCanvas* canvas, int alignment, UINT drawTextFlags, const TRect& r, const std::string& text,
                    TFont* font, bool enabled, bool draw, int antiAlias, bool ellipsis, bool wordWrap,
                    TRect& textRect) {
  // The result is cleared first, so empty text reports a rectangle of zeros.
  textRect = TRect();
  if (text.empty()) return;
  // Only the name is copied from font, and it must be set before IsOutlineScreenFont looks at the
  // canvas. In the GDI branch the size, style and colour are those the canvas font already has.
  canvas->Font()->SetName(font->Name());
  if (antiAlias == 0 || !IsOutlineScreenFont(canvas)) {
    // The GDI box starts at 0, 0 and gives just the size of one line, whereas the GDI+ box further
    // down lies at the text's place within r. The drawTextFlags argument matters in this branch
    // only.
    textRect = TRect(0, 0, 1000, 100);
    DrawTextA(canvas->Handle(), text.c_str(), int(text.size()), &textRect, DT_CALCRECT | DT_SINGLELINE);
    if (draw) {
      TRect target = r;
      DrawTextA(canvas->Handle(), text.c_str(), int(text.size()), &target, drawTextFlags);
    }
    return;
  }
  auto graphics = AntialiasedGraphics(canvas->Handle());
  graphics->SetTextRenderingHint(HintOf(antiAlias));
  const TGpText gp(font, alignment, enabled, true, false);
  const TGPRectF layout = RectF(r), wide = MakeGpRectF(float(r.left), float(r.top), 1000, float(r.Height()));
  const std::wstring wideText = AnsiToWide(text);
  // Chooses what to measure against. A call that only measures, or wrapped text, uses the real
  // rectangle so that line breaks count. Text that will be drawn on one line uses the wide layout
  // so that its true length can be compared with the rectangle below. Ellipsis takes precedence
  // over wrapping.
  const bool inLayout = !draw || (wordWrap && !ellipsis);
  const TGPRectF measured = gp.Measure(graphics.get(), wideText, inLayout ? layout : wide);
  textRect = RoundedBox(measured);
  // GDI+ reads a layout of no size as unbounded: such a place shows nothing.
  if (!draw || r.Width() <= 0 || r.Height() <= 0) return;
  std::wstring shown = wideText;
  // Text that is too long for its line is cut to fit, with dots if ellipsis is set and otherwise
  // with nothing added. Wrapped text without ellipsis goes to GDI+ whole.
  if (measured.Width > layout.Width && (ellipsis || !wordWrap))
    shown = Shortened(graphics.get(), gp, wideText, ellipsis ? L"..." : L"", wide, layout.Width);
  graphics->DrawString(shown.c_str(), int(shown.size()), gp.gpFont.get(), layout, gp.format.get(), gp.brush.get());
}

void DrawSmoothTextW(TCanvas* canvas, int alignment, const TRect& r, const std::string& text,
                     const std::wstring& wideText, TFont* font, bool enabled, bool draw, int antiAlias, bool ellipsis,
                     TRect& textRect) {
  textRect = TRect();
  // The narrow text takes precedence; wideText is used only when it is empty.
  const std::wstring shown = text.empty() ? wideText : AnsiToWide(text);
  if (shown.empty()) return;
  auto graphics = AntialiasedGraphics(canvas->Handle());
  graphics->SetTextRenderingHint(HintOf(antiAlias));
  const TGpText gp(font, alignment, enabled, false, true);
  const TGPRectF layout = RectF(r);
  // Unlike DrawSmoothText, this does not ask whether the font is an outline font: any value but 0
  // goes through GDI+.
  if (antiAlias != 0) {
    textRect = RoundedBox(gp.Measure(graphics.get(), shown, layout));
    if (!draw || r.Width() <= 0 || r.Height() <= 0) return;
    const std::wstring line = ellipsis ? EndEllipsis(graphics.get(), gp, shown, r) : shown;
    graphics->DrawString(line.c_str(), int(line.size()), gp.gpFont.get(), layout, gp.format.get(), gp.brush.get());
    return;
  }
  canvas->Font()->Assign(font);
  // Starts two pixels wide. With DT_CALCRECT and word breaking, DrawTextW widens the rectangle to
  // the longest word and returns the height of the stacked lines, so textRect describes the
  // wrapped words, while the drawing below puts the text on one line.
  TRect measure(r.left, r.top, r.left + 2, r.top);
  measure.bottom =
      r.top + DrawTextW(canvas->Handle(), shown.c_str(), int(shown.size()), &measure, DT_CALCRECT | DT_WORDBREAK);
  textRect = measure;
  if (!draw) return;
  UINT flags = DT_SINGLELINE | DT_VCENTER;
  if (ellipsis) flags |= DT_END_ELLIPSIS;
  if (alignment == 1) flags |= DT_RIGHT;
  else if (alignment == 2) flags |= DT_CENTER;
  TRect target = r;
  // A clear brush keeps GDI from painting a box behind the letters.
  canvas->Brush()->SetStyle(bsClear);
  DrawTextW(canvas->Handle(), shown.c_str(), int(shown.size()), &target, flags);
}

// Shortens a line made of several pieces as though it were one string, but returns as many pieces
// as it was given, so index i still refers to the same piece. The width is the sum of the pieces
// as measured by the callback, which lets the caller measure in its own font.
std::vector<std::string> FitPieces(const std::vector<std::string>& pieces, int width,
                                   const std::function<int(const std::string&)>& measure) {
  const auto widthOf = [&](const std::vector<std::string>& line) {
    int sum = 0;
    for (const std::string& piece : line) sum += measure(piece);
    return sum;
  };
  if (widthOf(pieces) <= width) return pieces;
  size_t length = 0;
  for (const std::string& piece : pieces) length += piece.size();
  // The start of `keep` characters, the dots after its last character.
  const auto cut = [&](size_t keep) {
    std::vector<std::string> line(pieces.size());
    size_t last = 0;
    for (size_t i = 0; i < pieces.size() && keep > 0; ++i) {
      line[i] = pieces[i].substr(0, keep);
      keep -= line[i].size();
      last = i;
    }
    while (!line[last].empty() && line[last].back() == ' ') line[last].pop_back();
    line[last] += "...";
    return line;
  };
  // Tries from one character less than the whole down to none, so the longest cut that fits wins.
  // The test is made before the decrement, which lets keep reach 0, the dots alone, without the
  // unsigned counter wrapping into the body. If the dots do not fit either, all pieces come back
  // empty.
  for (size_t keep = length; keep-- > 0;)
    if (const std::vector<std::string> line = cut(keep); widthOf(line) <= width) return line;
  return std::vector<std::string>(pieces.size());
}

// ---- Glass ----------------------------------------------------------------------------------
void DrawGlassOutline(HDC dc, const TRect& r) {
  auto graphics = AntialiasedGraphics(dc);
  GpOwned<TGPPen> pen(new TGPPen(MakeGpArgb(200, 128, 128, 128), 1.5f));
  // The outline is a closed figure of straight top and bottom lines with a curve at either end.
  // GDI+ joins each part to the end of the previous one with a straight line.
  const int l = r.left, t = r.top, rr = r.right, b = r.bottom, middle = t + (b - t) / 2;
  GpOwned<TGPGraphicsPath> path(new TGPGraphicsPath());
  path->AddPathLine(float(l), float(t), float(rr - 10), float(t));
  // The curve passes through these points, the middle one on the right edge. The outer two lie 4
  // pixels above and below r, so the shape needs that much room around the rectangle.
  const TGPPointI right[] = {{rr - 15, t - 4}, {rr, middle}, {rr - 15, b + 4}};
  path->AddPathCurve2I(right, 3, 1.0f);
  path->AddPathLine(float(l + 12), float(b), float(rr - 10), float(b));
  const TGPPointI left[] = {{l + 12, b}, {l + 10, middle - 2}, {l + 2, t}};
  path->AddPathCurve2I(left, 3, 1.0f);
  path->ClosePathFigure();
  graphics->DrawPath(pen.get(), path.get());
}

void FillGlassHighlight(HDC dc, const TRect& r) {
  if (r.Width() <= 0 || r.Height() <= 0) return;
  auto graphics = AntialiasedGraphics(dc);
  // One pale yellow, nearly transparent at the top (alpha 8) and about half covering at the bottom
  // (128).
  GpOwned<TGPLinearGradientBrush> brush(new TGPLinearGradientBrush(
      RectF(r), MakeGpArgb(8, 255, 255, 100), MakeGpArgb(128, 255, 255, 100), LinearGradientModeVertical));
  graphics->FillRectangleF(brush.get(), RectF(r));
}

namespace {

// The theme library's text options record (64 bytes).
struct TThemeTextOptions {
  DWORD Size, Flags;
  COLORREF TextColor, BorderColor, ShadowColor;
  int TextShadowType;
  POINT ShadowOffset;
  int BorderSize, FontProp, ColorProp, StateId;
  BOOL ApplyOverlay;
  int GlowSize;
  void* Callback;
  LPARAM Param;
};

constexpr DWORD kTextColorFlag = 0x1, kGlowSizeFlag = 0x800, kCompositedFlag = 0x2000;
constexpr int kEditPart = 1, kEditNormalState = 1;

}  // namespace

void DrawGlowText(HDC dc, const std::string& text, int length, const TRect& r, HANDLE theme, DWORD flags) {
  // Clearing the record matters beyond tidiness: TextColor is flagged as valid but not set again,
  // so the zero left here makes the text black.
  TThemeTextOptions options{};
  options.Size = 64;
  // The composited flag makes the library write proper alpha values for glass, and it requires a
  // top-down 32-bit section as the target, which MakeGlassSection provides.
  options.Flags = kTextColorFlag | kGlowSizeFlag | kCompositedFlag;
  options.GlowSize = 12;
  const std::wstring wide = AnsiToWide(text);
  RECT target = r;
  // The length is capped at the converted text, because multi-byte characters can make the wide
  // string shorter than the byte count the caller passed.
  CallDrawThemeTextEx(theme, dc, kEditPart, kEditNormalState, wide.c_str(), std::min<int>(length, int(wide.size())),
                      flags, &target, &options);
}

namespace {

// A top-down 32-bit section whose pixels start at zero (transparent on glass).
HBITMAP MakeGlassSection(HDC dc, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height makes the rows run from the top down, as composited theme text requires. The
  // bitmap belongs to the caller, who deletes it.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  return CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

void DrawGlassInto(HDC dc, HANDLE theme, const std::string& text, const TRect& dest, bool drawOutline,
                   const TRect& outline, TColor highlight) {
  const int width = dest.Width(), height = dest.Height();
  HDC memory = CreateCompatibleDC(dc);
  if (!memory) return;
  // The guard deletes the memory context on every way out, including the return when the section
  // cannot be made.
  TScopeGuard freeMemory([memory] { DeleteDC(memory); });
  HBITMAP section = MakeGlassSection(dc, width, height);
  if (!section) return;
  HGDIOBJ oldBitmap = SelectObject(memory, section);
  using TGetSysFont = HRESULT(WINAPI*)(HANDLE, int, LOGFONTW*);
  LOGFONTW logFont{};
  HFONT font = nullptr;
  HGDIOBJ oldFont = nullptr;
  // The caption font is optional: if the function is absent or fails, the text is drawn in the
  // font the memory context starts with.
  if (auto getFont = ThemeApi<TGetSysFont>(teGetThemeSysFont);
      getFont && getFont(theme, kCaptionFontId, &logFont) >= 0) {
    font = CreateFontIndirectW(&logFont);
    oldFont = SelectObject(memory, font);
  }
  // Highlight first, then outline, then text, so the glow and the letters end up on top.
  if (highlight != clNone) FillGlassHighlight(memory, dest);
  if (drawOutline) DrawGlassOutline(memory, outline);
  DrawGlowText(memory, text, int(text.size()), TRect(4, dest.top + 6, width, height), theme,
               DT_EXPANDTABS | DT_VCENTER | DT_END_ELLIPSIS);
  // The copy carries the alpha bytes along with the colours, which glass needs in order to blend
  // the result.
  BitBlt(dc, dest.left, dest.top, width, height, memory, 0, 0, SRCCOPY);
  // GDI does not delete an object that is still selected into a context, so the old bitmap and
  // font are put back before the new ones are deleted. The guard then removes the context itself.
  SelectObject(memory, oldBitmap);
  if (font) {
    SelectObject(memory, oldFont);
    DeleteObject(font);
  }
  DeleteObject(section);
}

}  // namespace

void DrawGlassCaption(TWinControl* control, const std::string& text, const TRect& dest, bool drawOutline,
                      const TRect& outline, TColor highlight) {
  if (!control || dest.Width() <= 0 || dest.Height() <= 0) return;
  using TOpen = HANDLE(WINAPI*)(HWND, const wchar_t*);
  using TClose = HRESULT(WINAPI*)(HANDLE);
  // The theme functions are looked up at run time. Without the one that opens a theme nothing is
  // drawn; without the one that closes it only the closing is left out.
  auto open = ThemeApi<TOpen>(teOpenThemeData);
  auto close = ThemeApi<TClose>(teCloseThemeData);
  if (!open) return;
  HWND window = control->Handle();
  HANDLE theme = open(window, L"CompositedWindow::Window");
  if (!theme) return;
  // The context and the theme handle are both given back below. DrawGlassInto returns normally
  // when it cannot get its bitmap, so that path gives them back too.
  HDC dc = GetDC(window);
  DrawGlassInto(dc, theme, text, dest, drawOutline, outline, highlight);
  ReleaseDC(window, dc);
  if (close) close(theme);
}

// ---- Mirror button --------------------------------------------------------------------------
namespace {

class TMirrorPainter {
 public:
  // Keeps a reference to the parameters and not a copy, so the painter must not outlive them. The
  // members are set in declaration order: w_ and h_ come from r_, and half_ from h_.
  explicit TMirrorPainter(const TMirrorButtonPaint& p)
      : p_(p), r_(p.Rect), w_(r_.Width()), h_(r_.Height()), half_(h_ / 2), content_(r_) {}
  void Run();

 private:
  // Everything except the radial kind is painted with a linear brush.
  bool Linear(TGDIPGradient g) const { return g != ggRadial; }
  void PlaceDropDown();
  void FillLowerHalf();
  void FillUpperHalf();
  void DrawBorderAndFocus();
  TSize GlyphSize() const;
  void DrawCaptionAndGlyph();
  void DrawGlyphAt(int x, int y);
  void DrawDropDownPart();
  const TMirrorButtonPaint& p_;
  TRect r_;
  int w_, h_, half_;
  TRect content_, dropDown_;
  GpOwned<TGPGraphics> graphics_;
};

// The drop-down rectangle is worked out in either case, but content_, the room for caption and
// glyph, shrinks only when the button really has a drop-down part.
void TMirrorPainter::PlaceDropDown() {
  if (p_.DropDownBottom) {
    dropDown_ = TRect(r_.left, r_.bottom - kDropDownPart, r_.right, r_.bottom);
    if (p_.DropDown) content_.bottom = dropDown_.top;
  } else {
    dropDown_ = TRect(r_.right - kDropDownPart, r_.top, r_.right, r_.bottom);
    if (p_.DropDown) content_.right = dropDown_.left;
  }
}

void TMirrorPainter::FillLowerHalf() {
  TCanvas* canvas = p_.Canvas;
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(p_.ColorMirror);
  // The solid ground shows where the gradient does not reach: in the leftmost column and, for a
  // radial gradient, outside the ellipse.
  canvas->FillRect(TRect(r_.left, r_.top + half_, r_.right, r_.bottom));
  GpOwned<TGPGraphicsPath> path(new TGPGraphicsPath());
  // The ellipse is as high as the whole button but starts at its middle, so its centre falls on
  // the bottom edge: with a height of 20 it spans 10 to 30 around 20. Only its upper half is seen,
  // as a glow rising from below.
  path->AddPathEllipse(float(r_.left), float(r_.top + half_), float(w_), float(h_));
  // Any linear kind runs vertically here; the direction chosen in GradientMirror makes no
  // difference.
  if (Linear(p_.GradientMirror)) {
    GpOwned<TGPLinearGradientBrush> brush(new TGPLinearGradientBrush(
        MakeGpRectF(float(r_.left), float(r_.top + half_), float(w_), float(half_)), ColorToGpArgb(p_.ColorMirror),
        ColorToGpArgb(p_.ColorMirrorTo), LinearGradientModeVertical));
    graphics_->FillRectangle(brush.get(), float(r_.left + 1), float(r_.top + half_ + 1), float(w_ - 1),
                             float(half_ + 1));
    return;
  }
  GpOwned<TGPPathGradientBrush> brush(new TGPPathGradientBrush(path.get()));
  brush->SetPathGradientCenterPointI(MakeGpPoint(r_.left + w_ / 2, r_.bottom));
  brush->SetPathGradientCenterColor(ColorToGpArgb(p_.ColorMirrorTo));
  const GpArgb surround = ColorToGpArgb(p_.ColorMirror);
  // A single surround colour applies to the entire edge of the ellipse. The count is passed as a
  // variable because GDI+ writes back how many colours it used.
  int count = 1;
  brush->SetPathGradientSurroundColorsWithCount(&surround, count);
  graphics_->FillRectangle(brush.get(), float(r_.left + 1), float(r_.top + half_), float(w_ - 1), float(half_ + 1));
}

// An odd height gives the upper half the extra row.
void TMirrorPainter::FillUpperHalf() {
  TCanvas* canvas = p_.Canvas;
  canvas->Brush()->SetColor(p_.Color);
  canvas->FillRect(TRect(r_.left, r_.top, r_.right, r_.top + half_));
  const int half = h_ % 2 ? half_ + 1 : half_;
  // For a height of 21, half_ is 10 and half is 11, so the fill has 21 - 11 - 1 = 9 rows from row
  // 1 and ends at row 10, where the lower part begins.
  const TGPRectF fill = MakeGpRectF(float(r_.left + 1), float(r_.top + 1), float(w_ - 1), float(h_ - half - 1));
  if (Linear(p_.Gradient)) {
    // A vertical gradient completes its change within the upper half, while a diagonal one is
    // stretched over the full height, so just its first part is seen. Linear kinds other than
    // vertical and forward diagonal run along the backward diagonal.
    const int spanHeight = p_.Gradient == ggVertical ? half_ : h_;
    const int mode = p_.Gradient == ggVertical          ? LinearGradientModeVertical
                     : p_.Gradient == ggDiagonalForward ? LinearGradientModeForwardDiagonal
                                                        : LinearGradientModeBackwardDiagonal;
    GpOwned<TGPLinearGradientBrush> brush(
        new TGPLinearGradientBrush(MakeGpRectF(float(r_.left), float(r_.top), float(w_), float(spanHeight)),
                                   ColorToGpArgb(p_.Color), ColorToGpArgb(p_.ColorTo), mode));
    graphics_->FillRectangleF(brush.get(), fill);
    return;
  }
  GpOwned<TGPGraphicsPath> path(new TGPGraphicsPath());
  // The counterpart of the lower ellipse: moved up by half the height, so that its centre lies on
  // the top edge and the glow comes from above.
  path->AddPathEllipse(float(r_.left), float(r_.top - half_), float(w_), float(h_));
  GpOwned<TGPPathGradientBrush> brush(new TGPPathGradientBrush(path.get()));
  brush->SetPathGradientCenterPointI(MakeGpPoint(r_.left + w_ / 2, r_.top));
  brush->SetPathGradientCenterColor(ColorToGpArgb(p_.ColorTo));
  const GpArgb surround = ColorToGpArgb(p_.Color);
  int count = 1;
  brush->SetPathGradientSurroundColorsWithCount(&surround, count);
  graphics_->FillRectangleF(brush.get(), fill);
}

void TMirrorPainter::DrawBorderAndFocus() {
  if (p_.BorderColor != clNone) {
    GpOwned<TGPPen> pen(new TGPPen(ColorToGpArgb(p_.BorderColor), 1));
    if (p_.RoundEdges) DrawRoundRectPath(graphics_.get(), pen.get(), r_.left, r_.top, w_ - 1, h_ - 1, 3);
    else DrawRectPath(graphics_.get(), pen.get(), r_.left, r_.top, w_ - 1, h_ - 1);
  }
  // The focus mark is a blue ring just inside the border with a dotted grey one inside that. Both
  // are rounded whether or not the button's own edges are.
  if (!p_.Focused) return;
  DrawRoundRect(graphics_.get(), TColor(RGB(137, 174, 228)), r_.left + 1, r_.top + 1, r_.right - 3, r_.bottom - 3, 3);
  DrawDottedRoundRect(graphics_.get(), TColor(RGB(128, 128, 128)), r_.left + 2, r_.top + 2, r_.right - 5, r_.bottom - 5,
                      3);
}

TSize TMirrorPainter::GlyphSize() const {
  // A picture takes precedence over the image list, here as in DrawGlyphAt. With neither, the size
  // is zero, and the caption then keeps the whole content area.
  if (p_.Picture && !p_.Picture->Empty() && p_.Picture->MeasureImage())
    return TSize(p_.Picture->Width(), p_.Picture->Height());
  if (p_.Images && p_.ImageIndex >= 0) return TSize(p_.Images->Width(), p_.Images->Height());
  return TSize(0, 0);
}

void TMirrorPainter::DrawGlyphAt(int x, int y) {
  if (p_.Picture && !p_.Picture->Empty()) DrawGraphicGdip(graphics_.get(), p_.Canvas, TPoint(x, y), p_.Picture, false);
  else if (p_.Images && p_.ImageIndex != -1)
    DrawImageListImageGdip(graphics_.get(), p_.Canvas, TPoint(x, y), p_.Images, p_.ImageIndex, p_.ImageEnabled);
}

void TMirrorPainter::DrawCaptionAndGlyph() {
  const TSize glyph = GlyphSize();
  const int gw = glyph.cx, gh = glyph.cy, cw = content_.Width(), ch = content_.Height();
  // The starting position centres the glyph on the whole button and holds when there is no
  // caption. A glyph larger than the button starts at the edge.
  int gx = r_.left + std::max(0, (w_ - gw) / 2), gy = r_.top + std::max(0, (h_ - gh) / 2);
  if (!p_.Caption.empty() && p_.Font) {
    TGPRectF layout = RectF(content_);
    const TGpText gp(p_.Font, 2, p_.Enabled, false, false);
    graphics_->SetTextRenderingHint(HintOf(p_.AntiAlias));
    const std::wstring text = AnsiToWide(p_.Caption);
    // Measured in the full content area before layout is narrowed. The left case below depends on
    // it, because it works from where the text would lie if it were centred alone.
    const TGPRectF measured = gp.Measure(graphics_.get(), text, layout);
    const double tw = measured.Width, th = measured.Height;
    if (gw > 0) {
      switch (p_.GlyphPosition) {
        case gpLeft:
          layout.X = float(r_.left + gw + 2);
          layout.Width = float(cw - gw - 2);
          // With the button at 0, 0, content 80 wide, a glyph of 16 and text of 30, the text alone
          // would start at 25, so the glyph goes to 25 - 8 = 17. The narrowed layout from 18 to 80
          // centres the text at 34, just after the glyph's end at 33.
          gx = std::max(2, Nearest(measured.X - gw / 2));
          gy = r_.top + std::max(0, (ch - gh) / 2);
          break;
        case gpTop:
          layout.Y = float(r_.top + gh);
          layout.Height = float(ch - gh - 2);
          gx = r_.left + std::max(0, (cw - gw) / 2);
          // With content 60 high, a glyph of 16 and text of 14, the layout is 42 high from 16 and
          // the text starts at 30. The glyph goes to 16 + 14 - 16 = 14 and so ends where the text
          // begins.
          gy = std::max(2, Nearest(layout.Y) + std::max(0, Nearest(layout.Height - th) / 2) - gh);
          break;
        case gpRight:
          layout.X = 2;
          layout.Width = float(cw - gw - 4);
          // With the same 80, 16 and 30, the layout is 60 wide from 2, so the text covers 17 to
          // 47. The glyph goes to 15 + 30 + 4 = 49, two pixels after it.
          gx = std::max(0, Nearest(layout.Width - tw) / 2) + Nearest(tw) + 4;
          // Long text would push the glyph out of the content area, so it is held two pixels from
          // the right edge. Text of 70 gives 74, more than 80 - 16 = 64, and the glyph goes to 62.
          if (cw - gw < gx) gx = cw - gw - 2;
          gy = r_.top + std::max(0, (ch - gh) / 2);
          break;
        case gpBottom:
          layout.Y = 2;
          layout.Height = float(ch - gh - 2);
          gx = r_.left + std::max(0, (cw - gw) / 2);
          gy = std::max(0, Nearest(layout.Height - th) / 2) + Nearest(th + 2);
          if (ch - gh < gy) gy = ch - gh - 2;
          break;
      }
    }
    // The placement above comes from GDI+ measurements in both cases; only the drawing differs.
    // The GDI branch needs the layout as whole pixels.
    if (p_.AntiAlias != 0) {
      graphics_->DrawString(text.c_str(), int(text.size()), gp.gpFont.get(), layout, gp.format.get(), gp.brush.get());
    } else {
      TRect target(Nearest(layout.X), Nearest(layout.Y), Nearest(layout.X + layout.Width),
                   Nearest(layout.Y + layout.Height));
      p_.Canvas->Brush()->SetStyle(bsClear);
      p_.Canvas->Font()->Assign(p_.Font);
      DrawTextA(p_.Canvas->Handle(), p_.Caption.c_str(), int(p_.Caption.size()), &target,
                DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
  } else if (p_.DropDown) {
    // The arrow's part is left out of the centring.
    if (p_.DropDownBottom) gy = r_.top + std::max(0, (h_ - 8 - gh) / 2);
    else gx = r_.left + std::max(0, (w_ - 8 - gw) / 2);
  }
  // The glyph is drawn after the caption, so it stays visible where the two overlap in a small
  // button.
  DrawGlyphAt(gx, gy);
}

void TMirrorPainter::DrawDropDownPart() {
  if (!p_.DropDown) return;
  TCanvas* canvas = p_.Canvas;
  if (p_.DropDownSeparator) {
    // The separator uses the border's colour and lies on the side of the drop-down part that faces
    // the content.
    canvas->Pen()->SetColor(p_.BorderColor);
    canvas->MoveTo(dropDown_.left, dropDown_.top);
    if (p_.DropDownBottom) canvas->LineTo(dropDown_.right, dropDown_.top);
    else canvas->LineTo(dropDown_.left, dropDown_.bottom);
  }
  // Centres the arrow, which is 5 by 3 pixels, and sets it one row lower. A part 12 wide puts it 3
  // pixels from the left.
  const TPoint at(dropDown_.left + (dropDown_.Width() - 5) / 2, dropDown_.top + 1 + (dropDown_.Height() - 3) / 2);
  DrawDropDownArrow(canvas, at, p_.Enabled ? clBlack : TColor(RGB(128, 128, 128)));
}

void TMirrorPainter::Run() {
  // Returning early for an empty rectangle also keeps the gradient brushes from being made without
  // an area.
  if (!p_.Canvas || w_ <= 0 || h_ <= 0) return;
  graphics_ = AntialiasedGraphics(p_.Canvas->Handle());
  // The order matters: the content area must be known before the caption is laid out, and the
  // fills have to come before the border, focus rings, caption and arrow, which they would
  // otherwise cover.
  PlaceDropDown();
  FillLowerHalf();
  FillUpperHalf();
  DrawBorderAndFocus();
  DrawCaptionAndGlyph();
  DrawDropDownPart();
}

}  // namespace

void DrawMirrorButton(const TMirrorButtonPaint& paint) { TMirrorPainter(paint).Run(); }

void DrawMirrorFace(TCanvas* canvas, const TRect& r, TColor color, TColor colorTo, TColor colorMirror,
                    TColor colorMirrorTo, TColor borderColor, TGDIPGradient gradient, TGDIPGradient gradientMirror,
                    const std::string& caption, TFont* font, bool enabled, bool focused, int antiAlias,
                    bool roundEdges) {
  // A shorter way into DrawMirrorButton for a face without glyph or drop-down settings. The fields
  // not assigned here keep the defaults of TMirrorButtonPaint.
  TMirrorButtonPaint p;
  p.Canvas = canvas;
  p.Rect = r;
  p.Color = color;
  p.ColorTo = colorTo;
  p.ColorMirror = colorMirror;
  p.ColorMirrorTo = colorMirrorTo;
  p.BorderColor = borderColor;
  p.Gradient = gradient;
  p.GradientMirror = gradientMirror;
  p.Caption = caption;
  p.Font = font;
  p.Enabled = enabled;
  p.Focused = focused;
  p.AntiAlias = antiAlias;
  p.RoundEdges = roundEdges;
  DrawMirrorButton(p);
}

// ---- Lists ----------------------------------------------------------------------------------
void RemoveUnfocusableControls(TList* list) {
  if (!list) return;
  for (int i = 0; i < list->Count();) {
    // Entries are untyped pointers, so the list must hold TObject instances for the casts that
    // follow. A null entry fails both casts and stays in the list.
    auto* object = static_cast<TObject*>(list->Get(i));
    auto* windowed = dynamic_cast<TWinControl*>(object);
    // Hint windows go in any case, other windowed controls when they cannot take the focus.
    // Containers are recognised by their exact class name, so a derived class with another name is
    // judged by CanFocus alone. Objects that are not windowed controls stay.
    const bool drop = dynamic_cast<THintWindow*>(object) ||
                      (windowed && (windowed->ClassName() == "TKsqToolBarContainer" || !windowed->CanFocus()));
    // Deleting moves the next entry to the same index, so i advances only when the entry is kept;
    // otherwise the entry after a removed one would be skipped.
    if (drop) list->Delete(i);
    else ++i;
  }
}
