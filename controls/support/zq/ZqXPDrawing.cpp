/*
 * Paints gradients and recolours bitmaps pixel by pixel, and draws lines and text on a canvas. For
 * a gradient, GradientTable works out one colour per band, then StackedBands or SideBySideBands
 * fills the bands through PixelRows and, when dithering, roughens one 16-pixel strip and copies it
 * across. PixelRows keeps raw row pointers, so it must be built after the bitmap's format and size
 * are set. PlaceText runs RenderText twice, first to measure, then to draw.
 */
#include "ZqXPDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
struct Rgb {
  uint8_t R, G, B;
  bool operator==(const Rgb&) const = default;
};

Rgb RgbOf(TColor color) {
  int32_t c = ColorToRGB(color);
  return {static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>((c >> 8) & 0xFF),
          static_cast<uint8_t>((c >> 16) & 0xFF)};
}

// Entry i runs from first to last in n steps, each channel rounded (halves to even).
std::vector<Rgb> GradientTable(Rgb first, Rgb last, int n) {
  auto channel = [n](int i, uint8_t a, uint8_t b) {
    // A single band takes the first colour, since n - 1 would be a zero divisor below.
    if (n == 1) return a;
    // From 0 to 255 in 4 steps, entry 1 is 85; from 0 to 5 in 3 steps, the middle 2.5 becomes 2.
    return static_cast<uint8_t>(static_cast<int>(a + std::nearbyint(double(i) * (b - a) / (n - 1))) & 0xFF);
  };
  std::vector<Rgb> table(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    table[size_t(i)] = {channel(i, first.R, last.R), channel(i, first.G, last.G), channel(i, first.B, last.B)};
  return table;
}

// 24-bit pixels of a bitmap, row by row.
class PixelRows {
 public:
  explicit PixelRows(TBitmap* bitmap) : width_(bitmap->Width()) {
    for (int y = 0; y < bitmap->Height(); ++y) rows_.push_back(static_cast<uint8_t*>(bitmap->ScanLine(y)));
  }
  Rgb Get(int x, int y) const {
    const uint8_t* p = rows_[size_t(y)] + 3 * x;
    return {p[2], p[1], p[0]};
  }
  void Set(int x, int y, Rgb c) {
    uint8_t* p = rows_[size_t(y)] + 3 * x;
    p[0] = c.B;
    p[1] = c.G;
    p[2] = c.R;
  }
  void Fill(int x1, int y1, int x2, int y2, Rgb c) {
    for (int y = y1; y < y2; ++y)
      for (int x = x1; x < x2; ++x) Set(x, y, c);
  }
  // Copies columns [0, count) of every row to [x, x + count), clipped to the width.
  void CopyColumns(int x, int count) {
    int n = std::min(count, width_ - x);
    if (n <= 0 || x == 0) return;
    for (uint8_t* row : rows_) std::memmove(row + 3 * x, row, size_t(3 * n));
  }
  void CopyRow(int from, int to) { std::memcpy(rows_[size_t(to)], rows_[size_t(from)], size_t(3 * width_)); }

 private:
  int width_;
  std::vector<uint8_t*> rows_;
};

constexpr int kStrip = 16;

void StackedBands(PixelRows& px, int width, int height, const std::vector<Rgb>& table, bool dithered) {
  int n = static_cast<int>(table.size());
  for (int i = 0; i < n; ++i) {
    // Neighbouring bands share an edge because both use the same rounding: height 10 in 4 bands
    // gives the edges 0, 3, 5, 8, 10.
    int top = MulDiv(i, height, n);
    px.Fill(0, top, width, MulDiv(i + 1, height, n), table[size_t(i)]);
    // Band 0 has no band above it, and skipping it keeps n = 1 away from the division by n - 1.
    if (!dithered || i == 0) continue;
    // A few rows of the band's first strip take the colour of the band above.
    for (int j = 0; j <= height / (n - 1); ++j) {
      // Random(j) stays below a growing j, so rows near the band's top are hit more often. With
      // height 100 and 5 bands the offset can reach 24 in a band of 20 rows; the next band's Fill
      // paints over the excess.
      int row = top + Random(j);
      if (row < height) px.Fill(0, row, std::min(kStrip, width), row + 1, table[size_t(i - 1)]);
    }
  }
  // Copying waits until the bands are done, because each Fill spans the full width and would wipe
  // earlier copies.
  if (dithered)
    for (int k = 0; k <= width / kStrip; ++k) px.CopyColumns(k * kStrip, kStrip);
}

void SideBySideBands(PixelRows& px, int width, int height, const std::vector<Rgb>& table, bool dithered) {
  int n = static_cast<int>(table.size());
  for (int i = 0; i < n; ++i) {
    int left = MulDiv(i, width, n);
    px.Fill(left, 0, MulDiv(i + 1, width, n), height, table[size_t(i)]);
    if (!dithered || i == 0) continue;
    for (int row = 0; row < std::min(kStrip, height); ++row)
      for (int k = 0; k <= width / (n - 1); ++k) {
        int column = left + Random(k);
        if (column < width) px.Set(column, row, table[size_t(i - 1)]);
      }
  }
  // Whole strips keep the target row below height: 40 rows give k = 1, which writes rows 16 to 31.
  if (dithered && height >= kStrip)
    for (int k = 1; k < height / kStrip; ++k)
      for (int row = 0; row < kStrip; ++row) px.CopyRow(row, k * kStrip + row);
}
}  // namespace

void CreateGradientRect(int width, int height, TColor startColor, TColor endColor, int colors, TZqXPGradientStyle style,
                        bool dithered, TBitmap* bitmap) {
  if (width < 1 || height < 1) return;
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(width, height);
  int n = std::clamp(colors, 1, 255);
  bool forwards = style == gsLeft || style == gsTop;
  Rgb start = RgbOf(startColor), end = RgbOf(endColor);
  std::vector<Rgb> table = forwards ? GradientTable(start, end, n) : GradientTable(end, start, n);
  PixelRows px(bitmap);
  if (style == gsTop || style == gsBottom) StackedBands(px, width, height, table, dithered);
  else SideBySideBands(px, width, height, table, dithered);
}

void DrawLine(TCanvas* canvas, int x1, int y1, int x2, int y2) {
  canvas->MoveTo(x1, y1);
  canvas->LineTo(x2, y2);
}

// LineTo leaves out its end point, so in a 10 x 10 rectangle at 0, 0 the left line covers rows 0
// to 8 and the bottom line row 9. The pen keeps this colour and style afterwards.
void DrawBoundLines(TCanvas* canvas, TZqXPBoundLines lines, TColor color, const TRect& r) {
  canvas->Pen()->SetColor(color);
  canvas->Pen()->SetStyle(psSolid);
  if (lines.Contains(blLeft)) DrawLine(canvas, r.left, r.top, r.left, r.bottom - 1);
  if (lines.Contains(blTop)) DrawLine(canvas, r.left, r.top, r.right, r.top);
  if (lines.Contains(blRight)) DrawLine(canvas, r.right - 1, r.top, r.right - 1, r.bottom - 1);
  if (lines.Contains(blBottom)) DrawLine(canvas, r.left, r.bottom - 1, r.right, r.bottom - 1);
}

void ConvertToGray(TBitmap* bitmap, TColor keep) {
  if (bitmap->Empty()) return;
  bitmap->SetPixelFormat(pf24bit);
  PixelRows px(bitmap);
  const bool keeps = keep != clNone;
  const Rgb kept = keeps ? RgbOf(keep) : Rgb{};
  for (int y = 0; y < bitmap->Height(); ++y)
    for (int x = 0; x < bitmap->Width(); ++x) {
      Rgb c = px.Get(x, y);
      if (keeps && c == kept) continue;
      int a = (c.R + c.G + c.B) / 3;
      // (30, 60, 90) averages 60 and gives 160; from 156 up the sum would no longer fit a byte, so
      // white is used.
      auto g = static_cast<uint8_t>(a < 156 ? a + 100 : 255);
      px.Set(x, y, {g, g, g});
    }
}

void ColorizeBitmap(TBitmap* bitmap, TColor color) {
  if (bitmap->Empty()) return;
  bitmap->SetPixelFormat(pf24bit);
  Rgb to = RgbOf(color);
  PixelRows px(bitmap);
  for (int y = 0; y < bitmap->Height(); ++y)
    for (int x = 0; x < bitmap->Width(); ++x) {
      Rgb c = px.Get(x, y);
      if (c.R == 0 && c.G == 0 && c.B == 0) px.Set(x, y, to);
    }
}

UINT AlignmentFlags(TAlignment alignment, bool wordWrap) {
  // Indexed by TAlignment, so the order must stay left, right, centre.
  static constexpr UINT kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  return DT_END_ELLIPSIS | kAlign[alignment] | (wordWrap ? DT_WORDBREAK : DT_SINGLELINE);
}

void RenderText(TControl* control, TCanvas* canvas, std::string text, UINT flags, TRect& r, bool showAccelChar,
                bool enabled, TFont* font) {
  // An empty text still measures one line.
  if ((flags & DT_CALCRECT) && (text.empty() || (showAccelChar && text == "&"))) text += ' ';
  if (!showAccelChar) flags |= DT_NOPREFIX;
  if (control) flags = control->DrawTextBiDiModeFlags(flags);
  canvas->Font()->Assign(font);
  if (enabled) {
    canvas->DrawText(text, r, flags);
    return;
  }
  // The highlight goes first, one pixel down and right, so that the shadow text lands on top of
  // it; the opposite offset then puts r back.
  OffsetRect(&r, 1, 1);
  canvas->Font()->SetColor(clBtnHighlight);
  canvas->DrawText(text, r, flags);
  OffsetRect(&r, -1, -1);
  canvas->Font()->SetColor(clBtnShadow);
  canvas->DrawText(text, r, flags);
}

void PlaceText(TControl* control, TCanvas* canvas, const std::string& text, TRect& r, bool wordWrap,
               TAlignment alignment, bool showAccelChar, bool enabled, TFont* font) {
  UINT flags = AlignmentFlags(alignment, wordWrap);
  int w = r.Width(), h = r.Height();
  RenderText(control, canvas, text, flags | DT_CALCRECT, r, showAccelChar, enabled, font);
  // The sums take r.right and r.bottom as the text's width and height, which holds for an r
  // starting at 0, 0. A 40 x 13 text in 100 x 20 moves right by 60 (right-aligned) or 30
  // (centred), and down by 3.
  int dx = alignment == taRightJustify ? w - (r.right + r.left) : alignment == taCenter ? (w - r.right) / 2 : 0;
  OffsetRect(&r, dx, (h - r.bottom) / 2);
  RenderText(control, canvas, text, flags, r, showAccelChar, enabled, font);
}
