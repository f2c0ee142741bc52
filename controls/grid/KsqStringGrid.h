// The grid component of the programmer's windows: the base grid with its owned objects (each
// declared in the header of its concern; KsqGrid.h lists them), its life cycle (construction
// in a fixed order, window creation with the grid timer, loading from a stored form,
// assignment, destruction), the event dispatchers, column widths kept in the registry or an
// INI file, and the unit's start-up.
//
// Units: KsqGrid.cpp the life cycle and the published vocabulary, KsqGridSettings.cpp the
// settings objects, KsqGridCellGraphic.cpp the cell graphic, KsqGridEvents.cpp the event
// dispatchers and cell-level services, KsqGridColumnSize.cpp column-width persistence,
// KsqGridUnit.cpp the unit's start-up and shutdown. The features that build on this one
// (hidden rows, scrolling, painting, editing, sorting, clipboard ...) join as units of their
// own; their owned objects join the construction order where the comments below say.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BaseGrid.h"
#include "ExtCtrls.h"
#include "KsqGridCellGraphic.h"
#include "KsqGridEvents.h"
#include "KsqGridLooks.h"
#include "KsqObj.h"
#include "KsqStyleIF.h"
#include "MiniHtml.h"

class TKsqStringGrid;
class TKsqStringGridCheck;
class TKsqHintInfo;
class THTMLPictureCache;
class TPictureContainer;
class TCustomImageList;
class TCustomIniFile;
// The owned objects and windows of each concern, declared in its own header.
class TCellNode;
class TSizeWhileTyping;
class TMouseActions;
class TColumnSize;
class TNavigation;
class THTMLSettings;
class TPrintSettings;
class TDragScrollOptions;
class TControlLook;
class TSortSettings;
class TShowModified;
class TSearchFooter;
class TSearchPanel;
class TDragDropSettings;
class TGridDropSource;
class TGrouping;
class TBackGround;
class TBands;
class TGridProgressAppearance;
class TFloatingFooter;
class TFooterPanel;
class TBalloonSettings;
class THTMLHintWindow;
class TFilter;
class TFilterData;
class TFilterDropDown;
class TDropList;
class TGridItem;
class TKsqInplaceEdit;
class TGridEditors;
class TKsqGridButton;
class TCustomRichEdit;
// The clipboard's decoded cell block (KsqGridExchange.h).
struct TCellBlock;
struct TBlockCell;
struct TRepeatedBlock;

class TGridDropTarget;
// Releases the grid's drop target: revokes a registration still held and clears the
// target's reference to the grid, so a drop arriving later finds no grid.
struct TGridDropTargetRelease {
  void operator()(TGridDropTarget* target) const;
};

// ---- Controls over cells -------------------------------------------------------------------
// A control kept over a cell (real column and row): it follows the cell as the grid scrolls
// and hides with its row or column. The grid's CellControls list owns the entries.
class TCellControlEntry : public TObject {
  CLASSLIB_CLASS(TCellControlEntry, TObject)
  TCellControlEntry() = default;
  TCellControlEntry(int col, int row, TControl* control) : Col(col), Row(row), Control(control) {}
  int Col = 0, Row = 0;
  TControl* Control = nullptr;
};

// The grid's misuse errors: typed cells that hold no such value, rows and columns outside.
CLASSLIB_EXCEPTION(EKsqGridError, Exception)

// ---- The unit's start-up ------------------------------------------------------------------
// StartKsqGridUnit and EndKsqGridUnit: KsqGridUnit.h.
UINT GridCellsClipboardFormat();
UINT GridEditDoneMessage();
bool GridHasDatePickers();
// The date pickers need common controls 4.70 or later; version is major * 65536 + minor,
// -1 when the library has no version.
bool DatePickersSupported(int version);
// The cursor over links; every grid's construction sets it.
extern TCursor GridLinkCursor;
// Adds WS_EX_TRANSPARENT to the window's extended style, keeping the rest.
void SetWindowTransparentStyle(HWND window);

// ---- TKsqStringGrid -----------------------------------------------------------------------
// A pop-up of the grid's (arrow, moved header) shown at a screen rectangle or hidden,
// without taking the activation.
void ShowGridPopup(TWinControl* popup, const TRect& screen, bool show);
// The same with the pop-up's own size, its top-left corner at the screen point.
void ShowGridPopupAt(TWinControl* popup, POINT screen, bool show);

class TKsqStringGrid : public TBaseGrid, public IStyledComponent {
  CLASSLIB_CLASS(TKsqStringGrid, TBaseGrid)
  explicit TKsqStringGrid(TComponent* owner);
  ~TKsqStringGrid() override;
  static void Publish(TPublisher<TKsqStringGrid>& p);
  // From another grid only: settings, structure, sizes and options.
  void Assign(TPersistent* source) override;

  std::string Version() const;
  void SetVersion(const std::string&) {}
  // In the form designer: no editors, no column widths kept, no resize chain.
  bool InDesigner() const;

  // ---- Settings objects (setting copies) ----
  TNavigation* Navigation() const { return navigation_.get(); }
  void SetNavigation(TNavigation* v);
  TMouseActions* MouseActions() const { return mouseActions_.get(); }
  void SetMouseActions(TMouseActions* v);
  TColumnSize* ColumnSize() const { return columnSize_.get(); }
  void SetColumnSize(TColumnSize* v);
  TCellNode* CellNode() const { return cellNode_.get(); }
  void SetCellNode(TCellNode* v);
  TSizeWhileTyping* SizeWhileTyping() const { return sizeWhileTyping_.get(); }
  void SetSizeWhileTyping(TSizeWhileTyping* v);
  THTMLSettings* HTMLSettings() const { return htmlSettings_.get(); }
  void SetHTMLSettings(THTMLSettings* v);
  TPrintSettings* PrintSettings() const { return printSettings_.get(); }
  void SetPrintSettings(TPrintSettings* v);
  TDragScrollOptions* DragScrollOptions() const { return dragScrollOptions_.get(); }
  void SetDragScrollOptions(TDragScrollOptions* v);
  TKsqHintInfo* OfficeHint() const { return officeHint_.get(); }
  void SetOfficeHint(TKsqHintInfo* v);
  // Not owned; forgotten when it is removed.
  TKsqStringGridCheck* CellChecker() const { return cellChecker_; }
  void SetCellChecker(TKsqStringGridCheck* v);

  // ---- Structure ----
  // The platform's setters, remembering the largest counts (the destructor clears up to
  // them) and keeping every row a normal one for the display hooks.
  void SetColCount(int v);
  void SetRowCount(int v);
  int MaxRowCount() const { return maxRowCount_; }
  // The height is cut to whole rows when the bounds are set; setting it applies it at once.
  bool IntegralHeight() const { return integralHeight_; }
  void SetIntegralHeight(bool v);
  bool FixedRowAlways = false, FixedColAlways = false;
  // Written into row 0 and column 0 (with the fixed rows and columns) at each change.
  TStringList* ColumnHeaders() const { return columnHeaders_.get(); }
  void SetColumnHeaders(TStringList* v);
  TStringList* RowHeaders() const { return rowHeaders_.get(); }
  void SetRowHeaders(TStringList* v);
  TStringList* LookupItems() const { return lookupItems_.get(); }
  void SetLookupItems(TStringList* v) { lookupItems_->Assign(v); }
  // The list in which the column order is kept, made 0 .. ColCount-1 again.
  TIntList* ColumnOrder() const { return columnOrder_.get(); }
  void ResetColumnOrder();
  // One row at the end (before a shown floating footer), emptied.
  virtual void AddRow();

  // ---- Looks kept for painting ----
  bool GetWordWrap() const { return WordWrap; }
  void SetWordWrap(bool v);
  bool GetShowSelection() const { return ShowSelection; }
  void SetShowSelection(bool v);
  bool ActiveCellShow() const { return activeCellShow_; }
  void SetActiveCellShow(bool v) { StoreAndInvalidate(activeCellShow_, v); }
  TColor ActiveCellColor() const { return activeCellColor_; }
  void SetActiveCellColor(TColor v) { StoreAndInvalidate(activeCellColor_, v); }
  TColor ActiveCellColorTo() const { return activeCellColorTo_; }
  void SetActiveCellColorTo(TColor v) { StoreAndInvalidate(activeCellColorTo_, v); }
  TFont* ActiveCellFont() const { return activeCellFont_.get(); }
  void SetActiveCellFont(TFont* v);
  TFont* FixedFont() const { return fixedFont_.get(); }
  void SetFixedFont(TFont* v) { fixedFont_->Assign(v); }
  // The row indicator's bitmap; setting copies it and repaints the current row's header.
  TBitmap* RowIndicator() const { return rowIndicator_.get(); }
  void SetRowIndicator(TBitmap* v);
  std::string FloatFormat = "%.2f";
  TEditorType DefaultEditor = edNormal;
  std::string CheckedText = "Y", UncheckedText = "N";
  char PasswordChar = '*';
  // The cell selection sets it just before it switches goEditing: that one repaint is left
  // out.
  bool SkipNextInvalidate = false;
  TGridRect GetSelectionRect() const { return Selection(); }
  void SetSelectionRect(const TGridRect& r);

  // ---- Cell services ----
  std::wstring GetCellWideText(int col, int row);
  // Into exactly this cell, without the base cell or the text-changed hook.
  void SetCellWideText(int col, int row, const std::wstring& value);
  // True, with the balloon's title, text and icon, when the cell's graphic is a balloon.
  bool GetCellBalloon(int col, int row, std::string& title, std::string& text, uint8_t& icon);
  // The control itself when it is a form, else the nearest form among its parents.
  static TCustomForm* FindOwnerForm(TControl* control);

  // ---- Column widths ----
  // "Col0", "Col1" ... in ColumnSize.Section of the INI file or registry key ColumnSize.Key;
  // nothing at design time or without a key or section. Stored widths outside 0..32767 are
  // not taken.
  void SaveColumnWidths();
  void LoadColumnWidths();

  // ---- Event dispatchers ----
  virtual void DoCanEditCell(int col, int row, bool& canEdit);
  virtual void DoGetCellHint(int col, int row, std::string& hint, std::wstring& wideHint);
  virtual void DoGetCellColor(int col, int row, TFont* font, TBrush* brush, TGridDrawState state);
  virtual void DoGetCellPrintColor(int col, int row, TGridDrawState state, TBrush* brush, TFont* font);
  virtual void DoGetCellBorder(int col, int row, TCellBorders& borders, TPen* pen);
  virtual void DoGetCellPrintBorder(int col, int row, TCellBorders& borders, TPen* pen);
  virtual void DoGetAlignment(int col, int row, TAlignment& hAlign, TVAlignment& vAlign);
  virtual void DoGetEditorType(int col, int row, TEditorType& editor);
  virtual void DoGetDropDownType(int col, int row, TEditorType& editor);
  virtual void DoIsFixedCell(int col, int row, bool& isFixed);
  virtual void DoCanEdit(int col, int row, bool& canEdit);
  virtual void DoIsPasswordCell(int col, int row, bool& isPassword);
  virtual void DoGetWordWrap(int col, int row, bool& wordWrap);
  virtual bool HasComboBox(int col, int row);
  virtual bool HasSpinEdit(int col, int row);
  virtual void DoGetCheckTrue(int col, int row, std::string& value);
  virtual void DoGetCheckFalse(int col, int row, std::string& value);
  virtual bool DoGetColumnFilter(int col);
  TStringList* ColumnFilter() const { return columnFilter_.get(); }

  // ---- Hidden rows and columns (KsqGridHidden.cpp) ----
  // Display rows are the platform grid's own indexes; real rows count the hidden ones too.
  int GetTopRow() const { return TopRow(); }
  int GetRow() const { return Row(); }
  // The platform's move, then OnRowUpdate when the row differs from the last one reported,
  // then the selection into the disjunct row flags when those are on.
  void SetRow(int row);
  int RealRowIndex(int displayRow) const;
  int RowToReal(int displayRow) const { return RealRowIndex(displayRow); }
  int DisplayRowIndex(int realRow) const;
  int RowToDisplay(int realRow) const { return DisplayRowIndex(realRow); }
  int HiddenRowTotal() const { return hiddenRows_->Count(); }
  bool RowIsHidden(int realRow) const;
  // The same test through a list of the hidden rows made on the first call of a loop.
  bool RowIsHiddenCached(int realRow, std::unique_ptr<TIntList>& cache) const;
  // Real rows; a reversed range, or one outside the grid, hides or shows nothing.
  void HideRowRange(int fromRow, int toRow);
  void ShowRowRange(int fromRow, int toRow);
  // Display rows, hidden as one batch (sorted, without repeats, cut to the grid's rows).
  void HideRowBatch(const TIntList& rows);
  // Shows the rows of the latest batch again where their real indexes put them, except those
  // a row range has covered since, which stay hidden with the range; batches count from 1.
  void RestoreRowBatch();
  TCollection* HiddenRows() const { return hiddenRows_.get(); }
  int MapRealToDisplayColumn(int col) const;
  int MapDisplayToRealColumn(int col) const;
  int ToRealColumn(int col) const { return MapDisplayToRealColumn(col); }
  int ToDisplayColumn(int col) override { return MapRealToDisplayColumn(col); }
  int RealCurrentColumn() const { return MapDisplayToRealColumn(Col()); }
  bool IsHiddenColumn(int col) const;
  int HiddenColumnCount() const { return hiddenColCount_; }
  int TotalColumnCount() const { return ColCount() + hiddenColCount_; }
  // Columns every sort comparison treats as equal; filled by the application.
  TIntList* UnsortedColumns() const { return unsortedColumns_.get(); }
  bool ColumnIsUnsorted(int col) const { return unsortedColumns_->HasValue(col); }
  // The whole grid, fixed and footer cells included, is copied and streamed.
  int ExportFirstCol() const { return 0; }
  int ExportFirstRow() const { return 0; }
  int ExportLastCol() const { return ColCount() - 1; }
  int ExportLastRow() const { return RowCount() - 1; }
  int ExportColCount() const { return ColCount(); }
  int ExportRowCount() const { return RowCount(); }
  // -1, -1 outside the cells.
  void ScreenPointToCell(POINT screen, int& col, int& row);
  // Within 3 pixels of a column border in the first rows, or of a row border in the first
  // columns, as the sizing options allow.
  bool IsOnSizingEdge(int x, int y);
  TRowUpdateEvent OnRowUpdate;

  // ---- Scrolling and sizing (KsqGridScroll.cpp, KsqGridSizing.cpp) ----
  TScrollStyle GetScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle v);
  TScrollBarAlways ScrollBarAlways() const { return scrollBarAlways_; }
  void SetScrollBarAlways(TScrollBarAlways v);
  TScrollType ScrollType() const { return scrollType_; }
  void SetScrollType(TScrollType v);
  TColor ScrollColor() const { return scrollColor_; }
  void SetScrollColor(TColor v);
  // The system's vertical scroll-bar width after construction.
  int ScrollWidth() const { return scrollWidth_; }
  void SetScrollWidth(int v);
  bool ScrollProportional() const { return scrollProportional_; }
  void SetScrollProportional(bool v);
  bool ScrollSynch = false;
  TScrollHintType ScrollHints = shNone;
  TColor HintColor = clInfoBk;
  // The flat scroll bars of the common controls, bound by name at each call: without the
  // library or the function nothing happens and the standard bars stay.
  bool FlatScrollBarsActive() const { return flatActive_; }
  void InitFlatScrollBars();
  void DoneFlatScrollBars();
  void CallFlatSetScrollInfo(int bar, const SCROLLINFO& info, bool redraw);
  void CallFlatSetScrollProp(int index, int value, bool redraw);
  void CallFlatShowScrollBar(int bar, bool show);
  void ApplyFlatScrollStyle();
  void ApplyFlatScrollColor();
  void ApplyFlatScrollWidth();
  void RefreshFlatVertBar();
  void RefreshFlatHorzBar();
  void SetupFlatScrollBars();
  void UpdateScrollBarsAlways(bool force);
  void UpdateProportionalHorz();
  void UpdateProportionalVert();
  // -1: the last column. An index at or past ColCount raises Exception.
  void StretchColumn(int col);
  virtual void DoUpdateColumnSize(int col, int& width) { OnUpdateColumnSize(this, col, width); }
  virtual void DoUpdateAutoColumnSize(int col, int& width) { OnUpdateColumnSize(this, col, width); }
  TDragScrollDirections DragScrollDirections() const { return dragScrollDirections_; }
  TTimer* DragScrollTimer() const { return dragScrollTimer_; }
  TDragScrollEvent OnDragScroll;
  TScrollHintEvent OnScrollHint;
  TEndColumnSizeEvent OnEndColumnSize;
  TEndRowSizeEvent OnEndRowSize;
  TUpdateColumnSizeEvent OnUpdateColumnSize;

  // ---- Cell painting (KsqGridPaint.cpp, KsqGridPaintText.cpp, KsqGridAppearance.cpp) ----
  bool Flat() const { return flat_; }
  void SetFlat(bool v);
  TColor SelectionColor() const { return selectionColors_.From; }
  void SetSelectionColor(TColor v) { StoreChanged(selectionColors_.From, v); }
  TColor SelectionColorTo() const { return selectionColors_.To; }
  void SetSelectionColorTo(TColor v) { StoreChanged(selectionColors_.To, v); }
  TColor SelectionMirrorColor() const { return selectionColors_.Mirror; }
  void SetSelectionMirrorColor(TColor v) { StoreChanged(selectionColors_.Mirror, v); }
  TColor SelectionMirrorColorTo() const { return selectionColors_.MirrorTo; }
  void SetSelectionMirrorColorTo(TColor v) { StoreChanged(selectionColors_.MirrorTo, v); }
  TColor SelectionTextColor() const { return selectionTextColor_; }
  void SetSelectionTextColor(TColor v) { StoreChanged(selectionTextColor_, v); }
  bool SelectionRectangle() const { return selectionRectangle_; }
  void SetSelectionRectangle(bool v) { StoreChanged(selectionRectangle_, v); }
  bool SelectionResizer() const { return selectionResizer_; }
  void SetSelectionResizer(bool v) { StoreChanged(selectionResizer_, v); }
  bool SelectionRTFKeep = false;
  TColor URLColor() const { return urlColor_; }
  void SetURLColor(TColor v);
  bool URLShow() const { return urlShow_; }
  void SetURLShow(bool v);
  bool URLFull() const { return urlFull_; }
  void SetURLFull(bool v);
  bool EnableHTML = true, EnhTextSize = false, Multilinecells = false, AutoNumAlign = false, HideFocusRect = false;
  TVAlignment VAlignment() const { return vAlignment_; }
  void SetVAlignment(TVAlignment v);
  // Not owned; forgotten when they are removed. Setting the images does not repaint.
  TCustomImageList* GridImages() const { return gridImages_; }
  void SetGridImages(TCustomImageList* v);
  TPictureContainer* PictureContainer() const { return pictureContainer_; }
  void SetPictureContainer(TPictureContainer* v);
  // The text margin inside every cell, and the zoom step added to every painted font size.
  TPoint CellMargin{2, 2};
  int ZoomTotal = 0;
  // The mouse keeps these: the fixed cell under the pointer, the pressed states, the column
  // being moved and a disjunct selection being made with Ctrl held.
  THoverFixedCells HoverFixedCells = hfNone;
  TGridCoord HoverFixedCell{-1, -1};
  bool LeftButtonDown = false, FixedDropDownPressed = false, DisjunctMouseSelecting = false;
  int MovingColumn = -1;
  // The grid's copies of the fixed-cell colours the painting reads.
  const TFixedCellColors& FixedColors(TFixedColorSet set) const { return fixedColors_[set]; }
  void TakeFixedColor(TFixedColorSet set, TColor TFixedCellColors::*part, TColor v);
  // The text width of the last painted cell, and what the last painted markup cell laid out
  // (its anchors and form controls, for the mouse).
  int LastTextWidth() const { return lastTextWidth_; }
  const TMiniHtmlExResults& LastMarkup() const { return lastMarkup_; }
  void DrawCellContent(TCanvas* canvas, int col, int row, TRect rect, TGridDrawState state) override;
  void GetCellAppearance(int col, int row, TGridDrawState& state, bool printing, bool useSelection, bool displayIndex,
                         TBrush* brush, TFont* font, TCellVisuals& visuals) override;
  struct TCellAlignment {
    TAlignment HAlign;
    TVAlignment VAlign;
  };
  TCellAlignment GetCellAlignment(int col, int row);
  virtual void GetFormattedCellText(int col, int row, std::string& text);
  // The text painting and measuring lay out: the formatted text, a formula's as the formula
  // hook calculates it.
  void GetShownCellText(int col, int row, std::string& text);
  // A formula cell's text (one starting with "=") replaced by what CalcFormula makes of it.
  void EvaluateFormula(int col, int row, std::string& text);
  void GetCellFont(int col, int displayCol, int row, TBrush* brush, TFont* font);
  // The size a cell's text takes as painting lays it out, keeping clear of reservedRight pixels
  // at the cell's right (where a scroll bar cell's bar takes them from the text).
  void GetCellTextSize(int col, int displayCol, int row, TPoint& size, int reservedRight, bool wrapToWidth);
  void GetCellTextSizeAt(int col, int row, TPoint& size, int reservedRight, bool wrapToWidth);
  // A rich text cell (displayed column) painted as the rich edit lays its text out.
  void DrawRichTextCell(int col, int row, const TRect& rect, TCanvas* canvas);
  // A cell's text into a rich edit (rich text as what it describes, other text as it is), and
  // a rich edit's content as rich text.
  void LoadRichText(int col, int row, TCustomRichEdit* rich);
  std::string SaveRichText(TCustomRichEdit* rich);
  TCustomCellDrawEvent OnCustomCellDraw;
  TGridGradientEvent OnGetCellGradient;
  TGridBorderPropEvent OnGetCellBorderProp;
  TFloatFormatEvent OnGetFloatFormat;

  // ---- Looks (KsqGridLook.cpp) ----
  TGridLook Look() const { return look_; }
  void SetLook(TGridLook v);
  // The preset of a style; tsCustom and tsTerminal only reset the selection colours.
  void SetComponentStyle(TKsqStyle style);
  void ApplyComponentStyle(TKsqStyle style) override { SetComponentStyle(style); }
  // Unchanged for glCustom.
  static void GetLookName(TGridLook look, std::string& name);
  bool AutoThemeAdapt() const { return autoThemeAdapt_; }
  void SetAutoThemeAdapt(bool v);
  // 4 on Vista or later; else 1 "NormalColor", 2 "HomeStead", 3 "Metallic" of an active
  // theme, 0 for any other.
  int GetThemeScheme();
  void ApplyThemeScheme(int scheme);
  TControlLook* ControlLook() const { return controlLook_.get(); }
  void SetControlLook(TControlLook* v);
  TSearchFooter* SearchFooter() const { return searchFooter_.get(); }
  void SetSearchFooter(TSearchFooter* v);
  TSortSettings* SortSettings() const { return sortSettings_.get(); }
  TDragDropSettings* DragDropSettings() const { return dragDropSettings_.get(); }
  void SetDragDropSettings(TDragDropSettings* v);
  void SetSortSettings(TSortSettings* v);

  // ---- Typed cells, graphics and nodes (KsqGridCells.cpp) ----
  int GetIntegerCell(int col, int row);
  void SetIntegerCell(int col, int row, int value);
  double GetFloatCell(int col, int row);
  // Counting the hidden rows: row is a real row.
  double GetFloatCellAllRows(int col, int row);
  void SetFloatCell(int col, int row, double value);
  void SetDateCell(int col, int row, TDateTime value);
  virtual TCellGraphic* GetCellGraphic(int col, int row);
  virtual TCellType GetCellType(int col, int row);
  bool HasCheckBox(int col, int row);
  TCellGraphic* NewCellGraphic(int col, int row);
  bool DropCellGraphic(int col, int row);
  bool DropCellGraphicOfType(int col, int row, TCellType type);
  TIntList* CellImageIndexList(int col, int row);
  intptr_t CellGraphicSortKey(int col, int row);
  // The width and height the cell's graphic needs.
  virtual TPoint CellGraphicExtent(int col, int row);
  int GetNodeIndent(int row) override;

  // ---- Background, bands, cell graphics and cell controls (KsqGridBackground.cpp,
  // KsqGridGraphics.cpp, KsqGridGlyphs.cpp, KsqGridCheckRadio.cpp) ----
  TBackGround* BackGround() const { return backGround_.get(); }
  void SetBackGround(TBackGround* v);
  TBands* Bands() const { return bands_.get(); }
  void SetBands(TBands* v);
  TGridProgressAppearance* ProgressAppearance() const { return progressAppearance_.get(); }
  void SetProgressAppearance(TGridProgressAppearance* v);
  // The client area right of the last column and below the last row.
  void PaintBackgroundOutsideCells();
  // The band colour of a cell, clNone where bands do not colour it.
  TColor BandColor(int col, int row, bool printing);
  // The cell's graphic (null when none) with where it goes and the room it takes.
  TCellGraphic* GetCellGraphicLayout(int col, int row, TCellVAlign& vAlign, TCellHAlign& hAlign, bool& textBeside,
                                     int& height, int& width);
  void DrawCheckGlyph(TCanvas* canvas, const TRect& r, bool checked, TGridControlStyle style, bool enabled);
  void DrawRadioGroup(TCanvas* canvas, const TRect& r, double scale, TGridControlStyle style, int col, int row,
                      bool cellSelected, TStrings* items, bool disabled, bool horizontal, int index, int count);
  // Cell kinds; all but the graphic itself follow merged cells to their base cell.
  bool HasRadio(int col, int row);
  bool HasRadioButton(int col, int row);
  bool HasButton(int col, int row);
  bool IsWideCell(int col, int row);
  // Check boxes: the state of a real row (hidden rows included); a displayed row to set.
  bool GetCheckBoxState(int col, int realRow, bool& state);
  bool SetCheckBoxState(int col, int row, bool state);
  // A user toggle needs an editable cell unless ControlLook.CheckAlwaysActive.
  virtual bool ToggleCheckBox(int col, int row, bool user);
  virtual bool SelectRadioButton(int col, int row, bool user);
  void CheckAll(int col);
  void UnCheckAll(int col);
  bool IsCheckBoxHit(int col, int row, int y, int x);
  bool GetRadioIndex(int col, int row, int& index);
  bool SetRadioIndex(int col, int row, int index);
  TStrings* GetRadioItems(int col, int row);
  void NextRadioItem(int col, int row, bool user);
  bool SetRadioButtonState(int col, int row, bool state);
  void SetRadioButtonColumn(int col, int row);
  // A displayed column: the pressed look of buttons, and where a button lies.
  void SetCellGraphicState(int col, int row, bool state);
  TRect GetButtonRect(int col, int row);
  bool GetCommentText(int col, int row, std::string& text);
  bool IsScrollBarCell(int col, int row);
  bool IsScrollBarCellTracking(int col, int row);
  void SetScrollBarPosition(int col, int row, int position);
  int GetScrollBarPosition(int col, int row);
  void SetScrollBarRange(int col, int row, int minimum, int maximum);
  void GetScrollBarRange(int col, int row, int& minimum, int& maximum);
  // The grid's one cell scroll bar, a system scroll bar laid over the scroll bar cell under
  // the pointer (made when first needed): it moves its cell by line, page and thumb, the cell
  // keeps the position, and OnScrollCell (real column, row) reports each move.
  TScrollBar* CellScrollBar() const { return cellScrollBar_; }
  TScrollCellEvent OnScrollCell;
  void GetCellErrorRange(int col, int row, int& from, int& length);
  // Picks the radio item under a point given from the cell's top left.
  void ClickRadioGroup(int col, int row, int dy, int dx);
  TCheckBoxClickEvent OnCheckBoxClick, OnCheckBoxMouseUp;
  TRadioClickEvent OnRadioClick, OnRadioMouseUp;
  TRadioButtonClickEvent OnRadioButtonClick;
  TButtonClickEvent OnButtonClick;
  // The cell button held down by the mouse, (-1, -1) when none.
  TGridCoord PressedButtonCell{-1, -1};

  // ---- Automatic sizing (KsqGridAutoSize.cpp) ----
  // Limits of the widths and heights set from contents (0: none); loading from a stored form
  // makes the lower ones 10 and the default row height.
  int MinAutoColWidth = 0, MaxAutoColWidth = 0, MinAutoRowHeight = 0, MaxAutoRowHeight = 0;
  // Switching it on fits the normal columns with 10 pixels to spare.
  bool GetAutoSize() const { return fitColumnsOnAutoSize_; }
  void SetAutoSize(bool v) override;
  void AutoSizeColumns(bool doFixedCols, int extra);
  void AutoSizeColumn(int col);
  // A displayed column; with onlyGrow it is never narrowed.
  void FitColumnToText(int col, bool onlyGrow);
  void FitRowToContent(int row, bool onlyGrow);
  void FitRowHeight(int row, int extra);
  void SizeRowToLines(int row, int lines, int extra);
  void SizeWhileTypingKeyUp();
  void SizeRowForLineBreak(const std::string& editText);

  // ---- Cell hints, the sizing hint and balloons (KsqGridHints.cpp) ----
  bool HintShowCells = false, HintShowLargeText = false, HintShowSizing = false, HTMLHint = false, AnchorHint = false;
  TBalloonSettings* Balloon() const { return balloon_.get(); }
  void SetBalloon(TBalloonSettings* v);
  // The cell of the last computed hint and of the last balloon, (-1, -1) when none.
  TGridCoord HintCell{-1, -1}, BalloonCell{-1, -1};
  bool SizingHintShown = false;
  HWND BalloonWindow() const { return balloonWindow_; }
  // Fills the hint's text, place, window class and colour for the cell under its point.
  void GetCellHint(std::string& hint, bool& canShow, THintInfo& info);
  void ShowSizingHint(const std::string& text, POINT screen);
  void HideSizingHint();
  void CreateBalloon();
  void DestroyBalloon();
  void BalloonChanged(TObject* sender);
  void AddBalloonTool(int icon, const std::string& text, const std::string& title);
  // What a balloon shows for a cell.
  void BalloonTextOfCell(int col, int row, std::string& title, std::string& text, int& icon);
  ksq_grid::TAnchorHintEvent OnAnchorHint;
  TCellBalloonEvent OnCellBalloon;

  // ---- Row nodes (KsqGridNodes.cpp) ----
  // Rows are displayed rows unless named real.
  int NodeCount = 0;
  // Set while ContractNode runs: a cell selection then moves freely.
  bool NodeOperationBusy = false;
  bool HasNodes() override;
  void AddNode(int realRow, int span);
  void RemoveNode(int realRow);
  void RemoveAllNodes();
  bool IsNode(int row);
  bool IsSummaryRow(int row);
  bool IsNodeContracted(int row);
  // -1 for rows that are no nodes (GetNodeInsertedRows: 0).
  int GetNodeLevel(int row);
  int GetNodeSpan(int row);
  int GetNodeInsertedRows(int row);
  void AddNodeSpan(int row, int delta);
  void AddNodeInsertedRows(int row, int delta);
  void ExpandNode(int realRow);
  void ExpandNodeRow(int realRow);
  void ContractNode(int realRow);
  void ExpandAll();
  void ContractAll();
  // The node of a node row is itself; -1 outside every node.
  int GetParentNode(int row);
  void InsertNodeRow(int realRow, int offset);
  void RemoveNodeRow(int realRow);
  void InsertRowOutsideNode(int realRow);
  void RemoveRowOutsideNode(int row);
  bool IsNodeHit(int row, int x);
  // 0 a node row, 1 a row whose line ends, 2 a row whose line goes on.
  int GetTreeLineKind(int row);
  void MarkSummaryRow(int realRow);
  TNodeAllowEvent OnBeforeExpandNode, OnBeforeContractNode;
  TNodeClickEvent OnExpandNode, OnContractNode;

  // ---- The floating footer (KsqGridFooter.cpp) ----
  TFloatingFooter* FloatingFooter() const { return floatingFooter_.get(); }
  void SetFloatingFooter(TFloatingFooter* v);
  TFooterPanel* FooterPanel() const { return footerPanel_; }
  // The last row is the footer's (FooterRowActive): the grid leaves it to the panel.
  bool HideLastRow() const { return FooterRowActive; }
  // Set while the panel draws grid cells.
  bool PaintingFooter = false;
  TFooterPaintEvent OnFooterPaint;
  TNotifyEvent OnCreatedFloatingFooter;

  // ---- Selection, repainting and highlighting (KsqGridSelection.cpp) ----
  // Rows and columns outside the grid raise EKsqGridError.
  bool IsRowSelected(int row);
  bool IsColSelected(int col);
  void SetDisjunctRow(int row, bool select);
  void SetDisjunctCol(int col, bool select);
  void ClearDisjunctRows();
  void ClearDisjunctCols();
  void SelectionToDisjunctRows(bool all = false);
  void SelectionToDisjunctCols(bool all = false);
  int CountSelectedRows();
  // The selected rows in the order they were selected.
  TIntList* DisjunctRowOrder() const { return disjunctRowOrder_.get(); }
  void MoveToCell(int col, int row);
  void InvalidateCellPair(int col1, int row1, int col2, int row2);
  // Nothing for negative coordinates; the whole grid when either corner is out of view.
  void InvalidateCellRange(const TGridRect& cells);
  void HighlightTextInBlock(const std::string& text, const std::string& tag, const TGridRect& block,
                            bool caseSensitive);
  void RemoveBlockHighlight(const std::string& tag, const TGridRect& block);
  void HighlightTextInGrid(const std::string& text, bool caseSensitive, bool all);
  void RemoveGridHighlight(bool all);
  TRowDisjunctSelectEvent OnRowDisjunctSelect;
  TRowDisjunctSelectedEvent OnRowDisjunctSelected;

  // ---- Structure and sizes (KsqGridStructure.cpp) ----
  // Read 1 while stored 0 with FixedRowAlways or FixedColAlways.
  int GetFixedRows() const;
  void SetFixedRows(int v);
  int GetFixedCols() const;
  void SetFixedCols(int v);
  void SetDefaultRowHeight(int v);
  int FixedColWidth() const { return ColWidths(0); }
  void SetFixedColWidth(int v);
  int FixedRowHeight() const { return fixedRowHeight_; }
  void SetFixedRowHeight(int v);
  int FixedFooters() const { return fixedFooters_; }
  void SetFixedFooters(int v);
  int FixedRightCols() const { return fixedRightCols_; }
  void SetFixedRightCols(int v);
  // Columns whose equal neighbouring cells are merged; a change merges them again.
  TIntList* AutoMergeColumns() const { return autoMergeColumns_.get(); }

  // The column widths and the grid width that WM_SIZE scales from with
  // ColumnSize.SynchWithGrid.
  void RememberColumnWidths();

  // ---- Window messages, timer, paint suspension and validation (KsqGridMessages.cpp,
  // KsqGridValidate.cpp) ----
  // The 500 ms grid timer on the grid's window.
  static constexpr UINT_PTR kGridTimerId = 111;
  // While the count is above 0 nothing is painted.
  void BeginUpdate();
  void EndUpdate();
  void IncUpdateCount() { ++updateCount_; }
  void ResetUpdateCount();
  int UpdateCount() const { return updateCount_; }
  bool IsHoverFixedCell(int col, int row) const;
  bool EnableBlink = false, Hovering = false;
  bool BlinkPhase() const { return blinkPhase_; }
  int GridTickCount() const { return tickCount_; }
  const std::string& LookupText() const { return lookupText_; }
  bool GridModified() const { return gridModified_; }
  bool IsRowModified(int row) const;
  void MarkRowModified(int row, bool modified);
  TShowModified* ShowModified() const { return showModified_.get(); }
  void SetShowModified(TShowModified* v);
  std::string InvalidEntryTitle, InvalidEntryText;
  TInvalidEntryIcon InvalidEntryIcon = ieWarning;
  virtual void NotifyCellChanged(int col, int) { RecalcFooter(col); }
  virtual void RememberEditCell(int col, int row);
  virtual void CellsChanged(const TRect& r);
  virtual void FootersChanged() { RecalcFooter(-1); }
  virtual void ClickHook(int, int) {}
  // Told by the inplace editor at each key-up whether its text starts a formula ("="), and
  // false when it loses the focus.
  virtual void EditorKeyUpHook(WPARAM) {}
  virtual void EditorKeyDownHook(WORD, TShiftState) {}
  virtual void EditorKeyMessageHook(TMessage&) {}
  virtual void GoToFirstRow() { SetRow(FixedRows()); }
  // An ended edit against the remembered cell; false puts the editor back on it.
  virtual bool ValidateEdit(const std::string& text);
  virtual bool ValidateWideEdit(const std::wstring& text);
  void Dispatch(TMessage& message) override;
  void Click() override;
  TCellsChangedEvent OnCellsChanged;
  TCellValidateEvent OnCellValidate;
  TCellValidateWideEvent OnCellValidateWide;

  // ---- Editing (KsqGridEditing.cpp) ----
  // The editor length limit (0: none); an inplace editor that exists takes it at once.
  int MaxEditLength() const { return maxEditLength_; }
  void SetMaxEditLength(int v);
  int MaxComboLength = 0;
  // The characters edValidChars accepts.
  std::string ValidChars;
  // The keypad's decimal key types the locale's decimal separator.
  bool ExcelStyleDecimalSeparator = false;
  // The editor shows a markup cell's tags instead of its plain text.
  bool EditWithTags = false;
  // Completion of typed text from LookupItems; LookupHistory adds every edited text to them.
  bool Lookup = false, LookupCaseSensitive = false, LookupHistory = false;
  bool EditorShown() const { return editorShown_; }
  TEditorType EditorKind() const { return editorKind_; }
  bool IsPasswordCell(int col, int row);
  // Writes the text the current cell had when it became current.
  void RestoreEditText();
  // Through the platform's edit-text store (its events) and into the cell of the real column.
  void SetEditorCellText(int realCol, int row, const std::string& text);
  // Opens the editor on the current cell, scrolled into view; nothing on a click control.
  void BeginCellEdit();
  // Closes a shown editor, stores its value and selects the current cell again.
  void EndControlEdit();
  // Escape: closes a shown editor and leaves the cell as it was.
  void CancelControlEdit();
  // OnEditingDone now, OnEditCellDone when the posted "GridEditDone" arrives.
  void NotifyEditDone(int col, int row);
  // An editor's navigation key: the edit ends and the key moves on in the grid.
  void EditorKeyToGrid(WORD key, TShiftState shift);
  // Shows the control of a control kind over the cell; the kinds' controls join here.
  virtual void ShowCellEditor(int col, int row);
  virtual void StoreEditorValue(int col, int row);
  // The editor kinds the platform's inplace editor serves.
  static bool IsInplaceKind(TEditorType kind);
  TEditChangeEvent OnEditChange;
  TClipboardEvent OnClipboardCut, OnClipboardCopy, OnClipboardPaste;
  // ---- OLE drag and drop (KsqGridDragDrop.cpp) ----
  TOleDropEvent OnOleDrop;
  TOleDroppedEvent OnOleDropped;
  TOleDragOverEvent OnOleDragOver;
  TOleDropColEvent OnOleDropCol;
  TOleDropFileEvent OnOleDropFile;
  TOleDropURLEvent OnOleDropURL;
  TOleDropEvent OnOleDrag;  // the data is the pressed cell's text
  TOleDragStartEvent OnOleDragStart;
  TOleDragStopEvent OnOleDragStop;
  // Drags the pressed cell's column (a header cell with OleColumnDragDrop) or the selection's
  // text; a move clears or removes the dragged cells the drop did not write. Runs the
  // platform's drag loop; false when OnOleDrag refused the drag.
  bool StartOleDrag(int col, int row);
  // A left press on a selected cell (or a header cell) armed a drag that a move starts.
  bool DragArmed() const { return dragArmed_.X >= 0; }
  // The grid's drop target while OleDropTarget is set; nullptr otherwise.
  TGridDropTarget* DropTarget() const { return dropTarget_.get(); }
  // The drop target's hooks: the point is in screen coordinates.
  void OleDragMove(POINT pt, bool& allow, int formats);
  void OleDragLeave();
  void OleDropText(POINT pt, const std::string& text);
  void OleDropRTF(POINT pt, const std::string& rtf);
  void OleDropURL(POINT pt, const std::string& url);
  void OleDropColumn(POINT pt, int column);
  void OleDropFiles(POINT pt, TStrings* names);
  // The drop source's hooks: the dragged cells (or the pop-up button) follow the cursor; the
  // released button ends the dragged cells' window.
  void OleDragSourceMove();
  void OleDragSourceStop();
  // Registers the window as a drop target, or revokes its registration.
  void RegisterDropTarget(bool on);
  TClipboardPasteCellEvent OnClipboardBeforePasteCell;
  TGetEditorPropEvent OnGetEditorProp;
  TNotifyEvent OnEditingDone;
  TEditCellDoneEvent OnEditCellDone;
  TEllipsClickEvent OnEllipsClick;

  // ---- Editor controls (KsqGridCellEditors.cpp and the editor units of KsqGridEditors.h) ----
  // The editor controls, made on the first edit that needs one.
  TGridEditors* Editors();
  // The custom editor of edCustom cells; a freed link is forgotten.
  TEditLink* CustomEditLink() const { return customEditLink_; }
  void SetCustomEditLink(TEditLink* v);
  // The control the running edit showed (none for the check box and the inplace kinds).
  TWinControl* ActiveEditorControl() const { return activeEditor_; }
  const std::string& StartText() const { return startText_; }
  const std::string& LastValidatedText() const { return lastValidatedText_; }
  // The date-time the date-and-time editor was shown with, which Escape puts back.
  TDateTime SavedDateTime() const;
  UINT WheelMessage() const { return wheelMessage_; }
  // Editors end without calling anyone back while the grid or its form goes.
  bool IsGoing() const { return Going(); }
  // A combo editor that has just taken the focus puts its caret under a press that asked for it.
  void PlaceComboCaret(TCustomComboBox* combo);
  // The editors' building blocks: whether the user changed the open control editor since it
  // showed; its text into the current cell and validated (an unchanged editor's cell is
  // validated as it stands); Tab and Enter leaving the editor for the grid.
  bool EditorChanged();
  bool EditorTextValid(const std::string& text);
  bool EditorWideTextValid(const std::wstring& text);
  void EditorTabRule(bool backward);
  void EditorEnterRule();
  // Tab and Shift+Tab: the next or previous cell that can take the focus.
  void HandleTabKey(bool backward);
  // The text a Unicode editor left when it lost the focus.
  std::wstring LastWideEditorText;
  // Form-control tags: a press on one, the editor over an edit-type tag, its end.
  void ClickCellControl(int col, int row, const std::string& id, const std::string& type, const std::string& value,
                        const TRect& tagRect, TPoint at);
  void ShowControlEditor(const std::string& cellText, const std::string& type, int row, int realCol, int col,
                         const TRect& tagRect, const std::string& value, const std::string& id);
  void EndControlEditor(TObject* sender = nullptr);
  void ControlComboSelected(TObject* combo);
  void EditNextCellControl(int col, int row, const std::string& currentId);
  bool ControlEditActive() const { return controlEditActive_; }
  TGridCoord ControlCell() const { return controlCell_; }
  const std::string& ControlID() const { return controlID_; }
  bool ControlButtonDown() const { return controlButtonDown_; }
  void ReleaseControlButton();
  // Edits a fixed cell in the fixed-cell edit; false when the open one refused its value.
  bool EditFixedCell(int col, int row);
  TWideTextEvent OnGetEditWideText;
  TWideTextEvent OnSetEditWideText;
  TCustomStrToDateEvent OnCustomStrToDate;
  TComboChangeEvent OnComboChange;
  TComboObjectChangeEvent OnComboObjectChange;
  TComboCloseUpEvent OnComboCloseUp;
  TSpinClickEvent OnSpinClick;
  TFloatSpinClickEvent OnFloatSpinClick;
  TDateSpinClickEvent OnDateSpinClick, OnTimeSpinClick;
  TDatePickerCloseUpEvent OnDatePickerCloseUp;
  TNotifyEvent OnRichEditSelectionChange;
  TWideEllipsClickEvent OnWideEllipsClick;
  TControlEvent OnControlClick, OnControlEditDone;
  TControlComboListEvent OnControlComboList;
  TControlComboSelectEvent OnControlComboSelect;

  // ---- Cell change and advancing (KsqGridAdvance.cpp) ----
  // Editing, the read-only flag, OnCanEditCell and the fixed-cell rules of the base cell.
  bool CanEditCell(int col, int row);
  bool IsFixedCell(int col, int row) override;
  // Tab and the validation events make the editor validate on Tab.
  bool HasCellValidation() const;
  // Check boxes, radio groups and buttons, radio buttons: cells a click changes.
  bool IsClickControlCell(int realCol, int row);
  // Markup holding form-control tags: the tags edit the cell, never a cell editor.
  bool HasControlTags(int realCol, int row);
  // After Enter: the next cell in the navigation's direction that may be edited, appending
  // a row or column with AdvanceInsert; one pass at most.
  void AdvanceToNextCell(int col, int row, bool force, bool autoEdit, bool forward, bool editAfter);
  // The first normal row whose lookup column begins with the upper-cased text, -1 when none.
  int FindLookupRow(const std::string& upperText);
  TRowChangingEvent OnRowChanging;
  TColChangingEvent OnColChanging;
  TCellChangingEvent OnCellChanging;
  TAutoAdvanceEvent OnAutoAdvance;
  TAutoAddRowEvent OnAutoAddRow;
  TAutoInsertColEvent OnAutoInsertCol;
  TCanAddRowEvent OnCanAddRow;

  // ---- Keys (KsqGridKeys.cpp) ----
  bool IsLastNormalRow();
  int LastNormalRow();
  int FirstNavigableCol();
  int VisibleFixedRightCols();
  // One row below the last normal one, the floating footer's row staying last.
  void AddRowAtEnd();

  // ---- Mouse (KsqGridMouse.cpp) ----
  // The one modifier a press counts: Alt before Shift before Ctrl.
  enum class TPressModifier { None, Alt, Shift, Ctrl };
  // Cells picked one by one (DisjunctCellSelect), in the order they were picked.
  const std::vector<TGridCoord>& DisjunctCells() const { return disjunctCells_; }
  // The union of the first and last cell's rectangles, without erasing.
  void InvalidateGridRect(const TGridRect& r);
  // Extension point: a select-all press is about to take this range (the old selection
  // already out of the grid).
  virtual void BeforeSelectAll(const TGridRect&) {}
  TCanClickCellEvent OnCanClickCell;
  TClickCellEvent OnClickCell, OnRightClickCell, OnDblClickCell;
  TAnchorClickEvent OnAnchorClick;
  ksq_grid::TAnchorEvent OnAnchorEnter, OnAnchorExit;
  TSelectionChangedEvent OnSelectionChanged;
  // Fixed cells pressed as buttons, their drop-down menus, the selection's resize handle and
  // the list-view look's hot header (KsqGridFixedButtons.cpp, KsqGridSelectionResize.cpp).
  // With the fixed lines on and Ctl3D a pressed fixed cell sinks; its release raises
  // OnButtonClick.
  bool FixedAsButtons = false;
  // Not owned; forgotten when it is removed.
  TPopupMenu* FixedDropDownMenu() const { return fixedDropDownMenu_; }
  void SetFixedDropDownMenu(TPopupMenu* v);
  TFixedDropDownEvent OnFixedDropDownClick;
  TSelectionResizeEvent OnSelectionResize, OnSelectionResized;
  // The fixed cell under the pointer with the list-view look ((-1, -1): none).
  TGridCoord ListViewHoverCell{-1, -1};
  // A drop-down menu of a fixed cell is up, or its cell was kept highlighted after it: the
  // hovered fixed cell stays until the application clears this.
  bool FixedMenuOpen = false;
  bool SelectionResizing() const { return selectionResizing_; }

  // ---- Cell utilities (KsqGridCellUtils.cpp) ----
  // Where rotated text starts: rect's left and top move, its right and bottom stay.
  struct TRotatedExtents {
    int Hb = 0, Ha = 0, V1 = 0, V2 = 0;
  };
  static TRotatedExtents RotatedExtents(int width, int height, int angle);
  static void PlaceRotatedTextStart(TRect& rect, TAlignment hAlign, TVAlignment vAlign, const TRotatedExtents& extents,
                                    int angle);
  void GetRotatedTextStart(TRect& rect, int angle, TVAlignment vAlign, TAlignment hAlign, const std::string& text);
  // The most lines a cell of the row shows; 1 without Multilinecells.
  int GetRowLineCount(int row);
  TColor GetCellColor(int col, int row);
  void SetCellColor(int col, int row, TColor color);
  void SetCellColorTo(int col, int row, TColor color);
  void SetCellFontColor(int col, int row, TColor color);
  bool IsCellReadOnly(int col, int row);
  // Every cell right of the fixed columns, hidden columns included; clNone clears.
  void SetRowColor(int row, TColor color);
  void SetRowColorTo(int row, TColor color);
  void SetRowFontColor(int row, TColor color);
  TControl* GetCellControl(int col, int row);
  virtual std::string GetCurrentCellRaw();
  virtual std::string GetCurrentCellText();
  virtual void SetCurrentCellText(const std::string& text);
  virtual void SetCurrentCellEditText(const std::string& text);
  // The saved cells of a hidden real row; null when the row is not hidden.
  TStrings* GetHiddenRowCells(int row);
  // By real row, hidden rows included; empty past a hidden row's saved cells.
  std::string GetAllCellText(int col, int row);
  TObject* GetAllCellObject(int col, int row);
  int GetAllColCount() const { return ColCount() + hiddenColCount_; }
  int GetAllRowCount() const { return RowCount() + HiddenRowTotal(); }
  // The cursor the grid returns to after showing its own; published as Cursor.
  void SetCursor(TCursor cursor);
  // Entries of TCellControlEntry; PlaceCellControls puts their controls over their cells
  // after scrolling, hiding and resizing.
  TControlList* CellControls() const { return cellControls_.get(); }
  void PlaceCellControls();
  virtual std::string DoEllipsisClick(const std::string& text);
  virtual uint32_t GetVersionNr() const;
  virtual std::string GetVersionString() const;
  // The grid's size follows its form's by the same difference.
  bool SizeWithForm = false;
  // With URLShow a right press on a URL edits its cell.
  bool URLEdit = false;

  // ---- Row and column insertion and removal (KsqGridRows.cpp) ----
  // Rows are displayed rows, columns real ones. Every move empties the slots it leaves
  // without freeing, so each cell object has one cell and is freed once. Negative starts or
  // counts do nothing; counts past the end are cut; no row goes after a shown floating footer.
  virtual void RemoveRows(int row, int count);
  virtual void CanAddRow(bool& canAdd) { OnCanAddRow(this, canAdd); }
  virtual void CanInsertRow(int row, bool& canInsert) { OnCanInsertRow(this, row, canInsert); }
  // Drops the rows' cell objects without freeing them (their owner keeps them elsewhere).
  virtual void RemoveRowsNoFree(int row, int count);
  virtual void RemoveRowsEx(int row, int count);
  virtual void InsertRows(int row, int count, bool moveControls = true);
  virtual void RemoveCols(int col, int count);
  virtual void InsertCols(int col, int count);
  virtual void ClearRect(int col1, int row1, int col2, int row2);
  // The keyboard's row insertion (a real row) and deletion (a displayed row).
  virtual void AutoInsertRow(int realRow);
  virtual void AutoDeleteRow(int row);
  void RemoveRowRange(int row, int count, bool full);
  void ClearRows(int row, int count);
  void ClearCols(int col, int count);
  void RemoveSelectedRows();
  void ClearSelection();
  void ClearAll();
  void SplitColumnCells(int col);
  void MergeColumnCells(int col, bool first);
  // The selection moves outside the grid and comes back.
  void HideSelection();
  void RestoreSelection();
  bool SelectionHidden() const { return selectionHidden_; }
  // Scrolls the cell into view, centred.
  void ShowCell(int col, int row);
  // Read by ClearRect: references only dropped, no OnCellsChanged.
  bool SuppressCellFree = false, SuppressCellsChanged = false;
  // Insert and Delete with AllowInsertRow and AllowDeleteRow.
  void RowInsertDeleteKey(WORD key, TShiftState shift);
  TCanInsertRowEvent OnCanInsertRow;
  TCanDeleteRowEvent OnCanDeleteRow;
  TAutoAddRowEvent OnAutoInsertRow, OnAutoDeleteRow;

  // ---- Sorting (KsqGridSort.cpp) ----
  // Exchanges two rows: texts, objects, heights, marks and their RowOrder entries.
  virtual void SwapRows(int row1, int row2);
  // All normal rows by SortSettings.Column (nothing for a column outside the grid or fewer
  // than two rows); by SortIndexes (EKsqGridError "No indexes specified for indexed sort"
  // when empty); back to RowOrder (only when it has RowCount entries).
  virtual void SortByColumn();
  virtual void SortIndexed();
  // Only the child rows of the deepest expanded nodes move; nodes and shallower rows stay.
  virtual void SortNodes();
  virtual void SortNodesIndexed();
  virtual void UnSort();
  // -1, 0 or 1; the direction only places blanks.
  int CompareCells(int col, int row1, int row2, TSortDirection direction);
  int CompareRows(int col, int row1, int row2);
  int CompareRowsIndexed(int index, int row1, int row2);
  void QuickSortRows(int col, int first, int last);
  void QuickSortRowsIndexed(int first, int last);
  void QuickSortRowOrder(int first, int last);
  void ResetRowOrder();
  // For each row position, the index the row had when the list was last reset.
  TIntList* RowOrder() const { return rowOrder_.get(); }
  // Column (low 31 bits) and descending (bit 31) of an indexed sort, in priority order.
  TSortIndexList* SortIndexes() const { return sortIndexes_.get(); }
  // While a sort runs: where the row that was current is now.
  int FollowRow = -1;
  // A left release: a group header selects its group, a filter button opens its list, the
  // sort row sorts.
  void RowFeaturesOnRelease(TGridCoord hit, int x, int y, TShiftState shift);
  // The sort mark of a header cell centred on (x, y).
  void DrawSortIndicator(TCanvas* canvas, int col, int y, int x);
  TGridFormatEvent OnGetFormat;
  TCustomCompareEvent OnCustomCompare;
  TRawCompareEvent OnRawCompare;
  TCanSortEvent OnCanSort;
  TClickSortEvent OnClickSort;

  // ---- Filtering (KsqGridFilter.cpp) ----
  TFilter* Filter() const { return filter_.get(); }
  bool FilterStored() const;
  void SetFilter(TFilter* v);
  // On: every normal row the filter rejects is hidden as one batch; off: they come back.
  bool FilterActive() const { return filterActive_; }
  void SetFilterActive(bool v);
  bool AutoFilterUpdate = true;
  TFilterDropDown* FilterDropDown() const { return filterDropDown_.get(); }
  void SetFilterDropDown(TFilterDropDown* v);
  // Only a fixed row is taken.
  int FilterDropDownRow() const { return filterDropDownRow_; }
  void SetFilterDropDownRow(int v);
  TDropList* DropList() const;
  // The column whose list is open, -1 when none.
  int FilterListColumn() const { return filterListColumn_; }
  virtual bool RowMatchesFilter(int row);
  void ApplyFilter();
  // The drop list's choice: the column's condition, applied at once with AutoFilterUpdate.
  virtual void SelectColumnFilter(TObject* sender, int itemIndex);
  // Opens the column's list when (x, y) is on its header button; any other release closes it.
  bool ReleaseOnFilterButton(int col, int row, int x, int y);
  // The text a formula cell calculates to; this grid has none, so the cell text.
  virtual void CalcFormula(int col, int row, std::string& text) { text = GetCellText(col, row); }
  virtual void FilterDone() { OnFilterDone(this); }
  TCustomFilterEvent OnCustomFilter;
  TFilterProgressEvent OnFilterProgress;
  TFilterSelectEvent OnFilterSelect;
  TNotifyEvent OnFilterDone;

  // ---- Find and the search footer (KsqGridFind.cpp, KsqGridSearchFooter.cpp) ----
  // The next cell from start ((-1, -1): from the range's first cell) whose text matches;
  // (-1, -1) when none. The range is cut to the grid.
  TPoint FindCell(TPoint start, const std::string& text, TGridFindOptions options, bool wide = false,
                  const std::wstring& wideText = {});
  TPoint FindText(TPoint start, const std::string& text, TGridFindOptions options) {
    return FindCell(start, text, options);
  }
  bool MatchFindCell(int col, int row, bool wide);
  // The column and row foGivenColumn and foGivenRow search.
  int FindCol = 0, FindRow = 0;
  TPoint LastFoundCell() const { return lastFound_; }
  TSearchPanel* SearchPanel() const { return searchPanel_; }
  // The footer's settings into its panel (OnChange of SearchFooter).
  void ApplySearchFooterSettings(TObject* = nullptr);
  void SearchEditChanged(TObject* sender);
  void SearchFindNext(TObject* sender);
  void SearchFindPrevious(TObject* sender);
  void SearchClose(TObject* sender);
  void SearchHighlight(TObject* sender);
  // An accelerator letter of the footer's buttons, typed in the grid: true when one ran.
  bool SearchFooterAccelerator(char key);
  // Ctrl+F: the find edit takes the focus while the footer shows.
  void FocusSearchFooter();
  void CMDialogChar(TMessage& m);
  // With the footer shown at the grid's end: whether the last row ends above the panel, and
  // scrolling a row at a time (never past the current row) until it does.
  bool LastRowAboveSearchFooter();
  void ScrollAboveSearchFooter();
  TSearchEditChangeEvent OnSearchEditChange;
  TSearchFooterActionEvent OnSearchFooterAction;
  TNotifyEvent OnSearchFooterClose, OnCreatedSearchFooter;

  // ---- Column order and grouping (KsqGridGroup.cpp) ----
  TGrouping* Grouping() const { return grouping_.get(); }
  void SetGrouping(TGrouping* v);
  // Sorts by the column, puts a header row before each run of equal values (with a summary
  // row after it), makes each group a node and takes the column out; UnGroup undoes it.
  // Column 0 (the nodes' column) and columns outside the grid are refused.
  // Groups each group's rows again by a column that stays in the grid: its values move into
  // sub-headers (nodes inside the groups); UnSubGroup gives them back. Nothing on a grid
  // not grouped.
  virtual void SubGroup(int col);
  virtual void UnSubGroup(int col);
  virtual void Group(int col);
  virtual void UnGroup();
  int GroupColumn() const { return groupColumn_; }
  int GroupColumnWidth() const { return groupColumnWidth_; }
  // The grouped column's texts of row 0 and of the last row, as it left the grid.
  std::string GroupHeaderText() const { return groupHeaderTexts_.empty() ? "" : groupHeaderTexts_.front(); }
  std::string GroupFooterText() const { return groupFooterTexts_.empty() ? "" : groupFooterTexts_.back(); }
  // Moves a column (or row) with its cells, keeping ColumnOrder and the cell controls.
  void MoveColumn(int from, int to);
  void MoveRow(int from, int to);
  // A node row's first text shows its group's row count with ShowGroupCount.
  void GetDisplayText(int col, int row, std::string& value) override;
  // Raised by no grid operation; for the application's summary values.
  TGroupCalcEvent OnGroupCalc;

  // ---- Delimited text and worksheet import (KsqGridImport.cpp, KsqGridWorksheet.cpp) ----
  // Every import starts at column 0 and row 0, fixed cells included, and ends with
  // CellsChanged over the whole grid and FootersChanged.
  // The delimited files' field separator: '\0' (detected afresh) except while an import runs.
  char Delimiter() const { return delimiter_; }
  // The file's lines are converted from the OEM to the ANSI code page.
  bool OemConvert = false;
  // One line a row, from row 0 or, with append, after the last row; at most maxLines lines
  // when positive. A file that cannot be read raises with the grid unchanged. A shown
  // floating footer's row stays the last row, after the rows read.
  void ImportCSVFile(const std::string& fileName, bool append, int maxLines);
  void ImportCSVFileAll(const std::string& fileName, int maxLines) { ImportCSVFile(fileName, false, maxLines); }
  // The used range of the named sheet (empty: the active one) of a workbook, through the
  // spreadsheet application's automation object; the grid takes the range's size.
  void ImportWorksheet(const std::string& fileName, const std::string& sheetName);
  void ImportWorkbookFile(const std::string& fileName) { ImportWorksheet(fileName, {}); }
  // The form's scaling: the fixed and the active cell's fonts too.
  void ChangeScale(int m, int d) override;

  // ---- Column statistics and selection queries (KsqGridStatistics.cpp) ----
  // Over the rows FromRow..ToRow that count: base cells, and rows that are no node or
  // summary rows unless hidden or ungrouped; a range past the shown rows reads hidden rows
  // too. Texts that are no number are skipped; a column outside raises EKsqGridError.
  double SumOfColumn(int col, int fromRow, int toRow);
  // The sum over the number of rows in the range, counted or not; 0 for an empty range.
  double AverageOfColumn(int col, int fromRow, int toRow);
  // From the first counted row, whose text must be a number (EKsqGridError); 0 when no row
  // counts.
  double MinimumOfColumn(int col, int fromRow, int toRow);
  double MaximumOfColumn(int col, int fromRow, int toRow);
  // Never a fixed cell nor one outside the grid.
  bool CellInSelection(int col, int row);
  // The selected rows' cells, tab between cells, CR LF between rows; rich text as plain text.
  std::string SelectionToText();
  // The footer row's cells by their CalcKind, for one column or all (-1).
  virtual void RecalcFooter(int col);
  // A cell of the footer row was written: the floating footer shows it anew.
  void UpdateFooterRow() override;

  // ---- Frame and notifications (KsqGridFrame.cpp) ----
  // The one-pixel frame some looks draw over a single border (not while updates are held).
  void DrawFlatBorder();
  void WMNCPaint(TMessage& m);
  void WMNotify(TMessage& m);
  // The form designer's quick configuration panel; kept and stored only (no designer here).
  bool ShowDesignHelper() const { return showDesignHelper_; }
  void SetShowDesignHelper(bool v) { StoreChanged(showDesignHelper_, v); }
  // Extension points: the inplace editor's text (at each key-up with the client place of the
  // character before the caret and the caret; when the edit ends at (-1, -1)), a cell a walk
  // is about to read (each cell the search compares, the copy takes, the text stream saves,
  // the automatic sizing measures; the select-all press's corner and the first and last cells
  // it takes), a pasted cell.
  virtual void EditorTextHook(const std::string&, TPoint&, int) {}
  virtual void CellNotify(int, int) {}
  virtual void PasteNotify(int, int) {}
  TDateTimeChangeEvent OnDateTimeChange;

  // ---- Clipboard (KsqGridClipboard.cpp) ----
  // Tab-separated text, with the top-left cell as rich text and the block in the grid's own
  // format as the settings ask; the richest allowed format is pasted.
  void CopySelection();
  void CutSelection();
  void PasteSelection();
  // The number of cells handled; rows and cols receive the pasted block's size (a text's
  // trailing line break ends its last row and starts none).
  int PasteFromClipboard(int col, int row, int& rows, int& cols);
  void CopyCellsAsText(const TGridRect& r, bool selectedOnly);
  void CopyRTFCell(int col, int row);
  void CopyCellBlock(const TGridRect& r);
  void WriteCellBlock(const TGridRect& r, TStream* stream);
  // A block that is not one raises EReadError before anything changes.
  void ReadCellBlock(int col, int row, TStream* stream);
  // Nothing (0) unless the grid is editable, AllowClipboardAlways or RangeSelectAndEdit.
  int PasteText(int col, int row, int& lines, int& cols, const std::string& text);
  virtual void PasteCell(int col, int row, const std::string& text);
  // The most cells of a line and the rows less one that a dropped text fills.
  void MeasureTextBlock(const std::string& text, int& columns, int& breaks);
  void ExpandSelectionToMerged();
  // originCol, originRow: -1, -1 when the cells came from another window.
  virtual void CellsPasted(int originCol, int originRow, const TGridRect& r, bool lastCopy);
  virtual bool CanPasteCellBlock();
  // A cell as copied and streamed: number format event, check texts, rich text as plain,
  // then OnSaveCell.
  std::string SaveCellText(int col, int row);
  // OnLoadCell, then the raw cell write.
  void LoadCellText(int col, int row, const std::string& text);
  // Progress hooks: a block (0 before, 1 per row, 2 after), a paste (0 before, 1 per text
  // line, 2 after the fill), and the pair around a block paste and a repeat fill.
  virtual void BlockProgress(int, int) {}
  virtual void PasteProgress(int, int) {}
  virtual void PasteBegin() {}
  virtual void PasteEnd() {}
  TClipboardPasteWideCellEvent OnClipboardBeforePasteWideCell;
  TCellSaveLoadEvent OnSaveCell, OnLoadCell;
  TFileProgressEvent OnFileProgress;

  // ---- Text stream (KsqGridTextStream.cpp) ----
  // Written at the stream's position; read from it. A size that is not a count raises
  // EConvertError before any change; cells outside the size are skipped.
  void SaveToTextStream(TStream* stream);
  void LoadFromTextStream(TStream* stream);
  // Another grid's size, widths and cells through the text stream.
  virtual void CopyGridContents(TPersistent* source);

  // ---- Base grid hooks ----
  void GetCellVisuals(int col, int row, TFont* font, TBrush* brush, TCellVisuals& visuals) override;
  bool HasCellBorderEvent() override { return static_cast<bool>(OnGetCellBorder); }

  void SetBounds(int left, int top, int width, int height) override;
  void Invalidate() override;

  // ---- Events ----
  TCanEditCellEvent OnCanEditCell;
  TIsFixedCellEvent OnIsFixedCell;
  TIsPasswordCellEvent OnIsPasswordCell;
  TGridColorEvent OnGetCellColor, OnGetCellPrintColor;
  TGridBorderEvent OnGetCellBorder, OnGetCellPrintBorder;
  TGridAlignEvent OnGetAlignment;
  TGetEditorTypeEvent OnGetEditorType;
  TGetWordWrapEvent OnGetWordWrap;
  THasComboBoxEvent OnHasComboBox;
  THasSpinEditEvent OnHasSpinEdit;
  TGetCheckEvent OnGetCheckTrue, OnGetCheckFalse;
  TGetColumnFilterEvent OnGetColumnFilter;
  TGridHintEvent OnGridHint;
  TGridWideHintEvent OnGridWideHint;
  TOfficeHintEvent OnOfficeHint;
  TFooterCalcEvent OnFooterCalc;
  // Stored with the form for the application's own printing; the grid raises none of them.
  TGridPrintPageEvent OnPrintPage, OnPrintPageDone;
  TGridPrintStartEvent OnPrintStart;
  TGridPrintCancelEvent OnPrintCancel;
  TGridFitToPageEvent OnFitToPage;
  TGridPrintNewPageEvent OnPrintNewPage;
  TGridPrintColumnWidthEvent OnPrintSetColumnWidth;
  TGridPrintRowHeightEvent OnPrintSetRowHeight;
  TCustomCellSizeEvent OnCustomCellSize;

  // ---- Wheel, zoom and panning (KsqGridWheel.cpp) ----
  bool EnableWheel = true, IntelliZoom = true;
  TIntelliPan IntelliPan = ipVertical;
  // Every column width and row height grows by delta (a size of 0, or one that would reach
  // 0, stays); the steps so far may not add up to more than 10 either way.
  void Zoom(int delta);
  bool Panning() const { return panning_; }
  bool DoMouseWheelDown(TShiftState shift, POINT mousePos) override;
  bool DoMouseWheelUp(TShiftState shift, POINT mousePos) override;

  // ---- Sizing and moving by mouse (KsqGridMoving.cpp) ----
  // Moves get a header button that follows the pointer, arrows at the target, scrolling at
  // the edges and drag cursors; a refused target shows crNoDrop and moves nothing.
  bool EnhRowColMove = true;
  // A borderless, see-through form owned by the grid showing the cells of r as painted.
  TForm* CreateDragImage(const TGridRect& r);
  // The dotted line of a fixed border being sized; drawn twice it is gone.
  void DrawFixedColSizingLine(int pos);
  void DrawFixedRowSizingLine(int pos);
  // The last left press moved or sized a line, or the last double click sized a column (the
  // release then sorts nothing).
  bool MovedDuringPress() const { return movedDuringPress_; }
  bool AutoSizedOnDblClick() const { return autoSizedOnDblClick_; }
  TLineAllowEvent OnColumnSize, OnRowSize, OnColumnMove, OnRowMove, OnColumnMoving, OnRowMoving;
  TLineSizingEvent OnColumnSizing, OnRowSizing;

 protected:
  void CreateWnd() override;
  void Loaded() override;
  void Resize() override;
  void Notification(TComponent* component, TOperation operation) override;
  // Extension points for the settings objects' change notices.
  virtual void NavigationChanged(TObject*) {}
  virtual void MouseActionsChanged(TObject*) {}
  // The owner form's resize handler while the grid is chained into it: the form's own
  // handler runs on (an exception from it goes no further).
  void FormResized(TObject* sender);

  // Decided at construction; the XP flag is dropped at window creation without visual styles.
  bool windowsXP_ = false, vista_ = false, comctl6_ = false;
  UINT wheelMessage_ = 0;
  int wheelScrollLines_ = 0;
  int updateCount_ = 0;
  // Remembered by Loaded for the fixed-row and fixed-column rules and row removal.
  int loadedFixedRows_ = 0, loadedFixedCols_ = 0, loadedDefaultRowHeight_ = 0;
  bool loaded_ = false;
  // A cell edits alone while the grid's options lack goEditing.
  bool cellEditMode_ = false;

  // The platform grid's notifications and painting.
  void Paint() override;
  void SizeChanged(int oldColCount, int oldRowCount) override;
  void ColWidthsChanged() override;
  void RowHeightsChanged() override;
  void DragOver(TObject* source, int x, int y, TDragState state, bool& accept) override;

  // The window messages, each to a handler named for it; Dispatch finds them in a table.
  void WMTimer(TMessage& m);
  void WMPaint(TMessage& m);
  void WMEraseBkgnd(TMessage& m) { m.Result = 0; }
  void WMSize(TMessage& m);
  void WMSetCursor(TMessage& m);
  void WMHScroll(TMessage& m);
  void WMVScroll(TMessage& m);
  void ScrollBarEndAtSearchFooter(int code);
  void WMGetDlgCode(TMessage& m);
  void CMCursorChanged(TMessage& m);
  void CMColorChanged(TMessage& m);

  // Kept by the mouse: the cursor mode (0 none, 1 column select, 2 row select, 3 select all,
  // 5 the selection's resize handle), whether the grid set that cursor itself, the fixed
  // borders being sized and the click-hook mode.
  uint8_t cursorMode_ = 0;
  bool cursorSetByGrid_ = false;
  bool fixedColSizeHot_ = false, fixedColSizing_ = false, fixedRowSizeHot_ = false, fixedRowSizing_ = false;
  bool clickHookMode_ = false;
  // A column or row border the user drags: its index (-1 none), its size when the drag
  // began and whether the drag is still running.
  int sizingCol_ = -1, sizingRow_ = -1, sizingStartSize_ = 0;
  bool userSizingCol_ = false, userSizingRow_ = false;
  // The typed lookup prefix and the timer ticks since the last typed character.
  std::string lookupText_;
  int lookupIdleTicks_ = 0;
  // The cell an edit started on, with its texts and the editor's modified mark.
  struct TEditMemory {
    int Col = -1, Row = -1;
    std::string Text;
    std::wstring WideText;
    bool Modified = false;
  };
  TEditMemory editMemory_;
  std::string lastValidatedText_;
  bool editPending_ = false, validating_ = false, editOpened_ = false, gridModified_ = false;

  // ---- Editing, keys and mouse ----
  // The inplace editor reads the editing state below and calls the grid back.
  friend class TKsqInplaceEdit;
  TInplaceEdit* CreateEditor() override;
  bool CanEditShow() override;
  std::string GetEditText(int col, int row) override;
  void SetEditText(int col, int row, const std::string& value) override;
  bool SelectCell(int col, int row) override;
  void KeyPress(char& key) override;
  void KeyUp(WORD& key, TShiftState shift) override;
  void TopLeftChanged() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void WndProc(TMessage& m) override;
  // Raises OnSelectionChanged.
  virtual void SelectionChanged(const TGridRect& r);
  void WMKeyDown(TMessage& m);
  void WMChar(TMessage& m);
  void WMLButtonDown(TMessage& m);
  void WMLButtonUp(TMessage& m);
  void WMLButtonDblClk(TMessage& m);
  void WMRButtonDown(TMessage& m);
  void CMMouseLeave(TMessage& m);
  void WMCommand(TMessage& m);
  // While the grid or its form is being destroyed editors end without validating or calling
  // anyone back.
  bool Going() const;

  // The running edit: its kind; EditorShown from its start until its value is stored; a
  // control kind's end still to be notified; the editor being filled (no OnEditChange); the
  // platform's press running; a click asking for the caret at its point; the character that
  // starts an edit being handed to the editor; the text the cell had when it became current.
  TEditorType editorKind_ = edNormal;
  bool editorShown_ = false, notifyPending_ = false, editTextRequested_ = false, insideMouseDown_ = false;
  bool caretPositioning_ = false, startCharHandover_ = false;
  // A press beside a combo cell's drop-down button shown always opens its editor with the list
  // closed, so that a click on the button then drops it, where it closed the list again.
  bool pressBesideDropDown_ = false;
  // Space toggled the current row check box of HotmailRowSelect: the key's disjunct row
  // toggle leaves the mark as that left it.
  bool rowMarkKeyed_ = false;
  bool DropsComboList() const;
  std::string startText_;
  int maxEditLength_ = 0;
  // Set while Enter advances: the move fires its own OnCellChanging.
  bool advancing_ = false;
  // Edits refused so far: a move during which one was refused does not happen.
  int rejections_ = 0;
  // A left press: the header row or column a header selection began on, a Ctrl press on a
  // flagged disjunct row or column (the release clears it).
  int headerAnchor_ = -1;
  bool disjunctToggled_ = false;
  // What decides whether a left release sorts: where the press was, a column or row moved or
  // sized by this release, a double click on a column border (its release sorts nothing).
  POINT pressPos_{-1, -1};
  bool movedDuringPress_ = false, sizedDuringPress_ = false, autoSizedOnDblClick_ = false;
  void NoteLineChangeByMouse();
  // The selection frame last drawn while dragging, and the selection last reported.
  TGridRect lastDrawnSelection_, lastReportedSelection_;
  std::string lastAnchor_;
  std::vector<TGridCoord> disjunctCells_;
  TCursor normalCursor_ = crDefault;

  // The editor controls' state: the set, the custom link, the control shown, the character
  // that started the edit, the date-time the date-and-time editor opened with, a spin press
  // to perform (1 up, -1 down), storing under way, the Tab guard and its row-change flag, the
  // popup editor's focus flag (set by its deactivation, cleared by the grid's next focus or the
  // next edit), an editor handing its key back, the cell the control was shown over, and the form control being edited
  // or pressed.
  friend class TEditLink;
  friend struct TCellEditorRows;
  void ShowEditorControl(TWinControl* control, const TRect& r, TColor color, bool focus = true);
  void PostPendingChar(TWinControl* control);
  void OpenOnText(TWinControl* control);
  void ForgetEditorComponent(TComponent* component);
  void FocusCellForTab(int col, int row);
  void EditFixedCellByMouse(TMouseButton button, bool doubleClick, int col, int row, int x, int y);
  void RecordSpinPress(int col, int row, int x, int y);
  void WMSetFocus(TMessage& m);
  void BeginEditOnFocus(TMessage& m);
  void WMKillFocus(TMessage& m);
  void DoEnter() override;
  void DoExit() override;
  bool CurrentCellInView();
  void EditorComboCommand(TMessage& m);
  void LinkComboChanged(HWND from);
  // Moves a shown editor control with its cell when column widths change.
  void KeepEditorOnItsCell();
  void ComboEditorClosedUp();
  TGridEditors* editors_ = nullptr;
  TEditLink* customEditLink_ = nullptr;
  TWinControl* activeEditor_ = nullptr;
  char pendingChar_ = 0;
  int spinClick_ = 0;
  bool storingEditor_ = false, editCancelled_ = false, tabRowChange_ = false, popupFocus_ = false, keyHandover_ = false;
  TGridCoord tabGuard_{-1, -1}, editorCell_{-1, -1};
  TRect editorCellRect_;  // the cell's rectangle when its control was placed
  TGridCoord controlCell_{-1, -1};
  std::string controlID_, controlType_;
  bool controlEditActive_ = false, controlButtonDown_ = false;

  // ---- Wheel, zoom and panning ----
  // A hook for descendants: the wheel moved the current row by rowDelta.
  virtual void WheelScrolled(int, bool&) {}
  // The wheel and the middle button seen before their handlers; true when the message
  // goes no further.
  bool WheelOrPanMessage(TMessage& m);
  bool WheelMessageHandler(TMessage& m);
  int WheelLines();
  bool WheelOverride(TShiftState shift, POINT mousePos, bool up);
  void PanStart(const TMessage& m);
  void PanStep();
  void PanStop();
  void DrawPanMarker();
  void InvalidatePanMarker();
  bool panning_ = false;
  POINT panOrigin_{};
  HCURSOR panCursor_ = nullptr, cursorBeforePan_ = nullptr;

  // ---- Sizing and moving by mouse ----
  void CalcSizingState(int x, int y, TGridState& state, int& index, int& sizingPos, int& sizingOfs,
                       TGridDrawInfo& info) override;
  void ColumnMoved(int from, int to) override;
  void RowMoved(int from, int to) override;
  // The mouse's steps: the press, the moves and the release call these.
  void RememberPress(int x, int y);
  void TrackFixedBorders(int x, int y);
  bool StartFixedBorderSizing(int x, int y);
  void EndFixedBorderSizing(int x, int y);
  void FollowMove(int x, int y);
  void ReportSizing(int x, int y);
  bool AutoSizeByDoubleClick(POINT p, TGridCoord hit);
  bool EndEnhancedMove(TGridCoord hit);
  // A move or a fixed-border sizing cut short (the mouse, the focus or the window gone).
  void InterruptMouseTracking(const TMessage& m);
  void WMRButtonUp(TMessage& m);
  void EndMoveFeedback();
  // The header button, made on first use, drawn as a header cell of the grid's look (font,
  // gradient, images); dressed, it also has a line's caption and size.
  void PrepareMoveButton();
  void ShowMoveFeedback(bool columns, int x, int y, TGridCoord hit);
  void DressMoveButton(const std::string& caption, int width, int height);
  // An image of cells at a screen point: its top-left corner there, or for right-to-left
  // reading its right edge at the point plus the width of column 0.
  void PlaceCellsImage(TWinControl* image, POINT screen);
  void FreeMoveImage();
  void PlaceMoveArrows(bool columns, TGridCoord hit);
  void AutoScrollWhileMoving(int x, int y);
  int FixedBorderAt(bool columns, int pos);
  void DrawSizingLine(POINT from, POINT to);
  TPopupButton* moveButton_ = nullptr;  // a component of the grid's
  TForm* moveImage_ = nullptr;          // the moved cells while a move runs with ShowCells
  POINT pressOffset_{};
  int moveSource_ = -1;
  TGridCoord moveTarget_{-1, -1};
  bool enhancedMove_ = false, moveAllowed_ = true, releasingLeft_ = false;
  int fixedColSizeIndex_ = -1, fixedColSizePos_ = 0, fixedRowSizeIndex_ = -1, fixedRowSizePos_ = 0;
  int platformSizingIndex_ = -1, platformSizingOfs_ = 0;

 private:
  template <class T>
  void StoreAndInvalidate(T& field, T value);
  template <class T>
  void StoreChanged(T& field, T value);
  // The glXP look's fixed gradient a new grid starts with.
  void InitLookColors();
  // Hidden rows.
  int HiddenBelow(int realRow) const;
  void MoveRowInto(int toRow, const TGridItem& item);
  void CopyRowInto(TGridItem& item, int displayRow);
  void PlaceRowControl(int displayRow, bool show);
  void FreeHiddenProperties();
  // Scrolling.
  void ShowScrollHint(const std::string& text);
  void HideScrollHint();
  std::string ScrollHintText(int pos, bool rows);
  int ThumbLine(int pos, bool rows);
  int RescaledFlatThumb(int pos);
  void StopDragScroll();
  void DragScrollTick(TObject*);
  void ApplyStretchOnSize(bool& stretched);
  void StretchSettingColumn();
  void SizeOtherLines(bool columns);
  void ReportEndOfColumnSizing();
  void SyncColumnsWithWidth();
  // Looks.
  void ApplyPlainLook(TGridLook look);
  void WriteStyleFixedColors(const TGridStyleLook& row);
  void WriteStyleFixedSets(const TGridStyleLook& row);
  // Painting: one cell's layers share what the earlier layers left.
  struct TCellPaint {
    TCanvas* Canvas;
    int Col, Row, RealCol;
    TRect Rect;
    TGridDrawState State;
    TCellVisuals Visuals;
    bool Fixed;
    TColor NormalBrush, NormalFont;
    // The cell's graphic and its layout, and the width the text layer measured (0: none).
    TCellGraphic* Graphic = nullptr;
    TCellVAlign GraphicVAlign = vaTop;
    TCellHAlign GraphicHAlign = haLeft;
    bool TextBeside = true;
    int GraphicWidth = 0, GraphicHeight = 0, TextWidth = 0;
    int TextScroll = -1;  // pixels the text moves up: a scroll bar cell's position; -1 in other cells
  };
  bool IsLookBackgroundCell(const TCellPaint& cell) const;
  bool IsHotFixedCell(const TCellPaint& cell) const;
  void PaintLookBackground(TCellPaint& cell);
  void PaintHotBackground(TCellPaint& cell);
  int PaintRowIndicator(TCellPaint& cell);
  void PaintListViewHeader(TCellPaint& cell);
  void PaintModifiedMark(const TCellPaint& cell);
  void PaintTextLayer(TCellPaint& cell);
  void PaintCellScrollBar(TCellPaint& cell);
  int PaintEditorButtons(TCellPaint& cell);
  void DrawRichText(TCellPaint& cell);
  TPoint RichTextSize(int col, int row, const TRect& r);
  void ReserveGraphicSpace(TCellPaint& cell);
  void PaintSortMark(const TCellPaint& cell, int x, const TRect& text);
  void KeepClearOfSortMark(const TCellPaint& cell, TRect& r);
  void PaintPlainSortMark(const TCellPaint& cell, const TRect& r, int textWidth);
  void PrepareTextColours(TCellPaint& cell, TColor& urlColor);
  void PaintSelectionOutline(const TCellPaint& cell);
  void DrawMarkupText(TCellPaint& cell, const std::string& text, TColor urlColor);
  std::optional<POINT> PressedButtonPoint(const TCellPaint& cell, const std::string& text, const TRect& r);
  void DrawWideText(TCellPaint& cell, const std::string& text);
  void DrawPlainText(TCellPaint& cell, std::string text, TColor urlColor);
  UINT TextAlignFlags(const TCellPaint& cell) const;
  void PaintCellBorders(const TCellPaint& cell);
  void PaintFixedEdges(const TCellPaint& cell);
  void PaintFixedRightFrame(const TCellPaint& cell);
  void PaintFocusRect(const TCellPaint& cell);
  TColor SelectionFrameColor();
  // Column statistics and selection queries.
  void ForEachCountedRow(int col, int fromRow, int toRow, const std::function<void(int, bool)>& visit);
  double CountedValue(int col, int row, bool beyond);
  double ExtremeOfColumn(int col, int fromRow, int toRow, bool maximum);
  void CalculateFooterCell(int col, int kind);
  std::string SelectionRowText(int row, int left, int right);
  std::string SelectionCellText(int col, int row);
  std::string RichTextToPlainText(const std::string& rtf);
  // Background, bands, graphics and cell controls.
  static void PublishCellFeatures(TPublisher<TKsqStringGrid>& p);
  void CreateCellFeatureObjects();
  void LoadedCellFeatures();
  void WithMeasuringCanvas(const std::function<void()>& measure);
  TCellGraphic* NodeGraphic(int row);
  int NextNodeRow(int row);
  int NodeLevelRows(int row);
  int NodeRealEnd(int row);
  int DisplayRowAtOrAfter(int from, int realRow);
  // Nodes opened and closed without the footer's recalculation; true when rows moved.
  // OpenNodeAlone closes the other nodes first with CellNode.ExpandOne.
  bool OpenNodeAlone(int realRow);
  bool OpenNode(int realRow);
  bool CloseNode(int realRow);
  void OpenAllNodes();
  void RaiseNodeLevels(int row, int count, int delta);
  int RealRowAfter(int displayRow);
  void ShowRangeHiddenRows(int fromReal, int toReal);
  std::vector<int> HiddenRealRows() const;
  void MoveNodeRowContents(int row);
  void ToggleNodeByUser(int row);
  bool PressOnNode(int c, int r, const POINT& p, TShiftState shift);
  void NodeKey(WORD key);
  void CMHintShow(TMessage& m);
  // TTN_NEEDTEXT: the balloon text of the cell under the pointer.
  void BalloonNeedText(TMessage& m);
  void TrackHintCells(TGridCoord hit);
  bool ShowsBackground(const TCellPaint& cell);
  bool PaintBackgroundGraphic(TCellPaint& cell);
  void PaintCellBackground(const TCellPaint& cell);
  void DrawPlacedPicture(TCanvas* canvas, const TRect& r);
  void DrawTiledPicture(TCanvas* canvas, const TRect& r, int col, int row);
  void DrawGradientSlice(TCanvas* canvas, const TRect& r);
  void FillOutsideCells(TCanvas* canvas, const TRect& client);
  TRect PlaceGraphic(const TCellPaint& cell, const TCellGraphic& g, TRect r, int w, int h);
  void DrawCellGraphic(TCellPaint& cell, const TCellGraphic& g, TRect r, int w, int h);
  void DrawGraphicKind(TCellPaint& cell, const TCellGraphic& g, const TRect& placed, const TRect& cellRect);
  void DrawBitmapGraphic(TCellPaint& cell, const TCellGraphic& g, const TRect& placed);
  void DrawImagesGraphic(TCellPaint& cell, const TCellGraphic& g, const TRect& placed);
  void DrawCheckGraphic(TCellPaint& cell, const TCellGraphic& g, const TRect& placed);
  void DrawRotatedGraphic(TCellPaint& cell, const TCellGraphic& g, const TRect& cellRect);
  void DrawPictureGraphic(TCellPaint& cell, const TCellGraphic& g, const TRect& placed);
  void DrawProgressGraphic(TCellPaint& cell, const TCellGraphic& g, TRect r);
  void DrawXPProgressGraphic(TCellPaint& cell, const TCellGraphic& g, TRect r);
  void DrawCommentGraphic(TCellPaint& cell, const TCellGraphic& g, const TRect& cellRect);
  void DrawButtonGraphic(TCellPaint& cell, TCellGraphic& g, const TRect& placed, const TRect& cellRect);
  void DrawNodeGraphic(TCellPaint& cell, const TCellGraphic& g, const TRect& cellRect);
  void DrawTreeLines(TCellPaint& cell, const TRect& cellRect);
  bool CellControlEnabled(int col, int row);
  TGridControlStyle EffectiveStyle(TGridControlStyle style);
  void DrawRadioGlyph(TCanvas* canvas, const TRect& r, double scale, TGridControlStyle style, bool on, bool disabled);
  int NodeLevelOf(int row);
  std::string CheckTrueText(int col, int row);
  std::string CheckFalseText(int col, int row);
  TCellGraphic* CheckGraphicOfRealRow(int col, int realRow, std::string& text);
  bool PressOnRadioOrButton(int c, int r, const POINT& p);
  bool PressOnCheckGlyph(int c, int r, const POINT& p);
  void PressOnRowCheckBox(int row);
  void ForgetPressedButton();
  void ReleaseCellButton(TGridCoord hit);
  bool InCellButton(TGridCoord hit, POINT p);
  void ReportCellControlRelease(TGridCoord hit);
  bool ClickControlKey(WORD key);

  // Appearance.
  void ApplySelectionLook(int col, int row, int realCol, int selectionRow, TGridDrawState& state, TBrush* brush,
                          TFont* font, TCellVisuals& visuals);
  TPoint PlainTextSize(std::string text, TRect r, bool wrapToWidth);
  static TPoint RotatedSize(TPoint size, int angle);
  // Selection.
  // EKsqGridError unless 0 <= row < RowCount + hidden rows, 0 <= col < count.
  void CheckRow(int row);
  void CheckCol(int col, int count);
  // A shown cell of the typed accessors.
  void CheckCell(int col, int row);
  void SetFlag(std::vector<bool>& flags, int index, bool value);
  // The row's own disjunct flag, whether or not disjunct rows are on.
  bool DisjunctRowFlag(int row);
  // The row whose disjunct mark a displayed row shows: its real row with RowSelectPersistent.
  int DisjunctFlagRow(int row);
  void RehighlightBlock(const TGridRect& block, const std::function<std::string(const std::string&)>& change);
  // Structure.
  void ColumnHeadersChanged(TObject*);
  void RowHeadersChanged(TObject*);
  void ApplyColumnHeaders();
  void ApplyRowHeaders();
  void AutoMergeChanged(TObject*, int, int);
  void MergeColumnRuns(int col, bool followEarlier);
  // Timer and painting.
  void TickLookup();
  void TickHovering();
  void TickBlinking();
  void ShowCursorResource(int id);
  void ApplySizingCursors();
  // Editing and advancing.
  bool EditRunning() const;
  void StoreInplaceText(const std::string& text);
  bool BringOutFromUnderFooters(int col, int row);
  bool CoveredByPanel(int col, int row, int panelHeight);
  void MoveToMergedBase(TGridCoord base);
  bool ChangingAllowed(int col, int row);
  void FollowEditingMode(int col, int row);
  void SwitchEditing(bool on);
  bool ValidatePendingEdit();
  void CellSelected(int col, int row);
  void RepaintRowIndicators(int row);
  bool EnterAdvances(char& key);
  void FeedLookup(char key);
  bool FindAdvanceTarget(TGridCoord& cell, bool forward);
  void LandOnClickControl(TGridCoord start, TEditorType startKind);
  bool RowHasEditableCell(int row);
  bool StepToNextCell(TGridCoord& cell, bool forward, bool& appended);
  bool AppendAdvanceRow(TGridCoord& cell, bool& appended);
  void AppendAdvanceColumn(TGridCoord& cell);
  // Keys.
  bool HasNormalCells();
  void ReportKey(WORD key, TShiftState shift);
  void ConsumeKey(TMessage& m, WORD key, TShiftState shift);
  bool KeyHandledBeforePlatform(TMessage& m, WORD key, TShiftState shift, int leftCol);
  bool KeyMovesCurrentCell(WORD key, TShiftState shift);
  void ShowCurrentCell();
  bool ScrollOnlyKey(TMessage& m, WORD key);
  bool EditKeySwitchesEditing(TMessage& m, WORD key, TShiftState shift);
  bool CurrentCellHasControlTags();
  bool EditKeyStopsHere(TMessage& m, WORD key, TShiftState shift);
  bool HomeEndKey(TMessage& m, WORD key, TShiftState shift, int leftCol);
  bool CtrlKeyAboveFooterRows(TMessage& m, WORD key, TShiftState shift);
  bool PageKeyAboveFooter(TMessage& m, WORD key, TShiftState shift);
  int LastRowAboveFooter();
  void SelectRowsFromKey(int previousRow, bool shifted);
  bool RowSelectScrollKey(TMessage& m, WORD key, TShiftState shift);
  void SkipFixedCellsKey(TMessage& m, WORD key, TShiftState shift);
  bool ShortcutKey(WORD key, TShiftState shift);
  void DisjunctRowsFromKey(bool ctrl, bool shifted);
  void DisjunctColsFromKey(bool ctrl, bool shifted);
  void SelectAllNormalCells();
  void OrdinaryChar(TMessage& m);
  void RangeSelectChar(TMessage& m);
  void ShowCellCentred(int col, int row);
  void ShowEditorWithChar(char ch, LPARAM keyData);
  void PickDisjunctCellBySpace(bool ctrl);
  // Mouse.
  bool IsNodeRow(int row);
  bool EditableByMouse(int col, int row);
  std::string AnchorAt(int col, int row, int x, int y, TMiniHtmlExResults& results);
  void LayOutMarkupCell(int col, int row, const std::string& text, POINT at, const std::string& ctrlId,
                        TMiniHtmlExResults& results);
  void PressOnCell(TMessage& m, TGridCoord cell, TPressModifier modifier);
  bool DisjunctRowsOnPress(TMessage& m, int c, int r, TPressModifier modifier);
  void DisjunctColsOnPress(int c, TPressModifier modifier);
  bool PressOnAnchor(int c, int r, int x, int y);
  void GoToCellReference(const std::string& reference);
  void HeaderSelectionOnPress(int c, int r, bool shifted);
  void PlatformPressOnCell(TMessage& m, int c, int r, const TRect& rect);
  bool PressOnMergedCell(int c, int r, bool editHere);
  void OpenEditorByPress(int c, int r, bool dropDown);
  void InvalidateChangedSelection();
  void TrackHoveredFixedCell(TGridCoord hit);
  void DragHeaderSelection(TGridCoord hit, int y);
  bool DecideHeaderAction(TGridCoord hit, int x, int y);
  bool TrackAnchor(TGridCoord hit, int x, int y);
  void ShowAnchorCursor();
  void DisjunctRowsOnRelease(TGridCoord hit);
  void DisjunctColsOnRelease(TGridCoord hit);
  bool DisjunctCellOnRelease(TGridCoord base, TShiftState shift, TGridCoord released);
  void PickDisjunctCell(TGridCoord cell, bool ctrl);
  void AddSelectionToDisjunctCells(TGridCoord except);
  void RepaintDisjunctCells();
  void RightPressSelects(TGridCoord hit, POINT p);
  void TrackListViewHover(TGridCoord hit);
  void RedrawListViewHeader(TGridCoord cell);
  // Fixed cells as buttons and their drop-down menus.
  static void PublishMouseButtons(TPublisher<TKsqStringGrid>& p);
  void PressFixedAsButton(int c, int r, POINT p);
  void ReleaseFixedButton(TGridCoord hit);
  void PaintPressedFixedCell(TCanvas* canvas, int col, int row);
  bool PressOnFixedDropDown(TGridCoord cell, int x);
  // The selection's resize handle: the drag copies the selection, the release fills the new one.
  void StartSelectionResize(TMessage& m, POINT p);
  void EndSelectionResize();
  void CancelSelectionResize();
  TGridCoord pressedFixedCell_{-1, -1};
  TPopupMenu* fixedDropDownMenu_ = nullptr;
  bool selectionResizing_ = false, fillingSelection_ = false;
  TGridRect resizeStartSelection_;
  // The window procedure and cell utilities.
  void GridEditDone(int col, int row);
  void WithTextCanvas(const std::function<void(TCanvas*)>& use);
  void ClearRowCellColours(int row, bool onlyUncoloured);
  TGridCoord CurrentRealBaseCell();
  void PlaceCellControl(const TCellControlEntry& entry);
  void CellTextChanged(int col, int row) override;
  void PlaceCellScrollBarAt(TGridCoord hit);
  void PlaceCellScrollBar();
  bool CellScrollBarMessage(TMessage& m);
  TScrollBar* cellScrollBar_ = nullptr;
  TGridCoord cellScrollBarCell_{-1, -1};  // real column and real row
  // Validation.
  void RejectEdit(const std::string& value);
  void ShowInvalidEntryBalloon();
  void MarkEditedRow(int row);
  void CreateOwnedObjects();
  void CreateLastObjects();
  void DetectSystem();
  void ChainFormResize();
  void UnchainFormResize();
  void SaveColumnWidthsOnExit();
  std::unique_ptr<TCustomIniFile> OpenColumnStore() const;

  // Owned objects, in construction order.
  std::unique_ptr<TSearchFooter> searchFooter_;
  std::unique_ptr<TPrintSettings> printSettings_;
  std::unique_ptr<THTMLSettings> htmlSettings_;
  // Drag and drop: the checks of a drag move, repeated by a drop at its own point.
  bool OleDropAllowed(int col, int row, bool column);
  void OleDragScroll(POINT client, int col, int row);
  void ShowDropArrows(bool allow, bool column, int col, int row);
  void HideDropArrows(std::initializer_list<int> indexes, bool button);
  void EndMovedDrag();
  std::vector<int> DraggedRows();
  void ShiftDraggedRows(int at, int count);
  void ShowDraggedCells();
  void FreeDraggedCells();
  void ShowDraggedColumn(int col);
  void InsertDroppedRows(int row, int count);
  bool ArmOleDrag(int c, int r, POINT p, const TRect& rect);
  bool OnSelectionResizeHandle(int x, int y);
  void StartArmedDrag(TGridCoord hit, int x, int y);
  bool ReleaseArmedDrag(TGridCoord hit, POINT p, bool ctrl);
  std::unique_ptr<TSortSettings> sortSettings_;
  std::unique_ptr<TDragDropSettings> dragDropSettings_;
  std::unique_ptr<TGridDropTarget, TGridDropTargetRelease> dropTarget_;
  // The cell a press armed a drag on ((-1, -1): none).
  TGridCoord dragArmed_{-1, -1};
  // The selection a drag started here recorded and its rows (the flagged ones with disjunct
  // rows); rows a drop on this grid inserts above them move them down.
  TGridRect dragSourceRect_{-1, -1, -1, -1};
  std::vector<int> dragSourceRows_;
  // The window showing the dragged cells while a drag with ShowCells runs, and the drag
  // source of the drag running from here.
  TForm* draggedCells_ = nullptr;
  TGridDropSource* dragSource_ = nullptr;
  // While a drag from here runs: the cells a drop on this grid wrote.
  bool draggingOut_ = false;
  TGridRect dragDroppedRect_{-1, -1, -1, -1};
  std::unique_ptr<TDragScrollOptions> dragScrollOptions_;
  std::unique_ptr<TControlLook> controlLook_;
  std::unique_ptr<TNavigation> navigation_;
  std::unique_ptr<TColumnSize> columnSize_;
  std::unique_ptr<TCellNode> cellNode_;
  std::unique_ptr<TSizeWhileTyping> sizeWhileTyping_;
  std::unique_ptr<TMouseActions> mouseActions_;
  std::unique_ptr<TStringList> columnHeaders_;
  std::unique_ptr<THTMLPictureCache> pictureCache_;
  std::unique_ptr<TFont> fixedFont_, activeCellFont_;
  std::unique_ptr<TStringList> rowHeaders_, lookupItems_;
  std::unique_ptr<TIntList> unsortedColumns_, disjunctRowOrder_, autoMergeColumns_;
  std::unique_ptr<TBitmap> rowIndicator_;
  std::unique_ptr<TControlList> cellControls_;
  std::unique_ptr<TCollection> hiddenRows_;
  std::unique_ptr<TShowModified> showModified_;
  std::unique_ptr<TIntList> columnOrder_;
  std::unique_ptr<TCellGraphic> rowCheckGraphic_;
  std::unique_ptr<TKsqHintInfo> officeHint_;
  std::unique_ptr<TStringList> columnFilter_;
  // Background, bands and the progress look.
  std::unique_ptr<TBackGround> backGround_;
  std::unique_ptr<TBands> bands_;
  std::unique_ptr<TGridProgressAppearance> progressAppearance_;
  std::unique_ptr<TFloatingFooter> floatingFooter_;
  TFooterPanel* footerPanel_ = nullptr;  // a child component, freed with the grid
  bool fitColumnsOnAutoSize_ = false;
  std::unique_ptr<TBalloonSettings> balloon_;
  HWND balloonWindow_ = nullptr;
  std::string balloonText_;                // read by the tooltip after the notification returns
  THTMLHintWindow* sizingHint_ = nullptr;  // a component of the grid's
  // Children of the grid, freed with it as its components.
  TListBox* dropList_ = nullptr;
  TArrowWindow* arrows_[4]{};

  TKsqStringGridCheck* cellChecker_ = nullptr;
  bool activeCellShow_ = false;
  TColor activeCellColor_ = TColor(0x808080), activeCellColorTo_ = clNone;
  int maxRowCount_ = 0, maxColCount_ = 0;
  char delimiter_ = '\0';
  TCursor restoreCursor_ = crDefault;
  // The owner form's resize handler this grid calls on, and the form's size at the last call.
  TCustomForm* chainedForm_ = nullptr;
  TNotifyEvent formResize_;
  int formWidth_ = 0, formHeight_ = 0;

  // Hidden rows and columns: the next batch's number (from 1: level 0 is the row ranges'),
  // the column visibility table and the row OnRowUpdate last reported.
  int batchCounter_ = 1;
  bool columnVisible_[513];
  int hiddenColCount_ = 0;
  int lastReportedRow_ = -1;
  // Scrolling: the ScrollBars copy, the scroll settings, the flat bars, the scroll hint and
  // the timer of a drag near the edges (the grid's own: a timer of the parent's was freed
  // with the parent's other components, before or after the grid, and left it dangling).
  TScrollStyle scrollBars_ = ssBoth;
  TScrollBarAlways scrollBarAlways_ = saNone;
  TScrollType scrollType_ = ssNormal;
  TColor scrollColor_ = clNone;
  int scrollWidth_ = 17;
  bool scrollProportional_ = false, flatActive_ = false;
  THintWindow* scrollHint_ = nullptr;
  TTimer* dragScrollTimer_ = nullptr;
  TDragScrollDirections dragScrollDirections_;
  bool stretchAllowed_ = true, stretching_ = false, sizeHandling_ = false;
  // Painting and looks.
  bool flat_ = false;
  TFixedCellColors selectionColors_{TColor(0xEACAB6), clNone, clNone, clNone, clNone};
  TColor selectionTextColor_ = clBlack;
  bool selectionRectangle_ = false, selectionResizer_ = false;
  TColor urlColor_ = clBlue;
  bool urlShow_ = false, urlFull_ = false;
  TVAlignment vAlignment_ = vtaTop;
  TCustomImageList* gridImages_ = nullptr;
  TPictureContainer* pictureContainer_ = nullptr;
  TFixedCellColors fixedColors_[3];
  TGridLook look_ = glXP;
  bool autoThemeAdapt_ = false;
  int lastTextWidth_ = 0;
  TMiniHtmlExResults lastMarkup_;
  // Selection and row marks, one flag per row or column.
  std::vector<bool> disjunctRows_, disjunctCols_, rowModified_;
  // Structure.
  int fixedRowHeight_ = 21, fixedFooters_ = 0, fixedRightCols_ = 0;
  bool integralHeight_ = false;
  // The fixed counts last set outside loading, given back when the counts allow them again.
  int rememberedFixedRows_ = 1, rememberedFixedCols_ = 1;
  // Timer and paint suspension: which BeginUpdate raised the count, and a paint skipped
  // while it was raised.
  int tickCount_ = 0;
  bool blinkPhase_ = false;
  std::vector<bool> updateRaised_;
  bool paintOwed_ = false, firstPainted_ = false;
  std::vector<int> rememberedWidths_;
  int rememberedGridWidth_ = 0;

  // ---- Row and column insertion and removal ----
  // The selection HideSelection moved out of the grid.
  TGridRect hiddenSelection_{};
  bool selectionHidden_ = false;
  void EndEditBeforeRowMove();
  // The last row sorts, filters and groups move: above the fixed footers and a shown floating
  // footer's row.
  int LastMovableRow() const;
  void ClearCellObject(int col, int row);
  void DropRowMarks(std::vector<bool>& marks, int row, int count);
  void ShiftHiddenRowsAbove(int realRow, int delta);
  void ShiftCellControlRows(int fromRealRow, int delta);
  void DropCellControlsInRows(int row, int count);
  void PlaceCurrentAfterRemoval(int row, int topRow);
  void ShiftHiddenRowCells(int col, int count, bool insert);
  void ForgetNodesInRows(int row, int count);

  // ---- Sorting ----
  struct TSortPair;
  std::unique_ptr<TIntList> rowOrder_ = std::make_unique<TIntList>();
  std::unique_ptr<TSortIndexList> sortIndexes_ = std::make_unique<TSortIndexList>();
  std::vector<int> rowOrderWork_;
  int sortStartRow_ = -1;
  TSortStyle PlainSortStyle() const;
  TSortStyle DetectSortStyle(const TSortPair& pair);
  int CompareByStyle(TSortStyle style, const TSortPair& pair);
  bool CheckedForSort(int col, int row);
  void CopyPivot(int row);
  template <class Compare>
  void HoareSortRows(int first, int last, int sign, bool swapEqual, Compare compare);
  void SwapMarks(std::vector<bool>& marks, int row1, int row2);
  void SplitMergesForSort(int first, int last);
  void RunSort(int first, int last, bool placeRow, const std::function<void()>& sort);
  void SortNodeChildren(bool indexed);
  void SortNodeRangeIndexed(int first, int last);
  bool IsClickSortRelease(TGridCoord hit, int x, int y);
  void ClickSort(int col, TShiftState shift);
  void ClickSortIndexed(int col, TShiftState shift);
  void KeepingLeftColumn(const std::function<void()>& sort);
  bool IsSortedHeader(int col, int row);
  bool ShowsSortMark(int col);
  bool HasFilterButton(int col, int row);
  void PaintFilterButton(TCanvas* canvas, const TRect& rect);

  // ---- Filtering ----
  std::unique_ptr<TFilter> filter_;
  std::unique_ptr<TFilterDropDown> filterDropDown_;
  bool filterActive_ = false;
  int filterDropDownRow_ = 0, filterListColumn_ = -1, filterFixedRows_ = 0;
  std::vector<std::string> filterListEntries_;
  std::string FilterText(const TFilterData& item, int row);
  bool ItemMatches(const TFilterData& item, int row);
  void RemoveFilter();
  void KeepCurrentRowShown(int realRow);
  void ShowFilterList(int col, int row);

  // ---- Find and the search footer ----
  struct TFindRange {
    int Col0, Row0, Col1, Row1;
  };
  TGridFindOptions findOptions_;
  std::string findText_;
  std::wstring findWideText_;
  TPoint lastFound_{-1, -1};
  TSearchPanel* searchPanel_ = nullptr;
  // The texts the footer's highlight rewrote: (column, row) -> (before, after).
  std::map<std::pair<int, int>, std::pair<std::string, std::string>> searchHighlights_;
  TFindRange FindRangeFor(TGridFindOptions options);
  TPoint FindInRange(const TFindRange& range, TPoint start, bool rowWise, bool backward, bool wide);
  void GoToFound(TPoint cell);
  void ExpandNodeOver(int realRow);
  void CreateSearchPanel();
  void ApplySearchButtonLook(TKsqGridButton* button);
  TGridFindOptions FooterOptions(bool autoSearch);
  void BringFoundIntoView(TPoint cell);
  void KeepCurrentAboveFooter();
  bool SearchFooterAtBottom();
  bool PlatformKeyOverFooter(TMessage& m, WORD key, TShiftState shift);
  bool FooterKeyStopsHere(TMessage& m, WORD key, TShiftState shift);
  bool FooterKeySuspendsPainting(WORD key);
  void HighlightSearchText(const std::string& text);
  void RemoveSearchHighlight();

  // ---- Grouping ----
  std::unique_ptr<TGrouping> grouping_;
  bool showDesignHelper_ = true;
  void PaintFlatFrame(TCanvas& canvas);
  int groupColumn_ = -1, groupColumnWidth_ = 0;
  // The grouped column's texts in every fixed row and fixed footer, which UnGroup puts back.
  std::vector<std::string> groupHeaderTexts_, groupFooterTexts_;
  void RememberGroupColumn(int col);
  void RestoreGroupColumnTexts(int col);
  // Group headers are row nodes whose variant value is the grouped column.
  void AddGroupNode(int row, int span, int col);
  void InsertSummaryRow(int row, bool convert);
  void InsertGroupHeader(int row, int headerCol, const std::string& value);
  void ColourGroupRow(int row, TColor color, TColor colorTo, TColor text, bool convert);
  void ColourGroupCell(int row, TColor color, TColor colorTo, TColor text, bool convert, int col = 1);
  std::string DisplayedText(int col, int row);
  bool IsGroupStructureRow(int row);
  void StyleSubGroupHeader(int row, int headerCol, bool convert);
  void CloseSubGroup(int header, int end, int col);
  void InsertSubGroupSummary(int row, int headerCol);
  void MergeGroupRows();
  void SelectGroupOnRelease(TGridCoord hit);
  void RemoveGroupRow(int row, bool merged, TColor color, TColor colorTo);
  void RemoveSubGroupHeaders(int col);
  std::vector<int> SubGroupColumns();
  // ---- Clipboard (KsqGridClipboard.cpp) ----
  int copyOriginCol_ = -1, copyOriginRow_ = -1;
  bool lastCopy_ = false;
  // The clipboard's sequence number after this grid's last copy.
  DWORD copySequence_ = 0;
  bool CopiesRow(int row, bool selectedOnly);
  bool CopiesCol(int col, bool selectedOnly);
  std::string CopiedCellText(int realCol, int row);
  std::string RichTextPlain(const std::string& rtf);
  void WriteBlockCell(TStream* stream, int col, int row);
  void ApplyCellBlock(const TCellBlock& block, const uint8_t* bytes, int col, int row);
  void ClearForFullBlock(const TCellBlock& block);
  void PlaceBlockCell(const TBlockCell& cell, const uint8_t* bytes, int col, int row);
  void PlaceBlockFormats(const TBlockCell& cell, const uint8_t* bytes, int col, int row);
  void ReadBlockGraphic(const TBlockCell& cell, const uint8_t* bytes, int col, int row);
  TGridCoord PastedOrigin() const;
  int PasteCellBlock(int col, int row, int& rows, int& cols);
  int PasteRichText(int col, int row, int& rows, int& cols);
  void PasteTextCell(int col, int row, const std::string& cell);
  bool PasteAllowed(int col, int row, std::string& value);
  void GrowForPastedLine(int row);
  bool PastesCellBlock();
  void SmartFill(const TGridRect& s, TGridCoord pastedAt, int pasted, int rows, int cols);
  bool FillCell(const TGridRect& s, int col, int row, std::string value);
  std::string FillValue(int col, int row);
  void RepeatCell(const TGridRect& s, TGridCoord from, int col, int row);
  void RepeatFormats(TGridCoord from, int col, int row);
  // The cell block the smart fill repeats, while it runs (none for a text paste).
  const TRepeatedBlock* repeatedBlock_ = nullptr;
  void RepeatTopLeftCell(const TGridRect& s);
  bool FillSeries(const TGridRect& s, int lines);
  void FillIntegerSeries(const TGridRect& s, int64_t first, int64_t second);
  void FillFloatSeries(const TGridRect& s, const std::string& a, const std::string& b);
  void FillDateSeries(const TGridRect& s, const std::string& a, const std::string& b);
  void RepeatPastedLines(const TGridRect& s, int lines);
  void RepeatBlock(const TGridRect& s, int rows, int cols);
  void TileBlock(const TGridRect& s, int width, int height);
  void CutCells();
  bool ClipboardShortcutKey(WORD key, TShiftState shift);
};

template <class T>
void TKsqStringGrid::StoreAndInvalidate(T& field, T value) {
  field = value;
  Invalidate();
}

template <class T>
void TKsqStringGrid::StoreChanged(T& field, T value) {
  if (field == value) return;
  field = value;
  Invalidate();
}
