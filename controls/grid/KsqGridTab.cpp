// Tab navigation: Tab and Shift+Tab move to the next or previous cell that can take the
// focus, in the Tab direction, wrapping over rows and columns, appending a row at the end
// when allowed, and handing the focus on to the form with TabToNextAtEnd. The walk visits
// each cell at most once, so a grid where no cell takes the focus keeps its current cell.
#include <utility>

#include "KsqGridEditors.h"
#include "KsqGridSettings.h"

namespace {
struct TTabArea {
  int FirstCol, LastCol, FirstRow, LastRow;
  int Cells() const { return (LastCol - FirstCol + 1) * (LastRow - FirstRow + 1); }
};
}  // namespace

void TKsqStringGrid::HandleTabKey(bool backward) {
  WORD key = VK_TAB;
  if (OnKeyDown) {
    OnKeyDown(this, key, backward ? TShiftState{ssShift} : TShiftState{});
    if (key != VK_TAB) return;
  }
  const TGridCoord start{Col(), Row()};
  if (tabGuard_ == start) return;
  tabGuard_ = start;
  TScopeGuard reset([this] { tabGuard_ = TGridCoord{-1, -1}; });
  const TTabArea area{FirstNavigableCol(), ColCount() - VisibleFixedRightCols() - 1, FixedRows(), LastNormalRow()};
  if (area.FirstCol > area.LastCol || area.FirstRow > area.LastRow) return;
  const bool editing = Options().Contains(goEditing);
  // A cell of no width or height is seen by no one: an editor opened there would take the keys.
  auto takesFocus = [&](int c, int r) {
    if (!(ResolveBaseCell(c, r) == TGridCoord{c, r})) return false;
    if (const TSize size = GetSpanSize(c, r); size.cx <= 0 || size.cy <= 0) return false;
    return editing ? CanEditCell(c, r) : !IsFixedCell(c, r);
  };
  const bool topBottom = navigation_->TabAdvanceDirection == adTopBottom;
  bool leaves = false;  // the walk passed the grid's end: the focus may go on to the form
  int c = start.X, r = start.Y;
  for (int step = 0; step < area.Cells(); ++step) {
    const TGridCoord span = GetCellSpan(c, r);
    if (!backward && !topBottom) {
      if (c + span.X + 1 <= area.LastCol) {
        c += span.X + 1;
      } else if (r < area.LastRow) {
        c = area.FirstCol;
        ++r;
      } else {
        leaves = true;
        // Only a Tab from the last column adds a row: one that found no cell after its own
        // in the last row wraps to the first row.
        if (step == 0 && !navigation_->TabToNextAtEnd && navigation_->AdvanceInsert()) {
          bool canAdd = true;
          OnCanAddRow(this, canAdd);
          if (canAdd) {
            AddRow();
            OnAutoAddRow(this, LastNormalRow());
            FocusCellForTab(FixedCols(), LastNormalRow());
            return;
          }
        }
        c = area.FirstCol;
        r = area.FirstRow;
      }
    } else if (!backward) {
      if (r + span.Y + 1 <= area.LastRow) {
        r += span.Y + 1;
      } else {
        r = area.FirstRow;
        if (++c > area.LastCol) {
          c = area.FirstCol;
          leaves = true;
        }
      }
    } else if (!topBottom) {
      if (c > area.FirstCol) {
        --c;
      } else {
        c = area.LastCol;
        r = r > area.FirstRow ? r - 1 : area.LastRow;
      }
    } else if (r > area.FirstRow) {
      --r;
    } else {
      r = area.LastRow;
      c = c > area.FirstCol ? c - 1 : area.LastCol;
    }
    if (takesFocus(c, r)) break;
    if (step + 1 == area.Cells()) return;
  }
  if (leaves && navigation_->TabToNextAtEnd && Parent()) PostMessageA(Parent()->Handle(), WM_KEYDOWN, VK_TAB, 0);
  FocusCellForTab(c, r);
}

// A move onto another row fires the changing events once, for the row, the cell and the column.
void TKsqStringGrid::FocusCellForTab(int col, int row) {
  if (row != Row()) {
    bool allow = true;
    OnRowChanging(this, Row(), row, allow);
    OnCellChanging(this, Row(), Col(), row, col, allow);
    OnColChanging(this, Col(), col, allow);
    if (!allow) return;
  }
  {
    TScopeGuard done([this] { tabRowChange_ = false; });
    tabRowChange_ = row != Row();
    FocusCell(col, row, true);
  }
  if (navigation_->AlwaysEdit && CanFocus()) SetFocus();
  if (!navigation_->AdvanceAutoEdit) return;
  // A cell of form-control tags is edited in its tags: its first edit tag takes the keys.
  if (!CurrentCellHasControlTags()) BeginCellEdit();
  else if (CanEditCell(Col(), Row())) EditNextCellControl(Col(), Row(), "");
}

// ---- Focus --------------------------------------------------------------------------------
// The focus that a custom editor's popup hands back is ignored once: the deactivation that
// caused it has ended the edit already.
void TKsqStringGrid::WMSetFocus(TMessage& m) {
  if (std::exchange(popupFocus_, false)) return;
  TBaseGrid::Dispatch(m);
  if (Going()) return;  // the focus a going editor hands back starts nothing
  if (HasCheckBox(RealCurrentColumn(), Row())) return;
  if (editors_ && editors_->RichEdit->Visible()) EndControlEdit();
  BeginEditOnFocus(m);
  // A grid left with nothing but its header has no cell to show as current.
  if ((FixedRowAlways && RowCount() == 1) || (FixedColAlways && ColCount() == 1)) HideSelection();
}

void TKsqStringGrid::BeginEditOnFocus(TMessage& m) {
  if (!navigation_->AlwaysEdit || !CurrentCellInView()) return;
  bool canEdit = true;
  DoCanEdit(RealCurrentColumn(), Row(), canEdit);
  if (!canEdit) return;
  TInplaceEdit* editor = InplaceEditor();
  if (editor) {
    const bool fromEditor = editor->HandleAllocated() && reinterpret_cast<HWND>(m.WParam) == editor->Handle();
    if (fromEditor || editorKind_ != edNormal || GridState() == gsColMoving || GridState() == gsRowMoving) return;
    BeginCellEdit();
    m.Result = 0;
  } else if (!mouseActions_->DirectEdit && !controlLook_->DropDownAlwaysVisible() && HasComboBox(Col(), Row())) {
    BeginCellEdit();
  }
}

// While an editor's value is written back the focus it loses is no exit of the grid.
void TKsqStringGrid::WMKillFocus(TMessage& m) {
  if (storingEditor_) {
    m.Result = 1;
    return;
  }
  TBaseGrid::Dispatch(m);
  if (CellIsMerged(Col(), Row())) RedrawCell(Col(), Row());
  ReleaseControlButton();
}

// Entering the grid checks its current cell and remembers it for the next edit, also when the
// check raises.
void TKsqStringGrid::DoEnter() {
  if (keyHandover_) return;
  TScopeGuard remember([this] { RememberEditCell(Col(), Row()); });
  TBaseGrid::DoEnter();
  if (Options().Contains(goEditing) || mouseActions_->RangeSelectAndEdit) SelectCell(Col(), Row());
}

void TKsqStringGrid::DoExit() {
  if (!storingEditor_) TBaseGrid::DoExit();
}

bool TKsqStringGrid::CurrentCellInView() {
  return Col() >= LeftCol() && Col() < LeftCol() + VisibleColCount() && Row() >= TopRow() &&
         Row() < TopRow() + VisibleRowCount();
}
