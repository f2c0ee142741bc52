/*
 * Checks the chip table from both ends: its printed listing, the lookup of a row by name, the
 * predefined numbers made from a row or from the whole table, and the encoder that takes a row's
 * flags. A lookup yields a selection holding the row, its index and whether the name was found,
 * and the other checks start from that.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "device.h"
#include "instruction_text.h"

namespace {

TEST(DeviceTable, ListingMatchesGoldenText) {
  // Read in binary so that the comparison is byte for byte, line ends included.
  std::ifstream golden("golden/devices.txt", std::ios::binary);
  ASSERT_TRUE(golden) << "golden/devices.txt missing in the test's working directory";
  std::ostringstream expected;
  expected << golden.rdbuf();
  EXPECT_EQ(device_table(), expected.str());
}

TEST(DeviceTable, SelectsRowsByNameIgnoringCase) {
  const DeviceSelection kv210 = select_device("kv210");
  ASSERT_TRUE(kv210.found);
  EXPECT_EQ(kv210.index, 21);
  EXPECT_EQ(
      device_symbols(kv210),
      (std::vector<PredefinedNumber>{
          {"??DEVICE", 21}, {"??CODE_SIZE", 8192}, {"??ERAM_SIZE", 0}, {"??FDATA_SIZE", 0}, {"??RAM_SIZE", 256}}));
  const DeviceSelection kv350 = select_device("Kv350");
  EXPECT_EQ(kv350.index, 6);
  EXPECT_EQ(kv350.row->eram_size, 512);
  EXPECT_TRUE(kv350.row->flags & DeviceFlags::FdataAtEram);
}

TEST(DeviceTable, NoNameOrUnknownNameGivesTheDefaultRow) {
  // Only leaving the name out counts as found. An empty or unknown name still yields usable row 0,
  // so a caller has to look at found to notice the mistake.
  for (const DeviceSelection& selection :
       {select_device(std::nullopt), select_device("KV999"), select_device(""), select_device("(default)")}) {
    // ASSERT, because the lines below dereference the row.
    ASSERT_NE(selection.row, nullptr);
    EXPECT_EQ(selection.index, 0);
    EXPECT_EQ(selection.row->code_size, 65536);
    EXPECT_EQ(selection.row->flags, 0u);
    EXPECT_EQ(device_symbols(selection)[0], (PredefinedNumber{"??DEVICE", 0}));
  }
  EXPECT_TRUE(select_device(std::nullopt).found);
  EXPECT_FALSE(select_device("KV999").found);
  EXPECT_FALSE(select_device("").found);
  EXPECT_FALSE(select_device("(default)").found);
}

TEST(DeviceTable, RowSymbolsNameEveryRowWithItsIndex) {
  const std::vector<PredefinedNumber> symbols = row_symbols();
  // The default row at index 0 and 38 named chips at 1 to 38.
  ASSERT_EQ(symbols.size(), 39u);
  EXPECT_EQ(symbols.front(), (PredefinedNumber{"??_DEFAULT_", 0}));
  EXPECT_EQ(symbols[21], (PredefinedNumber{"??_KV210_", 21}));
  EXPECT_EQ(symbols.back(), (PredefinedNumber{"??_KV165_", 38}));
}

// The restrictions a chip row imposes reach the encoder through its flags.
TEST(DeviceTable, RowFlagsRefuseWhatTheChipLacks) {
  const EncodeContext classic{.pass = 0, .device_flags = select_device("KV300").row->flags};
  const EncodeContext full{.pass = 0, .device_flags = select_device("KV410").row->flags};
  for (const char* line : {"break", "asr m", "mac ab", "movx a,@/dptr", "jmp @a+pc"}) {
    // Length 0 is the encoder's refusal; the same text takes two bytes where the row's flags allow
    // it.
    EXPECT_EQ(encode_text(line, classic).length, 0) << line;
    EXPECT_EQ(encode_text(line, full).length, 2) << line;
  }
}

}  // namespace
