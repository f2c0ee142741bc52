// Reading dropped blocks within their size (see ksgddBlocks.h). No windows here: the native
// tests and the fuzz target run it.
#include "ksgddBlocks.h"

#include <algorithm>
#include <cstring>

namespace {
// The dropped-files header: names offset, drop point (two 32-bit values), non-client flag,
// wide flag; all 32-bit little-endian.
constexpr size_t kFilesHeaderSize = 20;
constexpr size_t kNamesOffsetAt = 0;
constexpr size_t kWideFlagAt = 16;

uint32_t ReadUInt32(const uint8_t* data) {
  return static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 | static_cast<uint32_t>(data[2]) << 16 |
         static_cast<uint32_t>(data[3]) << 24;
}

// The names from pos on, up to an empty name or one the block's end cuts off.
template <typename Char>
std::vector<std::basic_string<Char>> ReadNames(const uint8_t* data, size_t size, size_t pos) {
  std::vector<std::basic_string<Char>> names;
  std::basic_string<Char> name;
  for (; pos + sizeof(Char) <= size; pos += sizeof(Char)) {
    Char c{};
    if constexpr (sizeof(Char) == 1) c = static_cast<Char>(data[pos]);
    else c = static_cast<Char>(data[pos] | data[pos + 1] << 8);
    if (c != 0) {
      name += c;
      continue;
    }
    if (name.empty()) break;
    names.push_back(std::move(name));
    name.clear();
  }
  return names;
}
}  // namespace

std::string ReadDroppedText(const uint8_t* data, size_t size) {
  if (data == nullptr) return {};
  const uint8_t* end = std::find(data, data + size, 0);
  return std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(end - data));
}

int32_t ReadDroppedColumn(const uint8_t* data, size_t size) {
  if (data == nullptr || size < sizeof(int32_t)) return -1;
  return static_cast<int32_t>(ReadUInt32(data));
}

TDroppedFiles ReadDroppedFiles(const uint8_t* data, size_t size) {
  TDroppedFiles files;
  if (data == nullptr || size < kFilesHeaderSize) return files;
  const uint32_t offset = ReadUInt32(data + kNamesOffsetAt);
  files.Wide = ReadUInt32(data + kWideFlagAt) != 0;
  // Names inside the header would read its numbers as a name.
  if (offset < kFilesHeaderSize || offset >= size) return files;
  if (files.Wide) files.WideNames = ReadNames<char16_t>(data, size, offset);
  else files.Names = ReadNames<char>(data, size, offset);
  return files;
}
