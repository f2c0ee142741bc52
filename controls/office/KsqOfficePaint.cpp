/*
 * Implements the drawing and colour helpers that office controls share; the functions keep no
 * state between calls. The drawing routines change the pen and brush of the canvas they are given
 * and leave them changed, so a caller sets its own before it draws on. The colour functions
 * resolve system colours before they compute, and ReadableInk builds on ContrastRatio to choose an
 * ink for a given face.
 */
#include "KsqOfficePaint.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "KsqOfficeLooks.h"

CLASSLIB_IMPLEMENT(TBorderlessHintWindow)

void TBorderlessHintWindow::CreateParams(TCreateParams& params) {
  THintWindow::CreateParams(params);
  // Cleared after the base call, so that a border set there does not survive.
  params.Style &= ~WS_BORDER;
}

void TBorderlessHintWindow::Dispatch(TMessage& m) {
  if (m.Msg == WM_ERASEBKGND) {
    // A nonzero result tells Windows that the background is already erased.
    m.Result = 1;
    return;
  }
  THintWindow::Dispatch(m);
}

void DrawBandGradient(TCanvas* canvas, TColor first, TColor last, const TRect& r, int bands, TBandRule rule,
                      bool vertical) {
  const int start = vertical ? r.top : r.left;
  const int length = vertical ? r.bottom - r.top : r.right - r.left;
  if (r.right <= r.left || r.bottom <= r.top) return;
  const auto from = static_cast<uint32_t>(ColorToRGB(first)), to = static_cast<uint32_t>(ColorToRGB(last));
  canvas->Pen()->SetStyle(psSolid);
  canvas->Pen()->SetWidth(1);
  canvas->Brush()->SetStyle(bsSolid);
  // Pen and brush share each band's colour because Rectangle outlines with the pen and fills with
  // the brush.
  const bool column = vertical && r.right - r.left == 1;
  for (const TGradientBand& band : GradientBands(from, to, start, length, bands, rule)) {
    canvas->Pen()->SetColor(TColor(band.Rgb));
    canvas->Brush()->SetColor(TColor(band.Rgb));
    if (column) {
      // A rectangle one pixel wide takes its bands as lines.
      canvas->MoveTo(r.left, band.Start);
      // LineTo leaves out its end point, so band.End is exclusive here just as it is for
      // Rectangle.
      canvas->LineTo(r.left, band.End);
    } else if (vertical) {
      canvas->Rectangle(r.left, band.Start, r.right, band.End);
    } else {
      canvas->Rectangle(band.Start, r.top, band.End, r.bottom);
    }
  }
}

void PaintParentBackground(TControl* control, HDC dc) {
  TWinControl* parent = control->Parent();
  if (!parent || !parent->HandleAllocated()) return;
  const int saved = SaveDC(dc);
  // For a control at (30, 10) the parent's point (30, 10) now lands on dc's origin. The clip below
  // is given in the parent's coordinates, so it has to come after this move.
  OffsetWindowOrgEx(dc, control->Left(), control->Top(), nullptr);
  RECT client = parent->ClientRect();
  IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
  parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dc));
  parent->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  // Takes back both the moved origin and the clip, which the caller would otherwise draw with.
  RestoreDC(dc, saved);
}

TMeasureCanvas::TMeasureCanvas() : dc_(CreateCompatibleDC(nullptr)) { canvas_.SetHandle(dc_); }

TMeasureCanvas::~TMeasureCanvas() {
  // The canvas lets go of the handle first, so it never holds a deleted device context.
  canvas_.SetHandle(nullptr);
  DeleteDC(dc_);
}

int DrawEitherText(TCanvas* canvas, const std::string& text, const std::wstring& wide, TRect& r, UINT flags) {
  if (!text.empty() || wide.empty()) return canvas->DrawText(text, r, flags);
  // The narrow call selects the canvas's font and brush; the wide text then goes through
  // the same device context.
  TRect none(r.left, r.top, r.left, r.top);
  canvas->DrawText("", none, DT_CALCRECT);
  std::wstring buffer = wide;
  // DrawTextW may write up to four characters past the text when the flags let it modify the
  // string; the length passed below stays that of the text itself.
  buffer.resize(wide.size() + 4);
  return ::DrawTextW(canvas->Handle(), buffer.data(), static_cast<int>(wide.size()), &r, flags);
}

void DrawDottedFrame(TCanvas* canvas, const TRect& r, TColor color) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  // Opposite edges are dotted in step: a frame 5 wide gets pixels 0, 2 and 4 along the top and the
  // bottom.
  for (int x = r.left; x < r.right; x += 2) {
    canvas->SetPixel(x, r.top, color);
    canvas->SetPixel(x, r.bottom - 1, color);
  }
  for (int y = r.top; y < r.bottom; y += 2) {
    canvas->SetPixel(r.left, y, color);
    canvas->SetPixel(r.right - 1, y, color);
  }
}

const char* OfficeSystemFace(bool vistaOrLater) { return vistaOrLater ? "Segoe UI" : "Tahoma"; }

double ContrastRatio(TColor a, TColor b) {
  const auto luminance = [](TColor color) {
    const int32_t rgb = ColorToRGB(color);
    const auto linear = [](int v) {
      const double s = v / 255.0;
      return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    // A TColor holds red in its low byte, so the weights run red, green, blue from the bottom up.
    return 0.2126 * linear(rgb & 0xFF) + 0.7152 * linear(rgb >> 8 & 0xFF) + 0.0722 * linear(rgb >> 16 & 0xFF);
  };
  const double x = luminance(a), y = luminance(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

TColor ReadableInk(TColor ink, const std::vector<TColor>& face, double least) {
  // A tenth of the face may be weaker: the corner of a rounded face outside it, a stray line.
  const auto weakest = [&face](TColor colour) {
    // With no face to compare, the highest possible ratio lets the given ink stand.
    if (face.empty()) return 21.0;
    std::vector<double> contrasts;
    for (TColor under : face) contrasts.push_back(ContrastRatio(colour, under));
    // Of 25 colours the two weakest are passed over and the third counts; below ten colours it is
    // the weakest itself.
    std::nth_element(contrasts.begin(), contrasts.begin() + contrasts.size() / 10, contrasts.end());
    return contrasts[contrasts.size() / 10];
  };
  if (weakest(ink) >= least) return ink;
  // On a tie max_element keeps the first entry, black.
  return *std::max_element(std::begin(kReadableInks), std::end(kReadableInks),
                           [&](TColor a, TColor b) { return weakest(a) < weakest(b); });
}

TColor MixColors(TColor c1, TColor c2, int percent) {
  return TColor(MixRgb(static_cast<uint32_t>(ColorToRGB(c1)), static_cast<uint32_t>(ColorToRGB(c2)), percent));
}

namespace {
// The strokes from (X1, Y1) to (X2, Y2) of the 8 x 8 cell; end points excluded.
struct TGlyphStroke {
  int X1, Y1, X2, Y2;
};
const std::vector<TGlyphStroke> kCloseStrokes = {{0, 7, 8, 0}, {1, 7, 7, 0}, {0, 1, 8, 8}, {1, 1, 7, 8}};
const std::vector<TGlyphStroke> kRestoreStrokes = {{2, 0, 8, 0}, {2, 1, 8, 1}, {8, 0, 8, 6}, {0, 3, 7, 3},
                                                   {0, 4, 7, 4}, {0, 4, 0, 8}, {0, 8, 6, 8}, {6, 8, 6, 4}};
// The lying glyph turned a quarter: each point (x, y) becomes (8 - y, x), so {2, 0, 8, 0} turns
// into {8, 2, 8, 8}. A change to one table needs the same turn in the other.
const std::vector<TGlyphStroke> kRestoreStrokesUpright = {{8, 2, 8, 8}, {7, 2, 7, 8}, {8, 8, 2, 8}, {5, 0, 5, 7},
                                                          {4, 0, 4, 7}, {4, 0, 0, 0}, {0, 0, 0, 6}, {0, 6, 4, 6}};
const std::vector<TGlyphStroke> kMinimizeStrokes = {{1, 7, 7, 7}, {1, 8, 7, 8}};
const std::vector<TGlyphStroke> kMinimizeStrokesUpright = {{0, 1, 0, 7}, {1, 1, 1, 7}};
}  // namespace

void DrawCaptionGlyph(TCanvas* canvas, const TRect& r, TCaptionGlyph glyph, bool upright, TColor color) {
  // Indexed by TCaptionGlyph, so the entries follow the enum's order. The cross has one table for
  // both directions.
  const std::vector<TGlyphStroke>* strokes[] = {&kCloseStrokes, upright ? &kRestoreStrokesUpright : &kRestoreStrokes,
                                                upright ? &kMinimizeStrokesUpright : &kMinimizeStrokes};
  const int x = r.left + (r.right - r.left - 8) / 2, y = r.top + (r.bottom - r.top - 8) / 2;
  canvas->Pen()->SetStyle(psSolid);
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetColor(color);
  for (const TGlyphStroke& s : *strokes[glyph]) {
    canvas->MoveTo(x + s.X1, y + s.Y1);
    canvas->LineTo(x + s.X2, y + s.Y2);
  }
}
