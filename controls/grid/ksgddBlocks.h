// The blocks a drop hands the grid, read without windows: the bytes of a global block and
// the size the platform gives for it. Other programs wrote them, so nothing is read past the
// size: text need not end in its zero, a column block may be short, and the offsets of a
// dropped-files block are checked before they are used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Text and rich text, and the URL (its text is the object's text): the bytes up to the first
// zero, or all of them when the block holds none.
std::string ReadDroppedText(const uint8_t* data, size_t size);

// A dragged column: the block's first 32-bit integer; -1 when the block is shorter.
int32_t ReadDroppedColumn(const uint8_t* data, size_t size);

// The names of a dropped-files block, wide or 8-bit as its flag says. Names follow each
// other from the names offset, each ending in its zero, up to an empty name. A name cut off
// by the block's end is left out: it could name another file.
struct TDroppedFiles {
  bool Wide = false;
  std::vector<std::string> Names;         // 8-bit names
  std::vector<std::u16string> WideNames;  // wide names
  size_t Count() const { return Wide ? WideNames.size() : Names.size(); }
};
TDroppedFiles ReadDroppedFiles(const uint8_t* data, size_t size);
