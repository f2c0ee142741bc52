// Short-cut texts from the keyboard's own key names, as the styled menus show them when
// IntlKeybShortCuts is on. Portable: the names come from the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Keeps the first character, lowers the rest (code page 1252) and raises the character
// after the first "(" when there is one.
std::string CapitaliseKeyName(std::string_view name);

// The keyboard's name of a virtual key (empty when it has none).
using TKeyNameSource = std::function<std::string(uint8_t key)>;

// "F" and the number for F1 to F24, else the key's name; then the names of Shift, Ctrl
// and Alt in front as their bits (0x2000, 0x4000, 0x8000) ask, each with "+", so that the
// text reads Alt+Ctrl+Shift+key. The Windows-key bit is not shown.
std::string IntlShortCutText(uint16_t shortCut, const TKeyNameSource& keyName);
