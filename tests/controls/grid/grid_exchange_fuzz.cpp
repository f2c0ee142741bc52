// libFuzzer target of the grid's outside data: cell-block streams, pasted text and text-stream
// lines. Blocks either parse or raise the stream error; every text survives the text stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "KsqGridExchange.h"
#include "SysUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const TCellBlock block = ParseCellBlock(data, size);
    if (static_cast<int64_t>(block.ColCount) * block.RowCount > static_cast<int64_t>(block.Cells.size())) std::abort();
  } catch (const Exception&) {
  }
  const TTextBlockSize measured = MeasureTextBlock(text);
  if (measured.Breaks < 0 || measured.Columns < 1) std::abort();
  for (const std::string& line : SplitPastedLines(text).Lines)
    for (const std::string& cell : SplitPastedCells(line)) (void)UnquotePastedValue(cell);
  if (DecodeStreamText(EncodeStreamText(text), true) != text) std::abort();
  if (EncodeStreamText(text).find('\r') != std::string::npos) std::abort();
  try {
    TTextStreamReader reader(text);
    int cols = 0, rows = 0;
    if (reader.ReadSize(cols, rows))
      while (reader.Next(size % 2 == 0).Kind != TTextStreamLine::tlEnd) {
      }
  } catch (const EConvertError&) {
  }
  return 0;
}
