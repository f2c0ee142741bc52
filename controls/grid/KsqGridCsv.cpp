// Delimiter detection and field splitting of the grid's delimited-text import.
#include "KsqGridCsv.h"

#include <algorithm>

#include "KsqUtil.h"

namespace {
using TCount = int (*)(char, std::string_view);

// Pass 1 and 2: the candidate both lines hold equally often, the most such wins.
char EqualInBothLines(std::string_view first, std::string_view second, TCount count) {
  char found = '\0';
  int best = 0;
  for (char c : kCsvDelimiters) {
    const int n = count(c, first);
    if (n == count(c, second) && n > best) {
      found = c;
      best = n;
    }
  }
  return found;
}

// Pass 3: the candidate either line holds most often.
char MostInEitherLine(std::string_view first, std::string_view second) {
  char found = '\0';
  int best = 0;
  for (char c : kCsvDelimiters) {
    const int n = std::max(CountChar(c, first), CountChar(c, second));
    if (n > best) {
      found = c;
      best = n;
    }
  }
  return found;
}

std::string Undouble(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"') ++i;
  }
  return out;
}

std::string Unquoted(std::string_view text) {
  std::string out;
  RemoveQuoteChars('"', text, out);
  return out;
}

// True when the text ends in an even run of quotes: escaped ones, no closing quote.
bool EndsInDoubledQuotes(std::string_view text) {
  const size_t kept = text.find_last_not_of('"');
  const size_t run = text.size() - (kept == std::string_view::npos ? 0 : kept + 1);
  return run > 0 && run % 2 == 0;
}

// A field that starts with a quote (already dropped from rest): up to the first lone quote,
// which is cut from rest with the text before it. Without one the field takes the rest of
// the line, as a reader of quoted fields does.
std::string QuotedField(std::string_view& rest) {
  int pos = 0;
  if (LoneCharPos('"', rest, pos) == 0 || (pos == static_cast<int>(rest.size()) && EndsInDoubledQuotes(rest))) {
    std::string field = Unquoted(rest);
    rest = {};
    return field;
  }
  std::string field = Unquoted(rest.substr(0, static_cast<size_t>(pos) - 1));
  rest.remove_prefix(static_cast<size_t>(pos));
  return field;
}

// The last field: one quote off each end, doubled quotes made single.
std::string LastField(std::string_view rest) {
  if (!rest.empty() && rest.front() == '"') rest.remove_prefix(1);
  if (!rest.empty() && rest.back() == '"') rest.remove_suffix(1);
  return Undouble(rest);
}
}  // namespace

char DetectCsvDelimiter(std::string_view first, std::string_view second) {
  if (const char c = EqualInBothLines(first, second, CountLoneChars)) return c;
  if (const char c = EqualInBothLines(first, second, CountChar)) return c;
  return MostInEitherLine(first, second);
}

std::vector<std::string> SplitCsvLine(std::string_view line, char delimiter) {
  std::vector<std::string> fields;
  std::string_view rest = line;
  while (delimiter != '\0' && rest.find(delimiter) != std::string_view::npos) {
    std::string field;
    if (rest.front() == '"') {
      rest.remove_prefix(1);
      field = QuotedField(rest);
    } else {
      field = Unquoted(rest.substr(0, rest.find(delimiter)));
    }
    fields.push_back(VTabToLineBreak(field));
    const size_t end = rest.find(delimiter);
    if (end == std::string_view::npos) return fields;  // a quoted field ended the line
    rest.remove_prefix(end + 1);
  }
  // Nothing after the last delimiter is no field: the line adds no column and empties no cell.
  if (!rest.empty()) fields.push_back(VTabToLineBreak(LastField(rest)));
  return fields;
}
