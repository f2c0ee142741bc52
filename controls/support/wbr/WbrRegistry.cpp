/*
 * Reads the registry through one route: OpenForRead reduces a key path to the part below its root
 * with SubKeyOf, opens it read-only and hands back an owning handle that closes itself on each way
 * out, exceptions included. KeyExists, ReadStringValue and SubKeyNames start from that handle, and
 * ReadStringOrDefault wraps ReadStringValue. A key that fails to open comes back as null, so the
 * caller chooses between a result and an exception, while a path naming another root raises in
 * SubKeyOf before the system is asked.
 */
#include "WbrRegistry.h"

#include <array>
#include <cstring>
#include <memory>

#include "Classes.h"
#include "SysUtils.h"

CLASSLIB_IMPLEMENT(EWbrRegistryError)

namespace {
struct RootName {
  HKEY Key;
  const char* Name;
};

// The long names first, then the short ones: searches go in this order.
const std::array<RootName, 14> kRootNames = {{
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},
    {HKEY_USERS, "HKEY_USERS"},
    {HKEY_PERFORMANCE_DATA, "HKEY_PERFORMANCE_DATA"},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"},
    {HKEY_DYN_DATA, "HKEY_DYN_DATA"},
    {HKEY_CLASSES_ROOT, "HKCR"},
    {HKEY_CURRENT_USER, "HKCU"},
    {HKEY_LOCAL_MACHINE, "HKLM"},
    {HKEY_USERS, "HKUS"},
    {HKEY_PERFORMANCE_DATA, "HKPD"},
    {HKEY_CURRENT_CONFIG, "HKCC"},
    {HKEY_DYN_DATA, "HKDD"},
}};

// unique_ptr skips its deleter for null, so a failed open closes nothing.
struct KeyCloser {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
using OpenKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

// The system refuses a sub-key that starts with "\", as SubKeyOf leaves one behind a root name.
OpenKey OpenForRead(HKEY root, const std::string& keyPath) {
  std::string sub = SubKeyOf(root, keyPath);
  if (sub.starts_with('\\')) sub.erase(0, 1);
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, sub.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
  return OpenKey(key);
}

[[noreturn]] void CannotOpen(HKEY root, const std::string& keyPath) {
  throw EWbrRegistryError(Format("Unable to open key \"%s\\%s\" for read", {RootKeyName(root), keyPath}));
}

[[noreturn]] void CannotRead(HKEY root, const std::string& keyPath, const std::string& name) {
  throw EWbrRegistryError(
      Format("Unable to open key \"%s\\%s\" and access value \"%s\"", {RootKeyName(root), keyPath, name}));
}

bool IsReadableKind(DWORD kind) { return kind == REG_SZ || kind == REG_EXPAND_SZ || kind == REG_BINARY; }

// A text value's UTF-16 bytes in the code page, its terminating zero dropped. The system's own
// conversion would give a letter the code page lacks as one like it ("t\u0151st" as "tost"),
// so a name read here would open another file; as "?" it opens none.
std::string SpelledText(const std::string& bytes) {
  // The division leaves out an odd last byte. Eight bytes holding "abc" and its zero become four
  // units, then three; a value stored without a zero keeps its full length, and of several closing
  // zeros one goes.
  std::wstring wide(bytes.size() / sizeof(wchar_t), L'\0');
  std::memcpy(wide.data(), bytes.data(), wide.size() * sizeof(wchar_t));
  if (!wide.empty() && wide.back() == L'\0') wide.pop_back();
  return WideToAnsi(wide);
}
}  // namespace

std::string RootKeyName(HKEY root) {
  // Stops at half the table, where the long names end, so a short name is never returned. A handle
  // 0x124 that is no root gives "$00000124".
  for (size_t i = 0; i < kRootNames.size() / 2; ++i)
    if (kRootNames[i].Key == root) return kRootNames[i].Name;
  auto low = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(root));
  return Format("$%.8x", {static_cast<int64_t>(low)});
}

std::string SubKeyOf(HKEY root, const std::string& keyPath) {
  std::string path = keyPath.starts_with('\\') ? keyPath.substr(1) : keyPath;
  for (const RootName& r : kRootNames) {
    std::string prefix = std::string(r.Name) + "\\";
    if (!path.starts_with(prefix)) continue;
    if (r.Key != root) throw EWbrRegistryError(Format("\"%s\" does not match RootKey", {keyPath}));
    // For "HKLM\Software" the prefix has 5 characters and the result is "\Software". "HKLM" alone
    // lacks the "\" of the prefix, so it passes as the name of a sub-key.
    return path.substr(prefix.size() - 1);
  }
  return path;
}

// A key that exists but refuses KEY_READ counts as absent.
bool KeyExists(HKEY root, const std::string& keyPath) { return OpenForRead(root, keyPath) != nullptr; }

bool ReadStringValue(HKEY root, const std::string& keyPath, const std::string& name, std::string& text,
                     bool raiseErrors) {
  text.clear();
  OpenKey key = OpenForRead(root, keyPath);
  if (!key) {
    if (raiseErrors) CannotOpen(root, keyPath);
    return false;
  }
  const std::wstring wideName = AnsiToWide(name);
  DWORD kind = 0, size = 0;
  if (RegQueryValueExW(key.get(), wideName.c_str(), nullptr, &kind, nullptr, &size) != ERROR_SUCCESS) {
    if (raiseErrors) CannotRead(root, keyPath, name);
    return false;
  }
  if (!IsReadableKind(kind))
    throw EWbrRegistryError(Format("\"%s\\%s\\%s\" is of wrong kind or size", {RootKeyName(root), keyPath, name}));
  // The spare bytes keep the buffer non-empty for a value of size 0. The second query is still
  // told the size without them, so a value that has grown since the first query fails there; on
  // success size holds the bytes read.
  std::string buffer(size + sizeof(wchar_t), '\0');
  if (RegQueryValueExW(key.get(), wideName.c_str(), nullptr, &kind, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
      ERROR_SUCCESS) {
    if (raiseErrors) CannotRead(root, keyPath, name);
    return false;
  }
  buffer.resize(size);
  text = kind == REG_BINARY ? std::move(buffer) : SpelledText(buffer);
  return true;
}

std::string ReadStringOrDefault(HKEY root, const std::string& keyPath, const std::string& name,
                                const std::string& def) {
  try {
    std::string text;
    // Even with false, ReadStringValue raises for a foreign root name or an unreadable kind, hence
    // the catch. A stored empty text is returned as such, not replaced by def.
    return ReadStringValue(root, keyPath, name, text, false) ? text : def;
  } catch (const Exception&) {
    return def;
  }
}

bool SubKeyNames(HKEY root, const std::string& keyPath, TStrings* list) {
  list->BeginUpdate();
  try {
    // Cleared before the key is opened, so the list is empty when CannotOpen raises.
    list->Clear();
    OpenKey key = OpenForRead(root, keyPath);
    if (!key) CannotOpen(root, keyPath);
    DWORD count = 0, longest = 0;
    bool read = RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, &count, &longest, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    for (DWORD i = 0; read && i < count; ++i) {
      // The longest length leaves out the terminating zero; length goes in with room for it and
      // comes back without it.
      std::string name(longest + 1, '\0');
      DWORD length = longest + 1;
      // A failing entry ends the loop; the names found so far stay and the result is still true.
      if (RegEnumKeyExA(key.get(), i, name.data(), &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      name.resize(length);
      list->Add(name);
    }
    list->EndUpdate();
    return read;
  } catch (...) {
    list->EndUpdate();
    throw;
  }
}
