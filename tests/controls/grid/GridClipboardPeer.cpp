// The other program of the clipboard tests. "copy": a grid copies its cells (1,1)..(2,2) in
// every format, one of them wide text holding zero bytes; "text TEXT": puts TEXT on the
// clipboard as another program would; "paste": a grid pastes at (1,1) and prints the copy
// origin its CellsPasted received and each cell as "col,row,hex". For check_grid_blocks.py:
// "writeblock FILE" writes a block of cells with properties and graphics, "readblock FILE"
// reads one at (1,1) and prints cells, properties, radio items and column widths;
// "copytext HEX" copies cells of these texts (one row; the texts parted by character 31, so
// they may hold TABs and line breaks) and prints the clipboard's text in hex,
// "pastetext HEX" pastes the text at (1,1) and prints the cells.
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

std::string FromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

std::string Hex(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02X", c);
    out += pair;
  }
  return out;
}

void PrintCells(TKsqStringGrid* grid) {
  for (int row = 1; row < grid->RowCount(); ++row)
    for (int col = 1; col < grid->ColCount(); ++col)
      if (!grid->ReadRawCell(col, row).empty())
        std::printf("%d,%d,%s\n", col, row, Hex(grid->ReadRawCell(col, row)).c_str());
}

void WriteBlock(TKsqStringGrid* grid, const std::string& file) {
  grid->SetCellText(1, 1, "peer");
  TCellProperties* p = grid->GetCellProperties(1, 1);
  p->SetBrushColor(clRed);
  p->SetBrushColorTo(clBlue);
  p->SetFontStyle(TFontStyles{fsBold});
  p->SetAlignment(taRightJustify);
  TCellGraphic* radio = grid->NewCellGraphic(2, 1);
  radio->CellType = ctRadio;
  radio->CellCreated = true;
  auto* items = new TStringList();
  items->SetCommaText("one,two");
  radio->GraphicObject = items;
  grid->SetCellText(1, 2, std::string("a\0b", 3));
  TCellGraphic* bitmap = grid->NewCellGraphic(2, 2);
  bitmap->CellType = ctBitmap;
  bitmap->CellCreated = true;
  auto* picture = new TBitmap();
  picture->SetSize(3, 2);
  bitmap->GraphicObject = picture;
  grid->SetColWidths(2, 77);
  TFileStream stream(file, fmCreate);
  grid->WriteCellBlock(TGridRect{1, 1, 2, 2}, &stream);
}

void ReadBlock(TKsqStringGrid* grid, const std::string& file) {
  TFileStream stream(file, fmOpenRead);
  grid->ReadCellBlock(1, 1, &stream);
  PrintCells(grid);
  for (int row = 1; row < grid->RowCount(); ++row)
    for (int col = 1; col < grid->ColCount(); ++col) {
      if (!grid->CellHasProperties(col, row)) continue;
      const TCellProperties* p = grid->GetCellProperties(col, row);
      std::printf("prop %d,%d %d %d %d %d %d\n", col, row, static_cast<int>(p->BrushColor()),
                  static_cast<int>(p->FontColor()), static_cast<int>(p->FontStyle().Bits()),
                  static_cast<int>(p->Alignment()), static_cast<int>(p->Editor()));
      const TCellGraphic* g = grid->GetCellGraphic(col, row);
      if (auto* strings = g ? dynamic_cast<TStrings*>(g->GraphicObject) : nullptr)
        std::printf("radio %d,%d %s\n", col, row, strings->CommaText().c_str());
    }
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
  if (mode == "writeblock") {
    WriteBlock(grid, text);
    return 0;
  }
  if (mode == "readblock") {
    ReadBlock(grid, text);
    return 0;
  }
  if (mode == "copytext") {
    const std::string cells = FromHex(text);
    int col = 1;
    for (size_t start = 0;; ++col) {
      const size_t end = cells.find('\x1F', start);
      if (col >= grid->ColCount()) grid->SetColCount(col + 1);
      grid->SetCellText(col, 1, cells.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    grid->Navigation()->AllowFmtClipboard = false;
    grid->SetSelection(TGridRect{1, 1, col, 2});
    grid->CopySelection();
    std::printf("%s\n", Hex(ClipboardText()).c_str());
    return 0;
  }
  if (mode == "pastetext") {
    int lines = 0, cols = 0;
    grid->PasteText(1, 1, lines, cols, FromHex(text));
    PrintCells(grid);
    return 0;
  }
  int rows = 0, cols = 0;
  std::printf("pasted %d\n", grid->PasteFromClipboard(1, 1, rows, cols));
  PrintCells(grid);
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
