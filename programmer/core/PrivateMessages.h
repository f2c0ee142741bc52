// The programmer's private window messages, numbered from the user message base;
// the link and the application windows share them, so they live in one place.
#pragma once

#include <windows.h>

inline constexpr UINT WM_REFRESH_VIEW = WM_USER + 10;
inline constexpr UINT WM_AUTOMATION_STEP = WM_USER + 20;
inline constexpr UINT WM_REMOTE_COMMAND = WM_USER + 26;
inline constexpr UINT WM_CLOSE_MAIN = WM_USER + 27;
inline constexpr UINT WM_LATE_INIT = WM_USER + 28;
inline constexpr UINT WM_SETTINGS_CHANGED = WM_USER + 30;
