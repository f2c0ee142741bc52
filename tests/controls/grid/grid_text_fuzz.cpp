// libFuzzer target of the cell text routines that read outside text: the wide-cell and
// line-break decoders, the number, date and cell-reference parsers, the delimiter count and
// the case rule. Wide texts must survive a round trip through the cell form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "KsqUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::wstring wide;
  CellTextToWide(text, wide);
  std::string cell, back;
  WideToCellText(wide, cell);
  std::wstring again;
  CellTextToWide(cell, again);
  if (again != wide) std::abort();
  (void)DecodeLineBreaks(text, size % 2 == 0);
  // A text with a line break and none of the stand-in characters comes back whole.
  const bool encodable =
      text.find("\r\n") != std::string::npos && text.find_first_of(std::string("\t\b\x01", 3)) == std::string::npos;
  if (encodable && DecodeLineBreaks(EncodeLineBreaks(text), true) != text) std::abort();
  (void)GetNumberKind(text);
  (void)GetCellTextKind(text, true);
  ExtractNumberText(text, back);
  int col = 0, row = 0, pos = 0;
  (void)ParseRowColRef(text, col, row);
  (void)CountLoneChars(size ? static_cast<char>(data[0]) : ',', text);
  (void)LoneCharPos(',', text, pos);
  ToMixedCase(text, back);
  RemoveQuoteChars('"', text, back);
  TDateTime dt = 0;
  (void)ParseDateTimeByFormat(text, dt);
  try {
    (void)ParseDateMDY(text);
    (void)ParseDateDMY(text);
  } catch (const EConvertError&) {
    // an impossible date is the caller's to handle
  }
  std::string rest = text;
  while (!rest.empty()) (void)TakeFirstLine(rest, true);
  return 0;
}
