/*
 * Provides small text helpers, border widths and two reversible encodings. The keyed cipher keeps
 * the length but can produce any byte value; the six-bit form makes such bytes printable at the
 * cost of four characters for three bytes. The routines keep no state between calls, and malformed
 * six-bit text ends in an exception that quotes the whole text.
 */
#include "VmrUtils.h"

#include <algorithm>

#include "SysUtils.h"

namespace {
constexpr const char* kInvalidSixBitText = "'%s' is not a valid six-bit text";

[[noreturn]] void InvalidSixBitText(std::string_view text) { throw EConvertError(Format(kInvalidSixBitText, {text})); }

bool EndsWithBackslash(std::string_view text) { return !text.empty() && text.back() == '\\'; }

// The recurrence in unsigned arithmetic: modulo 65536 it is the 16-bit one, without a
// signed overflow on the way.
uint16_t NextKey(uint16_t key, uint8_t encoded) {
  // Wrapping at 32 bits does no harm, as 65536 divides 2^32. Key 1000 and encoded byte 66 give
  // 1066 * 77009 + 56134 = 82147728, which is 31120 modulo 65536.
  return static_cast<uint16_t>((uint32_t(encoded) + key) * 77009u + 56134u);
}

constexpr char kFirstSixBitChar = '0';
constexpr char kLastSixBitChar = kFirstSixBitChar + 63;

// The mask drops the higher bits, so callers can pass a shifted group as it is.
char SixBitChar(uint32_t value) { return static_cast<char>(kFirstSixBitChar + (value & 63)); }

uint32_t SixBitValue(char c, std::string_view text) {
  // Bytes from 0x80 up fail one of the two tests whether char is signed or not.
  if (c < kFirstSixBitChar || c > kLastSixBitChar) InvalidSixBitText(text);
  return static_cast<uint32_t>(c - kFirstSixBitChar);
}
}  // namespace

int FrameWidth(TVmrBorderStyle style) {
  switch (style) {
    case lsNone: return 0;
    case lsSingle:
    case lsSingleRaised:
    case lsSingleLowered: return 1;
    // Styles not listed above take 2 pixels, including a newly added one.
    default: return 2;
  }
}

bool IsBlankText(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

std::string AddTrailingBackslash(std::string_view text) {
  if (!IsBlankText(text) && EndsWithBackslash(text)) return std::string(text);
  return std::string(text) + '\\';
}

std::string RemoveTrailingBackslash(std::string_view text) {
  if (!IsBlankText(text) && EndsWithBackslash(text)) text.remove_suffix(1);
  return std::string(text);
}

const char* StrPtrOrNil(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

// std::min on an empty list is undefined, hence the test.
long double MinOfReals(std::initializer_list<long double> values) { return values.size() == 0 ? 0 : std::min(values); }

std::string KeyedEncode(std::string_view text, uint16_t key) {
  std::string out(text.size(), '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    // With key 1000 the high byte is 3, so 'A' (65) becomes 66, and that 66 moves the key on.
    out[i] = static_cast<char>(static_cast<uint8_t>(text[i]) ^ (key >> 8));
    key = NextKey(key, static_cast<uint8_t>(out[i]));
  }
  return out;
}

std::string KeyedDecode(std::string_view text, uint16_t key) {
  std::string out(text.size(), '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    out[i] = static_cast<char>(static_cast<uint8_t>(text[i]) ^ (key >> 8));
    // The key advances by the input byte, which is the encoded one here; using out[i] would lose
    // step with KeyedEncode after the first byte.
    key = NextKey(key, static_cast<uint8_t>(text[i]));
  }
  return out;
}

std::string SixBitEncode(std::string_view text) {
  std::string padded(text);
  // Empty text still gets one full group and becomes "0:8200"; the length 0 makes the decoder drop
  // it.
  if (padded.empty()) padded = std::string("  ") + '\0';
  else padded.append((3 - padded.size() % 3) % 3, ' ');
  // The unpadded length goes in front, so that padding can be told from real trailing spaces: 4
  // bytes are padded to 6 but marked "4:".
  std::string out = IntToStr(static_cast<int64_t>(text.size())) + ":";
  for (size_t i = 0; i < padded.size(); i += 3) {
    // "abc" is 0x616263, which splits into 24, 22, 9 and 35: 'H', 'F', '9', 'S'.
    uint32_t v = uint32_t(uint8_t(padded[i])) << 16 | uint32_t(uint8_t(padded[i + 1])) << 8 | uint8_t(padded[i + 2]);
    out += SixBitChar(v >> 18);
    out += SixBitChar(v >> 12);
    out += SixBitChar(v >> 6);
    out += SixBitChar(v);
  }
  return out;
}

std::string SixBitDecode(std::string_view text) {
  size_t colon = text.find(':');
  if (colon == std::string_view::npos) InvalidSixBitText(text);
  int length = StrToInt(text.substr(0, colon));
  std::string_view body = text.substr(colon + 1);
  if (length < 0 || body.size() % 4 != 0) InvalidSixBitText(text);
  std::string out;
  out.reserve(body.size() / 4 * 3);
  for (size_t i = 0; i < body.size(); i += 4) {
    uint32_t v = SixBitValue(body[i], text) << 18 | SixBitValue(body[i + 1], text) << 12 |
                 SixBitValue(body[i + 2], text) << 6 | SixBitValue(body[i + 3], text);
    out += static_cast<char>(v >> 16);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
  }
  // Cuts off the padding. A stated length above the decoded size adds nothing: "9:HF9S" gives
  // "abc".
  if (out.size() > size_t(length)) out.resize(size_t(length));
  return out;
}
