// Delimited text as the grid imports it: the delimiter a file's first two lines suggest, and
// the fields of one line. Portable (no windows), so its tables, sanitizers and fuzz target
// run natively; the grid's import (KsqGridImport.cpp) writes the fields into cells.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The candidates in the order they are tried: comma, semicolon, number sign, TAB, vertical
// bar, at sign, asterisk, minus, plus, ampersand.
inline constexpr std::array<char, 10> kCsvDelimiters{',', ';', '#', '\t', '|', '@', '*', '-', '+', '&'};

// The candidate both lines hold equally often as lone runs, else as plain occurrences, else
// the one either line holds most often; earlier candidates win ties. '\0' when none occurs.
char DetectCsvDelimiter(std::string_view first, std::string_view second);

// The fields of one line. A field that starts with a double quote ends at the first lone
// quote, its doubled quotes made single; an unquoted one ends at the delimiter, its quotes
// undoubled and single ones dropped; the last field loses one quote at each end. Character
// 11 becomes CR LF. With delimiter '\0' the whole line is the one field. Nothing after the
// last delimiter is no field (Python's csv reader reads an empty one there).
std::vector<std::string> SplitCsvLine(std::string_view line, char delimiter);
