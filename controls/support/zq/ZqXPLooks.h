// The colours of the XP-look controls: one row per theme, picked by the control's style
// (Look() in ZqXPCore.h). A control takes every colour from its row, so a theme is
// changed or added here alone.
#pragma once

#include "Graphics.h"
#include "ZqXPCore.h"

struct TZqXPLook {
  // Faces, top to bottom: at rest, pressed, the button's focus frame, the hot frame.
  TColor FaceTop, FaceBottom;
  TColor PressedTop, PressedBottom;
  TColor FocusTop, FocusBottom;
  TColor HotTop, HotBottom;
  int ButtonGradientColors, BoxGradientColors;
  // The button's outline and its smoothed corners.
  TColor Border, BorderDisabled, SmoothEdge;
  // The check box: a flat box filled when hot (else the faces above), its outline, the
  // bound lines around the control.
  bool FlatBox;
  TColor BoxBorder, BoxBorderHot, BoxHot, BoxPressed, BoundLines;
  // The check mark: pen and brush under it, and its tint (clNone: the glyph's own colours)
  // when checked, grayed, and hot and pressed (clNone: as when not pressed).
  TColor MarkPen, MarkBrush, Mark, GrayMark, MarkPressed;
};

// The row of a theme.
const TZqXPLook& ZqXPLook(TZqXPTheme theme);
