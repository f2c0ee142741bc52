// How the office controls round (their sources share it; no public header includes it).
#pragma once

#include <cmath>

// Halves to even, as every floating value of these controls is rounded.
inline int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }
