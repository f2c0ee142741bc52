/*
 * Checks the OMF-51 writer by decoding its output with a small reader that shares no code with it.
 * Fixture tests fill two memory images and a source line list, have the writer produce a module,
 * split it into checksummed records and compare the decoded content, symbol items and line tables
 * with literal values. The line list is process-wide, so it is cleared around those tests and has
 * to be filled before the module is written. The last two tests run the whole assembler on a short
 * program and decode the module it leaves on disk.
 */
#include "debug.h"

#include "buffer.h"
#include "voltax_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// An OMF-51 reader of its own, written from the record frame alone: type,
// 16-bit little-endian length (body and checksum), body, checksum making the
// record's bytes sum to 0.
struct OmfRecord {
  std::uint8_t type;
  std::string body;
};

// Splits a file into records, with type and body kept and the checksum dropped. Bad framing is
// reported as a non-fatal failure and ends the loop, so callers get the records before it and
// should assert the count before indexing.
std::vector<OmfRecord> read_records(const std::string& file) {
  std::vector<OmfRecord> records;
  std::size_t at = 0;
  while (at < file.size()) {
    // Four bytes is the smallest record: type, two length bytes and a checksum with an empty body.
    if (file.size() - at < 4) {
      ADD_FAILURE() << "truncated record at " << at;
      break;
    }
    // The cast keeps bytes above 0x7F from being sign-extended where char is signed, which would
    // spoil both the length and the sum.
    const auto u = [&](std::size_t i) { return static_cast<std::uint8_t>(file[i]); };
    const std::size_t length = u(at + 1) | (u(at + 2) << 8);
    // The length counts the checksum, so zero is invalid; it would also make length - 1 below wrap
    // around.
    if (length < 1 || at + 3 + length > file.size()) {
      ADD_FAILURE() << "record at " << at << " runs past the file";
      break;
    }
    unsigned sum = 0;
    for (std::size_t i = at; i < at + 3 + length; ++i) sum += u(i);
    // A wrong checksum does not stop the reading, because the framing does not depend on it.
    EXPECT_EQ(sum & 0xFF, 0u) << "checksum of the record at " << at;
    records.push_back({u(at), file.substr(at + 3, length - 1)});
    at += 3 + length;
  }
  return records;
}

// The field readers take a byte, a little-endian word and a length-prefixed name. Going through
// at() makes a body that is too short throw instead of reading past its end.
std::uint8_t b(const std::string& s, std::size_t i) { return static_cast<std::uint8_t>(s.at(i)); }
unsigned w(const std::string& s, std::size_t i) { return b(s, i) | (b(s, i + 1) << 8); }
std::string name_at(const std::string& s, std::size_t i) { return s.substr(i + 1, b(s, i)); }

// Images rebuilt from the content records: segment id -> position -> byte.
std::map<int, std::map<unsigned, std::uint8_t>> rebuild(const std::vector<OmfRecord>& records) {
  std::map<int, std::map<unsigned, std::uint8_t>> images;
  for (const OmfRecord& r : records) {
    if (r.type != 0x06) continue;
    auto& image = images[b(r.body, 0)];
    const unsigned offset = w(r.body, 1);
    for (std::size_t i = 3; i < r.body.size(); ++i) {
      // The writer must emit a position once only. On a repeat the later byte replaces the earlier
      // one, so the comparison would otherwise hide it.
      EXPECT_FALSE(image.count(offset + i - 3)) << "a position in two content records";
      image[offset + static_cast<unsigned>(i) - 3] = b(r.body, i);
    }
  }
  return images;
}

// Builds binary strings from ints, so zero bytes, values above 0x7F and character literals can be
// mixed; a plain literal converted to a string would end at its first zero.
std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int v : list) s.push_back(static_cast<char>(v));
  return s;
}

struct Item {
  int usage;
  unsigned value;
  std::string name;
};

// Decodes the 0x12 records whose first body byte is 0; those starting with 3 hold line numbers.
// Items from several records are joined in file order.
std::vector<Item> symbol_items(const std::vector<OmfRecord>& records) {
  std::vector<Item> items;
  for (const OmfRecord& r : records) {
    if (r.type != 0x12 || b(r.body, 0) != 0x00) continue;
    for (std::size_t i = 1; i < r.body.size();) {
      EXPECT_EQ(b(r.body, i), 0);      // segment id
      EXPECT_EQ(b(r.body, i + 4), 0);  // the byte after the value
      items.push_back({b(r.body, i + 1), w(r.body, i + 2), name_at(r.body, i + 5)});
      // Six fixed bytes (segment, usage, two of value, a zero, the name length) and then the name:
      // "ENTRY" takes 11 bytes.
      i += 6 + b(r.body, i + 5);
    }
  }
  return items;
}

class OmfTest : public testing::Test {
 protected:
  // Cleared before as well as after, so lines left by an earlier test in the same process cannot
  // add file scopes to a module.
  void SetUp() override { free_lines(); }
  void TearDown() override { free_lines(); }

  // Writes into memory and returns the bytes. Images and lines are taken as they stand at the
  // call, so tests fill them first.
  std::string module(std::string_view name, bool debug, std::int32_t banks,
                     const std::vector<OmfSymbol>& symbols = {}) {
    std::ostringstream out;
    write_omf(out, name, debug, banks, symbols, source_lines(), code, fdata);
    return out.str();
  }

  MemoryImage code{0x10000};
  MemoryImage fdata{0x1000, Folded{0x1000, 0x2000}};  // 4K of flash data mapped at an ERAM size of 4K
};

void put(MemoryImage& image, std::int64_t address, const std::string& data) {
  image.set_address(address);
  image.put_string(data);
}

// The two runs at 0 and 0x100 come out as separate content records; the unwritten gap between them
// is not emitted. The module name is given in lower case and stored in upper case.
TEST_F(OmfTest, WithoutDebugTheModuleIsHeaderContentAndEnd) {
  put(code, 0, bytes({0x02, 0x01, 0x00}));
  put(code, 0x100, bytes({0xE4, 0x22}));
  const std::string file = module("demo", false, 0x01);

  // The length 0x0008 covers seven body bytes and the checksum; 0xCE brings the low byte of the
  // sum to 0.
  const std::string header = bytes({0x02, 0x08, 0x00, 0x04, 'D', 'E', 'M', 'O', 0xFF, 0x00, 0xCE});
  const std::string end = bytes({0x04, 0x0A, 0x00, 0x04, 'D', 'E', 'M', 'O', 0x00, 0x00, 0x01, 0x00, 0xC8});
  EXPECT_EQ(file.substr(0, header.size()), header);
  EXPECT_EQ(file.substr(file.size() - end.size()), end);

  const auto records = read_records(file);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[1].body, bytes({0x00, 0x00, 0x00, 0x02, 0x01, 0x00}));
  EXPECT_EQ(records[2].body, bytes({0x00, 0x00, 0x01, 0xE4, 0x22}));
}

TEST_F(OmfTest, ContentRecordsCarryImagePositionsOfBothImages) {
  put(code, 0xFFFE, bytes({0x11, 0x22}));  // runs to the image end
  put(fdata, 0x1000 + 5, "ab");            // FSEG based above the image: position 5
  const auto images = rebuild(read_records(module("m", false, 0)));
  const std::map<unsigned, std::uint8_t> code_bytes{{0xFFFE, 0x11}, {0xFFFF, 0x22}};
  const std::map<unsigned, std::uint8_t> fdata_bytes{{5, 'a'}, {6, 'b'}};
  EXPECT_EQ(images.at(0), code_bytes);
  EXPECT_EQ(images.at(1), fdata_bytes);
}

// A record's length field tops out at 65535, and segment id, offset and checksum take four of
// those, leaving room for 65531 data bytes. The 65536 bytes here therefore need at least two
// content records besides header and end.
TEST_F(OmfTest, AFullImageIsSplitIntoRecordsThatFitTheLengthField) {
  code.set_address(0);
  for (int i = 0; i < 0x10000; ++i) code.put_byte(static_cast<std::uint8_t>(i * 7));
  const auto records = read_records(module("big", false, 0));
  const auto images = rebuild(records);
  ASSERT_EQ(images.at(0).size(), 0x10000u);
  for (unsigned p = 0; p < 0x10000; ++p) ASSERT_EQ(images.at(0).at(p), static_cast<std::uint8_t>(p * 7)) << p;
  EXPECT_GT(records.size(), 3u);
}

// The second field of a symbol is the assembler's own type number, which the writer maps to a
// usage byte, for example 11 to 5 and 4 to 0. Types 0, 1, 2 and 10 produce no item. Values are cut
// to 16 bits, so 0x12345 becomes 0x2345, and symbol names keep their case.
TEST_F(OmfTest, SymbolsAreLocalItemsWithTheirUsageByte) {
  const std::vector<OmfSymbol> symbols = {
      {"??VOLTAX", 11, 0x8051}, {"ACC_ALIAS", 1, 0}, {"BITFLAG", 3, 0x21}, {"Counter", 5, 0x30},
      {"ENTRY", 4, 0x1234},     {"EVAR", 6, 0x100},  {"FTAB", 8, 0x2000},  {"IBUF", 7, 0x80},
      {"MYMACRO", 10, 0},       {"R_ALIAS", 2, 3},   {"UNDEF", 0, 0},      {"XBUF", 9, 0x12345},
  };
  const auto records = read_records(module("demo", true, 0, symbols));
  const std::vector<Item> expected = {{5, 0x8051, "??VOLTAX"}, {4, 0x21, "BITFLAG"}, {2, 0x30, "Counter"},
                                      {0, 0x1234, "ENTRY"},    {6, 0x100, "EVAR"},   {7, 0x2000, "FTAB"},
                                      {3, 0x80, "IBUF"},       {1, 0x2345, "XBUF"}};
  const auto items = symbol_items(records);
  ASSERT_EQ(items.size(), expected.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].usage, expected[i].usage) << expected[i].name;
    EXPECT_EQ(items[i].value, expected[i].value) << expected[i].name;
    EXPECT_EQ(items[i].name, expected[i].name);
  }
  // Header, the module scope around the symbols, then the end.
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[1].type, 0x10);
  // A scope record opens with first byte 0 and closes with 3, followed by the same name.
  EXPECT_EQ(records[1].body, bytes({0x00, 0x04, 'D', 'E', 'M', 'O'}));
  EXPECT_EQ(records[2].type, 0x12);
  EXPECT_EQ(records[3].body, bytes({0x03, 0x04, 'D', 'E', 'M', 'O'}));
}

TEST_F(OmfTest, SymbolItemsAreGatheredUntilAKilobyteIsPassed) {
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) names.push_back("SYMBOL_" + std::to_string(1000 + i));  // 17-byte items
  std::vector<OmfSymbol> symbols;
  for (const std::string& n : names) symbols.push_back({n, 4, 0});
  const auto records = read_records(module("m", true, 0, symbols));
  std::size_t symbol_records = 0;
  for (const OmfRecord& r : records)
    if (r.type == 0x12) {
      ++symbol_records;
      // A record is closed after the item that passes the limit, so it may exceed 1023 by at most
      // one item. Here 60 items make 1020 bytes and the 61st brings it to 1037.
      EXPECT_LE(r.body.size() - 1, 1023u + 17u);
    }
  // Four records of 61 items hold 244, which leaves 56 for the fifth.
  EXPECT_EQ(symbol_records, 5u);  // 61 items pass 1023 bytes: 4 full records and the rest
  EXPECT_EQ(symbol_items(records).size(), 300u);
}

TEST_F(OmfTest, LongNamesAreCutToWhatTheLengthByteHolds) {
  const std::string long_name(300, 'N');
  const std::vector<OmfSymbol> symbols = {{long_name, 4, 1}};
  const auto records = read_records(module(long_name, true, 0, symbols));
  EXPECT_EQ(name_at(records.front().body, 0), std::string(255, 'N'));
  EXPECT_EQ(symbol_items(records).at(0).name, std::string(255, 'N'));
}

// Scope names are the upper-cased file names with the directory removed, for either kind of slash.
// The module scope closes before the first file scope opens, and a file scope closes before the
// next one opens.
TEST_F(OmfTest, LineTablesPerFileNewestFirst) {
  add_line("main.a51", 11, 0x0000);
  add_line("inc/defs.inc", 4, 0x0003);
  add_line("main.a51", 13, 0x0005);
  add_line("other\\defs.inc", 8, 0x0007);  // same name, other directory: same table
  const auto records = read_records(module("main", true, 0));

  std::vector<std::string> scopes;
  std::vector<std::vector<std::pair<unsigned, unsigned>>> tables;
  for (const OmfRecord& r : records) {
    if (r.type == 0x10) scopes.push_back(std::to_string(b(r.body, 0)) + ":" + name_at(r.body, 1));
    if (r.type == 0x12 && b(r.body, 0) == 0x03) {
      tables.emplace_back();
      // A line entry is five bytes: segment id, 16-bit address, 16-bit line number.
      for (std::size_t i = 1; i < r.body.size(); i += 5) {
        EXPECT_EQ(b(r.body, i), 0);
        tables.back().emplace_back(w(r.body, i + 1), w(r.body, i + 3));
      }
    }
  }
  const std::vector<std::string> expected_scopes = {"0:MAIN",     "3:MAIN",     "0:DEFS.INC",
                                                    "3:DEFS.INC", "0:MAIN.A51", "3:MAIN.A51"};
  EXPECT_EQ(scopes, expected_scopes);
  using Table = std::vector<std::pair<unsigned, unsigned>>;
  ASSERT_EQ(tables.size(), 2u);
  // The stored line is one less than the number given to add_line: 8 becomes 7 and 4 becomes 3.
  EXPECT_EQ(tables[0], (Table{{0x0007, 7}, {0x0003, 3}}));
  EXPECT_EQ(tables[1], (Table{{0x0005, 12}, {0x0000, 10}}));
}

// 20000 entries of five bytes make 100000, more than one 16-bit length can cover but within two.
// The entry count shows that none is lost or repeated at the split.
TEST_F(OmfTest, AFileTableBeyondOneRecordGoesOnInTheNext) {
  for (int i = 0; i < 20000; ++i) add_line("big.a51", i + 2, i);
  const auto records = read_records(module("big", true, 0));
  std::size_t entries = 0, tables = 0;
  for (const OmfRecord& r : records)
    if (r.type == 0x12 && b(r.body, 0) == 0x03) {
      ++tables;
      entries += (r.body.size() - 1) / 5;
    }
  EXPECT_EQ(tables, 2u);
  EXPECT_EQ(entries, 20000u);
}

TEST_F(OmfTest, UnwritableFileIsReported) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  dump_omf("no/such/dir/x.omf", "x", false, 0, {});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: Could not open no/such/dir/x.omf for writing!\n");
  // Only the prefix is compared, since the rest of the message is not fixed here.
  EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("I/O ERROR: ", 0), 0u);
}

// Unlike write_omf, dump_omf is not handed images or lines; it uses the process-wide buffers,
// which must be set up first and released afterwards.
TEST_F(OmfTest, DumpWritesTheProcessImagesAndLines) {
  init_buffers(0x1000, 0, Folded{0, 0x10000});
  set_addr(0x10);
  set_byte(0x22);
  add_line("t.a51", 2, 0x10);
  dump_omf("t.omf", "t", true, 0, {});
  std::ifstream in("t.omf", std::ios::binary);
  const auto records = read_records(std::string((std::istreambuf_iterator<char>(in)), {}));
  EXPECT_EQ(rebuild(records).at(0).at(0x10), 0x22);
  free_buffers();
}

// ---------------------------------------------------------------- through the assembler

const char* const program =
    "COUNT   EQU 10\n"
    "FLAG    BIT 21H\n"
    "BUF     DATA 30H\n"
    "\n"
    "START:  MOV A, #COUNT\n"
    "        MOV BUF, A\n"
    "        SETB FLAG\n"
    "LOOP:   SJMP LOOP\n"
    "        END\n";

TEST(OmfProgram, DebugModuleHoldsSymbolsLinesAndTheCode) {
  voltax_test::ScratchDir dir("omf_debug");
  voltax_test::write_file("prog.asm", program);
  const auto run = voltax_test::run_voltax({"-g", "prog.asm"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const auto records = read_records(voltax_test::read_file("prog.omf"));
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.front().type, 0x02);
  EXPECT_EQ(name_at(records.front().body, 0), "PROG");
  EXPECT_EQ(records.back().type, 0x04);

  std::map<std::string, Item> items;
  for (const Item& i : symbol_items(records)) items[i.name] = i;
  struct Expected {
    const char* name;
    int usage;
    unsigned value;
  };
  for (const Expected& e : {Expected{"COUNT", 5, 10}, Expected{"FLAG", 4, 0x21}, Expected{"BUF", 2, 0x30},
                            Expected{"START", 0, 0}, Expected{"LOOP", 0, 6}, Expected{"??VOLTAX", 5, 0x8051}}) {
    // Checked before the lookups below, because operator[] would insert an empty item for a
    // missing name.
    ASSERT_TRUE(items.count(e.name)) << e.name;
    EXPECT_EQ(items[e.name].usage, e.usage) << e.name;
    EXPECT_EQ(items[e.name].value, e.value) << e.name;
  }

  std::vector<std::pair<unsigned, unsigned>> lines;
  std::vector<std::string> scopes;
  for (const OmfRecord& r : records) {
    if (r.type == 0x10) scopes.push_back(name_at(r.body, 1));
    if (r.type == 0x12 && b(r.body, 0) == 0x03)
      for (std::size_t i = 1; i < r.body.size(); i += 5) lines.emplace_back(w(r.body, i + 1), w(r.body, i + 3));
  }
  EXPECT_EQ(scopes, (std::vector<std::string>{"PROG", "PROG", "PROG.ASM", "PROG.ASM"}));
  EXPECT_EQ(lines, (std::vector<std::pair<unsigned, unsigned>>{{6, 8}, {4, 7}, {2, 6}, {0, 5}}));

  // The last two bytes are SJMP to itself: 0xFE is -2, counted from the address after the
  // instruction.
  const std::map<unsigned, std::uint8_t> code{{0, 0x74}, {1, 0x0A}, {2, 0xF5}, {3, 0x30},
                                              {4, 0xD2}, {5, 0x21}, {6, 0x80}, {7, 0xFE}};
  EXPECT_EQ(rebuild(records).at(0), code);
  EXPECT_EQ(voltax_test::read_file("prog.hex"), ":08000000740AF530D22180FEE4\r\n:00000001FF\r\n");
}

// Without -g the same source gives just header, one content record for its eight contiguous bytes,
// and end.
TEST(OmfProgram, WithoutDebugNoScopesOrItems) {
  voltax_test::ScratchDir dir("omf_plain");
  voltax_test::write_file("prog.asm", program);
  const auto run = voltax_test::run_voltax({"-q", "--omf-51", "plain.omf", "prog.asm"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const auto records = read_records(voltax_test::read_file("plain.omf"));
  std::vector<int> types;
  for (const OmfRecord& r : records) types.push_back(r.type);
  EXPECT_EQ(types, (std::vector<int>{0x02, 0x06, 0x04}));
}

}  // namespace
