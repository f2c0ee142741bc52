// The filter conditions, natively: the condition language's rules as a table, its wildcards
// against Python's fnmatch.fnmatchcase for every short pattern and value, the supporting
// routines, and the inputs that must neither crash nor loop.
#include <gtest/gtest.h>

#include <string>

#include "KsqUtil.h"
#include "filter_cases.inc"

namespace {

class FilterConditions : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = FormatSettings;
    FormatSettings = TFormatSettings::Invariant();
    FormatSettings.ThousandSeparator = ',';
    FormatSettings.DecimalSeparator = '.';
  }
  void TearDown() override { FormatSettings = saved_; }

 private:
  TFormatSettings saved_;
};

TEST_F(FilterConditions, TheLanguageAsTheUserWritesIt) {
  struct Case {
    const char* condition;
    const char* value;
    bool caseSensitive, matches;
  } cases[] = {
      {">10", "12", true, true},
      {">10", "9", true, false},
      {"> = 10", "10", true, true},
      {">10", "abc", true, true},  // no number: bytes, and "abc" sorts after "10"
      {">10", "9,5", true, true},  // 95: the comma separates thousands
      {"<=1.5", "1.5", true, true},
      {"<=1.5", "1,000", true, false},
      {"a*", "apple", true, true},
      {"a*", "a", true, true},
      {"*e", "apple", true, true},
      {"a*a", "aa", true, true},
      {"a*a", "a", true, false},
      {"a?c", "abc", true, true},
      {"a?c", "ac", true, false},
      {"\\*", "*", true, true},
      {"\\*", "x", true, false},
      {"!a*", "banana", true, true},
      {"!a*", "apple", true, false},
      {"a*&*e", "apple", true, true},
      {"a*&*e", "avocado", true, false},
      {"x|y", "x", true, true},
      {"x|y", "y", true, true},
      {"x;y", "y", true, true},
      {"x^y", "y", true, true},
      {"(a*|b*)&*e", "apple", true, true},
      {"(a*|b*)&*e", "bike", true, true},
      {"(a*|b*)&*e", "bark", true, false},
      {"a&b|c", "c", true, true},   // (a and b) or c
      {"a|b&c", "a", true, false},  // (a or b) and c
      {"APP*", "apple", false, true},
      {"APP*", "apple", true, false},
      {"<b", "A", false, true},  // upper-cased before comparing: "A" < "B"
      {"", "", true, true},
      {"", "x", true, false},
      {"=", "", true, true},
      {"=", "x", true, false},
      {"=a*", "ab", true, true},
      {"\"a b\"", "a b", true, true},                // the blank inside quotes stays, quotes are ignored
      {">\"New York\"", "New Jersey", true, false},  // the operand is the whole quoted text
      {"<\"New York\"", "New Jersey", true, false},  // after "<" it ends at the blank: "New"
      {"ab(cd)", "ab", true, true},                  // "(" ends the term, the rest is dropped
      {">1/5/2020", "2/1/2020", true, true},         // dates by the short date format
      {">1/5/2020", "12/1/2019", true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchFilterExpression(c.condition, c.value, c.caseSensitive), c.matches)
        << c.condition << " on " << c.value;
}

TEST_F(FilterConditions, WildcardsAnswerAsPythonsFnmatch) {
  int checked = 0;
  for (const FnmatchCase& c : kFnmatchCases) {
    for (int i = 0; i < static_cast<int>(std::size(kFnmatchValues)); ++i) {
      const bool expected = (c.Matches >> i) & 1;
      ASSERT_EQ(MatchFilterExpression(c.Pattern, kFnmatchValues[i], true), expected)
          << c.Pattern << " on " << kFnmatchValues[i];
      ++checked;
    }
  }
  EXPECT_EQ(checked, 1365 * 63);
}

TEST_F(FilterConditions, HostileConditionsEndWithAnAnswer) {
  const std::string deep = std::string(65, '(') + "a" + std::string(65, ')');
  const std::string shallow = std::string(10, '(') + "a" + std::string(10, ')');
  std::string stars;
  for (int i = 0; i < 40; ++i) stars += "*a";
  stars += "*b";
  const std::string longText(300, 'x');
  struct Case {
    const char* name;
    std::string condition, value;
    bool matches;
  } cases[] = {
      {"groups past 64 deep fail", deep, "a", false},
      {"shallow groups match", shallow, "a", true},
      {"an open group closes at the end", "((a", "a", true},
      {"an open group closes at the end, no match", "(b&(a", "a", false},
      {"a trailing backslash fails", "a\\", "a\\", false},
      {"a lone backslash fails", "\\", "", false},
      {"many stars, no match", stars, std::string(60, 'a'), false},
      {"many stars, a match", stars, std::string(60, 'a') + "b", true},
      {"long operands compare 255 bytes", ">=" + longText, std::string(299, 'x') + "a", true},
      {"long operands, greater", ">" + longText, longText + "y", false},
      {"a zero byte ends the value", "a", std::string("a\0b", 3), true},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchFilterExpression(c.condition, c.value, true), c.matches) << c.name;
}

TEST_F(FilterConditions, SupportingRoutines) {
  EXPECT_EQ(StripUnquotedBlanks(" a \"b c\" d "), "a\"b c\"d");
  int pos = 0;
  EXPECT_EQ(FindConnectorOutsideQuotes("\"a&b\"|c", pos), '|');
  EXPECT_EQ(pos, 6);
  EXPECT_EQ(FindConnectorOutsideQuotes("abc\"&\"", pos), '\0');
  EXPECT_EQ(pos, -1);
  EXPECT_EQ(MatchingParenPos("(a(b))c"), 6);
  EXPECT_EQ(MatchingParenPos("(a"), 0);
  EXPECT_EQ(MatchingParenPos(")"), 0);
  EXPECT_EQ(NormalizeNumberText("1,234.5"), "1234.5");
  FormatSettings.ThousandSeparator = '.';
  FormatSettings.DecimalSeparator = ',';
  EXPECT_EQ(NormalizeNumberText("1.234,5"), "1234.5");
  EXPECT_TRUE(MatchFilterExpression(">1.000", "1.000,5", true));
}

TEST_F(FilterConditions, TermsAndConditionsDirectly) {
  EXPECT_TRUE(MatchCondition(">=5 ", "5"));
  EXPECT_FALSE(MatchCondition("!x", "x"));         // the negation's operand is only scanned
  EXPECT_TRUE(MatchCondition("\">3^<1\"", "0"));   // "^" inside quotes: either comparison
  EXPECT_FALSE(MatchCondition("\">3&<5\"", "9"));  // "&" inside quotes: both
  EXPECT_TRUE(MatchFilterTerm("A?C", "abc", false));
  EXPECT_FALSE(MatchFilterTerm("A?C", "abc", true));
}

}  // namespace
