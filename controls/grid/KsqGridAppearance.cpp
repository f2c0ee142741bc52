// How a cell looks before it is painted: its font, brush and gradient (properties, fixed and
// look colours, events, selection), its alignment, its displayed text and the size that text
// takes as painting lays it out.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "KsqGridEditors.h"
#include "KsqGridInternal.h"
#include "KsqGridSettings.h"
#include "KsqUtilDraw.h"
#include "KsqStringGrid.h"
#include "KsqUtil.h"
#include "MiniHtml.h"

using namespace ksq_grid_internal;

namespace {
// Resolves the look of single cells and measures their text. GetCellAppearance starts from a base
// font and an empty brush and lets later sources overwrite earlier ones, with the selection
// colours from ApplySelectionLook as the last colours, so the order of its steps is the order of
// precedence. GetCellTextSize takes the text from GetShownCellText and the font from GetCellFont,
// then measures by the kind of text. Contents and properties are looked up by real column,
// position and fixed lines by display column. Measuring leaves its font and brush on the grid's
// canvas.
void ApplyPropertiesFont(const TCellProperties& p, TFont* font) {
  if (p.FontColor() != clNone) font->SetColor(p.FontColor());
  if (!p.FontStyle().Empty()) font->SetStyle(p.FontStyle());
  if (p.FontSize() != 0) font->SetSize(p.FontSize());
  if (!p.FontName().empty()) font->SetName(p.FontName());
}

// DT_CALCRECT measures without painting. DT_NOPREFIX keeps an ampersand as a character of the
// text; read as an underline mark it would be missing from the width.
constexpr UINT kMeasureFlags = DT_CALCRECT | DT_NOPREFIX;
constexpr int kFreeExtent = 0xFFFF;  // a text measured without bounds
}  // namespace

// ---- Appearance ---------------------------------------------------------------------------
void TKsqStringGrid::GetCellAppearance(int col, int row, TGridDrawState& state, bool printing, bool useSelection,
                                       bool displayIndex, TBrush* brush, TFont* font, TCellVisuals& visuals) {
  const bool fixedLine = col < FixedCols() || row < FixedRows();
  const bool printFonts = printing && !printSettings_->UseDisplayFont;
  font->Assign(fixedLine ? (printFonts ? printSettings_->FixedFont() : fixedFont_.get())
                         : (printFonts ? printSettings_->Font() : Font()));
  // Properties, types and events go by the real column, while col goes on serving the tests of
  // position.
  const int c = displayIndex ? MapDisplayToRealColumn(col) : col;
  const int selectionRow = DisjunctFlagRow(row);
  // clNone marks a brush that no source has coloured yet; the default colours further down depend
  // on it.
  brush->SetColor(clNone);
  visuals.ColorTo = visuals.MirrorColor = visuals.MirrorColorTo = clNone;
  bool coloured = false;
  if (const TCellProperties* p = PropertiesOf(c, row); p && printSettings_->UseDisplayFont) {
    const TCellType type = GetCellType(c, row);
    const bool plain = type == ctNone || type == ctEmpty;
    if (!plain || p->BrushColor() != clNone) brush->SetColor(p->BrushColor());
    // Holds the look's colours back from a fixed cell further down. A cell with a graphic type
    // never sets it.
    coloured = plain && p->BrushColor() != clNone;
    ApplyPropertiesFont(*p, font);
    visuals.WordWrap = p->WordWrap();
    visuals.ColorTo = p->BrushColorTo();
    visuals.GradientDirection = p->GradientDirection();
  }
  // A selected cell gives up the direction its properties asked for, before the gradient event is
  // called.
  if (state.Contains(gdSelected)) visuals.GradientDirection = GradientVertical;
  const bool fixedCell = fixedLine || col >= ColCount() - fixedRightCols_ || row >= RowCount() - fixedFooters_;
  if (brush->Color() == clNone) {
    // Right fixed columns and footer rows take the fixed colour too, so a band is asked for only
    // outside them. clNone from BandColor falls through to the grid's own Color.
    const TColor band = fixedCell ? clNone : BandColor(col, row, printing);
    brush->SetColor(fixedCell ? FixedColor() : band != clNone ? band : Color());
  }
  if (IsFixedCell(col, row) || fixedLine) {
    // On screen the fixed font and colour replace what the properties set, and gdFixed keeps the
    // cell out of the selection step below. A printed cell keeps the font chosen above.
    if (!printing) {
      brush->SetColor(FixedColor());
      font->Assign(fixedFont_.get());
      state.Include(gdFixed);
    }
    if (!coloured && look_ >= glKsq) {
      const TFixedCellColors& look = fixedColors_[fcsLook];
      brush->SetColor(look.From);
      visuals.ColorTo = look.To;
      visuals.MirrorColor = look.Mirror;
      visuals.MirrorColorTo = look.MirrorTo;
    }
  }
  TColor color = brush->Color();
  OnGetCellGradient(this, row, c, color, visuals.ColorTo, visuals.MirrorColor, visuals.MirrorColorTo,
                    visuals.GradientDirection);
  brush->SetColor(color);
  // The colour events come before the selection, so in a cell shown as selected the brush colour
  // set by a handler gives way to the selection colour.
  if (printing) DoGetCellPrintColor(c, row, state, brush, font);
  else DoGetCellColor(c, row, font, brush, state);
  if (useSelection && !printing && ShowSelection && !state.Contains(gdFixed))
    ApplySelectionLook(col, row, c, selectionRow, state, brush, font, visuals);
  DoGetWordWrap(c, row, visuals.WordWrap);
  const TCellAlignment alignment = GetCellAlignment(c, row);
  visuals.HAlign = alignment.HAlign;
  visuals.VAlign = alignment.VAlign;
}

// A row or column of a disjunct selection, a cell of the selected range, or a cell being
// added to a disjunct selection with the mouse shows the selection colours.
void TKsqStringGrid::ApplySelectionLook(int col, int row, int realCol, int selectionRow, TGridDrawState& state,
                                        TBrush* brush, TFont* font, TCellVisuals& visuals) {
  // While the mouse is selecting, a line already selected loses the colours if it is the current
  // one, and an unselected line gets them where the cell's state has gdSelected.
  auto disjunctSelected = [&](bool selected, bool current) {
    return (selected && !(current && DisjunctMouseSelecting)) ||
           (DisjunctMouseSelecting && !selected && state.Contains(gdSelected));
  };
  bool selected = false;
  if (mouseActions_->DisjunctRowSelect()) selected = disjunctSelected(IsRowSelected(selectionRow), row == Row());
  else if (mouseActions_->DisjunctColSelect()) selected = disjunctSelected(IsColSelected(realCol), col == Col());
  else selected = Selection().Contains(col, row) || (state.Contains(gdSelected) && DisjunctMouseSelecting);
  if (!selected) {
    // In these modes gdSelected may come in for a cell whose row or column is not selected. It is
    // taken out because state goes back to the caller, who would otherwise still see a selected
    // cell.
    if (mouseActions_->DisjunctRowSelect() || mouseActions_->DisjunctColSelect()) state.Exclude(gdSelected);
    return;
  }
  // A cell can qualify through its row, its column or the range alone, so the flag is set to agree
  // with the colours.
  state.Include(gdSelected);
  brush->SetColor(SelectionColor());
  visuals.ColorTo = SelectionColorTo();
  visuals.MirrorColor = SelectionMirrorColor();
  visuals.MirrorColorTo = SelectionMirrorColorTo();
  if (SelectionTextColor() != clNone) font->SetColor(SelectionTextColor());
}

// Numbers stand right with AutoNumAlign (a formula by its result); otherwise the cell's own
// alignment; the event last.
TKsqStringGrid::TCellAlignment TKsqStringGrid::GetCellAlignment(int col, int row) {
  TCellAlignment a{taLeftJustify, vAlignment_};
  // With AutoNumAlign the alignment from the properties is not consulted at all, so text that is
  // no number stays left. Blanks around a number do not matter, as the text is trimmed for the
  // test.
  if (AutoNumAlign) {
    std::string text = GetCellText(col, row);
    EvaluateFormula(col, row, text);
    if (IsNumber(Trim(text))) a.HAlign = taRightJustify;
  } else if (const TCellProperties* p = PropertiesOf(col, row)) {
    a.HAlign = p->Alignment();
  }
  DoGetAlignment(col, row, a.HAlign, a.VAlign);
  return a;
}

// A number in a float format of the application's choice; a format that fails leaves the
// text as it was.
void TKsqStringGrid::GetFormattedCellText(int col, int row, std::string& text) {
  text = GetCellText(col, row);
  if (!OnGetFloatFormat || !IsNumber(text)) return;
  bool isFloat = true;
  // FloatFormat is what the handler starts from. It can put another format in its place for this
  // cell, or clear isFloat to keep the raw text.
  std::string format = FloatFormat;
  OnGetFloatFormat(this, col, row, isFloat, format);
  if (!isFloat) return;
  try {
    // A 'd' anywhere in the format selects the integer conversion: "%d" gets 42 as an int64_t,
    // "%.2f" gets it as a floating number and gives 42.00. text is assigned only once Format has
    // returned, so an exception leaves the raw text in place.
    if (format.find('d') != std::string::npos) text = Format(format, {static_cast<int64_t>(StrToInt64(text))});
    else text = Format(format, {StrToFloat(text)});
  } catch (const Exception&) {
  }
}

void TKsqStringGrid::GetShownCellText(int col, int row, std::string& text) {
  // The float format goes first and the formula second, so a result calculated here is not run
  // through the float format.
  GetFormattedCellText(col, row, text);
  EvaluateFormula(col, row, text);
}

void TKsqStringGrid::EvaluateFormula(int col, int row, std::string& text) {
  // The false stands where GetCellTextSize passes EnableHTML, so the test for a formula does not
  // depend on that setting. Text of another kind stays as it is.
  if (GetCellTextKind(text, false) == ctkFormula) CalcFormula(col, row, text);
}

// The font for measuring, with col the real and displayCol the display column of the same cell. It
// uses the screen fonts and leaves out print settings and selection.
void TKsqStringGrid::GetCellFont(int col, int displayCol, int row, TBrush* brush, TFont* font) {
  const bool fixedLine = displayCol < FixedCols() || row < FixedRows();
  font->Assign(fixedLine ? fixedFont_.get() : Font());
  if (const TCellProperties* p = PropertiesOf(col, row)) ApplyPropertiesFont(*p, font);
  // Assigned again after the properties, because on screen a fixed cell shows the fixed font
  // whatever its properties say, and the measured size has to match that.
  if (fixedLine || IsFixedCell(displayCol, row)) font->Assign(fixedFont_.get());
  DoGetCellColor(col, row, font, brush, {});
}

// ---- Text size ----------------------------------------------------------------------------
void TKsqStringGrid::GetCellTextSizeAt(int col, int row, TPoint& size, int reservedRight, bool wrapToWidth) {
  GetCellTextSize(col, MapRealToDisplayColumn(col), row, size, reservedRight, wrapToWidth);
}

void TKsqStringGrid::GetCellTextSize(int col, int displayCol, int row, TPoint& size, int reservedRight,
                                     bool wrapToWidth) {
  std::string text;
  GetShownCellText(col, row, text);
  TCanvas* canvas = Canvas();
  GetCellFont(col, displayCol, row, canvas->Brush(), canvas->Font());
  // GetCellFont assigns the font afresh for each measurement, so the zoom is added once and does
  // not pile up from cell to cell.
  canvas->Font()->SetSize(canvas->Font()->Size() + ZoomTotal);
  const int mx = CellMargin.x, my = CellMargin.y;
  // The text's room as painting gives it: inside the cell's lines and margins.
  TRect r = CellContentRect(CellRect(displayCol, row), IsPaintedFixed(displayCol, row));
  r = TRect(r.left + mx, r.top + my, r.right - mx - reservedRight, r.bottom - my);
  switch (GetCellTextKind(text, EnableHTML)) {
    case ctkMarkup: {
      r.left -= kMarkupLeftReach;
      // Without wrapping, the right and bottom edges move far out so that the cell's own width
      // breaks no line.
      if (!wrapToWidth) r.right = r.bottom = kFreeExtent;
      TMiniHtmlExResults measured;
      DrawMiniHtmlEx({.Canvas = canvas,
                      .Text = text,
                      .Rect = r,
                      .Images = gridImages_,
                      .CheckHeight = true,
                      .WordWrap = wrapToWidth,
                      .Cache = pictureCache_.get(),
                      .Container = pictureContainer_,
                      .Window = Handle()},
                     measured);
      size = {measured.XSize + 2 * mx + 2, measured.YSize + 2 * my + 2};
      break;
    }
    case ctkWide: {
      std::wstring wide;
      CellTextToWide(text, wide);
      const UINT lines = WordWrap || Multilinecells ? DT_WORDBREAK : DT_SINGLELINE;
      const int height = DrawWideCellText(canvas->Handle(), wide, r, kMeasureFlags | lines);
      size = {r.right + 2 * mx - (r.left), height};
      break;
    }
    // The designer makes no rich edits.
    case ctkRichText: size = InDesigner() ? PlainTextSize(text, r, wrapToWidth) : RichTextSize(col, row, r); break;
    default: size = PlainTextSize(text, r, wrapToWidth); break;
  }
  // Turned last, from the size the unrotated text was given above.
  if (GetCellType(col, row) == ctRotated) size = RotatedSize(size, GetCellGraphic(col, row)->CellAngle);
}

// The size the hidden rich edit asks for, laid out in the text's room with the grid's word wrap
// (set before the text comes in, which lays it out), and the margin the window keeps inside
// (where it paints itself, its text needs that much more room); the canvas takes the font the
// rich text starts in.
TPoint TKsqStringGrid::RichTextSize(int col, int row, const TRect& r) {
  TKsqRichEdit* rich = Editors()->RichMeasure;
  // The same control measures one cell after another, so bounds, wrapping and text are set anew on
  // each call.
  rich->SetBounds(0, 0, r.Width(), r.Height());
  rich->SetWordWrap(WordWrap);
  LoadRichText(col, row, rich);
  // An empty selection at the very start makes GetSelectionFont report the font there, not that of
  // some later passage.
  SendMessageA(rich->Handle(), EM_SETSEL, 0, 0);
  rich->GetSelectionFont(Canvas()->Font());
  rich->RequestSize();
  RECT format{};
  SendMessageA(rich->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  // What the control's width has over its formatting rectangle: a width of 200 with a rectangle
  // from 1 to 197 gives 4. The lower bound of 0 keeps a wider rectangle from shrinking the result.
  const int inset = std::max<int>(0, rich->Width() - (format.right - format.left));
  return {rich->ReqWidth() + inset + 2 * CellMargin.x, rich->ReqHeight() + 2 * CellMargin.y};
}

TPoint TKsqStringGrid::PlainTextSize(std::string text, TRect r, bool wrapToWidth) {
  TCanvas* canvas = Canvas();
  const int mx = CellMargin.x, my = CellMargin.y;
  if (wrapToWidth) {
    // A closing line break opens an empty line in the editor, and the added letter gives that line
    // its height. text is a copy, so the caller's string does not change.
    if (EditorMode() && !text.empty() && text.back() == '\n') text += 'w';
    const int height = canvas->DrawText(text, r, DT_CALCRECT | kPlainTextFlags | kWrapTextFlags);
    return {r.right + 2 * mx - r.left, height + 2 * my};
  }
  int widest = 0, lines = 0;
  // The body runs at least once, so an empty text still takes the height of one line. The loop
  // ends because TakeFirstLine takes each line off text.
  do {
    std::string line = TakeFirstLine(text, Multilinecells);
    // The prefix is left out of the width when URLs are shown without it.
    if (urlShow_ && !urlFull_ && HasURLPrefix(line)) StripURLPrefix(line);
    widest = std::max(widest, canvas->TextWidth(line));
    ++lines;
  } while (!text.empty());
  // Three lines of 13 pixels, the widest 80, with margins of 2 give 84 by 43.
  return {widest + 2 * mx, lines * canvas->TextHeight("gh") + 2 * my};
}

// The box a text turned by angle degrees needs, with room around it.
TPoint TKsqStringGrid::RotatedSize(TPoint size, int angle) {
  const double a = angle * std::numbers::pi / 180.0;
  // The casts drop fractions, which also turns the tiny cosine of 90 degrees into 0. A text of 100
  // by 20 gives 112 by 32 at 0 degrees and 32 by 112 at 90.
  const int w = std::abs(static_cast<int>(size.x * std::cos(a))), h = std::abs(static_cast<int>(size.y * std::sin(a)));
  const int ws = std::abs(static_cast<int>(size.x * std::sin(a))),
            hc = std::abs(static_cast<int>(size.y * std::cos(a)));
  return {std::abs(h - w) + 12, std::abs(hc - ws) + 12};
}
