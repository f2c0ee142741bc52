// Base64 against Python's base64 module (cases written at build time by base64_oracle.py)
// and the edge cases of the line layout and the piecewise decoder.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SysUtils.h"
#include "WbrMime.h"
#include "WbrStrings.h"

namespace {
// Kind 'E' is checked in both directions and 'D' only when decoding. Text of any other kind must
// be rejected, and its Expected is not used.
struct OracleCase {
  char Kind;
  std::string Given, Expected;
};

// Two hex digits make one byte, so "4142" gives "AB". A single digit left at the end is ignored.
std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// Each line holds a kind letter and two hex fields, separated by single spaces. In "E 616263
// 59574A6A" the spaces are at 1 and 8, so the first field is the six characters from 2. Hex lets
// the fields carry line breaks and any other byte.
std::vector<OracleCase> ReadOracle() {
  std::ifstream in("base64_cases.txt");
  std::vector<OracleCase> cases;
  for (std::string line; std::getline(in, line);) {
    size_t a = line.find(' '), b = line.find(' ', a + 1);
    cases.push_back({line[0], FromHex(line.substr(a + 1, b - a - 1)), FromHex(line.substr(b + 1))});
  }
  return cases;
}

TEST(Base64Oracle, EncodesDecodesAndRejectsAsPythonDoes) {
  std::vector<OracleCase> cases = ReadOracle();
  // A file that cannot be opened gives no cases, and without this check the loop would pass having
  // tested nothing.
  ASSERT_GT(cases.size(), 100u) << "base64_cases.txt missing";
  for (const OracleCase& c : cases) {
    SCOPED_TRACE(std::string(1, c.Kind) + " case of " + std::to_string(c.Given.size()) + " bytes");
    switch (c.Kind) {
      case 'E':
        EXPECT_EQ(Base64EncodeText(c.Given), c.Expected);
        EXPECT_EQ(Base64EncodedSize(c.Given.size()), c.Expected.size());
        EXPECT_EQ(Base64DecodeText(c.Expected), c.Given);
        break;
      case 'D': EXPECT_EQ(Base64DecodeText(c.Given), c.Expected); break;
      default: EXPECT_THROW(Base64DecodeText(c.Given), EConvertError);
    }
  }
}

TEST(Base64, LineLayout) {
  EXPECT_EQ(Base64EncodeText("abc"), "YWJj");
  // 57 bytes are 19 groups of three and fill a line of 76 characters exactly, with no break after
  // it. One byte more adds CR LF and a padded group: 76 + 2 + 4 = 82.
  std::string line = Base64EncodeText(std::string(57, 'x'));
  EXPECT_EQ(line.size(), 76u);
  EXPECT_EQ(line.find('\r'), std::string::npos);
  std::string two = Base64EncodeText(std::string(58, 'x'));
  ASSERT_EQ(two.size(), 82u);
  EXPECT_EQ(two.substr(76, 2), "\r\n");
  EXPECT_TRUE(two.ends_with("==")) << two;
  EXPECT_EQ(Base64EncodeText(""), "");
}

TEST(Base64, SizesAndOneLineForm) {
  EXPECT_EQ(Base64EncodedSize(0), 0u);
  EXPECT_EQ(Base64EncodedSize(57), 76u);
  EXPECT_EQ(Base64EncodedSize(114), 154u);
  EXPECT_EQ(Base64EncodedSize(115), 160u);  // 76 + CR LF + 76 + CR LF + 4
  EXPECT_EQ(Base64DecodedSize(4), 3u);
  // A started group of four counts as a whole one, so 5 characters reserve 2 * 3 = 6 bytes.
  EXPECT_EQ(Base64DecodedSize(5), 6u);
  EXPECT_EQ(EncodeBase64("abc"), "YWJj");
  EXPECT_EQ(EncodeBase64("abcd"), "YWJjZA==");
  EXPECT_EQ(EncodeBase64(std::string(100, 'z')).find('\r'), std::string::npos);
  // The explicit length keeps the final zero byte, which would otherwise end the string.
  EXPECT_EQ(EncodeBase64(std::string("\x80\xff\x00", 3)), "gP8A");
}

TEST(Base64, DecodesAcrossPiecesWithPendingState) {
  EXPECT_EQ(Base64DecodeText("YWJj\r\n="), "abc");
  std::string text =
      "YWJj"
      "ZGVm"
      "Z2g=";  // "abcdefgh"
  // Every cut from 0 to 12 is tried, so the pending state must carry a group split at any place,
  // including between data and padding. Each call writes behind the bytes already produced, and
  // the end call comes last to deliver what is still pending.
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    uint8_t out[16];
    TBase64Pending pending;
    size_t n = Base64DecodePart(text.data(), cut, out, pending);
    n += Base64DecodePart(text.data() + cut, text.size() - cut, out + n, pending);
    n += Base64DecodeEnd(out + n, pending);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), "abcdefgh") << "cut at " << cut;
  }
}

TEST(Base64, RejectsWhatIsNoBase64) {
  // Among these are foreign characters, data after padding, a third "=", and a lone last
  // character, whose 6 bits cannot fill a byte.
  for (const char* text : {"YW*j", "YQ==Y", "YQ===", "YWJjZ", "Y", "YW\x80j", "YW=j", "YQ==YQ=="}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(Base64DecodeText(text), EConvertError);
  }
  try {
    Base64DecodeText("@@@@");
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message, "Invalid Base64 text");
  }
  EXPECT_EQ(Base64DecodeText(" \t\r\n"), "");
  // Missing padding is accepted, and so is padding split by a line break.
  EXPECT_EQ(Base64DecodeText("YQ"), "a");
  EXPECT_EQ(Base64DecodeText("YQ=\r\n="), "a");
}
}  // namespace
