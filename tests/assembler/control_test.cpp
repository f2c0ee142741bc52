// Assembler controls: the switches they set, where they may stand, how the
// command line overrides them, and what they do to the listing, the object
// files and the console.
#include <gtest/gtest.h>

#include <cctype>

#include "voltax_support.h"

namespace {

using voltax_test::read_file;
using voltax_test::run_voltax;
using voltax_test::RunResult;
using voltax_test::ScratchDir;
using voltax_test::set_env;
using voltax_test::write_file;

namespace fs = std::filesystem;
using namespace std::string_literals;

// The two table headings are searched for in a listing to tell which of the tables was printed.
const char* const kSymbolTable = "L I S T   O F   S Y M B O L S";
const char* const kCrossReference = "C R O S S - R E F E R E N C E - L I S T I N G";

// A row of the symbol table: the name in its 32 columns, then type and value.
std::string row(const std::string& name, const std::string& type_and_value) {
  // The leading newline ties a match to the start of a line, so a search for X cannot hit a longer
  // name that ends in X. The name must not exceed 32 characters, because the padding count is
  // unsigned. A type without a value, as in row("ACC", "DATA"), matches whatever value follows.
  return "\n" + name + std::string(32 - name.size(), ' ') + " " + type_and_value;
}

// A listed line: the level indicator, the code column and the source text.
std::string listed(const std::string& indicator, const std::string& code, const std::string& text) {
  // The text starts 27 characters in: 6 for the indicator, a space, 16 for the code and 4 spaces.
  // The newline at the end demands the whole source text, while whatever stands before the
  // indicator on the line is not compared. The indicator may have at most 6 characters and the
  // code at most 16.
  return indicator + std::string(6 - indicator.size(), ' ') + " " + code + std::string(16 - code.size(), ' ') + "    " +
         text + "\n";
}

// t.asm assembled quietly in a scratch folder with the given options; the folder
// stays for the checks of the files written.
struct Outcome {
  RunResult run;
  // This is a path of its own, because the ScratchDir inside assemble is already destroyed when
  // the checks read the files.
  fs::path dir;
  bool exists(const std::string& name) const { return fs::exists(dir / name); }
  std::string file(const std::string& name) const { return read_file(dir / name); }
};

// Runs one source and hands back both the run and its folder. The arguments follow "-q t.asm" in
// the order given, and files holds further sources as pairs of relative name and content.
Outcome assemble(const std::string& scratch, const std::string& text, const std::vector<std::string>& args,
                 const std::vector<std::pair<std::string, std::string>>& files = {}) {
  // This has to come before any writing: the files below are written by relative name, and the
  // checks look for them under the path of this folder.
  ScratchDir dir("control_" + scratch);
  write_file("t.asm", text);
  for (const auto& [name, content] : files) {
    // A plain name has an empty parent path, so "." stands in for it, a folder that exists already
    // and needs no creating. For inc/v.inc the folder inc is made first.
    fs::create_directories(fs::path(name).parent_path().empty() ? "." : fs::path(name).parent_path());
    write_file(name, content);
  }
  // The source name first, so that a trailing -l takes no name.
  std::vector<std::string> all = {"-q", "t.asm"};
  all.insert(all.end(), args.begin(), args.end());
  // The elements of a braced list are evaluated from left to right, and dir lives until the result
  // is built, so the run takes place while the ScratchDir still exists.
  return {run_voltax(all), dir.path()};
}

// A file's text that must (or must not) be there; an empty text stands for the file itself.
struct FileText {
  // In a list of wanted texts an empty text is found at position 0 of any content, so such an
  // entry checks no more than that the file exists.
  const char* file;
  std::string text;
};

// The rows fill the members by position, so a new member belongs at the end and needs a default. A
// row that gives extra files has to spell out the empty standard output before them.
struct ControlCase {
  const char* title;
  // This is a std::string so that a source can hold a NUL byte, as the DEVICE row written with the
  // s suffix does. A pointer to characters would end the text there.
  std::string source;
  // These come after the source name. An empty list therefore means a plain run that asks for no
  // listing.
  std::vector<std::string> args;
  // The comparison is for equality, so a warning that a row does not name fails it just as a
  // missing one does.
  std::string err;  // standard error, exactly
  std::vector<FileText> present;
  std::vector<FileText> absent;
  std::string out = "";  // standard output, exactly
  std::vector<std::pair<std::string, std::string>> files = {};
  // A row gives its own status when the derived one does not fit: the run that cannot find v.inc
  // ends with 2, although its messages alone would suggest 1.
  int status = -1;  // -1: 1 after errors, else 0
};

// The title reaches the reader through this function alone. The suites pass no name generator, so
// gtest numbers the tests and prints the title as the value of the parameter.
void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.title; }

// The suites Listing, Tables, Files, Devices and Messages all feed their rows to the one test body
// below, so a change there applies to each of them.
class ControlLines : public ::testing::TestWithParam<ControlCase> {};

// The messages and the status are checked without stopping, so one run of a failing row shows
// those differences together before the files are looked at.
TEST_P(ControlLines, SetTheirSwitches) {
  const ControlCase& c = GetParam();
  Outcome o = assemble("table", c.source, c.args, c.files);
  EXPECT_EQ(o.run.err, c.err);
  EXPECT_EQ(o.run.out, c.out);
  // A status in the row wins. Otherwise the expected messages decide: a text with "ERROR" in it
  // calls for 1, while warnings alone or no messages call for 0.
  EXPECT_EQ(o.run.status, c.status >= 0 ? c.status : c.err.find("ERROR") != std::string::npos ? 1 : 0);
  // A missing file ends the test here, before an attempt to read its text.
  for (const FileText& want : c.present) {
    ASSERT_TRUE(o.exists(want.file)) << want.file;
    EXPECT_NE(o.file(want.file).find(want.text), std::string::npos) << want.file << " lacks: " << want.text;
  }
  // An empty text asks that the file was not written, while any other text may not occur in it.
  // The gtest macros guard against a dangling else, so the else belongs to the if written here.
  for (const FileText& unwanted : c.absent) {
    if (unwanted.text.empty()) EXPECT_FALSE(o.exists(unwanted.file)) << unwanted.file;
    else
      EXPECT_EQ(o.file(unwanted.file).find(unwanted.text), std::string::npos)
          << unwanted.file << " holds: " << unwanted.text;
  }
}

// The -l is followed by another option and so takes no name, which puts the listing in t.lst.
// Without paging no form feed or page header gets between the lines a row searches for.
const std::vector<std::string> kListed = {"-l", "--nopaging"};

// The nop gives one code byte and EXITM gives none, so the two lines can be listed or left out
// separately. The definition holds the same texts as the expansion, which is why the rows search
// for these lines together with the indicator "+1".
const char* const kMacroWithExit =
    "TWO MACRO\n"
    " nop ; body\n"
    " EXITM ; leave\n"
    " ENDM\n";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Listing, ControlLines,
    ::testing::Values(
        ControlCase{"NOLIST then LIST leaves out the lines between",
                    "$NOLIST\n nop ; hidden\n$LIST\n nop ; shown\n end\n", kListed, "",
                    {{"t.lst", "  $LIST\n"}, {"t.lst", "nop ; shown\n"}},
                    {{"t.lst", "hidden"}, {"t.lst", "$NOLIST"}}},
        ControlCase{"short forms and several controls on one line",
                    "$NOLI NOSB\n nop ; hidden\n$LI\n nop ; shown\n end\n", kListed, "",
                    {{"t.lst", "nop ; shown\n"}},
                    {{"t.lst", "hidden"}, {"t.lst", kSymbolTable}}},
        ControlCase{"SAVE and RESTORE nest",
                    "$SAVE\n$NOLIST\n$SAVE\n$LIST\n nop ; inner\n$RESTORE\n nop ; hidden\n$RESTORE\n nop ; outer\n end\n",
                    kListed, "",
                    {{"t.lst", "nop ; inner\n"}, {"t.lst", "nop ; outer\n"}},
                    {{"t.lst", "hidden"}}},
        ControlCase{"SAVE keeps the macro and conditional switches as well",
                    std::string(kMacroWithExit) +
                        "$SAVE\n$GENONLY NOCOND\n$RESTORE\n TWO ; call\n IF 0\n nop ; skipped\n ENDIF\n end\n",
                    kListed, "",
                    {{"t.lst", " TWO ; call\n"}, {"t.lst", listed("+1", "", " EXITM ; leave")},
                     {"t.lst", "nop ; skipped\n"}},
                    {}},
        ControlCase{"a SAVE left open is dropped", "$SAVE\n$NOLIST\n$SAVE\n end\n", kListed, "",
                    {{"t.lst", "$SAVE\n"}}, {{"t.lst", "$NOLIST"}}},
        ControlCase{"RESTORE without SAVE is error 35, marked in the listing",
                    "$RESTORE\n end\n", kListed, "ERROR #35 t.asm(1): $RESTORE must be preceded by $SAVE!.\n",
                    {{"t.lst", "@@@@@ $RESTORE must be preceded by $SAVE! @@@@@"}}, {}},
        ControlCase{"GENONLY lists the expansion but not the call",
                    std::string(kMacroWithExit) + "$GENONLY\n TWO ; call\n end\n", kListed, "",
                    {{"t.lst", listed("+1", "0000 00", " nop ; body")}},
                    {{"t.lst", "TWO ; call"}, {"t.lst", listed("+1", "", " EXITM ; leave")}}},
        ControlCase{"NOGEN lists the call but not EXITM",
                    std::string(kMacroWithExit) + "$NOGEN\n TWO ; call\n end\n", kListed, "",
                    {{"t.lst", " TWO ; call\n"}, {"t.lst", listed("+1", "0000 00", " nop ; body")}},
                    {{"t.lst", listed("+1", "", " EXITM ; leave")}}},
        ControlCase{"GEN lists call and EXITM",
                    std::string(kMacroWithExit) + "$NOGEN\n$GEN\n TWO ; call\n end\n", kListed, "",
                    {{"t.lst", " TWO ; call\n"}, {"t.lst", listed("+1", "", " EXITM ; leave")}}, {}},
        ControlCase{"NOCOND leaves out skipped lines",
                    "$NOCOND\n IF 0\n nop ; skipped\n ENDIF\n end\n", kListed, "",
                    {{"t.lst", " IF 0\n"}, {"t.lst", " ENDIF\n"}}, {{"t.lst", "skipped"}}},
        ControlCase{"CONDONLY leaves out skipped and conditional lines",
                    "$CONDONLY\n IF 0\n nop ; skipped\n ENDIF\n end\n", kListed, "", {},
                    {{"t.lst", "skipped"}, {"t.lst", "IF 0"}, {"t.lst", "ENDIF"}}},
        ControlCase{"COND lists skipped lines again",
                    "$NOCOND\n$COND\n IF 0\n nop ; skipped\n ENDIF\n end\n", kListed, "",
                    {{"t.lst", " nop ; skipped\n"}}, {}},
        ControlCase{"listing switches act after the first body line",
                    " nop\n$NOLIST\n nop ; hidden\n end\n", kListed, "", {}, {{"t.lst", "hidden"}}}));

// SYMBOLS and XREF exclude each other and the later one wins; NOSYMBOLS, or NOXREF after XREF,
// leaves neither table. The rows on predefined names use X EQU as a probe: with the name known, X
// takes its type and value, as in DATA E0 for ACC, and otherwise error 2 appears. MOD52 after
// NOMOD51 lists ACC next to T2CON, so it brings in the 8051 names as well.
INSTANTIATE_TEST_SUITE_P(
    Tables, ControlLines,
    ::testing::Values(
        ControlCase{"NOSYMBOLS", "$NOSYMBOLS\n end\n", kListed, "", {},
                    {{"t.lst", kSymbolTable}, {"t.lst", kCrossReference}}},
        ControlCase{"XREF after SYMBOLS leaves only the cross reference", "$SYMBOLS\n$XREF\n end\n", kListed, "",
                    {{"t.lst", kCrossReference}}, {{"t.lst", kSymbolTable}}},
        ControlCase{"SYMBOLS after XREF leaves only the symbol table", "$XR\n$SB\n end\n", kListed, "",
                    {{"t.lst", kSymbolTable}}, {{"t.lst", kCrossReference}}},
        ControlCase{"NOXREF", "$XREF\n$NOXREF\n end\n", kListed, "", {},
                    {{"t.lst", kSymbolTable}, {"t.lst", kCrossReference}}},
        ControlCase{"NOBUILTIN leaves out the predefined symbols", "$NOBUILTIN\nX EQU 1\n end\n", kListed, "",
                    {{"t.lst", row("X", "NUMBER   0001")}}, {{"t.lst", "??VOLTAX"}, {"t.lst", "\nACC "}}},
        ControlCase{"NOMOD51 predefines no register names", "$NOMO\nX EQU ACC\n end\n", kListed,
                    "ERROR #2  t.asm(2): Undefined symbol.\n", {}, {{"t.lst", row("ACC", "DATA")}}},
        ControlCase{"MOD52 adds the 8052 names", "$NOMOD51\n$MOD52\nX EQU T2CON\n end\n", kListed, "",
                    {{"t.lst", row("X", "DATA       C8")}, {"t.lst", row("ACC", "DATA       E0")}}, {}},
        ControlCase{"MOD51 after NOMOD51", "$NOMOD51\n$MOD51\nX EQU ACC\n end\n", kListed, "",
                    {{"t.lst", row("X", "DATA       E0")}}, {{"t.lst", "T2CON"}}},
        ControlCase{"NOTABS is accepted", "$NOTABS\n end\n", kListed, "", {{"t.lst", "$NOTABS"}}, {}}));

// Three rules run through these rows. The command line wins over a control and the loser is named
// in a warning. The first object name stays, whereas a later PRINT name replaces the earlier one.
// PRINT, NOSYMBOLS and INCDIR are refused with error 37 once an instruction has been read, and a
// refused control has no effect: v.inc is not found after the late INCDIR. The messages are
// compared character by character, including the line break before a final dot.
INSTANTIATE_TEST_SUITE_P(
    Files, ControlLines,
    ::testing::Values(
        ControlCase{"OBJECT names the object file", "$OBJECT(o.hex)\n nop\n end\n", {}, "",
                    {{"o.hex", ":0100000000FF\r\n"}}, {{"t.hex", ""}}},
        ControlCase{"a second OBJECT name is refused", "$OJ(a.hex)\n$OBJECT(b.hex)\n end\n", {},
                    "WARNING: t.asm (2), object file previous defined, ignoring b.hex\n.\n", {{"a.hex", ""}},
                    {{"b.hex", ""}}},
        ControlCase{"OBJECT with -o keeps the command-line name", "$OBJECT(b.hex)\n end\n", {"-o", "a.hex"},
                    "WARNING: t.asm (1), object file previous defined, ignoring b.hex\n.\n", {{"a.hex", ""}},
                    {{"b.hex", ""}}},
        ControlCase{"NOOBJECT", "$NOOBJECT\n nop\n end\n", {}, "", {}, {{"t.hex", ""}}},
        ControlCase{"OBJECT after NOOBJECT", "$NOOJ\n$OBJECT\n nop\n end\n", {}, "", {{"t.hex", ""}}, {}},
        ControlCase{"--noobject wins over OBJECT", "$OBJECT\n nop\n end\n", {"--noobject"},
                    "WARNING: t.asm (1), Control overridden on comand line, $OBJECT ignored.\n", {}, {{"t.hex", ""}}},
        ControlCase{"OBJECT with a name after --noobject writes nothing", "$OBJECT(o.hex)\n nop\n end\n",
                    {"--noobject", "-l", "--nopaging"},
                    "WARNING: t.asm (1), Control overridden on comand line, $OBJECT ignored.\n",
                    {{"t.lst", "Object File:     none\n"}}, {{"o.hex", ""}, {"t.hex", ""}}},
        ControlCase{"-o wins over NOOBJECT", "$NOOBJECT\n nop\n end\n", {"-o", "x.hex"},
                    "WARNING: t.asm (1), Control overridden on comand line, $NOOBJECT ignored.\n", {{"x.hex", ""}},
                    {}},
        // The flash data file the command line names is written, whatever the source's controls say.
        ControlCase{"-d wins over NOOBJECT", "$NOOBJECT\n nop\n end\n", {"-d", "d.hex"},
                    "WARNING: t.asm (1), Control overridden on comand line, $NOOBJECT ignored.\n",
                    {{"d.hex", ":00000001FF\r\n"}, {"t.hex", ":0100000000FF\r\n"}}, {}},
        ControlCase{"-d wins over UNIFIED", "$UNIFIED\n nop\n FSEG\n DB 1\n end\n", {"-d", "d.hex"},
                    "WARNING: t.asm (1), Control overridden on command line, $UNIFIED ignored.\n",
                    {{"d.hex", ":0100000001FE\r\n:00000001FF\r\n"}, {"t.hex", ":0100000000FF\r\n:00000001FF\r\n"}},
                    {}},
        ControlCase{"PRINT makes a list file", "$PRINT\n end\n", {}, "", {{"t.lst", "$PRINT"}}, {}},
        ControlCase{"PRINT names the list file; a later name replaces it", "$PRINT(a.lst)\n$PR(p.lst)\n end\n", {},
                    "", {{"p.lst", "List File:       p.lst\n"}}, {{"t.lst", ""}, {"a.lst", ""}}},
        ControlCase{"-l name wins over the PRINT name", "$PRINT(p.lst)\n end\n", {"-l", "other.lst"},
                    "WARNING: t.asm (1), list file specified on command line, ignoring $PRINT(p.lst)\n.\n",
                    {{"other.lst", ""}}, {{"p.lst", ""}}},
        ControlCase{"-l without a name takes the PRINT name", "$PRINT(p.lst)\n end\n", {"-l"}, "",
                    {{"p.lst", ""}}, {{"t.lst", ""}}},
        ControlCase{"--nolist wins over PRINT", "$PRINT\n end\n", {"--nolist"},
                    "WARNING: t.asm (1), Control overridden on command line, $PRINT ignored.\n", {}, {{"t.lst", ""}}},
        ControlCase{"--nolist: PRINT only warns", "$PRINT(p.lst)\n end\n", {"--nolist"},
                    "WARNING: t.asm (1), Control overridden on command line, $PRINT ignored.\n", {},
                    {{"t.lst", ""}, {"x.lst", ""}, {"p.lst", ""}}},
        ControlCase{"-l wins over NOPRINT", "$NOPRINT\n end\n", {"-l"},
                    "WARNING: t.asm (1), Control overridden on command line, $NOPRINT ignored.\n", {{"t.lst", ""}},
                    {}},
        ControlCase{"NOPRINT after PRINT", "$PRINT\n$NOPR\n end\n", {}, "", {}, {{"t.lst", ""}}},
        ControlCase{"PRINT after an instruction is refused", " nop\n$PRINT\n end\n", {},
                    "ERROR #37 t.asm(2): Control preceded by non-control lines.\n", {}, {{"t.lst", ""}}},
        ControlCase{"a refused control is not marked in the listing", " nop\n$NOSYMBOLS\n end\n", kListed,
                    "ERROR #37 t.asm(2): Control preceded by non-control lines.\n", {{"t.lst", kSymbolTable}},
                    {{"t.lst", "@@@@@"}}},
        ControlCase{"DEBUG names the OMF object the command line asked for", "$DEBUG(d.omf)\n nop\n end\n",
                    {"--omf-51"}, "", {{"d.omf", ""}}, {{"t.omf", ""}}},
        ControlCase{"DEBUG alone writes no OMF object", "$DEBUG(d.omf)\n nop\n end\n", {}, "", {},
                    {{"d.omf", ""}, {"t.omf", ""}}},
        ControlCase{"DEBUG after --omf-51 name", "$DB(d.omf)\n nop\n end\n", {"--omf-51", "n.omf"},
                    "WARNING: t.asm (1), debug file previous defined, ignoring d.omf\n.\n", {{"n.omf", ""}},
                    {{"d.omf", ""}}},
        ControlCase{"INCDIR is searched", "$INCDIR(inc)\n#include \"v.inc\"\nX EQU V\n end\n", kListed, "",
                    {{"t.lst", row("X", "NUMBER   0002")}}, {}, "", {{"inc/v.inc", "V EQU 2\n"}}},
        ControlCase{"-I directories come before INCDIR", "$INCDIR(second)\n#include \"v.inc\"\nX EQU V\n end\n",
                    {"-l", "--nopaging", "-I", "first"}, "", {{"t.lst", row("X", "NUMBER   0001")}}, {}, "",
                    {{"first/v.inc", "V EQU 1\n"}, {"second/v.inc", "V EQU 2\n"}}},
        ControlCase{"INCDIR after an instruction is refused", " nop\n$INCDIR(inc)\n#include \"v.inc\"\n end\n", {},
                    "ERROR #37 t.asm(2): Control preceded by non-control lines.\n"
                    "ERROR #0  t.asm(3): Cound not find include file v.inc!.\n",
                    {}, {}, "", {{"inc/v.inc", "V EQU 2\n"}}, 2}));

// Include directories in search order: VOLTAXINC, -I, then $INCDIR.
TEST(IncdirControl, ComesAfterTheEnvironmentAndTheCommandLine) {
  // a.inc lies in all three directories, b.inc in the last two and c.inc in the last alone. Each
  // copy defines its symbol as the rank of its directory, so X, Y and Z show directly where each
  // file was taken from.
  set_env("VOLTAXINC", "env");
  Outcome o = assemble("incdir_order",
                       "$INCDIR(ctl)\n#include \"a.inc\"\n#include \"b.inc\"\n#include \"c.inc\"\n end\n",
                       {"-l", "--nopaging", "-I", "cmd"},
                       {{"env/a.inc", "X EQU 1\n"}, {"cmd/a.inc", "X EQU 2\n"}, {"ctl/a.inc", "X EQU 3\n"},
                        {"cmd/b.inc", "Y EQU 2\n"}, {"ctl/b.inc", "Y EQU 3\n"}, {"ctl/c.inc", "Z EQU 3\n"}});
  // The variable is reset as soon as the run is over and ahead of the checks, so the setting does
  // not carry over into the tests that follow.
  set_env("VOLTAXINC", "");
  // An empty error text also shows that each of the three files was found somewhere; the rows
  // below then tell which copy it was.
  EXPECT_EQ(o.run.err, "");
  std::string listing = o.file("t.lst");
  EXPECT_NE(listing.find(row("X", "NUMBER   0001")), std::string::npos) << listing;
  EXPECT_NE(listing.find(row("Y", "NUMBER   0002")), std::string::npos) << listing;
  EXPECT_NE(listing.find(row("Z", "NUMBER   0003")), std::string::npos) << listing;
}

// The listing shows numbers with four hexadecimal digits, so larger code sizes are shifted first:
// 10000H SHR 4 appears as 1000 and 8000H SHR 4 as 0800. For MAPFSEG the address field of the data
// record shows what was read: 20o gives 0010 and 08000h gives 8000, while a refused argument
// leaves address 0000. With ACC=5 and cy=6 from -D the code is E5 05 A2 06, so both values reach
// the instructions, and cy also stands for CY.
INSTANTIATE_TEST_SUITE_P(
    Devices, ControlLines,
    ::testing::Values(
        ControlCase{"DEVICE selects the row and redefines the device symbols",
                    "$DEVICE(kv210)\nX EQU ??DEVICE\nY EQU ??CODE_SIZE\n end\n", kListed, "",
                    {{"t.lst", row("X", "NUMBER   0015")}, {"t.lst", row("Y", "NUMBER   2000")}}, {}},
        ControlCase{"DEVICE restricts the instructions", "$DEVICE(KV300)\n movx a,@dptr\n end\n", {},
                    "ERROR #15 t.asm(2): Unsupported instruction on this device.\n", {}, {}},
        ControlCase{"--target wins over DEVICE", "$DEVICE(kv210)\nX EQU ??DEVICE\n end\n",
                    {"--target", "kv300", "-l", "--nopaging"},
                    "WARNING: t.asm (1), Device overridden on command line, $DEVICE ignored.\n",
                    {{"t.lst", row("X", "NUMBER   0001")}}, {}},
        // An error of the source, whose lines are still checked, against the default row.
        ControlCase{"an unknown DEVICE is an error and keeps the default row",
                    "$DEVICE(kv999)\nX EQU ??CODE_SIZE SHR 4\nY Y\n end\n", kListed,
                    "ERROR #0  t.asm(1): No device 'kv999' (--devices lists them), the default device is used.\n"
                    "ERROR #8  t.asm(3): Illegal assembly line.\n",
                    {{"t.lst", row("X", "NUMBER   1000")}, {"t.hex", ":00000001FF\r\n"}}, {}},
        ControlCase{"--target does not excuse a DEVICE of no chip", "$DEVICE(nope)\nX EQU ??CODE_SIZE SHR 4\n end\n",
                    {"--target", "kv390", "-l", "--nopaging"},
                    "ERROR #0  t.asm(1): No device 'nope' (--devices lists them), the device of --target is used.\n",
                    {{"t.lst", row("X", "NUMBER   0800")}}, {}},
        // Every byte of the name is the name's: one after a NUL names no chip either.
        ControlCase{"a DEVICE name is shown whole, a NUL in it escaped",
                    "$DEVICE(KV390\0)\nX EQU ??CODE_SIZE SHR 4\n end\n"s, kListed,
                    "ERROR #0  t.asm(1): No device 'KV390\\x00' (--devices lists them), the default device is used.\n",
                    {{"t.lst", row("X", "NUMBER   1000")}}, {}},
        // A -D value is never replaced unseen: the command line wins over a built-in symbol, as
        // it does over the controls, and says so.
        ControlCase{"-D wins over the MOD51 names", " MOV A,ACC\n MOV C,CY\n end\n", {"-D", "ACC=5", "-D", "cy=6"},
                    "WARNING: t.asm (1), Symbol ACC overridden on command line, $MOD51 definition ignored.\n"
                    "WARNING: t.asm (1), Symbol cy overridden on command line, $MOD51 definition ignored.\n",
                    {{"t.hex", ":04000000E505A2066A\r\n"}}, {}},
        ControlCase{"-D wins over the MOD52 names", "$MOD52\n MOV A,TH2\n end\n", {"-D", "TH2=6"},
                    "WARNING: t.asm (2), Symbol TH2 overridden on command line, $MOD52 definition ignored.\n",
                    {{"t.hex", ":02000000E50613\r\n"}}, {}},
        ControlCase{"-D wins over the DEVICE symbols", "$DEVICE(KV390)\nY EQU ??CODE_SIZE\n end\n",
                    {"-D", "??CODE_SIZE=5", "-l", "--nopaging"},
                    "WARNING: t.asm (1), Symbol ??CODE_SIZE overridden on command line, $DEVICE definition ignored.\n",
                    {{"t.lst", row("Y", "NUMBER   0005")}}, {}},
        ControlCase{"DEVICE with flash data at the ERAM size starts FSEG there", "$DEVICE(kv350)\n FSEG\n DB 1\n end\n",
                    {}, "", {{"t.dat.hex", ":0102000001FC\r\n"}}, {}},
        ControlCase{"MAPFSEG with a negative start", "$MAPFSEG(100H:-1)\n FSEG\n DB 1\n end\n", {}, "",
                    {{"t.dat.hex", ":0101000001FD\r\n"}}, {}, "WARNING: FSEG start must be positive\n"},
        ControlCase{"MAPFSEG with a negative offset", "$MAPFSEG(-2)\n FSEG\n DB 1\n end\n", {}, "",
                    {{"t.dat.hex", ":0100000001FE\r\n"}}, {}, "WARNING: FSEG offset must be positive\n"},
        ControlCase{"MAPFSEG reads octal and C numbers", "$MAPFSEG(20o)\n FSEG\n DB 1\n end\n", {}, "",
                    {{"t.dat.hex", ":0100100001EE\r\n"}}, {}},
        // The numbers of the source's notations, read whole: 08000h is not octal 0.
        ControlCase{"MAPFSEG reads a hexadecimal number with a leading 0", "$MAPFSEG(08000h)\n FSEG\n DB 1\n end\n",
                    {}, "", {{"t.dat.hex", ":01800000017E\r\n"}}, {}},
        ControlCase{"MAPFSEG refuses what is not a number whole", "$MAPFSEG(08000x)\n FSEG\n DB 1\n end\n", {},
                    "ERROR #0  t.asm(1): $MAPFSEG takes <offset>[:start], numbers as 8000H, 0x8000 or 32768, not "
                    "'08000x'.\n",
                    {{"t.dat.hex", ":0100000001FE\r\n"}}, {}},
        ControlCase{"MAPFSEG refuses a piece named and left empty", "$MAPFSEG(8000H:)\n FSEG\n DB 1\n end\n", {},
                    "ERROR #0  t.asm(1): $MAPFSEG takes <offset>[:start], numbers as 8000H, 0x8000 or 32768, not "
                    "'8000H:'.\n",
                    {{"t.dat.hex", ":0100000001FE\r\n"}}, {}},
        ControlCase{"--mapfseg wins over MAPFSEG", "$MAPFSEG(100H)\n FSEG\n DB 1\n end\n", {"--mapfseg", "10h"},
                    "WARNING: t.asm (1), Control overridden on comand line, $MAPFSEG ignored.\n",
                    {{"t.dat.hex", ":0100100001EE\r\n"}}, {}},
        ControlCase{"UNIFIED puts the flash data behind the code", "$DEVICE(kv230) UNIFIED\n nop\n FSEG\n DB 1\n end\n",
                    {}, "", {{"t.hex", ":0100000000FF\r\n:0120000001DE\r\n"}}, {{"t.dat.hex", ""}}}));

// The percent signs in the texts show that they are printed as they are and not used as formats.
// Controls on one line act from left to right up to the bad one: in "$NOLIST PAGELENGTH" the
// listing is already off when error 8 is reported. An argument without digits reads as 0, which is
// below 12 and draws the same warning as 5. In the paging rows a form feed in the listing is the
// sign that pages were made.
INSTANTIATE_TEST_SUITE_P(
    Messages, ControlLines,
    ::testing::Values(
        ControlCase{"ERROR, WARNING and MESSAGE print their text verbatim, once",
                    "$ERROR(disk %s full)\n$WARNING(at 100%d)\n$MESSAGE(hello %n)\n end\n", kListed,
                    "ERROR #0  t.asm(1): disk %s full.\nWARNING: t.asm (2), at 100%d\n.\nhello %n\n",
                    {{"t.lst", "   Warnings: 1\n   Errors:   1\n"}}, {{"t.lst", "@@@@@"}}},
        ControlCase{"a control string joins its pieces", "$MESSAGE(a (b) c)\n end\n", {}, "a (b) c\n", {}, {}},
        ControlCase{"controls act anywhere", " nop\n$WARNING(late)\n end\n", {}, "WARNING: t.asm (2), late\n.\n", {},
                    {}},
        ControlCase{"an unknown control is error 37", "$FOO\n$DAT\n$LIST BAR\n end\n", kListed,
                    "ERROR #37 t.asm(1): Illegal control statement.\n"
                    "ERROR #37 t.asm(2): Illegal control statement.\n"
                    "ERROR #37 t.asm(3): Illegal control statement.\n",
                    {{"t.lst", "@@@@@ Illegal control statement @@@@@"}}, {}},
        ControlCase{"a missing or malformed argument is error 8",
                    "$PAGELENGTH\n$TITLE\n$DEVICE()\n$OBJECT NOLIST\n$TITLE()\n$INCDIR(a (b))\n end\n",
                    kListed,
                    "ERROR #8  t.asm(1): Illegal assembly line.\n"
                    "ERROR #8  t.asm(2): Illegal assembly line.\n"
                    "ERROR #8  t.asm(3): Illegal assembly line.\n"
                    "ERROR #8  t.asm(4): Illegal assembly line.\n"
                    "ERROR #8  t.asm(5): Illegal assembly line.\n"
                    "ERROR #8  t.asm(6): Illegal assembly line.\n",
                    {{"t.lst", "$OBJECT NOLIST\n"}}, {}},
        ControlCase{"controls before a bad argument still act", "$NOLIST PAGELENGTH\n nop ; hidden\n end\n", kListed,
                    "ERROR #8  t.asm(1): Illegal assembly line.\n", {}, {{"t.lst", "hidden"}}},
        ControlCase{"PAGELENGTH below 12 warns", "$PAGELENGTH(5)\n end\n", {},
                    "WARNING: t.asm (1), Page length must be >= 12.\n", {}, {}},
        ControlCase{"PAGELENGTH without a number reads 0", "$PL(many)\n end\n", {},
                    "WARNING: t.asm (1), Page length must be >= 12.\n", {}, {}},
        ControlCase{"--nopaging wins over PAGING", "$PAGING\n end\n", {"-l", "--nopaging"},
                    "WARNING: t.asm (1), Control overridden on command line, $PAGING ignored.\n", {},
                    {{"t.lst", "\f"}}},
        ControlCase{"NOPAGING", "$NOPAGING\n end\n", {"-l"}, "", {}, {{"t.lst", "\f"}}},
        ControlCase{"PAGING after NOPAGING", "$NOPI\n$PI\n end\n", {"-l"}, "", {{"t.lst", "\f\nVOLTAX"}}, {}}));
// clang-format on

// The page header lines of a listing, in order.
std::vector<std::string> headers(const std::string& listing) {
  // The result is empty for a listing made without paging, so callers check the size before they
  // rely on the content.
  std::vector<std::string> lines;
  // A page starts with a form feed on a line of its own and the header is the line after it. The
  // search goes on two characters later, just behind the form feed and its newline.
  for (size_t at = listing.find("\f\n"); at != std::string::npos; at = listing.find("\f\n", at + 2)) {
    size_t start = at + 2;
    // If the last header has no newline, the count becomes very large and substr stops at the end
    // of the text.
    lines.push_back(listing.substr(start, listing.find('\n', start) - start));
  }
  return lines;
}

// Source lines listed on each page.
std::vector<int> lines_per_page(const std::string& listing) {
  // One counter per form feed, in page order; index 0 is the first page.
  std::vector<int> counts;
  std::istringstream in(listing);
  std::string line;
  while (std::getline(in, line)) {
    // The counter is opened before the next line looks for one to raise. Lines ahead of the first
    // form feed belong to no page and are not counted.
    if (line.rfind("\f", 0) == 0) counts.push_back(0);
    // A source line is recognised by the colon in its sixth column. The length test comes first,
    // so that shorter lines, such as the one with the form feed, are not read past their end.
    if (!counts.empty() && line.size() > 6 && line[5] == ':') ++counts.back();
  }
  return counts;
}

// Each nop takes one line of the listing, so the count sets how many pages are filled.
std::string nops(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += " nop\n";
  return text;
}

// Widths stay between 72 and 255: 40 is raised to 72, 300 is lowered to 255, and 100 is kept. An
// argument that is no number ends at the lower bound, and 0x50 is read as hexadecimal 80.
TEST(PageControls, PageWidthIsClampedAndShapesTheHeader) {
  struct {
    const char* control;
    size_t width;
  } const cases[] = {
      {"$PAGEWIDTH(100)", 100}, {"$PAGEWIDTH(40)", 72}, {"$PW(300)", 255}, {"$PW(x)", 72}, {"$PAGEWIDTH(0x50)", 80}};
  for (const auto& c : cases) {
    // Paging stays on here, unlike with kListed, because the header lines exist only on pages.
    Outcome o = assemble("width", std::string(c.control) + "\n end\n", {"-l"});
    // A width out of range is adjusted without a message, whereas a page length below 12 draws a
    // warning.
    EXPECT_EQ(o.run.err, "") << c.control;
    std::vector<std::string> lines = headers(o.file("t.lst"));
    // With no headers the loop below would check nothing and the case would pass, so an empty list
    // has to fail first.
    ASSERT_FALSE(lines.empty()) << c.control;
    for (const std::string& header : lines) EXPECT_EQ(header.size(), c.width) << c.control << ": " << header;
  }
}

// A length of 20 gives 12 source lines and 30 gives 22. A length of 5 is raised to the minimum of
// 12, which leaves 4.
TEST(PageControls, PageLengthIsClampedAndSetsTheLinesPerPage) {
  // After a page header and the column head the counter stands at 9, so a page
  // holds page length - 8 source lines.
  struct {
    const char* control;
    int per_page;
  } const cases[] = {{"$PAGELENGTH(20)", 12}, {"$PAGELENGTH(5)", 4}, {"$PL(012)", 4}, {"$PL(30)", 22}};
  for (const auto& c : cases) {
    // NOSYMBOLS keeps the symbol table out of the listing. The 60 nops are enough for a third page
    // even at 22 lines each, since two such pages hold 44.
    Outcome o = assemble("length", std::string(c.control) + "\n$NOSYMBOLS\n" + nops(60) + " end\n", {"-l"});
    std::vector<int> counts = lines_per_page(o.file("t.lst"));
    // A third page proves that the second one was filled to its end, so its count is the full
    // capacity and not a remainder.
    ASSERT_GE(counts.size(), 3u) << c.control;
    EXPECT_EQ(counts[1], c.per_page) << c.control;
  }
}

// The searched text joins the control line, the form feed and the next header, which shows that
// the break comes directly after the control and not before it.
TEST(PageControls, EjectStartsANewPageAfterItsLineOnlyWithPaging) {
  const std::string source = "$NOSYMBOLS\n nop ; one\n$EJECT\n nop ; two\n$EJ\n end\n";
  std::string paged = assemble("eject", source, {"-l"}).file("t.lst");
  EXPECT_NE(paged.find("$EJECT\n\f\nVOLTAX"), std::string::npos) << paged;
  EXPECT_NE(paged.find("$EJ\n\f\nVOLTAX"), std::string::npos) << paged;
  EXPECT_EQ(headers(paged).size(), 4u);  // the first page, one after each eject, the segment usage
  // The same source without paging: the control line is still listed, but no form feed follows it.
  std::string flat = assemble("eject_flat", source, {"-l", "--nopaging"}).file("t.lst");
  EXPECT_EQ(flat.find('\f'), std::string::npos);
  EXPECT_NE(flat.find("$EJECT\n"), std::string::npos);
}

// Two titles and two ejects show when a title takes effect: a header shows the title known when
// its page starts, so a new title shows up on the page after the one that holds its control.
TEST(PageControls, TitlesCarryOverToTheFollowingPages) {
  Outcome o =
      assemble("title", "$NOSYMBOLS\n$TITLE(First)\n nop\n$EJECT\n$TT(Second)\n nop\n$EJECT\n nop\n end\n", {"-l"});
  std::vector<std::string> lines = headers(o.file("t.lst"));
  // The lines are indexed below, so a wrong count has to end the test here.
  ASSERT_EQ(lines.size(), 4u);
  // 72 columns: 18 for the fixed texts and the page number, the rest around the title.
  auto header = [](const std::string& title, int page) {
    // The fixed parts take 19 columns: 12 for "VOLTAX V1.2 ", 6 for " PAGE " and one digit.
    // "Second" leaves 47 blanks, 24 before it and 23 after, because the odd one goes in front;
    // "First" leaves 48, split evenly. This holds for page numbers of one digit and titles of at
    // most 53 characters.
    size_t pad = 72 - title.size() - 19;
    return "VOLTAX V1.2 " + std::string((pad + 1) / 2, ' ') + title + std::string(pad / 2, ' ') + " PAGE " +
           std::to_string(page);
  };
  // The first header is written before pass 2: it shows the title pass 1 ended with.
  EXPECT_EQ(lines[0], header("Second", 1));
  // Page 2 starts at the first EJECT, when pass 2 has read the first TITLE but not yet the second.
  EXPECT_EQ(lines[1], header("First", 2));
  EXPECT_EQ(lines[2], header("Second", 3));
  // No further TITLE follows, so the last one stays in force up to the final page.
  EXPECT_EQ(lines[3], header("Second", 4));
}

// The argument has 74 characters, 70 letters and " (x)", while a header of 72 columns has room for
// 53. The parentheses inside belong to the title but lie behind the cut.
TEST(PageControls, TheTitleIsATextOfJoinedPiecesCutToTheWidth) {
  Outcome o = assemble("long_title", "$TITLE(" + std::string(70, 'T') + " (x))\n end\n", {"-l"});
  // If there is no header at all, at() throws and the test fails, where a plain index would read
  // outside the vector.
  std::string first = headers(o.file("t.lst")).at(0);
  EXPECT_EQ(first, "VOLTAX V1.2 " + std::string(53, 'T') + " PAGE 1");
}

// A clock standing on one day.
class FixedDay final : public TClock {
 public:
  explicit FixedDay(TDateTime day) : day_(day) {}
  // The elapsed time stands still as well, so nothing measured with this clock advances.
  double Seconds() override { return 0; }
  TDateTime DateTimeNow() override { return day_; }
  // Returns at once. Waiting would be of no use, since no call moves this clock forward.
  void Idle(double) override {}

 private:
  TDateTime day_;
};

// Replaces the clock of the shared test environment for the length of one test, so that $DATE
// without a text has a known result.
class DateControl : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old pointer has to be saved before it is overwritten, or TearDown could not put it back.
    saved_ = voltax_test::environment().clock;
    voltax_test::environment().clock = &day_;
  }
  // The clock in use is a member of this fixture. Without this step the environment would keep a
  // pointer to it after the fixture is destroyed, and later tests would use it.
  void TearDown() override { voltax_test::environment().clock = saved_; }

 private:
  // The whole part of a TDateTime counts days and the fraction is the time of day, so 0.75 means
  // 18:00. The expected text is the plain date, which shows that the time does not leak into the
  // header.
  FixedDay day_{EncodeDate(2031, 7, 4) + 0.75};
  // Borrowed from the environment and handed back to it, not owned here.
  TClock* saved_;
};

// A control without text or with empty parentheses takes the day from the clock, as year, month
// and day with leading zeros. Any other text is shown as written, inner parentheses included.
TEST_F(DateControl, ShowsTheTextOrTodayInEveryHeader) {
  struct {
    const char* control;
    const char* date;
  } const cases[] = {
      {"$DATE", "2031/07/04"}, {"$DA()", "2031/07/04"}, {"$DATE(1 May 99)", "1 May 99"}, {"$DATE(a(b)c)", "a(b)c"}};
  for (const auto& c : cases) {
    // The EJECT adds a page, so the date is checked on later headers too and not just on the
    // first.
    Outcome o = assemble("date", std::string(c.control) + "\n nop\n$EJECT\n nop\n end\n", {"-l"});
    std::vector<std::string> lines = headers(o.file("t.lst"));
    ASSERT_GE(lines.size(), 3u) << c.control;
    for (const std::string& header : lines) {
      // The blank in front and the PAGE behind pin the date to its place at the right end of the
      // header, so the same text elsewhere would not count.
      EXPECT_NE(header.find(std::string(" ") + c.date + " PAGE "), std::string::npos) << c.control << ": " << header;
      // The date takes its room from the blanks, and the header keeps the default width of 72.
      EXPECT_EQ(header.size(), 72u) << header;
    }
  }
}

TEST_F(DateControl, AMisplacedDateIsRefused) {
  Outcome o = assemble("date_late", " nop\n$DATE(late)\n end\n", {"-l"});
  EXPECT_EQ(o.run.err, "ERROR #37 t.asm(2): Control preceded by non-control lines.\n");
  // The listing still holds the source line with "late" in it, so the search is for the word
  // followed by PAGE, as it would stand in a header.
  EXPECT_EQ(o.file("t.lst").find("late PAGE"), std::string::npos);
}

// This one reads the real clock, whose day changes, so the test checks the form of the text and
// not its value.
TEST(DateSource, TheClockGivesAFourDigitYearMonthAndDay) {
  std::string today = listing_date(system_clock());
  ASSERT_EQ(today.size(), 10u) << today;
  // The slashes stand at positions 4 and 7, as in 2031/07/04, and the other eight places hold
  // digits. The cast is needed because isdigit is undefined for negative character values.
  for (size_t i = 0; i < today.size(); ++i)
    EXPECT_TRUE(i == 4 || i == 7 ? today[i] == '/' : isdigit(static_cast<unsigned char>(today[i]))) << today;
}

// $NOMACRO acts in pass 1 only; pass 2 must not expand what pass 1 skipped, or
// every label after the first call moves.
TEST(MacroControl, NomacroHoldsInBothPasses) {
  // Neither the call of TWO nor the REPT block gives code, so L stands at 0000 and K at 0001. Had
  // the call been expanded, its two nops would have moved L to 0002.
  Outcome o = assemble("nomacro",
                       "$NOMACRO\n"
                       "TWO MACRO\n nop\n nop\n ENDM\n"
                       " TWO\n"
                       "L: nop\n"
                       " REPT 3\n nop\n ENDM\n"
                       "K: nop\n"
                       " end\n",
                       kListed);
  EXPECT_EQ(o.run.err, "");
  EXPECT_EQ(o.run.status, 0);
  std::string listing = o.file("t.lst");
  EXPECT_NE(listing.find(row("L", "CODE     0000")), std::string::npos) << listing;
  EXPECT_NE(listing.find(row("K", "CODE     0001")), std::string::npos) << listing;
  // Exactly two bytes, one for each labelled nop. This checks pass 2, which writes the code, while
  // the symbol values above show the addresses of the labels.
  EXPECT_EQ(o.file("t.hex"), ":020000000000FE\r\n:00000001FF\r\n");
}

// The later control wins: the two nops of the expansion put L at 0002, where a skipped call would
// leave it at 0000. The argument of $MACRO is accepted without a message.
TEST(MacroControl, MacroAfterNomacroExpandsAgain) {
  Outcome o = assemble("macro", "$NOMR\n$MACRO(ignored)\nTWO MACRO\n nop\n nop\n ENDM\n TWO\nL: nop\n end\n", kListed);
  EXPECT_EQ(o.run.err, "");
  EXPECT_NE(o.file("t.lst").find(row("L", "CODE     0002")), std::string::npos);
}

// $DEBUG turns on the line records of the OMF object; -g fixes them, $NODEBUG turns them off.
TEST(DebugControl, DebugAndNodebugDecideTheLineRecords) {
  // The code is the same in every run, so differences in file size come from the controls and
  // options.
  const std::string body = " nop\n nop\n end\n";
  // The size of the object file stands in for its line records, which spares the test from parsing
  // the format. Every run must also be free of messages, so a control that loses to -g does so
  // without a warning.
  auto omf_size = [&](const std::string& controls, const std::vector<std::string>& args) {
    Outcome o = assemble("debug", controls + body, args);
    EXPECT_EQ(o.run.err, "") << controls;
    // If no t.omf was written, file_size throws and the test fails.
    return fs::file_size(o.dir / "t.omf");
  };
  auto plain = omf_size("", {"--omf-51"});
  auto debug = omf_size("$DEBUG\n", {"--omf-51"});
  EXPECT_GT(debug, plain);
  // Equal size to the byte shows that NODEBUG takes back all that DEBUG added, although the source
  // has two more lines.
  EXPECT_EQ(omf_size("$DEBUG\n$NODEBUG\n", {"--omf-51"}), plain);
  // With -g the control changes nothing in the size; its own line only shifts the line numbers of
  // the body.
  EXPECT_EQ(omf_size("$NODB\n", {"-g"}), omf_size("", {"-g"}));
  // Without this check the equality above would also hold for two files that both lack line
  // records.
  EXPECT_GT(omf_size("$NODB\n", {"-g"}), plain);
}

}  // namespace
