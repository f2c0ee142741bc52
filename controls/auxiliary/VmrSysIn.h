// What the library records of the system at start-up: the Windows family and version, the
// Plus! and media flags, and the desktop-composition functions of "dwmapi.dll" when there.
// DetectWindowsVersion reads the system through one small seam, so that any version can be
// examined; ColorDepth and SystemUserName ask the system directly.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

using TDwmIsCompositionEnabled = HRESULT(WINAPI*)(BOOL* enabled);

struct TVmrSystemInfo {
  BOOL CompositionEnabled = FALSE;  // as DwmIsCompositionEnabled wrote it
  bool Is9x = false;
  bool Is98OrLater = false;
  bool IsME = false;
  bool PlusInstalled = false;
  bool IsNT = false;
  bool Is2000 = false;
  bool Is2000Suite2 = false;
  bool IsXPFamily = false;
  bool Server = false;
  bool ServerSuite2 = false;
  bool WorkstationSuite3 = false;
  bool MediaCenter = false;
  bool Tablet = false;
  bool PlainWorkstation = false;
  bool VistaOrLater = false;
  TDwmIsCompositionEnabled DwmIsCompositionEnabled = nullptr;
  FARPROC DwmSetWindowAttribute = nullptr;
  FARPROC DwmGetWindowAttribute = nullptr;
  HMODULE CompositionLibrary = nullptr;
};

// Filled by DetectWindowsVersion at start-up.
extern TVmrSystemInfo SystemInfo;

// The system calls DetectWindowsVersion makes.
class TVmrSystemPort {
 public:
  virtual ~TVmrSystemPort() = default;
  // GetVersion.
  virtual DWORD Version() = 0;
  // GetVersionExA with the extended record; false when it fails.
  virtual bool VersionInfo(OSVERSIONINFOEXA& info) = 0;
  virtual int SystemMetric(int index) = 0;
  // SystemParametersInfoA(92, 1, none, 0) answered non-zero: the 9x family's Plus! pack.
  virtual bool WindowsExtensionsInstalled() = 0;
  // "dwmapi.dll", its entry points by name, and its release.
  virtual HMODULE LoadCompositionLibrary() = 0;
  virtual FARPROC CompositionEntry(HMODULE library, const char* name) = 0;
  virtual void FreeCompositionLibrary(HMODULE library) = 0;
};
// The system's own port, unless a test has set another (null restores it).
TVmrSystemPort& SystemPort();
void SetSystemPort(TVmrSystemPort* port);

// Field 0 major, 1 minor, 2 platform id, 3 build, 4 and 5 service pack, 6 suite mask,
// 7 product type; 0 for another number or when the system cannot tell.
uint32_t VersionField(int field);
uint32_t MajorVersion();
uint32_t MinorVersion();
uint32_t ProductType();
uint32_t SuiteMask();
// Bits per pixel of the display (planes x bits, low 8 bits).
int ColorDepth();
// The user's logon name, or "(Unknown)".
std::string SystemUserName();
// Asks DwmIsCompositionEnabled again, when there is one.
void UpdateComposition();
// Fills SystemInfo afresh (releasing a composition library loaded before).
void DetectWindowsVersion();
// Frees the composition library and clears its handle and functions.
void ReleaseCompositionLibrary();
