// Base64 (the standard alphabet, "=" padding): the encoder writes lines of 76 characters
// (57 input bytes) separated by CR LF; the decoder works piece by piece, carrying a
// partial group between calls, and refuses text that is not Base64.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// 0 for 0; else 4 * ((n + 2) / 3) characters plus a CR LF between each two lines.
size_t Base64EncodedSize(size_t n);
// An upper bound of the bytes that n characters decode to.
size_t Base64DecodedSize(size_t n);

// Writes exactly Base64EncodedSize(count) characters to output; no CR LF after the last line.
void Base64Encode(const void* input, size_t count, char* output);
std::string Base64EncodeText(std::string_view text);
// One line of any length, no line breaks (names, values that must stay on one line).
std::string Base64EncodeLine(std::string_view data);

// What a partial group carries between Base64DecodePart calls.
struct TBase64Pending {
  uint32_t Bits = 0;  // the valid characters' 6-bit values, newest lowest
  int Count = 0;      // valid characters in the partial group (0 to 3)
  int Padding = 0;    // "=" seen; after it only one more "=" and blanks may follow
};

// Decodes a piece of text into output (room for Base64DecodedSize(count) bytes) and returns
// the bytes written. CR, LF, tab and blank are skipped; any other byte that is not of the
// alphabet, or anything after the first "=" but one more "=" (and blanks) raise
// EConvertError "Invalid Base64 text".
size_t Base64DecodePart(const char* input, size_t count, uint8_t* output, TBase64Pending& pending);
// Finishes the partial group: 3 characters give 2 bytes, 2 give 1, none nothing; a lone
// character cannot be a byte and raises EConvertError.
size_t Base64DecodeEnd(uint8_t* output, TBase64Pending& pending);
std::string Base64DecodeText(std::string_view text);
