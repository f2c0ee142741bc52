#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// The shipped program is 32-bit; records exchanged with the driver and files
// rely on these sizes whatever the build's pointer width.
TEST(Toolchain, FixedWidthTypesHaveTheirSizes) {
  EXPECT_EQ(sizeof(std::uint8_t), 1u);
  EXPECT_EQ(sizeof(std::uint16_t), 2u);
  EXPECT_EQ(sizeof(std::uint32_t), 4u);
  EXPECT_EQ(sizeof(int), 4u);
}

TEST(Toolchain, PlainCharIsEightBitText) {
  const std::string s = "\xE4\xF6\xFC";  // code page 1252 umlauts
  EXPECT_EQ(s.size(), 3u);
  EXPECT_EQ(static_cast<unsigned char>(s[0]), 0xE4u);
}
