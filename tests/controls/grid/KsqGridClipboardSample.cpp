// The clipboard sample: the top grid holds a coloured block of chips; the bottom grid got it
// through the clipboard in the grid's own format (colours and all), and four columns filled
// by the smart paste: an integer series, a date series by months, a decimal series and two
// lines repeated. "ksq_grid_clipboard_sample --bmp FILE" paints the form into a bitmap and
// exits, failing when a fill did not leave what it should; without it the form stays up for
// screenshots, and Ctrl+C and Ctrl+V copy a selection and paste it over another.
#include <windows.h>

#include <cstring>
#include <string>

#include "Clipbrd.h"
#include "Forms.h"
#include "KsqGrid.h"
#include "RenderLibrary.h"
#include "SampleBitmap.h"

namespace {

constexpr int kGridWidth = 520, kMargin = 10;

TKsqStringGrid* MakeGrid(TForm* form, int top, int rows) {
  auto* grid = new TKsqStringGrid(form);
  grid->SetBounds(kMargin, top, kGridWidth, rows * 21 + 4);
  grid->SetColCount(6);
  grid->SetRowCount(rows);
  grid->SetScrollBars(ssNone);
  grid->SetColor(clWhite);
  grid->SetDefaultRowHeight(20);
  grid->SetColWidths(0, 20);
  grid->SetParent(form);
  grid->Navigation()->AllowClipboardAlways = true;
  grid->Navigation()->AllowFmtClipboard = true;
  grid->Navigation()->AllowSmartClipboard = true;
  grid->Navigation()->AllowClipboardShortCuts = true;
  return grid;
}

class TClipboardSampleForm : public TForm {
 public:
  explicit TClipboardSampleForm(TComponent* owner) : TForm(owner) {
    SetCaption("Grid: clipboard, cell blocks and smart paste");
    SetClientWidth(kGridWidth + 2 * kMargin);
    SetColor(clWhite);
    source = MakeGrid(this, kMargin, 3);
    const char* const chips[][3] = {{"KV320", "T1", "4096"}, {"KV330", "T1", "8192"}};
    const TColor colours[] = {TColor(0xC8E8FF), TColor(0xE8F4C8)};
    for (int row = 1; row <= 2; ++row)
      for (int col = 1; col <= 3; ++col) {
        source->SetCellText(col, row, chips[row - 1][col - 1]);
        source->GetCellProperties(col, row)->SetBrushColor(colours[row - 1]);
      }
    source->GetCellProperties(1, 1)->SetFontStyle(TFontStyles{fsBold});
    target = MakeGrid(this, 2 * kMargin + source->Height(), 9);
    const char* const headers[] = {"", "1, 3 ...", "Months", "1.5, 2 ...", "x, y ...", "Block"};
    for (int col = 0; col < 6; ++col) target->SetCellText(col, 0, headers[col]);
    SetClientHeight(target->Top() + target->Height() + kMargin);
  }
  // Each column as a user's paste over a selection makes it.
  void Fill() {
    Paste(1, "1\r\n3\r\n");
    Paste(2, "1/15/2024\r\n2/15/2024\r\n");
    Paste(3, "1.5\r\n2\r\n");
    Paste(4, "x\r\ny\r\n");
    source->SetSelection(TGridRect{1, 1, 1, 2});
    source->CopySelection();
    target->SetSelection(TGridRect{5, 1, 5, 1});
    target->PasteSelection();
  }
  bool Filled() {
    return target->GetCellText(1, 8) == "15" && target->GetCellText(2, 4) == "4/15/2024" &&
           target->GetCellText(3, 3) == "2.50" && target->GetCellText(4, 5) == "x" &&
           target->GetCellText(5, 2) == "KV330" && target->GetCellProperties(5, 1)->BrushColor() == TColor(0xC8E8FF);
  }
  TKsqStringGrid *source = nullptr, *target = nullptr;

 private:
  void Paste(int col, const std::string& text) {
    SetClipboardText(text);
    target->SetSelection(TGridRect{col, 1, col, 8});
    target->PasteSelection();
  }
};

}  // namespace

int main(int argc, char** argv) {
  StartRenderLibrary();
  StartKsqGridUnit();
  InitApplication();
  Application->SetTitle("Grid clipboard");
  TClipboardSampleForm* form = nullptr;
  Application->CreateForm(form);
  int code = 0;
  form->HandleNeeded();
  form->Fill();
  if (argc > 2 && std::strcmp(argv[1], "--bmp") == 0) {
    SaveClientArea(form, {}, argv[2]);
    code = form->Filled() ? 0 : 1;
  } else {
    form->Show();
    Application->Run();
  }
  DoneApplication();
  EndKsqGridUnit();
  StopRenderLibrary();
  return code;
}
