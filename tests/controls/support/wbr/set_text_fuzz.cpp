// Set texts come from stored values: any text either fills a set of an enumeration, of an
// integer range or of characters within the set's own bytes (exactly that many are
// allocated, so a write beyond them stops the run) or raises; what reads back writes the
// same text again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "WbrRTTI.h"

enum TFuzzFruit { ffApple, ffBanana, ffCherry };
CLASSLIB_ENUM(TFuzzFruit, "ffApple", "ffBanana", "ffCherry")

namespace {
const TTypeInfo* Range() {
  static const TTypeInfo t = TypInfo_MakeInteger("TFuzzRange", 13, 90);
  return &t;
}

void Check(const TTypeInfo* setType, const std::string& text) {
  std::vector<uint8_t> value(static_cast<size_t>(SetByteSize(setType)));
  try {
    TextToSet(setType, value.data(), text);
  } catch (const Exception&) {
    return;
  }
  std::vector<uint8_t> again(value.size());
  for (bool ranges : {false, true}) {
    TextToSet(setType, again.data(), SetToText(setType, value.data(), true, ranges));
    if (again != value) std::abort();
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  Check(TTypeOf<TSet<TFuzzFruit>>::Info(), text);
  Check(TypeInfoSetOf(Range()), text);
  Check(TypeInfoSetOf(TypeInfoChar()), text);
  return 0;
}
