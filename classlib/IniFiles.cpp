#include "IniFiles.h"

#include <cstdio>

CLASSLIB_IMPLEMENT(EIniFileException)
CLASSLIB_IMPLEMENT(TCustomIniFile)
CLASSLIB_IMPLEMENT(TMemIniFile)
CLASSLIB_IMPLEMENT(TIniFile)

// ==== TCustomIniFile ==========================================================================
bool TCustomIniFile::SectionExists(const std::string& section) {
  TStringList keys;
  ReadSection(section, &keys);
  return keys.Count() > 0;
}

bool TCustomIniFile::ValueExists(const std::string& section, const std::string& ident) {
  TStringList keys;
  ReadSection(section, &keys);
  return keys.IndexOf(ident) >= 0;
}

int TCustomIniFile::ReadInteger(const std::string& section, const std::string& ident, int def) {
  std::string text = ReadString(section, ident, "");
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text = "$" + text.substr(2);
  return StrToIntDef(text, def);
}

void TCustomIniFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
  WriteString(section, ident, IntToStr(value));
}

bool TCustomIniFile::ReadBool(const std::string& section, const std::string& ident, bool def) {
  return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(const std::string& section, const std::string& ident, double def) {
  std::string text = ReadString(section, ident, "");
  return text.empty() ? def : StrToFloat(text);
}

void TCustomIniFile::WriteFloat(const std::string& section, const std::string& ident, double value) {
  WriteString(section, ident, FloatToStr(value));
}

TDateTime TCustomIniFile::ReadDateTime(const std::string& section, const std::string& ident, TDateTime def) {
  std::string text = ReadString(section, ident, "");
  return text.empty() ? def : StrToDateTime(text);
}

void TCustomIniFile::WriteDateTime(const std::string& section, const std::string& ident, TDateTime value) {
  WriteString(section, ident, DateTimeToStr(value));
}

int TCustomIniFile::ReadBinaryStream(const std::string& section, const std::string& ident, TStream* value) {
  std::string text = ReadString(section, ident, "");
  std::string bytes;
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    int v;
    if (!TryStrToInt("$" + text.substr(i, 2), v)) throw EConvertError(Format(SysConst::SInvalidInteger, {text}));
    bytes += static_cast<char>(v);
  }
  if (!bytes.empty()) value->WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  return static_cast<int>(bytes.size());
}

void TCustomIniFile::WriteBinaryStream(const std::string& section, const std::string& ident, TStream* value) {
  std::string text;
  char buf[256];
  for (int32_t n; (n = value->Read(buf, sizeof buf)) > 0;)
    for (int32_t i = 0; i < n; ++i) text += IntToHex(static_cast<unsigned char>(buf[i]), 2);
  WriteString(section, ident, text);
}

// ==== TMemIniFile =============================================================================
namespace {
// A line "key=value": the key without the blanks around it and the value's text as it stands.
// A line that begins with "[" names no key, whether or not it reads as a section.
bool SplitKeyLine(std::string_view text, std::string& key, std::string_view& value) {
  const std::string trimmed = Trim(text);
  if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '[') return false;
  const size_t eq = text.find('=');
  if (eq == std::string_view::npos) return false;
  key = Trim(text.substr(0, eq));
  value = text.substr(eq + 1);
  return !key.empty();
}

bool IsHeader(const std::string& trimmed) {
  return trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']';
}

bool IsBlank(unsigned char c) { return c <= ' '; }

bool EnclosedInQuotes(std::string_view v) { return v.size() >= 2 && v.front() == '"' && v.back() == '"'; }

// A lone quote too begins and ends with one: written as three, it reads back as itself.
std::string QuoteValue(const std::string& value) {
  if (value.empty()) return value;
  const bool blankAtEnd = IsBlank(value.front()) || IsBlank(value.back());
  const bool quoteAtEnds = value.front() == '"' && value.back() == '"';
  return blankAtEnd || quoteAtEnds ? "\"" + value + "\"" : value;
}

std::string UnquoteValue(std::string_view raw) {
  std::string v = Trim(raw);
  return EnclosedInQuotes(v) ? v.substr(1, v.size() - 2) : v;
}

bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// A name that reads back as the key of its line: not a comment, a section or another key.
bool IsKeyName(const std::string& ident) {
  return !ident.empty() && Trim(ident) == ident && !HasLineBreak(ident) && ident.find('=') == std::string::npos &&
         ident[0] != ';' && ident[0] != '[';
}
}  // namespace

TMemIniFile::TMemIniFile(const std::string& fileName) : TCustomIniFile(fileName), file_(fileName) { LoadValues(); }

TMemIniFile::~TMemIniFile() = default;

std::string TMemIniFile::ToFile(const std::string& text) const {
  return encoding_ == TTextEncoding::Ansi ? text : AnsiToUtf8(text);
}

std::string TMemIniFile::FromFile(const std::string& text) const {
  return encoding_ == TTextEncoding::Ansi ? text : Utf8ToAnsi(text);
}

void TMemIniFile::Reset() {
  preamble_.clear();
  sections_.clear();
  encoding_ = TTextEncoding::Ansi;
  undecoded_.clear();
  break_ = "\r\n";
}

void TMemIniFile::Clear() {
  if (!preamble_.empty() || !sections_.empty()) ++edits_;
  Reset();
}

void TMemIniFile::Parse(std::string_view text) {
  preamble_.clear();
  sections_.clear();
  std::vector<TLine>* lines = &preamble_;
  bool firstBreak = true;
  for (size_t i = 0; i < text.size();) {
    const size_t end = text.find_first_of("\r\n", i);
    TLine line{std::string(text.substr(i, end - i)), {}};
    i = end == std::string_view::npos ? text.size() : end;
    if (i < text.size()) {
      const size_t length = text.compare(i, 2, "\r\n") == 0 ? 2 : 1;
      line.Break = std::string(text.substr(i, length));
      i += length;
      if (firstBreak) break_ = line.Break;
      firstBreak = false;
    }
    const std::string trimmed = Trim(line.Text);
    if (IsHeader(trimmed)) {
      sections_.push_back({Trim(trimmed.substr(1, trimmed.size() - 2)), std::move(line), {}});
      lines = &sections_.back().Lines;
    } else {
      lines->push_back(std::move(line));
    }
  }
}

std::string TMemIniFile::Text() const {
  std::string text;
  auto add = [&](const TLine& line) { text += line.Text + line.Break; };
  for (const TLine& line : preamble_) add(line);
  for (const TSection& s : sections_) {
    add(s.Header);
    for (const TLine& line : s.Lines) add(line);
  }
  return text;
}

void TMemIniFile::LoadValues() {
  if (fileName_.empty()) {
    Reset();
    return;
  }
  std::string text;
  const std::string bytes = file_.Read();  // a failure keeps the content as it was
  Reset();
  encoding_ = DecodeText(bytes, text, undecoded_);
  Parse(text);
}

void TMemIniFile::GetStrings(TStrings* list) {
  TUpdateGuard update(*list);
  list->Clear();
  for (const TLine& line : preamble_) list->Add(FromFile(line.Text));
  for (const TSection& s : sections_) {
    list->Add(FromFile(s.Header.Text));
    for (const TLine& line : s.Lines) list->Add(FromFile(line.Text));
  }
}

void TMemIniFile::SetStrings(TStrings* list) {
  std::string text;
  for (int i = 0; i < list->Count(); ++i) text += ToFile(list->Get(i)) + break_;
  if (text == Text()) return;
  Parse(text);
  ++edits_;
}

// Every key line of that name in every block of that section, in file order; the visit says
// whether to go on.
template <class Visit>
void TMemIniFile::ForEachKey(const std::string& section, const std::string& ident, Visit visit) {
  const std::string name = ToFile(section), keyName = ToFile(ident);
  std::string key;
  std::string_view value;
  for (TSection& s : sections_) {
    if (!SameText(s.Name, name)) continue;
    for (size_t i = 0; i < s.Lines.size(); ++i)
      if (SplitKeyLine(s.Lines[i].Text, key, value) && SameText(key, keyName) && !visit(s, i, value)) return;
  }
}

std::string TMemIniFile::ReadString(const std::string& section, const std::string& ident, const std::string& def) {
  std::string result = def;
  ForEachKey(section, ident, [&](TSection&, size_t, std::string_view value) {
    result = FromFile(UnquoteValue(value));
    return false;
  });
  return result;
}

// A new line takes the file's break; so does a last line that had none, now that one follows.
void TMemIniFile::InsertLine(std::vector<TLine>& lines, size_t at, std::string text) {
  if (at > 0 && lines[at - 1].Break.empty()) lines[at - 1].Break = break_;
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), TLine{std::move(text), break_});
}

// The first block of that name, else a new section at the end, after a blank line, holding
// one blank line of its own as every section this file writes does.
TMemIniFile::TSection& TMemIniFile::SectionToWrite(const std::string& name) {
  for (TSection& s : sections_)
    if (SameText(s.Name, name)) return s;
  std::vector<TLine>& last = sections_.empty() ? preamble_ : sections_.back().Lines;
  if (!last.empty() && !Trim(last.back().Text).empty()) InsertLine(last, last.size(), "");
  TLine* end = !last.empty() ? &last.back() : !sections_.empty() ? &sections_.back().Header : nullptr;
  if (end && end->Break.empty()) end->Break = break_;
  sections_.push_back({name, {"[" + name + "]", break_}, {{"", break_}}});
  return sections_.back();
}

void TMemIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
  if (HasLineBreak(section) || HasLineBreak(value) || !IsKeyName(ident))
    throw EIniFileException(Format("\"%s\" in [%s] cannot be written as a line of its own", {ident, section}));
  const std::string line = ToFile(ident) + "=" + ToFile(QuoteValue(value));
  bool replaced = false;
  ForEachKey(section, ident, [&](TSection& s, size_t i, std::string_view old) {
    replaced = true;
    if (FromFile(UnquoteValue(old)) == value) return false;  // as it stands, the key's spelling too
    s.Lines[i].Text = line;
    ++edits_;
    return false;
  });
  if (replaced) return;
  TSection& s = SectionToWrite(ToFile(section));
  size_t at = s.Lines.size();
  while (at > 0 && Trim(s.Lines[at - 1].Text).empty()) --at;  // before the blank lines that end it
  InsertLine(s.Lines, at, line);
  ++edits_;
}

void TMemIniFile::ReadSection(const std::string& section, TStrings* strings) {
  TUpdateGuard update(*strings);
  strings->Clear();
  const std::string name = ToFile(section);
  std::string key;
  std::string_view value;
  for (const TSection& s : sections_)
    if (SameText(s.Name, name))
      for (const TLine& line : s.Lines)
        if (SplitKeyLine(line.Text, key, value)) strings->Add(FromFile(key));
}

void TMemIniFile::ReadSections(TStrings* strings) {
  TUpdateGuard update(*strings);
  strings->Clear();
  for (size_t i = 0; i < sections_.size(); ++i) {
    const std::string& name = sections_[i].Name;
    const bool repeated = std::any_of(sections_.begin(), sections_.begin() + static_cast<std::ptrdiff_t>(i),
                                      [&](const TSection& s) { return SameText(s.Name, name); });
    if (!repeated) strings->Add(FromFile(name));
  }
}

// Keys as "key=value"; other lines that are neither blank nor comments as they stand.
void TMemIniFile::ReadSectionValues(const std::string& section, TStrings* strings) {
  TUpdateGuard update(*strings);
  strings->Clear();
  const std::string name = ToFile(section);
  std::string key;
  std::string_view value;
  for (const TSection& s : sections_) {
    if (!SameText(s.Name, name)) continue;
    for (const TLine& line : s.Lines) {
      const std::string trimmed = Trim(line.Text);
      if (SplitKeyLine(line.Text, key, value)) strings->Add(FromFile(key) + "=" + FromFile(UnquoteValue(value)));
      else if (!trimmed.empty() && trimmed[0] != ';') strings->Add(FromFile(trimmed));
    }
  }
}

void TMemIniFile::EraseSection(const std::string& section) {
  const std::string name = ToFile(section);
  edits_ += std::erase_if(sections_, [&](const TSection& s) { return SameText(s.Name, name); });
}

void TMemIniFile::DeleteKey(const std::string& section, const std::string& ident) {
  const std::string name = ToFile(section), keyName = ToFile(ident);
  std::string key;
  std::string_view value;
  for (TSection& s : sections_)
    if (SameText(s.Name, name))
      edits_ += std::erase_if(
          s.Lines, [&](const TLine& line) { return SplitKeyLine(line.Text, key, value) && SameText(key, keyName); });
}

void TMemIniFile::UpdateFile() {
  file_.SetName(fileName_);
  file_.Write(EncodeText(encoding_, Text(), undecoded_));
}

bool TMemIniFile::UpdateFileIfUnchanged() {
  file_.SetName(fileName_);
  return file_.WriteIfUnchanged(EncodeText(encoding_, Text(), undecoded_));
}

void TMemIniFile::Rename(const std::string& fileName, bool reload) {
  fileName_ = fileName;
  file_.SetName(fileName);
  if (reload) LoadValues();
}

// ==== TIniChanges =============================================================================
namespace {
// Another program writing the file at each of a save's rounds keeps changing it faster than the
// save can take its changes in: the save gives up rather than wait on it for ever.
constexpr int kWriteRounds = 20;
}  // namespace

void TIniChanges::Make(TMemIniFile& ini, TChange change) {
  const std::size_t before = ini.Edits();
  change(ini);
  if (ini.Edits() != before) changes_.push_back(std::move(change));
}

bool TIniChanges::Replay(TMemIniFile& ini) const {
  const std::size_t before = ini.Edits();
  for (const TChange& change : changes_) change(ini);
  return ini.Edits() != before;
}

void TIniChanges::Write(TMemIniFile& ini, const std::string& name) {
  for (int round = 1; !changes_.empty(); ++round) {
    const TFileSaveLock held(name);
    ini.Rename(name, true);
    if (!Replay(ini) || ini.UpdateFileIfUnchanged()) break;
    if (round == kWriteRounds)
      throw EFCreateError(
          Format("Cannot replace file \"%s\". Other programs kept writing it while it was saved", {name}));
  }
  changes_.clear();
}

// ==== TIniFile ================================================================================
TIniFile::TIniFile(const std::string& fileName) : TCustomIniFile(fileName), mem_(std::string()) {}

// Not again after a failure its caller heard of, unless changes came since.
TIniFile::~TIniFile() {
  if (failed_) return;
  try {
    UpdateFile();
  } catch (const Exception&) {
  }
}

// As the file stands now with this object's changes made, or as last read when it cannot be
// read (the changes are in that already).
TMemIniFile& TIniFile::Current() {
  try {
    mem_.Rename(fileName_, true);
  } catch (const EFOpenError&) {
    return mem_;
  }
  changes_.Replay(mem_);
  return mem_;
}

// Made at once, so what TMemIniFile refuses is refused here, and kept for UpdateFile. The first
// change reads the file, so one that cannot be read is refused at once; later ones are made on
// what that reading found.
void TIniFile::Change(TIniChanges::TChange change) {
  TMemIniFile& ini = changes_.Empty() ? Current() : mem_;
  if (ini.ReadFailed()) throw EIniFileException(Format("Unable to write to %s", {fileName_}));
  changes_.Make(ini, std::move(change));
  failed_ = false;
}

void TIniFile::UpdateFile() {
  try {
    changes_.Write(mem_, fileName_);
  } catch (const EStreamError& e) {
    failed_ = true;
    throw EIniFileException(Format("Unable to write to %s. %s", {fileName_, e.Message}));
  }
}

std::string TIniFile::ReadString(const std::string& section, const std::string& ident, const std::string& def) {
  return Current().ReadString(section, ident, def);
}

void TIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
  Change([=](TMemIniFile& ini) { ini.WriteString(section, ident, value); });
}

void TIniFile::ReadSection(const std::string& section, TStrings* strings) { Current().ReadSection(section, strings); }
void TIniFile::ReadSections(TStrings* strings) { Current().ReadSections(strings); }
void TIniFile::ReadSectionValues(const std::string& section, TStrings* strings) {
  Current().ReadSectionValues(section, strings);
}

// Only a change is kept: erasing what is not there creates no file.
void TIniFile::EraseSection(const std::string& section) {
  TStringList sections;
  Current().ReadSections(&sections);
  if (sections.IndexOf(section) >= 0) Change([=](TMemIniFile& ini) { ini.EraseSection(section); });
}

void TIniFile::DeleteKey(const std::string& section, const std::string& ident) {
  if (Current().ValueExists(section, ident)) Change([=](TMemIniFile& ini) { ini.DeleteKey(section, ident); });
}
