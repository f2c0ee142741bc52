// The grid's colours: the selection frames of the three selection looks, focused and not;
// the preset each style loads; the theme schemes; the looks' display names. Control files
// take every colour from here.
#pragma once

#include <cstdint>

#include "Graphics.h"
#include "KsqStyleIF.h"

// A selection frame's fill (with its mirrored lower half, clNone for none), the lines under
// its top and over its bottom edge, its border and the inner corner pixels. The outer corner
// pixels take the grid's colour.
struct TSelectionFrameLook {
  TColor Fill, FillTo, Mirror, MirrorTo, UpperLine, LowerLine, Border, InnerCorner;
};

// look: 1, 2 or 3. Without the focus every look is the same grey frame.
const TSelectionFrameLook& SelectionFrameLook(int look, bool focused);

// One colour set of fixed cells: a gradient, its mirrored lower half and a frame.
struct TFixedCellColors {
  TColor From = clNone, To = clNone, Mirror = clNone, MirrorTo = clNone, Border = clNone;
};

// How a style writes the fixed gradient: From and To through ControlLook (the grid's copies
// follow, the mirrors go to the copies), all four straight into the copies with ControlLook's
// pair cleared, or all four through ControlLook and then its pair cleared.
enum TStyleFixedWrite { sfwViaControlLook, sfwCopiesOnly, sfwAllViaThenClear };

// A style's preset. clNone in Selection, in Hover.From, Down.From or SortHeader.From leaves
// those colours as they are.
struct TGridStyleLook {
  TFixedCellColors Fixed;
  TStyleFixedWrite FixedWrite;
  bool KeepMirrors;
  TColor ActiveCell, ActiveCellTo;
  TColor Selection, SelectionText;
  TColor GridLine, FixedLine;
  TFixedCellColors Hover;
  bool HoverBorderCopyOnly;
  TFixedCellColors Down, SortHeader;
  uint8_t SelectionLook;
  bool SelectionLookNeedsOffice2007Look;
};

// Null for tsCustom and tsTerminal, which load nothing.
const TGridStyleLook* GridStyleLook(TKsqStyle style);

// What a theme scheme loads (0 none, 1 "NormalColor", 2 "HomeStead", 3 "Metallic", 4 Vista).
struct TGridThemeScheme {
  TFixedCellColors Fixed;
  TColor ActiveCell, ActiveCellTo, Footer, FooterTo;
};
const TGridThemeScheme& GridThemeScheme(int scheme);

// The display name of a look (0 .. 8); null for glCustom.
const char* GridLookName(int look);
