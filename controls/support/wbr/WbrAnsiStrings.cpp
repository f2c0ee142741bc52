/*
 * Answers case questions about single characters from four 256-entry tables. CharTables fills them
 * on first use by asking ReadCharInfo about each code, and the small query functions then only
 * index them through Code. StripPrefix stands apart and uses no table.
 */
#include "WbrAnsiStrings.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "SysUtils.h"
#endif

namespace {
struct CharInfo {
  uint16_t Type;
  uint8_t Lower, Upper;
};

// The one place that asks the system: the user's locale on Windows; elsewhere the class
// library's code page 1252 case pairs stand in for it.
CharInfo ReadCharInfo(uint8_t code) {
  char c = static_cast<char>(code);
#ifdef _WIN32
  WORD type = 0;
  GetStringTypeExA(LOCALE_USER_DEFAULT, CT_CTYPE1, &c, 1, &type);
  char lower = c, upper = c;
  CharLowerBuffA(&lower, 1);
  CharUpperBuffA(&upper, 1);
#else
  char lower = AnsiLowerChar(c), upper = AnsiUpperChar(c);
  // Only the case bits are formed here: 'A' has a different lower case and gives kCharUpper, '1'
  // has neither and gives 0.
  uint16_t type = lower != c ? kCharUpper : upper != c ? kCharLower : 0;
#endif
  return {static_cast<uint16_t>(type), static_cast<uint8_t>(lower), static_cast<uint8_t>(upper)};
}

TWbrCharTables BuildTables() {
  TWbrCharTables t;
  for (int code = 0; code < 256; ++code) {
    CharInfo info = ReadCharInfo(static_cast<uint8_t>(code));
    t.Types[code] = info.Type;
    t.Lower[code] = info.Lower;
    t.Upper[code] = info.Upper;
    t.Swap[code] = (info.Type & kCharUpper) ? info.Lower : (info.Type & kCharLower) ? info.Upper : uint8_t(code);
  }
  return t;
}

// Where char is signed, 0xE4 would index at -28 without this cast.
uint8_t Code(char c) { return static_cast<uint8_t>(c); }
}  // namespace

const TWbrCharTables& CharTables() {
  // Initialised once even if threads race to the first call; a later locale change is not picked
  // up.
  static const TWbrCharTables tables = BuildTables();
  return tables;
}

bool CharIsUpper(char c) { return CharTables().Types[Code(c)] & kCharUpper; }
bool CharIsLower(char c) { return CharTables().Types[Code(c)] & kCharLower; }
char ToLowerChar(char c) { return static_cast<char>(CharTables().Lower[Code(c)]); }
char ToUpperChar(char c) { return static_cast<char>(CharTables().Upper[Code(c)]); }
char SwapCaseChar(char c) { return static_cast<char>(CharTables().Swap[Code(c)]); }

std::string StripPrefix(std::string_view prefix, std::string_view text) {
  if (text.starts_with(prefix)) text.remove_prefix(prefix.size());
  return std::string(text);
}
