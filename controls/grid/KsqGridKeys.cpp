// The grid's keyboard: WM_KEYDOWN in its steps (scroll-only keys, editing switches, Home and
// End by row, row-select scrolling, skipping fixed cells, appending with Down, then the
// platform's navigation and the shortcut keys), typed characters that start an edit or reach
// OnKeyPress, and the key-up reactions. Keys never put the current cell or the top row
// outside the normal rows and columns.
#include <algorithm>

#include "KsqGridFooter.h"
#include "KsqGridInternal.h"
#include "KsqGridSettings.h"
#include "KsqStringGrid.h"
#include "KsqUtil.h"
#include "MiniHtmlHelpers.h"

using namespace ksq_grid_internal;

namespace {
constexpr char kCtrlC = 3, kCtrlV = 22, kCtrlX = 24;

bool IsVerticalPageKey(WORD key) { return key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN; }
bool IsNavigationKey(WORD key) { return key >= VK_PRIOR && key <= VK_DOWN; }
bool IsEditStartKey(WORD key) { return key == VK_RETURN || key == VK_F2; }
// The keys whose release forgets a typed lookup prefix.
bool ClearsLookup(WORD key) {
  return key == VK_PRIOR || key == VK_NEXT || key == VK_END || IsArrow(key) || key == VK_INSERT || key == VK_DELETE;
}
}  // namespace

// ---- Rows and columns the keys keep to ----------------------------------------------------
int TKsqStringGrid::LastNormalRow() { return RowCount() - fixedFooters_ - 1; }

bool TKsqStringGrid::IsLastNormalRow() { return Row() == LastNormalRow(); }

int TKsqStringGrid::FirstNavigableCol() { return FixedCols() == 0 && HasNodes() ? 1 : FixedCols(); }

int TKsqStringGrid::VisibleFixedRightCols() {
  int visible = 0;
  for (int col = ColCount() - fixedRightCols_; col < ColCount(); ++col) visible += !IsHiddenColumn(col);
  return hiddenColCount_ > 0 ? visible : fixedRightCols_;
}

bool TKsqStringGrid::HasNormalCells() { return FixedRows() <= LastNormalRow() && FixedCols() < ColCount(); }

void TKsqStringGrid::AddRowAtEnd() {
  bool canAdd = true;
  OnCanAddRow(this, canAdd);
  if (!canAdd) return;
  AddRow();
  if (fixedFooters_ > 0) SetRow(Row() + 1);
  OnAutoAddRow(this, Row());
}

// ---- Key down -----------------------------------------------------------------------------
void TKsqStringGrid::ReportKey(WORD key, TShiftState shift) { OnKeyDown(this, key, shift); }

void TKsqStringGrid::ConsumeKey(TMessage& m, WORD key, TShiftState shift) {
  ReportKey(key, shift);
  m.WParam = 0;
  m.Result = 1;
}

void TKsqStringGrid::WMKeyDown(TMessage& m) {
  const WORD key = static_cast<WORD>(m.WParam);
  const TShiftState shift = KeyboardStateToShiftState();
  const TGridRect previous = Selection();
  const int leftCol = LeftCol();
  const bool keepHorizontal = IsVerticalPageKey(key) && Options().Contains(goRowSelect) && navigation_->KeepHorizScroll;
  if (keepHorizontal) BeginUpdate();
  // Every way out resumes painting, not only the end of the steps.
  TScopeGuard restore([&] {
    if (!keepHorizontal) return;
    SetLeftCol(leftCol);
    EndUpdate();
  });
  // Also where the key leaves the cell where it was (Ctrl+Home on the first cell, scrolled away
  // by a drag), which the platform's navigation does not scroll to.
  TScopeGuard show([&] {
    if (KeyMovesCurrentCell(key, shift)) ShowCurrentCell();
  });
  if (key == VK_ESCAPE && selectionResizing_) {
    CancelSelectionResize();
    ConsumeKey(m, key, shift);
    return;
  }
  if (KeyHandledBeforePlatform(m, key, shift, leftCol)) return;
  if (selectionRectangle_ && !(Selection() == previous)) InvalidateCellRange(Selection());
  if (!PlatformKeyOverFooter(m, static_cast<WORD>(m.WParam), shift)) return;  // a step may have used the key up
  const bool selectAll = ShortcutKey(key, shift);
  if (!selectAll && !(Selection() == previous)) SelectionChanged(Selection());
}

// The page, line and arrow keys move the current cell; Ctrl+Up and Ctrl+Down only scroll, and
// so do Left and Right in row selection and, with MoveScrollOnly, the page and line keys.
bool TKsqStringGrid::KeyMovesCurrentCell(WORD key, TShiftState shift) {
  switch (key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME: return !navigation_->MoveScrollOnly;
    case VK_UP:
    case VK_DOWN: return !navigation_->MoveScrollOnly && !shift.Contains(ssCtrl);
    case VK_LEFT:
    case VK_RIGHT: return !Options().Contains(goRowSelect);
    default: return false;
  }
}

// The current cell in view and out from under a footer's panel; in row selection its row, the
// columns staying as the key left them.
void TKsqStringGrid::ShowCurrentCell() {
  const int col = Options().Contains(goRowSelect) ? LeftCol() : Col();
  ClampInView({col, Row()});
  BringOutFromUnderFooters(col, Row());
}

// The steps before the platform's navigation; true when one of them ended the key.
bool TKsqStringGrid::KeyHandledBeforePlatform(TMessage& m, WORD key, TShiftState shift, int leftCol) {
  if (ScrollOnlyKey(m, key)) return true;
  if (key == VK_TAB && Options().Contains(goTabs)) {
    HandleTabKey(shift.Contains(ssShift));
    return true;
  }
  if (IsEditStartKey(key) && EditKeySwitchesEditing(m, key, shift)) return true;
  if (IsEditStartKey(key) && EditKeyStopsHere(m, key, shift)) return true;
  if (HomeEndKey(m, key, shift, leftCol)) return true;
  if (PageKeyAboveFooter(m, key, shift)) return true;
  if (CtrlKeyAboveFooterRows(m, key, shift)) return true;
  rowMarkKeyed_ = (key == VK_SPACE || key == VK_RETURN) && ClickControlKey(key);
  NodeKey(key);
  if (RowSelectScrollKey(m, key, shift)) return true;
  SkipFixedCellsKey(m, key, shift);
  if (key == VK_DOWN && navigation_->AppendOnArrowDown && IsLastNormalRow()) AddRowAtEnd();
  return false;
}

// MoveScrollOnly: the page and line keys move only the top row.
bool TKsqStringGrid::ScrollOnlyKey(TMessage& m, WORD key) {
  if (!navigation_->MoveScrollOnly) return false;
  const int visible = VisibleRowCount(), top = TopRow(), fixed = FixedRows();
  int newTop = top;
  switch (key) {
    case VK_PRIOR: newTop = visible + fixed < top ? top - visible : fixed; break;
    case VK_NEXT: newTop = top + visible < RowCount() ? top + visible : top; break;
    case VK_END: newTop = RowCount() - visible; break;
    case VK_HOME: newTop = fixed; break;
    case VK_UP: newTop = fixed < top ? top - 1 : top; break;
    case VK_DOWN: newTop = top + visible < RowCount() ? top + 1 : top; break;
    default: return false;
  }
  if (newTop != top && newTop >= fixed && newTop <= LastNormalRow()) SetTopRow(newTop);
  m.Result = 1;
  return true;
}

// Enter and F2 switch editing on where the mouse settings keep it off.
bool TKsqStringGrid::EditKeySwitchesEditing(TMessage& m, WORD key, TShiftState shift) {
  if (mouseActions_->EditOnDblClickOnly()) {
    const bool range = std::exchange(mouseActions_->RangeSelectAndEdit, true);
    TScopeGuard restore([&] { mouseActions_->RangeSelectAndEdit = range; });
    if (CanEditCell(Col(), Row())) {
      SwitchEditing(true);
      BeginCellEdit();
    }
  }
  if (!mouseActions_->RangeSelectAndEdit || Options().Contains(goEditing)) return false;
  if (!CanEditCell(Col(), Row())) {
    ConsumeKey(m, key, shift);
    return true;
  }
  SwitchEditing(true);
  BeginCellEdit();
  return false;
}

bool TKsqStringGrid::CurrentCellHasControlTags() { return HasControlTags(RealCurrentColumn(), Row()); }

// Enter and F2 on a cell that may not be edited, or on one whose form controls take them.
bool TKsqStringGrid::EditKeyStopsHere(TMessage& m, WORD key, TShiftState shift) {
  const bool editable = CanEditCell(Col(), Row());
  if (Options().Contains(goEditing) && !editable) {
    ConsumeKey(m, key, shift);
    return true;
  }
  if (CurrentCellHasControlTags()) {
    m.Result = 1;
    return true;
  }
  if (key != VK_RETURN || editable) return false;
  TCustomForm* form = FindOwnerForm(this);
  if (form && form->KeyPreview) TBaseGrid::Dispatch(m);
  else ConsumeKey(m, key, shift);
  return true;
}

// Home and End by row (heFirstLastRow) or, in row selection, by column.
bool TKsqStringGrid::HomeEndKey(TMessage& m, WORD key, TShiftState shift, int leftCol) {
  if (key != VK_HOME && key != VK_END) return false;
  const bool byRow = navigation_->HomeEndKey == heFirstLastRow;
  if (!byRow && !Options().Contains(goRowSelect)) return false;
  if (FixedRowAlways && RowCount() == 1) {
    TBaseGrid::Dispatch(m);
    return true;
  }
  if (!HasNormalCells()) return true;
  m.Result = 0;
  if (!byRow) {
    const int col = key == VK_HOME ? FirstNavigableCol() : ColCount() - 1;
    SetCol(col);
    MoveToBaseCell();
    SetLeftCol(key == VK_HOME ? col : std::max(ColCount() - VisibleColCount(), FixedCols()));
    ReportKey(key, shift);
    return true;
  }
  const int previousRow = Row();
  SetRow(key == VK_HOME ? FixedRows() : LastNormalRow());
  if (key == VK_END && fixedFooters_ > 0) SetTopRow(std::max(RowCount() - VisibleRowCount(), FixedRows()));
  MoveToBaseCell();
  SelectRowsFromKey(previousRow, shift.Contains(ssShift));
  ReportKey(key, shift);
  if (Options().Contains(goRowSelect) && navigation_->KeepHorizScroll) {
    IncUpdateCount();
    SetLeftCol(leftCol);
    ResetUpdateCount();
  }
  return true;
}

// The footer rows take no current cell, so the platform's Ctrl+End and a Ctrl+PgDn onto one of
// them would move nothing: they go to the last normal row instead. True when the key ends here.
bool TKsqStringGrid::CtrlKeyAboveFooterRows(TMessage& m, WORD key, TShiftState shift) {
  if (!shift.Contains(ssCtrl) || fixedFooters_ == 0 || !HasNormalCells()) return false;
  const bool lastCell = key == VK_END;
  const bool pageOntoFooter = key == VK_NEXT && TopRow() + VisibleRowCount() - 1 > LastNormalRow();
  if (!lastCell && !pageOntoFooter) return false;
  FocusCell(lastCell ? ColCount() - 1 : Col(), LastNormalRow(), !shift.Contains(ssShift));
  ReportKey(key, shift);
  m.Result = 0;
  return true;
}

// The floating footer's panel covers the grid's last rows: PgDn and PgUp page by the rows seen
// whole above it, PgUp the top row with it, so one undoes the other; Ctrl+PgDn goes first to the
// last of them. Both stop at the normal rows. True when the key ends here.
bool TKsqStringGrid::PageKeyAboveFooter(TMessage& m, WORD key, TShiftState shift) {
  const bool pageUp = key == VK_PRIOR && !shift.Contains(ssCtrl);
  if ((key != VK_NEXT && !pageUp) || !floatingFooter_->Visible() || !HasNormalCells()) return false;
  const int pageEnd = LastRowAboveFooter();
  const int page = pageEnd - TopRow() + 1;
  const bool toPageEnd = shift.Contains(ssCtrl) && Row() < pageEnd;
  if (pageUp) SetTopRow(std::max(TopRow() - page, FixedRows()));
  const int target = pageUp      ? std::max(Row() - page, FixedRows())
                     : toPageEnd ? pageEnd
                                 : std::min(Row() + page, LastNormalRow());
  FocusCell(Col(), target, !shift.Contains(ssShift));
  ReportKey(key, shift);
  m.Result = 0;
  return true;
}

// The last row seen whole above the floating footer's panel; the top row at least.
int TKsqStringGrid::LastRowAboveFooter() {
  const int shown = TopRow() + VisibleRowCount();
  int row = TopRow();
  while (row + 1 < shown && row < LastNormalRow() && !CoveredByPanel(Col(), row + 1, footerPanel_->Height())) ++row;
  return row;
}

// Shift stretches the selection across all columns from the previous row to the new one.
void TKsqStringGrid::SelectRowsFromKey(int previousRow, bool shifted) {
  if (shifted) SetSelection({0, previousRow, ColCount() - 1, Row()});
  if (!mouseActions_->DisjunctRowSelect()) return;
  if (!shifted) ClearDisjunctRows();
  SelectionToDisjunctRows();
}

// In row selection Left and Right scroll the columns (with Ctrl, or always when
// LeftRightRowSelect is off).
bool TKsqStringGrid::RowSelectScrollKey(TMessage& m, WORD key, TShiftState shift) {
  if ((key != VK_LEFT && key != VK_RIGHT) || !Options().Contains(goRowSelect) || IsNodeRow(Row()) ||
      VisibleColCount() >= ColCount())
    return false;
  const bool withCtrl = navigation_->LeftRightRowSelect;
  if (withCtrl && !shift.Contains(ssCtrl)) return false;
  if (key == VK_LEFT && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
  if (key == VK_RIGHT && VisibleColCount() + LeftCol() < ColCount()) SetLeftCol(LeftCol() + 1);
  if (withCtrl) return false;
  ReportKey(key, shift);
  m.Result = 0;
  return true;
}

// An arrow whose neighbour is fixed jumps the run of fixed cells; at the grid's edge the cell
// stays. The platform then moves nothing.
void TKsqStringGrid::SkipFixedCellsKey(TMessage& m, WORD key, TShiftState shift) {
  if (!navigation_->SkipFixedCells || !IsArrow(key)) return;
  int dx = key == VK_LEFT ? -1 : key == VK_RIGHT ? 1 : 0;
  const int dy = key == VK_UP ? -1 : key == VK_DOWN ? 1 : 0;
  if (UseRightToLeftReading()) dx = -dx;
  int col = Col() + dx, row = Row() + dy;
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount() || !IsFixedCell(col, row)) return;
  auto normal = [this](int c, int r) {
    return c >= FixedCols() && c < ColCount() - fixedRightCols_ && r >= FixedRows() && r < RowCount() - fixedFooters_;
  };
  while (normal(col, row) && IsFixedCell(col, row)) col += dx, row += dy;
  if (normal(col, row)) FocusCell(col, row, true);
  ReportKey(key, shift);
  m.WParam = 0;
}

// ---- Shortcut keys after the platform's navigation ----------------------------------------
// True for Ctrl+A, whose simulated press reports the selection itself.
bool TKsqStringGrid::ShortcutKey(WORD key, TShiftState shift) {
  if (ClipboardShortcutKey(key, shift)) return false;
  const bool ctrl = shift.Contains(ssCtrl), shifted = shift.Contains(ssShift);
  const bool selectAll = key == 'A' && ctrl && (Options().Contains(goRowSelect) || Options().Contains(goRangeSelect));
  if (selectAll) SelectAllNormalCells();
  if (IsNavigationKey(key)) {
    if (mouseActions_->DisjunctRowSelect()) DisjunctRowsFromKey(ctrl, shifted);
    if (mouseActions_->DisjunctColSelect()) DisjunctColsFromKey(ctrl, shifted);
  }
  if (key == VK_SPACE && mouseActions_->DisjunctRowSelect() && !rowMarkKeyed_) {
    const int row = DisjunctFlagRow(Row());
    SetDisjunctRow(row, !IsRowSelected(row));
  }
  if (key == VK_SPACE && mouseActions_->DisjunctColSelect()) SetDisjunctCol(Col(), !IsColSelected(Col()));
  if (IsEditStartKey(key)) RememberEditCell(Col(), Row());
  if (key == 'F' && ctrl) FocusSearchFooter();
  RowInsertDeleteKey(key, shift);
  return selectAll;
}

// The five clipboard keys, tried in this order; the first that matches ends the shortcuts.
bool TKsqStringGrid::ClipboardShortcutKey(WORD key, TShiftState shift) {
  enum TClipboardCommand { ccCut, ccPaste, ccCopy };
  struct Row {
    WORD Key;
    TShiftStateFlag Modifier;
    TClipboardCommand Command;
  };
  static constexpr Row kKeys[] = {{'X', ssCtrl, ccCut},          {'V', ssCtrl, ccPaste},
                                  {'C', ssCtrl, ccCopy},         {VK_INSERT, ssCtrl, ccCopy},
                                  {VK_INSERT, ssShift, ccPaste}, {VK_DELETE, ssShift, ccCut}};
  if (!navigation_->AllowClipboardShortCuts) return false;
  for (const Row& row : kKeys) {
    if (row.Key != key || !shift.Contains(row.Modifier)) continue;
    bool allow = true;
    switch (row.Command) {
      case ccCut:
        OnClipboardCut(this, allow);
        if (allow) CutSelection();
        break;
      case ccPaste:
        OnClipboardPaste(this, allow);
        if (allow) PasteSelection();
        break;
      case ccCopy:
        OnClipboardCopy(this, allow);
        if (allow) CopySelection();
        break;
    }
    return true;
  }
  return false;
}

void TKsqStringGrid::DisjunctRowsFromKey(bool ctrl, bool shifted) {
  if (!shifted && !ctrl) ClearDisjunctRows();
  if (shifted) SelectionToDisjunctRows();
  else SetDisjunctRow(DisjunctFlagRow(Row()), true);
}

void TKsqStringGrid::DisjunctColsFromKey(bool ctrl, bool shifted) {
  if (!shifted && !ctrl) ClearDisjunctCols();
  if (shifted) SelectionToDisjunctCols();
  else SetDisjunctCol(Col(), true);
}

// The normal cells, through a simulated press and release on the last of them so that the
// mouse's selection events run; nothing in a grid without normal cells.
void TKsqStringGrid::SelectAllNormalCells() {
  const TGridRect all{FirstNavigableCol(), FixedRows(), ColCount() - fixedRightCols_ - 1, LastNormalRow()};
  if (all.Left > all.Right || all.Top > all.Bottom) return;
  if (mouseActions_->DisjunctRowSelect())
    for (int row = all.Top; row <= all.Bottom; ++row) SetDisjunctRow(row, true);
  MoveToCell(all.Right, all.Bottom);
  const TRect cell = CellRect(all.Right, all.Bottom);
  const LPARAM point = MAKELPARAM(cell.left + 2, cell.top + 2);
  Perform(WM_LBUTTONDOWN, MK_LBUTTON, point);
  Perform(WM_LBUTTONUP, 0, point);
  MoveToCell(all.Right, all.Bottom);
  SetSelection(all);
}

// ---- Characters ---------------------------------------------------------------------------
void TKsqStringGrid::WMChar(TMessage& m) {
  const char ch = static_cast<char>(m.WParam);
  if (CurrentCellHasControlTags()) {
    m.Result = 1;
    return;
  }
  if (mouseActions_->EditOnDblClickOnly()) {
    bool canEdit = true;
    DoCanEdit(RealCurrentColumn(), Row(), canEdit);
    if (canEdit) SwitchEditing(true);
  }
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  if (navigation_->AllowClipboardShortCuts && ctrl && (ch == kCtrlC || ch == kCtrlV || ch == kCtrlX)) {
    m.WParam = 0;
    return;
  }
  const bool rangeEdit = mouseActions_->RangeSelectAndEdit && !IsClickControlCell(RealCurrentColumn(), Row()) &&
                         CanEditCell(Col(), Row()) && ch != kTab && ch != kEscape && !ctrl;
  if (rangeEdit) RangeSelectChar(m);
  else OrdinaryChar(m);
}

void TKsqStringGrid::OrdinaryChar(TMessage& m) {
  char ch = static_cast<char>(m.WParam);
  if (ch == '.' && ExcelStyleDecimalSeparator && (m.LParam & kKeypadDecimalBit)) ch = FormatSettings.DecimalSeparator;
  m.WParam = static_cast<unsigned char>(ch);
  const bool clickControl = IsClickControlCell(RealCurrentColumn(), Row());
  const bool starts = ch == kBackspace || static_cast<unsigned char>(ch) > 31;
  if (!Options().Contains(goEditing) || ch == kTab || !starts || (ch == kEnter && clickControl)) {
    TBaseGrid::Dispatch(m);
    return;
  }
  OnKeyPress(this, ch);
  m.WParam = static_cast<unsigned char>(ch);
  if (ch == 0) return;
  if (!clickControl) ShowEditorWithChar(ch, m.LParam);
}

// RangeSelectAndEdit: a character typed over a range selection collapses it onto the current
// cell and edits that cell.
void TKsqStringGrid::RangeSelectChar(TMessage& m) {
  const char typed = static_cast<char>(m.WParam);
  char key = typed;
  OnKeyPress(this, key);
  SwitchEditing(true);
  ShowCellCentred(Col(), Row());
  const TRect cell = CellRect(Col(), Row());
  Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cell.left + 2, cell.top + 2));
  ShowEditorWithChar(typed, m.LParam);
}

// A cell out of view comes into the middle of it.
void TKsqStringGrid::ShowCellCentred(int col, int row) {
  const TRect r = CellRect(col, row);
  const TRect client = ClientRect();
  if (r.Width() > 0 && r.Height() > 0 && r.right <= client.right && r.bottom <= client.bottom) return;
  if (row >= FixedRows()) SetTopRow(std::max(row - VisibleRowCount() / 2, FixedRows()));
  if (col >= FixedCols()) SetLeftCol(std::max(col - VisibleColCount() / 2, FixedCols()));
}

// The editor opens and the character goes in through its filter; OnKeyPress has had it.
void TKsqStringGrid::ShowEditorWithChar(char ch, LPARAM keyData) {
  pendingChar_ = ch;  // a control kind's editor gets it once shown
  ShowEditor();
  pendingChar_ = 0;
  TInplaceEdit* editor = InplaceEditor();
  if (!editor || !editor->Visible()) return;
  if (navigation_->EditSelectAll) editor->SelectAll();
  else editor->SetSelStart(GetWindowTextLengthA(editor->Handle()));
  TScopeGuard done([this] { startCharHandover_ = false; });
  startCharHandover_ = true;
  editor->Perform(WM_CHAR, static_cast<unsigned char>(ch), keyData);
}

// ---- Key up -------------------------------------------------------------------------------
void TKsqStringGrid::KeyUp(WORD& key, TShiftState shift) {
  const WORD released = key;
  if (ClearsLookup(released)) lookupText_.clear();
  TBaseGrid::KeyUp(key, shift);
  const bool tabbed = released == VK_TAB && Options().Contains(goTabs);
  if (navigation_->AlwaysEdit && (IsArrow(released) || tabbed) && !IsClickControlCell(RealCurrentColumn(), Row()))
    BeginCellEdit();
  if (released == VK_SPACE && mouseActions_->DisjunctCellSelect() && !Options().Contains(goEditing))
    PickDisjunctCellBySpace(shift.Contains(ssCtrl));
}

void TKsqStringGrid::PickDisjunctCellBySpace(bool ctrl) {
  const TGridCoord current{Col(), Row()};
  if (!IsFixedCell(current.X, current.Y)) {
    bool can = true;
    OnSelectCell(this, current.X, current.Y, can);
    if (!can) return;
  }
  PickDisjunctCell(current, ctrl);
  AddSelectionToDisjunctCells(current);
  InvalidateCell(current.X, current.Y);
}
