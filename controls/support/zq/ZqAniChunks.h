// The animated-cursor file (a RIFF "ACON" form) without the picture class: the chunk walk
// that reads it and the writer. Nothing here needs <windows.h>, so the reader of outside
// input runs natively under the sanitizers and a fuzzer; ZqAni loads the icons.
//
// Every size and offset is checked against the data in 64 bits before it is followed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace zqani {

inline constexpr const char* SReadError = "Stream read error";

struct TAniError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The 36-byte "anih" header, in file order.
struct TAniHeader {
  uint32_t HeaderSize = 0, Frames = 0, Steps = 0, Width = 0, Height = 0, BitCount = 0, Planes = 0, DefaultRate = 0,
           Flags = 0;
  bool operator==(const TAniHeader&) const = default;
};
inline constexpr uint32_t kIconFlag = 1, kSequenceFlag = 2;

// One "icon" sub-chunk: the bytes of an icon or cursor file.
struct TAniIcon {
  std::vector<uint8_t> File;
};

struct TAniFile {
  TAniHeader Header;
  std::string Title, Author;
  std::vector<int32_t> Rates, Sequence;
  std::vector<TAniIcon> Icons;
};

// Reads the chunks; TAniError "Stream read error" when the data are no RIFF "ACON" form,
// the header is missing, short, without the icon flag or without frames, or no icon came.
TAniFile ReadAni(const uint8_t* data, size_t size);
// The file: INFO list, header (frame count = icons), rate, seq, the "fram" list. The RIFF
// size is the file length less its 8-byte tag.
std::vector<uint8_t> WriteAni(const TAniFile& file);

// What the directory of an icon or cursor file says, every entry checked against the data.
struct TIconFileInfo {
  bool Valid = false;
  bool IsIcon = false;          // type 1; a cursor is type 2
  int Colors = 0;               // 2, 16 or 256 for the deepest of 1, 4 and 8 bits; 0 otherwise
  uint16_t HotX = 0, HotY = 0;  // the last entry's
};
TIconFileInfo InspectIconFile(const uint8_t* data, size_t size);

}  // namespace zqani
