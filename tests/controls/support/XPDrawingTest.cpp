// The XP-look drawing routines on memory bitmaps.
#include <vector>

#include "XPTestSupport.h"

namespace {

std::unique_ptr<TBitmap> WhiteBitmap(int w, int h) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(w, h);
  b->Canvas()->Brush()->SetColor(clWhite);
  b->Canvas()->FillRect(TRect(0, 0, w, h));
  return b;
}

// Reads the red channel alone, which is enough only where red, green and blue are equal, as in the
// gradients from black to white or near white below.
int Grey(TBitmap* b, int x, int y) { return PixelOf(b, x, y).R; }

TEST(XPDrawing, GradientBandsRunFromStartToEndInTheStylesDirection) {
  // 16 grey levels 0..255 in 17 steps of rounding: entry i is round(i * 17).
  const TColor black = RGBColor(0, 0, 0), white = RGBColor(255, 255, 255);
  struct Row {
    TZqXPGradientStyle Style;
    int W, H;
    bool Vertical;  // bands stacked top to bottom
    bool Reversed;  // end colour first
  };
  // Each bitmap is 11 pixels along the gradient and 5 across it, so the four styles can share one
  // set of checks.
  const Row rows[] = {{gsTop, 5, 11, true, false},
                      {gsBottom, 5, 11, true, true},
                      {gsLeft, 11, 5, false, false},
                      {gsRight, 11, 5, false, true}};
  for (const Row& r : rows) {
    TBitmap b;
    CreateGradientRect(r.W, r.H, black, white, 16, r.Style, false, &b);
    ASSERT_EQ(b.Width(), r.W);
    ASSERT_EQ(b.Height(), r.H);
    int n = r.Vertical ? r.H : r.W;
    std::vector<int> line;
    // Samples along the gradient through the middle of the 5 pixels across, at index 2.
    for (int i = 0; i < n; ++i) line.push_back(r.Vertical ? Grey(&b, 2, i) : Grey(&b, i, 2));
    // Turning the reversed styles round lets the checks below expect rising greys for all four.
    if (r.Reversed) std::reverse(line.begin(), line.end());
    // 16 bands over 11 lines: each line shows another band (bands of 0 or 1 lines), in order.
    EXPECT_EQ(line.front(), 0) << r.Style;
    EXPECT_EQ(line.back(), 255) << r.Style;
    for (int i = 1; i < n; ++i) {
      EXPECT_GT(line[size_t(i)], line[size_t(i - 1)]) << r.Style << " line " << i;
      // With 16 colours there are 15 steps from 0 to 255, and 255 / 15 = 17, so a band colour is a
      // multiple of 17. A blended colour between two bands would fail here.
      EXPECT_EQ(line[size_t(i)] % 17, 0) << r.Style << " line " << i;
    }
    // Lines across the bands are of one colour.
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < (r.Vertical ? r.W : r.H); ++j) {
        int x = r.Vertical ? j : i, y = r.Vertical ? i : j;
        EXPECT_EQ(Grey(&b, x, y), line[size_t(r.Reversed ? n - 1 - i : i)]) << r.Style << " " << x << "," << y;
      }
  }
  // A size below 1 leaves the bitmap alone.
  TBitmap untouched;
  CreateGradientRect(0, 10, black, white, 16, gsTop, true, &untouched);
  EXPECT_TRUE(untouched.Empty());
}

TEST(XPDrawing, DitheringBorrowsOnlyThePreviousBandsColourAndRepeatsEvery16Columns) {
  TBitmap b;
  // A fixed seed keeps the random numbers the same from run to run, so the count of borrowed rows
  // does not depend on chance.
  RandSeed = 1;
  CreateGradientRect(40, 64, RGBColor(0, 0, 0), RGBColor(252, 252, 252), 8, gsTop, true, &b);
  // Band i covers rows 8i..8i+7 in colour 36i; a dithered row shows colour 36(i - 1).
  int borrowed = 0;
  for (int y = 0; y < 64; ++y) {
    int band = y / 8, g = Grey(&b, 0, y);
    // Row 17 lies in band 17 / 8 = 2, so it may show 72 or the 36 of band 1. Band 0 has no band
    // before it and must show 0.
    EXPECT_TRUE(g == 36 * band || (band > 0 && g == 36 * (band - 1))) << y << ": " << g;
    if (g != 36 * band) ++borrowed;
    // Column 33 must equal column 1, for example. ASSERT stops at the first difference, where
    // EXPECT could report up to 24 for each row.
    for (int x = 16; x < 40; ++x) ASSERT_EQ(Grey(&b, x, y), Grey(&b, x % 16, y)) << x << "," << y;
  }
  // The loop would also accept plain bands, so at least one borrowed row is needed to prove that
  // dithering took place.
  EXPECT_GT(borrowed, 0);
}

TEST(XPDrawing, GreyConversionLightensAndColourisingReplacesBlack) {
  struct Row {
    TColor In;
    TColor Gray;
    TColor Colorized;
  };
  const TColor blue = RGBColor(0, 0, 255);
  // Grey is the mean of the three channels plus 100, held at 255: (30 + 60 + 90) / 3 = 60 gives
  // 160, and pure red's 85 gives 185. Colourising changes only the black pixel and leaves the
  // other four as they were.
  const Row rows[] = {
      {RGBColor(0, 0, 0), RGBColor(100, 100, 100), blue},
      {RGBColor(30, 60, 90), RGBColor(160, 160, 160), RGBColor(30, 60, 90)},
      {RGBColor(155, 155, 155), RGBColor(255, 255, 255), RGBColor(155, 155, 155)},  // 155 + 100 reaches white
      {RGBColor(156, 156, 157), RGBColor(255, 255, 255), RGBColor(156, 156, 157)},
      {RGBColor(255, 0, 0), RGBColor(185, 185, 185), RGBColor(255, 0, 0)},
  };
  // Both routines change the bitmap they are given, so each gets its own copy of the inputs.
  auto gray = WhiteBitmap(5, 1), colorized = WhiteBitmap(5, 1);
  for (int i = 0; i < 5; ++i) {
    gray->Canvas()->SetPixel(i, 0, rows[i].In);
    colorized->Canvas()->SetPixel(i, 0, rows[i].In);
  }
  ConvertToGray(gray.get());
  ColorizeBitmap(colorized.get(), blue);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(gray->Canvas()->Pixel(i, 0), rows[i].Gray) << i;
    EXPECT_EQ(colorized->Canvas()->Pixel(i, 0), rows[i].Colorized) << i;
  }
}

TEST(XPDrawing, BoundLinesDrawTheChosenSides) {
  struct Row {
    TZqXPBoundLines Lines;
    std::vector<TPoint> Coloured, White;
  };
  // A 10 x 8 rectangle: left column 0, top row 0, right column 9, bottom row 7.
  const Row rows[] = {
      {{blTop, blBottom}, {{0, 0}, {9, 0}, {0, 7}, {9, 7}}, {{0, 3}, {9, 3}, {5, 3}}},
      {{blLeft, blRight}, {{0, 0}, {0, 6}, {9, 0}, {9, 6}}, {{5, 0}, {5, 7}, {0, 7}}},
      {{}, {}, {{0, 0}, {9, 7}}},
  };
  for (const Row& r : rows) {
    auto b = WhiteBitmap(10, 8);
    // In the second row of the table the side lines cover (0, 6) but leave (0, 7) white: without
    // blBottom they stop short of the last row.
    DrawBoundLines(b->Canvas(), r.Lines, clRed, TRect(0, 0, 10, 8));
    for (TPoint p : r.Coloured) EXPECT_EQ(b->Canvas()->Pixel(p.x, p.y), clRed) << p.x << "," << p.y;
    for (TPoint p : r.White) EXPECT_EQ(b->Canvas()->Pixel(p.x, p.y), clWhite) << p.x << "," << p.y;
  }
}

TEST(XPDrawing, PlacedTextFollowsItsAlignment) {
  auto b = WhiteBitmap(120, 30);
  TFont font;
  font.SetColor(clBlack);
  struct Row {
    TAlignment Alignment;
    int Left, Right;  // the text's columns lie within
  };
  const Row rows[] = {{taLeftJustify, 0, 40}, {taCenter, 40, 80}, {taRightJustify, 80, 120}};
  for (const Row& r : rows) {
    // A fresh bitmap for each alignment, or the ink of the earlier ones would be counted again.
    b = WhiteBitmap(120, 30);
    TRect rect(0, 0, 120, 30);
    PlaceText(nullptr, b->Canvas(), "Abc", rect, true, r.Alignment, true, true, &font);
    int inside = CountPixels(b.get(), TRect(r.Left, 0, r.Right, 30), clBlack);
    int all = CountPixels(b.get(), TRect(0, 0, 120, 30), clBlack);
    // Without this check a text that was never drawn would pass the next one with 0 equal to 0.
    EXPECT_GT(inside, 0) << r.Alignment;
    EXPECT_EQ(inside, all) << r.Alignment;
    // Centred vertically: no ink in the top or bottom rows.
    EXPECT_EQ(CountPixels(b.get(), TRect(0, 0, 120, 6), clBlack), 0) << r.Alignment;
    EXPECT_EQ(CountPixels(b.get(), TRect(0, 24, 120, 30), clBlack), 0) << r.Alignment;
  }
}

TEST(XPDrawing, AnEmptyTextStillMeasuresALine) {
  auto b = WhiteBitmap(50, 50);
  TFont font;
  for (const char* text : {"", "&"}) {
    TRect r(0, 0, 50, 50);
    // DT_CALCRECT measures instead of drawing and puts the result in the rectangle, so each text
    // starts with a new one. With accelerators on, "&" only marks the character after it, and here
    // there is none.
    RenderText(nullptr, b->Canvas(), text, DT_CALCRECT, r, true, true, &font);
    EXPECT_GT(r.bottom, 5) << text;
  }
  // "&" without accelerators is a character of its own.
  TRect r(0, 0, 50, 50);
  RenderText(nullptr, b->Canvas(), "&", DT_CALCRECT, r, false, true, &font);
  EXPECT_GT(r.right, 0);
  // The second argument chooses between one line and wrapping: false gives DT_SINGLELINE, true
  // gives DT_WORDBREAK. The ellipsis flag is there in both cases.
  EXPECT_EQ(AlignmentFlags(taCenter, false), UINT(DT_END_ELLIPSIS | DT_CENTER | DT_SINGLELINE));
  EXPECT_EQ(AlignmentFlags(taRightJustify, true), UINT(DT_END_ELLIPSIS | DT_RIGHT | DT_WORDBREAK));
}

}  // namespace
