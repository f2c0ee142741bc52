// The cell model under the grid component: the string grid with a properties object per
// cell (made on first use from the grid's cell looks), merged ranges whose text lives in
// their top-left base cell, cell texts read through display hooks, its own cell painting
// (spans, fixed looks, gradients, three selection looks, its own lines), the keys and the
// wheel kept on base cells, and the undo list a form links to the grid.
//
// Merge encoding: a range of SpanX x SpanY cells keeps SpanX-1 and SpanY-1 in its base cell
// and, in every other cell, the offset back to the base. Spans are stored (and pasted)
// values, so the queries trust only a range that is consistent and inside the grid; any
// other cell counts as not merged.
//
// Units: BaseGrid.cpp the model and cell access, BaseGridMerge.cpp merging and rectangles,
// BaseGridDraw.cpp painting, BaseGridInput.cpp keys, wheel and scrolling, BaseGridUndo.cpp
// the undo list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Grids.h"

// ---- Vocabulary ---------------------------------------------------------------------------
enum TVAlignment { vtaTop, vtaCenter, vtaBottom };
CLASSLIB_ENUM(TVAlignment, "vtaTop", "vtaCenter", "vtaBottom")

enum TCellGradientDirection { GradientVertical, GradientHorizontal };
CLASSLIB_ENUM(TCellGradientDirection, "GradientVertical", "GradientHorizontal")

// The editor kinds a cell may get; stored as one byte.
enum TEditorType : uint8_t {
  edNormal,
  edSpinEdit,
  edComboEdit,
  edComboList,
  edEditBtn,
  edCheckBox,
  edDateEdit,
  edDateEditUpDown,
  edTimeEdit,
  edButton,
  edDataCheckBox,
  edNumeric,
  edPositiveNumeric,
  edFloat,
  edCapital,
  edMixedCase,
  edPassword,
  edUnitEditBtn,
  edLowerCase,
  edUpperCase,
  edFloatSpinEdit,
  edTimeSpinEdit,
  edDateSpinEdit,
  edNumericEditBtn,
  edFloatEditBtn,
  edCustom,
  edRichEdit,
  edNone,
  edUniEdit,
  edUniComboEdit,
  edUniComboList,
  edUniEditBtn,
  edUniMemo,
  edDateTimeEdit,
  edValidChars
};
CLASSLIB_ENUM(TEditorType, "edNormal", "edSpinEdit", "edComboEdit", "edComboList", "edEditBtn", "edCheckBox",
              "edDateEdit", "edDateEditUpDown", "edTimeEdit", "edButton", "edDataCheckBox", "edNumeric",
              "edPositiveNumeric", "edFloat", "edCapital", "edMixedCase", "edPassword", "edUnitEditBtn", "edLowerCase",
              "edUpperCase", "edFloatSpinEdit", "edTimeSpinEdit", "edDateSpinEdit", "edNumericEditBtn",
              "edFloatEditBtn", "edCustom", "edRichEdit", "edNone", "edUniEdit", "edUniComboEdit", "edUniComboList",
              "edUniEditBtn", "edUniMemo", "edDateTimeEdit", "edValidChars")

// What a cell's look adds to its brush and font: the gradient colours, the alignments, the
// word wrap and the gradient's direction. Callers preset it; the look hooks change it.
struct TCellVisuals {
  TColor ColorTo = clNone, MirrorColor = clNone, MirrorColorTo = clNone;
  TAlignment HAlign = taLeftJustify;
  TVAlignment VAlign = vtaTop;
  bool WordWrap = true;
  TCellGradientDirection GradientDirection = GradientVertical;
};

class TBaseGrid;
class TKsqGridUndoRedo;

CLASSLIB_EVENT(TGetDisplTextEvent, void(TObject* Sender, int ACol, int ARow, std::string& Value));
CLASSLIB_EVENT(TGetDisplWideTextEvent, void(TObject* Sender, int ACol, int ARow, std::wstring& Value));

// ---- TCellProperties ----------------------------------------------------------------------
// A cell's own looks, merge span, editor and attachments, kept in the grid's object slot of
// the cell and owned by the grid. Nothing it refers to (CellObject, GraphicObject, Control)
// is freed with it.
class TCellProperties : public TPersistent {
  CLASSLIB_CLASS(TCellProperties, TPersistent)
  // Marks the grid as holding properties objects.
  TCellProperties(TBaseGrid* owner, int col, int row);
  TCellProperties() : TCellProperties(nullptr, 0, 0) {}
  static void Publish(TPublisher<TCellProperties>& p);
  // From another properties object: merge state, owner cell, looks, editor, read-only, node
  // level and control; not the gradient's second colour and direction nor the attachments.
  void Assign(TPersistent* source) override;

  TBaseGrid* OwnerGrid() const { return ownerGrid_; }
  int OwnerCol() const { return ownerCol_; }
  void SetOwnerCol(int v) { ownerCol_ = v; }
  int OwnerRow() const { return ownerRow_; }
  void SetOwnerRow(int v) { ownerRow_ = v; }
  TObject* CellObject() const { return cellObject_; }
  void SetCellObject(TObject* v) { cellObject_ = v; }
  TObject* GraphicObject() const { return graphicObject_; }
  void SetGraphicObject(TObject* v) { graphicObject_ = v; }
  TBrushStyle BrushStyle() const { return brushStyle_; }
  void SetBrushStyle(TBrushStyle v) { brushStyle_ = v; }
  TColor BrushColor() const { return brushColor_; }
  void SetBrushColor(TColor v) { StoreAndRedraw(brushColor_, v); }
  TColor BrushColorTo() const { return brushColorTo_; }
  void SetBrushColorTo(TColor v) { StoreAndRedraw(brushColorTo_, v); }
  int FontSize() const { return fontSize_; }
  void SetFontSize(int v) { fontSize_ = v; }
  TColor FontColor() const { return fontColor_; }
  void SetFontColor(TColor v) { fontColor_ = v; }
  TFontStyles FontStyle() const { return fontStyle_; }
  void SetFontStyle(TFontStyles v) { fontStyle_ = v; }
  const std::string& FontName() const { return fontName_; }
  void SetFontName(const std::string& v) { fontName_ = v; }
  int CellSpanX() const { return cellSpanX_; }
  void SetCellSpanX(int v) { cellSpanX_ = v; }
  int CellSpanY() const { return cellSpanY_; }
  void SetCellSpanY(int v) { cellSpanY_ = v; }
  bool IsBaseCell() const { return isBaseCell_; }
  void SetIsBaseCell(bool v) { isBaseCell_ = v; }
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int v) { borderWidth_ = v; }
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor v) { borderColor_ = v; }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v) { alignment_ = v; }
  TVAlignment VAlignment() const { return vAlignment_; }
  void SetVAlignment(TVAlignment v) { StoreAndRedraw(vAlignment_, v); }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v) { StoreAndRedraw(wordWrap_, v); }
  int NodeLevel() const { return nodeLevel_; }
  void SetNodeLevel(int v) { nodeLevel_ = v; }
  TEditorType Editor() const { return editor_; }
  void SetEditor(TEditorType v) { editor_ = v; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v) { readOnly_ = v; }
  TCellGradientDirection GradientDirection() const { return gradientDirection_; }
  void SetGradientDirection(TCellGradientDirection v) { gradientDirection_ = v; }
  TControl* Control() const { return control_; }
  void SetControl(TControl* v) { control_ = v; }

  // The pass in which the range of this base cell was last painted through a covered cell.
  int PaintStamp = 0;
  // The footer's calculation: 0 none, 1 sum, 2 average, 3 count, 4 minimum, 5 maximum,
  // 7 custom; and the calculation's own object (not owned).
  uint8_t CalcKind = 0;
  TObject* CalcObject = nullptr;

  // The base cell of the range this cell (at col, row) belongs to, or the cell itself.
  TGridCoord ResolveBaseCell(int col, int row) const;

 private:
  template <class T>
  void StoreAndRedraw(T& field, T value);

  TBaseGrid* ownerGrid_;
  int ownerCol_, ownerRow_;
  TObject* cellObject_ = nullptr;
  TObject* graphicObject_ = nullptr;
  TBrushStyle brushStyle_ = bsSolid;
  TColor brushColor_ = clWindow, brushColorTo_ = clNone;
  int fontSize_ = 0;
  TColor fontColor_ = clWindowText;
  TFontStyles fontStyle_;
  std::string fontName_;
  int cellSpanY_ = -1, cellSpanX_ = -1;
  int borderWidth_ = 0;
  TColor borderColor_ = TColor(0);
  TAlignment alignment_ = taLeftJustify;
  TVAlignment vAlignment_ = vtaTop;
  bool wordWrap_ = true;
  bool isBaseCell_ = true;
  int nodeLevel_ = 0;
  TEditorType editor_ = edNormal;
  bool readOnly_ = false;
  TCellGradientDirection gradientDirection_ = GradientVertical;
  TControl* control_ = nullptr;
};

// ---- TBaseGrid ----------------------------------------------------------------------------
class TBaseGrid : public TStringGrid {
  CLASSLIB_CLASS(TBaseGrid, TStringGrid)
  explicit TBaseGrid(TComponent* owner);
  // Frees every cell's properties object (also past the counts) before the string grid goes.
  ~TBaseGrid() override;
  static void Publish(TPublisher<TBaseGrid>& p);

  // Published settings. The platform grid's own drawing and lines stay off whatever these
  // say: DefaultDrawing is kept for stored descriptions only, and the lines are drawn here.
  bool ActiveRowShow() const { return activeRowShow_; }
  void SetActiveRowShow(bool v) { activeRowShow_ = v; }
  TColor ActiveRowColor() const { return activeRowColor_; }
  void SetActiveRowColor(TColor v);
  bool DefaultDrawing() const { return defaultDrawing_; }
  void SetDefaultDrawing(bool v);
  int GridLineWidth() const { return gridLineWidth_; }
  void SetGridLineWidth(int v);
  TColor GridLineColor() const { return gridLineColor_; }
  void SetGridLineColor(TColor v);
  TColor GridFixedLineColor() const { return gridFixedLineColor_; }
  void SetGridFixedLineColor(TColor v);
  // Not owned; linking also points the undo list at this grid.
  TKsqGridUndoRedo* UndoRedo() const { return undoRedo_; }
  void SetUndoRedo(TKsqGridUndoRedo* v);
  TGetDisplTextEvent OnGetDisplText;
  TGetDisplWideTextEvent OnGetDisplWideText;

  // State the grid component sets.
  int PaintPass() const { return paintPass_; }
  // The last row is the floating footer's: painted plain, and its writes refresh the footer.
  bool FooterRowActive = false;
  // Rows 0 .. NormalRowCount-1 get the display hooks; rows beyond are scratch space.
  int NormalRowCount = 0;
  // The default of every new properties object's WordWrap.
  bool WordWrap = true;
  // False: the current cell is not painted as selected.
  bool ShowSelection = true;
  // 0 plain; 1, 2, 3 the gradient selection frames.
  uint8_t SelectionLook() const { return selectionLook_; }
  void SetSelectionLook(uint8_t v);
  // Set whenever a properties object is made; only the grid component clears it (after it
  // cleared every cell). While clear, FreePropertiesInRange has nothing to do.
  bool PropertiesCreated = false;

  // ---- Cell access ----
  // The base cell's text; rows below NormalRowCount pass through the display hooks.
  std::string GetCellText(int col, int row);
  // Into the base cell; cells with properties report the change and repaint their range.
  void SetCellText(int col, int row, const std::string& value);
  // Never null: made on first use from GetCellVisuals.
  TCellProperties* GetCellProperties(int col, int row);
  bool CellHasProperties(int col, int row) const { return PropertiesOf(col, row) != nullptr; }
  // Frees what the slot holds and keeps value (may be null).
  void ReplaceCellProperties(int col, int row, TCellProperties* value);
  TObject* GetAttachedObject(int col, int row) const;
  void SetAttachedObject(int col, int row, TObject* value);
  TObject* GetCellGraphic(int col, int row) const;
  static TObject* GraphicOfProperties(const TCellProperties* properties);
  void SetCellGraphic(int col, int row, TObject* value);
  // The string grid's own text and object of exactly this cell: no base cell, no hooks.
  std::string ReadRawCell(int col, int row) const { return Cells(col, row); }
  void WriteRawCell(int col, int row, const std::string& value) { SetCells(col, row, value); }
  TObject* ReadRawObject(int col, int row) const { return Objects(col, row); }
  void WriteRawObject(int col, int row, TObject* value) { SetObjects(col, row, value); }

  // ---- Freeing and detaching ----
  // Frees the properties object (not its graphic) and empties the slot.
  void FreeCellProperties(int col, int row);
  // Frees a properties object and the cell graphic it holds (null: nothing).
  static void FreeProperties(TCellProperties* properties);
  // Frees the properties objects of the range and the cell graphics they hold.
  void FreePropertiesInRange(int col1, int row1, int col2, int row2);
  void FreeAllProperties();
  // Empty the slots without freeing (a mover keeps the objects) and clear the texts.
  void DetachColumn(int col);
  void DetachRow(int row);
  void DetachCell(int col, int row);

  // ---- Merging ----
  TGridCoord ResolveBaseCell(int col, int row) const;
  // The range's size minus one in each direction, cut at the last column and row; (0, 0)
  // for a cell that is not merged.
  TGridCoord GetCellSpan(int col, int row) const;
  bool CellIsMerged(int col, int row) const;
  bool CellIsMergedPart(int col, int row) const;
  bool CellSpansColumns(int col, int row) const;
  bool CellSpansRows(int col, int row) const;
  bool CellIsBase(int col, int row) const;
  // True for a base cell or a cell that is not merged; base receives the base cell.
  bool TestBaseCell(int col, int row, TGridCoord& base) const;
  // Both rows reach into the same vertical ranges in every column where both do.
  bool RowsShareVerticalMerges(int row1, int row2) const;
  // Merges SpanX x SpanY cells from (col, row), splitting the ranges it overlaps first.
  // Refused (false, nothing changed) for spans below 1 and for a range leaving the grid.
  virtual bool MergeCellRange(int col, int row, int spanX, int spanY);
  virtual void SplitCellRange(int col, int row);

  // ---- Geometry and repainting ----
  // In client pixels, whole (a scrolled range may reach outside the client area); empty for a
  // cell outside the grid.
  TRect GetSpanRect(int col, int row);
  TSize GetSpanSize(int col, int row);
  TRect GetUnclippedCellRect(int col, int row);
  // Where a cell's content is painted in its span: inside its lines, but a fixed cell's content
  // keeps its left and top edges.
  TRect CellContentRect(const TRect& span, bool fixed) const;
  // A cell painted as a fixed one: in the fixed lines, or one the component makes fixed.
  bool IsPaintedFixed(int col, int row) { return col < FixedCols() || row < FixedRows() || IsFixedCell(col, row); }
  int64_t FixedColumnsWidth() const { return ColumnsWidth(0, FixedCols()); }
  int64_t FixedRowsTotalHeight() const { return RowsHeight(0, FixedRows()); }
  void RedrawCell(int col, int row);
  void RedrawMergedFixedRowCells();
  void RedrawMergedFixedColumnCells();
  // Puts the current cell on the base cell of the range it lies in.
  void MoveToBaseCell();

  // ---- What the grid component supplies ----
  virtual bool IsFixedCell(int col, int row);
  virtual int GetNodeIndent(int row);
  virtual bool HasNodes();
  // Draws the text centred on one line.
  virtual void DrawCellContent(TCanvas* canvas, int col, int row, TRect rect, TGridDrawState state);
  virtual void UpdateFooterRow() {}
  virtual void GetDisplayText(int col, int row, std::string& value);
  virtual void GetDisplayWideText(int col, int row, std::wstring& value);
  // The look a new properties object starts from: the grid's font and colour, no gradient.
  virtual void GetCellVisuals(int col, int row, TFont* font, TBrush* brush, TCellVisuals& visuals);
  // A text was written into a cell with properties; the coordinates are the base cell's.
  virtual void CellTextChanged(int, int) {}
  virtual bool HasCellBorderEvent() { return false; }
  // The full look for painting; the arguments keep what the caller set.
  virtual void GetCellAppearance(int col, int row, TGridDrawState& state, bool printing, bool useSelection,
                                 bool displayIndex, TBrush* brush, TFont* font, TCellVisuals& visuals);
  virtual int ToDisplayColumn(int col) { return col; }

  bool DoMouseWheelDown(TShiftState shift, POINT mousePos) override;
  bool DoMouseWheelUp(TShiftState shift, POINT mousePos) override;
  void ChangeScale(int m, int d) override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  void Paint() override;
  void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
  bool SelectCell(int col, int row) override;
  void TopLeftChanged() override;
  void KeyDown(WORD& key, TShiftState shift) override;

  TCellProperties* PropertiesOf(int col, int row) const;

 private:
  // The range a cell belongs to: its base and its last cell (both the cell itself when it is
  // not merged). Every merge query reads it, so they agree on what nonsense spans mean.
  struct TMergeRange {
    TGridCoord Base, Last;
    bool Merged() const { return !(Base == Last); }
  };
  TMergeRange MergeRangeOf(int col, int row) const;
  bool InGrid(int col, int row) const { return col >= 0 && row >= 0 && col < ColCount() && row < RowCount(); }
  // DrawCell's steps.
  void PaintFooterRow(const TRect& rect);
  void PaintThroughBase(TGridCoord base, const TRect& rect, TGridDrawState state);
  TRect FixedCellsClip(int col, int row, const TRect& span);
  void PaintBackground(TCanvas* canvas, int col, const TRect& span, TGridDrawState state, const TCellVisuals& visuals);
  void PaintSelectionFrame(TCanvas* canvas, int col, TRect span);
  void PaintLines(TCanvas* canvas, int col, const TRect& span, TGridDrawState state);
  // KeyDown's step out of a merged range before the platform's own step.
  void StepOutOfRange(WORD key);

  bool activeRowShow_ = false;
  TColor activeRowColor_ = clInfoBk;
  bool defaultDrawing_ = false;
  int gridLineWidth_ = 1;
  TColor gridLineColor_ = clSilver, gridFixedLineColor_ = clGray;
  int paintPass_ = 1;
  uint8_t selectionLook_ = 0;
  TKsqGridUndoRedo* undoRedo_ = nullptr;
};

// ---- Undo and redo ------------------------------------------------------------------------
// One change (Col and Row of the cell) or a sequence marker (Col = Row = -1, empty texts).
class TUndoRedoItem : public TCollectionItem {
  CLASSLIB_CLASS(TUndoRedoItem, TCollectionItem)
  explicit TUndoRedoItem(TCollection* collection) : TCollectionItem(collection) {}
  static void Publish(TPublisher<TUndoRedoItem>& p);
  int Row = 0, Col = 0;
  std::string Value, OrigValue;
  bool SequenceStart = false, SequenceStop = false;
};

class TUndoRedoCollection : public TCollection {
  CLASSLIB_CLASS(TUndoRedoCollection, TCollection)
  TUndoRedoCollection() : TCollection(TUndoRedoItem::StaticClass()) {}
  TUndoRedoItem* Items(int index) const { return static_cast<TUndoRedoItem*>(TCollection::Items(index)); }
};

CLASSLIB_EVENT(TKsqGridUndoRedoEvent, void(TObject* Sender, TBaseGrid* Grid, int Col, int Row,
                                           const std::string& OrigValue, const std::string& NewValue));

// The change list of the cell edits a grid makes for the user. Nothing here replays it:
// OnUndo and OnRedo are stored settings.
class TKsqGridUndoRedo : public TComponent {
  CLASSLIB_CLASS(TKsqGridUndoRedo, TComponent)
  explicit TKsqGridUndoRedo(TComponent* owner);
  ~TKsqGridUndoRedo() override;
  static void Publish(TPublisher<TKsqGridUndoRedo>& p);

  // The oldest entry goes first when MaxLevel entries or more are kept (0: no limit).
  virtual void RegisterChange(int col, int row, const std::string& newValue, const std::string& origValue);
  // Sequence markers are never trimmed, so a list may hold more than MaxLevel entries.
  virtual void BeginChangeGroup();
  virtual void EndChangeGroup();

  TUndoRedoCollection* Items() const { return items_.get(); }
  TBaseGrid* Grid() const { return grid_; }
  void SetGrid(TBaseGrid* grid);
  // The number of entries after the last addition.
  int Level() const { return level_; }
  int MaxLevel = 0;
  TKsqGridUndoRedoEvent OnUndo, OnRedo;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TUndoRedoItem* Append(int col, int row);
  std::unique_ptr<TUndoRedoCollection> items_;
  TBaseGrid* grid_ = nullptr;
  int level_ = 0;
};

template <class T>
void TCellProperties::StoreAndRedraw(T& field, T value) {
  field = value;
  if (ownerGrid_) ownerGrid_->RedrawCell(ownerCol_, ownerRow_);
}
