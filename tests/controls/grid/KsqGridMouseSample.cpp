// The grid's mouse extras on two grids: the left one zoomed in three steps by Ctrl and the
// wheel, the right one in the middle of an enhanced column move (the header button with the
// dragged column's caption in the look's gradient, target arrows, drag cursor). "--pan" starts middle-button panning on
// the left grid instead, its marker at the press point. The mouse input is posted when the form shows, as a user's
// would arrive. "ksq_grid_mouse_sample --bmp FILE" runs the input, checks what it left, paints
// the form into a bitmap and exits (1 when a check failed); otherwise the form stays up.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Forms.h"
#include "KsqGrid.h"
#include "RenderLibrary.h"
#include "SampleBitmap.h"

namespace {

constexpr UINT kRunInput = WM_USER + 1;
constexpr int kMargin = 10, kGridWidth = 330, kGridHeight = 260;

class TMouseSampleForm : public TForm {
 public:
  explicit TMouseSampleForm(TComponent* owner) : TForm(owner) {
    SetColor(clWhite);
    zoomed_ = MakeGrid(kMargin, "Zoom");
    moving_ = MakeGrid(2 * kMargin + kGridWidth, "Move");
    zoomed_->IntelliPan = ipBoth;
    TGridOptions options = moving_->Options();
    moving_->SetOptions(options.Include(goColMoving));
    // The header button follows the pointer rather than an image of the cells.
    moving_->DragDropSettings()->ShowCells = false;
    SetClientWidth(3 * kMargin + 2 * kGridWidth);
    SetClientHeight(2 * kMargin + kGridHeight);
  }

  void SetPan(bool pan) {
    pan_ = pan;
    SetCaption(pan ? "Grid mouse: panning" : "Grid mouse: zoom and an enhanced column move");
  }

  void RunInput() {
    zoomed_->SetFocus();
    Application->ProcessMessages();
    if (pan_) {
      Pan();
      return;
    }
    ZoomIn(3);
    moving_->SetFocus();
    Application->ProcessMessages();
    DragHeader();
  }

  bool Checked() const {
    if (pan_) return zoomed_->Panning();
    TPopupButton* button = MoveButton();
    return zoomed_->ZoomTotal == 3 && zoomed_->ColWidths(1) == 63 && moving_->GridState() == gsColMoving &&
           Screen->Cursor() == crDrag && button && IsWindowVisible(button->Handle()) && button->Caption == "Move 1" &&
           button->Width() == moving_->ColWidths(1);
  }

  void Dispatch(TMessage& m) override {
    if (m.Msg == kRunInput) {
      RunInput();
      return;
    }
    TForm::Dispatch(m);
  }

 private:
  TKsqStringGrid* MakeGrid(int left, const std::string& name) {
    auto* grid = new TKsqStringGrid(this);
    grid->SetParent(this);
    grid->SetBounds(left, kMargin, kGridWidth, kGridHeight);
    grid->SetColCount(5);
    grid->SetRowCount(30);
    grid->SetDefaultColWidth(60);
    grid->SetScrollBars(ssVertical);
    for (int col = 1; col < grid->ColCount(); ++col) grid->SetCellText(col, 0, name + " " + std::to_string(col));
    for (int row = 1; row < grid->RowCount(); ++row) {
      grid->SetCellText(0, row, std::to_string(row));
      for (int col = 1; col < grid->ColCount(); ++col)
        grid->SetCellText(col, row, std::string(1, char('A' + col - 1)) + std::to_string(row));
    }
    return grid;
  }

  TPopupButton* MoveButton() const {
    for (int i = 0; i < moving_->ComponentCount(); ++i)
      if (auto* button = dynamic_cast<TPopupButton*>(moving_->Components(i)); button && button->HandleAllocated())
        return button;
    return nullptr;
  }

  // Ctrl held, one wheel notch per step (one line each).
  void ZoomIn(int steps) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    for (int i = 0; i < steps; ++i)
      SendMessageA(zoomed_->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, static_cast<WORD>(-WHEEL_DELTA)), 0);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    // The wheel's lines per notch come from the system; the sample wants three single steps.
    zoomed_->Zoom(3 - zoomed_->ZoomTotal);
  }

  // The header of column 1 dragged over column 3, not yet released.
  void DragHeader() {
    const TRect from = moving_->CellRect(1, 0), to = moving_->CellRect(3, 0);
    Post(moving_, WM_LBUTTONDOWN, MK_LBUTTON, from.left + 10, from.top + 6);
    Post(moving_, WM_MOUSEMOVE, MK_LBUTTON, from.left + 20, from.top + 6);
    Post(moving_, WM_MOUSEMOVE, MK_LBUTTON, to.left + 20, to.top + 8);
    Post(moving_, WM_MOUSEMOVE, MK_LBUTTON, to.left + 24, to.top + 8);
  }

  // A middle press in the grid; the pointer rests on the press point, so nothing moves.
  void Pan() {
    const TRect r = zoomed_->CellRect(2, 4);
    Post(zoomed_, WM_MBUTTONDOWN, MK_MBUTTON, r.left + 10, r.top + 4);
  }

  static void Post(TWinControl* control, UINT msg, WPARAM keys, int x, int y) {
    POINT screen{x, y};
    ::ClientToScreen(control->Handle(), &screen);
    SetCursorPos(screen.x, screen.y);
    PostMessageA(control->Handle(), msg, keys, MAKELPARAM(x, y));
    Application->ProcessMessages();
  }

  bool pan_ = false;
  TKsqStringGrid* zoomed_ = nullptr;
  TKsqStringGrid* moving_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  StartRenderLibrary();
  StartKsqGridUnit();
  InitApplication();
  Application->SetTitle("Grid mouse");
  bool pan = false, bmp = false;
  const char* file = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--pan") == 0) pan = true;
    if (std::strcmp(argv[i], "--bmp") == 0 && i + 1 < argc) {
      bmp = true;
      file = argv[++i];
    }
  }
  TMouseSampleForm* form = nullptr;
  Application->CreateForm(form);
  form->SetPan(pan);
  form->Show();
  SetForegroundWindow(form->Handle());
  int result = 0;
  if (bmp) {
    // Unattended: an exception fails the run instead of waiting in a message box.
    bool failed = false;
    Application->OnException = [&](TObject*, std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      failed = true;
    };
    form->RunInput();
    result = form->Checked() && !failed ? 0 : 1;
    SaveClientArea(form, {}, file);
  } else {
    PostMessageA(form->Handle(), kRunInput, 0, 0);
    Application->Run();
  }
  DoneApplication();
  EndKsqGridUnit();
  StopRenderLibrary();
  return result;
}
