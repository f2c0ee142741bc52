// Text routines the support components share. Texts are 8-bit (code page 1252) strings;
// positions are 1-based, offsets 0-based.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TStrings;

std::string EnsurePrefix(std::string_view prefix, std::string_view text);
std::string EnsureSuffix(std::string_view suffix, std::string_view text);
// The first count characters (all when the text is shorter; empty for count <= 0).
std::string LeftPart(std::string_view text, int count);
// The characters from the 1-based position to the end.
std::string RestFrom(std::string_view text, int position);
// Shortens the text to the characters before its first zero (after system calls that
// fill a preset buffer).
void CutAtZero(std::string& text);

enum TReplaceFlag : unsigned { rfReplaceAll = 1, rfIgnoreCase = 2 };
// Replaces the first (or with rfReplaceAll every non-overlapping) occurrence of search,
// left to right, comparing through the locale's upper case with rfIgnoreCase. An empty
// search raises EWbrError "Search string cannot be blank" unless the text is empty too, which
// then becomes the replacement.
void ReplaceText(std::string& text, std::string_view search, std::string_view replacement, unsigned flags);
// The 1-based position of search in text from start on, ignoring the locale's letter case;
// 0 when absent, when either is empty or when start is below 1.
int FindTextNoCase(std::string_view search, std::string_view text, int start);
// Clears the list and adds the parts of text between separators; empty parts only when
// keepEmpty, an empty last part never. An empty separator splits nothing.
void SplitToList(std::string_view text, std::string_view separator, TStrings* list, bool keepEmpty);
// Copies count bytes from source at sourceOffset into dest at destOffset (0-based); a range
// that leaves either text raises EWbrError and copies nothing.
void CopyCharsInto(std::string_view source, int sourceOffset, std::string& dest, int destOffset, int count);
// The bytes of data as one line of standard Base64 with "=" padding.
std::string EncodeBase64(std::string_view data);
