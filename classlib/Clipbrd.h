// The clipboard's text (CF_TEXT), as controls read and write it for their users.
#pragma once

#include <string>

// Empty when the clipboard holds no text or cannot be opened. The text ends at its first
// zero byte and never runs past its block, whatever the block holds.
std::string ClipboardText();
// Replaces the clipboard's contents with the text; false when the clipboard cannot be had.
bool SetClipboardText(const std::string& text);
