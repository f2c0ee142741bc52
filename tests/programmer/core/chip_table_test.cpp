/*
 * Checks signature lookup in the chip table and the starting values of the programmer's global
 * state. The naming tests pass a byte count and signature bytes to ChipNameFromSignature, first
 * with fixed cases and then with the table's own rows. The state tests call ResetProgState first,
 * because images and settings are globals that outlive a test.
 */
#include "ChipTable.h"
#include "ProgState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct NamingCase {
  int Count;
  std::vector<std::uint8_t> Signature;
  const char* Name;
};

class ChipNaming : public testing::TestWithParam<NamingCase> {};

TEST_P(ChipNaming, NamesTheFirstMatchingEntry) {
  const auto& c = GetParam();
  // A non-empty start value shows that the lookup overwrites the name even when nothing matches.
  std::string name = "stale";
  ChipNameFromSignature(c.Count, c.Signature, name);
  EXPECT_EQ(name, c.Name);
}

// Count limits the comparison: 1E 73 names KV240 with Count 2, but with Count 3 the extra FF must
// match too and the result is "Unknown !".
INSTANTIATE_TEST_SUITE_P(
    Signatures, ChipNaming,
    testing::Values(NamingCase{3, {0x1E, 0x51, 0x06}, "KV200"}, NamingCase{3, {0x1E, 0x51, 0x07}, "Unknown !"},
                    NamingCase{2, {0x1E, 0x73}, "KV240"}, NamingCase{2, {0x1E, 0x27}, "KV320"},  // first of several
                    NamingCase{3, {0x1E, 0x73, 0xFF}, "Unknown !"}, NamingCase{3, {0x1E, 0x72, 0x00}, "KV230"},
                    NamingCase{3, {0x1E, 0x42, 0xFF}, "KV360"}, NamingCase{0, {}, "KV320"},  // nothing compared
                    NamingCase{3, {0x1E, 0x27}, "Unknown !"},                                // too few bytes
                    NamingCase{3, {0x00, 0x00, 0x00}, "Unknown !"}));

TEST(ChipTable, EverySignatureNamesItsOwnEntry) {
  for (const auto& entry : ChipTable) {
    std::string name;
    // The fourth signature byte is passed as the count, the first three as the bytes to compare.
    ChipNameFromSignature(entry.Signature[3], std::span(entry.Signature).first(3), name);
    EXPECT_EQ(name, entry.Name);
  }
}

TEST(ChipTable, HoldsFifteenDistinctChipsInTableOrder) {
  // Order matters because the first match wins: moving KV320 from the front would change what a
  // zero count returns.
  const std::vector<std::string> expected{"KV320", "KV330", "KV340", "KV350", "KV360", "KV300", "KV310", "KV200",
                                          "KV210", "KV270", "KV220", "KV250", "KV260", "KV230", "KV240"};
  std::vector<std::string> names;
  for (const auto& entry : ChipTable) names.emplace_back(entry.Name);
  EXPECT_EQ(names, expected);
}

TEST(ProgState, StartsWithZeroImagesAndTheDefaultSettings) {
  ResetProgState();
  const auto zero = [](std::uint8_t b) { return b == 0; };
  EXPECT_TRUE(std::all_of(CodeBuffer.begin(), CodeBuffer.end(), zero));
  EXPECT_TRUE(std::all_of(DataReadBuffer.begin(), DataReadBuffer.end(), zero));
  EXPECT_EQ(CodeBuffer.size(), 1048576u);
  EXPECT_EQ(DataBuffer.size(), 65536u);
  EXPECT_FALSE(AbortRequested);
  EXPECT_EQ(CurrentChipForm, nullptr);
  EXPECT_TRUE(VerifyAfterWrite);
  EXPECT_FALSE(SpiFuseEnabled);
  EXPECT_TRUE(ClearBuffersOnLoad);
  EXPECT_FALSE(PreserveData);
  EXPECT_EQ(TargetClockMHz, 8.0);
  EXPECT_EQ(FirmwareRevision, 0u);
}

TEST(ProgState, FirstShowErasesAllFourImagesWhole) {
  ResetProgState();
  // The reset left zeros, so any 0xFF found below comes from this call.
  FillImagesErased();
  const auto erased = [](std::uint8_t b) { return b == 0xFF; };
  EXPECT_TRUE(std::all_of(CodeBuffer.begin(), CodeBuffer.end(), erased));
  EXPECT_TRUE(std::all_of(CodeReadBuffer.begin(), CodeReadBuffer.end(), erased));
  EXPECT_TRUE(std::all_of(DataBuffer.begin(), DataBuffer.end(), erased));
  EXPECT_TRUE(std::all_of(DataReadBuffer.begin(), DataReadBuffer.end(), erased));
}

}  // namespace
