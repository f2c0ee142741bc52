// A system stream (IStream) over a block of global memory: image lists, OLE pictures and
// GDI+ read and write their data through one, so the block and the stream have one owner.
#pragma once

#include <windows.h>

#include <objidl.h>

#include <cstddef>

class GlobalStream {
 public:
  // Takes over memory, which the stream frees with itself; null makes a growing block.
  // Get() is null when the stream cannot be made (the block is freed then too).
  explicit GlobalStream(HGLOBAL memory);
  ~GlobalStream();
  GlobalStream(const GlobalStream&) = delete;
  GlobalStream& operator=(const GlobalStream&) = delete;
  IStream* Get() const { return stream_; }
  // What making the stream answered.
  HRESULT Result() const { return result_; }

  // A movable block holding a copy of size bytes; null when it cannot be had.
  static HGLOBAL CopyToBlock(const void* bytes, size_t size);

 private:
  IStream* stream_ = nullptr;
  HRESULT result_ = S_OK;
};
