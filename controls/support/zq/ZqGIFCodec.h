// The GIF file format without the picture classes: the block reader and writer, the LZW
// decoder into a bitmap file and the LZW encoder from one. Nothing here needs <windows.h>,
// so the parts that read outside input run natively under the sanitizers and a fuzzer;
// ZqGIF puts the picture classes of the platform's framework over them.
//
// Every read is bounded by the data: a broken file yields what it holds, with the frame (or
// the picture) marked corrupted; only a file that is no GIF at all raises TGifError.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zqgif {

// The messages of the picture's failures.
inline constexpr const char* SUnknownVersion = "Unknown GIF version";
inline constexpr const char* SUnknownExtension = "Unrecognized extension block: %.2x";
inline constexpr const char* SReadError = "Stream read error";
inline constexpr const char* SBadColorCount = "Wrong number of colors; must be a power of 2";
inline constexpr const char* SEncodingError = "GIF image encoding error";
inline constexpr const char* SNoData = "No GIF Data to write";
inline constexpr const char* SChangeSize = "Cannot change the Size of a GIF image";

// A failure of the format; TooLarge marks a frame whose bitmap would not fit the limit.
struct TGifError : std::runtime_error {
  explicit TGifError(const std::string& message, bool tooLarge = false)
      : std::runtime_error(message), TooLarge(tooLarge) {}
  bool TooLarge;
};

// The largest bitmap a frame may decode to: larger frames raise instead of allocating.
inline constexpr uint64_t kMaxBitmapBytes = uint64_t(256) << 20;
// A loop block's repeat count is kept at most this.
inline constexpr uint16_t kMaxRepeatCount = 30000;
inline constexpr uint32_t kNoColor = 0x1FFFFFFF;

// A colour table: Count entries of red, green and blue (0 = no table).
struct TColorTable {
  uint32_t Count = 0;
  std::array<uint8_t, 768> Rgb{};
  // red + green * 256 + blue * 65536
  uint32_t ColorAt(uint32_t index) const {
    return Rgb[index * 3] | (Rgb[index * 3 + 1] << 8) | (uint32_t(Rgb[index * 3 + 2]) << 16);
  }
  bool operator==(const TColorTable&) const = default;
};

enum TExtensionKind : uint8_t { ekGraphicControl, ekPlainText, ekApplication, ekComment };
inline constexpr uint8_t kExtensionLabels[] = {0xF9, 0x01, 0xFF, 0xFE};
inline constexpr size_t kFixedSizes[] = {6, 13, 12, 0};

// One extension block: the fixed part as stored after the label, and its data sub-blocks.
struct TExtensionBlock {
  TExtensionKind Kind = ekComment;
  std::vector<uint8_t> Fixed;
  std::vector<std::string> Data;
  bool operator==(const TExtensionBlock&) const = default;
};

// A frame as the file holds it: the raster data are the bytes after the descriptor and the
// local table (minimum code size, sub-blocks, terminator).
struct TFrameRecord {
  std::vector<TExtensionBlock> Extensions;  // graphic control and comment blocks before it
  uint16_t Left = 0, Top = 0, Width = 0, Height = 0;
  uint8_t Packed = 0;
  bool LocalTable = false;
  int BitsPerPixel = 0;
  TColorTable Table;  // its own, or a copy of the global one
  std::vector<uint8_t> Raster;
  bool Corrupted = false;
};

struct TFileRecord {
  int Version = 0;  // 1 "87a", 2 "89a"
  uint16_t ScreenWidth = 0, ScreenHeight = 0;
  uint8_t BackgroundIndex = 0, AspectRatio = 0;
  int GlobalBits = 1, ColorResolution = 1;
  TColorTable Global;
  uint32_t BackgroundColor = kNoColor;
  bool Looping = false;
  uint16_t RepeatCount = 1;
  std::vector<std::string> Comment;
  std::vector<TFrameRecord> Frames;
  bool Corrupted = false;  // the file ended inside its screen's colour table or a descriptor
};

// Reads a whole GIF file; TGifError for a file that is not one.
TFileRecord ReadGif(const uint8_t* data, size_t size);

// The smallest n >= 1 with 2^n >= count.
int BitsForCount(uint32_t count);

// What a graphic control block says of a frame.
struct TFrameTiming {
  uint32_t TransparentColor = kNoColor;
  uint16_t IntervalMs = 0;
  uint8_t Disposal = 0;
};
// Applies the frame's graphic control blocks; a transparent entry whose colour stands
// elsewhere in the table gets its blue nudged until unique (Table changes then).
TFrameTiming ApplyGraphicControl(TFrameRecord& frame);

// A decoded frame: a complete bitmap file (1, 4 or 8 bits, bottom row first).
struct TDecodedFrame {
  std::vector<uint8_t> File;
  bool Corrupted = false;
};
using TProgress = std::function<void(int percent)>;
// Decodes the raster data; TGifError for a frame without colours or too large a bitmap.
TDecodedFrame DecodeToDib(const TColorTable& table, int bitsPerPixel, int width, int height, bool interlaced,
                          const std::vector<uint8_t>& raster, const TProgress& progress = {});

// A frame encoded from a bitmap file of 1, 4 or 8 bits.
struct TEncodedFrame {
  TColorTable Table;
  int BitsPerPixel = 1;
  int Width = 0, Height = 0;
  std::vector<uint8_t> Raster;
};
TEncodedFrame EncodeFromDib(const uint8_t* file, size_t size, const TProgress& progress = {});
// The LZW encoder over one byte per pixel, rows top down.
std::vector<uint8_t> EncodeLzw(const std::vector<uint8_t>& pixels, int width, int height, int depth,
                               bool interlaced = false, const TProgress& progress = {});

// Writes the file as the record holds it: the version given, the screen size and every
// block as they are (the caller brings frames and blocks up to date first).
std::vector<uint8_t> WriteGif(const TFileRecord& file);

// The graphic control block of a frame, updated in place or added.
void UpdateGraphicControl(TFrameRecord& frame, const TFrameTiming& timing);

}  // namespace zqgif
