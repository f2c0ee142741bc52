// The delimited-text fields, natively: the delimiter each of Python's files detects and the
// fields Python's csv reader takes from every line, then the rules Python has no say in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KsqGridCsv.h"
#include "csv_cases.inc"

namespace {

std::vector<std::string> LinesOf(const CsvFileCase& file) {
  std::vector<std::string> lines;
  const std::string text(file.bytes, file.size);
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The grid keeps CR LF for character 11 and ANSI text; the OEM file's expected cells are
// compared after the import, under Windows, where OemConvert runs.
TEST(CsvFields, PythonsFilesSplitAsPythonReadsThem) {
  for (const CsvFileCase& file : kCsvFiles) {
    if (file.oem) continue;
    SCOPED_TRACE(file.name);
    const std::vector<std::string> lines = LinesOf(file);
    ASSERT_EQ(static_cast<int>(lines.size()), file.rows);
    EXPECT_EQ(DetectCsvDelimiter(lines[0], lines[1]), file.delimiter);
    for (int r = 0; r < file.rows; ++r) {
      std::vector<std::string> fields = SplitCsvLine(lines[r], file.delimiter);
      fields.resize(file.cols);  // Python's rows are padded to the widest
      for (int c = 0; c < file.cols; ++c) EXPECT_EQ(fields[c], file.cells[r * file.cols + c]) << r << "," << c;
    }
  }
}

TEST(CsvFields, LinesSplitAsPythonReadsThem) {
  for (const CsvLineCase& line : kCsvLines) {
    SCOPED_TRACE(line.line);
    EXPECT_EQ(SplitCsvLine(line.line, line.delimiter), line.fields);
  }
}

TEST(CsvFields, DelimiterDetection) {
  struct Case {
    const char *first, *second;
    char delimiter;
  } cases[] = {
      {"a;b;c", "1;2;3", ';'},            // pass 1: two lone semicolons in both lines
      {"a,\"b,,c\",d", "1,2,3", ','},     // the doubled comma is an even run
      {"a|b|c", "", '|'},                 // pass 3: the missing line counts 0
      {"a,,b", "c,,d", ','},              // pass 2: plain counts where no lone run agrees
      {"a,b;c", "", ','},                 // a tie keeps the earlier candidate
      {"x-y-z", "1;2", '-'},              // pass 3: the most in either line
      {"plain text", "more text", '\0'},  // nothing: every line is one cell
      {"", "", '\0'},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectCsvDelimiter(c.first, c.second), c.delimiter) << c.first;
}

TEST(CsvFields, RulesOfTheGridsOwn) {
  struct Case {
    char delimiter;
    const char* line;
    std::vector<std::string> fields;
  } cases[] = {
      {',', "a,", {"a"}},               // nothing after the last delimiter is no field
      {',', "\"ab,c", {"ab,c"}},        // unterminated: the rest of the line
      {',', "\"ab\"\",c", {"ab\",c"}},  // doubled quotes do not close it
      {'\0', "\"a\"\"b\"", {"a\"b"}},   // no delimiter: the line is the field
      {'\0', "a,b", {"a,b"}},
      {';', "a\vb;c\v", {"a\r\nb", "c\r\n"}},  // character 11 is a line break
      {',', "a\"b,c", {"ab", "c"}},            // a lone quote in a plain field goes
      {',', "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCsvLine(c.line, c.delimiter), c.fields) << c.line;
}

}  // namespace
