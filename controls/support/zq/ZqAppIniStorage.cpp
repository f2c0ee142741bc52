/*
 * Lays the path tree of the application storage over the flat sections and keys of a TMemIniFile.
 * A Raw call splits its path, resolves the section and passes text through ReadIniValue or
 * WriteIniValue; numbers, floats and binary data are turned into text around that. Edits run
 * through Change, which makes them on the copy in memory and records them in changes_. A flush
 * loads the file, replays the record on it and then writes, so the record has to outlive a failed
 * flush. The file store below adds the locking between processes, the error reports and the flush
 * at destruction.
 */
#include "ZqAppIniStorage.h"

#include <windows.h>

#include <filesystem>

#include "Controls.h"
#include "WbrStrings.h"
#include "ZqWBRUtils.h"

CLASSLIB_IMPLEMENT(TZqAppIniStorageOptions)
CLASSLIB_IMPLEMENT(TZqCustomAppIniStorage)
CLASSLIB_IMPLEMENT(TZqAppIniFileStorage)

namespace {
constexpr size_t kFloatBytes = 10;  // the 80-bit value of mingw-w64's long double

bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// Every "\" doubled, then CR LF, LF and CR each written as "\n".
std::string EscapeLineBreaks(const std::string& value) {
  // With ReplaceCRLF the three characters a, LF, b become a\nb on one line, and C:\new becomes
  // C:\\new, so that its "\n" is not taken for a break when read.
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == '\\') out += "\\\\";
    else if (c == '\r' || c == '\n') {
      out += "\\n";
      // The LF of a CR LF pair is skipped: the pair is one break and would otherwise read back as
      // two.
      if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
    } else out += c;
  }
  return out;
}

// The way back from EscapeLineBreaks. Each break comes back as CR LF, whichever of CR, LF or the
// pair went in. A "\" at the end or before a character other than "\" and "n" stays as it is, so
// C:\temp typed by hand reads unchanged.
std::string UnescapeLineBreaks(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == 'n')) {
      // The increment consumes both characters of the escape. In \\n the doubled "\" is taken
      // first and the n is then copied plainly, which gives "\" and "n" and no line break.
      out += text[++i] == 'n' ? "\r\n" : "\\";
      continue;
    }
    out += text[i];
  }
  return out;
}

// A key or section that would change the file's lines instead of naming an entry.
bool IsLineSafeName(const std::string& name) { return !HasLineBreak(name); }
// The test for an empty key stands first because key[0] is looked at further on.
bool IsKeyName(const std::string& key) {
  return !key.empty() && IsLineSafeName(key) && key.find('=') == std::string::npos && key[0] != ';' && key[0] != '[';
}
}  // namespace

void TZqAppIniStorageOptions::Publish(TPublisher<TZqAppIniStorageOptions>& p) {
  p.Property("ReplaceCRLF", &TZqAppIniStorageOptions::ReplaceCRLF).Default(false);
  p.Property("PreserveLeadingTrailingBlanks", &TZqAppIniStorageOptions::PreserveLeadingTrailingBlanks).Default(false);
}

// ==== INI storage =============================================================================
TZqCustomAppIniStorage::TZqCustomAppIniStorage(TComponent* owner)
    : TZqCustomAppMemoryFileStorage(owner), iniFile_(std::make_unique<TMemIniFile>(Name())) {}

TZqCustomAppIniStorage::~TZqCustomAppIniStorage() = default;

// The path "\Width" has no section part, so with DefaultSection "Main" it yields "Main" and
// "Width". With DefaultSection empty too, keyPath stays empty and ResolveSection throws when the
// value is used.
void TZqCustomAppIniStorage::SplitPath(const std::string& path, std::string& keyPath, std::string& valueName) {
  TZqCustomAppMemoryFileStorage::SplitPath(path, keyPath, valueName);
  if (keyPath.empty()) keyPath = DefaultSection;
}

// The code of "=" is 61, so its element is named "Char#61".
std::string TZqCustomAppIniStorage::CharElementName(int code) {
  return code == '=' ? "Char#" + IntToStr(code) : TZqCustomAppMemoryFileStorage::CharElementName(code);
}

// With DefaultSection "Main", an empty section gives "Main" and ".Sub" gives "Main.Sub". With
// DefaultSection empty, both end in the exception, since the result is empty or still begins with
// a dot.
std::string TZqCustomAppIniStorage::ResolveSection(const std::string& section) const {
  if (!section.empty() && section[0] != '.') return section;
  std::string resolved = DefaultSection + section;
  if (resolved.empty() || resolved[0] == '.')
    throw EZQXKAppStorageError("TZqAppIniFileStorage.ReadValue: Section undefined");
  return resolved;
}

// Unlike ResolveSection this may return an empty name, when the path and DefaultSection are both
// empty; RawListFolders takes that for the root.
std::string TZqCustomAppIniStorage::FolderSection(const std::string& path) const {
  std::string absolute = AbsolutePath(path);
  return absolute.empty() ? DefaultSection : absolute;
}

std::pair<std::string, std::string> TZqCustomAppIniStorage::SectionAndKey(const std::string& path) {
  std::string section, key;
  SplitPath(path, section, key);
  return {section, key};
}

bool TZqCustomAppIniStorage::KeyExists(const std::string& path) {
  ReloadStoreIfNeeded();
  auto [section, key] = SectionAndKey(path);
  return iniFile_->ValueExists(ResolveSection(section), key);
}

// A missing key reads as empty text, just like a key without a value. The Raw readers therefore
// ask KeyExists first and return their default themselves.
std::string TZqCustomAppIniStorage::ReadIniValue(const std::string& section, const std::string& key) {
  ReloadStoreIfNeeded();
  std::string value = iniFile_->ReadString(ResolveSection(section), key, "");
  if (StorageOptions()->ReplaceCRLF) value = UnescapeLineBreaks(value);
  return value;
}

// The names and the value are tested before Change is reached, so a refused write leaves neither
// the memory copy nor the record altered. The names are tested after resolving, which covers a
// DefaultSection with a line break as well.
void TZqCustomAppIniStorage::WriteIniValue(const std::string& section, const std::string& key,
                                           const std::string& value) {
  ReloadStoreIfNeeded();
  std::string resolved = ResolveSection(section);
  if (!IsLineSafeName(resolved) || !IsKeyName(key))
    throw EZQXKAppStorageError(Format("Invalid INI key \"%s\" in section \"%s\"", {key, resolved}));
  std::string text = value;
  if (StorageOptions()->ReplaceCRLF) text = EscapeLineBreaks(text);
  else if (HasLineBreak(text))
    throw EZQXKAppStorageError(Format("The value of \"%s\" in section \"%s\" holds a line break", {key, resolved}));
  // Captured by value: the function is kept in changes_ and runs again at the flush, long after
  // these locals and parameters are gone.
  Change([=](TMemIniFile& ini) { ini.WriteString(resolved, key, text); });
  FlushStoreIfNeeded();
}

// The key goes before the section: for section A and key B, the key B in [A] is deleted if it
// exists, and only otherwise is [A\B] erased. Sections below that one, such as [A\B\C], stay;
// RawRemoveSubTree takes those too. When neither is found nothing is recorded and no flush
// follows.
void TZqCustomAppIniStorage::RemoveIniValue(const std::string& section, const std::string& key) {
  ReloadStoreIfNeeded();
  std::string resolved = ResolveSection(section);
  if (iniFile_->ValueExists(resolved, key)) Change([=](TMemIniFile& ini) { ini.DeleteKey(resolved, key); });
  else if (iniFile_->SectionExists(resolved + "\\" + key))
    Change([section = resolved + "\\" + key](TMemIniFile& ini) { ini.EraseSection(section); });
  else return;
  FlushStoreIfNeeded();
}

void TZqCustomAppIniStorage::Change(TIniChanges::TChange change) { changes_.Make(*iniFile_, std::move(change)); }

// The names are compared before Rename, which changes FileName. The replay comes after it, because
// loading replaces the content on which the changes were made. When Rename throws for the same
// file, the recorded changes remain for the next attempt.
void TZqCustomAppIniStorage::LoadWithChanges(const std::string& fileName) {
  if (fileName != iniFile_->FileName()) changes_.Clear();
  iniFile_->Rename(fileName, true);
  changes_.Replay(*iniFile_);
}

void TZqCustomAppIniStorage::WriteChanges(const std::string& fileName) { changes_.Write(*iniFile_, fileName); }

bool TZqCustomAppIniStorage::RawValueExists(const std::string& path) { return KeyExists(path); }

void TZqCustomAppIniStorage::RawRemoveValue(const std::string& path) {
  auto [section, key] = SectionAndKey(path);
  RemoveIniValue(section, key);
}

// A value edited by hand may hold anything: the message says where it stands.
template <class Convert>
auto TZqCustomAppIniStorage::ConvertValue(const std::string& path, Convert convert) {
  auto [section, key] = SectionAndKey(path);
  try {
    return convert(ReadIniValue(section, key));
  } catch (const EConvertError& e) {
    // The section is resolved again for the message, so that it shows the name as it stands in the
    // file and not an empty or dotted one.
    const std::string place = Format("key \"%s\" in section [%s]", {key, ResolveSection(section)});
    const std::string& file = FullFileName();
    // The added part reads like (key "Width" in section [Main] of "C:\Data\app.ini"); the file is
    // left out while the store has no file name.
    throw EConvertError(e.Message + " (" + place + (file.empty() ? "" : " of \"" + file + "\"") + ")");
  }
}

// A key that is there without a value counts as 0, not as def; text that is no number raises
// EConvertError, and LoadIntegerAt decides what becomes of it.
int TZqCustomAppIniStorage::RawReadInteger(const std::string& path, int def) {
  if (!KeyExists(path)) return def;
  return ConvertValue(path, [](const std::string& text) { return StrToInt(text.empty() ? "0" : text); });
}

void TZqCustomAppIniStorage::RawWriteInteger(const std::string& path, int value) {
  auto [section, key] = SectionAndKey(path);
  WriteIniValue(section, key, IntToStr(value));
}

long double TZqCustomAppIniStorage::RawReadFloat(const std::string& path, long double def) {
  if (!KeyExists(path)) return def;
  return ConvertValue(path, [def](const std::string& text) {
    uint8_t bytes[kFloatBytes];
    // Text that yields fewer than ten bytes gives def; a partly filled value would be a different
    // number.
    if (HexToBytes(text, bytes, kFloatBytes) < kFloatBytes) return def;
    // A long double takes more room than its ten value bytes, so the rest is zeroed before the
    // copy.
    long double value = 0;
    std::memcpy(&value, bytes, kFloatBytes);
    return value;
  });
}

void TZqCustomAppIniStorage::RawWriteFloat(const std::string& path, long double value) {
  // With a shorter long double BytesToHex would read beyond the end of value.
  static_assert(sizeof(long double) >= kFloatBytes, "long double must be the 80-bit extended type");
  auto [section, key] = SectionAndKey(path);
  WriteIniValue(section, key, BytesToHex(&value, kFloatBytes));
}

std::string TZqCustomAppIniStorage::RawReadString(const std::string& path, const std::string& def) {
  if (!KeyExists(path)) return def;
  auto [section, key] = SectionAndKey(path);
  return ReadIniValue(section, key);
}

void TZqCustomAppIniStorage::RawWriteString(const std::string& path, const std::string& value) {
  auto [section, key] = SectionAndKey(path);
  WriteIniValue(section, key, value);
}

// The result is the number of bytes HexToBytes reports, with size as the limit handed to it. A
// missing key gives 0 and leaves the buffer untouched, as does a size of zero or less.
int TZqCustomAppIniStorage::RawReadBinary(const std::string& path, void* buffer, int size) {
  if (!KeyExists(path) || size <= 0) return 0;
  return ConvertValue(path, [&](const std::string& text) {
    return static_cast<int>(HexToBytes(text, buffer, static_cast<size_t>(size)));
  });
}

void TZqCustomAppIniStorage::RawWriteBinary(const std::string& path, const void* buffer, int size) {
  auto [section, key] = SectionAndKey(path);
  // A negative size writes an empty value; cast to size_t it would become a huge length.
  WriteIniValue(section, key, BytesToHex(buffer, size > 0 ? static_cast<size_t>(size) : 0));
}

// ResolveTarget puts a "\" before each path, while section names have none, so one is taken off.
// DefaultSection does not stand in here.
bool TZqCustomAppIniStorage::RawPathExists(const std::string& path) {
  ReloadStoreIfNeeded();
  return iniFile_->SectionExists(path.starts_with('\\') ? path.substr(1) : path);
}

// A section with the key "Count" holds a list; with listIsValue it passes for a value and not for
// a folder.
bool TZqCustomAppIniStorage::RawIsFolder(const std::string& path, bool listIsValue) {
  ReloadStoreIfNeeded();
  std::string section = FolderSection(path);
  return iniFile_->SectionExists(section) && !(listIsValue && iniFile_->ValueExists(section, "Count"));
}

// For "A" this erases [A], [a] and [A\B] but not [AB], because the prefix compared includes the
// "\". An empty path erases all sections; DefaultSection is deliberately not put in its place, as
// AbsolutePath and not FolderSection is used.
void TZqCustomAppIniStorage::RawRemoveSubTree(const std::string& path) {
  if (AutoReload) ReloadStoreIfNeeded();
  std::string top = AbsolutePath(path);
  TStringList sections;
  // The names are copied out first, so erasing sections does not disturb the loop.
  iniFile_->ReadSections(&sections);
  for (int i = 0; i < sections.Count(); ++i)
    if (top.empty() || SameText(sections[i], top) || StartsText(top + "\\", sections[i]))
      Change([section = sections[i]](TMemIniFile& ini) { ini.EraseSection(section); });
  FlushStoreIfNeeded();
}

// With listIsValue the keys of a list shrink to one empty name that stands for the list itself:
// Count, Item0, Item1 and Title become Title and "".
void TZqCustomAppIniStorage::RawListValues(const std::string& path, TStrings* strings, bool listIsValue) {
  ReloadStoreIfNeeded();
  std::string section = FolderSection(path);
  iniFile_->ReadSection(section, strings);
  if (!listIsValue || !iniFile_->ValueExists(section, "Count")) return;
  // Run from the end, since Delete moves the later entries down.
  for (int i = strings->Count() - 1; i >= 0; --i)
    if (SameText(strings->Get(i), "Count") || IsListItemName(strings->Get(i))) strings->Delete(i);
  strings->Add("");
}

void TZqCustomAppIniStorage::RawListFolders(const std::string& path, TStrings* strings, bool listIsValue) {
  ReloadStoreIfNeeded();
  std::string parent = FolderSection(path);
  iniFile_->ReadSections(strings);
  for (int i = strings->Count() - 1; i >= 0; --i) {
    std::string name = strings->Get(i);
    // Under the parent A, "A\B" is a child, while "A\B\C" has a further "\" and "AB" lacks the
    // separator. The search starts at parent.size() + 1, behind the separator. A child is listed
    // with its leading "\", as "\B"; under an empty parent all sections qualify and keep their
    // full names.
    bool child =
        parent.empty() || (StartsText(parent + "\\", name) && name.find('\\', parent.size() + 1) == std::string::npos);
    if (!child || (listIsValue && iniFile_->ValueExists(name, "Count"))) strings->Delete(i);
    else if (!parent.empty()) strings->Put(i, name.substr(parent.size()));
  }
}

std::string TZqCustomAppIniStorage::ReadAllText() {
  TStringList lines;
  iniFile_->GetStrings(&lines);
  return lines.Text();
}

// Recorded as one change: at the flush the replay puts this text in place of whatever the file
// holds by then, and changes recorded later are made on top of it.
void TZqCustomAppIniStorage::ReplaceAllText(const std::string& text) {
  Change([text](TMemIniFile& ini) {
    TStringList lines;
    lines.SetText(text);
    ini.SetStrings(&lines);
  });
}

// ==== The INI file store ======================================================================
TZqAppIniFileStorage::~TZqAppIniFileStorage() {
  // The flush belongs in this destructor: the virtual FlushStore still reaches this class's
  // override here, and the INI object and the recorded changes of the base class still exist.
  if (!FlushOnDestroy) return;
  try {
    FlushStore();
  } catch (...) {
    // A destructor cannot pass it on; FlushStore has reported what it could.
  }
}

void TZqAppIniFileStorage::Publish(TPublisher<TZqAppIniFileStorage>& p) {
  using S = TZqAppIniFileStorage;
  p.Property("AutoFlush", &S::AutoFlush, &S::AutoFlush).Default(false);
  p.Property("AutoReload", &S::AutoReload, &S::AutoReload).Default(false);
  p.Property("DefaultSection", &S::DefaultSection, &S::DefaultSection);
  // The setters of FileName and Location flush to the old file and load the new one, except while
  // a form is being loaded.
  p.Property("FileName", &S::FileName, &S::SetFileName);
  p.Property("FlushOnDestroy", &S::FlushOnDestroy, &S::FlushOnDestroy).Default(true);
  p.Property("Location", &S::Location, &S::SetLocation).Default(flExeFile);
  p.Property("ReadOnly", &S::StoredReadOnly, &S::SetReadOnly).Default(false);
  p.Property("SubStorages", &S::SubStorages, nullptr);
  p.Property("SynchronizeFlushReload", &S::SynchronizeFlushReload, &S::SynchronizeFlushReload).Default(false);
  p.Event("OnGetFileName", static_cast<TZqAppStorageGetFileNameEvent S::*>(&S::OnGetFileName));
}

// The full file name is the identifier of the lock, so stores in several processes take turns when
// they use the same name.
void TZqAppIniFileStorage::Synchronized(const std::function<void()>& action) {
  if (SynchronizeFlushReload) RunSynchronized(FullFileName(), action);
  else action();
}

void TZqAppIniFileStorage::FlushStore() {
  if (!Changed() || FullFileName().empty() || ReadOnly() || Designing()) return;
  try {
    Synchronized([this] { WriteFile(); });
    // A success clears the flag, so that the next reading failure is reported again.
    readFailureReported_ = false;
  } catch (const EFOpenError& e) {
    // std::exchange sets the flag and hands back its former value, so the first failure is
    // reported and its repeats are not. This handler has to stand before the one for Exception,
    // the base class, which would catch it as well.
    if (!std::exchange(readFailureReported_, true)) ReportError(e.Message);
  } catch (const Exception& e) {
    ReportError(e.Message);
  }
}

// Read first: a file that cannot be read, a name no file can have among them, is not written
// and its folder not made (its reading has told why).
void TZqAppIniFileStorage::WriteFile() {
  const std::string& target = FullFileName();
  LoadWithChanges(target);
  std::error_code error;
  // The error_code form does not throw, and a folder that exists is no error. A failure becomes an
  // EFCreateError, which FlushStore catches and reports like the other storage errors.
  std::filesystem::create_directories(std::filesystem::path(ExtractFilePath(target)), error);
  if (error) throw EFCreateError(Format(SysConst::SFCreateError, {target, error.message()}));
  WriteChanges(target);
}

void TZqAppIniFileStorage::ReloadStore() {
  if (Designing()) return;
  // The base class marks the file as loaded and looks up its read-only attribute, even if the
  // loading below fails.
  TZqCustomAppIniStorage::ReloadStore();
  try {  // a missing file empties the content
    Synchronized([this] { LoadWithChanges(FullFileName()); });
    readFailureReported_ = false;
  } catch (const EFOpenError& e) {
    ReportReadFailure(e);
  }
}

// Once until a reading succeeds again: a store that reloads on every access would otherwise
// report at every access.
void TZqAppIniFileStorage::ReportReadFailure(const EFOpenError& e) {
  if (readFailureReported_) return;
  readFailureReported_ = true;
  if (OnError) {
    ReportError(e.Message);
    return;
  }
  try {
    // Thrown and caught on the spot, so that HandleCaughtException is called inside a handler for
    // this very error.
    throw e;
  } catch (const EFOpenError&) {
    HandleCaughtException(this);
  }
}
