// The import sample: a delimited file written as a spreadsheet exports it (semicolons, quoted
// fields with doubled quotes, a line break as character 11) imported into a grid whose
// floating footer counts the rows and sums and averages the number columns; Down on the last
// row and Tab from the last cell add rows above the footer. "ksq_grid_import_sample --bmp FILE"
// paints the form into a bitmap and exits, failing when the import left other cells; without
// it the form stays up for screenshots.
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Forms.h"
#include "KsqGrid.h"
#include "RenderLibrary.h"
#include "SampleBitmap.h"

namespace {

const char kFile[] =
    "Chip;Family;Flash;Clock MHz;Note\r\n"
    "KV320;T1;4096;12.0;\"first of \"\"T1\"\"\"\r\n"
    "KV330;T1;8192;24.0;plain\r\n"
    "KV200;T2;2048;11.0592;\"two\vlines\"\r\n"
    "KV500;T5;32768;40.0;\"a; b\"\r\n"
    "KV510;T5;65536;48.0;last\r\n";

std::string WriteFile() {
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("ksq_grid_import_sample_" + std::to_string(GetCurrentProcessId()) + ".csv");
  std::ofstream(path, std::ios::binary) << kFile;
  return path.string();
}

class TImportSampleForm : public TForm {
 public:
  explicit TImportSampleForm(TComponent* owner) : TForm(owner) {
    SetCaption("Grid: a delimited file imported");
    SetClientWidth(560);
    SetClientHeight(250);
    SetColor(clWhite);
    grid = new TKsqStringGrid(this);
    grid->SetBounds(10, 10, 540, 230);
    grid->SetScrollBars(ssNone);
    grid->SetColor(clWhite);
    grid->SetDefaultColWidth(100);
    grid->Multilinecells = true;
    grid->SetParent(this);
    grid->FloatingFooter()->SetVisible(true);
    grid->Navigation()->AppendOnArrowDown = true;
    grid->Navigation()->SetAdvanceInsert(true);
    grid->SetOptions(grid->Options() + TGridOptions{goTabs});
    grid->GetCellProperties(1, grid->RowCount() - 1)->CalcKind = 3;  // count
    grid->GetCellProperties(2, grid->RowCount() - 1)->CalcKind = 1;  // sum
    grid->GetCellProperties(3, grid->RowCount() - 1)->CalcKind = 2;  // average
    grid->SetCellText(0, grid->RowCount() - 1, "Total");
    const std::string file = WriteFile();
    grid->ImportCSVFile(file, false, 0);
    std::filesystem::remove(file);
    grid->SetFixedCols(0);
    grid->SetRowHeights(3, 34);
  }
  // What the file holds, where the import must have put it.
  bool ImportedAsWritten() {
    return grid->RowCount() == 7 && grid->GetCellText(4, 1) == "first of \"T1\"" &&
           grid->GetCellText(4, 3) == "two\r\nlines" && grid->GetCellText(4, 4) == "a; b" &&
           grid->GetCellText(0, 6) == "Total" && grid->GetCellText(1, 6) == "5" &&
           grid->GetCellText(2, 6) == "112640.00";
  }
  TKsqStringGrid* grid = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  StartRenderLibrary();
  StartKsqGridUnit();
  InitApplication();
  Application->SetTitle("Grid import");
  TImportSampleForm* form = nullptr;
  Application->CreateForm(form);
  int result = 0;
  if (argc > 2 && std::strcmp(argv[1], "--bmp") == 0) {
    form->HandleNeeded();
    SaveClientArea(form, {}, argv[2]);
    result = form->ImportedAsWritten() ? 0 : 1;
  } else {
    form->Show();
    Application->Run();
  }
  DoneApplication();
  EndKsqGridUnit();
  StopRenderLibrary();
  return result;
}
