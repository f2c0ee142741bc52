/*
 * Finds the mail clients and profiles registered on the machine and binds the Simple MAPI
 * functions of one library at run time. The constructor scans the registry; ConnectMode,
 * SimpleMapiPresent and ChosenClient then decide which path ClientLibraryPath gives. LoadClient
 * loads that path and fills functions_, which the typed accessors in the header read, so it has to
 * come before any MAPI call. UnloadClient undoes it, and also runs on a change of mode, after a
 * failed binding and on destruction.
 */
#include "WbrMapi.h"

#include <algorithm>
#include <array>

#include "Classes.h"
#include "WbrRegistry.h"
#include "WbrSysInfo.h"

CLASSLIB_IMPLEMENT(EWbrMapiError)
CLASSLIB_IMPLEMENT(TWbrSimpleMapi)

const char* const TWbrSimpleMapi::FunctionNames[12] = {
    "MAPIAddress", "MAPIDeleteMail", "MAPIDetails",     "MAPIFindNext", "MAPIFreeBuffer",    "MAPILogoff",
    "MAPILogon",   "MAPIReadMail",   "MAPIResolveName", "MAPISaveMail", "MAPISendDocuments", "MAPISendMail"};

namespace {
constexpr char kMessagingKey[] = "SOFTWARE\\Microsoft\\Windows Messaging Subsystem";
constexpr char kClientsKey[] = "SOFTWARE\\Clients\\Mail";
constexpr char kProfilesKey[] =
    "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Windows Messaging Subsystem\\Profiles";

// A missing key or value, or one that is no text, reads as an empty text.
std::string Text(HKEY root, const std::string& key, const std::string& name) {
  try {
    return ReadStringOrDefault(root, key, name, "");
  } catch (const Exception&) {
    return {};
  }
}

// A failed read is swallowed, so the caller cannot tell it from a key with few or no subkeys.
std::vector<std::string> SubKeys(HKEY root, const std::string& key) {
  TStringList names;
  try {
    if (KeyExists(root, key)) SubKeyNames(root, key, &names);
  } catch (const Exception&) {
  }
  std::vector<std::string> list;
  for (int i = 0; i < names.Count(); ++i) list.push_back(names[i]);
  return list;
}

// Loads without running anything of the library, and asks for all twelve names.
bool ExportsAll(const std::string& path) {
  // The exports can be looked up in an image mapped this way, although its imports are not
  // resolved and its entry point is not called.
  HMODULE module = LoadLibraryExA(path.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
  if (!module) return false;
  bool all = std::all_of(std::begin(TWbrSimpleMapi::FunctionNames), std::end(TWbrSimpleMapi::FunctionNames),
                         [module](const char* name) { return GetProcAddress(module, name) != nullptr; });
  FreeLibrary(module);
  return all;
}

std::string SystemLibrary() {
  wchar_t folder[MAX_PATH];
  UINT n = GetSystemDirectoryW(folder, MAX_PATH);
  return WideToAnsi(std::wstring_view(folder, n < MAX_PATH ? n : 0)) + "\\mapi32.dll";
}
}  // namespace

// The code is the index into the table, so the empty entries for 0 and 7 must stay to keep the
// later texts in place.
std::string MapiResultText(uint32_t code) {
  // clang-format off
  static const char* const kTexts[] = {
      "", "User abort", "General MAPI failure", "MAPI login failure", "Disk full", "Insufficient memory",
      "Access denied", "", "Too many sessions", "Too many files were specified",
      "Too many recipients were specified", "A specified attachment was not found", "Attachment open failure",
      "Attachment write failure", "Unknown recipient", "Bad recipient type", "No messages", "Invalid message",
      "Text too large", "Invalid session", "Type not supported", "A recipient was specified ambiguously",
      "Message in use", "Network failure", "Invalid edit fields", "Invalid recipients", "Not supported"};
  // clang-format on
  return code < std::size(kTexts) ? kTexts[code] : "";
}

// An accepted user abort is returned as 1, not turned into 0, so the caller can still tell it from
// success. A code without a text, such as 40, gives MAPI Error: (40) "".
uint32_t CheckMapiResult(uint32_t code, bool userAbortOk) {
  if (code == SUCCESS_SUCCESS || (code == MAPI_USER_ABORT && userAbortOk)) return code;
  throw EWbrMapiError(Format("MAPI Error: (%d) \"%s\"", {static_cast<int64_t>(code), MapiResultText(code)}), code);
}

TWbrSimpleMapi::TWbrSimpleMapi() { ScanMailClients(); }

// Runs OnBeforeClientUnload if a library is still loaded, at a point where the object's members
// are all still alive.
TWbrSimpleMapi::~TWbrSimpleMapi() { UnloadClient(); }

// Rebuilds the client and profile lists and sets ChosenClient back to the default, so an earlier
// choice is lost and old indexes into ClientList no longer hold. A library already loaded stays
// loaded.
void TWbrSimpleMapi::ScanMailClients() {
  ClientList.clear();
  DefaultClient = ChosenClient = -1;
  ProfileNames.clear();
  DefaultProfile.clear();
  if (KeyExists(HKEY_LOCAL_MACHINE, kMessagingKey)) {
    ExtendedMapiPresent = Text(HKEY_LOCAL_MACHINE, kMessagingKey, "MAPIX") == "1";
    SimpleMapiPresent = Text(HKEY_LOCAL_MACHINE, kMessagingKey, "MAPI") == "1";
    MapiVersionText = Text(HKEY_LOCAL_MACHINE, kMessagingKey, "MAPIXVER");
  }
  HasMailClient = ExtendedMapiPresent;
  if (KeyExists(HKEY_LOCAL_MACHINE, kClientsKey)) {
    // The empty value name reads the key's default value, which holds the name of the default
    // client's subkey.
    std::string defaultName = Text(HKEY_LOCAL_MACHINE, kClientsKey, "");
    for (const std::string& name : SubKeys(HKEY_LOCAL_MACHINE, kClientsKey)) {
      TMailClientEntry entry;
      entry.KeyName = name;
      std::string key = Format("%s\\%s", {kClientsKey, name});
      entry.ClientTitle = Text(HKEY_LOCAL_MACHINE, key, "");
      std::string path = Text(HKEY_LOCAL_MACHINE, key, "DLLPathEx");
      entry.LibraryPath = path.empty() ? Text(HKEY_LOCAL_MACHINE, key, "DLLPath") : path;
      ExpandEnvironmentText(entry.LibraryPath);  // unexpanded when the system cannot expand it
      // An entry that fails the test is still listed, and ClientLibraryPath does not look at
      // Usable: choosing such a client shows up as an error in LoadClient.
      entry.Usable = !entry.LibraryPath.empty() && ExportsAll(entry.LibraryPath);
      HasMailClient = HasMailClient || entry.Usable;
      // The size before the push below is the index this entry is about to get.
      if (!defaultName.empty() && AnsiSameText(name, defaultName)) DefaultClient = static_cast<int>(ClientList.size());
      ClientList.push_back(entry);
    }
    ChosenClient = DefaultClient;
  }
  if (KeyExists(HKEY_CURRENT_USER, kProfilesKey)) {
    DefaultProfile = Text(HKEY_CURRENT_USER, kProfilesKey, "DefaultProfile");
    ProfileNames = SubKeys(HKEY_CURRENT_USER, kProfilesKey);
  }
}

// The new mode is already set when the unload event runs. Nothing is loaded here; the next
// LoadClient picks the library for the new mode.
void TWbrSimpleMapi::SetConnectMode(uint8_t mode) {
  if (mode == connectMode_) return;
  connectMode_ = mode;
  UnloadClient();
}

// Automatic mode relies on the flag from the last scan, and each value other than 0 and 2 acts
// like 1.
bool TWbrSimpleMapi::UsesSystemLibrary() const {
  switch (connectMode_) {
    case 0: return SimpleMapiPresent;
    case 2: return false;
    default: return true;
  }
}

std::string TWbrSimpleMapi::ClientLibraryPath() const {
  if (UsesSystemLibrary()) return SystemLibrary();
  if (ChosenClient < 0 || ChosenClient >= static_cast<int>(ClientList.size()))
    throw EWbrMapiError("There is no MAPI-enabled client on the machine");
  return ClientList[static_cast<size_t>(ChosenClient)].LibraryPath;
}

// Returns at once when a library is loaded, so a new ChosenClient has no effect until UnloadClient
// has been called.
void TWbrSimpleMapi::LoadClient() {
  if (library_) return;
  // Found before the error mode is changed, so an exception from here cannot leave the process
  // with the changed mode.
  std::string path = ClientLibraryPath();
  UINT previous = SetErrorMode(SEM_NOOPENFILEERRORBOX);
  library_ = LoadLibraryA(path.c_str());
  // Saved at once, since the call that restores the error mode may overwrite the thread's last
  // error.
  DWORD error = GetLastError();
  SetErrorMode(previous);
  if (!library_) RaiseLastOSError(error);
  for (size_t i = 0; i < std::size(FunctionNames); ++i) {
    // Slot i belongs to the TFunction value i, so FunctionNames and that enumeration must keep the
    // same order.
    functions_[i] = GetProcAddress(library_, FunctionNames[i]);
    if (functions_[i]) continue;
    // Leaves no partly filled table behind. OnBeforeClientUnload runs here too, although the load
    // never completed.
    UnloadClient();
    throw EWbrMapiError(Format("Function \"%s\" is not exported by client", {FunctionNames[i]}));
  }
}

// The event comes before FreeLibrary so that a handler can still call the bound functions, for
// example to log off. The pointers are cleared afterwards because they would point into unloaded
// code. Without a library nothing happens, not even the event.
void TWbrSimpleMapi::UnloadClient() {
  if (!library_) return;
  OnBeforeClientUnload(this);
  FreeLibrary(library_);
  library_ = nullptr;
  std::fill(std::begin(functions_), std::end(functions_), nullptr);
}
