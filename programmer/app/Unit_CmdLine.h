// The programmer's command line (its own at start-up, or one handed over by a later start):
// a chip, a target clock, HEX files and the requests Read, Verify, Write, Erase, options
// dialog and quit, parsed into the one pending-request record CommandLine, which the main
// window's automation then performs one step at a time in a fixed order.
//
// The parser is portable: what it needs of the program (its own path, which files exist,
// the chip combo, the automatic reload setting and the file histories) comes through
// TCmdLineHost, so it is tested natively and fuzzed.
#pragma once

#include "RunFailures.h"
#include "RunRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A command line, the folder it was typed in, whose relative paths are taken from it, and the
// program it started, in whose folder a bare file name lies (each empty where not known).
struct THandedLine {
  std::string Text;
  std::string Folder{};
  std::string Program{};
};

// The pending requests; all false or empty when idle.
struct TCmdRec {
  bool bActive = false;   // pending work: set by every parse and by the Alt keys
  std::string sMCU{};     // chip to select, as in the chip combo
  std::string sMCUclk{};  // target clock in hertz, as written
  std::string sHEX{};     // FLASH file to load
  bool bHEXcode = false;
  std::string sHEXdata{};  // EEPROM file to load
  bool bHEXdata = false;
  bool bREAD = false;
  bool bVERIFY = false;
  bool bWRITE = false;
  bool bERASE = false;
  bool bTimeBench = false;  // the run's Read, Verify and Write show their time
  bool bOPTIONS = false;
  bool bQUIT = false;
  // The files are the histories' newest (automatic reload), which the line does not name.
  bool bReloaded = false;
  // What the line asked for and cannot be done, by kind (a file missing, not loaded or not
  // named in quotes, and the Verify and Write that needed it; a Verify or Write with no file; a chip not
  // in the list, with the device operations it drops; a clock no divider can use; the device
  // operations of a line holding a switch the program does not know or a word after a blank):
  // it was told, and a quit ends the run even without an operation, so an unattended run ends.
  TRunFailures NotDone{};

  bool operator==(const TCmdRec&) const = default;
};

extern TCmdRec CommandLine;

// Every field false or empty.
void ClearCommandLine();

// What the parser reads of the program and what automatic reload sets in it.
class TCmdLineHost {
 public:
  virtual ~TCmdLineHost() = default;
  // The program's own executable path: a file name without a folder is taken from its folder.
  // Empty where it cannot be spelt in the program's code page: such a name is refused.
  virtual std::string ProgramPath() = 0;
  // The folder the line was typed in: a path that is not whole is taken from it, so a name
  // means one file from wherever the line is run and whatever folder the history is read in.
  // Empty where it is not known (its name cannot be spelt in the program's code page, or it
  // could not come with the line): such a path is refused.
  virtual std::string WorkingFolder() = 0;
  virtual bool FileExists(const std::string& Name) = 0;
  virtual bool FolderExists(const std::string& Name) = 0;
  // The chip combo's items and its selected item (-1: none).
  virtual std::vector<std::string> ChipItems() = 0;
  virtual int SelectedChip() = 0;
  virtual bool AutoHexReload() = 0;
  // Position 1 of the FLASH (EEPROM) history, and the current FLASH (EEPROM) file name.
  virtual std::string NewestHistoryFile(bool Flash) = 0;
  virtual void SetCurrentFile(bool Flash, const std::string& Name) = 0;
  // A current FLASH or EEPROM file in the window: a line that names none works on it.
  virtual bool HoldsCurrentFile() = 0;
  // The record holds all the line asks, before the box telling what it cannot do shows:
  // whatever ends the run while that box waits finds the line's steps.
  virtual void LineRead(const TCmdRec& Record) = 0;
};

// Fills CommandLine from the text (the program path first, as the system gives a command
// line) and makes it active. Switches are read without regard to case; a file's name is kept
// as it was typed, since a file system may hold names that differ only in case, and a "/" in it
// separates folders as a backslash does. What the run cannot do as asked is told in one box: a
// switch the program does not know (text after a switch's closing quote makes one) or a word
// after a blank, which is no switch (no Read, Verify, Write or Erase runs on such a line), a
// chip name the combo does not hold ("Unknown MCU specified!"; the combo's chip is taken
// instead, and no Read, Verify, Write or Erase runs on it), a clock that is no frequency (the
// window's stays), named files that do not exist, are folders or are not named in quotes
// (with the Verify and Write they drop), and a Write dropped for want of a file. Automatic
// reload stands in only for a line that names no file: a file switch, whatever its name, never
// lets another file be loaded.
void ParseCommandLine(const std::string& Text, TCmdLineHost& Host);

// The steps of a parsed line, all pending, with what its reading found it cannot do.
TLineRecord StepsAsked(const TCmdRec& Record);

// A file to load that was not loaded takes Verify and Write off the record (they would work
// on an image the file never reached) and counts in its NotDone. The note that says so,
// naming those that were asked for; empty when neither was.
std::string DropStepsOnImages(TCmdRec& Record);

// Why no file has this name: it holds "?" or "*" ("?" stands where the program's code page
// lacks a letter of the name as typed); null when a file may.
const char* NameNoFileHas(const std::string& Name);

// A path that leads to one file from any folder: from a drive's root (C:\a.hex) or a share
// (\\server\share\a.hex).
bool IsWholePath(const std::string& Name);

// Whether the line holds anything after the program path (a switch, or a word that is told as
// none): a line without only brings the program to the front.
bool AsksAnything(const std::string& Text);
// Whether the line holds the quit switch: its run is meant to end with nobody attending it.
bool AsksToQuit(const std::string& Text);

// A note of what the run does not do, in the box the parser uses for it.
void TellNotDone(const std::string& Text);

// The clock switch's value in hertz, read as the platform reads an integer (leading blanks,
// a sign, decimal or hexadecimal after "$", "X" or "0X"); none for a text that is no 32-bit
// integer and for 0 or below, which no clock divider can use.
std::optional<std::int32_t> ClockHertz(const std::string& Text);
