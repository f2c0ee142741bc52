// The panel's window-free arithmetic: the caption shades by their properties (mirrors,
// symmetry, the same bitmap at every rebuild, the narrow hard bump), a few exact values of
// the brightness rules, the plain text of markup, distances and band counts.
#include <gtest/gtest.h>

#include "KsqPanelShades.h"
#include "System.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// White at brightness v.
uint32_t Grey(int v) { return uint32_t(v) * 0x010101; }

TEST(PanelShades, PlainTypesFillWithTheCaptionColour) {
  for (TShadeType type : {stNormal, stXPCaption, stBitmap, stBitmapLStretch, stBitmapRStretch}) {
    const TShadePixels b = ShadeCaption(type, 30, 20, 0x123456, 200, 32);
    ASSERT_EQ(b.Pixels.size(), 600u);
    for (uint32_t p : b.Pixels) ASSERT_EQ(p, 0x123456u) << int(type);
  }
}

TEST(PanelShades, BrightnessRulesGiveTheirValues) {
  // White caption, light 255: the shades are greys of the computed brightness.
  const TShadePixels h = ShadeCaption(stHShade, 100, 20, kWhite, 255, 32);
  EXPECT_EQ(h.At(0, 0), Grey(255 - (100 * 239 / 100 + 8) / 2));  // 132
  EXPECT_EQ(h.At(50, 7), Grey(255 - (50 * 239 / 100 + 8) / 2));  // 191
  const TShadePixels v = ShadeCaption(stVShade, 100, 20, kWhite, 255, 32);
  EXPECT_EQ(v.At(3, 0), Grey(253));
  EXPECT_EQ(v.At(3, 19), Grey(255 - (239 * 19 / 20 + 8) / 4));
  // The light is taken modulo 256: 300 shades like 44.
  EXPECT_EQ(ShadeCaption(stVShade, 10, 10, kWhite, 300, 32).At(0, 0), Grey(42));
  // A coloured caption keeps its hue: each channel scaled by the same brightness.
  const TShadePixels c = ShadeCaption(stVShade, 10, 10, 0x0080FF, 255, 32);
  EXPECT_EQ(c.At(0, 0), uint32_t(0xFF * 253 / 255) | uint32_t(0x80 * 253 / 255) << 8);
}

TEST(PanelShades, InverseShadesMirrorTheirOriginals) {
  const int w = 40, h = 16;
  const TShadePixels hs = ShadeCaption(stHShade, w, h, 0xC08040, 230, 32);
  const TShadePixels hi = ShadeCaption(stHShadeInv, w, h, 0xC08040, 230, 32);
  for (int x = 1; x < w; ++x)
    for (int y = 0; y < h; ++y) ASSERT_EQ(hi.At(x, y), hs.At(w - x, y)) << x << "," << y;
  const TShadePixels vs = ShadeCaption(stVShade, w, h, 0xC08040, 230, 32);
  const TShadePixels vi = ShadeCaption(stVShadeInv, w, h, 0xC08040, 230, 32);
  for (int x = 0; x < w; ++x)
    for (int y = 1; y < h; ++y) ASSERT_EQ(vi.At(x, y), vs.At(x, h - y)) << x << "," << y;
  EXPECT_NE(hs.At(1, 0), hs.At(w - 1, 0));  // not flat, so the mirror means something
}

TEST(PanelShades, RadialShadesAreSymmetricAndNeverDivideByZero) {
  // A square bitmap among them: the normalising length is centre to corner.
  for (auto [w, h] : {std::pair{20, 20}, std::pair{41, 17}, std::pair{1, 1}, std::pair{2, 30}}) {
    for (TShadeType type : {stIRadial, stORadial}) {
      const TShadePixels b = ShadeCaption(type, w, h, kWhite, 255, 32);
      for (int x = 1; x < w; ++x)
        for (int y = 1; y < h; ++y) {
          ASSERT_EQ(b.At(x, y), b.At(w - x, y)) << w << "x" << h << " at " << x << "," << y;
          ASSERT_EQ(b.At(x, y), b.At(x, h - y)) << w << "x" << h << " at " << x << "," << y;
        }
    }
  }
  const TShadePixels inner = ShadeCaption(stIRadial, 20, 20, kWhite, 255, 32);
  EXPECT_EQ(inner.At(10, 10), Grey(255));  // light at the centre
  EXPECT_EQ(inner.At(0, 0), Grey(0));      // dark at the corner
  const TShadePixels outer = ShadeCaption(stORadial, 20, 20, kWhite, 255, 32);
  EXPECT_EQ(outer.At(10, 10), Grey(0));
  EXPECT_EQ(outer.At(0, 0), Grey(255));
}

TEST(PanelShades, RandomShadesAreTheSameAtEveryRebuildAndLeaveTheSequenceAlone) {
  for (TShadeType type : {stNoise, stLMetal, stRMetal}) {
    RandSeed = 12345;
    const TShadePixels first = ShadeCaption(type, 60, 20, 0x4080C0, 240, 32);
    EXPECT_EQ(RandSeed, 12345u) << int(type);
    Random(1000);  // the sequence moves on in between
    const TShadePixels second = ShadeCaption(type, 60, 20, 0x4080C0, 240, 32);
    EXPECT_EQ(first.Pixels, second.Pixels) << int(type);
    EXPECT_NE(first.Pixels, ShadeCaption(stDiagShade, 60, 20, 0x4080C0, 240, 32).Pixels) << int(type);
  }
  // The two metals streak in different directions.
  EXPECT_NE(ShadeCaption(stLMetal, 60, 20, kWhite, 255, 32).Pixels,
            ShadeCaption(stRMetal, 60, 20, kWhite, 255, 32).Pixels);
}

TEST(PanelShades, ANarrowHardBumpIsItsFirstPass) {
  // Narrower than 6 pixels: no rounded ends, every row one colour.
  const TShadePixels narrow = ShadeCaption(stHardBump, 5, 20, kWhite, 255, 32);
  for (int y = 0; y < 20; ++y)
    for (int x = 1; x < 5; ++x) ASSERT_EQ(narrow.At(x, y), narrow.At(0, y)) << x << "," << y;
  // Wide: the middle column keeps the first pass, the ends are cut in.
  const TShadePixels wide = ShadeCaption(stHardBump, 60, 20, kWhite, 255, 32);
  for (int y = 0; y < 20; ++y) EXPECT_EQ(wide.At(30, y), narrow.At(0, y)) << y;
  EXPECT_NE(wide.At(0, 10), wide.At(30, 10));
  EXPECT_NE(wide.At(59, 10), wide.At(30, 10));
}

TEST(PanelShades, EveryComputedTypeShadesTheWholeBitmap) {
  // A shade that skipped pixels would leave the white it starts from.
  for (TShadeType type :
       {stDiagShade, stHShade, stVShade, stHBump, stVBump, stSoftBump, stHardBump, stHShadeInv, stVShadeInv}) {
    const TShadePixels b = ShadeCaption(type, 33, 18, 0x208040, 255, 32);
    for (uint32_t p : b.Pixels) ASSERT_NE(p, kWhite) << int(type);
  }
  EXPECT_TRUE(ShadeCaption(stNoise, 0, 20, kWhite, 255, 32).Pixels.empty());
}

TEST(PanelShades, StripPanelTagsLeavesThePlainText) {
  const std::pair<const char*, const char*> cases[] = {
      {"<B>Bold</B> word", "Bold word"},
      {"one<BR>two<br>three<hR>four", "one\r\ntwo\r\nthree\r\nfour"},
      {"shown<z>hidden</z> again<Z>HIDDEN</Z>!", "shown again!"},
      {"<z>a</Z>b</z>c", "c"},            // the lower-case pair only closes itself
      {"keep<z>to the end", "keep"},      // hidden to the end when not closed
      {"keep<Z>to the end</z>", "keep"},  // the other case does not close it
      {"a < b and c > d", "a  d"},        // "<...>" is a tag whatever it holds
      {"x < y", "x < y"},                 // no closing bracket: text
      {"<A href=\"mailto:me\">mail</A>", "mail"},
      {"", ""},
  };
  for (auto [in, want] : cases) EXPECT_EQ(StripPanelTags(in), want) << in;
}

TEST(PanelShades, DistancesAndBandCounts) {
  EXPECT_EQ(PointDistance(0, 0, 3, 4), 5);
  EXPECT_EQ(PointDistance(3, 4, 0, 0), 5);
  EXPECT_EQ(PointDistance(0, 0, 1, 1), 1);  // 1.41
  EXPECT_EQ(PointDistance(0, 0, 2, 3), 4);  // 3.61
  EXPECT_EQ(PointDistance(5, 5, 5, 5), 0);
  const std::pair<int, int> bands[] = {{0, 1}, {-3, 1}, {1, 1}, {20, 20}, {32, 32}, {40, 32}, {64, 32}};
  for (auto [requested, want] : bands) EXPECT_EQ(PanelBandCount(requested), want) << requested;
}

}  // namespace
