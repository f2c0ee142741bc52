// The information-block decoder: the version line, the item lines and the walk's
// bounds on blocks that say more than they hold.
#include "InfoBlock.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using TBlock = std::array<std::uint8_t, InfoBlockSize>;
using TLines = std::vector<std::string>;

// Lays Head over a block of FF bytes, from index At. The copy is unchecked, so At plus the length
// of Head must stay within InfoBlockSize. Bytes left as FF add no lines, as the version cases
// show.
TBlock Block(std::initializer_list<std::uint8_t> Head, std::size_t At = 0) {
  TBlock block;
  block.fill(0xFF);
  std::copy(Head.begin(), Head.end(), block.begin() + At);
  return block;
}

TEST(InfoBlock, VersionIsLeastSignificantByteFirst) {
  EXPECT_EQ(DecodeInfoBlock(Block({0x01, 0x00, 0x02, 0x00})), TLines{"VERSION:$00020001"});
  EXPECT_EQ(DecodeInfoBlock(Block({})), TLines{"VERSION:$FFFFFFFF"});
  EXPECT_EQ(DecodeInfoBlock(Block({0xEF, 0xBE, 0xAD, 0xDE})), TLines{"VERSION:$DEADBEEF"});
}

// The six bytes AA BB 00 00 01 00 overflow 32 bits: the first two are lost and 0x00000100 = 256
// remains. A string of length 0 still gives its line, with nothing after the colon.
TEST(InfoBlock, NumbersAreMostSignificantFirstInThirtyTwoBits) {
  const TBlock block = Block({0,          0, 0,    0,                             // version
                              InfoByte,   1, 0xC8,                                // 200
                              InfoWord,   2, 0x12, 0x34,                          // 4660
                              InfoDword,  4, 0xFF, 0xFF, 0xFF, 0xFF,              // unsigned
                              InfoDword,  6, 0xAA, 0xBB, 0,    0,          1, 0,  // only the last four count
                              InfoWord,   0,                                      // no data: 0
                              InfoString, 3, 'a',  'b',  'c',  InfoString, 0});
  EXPECT_EQ(DecodeInfoBlock(block), (TLines{"VERSION:$00000000", "BYTE:200", "WORD:4660", "DWORD:4294967295",
                                            "DWORD:256", "WORD:0", "STRING:abc", "STRING:"}));
}

// Were the byte after an unknown type taken as its length, the walk would go from 4 to 13 to 22
// and step over the item at 21.
TEST(InfoBlock, UnknownTypeByteIsSkippedAlone) {
  TBlock block = Block({0, 0, 0, 0});
  for (std::size_t i = 4; i < 20; ++i) block[i] = 0x07;  // unknown types, one byte each
  block[20] = 0x03;
  block[21] = InfoByte;
  block[22] = 1;
  block[23] = 42;
  EXPECT_EQ(DecodeInfoBlock(block), (TLines{"VERSION:$00000000", "BYTE:42"}));
}

TEST(InfoBlock, ItemRunningPastTheEndIsTheLastAndKeepsInsideTheBlock) {
  TBlock block = Block({0, 0, 0, 0});
  for (std::size_t i = 4; i < 1018; ++i) block[i] = 0x07;
  block[1018] = InfoString;
  block[1019] = 200;
  block[1020] = 'x';
  block[1021] = 'y';
  block[1022] = 'z';
  block[1023] = 'w';
  EXPECT_EQ(DecodeInfoBlock(block), (TLines{"VERSION:$00000000", "STRING:xyzw"}));

  // Indexes 1019 to 1021 still hold 200, x and y from the case above and pass as unknown types.
  // The length byte at 1023 ends the block, so the number has no data and counts as 0.
  block[1018] = 0x07;
  block[1022] = InfoDword;
  block[1023] = 4;
  EXPECT_EQ(DecodeInfoBlock(block), (TLines{"VERSION:$00000000", "DWORD:0"}));

  block[1022] = 0x07;
  block[1023] = InfoString;  // no room for its length byte
  EXPECT_EQ(DecodeInfoBlock(block), (TLines{"VERSION:$00000000"}));
}

TEST(InfoBlock, EndMarkerStopsTheWalk) {
  EXPECT_EQ(DecodeInfoBlock(Block({0, 0, 0, 0, InfoByte, 1, 5, InfoEnd, InfoByte, 1, 6})),
            (TLines{"VERSION:$00000000", "BYTE:5"}));
}

// The modulus keeps length bytes at 7 or less, so one item cannot swallow the block. The seed is
// fixed, so a failing round fails again on the next run.
TEST(InfoBlock, AnyBytesDecodeWithinTheBlock) {
  std::mt19937 random(8051);
  for (int round = 0; round < 2000; ++round) {
    TBlock block;
    for (std::uint8_t& byte : block) byte = static_cast<std::uint8_t>(random() % 8);
    const TLines lines = DecodeInfoBlock(block);
    ASSERT_FALSE(lines.empty());
    std::size_t text = 0;
    for (const std::string& line : lines) text += line.size();
    // A loose ceiling of 20 characters for each block byte; the longest number line,
    // DWORD:4294967295, has 16.
    ASSERT_LT(text, 20 * InfoBlockSize);
  }
}

}  // namespace
