// Diagnostics: numbered errors with their pass masks, formats and listing blocks.
#include <gtest/gtest.h>

#include "voltax_support.h"

namespace {

class Diagnostics : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_.source.file = "prog.asm";
    ctx_.source.line = 8;                               // line 7 is being parsed
    ctx_.listing.stream = voltax_test::scratch_file();  // pass 2 marks the list file
  }
  void TearDown() override {
    fclose(ctx_.listing.stream);
    ctx_.listing.stream = nullptr;
  }
  // The console of the next piece of work.
  void capture(voltax_test::Console& console) { ctx_.env.console = console.streams(); }
  AsmContext ctx_;
  AssemblerInfo& info_ = ctx_.info;
};

const SourceLocation kAt5 = {7, 5, 7, 9};

struct FormatCase {
  int number;
  bool columns;
  const char* macro;
  const char* line;
  int next_line = 8;  // the line the scanner reads next
};

TEST_F(Diagnostics, ErrorLinesFollowNumberColumnsAndMacro) {
  const char* macro = "MYMAC";
  const FormatCase cases[] = {
      {4, false, nullptr, "ERROR #4  prog.asm(7): Bad thing.\n"},
      {12, false, nullptr, "ERROR #12 prog.asm(7): Bad thing.\n"},
      {4, true, nullptr, "ERROR #4  prog.asm(7,5): Bad thing.\n"},
      {12, true, nullptr, "ERROR #12 prog.asm(7,5): Bad thing.\n"},
      {4, false, macro, "ERROR #4  prog.asm(7) MYMAC: Bad thing.\n"},
      {40, false, macro, "ERROR #40 prog.asm(7) MYMAC: Bad thing.\n"},
      {4, true, macro, "ERROR #4  prog.asm(7,5) MYMAC: Bad thing.\n"},
      {40, true, macro, "ERROR #40 prog.asm(7,5) MYMAC: Bad thing.\n"},
      // Before a file's first line (an empty source) there is no line to name.
      {6, false, nullptr, "ERROR #6  prog.asm: Bad thing.\n", 1},
      {6, true, nullptr, "ERROR #6  prog.asm: Bad thing.\n", 1},
  };
  for (const auto& c : cases) {
    info_.columns = c.columns;
    ctx_.source.line = c.next_line;
    ctx_.source.macro = c.macro ? macro : "";
    voltax_test::Console console;
    capture(console);
    do_err(ctx_, "Bad thing", kAt5, c.number, PASS1);
    EXPECT_EQ(console.err(), c.line);
    EXPECT_EQ(console.out(), "");
  }
  // The count is not reset between rounds, so ten cases must add up to ten errors.
  EXPECT_EQ(get_errors(ctx_), 10);
}

// Pass 0 is the first pass and pass 1 the second. An error is printed and counted when its mask
// holds the current pass, but the listing block depends on the pass alone: a PASS1 error met again
// in pass 1 is marked without being counted twice.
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
    ctx_.diagnostics = {};
    ctx_.pass = c.pass;
    voltax_test::Console console;
    capture(console);
    do_err(ctx_, "Undefined symbol", kAt5, 2, c.mask);
    EXPECT_EQ(!console.err().empty(), c.reported);
    EXPECT_EQ(get_errors(ctx_), c.reported ? 1 : 0);
    EXPECT_EQ(!ctx_.diagnostics.blocks.empty(), c.marked);
  }
}

// The caret stands after 31 + column spaces, because source text starts after 32 characters of a
// listing line: column 5 gives 36 spaces, column 1 gives 32. Blocks are appended in the order of
// the calls.
TEST_F(Diagnostics, ListingBlocksPutTheCaretUnderTheColumn) {
  ctx_.pass = 1;
  voltax_test::Console console;
  capture(console);
  do_err(ctx_, "Undefined symbol", kAt5, 2, PASS2);
  do_err(ctx_, "Relative offset exceeds -128 / +127", {7, 1, 7, 2}, 18, PASS2);
  EXPECT_EQ(ctx_.diagnostics.blocks,
            "                                    ^\n"
            "ERROR #2:                 @@@@@ Undefined symbol @@@@@\n"
            "                                ^\n"
            "ERROR #18:                @@@@@ Relative offset exceeds -128 / +127 @@@@@\n");
}

TEST_F(Diagnostics, DirectErrorsShowNumberAndColumnZero) {
  info_.columns = 1;
  voltax_test::Console console;
  capture(console);
  do_err(ctx_, "first", kAt5, 12, PASS1);
  error(ctx_, "Cound not find include file %s!", "x.inc");
  EXPECT_EQ(console.err(),
            "ERROR #12 prog.asm(7,5): first.\nERROR #0  prog.asm(7,0): Cound not find include file x.inc!.\n");
}

// do_err takes its text literally, while warn takes a printf format, so text from a source has to
// be passed to warn as an argument of "%s".
TEST_F(Diagnostics, UserTextIsNeverAFormat) {
  voltax_test::Console console;
  capture(console);
  do_err(ctx_, "100% %s %d done", kAt5, 0, PASS1);
  warn(ctx_, "%s", "50% %n");
  EXPECT_EQ(console.err(), "ERROR #0  prog.asm(7): 100% %s %d done.\nWARNING: prog.asm (7), 50% %n.\n");
  EXPECT_EQ(get_warnings(ctx_), 1);
}

TEST_F(Diagnostics, WarningsEndWithAPointEvenAfterALineFeed) {
  voltax_test::Console console;
  capture(console);
  warn(ctx_, "%s\n", "text of $WARNING");
  warn(ctx_, "%s", "text of #WARNING");
  EXPECT_EQ(console.err(), "WARNING: prog.asm (7), text of $WARNING\n.\nWARNING: prog.asm (7), text of #WARNING.\n");
}

// The limit covers the whole line, prefix included, not just the 3000 characters of the message.
TEST_F(Diagnostics, LinesAreCutAt2048Characters) {
  voltax_test::Console console;
  capture(console);
  error(ctx_, "%s", std::string(3000, 'x').c_str());
  EXPECT_EQ(console.err().size(), 2048u);
}

TEST_F(Diagnostics, MesgShowsNullForNoText) {
  voltax_test::Console console;
  capture(console);
  mesg(ctx_, nullptr);
  mesg(ctx_, "plain");
  EXPECT_EQ(console.err(), "(null)plain");
  EXPECT_EQ(get_errors(ctx_), 0);
}

TEST_F(Diagnostics, ParserMessagesOnlyWhenVerbose) {
  ctx_.source.global_line = 4;
  const SourceLocation at = {3, 1, 3, 1};
  {
    voltax_test::Console console;
    capture(console);
    yyerror(&at, ctx_, "syntax error");
    EXPECT_EQ(console.err(), "");
  }
  info_.verbosity = 2;
  voltax_test::Console console;
  // The first Console ended with its block, so the context needs a new one before yyerror writes
  // again.
  capture(console);
  yyerror(&at, ctx_, "syntax error, unexpected EOL");
  // The 40 characters compared end just after " at "; the token text that follows is left open.
  EXPECT_EQ(console.err().substr(0, 40), "line 3: syntax error, unexpected EOL at ");
  EXPECT_EQ(get_errors(ctx_), 0);
}

}  // namespace
