// Inline pictures and body pictures of the mini-HTML engine on the fixed-metrics surface
// (characters 5 by 10 pixels): where each source is drawn, the room it takes, and what the
// line does around it, natively.
#include <gtest/gtest.h>

#include "FakeMiniHtmlSurface.h"
#include "MiniHtmlEngine.h"

using namespace minihtml;

namespace {
using minihtml::Rect;  // not the class library's, which Windows builds see too

// A surface holding the pictures the cases name: an image list of three 16-pixel images,
// container pictures "logo" (20 by 10), "hot", "tall" (20 by 30), "wide" (60 by 10), an
// animation "anim" of three frames whose shown one lies at (10, 5) of its 40 by 30 area,
// and the address "RES://X".
void Stock(TFakeMiniHtmlSurface& s) {
  s.listCount = 3;
  s.AddPicture('C', "logo", 20, 10);
  s.AddPicture('C', "hot", 20, 10);
  s.AddPicture('C', "tall", 20, 30);
  s.AddPicture('C', "wide", 60, 10);
  s.AddPicture('C', "anim", 40, 30, 3, 10, 5);
  s.AddPicture('A', "RES://X", 12, 12);
}

struct Drawn {
  TMiniHtmlOutput out;
  std::vector<TFakeMiniHtmlSurface::Placed> placed;
  std::vector<TFakeMiniHtmlSurface::Drawn> runs;
  std::vector<TFakeMiniHtmlSurface::Fill> fills;
};

Drawn Draw(const TMiniHtmlEntry& entry, TMiniHtmlInput in, Size dpi = {96, 96}) {
  TMiniHtmlCall call;
  Stock(call.surface);
  call.surface.dpi = dpi;
  call.Run(entry, in);
  return {call.out, call.surface.placed, call.surface.runs, call.surface.fills};
}

TMiniHtmlInput At(std::string text, int width = 200) {
  return {.Text = std::move(text), .Bounds = {0, 0, width, 100}, .WordWrap = true};
}

TEST(MiniHtmlPictures, EachSourceIsDrawnAtTheRunsCornerAndTakesItsRoom) {
  struct Case {
    const TMiniHtmlEntry* entry;
    const char* text;
    Size dpi;
    const char* what;  // what is drawn, "" for nothing
    Rect at;
    bool stretch;
    int xSize, ySize;  // the status bar's width counts 2 more
  };
  const Size k96{96, 96}, k144{144, 144};
  // "ab" ends at 11: the picture stands there, "cd" after it.
  const Case cases[] = {
      {&kStatusBarEntry, "ab<IMG src=\"IDX:1\">cd", k96, "list 1", {11, 0, 11, 0}, false, 38, 16},
      {&kStatusBarEntry, "ab<IMG src=\"IDX:3\">cd", k96, "", {}, false, 22, 10},   // beyond the list
      {&kStatusBarEntry, "ab<IMG src=\"IDX:-1\">cd", k96, "", {}, false, 22, 10},  // negative: no source
      {&kStatusBarEntry, "ab<IMG src=\"SSYS:x.txt\">cd", k96, "small x.txt", {11, 0, 11, 0}, false, 38, 16},
      {&kStatusBarEntry, "ab<IMG src=\"LSYS:3\">cd", k96, "large 3", {11, 0, 11, 0}, false, 54, 32},
      {&kStatusBarEntry, "ab<IMG src=\"logo\">cd", k96, "logo", {11, 0, 31, 10}, false, 42, 10},
      {&kGridEntry, "ab<IMG src=\"logo\">cd", k96, "logo", {11, 0, 31, 10}, false, 40, 10},  // as "LOGO"
      {&kStatusBarEntry, "ab<IMG src=\"res://X\">cd", k96, "", {}, false, 22, 10},           // not "RES://X"
      {&kStatusBarEntry, "ab<IMG src=\"nobody\">cd", k96, "", {}, false, 22, 10},
      {&kStatusBarEntry, "ab<IMG src=\"RES://X\">cd", k96, "RES://X", {11, 0, 23, 12}, false, 34, 12},
      {&kStatusBarEntry, "<IMG src=\"logo\" width=\"40\" height=\"30\">", k96, "logo", {1, 0, 41, 30}, true, 42, 30},
      {&kStatusBarEntry, "<IMG src=\"logo\" width=\"40\">", k96, "logo", {1, 0, 21, 10}, false, 22, 10},
      {&kStatusBarEntry, "<IMG src=\"IDX:0\" width=\"40\" height=\"30\">", k96, "list 0", {1, 0, 1, 0}, false, 18, 16},
      {&kStatusBarEntry, "<IMG src=\"anim\">", k96, "anim", {11, 5, 51, 35}, false, 42, 30},  // at its frame
      // At 144 dots per inch every size grows by half, the stretched one too.
      {&kStatusBarEntry, "ab<IMG src=\"IDX:0\">cd", k144, "list 0", {11, 0, 11, 0}, false, 46, 24},
      {&kStatusBarEntry, "ab<IMG src=\"logo\">cd", k144, "logo", {11, 0, 41, 15}, false, 52, 15},
      {&kStatusBarEntry, "<IMG src=\"logo\" width=\"40\" height=\"30\">", k144, "logo", {1, 0, 61, 45}, true, 62, 45},
      {&kStatusBarEntry, "<IMG src=\"anim\">", k144, "anim", {16, 8, 76, 53}, false, 62, 45},
  };
  for (const Case& c : cases) {
    Drawn measured = Draw(*c.entry, {.Text = c.text, .Bounds = {0, 0, 200, 100}, .CheckHeight = true}, c.dpi);
    EXPECT_EQ(measured.out.XSize, c.xSize) << c.text;
    EXPECT_EQ(measured.out.YSize, c.ySize) << c.text;
    EXPECT_TRUE(measured.placed.empty()) << c.text;
    Drawn drawn = Draw(*c.entry, At(c.text), c.dpi);
    if (*c.what == 0) {
      EXPECT_TRUE(drawn.placed.empty()) << c.text;
      continue;
    }
    ASSERT_EQ(drawn.placed.size(), 1u) << c.text;
    EXPECT_EQ(drawn.placed[0].what, c.what) << c.text;
    EXPECT_EQ(drawn.placed[0].r, c.at) << c.text;
    EXPECT_EQ(drawn.placed[0].stretch, c.stretch) << c.text;
  }
}

TEST(MiniHtmlPictures, TextAfterAPictureStartsWhereItEnds) {
  Drawn drawn = Draw(kStatusBarEntry, At("ab<IMG src=\"IDX:1\">cd"));
  ASSERT_EQ(drawn.runs.size(), 2u);
  EXPECT_EQ(drawn.runs[1].text, "cd");
  EXPECT_EQ(drawn.runs[1].r.left, 11 + 16);
  EXPECT_EQ(drawn.runs[1].r.bottom, 16);  // text stands on the picture's bottom line
  // Printed, the image is drawn at the factor, but the text stays where the screen has it.
  TMiniHtmlInput print = At("ab<IMG src=\"IDX:1\">cd<IMG src=\"SSYS:2\">");
  print.Print = true;
  print.ResFactor = 2;
  Drawn printed = Draw(kStatusBarEntry, print);
  ASSERT_EQ(printed.placed.size(), 2u);
  for (const auto& p : printed.placed) {
    EXPECT_TRUE(p.print) << p.what;
    EXPECT_EQ(p.factor, 2) << p.what;
  }
  EXPECT_EQ(printed.placed[1].r.left, 11 + 16 + 10);
  EXPECT_EQ(printed.runs[1].r.left, 11 + 16);
}

TEST(MiniHtmlPictures, APictureThatDoesNotFitStartsTheNextLineUnlessWiderThanIt) {
  // The line is 50 wide: 35 of text and 20 of picture do not fit; 60 never would.
  Drawn moved = Draw(kGridEntry, At("aaaaaaa<IMG src=\"logo\">", 51));
  ASSERT_EQ(moved.placed.size(), 1u);
  EXPECT_EQ(moved.placed[0].r, (Rect{1, 10, 21, 20}));
  EXPECT_EQ(moved.out.YSize, 20);
  Drawn wide = Draw(kGridEntry, At("aaaaaaa<IMG src=\"wide\">", 51));
  ASSERT_EQ(wide.placed.size(), 1u);
  EXPECT_EQ(wide.placed[0].r.top, 0);
  EXPECT_EQ(wide.out.YSize, 10);
}

TEST(MiniHtmlPictures, AlignRaisesTheTextAndWrapLeavesTheLineHeight) {
  struct Case {
    const TMiniHtmlEntry* entry;
    const char* text;
    int textBottom, ySize;
  };
  // "tall" is 30 high on a line whose "gh" is 10.
  const Case cases[] = {
      {&kGridEntry, "<IMG src=\"tall\">ab", 30, 30},
      {&kGridEntry, "<IMG src=\"tall\" align=\"top\">ab", 10, 30},
      {&kGridEntry, "<IMG src=\"tall\" align=\"middle\">ab", 20, 30},
      {&kGridEntry, "<IMG src=\"tall\" align=\"bottom\">ab", 30, 30},
      {&kStatusBarEntry, "<IMG src=\"tall\" wrap>ab", 10, 10},
      {&kGridEntry, "<IMG src=\"tall\" wrap>ab", 30, 30},  // the grid knows no "WRAP"
  };
  for (const Case& c : cases) {
    Drawn drawn = Draw(*c.entry, At(c.text));
    ASSERT_EQ(drawn.runs.size(), 1u) << c.text;
    EXPECT_EQ(drawn.runs[0].r.bottom, c.textBottom) << c.text;
    EXPECT_EQ(drawn.out.YSize, c.ySize) << c.text;
  }
}

TEST(MiniHtmlPictures, APictureInsideAnAnchorIsHitAndShownFromAltUnderThePoint) {
  // The first picture (1..21) lies inside the anchor, the second (26..46) outside.
  TMiniHtmlInput in = At("<A href=\"x\"><IMG src=\"logo\" alt=\"hot\"></A> <IMG src=\"logo\" alt=\"hot\">");
  in.X = 5;
  in.Y = 5;
  in.CheckHotSpot = true;
  Drawn hit = Draw(kStatusBarEntry, in);
  EXPECT_TRUE(hit.out.Result);
  EXPECT_EQ(hit.out.AnchorVal, "x");
  EXPECT_TRUE(hit.placed.empty());

  // Drawing, the line's measuring pass finds the picture under the point first, so that it
  // is drawn from "ALT"; the result, as for anchor text, is a hit test's.
  struct Case {
    int x;
    const char* anchor;
    const char* first;  // the first picture's source as drawn; the second is never hovered
  };
  for (const Case& c : {Case{5, "x", "hot"}, Case{30, "", "logo"}, Case{-1, "", "logo"}}) {
    in.X = c.x;
    in.CheckHotSpot = false;
    Drawn drawn = Draw(kStatusBarEntry, in);
    EXPECT_FALSE(drawn.out.Result) << c.x;
    EXPECT_EQ(drawn.out.AnchorVal, c.anchor) << c.x;
    ASSERT_EQ(drawn.placed.size(), 2u) << c.x;
    EXPECT_EQ(drawn.placed[0].what, c.first) << c.x;
    EXPECT_EQ(drawn.placed[1].what, "logo") << c.x;
  }
}

TEST(MiniHtmlPictures, TheGridClearsAnAnimationsAreaFirst) {
  Drawn grid = Draw(kGridEntry, At("<IMG src=\"anim\">"));
  ASSERT_EQ(grid.fills.size(), 1u);
  EXPECT_EQ(grid.fills[0].r, (Rect{1, 0, 41, 30}));
  EXPECT_EQ(grid.fills[0].color, 0xFFFFFF);  // the canvas brush at the call
  EXPECT_TRUE(Draw(kStatusBarEntry, At("<IMG src=\"anim\">")).fills.empty());
  EXPECT_TRUE(Draw(kGridEntry, At("<IMG src=\"logo\">")).fills.empty());  // one frame
}

// ---- Body pictures ------------------------------------------------------------------------
struct BodyCall {
  TMiniHtmlCall call;
  explicit BodyCall(const TMiniHtmlEntry& entry, const std::string& text, Rect bounds = {0, 0, 100, 50},
                    Rect clipBox = {-100000, -100000, 100000, 100000}, bool measure = false) {
    Stock(call.surface);
    call.surface.AddPicture('C', "tile", 30, 20);
    call.surface.AddPicture('C', "dot", 1, 1);
    call.surface.AddPicture('C', "none", 0, 0);
    call.surface.clipBox = clipBox;
    call.Run(entry, {.Text = text, .Bounds = bounds, .CheckHeight = measure});
  }
  std::vector<Rect> Tiles() const {
    std::vector<Rect> at;
    for (const auto& p : call.surface.placed) at.push_back(p.r);
    return at;
  }
};

TEST(MiniHtmlPictures, TheBodyTilesItsPictureOverTheClipBoxOnly) {
  BodyCall whole(kStatusBarEntry, "<BODY background=\"tile\">x");
  const std::vector<Rect> tiles = whole.Tiles();
  ASSERT_EQ(tiles.size(), 12u);  // 4 columns of 30 over 100, 3 rows of 20 over 50
  EXPECT_EQ(tiles.front(), (Rect{0, 0, 30, 20}));
  EXPECT_EQ(tiles[1], (Rect{30, 0, 60, 20}));
  EXPECT_EQ(tiles.back(), (Rect{90, 40, 120, 60}));
  EXPECT_EQ(whole.call.surface.clips, (std::vector<Rect>{{0, 0, 100, 50}}));
  EXPECT_EQ(whole.call.surface.clipDepth, 0);

  BodyCall grid(kGridEntry, "<BODY background=\"tile\">x");
  EXPECT_EQ(grid.Tiles().size(), 12u);

  // Only the tiles that meet the caller's clipping are drawn.
  BodyCall clipped(kStatusBarEntry, "<BODY background=\"tile\">x", {0, 0, 100, 50}, {35, 0, 65, 25});
  EXPECT_EQ(clipped.Tiles(), (std::vector<Rect>{{30, 0, 60, 20}, {60, 0, 90, 20}, {30, 20, 60, 40}, {60, 20, 90, 40}}));

  // A one-pixel picture on a free-running rectangle: as many draws as the clip box has pixels.
  BodyCall dots(kGridEntry, "<BODY background=\"dot\">x", {0, 0, 65535, 65535}, {0, 0, 300, 100});
  EXPECT_EQ(dots.Tiles().size(), 300u * 100u);

  for (const char* text :
       {"<BODY background=\"none\">x", "<BODY background=\"nobody\">x", "<BODY bgcolor=\"clRed\">"}) {
    BodyCall nothing(kStatusBarEntry, text);
    EXPECT_TRUE(nothing.Tiles().empty()) << text;
    EXPECT_TRUE(nothing.call.surface.clips.empty()) << text;
  }
  BodyCall measured(kStatusBarEntry, "<BODY background=\"tile\">x", {0, 0, 100, 50}, {-100000, -100000, 100000, 100000},
                    true);
  EXPECT_TRUE(measured.Tiles().empty());
  TMiniHtmlCall kept;  // the status bar keeping the caller's colours paints no body
  Stock(kept.surface);
  kept.Run(kStatusBarEntry,
           {.Text = "<BODY background=\"logo\" bgtopleft=\"logo\">x", .Bounds = {0, 0, 100, 50}, .Selected = true});
  EXPECT_TRUE(kept.surface.placed.empty());
}

TEST(MiniHtmlPictures, TheStatusBarsBodyDrawsCornerPicturesAndListOrIconSourcesOnce) {
  struct Case {
    const TMiniHtmlEntry* entry;
    const char* text;
    std::vector<std::string> what;
    std::vector<Rect> at;
  };
  const Case cases[] = {
      {&kStatusBarEntry,
       "<BODY bgtopleft=\"logo\" bgtopright=\"logo\">x",
       {"logo", "logo"},
       {{0, 0, 20, 10}, {80, 0, 100, 10}}},
      {&kGridEntry, "<BODY bgtopleft=\"logo\" bgtopright=\"logo\">x", {}, {}},
      // Image-list and icon sources: at the run's left, or with their right edge on its right.
      {&kStatusBarEntry, "ab<BODY bgtopleft=\"IDX:0\">", {"list 0"}, {{11, 0, 11, 0}}},
      {&kStatusBarEntry, "ab<BODY bgtopright=\"IDX:0\">", {"list 0"}, {{84, 0, 84, 0}}},
      {&kStatusBarEntry, "<BODY bgtopright=\"SSYS:1\">", {"small 1"}, {{84, 0, 84, 0}}},
      {&kStatusBarEntry, "<BODY bgtopright=\"LSYS:1\">", {"large 1"}, {{68, 0, 68, 0}}},
      {&kStatusBarEntry, "<BODY background=\"IDX:2\">", {"list 2"}, {{1, 0, 1, 0}}},
      {&kGridEntry, "<BODY background=\"IDX:2\">", {}, {}},
  };
  for (const Case& c : cases) {
    BodyCall body(*c.entry, c.text);
    std::vector<std::string> what;
    for (const auto& p : body.call.surface.placed) what.push_back(p.what);
    EXPECT_EQ(what, c.what) << c.text;
    EXPECT_EQ(body.Tiles(), c.at) << c.text;
    EXPECT_EQ(body.call.surface.clipDepth, 0) << c.text;
  }
}

}  // namespace
