// An ended edit against the cell it started on: the cell checker's correction, the
// application's veto, the modified marks, the undo entry and the change notice; a refused
// edit puts the editor back on its cell (an 8-bit one with the invalid-entry balloon).
#include <commctrl.h>

#include "KsqGridSettings.h"
#include "KsqStringGrid.h"
#include "KsqUtil.h"
#include "ksgcheck.h"

void TKsqStringGrid::RememberEditCell(int col, int row) {
  editMemory_.Col = col;
  editMemory_.Row = row;
  editMemory_.Text = ReadRawCell(MapDisplayToRealColumn(col), row);
  CellTextToWide(editMemory_.Text, editMemory_.WideText);
  editMemory_.Modified = InplaceEditor() && InplaceEditor()->Modified();
}

void TKsqStringGrid::CellsChanged(const TRect& r) {
  OnCellsChanged(this, r);
  FootersChanged();
}

bool TKsqStringGrid::IsRowModified(int row) const {
  return row >= 0 && row < static_cast<int>(rowModified_.size()) && rowModified_[row];
}

void TKsqStringGrid::MarkRowModified(int row, bool modified) {
  if (row < 0) return;
  if (row >= static_cast<int>(rowModified_.size())) rowModified_.resize(row + 1, false);
  rowModified_[row] = modified;
  InvalidateCell(0, row);
}

void TKsqStringGrid::MarkEditedRow(int row) {
  gridModified_ = true;
  if (FixedCols() > 0) MarkRowModified(row, true);
}

// ---- Validation ---------------------------------------------------------------------------
bool TKsqStringGrid::ValidateEdit(const std::string& text) {
  if (!editPending_ || validating_ || editMemory_.Col < 0 || editMemory_.Row < 0) return true;
  editPending_ = false;
  validating_ = true;
  TScopeGuard done([this] {
    RememberEditCell(Col(), Row());
    validating_ = false;
  });
  const int col = MapDisplayToRealColumn(editMemory_.Col), row = editMemory_.Row;
  lastValidatedText_ = text;
  if (text == editMemory_.Text) return true;
  const bool advance = std::exchange(navigation_->AdvanceOnEnter, false);
  TScopeGuard restoreAdvance([&] { navigation_->AdvanceOnEnter = advance; });
  std::string value = text;
  if (cellChecker_ && cellChecker_->AutoCorrect) value = cellChecker_->Correct(col, row, value);
  const std::string offered = value;
  bool valid = true;
  OnCellValidate(this, col, row, value, valid);
  const bool changed = value != editMemory_.Text;
  if (changed) MarkEditedRow(row);
  if (valid) NotifyCellChanged(col, row);
  if (cellChecker_ && cellChecker_->AutoMarkError) value = cellChecker_->MarkError(col, row, value);
  if (valid && UndoRedo()) UndoRedo()->RegisterChange(col, row, value, editMemory_.Text);
  if (valid && changed) CellsChanged(TRect(col, row, col, row));
  if (valid) {
    SetCellText(col, row, value);
    if (CellIsMergedPart(col, row)) WriteRawCell(col, row, value);
  } else {
    RejectEdit(value != offered ? value : editMemory_.Text);
    if (!InvalidEntryTitle.empty() || !InvalidEntryText.empty()) ShowInvalidEntryBalloon();
  }
  editMemory_.Text = ReadRawCell(col, row);
  lastValidatedText_ = editMemory_.Text;  // what the cell settled on, a handler's value too
  return valid;
}

bool TKsqStringGrid::ValidateWideEdit(const std::wstring& text) {
  if (!editPending_ || validating_ || editMemory_.Col < 0 || editMemory_.Row < 0) return true;
  editPending_ = false;
  validating_ = true;
  TScopeGuard done([this] {
    RememberEditCell(Col(), Row());
    validating_ = false;
  });
  const int col = MapDisplayToRealColumn(editMemory_.Col), row = editMemory_.Row;
  if (text == editMemory_.WideText) return true;
  NotifyCellChanged(col, row);
  std::wstring value = text;
  bool valid = true;
  OnCellValidateWide(this, col, row, value, valid);
  const bool changed = value != editMemory_.WideText;
  if (valid) {
    SetCellWideText(col, row, value);
  } else {
    std::string kept;
    WideToCellText(value != text ? value : editMemory_.WideText, kept);
    RejectEdit(kept);
  }
  if (changed) MarkEditedRow(row);
  if (valid && changed) CellsChanged(TRect(col, row, col, row));
  return valid;
}

// The cell gets the handler's value (or its old text back), and the editor reopens on it.
// An editor still on that cell only takes the text: hiding it would end its edit. The text
// the cell had when it became current stays the one Escape restores.
void TKsqStringGrid::RejectEdit(const std::string& value) {
  const std::string startText = startText_;
  const bool elsewhere = Col() != editMemory_.Col || Row() != editMemory_.Row;
  if (elsewhere) HideEditor();
  WriteRawCell(MapDisplayToRealColumn(editMemory_.Col), editMemory_.Row, value);
  if (elsewhere) MoveCurrent(editMemory_.Col, editMemory_.Row, true, true);
  ShowEditor();
  InvalidateEditor();
  editPending_ = true;
  startText_ = startText;
  ++rejections_;
  if (InplaceEditor()) InplaceEditor()->SetModified(editMemory_.Modified);
}

// The balloon goes to the window the user types in: the inplace editor, the edit part of a
// combo box editor, or the editor control's own window. The record's size is the system's
// own, for 32-bit and 64-bit builds alike.
void TKsqStringGrid::ShowInvalidEntryBalloon() {
  TWinControl* editor = IsInplaceKind(editorKind_) ? InplaceEditor() : activeEditor_;
  if (!editor || !editor->HandleAllocated()) return;
  HWND target = editor->Handle();
  COMBOBOXINFO combo{};
  combo.cbSize = sizeof(combo);
  if (GetComboBoxInfo(target, &combo) && combo.hwndItem) target = combo.hwndItem;
  const std::wstring title = AnsiToWide(InvalidEntryTitle), text = AnsiToWide(InvalidEntryText);
  EDITBALLOONTIP tip{};
  tip.cbStruct = sizeof(tip);
  tip.pszTitle = title.c_str();
  tip.pszText = text.c_str();
  tip.ttiIcon = static_cast<INT>(InvalidEntryIcon);
  SendMessageA(target, EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip));
}
