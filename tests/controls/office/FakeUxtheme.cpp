// A stand-in theme library for the colour-scheme detection: whether themes are active and
// the colour scheme's name come from the environment of the process that loads it
// (FAKE_THEME_ACTIVE "1", FAKE_THEME_SCHEME), so one test program drives every case. Built
// once with both entries and once without each.
#include <windows.h>

#ifndef FAKE_WITHOUT_IS_THEME_ACTIVE
extern "C" __declspec(dllexport) BOOL WINAPI IsThemeActive() {
  char value[8] = "";
  GetEnvironmentVariableA("FAKE_THEME_ACTIVE", value, sizeof value);
  return value[0] == '1';
}
#endif

#ifndef FAKE_WITHOUT_THEME_NAME
extern "C" __declspec(dllexport) HRESULT WINAPI
    GetCurrentThemeName(LPWSTR file, int fileLength, LPWSTR color, int colorLength, LPWSTR size, int sizeLength) {
  if (fileLength > 0) file[0] = 0;
  if (sizeLength > 0) size[0] = 0;
  if (colorLength > 0) {
    color[0] = 0;
    GetEnvironmentVariableW(L"FAKE_THEME_SCHEME", color, static_cast<DWORD>(colorLength));
  }
  return S_OK;
}
#endif
