// Small services on cells other parts and applications call: where rotated text starts, a
// row's line count, colours, fonts and the read-only flag per cell and per row, the current
// cell's texts, the cells of hidden rows, the grid's cursor, the controls kept over cells,
// and the form's resizing passed on to the grid.
#include <climits>
#include <cmath>
#include <numbers>

#include "KsqGridHidden.h"
#include "KsqStringGrid.h"
#include "KsqUtil.h"

CLASSLIB_IMPLEMENT(TCellControlEntry)

namespace {
using TExtents = TKsqStringGrid::TRotatedExtents;
// Where one edge of rotated text starts: the rectangle's low and high side, its size and the
// text's extents; halves truncate toward zero.
using TEdgeRule = int (*)(int low, int high, int size, const TExtents& e);

// Each quadrant up to its largest angle, then its left edge for left, right and centred text
// and its top edge for top, centred and bottom text.
struct TQuadrantRules {
  int MaxAngle;
  TEdgeRule Left[3];
  TEdgeRule Top[3];
};
// clang-format off
constexpr TQuadrantRules kQuadrants[] = {
    {90,
     {[](int l, int, int, const TExtents&) { return l; },
      [](int, int h, int, const TExtents& e) { return h - e.Hb - e.Ha; },
      [](int l, int, int s, const TExtents& e) { return l + (s - e.Ha - e.Hb) / 2; }},
     {[](int l, int, int, const TExtents& e) { return l + e.V1; },
      [](int l, int, int s, const TExtents& e) { return l + e.V1 - (e.V1 + e.V2 - s) / 2; },
      [](int, int h, int, const TExtents& e) { return h - e.V2; }}},
    {180,
     {[](int l, int, int, const TExtents& e) { return l + e.Hb; },
      [](int, int h, int, const TExtents& e) { return h - e.Ha; },
      [](int, int h, int s, const TExtents& e) { return h - (e.Ha + s - e.Hb) / 2; }},
     {[](int l, int, int, const TExtents& e) { return l + e.V1 + e.V2; },
      [](int l, int, int s, const TExtents& e) { return l + e.V1 + e.V2 - (e.V1 + e.V2 - s) / 2; },
      [](int, int h, int, const TExtents&) { return h; }}},
    {270,
     {[](int l, int, int, const TExtents& e) { return l + e.Ha + e.Hb; },
      [](int, int h, int, const TExtents&) { return h; },
      [](int, int h, int s, const TExtents& e) { return h - (s - e.Ha - e.Hb) / 2; }},
     {[](int l, int, int, const TExtents& e) { return l + e.V2; },
      [](int l, int, int s, const TExtents& e) { return l + e.V2 - (e.V1 + e.V2 - s) / 2; },
      [](int, int h, int, const TExtents& e) { return h - e.V1; }}},
    {INT_MAX,
     {[](int l, int, int, const TExtents& e) { return l + e.Ha; },
      [](int, int h, int, const TExtents& e) { return h - e.Hb; },
      [](int l, int, int s, const TExtents& e) { return l + (e.Ha + s - e.Hb) / 2; }},
     {[](int l, int, int, const TExtents&) { return l; },
      [](int l, int, int s, const TExtents& e) { return l - (e.V1 + e.V2 - s) / 2; },
      [](int, int h, int, const TExtents& e) { return h - e.V2 - e.V1; }}},
};
// clang-format on
constexpr int kHorizontalIndex[] = {0, 1, 2};  // by TAlignment: left, right, centre
constexpr int kVerticalIndex[] = {0, 1, 2};    // by TVAlignment: top, centre, bottom

int RotatedLength(double factor, int length) { return std::abs(static_cast<int>(std::trunc(factor * length))); }
}  // namespace

// ---- Rotated text -------------------------------------------------------------------------
TKsqStringGrid::TRotatedExtents TKsqStringGrid::RotatedExtents(int width, int height, int angle) {
  const double radians = angle * std::numbers::pi / 180;
  return {RotatedLength(std::cos(radians), width), RotatedLength(std::sin(radians), height),
          RotatedLength(std::sin(radians), width), RotatedLength(std::cos(radians), height)};
}

void TKsqStringGrid::PlaceRotatedTextStart(TRect& rect, TAlignment hAlign, TVAlignment vAlign,
                                           const TRotatedExtents& extents, int angle) {
  const TQuadrantRules* q = std::begin(kQuadrants);
  while (angle > q->MaxAngle) ++q;
  const int left = q->Left[kHorizontalIndex[hAlign]](rect.left, rect.right, rect.Width(), extents);
  const int top = q->Top[kVerticalIndex[vAlign]](rect.top, rect.bottom, rect.Height(), extents);
  rect.left = left;
  rect.top = top;
}

void TKsqStringGrid::GetRotatedTextStart(TRect& rect, int angle, TVAlignment vAlign, TAlignment hAlign,
                                         const std::string& text) {
  SIZE size{};
  WithTextCanvas([&](TCanvas* canvas) {
    GetTextExtentPoint32A(canvas->Handle(), text.data(), static_cast<int>(text.size()), &size);
  });
  InflateRect(&rect, -2, -2);
  PlaceRotatedTextStart(rect, hAlign, vAlign, RotatedExtents(size.cx, size.cy, angle), angle);
}

// The grid's canvas while it paints; else the screen's, with the grid canvas's font.
void TKsqStringGrid::WithTextCanvas(const std::function<void(TCanvas*)>& use) {
  if (Canvas()->HandleAllocated()) {
    use(Canvas());
    return;
  }
  HDC dc = GetDC(nullptr);
  TScopeGuard release([dc] { ReleaseDC(nullptr, dc); });
  TCanvas screen;
  TCanvasLoan loan(screen, dc);
  screen.SetFont(Canvas()->Font());
  use(&screen);
}

// ---- Rows and cells -----------------------------------------------------------------------
int TKsqStringGrid::GetRowLineCount(int row) {
  if (ColCount() == 0 || !Multilinecells) return 1;
  int lines = 1;
  for (int col = 0; col < ColCount(); ++col)
    lines = std::max(lines, CountLines(GetCellText(MapDisplayToRealColumn(col), row), true));
  return lines;
}

TColor TKsqStringGrid::GetCellColor(int col, int row) {
  const TCellProperties* p = PropertiesOf(col, row);
  return p ? p->BrushColor() : clNone;
}

void TKsqStringGrid::SetCellColor(int col, int row, TColor color) { GetCellProperties(col, row)->SetBrushColor(color); }

void TKsqStringGrid::SetCellColorTo(int col, int row, TColor color) {
  GetCellProperties(col, row)->SetBrushColorTo(color);
}

void TKsqStringGrid::SetCellFontColor(int col, int row, TColor color) {
  GetCellProperties(col, row)->SetFontColor(color);
  RedrawCell(col, row);
}

bool TKsqStringGrid::IsCellReadOnly(int col, int row) { return GetCellProperties(col, row)->ReadOnly(); }

// clNone takes the row's colours away. A cell whose properties carry more than colours (a
// graphic, a merge, a control) keeps them, without a colour: freeing them would lose those.
void TKsqStringGrid::ClearRowCellColours(int row, bool onlyUncoloured) {
  for (int col = FixedCols(); col < TotalColumnCount(); ++col) {
    TCellProperties* p = PropertiesOf(col, row);
    if (!p || (onlyUncoloured && p->BrushColor() != clNone)) continue;
    if (!p->GraphicObject() && !p->Control() && !CellIsMerged(col, row)) {
      FreeCellProperties(col, row);
      continue;
    }
    p->SetBrushColor(clNone);
    p->SetBrushColorTo(clNone);
  }
  InvalidateRow(row);
}

void TKsqStringGrid::SetRowColor(int row, TColor color) {
  if (color == clNone) return ClearRowCellColours(row, false);
  for (int col = FixedCols(); col < TotalColumnCount(); ++col) GetCellProperties(col, row)->SetBrushColor(color);
  InvalidateRow(row);
}

void TKsqStringGrid::SetRowColorTo(int row, TColor color) {
  if (color == clNone) return ClearRowCellColours(row, false);
  for (int col = FixedCols(); col < TotalColumnCount(); ++col) GetCellProperties(col, row)->SetBrushColorTo(color);
  InvalidateRow(row);
}

void TKsqStringGrid::SetRowFontColor(int row, TColor color) {
  if (color == clNone) return ClearRowCellColours(row, true);
  for (int col = FixedCols(); col < TotalColumnCount(); ++col) GetCellProperties(col, row)->SetFontColor(color);
  InvalidateRow(row);
}

TControl* TKsqStringGrid::GetCellControl(int col, int row) {
  const TCellProperties* p = PropertiesOf(col, row);
  return p ? p->Control() : nullptr;
}

// ---- The current cell ---------------------------------------------------------------------
TGridCoord TKsqStringGrid::CurrentRealBaseCell() {
  const TGridCoord base = ResolveBaseCell(Col(), Row());
  return {MapDisplayToRealColumn(base.X), base.Y};
}

std::string TKsqStringGrid::GetCurrentCellRaw() {
  const TGridCoord cell = CurrentRealBaseCell();
  return ReadRawCell(cell.X, cell.Y);
}

std::string TKsqStringGrid::GetCurrentCellText() {
  const TGridCoord cell = CurrentRealBaseCell();
  return GetCellText(cell.X, cell.Y);
}

void TKsqStringGrid::SetCurrentCellText(const std::string& text) {
  const TGridCoord cell = CurrentRealBaseCell();
  SetCellText(cell.X, cell.Y, text);
}

void TKsqStringGrid::SetCurrentCellEditText(const std::string& text) { SetEditText(Col(), Row(), text); }

// ---- Hidden rows --------------------------------------------------------------------------
TStrings* TKsqStringGrid::GetHiddenRowCells(int row) {
  TStrings* cells = nullptr;
  for (int i = 0; i < hiddenRows_->Count(); ++i)
    if (auto* item = static_cast<TGridItem*>(hiddenRows_->Items(i)); item->Idx == row) cells = item->Items();
  return cells;
}

std::string TKsqStringGrid::GetAllCellText(int col, int row) {
  if (TStrings* cells = GetHiddenRowCells(row)) {
    std::string text = col >= 0 && col < cells->Count() ? cells->Get(col) : std::string();
    GetDisplayText(col, row, text);
    return text;
  }
  return GetCellText(col, DisplayRowIndex(row));
}

TObject* TKsqStringGrid::GetAllCellObject(int col, int row) {
  if (TStrings* cells = GetHiddenRowCells(row)) return col >= 0 && col < cells->Count() ? cells->Objects(col) : nullptr;
  return Objects(col, DisplayRowIndex(row));
}

// ---- Cursor, cell controls, form size -----------------------------------------------------
void TKsqStringGrid::SetCursor(TCursor cursor) {
  normalCursor_ = cursor;
  TControl::SetCursor(cursor);
}

// Controls over cells follow their cells; out of view, in a hidden row or column, they hide.
void TKsqStringGrid::PlaceCellControls() {
  if (!HandleAllocated()) return;
  PlaceCellScrollBar();
  for (int i = 0; i < cellControls_->Count(); ++i)
    if (auto* entry = dynamic_cast<TCellControlEntry*>(cellControls_->ControlAt(i))) PlaceCellControl(*entry);
  for (int i = 0; i < cellControls_->Count(); ++i) {
    auto* entry = dynamic_cast<TCellControlEntry*>(cellControls_->ControlAt(i));
    TControl* control = entry ? GetCellControl(entry->Col, entry->Row) : nullptr;
    if (!control || !control->Visible()) continue;
    control->Invalidate();
    control->SetWidth(control->Width() + 1);
    control->SetWidth(control->Width() - 1);
  }
}

void TKsqStringGrid::PlaceCellControl(const TCellControlEntry& entry) {
  if (!entry.Control) return;
  const int col = MapRealToDisplayColumn(entry.Col), row = DisplayRowIndex(entry.Row);
  if (IsHiddenColumn(entry.Col) || RowIsHidden(entry.Row)) {
    entry.Control->SetVisible(false);
    return;
  }
  const bool normal = col >= FixedCols() && row >= FixedRows();
  const bool outside =
      col < LeftCol() || col > LeftCol() + VisibleColCount() || row < TopRow() || row > TopRow() + VisibleRowCount();
  if (!normal) return;
  if (outside) {
    entry.Control->SetVisible(false);
    return;
  }
  const TRect r = CellRect(col, row);
  entry.Control->SetBounds(r.left, r.top, r.Width() - 1, r.Height() - 1);
  entry.Control->SetVisible(true);
}

// With SizeWithForm the grid grows and shrinks with its form; the form's own handler runs on
// (an exception from it goes no further), then the stretch column takes the width.
void TKsqStringGrid::FormResized(TObject* sender) {
  if (InDesigner() || ComponentState().Contains(csDestroying)) return;
  if (chainedForm_) {
    const int width = Width() + chainedForm_->Width() - formWidth_;
    const int height = Height() + chainedForm_->Height() - formHeight_;
    if (SizeWithForm && width > 0 && height > 0) SetBounds(Left(), Top(), width, height);
    // Remembered also while the setting is off: only what the form changes later counts.
    formWidth_ = chainedForm_->Width();
    formHeight_ = chainedForm_->Height();
  }
  try {
    formResize_(sender);
  } catch (...) {
  }
  StretchSettingColumn();
}
