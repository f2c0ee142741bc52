// Single bits of a bit array: bit n lives in 32-bit word n / 32 at bit n mod 32, least
// significant first. A bit outside the array raises EWbrError.
#pragma once

#include <cstdint>
#include <span>

void SetBit(std::span<uint32_t> bits, int64_t bit);
bool TestBit(std::span<const uint32_t> bits, int64_t bit);
