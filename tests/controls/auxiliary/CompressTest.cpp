// The chunk compressor: its examples byte for byte, round trips of a table of inputs (whose
// blocks vmr_oracle.py then restores independently), and damaged chunks and blocks, which
// must raise a read error without writing past the output.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "AuxTestSupport.h"
#include "SysUtils.h"
#include "VmrCompress.h"

namespace {
// Checks the chunk coder and the block format around it in both directions, against fixed hex, the
// input itself or an expected exception. A block is an int32 total followed by chunks, each behind
// its own int32 length, and the total counts those lengths too. Block and Unblocked also check
// that the stream is left at the block's end, so that more data can follow it.
Bytes Compressed(const Bytes& input) {
  // CompressChunk is given no capacity, so the caller must leave the margin: even a stored chunk
  // is one byte longer than its input. The returned length then trims the buffer.
  Bytes out(input.size() + kVmrChunkMargin);
  out.resize(CompressChunk(input.data(), out.data(), input.size()));
  return out;
}

Bytes Decompressed(const Bytes& chunk, size_t capacity = kVmrChunkSize) {
  Bytes out(capacity);
  out.resize(DecompressChunk(chunk.data(), chunk.size(), out.data(), capacity));
  return out;
}

Bytes Block(const Bytes& plain) {
  TMemoryStream source, block;
  Fill(source, plain);
  CompressStream(&source, &block, static_cast<int64_t>(plain.size()));
  EXPECT_EQ(block.Position(), block.Size()) << "left after the block";
  return block.Bytes();
}

Bytes Unblocked(const Bytes& block) {
  TMemoryStream source, plain;
  Fill(source, block);
  DecompressStream(&source, &plain);
  EXPECT_EQ(source.Position(), source.Size()) << "left after the block";
  return plain.Bytes();
}

// The pattern starts over at its end and is cut off at size, so size need not be a multiple of its
// length. It must not be empty, since its length is the divisor.
Bytes Repeated(const std::string& pattern, size_t size) {
  Bytes out;
  while (out.size() < size) out.push_back(static_cast<uint8_t>(pattern[out.size() % pattern.size()]));
  return out;
}

// The same seed gives the same bytes on every platform, as the standard fixes the output of
// mt19937. A small range makes repeats likely: 4 leaves only the values 0 to 3.
Bytes Random(size_t size, unsigned seed, int range = 256) {
  std::mt19937 rng(seed);
  Bytes out(size);
  for (uint8_t& b : out) b = static_cast<uint8_t>(rng() % range);
  return out;
}

TEST(Compressor, WritesTheExamplesByteForByte) {
  struct Case {
    const char* Name;
    Bytes Input;
    std::string Chunk;
  };
  // After 40 come two command bytes, read from the top bit: 0 is a literal, 1 a match or run. In
  // 1000 three literals precede a match; 003c means distance 3 and length 12 + 3 = 15, which
  // completes the 18 bytes. Distance 0 marks a run: 000054 78 is 84 + 16 = 100 times 78.
  const Case cases[] = {
      {"100 x", Bytes(100, 'x'), "40800000005478"},
      {"abc six times", Repeated("abc", 18), "401000616263003c"},
      {"empty", {}, "80"},
      {"11 distinct bytes are stored", BytesOf("0123456789A"), "80" + Hex(BytesOf("0123456789A"))},
      {"16 equal bytes: one run", Bytes(16, 'x'), "40800000000078"},
      {"15 equal bytes: a literal and a match of 14 at distance 1", Bytes(15, 'x'),
       "404000"
       "78"
       "001b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const Bytes chunk = Compressed(c.Input);
    EXPECT_EQ(Hex(chunk), c.Chunk);
    EXPECT_EQ(Decompressed(chunk), c.Input);
  }
}

TEST(Compressor, CommandWordsFollowEverySixteenItems) {
  // 17 literals need a second command word after the sixteenth, and the chunk still shrinks
  // once a long run follows.
  Bytes input = BytesOf("abcdefghijklmnopq");
  input.insert(input.end(), 100, 'z');
  // Flag, command word and sixteen literals fill bytes 0 to 18, so the second command word is at
  // 19. Its 4000 stands for the literal q and then the run of z.
  const Bytes chunk = Compressed(input);
  EXPECT_EQ(Hex(Bytes(chunk.begin(), chunk.begin() + 3)), "400000");
  EXPECT_EQ(Hex(Bytes(chunk.begin() + 19, chunk.begin() + 21)), "4000");
  EXPECT_EQ(Decompressed(chunk), input);
}

TEST(Compressor, MatchesReachBack4095BytesAndNoFurther) {
  TVmrHashTable table;
  // No entry names a position inside the source yet, so the first lookup must fail.
  std::fill(std::begin(table.Entries), std::end(table.Entries), 0xFFFF);
  Bytes source = Random(8200, 7);
  const Bytes word = BytesOf("QRSTUV");
  std::copy(word.begin(), word.end(), source.begin());
  std::copy(word.begin(), word.end(), source.begin() + 4095);
  std::copy(word.begin(), word.end(), source.begin() + 8191);
  size_t at = 0, length = 0;
  // The order of the calls matters: a lookup also records its position in the table, for the later
  // ones to find.
  EXPECT_FALSE(LookupMatch(source.data(), 0, source.size(), at, length, table));
  EXPECT_TRUE(LookupMatch(source.data(), 4095, source.size(), at, length, table));
  EXPECT_EQ(at, 0u);
  EXPECT_GE(length, word.size());
  // 4096 back is too far: the table's entry (4095) is what counts, and that is 4096 away.
  EXPECT_FALSE(LookupMatch(source.data(), 8191, source.size(), at, length, table));
  // Fewer than three bytes left: no match, and nothing read past the end.
  EXPECT_FALSE(LookupMatch(source.data(), source.size() - 2, source.size(), at, length, table));
}

TEST(Compressor, RefusesChunksWhoseLengthWouldWrap) {
  Bytes input = Random(kVmrMaxChunkInput + 1, 3);
  Bytes out(input.size() + kVmrChunkMargin);
  EXPECT_THROW(CompressChunk(input.data(), out.data(), input.size()), EInvalidOperation);
  input.pop_back();
  // Random bytes do not shrink and are stored behind the 80 byte, so 65535 is the input's 65534
  // bytes plus one.
  EXPECT_EQ(CompressChunk(input.data(), out.data(), input.size()), 65535u);
  EXPECT_EQ(out[0], 0x80);
}

// Each input round-trips here, and its block and bytes are left for vmr_oracle.py to check.
TEST(CompressedBlock, RoundTripsATableOfInputs) {
  struct Case {
    const char* Name;
    Bytes Plain;
  };
  // Sizes sit on both sides of the limits: 15 and 16 for runs, one chunk and one chunk plus a
  // byte. The names also become file names, so they must be unique.
  const Case cases[] = {
      {"empty", {}},
      {"run15", Bytes(15, 0)},
      {"run16", Bytes(16, 0xFF)},
      {"run4095", Bytes(4095, 'r')},
      {"run4096", Bytes(4096, 'r')},
      {"run40000", Bytes(40000, 7)},
      {"pattern", Repeated("pattern ", 3000)},
      {"pairs", Repeated("ab", 70000)},
      {"text",
       BytesOf(std::string(2000, ' ') + "The quick brown fox jumps over the lazy dog. " + std::string(50, '.'))},
      {"random", Random(1000, 1)},
      {"random100000", Random(100000, 2)},
      {"fewsymbols100000", Random(100000, 5, 4)},
      {"chunk_edge", Random(kVmrChunkSize, 9, 16)},
      {"chunk_edge_plus_one", Random(kVmrChunkSize + 1, 10, 16)},
  };
  const std::filesystem::path folder = "vmr_blocks";
  std::filesystem::create_directories(folder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const Bytes block = Block(c.Plain);
    EXPECT_EQ(Unblocked(block), c.Plain);
    WriteFile((folder / (std::string(c.Name) + ".block")).string(), block);
    WriteFile((folder / (std::string(c.Name) + ".plain")).string(), c.Plain);
  }
  EXPECT_EQ(Hex(Block({})), "00000000");
}

TEST(CompressedBlock, LongInputsSpanChunksOf32781Bytes) {
  const Bytes block = Block(Random(100000, 4));
  TMemoryStream stream;
  Fill(stream, block);
  int32_t total = 0, length = 0, chunks = 0;
  stream.ReadBuffer(&total, 4);
  // The total leaves out its own four bytes.
  EXPECT_EQ(total, static_cast<int32_t>(block.size()) - 4);
  while (stream.Position() < stream.Size()) {
    stream.ReadBuffer(&length, 4);
    stream.Seek(length, soCurrent);
    ++chunks;
  }
  EXPECT_EQ(chunks, 4);  // 3 x 32781 + 1657
}

TEST(DamagedChunk, RaisesAReadErrorAndStaysInItsOutput) {
  struct Case {
    const char* Name;
    std::string Chunk;
    size_t Capacity;
  };
  std::string runs = "40ff80";  // nine run items of 4111 bytes each: more than a chunk holds
  for (int i = 0; i < 9; ++i) runs += "000fff41";
  // The matches are refused for what they copy from or to: 0010 is distance 1 with nothing written
  // yet, 0020 is distance 2 after one literal, and 001f asks for 18 bytes where 3 are left.
  const Case cases[] = {
      {"nothing at all", "", 16},
      {"a compressed chunk without its command word", "4080", 16},
      {"a match before the output start", "4080000010", 16},
      {"a match reaching further back than the output",
       "40400041"
       "0020",
       16},
      {"a match past the capacity",
       "404000"
       "41"
       "001f",
       4},
      {"a run past the capacity",
       "408000"
       "00000041",
       15},
      {"runs past a chunk's 32781 bytes", runs, kVmrChunkSize},
      {"a truncated match", "40800000", 16},
      {"a truncated run", "408000000000", 16},
      {"a missing command word",
       "400000"
       "6162636465666768696a6b6c6d6e6f70"
       "71",
       32},
      {"a stored chunk past the capacity", "8061626364", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const Bytes chunk = FromHex(c.Chunk.empty() ? "-" : c.Chunk);
    // Sixteen bytes beyond the capacity act as a guard; the bytes below it may be written before
    // the error.
    Bytes out(c.Capacity + 16, 0xEE);
    EXPECT_THROW(DecompressChunk(chunk.data(), chunk.size(), out.data(), c.Capacity), EReadError);
    for (size_t i = c.Capacity; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE) << "written at " << i;
  }
}

TEST(DamagedBlock, RaisesAReadError) {
  const Bytes good = Block(Bytes(100, 'x'));  // total 11: one chunk of 7 bytes
  EXPECT_EQ(Hex(good),
            "0b000000"
            "07000000"
            "40800000005478");
  struct Case {
    const char* Name;
    std::string Block;
  };
  // The lengths are checked against the total: 7 + 4 does not fit in 10. In the 99990000 case they
  // agree, 39317 + 4 = 39321, but only one byte follows. The last case has a correct frame around
  // a match with nothing before it.
  const Case cases[] = {
      {"a negative total", "ffffffff"},
      {"a total too short for a chunk length",
       "03000000"
       "000000"},
      {"a chunk length past the total",
       "0a000000"
       "07000000"
       "40800000005478"},
      {"a chunk length of 0",
       "04000000"
       "00000000"},
      {"a negative chunk length",
       "08000000"
       "ffffffff"
       "00000000"},
      {"a chunk length past the buffer",
       "99990000"
       "95990000"
       "80"},
      {"a truncated chunk",
       "0b000000"
       "07000000"
       "408000"},
      {"a truncated total", "0b00"},
      {"a damaged chunk",
       "0b000000"
       "07000000"
       "40800000105478"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_THROW(Unblocked(FromHex(c.Block)), EReadError);
  }
}
}  // namespace
