/*
 * Sets and tests single bits in a span of 32-bit words, with WordOf checking the range before
 * either routine touches the array.
 */
#include "WbrLogic.h"

#include "WbrBase.h"

namespace {
size_t WordOf(size_t words, int64_t bit) {
  if (bit < 0 || static_cast<uint64_t>(bit) / 32 >= words)
    throw EWbrError(Format("Bit %d is outside the bit array", {bit}));
  return static_cast<size_t>(bit / 32);
}

// Bit 37 lies in word 1 with the mask 1 << 5, or 0x20.
uint32_t MaskOf(int64_t bit) { return uint32_t(1) << (bit % 32); }
}  // namespace

void SetBit(std::span<uint32_t> bits, int64_t bit) {
  size_t word = WordOf(bits.size(), bit);
  bits[word] |= MaskOf(bit);
}

bool TestBit(std::span<const uint32_t> bits, int64_t bit) {
  size_t word = WordOf(bits.size(), bit);
  return bits[word] & MaskOf(bit);
}
