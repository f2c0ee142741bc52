/*
 * Hands out malloc blocks and records each one, so that a block given back is freed at once and
 * the rest go with the object.
 */
#include "parser_memory.h"

#include <algorithm>
#include <cstdlib>
#include <new>

ParserMemory::~ParserMemory() {
  for (void* block : held_) std::free(block);
}

void* ParserMemory::take(std::size_t size) {
  void* block = std::malloc(size);
  if (!block) return nullptr;
  try {
    held_.push_back(block);
  } catch (const std::bad_alloc&) {
    std::free(block);
    return nullptr;
  }
  return block;
}

void ParserMemory::give_back(void* block) {
  held_.erase(std::remove(held_.begin(), held_.end(), block), held_.end());
  std::free(block);
}
