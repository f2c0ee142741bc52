// The user's pointer and keyboard through the system's input (SendInput): a move goes to the
// window under the pointer or the one holding the capture, a key to the window with the focus
// of the active window, as a user's would. Nothing here picks a window: a test that loses the
// activation finds its keys going nowhere, which is what such a test is about.
#pragma once

#include <windows.h>

#include <initializer_list>

namespace test_support {

// The pointer to a screen point (absolute, over the whole virtual screen; the system takes
// 65536ths of it, rounded down, so each point is asked for by its smallest such fraction).
inline void MovePointer(POINT at) {
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  INPUT move{};
  move.type = INPUT_MOUSE;
  move.mi.dx = static_cast<LONG>((static_cast<long long>(at.x - left) * 65536 + width - 1) / width);
  move.mi.dy = static_cast<LONG>((static_cast<long long>(at.y - top) * 65536 + height - 1) / height);
  move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
  SendInput(1, &move, sizeof move);
}

// The left button pressed or released where the pointer is.
inline void LeftButton(bool down) {
  INPUT button{};
  button.type = INPUT_MOUSE;
  button.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
  SendInput(1, &button, sizeof button);
}

// The right button likewise (a context menu opens at its release).
inline void RightButton(bool down) {
  INPUT button{};
  button.type = INPUT_MOUSE;
  button.mi.dwFlags = down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
  SendInput(1, &button, sizeof button);
}

inline void KeyEvent(WORD key, bool down) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  SendInput(1, &input, sizeof input);
}

// A key tapped while the held keys (Alt, Shift, Ctrl) are down.
inline void TapKey(WORD key, std::initializer_list<WORD> held = {}) {
  for (WORD h : held) KeyEvent(h, true);
  KeyEvent(key, true);
  KeyEvent(key, false);
  for (auto h = held.end(); h != held.begin();) KeyEvent(*--h, false);
}

}  // namespace test_support
