// The colours of the grid's editor controls: the grid button's colour sets (its start-up
// colours and one set per desktop colour scheme) and the date-time picker's flat border.
#pragma once

#include "Graphics.h"

struct TGridButtonLook {
  TColor Color, ColorTo, ColorHot, ColorHotTo, ColorDown, ColorDownTo, ColorChecked, ColorCheckedTo;
  TColor BorderDownColor, BorderHotColor;
  bool Rounded;
};

// A new grid button's colours, before any theme is applied.
extern const TGridButtonLook kGridButtonStartLook;
// The set for a colour scheme as GridXPColorScheme numbers it: 1 blue ("NormalColor"),
// 2 olive ("HomeStead"), 3 silver ("Metallic"); any other number the classic set.
const TGridButtonLook& GridButtonThemeLook(int colorScheme);

// The flat border of a date-time picker under common controls 6.
inline constexpr TColor kPickerThemedBorder = TColor(0xB99D7F);
