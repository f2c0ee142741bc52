// A message box answered as a user answers it: a key to the control that has the focus (Enter,
// Escape, Space, Tab to the next button), Alt+F4, or the title bar's X. Posted, not sent, so the
// box's own loop reads them as it reads the keyboard's. Pressing a button by its id instead
// (WM_COMMAND, or DM_GETDEFID's answer) misses what the box does with a key: under Wine a
// message box gives no default id, so such a driver answered No whatever the box offered.
#pragma once

#include "hang_bound.h"

#include <windows.h>

namespace test_support {

enum class TBoxKey { Enter, Escape, AltF4, CloseButton, Space, TabThenSpace };

struct TBoxKeyName {
  TBoxKey Key;
  const char* Name;
};
// One key a row.
// clang-format off
inline constexpr TBoxKeyName BoxKeyNames[] = {
    {TBoxKey::Enter, "enter"},
    {TBoxKey::Escape, "escape"},
    {TBoxKey::AltF4, "alt-f4"},
    {TBoxKey::CloseButton, "x"},
    {TBoxKey::Space, "space"},
    {TBoxKey::TabThenSpace, "tab-space"},
};
// clang-format on

inline const char* BoxKeyName(TBoxKey Key) {
  for (const TBoxKeyName& name : BoxKeyNames)
    if (name.Key == Key) return name.Name;
  return "?";
}

// The control of the box that has the keyboard focus (the box itself when none of it has).
inline HWND FocusIn(HWND Box) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(Box, nullptr), &info) && info.hwndFocus &&
      (info.hwndFocus == Box || IsChild(Box, info.hwndFocus)))
    return info.hwndFocus;
  return Box;
}

// A key's press and release, as the keyboard gives them: the scan code, and the context bit of
// a key pressed with Alt.
inline void PostKey(HWND Window, WPARAM Key, bool Alt = false) {
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(static_cast<UINT>(Key), MAPVK_VK_TO_VSC)) << 16;
  const LPARAM context = Alt ? LPARAM{1} << 29 : 0;
  PostMessageA(Window, Alt ? WM_SYSKEYDOWN : WM_KEYDOWN, Key, 1 | scan | context);
  PostMessageA(Window, Alt ? WM_SYSKEYUP : WM_KEYUP, Key, 1 | scan | context | LPARAM{3} << 30);
}

inline void AnswerBox(HWND Box, TBoxKey Key) {
  switch (Key) {
    case TBoxKey::Enter: PostKey(FocusIn(Box), VK_RETURN); break;
    case TBoxKey::Escape: PostKey(FocusIn(Box), VK_ESCAPE); break;
    case TBoxKey::AltF4: PostKey(FocusIn(Box), VK_F4, true); break;
    case TBoxKey::CloseButton: PostMessageA(Box, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    case TBoxKey::Space: PostKey(FocusIn(Box), VK_SPACE); break;
    case TBoxKey::TabThenSpace: {
      const HWND before = FocusIn(Box);
      PostKey(before, VK_TAB);
      // The Space goes where the Tab moved the focus, once the box has moved it.
      for (unsigned long waited = 0; waited < kHangMs && FocusIn(Box) == before && IsWindow(Box); waited += 5) Sleep(5);
      PostKey(FocusIn(Box), VK_SPACE);
      break;
    }
  }
}

}  // namespace test_support
