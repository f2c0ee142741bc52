/*
 * Turns the bytes of a GIF file into a record of its screen, colour tables, extensions and frames,
 * and turns such a record back into bytes. ReadGif leaves a frame's raster compressed; DecodeToDib
 * later expands it into a complete BMP file in memory, and EncodeFromDib goes the other way, so
 * that WriteGif only has to lay finished pieces out in order. ApplyGraphicControl and
 * UpdateGraphicControl translate between the raw graphic control block and timing values. The
 * first may alter the frame's colour table, so it has to run before that table is used for
 * decoding, or the bitmap would lack the colour reported as transparent. Nothing is shared between
 * calls: readers, writers and string tables live for one call.
 */
#include "ZqGIFCodec.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace zqgif {
namespace {

constexpr uint8_t kExtensionIntroducer = 0x21, kImageSeparator = 0x2C, kTrailer = 0x3B;

// Reads forward over the file; a read past the end takes what is there, zero-fills the rest
// and answers false.
class TByteReader {
 public:
  // pos_ never passes size_, which is what lets the methods below compute size_ - pos_ without
  // wrapping.
  TByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool AtEnd() const { return pos_ >= size_; }
  bool Read(void* out, size_t count) {
    if (count == 0) return true;
    const size_t have = std::min(count, size_ - pos_);
    if (have) std::memcpy(out, data_ + pos_, have);
    std::memset(static_cast<uint8_t*>(out) + have, 0, count - have);
    pos_ += have;
    return have == count;
  }
  // Answers -1 at the end, so that callers can tell missing data from a real zero byte.
  int Byte() { return AtEnd() ? -1 : data_[pos_++]; }
  uint16_t Word() {
    uint8_t b[2];
    Read(b, 2);
    return uint16_t(b[0] | (b[1] << 8));
  }
  // The next block byte: zero bytes are skipped, the end counts as 0.
  int NextBlockByte() {
    while (!AtEnd() && data_[pos_] == 0) ++pos_;
    return AtEnd() ? 0 : data_[pos_++];
  }
  // A list of data sub-blocks up to a zero length or the end of the data.
  std::vector<std::string> SubBlocks() {
    // Byte() gives 0 for the terminator and -1 at the end of the data, and both stop the loop. A
    // last sub-block that is cut short is kept with the bytes that are there.
    std::vector<std::string> blocks;
    for (int length = Byte(); length > 0; length = Byte()) {
      const size_t have = std::min(size_t(length), size_ - pos_);
      blocks.emplace_back(reinterpret_cast<const char*>(data_ + pos_), have);
      pos_ += have;
      if (have < size_t(length)) break;
    }
    return blocks;
  }
  // Copies sub-blocks with their length bytes and the terminator; false when the data end
  // first (a sub-block reaching past the end is not copied, and the reader moves to the end).
  bool CopySubBlocks(std::vector<uint8_t>& out) {
    while (!AtEnd()) {
      const size_t length = data_[pos_];
      // One byte at pos_ is the length itself, so size_ - pos_ - 1 bytes can follow it. The loop
      // condition guarantees at least that one byte, so the subtraction cannot wrap.
      if (length > size_ - pos_ - 1) {
        pos_ = size_;
        return false;
      }
      out.insert(out.end(), data_ + pos_, data_ + pos_ + 1 + length);
      pos_ += 1 + length;
      if (length == 0) return true;
    }
    return false;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Count is the declared size even when the data end early; the entries not read are then black.
// The flag is only ever raised here, so damage noted earlier survives.
void ReadColorTable(TByteReader& in, TColorTable& table, uint32_t count, bool& corrupted) {
  table = {};
  table.Count = count;
  if (!in.Read(table.Rgb.data(), count * 3)) corrupted = true;
}

TExtensionBlock ReadExtension(TByteReader& in) {
  const int label = in.Byte();
  // The position found doubles as the TExtensionKind, so kExtensionLabels, kFixedSizes and the
  // enumeration must keep the same order. The cast turns -1 into 0xFF, which is why the end of the
  // data is tested on label itself.
  const uint8_t* found = std::find(std::begin(kExtensionLabels), std::end(kExtensionLabels), uint8_t(label));
  if (label < 0 || found == std::end(kExtensionLabels)) {
    char text[64];
    std::snprintf(text, sizeof text, SUnknownExtension, unsigned(label < 0 ? 0 : label));
    throw TGifError(text);
  }
  TExtensionBlock block;
  block.Kind = TExtensionKind(found - std::begin(kExtensionLabels));
  block.Fixed.resize(kFixedSizes[block.Kind]);
  // Fixed starts with the block's size byte. A short read is not reported: the missing bytes are
  // zero.
  in.Read(block.Fixed.data(), block.Fixed.size());
  // The graphic control block has no data list to read, since its terminator is already the last
  // byte of Fixed.
  if (block.Kind != ekGraphicControl) block.Data = in.SubBlocks();
  return block;
}

// "NETSCAPE2.0" or "ANIMEXTS1.0" (compared over the block size byte's length) whose first
// sub-block starts with 1 and holds the repeat count.
bool ReadLoopBlock(const TExtensionBlock& block, uint16_t& repeat) {
  static constexpr const char* kIdentifiers[] = {"NETSCAPE2.0", "ANIMEXTS1.0"};
  // The size byte comes from the file; the limit of 11 keeps the comparison inside the
  // identifiers.
  const size_t length = std::min<size_t>(block.Fixed[0], 11);
  const bool known = std::any_of(std::begin(kIdentifiers), std::end(kIdentifiers),
                                 [&](const char* id) { return std::memcmp(block.Fixed.data() + 1, id, length) == 0; });
  if (!known || block.Data.empty() || block.Data[0].size() < 3 || block.Data[0][0] != 1) return false;
  const auto& d = block.Data[0];
  // Low byte first: a sub-block of 1, 5, 0 gives a repeat count of 5. The casts matter where char
  // is signed, as a byte of 200 would otherwise extend its sign over the high byte.
  repeat = uint16_t(uint8_t(d[1]) | (uint8_t(d[2]) << 8));
  return true;
}

// Joins the comment blocks that no frame follows into one list, with a blank line as an entry of
// its own between two blocks. Graphic controls among the collected blocks are dropped.
void TakePictureComment(TFileRecord& file, const std::vector<TExtensionBlock>& collected) {
  bool first = true;
  for (const TExtensionBlock& block : collected) {
    if (block.Kind != ekComment) continue;
    if (!first) file.Comment.push_back("\r\n\r\n");
    first = false;
    file.Comment.insert(file.Comment.end(), block.Data.begin(), block.Data.end());
  }
}

// Reads from the byte after the separator to the end of the raster data. Damage marks the frame
// and reading goes on with zeros, so one broken frame doesn't lose those before it. BitsPerPixel
// is changed only for a local table; otherwise the value set by ReadGif from the global table
// stands.
void ReadFrame(TByteReader& in, TFileRecord& file, TFrameRecord& frame) {
  uint8_t d[9];
  if (!in.Read(d, sizeof d)) file.Corrupted = frame.Corrupted = true;
  frame.Left = uint16_t(d[0] | d[1] << 8);
  frame.Top = uint16_t(d[2] | d[3] << 8);
  frame.Width = uint16_t(d[4] | d[5] << 8);
  frame.Height = uint16_t(d[6] | d[7] << 8);
  frame.Packed = d[8];
  frame.LocalTable = (frame.Packed & 0x80) != 0;
  if (frame.LocalTable) {
    // A size field of 7 means 8 bits and 256 entries; 0 means 1 bit and 2 entries.
    frame.BitsPerPixel = (frame.Packed & 7) + 1;
    ReadColorTable(in, frame.Table, 1u << frame.BitsPerPixel, frame.Corrupted);
  }
  const int minimumCodeSize = in.Byte();
  if (minimumCodeSize >= 0) {
    // The minimum code size becomes byte 0 of the raster, followed by the sub-blocks with their
    // length bytes. DecodeLzw, TCodeReader and PutRaster all rely on this layout.
    frame.Raster.push_back(uint8_t(minimumCodeSize));
    if (!in.CopySubBlocks(frame.Raster)) frame.Corrupted = true;
  } else {
    frame.Corrupted = true;
  }
  // A frame without a size of its own takes the screen's.
  if (frame.Width == 0) frame.Width = file.ScreenWidth;
  if (frame.Height == 0) frame.Height = file.ScreenHeight;
  // The frame gets its own copy of the global table, so a colour changed by ApplyGraphicControl
  // leaves the picture and the other frames alone.
  if (!frame.LocalTable) frame.Table = file.Global;
}

// Without a whole signature and screen descriptor there is nothing to keep, so both throw, while a
// short colour table only marks the file corrupted. As an example, a flags byte of 0xF7 means a
// global table is present, 8 bits of colour resolution and 256 entries.
void ReadScreen(TByteReader& in, TFileRecord& file) {
  char signature[6];
  if (!in.Read(signature, sizeof signature) || std::memcmp(signature, "GIF", 3) != 0) throw TGifError(SUnknownVersion);
  if (std::memcmp(signature + 3, "87a", 3) == 0) file.Version = 1;
  else if (std::memcmp(signature + 3, "89a", 3) == 0) file.Version = 2;
  else throw TGifError(SUnknownVersion);
  uint8_t d[7];
  if (!in.Read(d, sizeof d)) throw TGifError(SReadError);
  file.ScreenWidth = uint16_t(d[0] | d[1] << 8);
  file.ScreenHeight = uint16_t(d[2] | d[3] << 8);
  file.GlobalBits = (d[4] & 7) + 1;
  file.ColorResolution = ((d[4] >> 4) & 7) + 1;
  file.BackgroundIndex = d[5];
  file.AspectRatio = d[6];
  if (d[4] & 0x80) {
    ReadColorTable(in, file.Global, 1u << file.GlobalBits, file.Corrupted);
    // An index past the table leaves the background colour at its default.
    if (file.BackgroundIndex < file.Global.Count) file.BackgroundColor = file.Global.ColorAt(file.BackgroundIndex);
  }
}

}  // namespace

// The smallest number of bits, at least 1, whose power of two reaches count: 0 to 2 give 1, 3
// gives 2, 5 gives 3 and 256 gives 8. A count above 2^31 would never end the loop.
int BitsForCount(uint32_t count) {
  int bits = 1;
  while ((1u << bits) < count) ++bits;
  return bits;
}

TFileRecord ReadGif(const uint8_t* data, size_t size) {
  TFileRecord file;
  TByteReader in(data, size);
  ReadScreen(in, file);
  int block = in.NextBlockByte();
  // block holds the introducing byte already consumed but not yet handled. Each round gathers the
  // extensions standing before one frame, then reads that frame; 0 and the trailer both end the
  // file.
  while (block != 0 && block != kTrailer && !in.AtEnd()) {
    std::vector<TExtensionBlock> collected;
    while (block == kExtensionIntroducer) {
      if (in.AtEnd()) {  // cut after the introducer: what came before stands
        file.Corrupted = true;
        block = kTrailer;
        break;
      }
      TExtensionBlock extension = ReadExtension(in);
      // A plain text block is a picture element in its own right, so a graphic control before it
      // belongs to the text and must not reach the next frame. Comments collected so far go with
      // it.
      if (extension.Kind == ekPlainText) collected.clear();
      uint16_t repeat = 0;
      if (extension.Kind == ekApplication && ReadLoopBlock(extension, repeat)) {
        file.Looping = true;
        file.RepeatCount = std::min(repeat, kMaxRepeatCount);
      }
      // Application and plain text blocks are not kept. Of these only the loop setting survives,
      // as Looping and RepeatCount, from which WriteGif builds a new block.
      if (extension.Kind == ekGraphicControl || extension.Kind == ekComment) collected.push_back(std::move(extension));
      block = in.AtEnd() ? kTrailer : in.NextBlockByte();
    }
    if (block == kImageSeparator) {
      TFrameRecord frame;
      // Only a default: ReadFrame replaces it when the frame has a local table.
      if (file.Global.Count) frame.BitsPerPixel = BitsForCount(file.Global.Count);
      frame.Extensions = std::move(collected);
      ReadFrame(in, file, frame);
      file.Frames.push_back(std::move(frame));
      block = in.AtEnd() ? kTrailer : in.NextBlockByte();
      // An unexpected byte after a complete frame ends the file quietly, as many files carry
      // padding or rubbish there. The throw below is for such a byte before the first frame or
      // after extensions.
      if (block != kExtensionIntroducer && block != kImageSeparator && block != kTrailer) block = 0;
    } else if (file.Comment.empty() && !collected.empty()) {
      // Block is left as it was. If it is the trailer the loop ends; if it is an unknown byte the
      // next round starts with nothing collected and throws, unless the data are used up.
      TakePictureComment(file, collected);
    } else if (block != 0 && block != kTrailer) {
      throw TGifError(SReadError);
    }
  }
  return file;
}

// Reads the timing out of the frame's control blocks. With several blocks the longest interval
// wins, while the disposal comes from the last one. A transparent index outside the table leaves
// the colour found so far unchanged.
TFrameTiming ApplyGraphicControl(TFrameRecord& frame) {
  TFrameTiming timing;
  for (const TExtensionBlock& block : frame.Extensions) {
    if (block.Kind != ekGraphicControl) continue;
    const uint8_t packed = block.Fixed[1];
    const uint32_t delay = block.Fixed[2] | (block.Fixed[3] << 8);
    const uint8_t index = block.Fixed[4];
    if ((packed & 1) && index < frame.Table.Count) {
      // No opaque pixel may share the transparent colour: nudge its blue until unique.
      auto clashes = [&] {
        for (uint32_t i = 0; i < frame.Table.Count; ++i)
          if (i != index && frame.Table.ColorAt(i) == frame.Table.ColorAt(index)) return true;
        return false;
      };
      // Blue walks down to 0, turns, and then climbs as far as 255, so it can reach all 256
      // values. At most 255 other entries exist to clash with, so a free value is found and the
      // loop ends. A blue of 128 becomes 127 if that is unique; a blue of 0 starts upwards with 1.
      int step = -1;
      uint8_t& blue = frame.Table.Rgb[index * 3 + 2];
      while (clashes()) {
        if (blue == 0) step = 1;
        else if (blue == 255) step = -1;
        blue = uint8_t(blue + step);
      }
      timing.TransparentColor = frame.Table.ColorAt(index);
    } else if (!(packed & 1)) {
      timing.TransparentColor = kNoColor;
    }
    // Hundredths past 6553 would wrap in 16 bits of milliseconds.
    timing.IntervalMs = uint16_t(std::max<uint32_t>(std::min<uint32_t>(delay * 10, 65535), timing.IntervalMs));
    timing.Disposal = (packed >> 2) & 7;
  }
  return timing;
}

// The reverse of ApplyGraphicControl, to be called with the table that will be written, since the
// transparent index is looked up by colour. Only the first control block is updated.
void UpdateGraphicControl(TFrameRecord& frame, const TFrameTiming& timing) {
  auto found = std::find_if(frame.Extensions.begin(), frame.Extensions.end(),
                            [](const TExtensionBlock& b) { return b.Kind == ekGraphicControl; });
  if (found == frame.Extensions.end()) {
    // Default timing needs no block, so a frame that had none stays without one.
    if (timing.IntervalMs == 0 && timing.TransparentColor == kNoColor && timing.Disposal == 0) return;
    frame.Extensions.insert(frame.Extensions.begin(), TExtensionBlock{ekGraphicControl, {4, 0, 0, 0, 0, 0}, {}});
    // The insertion invalidates the old iterator.
    found = frame.Extensions.begin();
  }
  std::vector<uint8_t>& fixed = found->Fixed;
  // The file counts hundredths of a second, so the last digit is lost: 105 ms is stored as 10 and
  // reads back as 100.
  const uint16_t delay = timing.IntervalMs / 10;
  fixed[2] = uint8_t(delay);
  fixed[3] = uint8_t(delay >> 8);
  // Clears the transparency bit and the three disposal bits, 0x01 and 0x1C, and keeps the user
  // input bit and the reserved ones as read.
  uint8_t packed = uint8_t(fixed[1] & ~0x1D);
  fixed[4] = 0;
  if (timing.TransparentColor != kNoColor) {
    // The first entry of that colour is taken. If the table has none, the transparency bit stays
    // off.
    for (uint32_t i = 0; i < frame.Table.Count; ++i)
      if (frame.Table.ColorAt(i) == timing.TransparentColor) {
        packed |= 1;
        fixed[4] = uint8_t(i);
        break;
      }
  }
  fixed[1] = uint8_t(packed | ((timing.Disposal & 7) << 2));
}

// ---- Decoding -----------------------------------------------------------------------------
namespace {

// Pixels into a bottom-up bitmap of 1, 4 or 8 bits, rows in file order or interlaced.
class TPixelSink {
 public:
  // The bitmap must be zeroed beforehand, as pixels of 1 and 4 bits are ORed into their byte. A
  // width of 0 starts with no rows left, because x_ would otherwise never equal width_.
  TPixelSink(uint8_t* bits, uint64_t stride, int width, int height, int depth, bool interlaced)
      : bits_(bits),
        stride_(stride),
        width_(width),
        height_(height),
        depth_(depth),
        interlaced_(interlaced),
        rowsLeft_(width > 0 ? height : 0) {}
  bool Done() const { return rowsLeft_ <= 0; }
  void Put(uint8_t value) {
    if (Done()) return;
    // row_ counts from the top, while the bitmap stores its bottom row first.
    uint8_t* row = bits_ + uint64_t(height_ - 1 - row_) * stride_;
    if (depth_ == 8) row[x_] = value;
    else if (depth_ == 4) row[x_ / 2] |= uint8_t((value & 15) << (x_ % 2 ? 0 : 4));
    else row[x_ / 8] |= uint8_t((value & 1) << (7 - x_ % 8));
    if (++x_ == width_) NextRow();
  }

 private:
  void NextRow() {
    static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    x_ = 0;
    --rowsLeft_;
    if (!interlaced_) {
      ++row_;
      return;
    }
    // When a pass runs out of rows, the next pass that has any begins. With a height of 5 the
    // order is 0, 4, 2, 1, 3; with a height of 2, the second and third pass are skipped and row 1
    // follows row 0. After the last row row_ may lie outside the picture, but rowsLeft_ is 0 by
    // then and Put does nothing.
    row_ += kStep[pass_];
    while (row_ >= height_ && pass_ < 3) row_ = kStart[++pass_];
  }
  uint8_t* bits_;
  uint64_t stride_;
  int width_, height_, depth_;
  bool interlaced_;
  int rowsLeft_;
  int x_ = 0, row_ = 0, pass_ = 0;
};

// Codes low bit first across the data sub-blocks after the minimum code size byte.
class TCodeReader {
 public:
  explicit TCodeReader(const std::vector<uint8_t>& raster) : raster_(raster) {}
  // The next code; -1 when no bits are left (the last bits are used as they are).
  int Read(int width) {
    while (bits_ < width && !ended_) {
      if (blockLeft_ == 0) {
        // A zero length ends the data, as does a raster without a terminator. ended_ stays set, so
        // later calls only use up the bits already in the buffer.
        if (pos_ >= raster_.size() || (blockLeft_ = raster_[pos_++]) == 0) {
          ended_ = true;
          break;
        }
      }
      if (pos_ >= raster_.size()) {
        ended_ = true;
        break;
      }
      // At most 11 bits wait here, since codes are no wider than 12, so the new byte fits easily
      // into 32 bits. With a width of 9, the bytes 0x00 and 0x01 give code 256 and leave 7 bits
      // for the next one.
      buffer_ |= uint32_t(raster_[pos_++]) << bits_;
      bits_ += 8;
      --blockLeft_;
    }
    if (bits_ == 0) return -1;
    const int code = int(buffer_ & ((1u << width) - 1));
    const int used = std::min(width, bits_);
    buffer_ >>= used;
    bits_ -= used;
    return code;
  }
  // The raster must not be empty; DecodeToDib returns before decoding in that case.
  int Percent() const { return int(uint64_t(pos_) * 100 / raster_.size()); }

 private:
  const std::vector<uint8_t>& raster_;
  size_t pos_ = 1;
  size_t blockLeft_ = 0;
  uint32_t buffer_ = 0;
  int bits_ = 0;
  bool ended_ = false;
};

// Returns whether the data were whole: false when codes ran out or a string looped.
bool DecodeLzw(const std::vector<uint8_t>& raster, int bitsPerPixel, TPixelSink& sink, const TProgress& progress) {
  bool whole = true;
  // Sizes outside 2 to 9 are brought into range and decoded anyway, but the result is reported as
  // damaged.
  int minimum = raster[0];
  if (minimum < 2 || minimum > 9) {
    minimum = std::clamp(minimum, 2, 9);
    whole = false;
  }
  const int clear = 1 << minimum, end = clear + 1;
  const int mask = (1 << bitsPerPixel) - 1;
  // Codes have at most 12 bits, hence 4096 entries. The stack needs a few more: one pixel for a
  // code not yet in the table, up to 4096 from the chain, and the final one.
  std::vector<uint16_t> prefix(4096), suffix(4096), stack(4100);
  // next is the first free code. A minimum of 8 makes clear 256, end 257 and next 258, with codes
  // of 9 bits.
  int width = minimum + 1, next = clear + 2, previous = -1, lastPercent = -1;
  uint8_t first = 0;
  TCodeReader codes(raster);
  int code = codes.Read(width);
  while (code >= 0 && code != end && !sink.Done()) {
    if (code == clear) {
      width = minimum + 1;
      next = clear + 2;
      previous = -1;
    } else if (previous < 0) {
      // The first code after a clear has no predecessor, so it is put out without adding a table
      // entry.
      first = uint8_t(code & mask);
      sink.Put(first);
      previous = code;
    } else {
      const int in = code;
      size_t top = 0;
      // A code the encoder has only just created stands for the previous string plus that string's
      // first pixel. Three pixels of value 1 arrive as 1, 258: 258 is not in the table yet, so it
      // expands to 1, 1.
      if (code >= next) {
        stack[top++] = first;
        code = previous;
      }
      // Follows the prefixes back to a plain pixel, collecting the string from its end, which is
      // why it is put out in reverse. Broken data can link entries in a circle, and the step limit
      // stops that.
      for (int steps = 0; code > mask; ++steps) {
        if (steps >= 4096) return false;
        stack[top++] = suffix[code];
        code = prefix[code];
      }
      first = uint8_t(code & mask);
      stack[top++] = first;
      while (top) sink.Put(uint8_t(stack[--top]));
      // A full table stays in use unchanged until the next clear code. Codes widen as soon as next
      // needs another bit: after entry 511, 10 bits are read.
      if (next < 4096) {
        prefix[next] = uint16_t(previous);
        suffix[next] = first;
        if (++next >= (1 << width) && width < 12) ++width;
      }
      // The code as read, since code itself was walked down to a single pixel.
      previous = in;
    }
    if (progress && codes.Percent() != lastPercent) progress(lastPercent = codes.Percent());
    code = codes.Read(width);
  }
  // An end code before the picture is full still counts as whole, and codes after the last pixel
  // are ignored.
  return whole && (code >= 0 || sink.Done());
}

void PutLE(std::vector<uint8_t>& out, size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = uint8_t(value >> (8 * i));
}

}  // namespace

// Builds a BMP file in memory: 14 bytes of file header, 40 of info header, the palette, then the
// rows. Damage to the raster doesn't throw: the pixels decoded so far stay, the rest have index 0,
// and Corrupted is set.
TDecodedFrame DecodeToDib(const TColorTable& table, int bitsPerPixel, int width, int height, bool interlaced,
                          const std::vector<uint8_t>& raster, const TProgress& progress) {
  if (table.Count == 0 || bitsPerPixel < 1 || bitsPerPixel > 8) throw TGifError(SBadColorCount);
  const int depth = bitsPerPixel == 1 ? 1 : bitsPerPixel <= 4 ? 4 : 8;
  // Rows are padded to whole groups of 4 bytes: 10 pixels of 4 bits take 40 bits and so 8 bytes.
  const uint64_t stride = (uint64_t(depth) * uint64_t(width) + 31) / 32 * 4;
  const uint64_t imageSize = stride * uint64_t(height);
  const uint32_t colors = 1u << depth;
  const uint64_t offset = 54 + 4 * uint64_t(colors);
  // Computed in 64 bits and checked before the memory is requested, because width and height come
  // from the file.
  if (offset + imageSize > kMaxBitmapBytes) throw TGifError(SBadColorCount, true);

  TDecodedFrame frame;
  std::vector<uint8_t>& f = frame.File;
  f.assign(size_t(offset + imageSize), 0);
  f[0] = 'B';
  f[1] = 'M';
  PutLE(f, 2, uint32_t(offset + imageSize), 4);
  PutLE(f, 10, uint32_t(offset), 4);
  PutLE(f, 14, 40, 4);
  PutLE(f, 18, uint32_t(width), 4);
  PutLE(f, 22, uint32_t(height), 4);
  PutLE(f, 26, 1, 2);
  PutLE(f, 28, uint32_t(depth), 2);
  PutLE(f, 34, uint32_t(imageSize), 4);
  // The palette has as many entries as the depth allows, in the order blue, green, red. Those
  // beyond the frame's own table become grey.
  for (uint32_t i = 0; i < colors; ++i) {
    uint8_t* entry = f.data() + 54 + 4 * i;
    if (i < table.Count) {
      entry[0] = table.Rgb[i * 3 + 2];
      entry[1] = table.Rgb[i * 3 + 1];
      entry[2] = table.Rgb[i * 3];
    } else {
      std::fill(entry, entry + 4, uint8_t(128));
    }
  }
  if (raster.empty()) return frame;
  TPixelSink sink(f.data() + offset, stride, width, height, depth, interlaced);
  if (progress) progress(0);
  frame.Corrupted = !DecodeLzw(raster, bitsPerPixel, sink, progress);
  return frame;
}

// ---- Encoding -----------------------------------------------------------------------------
namespace {

// Codes packed low bit first into sub-blocks of 255 bytes.
class TCodeWriter {
 public:
  explicit TCodeWriter(std::vector<uint8_t>& out) : out_(out) {}
  void Write(int code, int width) {
    // Fewer than 8 bits are left over between calls, so a code of up to 12 bits cannot overflow
    // the buffer.
    buffer_ |= uint32_t(code) << bits_;
    bits_ += width;
    while (bits_ >= 8) {
      block_.push_back(uint8_t(buffer_));
      buffer_ >>= 8;
      bits_ -= 8;
      if (block_.size() == 255) FlushBlock();
    }
  }
  // Must be the last call: it pads the final byte with zero bits, writes the partial sub-block and
  // adds the terminator.
  void Finish() {
    if (bits_ > 0) block_.push_back(uint8_t(buffer_));
    bits_ = 0;
    FlushBlock();
    out_.push_back(0);
  }

 private:
  void FlushBlock() {
    // An empty sub-block would be written as a zero length and end the data early.
    if (block_.empty()) return;
    out_.push_back(uint8_t(block_.size()));
    out_.insert(out_.end(), block_.begin(), block_.end());
    block_.clear();
  }
  std::vector<uint8_t>& out_;
  std::vector<uint8_t> block_;
  uint32_t buffer_ = 0;
  int bits_ = 0;
};

// The string table: 17777 slots probed linearly, each naming a record of a code.
class TStringTable {
 public:
  // Fewer than 4096 codes are entered between two calls of Clear, so there are free slots left and
  // the search in Find ends.
  static constexpr int kSlots = 17777;
  TStringTable() : slots_(kSlots, -1), records_(4096) {}
  // The records may keep old values, as they are reached only through a slot.
  void Clear() { std::fill(slots_.begin(), slots_.end(), -1); }
  // The code of (prefix, pixel) at or after slot hash, or -1 with slot set to the free one.
  int Find(int hash, int prefix, uint8_t pixel, int& slot) const {
    for (slot = hash;; slot = slot == kSlots - 1 ? 0 : slot + 1) {
      const int code = slots_[size_t(slot)];
      if (code < 0) return -1;
      if (records_[size_t(code)].Prefix == prefix && records_[size_t(code)].Suffix == pixel) return code;
    }
  }
  void Add(int slot, int code, int prefix, uint8_t pixel) {
    records_[size_t(code)] = {uint16_t(prefix), pixel};
    slots_[size_t(slot)] = int16_t(code);
  }

 private:
  struct Record {
    uint16_t Prefix;
    uint8_t Suffix;
  };
  std::vector<int16_t> slots_;
  std::vector<Record> records_;
};

// Rows in file order: straight down, or the four interlace passes.
std::vector<int> RowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  if (!interlaced) {
    for (int r = 0; r < height; ++r) rows.push_back(r);
    return rows;
  }
  // The same starts and steps as in TPixelSink::NextRow; the two must agree or interlaced frames
  // come back with their rows shuffled. A height of 10 gives 0, 8, then 4, then 2, 6, then 1, 3,
  // 5, 7, 9.
  static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int r = kStart[pass]; r < height; r += kStep[pass]) rows.push_back(r);
  return rows;
}

}  // namespace

// Expects width * height pixels, top row first, each below 2^depth. The longest string known so
// far is held as prefix; when a pixel no longer extends it, its code is written and the longer
// string is entered. At depth 8, four pixels of value 1 give 256, 1, 258, 1, 257.
std::vector<uint8_t> EncodeLzw(const std::vector<uint8_t>& pixels, int width, int height, int depth, bool interlaced,
                               const TProgress& progress) {
  // The format needs a minimum code size of at least 2, so a depth of 1 still starts with 3 bits,
  // clear 4 and end 5.
  const int initialWidth = std::max(depth + 1, 3);
  const int clear = 1 << (initialWidth - 1), end = clear + 1;
  std::vector<uint8_t> out{uint8_t(initialWidth - 1)};
  TCodeWriter writer(out);
  TStringTable table;
  // next is the last code given out, unlike in DecodeLzw where it is the next free one.
  int codeWidth = initialWidth, next = end;
  writer.Write(clear, codeWidth);
  bool inString = false;
  int prefix = 0, hash = 0;
  uint16_t length = 0;
  const std::vector<int> rows = RowOrder(height, interlaced);
  for (size_t done = 0; done < rows.size(); ++done) {
    const uint8_t* row = pixels.data() + size_t(rows[done]) * size_t(width);
    for (int x = 0; x < width; ++x) {
      const uint8_t p = row[x];
      if (!inString) {
        inString = true;
        prefix = p;
        hash = p * 301 + 903;
        length = 1;
        continue;
      }
      // length cannot outgrow the number of table entries, so the product fits an int and stays
      // positive, giving a valid slot.
      const int longer = ((p + length + 1 + 4) * hash) % TStringTable::kSlots;
      int slot = 0;
      const int code = table.Find(longer, prefix, p, slot);
      if (code >= 0) {
        prefix = code;
        hash = longer;
        ++length;
        continue;
      }
      writer.Write(prefix, codeWidth);
      table.Add(slot, ++next, prefix, p);
      prefix = p;
      hash = p * 301 + 903;
      length = 1;
      // The decoder enters each string one code later, so its own next reaches this value at the
      // same moment and both sides widen together.
      if (next == (1 << codeWidth)) {
        ++codeWidth;
      } else if (next >= 4094) {
        // Before the table fills up, the pixel just begun is written as a string of its own and
        // the table restarts. Clear still goes out at the old width, because the decoder narrows
        // only after reading it.
        writer.Write(prefix, codeWidth);
        writer.Write(clear, codeWidth);
        table.Clear();
        codeWidth = initialWidth;
        next = end;
        inString = false;
      }
    }
    if (progress) progress(int((done + 1) * 100 / rows.size()));
  }
  // No string is open if the picture has no pixels or the table was restarted on the last one.
  if (inString) writer.Write(prefix, codeWidth);
  writer.Write(end, codeWidth);
  writer.Finish();
  return out;
}

namespace {
uint32_t GetLE(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= uint32_t(p[i]) << (8 * i);
  return v;
}
}  // namespace

TEncodedFrame EncodeFromDib(const uint8_t* file, size_t size, const TProgress& progress) {
  if (size < 54 || file[0] != 'B' || file[1] != 'M') throw TGifError(SEncodingError);
  const uint32_t infoSize = GetLE(file + 14, 4);
  const int32_t width = int32_t(GetLE(file + 18, 4)), rawHeight = int32_t(GetLE(file + 22, 4));
  const int depth = int(GetLE(file + 28, 2));
  const uint32_t compression = GetLE(file + 30, 4);
  // Only uncompressed palette bitmaps are taken. INT32_MIN is refused because it has no positive
  // counterpart to use as the height.
  if ((depth != 1 && depth != 4 && depth != 8) || compression != 0 || width <= 0 || rawHeight == 0 ||
      rawHeight == INT32_MIN || infoSize < 40 || infoSize > size - 14)
    throw TGifError(SEncodingError);
  const int height = rawHeight < 0 ? -rawHeight : rawHeight;
  const uint32_t used = GetLE(file + 46, 4);
  // A used count of 0 means the full palette for the depth.
  const uint32_t entries = std::min<uint32_t>(used ? used : 1u << depth, 256);
  const uint64_t paletteAt = 14 + uint64_t(infoSize);
  const uint64_t stride = (uint64_t(depth) * uint64_t(width) + 31) / 32 * 4;
  const uint64_t bitsAt = GetLE(file + 10, 4);
  // bitsAt is compared first, so size - bitsAt cannot wrap. The limit of 65535 is that of the
  // frame's 16-bit size fields.
  if (paletteAt + 4 * uint64_t(entries) > size || bitsAt > size || stride * uint64_t(height) > size - bitsAt ||
      uint64_t(width) * uint64_t(height) > kMaxBitmapBytes || width > 65535 || height > 65535)
    throw TGifError(SEncodingError);

  TEncodedFrame frame;
  frame.Width = width;
  frame.Height = height;
  frame.Table.Count = entries;
  for (uint32_t i = 0; i < entries; ++i) {
    const uint8_t* entry = file + paletteAt + 4 * i;
    frame.Table.Rgb[i * 3] = entry[2];
    frame.Table.Rgb[i * 3 + 1] = entry[1];
    frame.Table.Rgb[i * 3 + 2] = entry[0];
  }
  frame.BitsPerPixel = BitsForCount(entries);
  std::vector<uint8_t> pixels(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y) {
    // A negative height marks rows stored from the top down. The pixels are gathered top row first
    // in either case.
    const uint8_t* row = file + bitsAt + stride * uint64_t(rawHeight < 0 ? y : height - 1 - y);
    uint8_t* to = pixels.data() + size_t(y) * size_t(width);
    for (int x = 0; x < width; ++x) {
      if (depth == 8) to[x] = row[x];
      else if (depth == 4) to[x] = uint8_t(x % 2 ? row[x / 2] & 15 : row[x / 2] >> 4);
      else to[x] = uint8_t((row[x / 8] >> (7 - x % 8)) & 1);
    }
  }
  // The depth decides the code size rather than BitsPerPixel, as a pixel may hold any value the
  // depth allows, however short the palette is.
  frame.Raster = EncodeLzw(pixels, width, height, depth, false, progress);
  return frame;
}

// ---- Writing ------------------------------------------------------------------------------
namespace {

void PutWord(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(uint8_t(value));
  out.push_back(uint8_t(value >> 8));
}

void PutSubBlocks(std::vector<uint8_t>& out, const std::vector<std::string>& blocks) {
  for (const std::string& block : blocks) {
    // An empty string would act as the terminator and cut off the blocks after it.
    if (block.empty()) continue;
    const size_t length = std::min<size_t>(block.size(), 255);
    out.push_back(uint8_t(length));
    out.insert(out.end(), block.begin(), block.begin() + ptrdiff_t(length));
  }
  out.push_back(0);
}

// A table is written with 2^bits entries, as its size field says, so readers stay in step
// when fewer colours are in use.
void PutColorTable(std::vector<uint8_t>& out, const TColorTable& table, int bits) {
  // 2^bits must not be less than Count; the callers derive bits from BitsForCount to ensure this.
  const size_t written = size_t(1) << bits;
  out.insert(out.end(), table.Rgb.begin(), table.Rgb.begin() + ptrdiff_t(std::min<size_t>(table.Count, 256) * 3));
  out.resize(out.size() + (written - std::min<size_t>(table.Count, written)) * 3, 0);
}

void PutExtension(std::vector<uint8_t>& out, const TExtensionBlock& block) {
  out.push_back(kExtensionIntroducer);
  out.push_back(kExtensionLabels[block.Kind]);
  // A comment has no fixed part. A graphic control's Fixed already ends with the terminator, so no
  // sub-blocks follow it.
  if (block.Kind != ekComment) out.insert(out.end(), block.Fixed.begin(), block.Fixed.end());
  if (block.Kind != ekGraphicControl) PutSubBlocks(out, block.Data);
}

// Raster data as read; what a broken file cut short is ended after its last whole
// sub-block, so the file written stays readable.
void PutRaster(std::vector<uint8_t>& out, const std::vector<uint8_t>& raster) {
  if (raster.empty()) return;
  // end moves from one length byte to the next while the whole sub-block is present. In 8, 3, a,
  // b, c, 5, d it stops at the 5, so the first five bytes are written, then a terminator. Bytes
  // after a proper terminator are dropped.
  size_t end = 1;
  while (end < raster.size() && raster[end] != 0 && raster[end] < raster.size() - end) end += 1 + raster[end];
  const bool whole = end < raster.size() && raster[end] == 0;
  out.insert(out.end(), raster.begin(), raster.begin() + ptrdiff_t(whole ? end + 1 : end));
  if (!whole) out.push_back(0);
}

void PutFrame(std::vector<uint8_t>& out, const TFrameRecord& frame) {
  for (const TExtensionBlock& block : frame.Extensions) PutExtension(out, block);
  out.push_back(kImageSeparator);
  PutWord(out, frame.Left);
  PutWord(out, frame.Top);
  PutWord(out, frame.Width);
  PutWord(out, frame.Height);
  // The interlace bit is kept because the raster's rows are already in that order. The table flag
  // and size are rebuilt from the table itself.
  uint8_t packed = frame.Packed & 0x40;
  const int localBits = BitsForCount(frame.Table.Count);
  if (frame.LocalTable) packed |= uint8_t(0x80 + (localBits - 1));
  out.push_back(packed);
  if (frame.LocalTable) PutColorTable(out, frame.Table, localBits);
  PutRaster(out, frame.Raster);
}

}  // namespace

std::vector<uint8_t> WriteGif(const TFileRecord& file) {
  if (file.Frames.empty()) throw TGifError(SNoData);
  const char* signature = file.Version == 1 ? "GIF87a" : "GIF89a";
  std::vector<uint8_t> out(signature, signature + 6);
  PutWord(out, file.ScreenWidth);
  PutWord(out, file.ScreenHeight);
  // A table declared larger than its colour count keeps the declared size and is padded. With 256
  // colours the flags byte becomes 0xF7.
  const int globalBits = file.Global.Count ? std::max(file.GlobalBits, BitsForCount(file.Global.Count)) : 0;
  out.push_back(file.Global.Count ? uint8_t(0x80 + (BitsForCount(file.Global.Count) - 1) * 16 + (globalBits - 1))
                                  : uint8_t(0));
  uint8_t background = 0;
  // The background is kept as a colour and turned back into an index here: the first match, or 0
  // if there is none.
  for (uint32_t i = 0; i < file.Global.Count; ++i)
    if (file.Global.ColorAt(i) == file.BackgroundColor) {
      background = uint8_t(i);
      break;
    }
  out.push_back(background);
  out.push_back(file.AspectRatio);
  if (file.Global.Count) PutColorTable(out, file.Global, globalBits);
  // Repeating means nothing for a single frame. The block's closing 3, 1 and the repeat count form
  // the sub-block that ReadLoopBlock recognises.
  if (file.Looping && file.Frames.size() > 1) {
    static constexpr uint8_t kLoop[] = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1};
    out.insert(out.end(), std::begin(kLoop), std::end(kLoop));
    PutWord(out, file.RepeatCount);
    out.push_back(0);
  }
  for (const TFrameRecord& frame : file.Frames) PutFrame(out, frame);
  // Placed after the last frame, where ReadGif takes it for the picture's comment; before a frame
  // it would become that frame's.
  if (!file.Comment.empty()) {
    out.push_back(kExtensionIntroducer);
    out.push_back(0xFE);
    PutSubBlocks(out, file.Comment);
  }
  out.push_back(kTrailer);
  return out;
}

}  // namespace zqgif
