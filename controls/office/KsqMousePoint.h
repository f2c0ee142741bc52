// The point a mouse message carries, as the office controls' sources read it (no public
// header includes this).
#pragma once

#include <windows.h>

// Signed halves: a point left of or above the origin (a second monitor, a captured drag)
// stays negative.
inline POINT PointOf(LPARAM lParam) { return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}; }
