// Test helper: the data records of an Intel HEX file as one image from address 0.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Places each type 0 record at its 16-bit address and fills gaps with zeros; a file that cannot be
// opened gives an empty image, and checksums are not compared.
inline std::vector<std::uint8_t> read_intel_hex(const std::filesystem::path& path) {
  std::vector<std::uint8_t> image;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    // The shortest record has 11 characters: the colon and five two-digit bytes.
    if (line.size() < 11 || line[0] != ':') continue;
    auto byte_at = [&](std::size_t i) { return std::stoi(line.substr(1 + 2 * i, 2), nullptr, 16); };
    const int count = byte_at(0);
    const int address = byte_at(1) * 256 + byte_at(2);
    if (byte_at(3) != 0) continue;
    if (image.size() < static_cast<std::size_t>(address + count)) image.resize(address + count);
    for (int i = 0; i < count; ++i) image[address + i] = static_cast<std::uint8_t>(byte_at(4 + i));
  }
  return image;
}
