/*
 * Turns the target clock and a chip's factor into a divider byte, clamped at both ends.
 */
#include "ClockDivider.h"

#include "ProgState.h"

#include <algorithm>
#include <cmath>

std::optional<std::uint8_t> SpiClockDivider(std::uint32_t Factor) {
  if (!(TargetClockMHz > 0) || !std::isfinite(TargetClockMHz)) return std::nullopt;
  double x = (Factor * 96.0 / TargetClockMHz - 310.0) / 48.0;
  if (x < 0) x = -1;
  // Factor 16 at 1 MHz: (1536 - 310) / 48 = 25.5, cut to 25, gives 27; a negative x gives 1.
  const double divider = std::trunc(x) + 2;
  return static_cast<std::uint8_t>(std::min(divider, 255.0));
}
