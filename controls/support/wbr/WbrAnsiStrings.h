// Character tables of the user's locale for the 256 codes of the system's single-byte code
// page: type-1 classification and lower, upper and swapped case. Built once (at unit start,
// or at first use) and read-only afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Type-1 classification bits (CT_CTYPE1).
enum : uint16_t { kCharUpper = 0x0001, kCharLower = 0x0002 };

struct TWbrCharTables {
  std::array<uint16_t, 256> Types{};
  std::array<uint8_t, 256> Lower{};
  std::array<uint8_t, 256> Upper{};
  // The lower case of upper-case letters, the upper case of lower-case ones, else the code.
  std::array<uint8_t, 256> Swap{};
};

const TWbrCharTables& CharTables();

bool CharIsUpper(char c);
bool CharIsLower(char c);
char ToLowerChar(char c);
char ToUpperChar(char c);
char SwapCaseChar(char c);
// The text after the prefix when it begins with it (exact comparison), else the text.
std::string StripPrefix(std::string_view prefix, std::string_view text);
