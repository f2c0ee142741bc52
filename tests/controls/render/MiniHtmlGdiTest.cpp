// The mini-HTML entries on a 24-bit memory bitmap in Tahoma under Wine. Expected sizes come
// from the test's own GDI measurement of the pieces in the fonts the markup selects, never
// from the engine.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MiniHtml.h"
#include "MiniHtmlSheet.h"
#include "RenderProbe.h"

using namespace minihtml_sheet;
using namespace render_probe;

namespace {

// A negative height asks GDI for a character height instead of a cell height. MulDiv rounds to the
// nearest integer, so 8 points give 8 * 96 / 72 = 10.67 and thus -11, and 12 points give exactly
// -16.
int PointsHeight(int points) { return -MulDiv(points, 96, 72); }

// Common shape for the two entries' separate result types, so that one table can hold the
// expectations for both.
struct Measured {
  int width, height, anchors;
  std::string plain;
};

// Measures through the status bar entry. CheckHeight asks for sizes only, and a new sheet per call
// keeps one case's canvas state out of the next. Width is the full right edge of the rectangle, so
// the text itself gets one pixel less.
Measured MeasureStatus(const std::string& text, int width, bool wrap, int spacing = 0) {
  Sheet sheet;
  TMiniHtmlResults r;
  DrawMiniHtml({.Canvas = sheet.Canvas(),
                .Text = text,
                .Rect = Rect(0, 0, width, 100),
                .CheckHeight = true,
                .WordWrap = wrap,
                .LineSpacing = spacing},
               r);
  return {r.XSize, r.YSize, r.HyperLinks, r.StripVal};
}

// Grid counterpart of MeasureStatus. It has no spacing argument, as only the status bar entry is
// given a LineSpacing in these tests.
Measured MeasureGrid(const std::string& text, int width, bool wrap) {
  Sheet sheet;
  TMiniHtmlExResults r;
  DrawMiniHtmlEx(
      {.Canvas = sheet.Canvas(), .Text = text, .Rect = Rect(0, 0, width, 100), .CheckHeight = true, .WordWrap = wrap},
      r);
  return {r.XSize, r.YSize, r.HyperLinks, r.StripVal};
}

TEST(MiniHtmlGdi, MeasuresAsGdiMeasuresThePieces) {
  struct Case {
    std::string text;
    int width;
    bool wrap;
    Measured status, grid;
  };
  const int gh = H();
  const std::string abort = "Press <ESC> to Abort Operation...";
  // In each row with text the status bar reports two pixels more than the grid, while empty text
  // gives width 0 in both. Trailing blanks and hidden text count in the plain text but not in the
  // width. A word wider than the 40 pixel line is not split: it keeps its full width and pushes
  // the next word to a second line. Sub- and superscript keep the normal text width and add a
  // quarter of the line height.
  std::vector<Case> cases = {
      {"", 200, true, {0, gh, 0, ""}, {0, gh, 0, ""}},
      {"Hello world",
       200,
       true,
       {W("Hello world") + 2, gh, 0, "Hello world"},
       {W("Hello world"), gh, 0, "Hello world"}},
      {"ab<BR>cdef", 200, true, {W("cdef") + 2, 2 * gh, 0, "ab\rcdef"}, {W("cdef"), 2 * gh, 0, "ab\rcdef"}},
      {"x<SUB>2</SUB>", 200, true, {W("x2") + 2, gh + gh / 4, 0, "x2"}, {W("x2"), gh + gh / 4, 0, "x2"}},
      {"x<SUP>2</SUP>", 200, true, {W("x2") + 2, gh + gh / 4, 0, "x2"}, {W("x2"), gh + gh / 4, 0, "x2"}},
      {"<P align=\"right\">ab   ", 200, true, {W("ab") + 2, gh, 0, "ab   "}, {W("ab"), gh, 0, "ab   "}},
      {"<P align=\"center\">ab ", 200, false, {W("ab") + 2, gh, 0, "ab "}, {W("ab"), gh, 0, "ab "}},
      {"Supercalifragilistic ok",
       40,
       true,
       {W("Supercalifragilistic") + 2, 2 * gh, 0, "Supercalifragilistic ok"},
       {W("Supercalifragilistic"), 2 * gh, 0, "Supercalifragilistic ok"}},
      {"<Z>hidden</Z>shown", 200, true, {W("shown") + 2, gh, 0, "hiddenshown"}, {W("shown"), gh, 0, "hiddenshown"}},
      {"<A href=\"1\">a</A> <A href=\"2\">b</A>", 200, true, {W("a b") + 2, gh, 2, "a b"}, {W("a b"), gh, 2, "a b"}},
      {"<B><FONT color=\"#FF0000\">Press &lt;ESC&gt; to Abort Operation...</FONT></B>",
       400,
       true,
       {W(abort, kFontHeight, true) + 2, gh, 0, abort},
       {W(abort, kFontHeight, true), gh, 0, abort}},
  };
  // HTML sizes 1 to 5 stand for 8, 10, 12, 14 and 16 points, which is 6 + 2 * size.
  for (int size = 1; size <= 5; ++size) {
    const int height = PointsHeight(6 + 2 * size);
    const std::string text = "<FONT size=\"" + std::to_string(size) + "\">Ab</FONT>";
    // A run in a smaller font does not lower the line: its height stays at least that of the
    // default font.
    const int h = std::max(gh, H(height));
    cases.push_back({text, 200, true, {W("Ab", height) + 2, h, 0, "Ab"}, {W("Ab", height), h, 0, "Ab"}});
  }
  for (const Case& c : cases) {
    Measured s = MeasureStatus(c.text, c.width, c.wrap), g = MeasureGrid(c.text, c.width, c.wrap);
    EXPECT_EQ(s.width, c.status.width) << c.text;
    EXPECT_EQ(s.height, c.status.height) << c.text;
    EXPECT_EQ(s.anchors, c.status.anchors) << c.text;
    EXPECT_EQ(s.plain, c.status.plain) << c.text;
    EXPECT_EQ(g.width, c.grid.width) << c.text;
    EXPECT_EQ(g.height, c.grid.height) << c.text;
    EXPECT_EQ(g.anchors, c.grid.anchors) << c.text;
    EXPECT_EQ(g.plain, c.grid.plain) << c.text;
  }
}

// What DrawText reports for a run measured with an ellipsis inside a rectangle.
int EllipsisWidth(const std::string& text, int width) {
  // DT_CALCRECT makes DrawText write the measured size into r and draw nothing. As r starts at x
  // 0, its right edge is the width.
  return WithTahoma(kFontHeight, false, [&](HDC dc) {
    RECT r{0, 0, width, 100};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_END_ELLIPSIS | 0x268);
    return r.right;
  });
}

TEST(MiniHtmlGdi, WrapOffAndLineSpacingPerEntry) {
  const int gh = H();
  // The reference below is measured in 39 pixels for a rectangle of 40, because a line starts at x
  // 1. The two pixels added to it are the status bar's usual surplus.
  const std::string text = "one two three four";
  // Without word wrap a run is measured with the ellipsis the platform puts at the edge.
  EXPECT_EQ(MeasureStatus(text, 40, false).width, EllipsisWidth(text, 39) + 2);
  // The grid takes the run that overflows and drops the text after it; the status bar goes on.
  const std::string runs = "one <B>two</B> <I>three</I>";
  // The bold run that crosses the edge is still counted in full, in its own bold width, so the
  // result may exceed the rectangle.
  EXPECT_EQ(MeasureGrid(runs, 30, false).width, W("one ") + W("two", kFontHeight, true));
  EXPECT_EQ(MeasureGrid(runs, 30, false).plain, "one two");
  EXPECT_EQ(MeasureStatus(runs, 30, false).plain, "one two three");
  // A word that a tag interrupts stays on the grid's line; the status bar may split it.
  EXPECT_EQ(MeasureGrid("ab<B>cd</B>", 1 + W("ab") + 3, true).height, gh);
  // The rectangle holds the one pixel margin, "ab" and three pixels more, which is too little for
  // "cd". The status bar therefore breaks at the tag and needs two lines.
  EXPECT_EQ(MeasureStatus("ab<B>cd</B>", 1 + W("ab") + 3, true).height, 2 * gh);
  // Spacing is added below each line, the last one included: two lines give 2 * (gh + 3), not 2 *
  // gh + 3.
  EXPECT_EQ(MeasureStatus("a<BR>b", 100, true, 3).height, 2 * (gh + 3));
  EXPECT_EQ(MeasureGrid("a<BR>b", 100, true).height, 2 * gh);
}

TEST(MiniHtmlGdi, HitTestsNameTheAnchorUnderThePoint) {
  const int gh = H();
  const std::string text = "go <A href=\"first\">one</A> or <A href=\"second\">two</A><BR>line";
  // Anchor edges are the x 1 margin plus the width of all text before them, measured as one string
  // as it stands on the line.
  const int oneLeft = 1 + W("go "), oneRight = oneLeft + W("one");
  const int twoLeft = 1 + W("go one or "), twoRight = twoLeft + W("two");
  // The result is kept apart from the target because the two can disagree: a point below an anchor
  // still fills in the anchor's data.
  struct Case {
    int x, y;
    bool result;
    std::string target;
    int mouseLink;
    TRect hover;
  };
  // Links count from 1 and -1 means none. The first two points lie two pixels inside an anchor,
  // the third falls on "go ". The last has the first anchor's x but lies on the second line: the
  // call returns false, yet target, link number and hover rectangle are those of the anchor above
  // it.
  const Case cases[] = {
      {oneLeft + 2, gh / 2, true, "first", 1, Rect(oneLeft, 0, oneRight, gh)},
      {twoRight - 2, gh / 2, true, "second", 2, Rect(twoLeft, 0, twoRight, gh)},
      {oneLeft - 4, gh / 2, false, "", -1, TRect()},
      {oneLeft + 2, gh + gh / 2, false, "first", 1, Rect(oneLeft, 0, oneRight, gh)},  // the line above
  };
  for (const Case& c : cases) {
    for (bool grid : {false, true}) {
      Sheet sheet;
      bool result;
      std::string target;
      int mouseLink;
      TRect hover;
      // The entries take different parameter and result types, so the call is written out twice
      // and the outcome copied into common locals for one set of checks.
      if (grid) {
        TMiniHtmlExResults r;
        result = DrawMiniHtmlEx({.Canvas = sheet.Canvas(),
                                 .Text = text,
                                 .Rect = Rect(0, 0, 300, 100),
                                 .X = c.x,
                                 .Y = c.y,
                                 .CheckHotSpot = true,
                                 .WordWrap = true},
                                r);
        target = r.AnchorVal, mouseLink = r.MouseLink, hover = r.HoverRect;
      } else {
        TMiniHtmlResults r;
        result = DrawMiniHtml({.Canvas = sheet.Canvas(),
                               .Text = text,
                               .Rect = Rect(0, 0, 300, 100),
                               .X = c.x,
                               .Y = c.y,
                               .CheckHotSpot = true,
                               .WordWrap = true},
                              r);
        target = r.AnchorVal, mouseLink = r.MouseLink, hover = r.HoverRect;
      }
      EXPECT_EQ(result, c.result) << c.x << "," << c.y << " grid " << grid;
      EXPECT_EQ(target, c.target) << c.x << "," << c.y << " grid " << grid;
      EXPECT_EQ(mouseLink, c.mouseLink) << c.x << "," << c.y << " grid " << grid;
      EXPECT_EQ(hover, c.hover) << c.x << "," << c.y << " grid " << grid;
      // The sheet starts white, so a hit test that painted anything would leave a box here. The
      // lambda's c is a pixel colour and hides the loop's case.
      EXPECT_EQ(BoundingBox(sheet.bitmap.get(), [](TColor c) { return c != clWhite; }), NoPixels);  // nothing drawn
    }
  }
}

// ---- Pixels -------------------------------------------------------------------------------
std::unique_ptr<TBitmap> Drawn(const std::string& text, bool grid = false, int width = 300,
                               const std::function<void(TMiniHtmlParams&)>& adjust = {}) {
  Sheet sheet;
  // The two branches differ in more than the entry: the grid is drawn without word wrap and
  // ignores adjust, the status bar wraps and lets adjust change its parameters last, just before
  // the call.
  if (grid) {
    TMiniHtmlExResults r;
    DrawMiniHtmlEx({.Canvas = sheet.Canvas(), .Text = text, .Rect = Rect(0, 0, width, 100), .WordWrap = false}, r);
  } else {
    TMiniHtmlParams p{.Canvas = sheet.Canvas(), .Text = text, .Rect = Rect(0, 0, width, 100), .WordWrap = true};
    // The default argument is an empty std::function, which would throw if called.
    if (adjust) adjust(p);
    TMiniHtmlResults r;
    DrawMiniHtml(p, r);
  }
  // The bitmap is a member of a local, so it is not moved implicitly; without std::move the
  // unique_ptr would not compile. The sheet then ends without it and the caller owns the pixels.
  return std::move(sheet.bitmap);
}

// Text pixels, black or blue: low in red and green whatever the blue.
bool DarkOrBlue(TColor c) { return (ColorToRGB(c) & 0xFF) < 128 && ((ColorToRGB(c) >> 8) & 0xFF) < 128; }

// Checks both ways to name a colour, by hexadecimal value and by name, and that each run's ink
// stays within the width GDI measures for it.
TEST(MiniHtmlGdi, ColouredRunsStayInsideTheirBoxes) {
  auto bitmap = Drawn("<FONT color=\"#FF0000\">red</FONT> <FONT color=\"clBlue\">blue</FONT>");
  const int gh = H();
  TRect red = BoundingBoxOf(bitmap.get(), clRed, 60);
  TRect blue = BoundingBoxOf(bitmap.get(), clBlue, 60);
  // Asserted first, as the edge checks mean nothing for a colour that was not found.
  ASSERT_NE(red, NoPixels);
  ASSERT_NE(blue, NoPixels);
  // Inequalities, because the ink of a glyph may start after and end before its measured extent.
  EXPECT_GE(red.left, 1);
  EXPECT_LE(red.right, 1 + W("red"));
  EXPECT_GE(blue.left, 1 + W("red "));
  EXPECT_LE(blue.right, 1 + W("red blue"));
  EXPECT_LE(std::max(red.bottom, blue.bottom), gh);
  // A lower-case hexadecimal value reads as its upper case.
  auto lower = Drawn("<FONT color=\"#ff0000\">red</FONT>");
  EXPECT_EQ(BoundingBoxOf(lower.get(), clRed, 60), red);
}

TEST(MiniHtmlGdi, HighlightRuleShadowAndBlink) {
  const int gh = H();
  auto hi = Drawn("<HI>hi</HI>");
  // The highlight fills the run's box from x 1. Two pixels past the end of the text the sheet must
  // still be white, so the fill does not run on to the edge of the rectangle.
  EXPECT_TRUE(ColorNear(PixelOf(hi.get(), 1, 1), clHighlight, 0));
  EXPECT_TRUE(ColorNear(PixelOf(hi.get(), 1 + W("hi") + 2, 1), clWhite, 0));

  auto rule = Drawn("a<HR>b");
  // The rule lies on row gh, directly under the first line, and runs from x 1 to 299, the last
  // column of the 300 pixel rectangle. Column 0 stays white as the left margin.
  for (int x : {1, 150, 299}) EXPECT_TRUE(ColorNear(PixelOf(rule.get(), x, gh), clBlack, 0)) << x;
  EXPECT_TRUE(ColorNear(PixelOf(rule.get(), 0, gh), clWhite, 0));

  auto shadow = Drawn("<SHADOW>ab</SHADOW>", false, 300, [](TMiniHtmlParams& p) {
    p.ShadowOffset = 14;  // clear of the text, which would hide part of it
    p.ShadowColor = clRed;
  });
  auto plain = Drawn("ab");
  // The same text without a shadow gives the position from which the shadow's offset is counted.
  TRect text = BoundingBox(plain.get(), [](TColor c) { return c != clWhite; });
  // ColorToRGB holds red in the low byte and green in the next. Black, white and grey have the two
  // equal, so the black text and its smoothed edges are left out.
  TRect shade = BoundingBox(shadow.get(), [](TColor c) {
    const int32_t rgb = ColorToRGB(c);
    return (rgb & 0xFF) > ((rgb >> 8) & 0xFF);  // reddish: the shadow and its smoothed edge
  });
  // The status bar draws the shadow without DT_EXTERNALLEADING: where GDI puts "ab" so.
  auto topWith = [](UINT flags) {
    Sheet sheet;
    TRect box(1, 0, 300, H());
    sheet.Canvas()->Brush()->SetStyle(bsClear);
    sheet.Canvas()->DrawText("ab", box, flags);
    return BoundingBox(sheet.bitmap.get(), [](TColor c) { return c != clWhite; }).top;
  };
  // The two flag sets differ only in 0x200, DT_EXTERNALLEADING. The difference in the top row is
  // how far the shadow stands lower than its offset alone would put it; x is not affected.
  const int leading = topWith(0x68) - topWith(0x268);
  EXPECT_EQ(shade.left, text.left + 14);
  EXPECT_EQ(shade.top, text.top + 14 + leading);
  EXPECT_EQ(shade.Width(), text.Width());

  // Blink is the current phase: with false the run is not painted at all, with true it appears as
  // ordinary text.
  auto hidden = Drawn("<BLINK>abc</BLINK>", false, 300, [](TMiniHtmlParams& p) { p.Blink = false; });
  EXPECT_EQ(BoundingBox(hidden.get(), [](TColor c) { return c != clWhite; }), NoPixels);
  auto shown = Drawn("<BLINK>abc</BLINK>", false, 300, [](TMiniHtmlParams& p) { p.Blink = true; });
  EXPECT_NE(BoundingBox(shown.get(), DarkOrBlue), NoPixels);

  // A selected entry does not use the markup's font colour. The second check makes sure that the
  // red is missing because the text is dark, not because nothing was drawn.
  auto kept = Drawn("<FONT color=\"clRed\">abc</FONT>", false, 300, [](TMiniHtmlParams& p) { p.Selected = true; });
  EXPECT_EQ(BoundingBoxOf(kept.get(), clRed, 60), NoPixels);
  EXPECT_NE(BoundingBox(kept.get(), DarkOrBlue), NoPixels);
}

TEST(MiniHtmlGdi, TheErrorZigZagIsExact) {
  const int gh = H();
  auto bitmap = Drawn("<E>abcd</E>");
  const int right = 1 + W("abcd");
  // From x 0 (1 made even), phase 2 at x 0: the first step rises to the text bottom - 1.
  for (int x = 0; x + 2 <= right; x += 2) {
    const int y = (x / 2) % 2 == 0 ? gh + 1 : gh - 1;
    EXPECT_TRUE(ColorNear(PixelOf(bitmap.get(), x, y), clRed, 0)) << x;
  }
}

TEST(MiniHtmlGdi, RightAndCentreEdges) {
  auto right = Drawn("<P align=\"right\">abc");
  auto centre = Drawn("<P align=\"center\">abc");
  TRect r = BoundingBox(right.get(), DarkOrBlue), c = BoundingBox(centre.get(), DarkOrBlue);
  // Right-aligned ink ends within the last three pixels, since the last glyph may have a little
  // empty space after it.
  EXPECT_GE(r.right, 300 - 3);
  EXPECT_LE(r.right, 300);
  // 299 is the rectangle without its one pixel margin. The spare width is halved downwards: a text
  // of 20 pixels would start at 1 + 279 / 2 = 140.
  const int left = 1 + (299 - W("abc")) / 2;
  EXPECT_GE(c.left, left);
  EXPECT_LE(c.right, left + W("abc"));
}

TEST(MiniHtmlGdi, HoverOnlyUnderlinesTheHoveredAnchor) {
  const int gh = H();
  auto bitmap = Drawn("<A href=\"a\">aaaa</A> <A href=\"b\">bbbb</A>", false, 300, [](TMiniHtmlParams& p) {
    // Links count from 1, so HoverLink 2 is "bbbb". Black anchors keep both text and underline
    // within what DarkOrBlue recognises.
    p.HoverStyle = true;
    p.HoverLink = 2;
    p.URLColor = clBlack;
  });
  // The underline row of Tahoma lies within the line: look for a full dark row under each.
  auto underlined = [&](int left, int right) {
    // Searches from the middle of the line to just below it. One pixel is left out at either end,
    // and the inner loop gives up on a row at its first light pixel.
    for (int y = gh / 2; y < gh + 2; ++y) {
      bool full = true;
      for (int x = left + 1; x < right - 1 && full; ++x) full = DarkOrBlue(bitmap->Canvas()->Pixel(x, y));
      if (full) return true;
    }
    return false;
  };
  EXPECT_FALSE(underlined(1, 1 + W("aaaa")));
  EXPECT_TRUE(underlined(1 + W("aaaa "), 1 + W("aaaa bbbb")));
}

// Compares the whole bitmap with a direct DrawText call, so the place of the ellipsis, the
// clipping and the empty rest of the sheet must all agree. The reference box starts at x 1, where
// the grid starts its line.
TEST(MiniHtmlGdi, TheGridEndsAnOverflowingRunAsDrawTextDoesWithAnEllipsis) {
  const std::string text = "a very long text that overflows the cell";
  auto cell = Drawn(text, true, 60);
  Sheet reference;
  TRect box(1, 0, 60, H());
  reference.Canvas()->Brush()->SetStyle(bsClear);
  reference.Canvas()->DrawText(text, box, DT_END_ELLIPSIS | 0x268);
  EXPECT_TRUE(SamePixels(cell.get(), reference.bitmap.get()));
}

TEST(MiniHtmlGdi, TheProgrammersStatusTextsAsGoldens) {
  const int gh = H();
  // Bold red "Press <ESC> ...", as GDI draws it at the line's left, bottom-aligned.
  auto abort = Drawn("<B><FONT color=\"#FF0000\">Press &lt;ESC&gt; to Abort Operation...</FONT></B>");
  Sheet reference;
  // Font and brush are set before the reference is drawn, since DrawText uses what the canvas
  // holds at that moment.
  reference.Canvas()->Font()->SetStyle(TFontStyles{fsBold});
  reference.Canvas()->Font()->SetColor(clRed);
  reference.Canvas()->Brush()->SetStyle(bsClear);
  TRect line(1, 0, 300, gh);
  reference.Canvas()->DrawText("Press <ESC> to Abort Operation...", line, 0x268);
  EXPECT_TRUE(SamePixels(abort.get(), reference.bitmap.get()));

  auto size = Drawn("<BR><P align=\"center\">CODE Memory Size: ");
  TRect text = BoundingBox(size.get(), DarkOrBlue);
  // The markup ends in a blank but the expected width does not: a trailing blank takes no part in
  // centring. The leading line break puts the text on the second line, hence the check against gh.
  const int width = W("CODE Memory Size:");
  const int left = 1 + (299 - width) / 2;
  EXPECT_GE(text.top, gh);
  EXPECT_GE(text.left, left);
  EXPECT_LE(text.right, left + width);
}

TEST(MiniHtmlGdi, SeventyThousandUnclosedCallsLeaveGdiUsable) {
  Sheet sheet;
  // The markup leaves font, anchor and bold open, so the entry itself must release what it created
  // for them. A process can hold at most 65536 GDI handles; one left behind per call would use
  // them up within this loop.
  for (int i = 0; i < 70000; ++i) {
    TMiniHtmlResults r;
    DrawMiniHtml({.Canvas = sheet.Canvas(),
                  .Text = "<FONT face=\"Arial\" size=\"5\" color=\"clRed\"><A href=\"x\"><B>open",
                  .Rect = Rect(0, 0, 100, 40)},
                 r);
  }
  // Asks GDI directly: CreateFont returns null once no handle can be had.
  HFONT font = CreateFontA(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
  ASSERT_NE(font, nullptr);
  DeleteObject(font);
  auto after = Drawn("still paints");
  EXPECT_NE(BoundingBox(after.get(), DarkOrBlue), NoPixels);
  // Although the markup chose Arial and did not close the tag, the canvas must have its own font
  // again after the call.
  EXPECT_EQ(sheet.Canvas()->Font()->Name(), "Tahoma");
}

TEST(MiniHtmlGdi, SteppedGradientsOnACanvas) {
  Sheet sheet;
  FillSteppedGradient(sheet.Canvas(), clBlack, clRed, true, Rect(0, 0, 100, 20), 4, clNone);
  // Band i is red i * 255 / 4 rounded (halves to even): 0, 64, 128, 191, 25 pixels each.
  const int reds[] = {0, 64, 128, 191};
  // Looks at the first and the last pixel of each band, for band 1 at x 25 and 49, so a boundary
  // that is off by one shows. The last band has red 191, as the end colour itself is not reached.
  for (int i = 0; i < 4; ++i)
    for (int x : {i * 25, i * 25 + 24})
      EXPECT_TRUE(ColorNear(PixelOf(sheet.bitmap.get(), x, 10), RGBColor(reds[i], 0, 0), 0)) << x;
  // The right edge is exclusive: x 100 is the first pixel outside.
  EXPECT_TRUE(ColorNear(PixelOf(sheet.bitmap.get(), 100, 10), clWhite, 0));

  Sheet one;
  // With 0 steps the area is filled with the start colour alone. The last colour frames it, and
  // since right and bottom are exclusive the frame's far corner is (9, 9).
  FillSteppedGradient(one.Canvas(), clBlue, clRed, false, Rect(0, 0, 10, 10), 0, clLime);
  EXPECT_TRUE(ColorNear(PixelOf(one.bitmap.get(), 5, 5), clBlue, 0));
  EXPECT_TRUE(ColorNear(PixelOf(one.bitmap.get(), 0, 0), clLime, 0));
  EXPECT_TRUE(ColorNear(PixelOf(one.bitmap.get(), 9, 9), clLime, 0));
  EXPECT_EQ(one.Canvas()->Brush()->Style(), bsSolid);  // the caller's brush comes back
}

TEST(MiniHtmlGdi, RotatedTextAndBullets) {
  // Five line breaks move the run down, which leaves rows above it for the turned text.
  auto rotated = Drawn("<BR><BR><BR><BR><BR><R a=\"90\">rotated</R>", false, 300);
  TRect box = BoundingBox(rotated.get(), DarkOrBlue);
  ASSERT_NE(box, NoPixels);
  // Unrotated, the word would be wider than high. Its height must come close to its measured
  // width, with two pixels allowed for empty space at the ends.
  EXPECT_GT(box.Height(), box.Width());
  EXPECT_GE(box.Height(), W("rotated") - 2);

  auto bullets = Drawn("<UL><LI>item</UL>", false, 300);
  const int gh = H();
  TRect bullet = BoundingBox(bullets.get(), DarkOrBlue);
  ASSERT_NE(bullet, NoPixels);
  EXPECT_GE(bullet.left, 1);
  EXPECT_LT(bullet.left, 13);  // the bullet stands in the 12 pixels before the item
  EXPECT_GE(bullet.top, gh);   // "<UL>" ended the first line

  // Each level 12 pixels further right: the second level's ring ("o" in Symbol, whatever
  // face stands in for it) in the 12 pixels before its text, on the third line.
  auto deep = Drawn("<UL><UL><LI>x", false, 300);
  Sheet reference;
  TCanvas* c = reference.Canvas();
  c->Brush()->SetStyle(bsClear);
  // The font is switched to Symbol for the ring only and must be back to Tahoma before the text.
  // The two "<UL>" tags each end a line, so both stand on the third one, the ring at 1 + 12 and
  // the text at 1 + 2 * 12.
  c->Font()->SetName("Symbol");
  TRect ring(13, 2 * gh, 300, 3 * gh);
  c->DrawText("o", ring, 0);
  c->Font()->SetName("Tahoma");
  TRect text(25, 2 * gh, 300, 3 * gh);
  c->DrawText("x", text, 0x268);
  EXPECT_TRUE(SamePixels(deep.get(), reference.bitmap.get()));
}

}  // namespace

// A line that word wrap leaves whole is drawn as the same text unwrapped: its words are not
// placed one by one at their measured extents, which Wine's glyph placement inside one string
// does not follow (the options dialog's captions showed gaps of two blanks).
TEST(MiniHtmlGdi, AWrappedLineIsDrawnAsTheSameTextUnwrapped) {
  for (const char* text :
       {"Program ALL", "Clear Buffers Before Load", "<B>Enable</B> SPI FUSE prog.", "Hints Disabled"}) {
    // Both sheets take the same 300 pixel rectangle and differ in WordWrap alone, so a pixel that
    // differs comes from the placing of the words. The shared result record is not looked at.
    Sheet wrapped, whole;
    TMiniHtmlResults r;
    DrawMiniHtml({.Canvas = wrapped.Canvas(), .Text = text, .Rect = Rect(0, 0, 300, 100), .WordWrap = true}, r);
    DrawMiniHtml({.Canvas = whole.Canvas(), .Text = text, .Rect = Rect(0, 0, 300, 100), .WordWrap = false}, r);
    EXPECT_TRUE(SamePixels(wrapped.bitmap.get(), whole.bitmap.get())) << text;
  }
}
