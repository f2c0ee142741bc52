/*
 * Paints a free-standing gauge, horizontal or vertical, and the horizontal gauge of a panel. Both
 * turn a percentage into pixel lengths, choose colours by the level bounds and share the segment,
 * fill and text helpers. PaintGauge works in layers that cover one another: frame and background,
 * zones, fill, the background round an infinite chunk, then the text. PaintPanelGauge first saves
 * the pixels under it so that gaps can show them again, and remembers the filled pieces so that
 * its text can be redrawn over them in a readable ink.
 */
#include "KsqGaugePaint.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "KsqOfficeBasics.h"
#include "KsqOfficeLooks.h"
#include "KsqOfficePaint.h"
#include "KsqOfficeRounding.h"
#include "SysUtils.h"

namespace {

constexpr int kRoundCorner = 6;
constexpr int kChunkBefore = 10, kChunkAfter = 12;  // the infinite chunk round its position

struct TLevel {
  TColor Color, ColorTo;
};

// The level indexes the table unchecked and must be 0 to 3, which is what LevelOf and
// StackedSegments produce.
TLevel LevelColors(const TGaugeLevelSettings& s, int level) {
  const TLevel levels[] = {{s.Level0Color, s.Level0ColorTo},
                           {s.Level1Color, s.Level1ColorTo},
                           {s.Level2Color, s.Level2ColorTo},
                           {s.Level3Color, s.Level3ColorTo}};
  return levels[level];
}

// One level for an unstacked gauge: 3 only when full.
int LevelOf(int percent, int level1, int level2) {
  // A bound belongs to the level above it: with bounds 70 and 90, 69 gives level 0, 70 gives 1, 90
  // gives 2 and 100 gives 3. The bounds are tested before the full mark, so bounds of 101 keep
  // even 100 percent in level 0.
  if (percent < level1) return 0;
  if (percent < level2) return 1;
  return percent >= 100 ? 3 : 2;
}

// r in the colour, pen and brush alike; nothing for an empty r.
void FillSolidRectangle(TCanvas* canvas, const TRect& r, TColor color) {
  // Callers may pass rectangles that have shrunk to nothing or turned inside out. The brush and
  // pen stay changed afterwards, so a caller that draws its own shapes next must set them again.
  if (r.right <= r.left || r.bottom <= r.top) return;
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(color);
  canvas->Pen()->SetColor(color);
  canvas->Pen()->SetStyle(psSolid);
  canvas->Pen()->SetWidth(1);
  canvas->Rectangle(r);
}

// Mirrored halves across the gauge (top and bottom, or left and right), ColorTo to Color
// then Color to ColorTo; or the level's colour.
void FillSegment(TCanvas* canvas, const TRect& r, const TLevel& level, const TGaugeLevelSettings& s, bool vertical) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  // Without a gradient only Color counts and ColorTo is ignored.
  if (!s.ShowGradient) {
    FillSolidRectangle(canvas, r, level.Color);
    return;
  }
  if (!vertical) {
    // The halves meet in Color at the middle; with an odd height the lower one is a pixel larger,
    // so 15 rows split into 7 and 8.
    const int middle = r.top + (r.bottom - r.top) / 2;
    DrawBandGradient(canvas, level.ColorTo, level.Color, TRect(r.left, r.top, r.right, middle), s.Steps, kGaugeBands);
    DrawBandGradient(canvas, level.Color, level.ColorTo, TRect(r.left, middle, r.right, r.bottom), s.Steps,
                     kGaugeBands);
  } else {
    const int middle = r.left + (r.right - r.left) / 2;
    DrawBandGradient(canvas, level.ColorTo, level.Color, TRect(r.left, r.top, middle, r.bottom), s.Steps, kGaugeBands,
                     false);
    DrawBandGradient(canvas, level.Color, level.ColorTo, TRect(middle, r.top, r.right, r.bottom), s.Steps, kGaugeBands,
                     false);
  }
}

struct TSegment {
  int Level, Length;
};

// The stacked segments: level 0 up to Level1Perc, level 1 up to Level2Perc, then level 2;
// never level 3.
std::vector<TSegment> StackedSegments(int percent, int level1, int level2, int size) {
  std::vector<TSegment> segments;
  // Below the first bound there is a single segment, measured on the whole bar.
  if (percent < level1) {
    segments.push_back({0, RoundEven(percent / 100.0 * size)});
    return segments;
  }
  const int first = RoundEven(level1 / 100.0 * size);
  // The second segment stops growing at level2. At exactly level1 it has no length, and
  // FillSegment skips it.
  const int second = RoundEven(size * (std::min(percent, level2) - level1) / 100.0);
  segments.push_back({0, first});
  segments.push_back({1, second});
  if (percent < level2) return segments;
  // At 100 percent the last segment takes what is left, so rounding can't miss the bar's end. With
  // size 98 and bounds 70 and 90 the first two are 69 and 20, leaving 9; rounding 9.8 to 10 would
  // run a pixel too far.
  segments.push_back({2, percent == 100 ? size - first - second : RoundEven(size * (percent - level2) / 100.0)});
  return segments;
}

void PaintZones(TCanvas* canvas, const TRect& r, const TGaugeSettings& s, int size, bool vertical) {
  const TColor zones[] = {s.Level0BkColor, s.Level1BkColor, s.Level2BkColor};
  // With no zone colour set, the plain background stays as it is.
  if (std::all_of(std::begin(zones), std::end(zones), [](TColor c) { return c == clNone; })) return;
  // The size passed in is already 2 less than the gauge's. For a width of 102 and bounds 70 and
  // 90, b is 70 and v is 20, so the horizontal zones span 2 to 70, 70 to 90 and 90 to 100 from the
  // left edge.
  const int b = RoundEven(size * s.Level1Perc / 100.0), v = RoundEven(size * (s.Level2Perc - s.Level1Perc) / 100.0);
  const int lengths[] = {b - 2, v, size - b - v};
  // Zone 0 starts 2 pixels in; vertically it ends 2 above the bottom and is b long.
  int at = vertical ? r.bottom - 2 : r.left + 2;
  for (int i = 0; i < 3; ++i) {
    int length = lengths[i];
    TRect zone =
        vertical ? TRect(r.left + 1, at - length, r.right - 1, at) : TRect(at, r.top + 1, at + length, r.bottom - 1);
    if (vertical && i == 0) zone = TRect(r.left + 1, r.bottom - b + 1, r.right - 1, r.bottom - 2);
    if (zones[i] != clNone) FillSolidRectangle(canvas, zone, zones[i]);
    // The position moves on even when a zone has no colour, so the later zones keep their places.
    // Vertically one row is left free between the second and third zones.
    at = vertical ? zone.top - (i == 1 ? 1 : 0) : zone.right;
  }
}

void PaintBlocks(TCanvas* canvas, const TRect& r, const TLevel& level, const TGaugeSettings& s, int g, bool vertical) {
  // Block positions count from 2 pixels inside the gauge's starting edge, which is the bottom for
  // a vertical gauge.
  for (const TGaugeSpan& block : GaugeBlocks(g)) {
    TRect b =
        vertical ? TRect(r.left + 2, r.bottom - 2 - block.Start - block.Length, r.right - 2, r.bottom - 2 - block.Start)
                 : TRect(r.left + 2 + block.Start, r.top + 2, r.left + 2 + block.Start + block.Length, r.bottom - 2);
    // The topmost block is cut off here so that it doesn't run over the upper edge.
    if (vertical) b.top = std::max<LONG>(b.top, r.top + 2);
    FillSegment(canvas, b, level, s, vertical);
  }
  canvas->Brush()->SetStyle(bsClear);
}

// The bounds are passed apart from the settings because PaintGauge replaces them for an infinite
// gauge.
void PaintFill(TCanvas* canvas, const TRect& r, const TGaugeSettings& s, int percent, int level1, int level2, int size,
               bool vertical) {
  if (s.Stacked) {
    int at = vertical ? r.bottom - 2 : r.left + 2;
    bool first = true;
    // Each part starts where the last one ended. With size 100 and bounds 70 and 90, 95 percent
    // fills 2 to 70, 70 to 90 and 90 to 95 from the left edge.
    for (const TSegment& seg : StackedSegments(percent, level1, level2, size)) {
      // The first segment's length counts from the gauge's edge, not from 2 pixels in.
      const int length = first ? seg.Length - 2 : seg.Length;
      TRect part =
          vertical ? TRect(r.left + 1, at - length, r.right - 1, at) : TRect(at, r.top + 1, at + length, r.bottom - 1);
      if (vertical && first) part = TRect(r.left + 1, r.bottom - seg.Length + 1, r.right - 1, r.bottom - 2);
      FillSegment(canvas, part, LevelColors(s, seg.Level), s, vertical);
      at = vertical ? part.top - (seg.Level == 1 ? 1 : 0) : part.right;
      first = false;
    }
    return;
  }
  const TLevel level = LevelColors(s, LevelOf(percent, level1, level2));
  if (s.CompletionSmooth) {
    // The length counts from the gauge's edge while the fill starts 2 pixels in, so 50 percent of
    // size 100 covers 2 to 50. A length of 2 or less gives an empty rectangle, which FillSegment
    // skips.
    const int m = RoundEven(percent / 100.0 * size);
    FillSegment(canvas,
                vertical ? TRect(r.left + 2, r.bottom - m, r.right - 2, r.bottom - 2)
                         : TRect(r.left + 2, r.top + 2, r.left + m, r.bottom - 2),
                level, s, vertical);
    return;
  }
  PaintBlocks(canvas, r, level, s, RoundEven(percent * size / 100.0), vertical);
}

// PaintFill has already filled the whole bar, so the chunk is made by painting background over
// both sides of it.
void PaintInfiniteChunk(TCanvas* canvas, const TRect& r, const TGaugeSettings& s, bool vertical) {
  const int length = vertical ? r.bottom - r.top : r.right - r.left;
  // For a length of 104 and InfinitePos 50, l is 50 and the chunk stays visible from 40 to 62. At
  // position 0 the clamps leave only 2 to 12. A vertical chunk is measured from the top, though
  // the ordinary vertical fill grows from the bottom.
  const int l = length < 5 ? 0 : RoundEven(s.InfinitePos / 100.0 * (length - 4));
  if (vertical) {
    FillSolidRectangle(canvas,
                       TRect(r.left + 2, r.top + 2, r.right - 2, std::max<int>(r.top + l - kChunkBefore, r.top + 2)),
                       s.BackgroundColor);
    FillSolidRectangle(
        canvas, TRect(r.left + 2, std::min<int>(r.top + l + kChunkAfter, r.bottom - 2), r.right - 2, r.bottom - 2),
        s.BackgroundColor);
  } else {
    FillSolidRectangle(canvas,
                       TRect(r.left + 2, r.top + 1, std::max<int>(r.left + l - kChunkBefore, r.left + 2), r.bottom - 1),
                       s.BackgroundColor);
    FillSolidRectangle(
        canvas, TRect(std::min<int>(r.left + l + kChunkAfter, r.right - 2), r.top + 2, r.right - 2, r.bottom - 2),
        s.BackgroundColor);
  }
}

// Centred on the gauge by the canvas's own extents; vertical gauges turn the text upwards.
void PaintCentredText(TCanvas* canvas, const TRect& r, const std::string& text, TFont* font, bool vertical) {
  // The clear brush keeps the text from painting a box over the gauge.
  canvas->Brush()->SetStyle(bsClear);
  if (font) canvas->Font()->Assign(font);
  // The text is measured after the font is set, as its size depends on it, and before the font is
  // turned, so cx is still the length along the line.
  const TSize size = canvas->TextExtent(text);
  if (!vertical) {
    canvas->TextOut(r.left + (r.right - r.left) / 2 - size.cx / 2, r.top + (r.bottom - r.top) / 2 - size.cy / 2, text);
    return;
  }
  // The orientation is in tenths of a degree, so 900 is a quarter turn. The text then runs
  // upwards: cx lies along the height, and the start is half of it below the middle.
  canvas->Font()->SetOrientation(900);
  canvas->TextOut(r.left + (r.right - r.left) / 2 - size.cy / 2, r.top + (r.bottom - r.top) / 2 + size.cx / 2, text);
  // The canvas keeps its font, so without this reset later text on it would be turned too.
  canvas->Font()->SetOrientation(0);
}

}  // namespace

// Only the colours and the two bounds are taken over; settings such as ShowGradient and Steps keep
// their values.
void TGaugeLevelSettings::SetLevels(const TKsqGaugeLevels& levels) {
  Level0Color = levels.Level0Color;
  Level0ColorTo = levels.Level0ColorTo;
  Level1Color = levels.Level1Color;
  Level1ColorTo = levels.Level1ColorTo;
  Level2Color = levels.Level2Color;
  Level2ColorTo = levels.Level2ColorTo;
  Level3Color = levels.Level3Color;
  Level3ColorTo = levels.Level3ColorTo;
  Level1Perc = levels.Level1Perc;
  Level2Perc = levels.Level2Perc;
}

std::string GaugeText(const TGaugeSettings& s) {
  // A format wins over ShowPercentage and gets the position and the maximum: "%d of %d" with 3 and
  // 10 gives "3 of 10".
  if (!s.Format.empty()) {
    try {
      return Format(s.Format, {s.Position, s.Max});
    } catch (const std::exception&) {
      return s.Format;  // a format of other arguments: painting never raises
    }
  }
  return s.ShowPercentage ? std::to_string(s.Percent) + "%" : std::to_string(s.Position);
}

void PaintGauge(TCanvas* canvas, const TRect& r, const TGaugeSettings& s) {
  const bool vertical = s.Orientation == goVertical;
  int size = vertical ? r.bottom - r.top : r.right - r.left;
  // The corners outside the rounded frame are not covered by RoundRect, so the whole rectangle is
  // filled first.
  if (s.Rounded) FillSolidRectangle(canvas, r, kProgressBarColors.Transparent);
  // The bar uses the result of DrawnPercent, while GaugeText shows Percent itself.
  int percent = DrawnPercent(s.Percent), level1 = s.Level1Perc, level2 = s.Level2Perc;
  if (s.Infinite) {
    // The whole bar in level 0.
    percent = 100;
    // Bounds above 100 make LevelOf and StackedSegments both answer level 0 for the full bar.
    level1 = level2 = 101;
  }
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(s.BackgroundColor);
  canvas->Pen()->SetStyle(psSolid);
  canvas->Pen()->SetWidth(1);
  // Without a border the outline is still drawn, in the background's colour, so the shape keeps
  // its size.
  canvas->Pen()->SetColor(s.ShowBorder ? s.BorderColor : s.BackgroundColor);
  if (s.Rounded) canvas->RoundRect(r.left, r.top, r.right, r.bottom, kRoundCorner, kRoundCorner);
  else canvas->Rectangle(r);
  // The zone and fill lengths below are all measured on this reduced size.
  size -= 2;
  PaintZones(canvas, r, s, size, vertical);
  if (percent > 0) PaintFill(canvas, r, s, percent, level1, level2, size, vertical);
  if (s.Infinite) PaintInfiniteChunk(canvas, r, s, vertical);
  if (s.ShowPosition) {
    // The settings are const, so a copy carries the 100 percent that an infinite gauge shows; a
    // text made from the position is not affected.
    TGaugeSettings shown = s;
    if (s.Infinite) shown.Percent = 100;
    PaintCentredText(canvas, r, GaugeText(shown), s.Font, vertical);
  }
}

namespace {

// A filled piece of a panel's gauge: its rectangle, its level and the gaps cut between its
// blocks (where the panel's face shows through).
struct TFilledPiece {
  TRect Rect;
  TLevel Level;
  std::vector<TRect> Gaps;
};

// The saved background shows through the gaps of a gauge without a background colour; answers
// the strips cut.
std::vector<TRect> CutGaps(TCanvas* canvas, const TRect& segment, int top, int bottom, const TPanelGaugeSettings& s,
                           TBitmap* saved, const TRect& origin) {
  std::vector<TRect> strips;
  // Each gap is a strip 2 pixels wide, cut over the fill already painted.
  for (int x : PanelGaugeGaps(segment.left, segment.right)) {
    const TRect strip(x, top, x + 2, bottom);
    strips.push_back(strip);
    if (s.BackgroundColor != clNone) {
      FillSolidRectangle(canvas, strip, s.BackgroundColor);
    } else {
      // The saved bitmap starts at 0,0 while the strip is in canvas coordinates, so the area's
      // corner is subtracted: with the area at 20, a strip at 35 is read from 15.
      const TRect from(strip.left - origin.left, strip.top - origin.top, strip.right - origin.left,
                       strip.bottom - origin.top);
      canvas->CopyRect(strip, saved->Canvas(), from);
    }
  }
  return strips;
}

std::string PanelGaugeText(int64_t percent, const TPanelGaugeSettings& s) {
  // Text is used only when ShowPercentage is off; otherwise IsPercent chooses between the
  // percentage and the position with its prefix and suffix.
  if (!s.ShowPercentage) return s.Text;
  if (s.IsPercent) return std::to_string(percent) + "%";
  return s.Prefix + std::to_string(s.Position) + s.Suffix;
}

// The panel's text colour is the look's, meant for the panel's face (white on Obsidian's
// dark bar stood at 1.4:1 on the lime fill): where it would not stand out from a filled
// piece, the text is drawn again over the piece's blocks in the ink that stands out more. The
// gaps between the blocks show the face and keep its colour (a black stroke in a gap of
// Obsidian's dark face left half the digit unseen).
void PaintTextOverFill(TCanvas* canvas, const TRect& r, const std::string& text, TFont* font,
                       const std::vector<TFilledPiece>& pieces) {
  constexpr double kReadable = 3;
  for (const TFilledPiece& piece : pieces) {
    // With a null font there is no colour to compare, so the text stays as first drawn.
    if (!font) continue;
    const TColor readable = ReadableInk(font->Color(), {piece.Level.Color, piece.Level.ColorTo}, kReadable);
    if (readable == font->Color()) continue;
    TFont ink;
    ink.Assign(font);
    ink.SetColor(readable);
    // The state is saved for each piece, as clipping can only narrow the region: without restoring
    // it, the second stacked piece would be clipped to the first as well.
    const int saved = canvas->SaveDC();
    canvas->IntersectClipRect(piece.Rect);
    for (const TRect& gap : piece.Gaps) ExcludeClipRect(canvas->Handle(), gap.left, gap.top, gap.right, gap.bottom);
    // The same rectangle, text and font size put the new strokes exactly over the old ones.
    PaintCentredText(canvas, r, text, &ink, false);
    canvas->RestoreDC(saved);
  }
}

}  // namespace

void PaintPanelGauge(TCanvas* canvas, const TRect& area, int64_t computed, const TPanelGaugeSettings& s) {
  if (area.right <= area.left || area.bottom <= area.top) return;
  auto saved = std::make_unique<TBitmap>();
  saved->SetSize(area.right - area.left, area.bottom - area.top);
  // The copy must be taken before anything is drawn, or the gaps would show the gauge instead of
  // the panel's face.
  saved->Canvas()->CopyRect(TRect(0, 0, area.right - area.left, area.bottom - area.top), canvas, area);
  TRect r = area;
  // With a border, r also shrinks by a pixel on each side below, hence 4 instead of 2.
  int size = (area.right - area.left) - (s.ShowBorder ? 4 : 2);
  canvas->Pen()->SetStyle(psSolid);
  canvas->Pen()->SetWidth(1);
  if (s.ShowBorder) {
    canvas->Pen()->SetColor(s.BorderColor);
    r = TRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
  } else {
    canvas->Pen()->SetColor(s.BackgroundColor);
  }
  if (s.BackgroundColor != clNone) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(s.BackgroundColor);
    canvas->Rectangle(r);
  } else if (s.ShowBorder) {
    // With a border but no background colour, the clear brush draws the outline only and leaves
    // the panel's face inside it.
    canvas->Brush()->SetStyle(bsClear);
    canvas->Rectangle(r);
  }
  std::vector<TFilledPiece> pieces;
  // The limited value is for the bar; the text further down gets the computed one.
  const int percent = DrawnPercent(computed);
  if (percent > 0) {
    if (s.Stacked) {
      int at = r.left + 1;
      for (const TSegment& seg : StackedSegments(percent, s.Level1Perc, s.Level2Perc, size)) {
        // Unlike in PaintFill, the first segment keeps its full length here, because it starts a
        // single pixel in and nothing is taken off.
        const TRect part(at, r.top + 1, at + seg.Length, r.bottom - 2);
        const TLevel level = LevelColors(s, seg.Level);
        FillSegment(canvas, part, level, s, false);
        pieces.push_back({part, level, {}});
        if (!s.CompletionSmooth)
          pieces.back().Gaps = CutGaps(canvas, part, part.top + 1, part.bottom, s, saved.get(), area);
        at = part.right;
      }
    } else if (s.CompletionSmooth) {
      const TLevel level = LevelColors(s, LevelOf(percent, s.Level1Perc, s.Level2Perc));
      const TRect filled(r.left + 1, r.top + 1, r.left + 1 + RoundEven(percent / 100.0 * size), r.bottom - 2);
      FillSegment(canvas, filled, level, s, false);
      pieces.push_back({filled, level, {}});
    } else {
      const TLevel level = LevelColors(s, LevelOf(percent, s.Level1Perc, s.Level2Perc));
      // The right end counts from r.left, not from the fill's start: with a size of 100, 50
      // percent fills from 2 to 50.
      const TRect filled(r.left + 2, r.top + 2, r.left + RoundEven(percent * size / 100.0), r.bottom - 3);
      FillSegment(canvas, filled, level, s, false);
      // The strips reach one row below the fill, and the piece keeps them so that the redrawn text
      // leaves the gaps alone.
      pieces.push_back({filled, level, CutGaps(canvas, filled, filled.top, filled.bottom + 1, s, saved.get(), area)});
    }
  }
  const std::string text = PanelGaugeText(computed, s);
  if (text.empty()) return;
  // The whole text is drawn in its own colour first; the second pass replaces only the strokes
  // over pieces where that colour reads badly.
  PaintCentredText(canvas, r, text, s.Font, false);
  PaintTextOverFill(canvas, r, text, s.Font, pieces);
}
