/*
 * Builds small memory images with known bytes, has them written as Intel HEX, S-records, binary
 * and memory dumps, and compares the text with expected files. The first tests fix the rules of
 * the images: a position keeps its first value, a refused write still moves the address, and
 * flash-data addresses fold into a smaller image. The format tests get their images from
 * image_with and pass them to the writers through string streams, so they touch neither the disk
 * nor the process-wide images. The process-image test and two of the object-file tests do use
 * those shared images and therefore run between init_buffers and free_buffers. Every checksum in
 * the expected text is spelled out, so a change in record length, order or address breaks the
 * comparison.
 */
#include "buffer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// One run of bytes: the first goes to the address, the others to the addresses after it.
struct Block {
  std::int64_t address;
  std::vector<std::uint8_t> bytes;
};

// The FSEG address space, folded into a flash-data image.
constexpr Folded kFsegSpace{0, 0x10000};

// Writes the blocks in the order given, and since a position keeps its first value, an earlier
// block wins over a later one that overlaps it. Results of the writes are not checked, so a block
// outside the image leaves no trace here. With folds set, addresses run through the FSEG space
// modulo the size: in a 512-byte image, address 512 lands at position 0.
MemoryImage image_with(std::int32_t size, bool folds, std::initializer_list<Block> blocks) {
  MemoryImage image = folds ? MemoryImage(size, kFsegSpace) : MemoryImage(size);
  for (const Block& b : blocks) {
    // Needed once per block only, because put_byte moves the address on by itself.
    image.set_address(b.address);
    for (std::uint8_t v : b.bytes) image.put_byte(v);
  }
  return image;
}

// Counts up from the first value so that a misplaced or swapped byte shows in the expected text;
// the cast wraps 0xFF to 0x00.
std::vector<std::uint8_t> run(std::uint8_t first, int count) {
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < count; ++i) bytes.push_back(static_cast<std::uint8_t>(first + i));
  return bytes;
}

// Ends every line with CR LF, the last one included, and gives an empty string for an empty list.
// Writers are compared byte for byte, so the line ending is part of what is tested.
std::string lines(std::initializer_list<const char*> list) {
  std::string text;
  for (const char* l : list) text += std::string(l) + "\r\n";
  return text;
}

// Empty flash-data image that stands in where a test is about code alone; the writers take both
// images whatever the kind.
const MemoryImage no_fdata(8, kFsegSpace);

std::string hex(const MemoryImage& code, const MemoryImage& fdata = no_fdata, ImageKind kind = ImageKind::code,
                Placement placement = {}) {
  std::ostringstream out;
  write_hex(out, code, fdata, kind, placement);
  return out.str();
}

// Expects the writer to succeed. A test of refused addresses has to call write_srec itself to see
// the false result.
std::string srec(const MemoryImage& code, const MemoryImage& fdata = no_fdata, ImageKind kind = ImageKind::code,
                 Placement placement = {}) {
  std::ostringstream out;
  EXPECT_TRUE(write_srec(out, code, fdata, kind, placement));
  return out.str();
}

// The fill byte is fixed at 0xFF, which is why gaps appear as \xFF in the expected strings.
std::string bin(const MemoryImage& code, const MemoryImage& fdata = no_fdata, ImageKind kind = ImageKind::code,
                Placement placement = {}) {
  std::ostringstream out;
  write_bin(out, code, fdata, kind, placement, 0xFF);
  return out.str();
}

std::string mem(const MemoryImage& code, MemStyle style, const MemoryImage& fdata = no_fdata,
                ImageKind kind = ImageKind::code, Placement placement = {}) {
  std::ostringstream out;
  write_mem(out, code, fdata, kind, placement, style);
  return out.str();
}

// ---------------------------------------------------------------- images

TEST(MemoryImage, WrittenPositionKeepsItsFirstValueAndTheAddressMovesOn) {
  // Both writes aim at position 4: the second reports an overlap, 0x11 stays, and the address
  // still becomes 5. Without that step, one overlap would shift all the bytes that follow it.
  MemoryImage image(16);
  image.set_address(4);
  EXPECT_EQ(image.put_byte(0x11), WriteResult::stored);
  image.set_address(4);
  EXPECT_EQ(image.put_byte(0x22), WriteResult::overlap);
  EXPECT_EQ(image.address(), 5);
  EXPECT_EQ(image.byte(4), 0x11);
  EXPECT_TRUE(image.written(4));
  EXPECT_FALSE(image.written(5));
}

TEST(MemoryImage, WritesOutsideTheCodeImageAreRefusedNotStored) {
  struct Case {
    std::int64_t address;
    WriteResult result;
  };
  // The cases sit on both sides of each limit of a 64K image and at the ends of the 32-bit range.
  // After 0x7FFFFFFF the address must read 0x80000000, so it has to be held in more than 32 signed
  // bits.
  for (const Case& c : {Case{-1, WriteResult::outside}, Case{0, WriteResult::stored}, Case{0xFFFF, WriteResult::stored},
                        Case{0x10000, WriteResult::outside}, Case{0x7FFFFFFF, WriteResult::outside},
                        Case{-0x80000000LL, WriteResult::outside}}) {
    // A new image for each case, so that the count of written positions can only be 0 or 1.
    MemoryImage image(0x10000);
    image.set_address(c.address);
    EXPECT_EQ(image.put_byte(0xAB), c.result) << c.address;
    EXPECT_EQ(image.address(), c.address + 1) << c.address;
    EXPECT_EQ(image.written_count(), c.result == WriteResult::stored ? 1 : 0) << c.address;
    // Reading an address outside the image is allowed and gives 0.
    EXPECT_EQ(image.byte(c.address), c.result == WriteResult::stored ? 0xAB : 0) << c.address;
  }
}

// A word goes high byte first: 0x12 fills the last position 0xFFF, while 0x34 would need 0x1000
// and is refused. The word as a whole reports the refusal although half of it was stored, and the
// address moves on by two.
TEST(MemoryImage, WordAtTheImageEndStoresItsHighByteAndReportsTheRest) {
  MemoryImage image(0x1000);
  image.set_address(0xFFF);
  EXPECT_EQ(image.put_word(0x1234), WriteResult::outside);
  EXPECT_EQ(image.byte(0xFFF), 0x12);
  EXPECT_EQ(image.address(), 0x1001);
}

// When the high byte meets a written position, the low byte is not stored even though its own
// position 3 is free. The address still goes from 2 to 4, so the next word lands where the source
// expects it, at 4 and 5.
TEST(MemoryImage, WordOverAHalfWrittenPairStillAdvancesByTwo) {
  MemoryImage image(16);
  image.set_address(2);
  image.put_byte(0xEE);  // the high byte's position
  image.set_address(2);
  EXPECT_EQ(image.put_word(0x1234), WriteResult::overlap);
  EXPECT_EQ(image.address(), 4);
  EXPECT_FALSE(image.written(3)) << "the low byte follows the high byte's fate";
  EXPECT_EQ(image.put_word(0x5678), WriteResult::stored);
  EXPECT_EQ(image.byte(4), 0x56);
  EXPECT_EQ(image.byte(5), 0x78);
}

TEST(MemoryImage, StringWritesEveryCharacterEvenAnEmbeddedZero) {
  MemoryImage image(16);
  image.set_address(8);
  // Blocks position 8, where the D of the second string will arrive.
  image.put_byte(0x99);
  image.set_address(4);
  // The explicit length 3 is needed: a view made from the literal alone would end at the zero
  // byte. A, zero and B take positions 4 to 6, then C takes 7 and D meets the byte at 8, which
  // turns the result of the whole second string into an overlap.
  EXPECT_EQ(image.put_string(std::string_view("A\0B", 3)), WriteResult::stored);
  EXPECT_EQ(image.put_string("CD"), WriteResult::overlap);
  EXPECT_EQ(image.address(), 9);
  EXPECT_EQ(image.byte(4), 'A');
  EXPECT_TRUE(image.written(5));
  EXPECT_EQ(image.byte(6), 'B');
  EXPECT_EQ(image.byte(7), 'C');
  EXPECT_EQ(image.byte(8), 0x99);
}

TEST(MemoryImage, WrittenPositionsAreFoundAcrossTheGaps) {
  MemoryImage image(0x100);
  // With nothing written, the forward search returns the image size and the backward search
  // returns -1, so callers can tell both from a real position.
  EXPECT_EQ(image.next_written(0), 0x100);
  EXPECT_EQ(image.last_written_before(0x100), -1);
  for (std::int64_t p : {0x10, 0x11, 0x80, 0xFF}) {
    image.set_address(p);
    image.put_byte(1);
  }
  // The forward search includes its starting position: from 0x11 it finds 0x11 itself, from 0x12
  // it skips the gap to 0x80.
  const std::pair<std::int64_t, std::int64_t> next[] = {{0, 0x10}, {0x11, 0x11}, {0x12, 0x80}, {0x81, 0xFF}};
  for (const auto& [from, found] : next) EXPECT_EQ(image.next_written(from), found) << from;
  EXPECT_EQ(image.next_written(0x100), 0x100);
  // The backward search excludes its end: before 0xFF it finds 0x80, though 0xFF is written too.
  // Before 0x10, the lowest written position, nothing is left.
  const std::pair<std::int64_t, std::int64_t> last[] = {{0x100, 0xFF}, {0xFF, 0x80}, {0x80, 0x11}, {0x10, -1}};
  for (const auto& [end, found] : last) EXPECT_EQ(image.last_written_before(end), found) << end;
}

// The position is the address modulo the image size, here 1024, for addresses from 512 up to but
// not including 1536. The word at 1023 puts 0xA1 at position 1023 and 0xB2 at position 0, which is
// read back as address 1024. The address itself is not folded and ends at 1025.
TEST(MemoryImage, FlashDataAddressesFoldIntoTheImage) {
  MemoryImage image(1024, Folded{512, 512 + 1024});  // flash data mapped at an ERAM size of 512
  image.set_address(512 + 3);
  EXPECT_EQ(image.put_byte(1), WriteResult::stored);
  image.set_address(1023);
  EXPECT_EQ(image.put_word(0xA1B2), WriteResult::stored);  // wraps from the last position to 0
  EXPECT_EQ(image.byte(1023), 0xA1);
  EXPECT_EQ(image.byte(1024), 0xB2);
  EXPECT_EQ(image.byte(512 + 3), 1);
  EXPECT_EQ(image.address(), 1025);
}

// Only the addresses of the memory a flash-data image stands for take a position: those
// before or past it do not fold over what its first or last addresses hold.
TEST(MemoryImage, FlashDataBesideItsMemoryIsOutside) {
  // Each case gives the image size, the address range with its end excluded, an address and the
  // position expected for it. For 8K from 4K, 0x2FFF modulo 0x2000 is 0x0FFF, while 0x0FFF itself
  // lies before the range and gets -1 instead of sharing that position. An empty range accepts no
  // address, whatever the size of its image.
  struct {
    const char* memory;
    std::int32_t size;
    Folded folded;
    std::int64_t address;
    std::int64_t position;  // -1: outside
  } const cases[] = {
      {"the FSEG address space", 0x10000, {0, 0x10000}, 0xFFFF, 0xFFFF},
      {"the FSEG address space", 0x10000, {0, 0x10000}, 0x10000, -1},
      {"the FSEG address space", 0x10000, {0, 0x10000}, -1, -1},
      {"256 bytes from 0", 256, {0, 256}, 0xFF, 0xFF},
      {"256 bytes from 0", 256, {0, 256}, 0x100, -1},
      {"256 bytes from 0", 256, {0, 256}, 0xFFFFFE, -1},
      {"8K from 4K", 0x2000, {0x1000, 0x3000}, 0x1000, 0x1000},
      {"8K from 4K", 0x2000, {0x1000, 0x3000}, 0x2FFF, 0x0FFF},
      {"8K from 4K", 0x2000, {0x1000, 0x3000}, 0x3000, -1},
      {"8K from 4K", 0x2000, {0x1000, 0x3000}, 0x0FFF, -1},
      {"512 bytes from 512", 512, {512, 1024}, 512, 0},
      {"512 bytes from 512", 512, {512, 1024}, 1024, -1},
      {"none", 8, {0, 0}, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.memory) + " at " + std::to_string(c.address));
    MemoryImage image(c.size, c.folded);
    EXPECT_EQ(image.position(c.address), c.position);
    image.set_address(c.address);
    // Writing must agree with position(): a refused address may not leave a written mark anywhere
    // in the image.
    EXPECT_EQ(image.put_byte(5), c.position < 0 ? WriteResult::outside : WriteResult::stored);
    EXPECT_EQ(image.written_count(), c.position < 0 ? 0 : 1);
  }
  // The word's high byte fills the last address and its low byte falls at 0x10000, past the range.
  // It must not wrap to position 0, and the string after it must not either, so the count stays at
  // 1.
  MemoryImage image(0x10000, kFsegSpace);
  image.set_address(0xFFFF);
  EXPECT_EQ(image.put_word(0x1234), WriteResult::outside);
  EXPECT_EQ(image.byte(0xFFFF), 0x12);
  EXPECT_EQ(image.put_string("AB"), WriteResult::outside);
  EXPECT_EQ(image.written_count(), 1);
}

// Works on the process-wide images and counts on finding them empty, so a test that runs before it
// has to free what it initialised.
TEST(ProcessImages, InitMakesBothImagesAndFreeingEmptiesThem) {
  set_byte(1);  // before the first init nothing exists to write into
  EXPECT_EQ(code_image().written_count(), 0);

  init_buffers(4096, 0, kFsegSpace);
  EXPECT_EQ(code_image().size(), 4096);
  // A requested flash-data size of 0 still gives an image of 8 positions, so the addresses below
  // fold modulo 8.
  EXPECT_EQ(fdata_image().size(), 8);
  set_addr(0x100);
  EXPECT_EQ(set_byte(0x74), WriteResult::stored);
  EXPECT_EQ(set_word(0x1234), WriteResult::stored);
  EXPECT_EQ(set_string("x"), WriteResult::stored);
  // Address 9 folds to position 1. The word then takes positions 2 and 3 and the string 4 and 5,
  // so z is found at address 13, which is 8 + 5.
  set_daddr(9);
  EXPECT_EQ(set_dbyte(0x55), WriteResult::stored);
  EXPECT_EQ(set_dword(0x0102), WriteResult::stored);
  EXPECT_EQ(set_dstring("yz"), WriteResult::stored);
  EXPECT_EQ(get_byte(0x101), 0x12);
  EXPECT_EQ(get_byte(0x103), 'x');
  EXPECT_EQ(get_dbyte(1), 0x55);
  EXPECT_EQ(get_dbyte(8 + 5), 'z');
  set_addr(4096);
  EXPECT_EQ(set_byte(0), WriteResult::outside);

  // Initialising again without freeing first is allowed: it drops the old bytes and puts the
  // address back to 0.
  init_buffers(16, 16, kFsegSpace);  // a new pass 2 starts from empty images
  EXPECT_EQ(code_image().written_count(), 0);
  EXPECT_EQ(code_image().address(), 0);
  free_buffers();
  EXPECT_EQ(code_image().size(), 0);
  // After freeing, a write is refused rather than reaching released memory, just as before the
  // first init.
  EXPECT_EQ(set_dbyte(1), WriteResult::outside);
}

// ---------------------------------------------------------------- Intel HEX

TEST(IntelHex, ThreeCodeBytes) {
  // The last pair makes the record's bytes add up to 0 modulo 256: 03 + 02 + 01 is 06, hence FA.
  EXPECT_EQ(hex(image_with(0x10000, false, {{0, {0x02, 0x01, 0x00}}})), lines({":03000000020100FA", ":00000001FF"}));
}

TEST(IntelHex, EmptyImageIsTheEndRecordAlone) { EXPECT_EQ(hex(MemoryImage(0x10000)), lines({":00000001FF"})); }

TEST(IntelHex, RecordsFollowTheWrittenRunsNotSixteenByteRows) {
  MemoryImage holes(64);
  holes.set_address(0);
  for (int i = 0; i < 32; ++i) holes.put_byte(static_cast<std::uint8_t>(i));
  MemoryImage split(64);
  split.set_address(0);
  for (int i = 0; i < 32; ++i) {
    // Step 10 writes nothing and only moves the address, so position 10 stays empty and each other
    // position holds its own number.
    if (i == 10) split.set_address(11);  // one hole in the middle
    else split.put_byte(static_cast<std::uint8_t>(i));
  }
  // Twenty bytes from address 3 give a full record of 16 at 0003 and the other 4 at 0013; cutting
  // at multiples of 16 would have ended the first record at 000F.
  EXPECT_EQ(hex(image_with(64, false, {{3, run(0x40, 20)}})),
            lines({":10000300404142434445464748494A4B4C4D4E4F75", ":0400130050515253A3", ":00000001FF"}));
  // The hole ends the first record after 10 bytes. The next starts at 000B and takes 16 bytes up
  // to 001A, which leaves 5 for 001B.
  EXPECT_EQ(hex(split), lines({":0A00000000010203040506070809C9", ":10000B000B0C0D0E0F101112131415161718191ABD",
                               ":05001B001B1C1D1E1F4F", ":00000001FF"}));
}

TEST(IntelHex, CodeAt1000OnA12KChip) {
  EXPECT_EQ(hex(image_with(12288, false, {{0x1000, {0x80, 0xFE}}})), lines({":0210000080FE70", ":00000001FF"}));
}

// The flash data lies at 0x10000 and 0x18000. One upper-address record of 1 serves both bytes, as
// they share the same 64K, and their data records carry only the low halves 0000 and 8000.
TEST(IntelHex, UnifiedFlashDataPast64KGetsExtendedLinearRecords) {
  const MemoryImage code = image_with(0x10000, false, {{0xFFFF, {0x22}}});
  const MemoryImage fdata = image_with(0x10000, true, {{0, {0xA5}}, {0x8000, {0x5A}}});
  EXPECT_EQ(hex(code, fdata, ImageKind::unified, Placement{0x10000, 0}),
            lines({":020000040000FA", ":01FFFF0022DF", ":020000040001F9", ":01000000A55A",
                   ":01800000"
                   "5A"
                   "25",
                   ":00000001FF"}));
}

// The code walk ends with upper address 1, then the flash data begins at 0x8000. Unless 0 is
// stated again, a reader would place 0x22 at 0x18000.
TEST(IntelHex, AWalkBelowTheUpperAddressLeftByTheLastWalkRestatesIt) {
  const MemoryImage code = image_with(0x20000, false, {{0x10005, {0x11}}});
  const MemoryImage fdata = image_with(16, true, {{0, {0x22}}});
  EXPECT_EQ(hex(code, fdata, ImageKind::unified, Placement{0x8000, 0}),
            lines({":020000040000FA", ":020000040001F9", ":0100050011E9", ":020000040000FA", ":01800000225D",
                   ":00000001FF"}));
}

// A record's address has 16 bits: a run across a 64K boundary is cut there, its rest after an
// upper-address record, never wrapped to the bottom of the same 64K.
TEST(IntelHex, ARunAcrossA64KBoundaryIsCutThere) {
  // Twelve bytes from 0xFFFF split into 1 below the boundary and 11 (0B) above it.
  const MemoryImage fdata = image_with(0x10000, true, {{0, run(1, 12)}});
  EXPECT_EQ(hex(MemoryImage(4096), fdata, ImageKind::fdata, Placement{0xFFFF, 0}),
            lines({":01FFFF000100", ":020000040001F9", ":0B00000002030405060708090A0B0CA8", ":00000001FF"}));
}

// A walk begins at the start position, goes once round the image and wraps at its end, so a
// position's file address is the offset plus its distance from the start. With offset 0x1200 and
// start 0, position 511 is written at 0x13FF; with start 511 the same byte comes first, at address
// 0.
TEST(IntelHex, FlashDataAloneStartsItsRunAtTheStartPosition) {
  // 512 bytes of flash data at ERAM 512: position 0 is output at offset + 0.
  const MemoryImage fdata = image_with(512, true, {{512, {1, 2}}, {512 + 511, {3}}});
  EXPECT_EQ(hex(MemoryImage(4096), fdata, ImageKind::fdata, Placement{0x1200, 0}),
            lines({":021200000102E9", ":0113FF0003EA", ":00000001FF"}));
  // A start in the middle: positions 511, 0, 1 follow each other.
  EXPECT_EQ(hex(MemoryImage(4096), fdata, ImageKind::fdata, Placement{0, 511}),
            lines({":03000000030102F7", ":00000001FF"}));
}

// ---------------------------------------------------------------- S-records

TEST(SRecords, CodeOnlyIsS0S1S5S9) {
  // The length pair counts address, data and checksum: 3 data bytes give 06, 16 give 13. S5
  // carries the number of data records, here 3, without the header. The checksum is the complement
  // of the sum: 06 + 02 + 01 is 09, hence F6.
  EXPECT_EQ(srec(image_with(0x10000, false, {{0, {0x02, 0x01, 0x00}}, {0x100, run(0, 20)}})),
            lines({"S0030000FC", "S1060000020100F6",
                   "S113010000010203040506070809"
                   "0A0B0C0D0E0F"
                   "73",
                   "S107011010111213A1", "S5030003F9", "S9030000FC"}));
}

// Here the offset itself needs more than 16 bits, so the end record is the wide S8 as well as the
// data record.
TEST(SRecords, FlashDataAboveSixtyFourKTakesS2AndS8) {
  const MemoryImage fdata = image_with(0x1000, true, {{0, {0xAB}}});
  EXPECT_EQ(srec(MemoryImage(0x10000), fdata, ImageKind::fdata, Placement{0x10000, 0}),
            lines({"S0030000FC", "S205010000AB4E", "S5030001FB", "S804000000FB"}));
}

// The record type is chosen once for the whole file: the code byte at 0x10 would fit an S1 record
// but is written as S2 because the flash data reaches past 0xFFFF.
TEST(SRecords, UnifiedPastSixtyFourKAsksWideRecordsForBothWalks) {
  const MemoryImage code = image_with(0x8000, false, {{0x10, {0x01}}});
  const MemoryImage fdata = image_with(0x8000, true, {{0, {0x02}}});
  // offset + size passes 0xFFFF, the offset itself does not: S2 records, S9 end.
  EXPECT_EQ(srec(code, fdata, ImageKind::unified, Placement{0x8001, 0}), lines({"S0030000FC", "S20500001001E9",
                                                                                "S20500800102"
                                                                                "77",
                                                                                "S5030002FA", "S9030000FC"}));
}

TEST(SRecords, SixteenBitWalkThatPassesSixtyFourKTakesS2Records) {
  // 8K of flash data mapped at 0xF000: its upper half lies above 0xFFFF.
  const MemoryImage fdata = image_with(0x2000, true, {{0x0FF0, run(0, 16)}, {0x1000, {0x77}}});
  // The first record ends exactly at 0xFFFF and the second starts at 0x10000. Both are S2, while
  // the end record stays S9 since the offset 0xF000 fits in 16 bits.
  const std::string text = srec(MemoryImage(0x10000), fdata, ImageKind::fdata, Placement{0xF000, 0});
  EXPECT_EQ(text, lines({"S0030000FC",
                         "S214"
                         "00FFF0"
                         "000102030405060708090A0B0C0D0E0F"
                         "84",
                         "S2050100007782", "S5030002FA", "S9030000FC"}));
}

// A record's every byte counts, not only its first: a reader puts each at the record's
// address and its place in it.
TEST(SRecords, AddressesBeyondTwentyFourBitsAreRefused) {
  // Three bytes from 0xFFFFFE take 0xFFFFFE, 0xFFFFFF and 0x1000000; the last needs a 25th bit, so
  // the record is refused although its own address fits.
  const MemoryImage fdata = image_with(8, true, {{0, {5, 6, 7}}});
  const MemoryImage code = image_with(16, false, {{0, {1, 2}}});
  const struct {
    const char* what;
    ImageKind kind;
    Placement placement;
  } cases[] = {
      {"a record beyond", ImageKind::fdata, Placement{0x1000000, 0}},
      {"a record that starts below and runs past", ImageKind::fdata, Placement{0xFFFFFE, 0}},
      {"the same in a unified file", ImageKind::unified, Placement{0xFFFFFE, 0}},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    EXPECT_FALSE(write_srec(out, code, fdata, c.kind, c.placement)) << c.what;
    // A refusal leaves the stream empty, without even the header record, so no partial file can
    // pass for a complete one.
    EXPECT_EQ(out.str(), "") << c.what;
  }
}

// The record starts at 0xFFFE, within 16 bits, but its third byte lies at 0x10000, which is enough
// to ask for the wide form.
TEST(SRecords, ASixteenBitRecordThatRunsPastSixtyFourKTakesS2) {
  const MemoryImage fdata = image_with(8, true, {{0, {5, 6, 7}}});
  EXPECT_EQ(srec(MemoryImage(16), fdata, ImageKind::fdata, Placement{0xFFFE, 0}),
            lines({"S0030000FC", "S20700FFFE050607E9", "S5030001FB", "S9030000FC"}));
}

// ---------------------------------------------------------------- binary

TEST(Binary, CodeRunsToTheLastWrittenByteWithGapsFilled) {
  // An empty image still gives one fill byte, not an empty file.
  EXPECT_EQ(bin(MemoryImage(0x10000)), std::string(1, '\xFF'));
  EXPECT_EQ(bin(image_with(0x10000, false, {{0, {0x02}}, {3, {0x04}}})), std::string("\x02\xFF\xFF\x04", 4));
  // The length follows the last written position, not the number of bytes: a single byte at 0xFFFF
  // makes a file of 64K.
  EXPECT_EQ(bin(image_with(0x10000, false, {{0xFFFF, {0x22}}})).size(), 0x10000u);
}

TEST(Binary, FlashDataAloneIsPrecededByOffsetFillBytes) {
  const MemoryImage fdata = image_with(16, true, {{1, {0xAA}}, {15, {0xBB}}});
  // Three fill bytes for the offset, then the walk from position 15: 0xBB, a gap at position 0 and
  // 0xAA at position 1, where the file ends.
  EXPECT_EQ(bin(MemoryImage(16), fdata, ImageKind::fdata, Placement{3, 15}),
            std::string("\xFF\xFF\xFF\xBB\xFF\xAA", 6));
  EXPECT_EQ(bin(MemoryImage(16), MemoryImage(16, kFsegSpace), ImageKind::fdata, Placement{0, 0}), "\xFF");
}

// Flash data lands at its offset, after fill bytes or among the code's bytes where the code
// reaches past it (bytes of both at one address are refused before, see SharedAddress).
TEST(Binary, UnifiedPutsTheFlashDataAtItsOffset) {
  const MemoryImage code = image_with(16, false, {{1, {0x11}}, {5, {0x55}}});
  const MemoryImage fdata = image_with(8, true, {{0, {0xD0, 0xD1}}});
  // The code ends at address 5, so 6 and 7 are filled to bring the flash data to its offset 8.
  EXPECT_EQ(bin(code, fdata, ImageKind::unified, Placement{8, 0}),
            std::string("\xFF\x11\xFF\xFF\xFF\x55\xFF\xFF\xD0\xD1", 10));
  // With offset 2 the flash data takes the code's gap at 2 and 3. Address 4 is filled, and the
  // code byte at 5 must survive behind it.
  EXPECT_EQ(bin(code, fdata, ImageKind::unified, Placement{2, 0}), std::string("\xFF\x11\xD0\xD1\xFF\x55", 6));
}

// A unified file may not hold a code byte and a flash-data byte at one address.
TEST(SharedAddress, IsTheFirstAddressOfACodeAndAFlashDataByte) {
  // Code sits at 1 and 5, flash data at positions 2 and 4. Offset 2 puts the latter at 4 and 6,
  // between and beyond the code bytes; offset 1 puts them at 3 and 5, which collides at 5.
  // Starting from position 4 with offset 1, that byte comes first and collides at 1. With offset
  // 15 both lie past the end of the 16-byte code image.
  const MemoryImage code = image_with(16, false, {{1, {0x11}}, {5, {0x55}}});
  const MemoryImage fdata = image_with(8, true, {{2, {0xD2}}, {4, {0xD4}}});
  EXPECT_EQ(shared_address(code, fdata, Placement{8, 0}), std::nullopt);
  EXPECT_EQ(shared_address(code, fdata, Placement{2, 0}), std::nullopt);  // among the code's gaps
  EXPECT_EQ(shared_address(code, fdata, Placement{1, 0}), 5);
  EXPECT_EQ(shared_address(code, fdata, Placement{1, 4}), 1);  // the run from position 4
  EXPECT_EQ(shared_address(code, fdata, Placement{15, 0}), std::nullopt);
}

// ---------------------------------------------------------------- memory dumps

TEST(MemoryDump, GenericAndMemhLines) {
  const MemoryImage code = image_with(0x10000, false, {{0x0100, run(0, 18)}});
  // Eighteen bytes make a line of 16 and a line of 2; the two styles differ only in the @ before
  // the address.
  EXPECT_EQ(mem(code, MemStyle::generic),
            lines({"0100 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F", "0110 10 11"}));
  EXPECT_EQ(mem(code, MemStyle::memh), lines({"@0100 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F", "@0110 10 11"}));
  EXPECT_EQ(mem(MemoryImage(16), MemStyle::memh), "");
}

// The address width belongs to a walk, not to the file: the code line keeps four digits while the
// flash data gets more. The memh style goes to six digits, the generic style only to the five that
// 0x10000 needs.
TEST(MemoryDump, MemhWidensAddressesOfAWalkBeyondSixtyFourK) {
  const MemoryImage code = image_with(16, false, {{2, {0x01}}});
  const MemoryImage fdata = image_with(16, true, {{0, {0x02}}});
  EXPECT_EQ(mem(code, MemStyle::memh, fdata, ImageKind::unified, Placement{0x10000, 0}),
            lines({"@0002 01", "@010000 02"}));
  EXPECT_EQ(mem(code, MemStyle::generic, fdata, ImageKind::unified, Placement{0x10000, 0}),
            lines({"0002 01", "10000 02"}));
}

// ---------------------------------------------------------------- files and placement

TEST(ObjectFiles, DataFileNameCarriesDatBeforeTheExtension) {
  struct Case {
    std::uint8_t type;
    const char* name;
  };
  // The two memory-dump types share one extension, so their data files get the same name.
  for (const Case& c :
       {Case{FT_INTEL, "prog.dat.hex"}, Case{FT_MOTOROLA, "prog.dat.srec"}, Case{FT_BINARY, "prog.dat.bin"},
        Case{FT_GENERIC, "prog.dat.mem"}, Case{FT_MEMH, "prog.dat.mem"}, Case{FT_OMF51, "prog.dat.omf"}})
    EXPECT_EQ(data_file_name("prog", c.type), c.name);
}

// The failure to open is reported on stderr for the HEX file and on stdout for the S-record file.
// Stdout is compared as a whole, so moving the HEX message there would fail the test.
TEST(ObjectFiles, UnwritableFileIsReportedAndNothingIsLeft) {
  init_buffers(16, 16, kFsegSpace);
  const std::string name = "no/such/dir/x.hex";
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  dump_hex(name, ImageKind::code, {});
  dump_srec("no/such/dir/x.srec", ImageKind::code, {});
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("I/O ERROR: "), std::string::npos);
  EXPECT_NE(err.find("ERROR: Could not open no/such/dir/x.hex for writing!\n"), std::string::npos);
  EXPECT_EQ(out, "ERROR: Could not open no/such/dir/x.srec for writing!\n");
  free_buffers();
}

// Opens in binary mode to keep CR LF as written; a file that does not exist reads as an empty
// string.
std::string read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ObjectFiles, SeparateAndUnifiedRequestsWriteTheRightFiles) {
  init_buffers(0x1000, 512, kFsegSpace);
  set_addr(0);
  set_byte(0x02);
  // Address 512 folds to position 0 of the 512-byte image, so with offset 0x200 and start 0 the
  // byte belongs at 0x200 in both the separate and the unified file.
  set_daddr(512);
  set_dbyte(0x5A);
  const Placement placement{0x200, 0};

  write_object_files({FT_INTEL, false, true, "sep.hex", "sep.dat.hex", placement});
  EXPECT_EQ(read_file("sep.hex"), lines({":0100000002FD", ":00000001FF"}));
  EXPECT_EQ(read_file("sep.dat.hex"), lines({":010200005AA3", ":00000001FF"}));

  // The unified request puts both images into the first file: the code byte, 0x1FF fill bytes for
  // addresses 1 to 0x1FF, then the flash-data byte. The second name goes unused.
  write_object_files({FT_BINARY, true, true, "uni.bin", "uni.dat.bin", placement});
  EXPECT_EQ(read_file("uni.bin"), "\x02" + std::string(0x1FF, '\xFF') + "\x5A");
  EXPECT_FALSE(std::filesystem::exists("uni.dat.bin"));

  // This type gets no file from write_object_files, even though data_file_name has a name for it.
  write_object_files({FT_OMF51, false, true, "x.omf", "x.dat.omf", placement});
  EXPECT_FALSE(std::filesystem::exists("x.omf"));
  free_buffers();
}

TEST(ObjectFiles, FlashDataPlacement) {
  struct Case {
    const char* what;
    PlacementSettings settings;
    Placement placement;
    const char* warnings;
  };
  // A plain chip subtracts the sixth value from the fifth: 0x40 - 0x10 is 0x30. A unified plain
  // chip starts after the code instead, at 0x10000. ERAM mapping adds 512 to the offset and starts
  // the walk there, so the wrong-start case gives 0x100 + 512 - 8. The physical case takes 0x300
  // as it stands, with start 0. In the last case the offset 0x100 lies below the code size 4096,
  // hence the overlap warning.
  const Case cases[] = {
      // The memory from its first byte on: the byte at the start lands at the offset.
      {"plain chip", {false, false, false, false, 0x40, 0x10, 0x10000, 0x10000}, {0x30, 0}, ""},
      {"plain chip unified", {true, false, false, false, 0x40, 0, 0x10000, 0x10000}, {0x10000, 0}, ""},
      {"ERAM-mapped chip", {false, false, false, true, 0x40, 0, 4096, 512}, {512 + 0x40, 512}, ""},
      {"ERAM-mapped unified", {true, false, false, true, 0, 0, 4096, 512}, {4096 + 512, 512}, ""},
      {"ERAM-mapped, wrong start",
       {false, true, false, true, 0x100, 8, 4096, 512},
       {0x100 + 512 - 8, 512},
       "WARNING: Wrong start to FSEG for this device\n"},
      {"physical", {false, true, true, true, 0x300, 0, 4096, 512}, {0x300, 0}, ""},
      {"unified over code",
       {true, true, false, false, 0x100, 0, 4096, 0},
       {0x100, 0},
       "WARNING: Unified FSEG may overlap CSEG space.\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    const Placement p = fdata_placement(c.settings);
    // Compared exactly, so an empty text means that the case must give no warning at all.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.warnings) << c.what;
    EXPECT_EQ(p.offset, c.placement.offset) << c.what;
    EXPECT_EQ(p.start, c.placement.start) << c.what;
  }
}

}  // namespace
