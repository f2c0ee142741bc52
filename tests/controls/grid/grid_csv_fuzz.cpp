// libFuzzer target of the delimited-text fields: the first byte is the delimiter, the rest the
// file's text, split into lines as the import splits it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "KsqGridCsv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char delimiter = static_cast<char>(data[0]);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t firstEnd = text.find('\n');
  const std::string_view first = text.substr(0, firstEnd);
  const std::string_view second = firstEnd == std::string_view::npos ? std::string_view() : text.substr(firstEnd + 1);
  const char detected = DetectCsvDelimiter(first, second);
  if (detected != '\0' && first.find(detected) == std::string_view::npos &&
      second.find(detected) == std::string_view::npos)
    __builtin_trap();  // a detected delimiter occurs in the lines
  size_t total = 0;
  for (const std::string& field : SplitCsvLine(text, delimiter)) total += field.size();
  // Fields only lose quotes and delimiters; each character 11 may grow to two.
  if (total > 2 * text.size()) __builtin_trap();
  return 0;
}
