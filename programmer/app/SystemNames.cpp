#include "SystemNames.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>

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

// The text in the code page, a letter it lacks as "?".
std::string Marked(const wchar_t* Text, std::size_t Length) {
  if (Length == 0) return {};
  const int bytes =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, Text, static_cast<int>(Length), nullptr, 0, "?", nullptr);
  std::string text(static_cast<std::size_t>(std::max(bytes, 0)), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, Text, static_cast<int>(Length), text.data(), bytes, "?", nullptr);
  return text;
}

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
  return line ? Marked(line, wcslen(line)) : std::string();
}

std::optional<std::string> RegistryText(HKEY Key, const std::string& Name) {
  const std::wstring name(Name.begin(), Name.end());
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(Key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  DWORD read = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (RegQueryValueExW(Key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &read) != ERROR_SUCCESS)
    return std::nullopt;
  return Marked(text.c_str(), wcsnlen(text.c_str(), text.size()));
}
