// The filter and search condition language: terms joined strictly left to right by "&"
// (and) and "|", ";", "^" (or), grouped by parentheses; a term compares (">", ">=", "<",
// "<=": as numbers, dates or bytes) or matches a wildcard pattern, "!" negating it.
//
// Conditions come from users and cell texts, so nothing here trusts them: groups nest at
// most kMaxGroupDepth deep, a group without its ")" closes at the end, operands may be of any
// length, a pattern ending in "\" fails, and a star's suffixes are tried once per pair of
// positions (memoised), so a pattern of many stars stays polynomial.
#include <algorithm>
#include <cstring>
#include <vector>

#include "KsqUtil.h"

namespace {
constexpr int kMaxGroupDepth = 64;
constexpr size_t kCompareLength = 255;  // the byte-wise comparison looks this far

bool IsConnector(char c) { return c == '&' || c == '(' || c == ';' || c == '^' || c == '|'; }

// ---- Comparisons --------------------------------------------------------------------------
// The operand of ">", "<" or "!" starting at i: up to a blank (inside quotes too when
// blankEnds), the end, or an "&" or "|" outside quotes; a leading quote is not part of it
// and a trailing one is dropped.
std::string ScanOperand(std::string_view term, size_t i, bool blankEndsInQuotes) {
  while (i < term.size() && term[i] == ' ') ++i;
  bool quoted = false;
  if (i < term.size() && term[i] == '"') {
    quoted = true;
    ++i;
  }
  std::string operand;
  for (; i < term.size(); ++i) {
    const char c = term[i];
    if (c == ' ' && (!quoted || blankEndsInQuotes)) break;
    if (!quoted && (c == '&' || c == '|')) break;
    if (c == '"') quoted = !quoted;
    operand += c;
  }
  if (!operand.empty() && operand.back() == '"') operand.pop_back();
  return operand;
}

bool TryNumber(std::string_view text, double& value) {
  TFormatSettings plain = FormatSettings;
  plain.DecimalSeparator = '.';
  plain.ThousandSeparator = '\0';
  return TryStrToFloat(NormalizeNumberText(text), value, plain);
}

// Zero-terminated texts compared byte-wise over at most kCompareLength bytes.
int CompareBytes(std::string_view a, std::string_view b) {
  auto cut = [](std::string_view s) {
    s = s.substr(0, std::min(s.find('\0'), kCompareLength));
    return s;
  };
  a = cut(a);
  b = cut(b);
  const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
  if (c != 0) return c < 0 ? -1 : 1;
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// value against operand: <0, 0, >0 as numbers, else as dates, else as bytes.
int CompareValue(std::string_view value, std::string_view operand) {
  TDateTime valueDate = 0, operandDate = 0;
  const bool valueIsDate = ParseDateTimeByFormat(value, valueDate);
  const bool operandIsDate = ParseDateTimeByFormat(operand, operandDate);
  double v = 0, o = 0;
  const bool valueIsNumber = !valueIsDate && TryNumber(value, v);
  const bool operandIsNumber = !operandIsDate && TryNumber(operand, o);
  if (valueIsNumber && operandIsNumber) return v < o ? -1 : (v > o ? 1 : 0);
  if (valueIsDate && operandIsDate) return valueDate < operandDate ? -1 : (valueDate > operandDate ? 1 : 0);
  return CompareBytes(value, operand);
}

// What the comparisons of a term decide: true or false, or nothing (the term is then matched
// as a wildcard pattern).
enum class TDecision { No, Yes, Pattern };

TDecision DecideByComparison(std::string_view term, std::string_view value) {
  bool greater = true, less = true, hasGreater = false, hasLess = false;
  const size_t gt = term.find('>'), lt = term.find('<');
  const auto npos = std::string_view::npos;
  if (gt != npos) {
    const bool inclusive = gt + 1 < term.size() && term[gt + 1] == '=';
    const int c = CompareValue(value, ScanOperand(term, gt + 1 + inclusive, false));
    greater = inclusive ? c >= 0 : c > 0;
    hasGreater = true;
  }
  if (lt != npos) {
    const bool inclusive = lt + 1 < term.size() && term[lt + 1] == '=';
    const int c = CompareValue(value, ScanOperand(term, lt + 1 + inclusive, true));
    less = inclusive ? c <= 0 : c < 0;
    hasLess = true;
  }
  // A negation's operand takes part in nothing; it only counts as both comparisons.
  if (term.find('!') != npos) {
    hasGreater = hasGreater || gt == npos;
    hasLess = hasLess || lt == npos;
  }
  auto decided = [](bool b) { return b ? TDecision::Yes : TDecision::No; };
  if (term.find('^') != npos && (hasGreater || hasLess)) return decided(greater || less);
  if (term.find('&') != npos && hasGreater && hasLess) return decided(greater && less);
  if ((gt != npos && greater) || (lt != npos && less)) return TDecision::Yes;
  return TDecision::Pattern;
}

// ---- Wildcards ----------------------------------------------------------------------------
// One match of a pattern against a value. After a star the rest of the pattern is a whole
// condition again, tried against every suffix of the rest of the value; each (pattern
// position, value position) pair is decided once.
class TWildcardMatch {
 public:
  TWildcardMatch(std::string_view pattern, std::string_view value) : pattern_(pattern), value_(value) {}
  bool Match(size_t p, size_t v);

 private:
  enum : uint8_t { kUnknown, kNo, kYes };
  bool AnySuffixMatches(size_t p, size_t v);
  bool MatchesAt(size_t p, size_t v);
  uint8_t& Known(std::vector<uint8_t>& table, size_t p, size_t v);
  std::string_view pattern_, value_;
  std::vector<uint8_t> matchesAt_, anySuffix_;
};

bool TWildcardMatch::Match(size_t p, size_t v) {
  bool match = true, negate = false;
  while (match && (p < pattern_.size() || v < value_.size())) {
    const bool patternEnd = p >= pattern_.size(), valueEnd = v >= value_.size();
    const char c = patternEnd ? '\0' : pattern_[p];
    if (!patternEnd && (c == '!' || c == '"')) {
      negate = negate || c == '!';
      ++p;
    } else if (!patternEnd && c == '*') {
      while (p < pattern_.size() && pattern_[p] == '*') ++p;
      match = AnySuffixMatches(p, v);
      p = pattern_.size();
      v = value_.size();
    } else if (!patternEnd && c == '?') {
      match = !valueEnd;
      ++p;
      ++v;
    } else if (!patternEnd && c == '\\') {
      match = p + 1 < pattern_.size() && !valueEnd && pattern_[p + 1] == value_[v];
      p += 2;
      ++v;
    } else {
      match = !patternEnd && !valueEnd && c == value_[v];
      ++p;
      ++v;
    }
  }
  return match != negate;
}

uint8_t& TWildcardMatch::Known(std::vector<uint8_t>& table, size_t p, size_t v) {
  if (table.empty()) table.assign((pattern_.size() + 1) * (value_.size() + 1), kUnknown);
  return table[p * (value_.size() + 1) + v];
}

// The condition rule for the rest of the pattern against the value's suffix from v.
bool TWildcardMatch::MatchesAt(size_t p, size_t v) {
  uint8_t& known = Known(matchesAt_, p, v);
  if (known == kUnknown) {
    const TDecision d = DecideByComparison(pattern_.substr(p), value_.substr(v));
    known = (d == TDecision::Pattern ? Match(p, v) : d == TDecision::Yes) ? kYes : kNo;
  }
  return known == kYes;
}

// Filled from the whole value's end backwards, so no suffix is tried twice.
bool TWildcardMatch::AnySuffixMatches(size_t p, size_t v) {
  for (size_t u = value_.size() + 1; u-- > v;) {
    uint8_t& known = Known(anySuffix_, p, u);
    if (known != kUnknown) continue;
    const bool later = u < value_.size() && Known(anySuffix_, p, u + 1) == kYes;
    known = later || MatchesAt(p, u) ? kYes : kNo;
  }
  return Known(anySuffix_, p, v) == kYes;
}

void Combine(bool& result, char connector, bool part) {
  switch (connector) {
    case '\0': result = part; break;
    case '&': result = result && part; break;
    case '(': break;
    default: result = result || part; break;
  }
}

bool MatchExpression(std::string condition, std::string_view value, bool caseSensitive, int depth) {
  if (depth > kMaxGroupDepth) return false;
  bool result = true;
  char pending = '\0';
  int p = 0;
  for (char c = FindConnectorOutsideQuotes(condition, p); c != '\0'; c = FindConnectorOutsideQuotes(condition, p)) {
    bool part = false;
    if (condition[0] == '(') {
      int close = MatchingParenPos(condition);
      if (close == 0) close = static_cast<int>(condition.size()) + 1;
      part = MatchExpression(condition.substr(1, close - 2), value, caseSensitive, depth + 1);
      condition.erase(0, std::min<size_t>(close, condition.size()));
    } else {
      part = MatchFilterTerm(std::string_view(condition).substr(0, p - 1), value, caseSensitive);
      condition.erase(0, p);
    }
    Combine(result, pending, part);
    pending = c;
  }
  Combine(result, pending, MatchFilterTerm(condition, value, caseSensitive));
  return result;
}
}  // namespace

// ---- Supporting routines ------------------------------------------------------------------
std::string StripUnquotedBlanks(std::string_view text) {
  std::string out;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (c != ' ' || quoted) out += c;
  }
  return out;
}

char FindConnectorOutsideQuotes(std::string_view text, int& pos) {
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (!quoted && IsConnector(text[i])) {
      pos = static_cast<int>(i) + 1;
      return text[i];
    }
  }
  pos = -1;
  return '\0';
}

int MatchingParenPos(std::string_view text) {
  int open = 0, close = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    open += text[i] == '(';
    if (text[i] == ')' && ++close == open) return static_cast<int>(i) + 1;
  }
  return 0;
}

std::string NormalizeNumberText(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == FormatSettings.ThousandSeparator) continue;
    out += c == FormatSettings.DecimalSeparator ? '.' : c;
  }
  return out;
}

// ---- Terms and expressions ----------------------------------------------------------------
bool MatchCondition(std::string_view term, std::string_view value) {
  term = term.substr(0, term.find('\0'));
  value = value.substr(0, value.find('\0'));
  const TDecision d = DecideByComparison(term, value);
  if (d != TDecision::Pattern) return d == TDecision::Yes;
  return TWildcardMatch(term, value).Match(0, 0);
}

bool MatchFilterTerm(std::string_view term, std::string_view value, bool caseSensitive) {
  if (caseSensitive) return MatchCondition(term, value);
  return MatchCondition(AnsiUpperCase(term), AnsiUpperCase(value));
}

bool MatchFilterExpression(std::string_view condition, std::string_view value, bool caseSensitive) {
  std::string c = StripUnquotedBlanks(Trim(condition));
  if (!c.empty() && c[0] == '=') c.erase(0, 1);
  return MatchExpression(std::move(c), value, caseSensitive, 0);
}
