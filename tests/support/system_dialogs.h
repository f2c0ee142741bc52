// The system dialog or box this thread shows (a window of the dialog class, visible), for
// tests that work inside its own loop from a thread timer.
#pragma once

#include <windows.h>

#include <string>

namespace test_support {

inline HWND ShownSystemDialog() {
  HWND found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND Window, LPARAM Found) -> BOOL {
        char name[16] = {};
        GetClassNameA(Window, name, sizeof name);
        if (std::string(name) != "#32770" || !IsWindowVisible(Window)) return TRUE;
        *reinterpret_cast<HWND*>(Found) = Window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace test_support
