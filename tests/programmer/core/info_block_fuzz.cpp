// libFuzzer target: the information-block decoder takes any 1024 bytes from the
// programmer without reading outside them; every line it gives is one of its kinds.
#include "InfoBlock.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::array<std::uint8_t, InfoBlockSize> block;
  block.fill(0xFF);
  std::copy_n(data, std::min(size, block.size()), block.begin());
  const auto lines = DecodeInfoBlock(block);
  if (lines.empty() || !lines[0].starts_with("VERSION:$") || lines.size() > InfoBlockSize) std::abort();
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (!line.starts_with("BYTE:") && !line.starts_with("WORD:") && !line.starts_with("DWORD:") &&
        !line.starts_with("STRING:"))
      std::abort();
  }
  return 0;
}
