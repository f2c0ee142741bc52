// The file-system half of WbrFileUtils and the reading of a file's version resource.
#include <windows.h>

#include "SysUtils.h"
#include "WbrFileUtils.h"
#include "WbrFileVersionInfo.h"

bool RegularFileExists(const std::string& name) {
  if (name.empty()) return false;
  DWORD attributes = GetFileAttributesA(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The system cuts the name to the buffer and says so only by filling it: grow until it fits. A
// letter the code page lacks comes as "?", which names no file: the system's own conversion
// spells it as a letter like it ("t\u0151st" as "tost"), and the files beside the program were
// then read and written in another folder of that name.
std::string ModuleFileName(HMODULE module) {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(module, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) return {};
    if (n < name.size()) return WideToAnsi(std::wstring_view(name.data(), n));
    name.resize(2 * name.size());
  }
}

namespace {
std::vector<uint8_t> VersionResource(const std::string& fileName) {
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeA(fileName.c_str(), &ignored);
  if (size == 0) return {};
  std::vector<uint8_t> buffer(size);
  if (!GetFileVersionInfoA(fileName.c_str(), 0, size, buffer.data())) RaiseLastOSError();
  return buffer;
}
}  // namespace

bool ReadFixedVersionInfo(const std::string& fileName, VS_FIXEDFILEINFO& info) {
  try {
    std::vector<uint8_t> buffer = VersionResource(fileName);
    void* fixed = nullptr;
    UINT length = 0;
    if (buffer.empty() || !VerQueryValueA(buffer.data(), "\\", &fixed, &length) || length != sizeof info) return false;
    std::memcpy(&info, fixed, sizeof info);
    return true;
  } catch (const EOSError&) {
    return false;
  }
}

// No resource (an empty buffer) fails the parser like a damaged one.
TWbrFileVersionInfo::TWbrFileVersionInfo(const std::string& fileName) : resource_(VersionResource(fileName)) {
  ParseVersionResource();
}
