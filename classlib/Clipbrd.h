// The clipboard's text (CF_TEXT) and blocks of any format, as controls read and write them
// for their users. Every call opens and closes the clipboard itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Empty when the clipboard holds no text or cannot be opened. The text ends at its first
// zero byte and never runs past its block, whatever the block holds.
std::string ClipboardText();
// Replaces the clipboard's contents with the text; false when the clipboard cannot be had.
bool SetClipboardText(const std::string& text);
// The whole block of a format; empty when it is absent or the clipboard cannot be opened.
std::vector<uint8_t> ClipboardBlock(unsigned format);
// Adds a block of the bytes under the format, beside what the clipboard holds, opened for the
// window (a HWND, may be null); false, with the block freed, when the clipboard cannot be had
// or refuses it.
bool AddClipboardBlock(unsigned format, const void* data, size_t size, void* window);
