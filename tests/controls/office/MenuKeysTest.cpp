// The styled menus' short-cut texts from key names: capitalising, and the order of the
// modifier names. Portable, so it also runs under the sanitizers.
#include <gtest/gtest.h>

#include <map>

#include "KsqMenuKeys.h"

namespace {

TEST(MenuKeys, KeyNamesAreCapitalisedWithoutReadingPastTheirEnd) {
  struct Case {
    const char* Name;
    const char* Want;
  };
  const Case cases[] = {
      {"", ""},
      {"a", "a"},
      {"ENTER", "Enter"},
      {"PAGE DOWN", "Page down"},
      {"NUM 5 (keypad)", "Num 5 (Keypad)"},
      {"(", "("},
      {"KEY(", "Key("},
      {"()", "()"},
      {"((A", "((a"},
      {"\xC9TAT", "\xC9tat"},  // code page 1252 letters are lowered too
  };
  for (const Case& c : cases) EXPECT_EQ(CapitaliseKeyName(c.Name), c.Want) << c.Name;
}

TEST(MenuKeys, InternationalTextsPutTheModifierNamesInFront) {
  const std::map<uint8_t, std::string> names = {
      {0x10, "Umschalt"}, {0x11, "Strg"}, {0x12, "Alt"}, {'A', "A"}, {0x2E, "Entf"}};
  auto keyName = [&](uint8_t key) {
    auto it = names.find(key);
    return it == names.end() ? std::string() : it->second;
  };
  struct Case {
    uint16_t ShortCut;
    const char* Want;
  };
  const Case cases[] = {
      {0x6000 | 0x74, "Strg+Umschalt+F5"},    // Ctrl+Shift+F5
      {0x8000 | 0x7B, "Alt+F12"},             // Alt+F12
      {0xE000 | 'A', "Alt+Strg+Umschalt+A"},  // all three
      {0x4000 | 0x2E, "Strg+Entf"},
      {0x0200 | 'A', "A"},  // the Windows key is not shown
      {0x87, "F24"},
      {0x4000 | 0x07, "Strg+"},  // a key without a name
  };
  for (const Case& c : cases) EXPECT_EQ(IntlShortCutText(c.ShortCut, keyName), c.Want) << std::hex << c.ShortCut;
}

}  // namespace
