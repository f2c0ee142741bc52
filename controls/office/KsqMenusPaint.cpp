// The gradient, box, line and background painters of the styled menus.
#include "KsqMenuUtil.h"
#include "KsqMenus.h"

using namespace ksq_menus;

namespace {
// The colour at position `at` of a gradient over [start, start + length).
TColor GradientColorAt(TRgbBytes from, TRgbBytes to, int at, int start, int length) {
  // Integer arithmetic: the difference is signed, so a channel may fall as well as rise. Position
  // start gives the first colour exactly, and the last position stops one step short of the
  // second: 0 to 255 over length 4 gives 0, 63, 127, 191. The length must not be 0.
  auto channel = [&](uint8_t f, uint8_t t) { return uint8_t(f + (int(t) - int(f)) * (at - start) / length); };
  return TColor(PackRGBA(channel(from.Red, to.Red), channel(from.Green, to.Green), channel(from.Blue, to.Blue), 0));
}

void FillSolid(TCanvas* canvas, const TRect& r, TColor color) {
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(color);
  canvas->FillRect(r);
}

// The lines of the gradient over reference that fall into part, each in its reference
// colour, so that parts painted one by one join without seams.
void PaintGradientLines(TCanvas* canvas, const TRect& reference, ksq_menus::TGradientDirection direction, TColor to,
                        TColor from, const TRect& part) {
  // Without a first colour nothing is painted; without a second one the area becomes solid in the
  // first.
  if (from == clNone) return;
  if (to == clNone) to = from;
  TRect p;
  // An empty overlap ends here, which also ensures that reference has a width and height above 0
  // for the division in GradientColorAt.
  if (!IntersectRect(&p, &part, &reference)) return;
  // Compared after ColorToRGB, so that two differently coded colours with the same RGB value take
  // the single fill instead of one fill per line.
  if (ColorToRGB(to) == ColorToRGB(from)) return FillSolid(canvas, p, from);
  const TRgbBytes f = SplitColor(from), t = SplitColor(to);
  if (direction == ksq_menus::gdVertical) {
    // The loop covers only the part, but the colour counts from reference.top: with a reference of
    // 0 to 100 and a part of 40 to 60, the first line painted has the colour 40% of the way.
    for (int y = p.top; y < p.bottom; ++y)
      FillSolid(canvas, TRect(p.left, y, p.right, y + 1), GradientColorAt(f, t, y, reference.top, reference.Height()));
  } else {
    for (int x = p.left; x < p.right; ++x)
      FillSolid(canvas, TRect(x, p.top, x + 1, p.bottom), GradientColorAt(f, t, x, reference.left, reference.Width()));
  }
}

// Nothing for clNone or an empty r.
void FrameUnlessNone(TCanvas* canvas, const TRect& r, TColor color) {
  if (color == clNone || r.Width() <= 0 || r.Height() <= 0) return;
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(color);
  canvas->FrameRect(r);
}

// How a picture is placed along one axis: not at all, at the start, the end or the middle
// (the offset added to all but the first).
enum TPlace : uint8_t { plNone, plStart, plEnd, plMiddle };
// The rule for each axis on its own; PlaceAlong turns it into a coordinate.
struct TMenuPicturePlace {
  TPlace Across, Down;
};
// Indexed directly by TBackgroundPosition, so the rows must keep the order of that enum. The
// plNone rows belong to positions that RenderBackground draws without asking for a place.
constexpr TMenuPicturePlace kPlaces[] = {
    {plStart, plStart},    // bpTopLeft
    {plEnd, plStart},      // bpTopRight
    {plStart, plEnd},      // bpBottomLeft
    {plEnd, plEnd},        // bpBottomRight
    {plMiddle, plStart},   // bpTopCenter
    {plMiddle, plEnd},     // bpBottomCenter
    {plNone, plNone},      // bpTiled
    {plNone, plNone},      // bpStretched
    {plMiddle, plMiddle},  // bpCenter
    {plNone, plNone},      // bpXY
};

// The offset is added towards the right or bottom even for plEnd, so a negative one moves the
// picture in from that edge. With room 100, picture 30 and offset 5 the results are 5, 75 and 40.
// A picture larger than the room gets a negative place at plEnd and plMiddle before the offset,
// and so overhangs.
int PlaceAlong(TPlace place, int room, int picture, int offset) {
  switch (place) {
    case plStart: return offset;
    case plEnd: return room - picture + offset;
    case plMiddle: return (room - picture) / 2 + offset;
    default: return 0;
  }
}

void DrawTiled(TCanvas* canvas, TGraphic* picture, int width, int height) {
  const int pw = picture->Width(), ph = picture->Height();
  // A picture without width or height would never advance the loops below.
  if (pw < 1 || ph < 1) return;
  for (int y = 0; y < height; y += ph)
    for (int x = 0; x < width; x += pw) canvas->Draw(x, y, picture);
}
}  // namespace

// The end colour comes before the start colour in the parameters, here and in the other painters.
// The rectangle serves as both reference and part, so the whole gradient runs inside it.
void FillGradient(TCanvas* canvas, RECT r, ksq_menus::TGradientDirection direction, TColor to, TColor from) {
  if (r.bottom - r.top <= 0) return;
  PaintGradientLines(canvas, r, direction, to, from, r);
}

void FillGradientPart(TCanvas* canvas, const RECT& reference, ksq_menus::TGradientDirection direction, TColor to,
                      TColor from, const RECT& part) {
  PaintGradientLines(canvas, reference, direction, to, from, part);
}

void FrameBox(TCanvas* canvas, const RECT& r, bool fill, TColor border, ksq_menus::TGradientDirection direction,
              TColor to, TColor from) {
  if (fill && from != clNone) FillGradient(canvas, r, direction, to, from);
  // The frame comes last because it lies on the outermost pixels of the area just filled; it is
  // drawn even when the fill is skipped.
  FrameUnlessNone(canvas, r, border);
}

void FillMirrorBox(TCanvas* canvas, const RECT& r, bool fill, TColor border, ksq_menus::TGradientDirection direction,
                   TColor mirrorTo, TColor mirrorFrom, TColor to, TColor from) {
  if (fill && from != clNone) {
    if (mirrorFrom != clNone) {
      // The odd line goes to the lower half: top 10 and bottom 31 split at 20, giving 10 lines
      // above and 11 below. Each half runs its own full gradient.
      const int middle = r.top + (r.bottom - r.top) / 2;
      FillGradient(canvas, TRect(r.left, r.top, r.right, middle), direction, to, from);
      FillGradient(canvas, TRect(r.left, middle, r.right, r.bottom), direction, mirrorTo, mirrorFrom);
    } else {
      FillGradient(canvas, r, direction, to, from);
    }
  }
  FrameUnlessNone(canvas, r, border);
}

// Paints a line that is solid for most of its length and blends at one end or both. The gradient's
// length is capped at what the margins leave of the line, and the solid piece fills the rest. With
// gtLeft and gtRight the solid piece has the colour to and the outer end fades to from; with
// gtBoth the middle has from and both ends fade to to.
void DrawGradientLine(TCanvas* canvas, RECT r, int margin, int gradientWidth, TGradientType type,
                      ksq_menus::TGradientDirection direction, TColor to, TColor from) {
  using ksq_menus::gdHorizontal, ksq_menus::gdVertical;
  if (from == clNone) return;
  if (to == clNone) to = from;
  int g = gradientWidth;
  if (direction == gdHorizontal) {
    r.left += margin;
    r.right -= margin;
    const int width = r.right - r.left;
    if (g < width) {
      static constexpr int kSolid[3][2] = {{1, 0}, {0, 1}, {2, 2}};  // gradient widths cut at left and right
      const int cut = type == gtBoth ? g / 2 : g;
      TRect solid(r.left + (kSolid[type][0] ? cut : 0), r.top, r.right - (kSolid[type][1] ? cut : 0), r.bottom);
      if (solid.Width() > 0 && solid.Height() > 0) FillSolid(canvas, solid, type == gtBoth ? from : to);
    } else {
      g = width;
    }
    // Reached with g below 1 when the margins use up the line or no gradient length was asked for.
    if (g < 1) return;
    if (type == gtLeft) FillGradient(canvas, TRect(r.left, r.top, r.left + g, r.bottom), gdHorizontal, to, from);
    // The colours are passed in swapped order, so the blend starts with to where it meets the
    // solid piece and ends with from at the outer edge.
    if (type == gtRight) FillGradient(canvas, TRect(r.right - g, r.top, r.right, r.bottom), gdHorizontal, from, to);
    if (type == gtBoth) {
      FillGradient(canvas, TRect(r.left, r.top, r.left + g / 2, r.bottom), gdHorizontal, from, to);
      FillGradient(canvas, TRect(r.right - g / 2, r.top, r.right, r.bottom), gdHorizontal, to, from);
    }
    return;
  }
  r.top += margin;
  r.bottom -= margin;
  // Vertically each of the two blends gets the full gradientWidth, where a horizontal line halves
  // it: a width of 20 gives 20 lines at the top and 20 at the bottom.
  if (type == gtBoth) g *= 2;
  const int height = r.bottom - r.top;
  if (g < height) {
    // On a vertical line gtLeft blends at the bottom and gtRight at the top, so the first two rows
    // are the reverse of the horizontal table.
    static constexpr int kSolid[3][2] = {{0, 1}, {1, 0}, {2, 2}};  // gradient heights cut at top and bottom
    const int cut = type == gtBoth ? g / 2 : g;
    TRect solid(r.left, r.top + (kSolid[type][0] ? cut : 0), r.right, r.bottom - (kSolid[type][1] ? cut : 0));
    if (solid.Width() > 0 && solid.Height() > 0) FillSolid(canvas, solid, type == gtBoth ? from : to);
  } else {
    g = height;
  }
  if (g < 1) return;
  if (type == gtLeft) FillGradient(canvas, TRect(r.left, r.bottom - g, r.right, r.bottom), gdVertical, from, to);
  if (type == gtRight) FillGradient(canvas, TRect(r.left, r.top, r.right, r.top + g), gdVertical, to, from);
  if (type == gtBoth) {
    FillGradient(canvas, TRect(r.left, r.top, r.right, r.top + g / 2), gdVertical, from, to);
    FillGradient(canvas, TRect(r.left, r.bottom - g / 2, r.right, r.bottom), gdVertical, to, from);
  }
}

// Gives the picture's top-left corner in the coordinates of r. Without an image, or for a position
// with plNone, that is the corner of r itself.
void PlaceBackgroundPicture(TBackground* background, const RECT& r, int& x, int& y) {
  x = r.left;
  y = r.top;
  if (!background->HasImage()) return;
  TGraphic* picture = background->Image()->Graphic();
  const TMenuPicturePlace place = kPlaces[background->Position()];
  x += PlaceAlong(place.Across, r.right - r.left, picture->Width(), background->OffsetX());
  y += PlaceAlong(place.Down, r.bottom - r.top, picture->Height(), background->OffsetY());
}

// Composes gradient and picture in the background's work bitmap and copies the result in one step,
// so a picture that overhangs is cut at the bitmap's edge and cannot paint outside r less its
// margins.
void RenderBackground(TCanvas* canvas, RECT r, TBackground* background, bool fill) {
  using ksq_menus::bpStretched, ksq_menus::bpTiled;
  InflateRect(&r, -background->MarginX(), -background->MarginY());
  const int width = r.right - r.left, height = r.bottom - r.top;
  // Margins as large as the rectangle leave nothing to render.
  if (width <= 0 || height <= 0) return;
  TBitmap* work = background->WorkBitmap();
  // The bitmap belongs to the background and is resized on each call that gets this far, so its
  // content lasts only until the next one.
  work->SetSize(width, height);
  const TRect all(0, 0, width, height);
  TGraphic* picture = background->HasImage() ? background->Image()->Graphic() : nullptr;
  const TBackgroundPosition position = background->Position();
  // An opaque picture that is tiled or stretched covers the gradient anyway, so the gradient is
  // left out for it.
  if (fill && (!picture || (position != bpTiled && position != bpStretched) || picture->Transparent()))
    FillGradient(work->Canvas(), all, background->GradientDirection(), background->ColorTo(), background->Color());
  if (picture) {
    if (position == bpTiled) {
      DrawTiled(work->Canvas(), picture, width, height);
    } else if (position == bpStretched) {
      work->Canvas()->StretchDraw(all, picture);
    } else if (position == bpXY) {
      work->Canvas()->Draw(background->OffsetX(), background->OffsetY(), picture);
    } else {
      int x, y;
      // Placed within all, which starts at (0, 0): the result is in bitmap coordinates, and the
      // final Draw adds r's corner.
      PlaceBackgroundPicture(background, all, x, y);
      work->Canvas()->Draw(x, y, picture);
    }
  }
  canvas->Draw(r.left, r.top, work);
}
