// The library's own chunk compressor (an LZ77 coder with a 4096-entry hash table) and the
// compressed block that "compressed" list items store their data in.
//
// Chunk: a flag byte, 0x80 for a stored chunk (the input follows unchanged), otherwise
// (0x40) big-endian 16-bit command words, each followed by the up to 16 items whose kinds
// its bits give, most significant first: 0 a literal byte, 1 a copy, which is either a
// match (two bytes: 12-bit distance back into the output, 4-bit length - 3) or, when the
// distance is 0, a run (four bytes: 0, (n - 16) in 16 bits, the byte repeated n times).
//
// Block: a 32-bit total of the bytes that follow, then per chunk of up to 32781 input
// bytes its 32-bit length and its bytes. All integers little-endian except the chunk's own.
#pragma once

#include <cstddef>
#include <cstdint>

class TStream;

// Input bytes per chunk of a block.
inline constexpr size_t kVmrChunkSize = 32781;
// What the compressor may write beyond its input size (a chunk that does not shrink is
// stored with one byte more; the loop can pass the size by six before it stops).
inline constexpr size_t kVmrChunkMargin = 7;
// Largest input of one chunk: its stored form (size + 1) must fit the 16-bit result.
inline constexpr size_t kVmrMaxChunkInput = 65534;

// The compressor's hash table: 4096 positions, 0xFFFF for none.
struct TVmrHashTable {
  uint16_t Entries[4096];
};

// Looks for an earlier occurrence of the 3 bytes at position (at most 4095 back) and
// counts how far it matches (at most 18); enters position into the table either way.
// True for a usable match (3 bytes or more).
bool LookupMatch(const uint8_t* source, size_t position, size_t size, size_t& matchPosition, size_t& matchLength,
                 TVmrHashTable& table);
// Compresses size bytes into destination, which must hold size + kVmrChunkMargin bytes;
// returns the chunk's length. Reads nothing past the input. A size above kVmrMaxChunkInput
// raises EInvalidOperation.
uint16_t CompressChunk(const uint8_t* source, uint8_t* destination, size_t size);
// Restores a chunk of size bytes into destination (capacity bytes); returns the output
// length. A truncated item, a distance before the output start or more output than
// capacity raises EReadError; nothing is written beyond capacity.
size_t DecompressChunk(const uint8_t* source, size_t size, uint8_t* destination, size_t capacity);

// Writes count bytes of source (from its position) as one block at destination's position
// and leaves destination after the block.
void CompressStream(TStream* source, TStream* destination, int64_t count);
// Reads one block at source's position and writes its bytes to destination. Chunk lengths
// past the total or past a chunk's room, and any fault of a chunk, raise EReadError.
void DecompressStream(TStream* source, TStream* destination);
