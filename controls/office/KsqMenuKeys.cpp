/*
 * Builds short-cut texts from key names the caller supplies, and sets the letter case of such
 * names; neither function calls the other.
 */
#include "KsqMenuKeys.h"

#include "SysUtils.h"

namespace {
constexpr uint8_t kF1 = 0x70, kF24 = 0x87;
constexpr uint8_t kShift = 0x10, kControl = 0x11, kAlt = 0x12;

struct TModifier {
  uint16_t Bit;
  uint8_t Key;
};
// Innermost first: each name goes in front of what is there.
constexpr TModifier kModifiers[] = {{0x2000, kShift}, {0x4000, kControl}, {0x8000, kAlt}};
}  // namespace

std::string CapitaliseKeyName(std::string_view name) {
  if (name.empty()) return {};
  std::string s = std::string(1, name[0]) + AnsiLowerCase(name.substr(1));
  if (size_t open = s.find('('); open != std::string::npos && open + 1 < s.size())
    s = s.substr(0, open + 1) + AnsiUpperCase(s.substr(open + 1, 1)) + s.substr(open + 2);
  return s;
}

// For 0x6070 the low byte gives F1, 0x2000 puts Shift in front and 0x4000 then puts Ctrl before
// that: Ctrl+Shift+F1 with English names.
std::string IntlShortCutText(uint16_t shortCut, const TKeyNameSource& keyName) {
  const auto key = uint8_t(shortCut & 0xFF);
  std::string text = key >= kF1 && key <= kF24 ? "F" + std::to_string(key - kF1 + 1) : keyName(key);
  for (const TModifier& m : kModifiers)
    if (shortCut & m.Bit) text = keyName(m.Key) + "+" + text;
  return text;
}
