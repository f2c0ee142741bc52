// The fifteen supported chips and their signature bytes: names the chip that the
// programmer finds.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

struct TChipTableEntry {
  const char* Name;
  // Bytes 0-2: the signature bytes (0x1E first); byte 3: how many identify the chip.
  std::array<std::uint8_t, 4> Signature;
};

extern const std::array<TChipTableEntry, 15> ChipTable;

inline constexpr const char* UnknownChipName = "Unknown !";

// The name of the first entry whose first Count signature bytes equal Signature's,
// else "Unknown !". Count is at most 3 and Signature holds at least Count bytes.
void ChipNameFromSignature(int Count, std::span<const std::uint8_t> Signature, std::string& Name);
