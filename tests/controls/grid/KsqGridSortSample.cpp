// The sorting, filtering, grouping and searching sample: one grid sorted by a header click
// with filter buttons in its header (one header of turned text) and one filter list
// dropped, one grouped by family with summary rows and group counts (its button beside it
// ungroups and groups it again; its footer counts the rows shown, a press on its corner
// selects all), one with its search footer searching and highlighting.
// "ksq_grid_sort_sample --bmp FILE" paints the form into a bitmap and exits; without it the
// form stays up for screenshots, the filter list open.
#include <windows.h>

#include <cstring>
#include <string>

#include "Forms.h"
#include "KsqGrid.h"
#include "KsqObj.h"
#include "RenderLibrary.h"
#include "StdCtrls.h"

namespace {

constexpr int kGridWidth = 560, kMargin = 10, kButtonWidth = 100;

struct TChip {
  const char* Name;
  const char* Family;
  const char* Flash;
  const char* Clock;
  const char* Released;
};

constexpr TChip kChips[] = {
    {"KV320", "T1", "4096", "12.0", "3/14/2019"},    {"KV330", "T1", "8192", "24.0", "9/2/2020"},
    {"KV200", "T2", "2048", "11.0592", "1/20/2018"}, {"KV340", "T1", "16384", "33.0", "6/30/2021"},
    {"KV210", "T2", "4096", "22.1184", "12/1/2019"}, {"KV500", "T5", "32768", "40.0", "4/4/2022"},
    {"KV220", "T2", "8192", "24.0", "7/15/2020"},    {"KV510", "T5", "65536", "48.0", "10/9/2023"},
};

TKsqStringGrid* MakeGrid(TForm* form, int top, int height) {
  auto* grid = new TKsqStringGrid(form);
  grid->SetBounds(kMargin, top, kGridWidth, height);
  grid->SetColCount(6);
  grid->SetRowCount(static_cast<int>(std::size(kChips)) + 1);
  grid->SetScrollBars(ssNone);
  grid->SetColor(clWhite);
  grid->SetDefaultRowHeight(20);
  grid->SetColWidths(0, 30);
  for (int col = 1; col < 6; ++col) grid->SetColWidths(col, 104);
  grid->SetParent(form);
  const char* const headers[] = {"", "Chip", "Family", "Flash", "Clock MHz", "Released"};
  for (int col = 0; col < 6; ++col) grid->SetCellText(col, 0, headers[col]);
  for (size_t i = 0; i < std::size(kChips); ++i) {
    const int row = static_cast<int>(i) + 1;
    const TChip& c = kChips[i];
    grid->SetCellText(0, row, std::to_string(row));
    grid->SetCellText(1, row, c.Name);
    grid->SetCellText(2, row, c.Family);
    grid->SetCellText(3, row, c.Flash);
    grid->SetCellText(4, row, c.Clock);
    grid->SetCellText(5, row, c.Released);
  }
  return grid;
}

// Header filter lists on the family and flash columns.
void OfferFilters(TObject*, int col, TStrings* list) {
  if (col == 2) {
    list->Add("All=");
    list->Add("T1=T1");
    list->Add("T2=T2");
    list->Add("T5=T5");
  }
  if (col == 3) {
    list->Add("Small=<8192");
    list->Add("Large=>=8192");
  }
}

class TSortSampleForm : public TForm {
 public:
  explicit TSortSampleForm(TComponent* owner) : TForm(owner) {
    SetCaption("Grid: sorting, filtering, grouping and searching");
    SetClientWidth(kGridWidth + kButtonWidth + 3 * kMargin);
    SetColor(clWhite);
    sorted = MakeGrid(this, kMargin, 200);
    // The release date's header is turned text: a click sorts by it and the mark shows there.
    sorted->SetRowHeights(0, 34);
    TCellGraphic* turned = sorted->NewCellGraphic(5, 0);
    turned->CellType = ctRotated;
    turned->CellAngle = 15;
    sorted->SortSettings()->SetShow(true);
    sorted->SortSettings()->Column = 3;
    sorted->SortSettings()->Direction = sdDescending;
    sorted->SortByColumn();
    sorted->OnGetColumnFilter = TGetColumnFilterEvent(&OfferFilters);

    grouped = MakeGrid(this, 220, 300);
    // A press on the corner selects all; the footer counts the rows the groups leave shown,
    // and grouping adds more rows than fit, so the scroll bar comes in its update block.
    grouped->MouseActions()->AllSelect = true;
    grouped->SetScrollBars(ssVertical);
    grouped->SetRowCount(grouped->RowCount() + 1);
    grouped->SetCellText(1, grouped->RowCount() - 1, "");
    grouped->FloatingFooter()->SetVisible(true);
    grouped->FloatingFooter()->CalculateHiddenRows = false;
    grouped->GetCellProperties(3, grouped->RowCount() - 1)->CalcKind = 3;
    grouped->Grouping()->Summary = true;
    grouped->Grouping()->ShowGroupCount = true;
    grouped->Grouping()->MergeHeader = true;
    grouped->Grouping()->HeaderColor = TColor(0xF0E0C8);
    grouped->Grouping()->SummaryColor = TColor(0xE8F4E8);
    grouped->Group(2);
    auto* regroup = new TButton(this);
    regroup->SetBounds(kGridWidth + 2 * kMargin, 220, kButtonWidth, 25);
    regroup->SetCaption("Ungroup");
    regroup->SetParent(this);
    regroup->OnClick = [this, regroup](TObject*) {
      const bool ungroup = grouped->GroupColumn() >= 0;
      if (ungroup) grouped->UnGroup();
      else grouped->Group(2);
      regroup->SetCaption(ungroup ? "Group" : "Ungroup");
    };

    searched = MakeGrid(this, 530, 250);
    searched->SearchFooter()->SetVisible(true);
    SetClientHeight(530 + 250 + kMargin);
  }
  // The footer searches and highlights as a user's typing and click make it.
  void Search() {
    TSearchPanel* panel = searched->SearchPanel();
    for (char c : std::string("KV2")) SendMessageA(panel->FindEdit()->Handle(), WM_CHAR, c, 1);
    panel->HighlightButton()->SetDown(true);
    panel->HighlightButton()->Click();
  }
  void DropFilterList() {
    const TRect header = sorted->CellRect(2, 0);
    sorted->ReleaseOnFilterButton(2, 0, header.right - 8, header.top + 4);
  }
  TKsqStringGrid *sorted = nullptr, *grouped = nullptr, *searched = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  StartRenderLibrary();
  StartKsqGridUnit();
  InitApplication();
  Application->SetTitle("Grid sorting");
  TSortSampleForm* form = nullptr;
  Application->CreateForm(form);
  if (argc > 2 && std::strcmp(argv[1], "--bmp") == 0) {
    form->HandleNeeded();
    form->Search();
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(form->ClientWidth(), form->ClientHeight());
    form->PaintTo(bitmap.Canvas()->Handle(), 0, 0);
    bitmap.SaveToFile(argv[2]);
  } else {
    form->Show();
    form->Search();
    form->DropFilterList();
    Application->Run();
  }
  DoneApplication();
  EndKsqGridUnit();
  StopRenderLibrary();
  return 0;
}
