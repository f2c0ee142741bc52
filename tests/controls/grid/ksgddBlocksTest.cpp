// Dropped blocks read within their size, natively under the sanitizers: each case is the
// exact bytes of a block, so a read past its end is a sanitizer report.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ksgddBlocks.h"

namespace {
using Bytes = std::vector<uint8_t>;

void PutUInt32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A dropped-files header with the given names offset and wide flag.
Bytes FilesHeader(uint32_t offset, bool wide) {
  Bytes b;
  PutUInt32(b, offset);
  PutUInt32(b, 7);  // drop point
  PutUInt32(b, 9);
  PutUInt32(b, 0);  // not in the non-client area
  PutUInt32(b, wide ? 1 : 0);
  return b;
}

void PutNarrow(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }
void PutWide(Bytes& b, const std::u16string& s) {
  for (char16_t c : s) {
    b.push_back(static_cast<uint8_t>(c & 0xFF));
    b.push_back(static_cast<uint8_t>(c >> 8));
  }
}

// Reads from a copy sized exactly, so ASan sees any read past it.
template <typename Fn>
auto ReadExact(const Bytes& b, Fn fn) {
  std::vector<uint8_t> exact(b);
  exact.shrink_to_fit();
  return fn(exact.empty() ? nullptr : exact.data(), exact.size());
}

TEST(DroppedBlocks, TextEndsAtItsZeroOrTheBlock) {
  struct Case {
    std::string Bytes, Text;
  } cases[] = {
      {std::string("abc\0def", 7), "abc"},
      {"unterminated", "unterminated"},  // no zero in the block
      {std::string("\0x", 2), ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    const Bytes b(c.Bytes.begin(), c.Bytes.end());
    EXPECT_EQ(ReadExact(b, ReadDroppedText), c.Text) << c.Bytes;
  }
  EXPECT_EQ(ReadDroppedText(nullptr, 5), "");
}

TEST(DroppedBlocks, ColumnIsTheFirstIntegerOfAWholeBlock) {
  struct Case {
    Bytes Block;
    int32_t Column;
  } cases[] = {
      {{3, 0, 0, 0}, 3},
      {{0x10, 0x27, 0, 0, 0xFF}, 10000},  // bytes after it are ignored
      {{0xFF, 0xFF, 0xFF, 0xFF}, -1},
      {{3, 0, 0}, -1},  // short block
      {{}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadExact(c.Block, ReadDroppedColumn), c.Column);
}

TEST(DroppedBlocks, NarrowAndWideNamesUpToTheEmptyName) {
  Bytes narrow = FilesHeader(20, false);
  PutNarrow(narrow, std::string("C:\\a.csv\0D:\\b c.xls\0\0ignored\0", 30));
  const TDroppedFiles n = ReadExact(narrow, ReadDroppedFiles);
  EXPECT_FALSE(n.Wide);
  EXPECT_EQ(n.Names, (std::vector<std::string>{"C:\\a.csv", "D:\\b c.xls"}));
  EXPECT_EQ(n.Count(), 2u);

  Bytes wide = FilesHeader(24, true);
  PutUInt32(wide, 0xDEADBEEF);  // a gap before the names is skipped by the offset
  PutWide(wide, std::u16string(u"C:\\\u00e9t\u00e9.txt\0x\0\0", 14));
  const TDroppedFiles w = ReadExact(wide, ReadDroppedFiles);
  EXPECT_TRUE(w.Wide);
  EXPECT_EQ(w.WideNames, (std::vector<std::u16string>{u"C:\\\u00e9t\u00e9.txt", u"x"}));
  EXPECT_TRUE(w.Names.empty());
}

TEST(DroppedBlocks, BrokenFileBlocksGiveNoNameOrOnlyWholeOnes) {
  struct Case {
    const char* What;
    Bytes Block;
    size_t Count;
  };
  std::vector<Case> cases;
  auto narrow = [](uint32_t offset, const std::string& names) {
    Bytes b = FilesHeader(offset, false);
    PutNarrow(b, names);
    return b;
  };
  cases.push_back({"header only", FilesHeader(20, false), 0});
  cases.push_back({"short header", Bytes(19, 0), 0});
  cases.push_back({"offset past the end", narrow(4000, std::string("a\0\0", 3)), 0});
  cases.push_back({"offset inside the header", narrow(4, std::string("a\0\0", 3)), 0});
  cases.push_back({"offset at the end", narrow(23, std::string("a\0\0", 3)), 0});
  cases.push_back({"last name cut off", narrow(20, std::string("a\0bcd", 5)), 1});
  cases.push_back({"no closing empty name", narrow(20, std::string("a\0b\0", 4)), 2});
  Bytes oddWide = FilesHeader(20, true);
  PutWide(oddWide, std::u16string(u"ab\0", 3));
  oddWide.push_back('c');  // half a character
  cases.push_back({"wide block of odd size", oddWide, 1});
  Bytes cutWide = FilesHeader(20, true);
  PutWide(cutWide, u"ab");
  cases.push_back({"wide name without its zero", cutWide, 0});
  for (const Case& c : cases) EXPECT_EQ(ReadExact(c.Block, ReadDroppedFiles).Count(), c.Count) << c.What;
}
}  // namespace
