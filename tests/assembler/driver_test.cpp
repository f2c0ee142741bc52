// The driver: passes, exit status, output names and the scanner's hard limits.
#include <gtest/gtest.h>

#include "lex.h"
#include "voltax_support.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using voltax_test::kBanner;
using voltax_test::read_file;
using voltax_test::run_voltax;
using voltax_test::RunResult;
using voltax_test::ScratchDir;
using voltax_test::write_file;

// An extension starts at the last dot after the last / or \, so a dot in a directory name is kept
// and "c.d.asm" loses only ".asm". A name whose only dot comes first, as in ".hidden", becomes
// empty.
TEST(Names, StripExtOnlyLooksAtTheLastPathComponent) {
  struct {
    const char* name;
    const char* base;
  } const cases[] = {
      {"prog.asm", "prog"},       {"prog", "prog"}, {"dir.v1/prog", "dir.v1/prog"}, {"dir.v1\\prog", "dir.v1\\prog"},
      {"a.b/c.d.asm", "a.b/c.d"}, {".hidden", ""},  {"..\\up\\x.a51", "..\\up\\x"},
  };
  for (const auto& c : cases) EXPECT_EQ(strip_ext(c.name), c.base) << c.name;
}

// Both separators count on every platform, and whichever comes last decides: "a/b\c.asm" is cut at
// the backslash, "a\b/c" at the slash.
TEST(Names, StripPathKeepsWhatFollowsTheLastSeparator) {
  EXPECT_EQ(strip_path("a/b\\c.asm"), "c.asm");
  EXPECT_EQ(strip_path("a\\b/c"), "c");
  EXPECT_EQ(strip_path("plain"), "plain");
}

// The system's reason for the failure differs between platforms, so only the text before and after
// it is compared. rfind with position 0 is a test for a prefix.
TEST(Driver, AMissingSourceEndsWithStatusTwo) {
  ScratchDir dir("missing");
  RunResult run = run_voltax({"nope.asm"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, kBanner);
  EXPECT_EQ(run.err.rfind("I/O ERROR: ", 0), 0u) << run.err;
  EXPECT_NE(run.err.find("\nFATAL ERROR: Could not open input file nope.asm.\n"), std::string::npos) << run.err;
}

// The source lacks END on purpose. That error is counted in pass 1 and not again in pass 2, so the
// total stays 1 and the status is 1, while the nop still counts as one byte of code.
TEST(Driver, PrintsPassResultsAndTheSegmentUsage) {
  ScratchDir dir("passes");
  write_file("prog.asm", "nop\n");
  RunResult run = run_voltax({"prog.asm"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, kBanner +
                         "\nPass 1 completed with no warnings and 1 errors\n"
                         "\nPass 2 completed with no warnings and no errors\n"
                         "\n"
                         "Segment usage:\n"
                         "   Code      :      1 bytes\n"
                         "   Data      :      0 bytes\n"
                         "   Idata     :      0 bytes\n"
                         "   Edata     :      0 bytes\n"
                         "   Fdata     :      0 bytes\n"
                         "   Xdata     :      0 bytes\n"
                         "   Bit       :      0 bits\n"
                         "\n"
                         "   Register banks used: ---\n"
                         "\n"
                         "   Warnings: 0\n"
                         "   Errors:   1\n"
                         "\n");
  EXPECT_EQ(run.err, "ERROR #6  prog.asm(1): Missing END directive.\n");
}

// No line was ever read, so the message has the file name without a number in parentheses.
TEST(Driver, AnEmptySourceIsNamedWithoutALine) {
  ScratchDir dir("empty");
  write_file("empty.asm", "");
  RunResult run = run_voltax({"-q", "empty.asm"});
  EXPECT_EQ(run.err, "ERROR #6  empty.asm: Missing END directive.\n");
}

// The missing END is still an error here; -q silences standard output, while errors go on to
// standard error.
TEST(Driver, QuietPrintsNothingOnStandardOutput) {
  ScratchDir dir("quiet");
  write_file("prog.asm", "nop\n");
  RunResult run = run_voltax({"-q", "prog.asm"});
  EXPECT_EQ(run.out, "");
}

// With no name after -l the list name is derived from the source's. Were the dot in "dir.v1" taken
// for the start of an extension, the list would land in dir.lst.
TEST(Driver, DerivedListNameKeepsDotsInDirectoryNames) {
  ScratchDir dir("listname");
  std::filesystem::create_directories("dir.v1");
  write_file("dir.v1/prog", "nop\n");
  RunResult run = run_voltax({"-q", "dir.v1/prog", "-l"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(std::filesystem::exists("dir.v1/prog.lst"));
  EXPECT_FALSE(std::filesystem::exists("dir.lst"));
}

// A list file that cannot be made is reported, and the run goes on to its object file
// but ends with status 2.
TEST(Driver, NamedListFileIsMadeAndUnwritableOneIsReported) {
  ScratchDir dir("listfile");
  write_file("prog.asm", "nop\n");
  RunResult run = run_voltax({"-q", "-l", "out.lst", "prog.asm"});
  EXPECT_TRUE(std::filesystem::exists("out.lst"));
  // The first run made this file; without removing it the check below would pass even if the
  // second run wrote nothing.
  std::filesystem::remove("prog.hex");
  run = run_voltax({"-q", "-l", "no/such/dir/out.lst", "prog.asm"});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(std::filesystem::exists("prog.hex"));
  EXPECT_NE(run.err.find("ERROR: could not open no/such/dir/out.lst for writing\n"), std::string::npos) << run.err;
}

// What ends a run before its end says where it stopped: the file and line, and for a
// line a macro's expansion made too long, the line of the macro too.
TEST(Driver, FatalMessagesNameTheFileAndLine) {
  // One short of the buffer size; the ';' or " db " put before it in the cases takes the line over
  // the limit.
  const std::string too_long(kReadBufferSize - 1, '1');
  struct Case {
    const char* what;
    std::string source;   // t.asm
    std::string include;  // i.inc, when given
    const char* source_name;
    std::string err;
  };
  const Case cases[] = {
      {"a source line", " nop\n nop\n;" + too_long + "\n end\n", "", "t.asm",
       "t.asm(3): Line too long: a line may hold up to 16382 characters\n"},
      {"an included line", " nop\n$include(i.inc)\n end\n", " nop\n db " + too_long + "\n", "t.asm",
       "i.inc(2): Line too long: a line may hold up to 16382 characters\n"},
      {"an expanded line",
       "W MACRO X\n nop\n db X,X\n ENDM\n nop\n W " + too_long.substr(kReadBufferSize / 2) + "\n end\n", "", "t.asm",
       "t.asm(6): Line too long: a line may hold up to 16382 characters (in W, line 3)\n"},
      // A run of NUL bytes is read in one go, as any other.
      {"a line of NUL bytes", " nop\n" + std::string(100000, '\0') + "\n end\n", "", "t.asm",
       "t.asm(2): Line too long: a line may hold up to 16382 characters\n"},
#ifdef _WIN32
      {"a folder", "", "", "folder.asm",
       "I/O ERROR: Permission denied\nFATAL ERROR: Could not open input file folder.asm.\n"},
#else
      {"a folder", "", "", "folder.asm",
       "I/O ERROR: Is a directory\nFATAL ERROR: Could not open input file folder.asm.\n"},
      {"an unreadable file", "", "", "/proc/self/mem", "/proc/self/mem(1): Read failed: Input/output error\n"},
      {"an unreadable include", " nop\n$include(/proc/self/mem)\n end\n", "", "t.asm",
       "/proc/self/mem(1): Read failed: Input/output error\n"},
      // An endless source ends at its first line.
      {"an endless source", "", "", "/dev/zero",
       "/dev/zero(1): Line too long: a line may hold up to 16382 characters\n"},
      {"an endless include", " nop\n$include(/dev/zero)\n end\n", "", "t.asm",
       "/dev/zero(1): Line too long: a line may hold up to 16382 characters\n"},
      // An endless device of short lines is read once, as a pipe is, up to the limit.
      {"an endless source of short lines", "", "", "/dev/urandom",
       "ERROR #0  /dev/urandom: Piped input /dev/urandom longer than 67108864 bytes!.\n"},
#endif
  };
  for (const Case& c : cases) {
    ScratchDir dir("fatal");
    write_file("t.asm", c.source);
    if (!c.include.empty()) write_file("i.inc", c.include);
    std::filesystem::create_directories("folder.asm");
    RunResult run = run_voltax({c.source_name});
    EXPECT_EQ(run.status, 2) << c.what;
    // The banner alone: a run ended this way prints neither a pass result nor the segment usage.
    EXPECT_EQ(run.out, kBanner) << c.what;
    EXPECT_EQ(run.err, c.err) << c.what;
  }
}

TEST(Driver, CarriageReturnsScanLikeBlanks) {
  ScratchDir dir("crlf");
  write_file("lf.asm", "nop\nnop\n");
  write_file("crlf.asm", "nop\r\nnop\r\n");
  RunResult lf = run_voltax({"lf.asm"});
  RunResult crlf = run_voltax({"crlf.asm"});
  EXPECT_EQ(lf.out, crlf.out);
  EXPECT_EQ(crlf.err, "ERROR #6  crlf.asm(2): Missing END directive.\n");
}

}  // namespace

namespace {

// Writes t.asm into the current directory, assembles it with args placed before the source name,
// and returns the listing. The caller must have entered a ScratchDir first. The run's status and
// output go to *run, which must not be null.
std::string listing_of(const std::vector<std::string>& args, const std::string& source, RunResult* run) {
  write_file("t.asm", source);
  std::vector<std::string> all = {"-q", "--nopaging", "-l", "t.lst"};
  all.insert(all.end(), args.begin(), args.end());
  all.push_back("t.asm");
  *run = run_voltax(all);
  return read_file("t.lst");
}

// Each minus waits on the parser's stack for its operand, so 12000 of them exhaust it before the 1
// is reached. The failure is not counted as an error, yet the pass fails, the status is 2, and no
// HEX file is made.
TEST(Driver, AnExpressionDeeperThanTheParserStackGivesUp) {
  ScratchDir dir("deep");
  write_file("t.asm", "X EQU " + std::string(12000, '-') + "1\n end\n");
  RunResult run = run_voltax({"--verbose", "t.asm"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, kBanner + "\nPass 1 failed with no warnings and no errors\n");
  EXPECT_EQ(run.err, "line 1: memory exhausted at -\n");
  EXPECT_FALSE(std::filesystem::exists("t.hex"));
}

// The parser's stack, grown by a deep expression, goes with a run that a later line ends from
// inside the parser: the sanitizer's leak check finds nothing left behind (it found the stack).
TEST(Driver, ARunEndedInsideTheParserLeavesNoMemoryBehind) {
  ScratchDir dir("deep_then_long");
  write_file("t.asm", " mov a,#" + std::string(300, '-') + "1\n;" + std::string(kReadBufferSize, 'x') + "\n end\n");
  RunResult run = run_voltax({"-q", "t.asm"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "t.asm(2): Line too long: a line may hold up to 16382 characters\n");
#ifdef __SANITIZE_ADDRESS__
  // The recoverable check returns nonzero on a leak instead of ending the process, so a leak fails
  // this test alone and the others still run.
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

// KV210 is row 21, listed in hex as 0015. Y is 8192 + 38 = 8230, listed as 2026: its code size
// plus the row index of KV165. The last column is the line of the definition.
TEST(Driver, TargetChoosesTheChipRowAndItsSymbols) {
  ScratchDir dir("target");
  RunResult run;
  std::string listing =
      listing_of({"--target", "kv210"}, "X EQU ??DEVICE\nY EQU ??CODE_SIZE + ??_KV165_\n end\n", &run);
  EXPECT_NE(listing.find("\nX                                NUMBER   0015         1\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("\nY                                NUMBER   2026         2\n"), std::string::npos) << listing;
  EXPECT_EQ(run.status, 0);
}

// A chip the table does not hold is refused before the source is read: its outputs keep what
// they held.
TEST(Driver, AnUnknownTargetIsRefusedAndNothingIsWritten) {
  ScratchDir dir("unknown_target");
  write_file("t.hex", "old");
  RunResult run;
  std::string listing = listing_of({"--target", "kv999"}, "X EQU ??CODE_SIZE SHR 4\n end\n", &run);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "I/O ERROR: --target 'kv999' names no device, --devices lists them\n");
  EXPECT_EQ(run.err, "");
  // Empty because no t.lst was written in this fresh directory.
  EXPECT_EQ(listing, "");
  EXPECT_EQ(read_file("t.hex"), "old");
}

// A refused instruction is an ordinary source error: the run ends with status 1, not the 2 of an
// unknown target.
TEST(Driver, TheChipRowRestrictsInstructions) {
  ScratchDir dir("restrict");
  write_file("t.asm", " movx a,@dptr\n end\n");
  RunResult run = run_voltax({"-q", "--target", "KV300", "t.asm"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "ERROR #15 t.asm(1): Unsupported instruction on this device.\n");
}

TEST(Driver, DevicesPrintsTheChipTable) {
  RunResult run = run_voltax({"-q", "--devices"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("Device name  |  Flash   |  Flash  | RAM | ERAM  | XRAM\n", 0), 0u);
  // 38 lines for the named chips, rows 1 to 38, and four others. A chip added to the table changes
  // this count, the row symbols and the golden listing together.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 4 + 38);
}

// Two numberings are at work. Errors count lines within their own file, so "Y Y" is t.asm(3), and
// the include is named without its directory. The listing counts all lines read: the #include is
// 1, the two lines of defs.inc are 2 and 3, and X lands on 4. The 1 after "2:" marks a line from
// the include.
TEST(Driver, IncludeFilesAreSearchedAndReportedUnderTheirOwnName) {
  ScratchDir dir("include");
  std::filesystem::create_directories("inc");
  write_file("inc/defs.inc", "K EQU 7\nBAD BAD\n");
  RunResult run;
  std::string listing = listing_of({"-I", "inc"}, "#include <defs.inc>\nX EQU K\nY Y\n end\n", &run);
  EXPECT_EQ(run.err, "ERROR #8  defs.inc(2): Illegal assembly line.\nERROR #8  t.asm(3): Illegal assembly line.\n");
  EXPECT_NE(listing.find("\nX                                NUMBER   0007         4\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("    2:   1       N      0007    K EQU 7\n"), std::string::npos) << listing;
}

// Unlike the parser giving up, this failure is counted, so the pass result shows 1 error; the
// status is 2 all the same.
TEST(Driver, AnIncludeThatCannotBeFoundStopsThePass) {
  ScratchDir dir("include_missing");
  write_file("t.asm", "#include \"none.inc\"\n end\n");
  RunResult run = run_voltax({"t.asm"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "ERROR #0  t.asm(1): Cound not find include file none.inc!.\n");
  EXPECT_NE(run.out.find("Pass 1 failed with no warnings and 1 errors\n"), std::string::npos) << run.out;
}

// One process runs many assemblies (the tests, the fuzz target): whatever a run
// leaves open when it stops (expansions, includes, conditionals, a definition
// without ENDM, saved list states, a bound met, an aborted scan) must not change
// the next run.
TEST(Driver, ARunLeavesNothingBehindForTheNext) {
  ScratchDir dir("rerun");
  // Uses macros, LOCAL, REPT, IF and a second segment, so that state of these kinds carried over
  // from an earlier run can show in its outputs.
  const std::string clean =
      "ADD2 MACRO X\n LOCAL L\nL: add a,#X\n jnc L\n ENDM\n"
      " REPT 2\n ADD2 3\n ENDM\n IF 1\nK EQU 5\n ELSE\n nop\n ENDIF\n"
      " DSEG AT 30h\nV: DS 2\n CSEG\n mov V,#K\n end\n";
  // Joins everything a run produces into one string, so that a single comparison covers messages,
  // listing, HEX and OMF files. The source is called t.asm each time, because its name appears in
  // messages.
  auto outputs = [](const std::string& source) {
    write_file("t.asm", source);
    RunResult run = run_voltax({"-q", "-c", "-l", "-g", "t.asm"});
    return run.out + run.err + read_file("t.lst") + read_file("t.hex") + read_file("t.omf");
  };
  // Must be taken before the first leftover source runs, as it is the reference for every later
  // comparison.
  const std::string expected = outputs(clean);
  // Each source stops with something different still open: list controls and conditionals, a macro
  // that calls itself, an include missing inside nested expansions, a line too long after
  // expansion, a definition without ENDM, and segments in use before an unfinished expression.
  const std::string leftover_sources[] = {
      "$XREF NOSYMBOLS TITLE(left) PAGELENGTH(20) SAVE NOLIST NOMACRO GENONLY\n IF 1\n IF 0\n",
      "R MACRO\n IF 1\n R\n R\n ENDM\n R\n REPT 3\n USING 3\n",
      "M1 MACRO\n REPT 2\n IF 1\n $include(none.inc)\n ENDM\n ENDM\n M1\n",
      "W MACRO X\n db X,X\n ENDM\n W " + std::string(kReadBufferSize / 2, '1') + "\n",
      "OPEN MACRO P\n LOCAL Q\nQ: nop\n",
      " FSEG\n db 1\n BSEG\nB: DBIT 1\n ORG 10h\n $MOD52\n (\n",
  };
  for (const std::string& leftover : leftover_sources) {
    // The result is dropped, since only what the run leaves in the process matters; the clean
    // source then has to give the same text as before. The failure message is cut to 100
    // characters because one of the sources holds half a read buffer of digits.
    outputs(leftover);
    EXPECT_EQ(outputs(clean), expected) << leftover.substr(0, 100);
  }
}

}  // namespace
