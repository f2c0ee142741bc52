#include "IniFiles.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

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
TMemIniFile::TMemIniFile(const std::string& fileName) : TCustomIniFile(fileName) { LoadValues(); }

TMemIniFile::~TMemIniFile() { Clear(); }

void TMemIniFile::Clear() {
  for (int i = 0; i < sections_.Count(); ++i) delete sections_.Objects(i);
  sections_.Clear();
}

TStringList* TMemIniFile::Section(const std::string& name) const {
  int i = sections_.IndexOf(name);
  return i < 0 ? nullptr : static_cast<TStringList*>(sections_.Objects(i));
}

TStringList* TMemIniFile::AddSection(const std::string& name) {
  auto* lines = new TStringList;
  sections_.AddObject(name, lines);
  return lines;
}

void TMemIniFile::LoadValues() {
  TStringList lines;
  if (!fileName_.empty() && FileExists(fileName_)) lines.LoadFromFile(fileName_);
  SetStrings(&lines);
}

void TMemIniFile::SetStrings(TStrings* list) {
  Clear();
  TStringList* current = nullptr;
  for (int i = 0; i < list->Count(); ++i) {
    std::string s = Trim(list->Get(i));
    if (s.empty() || s[0] == ';') continue;
    if (s[0] == '[' && s.back() == ']') {
      std::string name = Trim(s.substr(1, s.size() - 2));
      // A repeated section continues the first one of that name.
      current = Section(name);
      if (!current) current = AddSection(name);
    } else if (current) {
      size_t eq = s.find('=');
      current->Add(eq == std::string::npos ? s : Trim(s.substr(0, eq)) + "=" + Trim(s.substr(eq + 1)));
    }
  }
}

void TMemIniFile::GetStrings(TStrings* list) {
  TUpdateGuard update(*list);
  list->Clear();
  for (int i = 0; i < sections_.Count(); ++i) {
    list->Add("[" + sections_[i] + "]");
    TStringList* lines = static_cast<TStringList*>(sections_.Objects(i));
    for (int k = 0; k < lines->Count(); ++k) list->Add(lines->Get(k));
    list->Add("");
  }
}

std::string TMemIniFile::ReadString(const std::string& section, const std::string& ident, const std::string& def) {
  TStringList* lines = Section(section);
  if (!lines) return def;
  int i = lines->IndexOfName(ident);
  return i < 0 ? def : lines->ValueFromIndex(i);
}

void TMemIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
  TStringList* lines = Section(section);
  if (!lines) lines = AddSection(section);
  std::string line = ident + "=" + value;
  int i = lines->IndexOfName(ident);
  if (i >= 0) lines->Put(i, line);
  else lines->Add(line);
}

void TMemIniFile::ReadSection(const std::string& section, TStrings* strings) {
  strings->BeginUpdate();
  strings->Clear();
  if (TStringList* lines = Section(section))
    for (int i = 0; i < lines->Count(); ++i) {
      std::string name = lines->Names(i);
      if (!name.empty()) strings->Add(name);
    }
  strings->EndUpdate();
}

void TMemIniFile::ReadSections(TStrings* strings) {
  strings->BeginUpdate();
  strings->Clear();
  for (int i = 0; i < sections_.Count(); ++i) strings->Add(sections_[i]);
  strings->EndUpdate();
}

void TMemIniFile::ReadSectionValues(const std::string& section, TStrings* strings) {
  strings->BeginUpdate();
  strings->Clear();
  if (TStringList* lines = Section(section)) strings->AddStrings(lines);
  strings->EndUpdate();
}

void TMemIniFile::EraseSection(const std::string& section) {
  int i = sections_.IndexOf(section);
  if (i < 0) return;
  delete sections_.Objects(i);
  sections_.Delete(i);
}

void TMemIniFile::DeleteKey(const std::string& section, const std::string& ident) {
  if (TStringList* lines = Section(section)) {
    int i = lines->IndexOfName(ident);
    if (i >= 0) lines->Delete(i);
  }
}

void TMemIniFile::UpdateFile() {
  TStringList lines;
  GetStrings(&lines);
  lines.SaveToFile(fileName_);
}

void TMemIniFile::Rename(const std::string& fileName, bool reload) {
  fileName_ = fileName;
  if (reload) LoadValues();
}

// ==== TIniFile ================================================================================
#ifdef _WIN32
namespace {
// The profile calls fill a buffer of zero-separated names; grow it until the list fits.
std::vector<std::string> ProfileList(const char* section, const std::string& file) {
  std::vector<char> buf(4096);
  while (true) {
    DWORD n = GetPrivateProfileStringA(section, nullptr, "", buf.data(), static_cast<DWORD>(buf.size()), file.c_str());
    if (n < buf.size() - 2) {
      std::vector<std::string> names;
      for (const char* p = buf.data(); *p; p += std::strlen(p) + 1) names.emplace_back(p);
      return names;
    }
    buf.resize(buf.size() * 4);
  }
}
}  // namespace

TIniFile::TIniFile(const std::string& fileName) : TCustomIniFile(fileName) {}

TIniFile::~TIniFile() { UpdateFile(); }

std::string TIniFile::ReadString(const std::string& section, const std::string& ident, const std::string& def) {
  std::vector<char> buf(2048);
  while (true) {
    DWORD n = GetPrivateProfileStringA(section.c_str(), ident.c_str(), def.c_str(), buf.data(),
                                       static_cast<DWORD>(buf.size()), fileName_.c_str());
    if (n < buf.size() - 1) return std::string(buf.data(), n);
    buf.resize(buf.size() * 4);
  }
}

void TIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
  if (!WritePrivateProfileStringA(section.c_str(), ident.c_str(), value.c_str(), fileName_.c_str()))
    throw EIniFileException(Format("Unable to write to %s", {fileName_}));
}

void TIniFile::ReadSection(const std::string& section, TStrings* strings) {
  strings->BeginUpdate();
  strings->Clear();
  for (const std::string& k : ProfileList(section.c_str(), fileName_)) strings->Add(k);
  strings->EndUpdate();
}

void TIniFile::ReadSections(TStrings* strings) {
  strings->BeginUpdate();
  strings->Clear();
  for (const std::string& s : ProfileList(nullptr, fileName_)) strings->Add(s);
  strings->EndUpdate();
}

void TIniFile::ReadSectionValues(const std::string& section, TStrings* strings) {
  TStringList keys;
  ReadSection(section, &keys);
  strings->BeginUpdate();
  strings->Clear();
  for (int i = 0; i < keys.Count(); ++i) strings->Add(keys[i] + "=" + ReadString(section, keys[i], ""));
  strings->EndUpdate();
}

void TIniFile::EraseSection(const std::string& section) {
  if (!WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, fileName_.c_str()))
    throw EIniFileException(Format("Unable to write to %s", {fileName_}));
}

void TIniFile::DeleteKey(const std::string& section, const std::string& ident) {
  WritePrivateProfileStringA(section.c_str(), ident.c_str(), nullptr, fileName_.c_str());
}

void TIniFile::UpdateFile() { WritePrivateProfileStringA(nullptr, nullptr, nullptr, fileName_.c_str()); }
#else
TIniFile::TIniFile(const std::string& fileName) : TCustomIniFile(fileName), mem_(new TMemIniFile(fileName)) {}

TIniFile::~TIniFile() { delete mem_; }

std::string TIniFile::ReadString(const std::string& section, const std::string& ident, const std::string& def) {
  return mem_->ReadString(section, ident, def);
}

void TIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
  mem_->WriteString(section, ident, value);
  try {
    mem_->UpdateFile();
  } catch (const EStreamError&) {
    throw EIniFileException(Format("Unable to write to %s", {fileName_}));
  }
}

void TIniFile::ReadSection(const std::string& section, TStrings* strings) { mem_->ReadSection(section, strings); }
void TIniFile::ReadSections(TStrings* strings) { mem_->ReadSections(strings); }
void TIniFile::ReadSectionValues(const std::string& section, TStrings* strings) {
  mem_->ReadSectionValues(section, strings);
}

void TIniFile::EraseSection(const std::string& section) {
  mem_->EraseSection(section);
  UpdateFile();
}

void TIniFile::DeleteKey(const std::string& section, const std::string& ident) {
  mem_->DeleteKey(section, ident);
  UpdateFile();
}

void TIniFile::UpdateFile() {
  try {
    mem_->UpdateFile();
  } catch (const EStreamError&) {
    throw EIniFileException(Format("Unable to write to %s", {fileName_}));
  }
}
#endif
