// Text, hexadecimal, word and bit routines of the support libraries.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "Classes.h"
#include "WbrAnsiStrings.h"
#include "WbrBase.h"
#include "WbrLogic.h"
#include "WbrStrings.h"
#include "ZqWBRUtils.h"

namespace {
TEST(Strings, PrefixSuffixAndParts) {
  EXPECT_EQ(EnsurePrefix("\\", "\\a"), "\\a");
  EXPECT_EQ(EnsurePrefix("\\", "a"), "\\a");
  EXPECT_EQ(EnsureSuffix("\\", "a\\"), "a\\");
  EXPECT_EQ(EnsureSuffix("long suffix", "ab"), "ablong suffix");
  EXPECT_EQ(EnsureSuffix("X", "abx"), "abxX");  // case-sensitive
  EXPECT_EQ(LeftPart("abc", 2), "ab");
  EXPECT_EQ(LeftPart("abc", 9), "abc");
  EXPECT_EQ(LeftPart("abc", 0), "");
  EXPECT_EQ(LeftPart("abc", -1), "");
  EXPECT_EQ(RestFrom("abc", 2), "bc");
  EXPECT_EQ(RestFrom("abc", 4), "");
  std::string zeroed("ab\0cd", 5);
  CutAtZero(zeroed);
  EXPECT_EQ(zeroed, "ab");
  EXPECT_EQ(StripPrefix("Form_", "Form_KV210"), "KV210");
  EXPECT_EQ(StripPrefix("form_", "Form_KV210"), "Form_KV210");
}

TEST(Strings, ReplaceText) {
  struct Case {
    std::string text, search, replacement;
    unsigned flags;
    std::string expected;
  };
  const Case cases[] = {
      {"", "", "new", 0, "new"},
      {"a.b.c", ".", "::", 0, "a::b.c"},
      {"a.b.c", ".", "::", rfReplaceAll, "a::b::c"},
      {"aaaa", "aa", "b", rfReplaceAll, "bb"},
      {"xAbxaB", "ab", "-", rfReplaceAll, "xAbxaB"},
      {"xAbxaB", "ab", "-", rfReplaceAll | rfIgnoreCase, "x-x-"},
      {"", "x", "y", rfReplaceAll, ""},
      {"abcab", "abc", "", 0, "ab"},
      {"ab", "abc", "z", rfReplaceAll, "ab"},
      // Zero characters are text like any other: nothing after them is lost or invented.
      {std::string("a\0.b.", 5), ".", "!", rfReplaceAll, std::string("a\0!b!", 5)},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    ReplaceText(text, c.search, c.replacement, c.flags);
    EXPECT_EQ(text, c.expected) << "'" << c.search << "' in '" << c.text << "'";
  }
  std::string text = "x";
  try {
    ReplaceText(text, "", "y", 0);
    ADD_FAILURE() << "no exception";
  } catch (const EWbrError& e) {
    EXPECT_EQ(e.Message, "Search string cannot be blank");
  }
}

TEST(Strings, FindTextNoCase) {
  EXPECT_EQ(FindTextNoCase("WORLD", "hello world", 1), 7);
  EXPECT_EQ(FindTextNoCase("o", "hello world", 6), 8);
  EXPECT_EQ(FindTextNoCase("o", "hello world", 0), 0);
  EXPECT_EQ(FindTextNoCase("", "abc", 1), 0);
  EXPECT_EQ(FindTextNoCase("abc", "", 1), 0);
  EXPECT_EQ(FindTextNoCase("world!", "hello world", 1), 0);
  EXPECT_EQ(FindTextNoCase("ld", "hello world", 10), 10);
  EXPECT_EQ(FindTextNoCase("ld", "hello world", 11), 0);
  EXPECT_EQ(FindTextNoCase("x", "x", 1), 1);
}

TEST(Strings, SplitToList) {
  struct Case {
    std::string text;
    bool keepEmpty;
    std::string expected;  // the list's CommaText
  };
  const Case cases[] = {
      {"a,b,", true, "a,b"},  {"a,,b", false, "a,b"}, {"a,,b", true, "a,\"\",b"},
      {",a", true, "\"\",a"}, {"", true, ""},         {"abc", false, "abc"},
  };
  TStringList list;
  list.Add("old");
  for (const Case& c : cases) {
    SplitToList(c.text, ",", &list, c.keepEmpty);
    EXPECT_EQ(list.CommaText(), c.expected) << c.text;
  }
  SplitToList("a::b", "::", &list, false);
  EXPECT_EQ(list.CommaText(), "a,b");
  SplitToList("a,b", "", &list, false);
  ASSERT_EQ(list.Count(), 1) << "an empty separator splits nothing";
  EXPECT_EQ(list[0], "a,b");
  EXPECT_EQ(list.UpdateCount(), 0);
}

TEST(Strings, CopyCharsIntoChecksBothRanges) {
  std::string dest = "-----";
  std::string shared = dest;
  CopyCharsInto("abc", 1, dest, 3, 2);
  EXPECT_EQ(dest, "---bc");
  EXPECT_EQ(shared, "-----");
  CopyCharsInto("abc", 3, dest, 5, 0);
  EXPECT_EQ(dest, "---bc");
  struct Bad {
    int sourceOffset, destOffset, count;
  };
  for (Bad b : {Bad{0, 4, 2}, Bad{2, 0, 2}, Bad{-1, 0, 1}, Bad{0, -1, 1}, Bad{0, 0, -1}, Bad{4, 0, 0}, Bad{0, 6, 0}}) {
    EXPECT_THROW(CopyCharsInto("abc", b.sourceOffset, dest, b.destOffset, b.count), EWbrError)
        << b.sourceOffset << " " << b.destOffset << " " << b.count;
    EXPECT_EQ(dest, "---bc");
  }
}

TEST(Strings, BitsLiveInWordsLeastSignificantFirst) {
  std::array<uint32_t, 2> bits{};
  SetBit(bits, 0);
  SetBit(bits, 33);
  SetBit(bits, 63);
  EXPECT_EQ(bits[0], 1u);
  EXPECT_EQ(bits[1], 0x80000002u);
  EXPECT_TRUE(TestBit(bits, 33));
  EXPECT_FALSE(TestBit(bits, 32));
  for (int64_t outside : {int64_t(64), int64_t(-1), int64_t(1) << 40}) {
    EXPECT_THROW(SetBit(bits, outside), EWbrError) << outside;
    EXPECT_THROW(TestBit(bits, outside), EWbrError) << outside;
  }
}

TEST(Strings, CharTablesFoldTheCodePage) {
  EXPECT_EQ(ToUpperChar('a'), 'A');
  EXPECT_EQ(ToLowerChar('Q'), 'q');
  EXPECT_EQ(SwapCaseChar('a'), 'A');
  EXPECT_EQ(SwapCaseChar('A'), 'a');
  EXPECT_EQ(SwapCaseChar('1'), '1');
  EXPECT_TRUE(CharIsUpper('Z'));
  EXPECT_TRUE(CharIsLower('z'));
  EXPECT_FALSE(CharIsUpper('1') || CharIsLower('1'));
}

TEST(Hex, BytesToHexAndBack) {
  const uint8_t bytes[] = {0x00, 0x7F, 0x80, 0xFF, 0x0A};
  EXPECT_EQ(BytesToHex(bytes, sizeof bytes), "007F80FF0A");
  uint8_t out[4] = {};
  EXPECT_EQ(HexToBytes("ABC", out, 4), 2u);
  EXPECT_EQ(out[0], 0x0A);
  EXPECT_EQ(out[1], 0xBC);
  EXPECT_EQ(HexToBytes("112233", out, 2), 2u);
  EXPECT_EQ(out[1], 0x22);
  EXPECT_EQ(out[2], 0x00) << "nothing past the buffer's size";
  for (const char* bad : {"-1", " 1", "+F", "0x", "G0", "1\xC0"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(HexToBytes(bad, out, 4), EConvertError);
  }
}

TEST(Hex, XorObscuring) {
  EXPECT_EQ(XorToHex("", "AZ"), "415a");
  EXPECT_EQ(XorFromHex("", "415a"), "AZ");
  EXPECT_EQ(XorFromHex("", "41zz5a"), "A Z") << "a pair that is no number is a blank";
  EXPECT_EQ(XorFromHex("", "415"), "A") << "a trailing odd digit is ignored";
  std::string secret = "p\xE4ss w0rd";
  std::string hex = XorToHex("key", secret);
  EXPECT_EQ(hex.size(), 2 * secret.size());
  EXPECT_EQ(hex.substr(0, 2), "1b");  // 'p' ^ 'k'
  EXPECT_EQ(XorFromHex("key", hex), secret);
}

TEST(Words, NthWordAndWordStart) {
  EXPECT_EQ(NthWord(3, "10, 20 ,30", ", "), "30");
  EXPECT_EQ(NthWord(5, "10, 20 ,30", ", "), "");
  EXPECT_EQ(NthWord(1, "  a b", " "), "a");
  EXPECT_EQ(WordStart(2, "  a b", " "), 5);
  EXPECT_EQ(WordStart(1, "", " "), 0);
  EXPECT_EQ(WordStart(0, "a", " "), 0);
}

TEST(Memory, BlocksAndBytes) {
  EXPECT_EQ(AllocBlock(0), nullptr);
  EXPECT_EQ(AllocBlock(-5), nullptr);
  void* block = AllocBlock(7);
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(SameBytes(block, "\0\0\0\0\0\0\0", 7));
  CopyBytes(OffsetPointer(block, 2), "xyz", 3);
  EXPECT_TRUE(SameBytes(block, "\0\0xyz\0\0", 7));
  EXPECT_FALSE(SameBytes(block, "\0\0xyZ\0\0", 7));
  FreeBlock(block);
  EXPECT_EQ(block, nullptr);
  FreeBlock(block);
}
}  // namespace
