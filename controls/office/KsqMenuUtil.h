// Small routines of the styled menus: the side bar's rotated font, colour packing, the
// rectangle of a bitmap, the indexed-property error, and the translucency functions the
// menus resolve at start-up.
#pragma once

#include <windows.h>

#include <cstdint>

#include "Graphics.h"
#include "SysUtils.h"

// Replaces r by a rectangle of width x height centred in it, halves truncated toward zero:
// right := (left + right + width) div 2, left := right - width, and likewise vertically.
// The menus' glyphs and the glow buttons' pictures share it.
void CenterRect(RECT& r, int width, int height);

// Raised by the indexed colour properties of the menu stylers' parts.
CLASSLIB_EXCEPTION(EInvalidPropertyIndex, Exception)
// "Invalid property index %d." with the index.
[[noreturn]] void RaiseInvalidPropertyIndex(int index);

// A font like the given one (height, weight from bold, italic, underline, strike-out, face,
// pitch) turned by angle degrees (90 reads upwards); the caller deletes it.
HFONT CreateRotatedFont(TFont* font, int angle);

// red | green << 8 | blue << 16 | alpha << 24.
constexpr uint32_t PackRGBA(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
  return red | uint32_t(green) << 8 | uint32_t(blue) << 16 | uint32_t(alpha) << 24;
}

struct TRgbBytes {
  uint8_t Red, Green, Blue;
};
// The red, green and blue bytes of a colour (system colours resolved).
TRgbBytes SplitColor(TColor color);

// The font the system draws menus with (the non-client metrics' menu font).
void AssignSystemMenuFont(TFont* font);

// (0, 0, width, height) of a bitmap; empty for none.
TRect BitmapRect(TBitmap* bitmap);

// UpdateLayeredWindow and SetLayeredWindowAttributes of user32, resolved by name: the
// menus keep an opacity for their interface, but nothing draws translucent menus.
struct TLayeredWindowFunctions {
  BOOL(WINAPI* UpdateLayeredWindow)
  (HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD) = nullptr;
  BOOL(WINAPI* SetLayeredWindowAttributes)(HWND, COLORREF, BYTE, DWORD) = nullptr;
  bool HasLayeredAttributes = false;
};
// Resolves both (the library reference is dropped at once: user32 stays loaded).
void ResolveLayeredWindowFunctions();
const TLayeredWindowFunctions& LayeredWindowFunctions();
