// The office controls' window-free arithmetic: version texts, gradient bands by both rules,
// the 17 key-tip places, the anchors the shell may open and the trailing line break.
#include <gtest/gtest.h>

#include "KsqOfficeBasics.h"

void PrintTo(const TGradientBand& b, std::ostream* os) {
  *os << std::hex << "{0x" << b.Rgb << std::dec << ", " << b.Start << ", " << b.End << "}";
}

namespace {

TEST(OfficeBasics, VersionTextsAreTheFourBytesHighFirst) {
  EXPECT_EQ(VersionText(0x01010501), "1.1.5.1");
  EXPECT_EQ(VersionText(0x01020100), "1.2.1.0");
  EXPECT_EQ(VersionText(0x01000002), "1.0.0.2");
  EXPECT_EQ(VersionText(0xFF00FF10), "255.0.255.16");
}

struct BandCase {
  const char* Name;
  TBandRule Rule;
  uint32_t First, Last;
  int Start, Length, Count;
  std::vector<TGradientBand> Want;
};

TEST(OfficeBasics, GradientBandsFollowTheirRule) {
  constexpr TBandRule reached = kHintBands, shortOf = kKeyTipBands;
  const BandCase cases[] = {
      // Divided by n - 1: the last band takes the last colour; bands are cut at the end.
      {"hint, 4 bands over 10",
       reached,
       0x000000,
       0x0000FF,
       0,
       10,
       4,
       {{0x00, 0, 3}, {0x55, 2, 5}, {0xAA, 5, 8}, {0xFF, 8, 10}}},
      // Divided by n: the last band stops one step short; every band is round(h/n) + 1 long.
      {"key tip, 4 bands over 10",
       shortOf,
       0x000000,
       0x0000FF,
       5,
       10,
       4,
       {{0x00, 5, 8}, {0x40, 7, 10}, {0x80, 10, 13}, {0xBF, 13, 16}}},
      // One band has nothing to divide by: the first colour, not a division by zero.
      {"hint, one band", reached, 0x102030, 0xFFFFFF, 0, 6, 1, {{0x102030, 0, 6}}},
      {"a count of 0 is one band", reached, 0x102030, 0xFFFFFF, 0, 6, 0, {{0x102030, 0, 6}}},
      {"key tip, one band", shortOf, 0x102030, 0xFFFFFF, 0, 6, 1, {{0x102030, 0, 7}}},
      {"empty length", reached, 0, 0xFFFFFF, 3, 0, 8, {}},
      // Each channel on its own, falling as well as rising; halves round to even.
      {"channels apart", reached, 0x00FF00, 0xFF0001, 0, 3, 3, {{0x00FF00, 0, 2}, {0x807F00, 1, 3}, {0xFF0001, 2, 3}}},
  };
  for (const BandCase& c : cases)
    EXPECT_EQ(GradientBands(c.First, c.Last, c.Start, c.Length, c.Count, c.Rule), c.Want) << c.Name;
}

TEST(OfficeBasics, TheHintsSixtyFourBandsCoverTheWindowWithoutGoingPast) {
  auto bands = GradientBands(0xFFFFFF, 0xCAD9EF, 0, 40, 64, kHintBands);
  ASSERT_EQ(bands.size(), 64u);
  EXPECT_EQ(bands.front().Rgb, 0xFFFFFFu);
  EXPECT_EQ(bands.back().Rgb, 0xCAD9EFu);
  for (const TGradientBand& b : bands) EXPECT_LE(b.End, 40);
}

TEST(OfficeBasics, KeyTipsTakeTheirPlaceRoundTheControl) {
  // A 100 x 40 control at (200, 300); a 20 x 16 tip.
  const TTipPoint p{200, 300};
  struct Case {
    TShortCutHintPos Pos;
    TTipPoint Want;
  };
  // clang-format off
  const Case cases[] = {
    {shpLeft,              {206, 312}}, {shpTop,               {240, 292}},
    {shpRight,             {290, 312}}, {shpBottom,            {240, 332}},
    {shpCenter,            {240, 312}}, {shpAuto,              {240, 292}},
    {shpTopLeft,           {206, 292}}, {shpTopRight,          {281, 292}},
    {shpAboveTop,          {240, 284}}, {shpAboveTopLeft,      {206, 284}},
    {shpAboveTopRight,     {281, 284}}, {shpBottomLeft,        {206, 332}},
    {shpBottomRight,       {281, 332}}, {shpBelowBottom,       {240, 340}},
    {shpBelowBottomLeft,   {206, 340}}, {shpBelowBottomRight,  {281, 340}},
    {shpBelowBottomCenter, {240, 340}},
  };
  // clang-format on
  for (const Case& c : cases) {
    TTipPoint at = ShortCutHintPlace(c.Pos, p, 100, 40, 20, 16);
    EXPECT_EQ(at.X, c.Want.X) << "position " << c.Pos;
    EXPECT_EQ(at.Y, c.Want.Y) << "position " << c.Pos;
  }
  // Odd sizes: Pascal's div truncates (a 21 x 15 tip on a 101 x 41 control).
  EXPECT_EQ(ShortCutHintPlace(shpCenter, {0, 0}, 101, 41, 21, 15), (TTipPoint{40, 13}));
  EXPECT_EQ(ShortCutHintPlace(shpTop, {0, 0}, 101, 41, 21, 15), (TTipPoint{40, -7}));
}

TEST(OfficeBasics, OnlyWebFileTransferAndMailAnchorsGoToTheShell) {
  struct Case {
    const char* Anchor;
    bool Shell;
  };
  const Case cases[] = {
      {"http://example.org", true},
      {"HTTPS://example.org/a?b", true},
      {"Ftp://host/file", true},
      {"mailto:someone@example.org", true},
      {"MAILTO:x", true},
      {"file://C:/Windows/system32/cmd.exe", false},
      {"c:\\tools\\run.exe", false},
      {"help", false},
      {"go://somewhere", false},
      {"see http://example.org", false},
      {"xmailto:a", false},
      {"http:/", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsShellAnchor(c.Anchor), c.Shell) << c.Anchor;
}

TEST(OfficeBasics, OneTrailingLineBreakGoes) {
  struct Case {
    std::string In, Out;
  };
  const Case cases[] = {
      {"", ""},  // nothing to look at: no read before the text
      {"\n", "\n"},
      {"a", "a"},
      {"\r\n", ""},
      {"one\r\n", "one"},
      {"one\r\ntwo\r\n", "one\r\ntwo"},
      {"one\r\n\r\n", "one\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithoutTrailingLineBreak(c.In), c.Out) << c.In.size();
}

}  // namespace

namespace {

TEST(OfficeBasics, TheGaugeBandsDivideByTheCountAndStopAtTheEnd) {
  // 3 bands over 10: f = 3.33, each trunc(f) + 1 = 4 long, the last cut at the end.
  EXPECT_EQ(GradientBands(0x000000, 0x0000FF, 0, 10, 3, kGaugeBands),
            (std::vector<TGradientBand>{{0x00, 0, 4}, {0x55, 3, 7}, {0xAA, 7, 10}}));
  // Status panels: round(f) + 1, running past the end.
  EXPECT_EQ(GradientBands(0x000000, 0x0000FF, 0, 10, 3, kKeyTipBands),
            (std::vector<TGradientBand>{{0x00, 0, 4}, {0x55, 3, 7}, {0xAA, 7, 11}}));
}

TEST(OfficeBasics, ColoursMixByPercent) {
  EXPECT_EQ(MixRgb(0x3B5A82, 0xFFFFFF, 100), 0x3B5A82u);
  EXPECT_EQ(MixRgb(0x3B5A82, 0xFFFFFF, 120), 0x3B5A82u);
  EXPECT_EQ(MixRgb(0x3B5A82, 0xFFFFFF, 0), 0xFFFFFFu);
  EXPECT_EQ(MixRgb(0x3B5A82, 0xFFFFFF, -5), 0xFFFFFFu);
  // 80 %: 0.8 * 0x82 + 0.2 * 0xFF = 155 (0x9B); 0x5A -> 123 (0x7B); 0x3B -> 98.2 -> 98 (0x62).
  EXPECT_EQ(MixRgb(0x3B5A82, 0xFFFFFF, 80), 0x627B9Bu);
  // Halves to even: 0.5 * 1 + 0.5 * 0 = 0.5 -> 0; 0.5 * 3 = 1.5 -> 2.
  EXPECT_EQ(MixRgb(0x000301, 0x000000, 50), 0x000200u);
}

TEST(OfficeBasics, ChannelsChangeByPercentAndStayInRange) {
  struct Case {
    const char* Name;
    uint32_t Rgb;
    int Red, Green, Blue;
    uint32_t Expected;
  };
  const Case cases[] = {
      // 0xE1 * 0.9 = 202.5 -> 202 (halves to even), 0xF0 -> 216, blue kept.
      {"hot to down", 0xF5F0E1, -10, -10, 0, 0xF5D8CA},
      {"five percent darker", 0xC0C0C0, -5, -5, -5, 0xB6B6B6},
      {"white ten percent darker", 0xFFFFFF, -10, -10, -10, 0xE6E6E6},
      {"a positive percent never brightens", 0x804020, 30, 30, 30, 0x804020},
      {"a zero channel takes the percent", 0x00FF00, 20, -10, 5, 0x05E614},
      {"a zero channel stays 0 when darkened", 0x000000, -10, -10, -10, 0x000000},
      {"beyond -100 the channel stops at 0", 0x808080, -150, -200, -101, 0x000000},
      {"a large percent stops at 255", 0x000000, 300, 256, 255, 0xFFFFFF},
  };
  for (const Case& c : cases) EXPECT_EQ(ChangeRgbPercent(c.Rgb, c.Red, c.Green, c.Blue), c.Expected) << c.Name;
}

TEST(OfficeBasics, GaugePercentsAreRoundedAndNeverOverflow) {
  struct Case {
    int64_t Position, Min, Max, Bar, Panel;
  };
  const Case cases[] = {
      {50, 0, 100, 50, 50},
      {100, 50, 150, 50, 50},
      {7, 0, 8191, 0, 0},
      {41, 0, 8191, 1, 1},      // 0.5005 % -> 1
      {1, 0, 200, 0, 0},        // 0.5 % -> 0, halves to even
      {3, 0, 200, 2, 2},        // 1.5 % -> 2
      {5, 5, 5, 0, 0},          // Min = Max: 0
      {170, 0, 100, 170, 170},  // a position left above a lowered Max
      {3, 10, 0, 70, -700},     // Max < Min: the panel's quotient stays undivided
      {2147483647, -2147483647 - 1, 0, 200, 200},
      {2147483647, 0, 1, 214748364700, 214748364700},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GaugePercent(c.Position, c.Min, c.Max), c.Bar) << c.Position << " " << c.Min << " " << c.Max;
    EXPECT_EQ(PanelGaugePercent(c.Position, c.Min, c.Max), c.Panel) << c.Position << " " << c.Min << " " << c.Max;
  }
  // Drawn, more is full and less is empty.
  EXPECT_EQ(DrawnPercent(214748364700), 100);
  EXPECT_EQ(DrawnPercent(-700), 0);
  EXPECT_EQ(DrawnPercent(42), 42);
}

TEST(OfficeBasics, BlocksOfSevenEveryNinePixels) {
  struct Case {
    int G;
    std::vector<TGaugeSpan> Want;
  };
  const Case cases[] = {
      {0, {}},
      {1, {}},        // too short for a block
      {2, {{0, 1}}},  // one partial block
      {9, {{0, 8}}},
      {10, {{0, 7}}},          // one block, no remainder
      {11, {{0, 7}}},          // 11 mod 9 = 2: still no remainder
      {12, {{0, 7}, {9, 2}}},  // a remainder of 3 - 1 pixels
      {19, {{0, 7}, {9, 7}}},
      {26, {{0, 7}, {9, 7}, {18, 7}}},  // 26 mod 9 = 8: a last block of 7
  };
  for (const Case& c : cases) EXPECT_EQ(GaugeBlocks(c.G), c.Want) << "G = " << c.G;
  EXPECT_EQ(GaugeBlocks(26).size(), 3u);
  // Gaps in a status panel's fill: every 9 pixels from left + 8, while inside.
  EXPECT_EQ(PanelGaugeGaps(10, 40), (std::vector<int>{18, 27, 36}));
  EXPECT_EQ(PanelGaugeGaps(10, 21), (std::vector<int>{18}));
  EXPECT_EQ(PanelGaugeGaps(10, 20), (std::vector<int>{}));
}

TEST(OfficeBasics, ARunToAMaximumOf8191PaintsAboutOnceAPercent) {
  TGaugeStepRule rule;
  rule.SetRange(0, 8191);
  EXPECT_EQ(rule.Step(), 81);
  std::vector<int> painted;
  for (int p = 1; p <= 8191; ++p)
    if (rule.Paints(p)) painted.push_back(p);
  ASSERT_EQ(painted.size(), 101u);
  EXPECT_EQ(painted[0], 81);
  EXPECT_EQ(painted[1], 162);
  EXPECT_EQ(painted.back(), 8181);
  // A jump into another step paints; within it, nothing.
  TGaugeStepRule jump;
  jump.SetRange(0, 8191);
  EXPECT_TRUE(jump.Paints(81));
  EXPECT_FALSE(jump.Paints(100));
  EXPECT_TRUE(jump.Paints(170));
  EXPECT_FALSE(jump.Paints(171));
  // Below 100 the step is 0 and every position paints.
  TGaugeStepRule small;
  small.SetRange(0, 99);
  for (int p = 0; p < 99; ++p) EXPECT_TRUE(small.Paints(p));
}

int SixPixels(const std::string& text, void*) { return 6 * static_cast<int>(text.size()); }
const TTextMeasure kSix{SixPixels, nullptr};

TEST(OfficeBasics, PathsLoseTheirFirstDirectoriesUntilTheyFit) {
  struct Case {
    const char* Path;
    int Width;
    const char* Want;
  };
  // clang-format off
  const Case cases[] = {
    {"C:\\Projects\\firmware\\main.hex",  200, "C:\\Projects\\firmware\\main.hex"},
    {"C:\\Projects\\firmware\\main.hex",  150, "C:\\...\\firmware\\main.hex"},
    {"C:\\Projects\\firmware\\main.hex",  100, "C:\\...\\main.hex"},
    {"C:\\Projects\\firmware\\main.hex",   80, "...\\main.hex"},
    {"C:\\Projects\\firmware\\main.hex",   10, "main.hex"},
    {"\\\\server\\share\\dir\\code.hex",   110, "\\...\\dir\\code.hex"},
    {"\\\\server\\share\\dir\\code.hex",    60, "code.hex"},
    {"C:\\code.hex",                        40, "code.hex"},
    {"code.hex",                            10, "code.hex"},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(MinimizePathName(c.Path, kSix, c.Width), c.Want) << c.Path << " " << c.Width;
  EXPECT_EQ(DropFirstDirectory("\\"), "");
  EXPECT_EQ(DropFirstDirectory("\\a\\b\\"), "\\...\\b\\");
  EXPECT_EQ(DropFirstDirectory("...\\b\\"), "...\\");
  EXPECT_EQ(DropFirstDirectory("b"), "");
}

TEST(OfficeBasics, EllipsisTextsEndInThreeDots) {
  struct Case {
    const char* Text;
    int Width;
    const char* Want;
  };
  const Case cases[] = {
      {"Reading", 60, "Reading"},                // fits
      {"Reading CODE memory", 60, "Readin..."},  // 60 is not narrower than 60
      {"Reading CODE memory", 66, "Reading..."},
      {"Reading CODE memory", 17, "."},  // three average characters do not fit
      {"Reading CODE memory", 18, "..."},
  };
  for (const Case& c : cases) EXPECT_EQ(EllipsisText(false, c.Text, kSix, 6, c.Width), c.Want) << c.Width;
  EXPECT_EQ(EllipsisText(true, "C:\\a\\b.hex", kSix, 6, 40), "b.hex");
}

}  // namespace
