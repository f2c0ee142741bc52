// The cell drawing primitives on memory bitmaps: gradient stripes, the selection frame's
// corners, the three progress bars, the pie, the centred bar, the error underline, the
// classic buttons when no theme opens and wide text laid out as the system lays it out.
#include <gtest/gtest.h>

#include <memory>

#include "Forms.h"
#include "KsqUtil.h"
#include "KsqObj.h"
#include "KsqUtilDraw.h"
#include "KsqXPVS.h"
#include "PixelProbe.h"
#include "StdCtrls.h"
#include "VclTestSupport.h"

namespace {

// These tests paint with the grid's drawing routines onto white memory bitmaps and read the result
// back as single pixels, bounding boxes of one colour or counts of a colour. Because the
// background starts white, a pixel that is still white was not touched, which is how overruns and
// clamping are seen. Many tests walk a table of cases and take a fresh bitmap for each, so that no
// earlier drawing can satisfy a later check. The wide text test paints two bitmaps, one by the
// grid and one by the system, and compares the ink. The underline test needs a real form and edit,
// since the expected position comes from the system's edit control.
std::unique_ptr<TBitmap> WhiteBitmap(int width, int height) {
  auto bitmap = std::make_unique<TBitmap>();
  // At 24 bits a colour such as Red(50) is read back exactly, which the equality checks on pixels
  // depend on.
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(width, height);
  bitmap->Canvas()->Brush()->SetColor(clWhite);
  bitmap->Canvas()->FillRect(TRect(0, 0, width, height));
  return bitmap;
}

TColor Red(int r) { return RGBColor(static_cast<uint8_t>(r), 0, 0); }

TEST(GridDraw, GradientStripesReachOnePixelIntoTheNext) {
  auto b = WhiteBitmap(50, 4);
  // Four stripes over 40 pixels are 10 wide and step by 200 / 4 = 50, so they are 0, 50, 100 and
  // 150; the end colour 200 itself is not reached. Each stripe runs one pixel too far and the next
  // one covers that pixel, so x = 10 already reads 50. Nothing covers the last stripe's extra
  // pixel, so x = 40 reads 150 and white begins at 41.
  DrawGradientRect(b->Canvas(), clBlack, Red(200), 4, TRect(0, 0, 40, 4), true);
  struct Probe {
    int x;
    int red;
  };
  for (Probe p : {Probe{0, 0}, Probe{9, 0}, Probe{10, 50}, Probe{29, 100}, Probe{30, 150}, Probe{40, 150}})
    EXPECT_EQ(PixelOf(b.get(), p.x, 1), (Rgb{p.red, 0, 0})) << p.x;
  EXPECT_EQ(PixelOf(b.get(), 41, 1), RgbOf(clWhite));
}

TEST(GridDraw, GradientToNoneIsSolidAndZeroStepsOneStripe) {
  auto b = WhiteBitmap(30, 30);
  // With no end colour the fill is exact: the box ends at 10, without the extra pixel that a
  // stripe adds.
  DrawGradientRect(b->Canvas(), clRed, clNone, 16, TRect(0, 0, 10, 10), false);
  EXPECT_EQ(BoxOf(b.get(), clRed), TRect(0, 0, 10, 10));
  // Zero steps must not divide by zero. One stripe in the start colour is drawn, with its extra
  // pixel along the direction of the gradient: row 25 here, column 25 in the button gradient
  // below.
  DrawGradientRect(b->Canvas(), clBlue, clLime, 0, TRect(0, 15, 10, 25), false);
  EXPECT_EQ(BoxOf(b.get(), clBlue), TRect(0, 15, 10, 26));
  DrawButtonGradient(b->Canvas(), clYellow, clLime, clNone, 0, TRect(15, 0, 25, 10), true);
  EXPECT_EQ(BoxOf(b.get(), clYellow), TRect(15, 0, 26, 10));
}

// Past 65535 steps and across a rectangle wider than 65535 pixels the bands still run on.
TEST(GridDraw, GradientCountsAreFullWidth) {
  auto b = WhiteBitmap(70000, 1);
  // One step per pixel, so column x should hold 255 * x / 70000: 127.5 at 35000, 240.4 at 66000
  // and 254.996 at the last column, which must read 255 and not be cut to 254. A count held in 16
  // bits would wrap 70000 to 4464.
  DrawGradientRect(b->Canvas(), clBlack, Red(255), 70000, TRect(0, 0, 70000, 1), true);
  EXPECT_EQ(PixelOf(b.get(), 69999, 0).R, 255);
  EXPECT_NEAR(PixelOf(b.get(), 35000, 0).R, 128, 1);
  EXPECT_EQ(PixelOf(b.get(), 66000, 0).R, 240);
}

TEST(GridDraw, GradientStepColor) {
  // Position 5 in 0 to 10 is halfway, so 100 becomes 50. Without an end colour the start colour
  // comes back unchanged.
  EXPECT_EQ(GradientStepColor(clBlack, Red(100), 0, 10, 5), Red(50));
  EXPECT_EQ(GradientStepColor(clBlack, clNone, 0, 10, 5), clBlack);
  EXPECT_EQ(GradientStepColor(Red(7), Red(100), 4, 4, 0), Red(7));  // an empty range
  // Each channel is halved on its own and rounded down: FF gives 7F, 80 gives 40 and 40 gives 20.
  EXPECT_EQ(HalfColor(TColor(0xFF8040)), TColor(0x7F4020));
  struct Limit {
    int value, min, max, result;
  };
  // Equal limits (10, 10) and the pair (-1, 0) leave the value alone; 10 to 20 raises 5 to 10, and
  // 0 to 20 lowers 25 to 20.
  for (Limit l : {Limit{5, 10, 10, 5}, Limit{5, 10, 20, 10}, Limit{25, 0, 20, 20}, Limit{25, -1, 0, 25}})
    EXPECT_EQ(LimitValue(l.value, l.min, l.max), l.result) << l.value << " " << l.min << " " << l.max;
}

TEST(GridDraw, ButtonFrameCornersByPart) {
  // Six different colours, so that a probe tells which piece of the frame painted its pixel.
  const TColor fill = clLime, upper = TColor(0x800000), lower = TColor(0x008000), border = TColor(0x000080),
               inner = TColor(0x808000), outer = TColor(0x008080);
  struct Probe {
    int part, x, y;
    TColor color;
  };
  // Part 0 has rounded corners at both ends, part 1 only at the left, part 2 only at the right and
  // part 3 at neither, where the border runs straight through. Parts 1 and 2 are the ends of a
  // split button, and part 3 has no left edge, so (0, 5) shows the fill. For a 20 x 12 rectangle
  // the frame's last column is 18 and its last row 10, so the probes at the far edges use those
  // and not 19 and 11.
  const Probe probes[] = {
      {0, 0, 0, outer},   {1, 0, 0, outer},   {2, 0, 0, border},  {3, 0, 0, border}, {0, 18, 0, outer},
      {1, 18, 0, border}, {2, 18, 0, outer},  {3, 18, 0, border}, {0, 1, 0, inner},  {3, 1, 0, border},
      {0, 0, 10, outer},  {2, 17, 10, inner}, {1, 0, 1, inner},   {0, 5, 1, upper},  {0, 5, 9, lower},
      {3, 5, 5, fill},    {1, 1, 4, upper},   {2, 17, 8, lower},  {3, 0, 5, fill},   {0, 0, 5, border},
  };
  for (const Probe& p : probes) {
    auto b = WhiteBitmap(20, 12);
    DrawButtonFrame(b->Canvas(), fill, clNone, clNone, clNone, upper, lower, border, inner, outer, TRect(0, 0, 20, 12),
                    p.part);
    EXPECT_EQ(PixelOf(b.get(), p.x, p.y), RgbOf(p.color)) << "part " << p.part << " at " << p.x << "," << p.y;
  }
}

class ProgressTest : public ::testing::Test {
 protected:
  // Paints one bar into a new bitmap. The bar's rectangle runs from 2 to 102, so with the default
  // range one percent is one pixel and a value of 50 ends at x = 52. The colours are, in order,
  // the complete part's back and text, then the remaining part's back and text, with the border
  // last.
  std::unique_ptr<TBitmap> Progress(double value, int min = 0, int max = 100, const std::string& format = {}) {
    auto b = WhiteBitmap(104, 24);
    b->Canvas()->Font()->SetName("Tahoma");
    b->Canvas()->Font()->SetSize(10);
    DrawCellProgress(b->Canvas(), TRect(2, 2, 102, 22), clNavy, clYellow, clSilver, clRed, value, 0, 0, min, max,
                     format, clBlack);
    return b;
  }
  // Looks only at the bar's own rows, 2 to 22, so the border around it is not counted.
  static int Count(TBitmap* b, int left, int right, TColor c) { return CountPixels(b, TRect(left, 2, right, 22), c); }
};

TEST_F(ProgressTest, TextChangesColourWhereTheBarEnds) {
  // The centred text crosses x = 52, so it must be yellow left of that column and red right of it,
  // with no mixing on either side.
  auto b = Progress(50);
  EXPECT_GT(Count(b.get(), 2, 52, clYellow), 0);
  EXPECT_EQ(Count(b.get(), 2, 52, clRed), 0);
  EXPECT_GT(Count(b.get(), 52, 102, clRed), 0);
  EXPECT_EQ(Count(b.get(), 52, 102, clYellow), 0);
  EXPECT_EQ(Count(b.get(), 52, 102, clNavy), 0);
  EXPECT_EQ(PixelOf(b.get(), 1, 1), RgbOf(clBlack));  // the border outside the bar
}

TEST_F(ProgressTest, ClampedAndEmptyRanges) {
  // The temporary bitmap lives until the end of the full expression, so the raw pointer is still
  // valid while the pixels are counted.
  EXPECT_EQ(Count(Progress(150).get(), 2, 102, clSilver), 0);  // 150% is a full bar
  EXPECT_EQ(Count(Progress(-5).get(), 2, 102, clNavy), 0);
  EXPECT_EQ(Count(Progress(5, 3, 3, "%d").get(), 2, 102, clNavy), 0);  // no range, no complete part
  EXPECT_GT(Count(Progress(5, 0, 10, "%d").get(), 2, 52, clNavy), 0);
}

// Start and end colours are the same at each level, so every level paints one flat colour that can
// be searched for. Fields not set here are zero.
TProgressAppearanceRecord Look(bool stacked, bool smooth) {
  TProgressAppearanceRecord look{};
  look.Level0Color = look.Level0ColorTo = clLime;
  look.Level1Color = look.Level1ColorTo = clYellow;
  look.Level2Color = look.Level2ColorTo = clFuchsia;
  look.Level3Color = look.Level3ColorTo = clRed;
  look.Level1Perc = 30;
  look.Level2Perc = 70;
  look.BorderColor = clBlack;
  look.ShowBorder = true;
  look.Stacked = stacked;
  look.CompletionSmooth = smooth;
  look.Steps = 8;
  look.BackgroundColor = clWhite;
  return look;
}

TEST(GridDraw, AppearanceProgressBlocksAndClamping) {
  auto b = WhiteBitmap(120, 12);
  DrawAppearanceProgress(b->Canvas(), TRect(0, 0, 102, 12), 9, Look(false, false));
  EXPECT_EQ(BoxOf(b.get(), clLime), TRect(2, 2, 10, 10));  // m = 9: one block of 8 pixels
  b = WhiteBitmap(120, 12);
  // At 1 percent not even one block is complete, so no block is drawn at all.
  DrawAppearanceProgress(b->Canvas(), TRect(0, 0, 102, 12), 1, Look(false, false));
  EXPECT_EQ(BoxOf(b.get(), clLime), NoPixels);
  for (bool stacked : {false, true}) {
    b = WhiteBitmap(120, 12);
    // 150 percent must stop at the full bar: red may not enter column 59, where the border is, and
    // the 60 columns right of the rectangle stay white. The two passes cover stacked blocks and a
    // smooth unstacked bar.
    DrawAppearanceProgress(b->Canvas(), TRect(0, 0, 60, 12), 150, Look(stacked, !stacked));
    EXPECT_LE(BoxOf(b.get(), clRed).right, 59) << stacked;
    EXPECT_EQ(CountPixels(b.get(), TRect(60, 0, 120, 12), clWhite), 60 * 12) << stacked;
  }
}

TEST(GridDraw, PieFloodsOnlyInsideItsRectangle) {
  auto b = WhiteBitmap(60, 60);
  // A rectangle 6 wide and 40 high is too narrow for a full pie, so a fill that leaked out of the
  // outline would show beyond columns 10 to 16.
  DrawProgressPie(b->Canvas(), TRect(10, 10, 16, 50), clBlue, 25);
  const TRect box = BoxOf(b.get(), clBlue);
  EXPECT_GE(box.left, 10);
  EXPECT_LE(box.right, 16);
  b = WhiteBitmap(60, 60);
  // The centre is (30, 30). A quarter starts at the top and runs clockwise, so (38, 20), up and to
  // the right, is filled and (20, 38), opposite it, is not.
  DrawProgressPie(b->Canvas(), TRect(10, 10, 50, 50), clBlue, 25);
  EXPECT_EQ(PixelOf(b.get(), 38, 20), RgbOf(clBlue));  // the first quarter
  EXPECT_EQ(PixelOf(b.get(), 20, 38), RgbOf(clWhite));
}

TEST(GridDraw, CentredBarBySign) {
  struct Case {
    int value, max;
    TRect positive, negative;
  };
  // Inside a margin of 2 the bar has 100 pixels, 50 on each side of x = 52. So 5 of 10 is 25
  // pixels, giving 52 to 77, or 27 to 52 when negative. 40 of 10 stops at the full 50, and a
  // maximum of 0 draws nothing.
  const Case cases[] = {{5, 10, TRect(52, 2, 77, 18), NoPixels},
                        {-5, 10, NoPixels, TRect(27, 2, 52, 18)},
                        {40, 10, TRect(52, 2, 102, 18), NoPixels},
                        {5, 0, NoPixels, NoPixels}};
  for (const Case& c : cases) {
    auto b = WhiteBitmap(104, 20);
    DrawCenteredBar(b->Canvas(), TRect(0, 0, 104, 20), c.value, c.max, false, clRed, clLime);
    EXPECT_EQ(BoxOf(b.get(), clLime), c.positive) << c.value << "/" << c.max;
    EXPECT_EQ(BoxOf(b.get(), clRed), c.negative) << c.value << "/" << c.max;
  }
}

TEST(GridDraw, ClassicButtonsWhenNoThemeOpens) {
  // The theme functions are bound before drawing and released at the end. The checks between are
  // EXPECTs, which do not leave the test, so the release is reached even when one fails.
  BindThemeApi();
  for (bool themed : {false, true}) {
    auto b = WhiteBitmap(60, 20);
    DrawComboButton(b->Canvas(), nullptr, TRect(0, 0, 60, 20), themed);
    DrawSpinButtons(b->Canvas(), nullptr, TRect(0, 0, 40, 20), themed);
    // The area is 17 x 18 pixels inside the combo button; fewer white ones than that means a
    // button was painted, whether or not themes were asked for.
    EXPECT_LT(CountPixels(b.get(), TRect(41, 1, 58, 19), clWhite), 17 * 18) << themed;
    EXPECT_LT(CountPixels(b.get(), TRect(24, 0, 39, 19), clWhite), 15 * 19) << themed;
  }
  UnbindThemeApi();
}

class UnderlineTest : public VclTest {};

TEST_F(UnderlineTest, EndsFourPixelsPastTheLastCharacter) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 100);
  const TRect r(0, 0, 200, 24);
  TEdit probe(&form);  // where the system's edit puts the last character
  probe.SetParent(&form);
  probe.SetBoundsRect(r);
  probe.SetText("abc");
  // The message returns x in the low word and y in the high word. The cast to short keeps the
  // sign, as a scrolled edit can report a negative x. Index 2 is the "c".
  const int lastX = static_cast<short>(LOWORD(SendMessageA(probe.Handle(), EM_POSFROMCHAR, 2, 0)));
  auto b = WhiteBitmap(220, 40);
  DrawErrorUnderline(&form, b->Canvas(), "abc", r, 0, 0, 10);
  const TRect box = BoxOf(b.get(), clRed);
  ASSERT_NE(box, NoPixels);
  // The wave may pass its end by up to 4 pixels. With the last character at 15, the red must end
  // between 22 and 26.
  EXPECT_GE(box.right, lastX + 4 + 3);
  EXPECT_LE(box.right, lastX + 4 + 3 + 4);
  // The one component left is the probe above; a measuring edit still owned by the form would make
  // it two.
  EXPECT_EQ(form.ComponentCount(), 1);  // the measuring edit is gone
}

// Wide cell text drawn whole is laid out as DrawTextW lays out the same text: its lines, where
// each starts (placed by the same advances, whatever the alignment) and its height, measured
// too. The ink's width may differ by a few pixels: Wine's GDI draws a line's glyphs closer
// together than their advances, which the script engine keeps.
struct WideLayoutCase {
  const wchar_t* text;
  UINT flags;
  int width;
};

TEST(GridDraw, WideTextDrawnWholeIsLaidOutAsDrawTextLaysItOut) {
  constexpr int kHeight = 60, kSpacing = 6;
  const WideLayoutCase cases[] = {
      {L"abc def", DT_LEFT | DT_TOP | DT_SINGLELINE, 120},
      {L"abc def", DT_CENTER | DT_VCENTER | DT_SINGLELINE, 120},
      {L"abc def", DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, 120},
      {L"one two three four five", DT_LEFT | DT_WORDBREAK, 60},
      {L"one two three four five", DT_RIGHT | DT_WORDBREAK, 60},
      {L"first\nsecond\r\nthird", DT_LEFT, 120},
      {L"abcdefghijklmnopqrstuvwxyz", DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS, 60},
  };
  // Any pixel that is not white counts as ink, including the grey edges of smoothed glyphs.
  const auto ink = [](TColor colour) { return colour != TColor(ColorToRGB(clWhite)); };
  for (const WideLayoutCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << std::hex << c.flags);
    const std::wstring text = c.text;
    const int length = static_cast<int>(text.size());
    auto system = WhiteBitmap(c.width, kHeight), whole = WhiteBitmap(c.width, kHeight);
    // Each call gets its own rectangle, because DrawTextW may change the one it is given.
    RECT r{0, 0, c.width, kHeight}, s = r;
    EXPECT_EQ(DrawWideCellText(whole->Canvas()->Handle(), text, r, c.flags | DT_NOPREFIX),
              DrawTextW(system->Canvas()->Handle(), text.c_str(), length, &s, c.flags | DT_NOPREFIX));
    const TRect expected = BoundingBox(system.get(), ink), drawn = BoundingBox(whole.get(), ink);
    // Stops here if nothing was drawn, since the comparisons below mean nothing on an empty box.
    ASSERT_NE(drawn, NoPixels);
    EXPECT_EQ(drawn.top, expected.top);
    EXPECT_EQ(drawn.bottom, expected.bottom);
    EXPECT_NEAR(drawn.left, expected.left, 1) << "placed by the same advances";
    EXPECT_NEAR(drawn.Width(), expected.Width(), kSpacing);
    EXPECT_LE(drawn.right, c.width) << "inside the rectangle";
    // Measuring drops the vertical alignment flags: the rectangle starts with height 0, and
    // aligning to its middle or bottom would shift the result instead of giving the text's height.
    const UINT measure = (c.flags & ~(DT_VCENTER | DT_BOTTOM)) | DT_CALCRECT;
    RECT measured{0, 0, c.width, 0}, systemMeasured = measured;
    DrawWideCellText(whole->Canvas()->Handle(), text, measured, measure);
    DrawTextW(system->Canvas()->Handle(), text.c_str(), length, &systemMeasured, measure);
    EXPECT_EQ(measured.bottom, systemMeasured.bottom);
    EXPECT_NEAR(measured.right, systemMeasured.right, kSpacing);
  }
}

TEST(GridText, OemConversionTakesTheWholeCountedText) {
  // The explicit length of 3 keeps the zero byte and what follows it; without it the string would
  // end after "a".
  std::string text("a\0\x82", 3);
  OemToAnsiText(text);
  ASSERT_EQ(text.size(), 3u);
  EXPECT_EQ(text[1], '\0');
  EXPECT_EQ(static_cast<unsigned char>(text[2]), 0xE9);  // OEM 437 e-acute
}

}  // namespace
