// srec_cat as an independent oracle: our writer's text equals srec_cat's Intel HEX
// of the same binary, and files srec_cat writes with other record sizes and
// offsets load to the same image.
#include "IntelHex.h"
#include "ProgState.h"
#include "hex_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>

namespace {

using namespace hextest;

// The same seed gives the same bytes on each run and platform, since the standard fixes the output
// of mt19937; the cast keeps the low 8 bits.
std::vector<std::uint8_t> RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

void WriteBinary(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  WriteFile(name, std::string(bytes.begin(), bytes.end()));
}

// Runs srec_cat through the shell, so it must be on the path and the file names must hold no
// blanks. A failed ASSERT leaves this helper, not the test that called it.
void SrecCat(const std::string& arguments) {
  const auto command = "srec_cat " + arguments;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Loading and saving work on the global CodeBuffer and DataBuffer, so the state is reset on both
// sides of a test.
class SrecOracle : public testing::Test {
 protected:
  void SetUp() override { ResetProgState(); }
  void TearDown() override { ResetProgState(); }
  TempDir dir;
  RecordingUi ui;
};

TEST_F(SrecOracle, CodeTextEqualsSrecCatsForChipAndWholeImageSizes) {
  // The sizes are multiples of 16, because the writer emits whole 16-byte records. 0x20040 runs
  // over two 64 KiB borders and so needs three address records.
  for (std::size_t size : {2048u, 12288u, 0x20000u + 0x40u, 1048576u}) {
    const auto bytes = RandomBytes(size, static_cast<unsigned>(size));
    WriteBinary(dir.File("in.bin"), bytes);
    SrecCat(dir.File("in.bin") + " -binary -o " + dir.File("oracle.hex") +
            " -intel -output_block_size=16 -line_termination=crlf");
    EXPECT_EQ(FormatCodeHex(bytes), ReadFile(dir.File("oracle.hex"))) << "size " << size;
  }
}

TEST_F(SrecOracle, DataTextEqualsSrecCatsAfterItsOwnFirstRecord) {
  // srec_cat opens with an extended linear address 0, the DATA writer with segment 0.
  const auto bytes = RandomBytes(2048, 7);
  WriteBinary(dir.File("in.bin"), bytes);
  SrecCat(dir.File("in.bin") + " -binary -o " + dir.File("oracle.hex") +
          " -intel -output_block_size=16 -line_termination=crlf");
  const auto oracle = ReadFile(dir.File("oracle.hex"));
  const auto ours = FormatDataHex(bytes);
  // Both first records are 15 characters and CR LF, hence 17. 2048 bytes stay below 64 KiB, so no
  // later address record can differ.
  ASSERT_EQ(oracle.substr(0, 17), ":020000040000FA\r\n");
  EXPECT_EQ(ours.substr(0, 17), ":020000020000FC\r\n");
  EXPECT_EQ(ours.substr(17), oracle.substr(17));
}

struct Layout {
  unsigned RecordSize;
  std::uint32_t Offset;
  std::size_t Size;
};

TEST_F(SrecOracle, FilesWithOtherRecordSizesAndOffsetsLoadToTheSameImage) {
  // RecordSize serves as the seed as well. One layout starts 8 bytes before a 64 KiB border
  // (0xFFF8), and two end on the last byte of the code image (0xF0000 + 0x10000 and 0xFFFF0 + 16).
  const Layout layouts[] = {{1, 0, 300},           {7, 0x123, 5000},       {32, 0xFFF8, 0x20000},
                            {255, 0x10005, 70000}, {64, 0xF0000, 0x10000}, {13, 0xFFFF0, 16}};
  for (const auto& layout : layouts) {
    const auto bytes = RandomBytes(layout.Size, layout.RecordSize);
    WriteBinary(dir.File("in.bin"), bytes);
    SrecCat(dir.File("in.bin") + " -binary -offset " + std::to_string(layout.Offset) + " -o " + dir.File("other.hex") +
            " -intel -output_block_size=" + std::to_string(layout.RecordSize));
    auto expected = std::make_unique<TCodeImage>();
    // Bytes the file does not name are expected as FF, so from the second layout on the load has
    // to clear what the previous one left.
    expected->fill(0xFF);
    std::copy(bytes.begin(), bytes.end(), expected->begin() + layout.Offset);
    ASSERT_TRUE(LoadCodeHex(dir.File("other.hex"))) << testing::PrintToString(ui.Boxes.Texts());
    EXPECT_TRUE(CodeBuffer == *expected) << "record size " << layout.RecordSize << " offset " << layout.Offset;
    // The first two layouts, ending at 300 and 5291, fit the 65536 bytes of DATA and are loaded
    // there too.
    if (layout.Offset + layout.Size <= DataImageSize) {
      TDataImage expectedData;
      expectedData.fill(0xFF);
      std::copy(bytes.begin(), bytes.end(), expectedData.begin() + layout.Offset);
      ASSERT_TRUE(LoadDataHex(dir.File("other.hex")));
      EXPECT_TRUE(DataBuffer == expectedData) << "record size " << layout.RecordSize;
    }
  }
}

TEST_F(SrecOracle, SavedFilesAreWhatSrecCatReadsBackAsTheBinary) {
  const auto bytes = RandomBytes(8192, 3);
  std::copy(bytes.begin(), bytes.end(), CodeBuffer.begin());
  ASSERT_TRUE(SaveCodeHex(dir.File("CODE.HEX"), 8192));
  SrecCat(dir.File("CODE.HEX") + " -intel -o " + dir.File("back.bin") + " -binary");
  EXPECT_EQ(ReadFile(dir.File("back.bin")), std::string(bytes.begin(), bytes.end()));
}

}  // namespace
