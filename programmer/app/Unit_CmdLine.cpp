#include "Unit_CmdLine.h"

#include "Classes.h"
#include "IntelHex.h"
#include "MessageBoxes.h"
#include "SysUtils.h"

#include <algorithm>
#include <span>
#include <utility>

TCmdRec CommandLine;

namespace {

#ifdef _WIN32
constexpr unsigned AttentionBoxFlags = MB_OK | MB_ICONERROR | MB_TOPMOST;
#else
constexpr unsigned AttentionBoxFlags = 0x40010;  // the system's MB_OK | MB_ICONERROR | MB_TOPMOST
#endif

constexpr const char* WriteDroppedText = "Write not performed: no HEX file to load.";
constexpr const char* FileNotLoadedText = " not performed: a HEX file was not loaded.";

std::string ProgramFolder(const std::string& ProgramPath) {
  std::string folder = ExtractFilePath(ProgramPath);
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  return folder;
}

// An unquoted program path gets its quotes, so it stays one token (and sorts first): the
// second quote goes before the first blank, where the path is taken to end.
std::string QuoteProgramPath(std::string Text) {
  if (Text.empty() || Text.front() == '"') return Text;
  const std::size_t blank = Text.find(' ');
  if (blank != std::string::npos && blank + 1 < Text.size()) Text.insert(blank, 1, '"');
  return '"' + Text;
}

// Blanks, "-" and "/" end a token, except within quotes; the quotes stay in the token.
std::vector<std::string> SplitTokens(const std::string& Text) {
  std::vector<std::string> tokens;
  std::string token;
  bool quoted = false;
  for (const char c : Text) {
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == ' ' || c == '-' || c == '/')) {
      if (!token.empty()) tokens.push_back(std::move(token));
      token.clear();
      continue;
    }
    token += c;
  }
  if (!token.empty()) tokens.push_back(std::move(token));
  return tokens;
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
  std::vector<std::string> NotDone;  // what the run cannot do, for its box
};

void TakeChip(TParse& Parse, const std::string& Token) { Parse.Record.sMCU = Unquote(Token.substr(1)); }

void TakeClock(TParse& Parse, const std::string& Token) { Parse.Record.sMCUclk = Unquote(Token.substr(1)); }

void TakeTime(TParse& Parse, const std::string& Token) { Parse.Record.bTimeBench = Token == "TON"; }

// "F", "FC" or three letters with C second or third name the FLASH file; "FD" or three
// letters with D second or third the EEPROM file. Only a quoted name counts.
bool NamesEepromFile(const std::string& Switch) {
  const auto letterAt = [&](char Letter) { return Switch.size() == 3 && (Switch[1] == Letter || Switch[2] == Letter); };
  if (Switch == "FC" || letterAt('C')) return false;
  return Switch == "FD" || letterAt('D');
}

void TakeFile(TParse& Parse, const std::string& Token) {
  const std::size_t quote = Token.find('"');
  if (quote == std::string::npos) return;
  std::string name = Unquote(Token.substr(1));
  if (name.find_first_of("\\:") == std::string::npos) name = Parse.Folder + name;
  TCmdRec& record = Parse.Record;
  if (NamesEepromFile(Token.substr(0, quote))) {
    record.sHEXdata = name;
    record.bHEXdata = true;
  } else {
    record.sHEX = name;
    record.bHEXcode = true;
  }
}

// Switches with an argument: the letter and at least one character after it.
struct TValueSwitch {
  char Letter;
  void (*Take)(TParse& Parse, const std::string& Token);
};
constexpr TValueSwitch ValueSwitches[] = {
    {'P', &TakeChip},
    {'C', &TakeClock},
    {'F', &TakeFile},
    {'T', &TakeTime},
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

void TakeToken(TParse& Parse, const std::string& Token) {
  for (const TFlagSwitch& flag : FlagSwitches)
    if (Token == flag.Token) Parse.Record.*flag.Flag = true;
  if (Token.size() < 2) return;
  for (const TValueSwitch& value : ValueSwitches)
    if (Token.front() == value.Letter) value.Take(Parse, Token);
}

// A named file that does not exist is dropped, and told; so are the steps that needed it.
void DropMissingFiles(TParse& Parse) {
  TCmdRec& record = Parse.Record;
  bool dropped = false;
  for (auto [name, named] :
       {std::pair{&record.sHEX, &record.bHEXcode}, std::pair{&record.sHEXdata, &record.bHEXdata}}) {
    if (name->empty() || Parse.Host.FileExists(*name)) continue;
    Parse.NotDone.push_back(*name + "\r\n" + (Parse.Host.FolderExists(*name) ? HexIsFolder : HexFileNotFound));
    name->clear();
    *named = false;
    dropped = true;
  }
  if (!dropped) return;
  if (std::string note = DropStepsOnImages(record); !note.empty()) Parse.NotDone.push_back(std::move(note));
}

// The chip always names one: the one asked for when the combo holds it, else the combo's.
void SettleChip(TParse& Parse) {
  std::string& chip = Parse.Record.sMCU;
  const std::vector<std::string> items = Parse.Host.ChipItems();
  if (!chip.empty() && std::find(items.begin(), items.end(), chip) != items.end()) return;
  if (!chip.empty()) ShowMessageBox(nullptr, "Unknown MCU specified!", "Attention!", AttentionBoxFlags);
  const int selected = Parse.Host.SelectedChip();
  if (selected >= 0 && selected < static_cast<int>(items.size())) chip = items[static_cast<std::size_t>(selected)];
}

// Without a file named, the newest history files become current, and those that exist are
// loaded. A named file, there or not, keeps the histories out of the run.
void ReloadNewestFiles(TParse& Parse) {
  TCmdRec& record = Parse.Record;
  if (!Parse.Host.AutoHexReload() || !record.sHEX.empty() || !record.sHEXdata.empty()) return;
  const auto reload = [&](bool Flash, std::string& Name, bool& Flag) {
    const std::string newest = Parse.Host.NewestHistoryFile(Flash);
    const bool exists = !newest.empty() && Parse.Host.FileExists(newest);
    Parse.Host.SetCurrentFile(Flash, exists ? newest : std::string());
    if (!exists) return;
    Name = newest;
    Flag = true;
  };
  reload(true, record.sHEX, record.bHEXcode);
  reload(false, record.sHEXdata, record.bHEXdata);
}

// A Write needs a file to load.
void DropWriteWithoutFile(TParse& Parse) {
  TCmdRec& record = Parse.Record;
  if (!record.bWRITE || !record.sHEX.empty() || !record.sHEXdata.empty()) return;
  record.bWRITE = false;
  Parse.NotDone.push_back(WriteDroppedText);
}

void TellWhatIsNotDone(TParse& Parse) {
  if (Parse.NotDone.empty()) return;
  Parse.Record.bNotDone = true;
  std::string text;
  for (const std::string& note : Parse.NotDone) text += (text.empty() ? "" : "\r\n\r\n") + note;
  TellNotDone(text);
}

}  // namespace

std::string DropStepsOnImages(TCmdRec& Record) {
  Record.bNotDone = true;
  const bool verify = std::exchange(Record.bVERIFY, false), write = std::exchange(Record.bWRITE, false);
  if (!verify && !write) return {};
  return std::string(verify && write ? "Verify and Write" : verify ? "Verify" : "Write") + FileNotLoadedText;
}

void TellNotDone(const std::string& Text) { ShowMessageBox(nullptr, Text, "Attention!", AttentionBoxFlags); }

void ClearCommandLine() { CommandLine = TCmdRec(); }

void ParseCommandLine(const std::string& Text, TCmdLineHost& Host) {
  ClearCommandLine();
  TParse parse{CommandLine, Host, ProgramFolder(Host.ProgramPath()), {}};
  const std::vector<std::string> tokens = SortedUnique(SplitTokens(QuoteProgramPath(UpperCase(Trim(Text)))));
  // The first token is the program path: it begins with a quote, which sorts before letters.
  for (const std::string& token : std::span(tokens).subspan(tokens.empty() ? 0 : 1)) TakeToken(parse, token);
  SettleChip(parse);
  ReloadNewestFiles(parse);
  DropMissingFiles(parse);
  DropWriteWithoutFile(parse);
  TellWhatIsNotDone(parse);
  CommandLine.bActive = true;
}

std::optional<std::int32_t> ClockHertz(const std::string& Text) {
  int hertz = 0;
  if (!TryStrToInt(Text, hertz) || hertz <= 0) return std::nullopt;
  return hertz;
}
