/*
 * Splits a file's bytes into encoding, text and leftover bytes, and joins them again. DecodeText
 * picks the encoding by the mark and turns UTF-16 into UTF-8; EncodeText reverses this, given the
 * same encoding and rest. Both directions work one character at a time through NextCharacter and
 * AppendUtf8, which the code page conversions use as well.
 */
#include "TextEncoding.h"

#include <cstdint>

#include "SysUtils.h"

namespace {
struct Mark {
  TTextEncoding Encoding;
  std::string_view Bytes;
};
// Longest first: no mark is the start of another here, but the order keeps it so.
constexpr Mark kMarks[] = {
    {TTextEncoding::Utf8, "\xEF\xBB\xBF"},
    {TTextEncoding::Utf16LE, "\xFF\xFE"},
    {TTextEncoding::Utf16BE, "\xFE\xFF"},
};
constexpr uint32_t kReplacement = 0xFFFD;

// A lone surrogate is written as its three bytes too, so UTF-16 that pairs badly still comes
// back as it was.
void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // Four bits, then six and six: U+20AC becomes E2 82 AC.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The character at i, i moved past it; a byte that starts no character is the replacement.
uint32_t NextCharacter(std::string_view text, size_t& i) {
  // The caller ensures i is inside the text. Only the lead byte is consumed here, so after a
  // malformed sequence decoding resumes at the very next byte, and a caller's loop still always
  // advances.
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  // The number of continuation bytes the lead calls for; -1 for a stray continuation byte (0x80 to
  // 0xBF) or a lead of 0xF8 and above.
  const int extra = lead >= 0xF8 ? -1 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0 || i + static_cast<size_t>(extra) > text.size()) return kReplacement;
  // Keeps the lead's payload bits: the mask is 0x1F, 0x0F or 0x07 for one, two or three further
  // bytes.
  uint32_t c = lead & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
    if ((next & 0xC0) != 0x80) return kReplacement;
    c = (c << 6) | (next & 0x3F);
  }
  // The shortest form only: a longer one would hide a character (a control, a "=") in bytes
  // that look like none.
  constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  // C0 BD would give 0x3D, below the least value 0x80 for two bytes, so it is refused. Surrogate
  // values pass, because AppendUtf8 writes lone ones that must be read back.
  if (c < kLeast[extra] || c > 0x10FFFF) return kReplacement;
  i += static_cast<size_t>(extra);
  return c;
}

uint32_t UnitAt(std::string_view bytes, size_t i, bool bigEndian) {
  const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
  return bigEndian ? (a << 8) | b : (b << 8) | a;
}

// Every whole unit; the half unit at an odd end is left to the caller.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size() / 2);
  size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    uint32_t c = UnitAt(bytes, i, bigEndian);
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
      const uint32_t low = UnitAt(bytes, i + 2, bigEndian);
      if (low >= 0xDC00 && low < 0xE000) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The low unit is then skipped; a high
        // surrogate without a low one falls through and is written alone.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    AppendUtf8(out, c);
  }
  return out;
}

void AppendUnit(std::string& out, uint32_t unit, bool bigEndian) {
  const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
  out += bigEndian ? high : low;
  out += bigEndian ? low : high;
}

std::string Utf8ToUtf16(std::string_view text, bool bigEndian) {
  std::string out;
  // Enough for any input: one byte yields at most one unit, and a four-byte character yields two.
  out.reserve(2 * text.size());
  for (size_t i = 0; i < text.size();) {
    const uint32_t c = NextCharacter(text, i);
    if (c < 0x10000) {
      AppendUnit(out, c, bigEndian);
    } else {
      AppendUnit(out, 0xD800 + ((c - 0x10000) >> 10), bigEndian);
      AppendUnit(out, 0xDC00 + ((c - 0x10000) & 0x3FF), bigEndian);
    }
  }
  return out;
}
}  // namespace

TTextEncoding DecodeText(std::string_view bytes, std::string& text, std::string& rest) {
  rest.clear();
  for (const Mark& mark : kMarks) {
    if (!bytes.starts_with(mark.Bytes)) continue;
    std::string_view body = bytes.substr(mark.Bytes.size());
    if (mark.Encoding == TTextEncoding::Utf8) {
      text = std::string(body);
    } else {
      // Clearing the lowest bit rounds down to whole units: of 5 bytes, 4 are converted and the
      // last goes to rest.
      rest = std::string(body.substr(body.size() & ~size_t{1}));
      text = Utf16ToUtf8(body.substr(0, body.size() - rest.size()), mark.Encoding == TTextEncoding::Utf16BE);
    }
    return mark.Encoding;
  }
  text = std::string(bytes);
  return TTextEncoding::Ansi;
}

std::string EncodeText(TTextEncoding encoding, std::string_view text, std::string_view rest) {
  std::string out;
  for (const Mark& mark : kMarks) {
    if (mark.Encoding != encoding) continue;
    out = mark.Bytes;
    out += encoding == TTextEncoding::Utf8 ? std::string(text) : Utf8ToUtf16(text, encoding == TTextEncoding::Utf16BE);
  }
  // No mark in the table has the Ansi encoding, so the loop left out empty and the text is taken
  // unconverted.
  if (encoding == TTextEncoding::Ansi) out = text;
  return out += rest;
}

std::string AnsiToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t c : AnsiToWide(text)) AppendUtf8(out, static_cast<uint32_t>(c));
  return out;
}

std::string Utf8ToAnsi(std::string_view text) {
  std::wstring wide;
  wide.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const uint32_t c = NextCharacter(text, i);
    // A character above 0xFFFF does not fit one 16-bit wchar_t, so it becomes '?' here, before
    // WideToAnsi sees it.
    wide += static_cast<wchar_t>(c < 0x10000 ? c : '?');
  }
  return WideToAnsi(wide);
}
