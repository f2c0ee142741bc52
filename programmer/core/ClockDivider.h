// The SPI clock divider byte the chip forms send on entering programming mode,
// chosen from the user's target clock so the SPI clock stays slow enough.
#pragma once

#include <cstdint>
#include <optional>

// Factor is the chip's constant (16 for most, 48 for KV220 and KV230); the
// target clock is TargetClockMHz. A clock that is not above 0 has no divider.
// The slowest dividers saturate at 255 instead of wrapping to fast ones.
std::optional<std::uint8_t> SpiClockDivider(std::uint32_t Factor);
