/*
 * Reads and writes the simple values, data blocks and list files that list items are stored in. A
 * block is either sized or compressed, and nothing in it says which, so reader and writer must
 * agree on the flag. Strings pass through the common block functions, while a wave reads and
 * writes its own block. For list files, ReadListHeader finds the type and offsets, and
 * LoadListFileItem seeks to one offset and lets the item read itself from there.
 */
#include "VmrStreamUtils.h"

#include <cstring>

#include "Classes.h"
#include "SysUtils.h"
#include "VmrCompress.h"
#include "VmrCustomContainer.h"
#include "VmrReadFaults.h"
#include "VmrWave.h"

namespace {
struct ListTypeRow {
  const char* Signature;
  const char* Extension;
};
// The rows stand in the order of TVmrListType, because the type is the index.
constexpr ListTypeRow kListTypes[ltUnknown] = {
    {"VmrIML30", "iml"}, {"VmrBML30", "bmp"}, {"VmrWVL30", "wav"},
    {"VmrSLL30", "txt"}, {"VmrGLL50", "*"},   {"VmrRTL50", "rtf"},
};
// Each signature has exactly this length; ReadListHeader reads that many characters and expects
// the same number in the length byte.
constexpr size_t kSignatureLength = 8;

int64_t Remaining(TStream* stream) { return stream->Size() - stream->Position(); }

// Count entries of entrySize bytes must fit in what is left of the stream.
void CheckCount(TStream* stream, int64_t count, int64_t entrySize) {
  // The product is taken in 64 bits, so a large 32-bit count cannot wrap round and pass. With 10
  // bytes left, 2 entries of 4 bytes pass and 3 (12 bytes) raise.
  if (count < 0 || count * entrySize > Remaining(stream)) ReadFault();
}

void WriteBytes(TStream* stream, const std::vector<uint8_t>& bytes) {
  if (!bytes.empty()) stream->WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
}

std::vector<uint8_t> Decompressed(TStream* stream) {
  TMemoryStream plain;
  DecompressStream(stream, &plain);
  return plain.Bytes();
}

std::string TextOf(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }
std::vector<uint8_t> BytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }
}  // namespace

// The bytes go out as they lie in memory, which is the little-endian form on a little-endian
// machine.
void WriteInt32(TStream* stream, int32_t value) { stream->WriteBuffer(&value, 4); }

void WriteByte(TStream* stream, uint8_t value) { stream->WriteBuffer(&value, 1); }

void WriteShortStr(TStream* stream, const std::string& text) {
  // The length must fit in one byte: a text of 300 bytes is cut to 255.
  const uint8_t length = static_cast<uint8_t>(std::min<size_t>(text.size(), 255));
  WriteByte(stream, length);
  if (length) stream->WriteBuffer(text.data(), length);
}

int32_t ReadInt32(TStream* stream) {
  int32_t value = 0;
  stream->ReadBuffer(&value, 4);
  return value;
}

uint8_t ReadByte(TStream* stream) {
  uint8_t value = 0;
  stream->ReadBuffer(&value, 1);
  return value;
}

std::string ReadShortStr(TStream* stream) {
  // The length byte sizes the string first, then its bytes are read over the zeros; a length of 0
  // reads nothing more.
  std::string text(ReadByte(stream), '\0');
  if (!text.empty()) stream->ReadBuffer(text.data(), static_cast<int32_t>(text.size()));
  return text;
}

std::vector<uint8_t> ReadSizedBytes(TStream* stream) {
  const int32_t count = ReadInt32(stream);
  // Must come before the vector is made: a negative count would turn into a huge size_t.
  CheckCount(stream, count, 1);
  std::vector<uint8_t> bytes(static_cast<size_t>(count));
  if (count) stream->ReadBuffer(bytes.data(), count);
  return bytes;
}

void WriteSizedBytes(TStream* stream, const std::vector<uint8_t>& bytes) {
  WriteInt32(stream, static_cast<int32_t>(bytes.size()));
  WriteBytes(stream, bytes);
}

std::vector<uint8_t> ReadBlockBytes(TStream* stream, bool compressed) {
  return compressed ? Decompressed(stream) : ReadSizedBytes(stream);
}

void WriteBlockBytes(TStream* stream, const std::vector<uint8_t>& bytes, bool compressed) {
  if (!compressed) return WriteSizedBytes(stream, bytes);
  TMemoryStream plain;
  WriteBytes(&plain, bytes);
  // Writing left the position at the end; compression has to start at the first byte.
  plain.SetPosition(0);
  CompressStream(&plain, stream, plain.Size());
}

void WriteStringsBlock(TStream* stream, TStrings* strings, bool compressed) {
  WriteBlockBytes(stream, BytesOf(strings->Text()), compressed);
}

void ReadStringsBlock(TStream* stream, TStrings* strings, bool compressed) {
  strings->SetText(TextOf(ReadBlockBytes(stream, compressed)));
}

void WriteWaveBlock(TStream* stream, TVmrWave* wave, bool compressed) {
  if (compressed) wave->WriteCompressed(stream);
  else wave->WriteSizedData(stream);
}

void ReadWaveBlock(TStream* stream, TVmrWave* wave, bool compressed) {
  if (compressed) wave->ReadCompressed(stream);
  else wave->ReadSizedData(stream);
}

bool GetWaveInfo(TStream* stream, TVmrWaveInfo& info) {
  if (!stream || stream->Size() == 0) return false;
  stream->SetPosition(0);
  // Its destructor rewinds the stream on each way out below, the exceptions included.
  struct Rewind {
    TStream* Stream;
    ~Rewind() { Stream->SetPosition(0); }
  } rewind{stream};
  // Turns a stream error into the wave check's own exception, so callers need to handle just that
  // type.
  auto read = [stream](void* buffer, int32_t count) {
    try {
      stream->ReadBuffer(buffer, count);
    } catch (const EStreamError&) {
      throw EErrorCheckingWave(std::string("GetWaveData: ") + kCannotOpenFile);
    }
  };
  // Consumes four bytes whether or not they match, so the calls must follow the file's order.
  auto tag = [&read](const char* expected) {
    char found[4];
    read(found, 4);
    return std::memcmp(found, expected, 4) == 0;
  };
  // Both sizes are read just to step over them: the first follows "RIFF", the second "fmt ".
  uint32_t size = 0;
  if (!tag("RIFF")) return false;
  read(&size, 4);
  if (!tag("WAVE") || !tag("fmt ")) return false;
  read(&size, 4);
  struct {
    uint16_t FormatTag, Channels;
    uint32_t SamplesPerSec, AvgBytesPerSec;
    uint16_t BlockAlign;
  } format;
  // The fields take 2 + 2 + 4 + 4 + 2 = 14 bytes; sizeof would also count the padding at the end
  // and read too far.
  read(&format, 14);
  info.Pcm = format.FormatTag == 1;
  info.Channels = format.Channels == 1 ? wcMono : format.Channels == 2 ? wcStereo : wcOther;
  info.SampleRate = format.SamplesPerSec;
  return true;
}

std::string ListFileExtension(TVmrListType type, bool withDot) {
  if (type >= ltUnknown) return {};
  return (withDot ? "." : "") + std::string(kListTypes[type].Extension);
}

std::string ListFileSignature(TVmrListType type) { return type < ltUnknown ? kListTypes[type].Signature : ""; }

TVmrListType ReadListHeader(TStream* stream, int32_t& count, std::vector<int32_t>* offsets) {
  char head[1 + kSignatureLength];
  stream->ReadBuffer(head, sizeof head);
  const std::string signature(head + 1, head + 1 + kSignatureLength);
  TVmrListType type = ltUnknown;
  // The length byte and the text must both match; the search ends at the first hit.
  for (int t = 0; t < ltUnknown && type == ltUnknown; ++t)
    if (head[0] == kSignatureLength && signature == kListTypes[t].Signature) type = static_cast<TVmrListType>(t);
  count = ReadInt32(stream);
  // With an unknown signature the caller's offsets stay untouched.
  if (type == ltUnknown || !offsets) return type;
  // A count of 100 needs 400 bytes after it, or the read fails here.
  CheckCount(stream, count, 4);
  offsets->assign(static_cast<size_t>(count), 0);
  if (count) stream->ReadBuffer(offsets->data(), count * 4);
  return type;
}

TVmrListType ReadListFileHeader(const std::string& fileName, int32_t& count, std::vector<int32_t>* offsets) {
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  return ReadListHeader(&file, count, offsets);
}

bool LoadListFileItem(const std::string& fileName, TVmrListType expected, std::vector<int32_t>* offsets, int index,
                      TVmrListItem* item) {
  std::vector<int32_t> read;
  // Offsets passed in skip the signature check as well as the reading, so they must come from a
  // list already known to be of the expected type.
  if (!offsets) {
    int32_t count = 0;
    if (ReadListFileHeader(fileName, count, &read) != expected)
      throw Exception(Format("%s: %s", {kCannotOpenFile, fileName}));
    offsets = &read;
  }
  // A bad index is an ordinary answer, not an error, and is settled before the file is opened for
  // the item.
  if (index < 0 || size_t(index) >= offsets->size()) return false;
  TFileStream file(fileName, fmOpenRead | fmShareCompat);
  const int32_t offset = (*offsets)[size_t(index)];
  // An offset equal to the size is refused too, as no record can start there: a file of 500 bytes
  // allows 0 to 499.
  if (offset < 0 || offset >= file.Size()) ReadFault();
  file.SetPosition(offset);
  item->ReadItem(&file);
  return true;
}
