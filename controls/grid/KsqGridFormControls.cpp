// Form controls in markup cells: a press on a CHECK or RADIO tag rewrites its VALUE in the cell
// text, a BUTTON tag shows pressed until the release, and an EDIT, PASSWORD, MASK or COMBO tag
// gets a real edit or combo over its rectangle whose text goes back into the VALUE when it
// loses the focus. Tab goes on to the cell's next edit-type tag, and from its last one to the next cell.
#include "KsqGridEditors.h"
#include "KsqGridInternal.h"
#include "KsqGridSettings.h"
#include "KsqUtil.h"
#include "KsqXPVS.h"
#include "MiniHtmlHelpers.h"

CLASSLIB_IMPLEMENT(TControlEdit)
CLASSLIB_IMPLEMENT(TControlCombo)

using namespace ksq_grid_internal;

namespace {
bool IsEditType(const std::string& type) {
  return type == "EDIT" || type == "PASSWORD" || type == "MASK" || type == "COMBO";
}

// A press into an edit tag leaves the caret before the character under the pointer, as a
// press into an edit does; `at` is in the grid's client coordinates.
void PutCaretAt(TControlEdit* edit, TPoint at) {
  if (!edit->Visible() || GetFocus() != edit->Handle()) return;
  const LRESULT hit =
      SendMessageA(edit->Handle(), EM_CHARFROMPOS, 0, MAKELPARAM(at.x - edit->Left(), at.y - edit->Top()));
  const WPARAM index = LOWORD(hit);
  SendMessageA(edit->Handle(), EM_SETSEL, index, index);
}
}  // namespace

// Enter ends the edit through the control's exit; Tab also goes on to the next tag, and from
// the cell's last edit tag on to the next cell, as Tab leaves any field.
void FormControlKeyPress(TWinControl* control, char& key) {
  if (key != kEnter && key != kTab) return;
  auto* grid = dynamic_cast<TKsqStringGrid*>(control->Parent());
  const char pressed = key;
  key = 0;
  if (!grid || grid->IsGoing()) return;
  // Tab goes on from the tag's own cell, which need not be the current one.
  const TGridCoord real = grid->ControlCell();
  const TGridCoord cell{grid->MapRealToDisplayColumn(real.X), real.Y};
  const std::string id = grid->ControlID();
  if (grid->CanFocus()) grid->SetFocus();
  if (pressed == kEnter) return;
  const bool lastTag = minihtml::NextHtmlEditControl(grid->GetCellText(real.X, real.Y), id).empty();
  if (grid->Navigation()->AdvanceAuto || lastTag) grid->AdvanceToNextCell(cell.X, cell.Y, true, false, true, true);
  else grid->EditNextCellControl(cell.X, cell.Y, id);
}

void TControlEdit::Dispatch(TMessage& m) {
  if (m.Msg == CM_WANTSPECIALKEY && (m.WParam == VK_RETURN || m.WParam == VK_TAB)) {
    m.Result = m.WParam == VK_TAB ? 1 : 0;
    return;
  }
  TMaskEdit::Dispatch(m);
}

void TControlEdit::KeyPress(char& key) {
  FormControlKeyPress(this, key);
  if (key) TMaskEdit::KeyPress(key);
}

void TControlCombo::Dispatch(TMessage& m) {
  if (m.Msg == CM_WANTSPECIALKEY && m.WParam == VK_TAB) {
    m.Result = 1;
    return;
  }
  TKSGComboBox::Dispatch(m);
}

void TControlCombo::KeyPress(char& key) {
  FormControlKeyPress(this, key);
  if (key) TKSGComboBox::KeyPress(key);
}

// ---- The grid's side ----------------------------------------------------------------------
bool TKsqStringGrid::HasControlTags(int realCol, int row) {
  const std::string text = GetCellText(realCol, row);
  return GetCellTextKind(text, EnableHTML) == ctkMarkup && UpperTextPos("<CONTROL", text) > 0;
}

void TKsqStringGrid::ClickCellControl(int col, int row, const std::string& id, const std::string& type,
                                      const std::string& value, const TRect& tagRect, TPoint at) {
  const int realCol = MapDisplayToRealColumn(col);
  if (controlEditActive_) EndControlEditor();
  std::string text = GetCellText(realCol, row);
  if (type == "BUTTON") {
    controlCell_ = {realCol, row};
    controlID_ = id;
    controlButtonDown_ = true;
    RedrawCell(col, row);  // the whole merged area the button may lie in
  } else if (type == "CHECK") {
    minihtml::SetHtmlControlValue(text, id, value == "TRUE" ? "FALSE" : "TRUE");
    SetCellText(realCol, row, text);
  } else if (type == "RADIO") {
    text = minihtml::ClearHtmlRadioControls(text);
    minihtml::SetHtmlControlValue(text, id, "TRUE");
    SetCellText(realCol, row, text);
  }
  OnControlClick(this, row, col, id, type, value);
  ShowControlEditor(GetCellText(realCol, row), type, row, realCol, col, tagRect, value, id);
  if (controlEditActive_ && controlType_ != "COMBO") PutCaretAt(editors_->ControlEdit, at);
}

void TKsqStringGrid::ReleaseControlButton() {
  if (!controlButtonDown_) return;
  controlButtonDown_ = false;
  RedrawCell(MapRealToDisplayColumn(controlCell_.X), controlCell_.Y);
}

void TKsqStringGrid::ShowControlEditor(const std::string& cellText, const std::string& type, int row, int realCol,
                                       int col, const TRect& tagRect, const std::string& value, const std::string& id) {
  if (!IsEditType(type) || Going()) return;
  TGridEditors& e = *Editors();
  controlCell_ = {realCol, row};
  controlID_ = id;
  controlType_ = type;
  controlEditActive_ = true;
  const int maxLength = minihtml::GetHtmlControlMaxLen(cellText, id);
  if (type != "COMBO") {
    TControlEdit* edit = e.ControlEdit;
    edit->SetWidth(0);
    edit->SetPasswordChar(type == "PASSWORD" ? '*' : '\0');
    edit->SetEditMask(type == "MASK" ? minihtml::GetHtmlControlProp(cellText, id) : std::string());
    edit->OnExit = [this](TObject* sender) { EndControlEditor(sender); };
    edit->SetBorderStyle(bsNone);
    edit->SetParent(this);
    edit->SetText(value);
    edit->SetBounds(tagRect.left + 1, tagRect.top + 4, tagRect.Width() - 4, tagRect.Height() - 4);
    edit->SetMaxLength(maxLength);
    edit->SetVisible(true);
    edit->SetEnabled(true);
    BringWindowToTop(edit->Handle());
    if (edit->CanFocus()) edit->SetFocus();
    return;
  }
  TControlCombo* combo = e.ControlCombo;
  combo->SetIsWinXP(ThemeActive());
  combo->SetWidth(0);
  bool editable = true;
  int dropCount = 8;
  combo->SetBounds(tagRect.left + 1, tagRect.top + 4, tagRect.Width() - 4, combo->Height());
  combo->OnSelect = [this](TObject* sender) { ControlComboSelected(sender); };
  combo->SetParent(this);
  combo->Items()->Clear();
  OnControlComboList(this, row, col, id, type, value, combo->Items(), editable, dropCount);
  combo->SetStyle(editable ? csDropDown : csDropDownList);
  const int index = combo->Items()->IndexOf(value);
  if (index >= 0) combo->SetItemIndex(index);
  combo->SetText(value);
  combo->DropDownCount = dropCount;
  combo->OnExit = [this](TObject* sender) { EndControlEditor(sender); };
  combo->SetHeight(combo->ItemHeight() * (dropCount + 2));
  SendMessageA(combo->Handle(), CB_LIMITTEXT, maxLength, 0);
  combo->SetVisible(true);
  combo->SetEnabled(true);
  combo->SetDroppedDown(true);
  if (combo->CanFocus()) combo->SetFocus();
}

// The control's text becomes the tag's VALUE (entity-escaped) and the cell is stored.
void TKsqStringGrid::EndControlEditor(TObject*) {
  if (!controlEditActive_ || !editors_) return;
  controlEditActive_ = false;
  TWinControl* control = controlType_ == "COMBO" ? static_cast<TWinControl*>(editors_->ControlCombo)
                                                 : static_cast<TWinControl*>(editors_->ControlEdit);
  const std::string value = control->GetText();
  const std::string type = std::exchange(controlType_, std::string());
  control->SetVisible(false);
  if (Going() || controlCell_.X >= ColCount() || controlCell_.Y >= RowCount()) return;
  std::string text = GetCellText(controlCell_.X, controlCell_.Y);
  if (minihtml::SetHtmlControlValue(text, controlID_, value)) SetCellText(controlCell_.X, controlCell_.Y, text);
  OnControlEditDone(this, controlCell_.Y, controlCell_.X, controlID_, type, value);
}

void TKsqStringGrid::ControlComboSelected(TObject* combo) {
  auto* c = static_cast<TControlCombo*>(combo);
  const int index = c->ItemIndex();
  const std::string item = index >= 0 ? c->Items()->Get(index) : std::string();
  OnControlComboSelect(this, controlCell_.Y, controlCell_.X, index, controlID_, item);
}

// The next edit-type tag of the cell, laid out as the press hit test lays it out.
void TKsqStringGrid::EditNextCellControl(int col, int row, const std::string& currentId) {
  const int realCol = MapDisplayToRealColumn(col);
  const std::string text = GetCellText(realCol, row);
  const std::string next = minihtml::NextHtmlEditControl(text, currentId);
  if (next.empty()) {
    if (CanFocus()) SetFocus();
    return;
  }
  TMiniHtmlExResults results;
  LayOutMarkupCell(col, row, text, {-1, -1}, next, results);
  ShowControlEditor(text, results.CtrlType, row, realCol, col, results.CtrlRect, results.CtrlVal, next);
}
