#include "Unit_CmdLine.h"

#include "Classes.h"
#include "IntelHex.h"
#include "MessageBoxes.h"
#include "SysUtils.h"

#include <algorithm>
#include <cctype>
#include <span>
#include <string_view>
#include <utility>

TCmdRec CommandLine;

namespace {

#ifdef _WIN32
constexpr unsigned AttentionBoxFlags = MB_OK | MB_ICONERROR | MB_TOPMOST;
#else
constexpr unsigned AttentionBoxFlags = 0x40010;  // the system's MB_OK | MB_ICONERROR | MB_TOPMOST
#endif

constexpr const char* NoFileToLoadText = " not performed: no HEX file to load.";
constexpr const char* FileNotLoadedText = " not performed: a HEX file was not loaded.";
constexpr const char* FileNotQuotedText = "No HEX file name in double quotes follows the switch !";
constexpr const char* UnknownChipText = "Unknown MCU specified!";
constexpr const char* UnknownSwitchText = "Unknown switch specified!";
constexpr const char* WordIsNoSwitchText = "A word after a blank is no switch: each switch begins with - or /.";
constexpr const char* NotAsSwitchedText = " not performed: the command line holds ";
constexpr const char* UnknownSwitchHeld = "a switch the program does not know.";
constexpr const char* WordHeld = "a word that is no switch.";
constexpr const char* NotInListText = " is not in the chip list.";
constexpr const char* ChipNotNamedText = "no chip name follows the switch -P.";
constexpr const char* InvalidClockText = "Invalid clock specified!";
constexpr const char* ClockKeptText = " is no frequency in hertz: the run goes on at the clock the window shows.";
constexpr const char* ClockNotNamedText = "What follows the switch -C";

std::string WithBackslash(std::string Folder) {
  if (!Folder.empty() && Folder.back() != '\\') Folder += '\\';
  return Folder;
}

// Empty where the program's path is not known.
std::string ProgramFolder(const std::string& ProgramPath) { return WithBackslash(ExtractFilePath(ProgramPath)); }

// A tab is a blank, as the system's own splitting of a command line takes it.
constexpr std::string_view Blanks = " \t";
bool IsBlank(char C) { return Blanks.find(C) != std::string_view::npos; }
bool IsLead(char C) { return C == '-' || C == '/'; }

// An unquoted program path gets its quotes, so it stays one token (and sorts first): the
// second quote goes before the first blank, where the path is taken to end.
std::string QuoteProgramPath(std::string Text) {
  if (Text.empty() || Text.front() == '"') return Text;
  const std::size_t blank = Text.find_first_of(Blanks);
  if (blank != std::string::npos && blank + 1 < Text.size()) Text.insert(blank, 1, '"');
  return '"' + Text;
}

// A token and what stood before it: "-" or "/" make it a switch; a blank, or the start of
// the text (the program path), a word that is none.
struct TToken {
  std::string Text;
  bool Switch = false;
  char Lead = 0;
};

// Blanks, "-" and "/" end a token, except within quotes; the quotes stay in the token. A lead
// with no letter after it ("-", "--") is a switch of none, which the program does not know.
std::vector<TToken> SplitTokens(const std::string& Text) {
  std::vector<TToken> tokens;
  TToken token;
  const auto end = [&](char Next) {
    if (!token.Text.empty() || token.Switch) tokens.push_back(std::move(token));
    token = {{}, IsLead(Next), Next};
  };
  bool quoted = false;
  for (const char c : Text) {
    if (c == '"') quoted = !quoted;
    if (!quoted && (IsBlank(c) || IsLead(c))) end(c);
    else token.Text += c;
  }
  end(0);
  return tokens;
}

// Letters are read without regard to case, but for a file switch's name in quotes: it names
// the file as typed, and a folder may hold "x.hex" beside "X.hex".
std::string CaseBlind(const std::string& Token) {
  const std::size_t quote = Token.find('"');
  if (Token.empty() || (Token.front() != 'F' && Token.front() != 'f') || quote == std::string::npos)
    return UpperCase(Token);
  return UpperCase(Token.substr(0, quote)) + Token.substr(quote);
}

// Sorted without regard to case, equal tokens once.
std::vector<std::string> SortedUnique(const std::vector<std::string>& Tokens) {
  TStringList list;
  list.Duplicates = dupIgnore;
  list.SetSorted(true);
  for (const std::string& token : Tokens) list.Add(token);
  std::vector<std::string> sorted;
  for (int i = 0; i < list.Count(); ++i) sorted.push_back(list.Get(i));
  return sorted;
}

// A switch's argument: what stands after its first quote, up to the next one; all of it
// when it has no quote.
std::string Unquote(std::string Text) {
  const std::size_t open = Text.find('"');
  if (open == std::string::npos) return Text;
  Text.erase(0, open + 1);
  const std::size_t close = Text.find('"');
  if (close != std::string::npos) Text.erase(close);
  return Text;
}

struct TParse {
  TCmdRec& Record;
  TCmdLineHost& Host;
  std::string Folder;
  std::string WorkingFolder;      // with its backslash, or empty
  bool FileNamed = false;         // a file switch, whether its name could be taken or not
  bool FileRefused = false;       // a file switch whose file will not be loaded
  bool ChipNamed = false;         // a chip switch, whether it names a chip or not
  bool ClockNamed = false;        // a clock switch, whether it names a clock or not
  std::vector<std::string> Told;  // what the run cannot do as asked, for its box
};

void TakeChip(TParse& Parse, const std::string& Token) {
  Parse.ChipNamed = true;
  Parse.Record.sMCU = Unquote(Token.substr(1));
}

void TakeClock(TParse& Parse, const std::string& Token) {
  Parse.ClockNamed = true;
  Parse.Record.sMCUclk = Unquote(Token.substr(1));
}

void TakeTime(TParse& Parse, const std::string& Token) { Parse.Record.bTimeBench = Token == "TON"; }

// The part of a file switch before its name's quote: "F" and "FC" name the FLASH file, "FD"
// the EEPROM file, and so do three letters with C (or else D) second or third; F and another
// letter ("FX") the FLASH file, as F alone.
bool ThreeLettersWith(const std::string& Switch, char Letter) {
  return Switch.size() == 3 && (Switch[1] == Letter || Switch[2] == Letter);
}
bool NamesFlashFile(const std::string& Switch) {
  return Switch == "F" || (Switch.size() == 2 && Switch != "FD") || ThreeLettersWith(Switch, 'C');
}
bool NamesEepromFile(const std::string& Switch) { return Switch == "FD" || ThreeLettersWith(Switch, 'D'); }

// The longest path the program's file calls take, its NUL aside.
constexpr std::size_t LongestPath = 259;

constexpr const char* FolderUnknownText =
    "The folder the command line was typed in cannot be told to the program (its name holds letters the "
    "program's code page lacks, or it is too long): give the file's whole path.";
constexpr const char* ProgramFolderUnknownText =
    "The program's own folder cannot be told (its name holds letters the program's code page lacks): give "
    "the file's whole path.";
constexpr const char* NoFileHasText =
    "No file's name holds \"?\" or \"*\": a \"?\" stands where the name has a letter the program's code page "
    "lacks. Give the file a name it can spell.";
// The system's prefix that takes a name past its checks: its "?" stands in for no letter.
constexpr const char* RawFormText = "A name in the \"\\\\?\\\" form is not taken: give the file's name without it.";
constexpr const char* OtherDriveText =
    "The name starts from a drive the command line was not typed on, whose folder the program cannot tell: "
    "give the file's whole path.";

bool HasDrive(const std::string& Name) { return Name.size() >= 2 && Name[1] == ':'; }
bool SameDrive(const std::string& A, const std::string& B) {
  return std::toupper(static_cast<unsigned char>(A[0])) == std::toupper(static_cast<unsigned char>(B[0]));
}

// "C:" of "C:\x\", "\\server\share" of "\\server\share\x\": where a path from the root starts.
std::string RootOf(const std::string& Folder) {
  if (!Folder.starts_with("\\\\")) return Folder.substr(0, 2);
  const std::size_t server = Folder.find('\\', 2);
  return Folder.substr(0, server == std::string::npos ? std::string::npos : Folder.find('\\', server + 1));
}

// A path, or why it cannot be taken.
struct TPath {
  std::string Name;
  std::string Refused{};
};

TPath NoLongerThanAPath(std::string Joined, const std::string& Typed) {
  if (Joined.size() <= LongestPath) return {std::move(Joined)};
  return {Typed, Joined + "\r\nis " + std::to_string(Joined.size()) + " characters long: a file's path may have " +
                     std::to_string(LongestPath) + "."};
}

// A path that is not whole is taken from the folder the line was typed in: one from neither a
// drive nor a root joined to it, one from the root ("\a.hex") to its drive or share, one from a
// drive without its root ("Z:hex\a.hex") to it where it is on that drive. Refused where that
// folder is not known, on another drive (whose current folder the program cannot know), or
// where the joined path is too long to open: taken as typed, the system would read it from
// whichever folder the program stands in, and the history would keep a name that leads to
// another file from every other folder.
TPath FromWorkingFolder(const std::string& Folder, const std::string& Name) {
  if (IsWholePath(Name)) return {Name};
  if (Folder.empty()) return {Name, FolderUnknownText};
  const bool drive = HasDrive(Name);
  if (drive && (!HasDrive(Folder) || !SameDrive(Name, Folder))) return {Name, OtherDriveText};
  return NoLongerThanAPath(Name.starts_with('\\') ? RootOf(Folder) + Name : Folder + Name.substr(drive ? 2 : 0), Name);
}

// A name with neither a folder nor a drive lies in the program's folder.
TPath FromProgramFolder(const std::string& Folder, const std::string& Name) {
  if (Folder.empty()) return {Name, ProgramFolderUnknownText};
  return NoLongerThanAPath(Folder + Name, Name);
}

// Only a name in quotes is taken. A file switch without one ("-FNAME", or "-F" and the name
// after a blank) still names a file the user meant: it is told, and it keeps the histories
// out of the run as any file switch does; so is a name that cannot be made whole. A "/" is read
// as a backslash: one name, one file, whichever the user typed.
void TakeFile(TParse& Parse, const std::string& Token) {
  Parse.FileNamed = true;
  const std::size_t quote = Token.find('"');
  if (quote == std::string::npos) {
    Parse.Told.push_back("-" + Token + "\r\n" + FileNotQuotedText);
    Parse.FileRefused = true;
    return;
  }
  std::string typed = Unquote(Token.substr(1));
  std::replace(typed.begin(), typed.end(), '/', '\\');
  const char* noFile = NameNoFileHas(typed);
  const TPath path = noFile                                            ? TPath{typed, noFile}
                     : typed.find_first_of("\\:") == std::string::npos ? FromProgramFolder(Parse.Folder, typed)
                                                                       : FromWorkingFolder(Parse.WorkingFolder, typed);
  if (!path.Refused.empty()) {
    Parse.Told.push_back(path.Name + "\r\n" + path.Refused);
    Parse.FileRefused = true;
    return;
  }
  TCmdRec& record = Parse.Record;
  if (NamesFlashFile(Token.substr(0, quote))) {
    record.sHEX = path.Name;
    record.bHEXcode = true;
  } else {
    record.sHEXdata = path.Name;
    record.bHEXdata = true;
  }
}

// The forms of the switches with a value, so that one joined to another switch ("-TONQ",
// "-C12000000Q", "-FW"A.HEX"") is told, not taken with the other lost in its value. A chip's
// name is any text (one not in the list is told as such); a clock is an integer (one no divider
// can use is told as such) or nothing, which names none; a file's switch part one that names a
// file, or with no quote at all, which is told as a name not in quotes.
bool AnyChip(const std::string&) { return true; }
// As the platform writes an integer, of any size: blanks before it, a sign, then decimal
// digits, or hexadecimal ones after "$", "X" or "0X".
bool IntegerText(std::string_view Text) {
  Text.remove_prefix(std::min(Text.find_first_not_of(' '), Text.size()));
  if (!Text.empty() && (Text.front() == '+' || Text.front() == '-')) Text.remove_prefix(1);
  std::string_view digits = "0123456789";
  for (const std::string_view lead : {"$", "0X", "X"}) {
    if (!Text.starts_with(lead)) continue;
    Text.remove_prefix(lead.size());
    digits = "0123456789ABCDEF";
    break;
  }
  return !Text.empty() && Text.find_first_not_of(digits) == std::string_view::npos;
}
bool ClockForm(const std::string& Token) {
  const std::string value = Unquote(Token.substr(1));
  return value.empty() || IntegerText(value);
}
bool BeginsASwitch(char Letter);
// A letter after F that begins a switch of its own ("-FW", "-FCQ") is that switch joined to the
// file switch, and its step would be lost in it; C and D choose the file's memory.
bool JoinsASwitch(const std::string& Part) {
  return std::any_of(Part.begin() + 1, Part.end(),
                     [](char Letter) { return Letter != 'C' && Letter != 'D' && BeginsASwitch(Letter); });
}
bool FileForm(const std::string& Token) {
  const std::size_t quote = Token.find('"');
  if (quote == std::string::npos) return true;
  const std::string part = Token.substr(0, quote);
  return (NamesFlashFile(part) || NamesEepromFile(part)) && !JoinsASwitch(part);
}
bool TimeForm(const std::string& Token) { return Token == "TON" || Token == "TOFF"; }

// Switches with a value: the letter they begin with, their forms, and what takes them.
struct TValueSwitch {
  char Letter;
  bool (*Form)(const std::string& Token);
  void (*Take)(TParse& Parse, const std::string& Token);
};
constexpr TValueSwitch ValueSwitches[] = {
    {'P', &AnyChip, &TakeChip},
    {'C', &ClockForm, &TakeClock},
    {'F', &FileForm, &TakeFile},
    {'T', &TimeForm, &TakeTime},
};

// Switches that are one letter exactly.
struct TFlagSwitch {
  const char* Token;
  bool TCmdRec::*Flag;
};
constexpr TFlagSwitch FlagSwitches[] = {
    {"R", &TCmdRec::bREAD},  {"V", &TCmdRec::bVERIFY},  {"W", &TCmdRec::bWRITE},
    {"E", &TCmdRec::bERASE}, {"O", &TCmdRec::bOPTIONS}, {"Q", &TCmdRec::bQUIT},
};

bool BeginsASwitch(char Letter) {
  const auto flag = [&](const TFlagSwitch& Flag) { return Flag.Token[0] == Letter; };
  const auto value = [&](const TValueSwitch& Value) { return Value.Letter == Letter; };
  return std::any_of(std::begin(FlagSwitches), std::end(FlagSwitches), flag) ||
         std::any_of(std::begin(ValueSwitches), std::end(ValueSwitches), value);
}

// Text after a switch's closing quote ("-F"A.HEX"W") was meant as something the program cannot
// tell, and so was a quote never closed ("-F"A.HEX -W -Q" holds the rest of the line): the switch
// is one it does not know.
bool QuotedAsNoForm(const std::string& Token) {
  const std::size_t open = Token.find('"');
  if (open == std::string::npos) return false;
  const std::size_t close = Token.find('"', open + 1);
  return close == std::string::npos || close + 1 < Token.size();
}

// A flag exactly, or one of a value switch's forms, its quote closed at its end.
bool KnownSwitch(const std::string& Token) {
  if (Token.empty() || QuotedAsNoForm(Token)) return false;
  const auto flag = [&](const TFlagSwitch& Flag) { return Token == Flag.Token; };
  const auto value = [&](const TValueSwitch& Value) { return Token.front() == Value.Letter && Value.Form(Token); };
  return std::any_of(std::begin(FlagSwitches), std::end(FlagSwitches), flag) ||
         std::any_of(std::begin(ValueSwitches), std::end(ValueSwitches), value);
}

// A switch the program does not know is not taken; a file switch among them still keeps the
// histories out of the run, as any file switch does.
void TakeToken(TParse& Parse, const std::string& Token) {
  if (!KnownSwitch(Token)) {
    Parse.FileNamed = Parse.FileNamed || Token.front() == 'F';
    return;
  }
  for (const TFlagSwitch& flag : FlagSwitches)
    if (Token == flag.Token) Parse.Record.*flag.Flag = true;
  for (const TValueSwitch& value : ValueSwitches)
    if (Token.front() == value.Letter) value.Take(Parse, Token);
}

// "A", "A and B", "A, B and C".
std::string Listed(const std::vector<std::string>& Names) {
  std::string listed;
  for (std::size_t i = 0; i < Names.size(); ++i)
    listed += (i == 0 ? "" : i + 1 == Names.size() ? " and " : ", ") + Names[i];
  return listed;
}

// The steps a note can name, in the order a run performs them.
struct TNamedStep {
  const char* Name;
  bool TCmdRec::*Request;
};
constexpr TNamedStep DeviceOperations[] = {
    {"Read", &TCmdRec::bREAD},
    {"Verify", &TCmdRec::bVERIFY},
    {"Write", &TCmdRec::bWRITE},
    {"Erase", &TCmdRec::bERASE},
};
constexpr TNamedStep StepsOnImages[] = {
    {"Verify", &TCmdRec::bVERIFY},
    {"Write", &TCmdRec::bWRITE},
};

// Takes the steps off the record; those that were asked for, named as "Read, Verify and
// Write" (empty when none was).
std::string DropSteps(TCmdRec& Record, std::span<const TNamedStep> Steps) {
  std::vector<std::string> dropped;
  for (const TNamedStep& step : Steps)
    if (std::exchange(Record.*step.Request, false)) dropped.emplace_back(step.Name);
  return Listed(dropped);
}

// What the line holds that the program cannot take as a switch: a switch it does not know
// ("-X", "-VV", "-QUIT"), or a word after a blank ("E", "KV320" in "-P KV320"), which spells a
// switch at most by chance: a stray "E" must not erase the chip. Either was meant as something:
// the line runs no device operation, and says so as it says it of a chip it does not know. Its
// quit still ends the run.
void TellUnknownSwitches(TParse& Parse, const std::vector<TToken>& Tokens) {
  std::vector<std::string> unknown;
  bool switches = false, words = false;
  for (const TToken& token : std::span(Tokens).subspan(Tokens.empty() ? 0 : 1)) {
    if (token.Switch && KnownSwitch(token.Text)) continue;
    const std::string typed = token.Switch ? token.Lead + token.Text : token.Text;
    (token.Switch ? switches : words) = true;
    if (std::find(unknown.begin(), unknown.end(), typed) == unknown.end()) unknown.push_back(typed);
  }
  if (unknown.empty()) return;
  Parse.Record.NotDone.Add(TRunFailure::OperationNotDone);
  std::string note = std::string(UnknownSwitchText) + "\r\n" + Listed(unknown);
  if (words) note += std::string("\r\n") + WordIsNoSwitchText;
  if (const std::string steps = DropSteps(Parse.Record, DeviceOperations); !steps.empty())
    note += "\r\n" + steps + NotAsSwitchedText + (switches ? UnknownSwitchHeld : WordHeld);
  Parse.Told.push_back(std::move(note));
}

// The chip always names one: the one asked for when the combo holds it, else the combo's. A
// chip asked for that the combo does not hold, or a chip switch naming none ("-P", "-P KV320"),
// lets no device operation run on another chip; on any line it is something asked that was
// not done, so its quit ends the run.
void SettleChip(TParse& Parse) {
  std::string& chip = Parse.Record.sMCU;
  const std::vector<std::string> items = Parse.Host.ChipItems();
  if (!chip.empty() && std::find(items.begin(), items.end(), chip) != items.end()) return;
  if (Parse.ChipNamed) {
    std::string note = UnknownChipText;
    if (const std::string steps = DropSteps(Parse.Record, DeviceOperations); !steps.empty())
      note += "\r\n" + steps + " not performed: " + (chip.empty() ? ChipNotNamedText : chip + NotInListText);
    Parse.Record.NotDone.Add(TRunFailure::OperationNotDone);
    Parse.Told.push_back(std::move(note));
  }
  const int selected = Parse.Host.SelectedChip();
  if (selected >= 0 && selected < static_cast<int>(items.size())) chip = items[static_cast<std::size_t>(selected)];
}

// A clock that no divider can use, or a clock switch naming none ("-C", "-C 12000000"), is
// told, and the clock the window shows stays: the line's operations run at a clock it did not
// ask for, which is not what it asked, and its quit ends the run.
void SettleClock(TParse& Parse) {
  std::string& clock = Parse.Record.sMCUclk;
  if (!Parse.ClockNamed || (!clock.empty() && ClockHertz(clock))) return;
  Parse.Record.NotDone.Add(TRunFailure::OperationNotDone);
  Parse.Told.push_back(std::string(InvalidClockText) + "\r\n" + (clock.empty() ? ClockNotNamedText : clock) +
                       ClockKeptText);
  clock.clear();
}

// Without a file switch, the newest history files are the line's files, and those there become
// current. One that has gone since is still the file the user meant: its step tells it, and
// the Verify and the Write that use its image are not performed (a Write would program a blank
// image in its place). A file switch, whether its file is there or its name could be taken,
// keeps the histories out of the run.
void ReloadNewestFiles(TParse& Parse) {
  TCmdRec& record = Parse.Record;
  if (!Parse.Host.AutoHexReload() || Parse.FileNamed) return;
  const auto reload = [&](bool Flash, std::string& Name, bool& Flag) {
    const std::string newest = Parse.Host.NewestHistoryFile(Flash);
    Parse.Host.SetCurrentFile(Flash, Parse.Host.FileExists(newest) ? newest : std::string());
    if (newest.empty()) return;
    Name = newest;
    Flag = true;
    record.bReloaded = true;
  };
  reload(true, record.sHEX, record.bHEXcode);
  reload(false, record.sHEXdata, record.bHEXdata);
}

// A named file that does not exist is dropped, and told. The histories' files are told by their
// steps, once the chip says whether the line uses them.
void DropMissingFiles(TParse& Parse) {
  TCmdRec& record = Parse.Record;
  if (record.bReloaded) return;
  for (auto [name, named] :
       {std::pair{&record.sHEX, &record.bHEXcode}, std::pair{&record.sHEXdata, &record.bHEXdata}}) {
    if (name->empty() || Parse.Host.FileExists(*name)) continue;
    Parse.Told.push_back(*name + "\r\n" + (Parse.Host.FolderExists(*name) ? HexIsFolder : HexFileNotFound));
    name->clear();
    *named = false;
    Parse.FileRefused = true;
  }
}

// So are the steps that needed a file that will not be loaded.
void DropStepsOnRefusedFiles(TParse& Parse) {
  if (!Parse.FileRefused) return;
  if (std::string note = DropStepsOnImages(Parse.Record); !note.empty()) Parse.Told.push_back(std::move(note));
}

// A Write needs a file to load, and so does a Verify where the window holds none to work on:
// it would compare a blank image, and even tell a blank chip's success.
void DropStepsWithoutFile(TParse& Parse) {
  TCmdRec& record = Parse.Record;
  if (!record.sHEX.empty() || !record.sHEXdata.empty()) return;
  const std::span<const TNamedStep> needing = StepsOnImages;  // the Verify, then the Write
  const std::string steps = DropSteps(record, Parse.Host.HoldsCurrentFile() ? needing.last(1) : needing);
  if (steps.empty()) return;
  record.NotDone.Add(TRunFailure::FileNotLoaded);
  Parse.Told.push_back(steps + NoFileToLoadText);
}

void TellWhatIsNotDone(const TParse& Parse) {
  if (Parse.Told.empty()) return;
  std::string text;
  for (const std::string& note : Parse.Told) text += (text.empty() ? "" : "\r\n\r\n") + note;
  TellNotDone(text);
}

}  // namespace

std::string DropStepsOnImages(TCmdRec& Record) {
  Record.NotDone.Add(TRunFailure::FileNotLoaded);
  const std::string steps = DropSteps(Record, StepsOnImages);
  return steps.empty() ? steps : steps + FileNotLoadedText;
}

const char* NameNoFileHas(const std::string& Name) {
  if (Name.starts_with("\\\\?\\")) return RawFormText;
  return Name.find_first_of("?*") == std::string::npos ? nullptr : NoFileHasText;
}

bool IsWholePath(const std::string& Name) {
  return Name.starts_with("\\\\") || (HasDrive(Name) && Name.size() > 2 && Name[2] == '\\');
}

void TellNotDone(const std::string& Text) { ShowMessageBox(nullptr, Text, "Attention!", AttentionBoxFlags); }

void ClearCommandLine() { CommandLine = TCmdRec(); }

namespace {

std::vector<TToken> LineTokens(const std::string& Text) {
  std::vector<TToken> tokens = SplitTokens(QuoteProgramPath(Trim(Text)));
  for (TToken& token : tokens) token.Text = CaseBlind(token.Text);
  return tokens;
}

// The switches in the order they are taken: sorted, equal ones once. The first token is the
// program path; a word after a blank is no switch, so nothing it spells is taken.
std::vector<std::string> SwitchTokens(const std::vector<TToken>& Tokens) {
  std::vector<std::string> texts;
  for (const TToken& token : Tokens)
    if (token.Switch && !token.Text.empty()) texts.push_back(token.Text);
  return SortedUnique(texts);
}

}  // namespace

bool AsksAnything(const std::string& Text) { return LineTokens(Text).size() > 1; }

bool AsksToQuit(const std::string& Text) {
  const std::vector<std::string> switches = SwitchTokens(LineTokens(Text));
  return std::ranges::find(switches, "Q") != switches.end();
}

void ParseCommandLine(const std::string& Text, TCmdLineHost& Host) {
  ClearCommandLine();
  TParse parse{
      CommandLine, Host, ProgramFolder(Host.ProgramPath()), WithBackslash(Host.WorkingFolder()), false, false, false,
      false,       {}};
  const std::vector<TToken> tokens = LineTokens(Text);
  for (const std::string& token : SwitchTokens(tokens)) TakeToken(parse, token);
  TellUnknownSwitches(parse, tokens);
  SettleChip(parse);
  SettleClock(parse);
  ReloadNewestFiles(parse);
  DropMissingFiles(parse);
  DropStepsOnRefusedFiles(parse);
  DropStepsWithoutFile(parse);
  Host.LineRead(CommandLine);
  TellWhatIsNotDone(parse);
  CommandLine.bActive = true;
}

TLineRecord StepsAsked(const TCmdRec& Record) {
  const std::pair<bool, TRunStep> steps[] = {
      {Record.bOPTIONS, TRunStep::Options},
      {!Record.sMCUclk.empty(), TRunStep::Clock},
      {!Record.sHEX.empty(), TRunStep::FlashFile},
      {!Record.sHEXdata.empty(), TRunStep::EepromFile},
      {Record.bVERIFY, TRunStep::Verify},
      {Record.bWRITE, TRunStep::Write},
      {Record.bREAD, TRunStep::Read},
      {Record.bERASE, TRunStep::Erase},
  };
  TLineRecord line;
  for (const auto& [asked, step] : steps)
    if (asked) line.Ask(step);
  line.Told(Record.NotDone);
  if (Record.bReloaded) line.FilesRemembered();
  return line;
}

std::optional<std::int32_t> ClockHertz(const std::string& Text) {
  int hertz = 0;
  if (!TryStrToInt(Text, hertz) || hertz <= 0) return std::nullopt;
  return hertz;
}
