// Diagnostics: numbered errors with their pass masks, formats and listing blocks.
#include <gtest/gtest.h>

#include <cstring>

#include "lex.h"
#include "voltax_support.h"

namespace {

class Diagnostics : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_diagnostics();
    free(currfile);
    currfile = strdup("prog.asm");
    lineno = 8;  // line 7 is being parsed
    mac_name = nullptr;
    info_.columns = 0;
    assembler = &info_;
    pass = 0;
  }
  void TearDown() override {
    assembler = nullptr;
    mac_name = nullptr;
    pass = 0;
    reset_diagnostics();
  }
  AssemblerInfo info_;
};

const SourceLocation kAt5 = {7, 5, 7, 9};

struct FormatCase {
  int number;
  bool columns;
  const char* macro;
  const char* line;
};

TEST_F(Diagnostics, ErrorLinesFollowNumberColumnsAndMacro) {
  static char macro[] = "MYMAC";
  const FormatCase cases[] = {
      {4, false, nullptr, "ERROR #4  prog.asm(7): Bad thing.\n"},
      {12, false, nullptr, "ERROR #12 prog.asm(7): Bad thing.\n"},
      {4, true, nullptr, "ERROR #4  prog.asm(7,5): Bad thing.\n"},
      {12, true, nullptr, "ERROR #12 prog.asm(7,5): Bad thing.\n"},
      {4, false, macro, "ERROR #4  prog.asm(7) MYMAC: Bad thing.\n"},
      {40, false, macro, "ERROR #40 prog.asm(7) MYMAC: Bad thing.\n"},
      {4, true, macro, "ERROR #4  prog.asm(7,5) MYMAC: Bad thing.\n"},
      {40, true, macro, "ERROR #40 prog.asm(7,5) MYMAC: Bad thing.\n"},
  };
  for (const auto& c : cases) {
    info_.columns = c.columns;
    mac_name = c.macro ? macro : nullptr;
    voltax_test::Console console;
    do_err("Bad thing", kAt5, c.number, PASS1);
    EXPECT_EQ(console.err(), c.line);
    EXPECT_EQ(console.out(), "");
  }
  EXPECT_EQ(get_errors(), 8);
}

TEST_F(Diagnostics, PassMasksDecideWhereAnErrorIsCounted) {
  struct {
    int pass;
    uint8_t mask;
    bool reported;
    bool marked;
  } const cases[] = {
      {0, PASS1, true, false}, {1, PASS1, false, true},         {0, PASS2, false, false},
      {1, PASS2, true, true},  {0, PASS1 | PASS2, true, false}, {1, PASS1 | PASS2, true, true},
  };
  for (const auto& c : cases) {
    reset_diagnostics();
    pass = c.pass;
    voltax_test::Console console;
    do_err("Undefined symbol", kAt5, 2, c.mask);
    EXPECT_EQ(!console.err().empty(), c.reported);
    EXPECT_EQ(get_errors(), c.reported ? 1 : 0);
    EXPECT_EQ(!errStr.empty(), c.marked);
  }
}

TEST_F(Diagnostics, ListingBlocksPutTheCaretUnderTheColumn) {
  pass = 1;
  voltax_test::Console console;
  do_err("Undefined symbol", kAt5, 2, PASS2);
  do_err("Relative offset exceeds -128 / +127", {7, 1, 7, 2}, 18, PASS2);
  EXPECT_EQ(errStr,
            "                                    ^\n"
            "ERROR #2:                 @@@@@ Undefined symbol @@@@@\n"
            "                                ^\n"
            "ERROR #18:                @@@@@ Relative offset exceeds -128 / +127 @@@@@\n");
}

TEST_F(Diagnostics, DirectErrorsShowNumberAndColumnZero) {
  info_.columns = 1;
  voltax_test::Console console;
  do_err("first", kAt5, 12, PASS1);
  error("Cound not find include file %s!", "x.inc");
  EXPECT_EQ(console.err(),
            "ERROR #12 prog.asm(7,5): first.\nERROR #0  prog.asm(7,0): Cound not find include file x.inc!.\n");
}

TEST_F(Diagnostics, UserTextIsNeverAFormat) {
  voltax_test::Console console;
  do_err("100% %s %d done", kAt5, 0, PASS1);
  warn("%s", "50% %n");
  EXPECT_EQ(console.err(), "ERROR #0  prog.asm(7): 100% %s %d done.\nWARNING: prog.asm (7), 50% %n.\n");
  EXPECT_EQ(get_warnings(), 1);
}

TEST_F(Diagnostics, WarningsEndWithAPointEvenAfterALineFeed) {
  voltax_test::Console console;
  warn("%s\n", "text of $WARNING");
  warn("%s", "text of #WARNING");
  EXPECT_EQ(console.err(), "WARNING: prog.asm (7), text of $WARNING\n.\nWARNING: prog.asm (7), text of #WARNING.\n");
}

TEST_F(Diagnostics, LinesAreCutAt2048Characters) {
  voltax_test::Console console;
  error("%s", std::string(3000, 'x').c_str());
  EXPECT_EQ(console.err().size(), 2048u);
}

TEST_F(Diagnostics, MesgShowsNullForNoText) {
  voltax_test::Console console;
  mesg(nullptr);
  mesg("plain");
  EXPECT_EQ(console.err(), "(null)plain");
  EXPECT_EQ(get_errors(), 0);
}

TEST_F(Diagnostics, ParserMessagesOnlyWhenVerbose) {
  linenog = 4;
  {
    voltax_test::Console console;
    yyerror("syntax error");
    EXPECT_EQ(console.err(), "");
  }
  info_.verbosity = 2;
  voltax_test::Console console;
  yyerror("syntax error, unexpected EOL");
  EXPECT_EQ(console.err().substr(0, 40), "line 3: syntax error, unexpected EOL at ");
  EXPECT_EQ(get_errors(), 0);
}

}  // namespace
