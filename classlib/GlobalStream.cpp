/*
 * Joins a movable global block to a COM stream over it: a block from CopyToBlock can go straight
 * to the constructor, and passing TRUE there makes the stream's last Release free the block.
 */
#include "GlobalStream.h"

#include <cstring>

GlobalStream::GlobalStream(HGLOBAL memory) {
  result_ = CreateStreamOnHGlobal(memory, TRUE, &stream_);
  if (FAILED(result_)) {
    if (memory) GlobalFree(memory);
    stream_ = nullptr;
  }
}

GlobalStream::~GlobalStream() {
  if (stream_) stream_->Release();
}

HGLOBAL GlobalStream::CopyToBlock(const void* bytes, size_t size) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!memory) return nullptr;
  if (size > 0) {
    void* target = GlobalLock(memory);
    if (!target) {
      GlobalFree(memory);
      return nullptr;
    }
    std::memcpy(target, bytes, size);
    GlobalUnlock(memory);
  }
  return memory;
}
