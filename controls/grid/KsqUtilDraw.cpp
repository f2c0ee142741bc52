/*
 * Paints cell backgrounds, frames, progress displays, bitmaps and small controls onto a canvas
 * handed in by the caller. Larger painters come down to a few primitives: gradients go through
 * DrawGradientRect to PaintGradientStripes, and a progress bar places its pieces with BarPiece and
 * fills them with FillBlock. The canvas is the shared state, and several routines leave pen, brush
 * or font as they last set them, so code that draws afterwards has to choose its own. clNone as a
 * second, mirror or border colour switches that feature off. The combo and spin buttons try the
 * system theme first and fall back to classic frame controls.
 */
#include "KsqUtilDraw.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "KsqGridInternal.h"
#include "KsqXPVS.h"
#include "StdCtrls.h"
#include "SysUtils.h"

using namespace ksq_grid_internal;

namespace {
// The platform's rounding: to the nearest integer, ties to even.
int Round(double v) { return static_cast<int>(std::nearbyint(v)); }

struct Rgb {
  int R, G, B;
};
// Red sits in the lowest byte. ColorToRGB comes first because a system colour such as clBtnFace is
// an index, not a mix of components.
Rgb RgbOf(TColor color) {
  const int32_t c = ColorToRGB(color);
  return {c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF};
}
// Nothing is masked, so each component must be within 0..255; a larger one would carry into the
// next colour.
TColor ColorOf(int r, int g, int b) { return TColor(r + (g << 8) + (b << 16)); }

// Rectangle draws its outline with the pen, so giving both the same colour makes the outline part
// of the fill.
void SetPenAndBrush(TCanvas* canvas, TColor color) {
  canvas->Pen()->SetColor(color);
  canvas->Brush()->SetColor(color);
}

using TThemeOpen = HANDLE(WINAPI*)(HWND, LPCWSTR);
using TThemeDraw = HRESULT(WINAPI*)(HANDLE, HDC, int, int, const RECT*, const RECT*);
using TThemeClose = HRESULT(WINAPI*)(HANDLE);

// Draws the parts through the theme; false when no theme handle opens for the class.
bool DrawThemeParts(HWND window, HDC dc, const wchar_t* themeClass, std::initializer_list<std::pair<int, RECT>> parts) {
  // All three functions are looked up before anything is opened, so false means that nothing was
  // drawn and the caller can paint the classic look. True means that the theme was opened; the
  // results of the single draw calls aren't checked.
  auto open = ThemeApi<TThemeOpen>(teOpenThemeData);
  auto draw = ThemeApi<TThemeDraw>(teDrawThemeBackground);
  auto close = ThemeApi<TThemeClose>(teCloseThemeData);
  if (!open || !draw || !close) return false;
  HANDLE theme = open(window, themeClass);
  if (!theme) return false;
  for (const auto& [part, r] : parts) draw(theme, dc, part, 1, &r, nullptr);
  close(theme);
  return true;
}
}  // namespace

// ---- Gradients ----------------------------------------------------------------------------
void PaintGradientStripes(TCanvas* canvas, TColor from, TColor to, int steps, const TRect& r, bool horizontal) {
  steps = std::max(steps, 1);
  const Rgb a = RgbOf(from), b = RgbOf(to);
  // The step is the distance divided by the number of stripes, so the first stripe has exactly the
  // from colour and the last stays one step short of to: red 0 to 128 in 128 steps ends at 127.
  const double dr = double(b.R - a.R) / steps, dg = double(b.G - a.G) / steps, db = double(b.B - a.B) / steps;
  const double stripe = double(horizontal ? r.Width() : r.Height()) / steps;
  canvas->Brush()->SetStyle(bsSolid);
  for (int64_t i = 0; i < steps; ++i) {
    SetPenAndBrush(canvas, ColorOf(a.R + Round(i * dr), a.G + Round(i * dg), a.B + Round(i * db)));
    // The extra pixel closes the gaps that rounding would leave. For 100 pixels in 16 steps a
    // stripe is 6.25 wide: the offsets are 0, 6, 12, 19 and the size is 7, so neighbours touch or
    // overlap and the later one paints over.
    const int64_t offset = Round(i * stripe), size = Round(stripe) + 1;
    if (horizontal)
      canvas->Rectangle(static_cast<int>(r.left + offset), r.top, static_cast<int>(r.left + offset + size), r.bottom);
    else canvas->Rectangle(r.left, static_cast<int>(r.top + offset), r.right, static_cast<int>(r.top + offset + size));
  }
}

void DrawGradientRect(TCanvas* canvas, TColor from, TColor to, int steps, const TRect& r, bool horizontal) {
  // Without a second colour the whole rectangle is one flat area.
  if (to == clNone) {
    SetPenAndBrush(canvas, TColor(ColorToRGB(from)));
    canvas->Rectangle(r);
    return;
  }
  PaintGradientStripes(canvas, from, to, steps, r, horizontal);
}

void FillCellBackground(TCanvas* canvas, const TRect& rect, TColor color, TColor colorTo, TColor mirror,
                        TColor mirrorTo, bool topToBottom, TColor border, bool sidesOnly, bool fill) {
  TRect r = rect;
  if (fill && color != clNone) {
    if (mirror != clNone) {
      // With an odd extent the second half gets the extra pixel: height 21 splits into 10 and 11.
      // Both halves share the edge, so no row is left out.
      const int half = (topToBottom ? r.Height() : r.Width()) / 2;
      TRect first = r, second = r;
      if (topToBottom) first.bottom = second.top = r.top + half;
      else first.right = second.left = r.left + half;
      DrawGradientRect(canvas, color, colorTo, 128, first, !topToBottom);
      DrawGradientRect(canvas, mirror, mirrorTo, 128, second, !topToBottom);
    } else if (colorTo == clNone) {
      SetPenAndBrush(canvas, color);
      canvas->Brush()->SetStyle(bsSolid);
      canvas->Pen()->SetWidth(1);
      canvas->Pen()->SetStyle(psSolid);
      // The plain fill covers one more row than rect, and r keeps that row for the border drawn
      // below.
      ++r.bottom;
      canvas->FillRect(r);
    } else {
      DrawGradientRect(canvas, color, colorTo, 128, r, !topToBottom);
    }
  }
  if (border == clNone) return;
  if (sidesOnly) {
    // Only the left and right edges. The right one is drawn at r.right - 1 because the right side
    // of a rectangle is exclusive.
    canvas->Pen()->SetColor(border);
    Line(canvas, r.left, r.top, r.left, r.bottom);
    Line(canvas, r.right - 1, r.top, r.right - 1, r.bottom);
  } else {
    canvas->Brush()->SetColor(border);
    canvas->FrameRect(r);
  }
}

TColor GradientStepColor(TColor from, TColor to, int low, int high, int position) {
  // Equal bounds would divide by zero below.
  if (to == clNone || high == low) return from;
  const Rgb a = RgbOf(from), b = RgbOf(to);
  const double span = high - low;
  // position is an offset from the start of the range, as low isn't subtracted from it. Red 0 to
  // 200 over 0..50 gives 200 / 50 * 10 = 40 at position 10. It isn't clamped, so it has to stay
  // within 0..high - low to keep the components valid.
  return ColorOf(a.R + Round((b.R - a.R) / span * position), a.G + Round((b.G - a.G) / span * position),
                 a.B + Round((b.B - a.B) / span * position));
}

// ---- The selection frame ------------------------------------------------------------------
void DrawButtonFrame(TCanvas* canvas, TColor fill, TColor fillTo, TColor mirror, TColor mirrorTo, TColor upperLine,
                     TColor lowerLine, TColor border, TColor innerCorner, TColor outerCorner, const TRect& r,
                     int part) {
  const int L = r.left, T = r.top, R = r.right - 1, B = r.bottom - 2;
  // part selects which ends are closed: 0 both, 1 the left, 2 the right, any other value neither,
  // for a piece in the middle of a row. An open end gets no side line or corner and runs to the
  // edge, so neighbours join up.
  const bool leftEnd = part == 0 || part == 1, rightEnd = part == 0 || part == 2;
  // Closed ends keep two columns free for the border and the line inside it. For r = (0, 0, 20,
  // 22) with both ends closed, R is 19, B is 20, mid is 10, and the interior becomes (2, 2, 17,
  // 18).
  const int li = leftEnd ? 2 : 0, ri = rightEnd ? 2 : 0, mid = T + (B - T) / 2;
  canvas->Pen()->SetColor(upperLine);
  Line(canvas, L, T + 1, R, T + 1);
  if (leftEnd) Line(canvas, L + 1, T + 1, L + 1, mid);
  if (rightEnd) Line(canvas, R - 2, T + 1, R - 2, mid);
  canvas->Pen()->SetColor(lowerLine);
  Line(canvas, L, B - 1, R, B - 1);
  if (leftEnd) Line(canvas, L + 1, mid, L + 1, B - 1);
  if (rightEnd) Line(canvas, R - 2, mid, R - 2, B - 1);
  canvas->Pen()->SetColor(border);
  Line(canvas, L + li, T, R - ri, T);
  Line(canvas, L + li, B, R - ri, B);
  if (rightEnd) Line(canvas, R - 1, T + 2, R - 1, B - 1);
  if (leftEnd) Line(canvas, L, T + 2, L, B - 1);
  // The inner corner pixels of an end (edge column and the one inside it), then its two
  // outer ones.
  auto corner = [&](int edge, int in) {
    for (POINT p :
         {POINT{in, T}, POINT{in, T + 1}, POINT{edge, T + 1}, POINT{in, B}, POINT{in, B - 1}, POINT{edge, B - 1}})
      canvas->SetPixel(p.x, p.y, innerCorner);
    canvas->SetPixel(edge, T, outerCorner);
    canvas->SetPixel(edge, B, outerCorner);
  };
  // Corners come after the lines because their pixels overwrite line ends; at the right the edge
  // column is R - 1.
  if (leftEnd) corner(L, L + 1);
  if (rightEnd) corner(R - 1, R - 2);
  const TRect inner(L + li, T + 2, R - ri, B - 2);
  if (fillTo == clNone) {
    SetPenAndBrush(canvas, fill);
    canvas->FillRect(inner);
  } else if (mirror == clNone) {
    DrawGradientRect(canvas, fill, fillTo, 16, inner, false);
  } else {
    // The two gradients meet at half the interior height, each with 16 steps of its own.
    TRect upper = inner, lower = inner;
    upper.bottom = lower.top = inner.top + inner.Height() / 2;
    DrawGradientRect(canvas, fill, fillTo, 16, upper, false);
    DrawGradientRect(canvas, mirror, mirrorTo, 16, lower, false);
  }
}

// ---- Progress -----------------------------------------------------------------------------
void DrawCellProgress(TCanvas* canvas, TRect r, TColor complete, TColor completeFont, TColor uncomplete,
                      TColor uncompleteFont, double value, int marginX, int marginY, int minimum, int maximum,
                      const std::string& format, TColor border) {
  // The brush colour on entry is taken as the background. It is needed again at the end for the
  // outer ring and is the brush colour the caller gets back.
  const TColor remembered = canvas->Brush()->Color();
  SetPenAndBrush(canvas, complete);
  canvas->Font()->SetColor(completeFont);
  const int n = Round(value);
  std::string text;
  int percent = n;
  // Without a format the value itself is the percentage, and minimum and maximum play no part.
  if (format.empty()) {
    text = IntToStr(n) + "%";
  } else {
    // A "d" or "u" in the format selects the rounded integer as argument, since Format accepts
    // only an integer for those; otherwise the unrounded value is passed.
    const bool integral = format.find_first_of("du") != std::string::npos;
    text = integral ? Format(format, {n}) : Format(format, {value});
    // An empty range has no complete part.
    percent = maximum == minimum ? 0 : Round((value - minimum) * 100 / (maximum - minimum));
  }
  // Keeps the split inside the bar when the value lies outside its range. Value 30 in 20..40 gives
  // 10 * 100 / 20 = 50 percent; a value of 50 would give 150 and is cut to 100.
  percent = std::clamp(percent, 0, 100);
  r = TRect(r.left + marginX, r.top + marginY, r.right - marginX, r.bottom - marginY);
  const int end = r.left + Round(r.Width() * percent / 100.0);
  const TSize extent = canvas->TextExtent(text);
  const int x = r.left + (r.Width() - extent.cx) / 2, y = r.top + (r.Height() - extent.cy) / 2;
  // The same text is drawn twice at the same place, each time clipped to one side of end. A
  // character on the split thus changes colour in its middle.
  canvas->TextRect(TRect(r.left, r.top, end, r.bottom), x, y, text);
  SetPenAndBrush(canvas, uncomplete);
  canvas->Font()->SetColor(uncompleteFont);
  canvas->TextRect(TRect(end, r.top, r.right, r.bottom), x, y, text);
  // r grows back by one pixel for the border and by another for a ring in the background colour,
  // so both frames lie outside the bar itself.
  r = TRect(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
  canvas->Pen()->SetColor(remembered);
  if (border != clNone) {
    canvas->Brush()->SetColor(border);
    canvas->FrameRect(r);
  }
  r = TRect(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
  canvas->Brush()->SetColor(remembered);
  canvas->FrameRect(r);
}

namespace {
// One block of a bar along the axis: plain, or two gradient halves across the thickness.
void FillBlock(TCanvas* canvas, const TRect& r, TColor color, TColor colorTo, const TProgressAppearanceRecord& look) {
  if (!look.ShowGradient) {
    FillSolidRect(canvas, r, color);
    return;
  }
  // The halves run in opposite directions: colorTo to color, then color to colorTo. This puts
  // color along the middle of the bar and colorTo at both edges, whichever way the bar runs.
  TRect first = r, second = r;
  if (look.Vertical) first.right = second.left = r.left + r.Width() / 2;
  else first.bottom = second.top = r.top + r.Height() / 2;
  DrawGradientRect(canvas, colorTo, color, look.Steps, first, look.Vertical);
  DrawGradientRect(canvas, color, colorTo, look.Steps, second, look.Vertical);
}

// The rectangle of a piece that runs along the bar from `start` for `length` pixels, with
// the thickness inset by `inset`; a vertical bar runs up from its bottom.
TRect BarPiece(const TRect& r, bool vertical, int start, int length, int inset) {
  // Measured from the bottom, so start 1 and length 30 in a bar 100 high cover 69 to 99 from the
  // top; a horizontal bar covers 1 to 31 from the left.
  if (vertical) return TRect(r.left + inset, r.bottom - start - length, r.right - inset, r.bottom - start);
  return TRect(r.left + start, r.top + inset, r.left + start + length, r.bottom - inset);
}

void DrawStackedBar(TCanvas* canvas, const TRect& r, int p, int room, const TProgressAppearanceRecord& look) {
  // Each segment is sized as a share of room and starts where the one before it ended. With levels
  // 50 and 80, room 100 and p = 60, the first segment is 50 long, the second 10, and the third is
  // not reached.
  const int first = Round(std::min(p, look.Level1Perc) / 100.0 * room);
  FillBlock(canvas, BarPiece(r, look.Vertical, 1, first, 1), look.Level0Color, look.Level0ColorTo, look);
  if (p < look.Level1Perc) return;
  const int second = p < look.Level2Perc ? Round(room * (p - look.Level1Perc) / 100.0)
                                         : Round(room * (look.Level2Perc - look.Level1Perc) / 100.0);
  FillBlock(canvas, BarPiece(r, look.Vertical, 1 + first, second, 1), look.Level1Color, look.Level1ColorTo, look);
  if (p < look.Level2Perc) return;
  // At 100 percent the last segment takes what is left instead of its own rounded share, so the
  // three lengths add up to room exactly.
  const int third = p == 100 ? room - first - second : Round(room * (p - look.Level2Perc) / 100.0);
  const int start = 1 + first + second + (look.Vertical ? 1 : 0);
  FillBlock(canvas, BarPiece(r, look.Vertical, start, third, 1), look.Level3Color, look.Level3ColorTo, look);
}

// Blocks of 7 pixels with gaps of 2, inset 2 from the frame.
void DrawBlockBar(TCanvas* canvas, const TRect& r, int m, TColor color, TColor colorTo,
                  const TProgressAppearanceRecord& look) {
  // Too short for a full block with its gap, so one piece of m - 1 pixels shows the progress; at 1
  // or less nothing is drawn.
  if (m < 10) {
    if (m > 1) FillBlock(canvas, BarPiece(r, look.Vertical, 2, m - 1, 2), color, colorTo, look);
    return;
  }
  int start = 2;
  FillBlock(canvas, BarPiece(r, look.Vertical, start, 7, 2), color, colorTo, look);
  // Blocks start every 9 pixels. For m = 30 the full ones start at 2, 11 and 20, and the remainder
  // of 3 adds a piece of 2 pixels at 29. A remainder of 2 or less is left out.
  for (int i = 0; i < m / 9 - 1; ++i) {
    start += 9;
    FillBlock(canvas, BarPiece(r, look.Vertical, start, 7, 2), color, colorTo, look);
  }
  if (m % 9 > 2) FillBlock(canvas, BarPiece(r, look.Vertical, start + 9, m % 9 - 1, 2), color, colorTo, look);
  canvas->Brush()->SetStyle(bsClear);
}

void DrawPercentageText(TCanvas* canvas, const TRect& r, int p, const TProgressAppearanceRecord& look) {
  // A clear brush lets the bar show through behind the letters.
  canvas->Brush()->SetStyle(bsClear);
  if (look.Font) {
    canvas->Font()->SetName(look.Font->Name());
    canvas->Font()->SetSize(look.Font->Size());
    canvas->Font()->SetColor(look.Font->Color());
    canvas->Font()->SetStyle(look.Font->Style());
  }
  const std::string text = IntToStr(p) + "%";
  const TSize extent = canvas->TextExtent(text);
  if (!look.Vertical) {
    canvas->TextOut(r.left + r.Width() / 2 - extent.cx / 2, r.top + r.Height() / 2 - extent.cy / 2, text);
    return;
  }
  const int saved = canvas->Font()->Orientation();
  // Orientation counts tenths of a degree, so 900 turns the text to read upwards. The extent was
  // measured unrotated, hence cy centres it across and cx along the bar: a text 30 by 12 in a bar
  // 20 by 100 starts at x = 4, y = 65 and ends near 35.
  canvas->Font()->SetOrientation(900);
  canvas->TextOut(r.left + r.Width() / 2 - extent.cy / 2, r.top + r.Height() / 2 + extent.cx / 2, text);
  canvas->Font()->SetOrientation(saved);
}
}  // namespace

void DrawAppearanceProgress(TCanvas* canvas, const TRect& r, int percentage, TProgressAppearanceRecord look) {
  const int p = std::min(percentage, 100);  // a segment past 100 would leave the frame
  // One pixel at each end belongs to the frame.
  const int room = (look.Vertical ? r.Height() : r.Width()) - 2;
  // With no border wanted, the outline takes the background colour and so vanishes.
  const TColor frame = look.ShowBorder ? look.BorderColor : look.BackgroundColor;
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(look.BackgroundColor);
  canvas->Pen()->SetColor(frame);
  canvas->Rectangle(r);
  if (p > 0) {
    if (look.Stacked) {
      DrawStackedBar(canvas, r, p, room, look);
    } else {
      // The tests depend on their order. With levels 30 and 70, 20 percent takes the Level0 pair,
      // 50 Level1, 80 Level2, and only 100 the Level3 pair.
      const auto [color, colorTo] = p < look.Level1Perc   ? std::pair{look.Level0Color, look.Level0ColorTo}
                                    : p < look.Level2Perc ? std::pair{look.Level1Color, look.Level1ColorTo}
                                    : p > 99              ? std::pair{look.Level3Color, look.Level3ColorTo}
                                                          : std::pair{look.Level2Color, look.Level2ColorTo};
      if (look.CompletionSmooth)
        FillBlock(canvas, BarPiece(r, look.Vertical, 1, Round(p / 100.0 * room), 1), color, colorTo, look);
      else DrawBlockBar(canvas, r, Round(p * room / 100.0), color, colorTo, look);
    }
  }
  if (look.ShowPercentage) DrawPercentageText(canvas, r, p, look);
  // The frame is drawn again, unfilled, because text or pieces may have covered it. The brush ends
  // solid whichever path was taken.
  canvas->Pen()->SetColor(frame);
  canvas->Brush()->SetStyle(bsClear);
  canvas->Rectangle(r);
  canvas->Brush()->SetStyle(bsSolid);
}

void DrawProgressPie(TCanvas* canvas, const TRect& r, TColor fill, int percentage) {
  const int w = r.Width(), h = r.Height();
  const int cx = r.left + w / 2, cy = r.top + h / 2;
  canvas->Pen()->SetColor(clGray);
  canvas->Pen()->SetWidth(1);
  canvas->Brush()->SetStyle(bsClear);
  canvas->Ellipse(r);
  Line(canvas, cx, r.top, cx, cy);
  // The angle runs clockwise from twelve o'clock. Sine therefore gives x, and cosine is subtracted
  // because y grows downwards: 25 percent is a quarter turn and points straight right.
  const double a = percentage / 100.0 * 2 * std::numbers::pi;
  Line(canvas, cx, cy, cx + Round((w + 1) * 0.5 * std::sin(a)), cy - Round((h + 1) * 0.5 * std::cos(a)));
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(fill);
  // Just to the right of the vertical line, where the slice begins. The fill spreads until it
  // meets clGray, so the outline and both radii must keep exactly that colour.
  const POINT seed{cx + 2, r.top + 2};
  if (!PtInRect(&r, seed)) return;
  // The flood stops at the rectangle even where the outline leaves a gap.
  const int saved = canvas->SaveDC();
  canvas->IntersectClipRect(r);
  canvas->FloodFill(seed.x, seed.y, clGray, fsBorder);
  canvas->RestoreDC(saved);
}

void DrawCenteredBar(TCanvas* canvas, TRect r, int value, int maximum, bool showNumber, TColor negative,
                     TColor positive) {
  r = TRect(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2);
  const int half = r.Width() / 2;
  if (maximum > 0) {  // no range, no bar
    // The clamped value is also the number shown below; without a range the number is printed as
    // it came.
    value = std::clamp(value, -maximum, maximum);
    // w has the sign of value, so a negative bar ends at the middle and starts at half + w. In a
    // width of 100 with maximum 200, the value -100 gives w = -25 and a bar from 25 to 50.
    const int w = Round(double(value) * half / maximum);
    SetPenAndBrush(canvas, value < 0 ? negative : positive);
    canvas->Brush()->SetStyle(bsSolid);
    if (value < 0) canvas->Rectangle(r.left + half + w, r.top, r.left + half, r.bottom);
    else canvas->Rectangle(r.left + half, r.top, r.left + half + w, r.bottom);
  }
  if (!showNumber) return;
  const int oldMode = SetBkMode(canvas->Handle(), TRANSPARENT);
  TRect text = r;
  canvas->DrawText(IntToStr(value), text, DT_CENTER | DT_SINGLELINE);
  SetBkMode(canvas->Handle(), oldMode);
}

// ---- Underline, bitmaps, buttons ----------------------------------------------------------
void DrawErrorUnderline(TWinControl* parent, TCanvas* canvas, const std::string& text, const TRect& r, int offset,
                        int first, int count) {
  // A hidden edit with the same text and bounds is used only to ask where its characters lie; it
  // must have its parent before its handle can be used.
  auto edit = std::make_unique<TEdit>(parent);
  edit->SetVisible(false);
  edit->SetParent(parent);
  edit->SetBoundsRect(r);
  edit->SetText(text);
  const int length = static_cast<int>(text.size());
  auto posOf = [&](int index) {
    const auto at = static_cast<DWORD>(SendMessageA(edit->Handle(), EM_POSFROMCHAR, static_cast<WPARAM>(index), 0));
    // The position comes back packed into two words. Casting to short keeps a negative coordinate,
    // which a character scrolled out of view can have.
    return POINT{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
  };
  POINT start = first < length ? posOf(first) : posOf(length);
  if (first >= length) start.x += 4;
  POINT end;
  // When the range reaches the end of the text, the line runs 4 pixels past the start of the last
  // character. The max keeps the index valid for an empty text.
  if (first + count >= length) {
    end = posOf(std::max(length - 1, 0));
    end.x += 4;
    end.y = start.y;
  } else {
    end = posOf(first + count - 1);
  }
  edit.reset();
  canvas->Pen()->SetColor(clRed);
  canvas->Pen()->SetWidth(2);
  canvas->MoveTo(r.left + start.x, r.top + start.y + offset + 3);
  int delta = 3, x = start.x;
  // The zigzag moves 3 pixels at a time while delta switches between 0 and 3. From 10 to 16 it
  // passes 13, 16 and 19, and the step after the loop closes it at 22.
  for (; x <= end.x; x += 3) {
    delta = 3 - delta;
    canvas->LineTo(r.left + x + 3, r.top + end.y + offset + delta);
  }
  delta = 3 - delta;
  canvas->LineTo(r.left + x + 3, r.top + end.y + offset + delta);
  canvas->Pen()->SetWidth(1);
}

bool LoadProgramBitmap(TBitmap* bitmap, const char* name) {
  HINSTANCE program = GetModuleHandleA(nullptr);
  // Checked first, so a missing name returns false and leaves the bitmap untouched. The search
  // covers the program's own module, not that of a library.
  if (!FindResourceA(program, name, reinterpret_cast<LPCSTR>(RT_BITMAP))) return false;
  bitmap->LoadFromResourceName(program, name);
  return true;
}

void DrawBitmapResource(TCanvas* canvas, TColor background, const TRect& r, const char* name) {
  TBitmap bitmap;
  if (LoadProgramBitmap(&bitmap, name)) DrawTransparentBitmap(canvas, &bitmap, background, r);
}

void DrawTransparentBitmap(TCanvas* canvas, TBitmap* bitmap, TColor background, const TRect& r) {
  const TRect source(0, 0, bitmap->Width(), bitmap->Height());
  // The top left pixel defines the transparent colour, so a bitmap has to keep that corner free of
  // its picture.
  const TColor transparent = bitmap->Canvas()->Pixel(0, 0);
  TBitmap scratch;
  scratch.SetSize(bitmap->Width(), bitmap->Height());
  scratch.Canvas()->Brush()->SetColor(background);
  // BrushCopy puts the brush colour in place of the transparent one. Doing it on a scratch bitmap
  // leaves the original unchanged; background should match what lies behind, as nothing is blended
  // with the canvas.
  scratch.Canvas()->BrushCopy(source, bitmap, source, transparent);
  // Only the top left corner of r is used: the bitmap keeps its own size and is neither scaled nor
  // cut to r.
  canvas->CopyRect(TRect(r.left, r.top, r.left + source.right, r.top + source.bottom), scratch.Canvas(), source);
}

void FillSolidRect(TCanvas* canvas, const TRect& r, TColor color) {
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(color);
  canvas->FillRect(r);
}

void DrawScrollBar(TCanvas* canvas, const TRect& r, int position, int page, int maximum) {
  HDC dc = canvas->Handle();
  // In a low rectangle the two arrows share the height and the track shrinks to nothing.
  const int arrow = std::min<int>(GetSystemMetrics(SM_CYVSCROLL), r.Height() / 2);
  RECT up{r.left, r.top, r.right, r.top + arrow}, down{r.left, r.bottom - arrow, r.right, r.bottom};
  DrawFrameControl(dc, &up, DFC_SCROLL, DFCS_SCROLLUP);
  DrawFrameControl(dc, &down, DFC_SCROLL, DFCS_SCROLLDOWN);
  RECT track{r.left, up.bottom, r.right, down.top};
  FillRect(dc, &track, GetSysColorBrush(COLOR_SCROLLBAR));
  // Positions run from 0 to maximum, hence the + 1; maximum must be 0 or more, since span is a
  // divisor. The 64-bit type keeps the products below from overflowing.
  const int64_t span = static_cast<int64_t>(maximum) + 1, length = track.bottom - track.top;
  const int64_t least = std::min<int64_t>(GetSystemMetrics(SM_CYVTHUMB), length);  // as the system's bars
  // The thumb takes the page's share of the track: length 200, page 10 and maximum 99 give 20
  // pixels, unless the system minimum is larger.
  const int thumb = static_cast<int>(std::max<int64_t>(least, length * std::max(page, 0) / span));
  // The last useful position shows the final page, so in the same example travel is 90 and
  // position 45 puts the thumb at 180 * 45 / 90 = 90. The minimum of 1 avoids a zero divisor when
  // a page covers everything.
  const int64_t travel = std::max<int64_t>(span - page, 1);
  const int64_t at = std::clamp<int64_t>(position, 0, travel);
  RECT box{r.left, track.top + static_cast<int>((length - thumb) * at / travel), r.right, 0};
  box.bottom = box.top + thumb;
  if (thumb > 0) DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONPUSH);
}

void DrawComboButton(TCanvas* canvas, HWND window, const TRect& cell, bool themed) {
  RECT r{cell.right - 17 - 2, cell.top + 1, cell.right - 2, cell.bottom - 1};
  HDC dc = canvas->Handle();
  if (themed && DrawThemeParts(window, dc, L"combobox", {{1, r}})) return;
  DrawFrameControl(dc, &r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_FLAT);
}

void DrawSpinButtons(TCanvas* canvas, HWND window, const TRect& cell, bool themed) {
  const RECT r{cell.right - 15 - 1, cell.top - 1, cell.right - 1, cell.bottom - 1};
  const int mid = r.top + (r.bottom - r.top) / 2;
  HDC dc = canvas->Handle();
  if (themed &&
      DrawThemeParts(window, dc, L"spin", {{1, {r.left, r.top, r.right, mid}}, {2, {r.left, mid, r.right, r.bottom}}}))
    return;
  // The classic buttons leave a row free between them by starting the lower one at mid + 1; the
  // themed halves meet at mid.
  RECT up{r.left, r.top, r.right, mid}, down{r.left, mid + 1, r.right, r.bottom};
  DrawFrameControl(dc, &up, DFC_SCROLL, DFCS_SCROLLUP | DFCS_FLAT);
  DrawFrameControl(dc, &down, DFC_SCROLL, DFCS_SCROLLDOWN | DFCS_FLAT);
}

void DrawDownTriangle(TCanvas* canvas, int x, int y, TColor color) {
  SetPenAndBrush(canvas, color);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Polygon({TPoint(x - 3, y), TPoint(x + 3, y), TPoint(x, y + 3)});
}

// The shift halves all three components at once, and the mask clears the bit each one would drop
// into its lower neighbour: 0xFF8040 becomes 0x7F4020.
TColor HalfColor(TColor color) { return TColor((ColorToRGB(color) >> 1) & 0x7F7F7F); }

int LimitValue(int value, int minimum, int maximum) {
  // Equal limits mean no limits at all. Each limit also applies only when it is above zero, so
  // with 0..10 a value of -5 stays -5 while 12 becomes 10.
  if (minimum == maximum) return value;
  int result = value;
  if (value < minimum && minimum > 0) result = minimum;
  if (value > maximum && maximum > 0) result = maximum;
  return result;
}

// ---- Layered windows, bound by name -------------------------------------------------------
namespace {
template <class F>
F User32Function(const char* name) {
  // Looked up at run time, so the program still starts where USER32 lacks the function; the
  // wrappers below then get a null pointer.
  HMODULE user32 = GetModuleHandleA("USER32.DLL");
  return user32 ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}
}  // namespace

bool CallUpdateLayeredWindow(HWND window, HDC dst, POINT* dstPos, SIZE* size, HDC src, POINT* srcPos, COLORREF key,
                             BLENDFUNCTION* blend, DWORD flags) {
  using F = BOOL(WINAPI*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD);
  auto call = User32Function<F>("UpdateLayeredWindow");
  // A function that doesn't exist counts as success, so true doesn't prove that the window was
  // updated; false means that the call was made and failed.
  return !call || call(window, dst, dstPos, size, src, srcPos, key, blend, flags);
}

bool CallSetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags) {
  using F = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);
  auto call = User32Function<F>("SetLayeredWindowAttributes");
  // Treats a missing function the same way, so the window may simply stay opaque.
  return !call || call(window, key, alpha, flags);
}
