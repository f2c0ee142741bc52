// The command-line parser as a table of command lines and the records they give, over a host
// whose files, chip combo, reload setting and histories the cases choose.
#include "CapturedBoxes.h"
#include "Unit_CmdLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>

namespace {

// The order matters: Selected is an index into this list and starts at 0, so "KV320" is the chip
// in each expected record whose line chooses none. Putting another name first would break nearly
// the whole table of cases below, while names added at the end change nothing there.
const std::vector<std::string> Chips = {"KV320", "KV330", "KV340", "KV350", "KV360", "KV300", "KV310", "KV200",
                                        "KV210", "KV270", "KV220", "KV250", "KV260", "KV230", "KV240"};

// Answers the parser's questions from plain fields a test can set beforehand, and keeps what the
// parser reports back (SetCurrentFile, LineRead) for the test to check afterwards. No disk, window
// or registry is touched, so a case depends on nothing but its own fields.
class TFakeHost final : public TCmdLineHost {
 public:
  // Names are matched exactly, letter case included, which the platform's own file system normally
  // does not do. That is how x.hex and X.HEX can be two files here, and how a case notices if the
  // parser changes the case of a typed name. A path must therefore be spelled just as the parser
  // builds it.
  std::set<std::string> Files = {"C:\\PROG\\file.hex",   "C:\\PROG\\A.HEX",        "D:\\DATA\\E.IHEX",
                                 "C:\\MY FILE-1\\2.HEX", "C:\\PROG\\B.HEX",        "C:\\PROG\\x.hex",
                                 "C:\\PROG\\X.HEX",      "C:\\WORK\\HEXES\\A.HEX", "C:\\DATA\\E.IHEX"};
  // These are not in Files, so FileExists denies them and FolderExists is what tells a folder from
  // a missing file. Typed as "HEXES", the name becomes C:\PROG\HEXES and is told as a folder,
  // while C:\GONE.HEX is in neither set and is told as not found.
  std::set<std::string> Folders = {"C:\\PROG\\HEXES", "C:\\PROG"};
  // Index into Chips, or -1 for a combo with nothing selected, in which case there is no chip to
  // fall back on.
  int Selected = 0;
  bool Reload = false;
  std::map<bool, std::string> Newest;   // by Flash
  std::map<bool, std::string> Current;  // by Flash, as automatic reload left it
  // The record when the line was read, and how many of these boxes had shown by then.
  const test_support::TCapturedBoxes* Boxes = nullptr;
  // Stays without a value until LineRead is called, so a parser that never reports the line cannot
  // be mistaken for one that reports an empty record.
  std::optional<TCmdRec> Read;
  // Stays 0 when a test sets no Boxes, so it means something only together with that pointer.
  std::size_t BoxesWhenRead = 0;

  std::string Working = "C:\\WORK";  // where the line was typed
  // The folder of this path is where a bare file name is looked up: A.HEX becomes C:\PROG\A.HEX,
  // while HEXES\A.HEX, which has a folder part, is taken from Working and becomes
  // C:\WORK\HEXES\A.HEX. The two defaults differ so that a mix-up of the folders shows.
  std::string Program = "C:\\PROG\\QUILLON.EXE";
  std::string ProgramPath() override { return Program; }
  std::string WorkingFolder() override { return Working; }
  bool FileExists(const std::string& Name) override { return Files.contains(Name); }
  bool FolderExists(const std::string& Name) override { return Folders.contains(Name); }
  std::vector<std::string> ChipItems() override { return Chips; }
  int SelectedChip() override { return Selected; }
  bool AutoHexReload() override { return Reload; }
  // Indexing a map adds a missing key with an empty string, so a history the test did not fill
  // answers "", which stands for an empty history.
  std::string NewestHistoryFile(bool Flash) override { return Newest[Flash]; }
  void SetCurrentFile(bool Flash, const std::string& Name) override { Current[Flash] = Name; }
  // An entry with an empty name does not count as a file held. That matters because SetCurrentFile
  // may store an empty name, and because merely reading Current[true] in a test creates such an
  // entry.
  bool HoldsCurrentFile() override {
    return std::ranges::any_of(Current, [](const auto& file) { return !file.second.empty(); });
  }
  // Copies the record at the moment of the call. The parser goes on changing CommandLine
  // afterwards, at least its bActive, so a reference kept here would show the later state and the
  // check on the order of events would prove nothing.
  void LineRead(const TCmdRec& Record) override {
    Read = Record;
    BoxesWhenRead = Boxes ? Boxes->Shown.size() : 0;
  }
};

// Takes the host by value, so whatever the parser stores in it is lost to the caller; tests that
// look at Current or Read afterwards call ParseCommandLine themselves. The result is a copy of the
// global CommandLine, which the next parse overwrites.
TCmdRec Parsed(const std::string& Text, TFakeHost Host = {}) {
  ParseCommandLine(Text, Host);
  return CommandLine;
}

// Spells a record out for failure messages. Flags print as 0 or 1, the four under RVWE in the
// order read, verify, write, erase, so "RVWE 1010" is a read and a write. The failures appear as
// the one number ExitStatus makes of them. A field added to TCmdRec has to be added here too, or a
// mismatch in it prints two equal lines.
std::string Describe(const TCmdRec& r) {
  return "active " + std::to_string(r.bActive) + " chip '" + r.sMCU + "' clock '" + r.sMCUclk + "' hex '" + r.sHEX +
         "' " + std::to_string(r.bHEXcode) + " data '" + r.sHEXdata + "' " + std::to_string(r.bHEXdata) + " RVWE " +
         std::to_string(r.bREAD) + std::to_string(r.bVERIFY) + std::to_string(r.bWRITE) + std::to_string(r.bERASE) +
         " time " + std::to_string(r.bTimeBench) + " options " + std::to_string(r.bOPTIONS) + " quit " +
         std::to_string(r.bQUIT) + " reloaded " + std::to_string(r.bReloaded) + " not done " +
         std::to_string(r.NotDone.ExitStatus());
}

// An operation dropped for want of its file counts as this failure alone. OperationNotDone is
// added when the line also has a fault of another kind, such as an unknown switch or chip.
constexpr TRunFailures NotLoaded{TRunFailure::FileNotLoaded};
constexpr TRunFailures NotPerformed{TRunFailure::OperationNotDone};

// The box texts are put together from these pieces, so the table states each wording once. This
// one starts with a line break because the switch as typed goes before it: "-FA.HEX", then this
// sentence on the next line.
const std::string NotQuoted = "\r\nNo HEX file name in double quotes follows the switch !";
// Begins with a blank because the refused clock goes before it, as in "0 is no frequency in
// hertz". Where no clock was given, "What follows the switch -C" takes the place of the number.
const std::string ClockKept = " is no frequency in hertz: the run goes on at the clock the window shows.";
const std::string UnknownSwitch = "Unknown switch specified!\r\n";
// Follows the names of the dropped operations, as in "Read, Verify, Write and Erase not
// performed". When a line holds both an unknown switch and a stray word, this reason is given and
// WordHeld is not.
const std::string NoSuchSwitch = " not performed: the command line holds a switch the program does not know.";
// Added once after the whole list of names as soon as one of them is a stray word, also when
// switches stand beside it: "-X and E", then this sentence.
const std::string NoSwitch = "\r\nA word after a blank is no switch: each switch begins with - or /.";
const std::string WordHeld = " not performed: the command line holds a word that is no switch.";
// For a line that has both faults, for example -F "C:\PROG\B.HEX" -W: the switch got no name, and
// the quoted name after the blank is a stray word.
constexpr TRunFailures NotLoadedNorPerformed{TRunFailure::FileNotLoaded, TRunFailure::OperationNotDone};

// One row of the table. The row's Want is compared as a whole record, so a field it leaves out is
// expected to be false or empty; a row cannot pass while the parser sets something the row does
// not mention.
struct TLineCase {
  const char* Name;
  std::string Text;
  TCmdRec Want;
  // Left empty, it means that no box may show at all. Otherwise it is the full text of the single
  // box, with a blank line between its paragraphs.
  std::string Told{};   // the text of the box telling what the run cannot do
  bool Reload = false;  // automatic reload on, the newest history files there
};

// Must stay below the text pieces above: objects at this level are built in the order they stand
// in the file, and these rows read those strings while being built. Several rows rest on repeated
// switches being ordered as text with the last one winning. KV340 beats a later-typed KV330, TON
// beats TOFF, and of the clocks 4294967296, 99999999999999999999 and $1FFFFFFFFFFFFFFFFF the one
// starting with 9 is told, since "$" sorts before digits.
const TLineCase LineCases[] = {
    {"the program path first, unquoted and ended by a tab: the switches after it are all taken",
     "C:\\PROG\\QUILLON.EXE\t-R -Q",
     {.bActive = true, .sMCU = "KV320", .bREAD = true, .bQUIT = true}},
    {"the program path first, unquoted, then the switches in any letter case; the file's name as typed",
     "C:\\PROG\\QUILLON.EXE -pkv210 -c12000000 -fc\"file.hex\" -w -v -q",
     {.bActive = true,
      .sMCU = "KV210",
      .sMCUclk = "12000000",
      .sHEX = "C:\\PROG\\file.hex",
      .bHEXcode = true,
      .bVERIFY = true,
      .bWRITE = true,
      .bQUIT = true}},
    {"no switches: the combo's chip", "\"C:\\PROG\\QUILLON.EXE\"", {.bActive = true, .sMCU = "KV320"}},
    {"an empty text", "", {.bActive = true, .sMCU = "KV320"}},
    {"blanks and control characters around it",
     " \t\"C:\\PROG\\QUILLON.EXE\" -R \r\n",
     {.bActive = true, .sMCU = "KV320", .bREAD = true}},
    {"\"/\" ends a switch like \"-\"",
     "\"C:\\PROG\\QUILLON.EXE\" /r/e /o",
     {.bActive = true, .sMCU = "KV320", .bREAD = true, .bERASE = true, .bOPTIONS = true}},
    {"-FD names the EEPROM file, -F the FLASH file",
     "Q.EXE -FD\"D:\\DATA\\E.IHEX\" -F\"A.HEX\"",
     {.bActive = true,
      .sMCU = "KV320",
      .sHEX = "C:\\PROG\\A.HEX",
      .bHEXcode = true,
      .sHEXdata = "D:\\DATA\\E.IHEX",
      .bHEXdata = true}},
    {"three letters: C second or third is FLASH, else D second or third EEPROM",
     "Q.EXE -FDC\"A.HEX\" -FXD\"B.HEX\"",
     {.bActive = true,
      .sMCU = "KV320",
      .sHEX = "C:\\PROG\\A.HEX",
      .bHEXcode = true,
      .sHEXdata = "C:\\PROG\\B.HEX",
      .bHEXdata = true}},
    {"of x.hex and X.HEX in one folder, the one typed",
     "Q.EXE -F\"x.hex\" -fd\"C:\\PROG\\X.HEX\"",
     {.bActive = true,
      .sMCU = "KV320",
      .sHEX = "C:\\PROG\\x.hex",
      .bHEXcode = true,
      .sHEXdata = "C:\\PROG\\X.HEX",
      .bHEXdata = true}},
    {"F and another letter is the FLASH file, as F alone",
     "Q.EXE -FX\"A.HEX\"",
     {.bActive = true, .sMCU = "KV320", .sHEX = "C:\\PROG\\A.HEX", .bHEXcode = true}},
    {"any other letters are no file switch, nor is a switch's own letter joined to it: told, and the histories stay "
     "out of the run; its Write is not performed",
     "Q.EXE -FW\"A.HEX\" -FXY\"A.HEX\" -FCDQ\"A.HEX\" -FCQ\"A.HEX\" -FRD\"A.HEX\" -FT\"A.HEX\" -W -Q",
     {.bActive = true, .sMCU = "KV320", .bQUIT = true, .NotDone = NotPerformed},
     UnknownSwitch +
         "-FW\"A.HEX\", -FXY\"A.HEX\", -FCDQ\"A.HEX\", -FCQ\"A.HEX\", -FRD\"A.HEX\" and -FT\"A.HEX\"\r\nWrite" +
         NoSuchSwitch,
     true},
    {"a file switch without a name in quotes takes none, says so and drops the Write; the name after a blank is a word "
     "that is no switch",
     "Q.EXE -FA.HEX -F A.HEX -W",
     {.bActive = true, .sMCU = "KV320", .NotDone = NotLoadedNorPerformed},
     "-F" + NotQuoted + "\r\n\r\n-FA.HEX" + NotQuoted + "\r\n\r\n" + UnknownSwitch + "A.HEX" + NoSwitch + "\r\nWrite" +
         WordHeld},
    {"with automatic reload on, a name without quotes lets no history file in",
     "Q.EXE -FC:\\PROG\\B.HEX -W -V -Q",
     {.bActive = true, .sMCU = "KV320", .bQUIT = true, .NotDone = NotLoaded},
     "-FC:\\PROG\\B.HEX" + NotQuoted + "\r\n\r\nVerify and Write not performed: a HEX file was not loaded.",
     true},
    {"with automatic reload on, nor does a quoted name after a blank, which is no switch either",
     "Q.EXE -F \"C:\\PROG\\B.HEX\" -W -Q",
     {.bActive = true, .sMCU = "KV320", .bQUIT = true, .NotDone = NotLoadedNorPerformed},
     "-F" + NotQuoted + "\r\n\r\n" + UnknownSwitch + "\"C:\\PROG\\B.HEX\"" + NoSwitch + "\r\nWrite" + WordHeld,
     true},
    {"with automatic reload on, an unquoted EEPROM name drops the FLASH file's Write too",
     "Q.EXE -FDD:\\DATA\\E.IHEX -F\"A.HEX\" -W",
     {.bActive = true, .sMCU = "KV320", .sHEX = "C:\\PROG\\A.HEX", .bHEXcode = true, .NotDone = NotLoaded},
     "-FDD:\\DATA\\E.IHEX" + NotQuoted + "\r\n\r\nWrite not performed: a HEX file was not loaded.",
     true},
    {"with automatic reload on and no file switch, the newest history files",
     "Q.EXE -W",
     {.bActive = true,
      .sMCU = "KV320",
      .sHEX = "C:\\PROG\\B.HEX",
      .bHEXcode = true,
      .sHEXdata = "D:\\DATA\\E.IHEX",
      .bHEXdata = true,
      .bWRITE = true,
      .bReloaded = true},
     {},
     true},
    {"a Write with no file to load is dropped, told, and what the run could not do: its quit ends it",
     "Q.EXE -W -Q",
     {.bActive = true, .sMCU = "KV320", .bQUIT = true, .NotDone = NotLoaded},
     "Write not performed: no HEX file to load."},
    {"so is a Verify, which would compare a blank image",
     "Q.EXE -V -Q",
     {.bActive = true, .sMCU = "KV320", .bQUIT = true, .NotDone = NotLoaded},
     "Verify not performed: no HEX file to load."},
    {"a Verify and a Write with no file are told in one; the Read and the Erase run",
     "Q.EXE -R -E -V -W",
     {.bActive = true, .sMCU = "KV320", .bREAD = true, .bERASE = true, .NotDone = NotLoaded},
     "Verify and Write not performed: no HEX file to load."},
    {"a quoted name keeps its blanks and \"-\", and a \"/\" in it is a backslash",
     "Q.EXE -F\"C:\\MY FILE-1/2.HEX\" -W",
     {.bActive = true, .sMCU = "KV320", .sHEX = "C:\\MY FILE-1\\2.HEX", .bHEXcode = true, .bWRITE = true}},
    {"a name with a \"/\" has a folder: the working folder's, as with a backslash, not the program's",
     "Q.EXE -F\"HEXES/A.HEX\" -FD\"/DATA/E.IHEX\"",
     {.bActive = true,
      .sMCU = "KV320",
      .sHEX = "C:\\WORK\\HEXES\\A.HEX",
      .bHEXcode = true,
      .sHEXdata = "C:\\DATA\\E.IHEX",
      .bHEXdata = true}},
    {"a file that does not exist is dropped, and the Write with it; one box tells both",
     "Q.EXE -F\"C:\\GONE.HEX\" -W -R",
     {.bActive = true, .sMCU = "KV320", .bREAD = true, .NotDone = NotLoaded},
     "C:\\GONE.HEX\r\nFile not found !\r\n\r\nWrite not performed: a HEX file was not loaded."},
    {"the Verify goes with it, Read and Erase stay",
     "Q.EXE -F\"C:\\GONE.HEX\" -V -W -E -R",
     {.bActive = true, .sMCU = "KV320", .bREAD = true, .bERASE = true, .NotDone = NotLoaded},
     "C:\\GONE.HEX\r\nFile not found !\r\n\r\nVerify and Write not performed: a HEX file was not loaded."},
    {"a folder is named as such",
     "Q.EXE -F\"HEXES\" -V",
     {.bActive = true, .sMCU = "KV320", .NotDone = NotLoaded},
     "C:\\PROG\\HEXES\r\nThis is a folder, not a file !\r\n\r\nVerify not performed: a HEX file was not loaded."},
    {"a missing EEPROM file drops the Write of the FLASH file that is there: it would program the "
     "DATA the image held before",
     "Q.EXE -FD\"D:\\NONE.IHEX\" -F\"A.HEX\" -W -Q",
     {.bActive = true,
      .sMCU = "KV320",
      .sHEX = "C:\\PROG\\A.HEX",
      .bHEXcode = true,
      .bQUIT = true,
      .NotDone = NotLoaded},
     "D:\\NONE.IHEX\r\nFile not found !\r\n\r\nWrite not performed: a HEX file was not loaded."},
    {"both missing, both told",
     "Q.EXE -FD\"D:\\NONE.IHEX\" -FC\"C:\\PROG\" -V -Q",
     {.bActive = true, .sMCU = "KV320", .bQUIT = true, .NotDone = NotLoaded},
     "C:\\PROG\r\nThis is a folder, not a file !\r\n\r\nD:\\NONE.IHEX\r\nFile not found !\r\n\r\n"
     "Verify not performed: a HEX file was not loaded."},
    {"a chip name in quotes", "Q.EXE -P\"KV330\"", {.bActive = true, .sMCU = "KV330"}},
    {"a chip not in the list runs no device operation on the combo's chip, and says so",
     "Q.EXE -PKV999 -F\"A.HEX\" -R -V -W -E -Q",
     {.bActive = true,
      .sMCU = "KV320",
      .sHEX = "C:\\PROG\\A.HEX",
      .bHEXcode = true,
      .bQUIT = true,
      .NotDone = NotPerformed},
     "Unknown MCU specified!\r\nRead, Verify, Write and Erase not performed: KV999 is not in the chip list."},
    {"a chip switch naming no chip, alone, in empty quotes or with the chip after a blank, runs no "
     "device operation on the combo's chip either",
     "Q.EXE -P -P\"\" -P KV330 -F\"A.HEX\" -V -W -Q",
     {.bActive = true,
      .sMCU = "KV320",
      .sHEX = "C:\\PROG\\A.HEX",
      .bHEXcode = true,
      .bQUIT = true,
      .NotDone = NotPerformed},
     UnknownSwitch + "KV330" + NoSwitch + "\r\nVerify and Write" + WordHeld + "\r\n\r\nUnknown MCU specified!"},
    {"a chip switch naming no chip, alone",
     "Q.EXE -P -F\"A.HEX\" -V -W -Q",
     {.bActive = true,
      .sMCU = "KV320",
      .sHEX = "C:\\PROG\\A.HEX",
      .bHEXcode = true,
      .bQUIT = true,
      .NotDone = NotPerformed},
     "Unknown MCU specified!\r\nVerify and Write not performed: no chip name follows the switch -P."},
    // Not done as asked though no operation was dropped: the quit ends the run.
    {"a chip not in the list on a line asking for no operation",
     "Q.EXE -PKV999 -Q",
     {.bActive = true, .sMCU = "KV320", .bQUIT = true, .NotDone = NotPerformed},
     "Unknown MCU specified!"},
    {"in quotes, beside a file",
     "Q.EXE -P\"KV999\" -F\"A.HEX\" -Q",
     {.bActive = true,
      .sMCU = "KV320",
      .sHEX = "C:\\PROG\\A.HEX",
      .bHEXcode = true,
      .bQUIT = true,
      .NotDone = NotPerformed},
     "Unknown MCU specified!"},
    {"a chip switch naming none on a line asking for no operation",
     "Q.EXE -P -Q",
     {.bActive = true, .sMCU = "KV320", .bQUIT = true, .NotDone = NotPerformed},
     "Unknown MCU specified!"},
    {"a chip switch naming none, then one naming a chip: the later one holds",
     "Q.EXE -P -PKV330 -R",
     {.bActive = true, .sMCU = "KV330", .bREAD = true}},
    {"a chip not in the list, a clock no divider can use, a file missing and one unquoted: one box, "
     "and both kinds of failure",
     "Q.EXE -PKV999 -C0 -F\"C:\\GONE.HEX\" -FDX.IHEX -W -R",
     {.bActive = true, .sMCU = "KV320", .NotDone = {TRunFailure::FileNotLoaded, TRunFailure::OperationNotDone}},
     "-FDX.IHEX" + NotQuoted +
         "\r\n\r\nUnknown MCU specified!\r\nRead and Write not performed: KV999 is not in the chip "
         "list.\r\n\r\nInvalid clock specified!\r\n0" +
         ClockKept + "\r\n\r\nC:\\GONE.HEX\r\nFile not found !"},
    {"clocks stay text until their step reads them",
     "Q.EXE -C$B71B00",
     {.bActive = true, .sMCU = "KV320", .sMCUclk = "$B71B00"}},
    {"a clock no divider can use is told, and the window's stays: the line is not done as asked",
     "Q.EXE -C0 -W -F\"A.HEX\"",
     {.bActive = true,
      .sMCU = "KV320",
      .sHEX = "C:\\PROG\\A.HEX",
      .bHEXcode = true,
      .bWRITE = true,
      .NotDone = NotPerformed},
     "Invalid clock specified!\r\n0" + ClockKept},
    {"so is one too large for a 32-bit integer, however many digits it has",
     "Q.EXE -C4294967296 -C99999999999999999999 -C$1FFFFFFFFFFFFFFFFF",
     {.bActive = true, .sMCU = "KV320", .NotDone = NotPerformed},
     "Invalid clock specified!\r\n99999999999999999999" + ClockKept},
    {"a clock in any of the platform's notations of an integer",
     "Q.EXE -C0XB71B00 -R",
     {.bActive = true, .sMCU = "KV320", .sMCUclk = "0XB71B00", .bREAD = true}},
    {"with a sign, or blanks before it in quotes",
     "Q.EXE -C\" +12000000\" -R",
     {.bActive = true, .sMCU = "KV320", .sMCUclk = " +12000000", .bREAD = true}},
    {"and one below 0",
     "Q.EXE -C\"-5\"",
     {.bActive = true, .sMCU = "KV320", .NotDone = NotPerformed},
     "Invalid clock specified!\r\n-5" + ClockKept},
    {"a clock switch naming no clock, alone or in empty quotes, is told too",
     "Q.EXE -C -C\"\" -W -F\"A.HEX\"",
     {.bActive = true,
      .sMCU = "KV320",
      .sHEX = "C:\\PROG\\A.HEX",
      .bHEXcode = true,
      .bWRITE = true,
      .NotDone = NotPerformed},
     "Invalid clock specified!\r\nWhat follows the switch -C" + ClockKept},
    {"with the clock after a blank, which is no switch, the Write is not performed",
     "Q.EXE -C 12000000 -W -F\"A.HEX\"",
     {.bActive = true, .sMCU = "KV320", .sHEX = "C:\\PROG\\A.HEX", .bHEXcode = true, .NotDone = NotPerformed},
     UnknownSwitch + "12000000" + NoSwitch + "\r\nWrite" + WordHeld +
         "\r\n\r\nInvalid clock specified!\r\nWhat follows the switch -C" + ClockKept},
    {"a clock switch naming none, then one naming a clock: the later one holds",
     "Q.EXE -C -C12000000",
     {.bActive = true, .sMCU = "KV320", .sMCUclk = "12000000"}},
    {"TON asks for times", "Q.EXE -TON", {.bActive = true, .sMCU = "KV320", .bTimeBench = true}},
    {"TOFF sorts before TON, so TON wins", "Q.EXE -TON -TOFF", {.bActive = true, .sMCU = "KV320", .bTimeBench = true}},
    {"any other T word, and T alone, are switches the program does not know",
     "Q.EXE -TON -T -TX -TONN -R",
     {.bActive = true, .sMCU = "KV320", .bTimeBench = true, .NotDone = NotPerformed},
     UnknownSwitch + "-T, -TX and -TONN\r\nRead" + NoSuchSwitch},
    // A quit joined to a switch's value is told, never lost in it: the run ends at its box's
    // answer rather than waiting with the window open.
    {"a quit joined to a time switch",
     "Q.EXE -TONQ -R",
     {.bActive = true, .sMCU = "KV320", .NotDone = NotPerformed},
     UnknownSwitch + "-TONQ\r\nRead" + NoSuchSwitch},
    {"to the other time switch",
     "Q.EXE -R -TOFFQ",
     {.bActive = true, .sMCU = "KV320", .NotDone = NotPerformed},
     UnknownSwitch + "-TOFFQ\r\nRead" + NoSuchSwitch},
    {"to a clock: no number, so no clock switch",
     "Q.EXE -R -C12000000Q",
     {.bActive = true, .sMCU = "KV320", .NotDone = NotPerformed},
     UnknownSwitch + "-C12000000Q\r\nRead" + NoSuchSwitch},
    {"nor a clock in quotes with more after them, nor a clock word in quotes",
     "Q.EXE -C\"12000000Q\" -C\"ABC\" -CABC -E",
     {.bActive = true, .sMCU = "KV320", .NotDone = NotPerformed},
     UnknownSwitch + "-C\"12000000Q\", -C\"ABC\" and -CABC\r\nErase" + NoSuchSwitch},
    {"a quote never closed holds the rest of the line, its quit too: no form of a switch, told",
     "Q.EXE -R -F\"a.hex -W -Q",
     {.bActive = true, .sMCU = "KV320", .NotDone = NotPerformed},
     UnknownSwitch + "-F\"a.hex -W -Q\r\nRead" + NoSuchSwitch,
     true},
    {"a chip's quote never closed",
     "Q.EXE -R -P\"KV320 -R -Q",
     {.bActive = true, .sMCU = "KV320", .NotDone = NotPerformed},
     UnknownSwitch + "-P\"KV320 -R -Q\r\nRead" + NoSuchSwitch},
    {"a write joined to a file switch's letter, before the quit",
     "Q.EXE -Q -FW\"A.HEX\"",
     {.bActive = true, .sMCU = "KV320", .bQUIT = true, .NotDone = NotPerformed},
     UnknownSwitch + "-FW\"A.HEX\""},
    {"of two chips the one sorting last wins", "Q.EXE -PKV340 -PKV330", {.bActive = true, .sMCU = "KV340"}},
    {"repeats have the effect of one",
     "Q.EXE -R -R -Q -r -Q",
     {.bActive = true, .sMCU = "KV320", .bREAD = true, .bQUIT = true}},
    {"two letters are no flag: switches the program does not know, told in one box",
     "Q.EXE -RW -QQ",
     {.bActive = true, .sMCU = "KV320", .NotDone = NotPerformed},
     UnknownSwitch + "-RW and -QQ"},
    {"a switch the program does not know, before and after the quit, lets no device operation run, "
     "and the quit still ends the run",
     "Q.EXE -F\"A.HEX\" -X -R -V -W -E -Q -QUIT /VV",
     {.bActive = true,
      .sMCU = "KV320",
      .sHEX = "C:\\PROG\\A.HEX",
      .bHEXcode = true,
      .bQUIT = true,
      .NotDone = NotPerformed},
     UnknownSwitch + "-X, -QUIT and /VV\r\nRead, Verify, Write and Erase" + NoSuchSwitch},
    {"one alone, before the quit",
     "Q.EXE -WQ -Q",
     {.bActive = true, .sMCU = "KV320", .bQUIT = true, .NotDone = NotPerformed},
     UnknownSwitch + "-WQ"},
    {"told with a chip not in the list",
     "Q.EXE -PKV999 -X -W -F\"A.HEX\"",
     {.bActive = true, .sMCU = "KV320", .sHEX = "C:\\PROG\\A.HEX", .bHEXcode = true, .NotDone = NotPerformed},
     UnknownSwitch + "-X\r\nWrite" + NoSuchSwitch + "\r\n\r\nUnknown MCU specified!"},
    {"text after a switch's closing quote makes a switch the program does not know, whatever its letter: "
     "nothing of it taken, no file of the histories either, one box, and the quit still ends the run",
     "Q.EXE -F\"A.HEX\"W -FD\"D:\\DATA\\E.IHEX\"x -P\"KV330\"X -C\"12000000\"0 -T\"ON\"N -E -Q",
     {.bActive = true, .sMCU = "KV320", .bQUIT = true, .NotDone = NotPerformed},
     UnknownSwitch + "-F\"A.HEX\"W, -FD\"D:\\DATA\\E.IHEX\"x, -P\"KV330\"X, -C\"12000000\"0 and -T\"ON\"N\r\nErase" +
         NoSuchSwitch,
     true},
    {"a word after a blank is no switch: nothing it spells is taken, it is told, and the line runs no device "
     "operation; the quit still ends the run",
     "Q.EXE -F\"A.HEX\" -V -Q E",
     {.bActive = true,
      .sMCU = "KV320",
      .sHEX = "C:\\PROG\\A.HEX",
      .bHEXcode = true,
      .bQUIT = true,
      .NotDone = NotPerformed},
     UnknownSwitch + "E" + NoSwitch + "\r\nVerify" + WordHeld},
    {"every switch as a word, before and after the switches, quoted and not, in any case, each told once",
     "Q.EXE r V -F\"A.HEX\" W e O -R Q \"W\" PKV350 C12000000 F\"B.HEX\" FD\"D:\\DATA\\E.IHEX\" TON w",
     {.bActive = true, .sMCU = "KV320", .sHEX = "C:\\PROG\\A.HEX", .bHEXcode = true, .NotDone = NotPerformed},
     UnknownSwitch + "R, V, W, E, O, Q, \"W\", PKV350, C12000000, F\"B.HEX\", FD\"D:\\DATA\\E.IHEX\" and TON" +
         NoSwitch + "\r\nRead" + WordHeld},
    {"a word alone: no operation was asked, but the line was not what it meant",
     "Q.EXE W",
     {.bActive = true, .sMCU = "KV320", .NotDone = NotPerformed},
     UnknownSwitch + "W" + NoSwitch},
    {"a tab is a blank: it ends a switch, and a word after it is no switch; the quit before it still ends the run",
     "Q.EXE -F\"A.HEX\"\t-V -Q\tE",
     {.bActive = true,
      .sMCU = "KV320",
      .sHEX = "C:\\PROG\\A.HEX",
      .bHEXcode = true,
      .bQUIT = true,
      .NotDone = NotPerformed},
     UnknownSwitch + "E" + NoSwitch + "\r\nVerify" + WordHeld},
    {"a lead with no letter after it is a switch of none, told",
     "Q.EXE -F\"A.HEX\" -V -Q - / --",
     {.bActive = true,
      .sMCU = "KV320",
      .sHEX = "C:\\PROG\\A.HEX",
      .bHEXcode = true,
      .bQUIT = true,
      .NotDone = NotPerformed},
     UnknownSwitch + "- and /\r\nVerify" + NoSuchSwitch},
    {"a word and a switch the program does not know: one box naming both",
     "Q.EXE -X E -W -F\"A.HEX\" -Q",
     {.bActive = true,
      .sMCU = "KV320",
      .sHEX = "C:\\PROG\\A.HEX",
      .bHEXcode = true,
      .bQUIT = true,
      .NotDone = NotPerformed},
     UnknownSwitch + "-X and E" + NoSwitch + "\r\nWrite" + NoSuchSwitch},
};

// GoogleTest finds this function through the type's namespace and uses it to print the parameter.
// Without it a failing row would be shown as the raw bytes of the structure. It has to stay in the
// same namespace as TLineCase.
void PrintTo(const TLineCase& Case, std::ostream* Out) { *Out << Case.Name; }

// Needs no state of its own: it exists to bind the table's row type to the test below, which then
// runs once for each row with a new fixture and a new host.
class ParseCommandLineTest : public testing::TestWithParam<TLineCase> {};

// Runs one row through the parser and checks three things: the record left in CommandLine, the
// text and number of the boxes, and the order in which the host heard of the line and the box
// appeared. The box wording is compared exactly, so a changed message in the program has to be
// changed here as well.
TEST_P(ParseCommandLineTest, GivesTheRecord) {
  // Has to exist before the parse, since it collects the boxes the parser shows; the host gets its
  // address below so that LineRead can count them.
  test_support::TCapturedBoxes boxes;
  const TLineCase& c = GetParam();
  TFakeHost host;
  host.Reload = c.Reload;
  // Filled for every row, also where reload is off. If the parser took a history file when it
  // should not, B.HEX or E.IHEX would turn up in the record and fail the row; with empty histories
  // such a mistake would go unseen.
  host.Newest = {{true, "C:\\PROG\\B.HEX"}, {false, "D:\\DATA\\E.IHEX"}};
  host.Boxes = &boxes;
  ParseCommandLine(c.Text, host);
  // A copy, so that the checks below work on the state right after the parse.
  const TCmdRec got = CommandLine;
  EXPECT_EQ(got, c.Want) << c.Name << "\n got  " << Describe(got) << "\n want " << Describe(c.Want);
  // Compares the whole list, so a row with three faults still has to give one box holding all
  // three, and a row without Told fails on a box of whatever text. The order of the paragraphs is
  // fixed too: unquoted names, unknown switches and words, chip, clock, files that cannot be
  // loaded. Dropped operations are named once, at the unknown switches if there are any, else at
  // the chip, else after the files.
  EXPECT_EQ(boxes.Texts(), c.Told.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Told}) << c.Name;
  for (const auto& box : boxes.Shown) EXPECT_EQ(box.Caption, "Attention!");
  // All the line asks is read before its box shows (a session may end while it waits), and
  // the record is made active once the box is answered.
  TCmdRec read = got;
  // The record the host was given differs from the final one in this flag alone, so clearing it in
  // a copy gives the exact value to expect.
  read.bActive = false;
  // Compared as an optional, so a LineRead that was never called fails the check too instead of
  // being skipped.
  EXPECT_EQ(host.Read, std::optional<TCmdRec>(read)) << c.Name;
  // Zero is expected also for rows that do show a box: the host must have been told before the
  // first one appeared.
  EXPECT_EQ(host.BoxesWhenRead, 0u) << c.Name;
}

// Makes each row a test of its own, so one failing row does not stop the others and can be run
// alone by its index.
INSTANTIATE_TEST_SUITE_P(Lines, ParseCommandLineTest, testing::ValuesIn(LineCases));

// A path that is not whole is taken from the folder the line was typed in, so it names one file
// from any folder later (a handed-over line, the history read elsewhere); a bare name is the
// program folder's, and a whole path is kept. Where that folder cannot be told (none came with
// the line), the path leads from another drive, or the joined path is too long to open, the
// name is refused and told: taken as typed, the system would read it from whatever folder the
// program stands in.
TEST(ParseCommandLine, APathThatIsNotWholeIsTakenFromTheFolderTheLineWasTypedIn) {
  // A folder whose joined path is the longest the program opens, and one a letter longer.
  const std::string longest = "C:\\" + std::string(259 - 3 - 10, 'W');
  // Expected where Working is empty and the typed name needs it: a folder without a drive, a
  // leading backslash, or a drive without one. Whole paths and bare names do not need that folder
  // and are still taken in such a case.
  const std::string unknown =
      "The folder the command line was typed in cannot be told to the program (its name holds letters the "
      "program's code page lacks, or it is too long): give the file's whole path.";
  // Expected for D:A.HEX typed on C: or on a share. The same form with the drive the line was
  // typed on is accepted, in either letter case: c:A.HEX from C:\WORK gives C:\WORK\A.HEX.
  const std::string otherDrive =
      "The name starts from a drive the command line was not typed on, whose folder the program cannot tell: give "
      "the file's whole path.";
  const std::string noFileHas =
      "No file's name holds \"?\" or \"*\": a \"?\" stands where the name has a letter the program's code page lacks. "
      "Give the file a name it can spell.";
  const std::string rawForm = "A name in the \"\\\\?\\\" form is not taken: give the file's name without it.";
  // Concerns bare names, as these are looked up beside the program. The one row that uses it sets
  // Program to an empty string and types just A.HEX.
  const std::string noProgram =
      "The program's own folder cannot be told (its name holds letters the program's code page lacks): give the "
      "file's whole path.";
  // Each row fills either Taken, the path the record must hold, or Refused, the sentence the box
  // must give after the typed name. Program stands last so that rows which leave it alone can omit
  // it. The length rows count like this: longest is 3 + 246 = 249 characters, "\HEX\A.HEX" adds
  // 10, which makes 259 and is accepted; one more W makes 260 and is refused.
  const struct {
    std::string Working, Typed, Taken, Refused{};
    std::string Program = "C:\\PROG\\QUILLON.EXE";
  } cases[] = {
      // clang-format off
      {"C:\\WORK",       "HEX\\A.HEX",       "C:\\WORK\\HEX\\A.HEX"},
      {"C:\\WORK\\",     "hex/a.hex",        "C:\\WORK\\hex\\a.hex"},
      {"C:\\WORK",       ".\\A.HEX",         "C:\\WORK\\.\\A.HEX"},
      {"C:\\WORK",       "..\\A.HEX",        "C:\\WORK\\..\\A.HEX"},
      {"C:\\WORK",       "A.HEX",            "C:\\PROG\\A.HEX"},
      {"",               "A.HEX",            "C:\\PROG\\A.HEX"},
      {"C:\\WORK",       "D:\\DATA\\E.IHEX",  "D:\\DATA\\E.IHEX"},
      {"",               "D:\\DATA\\E.IHEX",  "D:\\DATA\\E.IHEX"},
      {"",               "\\\\SRV\\S\\A.HEX",  "\\\\SRV\\S\\A.HEX"},
      {"C:\\WORK",       "\\DATA\\E.IHEX",   "C:\\DATA\\E.IHEX"},
      {"\\\\SRV\\SHARE\\X", "\\A.HEX",       "\\\\SRV\\SHARE\\A.HEX"},
      {"\\\\SRV\\SHARE",  "\\A.HEX",         "\\\\SRV\\SHARE\\A.HEX"},
      {"C:\\WORK",       "C:HEX\\A.HEX",     "C:\\WORK\\HEX\\A.HEX"},
      {"C:\\WORK",       "c:A.HEX",          "C:\\WORK\\A.HEX"},
      {"\\\\SRV\\SHARE",  "HEX\\A.HEX",       "\\\\SRV\\SHARE\\HEX\\A.HEX"},
      {longest,          "HEX\\A.HEX",       longest + "\\HEX\\A.HEX"},
      {"",               "HEXES\\A.HEX",     "", unknown},
      {"",               "\\DATA\\E.IHEX",   "", unknown},
      {"",               "C:A.HEX",          "", unknown},
      {"C:\\WORK",       "D:A.HEX",          "", otherDrive},
      {"\\\\SRV\\SHARE",  "D:A.HEX",          "", otherDrive},
      {longest + "W",    "HEX\\A.HEX",       "", longest + "W\\HEX\\A.HEX\r\nis 260 characters long: a file's path may have 259."},
      {"C:\\WORK",       "A.HEX",            "", noProgram, ""},
      {"C:\\WORK",       "T?ST\\A.HEX",       "", noFileHas},
      {"",               "C:\\T?ST\\A.HEX",    "", noFileHas},
      {"C:\\WORK",       "*.HEX",            "", noFileHas},
      {"C:\\WORK",       "\\\\?\\C:\\A.HEX",    "", rawForm},
      {"",               "\\\\?\\UNC\\SRV\\S\\A.HEX", "", rawForm},
      // clang-format on
  };
  // What a leading backslash replaces depends on the root of Working: from C:\WORK the name
  // \DATA\E.IHEX becomes C:\DATA\E.IHEX, while from \\SRV\SHARE\X the name \A.HEX becomes
  // \\SRV\SHARE\A.HEX, as server and share together are the root. Parts like "." and ".." are
  // joined as typed and not worked out, so a row expects C:\WORK\..\A.HEX.
  for (const auto& c : cases) {
    // The rows have no names, so a failure inside the loop is identified by the folder and the
    // typed name.
    SCOPED_TRACE(c.Working + " " + c.Typed);
    test_support::TCapturedBoxes boxes;
    TFakeHost host;
    host.Working = c.Working;
    host.Program = c.Program;
    // Puts the file at the expected path. If the parser builds some other path that the host does
    // not know, the file is not found, the Write is dropped and a box shows, so the checks below
    // fail together.
    if (!c.Taken.empty()) host.Files.insert(c.Taken);
    // The Write is on the line because its fate shows the outcome: it stays when the name was
    // taken and found, and it is dropped when the name was refused.
    const TCmdRec record = Parsed("Q.EXE -F\"" + c.Typed + "\" -W", host);
    // Holds for refused rows as well, where Taken is empty: a refused name must leave no path
    // behind in the record.
    EXPECT_EQ(record.sHEX, c.Taken);
    if (c.Refused.empty()) {
      EXPECT_TRUE(record.bWRITE) << "the file is found there";
      EXPECT_EQ(boxes.Texts(), std::vector<std::string>{});
      continue;
    }
    // The box gives the name with each "/" turned into a backslash, so the expected text is put
    // into the same form before it is compared.
    std::string typed = c.Typed;
    std::replace(typed.begin(), typed.end(), '/', '\\');
    EXPECT_FALSE(record.bWRITE) << "nothing is written from a name read from another folder";
    EXPECT_EQ(record.NotDone, NotLoaded);
    // For C:A.HEX with no folder known, the text is the name, the reason on the next line, then a
    // blank line and the sentence about the Write. The whole list is compared, so no second box
    // for a file not found may follow a refusal.
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{typed + "\r\n" + c.Refused +
                                                      "\r\n\r\nWrite not performed: a HEX file was not loaded."});
  }
}

// A name the history keeps is whole once the line made it so: a later line typed anywhere
// reloads the same file.
TEST(ParseCommandLine, AHistoryTakesTheWholePathFromAnyFolder) {
  // Plays two sessions. The first line, typed in C:\X, turns SUB\A.HEX into a whole path; the
  // second, typed in C:\W, gets that path back as the newest history entry. Had the short name
  // been kept, the second session would look for it under C:\W.
  TFakeHost typed;
  typed.Working = "C:\\X";
  typed.Files.insert("C:\\X\\SUB\\A.HEX");
  EXPECT_EQ(Parsed("Q.EXE -F\"SUB\\A.HEX\" -R", typed).sHEX, "C:\\X\\SUB\\A.HEX");
  // This host's Files does not hold the path. The name is still expected, because a history file
  // is taken into the record without a check that it is there.
  TFakeHost later;
  later.Working = "C:\\W";
  later.Reload = true;
  // Reads the result of the first parse, so it must come before the next call of Parsed, which
  // clears CommandLine and fills it anew. The EEPROM history is left out and answers as empty.
  later.Newest = {{true, CommandLine.sHEX}};
  EXPECT_EQ(Parsed("Q.EXE -W", later).sHEX, "C:\\X\\SUB\\A.HEX");
}

TEST(ParseCommandLine, AnUnknownChipIsReportedAndTheCombosChipTaken) {
  test_support::TCapturedBoxes boxes;
  // The clock is a valid one on purpose: the box must hold the chip's sentence and nothing about
  // the clock. With no operation on the line, no "not performed" sentence follows either.
  EXPECT_EQ(Parsed("Q.EXE -PKV999 -C12000000").sMCU, "KV320");
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, "Unknown MCU specified!");
  EXPECT_EQ(CommandLine.NotDone, TRunFailures{TRunFailure::OperationNotDone})
      << "a chip asked for and not chosen, though no operation was dropped: a quit ends the run";
  EXPECT_EQ(boxes.Shown[0].Caption, "Attention!");
  // The number is the sum of the platform's message box flags: 0x40000 for topmost, 0x10 for the
  // error icon and 0 for a single OK button.
  EXPECT_EQ(boxes.Shown[0].Flags, 0x40010u) << "error icon, OK, topmost";

  // Nothing selected in the combo: the name stays, and the chip step then keeps the chip.
  TFakeHost none;
  // Without a selected chip there is nothing to take in place of an unknown name, so this part
  // covers the other branch of the fallback.
  none.Selected = -1;
  // The blank is inside the quotes, so it belongs to the name and does not end the switch. "KV
  // 320" is not in the list, yet it is what the record keeps.
  EXPECT_EQ(Parsed("Q.EXE -P\"KV 320\"", none).sMCU, "KV 320");
  // One box came from the first part and one from the line above: keeping the name does not make
  // the unknown chip go untold.
  EXPECT_EQ(boxes.Shown.size(), 2u);
  EXPECT_EQ(Parsed("Q.EXE", none).sMCU, "");
}

// The newest history files are the line's files, also one that has gone since: it is still the
// file the user meant, and its step tells it (once the chip says whether the line uses it). No
// status bar names it meanwhile, and nothing is told at the reading.
TEST(ParseCommandLine, AutomaticReloadTakesTheNewestFilesAlsoWhereGone) {
  test_support::TCapturedBoxes told;
  TFakeHost host;
  host.Reload = true;
  // The FLASH file is one the host knows and the EEPROM file is not, so a single parse shows both
  // treatments.
  host.Newest = {{true, "C:\\PROG\\A.HEX"}, {false, "D:\\GONE.IHEX"}};
  ParseCommandLine("Q.EXE -W", host);
  EXPECT_EQ(CommandLine.sHEX, "C:\\PROG\\A.HEX");
  EXPECT_TRUE(CommandLine.bHEXcode);
  EXPECT_EQ(CommandLine.sHEXdata, "D:\\GONE.IHEX");
  EXPECT_TRUE(CommandLine.bHEXdata);
  EXPECT_TRUE(CommandLine.bReloaded);
  EXPECT_TRUE(CommandLine.bWRITE) << "its step decides";
  EXPECT_EQ(CommandLine.NotDone, TRunFailures{});
  // Both names go into the record, but SetCurrentFile passes on just the one that is there. So
  // sHEXdata may name a file while the current EEPROM file stays empty.
  EXPECT_EQ(host.Current[true], "C:\\PROG\\A.HEX");
  EXPECT_EQ(host.Current[false], "") << "a vanished newest file is no current file";
  EXPECT_EQ(told.Texts(), std::vector<std::string>{});

  // A file named on the command line: the histories stay out of it.
  TFakeHost named = host;
  // The copy brings along what the first parse stored in Current. It has to be emptied, or the
  // check that nothing was set would fail on old entries.
  named.Current.clear();
  ParseCommandLine("Q.EXE -FD\"D:\\DATA\\E.IHEX\"", named);
  // Naming the EEPROM file alone keeps the FLASH history out as well, although A.HEX is there and
  // reload is on. The record then asks for one file, not for a mix of a named and a remembered
  // one.
  EXPECT_EQ(CommandLine.sHEX, "");
  EXPECT_EQ(CommandLine.sHEXdata, "D:\\DATA\\E.IHEX");
  EXPECT_TRUE(named.Current.empty());

  // Empty histories: nothing loaded, and the Verify and the Write are dropped, which is told.
  test_support::TCapturedBoxes boxes;
  // Reload is on but both histories answer with an empty name, so the parser has asked for files
  // and got none. This must end like a line without files, not with an empty name marked as a file
  // to load.
  TFakeHost empty;
  empty.Reload = true;
  ParseCommandLine("Q.EXE -V -W", empty);
  EXPECT_FALSE(CommandLine.bVERIFY);
  EXPECT_FALSE(CommandLine.bWRITE);
  EXPECT_EQ(empty.Current[true], "");
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Verify and Write not performed: no HEX file to load."});

  // A line handed to a window holding a current file, with the reload off: the Verify works on
  // it; the Write, as ever, needs a file of the line's own.
  boxes.Shown.clear();
  // Verify and Write differ here. A Verify can compare the chip with the file the window already
  // holds, which the parser learns from HoldsCurrentFile; a Write is not allowed to rely on it. So
  // -V stays, -W is dropped, and the box names the Write alone.
  TFakeHost holding;
  holding.Current[true] = "C:\\PROG\\A.HEX";
  ParseCommandLine("Q.EXE -V -W", holding);
  EXPECT_TRUE(CommandLine.bVERIFY);
  EXPECT_FALSE(CommandLine.bWRITE);
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Write not performed: no HEX file to load."});
}

// A named file that is not there, or a file switch whose name is not in quotes, never lets
// another be loaded, written or verified: the histories stay out of the run, whether
// automatic reload is on or off.
TEST(ParseCommandLine, ANamedFileThatIsNotThereLetsNoOtherFileIn) {
  // With reload on, the risk is that a remembered file takes the place of the one that failed;
  // with it off, the result has to be the same. Running both through the same checks keeps the two
  // paths from drifting apart.
  for (const bool reload : {true, false}) {
    // Covers the ways a file switch can end without a file: a missing file, a folder, a name
    // without quotes, a name after a blank and no name at all. Some forms spell C:\PROG\A.HEX,
    // which the host does have, so there it is the form of the switch and not the lack of a file
    // that keeps it out.
    for (const char* named : {"-F\"C:\\GONE.HEX\"", "-FD\"C:\\GONE.IHEX\"", "-FC\"C:\\PROG\\HEXES\"",
                              "-FC:\\PROG\\A.HEX", "-F \"C:\\PROG\\A.HEX\"", "-FDD:\\DATA\\E.IHEX", "-F", "/FC"}) {
      // A quoted name after a blank is a word that is no switch, which is told as well.
      const bool word = std::string(named).find(' ') != std::string::npos;
      const std::string line = std::string("Q.EXE ") + named + " -W -V -Q";
      test_support::TCapturedBoxes boxes;
      TFakeHost host;
      host.Reload = reload;
      // Both remembered files exist for the host, so nothing but the parser's own rule keeps them
      // out of the record.
      host.Newest = {{true, "C:\\PROG\\A.HEX"}, {false, "D:\\DATA\\E.IHEX"}};
      ParseCommandLine(line, host);
      // Compares the full record, so both file names, both file flags, bREADY-like extras such as
      // bReloaded, and the Write and the Verify all have to be unset. The quit must survive, as it
      // is what ends the run after the box.
      EXPECT_EQ(
          CommandLine,
          (TCmdRec{
              .bActive = true, .sMCU = "KV320", .bQUIT = true, .NotDone = word ? NotLoadedNorPerformed : NotLoaded}))
          << line << " reload " << reload << "\n got " << Describe(CommandLine);
      // Stricter than checking for empty names: the map has no entry at all unless SetCurrentFile
      // was called, so this shows that the call was never made.
      EXPECT_TRUE(host.Current.empty()) << line << " reload " << reload;
      EXPECT_EQ(boxes.Shown.size(), 1u) << line;
    }
  }
}

// The first line sets a read, a write, a file and a clock, and the second asks for an erase alone.
// Anything left over from the first would make a later line repeat work nobody asked for.
// ClearCommandLine goes further than a parse: the chip and the active flag are gone too.
TEST(ParseCommandLine, EveryParseStartsFromAClearedRecord) {
  TFakeHost host;
  ParseCommandLine("Q.EXE -R -W -F\"A.HEX\" -C100", host);
  ParseCommandLine("Q.EXE -E", host);
  EXPECT_EQ(CommandLine, (TCmdRec{.bActive = true, .sMCU = "KV320", .bERASE = true}));
  ClearCommandLine();
  EXPECT_EQ(CommandLine, TCmdRec{});
}

// Matches the first line of the test below switch by switch: -O, -C, -F, -FD, -V, -W, -R and -E
// ask for one step each. A new step has to be added in both places to be covered.
constexpr TRunStep AllSteps[] = {TRunStep::Options, TRunStep::Clock, TRunStep::FlashFile, TRunStep::EepromFile,
                                 TRunStep::Verify,  TRunStep::Write, TRunStep::Read,      TRunStep::Erase};

// A parsed line's record: every request a step pending, which counts as never run until it is
// ended; what the parse told counts as it is; the files automatic reload took count only where
// a step uses their images.
TEST(StepsAsked, EveryRequestIsAStepPendingUntilItEnds) {
  // Goes from a parsed record to the steps it asks for and then to the failures they add up to.
  // The one host is used throughout, so the reload setting made halfway through applies to all
  // parses after it.
  TFakeHost host;
  ParseCommandLine("Q.EXE -F\"A.HEX\" -FD\"D:\\DATA\\E.IHEX\" -C12000000 -O -R -V -W -E", host);
  TLineRecord line = StepsAsked(CommandLine);
  for (const TRunStep step : AllSteps) EXPECT_TRUE(line.Pending(step)) << static_cast<int>(step);
  // Eight steps are pending, yet the result is the single failure OperationNotDone: the failures
  // form a set and do not count how many steps were left.
  EXPECT_EQ(line.Failures(), NotPerformed);
  for (const TRunStep step : AllSteps) line.End(step);
  EXPECT_EQ(line.Failures(), TRunFailures{});

  ParseCommandLine("Q.EXE -PKV330 -TON -Q", host);
  EXPECT_EQ(StepsAsked(CommandLine), TLineRecord{}) << "choosing a chip, times and a quit are no work";

  // Needed from here on because -X makes the parser show a box.
  test_support::TCapturedBoxes boxes;
  ParseCommandLine("Q.EXE -X -Q", host);
  // No step is pending on this line, so the failure can come from nowhere but the record's
  // NotDone, which StepsAsked carries over.
  EXPECT_EQ(StepsAsked(CommandLine).Failures(), NotPerformed) << "what the parse told";

  host.Reload = true;
  host.Newest = {{true, "C:\\PROG\\B.HEX"}, {false, "D:\\DATA\\E.IHEX"}};
  ParseCommandLine("Q.EXE -R -V", host);
  line = StepsAsked(CommandLine);
  // Ending a remembered file's step with a failure does not count by itself. It is held until Use
  // names that file as one whose image a step works on.
  line.End(TRunStep::FlashFile, {TRunFailure::DataBeyondChip});
  line.End(TRunStep::EepromFile, {TRunFailure::DataBeyondChip, TRunFailure::FileNotLoaded});
  line.End(TRunStep::Read);
  // Says that the Verify works on the FLASH image, which makes that file's DataBeyondChip count.
  // The EEPROM file is never used, so neither its DataBeyondChip nor its FileNotLoaded reaches the
  // result.
  line.Use(TRunStep::FlashFile);
  line.End(TRunStep::Verify);
  EXPECT_EQ(line.Failures(), TRunFailures{TRunFailure::DataBeyondChip})
      << "the CODE file the Verify used counts, the DATA file no step used does not";

  // The window closed before the remembered files were loaded: a line that asks for no work
  // on them (no switch at all, a Read) did all it asked.
  for (const char* text : {"Q.EXE", "Q.EXE -R -Q"}) {
    // Reload is still on with both histories filled, so even the line without a switch asks for
    // the two files.
    ParseCommandLine(text, host);
    line = StepsAsked(CommandLine);
    // Makes sure the file step really is open. If it were not, the empty result below would prove
    // nothing, so the test stops here.
    ASSERT_TRUE(line.Pending(TRunStep::FlashFile)) << text;
    // The first text asks for no Read; ending a step that was not asked for leaves the result
    // empty as well.
    line.End(TRunStep::Read);
    EXPECT_EQ(line.Failures(), TRunFailures{}) << text;
  }
}

// Only the quit switch makes a line one nobody attends: not a word after a blank, a quit joined
// to another switch's letters, a longer switch, or "-Q" in a file's or the program's name.
TEST(AsksToQuit, OnlyTheQuitSwitchAsksIt) {
  // In -R-Q the second "-" ends the first switch, so -Q stands on its own. In -F"-Q.HEX" and in
  // the quoted program path the same letters are inside quotes and are part of a name. A wrong
  // true would have a line treated as unattended while somebody is waiting at the window.
  const std::pair<const char*, bool> lines[] = {
      {"Q.EXE -R -Q", true},
      {"Q.EXE /q -R", true},
      {"Q.EXE -R-Q", true},
      {"Q.EXE -R", false},
      {"Q.EXE -R Q", false},
      {"Q.EXE -QUIT", false},
      {"Q.EXE -TONQ -R", false},
      {"Q.EXE -F\"-Q.HEX\" -W", false},
      {"\"C:\\A -Q\\Q.EXE\" -R", false},
  };
  for (const auto& [line, quits] : lines) EXPECT_EQ(AsksToQuit(line), quits) << line;
}

// A run's record: the lines read, the lines waiting to be read, and what work by hand met.
TEST(RunRecord, CountsTheLinesReadAndWaitingAndTheWorkByHand) {
  // Each row is a small script run on a new TRunRecord, given as a function because the rows
  // differ in the calls they make and in their order.
  const struct {
    const char* Name;
    std::function<void(TRunRecord&)> Run;
    TRunFailures Want;
  } cases[] = {
      {"nothing asked", [](TRunRecord&) {}, {}},
      {"a step never ended", [](TRunRecord& r) { r.Current().Ask(TRunStep::Write); }, NotPerformed},
      {"a step ended with nothing met",
       [](TRunRecord& r) {
         // Ask opens the step and End closes it. Without the End the same row would give
         // OperationNotDone, as the row before it shows.
         r.Current().Ask(TRunStep::Write);
         r.Current().End(TRunStep::Write);
       },
       {}},
      {"a step that met differences",
       [](TRunRecord& r) {
         r.Current().Ask(TRunStep::Verify);
         r.Current().End(TRunStep::Verify, {TRunFailure::Differences});
       },
       {TRunFailure::Differences}},
      {"a named file beyond the chip that no step used",
       [](TRunRecord& r) {
         // Unlike a file from automatic reload, a file asked for this way counts its failure at
         // once, with no Use needed.
         r.Current().Ask(TRunStep::EepromFile);
         r.Current().End(TRunStep::EepromFile, {TRunFailure::DataBeyondChip});
       },
       {TRunFailure::DataBeyondChip}},
      {"an earlier line's failure and a later line's pending step",
       [](TRunRecord& r) {
         TLineRecord first;
         first.Ask(TRunStep::Verify);
         first.End(TRunStep::Verify, {TRunFailure::Differences});
         // Begin makes the given line the current one and keeps what the line before it met. That
         // is why the result holds the Differences of the first line beside the OperationNotDone
         // of the second, whose Erase is still pending.
         r.Begin(first);
         TLineRecord second;
         second.Ask(TRunStep::Erase);
         r.Begin(second);
       },
       {TRunFailure::Differences, TRunFailure::OperationNotDone}},
      {"a line waiting that holds a switch", [](TRunRecord& r) { r.LineWaits(true); }, NotPerformed},
      {"a line waiting without a switch", [](TRunRecord& r) { r.LineWaits(false); }, {}},
      {"a line waiting, then read",
       [](TRunRecord& r) {
         // A waiting line with a switch counts as work not done. LineRead, given the same flag,
         // takes that back, so the result is empty again and the steps of the line speak for it
         // from then on.
         r.LineWaits(true);
         r.LineRead(true);
       },
       {}},
      {"a save by hand that failed", [](TRunRecord& r) { r.ByHand(TRunFailure::NotSaved); }, {TRunFailure::NotSaved}},
  };
  for (const auto& c : cases) {
    // New for each row, so that nothing one script recorded can reach the next.
    TRunRecord record;
    c.Run(record);
    EXPECT_EQ(record.Failures(), c.Want) << c.Name;
  }
}

// The accepted spellings of 12000000 include $B71B00, 0XB71B00 and XB71B00. Blanks and a plus sign
// may come before the number, but text after it, as in "12 MHZ", makes it no number. Range is
// checked as well: 2147483648 is one above the largest signed 32-bit value, and $FFFFFFFF must not
// wrap round to -1.
TEST(ClockHertz, ReadsIntegersAsThePlatformDoesAndRefusesWhatNoDividerCanUse) {
  const struct {
    const char* Text;
    // No value stands for both kinds of refusal, text that is no integer and a number out of
    // range. The parser's box tells them apart: -CABC is an unknown switch, while -C0 is an
    // invalid clock.
    std::optional<std::int32_t> Hertz;
  } cases[] = {
      {"12000000", 12000000},       {"$B71B00", 12000000},        {"0XB71B00", 12000000},
      {"XB71B00", 12000000},        {"  11059200", 11059200},     {"+7372800", 7372800},
      {"12 MHZ", std::nullopt},     {"ABC", std::nullopt},        {"", std::nullopt},
      {"4294967296", std::nullopt}, {"2147483648", std::nullopt}, {"$1FFFFFFFF", std::nullopt},
      {"$FFFFFFFF", std::nullopt},  {"0", std::nullopt},          {"-5", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ClockHertz(c.Text), c.Hertz) << c.Text;
}

}  // namespace
