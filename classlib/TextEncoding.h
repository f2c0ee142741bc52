// The encodings a text file comes in, told by its byte-order mark, and the way back, so a
// text read in one encoding is written in the same. Texts of the program are in its code page
// (that of AnsiToWide); a text read from a file with a mark is kept as UTF-8, which holds
// every character the file can.
#pragma once

#include <string>
#include <string_view>

enum class TTextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

// The encoding the bytes begin with (Ansi without a mark) and the text after the mark: the
// bytes themselves for Ansi, UTF-8 for the others. Bytes at the end that make no character
// (half a UTF-16 unit) go to rest, so they can be written back as they were.
TTextEncoding DecodeText(std::string_view bytes, std::string& text, std::string& rest);
// The bytes of the text in the encoding, its mark first and rest last.
std::string EncodeText(TTextEncoding encoding, std::string_view text, std::string_view rest = {});

// Between the program's code page and UTF-8; characters the code page lacks become '?'.
std::string AnsiToUtf8(std::string_view text);
std::string Utf8ToAnsi(std::string_view text);
