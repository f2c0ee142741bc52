/*
 * Draws a glow button from one block of inputs, and supplies the colour, gradient, outline,
 * picture and font routines that the drawing is built from. A painter object made for each call
 * works in a fixed order: background, frame, focus ring, glyph size, text measuring, placement,
 * text, glyph, arrow. Each step leaves its result in members that later steps read, so the steps
 * cannot be swapped freely. Text takes one of two routes, GDI+ or the canvas; both fill the same
 * measured fields, from which one table of layout rules places caption and glyph. When the call
 * only measures, it stops before anything is drawn and returns the content size.
 */
#include "KsqGlowPaint.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "GlobalStream.h"
#include "KsqOfficeBasics.h"
#include "KsqOfficeRounding.h"
#include "KsqStatusPaint.h"
#include "SysUtils.h"

// ---- Colour routines ----------------------------------------------------------------------
TColor DarkenColorChannels(TColor color, int redPercent, int greenPercent, int bluePercent) {
  // ColorToRGB comes first because a TColor may be a system colour index; scaling the index
  // instead of the colour behind it would give meaningless channels.
  return TColor(ChangeRgbPercent(static_cast<uint32_t>(ColorToRGB(color)), redPercent, greenPercent, bluePercent));
}

TColor DarkenColorPercent(TColor color, int percent) { return DarkenColorChannels(color, percent, percent, percent); }

// ---- Fills and outlines -------------------------------------------------------------------
namespace {

// GDI+ objects live for one call; the wrappers return their memory to GDI+ themselves.
template <class T>
using GpOwned = std::unique_ptr<T>;

TGPRectF RectF(const TRect& r) { return MakeGpRectF(float(r.left), float(r.top), float(r.Width()), float(r.Height())); }

// Paints an elliptical glow whose centre lies on the part's outer edge: top middle for the upper
// half, bottom middle for the lower. The brush covers the ellipse alone, so pixels outside it keep
// the solid fill that FillGlowGradient laid down before, which has the same colour as the surround
// here.
void FillRadial(TGPGraphics* graphics, const TRect& part, TColor a, TColor b, bool upper) {
  const int height = part.Height();
  GpOwned<TGPGraphicsPath> path(new TGPGraphicsPath());
  // The box takes the part's right and bottom as its size: the ellipse reaches past the
  // part, so only its upper middle (or lower middle) glows.
  const int top = upper ? part.top - height / 2 + 2 : part.top;
  // For an upper part of (0, 0, 100, 20) the box starts at 0 - 10 + 2 = -8 and is 100 wide and 20
  // high, so the ellipse ends at row 12 while the brightest point sits at (50, 0).
  path->AddPathEllipse(float(part.left), float(top), float(part.right), float(part.bottom));
  GpOwned<TGPPathGradientBrush> brush(new TGPPathGradientBrush(path.get()));
  brush->SetPathGradientCenterPointI(MakeGpPoint(part.left + part.Width() / 2, upper ? part.top : part.bottom));
  brush->SetPathGradientCenterColor(ColorToGpArgb(upper ? b : a));
  const GpArgb surround = ColorToGpArgb(upper ? a : b);
  int count = 1;
  brush->SetPathGradientSurroundColorsWithCount(&surround, count);
  graphics->FillRectangleF(brush.get(), RectF(part));
}

// The linear modes in the order of the gradient kinds after ggRadial.
constexpr int kLinearModes[] = {0, LinearGradientModeVertical, LinearGradientModeForwardDiagonal,
                                LinearGradientModeBackwardDiagonal};

// The kind is used directly as an index into kLinearModes, so a new gradient kind needs an entry
// at the matching position. The radial kind never gets here, as FillGlowGradient sends it to
// FillRadial.
void FillLinear(TGPGraphics* graphics, const TRect& part, TColor a, TColor b, TGDIPGradient kind) {
  GpOwned<TGPLinearGradientBrush> brush(
      new TGPLinearGradientBrush(RectF(part), ColorToGpArgb(a), ColorToGpArgb(b), kLinearModes[kind]));
  graphics->FillRectangleF(brush.get(), RectF(part));
}

}  // namespace

void FillGlowGradient(TCanvas* canvas, TGPGraphics* graphics, const TRect& part, TColor a, TColor b, TGDIPGradient kind,
                      bool upper) {
  // Halves of a very small button can be empty or negative, for instance the main part of a split
  // button narrower than its arrow strip. GDI+ cannot build a linear gradient brush over a
  // rectangle without width or height.
  if (part.Width() <= 0 || part.Height() <= 0) return;
  canvas->Brush()->SetStyle(bsSolid);
  // The base takes the gradient's outer colour, a above and b below, so that a radial glow runs
  // out into it without a visible edge.
  canvas->Brush()->SetColor(upper ? a : b);
  canvas->FillRect(part);
  if (kind == ggRadial) FillRadial(graphics, part, a, b, upper);
  else FillLinear(graphics, part, a, b, kind);
}

namespace {

// Builds an outline from corner arcs and edges; a corner of radius 0 is a plain corner.
class TOutline {
 public:
  // The diameter is kept rather than the radius because GDI+ describes an arc by the box of its
  // whole ellipse. With radius 3 the top right arc has a 6 x 6 box starting at x + w - 6.
  TOutline(int x, int y, int w, int h, int radius)
      : x_(float(x)), y_(float(y)), w_(float(w)), h_(float(h)), d_(float(2 * radius)), path_(new TGPGraphicsPath()) {}

  // GDI+ angles start at the right and run clockwise, so each corner begins where the edge before
  // it ends. The pieces must be added clockwise: GDI+ joins consecutive pieces of a figure with a
  // straight line, and another order would draw lines across the shape.
  TOutline& TopLeft() { return Arc(x_, y_, 180); }
  TOutline& TopRight() { return Arc(x_ + w_ - d_, y_, 270); }
  TOutline& BottomRight() { return Arc(x_ + w_ - d_, y_ + h_ - d_, 0); }
  TOutline& BottomLeft() { return Arc(x_, y_ + h_ - d_, 90); }
  TOutline& Line(float x1, float y1, float x2, float y2) {
    path_->AddPathLine(x1, y1, x2, y2);
    return *this;
  }
  void Close() { path_->ClosePathFigure(); }
  void Draw(TGPGraphics* graphics, TColor color, int dashStyle = DashStyleSolid) {
    GpOwned<TGPPen> pen(new TGPPen(ColorToGpArgb(color), 1));
    pen->SetPenDashStyle(dashStyle);
    Draw(graphics, pen.get());
  }
  void Draw(TGPGraphics* graphics, TGPPen* pen) { graphics->DrawPath(pen, path_.get()); }
  float Radius() const { return d_ / 2; }

 private:
  TOutline& Arc(float x, float y, float start) {
    // A box without size is no valid arc, so radius 0 adds nothing. The edges then meet in the
    // corner point itself, because the callers shorten them by the same radius.
    if (d_ > 0) path_->AddPathArc(x, y, d_, d_, start, 90);
    return *this;
  }
  float x_, y_, w_, h_, d_;
  GpOwned<TGPGraphicsPath> path_;
};

// The outline's own box stays zero because no corner is added; the object serves here for its path
// and pen.
void DrawEdge(TGPGraphics* graphics, TColor color, float x1, float y1, float x2, float y2) {
  TOutline edge(0, 0, 0, 0, 0);
  edge.Line(x1, y1, x2, y2);
  edge.Draw(graphics, color);
}

TColor JointShade(TColor color) { return DarkenColorPercent(color, kGlowPaintColors.JointPercent); }

// The left joint of a middle or right piece: a shade of the frame while down, else a light
// line that stops 2 pixels short of either end.
void DrawLeftJoint(TGPGraphics* graphics, TColor color, int x, int y, int h, bool down) {
  if (down) {
    DrawEdge(graphics, JointShade(color), float(x), float(y), float(x), float(y + h));
    return;
  }
  // The light line has its colour from the shared paint colours, so the frame colour passed in
  // matters only while the button is down.
  const TColor light = DarkenColorPercent(kGlowPaintColors.JointLight, kGlowPaintColors.LightJointPercent);
  DrawEdge(graphics, light, float(x), float(y + 2), float(x), float(y + h - 2));
}

}  // namespace

namespace {

// The right and bottom edges lie on x + w and y + h, not one before them, so a caller that wants
// the outline inside a button of width 100 passes 99. With radius 3 the top edge then runs from 3
// to 96 and the arcs fill the corners.
TOutline RoundedOutline(int x, int y, int w, int h, int radius) {
  TOutline o(x, y, w, h, radius);
  const float r = o.Radius();
  o.TopLeft().Line(x + r, float(y), x + w - r, float(y)).TopRight();
  o.Line(float(x + w), y + r, float(x + w), y + h - r).BottomRight();
  o.Line(x + w - r, float(y + h), x + r, float(y + h)).BottomLeft();
  o.Close();
  return o;
}

}  // namespace

void DrawRoundRect(TGPGraphics* graphics, TColor color, int x, int y, int w, int h, int radius) {
  RoundedOutline(x, y, w, h, radius).Draw(graphics, color);
}

void DrawDottedRoundRect(TGPGraphics* graphics, TColor color, int x, int y, int w, int h, int radius) {
  RoundedOutline(x, y, w, h, radius).Draw(graphics, color, DashStyleDot);
}

// The pen remains the caller's: it is handed to DrawPath as it is, with its own width, dash style
// and colour.
void DrawRoundRectWithPen(TGPGraphics* graphics, TGPPen* pen, int x, int y, int w, int h, int radius) {
  RoundedOutline(x, y, w, h, radius).Draw(graphics, pen);
}

// The path runs clockwise from the bottom right corner over the left side to the top right and is
// left open. Closing it would draw the right side in the frame colour, where the joint to the next
// piece belongs.
void DrawGroupBorderLeft(TGPGraphics* graphics, TColor color, int x, int y, int w, int h, int radius) {
  TOutline o(x, y, w, h, radius);
  const float r = o.Radius();
  o.Line(float(x + w), float(y + h), x + r, float(y + h)).BottomLeft();
  o.Line(float(x), y + h - r, float(x), y + r).TopLeft();
  o.Line(x + r, float(y), float(x + w), float(y));
  o.Draw(graphics, color);
  DrawEdge(graphics, JointShade(color), float(x + w), float(y), float(x + w), float(y + h));
}

// Top and bottom are separate edges because a single path would also join them at the side. The
// right joint is drawn in either state; `down` affects only the left one.
void DrawGroupBorderMiddle(TGPGraphics* graphics, TColor color, int x, int y, int w, int h, int radius, bool down) {
  (void)radius;  // a middle piece has no rounded corner
  DrawEdge(graphics, color, float(x), float(y), float(x + w), float(y));
  DrawEdge(graphics, color, float(x), float(y + h), float(x + w), float(y + h));
  DrawEdge(graphics, JointShade(color), float(x + w), float(y), float(x + w), float(y + h));
  DrawLeftJoint(graphics, color, x, y, h, down);
}

// The mirror image of the left piece: the path stays open at the left, and DrawLeftJoint fills
// that side according to `down`.
void DrawGroupBorderRight(TGPGraphics* graphics, TColor color, int x, int y, int w, int h, int radius, bool down) {
  TOutline o(x, y, w, h, radius);
  const float r = o.Radius();
  o.Line(float(x), float(y), x + w - r, float(y)).TopRight();
  o.Line(float(x + w), y + r, float(x + w), y + h - r).BottomRight();
  o.Line(x + w - r, float(y + h), float(x), float(y + h));
  o.Draw(graphics, color);
  DrawLeftJoint(graphics, color, x, y, h, down);
}

namespace {

struct TArrowPixel {
  int X, Y;
};
// Relative to the origin, pointing down: the 5-3-1 body, then the light pixels.
constexpr TArrowPixel kDownBody[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {1, 1}, {2, 1}, {3, 1}, {2, 2}};
// The light pixels flank the second and third rows of the body and add one below the tip, so the
// whole arrow is 5 wide and 4 high.
constexpr TArrowPixel kDownLight[] = {{0, 1}, {4, 1}, {1, 2}, {3, 2}, {2, 3}};
// Pointing right: the body mirrored across the diagonal, and its own light pixels.
constexpr TArrowPixel kRightLight[] = {{2, 1}, {1, 4}, {3, 2}};

}  // namespace

void DrawShadowedArrow(TCanvas* canvas, TPoint origin, TColor color, bool down, TColor highlight) {
  // Swapping X and Y turns the rows of the down arrow into columns: pixel (4, 0) becomes (0, 4),
  // and the 5-3-1 rows become 5-3-1 columns with the tip at (2, 2). The light pixels are not
  // swapped, which is why each direction has its own list.
  for (const TArrowPixel& p : kDownBody)
    canvas->SetPixel(origin.x + (down ? p.X : p.Y), origin.y + (down ? p.Y : p.X), color);
  if (down) {
    for (const TArrowPixel& p : kDownLight) canvas->SetPixel(origin.x + p.X, origin.y + p.Y, highlight);
  } else {
    for (const TArrowPixel& p : kRightLight) canvas->SetPixel(origin.x + p.X, origin.y + p.Y, highlight);
  }
}

// ---- Pictures -----------------------------------------------------------------------------
namespace {

// The bytes as a stream for one use; raises when no block can be had for them.
class TByteStream {
 public:
  explicit TByteStream(const std::vector<uint8_t>& bytes) : stream_(CopyOf(bytes)) {}
  IStream* Get() const { return stream_.Get(); }

 private:
  static HGLOBAL CopyOf(const std::vector<uint8_t>& bytes) {
    HGLOBAL block = GlobalStream::CopyToBlock(bytes.data(), bytes.size());
    if (!block) throw Exception(GDIPictureConst::SNoMemory);
    return block;
  }
  GlobalStream stream_;
};

// Draws the bitmap at its size with its bottom-left colour transparent.
void DrawKeyedBitmap(TGPGraphics* graphics, TGPBitmap* bitmap, int x, int y) {
  // The bottom-left pixel supplies the key, and using it as both the low and the high bound makes
  // only exactly that colour transparent. It disappears everywhere in the image, not just around
  // the edge. Near shades, such as those of a smoothed outline, stay visible.
  const int w = static_cast<int>(bitmap->GetImageWidth()), h = static_cast<int>(bitmap->GetImageHeight());
  GpArgb key = 0;
  bitmap->BitmapGetPixel(0, h - 1, key);
  GpOwned<TGPImageAttributes> attributes(new TGPImageAttributes());
  attributes->SetImageAttributesColorKeys(key, key, ColorAdjustTypeDefault);
  graphics->DrawImageRectRect(bitmap, MakeGpRectF(float(x), float(y), float(w), float(h)), 0, 0, float(w), float(h),
                              UnitPixel, attributes.get());
}

bool HasBytes(TGDIPPicture* picture) { return picture && !picture->Empty() && !picture->Data().empty(); }

}  // namespace

void DrawPictureScaled(TCanvas* canvas, TGDIPPicture* picture, const TRect& r) {
  if (!HasBytes(picture)) return;
  // Declared before the image so that it is destroyed after it: GDI+ may go on reading from the
  // stream for as long as the image exists. DrawPictureAt and DrawImageListImage keep the same
  // order.
  TByteStream stream(picture->Data());
  GpOwned<TGPImage> image(new TGPImage(stream.Get(), false));
  // A BMP goes through the canvas, where tmAuto takes the bottom-left pixel as the transparent
  // colour. The other formats are drawn by GDI+ with whatever transparency they carry themselves.
  if (image->GetImageRawFormat() == ifBmp) {
    TBitmap bitmap;
    bitmap.LoadFromBytes(picture->Data().data(), picture->Data().size());
    bitmap.SetTransparentMode(tmAuto);
    bitmap.SetTransparent(true);
    canvas->StretchDraw(r, &bitmap);
    return;
  }
  GpOwned<TGPGraphics> graphics(new TGPGraphics(canvas->Handle()));
  graphics->DrawImageRect(image.get(), r.left, r.top, r.Width(), r.Height());
}

void DrawPictureAt(TCanvas* canvas, TGDIPPicture* picture, int x, int y) {
  if (!HasBytes(picture)) return;
  GpOwned<TGPGraphics> graphics(new TGPGraphics(canvas->Handle()));
  TByteStream stream(picture->Data());
  GpOwned<TGPBitmap> image(new TGPBitmap(stream.Get(), false));
  if (image->GetImageRawFormat() == ifBmp) {
    DrawKeyedBitmap(graphics.get(), image.get(), x, y);
    return;
  }
  // The size in pixels is passed explicitly because GDI+ would otherwise scale by the resolution
  // stored in the image: 32 pixels saved at 192 dpi would come out as 16 on a 96 dpi screen.
  graphics->DrawImageRect(image.get(), x, y, static_cast<int>(image->GetImageWidth()),
                          static_cast<int>(image->GetImageHeight()));
}

// Renders the list image into a 24-bit bitmap and passes its bytes on to GDI+. That format has no
// alpha, so transparency comes from the colour key in DrawKeyedBitmap.
void DrawImageListImage(TCanvas* canvas, TCustomImageList* images, int index, int x, int y) {
  TBitmap image;
  image.SetPixelFormat(pf24bit);
  image.SetSize(images->Width(), images->Height());
  images->GetBitmap(index, &image);
  TByteStream stream(image.SaveToBytes());
  GpOwned<TGPBitmap> bitmap(new TGPBitmap(stream.Get(), false));
  GpOwned<TGPGraphics> graphics(new TGPGraphics(canvas->Handle()));
  DrawKeyedBitmap(graphics.get(), bitmap.get(), x, y);
}

// Constructing a family does not raise for a face that GDI+ cannot use, such as a bitmap font; the
// failure shows in LastStatus alone. Each failed object is deleted before the next attempt: the
// face, then Arial, then the generic sans serif.
TGPFontFamily* CreateFontFamilyOrFallback(const std::string& face) {
  auto* family = new TGPFontFamily(AnsiToWide(face));
  if (family->LastStatus() == GpOk) return family;
  delete family;
  family = new TGPFontFamily(L"Arial");
  if (family->LastStatus() == GpOk) return family;
  delete family;
  return TGPFontFamily::GenericSansSerif();
}

// ---- The painter --------------------------------------------------------------------------
namespace {

using enum TButtonLayout;

bool BesideLayout(TButtonLayout l) {
  return l == blGlyphLeft || l == blGlyphRight || l == blGlyphLeftAdjusted || l == blGlyphRightAdjusted;
}
// The bottom layouts belong neither here nor to BesideLayout, so SizeGlyph adds no spacing to
// their glyph and their placement functions work with the bare glyph height.
bool TopLayout(TButtonLayout l) { return l == blGlyphTop || l == blGlyphTopAdjusted; }

// Where text and glyph go, from the content's place and size, the glyph's size (with its
// spacing) and the caption's measured left, width and height.
struct TPlaceIn {
  // W2 and H2 measure the content area, without the arrow part. GW includes the spacing only in
  // the beside layouts and GH only in the top ones. TX and TW are the caption's measured left and
  // width.
  int Left, Top, W2, H2, GW, GH, TX, TW, TH, Spacing;
  bool Canvas;  // the canvas route places some glyphs a few pixels apart from GDI+'s
};
struct TPlacement {
  TRect Text;
  int GX, GY;
};

// A glyph larger than the button gives a text rectangle of size 0 instead of a negative one, and
// both text routes then skip the caption.
TRect Span(int left, int top, int width, int height) {
  return Bounds(left, top, std::max(width, 0), std::max(height, 0));
}
int YCentred(const TPlaceIn& in) { return in.Top + std::max(0, (in.H2 - in.GH) / 2); }
int XCentred(const TPlaceIn& in) { return in.Left + std::max(0, (in.W2 - in.GW) / 2); }
// The glyph may not pass the far side: it then keeps 2 pixels off it.
int NotPast(int at, int size, int extent) { return at > extent - size ? extent - size - 2 : at; }

// Half the glyph's width is taken off the caption's start, since the caption moves right by about
// as much. With W2 100, GW 20 (16 + 4 spacing) and a caption of 40 centred through GDI+, TX is 30
// and the glyph goes to 20. The text rectangle starts at 22 with width 78, so the caption itself
// begins at 41.
TPlacement PlaceLeft(const TPlaceIn& in) {
  return {Span(in.Left + 2 + in.GW, in.Top, in.W2 - 2 - in.GW, in.H2), std::max(2, in.TX - in.GW / 2), YCentred(in)};
}
TRect RightText(const TPlaceIn& in) { return Span(2, in.Top, in.W2 - 4 - in.GW, in.H2); }
// The spacing inside GW belongs to the left of this glyph, so it is added to the position at the
// end. With W2 100, GW 20, TW 40 and spacing 4 the text width is 76, gx is 18 + 40 + 4 = 62 and
// the glyph starts at 66. At the limit NotPast gives 78, and a 16-pixel glyph at 82 ends 2 pixels
// before the edge.
TPlacement PlaceRight(const TPlaceIn& in) {
  const TRect text = RightText(in);
  const int gx = std::max(0, (text.Width() - in.TW) / 2) + in.TW + 4;
  return {text, NotPast(gx, in.GW, in.W2) + in.Spacing, YCentred(in)};
}
TPlacement PlaceRightAdjusted(const TPlaceIn& in) {
  return {RightText(in), in.W2 - in.GW - 2 + in.Spacing, YCentred(in)};
}
TRect TopText(const TPlaceIn& in) { return Span(in.Left, in.Top + in.GH, in.W2, in.H2 - 2 - in.GH); }
// Glyph and caption are centred as one block. With H2 60, GH 36 (32 + 4 spacing) and TH 14 the
// text rectangle is 22 high, leaving 4 above the glyph. GDI+ centres the caption in the same
// rectangle, so it starts at 36 + 4 = 40, just below glyph and spacing.
TPlacement PlaceTop(const TPlaceIn& in) {
  const TRect text = TopText(in);
  const int gy = in.Top + std::max(0, (text.Height() - in.TH) / 2) - (in.Canvas ? 4 : 0);
  return {text, XCentred(in), std::max(2, gy)};
}
TPlacement PlaceTopAdjusted(const TPlaceIn& in) { return {TopText(in), XCentred(in), std::max(2, in.Top)}; }
// The glyph follows the caption's lower edge. With H2 60, GH 32 and TH 14 the text rectangle is 26
// high from row 2, so the caption covers 8 to 22 and the GDI+ route puts the glyph at 6 + 14 + 2 =
// 22. NotPast moves it up only when it would cross the bottom.
TPlacement PlaceBottom(const TPlaceIn& in) {
  const TRect text = Span(in.Left, 2, in.W2, in.H2 - 2 - in.GH);
  const int gy = std::max(0, (text.Height() - in.TH) / 2) + in.TH + (in.Canvas ? 5 : 2);
  return {text, XCentred(in), NotPast(gy, in.GH, in.H2)};
}
TPlacement PlaceBottomAdjusted(const TPlaceIn& in) {
  const TRect text = Span(in.Left, 2, in.W2, in.H2 - (in.Canvas ? 4 : 2) - in.GH);
  // With H2 60, GH 32 and TH 14 the GDI+ value 30 + 14 + 2 = 46 passes the limit of 28, so NotPast
  // gives 26, the same as the canvas formula. A glyph 8 high would stay at 46 through GDI+ but go
  // to 50 on the canvas.
  const int gy = in.Canvas ? in.H2 - in.GH - 2 : NotPast(in.H2 / 2 + in.TH + 2, in.GH, in.H2);
  return {text, XCentred(in), gy};
}

// Per layout: where text and glyph go, the text's GDI+ alignments across and down, and
// its alignment on the canvas route.
struct TLayoutRule {
  // Rule() picks a row by the layout's enum value, so the rows must stay in the order of
  // TButtonLayout and a new layout needs a row in its place.
  TPlacement (*Place)(const TPlaceIn&);
  int Across, Down;
  UINT CanvasFlags;
};
// clang-format off
constexpr TLayoutRule kLayoutRules[] = {
  /* blGlyphLeft */           {PlaceLeft,           StringAlignmentCenter, StringAlignmentCenter, DT_CENTER | DT_VCENTER},
  /* blGlyphTop */            {PlaceTop,            StringAlignmentCenter, StringAlignmentCenter, DT_CENTER | DT_TOP},
  /* blGlyphRight */          {PlaceRight,          StringAlignmentCenter, StringAlignmentCenter, DT_CENTER | DT_VCENTER},
  /* blGlyphBottom */         {PlaceBottom,         StringAlignmentCenter, StringAlignmentCenter, DT_CENTER | DT_VCENTER},
  /* blGlyphLeftAdjusted */   {PlaceLeft,           StringAlignmentNear,   StringAlignmentCenter, DT_LEFT | DT_VCENTER},
  /* blGlyphRightAdjusted */  {PlaceRightAdjusted,  StringAlignmentFar,    StringAlignmentCenter, DT_RIGHT | DT_VCENTER},
  /* blGlyphTopAdjusted */    {PlaceTopAdjusted,    StringAlignmentCenter, StringAlignmentNear,   DT_CENTER | DT_TOP},
  /* blGlyphBottomAdjusted */ {PlaceBottomAdjusted, StringAlignmentCenter, StringAlignmentFar,    DT_CENTER | DT_BOTTOM},
};
// clang-format on

constexpr float kMeasureExtent = 4096;

// Every "\n" (backslash and n, any case) becomes a line break, or a space where the glyph
// has a forced size. The break is a line feed alone: both text routes break there, and
// GDI+ draws a carriage return beside it as a box.
template <class S>
S ExpandLineBreaks(const S& text, bool forcedGlyph) {
  S out;
  for (size_t i = 0; i < text.size(); ++i) {
    // "Save\nAs" typed with a backslash becomes two lines, or "Save As" beside a forced glyph. A
    // backslash at the very end, or before another letter, is copied unchanged.
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == 'N')) {
      out += forcedGlyph ? ' ' : '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Where text of the size starts in a span by a GDI+ string alignment.
double AlignedStart(int alignment, double start, double extent, double size) {
  // For a start of 0, an extent of 100 and a size of 40 the centre gives 30 and the far side 60.
  // Text larger than the extent starts before it: size 40 in 30 gives -5 when centred.
  if (alignment == StringAlignmentCenter) return start + (extent - size) / 2;
  if (alignment == StringAlignmentFar) return start + extent - size;
  return start;
}

int GpFontStyle(TFont* font) {
  int style = FontStyleRegular;
  if (font->Style().Contains(fsBold)) style |= FontStyleBold;
  if (font->Style().Contains(fsItalic)) style |= FontStyleItalic;
  if (font->Style().Contains(fsUnderline)) style |= FontStyleUnderline;
  return style;
}

// A font through GDI+: its family (or the fallback's) and the font in points.
struct TGpTextFont {
  explicit TGpTextFont(TFont* font)
      : Family(CreateFontFamilyOrFallback(font->Name())),
        Font(new TGPFont(Family.get(), float(font->Size()), GpFontStyle(font), UnitPoint)) {}
  // The family must be declared before the font: members are built in declaration order, and the
  // font's constructor uses Family.
  GpOwned<TGPFontFamily> Family;
  GpOwned<TGPFont> Font;
};

// Serves a single DrawGlowButton call and holds the inputs by reference, so they must outlive it.
// The canvas font, brush and pen are left as the last step set them; a caller that draws
// afterwards sets its own.
class TGlowPainter {
 public:
  explicit TGlowPainter(const TGlowButtonPaint& p);
  TSize Run();

 private:
  const TKsqGlowStateLook& Colors() const { return p_.Colors; }
  bool Forced() const { return p_.ForcedGlyphSize.cx > 0 && p_.ForcedGlyphSize.cy > 0; }
  // A bitmap of 1 x 1 means there is no glyph. PaintInputs resets the button's bitmap to that size
  // before DrawDropDownGlyph, so one that is not enlarged there gives way to the picture or the
  // image list.
  bool BitmapGlyph() const { return p_.GlyphBitmap && p_.GlyphBitmap->Width() > 1 && p_.GlyphBitmap->Height() > 1; }
  bool PictureGlyph() const { return p_.Picture && !p_.Picture->Empty(); }
  bool ImageGlyph() const { return p_.Images && p_.ImageIndex != -1; }
  bool HasNotes() const { return !notes_.empty(); }
  const TLayoutRule& Rule() const { return kLayoutRules[static_cast<int>(layout_)]; }

  void PaintBackground();
  void PaintSplitBackground();
  void FillHalf(const TRect& part, bool upper, bool darker, bool radial = false);
  void PaintFrame();
  void PaintFocus();
  void SizeGlyph();
  void MeasureThroughGdiplus();
  void MeasureOnCanvas();
  TSize MeasuredSize() const;
  void Place();
  void PaintTextThroughGdiplus();
  void PaintTextOnCanvas();
  void PaintGlyph();
  void DrawGlyphAt(int x, int y);
  void PaintDropDown();

  const TGlowButtonPaint& p_;
  TCanvas* canvas_;
  TButtonLayout layout_;
  int w_, h_;
  TRect content_, dropDown_;
  GpOwned<TGPGraphics> graphics_;
  TSize glyph_;          // as drawn
  int gw_ = 0, gh_ = 0;  // with the spacing beside or above a caption
  std::string narrow_;
  std::wstring wide_;  // the caption GDI+ draws: the 8-bit one widened, else the wide one
  std::string notes_;
  bool hasText_ = false, gdiplus_ = false;
  // The caption's left, top, width and height, then the notes' width and height. Whichever
  // measuring route runs fills them; the notes' values stay 0 without notes, so the sums need no
  // separate case.
  double tx_ = 0, ty_ = 0, tw_ = 0, th_ = 0, nw_ = 0, nh_ = 0;
  int captionBottom_ = 0;
  TPlacement place_{};
  GpOwned<TGpTextFont> font_, notesFont_;
  GpOwned<TGPStringFormat> format_;
};

TGlowPainter::TGlowPainter(const TGlowButtonPaint& p)
    : p_(p), canvas_(p.Canvas), layout_(p.Layout), w_(p.Rect.Width()), h_(p.Rect.Height()), content_(p.Rect) {
  if (p_.DropDownButton && p_.DropDownPosition == dpRight) {
    dropDown_ = TRect(p.Rect.right - kDropDownPart, p.Rect.top, p.Rect.right, p.Rect.bottom);
    // The clamp keeps the content from getting a negative width when the button is narrower than
    // its arrow part; the lower one does the same for the height.
    content_.right = std::max(content_.left, dropDown_.left);
  } else if (p_.DropDownButton) {
    dropDown_ = TRect(p.Rect.left, p.Rect.bottom - kDropDownPart, p.Rect.right, p.Rect.bottom);
    content_.bottom = std::max(content_.top, dropDown_.top);
  }
  if (p_.Notes) notes_ = WithoutTrailingLineBreak(p_.Notes->Text());
  // Notes force the glyph to the left with the text beside it, whatever layout was asked for. This
  // has to happen before the first use of Rule(), which reads layout_.
  if (HasNotes()) layout_ = blGlyphLeftAdjusted;
  if (p_.DrawCaption) {
    narrow_ = ExpandLineBreaks(p_.Caption, Forced());
    // The 8-bit caption wins and the wide one is used when it is empty. Either way wide_ ends up
    // with the text, so hasText_ can be decided from it alone. When DrawCaption is off both stay
    // empty and the button is laid out as a glyph by itself.
    wide_ = narrow_.empty() ? ExpandLineBreaks(p_.WideCaption, Forced()) : AnsiToWide(narrow_);
  }
  hasText_ = !wide_.empty();
}

TSize TGlowPainter::Run() {
  graphics_.reset(new TGPGraphics(canvas_->Handle()));
  const bool draw = !p_.MeasureOnly;
  if (draw && !p_.TransparentPaint) PaintBackground();
  // Set after the background so that the frame and focus outlines are smoothed while the rectangle
  // fills run in the default mode.
  graphics_->SetSmoothingMode(SmoothingModeAntiAlias);
  if (draw && !p_.TransparentPaint && p_.DrawFrame) PaintFrame();
  if (draw && p_.FocusBorder) PaintFocus();
  // Must run before either text route: the canvas route takes the glyph's width off when it
  // centres the caption, and MeasuredSize and Place() use both glyph sizes.
  SizeGlyph();
  TSize size(gw_, gh_);
  if (hasText_) {
    // The font has to be on the canvas first, because the next line asks whether the canvas's
    // current font is scalable.
    canvas_->Font()->Assign(p_.Font);
    gdiplus_ = p_.AntiAlias != aaNone && IsScalableScreenFont(canvas_);
    if (gdiplus_) MeasureThroughGdiplus();
    else MeasureOnCanvas();
    size = MeasuredSize();
    if (!draw) return size;
    Place();
    // In toolbar mode the caption may use the whole button, so the bitmap is drawn first and the
    // text lies over it. PaintGlyph does nothing in this mode.
    if (p_.ToolbarMode && p_.DrawGlyph && BitmapGlyph()) DrawGlyphAt(place_.GX, place_.GY);
    if (gdiplus_) PaintTextThroughGdiplus();
    else PaintTextOnCanvas();
  }
  if (!draw) return size;
  PaintGlyph();
  PaintDropDown();
  return size;
}

// ---- Background and frame ----
void TGlowPainter::FillHalf(const TRect& part, bool upper, bool darker, bool radial) {
  const TKsqGlowStateLook& c = Colors();
  // The lower half's pair is passed in reverse. A radial fill has its centre at b above and at a
  // below, so in both halves the "To" colour glows at the outer edge and the other colour
  // surrounds it.
  TColor a = upper ? c.Color : c.ColorMirrorTo, b = upper ? c.ColorTo : c.ColorMirror;
  if (darker) {
    a = DarkenColorPercent(a, kGlowPaintColors.DarkerPercent);
    b = DarkenColorPercent(b, kGlowPaintColors.DarkerPercent);
  }
  const TGDIPGradient kind = radial ? ggRadial : upper ? c.Gradient : c.GradientMirror;
  FillGlowGradient(canvas_, graphics_.get(), part, a, b, kind, upper);
}

void TGlowPainter::PaintBackground() {
  if (p_.DropDownButton && p_.SplitLook && p_.Split) {
    PaintSplitBackground();
    return;
  }
  // The lower half starts a row early and the upper one is painted over it, so no gap can open
  // between them. At height 21 the lower covers rows 9 to 20 and the upper 0 to 10; in the reverse
  // order the lower half would win the shared rows.
  FillHalf(TRect(0, h_ / 2 - 1, w_, h_), false, false);
  FillHalf(TRect(0, 0, w_, h_ - h_ / 2), true, false);
}

// The part under the mouse shows darker: the arrow strip (12 pixels here) or the main part.
void TGlowPainter::PaintSplitBackground() {
  constexpr int kStrip = 12;
  // DropDownHighlight is 2 over the arrow; with any other value the main part counts as active and
  // gets the darker colours.
  const bool arrowActive = p_.DropDownHighlight == 2;
  if (p_.DropDownPosition == dpBottom) {
    // At height 40 the main part is 28 high and h3 is 14: the lower half covers rows 13 to 27, the
    // upper 0 to 13 and the strip 28 to 39. While the arrow is not active, the strip's fill is
    // radial whatever gradient the state names.
    const int h3 = (h_ - kStrip) / 2;
    FillHalf(TRect(0, h3 - 1, w_, h_ - kStrip), false, !arrowActive);
    FillHalf(TRect(0, 0, w_, h_ - kStrip - h3), true, !arrowActive);
    FillHalf(TRect(0, h_ - kStrip, w_, h_), true, arrowActive, !arrowActive);
    return;
  }
  FillHalf(TRect(0, h_ / 2 - 1, w_ - kStrip, h_), false, !arrowActive);
  FillHalf(TRect(0, 0, w_ - kStrip, h_ - h_ / 2), true, !arrowActive);
  FillHalf(TRect(w_ - kStrip, 0, w_, h_ - h_ / 2), true, arrowActive, !arrowActive);
  FillHalf(TRect(w_ - kStrip, h_ / 2 - 1, w_, h_), false, arrowActive);
}

void TGlowPainter::PaintFrame() {
  const int r = p_.Rounded ? 3 : 0;
  const TColor border = Colors().BorderColor;
  // A button under the mouse counts as down here, so its left joint turns from the light line to
  // the frame's shade as soon as it is hovered.
  const bool down = p_.Hot || p_.Down;
  switch (p_.Position) {
    case bpStandalone: DrawRoundRect(graphics_.get(), border, 0, 0, w_ - 1, h_ - 1, r); break;
    case bpLeft: DrawGroupBorderLeft(graphics_.get(), border, 0, 0, w_ - 1, h_ - 1, r); break;
    case bpMiddle: DrawGroupBorderMiddle(graphics_.get(), border, 0, 0, w_ - 1, h_ - 1, r, down); break;
    case bpRight: DrawGroupBorderRight(graphics_.get(), border, 0, 0, w_ - 1, h_ - 1, r, down); break;
  }
}

void TGlowPainter::PaintFocus() {
  const int r = p_.Rounded ? 3 : 0;
  // Each ring lies one pixel further in. At width 100 the frame runs from 0 to 99, the solid ring
  // from 1 to 98 and the dotted one from 2 to 97.
  DrawRoundRect(graphics_.get(), kGlowPaintColors.FocusFrame, 1, 1, w_ - 3, h_ - 3, r);
  DrawDottedRoundRect(graphics_.get(), kGlowPaintColors.FocusDots, 2, 2, w_ - 5, h_ - 5, r);
}

// ---- Glyph size and text measuring ----
void TGlowPainter::SizeGlyph() {
  // The order bitmap, picture, image list must match DrawGlyphAt, or the button would reserve room
  // for one glyph and draw another.
  if (BitmapGlyph()) glyph_ = TSize(p_.GlyphBitmap->Width(), p_.GlyphBitmap->Height());
  else if (PictureGlyph()) glyph_ = TSize(p_.Picture->Width(), p_.Picture->Height());
  else if (ImageGlyph()) glyph_ = TSize(p_.Images->Width(), p_.Images->Height());
  // A forced size applies to bitmaps and pictures, which can be stretched; an image-list glyph
  // keeps the size of its list.
  if (Forced() && (BitmapGlyph() || PictureGlyph())) glyph_ = p_.ForcedGlyphSize;
  gw_ = glyph_.cx;
  gh_ = glyph_.cy;
  if (!hasText_) return;
  if (BesideLayout(layout_) && gw_ > 0) gw_ += p_.Spacing;
  if (TopLayout(layout_) && gh_ > 0) gh_ += p_.Spacing;
}

void TGlowPainter::MeasureThroughGdiplus() {
  font_.reset(new TGpTextFont(p_.Font));
  // This format and the rendering hint set below stay in force for PaintTextThroughGdiplus, so the
  // caption wraps, trims and aligns when drawn the way it was measured.
  format_.reset(new TGPStringFormat(p_.WordWrap ? 0 : StringFormatFlagsNoWrap, 0));
  format_->SetStringFormatAlign(Rule().Across);
  format_->SetStringFormatLineAlign(Rule().Down);
  format_->SetStringFormatHotkeyPrefix(HotkeyPrefixShow);
  format_->SetStringFormatTrimming(p_.Trimming);
  graphics_->SetTextRenderingHint(p_.AntiAlias == aaClearType ? TextRenderingHintClearTypeGridFit
                                                              : TextRenderingHintAntiAliasGridFit);
  // Measuring for a size must not depend on the button's current bounds, or a narrow button would
  // wrap its caption and never grow. For painting, the real content area limits the text.
  const float width = p_.MeasureOnly ? kMeasureExtent : float(content_.Width());
  const float height = p_.MeasureOnly ? kMeasureExtent : float(content_.Height());
  const TGPRectF layout = MakeGpRectF(float(p_.Rect.left), float(p_.Rect.top), width, height);
  TGPRectF box{0, 0, 0, 0};
  graphics_->MeasureString(wide_.c_str(), static_cast<int>(wide_.size()), font_->Font.get(), layout, format_.get(),
                           &box, nullptr, nullptr);
  // Placed by the alignments in the layout rectangle, as GDI+ reports its box on Windows
  // (Wine's starts every box at the rectangle's corner).
  tw_ = box.Width, th_ = box.Height;
  tx_ = AlignedStart(Rule().Across, layout.X, layout.Width, tw_);
  ty_ = AlignedStart(Rule().Down, layout.Y, layout.Height, th_);
  if (!HasNotes() || !p_.NotesFont) return;
  notesFont_.reset(new TGpTextFont(p_.NotesFont));
  const std::wstring notes = AnsiToWide(notes_);
  TGPRectF narrowed = layout;
  // The notes share the width with the glyph at their left, so they are measured in what remains
  // after glyph and spacing, and never in a negative width.
  narrowed.Width = std::max(0.0f, layout.Width - float(gw_ + p_.Spacing));
  TGPRectF notesBox{0, 0, 0, 0};
  graphics_->MeasureString(notes.c_str(), static_cast<int>(notes.size()), notesFont_->Font.get(), narrowed,
                           format_.get(), &notesBox, nullptr, nullptr);
  nw_ = notesBox.Width, nh_ = notesBox.Height;
}

void TGlowPainter::MeasureOnCanvas() {
  TRect caption(0, 0, int(kMeasureExtent), 0);
  DrawEitherText(canvas_, narrow_, wide_, caption, DT_CALCRECT | (p_.WordWrap ? DT_WORDBREAK : DT_SINGLELINE));
  tw_ = caption.Width(), th_ = caption.Height();
  // Unlike the GDI+ route, this takes the glyph's width off before centring. With 100 of content,
  // a glyph of 20 and a caption of 40 it gives 20 where GDI+ gives 30, and PlaceLeft moves the
  // glyph accordingly.
  tx_ = p_.Rect.left + (content_.Width() - gw_ - caption.Width()) / 2;
  ty_ = p_.Rect.top + (content_.Height() - caption.Height()) / 2;
  if (!HasNotes() || !p_.NotesFont) return;
  // Two pixels wide: each word of the notes takes a line of its own.
  canvas_->Font()->Assign(p_.NotesFont);
  TRect notes(0, 0, 2, 0);
  canvas_->DrawText(notes_, notes, DT_CALCRECT | DT_WORDBREAK);
  nw_ = notes.Width(), nh_ = notes.Height();
  canvas_->Font()->Assign(p_.Font);
}

TSize TGlowPainter::MeasuredSize() const {
  const double spacing = p_.Spacing;
  // Side by side, the widths add up and the taller side sets the height: glyph 20 x 16 including
  // spacing, caption 40 x 14 and spacing 4 give 64 x 20. The other branch leaves out the notes
  // because notes force a beside layout.
  if (BesideLayout(layout_))
    return TSize(RoundEven(std::max(tw_, nw_) + gw_ + spacing),
                 RoundEven(std::max(gh_ + spacing, th_ + spacing + nh_)));
  return TSize(RoundEven(std::max(gw_ + spacing, tw_ + spacing)), RoundEven(th_ + gh_ + spacing));
}

void TGlowPainter::Place() {
  const TPlaceIn in{.Left = p_.Rect.left,
                    .Top = p_.Rect.top,
                    .W2 = content_.Width(),
                    .H2 = content_.Height(),
                    .GW = gw_,
                    .GH = gh_,
                    .TX = RoundEven(tx_),
                    .TW = RoundEven(tw_),
                    .TH = RoundEven(th_),
                    .Spacing = p_.Spacing,
                    .Canvas = !gdiplus_};
  place_ = Rule().Place(in);
  if (p_.ToolbarMode) place_.Text = p_.Rect;
}

// ---- Text ----
void TGlowPainter::PaintTextThroughGdiplus() {
  const TRect& r = place_.Text;
  if (r.Width() <= 0 || r.Height() <= 0) return;
  TGPRectF layout = RectF(r);
  if (HasNotes()) {
    // Caption and notes are centred together as one block, so the format must start at the top
    // instead of centring each text in the rectangle. With 60 of height, a caption of 14 and notes
    // of 26 the block starts 10 down, and the notes follow th_ below.
    format_->SetStringFormatLineAlign(StringAlignmentNear);
    layout.Y += float((r.Height() - th_ - nh_) / 2);
    layout.X -= 1;
  }
  GpOwned<TGPSolidBrush> brush(
      new TGPSolidBrush(ColorToGpArgb(p_.Enabled ? p_.Font->Color() : kGlowPaintColors.Disabled)));
  graphics_->DrawString(wide_.c_str(), static_cast<int>(wide_.size()), font_->Font.get(), layout, format_.get(),
                        brush.get());
  // Kept for PaintDropDown, which lines up an arrow at the right with the caption; it is therefore
  // set before the return for buttons without notes.
  captionBottom_ = RoundEven(ty_ + th_);
  if (!HasNotes() || !notesFont_) return;
  layout.Y += float(th_);
  const std::wstring notes = AnsiToWide(notes_);
  GpOwned<TGPSolidBrush> notesBrush(new TGPSolidBrush(ColorToGpArgb(p_.NotesFont->Color())));
  graphics_->DrawString(notes.c_str(), static_cast<int>(notes.size()), notesFont_->Font.get(), layout, format_.get(),
                        notesBrush.get());
}

void TGlowPainter::PaintTextOnCanvas() {
  TRect r = place_.Text;
  if (r.Width() <= 0 || r.Height() <= 0) return;
  // Without a clear brush the text would be drawn on a filled box over the gradient.
  canvas_->Brush()->SetStyle(bsClear);
  canvas_->Font()->Assign(p_.Font);
  if (!p_.Enabled) canvas_->Font()->SetColor(kGlowPaintColors.Disabled);
  UINT flags = Rule().CanvasFlags | (p_.WordWrap ? DT_WORDBREAK : DT_SINGLELINE);
  if (layout_ == blGlyphLeftAdjusted) r.left += 2;
  // DrawText honours vertical centring and bottom alignment only for single lines, so wrapped text
  // is measured and its top moved by hand. In a rectangle from 0 to 60, text 28 high starts at 16
  // when centred and at 32 when adjusted to the bottom.
  if (p_.WordWrap) {
    TRect measured = r;
    const int h = DrawEitherText(canvas_, narrow_, wide_, measured, DT_CALCRECT | DT_WORDBREAK);
    if (layout_ == blGlyphTop) r.top = place_.GY + gh_;
    else if (layout_ == blGlyphBottomAdjusted) r.top = r.bottom - h;
    else if (layout_ != blGlyphTopAdjusted) r.top = (r.bottom - r.top - h) / 2;
  }
  if (HasNotes()) {
    r.top = RoundEven((r.Height() - th_ - nh_) / 2);
    // The caption has to start exactly at r.top because the notes are placed th_ below it; a
    // single line still centred by the flag would run into them.
    flags = (flags & ~(DT_VCENTER | DT_BOTTOM)) | DT_TOP;
  }
  DrawEitherText(canvas_, narrow_, wide_, r, flags);
  captionBottom_ = r.top + RoundEven(th_);
  if (!HasNotes() || !p_.NotesFont) return;
  canvas_->Font()->Assign(p_.NotesFont);
  TRect notes(r.left, r.top + RoundEven(th_), r.right, r.top + RoundEven(th_ + nh_));
  canvas_->DrawText(notes_, notes, DT_WORDBREAK | (Rule().CanvasFlags & (DT_LEFT | DT_CENTER | DT_RIGHT)));
}

// ---- Glyph and drop-down part ----
void TGlowPainter::PaintGlyph() {
  if (!p_.DrawGlyph || p_.ToolbarMode) return;
  // place_ is filled only when there is a caption. A glyph by itself is centred below from its
  // bare size.
  if (hasText_) {
    DrawGlyphAt(place_.GX, place_.GY);
    return;
  }
  // The arrow's side gives 8 more pixels to the centring.
  TRect c = content_;
  if (p_.DropDownButton && p_.DropDownPosition == dpRight) c.right -= 8;
  if (p_.DropDownButton && p_.DropDownPosition == dpBottom) c.bottom -= 8;
  CenterRect(c, glyph_.cx, glyph_.cy);
  DrawGlyphAt(c.left, c.top);
}

void TGlowPainter::DrawGlyphAt(int x, int y) {
  if (BitmapGlyph()) {
    TBitmap* bitmap = p_.GlyphBitmap;
    if (!Forced()) {
      canvas_->Draw(x, y, bitmap);
      return;
    }
    // The bitmap belongs to the inputs, not to the painter, so its transparency flag is put back
    // after the stretched drawing.
    const bool wasTransparent = bitmap->Transparent();
    bitmap->SetTransparent(true);
    canvas_->StretchDraw(Bounds(x, y, glyph_.cx, glyph_.cy), bitmap);
    bitmap->SetTransparent(wasTransparent);
  } else if (PictureGlyph()) {
    if (Forced()) DrawPictureScaled(canvas_, p_.Picture, Bounds(x, y, glyph_.cx, glyph_.cy));
    else DrawPictureAt(canvas_, p_.Picture, x, y);
  } else if (ImageGlyph()) {
    TWinControl* parent = p_.Button ? p_.Button->Parent() : nullptr;
    // On this toolbar the image goes through GDI+ with a colour key, and ImagesEnabled has no
    // effect. The name is compared exactly, so a toolbar class with another name takes the
    // ordinary route.
    if (parent && parent->ClassName() == "TKsqQuickAccessToolBar")
      DrawImageListImage(canvas_, p_.Images, p_.ImageIndex, x, y);
    else p_.Images->Draw(canvas_, x, y, p_.ImageIndex, p_.ImagesEnabled);
  }
}

void TGlowPainter::PaintDropDown() {
  if (!p_.DropDownButton) return;
  canvas_->Brush()->SetStyle(bsClear);
  const TRect& d = dropDown_;
  if (p_.SplitLook && p_.Split) {
    canvas_->Pen()->SetStyle(psSolid);
    canvas_->Pen()->SetWidth(1);
    canvas_->Pen()->SetColor(Colors().BorderColor);
    canvas_->MoveTo(d.left, d.top);
    // LineTo leaves out its end point, so drawing to the exclusive bottom or right of the part
    // covers it fully and no further.
    if (p_.DropDownPosition == dpRight) canvas_->LineTo(d.left, d.bottom);
    else canvas_->LineTo(d.right, d.top);
  }
  const int x = d.left + (d.Width() - 5) / 2;
  const bool centred = p_.DropDownPosition == dpBottom || !hasText_;
  // Beside a caption the arrow follows the text instead of the button's middle: with the caption
  // ending at 20, a down arrow's body takes rows 12 to 14, level with the last line. Otherwise it
  // is centred, starting at 10 in a part 22 high.
  const int y = centred ? d.top + (d.Height() - 3) / 2 + 1 : captionBottom_ - 8;
  DrawShadowedArrow(canvas_, TPoint(x, y), p_.Enabled ? kGlowPaintColors.Arrow : kGlowPaintColors.Disabled,
                    p_.ArrowDown, kGlowPaintColors.ArrowLight);
}

}  // namespace

// The result is the content's size without margins or arrow part, which AutoSizeFor adds. Even a
// call that only measures needs a canvas with a valid handle, since fonts and text are measured
// through it.
TSize DrawGlowButton(const TGlowButtonPaint& paint) { return TGlowPainter(paint).Run(); }
