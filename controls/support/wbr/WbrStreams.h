// The utility library's stream base: the 32-bit stream operations of the platform routed to
// the 64-bit ones its descendants implement.
#pragma once

#include <cstdint>

#include "Classes.h"

class TWbrStream : public TStream {
  CLASSLIB_CLASS(TWbrStream, TStream)
  // Origins 0, 1 and 2 (beginning, current, end) go to the 64-bit seek with the offset
  // sign-extended; any other origin, and a result outside 0..2,147,483,647, give -1.
  int32_t Seek32(int32_t offset, uint16_t origin);
  void SetSize32(int32_t size) { SetSize(size); }
  // The base answers -1 and ignores sizes: descendants say what they support.
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t size) override;

 protected:
  TWbrStream() = default;
};
