// The grid's colours: the selection frames of the three selection looks, focused and not.
// Control files take every colour from here.
#pragma once

#include "Graphics.h"

// A selection frame's fill (with its mirrored lower half, clNone for none), the lines under
// its top and over its bottom edge, its border and the inner corner pixels. The outer corner
// pixels take the grid's colour.
struct TSelectionFrameLook {
  TColor Fill, FillTo, Mirror, MirrorTo, UpperLine, LowerLine, Border, InnerCorner;
};

// look: 1, 2 or 3. Without the focus every look is the same grey frame.
const TSelectionFrameLook& SelectionFrameLook(int look, bool focused);
