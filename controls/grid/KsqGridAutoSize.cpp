// Column widths and row heights from the cells' contents: a column fitted to its widest
// cell, a row to its tallest, a row sized for a number of text lines, and the sizing that
// follows typing in the inplace editor.
#include <algorithm>

#include "KsqGridSettings.h"
#include "KsqStringGrid.h"
#include "KsqUtil.h"
#include "KsqUtilDraw.h"

namespace {
bool SizesToRowHeight(TCellType type) {
  return type == ctCheckBox || type == ctDataCheckBox || type == ctVirtCheckBox || type == ctRadioButton;
}
}  // namespace

// Measuring needs the grid's canvas on a device: outside painting it borrows the screen's.
void TKsqStringGrid::WithMeasuringCanvas(const std::function<void()>& measure) {
  if (Canvas()->HandleAllocated()) {
    measure();
    return;
  }
  HDC dc = GetDC(nullptr);
  TScopeGuard release([dc] { ReleaseDC(nullptr, dc); });
  TCanvasLoan loan(*Canvas(), dc);
  measure();
}

void TKsqStringGrid::SetAutoSize(bool v) {
  fitColumnsOnAutoSize_ = v;
  if (v) AutoSizeColumns(false, 10);
}

void TKsqStringGrid::AutoSizeColumns(bool doFixedCols, int extra) {
  for (int col = doFixedCols ? 0 : FixedCols(); col < ColCount(); ++col) {
    AutoSizeColumn(col);
    if (extra != 0) SetColWidths(col, LimitValue(ColWidths(col) + extra, MinAutoColWidth, MaxAutoColWidth));
  }
}

void TKsqStringGrid::AutoSizeColumn(int col) { FitColumnToText(col, false); }

// The widest cell's graphic and text as painting lays them out; a full-width graphic gives
// exactly its own width.
void TKsqStringGrid::FitColumnToText(int col, bool onlyGrow) {
  const int realCol = MapDisplayToRealColumn(col);
  const int lw = GridLineWidth(), mx = CellMargin.x;
  int widest = 0;
  WithMeasuringCanvas([&] {
    for (int row = 0; row < RowCount(); ++row) {
      if (CellSpansColumns(col, row)) continue;
      CellNotify(col, row);
      const int graphic = CellGraphicExtent(realCol, row).x;
      TPoint text;
      GetCellTextSize(realCol, col, row, text, 0, false);
      int w = graphic + text.x;
      if (controlLook_->DropDownAlwaysVisible() && HasComboBox(realCol, row)) w += 16;
      if (const TCellGraphic* g = GetCellGraphic(realCol, row); g && g->CellHAlign == haFull)
        w = graphic - 2 * lw - mx - 2;
      widest = std::max(widest, w);
    }
  });
  int width = widest + 2 * lw + mx + 2;
  if (onlyGrow && ColWidths(col) >= width) return;
  DoUpdateAutoColumnSize(col, width);
  SetColWidths(col, LimitValue(width, MinAutoColWidth, MaxAutoColWidth));
}

// The tallest cell of the row in its own font; check boxes and radio buttons ask for a
// default row at least.
void TKsqStringGrid::FitRowToContent(int row, bool onlyGrow) {
  int tallest = 0;
  WithMeasuringCanvas([&] {
    for (int col = 0; col < ColCount(); ++col) {
      if (CellSpansRows(col, row)) continue;
      CellNotify(col, row);
      const int realCol = MapDisplayToRealColumn(col);
      TPoint text;
      GetCellTextSizeAt(realCol, row, text, 0, WordWrap);
      int t = text.y;
      int g = CellGraphicExtent(realCol, row).y;
      const TCellGraphic* graphic = GetCellGraphic(realCol, row);
      if (graphic) {
        if (graphic->CellVAlign == vaFull) g = t != 0 ? 0 : DefaultRowHeight();
        if ((graphic->CellType == ctDataCheckBox || graphic->CellType == ctVirtCheckBox) && g > 0) t = 0;
      }
      int h = t + g;
      if (TGridCoord base; !TestBaseCell(col, row, base)) h = 0;
      if (graphic && SizesToRowHeight(graphic->CellType)) h = DefaultRowHeight();
      tallest = std::max(tallest, h);
    }
  });
  const int height = tallest + 2 * GridLineWidth() + CellMargin.y;
  const bool allVisible = VisibleRowCount() == RowCount();
  const bool typing = EditorMode() && sizeWhileTyping_->Height;
  if (!onlyGrow || RowHeights(row) < height) SetRowHeights(row, LimitValue(height, MinAutoRowHeight, MaxAutoRowHeight));
  if (!(allVisible && typing) || VisibleRowCount() == RowCount()) return;
  if (!IsClickControlCell(RealCurrentColumn(), Row())) {
    if (Row() < TopRow()) SetTopRow(Row());
    if (Col() < LeftCol()) SetLeftCol(Col());
    ShowEditor();
  }
  if (InplaceEditor()) SendMessageA(InplaceEditor()->Handle(), EM_SETSEL, -1, -1);
}

void TKsqStringGrid::FitRowHeight(int row, int extra) {
  FitRowToContent(row, false);
  if (extra != 0) SetRowHeights(row, LimitValue(RowHeights(row) + extra, MinAutoRowHeight, MaxAutoRowHeight));
}

// Lines of the cell font's "gh" height and an eighth of it.
void TKsqStringGrid::SizeRowToLines(int row, int lines, int extra) {
  int h = 0;
  WithTextCanvas([&](TCanvas* canvas) {
    TGridDrawState state;
    TCellVisuals visuals;
    GetCellAppearance(FixedCols(), row, state, false, false, true, canvas->Brush(), canvas->Font(), visuals);
    h = canvas->TextHeight("gh");
  });
  SetRowHeights(row, LimitValue(lines * (h + h / 8) + extra, MinAutoRowHeight, MaxAutoRowHeight));
}

// After a key in the inplace editor: the column grows to the text, the row to its lines.
void TKsqStringGrid::SizeWhileTypingKeyUp() {
  if (sizeWhileTyping_->Width) FitColumnToText(Col(), true);
  if (sizeWhileTyping_->Height && WordWrap) {
    FitRowHeight(Row(), 0);
    OnEndRowSize(this, Row());
  }
}

// Ctrl or Shift+Enter in the inplace editor: the row makes room for the line the break opens,
// or fits its cells when another cell of the row has more lines.
void TKsqStringGrid::SizeRowForLineBreak(const std::string& editText) {
  if (!sizeWhileTyping_->Height || !Multilinecells) return;
  const int lines = CountLines(editText + "\r\n ", true);
  if (lines < GetRowLineCount(Row())) FitRowHeight(Row(), 0);
  else SizeRowToLines(Row(), lines, 2 * CellMargin.y);
  OnEndRowSize(this, Row());
}
