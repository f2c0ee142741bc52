// TKsqStringGrid's event dispatchers (each raises its event only when bound, leaving its
// arguments as the caller set them otherwise) and its cell-level services: the look a new
// properties object starts from, wide texts, balloons and the owner form.
#include "KsqGridBackground.h"
#include "KsqGridGroup.h"
#include "KsqGridSettings.h"
#include "KsqOfficeHint.h"
#include "KsqStringGrid.h"
#include "KsqUtil.h"

namespace {
// The type of a cell's graphic; a cell with properties but no graphic is empty.
TCellType CellTypeOf(const TCellProperties* p) {
  auto* graphic = dynamic_cast<const TCellGraphic*>(TBaseGrid::GraphicOfProperties(p));
  return graphic ? graphic->CellType : ctEmpty;
}

// Cells whose brush their properties colour; the others paint a graphic of their own.
bool PropertiesColourTheBrush(TCellType type) {
  switch (type) {
    case ctIcon:
    case ctNone:
    case ctImageList:
    case ctEmpty:
    case ctImages:
    case ctComment: return true;
    default: return false;
  }
}
}  // namespace

void TKsqStringGrid::DoCanEditCell(int col, int row, bool& canEdit) { OnCanEditCell(this, row, col, canEdit); }

void TKsqStringGrid::DoGetCellHint(int col, int row, std::string& hint, std::wstring& wideHint) {
  if (OnGridHint) {
    OnGridHint(this, row, col, hint);
    officeHint_->Notes()->SetText(hint);
  }
  OnGridWideHint(this, row, col, wideHint);
  if (!wideHint.empty()) WideToCellText(wideHint, hint);
  OnOfficeHint(this, col, row, officeHint_.get());
}

// The headers of the current row and column in the active-cell look, then the cell's own
// colours and font, then the application's event.
void TKsqStringGrid::DoGetCellColor(int col, int row, TFont* font, TBrush* brush, TGridDrawState state) {
  const int displayCol = ToDisplayColumn(col);
  const bool rowHeader = row == Row() && FixedCols() > 0 && displayCol == FixedCols() - 1;
  const bool colHeader = displayCol == Col() && FixedRows() > 0 && row == FixedRows() - 1;
  if (activeCellShow_ && (rowHeader || colHeader)) {
    font->Assign(activeCellFont_.get());
    brush->SetColor(activeCellColor_);
  }
  if (const TCellProperties* p = PropertiesOf(col, row)) {
    if (PropertiesColourTheBrush(CellTypeOf(p)) && p->BrushColor() != clNone) brush->SetColor(p->BrushColor());
    if (p->FontColor() != clNone) font->SetColor(p->FontColor());
    if (!p->FontStyle().Empty()) font->SetStyle(p->FontStyle());
    if (p->FontSize() != 0) font->SetSize(p->FontSize());
    if (!p->FontName().empty()) font->SetName(p->FontName());
  }
  OnGetCellColor(this, row, col, state, brush, font);
}

void TKsqStringGrid::DoGetCellPrintColor(int col, int row, TGridDrawState state, TBrush* brush, TFont* font) {
  OnGetCellPrintColor(this, row, col, state, brush, font);
}

// Group headers are underlined and summaries overlined (past column 0, which holds the node).
void TKsqStringGrid::DoGetCellBorder(int col, int row, TCellBorders& borders, TPen* pen) {
  const TGrouping& g = *grouping_;
  auto line = [&](TCellBorder side, TColor color, int width) {
    borders = {side};
    pen->SetColor(color);
    pen->SetWidth(width);
  };
  if (col > 0 && g.HeaderUnderline && IsNode(row)) line(cbBottom, g.HeaderLineColor, g.HeaderLineWidth);
  if (col > 0 && g.SummaryLine && IsSummaryRow(row)) line(cbTop, g.SummaryLineColor, g.SummaryLineWidth);
  OnGetCellBorder(this, row, col, pen, borders);
}

void TKsqStringGrid::DoGetCellPrintBorder(int col, int row, TCellBorders& borders, TPen* pen) {
  OnGetCellPrintBorder(this, row, col, pen, borders);
}

// Column 0 holds the row check boxes of HotmailRowSelect: centred.
void TKsqStringGrid::DoGetAlignment(int col, int row, TAlignment& hAlign, TVAlignment& vAlign) {
  if (col == 0 && mouseActions_->HotmailRowSelect()) hAlign = taCenter;
  OnGetAlignment(this, row, col, hAlign, vAlign);
}

void TKsqStringGrid::DoGetEditorType(int col, int row, TEditorType& editor) { OnGetEditorType(this, col, row, editor); }

void TKsqStringGrid::DoGetDropDownType(int col, int row, TEditorType& editor) {
  OnGetEditorType(this, col, row, editor);
}

// The fixed rows and columns, the header row or column kept by FixedRowAlways and
// FixedColAlways while nothing else is left, then the application's answer.
void TKsqStringGrid::DoIsFixedCell(int col, int row, bool& isFixed) {
  isFixed = isFixed || (FixedRowAlways && row <= loadedFixedRows_ && RowCount() == loadedFixedRows_) ||
            (FixedColAlways && col < loadedFixedCols_ && ColCount() == loadedFixedCols_) || col < FixedCols() ||
            row < FixedRows();
  if (!isFixed) OnIsFixedCell(this, row, col, isFixed);
}

// The base cell decides: its read-only flag and the grid's editing switches, then the
// application.
void TKsqStringGrid::DoCanEdit(int col, int row, bool& canEdit) {
  const TGridCoord base = ResolveBaseCell(col, row);
  if (const TCellProperties* p = PropertiesOf(base.X, base.Y); p && canEdit) {
    const bool editing = Options().Contains(goEditing) || cellEditMode_ || mouseActions_->RangeSelectAndEdit;
    canEdit = !p->ReadOnly() && editing;
  }
  DoCanEditCell(base.X, base.Y, canEdit);
}

void TKsqStringGrid::DoIsPasswordCell(int col, int row, bool& isPassword) {
  OnIsPasswordCell(this, row, col, isPassword);
}

void TKsqStringGrid::DoGetWordWrap(int col, int row, bool& wordWrap) { OnGetWordWrap(this, col, row, wordWrap); }

bool TKsqStringGrid::HasComboBox(int col, int row) {
  bool has = false;
  OnHasComboBox(this, col, row, has);
  return has;
}

bool TKsqStringGrid::HasSpinEdit(int col, int row) {
  if (col < FixedCols() || row < FixedRows()) return false;
  bool has = false;
  OnHasSpinEdit(this, col, row, has);
  return has;
}

void TKsqStringGrid::DoGetCheckTrue(int col, int row, std::string& value) {
  value = CheckedText;
  OnGetCheckTrue(this, col, row, value);
}

void TKsqStringGrid::DoGetCheckFalse(int col, int row, std::string& value) {
  value = UncheckedText;
  OnGetCheckFalse(this, col, row, value);
}

bool TKsqStringGrid::DoGetColumnFilter(int col) {
  columnFilter_->Clear();
  OnGetColumnFilter(this, col, columnFilter_.get());
  return columnFilter_->Count() > 0;
}

// ---- Cell services ------------------------------------------------------------------------
// From the grid's look and the cell's appearance; fixed and selected cells, and every cell
// while bands or a background gradient show, start without colours of their own, so that
// they keep following the grid (a band's colour belongs to the row, not to the cell).
void TKsqStringGrid::GetCellVisuals(int col, int row, TFont* font, TBrush* brush, TCellVisuals& visuals) {
  TBaseGrid::GetCellVisuals(col, row, font, brush, visuals);
  TGridDrawState state;
  GetCellAppearance(col, row, state, false, false, false, brush, font, visuals);
  const bool gridColours = (bands_ && bands_->Active()) || (backGround_ && backGround_->IsGradient());
  if (gridColours || IsFixedCell(col, row) || state.Contains(gdSelected)) {
    brush->SetColor(clNone);
    visuals.ColorTo = clNone;
  }
}

std::wstring TKsqStringGrid::GetCellWideText(int col, int row) {
  std::wstring wide;
  CellTextToWide(GetCellText(col, row), wide);
  return wide;
}

void TKsqStringGrid::SetCellWideText(int col, int row, const std::wstring& value) {
  std::string text;
  WideToCellText(value, text);
  WriteRawCell(col, row, text);
}

bool TKsqStringGrid::GetCellBalloon(int col, int row, std::string& title, std::string& text, uint8_t& icon) {
  auto* graphic = dynamic_cast<TCellGraphic*>(GetCellGraphic(col, row));
  if (!graphic || graphic->CellType != ctBalloon) return false;
  auto* lines = dynamic_cast<TStrings*>(graphic->GraphicObject);
  title = lines && lines->Count() > 0 ? lines->Get(0) : std::string();
  text = lines && lines->Count() > 1 ? lines->Get(1) : std::string();
  icon = static_cast<uint8_t>(graphic->CellIndex);
  return true;
}

TCustomForm* TKsqStringGrid::FindOwnerForm(TControl* control) {
  for (; control; control = control->Parent())
    if (auto* form = dynamic_cast<TCustomForm*>(control)) return form;
  return nullptr;
}
