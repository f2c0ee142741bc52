// Numbers as the listing and the object files write them, appended to a line
// without printf: through printf, the numbers of a listed line cost more than all
// the rest of its work. And a typed word as a message shows it.
#pragma once
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

// Upper-case hex digits of value, zero-padded to at least `digits`, as "%0*X" writes it.
inline void append_hex(std::string& text, std::uint32_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  int shown = 1;
  while (shown < 8 && (value >> (4 * shown)) != 0) ++shown;
  if (shown < digits) shown = digits;
  for (int shift = 4 * (shown - 1); shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 0xF];
}

// An address in a listing column of `digits` hex digits, taken to that many as the
// column's other values are: a counter at the end of its address space (one past
// its last byte) keeps the columns.
inline void append_address(std::string& text, std::uint32_t address, int digits) {
  append_hex(text, address & ((std::uint32_t{1} << (4 * digits)) - 1), digits);
}

// value in decimal, padded with blanks to at least `width`, on the left as "%*d"
// writes it, or on the right as "%-*d" does.
inline void append_decimal(std::string& text, std::int32_t value, int width, bool left = false) {
  char digits[16];
  const auto length = static_cast<int>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
  const std::size_t padding = length < width ? static_cast<std::size_t>(width - length) : 0;
  if (!left) text.append(padding, ' ');
  text.append(digits, static_cast<std::size_t>(length));
  if (left) text.append(padding, ' ');
}

// A word as typed, in quotes, for a message: a blank at its ends is seen, and a control byte
// (a NUL too), the quote and the backslash are escaped (\x09, \', \\) rather than sent raw
// to the console or cutting the message short.
inline std::string quoted(std::string_view word) {
  std::string text = "'";
  for (const char c : word) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\'' || c == '\\') {
      text += '\\';
      text += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      text += "\\x";
      append_hex(text, byte, 2);
    } else {
      text += c;
    }
  }
  return text + "'";
}
