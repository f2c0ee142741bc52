// How a panel draws itself: body fill, border and shadow, bevels, background picture, body
// text, the caption bar with its shapes, buttons and text, the status bar and the size grip;
// and the shaded caption bitmap.
#include <algorithm>
#include <memory>
#include <sstream>
#include <vector>

#include "KsqOfficeBasics.h"
#include "KsqOfficeLooks.h"
#include "KsqOfficePaint.h"
#include "KsqPanel.h"
#include "KsqXPVS.h"

namespace {

constexpr int kBands = 32;
constexpr int kCaptionCornerEllipse = 32;  // the rounded caption shapes
constexpr int kRoundedLineInset = 16;      // their bottom line keeps clear of the corners
constexpr int kShadowInset = 3;            // a shadowed panel's caption and body end this far up
constexpr int kTextSlot = 20;              // the caption text keeps clear of each button by this
constexpr int kQuarterTurn = 900;          // rotated text runs upwards
constexpr int kStatusGripClearance = 16;
constexpr wchar_t kWindowTheme[] = L"window";
enum TThemePart { kCaptionPart = 1, kMinimizePart = 15, kMaximizePart = 17, kClosePart = 18 };

// A rectangle's edge as the caption buttons use it: where they start and where the next one
// moves to.
struct TButtonPlace {
  bool FromRight, FromBottom;  // the reference point: (R or L, B or T)
  TPoint Cross[4];             // the close cross: two lines, from and to
  TRect Themed;                // a themed button
  TPoint Glyph;                // where a glyph goes, its size subtracted where a side is -1
  TPoint Collapsed[3], Expanded[3];
};

// Indexed by [button position][caption position]; offsets from the reference point.
// clang-format off
constexpr TButtonPlace kButtonPlaces[2][2] = {
  // cbpRight
  {/* cpTop: (R, T) */ {true, false, {{-10, 4}, {-4, 10}, {-4, 4}, {-10, 10}}, {-16, 4, -2, 18}, {-1, 2},
                        {{-10, 5}, {-4, 5}, {-7, 8}}, {{-10, 8}, {-4, 8}, {-7, 5}}},
   /* cpLeft: (L, T) */ {false, false, {{4, 4}, {10, 10}, {10, 4}, {4, 10}}, {4, 2, 18, 16}, {2, 0},
                         {{5, 10}, {5, 4}, {8, 7}}, {{8, 10}, {8, 4}, {5, 7}}}},
  // cbpLeft
  {/* cpTop: (L, T) */ {false, false, {{4, 4}, {10, 10}, {10, 4}, {4, 10}}, {2, 4, 16, 18}, {0, 2},
                        {{4, 5}, {10, 5}, {7, 8}}, {{4, 8}, {10, 8}, {7, 5}}},
   /* cpLeft: (L, B) */ {false, true, {{4, -4}, {10, -10}, {10, -4}, {4, -10}}, {4, -16, 18, -2}, {2, -1},
                         {{5, -4}, {5, -10}, {8, -7}}, {{8, -4}, {8, -10}, {5, -7}}}},
};
// clang-format on
constexpr int kThemedShift = 14, kCrossShift = 12;

// The size grip: grey lines of width 2, then white of width 1, as offsets from the bottom
// right corner: from (R, B - a) to (R - b, B).
struct TGripLine {
  int A, B;
};
constexpr TGripLine kGripGrey[] = {{11, 11}, {6, 7}, {3, 3}};
constexpr TGripLine kGripWhite[] = {{12, 12}, {8, 8}, {4, 4}};

// Where a background picture goes besides tiled and stretched: against the right or bottom
// edge, and halved for the centre.
struct TPicturePlace {
  bool Right, Bottom, Halved;
};
constexpr TPicturePlace kPicturePlaces[] = {
    /* bpTopLeft */ {false, false, false},   /* bpTopRight */ {true, false, false},
    /* bpBottomLeft */ {false, true, false}, /* bpBottomRight */ {true, true, false},
    /* bpTiled */ {false, false, false},     /* bpStretched */ {false, false, false},
    /* bpCenter */ {true, true, true},
};

void DrawPanelGradient(TCanvas* canvas, TColor from, TColor to, bool horizontal, const TRect& r, int bands) {
  DrawBandGradient(canvas, from, to, r, PanelBandCount(bands), kPanelBands, !horizontal);
}

// Two half gradients split across the direction: left and right for horizontal, top and
// bottom for vertical.
void DrawMirrorGradient(TCanvas* canvas, const TRect& r, TColor color, TColor colorTo, TColor mirror, TColor mirrorTo,
                        TGradientDirection direction) {
  const bool horizontal = direction == gdHorizontal;
  TRect first = r, second = r;
  if (horizontal) first.right = second.left = r.left + r.Width() / 2;
  else first.bottom = second.top = r.top + r.Height() / 2;
  DrawPanelGradient(canvas, color, colorTo, horizontal, first, kBands);
  DrawPanelGradient(canvas, mirror, mirrorTo, horizontal, second, kBands);
}

// A 3-D frame of the width, light on the top and left; r shrinks by it.
void Frame3D(TCanvas* canvas, TRect& r, TColor topLeft, TColor bottomRight, int width) {
  canvas->Pen()->SetWidth(1);
  for (int i = 0; i < width; ++i) {
    canvas->Pen()->SetColor(topLeft);
    canvas->Polyline({TPoint(r.left, r.bottom - 1), TPoint(r.left, r.top), TPoint(r.right - 1, r.top)});
    canvas->Pen()->SetColor(bottomRight);
    canvas->Polyline({TPoint(r.right - 1, r.top), TPoint(r.right - 1, r.bottom - 1), TPoint(r.left - 1, r.bottom - 1)});
    InflateRect(&r, -1, -1);
  }
}

void Line(TCanvas* canvas, TPoint from, TPoint to) {
  canvas->MoveTo(from.x, from.y);
  canvas->LineTo(to.x, to.y);
}

// Clipping by regions given in the canvas's logical coordinates, within whatever clip the
// canvas had when made; the canvas gets that clip back at the end.
class TRegionClip {
 public:
  explicit TRegionClip(TCanvas* canvas) : canvas_(canvas), saved_(canvas->SaveDC()) {}
  ~TRegionClip() { canvas_->RestoreDC(saved_); }
  TRegionClip(const TRegionClip&) = delete;
  TRegionClip& operator=(const TRegionClip&) = delete;
  // Takes and frees the region.
  void To(HRGN region) {
    Whole();
    HDC dc = canvas_->Handle();
    POINT window, viewport;
    GetWindowOrgEx(dc, &window);
    GetViewportOrgEx(dc, &viewport);
    OffsetRgn(region, viewport.x - window.x, viewport.y - window.y);
    ExtSelectClipRgn(dc, region, RGN_AND);
    DeleteObject(region);
  }
  void Whole() {
    canvas_->RestoreDC(saved_);
    saved_ = canvas_->SaveDC();
  }

 private:
  TCanvas* canvas_;
  int saved_;
};

HRGN RoundedRegion(int l, int t, int r, int b) {
  return CreateRoundRectRgn(l, t, r, b, kCaptionCornerEllipse, kCaptionCornerEllipse);
}

const TButtonPlace& ButtonPlaceOf(const TPanelCaption* caption) {
  return kButtonPlaces[caption->Get<&TPanelCaptionValues::ButtonPosition>()][caption->Position()];
}

// The reference point of the buttons in r.
TPoint ButtonOrigin(const TButtonPlace& place, const TRect& r) {
  return TPoint(place.FromRight ? r.right : r.left, place.FromBottom ? r.bottom : r.top);
}

// A caption's text and drawn buttons keep their colours where these stand out from the face
// under them at least this much; else they take the readable ink. The system's own pair, white
// on the highlight, stands at 2.9 on some systems and reads well; the faces that hid captions
// (a collapsed caption's button face under white, a radial shade's dark end under black) stood
// near 1.
constexpr double kCaptionReadable = 2.5;

// The colours of the face in r as painted so far, on a grid of at most 25 x 7 points: within
// the panel and 2 pixels in from r's sides, where a caption's raised edge and the glyphs'
// bearings lie.
std::vector<TColor> FaceIn(TCanvas* canvas, TRect r, const TRect& panel) {
  std::vector<TColor> face;
  InflateRect(&r, -2, -2);
  if (!IntersectRect(&r, &r, &panel)) return face;
  const int dx = std::max(1, r.Width() / 24), dy = std::max(1, r.Height() / 6);
  for (int y = r.top + dy / 2; y < r.bottom; y += dy)
    for (int x = r.left + dx / 2; x < r.right; x += dx)
      if (const TColor c = canvas->Pixel(x, y); c != TColor(CLR_INVALID)) face.push_back(c);
  return face;
}

// A drawn button's colour against the face of its cell.
TColor ButtonInk(TCanvas* canvas, const TRect& panel, const TButtonPlace& place, const TPoint& o, TColor colour) {
  const TRect cell(o.x + place.Themed.left, o.y + place.Themed.top, o.x + place.Themed.right,
                   o.y + place.Themed.bottom);
  return ReadableInk(colour, FaceIn(canvas, cell, panel), kCaptionReadable);
}

uint32_t DibPixel(uint32_t rgb) { return (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

TMiniHtmlParams TCustomKsqPanel::HtmlParams(TCanvas* canvas, const std::string& text, const TRect& r, int hover,
                                            bool wordWrap) {
  return {.Canvas = canvas,
          .Text = text,
          .Rect = r,
          .Images = images_,
          .HoverLink = hover,
          .ShadowOffset = shared_.ShadowOffset,
          .HoverStyle = shared_.Hover,
          .WordWrap = wordWrap,
          .URLColor = shared_.URLColor,
          .HoverColor = shared_.HoverColor,
          .HoverFontColor = shared_.HoverFontColor,
          .ShadowColor = shared_.ShadowColor,
          .Cache = pictureCache_.get(),
          .Container = pictureContainer_,
          .LineSpacing = lineSpacing_};
}

int TCustomKsqPanel::MeasureText(TCanvas* canvas, const std::string& text, const TRect& r, bool wordWrap) {
  TMiniHtmlParams params = HtmlParams(canvas, text, r, -1, wordWrap);
  params.CheckHeight = true;
  TMiniHtmlResults measured;
  DrawMiniHtml(params, measured);
  return measured.YSize;
}

void TCustomKsqPanel::Paint() {
  TCustomPanel::Paint();
  const TRect client = ClientRect();
  std::unique_ptr<TBitmap> buffer;
  TCanvas* canvas = Canvas();
  if (Buffered) {
    buffer = std::make_unique<TBitmap>();
    buffer->SetSize(client.Width(), client.Height());
    canvas = buffer->Canvas();
  }
  PaintBody(canvas);
  PaintBodyText(canvas);
  if (caption_->Visible()) PaintCaption(canvas);
  if (statusBar_->Visible()) PaintStatusBar(canvas);
  if (!collaps_ && shared_.CanSize) PaintSizeGrip(canvas);
  OnPaint(this, canvas, client);
  if (buffer) Canvas()->Draw(0, 0, buffer.get());
}

// The fill, the border with its shadow, and the bevels.
void TCustomKsqPanel::PaintBody(TCanvas* canvas) {
  TRect r = ClientRect();
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetColor(Color());
  canvas->Brush()->SetColor(Color());
  if (shared_.ColorTo == clNone) {
    canvas->Rectangle(r);
  } else if (shared_.ColorMirror == clNone) {
    DrawPanelGradient(canvas, Color(), shared_.ColorTo, gradientDirection_ == gdHorizontal, r, kBands);
  } else {
    DrawMirrorGradient(canvas, r, Color(), shared_.ColorTo, shared_.ColorMirror, shared_.ColorMirrorTo,
                       gradientDirection_);
  }
  if (shared_.BorderColor != clNone && BorderWidth() > 0) {
    canvas->Brush()->SetStyle(bsClear);
    canvas->Pen()->SetColor(shared_.BorderColor);
    if (shared_.BorderShadow) {
      r.right -= 2;
      r.bottom -= 2;
    }
    canvas->Rectangle(r);
    if (shared_.BorderShadow) {
      const TKsqPanelColors& k = kPanelColors;
      canvas->Pen()->SetColor(MixColors(shared_.BorderColor, k.ShadowFace, k.ShadowInnerPercent));
      canvas->Polyline({TPoint(r.right, r.top), TPoint(r.right, r.bottom), TPoint(r.left, r.bottom)});
      canvas->Pen()->SetColor(MixColors(shared_.BorderColor, k.ShadowFace, k.ShadowOuterPercent));
      canvas->Polyline({TPoint(r.right + 1, r.top), TPoint(r.right + 1, r.bottom + 1), TPoint(r.left, r.bottom + 1)});
    }
    canvas->Brush()->SetStyle(bsSolid);
  }
  for (TBevelCut bevel : {BevelOuter(), BevelInner()}) {
    if (bevel == bvNone) continue;
    const bool lowered = bevel == bvLowered;
    Frame3D(canvas, r, lowered ? clBtnShadow : clBtnHighlight, lowered ? clBtnHighlight : clBtnShadow, BevelWidth());
    if (shared_.BorderColor == clNone) Frame3D(canvas, r, Color(), Color(), 1);
  }
}

// The part the body text and the background picture are clipped to: below or right of the
// caption, clear of the shadow.
TRect TCustomKsqPanel::BodyClipRect() {
  TRect r = ClientRect();
  if (caption_->Visible()) {
    const int bar = caption_->Height() - 2 * BevelWidth();
    if (CaptionOnLeft()) r.left += bar + 2;
    else r.top += bar;
  }
  if (shared_.BorderShadow) {
    r.right -= 2;
    r.bottom -= 3;
  }
  return r;
}

TRect TCustomKsqPanel::BodyTextRect(TCanvas* canvas) {
  TRect r = BodyClipRect();
  const int inset = BorderWidth() + 1;
  InflateRect(&r, -inset, -inset);
  r.left += shared_.Indent;
  r.top += shared_.TopIndent;
  if (statusBar_->Visible()) {
    if (CaptionOnLeft()) r.right -= statusBar_->Height();
    else r.bottom -= statusBar_->Height();
  }
  canvas->Font()->Assign(Font());
  if (shared_.TextVAlign != tvaTop) {
    const int h = MeasureText(canvas, text_, r, !ellipsis_);
    if (h < r.Height()) {
      if (shared_.TextVAlign == tvaCenter) r.top += (r.Height() - h) / 2;
      else r.top = r.bottom - h;
    }
  }
  return r;
}

void TCustomKsqPanel::PaintBodyText(TCanvas* canvas) {
  canvas->Pen()->SetColor(Color());
  canvas->Brush()->SetColor(Color());
  const TRect clip = BodyClipRect();
  TRegionClip clipping(canvas);
  canvas->IntersectClipRect(clip);
  PaintBackgroundPicture(canvas, clip);
  TMiniHtmlResults drawn;
  DrawMiniHtml(HtmlParams(canvas, text_, BodyTextRect(canvas), hover_.BodyIndex, !ellipsis_), drawn);
}

void TCustomKsqPanel::PaintBackgroundPicture(TCanvas* canvas, const TRect& r) {
  TKsqImage* picture = background_.get();
  if (picture->Empty()) return;
  const int w = picture->Width(), h = picture->Height();
  if (backgroundPosition_ == bpStretched) {
    canvas->StretchDraw(r, picture);
    return;
  }
  if (backgroundPosition_ == bpTiled) {
    // A picture without extent would never move on.
    if (w <= 0 || h <= 0) return;
    for (int y = r.top; y < Height(); y += h)
      for (int x = r.left; x < Width(); x += w) canvas->StretchDraw(Bounds(x, y, w, h), picture);
    return;
  }
  const TPicturePlace& place = kPicturePlaces[backgroundPosition_];
  int x = place.Right ? std::max<int>(r.left, r.right - r.left - w - BevelWidth()) : r.left;
  int y = place.Bottom ? std::max<int>(r.top, Height() - h - BevelWidth()) : r.top;
  if (place.Halved) {
    x /= 2;
    y /= 2;
  }
  canvas->StretchDraw(Bounds(x, y, w, h), picture);
}

// ---- Caption ------------------------------------------------------------------------------
TRect TCustomKsqPanel::CaptionArea() {
  TRect r = ClientRect();
  const int border = BorderWidth();
  if (shared_.BorderShadow) r = TRect(border, border, r.right - border - 2, r.bottom);
  if (AnyBevel()) InflateRect(&r, -BevelWidth(), -BevelWidth());
  return r;
}

bool TCustomKsqPanel::PlainCaption() const {
  const TShadeType shade = caption_->Get<&TPanelCaptionValues::ShadeType>();
  return shade == stNormal || (shade == stXPCaption && !Themed());
}

bool TCustomKsqPanel::ThemedCaption() const {
  return caption_->Get<&TPanelCaptionValues::ShadeType>() == stXPCaption && Themed();
}

// How far the close button moves the rectangle when painted: a themed part, the drawn
// cross, or its glyph's width (top caption) or height (left caption).
int TCustomKsqPanel::PaintedCloseExtent() {
  if (ThemedCaption()) return kThemedShift;
  TBitmap *min = caption_->CloseMinGlyph(), *max = caption_->CloseMaxGlyph();
  if (min->Empty() || max->Empty()) return kCrossShift;
  TBitmap* glyph = collaps_ ? min : max;
  return CaptionOnLeft() ? glyph->Height() : glyph->Width();
}

TRect TCustomKsqPanel::CaptionTextRect() {
  TRect r = CaptionArea();
  const auto& c = caption_->Values();
  if (c.CloseButton) MovePastButton(r, c, PaintedCloseExtent());
  const int buttons = (c.CloseButton ? 1 : 0) + (c.MinMaxButton ? 1 : 0);
  const int top = r.top, left = r.left;
  if (CaptionOnLeft()) {
    if (c.ButtonPosition == cbpLeft) r.bottom -= kTextSlot * buttons;
    else r.top += kTextSlot * buttons;
    r.right = left + c.Height;
    r.bottom -= c.Indent;
    r.left = left + c.TopIndent;
  } else {
    if (c.ButtonPosition == cbpLeft) r.left += kTextSlot * buttons;
    else r.right -= kTextSlot * buttons;
    r.bottom = top + c.Height;
    r.left += c.Indent;
    r.top = top + c.TopIndent;
  }
  return r;
}

void TCustomKsqPanel::PaintCaption(TCanvas* canvas) {
  const TRect r = CaptionArea();
  const auto& c = caption_->Values();
  const TColor face = collaps_ ? c.CloseColor : c.Color;
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetColor(face);
  canvas->Brush()->SetColor(face);
  const int bar = c.Height - 2 * BevelWidth();
  if (PlainCaption()) {
    const int shadow = shared_.BorderShadow ? kShadowInset : 0;
    const TRect a = CaptionOnLeft() ? TRect(r.left, r.top, r.left + bar, r.bottom - shadow)
                                    : TRect(r.left, r.top, r.right, r.top + bar);
    if (c.ColorTo == clNone) canvas->Rectangle(a);
    else DrawPanelGradient(canvas, c.Color, c.ColorTo, c.GradientDirection == gdHorizontal, a, kBands);
  } else {
    DrawCaptionBackground(canvas, CaptionOnLeft() ? TRect(r.left, r.top, r.left + bar, r.bottom)
                                                  : TRect(r.left, r.top, r.right, r.top + bar));
  }
  TRect buttons = r;
  DrawCaptionButtons(canvas, buttons);
  DrawCaptionText(canvas);
}

void TCustomKsqPanel::DrawCaptionBackground(TCanvas* canvas, TRect r) {
  const auto& c = caption_->Values();
  if (c.ShadeType == stXPCaption) {
    if (Themed()) {
      InflateRect(&r, 1, 1);
      DrawThemePart(Handle(), kWindowTheme, canvas->Handle(), kCaptionPart, 1, r);
    }
    return;
  }
  if (c.ShadeType == stBitmap || c.ShadeType == stBitmapLStretch || c.ShadeType == stBitmapRStretch) {
    DrawCaptionBitmap(canvas, r);
    return;
  }
  TRegionClip clip(canvas);
  const TKsqPanelColors& k = kPanelColors;
  const int h = r.Height();
  switch (c.Shape) {
    case csRectangle:
      if (!c.Flat) {
        canvas->Pen()->SetColor(k.Shadow);
        canvas->Polyline({TPoint(r.left, r.bottom - 1), TPoint(r.right - 1, r.bottom - 1), TPoint(r.right - 1, r.top)});
        canvas->Pen()->SetColor(k.Highlight);
        canvas->Polyline({TPoint(r.right - 1, r.top), TPoint(r.left, r.top), TPoint(r.left, r.bottom - 1)});
        InflateRect(&r, -1, -1);
      }
      clip.To(CreateRectRgn(r.left, r.top, r.right, r.bottom));
      break;
    case csRounded:
    case csSemiRounded: {
      // The lower half outlined grey, the upper white.
      canvas->Pen()->SetColor(k.Shadow);
      clip.To(RoundedRegion(r.left, r.top + h / 2, r.right, r.bottom));
      canvas->RoundRect(r.left, r.top, r.right, r.bottom, kCaptionCornerEllipse, kCaptionCornerEllipse);
      canvas->Pen()->SetColor(k.Highlight);
      clip.To(RoundedRegion(r.left, r.top, r.right, r.bottom - h / 2));
      canvas->RoundRect(r.left, r.top, r.right, r.bottom, kCaptionCornerEllipse, kCaptionCornerEllipse);
      clip.Whole();
      if (c.Shape == csRounded) {
        canvas->Pen()->SetColor(k.Shadow);
        Line(canvas, TPoint(r.left + kRoundedLineInset, r.bottom - 1),
             TPoint(r.right - kRoundedLineInset, r.bottom - 1));
        r.top += 1;
        clip.To(RoundedRegion(r.left, r.top, r.right, r.bottom));
      } else {
        // Square on the left, round on the right.
        canvas->Pen()->SetColor(k.Highlight);
        canvas->Polyline({TPoint(r.left + r.Width() / 2, r.top), TPoint(r.left, r.top), TPoint(r.left, r.bottom - 1)});
        canvas->Pen()->SetColor(k.Shadow);
        canvas->LineTo(r.right - kRoundedLineInset, r.bottom - 1);
        r.top += 1;
        r.left += 1;
        HRGN both = RoundedRegion(r.left, r.top, r.right, r.bottom);
        HRGN square = CreateRectRgn(r.left, r.top, r.right - r.Width() / 2, r.bottom - 1);
        CombineRgn(both, both, square, RGN_OR);
        DeleteObject(square);
        clip.To(both);
      }
      break;
    }
  }
  canvas->Draw(r.left, r.top, shadedCaption_.get());
}

// A bitmap caption: stretched whole, or drawn at its size with an edge stretched over the
// rest.
void TCustomKsqPanel::DrawCaptionBitmap(TCanvas* canvas, const TRect& r) {
  TBitmap* b = caption_->Background();
  if (b->Empty()) return;
  const int bw = b->Width(), bh = b->Height();
  const auto& c = caption_->Values();
  TCanvas* source = b->Canvas();
  if (c.ShadeType == stBitmap) {
    canvas->StretchDraw(r, b);
  } else if (c.ShadeType == stBitmapLStretch) {
    if (CaptionOnLeft()) {
      const int d = std::max(0, Height() - bh);
      canvas->Draw(r.left, r.top, b);
      canvas->CopyRect(TRect(0, r.bottom - d, r.right, r.bottom), source, TRect(0, bh - 3, bw, bh));
    } else {
      const int d = std::max(0, Width() - bw);
      canvas->Draw(r.left + d, r.top, b);
      canvas->CopyRect(TRect(0, r.top, d, r.bottom), source, TRect(0, 0, 2, bh));
    }
  } else if (CaptionOnLeft()) {
    canvas->Draw(r.left, r.bottom - bh, b);
    canvas->CopyRect(TRect(r.left, r.top, r.right, r.bottom - bh), source, TRect(0, 0, bw, 3));
  } else {
    canvas->Draw(r.left, r.top, b);
    canvas->CopyRect(TRect(bw, r.top, r.right, r.bottom), source, TRect(bw - 3, 0, bw, bh));
  }
}

void TCustomKsqPanel::DrawGlyph(TCanvas* canvas, TBitmap* glyph, const TPoint& origin, const TPoint& offset) {
  glyph->SetTransparent(true);
  const int x = origin.x + (offset.x < 0 ? -glyph->Width() : offset.x);
  const int y = origin.y + (offset.y < 0 ? -glyph->Height() : offset.y);
  canvas->Draw(x, y, glyph);
}

void TCustomKsqPanel::DrawCaptionButtons(TCanvas* canvas, TRect& r) {
  const auto& c = caption_->Values();
  const TButtonPlace& place = ButtonPlaceOf(caption_.get());
  const bool themed = ThemedCaption();
  if (c.CloseButton) {
    const TPoint o = ButtonOrigin(place, r);
    if (themed) {
      const TRect t(o.x + place.Themed.left, o.y + place.Themed.top, o.x + place.Themed.right,
                    o.y + place.Themed.bottom);
      DrawThemePart(Handle(), kWindowTheme, canvas->Handle(), kClosePart, 1, t);
    } else {
      TBitmap *min = caption_->CloseMinGlyph(), *max = caption_->CloseMaxGlyph();
      if (min->Empty() || max->Empty()) {
        const bool hot = hover_.Close && c.CloseButtonHoverColor != clNone;
        canvas->Pen()->SetWidth(2);
        canvas->Pen()->SetColor(
            ButtonInk(canvas, ClientRect(), place, o, hot ? c.CloseButtonHoverColor : c.CloseButtonColor));
        for (int i = 0; i < 4; i += 2)
          Line(canvas, TPoint(o.x + place.Cross[i].x, o.y + place.Cross[i].y),
               TPoint(o.x + place.Cross[i + 1].x, o.y + place.Cross[i + 1].y));
        canvas->Pen()->SetWidth(1);
      } else {
        DrawGlyph(canvas, collaps_ ? min : max, o, place.Glyph);
      }
    }
    MovePastButton(r, c, PaintedCloseExtent());
  }
  if (!c.MinMaxButton) return;
  const TPoint o = ButtonOrigin(place, r);
  if (themed) {
    const TRect t(o.x + place.Themed.left, o.y + place.Themed.top, o.x + place.Themed.right, o.y + place.Themed.bottom);
    DrawThemePart(Handle(), kWindowTheme, canvas->Handle(), collaps_ ? kMaximizePart : kMinimizePart, 1, t);
    return;
  }
  TBitmap* glyph = collaps_ ? caption_->MaxGlyph() : caption_->MinGlyph();
  if (!glyph->Empty()) {
    DrawGlyph(canvas, glyph, o, place.Glyph);
    return;
  }
  const TColor color =
      ButtonInk(canvas, ClientRect(), place, o,
                hover_.MinMax && c.MinMaxButtonHoverColor != clNone ? c.MinMaxButtonHoverColor : c.MinMaxButtonColor);
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetColor(color);
  canvas->Brush()->SetColor(color);
  const TPoint* corners = collaps_ ? place.Collapsed : place.Expanded;
  std::vector<TPoint> triangle;
  for (int i = 0; i < 3; ++i) triangle.push_back(TPoint(o.x + corners[i].x, o.y + corners[i].y));
  canvas->Polygon(triangle);
}

// The text, its links and a hovered link each in their colours where these stand out from the
// face under the text, else in the readable ink (a hovered link against its own background
// where it has one).
void TCustomKsqPanel::DrawCaptionText(TCanvas* canvas) {
  const TRect r = CaptionTextRect();
  TFont font;
  font.Assign(caption_->Font());
  if (CaptionOnLeft()) {
    const std::string text = StripPanelTags(caption_->Text());
    canvas->Font()->Assign(&font);
    int length = 0, lines = 0;
    for (const std::string& line : Lines(text)) {
      length = std::max(length, canvas->TextWidth(line));
      ++lines;
    }
    const TRect under(r.left, std::max<int>(r.top, r.bottom - length), r.left + lines * canvas->TextHeight("Wg"),
                      r.bottom);
    font.SetColor(ReadableInk(font.Color(), FaceIn(canvas, under, ClientRect()), kCaptionReadable));
    canvas->Brush()->SetStyle(bsClear);
    DrawRotatedText(canvas, &font, r.left, r.bottom, text);
    canvas->Brush()->SetStyle(bsSolid);
    return;
  }
  canvas->Font()->Assign(&font);
  TMiniHtmlParams params = HtmlParams(canvas, caption_->Text(), r, hover_.CaptionIndex, false);
  params.CheckHeight = true;
  TMiniHtmlResults measured;
  DrawMiniHtml(params, measured);
  const std::vector<TColor> face = FaceIn(canvas,
                                          TRect(r.left, r.top, std::min<int>(r.right, r.left + measured.XSize),
                                                std::min<int>(r.bottom, r.top + measured.YSize)),
                                          ClientRect());
  font.SetColor(ReadableInk(font.Color(), face, kCaptionReadable));
  canvas->Font()->Assign(&font);
  params.CheckHeight = false;
  params.URLColor = ReadableInk(params.URLColor, face, kCaptionReadable);
  if (params.HoverFontColor != clNone)
    params.HoverFontColor =
        ReadableInk(params.HoverFontColor, params.HoverColor != clNone ? std::vector<TColor>{params.HoverColor} : face,
                    kCaptionReadable);
  TMiniHtmlResults drawn;
  DrawMiniHtml(params, drawn);
}

// Each line of the text upwards from (x, y), the next line to the right of it.
void TCustomKsqPanel::DrawRotatedText(TCanvas* canvas, TFont* font, int x, int y, const std::string& text) {
  canvas->Font()->Assign(font);
  canvas->Font()->SetOrientation(kQuarterTurn);
  canvas->Brush()->SetStyle(bsClear);
  const int lineHeight = canvas->TextHeight("Wg");
  for (const std::string& line : Lines(text)) {
    canvas->TextOut(x, y, line);
    x += lineHeight;
  }
  canvas->Font()->SetOrientation(0);
  canvas->Brush()->SetStyle(bsSolid);
}

// ---- Status bar and size grip -------------------------------------------------------------
void TCustomKsqPanel::PaintStatusBar(TCanvas* canvas) {
  const auto& b = statusBar_->Values();
  const int w = Width(), h = Height();
  const bool left = CaptionOnLeft();
  TRect s = left ? TRect(w - b.Height - 1, 1, w - 1, h - 1) : TRect(1, h - b.Height - 1, w - 1, h - 1);
  canvas->Pen()->SetWidth(1);
  if (b.Color != clNone) {
    canvas->Pen()->SetColor(b.Color);
    canvas->Brush()->SetColor(b.Color);
    if (b.ColorTo != clNone)
      DrawPanelGradient(canvas, b.Color, b.ColorTo, b.GradientDirection == gdHorizontal, s, kBands);
    else canvas->Rectangle(s);
  }
  const bool gripClear = collaps_ || !shared_.CanSize;
  if (b.ImageIndex >= 0 && images_) {
    if (left) {
      images_->Draw(canvas, s.left + 2, s.bottom - images_->Height() - (gripClear ? 1 : 12), b.ImageIndex, true);
      s.bottom -= images_->Height() + 2;
    } else {
      images_->Draw(canvas, s.left + 1, s.top + 2, b.ImageIndex, true);
      s.left += images_->Width() + 2;
    }
  }
  if (left) {
    DrawRotatedText(canvas, statusBar_->Font(), s.left + 2, s.bottom - (gripClear ? 2 : kStatusGripClearance),
                    StripPanelTags(b.Text));
  } else {
    canvas->Font()->Assign(statusBar_->Font());
    TMiniHtmlResults drawn;
    DrawMiniHtml(HtmlParams(canvas, b.Text, TRect(s.left + 2, s.top, s.right, s.bottom), hover_.CaptionIndex, false),
                 drawn);
  }
  const TKsqPanelColors& k = kPanelColors;
  if (b.BorderStyle == bsSingle && b.BorderColor != clNone) {
    canvas->Brush()->SetStyle(bsClear);
    canvas->Pen()->SetColor(b.BorderColor);
    canvas->Rectangle(left ? TRect(s.left, s.top, s.right + 1, h) : TRect(0, s.top, s.right + 1, s.bottom + 1));
    canvas->Brush()->SetStyle(bsSolid);
  }
  if (b.BevelInner) {
    const std::vector<TPoint> dark =
        left ? std::vector{TPoint(s.left, h), TPoint(s.left, s.top), TPoint(s.right - 1, s.top)}
             : std::vector{TPoint(0, s.bottom - 1), TPoint(0, s.top), TPoint(s.right, s.top)};
    const std::vector<TPoint> light =
        left ? std::vector{TPoint(s.left, h), TPoint(s.right - 1, h), TPoint(s.right - 1, s.top)}
             : std::vector{TPoint(0, s.bottom - 1), TPoint(s.right - 1, s.bottom - 1), TPoint(s.right - 1, s.top)};
    canvas->Pen()->SetColor(k.Shadow);
    canvas->Polyline(dark);
    canvas->Pen()->SetColor(k.Highlight);
    canvas->Polyline(light);
  }
}

void TCustomKsqPanel::PaintSizeGrip(TCanvas* canvas) {
  TRect r = ClientRect();
  if (AnyBevel()) InflateRect(&r, -2 * BevelWidth(), -2 * BevelWidth());
  if (shared_.BorderShadow) {
    r.right -= 4;
    r.bottom -= 4;
  }
  auto lines = [&](const auto& grip, TColor color, int width) {
    canvas->Pen()->SetColor(color);
    canvas->Pen()->SetWidth(width);
    for (const TGripLine& l : grip) Line(canvas, TPoint(r.right, r.bottom - l.A), TPoint(r.right - l.B, r.bottom));
  };
  lines(kGripGrey, kPanelColors.Shadow, 2);
  lines(kGripWhite, kPanelColors.Highlight, 1);
  canvas->Pen()->SetWidth(1);
}

// ---- Shaded caption -----------------------------------------------------------------------
void TCustomKsqPanel::UpdateShadedHeader() {
  const bool left = CaptionOnLeft();
  const auto& c = caption_->Values();
  int w = left ? c.Height : Width(), h = left ? Height() : c.Height;
  if (w == 0) w = left ? 20 : 100;
  if (h == 0) h = left ? 100 : 20;
  const TShadePixels shade =
      ShadeCaption(c.ShadeType, w, h, static_cast<uint32_t>(ColorToRGB(c.Color)), c.ShadeLight, c.ShadeGrain);
  shadedCaption_->SetPixelFormat(pf32bit);
  shadedCaption_->SetSize(shade.Width, shade.Height);
  for (int y = 0; y < shade.Height; ++y) {
    auto* row = static_cast<uint32_t*>(shadedCaption_->ScanLine(y));
    for (int x = 0; x < shade.Width; ++x) row[x] = DibPixel(shade.At(x, y));
  }
  shadedCaption_->SetModified(true);
}
