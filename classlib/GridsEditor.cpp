// The grid's inplace editor: a borderless multi-line edit over the current cell. Its text
// reaches the cell through SetEditText as it is typed; Escape puts the start text back.
#include <algorithm>

#include "Grids.h"

CLASSLIB_IMPLEMENT(TInplaceEdit)

TInplaceEdit::TInplaceEdit(TComponent* owner) : TCustomEdit(owner), grid_(dynamic_cast<TCustomGrid*>(owner)) {
  SetParentColor(false);
  SetVisible(false);
  SetTabStop(false);
  AutoSelect = true;
}

void TInplaceEdit::CreateParams(TCreateParams& params) {
  TCustomEdit::CreateParams(params);
  params.Style = (params.Style | WS_CHILD | WS_CLIPSIBLINGS) & ~(WS_BORDER | WS_VISIBLE);
  params.ExStyle &= ~WS_EX_CLIENTEDGE;
}

void TInplaceEdit::Dispatch(TMessage& m) {
  if (m.Msg == WM_GETDLGCODE) {
    m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS;
    if (grid_ && grid_->Options().Contains(goTabs)) m.Result |= DLGC_WANTTAB;
    return;
  }
  TCustomEdit::Dispatch(m);
}

void TInplaceEdit::UpdateContents() {
  if (!grid_) return;
  SetMaxLength(grid_->GetEditLimit());
  SetText(grid_->GetEditText(grid_->Col(), grid_->Row()));
}

void TInplaceEdit::UpdateLoc(const TRect& cell) {
  SetBoundsRect(cell);
  BoundsChanged();
}

// The text starts where the grid draws it, two pixels in.
void TInplaceEdit::BoundsChanged() {
  if (!HandleAllocated()) return;
  RECT r{2, 2, std::max(Width() - 2, 2), std::max(Height(), 2)};
  SendMessageA(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
  SendMessageA(Handle(), EM_SCROLLCARET, 0, 0);
}

bool TInplaceEdit::CaretAtStart() {
  DWORD start = 0, end = 0;
  SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return start == 0 && end == 0;
}

bool TInplaceEdit::CaretAtEnd() {
  DWORD start = 0, end = 0;
  SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const auto length = static_cast<DWORD>(GetWindowTextLengthA(Handle()));
  return start == length && end == length;
}

void TInplaceEdit::SendToGrid(WORD& key, TShiftState shift) {
  if (grid_) grid_->KeyDown(key, shift);
  key = 0;
}

// Keys that move between cells belong to the grid. Left, Right, Home and End move the caret,
// unless the editor always shows: then they leave the cell with Ctrl or at the text's ends.
void TInplaceEdit::KeyDown(WORD& key, TShiftState shift) {
  TCustomEdit::KeyDown(key, shift);
  const bool forward = grid_ && grid_->Options().Contains(goAlwaysShowEditor);
  switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_ESCAPE:
    case VK_TAB: SendToGrid(key, shift); break;
    case VK_LEFT:
    case VK_HOME:
      if (forward && (shift.Contains(ssCtrl) || CaretAtStart())) SendToGrid(key, shift);
      break;
    case VK_RIGHT:
    case VK_END:
      if (forward && (shift.Contains(ssCtrl) || CaretAtEnd())) SendToGrid(key, shift);
      break;
    default: break;
  }
}

// The grid hears typed characters first (Enter closes the editor); Tab and Escape never
// reach the edit, which would beep.
void TInplaceEdit::KeyPress(char& key) {
  if (grid_) grid_->KeyPress(key);
  if (key == '\t' || key == 27) key = 0;
  if (key && grid_ && !grid_->CanEditModify()) key = 0;
  if (key) TCustomEdit::KeyPress(key);
}

void TInplaceEdit::Change() {
  TCustomEdit::Change();
  if (grid_ && grid_->EditorMode() && Visible()) grid_->SetEditText(grid_->Col(), grid_->Row(), Text());
}

// ---- The grid's side ----------------------------------------------------------------------
TInplaceEdit* TCustomGrid::CreateEditor() { return new TInplaceEdit(this); }

bool TCustomGrid::CanEditShow() {
  return options_.Contains(goEditing) && !options_.Contains(goRowSelect) && editorMode_ && HandleAllocated() &&
         !ComponentState().Contains(csDesigning);
}

std::string TCustomGrid::GetEditText(int col, int row) {
  std::string value;
  OnGetEditText(this, col, row, value);
  return value;
}

void TCustomGrid::SetEditText(int col, int row, const std::string& value) { OnSetEditText(this, col, row, value); }

std::string TCustomGrid::GetEditMask(int col, int row) {
  std::string mask;
  OnGetEditMask(this, col, row, mask);
  return mask;
}

void TCustomGrid::SetEditorMode(bool v) {
  if (v) ShowEditor();
  else if (!options_.Contains(goAlwaysShowEditor)) HideEditor();
}

void TCustomGrid::ShowEditor() {
  editorMode_ = true;
  UpdateEdit();
}

void TCustomGrid::HideEditor() {
  editorMode_ = false;
  if (!inplaceEdit_ || !inplaceEdit_->Visible()) return;
  const bool hadFocus = inplaceEdit_->Focused();
  inplaceEdit_->Hide();
  InvalidateCell(current_.X, current_.Y);
  if (hadFocus && CanFocus()) SetFocus();
}

// Shows the editor over the current cell when it may show, filled with that cell's text.
void TCustomGrid::UpdateEdit() {
  if (!editorMode_ || !CanEditShow()) return;
  const TRect cell = CellRect(current_.X, current_.Y);
  if (!inplaceEdit_) {
    inplaceEdit_ = CreateEditor();
    inplaceEdit_->grid_ = this;
    inplaceEdit_->SetParent(this);
  }
  if (!inplaceEdit_->Visible()) {
    inplaceEdit_->UpdateContents();
    editStartText_ = inplaceEdit_->Text();
  }
  if (cell.Width() <= 0 || cell.Height() <= 0) {
    inplaceEdit_->Hide();
    return;
  }
  inplaceEdit_->UpdateLoc(cell);
  if (!inplaceEdit_->Visible()) {
    inplaceEdit_->Show();
    // Selected before it takes the focus, so that its own focus handling has the last word.
    inplaceEdit_->SelectAll();
    if (Focused()) inplaceEdit_->SetFocus();
  }
}

// The cell's text changed under the editor: show the new one.
void TCustomGrid::InvalidateEditor() {
  if (inplaceEdit_ && inplaceEdit_->Visible()) {
    inplaceEdit_->UpdateContents();
    inplaceEdit_->UpdateLoc(CellRect(current_.X, current_.Y));
  }
}

// A typed character opens the editor and replaces its text (Backspace empties it); the
// grid's OnKeyPress has already heard it.
void TCustomGrid::ShowEditorChar(char ch) {
  ShowEditor();
  if (!inplaceEdit_ || !inplaceEdit_->Visible()) return;
  inplaceEdit_->SelectAll();
  inplaceEdit_->SetSelText(ch == 8 ? std::string() : std::string(1, ch));
}

void TCustomGrid::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation == opRemove && component == inplaceEdit_) {
    inplaceEdit_ = nullptr;
    editorMode_ = false;
  }
}
