/*
 * Compresses data in chunks with back references and byte runs, and expands it again.
 * CompressStream cuts the input into chunks and writes each with a length in front, after a field
 * holding the total; DecompressStream walks the same layout and checks the lengths before using
 * them. Inside a compressed chunk, 16-bit command words tell literals from copies, each word
 * standing before the up to 16 items it describes. A chunk that would not shrink is stored as it
 * is behind a flag byte.
 */
#include "VmrCompress.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "Classes.h"
#include "SysUtils.h"
#include "VmrReadFaults.h"

namespace {
constexpr uint8_t kStoredFlag = 0x80;
constexpr uint8_t kCompressedFlag = 0x40;
constexpr uint16_t kNoPosition = 0xFFFF;
// Distances have 12 bits in a copy item.
constexpr size_t kMaxDistance = 4095;
constexpr size_t kMinMatch = 3;
// The length is kept in 4 bits as the excess over kMinMatch, so 3 + 15 is the most it can express.
constexpr size_t kMaxMatch = 18;
constexpr size_t kMinRun = 16;
// The excess over kMinRun stays below 4096, so the upper four bits of a run item's second byte are
// zero. The reader depends on this, since it recognises a run by a distance of 0.
constexpr size_t kMaxRun = 4095;
// A chunk as read from a block: a compressed chunk of kVmrChunkSize input bytes and the
// compressor's margin.
constexpr size_t kChunkRoom = kVmrChunkSize + kVmrChunkMargin;

// Reads three bytes, which the caller must have available, and gives an index from 0 to 4095.
size_t HashOf(const uint8_t* s) {
  uint32_t v = ((uint32_t(s[0]) << 4 ^ s[1]) << 4 ^ s[2]) * 40543u;
  return (v >> 4) & 0xFFF;
}

void PutBigEndian(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value >> 8);
  at[1] = static_cast<uint8_t>(value);
}

size_t RunLength(const uint8_t* source, size_t position, size_t size) {
  size_t n = 1;
  while (n < kMaxRun && position + n < size && source[position + n] == source[position]) ++n;
  return n;
}

// The writer's state inside one chunk.
struct ChunkWriter {
  uint8_t* Out;
  // Byte 0 is the chunk's flag and bytes 1 and 2 are kept for the first command word.
  size_t Y = 3;        // next output byte
  size_t Z = 1;        // where the current command word goes
  unsigned Items = 0;  // items under the current word
  uint16_t Command = 0;

  // Room for a new word is taken only when another item really follows, so a chunk never ends in
  // an unused word. The reader fetches its words at the same points.
  void StartItem() {
    if (Items > 15) {
      PutBigEndian(Out + Z, Command);
      Z = Y;
      Y += 2;
      Items = 0;
    }
  }
  void EndItem(bool copy) {
    Command = static_cast<uint16_t>(Command << 1 | (copy ? 1 : 0));
    ++Items;
  }
  // A partly filled word is moved up so that its first item sits in the highest bit; with 3 items
  // the shift is 13.
  void Finish() { PutBigEndian(Out + Z, static_cast<uint16_t>(uint32_t(Command) << (16 - Items))); }
};

// The reader's state inside one chunk.
struct ChunkReader {
  const uint8_t* In;
  size_t Size;
  size_t Pos = 3;
  uint8_t* Out;
  size_t Capacity;
  size_t Length = 0;

  const uint8_t* Take(size_t count) {
    // Pos never exceeds Size, so the subtraction cannot wrap around.
    if (Size - Pos < count) ReadFault();
    const uint8_t* at = In + Pos;
    Pos += count;
    return at;
  }
  void Room(size_t count) const {
    if (Capacity - Length < count) ReadFault();
  }
  void Literal() {
    uint8_t byte = *Take(1);
    Room(1);
    Out[Length++] = byte;
  }
  void Copy() {
    const uint8_t* item = Take(2);
    // The bytes 01 42 give the distance 20 and the length 3 + 2 = 5.
    size_t distance = size_t(item[0]) << 4 | item[1] >> 4;
    if (distance == 0) return Run(item);
    size_t length = kMinMatch + (item[1] & 0x0F);
    if (distance > Length) ReadFault();
    Room(length);
    // Source and target may overlap, so the bytes are copied one at a time: distance 1 repeats the
    // last byte, which a block copy would not guarantee.
    for (size_t i = 0; i < length; ++i, ++Length) Out[Length] = Out[Length - distance];
  }
  void Run(const uint8_t* item) {
    const uint8_t* rest = Take(2);
    // A run of 40 equal bytes is stored as 0, 0, 24 and the byte value, and 16 + 24 gives 40
    // again.
    size_t length = kMinRun + (size_t(item[1]) << 8 | rest[0]);
    Room(length);
    std::memset(Out + Length, rest[1], length);
    Length += length;
  }
};
}  // namespace

bool LookupMatch(const uint8_t* source, size_t position, size_t size, size_t& matchPosition, size_t& matchLength,
                 TVmrHashTable& table) {
  // Fewer than three bytes left can give no match, and their hash would read past the input.
  if (size - position < kMinMatch) return false;
  uint16_t& entry = table.Entries[HashOf(source + position)];
  const size_t candidate = entry;
  // The newest position replaces the old one whether or not a match results, which keeps later
  // distances short.
  entry = static_cast<uint16_t>(position);
  if (candidate == kNoPosition || position - candidate > kMaxDistance) return false;
  size_t length = 0;
  // Different byte triples can share a hash, so the bytes themselves are compared.
  while (length < kMaxMatch && position + length < size && source[position + length] == source[candidate + length])
    ++length;
  matchPosition = candidate;
  matchLength = length;
  return length >= kMinMatch;
}

uint16_t CompressChunk(const uint8_t* source, uint8_t* destination, size_t size) {
  // Positions and the returned length are held in 16 bits, so the input size has to be limited.
  if (size > kVmrMaxChunkInput) throw EInvalidOperation("LZRW Error!");
  TVmrHashTable table;
  std::fill(std::begin(table.Entries), std::end(table.Entries), kNoPosition);
  destination[0] = kCompressedFlag;
  ChunkWriter w{destination};
  size_t x = 0;
  // Packing stops once the output outgrows the input. The last pass can still add a command word
  // and a four-byte run, so the destination needs up to 6 bytes beyond size.
  while (x < size && w.Y <= size) {
    w.StartItem();
    size_t run = RunLength(source, x, size), matchPosition = 0, matchLength = 0;
    if (run >= kMinRun) {
      const size_t extra = run - kMinRun;
      uint8_t* item = destination + w.Y;
      item[0] = 0;
      item[1] = static_cast<uint8_t>(extra >> 8);
      item[2] = static_cast<uint8_t>(extra);
      item[3] = source[x];
      w.Y += 4;
      x += run;
      w.EndItem(true);
    } else if (LookupMatch(source, x, size, matchPosition, matchLength, table)) {
      // A match 20 bytes back with length 5 becomes 0x0142. The distance is at least 1, which
      // leaves 0 free to mark a run.
      PutBigEndian(destination + w.Y, static_cast<uint16_t>((x - matchPosition) << 4 | (matchLength - kMinMatch)));
      w.Y += 2;
      x += matchLength;
      w.EndItem(true);
    } else {
      destination[w.Y++] = source[x++];
      w.EndItem(false);
    }
  }
  w.Finish();
  // The loop ends early only when Y exceeds size, so passing this test also proves that the whole
  // input was packed. Empty input fails it and gives a stored chunk of one byte.
  if (w.Y <= size) return static_cast<uint16_t>(w.Y);
  destination[0] = kStoredFlag;
  if (size) std::memcpy(destination + 1, source, size);
  return static_cast<uint16_t>(size + 1);
}

size_t DecompressChunk(const uint8_t* source, size_t size, uint8_t* destination, size_t capacity) {
  if (size == 0) ReadFault();
  if (source[0] == kStoredFlag) {
    if (size - 1 > capacity) ReadFault();
    if (size > 1) std::memcpy(destination, source + 1, size - 1);
    return size - 1;
  }
  if (size < 3) ReadFault();
  ChunkReader r{source, size, 3, destination, capacity};
  uint16_t command = static_cast<uint16_t>(source[1] << 8 | source[2]);
  int bits = 16;
  // The end of the input ends the chunk, so spare bits in the last command word are never looked
  // at.
  while (r.Pos < size) {
    if (bits == 0) {
      const uint8_t* word = r.Take(2);
      command = static_cast<uint16_t>(word[0] << 8 | word[1]);
      bits = 16;
    }
    if (command & 0x8000) r.Copy();
    else r.Literal();
    command = static_cast<uint16_t>(command << 1);
    --bits;
  }
  return r.Length;
}

void CompressStream(TStream* source, TStream* destination, int64_t count) {
  const int64_t start = destination->Position();
  const int32_t reserved = 0;
  // The total is not known yet, so its place is reserved and filled in at the end; the destination
  // must therefore allow seeking.
  destination->WriteBuffer(&reserved, 4);
  int64_t total = 0;
  std::vector<uint8_t> input(kVmrChunkSize), output(kChunkRoom);
  while (count > 0) {
    const size_t size = static_cast<size_t>(std::min<int64_t>(count, int64_t(kVmrChunkSize)));
    source->ReadBuffer(input.data(), static_cast<int32_t>(size));
    const int32_t length = CompressChunk(input.data(), output.data(), size);
    destination->WriteBuffer(&length, 4);
    destination->WriteBuffer(output.data(), length);
    total += 4 + length;
    count -= static_cast<int64_t>(size);
  }
  // The total field has 32 bits; a block beyond them could not be read back.
  if (total > INT32_MAX) throw EWriteError(SysConst::SWriteError);
  const int32_t field = static_cast<int32_t>(total);
  const int64_t end = destination->Position();
  // The total covers the chunks and their length fields but not itself. Afterwards the position
  // returns to the end, so the caller can go on writing.
  destination->SetPosition(start);
  destination->WriteBuffer(&field, 4);
  destination->SetPosition(end);
}

void DecompressStream(TStream* source, TStream* destination) {
  int32_t total = 0;
  source->ReadBuffer(&total, 4);
  if (total < 0) ReadFault();
  std::vector<uint8_t> input(kChunkRoom), output(kVmrChunkSize);
  while (total > 0) {
    int32_t length = 0;
    if (total < 4) ReadFault();
    source->ReadBuffer(&length, 4);
    // Checked before the read, so that a chunk fits both the buffer and the rest of the block, and
    // total cannot fall below zero.
    if (length <= 0 || length > total - 4 || size_t(length) > input.size()) ReadFault();
    source->ReadBuffer(input.data(), length);
    const size_t produced = DecompressChunk(input.data(), size_t(length), output.data(), output.size());
    if (produced) destination->WriteBuffer(output.data(), static_cast<int32_t>(produced));
    total -= 4 + length;
  }
}
