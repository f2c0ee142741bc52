/*
 * Compresses written bytes with deflate into a staging buffer that goes to the destination
 * whenever it fills. The base class owns the buffer and refuses the stream operations; the zlib
 * class overrides all of them but Read around one z_stream, whose next_out and avail_out track
 * what is staged. The first Write starts deflate and FinishDeflate ends the data; a further Write
 * then needs RestartStream first, or zlib's stream error is raised. The destination is not owned
 * and must outlive the stream, since the destructor may still write to it.
 */
#include "WbrCompression.h"

CLASSLIB_IMPLEMENT(EWbrCompressionError)
CLASSLIB_IMPLEMENT(TWbrCompressionStream)
CLASSLIB_IMPLEMENT(TWbrCompressStream)
CLASSLIB_IMPLEMENT(TWbrZLibCompressStream)

namespace {
constexpr uint32_t kStagingSize = 131072;

[[noreturn]] void Unsupported(const char* operation) {
  throw EWbrCompressionError(Format("%s is not an supported operation.", {operation}));
}
}  // namespace

int ZLibCheck(int result) {
  // clang-format off
  static const char* const kNames[] = {"ERRNO", "Stream error", "data error", "memory error", "buffer error",
                                       "version error"};
  // clang-format on
  if (result >= 0) return result;
  // Codes -1 to -6 map to indexes 0 to 5: -3 gives "data error", while -7 falls through to the
  // unknown text.
  if (result >= -6) throw EWbrCompressionError(Format("zlib returned: %s", {kNames[-result - 1]}));
  throw EWbrCompressionError(Format("zLib returned: unknown error (%d)", {result}));
}

// ==== The staging base ========================================================================
TWbrCompressionStream::TWbrCompressionStream(TStream* destination) : destination_(destination) {
  ResizeBuffer(kStagingSize);
}

TWbrCompressionStream::~TWbrCompressionStream() { ResizeBuffer(0); }

int32_t TWbrCompressionStream::Read(void*, int32_t) { Unsupported("read"); }
int32_t TWbrCompressionStream::Write(const void*, int32_t) { Unsupported("write"); }
int64_t TWbrCompressionStream::Seek(int64_t, TSeekOrigin) { Unsupported("seek"); }
void TWbrCompressionStream::RestartStream() { Unsupported("reset"); }

uint32_t TWbrCompressionStream::ResizeBuffer(uint32_t size) {
  buffer_ = std::vector<uint8_t>(size);
  return size;
}

void TWbrCompressionStream::NotifyProgress(TObject* sender) { OnBufferWritten(sender); }

// ==== zlib ====================================================================================
TWbrZLibCompressStream::TWbrZLibCompressStream(TStream* destination, int level)
    : TWbrCompressStream(destination), level_(level) {
  // The base constructor ran its own ResizeBuffer, not the override below, so zlib's output fields
  // are still unset.
  stream_.next_out = Buffer();
  stream_.avail_out = BufferSize();
}

TWbrZLibCompressStream::~TWbrZLibCompressStream() {
  // A destructor cannot pass a failure on: callers that must know call FinishDeflate first.
  try {
    FinishDeflate();
  } catch (const Exception&) {
  }
  if (!started_) return;
  stream_.next_in = stream_.next_out = nullptr;
  stream_.avail_in = stream_.avail_out = 0;
  deflateEnd(&stream_);
}

uint32_t TWbrZLibCompressStream::ResizeBuffer(uint32_t size) {
  // zlib writes into the buffer: what it staged goes out first, then it gets the new one.
  if (started_) WriteStaged();
  TWbrCompressStream::ResizeBuffer(size);
  stream_.next_out = Buffer();
  stream_.avail_out = BufferSize();
  return size;
}

void TWbrZLibCompressStream::StartDeflate() {
  ZLibCheck(deflateInit2_(&stream_, level_, method_, windowBits_, memoryLevel_, strategy_, ZLIB_VERSION,
                          static_cast<int>(sizeof stream_)));
  // Set only after a successful start, so a failed one leaves the destructor nothing to finish or
  // end.
  started_ = true;
}

uint32_t TWbrZLibCompressStream::WriteStaged() {
  // avail_out counts free bytes: 131000 free of 131072 means 72 are staged.
  uint32_t staged = BufferSize() - stream_.avail_out;
  Destination()->WriteBuffer(Buffer(), static_cast<int32_t>(staged));
  NotifyProgress(this);
  stream_.next_out = Buffer();
  stream_.avail_out = BufferSize();
  return staged;
}

int32_t TWbrZLibCompressStream::Write(const void* buffer, int32_t count) {
  if (count < 0) return 0;
  if (!started_) StartDeflate();
  stream_.next_in = static_cast<Bytef*>(const_cast<void*>(buffer));
  stream_.avail_in = static_cast<uInt>(count);
  while (stream_.avail_in > 0) {
    ZLibCheck(deflate(&stream_, Z_NO_FLUSH));
    // Emptied at once, because deflate called with no output space returns a buffer error, which
    // ZLibCheck raises.
    if (BufferFull()) WriteStaged();
  }
  return count;
}

int64_t TWbrZLibCompressStream::Seek(int64_t offset, TSeekOrigin origin) {
  if (offset == 0 && origin == soCurrent) return static_cast<int64_t>(stream_.total_in);
  if (offset == 0 && origin == soBeginning && stream_.total_in == 0) return 0;
  return TWbrCompressStream::Seek(offset, origin);
}

uint32_t TWbrZLibCompressStream::FinishDeflate() {
  if (!started_) return 0;
  stream_.next_in = nullptr;
  stream_.avail_in = 0;
  uint32_t written = 0;
  while (ZLibCheck(deflate(&stream_, Z_FINISH)) != Z_STREAM_END && BufferFull()) written += WriteStaged();
  // Sends the partly filled last buffer; when finishing a second time nothing is staged and
  // nothing is written.
  if (stream_.avail_out < BufferSize()) written += WriteStaged();
  return written;
}

void TWbrZLibCompressStream::RestartStream() {
  if (!started_) return;
  FinishDeflate();
  // The reset keeps zlib's memory and started_ stays true, so the next Write skips StartDeflate;
  // total_in returns to 0.
  ZLibCheck(deflateReset(&stream_));
}
