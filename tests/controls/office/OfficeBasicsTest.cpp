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
  constexpr auto reached = TBandRule::LastColorReached, shortOf = TBandRule::LastColorShort;
  const BandCase cases[] = {
      // Divided by n - 1: the last band takes the last colour; bands are cut at the end.
      {"hint, 4 bands over 10", reached, 0x000000, 0x0000FF, 0, 10, 4,
       {{0x00, 0, 3}, {0x55, 2, 5}, {0xAA, 5, 8}, {0xFF, 8, 10}}},
      // Divided by n: the last band stops one step short; every band is round(h/n) + 1 long.
      {"key tip, 4 bands over 10", shortOf, 0x000000, 0x0000FF, 5, 10, 4,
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
  auto bands = GradientBands(0xFFFFFF, 0xCAD9EF, 0, 40, 64, TBandRule::LastColorReached);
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
