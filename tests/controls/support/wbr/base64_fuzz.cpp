// The Base64 decoder reads stored values and names: any text either decodes within the
// size it promises or raises EConvertError; what decodes encodes back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "SysUtils.h"
#include "WbrMime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    std::string bytes = Base64DecodeText(text);
    if (bytes.size() > Base64DecodedSize(size)) std::abort();
    if (Base64DecodeText(Base64EncodeText(bytes)) != bytes) std::abort();
  } catch (const EConvertError&) {
  }
  return 0;
}
