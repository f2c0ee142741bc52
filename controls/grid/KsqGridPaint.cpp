// The grid component's painting of a cell, in layers over what TBaseGrid::DrawCell painted:
// the fixed cells' look backgrounds (with hover and pressed sets and the active-cell
// headers), the row indicator, themed list-view headers, the modified mark, the editor
// buttons shown always, the text (in KsqGridPaintText.cpp), borders, the fixed edges of each
// look, the drawing events and the focus rectangle.
#include <algorithm>

#include "KsqGridInternal.h"
#include "KsqGridSettings.h"
#include "KsqStringGrid.h"
#include "KsqUtilDraw.h"
#include "KsqXPVS.h"

using namespace ksq_grid_internal;

namespace {
// The parts and states of the "header" theme class a list-view header cell takes.
constexpr int kHeaderItem = 1, kHeaderItemRight = 3;
constexpr int kHeaderNormal = 1, kHeaderHot = 2, kHeaderPressed = 3;

void FillSet(TCanvas* canvas, const TRect& r, const TFixedCellColors& c, bool framed) {
  FillCellBackground(canvas, r, c.From, c.To, c.Mirror, c.MirrorTo, true, framed ? c.Border : clNone, false, true);
}

// A dark line at the bottom under a white highlight along the top and left.
void DrawRaisedLines(TCanvas* canvas, const TRect& r, TColor dark) {
  canvas->Pen()->SetColor(dark);
  Line(canvas, r.left, r.bottom - 1, r.right - 1, r.bottom - 1);
  canvas->Pen()->SetColor(clWhite);
  canvas->MoveTo(r.right, r.top + 1);
  canvas->LineTo(r.left + 1, r.top + 1);
  canvas->LineTo(r.left + 1, r.bottom - 1);
}

// Black lines just outside the cell where the fixed lines are on.
void DrawFrameLines(TCanvas* canvas, const TRect& r, TGridOptions options) {
  if (options.Contains(goFixedHorzLine)) {
    Line(canvas, r.left - 1, r.top - 1, r.right + 1, r.top - 1);
    Line(canvas, r.left - 1, r.bottom + 1, r.right + 1, r.bottom + 1);
  }
  if (options.Contains(goFixedVertLine)) {
    Line(canvas, r.left - 1, r.top - 1, r.left - 1, r.bottom + 1);
    Line(canvas, r.right + 1, r.top - 1, r.right + 1, r.bottom + 1);
  }
}
}  // namespace

// ---- Paint --------------------------------------------------------------------------------
// The current cell keeps a frame in the line colour while an editor covers it.
void TKsqStringGrid::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Pen()->SetStyle(psSolid);
  TBaseGrid::Paint();
  PaintBackgroundOutsideCells();
  if (EditorMode() && InplaceEditor() && InplaceEditor()->Visible()) {
    const bool lines = Options().Contains(goHorzLine) || Options().Contains(goVertLine);
    canvas->Pen()->SetColor(lines && GridLineWidth() > 0 ? GridLineColor() : Color());
    canvas->Brush()->SetStyle(bsClear);
    canvas->Rectangle(CellRect(Col(), Row()));
    canvas->Brush()->SetStyle(bsSolid);
  }
  canvas->Pen()->SetColor(clBlack);
}

// ---- The layers of a cell -----------------------------------------------------------------
void TKsqStringGrid::DrawCellContent(TCanvas* canvas, int col, int row, TRect rect, TGridDrawState state) {
  TCellPaint cell{canvas, col, row, MapDisplayToRealColumn(col), rect, state, {}, false, clNone, clNone};
  cell.Fixed = IsPaintedFixed(col, row);
  cell.Visuals.WordWrap = WordWrap;
  PaintCellScrollBar(cell);
  GetCellAppearance(col, row, cell.State, false, false, true, canvas->Brush(), canvas->Font(), cell.Visuals);
  cell.Graphic = GetCellGraphicLayout(cell.RealCol, row, cell.GraphicVAlign, cell.GraphicHAlign, cell.TextBeside,
                                      cell.GraphicHeight, cell.GraphicWidth);
  if (cell.State.Contains(gdSelected) && !cell.State.Contains(gdFocused) && SelectionColor() == clNone)
    canvas->Brush()->SetColor(clHighlight);
  canvas->Font()->SetSize(canvas->Font()->Size() + ZoomTotal);
  cell.NormalBrush = canvas->Brush()->Color();
  cell.NormalFont = canvas->Font()->Color();
  if (IsLookBackgroundCell(cell)) PaintLookBackground(cell);
  const int indicator = PaintRowIndicator(cell);
  if (cell.Fixed && look_ == glListView && !flat_) PaintListViewHeader(cell);
  PaintModifiedMark(cell);
  const int buttons = PaintEditorButtons(cell);
  const bool backgroundGraphic = PaintBackgroundGraphic(cell);
  PaintTextLayer(cell);
  cell.Rect.right += buttons;
  canvas->Brush()->SetColor(cell.NormalBrush);
  canvas->Font()->SetColor(cell.NormalFont);
  InflateRect(&cell.Rect, 1, 1);
  PaintCellBorders(cell);
  cell.Rect.left -= indicator;
  if (cell.Fixed && !flat_) PaintFixedEdges(cell);
  if (cell.RealCol >= ColCount() - fixedRightCols_ && look_ != glClassic && flat_) PaintFixedRightFrame(cell);
  DrawTreeLines(cell, cell.Rect);
  if (cell.Graphic && !backgroundGraphic)
    DrawCellGraphic(cell, *cell.Graphic, cell.Rect, cell.GraphicWidth, cell.GraphicHeight);
  const int lw = GridLineWidth();
  OnDrawCell(this, cell.RealCol, row,
             TRect(cell.Rect.left + 1, cell.Rect.top + 1, cell.Rect.right - lw, cell.Rect.bottom - lw), cell.State);
  OnCustomCellDraw(this, canvas, cell.RealCol, row, cell.State, cell.Rect, false);
  PaintFocusRect(cell);
  PaintPressedFixedCell(canvas, col, row);
}

// A scroll bar cell whose page is smaller than its range shows the bar at its right edge,
// in the system's parts, and its text scrolls up by the bar's position.
void TKsqStringGrid::PaintCellScrollBar(TCellPaint& cell) {
  const TCellGraphic* g = GetCellGraphic(cell.RealCol, cell.Row);
  if (!g || g->CellType != ctScrollbar || g->CellAngle >= g->CellErrFrom) return;
  const int width = CellScrollBarWidth(cell.Rect.Width());
  const TRect bar(cell.Rect.right - width, cell.Rect.top, cell.Rect.right, cell.Rect.bottom);
  DrawScrollBar(cell.Canvas, bar, g->CellIndex, g->CellAngle, g->CellErrFrom);
  cell.Rect.right -= width;
  cell.TextScroll = std::max(0, g->CellIndex);
}

// The buttons of a cell's editor shown always, the drop-down button of a combo and the spin
// buttons, at the right; returns the width they take from the text.
int TKsqStringGrid::PaintEditorButtons(TCellPaint& cell) {
  if (cell.Fixed) return 0;
  const bool themed = windowsXP_ && ThemeActive();
  int taken = 0;
  if (controlLook_->DropDownAlwaysVisible() && HasComboBox(cell.RealCol, cell.Row)) {
    const TRect& r = cell.Rect;
    DrawComboButton(cell.Canvas, Handle(), TRect(r.left - 2, r.top - 1, r.right + 1, r.bottom), themed && comctl6_);
    cell.Rect.right -= kDropDownWidth;
    taken += kDropDownWidth;
  }
  if (controlLook_->SpinButtonsAlwaysVisible() && HasSpinEdit(cell.RealCol, cell.Row)) {
    DrawSpinButtons(cell.Canvas, Handle(), cell.Rect, themed);
    cell.Rect.right -= kDropDownWidth;
    taken += kDropDownWidth;
  }
  return taken;
}

// An application-drawn graphic that goes behind the text; true when it was drawn.
bool TKsqStringGrid::PaintBackgroundGraphic(TCellPaint& cell) {
  if (!cell.Graphic || cell.Graphic->CellType != ctInterface) return false;
  auto* drawn = dynamic_cast<IGridCellGraphic*>(cell.Graphic->GraphicObject);
  if (!drawn || !drawn->IsBackground()) return false;
  TRect r = cell.Rect;
  InflateRect(&r, 1, 1);
  drawn->Draw(cell.Canvas, r, cell.RealCol, cell.Row, cell.State.Contains(gdSelected), this);
  return true;
}

// ---- Fixed cells in their look ------------------------------------------------------------
bool TKsqStringGrid::IsLookBackgroundCell(const TCellPaint& cell) const {
  const bool gradientLook =
      look_ == glKsq || look_ == glXP || look_ == glVista || look_ == glWin7 || look_ == glOffice2007;
  return cell.Fixed && gradientLook && !flat_;
}

bool TKsqStringGrid::IsHotFixedCell(const TCellPaint& cell) const {
  if (!IsHoverFixedCell(cell.Col, cell.Row) || InDesigner()) return false;
  if (MovingColumn >= 0) return cell.Col == MovingColumn;
  return HoverFixedCell.X == cell.Col && HoverFixedCell.Y == cell.Row;
}

// The headers of the current row and column in the active-cell colours, the sorted column's
// header in its sort colours, any other fixed cell in its gradient.
void TKsqStringGrid::PaintLookBackground(TCellPaint& cell) {
  if (IsHotFixedCell(cell)) {
    PaintHotBackground(cell);
    return;
  }
  TCanvas* canvas = cell.Canvas;
  const bool rowHeader = FixedCols() > 0 && cell.Col == FixedCols() - 1 && cell.Row == Row();
  const bool colHeader = FixedRows() >= 1 && cell.Col == Col() && cell.Row == FixedRows() - 1;
  if (ActiveCellShow() && (rowHeader || colHeader)) {
    FillCellBackground(canvas, cell.Rect, ActiveCellColor(), ActiveCellColorTo(), clNone, clNone, true, clNone, false,
                       true);
    return;
  }
  const TFixedCellColors& sort = sortSettings_->HeaderColors();
  if (sortSettings_->Column != -1 && sort.From != clNone && cell.RealCol == sortSettings_->Column &&
      cell.Row == FixedRows() - 1 && (cell.Col >= FixedCols() || sortSettings_->FixedCols)) {
    FillSet(canvas, cell.Rect, sort, false);
    return;
  }
  FillCellBackground(canvas, cell.Rect, cell.NormalBrush, cell.Visuals.ColorTo, cell.Visuals.MirrorColor,
                     cell.Visuals.MirrorColorTo, true, look_ == glVista ? clWhite : clNone, true, true);
}

// Under the pointer in the hover set, pressed in the down set; a drop-down button keeps the
// right 16 pixels in the other set.
void TKsqStringGrid::PaintHotBackground(TCellPaint& cell) {
  TCanvas* canvas = cell.Canvas;
  ++cell.Rect.bottom;
  const TFixedCellColors &hover = fixedColors_[fcsHover], &down = fixedColors_[fcsDown];
  const bool pressed = LeftButtonDown || MovingColumn >= 0;
  if (!pressed) {
    FillSet(canvas, cell.Rect, hover, true);
    return;
  }
  if (!controlLook_->FixedDropDownButton) {
    FillSet(canvas, cell.Rect, down, true);
    return;
  }
  TRect button = cell.Rect, rest = cell.Rect;
  button.left = rest.right = cell.Rect.right - kDropDownWidth;
  FillSet(canvas, button, FixedDropDownPressed ? down : hover, true);
  FillSet(canvas, rest, FixedDropDownPressed ? hover : down, true);
  canvas->Pen()->SetColor(LeftButtonDown ? down.Border : hover.Border);
  Line(canvas, button.left, cell.Rect.top, button.left, cell.Rect.bottom);
  DrawDownTriangle(canvas, cell.Rect.right - 8, cell.Rect.top + 8, clBlack);
  cell.Rect.right -= kDropDownWidth;
}

// ---- Row indicator, list-view headers, modified mark --------------------------------------
// Returns the width it took from the cell's left.
int TKsqStringGrid::PaintRowIndicator(TCellPaint& cell) {
  if (cell.Col != 0 || cell.Row != Row() || FixedCols() == 0 || rowIndicator_->Empty()) return 0;
  TBitmap glyph;
  glyph.Assign(rowIndicator_.get());
  glyph.SetTransparent(true);
  const TRect& r = cell.Rect;
  int y = r.top;
  if (vAlignment_ == vtaCenter) y = r.top + (r.Height() - glyph.Height()) / 2;
  if (vAlignment_ == vtaBottom) y = r.bottom - glyph.Height();
  cell.Canvas->Draw(r.left + 2, y, &glyph);
  const int taken = glyph.Width() + 2;
  cell.Rect.left += taken;
  return taken;
}

void TKsqStringGrid::PaintListViewHeader(TCellPaint& cell) {
  TCanvas* canvas = cell.Canvas;
  if (!windowsXP_ || !ThemeActive()) {
    canvas->Brush()->SetColor(clBtnFace);
    canvas->Pen()->SetColor(clWhite);
    canvas->Rectangle(cell.Rect);
    return;
  }
  ++cell.Rect.bottom;
  const bool under = ListViewHoverCell == TGridCoord{cell.Col, cell.Row};
  const int part = under ? kHeaderItem : kHeaderItemRight;
  const int state = under ? (LeftButtonDown ? kHeaderPressed : kHeaderHot) : kHeaderNormal;
  DrawThemePart(Handle(), L"header", canvas->Handle(), part, state, cell.Rect);
  canvas->Pen()->SetColor(clWhite);
  Line(canvas, cell.Rect.left, cell.Rect.top, cell.Rect.right, cell.Rect.top);
}

void TKsqStringGrid::PaintModifiedMark(const TCellPaint& cell) {
  if (cell.Col != 0 || !showModified_->Enabled || !IsRowModified(cell.Row)) return;
  const TRect& r = cell.Rect;
  FillSolidRect(cell.Canvas, TRect(r.right - 4, r.top, r.right, r.bottom), showModified_->Color());
}

// ---- Borders, edges and focus -------------------------------------------------------------
// The border event chooses the sides and the pen; each side may get a pen of its own.
void TKsqStringGrid::PaintCellBorders(const TCellPaint& cell) {
  TCanvas* canvas = cell.Canvas;
  TPen saved;
  saved.Assign(canvas->Pen());
  TScopeGuard restore([&] { canvas->Pen()->Assign(&saved); });
  TCellBorders borders;
  DoGetCellBorder(cell.RealCol, cell.Row, borders, canvas->Pen());
  if (borders.Empty()) return;
  TPen left, top, right, bottom;
  for (TPen* pen : {&left, &top, &right, &bottom}) pen->Assign(canvas->Pen());
  OnGetCellBorderProp(this, cell.Row, cell.RealCol, &left, &top, &right, &bottom);
  const int lw = GridLineWidth();
  const int hx = Options().Contains(goVertLine) ? (canvas->Pen()->Width() + 1) / 2 : 0;
  const int hy = Options().Contains(goHorzLine) ? (canvas->Pen()->Width() + 1) / 2 : 0;
  TRect r = cell.Rect;
  InflateRect(&r, -hx, -hy);
  auto side = [&](TCellBorder which, TPen* pen, int x1, int y1, int x2, int y2) {
    if (!borders.Contains(which)) return;
    canvas->Pen()->Assign(pen);
    Line(canvas, x1, y1, x2, y2);
  };
  side(cbLeft, &left, r.left - hx, r.top - hy, r.left - hx, r.bottom);
  side(cbRight, &right, r.right - 1, r.top, r.right - 1, r.bottom);
  const int topY = lw == 0 ? r.top + 1 : r.top - lw;
  side(cbTop, &top, r.left, topY, r.right, topY);
  side(cbBottom, &bottom, r.left - lw - 1, r.bottom - 1, r.right, r.bottom - 1);
}

void TKsqStringGrid::PaintFixedEdges(const TCellPaint& cell) {
  TCanvas* canvas = cell.Canvas;
  TRect r = cell.Rect;
  const TGridOptions options = Options();
  const TColor dark = HalfColor(FixedColor());
  switch (look_) {
    case glClassic: {
      ++r.top, ++r.bottom, ++r.left;
      RECT edge = r;
      DrawEdge(canvas->Handle(), &edge, BDR_RAISEDINNER, BF_LEFT | BF_TOP);
      DrawEdge(canvas->Handle(), &edge, EDGE_RAISED, BF_RIGHT | BF_BOTTOM);
      canvas->Pen()->SetColor(clBlack);
      canvas->MoveTo(r.right - 1, r.top);
      canvas->LineTo(r.right - 1, r.bottom - 1);
      canvas->LineTo(r.left - 1, r.bottom - 1);
      break;
    }
    case glKsq:
    case glXP:
      ++r.bottom;
      if (options.Contains(goFixedHorzLine)) DrawRaisedLines(canvas, r, dark);
      break;
    case glSoft:
      ++r.right, ++r.bottom;
      if (options.Contains(goFixedHorzLine)) DrawRaisedLines(canvas, r, dark);
      if (options.Contains(goFixedVertLine)) {
        canvas->Pen()->SetColor(dark);
        Line(canvas, r.right - 2, r.top, r.right - 2, r.bottom);
        canvas->Pen()->SetColor(clWhite);
        Line(canvas, r.right - 1, r.top, r.right - 1, r.bottom);
      }
      break;
    default: break;
  }
}

void TKsqStringGrid::PaintFixedRightFrame(const TCellPaint& cell) {
  cell.Canvas->Pen()->SetColor(clGray);
  cell.Canvas->Pen()->SetWidth(1);
  DrawFrameLines(cell.Canvas, cell.Rect, Options());
}

void TKsqStringGrid::PaintFocusRect(const TCellPaint& cell) {
  if (HideFocusRect || Options().Contains(goRowSelect) || !Focused()) return;
  const TGridCoord base = ResolveBaseCell(cell.Col, cell.Row);
  if (base.X != Col() || base.Y != Row() || IsFixedCell(Col(), Row())) return;
  TRect r = cell.Rect;
  InflateRect(&r, GridLineWidth() - 1, GridLineWidth() - 1);
  --r.right, --r.bottom;
  cell.Canvas->DrawFocusRect(r);
}
