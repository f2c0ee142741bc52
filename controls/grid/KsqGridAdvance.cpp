// Moving the current cell and what comes with it: the change events, editing switched on and
// off per cell, the pending edit validated before the cell may change, the typed keys (Escape,
// Enter, the incremental lookup), and the advance to the next cell after Enter.
#include <algorithm>

#include "KsqGridFooter.h"
#include "KsqGridInternal.h"
#include "KsqGridSearchFooter.h"
#include "KsqGridSettings.h"
#include "KsqStringGrid.h"
#include "KsqUtil.h"
#include "MiniHtmlHelpers.h"

using namespace ksq_grid_internal;

namespace {
constexpr TCellType kClickControlTypes[] = {ctCheckBox,     ctDataCheckBox, ctRadio,      ctButton,
                                            ctVirtCheckBox, ctRowCheckBox,  ctRadioButton};
}  // namespace

// ---- Cell queries -------------------------------------------------------------------------
bool TKsqStringGrid::IsClickControlCell(int realCol, int row) {
  const TCellType type = GetCellType(realCol, row);
  return std::find(std::begin(kClickControlTypes), std::end(kClickControlTypes), type) != std::end(kClickControlTypes);
}

bool TKsqStringGrid::CanEditCell(int col, int row) {
  if (!Options().Contains(goEditing) && !mouseActions_->RangeSelectAndEdit && !cellEditMode_) return false;
  const TGridCoord base = ResolveBaseCell(col, row);
  const int realCol = MapDisplayToRealColumn(base.X);
  bool canEdit = true;
  DoCanEdit(realCol, base.Y, canEdit);
  bool fixed = false;
  DoIsFixedCell(realCol, base.Y, fixed);
  return canEdit && !fixed;
}

// Footer rows and right fixed columns are fixed besides the fixed rows and columns.
bool TKsqStringGrid::IsFixedCell(int col, int row) {
  const TGridCoord base = ResolveBaseCell(col, row);
  if (base.Y >= RowCount() - fixedFooters_) return true;
  if (base.X >= ColCount() - fixedRightCols_ && base.X < ColCount()) return true;
  bool fixed = false;
  DoIsFixedCell(MapDisplayToRealColumn(base.X), base.Y, fixed);
  return fixed;
}

bool TKsqStringGrid::HasCellValidation() const {
  return Options().Contains(goTabs) || OnCellValidate || OnCellValidateWide;
}

// ---- Selecting a cell ---------------------------------------------------------------------
bool TKsqStringGrid::SelectCell(int col, int row) {
  if (updateCount_ > 0) {
    RepaintRowIndicators(row);
    return true;
  }
  if (!Parent()) return true;
  if (!BringOutFromUnderFooters(col, row)) return false;
  if (col < 0 || row < 0) return false;
  if (const TGridCoord base = ResolveBaseCell(col, row);
      !(base == TGridCoord{col, row}) && !Options().Contains(goRangeSelect)) {
    MoveToMergedBase(base);
    return false;
  }
  if (!ChangingAllowed(col, row)) return false;
  if (col == 0 && HasNodes() && !Options().Contains(goRowSelect)) return false;
  const int rejections = rejections_;
  FollowEditingMode(col, row);
  const bool editorFocused = InplaceEditor() && InplaceEditor()->Focused();
  if (editPending_ && !editorFocused && !ValidatePendingEdit()) return false;
  // An edit refused on the way (the editor ending as it was hidden) keeps the cell.
  if (rejections_ != rejections) return false;
  if (IsFixedCell(col, row) || !TBaseGrid::SelectCell(col, row)) return false;
  CellSelected(col, row);
  return true;
}

// A panel along the bottom covers the rows under it: the target row scrolls up out from under
// a shown floating footer or search footer. The floating footer's own last row is never
// selected (false); a preview footer shows the target's row, so it paints again.
bool TKsqStringGrid::BringOutFromUnderFooters(int col, int row) {
  const auto covered = [&](int panelHeight) { return CoveredByPanel(col, row, panelHeight); };
  if (floatingFooter_->Visible()) {
    const bool footerRow = floatingFooter_->FooterStyle() == fsFixedLastRow;
    if (footerRow && row == RowCount() - 1) return false;
    const int visible = VisibleRowCount();
    if (footerRow && row >= TopRow() + visible) SetTopRow(std::max(FixedRows(), row + FixedRows() - visible));
    if (!footerRow) footerPanel_->Invalidate();
    if (covered(footerPanel_->Height())) SetTopRow(TopRow() + 1);
  }
  if (searchFooter_->Visible() && searchPanel_)
    while (covered(searchPanel_->Height()) && TopRow() < RowCount() - 1) SetTopRow(TopRow() + 1);
  return true;
}

bool TKsqStringGrid::CoveredByPanel(int col, int row, int panelHeight) {
  return CellRect(col, row).bottom > ClientHeight() - panelHeight + 2;
}

// A press or key on a covered part of a merged range goes to the range's base cell.
void TKsqStringGrid::MoveToMergedBase(TGridCoord base) {
  MoveCurrent(base.X, base.Y, true, true);
  RedrawCell(base.X, base.Y);
  const bool comboShows = controlLook_->DropDownAlwaysVisible() && HasComboBox(base.X, base.Y);
  if (mouseActions_->DirectEdit || comboShows) ShowEditor();
}

bool TKsqStringGrid::ChangingAllowed(int col, int row) {
  if (tabRowChange_) return true;  // Tab fired the changing events itself
  bool allow = true;
  if (row != Row()) OnRowChanging(this, Row(), row, allow);
  if (allow && col != Col()) OnColChanging(this, Col(), col, allow);
  if (allow && !advancing_ && (row != Row() || col != Col())) OnCellChanging(this, Row(), Col(), row, col, allow);
  return allow;
}

// Editing follows the cell: on where the cell may be edited, off (suspended, so that it comes
// back) where it may not. A click-control cell edits alone, by clicks.
void TKsqStringGrid::FollowEditingMode(int col, int row) {
  EndControlEdit();
  const bool editing = Options().Contains(goEditing);
  if (IsClickControlCell(MapDisplayToRealColumn(col), row)) {
    const bool can = CanEditCell(col, row);
    if (!can && editing) cellEditMode_ = true;
    if (can && !editing && !Options().Contains(goRowSelect)) SwitchEditing(true);
    return;
  }
  const bool possible = (editing || cellEditMode_) && CanEditCell(col, row) && !mouseActions_->EditOnDblClickOnly();
  if (possible) {
    cellEditMode_ = false;
    SwitchEditing(true);
    if (!editPending_) RememberEditCell(col, row);
  } else if (editing) {
    cellEditMode_ = true;
    SwitchEditing(false);
  }
}

void TKsqStringGrid::SwitchEditing(bool on) {
  TGridOptions options = Options();
  if (on) {
    options.Include(goEditing);
    if (mouseActions_->RangeSelectAndEdit) options.Exclude(goRowSelect);
  } else {
    options.Exclude(goEditing);
  }
  if (options == Options()) return;
  SkipNextInvalidate = true;
  SetOptions(options);
}

// The edit's text is in the cell already (the editor stores it as it is typed).
bool TKsqStringGrid::ValidatePendingEdit() {
  const TGridCoord base = ResolveBaseCell(Col(), Row());
  return ValidateEdit(ReadRawCell(MapDisplayToRealColumn(base.X), base.Y));
}

void TKsqStringGrid::CellSelected(int col, int row) {
  RepaintRowIndicators(row);
  if (activeCellShow_) {
    InvalidateCellPair(Col(), FixedRows() - 1, col, FixedRows() - 1);
    InvalidateCellPair(FixedCols() - 1, Row(), FixedCols() - 1, row);
  }
  if (ActiveRowShow()) {
    InvalidateRow(Row());
    InvalidateRow(row);
  }
  if (selectionRectangle_) InvalidateCellRange(Selection());
  if (!ComponentState().Contains(csLoading) && row != lastReportedRow_ && OnRowUpdate) {
    OnRowUpdate(this, lastReportedRow_, row);
    lastReportedRow_ = row;
  }
  startText_ = GetCellText(MapDisplayToRealColumn(col), row);
}

void TKsqStringGrid::RepaintRowIndicators(int row) {
  if (rowIndicator_->Empty() || FixedCols() == 0) return;
  InvalidateCellPair(0, Row(), 0, row);
}

// ---- Typed keys ---------------------------------------------------------------------------
void TKsqStringGrid::KeyPress(char& key) {
  if (key == kEscape) {
    if (Options().Contains(goEditing) && editPending_) RestoreEditText();
    OnKeyPress(this, key);
    return;
  }
  if (key == kEnter && !navigation_->AdvanceOnEnter && !CanEditCell(Col(), Row())) {
    OnKeyPress(this, key);
    key = 0;
    return;
  }
  if (key == kEnter && !EnterAdvances(key)) return;
  if (!Options().Contains(goEditing) && navigation_->AutoGotoWhenSorted) FeedLookup(key);
  if (startCharHandover_) return;
  TBaseGrid::KeyPress(key);
}

// Enter from an editor (the grid does not have the focus) or on a click control advances;
// false when the key is used up.
bool TKsqStringGrid::EnterAdvances(char& key) {
  const bool clickControl = IsClickControlCell(RealCurrentColumn(), Row());
  if (!Focused() || clickControl) AdvanceToNextCell(Col(), Row(), false, false, true, EditorShown());
  if (!navigation_->AdvanceAutoEdit) {
    OnKeyPress(this, key);
    key = 0;
    return false;
  }
  if (!clickControl) return true;
  OnKeyPress(this, key);
  if (navigation_->AdvanceOnEnter) BeginCellEdit();
  key = 0;
  return false;
}

void TKsqStringGrid::FeedLookup(char key) {
  if (!navigation_->AutoGotoIncremental) lookupText_ = std::string(1, key);
  else if (key != kBackspace) lookupText_ += key;
  else if (!lookupText_.empty()) lookupText_.pop_back();
  lookupIdleTicks_ = 0;
  if (const int found = FindLookupRow(UpperCase(lookupText_)); found >= 0) SetRow(found);
  else lookupText_.clear();
}

// The first normal column's plain text, cut to the length looked for, in upper case.
int TKsqStringGrid::FindLookupRow(const std::string& upperText) {
  if (RowCount() <= 1) return -1;
  // The sorted column when sorting shows, the first of an indexed sort.
  int col = MapDisplayToRealColumn(FixedCols());
  if (sortSettings_->Show() && !sortSettings_->IndexShow) col = sortSettings_->Column;
  if (sortSettings_->Show() && sortSettings_->IndexShow && sortIndexes_->Count() > 0) col = sortIndexes_->ColumnAt(0);
  for (int row = FixedRows(); row < RowCount(); ++row) {
    std::string text = minihtml::HtmlToPlainText(GetCellText(col, row));
    text.resize(std::min(text.size(), upperText.size()));
    if (AnsiUpperCase(text) == upperText) return row;
  }
  return -1;
}

// ---- Advancing after Enter ----------------------------------------------------------------
void TKsqStringGrid::AdvanceToNextCell(int col, int row, bool force, bool autoEdit, bool forward, bool editAfter) {
  if (!navigation_->AdvanceOnEnter && !force) return;
  if (mouseActions_->RangeSelectAndEdit && !Options().Contains(goEditing)) SwitchEditing(true);
  TGridCoord target{col, row};
  if (!FindAdvanceTarget(target, forward)) return;
  int newRow = target.Y, newCol = target.X;
  bool allow = true;
  OnAutoAdvance(this, row, col, newRow, newCol, allow);
  if (allow) OnCellChanging(this, row, col, newRow, newCol, allow);
  const TEditorType startKind = editorKind_;
  if (allow) {
    TScopeGuard done([this] { advancing_ = false; });
    advancing_ = true;
    FocusCell(newCol, newRow, true);
  } else {
    SelectCell(col, row);
  }
  // A click-control cell shows no text editor (CanEditShow).
  if (editAfter && autoEdit && navigation_->AdvanceAutoEdit && CanEditCell(Col(), Row())) ShowEditor();
  if (editAfter && IsClickControlCell(RealCurrentColumn(), Row())) LandOnClickControl({col, row}, startKind);
  if (mouseActions_->DisjunctRowSelect()) {
    ClearDisjunctRows();
    SetDisjunctRow(Row(), true);
  }
}

// The advance lands on a click control as a click on it would, but for the click itself: a
// control the user did not click keeps its state.
void TKsqStringGrid::LandOnClickControl(TGridCoord start, TEditorType startKind) {
  RedrawCell(start.X, start.Y);
  RedrawCell(Col(), Row());
  if (CanFocus() && !Focused()) SetFocus();
  bool allow = true;
  OnCellChanging(this, start.Y, start.X, Row(), Col(), allow);
  if (!IsInplaceKind(startKind) || navigation_->AdvanceDirection() == adTopBottom) HideEditor();
}

// The next cell that may be edited, one pass over the grid at most: a grid where no cell may
// be edited keeps its current cell. False also when an appended row holds no editable cell.
bool TKsqStringGrid::FindAdvanceTarget(TGridCoord& cell, bool forward) {
  const TGridCoord start = cell;
  const int64_t cells = static_cast<int64_t>(ColCount()) * RowCount();
  for (int64_t step = 0; step <= cells; ++step) {
    bool appended = false;
    if (!StepToNextCell(cell, forward, appended)) return false;
    if (appended) return RowHasEditableCell(cell.Y);
    bool canEdit = true;
    DoCanEdit(MapDisplayToRealColumn(cell.X), cell.Y, canEdit);
    if (canEdit) return true;
    if (cell == start) return false;
  }
  return false;
}

bool TKsqStringGrid::RowHasEditableCell(int row) {
  for (int col = FirstNavigableCol(); col < ColCount() - VisibleFixedRightCols(); ++col) {
    bool canEdit = true;
    DoCanEdit(MapDisplayToRealColumn(col), row, canEdit);
    if (canEdit) return true;
  }
  return false;
}

// One step in the direction of the navigation; false when it ends the advance.
bool TKsqStringGrid::StepToNextCell(TGridCoord& cell, bool forward, bool& appended) {
  const int lastCol = ColCount() - VisibleFixedRightCols() - 1;
  const int firstRow = FixedRows(), lastRow = LastNormalRow();
  const bool leftRight = navigation_->AdvanceDirection() == adLeftRight;
  if (!forward) {
    if (leftRight) {
      if (cell.X > FirstNavigableCol()) --cell.X;
      else cell = {lastCol, cell.Y > firstRow ? cell.Y - 1 : lastRow};
    } else if (cell.Y > firstRow) {
      --cell.Y;
    } else {
      cell = {cell.X > FirstNavigableCol() ? cell.X - 1 : lastCol, lastRow};
    }
    cell = ResolveBaseCell(cell.X, cell.Y);
    return true;
  }
  const TGridCoord span = GetCellSpan(cell.X, cell.Y);
  if (leftRight) {
    if (cell.X + span.X < lastCol) cell.X += span.X + 1;
    else if (cell.Y + span.Y < lastRow) cell = {FirstNavigableCol(), cell.Y + span.Y + 1};
    else if (navigation_->AdvanceInsert()) return AppendAdvanceRow(cell, appended);
    else cell = {FirstNavigableCol(), firstRow};
    return true;
  }
  if (cell.Y + span.Y < lastRow) cell.Y += span.Y + 1;
  else if (cell.X + span.X < lastCol) cell = {cell.X + span.X + 1, firstRow};
  else if (navigation_->AdvanceInsert()) AppendAdvanceColumn(cell);
  else cell = {FirstNavigableCol(), firstRow};
  Invalidate();
  return true;
}

bool TKsqStringGrid::AppendAdvanceRow(TGridCoord& cell, bool& appended) {
  cell.X = FirstNavigableCol();
  bool canAdd = true;
  OnCanAddRow(this, canAdd);
  if (!canAdd) return true;
  AddRow();
  cell.Y = LastNormalRow();
  appended = true;
  OnAutoAddRow(this, cell.Y);
  return true;
}

void TKsqStringGrid::AppendAdvanceColumn(TGridCoord& cell) {
  SetColCount(ColCount() + 1);
  cell = {ColCount() - VisibleFixedRightCols() - 1, FixedRows()};
  OnAutoInsertCol(this, cell.X);
}
