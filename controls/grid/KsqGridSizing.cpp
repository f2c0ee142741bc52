// Column stretching and the grid's answers to changed counts, column widths and row heights:
// the stretch column follows, a column or row sized by the user can size all others with
// it, and the end of the user's sizing is reported.
#include <cmath>

#include "KsqGridSettings.h"
#include "KsqStringGrid.h"

namespace {
const char* const kStretchOutOfRange = "Stretch column index out of range";
}  // namespace

void TKsqStringGrid::StretchColumn(int col) {
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  if (col == -1) col = ColCount() - 1;
  if (col >= ColCount()) throw Exception(kStretchOutOfRange);
  if (ColCount() == 0 || !columnSize_->Stretch() || stretching_) return;
  stretching_ = true;
  stretchAllowed_ = false;
  TScopeGuard done([this] {
    stretchAllowed_ = true;
    stretching_ = false;
  });
  const int client = ClientWidth();
  if (ColCount() == 1) {
    SetColWidths(0, client);
    return;
  }
  const int64_t others = ColumnsWidth(0, ColCount()) - ColWidths(col);
  if (others < client) SetColWidths(col, static_cast<int>(client - others - 1));
  else if (LeftCol() == FixedCols()) SetColWidths(col, DefaultColWidth());
}

// The setting may name a column the grid no longer has: then nothing stretches.
void TKsqStringGrid::StretchSettingColumn() {
  const int col = columnSize_->StretchColumn;
  if (col >= -1 && col < ColCount()) StretchColumn(col);
}

void TKsqStringGrid::SizeChanged(int oldColCount, int oldRowCount) {
  if (!Parent() || ComponentState().Contains(csLoading) || ComponentState().Contains(csReading)) return;
  EndEditBeforeRowMove();  // an editor stores into its own cell, if the grid keeps it
  if (columnSize_->Stretch()) StretchSettingColumn();
  TBaseGrid::SizeChanged(oldColCount, oldRowCount);
  const bool rows = VisibleRowCount() + FixedRows() < RowCount();
  CallFlatShowScrollBar(SB_VERT, rows);
  RefreshFlatVertBar();
  const bool cols = VisibleColCount() + FixedCols() < ColCount();
  CallFlatShowScrollBar(SB_HORZ, cols);
  RefreshFlatHorzBar();
}

void TKsqStringGrid::ColWidthsChanged() {
  if (stretchAllowed_) StretchSettingColumn();
  if (InDesigner()) HideScrollHint();
  TBaseGrid::ColWidthsChanged();
  NoteLineChangeByMouse();
  if (userSizingCol_ && sizingCol_ >= 0) {
    if (mouseActions_->AllColumnSize && sizingStartSize_ > 0) SizeOtherLines(true);
    ReportEndOfColumnSizing();
  }
  KeepEditorOnItsCell();
  userSizingCol_ = false;
  if (HasCheckBox(MapDisplayToRealColumn(Col()), Row())) HideEditor();
  if (columnSize_->Stretch() && scrollProportional_) UpdateProportionalVert();
}

void TKsqStringGrid::RowHeightsChanged() {
  if (InDesigner()) HideScrollHint();
  TBaseGrid::RowHeightsChanged();
  NoteLineChangeByMouse();
  if (userSizingRow_ && sizingRow_ >= 0) {
    if (mouseActions_->AllRowSize && sizingStartSize_ > 0) SizeOtherLines(false);
    OnEndRowSize(this, sizingRow_);
    sizingCol_ = sizingRow_ = -1;
  }
  userSizingRow_ = false;
  if (HasCheckBox(MapDisplayToRealColumn(Col()), Row())) HideEditor();
}

// Every other normal column (row) grows or shrinks by the factor the user's one did; the
// sizing flag is off meanwhile, so their changes do not come back here.
void TKsqStringGrid::SizeOtherLines(bool columns) {
  bool& flag = columns ? userSizingCol_ : userSizingRow_;
  const int sized = columns ? sizingCol_ : sizingRow_;
  const double factor = (columns ? ColWidths(sized) : RowHeights(sized)) / static_cast<double>(sizingStartSize_);
  flag = false;
  TScopeGuard again([&flag] { flag = true; });
  const int first = columns ? FixedCols() : FixedRows(), count = columns ? ColCount() : RowCount();
  for (int i = first; i < count; ++i) {
    if (i == sized) continue;
    if (columns) SetColWidths(i, static_cast<int>(std::lround(ColWidths(i) * factor)));
    else SetRowHeights(i, static_cast<int>(std::lround(RowHeights(i) * factor)));
  }
}

// The application may still change the width the user gave; its change ends the sizing.
void TKsqStringGrid::ReportEndOfColumnSizing() {
  OnEndColumnSize(this, sizingCol_);
  int width = ColWidths(sizingCol_);
  DoUpdateColumnSize(sizingCol_, width);
  if (width != ColWidths(sizingCol_)) {
    userSizingCol_ = false;
    SetColWidths(sizingCol_, width);
  }
  if (userSizingCol_) sizingCol_ = sizingRow_ = -1;
}
