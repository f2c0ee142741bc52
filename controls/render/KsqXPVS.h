// The theme library (uxtheme.dll), bound at run time by name so the program also runs
// where it is missing: the controls then draw their classic look. BindThemeApi runs once at
// start-up, UnbindThemeApi at the end; consumers test ThemeApiLoaded() before calling
// through the table.
#pragma once

#include <windows.h>

#include <cstdint>

// The entry points, in binding order.
// clang-format off
enum TThemeApiEntry {
  teOpenThemeData, teCloseThemeData, teDrawThemeBackground, teDrawThemeText, teGetThemeBackgroundContentRect,
  teGetThemeBackgroundExtent, teGetThemeTextExtent, teGetThemeTextMetrics, teGetThemeBackgroundRegion,
  teHitTestThemeBackground, teDrawThemeEdge, teDrawThemeIcon, teIsThemePartDefined,
  teIsThemeBackgroundPartiallyTransparent, teGetThemeColor, teGetThemeMetric, teGetThemeString, teGetThemeBool,
  teGetThemeInt, teGetThemeEnumValue, teGetThemePosition, teGetThemeFont, teGetThemeRect, teGetThemeMargins,
  teGetThemeIntList, teSetWindowTheme, teGetThemeFilename, teGetThemeSysColor, teGetThemeSysColorBrush,
  teGetThemeSysBool, teGetThemeSysSize, teGetThemeSysFont, teGetThemeSysString, teGetThemeSysInt,
  teIsThemeActive, teIsAppThemed, teGetWindowTheme, teEnableThemeDialogTexture, teIsThemeDialogTextureEnabled,
  teGetThemeAppProperties, teSetThemeAppProperties, teGetCurrentThemeName, teGetThemeDocumentationProperty,
  teGetThemePartSize, teDrawThemeParentBackground, teEnableTheming,
  kThemeApiEntryCount
};
// clang-format on

// The entry's name in the library.
const char* ThemeApiEntryName(TThemeApiEntry entry);
// The bound entry point, or null (library missing, or an entry it lacks).
FARPROC ThemeApiTable(TThemeApiEntry entry);
// The entry as a function of the platform's documented type.
template <class F>
F ThemeApi(TThemeApiEntry entry) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(ThemeApiTable(entry)));
}

void BindThemeApi();
void UnbindThemeApi();
bool ThemeApiLoaded();
int ThemeApiLoadCount();

// A visual style is in force: the library is bound and reports an active theme.
bool ThemeActive();
// Draws part in state of the theme class into r: the theme data is opened for the window
// and closed again. False, drawing nothing, when there is no theme data for the class.
bool DrawThemePart(HWND window, const wchar_t* themeClass, HDC dc, int part, int state, const RECT& r);

// DrawThemeTextEx, found on first use; E_NOTIMPL when it cannot be called.
HRESULT CallDrawThemeTextEx(HANDLE theme, HDC dc, int part, int state, const wchar_t* text, int length, DWORD flags,
                            RECT* rect, const void* options);
