// Six-bit texts come from settings: any text decodes or raises EConvertError, and what
// decodes encodes back to a text that decodes to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "SysUtils.h"
#include "VmrUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const std::string bytes = SixBitDecode(text);
    if (SixBitDecode(SixBitEncode(bytes)) != bytes) std::abort();
    if (KeyedDecode(KeyedEncode(bytes, 31406), 31406) != bytes) std::abort();
  } catch (const EConvertError&) {
  }
  return 0;
}
