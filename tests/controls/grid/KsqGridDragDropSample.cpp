// The drag and drop sample: the top grid's selection was dragged onto the bottom grid, which
// took it at the cell under the drop point and selected it; the pointer hovers over a second
// cell of the bottom grid, marked by the drop arrow. "ksq_grid_dragdrop_sample --bmp FILE"
// paints the form into a bitmap and exits, failing when the drop left other cells; without
// it the form stays up for screenshots.
#include <windows.h>

#include <cstring>
#include <string>

#include "Forms.h"
#include "KsqGrid.h"
#include "RenderLibrary.h"
#include "SampleBitmap.h"

namespace {
constexpr int kGridWidth = 420, kMargin = 10;

TKsqStringGrid* MakeGrid(TForm* form, int top) {
  auto* grid = new TKsqStringGrid(form);
  grid->SetBounds(kMargin, top, kGridWidth, 6 * 21 + 4);
  grid->SetColCount(5);
  grid->SetRowCount(6);
  grid->SetScrollBars(ssNone);
  grid->SetColor(clWhite);
  grid->SetDefaultRowHeight(20);
  grid->SetParent(form);
  grid->Navigation()->AllowClipboardAlways = true;
  // By hand both grids also zoom (Ctrl and the wheel), pan (the middle button) and move
  // their columns by the header.
  grid->IntelliPan = ipBoth;
  TGridOptions options = grid->Options();
  grid->SetOptions(options.Include(goColMoving));
  const char* const headers[] = {"", "Chip", "Flash", "RAM", "Pins"};
  for (int col = 0; col < 5; ++col) grid->SetCellText(col, 0, headers[col]);
  return grid;
}

class TDragDropSampleForm : public TForm {
 public:
  explicit TDragDropSampleForm(TComponent* owner) : TForm(owner) {
    SetCaption("Grid: OLE drag and drop between two grids");
    SetClientWidth(kGridWidth + 2 * kMargin);
    SetColor(clWhite);
    source = MakeGrid(this, kMargin);
    const char* const chips[][4] = {{"KV320", "4096", "128", "20"}, {"KV330", "8192", "256", "28"}};
    for (int row = 1; row <= 2; ++row)
      for (int col = 1; col <= 4; ++col) source->SetCellText(col, row, chips[row - 1][col - 1]);
    // Left up, the form lets the user drag the top grid's selection by the mouse.
    source->DragDropSettings()->OleDropSource = true;
    target = MakeGrid(this, 2 * kMargin + source->Height());
    target->DragDropSettings()->SetOleDropTarget(true);
    SetClientHeight(target->Top() + target->Height() + kMargin);
  }
  // The top grid's two rows dropped on row 2 of the bottom grid, then the pointer over row 5.
  void Drop() {
    source->SetSelection(TGridRect{1, 1, 4, 2});
    auto* data = new TSourceDataObject(source->SelectionToText(), -1, "");
    data->AddRef();
    IDropTarget* t = target->DropTarget();
    DWORD effect = DROPEFFECT_COPY;
    t->DragEnter(data, 0, PointOf(1, 2), &effect);
    t->Drop(data, 0, PointOf(1, 2), &effect);
    effect = DROPEFFECT_COPY;
    t->DragEnter(data, 0, PointOf(2, 5), &effect);
    t->DragOver(0, PointOf(2, 5), &effect);
    data->Release();
  }
  bool Dropped() {
    return target->GetCellText(1, 2) == "KV320" && target->GetCellText(4, 3) == "28" &&
           target->Selection() == TGridRect{1, 2, 4, 3};
  }
  TKsqStringGrid *source = nullptr, *target = nullptr;

 private:
  POINTL PointOf(int col, int row) {
    const TRect r = target->CellRect(col, row);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ::ClientToScreen(target->Handle(), &p);
    return POINTL{p.x, p.y};
  }
};
}  // namespace

int main(int argc, char** argv) {
  StartRenderLibrary();
  StartKsqGridUnit();
  InitApplication();
  Application->SetTitle("Grid drag and drop");
  TDragDropSampleForm* form = nullptr;
  Application->CreateForm(form);
  int code = 0;
  form->Show();
  // Activation and focus settle first: a grid losing the focus hides its arrows.
  Application->ProcessMessages();
  form->Drop();
  if (argc > 2 && std::strcmp(argv[1], "--bmp") == 0) {
    SaveClientArea(form, {}, argv[2]);
    code = form->Dropped() ? 0 : 1;
  } else {
    Application->Run();
  }
  DoneApplication();
  EndKsqGridUnit();
  StopRenderLibrary();
  return code;
}
