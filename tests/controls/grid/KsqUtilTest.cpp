// The cell text routines, natively, as tables: numbers, dates, the cell text kinds, the
// wide-text format (checked against Python's UTF-16-BE), line breaks, tokens and case.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "KsqUtil.h"
#include "wide_cases.inc"

using namespace std::string_literals;

namespace {

// The tables are written for these separators; a test that needs others sets them.
class KsqUtil : public ::testing::Test {
 protected:
  // FormatSettings is shared state that these routines read without taking it as an argument. It
  // is copied before it is overwritten, and TearDown puts the copy back even after a failed
  // ASSERT, so a test that changes separators can't disturb the next one.
  void SetUp() override {
    saved_ = FormatSettings;
    FormatSettings = TFormatSettings::Invariant();
  }
  void TearDown() override { FormatSettings = saved_; }

 private:
  TFormatSettings saved_;
};

// A lone "-" counts as an integer, so nkInteger doesn't prove that there is a digit to convert.
// Separators must cut off groups of three: "1,234.5" is a decimal, "1,23,4" is no number. An
// exponent needs digits on both sides of the E.
TEST_F(KsqUtil, NumberKinds) {
  struct Case {
    const char* text;
    int kind;
  };
  const Case cases[] = {
      {"123", nkInteger},     {"-5", nkInteger},      {"-", nkInteger},        {"1,234.5", nkDecimal},
      {"1,23,4", nkNoNumber}, {"1.5E-3", nkExponent}, {"-1.5E-3", nkExponent}, {"E5", nkNoNumber},
      {"1E", nkNoNumber},     {"1.2.3", nkNoNumber},  {"12-3", nkNoNumber},    {"", nkNoNumber},
      {"1E5E5", nkNoNumber},  {"--1", nkNoNumber},    {"12a", nkNoNumber},     {"1,234,567.25", nkDecimal},
  };
  for (const Case& c : cases) EXPECT_EQ(GetNumberKind(c.text), c.kind) << c.text;
}

TEST_F(KsqUtil, NumberTextsForTheFloatParser) {
  struct Case {
    const char* text;
    const char* plain;
  };
  // The currency sign, the unit and the thousand separators drop out, and parentheses become a
  // minus, so "(42)" gives "-42". A text without digits gives an empty string.
  const Case cases[] = {{"$ 1,234.50", "1234.50"}, {"(42)", "-42"}, {" -7 kg", "-7"}, {"abc", ""}, {"", ""},
                        {"1.5E-3", "1.5E-3"}};
  // One string serves all rows. A routine that appended, or left its output alone on "abc", would
  // show the text of the row before.
  std::string out = "stale";
  for (const Case& c : cases) {
    ExtractNumberText(c.text, out);
    EXPECT_EQ(out, c.plain) << c.text;
  }
}

TEST_F(KsqUtil, CellTextKinds) {
  std::string wideFormula, wideText;
  // In the wide form the "=" is no longer the first byte: the cell holds the prefix, then 00 3D 00
  // 41. The kind must come from the first wide character, so "=A" is a formula while "A=" is just
  // wide text.
  WideToCellText(L"=A", wideFormula);
  WideToCellText(L"A=", wideText);
  struct Case {
    std::string text;
    bool markup;
    int kind;
  };
  // Markup counts only when the caller allows it, and the tag test heeds case: "<B>x" is markup,
  // "<b>x" is plain. A "</" is enough on its own. "|x" has just half of the wide prefix and stays
  // plain.
  const Case cases[] = {
      {"=SUM", false, ctkFormula}, {"{\\rtf1", false, ctkRichText}, {"<B>x", true, ctkMarkup},
      {"<B>x", false, ctkPlain},   {"<b>x", true, ctkPlain},        {"a</", true, ctkMarkup},
      {"", true, ctkPlain},        {wideFormula, true, ctkFormula}, {wideText, true, ctkWide},
      {"|x", false, ctkPlain},
  };
  for (const Case& c : cases) EXPECT_EQ(GetCellTextKind(c.text, c.markup), c.kind) << c.text;
}

TEST_F(KsqUtil, DatesByTheShortDateFormat) {
  FormatSettings.ShortDateFormat = "dd.MM.yyyy";
  FormatSettings.DateSeparator = '.';
  FormatSettings.TimeSeparator = ':';
  struct Case {
    const char* text;
    bool ok;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  };
  // The time is optional, but once begun it needs hours and minutes; the seconds may be missing.
  // Fields are checked against the calendar, so 29.02.2009 fails because 2009 is no leap year.
  const Case cases[] = {
      {"24.12.2009 18:30", true, 2009, 12, 24, 18, 30, 0},
      {"24.12.2009 18:30:15", true, 2009, 12, 24, 18, 30, 15},
      {"24.12.2009", true, 2009, 12, 24, 0, 0, 0},
      {"32.12.2009", false},
      {"24.12.2009 18", false},
      {"29.02.2009", false},
      {"24.13.2009", false},
      {"24.12.2009 24:00", false},
      {"24.12.2009 18:60", false},
      {"24.12.2009 18:30:60", false},
      {"24-12-2009", false},
      {"x.12.2009", false},
  };
  for (const Case& c : cases) {
    TDateTime dt = -1;
    ASSERT_EQ(ParseDateTimeByFormat(c.text, dt), c.ok) << c.text;
    // What dt holds after a refusal is not part of what is checked, so a caller shouldn't rely on
    // it.
    if (!c.ok) continue;
    TDateTime expected = EncodeDate(c.year, c.month, c.day) + EncodeTime(c.hour, c.minute, c.second, 0);
    // A TDateTime counts days, with the time as the fraction: 18:30 is 66600 / 86400 = 0.770833.
    // The tolerance of 1e-9 days is under a tenth of a millisecond, so it forgives rounding but
    // not a wrong second.
    EXPECT_NEAR(dt, expected, 1e-9) << c.text;
  }
  FormatSettings.ShortDateFormat = "M/d/yyyy";
  FormatSettings.DateSeparator = '/';
  TDateTime dt = 0;
  ASSERT_TRUE(ParseDateTimeByFormat("12/24/2009", dt));
  EXPECT_EQ(dt, EncodeDate(2009, 12, 24));
}

TEST_F(KsqUtil, ShortDatesExpandOnlyTwoDigitYears) {
  struct Case {
    const char* text;
    bool monthFirst;
    TDateTime date;
  };
  // Two-digit years split between 25 and 26: "25" is 2025, "26" is 1926. Four digits are taken as
  // they stand, even 1899. Two different separators, or a part that is no number, give 0.
  const Case cases[] = {
      {"12/24/09", true, EncodeDate(2009, 12, 24)},
      {"24-12-99", false, EncodeDate(1999, 12, 24)},
      {"12/24.09", true, 0},
      {"12/24/2009", true, EncodeDate(2009, 12, 24)},
      {"24.12.1899", false, EncodeDate(1899, 12, 24)},
      {"1/2/25", true, EncodeDate(2025, 1, 2)},
      {"1/2/26", true, EncodeDate(1926, 1, 2)},
      {"nodate", true, 0},
      {"a/2/26", true, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.monthFirst ? ParseDateMDY(c.text) : ParseDateDMY(c.text), c.date) << c.text;
  // Text in the right form that names an impossible day raises instead of giving 0, so a caller
  // has two kinds of failure to handle.
  EXPECT_THROW(ParseDateMDY("2/30/2009"), EConvertError);
}

TEST_F(KsqUtil, AddingToDates) {
  const TDateTime jan31 = EncodeDate(2009, 1, 31), jan15 = EncodeDate(2009, 1, 15) + 0.5;
  // A month step doesn't cut the day to the month's end: 31 January plus one month would be 31
  // February, and that raises.
  EXPECT_THROW(AddToDate(0, 1, 0, jan31, 0), EConvertError);
  EXPECT_EQ(AddToDate(0, -1, 0, jan15, 0), EncodeDate(2008, 12, 15));  // time of day dropped
  EXPECT_EQ(AddToDate(0, 12, 0, jan15, 0), EncodeDate(2010, 1, 15));
  EXPECT_EQ(AddToDate(1, 0, 0, jan15, 0), EncodeDate(2010, 1, 15));
  // A step by days keeps the time of day, unlike the month and year steps here, which return
  // midnight.
  EXPECT_EQ(AddToDate(0, 0, 3, jan15, 0), jan15 + 3);
  // With both a year and a month step given, neither is applied; the last argument is added to the
  // date instead, as it is when the first three are zero.
  EXPECT_EQ(AddToDate(1, 1, 0, jan15, 7.25), jan15 + 7.25);
  EXPECT_EQ(AddToDate(0, 0, 0, jan15, 2), jan15 + 2);
}

TEST_F(KsqUtil, LoneDelimiters) {
  int pos = -1;
  // Positions count from 1 and a doubled delimiter is skipped as a pair: in "a,,b,c" the commas at
  // 2 and 3 cancel, so the first lone one is at 5.
  EXPECT_EQ(LoneCharPos(',', "a,,b,c", pos), 5);
  EXPECT_EQ(pos, 5);
  EXPECT_EQ(LoneCharPos(',', "a,,b", pos), 0);
  EXPECT_EQ(LoneCharPos(',', "ab,,", pos), 4);  // at the end, whatever the run
  EXPECT_EQ(CountLoneChars(',', "a,b,c"), 2);
  EXPECT_EQ(CountLoneChars(';', "a;;b;;c"), 0);
  EXPECT_EQ(CountLoneChars(',', ""), 0);
}

TEST_F(KsqUtil, RowColumnReferences) {
  struct Case {
    const char* text;
    bool ok;
    int col = 0, row = 0;
  };
  const Case cases[] = {{"r12c3", true, 3, 12}, {"R1C1", true, 1, 1}, {"R1CX", false},
                        {"R1C", false},         {"RC", false},        {"X1C2", false}};
  for (const Case& c : cases) {
    // The -7 marks show that a refused reference leaves both outputs untouched. The text names the
    // row first while the parameters take the column first: "r12c3" is column 3, row 12.
    int col = -7, row = -7;
    EXPECT_EQ(ParseRowColRef(c.text, col, row), c.ok) << c.text;
    EXPECT_EQ(col, c.ok ? c.col : -7) << c.text;
    EXPECT_EQ(row, c.ok ? c.row : -7) << c.text;
  }
}

TEST_F(KsqUtil, MixedCase) {
  // "OLD MCDONALD" shows that the other letters are lowered, not just left alone. Roman numerals,
  // and letters after "Mc", an apostrophe or a hyphen, get their own capitals.
  const std::pair<const char*, const char*> cases[] = {
      {"mcdonald", "McDonald"}, {"OLD MCDONALD", "Old McDonald"}, {"henry iii", "Henry III"},
      {"louis ii", "Louis II"}, {"o'neil-smith", "O'Neil-Smith"}, {"", ""}};
  std::string out;
  for (auto [text, mixed] : cases) {
    ToMixedCase(text, out);
    EXPECT_EQ(out, mixed) << text;
  }
}

// The cell form is the prefix followed by exactly the bytes Python writes as UTF-16-BE.
TEST_F(KsqUtil, WideTextMatchesUtf16BigEndian) {
  for (const WideCase& c : kWideCases) {
    std::wstring wide;
    for (uint16_t unit : c.Units) wide += static_cast<wchar_t>(unit);
    std::string cell;
    WideToCellText(wide, cell);
    // The size is passed because the bytes hold zeros, "A" being 00 41; a string built from the
    // pointer alone would end at the first one.
    EXPECT_EQ(cell, "|\\" + std::string(c.Utf16Be, c.Utf16BeSize)) << c.Name;
    std::wstring back;
    CellTextToWide(cell, back);
    EXPECT_EQ(back, wide) << c.Name;
  }
}

TEST_F(KsqUtil, WideTextDecoding) {
  std::wstring out;
  // The s suffix keeps the zero byte in the literal. The pairs are read high byte first: 00 41 is
  // 0x41 and 04 1F is 0x41F.
  CellTextToWide("|\\\x00\x41\x04\x1F"s, out);
  EXPECT_EQ(out, (std::wstring{0x41, 0x41F}));
  CellTextToWide("|\\\x00\x41\x04"s, out);  // an odd last byte is ignored
  EXPECT_EQ(out, L"A");
  CellTextToWide("|x\xE9", out);  // no prefix: plain ANSI
  EXPECT_EQ(out, (std::wstring{L'|', L'x', 0xE9}));
  std::string cell;
  WideToCellText(L"A", cell);
  EXPECT_EQ(cell, "|\\\x00\x41"s);
  WideToCellText(L"", cell);
  EXPECT_EQ(cell, "|\\");
}

TEST_F(KsqUtil, LineBreakEncodings) {
  EXPECT_EQ(EncodeLineBreaks("a\nb"), "a\nb");  // LF alone is left
  // CR LF becomes tab plus character 8, and a zero becomes character 1. The expected literal is
  // split because "\x01c" would be read as the single character 0x1C.
  EXPECT_EQ(EncodeLineBreaks("a\r\nb\0c"s),
            "a\t\bb\x01"
            "c");
  EXPECT_EQ(DecodeLineBreaks("a\t\bb\x01"
                             "c",
                             true),
            "a\r\nb\0c"s);
  EXPECT_EQ(DecodeLineBreaks("a\tb", true), "a\tb");  // no character 8: unchanged
  // With false the text is cut at the first encoded break instead of being decoded.
  EXPECT_EQ(DecodeLineBreaks("a\t\bb", false), "a");
  // The quote inside the text is not doubled, so the result can't be read back by rules that
  // expect doubled quotes.
  EXPECT_EQ(QuoteMultiLine("a\r\nb\"c"),
            "\"a\x0B"
            "b\"c\"");
  EXPECT_EQ(VTabToLineBreak("a\x0B"
                            "b"),
            "a\r\nb");
  EXPECT_EQ(TildeToLineBreak("a~b"), "a\r\nb");
  EXPECT_EQ(TildeToLineBreak("^"), "");
  EXPECT_EQ(ExpandNewLineEscapes("a\\nb"), "a\rb");
  EXPECT_EQ(RemoveCR("a\r\nb\r"), "a\nb");
  EXPECT_EQ(CountLines("a\rb\rc", true), 3);
  EXPECT_EQ(CountLines("a\rb\rc", false), 1);
  std::string source = "one\r\ntwo\rthree";
  EXPECT_EQ(TakeFirstLine(source, true), "one");
  EXPECT_EQ(source, "two\rthree");
  // With false the rest of the text is thrown away: "three" is not returned and source ends empty.
  EXPECT_EQ(TakeFirstLine(source, false), "two");
  EXPECT_EQ(source, "");
  source = "single";
  EXPECT_EQ(TakeFirstLine(source, true), "single");
  EXPECT_EQ(source, "");
}

TEST_F(KsqUtil, SearchingAndTokens) {
  int pos = 9;
  EXPECT_EQ(UpperTextPos("BC", "abcd"), 2);
  // The two searches differ when nothing is found: CharPosOut leaves pos as it was, PosOut sets it
  // to 0.
  EXPECT_EQ(CharPosOut('x', "abc", pos), 0);
  EXPECT_EQ(pos, 9);  // untouched when absent
  EXPECT_EQ(CharPosOut('c', "abc", pos), 3);
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(PosOut("zz", "abc", pos), 0);
  EXPECT_EQ(pos, 0);
  std::string source = "a;b;c";
  EXPECT_EQ(CutToken(source, ";"), "a");
  EXPECT_EQ(source, "b;c");
  source = "abc";
  // Without a separator the token is empty and the source stays whole. A loop over "a;b;c"
  // therefore gets "a" and "b" and must take the remaining "c" itself.
  EXPECT_EQ(CutToken(source, ";"), "");
  EXPECT_EQ(source, "abc");
  std::string url = "see http://x.org";
  EXPECT_TRUE(HasURLPrefix(url));
  // Whatever stands before the prefix goes too, here "see ".
  StripURLPrefix(url);
  EXPECT_EQ(url, "x.org");
  url = "mailto:me@x.org";
  StripURLPrefix(url);
  EXPECT_EQ(url, "me@x.org");
  std::string out;
  RemoveQuoteChars('"', "\"a\"\"b\"", out);
  EXPECT_EQ(out, "a\"b");
  EXPECT_EQ(WidePosOf(L"lo", L"hello"), 4);
  EXPECT_EQ(WidePosOf(L"", L"hello"), 0);
  EXPECT_EQ(WidePosOf(L"hello!", L"hello"), 0);
  EXPECT_EQ(WideStrPosOf(L"ll", L"hello"), 3);
  EXPECT_TRUE(HasTwoDateSeparators("1/2/3"));
  EXPECT_FALSE(HasTwoDateSeparators("1//3"));
  EXPECT_FALSE(HasTwoDateSeparators("/1/2"));
  struct R {
    int Left, Top, Right, Bottom;
  };
  // Right and Bottom belong to the rectangle: column 3, row 2 is inside {1, 1, 3, 2}, column 4 is
  // not.
  EXPECT_TRUE(CellInGridRect(R{1, 1, 3, 2}, 3, 2));
  EXPECT_FALSE(CellInGridRect(R{1, 1, 3, 2}, 4, 2));
}

}  // namespace
