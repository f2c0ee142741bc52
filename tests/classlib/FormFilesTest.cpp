// Every stored form description in the sources reads into the binary component stream and
// writes back as the same text: a file laid out by anything but the form writer (a C++
// formatter, a hand edit) fails here, naming the first line that differs.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Streaming.h"

namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The form files, one path a line, as the build found them.
std::vector<std::string> FormFiles() {
  std::vector<std::string> files;
  std::istringstream list(ReadWhole(QUILLON_FORM_FILE_LIST));
  for (std::string line; std::getline(list, line);)
    if (!line.empty()) files.push_back(line);
  return files;
}

std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
}

// The 1-based number of the first line where the texts part, 0 when they are equal.
int FirstDifferentLine(const std::string& a, const std::string& b) {
  std::istringstream x(a), y(b);
  std::string lineA, lineB;
  for (int line = 1;; ++line) {
    const bool moreA = static_cast<bool>(std::getline(x, lineA)), moreB = static_cast<bool>(std::getline(y, lineB));
    if (!moreA && !moreB) return 0;
    if (moreA != moreB || lineA != lineB) return line;
  }
}

// A chip family's template names its member by a placeholder that is no identifier.
constexpr char kChipPlaceholder[] = "@CHIP@";
constexpr char kSomeChip[] = "KV000";

std::string TextBinaryText(const std::string& text) {
  TStringStream input(text);
  TMemoryStream binary;
  ObjectTextToBinary(&input, &binary);
  binary.SetPosition(0);
  TStringStream output;
  ObjectBinaryToText(&binary, &output);
  return WithoutCarriageReturns(output.DataString());
}

}  // namespace

TEST(FormFiles, EveryFormFileSurvivesTextToBinaryAndBack) {
  const std::vector<std::string> files = FormFiles();
  ASSERT_GT(files.size(), 10u) << "the build lists the project's form files";
  for (const std::string& file : files) {
    std::string text = WithoutCarriageReturns(ReadWhole(file));
    ASSERT_FALSE(text.empty()) << file;
    ReplaceAll(text, kChipPlaceholder, kSomeChip);
    std::string back;
    try {
      back = TextBinaryText(text);
    } catch (const std::exception& e) {
      ADD_FAILURE() << file << ": " << e.what();
      continue;
    }
    EXPECT_EQ(FirstDifferentLine(text, back), 0) << file;
  }
}

// The comparison itself: a form description packed onto a few lines, as a C++ formatter left
// one, reads, but does not come back as it stood.
TEST(FormFiles, APackedDescriptionDoesNotSurvive) {
  const std::string laidOut =
      "object Form_X: TForm_X\n"
      "  Left = 0\n"
      "  Caption = 'A form'\n"
      "  object Panel1: TPanel\n"
      "    Top = 8\n"
      "  end\n"
      "end\n";
  EXPECT_EQ(FirstDifferentLine(laidOut, TextBinaryText(laidOut)), 0);
  const std::string packed =
      "object Form_X : TForm_X Left = 0 Caption =\n"
      "    'A form' object Panel1\n"
      "    : TPanel Top = 8 end end\n";
  EXPECT_EQ(TextBinaryText(packed), laidOut);
  EXPECT_EQ(FirstDifferentLine(packed, TextBinaryText(packed)), 1);
}
