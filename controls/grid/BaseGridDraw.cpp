// TBaseGrid's painting: every cell through DrawCell, which paints a merged range as one
// cell (once per pass through a covered cell), keeps scrolled ranges off the fixed cells,
// fills the background (solid, gradient, two-part gradient or a selection frame), draws the
// grid's own lines and hands the inner rectangle to DrawCellContent.
#include <optional>

#include "BaseGrid.h"
#include "KsqGridLooks.h"
#include "KsqUtilDraw.h"

namespace {
constexpr int kCellGradientSteps = 64;

// Clips the canvas to a rectangle until the scope ends, however it ends. The device
// context's state is saved and restored, so a clip the caller set (PaintTo's) stays.
class TCanvasClip {
 public:
  TCanvasClip(TCanvas* canvas, const TRect& r) : canvas_(canvas), saved_(canvas->SaveDC()) {
    canvas->IntersectClipRect(r);
  }
  ~TCanvasClip() { canvas_->RestoreDC(saved_); }
  TCanvasClip(const TCanvasClip&) = delete;
  TCanvasClip& operator=(const TCanvasClip&) = delete;

 private:
  TCanvas* canvas_;
  int saved_;
};

// Which piece of a selection frame a column of the selection gets: 0 the whole button,
// 1 the left end, 2 the right end, 3 a middle piece.
int SelectionPart(int col, int left, int right) {
  if (col == left && right > left) return 1;
  if (col == right && left < right) return 2;
  if (col > left && col < right) return 3;
  return 0;
}
}  // namespace

void TBaseGrid::Paint() {
  TStringGrid::Paint();
  ++paintPass_;
}

void TBaseGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
  if (FooterRowActive && row == RowCount() - 1) {
    PaintFooterRow(rect);
    return;
  }
  TGridCoord base;
  if (!TestBaseCell(col, row, base)) {
    PaintThroughBase(base, rect, state);
    return;
  }
  if (IsFixedCell(col, row)) state.Include(gdFixed).Exclude(gdSelected);
  const TRect span = GetSpanRect(col, row);
  TCanvas* canvas = Canvas();
  std::optional<TCanvasClip> clip;
  if (const TRect keep = FixedCellsClip(col, row, span); keep.Width() > 0) clip.emplace(canvas, keep);
  canvas->Pen()->SetWidth(1);
  canvas->Font()->Assign(Font());
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(state.Contains(gdFixed) ? FixedColor() : Color());
  TCellVisuals visuals;
  visuals.WordWrap = WordWrap;
  GetCellAppearance(col, row, state, false, true, true, canvas->Brush(), canvas->Font(), visuals);
  if (activeRowShow_ && row == Row() && (col != Col() || !ShowSelection)) canvas->Brush()->SetColor(activeRowColor_);
  canvas->Pen()->SetColor(canvas->Brush()->Color());
  PaintBackground(canvas, col, span, state, visuals);
  PaintLines(canvas, col, span, state);
  DrawCellContent(canvas, col, row, CellContentRect(span, state.Contains(gdFixed)), state);
}

TRect TBaseGrid::CellContentRect(const TRect& span, bool fixed) const {
  TRect content = span;
  if (fixed) {
    content.right -= 1;
    content.bottom -= 2;
  } else {
    InflateRect(&content, -gridLineWidth_, -gridLineWidth_);
  }
  return content;
}

// The floating footer paints this row itself.
void TBaseGrid::PaintFooterRow(const TRect& rect) {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  canvas->Pen()->SetColor(Color());
  canvas->Rectangle(rect);
}

// A covered cell paints its whole range once per pass, through the base cell; the base cell
// painting itself leaves the stamp alone, so a range is painted at most twice in a pass.
void TBaseGrid::PaintThroughBase(TGridCoord base, const TRect& rect, TGridDrawState state) {
  TCellProperties* p = PropertiesOf(base.X, base.Y);
  if (p->PaintStamp == paintPass_) return;
  p->PaintStamp = paintPass_;
  DrawCell(base.X, base.Y, rect, state);
}

// The client area right of and below the fixed cells, when a scrolled range would reach
// over them; empty when nothing needs clipping.
TRect TBaseGrid::FixedCellsClip(int col, int row, const TRect& span) {
  const int64_t fx = col >= FixedCols() ? FixedColumnsWidth() : 0;
  const int64_t fy = row >= FixedRows() ? FixedRowsTotalHeight() : 0;
  const bool overColumns = col >= FixedCols() && FixedCols() > 0 && span.left < fx;
  const bool overRows = row >= FixedRows() && FixedRows() > 0 && span.top < fy;
  if (!overColumns && !overRows) return TRect();
  return TRect(static_cast<int>(fx), static_cast<int>(fy), Width(), Height());
}

void TBaseGrid::PaintBackground(TCanvas* canvas, int col, const TRect& span, TGridDrawState state,
                                const TCellVisuals& visuals) {
  const TColor color = canvas->Brush()->Color();
  if (state.Contains(gdSelected) && selectionLook_ != 0) {
    PaintSelectionFrame(canvas, col, span);
  } else if (visuals.ColorTo == clNone) {
    canvas->Rectangle(span);
  } else if (visuals.MirrorColorTo == clNone) {
    DrawGradientRect(canvas, color, visuals.ColorTo, kCellGradientSteps, span,
                     visuals.GradientDirection == GradientHorizontal);
  } else {
    FillCellBackground(canvas, span, color, visuals.ColorTo, visuals.MirrorColor, visuals.MirrorColorTo, true, clNone,
                       false, true);
  }
}

// The frame covers the place of a line the grid does not draw, and stays clear of the
// borders a border event draws.
void TBaseGrid::PaintSelectionFrame(TCanvas* canvas, int col, TRect frame) {
  const TGridRect selection = Selection();
  const int part = SelectionPart(col, selection.Left, selection.Right);
  if (!Options().Contains(goHorzLine)) frame.bottom += 1;
  if (!Options().Contains(goVertLine)) frame.right += 1;
  if (HasCellBorderEvent()) {
    frame.left += 1;
    frame.right -= 1;
    frame.bottom -= 1;
  }
  const TSelectionFrameLook& look =
      SelectionFrameLook(selectionLook_, Focused() || Options().Contains(goDrawFocusSelected));
  DrawButtonFrame(canvas, look.Fill, look.FillTo, look.Mirror, look.MirrorTo, look.UpperLine, look.LowerLine,
                  look.Border, look.InnerCorner, Color(), frame, part);
}

// Lines on the right and bottom edges of the span. Width 0 draws the thinnest line, in the
// background's colour for normal cells.
void TBaseGrid::PaintLines(TCanvas* canvas, int col, const TRect& span, TGridDrawState state) {
  const bool fixed = state.Contains(gdFixed);
  int h = 1;
  if (fixed) {
    canvas->Pen()->SetColor(gridFixedLineColor_);
    canvas->Pen()->SetWidth(1);
  } else {
    if (gridLineWidth_ > 0) canvas->Pen()->SetColor(gridLineColor_);
    canvas->Pen()->SetWidth(gridLineWidth_);
    h = (gridLineWidth_ + 1) / 2;
  }
  const TGridOptions options = Options();
  if (!(col == 0 && HasNodes()) && options.Contains(fixed ? goFixedHorzLine : goHorzLine)) {
    canvas->MoveTo(span.left - h + 1, span.bottom - h);
    canvas->LineTo(span.right - h + 1, span.bottom - h);
  }
  if (options.Contains(fixed ? goFixedVertLine : goVertLine)) {
    const int x = UseRightToLeftReading() ? span.right - h + 1 : span.right - h;
    canvas->MoveTo(x, span.bottom - h);
    canvas->LineTo(x, span.top - h);
  }
}

// The text on the background as painted (a gradient shows through).
void TBaseGrid::DrawCellContent(TCanvas* canvas, int col, int row, TRect rect, TGridDrawState) {
  canvas->Brush()->SetStyle(bsClear);
  canvas->DrawText(GetCellText(col, row), rect, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  canvas->Brush()->SetStyle(bsSolid);
}
