// What the grid's source files share and nobody else needs: the typed characters and key
// tests of the grid and its editors, the line the painters draw, the cell kinds several units
// ask about (and the room a scroll bar cell's bar takes), how a cell's text is laid out alike
// where it is painted and measured, the search highlight's tag and the arrow windows that mark
// a target.
#pragma once

#include <algorithm>
#include <string>

#include "KsqStringGrid.h"
#include "KsqUtil.h"

namespace ksq_grid_internal {

// ---- Typed characters and keys ------------------------------------------------------------
inline constexpr char kBackspace = 8, kTab = 9, kEnter = 13, kEscape = 27;
// Bit 22 of a key's data is bit 6 of its scan code: set for the keypad's decimal key (0x53),
// clear for the main keyboard's point (0x34).
inline constexpr LPARAM kKeypadDecimalBit = 1 << 22;

// The characters every editor kind lets through.
inline bool IsEditKey(char c) { return c == kBackspace || c == kTab || c == kEnter || c == kEscape; }
inline bool IsArrow(WORD key) { return key >= VK_LEFT && key <= VK_DOWN; }
inline bool Shifted(TShiftState shift) { return shift.Contains(ssShift); }

// ---- Painting -----------------------------------------------------------------------------
// The room a drop-down button takes at a cell's right (a combo cell's shown always, a fixed
// cell's menu button), and so do spin buttons shown always.
inline constexpr int kDropDownWidth = 16;
inline void Line(TCanvas* canvas, int x1, int y1, int x2, int y2) {
  canvas->MoveTo(x1, y1);
  canvas->LineTo(x2, y2);
}

// ---- Cells --------------------------------------------------------------------------------
inline bool IsCheckKind(TCellType type) {
  return type == ctCheckBox || type == ctDataCheckBox || type == ctVirtCheckBox || type == ctRowCheckBox;
}
inline bool IsNumber(const std::string& text) {
  const int kind = GetNumberKind(text);
  return kind == nkInteger || kind == nkDecimal || kind == nkExponent;
}
// What a scroll bar cell's bar takes from the cell's width, and so from its text's room.
inline int CellScrollBarWidth(int cellWidth) { return std::min<int>(GetSystemMetrics(SM_CXVSCROLL), cellWidth); }

// ---- Cell text, painted and measured alike ------------------------------------------------
// A plain text's drawing flags, and those that wrap it.
inline constexpr UINT kPlainTextFlags = DT_NOPREFIX | DT_EXPANDTABS, kWrapTextFlags = DT_WORDBREAK | DT_EDITCONTROL;
// Markup starts a pixel into the cell's left margin.
inline constexpr int kMarkupLeftReach = 1;

// The tag around a found text, put in by the search and the selection's highlights and taken
// out by either.
inline constexpr const char* kHighlightTag = "hi";

// ---- The arrow windows (arrows_) ----------------------------------------------------------
// By the direction each points, the order they are made in.
enum TArrow { kArrowUp, kArrowDown, kArrowRight, kArrowLeft };
inline constexpr int kArrowSize = 11;
inline constexpr int kArrowAbove = 8, kArrowBeside = 10;  // the second arrow's offset from its cell

}  // namespace ksq_grid_internal
