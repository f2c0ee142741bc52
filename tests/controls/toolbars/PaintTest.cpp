// The painting primitives on memory bitmaps: stepped gradients by rows, line glyphs as pixel
// maps, text shortening against GDI+'s own drawing, the mirror face's halves, the glow face's
// measure, and the inputs that must draw nothing.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Forms.h"
#include "StdCtrls.h"

#include "KsqToolBarPaint.h"
#include "PixelProbe.h"
#include "VclTestSupport.h"

namespace {

// The blank sheet for the tests: white means untouched, so whatever is not white was drawn. 24-bit
// pixels keep colours exact for the comparisons. The caller owns the bitmap.
std::unique_ptr<TBitmap> White(int w, int h) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(w, h);
  bitmap->Canvas()->Brush()->SetColor(clWhite);
  bitmap->Canvas()->FillRect(TRect(0, 0, w, h));
  return bitmap;
}

// '#' where the pixel is not white.
std::vector<std::string> AsciiOf(TBitmap* bitmap) {
  std::vector<std::string> rows;
  for (int y = 0; y < bitmap->Height(); ++y) {
    std::string row;
    // The comparison is exact, so even a faint blend toward white counts as drawn. That suits the
    // line glyphs, which have hard edges, but would not suit smoothed text.
    for (int x = 0; x < bitmap->Width(); ++x) row += bitmap->Canvas()->Pixel(x, y) == clWhite ? '.' : '#';
    rows.push_back(row);
  }
  return rows;
}

// Adds nothing to the common set-up; it gives these tests a suite name of their own.
class ToolBarPaintTest : public VclTest {};

// Ten steps from 0 to 100 give bands 10 apart, beginning at the start colour and ending at 90, so
// the end colour itself does not appear. Fitting the bands to whole rows skips 40 and leaves 90 on
// the last two rows. Those values are the exact rounding, and a change to how band edges are
// computed will show here first.
TEST_F(ToolBarPaintTest, StepGradientBandsByRow) {
  auto bitmap = White(16, 30);
  DrawStepGradient(bitmap->Canvas(), clBlack, TColor(RGB(100, 0, 0)), 10, TRect(8, 8, 12, 18), false);
  const int reds[] = {0, 10, 20, 30, 50, 60, 70, 80, 90, 90};
  for (int row = 0; row < 10; ++row) EXPECT_EQ(PixelOf(bitmap.get(), 9, 8 + row).R, reds[row]) << "row " << row;
  // Right and bottom are exclusive: the rectangle ends at row 18 and column 12, and both must
  // still be white.
  EXPECT_EQ(bitmap->Canvas()->Pixel(9, 18), clWhite) << "nothing below the rectangle";
  EXPECT_EQ(bitmap->Canvas()->Pixel(12, 10), clWhite) << "nothing right of it";
}

TEST_F(ToolBarPaintTest, StepGradientEdgeCases) {
  struct Case {
    const char* Name;
    int Steps;
    TRect R;
    // The number of red pixels expected. Both end colours are red, so the count measures the area
    // covered, whatever the banding. A 10 x 10 rectangle gives 100 and one of 10 x 4 gives 40 even
    // with 40 steps, while a rectangle a single row high paints nothing.
    int Painted;
  };
  const Case cases[] = {
      {"no steps: one band over all", 0, TRect(2, 2, 12, 12), 100},
      {"negative steps: one band", -5, TRect(2, 2, 12, 12), 100},
      {"empty", 10, TRect(5, 5, 5, 12), 0},
      {"inverted", 10, TRect(12, 12, 2, 2), 0},
      {"one row", 10, TRect(2, 2, 12, 3), 0},
      {"more steps than rows", 40, TRect(2, 2, 12, 6), 40},
  };
  for (const Case& c : cases) {
    auto bitmap = White(20, 20);
    DrawStepGradient(bitmap->Canvas(), clRed, clRed, c.Steps, c.R, false);
    EXPECT_EQ(CountPixels(bitmap.get(), TRect(0, 0, 20, 20), clRed), c.Painted) << c.Name;
  }
  // Split bands stay inside, however the split falls.
  auto bitmap = White(20, 20);
  // The split of 30 lies far below a rectangle just 6 rows high. The upper colours then fill the
  // whole of it, 10 x 6 = 60 pixels, and the lower ones get no row and must not spill out
  // underneath.
  DrawSplitGradient(bitmap->Canvas(), TRect(2, 2, 12, 8), 30, clRed, clRed, clBlue, clBlue, clNone, 0);
  EXPECT_EQ(CountPixels(bitmap.get(), TRect(0, 0, 20, 20), clRed), 60);
  EXPECT_EQ(BoxOf(bitmap.get(), clBlue), NoPixels);
}

TEST_F(ToolBarPaintTest, LineGlyphsAsPixelMaps) {
  struct Case {
    const char* Name;
    std::function<void(TCanvas*)> Draw;
    // The expected picture, one string a row. It also sets the size of the bitmap, so its rows
    // must be of equal length and there must be at least one.
    std::vector<std::string> Map;
  };
  const std::vector<Case> cases = {
      {"drop-down arrow",
       [](TCanvas* c) { DrawDropDownArrow(c, TPoint(1, 1), clBlack); },
       {".......", ".#####.", "..###..", "...#...", "......."}},
      {"minimize, centred",
       [](TCanvas* c) { DrawMinimizeGlyph(c, TRect(0, 0, 9, 4), clBlack, true); },
       {"........", "........", ".######.", ".######."}},
      {"maximize, centred",
       [](TCanvas* c) { DrawMaximizeGlyph(c, TRect(0, 0, 11, 11), clBlack, true); },
       {"...........", "...........", ".#########.", ".#########.", ".#.......#.", ".#.......#.", ".#.......#.",
        ".#.......#.", ".#.......#.", ".#########.", "..........."}},
      {"close, size 3",
       [](TCanvas* c) { DrawCloseGlyph(c, TRect(0, 0, 6, 6), clBlack, 3); },
       {"......", "......", ".####.", "..##..", ".####.", "......"}},
      // On white only the shadow side shows: right and bottom when raised, left and top not.
      {"raised vertical grip",
       [](TCanvas* c) { Draw3DGripLine(c, TPoint(3, 5), TPoint(3, 1), true, true); },
       {"......", "....#.", "....#.", "....#.", "....#.", "...##.", "......"}},
      {"sunken horizontal grip",
       [](TCanvas* c) { Draw3DGripLine(c, TPoint(1, 3), TPoint(5, 3), false, false); },
       {".......", ".......", "######.", "#......", "#......", "......."}},
  };
  for (const Case& c : cases) {
    // The bitmap is exactly as large as the map, so the white border in a map is what proves that
    // a glyph keeps to its place; strokes beyond the bitmap would go unseen.
    auto bitmap = White(int(c.Map[0].size()), int(c.Map.size()));
    c.Draw(bitmap->Canvas());
    EXPECT_EQ(AsciiOf(bitmap.get()), c.Map) << c.Name;
  }
}

// The second argument is the percentage taken away toward black: 0 keeps the colour and 100 leaves
// black. At 50 the blue part, 51, would be 25.5 and comes out as 26, which fixes the direction of
// the rounding.
TEST_F(ToolBarPaintTest, ShadeColor) {
  EXPECT_EQ(ShadeColor(TColor(RGB(200, 100, 51)), 0), TColor(RGB(200, 100, 51)));
  EXPECT_EQ(ShadeColor(TColor(RGB(200, 100, 51)), 100), TColor(0));
  EXPECT_EQ(ShadeColor(TColor(RGB(200, 100, 51)), 50), TColor(RGB(100, 50, 26)));
  EXPECT_EQ(ShadeColor(clWhite, 0), TColor(0xFFFFFF));
}

// The text runs downward, so the width of "Fi" is a distance down the bitmap and the height of the
// text one to the left of the starting point. Of the two marks in "F&i&le" the second wins, and
// the underline starts where the "l" does.
TEST_F(ToolBarPaintTest, VerticalHotkeyTextUnderlinesTheLastMarkedLetter) {
  auto plain = White(80, 30), marked = White(80, 30), doubled = White(80, 30);
  DrawVerticalHotkeyText(plain->Canvas(), "File", TPoint(20, 4));
  DrawVerticalHotkeyText(marked->Canvas(), "F&i&le", TPoint(20, 4));
  DrawVerticalHotkeyText(doubled->Canvas(), "Fi&&le", TPoint(20, 4));
  // The underline is a vertical line at the far left of the text: the text reaches its own height
  // leftward from column 20, and the line stands one pixel inside that.
  const int x = 20 - plain->Canvas()->TextHeight("File") + 1;
  const int y1 = 4 + plain->Canvas()->TextWidth("Fi");
  EXPECT_EQ(marked->Canvas()->Pixel(x, y1), clBlack) << "the underline of 'l'";
  // The unmarked text is the control: it has nothing at this pixel, so the black found in the
  // marked one must be the underline and not part of a letter.
  EXPECT_EQ(plain->Canvas()->Pixel(x, y1), clWhite);
  EXPECT_EQ(CountPixels(doubled.get(), TRect(0, 0, x + 1, 30), clBlack), 0) << "'&&' underlines nothing";
}

// The text drawn straight by GDI+ on a bitmap of its own, as the routines should draw it:
// the face (or its fallback), near alignment, centred lines, prefixes shown; shortened to
// the longest prefix that fits with its "..." when asked; without trimming when asked.
std::unique_ptr<TBitmap> DrawnByGdiplus(const std::string& face, std::wstring shown, const TRect& r, bool shorten,
                                        bool noTrimming) {
  // The same size as the bitmaps the tests draw on, because the two are later compared over their
  // whole area.
  auto bitmap = White(120, 40);
  std::unique_ptr<TGPGraphics> graphics(new TGPGraphics(bitmap->Canvas()->Handle()));
  graphics->SetSmoothingMode(SmoothingModeAntiAlias);
  graphics->SetTextRenderingHint(TextRenderingHintAntiAlias);
  std::unique_ptr<TGPFontFamily> family(CreateFontFamilyOrFallback(face));
  // The size of 10 points matches the one the calling test gives its font; change both together.
  std::unique_ptr<TGPFont> gpFont(new TGPFont(family.get(), 10, 0, UnitPoint));
  std::unique_ptr<TGPStringFormat> format(new TGPStringFormat(0, 0));
  format->SetStringFormatAlign(StringAlignmentNear);
  format->SetStringFormatLineAlign(StringAlignmentCenter);
  format->SetStringFormatHotkeyPrefix(HotkeyPrefixShow);
  if (noTrimming) format->SetStringFormatTrimming(StringTrimmingNone);
  std::unique_ptr<TGPSolidBrush> brush(new TGPSolidBrush(ColorToGpArgb(clBlack)));
  // Measures in a box 1000 wide, so that the real rectangle's width neither wraps nor trims the
  // text being measured.
  auto width = [&](const std::wstring& s) {
    TGPRectF box{};
    graphics->MeasureString(s.c_str(), int(s.size()), gpFont.get(),
                            MakeGpRectF(float(r.left), float(r.top), 1000, float(r.Height())), format.get(), &box,
                            nullptr, nullptr);
    return box.Width;
  };
  // Letters are dropped from the end until the rest fits together with its dots; if nothing fits,
  // the dots stand alone. The dots are added even to a text that would fit whole, so shortening is
  // to be asked for just where the text is known to be too wide.
  if (shorten) {
    while (!shown.empty() && width(shown + L"...") > float(r.Width())) shown.pop_back();
    shown += L"...";
  }
  graphics->DrawString(shown.c_str(), int(shown.size()), gpFont.get(),
                       MakeGpRectF(float(r.left), float(r.top), float(r.Width()), float(r.Height())), format.get(),
                       brush.get());
  return bitmap;
}

// DrawSmoothText on both routes: a face the screen lists goes through GDI+ and is shortened
// with "..."; a missing one ("Segoe UI" here) is no outline screen font and goes through
// DrawText with the caller's flags, the canvas font renamed. DrawSmoothTextW always goes
// through GDI+ (a missing face by its fallback family) and draws the whole text, untrimmed,
// or with its ellipsis one line shortened with "..." as DrawSmoothText's.
TEST_F(ToolBarPaintTest, SmoothTextDrawsAsGdiplusDrawsTheExpectedText) {
  // The text must be wider than the place of 86 pixels, or neither route would have anything to
  // shorten.
  const std::string text = "A caption too wide for its place";
  const TRect place(4, 4, 90, 24);
  const UINT flags = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
  for (const char* face : {"Tahoma", "Segoe UI"}) {
    TFont font;
    font.SetName(face);
    font.SetSize(10);
    auto smooth = White(120, 40);
    TRect measured;
    DrawSmoothText(smooth->Canvas(), 0, flags, place, text, &font, true, true, 2, true, false, measured);
    std::unique_ptr<TBitmap> expected;
    if (std::string(face) == "Tahoma") {
      // The measure reports the full text although a shortened one is drawn, so a caller can tell
      // from it that the text did not fit.
      EXPECT_GT(measured.Width(), place.Width()) << face << ": the measure of the whole text";
      expected = DrawnByGdiplus(face, AnsiToWide(text), place, true, false);
    } else {
      // The expected picture changes the name of the canvas font and nothing else. The size of 10
      // set on the caller's font does not reach this route, so the canvas keeps its default size.
      expected = White(120, 40);
      expected->Canvas()->Font()->SetName(face);
      // A copy, because DrawText takes its rectangle through a pointer it may write to.
      TRect target = place;
      DrawTextA(expected->Canvas()->Handle(), text.c_str(), int(text.size()), &target, flags);
    }
    // The whole bitmap is compared, so pixels drawn outside the place would count as a difference
    // too.
    EXPECT_TRUE(SamePixels(smooth.get(), expected.get(), TRect(0, 0, 120, 40))) << face << ", DrawSmoothText";

    for (bool ellipsis : {false, true}) {
      auto wide = White(120, 40);
      DrawSmoothTextW(wide->Canvas(), 0, place, "", AnsiToWide(text), &font, true, true, 2, ellipsis, measured);
      // Trimming is off in both rounds: when the ellipsis is asked for, the dots come from
      // shortening the string, not from GDI+.
      expected = DrawnByGdiplus(face, AnsiToWide(text), place, ellipsis, true);
      EXPECT_TRUE(SamePixels(wide.get(), expected.get(), TRect(0, 0, 120, 40)))
          << face << ", DrawSmoothTextW, ellipsis " << ellipsis;
    }
  }
}

TEST_F(ToolBarPaintTest, SmoothTextEdgeCases) {
  TFont font;
  font.SetName("Segoe UI");
  font.SetSize(10);
  const std::string text = "A caption too wide for its place";
  TRect measured;
  // A place of no size shows nothing; an empty text measures nothing; the GDI route measures
  // in a fixed box.
  auto none = White(120, 30);
  // The calls share one bitmap, so each check for an untouched sheet also covers the calls before
  // it. First a width of zero, then a bottom edge above the top one, then the wide routine with no
  // width.
  DrawSmoothText(none->Canvas(), 0, 0, TRect(4, 4, 4, 24), text, &font, true, true, 2, true, false, measured);
  EXPECT_EQ(BoundingBox(none.get(), [](TColor c) { return c != clWhite; }), NoPixels);
  DrawSmoothText(none->Canvas(), 0, 0, TRect(4, 4, 90, -24), text, &font, true, true, 2, false, true, measured);
  EXPECT_EQ(BoundingBox(none.get(), [](TColor c) { return c != clWhite; }), NoPixels);
  DrawSmoothTextW(none->Canvas(), 0, TRect(4, 4, 4, 24), text, L"", &font, true, true, 2, true, measured);
  EXPECT_EQ(BoundingBox(none.get(), [](TColor c) { return c != clWhite; }), NoPixels);
  DrawSmoothText(none->Canvas(), 0, 0, TRect(4, 4, 90, 24), "", &font, true, true, 2, true, false, measured);
  EXPECT_EQ(measured, TRect());
  DrawSmoothTextW(none->Canvas(), 0, TRect(4, 4, 90, 24), "", L"", &font, true, true, 2, false, measured);
  EXPECT_EQ(measured, TRect());
  // The measured box starts at 0, 0 although the place is at 50, 50, and it is wider than the 10
  // pixels on offer. Callers must take its size and not its position.
  DrawSmoothText(none->Canvas(), 0, DT_SINGLELINE, TRect(50, 50, 60, 60), "Wide", &font, true, false, 0, false, false,
                 measured);
  EXPECT_EQ(measured.left, 0);
  EXPECT_EQ(measured.top, 0);
  EXPECT_GT(measured.right, 10);
}

// Of 11 rows the upper half takes 6, rows 0 to 5, and the lower half 5, rows 6 to 10. Both colours
// of a half are equal, so each half is flat. Row 0 and the seam at row 5 are not checked, and a
// tolerance of 8 allows for blending near them.
TEST_F(ToolBarPaintTest, MirrorFaceGivesAnOddHeightsExtraRowToTheUpperHalf) {
  auto bitmap = White(30, 11);
  DrawMirrorFace(bitmap->Canvas(), TRect(0, 0, 30, 11), clRed, clRed, clBlue, clBlue, clNone, ggVertical, ggVertical,
                 "", nullptr, true, false, 1, true);
  for (int y = 1; y <= 4; ++y) EXPECT_TRUE(PixelOf(bitmap.get(), 15, y).Near(RgbOf(clRed), 8)) << y;
  for (int y = 6; y <= 10; ++y) EXPECT_TRUE(PixelOf(bitmap.get(), 15, y).Near(RgbOf(clBlue), 8)) << y;
}

// Radial halves: the upper one's centre colour at the middle of the top edge, the lower
// one's at the middle of the bottom edge, the surround colour toward the sides.
TEST_F(ToolBarPaintTest, MirrorFaceRadialHalvesCentreOnTheirOuterEdges) {
  // In each pair the first colour is the surround and the second the centre: red around blue
  // above, lime around black below. A centre shows as more blue at the top and less green at the
  // bottom. The checks ask for a difference of 60 and not for exact colours, as the sampled points
  // lie somewhere along the blend.
  auto bitmap = White(40, 20);
  DrawMirrorFace(bitmap->Canvas(), TRect(0, 0, 40, 20), clRed, clBlue, clLime, clBlack, clNone, ggRadial, ggRadial, "",
                 nullptr, true, false, 1, false);
  const Rgb topMiddle = PixelOf(bitmap.get(), 20, 1), upperSide = PixelOf(bitmap.get(), 2, 8);
  EXPECT_GT(topMiddle.B, upperSide.B + 60) << topMiddle << " " << upperSide;
  EXPECT_GT(upperSide.R, topMiddle.R + 60) << topMiddle << " " << upperSide;
  const Rgb bottomMiddle = PixelOf(bitmap.get(), 20, 19), lowerSide = PixelOf(bitmap.get(), 2, 11);
  EXPECT_GT(lowerSide.G, bottomMiddle.G + 60) << bottomMiddle << " " << lowerSide;
}

// A 16 x 16 green image keyed by its bottom-left pixel (magenta).
std::unique_ptr<TImageList> GreenImages() {
  auto images = std::make_unique<TImageList>(nullptr);
  images->SetWidth(16);
  images->SetHeight(16);
  auto image = White(16, 16);
  image->Canvas()->Brush()->SetColor(clLime);
  image->Canvas()->FillRect(TRect(0, 0, 16, 16));
  // A single pixel in the corner carries the key colour. The rest of its row and column stays
  // green, so the box around the green pixels is still the full 16 x 16 and gives the glyph's
  // position directly.
  image->Canvas()->SetPixel(0, 15, clFuchsia);
  // The local bitmap is freed on return, so the list must hold a copy of its own. No mask is
  // given, because the key colour does that work.
  images->Add(image.get(), nullptr);
  return images;
}

// Where the glyph goes beside a caption, by GlyphPosition, in a 60 x 40 face: the caption's
// measure (as GDI+ gives it in the content box) decides the far places.
TEST_F(ToolBarPaintTest, MirrorButtonPlacesTheGlyphByPosition) {
  auto images = GreenImages();
  TFont font;
  font.SetName("Tahoma");
  // Just a surface to measure on; nothing is drawn here. It has the size of the face because the
  // centred text's left edge depends on the box it is measured in.
  auto probe = White(60, 40);
  std::unique_ptr<TGPGraphics> graphics(new TGPGraphics(probe->Canvas()->Handle()));
  std::unique_ptr<TGPFontFamily> family(CreateFontFamilyOrFallback("Tahoma"));
  std::unique_ptr<TGPFont> gpFont(new TGPFont(family.get(), float(font.Size()), 0, UnitPoint));
  std::unique_ptr<TGPStringFormat> format(new TGPStringFormat(0, 0));
  format->SetStringFormatAlign(StringAlignmentCenter);
  format->SetStringFormatLineAlign(StringAlignmentCenter);
  format->SetStringFormatHotkeyPrefix(HotkeyPrefixShow);
  TGPRectF box{};
  graphics->MeasureString(L"Go", 2, gpFont.get(), MakeGpRectF(0, 0, 60, 40), format.get(), &box, nullptr, nullptr);
  // Rounds halves to the even number, so 2.5 gives 2 and 3.5 gives 4. Ordinary rounding could put
  // an expected place one pixel off.
  auto nearest = [](double v) { return int(std::nearbyint(v)); };
  const int tw = nearest(box.Width);
  const double th = box.Height;
  struct Case {
    TGlyphPosition Position;
    TPoint Glyph;
  };
  // A 16-pixel glyph centred in the face stands at (60 - 16) / 2 = 22 across and (40 - 16) / 2 =
  // 12 down. It keeps at least 2 pixels from the edges, which limits the far places to 60 - 16 - 2
  // = 42 and 40 - 16 - 2 = 22. Between these limits the width and height of the caption decide.
  const Case cases[] = {
      {gpLeft, TPoint(std::max(2, nearest(box.X - 8)), 12)},
      {gpTop, TPoint(22, std::max(2, 16 + std::max(0, nearest(22 - th) / 2) - 16))},
      {gpRight, TPoint(std::min(std::max(0, (40 - tw) / 2) + tw + 4, 42), 12)},
      {gpBottom, TPoint(22, std::min(std::max(0, nearest(22 - th) / 2) + nearest(th + 2), 22))},
  };
  for (const Case& c : cases) {
    auto bitmap = White(60, 40);
    TMirrorButtonPaint paint;
    paint.Canvas = bitmap->Canvas();
    paint.Rect = TRect(0, 0, 60, 40);
    // A face of plain white leaves the glyph as the one green thing on the bitmap, so the box
    // around the green is the glyph's place.
    paint.Color = paint.ColorTo = paint.ColorMirror = paint.ColorMirrorTo = clWhite;
    paint.Caption = "Go";
    paint.Font = &font;
    paint.Images = images.get();
    paint.ImageIndex = 0;
    paint.GlyphPosition = c.Position;
    DrawMirrorButton(paint);
    EXPECT_EQ(BoxOf(bitmap.get(), clLime), TRect(c.Glyph.x, c.Glyph.y, c.Glyph.x + 16, c.Glyph.y + 16))
        << "position " << int(c.Position);
  }
  // Without a caption the glyph is centred in the whole face.
  auto bitmap = White(60, 40);
  // A fresh record, so no caption, font or position is carried over from the cases above.
  TMirrorButtonPaint paint;
  paint.Canvas = bitmap->Canvas();
  paint.Rect = TRect(0, 0, 60, 40);
  paint.Color = paint.ColorTo = paint.ColorMirror = paint.ColorMirrorTo = clWhite;
  paint.Images = images.get();
  paint.ImageIndex = 0;
  DrawMirrorButton(paint);
  EXPECT_EQ(BoxOf(bitmap.get(), clLime), TRect(22, 12, 38, 28));
}

TEST_F(ToolBarPaintTest, GlowFaceMeasuresGlyphAndCaption) {
  auto images = GreenImages();
  TFont font;
  font.SetName("Tahoma");
  auto bitmap = White(80, 30);
  std::unique_ptr<TGPGraphics> graphics(new TGPGraphics(bitmap->Canvas()->Handle()));
  std::unique_ptr<TGPFontFamily> family(CreateFontFamilyOrFallback("Tahoma"));
  std::unique_ptr<TGPFont> gpFont(new TGPFont(family.get(), float(font.Size()), 0, UnitPoint));
  // The format must match the one the face uses for its own measuring, since the sizes below are
  // compared to the pixel.
  std::unique_ptr<TGPStringFormat> format(new TGPStringFormat(0x1000, 0));
  format->SetStringFormatHotkeyPrefix(HotkeyPrefixShow);
  TGPRectF box{};
  // A box far larger than the text, so that the caption is measured at its natural size and not at
  // that of the 80 x 30 face.
  graphics->MeasureString(L"Go", 2, gpFont.get(), MakeGpRectF(0, 0, 4096, 4096), format.get(), &box, nullptr, nullptr);
  const int tw = int(std::nearbyint(box.Width)), th = int(std::nearbyint(box.Height));
  TGlowButtonPaint paint;
  paint.Canvas = bitmap->Canvas();
  paint.Rect = TRect(0, 0, 80, 30);
  paint.Caption = "Go";
  paint.Font = &font;
  // With this set the call is used for the size it returns, the way a button would learn how large
  // to make itself.
  paint.MeasureOnly = true;
  // Caption alone: its measure and the spacing each way.
  TSize size = DrawGlowFace(paint);
  EXPECT_EQ(size.cx, tw + 2);
  EXPECT_EQ(size.cy, th + 2);
  // With a 16-pixel glyph, which brings its own spacing.
  paint.Images = images.get();
  paint.ImageIndex = 0;
  size = DrawGlowFace(paint);
  // The glyph adds its 16 pixels and 2 of spacing to the width, on top of the caption with its own
  // 2. In height the two stand side by side, so the larger one counts: the caption's th + 2 or the
  // glyph's 18.
  EXPECT_EQ(size.cx, tw + 18 + 2);
  EXPECT_EQ(size.cy, std::max(th + 2, 18));
}

// A split drop-down face: the part under the pointer plain, the other one 10 % darker, in
// both halves; the arrow strip is 12 pixels wide here.
TEST_F(ToolBarPaintTest, GlowFaceSplitHalvesShadeThePartNotUnderThePointer) {
  const TColor face = TColor(RGB(100, 150, 200)), darker = DarkenColorPercent(face, -10);
  // With 2 the main part stays plain and the arrow part is darkened; with 0 it is the other way
  // round.
  for (int partState : {2, 0}) {
    auto bitmap = White(60, 24);
    TGlowButtonPaint paint;
    paint.Canvas = bitmap->Canvas();
    paint.Rect = TRect(0, 0, 60, 24);
    // The four colours are equal, so a gradient cannot account for a difference between the
    // sampled points; what remains is the shading.
    paint.Colors = {face, face, face, face, clNone, ggVertical, ggVertical};
    paint.DropDownButton = paint.SplitLook = paint.Split = true;
    paint.DropDownHighlight = partState;
    // Frame and glyph are left out so that no line or arrow can fall on a sampled pixel.
    paint.DrawFrame = false;
    paint.DrawGlyph = false;
    DrawGlowFace(paint);
    const TColor main = partState == 2 ? face : darker, arrow = partState == 2 ? darker : face;
    // Row 5 is in the upper half and row 18 in the lower half of the 24 rows. Column 53 lies in
    // the arrow strip, which takes the columns from 60 - 12 = 48 on, and column 20 well inside the
    // main part.
    for (int y : {5, 18}) {
      EXPECT_TRUE(ColorNear(bitmap->Canvas()->Pixel(20, y), main, 2)) << "main part, row " << y << ", " << partState;
      EXPECT_TRUE(ColorNear(bitmap->Canvas()->Pixel(53, y), arrow, 2)) << "arrow part, row " << y << ", " << partState;
    }
  }
}

// The Pillow pictures: a BMP keyed by its top-left colour when transparent; a PNG keeps its
// own alpha and is never keyed. An image-list image is keyed by its bottom-left pixel.
TEST_F(ToolBarPaintTest, PicturesTakeTheirColourKeys) {
  struct Case {
    const char* File;
    bool Transparent;
    // Pixels of each colour within the picture's 20 x 10 place; they add up to 200. The BMP's 128
    // magenta pixels turn to white background when keyed. The PNG shows 4 background pixels with
    // or without the flag, since those come from its alpha.
    int Red, Magenta, White;
  };
  const Case cases[] = {
      {"framed.bmp", true, 72, 0, 128},
      {"framed.bmp", false, 72, 128, 0},
      {"framed.png", true, 72, 124, 4},
      {"framed.png", false, 72, 124, 4},
  };
  for (const Case& c : cases) {
    TGDIPPicture picture;
    // The path is relative, so the tests must run from the directory that holds the pictures.
    picture.LoadFromFile(std::string("pictures/") + c.File);
    auto bitmap = White(30, 20);
    DrawGraphicGdip(nullptr, bitmap->Canvas(), TPoint(5, 5), &picture, c.Transparent);
    const TRect where(5, 5, 25, 15);
    EXPECT_EQ(CountPixels(bitmap.get(), where, clRed), c.Red) << c.File << " " << c.Transparent;
    EXPECT_EQ(CountPixels(bitmap.get(), where, clFuchsia), c.Magenta) << c.File << " " << c.Transparent;
    EXPECT_EQ(CountPixels(bitmap.get(), where, clWhite), c.White) << c.File << " " << c.Transparent;
    // The bitmap has 30 x 20 = 600 pixels. Outside the picture's 200 there are 400, and these must
    // still be white.
    EXPECT_EQ(CountPixels(bitmap.get(), TRect(0, 0, 30, 20), clWhite), c.White + 400) << "nothing outside";
  }

  TImageList images(nullptr);
  images.SetWidth(8);
  images.SetHeight(8);
  auto image = White(8, 8);
  image->Canvas()->Brush()->SetColor(clBlue);
  image->Canvas()->FillRect(TRect(0, 0, 8, 8));
  image->Canvas()->Brush()->SetColor(clLime);
  image->Canvas()->FillRect(TRect(2, 2, 6, 6));
  // The top-left corner gets a colour of its own, distinct from the blue at the bottom-left. Were
  // the wrong corner taken as the key, this pixel would vanish and the blue would stay.
  image->Canvas()->SetPixel(0, 0, clFuchsia);
  images.Add(image.get(), nullptr);
  auto bitmap = White(20, 20);
  DrawImageListImageGdip(nullptr, bitmap->Canvas(), TPoint(4, 4), &images, 0, true);
  EXPECT_EQ(CountPixels(bitmap.get(), TRect(0, 0, 20, 20), clBlue), 0) << "the bottom-left colour is the key";
  // The green square is 4 x 4, from 2 to 6 each way, and must come through whole.
  EXPECT_EQ(CountPixels(bitmap.get(), TRect(0, 0, 20, 20), clLime), 16);
  EXPECT_EQ(bitmap->Canvas()->Pixel(4, 4), clFuchsia) << "the top-left colour is not";
}

// Covers an empty image list, an index past its end, a missing list, a picture without content, a
// missing canvas and a fill of no width. The calls share one bitmap, and a single check at the end
// shows that none of them left a mark.
TEST_F(ToolBarPaintTest, NothingToDrawRaisesNothing) {
  auto bitmap = White(40, 40);
  TImageList images(nullptr);
  images.SetWidth(16);
  images.SetHeight(16);
  TGDIPPicture empty;
  EXPECT_NO_THROW(DrawImageListImageGdip(nullptr, bitmap->Canvas(), TPoint(0, 0), &images, 0, true));
  EXPECT_NO_THROW(DrawImageListImageGdip(nullptr, bitmap->Canvas(), TPoint(0, 0), &images, 5, false));
  EXPECT_NO_THROW(DrawImageListImageGdip(nullptr, bitmap->Canvas(), TPoint(0, 0), nullptr, 0, true));
  EXPECT_NO_THROW(DrawGraphicGdip(nullptr, bitmap->Canvas(), TPoint(0, 0), &empty, true));
  EXPECT_NO_THROW(DrawGraphicGdip(nullptr, nullptr, TPoint(0, 0), &empty, true));
  EXPECT_NO_THROW(DrawRectOutlineGdip(nullptr, nullptr, clRed, TRect(0, 0, 5, 5)));
  EXPECT_NO_THROW(FillFadeGradient(bitmap->Canvas()->Handle(), TRect(5, 5, 5, 9), clRed));
  EXPECT_EQ(BoundingBox(bitmap.get(), [](TColor c) { return c != clWhite; }), NoPixels);
}

// Hint windows and windowed controls that cannot take the focus leave; other controls
// stay, whatever they are.
TEST_F(ToolBarPaintTest, RemoveUnfocusableControlsKeepsWhatCanTakeTheFocus) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 100);
  auto* hint = new THintWindow(&form);
  auto* disabled = new TEdit(&form);
  disabled->SetParent(&form);
  disabled->SetEnabled(false);
  auto* label = new TLabel(&form);
  label->SetParent(&form);
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  // Whether a control can take the focus depends on its form being visible, so without this the
  // enabled edit would be removed too.
  form.Show();
  TList list;
  // The hint window is listed twice, and the first two entries, both to be removed, are
  // neighbours. A loop that stepped on after a removal without allowing for the shift would leave
  // one of them behind.
  for (TObject* o : std::initializer_list<TObject*>{hint, disabled, label, hint, edit}) list.Add(o);
  RemoveUnfocusableControls(&list);
  ASSERT_EQ(list.Count(), 2);
  // The controls that stay keep their order. The label has no window and could not take the focus
  // itself, but it is not among the kinds that are removed.
  EXPECT_EQ(list.Get(0), label);
  EXPECT_EQ(list.Get(1), edit);
  // Having no list at all is accepted and does nothing.
  EXPECT_NO_THROW(RemoveUnfocusableControls(nullptr));
}

}  // namespace
