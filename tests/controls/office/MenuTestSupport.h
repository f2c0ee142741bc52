// A popup drawn item by item into a memory bitmap, as the system would ask for it: every
// item measured and then drawn through the window that owns the menu's popups.
#pragma once

#include <memory>
#include <vector>

#include "Menus.h"

struct TPaintedPopup {
  std::unique_ptr<TBitmap> Bitmap;
  std::vector<TRect> Items;  // each visible item's rectangle
};

// The owner-draw measure of one item (from the 10 x 10 the popups start with).
inline SIZE MeasuredItem(TMenuItem* item) {
  MEASUREITEMSTRUCT measure{};
  measure.CtlType = ODT_MENU;
  measure.itemID = item->Command();
  measure.itemWidth = measure.itemHeight = 10;
  measure.itemData = reinterpret_cast<ULONG_PTR>(item);
  SendMessageA(PopupListWindow(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
  return {LONG(measure.itemWidth), LONG(measure.itemHeight)};
}

// Draws one item into dc with the system's owner-draw request.
inline void DrawnItem(TMenuItem* item, HDC dc, const TRect& r, UINT itemState) {
  DRAWITEMSTRUCT draw{};
  draw.CtlType = ODT_MENU;
  draw.itemID = item->Command();
  draw.itemAction = ODA_DRAWENTIRE;
  draw.itemState = itemState;
  draw.hDC = dc;
  draw.rcItem = r;
  draw.itemData = reinterpret_cast<ULONG_PTR>(item);
  SendMessageA(PopupListWindow(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
}

// The visible items of parent stacked as a popup lays them out, in a 24-bit bitmap as wide
// as the widest; the item at `selected` (-1: none) is drawn selected.
inline TPaintedPopup PaintedPopup(TMenuItem* parent, int selected = -1) {
  TPaintedPopup popup;
  std::vector<std::pair<TMenuItem*, SIZE>> items;
  int width = 0, height = 0;
  for (int i = 0; i < parent->Count(); ++i)
    if (TMenuItem* item = parent->Items(i); item->Visible()) {
      SIZE size = MeasuredItem(item);
      items.emplace_back(item, size);
      width = std::max<int>(width, size.cx);
      height += size.cy;
    }
  popup.Bitmap = std::make_unique<TBitmap>();
  popup.Bitmap->SetPixelFormat(pf24bit);
  popup.Bitmap->SetSize(width, height);
  HDC dc = popup.Bitmap->Canvas()->Handle();
  int top = 0;
  for (auto& [item, size] : items) {
    const TRect r(0, top, width, top + size.cy);
    popup.Items.push_back(r);
    const UINT state =
        (item->MenuIndex() == selected ? ODS_SELECTED : 0) | (item->Enabled() ? 0 : ODS_DISABLED | ODS_GRAYED);
    DrawnItem(item, dc, r, state);
    top += size.cy;
  }
  return popup;
}
