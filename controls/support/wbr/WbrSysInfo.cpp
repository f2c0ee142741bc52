/*
 * Maps the reported facts to a version by platform family, then by major and minor number, and a
 * version to its flags by table. No system call is made here, so equal facts give equal answers;
 * unlisted numbers end as wvUnknown.
 */
#include "WbrSysInfo.h"

namespace {
constexpr uint32_t kKernelWinME = 0x0004005A;  // product version 4.90

TWindowsVersion Classify9x(const TWindowsVersionFacts& f) {
  if (f.Minor < 10) return f.ServicePack == "B" || f.ServicePack == "C" ? wvWin95OSR2 : wvWin95;
  if (f.Minor < 90) {
    // The kernel's version outranks the reported minor number: minor 10 with a 4.90 kernel is
    // wvWinME.
    if (f.KernelProductVersion == kKernelWinME) return wvWinME;
    return f.ServicePack == "A" || f.ServicePack == "B" ? wvWin98SE : wvWin98;
  }
  return f.Minor == 90 ? wvWinME : wvUnknown;
}

TWindowsVersion ClassifyNT(const TWindowsVersionFacts& f) {
  switch (f.Major) {
    case 3: return f.Minor == 1 ? wvWinNT31 : f.Minor == 5 ? wvWinNT35 : f.Minor == 51 ? wvWinNT351 : wvUnknown;
    case 4: return wvWinNT4;
    case 5:
      if (f.Minor == 0) return wvWin2000;
      if (f.Minor == 1) return wvWinXP;
      if (f.Minor != 2) return wvUnknown;
      if (f.ServerR2) return wvWin2003R2;
      // Version 5.2 is shared: R2 is settled first, then a workstation on a processor other than
      // x86 is wvWinXP64, and the rest are wvWin2003.
      return !f.NativeX86 && f.Workstation ? wvWinXP64 : wvWin2003;
    case 6:
      if (f.Minor != 0) return wvUnknown;
      return f.Workstation ? wvWinVista : wvWinServer2008;
    default: return wvUnknown;
  }
}
}  // namespace

// The table is indexed by the enumerator's value, so its rows must keep the order of
// TWindowsVersion.
TWindowsFlags WindowsVersionFlags(TWindowsVersion version) {
  // clang-format off
  static const TWindowsFlags kFlags[] = {
      {},                                   {wfWin95},    {wfWin95OSR2}, {wfWin98},   {wfWin98SE},
      {wfWinME},                            {wfWinNT3, wfWinNT31},       {wfWinNT3, wfWinNT35},
      {wfWinNT3, wfWinNT35, wfWinNT351},    {wfWinNT4},   {wfWin2000},   {wfWinXP},   {wfWin2003},
      {wfWinXP64},                          {wfWin2003R2}, {wfWinVista}, {wfWinServer2008}};
  // clang-format on
  return kFlags[version];
}

TWindowsVersion ClassifyWindowsVersion(const TWindowsVersionFacts& facts) {
  switch (facts.PlatformId) {
    case 1: return Classify9x(facts);
    case 2: return ClassifyNT(facts);
    default: return wvUnknown;
  }
}
