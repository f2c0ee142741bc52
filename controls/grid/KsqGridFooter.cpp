// The floating footer: a panel along the grid's bottom that stays while the rows scroll and
// shows the last row as fixed footer cells, a preview of one column of the current row, or
// a template filled from the current row; it hands its clicks and hints to the grid.
#include <algorithm>
#include <cstdint>

#include "KsqGridFooter.h"
#include "KsqGridInternal.h"
#include "KsqStringGrid.h"
#include "KsqUtil.h"
#include "KsqUtilDraw.h"
#include "MiniHtml.h"

// The settings object keeps the footer's state and pushes changes outwards: its setters store a
// value, then repaint the panel or update the grid's footer row state. The panel keeps only the
// hovered column and reads everything else back, through the grid that owns it, each time it
// paints. Paint hands over to one painter per style, and each returns the width it covered so that
// the border line ends there. Painters, separators and hit testing walk the columns in the same
// order, fixed ones first and then from LeftCol on, so a change to that order has to be made in
// all of them.
CLASSLIB_IMPLEMENT(TFloatingFooter)
CLASSLIB_IMPLEMENT(TFooterPanel)

using namespace ksq_grid_internal;

namespace {
bool HasRaisedFixedLook(TGridLook look) { return look == glSoft || look == glKsq || look == glXP || look == glVista; }
}  // namespace

// ---- TFloatingFooter ----------------------------------------------------------------------
void TFloatingFooter::Publish(TPublisher<TFloatingFooter>& p) {
  // The defaults given here equal the fields' initial values in the class; keep the two in step
  // when either changes.
  p.Property("BorderColor", &TFloatingFooter::BorderColor, &TFloatingFooter::SetBorderColor).Default(clNone);
  p.Property("CalculateHiddenRows", &TFloatingFooter::CalculateHiddenRows).Default(true);
  p.Property("Color", &TFloatingFooter::Color, &TFloatingFooter::SetColor).Default(clBtnFace);
  p.Property("Column", &TFloatingFooter::Column, &TFloatingFooter::SetColumn).Default(0);
  p.Property("CustomTemplate", &TFloatingFooter::CustomTemplate, &TFloatingFooter::SetCustomTemplate);
  p.Property("FooterStyle", &TFloatingFooter::FooterStyle, &TFloatingFooter::SetFooterStyle).Default(fsFixedLastRow);
  p.Property("ShowHint", &TFloatingFooter::ShowHint, &TFloatingFooter::SetShowHint).Default(false);
  p.Property("Visible", &TFloatingFooter::Visible, &TFloatingFooter::SetVisible).Default(false);
  p.Event("OnCalcFooter", &TFloatingFooter::OnCalcFooter);
}

void TFloatingFooter::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TFloatingFooter*>(source);
  if (!s || s == this) return;
  CalculateHiddenRows = s->CalculateHiddenRows;
  color_ = s->color_;
  column_ = s->column_;
  customTemplate_ = s->customTemplate_;
  footerStyle_ = s->footerStyle_;
  // The style is already copied at this point because SetVisible derives the grid's fixed footer
  // count and FooterRowActive from it. Visibility and hints go through their setters so that the
  // panel follows; the fields above are written without a repaint of their own.
  SetVisible(s->visible_);
  SetShowHint(s->showHint_);
}

void TFloatingFooter::Invalidate() {
  // Both the grid and its panel may be absent, so the setters can be used before either exists.
  if (grid_ && grid_->FooterPanel()) grid_->FooterPanel()->Invalidate();
}

void TFloatingFooter::SetBorderColor(TColor v) {
  if (borderColor_ == v) return;
  borderColor_ = v;
  Invalidate();
}

void TFloatingFooter::SetColor(TColor v) {
  color_ = v;
  Invalidate();
}

void TFloatingFooter::SetColumn(int v) {
  column_ = v;
  Invalidate();
}

void TFloatingFooter::SetCustomTemplate(const std::string& v) {
  customTemplate_ = v;
  Invalidate();
}

void TFloatingFooter::SetFooterStyle(TFooterStyle v) {
  footerStyle_ = v;
  if (!grid_) return;
  // FooterRowActive holds only for a visible footer in the last row style; SetVisible applies the
  // same rule, so the two setters can be called in either order.
  grid_->FooterRowActive = v == fsFixedLastRow && visible_;
  grid_->Invalidate();
  Invalidate();
}

void TFloatingFooter::SetShowHint(bool v) {
  showHint_ = v;
  if (grid_ && grid_->FooterPanel()) grid_->FooterPanel()->SetShowHint(v);
}

void TFloatingFooter::SetVisible(bool v) {
  visible_ = v;
  if (!grid_) return;
  if (TFooterPanel* panel = grid_->FooterPanel()) {
    // Shown with the default Height of 22, the panel becomes 21 high; hidden, it shrinks to 0.
    panel->SetHeight(v ? Height - 1 : 0);
    panel->SetVisible(v);
  }
  // Only the last row style takes a row out of the scrolling ones as a fixed footer. The preview
  // styles pass 0, since they show the current row and need no row of their own.
  const bool lastRow = v && footerStyle_ == fsFixedLastRow;
  grid_->SetFixedFooters(lastRow ? 1 : 0);
  grid_->FooterRowActive = lastRow;
  grid_->Invalidate();
}

// ---- TFooterPanel -------------------------------------------------------------------------
TFooterPanel::TFooterPanel(TComponent* owner) : TCustomPanel(owner) {
  SetBevelOuter(bvNone);
  // No height until SetVisible or CreateWnd gives it one, as the footer starts out hidden.
  SetHeight(0);
}

// Null when the owner is no grid. Paint checks this once for the painters and their helpers, which
// use the result unchecked.
TKsqStringGrid* TFooterPanel::Grid() const { return dynamic_cast<TKsqStringGrid*>(Owner()); }

void TFooterPanel::CreateWnd() {
  TCustomPanel::CreateWnd();
  TKsqStringGrid* grid = Grid();
  if (!grid) return;
  SetHeight(grid->FloatingFooter()->Visible() ? grid->FloatingFooter()->Height : 0);
  // Fires each time the panel's window is created, with the height already set.
  grid->OnCreatedFloatingFooter(grid);
}

TRect TFooterPanel::MirrorRect(bool rightToLeft, const TRect& r) {
  if (!rightToLeft) return r;
  const int w = ClientWidth();
  return TRect(w - r.left, r.top, w - r.right, r.bottom);
}

// Fixed columns from x = 0, then the columns from LeftCol on.
int TFooterPanel::ColumnAt(int x) {
  TKsqStringGrid* grid = Grid();
  if (!grid || x < 0) return -1;
  // The sum is 64 bits wide so that many wide columns cannot overflow it. A column covers its left
  // edge but not its right: with widths 20 and 64, x = 19 gives the first column and x = 20 the
  // second. A column of width 0 is never hit.
  int64_t right = 0;
  auto hit = [&](int col) {
    right += grid->ColWidths(col);
    return x < right;
  };
  for (int col = 0; col < grid->FixedCols(); ++col)
    if (hit(col)) return col;
  for (int col = grid->LeftCol(); col < grid->ColCount(); ++col)
    if (hit(col)) return col;
  return -1;
}

// "<#n>" becomes the text of column n of the current row; a tag whose number is no integer
// goes without output, and a "<#" that no ">" closes is copied with the rest.
std::string TFooterPanel::ExpandTemplate(std::string templ) {
  TKsqStringGrid* grid = Grid();
  std::string out;
  // Each round moves the text before the tag to the output and cuts the template after the ">", so
  // inserted cell text is never searched for tags itself. With "12" in column 3, "Qty <#3> pcs"
  // gives "Qty " + "12", and the remaining " pcs" is added at the end.
  for (size_t at = templ.find("<#"); at != std::string::npos; at = templ.find("<#")) {
    const size_t close = templ.find('>', at);
    if (close == std::string::npos) break;
    out += templ.substr(0, at);
    int column = 0;
    if (TryStrToInt(templ.substr(at + 2, close - at - 2), column) && grid)
      out += grid->GetCellText(column, grid->Row());
    templ.erase(0, close + 1);
  }
  return out + templ;
}

// The width of the fixed columns and of the columns from LeftCol on.
TRect TFooterPanel::FooterArea(int& width) {
  TKsqStringGrid* grid = Grid();
  int64_t w = 0;
  for (int col = 0; col < grid->FixedCols(); ++col) w += grid->ColWidths(col);
  for (int col = grid->LeftCol(); col < grid->ColCount(); ++col) w += grid->ColWidths(col);
  const TRect client = ClientRect();
  // Summed in 64 bits and capped before the cast: columns of 900 in a client 640 wide give 640,
  // columns of 300 give 300. The area then sits at the right edge in a right-to-left grid,
  // otherwise at the left.
  width = static_cast<int>(std::min<int64_t>(w, client.Width()));
  TRect area = client;
  if (grid->UseRightToLeftAlignment()) area.left = client.right - width;
  else area.right = client.left + width;
  return area;
}

void TFooterPanel::Paint() {
  TKsqStringGrid* grid = Grid();
  if (!grid) return;
  SetBiDiMode(grid->BiDiMode());
  TCanvas* canvas = Canvas();
  // The whole panel is cleared in the grid's colour first, because the footer area may be narrower
  // than the panel.
  canvas->Brush()->SetColor(grid->Color());
  canvas->FillRect(ClientRect());
  int edge = ClientWidth();
  switch (grid->FloatingFooter()->FooterStyle()) {
    case fsFixedLastRow: edge = PaintFixedLastRow(); break;
    case fsColumnPreview: edge = PaintColumnPreview(); break;
    case fsCustomPreview: edge = PaintCustomPreview(); break;
  }
  const TColor border = grid->FloatingFooter()->BorderColor();
  if (border == clNone) return;
  canvas->Pen()->SetColor(border);
  // Drawn last, so the border lies over whatever the painter put on the top line.
  Line(canvas, 0, 0, edge, 0);
}

void TFooterPanel::PaintFooterSeparators(const TRect& area) {
  TKsqStringGrid* grid = Grid();
  TCanvas* canvas = Canvas();
  const TGridOptions options = grid->Options();
  const bool rtl = grid->UseRightToLeftAlignment();
  const bool raised = HasRaisedFixedLook(grid->Look()) && !grid->Flat();
  // In a right-to-left grid x starts at the right edge and each column's width is subtracted.
  int x = rtl ? ClientWidth() : 0;
  auto column = [&](int col, bool scrolling) {
    if (options.Contains(goFixedVertLine) && raised) {
      canvas->Pen()->SetColor(clWhite);
      Line(canvas, x, area.bottom, x, area.top);
    }
    x += rtl ? -grid->ColWidths(col) : grid->ColWidths(col);
    canvas->Pen()->SetColor(scrolling && grid->Look() != glVista ? clGray : grid->GridLineColor());
    if (options.Contains(goFixedHorzLine)) Line(canvas, area.left, area.top, x - 1, area.top);
    if (options.Contains(goFixedVertLine)) Line(canvas, x - 1, area.top, x - 1, area.bottom);
  };
  for (int col = 0; col < grid->FixedCols(); ++col) column(col, false);
  for (int col = grid->LeftCol(); col < grid->ColCount(); ++col) column(col, true);
}

void TFooterPanel::PaintFooterCell(int col, TRect r, bool scrolling) {
  TKsqStringGrid* grid = Grid();
  TCanvas* canvas = Canvas();
  const int row = grid->RowCount() - 1;
  const int realCol = grid->ToRealColumn(col);
  if (scrolling) {
    TBrush brush;
    TFont font;
    // clNone marks a brush the handler left alone, in which case nothing is filled and the panel's
    // colour stays.
    brush.SetColor(clNone);
    font.Assign(grid->Font());
    grid->OnGetCellColor(grid, row, realCol, TGridDrawState{gdFixed}, &brush, &font);
    if (brush.Color() != clNone) FillSolidRect(canvas, r, brush.Color());
    // Filled after the event's colour, so a colour set on the cell itself wins.
    if (const TColor own = grid->GetCellColor(realCol, row); own != clNone) FillSolidRect(canvas, r, own);
  }
  // Cells that are not a base cell stop here with their background only.
  if (TGridCoord base; !grid->TestBaseCell(col, row, base)) return;
  // A handler replaces the grid's own drawing, but only for scrolling columns; fixed ones are
  // drawn by the grid either way.
  if (scrolling && grid->OnFooterPaint) {
    grid->OnFooterPaint(this, col, canvas, MirrorRect(grid->UseRightToLeftAlignment(), r));
    return;
  }
  grid->DrawCellContent(canvas, col, row, r, TGridDrawState{gdFixed});
}

// The grid's last row drawn as fixed cells along the panel.
int TFooterPanel::PaintFixedLastRow() {
  TKsqStringGrid* grid = Grid();
  int width = 0;
  const TRect area = FooterArea(width);
  FillSolidRect(Canvas(), area, grid->FloatingFooter()->Color());
  PaintFooterSeparators(area);
  const TGridOptions options = grid->Options();
  const bool horzLine = options.Contains(goFixedHorzLine);
  const bool raised = HasRaisedFixedLook(grid->Look()) && !grid->Flat();
  TRect client = ClientRect();
  // Leaves the top pixel row to the horizontal line that the separators have just drawn.
  if (horzLine) ++client.top;
  grid->PaintingFooter = true;
  // The guard clears the flag on every way out, even when an event handler throws during the
  // drawing.
  TScopeGuard done([grid] { grid->PaintingFooter = false; });
  const int row = grid->RowCount() - 1;
  int64_t x = 0;
  auto cell = [&](int col, bool scrolling) {
    TRect r(static_cast<int>(x), client.top, static_cast<int>(x) + grid->ColWidths(col), client.bottom);
    x += grid->ColWidths(col);
    if (grid->CellIsMerged(col, row)) {
      const TRect merged = grid->GetSpanRect(col, row);
      // A merged cell takes the width of its span less one pixel, while x still advances by the
      // single column's width.
      r.right = r.left + merged.Width() - 1;
    }
    if (horzLine && raised) ++r.left;
    PaintFooterCell(col, r, scrolling);
  };
  for (int col = 0; col < grid->FixedCols(); ++col) cell(col, false);
  for (int col = grid->LeftCol(); col < grid->ColCount(); ++col) cell(col, true);
  return width;
}

void TFooterPanel::PaintPreviewFrame(const TRect& area) {
  TCanvas* canvas = Canvas();
  FillSolidRect(canvas, area, Grid()->FloatingFooter()->Color());
  // Grey at the right and bottom and white at the left and top make the area look raised.
  canvas->Pen()->SetColor(clGray);
  Line(canvas, area.right - 1, area.top, area.right - 1, area.bottom - 1);
  Line(canvas, area.right - 1, area.bottom - 1, area.left, area.bottom - 1);
  canvas->Pen()->SetColor(clWhite);
  Line(canvas, area.left, area.bottom - 1, area.left, area.top);
  Line(canvas, area.left, area.top, area.right - 1, area.top);
}

int TFooterPanel::PaintColumnPreview() {
  TKsqStringGrid* grid = Grid();
  int width = 0;
  const TRect area = FooterArea(width);
  PaintPreviewFrame(area);
  const TColor selectionText = grid->SelectionTextColor();
  grid->SetSelectionTextColor(TColor(0));
  // The selection text colour is black only while the preview is drawn; the guard puts the grid's
  // own back on every exit.
  TScopeGuard restore([&] { grid->SetSelectionTextColor(selectionText); });
  const int column = grid->FloatingFooter()->Column();
  if (grid->OnFooterPaint)
    grid->OnFooterPaint(this, column, Canvas(), MirrorRect(grid->UseRightToLeftAlignment(), area));
  else grid->DrawCellContent(Canvas(), column, grid->Row(), area, TGridDrawState{});
  return width;
}

int TFooterPanel::PaintCustomPreview() {
  TKsqStringGrid* grid = Grid();
  int width = 0;
  const TRect area = FooterArea(width);
  PaintPreviewFrame(area);
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(grid->Font());
  // The designer shows the template as typed, with its tags visible and "&" taken literally,
  // instead of filling it from a row.
  if (grid->InDesigner()) {
    TRect r = area;
    canvas->Brush()->SetStyle(bsClear);
    canvas->DrawText(grid->FloatingFooter()->CustomTemplate(), r, DT_NOPREFIX | DT_SINGLELINE);
    canvas->Brush()->SetStyle(bsSolid);
    return width;
  }
  TRect r = area;
  r.top += 2;
  TMiniHtmlExResults results;
  DrawMiniHtmlEx({.Canvas = canvas,
                  .Text = ExpandTemplate(grid->FloatingFooter()->CustomTemplate()),
                  .Rect = r,
                  .Images = grid->GridImages(),
                  .X = r.left,
                  .Y = r.top,
                  .URLColor = grid->URLColor(),
                  .Container = grid->PictureContainer(),
                  .Window = grid->Handle()},
                 results);
  return width;
}

void TFooterPanel::Dispatch(TMessage& message) {
  if (message.Msg == CM_HINTSHOW) {
    CMHintShow(message);
    return;
  }
  // Forgetting the column keeps MouseMove from cancelling hints until a new one is prepared; the
  // message still goes on to the base class.
  if (message.Msg == CM_MOUSELEAVE) HoverColumn = -1;
  TCustomPanel::Dispatch(message);
}

void TFooterPanel::CMHintShow(TMessage& m) {
  auto* info = reinterpret_cast<THintInfo*>(m.LParam);
  TKsqStringGrid* grid = Grid();
  const int col = info && grid ? ColumnAt(info->CursorPos.x) : -1;
  // The handler may change the hint text in place. It is asked even when ShowHint is off; the
  // result below then suppresses the hint, as 1 means do not show and 0 means show.
  if (col >= 0 && grid->OnGridHint) grid->OnGridHint(grid, grid->RowCount() - 1, col, info->HintStr);
  HoverColumn = ShowHint() && col >= 0 ? col : -1;
  m.Result = ShowHint() ? 0 : 1;
}

void TFooterPanel::MouseMove(TShiftState shift, int x, int y) {
  TCustomPanel::MouseMove(shift, x, y);
  if (!ShowHint() || HoverColumn < 0) return;
  // A hint belongs to one column, so crossing into another cancels it. Past the last column
  // ColumnAt gives -1, which cancels it too and ends the tracking.
  if (const int col = ColumnAt(x); col != HoverColumn) {
    Application->CancelHint();
    HoverColumn = col;
  }
}

void TFooterPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomPanel::MouseUp(button, shift, x, y);
  TKsqStringGrid* grid = Grid();
  if (!grid) return;
  grid->OnClick(grid);
  // The row reported is the grid's last one in every style, also when a preview shows the current
  // row. A release beyond the last column reaches the handler as column -1.
  grid->OnClickCell(grid, grid->RowCount() - 1, ColumnAt(x));
}

// Copies the settings into the grid's own object, so v stays the caller's; a null v changes
// nothing.
void TKsqStringGrid::SetFloatingFooter(TFloatingFooter* v) { floatingFooter_->Assign(v); }
