#include "InfoBlock.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string_view>

namespace {

std::optional<std::string_view> NumberPrefix(std::uint8_t Type) {
  switch (Type) {
    case InfoByte: return "BYTE:";
    case InfoWord: return "WORD:";
    case InfoDword: return "DWORD:";
    default: return std::nullopt;
  }
}

// Data bytes most significant first, held in 32 bits: of longer data the last four count.
std::uint32_t BigEndianValue(std::span<const std::uint8_t> Data) {
  std::uint32_t value = 0;
  for (const std::uint8_t byte : Data) value = value << 8 | byte;
  return value;
}

}  // namespace

std::vector<std::string> DecodeInfoBlock(std::span<const std::uint8_t, InfoBlockSize> Block) {
  std::vector<std::string> lines;
  char version[20];
  std::snprintf(version, sizeof version, "VERSION:$%08X",
                BigEndianValue(std::array<std::uint8_t, 4>{Block[3], Block[2], Block[1], Block[0]}));
  lines.emplace_back(version);

  std::size_t position = 4;
  while (position < Block.size() && Block[position] != InfoEnd) {
    const std::uint8_t type = Block[position];
    const auto prefix = NumberPrefix(type);
    if (!prefix && type != InfoString) {
      ++position;  // an unknown type byte is skipped on its own
      continue;
    }
    if (position + 1 >= Block.size()) break;  // no room left for the length byte
    const std::size_t length = Block[position + 1];
    const std::size_t start = position + 2;
    // An item running past the block ends the walk; only its bytes inside the block count.
    const auto data = Block.subspan(std::min(start, Block.size()),
                                    std::min(start + length, Block.size()) - std::min(start, Block.size()));
    if (prefix) lines.push_back(std::string(*prefix) + std::to_string(BigEndianValue(data)));
    else lines.push_back("STRING:" + std::string(data.begin(), data.end()));
    position = start + length;
  }
  return lines;
}
