// The grid's text stream: its size, column widths and non-empty cells as lines
// (KsqGridExchange.cpp writes and reads them), and copying another grid's contents through it.
#include <algorithm>

#include "KsqGridExchange.h"
#include "KsqStringGrid.h"

void TKsqStringGrid::SaveToTextStream(TStream* stream) {
  std::string text;
  auto line = [&text](const std::string& s) { text += s + "\r\n"; };
  BlockProgress(0, -1);
  line(TextStreamSizeLine(ColCount(), RowCount()));
  for (int col = 0; col < ColCount(); ++col) line(TextStreamWidthLine(col, ColWidths(col)));
  for (int row = 0; row < RowCount(); ++row) {
    for (int col = 0; col < ColCount(); ++col) {
      CellNotify(col, row);
      const std::string value = SaveCellText(col, row);
      if (!value.empty()) line(TextStreamCellLine(col, row, value));
    }
    BlockProgress(1, row);
  }
  stream->WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
  BlockProgress(2, -1);
}

// Lines already read stay applied when a number does not convert; the stream is left after
// the last line read, or at the start of a line that is none of the stream's.
void TKsqStringGrid::LoadFromTextStream(TStream* stream) {
  const int64_t start = stream->Position();
  std::string data(static_cast<size_t>(std::max<int64_t>(0, stream->Size() - start)), '\0');
  if (!data.empty()) stream->ReadBuffer(data.data(), static_cast<int32_t>(data.size()));
  TTextStreamReader reader(std::move(data));
  TScopeGuard place([&] { stream->SetPosition(start + static_cast<int64_t>(reader.Position())); });
  int cols = 0, rows = 0;
  if (reader.ReadSize(cols, rows)) {
    SetColCount(cols);
    SetRowCount(rows);
  }
  for (TTextStreamLine line = reader.Next(Multilinecells); line.Kind != TTextStreamLine::tlEnd;
       line = reader.Next(Multilinecells)) {
    const bool inColumns = line.First >= 0 && line.First < ColCount();
    if (line.Kind == TTextStreamLine::tlWidth && inColumns && line.Second >= 0) SetColWidths(line.First, line.Second);
    if (line.Kind == TTextStreamLine::tlCell && inColumns && line.Second >= 0 && line.Second < RowCount())
      LoadCellText(line.First, line.Second, line.Text);
  }
  CellsChanged(TRect(0, 0, ColCount(), RowCount()));
}

void TKsqStringGrid::LoadCellText(int col, int row, const std::string& text) {
  std::string value = text;
  OnLoadCell(this, col, row, value);
  WriteRawCell(col, row, value);
}

void TKsqStringGrid::CopyGridContents(TPersistent* source) {
  auto* grid = dynamic_cast<TKsqStringGrid*>(source);
  if (!grid) return;
  TMemoryStream stream;
  grid->SaveToTextStream(&stream);
  stream.SetPosition(0);
  LoadFromTextStream(&stream);
}
