/*
 * Checks the formatting, parsing, string, date, file name, error and random number routines of
 * SysUtils.h and System.h. Most tests run a table of inputs against exact expected texts and print
 * the failing input with the result. Number and date tests mostly pass explicit format settings,
 * so that results don't depend on the regional settings of the machine. Error messages are
 * compared word for word, since callers may show them to users. The random number tests share the
 * global RandSeed and set it themselves before drawing or reseeding.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "SysUtils.h"
#include "System.h"

namespace {
// Shared by the tests as a fixed base; those needing other separators change a copy.
const TFormatSettings kInv = TFormatSettings::Invariant();

// Returns the message of the E that f throws. Another exception type passes through and fails the
// test, and the text for no exception matches none of the expected messages.
template <class E>
std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const E& e) {
    return e.Message;
  }
  return "<no exception>";
}

struct FormatCase {
  const char* format;
  // Each braced value becomes a TVarRec that carries its type, which Format checks against the
  // conversion letter.
  std::vector<TVarRec> args;
  const char* expected;
};

TEST(Format, ConversionsWidthsAndPrecisions) {
  // Precision means something different per letter: least digits for %d (-42 with .4 gives -0042),
  // a cut for %s, decimals for %f, and digits in total for %e (.3 gives -1.23E+004). An index such
  // as "%0:s" also moves the place from which a plain %s goes on, so the third one takes argument
  // 1. A star takes the width from the arguments. Halves round away from zero, 2.5 to 3, and a
  // result rounded to zero loses its minus sign.
  const FormatCase cases[] = {
      {"%d", {42}, "42"},
      {"%5d|%-5d|", {42, 42}, "   42|42   |"},
      {"%.4d", {-42}, "-0042"},
      {"%x %.4x", {255, 255}, "FF 00FF"},
      {"%u", {-1}, "4294967295"},
      {"%d", {int64_t(-9000000000)}, "-9000000000"},
      {"[%s] [%.2s] [%6s]", {"abc", "abc", "abc"}, "[abc] [ab] [   abc]"},
      {"%1:s %0:s %s", {"a", "b"}, "b a b"},
      {"%*d|%-*d|", {5, 42, 4, 7}, "   42|7   |"},
      {"100%%", {}, "100%"},
      {"%.2f %f", {3.14159, 1.5}, "3.14 1.50"},
      {"%.0f", {2.5}, "3"},
      {"%.2f", {-0.001}, "0.00"},
      {"%e", {1.0}, "1.00000000000000E+000"},
      {"%.3e", {-12345.0}, "-1.23E+004"},
      {"%g %g", {0.5, 1e20}, "0.5 1E020"},
      {"%n", {1234567.891}, "1,234,567.89"},
      {"%m", {1234.5}, "$1,234.50"},
      {"%s", {L"wide \u00e4"}, "wide \xe4"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Format(c.format, c.args, kInv), c.expected) << c.format;
  }
}

TEST(Format, BadSpecifiersAndMissingArgumentsRaise) {
  // No conversion between types takes place: text for %d and a float for %s both raise. The
  // message quotes the whole format string.
  EXPECT_EQ(MessageOf<EConvertError>([] { Format("%d", {"x"}); }), "Format '%d' invalid or incompatible with argument");
  EXPECT_EQ(MessageOf<EConvertError>([] { Format("%s", {1.5}); }), "Format '%s' invalid or incompatible with argument");
  // Running out of arguments has its own message, unlike a wrong type or an unknown letter.
  EXPECT_EQ(MessageOf<EConvertError>([] { Format("%d %d", {1}); }), "No argument for format '%d %d'");
  EXPECT_EQ(MessageOf<EConvertError>([] { Format("%q", {1}); }), "Format '%q' invalid or incompatible with argument");
  EXPECT_EQ(MessageOf<EConvertError>([] { Format("abc%", {}); }),
            "Format 'abc%' invalid or incompatible with argument");
}

TEST(Format, UsesTheGivenDecimalSeparator) {
  TFormatSettings fs = kInv;
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = '.';
  // The group separator must change along with the decimal one, or 1234.5 would show the same sign
  // in both roles.
  EXPECT_EQ(Format("%.2f|%n", {1.25, 1234.5}, fs), "1,25|1.234,50");
}

TEST(FloatToStr, ShortestWithFifteenDigits) {
  // At most 15 significant digits are kept, so a 16-digit number is rounded and moves to exponent
  // form, while one of 15 digits stays plain. On the small side the switch lies between 0.0001 and
  // 0.00001. The literal with eighteen nines is already 1 as a double.
  const std::pair<double, const char*> cases[] = {
      {0.0, "0"},
      {1.5, "1.5"},
      {-2.25, "-2.25"},
      {0.1, "0.1"},
      {1.0 / 3, "0.333333333333333"},
      {1e20, "1E20"},
      {1e-10, "1E-10"},
      {0.0001, "0.0001"},
      {0.00001, "1E-5"},
      {123456789012345.0, "123456789012345"},
      {1234567890123456.0, "1.23456789012346E15"},
      {0.999999999999999999, "1"},
      {INFINITY, "INF"},
      {-INFINITY, "-INF"},
  };
  for (auto [v, s] : cases) EXPECT_EQ(FloatToStr(v, kInv), s) << v;
  EXPECT_EQ(FloatToStr(std::nan("")), "NAN");
}

TEST(FloatToStrF, FixedNumberExponent) {
  EXPECT_EQ(FloatToStrF(1.23456789, TFloatFormat::ffFixed, 4, 2, kInv), "1.23");
  EXPECT_EQ(FloatToStrF(1234567.0, TFloatFormat::ffNumber, 15, 0, kInv), "1,234,567");
  // In exponent form the 4 is the number of digits in the mantissa and the 2 the least number of
  // exponent digits.
  EXPECT_EQ(FloatToStrF(0.0, TFloatFormat::ffExponent, 4, 2, kInv), "0.000E+00");
  // Rounding carries through the nines and adds a digit before the point.
  EXPECT_EQ(FloatToStrF(99.96, TFloatFormat::ffFixed, 15, 1, kInv), "100.0");
}

TEST(FormatFloat, Pictures) {
  // A "0" in the picture forces a digit, while "#" shows one only if needed, so 0.5 with "#.#" has
  // no leading zero. Semicolons separate the pictures for positive, negative and zero values. A
  // negative picture supplies its own sign, which is why -5 with "0;(0)" gives "(5)". Quoted text
  // is copied, and an empty picture falls back to the general form.
  const std::tuple<const char*, double, const char*> cases[] = {
      {"0.00", 3.14159, "3.14"},
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0", -1234.0, "-1,234"},
      {"0.##", 1.5, "1.5"},
      {"0.##", 1.0, "1"},
      {"000", 7.0, "007"},
      {"0.000", 0.0005, "0.001"},
      {"0.00E+00", 1234.5, "1.23E+03"},
      {"0.0E-0", 0.00012, "1.2E-4"},
      {"0;(0)", -5.0, "(5)"},
      {"0.0;-0.0;\"zero\"", 0.0, "zero"},
      {"\"$\"0.00", 2.5, "$2.50"},
      {"0 'kB'", 12.0, "12 kB"},
      {"#.#", 0.5, ".5"},
      {"", 2.5, "2.5"},
  };
  for (auto [f, v, s] : cases) EXPECT_EQ(FormatFloat(f, v, kInv), s) << f << " " << v;
}

TEST(StrToFloat, FixedOrGivenSeparator) {
  EXPECT_DOUBLE_EQ(StrToFloat(" 1.5 ", kInv), 1.5);
  EXPECT_DOUBLE_EQ(StrToFloat("-2E3", kInv), -2000);
  TFormatSettings comma = kInv;
  comma.DecimalSeparator = ',';
  EXPECT_DOUBLE_EQ(StrToFloat("1,25", comma), 1.25);
  double v;
  // With a comma as the separator, a point is an error rather than a second accepted form.
  EXPECT_FALSE(TryStrToFloat("1.25", v, comma));
  EXPECT_FALSE(TryStrToFloat("", v, kInv));
  EXPECT_FALSE(TryStrToFloat("1.2x", v, kInv));
  EXPECT_EQ(MessageOf<EConvertError>([] { StrToFloat("abc", TFormatSettings::Invariant()); }),
            "'abc' is not a valid floating point value");
}

TEST(StrToInt, DecimalAndHexAfterDollarXOr0X) {
  // Hex digits fill the 32 bits, so $FFFFFFFF is -1, while decimal input must fit the signed
  // range. A sign may precede the hex prefix: B71B00 is 12000000, negated here.
  const std::pair<const char*, int> good[] = {{"42", 42},
                                              {"  42", 42},
                                              {"-42", -42},
                                              {"+7", 7},
                                              {"$FF", 255},
                                              {"0x1f", 31},
                                              {"x1f", 31},
                                              {" -XB71B00", -12000000},
                                              {"$FFFFFFFF", -1},
                                              {"-2147483648", INT32_MIN},
                                              {"2147483647", INT32_MAX}};
  for (auto [s, v] : good) EXPECT_EQ(StrToInt(s), v) << s;
  // Leading blanks are accepted but trailing ones are not, unlike in StrToFloat. A prefix needs
  // digits after it, and a ninth hex digit no longer fits.
  for (const char* bad :
       {"", " ", "42 ", "4x", "x", "0x", "$x1", "2147483648", "-2147483649", "$", "$1FFFFFFFF", "--1"}) {
    int v;
    EXPECT_FALSE(TryStrToInt(bad, v)) << bad;
  }
  EXPECT_EQ(MessageOf<EConvertError>([] { StrToInt("12a"); }), "'12a' is not a valid integer value");
  // Ten hex digits are too many for 32 bits but fit the 64-bit variant.
  EXPECT_EQ(StrToInt64("$FFFFFFFFFF"), 0xFFFFFFFFFFll);
  EXPECT_EQ(StrToIntDef("zz", -3), -3);
}

TEST(Strings, CaseTrimAndPositions) {
  // UpperCase and LowerCase change only ASCII letters. The Ansi versions also map accented letters
  // of the Windows-1252 code page, such as E4 to C4 and FF to 9F, and leave alone bytes with no
  // partner there, like the division sign F7.
  EXPECT_EQ(UpperCase("ab\xe4z"), "AB\xe4Z");
  EXPECT_EQ(AnsiUpperCase("ab\xe4\xfe\xff\x9a\xf7\xdf"), "AB\xc4\xde\x9f\x8a\xf7\xdf");
  EXPECT_EQ(AnsiLowerCase("\xc4\xd7Z\x8c"), "\xe4\xd7z\x9c");
  EXPECT_EQ(LowerCase("\xc4Z"), "\xc4z");
  EXPECT_EQ(Trim(" \t x y \r\n"), "x y");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a "), "  a");
  // Positions count from 1, which leaves 0 free to mean not found.
  EXPECT_EQ(Pos("lo", "hello"), 4);
  EXPECT_EQ(Pos("x", "hello"), 0);
  EXPECT_EQ(Copy("hello", 2, 3), "ell");
  // A count past the end is cut to what is there, and a start past the end gives an empty string.
  EXPECT_EQ(Copy("hello", 4, 100), "lo");
  EXPECT_EQ(Copy("hello", 9, 1), "");
  std::string s = "hello";
  // Removes "el" from position 2; the insertion then puts its text before the "l" now at that
  // position.
  Delete(s, 2, 2);
  EXPECT_EQ(s, "hlo");
  Insert("XY", s, 2);
  EXPECT_EQ(s, "hXYlo");
  EXPECT_EQ(CompareText("abc", "ABD"), -1);
  EXPECT_TRUE(SameText("Ab", "aB"));
  EXPECT_TRUE(AnsiSameText("\xe4", "\xc4"));
  EXPECT_EQ(QuotedStr("it's"), "'it''s'");
  EXPECT_EQ(AnsiDequotedStr("\"a\"\"b\"", '"'), "a\"b");
  // With both flags set, the two x's are replaced whatever their case. With both clear, only the
  // first exact match is, so "X" stays.
  EXPECT_EQ(StringReplace("aXbxc", "x", "-", true, true), "a-b-c");
  EXPECT_EQ(StringReplace("aXbxc", "x", "-", false, false), "aXb-c");
  EXPECT_EQ(AdjustLineBreaks("a\rb\nc\r\nd"), "a\r\nb\r\nc\r\nd");
  std::string all;
  // Each byte value except 0 must survive the trip to wide characters and back, including those
  // the code page leaves unassigned.
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  EXPECT_EQ(WideToAnsi(AnsiToWide(all)), all);
  EXPECT_EQ(AnsiToWide("\x80")[0], L'\u20ac');
  // A character the code page lacks becomes a question mark instead of raising.
  EXPECT_EQ(WideToAnsi(L"\u4e00"), "?");
  EXPECT_TRUE(IsValidIdent("_a1"));
  EXPECT_FALSE(IsValidIdent("1a"));
}

TEST(Dates, EncodeDecodeAndErrors) {
  // Dates are day numbers counted from 1899-12-30, with earlier days negative and the time as the
  // fraction.
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
  EXPECT_EQ(EncodeDate(2000, 1, 1), 36526);
  EXPECT_EQ(MessageOf<EConvertError>([] { EncodeDate(2023, 2, 29); }), "Invalid argument to date encode");
  EXPECT_EQ(MessageOf<EConvertError>([] { EncodeTime(24, 0, 0, 0); }), "Invalid argument to time encode");
  // Encodes the last day of each month, so the leap year rules are covered too: 1900 has no
  // February 29 but 2000 does. Years 1 and 9999 are the ends of the range.
  for (int y : {1, 1600, 1899, 1900, 2000, 2024, 9999})
    for (int m = 1; m <= 12; ++m) {
      int yy, mm, dd;
      DecodeDate(EncodeDate(y, m, DaysInAMonth(y, m)), yy, mm, dd);
      ASSERT_EQ(std::make_tuple(yy, mm, dd), std::make_tuple(y, m, DaysInAMonth(y, m)));
    }
  int y, m, d, h, n, s, ms;
  // The fraction counts forward even when the day is negative: -1.25 is day -1, December 29, plus
  // a quarter of a day, 6 o'clock.
  DecodeDate(-1.25, y, m, d);
  DecodeTime(-1.25, h, n, s, ms);
  EXPECT_EQ(std::make_tuple(y, m, d, h), std::make_tuple(1899, 12, 29, 6));
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 5)), 3);  // a Tuesday
}

TEST(Dates, IncMonthCutsTheDayAndKeepsTheTime) {
  const struct {
    int Y, M, D, Months, EY, EM, ED;
  } cases[] = {{2009, 1, 31, 1, 2009, 2, 28},   {2008, 1, 31, 1, 2008, 2, 29},   {2009, 12, 15, 1, 2010, 1, 15},
               {2009, 1, 15, -1, 2008, 12, 15}, {2009, 3, 31, -13, 2008, 2, 29}, {1, 1, 1, 119987, 9999, 12, 1}};
  for (const auto& c : cases) {
    int y, m, d;
    DecodeDate(IncMonth(EncodeDate(c.Y, c.M, c.D), c.Months), y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, c.EY * 10000 + c.EM * 100 + c.ED) << c.Y << "-" << c.M << "-" << c.D;
  }
  EXPECT_DOUBLE_EQ(IncMonth(EncodeDate(2009, 5, 2) + 0.25, 2), EncodeDate(2009, 7, 2) + 0.25);
  // Before day 0 the time has to be subtracted from the new day number; adding it would shift the
  // date and time.
  EXPECT_DOUBLE_EQ(IncMonth(EncodeDate(1800, 5, 2) - 0.25, 1), EncodeDate(1800, 6, 2) - 0.25);
  // Leaving the years 1 to 9999 at either end raises instead of wrapping.
  EXPECT_THROW(IncMonth(EncodeDate(9999, 12, 1), 1), EConvertError);
  EXPECT_THROW(IncMonth(EncodeDate(1, 1, 31), -1), EConvertError);
}

TEST(Dates, FormatDateTimePatterns) {
  TDateTime dt = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45);
  // "m" means minutes right after an hour and the month elsewhere. An am/pm mark switches to the
  // 12-hour clock, 14 to 2, and its case in the pattern sets the case of the output. Quoted text
  // is literal, and "c" stands for the short date followed by the long time.
  const std::pair<const char*, const char*> cases[] = {
      {"yyyy-mm-dd hh:nn:ss.zzz", "2024-03-05 14:07:09.045"},
      {"d/m/yy", "5/3/24"},
      {"hh:mm", "14:07"},
      {"h:mm am/pm", "2:07 pm"},
      {"h:mm AMPM", "2:07 PM"},
      {"dddd, mmmm d", "Tuesday, March 5"},
      {"ddd mmm", "Tue Mar"},
      {"'Day' d \"of\" m", "Day 5 of 3"},
      {"c", "3/5/2024 2:07:09 PM"},
      {"ddddd", "3/5/2024"},
  };
  for (auto [f, s] : cases) EXPECT_EQ(FormatDateTime(f, dt, kInv), s) << f;
}

TEST(Dates, ParseInShortDateOrder) {
  TFormatSettings fs = kInv;
  // The order of day, month and year in this format also decides how input is read: 05.03 is March
  // 5 here, while kInv reads 3/5 as the same day.
  fs.ShortDateFormat = "dd.MM.yyyy";
  fs.DateSeparator = '.';
  TDateTime dt;
  ASSERT_TRUE(TryStrToDateTime("05.03.2024 14:07:09", dt, fs));
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", dt, fs), "2024-03-05 14:07:09");
  ASSERT_TRUE(TryStrToDateTime("3/5/2024 2:07 PM", dt, kInv));
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", dt, kInv), "2024-03-05 14:07");
  // The parts are checked as a calendar date, so February 31 fails instead of rolling into March.
  EXPECT_FALSE(TryStrToDateTime("31.02.2024", dt, fs));
  EXPECT_FALSE(TryStrToDateTime("tomorrow", dt, fs));
  EXPECT_FALSE(TryStrToDateTime("", dt, fs));
  EXPECT_FALSE(TryStrToDateTime("   ", dt, fs));
  // Only years of one or two digits move to this century; a written-out year stays.
  ASSERT_TRUE(TryStrToDateTime("01.01.0001", dt, fs));
  EXPECT_EQ(dt, EncodeDate(1, 1, 1));
  ASSERT_TRUE(TryStrToDateTime("01.01.0099", dt, fs));
  EXPECT_EQ(dt, EncodeDate(99, 1, 1));
  int year, month, day;
  ASSERT_TRUE(TryStrToDateTime("01.01.07", dt, fs));
  DecodeDate(dt, year, month, day);
  // Shows only that 07 did not stay the year 7, without fixing the century.
  EXPECT_GT(year, 1900);
}

TEST(OSErrors, MessageCarriesCodeAndSystemText) {
  try {
    RaiseLastOSError(2);
    FAIL();
  } catch (const EOSError& e) {
    EXPECT_EQ(e.ErrorCode, 2u);
    // The prefix takes 25 characters. The system's own text after it depends on platform and
    // language, so only its presence and the missing final period are checked.
    EXPECT_EQ(e.Message.rfind("System Error.  Code: 2.\r\n", 0), 0u) << e.Message;
    EXPECT_GT(e.Message.size(), 26u);
    EXPECT_NE(e.Message.back(), '.');
    EXPECT_EQ(e.ClassName(), "EOSError");
  }
}

TEST(Files, NameParts) {
  // Only a dot after the last path separator starts an extension, so "dir.x/name" has none. The
  // extension keeps its dot and the path its final slash.
  EXPECT_EQ(ExtractFileExt("dir.x/name.hex"), ".hex");
  EXPECT_EQ(ExtractFileExt("dir.x/name"), "");
  EXPECT_EQ(ExtractFileName("dir/name.hex"), "name.hex");
  EXPECT_EQ(ExtractFilePath("dir/name.hex"), "dir/");
  EXPECT_EQ(ChangeFileExt("a/b.c.hex", ".zrv"), "a/b.c.zrv");
  // With no extension to replace, the new one is appended, and the dot in the directory name is
  // left alone.
  EXPECT_EQ(ChangeFileExt("a.d/b", ".log"), "a.d/b.log");
}
}  // namespace

TEST(RandomNumbers, OneSeededSequenceWithinTheRange) {
  RandSeed = 12345;
  std::vector<int> first;
  for (int i = 0; i < 1000; ++i) first.push_back(Random(10));
  // Setting the same seed again must replay the same sequence, the property that makes runs
  // repeatable.
  RandSeed = 12345;
  std::vector<int> again;
  for (int i = 0; i < 1000; ++i) again.push_back(Random(10));
  EXPECT_EQ(first, again);
  std::vector<int> seen(10, 0);
  for (int v : first) {
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 10);
    ++seen[size_t(v)];
  }
  // 1000 draws over 10 values average 100 each. The bound of 50 is loose, and the fixed seed gives
  // the same counts on each run.
  for (int n : seen) EXPECT_GT(n, 50);
  // An empty range gives 0 rather than failing.
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(1), 0);
}

// Runs draw other values: the seed comes from the clock, not from the last run.
TEST(RandomNumbers, RandomizeSeedsFromTheClock) {
  // Starting from a known 0 shows that Randomize really stored a seed.
  RandSeed = 0;
  Randomize();
  const uint32_t first = RandSeed;
  EXPECT_NE(first, 0u);
  // Lets the clock move on; two calls within the same tick could give equal seeds and fail the
  // last check.
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  Randomize();
  EXPECT_NE(RandSeed, first);
}
