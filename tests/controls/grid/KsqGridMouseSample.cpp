// The grid's mouse extras on two grids: the left one zoomed in three steps by Ctrl and the
// wheel, the right one in the middle of an enhanced column move (the header button with the
// dragged column's caption in the look's gradient, target arrows, drag cursor). "--pan" starts middle-button panning on
// the left grid instead, its marker at the press point. The mouse input is posted when the form shows, as a user's
// would arrive. "ksq_grid_mouse_sample --bmp FILE" runs the input, checks what it left, paints
// the form into a bitmap and exits (1 when a check failed); otherwise the form stays up.
// "--buttons" shows instead, for a user's own clicks, a grid whose headers press as buttons and
// drop a menu down from their right edge, with a selection to drag by its resize handle and
// fill, beside a grid in the list-view look whose header under the pointer is hot and whose
// first column holds row check boxes that select their rows; its "--bmp" run fills a column
// by the handle, clicks a row header, ticks two rows and hovers a list-view header.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Forms.h"
#include "KsqGrid.h"
#include "Menus.h"
#include "RenderLibrary.h"
#include "SampleBitmap.h"

namespace {

constexpr UINT kRunInput = WM_USER + 1;
constexpr int kMargin = 10, kGridWidth = 330, kGridHeight = 260;

class TMouseSampleForm : public TForm {
 public:
  explicit TMouseSampleForm(TComponent* owner) : TForm(owner) {
    SetColor(clWhite);
    menu_ = new TPopupMenu(this);
    for (const char* caption : {"Sort ascending", "Sort descending", "Hide column"}) {
      auto* item = new TMenuItem(menu_);
      item->SetCaption(caption);
      menu_->Items()->Add(item);
    }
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

  // The left grid's headers are buttons with drop-down menus and its selection has a resize
  // handle; the right grid takes the list-view look.
  void SetButtons() {
    buttons_ = true;
    SetCaption("Grid mouse: fixed buttons, drop-down menus, the resize handle, list-view headers");
    zoomed_->FixedAsButtons = true;
    zoomed_->OnButtonClick = [this](TObject*, int, int) { ++buttonClicks_; };
    zoomed_->HoverFixedCells = hfFixedRows;
    zoomed_->ControlLook()->FixedDropDownButton = true;
    zoomed_->SetFixedDropDownMenu(menu_);
    zoomed_->SetSelectionRectangle(true);
    zoomed_->SetSelectionResizer(true);
    zoomed_->Navigation()->AllowClipboardAlways = true;
    zoomed_->SetCellText(1, 1, "1");
    zoomed_->SetCellText(1, 2, "2");
    zoomed_->SetSelection({1, 1, 1, 2});
    moving_->SetLook(glListView);
    moving_->MouseActions()->SetHotmailRowSelect(true);
    moving_->MouseActions()->SetDisjunctRowSelect(true);
    for (int col = 1; col < zoomed_->ColCount(); ++col) {
      zoomed_->SetCellText(col, 0, "Button " + std::to_string(col));
      moving_->SetCellText(col, 0, "Header " + std::to_string(col));
    }
  }
  bool Buttons() const { return buttons_; }

  void RunInput() {
    zoomed_->SetFocus();
    Application->ProcessMessages();
    if (buttons_) {
      FillByHandle();
      return;
    }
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
    if (buttons_) {
      bool filled = true;
      for (int row = 1; row <= 6; ++row) filled = filled && zoomed_->GetCellText(1, row) == std::to_string(row);
      return filled && zoomed_->Selection() == TGridRect{1, 1, 1, 6} && buttonClicks_ == 1 &&
             moving_->ListViewHoverCell == TGridCoord{2, 0} && moving_->IsRowSelected(3) && moving_->IsRowSelected(5) &&
             moving_->Selection() == TGridRect{1, 5, 4, 5};
    }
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

  // Column 1's 1 and 2 dragged by the handle down to row 6; row header 8 clicked as a button;
  // the row check boxes of rows 3 and 5 ticked; a list-view header hovered last (the pointer
  // leaving a grid cools its header).
  void FillByHandle() {
    const TRect corner = zoomed_->CellRect(1, 2), to = zoomed_->CellRect(1, 6);
    Post(zoomed_, WM_LBUTTONDOWN, MK_LBUTTON, corner.right - 3, corner.bottom - 3);
    Post(zoomed_, WM_MOUSEMOVE, MK_LBUTTON, to.left + 20, to.top + 8);
    Post(zoomed_, WM_LBUTTONUP, 0, to.left + 20, to.top + 8);
    const TRect rowHeader = zoomed_->CellRect(0, 8);
    Post(zoomed_, WM_LBUTTONDOWN, MK_LBUTTON, rowHeader.left + 10, rowHeader.top + 6);
    Post(zoomed_, WM_LBUTTONUP, 0, rowHeader.left + 10, rowHeader.top + 6);
    for (int row : {3, 5}) {
      const TRect box = moving_->CellRect(0, row);
      Post(moving_, WM_LBUTTONDOWN, MK_LBUTTON, box.left + 10, box.top + 6);
      Post(moving_, WM_LBUTTONUP, 0, box.left + 10, box.top + 6);
    }
    const TRect header = moving_->CellRect(2, 0);
    Post(moving_, WM_MOUSEMOVE, 0, header.left + 20, header.top + 8);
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

  bool pan_ = false, buttons_ = false;
  int buttonClicks_ = 0;
  TPopupMenu* menu_ = nullptr;
  TKsqStringGrid* zoomed_ = nullptr;
  TKsqStringGrid* moving_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  StartRenderLibrary();
  StartKsqGridUnit();
  InitApplication();
  Application->SetTitle("Grid mouse");
  bool pan = false, buttons = false, bmp = false;
  const char* file = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--pan") == 0) pan = true;
    if (std::strcmp(argv[i], "--buttons") == 0) buttons = true;
    if (std::strcmp(argv[i], "--bmp") == 0 && i + 1 < argc) {
      bmp = true;
      file = argv[++i];
    }
  }
  TMouseSampleForm* form = nullptr;
  Application->CreateForm(form);
  form->SetPan(pan);
  if (buttons) form->SetButtons();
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
    if (!form->Buttons()) PostMessageA(form->Handle(), kRunInput, 0, 0);  // the buttons wait for a user
    Application->Run();
  }
  DoneApplication();
  EndKsqGridUnit();
  StopRenderLibrary();
  return result;
}
