/*
 * Seek32 picks the origin by table index and calls the virtual Seek, so a descendant overriding
 * Seek alone serves both widths.
 */
#include "WbrStreams.h"

CLASSLIB_IMPLEMENT(TWbrStream)

int32_t TWbrStream::Seek32(int32_t offset, uint16_t origin) {
  static constexpr TSeekOrigin kOrigins[] = {soBeginning, soCurrent, soEnd};
  if (origin > 2) return -1;
  int64_t result = Seek(offset, kOrigins[origin]);
  return result < 0 || result > INT32_MAX ? -1 : static_cast<int32_t>(result);
}

int64_t TWbrStream::Seek(int64_t, TSeekOrigin) { return -1; }

void TWbrStream::SetSize(int64_t) {}
