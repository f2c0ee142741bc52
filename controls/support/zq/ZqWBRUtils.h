// Hexadecimal texts, obscured stored values, words of a text and raw memory blocks: the
// small routines under the INI store (hexadecimal values), the form placement (position
// texts) and the stored values (obscured keys).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Two upper-case hexadecimal digits per byte, in buffer order.
std::string BytesToHex(const void* buffer, size_t size);
// Decodes min(size, length / 2) bytes (an odd length gets a leading "0") and returns that
// count. A pair must be two hexadecimal digits; anything else raises EConvertError.
size_t HexToBytes(std::string_view text, void* buffer, size_t size);
// Each character combined by exclusive-or with the key's character at its index modulo the
// key's length (unchanged for an empty key), as two lower-case hexadecimal digits.
std::string XorToHex(std::string_view key, std::string_view text);
// The reverse: each complete pair (a trailing odd digit ignored; a pair that is no
// hexadecimal number counts as a blank) combined with the key as one character.
std::string XorFromHex(std::string_view key, std::string_view hex);

// The 1-based position of the n-th word (a maximal run of characters not in delimiters);
// 0 when there are fewer words.
int WordStart(int n, std::string_view text, std::string_view delimiters);
// The n-th word; empty when there is none.
std::string NthWord(int n, std::string_view text, std::string_view delimiters);

// A zero-filled block, or none for a size of 0 or less; FreeBlock frees it and clears the
// reference (nothing for none).
void* AllocBlock(int64_t size);
void FreeBlock(void*& block);
bool SameBytes(const void* a, const void* b, size_t count);
inline void* OffsetPointer(void* p, ptrdiff_t n) { return static_cast<uint8_t*>(p) + n; }
void CopyBytes(void* destination, const void* source, size_t count);
