/*
 * Works out which Windows the program runs on and records the answer in the global SystemInfo.
 * DetectWindowsVersion clears the record, then asks the current port for platform, version, suite
 * and metrics and sets the flags that fit. On version 6 or later it also loads the composition
 * library, whose handle and entry points stay in SystemInfo until ReleaseCompositionLibrary. A
 * replacement port must therefore be set before detection runs, and the same port should still be
 * there for the release.
 */
#include "VmrSysIn.h"

TVmrSystemInfo SystemInfo;

namespace {
constexpr UINT kGetWindowsExtension = 92;  // SPI_GETWINDOWSEXTENSION

class TSystemCalls : public TVmrSystemPort {
 public:
  DWORD Version() override { return GetVersion(); }
  bool VersionInfo(OSVERSIONINFOEXA& info) override {
    info = OSVERSIONINFOEXA{};
    // GetVersionExA fails unless the size is set first; this size asks for the extended record
    // with suite and product type.
    info.dwOSVersionInfoSize = sizeof info;
    return GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info)) != 0;
  }
  int SystemMetric(int index) override { return GetSystemMetrics(index); }
  bool WindowsExtensionsInstalled() override { return SystemParametersInfoA(kGetWindowsExtension, 1, nullptr, 0) != 0; }
  HMODULE LoadCompositionLibrary() override { return LoadLibraryA("dwmapi.dll"); }
  FARPROC CompositionEntry(HMODULE library, const char* name) override { return GetProcAddress(library, name); }
  void FreeCompositionLibrary(HMODULE library) override { FreeLibrary(library); }
};

TSystemCalls systemCalls;
TVmrSystemPort* port = &systemCalls;

// The XP family's variants (version 5.1 and later of version 5).
void DetectXPFamily() {
  TVmrSystemInfo& s = SystemInfo;
  s.IsXPFamily = true;
  // Product type 1 is a workstation; higher values are domain controllers and servers.
  s.Server = ProductType() > 1;
  if (s.Server) {
    s.ServerSuite2 = SuiteMask() == 2;
  } else if (SuiteMask() == 3) {
    // The first match wins from here down: a workstation that answers both the media and the
    // tablet metric is marked MediaCenter only.
    s.WorkstationSuite3 = true;
  } else if (port->SystemMetric(SM_MEDIACENTER)) {
    s.MediaCenter = true;
  } else if (port->SystemMetric(SM_TABLETPC)) {
    s.Tablet = true;
  } else {
    s.PlainWorkstation = true;
  }
}

void LoadComposition() {
  TVmrSystemInfo& s = SystemInfo;
  s.CompositionLibrary = port->LoadCompositionLibrary();
  // Without the library its function pointers stay null and CompositionEnabled stays FALSE.
  if (!s.CompositionLibrary) return;
  s.DwmIsCompositionEnabled = reinterpret_cast<TDwmIsCompositionEnabled>(
      reinterpret_cast<void*>(port->CompositionEntry(s.CompositionLibrary, "DwmIsCompositionEnabled")));
  s.DwmSetWindowAttribute = port->CompositionEntry(s.CompositionLibrary, "DwmSetWindowAttribute");
  s.DwmGetWindowAttribute = port->CompositionEntry(s.CompositionLibrary, "DwmGetWindowAttribute");
  UpdateComposition();
}
}  // namespace

TVmrSystemPort& SystemPort() { return *port; }

void SetSystemPort(TVmrSystemPort* replacement) { port = replacement ? replacement : &systemCalls; }

uint32_t VersionField(int field) {
  OSVERSIONINFOEXA info;
  // Each call asks the port again; nothing is cached, and a failed query reads as 0 in every
  // field.
  if (!port->VersionInfo(info)) return 0;
  switch (field) {
    case 0: return info.dwMajorVersion;
    case 1: return info.dwMinorVersion;
    case 2: return info.dwPlatformId;
    case 3: return info.dwBuildNumber;
    case 4: return info.wServicePackMajor;
    case 5: return info.wServicePackMinor;
    case 6: return info.wSuiteMask;
    case 7: return info.wProductType;
    default: return 0;
  }
}

uint32_t MajorVersion() { return VersionField(0); }
uint32_t MinorVersion() { return VersionField(1); }
uint32_t ProductType() { return VersionField(7); }
uint32_t SuiteMask() { return VersionField(6); }

int ColorDepth() {
  HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  // A display with 1 plane of 32 bits gives 32.
  const int depth = GetDeviceCaps(dc, PLANES) * GetDeviceCaps(dc, BITSPIXEL);
  DeleteDC(dc);
  return depth & 0xFF;
}

std::string SystemUserName() {
  char buffer[64];
  DWORD size = 63;
  if (!GetUserNameA(buffer, &size) || size == 0) return "(Unknown)";
  // On success size counts the closing null too: "abc" comes back as 4, so 3 characters are kept.
  // A name too long for the buffer makes the call fail and gives "(Unknown)".
  return std::string(buffer, size - 1);
}

void UpdateComposition() {
  if (SystemInfo.DwmIsCompositionEnabled) SystemInfo.DwmIsCompositionEnabled(&SystemInfo.CompositionEnabled);
}

void ReleaseCompositionLibrary() {
  // The handle is cleared below, so a second call frees nothing.
  if (SystemInfo.CompositionLibrary) port->FreeCompositionLibrary(SystemInfo.CompositionLibrary);
  SystemInfo.CompositionLibrary = nullptr;
  SystemInfo.DwmIsCompositionEnabled = nullptr;
  SystemInfo.DwmSetWindowAttribute = nullptr;
  SystemInfo.DwmGetWindowAttribute = nullptr;
}

void DetectWindowsVersion() {
  // Must come before the reset, which would overwrite the handle and leave the library loaded for
  // good.
  ReleaseCompositionLibrary();
  SystemInfo = TVmrSystemInfo();
  TVmrSystemInfo& s = SystemInfo;
  const uint32_t platform = VersionField(2);
  s.Is9x = platform == VER_PLATFORM_WIN32_WINDOWS;
  if (s.Is9x) {
    // Version 4.0 sets neither flag, 4.10 only Is98OrLater, and 4.90 both.
    s.Is98OrLater = MinorVersion() >= 10;
    s.IsME = MajorVersion() >= 4 && MinorVersion() >= 90;
    s.PlusInstalled = port->WindowsExtensionsInstalled();
    return;
  }
  s.PlusInstalled = true;
  s.IsNT = platform == VER_PLATFORM_WIN32_NT;
  // GetVersion keeps the major version in the lowest byte and the minor in the next: a low word of
  // 0x0105 is 5.1, so this gives 5.
  const int major = LOBYTE(LOWORD(port->Version()));
  if (major == 5) {
    if (MinorVersion() == 0) {
      s.Is2000 = true;
      s.Is2000Suite2 = SuiteMask() == 2;
    } else {
      DetectXPFamily();
    }
  }
  if (major >= 6) {
    s.VistaOrLater = true;
    LoadComposition();
  }
}
