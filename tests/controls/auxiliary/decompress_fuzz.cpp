// Compressed blocks come from list files and stored forms: any bytes either restore within
// a chunk's room or raise EReadError, and a single chunk never writes past its capacity.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Classes.h"
#include "SysUtils.h"
#include "VmrCompress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemoryStream source, plain;
  if (size) source.WriteBuffer(data, static_cast<int32_t>(size));
  source.SetPosition(0);
  try {
    DecompressStream(&source, &plain);
  } catch (const EReadError&) {
  }
  // The bytes as one chunk, into an output of exactly the capacity (the sanitizer sees any
  // write past it); what restores compresses and restores again to the same bytes.
  const size_t capacity = size ? data[0] * 64u : 0;
  std::vector<uint8_t> out(capacity);
  try {
    out.resize(DecompressChunk(data, size, out.data(), capacity));
  } catch (const EReadError&) {
    return 0;
  }
  std::vector<uint8_t> packed(out.size() + kVmrChunkMargin), again(out.size());
  packed.resize(CompressChunk(out.data(), packed.data(), out.size()));
  if (DecompressChunk(packed.data(), packed.size(), again.data(), again.size()) != out.size() || again != out)
    std::abort();
  return 0;
}
