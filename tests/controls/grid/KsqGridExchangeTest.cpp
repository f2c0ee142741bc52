// The grid's outside data without windows: clipboard text, text-stream lines and cell-block
// records, natively under the sanitizers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "KsqGridExchange.h"
#include "KsqUtil.h"
#include "Streaming.h"
#include "SysUtils.h"

namespace {
using namespace std::string_literals;

// ---- Tab-separated text -------------------------------------------------------------------
TEST(GridExchangeText, CopiedValuesComeBackThroughThePaste) {
  struct Case {
    std::string Value, Back = Value;
  } cases[] = {
      {"a\r\nb"},
      {"say \"hi\"\r\nthere"},
      {"\"\r\n\""},
      {"x\r\n\r\ny"},
      {"plain"},
      {"\"lone"},
      {"a\tb"},
      {"\"\t\""},
      {"\t"},
      {"say \"hi\"\tthere\r\n"},
      {"\""},     // a lone quote
      {"\"\""},   // two
      {"\"a\""},  // a value in quotes of its own
      {"trailing\""},
      {"\"\"\"x"},
      {"cr\ronly", "cr\r\nonly"},  // every line break comes back as the grid's CR LF
      {"lf\nonly", "lf\r\nonly"},
      {"\"q\nx\"", "\"q\r\nx\""},
  };
  for (const Case& c : cases) {
    const std::string copied = QuoteCopiedValue(c.Value);
    EXPECT_EQ(copied.find('\r'), std::string::npos) << c.Value;
    EXPECT_EQ(SplitPastedCells(copied + "\tnext"), (std::vector<std::string>{copied, "next"})) << c.Value;
    EXPECT_EQ(SplitPastedCells("prev\t" + copied), (std::vector<std::string>{"prev", copied})) << c.Value;
    EXPECT_EQ(UnquotePastedValue(copied), c.Back) << c.Value;
  }
}

TEST(GridExchangeText, PastedValuesKeepTheRules) {
  struct Case {
    std::string In, Out;
  } cases[] = {
      {"\"a\nb", "a\nb"},          // a leading quote alone goes
      {"a\nb\"", "a\nb"},          // a trailing quote that is the first goes
      {"a\"x\nb\"", "a\"x\nb\""},  // not when another comes first
      {"a\x0B"
       "b\n",
       "a\r\nb\n"},  // character 11 makes a line break
      {"no line \"feed\"", "no line \"feed\""},
      {"\"in \"\"quotes\"\"\"", "in \"quotes\""},  // quoted as a spreadsheet writes it
      {"\"a\"b\"", "\"a\"b\""},                    // an inner quote not doubled: text
  };
  for (const Case& c : cases) EXPECT_EQ(UnquotePastedValue(c.In), c.Out) << c.In;
}

TEST(GridExchangeText, LinesEndAtCarriageReturns) {
  struct Case {
    std::string Text;
    std::vector<std::string> Lines;
    bool Remainder;
    int Columns, Breaks;
  } cases[] = {
      {"", {""}, true, 1, 0},
      {"x", {"x"}, false, 1, 0},
      {"a\tb\r\nc\r\n", {"a\tb", "c", ""}, true, 2, 1},
      {"a\rb\r\n\r\nc", {"a", "b", "", "c"}, false, 1, 3},  // the empty line inside fills a row
      {"1\t2\t3\r\n\r\n", {"1\t2\t3", "", ""}, true, 3, 1},
      {"\r\n", {"", ""}, true, 1, 0},
      {"\"a\tb\"\tc\r\n", {"\"a\tb\"\tc", ""}, true, 2, 0},  // a quoted TAB parts no cells
  };
  for (const Case& c : cases) {
    const TPastedLines lines = SplitPastedLines(c.Text);
    EXPECT_EQ(lines.Lines, c.Lines) << c.Text;
    EXPECT_EQ(lines.EndsWithRemainder, c.Remainder) << c.Text;
    const TTextBlockSize size = MeasureTextBlock(c.Text);
    EXPECT_EQ(size.Columns, c.Columns) << c.Text;
    EXPECT_EQ(size.Breaks, c.Breaks) << c.Text;
  }
}

// A cell in double quotes runs to the quote that closes it before a TAB or the line's end;
// other programs' quotes that close nothing are text.
TEST(GridExchangeText, CellsEndAtTabsOutsideQuotes) {
  struct Case {
    std::string Line;
    std::vector<std::string> Cells;
  } cases[] = {
      {"a\t\tb\t", {"a", "", "b", ""}},
      {"\"a\tb\"\tc", {"\"a\tb\"", "c"}},
      {"x\t\"\"\"\t\"\"\"", {"x", "\"\"\"\t\"\"\""}},  // doubled quotes close nothing
      {"\"lone\tx", {"\"lone", "x"}},                  // never closed
      {"\"a\"b\tc", {"\"a\"b", "c"}},                  // closed inside the cell
      {"\"a\tb\"c\td", {"\"a", "b\"c", "d"}},
      {"a\"b\tc\"", {"a\"b", "c\""}},  // quotes inside a cell open none
  };
  for (const Case& c : cases) EXPECT_EQ(SplitPastedCells(c.Line), c.Cells) << c.Line;
}

// ---- The text stream ----------------------------------------------------------------------
TEST(GridExchangeStream, EveryTextComesBackExactly) {
  const std::string texts[] = {"plain",
                               "two\r\nlines",
                               "tab\there",
                               "\b\x01\t\r",
                               "cr\ronly",
                               "nul\0x"s,
                               "\x1B"
                               "41",
                               "lf\nonly",
                               "\r\n\b",
                               "",
                               "\x01\r\n\0"s,
                               "a,b,c",
                               "\x1B",
                               "cw 1,2"};
  for (const std::string& text : texts) {
    const std::string line = TextStreamCellLine(3, 4, text);
    EXPECT_EQ(line.find('\r'), std::string::npos) << text;
    TTextStreamReader reader(line + "\r\n");
    const TTextStreamLine read = reader.Next(true);
    ASSERT_EQ(read.Kind, TTextStreamLine::tlCell) << text;
    EXPECT_EQ(read.First, 3);
    EXPECT_EQ(read.Second, 4);
    EXPECT_EQ(read.Text, text);
  }
}

// Every UTF-16 unit, in pairs, as wide cells: zero bytes, 8, 9, 13 among them.
TEST(GridExchangeStream, AllWideUnitsComeBack) {
  for (unsigned unit = 0; unit < 0x10000; unit += 2) {
    std::string cell;
    WideToCellText(std::wstring{static_cast<wchar_t>(unit), static_cast<wchar_t>(unit + 1)}, cell);
    ASSERT_EQ(DecodeStreamText(EncodeStreamText(cell), true), cell) << unit;
  }
}

TEST(GridExchangeStream, TheLinesOfTheFormat) {
  const std::string stream = TextStreamSizeLine(3, 2) + "\r\n" + TextStreamWidthLine(0, 64) + "\r\n" +
                             "1,0,a\tb\bc\r\n" + "bad line\r\n" + "0,1,x\r\n";
  TTextStreamReader reader(stream);
  int cols = 0, rows = 0;
  ASSERT_TRUE(reader.ReadSize(cols, rows));
  EXPECT_EQ(cols, 3);
  EXPECT_EQ(rows, 2);
  TTextStreamLine line = reader.Next(true);
  EXPECT_EQ(line.Kind, TTextStreamLine::tlWidth);
  EXPECT_EQ(line.Second, 64);
  line = reader.Next(false);  // without multi-line cells only the first line stays
  EXPECT_EQ(line.Text, "a");
  const size_t badLine = reader.Position();
  EXPECT_EQ(reader.Next(true).Kind, TTextStreamLine::tlEnd);
  EXPECT_EQ(reader.Position(), badLine);
}

TEST(GridExchangeStream, NumbersThatDoNotConvertRaise) {
  const char* bad[] = {"x,2\r\n", "-1,2\r\n", "2,-5\r\n"};
  for (const char* text : bad) {
    TTextStreamReader reader(text);
    int cols = 0, rows = 0;
    EXPECT_THROW(reader.ReadSize(cols, rows), EConvertError) << text;
  }
  TTextStreamReader cell("q,1,text\r\n");
  EXPECT_THROW(cell.Next(true), EConvertError);
  TTextStreamReader empty("");
  int cols = 0, rows = 0;
  EXPECT_FALSE(empty.ReadSize(cols, rows));
}

// ---- The cell-block stream ----------------------------------------------------------------
// Writes block records as a grid does.
struct TBlockWriter {
  void Header(int cols, int rows, const std::string& widths = "64,70") {
    TGridPropIO header(nullptr);
    header.ColCount = cols;
    header.RowCount = rows;
    header.ColWidths = widths;
    header.RowHeights = "20";
    header.ID = 77;
    stream.WriteComponent(&header);
  }
  void Cell(int col, int row, const std::string& text) {
    TGridCellIO cell(nullptr);
    cell.Col = col;
    cell.Row = row;
    cell.Cell = text;
    stream.WriteComponent(&cell);
  }
  TCellBlock Parse() { return ParseCellBlock(static_cast<const uint8_t*>(stream.Memory()), stream.Size()); }
  std::vector<uint8_t> Bytes() {
    const auto* p = static_cast<const uint8_t*>(stream.Memory());
    return {p, p + stream.Size()};
  }
  TMemoryStream stream;
};

class GridExchangeBlock : public ::testing::Test, public TBlockWriter {};

TEST_F(GridExchangeBlock, RecordsReadBack) {
  Header(2, 1, "64,x,-3");
  Cell(70000, 1, "a\0b"s);  // beyond 16 bits, with a zero byte
  Cell(70001, 1, "");
  const TCellBlock block = Parse();
  EXPECT_EQ(block.ColCount, 2);
  EXPECT_EQ(block.ID, 77);
  EXPECT_EQ(block.ColWidths, (std::vector<int>{64, -1, -1}));
  ASSERT_EQ(block.Cells.size(), 2u);
  EXPECT_EQ(block.Cells[0].Col, 70000);
  EXPECT_EQ(block.Cells[0].Text, "a\0b"s);
  EXPECT_FALSE(block.Cells[1].HasProp);
}

TEST_F(GridExchangeBlock, HostileBlocksAreRefused) {
  struct Case {
    const char* Name;
    std::function<void(TBlockWriter&)> Write;
  } cases[] = {
      {"no cells", [](TBlockWriter& b) { b.Header(0, 1); }},
      {"negative rows", [](TBlockWriter& b) { b.Header(1, -1); }},
      {"more cells than records", [](TBlockWriter& b) { b.Header(40000, 40000), b.Cell(0, 0, "x"); }},
      {"a cell before the header", [](TBlockWriter& b) { b.Cell(0, 0, "x"); }},
      {"a header where a cell goes", [](TBlockWriter& b) { b.Header(1, 1), b.Header(1, 1); }},
      {"an empty stream", [](TBlockWriter&) {}},
  };
  for (const Case& c : cases) {
    TBlockWriter block;
    c.Write(block);
    EXPECT_THROW(block.Parse(), EReadError) << c.Name;
  }
}

TEST_F(GridExchangeBlock, TruncatedAndDamagedBlocksRaiseTheStreamError) {
  Header(1, 1);
  Cell(0, 0, "text");
  const std::vector<uint8_t> whole = Bytes();
  for (size_t size = 0; size < whole.size(); ++size) {
    if (size == whole.size() - 1) continue;  // one byte left over is no record
    EXPECT_THROW(ParseCellBlock(whole.data(), size), EReadError) << size;
  }
  for (size_t at = 0; at < whole.size(); ++at) {
    std::vector<uint8_t> damaged = whole;
    damaged[at] ^= 0xA5;
    try {
      (void)ParseCellBlock(damaged.data(), damaged.size());
    } catch (const EReadError&) {
    } catch (const EConvertError&) {
    }
  }
}

TEST(GridExchangeBlockTypes, ObjectRecordsFollowTheirTypes) {
  EXPECT_EQ(ObjectRecordClass("ctBitButton"), "TGridBMPIO");
  EXPECT_EQ(ObjectRecordClass("ctImages"), "TGridSLIO");
  EXPECT_EQ(ObjectRecordClass("ctCheckBox"), "");
}
}  // namespace
