#include "SystemNames.h"

#include <windows.h>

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
