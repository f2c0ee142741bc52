// The decoder of the programmer's information block: its version and the text
// lines of its BYTE, WORD, DWORD and STRING items. The block comes from the
// device, so the decoder never reads beyond it whatever its bytes say.
#pragma once

#include "FirmwareContract.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// "VERSION:$" with the block version in 8 hex digits, then one line per item:
// "BYTE:", "WORD:" or "DWORD:" with the value in decimal, "STRING:" with the text.
std::vector<std::string> DecodeInfoBlock(std::span<const std::uint8_t, InfoBlockSize> Block);
