// The command line: every case prints the exact texts on standard output and
// ends with the documented status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "args.h"
#include "number.h"
#include "symbol.h"
#include "voltax_support.h"

using voltax_test::kBanner;
using voltax_test::run_voltax;
using voltax_test::RunResult;
using voltax_test::set_env;

namespace {

// Takes the usage text from the program itself, with -q so that the banner is left out and the
// rows can put kBanner in front on their own. The rows that show the usage therefore check that it
// is printed whole and alone, not how it is worded; the wording is pinned by the Usage tests
// further down.
std::string usage_text() {
  RunResult run = run_voltax({"-q", "-h"});
  return run.out;
}

// One command line and what it must lead to. The words in args are those after the program's name,
// and an empty string among them is a real, empty word on the command line.
struct CommandCase {
  std::vector<std::string> args;
  std::string out;  // "<usage>" stands for the usage text
  int status;
  // The default lets a row stop after its status, which then means that nothing may be written.
  // Names go here in sorted order, because the test sorts what it finds and compares the two lists
  // place by place.
  std::vector<std::string> written = {};  // the files the run leaves beside ok.asm, by name
};

// googletest finds this by the parameter's type when it prints a case, so a failure shows the
// command line instead of the struct's raw bytes. It has to stay in the namespace of CommandCase
// to be found. An empty word shows up only as an extra blank.
void PrintTo(const CommandCase& c, std::ostream* os) {
  for (const std::string& arg : c.args) *os << arg << ' ';
}

// Carries nothing but the row; the scratch directory is made in the test body, so each case starts
// with a directory of its own.
class CommandLine : public ::testing::TestWithParam<CommandCase> {};

// Usage, --version and --devices end with 0; a rejected option or a missing source name with
// 2, as a source that cannot be opened does: nothing was assembled, so `voltax ... && program`
// stops there. Each complaint says what was wrong, with the values known. A run beside a
// source it could assemble (ok.asm) writes nothing when it is refused.
TEST_P(CommandLine, PrintsExactlyAndEndsWithItsStatus) {
  const CommandCase& c = GetParam();
  // Made before the source is written and alive until the listing is done: write_file gets a bare
  // file name, and the listing looks for that file in dir.path(). The listing does not go into
  // subfolders, but a folder left behind would itself be counted as something written.
  voltax_test::ScratchDir dir("command_line");
  // The smallest source that assembles, so a row that names ok.asm could succeed and its empty
  // written list proves the refusal came first. Many rows name x.asm instead, which is not created
  // here. A missing source ends with 2 as well, so for those rows it is the exact text that shows
  // which check stopped the run.
  voltax_test::write_file("ok.asm", "\tmov a,#1\n\tend\n");
  RunResult run = run_voltax(c.args);
  std::string expected = c.out;
  // The marker is 7 characters long and the first one found is replaced, so a row may use it once.
  // The banner in front of it stays: kBanner + "<usage>" becomes the banner followed by the usage.
  // The second run of the program happens only for rows with the marker, and before the directory
  // is listed, so a file left by it would count too.
  size_t at = expected.find("<usage>");
  if (at != std::string::npos) expected.replace(at, 7, usage_text());
  // EXPECT and not ASSERT, so one failing row reports its text, its status and its files together.
  EXPECT_EQ(run.out, expected);
  // Complaints are expected on standard output; whatever the row, the error stream has to stay
  // empty.
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, c.status);
  std::vector<std::string> written;
  for (const auto& file : std::filesystem::directory_iterator(dir.path()))
    if (file.path().filename() != "ok.asm") written.push_back(file.path().filename().string());
  // directory_iterator gives the entries in no fixed order, so without sorting a row with two
  // files could pass on one system and fail on another.
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, c.written);
}

// The end of every complaint about a file type letter, its newline included, so a row appends it
// last. The letters stand in the order of the -f<O|G|I|M|B|V> entry that ShowsEveryOptionARunReads
// looks for in the usage text.
const std::string kLetters = "known: -fO, -fG, -fI, -fM, -fB, -fV\n";
// The same for complaints about a type's name. These are nine names for six types, since INTEL and
// HEX, MOTOROLA and SREC, and BINARY and BIN mean the same; the usage text is checked for one name
// of each pair. The names are taken in any case of their letters, as the rows with hex and Memh
// show, while an option's own name is not: --Help is unknown.
const std::string kNames = "known: OMF51, GENERIC, INTEL, HEX, MOTOROLA, SREC, BINARY, BIN, MEMH\n";

// Without -q, a complaint made after the whole line was read follows the banner, as for -fI with
// no source; one about a word itself comes without it, as for --bogus. A few rows differ by one
// word and belong together: -lq alone is read as -l and -q, but -lq x.asm is refused because -l
// would take x.asm. Likewise -fI with hex and INTEL passes as one type, and -fI with bin does not.
// When adding a row, keep its opposite in view, since a looser check could satisfy one and break
// the other.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        CommandCase{{}, kBanner + "<usage>", 0}, CommandCase{{"-h"}, kBanner + "<usage>", 0},
        CommandCase{{"--help", "x.asm"}, kBanner + "<usage>", 0}, CommandCase{{"-q", "--version"}, "", 0},
        CommandCase{{"--version"}, kBanner, 0}, CommandCase{{"-q"}, "I/O ERROR: no source file specified!\n", 2},
        CommandCase{{"-"}, "I/O ERROR: Unknown option: -\n", 2},
        CommandCase{{"--bogus"}, "I/O ERROR: Unknown option: --bogus\n", 2},
        CommandCase{{"-q", "ok.asm", "--outfle", "ok.hex"}, "I/O ERROR: Unknown option: --outfle\n", 2},
        CommandCase{{"--filetype=hex", "x.asm"}, "I/O ERROR: Unknown option: --filetype=hex\n", 2},
        CommandCase{{"--Help"}, "I/O ERROR: Unknown option: --Help\n", 2},
        CommandCase{{"-qz"}, "I/O ERROR: Unknown option: -z\n", 2},
        CommandCase{{"-o"}, "I/O ERROR: No argument supplied with option: -o\n", 2},
        CommandCase{
            {"-oq", "x.asm"}, "I/O ERROR: Option -o must be followed by it's argument as the next word, not -oq\n", 2},
        CommandCase{{"-qo", "-x"}, "I/O ERROR: No argument supplied with option: -qo\n", 2},
        CommandCase{{"-D"}, "I/O ERROR: No argument supplied with option: -D\n", 2},
        CommandCase{{"-d"}, "I/O ERROR: No argument supplied with option: -d\n", 2},
        CommandCase{{"--outfile"}, "I/O ERROR: No argument supplied with option: --outfile\n", 2},
        CommandCase{{"--outfile", "-q"}, "I/O ERROR: No argument supplied with option: --outfile\n", 2},
        CommandCase{{"--mapfseg", "-5"},
                    "I/O ERROR: --mapfseg takes <offset>[:start] or physical[:offset], numbers as 8000H, 0x8000 or "
                    "32768, not '-5'\n",
                    2},
        CommandCase{{"-I"}, "I/O ERROR: No argument supplied with option: -I\n", 2},
        CommandCase{{"-qI", "-x"}, "I/O ERROR: No argument supplied with option: -qI\n", 2},
        CommandCase{{"--include", "-x"}, "I/O ERROR: No argument supplied with option: --include\n", 2},
        // The file type letter stands right after f, as the usage text shows it.
        CommandCase{{"-f"}, "I/O ERROR: no file type after -f, " + kLetters, 2},
        CommandCase{{"x.asm", "-f"}, "I/O ERROR: no file type after -f, " + kLetters, 2},
        CommandCase{
            {"-f", "B", "x.asm"}, "I/O ERROR: no file type in -f B: the letter goes right after -f, " + kLetters, 2},
        CommandCase{{"-fi", "x.asm"}, "I/O ERROR: wrong file type 'i' in -fi, " + kLetters, 2},
        CommandCase{{"-qfZ", "x.asm"}, "I/O ERROR: wrong file type 'Z' in -qfZ, " + kLetters, 2},
        // A letter needs no word after it.
        CommandCase{{"-fI"}, kBanner + "I/O ERROR: no source file specified!\n", 2},
        CommandCase{{"--filetype"}, "I/O ERROR: missing argument for option --filetype, " + kNames, 2},
        CommandCase{{"--filetype", "pdf"}, "I/O ERROR: wrong file type pdf, " + kNames, 2},
        CommandCase{{"--filetype", "B", "x.asm"}, "I/O ERROR: wrong file type B, " + kNames, 2},
        // A word after -l or --omf-51 names its file: the user is told, when no source is left.
        CommandCase{{"-l", "t.asm"},
                    kBanner + "I/O ERROR: no source file specified! -l took t.asm as the list file's name.\n",
                    2},
        // A name right after -l is read as letters: -l would take the next word and leave the
        // letters after it unread, with or without a source left.
        CommandCase{{"-lold.lst", "ok.asm"},
                    "I/O ERROR: -l in -lold.lst would take ok.asm as the list file's name and leave old.lst unread\n",
                    2},
        CommandCase{{"-q", "-lold.lst", "ok.asm", "x.asm"},
                    "I/O ERROR: -l in -lold.lst would take ok.asm as the list file's name and leave old.lst unread\n",
                    2},
        CommandCase{
            {"-lq", "x.asm"}, "I/O ERROR: -l in -lq would take x.asm as the list file's name and leave q unread\n", 2},
        // At the line's end -l takes no word, and its letters would be read as options: told as
        // the name they were meant as, not as -o without its value.
        CommandCase{{"ok.asm", "-lold.lst"},
                    "I/O ERROR: -l in -lold.lst takes the list file's name only from the next word, not old.lst\n",
                    2},
        CommandCase{{"-o", "x.hex", "ok.asm", "-qlold"},
                    "I/O ERROR: -l in -qlold takes the list file's name only from the next word, not old\n",
                    2},
        // Letters that read as options of their own still do.
        CommandCase{{"-lq"}, "I/O ERROR: no source file specified!\n", 2},
        // A group ending in f has no file type, whatever follows the word.
        CommandCase{{"ok.asm", "-qf"}, "I/O ERROR: no file type after -qf, " + kLetters, 2},
        CommandCase{{"ok.asm", "-lold.lst", ""},
                    "I/O ERROR: -l in -lold.lst would take an empty word as the list file's name and leave old.lst "
                    "unread\n",
                    2},
        CommandCase{
            {"-ql", "x.asm"}, "I/O ERROR: no source file specified! -ql took x.asm as the list file's name.\n", 2},
        CommandCase{{"-q", "--omf-51", "t.asm"},
                    "I/O ERROR: no source file specified! --omf-51 took t.asm as the OMF file's name.\n",
                    2},
        CommandCase{{"--listfile", "--quiet"}, "I/O ERROR: no source file specified!\n", 2},
        CommandCase{{"-x", "-c", "--max_errors", "3", "--listmac", "-W", "all"},
                    kBanner + "I/O ERROR: no source file specified! --max_errors took 3 as the error limit. -W took "
                              "all as a warning.\n",
                    2},
        // Each option that took the word meant for the source says so.
        CommandCase{
            {"-q", "-I", "ok.asm"}, "I/O ERROR: no source file specified! -I took ok.asm as include folders.\n", 2},
        CommandCase{{"-q", "--target", "ok.asm"},
                    "I/O ERROR: no source file specified! --target took ok.asm as the device's name.\n",
                    2},
        CommandCase{{"-q", "-o", "ok.asm"},
                    "I/O ERROR: no source file specified! -o took ok.asm as the object file's name.\n",
                    2},
        CommandCase{
            {"-q", "-D", "ok"}, "I/O ERROR: no source file specified! -D took ok as a symbol's definition.\n", 2},
        CommandCase{
            {"-q", "-fII", "ok.asm"}, "I/O ERROR: no source file specified! -fII took ok.asm as include folders.\n", 2},
        CommandCase{{"-q", "-Iinc", "prog.asm"},
                    "I/O ERROR: Option -I must be followed by it's argument as the next word, not -Iinc\n",
                    2},
        CommandCase{{"-lz", "ok.asm"}, "I/O ERROR: Unknown option: -z\n", 2},
        CommandCase{{"-q", "", "ok.asm"}, "I/O ERROR: an empty word names no source file\n", 2},
        // Nothing typed is left unused while the run ends as if all was done.
        CommandCase{{"-q", "ok.asm", "f.asm"},
                    "I/O ERROR: more than one source file: ok.asm and f.asm (one is assembled; -o names the object "
                    "file)\n",
                    2},
        CommandCase{{"-q", "-o", "a.hex", "-o", "b.hex", "x.asm"},
                    "I/O ERROR: -o a.hex and -o b.hex both give the object file's name\n",
                    2},
        CommandCase{{"-q", "-l", "a.lst", "x.asm", "--listfile", "b.lst"},
                    "I/O ERROR: -l a.lst and --listfile b.lst both give the list file's name\n",
                    2},
        // Two file types, by letters or names in any of their forms: the second would be written alone.
        CommandCase{{"-q", "-fM", "-fB", "ok.asm"}, "I/O ERROR: -fM and -fB both give the file type\n", 2},
        CommandCase{{"-q", "--filetype", "HEX", "-fM", "ok.asm"},
                    "I/O ERROR: --filetype HEX and -fM both give the file type\n",
                    2},
        CommandCase{{"-q", "-fI", "ok.asm", "--filetype", "bin"},
                    "I/O ERROR: -fI and --filetype bin both give the file type\n",
                    2},
        CommandCase{{"-q", "--filetype", "BINARY", "ok.asm", "--filetype", "Memh"},
                    "I/O ERROR: --filetype BINARY and --filetype Memh both give the file type\n",
                    2},
        CommandCase{{"-qfM", "-fB", "ok.asm"}, "I/O ERROR: -fM in -qfM and -fB both give the file type\n", 2},
        CommandCase{
            {"-q", "-fOx", "ok.asm", "-xfG"}, "I/O ERROR: -fO in -fOx and -fG in -xfG both give the file type\n", 2},
        // The same file type again, by its letter or any of its names, is taken once.
        CommandCase{{"-q", "-fI", "--filetype", "hex", "ok.asm", "--filetype", "INTEL"}, "", 0, {"ok.hex"}},
        CommandCase{{"-qfB", "--filetype", "BIN", "ok.asm", "--filetype", "binary"}, "", 0, {"ok.bin"}},
        CommandCase{{"-q", "--nolist", "-l", "x.lst", "x.asm"}, "I/O ERROR: --nolist leaves -l x.lst unused\n", 2},
        CommandCase{{"-q", "-o", "z.hex", "--noobject", "x.asm"}, "I/O ERROR: --noobject leaves -o z.hex unused\n", 2},
        CommandCase{{"-q", "--nodata", "-d", "q.hex", "x.asm"}, "I/O ERROR: --nodata leaves -d q.hex unused\n", 2},
        CommandCase{{"-q", "-u", "-d", "q.hex", "x.asm"}, "I/O ERROR: --unified leaves -d q.hex unused\n", 2},
        CommandCase{{"-q", "-fO", "-d", "q.hex", "x.asm"},
                    "I/O ERROR: the OMF-51 file type leaves -d q.hex unused: it writes no flash data file\n",
                    2},
        // A list file named by none, and what would shape an object file that is not written.
        CommandCase{{"-q", "--nolist", "ok.asm", "-l"}, "I/O ERROR: --nolist leaves -l unused\n", 2},
        CommandCase{{"-q", "--nolist", "ok.asm", "--listfile"}, "I/O ERROR: --nolist leaves --listfile unused\n", 2},
        CommandCase{{"--nolist", "ok.asm", "-ql"}, "I/O ERROR: --nolist leaves -l in -ql unused\n", 2},
        CommandCase{{"-q", "--noobject", "-fM", "ok.asm"}, "I/O ERROR: --noobject leaves -fM unused\n", 2},
        CommandCase{{"-q", "--noobject", "--filetype", "BIN", "ok.asm"},
                    "I/O ERROR: --noobject leaves --filetype BIN unused\n",
                    2},
        CommandCase{{"-q", "--noobject", "-u", "ok.asm"}, "I/O ERROR: --noobject leaves -u unused\n", 2},
        CommandCase{{"--noobject", "-qu", "ok.asm"}, "I/O ERROR: --noobject leaves -u in -qu unused\n", 2},
        CommandCase{{"-q", "ok.asm", "--unified", "--noobject"}, "I/O ERROR: --noobject leaves --unified unused\n", 2},
        CommandCase{{"-q", "--noobject", "--mapfseg", "8000H", "ok.asm"},
                    "I/O ERROR: --noobject leaves --mapfseg 8000H unused\n",
                    2},
        // -fO writes the OMF-51 object, which --noobject leaves.
        CommandCase{{"-q", "--noobject", "-fO", "ok.asm"}, "", 0, {"ok.omf"}},
        CommandCase{{"-q", "-o", "", "x.asm"}, "I/O ERROR: -o took an empty word as the object file's name\n", 2},
        // -D: a name the source could use, a number, a known type.
        CommandCase{{"-q", "-D", "=5", "x.asm"},
                    "I/O ERROR: -D =5: '' is no symbol name (a letter, ? or _, then those or digits)\n",
                    2},
        CommandCase{{"-q", "-D", "5=5", "x.asm"},
                    "I/O ERROR: -D 5=5: '5' is no symbol name (a letter, ? or _, then those or digits)\n",
                    2},
        CommandCase{{"-q", "-D", "a b=1", "x.asm"},
                    "I/O ERROR: -D a b=1: 'a b' is no symbol name (a letter, ? or _, then those or digits)\n",
                    2},
        CommandCase{{"-q", "-D", "X:code", "x.asm"},
                    "I/O ERROR: -D X:code: 'X:code' is no symbol name (a letter, ? or _, then those or digits)\n",
                    2},
        // A word the scanner keeps for itself: the source could never use the symbol.
        CommandCase{{"-q", "-D", "MOV=1", "x.asm"},
                    "I/O ERROR: -D MOV=1: 'MOV' is a reserved word (an instruction, directive, operator or register), "
                    "no symbol name\n",
                    2},
        CommandCase{{"-q", "-D", "a=1", "x.asm"},
                    "I/O ERROR: -D a=1: 'a' is a reserved word (an instruction, directive, operator or register), no "
                    "symbol name\n",
                    2},
        CommandCase{{"-q", "-D", "AR7", "x.asm"},
                    "I/O ERROR: -D AR7: 'AR7' is a reserved word (an instruction, directive, operator or register), no "
                    "symbol name\n",
                    2},
        CommandCase{{"-q", "-D", "shr=2:c", "x.asm"},
                    "I/O ERROR: -D shr=2:c: 'shr' is a reserved word (an instruction, directive, operator or "
                    "register), no symbol name\n",
                    2},
        // A directive the scanner refuses is told without its complaint.
        CommandCase{{"-q", "-D", "PUBLIC", "x.asm"},
                    "I/O ERROR: -D PUBLIC: 'PUBLIC' is a reserved word (an instruction, directive, operator or "
                    "register), no symbol name\n",
                    2},
        CommandCase{{"-q", "-D", "X=5:badtype", "x.asm"},
                    "I/O ERROR: no symbol type 'badtype' in -D X=5:badtype, known: B, C, D, E, F, I, X or BIT, CODE, "
                    "DATA, EDATA, FDATA, IDATA, XDATA\n",
                    2},
        CommandCase{{"-q", "-D", "X=5:", "x.asm"},
                    "I/O ERROR: no symbol type '' in -D X=5:, known: B, C, D, E, F, I, X or BIT, CODE, DATA, EDATA, "
                    "FDATA, IDATA, XDATA\n",
                    2},
        // Numbers are read whole, in the notations of the source, or refused.
        CommandCase{{"-q", "--mapfseg", "08000x", "x.asm"},
                    "I/O ERROR: --mapfseg takes <offset>[:start] or physical[:offset], numbers as 8000H, 0x8000 or "
                    "32768, not '08000x'\n",
                    2},
        CommandCase{{"-q", "--mapfseg", "::", "x.asm"},
                    "I/O ERROR: --mapfseg takes <offset>[:start] or physical[:offset], numbers as 8000H, 0x8000 or "
                    "32768, not '::'\n",
                    2},
        // A piece named and left empty is no number either.
        CommandCase{{"-q", "--mapfseg", "1:", "x.asm"},
                    "I/O ERROR: --mapfseg takes <offset>[:start] or physical[:offset], numbers as 8000H, 0x8000 or "
                    "32768, not '1:'\n",
                    2},
        CommandCase{{"-q", "--mapfseg", ":1", "x.asm"},
                    "I/O ERROR: --mapfseg takes <offset>[:start] or physical[:offset], numbers as 8000H, 0x8000 or "
                    "32768, not ':1'\n",
                    2},
        CommandCase{{"-q", "--mapfseg", "physical:", "x.asm"},
                    "I/O ERROR: --mapfseg takes <offset>[:start] or physical[:offset], numbers as 8000H, 0x8000 or "
                    "32768, not 'physical:'\n",
                    2},
        CommandCase{{"-q", "--mapfseg", "10h:20h:30h", "x.asm"},
                    "I/O ERROR: --mapfseg takes <offset>[:start] or physical[:offset], numbers as 8000H, 0x8000 or "
                    "32768, not '10h:20h:30h'\n",
                    2},
        CommandCase{{"-q", "--mapfseg", "100000010h", "x.asm"},
                    "I/O ERROR: --mapfseg takes <offset>[:start] or physical[:offset], numbers as 8000H, 0x8000 or "
                    "32768, not '100000010h'\n",
                    2},
        CommandCase{{"-q", "--mapfseg", " 10h", "x.asm"},
                    "I/O ERROR: --mapfseg takes <offset>[:start] or physical[:offset], numbers as 8000H, 0x8000 or "
                    "32768, not ' 10h'\n",
                    2},
        CommandCase{{"-q", "-D", "X= 5", "x.asm"},
                    "I/O ERROR: -D takes a number after '=', not ' 5' (as 10H, 0x10 or 16)\n",
                    2},
        CommandCase{{"-q", "-D", "X=zz", "x.asm"},
                    "I/O ERROR: -D takes a number after '=', not 'zz' (as 10H, 0x10 or 16)\n",
                    2},
        CommandCase{{"-q", "-D", "X=12 ", "x.asm"},
                    "I/O ERROR: -D takes a number after '=', not '12 ' (as 10H, 0x10 or 16)\n",
                    2},
        // A name defined twice with two values, in any case of its letters, or with two types.
        CommandCase{{"-q", "-D", "X=1", "x.asm", "-D", "X=2"}, "I/O ERROR: -D X=1 and -D X=2 both define X\n", 2},
        CommandCase{
            {"-q", "-D", "X=1", "-D", "Y", "-D", "x=2", "x.asm"}, "I/O ERROR: -D X=1 and -D x=2 both define X\n", 2},
        CommandCase{{"-q", "--define", "X=1", "-D", "X=1:c", "x.asm"},
                    "I/O ERROR: --define X=1 and -D X=1:c both define X\n",
                    2},
        // With -fO the object file is the OMF file: -o names it, and a second name is refused.
        CommandCase{{"-q", "-fO", "-o", "a.omf", "--omf-51", "b.omf", "x.asm"},
                    "I/O ERROR: -o a.omf and --omf-51 b.omf both name the OMF-51 object file\n",
                    2},
        // A chip the table does not hold: nothing is assembled for a chip the user did not mean. The
        // name is shown as typed, a blank at its end or a control byte in it too.
        CommandCase{{"-q", "--target", "KV999", "x.asm"},
                    "I/O ERROR: --target 'KV999' names no device, --devices lists them\n",
                    2},
        CommandCase{{"x.asm", "--target", "(default)"},
                    kBanner + "I/O ERROR: --target '(default)' names no device, --devices lists them\n",
                    2},
        CommandCase{{"-q", "--target", "KV390 ", "x.asm"},
                    "I/O ERROR: --target 'KV390 ' names no device, --devices lists them\n",
                    2},
        CommandCase{{"-q", "--target",
                     "KV\x01"
                     "390\t'\\",
                     "x.asm"},
                    "I/O ERROR: --target 'KV\\x01390\\x09\\'\\\\' names no device, --devices lists them\n",
                    2},
        CommandCase{{"-q", "--target", "", "x.asm"},
                    "I/O ERROR: --target took an empty word as the device's name, --devices lists them\n",
                    2}));

// Pins the beginning, two entries from the middle and the end, not the whole text, so entries can
// be added between them without changing this test.
TEST(Usage, IsTheDocumentedText) {
  std::string usage = usage_text();
  // The first line has 40 characters and its newline, which makes 41. Comparing a cut of exactly
  // that length also proves that no banner stands before it, since -q was given.
  EXPECT_EQ(usage.substr(0, 41), "Usage: voltax [options] <file> [options]\n");
  // The search text starts with a newline, so the entry has to begin a line, and it runs on into
  // the next heading, so nothing may stand between -D and "More Options:".
  EXPECT_NE(usage.find("\n   -D <symbol>[=<value>[:type]]\n                  : Define symbol optionally with value"
                       " and type\nMore Options:\n"),
            std::string::npos);
  EXPECT_NE(usage.find("   --mapfseg <offset>[:start] or physical[:offset]\n                     : Remap FSEG "
                       "location\n\n"),
            std::string::npos);
  // The text is streamed into the failure message because ends_with alone would report no more
  // than false.
  EXPECT_TRUE(usage.ends_with("100000Q\n\nReport bugs to voltax@orvex.example\n")) << usage;
}

// Every option a run reads is in the usage text, by each of its names, and so is every file
// type letter and name; only the options accepted and never read are left out.
TEST(Usage, ShowsEveryOptionARunReads) {
  // The check goes from the option table to the text: a new option in the table fails here until
  // the usage describes it. An entry in the usage that the table lacks is not noticed by this
  // test.
  const std::string usage = usage_text();
  OptionTable* table = make_option_table();
  for (const OptionEntry& entry : table->entries) {
    const std::string name = entry.long_name;
    // These are long names as the table holds them, without dashes. The skip comes before both
    // searches, so their short letters, where they have one, are not looked for either. The
    // command line still accepts them: a row above passes --listmac, --max_errors 3 and -W all.
    if (name == "listmac" || name == "max_errors" || name == "warn") continue;
    // The blanks on both sides keep a name from being found inside a longer one: an option called
    // list would not be satisfied by --listfile. The usage text therefore needs a blank after the
    // name, even for an option that takes no argument.
    EXPECT_NE(usage.find("   --" + name + " "), std::string::npos) << name;
    // A zero letter marks an option that has a long name alone. Without this test the search would
    // be for a string holding a null character.
    if (entry.short_letter) {
      // The letter is made a string first, because adding a char to the literal would move the
      // pointer instead of joining the two.
      EXPECT_NE(usage.find("   -" + std::string(1, entry.short_letter)), std::string::npos) << entry.short_letter;
    }
  }
  // Reached even when names were missing, as EXPECT does not leave the test. The table is released
  // once the loop no longer needs its entries; the two checks below use only the text.
  free_args(table);
  EXPECT_NE(usage.find("-f<O|G|I|M|B|V>"), std::string::npos);
  EXPECT_NE(usage.find("<OMF51|GENERIC|HEX|SREC|BIN|MEMH>"), std::string::npos);
}

// The settings record that a command line makes.
struct SettingsCase {
  std::vector<std::string> args;
  // A plain function pointer, so the lambdas in the rows can capture nothing and must take what
  // they compare from the record. It returns void, which ASSERT needs; an ASSERT that fails in a
  // check leaves the lambda alone, and the test goes on to free_args.
  void (*check)(const AssemblerInfo&);
  // What reading the line prints. The default holds an accepted line to silence, and a row whose
  // line is accepted with a warning gives the warning's text.
  std::string out = "";
};

// These cases call the option reader inside the test process instead of running the program, so no
// source is opened and the resulting record can be looked at field by field.
class Settings : public ::testing::TestWithParam<SettingsCase> {};

// Goes through the reader's two steps in order: read_args fills the table from the words, get_info
// turns the table into the settings record. Words are refused by the first or the second step; the
// rows here must pass both.
TEST_P(Settings, FollowTheOptions) {
  const SettingsCase& c = GetParam();
  // The program's name takes place 0, as in main, so the row's words start at 1.
  std::vector<std::string> storage = {"voltax"};
  storage.insert(storage.end(), c.args.begin(), c.args.end());
  // The pointers are collected after storage has reached its full size. Adding a word later could
  // move the strings, and a short string keeps its characters inside itself, so argv would point
  // to freed memory. The list has no closing null pointer as main's has; the count passed along
  // marks its end.
  std::vector<char*> argv;
  for (auto& word : storage) argv.push_back(word.data());
  OptionTable* table = make_option_table();
  voltax_test::Console console;
  // ASSERT, because the table is worth passing to get_info only when the line was accepted, which
  // a result of 1 stands for.
  ASSERT_EQ(read_args(table, static_cast<int>(argv.size()), argv.data(), console.streams()), 1);
  std::optional<AssemblerInfo> info = get_info(table, console.streams());
  // An empty result means the settings were refused, and the console's text then says why. It has
  // to stop the test here, since the record is dereferenced below.
  ASSERT_TRUE(info) << console.out();
  // Compared after both steps, so text printed by either of them counts.
  EXPECT_EQ(console.out(), c.out);
  c.check(*info);
  free_args(table);
}

// The number fields are compared as the record holds them. Read across the rows, list_file is 0
// when nothing was asked, 2 after --nolist and 3 after -l; object_file is 1 when nothing was
// asked, 2 after --noobject and 3 after -o. Changing one of these codes means changing the rows
// with it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Settings,
    ::
        testing::
            Values(SettingsCase{{"x.asm"},
                                [](const AssemblerInfo& i) {
                                  // The row with no options pins the defaults: Intel file type, no
                                  // listing asked for, object and data files on, paging on. A
                                  // changed default shows up here first, while the other rows
                                  // check just the fields their options touch.
                                  EXPECT_EQ(i.source_name, "x.asm");
                                  EXPECT_EQ(i.file_type, FT_INTEL);
                                  EXPECT_EQ(i.list_file, 0);
                                  EXPECT_EQ(i.object_file, 1);
                                  EXPECT_EQ(i.data_file, 1);
                                  EXPECT_EQ(i.paging, 1);
                                  EXPECT_EQ(i.verbosity, 1);
                                  EXPECT_EQ(i.list_title, "Copyright (c) 2009 Orvex Corp.");
                                  // The title's length is held at its 30 characters, so neither a
                                  // terminator nor padding may be counted in it.
                                  EXPECT_EQ(i.list_title.size(), 30u);
                                }},
                   SettingsCase{{"-fI", "x.asm"}, [](const AssemblerInfo& i) { EXPECT_EQ(i.file_type, FT_INTEL); }},
                   SettingsCase{{"-fM", "x.asm"}, [](const AssemblerInfo& i) { EXPECT_EQ(i.file_type, FT_MOTOROLA); }},
                   SettingsCase{{"-fV", "x.asm"}, [](const AssemblerInfo& i) { EXPECT_EQ(i.file_type, FT_MEMH); }},
                   SettingsCase{{"--filetype", "srec", "x.asm"},
                                [](const AssemblerInfo& i) { EXPECT_EQ(i.file_type, FT_MOTOROLA); }},
                   SettingsCase{{"--filetype", "SREC", "x.asm"},
                                [](const AssemblerInfo& i) { EXPECT_EQ(i.file_type, FT_MOTOROLA); }},
                   SettingsCase{{"--filetype", "Bin", "x.asm"},
                                [](const AssemblerInfo& i) { EXPECT_EQ(i.file_type, FT_BINARY); }},
                   SettingsCase{{"-fO", "x.asm"},
                                [](const AssemblerInfo& i) {
                                  // -fO moves the output to the OMF file: omf_file is on, and
                                  // object_file gets 2, the same value --noobject gives, so no
                                  // second object is written beside it.
                                  EXPECT_EQ(i.omf_file, 1);
                                  EXPECT_EQ(i.object_file, 2);
                                }},
                   SettingsCase{{"-l", "out.lst", "x.asm"},
                                [](const AssemblerInfo& i) {
                                  // The word after -l becomes the list file's name, and x.asm
                                  // behind it is still left as the source.
                                  EXPECT_EQ(i.list_file, 3);
                                  EXPECT_EQ(i.list_name, "out.lst");
                                }},
                   SettingsCase{{"x.asm", "-l"},
                                [](const AssemblerInfo& i) {
                                  // At the line's end there is no word to take. The listing is
                                  // asked for just the same, with the same 3 as above, and the
                                  // source read earlier is not taken for its name.
                                  EXPECT_EQ(i.list_file, 3);
                                  EXPECT_EQ(i.list_name, "");
                                }},
                   SettingsCase{{"--nolist", "x.asm"}, [](const AssemblerInfo& i) { EXPECT_EQ(i.list_file, 2); }},
                   // -l takes a name only as the last letter of its group; with none, the letters go on.
                   SettingsCase{{"-ql", "out.lst", "x.asm"},
                                [](const AssemblerInfo& i) {
                                  // l is the last letter of the group, so it takes the next word,
                                  // while q before it is still read as an option, which verbosity
                                  // 0 shows.
                                  EXPECT_EQ(i.list_name, "out.lst");
                                  EXPECT_EQ(i.verbosity, 0);
                                }},
                   SettingsCase{{"x.asm", "-lq"},
                                [](const AssemblerInfo& i) {
                                  // Here l is not the last letter and no word follows, so q is
                                  // read as an option of its own. With a word after it the same
                                  // group is refused, as the -lq x.asm row of the command line
                                  // cases shows.
                                  EXPECT_EQ(i.list_file, 3);
                                  EXPECT_EQ(i.list_name, "");
                                  EXPECT_EQ(i.verbosity, 0);
                                }},
                   SettingsCase{{"-o", "a.hex", "x.asm"},
                                [](const AssemblerInfo& i) {
                                  // A name given by -o changes object_file from its default 1 to
                                  // 3, so later code can tell a named object file from one that
                                  // was not named.
                                  EXPECT_EQ(i.object_file, 3);
                                  EXPECT_EQ(i.object_name, "a.hex");
                                }},
                   SettingsCase{{"-o", "a.hex", "-o", "a.hex", "x.asm"},
                                [](const AssemblerInfo& i) { EXPECT_EQ(i.object_name, "a.hex"); }},
                   SettingsCase{{"-D", "X=5:code", "-D", "Y=1:x", "x.asm"},
                                [](const AssemblerInfo& i) {
                                  // The size is asserted before the elements are used, since
                                  // indexing past the end is undefined. The type after the colon
                                  // may be a word or a single letter in lower case: code gives
                                  // ST_CODE and x gives ST_XDATA.
                                  ASSERT_EQ(i.defines.size(), 2u);
                                  EXPECT_EQ(i.defines[0].type, ST_CODE);
                                  EXPECT_EQ(i.defines[1].type, ST_XDATA);
                                }},
                   SettingsCase{{"--noobject", "x.asm"},
                                [](const AssemblerInfo& i) {
                                  // --noobject turns off the flash data file too: data_file gets
                                  // the 2 that --nodata gives in the next row.
                                  EXPECT_EQ(i.object_file, 2);
                                  EXPECT_EQ(i.data_file, 2);
                                }},
                   SettingsCase{{"--nodata", "--nopaging", "x.asm"},
                                [](const AssemblerInfo& i) {
                                  EXPECT_EQ(i.data_file, 2);
                                  EXPECT_EQ(i.paging, 2);
                                }},
                   SettingsCase{{"-g", "x.asm"},
                                [](const AssemblerInfo& i) {
                                  // -g does two things: it sets debug_info and also asks for the
                                  // OMF file, although no option for that file was given.
                                  EXPECT_EQ(i.debug_info, 3);
                                  EXPECT_EQ(i.omf_file, 1);
                                }},
                   SettingsCase{{"--omf-51", "a.omf", "x.asm"},
                                [](const AssemblerInfo& i) {
                                  // omf_file is 1 both with and without a name; the name is kept
                                  // apart in omf_name, unlike the list file, where -l alone and -l
                                  // with a name also share one code.
                                  EXPECT_EQ(i.omf_file, 1);
                                  EXPECT_EQ(i.omf_name, "a.omf");
                                }},
                   SettingsCase{{"x.asm", "--omf-51", "-q"},
                                [](const AssemblerInfo& i) {
                                  // A word starting with a dash is not taken as the OMF file's
                                  // name. It stays an option, so -q still lowers verbosity to 0.
                                  EXPECT_EQ(i.omf_file, 1);
                                  EXPECT_EQ(i.omf_name, "");
                                  EXPECT_EQ(i.verbosity, 0);
                                }},
                   SettingsCase{{"--verbose", "-q", "x.asm"},
                                [](const AssemblerInfo& i) { EXPECT_EQ(i.verbosity, 0); }},
                   SettingsCase{{"--verbose", "x.asm"}, [](const AssemblerInfo& i) { EXPECT_EQ(i.verbosity, 2); }},
                   SettingsCase{{"-xcu", "--dptr", "x.asm"},
                                [](const AssemblerInfo& i) {
                                  // Three letters in one group set three separate fields, none of
                                  // them taking a word, so x.asm remains the source.
                                  EXPECT_EQ(i.extmem, 1);
                                  EXPECT_EQ(i.columns, 1);
                                  EXPECT_EQ(i.unified, 1);
                                  EXPECT_EQ(i.dptr_mode, 1);
                                }},
                   SettingsCase{{"-d", "f.dat", "x.asm"},
                                [](const AssemblerInfo& i) { EXPECT_EQ(i.data_name, "f.dat"); }},
                   SettingsCase{{"--mapfseg", "0x100:-5", "x.asm"},
                                [](const AssemblerInfo& i) {
                                  // A negative start is not refused: it becomes 0 with a warning,
                                  // the offset 0x100 is kept and the run goes on. The row
                                  // therefore gives the warning as its expected output.
                                  EXPECT_EQ(i.mapfseg_set, 3);
                                  EXPECT_EQ(i.fseg_offset, 0x100);
                                  EXPECT_EQ(i.fseg_start, 0);
                                },
                                "WARNING: FSEG start must be positive\n"},
                   SettingsCase{{"--mapfseg", "200H:10", "x.asm"},
                                [](const AssemblerInfo& i) {
                                  // Each side of the colon is read in its own notation: 200H is
                                  // 512, while 10 without a suffix is decimal ten and not 16.
                                  EXPECT_EQ(i.fseg_offset, 0x200);
                                  EXPECT_EQ(i.fseg_start, 10);
                                  EXPECT_EQ(i.fseg_physical, 0);
                                }},
                   SettingsCase{{"--mapfseg", "physical:10H", "x.asm"},
                                [](const AssemblerInfo& i) {
                                  // After the word physical the number is the offset and not a
                                  // start: 10H gives fseg_offset 16 and leaves fseg_start at 0,
                                  // whereas in 200H:10 the second number went to the start.
                                  EXPECT_EQ(i.fseg_physical, 3);
                                  EXPECT_EQ(i.fseg_offset, 16);
                                  EXPECT_EQ(i.fseg_start, 0);
                                }},
                   SettingsCase{{"--mapfseg", "17q", "x.asm"},
                                [](const AssemblerInfo& i) { EXPECT_EQ(i.fseg_offset, 15); }},
                   // Hexadecimal with a leading 0, not octal stopped at its 8.
                   SettingsCase{{"--mapfseg", "08000h:0FFh", "x.asm"},
                                [](const AssemblerInfo& i) {
                                  // Read whole, 08000h is 32768 and 0FFh is 255. The leading 0
                                  // does not choose octal here, because the h at the end still has
                                  // to be accounted for.
                                  EXPECT_EQ(i.fseg_offset, 0x8000);
                                  EXPECT_EQ(i.fseg_start, 0xFF);
                                }},
                   SettingsCase{
                       {"-fO", "-o", "a.omf", "x.asm"},
                       [](const AssemblerInfo& i) {
                         // With -fO the name given by -o goes to omf_name, not to object_name.
                         EXPECT_EQ(i.omf_file, 1);
                         EXPECT_EQ(i.omf_name, "a.omf");
                         // Looks at the low bit alone. The rows with an object file to write hold
                         // 1 or 3 and those without hold 2, so an odd value here would mean a
                         // second object beside the OMF file.
                         EXPECT_EQ(i.object_file & 1, 0);
                       }},
                   // Names that begin or end as a reserved word does are names.
                   SettingsCase{{"-D", "MOVE", "-D", "R8", "-D", "A_", "-D", "?MOV", "x.asm"},
                                [](const AssemblerInfo& i) { EXPECT_EQ(i.defines.size(), 4u); }},
                   // A name given twice with its one value and type is taken once.
                   SettingsCase{{"-D", "X=1:c", "-D", "Y", "--define", "x=1:CODE", "-D", "y=0FFFFh", "x.asm"},
                                [](const AssemblerInfo& i) {
                                  // Four definitions come down to two. Names are compared without
                                  // regard to case, c and CODE are one type, and a name with no
                                  // value stands for 0FFFFh, so Y and y=0FFFFh agree. The spelling
                                  // that came first is kept, hence X and Y in capitals.
                                  ASSERT_EQ(i.defines.size(), 2u);
                                  EXPECT_EQ(i.defines[0].name, "X");
                                  EXPECT_EQ(i.defines[1].name, "Y");
                                }},
                   SettingsCase{{"-D", "x=08000h", "-D", "y=-0x10:c", "-D", "z", "x.asm"}, [](const AssemblerInfo& i) {
                                  // 08000h is 32768. In y=-0x10:c the part up to the colon is the
                                  // value, -16, and c is the type. z has neither value nor type
                                  // and gets 0xFFFF, which is 65535 and not -1 in this field.
                                  ASSERT_EQ(i.defines.size(), 3u);
                                  EXPECT_EQ(i.defines[0].value, 0x8000);
                                  EXPECT_EQ(i.defines[1].value, -16);
                                  EXPECT_EQ(i.defines[1].type, ST_CODE);
                                  EXPECT_EQ(i.defines[2].value, 0xFFFF);
                                }}));

// The notations of the source's numbers, read whole: the first that takes the whole text gives
// the value, as the scanner's rules do; anything left over refuses it.
TEST(Numbers, AreReadWholeInTheNotationsOfTheSource) {
  // Two readers are compared with tables of texts. The first takes numbers as a source writes them
  // and lets large ones wrap to 32 bits; the second also takes a sign and refuses what does not
  // fit. The pair 4294967297 and 4294967312 shows the difference: the first wraps to 1, the second
  // is refused, though it would wrap to 16.
  struct {
    const char* text;
    // Empty means the text must be refused. It is kept apart from 0, which is a proper value and
    // has a case of its own.
    std::optional<int32_t> value;
  } const cases[] = {
      {"100", 100},   {"0x1F", 31},       {"0X1f", 31}, {"017", 15},       {"0", 0},        {"1FH", 31},
      {"1fh", 31},    {"08000h", 0x8000}, {"17o", 15},  {"17Q", 15},       {"101b", 5},     {"0b101", 5},
      {"0b1h", 0xB1}, {"01b", 1},         {"15d", 15},  {"4294967297", 1}, {"08000", 8000}, {"08000x", {}},
      {"0x", {}},     {"1_000", {}},      {"FFh", {}},  {"12 ", {}},       {"", {}},        {"18o", {}},
  };
  // Some texts fit more than one notation at their start. 0b1h begins like a binary number, but
  // only hexadecimal takes its h, giving 0xB1 or 177. 08000 fails as octal at the 8 and is then
  // decimal 8000, while 18o has just the octal reading for its o and is refused. FFh is refused
  // because a number has to begin with a digit. The text is added to the message, as a bare pair
  // of values would not tell which case failed.
  for (const auto& c : cases) EXPECT_EQ(read_number(c.text), c.value) << c.text;
  // Numbers of the command line and the controls: 32 bits at most, no blanks around them.
  const struct {
    const char* text;
    // The value is signed, yet the full 32-bit range is allowed: 0FFFFFFFFh and 4294967295 have
    // the same bits as -1 and are returned as such.
    std::optional<int32_t> value;
  } signed_cases[] = {
      {"-0x10", -16}, {"0FFFFFFFFh", -1}, {"4294967295", -1}, {"--1", {}},         {" -0x10", {}},      {" 10h", {}},
      {"10h ", {}},   {"100000010h", {}}, {"4294967312", {}}, {"-4294967296", {}}, {"0x100000000", {}},
  };
  // The limit lies at 2 to the 32nd: 4294967295 is one below it and passes, 0x100000000 is exactly
  // that and is refused, with a minus in front as well. One minus is taken and a second is not,
  // and blanks on either side refuse the number.
  for (const auto& c : signed_cases) EXPECT_EQ(read_signed_number(c.text), c.value) << c.text;
}

// Follows the include folders from the environment variable and from -I into the one list of the
// table. The environment is loaded first and its folders stand in front, so the expected order is
// envA, envB, cmd1, cmd2.
TEST(Environment, IncludeDirectoriesComeBeforeThoseOfTheCommandLine) {
  // The semicolon separates folders. The carriage return is there on purpose: it must stay part of
  // the last name, unlike the newline in the second half of the test.
  set_env("VOLTAXINC", "envA;envB\r");
  OptionTable* table = make_option_table();
  load_environment(table);
  // Arrays and not literals, because argv holds pointers to writable characters. The value of -I
  // contains two folders, so it must be split in the same way as the variable.
  char w0[] = "voltax", w1[] = "-I", w2[] = "cmd1;cmd2";
  char* argv[] = {w0, w1, w2};
  ASSERT_EQ(read_args(table, 3, argv), 1);
  // A reference into the table, so it ends with free_args below and must not be used for the
  // second table.
  const auto& list = table->entries[OPT_INCLUDE].list;
  // Stops the test unless there are four folders, because the lines below index up to 3.
  ASSERT_EQ(list.size(), 4u);
  EXPECT_STREQ(list[0], "envA");
  EXPECT_STREQ(list[1], "envB\r");
  EXPECT_STREQ(list[2], "cmd1");
  EXPECT_STREQ(list[3], "cmd2");
  // The first table is released before the variable is reused; the second one starts empty, so its
  // count of 1 is not mixed with the four folders from before.
  free_args(table);
  // A newline at the end of the variable is dropped: "only\n" gives the folder "only".
  set_env("VOLTAXINC", "only\n");
  table = make_option_table();
  load_environment(table);
  ASSERT_EQ(table->entries[OPT_INCLUDE].list.size(), 1u);
  EXPECT_STREQ(table->entries[OPT_INCLUDE].list[0], "only");
  free_args(table);
  // The variable belongs to the whole test process, so it is reset here; otherwise tests running
  // later would find the folder from this one in their include list.
  set_env("VOLTAXINC", "");
}

}  // namespace
