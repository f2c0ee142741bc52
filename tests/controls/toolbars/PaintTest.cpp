// The painting primitives on memory bitmaps: stepped gradients by rows, line glyphs as pixel
// maps, text shortening against GDI+'s own drawing, the mirror face's halves, the glow face's
// measure, and the inputs that must draw nothing.
#include <string>
#include <vector>

#include "KsqToolBarPaint.h"
#include "PixelProbe.h"
#include "VclTestSupport.h"

namespace {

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
    for (int x = 0; x < bitmap->Width(); ++x) row += bitmap->Canvas()->Pixel(x, y) == clWhite ? '.' : '#';
    rows.push_back(row);
  }
  return rows;
}

class ToolBarPaintTest : public VclTest {};

TEST_F(ToolBarPaintTest, StepGradientBandsByRow) {
  auto bitmap = White(16, 30);
  DrawStepGradient(bitmap->Canvas(), clBlack, TColor(RGB(100, 0, 0)), 10, TRect(8, 8, 12, 18), false);
  const int reds[] = {0, 10, 20, 30, 50, 60, 70, 80, 90, 90};
  for (int row = 0; row < 10; ++row) EXPECT_EQ(PixelOf(bitmap.get(), 9, 8 + row).R, reds[row]) << "row " << row;
  EXPECT_EQ(bitmap->Canvas()->Pixel(9, 18), clWhite) << "nothing below the rectangle";
  EXPECT_EQ(bitmap->Canvas()->Pixel(12, 10), clWhite) << "nothing right of it";
}

TEST_F(ToolBarPaintTest, StepGradientEdgeCases) {
  struct Case {
    const char* Name;
    int Steps;
    TRect R;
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
  DrawSplitGradient(bitmap->Canvas(), TRect(2, 2, 12, 8), 30, clRed, clRed, clBlue, clBlue, clNone, 0);
  EXPECT_EQ(CountPixels(bitmap.get(), TRect(0, 0, 20, 20), clRed), 60);
  EXPECT_EQ(BoxOf(bitmap.get(), clBlue), NoPixels);
}

TEST_F(ToolBarPaintTest, LineGlyphsAsPixelMaps) {
  struct Case {
    const char* Name;
    std::function<void(TCanvas*)> Draw;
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
    auto bitmap = White(int(c.Map[0].size()), int(c.Map.size()));
    c.Draw(bitmap->Canvas());
    EXPECT_EQ(AsciiOf(bitmap.get()), c.Map) << c.Name;
  }
}

TEST_F(ToolBarPaintTest, ShadeColor) {
  EXPECT_EQ(ShadeColor(TColor(RGB(200, 100, 51)), 0), TColor(RGB(200, 100, 51)));
  EXPECT_EQ(ShadeColor(TColor(RGB(200, 100, 51)), 100), TColor(0));
  EXPECT_EQ(ShadeColor(TColor(RGB(200, 100, 51)), 50), TColor(RGB(100, 50, 26)));
  EXPECT_EQ(ShadeColor(clWhite, 0), TColor(0xFFFFFF));
}

TEST_F(ToolBarPaintTest, VerticalHotkeyTextUnderlinesTheLastMarkedLetter) {
  auto plain = White(80, 30), marked = White(80, 30), doubled = White(80, 30);
  DrawVerticalHotkeyText(plain->Canvas(), "File", TPoint(20, 4));
  DrawVerticalHotkeyText(marked->Canvas(), "F&i&le", TPoint(20, 4));
  DrawVerticalHotkeyText(doubled->Canvas(), "Fi&&le", TPoint(20, 4));
  const int x = 20 - plain->Canvas()->TextHeight("File") + 1;
  const int y1 = 4 + plain->Canvas()->TextWidth("Fi");
  EXPECT_EQ(marked->Canvas()->Pixel(x, y1), clBlack) << "the underline of 'l'";
  EXPECT_EQ(plain->Canvas()->Pixel(x, y1), clWhite);
  EXPECT_EQ(CountPixels(doubled.get(), TRect(0, 0, x + 1, 30), clBlack), 0) << "'&&' underlines nothing";
}

TEST_F(ToolBarPaintTest, SmoothTextShortensLikeGdiplusDrawsIt) {
  TFont font;
  font.SetName("Tahoma");
  font.SetSize(10);
  const std::string text = "A caption too wide for its place";
  const TRect place(4, 4, 90, 24);
  auto smooth = White(120, 30);
  TRect measured;
  DrawSmoothText(smooth->Canvas(), 0, 0, place, text, &font, true, true, 2, true, false, measured);
  EXPECT_GT(measured.Width(), place.Width()) << "the measure of the whole text";
  // The expected text drawn straight by GDI+ on a second bitmap: the longest prefix that
  // fits with its "...".
  auto expected = White(120, 30);
  {
    std::unique_ptr<TGPGraphics> graphics(new TGPGraphics(expected->Canvas()->Handle()));
    graphics->SetSmoothingMode(SmoothingModeAntiAlias);
    graphics->SetTextRenderingHint(TextRenderingHintAntiAlias);
    std::unique_ptr<TGPFontFamily> family(CreateFontFamilyOrFallback("Tahoma"));
    std::unique_ptr<TGPFont> gpFont(new TGPFont(family.get(), 10, 0, UnitPoint));
    std::unique_ptr<TGPStringFormat> format(new TGPStringFormat(0, 0));
    format->SetStringFormatAlign(StringAlignmentNear);
    format->SetStringFormatLineAlign(StringAlignmentCenter);
    format->SetStringFormatHotkeyPrefix(HotkeyPrefixShow);
    std::unique_ptr<TGPSolidBrush> brush(new TGPSolidBrush(ColorToGpArgb(clBlack)));
    std::wstring shown = AnsiToWide(text);
    auto width = [&](const std::wstring& s) {
      TGPRectF box{};
      graphics->MeasureString(s.c_str(), int(s.size()), gpFont.get(), MakeGpRectF(4, 4, 1000, 20), format.get(), &box,
                              nullptr, nullptr);
      return box.Width;
    };
    while (!shown.empty() && width(shown + L"...") > 86) shown.pop_back();
    shown += L"...";
    graphics->DrawString(shown.c_str(), int(shown.size()), gpFont.get(), MakeGpRectF(4, 4, 86, 20), format.get(),
                         brush.get());
  }
  EXPECT_TRUE(SamePixels(smooth.get(), expected.get(), TRect(0, 0, 120, 30)));

  // A missing face falls back; a place of no size shows nothing; the GDI route measures in
  // a fixed box.
  font.SetName("Segoe UI");
  auto none = White(120, 30);
  DrawSmoothText(none->Canvas(), 0, 0, TRect(4, 4, 4, 24), text, &font, true, true, 2, true, false, measured);
  EXPECT_EQ(BoundingBox(none.get(), [](TColor c) { return c != clWhite; }), NoPixels);
  DrawSmoothText(none->Canvas(), 0, 0, TRect(4, 4, 90, -24), text, &font, true, true, 2, false, true, measured);
  EXPECT_EQ(BoundingBox(none.get(), [](TColor c) { return c != clWhite; }), NoPixels);
  DrawSmoothText(none->Canvas(), 0, 0, TRect(4, 4, 90, 24), "", &font, true, true, 2, true, false, measured);
  EXPECT_EQ(measured, TRect());
  DrawSmoothText(none->Canvas(), 0, DT_SINGLELINE, TRect(50, 50, 60, 60), "Wide", &font, true, false, 0, false, false,
                 measured);
  EXPECT_EQ(measured.left, 0);
  EXPECT_EQ(measured.top, 0);
  EXPECT_GT(measured.right, 10);
}

TEST_F(ToolBarPaintTest, MirrorFaceGivesAnOddHeightsExtraRowToTheUpperHalf) {
  auto bitmap = White(30, 11);
  DrawMirrorFace(bitmap->Canvas(), TRect(0, 0, 30, 11), clRed, clRed, clBlue, clBlue, clNone, ggVertical, ggVertical,
                 "", nullptr, true, false, 1, true);
  for (int y = 1; y <= 4; ++y) EXPECT_TRUE(PixelOf(bitmap.get(), 15, y).Near(RgbOf(clRed), 8)) << y;
  for (int y = 6; y <= 10; ++y) EXPECT_TRUE(PixelOf(bitmap.get(), 15, y).Near(RgbOf(clBlue), 8)) << y;
}

TEST_F(ToolBarPaintTest, GlowFaceMeasuresGlyphAndCaption) {
  auto bitmap = White(80, 30);
  TFont font;
  font.SetName("Tahoma");
  TGlowButtonPaint paint;
  paint.Canvas = bitmap->Canvas();
  paint.Rect = TRect(0, 0, 80, 30);
  paint.Caption = "Go";
  paint.Font = &font;
  paint.MeasureOnly = true;
  const TSize size = DrawGlowFace(paint);
  EXPECT_GT(size.cx, bitmap->Canvas()->TextWidth("Go") - 3);
  EXPECT_GT(size.cy, 8);
}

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

}  // namespace
