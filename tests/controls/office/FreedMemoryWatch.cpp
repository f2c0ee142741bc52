/*
 * Replaces the program's global operator new and delete with versions built on malloc, so that
 * frees can be diverted. While the watching flag is up, GiveBack zeroes a block and enters it in a
 * table instead of freeing it; WrittenBlocks scans that table, and the watch's destructor lowers
 * the flag, frees the held blocks and empties the table. Flag and table belong to the program, not
 * to a watch object, so only one watch should live at a time: the first to end would stop and
 * empty them for both.
 */
#include "FreedMemoryWatch.h"

#include <malloc.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace {

struct THeldBlock {
  unsigned char* Bytes;
  std::size_t Size;
};

// Held in a fixed table, since a growing one would allocate inside operator delete; a block
// freed once the table is full is given back at once, unwatched.
constexpr std::size_t MaxHeldBlocks = 1 << 16;
std::array<THeldBlock, MaxHeldBlocks> held;
std::size_t heldCount = 0;
std::atomic<bool> watching{false};
std::mutex heldLock;

void* Take(std::size_t Size) {
  // Zero bytes become one, since malloc(0) may return null and would pass here for a full heap.
  if (void* block = std::malloc(Size ? Size : 1)) return block;
  throw std::bad_alloc();
}

void GiveBack(void* Block) noexcept {
  if (!Block) return;
  if (watching.load()) {
    std::lock_guard<std::mutex> guard(heldLock);
    if (heldCount < MaxHeldBlocks) {
      // The heap's own size, since plain delete is given none.
      const std::size_t size = _msize(Block);
      std::memset(Block, 0, size);
      held[heldCount++] = {static_cast<unsigned char*>(Block), size};
      return;
    }
  }
  std::free(Block);
}

}  // namespace

TFreedMemoryWatch::TFreedMemoryWatch() { watching.store(true); }

TFreedMemoryWatch::~TFreedMemoryWatch() {
  watching.store(false);
  std::lock_guard<std::mutex> guard(heldLock);
  for (std::size_t i = 0; i < heldCount; ++i) std::free(held[i].Bytes);
  heldCount = 0;
}

std::size_t TFreedMemoryWatch::WrittenBlocks() const {
  std::lock_guard<std::mutex> guard(heldLock);
  // A block counts once however many of its bytes were written; a write of zeros goes unseen.
  return static_cast<std::size_t>(std::count_if(held.begin(), held.begin() + heldCount, [](const THeldBlock& b) {
    return std::any_of(b.Bytes, b.Bytes + b.Size, [](unsigned char c) { return c != 0; });
  }));
}

void* operator new(std::size_t Size) { return Take(Size); }
void* operator new[](std::size_t Size) { return Take(Size); }
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept { return std::malloc(Size ? Size : 1); }
void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept { return std::malloc(Size ? Size : 1); }
void operator delete(void* Block) noexcept { GiveBack(Block); }
void operator delete[](void* Block) noexcept { GiveBack(Block); }
void operator delete(void* Block, std::size_t) noexcept { GiveBack(Block); }
void operator delete[](void* Block, std::size_t) noexcept { GiveBack(Block); }
void operator delete(void* Block, const std::nothrow_t&) noexcept { GiveBack(Block); }
void operator delete[](void* Block, const std::nothrow_t&) noexcept { GiveBack(Block); }
