/*
 * Binds the theme library's functions by name into one process-wide table and draws through it.
 * BindThemeApi fills the table and UnbindThemeApi empties it, both under the lock; readers take no
 * lock, so binding has to finish before the first use and unbinding has to follow the last.
 * ThemeActive and DrawThemePart fetch their entries anew on each call and give up on a null one.
 * CallDrawThemeTextEx resolves its function separately, on demand.
 */
#include "KsqXPVS.h"

#include <mutex>

namespace {
// The order must match TThemeApiEntry, whose values index both this array and Table:
// teDrawThemeBackground is 2, so the third name belongs to it. A misplaced name would have a
// function called through another one's signature.
constexpr const char* kEntryNames[kThemeApiEntryCount] = {
    "OpenThemeData",
    "CloseThemeData",
    "DrawThemeBackground",
    "DrawThemeText",
    "GetThemeBackgroundContentRect",
    "GetThemeBackgroundExtent",
    "GetThemeTextExtent",
    "GetThemeTextMetrics",
    "GetThemeBackgroundRegion",
    "HitTestThemeBackground",
    "DrawThemeEdge",
    "DrawThemeIcon",
    "IsThemePartDefined",
    "IsThemeBackgroundPartiallyTransparent",
    "GetThemeColor",
    "GetThemeMetric",
    "GetThemeString",
    "GetThemeBool",
    "GetThemeInt",
    "GetThemeEnumValue",
    "GetThemePosition",
    "GetThemeFont",
    "GetThemeRect",
    "GetThemeMargins",
    "GetThemeIntList",
    "SetWindowTheme",
    "GetThemeFilename",
    "GetThemeSysColor",
    "GetThemeSysColorBrush",
    "GetThemeSysBool",
    "GetThemeSysSize",
    "GetThemeSysFont",
    "GetThemeSysString",
    "GetThemeSysInt",
    "IsThemeActive",
    "IsAppThemed",
    "GetWindowTheme",
    "EnableThemeDialogTexture",
    "IsThemeDialogTextureEnabled",
    "GetThemeAppProperties",
    "SetThemeAppProperties",
    "GetCurrentThemeName",
    "GetThemeDocumentationProperty",
    "GetThemePartSize",
    "DrawThemeParentBackground",
    "EnableTheming",
};

struct ThemeBinding {
  std::mutex Lock;
  HMODULE Library = nullptr;
  bool Loaded = false;
  // Raised by a successful load only; a repeated BindThemeApi returns before reaching it.
  int LoadCount = 0;
  FARPROC Table[kThemeApiEntryCount] = {};
  FARPROC DrawThemeTextEx = nullptr;
};

ThemeBinding& TheThemeBinding() {
  // Constructed on the first call, so code running during static initialisation can use it too.
  static ThemeBinding binding;
  return binding;
}
}  // namespace

const char* ThemeApiEntryName(TThemeApiEntry entry) { return kEntryNames[entry]; }

FARPROC ThemeApiTable(TThemeApiEntry entry) { return TheThemeBinding().Table[entry]; }

bool ThemeApiLoaded() { return TheThemeBinding().Loaded; }

int ThemeApiLoadCount() { return TheThemeBinding().LoadCount; }

// A library without some entry keeps the others: every system that has it has them all.
void BindThemeApi() {
  ThemeBinding& b = TheThemeBinding();
  if (b.Loaded) return;
  std::lock_guard<std::mutex> guard(b.Lock);
  HMODULE library = LoadLibraryA("UXTHEME.DLL");
  // A failed load gives null, which falls below 32; Loaded then stays false and a later call tries
  // again.
  if (reinterpret_cast<uintptr_t>(library) < 32) return;
  b.Library = library;
  ++b.LoadCount;
  b.Loaded = true;
  for (int i = 0; i < kThemeApiEntryCount; ++i) b.Table[i] = GetProcAddress(library, kEntryNames[i]);
}

void UnbindThemeApi() {
  ThemeBinding& b = TheThemeBinding();
  std::lock_guard<std::mutex> guard(b.Lock);
  if (b.LoadCount > 0) --b.LoadCount;
  if (!b.Loaded) return;
  FreeLibrary(b.Library);
  b.Library = nullptr;
  b.Loaded = false;
  // Clearing the entries makes later lookups yield null instead of addresses inside a freed
  // library.
  for (FARPROC& entry : b.Table) entry = nullptr;
  b.DrawThemeTextEx = nullptr;
}

bool ThemeActive() {
  using Fn = BOOL(WINAPI*)();
  auto active = ThemeApi<Fn>(teIsThemeActive);
  return ThemeApiLoaded() && active && active();
}

bool DrawThemePart(HWND window, const wchar_t* themeClass, HDC dc, int part, int state, const RECT& r) {
  using OpenFn = HANDLE(WINAPI*)(HWND, const wchar_t*);
  using CloseFn = HRESULT(WINAPI*)(HANDLE);
  using DrawFn = HRESULT(WINAPI*)(HANDLE, HDC, int, int, const RECT*, const RECT*);
  auto open = ThemeApi<OpenFn>(teOpenThemeData);
  auto close = ThemeApi<CloseFn>(teCloseThemeData);
  auto draw = ThemeApi<DrawFn>(teDrawThemeBackground);
  // All three are checked before anything is opened, so a theme handle is never obtained without
  // the means to draw with it and close it.
  if (!open || !close || !draw) return false;
  HANDLE theme = open(window, themeClass);
  if (!theme) return false;
  draw(theme, dc, part, state, &r, nullptr);
  close(theme);
  return true;
}

HRESULT CallDrawThemeTextEx(HANDLE theme, HDC dc, int part, int state, const wchar_t* text, int length, DWORD flags,
                            RECT* rect, const void* options) {
  ThemeBinding& b = TheThemeBinding();
  // A failed lookup leaves the pointer null, so the next call asks again; a found one is kept
  // until UnbindThemeApi clears it.
  if (!b.DrawThemeTextEx && b.Loaded) b.DrawThemeTextEx = GetProcAddress(b.Library, "DrawThemeTextEx");
  if (!b.DrawThemeTextEx) return E_NOTIMPL;
  using Fn = HRESULT(WINAPI*)(HANDLE, HDC, int, int, const wchar_t*, int, DWORD, RECT*, const void*);
  auto call = reinterpret_cast<Fn>(reinterpret_cast<void*>(b.DrawThemeTextEx));
  return call(theme, dc, part, state, text, length, flags, rect, options);
}
