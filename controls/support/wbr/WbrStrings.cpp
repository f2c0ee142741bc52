/*
 * Works on 8-bit texts byte by byte, with letter case taken from the locale's character tables.
 * The routines keep no state of their own: results are new strings, or are written to the text or
 * list passed in. Bounds are tested before each unsigned subtraction or copy, since a negative
 * difference would wrap to a huge size.
 */
#include "WbrStrings.h"

#include "Classes.h"
#include "WbrAnsiStrings.h"
#include "WbrBase.h"
#include "WbrMime.h"

std::string EnsurePrefix(std::string_view prefix, std::string_view text) {
  return text.starts_with(prefix) ? std::string(text) : std::string(prefix) + std::string(text);
}

std::string EnsureSuffix(std::string_view suffix, std::string_view text) {
  return text.ends_with(suffix) ? std::string(text) : std::string(text) + std::string(suffix);
}

std::string LeftPart(std::string_view text, int count) {
  return count <= 0 ? std::string() : std::string(text.substr(0, static_cast<size_t>(count)));
}

std::string RestFrom(std::string_view text, int position) {
  // Positions below 1 count as 1, and the test below keeps substr from throwing past the end.
  // Position 3 of "abcd" gives offset 2 and "cd".
  size_t from = position < 1 ? 0 : static_cast<size_t>(position - 1);
  return from >= text.size() ? std::string() : std::string(text.substr(from));
}

void CutAtZero(std::string& text) {
  size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
}

namespace {
// The caller keeps at within the text, or the subtraction wraps. With ignoreCase only the text is
// raised here, so search must already be in upper case.
bool MatchesAt(std::string_view text, size_t at, std::string_view search, bool ignoreCase) {
  if (text.size() - at < search.size()) return false;
  for (size_t k = 0; k < search.size(); ++k) {
    char c = ignoreCase ? ToUpperChar(text[at + k]) : text[at + k];
    if (c != search[k]) return false;
  }
  return true;
}

std::string UpperText(std::string_view text) {
  std::string up(text);
  for (char& c : up) c = ToUpperChar(c);
  return up;
}
}  // namespace

void ReplaceText(std::string& text, std::string_view search, std::string_view replacement, unsigned flags) {
  if (search.empty()) {
    if (!text.empty()) throw EWbrError("Search string cannot be blank");
    text = replacement;
    return;
  }
  bool ignoreCase = flags & rfIgnoreCase;
  // Raised once here because MatchesAt raises the text's side alone.
  std::string key = ignoreCase ? UpperText(search) : std::string(search);
  std::string result;
  result.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (!MatchesAt(text, i, key, ignoreCase)) {
      result += text[i++];
      continue;
    }
    result += replacement;
    // Skips the whole match and never searches the replacement: "aa" by "x" in "aaa" gives "xa".
    // Without rfReplaceAll the loop ends here and the append below brings the rest over unchanged.
    i += key.size();
    if (!(flags & rfReplaceAll)) break;
  }
  result.append(text, i, std::string::npos);
  text = std::move(result);
}

int FindTextNoCase(std::string_view search, std::string_view text, int start) {
  if (search.empty() || text.empty() || start < 1) return 0;
  const TWbrCharTables& t = CharTables();
  auto code = [](char c) { return static_cast<uint8_t>(c); };
  size_t m = search.size();
  for (size_t p = static_cast<size_t>(start - 1); p < text.size() && text.size() - p >= m; ++p) {
    if (t.Lower[code(text[p])] != t.Lower[code(search[0])]) continue;
    // The first character has matched through the lower-case table; the others are compared from
    // the last one back, as equal or as case partners. Reaching k = 0 means all matched: "ab" in
    // "xAB" is found at p = 1 and returned as 2.
    size_t k = m - 1;
    while (k > 0 && (text[p + k] == search[k] || t.Swap[code(text[p + k])] == code(search[k]))) --k;
    if (k == 0) return static_cast<int>(p + 1);
  }
  return 0;
}

void SplitToList(std::string_view text, std::string_view separator, TStrings* list, bool keepEmpty) {
  list->BeginUpdate();
  try {
    list->Clear();
    // Each round cuts one part and its separator off the front. "a,,b," gives "a" and "b", with an
    // empty item between them under keepEmpty; nothing remains after the last comma, so no item
    // follows.
    for (size_t at; !separator.empty() && (at = text.find(separator)) != std::string_view::npos;) {
      if (at > 0 || keepEmpty) list->Add(std::string(text.substr(0, at)));
      text.remove_prefix(at + separator.size());
    }
    if (!text.empty()) list->Add(std::string(text));
  } catch (...) {
    list->EndUpdate();
    throw;
  }
  list->EndUpdate();
}

void CopyCharsInto(std::string_view source, int sourceOffset, std::string& dest, int destOffset, int count) {
  auto inside = [count](size_t size, int offset) {
    // Compares count with the room left instead of adding it to the offset. In 5 characters,
    // offset 3 admits a count of 2 but not 3; dest is never lengthened.
    return offset >= 0 && count >= 0 && static_cast<size_t>(offset) <= size &&
           static_cast<size_t>(count) <= size - static_cast<size_t>(offset);
  };
  if (!inside(source.size(), sourceOffset) || !inside(dest.size(), destOffset))
    throw EWbrError(Format("Character copy outside its text (offsets %d and %d, %d characters)",
                           {sourceOffset, destOffset, count}));
  source.copy(dest.data() + destOffset, static_cast<size_t>(count), static_cast<size_t>(sourceOffset));
}

std::string EncodeBase64(std::string_view data) { return Base64EncodeLine(data); }
