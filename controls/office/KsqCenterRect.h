// Centring a rectangle of a given size in another: the menus' glyphs and the glow buttons'
// pictures share it.
#pragma once

#include <windows.h>

// Replaces r by a rectangle of width x height centred in it, halves truncated toward zero:
// right := (left + right + width) div 2, left := right - width, and likewise vertically.
void CenterRect(RECT& r, int width, int height);
