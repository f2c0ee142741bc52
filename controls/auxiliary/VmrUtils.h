// The auxiliary library's free routines: texts, two reversible text encodings (a keyed
// byte cipher and a printable six-bit form, used by the INI control), folders, and the
// frame widths of the border styles. Texts are 8-bit (code page 1252) strings.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "TypInfo.h"

// Where a file of the library lives: the Windows folder, the system folder, the program's
// folder, or a fixed path given in full.
enum TVmrPathPrefix : uint8_t { ppWindows, ppSystem, ppProgram, ppFixed };
CLASSLIB_ENUM(TVmrPathPrefix, "ppWindows", "ppSystem", "ppProgram", "ppFixed")

// The standard border styles of the library's controls.
enum TVmrBorderStyle : uint8_t {
  lsNone,
  lsSingle,
  lsLowered,
  lsRaised,
  lsRaisedspb,
  lsLoweredspb,
  lsRaisedExt,
  lsLoweredExt,
  lsFrameInset,
  lsFrameOffset,
  lsWindowBorder,
  lsSingleRaised,
  lsSingleLowered,
  lsDoubleRaised,
  lsDoubleLowered
};
CLASSLIB_ENUM(TVmrBorderStyle, "lsNone", "lsSingle", "lsLowered", "lsRaised", "lsRaisedspb", "lsLoweredspb",
              "lsRaisedExt", "lsLoweredExt", "lsFrameInset", "lsFrameOffset", "lsWindowBorder", "lsSingleRaised",
              "lsSingleLowered", "lsDoubleRaised", "lsDoubleLowered")

// The pixels a border style takes on each side: 0, 1 or 2.
int FrameWidth(TVmrBorderStyle style);

// Empty, or spaces only.
bool IsBlankText(std::string_view text);
// A blank text, or one not ending in "\", gets one; others are returned unchanged.
std::string AddTrailingBackslash(std::string_view text);
// A text that is not blank loses one trailing "\"; others are returned unchanged.
std::string RemoveTrailingBackslash(std::string_view text);
// The text's characters, or null for the empty text (for system calls that take "none").
const char* StrPtrOrNil(const std::string& text);
// The smallest of the values (0 for none).
long double MinOfReals(std::initializer_list<long double> values);

// A byte stream cipher: each byte is XORed with the high byte of a 16-bit running key that
// the encoded byte advances, so both directions compute the same keys. Output and input
// have the same length; decoding with another key does not restore the text.
std::string KeyedEncode(std::string_view text, uint16_t key);
std::string KeyedDecode(std::string_view text, uint16_t key);

// Any bytes as printable text: the length in decimal, ":", then four characters between
// '0' and 'o' for every three bytes (the input padded with spaces). "abc" gives "3:HF9S".
std::string SixBitEncode(std::string_view text);
// The inverse. A text without ":", a length that is not a number or is negative, a body
// whose length is not a multiple of four, or a character outside '0'..'o' raises
// EConvertError (the encoder never writes any of them).
std::string SixBitDecode(std::string_view text);

#ifdef _WIN32
// The path of the program's executable file.
std::string ProgramFileName();
// The system's folders (no trailing "\"), and the program's (with it).
std::string VmrWindowsFolder();
std::string SystemFolder();
std::string AppFolder();
// The folder of a prefix with or without a trailing "\"; ppFixed gives the empty text.
std::string BuildPathPrefix(TVmrPathPrefix prefix, bool withBackslash);
#endif
