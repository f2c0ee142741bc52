// The grid component's looks: one grid of the chip table with headers, the active-cell
// headers, numbers standing right, a URL, a Cyrillic name, a password, a modified row, a
// blinking note and rows hidden under a node, and a list that switches the look.
// "ksq_grid_looks_sample --look N" starts in look N (0 Standard ... 8 Office2007);
// "--bmp FILE" paints the form into a bitmap and exits; otherwise the form stays up for
// screenshots.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Forms.h"
#include "KsqGrid.h"
#include "KsqUtil.h"
#include "RenderLibrary.h"
#include "StdCtrls.h"

namespace {

constexpr int kMargin = 10, kGridWidth = 560, kGridHeight = 240, kListHeight = 24;
// The look the form starts in, from the command line.
TGridLook startLook = glXP;

void FillChipTable(TKsqStringGrid* grid) {
  const char* const headers[] = {"", "Chip", "Flash KB", "EEPROM", "Clock MHz", "Notes"};
  const char* const chips[] = {"KV200", "KV210", "KV320", "KV330", "KV340", "KV350", "KV360", "KV250", "KV260"};
  for (int col = 0; col < 6; ++col) grid->SetCellText(col, 0, headers[col]);
  for (int row = 1; row < 10; ++row) {
    grid->SetCellText(0, row, std::to_string(row));
    grid->SetCellText(1, row, chips[row - 1]);
    grid->SetCellText(2, row, std::to_string(4 << (row % 4)));
    grid->SetCellText(3, row, std::to_string(128 << (row % 3)) + " B");
    grid->SetCellText(4, row, std::to_string(6 * row) + ".0");
  }
  grid->SetCellText(5, 1, "http://kv.example/kv200");
  std::string cyrillic;
  WideToCellText(L"\x041A\x0432\x0430\x0440\x0446 \x043C\x043E\x0434\x0443\x043B\x044C", cyrillic);
  grid->SetCellText(5, 2, cyrillic);
  grid->SetCellText(5, 3, "secret");
  grid->SetCellText(5, 4, "<b>bold</b> and <font color=\"clRed\">red</font>");
  grid->SetCellText(5, 5, "<bli>blinking</bli> note");
  grid->SetCellText(5, 8, "hidden with row 9");
}

TKsqStringGrid* MakeGrid(TForm* form) {
  auto* grid = new TKsqStringGrid(form);
  grid->SetBounds(kMargin, 2 * kMargin + kListHeight, kGridWidth, kGridHeight);
  grid->SetColCount(6);
  grid->SetRowCount(12);
  grid->SetColWidths(0, 40);
  for (int col = 1; col < 5; ++col) grid->SetColWidths(col, 80);
  grid->SetColWidths(5, 190);
  grid->SetDefaultRowHeight(20);
  grid->SetParent(form);
  FillChipTable(grid);
  grid->AutoNumAlign = true;
  grid->SetURLShow(true);
  grid->SetActiveCellShow(true);
  grid->EnableBlink = true;
  grid->ShowModified()->Enabled = true;
  grid->MarkRowModified(6, true);
  grid->OnIsPasswordCell = [](TObject*, int row, int col, bool& password) { password = col == 5 && row == 3; };
  grid->HideRowRange(8, 9);
  grid->SetSelection({1, 3, 3, 4});
  return grid;
}

class TLooksSampleForm : public TForm {
 public:
  explicit TLooksSampleForm(TComponent* owner) : TForm(owner) {
    SetCaption("Grid component: looks");
    SetClientWidth(kGridWidth + 2 * kMargin);
    SetClientHeight(kGridHeight + kListHeight + 3 * kMargin);
    grid_ = MakeGrid(this);
    looks_ = new TComboBox(this);
    looks_->SetStyle(csDropDownList);
    looks_->SetBounds(kMargin, kMargin, 200, kListHeight);
    looks_->SetParent(this);
    for (int i = glStandard; i < glCustom; ++i) {
      std::string name;
      TKsqStringGrid::GetLookName(static_cast<TGridLook>(i), name);
      looks_->Items()->Add(name);
    }
    looks_->OnChange = [this](TObject*) { grid_->SetLook(static_cast<TGridLook>(looks_->ItemIndex())); };
    looks_->SetItemIndex(startLook);
    grid_->SetLook(startLook);
  }

 private:
  TKsqStringGrid* grid_;
  TComboBox* looks_;
};

}  // namespace

int main(int argc, char** argv) {
  StartRenderLibrary();
  StartKsqGridUnit();
  InitApplication();
  Application->SetTitle("Grid looks");
  const char* bitmap = nullptr;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--look") == 0) startLook = static_cast<TGridLook>(std::atoi(argv[i + 1]) % glCustom);
    if (std::strcmp(argv[i], "--bmp") == 0) bitmap = argv[i + 1];
  }
  TLooksSampleForm* form = nullptr;
  Application->CreateForm(form);
  if (bitmap) {
    form->HandleNeeded();
    TBitmap image;
    image.SetPixelFormat(pf24bit);
    image.SetSize(form->ClientWidth(), form->ClientHeight());
    form->PaintTo(image.Canvas()->Handle(), 0, 0);
    image.SaveToFile(bitmap);
  } else {
    form->Show();
    Application->Run();
  }
  DoneApplication();
  EndKsqGridUnit();
  StopRenderLibrary();
  return 0;
}
