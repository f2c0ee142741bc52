// The structural properties that carry more than a store: fixed rows and columns with the
// FixedRowAlways and FixedColAlways rules, fixed sizes, footers and right columns, column and
// row headers, the merging of equal neighbours, and the display settings that repaint.
#include <algorithm>

#include "ImgList.h"
#include "KsqGridFooter.h"
#include "KsqStringGrid.h"
#include "KsqUtil.h"
#include "PictureContainer.h"

// ---- Fixed rows and columns ---------------------------------------------------------------
int TKsqStringGrid::GetFixedRows() const {
  return FixedRows() == 0 && (FixedRowAlways || FixedColAlways) ? 1 : FixedRows();
}

int TKsqStringGrid::GetFixedCols() const {
  return FixedCols() == 0 && (FixedRowAlways || FixedColAlways) ? 1 : FixedCols();
}

// What the user asked for is remembered, so that a later row count can give it back.
void TKsqStringGrid::SetFixedRows(int v) {
  const int given = v;
  if (FixedRowAlways && v >= RowCount()) v = RowCount() - 1;
  TBaseGrid::SetFixedRows(v);
  if (!ComponentState().Contains(csLoading)) rememberedFixedRows_ = given;
}

void TKsqStringGrid::SetFixedCols(int v) {
  TBaseGrid::SetFixedCols(v);
  if (!ComponentState().Contains(csLoading)) rememberedFixedCols_ = v;
}

// ---- Sizes --------------------------------------------------------------------------------
void TKsqStringGrid::SetDefaultRowHeight(int v) {
  TBaseGrid::SetDefaultRowHeight(v);
  if (InDesigner()) fixedRowHeight_ = v;
  if (!floatingFooter_) return;  // the constructor sets the height before the footer exists
  floatingFooter_->Height = v;
  if (floatingFooter_->Visible()) footerPanel_->SetHeight(v - 1);
}

void TKsqStringGrid::SetFixedColWidth(int v) {
  if (ComponentState().Contains(csLoading) || v == DefaultColWidth()) return;
  for (int col = 0; col < FixedCols(); ++col) SetColWidths(col, v);
}

void TKsqStringGrid::SetFixedRowHeight(int v) {
  fixedRowHeight_ = v;
  if (ComponentState().Contains(csLoading)) return;
  if (v == DefaultRowHeight()) {
    SetDefaultRowHeight(v);
    return;
  }
  for (int row = 0; row < FixedRows(); ++row) SetRowHeights(row, v);
}

void TKsqStringGrid::SetFixedFooters(int v) {
  fixedFooters_ = v;
  Invalidate();
}

void TKsqStringGrid::SetFixedRightCols(int v) {
  fixedRightCols_ = v;
  Invalidate();
}

// ---- Display settings ---------------------------------------------------------------------
void TKsqStringGrid::SetFlat(bool v) {
  flat_ = v;
  if (!ComponentState().Contains(csLoading)) Invalidate();
}

void TKsqStringGrid::SetVAlignment(TVAlignment v) {
  vAlignment_ = v;
  if (updateCount_ == 0) Invalidate();
}

void TKsqStringGrid::SetURLColor(TColor v) {
  urlColor_ = v;
  if (urlShow_) Invalidate();
}

void TKsqStringGrid::SetURLShow(bool v) {
  urlShow_ = v;
  Invalidate();
}

void TKsqStringGrid::SetURLFull(bool v) {
  urlFull_ = v;
  if (urlShow_) Invalidate();
}

void TKsqStringGrid::SetGridImages(TCustomImageList* v) {
  if (v == gridImages_) return;
  gridImages_ = v;
  if (v) v->FreeNotification(this);
}

void TKsqStringGrid::SetPictureContainer(TPictureContainer* v) {
  pictureContainer_ = v;
  if (v) v->FreeNotification(this);
}

// ---- Headers ------------------------------------------------------------------------------
// Loading writes the headers once all counts are read.
void TKsqStringGrid::ColumnHeadersChanged(TObject*) {
  if (!ComponentState().Contains(csLoading)) ApplyColumnHeaders();
}

void TKsqStringGrid::RowHeadersChanged(TObject*) {
  if (!ComponentState().Contains(csLoading)) ApplyRowHeaders();
}

void TKsqStringGrid::SetColumnHeaders(TStringList* v) {
  if (FixedRows() > 0)
    for (int col = 0; col < TotalColumnCount(); ++col) SetCellText(col, 0, "");
  columnHeaders_->Assign(v);
}

void TKsqStringGrid::SetRowHeaders(TStringList* v) {
  if (InDesigner() && FixedCols() > 0)
    for (int row = 0; row < RowCount(); ++row) SetCellText(0, row, "");
  rowHeaders_->Assign(v);
}

// Each line with its "\n" escapes as line breaks; lines past the grid are left out.
void TKsqStringGrid::ApplyColumnHeaders() {
  if (FixedRows() == 0) return;
  const int n = std::min(columnHeaders_->Count(), TotalColumnCount());
  for (int i = 0; i < n; ++i) SetCellText(i, 0, ExpandNewLineEscapes(columnHeaders_->Get(i)));
}

void TKsqStringGrid::ApplyRowHeaders() {
  if (FixedCols() == 0) return;
  const int n = std::min(rowHeaders_->Count(), RowCount());
  for (int i = 0; i < n; ++i) SetCellText(0, i, ExpandNewLineEscapes(rowHeaders_->Get(i)));
}

// ---- Merging equal neighbours ---------------------------------------------------------------
// Every vertical merge is split first; then each listed column merges its runs of equal
// texts, never across the groups of the columns listed before it.
void TKsqStringGrid::AutoMergeChanged(TObject*, int, int) {
  const int lastRow = RowCount() - fixedFooters_ - 1;
  for (int col = 0; col < ColCount(); ++col)
    for (int row = 0; row < lastRow; ++row)
      if (CellSpansRows(col, row) && CellIsBase(col, row)) SplitCellRange(col, row);
  for (int i = 0; i < autoMergeColumns_->Count(); ++i) MergeColumnRuns(autoMergeColumns_->GetInteger(i), i > 0);
}

void TKsqStringGrid::MergeColumnRuns(int col, bool followEarlier) {
  if (col < 0 || col >= ColCount()) return;
  const int lastRow = RowCount() - fixedFooters_ - 1;
  auto sameGroup = [&](int row, int start) {
    if (!followEarlier) return true;
    for (int i = 0; i < autoMergeColumns_->Count(); ++i) {
      const int earlier = autoMergeColumns_->GetInteger(i);
      if (earlier == col) return true;
      if (earlier >= 0 && earlier < ColCount() && !(ResolveBaseCell(earlier, row) == ResolveBaseCell(earlier, start)))
        return false;
    }
    return true;
  };
  int start = FixedRows();
  for (int row = start + 1; row <= lastRow + 1; ++row) {
    if (row <= lastRow && GetCellText(col, row) == GetCellText(col, start) && sameGroup(row, start)) continue;
    if (row - start > 1) MergeCellRange(col, start, 1, row - start);
    start = row;
  }
}
