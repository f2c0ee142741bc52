// The folders of the auxiliary library over the system's calls.
#include <windows.h>

#include "SysUtils.h"
#include "VmrUtils.h"

namespace {
using FolderCall = UINT(WINAPI*)(LPSTR, UINT);

std::string FolderOf(FolderCall call) {
  char buffer[MAX_PATH];
  UINT length = call(buffer, MAX_PATH);
  // On success these calls return the length without the closing null; for a short buffer they
  // return the size needed, which is at least MAX_PATH here. That case and a failure (0) both give
  // an empty text.
  return length < MAX_PATH ? std::string(buffer, length) : std::string();
}
}  // namespace

std::string ProgramFileName() {
  char buffer[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  return std::string(buffer, length);
}

std::string VmrWindowsFolder() { return FolderOf(GetWindowsDirectoryA); }

std::string SystemFolder() { return FolderOf(GetSystemDirectoryA); }

std::string AppFolder() { return ExtractFilePath(ProgramFileName()); }

std::string BuildPathPrefix(TVmrPathPrefix prefix, bool withBackslash) {
  std::string folder;
  switch (prefix) {
    case ppWindows: folder = VmrWindowsFolder(); break;
    case ppSystem: folder = SystemFolder(); break;
    case ppProgram: folder = AppFolder(); break;
    // Returns early, as AddTrailingBackslash would turn the empty text into "\".
    case ppFixed: return {};
  }
  // AppFolder ends in a backslash and the system folders normally do not; this evens them out.
  return withBackslash ? AddTrailingBackslash(folder) : RemoveTrailingBackslash(folder);
}
