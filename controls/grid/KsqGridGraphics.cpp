// What a cell shows beside its text: the graphic's size and place in the cell, and its
// drawing per kind (bitmaps, icons, images, check boxes and radios, rotated text, pictures,
// progress bars, a pie, a centred bar, comments, buttons and application-drawn graphics).
// Painting never raises: a value that is no number counts as 0, and an image, bitmap,
// picture or item list that is missing draws nothing.
#include <algorithm>
#include <cmath>

#include "ImgList.h"
#include "KsqGridBackground.h"
#include "KsqGridInternal.h"
#include "KsqGridSettings.h"
#include "KsqStringGrid.h"
#include "KsqUtil.h"
#include "KsqUtilDraw.h"
#include "KsqXPVS.h"

using namespace ksq_grid_internal;

namespace {
// Used both for the layout and for the drawing, so the room reserved and the pie agree.
constexpr int kPieSize = 20;
// Where a turned header's sort mark sits: from the cell's right edge and top.
constexpr int kRotatedMarkX = 10, kRotatedMarkY = 8;
// The "Progress" theme class: its bar and chunk parts; the "button" class's push button.
constexpr int kProgressBar = 1, kProgressChunk = 3;
constexpr int kPushButton = 1, kButtonNormal = 1, kButtonPressed = 3, kButtonDisabled = 4;

// The check kinds whose text is hidden. PlaceGraphic therefore puts them in the cell without
// regard to the text's width.
bool IsDataCheckKind(TCellType type) {
  return type == ctDataCheckBox || type == ctVirtCheckBox || type == ctRowCheckBox;
}

// Kinds whose text the cell does not show.
bool HidesText(TCellType type) {
  // ctCheckBox and ctRadioButton are left out on purpose of the layout: their text stays visible
  // beside the control. GetCellGraphicLayout passes the result on as textBeside.
  switch (type) {
    case ctDataImage:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox:
    case ctRotated:
    case ctRadio:
    case ctProgress:
    case ctRangeIndicator:
    case ctXPProgress: return true;
    default: return false;
  }
}

// Kinds placed in the whole cell, without the text margin.
bool UsesWholeCell(TCellType type) {
  // DrawCellGraphic leaves the rectangle of these kinds as it is instead of shrinking it by the
  // margin.
  return type == ctNode || type == ctProgress || type == ctRangeIndicator || type == ctXPProgress;
}

// The number a cell's text holds, 0 when it holds none.
double NumberOrZero(const std::string& text) {
  std::string number;
  ExtractNumberText(text, number);
  // A copy of the global settings with a point as separator, so the result does not depend on the
  // regional settings and the global ones stay untouched.
  TFormatSettings point = FormatSettings;
  point.DecimalSeparator = '.';
  double value = 0;
  return !number.empty() && TryStrToFloat(number, value, point) ? value : 0;
}
int IntegerOrZero(const std::string& text) {
  // Spaces around the number are allowed; text that TryStrToInt does not accept as a whole gives 0
  // rather than an exception.
  int value = 0;
  return TryStrToInt(Trim(text), value) ? value : 0;
}

// ColorToRGB comes first because a system colour is an index and not a colour value. Flipping the
// 24 bits then turns 0x000080 into 0xFFFF7F.
TColor Inverse(TColor c) { return TColor(ColorToRGB(c) ^ 0xFFFFFF); }
}  // namespace

// ---- Layout -------------------------------------------------------------------------------
TCellGraphic* TKsqStringGrid::GetCellGraphicLayout(int col, int row, TCellVAlign& vAlign, TCellHAlign& hAlign,
                                                   bool& textBeside, int& height, int& width) {
  TCellGraphic* g = GetCellGraphic(col, row);
  // Size and textBeside are set even for a cell without a graphic; the two alignments are then
  // left as the caller had them.
  width = height = 0;
  textBeside = true;
  if (!g) return nullptr;
  vAlign = g->CellVAlign;
  hAlign = g->CellHAlign;
  textBeside = !HidesText(g->CellType);
  const int check = controlLook_->CheckSize();
  // Unsigned, so that shifting the height down brings in no sign bits.
  const auto packed = static_cast<uint32_t>(g->CellIndex);
  // A kind whose object or image list is missing, or that has no case here, keeps the size 0 x 0.
  switch (g->CellType) {
    case ctBitmap:
      if (auto* bitmap = dynamic_cast<TBitmap*>(g->GraphicObject)) width = bitmap->Width(), height = bitmap->Height();
      break;
    case ctIcon:
      if (g->Icon) width = g->Icon->Width(), height = g->Icon->Height();
      break;
    case ctImageList:
    case ctDataImage:
      if (gridImages_) width = gridImages_->Width(), height = gridImages_->Height();
      break;
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox: width = height = check; break;
    case ctImages:
      if (auto* list = dynamic_cast<TIntList*>(g->GraphicObject); list && gridImages_) {
        // A row of images or a column of them: three images of 16 x 16 take 48 x 16 or 16 x 48.
        // Entries with a bad index count too, as DrawImagesGraphic leaves their place empty.
        const int n = list->Count();
        width = gridImages_->Width() * (g->CellBoolean ? n : 1);
        height = gridImages_->Height() * (g->CellBoolean ? 1 : n);
      }
      break;
    case ctPicture:
    case ctFilePicture: {
      // col is a real column here, while the widths go by displayed column, hence the mapping.
      const TPoint fitted = g->FitPicture(ColWidths(MapRealToDisplayColumn(col)), RowHeights(row));
      width = fitted.x, height = fitted.y;
      break;
    }
    case ctButton:
    // A button's CellIndex holds its size, the width in the low 16 bits and the height in the high
    // ones: 0x00140050 is 80 x 20.
    case ctBitButton: width = static_cast<int>(packed & 0xFFFF), height = static_cast<int>(packed >> 16); break;
    case ctProgressPie: width = height = kPieSize; break;
    case ctInterface:
      if (auto* drawn = dynamic_cast<IGridCellGraphic*>(g->GraphicObject))
        width = drawn->GetWidth(), height = drawn->GetHeight();
      break;
    // 4 pixels more than the glyph itself, which DrawGraphicKind moves in from the left by the
    // cell margin.
    case ctRadioButton: width = height = controlLook_->RadioSize() + 4; break;
    default: break;
  }
  // The node's glyph takes its level's indent: the text starts after it.
  if (col == 0 && g->CellType == ctNode) width = NodeLevelOf(row) * cellNode_->NodeIndent() + 4;
  return g;
}

// Where a graphic of w x h goes in the rectangle r (already inside the text margin).
TRect TKsqStringGrid::PlaceGraphic(const TCellPaint& cell, const TCellGraphic& g, TRect r, int w, int h) {
  const int width = r.Width(), height = r.Height();
  // The text's width with a gap of 2 pixels, or 0 when there is no text to keep clear of.
  const int tw = cell.TextWidth > 0 ? cell.TextWidth + 2 : 0;
  const TAlignment textAlign = cell.Visuals.HAlign;
  int x = r.left + 1;
  // Check boxes and radio buttons follow the alignment of the cell's text; CellHAlign places only
  // the other kinds.
  const bool control = IsCheckKind(g.CellType) || g.CellType == ctRadioButton;
  if (control) {
    // To the left of right-aligned text, or at the edge if the text is hidden. With a right edge
    // of 100, a box of 15 and tw = 32, that is 52 or 84. Centred text 40 wide with its gap, in 100
    // pixels, starts at 30 and puts the box at 15.
    if (textAlign == taRightJustify) x = IsDataCheckKind(g.CellType) ? r.right - w - 1 : r.right - tw - w - 1;
    else if (textAlign == taCenter)
      x = tw == 0 || IsDataCheckKind(g.CellType) ? r.left + std::max(0, width - w) / 2
                                                 : r.left + std::max(0, width - tw) / 2 - w;
    // Long text could push the control out at the left, so it stops one pixel inside the rectangle
    // and overlaps the text instead.
    x = std::max(x, static_cast<int>(r.left) + 1);
  } else {
    switch (g.CellHAlign) {
      case haRight: x = r.right - w - 1; break;
      // An image as wide as the cell or wider starts at the left, so it loses its right part and
      // not both sides.
      case haCenter: x = w < width ? r.left + (width - w) / 2 : r.left + 1; break;
      case haBeforeText:
        // Left-aligned text keeps the starting x. With a right edge of 100, tw = 32 and an image
        // of 16, right-aligned text puts the image at 52, just before the text.
        if (textAlign == taRightJustify) x = r.right - tw - w;
        else if (textAlign == taCenter) x = r.left + (width - tw - w) / 2;
        x = std::max(x, static_cast<int>(r.left) + 1);
        break;
      case haAfterText:
        // Directly after left-aligned text. Right-aligned text already ends at the edge, so there
        // the image goes to the edge as well.
        if (textAlign == taLeftJustify) x = r.left + tw;
        else if (textAlign == taRightJustify) x = r.right - w - 1;
        else x = std::max(static_cast<int>(r.left) + tw + (width - tw - w) / 2, static_cast<int>(r.left) + 1);
        break;
      // Changes w too, so the rectangle returned spans the full width; vaFull below does the same
      // with h.
      case haFull: x = r.left, w = width; break;
      default: break;
    }
  }
  TCellVAlign vAlign = g.CellVAlign;
  // A cell whose vertical alignment differs from the grid's default takes its control along with
  // the text; otherwise the graphic's own CellVAlign counts.
  if (control && cell.Visuals.VAlign != vAlignment_) {
    static constexpr TCellVAlign kByText[] = {vaTop, vaCenter, vaBottom};  // by TVAlignment
    vAlign = kByText[cell.Visuals.VAlign];
  }
  int y = r.top + 1;
  switch (vAlign) {
    case vaBottom: y = r.bottom - h - 1; break;
    // Like haCenter, a graphic too tall for the cell starts at the top and loses its lower part.
    case vaCenter: y = h < height ? r.top + (height - h) / 2 : r.top + 1; break;
    case vaUnderText: y = r.bottom - h; break;
    case vaFull: y = r.top, h = height; break;
    default: break;
  }
  return TRect(x, y, x + w, y + h);
}

// ---- Drawing ------------------------------------------------------------------------------
// r is the whole cell; the graphic goes inside the margin unless its kind fills the cell.
void TKsqStringGrid::DrawCellGraphic(TCellPaint& cell, const TCellGraphic& g, TRect r, int w, int h) {
  // Kept before the rectangle shrinks, as several kinds draw over the whole cell or measure from
  // its corner.
  const TRect cellRect = r;
  // One less than the margin, because PlaceGraphic adds a pixel of its own: with a margin of 2 the
  // rectangle shrinks by 1 and a left-aligned graphic starts at 2.
  if (!UsesWholeCell(g.CellType)) InflateRect(&r, -(CellMargin.x - 1), -(CellMargin.y - 1));
  const TRect placed = PlaceGraphic(cell, g, r, w, h);
  DrawGraphicKind(cell, g, placed, cellRect);
}

void TKsqStringGrid::DrawGraphicKind(TCellPaint& cell, const TCellGraphic& g, const TRect& placed,
                                     const TRect& cellRect) {
  // Each kind gets either the placed rectangle or the whole cell, depending on whether it has a
  // size of its own or fills what it is given.
  TCanvas* canvas = cell.Canvas;
  const std::string text = GetCellText(cell.RealCol, cell.Row);
  switch (g.CellType) {
    case ctBitmap: DrawBitmapGraphic(cell, g, placed); break;
    case ctIcon:
      if (g.Icon && !g.Icon->Empty()) canvas->Draw(placed.left, placed.top, g.Icon);
      break;
    case ctImageList:
      // The list may hold fewer images than when the index was set, so the range is checked at
      // every paint.
      if (gridImages_ && g.CellIndex >= 0 && g.CellIndex < gridImages_->Count())
        gridImages_->Draw(canvas, placed.left, placed.top, g.CellIndex, true);
      break;
    case ctDataImage:
      // The text chooses the image and CellIndex shifts the choice: "3" with a CellIndex of 10
      // draws image 13, and text that is no number draws image 10.
      if (const int index = IntegerOrZero(text) + g.CellIndex;
          gridImages_ && index >= 0 && index < gridImages_->Count())
        gridImages_->Draw(canvas, placed.left, placed.top, index, true);
      break;
    case ctImages: DrawImagesGraphic(cell, g, placed); break;
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox: DrawCheckGraphic(cell, g, placed); break;
    case ctRadioButton: {
      // A single radio button is drawn as a group of one item without a text list. Index 0 turns
      // it on; -1 leaves it off, since without a list there is no text to match the cell's.
      const int size = controlLook_->RadioSize(), x = placed.left + CellMargin.x;
      DrawRadioGroup(canvas, TRect(x, placed.top, x + size, placed.top + size), 1.0, controlLook_->ControlStyle(),
                     cell.RealCol, cell.Row, false, nullptr, !CellControlEnabled(cell.RealCol, cell.Row), false,
                     g.CellBoolean ? 0 : -1, 1);
      break;
    }
    case ctRadio: {
      // Here CellBoolean means side by side, and CellIndex is the chosen item or -1 to choose by
      // the cell's text. A missing list gives a count of 0, on which DrawRadioGroup returns at
      // once.
      auto* items = dynamic_cast<TStrings*>(g.GraphicObject);
      const int count = items ? items->Count() : 0;
      DrawRadioGroup(canvas, cellRect, 1.0, controlLook_->ControlStyle(), cell.RealCol, cell.Row,
                     cell.State.Contains(gdSelected), items, !CellControlEnabled(cell.RealCol, cell.Row), g.CellBoolean,
                     g.CellIndex, count);
      break;
    }
    case ctRotated: DrawRotatedGraphic(cell, g, cellRect); break;
    case ctNode: DrawNodeGraphic(cell, g, cellRect); break;
    case ctPicture:
    case ctFilePicture: DrawPictureGraphic(cell, g, placed); break;
    case ctProgress: DrawProgressGraphic(cell, g, cellRect); break;
    case ctXPProgress: DrawXPProgressGraphic(cell, g, cellRect); break;
    case ctProgressPie:
      // The pie's value is in CellAngle, not in the cell's text.
      DrawProgressPie(canvas, TRect(placed.left, placed.top, placed.left + kPieSize, placed.top + kPieSize),
                      g.FirstColor, g.CellAngle);
      break;
    case ctRangeIndicator: {
      // A copy, because the margins are taken off it and cellRect is const.
      TRect r = cellRect;
      InflateRect(&r, -controlLook_->ProgressMarginX(), -controlLook_->ProgressMarginY());
      DrawCenteredBar(canvas, r, IntegerOrZero(text), g.CellIndex, g.CellBoolean, g.FirstColor, g.SecondColor);
      break;
    }
    case ctComment: DrawCommentGraphic(cell, g, cellRect); break;
    case ctButton:
    // Drawing a button writes its offset into the graphic's CellValue, so the const has to come
    // off here.
    case ctBitButton: DrawButtonGraphic(cell, const_cast<TCellGraphic&>(g), placed, cellRect); break;
    case ctInterface:
      // A graphic that says it is a background is passed over at this stage.
      if (auto* drawn = dynamic_cast<IGridCellGraphic*>(g.GraphicObject); drawn && !drawn->IsBackground())
        drawn->Draw(canvas, TRect(placed.left - 1, placed.top - 1, placed.right, placed.bottom), cell.RealCol, cell.Row,
                    cell.State.Contains(gdSelected), this);
      break;
    default: break;
  }
}

// A transparent bitmap goes through a scratch bitmap filled with what lies behind it.
void TKsqStringGrid::DrawBitmapGraphic(TCellPaint& cell, const TCellGraphic& g, const TRect& placed) {
  auto* bitmap = dynamic_cast<TBitmap*>(g.GraphicObject);
  if (!bitmap || bitmap->Empty()) return;
  if (!g.CellTransparent) {
    // An opaque bitmap keeps its own size; only the transparent way below uses the whole placed
    // rectangle.
    cell.Canvas->Draw(placed.left, placed.top, bitmap);
    return;
  }
  // The transparent pixels must get the colour the cell shows there, which in a selected cell is
  // the selection's and not the brush's.
  const TColor behind = cell.State.Contains(gdSelected) ? SelectionColor() : cell.Canvas->Brush()->Color();
  DrawTransparentBitmap(cell.Canvas, bitmap, behind, placed);
}

void TKsqStringGrid::DrawImagesGraphic(TCellPaint& cell, const TCellGraphic& g, const TRect& placed) {
  auto* list = dynamic_cast<TIntList*>(g.GraphicObject);
  if (!list || !gridImages_) return;
  int x = placed.left, y = placed.top;
  for (int i = 0; i < list->Count(); ++i) {
    const int index = list->GetInteger(i);
    // A bad index draws nothing, but the position still moves on, in step with the size that the
    // layout worked out.
    if (index >= 0 && index < gridImages_->Count()) gridImages_->Draw(cell.Canvas, x, y, index, true);
    (g.CellBoolean ? x : y) += g.CellBoolean ? gridImages_->Width() : gridImages_->Height();
  }
}

void TKsqStringGrid::DrawCheckGraphic(TCellPaint& cell, const TCellGraphic& g, const TRect& placed) {
  // CellBoolean holds the state of ctCheckBox and ctRowCheckBox. The other two kinds compare the
  // cell's text with the cell's true text, and anything not exactly equal shows as unchecked.
  bool checked = g.CellBoolean;
  if (g.CellType == ctDataCheckBox || g.CellType == ctVirtCheckBox)
    checked = GetCellText(cell.RealCol, cell.Row) == CheckTrueText(cell.RealCol, cell.Row);
  // In a merged area the base cell decides whether the box is enabled. ResolveBaseCell works in
  // displayed columns, so its answer is mapped back to a real one.
  const TGridCoord base = ResolveBaseCell(cell.Col, cell.Row);
  DrawCheckGlyph(cell.Canvas, placed, checked, controlLook_->ControlStyle(),
                 CellControlEnabled(MapDisplayToRealColumn(base.X), base.Y));
}

// Not read-only, editing allowed by the options, and OnCanEditCell agrees.
bool TKsqStringGrid::CellControlEnabled(int col, int row) {
  // The options give only the starting value; DoCanEdit receives it by reference and has the last
  // word.
  bool canEdit = Options().Contains(goEditing) || mouseActions_->RangeSelectAndEdit;
  DoCanEdit(col, row, canEdit);
  return canEdit;
}

void TKsqStringGrid::DrawRotatedGraphic(TCellPaint& cell, const TCellGraphic& g, const TRect& cellRect) {
  TCanvas* canvas = cell.Canvas;
  const std::string text = GetCellText(cell.RealCol, cell.Row);
  // GetRotatedTextStart moves this copy to the point where the text must begin for its angle and
  // alignment.
  TRect start = cellRect;
  GetRotatedTextStart(start, g.CellAngle, cell.Visuals.VAlign, cell.Visuals.HAlign, text);
  LOGFONTA lf{};
  GetObjectA(canvas->Font()->Handle(), sizeof(lf), &lf);
  // GDI counts in tenths of a degree, so 90 becomes 900. Both fields get the same angle, as GDI's
  // default graphics mode expects.
  lf.lfEscapement = lf.lfOrientation = g.CellAngle * 10;
  HFONT rotated = CreateFontIndirectA(&lf);
  HDC dc = canvas->Handle();
  HGDIOBJ old = SelectObject(dc, rotated);
  // The start point is worked out for the text's top left corner, so no other alignment may be
  // left set on the device context.
  SetTextAlign(dc, TA_TOP | TA_LEFT);
  SetBkMode(dc, TRANSPARENT);
  // The text goes out through GDI directly, so the canvas font's colour has to be set by hand.
  SetTextColor(dc, ColorToRGB(canvas->Font()->Color()));
  // Turned text can be longer than the cell is high; the clipping keeps it 2 pixels inside the
  // borders.
  RECT clip = cellRect;
  InflateRect(&clip, -2, -2);
  ExtTextOutA(dc, start.left, start.top, ETO_CLIPPED, &clip, text.data(), static_cast<UINT>(text.size()), nullptr);
  // The old font goes back first, since a font still selected into a device context must not be
  // deleted.
  SelectObject(dc, old);
  DeleteObject(rotated);
  // A turned header keeps its column's sort mark, in the cell's top right corner.
  if (IsSortedHeader(cell.Col, cell.Row) && ShowsSortMark(cell.Col))
    DrawSortIndicator(canvas, cell.Col, cellRect.top + kRotatedMarkY, cellRect.right - kRotatedMarkX);
}

void TKsqStringGrid::DrawPictureGraphic(TCellPaint& cell, const TCellGraphic& g, const TRect& placed) {
  // A file picture draws itself and always fills the placed rectangle; the others go through the
  // graphic they hold.
  if (auto* file = dynamic_cast<TFilePicture*>(g.GraphicObject)) {
    try {
      file->DrawStretched(cell.Canvas, placed);
    } catch (const Exception&) {
      // A file that cannot be read shows nothing; the next paint tries again.
    }
    return;
  }
  TGraphic* graphic = nullptr;
  // The object may be a TPicture around a graphic or a bare graphic; anything else leaves a null
  // pointer and draws nothing.
  if (auto* picture = dynamic_cast<TPicture*>(g.GraphicObject)) graphic = picture->Graphic();
  else graphic = dynamic_cast<TGraphic*>(g.GraphicObject);
  if (!graphic || graphic->Empty()) return;
  // For pictures CellAngle is no angle but a switch: any value but 0 stretches the graphic to the
  // placed rectangle, and 0 draws it at its own size.
  if (g.CellAngle != 0) cell.Canvas->StretchDraw(placed, graphic);
  else cell.Canvas->Draw(placed.left, placed.top, graphic);
}

// Themed bar and chunk, or the grid's own bar with its text in the inverse colours.
void TKsqStringGrid::DrawProgressGraphic(TCellPaint& cell, const TCellGraphic& g, TRect r) {
  TCanvas* canvas = cell.Canvas;
  const double value = NumberOrZero(GetCellText(cell.RealCol, cell.Row));
  const int mx = controlLook_->ProgressMarginX(), my = controlLook_->ProgressMarginY();
  const TGridControlStyle style = controlLook_->ControlStyle();
  // The themed bar needs the style, the system, an active theme and the ProgressXP setting all at
  // once; it shows no text and ignores the graphic's colours.
  if ((style == csWinXP || style == csTheme) && windowsXP_ && ThemeActive() && controlLook_->ProgressXP()) {
    InflateRect(&r, -mx, -my);
    DrawThemePart(Handle(), L"Progress", canvas->Handle(), kProgressBar, 0, r);
    // Moves the chunk inside the frame of the bar drawn just before.
    InflateRect(&r, -2, -2);
    // Without the limits a value over 100 would draw the chunk past the bar's end. At 50 in a
    // rectangle 96 wide the chunk is 48 wide.
    const double p = std::clamp(value, 0.0, 100.0);
    RECT chunk{r.left, r.top, r.left + static_cast<LONG>(std::lround(p * r.Width() / 100)), r.bottom};
    DrawThemePart(Handle(), L"Progress", canvas->Handle(), kProgressChunk, 1, chunk);
    return;
  }
  InflateRect(&r, -2, -2);
  const TColor complete = g.FirstColor, uncomplete = g.SecondColor;
  // With CellBoolean set, CellIndex and CellAngle carry the two font colours; otherwise each text
  // colour is the inverse of the bar colour behind it, so it stays readable.
  const TColor completeFont = g.CellBoolean ? TColor(g.CellIndex) : Inverse(complete);
  const TColor uncompleteFont = g.CellBoolean ? TColor(g.CellAngle) : Inverse(uncomplete);
  // The margins are handed on rather than taken off here, unlike in the themed branch.
  DrawCellProgress(canvas, r, complete, completeFont, uncomplete, uncompleteFont, value, mx, my, g.CellErrFrom,
                   g.CellErrLen, g.CellText, controlLook_->ProgressBorderColor);
}

// An empty range is 0 %; every percentage lies in 0..100.
void TKsqStringGrid::DrawXPProgressGraphic(TCellPaint& cell, const TCellGraphic& g, TRect r) {
  const TGridProgressAppearance::TValues& a = progressAppearance_->Values();
  // A copy, so the grid's font keeps its colour. The record below holds its address, so it has to
  // live until the drawing is done.
  TFont font;
  font.Assign(Font());
  font.SetColor(a.CompleteFontColor);
  // The values are matched to the record's fields by position alone, so their order must follow
  // its declaration. With no colour set for the uncompleted part, the cell's background is used.
  const TProgressAppearanceRecord look{a.Level0Color,
                                       a.Level0ColorTo,
                                       a.Level1Color,
                                       a.Level1ColorTo,
                                       a.Level2Color,
                                       a.Level2ColorTo,
                                       a.Level3Color,
                                       a.Level3ColorTo,
                                       a.Level1Perc,
                                       a.Level2Perc,
                                       a.BorderColor,
                                       a.ShowBorder,
                                       a.Stacked,
                                       a.ShowPercentage,
                                       &font,
                                       a.CompletionSmooth,
                                       a.ShowGradient,
                                       a.Steps,
                                       a.UnCompleteColor != clNone ? a.UnCompleteColor : cell.Canvas->Brush()->Color(),
                                       false};
  InflateRect(&r, -controlLook_->ProgressMarginX(), -controlLook_->ProgressMarginY());
  --r.right, --r.bottom;
  // For this kind CellErrFrom and CellErrLen are the two ends of the range.
  const int range = g.CellErrLen - g.CellErrFrom;
  const int value = IntegerOrZero(GetCellText(cell.RealCol, cell.Row));
  // The range is tested for 0 before the division, and the division is done in double so that it
  // keeps its fraction: a value of 50 with ends 0 and 200 gives 25.
  const int percentage = range == 0 ? 0 : static_cast<int>(std::lround(double(value) / range * 100));
  DrawAppearanceProgress(cell.Canvas, r, std::clamp(percentage, 0, 100), look);
}

void TKsqStringGrid::DrawCommentGraphic(TCellPaint& cell, const TCellGraphic& g, const TRect& r) {
  // A grid colour of clNone turns the marks off altogether, even for a comment with a colour of
  // its own.
  if (controlLook_->CommentColor() == clNone) return;
  TCanvas* canvas = cell.Canvas;
  // A comment's own colour is stored in CellAngle; clNone there means the grid's comment colour.
  const TColor color = TColor(g.CellAngle) != clNone ? TColor(g.CellAngle) : controlLook_->CommentColor();
  const int mx = CellMargin.x, my = CellMargin.y;
  const TColor brush = canvas->Brush()->Color();
  canvas->Brush()->SetColor(color);
  canvas->Pen()->SetColor(color);
  // A small filled triangle with its right angle at the upper right and two sides of 5 pixels,
  // moved outward by the cell margin.
  canvas->Polygon(
      {{r.right + mx - 8, r.top - my + 1}, {r.right + mx - 3, r.top - my + 1}, {r.right + mx - 3, r.top - my + 6}});
  // The brush's colour stands for the cell's background in other drawing code, so it has to be as
  // it was.
  canvas->Brush()->SetColor(brush);
}

// The button remembers its offset in the cell for the mouse: a button wider than its cell
// starts at the cell's left, so the packed offset stays a pair of positive 16-bit values.
void TKsqStringGrid::DrawButtonGraphic(TCellPaint& cell, TCellGraphic& g, const TRect& placed, const TRect& cellRect) {
  TCanvas* canvas = cell.Canvas;
  TRect r = placed;
  // Moves the button without changing its width, so one that is too wide loses its right part and
  // dx is 0.
  if (r.left < cellRect.left) OffsetRect(&r, cellRect.left - r.left, 0);
  const int dx = std::clamp(static_cast<int>(r.left - cellRect.left), 0, 0xFFFF);
  const int dy = std::clamp(static_cast<int>(r.top - cellRect.top), 0, 0xFFFF);
  // The vertical offset goes in the high half and the horizontal one in the low half: dx = 5 and
  // dy = 3 are stored as 0x00030005. Each paint stores it anew, so it follows changes of size and
  // alignment.
  g.CellValue = (dy << 16) | dx;
  const TColor behind = canvas->Brush()->Color();
  canvas->Brush()->SetColor(clBtnFace);
  // With NoDisabledButtonLook set the cell is not even asked whether it can be edited.
  const bool enabled = controlLook_->NoDisabledButtonLook() || CellControlEnabled(cell.RealCol, cell.Row);
  const bool pressed = g.CellBoolean;
  // Unlike check boxes and radio buttons, buttons do not look at ControlStyle: they are themed
  // whenever a theme is active.
  if (windowsXP_ && ThemeActive()) {
    const int state = !enabled ? kButtonDisabled : pressed ? kButtonPressed : kButtonNormal;
    DrawThemePart(Handle(), L"button", canvas->Handle(), kPushButton, state, r);
  } else {
    RECT face = r;
    UINT flags = DFCS_BUTTONPUSH | (controlLook_->FlatButton() ? DFCS_FLAT : 0) | (pressed ? DFCS_PUSHED : 0);
    if (!enabled) flags |= DFCS_INACTIVE;
    DrawFrameControl(canvas->Handle(), &face, DFC_BUTTON, flags);
  }
  // The extra pixel moves the glyph's corner right and down while the button is pressed, so its
  // face seems to sink.
  InflateRect(&r, pressed ? -3 : -2, pressed ? -3 : -2);
  if (g.CellType == ctBitButton)
    if (auto* glyph = dynamic_cast<TBitmap*>(g.GraphicObject); glyph && !glyph->Empty()) {
      DrawTransparentBitmap(canvas, glyph, clBtnFace, TRect(r.left + 1, r.top + 1, r.right, r.bottom));
      // Takes the glyph's width and a gap off the rectangle, so the caption is centred in the room
      // that remains.
      r.left += glyph->Width() + 2;
    }
  ++r.left;
  // The caption must not paint a background box over the button's face.
  canvas->Brush()->SetStyle(bsClear);
  // A carriage return in the caption turns on several lines. DT_VCENTER works only together with
  // DT_SINGLELINE, so such a caption starts at the top of the rectangle.
  const bool lines = g.CellText.find('\r') != std::string::npos;
  canvas->DrawText(g.CellText, r,
                   DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | (lines ? DT_WORDBREAK : DT_SINGLELINE));
  // Style and colour both go back, as the painting that follows takes the cell's background from
  // this brush.
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(behind);
}
