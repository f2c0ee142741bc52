// Themed backgrounds of the component library's controls: a plain fill, the theme's
// parent background, or the parent's own erase-background painting.
#pragma once

#include <windows.h>

#include <climits>

#include "Controls.h"

// The rectangle that means "do not clip".
inline constexpr TRect kNoClipRect{INT_MAX, INT_MAX, INT_MAX, INT_MAX};

// Themes are drawn: the theme library is bound and the system and the program are themed.
bool ThemesEnabled();

// Fills r with color unless the control may show its parent's (themed) background there.
void PaintThemedBackground(TControl* control, TCanvas* canvas, const TRect& r, TColor color,
                           bool needsParentBackground);
// The same in the canvas's brush colour.
void PaintThemedBackground(TControl* control, TCanvas* canvas, const TRect& r, bool needsParentBackground);

// Has the parent erase its background into dc, moved by offset and clipped to r.
void EraseParentBackground(TControl* control, HDC dc, POINT offset, const TRect& r);
// The same at the control's own position.
void EraseParentBackground(TControl* control, HDC dc, const TRect& r);

// The theme-related control-style flags (needs-border-paint, parent-background); other
// flags of the given style are ignored.
void AddThemeStyle(TControl* control, TControlStyle style);
void RemoveThemeStyle(TControl* control, TControlStyle style);
TControlStyle ThemeStyleOf(TControl* control);
