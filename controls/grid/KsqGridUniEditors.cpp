// The Unicode editors of wide cells: they exchange wide text, validate through the wide
// validation and read the cell back as wide text at the real column.
#include <algorithm>

#include "KsqGridEditors.h"
#include "KsqGridInternal.h"
#include "KsqGridSettings.h"
#include "KsqUtil.h"

CLASSLIB_IMPLEMENT(TGridUniEdit)
CLASSLIB_IMPLEMENT(TGridUniMemo)
CLASSLIB_IMPLEMENT(TGridUniEditBtn)
CLASSLIB_IMPLEMENT(TGridUniCombo)

using namespace ksq_grid_internal;

namespace {
std::wstring CellWide(TKsqStringGrid* grid) { return grid->GetCellWideText(grid->RealCurrentColumn(), grid->Row()); }

// A refused wide text: the cell's own text back, the caret at its end.
bool WideValid(TCustomUNIEdit* edit, TKsqStringGrid* grid) {
  if (grid->EditorWideTextValid(edit->Text())) return true;
  edit->SetText(CellWide(grid));
  const int length = static_cast<int>(edit->Text().size());
  SendMessageW(edit->Handle(), EM_SETSEL, length, length);
  edit->Invalidate();
  return false;
}

// Escape hands the key over and keeps the cell's text as it was (the store would write it
// in the wide form).
void EscapeToGrid(TKsqStringGrid* grid, WORD key, TShiftState shift) {
  const std::string start = grid->StartText();
  grid->EditorKeyToGrid(key, shift);
  grid->SetCurrentCellText(start);
}

// The exit every Unicode editor shares: its text left in the grid, the edit ended.
void LeaveWideText(TKsqStringGrid* grid, const std::wstring& text) {
  if (!grid || grid->IsGoing()) return;
  grid->LastWideEditorText = text;
  grid->EndControlEdit();
}
}  // namespace

// ---- The Unicode edits --------------------------------------------------------------------
namespace wide_edit {
bool DropsTypedKey(TMessage& m, const TWideEditKeys& keys) {
  if (m.Msg != WM_CHAR || !(m.WParam == kTab || (keys.EnterAndArrows && m.WParam == kEnter))) return false;
  m.Result = 0;
  return true;
}

// Focus gained: the caret after the last character unless the grid selects all.
void CaretToEnd(TCustomUNIEdit* edit, TKsqStringGrid* grid) {
  if (grid->Navigation()->EditSelectAll) return;
  const int length = static_cast<int>(edit->Text().size());
  SendMessageW(edit->Handle(), EM_SETSEL, length, length + 1);
}

// Tab and Escape leave every edit, Enter, Up and Down the one-line ones. A text the checks
// refuse keeps the edit; Tab walks the grid where it takes tabs; Escape gives the cell its
// text back.
bool KeyToGrid(TCustomUNIEdit* edit, TKsqStringGrid* grid, WORD key, TShiftState shift, const TWideEditKeys& keys) {
  const bool lineKey = key == VK_RETURN || key == VK_UP || key == VK_DOWN;
  if (!(key == VK_TAB || key == VK_ESCAPE || (keys.EnterAndArrows && lineKey))) return false;
  if (key != VK_ESCAPE) {
    const bool changed = grid->EditorChanged();
    if (keys.StoreBeforeCheck && changed) grid->SetCellWideText(grid->RealCurrentColumn(), grid->Row(), edit->Text());
    if (!WideValid(edit, grid)) return true;
    if (keys.RereadAfterStore && changed) edit->SetText(CellWide(grid));
  }
  if (key == VK_TAB && grid->Options().Contains(goTabs)) {
    grid->EditorTabRule(Shifted(shift));
    return true;
  }
  if (key != VK_ESCAPE) {
    grid->EditorKeyToGrid(key, shift);
    return true;
  }
  edit->SetText(CellWide(grid));
  EscapeToGrid(grid, key, shift);
  return true;
}

// The edit keeps a blank once its text is with the grid.
void Exit(TCustomUNIEdit* edit, TKsqStringGrid* grid) {
  LeaveWideText(grid, edit->Text());
  edit->SetText(L" ");
}
}  // namespace wide_edit

// ---- Combo --------------------------------------------------------------------------------
TGridUniCombo::TGridUniCombo(TComponent* owner) : TGridEditor(owner, {true, true, TTabClaim::WithTabs}) {
  SetButtonWidth(16);
}

bool TGridUniCombo::ListMode() { return Style() == csDropDownList || DroppedDown(); }

void TGridUniCombo::KeyDown(WORD& key, TShiftState shift) {
  const bool list = ListMode();
  const bool handled =
      list ? (key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_LEFT || key == VK_RIGHT)
           : (key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_PRIOR || key == VK_NEXT ||
              key == VK_END || key == VK_UP || key == VK_DOWN);
  lookupKeys_.KeyDown(key, Text());
  if (!handled || GridGoing()) {
    TKSGUniComboBox::KeyDown(key, shift);
    return;
  }
  TKsqStringGrid* grid = Grid();
  if (key == VK_ESCAPE) {
    SetText(CellWide(grid));
    SetItemIndex(-1);
    EscapeToGrid(grid, key, shift);
  } else {
    grid->EditorKeyToGrid(key, shift);
  }
  // The key is the grid's now: left standing, the edit part would pass Up and Down on to the
  // combo itself, which handed them over once more (two rows for one key).
  key = 0;
}

void TGridUniCombo::KeyPress(char& key) {
  const int before = ItemIndex();
  if (key == kEnter) OnReturnKey(this);
  if (key == kTab || key == kEnter) key = 0;
  TKSGUniComboBox::KeyPress(key);
  if (ItemIndex() != before) ReportItem(false);
}

void TGridUniCombo::KeyUp(WORD& key, TShiftState shift) {
  const WORD released = key;
  if (key != VK_RETURN) TKSGUniComboBox::KeyUp(key, shift);
  LookupComplete(released);
}

// Completion runs on the wide texts, so no character outside the code page is lost.
void TGridUniCombo::LookupComplete(WORD key) {
  if (!lookupKeys_.KeyUp(key, Text()) || GridGoing() || !Grid()->Lookup || Style() == csDropDownList) return;
  DWORD start = 0;
  SendMessageW(Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), 0);
  const bool caseSensitive = Grid()->LookupCaseSensitive;
  auto fold = [caseSensitive](std::wstring s) {
    if (!caseSensitive && !s.empty()) CharUpperBuffW(s.data(), static_cast<DWORD>(s.size()));
    return s;
  };
  const std::wstring typed = Text();
  const std::wstring prefix = fold(typed.substr(0, std::min<size_t>(start, typed.size())));
  if (prefix.empty()) return;
  for (int i = 0; i < Items()->Count(); ++i) {
    const std::wstring item = Items()->Get(i);
    if (fold(item).rfind(prefix, 0) != 0) continue;
    const std::wstring completed = typed.substr(0, prefix.size()) + item.substr(prefix.size(), 255);
    SetItemIndex(i);
    SetText(completed);
    SendMessageW(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(prefix.size(), completed.size()));
    return;
  }
}

void TGridUniCombo::ReportItem(bool withEditChange) {
  if (GridGoing()) return;
  TKsqStringGrid* g = Grid();
  const int index = ItemIndex();
  if (index < 0 || index >= Items()->Count()) return;
  const int realCol = g->ToRealColumn(g->Col());
  const std::string item = WideToAnsi(Items()->Get(index));
  if (withEditChange) g->OnEditChange(g, realCol, g->Row(), item);
  g->OnComboChange(withEditChange ? static_cast<TObject*>(g) : this, realCol, g->Row(), index, item);
  g->OnComboObjectChange(g, realCol, g->Row(), index, item, Items()->Objects(index));
}

void TGridUniCombo::Dispatch(TMessage& m) {
  if (!GridGoing() && m.Msg == Grid()->WheelMessage()) {
    const int delta = static_cast<short>(HIWORD(m.WParam));
    const int index = ItemIndex();
    if (delta < 0 && index + 1 < Items()->Count()) SetItemIndex(index + 1);
    else if (delta >= 0 && index > 0) SetItemIndex(index - 1);
    else return;
    ReportItem(true);
    m.Result = 0;
    return;
  }
  if (m.Msg == WM_COMMAND && HIWORD(m.WParam) == CBN_SELCHANGE) ReportItem(false);
  TGridEditor::Dispatch(m);
}

void TGridUniCombo::FitDropWidth() {
  if (GridGoing()) return;
  TCanvas* canvas = Grid()->Canvas();
  const int width = FittedDropWidth(Width(), Items()->Count(), DropDownCount, [&](int i) {
    const std::wstring item = Items()->Get(i);
    SIZE size{};
    GetTextExtentPoint32W(canvas->Handle(), item.c_str(), static_cast<int>(item.size()), &size);
    return static_cast<int>(size.cx);
  });
  SendMessageW(Handle(), CB_SETDROPPEDWIDTH, width, 0);
}

void TGridUniCombo::DoExit() {
  if (!GridGoing() && Grid()->LookupHistory) {
    const std::wstring text = Text();
    if (!text.empty() && Items()->IndexOf(text) < 0) Items()->Add(text);
  }
  LeaveWideText(GridGoing() ? nullptr : Grid(), Text());
  if (Style() == csDropDown) SetText(L" ");
  TKSGUniComboBox::DoExit();
}
