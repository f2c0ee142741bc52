// The other program of the clipboard tests. "copy": a grid copies its cells (1,1)..(2,2) in
// every format, one of them wide text holding zero bytes; "text TEXT": puts TEXT on the
// clipboard as another program would; "paste": a grid pastes at (1,1) and prints the copy
// origin its CellsPasted received and each cell as "col,row,hex".
#include <cstdio>
#include <string>

#include "Clipbrd.h"
#include "Forms.h"
#include "KsqGrid.h"

namespace {
class TPeerGrid : public TKsqStringGrid {
 public:
  using TKsqStringGrid::TKsqStringGrid;
  void CellsPasted(int originCol, int originRow, const TGridRect& r, bool lastCopy) override {
    std::printf("origin %d %d\n", originCol, originRow);
    TKsqStringGrid::CellsPasted(originCol, originRow, r, lastCopy);
  }
};

std::string Hex(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02X", c);
    out += pair;
  }
  return out;
}

int Run(const std::string& mode, const std::string& text) {
  TForm form(nullptr);
  auto* grid = new TPeerGrid(&form);
  grid->SetParent(&form);
  grid->SetColCount(5);
  grid->SetRowCount(5);
  grid->HandleNeeded();
  grid->Navigation()->AllowFmtClipboard = true;
  grid->Navigation()->AllowClipboardAlways = true;
  if (mode == "copy") {
    grid->SetCellText(1, 1, "peer");
    grid->SetCellWideText(2, 1, std::wstring(L"\x0100\x0009\x000D", 3));  // bytes 1, 0, 0, 9, 0, 13
    grid->SetCellText(1, 2, "line\r\nbreak");
    grid->SetSelection(TGridRect{1, 1, 2, 2});
    grid->CopySelection();
    return 0;
  }
  if (mode == "text") return SetClipboardText(text) ? 0 : 1;
  int rows = 0, cols = 0;
  std::printf("pasted %d\n", grid->PasteFromClipboard(1, 1, rows, cols));
  for (int row = 1; row < grid->RowCount(); ++row)
    for (int col = 1; col < grid->ColCount(); ++col)
      if (!grid->ReadRawCell(col, row).empty())
        std::printf("%d,%d,%s\n", col, row, Hex(grid->ReadRawCell(col, row)).c_str());
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  StartKsqGridUnit();
  InitApplication();
  const int code = Run(argc > 1 ? argv[1] : "", argc > 2 ? argv[2] : "");
  std::fflush(stdout);
  DoneApplication();
  return code;
}
