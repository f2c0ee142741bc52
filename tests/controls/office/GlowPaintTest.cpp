// The glow-button painter on memory bitmaps: the two halves of the face, the radial glow's
// centre, the frame of each piece of a joined row and its joints, focus marks, the split
// face, the arrow pixel by pixel, glyph placement, measured sizes per layout against the
// canvas's own text extents, odd sizes, and the colour, outline and picture routines.
#include "KsqGlowPaint.h"
#include "OfficeSampleSupport.h"
#include "OfficeTestSupport.h"

// A stand-in of the toolbar library's quick-access toolbar, known by its class name.
class TKsqQuickAccessToolBar : public TPanel {
  CLASSLIB_CLASS(TKsqQuickAccessToolBar, TPanel)
  explicit TKsqQuickAccessToolBar(TComponent* owner) : TPanel(owner) {}
};
CLASSLIB_IMPLEMENT(TKsqQuickAccessToolBar)

namespace {

// The three colours differ from each other and from the grey of the canvas, so one pixel tells
// whether upper half, lower half, frame or nothing was painted there. TColor keeps red in the low
// byte: kBorder has red 0x80, green 0x40 and blue 0x40.
constexpr TColor kUpper = TColor(0x30C0F0), kLower = TColor(0xA06020), kBorder = TColor(0x404080);

// Both halves plain: each fill from one colour to the same.
TKsqGlowStateLook Plain(TColor upper, TColor lower, TColor border = kBorder) {
  // The fields go by position: Color, ColorTo, ColorMirror, ColorMirrorTo, the border, then the
  // gradient kinds of the upper and lower half. A change of their order in the struct would
  // silently swap colours here.
  return {upper, upper, lower, lower, border, ggVertical, ggVertical};
}

// Canvas makes the surface, Paint fills in the settings for it, and a test changes single fields
// before it calls DrawGlowButton or Measure. The paint record holds plain pointers to the bitmap's
// canvas and to the fixture's font, so the bitmap must stay alive as long as its record is used.
class GlowPaintTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    font.SetName("Tahoma");
    font.SetSize(8);
    font.SetColor(clBlack);
  }
  // A 24-bit bitmap of the size, grey before the painter draws on it.
  std::unique_ptr<TBitmap> Canvas(int width, int height) {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf24bit);
    b->SetSize(width, height);
    b->Canvas()->Brush()->SetColor(kGrey);
    b->Canvas()->FillRect(TRect(0, 0, width, height));
    return b;
  }
  // The caption is off so that text cannot cover a pixel under test; tests about text switch it on
  // and set Caption themselves. Fields not set here keep the record's own defaults.
  TGlowButtonPaint Paint(TBitmap* b) {
    TGlowButtonPaint p;
    p.Canvas = b->Canvas();
    p.Rect = TRect(0, 0, b->Width(), b->Height());
    p.Colors = Plain(kUpper, kLower);
    p.Font = &font;
    p.DrawCaption = false;
    return p;
  }
  // The size DrawGlowButton measures for the paint's settings.
  TSize Measure(TGlowButtonPaint p) {
    // The record comes by value, so MeasureOnly stays off in the caller's copy, which can still be
    // drawn afterwards.
    p.MeasureOnly = true;
    return DrawGlowButton(p);
  }
  // Any pixel that still has this colour after a call counts as untouched by the painter.
  static constexpr TColor kGrey = TColor(0x7F7F7F);
  TFont font;
};

std::unique_ptr<TBitmap> SolidBitmap(int size, TColor color) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(size, size);
  b->Canvas()->Brush()->SetColor(color);
  b->Canvas()->FillRect(TRect(0, 0, size, size));
  return b;
}

TEST_F(GlowPaintTest, TheUpperHalfCoversTheOverlapOfTheTwoHalves) {
  auto b = Canvas(100, 41);
  // Without the frame the outermost rows and columns show the face itself, so rows 0 and 40 can be
  // tested.
  TGlowButtonPaint p = Paint(b.get());
  p.DrawFrame = false;
  DrawGlowButton(p);
  // Upper 0..(41 - 20), lower from 41 div 2 - 1 = 19: rows 19 and 20 are the upper's.
  for (int y : {0, 10, 20}) EXPECT_EQ(PixelOf(b.get(), 50, y), RgbOf(kUpper)) << y;
  for (int y : {21, 30, 40}) EXPECT_EQ(PixelOf(b.get(), 50, y), RgbOf(kLower)) << y;
  EXPECT_EQ(PixelOf(b.get(), 0, 0), RgbOf(kUpper));
  // Transparent paint leaves background and frame alone.
  auto clear = Canvas(100, 41);
  TGlowButtonPaint none = Paint(clear.get());
  none.TransparentPaint = true;
  DrawGlowButton(none);
  // All 4100 pixels are counted, since a stray line at an edge would escape single samples.
  EXPECT_EQ(CountPixels(clear.get(), TRect(0, 0, 100, 41), kGrey), 100 * 41);
}

TEST_F(GlowPaintTest, LinearAndRadialFillsStartAndCentreWhereTheyShould) {
  auto b = Canvas(100, 41);
  TGlowButtonPaint p = Paint(b.get());
  p.DrawFrame = false;
  // Four different colours show which end of which half each field colours. In order they are
  // Color, ColorTo, ColorMirror and ColorMirrorTo.
  p.Colors = {clWhite, clRed, clBlue, clLime, kBorder, ggVertical, ggVertical};
  DrawGlowButton(p);
  // Upper from Color down to ColorTo, lower from ColorMirrorTo down to ColorMirror.
  EXPECT_TRUE(ColorNear(b->Canvas()->Pixel(50, 0), clWhite, 16));
  EXPECT_TRUE(ColorNear(b->Canvas()->Pixel(50, 20), clRed, 24));
  // The lower fill starts at row 19 but its first two rows are covered by the upper half. Row 21
  // is therefore already about 2/22 of the way to blue, a shift of some 23 per channel, which the
  // tolerance of 24 just admits.
  EXPECT_TRUE(ColorNear(b->Canvas()->Pixel(50, 21), clLime, 24));
  EXPECT_TRUE(ColorNear(b->Canvas()->Pixel(50, 40), clBlue, 16));

  // Radial: the centre colour sits at the middle of the top edge (upper: ColorTo) and of
  // the bottom edge (lower: ColorMirrorTo); the surround colour away from it.
  p.Colors.Gradient = p.Colors.GradientMirror = ggRadial;
  DrawGlowButton(p);
  EXPECT_TRUE(ColorNear(b->Canvas()->Pixel(50, 0), clRed, 24));
  EXPECT_TRUE(ColorNear(b->Canvas()->Pixel(50, 40), clLime, 24));
  // Column 1 is about as far from the centre at x 50 as the face allows, so the surround colour
  // dominates there; the wider tolerance allows for what is left of the centre colour.
  EXPECT_TRUE(ColorNear(b->Canvas()->Pixel(1, 20), clWhite, 40));
  EXPECT_TRUE(ColorNear(b->Canvas()->Pixel(1, 22), clBlue, 40));
}

TEST_F(GlowPaintTest, FramePiecesAndJointsFollowThePosition) {
  // A negative percentage darkens. Joints between pieces use this slightly darker border colour,
  // which keeps them distinct from the outer frame in an exact comparison.
  const TColor shade = DarkenColorPercent(kBorder, -5);
  const TColor light = TColor(0xE6E6E6);  // white 10 % darker
  // In the last two columns kGrey is a marker and not an expected colour: for TopLeft it means a
  // rounded corner, for LeftNearTop it means that the pixel is not checked. The table shows that
  // an inner left edge is light while the button is up and shaded while it is down, and that the
  // light line leaves the row below the top frame to the face.
  struct Case {
    TButtonPosition Position;
    bool Down;
    TColor Left, Right, TopLeft;  // (0, 20), (99, 20), (0, 0)
    TColor LeftNearTop;           // (0, 1)
  };
  // clang-format off
  const Case cases[] = {
    {bpStandalone, false, kBorder, kBorder, kGrey,   kGrey},
    {bpLeft,       false, kBorder, shade,   kGrey,   kGrey},
    {bpMiddle,     false, light,   shade,   kBorder, kUpper},
    {bpMiddle,     true,  shade,   shade,   shade,   shade},
    {bpRight,      false, light,   kBorder, kBorder, kUpper},
    {bpRight,      true,  shade,   kBorder, shade,   shade},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "position " << int(c.Position) << (c.Down ? " down" : ""));
    auto b = Canvas(100, 41);
    TGlowButtonPaint p = Paint(b.get());
    p.Position = c.Position;
    p.Down = c.Down;
    DrawGlowButton(p);
    EXPECT_EQ(PixelOf(b.get(), 0, 20), RgbOf(c.Left));
    EXPECT_EQ(PixelOf(b.get(), 99, 20), RgbOf(c.Right));
    // The top and bottom edges carry the frame colour in each position and state of the table;
    // only the ends of a piece vary.
    EXPECT_EQ(PixelOf(b.get(), 50, 0), RgbOf(kBorder));
    EXPECT_EQ(PixelOf(b.get(), 50, 40), RgbOf(kBorder));
    // The rounded corners keep their corner pixel; a straight end is framed there.
    const TColor corner = b->Canvas()->Pixel(0, 0);
    if (c.TopLeft == kGrey) {
      // A rounded corner may be blended with its surroundings, so the test asks only that it is
      // not the plain frame colour.
      EXPECT_NE(corner, TColor(ColorToRGB(kBorder)));
    } else {
      EXPECT_EQ(corner, TColor(ColorToRGB(c.TopLeft)));
    }
    if (c.LeftNearTop != kGrey) {
      EXPECT_EQ(PixelOf(b.get(), 0, 1), RgbOf(c.LeftNearTop));
    }
  }
  // Hot counts as down for the joints; without Rounded the standalone corner is framed.
  auto b = Canvas(100, 41);
  TGlowButtonPaint p = Paint(b.get());
  p.Position = bpRight;
  p.Hot = true;
  DrawGlowButton(p);
  EXPECT_EQ(PixelOf(b.get(), 0, 20), RgbOf(shade));
  p.Position = bpStandalone;
  p.Rounded = false;
  // The same bitmap is painted over. The previous pass had a joint at the left end and a rounded
  // corner at the right, so the frame colour at both corners can only come from this call.
  DrawGlowButton(p);
  EXPECT_EQ(PixelOf(b.get(), 0, 0), RgbOf(kBorder));
  EXPECT_EQ(PixelOf(b.get(), 99, 40), RgbOf(kBorder));
}

TEST_F(GlowPaintTest, FocusMarksAreALightFrameAndADottedOneInside) {
  auto b = Canvas(100, 41);
  TGlowButtonPaint p = Paint(b.get());
  p.FocusBorder = true;
  DrawGlowButton(p);
  // The marks nest from outside in: row 0 is the frame, row 1 the light focus frame, row 2 the
  // dots, and row 3 is face again.
  EXPECT_EQ(PixelOf(b.get(), 50, 1), RgbOf(kGlowPaintColors.FocusFrame));
  EXPECT_EQ(PixelOf(b.get(), 1, 20), RgbOf(kGlowPaintColors.FocusFrame));
  // Every other pixel or so along the dotted line.
  const int dots = CountPixels(b.get(), TRect(10, 2, 90, 3), kGlowPaintColors.FocusDots);
  EXPECT_GE(dots, 20);
  EXPECT_LE(dots, 60);
  EXPECT_EQ(PixelOf(b.get(), 50, 3), RgbOf(kUpper));
}

TEST_F(GlowPaintTest, TheArrowIsDrawnPixelByPixel) {
  // Points are offsets from the arrow's origin. Body is the triangle of 5 + 3 + 1 = 9 pixels, in
  // rows when it points down and in columns when it points right; Light lists the pixels of its
  // highlight along the slanting edges.
  struct Case {
    bool Down;
    std::vector<TPoint> Body, Light;
  };
  const Case cases[] = {
      {true,
       {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {1, 1}, {2, 1}, {3, 1}, {2, 2}},
       {{0, 1}, {4, 1}, {1, 2}, {3, 2}, {2, 3}}},
      {false, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 1}, {1, 2}, {1, 3}, {2, 2}}, {{2, 1}, {1, 4}, {3, 2}}},
  };
  for (const Case& c : cases) {
    auto b = Canvas(10, 10);
    // The origin (3, 2) leaves room on all sides, so a pixel drawn outside the listed shape still
    // lands on the bitmap and is counted below.
    DrawShadowedArrow(b->Canvas(), TPoint(3, 2), clBlack, c.Down, clWhite);
    for (const TPoint& p : c.Body) EXPECT_EQ(PixelOf(b.get(), 3 + p.x, 2 + p.y), RgbOf(clBlack)) << p.x << "," << p.y;
    for (const TPoint& p : c.Light) EXPECT_EQ(PixelOf(b.get(), 3 + p.x, 2 + p.y), RgbOf(clWhite)) << p.x << "," << p.y;
    // The totals complete the check: the loops prove that the listed pixels are set, the counts
    // prove that no others are.
    EXPECT_EQ(CountPixels(b.get(), TRect(0, 0, 10, 10), clBlack), 9);
    EXPECT_EQ(CountPixels(b.get(), TRect(0, 0, 10, 10), clWhite), int(c.Light.size()));
  }
  // On a button without caption the arrow is centred in the 14-pixel part; grey when
  // disabled.
  for (bool enabled : {true, false}) {
    auto b = Canvas(100, 41);
    TGlowButtonPaint p = Paint(b.get());
    p.DropDownButton = true;
    p.Enabled = enabled;
    DrawGlowButton(p);
    const TColor arrow = enabled ? clBlack : kGlowPaintColors.Disabled;
    // The 5 by 3 arrow leaves 9 of the part's 14 columns free, 4 of them to its left, and 38 of
    // the 41 rows, 19 above it. The last term of the y sum moves it one row further down.
    EXPECT_EQ(BoxOf(b.get(), arrow), TRect(90, 20, 95, 23)) << enabled;  // x 86 + 4, y 19 + 1
    // This is the highlight below the tip, offset (2, 3) from the arrow's origin. It stays white
    // for a disabled button too.
    EXPECT_EQ(PixelOf(b.get(), 92, 23), RgbOf(clWhite));
  }
}

TEST_F(GlowPaintTest, TheSplitFaceDarkensThePartThatIsNotActive) {
  const TColor darker = DarkenColorPercent(kUpper, -10);
  // Highlight 2 leaves the main part in its own colour and darkens the arrow's part; 1 does the
  // reverse. Main and Arrow are sample points, one well inside each part. With the arrow at the
  // bottom, the sample at row 34 expects a shade of kUpper although an undivided face shows kLower
  // there, so that part does not simply continue the lower half.
  struct Case {
    TDropDownPosition Position;
    int Highlight;
    TPoint Main, Arrow;
    TColor MainColour, ArrowColour;
  };
  // clang-format off
  const Case cases[] = {
    {dpRight,  2, {40, 5}, {94, 5},  kUpper, darker},
    {dpRight,  1, {40, 5}, {94, 5},  darker, kUpper},
    {dpBottom, 2, {40, 5}, {40, 34}, kUpper, darker},
    {dpBottom, 1, {40, 5}, {40, 34}, darker, kUpper},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "position " << int(c.Position) << " highlight " << c.Highlight);
    auto b = Canvas(100, 41);
    TGlowButtonPaint p = Paint(b.get());
    p.DropDownButton = true;
    p.DropDownPosition = c.Position;
    p.SplitLook = true;
    p.DropDownHighlight = c.Highlight;
    DrawGlowButton(p);
    // The tolerance of 2 absorbs rounding in the darkening and in the fill.
    EXPECT_TRUE(ColorNear(b->Canvas()->Pixel(c.Main.x, c.Main.y), c.MainColour, 2));
    EXPECT_TRUE(ColorNear(b->Canvas()->Pixel(c.Arrow.x, c.Arrow.y), c.ArrowColour, 2));
  }
  // The separator in the frame colour along the part's inner edge.
  auto b = Canvas(100, 41);
  TGlowButtonPaint p = Paint(b.get());
  p.DropDownButton = p.SplitLook = true;
  DrawGlowButton(p);
  // The arrow's part starts at 100 - 14 = 86, and the separator occupies that first column.
  EXPECT_EQ(PixelOf(b.get(), 86, 20), RgbOf(kBorder));
  // Split governs the separator apart from SplitLook, which stays on. Repainting the same bitmap
  // also shows that the face covers the old line.
  p.Split = false;
  DrawGlowButton(p);
  EXPECT_NE(PixelOf(b.get(), 86, 20), RgbOf(kBorder));
}

TEST_F(GlowPaintTest, GlyphsAreCentredWithoutCaptionAndOneByOneBitmapsIgnored) {
  auto red = SolidBitmap(16, clRed);
  // A 16-pixel glyph on the 100 by 41 face starts at (100 - 16) / 2 = 42 and (41 - 16) / 2 = 12.
  // With the arrow at the right x becomes (100 - 14 - 8 - 16) / 2 = 31; with the arrow at the
  // bottom y becomes (41 - 14 - 8 - 16) / 2 = 1, both rounded down.
  struct Case {
    bool DropDown;
    TDropDownPosition Position;
    TRect Box;
  };
  const Case cases[] = {
      {false, dpRight, TRect(42, 12, 58, 28)},
      // The arrow's side takes 14 pixels and 8 more from the centring.
      {true, dpRight, TRect(31, 12, 47, 28)},
      {true, dpBottom, TRect(42, 1, 58, 17)},
  };
  for (const Case& c : cases) {
    auto b = Canvas(100, 41);
    TGlowButtonPaint p = Paint(b.get());
    p.GlyphBitmap = red.get();
    p.DropDownButton = c.DropDown;
    p.DropDownPosition = c.Position;
    DrawGlowButton(p);
    EXPECT_EQ(BoxOf(b.get(), clRed), c.Box) << c.DropDown << " " << int(c.Position);
  }
  // A forced size stretches a smaller glyph, drawn transparent (its bottom-left colour).
  auto small = SolidBitmap(8, clRed);
  // The white pixel sets the key colour. Stretched to double size it leaves a small gap in the
  // corner, yet the red box keeps its full extent, as the rest of the left column and bottom row
  // is red.
  small->Canvas()->SetPixel(0, 7, clWhite);
  auto b = Canvas(100, 41);
  TGlowButtonPaint p = Paint(b.get());
  p.GlyphBitmap = small.get();
  p.ForcedGlyphSize = TSize(16, 16);
  DrawGlowButton(p);
  EXPECT_EQ(BoxOf(b.get(), clRed), TRect(42, 12, 58, 28));
  // One pixel is no glyph: nothing drawn, nothing measured.
  auto dot = SolidBitmap(1, clRed);
  auto clean = Canvas(100, 41);
  TGlowButtonPaint q = Paint(clean.get());
  q.GlyphBitmap = dot.get();
  DrawGlowButton(q);
  EXPECT_EQ(BoxOf(clean.get(), clRed), NoPixels);
  q.DrawCaption = true;
  q.Caption = "Read";
  q.AntiAlias = aaNone;
  // The copy differs only in having no glyph. Equal widths prove that a one-pixel bitmap adds
  // neither its own width nor the spacing between glyph and text.
  EXPECT_EQ(Measure(q).cx, Measure([&] {
                             TGlowButtonPaint r = q;
                             r.GlyphBitmap = nullptr;
                             return r;
                           }())
                               .cx);
}

TEST_F(GlowPaintTest, ImageListAndPictureGlyphs) {
  TImageList images(nullptr);
  auto square = SolidBitmap(16, clLime);
  // No pixel of the square is fuchsia, so the mask hides nothing and the whole 16 by 16 image must
  // appear.
  images.AddMasked(square.get(), clFuchsia);
  auto b = Canvas(100, 41);
  TGlowButtonPaint p = Paint(b.get());
  p.Images = &images;
  p.ImageIndex = 0;
  DrawGlowButton(p);
  EXPECT_EQ(BoxOf(b.get(), clLime), TRect(42, 12, 58, 28));
  p.ImageIndex = -1;
  auto none = Canvas(100, 41);
  // The record is pointed at a fresh bitmap, because the lime of the first call must not be
  // mistaken for output of the second.
  p.Canvas = none->Canvas();
  DrawGlowButton(p);
  EXPECT_EQ(BoxOf(none.get(), clLime), NoPixels);

  // A BMP picture: its bottom-left colour (white) is transparent.
  TGDIPPicture picture;
  MakeDiscPicture(&picture, 16, clNavy);
  auto pictured = Canvas(100, 41);
  TGlowButtonPaint q = Paint(pictured.get());
  q.Picture = &picture;
  DrawGlowButton(q);
  // The picture occupies (42, 12) to (58, 28), so (50, 20) is the middle of the disc and (42, 12)
  // a corner outside it, where the face must show through.
  EXPECT_EQ(PixelOf(pictured.get(), 50, 20), RgbOf(clNavy));
  EXPECT_EQ(CountPixels(pictured.get(), TRect(0, 0, 100, 41), clWhite), 0);
  EXPECT_EQ(PixelOf(pictured.get(), 42, 12), RgbOf(kUpper));
}

// The same image is drawn under two kinds of parent. Below a plain panel its white half is
// painted; below the quick-access toolbar white is the key colour and the face shows instead.
TEST_F(GlowPaintTest, OnAQuickAccessToolBarImagesDrawThroughGdiplusWithTheirCornerColourKeyedOut) {
  TImageList images(nullptr);
  auto square = SolidBitmap(16, clLime);
  square->Canvas()->Brush()->SetColor(clWhite);
  square->Canvas()->FillRect(TRect(0, 8, 16, 16));  // the bottom half white, as its bottom-left pixel
  images.AddMasked(square.get(), clFuchsia);
  // The form owns the panels made in the loop and frees them when it goes out of scope, so the raw
  // news need no delete.
  TForm owner(nullptr);
  for (bool quickAccess : {false, true}) {
    TWinControl* parent = quickAccess ? static_cast<TWinControl*>(new TKsqQuickAccessToolBar(&owner))
                                      : static_cast<TWinControl*>(new TPanel(&owner));
    auto* button = new TPanel(&owner);
    button->SetParent(parent);
    auto b = Canvas(100, 41);
    TGlowButtonPaint p = Paint(b.get());
    // The painter gets only the button; the kind of toolbar is found through the button's parent.
    p.Button = button;
    p.Images = &images;
    p.ImageIndex = 0;
    DrawGlowButton(p);
    EXPECT_EQ(PixelOf(b.get(), 45, 15), RgbOf(clLime)) << quickAccess;
    // The image covers rows 12 to 27 and its white half rows 20 to 27. Row 24 therefore lies in
    // that half and also in the lower half of the face, which is why kLower shows through.
    EXPECT_EQ(PixelOf(b.get(), 45, 24), quickAccess ? RgbOf(kLower) : RgbOf(clWhite)) << quickAccess;
  }
}

TEST_F(GlowPaintTest, InToolbarModeOnlyTheGlyphBitmapIsDrawnBeforeTheText) {
  auto red = SolidBitmap(16, clRed);
  TGDIPPicture picture;
  MakeDiscPicture(&picture, 16, clNavy);
  auto b = Canvas(100, 41);
  TGlowButtonPaint p = Paint(b.get());
  p.ToolbarMode = true;
  p.DrawCaption = true;
  p.Caption = "Tool";
  p.AntiAlias = aaNone;
  p.Picture = &picture;
  DrawGlowButton(p);
  // The picture alone leaves no trace in this mode, although it is still set when the glyph bitmap
  // is added below.
  EXPECT_EQ(BoxOf(b.get(), clNavy), NoPixels);
  p.GlyphBitmap = red.get();
  DrawGlowButton(p);
  const TRect glyph = BoxOf(b.get(), clRed);
  // Only the size is compared, since the glyph's place depends on the width of the text beside it.
  EXPECT_EQ(glyph.right - glyph.left, 16);
  EXPECT_EQ(glyph.bottom - glyph.top, 16);
}

TEST_F(GlowPaintTest, MeasuredSizesFollowTheLayoutOnTheCanvasRoute) {
  TMeasureCanvas canvas;
  canvas->Font()->Assign(&font);
  // The expected sizes are built from measured text and not from constants, because the extents of
  // a font can differ between systems.
  const TSize text = canvas->TextExtent("Read");
  const int tw = text.cx, th = text.cy;
  auto glyph = SolidBitmap(16, clRed);
  using enum TButtonLayout;
  // The final 2 in each sum is added to the text's extent. For a text of 24 by 13 the side layouts
  // give 24 + 18 + 2 = 44 by max(18, 15) = 18, the top ones max(18, 26) = 26 by 13 + 18 + 2 = 33,
  // and the bottom ones 26 by 13 + 16 + 2 = 31.
  struct Case {
    TButtonLayout Layout;
    int Width, Height;
  };
  // Beside: glyph 16 + spacing 2; above: the same in height; below without the spacing.
  const Case cases[] = {
      {blGlyphLeft, tw + 18 + 2, std::max(18, th + 2)},
      {blGlyphRight, tw + 18 + 2, std::max(18, th + 2)},
      {blGlyphLeftAdjusted, tw + 18 + 2, std::max(18, th + 2)},
      {blGlyphRightAdjusted, tw + 18 + 2, std::max(18, th + 2)},
      {blGlyphTop, std::max(18, tw + 2), th + 18 + 2},
      {blGlyphTopAdjusted, std::max(18, tw + 2), th + 18 + 2},
      {blGlyphBottom, std::max(18, tw + 2), th + 16 + 2},
      {blGlyphBottomAdjusted, std::max(18, tw + 2), th + 16 + 2},
  };
  auto b = Canvas(100, 41);
  for (const Case& c : cases) {
    TGlowButtonPaint p = Paint(b.get());
    p.DrawCaption = true;
    p.Caption = "Read";
    // aaNone selects the route that measures with the canvas's own text functions, so the results
    // can be compared exactly with TextExtent.
    p.AntiAlias = aaNone;
    p.GlyphBitmap = glyph.get();
    p.Layout = c.Layout;
    const TSize size = Measure(p);
    EXPECT_EQ(size.cx, c.Width) << int(c.Layout);
    EXPECT_EQ(size.cy, c.Height) << int(c.Layout);
  }
  // Without a glyph: the text and the spacing.
  TGlowButtonPaint p = Paint(b.get());
  p.DrawCaption = true;
  p.Caption = "Read";
  p.AntiAlias = aaNone;
  const TSize bare = Measure(p);
  EXPECT_EQ(bare.cx, tw + 2);
  EXPECT_EQ(bare.cy, th + 2);
  // Measuring draws nothing.
  EXPECT_EQ(CountPixels(b.get(), TRect(0, 0, 100, 41), kGrey), 100 * 41);
  // No caption: the glyph's size alone; draw caption off skips the text.
  p.GlyphBitmap = glyph.get();
  p.DrawCaption = false;
  EXPECT_EQ(Measure(p).cx, 16);
  EXPECT_EQ(Measure(p).cy, 16);
}

TEST_F(GlowPaintTest, NotesForceTheLeftAdjustedLayoutAndLineBreaksSplitTheCaption) {
  auto b = Canvas(200, 60);
  TStringList notes;
  notes.SetText("Read code");
  TGlowButtonPaint p = Paint(b.get());
  p.DrawCaption = true;
  p.Caption = "Read";
  p.AntiAlias = aaNone;
  p.Notes = &notes;
  p.NotesFont = &font;
  p.Layout = TButtonLayout::blGlyphTop;
  // The size under one layout is kept and compared with the size under the left-adjusted one; with
  // notes present the requested layout must make no difference.
  const TSize top = Measure(p);
  p.Layout = TButtonLayout::blGlyphLeftAdjusted;
  EXPECT_EQ(Measure(p).cx, top.cx);
  EXPECT_EQ(Measure(p).cy, top.cy);
  // On the canvas route each word of the notes takes a line: two lines under the caption.
  TMeasureCanvas canvas;
  canvas->Font()->Assign(&font);
  const int th = canvas->TextHeight("Read");
  // With a text height of 13 this is 13 + 2 for the caption and 26 for the two words, 41 in all.
  EXPECT_EQ(top.cy, th + 2 + 2 * th);

  // "\n" breaks the caption; with a forced glyph size it is a space.
  TGlowButtonPaint q = Paint(b.get());
  q.DrawCaption = true;
  q.AntiAlias = aaNone;
  // The C++ literal holds a backslash followed by a letter, two characters and not a line feed.
  // The painter translates the pair, in either case of the letter.
  q.Caption = "Read\\nCode";
  EXPECT_EQ(Measure(q).cy, 2 * th + 2);
  q.Caption = "Read\\NCode";
  EXPECT_EQ(Measure(q).cy, 2 * th + 2);
  q.ForcedGlyphSize = TSize(16, 16);
  // No glyph is set, so the forced size adds nothing to the extent; its only effect here is that
  // the caption stays on one line.
  EXPECT_EQ(Measure(q).cy, th + 2);
  EXPECT_EQ(Measure(q).cx, canvas->TextWidth("Read Code") + 2);
  // The wide caption stands in for an empty one.
  q.Caption.clear();
  // WideCaption counts only once Caption is empty, hence the clear before it.
  q.WideCaption = L"Read";
  EXPECT_EQ(Measure(q).cx, canvas->TextWidth("Read") + 2);
}

// Each combination of size, text route and layout must neither throw nor measure negative. Most
// optional parts are switched on together, because space that is subtracted for several of them is
// what can turn a small rectangle negative.
TEST_F(GlowPaintTest, OddSizesPaintAndMeasureWithoutHarm) {
  // At 32 pixels the glyph exceeds each of the rectangles below in both directions.
  auto big = SolidBitmap(32, clRed);
  TStringList notes;
  notes.SetText("Notes");
  for (TSize size : {TSize(0, 0), TSize(1, 1), TSize(5, 5), TSize(12, 30)}) {
    for (TAntiAlias route : {aaNone, aaClearType}) {
      SCOPED_TRACE(testing::Message() << size.cx << " x " << size.cy << " route " << int(route));
      // The bitmap is at least one pixel in size so that there is a canvas to draw on; the paint
      // rectangle set below may still be empty.
      auto b = Canvas(std::max<int>(size.cx, 1), std::max<int>(size.cy, 1));
      TGlowButtonPaint p = Paint(b.get());
      p.Rect = TRect(0, 0, size.cx, size.cy);
      p.DrawCaption = true;
      p.Caption = "Caption";
      p.AntiAlias = route;
      p.GlyphBitmap = big.get();
      p.DropDownButton = true;
      p.SplitLook = true;
      p.FocusBorder = true;
      p.Notes = &notes;
      p.NotesFont = &font;
      // The number is cast to the enum, so the bound must follow the count of layouts, the eight
      // listed in the measuring test.
      for (int layout = 0; layout < 8; ++layout) {
        p.Layout = TButtonLayout(layout);
        EXPECT_NO_THROW(DrawGlowButton(p));
        const TSize measured = Measure(p);
        EXPECT_GE(measured.cx, 0);
        EXPECT_GE(measured.cy, 0);
      }
    }
  }
}

TEST_F(GlowPaintTest, TheGdiplusRouteMeasuresAndDrawsTheCaption) {
  auto b = Canvas(100, 41);
  TGlowButtonPaint p = Paint(b.get());
  p.DrawCaption = true;
  p.Caption = "Read";
  // A white face makes the black text the dark part of the picture, which the threshold below
  // relies on.
  p.Colors = Plain(clWhite, clWhite);
  const TSize size = Measure(p);
  TMeasureCanvas canvas;
  canvas->Font()->Assign(&font);
  // GDI+ spaces and pads text differently from the canvas, so the two routes agree only roughly.
  EXPECT_NEAR(size.cx, canvas->TextWidth("Read") + 2, 8);
  EXPECT_NEAR(size.cy, canvas->TextHeight("Read") + 2, 6);
  DrawGlowButton(p);
  // kBorder has a red of 0x80 = 128, so a pixel in the exact frame colour just fails to count as
  // dark.
  const TRect text = BoundingBox(b.get(), [](TColor c) { return RgbOf(c).R < 128; });
  EXPECT_GT(text.right - text.left, 10);
  EXPECT_NEAR((text.left + text.right) / 2, 50, 4);
  // "\n" breaks the caption here too.
  TGlowButtonPaint lines = p;
  lines.Caption = "Read\\nCode";
  // The measured height includes 2 extra pixels, so size.cy - 2 is one line; two lines need at
  // least twice that.
  EXPECT_GE(Measure(lines).cy, 2 * (size.cy - 2));
  // Disabled text is grey.
  p.Enabled = false;
  auto grey = Canvas(100, 41);
  p.Canvas = grey->Canvas();
  DrawGlowButton(p);
  // The limit is lower than before: the grey of the canvas has a red of 127 and the frame 128, so
  // neither counts, while a stroke in black would.
  EXPECT_EQ(BoundingBox(grey.get(), [](TColor c) { return RgbOf(c).R < 100; }), NoPixels);
}

// ---- The routine family -------------------------------------------------------------------
TEST(GlowRoutines, ColoursChangeAndBlendInRange) {
  // Each channel is scaled to 90 % and its fraction dropped: 245 gives 220 (0xDC), 240 gives 216
  // (0xD8) and 225 gives 202 (0xCA).
  EXPECT_EQ(DarkenColorPercent(TColor(0xF5F0E1), -10), TColor(0xDCD8CA));
  // The percentages come in the order red, green, blue. The last one is 0, so the high byte 0xF5,
  // which is blue in a TColor, stays as it is.
  EXPECT_EQ(DarkenColorChannels(TColor(0xF5F0E1), -10, -10, 0), TColor(0xF5D8CA));
  // A change beyond -100 % stops at black and does not wrap round to a bright colour.
  EXPECT_EQ(DarkenColorPercent(clWhite, -300), clBlack);
  // clBtnFace is a system colour index and not an RGB value, so it has to be resolved before any
  // arithmetic; a change of 0 shows the resolved colour.
  EXPECT_EQ(DarkenColorPercent(clBtnFace, 0), TColor(ColorToRGB(clBtnFace)));
  // One mixing routine for all office controls.
  EXPECT_EQ(&BlendColor, &MixColors);
  // Half of 255 is 127.5, which is rounded up to 0x80.
  EXPECT_EQ(BlendColor(clWhite, clBlack, 50), TColor(0x808080));
}

TEST(GlowRoutines, CenterRectTruncatesTowardZero) {
  struct Case {
    TRect In;
    int Width, Height;
    TRect Out;
  };
  const Case cases[] = {
      {TRect(0, 0, 10, 10), 4, 4, TRect(3, 3, 7, 7)},         {TRect(10, 20, 15, 25), 2, 2, TRect(11, 21, 13, 23)},
      {TRect(0, 0, 4, 4), 7, 7, TRect(-2, -2, 5, 5)},          // right (0 + 4 + 7) / 2 = 5
      {TRect(-10, -10, -5, -5), 2, 2, TRect(-8, -8, -6, -6)},  // right -13 / 2 = -6
      {TRect(0, 0, 0, 0), 0, 0, TRect(0, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    TRect r = c.In;
    // The rectangle is changed in place. The right edge is (left + right + width) / 2 and the left
    // edge is that minus the width: for 0 to 4 and width 7 this gives 5 and -2. Halving the left
    // edge by itself would truncate -3 / 2 to -1 and make the result one pixel too narrow.
    CenterRect(r, c.Width, c.Height);
    EXPECT_EQ(r, c.Out);
  }
}

TEST_F(GlowPaintTest, PicturesDrawScaledOrAtTheirSizeWithTheirCornerColourKeyedOut) {
  TGDIPPicture picture;
  MakeDiscPicture(&picture, 16, clNavy);
  auto b = Canvas(40, 40);
  // Drawn at its own 16 pixels from (4, 4), the picture has its middle at (12, 12) and its
  // keyed-out corner at (4, 4).
  DrawPictureAt(b->Canvas(), &picture, 4, 4);
  EXPECT_EQ(PixelOf(b.get(), 12, 12), RgbOf(clNavy));
  EXPECT_EQ(PixelOf(b.get(), 4, 4), RgbOf(kGrey));
  auto scaled = Canvas(40, 40);
  DrawPictureScaled(scaled->Canvas(), &picture, TRect(0, 0, 32, 32));
  const TRect disc = BoxOf(scaled.get(), clNavy);
  // At double size the disc could span up to 32 pixels. Scaling blends its rim with the
  // background, and only exact navy counts, so the bound is looser.
  EXPECT_GE(disc.right - disc.left, 24);
  EXPECT_EQ(PixelOf(scaled.get(), 0, 0), RgbOf(kGrey));
  // Nothing to draw: nothing drawn.
  TGDIPPicture empty;
  DrawPictureAt(b->Canvas(), &empty, 0, 0);
  DrawPictureScaled(b->Canvas(), &empty, TRect(0, 0, 10, 10));
  EXPECT_EQ(PixelOf(b.get(), 0, 0), RgbOf(kGrey));
  // An image list's image by GDI+, its bottom-left colour transparent.
  TImageList images(nullptr);
  auto square = SolidBitmap(16, clLime);
  square->Canvas()->SetPixel(0, 15, clWhite);
  square->Canvas()->Brush()->SetColor(clWhite);
  square->Canvas()->FillRect(TRect(0, 8, 16, 16));
  // No mask is given, so the list itself stores the white half as opaque; the transparency seen
  // below has to come from the drawing routine.
  images.Add(square.get(), nullptr);
  auto listed = Canvas(40, 40);
  DrawImageListImage(listed->Canvas(), &images, 0, 2, 2);
  EXPECT_EQ(PixelOf(listed.get(), 5, 5), RgbOf(clLime));
  // With the image at (2, 2) this is its pixel (3, 12), inside the white half that starts at its
  // row 8.
  EXPECT_EQ(PixelOf(listed.get(), 5, 14), RgbOf(kGrey));
}

TEST_F(GlowPaintTest, AMissingFaceFallsBackToAFamilyGdiplusHas) {
  for (const char* face : {"Tahoma", "No Such Face", "Segoe UI", ""}) {
    // The caller owns the returned family, hence the unique_ptr. GDI+ reports a missing face
    // through the object's status and not by an exception, so the status has to be asked for.
    std::unique_ptr<TGPFontFamily> family(CreateFontFamilyOrFallback(face));
    EXPECT_EQ(family->LastStatus(), GpOk) << face;
  }
  std::unique_ptr<TGPFontFamily> generic(TGPFontFamily::GenericSansSerif());
  EXPECT_EQ(generic->LastStatus(), GpOk);
}

}  // namespace
