// The delimited-text import: a file's lines into rows, its delimiter detected from the first
// two lines, the fields split by the portable reader (KsqGridCsv). And the grid's part in its
// form's scaling.
#include <memory>

#include "KsqGridCsv.h"
#include "KsqStringGrid.h"
#include "KsqUtil.h"

namespace {
// part over whole in per cent, rounded to the nearest, halves to the even neighbour.
int16_t PercentHalfEven(int64_t part, int64_t whole) {
  int64_t q = part * 100 / whole;
  const int64_t twiceRest = 2 * (part * 100 % whole);
  if (twiceRest > whole || (twiceRest == whole && q % 2 != 0)) ++q;
  return static_cast<int16_t>(q);
}

char DetectFileDelimiter(TFileStringList& lines) {
  lines.Rewind();
  const std::string first = lines.AtEnd() ? std::string() : lines.ReadLine();
  const std::string second = lines.AtEnd() ? std::string() : lines.ReadLine();
  lines.Rewind();
  return DetectCsvDelimiter(first, second);
}
}  // namespace

// A shown floating footer's row is one of the fixed footers, and SetRowCount keeps it the
// last row with its texts and cell objects: the rows read go before it, and it keeps its
// calculation kinds and labels.
void TKsqStringGrid::ImportCSVFile(const std::string& fileName, bool append, int maxLines) {
  auto lines = std::make_unique<TFileStringList>();
  lines->LoadFromFile(fileName);
  const int footerRows = fixedFooters_;
  int target = 0;
  if (append) {
    target = RowCount() - (FooterRowActive ? 1 : 0);
    if (FooterRowActive) SetRowCount(RowCount() + 1);  // the footer row moves on, its place empties
  }
  const char previous = delimiter_;
  delimiter_ = DetectFileDelimiter(*lines);
  const int total = lines->Count();
  if (OnFileProgress) SetRowCount(total + (append ? RowCount() : footerRows));
  int16_t reported = -1;
  for (int done = 0; !lines->AtEnd() && (maxLines <= 0 || done < maxLines); ++done) {
    std::string line = lines->ReadLine();
    if (OemConvert) OemToAnsiText(line);
    if (target >= RowCount() - footerRows) SetRowCount(target + 1000);
    const std::vector<std::string> fields = SplitCsvLine(line, delimiter_);
    if (static_cast<int>(fields.size()) > ColCount()) SetColCount(static_cast<int>(fields.size()));
    for (size_t col = 0; col < fields.size(); ++col) LoadCellText(static_cast<int>(col), target, fields[col]);
    ++target;
    if (!OnFileProgress || total == 0) continue;
    const int16_t progress = PercentHalfEven(done + 1, total);
    if (progress != reported) OnFileProgress(this, reported = progress);
  }
  SetRowCount(target + footerRows);
  maxRowCount_ = RowCount();  // the thousands grown on the way are gone
  delimiter_ = previous;
  CellsChanged(TRect(0, 0, ColCount(), RowCount()));
  FootersChanged();
}

// ---- Change of scale ----------------------------------------------------------------------
void TKsqStringGrid::ChangeScale(int m, int d) {
  TBaseGrid::ChangeScale(m, d);
  if (m == d) return;
  fixedFont_->SetSize(MulDiv(fixedFont_->Size(), m, d));
  activeCellFont_->SetSize(MulDiv(activeCellFont_->Size(), m, d));
}
