// The drawing engine on memory bitmaps: each option as pixel probes on a grey destination,
// the rectangle reported, and sources or destinations without pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AuxPixels.h"
#include "Graphics.h"
#include "VmrDraw.h"

namespace {
// Gives the corners as "left,top,right,bottom", so that an expected rectangle can stand as a
// string in the case tables and a failed comparison prints both sides readably.
std::string Text(const TRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// Holds a 10 x 8 grey destination and two small sources. The tests also call SetUp themselves to
// start again, which replaces all three bitmaps, so a raw pointer, canvas or device context taken
// before such a call must not be used after it.
class Draw : public ::testing::Test {
 public:
  void SetUp() override {
    dest = Filled(10, 8, kGrey);
    // red green
    // blue yellow
    quad = Filled(2, 2, clRed);
    quad->Canvas()->SetPixel(1, 0, clLime);
    quad->Canvas()->SetPixel(0, 1, clBlue);
    quad->Canvas()->SetPixel(1, 1, clYellow);
    // red green, for the aspect fits
    wide = Filled(2, 1, clRed);
    wide->Canvas()->SetPixel(1, 0, clLime);
  }

  // Draws the whole source by its canvas alone and returns the rectangle that DrawBitmapCore
  // reports. Modes that need the bitmap itself or a mask fill in their own TVmrImageSource
  // instead.
  TRect Core(TBitmap* source, const TRect& rect, TVmrDrawOptions options, TColor color = clNone) {
    TVmrImageSource s;
    s.Canvas = source->Canvas();
    s.Rect = Rect(0, 0, source->Width(), source->Height());
    TRect drawn;
    DrawBitmapCore(dest->Canvas(), rect, s, color, options, drawn);
    return drawn;
  }

  std::unique_ptr<TBitmap> dest, quad, wide;
};

TEST_F(Draw, PlacesTheSourceByMode) {
  struct Case {
    const char* Name;
    // A pointer to the fixture's member, not to the bitmap: SetUp runs before each case and frees
    // the bitmaps that existed when the table was built.
    std::unique_ptr<TBitmap> Draw::*Source;
    TRect Dest;
    TVmrDrawOptions Options;
    std::string Drawn;
    std::vector<Probe> Probes;
  };
  // Centring leaves (9 - 2) / 2 = 3 to the left, the half dropped, and (8 - 2) / 2 = 3 above.
  // Fitting the height scales 2 x 1 by 8 to 16 x 8, past the 4 pixels of the destination, since
  // nothing is clipped without doClip. Fitting inside 10 x 8 takes the smaller factor, 5, and
  // keeps the corner: 3,2 to 13,7. Tiles start at 1,1 and step by 2, so the column at 7 is the
  // left half of a tile whose right half is cut off.
  const Case cases[] = {
      {"plain",
       &Draw::quad,
       Rect(2, 2, 10, 8),
       0,
       "2,2,4,4",
       {{2, 2, clRed}, {3, 2, clLime}, {2, 3, clBlue}, {3, 3, clYellow}, {4, 2, kGrey}, {1, 1, kGrey}}},
      {"centre",
       &Draw::quad,
       Rect(0, 0, 9, 8),
       doCenter,
       "3,3,5,5",
       {{3, 3, clRed}, {4, 4, clYellow}, {2, 3, kGrey}, {5, 5, kGrey}}},
      {"stretch",
       &Draw::quad,
       Rect(0, 0, 10, 8),
       doStretch,
       "0,0,10,8",
       {{1, 1, clRed}, {8, 1, clLime}, {1, 6, clBlue}, {8, 6, clYellow}}},
      {"fit the width",
       &Draw::wide,
       Rect(0, 0, 10, 8),
       doStretch | doFitWidth,
       "0,0,10,5",
       {{1, 1, clRed}, {8, 4, clLime}, {5, 6, kGrey}}},
      {"fit the height",
       &Draw::wide,
       Rect(0, 0, 4, 8),
       doStretch | doFitHeight,
       "0,0,16,8",
       {{1, 1, clRed}, {7, 7, clRed}, {9, 1, clLime}}},
      {"fit inside",
       &Draw::wide,
       Rect(3, 2, 13, 10),
       doStretch | doFitInside,
       "3,2,13,7",
       {{4, 3, clRed}, {9, 6, clLime}, {5, 7, kGrey}, {2, 3, kGrey}}},
      {"tile, cut to the destination",
       &Draw::quad,
       Rect(1, 1, 8, 6),
       doTile,
       "1,1,8,6",
       {{1, 1, clRed},
        {2, 1, clLime},
        {3, 2, clBlue},
        {7, 1, clRed},
        {7, 5, clRed},
        {2, 5, clLime},
        {8, 1, kGrey},
        {1, 6, kGrey},
        {0, 0, kGrey}}},
      {"tile over stretch and centre",
       &Draw::quad,
       Rect(0, 0, 4, 4),
       doTile | doStretch | doCenter,
       "0,0,4,4",
       {{0, 0, clRed}, {3, 3, clYellow}, {2, 0, clRed}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Grey probes prove that a pixel was left alone only if no earlier case has painted it.
    SetUp();
    EXPECT_EQ(Text(Core((this->*c.Source).get(), c.Dest, c.Options)), c.Drawn);
    ExpectPixels(dest.get(), c.Probes);
  }
}

// Each way starts from fresh bitmaps, because the grey that shows through must not be a leftover
// and the quad itself is altered along the way.
TEST_F(Draw, MakesPixelsTransparentThreeWays) {
  // Colour key: yellow lets the grey through.
  Core(quad.get(), Rect(2, 2, 10, 8), doColorKey, clYellow);
  ExpectPixels(dest.get(), {{2, 2, clRed}, {3, 2, clLime}, {2, 3, clBlue}, {3, 3, kGrey}});
  SetUp();
  Core(quad.get(), Rect(2, 2, 10, 8), doColorKey | doCenter, clBlue);  // a dark key as well as a light one
  // The 8 x 6 rectangle centres the quad at 2 + 3 and 2 + 2, so it covers 5,4 to 7,6 and its blue
  // lower left pixel falls on 5,5.
  ExpectPixels(dest.get(), {{5, 4, clRed}, {6, 4, clLime}, {5, 5, kGrey}, {6, 5, clYellow}});

  // Brush copy: the bitmap's transparent colour becomes the given colour.
  SetUp();
  quad->SetTransparentColor(clLime);
  TVmrImageSource source;
  // The source is given by its bitmap here, not by a canvas, because the colour to be replaced is
  // a setting of the bitmap.
  source.Bitmap = quad.get();
  source.Rect = Rect(0, 0, 2, 2);
  TRect drawn;
  DrawBitmapCore(dest->Canvas(), Rect(0, 0, 10, 8), source, clAqua, doBrushCopy | doStretch, drawn);
  // Stretched, the lime pixel fills the upper right quarter, x from 5 and y up to 3, so 8,1 must
  // now be aqua.
  ExpectPixels(dest.get(), {{1, 1, clRed}, {8, 1, clAqua}, {1, 6, clBlue}, {8, 6, clYellow}});

  // A mask: white where transparent, over an image that is black there.
  SetUp();
  auto mask = Filled(2, 2, clBlack, pf1bit);
  mask->Canvas()->SetPixel(0, 0, clWhite);
  quad->Canvas()->SetPixel(0, 0, clBlack);
  HDC dc = dest->Canvas()->Handle();
  // GDI paints the 0 bits of a monochrome source in the destination's text colour and the 1 bits
  // in its background colour. Drawing with a mask may therefore have to change both, and the
  // caller must find them as they were.
  const COLORREF text = GetTextColor(dc), back = GetBkColor(dc);
  // Starting from an empty source drops the bitmap set for the brush copy, so that only the canvas
  // and the mask count.
  source = TVmrImageSource();
  source.Canvas = quad->Canvas();
  source.Mask = mask->Canvas();
  source.Rect = Rect(0, 0, 2, 2);
  DrawBitmapCore(dest->Canvas(), Rect(4, 4, 10, 8), source, clNone, doMask | doTile, drawn);
  // Tiles start at 4,4 and step by 2, so 6,4 is again an upper left pixel and must be as
  // transparent as 4,4: the mask is tiled along with the image.
  ExpectPixels(dest.get(),
               {{4, 4, kGrey}, {5, 4, clLime}, {4, 5, clBlue}, {5, 5, clYellow}, {6, 4, kGrey}, {7, 5, clYellow}});
  EXPECT_EQ(GetTextColor(dc), text);
  EXPECT_EQ(GetBkColor(dc), back);
}

TEST_F(Draw, ClipsToTheDestinationMovedByTheRegionOffset) {
  // Fitting the height makes 16 pixels of width: without clipping they pass the destination.
  auto clipped = [this](int32_t offset, TVmrDrawOptions options) {
    SetUp();
    TVmrImageSource source;
    source.Canvas = wide->Canvas();
    source.Rect = Rect(0, 0, 2, 1);
    DrawBitmapClipped(dest->Canvas(), Rect(0, 0, 6, 8), source, clNone, offset, options | doStretch | doFitHeight);
  };
  clipped(0, 0);
  ExpectPixels(dest.get(), {{1, 1, clRed}, {9, 1, clLime}});
  clipped(0, doClip);
  ExpectPixels(dest.get(), {{1, 1, clRed}, {5, 1, clRed}, {6, 1, kGrey}, {9, 1, kGrey}});
  // The offset packs x into the low 16 bits and y into the high ones, here 2 and 1. The visible
  // area 0,0 to 6,8 moves to 2,1 to 8,9, which is why 2,0 and 8,1 stay grey while 7,1 is red.
  clipped(2 | (1 << 16), doClip);
  ExpectPixels(dest.get(), {{1, 1, kGrey}, {2, 0, kGrey}, {2, 1, clRed}, {7, 1, clRed}, {8, 1, kGrey}});
  // The clip goes again afterwards.
  dest->Canvas()->Brush()->SetColor(clWhite);
  // Both corners lie outside the last clip area, so they would stay grey if the clip were still
  // selected.
  dest->Canvas()->FillRect(Rect(0, 0, 10, 8));
  ExpectPixels(dest.get(), {{0, 0, clWhite}, {9, 7, clWhite}});
}

TEST_F(Draw, NothingWithoutPixelsOnEitherSide) {
  const TVmrDrawOptions modes[] = {0, doStretch, doStretch | doFitInside, doTile, doCenter};
  for (TVmrDrawOptions options : modes) {
    SCOPED_TRACE(options);
    TVmrImageSource source;
    source.Canvas = quad->Canvas();
    source.Rect = Rect(1, 1, 1, 2);  // no width
    // Starts with values other than zero, so that the zeros below must have been written by the
    // call.
    TRect drawn(1, 1, 1, 1);
    DrawBitmapCore(dest->Canvas(), Rect(0, 0, 10, 8), source, clNone, options, drawn);
    EXPECT_EQ(Text(drawn), "0,0,0,0");
    source.Rect = Rect(0, 0, 2, 2);
    // The destination has a height of 3 but no width; one missing side is enough to draw nothing.
    DrawBitmapCore(dest->Canvas(), Rect(5, 5, 5, 8), source, clNone, options, drawn);
    EXPECT_EQ(Text(drawn), "0,0,0,0");
    ExpectPixels(dest.get(), {{0, 0, kGrey}, {5, 5, kGrey}});
  }
}

TEST_F(Draw, WholeBitmapsWithTheirPalettes) {
  auto paletted = Filled(2, 2, clRed, pf8bit);
  paletted->Canvas()->SetPixel(1, 1, clYellow);
  TRect drawn;
  DrawBitmapEx(dest->Canvas(), Rect(0, 0, 10, 8), paletted.get(), drawn, clYellow,
               doRealizePalette | doColorKey | doStretch);
  EXPECT_EQ(Text(drawn), "0,0,10,8");
  // Yellow is the lower right pixel; stretched it covers x from 5 and y from 4, so the key leaves
  // 8,6 grey.
  ExpectPixels(dest.get(), {{1, 1, clRed}, {8, 6, kGrey}});

  SetUp();
  // Tiles from 1,1 put an odd offset of 3,3 at 4,4, which is the yellow pixel; 5,5 is the first
  // pixel outside.
  DrawBitmapPalette(dest->Canvas(), Rect(1, 1, 5, 5), paletted.get(), clNone, 0, doRealizePalette | doTile | doClip);
  ExpectPixels(dest.get(), {{1, 1, clRed}, {4, 4, clYellow}, {5, 5, kGrey}});

  // A bitmap whose pen stands at x = -1 is left out.
  SetUp();
  quad->Canvas()->MoveTo(-1, 0);
  DrawBitmapEx(dest->Canvas(), Rect(0, 0, 10, 8), quad.get(), drawn, clNone, doStretch);
  DrawBitmapPalette(dest->Canvas(), Rect(0, 0, 10, 8), quad.get(), clNone, 0, doStretch);
  // The rectangle still held 0,0,10,8 from the first call, so the zeros show that a bitmap left
  // out also resets it. The second call reports no rectangle and is judged by the pixel alone.
  EXPECT_EQ(Text(drawn), "0,0,0,0");
  ExpectPixels(dest.get(), {{1, 1, kGrey}});
}

TEST(DrawHelpers, FillAndCaptureWithMask) {
  TBitmap bitmap;
  // The bitmap takes the size of the rectangle, 8 - 3 by 5 - 3, and ignores its position.
  FillBitmap(&bitmap, Rect(3, 3, 8, 5), clLime);
  EXPECT_EQ(bitmap.Width(), 5);
  EXPECT_EQ(bitmap.Height(), 2);
  EXPECT_EQ(ColorToRGB(bitmap.Canvas()->Pixel(4, 1)), ColorToRGB(clLime));
  FillBitmap(&bitmap, Rect(3, 3, 3, 5), clRed);
  EXPECT_EQ(bitmap.Width(), 5) << "an empty rectangle changes nothing";
  FillBitmap(nullptr, Rect(0, 0, 2, 2), clRed);

  auto source = Filled(4, 2, clBlue);
  source->Canvas()->SetPixel(2, 1, clRed);
  TBitmap mask, image;
  // The capture starts at x = 1, so the red pixel at 2,1 lands on 1,1 of both results. Black in
  // the image with white in the mask is the pair that doMask expects.
  CaptureWithMask(source->Canvas(), Rect(1, 0, 4, 2), &mask, clRed, &image);
  EXPECT_EQ(image.Width(), 3);
  EXPECT_TRUE(mask.Monochrome());
  EXPECT_EQ(ColorToRGB(image.Canvas()->Pixel(1, 1)), 0) << "the key colour becomes black";
  EXPECT_EQ(ColorToRGB(image.Canvas()->Pixel(0, 0)), ColorToRGB(clBlue));
  EXPECT_EQ(ColorToRGB(mask.Canvas()->Pixel(1, 1)), ColorToRGB(clWhite));
  EXPECT_EQ(ColorToRGB(mask.Canvas()->Pixel(0, 1)), 0);
}

TEST(DrawHelpers, AspectFitRoundsHalvesToEven) {
  struct Case {
    TRect Source, Dest;
    std::string Fit;
  };
  // Plain rounding up of halves would turn 2.5 into 3. The fourth case shows that only the size of
  // the source counts while the corner of the destination is kept, and the last that an empty
  // source gives an empty rectangle at that corner.
  const Case cases[] = {
      {Rect(0, 0, 2, 1), Rect(0, 0, 10, 8), "0,0,10,5"},
      {Rect(0, 0, 4, 3), Rect(0, 0, 10, 10), "0,0,10,8"},  // 7.5 to 8
      {Rect(0, 0, 5, 10), Rect(0, 0, 10, 5), "0,0,2,5"},   // 2.5 to 2
      {Rect(5, 5, 7, 6), Rect(3, 4, 13, 12), "3,4,13,9"},
      {Rect(0, 0, 0, 4), Rect(3, 4, 13, 12), "3,4,3,4"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(AspectFitRect(c.Source, c.Dest)), c.Fit) << Text(c.Source);
}

TEST(DrawHelpers, ColorStepsAndPalettes) {
  // The white entry must be gone after the first call: true as the last argument replaces the
  // list, false appends to it.
  std::vector<TColor> steps{clWhite};
  ComputeColorSteps(RGBColor(0, 0, 255), clBlack, 16, &steps, true);
  ASSERT_EQ(steps.size(), 16u);
  EXPECT_EQ(steps.front(), RGBColor(0, 0, 255));
  EXPECT_EQ(steps.back(), clBlack);
  // Three steps from 0 to 100 are 0, 50 and 100. Without the first, 50 lands at index 16 and 100
  // at 17, which makes 18 entries.
  ComputeColorSteps(clBlack, RGBColor(100, 0, 0), 3, &steps, false);  // appended without the first
  ASSERT_EQ(steps.size(), 18u);
  EXPECT_EQ(steps[16], RGBColor(50, 0, 0));
  // A single step is the start colour; the end colour is not reached.
  ComputeColorSteps(clRed, clBlue, 1, &steps, true);
  EXPECT_EQ(steps, std::vector<TColor>{clRed});
  ComputeColorSteps(clRed, clBlue, 0, &steps, true);
  EXPECT_EQ(steps.size(), 1u) << "no steps change nothing";
  ComputeColorSteps(clBtnFace, clBtnFace, 2, &steps, true);
  // System colours are resolved to plain RGB values before they enter the list.
  EXPECT_EQ(steps.front(), TColor(ColorToRGB(clBtnFace)));
  ComputeColorSteps(clRed, clBlue, 4, nullptr, true);

  EXPECT_EQ(CreateColorPalette(nullptr), nullptr);
  std::vector<TColor> none;
  EXPECT_EQ(CreateColorPalette(&none), nullptr);
  HPALETTE palette = CreateColorPalette(&steps);
  ASSERT_NE(palette, nullptr);
  PALETTEENTRY entry;
  EXPECT_EQ(GetPaletteEntries(palette, 0, 1, &entry), 1u);
  // The palette is a GDI object that belongs to the caller, who has to delete it.
  DeleteObject(palette);
}
}  // namespace
