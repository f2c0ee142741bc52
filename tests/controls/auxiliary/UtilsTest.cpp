// The text routines and the two text encodings, the encodings also against the cases
// vmr_oracle.py computed independently.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "AuxTestSupport.h"
#include "SysUtils.h"
#include "VmrUtils.h"

namespace {
// Copies by range and not as a C string, so zero bytes inside the data survive.
std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(TextRoutines, BlankTextsAndTrailingBackslashes) {
  struct Case {
    std::string Text;
    bool Blank;
    std::string Added, Removed;
  };
  // Adding leaves a text that already ends in a backslash alone, and removing takes off one at
  // most: two backslashes become one. The empty text still gains a backslash.
  const Case cases[] = {
      {"", true, "\\", ""},          {"   ", true, "   \\", "   "},
      {"C:\\", false, "C:\\", "C:"}, {"C:\\Tools", false, "C:\\Tools\\", "C:\\Tools"},
      {" \\", false, " \\", " "},    {"\\\\", false, "\\\\", "\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.Text + "'");
    EXPECT_EQ(IsBlankText(c.Text), c.Blank);
    EXPECT_EQ(AddTrailingBackslash(c.Text), c.Added);
    EXPECT_EQ(RemoveTrailingBackslash(c.Text), c.Removed);
  }
  // Named strings and not temporaries, since the pointer returned points into the string and must
  // not outlive it.
  const std::string empty, some = "x";
  EXPECT_EQ(StrPtrOrNil(empty), nullptr);
  EXPECT_EQ(StrPtrOrNil(some), some.c_str());
}

TEST(TextRoutines, FrameWidthsAndTheSmallestReal) {
  EXPECT_EQ(FrameWidth(lsNone), 0);
  EXPECT_EQ(FrameWidth(lsSingle), 1);
  EXPECT_EQ(FrameWidth(lsSingleLowered), 1);
  EXPECT_EQ(FrameWidth(lsLowered), 2);
  EXPECT_EQ(FrameWidth(lsWindowBorder), 2);
  EXPECT_EQ(MinOfReals({3.5L, -1.25L, 2}), -1.25L);
}

TEST(KeyedEncoding, MatchesTheOracleAndDecodesBack) {
  // A missing file gives no lines and no failure in the loop; the count checked at the end is what
  // reveals it.
  std::ifstream in(OracleFile("keyed_cases.txt"));
  int cases = 0;
  for (std::string line; std::getline(in, line); ++cases) {
    std::istringstream fields(line);
    std::string plain, coded;
    unsigned key;
    fields >> plain >> key >> coded;
    SCOPED_TRACE(line);
    const std::string text = Text(FromHex(plain));
    EXPECT_EQ(Hex(BytesOf(KeyedEncode(text, static_cast<uint16_t>(key)))), coded);
    EXPECT_EQ(KeyedDecode(Text(FromHex(coded)), static_cast<uint16_t>(key)), text);
  }
  EXPECT_GE(cases, 30) << "keyed_cases.txt missing";
}

TEST(KeyedEncoding, KeepsTheLengthAndNeedsTheSameKey) {
  EXPECT_EQ(KeyedEncode("", 31406), "");
  const std::string text = "Settings value 42";
  const std::string coded = KeyedEncode(text, 31406);
  EXPECT_EQ(coded.size(), text.size());
  // A length that matches proves little if the text was passed through unchanged, so the coded
  // form must differ as well.
  EXPECT_NE(coded, text);
  EXPECT_NE(KeyedDecode(coded, 31407), text);
}

TEST(SixBitEncoding, MatchesTheExamplesAndTheOracle) {
  // The length, a colon, then four characters for each three bytes. The bytes 61 62 63 split into
  // the six-bit values 24, 22, 9 and 35, and adding '0' to each gives H, F, 9 and S.
  EXPECT_EQ(SixBitEncode("abc"), "3:HF9S");
  // A short group is filled up with spaces: 61 20 20 splits into 24, 18, 0 and 32, which gives
  // HB0P. The length in front tells the decoder to drop the filling.
  EXPECT_EQ(SixBitEncode("a"), "1:HB0P");
  EXPECT_EQ(SixBitEncode(""), "0:8200");
  std::ifstream in(OracleFile("six_bit_cases.txt"));
  int cases = 0;
  for (std::string line; std::getline(in, line); ++cases) {
    std::istringstream fields(line);
    std::string plain, coded;
    fields >> plain >> coded;
    SCOPED_TRACE(line);
    const std::string text = Text(FromHex(plain));
    EXPECT_EQ(SixBitEncode(text), coded);
    EXPECT_EQ(SixBitDecode(coded), text);
  }
  EXPECT_GE(cases, 15) << "six_bit_cases.txt missing";
}

TEST(SixBitEncoding, DecodingCutsToTheGivenLength) {
  // The body holds three bytes, but the length in front decides how many are kept.
  EXPECT_EQ(SixBitDecode("2:HF9S"), "ab");
  EXPECT_EQ(SixBitDecode("0:"), "");
  // A length beyond the body keeps what the body holds.
  EXPECT_EQ(SixBitDecode("9:HF9S"), "abc");
}

TEST(SixBitEncoding, MalformedTextsRaiseTheConversionError) {
  // Valid body characters run from '0' to 'o', the 64 values 0 to 63, so the cases include the
  // neighbour on each side of that range.
  const char* cases[] = {
      "HF9S",       // no ':'
      ":HF9S",      // no length
      "x:HF9S",     // a length that is no number
      "-1:HF9S",    // a negative length
      "3:HF9",      // a body not a multiple of four
      "3:HF9S8",    //
      "3:HF9p",     // 'p' lies past 'o'
      "3:HF9/",     // '/' lies before '0'
      "3:HF9\x80",  //
  };
  for (const char* text : cases) EXPECT_THROW(SixBitDecode(text), EConvertError) << text;
}
}  // namespace
