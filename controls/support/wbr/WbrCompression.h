// Write-only compression streams: a staging buffer of 128 KB, written to the destination only
// when full or when the stream finishes, and zlib's deflate (zlib format: window 15, memory
// level 8) through deflateInit2_, deflate, deflateReset and deflateEnd only. Deflate starts
// with the first write, so a stream never written to produces nothing at all. FinishDeflate
// completes the compressed data and reports failures; freeing the stream finishes it too, but
// cannot report them.
//
//   TWbrZLibCompressStream packed(&destination, -1);   // zlib's default level
//   packed.WriteBuffer(data, size);
//   packed.FinishDeflate();                             // destination holds the zlib stream
#pragma once

#include <zlib.h>

#include <cstdint>
#include <vector>

#include "WbrBase.h"
#include "WbrStreams.h"

CLASSLIB_EXCEPTION(EWbrCompressionError, EWbrError)

class TWbrCompressionStream : public TWbrStream {
  CLASSLIB_CLASS(TWbrCompressionStream, TWbrStream)
  ~TWbrCompressionStream() override;

  // "read is not an supported operation." and the like (the texts as they stand).
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  virtual void RestartStream();
  // A new, empty staging buffer of that size (none for 0); answers the size.
  virtual uint32_t ResizeBuffer(uint32_t size);
  virtual void NotifyProgress(TObject* sender);

  TNotifyEvent OnBufferWritten;
  uint32_t BufferSize() const { return static_cast<uint32_t>(buffer_.size()); }

 protected:
  explicit TWbrCompressionStream(TStream* destination);
  uint8_t* Buffer() { return buffer_.data(); }
  TStream* Destination() const { return destination_; }

 private:
  std::vector<uint8_t> buffer_;
  TStream* destination_;
};

class TWbrCompressStream : public TWbrCompressionStream {
  CLASSLIB_CLASS(TWbrCompressStream, TWbrCompressionStream)
  // Writes what is still staged and ends the compressed data; answers the bytes written.
  virtual uint32_t FinishDeflate() = 0;

 protected:
  using TWbrCompressionStream::TWbrCompressionStream;
};

class TWbrZLibCompressStream : public TWbrCompressStream {
  CLASSLIB_CLASS(TWbrZLibCompressStream, TWbrCompressStream)
  // level: -1 for zlib's default, else 0..9. Nothing is written and zlib not started yet.
  TWbrZLibCompressStream(TStream* destination, int level);
  // Finishes and ends the zlib stream.
  ~TWbrZLibCompressStream() override;

  int32_t Write(const void* buffer, int32_t count) override;
  // Offset 0 from the current position: the input taken so far; offset 0 from the beginning
  // while nothing was taken: 0. Anything else raises.
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  uint32_t FinishDeflate() override;
  // The next write begins a second zlib stream on the same destination.
  void RestartStream() override;
  // What zlib staged is written first, and zlib gets the new buffer.
  uint32_t ResizeBuffer(uint32_t size) override;

 private:
  void StartDeflate();
  // Writes the staged bytes and hands zlib the empty buffer again; answers their count.
  uint32_t WriteStaged();
  bool BufferFull() const { return stream_.avail_out == 0; }

  int windowBits_ = 15, memoryLevel_ = 8, method_ = Z_DEFLATED, strategy_ = Z_DEFAULT_STRATEGY;
  bool started_ = false;
  int level_;
  z_stream stream_{};
};

// Answers a zlib result of 0 or above; raises EWbrCompressionError with zlib's name for a
// negative one.
int ZLibCheck(int result);
