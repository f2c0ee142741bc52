// The version-resource parser takes whatever a file's resource holds: it must raise its
// own error for damaged input and never read outside the buffer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "WbrFileVersionInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    TWbrFileVersionInfo info(std::vector<uint8_t>(data, data + size));
    for (int key = 1; key <= 12; ++key) info.VersionKeyValue(key);
  } catch (const EWbrFileVersionInfoError&) {
  }
  return 0;
}
