// The text layer of a cell: selection colours, the selected range's outline, then the text
// by its kind (markup through the mini-HTML engine, rich text through the rich edit, wide
// text, plain text with URLs, passwords and the error underline).
#include <richedit.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "KsqGridEditors.h"
#include "KsqGridInternal.h"
#include "KsqGridSettings.h"
#include "KsqStringGrid.h"
#include "KsqUtil.h"
#include "KsqUtilDraw.h"

using namespace ksq_grid_internal;

namespace {
// clang-format off
constexpr UINT kHorizontalFlags[] = {DT_LEFT, DT_RIGHT, DT_CENTER};  // by TAlignment
constexpr UINT kVerticalFlags[]   = {DT_TOP, DT_VCENTER, DT_BOTTOM};  // by TVAlignment
// clang-format on
constexpr int kMarkupShadow = 1;
constexpr TColor kMarkupShadowColor = TColor(0x808080);
constexpr int kResizerSize = 4;
// What a header's text gives up: to a filter button (markup keeps a little more), to the sort
// mark beside it, and where a centred text in the sort column starts.
constexpr int kFilterButtonSpace = 16, kMarkupFilterButtonSpace = 18;
constexpr int kSortMarkSpace = 10, kPlainSortSpace = 14, kCentredSortShift = 10;
// The mark's middle right of a markup or wide text, beyond or before a plain one, and from the
// left of a centred one.
constexpr int kMarkupMarkGap = 2, kWideMarkGap = 3, kPlainMarkGap = 10, kCentredMarkInset = 8;
}  // namespace

UINT TKsqStringGrid::TextAlignFlags(const TCellPaint& cell) const {
  return kHorizontalFlags[cell.Visuals.HAlign] | kVerticalFlags[cell.Visuals.VAlign];
}

TColor TKsqStringGrid::SelectionFrameColor() {
  return SelectionLook() == 0 ? clHighlight : SelectionFrameLook(SelectionLook(), true).Border;
}

void TKsqStringGrid::PaintTextLayer(TCellPaint& cell) {
  TColor urlColor = urlColor_;
  PrepareTextColours(cell, urlColor);
  std::string text;
  GetShownCellText(cell.RealCol, cell.Row, text);
  const int kind = GetCellTextKind(text, EnableHTML);
  bool password = false;
  DoIsPasswordCell(cell.RealCol, cell.Row, password);
  if (password) FillWithChar(text, PasswordChar);
  if (IsFixedCell(cell.Col, cell.Row)) {
    cell.Rect.left += GridLineWidth();
    cell.Rect.top += GridLineWidth();
  }
  if (HasFilterButton(cell.Col, cell.Row)) PaintFilterButton(cell.Canvas, cell.Rect);
  PaintCellBackground(cell);
  PaintSelectionOutline(cell);
  if (!cell.TextBeside) return;
  const TRect saved = cell.Rect;
  const int clip = cell.TextScroll >= 0 ? SaveDC(cell.Canvas->Handle()) : 0;
  if (clip) {
    IntersectClipRect(cell.Canvas->Handle(), cell.Rect.left, cell.Rect.top, cell.Rect.right, cell.Rect.bottom);
    // The text starts higher up and its room reaches a cell's height below the cell, so the
    // lines the cell's top and bottom cut are both laid out whole (a wrapped text leaves out a
    // last line that does not fit its room) and clipped at the cell's edges.
    cell.Rect.bottom += cell.Rect.Height();
    cell.Rect.top -= cell.TextScroll;
  }
  cell.Rect.left += CellMargin.x;
  cell.Rect.right -= CellMargin.x;
  cell.Rect.top += CellMargin.y;
  ReserveGraphicSpace(cell);
  switch (kind) {
    case ctkMarkup: DrawMarkupText(cell, text, urlColor); break;
    case ctkRichText: DrawRichText(cell); break;
    case ctkWide: DrawWideText(cell, text); break;
    default: DrawPlainText(cell, text, urlColor); break;
  }
  if (clip) RestoreDC(cell.Canvas->Handle(), clip);
  cell.Rect = saved;
}

// The text keeps clear of a graphic before, after, above or under it, and of the node
// glyphs of the rows its row belongs to.
void TKsqStringGrid::ReserveGraphicSpace(TCellPaint& cell) {
  if (cell.Graphic) {
    if (cell.GraphicHAlign == haBeforeText) cell.Rect.left += cell.GraphicWidth;
    if (cell.GraphicHAlign == haAfterText) cell.Rect.right -= cell.GraphicWidth;
    if (cell.GraphicVAlign == vaAboveText) cell.Rect.top += cell.GraphicHeight;
    if (cell.GraphicVAlign == vaUnderText) cell.Rect.bottom -= cell.GraphicHeight;
  }
  if (cell.RealCol == 0 && HasNodes() && !IsNodeRow(cell.Row)) cell.Rect.left += GetNodeIndent(cell.Row);
}

// Selected cells in the selection colours; a cell that is not painted selected takes its
// normal colours again (TBaseGrid::DrawCell may have left the selection's on the canvas).
void TKsqStringGrid::PrepareTextColours(TCellPaint& cell, TColor& urlColor) {
  TCanvas* canvas = cell.Canvas;
  const bool normal = !cell.Fixed;
  const bool rowSelected = Options().Contains(goRowSelect) && mouseActions_->DisjunctRowSelect() &&
                           cell.Row < RowCount() + HiddenRowTotal() && IsRowSelected(cell.Row) &&
                           cell.Col >= FixedCols() && cell.Col < ColCount() - fixedRightCols_;
  const bool selected = cell.State.Contains(gdSelected) || rowSelected;
  if (selected && normal && ShowSelection) {
    if (SelectionColor() != clNone) canvas->Brush()->SetColor(SelectionColor());
    if (SelectionTextColor() != clNone) {
      canvas->Font()->SetColor(SelectionTextColor());
      urlColor = SelectionTextColor();
    }
  }
  if (selected && !ShowSelection && (!Focused() || IsCheckKind(GetCellType(cell.RealCol, cell.Row)))) {
    canvas->Brush()->SetColor(cell.NormalBrush);
    canvas->Font()->SetColor(cell.NormalFont);
  }
  if (!normal || selected || DisjunctMouseSelecting) return;
  canvas->Brush()->SetColor(Color());
  canvas->Font()->SetColor(Font()->Color());
  const int size = canvas->Font()->Size();
  DoGetCellColor(cell.RealCol, cell.Row, canvas->Font(), canvas->Brush(), cell.State);
  if (canvas->Font()->Size() != size) canvas->Font()->SetSize(canvas->Font()->Size() + ZoomTotal);
}

// Sides of the selected range in a pen of 2, and the resizer square in its corner.
void TKsqStringGrid::PaintSelectionOutline(const TCellPaint& cell) {
  const TGridRect s = Selection();
  if (!selectionRectangle_ || !s.Contains(cell.Col, cell.Row)) return;
  TCanvas* canvas = cell.Canvas;
  const TRect& r = cell.Rect;
  const int lw = GridLineWidth();
  const TColor frame = SelectionFrameColor();
  canvas->Pen()->SetColor(frame);
  canvas->Pen()->SetWidth(2);
  const int right = cell.Col == s.Right ? r.right - 1 : r.right;
  auto line = [canvas](int x1, int y1, int x2, int y2) {
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
  };
  if (cell.Col == s.Left) line(r.left - lw + 1, r.bottom, r.left - lw + 1, r.top - lw);
  if (cell.Col == s.Right) line(r.right - 1, r.bottom, r.right - 1, r.top - lw);
  if (cell.Row == s.Top) line(r.left - lw, r.top - lw + 1, right, r.top - lw + 1);
  if (cell.Row == s.Bottom) line(r.left - lw, r.bottom, right, r.bottom);
  if (selectionResizer_ && cell.Col == s.Right && cell.Row == s.Bottom)
    FillSolidRect(canvas, TRect(r.right - kResizerSize, r.bottom - kResizerSize, r.right, r.bottom), frame);
  canvas->Pen()->SetWidth(1);
}

// ---- Text by kind -------------------------------------------------------------------------
void TKsqStringGrid::DrawMarkupText(TCellPaint& cell, const std::string& text, TColor urlColor) {
  TRect r = cell.Rect;
  if (HasFilterButton(cell.Col, cell.Row)) r.right -= kMarkupFilterButtonSpace;
  r.left -= kMarkupLeftReach;
  const bool sorted = IsSortedHeader(cell.Col, cell.Row);
  if (sorted) r.right -= kSortMarkSpace;
  lastMarkup_ = {};
  const std::optional<POINT> pressed = PressedButtonPoint(cell, text, r);
  const POINT at = pressed.value_or(POINT{r.left, r.top});
  DrawMiniHtmlEx({.Canvas = cell.Canvas,
                  .Text = text,
                  .Rect = r,
                  .Images = gridImages_,
                  .X = at.x,
                  .Y = at.y,
                  .FocusLink = -1,
                  .HoverLink = 0,
                  .ShadowOffset = kMarkupShadow,
                  .Blink = blinkPhase_,
                  .WordWrap = !EnhTextSize,
                  .Pressed = pressed.has_value(),
                  .ResFactor = 0.0,
                  .URLColor = urlColor,
                  .ShadowColor = kMarkupShadowColor,
                  .Cache = pictureCache_.get(),
                  .Container = pictureContainer_,
                  .Window = Handle()},
                 lastMarkup_);
  if (sorted) PaintSortMark(cell, r.right + kMarkupMarkGap, cell.Rect);
  lastTextWidth_ = cell.TextWidth = lastMarkup_.XSize + 2;
}

// The engine draws a BUTTON tag pressed where its pressed look is on and the point lies on the
// tag: the middle of the pressed tag, laid out as it is drawn, in the cell it was pressed in.
std::optional<POINT> TKsqStringGrid::PressedButtonPoint(const TCellPaint& cell, const std::string& text,
                                                        const TRect& r) {
  if (!controlButtonDown_ || !(controlCell_ == TGridCoord{cell.RealCol, cell.Row})) return std::nullopt;
  TMiniHtmlExResults tag;
  DrawMiniHtmlEx({.Canvas = cell.Canvas,
                  .Text = text,
                  .Rect = r,
                  .Images = gridImages_,
                  .CheckHotSpot = true,
                  .WordWrap = !EnhTextSize,
                  .CtrlID = controlID_,
                  .Cache = pictureCache_.get(),
                  .Container = pictureContainer_,
                  .Window = Handle()},
                 tag);
  if (tag.CtrlID != controlID_ || tag.CtrlType != "BUTTON") return std::nullopt;
  return POINT{(tag.CtrlRect.left + tag.CtrlRect.right) / 2, (tag.CtrlRect.top + tag.CtrlRect.bottom) / 2};
}

// Rich text over the cell's brush (a selected cell without focus and without a selection colour
// keeps the selection the grid painted), in the fonts and colours it holds.
void TKsqStringGrid::DrawRichText(TCellPaint& cell) {
  TCanvas* canvas = cell.Canvas;
  const bool keepsSelection =
      cell.State.Contains(gdSelected) && !cell.State.Contains(gdFocused) && SelectionColor() == clNone;
  canvas->Pen()->SetColor(canvas->Brush()->Color());
  if (!keepsSelection) canvas->Rectangle(cell.Rect);
  canvas->Brush()->SetStyle(bsClear);
  DrawRichTextCell(cell.Col, cell.Row, cell.Rect, canvas);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Font()->SetColor(clBlack);
}

// The hidden rich edit renders the cell onto the canvas's device within the cell's margins
// (scaled to the device), a selected cell's text in the selection's text colour. A rich edit
// that renders nothing through its format range (Wine's) paints its client into the cell instead,
// on the cell's brush.
void TKsqStringGrid::DrawRichTextCell(int col, int row, const TRect& rect, TCanvas* canvas) {
  if (InDesigner()) return;
  TKsqRichEdit* rich = Editors()->RichMeasure;
  // Where the window paints itself it fills the text's room: it keeps an inner margin of its own,
  // which measuring counts.
  rich->SetBounds(0, 0, std::max<int>(0, rect.Width()), std::max<int>(0, rect.Height()));
  LoadRichText(MapDisplayToRealColumn(col), row, rich);
  HDC dc = canvas->Handle();
  const bool focusedCell = col == Col() && row == Row() && !Options().Contains(goDrawFocusSelected);
  const bool rowsPicked = mouseActions_->DisjunctRowSelect(), colsPicked = mouseActions_->DisjunctColSelect();
  const bool selected = (Selection().Contains(col, row) && !focusedCell && !rowsPicked) ||
                        (rowsPicked && IsRowSelected(row)) || (colsPicked && IsColSelected(col));
  if (selected && !SelectionRTFKeep && GetMapMode(dc) == MM_TEXT && SelectionTextColor() != clNone) {
    SendMessageA(rich->Handle(), EM_SETSEL, 0, -1);
    rich->SetSelectionColor(SelectionTextColor());
  }
  const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  LPtoDP(dc, corners, 2);
  POINT margin[2] = {{0, 0}, {CellMargin.x, CellMargin.y}};
  DPtoLP(dc, margin, 2);
  const int mx = MulDiv(margin[1].x - margin[0].x, dpiX, 96), my = MulDiv(margin[1].y - margin[0].y, dpiY, 96);
  auto twips = [](int pixels, int dpi) { return static_cast<LONG>(std::lround(pixels * 1440.0 / dpi)); };
  const LONG left = twips(corners[0].x + mx, dpiX), top = twips(corners[0].y + my, dpiY);
  const RECT area{left, top, left + twips(corners[1].x - corners[0].x - 2 * mx, dpiX),
                  top + twips(corners[1].y - corners[0].y - 2 * my, dpiY)};
  const int mode = SetMapMode(dc, MM_TEXT);
  const int rendered = rich->FormatRange(dc, area, area, 0, -1, true);
  rich->ReleaseFormatCache();
  if (rendered == 0) {
    SendMessageA(rich->Handle(), EM_SETBKGNDCOLOR, 0, ColorToRGB(canvas->Brush()->Color()));
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
    OffsetViewportOrgEx(dc, rect.left, rect.top, nullptr);
    SendMessageA(rich->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    RestoreDC(dc, saved);
  }
  SetMapMode(dc, mode);
}

void TKsqStringGrid::DrawWideText(TCellPaint& cell, const std::string& text) {
  std::wstring wide;
  CellTextToWide(text, wide);
  const bool wrap = cell.Visuals.WordWrap || Multilinecells;
  const UINT flags = TextAlignFlags(cell) | DT_END_ELLIPSIS | DT_NOPREFIX | (wrap ? DT_WORDBREAK : DT_SINGLELINE);
  TCanvas* canvas = cell.Canvas;
  canvas->Brush()->SetStyle(bsClear);
  RECT r = cell.Rect;
  const bool sorted = IsSortedHeader(cell.Col, cell.Row);
  if (sorted) r.right -= kSortMarkSpace;
  DrawWideCellText(canvas->Handle(), wide, r, flags);
  canvas->Brush()->SetStyle(bsSolid);
  if (sorted) PaintSortMark(cell, r.right + kWideMarkGap, cell.Rect);
}

// URLs lose their prefix and underline in the URL colour; one line unless the cell wraps or
// holds several lines; a graphic-less cell's error range is underlined in red.
void TKsqStringGrid::DrawPlainText(TCellPaint& cell, std::string text, TColor urlColor) {
  TCanvas* canvas = cell.Canvas;
  const bool url = urlShow_ && HasURLPrefix(text);
  if (url) {
    if (!urlFull_) StripURLPrefix(text);
    canvas->Font()->SetStyle(canvas->Font()->Style() + TFontStyles{fsUnderline});
    canvas->Font()->SetColor(urlColor);
  }
  const bool wrap = cell.Visuals.WordWrap;
  UINT flags = DT_EDITCONTROL;
  if (CountLines(text, Multilinecells) == 1 && !wrap) {
    text = TakeFirstLine(text, false);
    flags = DT_SINGLELINE | (EnhTextSize ? DT_END_ELLIPSIS : 0);
  } else if (wrap && EnhTextSize && !Multilinecells) {
    flags |= DT_END_ELLIPSIS;
  }
  flags |= kPlainTextFlags | TextAlignFlags(cell);
  flags |= wrap ? kWrapTextFlags : (Multilinecells ? 0 : DT_SINGLELINE);
  if (UseRightToLeftReading()) flags |= DT_RTLREADING;
  canvas->Brush()->SetStyle(bsClear);
  TRect r = cell.Rect;
  if (HasFilterButton(cell.Col, cell.Row)) r.right -= kFilterButtonSpace;
  const TRect beside = r;
  KeepClearOfSortMark(cell, r);
  if (cell.Graphic && !text.empty()) {
    TRect measured = r;
    canvas->DrawText(text, measured, flags | DT_CALCRECT);
    cell.TextWidth = measured.Width() + 2;
  }
  canvas->DrawText(text, r, flags);
  canvas->Brush()->SetStyle(bsSolid);
  if (IsSortedHeader(cell.Col, cell.Row))
    PaintPlainSortMark(cell, beside, canvas->TextWidth(TakeFirstLine(text, false)));
  const TCellGraphic* graphic = cell.Graphic;
  if (graphic && graphic->CellType == ctEmpty && graphic->CellErrLen > 0)
    DrawErrorUnderline(this, canvas, text, cell.Rect, canvas->TextHeight("hg"), graphic->CellErrFrom,
                       graphic->CellErrLen);
  if (url) canvas->Font()->SetStyle(canvas->Font()->Style() - TFontStyles{fsUnderline});
}

// A centred text in the sort column starts further right; a header of a sorted column gives
// the mark room after a left-aligned text, before any other.
void TKsqStringGrid::KeepClearOfSortMark(const TCellPaint& cell, TRect& r) {
  const TSortSettings& s = *sortSettings_;
  if (!s.Show()) return;
  const bool centred = cell.Visuals.HAlign == taCenter;
  if (centred && cell.RealCol == s.Column && cell.Row == s.Row()) r.left += kCentredSortShift;
  const bool sorted = cell.RealCol == s.Column || sortIndexes_->IndexOfColumn(cell.RealCol) >= 0;
  if (cell.Row != 0 || !sorted) return;
  if (cell.Visuals.HAlign == taLeftJustify) r.right -= kPlainSortSpace;
  else r.left += kPlainSortSpace;
}

// The mark follows a left-aligned text (past a graphic at the cell's left, which the text
// does not keep clear of), goes before a right-aligned one and to the left of a centred one.
void TKsqStringGrid::PaintPlainSortMark(const TCellPaint& cell, const TRect& r, int textWidth) {
  const int w = std::max(0, std::min(r.Width() - kFilterButtonSpace, textWidth));
  const int graphicOffset = cell.Graphic && cell.GraphicHAlign == haLeft ? cell.GraphicWidth : 0;
  int x = r.left + w + graphicOffset + kPlainMarkGap;
  if (cell.Visuals.HAlign == taRightJustify) x = r.right - w - kPlainMarkGap;
  if (cell.Visuals.HAlign == taCenter) x = r.left + kCentredMarkInset;
  PaintSortMark(cell, x, cell.Rect);
}
