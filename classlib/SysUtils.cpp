/*
 * Converts between text and integers, floating-point numbers, booleans, dates and times, and adds
 * string, path and operating system error helpers. Parsing is layered: Try functions return false
 * on bad text, and the throwing or defaulting variants wrap them. Doubles pass through ToDecimal,
 * which rounds once to a digit string, and the layout routines then only place those digits.
 * Separators, names and date patterns come from a TFormatSettings; overloads without that
 * parameter read the global FormatSettings, which is filled during static initialization and
 * shared by these calls.
 */
#include "SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "TypInfo.h"

CLASSLIB_IMPLEMENT(Exception)
CLASSLIB_IMPLEMENT(EAbort)
CLASSLIB_IMPLEMENT(EConvertError)
CLASSLIB_IMPLEMENT(EListError)
CLASSLIB_IMPLEMENT(EStringListError)
CLASSLIB_IMPLEMENT(EInvalidCast)
CLASSLIB_IMPLEMENT(EInvalidOperation)
CLASSLIB_IMPLEMENT(EInvalidPointer)
CLASSLIB_IMPLEMENT(EOutOfMemory)
CLASSLIB_IMPLEMENT(EOutOfResources)
CLASSLIB_IMPLEMENT(EInOutError)
CLASSLIB_IMPLEMENT(EAssertionFailed)
CLASSLIB_IMPLEMENT(EComponentError)
CLASSLIB_IMPLEMENT(EParserError)
CLASSLIB_IMPLEMENT(EPropertyError)
CLASSLIB_IMPLEMENT(EStreamError)
CLASSLIB_IMPLEMENT(EFCreateError)
CLASSLIB_IMPLEMENT(EFOpenError)
CLASSLIB_IMPLEMENT(EFilerError)
CLASSLIB_IMPLEMENT(EReadError)
CLASSLIB_IMPLEMENT(EWriteError)
CLASSLIB_IMPLEMENT(EClassNotFound)
CLASSLIB_IMPLEMENT(EMethodNotFound)
CLASSLIB_IMPLEMENT(EInvalidImage)
CLASSLIB_IMPLEMENT(EOSError)

void RaiseInvalidCast() { throw EInvalidCast(SysConst::SInvalidCast); }

// ==== Strings =================================================================================
namespace {
// Code page 1252 case pairs outside ASCII (lower, upper).
constexpr std::pair<unsigned char, unsigned char> kAnsiCasePairs[] = {
    {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F}};

// The lower case letters of this range sit 32 above their capitals. 0xF7 is the division sign and
// has no case. 0xFF is left out because 0xFF - 32 is 0xDF, which is not its capital;
// kAnsiCasePairs handles it.
bool IsAnsiLowerLatin1(unsigned char c) { return c >= 0xE0 && c <= 0xFE && c != 0xF7; }
// The mirror range of the capitals, with the multiplication sign 0xD7 left out. 0xDF stays outside
// it as well, so that letter passes through both case conversions unchanged.
bool IsAnsiUpperLatin1(unsigned char c) { return c >= 0xC0 && c <= 0xDE && c != 0xD7; }

// Code points of 0x80..0x9F in code page 1252 (0 = undefined there).
constexpr char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

// Maps one byte to one byte, so converted text keeps its length and its offsets. StringReplace
// depends on this when it searches an upper-cased copy and cuts from the original.
char AnsiUpperChar(char ch) {
  // The unsigned view is needed for the range tests: where char is signed, bytes from 0x80 up
  // would compare as negative numbers.
  auto c = static_cast<unsigned char>(ch);
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
  if (IsAnsiLowerLatin1(c)) return static_cast<char>(c - 32);
  for (auto [lo, up] : kAnsiCasePairs)
    if (c == lo) return static_cast<char>(up);
  return ch;
}

// Tests the same ranges and pairs as AnsiUpperChar in the other direction, so a letter with a case
// pair survives a round trip. Both tables have to change together.
char AnsiLowerChar(char ch) {
  auto c = static_cast<unsigned char>(ch);
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c + 32);
  if (IsAnsiUpperLatin1(c)) return static_cast<char>(c + 32);
  for (auto [lo, up] : kAnsiCasePairs)
    if (c == up) return static_cast<char>(lo);
  return ch;
}

// Changes a to z and nothing else, whatever the locale. CompareText and SameText build on it,
// which keeps keyword tests such as "True" or "am/pm" independent of user settings. Use
// AnsiUpperCase for accented letters.
std::string UpperCase(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return r;
}

std::string LowerCase(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return r;
}

std::string AnsiUpperCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = AnsiUpperChar(c);
  return r;
}

std::string AnsiLowerCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = AnsiLowerChar(c);
  return r;
}

// Reduces the comparison to exactly -1, 0 or 1. AnsiCompareStr negates this result, and the
// Windows branches produce the same three values for an ordinary comparison.
int CompareStr(std::string_view a, std::string_view b) {
  int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Both sides are folded to upper case, so characters between the two ASCII letter ranges, such as
// '_', sort after the letters here. AnsiCompareText folds to lower case instead and orders them
// before.
int CompareText(std::string_view a, std::string_view b) { return CompareStr(UpperCase(a), UpperCase(b)); }
bool SameText(std::string_view a, std::string_view b) { return CompareText(a, b) == 0; }

int AnsiCompareStr(std::string_view a, std::string_view b) {
#ifdef _WIN32
  int r = CompareStringA(LOCALE_USER_DEFAULT, 0, a.data(), static_cast<int>(a.size()), b.data(),
                         static_cast<int>(b.size()));
  // CompareStringA answers 1, 2 or 3 for less, equal or greater; subtracting 2 gives the -1, 0, 1
  // convention of CompareStr.
  return r - 2;
#else
  // Without the system's collation: case folded first, then lower case before upper case.
  int c = CompareStr(AnsiLowerCase(a), AnsiLowerCase(b));
  // Only texts that differ in nothing but case reach the second comparison. Byte order puts "A"
  // (0x41) before "a" (0x61), so the negation is what places "a" first.
  return c != 0 ? c : -CompareStr(a, b);
#endif
}

int AnsiCompareText(std::string_view a, std::string_view b) {
#ifdef _WIN32
  int r = CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                         static_cast<int>(b.size()));
  return r - 2;
#else
  return CompareStr(AnsiLowerCase(a), AnsiLowerCase(b));
#endif
}

bool AnsiSameText(std::string_view a, std::string_view b) { return AnsiCompareText(a, b) == 0; }

// Strips control characters along with blanks, since the test is for bytes up to ' '. The unsigned
// cast keeps letters from 0x80 up from counting as negative and being trimmed away.
std::string TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
  return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && static_cast<unsigned char>(s[n - 1]) <= ' ') --n;
  return std::string(s.substr(0, n));
}

// A text of blanks only is emptied by TrimRight, and TrimLeft then has nothing to do.
std::string Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

int Pos(std::string_view sub, std::string_view s) { return PosEx(sub, s, 1); }

// Positions are 1-based and 0 means not found, also for an empty sub or an offset outside the
// text. PosEx("l", "hello", 4) searches from index 3, finds the second l there and returns 4.
int PosEx(std::string_view sub, std::string_view s, int offset) {
  if (sub.empty() || offset < 1 || static_cast<size_t>(offset) > s.size()) return 0;
  size_t p = s.find(sub, static_cast<size_t>(offset - 1));
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

// An index below 1 is moved to 1 without shortening count, so Copy("hello", 0, 2) gives "he". A
// count that runs past the end is cut by substr, and an index past the end gives an empty string.
std::string Copy(std::string_view s, int index, int count) {
  if (index < 1) index = 1;
  if (count <= 0 || static_cast<size_t>(index) > s.size()) return {};
  return std::string(s.substr(static_cast<size_t>(index - 1), static_cast<size_t>(count)));
}

// Unlike Copy, an index below 1 makes this do nothing instead of being moved to 1. A count past
// the end removes the rest of the string.
void Delete(std::string& s, int index, int count) {
  if (index < 1 || count <= 0 || static_cast<size_t>(index) > s.size()) return;
  s.erase(static_cast<size_t>(index - 1), static_cast<size_t>(count));
}

void Insert(std::string_view sub, std::string& s, int index) {
  if (index < 1) index = 1;
  // An index beyond the end is pulled back to the end, so the text is appended;
  // std::string::insert would throw for a position past its size.
  size_t at = std::min(static_cast<size_t>(index - 1), s.size());
  s.insert(at, sub);
}

std::string StringOfChar(char c, int count) { return count > 0 ? std::string(static_cast<size_t>(count), c) : ""; }

// A quote inside the text is doubled so that AnsiDequotedStr can tell it from the closing one:
// it's becomes 'it''s'. An empty text becomes two quotes.
std::string AnsiQuotedStr(std::string_view s, char quote) {
  std::string r(1, quote);
  for (char c : s) {
    r += c;
    if (c == quote) r += c;
  }
  r += quote;
  return r;
}

std::string QuotedStr(std::string_view s) { return AnsiQuotedStr(s, '\''); }

// The inverse of AnsiQuotedStr. Text that does not begin with the quote comes back unchanged, and
// whatever follows the closing quote is dropped: 'a''b'c gives a'b.
std::string AnsiDequotedStr(std::string_view s, char quote) {
  if (s.empty() || s[0] != quote) return std::string(s);
  std::string r;
  size_t i = 1;
  while (i < s.size()) {
    if (s[i] == quote) {
      // A doubled quote stands for one literal quote. This has to be tested before the quote is
      // taken as the closing one, or 'a''b' would end after a.
      if (i + 1 < s.size() && s[i + 1] == quote) {
        r += quote;
        i += 2;
        continue;
      }
      return r;  // closing quote
    }
    r += s[i++];
  }
  return std::string(s);  // unterminated: left as it is
}

// The size test comes first because a shorter text cannot match; after it, equal numbers of bytes
// are compared, without regard to case and by the rules of AnsiCompareText.
bool StartsText(std::string_view prefix, std::string_view s) {
  return s.size() >= prefix.size() && AnsiSameText(s.substr(0, prefix.size()), prefix);
}

bool EndsText(std::string_view suffix, std::string_view s) {
  return s.size() >= suffix.size() && AnsiSameText(s.substr(s.size() - suffix.size()), suffix);
}

// Matches are looked up in hay, which may be upper-cased, while the output is cut from s, so the
// text between matches keeps its case. An empty from returns the text as it is, since it would
// match at each position without advancing.
std::string StringReplace(std::string_view s, std::string_view from, std::string_view to, bool all, bool ignoreCase) {
  if (from.empty()) return std::string(s);
  std::string hay = ignoreCase ? AnsiUpperCase(s) : std::string(s);
  std::string needle = ignoreCase ? AnsiUpperCase(from) : std::string(from);
  std::string r;
  size_t start = 0;
  while (true) {
    size_t p = hay.find(needle, start);
    if (p == std::string::npos) break;
    r.append(s.substr(start, p - start));
    r.append(to);
    // The search resumes behind the match in the source and not in the output, so inserted text is
    // not searched again. Replacing "aa" by "b" in "aaa" gives "ba".
    start = p + from.size();
    if (!all) break;
  }
  r.append(s.substr(start));
  return r;
}

// Turns CR LF, a lone CR and a lone LF into CR LF. Text that already uses CR LF comes out the
// same, so a second pass changes nothing.
std::string AdjustLineBreaks(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || s[i] == '\n') {
      // Steps over the LF of a CR LF pair so that the pair counts as one break. The order LF CR is
      // not a pair and gives two breaks.
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      r += "\r\n";
    } else {
      r += s[i];
    }
  }
  return r;
}

// Accepts ASCII letters, digits and underscores, with no digit first. An empty text is refused
// before s[0] is read.
bool IsValidIdent(std::string_view s) {
  auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (s.empty() || !alpha(s[0])) return false;
  return std::all_of(s.begin() + 1, s.end(), [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

std::wstring AnsiToWide(std::string_view s) {
  std::wstring r;
  r.reserve(s.size());
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    // Only 0x80 to 0x9F need the table; elsewhere byte and code point are equal in code page 1252.
    // A zero entry falls through to the byte's own value, which WideToAnsi maps back.
    char16_t w = (c >= 0x80 && c < 0xA0 && kCp1252High[c - 0x80]) ? kCp1252High[c - 0x80] : c;
    r += static_cast<wchar_t>(w);
  }
  return r;
}

// Inverts AnsiToWide and writes '?' for a character the code page lacks. The result has one byte
// per wchar_t, so where wchar_t has 16 bits a surrogate pair becomes two question marks.
std::string WideToAnsi(std::wstring_view s) {
  std::string r;
  r.reserve(s.size());
  for (wchar_t wc : s) {
    auto w = static_cast<uint32_t>(wc);
    char out = '?';
    if (w < 0x80 || (w >= 0xA0 && w <= 0xFF) || (w >= 0x80 && w < 0xA0 && !kCp1252High[w - 0x80])) {
      // The five bytes that code page 1252 leaves undefined map to themselves both ways.
      out = static_cast<char>(w);
    } else {
      for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] && kCp1252High[i] == w) out = static_cast<char>(0x80 + i);
    }
    r += out;
  }
  return r;
}

// ==== Integers ===============================================================================
std::string IntToStr(int64_t v) { return std::to_string(v); }

// digits is a minimum width, not a limit. The value is printed as its 64-bit pattern, so
// IntToHex(-1, 4) gives sixteen F digits. The clamp to 16 keeps the result well within buf.
std::string IntToHex(int64_t v, int digits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*llX", std::clamp(digits, 0, 16), static_cast<unsigned long long>(v));
  return buf;
}

namespace {
// The platform's Val for integers: blanks, sign, decimal or '$'/0x hex, nothing after.
bool ParseInteger(std::string_view s, int64_t& out, bool wide64) {
  // Leading blanks are skipped, but a trailing blank reaches the digit loop and fails there. On
  // failure out is left untouched.
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  bool hex = false;
  // "$", "x" or "0x" mark hexadecimal digits, as the platform's Val reads them.
  if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // A sign or hex mark without digits behind it, such as "-" or "$", is refused here, as is an
  // empty text.
  if (i >= s.size()) return false;
  uint64_t value = 0;
  // The limit applies to the magnitude. A minus sign allows one more, so "-2147483648" fits 32
  // bits while "2147483648" does not. Hex digits may fill the whole unsigned range because they
  // describe bits.
  const uint64_t limit = wide64 ? (hex ? UINT64_MAX : uint64_t(INT64_MAX) + (neg ? 1 : 0))
                                : (hex ? 0xFFFFFFFFull : uint64_t(INT32_MAX) + (neg ? 1 : 0));
  for (; i < s.size(); ++i) {
    char c = s[i];
    unsigned d;
    if (c >= '0' && c <= '9') d = unsigned(c - '0');
    else if (hex && c >= 'a' && c <= 'f') d = unsigned(c - 'a' + 10);
    else if (hex && c >= 'A' && c <= 'F') d = unsigned(c - 'A' + 10);
    else return false;
    unsigned base = hex ? 16 : 10;
    // Checks value * base + d <= limit without computing a product that could wrap. For 32 bits,
    // 2147483647 passes, as (limit - 7) / 10 is 214748364; a last digit of 8 lowers the quotient
    // to 214748363 and fails.
    if (value > (limit - d) / base) return false;
    value = value * base + d;
  }
  // Hex digits give the bit pattern (so "$FFFFFFFF" is -1 as a 32-bit integer).
  uint64_t bits = neg ? 0 - value : value;
  // The 32-bit hex case goes through uint32_t and int32_t so that bit 31 becomes the sign; a plain
  // widening would turn "$FFFFFFFF" into 4294967295.
  out = wide64 ? static_cast<int64_t>(bits) : (hex ? int32_t(uint32_t(bits)) : static_cast<int64_t>(bits));
  return true;
}
}  // namespace

bool TryStrToInt64(std::string_view s, int64_t& v) { return ParseInteger(s, v, true); }

bool TryStrToInt(std::string_view s, int& v) {
  int64_t x;
  if (!ParseInteger(s, x, false)) return false;
  // The narrowing keeps the value because ParseInteger was called with the 32-bit limits. v is
  // assigned on success only, which the Def variant relies on.
  v = static_cast<int>(x);
  return true;
}

int StrToInt(std::string_view s) {
  int v;
  if (!TryStrToInt(s, v)) throw EConvertError(Format(SysConst::SInvalidInteger, {s}));
  return v;
}

int64_t StrToInt64(std::string_view s) {
  int64_t v;
  if (!TryStrToInt64(s, v)) throw EConvertError(Format(SysConst::SInvalidInteger, {s}));
  return v;
}

int StrToIntDef(std::string_view s, int def) {
  int v;
  return TryStrToInt(s, v) ? v : def;
}

int64_t StrToInt64Def(std::string_view s, int64_t def) {
  int64_t v;
  return TryStrToInt64(s, v) ? v : def;
}

// Words are compared without case; otherwise a number decides, with zero as false. Both forms
// written by BoolToStr are therefore read back, "-1" through the numeric path.
bool StrToBool(std::string_view s) {
  if (SameText(s, "True")) return true;
  if (SameText(s, "False")) return false;
  double d;
  if (TryStrToFloat(s, d)) return d != 0;
  throw EConvertError(Format(SysConst::SInvalidBoolean, {s}));
}

std::string BoolToStr(bool b, bool useBoolStrs) {
  if (useBoolStrs) return b ? "True" : "False";
  return b ? "-1" : "0";
}

// ==== Floating point =========================================================================
namespace {
// value = 0.Digits x 10^Exponent; Digits has no trailing zeros, empty for zero.
struct Decimal {
  bool Negative = false;
  std::string Digits;
  int Exponent = 0;
};

// Rounds a digit string to n digits, halves away from zero; a carry raises the exponent.
void RoundDigits(std::string& d, int& exponent, int n) {
  if (n < 1 || static_cast<size_t>(n) >= d.size()) return;
  bool up = d[static_cast<size_t>(n)] >= '5';
  d.resize(static_cast<size_t>(n));
  if (up) {
    int i = n - 1;
    while (i >= 0 && d[static_cast<size_t>(i)] == '9') d[static_cast<size_t>(i--)] = '0';
    // The kept digits were all nines. "9996" cut to 3 digits becomes "000", then "1000" after the
    // insert; dropping the last zero leaves "100" and the raised exponent carries the magnitude.
    if (i < 0) {
      d.insert(d.begin(), '1');
      ++exponent;
      d.pop_back();
    } else {
      ++d[static_cast<size_t>(i)];
    }
  }
}

// precision significant digits (at most 17, what a double holds), and at most `decimals`
// digits after the point when decimals >= 0.
Decimal ToDecimal(double v, int precision, int decimals = -1) {
  Decimal r;
  r.Negative = std::signbit(v);
  v = std::fabs(v);
  if (v == 0) return r;
  char buf[40];
  // Sixteen digits after the point plus the leading one give 17 significant digits, which identify
  // a double. Later steps work on this text and do no more binary arithmetic.
  std::snprintf(buf, sizeof buf, "%.16e", v);  // d.dddddddddddddddde+XX
  r.Digits = std::string(1, buf[0]) + std::string(buf + 2, 16);
  // The printed exponent belongs to d.ddd, while Decimal puts the point before the first digit,
  // hence the extra 1.
  r.Exponent = std::atoi(std::strchr(buf, 'e') + 1) + 1;
  // One rounding only, to the precision or to the decimals, whichever keeps fewer digits.
  int keep = std::clamp(precision, 1, 17);
  // Exponent is the number of digits before the point, so adding decimals gives the digits to
  // keep. 1234.567 with 2 decimals keeps 4 + 2 digits and yields "123457", that is 1234.57.
  if (decimals >= 0) keep = std::min(keep, r.Exponent + decimals);
  // The first digit lies at least two places behind the last decimal wanted, so the value rounds
  // to zero whatever that digit is: 0.0004 at 2 decimals.
  if (keep < 0) {
    r.Digits.clear();
  } else if (keep == 0) {
    // Only the first digit decides whether the value rounds up to one unit.
    bool up = r.Digits[0] >= '5';
    // With 0.006 at 2 decimals, Exponent is -2 and keep is 0. The 6 rounds up, Digits becomes "1"
    // and Exponent -1, which reads 0.01.
    r.Digits = up ? "1" : "";
    if (up) ++r.Exponent;
  } else {
    RoundDigits(r.Digits, r.Exponent, keep);
  }
  while (!r.Digits.empty() && r.Digits.back() == '0') r.Digits.pop_back();
  // Zero has one fixed form, no digits and exponent 0, whether it was zero from the start or was
  // rounded to it.
  if (r.Digits.empty()) r.Exponent = 0;
  return r;
}

std::string SpecialValue(double v) {
  // NaN has to be tested first: it compares false with 0 and would otherwise be reported as INF.
  if (std::isnan(v)) return "NAN";
  return v < 0 ? "-INF" : "INF";
}

// Pads the exponent's digits with zeros to minDigits without cutting longer ones. With minDigits 3
// and alwaysSign set, 5 gives "+005".
std::string ExponentText(int e, int minDigits, bool alwaysSign) {
  std::string digits = std::to_string(std::abs(e));
  if (static_cast<int>(digits.size()) < minDigits)
    digits.insert(0, static_cast<size_t>(minDigits) - digits.size(), '0');
  return std::string(e < 0 ? "-" : (alwaysSign ? "+" : "")) + digits;
}

// Integer digits (at least "0") of a decimal, and `decimals` digits after the point.
std::string IntegerDigits(const Decimal& d) {
  if (d.Exponent <= 0) return "0";
  std::string r = d.Digits.substr(0, std::min<size_t>(d.Digits.size(), static_cast<size_t>(d.Exponent)));
  r.append(static_cast<size_t>(d.Exponent) - r.size(), '0');
  return r;
}

// Positions outside Digits read as zero on both sides. 0.05 has Exponent -1, so its first decimal
// has index -1 and gives 0, and the second has index 0 and gives 5.
std::string FractionDigits(const Decimal& d, int decimals) {
  std::string r;
  for (int i = 0; i < decimals; ++i) {
    int idx = d.Exponent + i;  // index into Digits of the i-th digit after the point
    r += (idx >= 0 && static_cast<size_t>(idx) < d.Digits.size()) ? d.Digits[static_cast<size_t>(idx)] : '0';
  }
  return r;
}

// A separator goes before a digit when the number of digits left is a multiple of three, so
// 1234567 is split before index 1 and index 4. A zero separator turns grouping off.
std::string GroupThousands(const std::string& digits, char sep) {
  if (!sep) return digits;
  std::string r;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) r += sep;
    r += digits[i];
  }
  return r;
}

std::string GeneralText(const Decimal& d, int precision, int expDigits, const TFormatSettings& fs) {
  if (d.Digits.empty()) return "0";
  std::string sign = d.Negative ? "-" : "";
  // Scientific notation starts when the integer part needs more digits than the precision, or
  // below 0.0001. 0.0001 has Exponent -3 and stays plain, while 0.00001 has -4 and becomes "1E-5".
  if (d.Exponent > precision || d.Exponent < -3) {
    std::string r = sign + d.Digits.substr(0, 1);
    if (d.Digits.size() > 1) r += fs.DecimalSeparator + d.Digits.substr(1);
    return r + "E" + ExponentText(d.Exponent - 1, expDigits, false);
  }
  std::string r = sign + IntegerDigits(d);
  // The digits left after the integer part. 12.5 gives 3 - 2 = 1; for 1200 the result is negative
  // and no separator is written.
  int decimals = static_cast<int>(d.Digits.size()) - d.Exponent;
  if (decimals > 0) r += fs.DecimalSeparator + FractionDigits(d, decimals);
  return r;
}

// number arrives without a sign. The negative form wraps the amount together with its currency
// symbol, either in parentheses for NegCurrFormat 0 or behind a leading minus.
std::string CurrencyText(const std::string& number, bool negative, const TFormatSettings& fs) {
  const std::string& c = fs.CurrencyString;
  std::string body;
  switch (fs.CurrencyFormat) {
    case 1: body = number + c; break;
    case 2: body = c + " " + number; break;
    case 3: body = number + " " + c; break;
    default: body = c + number; break;
  }
  if (!negative) return body;
  return fs.NegCurrFormat == 0 ? "(" + body + ")" : "-" + body;
}
}  // namespace

std::string FloatToStrF(double v, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
  // Infinities and NaN must leave before ToDecimal, which expects the printed form to contain
  // digits and an 'e'.
  if (!std::isfinite(v)) return SpecialValue(v);
  // Callers may ask for 18 digits to mean as many as there are; ToDecimal lowers that to the 17 it
  // works with.
  precision = std::clamp(precision, 1, 18);
  switch (format) {
    case TFloatFormat::ffGeneral: return GeneralText(ToDecimal(v, precision), precision, std::clamp(digits, 0, 4), fs);
    case TFloatFormat::ffExponent: {
      Decimal d = ToDecimal(v, precision);
      std::string mant = d.Digits;
      // Restores the trailing zeros that ToDecimal strips, because this format shows the full
      // precision. 1.5 with precision 4 and digits 2 gives "1.500E+00".
      mant.resize(static_cast<size_t>(std::min(precision, 17)), '0');
      int e = d.Digits.empty() ? 0 : d.Exponent - 1;
      std::string r = (d.Negative && !d.Digits.empty()) ? "-" : "";
      r += mant.substr(0, 1);
      if (mant.size() > 1) r += fs.DecimalSeparator + mant.substr(1);
      return r + "E" + ExponentText(e, std::clamp(digits, 0, 4), true);
    }
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber:
    case TFloatFormat::ffCurrency: {
      digits = std::clamp(digits, 0, 18);
      Decimal whole = ToDecimal(v, precision);
      // A number with more integer digits than the precision cannot be shown in fixed form without
      // invented digits. GeneralText tests the same condition and writes it scientifically: 123456
      // at precision 3 becomes "1.23E5".
      if (whole.Exponent > precision) return GeneralText(whole, precision, 0, fs);
      // Starts again from v and not from whole, as rounding an already rounded value could push a
      // digit up twice.
      Decimal d = ToDecimal(v, precision, digits);
      std::string num = IntegerDigits(d);
      if (format != TFloatFormat::ffFixed) num = GroupThousands(num, fs.ThousandSeparator);
      if (digits > 0) num += fs.DecimalSeparator + FractionDigits(d, digits);
      // A value that rounds to nothing loses its sign: -0.001 with 2 decimals is "0.00".
      bool negative = d.Negative && !d.Digits.empty();
      if (format == TFloatFormat::ffCurrency) return CurrencyText(num, negative, fs);
      return negative ? "-" + num : num;
    }
  }
  return {};
}

std::string FloatToStrF(double v, TFloatFormat format, int precision, int digits) {
  return FloatToStrF(v, format, precision, digits, FormatSettings);
}

std::string FloatToStr(double v, const TFormatSettings& fs) {
  // Fifteen significant digits hide the binary tail of decimal fractions, so 0.1 prints as 0.1.
  // The price is that the text may not read back to the identical double.
  return FloatToStrF(v, TFloatFormat::ffGeneral, 15, 0, fs);
}
std::string FloatToStr(double v) { return FloatToStr(v, FormatSettings); }

// ---- FormatFloat ----
namespace {
// The format sections split at ';' outside quotes.
std::vector<std::string> SplitSections(std::string_view f) {
  std::vector<std::string> sections(1);
  char quote = 0;
  for (char c : f) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      sections.emplace_back();
      continue;
    }
    sections.back() += c;
  }
  return sections;
}

// What a picture asks for, gathered before output starts because rounding and padding depend on
// the whole picture. "#,##0.0#" has 4 integer placeholders with minInt 1, minDec 1, maxDec 2 and
// thousands set.
struct PictureInfo {
  int intPlaceholders = 0;
  int minInt = 0;  // placeholders from the first '0' before the point
  int minDec = 0;
  int maxDec = 0;
  bool thousands = false;
  bool scientific = false;
  int expDigits = 0;
};

PictureInfo ScanPicture(const std::string& f) {
  PictureInfo p;
  bool afterPoint = false, sawZero = false;
  char quote = 0;
  for (size_t i = 0; i < f.size(); ++i) {
    char c = f[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if ((c == 'E' || c == 'e') && i + 1 < f.size() && (f[i + 1] == '+' || f[i + 1] == '-')) {
      p.scientific = true;
      // Consumes the sign and the zeros of the exponent so that they do not count as digit
      // placeholders. The step back afterwards makes up for the ++i of the loop.
      i += 2;
      while (i < f.size() && f[i] == '0') ++p.expDigits, ++i;
      --i;
    } else if (c == '.') {
      afterPoint = true;
    } else if (c == ',' && !afterPoint) {
      p.thousands = true;
    } else if (c == '0' || c == '#') {
      if (afterPoint) {
        ++p.maxDec;
        // Records the position of the last '0' seen so far, which makes a '#' in front of it
        // mandatory as well: after the point, "0#0#" gives minDec 3 and maxDec 4.
        if (c == '0') p.minDec = p.maxDec;
      } else {
        ++p.intPlaceholders;
        if (c == '0') sawZero = true;
        if (sawZero) ++p.minInt;
      }
    }
  }
  return p;
}

// Expects v without its sign; withSign says whether a minus should be written. It scans the
// picture, rounds the value to fit, adjusts both digit strings to the minimum widths and then
// walks the picture a second time to merge digits and literals.
std::string ApplyPicture(const std::string& f, double v, bool withSign, const TFormatSettings& fs) {
  PictureInfo p = ScanPicture(f);
  std::string intDigits, fracDigits, exponent;
  Decimal d;
  if (p.scientific) {
    // As many digits stand before the point as there are integer placeholders, one at least.
    // 1234.5 with "00.0E+0" is rounded to 123, shown as 12.3, and the exponent becomes 4 - 2 = 2.
    int lead = std::max(p.intPlaceholders, 1);
    d = ToDecimal(v, std::min(lead + p.maxDec, 17));
    int e = d.Digits.empty() ? 0 : d.Exponent - lead;
    Decimal shifted = d;
    shifted.Exponent = d.Digits.empty() ? 0 : lead;
    intDigits = d.Digits.empty() ? "0" : IntegerDigits(shifted);
    fracDigits = FractionDigits(shifted, p.maxDec);
    exponent = ExponentText(e, p.expDigits, false);
    if (e >= 0) exponent.insert(0, "+");
  } else {
    d = ToDecimal(v, 15, p.maxDec);
    intDigits = IntegerDigits(d);
    // A zero integer part counts as no digits, so "#.##" writes 0.5 as ".5". Where the picture has
    // a '0' before the point, the padding to minInt brings the zero back.
    if (intDigits == "0") intDigits.clear();
    fracDigits = FractionDigits(d, p.maxDec);
  }
  if (static_cast<int>(intDigits.size()) < p.minInt)
    intDigits.insert(0, static_cast<size_t>(p.minInt) - intDigits.size(), '0');
  while (static_cast<int>(fracDigits.size()) > p.minDec && fracDigits.back() == '0') fracDigits.pop_back();

  std::string out;
  // The sign goes in front of the whole picture, literals included, and is dropped when rounding
  // left no digits.
  if (withSign && !(d.Digits.empty())) out += '-';
  const int len = static_cast<int>(intDigits.size());
  int placeholder = 0, fracIndex = 0;
  bool afterPoint = false;
  auto putDigit = [&](int pos) {  // pos counted from the right of the integer digits
    out += intDigits[static_cast<size_t>(len - 1 - pos)];
    // The separator follows a digit that has a multiple of three digits still to its right, so
    // 1234567 gets one after the 1 and one after the 4.
    if (p.thousands && pos > 0 && pos % 3 == 0) out += fs.ThousandSeparator;
  };
  char quote = 0;
  for (size_t i = 0; i < f.size(); ++i) {
    char c = f[i];
    if (quote) {
      if (c == quote) quote = 0;
      else out += c;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (p.scientific && (c == 'E' || c == 'e') && i + 1 < f.size() && (f[i + 1] == '+' || f[i + 1] == '-')) {
      std::string e = exponent;
      // "E+" shows the sign in both directions, "E-" shows a minus only. The letter itself is
      // copied from the picture and keeps its case.
      if (f[i + 1] == '-' && e[0] == '+') e.erase(0, 1);
      out += c + e;
      i += 2;
      while (i < f.size() && f[i] == '0') ++i;
      --i;
    } else if (c == '.') {
      // The separator is left out when trimming has removed every fraction digit, so "0.##" writes
      // 3 as "3".
      if (!afterPoint && !fracDigits.empty()) out += fs.DecimalSeparator;
      afterPoint = true;
    } else if (c == ',') {
      // grouping flag only
    } else if (c == '0' || c == '#') {
      if (afterPoint) {
        if (fracIndex < static_cast<int>(fracDigits.size())) out += fracDigits[static_cast<size_t>(fracIndex)];
        ++fracIndex;
      } else {
        // Counts the place of this placeholder from the right, so that literals between
        // placeholders keep their distance from the units digit.
        int pos = p.intPlaceholders - 1 - placeholder;
        // The first placeholder also takes the digits the picture has no room for; a number is not
        // cut. 12345 in "00-00" comes out as "123-45".
        if (placeholder == 0)
          for (int q = len - 1; q > pos; --q) putDigit(q);
        // A placeholder beyond the available digits writes nothing. For '0' placeholders this does
        // not occur, since the digits were padded to minInt.
        if (pos < len) putDigit(pos);
        ++placeholder;
      }
    } else {
      out += c;
    }
  }
  return out;
}
}  // namespace

std::string FormatFloat(std::string_view format, double v, const TFormatSettings& fs) {
  if (!std::isfinite(v)) return SpecialValue(v);
  std::vector<std::string> sections = SplitSections(format);
  if (format.empty()) return FloatToStr(v, fs);
  // The second section gets the positive value and no automatic minus, so it has to show the sign
  // itself: "0.00;(0.00)" turns -5 into "(5.00)". A missing or empty section falls back to the
  // first one.
  if (v < 0 && sections.size() > 1 && !sections[1].empty()) return ApplyPicture(sections[1], -v, false, fs);
  if (v == 0 && sections.size() > 2 && !sections[2].empty()) return ApplyPicture(sections[2], v, false, fs);
  return ApplyPicture(sections[0], std::fabs(v), v < 0, fs);
}

std::string FormatFloat(std::string_view format, double v) { return FormatFloat(format, v, FormatSettings); }

// Lets through only digits, signs, an exponent letter and the decimal separator. This keeps out
// forms that strtod would accept, such as hexadecimal, "inf" and "nan", and also refuses thousand
// separators. v is written on success only.
bool TryStrToFloat(std::string_view s, double& v, const TFormatSettings& fs) {
  std::string t = Trim(s);
  if (t.empty()) return false;
  std::string c;
  for (char ch : t) {
    // strtod is given a point whatever separator the settings use. When that separator is a comma,
    // a point in the text is an error and not a second way to write decimals.
    if (ch == fs.DecimalSeparator) c += '.';
    else if (ch == '.' && fs.DecimalSeparator != '.') return false;
    else if ((ch >= '0' && ch <= '9') || ch == '+' || ch == '-' || ch == 'e' || ch == 'E') c += ch;
    else return false;
  }
  if (c == "." || c.find_first_of("0123456789") == std::string::npos) return false;
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it, so an old value would be mistaken
  // for a failure of this call.
  errno = 0;
  double r = std::strtod(c.c_str(), &end);
  // The character filter does not check the order, so the whole text must have been consumed:
  // "1-2" stops after the 1 and is refused. Values out of range for a double are refused too.
  if (end != c.c_str() + c.size() || errno == ERANGE) return false;
  v = r;
  return true;
}

bool TryStrToFloat(std::string_view s, double& v) { return TryStrToFloat(s, v, FormatSettings); }

double StrToFloat(std::string_view s, const TFormatSettings& fs) {
  double v;
  if (!TryStrToFloat(s, v, fs)) throw EConvertError(Format(SysConst::SInvalidFloat, {s}));
  return v;
}
double StrToFloat(std::string_view s) { return StrToFloat(s, FormatSettings); }

double StrToFloatDef(std::string_view s, double def) {
  double v;
  return TryStrToFloat(s, v) ? v : def;
}

// ==== Format =================================================================================
namespace {
[[noreturn]] void FormatError(std::string_view format) {
  throw EConvertError(Format(SysConst::SInvalidFormat, {format}));
}

// Pads with blanks and does not shorten. An absent width is -1 and falls under the same test as
// zero: no padding.
std::string Justify(std::string s, int width, bool left) {
  if (width > 0 && static_cast<int>(s.size()) < width) {
    size_t pad = static_cast<size_t>(width) - s.size();
    if (left) s.append(pad, ' ');
    else s.insert(0, pad, ' ');
  }
  return s;
}

// One conversion of a format: %[index:][-][width][.precision]type.
struct FormatSpec {
  bool Left = false;
  int Width = -1, Precision = -1;
  char Type = 0;  // upper case
};

// Walks a format, handing out its literal text, its specifiers and their arguments.
class FormatScanner {
 public:
  FormatScanner(std::string_view format, const std::vector<TVarRec>& args) : format_(format), args_(args) {}

  bool AtEnd() const { return i_ >= format_.size(); }
  // The next character, when it is literal text (%% is a literal %); false at a specifier.
  bool Literal(char& c) {
    // Needs AtEnd to be false on entry. After a return of false, i_ stands behind the '%' and Spec
    // has to be called next.
    c = format_[i_++];
    if (c != '%') return true;
    if (i_ < format_.size() && format_[i_] == '%') {
      ++i_;
      return true;
    }
    return false;
  }

  // The specifier after its '%'.
  FormatSpec Spec() {
    // A leading number can be an argument index or a width, and the ':' behind it decides. "%8d"
    // has width 8; "%1:8d" selects argument 1 and then reads width 8.
    FormatSpec spec;
    int number = 0;
    bool haveNumber = ReadNumber(number);
    if (haveNumber && Next(':')) {
      // The index stays in force for what follows, because NextArg counts on from it: after "%1:s"
      // a plain "%s" takes argument 2. Indexes start at 0.
      argIndex_ = static_cast<size_t>(number);
      haveNumber = false;
    }
    if (haveNumber) {
      spec.Width = number;
    } else {
      spec.Left = Next('-');
      if (ReadNumber(number)) spec.Width = number;
    }
    // A point without a number means precision 0, which differs from the -1 of a missing
    // precision.
    if (Next('.') && !ReadNumber(spec.Precision)) spec.Precision = 0;
    if (AtEnd()) Fail();
    spec.Type = static_cast<char>(std::toupper(static_cast<unsigned char>(format_[i_++])));
    return spec;
  }

  const TVarRec& NextArg() {
    // Running out of arguments throws; arguments left over at the end of the format are ignored.
    if (argIndex_ >= args_.size()) throw EConvertError(Format(SysConst::SArgumentMissing, {format_}));
    return args_[argIndex_++];
  }

  [[noreturn]] void Fail() const { FormatError(format_); }

 private:
  bool Next(char c) {
    if (i_ >= format_.size() || format_[i_] != c) return false;
    ++i_;
    return true;
  }

  // A number of the specifier: digits, or '*' taking an integer argument.
  bool ReadNumber(int& value) {
    if (Next('*')) {
      // A '*' consumes its argument before the value to be formatted, so "%*d" with 5 and 42
      // writes 42 in a field of 5.
      const TVarRec& a = NextArg();
      if (!a.IsInteger()) Fail();
      value = static_cast<int>(a.AsInt64());
      return true;
    }
    if (i_ >= format_.size() || format_[i_] < '0' || format_[i_] > '9') return false;
    value = 0;
    while (i_ < format_.size() && format_[i_] >= '0' && format_[i_] <= '9') value = value * 10 + (format_[i_++] - '0');
    return true;
  }

  std::string_view format_;
  const std::vector<TVarRec>& args_;
  size_t i_ = 0, argIndex_ = 0;
};

// %d, %u, %x: the precision is a minimum of digits.
std::string FormatInteger(const FormatSpec& spec, const TVarRec& a, const FormatScanner& scanner) {
  if (!a.IsInteger()) scanner.Fail();
  int64_t v = a.AsInt64();
  bool neg = false;
  std::string text;
  if (spec.Type == 'D') {
    neg = v < 0;
    // The negation is done unsigned because the magnitude of the smallest int64_t does not fit in
    // int64_t. The sign is added after zero padding, so "%.3d" writes -5 as "-005".
    text = std::to_string(neg ? -static_cast<uint64_t>(v) : static_cast<uint64_t>(v));
  } else {
    // A 32-bit argument is cut back to 32 bits first, so -1 prints as eight F digits with %x; a
    // 64-bit argument shows sixteen.
    uint64_t u = a.kind() == TVarRec::Kind::Integer ? static_cast<uint32_t>(v) : static_cast<uint64_t>(v);
    if (spec.Type == 'U') text = std::to_string(u);
    else text = IntToHex(static_cast<int64_t>(u), 1);
  }
  if (spec.Precision > static_cast<int>(text.size()))
    text.insert(0, static_cast<size_t>(spec.Precision) - text.size(), '0');
  if (neg) text.insert(0, "-");
  return text;
}

// %e, %f, %g, %n, %m: the precision counts digits (e, g) or decimals (f, n, m).
std::string FormatFloat(const FormatSpec& spec, const TVarRec& a, const TFormatSettings& fs,
                        const FormatScanner& scanner) {
  // An integer argument is not converted for these types; it makes the whole call fail.
  if (a.kind() != TVarRec::Kind::Extended) scanner.Fail();
  double v = a.AsDouble();
  auto precisionOr = [&](int def) { return spec.Precision < 0 ? def : spec.Precision; };
  switch (spec.Type) {
    case 'E': return FloatToStrF(v, TFloatFormat::ffExponent, precisionOr(15), 3, fs);
    // Precision 18 asks for all digits, so the number of decimals alone controls the rounding.
    case 'F': return FloatToStrF(v, TFloatFormat::ffFixed, 18, precisionOr(2), fs);
    case 'G': return FloatToStrF(v, TFloatFormat::ffGeneral, precisionOr(15), 3, fs);
    case 'N': return FloatToStrF(v, TFloatFormat::ffNumber, 18, precisionOr(2), fs);
    default: return FloatToStrF(v, TFloatFormat::ffCurrency, 18, precisionOr(fs.CurrencyDecimals), fs);
  }
}

// %s: the precision is a maximum of characters.
std::string FormatText(const FormatSpec& spec, const TVarRec& a, const FormatScanner& scanner) {
  std::string text;
  if (a.kind() == TVarRec::Kind::String || a.kind() == TVarRec::Kind::Char) text = a.AsString();
  else if (a.kind() == TVarRec::Kind::WideString) text = WideToAnsi(a.AsWide());
  else scanner.Fail();
  if (spec.Precision >= 0 && static_cast<int>(text.size()) > spec.Precision)
    text.resize(static_cast<size_t>(spec.Precision));
  return text;
}

std::string FormatPointer(const TVarRec& a, const FormatScanner& scanner) {
  if (a.kind() != TVarRec::Kind::Pointer) scanner.Fail();
  // Two hex digits for each byte of a pointer, so addresses of one build have the same width.
  return IntToHex(static_cast<int64_t>(reinterpret_cast<uintptr_t>(a.AsPointer())), 2 * sizeof(void*));
}

std::string FormatArgument(const FormatSpec& spec, const TVarRec& a, const TFormatSettings& fs,
                           const FormatScanner& scanner) {
  switch (spec.Type) {
    case 'D':
    case 'U':
    case 'X': return FormatInteger(spec, a, scanner);
    case 'E':
    case 'F':
    case 'G':
    case 'N':
    case 'M': return FormatFloat(spec, a, fs, scanner);
    case 'S': return FormatText(spec, a, scanner);
    case 'P': return FormatPointer(a, scanner);
    default: scanner.Fail();
  }
}
}  // namespace

std::string Format(std::string_view format, const std::vector<TVarRec>& args, const TFormatSettings& fs) {
  std::string out;
  FormatScanner scanner(format, args);
  while (!scanner.AtEnd()) {
    char c;
    if (scanner.Literal(c)) {
      out += c;
      continue;
    }
    const FormatSpec spec = scanner.Spec();
    // Must follow Spec, which may have moved the argument index or used up arguments for '*'.
    const TVarRec& a = scanner.NextArg();
    out += Justify(FormatArgument(spec, a, fs, scanner), spec.Width, spec.Left);
  }
  return out;
}

std::string Format(std::string_view format, std::initializer_list<TVarRec> args, const TFormatSettings& fs) {
  return Format(format, std::vector<TVarRec>(args), fs);
}

std::string Format(std::string_view format, std::initializer_list<TVarRec> args) {
  return Format(format, std::vector<TVarRec>(args), FormatSettings);
}

// ==== Format settings ========================================================================
#ifdef _WIN32
namespace {
std::string LocaleText(LCTYPE type, const std::string& def) {
  char buf[256];
  int n = GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buf, sizeof buf);
  // The returned count includes the terminating zero, so 1 means an empty text and 0 a failure;
  // both give the default.
  return n > 1 ? std::string(buf, static_cast<size_t>(n - 1)) : def;
}

// Windows time patterns use "tt" for the AM/PM marker and "H" for 24 hours.
std::string TranslateTimeFormat(const std::string& f) {
  // The marker has to be renamed because "tt" means the long time format in TDateFormatter, so
  // leaving it would insert a nested time where AM or PM belongs.
  std::string r = StringReplace(f, "tt", "AMPM", true, false);
  for (char& c : r)
    if (c == 'H') c = 'h';
  return r;
}
}  // namespace

TFormatSettings TFormatSettings::FromLocale() {
  TFormatSettings fs;
  auto first = [](const std::string& s, char def) { return s.empty() ? def : s[0]; };
  fs.DecimalSeparator = first(LocaleText(LOCALE_SDECIMAL, "."), '.');
  fs.ThousandSeparator = first(LocaleText(LOCALE_STHOUSAND, ","), ',');
  fs.DateSeparator = first(LocaleText(LOCALE_SDATE, "/"), '/');
  fs.TimeSeparator = first(LocaleText(LOCALE_STIME, ":"), ':');
  fs.ShortDateFormat = LocaleText(LOCALE_SSHORTDATE, fs.ShortDateFormat);
  fs.LongDateFormat = LocaleText(LOCALE_SLONGDATE, fs.LongDateFormat);
  std::string timeFormat = TranslateTimeFormat(LocaleText(LOCALE_STIMEFORMAT, "h:mm:ss tt"));
  fs.LongTimeFormat = timeFormat;
  // The short format is derived from the long one by removing the seconds: "h:mm:ss AMPM" becomes
  // "h:mm AMPM". A pattern that writes its seconds differently stays as it is.
  fs.ShortTimeFormat = StringReplace(timeFormat, ":ss", "", false, false);
  fs.TimeAMString = LocaleText(LOCALE_S1159, "AM");
  fs.TimePMString = LocaleText(LOCALE_S2359, "PM");
  fs.CurrencyString = LocaleText(LOCALE_SCURRENCY, "$");
  for (int m = 0; m < 12; ++m) {
    fs.ShortMonthNames[m] = LocaleText(LOCALE_SABBREVMONTHNAME1 + static_cast<LCTYPE>(m), fs.ShortMonthNames[m]);
    fs.LongMonthNames[m] = LocaleText(LOCALE_SMONTHNAME1 + static_cast<LCTYPE>(m), fs.LongMonthNames[m]);
  }
  for (int d = 0; d < 7; ++d) {
    // The system numbers Monday first; the names here start with Sunday.
    int sys = (d + 6) % 7;
    fs.ShortDayNames[d] = LocaleText(LOCALE_SABBREVDAYNAME1 + static_cast<LCTYPE>(sys), fs.ShortDayNames[d]);
    fs.LongDayNames[d] = LocaleText(LOCALE_SDAYNAME1 + static_cast<LCTYPE>(sys), fs.LongDayNames[d]);
  }
  return fs;
}
#else
TFormatSettings TFormatSettings::FromLocale() { return {}; }
#endif

// Initialized dynamically, so the initializer of a static object in another translation unit may
// run before it. Later changes take effect in each call that uses the overloads without a settings
// argument.
TFormatSettings FormatSettings = TFormatSettings::FromLocale();

// ==== Dates and times ========================================================================
namespace {
constexpr int kDateDelta = 693594;  // days from 1 Jan 0001 to 30 Dec 1899
constexpr double kMSecsPerDay = 86400000.0;
constexpr int kMonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                   {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};
}  // namespace

bool IsLeapYear(int y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

// The leap year test picks the row. month must lie in 1 to 12, as it is used as an index without a
// check.
int DaysInAMonth(int year, int month) { return kMonthDays[IsLeapYear(year)][month - 1]; }

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
  // The order matters: month is known to be valid before DaysInAMonth uses it as an index.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month)) return false;
  int days = day;
  for (int m = 1; m < month; ++m) days += DaysInAMonth(year, m);
  int y = year - 1;
  // Counts whole years, leap days and the day of the year. 30 Dec 1899 gives 692770 + 474 - 18 + 4
  // + 364 = 693594, and subtracting kDateDelta makes it day 0.
  out = static_cast<double>(y * 365 + y / 4 - y / 100 + y / 400 + days - kDateDelta);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime r;
  if (!TryEncodeDate(year, month, day, r)) throw EConvertError(SysConst::SDateEncodeError);
  return r;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out) {
  if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999) return false;
  // The time is a fraction of a day, so 18:00 is 64800000 / 86400000 = 0.75. With the ranges
  // checked above, the result stays below 1.
  out = ((hour * 3600000.0) + min * 60000.0 + sec * 1000.0 + msec) / kMSecsPerDay;
  return true;
}

bool TryEncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec, TDateTime& out) {
  TDateTime date, time;
  if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hour, min, sec, msec, time)) return false;
  out = date + time;
  return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  TDateTime r;
  if (!TryEncodeTime(hour, min, sec, msec, r)) throw EConvertError(SysConst::STimeEncodeError);
  return r;
}

namespace {
// Whole days and milliseconds of the day; the time part of a date before 1899 counts forwards.
void SplitDateTime(TDateTime dt, int64_t& days, int64_t& msec) {
  // Truncation goes towards zero, so -1.25 splits into day -1 and a quarter of a day, 6:00.
  double whole = std::trunc(dt);
  days = static_cast<int64_t>(whole);
  msec = std::llround(std::fabs(dt - whole) * kMSecsPerDay);
  // Rounding to milliseconds can fill the day: 2.999999999999 yields 86400000 ms and has to become
  // midnight of day 3, since hour 24 does not exist.
  if (msec >= static_cast<int64_t>(kMSecsPerDay)) {
    msec -= static_cast<int64_t>(kMSecsPerDay);
    days += dt < 0 ? -1 : 1;
  }
}
}  // namespace

// Peels off cycles of 400, 100, 4 and 1 years from a zero-based day count, then walks through the
// months. Days before 1 Jan 0001 give year, month and day 0, which callers have to expect.
void DecodeDate(TDateTime dt, int& year, int& month, int& day) {
  int64_t days, msec;
  SplitDateTime(dt, days, msec);
  int64_t n = days + kDateDelta - 1;  // days since 1 Jan 0001
  if (n < 0) {
    year = month = day = 0;
    return;
  }
  int64_t y = 1;
  int64_t q400 = n / 146097;
  n %= 146097;
  // The last century of a 400-year cycle is one day longer than the others. On 31 Dec 2000 the
  // rest is 146096, and 146096 / 36524 would be 4; the cap keeps that day in the old century.
  int64_t q100 = std::min<int64_t>(n / 36524, 3);
  n -= q100 * 36524;
  int64_t q4 = n / 1461;
  n %= 1461;
  // The same cap for 31 December of a leap year, whose rest of 1460 days would otherwise count as
  // a fourth full year.
  int64_t q1 = std::min<int64_t>(n / 365, 3);
  n -= q1 * 365;
  y += q400 * 400 + q100 * 100 + q4 * 4 + q1;
  year = static_cast<int>(y);
  month = 1;
  while (n >= DaysInAMonth(year, month)) n -= DaysInAMonth(year, month++);
  day = static_cast<int>(n) + 1;
}

// Uses the same split as DecodeDate, so a time rounded up to midnight shows as 0:00 here and as
// the next day there.
void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec) {
  int64_t days, ms;
  SplitDateTime(dt, days, ms);
  hour = static_cast<int>(ms / 3600000);
  min = static_cast<int>(ms / 60000 % 60);
  sec = static_cast<int>(ms / 1000 % 60);
  msec = static_cast<int>(ms % 1000);
}

TDateTime IncMonth(TDateTime dt, int months) {
  int year, month, day;
  DecodeDate(dt, year, month, day);
  // Months are counted from zero in one running number, so the division carries into the year.
  // January 2023 minus one month is 24275, which gives year 2022 and remainder 11, December.
  const int64_t total = int64_t{year} * 12 + (month - 1) + months;
  const int64_t newYear = total / 12;
  if (total < 0 || newYear < 1 || newYear > 9999) throw EConvertError(SysConst::SDateEncodeError);
  year = static_cast<int>(newYear);
  month = static_cast<int>(total % 12) + 1;
  // The day is lowered to the length of the target month: 31 January plus one month is 28 or 29
  // February. Adding a month back does not restore the 31.
  const TDateTime date = EncodeDate(year, month, std::min(day, DaysInAMonth(year, month)));
  const double time = std::fabs(dt - std::trunc(dt));
  // On negative days the time part points away from zero, so it is subtracted to keep the same
  // time of day: day -1 at 6:00 is -1.25.
  return date < 0 ? date - time : date + time;
}

int DayOfWeek(TDateTime dt) {
  // The result runs from 1 for Sunday to 7 for Saturday; day 0 gives 6 + 1 = 7. Adding 7 before
  // the last modulo keeps the remainder positive for days before 1899.
  int64_t days = static_cast<int64_t>(std::trunc(dt));
  // 30 Dec 1899 was a Saturday.
  return static_cast<int>(((days % 7) + 7 + 6) % 7) + 1;
}

TDateTime Now() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm lt{};
#ifdef _WIN32
  // Both variants write into the caller's struct and not into a shared buffer, but they take their
  // two arguments in opposite order.
  localtime_s(&lt, &t);
#else
  localtime_r(&t, &lt);
#endif
  return EncodeDate(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday) + EncodeTime(lt.tm_hour, lt.tm_min, lt.tm_sec, ms);
}

// Date and Time take the whole and the fractional part of Now. Calling both reads the clock twice,
// so around midnight they can belong to different days; one call to Now avoids that.
TDateTime Date() { return std::trunc(Now()); }
TDateTime Time() {
  TDateTime n = Now();
  return n - std::trunc(n);
}

namespace {
std::string Pad2(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// i must not exceed f.size(), as the unsigned subtraction would wrap.
bool MatchesAt(std::string_view f, size_t i, std::string_view word) {
  return f.size() - i >= word.size() && SameText(f.substr(i, word.size()), word);
}

bool AmPmAt(std::string_view f, size_t i) {
  return MatchesAt(f, i, "am/pm") || MatchesAt(f, i, "a/p") || MatchesAt(f, i, "ampm");
}

// A run of the same letter (case-insensitive) starting at i.
size_t RunLength(std::string_view f, size_t i) {
  // Starts at 1 because the character at i belongs to its own run, so i must be a valid index.
  size_t n = 1;
  char c = static_cast<char>(std::toupper(static_cast<unsigned char>(f[i])));
  while (i + n < f.size() && std::toupper(static_cast<unsigned char>(f[i + n])) == c) ++n;
  return n;
}

bool HasAmPmAfter(std::string_view f, size_t i) {
  for (; i < f.size(); ++i)
    if (AmPmAt(f, i)) return true;
  return false;
}

// A number in one digit or more (n == 1) or in two at least.
std::string Digits(int v, size_t n) { return n == 1 ? std::to_string(v) : Pad2(v); }

// Writes a date and time by the letters of a format, as FormatDateTime says; the standard
// formats a letter stands for (c, ddddd, t ...) run through a formatter one level down.
class TDateFormatter {
 public:
  TDateFormatter(std::string& out, TDateTime dt, const TFormatSettings& fs, int depth)
      : out_(out), dt_(dt), fs_(fs), depth_(depth) {
    DecodeDate(dt, y_, mo_, d_);
    DecodeTime(dt, h_, mi_, s_, ms_);
  }

  void Run(std::string_view f) {
    // Without a limit, a short date format that itself contains "c" or "ddddd" would call itself
    // without end.
    if (depth_ > 2) return;  // nested standard formats go two levels at most
    size_t i = 0;
    while (i < f.size()) {
      if (f[i] == '"' || f[i] == '\'') i = AfterQuoted(f, i);
      else if (AmPmAt(f, i)) i += AmPm(f, i);
      else i += Letters(f, i);
    }
  }

 private:
  void Nested(std::string_view f) { TDateFormatter(out_, dt_, fs_, depth_ + 1).Run(f); }

  // Quoted text stands as it is; an open quote runs to the end.
  size_t AfterQuoted(std::string_view f, size_t i) {
    size_t end = f.find(f[i], i + 1);
    if (end == std::string_view::npos) end = f.size();
    out_.append(f.substr(i + 1, end - i - 1));
    // For an open quote this is one past the end of the format, which the loop in Run accepts as
    // finished.
    return end + 1;
  }

  size_t AmPm(std::string_view f, size_t i) {
    if (MatchesAt(f, i, "ampm")) {
      out_ += h_ < 12 ? fs_.TimeAMString : fs_.TimePMString;
      return 4;
    }
    bool full = MatchesAt(f, i, "am/pm");
    std::string_view token = f.substr(i, full ? 5 : 3);
    // The case of the letters as written decides the case of the output.
    size_t pick = h_ < 12 ? 0 : (full ? 3 : 2);
    // Takes the piece straight from the format: at 15:00, "AM/PM" gives the two characters from
    // index 3, "PM", and "a/p" gives "p" from index 2.
    out_.append(token.substr(pick, full ? 2 : 1));
    return token.size();
  }

  // One run of a letter (or one other character); answers how much of it it took.
  size_t Letters(std::string_view f, size_t i) {
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(f[i])));
    const size_t n = RunLength(f, i);
    size_t taken;
    // Each branch reports how many letters it used, and a longer run is continued by the next
    // call. The caps here keep a long run of h, n, s or t from being taken as one item.
    switch (u) {
      case 'C': taken = DateAndTime(); break;
      case 'D': taken = Day(n); break;
      case 'M': taken = Month(n); break;
      case 'Y': taken = Year(n); break;
      case 'H': taken = Hour(std::min<size_t>(n, 2), HasAmPmAfter(f, i)); break;
      case 'N': taken = Number(mi_, std::min<size_t>(n, 2)); break;
      case 'S': taken = Number(s_, std::min<size_t>(n, 2)); break;
      case 'Z': taken = Milliseconds(n >= 3 ? 3 : 1); break;
      case 'T': taken = Time(std::min<size_t>(n, 2)); break;
      // Returns before lastWasHour_ is updated. That is what lets the flag survive the ':' in
      // "hh:mm", so that mm still means minutes.
      default: Separator(f[i]); return 1;
    }
    // Set again after each letter run, so the minutes rule holds for the next run only: in "h:m m"
    // the first m is the minutes and the second the month.
    lastWasHour_ = u == 'H';
    return taken;
  }

  size_t DateAndTime() {
    Nested(fs_.ShortDateFormat);
    // At exactly midnight the time is omitted, so DateTimeToStr writes a whole day as a date
    // alone.
    if (dt_ - std::trunc(dt_) != 0) {
      out_ += ' ';
      Nested(fs_.LongTimeFormat);
    }
    return 1;
  }

  size_t Day(size_t n) {
    n = std::min<size_t>(n, 6);
    switch (n) {
      case 1:
      case 2: out_ += Digits(d_, n); break;
      // DayOfWeek starts at 1 for Sunday, and the name arrays start at index 0 with Sunday.
      case 3: out_ += fs_.ShortDayNames[DayOfWeek(dt_) - 1]; break;
      case 4: out_ += fs_.LongDayNames[DayOfWeek(dt_) - 1]; break;
      case 5: Nested(fs_.ShortDateFormat); break;
      default: Nested(fs_.LongDateFormat); break;
    }
    return n;
  }

  // Right after an hour, m and mm are the minutes.
  size_t Month(size_t n) {
    if (lastWasHour_ && n <= 2) return Number(mi_, n);
    n = std::min<size_t>(n, 4);
    if (n <= 2) out_ += Digits(mo_, n);
    else if (n == 3) out_ += fs_.ShortMonthNames[mo_ - 1];
    else out_ += fs_.LongMonthNames[mo_ - 1];
    return n;
  }

  size_t Year(size_t n) {
    // One or two letters give the last two digits; three or more give the year padded to four, so
    // year 5 is "0005".
    if (n <= 2) {
      out_ += Pad2(y_ % 100);
    } else {
      std::string ys = std::to_string(y_);
      out_ += std::string(ys.size() < 4 ? 4 - ys.size() : 0, '0') + ys;
    }
    return n;
  }

  // With an am/pm later in the format the hour counts 12 hours.
  size_t Hour(size_t n, bool twelveHours) {
    int hh = h_;
    if (twelveHours) {
      hh = h_ % 12;
      // Hours 0 and 12 both leave remainder 0 and are shown as 12, while 13 becomes 1.
      if (hh == 0) hh = 12;
    }
    return Number(hh, n);
  }

  size_t Number(int v, size_t n) {
    out_ += Digits(v, n);
    return n;
  }

  size_t Milliseconds(size_t n) {
    std::string z = std::to_string(ms_);
    // Three letters give a fixed width, "007"; a single one gives "7".
    if (n == 3) z.insert(0, 3 - z.size(), '0');
    out_ += z;
    return n;
  }

  size_t Time(size_t n) {
    Nested(n == 1 ? fs_.ShortTimeFormat : fs_.LongTimeFormat);
    return n;
  }

  void Separator(char c) {
    if (c == '/') out_ += fs_.DateSeparator;
    else if (c == ':') out_ += fs_.TimeSeparator;
    else out_ += c;
  }

  std::string& out_;
  TDateTime dt_;
  const TFormatSettings& fs_;
  int depth_;
  int y_, mo_, d_, h_, mi_, s_, ms_;
  bool lastWasHour_ = false;
};
}  // namespace

std::string FormatDateTime(std::string_view format, TDateTime dt, const TFormatSettings& fs) {
  std::string out;
  TDateFormatter(out, dt, fs, 0).Run(format.empty() ? std::string_view("c") : format);
  return out;
}

std::string FormatDateTime(std::string_view format, TDateTime dt) { return FormatDateTime(format, dt, FormatSettings); }
std::string DateToStr(TDateTime dt) { return FormatDateTime("ddddd", dt); }
std::string TimeToStr(TDateTime dt) { return FormatDateTime("tt", dt); }
std::string DateTimeToStr(TDateTime dt) { return FormatDateTime("c", dt); }

namespace {
// Reads up to three numbers of a date in the order of the short date format.
bool ScanDate(std::string_view s, size_t& i, TDateTime& out, const TFormatSettings& fs) {
  int nums[3], widths[3];
  int count = 0;
  while (count < 3) {
    while (i < s.size() && s[i] == ' ') ++i;
    if (i >= s.size() || s[i] < '0' || s[i] > '9') break;
    int v = 0, digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && digits < 5) v = v * 10 + (s[i++] - '0'), ++digits;
    widths[count] = digits;
    nums[count++] = v;
    if (i < s.size() && s[i] == fs.DateSeparator) ++i;
    else break;
  }
  // A single number is no date. This is how "12:30" is turned down here and left for ScanTime.
  if (count < 2) return false;
  std::string order;
  // Takes the first appearance of each letter, so "M/d/yyyy" gives "MDY". A format lacking one of
  // the three falls back to that same order.
  for (char c : UpperCase(fs.ShortDateFormat))
    if ((c == 'D' || c == 'M' || c == 'Y') && order.find(c) == std::string::npos) order += c;
  if (order.size() != 3) order = "MDY";
  int y = 0, m = 0, d = 0;
  int cur_y, cur_m, cur_d;
  DecodeDate(Date(), cur_y, cur_m, cur_d);
  if (count == 2) {
    // Day and month only, in their relative order; the year is this year.
    std::string dm;
    for (char c : order)
      if (c != 'Y') dm += c;
    (dm[0] == 'D' ? d : m) = nums[0];
    (dm[1] == 'D' ? d : m) = nums[1];
    y = cur_y;
  } else {
    int yearDigits = 0;
    for (int k = 0; k < 3; ++k) {
      const char part = order[static_cast<size_t>(k)];
      (part == 'D' ? d : part == 'M' ? m : y) = nums[k];
      // The number of digits as written is remembered because the value alone cannot tell "01"
      // from "0001".
      if (part == 'Y') yearDigits = widths[k];
    }
    if (y < 100 && yearDigits <= 2) {
      // Years of one or two digits fall within 50 years of this year; "0001" is year 1.
      int century = cur_y / 100 * 100;
      // With 2024 as the current year, "30" becomes 2030, while "80" becomes 2080, lies more than
      // 50 years ahead and is moved to 1980.
      y += century;
      if (y > cur_y + 50) y -= 100;
      else if (y <= cur_y - 50) y += 100;
    }
  }
  return TryEncodeDate(y, m, d, out);
}

// Minutes and seconds may be missing and count as zero, so "9" is 9:00. Ranges are left to
// TryEncodeTime at the end.
bool ScanTime(std::string_view s, size_t& i, TDateTime& out, const TFormatSettings& fs) {
  int parts[4] = {0, 0, 0, 0};
  int count = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  while (count < 3) {
    if (i >= s.size() || s[i] < '0' || s[i] > '9') break;
    int v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') v = v * 10 + (s[i++] - '0');
    parts[count++] = v;
    if (i < s.size() && s[i] == fs.TimeSeparator) ++i;
    else break;
  }
  if (count == 0) return false;
  if (count == 3 && i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') parts[3] = parts[3] * 10 + (s[i++] - '0');
  }
  while (i < s.size() && s[i] == ' ') ++i;
  std::string_view rest = s.substr(i);
  // An empty marker from the settings is skipped, as it would count as the start of any text. The
  // English markers are accepted beside those of the settings.
  auto ampm = [&](const std::string& word) { return !word.empty() && StartsText(word, rest); };
  if (ampm(fs.TimeAMString) || ampm("AM") || ampm(fs.TimePMString) || ampm("PM")) {
    bool pm = ampm(fs.TimePMString) || ampm("PM");
    // With a marker the hour must be one of the 12-hour clock, so "13 PM" and "0 AM" are refused.
    if (parts[0] < 1 || parts[0] > 12) return false;
    // The modulo turns 12 into 0 before the half day is added: 12 AM is hour 0, 12 PM is 12 and 1
    // PM is 13.
    parts[0] = parts[0] % 12 + (pm ? 12 : 0);
    // Steps over the marker that matched, so that the caller's AtEnd check sees what follows it.
    i += (pm ? (ampm(fs.TimePMString) ? fs.TimePMString.size() : 2)
             : (ampm(fs.TimeAMString) ? fs.TimeAMString.size() : 2));
  }
  return TryEncodeTime(parts[0], parts[1], parts[2], parts[3], out);
}

// Takes the position by value, so checking for the end does not move the caller's scan.
bool AtEnd(std::string_view s, size_t i) {
  while (i < s.size() && s[i] == ' ') ++i;
  return i == s.size();
}
}  // namespace

// The date and the time are each optional, but one must be there; a time alone is placed on day 0.
// out is written only on success.
bool TryStrToDateTime(std::string_view s, TDateTime& out, const TFormatSettings& fs) {
  size_t i = 0;
  TDateTime date = 0, time = 0;
  const bool hasDate = ScanDate(s, i, date, fs);
  if (!hasDate) {
    // ScanDate may have read part of a time already, so ScanTime has to start from the beginning.
    // An impossible date such as 2/30/2024 then fails because ScanTime stops at the first '/' and
    // text is left over.
    i = 0;
    date = 0;
  }
  // A text of blanks only is no date at all, not day 0 (12/30/1899).
  if (!hasDate && AtEnd(s, i)) return false;
  if (!AtEnd(s, i) && !ScanTime(s, i, time, fs)) return false;
  if (!AtEnd(s, i)) return false;
  // The sign follows the rule of SplitDateTime: 6:00 on 29 Dec 1899 is -1 - 0.25 = -1.25.
  out = date < 0 ? date - time : date + time;
  return true;
}

bool TryStrToDate(std::string_view s, TDateTime& out) {
  size_t i = 0;
  // out may already hold a date when trailing text makes the result false, so it should be read
  // only after true.
  return ScanDate(s, i, out, FormatSettings) && AtEnd(s, i);
}

TDateTime StrToDate(std::string_view s) {
  TDateTime r;
  if (!TryStrToDate(s, r)) throw EConvertError(Format(SysConst::SInvalidDate, {s}));
  return r;
}

bool TryStrToTime(std::string_view s, TDateTime& out) {
  size_t i = 0;
  return ScanTime(s, i, out, FormatSettings) && AtEnd(s, i);
}

TDateTime StrToTime(std::string_view s) {
  TDateTime r;
  if (!TryStrToTime(s, r)) throw EConvertError(Format(SysConst::SInvalidTime, {s}));
  return r;
}

TDateTime StrToDateTime(std::string_view s) {
  TDateTime r;
  if (!TryStrToDateTime(s, r, FormatSettings)) throw EConvertError(Format(SysConst::SInvalidDateTime, {s}));
  return r;
}

// ==== Operating system =======================================================================
uint32_t GetLastOSError() {
#ifdef _WIN32
  // Both sources are overwritten by later system calls, so this has to run right after the call
  // that failed.
  return GetLastError();
#else
  return static_cast<uint32_t>(errno);
#endif
}

std::string SysErrorMessage(uint32_t code) {
  std::string text;
#ifdef _WIN32
  char* buf = nullptr;
  // With ALLOCATE_BUFFER the function stores a pointer to memory it allocates, hence the cast of
  // buf's address and the LocalFree below. IGNORE_INSERTS leaves placeholders in the message
  // alone, as there are no arguments for them.
  DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                               FORMAT_MESSAGE_ARGUMENT_ARRAY,
                           nullptr, code, 0, reinterpret_cast<char*>(&buf), 0, nullptr);
  if (n && buf) text.assign(buf, n);
  if (buf) LocalFree(buf);
#else
  text = std::strerror(static_cast<int>(code));
#endif
  while (!text.empty() && (static_cast<unsigned char>(text.back()) <= ' ' || text.back() == '.')) text.pop_back();
  return text;
}

// Ends by throwing in both cases. Code 0 means no error was recorded and gets a general message;
// otherwise the exception carries the number in ErrorCode besides the text, so handlers need not
// parse it.
void RaiseLastOSError(uint32_t code) {
  if (code == 0) throw EOSError(SysConst::SUnkOSError);
  EOSError e(Format(SysConst::SOSError, {static_cast<int64_t>(code), SysErrorMessage(code)}));
  e.ErrorCode = code;
  throw e;
}

void RaiseLastOSError() { RaiseLastOSError(GetLastOSError()); }

bool FileExists(const std::string& name) {
#ifdef _WIN32
  DWORD a = GetFileAttributesA(name.c_str());
  // A directory of that name gives false. A failed query also gives false, whatever its reason, so
  // the result does not prove that the name is free.
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
#else
  struct stat st;
  return stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
#endif
}

bool DirectoryExists(const std::string& name) {
#ifdef _WIN32
  DWORD a = GetFileAttributesA(name.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
#else
  struct stat st;
  return stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
#endif
}

namespace {
bool IsPathDelimiter(char c) {
#ifdef _WIN32
  // The colon counts as a delimiter here, so "C:file" splits into "C:" and "file".
  return c == '\\' || c == '/' || c == ':';
#else
  return c == '/' || c == '\\';
#endif
}

size_t NameStart(std::string_view name) {
  // Gives the index behind the last delimiter, 0 when there is none and the full length when the
  // text ends in one. ExtractFilePath and ExtractFileName cut at this same index, so joining their
  // results restores the input.
  size_t i = name.size();
  while (i > 0 && !IsPathDelimiter(name[i - 1])) --i;
  return i;
}
}  // namespace

std::string ExtractFilePath(std::string_view name) { return std::string(name.substr(0, NameStart(name))); }
std::string ExtractFileName(std::string_view name) { return std::string(name.substr(NameStart(name))); }

std::string ExtractFileExt(std::string_view name) {
  size_t start = NameStart(name);
  size_t dot = name.rfind('.');
  // A dot in front of the name belongs to a directory: "dir.x/file" has no extension. The result
  // includes the dot.
  if (dot == std::string_view::npos || dot < start) return {};
  return std::string(name.substr(dot));
}

std::string ChangeFileExt(std::string_view name, std::string_view ext) {
  size_t start = NameStart(name);
  size_t dot = name.rfind('.');
  // Without an extension the new one is appended. ext has to bring its own dot: "a/b.txt" with
  // ".bak" gives "a/b.bak".
  if (dot == std::string_view::npos || dot < start) dot = name.size();
  return std::string(name.substr(0, dot)) + std::string(ext);
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
  std::string r(path);
#ifdef _WIN32
  const char delim = '\\';
#else
  const char delim = '/';
#endif
  // An empty path becomes the delimiter alone, which denotes a root directory and not the current
  // one; callers with optional paths should test for that first.
  if (r.empty() || r.back() != delim) r += delim;
  return r;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
  std::string r(path);
  // Removes one delimiter at most and accepts both slashes on either platform. A path that is only
  // "/" becomes empty.
  if (!r.empty() && (r.back() == '\\' || r.back() == '/')) r.pop_back();
  return r;
}
