// Colour names of the component library: the 20 standard colours, a 40-colour palette and
// the 30 system colours, each with its constant name and the text shown to users. Each table
// keeps its own values (the palette's "clLime" is not the standard one) and its own order.
#pragma once

#include <array>
#include <cstdint>

struct TDefColorItem {
  uint32_t Value;  // 0x00BBGGRR, or 0xFF0000nn for system colour nn
  const char* Constant;
  const char* Description;
};

extern const std::array<TDefColorItem, 20> StandardColorTable;
extern const std::array<TDefColorItem, 40> PaletteColorTable;
extern const std::array<TDefColorItem, 30> SystemColorTable;
