#include "SimSocketFiles.h"

#include <algorithm>
#include <string_view>

#include "WholeFiles.h"

namespace {
struct SocketMemory {
  const char* Suffix;
  std::vector<std::uint8_t> SimChip::*Bytes;
};

constexpr SocketMemory kSocketMemories[] = {
    {"", &SimChip::Code},
    {".data", &SimChip::Data},
    {".lock", &SimChip::Lock},
    {".fuses", &SimChip::Fuses},
};
}  // namespace

void LoadSocketFiles(SimChip& chip, const std::string& codeFile) {
  for (const SocketMemory& memory : kSocketMemories) {
    TWholeFile file(codeFile + memory.Suffix);
    const std::string bytes = file.Read();
    std::vector<std::uint8_t>& into = chip.*memory.Bytes;
    std::copy_n(bytes.begin(), std::min(bytes.size(), into.size()), into.begin());
  }
}

void SaveSocketFiles(const SimChip& chip, const std::string& codeFile) {
  for (const SocketMemory& memory : kSocketMemories) {
    const std::vector<std::uint8_t>& bytes = chip.*memory.Bytes;
    ReplaceWholeFile(codeFile + memory.Suffix,
                     std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
}
