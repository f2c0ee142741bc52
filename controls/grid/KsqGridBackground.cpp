// How cells are filled besides their own colours: the background picture (tiled along the
// cells or placed) or gradient behind the cells and in the client area beyond them, the row
// bands, and the progress look of XP progress cells.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "KsqGridBackground.h"
#include "KsqGridFooter.h"
#include "KsqGridHints.h"
#include "KsqGridSearchFooter.h"
#include "KsqStringGrid.h"
#include "KsqUtilDraw.h"

// Fills what lies behind and beyond the cells from settings kept in TBackGround, TBands and
// TGridProgressAppearance. CreateCellFeatureObjects has to run first, since painting and the
// grid's setters rely on these objects being there. For a cell, PaintCellBackground asks
// ShowsBackground and then draws a tiled or placed picture or a slice of a gradient.
// PaintBackgroundOutsideCells finds the free strips right of and below the cells, clips to them
// and lets FillOutsideCells paint. BandColor paints nothing itself: it returns a colour that
// GetCellAppearance puts on the brush.
CLASSLIB_IMPLEMENT(TBackGround)
CLASSLIB_IMPLEMENT(TBands)
CLASSLIB_IMPLEMENT(TGridProgressAppearance)

namespace {
constexpr int kBackgroundGradientSteps = 128;
constexpr int kSearchFooterHeight = 32;

// Sums of many column widths or row heights: a long grid passes 2^31 pixels.
int64_t SumOfExtents(int from, int to, const std::function<int(int)>& extent) {
  // The index to is left out, and a range with to at or before from gives 0, as for a fixed column
  // when counting starts at the first normal one.
  int64_t sum = 0;
  for (int i = from; i < to; ++i) sum += extent(i);
  return sum;
}

// How far into a repeated pattern a position lies: 250 pixels with a picture 64 wide give 58, as
// three whole tiles take 192. The test for size avoids a division by zero.
int PhaseOf(int64_t sum, int size) { return size > 0 ? static_cast<int>(sum % size) : 0; }
}  // namespace

// ---- TBackGround --------------------------------------------------------------------------
TBackGround::TBackGround(TKsqStringGrid* grid) : grid_(grid), bitmap_(std::make_unique<TBitmap>()) {}
TBackGround::~TBackGround() = default;

void TBackGround::Publish(TPublisher<TBackGround>& p) {
  p.Property("Top", &TBackGround::Top, &TBackGround::SetTop).Default(0);
  p.Property("Left", &TBackGround::Left, &TBackGround::SetLeft).Default(0);
  p.Property("Display", &TBackGround::Display, &TBackGround::SetDisplay).Default(bdTile);
  p.Property("Cells", &TBackGround::Cells, &TBackGround::SetCells).Default(bcNormal);
  p.Property("ColorTo", &TBackGround::ColorTo, &TBackGround::SetColorTo).Default(clBtnFace);
  p.Property("Color", &TBackGround::Color, &TBackGround::SetColor).Default(clWindow);
  // The picture is an object and has no default here. SetBitmap assigns it to the bitmap this
  // object owns.
  p.Property("Bitmap", &TBackGround::Bitmap, &TBackGround::SetBitmap);
}

void TBackGround::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TBackGround*>(source);
  // A null source or one of another class is ignored without an error. The link to the grid is not
  // taken over, so the settings stay with their own grid.
  if (!s || s == this) return;
  top_ = s->top_;
  left_ = s->left_;
  display_ = s->display_;
  cells_ = s->cells_;
  colorTo_ = s->colorTo_;
  color_ = s->color_;
  // The fields above are written directly and the picture goes last through its setter, so the
  // grid is invalidated once, with all values in place.
  SetBitmap(s->bitmap_.get());
}

void TBackGround::SetBitmap(TBitmap* v) {
  // The pointer itself is not kept: bitmap_ stays the same object, and v remains the caller's.
  bitmap_->Assign(v);
  if (grid_) grid_->Invalidate();
}

// ---- TBands -------------------------------------------------------------------------------
void TBands::Publish(TPublisher<TBands>& p) {
  // Print has no setter because it matters only to printed output, so changing it need not repaint
  // the grid.
  p.Property("Print", &TBands::Print).Default(false);
  p.Property("Active", &TBands::Active, &TBands::SetActive).Default(false);
  p.Property("SecondaryLength", &TBands::SecondaryLength, &TBands::SetSecondaryLength).Default(1);
  p.Property("PrimaryLength", &TBands::PrimaryLength, &TBands::SetPrimaryLength).Default(1);
  p.Property("SecondaryColor", &TBands::SecondaryColor, &TBands::SetSecondaryColor).Default(clWindow);
  p.Property("PrimaryColor", &TBands::PrimaryColor, &TBands::SetPrimaryColor).Default(clInfoBk);
}

void TBands::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TBands*>(source);
  if (!s || s == this) return;
  active_ = s->active_;
  primaryColor_ = s->primaryColor_;
  primaryLength_ = s->primaryLength_;
  secondaryColor_ = s->secondaryColor_;
  secondaryLength_ = s->secondaryLength_;
  Print = s->Print;
}

void TBands::SetActive(bool v) {
  active_ = v;
  // BandColor reads the setting anew when a cell is painted, so a repaint is enough to show or
  // remove the bands.
  if (grid_) grid_->Invalidate();
}

// A negative length counts as none, so the other colour takes every row.
TColor TBands::ColorOfRow(int normalRow) const {
  // With lengths 2 and 1 the total is 3: rows 0 and 1 are primary, row 2 is secondary and row 3
  // starts over. With -3 and 2 the primary length becomes 0, no remainder is below it, and the
  // secondary colour is used throughout.
  const int primary = std::max(0, primaryLength_), total = primary + std::max(0, secondaryLength_);
  // Without any length there is no pattern, and the remainder below would divide by zero. clNone
  // makes the caller use the grid's plain colour.
  if (total <= 0) return clNone;
  return normalRow % total < primary ? primaryColor_ : secondaryColor_;
}

// ---- TGridProgressAppearance --------------------------------------------------------------
void TGridProgressAppearance::Publish(TPublisher<TGridProgressAppearance>& p) {
  using A = TGridProgressAppearance;
  using V = TValues;
  // Get and Set take a pointer to a field of TValues as template argument, so one pair of
  // functions serves all the properties here. A further setting needs its field in TValues and a
  // line in this list.
  p.Property("CompleteColor", &A::Get<&V::CompleteColor>, &A::Set<&V::CompleteColor, TColor>).Default(clRed);
  p.Property("CompleteFontColor", &A::Get<&V::CompleteFontColor>, &A::Set<&V::CompleteFontColor, TColor>)
      .Default(clBlue);
  p.Property("UnCompleteColor", &A::Get<&V::UnCompleteColor>, &A::Set<&V::UnCompleteColor, TColor>).Default(clNone);
  p.Property("UnCompleteFontColor", &A::Get<&V::UnCompleteFontColor>, &A::Set<&V::UnCompleteFontColor, TColor>)
      .Default(clWindowText);
  p.Property("Level0Color", &A::Get<&V::Level0Color>, &A::Set<&V::Level0Color, TColor>).Default(clLime);
  p.Property("Level0ColorTo", &A::Get<&V::Level0ColorTo>, &A::Set<&V::Level0ColorTo, TColor>).Default(TColor(0xE1FFE1));
  p.Property("Level1Color", &A::Get<&V::Level1Color>, &A::Set<&V::Level1Color, TColor>).Default(clYellow);
  p.Property("Level1ColorTo", &A::Get<&V::Level1ColorTo>, &A::Set<&V::Level1ColorTo, TColor>).Default(TColor(0xCAFFFF));
  p.Property("Level2Color", &A::Get<&V::Level2Color>, &A::Set<&V::Level2Color, TColor>).Default(TColor(0x53A9FF));
  p.Property("Level2ColorTo", &A::Get<&V::Level2ColorTo>, &A::Set<&V::Level2ColorTo, TColor>).Default(TColor(0xA8D3FF));
  p.Property("Level3Color", &A::Get<&V::Level3Color>, &A::Set<&V::Level3Color, TColor>).Default(clRed);
  p.Property("Level3ColorTo", &A::Get<&V::Level3ColorTo>, &A::Set<&V::Level3ColorTo, TColor>).Default(TColor(0xCACAFF));
  p.Property("Level1Perc", &A::Get<&V::Level1Perc>, &A::Set<&V::Level1Perc, int>).Default(70);
  p.Property("Level2Perc", &A::Get<&V::Level2Perc>, &A::Set<&V::Level2Perc, int>).Default(90);
  p.Property("BorderColor", &A::Get<&V::BorderColor>, &A::Set<&V::BorderColor, TColor>).Default(clBlack);
  p.Property("ShowBorder", &A::Get<&V::ShowBorder>, &A::Set<&V::ShowBorder, bool>).Default(false);
  p.Property("Stacked", &A::Get<&V::Stacked>, &A::Set<&V::Stacked, bool>).Default(false);
  p.Property("ShowPercentage", &A::Get<&V::ShowPercentage>, &A::Set<&V::ShowPercentage, bool>).Default(true);
  p.Property("CompletionSmooth", &A::Get<&V::CompletionSmooth>, &A::Set<&V::CompletionSmooth, bool>).Default(true);
  p.Property("ShowGradient", &A::Get<&V::ShowGradient>, &A::Set<&V::ShowGradient, bool>).Default(true);
  p.Property("Steps", &A::Get<&V::Steps>, &A::Set<&V::Steps, int>).Default(11);
}

void TGridProgressAppearance::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TGridProgressAppearance*>(source);
  if (!s) return;
  // The settings are copied as one block, so a field added to TValues comes along without a change
  // here. Copying an object to itself alters nothing, which is why there is no test for it.
  values_ = s->values_;
  Changed();
}

// ---- The grid's part ----------------------------------------------------------------------
TColor TKsqStringGrid::BandColor(int col, int row, bool printing) {
  // clNone means no band. Printed cells need both Active and Print.
  if (!bands_->Active() || (printing && !bands_->Print)) return clNone;
  // col is a display column, compared with the grid's edges. The fixed columns on both sides, and
  // below them the fixed rows and footers, keep their own colour.
  if (col < FixedCols() || col >= ColCount() - fixedRightCols_) return clNone;
  if (row < FixedRows() || row >= RowCount() - fixedFooters_) return clNone;
  // Counted from the first normal row: with one fixed row, grid row 1 is band row 0 and begins the
  // primary colour. The count does not depend on scrolling, so a row keeps its colour.
  return bands_->ColorOfRow(row - FixedRows());
}

// A picture of a cell class that matches, behind a cell without its own colour that is not
// painted selected.
bool TKsqStringGrid::ShowsBackground(const TCellPaint& cell) {
  const TBackGroundCells cells = backGround_->Cells();
  // bcNormal shuts out fixed cells and bcFixed shuts out the normal ones; any other setting lets
  // both through.
  const bool classMatches = cell.Fixed ? cells != bcNormal : cells != bcFixed;
  if (!classMatches) return false;
  const TCellProperties* p = PropertiesOf(cell.RealCol, cell.Row);
  const bool ownColour = p && p->BrushColor() != clNone;
  // A cell with a click control shows the background even when its properties give it a colour.
  if (ownColour && !IsClickControlCell(cell.RealCol, cell.Row)) return false;
  // The focused cell counts as selected only with goDrawFocusSelected; without that option it
  // keeps the background although its state has gdSelected.
  const bool selected =
      cell.State.Contains(gdSelected) && !(cell.State.Contains(gdFocused) && !Options().Contains(goDrawFocusSelected));
  // With ShowSelection off the selection colours are not applied, so a selected cell keeps the
  // background too.
  return !selected || !ShowSelection;
}

void TKsqStringGrid::PaintCellBackground(const TCellPaint& cell) {
  if (!ShowsBackground(cell)) return;
  // Lines thicker than one pixel are covered on the left and top: with a width of 3 the rectangle
  // begins 2 pixels further out, with a width of 1 it is the cell's own.
  const int grow = GridLineWidth() - 1;
  const TRect r(cell.Rect.left - grow, cell.Rect.top - grow, cell.Rect.right, cell.Rect.bottom);
  TBitmap* picture = backGround_->Bitmap();
  if (!picture->Empty()) {
    if (backGround_->Display() == bdTile) DrawTiledPicture(cell.Canvas, r, cell.Col, cell.Row);
    else DrawPlacedPicture(cell.Canvas, r);
  }
  if (backGround_->IsGradient()) DrawGradientSlice(cell.Canvas, r);
}

// The part of the picture at (Left, Top) of the client that lies in r.
void TKsqStringGrid::DrawPlacedPicture(TCanvas* canvas, const TRect& r) {
  TBitmap* picture = backGround_->Bitmap();
  const int left = backGround_->Left(), top = backGround_->Top();
  // Left and Top are positions in the client area, so each cell shows its own part of one picture
  // that stays in place while the cells scroll.
  const TRect placed(left, top, left + picture->Width(), top + picture->Height());
  RECT overlap;
  // IntersectRect returns zero when the picture does not reach into r, and then there is nothing
  // to copy.
  if (!IntersectRect(&overlap, &placed, &r)) return;
  // Moved back by the picture's origin, the overlap becomes the part to copy. A picture of 100 by
  // 50 at (20, 10) and a cell from (100, 0) to (180, 20) overlap from (100, 10) to (120, 20), so
  // the source runs from (80, 0) to (100, 10). Both rectangles have the same size, so nothing is
  // stretched.
  const TRect source(overlap.left - left, overlap.top - top, overlap.right - left, overlap.bottom - top);
  SetBkMode(canvas->Handle(), TRANSPARENT);
  canvas->CopyRect(TRect(overlap), picture->Canvas(), source);
}

// Tiles aligned to the cells: the phase is where the cell lies in the picture's pattern
// counted from the first cell that shows it, so the pattern moves with the cells.
void TKsqStringGrid::DrawTiledPicture(TCanvas* canvas, const TRect& r, int col, int row) {
  TBitmap* picture = backGround_->Bitmap();
  const int w = picture->Width(), h = picture->Height();
  const bool normalOnly = backGround_->Cells() == bcNormal;
  // With bcNormal the pattern starts at the first normal cell, otherwise at the grid's first cell,
  // so that it runs on from fixed into normal cells.
  const int firstCol = normalOnly ? FixedCols() : 0, firstRow = normalOnly ? FixedRows() : 0;
  // Columns scrolled out of sight are counted as well, and this ties the pattern to the cells and
  // not to the window.
  const int64_t xSum = SumOfExtents(firstCol, col, [&](int i) { return ColWidths(i); });
  const int64_t ySum = SumOfExtents(firstRow, row, [&](int i) { return RowHeights(i); });
  const int phaseX = PhaseOf(xSum, w), phaseY = PhaseOf(ySum, h);
  SetBkMode(canvas->Handle(), TRANSPARENT);
  int sy = phaseY;
  // Only the first tile is cut at its start. The step uses the old sy before it is cleared, so the
  // order of the two expressions matters. With h 32, phase 20 and a cell from 100 to 150, tiles
  // start at 99, 111 and 143 and are 12, 32 and 7 high.
  for (int y = r.top - 1; y < r.bottom; y += h - sy, sy = 0) {
    // The last tile ends at the cell's edge, so it does not paint over the next cell.
    const int th = std::min(h - sy, static_cast<int>(r.bottom - y));
    // Set again for each row of tiles, because the inner loop leaves it at 0.
    int sx = phaseX;
    for (int x = r.left - 1; x < r.right; x += w - sx, sx = 0) {
      const int tw = std::min(w - sx, static_cast<int>(r.right - x));
      canvas->CopyRect(TRect(x, y, x + tw, y + th), picture->Canvas(), TRect(sx, sy, sx + tw, sy + th));
    }
  }
}

// The cell's slice of one gradient over the whole grid.
void TKsqStringGrid::DrawGradientSlice(TCanvas* canvas, const TRect& r) {
  const bool horizontal = backGround_->Display() == bdGradientHorz;
  const TColor from = backGround_->Color(), to = backGround_->ColorTo();
  const int span = horizontal ? Width() : Height();
  const int start = horizontal ? r.left : r.top, end = horizontal ? r.right : r.bottom;
  // The colours at the cell's two edges, taken from a gradient that spans the grid's whole width
  // or height. With a span of 400 a cell from 100 to 200 runs from a quarter to half of the way,
  // and its neighbour goes on from there.
  const TColor c1 = GradientStepColor(from, to, 0, span, start), c2 = GradientStepColor(from, to, 0, span, end);
  TRect slice = r;
  (horizontal ? slice.right : slice.bottom) -= 1;
  DrawGradientRect(canvas, c1, c2, kBackgroundGradientSteps, slice, horizontal);
}

void TKsqStringGrid::PaintBackgroundOutsideCells() {
  if (backGround_->IsGradient() && backGround_->ColorTo() == clNone) return;
  // There can be free space beside the cells only when the last column is in view, and below them
  // only when the last row is.
  const bool lastColShown = LeftCol() + VisibleColCount() >= ColCount();
  const bool lastRowShown = TopRow() + VisibleRowCount() >= RowCount();
  if (!lastColShown && !lastRowShown) return;
  TRect client = ClientRect();
  const int lw = GridLineWidth();
  std::vector<TRect> parts;
  if (lastColShown) {
    // The last column is looked up in TopRow, a row that is on screen; the bottom edge below is
    // taken in LeftCol for the same reason.
    const int right = CellRect(ColCount() - 1, TopRow()).right + lw;
    if (right < client.right) parts.emplace_back(right, client.top, client.right, client.bottom);
  }
  if (lastRowShown) {
    const int bottom = CellRect(LeftCol(), RowCount() - 1).bottom + lw;
    if (bottom < client.bottom) parts.emplace_back(client.left, bottom, client.right, client.bottom);
  }
  // The strips above are cut from the full client area. Only the area to fill is shortened here,
  // so the footers stay free and the gradient ends above them.
  if (searchFooter_->Visible()) client.bottom -= kSearchFooterHeight;
  if (floatingFooter_->Visible()) client.bottom -= floatingFooter_->Height;
  // Clipped part by part in logical units: a device region would miss when the grid paints
  // into another context at an offset.
  TCanvas* canvas = Canvas();
  for (const TRect& part : parts) {
    // Each strip needs its own saved state: clip regions only ever narrow, and without the restore
    // the second strip would be limited to its overlap with the first.
    const int saved = canvas->SaveDC();
    canvas->IntersectClipRect(part);
    FillOutsideCells(canvas, client);
    canvas->RestoreDC(saved);
  }
}

void TKsqStringGrid::FillOutsideCells(TCanvas* canvas, const TRect& client) {
  TBitmap* picture = backGround_->Bitmap();
  // A picture takes precedence here, and the gradient is drawn only when there is none. It is laid
  // over the whole area, of which the caller's clip lets one strip through.
  if (picture->Empty()) {
    if (backGround_->IsGradient())
      DrawGradientRect(canvas, backGround_->Color(), backGround_->ColorTo(), kBackgroundGradientSteps, client,
                       backGround_->Display() == bdGradientHorz);
    return;
  }
  if (backGround_->Display() != bdTile) {
    DrawPlacedPicture(canvas, client);
    return;
  }
  // Tiles meant for fixed cells alone have no place beyond the cells.
  if (backGround_->Cells() == bcFixed) return;
  TRect area = client;
  // Tiles for normal cells begin at the corner of the first normal cell and so leave out the fixed
  // rows and columns.
  if (backGround_->Cells() == bcNormal) {
    const TRect corner = CellRect(FixedCols(), FixedRows());
    area.left = corner.left, area.top = corner.top;
  }
  OffsetRect(&area, CellMargin.x, CellMargin.y);
  const int w = picture->Width(), h = picture->Height();
  // Whole tiles are copied, also across the right and bottom edges. The clip set by
  // PaintBackgroundOutsideCells cuts them off, so this must not run without it.
  for (int y = area.top - 1; y < area.bottom; y += h)
    for (int x = area.left - 1; x < area.right; x += w)
      canvas->CopyRect(TRect(x, y, x + w, y + h), picture->Canvas(), TRect(0, 0, w, h));
}

// ---- The grid's objects of its cell features ----------------------------------------------
void TKsqStringGrid::CreateCellFeatureObjects() {
  backGround_ = std::make_unique<TBackGround>(this);
  bands_ = std::make_unique<TBands>(this);
  progressAppearance_ = std::make_unique<TGridProgressAppearance>();
  // This object is created without a link to the grid, unlike the background and the bands, and
  // asks for a repaint through its event. balloon_ below reports back in the same way.
  progressAppearance_->OnChange = [this](TObject*) { Invalidate(); };
  floatingFooter_ = std::make_unique<TFloatingFooter>(this);
  footerPanel_ = new TFooterPanel(this);
  footerPanel_->SetAlign(alBottom);
  // Hidden before it gets its parent, so the panel does not show up in the grid until it is
  // wanted.
  footerPanel_->SetVisible(false);
  footerPanel_->SetParent(this);
  balloon_ = std::make_unique<TBalloonSettings>();
  balloon_->OnEnableChange = [this](TObject* sender) { BalloonChanged(sender); };
}

void TKsqStringGrid::LoadedCellFeatures() {
  MinAutoColWidth = 10;
  // FitRowToContent and the other row sizing keep to this lower limit, so automatic sizing makes
  // no row lower than the default height as it stands at this call. A value set earlier is
  // overwritten.
  MinAutoRowHeight = DefaultRowHeight();
  // A balloon already enabled is created here; later changes arrive through OnEnableChange.
  if (balloon_->Enable()) CreateBalloon();
}

void TKsqStringGrid::PublishCellFeatures(TPublisher<TKsqStringGrid>& p) {
  p.Property("BackGround", &TKsqStringGrid::BackGround, &TKsqStringGrid::SetBackGround);
  p.Property("Bands", &TKsqStringGrid::Bands, &TKsqStringGrid::SetBands);
  p.Property("ProgressAppearance", &TKsqStringGrid::ProgressAppearance, &TKsqStringGrid::SetProgressAppearance);
  // Setting this to true fits the columns at once, fixed ones left out, and adds 10 pixels to each
  // within the limits for automatic widths.
  p.Property("AutoSize", &TKsqStringGrid::GetAutoSize, &TKsqStringGrid::SetAutoSize).Default(false);
  p.Property("AnchorHint", &TKsqStringGrid::AnchorHint).Default(false);
  p.Property("Balloon", &TKsqStringGrid::Balloon, &TKsqStringGrid::SetBalloon);
  p.Property("HintShowCells", &TKsqStringGrid::HintShowCells).Default(false);
  p.Property("HintShowLargeText", &TKsqStringGrid::HintShowLargeText).Default(false);
  p.Property("HintShowSizing", &TKsqStringGrid::HintShowSizing).Default(false);
  p.Property("HTMLHint", &TKsqStringGrid::HTMLHint).Default(false);
  p.Event("OnAnchorHint", &TKsqStringGrid::OnAnchorHint);
  p.Event("OnCellBalloon", &TKsqStringGrid::OnCellBalloon);
  p.Property("FloatingFooter", &TKsqStringGrid::FloatingFooter, &TKsqStringGrid::SetFloatingFooter);
  p.Event("OnBeforeContractNode", &TKsqStringGrid::OnBeforeContractNode);
  p.Event("OnBeforeExpandNode", &TKsqStringGrid::OnBeforeExpandNode);
  p.Event("OnButtonClick", &TKsqStringGrid::OnButtonClick);
  p.Event("OnContractNode", &TKsqStringGrid::OnContractNode);
  p.Event("OnExpandNode", &TKsqStringGrid::OnExpandNode);
  p.Event("OnCreatedFloatingFooter", &TKsqStringGrid::OnCreatedFloatingFooter);
  p.Event("OnFooterPaint", &TKsqStringGrid::OnFooterPaint);
  p.Event("OnCheckBoxClick", &TKsqStringGrid::OnCheckBoxClick);
  p.Event("OnCheckBoxMouseUp", &TKsqStringGrid::OnCheckBoxMouseUp);
  p.Event("OnRadioButtonClick", &TKsqStringGrid::OnRadioButtonClick);
  p.Event("OnRadioClick", &TKsqStringGrid::OnRadioClick);
  p.Event("OnRadioMouseUp", &TKsqStringGrid::OnRadioMouseUp);
}

// These three setters take over the values and keep the grid's own object, so v stays with the
// caller and the links and events set in CreateCellFeatureObjects remain. A null v changes
// nothing.
void TKsqStringGrid::SetBackGround(TBackGround* v) { backGround_->Assign(v); }
void TKsqStringGrid::SetBands(TBands* v) { bands_->Assign(v); }
void TKsqStringGrid::SetProgressAppearance(TGridProgressAppearance* v) { progressAppearance_->Assign(v); }
