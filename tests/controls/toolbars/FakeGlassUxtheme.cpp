// A stand-in theme library that records what the glass caption asks of it: the class opened,
// the system font asked for, and for each DrawThemeTextEx its text, flags, rectangle, the
// options record, the bitmap selected into the device context (its bits per pixel) and the
// highest alpha among that bitmap's pixels at the time of the call. The test program runs
// beside it with WINEDLLOVERRIDES=uxtheme=n and reads the record through FakeThemeRecord.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "FakeGlassRecord.h"

namespace {

TThemeRecord record{};
HANDLE const kTheme = reinterpret_cast<HANDLE>(0x7E01);

// The highest alpha of a 32-bit section's pixels; -1 for anything else.
int MaxAlphaOf(HBITMAP bitmap) {
  DIBSECTION section{};
  if (GetObjectW(bitmap, sizeof section, &section) != sizeof section || section.dsBm.bmBitsPixel != 32 ||
      !section.dsBm.bmBits)
    return -1;
  const auto* pixels = static_cast<const BYTE*>(section.dsBm.bmBits);
  int alpha = 0;
  for (LONG i = 0; i < section.dsBm.bmWidth * section.dsBm.bmHeight; ++i)
    alpha = std::max<int>(alpha, pixels[i * 4 + 3]);
  return alpha;
}

}  // namespace

extern "C" __declspec(dllexport) HANDLE WINAPI OpenThemeData(HWND, LPCWSTR classList) {
  ++record.Opens;
  lstrcpynW(record.ClassList, classList, 64);
  return kTheme;
}

extern "C" __declspec(dllexport) HRESULT WINAPI CloseThemeData(HANDLE theme) {
  if (theme == kTheme) ++record.Closes;
  return S_OK;
}

extern "C" __declspec(dllexport) HRESULT WINAPI GetThemeSysFont(HANDLE, int fontId, LOGFONTW* font) {
  ++record.FontRequests;
  record.FontId = fontId;
  *font = LOGFONTW{};
  font->lfHeight = -12;
  font->lfWeight = FW_NORMAL;
  lstrcpyW(font->lfFaceName, L"Tahoma");
  return S_OK;
}

extern "C" __declspec(dllexport) HRESULT WINAPI
    DrawThemeTextEx(HANDLE, HDC dc, int part, int state, LPCWSTR text, int length, DWORD flags, RECT* rect,
                    const void* options) {
  ++record.Draws;
  lstrcpynW(record.Text, text, std::min(64, length + 1));
  record.Length = length;
  record.Part = part;
  record.State = state;
  record.Flags = flags;
  record.Rect = *rect;
  if (record.Draws == 1) record.FirstRect = *rect;
  // The options record: size, flags, text colour ... glow size at byte 52.
  const auto* bytes = static_cast<const BYTE*>(options);
  std::memcpy(&record.OptionSize, bytes, 4);
  std::memcpy(&record.OptionFlags, bytes + 4, 4);
  std::memcpy(&record.TextColor, bytes + 8, 4);
  std::memcpy(&record.GlowSize, bytes + 52, 4);
  auto* bitmap = static_cast<HBITMAP>(GetCurrentObject(dc, OBJ_BITMAP));
  BITMAP info{};
  record.BitsPerPixel = GetObjectW(bitmap, sizeof info, &info) ? info.bmBitsPixel : 0;
  record.MaxAlpha = MaxAlphaOf(bitmap);
  return S_OK;
}

// For the test: the record so far, then a fresh one.
extern "C" __declspec(dllexport) void WINAPI FakeThemeRecord(void* into, int size) {
  std::memcpy(into, &record, std::min<size_t>(size_t(size), sizeof record));
  record = TThemeRecord{};
}

// A visual style is in force (the pager asks before it goes on glass).
extern "C" __declspec(dllexport) BOOL WINAPI IsThemeActive() { return TRUE; }
extern "C" __declspec(dllexport) BOOL WINAPI IsAppThemed() { return TRUE; }
