// The grid's side of editing a cell: the inplace editor it makes, whether and with which kind
// an edit starts, the edit-text hooks between the editor and the cells, and the routines
// that open and close editors for the keyboard, the mouse and the editor controls.
#include <algorithm>

#include "ComCtrls.h"
#include "KsqGridInplaceEdit.h"
#include "KsqGridSettings.h"
#include "KsqStringGrid.h"
#include "KsqUtil.h"
#include "MiniHtmlHelpers.h"

namespace {
// The kinds the platform's inplace editor serves; every other kind but edNone has a control.
constexpr TEditorType kInplaceKinds[] = {edNormal,    edNumeric,  edPositiveNumeric, edFloat,     edCapital,
                                         edMixedCase, edPassword, edLowerCase,       edUpperCase, edValidChars};
}  // namespace

bool TKsqStringGrid::IsInplaceKind(TEditorType kind) {
  return std::find(std::begin(kInplaceKinds), std::end(kInplaceKinds), kind) != std::end(kInplaceKinds);
}

TInplaceEdit* TKsqStringGrid::CreateEditor() { return new TKsqInplaceEdit(this); }

void TKsqStringGrid::SetMaxEditLength(int v) {
  maxEditLength_ = v;
  if (auto* editor = dynamic_cast<TKsqInplaceEdit*>(InplaceEditor())) editor->LengthLimit = v;
}

// Once the grid or its form is on its way out, nothing the editors do may reach handlers of
// objects already half gone.
bool TKsqStringGrid::Going() const {
  if (ComponentState().Contains(csDestroying)) return true;
  for (TControl* c = Parent(); c; c = c->Parent())
    if (c->ComponentState().Contains(csDestroying)) return true;
  return false;
}

// An inplace edit is running only while its editor shows; a control kind's from its start to
// its store.
bool TKsqStringGrid::EditRunning() const {
  if (!editorShown_) return false;
  return !IsInplaceKind(editorKind_) || (InplaceEditor() && InplaceEditor()->Visible());
}

// ---- Starting an edit ---------------------------------------------------------------------
bool TKsqStringGrid::CanEditShow() {
  if (validating_) return false;
  const bool platform = TBaseGrid::CanEditShow();
  if (!platform || InDesigner()) return platform;
  const TGridCoord base = ResolveBaseCell(Col(), Row());
  const int realCol = MapDisplayToRealColumn(base.X);
  if (!EditRunning()) {
    // A text editor over form-control tags would put the typed text in place of the tags.
    if (IsClickControlCell(realCol, base.Y) || HasControlTags(realCol, base.Y)) return false;
    startText_ = GetCellText(realCol, base.Y);
    TEditorType kind = DefaultEditor;
    DoGetEditorType(realCol, base.Y, kind);
    if (kind == edNone) return false;
    editorKind_ = kind;
    editorShown_ = true;
    // The cell an edit starts on is what its end is measured against.
    if (!editPending_) RememberEditCell(Col(), Row());
  }
  editOpened_ = true;
  if (!IsInplaceKind(editorKind_)) {
    ShowCellEditor(base.X, base.Y);
    return false;
  }
  editPending_ = true;
  return true;
}

bool TKsqStringGrid::IsPasswordCell(int col, int row) {
  bool password = false;
  DoIsPasswordCell(col, row, password);
  return password;
}

// ---- Texts between editor and cells -------------------------------------------------------
// The editor shows a right-aligned cell's text right-justified, and markup as plain text.
std::string TKsqStringGrid::GetEditText(int col, int row) {
  editTextRequested_ = true;
  const int realCol = MapDisplayToRealColumn(col);
  if (auto* editor = dynamic_cast<TKsqInplaceEdit*>(InplaceEditor()))
    editor->SetVAlign(GetCellAlignment(realCol, row).HAlign == taRightJustify);
  const TGridCoord base = ResolveBaseCell(realCol, row);
  const std::string text = TBaseGrid::GetEditText(base.X, base.Y);
  return EditWithTags ? text : minihtml::HtmlToPlainText(text);
}

void TKsqStringGrid::SetEditText(int col, int row, const std::string& value) {
  const TGridCoord base = ResolveBaseCell(col, row);
  TBaseGrid::SetEditText(MapDisplayToRealColumn(base.X), base.Y, value);
}

void TKsqStringGrid::SetEditorCellText(int realCol, int row, const std::string& text) {
  SetEditText(MapRealToDisplayColumn(realCol), row, text);
  SetCellText(realCol, row, text);
}

void TKsqStringGrid::RestoreEditText() {
  SetCellText(RealCurrentColumn(), Row(), startText_);
  SetCellText(Col(), Row(), startText_);
}

// ---- Opening and closing ------------------------------------------------------------------
void TKsqStringGrid::BeginCellEdit() {
  if (IsClickControlCell(RealCurrentColumn(), Row())) return;
  if (Row() < TopRow()) SetTopRow(Row());
  if (Col() < LeftCol()) SetLeftCol(Col());
  startText_ = GetCellText(RealCurrentColumn(), Row());
  ShowEditor();
}

void TKsqStringGrid::EndControlEdit() {
  if (!editorShown_) return;
  HideEditor();
  StoreEditorValue(Col(), Row());
  editorShown_ = false;
  SelectCell(Col(), Row());
}

void TKsqStringGrid::CancelControlEdit() {
  const TScopeGuard done([this] { editCancelled_ = false; });
  editCancelled_ = true;
  EndControlEdit();
}

// OnEditCellDone comes from the posted message, after the editor has gone.
void TKsqStringGrid::NotifyEditDone(int col, int row) {
  OnEditingDone(this);
  editorShown_ = false;
  if (HandleAllocated() && !Going()) PostMessageA(Handle(), GridEditDoneMessage(), col, row);
}

void TKsqStringGrid::EditorKeyToGrid(WORD key, TShiftState) {
  editPending_ = false;
  const bool alwaysEdit = navigation_->AlwaysEdit;
  TScopeGuard done([&] { navigation_->AlwaysEdit = alwaysEdit; });
  EndControlEdit();
  // Down on the last row appends through the grid's own key (once: the row an append made
  // current is the last one again under a footer).
  if (key == VK_TAB || (key >= VK_LEFT && key <= VK_DOWN)) Perform(WM_KEYDOWN, key, 0);
  navigation_->AlwaysEdit = false;
  {
    TScopeGuard handedOver([this] { keyHandover_ = false; });
    keyHandover_ = true;  // the focus an editor hands back is no entry into the grid
    if (CanFocus()) SetFocus();
  }
  if (key == VK_RETURN) AdvanceToNextCell(Col(), Row(), false, false, true, false);
}

std::string TKsqStringGrid::DoEllipsisClick(const std::string& text) {
  std::string s = text;
  OnEllipsClick(this, RealCurrentColumn(), Row(), s);
  return s;
}

// ---- Rich text between cells and rich edits ------------------------------------------------
void TKsqStringGrid::LoadRichText(int col, int row, TCustomRichEdit* rich) {
  const std::string text = GetCellText(col, row);
  if (GetCellTextKind(text, false) != ctkRichText) {
    rich->SetText(text);
    return;
  }
  TStringStream rtf(text);
  rich->Lines()->LoadFromStream(&rtf);
}

std::string TKsqStringGrid::SaveRichText(TCustomRichEdit* rich) {
  TStringStream rtf;
  rich->Lines()->SaveToStream(&rtf);
  return rtf.DataString();
}
