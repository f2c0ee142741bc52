/*
 * Wraps the registry API around one open key handle. Methods that take a path first resolve it to
 * the root or the current key, while value methods work on the current key and so need a
 * successful OpenKey before them. Value reads and writes meet in GetData and PutData, which turn
 * failures into exceptions. The INI class keeps one registry object at the file's key and reaches
 * a named section through a short-lived second one.
 */
#include "Registry.h"

#include <cstring>

CLASSLIB_IMPLEMENT(ERegistryException)
CLASSLIB_IMPLEMENT(TRegistry)
CLASSLIB_IMPLEMENT(TRegistryIniFile)

namespace {
constexpr const char* kGetDataFailed = "Failed to get data for '%s'";
constexpr const char* kSetDataFailed = "Failed to set data for '%s'";
constexpr const char* kInvalidType = "Invalid data type for '%s'";
constexpr const char* kCreateFailed = "Failed to create key %s";

[[noreturn]] void RegError(const char* format, const std::string& name) {
  throw ERegistryException(Format(format, {name}));
}

// Types not listed, such as REG_MULTI_SZ, become rdUnknown, which ReadBinaryData still accepts as
// raw bytes.
TRegDataType ToRegData(DWORD type) {
  switch (type) {
    case REG_SZ: return rdString;
    case REG_EXPAND_SZ: return rdExpandString;
    case REG_DWORD: return rdInteger;
    case REG_BINARY: return rdBinary;
    default: return rdUnknown;
  }
}

// An empty path counts as relative, so it names the current key itself.
bool IsRelative(const std::string& key) { return key.empty() || key[0] != '\\'; }
}  // namespace

TRegistry::TRegistry(REGSAM access) : Access(access) {}

TRegistry::~TRegistry() { CloseKey(); }

// Setting the same root again keeps the current key open.
void TRegistry::SetRootKey(HKEY key) {
  if (rootKey_ == key) return;
  CloseKey();
  rootKey_ = key;
}

// Does nothing without an open key, so callers need no check. The flush comes first because it
// needs the handle still open.
void TRegistry::CloseKey() {
  if (!currentKey_) return;
  if (!LazyWrite) RegFlushKey(currentKey_);
  RegCloseKey(currentKey_);
  currentKey_ = nullptr;
  currentPath_.clear();
}

// Takes over the handle, which a later CloseKey releases. The path must not refer to currentPath_,
// since CloseKey empties that before the assignment.
void TRegistry::ChangeKey(HKEY key, const std::string& path) {
  CloseKey();
  currentKey_ = key;
  currentPath_ = path;
}

// With a current key open, "\Software\App" gives the root and "Software\App", while "App" gives
// the current key and "App". Without a current key, both start at the root.
HKEY TRegistry::BaseKeyFor(const std::string& key, std::string& relative) const {
  bool rel = IsRelative(key);
  relative = rel ? key : key.substr(1);
  return (!currentKey_ || !rel) ? rootKey_ : currentKey_;
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
  std::string sub;
  HKEY base = BaseKeyFor(key, sub);
  HKEY opened = nullptr;
  LONG rc;
  // An empty path names a key that is already there, so it is opened even when creating is
  // allowed.
  if (!canCreate || sub.empty()) {
    rc = RegOpenKeyExA(base, sub.c_str(), 0, Access, &opened);
  } else {
    DWORD disposition;
    rc =
        RegCreateKeyExA(base, sub.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, Access, nullptr, &opened, &disposition);
  }
  // Leaving before ChangeKey keeps the previous key open and current after a failure.
  if (rc != ERROR_SUCCESS) return false;
  // Opening "Window" from "Software\App" records "Software\App\Window". It is built before
  // ChangeKey, which clears the old path.
  std::string path = (currentKey_ && IsRelative(key) && !currentPath_.empty()) ? currentPath_ + "\\" + sub : sub;
  ChangeKey(opened, path);
  return true;
}

// OpenKey takes its rights from Access, so that is swapped for the call and put back whether or
// not the key opens. The handle stays read-only, and writes through it raise.
bool TRegistry::OpenKeyReadOnly(const std::string& key) {
  REGSAM saved = Access;
  Access = KEY_READ;
  bool ok = OpenKey(key, false);
  Access = saved;
  return ok;
}

// An existing key also counts as success, because the API then just opens it. Failure raises, so
// false is never returned, and the current key does not change.
bool TRegistry::CreateKey(const std::string& key) {
  std::string sub;
  HKEY base = BaseKeyFor(key, sub);
  HKEY created = nullptr;
  DWORD disposition;
  if (RegCreateKeyExA(base, sub.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, Access, nullptr, &created,
                      &disposition) != ERROR_SUCCESS)
    RegError(kCreateFailed, key);
  RegCloseKey(created);
  return true;
}

// Works depth first: each child is removed by a recursive call before its parent. If the key
// cannot be opened here, the final delete still decides the result.
bool TRegistry::DeleteKey(const std::string& key) {
  std::string sub;
  HKEY base = BaseKeyFor(key, sub);
  HKEY target = nullptr;
  if (RegOpenKeyExA(base, sub.c_str(), 0, KEY_ALL_ACCESS, &target) == ERROR_SUCCESS) {
    // Subkeys go first; the system deletes only empty keys.
    TRegistry inner(KEY_ALL_ACCESS);
    // The inner object now owns the handle, and the child names below resolve relative to it.
    inner.currentKey_ = target;
    TStringList names;
    // The names are collected before anything is deleted, because deleting during the enumeration
    // would shift the indexes and skip keys.
    inner.GetKeyNames(&names);
    for (int i = 0; i < names.Count(); ++i) inner.DeleteKey(names[i]);
    inner.CloseKey();
  }
  return RegDeleteKeyA(base, sub.c_str()) == ERROR_SUCCESS;
}

// A key that exists but may not be read also gives false.
bool TRegistry::KeyExists(const std::string& key) {
  std::string sub;
  HKEY base = BaseKeyFor(key, sub);
  HKEY k = nullptr;
  if (RegOpenKeyExA(base, sub.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  RegCloseKey(k);
  return true;
}

bool TRegistry::HasSubKeys() {
  DWORD subKeys = 0;
  return currentKey_ &&
         RegQueryInfoKeyA(currentKey_, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr) == ERROR_SUCCESS &&
         subKeys > 0;
}

void TRegistry::GetKeyNames(TStrings* strings) {
  strings->BeginUpdate();
  strings->Clear();
  // Key names have at most 255 characters, so one always fits with its terminator.
  char name[256];
  for (DWORD i = 0; currentKey_; ++i) {
    // The call replaces len with the length of the name, so the capacity must be set again each
    // time round.
    DWORD len = sizeof name;
    if (RegEnumKeyExA(currentKey_, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    strings->Add(std::string(name, len));
  }
  strings->EndUpdate();
}

void TRegistry::GetValueNames(TStrings* strings) {
  strings->BeginUpdate();
  strings->Clear();
  // Value names may reach 16383 characters, plus the terminator.
  std::vector<char> name(16384);
  for (DWORD i = 0; currentKey_; ++i) {
    DWORD len = static_cast<DWORD>(name.size());
    if (RegEnumValueA(currentKey_, i, name.data(), &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    strings->Add(std::string(name.data(), len));
  }
  strings->EndUpdate();
}

// Passing no data buffer asks only for type and size. The info is reset first, so a failed lookup
// leaves rdUnknown and 0.
bool TRegistry::GetDataInfo(const std::string& name, TRegDataInfo& info) {
  DWORD type = REG_NONE, size = 0;
  info = {};
  if (!currentKey_ || RegQueryValueExA(currentKey_, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return false;
  info.RegData = ToRegData(type);
  info.DataSize = static_cast<int>(size);
  return true;
}

bool TRegistry::ValueExists(const std::string& name) {
  TRegDataInfo info;
  return GetDataInfo(name, info);
}

bool TRegistry::DeleteValue(const std::string& name) {
  return currentKey_ && RegDeleteValueA(currentKey_, name.c_str()) == ERROR_SUCCESS;
}

// rdUnknown can mean a missing value or an unlisted type; ValueExists tells them apart.
TRegDataType TRegistry::GetDataType(const std::string& name) {
  TRegDataInfo info;
  return GetDataInfo(name, info) ? info.RegData : rdUnknown;
}

int TRegistry::GetDataSize(const std::string& name) {
  TRegDataInfo info;
  return GetDataInfo(name, info) ? info.DataSize : -1;
}

// The read argument goes in as the buffer's capacity and comes back as the bytes stored. A buffer
// that is too small raises the "Failed to get data" error: a 10-byte string read into
// ReadInteger's 4 bytes fails here, before its type is checked.
TRegDataType TRegistry::GetData(const std::string& name, void* buffer, DWORD size, DWORD& read) {
  DWORD type = REG_NONE;
  read = size;
  if (!currentKey_ ||
      RegQueryValueExA(currentKey_, name.c_str(), nullptr, &type, static_cast<BYTE*>(buffer), &read) != ERROR_SUCCESS)
    RegError(kGetDataFailed, name);
  return ToRegData(type);
}

void TRegistry::PutData(const std::string& name, const void* buffer, DWORD size, DWORD type) {
  if (!currentKey_ ||
      RegSetValueExA(currentKey_, name.c_str(), 0, type, static_cast<const BYTE*>(buffer), size) != ERROR_SUCCESS)
    RegError(kSetDataFailed, name);
}

std::string TRegistry::ReadString(const std::string& name) {
  int size = GetDataSize(name);
  // Covers both a missing value (-1) and one without data (0), before any type check.
  if (size <= 0) return {};
  std::string text(static_cast<size_t>(size), '\0');
  DWORD read;
  TRegDataType t = GetData(name, text.data(), static_cast<DWORD>(size), read);
  if (t != rdString && t != rdExpandString) RegError(kInvalidType, name);
  // The stored size normally includes the terminator: "abc" arrives as 4 bytes and is cut to 3.
  // Anything after an embedded null is dropped too.
  text.resize(std::strlen(text.c_str()));
  return text;
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
  // The extra byte stores the terminating null.
  PutData(name, value.c_str(), static_cast<DWORD>(value.size() + 1), REG_SZ);
}

void TRegistry::WriteExpandString(const std::string& name, const std::string& value) {
  PutData(name, value.c_str(), static_cast<DWORD>(value.size() + 1), REG_EXPAND_SZ);
}

int TRegistry::ReadInteger(const std::string& name) {
  int32_t v = 0;
  DWORD read;
  if (GetData(name, &v, sizeof v, read) != rdInteger) RegError(kInvalidType, name);
  return v;
}

void TRegistry::WriteInteger(const std::string& name, int value) {
  int32_t v = value;
  PutData(name, &v, sizeof v, REG_DWORD);
}

bool TRegistry::ReadBool(const std::string& name) { return ReadInteger(name) != 0; }
void TRegistry::WriteBool(const std::string& name, bool value) { WriteInteger(name, value ? 1 : 0); }

double TRegistry::ReadFloat(const std::string& name) {
  double v = 0;
  DWORD read;
  // A shorter binary value would fill only part of v, so exactly 8 bytes are required.
  if (GetData(name, &v, sizeof v, read) != rdBinary || read != sizeof v) RegError(kInvalidType, name);
  return v;
}

void TRegistry::WriteFloat(const std::string& name, double value) { PutData(name, &value, sizeof value, REG_BINARY); }

TDateTime TRegistry::ReadDateTime(const std::string& name) { return ReadFloat(name); }
void TRegistry::WriteDateTime(const std::string& name, TDateTime value) { WriteFloat(name, value); }

// A missing value gives 0. One larger than the buffer raises the invalid type error instead of
// being cut short.
int TRegistry::ReadBinaryData(const std::string& name, void* buffer, int size) {
  TRegDataInfo info;
  if (!GetDataInfo(name, info)) return 0;
  if ((info.RegData != rdBinary && info.RegData != rdUnknown) || info.DataSize > size) RegError(kInvalidType, name);
  DWORD read;
  GetData(name, buffer, static_cast<DWORD>(info.DataSize), read);
  return static_cast<int>(read);
}

void TRegistry::WriteBinaryData(const std::string& name, const void* buffer, int size) {
  PutData(name, buffer, static_cast<DWORD>(size), REG_BINARY);
}

// ==== TRegistryIniFile ========================================================================
TRegistryIniFile::TRegistryIniFile(const std::string& fileName, REGSAM access)
    : TCustomIniFile(fileName), reg_(access) {
  // There is no current key yet, so the name resolves from the root. The key is created if absent
  // and stays open as the base for the sections.
  reg_.OpenKey(fileName, true);
}

TRegistryIniFile::~TRegistryIniFile() = default;

// An empty section means the file's own key. With the file at "Software\App", section "Window"
// opens "\Software\App\Window". The second object dies on return, so f must not keep the pointer.
template <class F>
auto TRegistryIniFile::InSection(const std::string& section, bool create, F f) -> decltype(f(nullptr)) {
  if (section.empty()) return f(&reg_);
  // The section's key is opened by a second registry object, so the file's key stays current.
  TRegistry sub(reg_.Access);
  sub.SetRootKey(reg_.RootKey());
  return f(sub.OpenKey("\\" + reg_.CurrentPath() + "\\" + section, create) ? &sub : nullptr);
}

// The default serves only for a missing section or value; an existing empty string is returned as
// empty. Integers become decimal text, so a stored 0xFFFFFFFF reads as "-1".
std::string TRegistryIniFile::ReadString(const std::string& section, const std::string& ident, const std::string& def) {
  return InSection(section, false, [&](TRegistry* r) {
    if (!r || !r->ValueExists(ident)) return def;
    if (r->GetDataType(ident) == rdInteger) return IntToStr(r->ReadInteger(ident));
    return r->ReadString(ident);
  });
}

void TRegistryIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
  InSection(section, true, [&](TRegistry* r) {
    // Opening with create set makes a missing section, so null here means that creation failed.
    if (!r) RegError(kCreateFailed, section);
    r->WriteString(ident, value);
    return 0;
  });
}

// The string "12" reads as 12 and "abc" as the default. An expandable string is not converted and
// raises.
int TRegistryIniFile::ReadInteger(const std::string& section, const std::string& ident, int def) {
  return InSection(section, false, [&](TRegistry* r) {
    if (!r || !r->ValueExists(ident)) return def;
    if (r->GetDataType(ident) == rdString) return StrToIntDef(r->ReadString(ident), def);
    return r->ReadInteger(ident);
  });
}

void TRegistryIniFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
  InSection(section, true, [&](TRegistry* r) {
    if (!r) RegError(kCreateFailed, section);
    r->WriteInteger(ident, value);
    return 0;
  });
}

void TRegistryIniFile::ReadSection(const std::string& section, TStrings* strings) {
  InSection(section, false, [&](TRegistry* r) {
    if (r) r->GetValueNames(strings);
    else strings->Clear();
    return 0;
  });
}

void TRegistryIniFile::ReadSections(TStrings* strings) { reg_.GetKeyNames(strings); }

// Each value goes through ReadString, so an integer 640 named Width is listed as "Width=640".
void TRegistryIniFile::ReadSectionValues(const std::string& section, TStrings* strings) {
  TStringList names;
  ReadSection(section, &names);
  strings->BeginUpdate();
  strings->Clear();
  for (int i = 0; i < names.Count(); ++i) strings->Add(names[i] + "=" + ReadString(section, names[i], ""));
  strings->EndUpdate();
}

// The result is dropped, so erasing a missing section passes silently.
void TRegistryIniFile::EraseSection(const std::string& section) { reg_.DeleteKey(section); }

void TRegistryIniFile::DeleteKey(const std::string& section, const std::string& ident) {
  // Opened without create, so removing an ident never makes a new section.
  InSection(section, false, [&](TRegistry* r) {
    if (r) r->DeleteValue(ident);
    return 0;
  });
}
