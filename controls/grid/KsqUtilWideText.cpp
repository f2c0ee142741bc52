// Wide cell text laid out as DrawTextW lays it out, drawn and measured through the script
// engine the edit controls use. GDI maps each UTF-16 unit to a glyph on its own, so a character
// outside the basic plane (a surrogate pair) showed as two halves in a cell and whole in its
// editor; the engine takes the pair as one character.
#include "KsqUtilDraw.h"

#include <usp10.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace {
// One line analysed for the DC's font, with the fonts the engine falls back on and links in,
// as the edit control analyses its text.
class TScriptLine {
 public:
  TScriptLine(HDC dc, std::wstring_view text) : length_(static_cast<int>(text.size())) {
    if (length_ == 0) return;
    if (ScriptStringAnalyse(dc, text.data(), length_, length_ * 3 / 2 + 16, -1, SSA_GLYPHS | SSA_FALLBACK | SSA_LINK, 0,
                            nullptr, nullptr, nullptr, nullptr, nullptr, &ssa_) != S_OK)
      ssa_ = nullptr;
  }
  ~TScriptLine() {
    if (ssa_) ScriptStringFree(&ssa_);
  }
  TScriptLine(const TScriptLine&) = delete;
  TScriptLine& operator=(const TScriptLine&) = delete;

  int Width() const {
    const SIZE* size = ssa_ ? ScriptString_pSize(ssa_) : nullptr;
    return size ? size->cx : 0;
  }
  // The advance of each UTF-16 unit in logical order (a pair's width lies on its units).
  std::vector<int> UnitWidths() const {
    std::vector<int> widths(static_cast<size_t>(length_), 0);
    if (ssa_) ScriptStringGetLogicalWidths(ssa_, widths.data());
    return widths;
  }
  void Draw(int x, int y, const RECT& clip) const {
    if (ssa_) ScriptStringOut(ssa_, x, y, ETO_CLIPPED, &clip, 0, 0, FALSE);
  }

 private:
  int length_;
  SCRIPT_STRING_ANALYSIS ssa_ = nullptr;
};

bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The lines DrawTextW makes: one with DT_SINGLELINE; otherwise a line per line break, each
// broken at its blanks to the width with DT_WORDBREAK (a word wider than the width stays whole).
std::vector<std::wstring> LaidOutLines(HDC dc, std::wstring_view text, int width, UINT flags) {
  if (flags & DT_SINGLELINE) return {std::wstring(text)};
  std::vector<std::wstring> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find_first_of(L"\r\n", start);
    const std::wstring_view paragraph = text.substr(start, end == std::wstring_view::npos ? end : end - start);
    if (!(flags & DT_WORDBREAK) || paragraph.empty()) {
      lines.emplace_back(paragraph);
    } else {
      const std::vector<int> widths = TScriptLine(dc, paragraph).UnitWidths();
      size_t from = 0;
      while (from < paragraph.size()) {
        size_t blank = std::wstring_view::npos, i = from;
        for (int used = 0; i < paragraph.size(); used += widths[i++]) {
          if (paragraph[i] == L' ') blank = i;
          else if (used + widths[i] > width && i > from) break;
        }
        size_t to = i;
        if (i < paragraph.size()) {
          to = blank != std::wstring_view::npos && blank > from ? blank : paragraph.find(L' ', i);
          if (to == std::wstring_view::npos) to = paragraph.size();
        }
        lines.emplace_back(paragraph.substr(from, to - from));
        from = paragraph.find_first_not_of(L' ', to);
        if (from == std::wstring_view::npos) break;
      }
    }
    if (end == std::wstring_view::npos) break;
    start = end + (text.compare(end, 2, L"\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

// A line wider than the width loses characters from its end, never half a pair, until it fits
// with "..." after it.
std::wstring Ellipsified(HDC dc, const std::wstring& line, int width) {
  const TScriptLine whole(dc, line);
  if (whole.Width() <= width) return line;
  const std::vector<int> widths = whole.UnitWidths();
  const int room = width - TScriptLine(dc, L"...").Width();
  size_t fits = 0;
  for (int used = 0; fits < line.size();) {
    const size_t next = fits + (fits + 1 < line.size() && IsLowSurrogate(line[fits + 1]) ? 2 : 1);
    int w = 0;
    for (size_t i = fits; i < next; ++i) w += widths[i];
    if (used + w > room) break;
    used += w;
    fits = next;
  }
  return line.substr(0, fits) + L"...";
}
}  // namespace

int DrawWideCellText(HDC dc, std::wstring_view text, RECT& r, UINT flags) {
  TEXTMETRICW metrics;
  GetTextMetricsW(dc, &metrics);
  const int lineHeight = metrics.tmHeight, width = r.right - r.left;
  std::vector<std::wstring> lines = LaidOutLines(dc, text, width, flags);
  if (flags & DT_END_ELLIPSIS)
    for (std::wstring& line : lines) line = Ellipsified(dc, line, width);
  const int height = lineHeight * static_cast<int>(lines.size());
  if (flags & DT_CALCRECT) {
    int widest = 0;
    for (const std::wstring& line : lines) widest = std::max(widest, TScriptLine(dc, line).Width());
    r.right = r.left + widest;
    r.bottom = r.top + height;
    return height;
  }
  int y = r.top;
  if ((flags & DT_SINGLELINE) && (flags & DT_VCENTER)) y = r.top + (r.bottom - r.top) / 2 - lineHeight / 2;
  else if ((flags & DT_SINGLELINE) && (flags & DT_BOTTOM)) y = r.bottom - lineHeight;
  const int top = y;
  for (const std::wstring& line : lines) {
    const TScriptLine drawn(dc, line);
    const int x = flags & DT_RIGHT    ? r.right - drawn.Width()
                  : flags & DT_CENTER ? r.left + (width - drawn.Width()) / 2
                                      : r.left;
    drawn.Draw(x, y, r);
    y += lineHeight;
  }
  // As DrawTextW answers: placed lower, the distance from the top to the text's bottom.
  return top == r.top ? height : y - r.top;
}
