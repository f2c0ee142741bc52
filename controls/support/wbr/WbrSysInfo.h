// System folders, environment expansion and the running Windows version. The version is
// classified by a pure function of what the system reports, so every row of the table can
// be tested; the start-up values are read once by the unit's start.
#pragma once

#include <cstdint>
#include <string>

#include "TypInfo.h"

enum TWindowsVersion {
  wvUnknown,
  wvWin95,
  wvWin95OSR2,
  wvWin98,
  wvWin98SE,
  wvWinME,
  wvWinNT31,
  wvWinNT35,
  wvWinNT351,
  wvWinNT4,
  wvWin2000,
  wvWinXP,
  wvWin2003,
  wvWinXP64,
  wvWin2003R2,
  wvWinVista,
  wvWinServer2008
};

// What the classification reads from the system.
struct TWindowsVersionFacts {
  uint32_t PlatformId = 0;  // 1 the Windows 95 family, 2 NT
  uint32_t Major = 0;
  uint32_t Minor = 0;
  std::string ServicePack;            // trimmed
  uint32_t KernelProductVersion = 0;  // "kernel32.dll" on the Windows 95 family, else 0
  bool ServerR2 = false;              // GetSystemMetrics(SM_SERVERR2)
  bool NativeX86 = true;              // the native processor architecture is x86
  bool Workstation = false;           // the extended information reports a workstation
};

TWindowsVersion ClassifyWindowsVersion(const TWindowsVersionFacts& facts);

// The flags a version sets at start-up (NT 3.51 is also NT 3.x and NT 3.5).
enum TWindowsFlag {
  wfWin95,
  wfWin95OSR2,
  wfWin98,
  wfWin98SE,
  wfWinME,
  wfWinNT3,
  wfWinNT31,
  wfWinNT35,
  wfWinNT351,
  wfWinNT4,
  wfWin2000,
  wfWinXP,
  wfWin2003,
  wfWinXP64,
  wfWin2003R2,
  wfWinVista,
  wfWinServer2008
};
using TWindowsFlags = TSet<TWindowsFlag>;
TWindowsFlags WindowsVersionFlags(TWindowsVersion version);

#ifdef _WIN32
#include <windows.h>

// Start-up values of the unit.
struct TWbrSystemValues {
  TWindowsVersion WindowsVersion = wvUnknown;
  bool IsWinNT = false;
  int ProcessorCount = 0;
  uint32_t AllocationGranularity = 0;
  uint32_t PageSize = 0;
  uint32_t KernelProductVersion = 0;  // read only on the Windows 95 family
  TWindowsFlags Flags;
};
const TWbrSystemValues& SystemValues();

// Replaces text with its expansion; false (text unchanged) when the system cannot expand it.
// Expanded in UTF-16, a letter of a variable that the code page lacks comes as "?": the
// system's own conversion would give one like it, and so a name of another file.
bool ExpandEnvironmentText(std::string& text);
std::string WindowsFolder();
// The temporary folder without its trailing "\".
std::string TempFolder();
std::string AppDataFolder();
// GetNativeSystemInfo where the system has it (true), else GetSystemInfo (false).
bool ReadNativeSystemInfo(SYSTEM_INFO& info);
#endif
