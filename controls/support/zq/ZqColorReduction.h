// The colour reductions of the bitmap conversion: 24-bit pixels to 8-bit palette indexes by
// one of six methods. Nothing here needs <windows.h>, so the sums run natively under the
// sanitizers.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace zqcolor {

enum TReduction : uint8_t {
  rmPopularity,  // the most frequent colours
  rmMedianCut,   // up to 256 boxes of 4-bit colour cells
  rmFixed224,    // 7 red x 8 green x 4 blue levels
  rmFixed216,    // 6 x 6 x 6 levels
  rmRamps,       // three ramps of 64 levels, one channel per pixel in turn
  rmGrayscale,   // 256 grey levels
};

struct TReduced {
  std::array<uint8_t, 256 * 4> Palette{};  // blue, green, red, 0 per entry
  std::vector<uint8_t> Indexes;            // one per pixel, rows top down
  uint32_t ColorsUsed = 0;                 // what the file's header says (0: not counted)
};

// bits: 24-bit rows, bottom row first, each stride bytes (a 24-bit bitmap file's pixels).
TReduced Reduce(const uint8_t* bits, int width, int height, int stride, TReduction method);

// The nearest level's index per channel value (the lowest index wins a tie), for the level
// tables of 4, 6, 7 and 8 levels.
uint8_t NearestLevel(int levels, uint8_t value);

}  // namespace zqcolor
