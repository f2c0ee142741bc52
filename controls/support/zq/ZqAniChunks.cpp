/*
 * Converts between the bytes of a RIFF "ACON" file and a TAniFile. ReadAni checks the form's start
 * and lets ReadChunk take one top-level chunk after another, filling the header, tables, texts and
 * icons; lists are walked by ForEachSubChunk. TSpan bounds each chunk by the data really there,
 * and failures that spoil the whole file are thrown as TAniError. InspectIconFile checks an icon
 * or cursor image without loading it. WriteAni goes the other way, nesting OpenChunk and
 * CloseChunk so that sizes are filled in once the contents are known.
 */
#include "ZqAniChunks.h"

#include <algorithm>
#include <cstring>

namespace zqani {
namespace {

// Builds the value byte by byte, lowest first, whatever the machine's byte order. It checks no
// bounds: callers must know that the bytes are there.
uint32_t GetLE(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= uint32_t(p[i]) << (8 * i);
  return v;
}

bool IsTag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

// RIFF data take an even number of bytes: 5 becomes 6, and 6 stays 6.
uint64_t Padded(uint64_t size) { return size + (size & 1); }

// A window of the data; every read is checked against its end.
struct TSpan {
  const uint8_t* Data;
  uint64_t Size;
  // The chunk at offset: its tag, the size it declares and the part of its data that is
  // there; false when not even its tag is.
  bool Chunk(uint64_t offset, const uint8_t*& tag, uint64_t& declared, uint64_t& present) const {
    // The first test keeps the unsigned subtraction from wrapping; the second asks for the 8 bytes
    // of tag and size.
    if (offset > Size || Size - offset < 8) return false;
    tag = Data + offset;
    declared = GetLE(tag + 4, 4);
    present = std::min(declared, Size - offset - 8);
    return true;
  }
};

std::vector<int32_t> ReadTable(const uint8_t* data, uint64_t size) {
  // Left-over bytes that do not fill an entry are dropped: 10 bytes give 2 entries.
  std::vector<int32_t> table(size_t(size / 4));
  for (size_t i = 0; i < table.size(); ++i) table[i] = int32_t(GetLE(data + 4 * i, 4));
  return table;
}

// A text of at most 255 characters, up to its first zero byte.
std::string ReadText(const uint8_t* data, uint64_t size) {
  const size_t length = size_t(std::min<uint64_t>(size, 255));
  const auto* end = std::find(data, data + length, uint8_t(0));
  return std::string(reinterpret_cast<const char*>(data), size_t(end - data));
}

// Calls visit(tag, size) for each whole sub-chunk of a list, until it answers false or a
// sub-chunk is larger than what remains.
template <class Visit>
void ForEachSubChunk(const TSpan& list, Visit visit) {
  uint64_t offset = 0;
  // When the last sub-chunk lacks its pad byte, offset ends one past the list, so it is compared
  // before the subtraction.
  while (offset < list.Size && list.Size - offset > 7) {
    const uint8_t* tag = nullptr;
    uint64_t declared = 0, size = 0;
    if (!list.Chunk(offset, tag, declared, size) || size < declared || !visit(tag, size)) return;
    offset += 8 + Padded(size);
  }
}

// An icon that cannot be read ends the list.
void ReadFrameList(const TSpan& list, TAniFile& file) {
  ForEachSubChunk(list, [&](const uint8_t* tag, uint64_t size) {
    if (!IsTag(tag, "icon")) return true;
    const uint8_t* bytes = tag + 8;
    // Icons read before the bad one are kept; the outer chunks go on being read.
    if (!InspectIconFile(bytes, size_t(size)).Valid) return false;
    file.Icons.push_back({std::vector<uint8_t>(bytes, bytes + size)});
    return true;
  });
}

void ReadInfoList(const TSpan& list, TAniFile& file) {
  ForEachSubChunk(list, [&](const uint8_t* tag, uint64_t size) {
    if (IsTag(tag, "INAM")) file.Title = ReadText(tag + 8, size);
    else if (IsTag(tag, "IART")) file.Author = ReadText(tag + 8, size);
    return true;
  });
}

void ReadHeader(const uint8_t* data, uint64_t size, TAniHeader& h) {
  // Nine fields of 4 bytes each make 36; the pointers below stand in the file's order, which
  // WriteAni repeats.
  if (size < 36) throw TAniError(SReadError);
  uint32_t* fields[] = {&h.HeaderSize, &h.Frames, &h.Steps,       &h.Width, &h.Height,
                        &h.BitCount,   &h.Planes, &h.DefaultRate, &h.Flags};
  for (size_t i = 0; i < std::size(fields); ++i) *fields[i] = GetLE(data + 4 * i, 4);
  if (!(h.Flags & kIconFlag) || h.Frames == 0) throw TAniError(SReadError);
}

// One chunk of the form at offset (what is there of it when the data end inside); false
// when not even its tag is there.
bool ReadChunk(const TSpan& form, uint64_t offset, TAniFile& file, uint64_t& next) {
  const uint8_t* tag = nullptr;
  uint64_t declared = 0, size = 0;
  if (!form.Chunk(offset, tag, declared, size)) return false;
  const uint8_t* body = tag + 8;
  if (IsTag(tag, "anih")) ReadHeader(body, size, file.Header);
  else if (IsTag(tag, "rate")) file.Rates = ReadTable(body, size);
  else if (IsTag(tag, "seq ")) file.Sequence = ReadTable(body, size);
  else if (IsTag(tag, "LIST") && size >= 4) {
    // The span starts after the 4-byte list type and includes the list's pad byte if present. A
    // declared size of 101 with 200 bytes left gives 102 - 4 = 98. The size check above keeps the
    // subtraction from going below zero.
    const TSpan list{body + 4, std::min(Padded(declared), form.Size - offset - 8) - 4};
    if (IsTag(body, "fram")) ReadFrameList(list, file);
    else if (IsTag(body, "INFO")) ReadInfoList(list, file);
  }
  // Steps by the declared size, not the part present: a chunk at 12 declaring 36 leads to 56. A
  // cut chunk puts next past the end, where the following call answers false and ends the walk.
  next = offset + 8 + Padded(declared);
  return true;
}

}  // namespace

TAniFile ReadAni(const uint8_t* data, size_t size) {
  if (size < 12 || !IsTag(data, "RIFF") || !IsTag(data + 8, "ACON")) throw TAniError(SReadError);
  TAniFile file;
  const TSpan form{data, size};
  uint64_t offset = 12;
  // The offset goes in by value and comes back through next, so one variable can serve both.
  while (ReadChunk(form, offset, file, offset)) {
  }
  // Checked only after the walk, because the header and the frame list may come in either order.
  if (file.Icons.empty() || file.Header.Frames == 0) throw TAniError(SReadError);
  return file;
}

TIconFileInfo InspectIconFile(const uint8_t* data, size_t size) {
  TIconFileInfo info;
  if (size < 6) return info;
  const uint32_t type = GetLE(data + 2, 2), count = GetLE(data + 4, 2);
  // The directory takes 6 bytes and each entry 16, so 2 entries need at least 38. The product is
  // taken in 64 bits.
  if ((type != 1 && type != 2) || count == 0 || uint64_t(size) < 6 + uint64_t(count) * 16) return info;
  info.IsIcon = type == 1;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* entry = data + 6 + 16 * i;
    const uint64_t bytes = GetLE(entry + 8, 4), offset = GetLE(entry + 12, 4);
    // Every image must lie wholly inside the file; one that does not ends the check before Valid
    // is set.
    if (offset > size || bytes > size - offset) return info;
    // A PNG image has no info header to count colours by.
    if (bytes >= 40 && GetLE(data + offset, 4) == 40) {
      static constexpr int kColors[] = {0, 2, 0, 0, 16, 0, 0, 0, 256};
      // The bit depth sits 14 bytes into the 40-byte info header. Depths 1, 4 and 8 give 2, 16 and
      // 256 colours; other depths add nothing, and the largest count among the images is kept.
      const uint32_t bits = GetLE(data + offset + 14, 2);
      if (bits <= 8) info.Colors = std::max(info.Colors, kColors[bits]);
    }
    // In a cursor these two fields hold the hot spot, and the last entry's wins. In an icon they
    // mean something else, so AddIcon replaces them with the centre.
    info.HotX = uint16_t(GetLE(entry + 4, 2));
    info.HotY = uint16_t(GetLE(entry + 6, 2));
  }
  info.Valid = true;
  return info;
}

namespace {

void PutLE(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// Opens a chunk; CloseChunk fills its size (the data after the tag) and pads it to even.
size_t OpenChunk(std::vector<uint8_t>& out, const char* tag) {
  out.insert(out.end(), tag, tag + 4);
  PutLE(out, 0);
  // Returns where the data begin; the size field to fill is the 4 bytes just before.
  return out.size();
}

void CloseChunk(std::vector<uint8_t>& out, size_t start) {
  // Measured before padding, so 5 bytes of data are recorded as 5 though 6 are written. Inner
  // chunks must be closed first, since everything up to the end counts as this chunk's data.
  const uint32_t size = uint32_t(out.size() - start);
  for (int i = 0; i < 4; ++i) out[start - 4 + i] = uint8_t(size >> (8 * i));
  if (size & 1) out.push_back(0);
}

void PutChunk(std::vector<uint8_t>& out, const char* tag, const uint8_t* data, size_t size) {
  const size_t start = OpenChunk(out, tag);
  out.insert(out.end(), data, data + size);
  CloseChunk(out, start);
}

void PutText(std::vector<uint8_t>& out, const char* tag, const std::string& text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  // The closing zero counts in the chunk's size: "Cat" takes 4 bytes. ReadText stops at it.
  bytes.push_back(0);
  PutChunk(out, tag, bytes.data(), bytes.size());
}

void PutTable(std::vector<uint8_t>& out, const char* tag, const std::vector<int32_t>& table) {
  // No chunk is written for an empty table, so reading it back gives an empty table again.
  if (table.empty()) return;
  std::vector<uint8_t> bytes;
  for (int32_t v : table) PutLE(bytes, uint32_t(v));
  PutChunk(out, tag, bytes.data(), bytes.size());
}

}  // namespace

std::vector<uint8_t> WriteAni(const TAniFile& file) {
  std::vector<uint8_t> out;
  const size_t riff = OpenChunk(out, "RIFF");
  out.insert(out.end(), {'A', 'C', 'O', 'N'});
  if (!file.Title.empty() || !file.Author.empty()) {
    const size_t list = OpenChunk(out, "LIST");
    out.insert(out.end(), {'I', 'N', 'F', 'O'});
    if (!file.Title.empty()) PutText(out, "INAM", file.Title);
    if (!file.Author.empty()) PutText(out, "IART", file.Author);
    CloseChunk(out, list);
  }
  TAniHeader h = file.Header;
  // The frame count follows the icons actually written; the other fields go out as they stand.
  h.Frames = uint32_t(file.Icons.size());
  std::vector<uint8_t> header;
  for (uint32_t v : {h.HeaderSize, h.Frames, h.Steps, h.Width, h.Height, h.BitCount, h.Planes, h.DefaultRate, h.Flags})
    PutLE(header, v);
  PutChunk(out, "anih", header.data(), header.size());
  PutTable(out, "rate", file.Rates);
  PutTable(out, "seq ", file.Sequence);
  const size_t frames = OpenChunk(out, "LIST");
  out.insert(out.end(), {'f', 'r', 'a', 'm'});
  for (const TAniIcon& icon : file.Icons) PutChunk(out, "icon", icon.File.data(), icon.File.size());
  CloseChunk(out, frames);
  CloseChunk(out, riff);
  return out;
}

}  // namespace zqani
