// The system half of WbrSysInfo: folders, environment and the start-up values.
#include <windows.h>
#include <shlobj.h>

#include "SysUtils.h"
#include "WbrFileUtils.h"
#include "WbrShell.h"
#include "WbrStrings.h"
#include "WbrSysInfo.h"

namespace {
// A system call that fills a buffer of the size it first reports, cut at the first zero.
template <class Call>
std::string AskedSize(Call call) {
  // The first call gets no buffer and reports the length needed; zero means failure and gives an
  // empty text. The second call also writes a terminating zero, so the text is cut there to keep
  // no zeros at its end.
  DWORD size = call(nullptr, 0);
  if (size == 0) return {};
  std::string text(size, '\0');
  call(text.data(), size);
  CutAtZero(text);
  return text;
}

uint32_t KernelProductVersion() {
  VS_FIXEDFILEINFO fixed{};
  return ReadFixedVersionInfo("kernel32.dll", fixed) ? fixed.dwProductVersionMS : 0;
}

TWindowsVersionFacts ReadVersionFacts(bool isNT, uint32_t kernelVersion) {
  OSVERSIONINFOEXA v{};
  // The size of the extended structure tells the system to fill wProductType as well, which the
  // Workstation fact needs.
  v.dwOSVersionInfoSize = sizeof v;
  if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&v))) return {};
  SYSTEM_INFO native{};
  // GetSystemInfo would report x86 to a 32-bit program on 64-bit Windows, so NativeX86 comes from
  // the native reading.
  ReadNativeSystemInfo(native);
  TWindowsVersionFacts f;
  f.PlatformId = v.dwPlatformId;
  f.Major = v.dwMajorVersion;
  f.Minor = v.dwMinorVersion;
  f.ServicePack = Trim(v.szCSDVersion);
  f.KernelProductVersion = isNT ? 0 : kernelVersion;
  f.ServerR2 = GetSystemMetrics(SM_SERVERR2) != 0;
  f.NativeX86 = native.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_INTEL;
  f.Workstation = v.wProductType == VER_NT_WORKSTATION;
  return f;
}

TWbrSystemValues ReadSystemValues() {
  TWbrSystemValues s;
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  s.ProcessorCount = static_cast<int>(info.dwNumberOfProcessors);
  s.AllocationGranularity = info.dwAllocationGranularity;
  s.PageSize = info.dwPageSize;
  OSVERSIONINFOA v{};
  v.dwOSVersionInfoSize = sizeof v;
  s.IsWinNT = GetVersionExA(&v) && v.dwPlatformId == VER_PLATFORM_WIN32_NT;
  // IsWinNT must be set first: it decides whether the kernel file's version is read at all. Both
  // feed the classification, from which the flags then follow.
  s.KernelProductVersion = s.IsWinNT ? 0 : KernelProductVersion();
  s.WindowsVersion = ClassifyWindowsVersion(ReadVersionFacts(s.IsWinNT, s.KernelProductVersion));
  s.Flags = WindowsVersionFlags(s.WindowsVersion);
  return s;
}
}  // namespace

const TWbrSystemValues& SystemValues() {
  static const TWbrSystemValues values = ReadSystemValues();
  return values;
}

bool ExpandEnvironmentText(std::string& text) {
  const std::wstring wide = AnsiToWide(text);
  // The count is in wide characters and includes the terminating zero, which c_str drops again
  // below. On either failure text keeps its old value.
  DWORD size = ExpandEnvironmentStringsW(wide.c_str(), nullptr, 0);
  if (size == 0) return false;
  std::wstring expanded(size, L'\0');
  DWORD length = ExpandEnvironmentStringsW(wide.c_str(), expanded.data(), size);
  if (length == 0 || length > size) return false;  // a variable grew meanwhile: the text is cut
  text = WideToAnsi(expanded.c_str());
  return true;
}

std::string WindowsFolder() {
  return AskedSize([](char* buffer, DWORD size) { return GetWindowsDirectoryA(buffer, size); });
}

std::string TempFolder() {
  // GetTempPathA takes the size before the buffer, hence the swapped arguments.
  return StripTrailingBackslash(AskedSize([](char* buffer, DWORD size) { return GetTempPathA(size, buffer); }));
}

std::string AppDataFolder() { return SpecialFolderPath(CSIDL_APPDATA); }

bool ReadNativeSystemInfo(SYSTEM_INFO& info) {
  using NativeInfo = void(WINAPI*)(SYSTEM_INFO*);
  // Looked up at run time, so the program still starts where kernel32 lacks the function.
  auto native = reinterpret_cast<NativeInfo>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetNativeSystemInfo")));
  if (!native) {
    GetSystemInfo(&info);
    return false;
  }
  native(&info);
  return true;
}
