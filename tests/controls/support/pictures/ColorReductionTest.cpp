// The colour reductions of the bitmap conversion, on 24-bit pixel rows in memory.
#include <gtest/gtest.h>

#include <set>

#include "ZqColorReduction.h"

using namespace zqcolor;

namespace {

// A 24-bit image (rows bottom up, padded to 4 bytes) from a colour per pixel.
struct TImage {
  int Width, Height;
  std::vector<uint8_t> Bits;
  TImage(int w, int h, uint32_t (*colour)(int x, int y)) : Width(w), Height(h), Bits(size_t(Stride()) * size_t(h)) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t c = colour(x, y);  // 0xRRGGBB
        uint8_t* p = Bits.data() + size_t(h - 1 - y) * size_t(Stride()) + size_t(x) * 3;
        p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16);
      }
  }
  int Stride() const { return (3 * Width + 3) & ~3; }
  TReduced Reduce(TReduction method) const { return zqcolor::Reduce(Bits.data(), Width, Height, Stride(), method); }
};

uint32_t EntryOf(const TReduced& r, size_t i) {
  return uint32_t(r.Palette[i * 4 + 2]) << 16 | r.Palette[i * 4 + 1] << 8 | r.Palette[i * 4];
}

TEST(ColorReduction, GreyLevelsWeighTheChannels) {
  const TImage red(3, 2, [](int, int) { return 0xFF0000u; });
  const TReduced r = red.Reduce(rmGrayscale);
  EXPECT_EQ(r.Indexes, std::vector<uint8_t>(6, 76));
  for (size_t i = 0; i < 256; ++i) ASSERT_EQ(EntryOf(r, i), uint32_t(i * 0x010101));
  EXPECT_EQ(r.ColorsUsed, 0u);
}

TEST(ColorReduction, MedianCutOfOneColourGivesOneEntry) {
  const TImage one(5, 5, [](int, int) { return 0x336699u; });
  const TReduced r = one.Reduce(rmMedianCut);
  EXPECT_EQ(r.ColorsUsed, 1u);
  EXPECT_EQ(EntryOf(r, 0), 0x3F6F9Fu);  // each 4-bit cell value * 16 + 15
  EXPECT_EQ(r.Indexes, std::vector<uint8_t>(25, 0));
}

TEST(ColorReduction, MedianCutSplitsByPixelsAndAveragesCellsUnweighted) {
  // Two dark cells and one light: black entries for the dark box, one for the light.
  const TImage two(10, 1, [](int x, int) { return x < 8 ? 0x000000u : 0xF0F0F0u; });
  const TReduced r = two.Reduce(rmMedianCut);
  EXPECT_EQ(r.ColorsUsed, 2u);
  EXPECT_EQ(EntryOf(r, 0), 0u) << "values of 16 or less become black";
  EXPECT_EQ(EntryOf(r, 1), 0xFFFFFFu);
  EXPECT_EQ(r.Indexes[0], 0);
  EXPECT_EQ(r.Indexes[9], 1);
}

TEST(ColorReduction, PopularityIsLosslessUnder256Colours) {
  const TImage few(40, 30, [](int x, int y) { return uint32_t((x * 5 + y) % 200) * 0x010203u; });
  const TReduced r = few.Reduce(rmPopularity);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      ASSERT_EQ(EntryOf(r, r.Indexes[size_t(y * 40 + x)]), uint32_t((x * 5 + y) % 200) * 0x010203u);
  EXPECT_EQ(EntryOf(r, 255), 0x808080u) << "unused entries are grey";
}

TEST(ColorReduction, PopularityDropsTheLowBlueBitFirstThenRed) {
  // 4096 distinct colours: more than 2049, and still more after blue's low bit goes.
  const TImage many(64, 64, [](int x, int y) { return uint32_t(x * 4) << 16 | uint32_t(y) << 8 | uint32_t(x ^ y); });
  const TReduced r = many.Reduce(rmPopularity);
  std::set<uint32_t> blueOdd, redOdd;
  for (size_t i = 0; i < 256; ++i) {
    if (EntryOf(r, i) & 1) blueOdd.insert(EntryOf(r, i));
    if (EntryOf(r, i) & 0x010000) redOdd.insert(EntryOf(r, i));
  }
  EXPECT_TRUE(blueOdd.empty());
  EXPECT_TRUE(redOdd.empty());
}

TEST(ColorReduction, FixedPalettesMapToTheNearestLevels) {
  const TImage c(1, 1, [](int, int) { return 0x80FF10u; });
  const TReduced r224 = c.Reduce(rmFixed224);
  EXPECT_EQ(r224.ColorsUsed, 224u);
  EXPECT_EQ(r224.Indexes[0], 3 * 32 + 7 * 4 + 0);  // red 128 is level 3 of 7, green 255 level 7 of 8
  EXPECT_EQ(EntryOf(r224, 224), 0x808080u);
  const TReduced r216 = c.Reduce(rmFixed216);
  EXPECT_EQ(r216.Indexes[0], 3 * 36 + 5 * 6 + 0);  // 128 is nearer 153 than 102
  EXPECT_EQ(NearestLevel(4, 42), 0) << "a tie goes to the lower level";
  EXPECT_EQ(NearestLevel(4, 43), 1);
  const TImage row(3, 1, [](int, int) { return 0x4080C0u; });
  EXPECT_EQ(row.Reduce(rmRamps).Indexes, (std::vector<uint8_t>{0x40 / 4, 64 + 0x80 / 4, 128 + 0xC0 / 4}));
}

}  // namespace
