// Macros and repeat blocks: the text steps of an expansion, argument forms,
// and the errors of definitions, calls and runaway nesting.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lex.h"
#include "macro.h"
#include "voltax_child.h"
#include "voltax_support.h"

namespace {

using voltax_test::Assembly;
using voltax_test::ErrorCase;
using voltax_test::read_file;
using voltax_test::run_voltax;
using voltax_test::RunResult;
using voltax_test::ScratchDir;
using voltax_test::write_file;

Assembly assemble_macro(const std::string& text) { return voltax_test::assemble_in("macro", text); }

struct ReplaceCase {
  const char* text;
  const char* name;
  const char* replacement;  // an empty one deletes the word
  const char* expected;
};

TEST(MacroText, WholeWordsAreReplacedOutsideQuotesAndComments) {
  const ReplaceCase cases[] = {
      {"mov a,#x+X1+xx\n", "X", "5", "mov a,#5+X1+xx\n"},           {"1x x_ ?x\n", "x", "Q", "1Q x_ ?x\n"},
      {"db \"x\",'x',\"&x\"\n", "X", "7", "db \"x\",'x',\"&7\"\n"}, {"nop ; x &x\nx\n", "x", "9", "nop ; x &9\n9\n"},
      {"db 'it\"s x' x\n", "x", "1", "db 'it\"s x' 1\n"},           {"a x b\n", "x", "", "a  b\n"},
  };
  for (const ReplaceCase& c : cases) EXPECT_EQ(strrplc(c.text, c.name, c.replacement), c.expected) << c.text;
}

TEST(MacroText, AmpersandRunsLoseOneAndDoubleSemicolonNotesAreCut) {
  EXPECT_EQ(strpamp("a&b \"&&\" ;&&&"), "ab \"&\" ;&&");
  EXPECT_EQ(strpcmt(" db 'text' ;; note\n"), " db 'text' \n");
  EXPECT_EQ(strpcmt(" db ';;' ; kept\n"), " db ';;' ; kept\n");
  EXPECT_EQ(strpcmt(" nop"), " nop\n");
}

TEST(MacroText, ExpressionArgumentsAreSigned16BitNumbers) {
  for (auto [value, text] : {std::pair{65535, "-1"}, {0x12345, "9029"}, {-2, "-2"}, {7, "7"}}) {
    std::unique_ptr<std::string> made(arg_number(value));
    EXPECT_EQ(*made, text);
  }
}

// Parameters are replaced one after the other, each over the text the ones before
// left: an argument may name a later parameter, or open a quote or a comment that
// hides one.
TEST(MacroText, EachParameterIsReplacedInTheTextTheOnesBeforeLeft) {
  struct {
    const char* source;
    const char* expanded;  // the expansion's listed line
  } const cases[] = {
      {"MC MACRO X, Y\n db X\n ENDM\n MC Y, 5\n", "    5+1     0000 05              db 5\n"},
      {"MC MACRO X, Y\n db X,Y,X\n ENDM\n MC !\", 1\n", "    5+1     0000 2C 59 2C        db \",Y,\"\n"},
      {"MC MACRO X, Y\n db Y X Y\n ENDM\n MC !;, 2\n", "    5+1     0000 02              db 2 ; Y\n"},
      // Calls of one body mix both kinds of arguments: each call reads the body afresh.
      {"MC MACRO X, Y\n db X,Y\n ENDM\n MC 1, 2\n MC Y, 5\n MC 3, 4\n",
       "    5+1     0000 01 02           db 1,2\n    6:                           MC Y, 5\n"
       "    7+1     0002 05 05           db 5,5\n    8:                           MC 3, 4\n"
       "    9+1     0004 03 04           db 3,4\n"},
  };
  for (const auto& c : cases) {
    Assembly a = assemble_macro(std::string(c.source) + " end\n");
    EXPECT_EQ(a.run.err, "") << c.source;
    EXPECT_NE(a.listing.find(c.expanded), std::string::npos) << a.listing;
  }
}

struct ArgCase {
  const char* call;
  const char* symbol;  // the name the body defines from both parameters
};

void PrintTo(const ArgCase& c, std::ostream* os) { *os << c.call; }

class MacroArguments : public ::testing::TestWithParam<ArgCase> {};

TEST_P(MacroArguments, BuildTheParameterTexts) {
  Assembly a = assemble_macro(std::string("MC MACRO X, Y\nS_&X&_&Y EQU 1\n ENDM\n") + GetParam().call + "\n end\n");
  EXPECT_EQ(a.run.err, "");
  EXPECT_NE(a.listing.find("\n" + std::string(GetParam().symbol) + " "), std::string::npos) << a.listing;
}

INSTANTIATE_TEST_SUITE_P(Forms, MacroArguments,
                         ::testing::Values(ArgCase{" MC a,b", "S_A_B"}, ArgCase{" MC a,,c", "S_A_"},
                                           ArgCase{" MC p q , r", "S_PQ_R"}, ArgCase{" MC %3+4,x", "S_7_X"},
                                           ArgCase{" MC <ab>,!c", "S_AB_C"}, ArgCase{" MC a&b,c", "S_AB_C"},
                                           ArgCase{" MC a", "S_A_"}));

class MacroErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(MacroErrors, AreReportedAndAssemblyGoesOn) {
  Assembly a = assemble_macro(GetParam().source);
  EXPECT_EQ(a.run.status, 1);
  EXPECT_EQ(a.run.err, GetParam().err);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MacroErrors,
    ::testing::Values(
        ErrorCase{" EXITM\n end\n", "ERROR #46 t.asm(1): EXITM outside of a macro.\n"},
        ErrorCase{" ENDM\n end\n", "ERROR #46 t.asm(1): ENDM without MACRO.\n"},
        ErrorCase{"MC MACRO A1, a1\n ENDM\n end\n", "ERROR #48 t.asm(1): Illegal parameter specification.\n"},
        ErrorCase{"MC MACRO P\n LOCAL P\n nop\n ENDM\n MC\n end\n",
                  "ERROR #0  t.asm(2): Symbol already a parameter.\n"},
        ErrorCase{"MC MACRO\n nop\n LOCAL L\n ENDM\n end\n", "ERROR #0  t.asm(3): LOCAL not allowed in MACRO body.\n"},
        ErrorCase{" REPT 1\n nop\n LOCAL L\n ENDM\n end\n",
                  "ERROR #47 t.asm(3): LOCAL not allowed in MACRO body.\n"
                  "ERROR #47 t.asm(3) REPT: LOCAL instruction outside macro!.\n"},
        ErrorCase{" LOCAL L\n end\n", "ERROR #47 t.asm(1): LOCAL instruction outside macro!.\n"},
        ErrorCase{"K EQU 1\nK MACRO\n ENDM\n end\n",
                  "ERROR #3  t.asm(2): Duplicate symbol.\nERROR #45 t.asm(2): Illegal or missing macro name.\n"},
        ErrorCase{"K EQU 1\n K\n end\n", "ERROR #45 t.asm(2): symbol is not a macro!.\n"},
        ErrorCase{"MC MACRO\n ENDM\n MC\n end\n",
                  "ERROR #0  t.asm(3): Missing macro body.\nERROR #0  t.asm(3): Missing macro body.\n"},
        ErrorCase{"MM MACRO\n IF 0\n ENDM\n MM\n end\n", "ERROR #44 t.asm(2) MM: Missing ENDIF.\n"},
        ErrorCase{" REPT 2\n IF 1\n ENDM\n end\n",
                  "ERROR #44 t.asm(2) REPT: Missing ENDIF.\n"
                  "ERROR #44 t.asm(2) REPT: Missing ENDIF.\n"}));

struct LabelledCase {
  const char* source;  // "$XREF" stands before it, " end" after it
  const char* hex;
  const char* listed;  // the labelled line and what follows it in the listing
  const char* xref;    // the label's cross-reference row
};

void PrintTo(const LabelledCase& c, std::ostream* os) { *os << c.source; }

class LabelledExpansions : public ::testing::TestWithParam<LabelledCase> {};

// A label may stand before a macro call or a REPT line: it takes the counter before
// the expansion, which then plays as without it. Both passes must agree on every
// label (pass 2 would report a synchronization error).
TEST_P(LabelledExpansions, DefineTheLabelBeforeTheExpansion) {
  const LabelledCase& c = GetParam();
  Assembly a = assemble_macro(std::string("$XREF\n") + c.source + " end\n");
  EXPECT_EQ(a.run.err, "");
  EXPECT_EQ(a.hex, c.hex);
  EXPECT_NE(a.listing.find(c.listed), std::string::npos) << a.listing;
  EXPECT_NE(a.listing.find(c.xref), std::string::npos) << a.listing;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, LabelledExpansions,
    ::testing::Values(
        // A label referred to before and after its line.
        LabelledCase{"SHIFT MACRO X,Y\n mov X,Y\n ENDM\n sjmp MAIN\nMAIN: SHIFT P1,P3\n sjmp MAIN\n",
                     ":07000000800085B09080FB39\r\n:00000001FF\r\n",
                     "    6:                          MAIN: SHIFT P1,P3\n"
                     "    7+1     0002 85 B0 90        mov P1,P3\n",
                     "MAIN                             CODE     0002         6     5     8\n"},
        LabelledCase{" sjmp L1\nL1: REPT 2\n inc a\n ENDM\n sjmp L1\n", ":060000008000040480FCF6\r\n:00000001FF\r\n",
                     "    3:           N      0002    L1: REPT 2\n"
                     "    4:                           inc a\n"
                     "    5:                           ENDM\n"
                     "    6+1     0002 04              inc a\n",
                     "L1                               CODE     0002         3     2     8\n"},
        // A labelled REPT in a body still nests: its ENDM does not end the definition.
        LabelledCase{"MM MACRO\nAGAIN: REPT 2\n inc a\n ENDM\n dec a\n ENDM\n MM\n sjmp AGAIN\n",
                     ":0500000004041480FB64\r\n:00000001FF\r\n",
                     "    9+1          N      0002    AGAIN: REPT 2\n"
                     "   10+1                          inc a\n",
                     "AGAIN                            CODE     0000         9    15\n"},
        LabelledCase{" REPT 2\n LOCAL L\nL: REPT 2\n inc a\n ENDM\n sjmp L\n ENDM\n",
                     ":08000000040480FC040480FCF0\r\n:00000001FF\r\n",
                     "   15+1          N      0002    ??0001: REPT 2\n"
                     "   16+1                          inc a\n",
                     "??0001                           CODE     0004        15    20\n"},
        LabelledCase{"INNER MACRO\n inc a\n ENDM\nOUTER MACRO\n LOCAL L\nL: INNER\n sjmp L\n ENDM\n OUTER\n OUTER\n",
                     ":060000000480FD0480FDF8\r\n:00000001FF\r\n",
                     "   15+1                         ??0001: INNER\n"
                     "   16+2     0003 04              inc a\n",
                     "??0001                           CODE     0003        15    17\n"},
        // In a taken branch the label and the expansion stand; a skipped one records nothing.
        LabelledCase{"MOVE MACRO X,Y\n mov X,Y\n ENDM\n IF 1\nT: MOVE P1,P3\n ELSE\nE: MOVE P3,P1\n ENDIF\n"
                     " IF 0\nS: REPT 2\n inc a\n ENDM\n ENDIF\n sjmp T\n",
                     ":0500000085B09080FBBB\r\n:00000001FF\r\n",
                     "    6:                          T: MOVE P1,P3\n"
                     "    7+1     0000 85 B0 90        mov P1,P3\n",
                     "T                                CODE     0000         6    16\n"},
        LabelledCase{" nop\nZ: REPT 0\n inc a\n ENDM\n sjmp Z\n", ":030000000080FE7F\r\n:00000001FF\r\n",
                     "    3:           N      0000    Z: REPT 0\n",
                     "Z                                CODE     0001         3     6\n"}));

struct RepeatCountCase {
  const char* source;
  const char* err;
  const char* hex;
  const char* listed;
};

void PrintTo(const RepeatCountCase& c, std::ostream* os) { *os << c.source; }

class RepeatCounts : public ::testing::TestWithParam<RepeatCountCase> {};

// Pass 1 must know a repeat count, as it must know an ORG address: a count defined
// further down gets one error on its REPT line and the block plays in neither pass, so
// the lines after it stand where pass 1 put them.
TEST_P(RepeatCounts, ThatPassOneCannotKnowPlayNothing) {
  const RepeatCountCase& c = GetParam();
  Assembly a = assemble_macro(std::string(c.source) + " end\n");
  EXPECT_EQ(a.run.err, c.err);
  EXPECT_EQ(a.hex, c.hex);
  EXPECT_NE(a.listing.find(c.listed), std::string::npos) << a.listing;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, RepeatCounts,
    ::testing::Values(
        RepeatCountCase{"LR: REPT CNT\n nop\n ENDM\nA1: sjmp A1\nCNT EQU 2\n",
                        "ERROR #10 t.asm(1): expression must be known on pass 1.\n",
                        ":0200000080FE80\r\n:00000001FF\r\n",
                        "    1:           U      0000    LR: REPT CNT\n"
                        "                                         ^\n"
                        "ERROR #10:                @@@@@ expression must be known on pass 1 @@@@@\n\n"
                        "    2:                           nop\n"
                        "    3:                           ENDM\n"
                        "    4:      0000 80 FE          A1: sjmp A1\n"},
        RepeatCountCase{
            " REPT NEVER\n nop\n ENDM\n inc a\n",
            "ERROR #10 t.asm(1): expression must be known on pass 1.\nERROR #2  t.asm(1): Undefined symbol.\n",
            ":0100000004FB\r\n:00000001FF\r\n", "    4:      0000 04              inc a\n"},
        RepeatCountCase{"R MACRO N\n REPT N\n inc a\n ENDM\n ENDM\n R LATER\n sjmp $\nLATER EQU 3\n",
                        "ERROR #10 t.asm(2) R: expression must be known on pass 1.\n",
                        ":0200000080FE80\r\n:00000001FF\r\n", "   10:      0000 80 FE           sjmp $\n"}));

TEST(Macros, AnOpenIfOfAnExpansionEndsWithItAndTheCallerGoesOn) {
  Assembly a = assemble_macro("MM MACRO\n IF 0\n ENDM\n MM\n inc a\n end\n");
  EXPECT_EQ(a.hex, ":0100000004FB\r\n:00000001FF\r\n");
}

TEST(Macros, ExitmEndsARepeatBlockWithItsIteration) {
  Assembly a = assemble_macro(" REPT 3\n inc a\n EXITM\n ENDM\n REPT 2\n dec a\n ENDM\n end\n");
  EXPECT_EQ(a.run.err, "");
  EXPECT_EQ(a.hex, ":03000000041414D1\r\n:00000001FF\r\n");
}

// A negative count plays the body once, down to the least 32-bit count however it is spelt.
TEST(Macros, ANegativeRepeatCountPlaysTheBodyOnce) {
  for (const char* count : {"-1", "80000000h", "NOT 7FFFFFFFh", "-2147483648"}) {
    SCOPED_TRACE(count);
    Assembly a = assemble_macro(std::string(" REPT ") + count + "\n inc a\n ENDM\n end\n");
    EXPECT_EQ(a.run.err, "");
    EXPECT_EQ(a.run.status, 0);
    EXPECT_EQ(a.hex, ":0100000004FB\r\n:00000001FF\r\n");
  }
}

TEST(Macros, NestedRepeatBlocksPlayEachIterationOfTheInnerOne) {
  Assembly a = assemble_macro(" REPT 2\n REPT 0\n nop\n ENDM\n REPT 2\n inc a\n ENDM\n ENDM\n end\n");
  EXPECT_EQ(a.run.err, "");
  EXPECT_EQ(a.hex, ":0400000004040404EC\r\n:00000001FF\r\n");
}

size_t count_of(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

struct RunawayCase {
  const char* source;
  const char* bound;   // the one message of the bound: both passes meet it, pass 1 reports it
  size_t error_lines;  // everything reported, the bound included
};

void PrintTo(const RunawayCase& c, std::ostream* os) { *os << c.source; }

class RunawayExpansions : public ::testing::TestWithParam<RunawayCase> {};

// Once a bound is met nothing more is expanded in the pass: the bodies still
// waiting to be played add no messages (a macro calling itself twice used to run
// into 100,000 expansions, each repeating its body's errors).
TEST_P(RunawayExpansions, StopAtTheBoundWithFewMessages) {
  Assembly a = assemble_macro(GetParam().source);
  EXPECT_EQ(a.run.status, 1);
  EXPECT_EQ(count_of(a.run.err, GetParam().bound), 1u) << a.run.err.substr(0, 2000);
  EXPECT_EQ(count_of(a.run.err, "\n"), GetParam().error_lines) << a.run.err.substr(0, 2000);
  const std::string counted = "   Errors:   " + std::to_string(GetParam().error_lines) + "\n";
  EXPECT_NE(a.listing.find(counted), std::string::npos) << counted;
}

constexpr const char* kTooDeep = "Macros nested too deeply, R not expanded.\n";
constexpr const char* kTooManyRepeats = "Too many macro expansions, REPT not expanded.\n";

INSTANTIATE_TEST_SUITE_P(
    Sources, RunawayExpansions,
    ::testing::Values(RunawayCase{"R MACRO\n inc a\n R\n ENDM\n R\n end\n", kTooDeep, 1},
                      RunawayCase{"R MACRO\n R\n R\n ENDM\n R\n end\n", kTooDeep, 1},
                      // Each of the 256 expansions that ran reports its faulty line in pass 2.
                      RunawayCase{"R MACRO\n mov q,#1\n R\n R\n ENDM\n R\n end\n", kTooDeep, 1 + 256 * 2},
                      RunawayCase{"R MACRO\n REPT 2\n R\n ENDM\n ENDM\n R\n end\n", "Macros nested too deeply, ", 1},
                      RunawayCase{"Q MACRO\n R\n ENDM\nR MACRO\n Q\n Q\n ENDM\n R\n end\n",
                                  "Macros nested too deeply, ", 1},
                      RunawayCase{" REPT 1000000\n mov q,#1\n ENDM\n end\n", kTooManyRepeats, 1},
                      RunawayCase{" REPT 100001\n nop\n ENDM\n end\n", kTooManyRepeats, 1},
                      RunawayCase{" REPT 100000000\n nop\n ENDM\n end\n", kTooManyRepeats, 1},
                      RunawayCase{" REPT 7FFFFFFFh\n nop\n ENDM\n end\n", kTooManyRepeats, 1}));

// Lowered bounds show where they cut: a block that fits is played whole, one that
// does not is not started, and nothing after it in the pass is.
class ExpansionLimit : public ::testing::Test {
 protected:
  void SetUp() override { voltax_test::environment().bounds = {3, 6}; }
  void TearDown() override { voltax_test::environment().bounds = kDefaultExpansionBounds; }
};

TEST_F(ExpansionLimit, DepthCutsARecursionAtItsLevel) {
  Assembly a = assemble_macro("R MACRO\n inc a\n R\n ENDM\n R\n R\n end\n");
  EXPECT_EQ(count_of(a.run.err, kTooDeep), 1u) << a.run.err;
  EXPECT_EQ(a.hex, ":03000000040404F1\r\n:00000001FF\r\n");
}

TEST_F(ExpansionLimit, ABlockThatFitsIsPlayedWhole) {
  Assembly a = assemble_macro(" REPT 6\n inc a\n ENDM\n end\n");
  EXPECT_EQ(a.run.err, "");
  EXPECT_EQ(a.hex, ":06000000040404040404E2\r\n:00000001FF\r\n");
}

TEST_F(ExpansionLimit, ABlockThatCannotFinishIsNotStartedNorAnythingAfterIt) {
  Assembly a = assemble_macro("M1 MACRO\n inc a\n ENDM\n M1\n REPT 6\n dec a\n ENDM\n M1\n nop\n end\n");
  EXPECT_EQ(a.run.status, 1);
  EXPECT_EQ(a.run.err, "ERROR #0  t.asm(7): Too many macro expansions, REPT not expanded.\n");
  EXPECT_EQ(a.hex, ":020000000400FA\r\n:00000001FF\r\n");
}

TEST_F(ExpansionLimit, IsMetInsideNestedBlocks) {
  // The outer block's second iteration leaves one expansion for an inner block of three.
  Assembly a = assemble_macro(" REPT 2\n REPT 3\n inc a\n ENDM\n ENDM\n end\n");
  EXPECT_EQ(count_of(a.run.err, kTooManyRepeats), 1u) << a.run.err;
  EXPECT_EQ(a.hex, ":03000000040404F1\r\n:00000001FF\r\n");
}

// An expansion is scanned from its text, yet each of its lines must fit the read
// buffer as a file's line must: an argument used twice can make a line too long
// (one far too long used to overrun the scanner's state buffer).
TEST(Macros, AnExpandedLineLongerThanTheBufferEndsTheRunWithStatusTwo) {
  struct {
    size_t digits;  // the argument; the line is " db ", the argument twice and a comma
    int status;
  } const cases[] = {{kReadBufferSize / 2 - 4, 0}, {kReadBufferSize / 2 - 3, 2}, {12000, 2}};
  for (const auto& c : cases) {
    std::string one(c.digits, '0');
    one.back() = '1';
    Assembly a = assemble_macro("TWICE MACRO X\n db X,X\n ENDM\n TWICE " + one + "\n end\n");
    EXPECT_EQ(a.run.status, c.status) << c.digits;
    if (c.status == 0) {
      EXPECT_EQ(a.hex, ":020000000101FC\r\n:00000001FF\r\n");
    } else {
      EXPECT_EQ(a.run.err, "t.asm(4): Line too long: a line may hold up to 16382 characters (in TWICE, line 2)\n");
    }
  }
}

// The include bound stops the pass that meets it: one report, as for the other bounds.
TEST(Macros, AFileThatIncludesItselfStopsThePass) {
  Assembly a = assemble_macro("$include(t.asm)\n end\n");
  EXPECT_EQ(a.run.status, 2);
  EXPECT_EQ(count_of(a.run.err, "Include files nested too deeply, t.asm not included.\n"), 1u) << a.run.err;
}

using SourceFiles = std::vector<std::pair<std::string, std::string>>;

// f.asm includes f1.inc, which includes f2.inc, and so on to f41.inc, each include after a
// label or at the start of its line; each file puts its number.
SourceFiles include_chain(const std::string& before_include) {
  SourceFiles files = {{"f.asm", before_include + "$include(f1.inc)\n end\n"}};
  for (int i = 1; i <= 40; ++i)
    files.push_back({"f" + std::to_string(i) + ".inc",
                     before_include + "$include(f" + std::to_string(i + 1) + ".inc)\n db " + std::to_string(i) + "\n"});
  files.push_back({"f41.inc", " db 41\n"});
  return files;
}

// An include is one thing wherever the scanner meets it. Where it begins its line (blanks
// before it, or the control line that begins it), the file's lines come in place of the next
// ones: a file that reaches itself, or a chain past the bound, gives one error and ends the
// pass, nothing written. Anywhere else on a line the scanner would switch files before the
// grammar took what stands before it (a label defined again at every level, an IF opened in the
// included file, an ENDM or EXITM taking effect after its lines): it is refused, one error of
// its line, which is kept. Every form ends of itself, at once.
TEST(Macros, AnIncludeEndsWithOneErrorWhereverItStandsOnItsLine) {
  const std::string self = " nop\n end\n";
  const struct {
    const char* what;
    SourceFiles files;  // f.asm is assembled
    bool refused;       // refused where it stands, else past the bound
  } cases[] = {
      {"at the start of its line", {{"f.asm", "$include(f.asm)" + self}}, false},
      {"indented", {{"f.asm", "   $include(f.asm)" + self}}, false},
      {"after a tab", {{"f.asm", "\t$include(f.asm)\n" + self}}, false},
      {"in a control line", {{"f.asm", "$nolist include(f.asm)\n" + self}}, false},
      {"inside IF", {{"f.asm", " if 1\n $include(f.asm)\n endif\n" + self}}, false},
      {"inside ELSE", {{"f.asm", " if 0\n else\n $include(f.asm)\n endif\n" + self}}, false},
      {"in a macro body", {{"f.asm", "mm macro\n $include(f.asm)\n endm\n mm\n" + self}}, false},
      {"in a repeat block", {{"f.asm", " rept 2\n $include(f.asm)\n endm\n" + self}}, false},
      {"met in pass 2 only", {{"f.asm", " if x\n $include(f.asm)\n endif\nx equ 1\n" + self}}, false},
      {"by another name of the file", {{"f.asm", "$include(./f.asm)\n" + self}}, false},
      {"two files including each other",
       {{"f.asm", "$include(b.asm)\n" + self}, {"b.asm", "$include(f.asm)\n nop\n"}},
       false},
      {"a chain of 40 at the start of lines", include_chain(""), false},
#ifndef _WIN32
      // (Under Wine the test cannot make a link.)
      {"through a link", {{"f.asm", "$include(g.asm)\n" + self}}, false},
#endif
      {"after a label", {{"f.asm", "L: $include(f.asm)\n" + self}}, true},
      {"after an instruction", {{"f.asm", " nop $include(f.asm)\n" + self}}, true},
      {"after a directive", {{"f.asm", " org 0 $include(f.asm)\n" + self}}, true},
      {"as #include after a label", {{"f.asm", "L: #include \"f.asm\"\n" + self}}, true},
      {"as .include after a label", {{"f.asm", "L: .include <f.asm>\n" + self}}, true},
      {"as $ic after a label", {{"f.asm", "L: $ic(f.asm)\n" + self}}, true},
      {"after IF", {{"f.asm", " if 1 $include(f.asm)\n endif\n" + self}}, true},
      {"after ELSE", {{"f.asm", " if 1\n else $include(f.asm)\n endif\n" + self}}, true},
      {"after a label inside IF", {{"f.asm", " if 1\nL: $include(f.asm)\n endif\n" + self}}, true},
      {"after a label in a macro body", {{"f.asm", "mm macro\nL: $include(f.asm)\n endm\n mm\n" + self}}, true},
      {"after DB", {{"f.asm", " db 1 $include(f.asm)\n" + self}}, true},
      {"after the ENDIF that ends a skipped branch", {{"f.asm", " if 0\n nop\n endif $include(f.asm)\n" + self}}, true},
      {"after an include taken", {{"f.asm", "$include(g.inc) $include(f.asm)\n" + self}, {"g.inc", " nop\n"}}, true},
      {"on a macro's definition line", {{"f.asm", "mm macro $include(f.asm)\n nop\n endm\n mm\n" + self}}, true},
      {"after EXITM", {{"f.asm", "mm macro\n exitm $include(f.asm)\n endm\n mm\n" + self}}, true},
      {"after LOCAL", {{"f.asm", "mm macro\n local q $include(f.asm)\n nop\n endm\n mm\n" + self}}, true},
      {"after a macro's ENDM", {{"f.asm", "mm macro\n nop\n endm $include(f.asm)\n mm\n" + self}}, true},
      {"after a repeat block's ENDM", {{"f.asm", " rept 2\n nop\n endm $include(f.asm)\n" + self}}, true},
      {"after a label in a repeat block", {{"f.asm", " rept 1\nL: $include(f.asm)\n endm\n" + self}}, true},
      {"after an instruction, met in pass 2 only",
       {{"f.asm", " if x\n nop $include(f.asm)\n endif\nx equ 1\n" + self}},
       true},
      {"two files including each other after labels",
       {{"f.asm", "L: $include(b.asm)\n" + self}, {"b.asm", "M: $include(f.asm)\n nop\n"}},
       true},
      {"a chain of 40 after labels", include_chain("L: "), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir("include_bound");
    for (const auto& [name, text] : c.files) write_file(name, text);
#ifndef _WIN32
    std::filesystem::create_symlink("f.asm", "g.asm");
#endif
    const voltax_test::BoundedRun run = voltax_test::run_bounded({"-q", "f.asm"});
    if (!run.ended) {
      ADD_FAILURE() << "the run did not end of itself";
      continue;
    }
    EXPECT_EQ(run.status, c.refused ? 1 : 2) << run.err.substr(0, 2000);
    EXPECT_EQ(count_of(run.err, "Include must begin its line"), c.refused ? 1u : 0u) << run.err.substr(0, 2000);
    EXPECT_EQ(count_of(run.err, "ERROR"), 1u) << "that one error alone: " << run.err.substr(0, 2000);
    EXPECT_EQ(count_of(run.err, "Include files nested too deeply, "), c.refused ? 0u : 1u) << run.err.substr(0, 2000);
    EXPECT_EQ(std::filesystem::exists("f.hex"), c.refused);
  }
}

// An include refused where it stands leaves its line as the text before it says, and reads
// nothing of the file; one in a comment is no include. The listing marks each refused line,
// also where the first pass told it.
TEST(Macros, AnIncludeAfterTextOnItsLineIsRefusedAndTheLineKept) {
  Assembly a = voltax_test::assemble_in(
      "include_after_text", "L: nop $include(i.inc)\n db L+2 ; $include(i.inc)\n db 3 $include(i.inc)\n end\n", {},
      {{"i.inc", " db 1\n"}});
  EXPECT_EQ(a.run.status, 1) << a.run.err;
  EXPECT_EQ(count_of(a.run.err, "Include must begin its line"), 2u) << a.run.err;
  EXPECT_EQ(a.hex, ":03000000000203F8\r\n:00000001FF\r\n");
  EXPECT_EQ(count_of(a.listing, "Include must begin its line"), 2u) << a.listing;
}

// After END an include is a command past it, as any statement there; a name with a NUL byte
// in it names no file, whatever the bytes before the NUL name.
TEST(Macros, AnIncludeAfterEndOrWithANulInItsNameReadsNothing) {
  Assembly after_end =
      voltax_test::assemble_in("include_after_end", " nop\n end\n$include(i.inc)\n", {}, {{"i.inc", " db 1\n"}});
  EXPECT_EQ(after_end.run.status, 1) << after_end.run.err;
  EXPECT_EQ(count_of(after_end.run.err, "command past END statement"), 1u) << after_end.run.err;
  EXPECT_EQ(after_end.hex, ":0100000000FF\r\n:00000001FF\r\n");
  Assembly nul = voltax_test::assemble_in("include_nul", std::string("$include(i.inc\0x)\n end\n", 19), {},
                                          {{"i.inc", " db 1\n"}});
  EXPECT_EQ(nul.run.status, 2) << nul.run.err;
  EXPECT_NE(nul.run.err.find("Cound not find include file i.inc\\x00x!"), std::string::npos) << nul.run.err;
}

}  // namespace
