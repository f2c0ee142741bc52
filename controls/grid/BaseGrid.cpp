// TBaseGrid's model: the properties object of a cell, the published settings, cell texts
// through base cells and display hooks, and freeing and detaching properties.
#include "BaseGrid.h"

#include <climits>
#include <memory>

#include "KsqUtil.h"

CLASSLIB_IMPLEMENT(TCellProperties)
CLASSLIB_IMPLEMENT(TBaseGrid)

// ---- TCellProperties ----------------------------------------------------------------------
TCellProperties::TCellProperties(TBaseGrid* owner, int col, int row)
    : ownerGrid_(owner), ownerCol_(col), ownerRow_(row) {
  if (owner) owner->PropertiesCreated = true;
}

// In the order a cell block's records carry them.
void TCellProperties::Publish(TPublisher<TCellProperties>& p) {
  p.Property("OwnerCol", &TCellProperties::OwnerCol, &TCellProperties::SetOwnerCol).Stored(false);
  p.Property("OwnerRow", &TCellProperties::OwnerRow, &TCellProperties::SetOwnerRow).Stored(false);
  p.Property("IsBaseCell", &TCellProperties::IsBaseCell, &TCellProperties::SetIsBaseCell);
  p.Property("CellSpanX", &TCellProperties::CellSpanX, &TCellProperties::SetCellSpanX);
  p.Property("CellSpanY", &TCellProperties::CellSpanY, &TCellProperties::SetCellSpanY);
  p.Property("Alignment", &TCellProperties::Alignment, &TCellProperties::SetAlignment);
  p.Property("BorderColor", &TCellProperties::BorderColor, &TCellProperties::SetBorderColor);
  p.Property("BorderWidth", &TCellProperties::BorderWidth, &TCellProperties::SetBorderWidth);
  p.Property("BrushColor", &TCellProperties::BrushColor, &TCellProperties::SetBrushColor);
  p.Property("BrushColorTo", &TCellProperties::BrushColorTo, &TCellProperties::SetBrushColorTo);
  p.Property("BrushStyle", &TCellProperties::BrushStyle, &TCellProperties::SetBrushStyle);
  p.Property("CellObject", &TCellProperties::CellObject, &TCellProperties::SetCellObject);
  p.Property("FontColor", &TCellProperties::FontColor, &TCellProperties::SetFontColor);
  p.Property("FontName", &TCellProperties::FontName, &TCellProperties::SetFontName);
  p.Property("FontSize", &TCellProperties::FontSize, &TCellProperties::SetFontSize);
  p.Property("FontStyle", &TCellProperties::FontStyle, &TCellProperties::SetFontStyle);
  p.Property("Editor", &TCellProperties::Editor, &TCellProperties::SetEditor);
  p.Property("GradientDirection", &TCellProperties::GradientDirection, &TCellProperties::SetGradientDirection);
  p.Property("ReadOnly", &TCellProperties::ReadOnly, &TCellProperties::SetReadOnly);
  p.Property("VAlignment", &TCellProperties::VAlignment, &TCellProperties::SetVAlignment);
  p.Property("WordWrap", &TCellProperties::WordWrap, &TCellProperties::SetWordWrap);
  p.Property("NodeLevel", &TCellProperties::NodeLevel, &TCellProperties::SetNodeLevel);
  p.Property("Control", &TCellProperties::Control, &TCellProperties::SetControl);
}

// Fields, not setters: an assignment moves a cell's state and repaints nothing by itself.
void TCellProperties::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TCellProperties*>(source);
  if (!s) {
    TPersistent::Assign(source);
    return;
  }
  isBaseCell_ = s->isBaseCell_;
  cellSpanX_ = s->cellSpanX_;
  cellSpanY_ = s->cellSpanY_;
  // The owner cell is copied but not the owner grid. A copy meant for another cell needs
  // SetOwnerCol and SetOwnerRow afterwards, or its redrawing setters repaint the source's cell.
  ownerRow_ = s->ownerRow_;
  ownerCol_ = s->ownerCol_;
  alignment_ = s->alignment_;
  borderColor_ = s->borderColor_;
  borderWidth_ = s->borderWidth_;
  brushColor_ = s->brushColor_;
  brushStyle_ = s->brushStyle_;
  fontColor_ = s->fontColor_;
  fontStyle_ = s->fontStyle_;
  fontName_ = s->fontName_;
  fontSize_ = s->fontSize_;
  readOnly_ = s->readOnly_;
  editor_ = s->editor_;
  vAlignment_ = s->vAlignment_;
  wordWrap_ = s->wordWrap_;
  nodeLevel_ = s->nodeLevel_;
  control_ = s->control_;
}

TGridCoord TCellProperties::ResolveBaseCell(int col, int row) const {
  if (ownerGrid_) return ownerGrid_->ResolveBaseCell(col, row);
  // Without a grid only the object's own fields can answer, and nothing checks the result against
  // any bounds. A span of -1 means not merged.
  if (isBaseCell_ || cellSpanX_ == -1 || cellSpanY_ == -1) return {col, row};
  // In a covered cell the spans are offsets back to the base: spans 2 and 1 at column 5, row 4
  // give the base cell at column 3, row 3.
  return {col - cellSpanX_, row - cellSpanY_};
}

// ---- TBaseGrid ----------------------------------------------------------------------------
void TBaseGrid::Publish(TPublisher<TBaseGrid>& p) {
  p.Property("ActiveRowShow", &TBaseGrid::ActiveRowShow, &TBaseGrid::SetActiveRowShow).Default(false);
  p.Property("ActiveRowColor", &TBaseGrid::ActiveRowColor, &TBaseGrid::SetActiveRowColor).Default(clInfoBk);
  p.Property("DefaultDrawing", &TBaseGrid::DefaultDrawing, &TBaseGrid::SetDefaultDrawing).Default(false);
  p.Property("GridLineWidth", &TBaseGrid::GridLineWidth, &TBaseGrid::SetGridLineWidth).Default(1);
  p.Property("GridLineColor", &TBaseGrid::GridLineColor, &TBaseGrid::SetGridLineColor).Default(clSilver);
  p.Property("GridFixedLineColor", &TBaseGrid::GridFixedLineColor, &TBaseGrid::SetGridFixedLineColor).Default(clGray);
  p.Event("OnGetDisplText", &TBaseGrid::OnGetDisplText);
  p.Event("OnGetDisplWideText", &TBaseGrid::OnGetDisplWideText);
  p.Property("UndoRedo", &TBaseGrid::UndoRedo, &TBaseGrid::SetUndoRedo);
}

TBaseGrid::TBaseGrid(TComponent* owner) : TStringGrid(owner) {
  // The fields already hold these values; the setters are called because they also set the
  // inherited grid's line width to 0 and turn its own drawing off.
  SetGridLineWidth(1);
  SetDefaultDrawing(false);
}

// Every stored properties object goes, also in cells left past a lowered count.
TBaseGrid::~TBaseGrid() { FreePropertiesInRange(0, 0, INT_MAX, INT_MAX); }

void TBaseGrid::SetActiveRowColor(TColor v) {
  activeRowColor_ = v;
  Invalidate();
}

void TBaseGrid::SetDefaultDrawing(bool v) {
  defaultDrawing_ = v;
  TStringGrid::SetDefaultDrawing(false);
}

void TBaseGrid::SetGridLineWidth(int v) {
  gridLineWidth_ = v;
  TStringGrid::SetGridLineWidth(0);
  Invalidate();
}

void TBaseGrid::SetGridLineColor(TColor v) {
  gridLineColor_ = v;
  Invalidate();
}

void TBaseGrid::SetGridFixedLineColor(TColor v) {
  gridFixedLineColor_ = v;
  Invalidate();
}

void TBaseGrid::SetSelectionLook(uint8_t v) {
  // Setting the same look again costs no repaint.
  if (v == selectionLook_) return;
  selectionLook_ = v;
  Invalidate();
}

// Both sides hear of the other's removal, whoever owns them.
void TBaseGrid::SetUndoRedo(TKsqGridUndoRedo* v) {
  undoRedo_ = v;
  if (!v) return;
  v->FreeNotification(this);
  v->SetGrid(this);
}

void TBaseGrid::Notification(TComponent* component, TOperation operation) {
  TStringGrid::Notification(component, operation);
  // Without this the pointer would dangle once the linked undo list is destroyed.
  if (operation == opRemove && component == undoRedo_) undoRedo_ = nullptr;
}

// ---- Cell properties ----------------------------------------------------------------------
// An object of another class written into a slot is not the grid's: it is not read as
// properties, nor freed.
TCellProperties* TBaseGrid::PropertiesOf(int col, int row) const {
  return dynamic_cast<TCellProperties*>(Objects(col, row));
}

TCellProperties* TBaseGrid::GetCellProperties(int col, int row) {
  if (TCellProperties* existing = PropertiesOf(col, row)) return existing;
  auto* p = new TCellProperties(this, col, row);
  // The slot is filled before the looks are fetched and set. The calls below can lead back to this
  // cell, through an override of GetCellVisuals or a setter that redraws, and must find this
  // object instead of making a second one.
  SetObjects(col, row, p);
  TFont font;
  TBrush brush;
  TCellVisuals visuals;
  // The looks are copied once, at creation. A later change of the grid's font or colour does not
  // reach a cell that already has its own properties.
  GetCellVisuals(col, row, &font, &brush, visuals);
  p->CalcKind = 0;
  p->SetAlignment(visuals.HAlign);
  p->SetVAlignment(visuals.VAlign);
  p->SetWordWrap(visuals.WordWrap);
  p->SetFontName(font.Name());
  p->SetFontSize(font.Size());
  p->SetFontStyle(font.Style());
  p->SetFontColor(font.Color());
  p->SetBrushColor(brush.Color());
  p->SetBrushColorTo(visuals.ColorTo);
  p->SetGradientDirection(visuals.GradientDirection);
  return p;
}

void TBaseGrid::ReplaceCellProperties(int col, int row, TCellProperties* value) {
  // The old object is deleted before value is stored, so value must not be the object already in
  // the slot. A graphic held by the old object is not freed, and value's owner column and row are
  // left as they are.
  delete PropertiesOf(col, row);
  SetObjects(col, row, value);
}

TObject* TBaseGrid::GetAttachedObject(int col, int row) const {
  // Reading does not create a properties object; a cell without one simply has nothing attached.
  const TCellProperties* p = PropertiesOf(col, row);
  return p ? p->CellObject() : nullptr;
}

// An empty cell gets a blank text around the change and its empty text back after it.
void TBaseGrid::SetAttachedObject(int col, int row, TObject* value) {
  const bool empty = GetCellText(col, row).empty();
  if (empty) SetCellText(col, row, " ");
  GetCellProperties(col, row)->SetCellObject(value);
  // The cell has properties by now, so this write takes that branch of SetCellText: it reports the
  // change and, when the grid has a parent, redraws the cell.
  if (empty) SetCellText(col, row, "");
}

TObject* TBaseGrid::GetCellGraphic(int col, int row) const { return GraphicOfProperties(PropertiesOf(col, row)); }

TObject* TBaseGrid::GraphicOfProperties(const TCellProperties* properties) {
  return properties ? properties->GraphicObject() : nullptr;
}

void TBaseGrid::SetCellGraphic(int col, int row, TObject* value) {
  // During destruction nothing more is attached, since GetCellProperties could make a new object
  // in a grid that is going away.
  if (ComponentState().Contains(csDestroying)) return;
  const bool empty = GetCellText(col, row).empty();
  if (empty) SetCellText(col, row, " ");
  GetCellProperties(col, row)->SetGraphicObject(value);
  if (empty) SetCellText(col, row, "");
}

void TBaseGrid::GetCellVisuals(int, int, TFont* font, TBrush* brush, TCellVisuals& visuals) {
  font->Assign(Font());
  brush->SetColor(Color());
  // Anything the caller preset is replaced by the defaults; of the grid's settings only the word
  // wrap is then carried over.
  visuals = TCellVisuals{};
  visuals.WordWrap = WordWrap;
}

void TBaseGrid::GetCellAppearance(int, int, TGridDrawState&, bool, bool, bool, TBrush*, TFont*, TCellVisuals&) {}

// ---- Texts --------------------------------------------------------------------------------
std::string TBaseGrid::GetCellText(int col, int row) {
  // A cell without properties holds no merge state, so it is its own base and needs no lookup.
  const TGridCoord base = CellHasProperties(col, row) ? ResolveBaseCell(col, row) : TGridCoord{col, row};
  std::string value = Cells(base.X, base.Y);
  // The base cell's row decides. With NormalRowCount at 10, a text in row 9 goes through the hooks
  // and one in row 10 comes back as stored.
  if (base.Y >= NormalRowCount) return value;
  // The hooks work on a local copy, so they change the text returned and not the text stored.
  GetDisplayText(base.X, base.Y, value);
  // The wide hook starts from the narrow hook's result and so has the last word. It runs only when
  // an event handler is set: an override of GetDisplayWideText alone is not reached from here.
  if (OnGetDisplWideText) {
    std::wstring wide;
    CellTextToWide(value, wide);
    GetDisplayWideText(base.X, base.Y, wide);
    WideToCellText(wide, value);
  }
  return value;
}

void TBaseGrid::SetCellText(int col, int row, const std::string& value) {
  if (CellHasProperties(col, row)) {
    const TGridCoord base = ResolveBaseCell(col, row);
    // For a merged cell the text lands in the base cell, which is also the cell reported as
    // changed.
    SetCells(base.X, base.Y, value);
    CellTextChanged(base.X, base.Y);
    if (Parent()) RedrawCell(col, row);
  } else {
    SetCells(col, row, value);
  }
  // With 10 rows, a write to row 9 refreshes the footer. An override of UpdateFooterRow that
  // writes into that row through SetCellText would come back here; WriteRawCell does not.
  if (FooterRowActive && row == RowCount() - 1) UpdateFooterRow();
}

void TBaseGrid::GetDisplayText(int col, int row, std::string& value) { OnGetDisplText(this, col, row, value); }

void TBaseGrid::GetDisplayWideText(int col, int row, std::wstring& value) { OnGetDisplWideText(this, col, row, value); }

// ---- Freeing and detaching ----------------------------------------------------------------
void TBaseGrid::FreeCellProperties(int col, int row) {
  delete PropertiesOf(col, row);
  // Emptied even if it held an object of another class, which is dropped without being freed.
  SetObjects(col, row, nullptr);
}

// Only stored cells are visited: the range of a destroyed grid may span millions of cells.
// A graphic is freed when it is a cell graphic by name, so this unit need not know its type.
void TBaseGrid::FreePropertiesInRange(int col1, int row1, int col2, int row2) {
  // A grid without columns makes FreeAllProperties pass -1 as the last column; that range is
  // empty.
  if (!PropertiesCreated || col2 < col1) return;
  for (const TGridCoord& cell : CellsWithObjects({col1, row1, col2, row2})) {
    TCellProperties* p = PropertiesOf(cell.X, cell.Y);
    if (!p) continue;
    // The slot is emptied before the object is freed, so the grid never points at a deleted one.
    SetObjects(cell.X, cell.Y, nullptr);
    FreeProperties(p);
  }
}

void TBaseGrid::FreeProperties(TCellProperties* properties) {
  // Takes ownership, so the object is deleted on leaving, after its graphic. The caller must
  // already have removed it from its slot or do so before the slot is read again.
  std::unique_ptr<TCellProperties> p(properties);
  if (!p) return;
  // The class name must match exactly; other graphics are left to their owners. A cell graphic
  // must not be shared between properties objects, as each of them would delete it.
  if (TObject* graphic = p->GraphicObject(); graphic && graphic->ClassName() == "TCellGraphic") delete graphic;
}

// Covers the current counts only; objects in cells past a lowered count stay until the destructor
// frees them.
void TBaseGrid::FreeAllProperties() { FreePropertiesInRange(0, 0, ColCount() - 1, RowCount() - 1); }

void TBaseGrid::DetachColumn(int col) {
  for (int row = 0; row < RowCount(); ++row) {
    // The slot goes first here, unlike in DetachCell. Without properties SetCellText writes to
    // exactly this cell, so clearing a covered cell leaves the text of a base cell in another
    // column alone, and no change is reported.
    SetObjects(col, row, nullptr);
    SetCellText(col, row, "");
  }
}

void TBaseGrid::DetachRow(int row) {
  for (int col = 0; col < ColCount(); ++col) {
    // Same order as in DetachColumn, for the same reason: a range reaching into this row from
    // above keeps its base text. Detaching the last row while the footer is active refreshes the
    // footer once per column.
    SetObjects(col, row, nullptr);
    SetCellText(col, row, "");
  }
}

// The text first, so that a merged cell clears its base cell.
void TBaseGrid::DetachCell(int col, int row) {
  SetCellText(col, row, "");
  SetObjects(col, row, nullptr);
}

// ---- What the grid component supplies -----------------------------------------------------
bool TBaseGrid::IsFixedCell(int, int) { return false; }
// Plain defaults for a grid whose class supplies no nodes: no indent in any row.
int TBaseGrid::GetNodeIndent(int) { return 0; }
bool TBaseGrid::HasNodes() { return false; }
