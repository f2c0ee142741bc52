// The list file's routines: page headers, the line layout, data and definition
// columns, paging and the error blocks that wait for a listed line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buffer.h"
#include "lex.h"
#include "symbol.h"
#include "voltax_support.h"

namespace {

std::string blanks(size_t count) { return std::string(count, ' '); }

// Pass 2 with an open list file; line 7 is being listed.
class ListFile : public ::testing::Test {
 protected:
  void SetUp() override {
    info_.list_file = 3;
    info_.list_title = "T";
    ctx_.pass = 1;
    ctx_.source.global_line = 8;
    listing_.page_line = 22;
    listing_.stream = voltax_test::scratch_file();
  }
  void TearDown() override {
    if (listing_.stream) fclose(listing_.stream);
    listing_.stream = nullptr;
    free_buffers();
  }
  // What was written so far; the file starts empty again.
  std::string written() {
    std::string text = voltax_test::read_stream(listing_.stream);
    listing_.stream = voltax_test::scratch_file();
    return text;
  }
  AsmContext ctx_;
  AssemblerInfo& info_ = ctx_.info;
  ListingState& listing_ = ctx_.listing;
  std::string& blocks_ = ctx_.diagnostics.blocks;
};

struct HeaderCase {
  int width;
  std::string title;
  std::string date;
  int page;
  std::string line;  // the header line without its line feed
};

TEST_F(ListFile, HeaderCentresTheTitleOrCutsIt) {
  const std::string kLong(80, 'L');
  const HeaderCase cases[] = {
      // pad 52: 26 blanks on each side
      {72, "T", "", 1, "VOLTAX V1.2 " + blanks(26) + "T" + blanks(26) + " PAGE 1"},
      // an odd pad puts the extra blank in front
      {72, "AB", "", 1, "VOLTAX V1.2 " + blanks(26) + "AB" + blanks(25) + " PAGE 1"},
      {72, "T", "12-DEC-26", 1, "VOLTAX V1.2 " + blanks(21) + "T" + blanks(21) + " 12-DEC-26 PAGE 1"},
      // from page 10 on the number takes a column from the blanks
      {72, "T", "", 9, "VOLTAX V1.2 " + blanks(26) + "T" + blanks(26) + " PAGE 9"},
      {72, "T", "", 10, "VOLTAX V1.2 " + blanks(26) + "T" + blanks(25) + " PAGE 10"},
      {72, "T", "", 99999, "VOLTAX V1.2 " + blanks(24) + "T" + blanks(24) + " PAGE 99999"},
      {72, "T", "", 100000, "VOLTAX V1.2 " + blanks(24) + "T" + blanks(23) + " PAGE 100000"},
      // pad 1 and pad 0
      {72, std::string(52, 'M'), "", 1, "VOLTAX V1.2  " + std::string(52, 'M') + " PAGE 1"},
      {72, std::string(53, 'M'), "", 1, "VOLTAX V1.2 " + std::string(53, 'M') + " PAGE 1"},
      // too long: cut to the room left
      {72, kLong, "", 1, "VOLTAX V1.2 " + kLong.substr(0, 53) + " PAGE 1"},
      {72, kLong, "", 10, "VOLTAX V1.2 " + kLong.substr(0, 52) + " PAGE 10"},
      {72, kLong, "12-DEC-26", 1, "VOLTAX V1.2 " + kLong.substr(0, 43) + " 12-DEC-26 PAGE 1"},
      {132, kLong, "", 1, "VOLTAX V1.2 " + blanks(17) + kLong + blanks(16) + " PAGE 1"},
      {255, "T", "", 1, "VOLTAX V1.2 " + blanks(118) + "T" + blanks(117) + " PAGE 1"},
  };
  for (const HeaderCase& c : cases) {
    info_.page_width = static_cast<uint8_t>(c.width);
    info_.list_title = c.title;
    info_.date = c.date;
    listing_.page = c.page;
    listing_.page_line = 3;
    header(ctx_);
    EXPECT_EQ(written(), "\f\n" + c.line + "\n\n\n\n") << c.title << " page " << c.page;
    EXPECT_EQ(c.line.size(), static_cast<size_t>(c.width)) << c.title << " page " << c.page;
    EXPECT_EQ(listing_.page_line, 7);
  }
}

TEST_F(ListFile, HeaderWithoutRoomForAnyTitle) {
  // The date alone is wider than the page: no title at all, nothing written out of place.
  info_.date = std::string(60, 'D');
  info_.list_title = "TITLE";
  header(ctx_);
  EXPECT_EQ(written(), "\f\nVOLTAX V1.2  " + info_.date + " PAGE 1\n\n\n\n");
}

struct IndicatorCase {
  int macro;
  int include;
  const char* indicator;
};

TEST_F(ListFile, LevelIndicatorIsSixCharacters) {
  const IndicatorCase cases[] = {
      {0, 0, ":     "},   {1, 0, "+1    "},   {0, 1, ":   1 "},     {1, 1, "+1  1 "},        {9, 9, "+9  9 "},
      {10, 10, "+10 10"}, {99, 99, "+99 99"}, {100, 100, "+99 99"}, {12345, 1000, "+99 99"}, {250, 0, "+99   "},
  };
  for (const IndicatorCase& c : cases) {
    ctx_.source.macro_level = c.macro;
    ctx_.source.include_level = c.include;
    do_list(ctx_, "nop\n");
    EXPECT_EQ(written(), std::string("    7") + c.indicator + " " + blanks(16) + "    nop\n")
        << c.macro << "/" << c.include;
  }
}

struct LineCase {
  bool extmem;
  bool paging;
  int width;
  std::string code;
  std::string text;
  std::string line;
};

TEST_F(ListFile, CodeColumnAndSourceCut) {
  const std::string k100(100, 's');
  const std::string k40(40, 's');
  const LineCase cases[] = {
      {false, true, 72, "0000 74 0A", "mov a,#10\n", "    7:      0000 74 0A          mov a,#10\n"},
      {true, true, 72, "000000 74 0A", "mov a,#10\n", "    7:      000000 74 0A             mov a,#10\n"},
      // with paging a source line is cut to the page width less 32 columns
      {false, true, 72, "", k100 + "\n", "    7:     " + blanks(21) + k40 + "\n"},
      {false, true, 72, "", k40 + "\n", "    7:     " + blanks(21) + k40 + "\n"},
      {false, true, 72, "", k40 + "s\n", "    7:     " + blanks(21) + k40 + "\n"},
      {false, true, 100, "", k100 + "\n", "    7:     " + blanks(21) + k100.substr(0, 68) + "\n"},
      // the same cut in extended memory, although the source starts five columns later
      {true, true, 72, "", k100 + "\n", "    7:     " + blanks(26) + k40 + "\n"},
      // a line without its line feed gets one when it is cut
      {false, true, 72, "", k100, "    7:     " + blanks(21) + k40 + "\n"},
      // without paging nothing is cut
      {false, false, 72, "", k100 + "\n", "    7:     " + blanks(21) + k100 + "\n"},
      // a code column wider than its field is written whole
      {false, true, 72, std::string(300, 'c'), "nop\n", "    7:      " + std::string(300, 'c') + "    nop\n"},
  };
  for (const LineCase& c : cases) {
    info_.extmem = c.extmem;
    info_.paging = c.paging ? 1 : 2;
    info_.page_width = static_cast<uint8_t>(c.width);
    listing_.code = c.code;
    do_list(ctx_, c.text.c_str());
    EXPECT_EQ(written(), c.line) << c.text;
    EXPECT_TRUE(listing_.code.empty());
  }
}

struct TypeCase {
  uint8_t type;
  int32_t value;
  const char* normal;
  const char* extended;
};

TEST_F(ListFile, DefinitionColumnByType) {
  const TypeCase cases[] = {
      {ST_UNDEF, 0x1234A5, "     U      34A5", "       U    1234A5"},
      {ST_A, 0, "     R         A", "       R         A"},
      {ST_REG, 5, "     R        R5", "       R        R5"},
      {ST_BIT, 0x2F, "     B        2F", "       B        2F"},
      {ST_CODE, 0x1234A5, "     C      34A5", "       C    1234A5"},
      {ST_DATA, 0x90, "     D        90", "       D        90"},
      {ST_EDATA, 0x1234A5, "     E      34A5", "       E      1234A5"},
      {ST_IDATA, 0x80, "     I        80", "       I        80"},
      {ST_FDATA, 0x10020, "     F      0020", "       F      10020"},
      {ST_XDATA, 0x8000, "     X      8000", "       X      8000"},
      {ST_MACRO, 3, "     M      0003", "       M      0003"},
      {ST_NUMBER, 0x1234A5, "     N      34A5", "       N    1234A5"},
      {ST_NUMBER, -1, "     N      FFFF", "       N    FFFFFF"},
      {12, 7, "     -      0007", "       -      0007"},
      {255, 0x12345, "     -      2345", "       -      12345"},
      // a value out of its type's range shows its 16 bits
      {ST_DATA, 0x123, "     D        123", "       D        123"},
  };
  for (const TypeCase& c : cases) {
    info_.extmem = 0;
    do_type(ctx_, c.value, c.type);
    EXPECT_EQ(listing_.code, c.normal) << int(c.type);
    info_.extmem = 1;
    do_type(ctx_, c.value, c.type);
    EXPECT_EQ(listing_.code, c.extended) << int(c.type);
  }
}

struct ReserveCase {
  bool extmem;
  bool wide;
  int32_t address;
  int32_t size;
  uint8_t type;
  const char* column;
};

TEST_F(ListFile, ReservationColumn) {
  const ReserveCase cases[] = {
      {false, true, 0x100, 0x10, ST_NUMBER, "0100 N      0010"},
      {false, false, 0x30, 8, ST_NUMBER, "  30 N        08"},
      {true, true, 0x100, 0x10, ST_NUMBER, "000100 N    000010"},
      {true, false, 0x30, 8, ST_NUMBER, "    30 N        08"},
      // the size is taken to 16 bits in both modes
      {false, true, 0x100, 0x12345, ST_NUMBER, "0100 N      2345"},
      {true, true, 0x100, 0x12345, ST_NUMBER, "000100 N    002345"},
      {false, false, 0x20, 2, ST_A, "  20 R        02"},
      {false, false, 0x20, 2, ST_REG, "  20 R        02"},
      {false, true, 0, 4, ST_UNDEF, "0000 U      0004"},
      {false, true, 0, 4, ST_DATA, "0000 D      0004"},
      {false, true, 0, 4, 12, "0000 -      0004"},
  };
  for (const ReserveCase& c : cases) {
    info_.extmem = c.extmem;
    do_segmnt(ctx_, c.address, c.size, c.type, c.wide);
    EXPECT_EQ(listing_.code, c.column);
  }
}

TEST_F(ListFile, FullPageStartsANewOneWithColumnHead) {
  info_.page_length = 24;
  do_list(ctx_, "a\n");  // 22 -> 23
  do_list(ctx_, "b\n");  // 23 -> 24
  EXPECT_EQ(listing_.page_line, 24);
  do_list(ctx_, "c\n");  // the page is full: header and column head
  EXPECT_EQ(listing_.page, 2);
  EXPECT_EQ(listing_.page_line, 9);
  const std::string head = "\f\nVOLTAX V1.2 " + blanks(26) + "T" + blanks(26) + " PAGE 2\n\n\n\n";
  EXPECT_EQ(written(), "    7:     " + blanks(21) + "a\n" + "    7:     " + blanks(21) + "b\n" +
                           "    7:     " + blanks(21) + "c\n" + head + " Line    I  Addr Code           Source\n\n");
  info_.extmem = 1;
  listing_.page_line = 24;
  do_list(ctx_, "d\n");
  EXPECT_NE(written().find(" Line    I  Addr   Code           Source\n\n"), std::string::npos);

  // Without paging nothing is counted and no form feed is written.
  info_.paging = 2;
  listing_.page_line = 24;
  for (int i = 0; i < 100; ++i) do_list(ctx_, "e\n");
  EXPECT_EQ(listing_.page_line, 24);
  EXPECT_EQ(written().find('\f'), std::string::npos);
}

TEST_F(ListFile, DataLinesFourBytesEach) {
  init_buffers(0x100, 0x100, Folded{0, 0x10000});
  info_.seg_pc[PC_CSEG] = 0x10;
  set_addr(0x10);
  for (uint8_t byte = 1; byte <= 9; ++byte) set_byte(byte);
  const std::string kSource = "\tdb 1,2,3,4,5,6,7,8,9 ; " + std::string(60, 'x') + "\n";
  // More than 4 bytes: the source is cut at the page width less 28; two
  // continuation lines follow, the last one 8 above the start.
  do_blist(ctx_, kSource.c_str(), 9);
  EXPECT_EQ(written(), "    7:      0010 01 02 03 04    " + kSource.substr(0, 44) + "\n" +
                           "            0014 05 06 07 08\n"
                           "            0018 09\n");
  EXPECT_EQ(listing_.page_line, 25);
  // At most 4 bytes: blanks fill the missing ones, the cut is at width less 32.
  do_blist(ctx_, kSource.c_str(), 2);
  EXPECT_EQ(written(), "    7:      0010 01 02          " + kSource.substr(0, 40) + "\n");
  // Extended memory: six-digit addresses on both kinds of line.
  info_.extmem = 1;
  do_blist(ctx_, "\tdb 1,2,3,4,5\n", 5);
  EXPECT_EQ(written(),
            "    7:      000010 01 02 03 04    \tdb 1,2,3,4,5\n"
            "            000014 05\n");
  // In FSEG the flash-data counter and image; elsewhere address 0 and no bytes.
  info_.extmem = 0;
  info_.segment = SEG_FSEG;
  info_.seg_pc[PC_FSEG] = 0x20;
  set_daddr(0x20);
  set_dbyte(0xAB);
  do_blist(ctx_, "\tdb 0abh\n", 1);
  EXPECT_EQ(written(), "    7:      0020 AB             \tdb 0abh\n");
  info_.segment = SEG_DSEG;
  do_blist(ctx_, "\tdb 1\n", 0);
  EXPECT_EQ(written(), "    7:      0000                \tdb 1\n");
}

TEST_F(ListFile, ContinuationLinesCountOnThePage) {
  init_buffers(0x100, 0x100, Folded{0, 0x10000});
  set_addr(0);
  for (uint8_t byte = 0; byte < 9; ++byte) set_byte(byte);
  info_.page_length = 23;
  do_blist(ctx_, "\tdb 0,1,2,3,4,5,6,7,8\n", 9);
  const std::string text = written();
  // source line 22 -> 23; the first continuation line fills the page.
  const size_t head = text.find("\f\n");
  ASSERT_NE(head, std::string::npos);
  EXPECT_LT(text.find("0004 04 05 06 07\n"), head);
  EXPECT_GT(text.find("0008 08\n"), head);
  EXPECT_EQ(listing_.page, 2);
  EXPECT_EQ(listing_.page_line, 10);
}

TEST_F(ListFile, ErrorBlocksWaitForTheNextListedLine) {
  info_.list_on = 0;
  blocks_ = "BLOCK 1\n";
  listing_.code = "0000 00";
  do_list(ctx_, "hidden\n");
  EXPECT_EQ(written(), "");
  EXPECT_TRUE(listing_.code.empty());
  blocks_ += "BLOCK 2\n";
  do_blist(ctx_, "\tdb 1\n", 0);
  EXPECT_EQ(written(), "");
  info_.list_on = 1;
  do_list(ctx_, "shown\n");
  EXPECT_EQ(written(), "    7:     " + blanks(21) + "shown\nBLOCK 1\nBLOCK 2\n\n");
  EXPECT_TRUE(blocks_.empty());
  do_list(ctx_, "next\n");
  EXPECT_EQ(written(), "    7:     " + blanks(21) + "next\n");
}

TEST_F(ListFile, WithoutListFileOnlyEmpties) {
  fclose(listing_.stream);
  listing_.stream = nullptr;
  blocks_ = "BLOCK\n";
  listing_.code = "0000 00";
  do_list(ctx_, "a\n");
  EXPECT_TRUE(listing_.code.empty());
  EXPECT_TRUE(blocks_.empty());
  blocks_ = "BLOCK\n";
  do_blist(ctx_, "\tdb 1\n", 1);
  EXPECT_TRUE(blocks_.empty());
  EXPECT_EQ(listing_.page_line, 22);
}

struct BannerCase {
  std::vector<std::string> options;
  const char* source;
  const char* line;
};

TEST(ListingBanner, ObjectFileLineFollowsTheOutputs) {
  const char* kCode = "\tnop\n\tend\n";
  const char* kFlashData = "\tFSEG\n\tdb 1\n\tend\n";
  const BannerCase cases[] = {
      {{}, kCode, "        Object File(s):  t.hex\n"},
      {{"--omf-51"}, kCode, "        Object File(s):  t.hex t.omf\n"},
      {{}, kFlashData, "        Object File(s):  t.hex t.dat.hex\n"},
      {{"-fB", "--omf-51"}, kFlashData, "        Object File(s):  t.bin t.dat.bin t.omf\n"},
      {{"-o", "out.hex"}, kCode, "        Object File(s):  out.hex\n"},
      // A named flash data file is written without flash data too.
      {{"-d", "out.dat"}, kCode, "        Object File(s):  t.hex out.dat\n"},
      {{"-fO"}, kCode, "        Object File:     t.omf\n"},
      {{"--noobject", "--omf-51"}, kCode, "        Object File:     t.omf\n"},
      {{"--noobject"}, kFlashData, "        Object File:     none\n"},
      // Only the files the run writes: the flash data that -u, $UNIFIED or --nodata keep from a
      // file of its own names none.
      {{"-u"}, kFlashData, "        Object File(s):  t.hex\n"},
      {{}, "$UNIFIED\n\tFSEG\n\tdb 1\n\tend\n", "        Object File(s):  t.hex\n"},
      {{"--nodata", "--omf-51"}, kFlashData, "        Object File(s):  t.hex t.omf\n"},
  };
  for (const BannerCase& c : cases) {
    voltax_test::Assembly assembly = voltax_test::assemble_in("listing_banner", c.source, c.options);
    const std::string expected = std::string("        Source File:     t.asm\n") + c.line +
                                 "        List File:       t.lst\n\n\n\n Line    I  Addr Code           Source\n\n";
    EXPECT_NE(assembly.listing.find(expected), std::string::npos) << c.line << assembly.listing;
  }
}

TEST(ListingLevels, IncludeDepthsFromTenOnTakeTwoDigits) {
  // A file that includes itself until it is twelve deep.
  const std::string chain =
      "DEPTH\tSET\tDEPTH + 1\n"
      "\tIF\tDEPTH < 12\n"
      "\t#include \"d.inc\"\n"
      "\tENDIF\n"
      "\tnop\n";
  voltax_test::Assembly assembly = voltax_test::assemble_in(
      "listing_levels", "DEPTH\tSET\t0\n\t#include \"d.inc\"\n\tend\n", {}, {{"d.inc", chain}});
  for (const char* line : {
           "    2:   1                      \t#include \"d.inc\"\n",
           "   27:   9       N      0009    DEPTH\tSET\tDEPTH + 1\n",
           "   30:   10      N      000A    DEPTH\tSET\tDEPTH + 1\n",
           "   40:   12 0000 00             \tnop\n",
           "   62:   1  000B 00             \tnop\n",
           "   63:                          \tend\n",
       })
    EXPECT_NE(assembly.listing.find(line), std::string::npos) << line << assembly.listing;
}

struct SymbolRowCase {
  const char* source;
  const char* row;  // the symbol's line in the symbol table or the cross reference
};

TEST(ListingSymbols, AMacrosLineIsThatOfItsLatestCallAndZeroBeforeAny) {
  const char* kMacros = "MM MACRO\n nop\n ENDM\nTW MACRO\n nop\n ENDM\n TW\n TW\n end\n";
  const SymbolRowCase cases[] = {
      {kMacros, "\nMM                               MACRO                 0\n"},
      // the calls stand on lines 7 and 9, each followed by its expansion line
      {kMacros, "\nTW                               MACRO                 9\n"},
      // the cross reference's defined column is the same line
      {"$XREF\nMM MACRO\n nop\n ENDM\n end\n", "\nMM                               MACRO                 0\n"},
      {"$XREF\nTW MACRO\n nop\n ENDM\n TW\n TW\n end\n",
       "\nTW                               MACRO                 7     5     7\n"},
  };
  for (const SymbolRowCase& c : cases) {
    voltax_test::Assembly assembly = voltax_test::assemble_in("listing_symbols", c.source);
    EXPECT_EQ(assembly.run.err, "");
    EXPECT_NE(assembly.listing.find(c.row), std::string::npos) << c.row << assembly.listing;
  }
}

// The block of an error under the line: a caret at its column, its number and message.
std::string error_block(int column, const char* number_and_message) {
  return blanks(31 + static_cast<size_t>(column)) + "^\n" + number_and_message + "\n";
}

std::string unrecognized_blocks(int first_column, int count) {
  std::string blocks;
  for (int column = first_column; column < first_column + count; ++column)
    blocks += error_block(column, "ERROR #1:                 @@@@@ Unrecognized input @@@@@");
  return blocks;
}

int occurrences(const std::string& text, const std::string& piece) {
  int count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

struct ErrorBlockCase {
  const char* what;
  std::string source;
  std::string listed;  // a piece of the listing
  int errors;          // every one reported on the console and counted
  int blocks;          // in the whole listing
};

// The first errors of a line get a block each, the rest one count after them: a block
// holds blanks up to its error's column, and a line of characters no rule takes has an
// error at each, so a block for each grew with the square of the line (16,000 of them
// made 129 MB). Every error is still reported on the console and counted.
TEST(ListingErrors, ALinesFirstErrorsHaveBlocksAndTheRestOneCount) {
  const std::string kLong(4000, '`');
  const ErrorBlockCase cases[] = {
      {"twelve on one line", " db 1 ````````````\n",
       "    1:      0000 01              db 1 ````````````\n" + unrecognized_blocks(7, 10) +
           "ERRORS:                   @@@@@ 2 more on this line @@@@@\n\n"
           "    2:",
       12, 10},
      {"ten on one line", "``````````\n",
       "    1:                          ``````````\n" + unrecognized_blocks(1, 10) + "\n    2:", 10, 10},
      {"unlisted lines: each line's blocks and count", "$nolist\n```````````\n```````````\n$list\n",
       "$list\n" + unrecognized_blocks(1, 10) + "ERRORS:                   @@@@@ 1 more on this line @@@@@\n" +
           unrecognized_blocks(1, 10) + "ERRORS:                   @@@@@ 1 more on this line @@@@@\n\n",
       22, 20},
      {"a line of 4,000", kLong + "\n",
       unrecognized_blocks(1, 10) + "ERRORS:                   @@@@@ 3990 more on this line @@@@@\n\n", 4000, 10},
  };
  for (const ErrorBlockCase& c : cases) {
    SCOPED_TRACE(c.what);
    voltax_test::Assembly a = voltax_test::assemble_in("listing_errors", c.source + " end\n");
    EXPECT_NE(a.listing.find(c.listed), std::string::npos) << a.listing.substr(0, 4000);
    EXPECT_EQ(occurrences(a.listing, "^\n"), c.blocks);
    EXPECT_NE(a.listing.find("   Errors:   " + std::to_string(c.errors) + "\n"), std::string::npos);
    EXPECT_EQ(a.run.status, 1);
    EXPECT_EQ(occurrences(a.run.err, "\n"), c.errors);
    EXPECT_EQ(occurrences(a.run.err, "ERROR #1  t.asm("), c.errors);
  }
}

TEST(ListingSwitches, ErrorsOfUnlistedLinesStandUnderTheNextListedLine) {
  voltax_test::Assembly assembly =
      voltax_test::assemble_in("listing_nolist", "$NOLIST\n\tmov\ta,#missing\n$LIST\n\tnop\n\tend\n");
  EXPECT_EQ(assembly.listing.find("    2:"), std::string::npos) << assembly.listing;
  EXPECT_NE(assembly.listing.find("    3:" + blanks(26) + "$LIST\n" + blanks(51) +
                                  "^\nERROR #2:                 @@@@@ Undefined symbol @@@@@\n" + blanks(50) +
                                  "^\nERROR #13:                @@@@@ Expression is undefined @@@@@\n\n"
                                  "    4:      0002 00             \tnop\n"),
            std::string::npos)
      << assembly.listing;
}

}  // namespace
