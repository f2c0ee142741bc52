/*
 * Matches the signature bytes read from a chip against a fixed table, in table order, and the
 * first match supplies the name. Too few bytes, or no match, gives the unknown name instead.
 */
#include "ChipTable.h"

#include <algorithm>

const std::array<TChipTableEntry, 15> ChipTable{{
    {"KV320", {0x1E, 0x27, 0xFF, 3}},
    {"KV330", {0x1E, 0x28, 0xFF, 3}},
    {"KV340", {0x1E, 0x29, 0xFF, 3}},
    {"KV350", {0x1E, 0x40, 0xFF, 3}},
    {"KV360", {0x1E, 0x42, 0xFF, 3}},
    {"KV300", {0x1E, 0x25, 0xFF, 3}},
    {"KV310", {0x1E, 0x45, 0xFF, 3}},
    {"KV200", {0x1E, 0x51, 0x06, 3}},
    {"KV210", {0x1E, 0x52, 0x06, 3}},
    {"KV270", {0x1E, 0x54, 0xFF, 3}},
    {"KV220", {0x1E, 0x53, 0x00, 3}},
    {"KV250", {0x1E, 0x23, 0xFF, 3}},
    {"KV260", {0x1E, 0x43, 0xFF, 3}},
    {"KV230", {0x1E, 0x72, 0x00, 3}},
    {"KV240", {0x1E, 0x73, 0x00, 2}},
}};

void ChipNameFromSignature(int Count, std::span<const std::uint8_t> Signature, std::string& Name) {
  // Only the three signature bytes can be compared; byte 3 is a count, not a signature byte.
  const auto compared = static_cast<std::size_t>(std::clamp(Count, 0, 3));
  if (Signature.size() < compared) {
    Name = UnknownChipName;
    return;
  }
  const auto bytes = Signature.first(compared);
  // The second signature bytes all differ, so comparing two bytes is enough to tell the entries
  // apart: 1E 73 finds KV240. With a Count of 0 or less nothing is compared and the first entry,
  // KV320, matches.
  for (const auto& entry : ChipTable) {
    if (std::equal(bytes.begin(), bytes.end(), entry.Signature.begin())) {
      Name = entry.Name;
      return;
    }
  }
  Name = UnknownChipName;
}
