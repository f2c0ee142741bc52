/*
 * Calls three desktop-composition functions through pointers found by name at run time. The module
 * and the pointers live in one record shared by the whole program. Each wrapper asks Entry for its
 * pointer, which loads the library when the slot is still empty, and gives a fixed answer when the
 * pointer is null.
 */
#include "KsqDWM.h"

namespace {
struct DwmBinding {
  HMODULE library = nullptr;
  FARPROC defWindowProc = nullptr;
  FARPROC extendFrame = nullptr;
  FARPROC isCompositionEnabled = nullptr;
};

DwmBinding& TheDwmBinding() {
  // Built at the first call, so static initialisers in other sources can use it too.
  static DwmBinding binding;
  return binding;
}

// The entry, looked up once found and kept; null while the library or the entry is missing
// (looked up again next time).
template <class F>
F Entry(FARPROC DwmBinding::*slot, const char* name) {
  DwmBinding& b = TheDwmBinding();
  if (!(b.*slot)) {
    LoadDwmLibrary();
    if (b.library) b.*slot = GetProcAddress(b.library, name);
  }
  return reinterpret_cast<F>(reinterpret_cast<void*>(b.*slot));
}

DWORD MajorVersion() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  GetVersionExA(&info);
#pragma GCC diagnostic pop
  return info.dwMajorVersion;
}
}  // namespace

void LoadDwmLibrary() {
  DwmBinding& b = TheDwmBinding();
  if (!b.library) b.library = LoadLibraryA("DWMAPI.DLL");
}

void FreeDwmLibrary() {
  DwmBinding& b = TheDwmBinding();
  if (b.library) FreeLibrary(b.library);
  // Every pointer is cleared together with the module, since the addresses are no longer valid
  // once it is unloaded. A later call loads and looks up again.
  b = DwmBinding{};
}

bool DwmLibraryLoaded() { return TheDwmBinding().library != nullptr; }

bool CallDwmDefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  using Fn = BOOL(WINAPI*)(HWND, UINT, WPARAM, LPARAM, LRESULT*);
  auto call = Entry<Fn>(&DwmBinding::defWindowProc, "DwmDefWindowProc");
  // False means either that the function is missing or that it did not handle the message; in both
  // cases the caller goes on with its own handling.
  return call && call(window, message, wParam, lParam, result);
}

HRESULT CallDwmExtendFrameIntoClientArea(HWND window, const void* margins) {
  using Fn = HRESULT(WINAPI*)(HWND, const void*);
  auto call = Entry<Fn>(&DwmBinding::extendFrame, "DwmExtendFrameIntoClientArea");
  return call ? call(window, margins) : E_NOTIMPL;
}

HRESULT CallDwmIsCompositionEnabled(BOOL* enabled) {
  using Fn = HRESULT(WINAPI*)(BOOL*);
  auto call = Entry<Fn>(&DwmBinding::isCompositionEnabled, "DwmIsCompositionEnabled");
  return call ? call(enabled) : E_NOTIMPL;
}

bool DwmCompositionActive() {
  if (MajorVersion() < 6) return false;
  BOOL enabled = FALSE;
  // E_NOTIMPL is a failure code, so a missing library or entry reads as composition being off.
  return SUCCEEDED(CallDwmIsCompositionEnabled(&enabled)) && enabled;
}
