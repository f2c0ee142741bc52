// libFuzzer target: the Intel HEX reader takes any bytes as a file, into both
// images, without reading or writing outside them.
#include "IntelHex.h"
#include "ProgState.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::vector<std::uint8_t> code(CodeImageSize), data64(DataImageSize);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto codeResult = ParseHex(text, HexImageKind::Code, code);
  const auto dataResult = ParseHex(text, HexImageKind::Data, data64);
  // Both readers accept and reject the same lines; they differ only in what they store.
  if (codeResult.Ok != dataResult.Ok || codeResult.Line != dataResult.Line) std::abort();
  return 0;
}
