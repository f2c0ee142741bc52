// The grid component's sample: three grids, one per selection look, each with merged cells
// in its fixed row and among its cells and a selected range across one row. The grids keep
// their column widths in ksq_grid_sample.ini beside the program, read when their windows are
// made and written when they go, so a width dragged by hand is there at the next start.
// "ksq_grid_sample --bmp FILE" paints the form into a bitmap and exits; without it the form
// stays up for screenshots. "--cells" (first) shows the cells form of KsqGridCellsSample.cpp
// instead.
#include <windows.h>

#include <cstring>
#include <string>

#include "Forms.h"
#include "KsqGrid.h"
#include "RenderLibrary.h"

namespace {

constexpr int kGridWidth = 600, kGridHeight = 160, kMargin = 10;

std::string WidthsFile() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  return folder.substr(0, folder.find_last_of('\\') + 1) + "ksq_grid_sample.ini";
}

// A 6 x 7 grid of the chip families: a two-column header over the memories, a family name
// over two rows, a note across three columns, and the first row selected across three cells.
TKsqStringGrid* MakeGrid(TForm* form, int look, int top) {
  auto* grid = new TKsqStringGrid(form);
  grid->SetBounds(kMargin, top, kGridWidth, kGridHeight);
  grid->SetColCount(6);
  grid->SetRowCount(7);
  grid->SetScrollBars(ssNone);
  grid->SetColor(clWhite);
  grid->SetColWidths(0, 60);
  for (int col = 1; col < 6; ++col) grid->SetColWidths(col, 105);
  grid->SetOptions(grid->Options() + TGridOptions{goColSizing, goDrawFocusSelected});
  grid->SetSelectionLook(static_cast<uint8_t>(look));
  grid->ColumnSize()->Location = ksq_grid::clIniFile;
  grid->ColumnSize()->Key = WidthsFile();
  grid->ColumnSize()->Section = "Look" + std::to_string(look);
  grid->ColumnSize()->Save = true;
  grid->SetParent(form);

  const char* const headers[] = {"", "Chip", "Memories", "", "Locks", "Clock"};
  for (int col = 1; col < 6; ++col) grid->SetCellText(col, 0, headers[col]);
  grid->SetCellText(0, 0, "Look " + std::to_string(look));
  grid->MergeCellRange(2, 0, 2, 1);
  const char* const chips[] = {"KV320", "KV330", "KV340", "KV200", "KV210", "KV220"};
  for (int row = 1; row < 7; ++row) {
    grid->SetCellText(0, row, std::to_string(row));
    grid->SetCellText(1, row, chips[row - 1]);
    grid->SetCellText(2, row, std::to_string(4 << (row % 4)) + " KB flash");
    grid->SetCellText(3, row, std::to_string(128 << (row % 3)) + " B EEPROM");
    grid->SetCellText(4, row, row % 2 ? "3 modes" : "none");
    grid->SetCellText(5, row, std::to_string(12 * row) + " MHz");
  }
  grid->SetCellText(4, 2, "family T1: shared locks");
  grid->MergeCellRange(4, 2, 2, 3);
  grid->SetCellText(1, 5, "T2 family, one note across three columns");
  grid->MergeCellRange(1, 5, 3, 1);
  grid->SetSelection({1, 1, 3, 1});
  return grid;
}

class TKsqGridSampleForm : public TForm {
 public:
  explicit TKsqGridSampleForm(TComponent* owner) : TForm(owner) {
    SetCaption("Grid component: merged cells and selection looks");
    SetClientWidth(kGridWidth + 2 * kMargin);
    SetClientHeight(3 * (kGridHeight + kMargin) + kMargin);
    SetColor(clWhite);
    for (int look = 1; look <= 3; ++look) MakeGrid(this, look, kMargin + (look - 1) * (kGridHeight + kMargin));
  }
};

}  // namespace

TForm* CreateCellsSampleForm();

int main(int argc, char** argv) {
  const bool cells = argc > 1 && std::strcmp(argv[1], "--cells") == 0;
  if (cells) --argc, ++argv;
  StartRenderLibrary();
  StartKsqGridUnit();
  InitApplication();
  Application->SetTitle("Grid component");
  TForm* form = nullptr;
  if (cells) {
    form = CreateCellsSampleForm();
  } else {
    TKsqGridSampleForm* looks = nullptr;
    Application->CreateForm(looks);
    form = looks;
  }
  if (argc > 2 && std::strcmp(argv[1], "--bmp") == 0) {
    form->HandleNeeded();
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(form->ClientWidth(), form->ClientHeight());
    form->PaintTo(bitmap.Canvas()->Handle(), 0, 0);
    bitmap.SaveToFile(argv[2]);
  } else {
    form->Show();
    Application->Run();
  }
  DoneApplication();
  EndKsqGridUnit();
  StopRenderLibrary();
  return 0;
}
