/*
 * Converts bytes to and from hexadecimal text, combines texts with a repeating key, finds words
 * between delimiters and handles raw memory blocks. The routines keep no state between calls. Both
 * decoders read their digits through HexPair but treat a bad pair differently: HexToBytes throws,
 * while XorFromHex carries on with a blank. NthWord builds on WordStart, whose 0 means that there
 * is no such word.
 */
#include "ZqWBRUtils.h"

#include <cstdlib>
#include <cstring>

#include "SysUtils.h"

namespace {
constexpr char kUpperDigits[] = "0123456789ABCDEF";
constexpr char kLowerDigits[] = "0123456789abcdef";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A pair of hexadecimal digits as a byte; -1 for anything else (signs and blanks too).
int HexPair(char high, char low) {
  // For example '7' and 'F' give 7 * 16 + 15 = 127. The result is an int so that -1 stays apart
  // from the byte 255.
  int h = HexDigit(high), l = HexDigit(low);
  return h < 0 || l < 0 ? -1 : h * 16 + l;
}

void AppendHex(std::string& out, uint8_t byte, const char* digits) {
  out += digits[byte >> 4];
  out += digits[byte & 15];
}

// The test for an empty key also keeps i % key.size() from dividing by zero; combining with 0
// leaves the character as it is.
uint8_t KeyByte(std::string_view key, size_t i) { return key.empty() ? 0 : static_cast<uint8_t>(key[i % key.size()]); }

bool IsDelimiter(char c, std::string_view delimiters) { return delimiters.find(c) != std::string_view::npos; }
}  // namespace

std::string BytesToHex(const void* buffer, size_t size) {
  std::string out;
  out.reserve(2 * size);
  auto* bytes = static_cast<const uint8_t*>(buffer);
  for (size_t i = 0; i < size; ++i) AppendHex(out, bytes[i], kUpperDigits);
  return out;
}

size_t HexToBytes(std::string_view text, void* buffer, size_t size) {
  // "ABC" becomes "0ABC" and decodes to the bytes 0A and BC.
  std::string even = text.size() % 2 ? "0" + std::string(text) : std::string(text);
  size_t count = std::min(size, even.size() / 2);
  auto* out = static_cast<uint8_t*>(buffer);
  for (size_t i = 0; i < count; ++i) {
    int v = HexPair(even[2 * i], even[2 * i + 1]);
    // The pairs before the bad one are already in the buffer when this is thrown.
    if (v < 0) throw EConvertError(Format(SysConst::SInvalidInteger, {"$" + even.substr(2 * i, 2)}));
    out[i] = static_cast<uint8_t>(v);
  }
  return count;
}

std::string XorToHex(std::string_view key, std::string_view text) {
  std::string out;
  out.reserve(2 * text.size());
  // With the key "K" (4B) the text "A" (41) gives 0A, written "0a"; XorFromHex with the same key
  // turns it back into "A".
  for (size_t i = 0; i < text.size(); ++i)
    AppendHex(out, static_cast<uint8_t>(static_cast<uint8_t>(text[i]) ^ KeyByte(key, i)), kLowerDigits);
  return out;
}

std::string XorFromHex(std::string_view key, std::string_view hex) {
  std::string out;
  for (size_t i = 0; 2 * i + 1 < hex.size(); ++i) {
    int v = HexPair(hex[2 * i], hex[2 * i + 1]);
    // A bad pair still yields one character and uses up one key position, so the pairs after it
    // stay in step with the key.
    out += static_cast<char>((v < 0 ? ' ' : v) ^ KeyByte(key, i));
  }
  return out;
}

int WordStart(int n, std::string_view text, std::string_view delimiters) {
  int words = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    bool starts = !IsDelimiter(text[i], delimiters) && (i == 0 || IsDelimiter(text[i - 1], delimiters));
    // In "ab, cd" with the delimiters ", " the second word starts at index 4, so the result is 5.
    // The count is at least 1 when compared, so an n of 0 or less finds nothing.
    if (starts && ++words == n) return static_cast<int>(i + 1);
  }
  return 0;
}

std::string NthWord(int n, std::string_view text, std::string_view delimiters) {
  int start = WordStart(n, text, delimiters);
  if (start == 0) return {};
  std::string_view rest = text.substr(static_cast<size_t>(start - 1));
  size_t end = 0;
  while (end < rest.size() && !IsDelimiter(rest[end], delimiters)) ++end;
  return std::string(rest.substr(0, end));
}

// The result is also null when calloc cannot get the memory.
void* AllocBlock(int64_t size) { return size <= 0 ? nullptr : std::calloc(1, static_cast<size_t>(size)); }

void FreeBlock(void*& block) {
  std::free(block);
  block = nullptr;
}

bool SameBytes(const void* a, const void* b, size_t count) { return count == 0 || std::memcmp(a, b, count) == 0; }

void CopyBytes(void* destination, const void* source, size_t count) {
  // memmove allows the two ranges to overlap.
  if (count) std::memmove(destination, source, count);
}
