// Keys and clicks as the keyboard and the mouse give them: through the system's input queue
// (SendInput), so they reach the window that has the focus, or the one under the pointer, with
// the key states and in the order the system gives them. A message posted to a control skips
// what the system does in between (the key state, where the focus is when the key comes).
#pragma once

#include <windows.h>

#include <initializer_list>
#include <vector>

namespace test_support {

// A key's press or its release.
struct TKeyStroke {
  WORD Key;
  bool Up = false;
};

// Each key pressed and released in turn.
inline std::vector<TKeyStroke> Taps(std::initializer_list<WORD> Keys) {
  std::vector<TKeyStroke> strokes;
  for (const WORD key : Keys) {
    strokes.push_back({key, false});
    strokes.push_back({key, true});
  }
  return strokes;
}

// The keys pressed together (Alt+D): all down in order, then up in reverse.
inline std::vector<TKeyStroke> Chord(std::initializer_list<WORD> Keys) {
  std::vector<TKeyStroke> strokes;
  for (const WORD key : Keys) strokes.push_back({key, false});
  for (auto key = std::rbegin(Keys); key != std::rend(Keys); ++key) strokes.push_back({*key, true});
  return strokes;
}

// All at once, as fast as the keyboard gives a held key's repeats or a quick hand's taps.
inline void SendKeys(const std::vector<TKeyStroke>& Strokes) {
  std::vector<INPUT> inputs(Strokes.size());
  for (std::size_t i = 0; i < Strokes.size(); ++i) {
    inputs[i].type = INPUT_KEYBOARD;
    inputs[i].ki.wVk = Strokes[i].Key;
    inputs[i].ki.wScan = static_cast<WORD>(MapVirtualKeyA(Strokes[i].Key, MAPVK_VK_TO_VSC));
    inputs[i].ki.dwFlags = Strokes[i].Up ? KEYEVENTF_KEYUP : 0;
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// A left-button press and release at a point of the screen.
inline void ClickAt(POINT Screen) {
  SetCursorPos(Screen.x, Screen.y);
  INPUT clicks[2] = {};
  clicks[0].type = clicks[1].type = INPUT_MOUSE;
  clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, clicks, sizeof(INPUT));
}

}  // namespace test_support
