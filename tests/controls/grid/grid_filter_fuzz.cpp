// libFuzzer target of the filter conditions: the first byte chooses the case rule, the rest is
// the condition, a zero byte and the value. Cell texts are short, so each side is cut to 256
// bytes: the matcher's cost grows with the product of the two lengths (bench/grid_filter_bench
// measures the costliest shapes at that size).
#include <cstddef>
#include <cstdint>
#include <string>

#include "KsqUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  constexpr size_t kLongest = 256;
  const bool caseSensitive = data[0] & 1;
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t split = rest.find('\0');
  const std::string condition = rest.substr(0, std::min(split, kLongest));
  const std::string value = split == std::string::npos ? std::string() : rest.substr(split + 1, kLongest);
  (void)MatchFilterExpression(condition, value, caseSensitive);
  (void)MatchCondition(condition, value);
  int pos = 0;
  (void)FindConnectorOutsideQuotes(condition, pos);
  (void)MatchingParenPos(condition);
  // Blanks outside quotes go, so a second strip changes nothing.
  const std::string stripped = StripUnquotedBlanks(condition);
  if (StripUnquotedBlanks(stripped) != stripped) __builtin_trap();
  return 0;
}
