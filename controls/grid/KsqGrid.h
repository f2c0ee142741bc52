// The grid component of the programmer's windows: the base grid with its settings objects,
// its life cycle (construction in a fixed order, window creation with the grid timer,
// loading from a stored form, assignment, destruction), the per-cell graphic record, the
// event dispatchers, column widths kept in the registry or an INI file, and the unit's
// start-up.
//
// Units: KsqGrid.cpp the life cycle and the published vocabulary, KsqGridSettings.cpp the
// settings objects, KsqGridCellGraphic.cpp the cell graphic, KsqGridEvents.cpp the event
// dispatchers and cell-level services, KsqGridColumnSize.cpp column-width persistence,
// KsqGridUnit.cpp the unit's start-up and shutdown. The features that build on this one
// (hidden rows, scrolling, painting, editing, sorting, clipboard ...) join as units of their
// own; their owned objects join the construction order where the comments below say.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "BaseGrid.h"
#include "KsqObj.h"

class TKsqStringGrid;
class TKsqStringGridCheck;
class TKsqHintInfo;
class THTMLPictureCache;
class TCustomIniFile;

// ---- Cell graphics ------------------------------------------------------------------------
enum TCellType {
  ctBitmap,
  ctIcon,
  ctNone,
  ctImageList,
  ctCheckBox,
  ctDataCheckBox,
  ctRotated,
  ctDataImage,
  ctNode,
  ctRadio,
  ctEmpty,
  ctImages,
  ctPicture,
  ctFilePicture,
  ctValue,
  ctProgress,
  ctComment,
  ctButton,
  ctBitButton,
  ctVirtCheckBox,
  ctRowCheckBox,
  ctProgressPie,
  ctSummary,
  ctRangeIndicator,
  ctXPProgress,
  ctInterface,
  ctScrollbar,
  ctRadioButton,
  ctBalloon
};
CLASSLIB_ENUM(TCellType, "ctBitmap", "ctIcon", "ctNone", "ctImageList", "ctCheckBox", "ctDataCheckBox", "ctRotated",
              "ctDataImage", "ctNode", "ctRadio", "ctEmpty", "ctImages", "ctPicture", "ctFilePicture", "ctValue",
              "ctProgress", "ctComment", "ctButton", "ctBitButton", "ctVirtCheckBox", "ctRowCheckBox", "ctProgressPie",
              "ctSummary", "ctRangeIndicator", "ctXPProgress", "ctInterface", "ctScrollbar", "ctRadioButton",
              "ctBalloon")
enum TCellVAlign { vaTop, vaBottom, vaCenter, vaUnderText, vaAboveText, vaFull };
CLASSLIB_ENUM(TCellVAlign, "vaTop", "vaBottom", "vaCenter", "vaUnderText", "vaAboveText", "vaFull")
enum TCellHAlign { haLeft, haRight, haCenter, haBeforeText, haAfterText, haFull };
CLASSLIB_ENUM(TCellHAlign, "haLeft", "haRight", "haCenter", "haBeforeText", "haAfterText", "haFull")

// What a cell shows besides its text. The graphic object (bitmap, picture, file picture,
// radio items, image indexes, balloon lines) and the icon are freed with the record as the
// cell type says: some only when the cell made them (CellCreated), some always.
class TCellGraphic : public TPersistent {
  CLASSLIB_CLASS(TCellGraphic, TPersistent)
  TCellGraphic() = default;
  ~TCellGraphic() override;
  static void Publish(TPublisher<TCellGraphic>& p);
  // The published values; not the graphic object, the icon nor the node value.
  void Assign(TPersistent* source) override;
  // The size at which the picture of a picture cell is drawn in an area of width x height,
  // by the fitting mode in the low byte of CellAngle (CellIndex is the margin); (0, 0) for
  // other cells.
  TPoint FitPicture(int width, int height) const;

  TCellType CellType = ctNone;
  TObject* GraphicObject = nullptr;
  TIcon* Icon = nullptr;
  TCellVAlign CellVAlign = vaTop;
  TCellHAlign CellHAlign = haLeft;
  int CellIndex = 0;
  bool CellTransparent = false;
  bool CellCreated = false;
  bool CellBoolean = false;
  int CellAngle = 0;
  double CellValue = 0;
  int CellErrFrom = 0;
  int CellErrLen = 0;
  std::string CellText;
};

// ---- Settings objects ---------------------------------------------------------------------
// Owned by the grid; setting the grid's property copies into the owned object. Assign takes
// only a source of the same class (another one is ignored, except by TPrintSettings).

enum TNodeType { cnFlat, cn3D, cnGlyph, cnLeaf, cnXP };
CLASSLIB_ENUM(TNodeType, "cnFlat", "cn3D", "cnGlyph", "cnLeaf", "cnXP")

class TCellNode : public TPersistent {
  CLASSLIB_CLASS(TCellNode, TPersistent)
  explicit TCellNode(TKsqStringGrid* grid = nullptr);
  ~TCellNode() override;
  static void Publish(TPublisher<TCellNode>& p);
  void Assign(TPersistent* source) override;

  TColor Color = TColor(0xC0C0C0);
  bool ExpandOne = false;
  TColor NodeColor = TColor(0);
  TNodeType NodeType() const { return nodeType_; }
  void SetNodeType(TNodeType v) { StoreAndRepaint(nodeType_, v); }
  int NodeIndent() const { return nodeIndent_; }
  void SetNodeIndent(int v) { StoreAndRepaint(nodeIndent_, v); }
  bool ShowTree() const { return showTree_; }
  void SetShowTree(bool v) { StoreAndRepaint(showTree_, v); }
  bool ShowTreeFull() const { return showTreeFull_; }
  void SetShowTreeFull(bool v) { StoreAndRepaint(showTreeFull_, v); }
  TColor TreeColor() const { return treeColor_; }
  void SetTreeColor(TColor v) { StoreAndRepaint(treeColor_, v); }
  TBitmap* ExpandGlyph() const { return expandGlyph_.get(); }
  void SetExpandGlyph(TBitmap* v) { expandGlyph_->Assign(v); }
  TBitmap* ContractGlyph() const { return contractGlyph_.get(); }
  void SetContractGlyph(TBitmap* v) { contractGlyph_->Assign(v); }

 private:
  template <class T>
  void StoreAndRepaint(T& field, T value);
  TKsqStringGrid* grid_;
  TNodeType nodeType_ = cnXP;
  int nodeIndent_ = 12;
  bool showTree_ = true, showTreeFull_ = true;
  TColor treeColor_ = TColor(0x808080);
  std::unique_ptr<TBitmap> expandGlyph_, contractGlyph_;
};

class TSizeWhileTyping : public TPersistent {
  CLASSLIB_CLASS(TSizeWhileTyping, TPersistent)
  static void Publish(TPublisher<TSizeWhileTyping>& p);
  void Assign(TPersistent* source) override;
  bool Height = false, Width = false;
};

enum TGridFixedCellEdit { fceNone, fceDblClick, fceLeftClick, fceRightClick };
CLASSLIB_ENUM(TGridFixedCellEdit, "fceNone", "fceDblClick", "fceLeftClick", "fceRightClick")
enum TWheelAction { waMoveSelection, waScroll };
CLASSLIB_ENUM(TWheelAction, "waMoveSelection", "waScroll")

// What the mouse does in the grid.
class TMouseActions : public TPersistent {
  CLASSLIB_CLASS(TMouseActions, TPersistent)
  explicit TMouseActions(TKsqStringGrid* grid = nullptr) : grid_(grid) {}
  static void Publish(TPublisher<TMouseActions>& p);
  // Every property but SizeFixedRow, HotmailRowSelect and EditOnDblClickOnly.
  void Assign(TPersistent* source) override;

  bool AllColumnSize = false, AllRowSize = false, AllSelect = false, AutoSizeColOnDblClick = true;
  bool CaretPositioning = false, CheckAllCheck = false, ColSelect = false, DirectComboClose = false;
  bool DirectComboDrop = false, DirectDateClose = false, DirectDateDrop = false, DirectEdit = false;
  TGridFixedCellEdit FixedRowsEdit = fceNone, FixedColsEdit = fceNone;
  bool MoveRowOnNodeClick = false, NoAutoRangeScroll = false, NodeAllExpandContract = false;
  bool NoScrollOnPartialRow = false, PreciseCheckBoxCheck = false, RangeSelectAndEdit = false, RowSelect = false;
  bool RowSelectPersistent = false, SelectOnRightClick = false, SizeFixedCol = false, SizeFixedRow = false;
  int WheelIncrement = 0;
  // Repaints the grid.
  bool HotmailRowSelect() const { return hotmailRowSelect_; }
  void SetHotmailRowSelect(bool v);
  // True takes goEditing out of the grid's options.
  bool EditOnDblClickOnly() const { return editOnDblClickOnly_; }
  void SetEditOnDblClickOnly(bool v);
  // At design time each of the three clears the other two when set.
  bool DisjunctRowSelect() const { return disjunctRowSelect_; }
  void SetDisjunctRowSelect(bool v) { SetDisjunct(disjunctRowSelect_, v); }
  bool DisjunctColSelect() const { return disjunctColSelect_; }
  void SetDisjunctColSelect(bool v) { SetDisjunct(disjunctColSelect_, v); }
  bool DisjunctCellSelect() const { return disjunctCellSelect_; }
  void SetDisjunctCellSelect(bool v) { SetDisjunct(disjunctCellSelect_, v); }
  // A change is reported through OnChange.
  TWheelAction WheelAction() const { return wheelAction_; }
  void SetWheelAction(TWheelAction v);
  TNotifyEvent OnChange;

 private:
  void SetDisjunct(bool& field, bool v);
  TKsqStringGrid* grid_;
  bool hotmailRowSelect_ = false, editOnDblClickOnly_ = false;
  bool disjunctRowSelect_ = false, disjunctColSelect_ = false, disjunctCellSelect_ = false;
  TWheelAction wheelAction_ = waMoveSelection;
};

enum TColumnSizeLocation { clRegistry, clIniFile };
CLASSLIB_ENUM(TColumnSizeLocation, "clRegistry", "clIniFile")

// Where the column widths are kept (Key: the INI file or the registry key, Section: the
// section in it) and how columns follow the grid's width.
class TColumnSize : public TPersistent {
  CLASSLIB_CLASS(TColumnSize, TPersistent)
  static void Publish(TPublisher<TColumnSize>& p);
  void Assign(TPersistent* source) override;
  bool Save = false;
  std::string Key, Section;
  bool Stretch = false;
  int StretchColumn = -1;
  bool SynchWithGrid = false, SynchNormalCellsOnly = false;
  TColumnSizeLocation Location = clRegistry;
};

enum TAdvanceDirection { adLeftRight, adTopBottom };
CLASSLIB_ENUM(TAdvanceDirection, "adLeftRight", "adTopBottom")
enum TInsertPosition { pInsertBefore, pInsertAfter };
CLASSLIB_ENUM(TInsertPosition, "pInsertBefore", "pInsertAfter")
enum TClipboardPasteAction { paReplace, paInsert };
CLASSLIB_ENUM(TClipboardPasteAction, "paReplace", "paInsert")
enum THomeEndAction { heFirstLastColumn, heFirstLastRow };
CLASSLIB_ENUM(THomeEndAction, "heFirstLastColumn", "heFirstLastRow")

// How keys, Enter, Tab and the clipboard move through and change the grid.
class TNavigation : public TPersistent {
  CLASSLIB_CLASS(TNavigation, TPersistent)
  static void Publish(TPublisher<TNavigation>& p);
  void Assign(TPersistent* source) override;

  bool AllowInsertRow = false, AllowDeleteRow = false, AlwaysEdit = false, AdvanceOnEnter = false;
  bool AdvanceAutoEdit = true, AutoGotoWhenSorted = false, AutoGotoIncremental = false, AutoComboDropSize = false;
  bool AllowClipboardShortCuts = false, AllowCtrlEnter = true, AllowSmartClipboard = false;
  bool AllowRTFClipboard = false, AllowFmtClipboard = false, AllowClipboardAlways = false;
  bool AllowClipboardRowGrow = true, AllowClipboardColGrow = true, AdvanceAuto = false, AppendOnArrowDown = false;
  bool EditSelectAll = true;
  TInsertPosition InsertPosition = pInsertBefore;
  TClipboardPasteAction ClipboardPasteAction = paReplace;
  bool CursorWalkEditor = false, CursorWalkAlwaysEdit = true, MoveRowOnSort = false, KeepScrollOnSort = false;
  bool MoveScrollOnly = false, ImproveMaskSel = false, LeftRightRowSelect = true, CopyHTMLTagsToClipboard = true;
  bool KeepHorizScroll = false, LineFeedOnEnter = false;
  THomeEndAction HomeEndKey = heFirstLastColumn;
  bool SkipFixedCells = true, TabToNextAtEnd = false;
  TAdvanceDirection TabAdvanceDirection = adLeftRight;
  // These two report a change through OnChange.
  bool AdvanceInsert() const { return advanceInsert_; }
  void SetAdvanceInsert(bool v);
  TAdvanceDirection AdvanceDirection() const { return advanceDirection_; }
  void SetAdvanceDirection(TAdvanceDirection v);
  TNotifyEvent OnChange;

 private:
  bool advanceInsert_ = false;
  TAdvanceDirection advanceDirection_ = adLeftRight;
};

// Settings of an HTML export, kept and streamed only: nothing here writes HTML.
class THTMLSettings : public TPersistent {
  CLASSLIB_CLASS(THTMLSettings, TPersistent)
  static void Publish(TPublisher<THTMLSettings>& p);
  void Assign(TPersistent* source) override;
  bool AutoPreview = false;
  int BorderSize = 1, CellSpacing = 0, CellPadding = 0;
  bool ConvertSpecialChars = false, ExportImages = true;
  std::string FooterFile, HeaderFile;
  bool NonBreakingText = false;
  std::string PrefixTag;
  bool SaveColor = true, SaveFonts = true;
  std::string SuffixTag, Summary, TableStyle;
  int Width = 100;
  bool XHTML = false;
  TIntList ColWidths;
};

enum TPrintPosition { ppNone, ppTopLeft, ppTopRight, ppTopCenter, ppBottomLeft, ppBottomRight, ppBottomCenter };
CLASSLIB_ENUM(TPrintPosition, "ppNone", "ppTopLeft", "ppTopRight", "ppTopCenter", "ppBottomLeft", "ppBottomRight",
              "ppBottomCenter")
enum TPrintBorders {
  pbNoborder,
  pbSingle,
  pbDouble,
  pbVertical,
  pbHorizontal,
  pbAround,
  pbAroundVertical,
  pbAroundHorizontal,
  pbCustom
};
CLASSLIB_ENUM(TPrintBorders, "pbNoborder", "pbSingle", "pbDouble", "pbVertical", "pbHorizontal", "pbAround",
              "pbAroundVertical", "pbAroundHorizontal", "pbCustom")
enum TPrinterOrientation { poPortrait, poLandscape };
CLASSLIB_ENUM(TPrinterOrientation, "poPortrait", "poLandscape")
enum TFitToPage { fpNever, fpGrow, fpShrink, fpAlways, fpCustom };
CLASSLIB_ENUM(TFitToPage, "fpNever", "fpGrow", "fpShrink", "fpAlways", "fpCustom")

// Settings of printing, kept and streamed only: nothing here prints.
class TPrintSettings : public TPersistent {
  CLASSLIB_CLASS(TPrintSettings, TPersistent)
  TPrintSettings();
  ~TPrintSettings() override;
  static void Publish(TPublisher<TPrintSettings>& p);
  // From another print settings object only: any other source raises EInvalidCast.
  void Assign(TPersistent* source) override;

  int FooterSize = 0, HeaderSize = 0;
  TPrintPosition Time = ppNone, Date = ppNone, PageNr = ppNone, Title = ppNone;
  std::string DateFormat = "dd/mm/yyyy", TitleText;
  TPrintBorders Borders = pbSingle;
  TPenStyle BorderStyle = psSolid;
  TColor BorderColor = TColor(0);
  bool Centered = true, RepeatFixedRows = false, RepeatFixedCols = false;
  int LeftSize = 0, RightSize = 0, ColumnSpacing = 0, RowSpacing = 0, TitleSpacing = 0;
  TPrinterOrientation Orientation = poPortrait;
  std::string PagePrefix, PageSuffix;
  int PageNumberOffset = 0, MaxPagesOffset = 0, FixedWidth = 0, FixedHeight = 0;
  bool UseFixedHeight = false, UseFixedWidth = false;
  TFitToPage FitToPage = fpNever;
  std::string JobName, PageNumSep = "/";
  bool NoAutoSize = false, NoAutoSizeRow = false, PrintGraphics = false, UseDisplayFont = true;
  bool UseDefaultOrientation = false;
  TStringList* TitleLines() const { return titleLines_.get(); }
  void SetTitleLines(TStringList* v) { titleLines_->Assign(v); }
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* v) { font_->Assign(v); }
  TFont* FixedFont() const { return fixedFont_.get(); }
  void SetFixedFont(TFont* v) { fixedFont_->Assign(v); }
  TFont* HeaderFont() const { return headerFont_.get(); }
  void SetHeaderFont(TFont* v) { headerFont_->Assign(v); }
  TFont* FooterFont() const { return footerFont_.get(); }
  void SetFooterFont(TFont* v) { footerFont_->Assign(v); }

 private:
  std::unique_ptr<TStringList> titleLines_;
  std::unique_ptr<TFont> font_, fixedFont_, headerFont_, footerFont_;
};

class TDragScrollDelays : public TPersistent {
  CLASSLIB_CLASS(TDragScrollDelays, TPersistent)
  static void Publish(TPublisher<TDragScrollDelays>& p);
  void Assign(TPersistent* source) override;
  int InitialDelay = 1000, RepeatDelay = 250;  // milliseconds
};

class TDragScrollMargins : public TPersistent {
  CLASSLIB_CLASS(TDragScrollMargins, TPersistent)
  static void Publish(TPublisher<TDragScrollMargins>& p);
  void Assign(TPersistent* source) override;
  int TopMargin = 50, BottomMargin = 50, LeftMargin = 50, RightMargin = 50;  // pixels
};

class TDragScrollOptions : public TPersistent {
  CLASSLIB_CLASS(TDragScrollOptions, TPersistent)
  static void Publish(TPublisher<TDragScrollOptions>& p);
  void Assign(TPersistent* source) override;
  bool Active = false;
  TDragScrollDelays* Delays() { return &delays_; }
  void SetDelays(TDragScrollDelays* v) { delays_.Assign(v); }
  TDragScrollMargins* Margins() { return &margins_; }
  void SetMargins(TDragScrollMargins* v) { margins_.Assign(v); }

 private:
  TDragScrollDelays delays_;
  TDragScrollMargins margins_;
};

// ---- Events -------------------------------------------------------------------------------
// Cell events pass the row first; editor events the column first.
enum TCellBorder { cbTop, cbLeft, cbRight, cbBottom };
CLASSLIB_ENUM(TCellBorder, "cbTop", "cbLeft", "cbRight", "cbBottom")
using TCellBorders = TSet<TCellBorder>;

using TCanEditCellEvent = TEvent<void(TObject* Sender, int ARow, int ACol, bool& CanEdit)>;
using TIsFixedCellEvent = TEvent<void(TObject* Sender, int ARow, int ACol, bool& IsFixed)>;
using TIsPasswordCellEvent = TEvent<void(TObject* Sender, int ARow, int ACol, bool& IsPassword)>;
using TGridColorEvent =
    TEvent<void(TObject* Sender, int ARow, int ACol, TGridDrawState AState, TBrush* ABrush, TFont* AFont)>;
using TGridBorderEvent = TEvent<void(TObject* Sender, int ARow, int ACol, TPen* APen, TCellBorders& Borders)>;
using TGridAlignEvent = TEvent<void(TObject* Sender, int ARow, int ACol, TAlignment& HAlign, TVAlignment& VAlign)>;
using TGetEditorTypeEvent = TEvent<void(TObject* Sender, int ACol, int ARow, TEditorType& AEditor)>;
using TGetWordWrapEvent = TEvent<void(TObject* Sender, int ACol, int ARow, bool& WordWrap)>;
using THasComboBoxEvent = TEvent<void(TObject* Sender, int ACol, int ARow, bool& HasComboBox)>;
using THasSpinEditEvent = TEvent<void(TObject* Sender, int ACol, int ARow, bool& HasSpinEdit)>;
using TGetCheckEvent = TEvent<void(TObject* Sender, int ACol, int ARow, std::string& Value)>;
using TGetColumnFilterEvent = TEvent<void(TObject* Sender, int Column, TStrings* Filter)>;
using TGridHintEvent = TEvent<void(TObject* Sender, int ARow, int ACol, std::string& HintStr)>;
using TGridWideHintEvent = TEvent<void(TObject* Sender, int ARow, int ACol, std::wstring& HintStr)>;
using TOfficeHintEvent = TEvent<void(TObject* Sender, int ACol, int ARow, TKsqHintInfo* AHintInfo)>;
using TFooterCalcEvent = TEvent<void(TObject* Sender, int ACol, int ARow, std::string& Value)>;

// ---- The unit's start-up ------------------------------------------------------------------
// Before the first grid: OLE for the thread, the grid class registered for stored forms,
// the clipboard format "TKsqStringGrid Cells" and the message "GridEditDone" registered, and
// whether the common controls can give date pickers. Shutdown undoes OLE.
void StartKsqGridUnit();
void EndKsqGridUnit();
UINT GridCellsClipboardFormat();
UINT GridEditDoneMessage();
bool GridHasDatePickers();
// The date pickers need common controls 4.70 or later; version is major * 65536 + minor,
// -1 when the library has no version.
bool DatePickersSupported(int version);
// The cursor over links; every grid's construction sets it.
extern TCursor GridLinkCursor;

// ---- TKsqStringGrid -----------------------------------------------------------------------
class TKsqStringGrid : public TBaseGrid {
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
  void SetNavigation(TNavigation* v) { navigation_->Assign(v); }
  TMouseActions* MouseActions() const { return mouseActions_.get(); }
  void SetMouseActions(TMouseActions* v) { mouseActions_->Assign(v); }
  TColumnSize* ColumnSize() const { return columnSize_.get(); }
  void SetColumnSize(TColumnSize* v) { columnSize_->Assign(v); }
  TCellNode* CellNode() const { return cellNode_.get(); }
  void SetCellNode(TCellNode* v) { cellNode_->Assign(v); }
  TSizeWhileTyping* SizeWhileTyping() const { return sizeWhileTyping_.get(); }
  void SetSizeWhileTyping(TSizeWhileTyping* v) { sizeWhileTyping_->Assign(v); }
  THTMLSettings* HTMLSettings() const { return htmlSettings_.get(); }
  void SetHTMLSettings(THTMLSettings* v) { htmlSettings_->Assign(v); }
  TPrintSettings* PrintSettings() const { return printSettings_.get(); }
  void SetPrintSettings(TPrintSettings* v) { printSettings_->Assign(v); }
  TDragScrollOptions* DragScrollOptions() const { return dragScrollOptions_.get(); }
  void SetDragScrollOptions(TDragScrollOptions* v) { dragScrollOptions_->Assign(v); }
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
  // The height is cut to whole rows when the bounds are set.
  bool IntegralHeight = false;
  bool FixedRowAlways = false, FixedColAlways = false;
  TStringList* ColumnHeaders() const { return columnHeaders_.get(); }
  void SetColumnHeaders(TStringList* v) { columnHeaders_->Assign(v); }
  TStringList* RowHeaders() const { return rowHeaders_.get(); }
  void SetRowHeaders(TStringList* v) { rowHeaders_->Assign(v); }
  TStringList* LookupItems() const { return lookupItems_.get(); }
  void SetLookupItems(TStringList* v) { lookupItems_->Assign(v); }
  // The list in which the column order is kept, made 0 .. ColCount-1 again.
  TIntList* ColumnOrder() const { return columnOrder_.get(); }
  void ResetColumnOrder();
  virtual void AddRow() { SetRowCount(RowCount() + 1); }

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
  // The system's vertical scroll-bar width after construction.
  int ScrollWidth = 17;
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

 private:
  template <class T>
  void StoreAndInvalidate(T& field, T value);
  void CreateOwnedObjects();
  void CreateLastObjects();
  void DetectSystem();
  void ChainFormResize();
  void UnchainFormResize();
  void ApplyLoadedHeaders();
  void SaveColumnWidthsOnExit();
  std::unique_ptr<TCustomIniFile> OpenColumnStore() const;

  // Owned objects, in construction order.
  std::unique_ptr<TPrintSettings> printSettings_;
  std::unique_ptr<THTMLSettings> htmlSettings_;
  std::unique_ptr<TDragScrollOptions> dragScrollOptions_;
  std::unique_ptr<TNavigation> navigation_;
  std::unique_ptr<TColumnSize> columnSize_;
  std::unique_ptr<TCellNode> cellNode_;
  std::unique_ptr<TSizeWhileTyping> sizeWhileTyping_;
  std::unique_ptr<TMouseActions> mouseActions_;
  std::unique_ptr<TStringList> columnHeaders_;
  std::unique_ptr<THTMLPictureCache> pictureCache_;
  std::unique_ptr<TFont> fixedFont_, activeCellFont_;
  std::unique_ptr<TStringList> rowHeaders_, lookupItems_;
  std::unique_ptr<TBitmap> rowIndicator_;
  std::unique_ptr<TControlList> cellControls_;
  std::unique_ptr<TIntList> columnOrder_;
  std::unique_ptr<TCellGraphic> rowCheckGraphic_;
  std::unique_ptr<TKsqHintInfo> officeHint_;
  std::unique_ptr<TStringList> columnFilter_;
  // Children of the grid, freed with it as its components.
  TListBox* dropList_ = nullptr;
  TArrowWindow* arrows_[4]{};

  TKsqStringGridCheck* cellChecker_ = nullptr;
  bool activeCellShow_ = false;
  TColor activeCellColor_ = TColor(0x808080), activeCellColorTo_ = clNone;
  int maxRowCount_ = 0, maxColCount_ = 0;
  TCursor restoreCursor_ = crDefault;
  // The owner form's resize handler this grid calls on, and the form's size at the last call.
  TCustomForm* chainedForm_ = nullptr;
  TNotifyEvent formResize_;
  int formWidth_ = 0, formHeight_ = 0;
};

template <class T>
void TCellNode::StoreAndRepaint(T& field, T value) {
  if (field == value) return;
  field = value;
  if (grid_) grid_->Invalidate();
}

template <class T>
void TKsqStringGrid::StoreAndInvalidate(T& field, T value) {
  field = value;
  Invalidate();
}
