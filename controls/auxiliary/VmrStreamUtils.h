// The library's stream formats: little-endian integers, short strings (a length byte and
// up to 255 bytes), the blocks that list items store their data in (plain with a 32-bit byte
// count, or one compressed block of VmrCompress.h), wave checks and the list files.
//
// List file: the signature as a short string ("VmrSLL30" ...), a 32-bit item count N, N
// 32-bit absolute file positions, then an item record at each.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TStream;
class TStrings;
class TVmrWave;
class TVmrListItem;
class TBitmap;

void WriteInt32(TStream* stream, int32_t value);
void WriteByte(TStream* stream, uint8_t value);
// At most the first 255 bytes of the text.
void WriteShortStr(TStream* stream, const std::string& text);
// Reads raise EReadError at the end of the stream.
int32_t ReadInt32(TStream* stream);
uint8_t ReadByte(TStream* stream);
std::string ReadShortStr(TStream* stream);

// A 32-bit count and that many bytes. A count below 0 or beyond the stream's rest raises
// EReadError before anything is allocated.
std::vector<uint8_t> ReadSizedBytes(TStream* stream);
void WriteSizedBytes(TStream* stream, const std::vector<uint8_t>& bytes);
// A block of either form: its plain bytes, or (compressed) one compressed block of them.
std::vector<uint8_t> ReadBlockBytes(TStream* stream, bool compressed);
void WriteBlockBytes(TStream* stream, const std::vector<uint8_t>& bytes, bool compressed);

// The list's text (lines ended by CR LF).
void WriteStringsBlock(TStream* stream, TStrings* strings, bool compressed);
void ReadStringsBlock(TStream* stream, TStrings* strings, bool compressed);
// The wave's RIFF bytes; reading no bytes empties the wave.
void WriteWaveBlock(TStream* stream, TVmrWave* wave, bool compressed);
void ReadWaveBlock(TStream* stream, TVmrWave* wave, bool compressed);

enum TVmrWaveChannels : uint8_t { wcOther, wcMono, wcStereo };
struct TVmrWaveInfo {
  bool Pcm = false;
  TVmrWaveChannels Channels = wcOther;
  uint32_t SampleRate = 0;
};
// Whether the stream holds a RIFF WAVE file with its "fmt " chunk first, and what that
// says. False for none or an empty stream; a stream that ends early raises
// EErrorCheckingWave. The stream is left at position 0.
bool GetWaveInfo(TStream* stream, TVmrWaveInfo& info);

// The list types: each fixes a container's item class, a file signature and an extension.
// Types 4 and 5 have signatures but no classes here.
enum TVmrListType : uint8_t {
  ltImageList,
  ltBitmapList,
  ltWaveList,
  ltStringList,
  ltListType4,
  ltListType5,
  ltUnknown
};
// "iml", "bmp", "wav", "txt", "*", "rtf"; with a leading "." when asked.
std::string ListFileExtension(TVmrListType type, bool withDot);
std::string ListFileSignature(TVmrListType type);

// Reads the head of a list file at the stream's position: the type of its signature
// (ltUnknown for none), the count, and for a known type the offsets when a list is given.
// A count below 0 or beyond the file's rest raises EReadError before anything is allocated.
TVmrListType ReadListHeader(TStream* stream, int32_t& count, std::vector<int32_t>* offsets);
// The same from a file, opened for reading with writers denied.
TVmrListType ReadListFileHeader(const std::string& fileName, int32_t& count, std::vector<int32_t>* offsets);
// Reads item number index of a list file into item. Without offsets the head is read first;
// a list of another type raises Exception "Cannot open file %s: <file name>". False when
// the list has no item of that index; an offset outside the file raises EReadError.
bool LoadListFileItem(const std::string& fileName, TVmrListType expected, std::vector<int32_t>* offsets, int index,
                      TVmrListItem* item);

#ifdef _WIN32
// A bitmap block: colour count -1 keeps the bitmap's own stream form; any other count makes
// a BMP file image of that many colours (2, 16, 256; 0 for the bitmap's own depth; 65536 as
// 24 bits), and inside a compressed block a monochrome bitmap always takes 2. An empty
// bitmap is written as no bytes.
void WriteBitmapBlock(TStream* stream, TBitmap* bitmap, int colorCount, bool compressed);
// Reads a block of either form; no bytes leave the bitmap empty.
void ReadBitmapBlock(TStream* stream, TBitmap* bitmap, bool compressed);
// The BMP file image: a 40-byte header, the colour table below 24 bits, the rows as
// GetDIBits gives them. A bitmap without a handle raises "Bitmap image is not valid".
std::vector<uint8_t> WriteBitmapAsDib(TBitmap* bitmap, int colorCount);
#endif
