// Freed memory held back and watched, as the address sanitizer this program cannot be built
// with would: while a TFreedMemoryWatch lives, every block given back through operator delete
// is filled with zeros and kept from reuse, so a write through a pointer to a freed object
// lands in it, where WrittenBlocks() finds it. The blocks are given back when the watch ends.
// The program's global operator new and delete are FreedMemoryWatch.cpp's.
#pragma once

#include <cstddef>

class TFreedMemoryWatch {
 public:
  TFreedMemoryWatch();
  ~TFreedMemoryWatch();
  TFreedMemoryWatch(const TFreedMemoryWatch&) = delete;
  TFreedMemoryWatch& operator=(const TFreedMemoryWatch&) = delete;

  // The blocks freed since the watch began that hold a byte other than zero.
  std::size_t WrittenBlocks() const;
};
