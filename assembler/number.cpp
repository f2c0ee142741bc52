#include "number.h"

#include <cctype>
#include <cstdint>

namespace {

// A notation: a start, one of the letters that may end it, the base of the digits between.
// Tried in this order, the first that takes the whole text gives its value: "0b1" is binary,
// "0b1h" hexadecimal, "01b" binary, "017" octal.
struct Notation {
  std::string_view start;
  std::string_view ends;  // empty: no letter ends it
  unsigned base;
  bool digits_may_be_none;  // "0" alone is octal 0
};

// One notation a row, in the order they are tried.
// clang-format off
constexpr Notation kNotations[] = {
    {"0x", "", 16, false},
    {"0b", "", 2, false},
    {"", "h", 16, false},
    {"", "oq", 8, false},
    {"", "b", 2, false},
    {"0", "", 8, true},
    {"", "d", 10, false},
    {"", "", 10, false},
};
// clang-format on

char folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool starts_with(std::string_view text, std::string_view start) {
  if (text.size() < start.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i)
    if (folded(text[i]) != start[i]) return false;
  return true;
}

unsigned digit_value(char c) {
  c = folded(c);
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'z') return static_cast<unsigned>(c - 'a' + 10);
  return 99;
}

// The digits' value: its low 32 bits, and whether it needs more.
struct Digits {
  std::uint32_t low = 0;
  bool beyond_32_bits = false;
};

std::optional<Digits> read_in(const Notation& notation, std::string_view text) {
  if (!starts_with(text, notation.start)) return std::nullopt;
  std::string_view digits = text.substr(notation.start.size());
  if (!notation.ends.empty()) {
    if (digits.empty() || notation.ends.find(folded(digits.back())) == std::string_view::npos) return std::nullopt;
    digits.remove_suffix(1);
  }
  if (digits.empty() && !notation.digits_may_be_none) return std::nullopt;
  Digits value;
  for (char c : digits) {
    const unsigned digit = digit_value(c);
    if (digit >= notation.base) return std::nullopt;
    const std::uint64_t next = std::uint64_t{value.low} * notation.base + digit;
    value.beyond_32_bits = value.beyond_32_bits || next > UINT32_MAX;
    value.low = static_cast<std::uint32_t>(next);
  }
  return value;
}

std::optional<Digits> read_digits(std::string_view text) {
  // Every notation starts with a decimal digit (a letter would start a name).
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front()))) return std::nullopt;
  for (const Notation& notation : kNotations)
    if (const std::optional<Digits> value = read_in(notation, text)) return value;
  return std::nullopt;
}

}  // namespace

std::optional<std::int32_t> read_number(std::string_view text) {
  const std::optional<Digits> value = read_digits(text);
  if (!value) return std::nullopt;
  return static_cast<std::int32_t>(value->low);
}

std::optional<std::int32_t> read_signed_number(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  const std::optional<Digits> value = read_digits(text);
  if (!value || value->beyond_32_bits) return std::nullopt;
  return static_cast<std::int32_t>(negative ? 0u - value->low : value->low);
}
