// The record the stand-in theme library (FakeGlassUxtheme.cpp) keeps of what the glass
// caption asked of it, and the tests' reader of it.
#pragma once

#include <windows.h>

struct TThemeRecord {
  int Opens, Closes, FontRequests, Draws;
  wchar_t ClassList[64];
  int FontId;
  wchar_t Text[64];
  int Length, Part, State;
  DWORD Flags, OptionFlags, OptionSize;
  COLORREF TextColor;
  int GlowSize;
  RECT Rect;
  int BitsPerPixel, MaxAlpha;
  RECT FirstRect;  // the rectangle of the first text drawn since the last reading
};

// Reads through the stand-in's export, looked up at each call (the theme library may be
// loaded after the reader is made); absent when another theme library was loaded.
class TThemeRecorder {
 public:
  bool Loaded() const { return Reader() != nullptr; }
  // The record so far; the stand-in starts a fresh one.
  TThemeRecord Take() const {
    TThemeRecord r{};
    Reader()(&r, sizeof r);
    return r;
  }

 private:
  using TRead = void(WINAPI*)(void*, int);
  static TRead Reader() {
    return reinterpret_cast<TRead>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("uxtheme.dll"), "FakeThemeRecord")));
  }
};
