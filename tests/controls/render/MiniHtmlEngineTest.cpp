// The mini-HTML engine on a surface of fixed metrics (characters 5 by 10 pixels, 6 wide
// when bold), natively: layouts worked out by hand, both entries.
#include <gtest/gtest.h>

#include "FakeMiniHtmlSurface.h"
#include "MiniHtmlEngine.h"

using namespace minihtml;

namespace minihtml {
// Googletest finds this by argument-dependent lookup, so it has to stand in the namespace of Rect;
// elsewhere a failed comparison would print the rectangle's raw bytes.
void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
}  // namespace minihtml

namespace {
using minihtml::Rect;  // not the class library's, which Windows builds see too

using Call = TMiniHtmlCall;

// The room for text is one pixel less than the width given, as lines start at 1: a width of 41
// leaves 40. The height of 400 sets no limit, because measuring goes on past the bottom.
TMiniHtmlInput Measure(std::string text, int width = 200, bool wrap = true) {
  return {.Text = std::move(text), .Bounds = {0, 0, width, 400}, .CheckHeight = true, .WordWrap = wrap};
}

// Both entries lay out the same lines, so one expected height serves for both, while the widths
// are kept apart.
TEST(MiniHtmlEngine, MeasuresLinesPerEntry) {
  struct Case {
    const char* text;
    int width;  // of the rectangle
    // The status bar's width is the grid's plus 2 wherever there is text: "Hello" is 5 * 5 = 25
    // for the grid and 27 for the status bar. Empty text is 0 wide for both but still one line
    // high.
    int xStatus, xGrid, y;
  };
  // In the wrapping case the room is 40: "aaa " takes 20 and "bbb " with its blank another 20,
  // which fills the line exactly and already sends "bbb" down. The widest line is then "bbb ccc",
  // 7 * 5 = 35. An empty line between two breaks still takes its 10 pixels, and hidden text takes
  // no width.
  const Case cases[] = {
      {"", 200, 0, 0, 10},
      {"Hello", 200, 27, 25, 10},
      {"<B>Hello</B>", 200, 32, 30, 10},
      {"aaa bbb ccc", 41, 37, 35, 20},  // "aaa " on one line, "bbb ccc" on the next
      {"aaa   ", 200, 17, 15, 10},      // the last blank does not count
      {"one<BR>two<BR>three", 200, 27, 25, 30},
      {"<FONT SIZE=\"5\">Big</FONT> x", 200, 2 + 3 * 10 + 10, 3 * 10 + 10, 21},
      {"a<BR><BR>b", 200, 7, 5, 30},
      {"toolongword here", 31, 57, 55, 20},  // a word wider than the line stays on it
      {"a <UL>b", 200, 7, 5, 20},
      {"<Z>hidden</Z>shown", 200, 27, 25, 10},
  };
  for (const Case& c : cases) {
    Call status, grid;
    const TMiniHtmlOutput& s = status.Run(kStatusBarEntry, Measure(c.text, c.width));
    const TMiniHtmlOutput& g = grid.Run(kGridEntry, Measure(c.text, c.width));
    EXPECT_EQ(s.XSize, c.xStatus) << c.text;
    EXPECT_EQ(g.XSize, c.xGrid) << c.text;
    EXPECT_EQ(s.YSize, c.y) << c.text;
    EXPECT_EQ(g.YSize, c.y) << c.text;
    EXPECT_TRUE(status.surface.runs.empty()) << c.text;
    // The surface's state is put back once even by a call that only measures.
    EXPECT_EQ(status.surface.restored, 1);
  }
}

// Each pass over a line appends that line's text. Measuring makes one pass, giving "a\r" and "bc";
// drawing makes a measuring and a drawing pass per line, so each line's text stands twice in a
// row. A break becomes "\r", and hidden text is included.
TEST(MiniHtmlEngine, PlainTextComesOncePerPass) {
  Call measured, drawn;
  EXPECT_EQ(measured.Run(kGridEntry, Measure("a<BR>b<Z>c</Z>")).StripVal, "a\rbc");
  TMiniHtmlInput in = Measure("a<BR>b<Z>c</Z>");
  in.CheckHeight = false;
  EXPECT_EQ(drawn.Run(kGridEntry, in).StripVal, "a\ra\rbcbc");
}

// A line that would cross the bottom is dropped whole, and the height reported covers the drawn
// lines only. A caller that needs the full height has to measure.
TEST(MiniHtmlEngine, LinesAreCutWhereTheRectangleEndsUnlessMeasuring) {
  TMiniHtmlInput in{.Text = "1<BR>2<BR>3<BR>4", .Bounds = {0, 0, 100, 25}};
  Call drawn;
  EXPECT_EQ(drawn.Run(kStatusBarEntry, in).YSize, 20);  // the third line's top + 10 passes 25
  ASSERT_EQ(drawn.surface.runs.size(), 2u);
  EXPECT_EQ(drawn.surface.runs[1].text, "2");
  EXPECT_EQ(drawn.surface.runs[1].r.bottom, 20);
  Call measured;
  // Only this flag changes, so the same rectangle now yields all four lines, 4 * 10, though its
  // bottom is 25.
  in.CheckHeight = true;
  EXPECT_EQ(measured.Run(kStatusBarEntry, in).YSize, 40);
}

// Measuring alone runs only each line's first pass: what that pass turns on (hidden text,
// an offset) still holds on the next line, as it does when the text is drawn.
TEST(MiniHtmlEngine, MeasuringAloneAgreesWithDrawingAcrossLines) {
  struct Case {
    const TMiniHtmlEntry* entry;
    const char* text;
    int width;  // of the rectangle
    int x, y;
  };
  const Case cases[] = {
      {&kStatusBarEntry, "a<Z>b<BR>hidden text</Z>", 200, 7, 20},
      {&kGridEntry, "a<Z>b<BR>hidden text</Z>", 200, 5, 20},
      // The offset leaves 50 of 100 pixels to the next lines: "aaaa ", then "bbbb cccc".
      {&kStatusBarEntry, "<OF x=\"50\">a<BR>aaaa bbbb cccc", 101, 57, 30},
  };
  // Two separate calls get the same input but for the measuring flag, and both are held to the
  // same numbers.
  for (const Case& c : cases) {
    Call measured, drawn;
    TMiniHtmlInput in = Measure(c.text, c.width);
    measured.Run(*c.entry, in);
    in.CheckHeight = false;
    drawn.Run(*c.entry, in);
    EXPECT_EQ(measured.out.XSize, c.x) << c.text;
    EXPECT_EQ(measured.out.YSize, c.y) << c.text;
    EXPECT_EQ(drawn.out.XSize, c.x) << c.text;
    EXPECT_EQ(drawn.out.YSize, c.y) << c.text;
  }
}

TEST(MiniHtmlEngine, AlignmentAndIndentPlaceTheLine) {
  struct Case {
    const char* text;
    int left;  // where the first run is drawn
  };
  // Lines start at 1 with 100 pixels of room. The 20 of "abcd" therefore start at 81 when aligned
  // right and at 1 + (100 - 20) / 2 = 41 when centred. The last text is 24 * 5 = 120 wide; without
  // the limit on the left, aligning it right would start it at -19.
  const Case cases[] = {
      {"abcd", 1},
      {"<P align=\"right\">abcd", 101 - 20},
      {"<P align=\"right\">abcd   ", 101 - 20},  // trailing blanks do not count
      {"<P align=\"center\">abcd", 1 + 40},
      {"<P indent=\"7\">abcd", 8},
      {"<P align=\"right\">"
       "aaaaaaaaaaaaaaaaaaaaaaaa",
       1},  // wider than the line: stays left
  };
  for (const Case& c : cases) {
    Call call;
    call.Run(kGridEntry, {.Text = c.text, .Bounds = {0, 0, 101, 50}, .WordWrap = false});
    // Has to be fatal, as the next line reads the first run.
    ASSERT_FALSE(call.surface.runs.empty()) << c.text;
    EXPECT_EQ(call.surface.runs[0].r.left, c.left) << c.text;
  }
}

// The result and the anchor's details are separate answers: the result is true only with the point
// on the anchor's own line, so a caller must not take a filled target for a hit.
TEST(MiniHtmlEngine, HitTestsFindTheAnchorUnderThePoint) {
  const std::string text = "go <A href=\"first\">one</A> or <A href=\"second\">two</A>";
  struct Case {
    int x, y;
    bool result;
    const char* target;
    // Counts anchors from 1, with -1 for none. HoverLink below counts the same way, but FocusLink
    // counts from 0.
    int mouseLink;
    Rect hover;
  };
  // "go " 15, "one" 16..31 wide 15, " or " 20, "two" 51..66.
  const Case cases[] = {
      {20, 5, true, "first", 1, {16, 0, 31, 10}},
      {55, 5, true, "second", 2, {51, 0, 66, 10}},
      {5, 5, false, "", -1, {}},
      {20, 15, false, "first", 1, {16, 0, 31, 10}},  // a line above the point still names its anchor
  };
  for (const Case& c : cases) {
    Call call;
    const TMiniHtmlOutput& out =
        call.Run(kGridEntry, {.Text = text, .Bounds = {0, 0, 200, 50}, .X = c.x, .Y = c.y, .CheckHotSpot = true});
    EXPECT_EQ(out.Result, c.result) << c.x;
    EXPECT_EQ(out.AnchorVal, c.target) << c.x;
    EXPECT_EQ(out.MouseLink, c.mouseLink) << c.x;
    EXPECT_EQ(out.HoverRect, c.hover) << c.x;
    // Both anchors are counted wherever the point is, so the walk through the text does not stop
    // at a hit.
    EXPECT_EQ(out.HyperLinks, 2);
    EXPECT_TRUE(call.surface.runs.empty());
  }
  // The point of the first case again, but with measuring asked for in place of hit testing: being
  // over the anchor is then no hit.
  Call measureOnly;
  EXPECT_FALSE(
      measureOnly.Run(kGridEntry, {.Text = text, .Bounds = {0, 0, 200, 50}, .X = 20, .Y = 5, .CheckHeight = true})
          .Result);
}

// A target may be given as an href attribute or as a bare quoted string. The title is reported by
// the grid entry only; the status bar leaves it empty.
TEST(MiniHtmlEngine, AnchorsTakeTheirTargetsAndColoursPerEntry) {
  const std::string text = "<A href=\"Page.htm\" title=\"Tip\">x</A><A \"plain\">y</A>";
  Call status, grid;
  // FocusLink 0 is the first anchor, so its target is the one expected back as FocusAnchor.
  const TMiniHtmlInput in{.Text = text, .Bounds = {0, 0, 200, 50}, .FocusLink = 0, .URLColor = 0x123456};
  status.Run(kStatusBarEntry, in);
  grid.Run(kGridEntry, in);
  EXPECT_EQ(status.out.FocusAnchor, "Page.htm");
  EXPECT_EQ(grid.out.FocusAnchor, "Page.htm");
  EXPECT_EQ(grid.out.AnchorTitle, "Tip");
  EXPECT_EQ(status.out.AnchorTitle, "");
  ASSERT_EQ(status.surface.runs.size(), 2u);
  EXPECT_EQ(status.surface.runs[0].font.TextColor, 0x123456);
  EXPECT_TRUE(status.surface.runs[0].font.Style & kFontUnderline);
  EXPECT_EQ(status.surface.focusRects.size(), 1u);
  // The text box of "x" is 1 to 6 by 0 to 10, and the frame stands one pixel outside it on every
  // side.
  EXPECT_EQ(status.surface.focusRects[0], (Rect{0, -1, 7, 11}));
}

// A focused anchor over several lines is framed on each of them: up to where the line
// ends, then from the next line's start to where the anchor closes.
TEST(MiniHtmlEngine, AFocusedAnchorIsFramedOnEveryLineItCovers) {
  struct Case {
    const char* text;
    int width;  // of the rectangle
    std::vector<Rect> frames;
  };
  // In the wrapped case the first line's "aaaa " covers 1 to 26 with its blank, so the frame ends
  // at 27. The frame of a continued line starts at 1, not at 0, and "bbbb" ends at 21, framed to
  // 22. The frames of neighbouring lines overlap by two pixels.
  const Case cases[] = {
      {"<A \"a\">aaaa bbbb</A>", 31, {{0, -1, 27, 11}, {1, 9, 22, 21}}},  // wrapped after "aaaa "
      {"<A \"a\">x<BR>y<BR>z</A>", 200, {{0, -1, 7, 11}, {1, 9, 7, 21}, {1, 19, 7, 31}}},
  };
  for (const Case& c : cases) {
    Call call;
    call.Run(kStatusBarEntry, {.Text = c.text, .Bounds = {0, 0, c.width, 100}, .FocusLink = 0, .WordWrap = true});
    // Comparing the whole vector also fixes the number of frames and their order from top to
    // bottom.
    EXPECT_EQ(call.surface.focusRects, c.frames) << c.text;
  }
}

// With HoverStyle set an anchor is underlined only while it is the hovered one. HoverLink 2 is the
// second anchor, so "x" stays plain, without a background, and "y" takes the hover colours and the
// underline.
TEST(MiniHtmlEngine, HoverOnlyUnderlinesTheHoveredAnchor) {
  const std::string text = "<A \"a\">x</A><A \"b\">y</A>";
  Call call;
  call.Run(kStatusBarEntry, {.Text = text,
                             .Bounds = {0, 0, 200, 50},
                             .HoverLink = 2,
                             .HoverStyle = true,
                             .HoverColor = 0x00FF00,
                             .HoverFontColor = 0x0000FF});
  ASSERT_EQ(call.surface.runs.size(), 2u);
  EXPECT_FALSE(call.surface.runs[0].font.Style & kFontUnderline);
  EXPECT_EQ(call.surface.runs[0].background, kNone);
  EXPECT_TRUE(call.surface.runs[1].font.Style & kFontUnderline);
  EXPECT_EQ(call.surface.runs[1].background, 0x00FF00);
  EXPECT_EQ(call.surface.runs[1].font.TextColor, 0x0000FF);
}

TEST(MiniHtmlEngine, ShadowBlinkKeepColoursAndZigZag) {
  Call shadow;
  shadow.Run(kStatusBarEntry,
             {.Text = "<SHADOW>ab</SHADOW>", .Bounds = {0, 0, 100, 50}, .ShadowOffset = 2, .ShadowColor = 0x222222});
  // The shadow has to be the first run: drawn second, it would lie over the text. It stands
  // ShadowOffset pixels to the right of the text and the same distance below it.
  ASSERT_EQ(shadow.surface.runs.size(), 2u);
  EXPECT_EQ(shadow.surface.runs[0].font.TextColor, 0x222222);
  EXPECT_EQ(shadow.surface.runs[0].r.left, shadow.surface.runs[1].r.left + 2);
  EXPECT_EQ(shadow.surface.runs[0].r.bottom, shadow.surface.runs[1].r.bottom + 2);
  EXPECT_EQ(shadow.surface.runs[0].flags & kExternalLeading, 0u);

  Call blinkOff, blinkOn, keep;
  const std::string blink = "<BLINK>a</BLINK><FONT color=\"clRed\">b";
  // Text in its off phase is drawn in the surface's brush colour. An unusual colour is set here so
  // that the check below cannot pass by a default.
  blinkOff.surface.brush = 0x00ABCD;
  blinkOff.Run(kStatusBarEntry, {.Text = blink, .Bounds = {0, 0, 100, 50}, .Blink = false});
  blinkOn.Run(kStatusBarEntry, {.Text = blink, .Bounds = {0, 0, 100, 50}, .Blink = true});
  // Selected text ignores the colours in its tags: "b" stays 0 here, where the unselected call
  // gives it red.
  keep.Run(kStatusBarEntry, {.Text = blink, .Bounds = {0, 0, 100, 50}, .Selected = true, .Blink = true});
  EXPECT_EQ(blinkOff.surface.runs[0].font.TextColor, 0x00ABCD);
  EXPECT_EQ(blinkOn.surface.runs[0].font.TextColor, 0);
  EXPECT_EQ(blinkOn.surface.runs[1].font.TextColor, 0x0000FF);
  EXPECT_EQ(keep.surface.runs[1].font.TextColor, 0);

  Call zig;
  zig.Run(kStatusBarEntry, {.Text = "<E>ab</E>", .Bounds = {2, 0, 100, 50}});
  // The run is 3..13 with bottom 10: x from 2, phase 0, so the first step goes to y 11.
  ASSERT_EQ(zig.surface.lines.size(), 6u);
  // Six steps lead from x 2 to x 14, just beyond both ends of the run at 3 and 13, with y going
  // back and forth between 9 and 11.
  EXPECT_EQ(zig.surface.lines[0].x1, 2);
  EXPECT_EQ(zig.surface.lines[0].y1, 9);
  EXPECT_EQ(zig.surface.lines[0].y2, 11);
  EXPECT_EQ(zig.surface.lines[1].y2, 9);
  EXPECT_EQ(zig.surface.lines[5].x2, 14);
  EXPECT_EQ(zig.surface.lines[0].color, kRed);
}

TEST(MiniHtmlEngine, AttributeNumbersSaturateAndEveryLineAdvances) {
  Call big;
  // These numbers do not fit in 32 bits. The check asks only that something is still drawn, not
  // where.
  big.Run(kGridEntry, {.Text = "<P indent=\"99999999999\"><IND x=\"99999999999\">x<FONT size=\"99999999999\">y",
                       .Bounds = {0, 0, 100, 50}});
  EXPECT_FALSE(big.surface.runs.empty());
  Call offset;
  // The offset is the largest 32-bit int and leaves no room on any line. Each line must still take
  // its text and move on, which gives 3 * 10.
  offset.Run(kStatusBarEntry,
             {.Text = "<OF x=\"2147483647\">a<BR>b<BR>c", .Bounds = {0, 0, 100, 50}, .CheckHeight = true});
  EXPECT_EQ(offset.out.YSize, 30);
  std::string many;
  for (int i = 0; i < 2000; ++i) many += "<B>ww</B> ";  // 12 + 5 wide: one word a line of 20
  Call wrapped;
  wrapped.Run(kStatusBarEntry, Measure(many, 21));
  EXPECT_EQ(wrapped.out.YSize, 2000 * 10);
}

// A level moves the text 12 pixels to the right, so text of level n starts at 1 + 12n with its
// bullet 12 pixels to its left. The bullets are told from text by their Symbol font.
TEST(MiniHtmlEngine, ListBulletsIndentTwelvePixelsALevel) {
  Call call;
  call.Run(kStatusBarEntry, {.Text = "<LI>zero<UL><LI>one<UL><LI>two<LI>next</UL></UL>", .Bounds = {0, 0, 200, 100}});
  std::vector<std::pair<std::string, int>> seen;  // bullets and text with their left edges
  for (const auto& run : call.surface.runs)
    seen.push_back({run.font.Name == "Symbol" ? "bullet " + run.text : run.text, run.r.left});
  const std::vector<std::pair<std::string, int>> expected = {
      {"bullet o", 1 - 12}, {"zero", 1},   // level 0: the bullet left of the position
      {"bullet \xB7", 1},   {"one", 13},   // level 1
      {"bullet o", 13},     {"two", 25},   // level 2, even: a ring
      {"bullet o", 13},     {"next", 25},  // a second item starts a line
  };
  EXPECT_EQ(seen, expected);
  Call measured;
  EXPECT_EQ(measured.Run(kGridEntry, Measure("<UL><LI>ab")).XSize, 12 + 10);
  // The entries differ inside hidden text: the status bar hides the bullet along with the item,
  // while the grid still draws one run.
  Call hidden;
  hidden.Run(kStatusBarEntry, {.Text = "<Z><LI>x</Z>", .Bounds = {0, 0, 200, 100}});
  EXPECT_TRUE(hidden.surface.runs.empty());
  Call gridHidden;
  gridHidden.Run(kGridEntry, {.Text = "<Z><LI>x</Z>", .Bounds = {0, 0, 200, 100}});
  EXPECT_EQ(gridHidden.surface.runs.size(), 1u);
}

TEST(MiniHtmlEngine, SteppedGradientBands) {
  TFakeMiniHtmlSurface s;
  // True lays the bands side by side from left to right, and kNone leaves out the border.
  FillSteppedGradient(s, 0x000000, 0x0000FF, true, {10, 0, 20, 5}, 4, kNone);
  ASSERT_EQ(s.fills.size(), 4u);
  // Bands of 2.5 pixels: from 10 + round(i * 2.5) (halves to even) over 3 pixels, cut at 20.
  const int lefts[] = {10, 12, 15, 18};
  // Band i gets 255 * i / 4, rounded: 63.75 becomes 64, 127.5 becomes 128 and 191.25 becomes 191.
  // The end colour itself is not reached.
  const Color reds[] = {0, 64, 128, 191};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s.fills[i].r.left, lefts[i]) << i;
    EXPECT_EQ(s.fills[i].r.right, std::min(20, lefts[i] + 3)) << i;
    EXPECT_EQ(s.fills[i].color, reds[i]) << i;
  }
  TFakeMiniHtmlSurface none;
  // With zero steps there is no band width to divide out: the whole rectangle is filled once in
  // the start colour. The border colour given here adds the four lines.
  FillSteppedGradient(none, 0x123456, 0xFFFFFF, false, {0, 0, 10, 10}, 0, 0x00FF00);
  ASSERT_EQ(none.fills.size(), 1u);
  EXPECT_EQ(none.fills[0].color, 0x123456);
  EXPECT_EQ(none.fills[0].r, (Rect{0, 0, 10, 10}));
  EXPECT_EQ(none.lines.size(), 4u);
}

TEST(MiniHtmlEngine, ParagraphAndBodyBackgrounds) {
  Call para;
  para.Run(kGridEntry, {.Text = "<P bgcolor=\"clYellow\">a<BR>b</P>c", .Bounds = {0, 0, 50, 100}});
  ASSERT_GE(para.surface.fills.size(), 2u);
  // A paragraph's background spans the full width of the rectangle, not just the text, and is
  // filled line by line.
  EXPECT_EQ(para.surface.fills[0].r, (Rect{0, 0, 50, 10}));
  EXPECT_EQ(para.surface.fills[0].color, 0x00FFFF);
  EXPECT_EQ(para.surface.fills[1].r, (Rect{0, 10, 50, 20}));  // the next line of the paragraph
  EXPECT_EQ(para.surface.runs[0].background, 0x00FFFF);
  EXPECT_EQ(para.surface.runs.back().background, kNone);  // after "</P>"

  Call gradient;
  // The count of bands is fixed at 64, not taken from the size: a body only 30 pixels high also
  // gets 64 below. A width of 64 makes each band here one pixel wide.
  gradient.Run(kStatusBarEntry, {.Text = "<P bgcolor=\"clBlack\" bgcolorto=\"clRed\">a", .Bounds = {0, 0, 64, 100}});
  EXPECT_EQ(gradient.surface.fills.size(), 64u);
  EXPECT_EQ(gradient.surface.fills[0].r.bottom, 12);  // two pixels taller than the line

  struct Case {
    const TMiniHtmlEntry* entry;
    const char* text;
    size_t fills;
    Rect first;
    Color color;
  };
  // The status bar's plain fill starts two pixels left of the rectangle, the grid's at its edge.
  // With dir "v" the bands are stacked; each is less than half a pixel of the 30 high, yet the
  // first still covers one whole row.
  const Case cases[] = {
      {&kStatusBarEntry, "<BODY bgcolor=\"clRed\">x", 1, {-2, 0, 40, 30}, 0x0000FF},
      {&kStatusBarEntry, "<BODY bgcolor=\"clRed\" bgcolorto=\"clBlue\" dir=\"v\">x", 64, {0, 0, 40, 1}, 0x0000FF},
      {&kGridEntry, "<BODY bgcolor=\"clRed\">x", 1, {0, 0, 40, 30}, 0x0000FF},
      {&kGridEntry, "<BODY bgcolor=\"#00FF00\">x", 1, {0, 0, 40, 30}, 0x00FF00},
      {&kGridEntry, "<BODY bgcolor=\"red\">x", 0, {}, 0},  // neither a name nor a value
  };
  for (const Case& c : cases) {
    Call call;
    call.Run(*c.entry, {.Text = c.text, .Bounds = {0, 0, 40, 30}});
    ASSERT_EQ(call.surface.fills.size(), c.fills) << c.text;
    // Without a fill there is nothing to compare, and reading the first one would run past the
    // end.
    if (c.fills == 0) continue;
    EXPECT_EQ(call.surface.fills[0].r, c.first) << c.text;
    EXPECT_EQ(call.surface.fills[0].color, c.color) << c.text;
  }
  // Body backgrounds are left out for selected text, which would otherwise lose its selection
  // colour beneath them, and when only measuring.
  Call kept, measured;
  kept.Run(kStatusBarEntry, {.Text = "<BODY bgcolor=\"clRed\">x", .Bounds = {0, 0, 40, 30}, .Selected = true});
  measured.Run(kGridEntry, {.Text = "<BODY bgcolor=\"clRed\">x", .Bounds = {0, 0, 40, 30}, .CheckHeight = true});
  EXPECT_TRUE(kept.surface.fills.empty());
  EXPECT_TRUE(measured.surface.fills.empty());
}

// Angles become tenths of a degree, so 90 is 900. Rotations do not nest: the inner closing tag
// goes straight to 0, not back to 900, so "flat" is level and the second closing tag changes
// nothing.
TEST(MiniHtmlEngine, RotationStaysBalanced) {
  Call call;
  call.Run(kStatusBarEntry,
           {.Text = "<R a=\"90\">up<R a=\"45\">half</R>flat</R>same<R a=\"30\">open", .Bounds = {0, 0, 300, 100}});
  std::vector<int> orientations;
  for (const auto& run : call.surface.runs) orientations.push_back(run.font.Orientation);
  EXPECT_EQ(orientations, (std::vector<int>{900, 450, 0, 0, 300}));
  EXPECT_EQ(call.surface.selected.Orientation, 0);  // the open rotation is undone at the end
}

}  // namespace
