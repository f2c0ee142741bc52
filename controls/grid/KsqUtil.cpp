/*
 * Reads cell strings into positions, kinds, numbers and dates, and rewrites them between their
 * storage, clipboard and wide forms. Small primitives carry the larger routines: FirstCharPos
 * serves the separator checks, LoneCharPos drives CountLoneChars, and the character predicates
 * steer both GetNumberKind and ExtractNumberText. The date readers cut fields off a private copy
 * with NextField before encoding them; ParseDateTimeByFormat reports failure as false, the
 * short-date pair as 0. WideToCellText with CellTextToWide, and EncodeLineBreaks with
 * DecodeLineBreaks, share a byte layout, so a change to one side needs the same change in the
 * other.
 */
#include "KsqUtil.h"

#include <algorithm>
#include <array>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {
std::string ReplaceChars(std::string_view text, char from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c == from) out += to;
    else out += c;
  return out;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  return StringReplace(text, from, to, true, false);
}

bool Contains(std::string_view text, char c) { return text.find(c) != std::string_view::npos; }
}  // namespace

// ---- Searching and small helpers ----------------------------------------------------------
int UpperTextPos(std::string_view upperPattern, std::string_view text) {
  // Only text is upper-cased here. The pattern must arrive in upper case, or its lower-case
  // letters find nothing.
  return Pos(upperPattern, AnsiUpperCase(text));
}

// Leaves pos as it was when ch is absent, whereas PosOut overwrites pos with its result either
// way.
int CharPosOut(char ch, std::string_view text, int& pos) {
  const int found = FirstCharPos(ch, text);
  if (found) pos = found;
  return found;
}

int FirstCharPos(char ch, std::string_view text) {
  const size_t i = text.find(ch);
  return i == std::string_view::npos ? 0 : static_cast<int>(i) + 1;
}

int PosOut(std::string_view pattern, std::string_view text, int& pos) {
  pos = Pos(pattern, text);
  return pos;
}

// An empty result alone doesn't prove that the delimiter is absent: ";b" cut at ";" also gives an
// empty token, but leaves "b" in the source.
std::string CutToken(std::string& source, std::string_view delimiter) {
  const size_t i = source.find(delimiter);
  if (i == std::string::npos || delimiter.empty()) return {};
  std::string token = source.substr(0, i);
  source.erase(0, i + delimiter.size());
  return token;
}

bool ParseRowColRef(std::string_view text, int& col, int& row) {
  const std::string upper = UpperCase(text);
  if (upper.size() < 4 || upper[0] != 'R') return false;
  const size_t c = upper.find('C');
  if (c == std::string::npos) return false;
  int r = 0, k = 0;
  // "R12C3" has its C at index 3, so "12" becomes the row and "3" the column. Both go through
  // locals because the second number can still fail after the first was read.
  if (!TryStrToInt(upper.substr(1, c - 1), r) || !TryStrToInt(upper.substr(c + 1), k)) return false;
  col = k;
  row = r;
  return true;
}

// Accepts the marker at any place in the text, not just near its start, and only in lower case for
// "mailto:".
bool HasURLPrefix(std::string_view text) {
  return text.find("://") != std::string_view::npos || text.find("mailto:") != std::string_view::npos;
}

void StripURLPrefix(std::string& text) {
  // "://" is tried before "mailto:", and one cut ends the work. Everything in front of the marker
  // goes too, so the scheme name disappears with it.
  for (std::string_view prefix : {std::string_view("://"), std::string_view("mailto:")})
    if (const size_t i = text.find(prefix); i != std::string::npos) {
      text.erase(0, i + prefix.size());
      return;
    }
}

void FillWithChar(std::string& text, char ch) { std::fill(text.begin(), text.end(), ch); }

#ifdef _WIN32
void OemToAnsiText(std::string& text) {
  if (text.empty()) return;
  std::string out(text.size(), '\0');
  OemToCharBuffA(text.data(), out.data(), static_cast<DWORD>(text.size()));
  text = std::move(out);
}
#endif

// The input "x""y" with its outer quotes comes out as x"y. Skipping the second quote of a pair
// makes three in a row count as one kept and one dropped. text must not be a view of out, which is
// cleared before the reading starts.
void RemoveQuoteChars(char quote, std::string_view text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != quote) {
      out += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == quote) {
      out += quote;
      ++i;
    }
  }
}

int CountChar(char ch, std::string_view text) { return static_cast<int>(std::count(text.begin(), text.end(), ch)); }

int LoneCharPos(char ch, std::string_view text, int& pos) {
  pos = 0;
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    if (text[i] != ch) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < n && text[end] == ch) ++end;
    // A run that reaches the end counts whatever its length, so this test has to come before the
    // parity test.
    if (end == n) {
      pos = static_cast<int>(n);
      break;
    }
    // end is the 0-based index after the run, which equals the 1-based position of its last
    // character. In "a;;b;c" the pair at 2 and 3 is passed over and the single one gives 5.
    if ((end - i) % 2 == 1) {
      pos = static_cast<int>(end);
      break;
    }
    i = end;
  }
  return pos;
}

int CountLoneChars(char ch, std::string_view text) {
  int count = 0, pos = 0;
  while (LoneCharPos(ch, text, pos) > 0) {
    ++count;
    // pos is at least 1 here, so each round shortens the view and the loop ends. "a;;b;c;" is cut
    // after position 5, then "c;" after 2, which makes two.
    text.remove_prefix(static_cast<size_t>(pos));
  }
  return count;
}

bool HasTwoDateSeparators(std::string_view text) {
  const char sep = FormatSettings.DateSeparator;
  const int first = FirstCharPos(sep, text);
  // A separator in first place has no field before it.
  if (first <= 1) return false;
  const size_t second = text.find(sep, static_cast<size_t>(first));
  // At least one character must stand between the two separators: "1/2/3" passes with positions 2
  // and 4, "1//2" fails with 2 and 3.
  return second != std::string_view::npos && static_cast<int>(second) + 1 > first + 1;
}

int WidePosOf(std::wstring_view pattern, std::wstring_view text) {
  if (pattern.empty() || text.empty() || pattern.size() > text.size()) return 0;
  const size_t i = text.find(pattern);
  return i == std::wstring_view::npos ? 0 : static_cast<int>(i) + 1;
}

int WideStrPosOf(const wchar_t* pattern, const wchar_t* text) {
  if (!pattern || !text) return 0;
  return WidePosOf(pattern, text);
}

TDateTime AddToDate(int16_t years, int16_t months, int16_t days, TDateTime dateTime, TDateTime offset) {
  int y = 0, m = 0, d = 0;
  DecodeDate(dateTime, y, m, d);
  // This branch adds whole days and so keeps the time of day; the year and month branches rebuild
  // the value from y, m and d alone and return a bare date.
  if (days != 0 && years == 0 && months == 0) return dateTime + days;
  if (years != 0 && months == 0 && days == 0) return EncodeDate(y + years, m, d);
  if (months != 0 && years == 0 && days == 0) {
    // December plus 1 gives 13, which becomes January of the next year; January minus 1 gives 0,
    // which becomes December of the year before.
    int16_t month = static_cast<int16_t>(m + months);
    if (month == 0) {
      month = 12;
      --y;
    } else if (month > 12) {
      month = static_cast<int16_t>(month - 12);
      ++y;
    }
    return EncodeDate(y, month, d);
  }
  return dateTime + offset;
}

// ---- Classification and numbers -----------------------------------------------------------
int GetCellTextKind(std::string_view text, bool markup) {
  if (text.empty()) return ctkPlain;
  if (text[0] == '=') return ctkFormula;
  // In wide text, byte 3 is the low half of the first unit and byte 4 the high half of the second.
  // Wide "=A" is stored as "|\" 00 3D 00 41 and counts as a formula, while a lone wide "=" has
  // four bytes and stays ctkWide.
  if (text.substr(0, 2) == "|\\") return text.size() >= 5 && text[3] == '=' && text[4] == '\0' ? ctkFormula : ctkWide;
  if (text.substr(0, 2) == "{\\") return ctkRichText;
  if (markup)
    for (std::string_view tag : {"</", "<B", "<I", "<C"})
      if (text.find(tag) != std::string_view::npos) return ctkMarkup;
  return ctkPlain;
}

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }
bool IsDigitOrMinus(char c) { return IsDigitChar(c) || c == '-'; }
bool IsNumberChar(char c) {
  return IsDigitChar(c) || c == 'E' || c == 'e' || c == FormatSettings.ThousandSeparator ||
         c == FormatSettings.DecimalSeparator;
}
bool IsNumberPartChar(char c) { return IsDigitChar(c) || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e'; }
bool IsSignedNumberChar(char c) { return IsNumberChar(c) || c == '+' || c == '-'; }

// One pass tests three readings side by side, integer, decimal and exponent, and each character
// can rule some of them out. The strictest reading left wins. With "," and "." as separators,
// "1,234.5" loses the integer reading at the comma and ends as nkDecimal.
int GetNumberKind(std::string_view text) {
  if (text.empty()) return nkNoNumber;
  const char thousand = FormatSettings.ThousandSeparator, decimal = FormatSettings.DecimalSeparator;
  const int n = static_cast<int>(text.size());
  bool allInteger = true, decimalOk = true, exponentOk = true, hasExponent = false;
  int lastThousand = -1, decimals = 0, minuses = 0;
  for (int p = 1; p <= n; ++p) {
    const char c = text[p - 1];
    const bool exp = c == 'e' || c == 'E';
    if (!IsDigitOrMinus(c)) allInteger = false;
    if (exp) {
      if (hasExponent) exponentOk = false;
      hasExponent = true;
    }
    if (p > 1 && c == '-') allInteger = decimalOk = false;
    if (p == 1 && exp) exponentOk = false;
    if (p == n && (exp || c == '+' || c == '-')) exponentOk = false;
    if (!IsDigitOrMinus(c) && c != thousand && c != decimal) decimalOk = false;
    if (!IsSignedNumberChar(c) || c == thousand) exponentOk = false;
    if (c == thousand) {
      // Two thousand separators need three characters between them: "1,234,567" has them at 2 and
      // 6, a distance of 4, but "1,23,4" at 2 and 5 fails.
      if (lastThousand >= 0 && p - lastThousand < 4) decimalOk = false;
      lastThousand = p;
    }
    if (c == decimal) ++decimals;
    if (c == '-') ++minuses;
  }
  int kind = nkNoNumber;
  if (allInteger) kind = nkInteger;
  else if (decimalOk && !hasExponent) kind = nkDecimal;
  else if (exponentOk && hasExponent) {
    kind = nkExponent;
    if (minuses == 2) minuses = 1;  // a negative mantissa with a negative exponent
  }
  if (minuses > 1 || decimals > 1) kind = nkNoNumber;
  return kind;
}

void ExtractNumberText(std::string_view text, std::string& out) {
  out.clear();
  std::string s = Trim(text);
  if (s.empty()) return;
  // Has to be read before the loop below strips the opening parenthesis. "(1,234.50)" thus becomes
  // "-1234.50".
  bool negative = s.front() == '(' && s.back() == ')';
  // Drops currency signs and blanks in front of the number. A minus among them is remembered, not
  // kept, so "-$5" gets exactly one sign when it is put back at the end.
  while (s.size() >= 2 && !IsNumberChar(s[0])) {
    if (s[0] == '-') negative = true;
    s.erase(0, 1);
  }
  for (char c : s) {
    if (c == FormatSettings.ThousandSeparator) continue;
    if (c == FormatSettings.DecimalSeparator) out += '.';
    else if (IsNumberPartChar(c)) out += c;
    else break;
  }
  if (negative) out.insert(0, 1, '-');
}

// ---- Dates --------------------------------------------------------------------------------
namespace {
bool ReadField(std::string_view text, int& value) { return TryStrToInt(text, value); }

// The part of text before the first sep, cut off with it; false when there is none.
bool NextField(std::string& text, char sep, std::string& field) {
  const size_t i = text.find(sep);
  if (i == std::string::npos) return false;
  field = text.substr(0, i);
  text.erase(0, i + 1);
  return true;
}

// hh:mm or hh:mm:ss after the blank that ends the date.
bool ParseTimePart(std::string time, int& hour, int& minute, int& second) {
  const char sep = FormatSettings.TimeSeparator;
  std::string field;
  if (!NextField(time, sep, field) || !ReadField(field, hour) || hour > 23) return false;
  // A second separator decides between the two forms. "14:05:30" has left "05:30" at this point;
  // for "14:05" only "05" is left, and second keeps the value the caller gave it.
  if (time.find(sep) != std::string::npos) {
    NextField(time, sep, field);
    if (!ReadField(field, minute) || !ReadField(time, second) || second > 60) return false;
  } else if (!ReadField(time, minute)) {
    return false;
  }
  return minute <= 59;
}
}  // namespace

bool ParseDateTimeByFormat(std::string_view text, TDateTime& out) {
  const std::string format = UpperCase(FormatSettings.ShortDateFormat);
  // The three fields in the order their letters take in the format.
  std::array<std::pair<int, char>, 3> order{
      {{Pos("D", format), 'D'}, {Pos("M", format), 'M'}, {Pos("Y", format), 'Y'}}};
  // "dd/mm/yyyy" puts the letters at 1, 4 and 7, so the fields are read as day, month, year. The
  // sort is stable, so letters missing from the format, all at 0, keep the order D, M, Y.
  std::stable_sort(order.begin(), order.end(), [](auto a, auto b) { return a.first < b.first; });
  int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
  auto slot = [&](char letter) -> int& { return letter == 'D' ? day : letter == 'M' ? month : year; };
  const char sep = FormatSettings.DateSeparator;
  std::string rest(text), field;
  for (int i = 0; i < 2; ++i)
    if (!NextField(rest, sep, field) || !ReadField(field, slot(order[i].second))) return false;
  // Trimmed before the search for a blank, so that a trailing blank isn't taken for the start of a
  // time.
  rest = Trim(rest);
  std::string time;
  if (const size_t blank = rest.find(' '); blank != std::string::npos) {
    time = rest.substr(blank);
    rest.erase(blank);
  }
  if (!ReadField(rest, slot(order[2].second))) return false;
  if (day > 31 || month > 12) return false;
  if (!time.empty() && !ParseTimePart(time, hour, minute, second)) return false;
  TDateTime date = 0, clock = 0;
  if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hour, minute, second, 0, clock)) return false;
  // Written only after every check has passed; on false the caller's value is unchanged.
  out = date + clock;
  return true;
}

namespace {
TDateTime ParseShortDate(std::string_view text, bool monthFirst) {
  std::string rest(text);
  char sep = 0;
  for (char c : {'/', '.', '-'})
    if (Contains(rest, c)) {
      sep = c;
      break;
    }
  std::string first, second;
  if (!sep || !NextField(rest, sep, first) || !NextField(rest, sep, second)) return 0;
  int a = 0, b = 0, year = 0;
  if (!TryStrToInt(first, a) || !TryStrToInt(second, b) || !TryStrToInt(rest, year)) return 0;
  // Years of one or two digits only are expanded; "2009" stays 2009.
  if (std::count_if(rest.begin(), rest.end(), IsDigitChar) <= 2)
    year = year >= 0 && year <= 25 ? 2000 + year : 1900 + year;
  // "5/3/24" is 3 May 2024 with the month first and 5 March 2024 otherwise.
  return monthFirst ? EncodeDate(year, a, b) : EncodeDate(year, b, a);
}
}  // namespace

TDateTime ParseDateMDY(std::string_view text) { return ParseShortDate(text, true); }
TDateTime ParseDateDMY(std::string_view text) { return ParseShortDate(text, false); }

// ---- Text case ----------------------------------------------------------------------------
bool IsWordBreakChar(char c) { return c == ' ' || c == '\'' || c == ',' || c == '-' || c == '.'; }
char LowerAsciiChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

void ToMixedCase(std::string_view text, std::string& out) {
  out.assign(text);
  const int n = static_cast<int>(out.size());
  bool capitalise = true;
  for (int p = 1; p <= n; ++p) {
    char& c = out[p - 1];
    if (IsWordBreakChar(c)) {
      capitalise = true;
    } else if (capitalise) {
      c = AnsiUpperChar(c);
      capitalise = false;
    } else {
      c = LowerAsciiChar(c);
    }
    const std::string_view done(out.data(), static_cast<size_t>(p));
    // The c was just written in lower case, so "mcdonald" shows "Mc" here and its d becomes a
    // capital: "McDonald".
    if (p == 2 && done == "Mc") capitalise = true;
    // Pos gives the place of the blank, so + 2 is the c. Without a match it returns 0, and p > 2
    // keeps 0 + 2 from passing as a hit.
    if (p > 2 && Pos(" Mc", out) + 2 == p) capitalise = true;
    if (p >= n - 2 && ((p >= 2 && done.substr(p - 2) == " I") || (p >= 3 && done.substr(p - 3) == " II")))
      capitalise = true;
  }
}

// ---- Wide text in an 8-bit cell -----------------------------------------------------------
void CellTextToWide(std::string_view text, std::wstring& out) {
  if (text.substr(0, 2) != "|\\") {
    out = AnsiToWide(text);
    return;
  }
  out.clear();
  // The unsigned casts stop bytes of 0x80 and above from sign-extending into the other half. A
  // single byte left over at the end is ignored.
  for (size_t i = 2; i + 1 < text.size(); i += 2)
    out += static_cast<wchar_t>((static_cast<unsigned char>(text[i]) << 8) | static_cast<unsigned char>(text[i + 1]));
}

void WideToCellText(std::wstring_view text, std::string& out) {
  out = "|\\";
  out.reserve(2 + 2 * text.size());
  for (wchar_t w : text) {
    const auto unit = static_cast<uint16_t>(w);
    out += static_cast<char>(unit >> 8);
    out += static_cast<char>(unit & 0xFF);
  }
}

// ---- Line-break encodings -----------------------------------------------------------------
std::string EncodeLineBreaks(std::string_view text) {
  if (!Contains(text, '\r')) return std::string(text);
  std::string out(text);
  for (char& c : out) c = c == '\r' ? '\t' : c == '\n' ? '\b' : c == '\0' ? '\x01' : c;
  return out;
}

std::string DecodeLineBreaks(std::string_view text, bool multiLine) {
  std::string out(text);
  // Without a backspace the text holds no encoded line feed, and its tabs stay real tabs.
  if (Contains(out, '\b'))
    for (char& c : out) c = c == '\t' ? '\r' : c == '\b' ? '\n' : c == '\x01' ? '\0' : c;
  if (!multiLine) return TakeFirstLine(out, false);
  return out;
}

std::string QuoteMultiLine(std::string_view text) { return '"' + ReplaceAll(text, "\r\n", "\x0B") + '"'; }

std::string VTabToLineBreak(std::string_view text) {
  return Contains(text, '\x0B') ? ReplaceChars(text, '\x0B', "\r\n") : std::string(text);
}

std::string TildeToLineBreak(std::string_view text) {
  std::string out = ReplaceChars(text, '~', "\r\n");
  // A text of just "^" stands for an empty one.
  return out == "^" ? std::string() : out;
}

// Writes a bare CR, which is what CountLines counts and TakeFirstLine splits at.
std::string ExpandNewLineEscapes(std::string_view text) { return ReplaceAll(text, "\\n", "\r"); }

std::string RemoveCR(std::string_view text) {
  std::string out(text);
  out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
  return out;
}

std::string TakeFirstLine(std::string& source, bool keepRest) {
  const size_t cr = source.find('\r');
  // Without a CR the whole text is the line, and the source ends up empty whatever keepRest says.
  if (cr == std::string::npos) return std::exchange(source, std::string());
  std::string first = source.substr(0, cr);
  // Drops the CR and an LF right after it: "a\r\nb" returns "a" and leaves "b".
  if (keepRest) source.erase(0, cr + 1 + (cr + 1 < source.size() && source[cr + 1] == '\n' ? 1 : 0));
  else source.clear();
  return first;
}

int CountLines(std::string_view text, bool multiLine) { return multiLine ? 1 + CountChar('\r', text) : 1; }
