// The statement grammar: expressions with their values and types, labels and
// location counters, definitions' name positions and the error rules.
#include <gtest/gtest.h>

#include <climits>

#include "expression.h"
#include "voltax_support.h"

namespace {

using voltax_test::Assembly;
using voltax_test::ErrorCase;
using voltax_test::read_file;
using voltax_test::run_voltax;
using voltax_test::RunResult;
using voltax_test::ScratchDir;
using voltax_test::write_file;

Assembly assemble_grammar(const std::string& text, const std::vector<std::string>& extra = {}) {
  return voltax_test::assemble_in("grammar", text, extra);
}

// The symbol table row of a name: type, value and line columns.
std::string symbol_row(const std::string& listing, const std::string& name) {
  // The search starts at the table's heading, so a source line that begins with the same name
  // cannot be taken for its row.
  size_t table = listing.find("L I S T   O F   S Y M B O L S");
  // Names fill a column of 32 characters. The line feed in front and the padding behind make the
  // match exact, so "L1" does not find "L10". A name must not be longer than 32 characters, since
  // the subtraction is unsigned.
  std::string key = "\n" + name + std::string(32 - name.size(), ' ');
  size_t at = listing.find(key, table);
  if (table == std::string::npos || at == std::string::npos) return "<missing>";
  size_t start = at + key.size();
  return listing.substr(start, listing.find('\n', start) - start);
}

struct ExprCase {
  const char* expr;
  const char* row;  // type and value columns of X, defined on line 1
  // Left empty, the case demands that nothing at all is written to the error stream.
  const char* err = "";
};

// GoogleTest finds this by its name and shows the expression in a failure instead of the bytes of
// the struct.
void PrintTo(const ExprCase& c, std::ostream* os) { *os << c.expr; }

class Expressions : public ::testing::TestWithParam<ExprCase> {};

// The labels and symbols the cases may use, defined after the case's line.
const char* const kContext =
    "L1: nop\n"
    "L2: nop\n"
    "D1 DATA 30H\n"
    "FWD EQU 2\n"
    "ZERO EQU 0\n"
    " end\n";

TEST_P(Expressions, HaveTheirValueAndType) {
  const ExprCase& c = GetParam();
  Assembly a = assemble_grammar(std::string("X EQU ") + c.expr + "\n" + kContext);
  EXPECT_EQ(symbol_row(a.listing, "X"), std::string(c.row) + "         1");
  EXPECT_EQ(a.run.err, c.err);
}

// Values appear as their low 16 bits, so a true comparison, -1, reads FFFF. Division truncates
// towards zero and MOD takes the sign of the dividend: -7 / 2 is -3 and -7 MOD 2 is -1. Shift
// counts are taken modulo 32, so 1 SHL 33 is 2, and SHR keeps the sign. Shifts bind tighter than
// addition: 1 + 2 SHL 3 is 1 + 16, or 11H. The && and || operators work on bits: 2 && 3 is 2, and
// 1 || 2 is 3.
INSTANTIATE_TEST_SUITE_P(
    Operators, Expressions,
    ::testing::Values(ExprCase{"LOW 1234H + 1", " NUMBER   0035"}, ExprCase{"HIGH -1", " NUMBER   00FF"},
                      ExprCase{"HIGH 1234H", " NUMBER   0012"}, ExprCase{"7 / 2", " NUMBER   0003"},
                      ExprCase{"-7 / 2", " NUMBER   FFFD"}, ExprCase{"-7 MOD 2", " NUMBER   FFFF"},
                      ExprCase{"-7 % 2", " NUMBER   FFFF"}, ExprCase{"7 MOD -2", " NUMBER   0001"},
                      ExprCase{"1 SHL 33", " NUMBER   0002"}, ExprCase{"1 << 32", " NUMBER   0001"},
                      ExprCase{"-16 SHR 2", " NUMBER   FFFC"}, ExprCase{"-1 >> 40", " NUMBER   FFFF"},
                      ExprCase{"2 + 3 * 4", " NUMBER   000E"}, ExprCase{"1 + 2 SHL 3", " NUMBER   0011"},
                      ExprCase{"(1 + 2) SHL 3", " NUMBER   0018"}, ExprCase{"5 = 5", " NUMBER   FFFF"},
                      ExprCase{"5 == 4", " NUMBER   0000"}, ExprCase{"3 > 5", " NUMBER   0000"},
                      ExprCase{"-1 < 0", " NUMBER   FFFF"}, ExprCase{"-1 LT 0", " NUMBER   FFFF"},
                      ExprCase{"2 <= 2", " NUMBER   FFFF"}, ExprCase{"2 GE 3", " NUMBER   0000"},
                      ExprCase{"1 <> 2", " NUMBER   FFFF"}, ExprCase{"1 NE 1", " NUMBER   0000"},
                      ExprCase{"1 || 2 && 3", " NUMBER   0003"}, ExprCase{"6 XOR 3", " NUMBER   0005"},
                      ExprCase{"6 ^ 3 | 8", " NUMBER   000D"}, ExprCase{"12 & 10", " NUMBER   0008"},
                      ExprCase{"1 OR 2 AND 2", " NUMBER   0003"}, ExprCase{"~0", " NUMBER   FFFF"},
                      ExprCase{"NOT 0FF00H", " NUMBER   00FF"}, ExprCase{"-(3)", " NUMBER   FFFD"},
                      ExprCase{"+3", " NUMBER   0003"}, ExprCase{"'A' + 1", " NUMBER   0042"},
                      ExprCase{"-8 / -2 * 3", " NUMBER   000C"}));

// Arithmetic wraps at 32 bits, and the shifts bring the upper half into the 16 bits the table
// shows. The smallest integer divided by -1 stays 80000000H, and SHR 16 turns that into FFFF8000H,
// shown as 8000. The product 10000H * 10000H wraps to 0, which leaves the 1 that is added.
INSTANTIATE_TEST_SUITE_P(WrapAround, Expressions,
                         ::testing::Values(ExprCase{"((-2147483647 - 1) / -1) SHR 16", " NUMBER   8000"},
                                           ExprCase{"(-2147483647 - 1) MOD -1", " NUMBER   0000"},
                                           ExprCase{"(7FFFFFFFH + 1) SHR 31", " NUMBER   FFFF"},
                                           ExprCase{"10000H * 10000H + 1", " NUMBER   0001"},
                                           ExprCase{"-(-2147483647 - 1) SHR 16", " NUMBER   8000"},
                                           ExprCase{"(80000000H SHL 1) + 7", " NUMBER   0007"}));

INSTANTIATE_TEST_SUITE_P(
    Types, Expressions,
    ::testing::Values(ExprCase{"L2 + 3", " CODE     0004"}, ExprCase{"L2 - L1", " CODE     0001"},
                      ExprCase{"L1 + D1", " NUMBER   0030"}, ExprCase{"3 + D1", " DATA       33"},
                      ExprCase{"L2 * 2", " NUMBER   0002"}, ExprCase{"-L2", " CODE     FFFF"},
                      ExprCase{"(D1)", " DATA       30"}, ExprCase{"10 / FWD", " NUMBER   0005"},
                      ExprCase{"1 / 0", " UNDEF        ", "ERROR #16 t.asm(1): Divide by zero.\n"},
                      ExprCase{"1 MOD ZERO", " UNDEF        ", "ERROR #16 t.asm(1): Divide by zero.\n"},
                      ExprCase{"UNKNOWN + 1", " UNDEF        ", "ERROR #2  t.asm(1): Undefined symbol.\n"},
                      ExprCase{"AR3", " DATA       03"}, ExprCase{"$", " CODE     0000"},
                      ExprCase{"PC + 1", " CODE     0001"}));

// Bases 20H to 2FH give (base - 20H) * 8 + bit, so 22H.7 is 2 * 8 + 7 = 17H; bases from 80H that
// are multiples of 8 give base + bit. A bad base or bit number is reported, but the symbol is
// still defined with the computed address: 30H.0 yields 80H. The minus in -D1.3 applies before the
// dot: (-30H - 20H) * 8 + 3 has the low byte 83H.
INSTANTIATE_TEST_SUITE_P(
    BitAddresses, Expressions,
    ::testing::Values(ExprCase{"20H.3", " BIT        03"}, ExprCase{"22H.7", " BIT        17"},
                      ExprCase{"80H.1", " BIT        81"}, ExprCase{"ACC.7", " BIT        E7"},
                      ExprCase{"-D1.3", " BIT        83", "ERROR #17 t.asm(1): Invalid base address.\n"},
                      ExprCase{"81H.1", " BIT        82", "ERROR #17 t.asm(1): Invalid base address.\n"},
                      ExprCase{"30H.0", " BIT        80", "ERROR #17 t.asm(1): Invalid base address.\n"},
                      ExprCase{"20H.8", " BIT        08", "ERROR #17 t.asm(1): Invalid bit number.\n"}));

// These operands would overflow or shift out of range in plain C++ signed arithmetic, so the
// functions have to settle each result themselves. Calling them directly shows all 32 bits.
TEST(ExpressionArithmetic, IsDefinedForEveryInput) {
  AsmContext ctx;
  const ExprValue min{INT32_MIN, ST_NUMBER};
  const ExprValue minus_one{-1, ST_NUMBER};
  const SourceLocation at{1, 1, 1, 1};
  EXPECT_EQ(binary(ctx, BinaryOp::Div, min, minus_one, at).value, INT32_MIN);
  EXPECT_EQ(binary(ctx, BinaryOp::Mod, min, minus_one, at).value, 0);
  EXPECT_EQ(binary(ctx, BinaryOp::Add, {INT32_MAX, ST_NUMBER}, {1, ST_NUMBER}, at).value, INT32_MIN);
  EXPECT_EQ(binary(ctx, BinaryOp::Sub, min, {1, ST_NUMBER}, at).value, INT32_MAX);
  EXPECT_EQ(binary(ctx, BinaryOp::Mul, min, minus_one, at).value, INT32_MIN);
  EXPECT_EQ(binary(ctx, BinaryOp::Shl, {1, ST_NUMBER}, {31, ST_NUMBER}, at).value, INT32_MIN);
  // A count of -1 becomes 31 modulo 32, and of the two set bits in 3 only the lowest remains, as
  // bit 31.
  EXPECT_EQ(binary(ctx, BinaryOp::Shl, {3, ST_NUMBER}, {-1, ST_NUMBER}, at).value, INT32_MIN);
  EXPECT_EQ(binary(ctx, BinaryOp::Shr, min, {63, ST_NUMBER}, at).value, -1);
  EXPECT_EQ(unary(UnaryOp::Neg, min).value, INT32_MIN);
  EXPECT_EQ(unary(UnaryOp::High, min).value, 0);
  EXPECT_EQ(bit_address(ctx, {INT32_MIN, ST_NUMBER}, {INT32_MAX, ST_NUMBER}, at).type, ST_BIT);
  // A zero divisor of undefined type, as a forward reference may have, gives an undefined 0 rather
  // than a real quotient.
  ExprValue forward = binary(ctx, BinaryOp::Div, {10, ST_NUMBER}, {0, ST_UNDEF}, at);
  EXPECT_EQ(forward.value, 0);
  EXPECT_EQ(forward.type, ST_UNDEF);
}

// An undefined operand makes the result undefined whatever the operator. Otherwise an additive
// operator keeps equal types, lets a number take the other side's type, and turns two different
// segments into a number; other operators give a number.
TEST(ExpressionTypes, FollowTheOperator) {
  struct {
    uint8_t left, right;
    bool additive;
    uint8_t result;
  } const cases[] = {
      {ST_CODE, ST_CODE, true, ST_CODE},     {ST_CODE, ST_NUMBER, true, ST_CODE},
      {ST_NUMBER, ST_XDATA, true, ST_XDATA}, {ST_CODE, ST_DATA, true, ST_NUMBER},
      {ST_UNDEF, ST_CODE, true, ST_UNDEF},   {ST_CODE, ST_UNDEF, false, ST_UNDEF},
      {ST_CODE, ST_CODE, false, ST_NUMBER},  {ST_BIT, ST_NUMBER, false, ST_NUMBER},
  };
  for (const auto& c : cases) EXPECT_EQ(compType(c.left, c.right, c.additive), c.result);
}

class LineErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(LineErrors, AreReportedOnceWithNumberAndText) {
  Assembly a = assemble_grammar(GetParam().source);
  // The whole error output is compared, so a message repeated in the second pass would fail the
  // case.
  EXPECT_EQ(a.run.err, GetParam().err);
  // The expected status follows from the expected text: a case with only a warning or a #message
  // must exit with 0.
  EXPECT_EQ(a.run.status, std::string(GetParam().err).find("ERROR") != std::string::npos ? 1 : 0);
}

// One mistake may yield several messages, and their order counts: a repeated label is both a
// duplicate symbol and a duplicate label. In #error and #warning numbers are printed as four hex
// digits, so the still undefined X and the 5 become 00000005 after the text, whose %s stays as
// written. 'ab' in #message is the number 6162H.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineErrors,
    ::testing::Values(ErrorCase{"A1: nop\nA1: nop\n end\n",
                                "ERROR #3  t.asm(2): Duplicate symbol.\nERROR #3  t.asm(2): Duplicate label.\n"},
                      ErrorCase{"X EQU 5\nX SET 6\n end\n", "ERROR #25 t.asm(2): Attempt to SET an EQU symbol.\n"},
                      ErrorCase{"Y SET 1\nY EQU 2\n end\n",
                                "ERROR #24 t.asm(2): Attempting to EQU a previously SET symbol.\n"},
                      ErrorCase{"X EQU 5\nX EQU 6\n end\n", "ERROR #3  t.asm(2): Duplicate symbol.\n"},
                      ErrorCase{"R EQU R3\nR EQU R4\n end\n", "ERROR #3  t.asm(2): Duplicate symbol.\n"},
                      ErrorCase{"FOO BAR\n end\n", "ERROR #8  t.asm(1): Illegal assembly line.\n"},
                      ErrorCase{"L: EQU 5\n end\n", "ERROR #8  t.asm(1): Illegal assembly line.\n"},
                      // An operand list that breaks off: error 20 names the operand by the
                      // mnemonic and the first operand; nothing is placed.
                      ErrorCase{" mov a,\n end\n", "ERROR #20 t.asm(1): Illegal operand.\n"},
                      ErrorCase{" add a,,\n end\n", "ERROR #20 t.asm(1): Illegal operand.\n"},
                      ErrorCase{" mov a,#IFLAG\n end\n", "ERROR #20 t.asm(1): Illegal operand.\n"},
                      ErrorCase{" xrl 30h,+\n end\n", "ERROR #20 t.asm(1): Illegal operand.\n"},
                      ErrorCase{" mov @r2,,\n end\n",
                                "ERROR #21 t.asm(1): Illegal indirect register.\n"
                                "ERROR #20 t.asm(1): Illegal operand.\n"},
                      ErrorCase{" mov /dptr,#\n end\n", "ERROR #20 t.asm(1): Illegal operand.\n"},
                      ErrorCase{" orl c,,\n end\n", "ERROR #20 t.asm(1): Illegal operand, expected bit.\n"},
                      ErrorCase{" djnz r0,,\n end\n", "ERROR #20 t.asm(1): Illegal 2nd operand.\n"},
                      ErrorCase{" djnz 30h,#IFLAG\n end\n", "ERROR #20 t.asm(1): Illegal 2nd operand.\n"},
                      ErrorCase{" djnz ,$\n end\n", "ERROR #20 t.asm(1): Illegal operand.\n"},
                      ErrorCase{" cjne @r1,,$\n end\n", "ERROR #20 t.asm(1): Illegal operand.\n"},
                      ErrorCase{" cjne #1\n end\n", "ERROR #20 t.asm(1): Illegal operand.\n"},
                      ErrorCase{" inc ,\n end\n", "ERROR #20 t.asm(1): Illegal operand.\n"},
                      // The rest of the line is skipped: what it holds is never scanned.
                      ErrorCase{" add a,,)\"\n end\n", "ERROR #20 t.asm(1): Illegal operand.\n"},
                      ErrorCase{" add a,\"text\" x\n end\n", "ERROR #20 t.asm(1): Illegal operand.\n"},
                      // CJNE Rn,#data keeps its bytes and the line goes on after the bad token.
                      ErrorCase{" cjne r1,#5,,\n end\n", "ERROR #20 t.asm(1): Illegal 3rd operand.\n"},
                      ErrorCase{" cjne r1,#5,#IFLAG\n end\n",
                                "ERROR #20 t.asm(1): Illegal 3rd operand.\n"
                                "ERROR #29 t.asm(1): Expected EOL or comment.\n"},
                      // A complete instruction stands; what follows is junk.
                      ErrorCase{" add a,r0,\n end\n", "ERROR #29 t.asm(1): Expected EOL or comment.\n"},
                      ErrorCase{" add a,r0,,x\n end\n", "ERROR #29 t.asm(1): Expected EOL or comment.\n"},
                      // The register name B of a data-pointer alias is a name, never a value:
                      // another name is error 20 alone, whether it is defined or not.
                      ErrorCase{" movx @dptr,qq\n end\n",
                                "ERROR #15 t.asm(1): Illegal dptr instruction.\n"
                                "ERROR #20 t.asm(1): Illegal operand.\n"},
                      ErrorCase{" movc qq,@dptr++\n end\n",
                                "ERROR #15 t.asm(1): Illegal dptr instruction.\n"
                                "ERROR #20 t.asm(1): Illegal operand.\n"},
                      // ... while an undefined name used as a value is reported, in source order.
                      ErrorCase{" movx @dptr,qq+1\n end\n",
                                "ERROR #20 t.asm(1): Illegal operand.\nERROR #2  t.asm(1): Undefined symbol.\n"},
                      ErrorCase{" mov qq,yy/0\n end\n",
                                "ERROR #2  t.asm(1): Undefined symbol.\nERROR #2  t.asm(1): Undefined symbol.\n"
                                "ERROR #16 t.asm(1): Divide by zero.\nERROR #13 t.asm(1): Expression is undefined.\n"
                                "ERROR #13 t.asm(1): Expression is undefined.\n"},
                      ErrorCase{" end\n nop\n", "ERROR #9  t.asm(2): command past END statement.\n"},
                      ErrorCase{" nop nop\n end\n", "ERROR #29 t.asm(1): Expected EOL or comment.\n"},
                      ErrorCase{"MACRO\n end\n", "ERROR #45 t.asm(1): Illegal or missing macro name.\n"},
                      ErrorCase{"LOCAL x\n end\n", "ERROR #47 t.asm(1): LOCAL instruction outside macro!.\n"},
                      ErrorCase{"$ (x)\n end\n", "ERROR #37 t.asm(1): Illegal control statement.\n"},
                      ErrorCase{"#error \"bad %s\" X 5\nX EQU 2\n end\n",
                                "ERROR #2  t.asm(1): Undefined symbol.\nERROR #0  t.asm(1): bad %s00000005.\n"},
                      ErrorCase{"#warning \"watch\" 1\n#pragma \"x\"\n end\n", "WARNING: t.asm (1), watch0001.\n"},
                      ErrorCase{"#message 'ab' \"cde\"\n end\n", "6162cde\n"},
                      ErrorCase{"X SET Y\nY EQU 1\nX SET X + 1\n end\n", ""},
                      ErrorCase{" nop\n", "ERROR #6  t.asm(1): Missing END directive.\n"}));

// A label with only a comment or nothing behind it takes no space, so L1, L2 and L3 all stand at
// 1, just after the nop. The sjmp is two bytes long, which puts L4 at 3.
TEST(Labels, TakeTheLocationBeforeTheirStatementAndAdvanceByIt) {
  Assembly a = assemble_grammar("L0: nop\nL1: ; comment only\nL2:\nL3: sjmp L0\nL4: mov a,#1\n end\n");
  EXPECT_EQ(symbol_row(a.listing, "L0"), " CODE     0000         1");
  EXPECT_EQ(symbol_row(a.listing, "L1"), " CODE     0001         2");
  EXPECT_EQ(symbol_row(a.listing, "L2"), " CODE     0001         3");
  EXPECT_EQ(symbol_row(a.listing, "L3"), " CODE     0001         4");
  EXPECT_EQ(symbol_row(a.listing, "L4"), " CODE     0003         5");
  EXPECT_EQ(a.run.err, "");
}

// L gets the location after the nop, 1, with type CODE; the 5 of the rejected EQU does not reach
// it.
TEST(Labels, InFrontOfADirectiveAreStillDefined) {
  Assembly a = assemble_grammar(" nop\nL: EQU 5\n end\n");
  EXPECT_EQ(symbol_row(a.listing, "L"), " CODE     0001         2");
  EXPECT_EQ(a.run.err, "ERROR #8  t.asm(2): Illegal assembly line.\n");
}

// An alias has the type REGISTER, and its value column holds the register's name instead of a
// number. The dotted and # spellings define symbols just as EQU and SET do, with a comma, an
// equals sign or only a space before the value.
TEST(Definitions, MakeRegisterAndAccumulatorAliases) {
  Assembly a = assemble_grammar("CNT EQU R5\nACCU EQU A\nTMP SET R2\n.equ V, 7\n.set W = 8\n#define Q 9\n end\n");
  EXPECT_EQ(symbol_row(a.listing, "CNT"), " REGISTER   R5         1");
  EXPECT_EQ(symbol_row(a.listing, "ACCU"), " REGISTER    A         2");
  EXPECT_EQ(symbol_row(a.listing, "TMP"), " REGISTER   R2         3");
  EXPECT_EQ(symbol_row(a.listing, "V"), " NUMBER   0007         4");
  EXPECT_EQ(symbol_row(a.listing, "W"), " NUMBER   0008         5");
  EXPECT_EQ(symbol_row(a.listing, "Q"), " NUMBER   0009         6");
  EXPECT_EQ(a.run.err, "");
}

// The value is stored although the line as a whole is rejected, so later uses of X do not add
// undefined symbol errors.
TEST(Definitions, ACompleteEquWithTrailingTextStillDefines) {
  Assembly a = assemble_grammar("X EQU 5 junk\n end\n");
  EXPECT_EQ(symbol_row(a.listing, "X"), " NUMBER   0005         1");
  EXPECT_EQ(a.run.err, "ERROR #8  t.asm(1): Illegal assembly line.\n");
}

// A definition places no bytes, so the listing uses that space for a type letter and the value: N
// for a number, R for a register, B for a bit. 20H.1 is bit address 01.
TEST(Definitions, ShowTheirTypeAndValueInTheCodeColumn) {
  Assembly a = assemble_grammar("X EQU 1234H\nR EQU R3\nB1 BIT 20H.1\n end\n");
  EXPECT_NE(a.listing.find("    1:           N      1234    X EQU 1234H\n"), std::string::npos) << a.listing;
  EXPECT_NE(a.listing.find("    2:           R        R3    R EQU R3\n"), std::string::npos);
  EXPECT_NE(a.listing.find("    3:           B        01    B1 BIT 20H.1\n"), std::string::npos);
}

// Their values are read in the notations of the source's numbers.
TEST(CommandLineDefines, AreFoundWhateverTheirCase) {
  // foo is 5 and BAR is 10H with type CODE through the suffix :C, so their sum is CODE 0015. A
  // name without a value is -1, shown as FFFF.
  Assembly a = assemble_grammar("X EQU foo + BAR\nY EQU bare\nZ EQU hex\n end\n",
                                {"-D", "foo=5", "-D", "Bar=0x10:C", "-D", "bare", "--define", "hex=08000h"});
  EXPECT_EQ(symbol_row(a.listing, "X"), " CODE     0015         1");
  EXPECT_EQ(symbol_row(a.listing, "Y"), " NUMBER   FFFF         2");
  EXPECT_EQ(symbol_row(a.listing, "Z"), " NUMBER   8000         3");
  EXPECT_EQ(a.run.err, "");
}

// UNK begins in column 7, so the caret follows 31 + 7 = 38 spaces. The line itself shows U and
// 0000 for the undefined value, and a blank line closes the block.
TEST(Listing, ErrorsAreMarkedUnderTheirLine) {
  Assembly a = assemble_grammar("X EQU UNK\n end\n");
  EXPECT_NE(a.listing.find("    1:           U      0000    X EQU UNK\n" + std::string(38, ' ') +
                           "^\nERROR #2:                 @@@@@ Undefined symbol @@@@@\n\n"),
            std::string::npos)
      << a.listing;
}

TEST(Listing, LabelErrorsStandUnderTheLabelsLine) {
  // Found before the rest of the line is listed, not under the line after it.
  Assembly a = assemble_grammar("lab:\tnop\nlab:\tnop\n\tnop\n end\n");
  EXPECT_NE(a.listing.find("    2:      0001 00             lab:\tnop\n" + std::string(32, ' ') +
                           "^\nERROR #3:                 @@@@@ Duplicate label @@@@@\n\n"
                           "    3:      0002 00             \tnop\n    4:"),
            std::string::npos)
      << a.listing;
}

// The parser reads the source once per pass and its own message is not held back by a pass mask,
// so it appears twice, while error 8 is printed in the first pass only.
TEST(Verbose, ShowsTheParsersMessagesInBothPasses) {
  ScratchDir dir("verbose");
  write_file("t.asm", "FOO BAR\n end\n");
  RunResult run = run_voltax({"--verbose", "t.asm"});
  EXPECT_EQ(run.err,
            "line 1: syntax error, unexpected SYMBOL at BAR\n"
            "ERROR #8  t.asm(1): Illegal assembly line.\n"
            "line 1: syntax error, unexpected SYMBOL at BAR\n");
}

TEST(Instructions, GoThroughTheEncoderIntoTheImage) {
  Assembly a = assemble_grammar("start: mov a,#12h\n sjmp start\n end\n", {"-o", "t.hex"});
  // The sjmp ends at address 4 and goes back to 0, an offset of -4 or FC. The record's bytes 04,
  // 00, 00, 00, 74, 12, 80 and FC add up to 206H, and the checksum FA brings the low byte to zero.
  EXPECT_EQ(a.hex, ":04000000741280FCFA\r\n:00000001FF\r\n");
  EXPECT_NE(a.listing.find("    1:      0000 74 12          start: mov a,#12h\n"), std::string::npos) << a.listing;
  EXPECT_NE(a.listing.find("    2:      0002 80 FC           sjmp start\n"), std::string::npos) << a.listing;
}

}  // namespace
