// What the units of the styled menus (KsqMenus*.cpp) share and no other unit sees.
#pragma once

#include "KsqMenus.h"

namespace ksq_menus_internal {

// A top-level item of a main menu.
bool IsMenuBarItem(TMenuItem* item);
// 0 for menu-bar items, 1 for the items of their drop-downs, one more for each deeper
// sub-menu; a popup menu's own items are 1.
int MenuLevel(TMenuItem* item);
// The native menu holding the item (its parent's sub-menu, or the menu's own).
HMENU NativeMenuOf(TMenuItem* item);
// The item's place among the native items (its visible siblings before it).
int NativeIndexOf(TMenuItem* item);
// The item's place in the native menu found by its command (the system may have put items
// of its own there, a maximised MDI child's buttons on the bar); -1 when it is not there.
int NativePositionOf(HMENU menu, TMenuItem* item);
// Some visible sibling at or before the item starts a new column.
bool InAfterBreakColumn(TMenuItem* item);
// The first visible item among the item's siblings is the item.
bool IsFirstVisibleItem(TMenuItem* item);
// The popup's rectangle in the coordinates of the canvas's window: the union of its native
// item rectangles, else (a canvas of no menu window) the whole drawing surface; the right
// edge 17 pixels in.
TRect PopupRect(TMenuItem* item, TCanvas* canvas);
// How long a side bar must be for its caption to show whole: the caption's length with its
// margins at both ends (and a picture placed at the end it starts from).
int SideBarCaptionLength(IStyledMenu* menu, TCanvas* canvas);
// The height an item of a popup with a side bar gets beyond its own, so that the items of the
// side bar's column, each given its share, are together as long as the bar's caption.
int SideBarShare(TMenuItem* item, TCanvas* canvas);
// The width the engine keeps free at the right of every popup item for the frame.
inline constexpr int kPopupFrame = 17;
// The images a styled menu draws its disabled items with (null when none or no such menu).
TCustomImageList* DisabledImagesOf(TMenu* menu);
// The glyph in one colour at (x, y): its transparent pixels leave the canvas as it is.
void DrawGlyph(TCanvas* canvas, int x, int y, TBitmap* glyph, TColor color);

// The bar's gradient in r (the bar window's coordinates), each line's colour taken from the
// whole bar of the window.
void FillBarGradient(TCustomKsqMenuStyler* styler, HWND bar, TCanvas* canvas, const TRect& r);

// A maximised MDI child's caption button (its system command: SC_MINIMIZE, SC_RESTORE or
// SC_CLOSE) on the bar of the window bar, in the bar's look: the bar's gradient, the box of a
// hot or pressed bar item, its glyph in the bar's text colour. Measured about as
// wide as the bar is high (the system widens an owner-drawn item by two characters).
void MeasureChildCaptionButton(TCanvas* canvas, int& width, int& height);
void DrawChildCaptionButton(TCustomKsqMenuStyler* styler, HWND bar, TCanvas* canvas, const TRect& r, UINT command,
                            TOwnerDrawState state);

}  // namespace ksq_menus_internal
