// The notations of the assembler's numbers, one table for the scanner and for the numbers of
// the command line and the controls: 0x1F, 1FH, 17O, 17Q, 101B, 0b101, 017 (octal), 15D, 15,
// in any case.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// The value of a text that one notation takes whole, its low 32 bits when it is longer; none
// when no notation does (what the scanner reports as an illegal digit).
std::optional<std::int32_t> read_number(std::string_view text);

// A number of the command line or a control: a minus sign allowed before it; none when the rest
// is not a number whole (a blank too), or needs more than 32 bits.
std::optional<std::int32_t> read_signed_number(std::string_view text);
