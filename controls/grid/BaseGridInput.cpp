// TBaseGrid's input: the current cell kept on base cells of merged ranges after keys and
// the wheel, Right and Down leaving a range to the first cell after it, Left and Up to the
// first cell before it, the footer row kept out of Page Down, and the repaints that merged
// cells need when the current cell moves or the grid scrolls.
#include "BaseGrid.h"

bool TBaseGrid::SelectCell(int col, int row) {
  RedrawCell(Col(), Row());
  const bool can = TStringGrid::SelectCell(col, row);
  RedrawCell(col, row);
  return can;
}

void TBaseGrid::TopLeftChanged() {
  TStringGrid::TopLeftChanged();
  RedrawMergedFixedColumnCells();
  RedrawMergedFixedRowCells();
}

void TBaseGrid::KeyDown(WORD& key, TShiftState shift) {
  if (key == VK_NEXT && FooterRowActive && RowCount() > 1 &&
      RowCount() == VisibleRowCount() + TopRow() - FixedRows() + 1)
    SetRow(RowCount() - 2);
  if (CellHasProperties(Col(), Row())) StepOutOfRange(key);
  TStringGrid::KeyDown(key, shift);
  MoveToBaseCell();
}

// Puts the current cell on the range's edge that the platform's own step then leaves: the
// last column for Right, the last row for Down, the base column or row for Left and Up.
void TBaseGrid::StepOutOfRange(WORD key) {
  const TGridCoord base = ResolveBaseCell(Col(), Row());
  const TGridCoord span = GetCellSpan(Col(), Row());
  switch (key) {
    case VK_RIGHT:
      if (base.X + span.X >= Col() && Col() < ColCount() - 1 && base.X < ColCount() - 1) SetCol(base.X + span.X);
      break;
    case VK_DOWN:
      if (base.Y + span.Y >= Row() && Row() < RowCount() - 1 && base.Y < RowCount() - 1) SetRow(base.Y + span.Y);
      break;
    case VK_LEFT:
      if (Col() > base.X && Col() > FixedCols() && base.X > 0) SetCol(base.X);
      break;
    case VK_UP:
      if (Row() > base.Y && Row() > FixedRows() && base.Y > 0) SetRow(base.Y);
      break;
    default: break;
  }
}

// A range that reaches into the fixed cells keeps the current cell where it is: the current
// cell is never a fixed one.
void TBaseGrid::MoveToBaseCell() {
  if (!CellHasProperties(Col(), Row())) return;
  const TGridCoord base = ResolveBaseCell(Col(), Row());
  if (base.X < FixedCols() || base.Y < FixedRows()) return;
  SetCol(base.X);
  SetRow(base.Y);
}

bool TBaseGrid::DoMouseWheelDown(TShiftState shift, POINT mousePos) {
  const bool handled = TStringGrid::DoMouseWheelDown(shift, mousePos);
  if (VisibleRowCount() < Row() - TopRow() && Row() < RowCount() - 1 && FooterRowActive) SetTopRow(TopRow() + 1);
  MoveToBaseCell();
  return handled;
}

bool TBaseGrid::DoMouseWheelUp(TShiftState shift, POINT mousePos) {
  const bool handled = TStringGrid::DoMouseWheelUp(shift, mousePos);
  MoveToBaseCell();
  return handled;
}

void TBaseGrid::ChangeScale(int m, int d) {
  TStringGrid::ChangeScale(m, d);
  if (m != d) SetDefaultRowHeight(MulDiv(DefaultRowHeight(), m, d));
}
