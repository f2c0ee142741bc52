#include "SystemNames.h"

#include <windows.h>

#include <cwchar>

#include "SysUtils.h"

namespace {

// The name in the code page, or empty where a letter has no spelling there.
std::string Spelled(const wchar_t* Name, DWORD Length) {
  if (Length == 0 || Length >= MAX_PATH) return {};
  char text[4 * MAX_PATH] = {};
  BOOL lost = FALSE;
  const int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, Name, static_cast<int>(Length), text, sizeof text,
                                        nullptr, &lost);
  return bytes > 0 && !lost ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
}

}  // namespace

std::string CurrentFolderName() {
  wchar_t folder[MAX_PATH] = {};
  return Spelled(folder, GetCurrentDirectoryW(MAX_PATH, folder));
}

std::string ProgramPathName() {
  wchar_t path[MAX_PATH] = {};
  return Spelled(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
}

std::string CommandLineText() {
  const wchar_t* line = GetCommandLineW();
  return line ? WideToAnsi(line) : std::string();
}

std::optional<std::string> EnvironmentText(const std::string& Name) {
  const std::wstring name = AnsiToWide(Name);
  const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(name.c_str(), value.data(), size);
  if (length == 0 || length >= size) return std::nullopt;  // gone, or grown, meanwhile
  value.resize(length);
  return WideToAnsi(value);
}

std::optional<std::wstring> RegistryText(HKEY Key, const std::string& Name) {
  const std::wstring name = AnsiToWide(Name);
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(Key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  DWORD read = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (RegQueryValueExW(Key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &read) != ERROR_SUCCESS)
    return std::nullopt;
  return std::wstring(text.c_str(), wcsnlen(text.c_str(), text.size()));
}

bool WriteRegistryText(HKEY Key, const std::string& Name, const std::wstring& Text) {
  const std::wstring name = AnsiToWide(Name);
  const auto size = static_cast<DWORD>((Text.size() + 1) * sizeof(wchar_t));
  return RegSetValueExW(Key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(Text.c_str()), size) ==
         ERROR_SUCCESS;
}
