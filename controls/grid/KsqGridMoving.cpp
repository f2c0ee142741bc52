// Sizing and moving columns and rows by mouse. The platform sizes the borders of the scrolled
// cells and moves lines dragged by their fixed cells; the grid lets events veto both, sizes
// the borders between fixed columns or rows itself (a dotted line follows the pointer), sizes
// a column to its contents on a double click on its border, reports sizes as they change and
// gives moves a header button, target arrows, scrolling at the edges and drag cursors. After
// a move the column order, the hidden rows' cells and the sort column follow.
#include <algorithm>
#include <string>
#include <utility>

#include "KsqGridDragDrop.h"
#include "KsqGridHidden.h"
#include "KsqGridInternal.h"
#include "KsqGridSettings.h"
#include "KsqStringGrid.h"

using namespace ksq_grid_internal;

namespace {
constexpr int kFixedBorderReach = 3;  // a fixed border is grabbed closer than this
constexpr int kSizingVetoOffset = 6;  // the veto asks about the cell this far before the border
constexpr int kAutoSizeReach = 4;     // a double click closer than this to a border sizes
constexpr UINT_PTR kMoveTimer = 1;    // the platform's drag timer
constexpr int kArrowInset = 5;        // an arrow's middle lies on the target's edge
constexpr BYTE kDragImageAlpha = 192;

}  // namespace

// A popup of the grid's shown or hidden without taking the activation.
void ShowGridPopup(TWinControl* popup, const TRect& screen, bool show) {
  if (!popup || !popup->HandleAllocated()) return;
  if (!show) {
    ShowWindow(popup->Handle(), SW_HIDE);
    return;
  }
  SetWindowPos(popup->Handle(), HWND_TOPMOST, screen.left, screen.top, screen.Width(), screen.Height(),
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void ShowGridPopupAt(TWinControl* popup, POINT screen, bool show) {
  if (!popup) return;
  ShowGridPopup(popup, TRect(screen.x, screen.y, screen.x + popup->Width(), screen.y + popup->Height()), show);
}

// ---- Vetoes of the platform's sizing ------------------------------------------------------------
void TKsqStringGrid::CalcSizingState(int x, int y, TGridState& state, int& index, int& sizingPos, int& sizingOfs,
                                     TGridDrawInfo& info) {
  TBaseGrid::CalcSizingState(x, y, state, index, sizingPos, sizingOfs, info);
  if (state == gsColSizing) {
    const TGridCoord cell = MouseCoord(x - kSizingVetoOffset, y);
    bool allow = true;
    if (cell.X >= 0 && cell.Y >= 0 && cell.Y < FixedRows()) OnColumnSize(this, cell.X, allow);
    if (!allow) {
      state = gsNormal;
      fixedColSizeHot_ = false;
    }
  } else if (state == gsRowSizing) {
    const TGridCoord cell = MouseCoord(x, y - kSizingVetoOffset);
    bool allow = true;
    if (cell.X >= 0 && cell.Y >= 0 && cell.X < FixedCols()) OnRowSize(this, cell.Y, allow);
    if (!allow) state = gsNormal;
  }
  if (state != gsNormal) {
    platformSizingIndex_ = index;
    platformSizingOfs_ = sizingOfs;
  }
}

// ---- The press --------------------------------------------------------------------------------
void TKsqStringGrid::RememberPress(int x, int y) {
  pressPos_ = {x, y};
  moveTarget_ = {-1, -1};
  const TGridCoord hit = MouseCoord(x, y);
  moveSource_ = -1;
  if (hit.X >= FixedCols() && hit.Y >= 0 && hit.Y < FixedRows()) moveSource_ = hit.X;
  else if (hit.Y >= FixedRows() && hit.X >= 0 && hit.X < FixedCols()) moveSource_ = hit.Y;
  const TRect r = hit.X >= 0 && hit.Y >= 0 ? CellRect(hit.X, hit.Y) : TRect();
  pressOffset_ = {x - r.left, y - r.top};
}

// ---- Fixed borders --------------------------------------------------------------------------------
// The fixed column (row) whose right (bottom) border lies within reach of pos; -1 for none.
int TKsqStringGrid::FixedBorderAt(bool columns, int pos) {
  int found = -1;
  const int count = columns ? FixedCols() : FixedRows();
  for (int i = 0; i < count; ++i) {
    const int64_t edge = (columns ? ColumnsWidth(0, i + 1) : RowsHeight(0, i + 1)) + int64_t(i) * GridLineWidth();
    if (edge - pos < kFixedBorderReach && pos - edge < kFixedBorderReach) found = i;
  }
  return found;
}

// Arms the border under the pointer for the next press; a running sizing moves its line.
void TKsqStringGrid::TrackFixedBorders(int x, int y) {
  const TGridCoord hit = MouseCoord(x, y);
  const bool onCell = hit.X >= 0 && hit.Y >= 0 && !InDesigner();
  if (!fixedColSizing_) {
    fixedColSizeHot_ = false;
    if (const int i = onCell ? FixedBorderAt(true, x) : -1; i >= 0) {
      fixedColSizeIndex_ = i;
      fixedColSizeHot_ = mouseActions_->SizeFixedCol;
    }
  }
  if (!fixedRowSizing_) {
    fixedRowSizeHot_ = false;
    if (const int i = onCell ? FixedBorderAt(false, y) : -1; i >= 0) {
      fixedRowSizeIndex_ = i;
      fixedRowSizeHot_ = mouseActions_->SizeFixedRow;
    }
  }
  if (fixedColSizing_) {
    DrawFixedColSizingLine(fixedColSizePos_);
    fixedColSizePos_ = x;
    DrawFixedColSizingLine(x);
  }
  if (fixedRowSizing_) {
    DrawFixedRowSizingLine(fixedRowSizePos_);
    fixedRowSizePos_ = y;
    DrawFixedRowSizingLine(y);
  }
}

bool TKsqStringGrid::StartFixedBorderSizing(int x, int y) {
  if (fixedColSizeHot_) {
    fixedColSizing_ = true;
    fixedColSizePos_ = x;
    DrawFixedColSizingLine(x);
    return true;
  }
  if (!fixedRowSizeHot_) return false;
  fixedRowSizing_ = true;
  fixedRowSizePos_ = y;
  DrawFixedRowSizingLine(y);
  return true;
}

// The sized line is as wide as the lines before it leave of the release point (grid lines
// not counted): never below 0 however far back the pointer went, and OnUpdateColumnSize may
// change the width, but not to one below 0.
void TKsqStringGrid::EndFixedBorderSizing(int x, int y) {
  // A sizing in the sort row is no click on it.
  if (fixedColSizing_ || fixedRowSizing_) sizedDuringPress_ = true;
  if (fixedColSizing_) {
    DrawFixedColSizingLine(fixedColSizePos_);
    fixedColSizing_ = fixedColSizeHot_ = false;
    const int col = fixedColSizeIndex_;
    const int width = static_cast<int>(std::max<int64_t>(0, x - ColumnsWidth(0, col)));
    SetColWidths(col, width);
    OnEndColumnSize(this, col);
    int answer = width;
    DoUpdateColumnSize(col, answer);
    if (answer >= 0 && ColWidths(col) != answer) SetColWidths(col, answer);
  }
  if (fixedRowSizing_) {
    DrawFixedRowSizingLine(fixedRowSizePos_);
    fixedRowSizing_ = fixedRowSizeHot_ = false;
    const int row = fixedRowSizeIndex_;
    SetRowHeights(row, static_cast<int>(std::max<int64_t>(0, y - RowsHeight(0, row))));
    OnEndRowSize(this, row);
  }
}

// Dotted and inverting, so that the second drawing gives the pixels back.
void TKsqStringGrid::DrawFixedColSizingLine(int pos) {
  DrawSizingLine({pos, 0}, {pos, std::max<int>(Height(), CellRect(0, RowCount() - 1).bottom)});
}

void TKsqStringGrid::DrawFixedRowSizingLine(int pos) {
  DrawSizingLine({0, pos}, {std::max<int>(Width(), CellRect(ColCount() - 1, 0).right), pos});
}

void TKsqStringGrid::DrawSizingLine(POINT from, POINT to) {
  if (!HandleAllocated()) return;
  HDC dc = GetDC(Handle());
  HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  const int oldMode = SetROP2(dc, R2_NOTXORPEN), oldBk = SetBkMode(dc, TRANSPARENT);
  MoveToEx(dc, from.x, from.y, nullptr);
  LineTo(dc, to.x, to.y);
  SetBkMode(dc, oldBk);
  SetROP2(dc, oldMode);
  DeleteObject(SelectObject(dc, oldPen));
  ReleaseDC(Handle(), dc);
}

// ---- Sizes while the pointer drags -----------------------------------------------------------------
// OnColumnSizing or OnRowSizing with the size the release would give, and with
// HintShowSizing the size in a hint at the sized line's first cell.
void TKsqStringGrid::ReportSizing(int x, int y) {
  const bool colSizing = GridState() == gsColSizing, rowSizing = GridState() == gsRowSizing;
  if (!colSizing && !rowSizing && !fixedColSizing_ && !fixedRowSizing_) return;
  const bool columns = colSizing || fixedColSizing_;
  const bool fixed = columns ? fixedColSizing_ : fixedRowSizing_;
  int index = 0, size = 0;
  POINT corner{0, 0};
  if (fixed) {
    index = columns ? fixedColSizeIndex_ : fixedRowSizeIndex_;
    const int64_t start = columns ? ColumnsWidth(0, index) : RowsHeight(0, index);
    size = static_cast<int>(std::max<int64_t>(0, (columns ? x : y) - start));
  } else {
    index = platformSizingIndex_;
    const TRect cell = columns ? CellRect(index, 0) : CellRect(0, index);
    size = std::max<int>(0, columns ? x + platformSizingOfs_ - cell.left : y + platformSizingOfs_ - cell.top);
    corner = {cell.left, cell.top};
  }
  if (columns) OnColumnSizing(this, index, size);
  else OnRowSizing(this, index, size);
  if (!HintShowSizing && !InDesigner()) return;
  const std::string text = (columns ? "cw=<b>" : "rh=<b>") + std::to_string(size) + "</b>";
  ::ClientToScreen(Handle(), &corner);
  ShowSizingHint(text, corner);
}

// ---- Double click on a column border ------------------------------------------------------------
// Near a header cell's left edge the column left of it is sized, near its right edge the cell's
// own; true when a column was the target.
bool TKsqStringGrid::AutoSizeByDoubleClick(POINT p, TGridCoord hit) {
  if (hit.Y < 0 || hit.Y >= FixedRows() || hit.X < 0 || !Options().Contains(goColSizing) ||
      !mouseActions_->AutoSizeColOnDblClick)
    return false;
  const TRect r = CellRect(hit.X, hit.Y);
  int target = -1;
  if (p.x - r.left < kAutoSizeReach) {
    autoSizedOnDblClick_ = true;
    if (hit.X - 1 >= FixedCols()) target = hit.X - 1;
  } else if (r.right - p.x < kAutoSizeReach && hit.X >= FixedCols()) {
    autoSizedOnDblClick_ = true;
    target = hit.X;
  }
  if (target < 0) return false;
  bool allow = true;
  OnColumnSize(this, target, allow);
  if (allow) {
    AutoSizeColumn(target);
    OnEndColumnSize(this, target);
  }
  return true;
}

// ---- Moves ----------------------------------------------------------------------------------------
// Each move of a running column or row move asks whether it goes on; with EnhRowColMove the
// header button, the arrows and the cursor follow the pointer. Sizing by the platform marks
// the line being sized for the width-change handling.
void TKsqStringGrid::FollowMove(int x, int y) {
  if (InDesigner()) return;
  if (GridState() == gsColSizing && !userSizingCol_) {
    userSizingCol_ = true;
    sizingCol_ = platformSizingIndex_;
    sizingStartSize_ = ColWidths(sizingCol_);
  } else if (GridState() == gsRowSizing && !userSizingRow_) {
    userSizingRow_ = true;
    sizingRow_ = platformSizingIndex_;
    sizingStartSize_ = RowHeights(sizingRow_);
  }
  const bool columns = GridState() == gsColMoving;
  if (!columns && GridState() != gsRowMoving) return;
  bool allow = true;
  if (columns) OnColumnMove(this, moveSource_, allow);
  else OnRowMove(this, moveSource_, allow);
  if (!allow) {
    EndMoveFeedback();
    CancelMove();
    Invalidate();
    return;
  }
  if (!EnhRowColMove || (x == pressPos_.x && y == pressPos_.y) || fixedColSizing_ || fixedRowSizing_) return;
  ShowMoveFeedback(columns, x, y, MouseCoord(x, y));
}

// The header button, made on first use, draws a header cell: the header font, the header
// gradient of the looks that have one (two colours, or four; else the button's face) and
// the grid's images.
void TKsqStringGrid::PrepareMoveButton() {
  if (!moveButton_) {
    moveButton_ = new TPopupButton(this);
    moveButton_->SetVisible(false);
    moveButton_->SetParent(this);
  }
  enum TButtonGradient { kNoGradient, kPair, kFour };
  struct LookGradient {
    TGridLook look;
    TButtonGradient gradient;
  };
  static constexpr LookGradient kLookGradients[] = {{glKsq, kPair}, {glXP, kPair}, {glVista, kFour}};
  TButtonGradient gradient = kNoGradient;
  for (const LookGradient& row : kLookGradients)
    if (row.look == look_) gradient = row.gradient;
  const TFixedCellColors& fixed = FixedColors(fcsLook);
  moveButton_->Font()->Assign(fixedFont_.get());
  moveButton_->GradFrom = gradient == kNoGradient ? clNone : fixed.From;
  moveButton_->GradTo = gradient == kNoGradient ? clNone : fixed.To;
  moveButton_->GradMirrorFrom = gradient == kFour ? fixed.Mirror : clNone;
  moveButton_->GradMirrorTo = gradient == kFour ? fixed.MirrorTo : clNone;
  moveButton_->Images = gridImages_;
  moveButton_->HandleNeeded();
}

// The button as the header cell of a line: its caption and size.
void TKsqStringGrid::DressMoveButton(const std::string& caption, int width, int height) {
  PrepareMoveButton();
  moveButton_->Caption = caption;
  moveButton_->SetBounds(moveButton_->Left(), moveButton_->Top(), width, height);
  moveButton_->Invalidate();
}

void TKsqStringGrid::ShowMoveFeedback(bool columns, int x, int y, TGridCoord hit) {
  PrepareMoveButton();
  const bool showCells = dragDropSettings_->ShowCells;
  const bool sourceShown =
      columns ? moveSource_ >= FixedCols() && hit.Y >= 0 : moveSource_ >= FixedRows() && hit.X >= 0;
  if (sourceShown) {
    if (showCells && !moveImage_) {
      const int lastRow = std::min(TopRow() + VisibleRowCount(), RowCount()) - 1;
      const int lastCol = std::min(LeftCol() + VisibleColCount(), ColCount()) - 1;
      moveImage_ = CreateDragImage(columns ? TGridRect{moveSource_, 0, moveSource_, lastRow}
                                           : TGridRect{0, moveSource_, lastCol, moveSource_});
    }
    const int realCol = MapDisplayToRealColumn(columns ? moveSource_ : 0);
    DressMoveButton(GetCellText(realCol, columns ? 0 : moveSource_),
                    columns ? ColWidths(moveSource_) : ColWidths(hit.X),
                    columns ? RowHeights(hit.Y) : RowHeights(moveSource_));
  }
  POINT at{x - pressOffset_.x, y - pressOffset_.y};
  ::ClientToScreen(Handle(), &at);
  if (showCells) PlaceCellsImage(moveImage_, at);
  PlaceMoveArrows(columns, hit);
  bool allow = true;
  if (columns) OnColumnMoving(this, hit.X, allow);
  else OnRowMoving(this, hit.Y, allow);
  moveAllowed_ = allow;
  AutoScrollWhileMoving(x, y);
  EnableWindow(moveButton_->Handle(), TRUE);
  ShowGridPopupAt(moveButton_, at, !showCells);
  enhancedMove_ = true;
  Screen->SetCursor(allow ? crDrag : crNoDrop);
}

void TKsqStringGrid::PlaceCellsImage(TWinControl* image, POINT screen) {
  if (!image) return;
  if (UseRightToLeftReading()) screen.x += ColWidths(0) - image->Width();
  ShowGridPopupAt(image, screen, true);
}

void TKsqStringGrid::FreeMoveImage() { FreeAndNil(moveImage_); }

// The arrows mark the target the pointer was over at the previous move, on the side of it
// the moved line would take.
void TKsqStringGrid::PlaceMoveArrows(bool columns, TGridCoord hit) {
  if (InDesigner()) return;
  const int target = columns ? moveTarget_.X : moveTarget_.Y;
  const int fixed = columns ? FixedCols() : FixedRows();
  const int first = columns ? LeftCol() : TopRow();
  const int visible = columns ? VisibleColCount() : VisibleRowCount();
  const bool footerTarget = !columns && target == RowCount() - 1 && FooterRowActive;
  const bool shown = target >= fixed && target >= first && target - first < visible && !footerTarget;
  TArrowWindow* a = arrows_[columns ? kArrowUp : kArrowRight];
  TArrowWindow* b = arrows_[columns ? kArrowDown : kArrowLeft];
  if (shown && (columns ? hit.Y : hit.X) >= 0) {
    const TRect cell = columns ? CellRect(target, 0) : CellRect(0, target);
    const bool before = target < moveSource_;
    const int edge = columns ? (before ? cell.left : cell.right) : (before ? cell.top : cell.bottom);
    POINT pa = columns ? POINT{edge - kArrowInset, cell.bottom} : POINT{cell.left - kArrowBeside, edge - kArrowInset};
    POINT pb = columns ? POINT{edge - kArrowInset, cell.top - kArrowAbove} : POINT{cell.right, edge - kArrowInset};
    ::ClientToScreen(Handle(), &pa);
    ::ClientToScreen(Handle(), &pb);
    for (auto [arrow, p] : {std::pair{a, pa}, std::pair{b, pb}}) {
      if (!arrow) continue;
      arrow->HandleNeeded();
      ShowGridPopup(arrow, TRect(p.x, p.y, p.x + kArrowSize, p.y + kArrowSize), true);
    }
  } else {
    ShowGridPopup(a, TRect(), false);
    ShowGridPopup(b, TRect(), false);
  }
  moveTarget_ = columns ? TGridCoord{hit.X, 0} : TGridCoord{0, hit.Y};
}

// Beyond the fixed cells or the client area the grid scrolls a line towards the pointer.
void TKsqStringGrid::AutoScrollWhileMoving(int x, int y) {
  const TGridState state = GridState();
  if (state == gsColMoving && VisibleColCount() < ColCount() - FixedCols()) {
    if (x < ColumnsWidth(0, FixedCols()) && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
    else if (x > ClientWidth() && LeftCol() + VisibleColCount() < ColCount()) SetLeftCol(LeftCol() + 1);
    else return;
  } else if (state == gsRowMoving && VisibleRowCount() < RowCount() - FixedRows()) {
    if (y < RowsHeight(0, FixedRows()) && TopRow() > FixedRows()) SetTopRow(TopRow() - 1);
    else if (y > ClientHeight() && TopRow() + VisibleRowCount() < RowCount()) SetTopRow(TopRow() + 1);
    else return;
  } else {
    return;
  }
  Repaint();
}

void TKsqStringGrid::EndMoveFeedback() {
  if (moveButton_ && moveButton_->HandleAllocated()) EnableWindow(moveButton_->Handle(), FALSE);
  ShowGridPopup(moveButton_, TRect(), false);
  FreeMoveImage();
  for (TArrowWindow* arrow : arrows_) ShowGridPopup(arrow, TRect(), false);
  if (enhancedMove_) Screen->SetCursor(crDefault);
  enhancedMove_ = false;
}

// The release of an enhanced move: an allowed target gets the moved line, a refused one
// nothing; the release counts as a move (it sorts nothing). False when no such move ran.
bool TKsqStringGrid::EndEnhancedMove(TGridCoord hit) {
  const bool columns = GridState() == gsColMoving;
  // The row a shown floating footer takes is no target, for the platform's move either.
  if (GridState() == gsRowMoving && FooterRowActive && hit.Y == RowCount() - 1) {
    EndMoveFeedback();
    CancelMove();
    Invalidate();
    return enhancedMove_;
  }
  if (!enhancedMove_ || !EnhRowColMove || (!columns && GridState() != gsRowMoving)) return false;
  const bool allowed = moveAllowed_;
  const int source = moveSource_;
  EndMoveFeedback();
  CancelMove();
  if (allowed && source >= 0 && columns && hit.X >= FixedCols() && hit.X != source) {
    MoveColumn(source, hit.X);
  } else if (allowed && source >= 0 && !columns && hit.Y >= FixedRows() && hit.Y != source &&
             !(hit.Y == RowCount() - 1 && FooterRowActive)) {
    MoveRow(source, hit.Y);
  }
  Invalidate();
  movedDuringPress_ = true;
  return true;
}

// Losing the mouse (other than to the left release), the focus or the window, or the system
// cancelling the mode, ends a move as a refused release does, and a fixed-border sizing
// without a change.
void TKsqStringGrid::InterruptMouseTracking(const TMessage& m) {
  const bool captureLost = m.Msg == WM_CAPTURECHANGED && reinterpret_cast<HWND>(m.LParam) != Handle();
  const bool lost =
      (captureLost && !releasingLeft_) || m.Msg == WM_KILLFOCUS || m.Msg == WM_DESTROY || m.Msg == WM_CANCELMODE;
  if (!lost) return;
  if (GridState() == gsColMoving || GridState() == gsRowMoving) {
    EndMoveFeedback();
    if (HandleAllocated()) KillTimer(Handle(), kMoveTimer);
    CancelMove();
    Invalidate();
  }
  if (fixedColSizing_) DrawFixedColSizingLine(fixedColSizePos_);
  if (fixedRowSizing_) DrawFixedRowSizingLine(fixedRowSizePos_);
  fixedColSizing_ = fixedRowSizing_ = false;
  selectionResizing_ = false;  // a resize cut short fills nothing
}

// The right button does not end an enhanced move.
void TKsqStringGrid::WMRButtonUp(TMessage& m) {
  if (enhancedMove_ && EnhRowColMove && (GridState() == gsColMoving || GridState() == gsRowMoving)) {
    m.Result = 0;
    return;
  }
  TBaseGrid::Dispatch(m);
}

// ---- After a move -----------------------------------------------------------------------------------
// The platform has moved the widths and the current column; the column order, the cell
// controls, the cells of hidden rows and the sort columns follow here.
void TKsqStringGrid::ColumnMoved(int from, int to) {
  const int realFrom = MapDisplayToRealColumn(from), realTo = MapDisplayToRealColumn(to);
  if (columnOrder_->Count() != ColCount()) ResetColumnOrder();
  if (realFrom < columnOrder_->Count() && realTo < columnOrder_->Count()) {
    const int moved = columnOrder_->GetInteger(realFrom);
    columnOrder_->DeleteAt(realFrom);
    columnOrder_->InsertValue(realTo, moved);
  }
  if (EnhRowColMove) movedDuringPress_ = true;
  TBaseGrid::ColumnMoved(from, to);
  for (int i = 0; i < hiddenRows_->Count(); ++i) {
    TStrings* cells = static_cast<TGridItem*>(hiddenRows_->Items(i))->Items();
    while (cells->Count() <= std::max(realFrom, realTo)) cells->AddObject("", nullptr);
    cells->Move(realFrom, realTo);
  }
  for (int i = 0; i < cellControls_->Count(); ++i) {
    auto* entry = static_cast<TCellControlEntry*>(cellControls_->ControlAt(i));
    entry->Col = MovedIndex(entry->Col, from, to);
  }
  PlaceCellControls();
  sortSettings_->Column = MovedIndex(sortSettings_->Column, realFrom, realTo);
  if (sortSettings_->IndexShow)
    for (int i = 0; i < sortIndexes_->Count(); ++i) {
      const int value = sortIndexes_->GetInteger(i);
      const int column = MovedIndex(value & 0xFFFF, realFrom, realTo);
      if (column != (value & 0xFFFF)) sortIndexes_->SetInteger(i, (value & ~0xFFFF) | column);
    }
  if (FooterRowActive) Invalidate();
}

// Heights and the current row have moved with the row; the cell controls follow here
// (placed by the cells' rectangles alone), before the base moves the texts and raises
// OnRowMoved.
void TKsqStringGrid::RowMoved(int from, int to) {
  if (EnhRowColMove) movedDuringPress_ = true;
  for (int i = 0; i < cellControls_->Count(); ++i) {
    auto* entry = static_cast<TCellControlEntry*>(cellControls_->ControlAt(i));
    entry->Row = MovedIndex(entry->Row, from, to);
  }
  PlaceCellControls();
  TBaseGrid::RowMoved(from, to);
}

// ---- The image of a cell range -------------------------------------------------------------------
TForm* TKsqStringGrid::CreateDragImage(const TGridRect& r) {
  TBitmap whole;
  whole.SetSize(Width(), Height());
  if (HandleAllocated()) PaintTo(whole.Canvas()->Handle(), 0, 0);
  TRect first = CellRect(r.Left, r.Top), last = CellRect(r.Right, r.Bottom);
  if (last.left < first.left) std::swap(first, last);
  const TRect area(first.left + 1, first.top + 1, last.right + 2, last.bottom + 2);
  auto* form = new TForm(this);
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, std::max(area.Width(), 0), std::max(area.Height(), 0));
  auto* image = new TImage(form);
  image->SetParent(form);
  image->SetAlign(alClient);
  TBitmap* bitmap = image->Picture()->Bitmap();
  bitmap->SetSize(std::max(area.Width(), 0), std::max(area.Height(), 0));
  TCanvas* canvas = bitmap->Canvas();
  BitBlt(canvas->Handle(), 0, 0, area.Width(), area.Height(), whole.Canvas()->Handle(), area.left, area.top, SRCCOPY);
  canvas->Pen()->SetColor(GridFixedLineColor());
  if (r.Left == 0 && FixedCols() > 0 && Options().Contains(goFixedHorzLine)) {
    canvas->MoveTo(0, 0);
    canvas->LineTo(0, area.Height());
  }
  if (r.Top == 0 && FixedRows() > 0 && Options().Contains(goFixedVertLine)) {
    canvas->MoveTo(0, 0);
    canvas->LineTo(area.Width(), 0);
  }
  form->HandleNeeded();
  HWND h = form->Handle();
  SetWindowLongA(h, GWL_EXSTYLE, GetWindowLongA(h, GWL_EXSTYLE) | WS_EX_LAYERED);
  SetLayeredWindowAttributes(h, 0, kDragImageAlpha, LWA_ALPHA);
  return form;
}
