// Directives: segment selection with AT and ORG, USING, NAME, DB, DW, DS and
// DBIT, with their checks, the bytes they place and how they are listed.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "voltax_support.h"

namespace {

using namespace std::string_view_literals;
using voltax_test::Assembly;
using voltax_test::read_file;
using voltax_test::run_voltax;
using voltax_test::RunResult;
using voltax_test::ScratchDir;
using voltax_test::write_file;

Assembly assemble_directive(const std::string& text, const std::vector<std::string>& extra = {}) {
  return voltax_test::assemble_in("directive", text, extra);
}

struct DirectiveCase {
  std::string_view source;                // " end" is appended
  std::string_view listed;                // a piece of the listing
  const char* err = "";                   // standard error, exactly
  const char* hex = nullptr;              // the whole HEX file when given
  std::vector<std::string> options = {};  // more command-line words
  const char* data_hex = nullptr;         // the whole flash data file when given ("": none written)
};

void PrintTo(const DirectiveCase& c, std::ostream* os) { *os << c.source; }

class Directives : public ::testing::TestWithParam<DirectiveCase> {};

TEST_P(Directives, CheckPlaceAndList) {
  const DirectiveCase& c = GetParam();
  Assembly a = assemble_directive(std::string(c.source) + " end\n", c.options);
  EXPECT_NE(a.listing.find(c.listed), std::string::npos) << a.listing;
  EXPECT_EQ(a.run.err, c.err);
  EXPECT_EQ(a.run.status, *c.err ? 1 : 0);
  if (c.hex) {
    EXPECT_EQ(a.hex, c.hex);
  }
  if (c.data_hex) {
    EXPECT_EQ(a.data_hex, c.data_hex);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Segments, Directives,
    ::testing::Values(
        // DSEG AT 90H is refused and still moves the counter to 10H.
        DirectiveCase{" dseg at 90h\nx: ds 1\n", "X                                DATA       10",
                      "ERROR #28 t.asm(1): DATA segment above limit.\n"},
        DirectiveCase{" cseg at 200h\n org 100h\nx: nop\n", "X                                CODE     0200",
                      "ERROR #28 t.asm(2): Address below segment base.\n"},
        DirectiveCase{" bseg at 10h\n org 5\nf: dbit 1\n", "F                                BIT        10",
                      "ERROR #28 t.asm(2): Address below segment base.\n"},
        DirectiveCase{" iseg at 80h\nbuf: ds 4\n org 0FFh\n", "    2:        80 N        04    buf: ds 4"},
        DirectiveCase{" iseg at 100h\n", "", "ERROR #28 t.asm(1): IDATA segment above limit.\n"},
        DirectiveCase{" bseg at 80h\n", "", "ERROR #28 t.asm(1): BIT segment above limit.\n"},
        DirectiveCase{" dseg\n org 80h\n", "", "ERROR #28 t.asm(2): DATA segment above limit.\n"},
        DirectiveCase{" cseg at fwd\nfwd equ 10h\n", "N      0010",
                      "ERROR #10 t.asm(1): expression must be known on pass 1.\n"},
        DirectiveCase{" org fwd\nfwd equ 10h\n", "", "ERROR #10 t.asm(1): Address must be known on pass 1.\n"},
        DirectiveCase{" xseg at 1234h\nx: ds 2\ny: ds 1\n", "Y                                XDATA    1236"},
        DirectiveCase{" .dseg at 20h\nf: ds 1\n .cseg\n", "F                                DATA       20"},
        // USING 4 is refused and selects bank 0; USING 2 marks bank 2.
        DirectiveCase{" using 4\n using 2\n mov a,ar1\n", "Register banks used: 0, 2",
                      "ERROR #34 t.asm(1): USING must be between 0-3 !.\n", ":02000000E51108\r\n:00000001FF\r\n"},
        DirectiveCase{" name first\n name second\n", "", "ERROR #0  t.asm(2): Module name already defined!.\n"}));

INSTANTIATE_TEST_SUITE_P(
    Data, Directives,
    ::testing::Values(
        DirectiveCase{" db 300\n db -1\n", "    2:      0001 FF              db -1",
                      "ERROR #32 t.asm(1): Expression greater than 8-bits.\n", ":020000002CFFD3\r\n:00000001FF\r\n"},
        DirectiveCase{" db \"AB\", 0\n", "    1:      0000 41 42 00        db \"AB\", 0", "",
                      ":030000004142007A\r\n:00000001FF\r\n"},
        DirectiveCase{" db 1\n org 0\n db 2\n", "    3:      0000 01              db 2",
                      "ERROR #40 t.asm(3): Address overlaps.\n", ":0100000001FE\r\n:00000001FF\r\n"},
        DirectiveCase{" dw 1234h, -1\n", "    1:      0000 12 34 FF FF     dw 1234h, -1", "",
                      ":040000001234FFFFB8\r\n:00000001FF\r\n"},
        // A word whose high byte lands on a written one keeps its low byte back, without
        // an error; the address still moves by two.
        DirectiveCase{" org 10h\n db 0bbh\n org 10h\n dw 5678h\n db 1\n", "    4:      0010 BB 00           dw 5678h",
                      "", ":01001000BB34\r\n:0100120001EC\r\n:00000001FF\r\n"},
        // Nine bytes: one line with four, then continuation lines of four and one.
        DirectiveCase{" org 10h\n db 1,2,3,4,5,6,7,8,9\n",
                      "    2:      0010 01 02 03 04     db 1,2,3,4,5,6,7,8,9\n"
                      "            0014 05 06 07 08\n"
                      "            0018 09\n"},
        DirectiveCase{" dseg\n db 1\n", "", "ERROR #30 t.asm(2): DB not allowed in this segment!.\n"},
        DirectiveCase{" xseg\n dw 1\n", "", "ERROR #30 t.asm(2): DW not allowed in this segment!.\n"},
        DirectiveCase{" dw \"abc\"\n", "", "ERROR #31 t.asm(1): Character strings not allowed.\n"},
        DirectiveCase{" dw 1 2\n", "", "ERROR #22 t.asm(1): Expected a COMMA delimiter.\n",
                      ":020000000001FD\r\n:00000001FF\r\n"},
        DirectiveCase{" db 1, ), 2\n", "",
                      "ERROR #12 t.asm(1): Unbalanced parantheses (missing open).\n"
                      "ERROR #10 t.asm(1): Invalid expression.\n",
                      ":020000000102FB\r\n:00000001FF\r\n"},
        DirectiveCase{" db fwd\n", "",
                      "ERROR #2  t.asm(1): Undefined symbol.\nERROR #13 t.asm(1): Expression is undefined.\n"},
        // DS skips bytes that stay unwritten; the counter and usage move by the size.
        DirectiveCase{" db 1\n ds 3\n db 2\n", "    2:      0001 N      0003     ds 3", "",
                      ":0100000001FE\r\n:0100040002F9\r\n:00000001FF\r\n"},
        DirectiveCase{" dseg\n ds 10\nx: ds 1\n", "   Data      :     11 bytes"},
        DirectiveCase{" dbit 3\n", "", "ERROR #30 t.asm(1): DBIT only allowed in BSEG!.\n"},
        DirectiveCase{" bseg\n ds 3\n", "", "ERROR #30 t.asm(2): DS not allowed in BSEG!.\n"},
        // A DB after END still fills the image.
        DirectiveCase{" nop\n", "", "", ":0100000000FF\r\n:00000001FF\r\n"}));

// A string carries its length: a NUL byte, from the escape or written as it is, is a
// byte like any other in DB, in character constants, in macro arguments and in the
// listing.
INSTANTIATE_TEST_SUITE_P(
    NulBytes, Directives,
    ::testing::Values(
        DirectiveCase{" db \"AB\\0CD\"\n", "    1:      0000 41 42 00 43     db \"AB\\0CD\"\n            0004 44\n", "",
                      ":050000004142004344F1\r\n:00000001FF\r\n"},
        DirectiveCase{" db \"X\\0\"\n", "    1:      0000 58 00           db \"X\\0\"\n", "",
                      ":020000005800A6\r\n:00000001FF\r\n"},
        DirectiveCase{" mov a,#\"\\0\"\n", "    1:      0000 74 00           mov a,#\"\\0\"\n", "",
                      ":0200000074008A\r\n:00000001FF\r\n"},
        DirectiveCase{" mov dptr,#\"\\0A\"\n", "    1:      0000 90 00 41        mov dptr,#\"\\0A\"\n", "",
                      ":030000009000412C\r\n:00000001FF\r\n"},
        DirectiveCase{" db \"A\0B\"\n"sv, "    1:      0000 41 00 42        db \"A\0B\"\n"sv, "",
                      ":030000004100427A\r\n:00000001FF\r\n"},
        DirectiveCase{" mov a,#\"\0\"\n"sv, "    1:      0000 74 00           mov a,#\"\0\"\n"sv, "",
                      ":0200000074008A\r\n:00000001FF\r\n"},
        DirectiveCase{"MC MACRO X\n db X\n ENDM\n MC \"A\\0B\"\n", "    5+1     0000 41 00 42        db \"A\\0B\"\n",
                      "", ":030000004100427A\r\n:00000001FF\r\n"},
        DirectiveCase{"MC MACRO X\n db X\n ENDM\n MC \"A\0B\"\n"sv,
                      "    4:                           MC \"A\0B\"\n    5+1     0000 41 00 42        db \"A\0B\"\n"sv,
                      "", ":030000004100427A\r\n:00000001FF\r\n"},
        DirectiveCase{"MC MACRO X\n db \"&X\"\n ENDM\n MC <A\0B>\n"sv,
                      "    5+1     0000 41 00 42        db \"A\0B\"\n"sv, "", ":030000004100427A\r\n:00000001FF\r\n"},
        // Beside the byte that stands in for NUL while the line is scanned.
        DirectiveCase{" db \"\0\x01\", '\0', 1\n mov a,#'\0'\n"sv, "    1:      0000 00 01 00 01     db \"\0\x01\""sv,
                      "", ":0600000000010001740084\r\n:00000001FF\r\n"},
        // A branch line found while skipping is scanned again from its start.
        DirectiveCase{" if 0\n nop\n\0 elseif '\0' == 0\n inc a\n endif\n"sv, "    4:      0000 04"sv,
                      "ERROR #1  t.asm(3): Unrecognized input.\n", ":0100000004FB\r\n:00000001FF\r\n"}));

// Writes past the end of the code image are errors in the source, never writes: one a
// statement, however many of its bytes fall outside. (A negative AT address is refused
// in pass 1: the counter stays at the end of the address space.)
TEST(Directives, WritesOutsideTheCodeImageAreSourceErrors) {
  Assembly a = assemble_directive(" org 0FFFFh\n db 1, 2, \"AB\"\n dw 3, 4\n cseg at -2\n db 4, 5\n end\n");
  EXPECT_EQ(a.run.err,
            "ERROR #28 t.asm(4): CODE segment above limit.\n"
            "ERROR #0  t.asm(2): Address outside code memory.\n"
            "ERROR #0  t.asm(3): Address outside code memory.\n"
            "ERROR #0  t.asm(5): Address outside code memory.\n");
  EXPECT_EQ(a.hex, ":01FFFF000100\r\n:00000001FF\r\n");
}

// A location counter stays within its segment's address space (64K, 16M in extended
// memory, 256 for the internal segments): a reservation beyond it or of a negative size,
// or an ORG or AT address outside it, is refused on its line; what runs past the end
// leaves the counter at the end. No count overflows (the sanitizer build runs these),
// and the usage is never negative.
INSTANTIATE_TEST_SUITE_P(
    AddressSpace, Directives,
    ::testing::Values(
        DirectiveCase{" nop\n ds 7FFFFFFFh\n", "   Code      :      1 bytes\n",
                      "ERROR #28 t.asm(2): CODE segment above limit.\n", ":0100000000FF\r\n:00000001FF\r\n"},
        DirectiveCase{" ds 7FFFFFFFh\n db 1, \"ab\"\n", "    2:      0000 01 61 62        db 1, \"ab\"",
                      "ERROR #28 t.asm(1): CODE segment above limit.\n"},
        DirectiveCase{" ds 7FFFFFFFh\n ds 1\n", "   Code      :      1 bytes\n",
                      "ERROR #28 t.asm(1): CODE segment above limit.\n"},
        DirectiveCase{" ds 7FFFFFFFh\n nop\n", "    2:      0000 00              nop",
                      "ERROR #28 t.asm(1): CODE segment above limit.\n", ":0100000000FF\r\n:00000001FF\r\n"},
        DirectiveCase{" ds -100\n nop\n", "    2:      0000 00              nop",
                      "ERROR #28 t.asm(1): Size must not be negative.\n", ":0100000000FF\r\n:00000001FF\r\n"},
        // A size pass 1 did not know is checked, and reported, in pass 2.
        DirectiveCase{" ds size\nsize equ 20000h\n", "   Code      :      0 bytes\n",
                      "ERROR #28 t.asm(1): CODE segment above limit.\n"},
        DirectiveCase{" bseg\n dbit 0FFh\n dbit 2\n", "   Bit       :    255 bits\n",
                      "ERROR #28 t.asm(3): BIT segment above limit.\n"},
        DirectiveCase{" dseg\n ds 100h\n ds 1\n", "   Data      :    256 bytes\n",
                      "ERROR #28 t.asm(3): DATA segment above limit.\n"},
        // Up to the end itself is taken.
        DirectiveCase{" org 0FFF0h\n ds 10h\n ds 1\n", "   Code      :     16 bytes\n",
                      "ERROR #28 t.asm(3): CODE segment above limit.\n"},
        DirectiveCase{" org 0FFFFFFh\n ds 1\n ds 1\n",
                      "   Code      :      1 bytes\n",
                      "ERROR #28 t.asm(3): CODE segment above limit.\n",
                      nullptr,
                      {"-x"}},
        DirectiveCase{" xseg\n org 10000h\n org 10001h\n", "", "ERROR #28 t.asm(3): XDATA segment above limit.\n"},
        DirectiveCase{" org 7FFFFFFFh\n nop\n", "    2:      0000 00              nop",
                      "ERROR #28 t.asm(1): CODE segment above limit.\n", ":0100000000FF\r\n:00000001FF\r\n"},
        DirectiveCase{" cseg at 7FFFFFFFh\n inc a\n", "    2:      0000 04              inc a",
                      "ERROR #28 t.asm(1): CODE segment above limit.\n", ":0100000004FB\r\n:00000001FF\r\n"},
        DirectiveCase{" xseg at 7FFFFFFFh\nx: ds 1\n", "X                                XDATA    0000",
                      "ERROR #28 t.asm(1): XDATA segment above limit.\n"},
        DirectiveCase{" sjmp 80000000h\n", "    1:      0000 80 FE           sjmp 80000000h",
                      "ERROR #18 t.asm(1): Relative offset exceeds -128 / +127.\n"},
        // Code past the end of the code image: what the image does not hold is not
        // listed, and an address at the end of the address space keeps the column.
        DirectiveCase{" org 0FFFEh\n db 1,2,3,4,5\n nop\n",
                      "    2:      FFFE 01 02           db 1,2,3,4,5\n"
                      "                                        ^\n"
                      "ERROR #0:                 @@@@@ Address outside code memory @@@@@\n\n"
                      "    3:      0000 00              nop\n",
                      "ERROR #0  t.asm(2): Address outside code memory.\n"
                      "ERROR #0  t.asm(3): Address outside code memory.\n",
                      ":02FFFE000102FE\r\n:00000001FF\r\n"},
        DirectiveCase{"$device(KV300)\n org 7FEh\n db 1,2,3,4,5,6,7,8,9\n",
                      "    3:      07FE 01 02           db 1,2,3,4,5,6,7,8,9\n                     ",
                      "ERROR #0  t.asm(3): Address outside code memory.\n"},
        // Flash data lands only in the chip's flash data memory, its size from 0 or, where
        // the chip maps it at the ERAM size, from there: bytes before or past it are refused
        // as code past the end is, by DB and DW alike, with extended memory too (where the
        // FSEG counter goes on past 64K), and none folds onto what the memory's first
        // addresses hold.
        DirectiveCase{" fseg at 0FFFEh\n db 1,2,3,4,5,6\n dw 1234h\n db 7\n fseg at 0\n db 8\n",
                      "    2:      FFFE 01 02           db 1,2,3,4,5,6\n"
                      "                                        ^\n"
                      "ERROR #0:                 @@@@@ Address outside flash data memory @@@@@\n\n"
                      "    3:      0000                 dw 1234h\n",
                      "ERROR #0  t.asm(2): Address outside flash data memory.\n"
                      "ERROR #0  t.asm(3): Address outside flash data memory.\n"
                      "ERROR #0  t.asm(4): Address outside flash data memory.\n",
                      nullptr,
                      {},
                      ":0100000008F7\r\n:02FFFE000102FE\r\n:00000001FF\r\n"},
        DirectiveCase{" cseg at 0\n nop\n fseg at 0FFFEh\n db 1,2,3,4\n",
                      "    4:      00FFFE 01 02           db 1,2,3,4\n",
                      "ERROR #0  t.asm(4): Address outside flash data memory.\n",
                      ":0100000000FF\r\n:00000001FF\r\n",
                      {"-x"},
                      ":02FFFE000102FE\r\n:00000001FF\r\n"},
        DirectiveCase{" fseg at 0FFFFh\n dw 1234h\n",
                      "    2:      00FFFF 12              dw 1234h\n",
                      "ERROR #0  t.asm(2): Address outside flash data memory.\n",
                      nullptr,
                      {"-x"},
                      ":01FFFF0012EF\r\n:00000001FF\r\n"},
        DirectiveCase{" fseg at 0FFFEh\n ds 4\n db 9\n",
                      "    3:      010002                 db 9\n",
                      "ERROR #0  t.asm(3): Address outside flash data memory.\n",
                      nullptr,
                      {"-x"},
                      ":00000001FF\r\n"},
        DirectiveCase{"$device(KV370)\n fseg at 0FFFFFEh\n dw 1234h, 5678h\n db \"A\"\n",
                      "    3:      FFFFFE                 dw 1234h, 5678h\n",
                      "ERROR #0  t.asm(3): Address outside flash data memory.\n"
                      "ERROR #0  t.asm(4): Address outside flash data memory.\n",
                      nullptr,
                      {"-x"},
                      ":00000001FF\r\n"},
        DirectiveCase{"$device(KV370)\n fseg at 0FFh\n db 1,2\n fseg at 300h\n db 3\n",
                      "",
                      "ERROR #0  t.asm(3): Address outside flash data memory.\n"
                      "ERROR #0  t.asm(5): Address outside flash data memory.\n",
                      nullptr,
                      {},
                      ":0100FF0001FF\r\n:00000001FF\r\n"},
        DirectiveCase{"$device(KV414)\n fseg at 0FFFh\n db 1,2\n",
                      "",
                      "ERROR #0  t.asm(3): Address outside flash data memory.\n",
                      nullptr,
                      {"-x"},
                      ":010FFF0001F0\r\n:00000001FF\r\n"},
        // KV390: 8K of flash data from its ERAM size, 4K.
        DirectiveCase{"$device(KV390)\n fseg\n db 7\n fseg at 2FFEh\n db 1,2,3\n",
                      "    5:      2FFE 01 02           db 1,2,3\n",
                      "ERROR #0  t.asm(5): Address outside flash data memory.\n",
                      nullptr,
                      {},
                      ":0110000007E8\r\n:022FFE000102CE\r\n:00000001FF\r\n"},
        DirectiveCase{"$device(KV390)\n fseg\n db 7\n fseg at 2FFEh\n db 1,2,3\n",
                      "",
                      "ERROR #0  t.asm(5): Address outside flash data memory.\n",
                      nullptr,
                      {"-x"},
                      ":0110000007E8\r\n:022FFE000102CE\r\n:00000001FF\r\n"},
        DirectiveCase{" fseg at 2FFEh\n db 1,2\n",
                      "",
                      "",
                      nullptr,
                      {"--target", "KV390", "-x"},
                      ":022FFE000102CE\r\n:00000001FF\r\n"},
        DirectiveCase{"$device(KV390)\n fseg at 0\n db 5\n",
                      "    3:      0000                 db 5\n",
                      "ERROR #28 t.asm(2): FDATA segment below base.\n"
                      "ERROR #0  t.asm(3): Address outside flash data memory.\n",
                      nullptr,
                      {},
                      ":00000001FF\r\n"},
        // KV350: 512 bytes from 512, the --target's chip over the $DEVICE's.
        DirectiveCase{"$device(KV370)\n fseg at 3FFh\n dw 1234h\n",
                      "    3:      0003FF 12              dw 1234h\n",
                      "WARNING: t.asm (1), Device overridden on command line, $DEVICE ignored.\n"
                      "ERROR #0  t.asm(3): Address outside flash data memory.\n",
                      nullptr,
                      {"--target", "kv350", "-x"},
                      ":0103FF0012EB\r\n:00000001FF\r\n"},
        DirectiveCase{" fseg at 0FFFFh\n db 1\n ds 1\n", "   Fdata     :      1 bytes\n",
                      "ERROR #28 t.asm(3): FDATA segment above limit.\n"},
        DirectiveCase{" eseg at 0FFFFh\n ds 1\n ds 1\n", "   Edata     :      1 bytes\n",
                      "ERROR #28 t.asm(3): EDATA segment above limit.\n"},
        DirectiveCase{" iseg at 0F0h\n ds 10h\n ds 1\n", "   Idata     :     16 bytes\n",
                      "ERROR #28 t.asm(3): IDATA segment above limit.\n"},
        DirectiveCase{" xseg at 0FFFFFFh\n ds 1\n ds 1\n",
                      "   Xdata     :      1 bytes\n",
                      "ERROR #28 t.asm(3): XDATA segment above limit.\n",
                      nullptr,
                      {"-x"}},
        DirectiveCase{" org 0FFFFFFh\n dw 1\n inc a\n",
                      "    3:      000000 04",
                      "ERROR #0  t.asm(2): Address outside code memory.\n"
                      "ERROR #0  t.asm(3): Address outside code memory.\n",
                      ":00000001FF\r\n",
                      {"-x"}},
        // A negative AT address is refused in every segment, as a negative size is: the
        // counter stays where it was.
        DirectiveCase{" dseg at 8\n dseg at -1\nx: ds 1\n", "X                                DATA       08",
                      "ERROR #28 t.asm(2): DATA segment above limit.\n"},
        DirectiveCase{" iseg at -1\nx: ds 1\n", "X                                IDATA      00",
                      "ERROR #28 t.asm(1): IDATA segment above limit.\n"},
        DirectiveCase{" bseg at 10h\n bseg at -80h\nf: dbit 1\n", "F                                BIT        10",
                      "ERROR #28 t.asm(2): BIT segment above limit.\n"},
        DirectiveCase{" fseg at -1\nx: ds 1\n", "X                                EDATA    0000",
                      "ERROR #28 t.asm(1): FDATA segment above limit.\n"}));

constexpr const char* kFdataOutside2 = "ERROR #0  t.asm(2): Address outside flash data memory.\n";

// A remapping of the flash data (--mapfseg, $MAPFSEG) moves it: the byte at the start lands at
// the offset and every other as far from it as it lies in the memory. A byte the move would put
// before address 0 is refused on its line, as one outside the memory is, never folded to the
// end of the file (with 0:10 the bytes 0 to 9 landed at FFF6H to FFFFH).
INSTANTIATE_TEST_SUITE_P(FlashDataRemapped, Directives,
                         ::testing::Values(
                             // The bytes 0 to 9 would land before address 0.
                             DirectiveCase{" fseg\n db 1,2,3,4,5,6,7,8,9,10,11,12\n",
                                           "",
                                           kFdataOutside2,
                                           nullptr,
                                           {"--mapfseg", "0:10"},
                                           ":020000000B0CE7\r\n:00000001FF\r\n"},
                             DirectiveCase{"$mapfseg(0:10)\n fseg\n db 1,2,3,4,5,6,7,8,9,10,11,12\n",
                                           "",
                                           "ERROR #0  t.asm(3): Address outside flash data memory.\n",
                                           nullptr,
                                           {},
                                           ":020000000B0CE7\r\n:00000001FF\r\n"},
                             DirectiveCase{" fseg at 10\n db 1\n fseg at 9\n db 2\n",
                                           "",
                                           "ERROR #0  t.asm(4): Address outside flash data memory.\n",
                                           nullptr,
                                           {"--mapfseg", "0:10"},
                                           ":0100000001FE\r\n:00000001FF\r\n"},
                             // With an offset they land before it.
                             DirectiveCase{" fseg\n db 1,2,3,4,5,6,7,8,9,10,11,12\n",
                                           "",
                                           "",
                                           nullptr,
                                           {"--mapfseg", "100h:10"},
                                           ":0C00F6000102030405060708090A0B0CB0\r\n:00000001FF\r\n"},
                             // KV390: its memory from 1000H; the byte at 1001H lands at 0.
                             DirectiveCase{"$device(kv390)\n fseg\n db 1,2\n fseg at 2FFFh\n db 3\n",
                                           "",
                                           "ERROR #0  t.asm(3): Address outside flash data memory.\n",
                                           nullptr,
                                           {"--mapfseg", "0:1001h"},
                                           ":0100000002FD\r\n:011FFE0003DF\r\n:00000001FF\r\n"},
                             // In a unified file as well.
                             DirectiveCase{" fseg\n db 1,2,3,4,5,6,7,8,9,10,11,12\n",
                                           "",
                                           kFdataOutside2,
                                           ":020000040000FA\r\n:020000000B0CE7\r\n:00000001FF\r\n",
                                           {"-u", "--mapfseg", "0:10"},
                                           ""}));

// The move is the same in every format of the flash data file: with 0:10 the bytes at 10 and 11
// lead it at address 0. The binary held ten fill bytes before them.
TEST(Directives, RemappedFlashDataLeadsItsFileInEveryFormat) {
  const struct {
    const char* type;
    const char* file;
    std::string held;
  } cases[] = {
      {"-fB", "t.dat.bin", std::string("\x0B\x0C", 2)},
      {"-fM", "t.dat.srec", "S0030000FC\r\nS10500000B0CE3\r\nS5030001FB\r\nS9030000FC\r\n"},
      {"-fV", "t.dat.mem", "@0000 0B 0C\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    ScratchDir dir("directive_remapped");
    write_file("t.asm", " fseg\n db 1,2,3,4,5,6,7,8,9,10,11,12\n end\n");
    const RunResult run = run_voltax({"-q", "--mapfseg", "0:10", c.type, "t.asm"});
    EXPECT_EQ(run.err, kFdataOutside2);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(read_file(c.file), c.held);
  }
}

// A data line the grammar rejects counts nothing, so it keeps none of the bytes its
// items stored before the fault: the lines after it take their own places without an
// overlap, and the listing shows what the HEX file holds.
INSTANTIATE_TEST_SUITE_P(
    RejectedDataLines, Directives,
    ::testing::Values(
        DirectiveCase{" db \"OK\", 'A'+80H\n nop\n nop\n",
                      "    2:      0000 00              nop\n    3:      0001 00              nop\n",
                      "ERROR #8  t.asm(1): Illegal assembly line.\n", ":020000000000FE\r\n:00000001FF\r\n"},
        DirectiveCase{"l: db 1, \"A\" +\n sjmp l\n", "    2:      0000 80 FE           sjmp l\n",
                      "ERROR #8  t.asm(1): Illegal assembly line.\n", ":0200000080FE80\r\n:00000001FF\r\n"},
        DirectiveCase{" dw 1234h, 5 +\n inc a\n", "    2:      0000 04              inc a\n",
                      "ERROR #8  t.asm(1): Illegal assembly line.\n", ":0100000004FB\r\n:00000001FF\r\n"},
        // A byte the line did not store (it overlapped) is not taken back with the others.
        DirectiveCase{" nop\n org 0\n db 7, 8, \"AB\" +\n org 1\n inc a\n", "    5:      0001 04              inc a\n",
                      "ERROR #8  t.asm(3): Illegal assembly line.\nERROR #40 t.asm(3): Address overlaps.\n",
                      ":020000000004FA\r\n:00000001FF\r\n"},
        // In flash data the usage counts nothing of it either.
        DirectiveCase{" fseg\n db 1, \"AB\" +\n cseg\n nop\n", "   Fdata     :      0 bytes\n",
                      "ERROR #8  t.asm(2): Illegal assembly line.\n", ":0100000000FF\r\n:00000001FF\r\n"}));

TEST(Directives, DataAfterEndStillFillsTheImage) {
  Assembly a = assemble_directive(" nop\n end\n db 5\n");
  EXPECT_EQ(a.run.err, "");
  EXPECT_EQ(a.hex, ":020000000005F9\r\n:00000001FF\r\n");
}

}  // namespace
