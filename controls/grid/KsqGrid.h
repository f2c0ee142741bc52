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
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BaseGrid.h"
#include "ExtCtrls.h"
#include "KsqGridLooks.h"
#include "KsqObj.h"
#include "ksgdd.h"
#include "KsqGridUnit.h"
#include "KsqStyleIF.h"
#include "MiniHtml.h"

class TKsqStringGrid;
class TKsqStringGridCheck;
class TKsqHintInfo;
class THTMLPictureCache;
class TPictureContainer;
class TCustomImageList;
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
  // Where the object slots hold colours (progress bars, pies, range indicators): the first
  // slot's and the second's. Neither published nor copied, as the slots are not.
  TColor FirstColor = clNone, SecondColor = clNone;
  // A node's extra value (-1, or the column a group header groups); a radio group's index.
  int VariantValue = 0;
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
enum TIntelliPan { ipVertical, ipHorizontal, ipBoth, ipNone };
CLASSLIB_ENUM(TIntelliPan, "ipVertical", "ipHorizontal", "ipBoth", "ipNone")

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

// The office panel's position location names its values clRegistry and clInifile too:
// ksq_grid::clIniFile.
namespace ksq_grid {
enum TColumnSizeLocation { clRegistry, clIniFile };
}  // namespace ksq_grid
using TColumnSizeLocation = ksq_grid::TColumnSizeLocation;
CLASSLIB_ENUM(TColumnSizeLocation, "clRegistry", "clIniFile")

// Where the column widths are kept (Key: the INI file or the registry key, Section: the
// section in it) and how columns follow the grid's width.
class TColumnSize : public TPersistent {
  CLASSLIB_CLASS(TColumnSize, TPersistent)
  explicit TColumnSize(TKsqStringGrid* grid = nullptr) : grid_(grid) {}
  static void Publish(TPublisher<TColumnSize>& p);
  void Assign(TPersistent* source) override;
  bool Save = false;
  std::string Key, Section;
  // A grid with a parent stretches its column at once.
  bool Stretch() const { return stretch_; }
  void SetStretch(bool v);
  int StretchColumn = -1;
  bool SynchWithGrid = false, SynchNormalCellsOnly = false;
  TColumnSizeLocation Location = ksq_grid::clRegistry;

 private:
  TKsqStringGrid* grid_;
  bool stretch_ = false;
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

// ---- Looks ----------------------------------------------------------------------------------
// How fixed cells are drawn; each look but glCustom also loads a colour preset.
enum TGridLook { glStandard, glSoft, glClassic, glKsq, glXP, glListView, glVista, glWin7, glOffice2007, glCustom };
CLASSLIB_ENUM(TGridLook, "glStandard", "glSoft", "glClassic", "glKsq", "glXP", "glListView", "glVista", "glWin7",
              "glOffice2007", "glCustom")

// The grid keeps three sets: the look's own gradient (no frame), the one under the pointer
// and the pressed one.
enum TFixedColorSet { fcsLook, fcsHover, fcsDown };

// How check boxes, radio buttons and cell buttons are drawn.
enum TGridControlStyle { csClassic, csFlat, csWinXP, csTarvel, csKsq, csGlyph, csTheme };
CLASSLIB_ENUM(TGridControlStyle, "csClassic", "csFlat", "csWinXP", "csTarvel", "csKsq", "csGlyph", "csTheme")

// The looks of fixed cells and of the cell controls. Writing a fixed gradient colour other
// than clNone also writes the grid's copy of it, which is what painting reads.
class TControlLook : public TPersistent {
  CLASSLIB_CLASS(TControlLook, TPersistent)
  explicit TControlLook(TKsqStringGrid* grid = nullptr) : grid_(grid) {}
  static void Publish(TPublisher<TControlLook>& p);
  // Sizes, style, glyphs, colours, the Always flags and the gradients (each colour straight);
  // FlatButton, the NoDisabled looks, ProgressXP and FixedDropDownButton stay.
  void Assign(TPersistent* source) override;

  int CheckSize() const { return checkSize_; }
  void SetCheckSize(int v) { StoreAndInvalidate(checkSize_, v); }
  int RadioSize() const { return radioSize_; }
  void SetRadioSize(int v) { StoreAndInvalidate(radioSize_, v); }
  bool DropDownAlwaysVisible() const { return dropDownAlwaysVisible_; }
  void SetDropDownAlwaysVisible(bool v) { StoreAndInvalidate(dropDownAlwaysVisible_, v); }
  bool SpinButtonsAlwaysVisible() const { return spinButtonsAlwaysVisible_; }
  void SetSpinButtonsAlwaysVisible(bool v) { StoreAndInvalidate(spinButtonsAlwaysVisible_, v); }
  bool FixedDropDownButton = false;
  // The cell controls' look: each setter repaints the grid.
  TGridControlStyle ControlStyle() const { return controlStyle_; }
  void SetControlStyle(TGridControlStyle v) { StoreAndInvalidate(controlStyle_, v); }
  TColor Color() const { return color_; }
  void SetColor(TColor v) { StoreAndInvalidate(color_, v); }
  TColor CommentColor() const { return commentColor_; }
  void SetCommentColor(TColor v) { StoreAndInvalidate(commentColor_, v); }
  TBitmap* CheckedGlyph() const { return glyphs_[0].get(); }
  void SetCheckedGlyph(TBitmap* v) { StoreGlyph(0, v); }
  TBitmap* UnCheckedGlyph() const { return glyphs_[1].get(); }
  void SetUnCheckedGlyph(TBitmap* v) { StoreGlyph(1, v); }
  TBitmap* RadioOnGlyph() const { return glyphs_[2].get(); }
  void SetRadioOnGlyph(TBitmap* v) { StoreGlyph(2, v); }
  TBitmap* RadioOffGlyph() const { return glyphs_[3].get(); }
  void SetRadioOffGlyph(TBitmap* v) { StoreGlyph(3, v); }
  bool FlatButton() const { return flatButton_; }
  void SetFlatButton(bool v) { StoreAndInvalidate(flatButton_, v); }
  bool NoDisabledCheckRadioLook() const { return noDisabledCheckRadioLook_; }
  void SetNoDisabledCheckRadioLook(bool v) { StoreAndInvalidate(noDisabledCheckRadioLook_, v); }
  bool NoDisabledButtonLook() const { return noDisabledButtonLook_; }
  void SetNoDisabledButtonLook(bool v) { StoreAndInvalidate(noDisabledButtonLook_, v); }
  int ProgressMarginX() const { return progressMarginX_; }
  void SetProgressMarginX(int v) { StoreAndInvalidate(progressMarginX_, v); }
  int ProgressMarginY() const { return progressMarginY_; }
  void SetProgressMarginY(int v) { StoreAndInvalidate(progressMarginY_, v); }
  bool ProgressXP() const { return progressXP_; }
  void SetProgressXP(bool v) { StoreAndInvalidate(progressXP_, v); }
  TColor ProgressBorderColor = clGray;
  // Check boxes and radio groups react also in cells that may not be edited.
  bool CheckAlwaysActive = false, RadioAlwaysActive = false;

  const TFixedCellColors& Colors(TFixedColorSet set) const { return sets_[set]; }
  TColor FixedGradientFrom() const { return sets_[fcsLook].From; }
  void SetFixedGradientFrom(TColor v) { StoreGradient(fcsLook, &TFixedCellColors::From, v); }
  TColor FixedGradientTo() const { return sets_[fcsLook].To; }
  void SetFixedGradientTo(TColor v) { StoreGradient(fcsLook, &TFixedCellColors::To, v); }
  TColor FixedGradientMirrorFrom() const { return sets_[fcsLook].Mirror; }
  void SetFixedGradientMirrorFrom(TColor v) { StoreGradient(fcsLook, &TFixedCellColors::Mirror, v); }
  TColor FixedGradientMirrorTo() const { return sets_[fcsLook].MirrorTo; }
  void SetFixedGradientMirrorTo(TColor v) { StoreGradient(fcsLook, &TFixedCellColors::MirrorTo, v); }
  TColor FixedGradientHoverFrom() const { return sets_[fcsHover].From; }
  void SetFixedGradientHoverFrom(TColor v) { StoreGradient(fcsHover, &TFixedCellColors::From, v); }
  TColor FixedGradientHoverTo() const { return sets_[fcsHover].To; }
  void SetFixedGradientHoverTo(TColor v) { StoreGradient(fcsHover, &TFixedCellColors::To, v); }
  TColor FixedGradientHoverMirrorFrom() const { return sets_[fcsHover].Mirror; }
  void SetFixedGradientHoverMirrorFrom(TColor v) { StoreGradient(fcsHover, &TFixedCellColors::Mirror, v); }
  TColor FixedGradientHoverMirrorTo() const { return sets_[fcsHover].MirrorTo; }
  void SetFixedGradientHoverMirrorTo(TColor v) { StoreGradient(fcsHover, &TFixedCellColors::MirrorTo, v); }
  TColor FixedGradientHoverBorder() const { return sets_[fcsHover].Border; }
  void SetFixedGradientHoverBorder(TColor v) { StoreGradient(fcsHover, &TFixedCellColors::Border, v); }
  TColor FixedGradientDownFrom() const { return sets_[fcsDown].From; }
  void SetFixedGradientDownFrom(TColor v) { StoreGradient(fcsDown, &TFixedCellColors::From, v); }
  TColor FixedGradientDownTo() const { return sets_[fcsDown].To; }
  void SetFixedGradientDownTo(TColor v) { StoreGradient(fcsDown, &TFixedCellColors::To, v); }
  TColor FixedGradientDownMirrorFrom() const { return sets_[fcsDown].Mirror; }
  void SetFixedGradientDownMirrorFrom(TColor v) { StoreGradient(fcsDown, &TFixedCellColors::Mirror, v); }
  TColor FixedGradientDownMirrorTo() const { return sets_[fcsDown].MirrorTo; }
  void SetFixedGradientDownMirrorTo(TColor v) { StoreGradient(fcsDown, &TFixedCellColors::MirrorTo, v); }
  TColor FixedGradientDownBorder() const { return sets_[fcsDown].Border; }
  void SetFixedGradientDownBorder(TColor v) { StoreGradient(fcsDown, &TFixedCellColors::Border, v); }

 private:
  void StoreGradient(TFixedColorSet set, TColor TFixedCellColors::*part, TColor v);
  template <class T>
  void StoreAndInvalidate(T& field, T value);
  TKsqStringGrid* grid_;
  TFixedCellColors sets_[3];
  int checkSize_ = 15, radioSize_ = 10;
  bool dropDownAlwaysVisible_ = false, spinButtonsAlwaysVisible_ = false;
  void StoreGlyph(int index, TBitmap* v);
  TGridControlStyle controlStyle_ = csTheme;
  TColor color_ = clBlack, commentColor_ = clRed;
  // Checked, unchecked, radio on, radio off.
  std::unique_ptr<TBitmap> glyphs_[4]{std::make_unique<TBitmap>(), std::make_unique<TBitmap>(),
                                      std::make_unique<TBitmap>(), std::make_unique<TBitmap>()};
  bool flatButton_ = false, noDisabledCheckRadioLook_ = false, noDisabledButtonLook_ = false, progressXP_ = false;
  int progressMarginX_ = 2, progressMarginY_ = 2;
};

// ---- Searching -----------------------------------------------------------------------------
enum TGridFindOption {
  foCaseSensitive,
  foWholeCell,
  foPattern,
  foRowWise,
  foAtStart,
  foCurrentRow,
  foCurrentColumn,
  foFixedCells,
  foGoTo,
  foPlainText,
  foBackward,
  foHiddenColumns,
  foGivenColumn,
  foGivenRow,
  foSelection,
  foHiddenRows
};
using TGridFindOptions = TSet<TGridFindOption>;
enum TSearchDirection { sdTopBottom, sdLeftRight };
CLASSLIB_ENUM(TSearchDirection, "sdTopBottom", "sdLeftRight")

// What the search footer shows and how its searches run. Every setter fires OnChange (the
// Show... and Visible setters only on a change); the grid then refreshes the panel.
class TSearchFooter : public TPersistent {
  CLASSLIB_CLASS(TSearchFooter, TPersistent)
  TSearchFooter();
  ~TSearchFooter() override;
  static void Publish(TPublisher<TSearchFooter>& p);
  // Copies all but AutoSearch and SearchFixedCells, without firing OnChange.
  void Assign(TPersistent* source) override;
  bool AutoSearch() const { return autoSearch_; }
  void SetAutoSearch(bool v) { Store(autoSearch_, v); }
  TColor Color() const { return color_; }
  void SetColor(TColor v) { Store(color_, v); }
  TColor ColorTo() const { return colorTo_; }
  void SetColorTo(TColor v) { Store(colorTo_, v); }
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* v);
  // Captions and hints, each with its setter firing OnChange.
  const std::string& FindNextCaption() const { return texts_[0]; }
  void SetFindNextCaption(const std::string& v) { Store(texts_[0], v); }
  const std::string& FindPrevCaption() const { return texts_[1]; }
  void SetFindPrevCaption(const std::string& v) { Store(texts_[1], v); }
  const std::string& HighLightCaption() const { return texts_[2]; }
  void SetHighLightCaption(const std::string& v) { Store(texts_[2], v); }
  const std::string& HintClose() const { return texts_[3]; }
  void SetHintClose(const std::string& v) { Store(texts_[3], v); }
  const std::string& HintFindNext() const { return texts_[4]; }
  void SetHintFindNext(const std::string& v) { Store(texts_[4], v); }
  const std::string& HintFindPrev() const { return texts_[5]; }
  void SetHintFindPrev(const std::string& v) { Store(texts_[5], v); }
  const std::string& HintHighlight() const { return texts_[6]; }
  void SetHintHighlight(const std::string& v) { Store(texts_[6], v); }
  const std::string& MatchCaseCaption() const { return texts_[7]; }
  void SetMatchCaseCaption(const std::string& v) { Store(texts_[7], v); }
  bool SearchActiveColumnOnly() const { return searchActiveColumnOnly_; }
  void SetSearchActiveColumnOnly(bool v) { Store(searchActiveColumnOnly_, v); }
  int SearchColumn() const { return searchColumn_; }
  void SetSearchColumn(int v) { Store(searchColumn_, v); }
  bool SearchMatchStart() const { return searchMatchStart_; }
  void SetSearchMatchStart(bool v) { Store(searchMatchStart_, v); }
  bool SearchFixedCells() const { return searchFixedCells_; }
  void SetSearchFixedCells(bool v) { Store(searchFixedCells_, v); }
  TSearchDirection SearchDirection() const { return searchDirection_; }
  void SetSearchDirection(TSearchDirection v) { Store(searchDirection_, v); }
  bool ShowClose() const { return shows_[0]; }
  void SetShowClose(bool v) { StoreChanged(shows_[0], v); }
  bool ShowFindNext() const { return shows_[1]; }
  void SetShowFindNext(bool v) { StoreChanged(shows_[1], v); }
  bool ShowFindPrev() const { return shows_[2]; }
  void SetShowFindPrev(bool v) { StoreChanged(shows_[2], v); }
  bool ShowHighLight() const { return shows_[3]; }
  void SetShowHighLight(bool v) { StoreChanged(shows_[3], v); }
  bool ShowMatchCase() const { return shows_[4]; }
  void SetShowMatchCase(bool v) { StoreChanged(shows_[4], v); }
  bool Visible() const { return visible_; }
  void SetVisible(bool v) { StoreChanged(visible_, v); }
  bool AutoThemeAdapt() const { return autoThemeAdapt_; }
  void SetAutoThemeAdapt(bool v) { Store(autoThemeAdapt_, v); }
  // The text the buttons searched for last.
  std::string LastSearch;
  TNotifyEvent OnChange;
  // Captions, hints and the font are written to a description only once changed.
  template <int I>
  bool TextStored() const {
    return texts_[I] != kDefaultTexts[I];
  }
  bool FontStored() const { return fontChanged_; }

 private:
  static constexpr const char* kDefaultTexts[8] = {
      "Find &next",           "Find &previous", "Highlight", "Close", "Find next occurence", "Find previous occurence",
      "Highlight occurences", "Match case"};
  template <class T>
  void Store(T& field, T value) {
    field = value;
    OnChange(this);
  }
  template <class T>
  void StoreChanged(T& field, T value) {
    if (field != value) Store(field, value);
  }
  bool autoSearch_ = true;
  TColor color_ = clWhite, colorTo_ = clBtnFace;
  std::unique_ptr<TFont> font_;
  std::string texts_[8] = {kDefaultTexts[0], kDefaultTexts[1], kDefaultTexts[2], kDefaultTexts[3],
                           kDefaultTexts[4], kDefaultTexts[5], kDefaultTexts[6], kDefaultTexts[7]};
  bool fontChanged_ = false;
  bool searchActiveColumnOnly_ = false, searchMatchStart_ = false, searchFixedCells_ = false;
  int searchColumn_ = -1;
  TSearchDirection searchDirection_ = sdTopBottom;
  bool shows_[5] = {true, true, true, true, true};
  bool visible_ = false, autoThemeAdapt_ = false;
};

// The find edit: Enter and Ctrl+Enter are its own (no line break, no beep).
class TRetEdit : public TEdit {
  CLASSLIB_CLASS(TRetEdit, TEdit)
  explicit TRetEdit(TComponent* owner) : TEdit(owner) {}
  void Dispatch(TMessage& message) override;
  TNotifyEvent OnReturn, OnCtrlReturn;

 protected:
  void CreateParams(TCreateParams& params) override;
};

class TKsqGridButton;
class TCheckBox;

// The search footer's panel at the grid's bottom: find edit, find-next, find-previous,
// highlight and close buttons and a match-case box.
class TSearchPanel : public TPanel {
  CLASSLIB_CLASS(TSearchPanel, TPanel)
  explicit TSearchPanel(TComponent* owner);
  static void Publish(TPublisher<TSearchPanel>& p);
  TColor ColorTo() const { return colorTo_; }
  void SetColorTo(TColor v);
  TColor LineColor = clSilver;
  TRetEdit* FindEdit() const { return edit_; }
  TKsqGridButton* ForwardButton() const { return forward_; }
  TKsqGridButton* BackwardButton() const { return backward_; }
  TKsqGridButton* HighlightButton() const { return highlight_; }
  TKsqGridButton* CloseButton() const { return close_; }
  TCheckBox* MatchCase() const { return matchCase_; }
  // Places the children (mirrored when reading right to left).
  void PlaceChildren();
  TNotifyEvent OnForwardClick, OnBackwardClick, OnEditChange, OnHighlightClick, OnCloseClick, OnCreated;

 protected:
  void CreateWnd() override;
  void Paint() override;

 private:
  void EditChanged(TObject*);
  TRetEdit* edit_;
  TKsqGridButton *forward_, *backward_, *highlight_, *close_;
  TCheckBox* matchCase_;
  TColor colorTo_ = clNone;
};

// ---- Sorting -------------------------------------------------------------------------------
enum TSortStyle {
  ssAutomatic,
  ssAlphabetic,
  ssNumeric,
  ssDate,
  ssAlphaNoCase,
  ssAlphaCase,
  ssShortDateEU,
  ssShortDateUS,
  ssCustom,
  ssFinancial,
  ssAnsiAlphaCase,
  ssAnsiAlphaNoCase,
  ssRaw,
  ssHTML,
  ssImages,
  ssCheckBox,
  ssUnicode,
  ssDateTime,
  ssTime,
  ssAlphaNumeric,
  ssAlphaNumericNoCase
};
CLASSLIB_ENUM(TSortStyle, "ssAutomatic", "ssAlphabetic", "ssNumeric", "ssDate", "ssAlphaNoCase", "ssAlphaCase",
              "ssShortDateEU", "ssShortDateUS", "ssCustom", "ssFinancial", "ssAnsiAlphaCase", "ssAnsiAlphaNoCase",
              "ssRaw", "ssHTML", "ssImages", "ssCheckBox", "ssUnicode", "ssDateTime", "ssTime", "ssAlphaNumeric",
              "ssAlphaNumericNoCase")
enum TSortDirection { sdAscending, sdDescending };
CLASSLIB_ENUM(TSortDirection, "sdAscending", "sdDescending")
enum TSortBlankPosition { blFirst, blLast };
CLASSLIB_ENUM(TSortBlankPosition, "blFirst", "blLast")

// How the grid sorts, and the colours and glyphs of its sort header.
class TSortSettings : public TPersistent {
  CLASSLIB_CLASS(TSortSettings, TPersistent)
  explicit TSortSettings(TKsqStringGrid* grid = nullptr);
  ~TSortSettings() override;
  static void Publish(TPublisher<TSortSettings>& p);
  // All but SortOnVirtualCells and IgnoreCase; the glyphs by picture.
  void Assign(TPersistent* source) override;
  bool AutoSortForGrouping = true, AutoColumnMerge = false;
  int Column = -1;
  // Repaints the grid.
  bool Show() const { return show_; }
  void SetShow(bool v);
  bool IndexShow = false;
  TColor IndexColor = clYellow;
  bool Full = true, SingleColumn = false, IgnoreBlanks = false;
  TSortBlankPosition BlankPos = blFirst;
  bool AutoFormat = true;
  TSortDirection Direction = sdAscending;
  bool IgnoreCase = false;
  TSortDirection InitSortDirection = sdAscending;
  bool FixedCols = false, NormalCellsOnly = false;
  // Below the grid's fixed rows, or Exception "Sort row should be smaller than number of fixed
  // rows" and the old value stays.
  int Row() const { return row_; }
  void SetRow(int v);
  bool UndoSort = false, SortOnVirtualCells = true;
  // Owned; the setters copy the picture.
  TBitmap* UpGlyph() const { return glyphs_[0].get(); }
  void SetUpGlyph(TBitmap* v) { glyphs_[0]->Assign(v); }
  TBitmap* DownGlyph() const { return glyphs_[1].get(); }
  void SetDownGlyph(TBitmap* v) { glyphs_[1]->Assign(v); }
  TBitmap* IndexUpGlyph() const { return glyphs_[2].get(); }
  void SetIndexUpGlyph(TBitmap* v) { glyphs_[2]->Assign(v); }
  TBitmap* IndexDownGlyph() const { return glyphs_[3].get(); }
  void SetIndexDownGlyph(TBitmap* v) { glyphs_[3]->Assign(v); }
  // Each setter repaints the last fixed row when the value changes.
  TColor HeaderColor() const { return header_.From; }
  void SetHeaderColor(TColor v) { StoreHeader(header_.From, v); }
  TColor HeaderColorTo() const { return header_.To; }
  void SetHeaderColorTo(TColor v) { StoreHeader(header_.To, v); }
  TColor HeaderMirrorColor() const { return header_.Mirror; }
  void SetHeaderMirrorColor(TColor v) { StoreHeader(header_.Mirror, v); }
  TColor HeaderMirrorColorTo() const { return header_.MirrorTo; }
  void SetHeaderMirrorColorTo(TColor v) { StoreHeader(header_.MirrorTo, v); }
  const TFixedCellColors& HeaderColors() const { return header_; }

 private:
  void StoreHeader(TColor& field, TColor v);
  TKsqStringGrid* grid_;
  bool show_ = false;
  int row_ = 0;
  std::unique_ptr<TBitmap> glyphs_[4];
  TFixedCellColors header_;
};

class TGridDropTarget;
// Releases the grid's drop target: revokes a registration still held and clears the
// target's reference to the grid, so a drop arriving later finds no grid.
struct TGridDropTargetRelease {
  void operator()(TGridDropTarget* target) const;
};

// The grid's part in OLE drag and drop. OleDropTarget registers the grid's window as a drop
// target; OleDropRTF also sets the process-wide rich-text switch; the rest are stores.
class TDragDropSettings : public TPersistent {
  CLASSLIB_CLASS(TDragDropSettings, TPersistent)
  explicit TDragDropSettings(TKsqStringGrid* grid = nullptr) : grid_(grid) {}
  static void Publish(TPublisher<TDragDropSettings>& p);
  // All twelve values as plain stores: no registration, no switch.
  void Assign(TPersistent* source) override;
  bool OleDropTarget() const { return oleDropTarget_; }
  void SetOleDropTarget(bool v);
  bool OleDropRTF() const { return oleDropRTF_; }
  void SetOleDropRTF(bool v);
  bool OleDropSource = false, OleAcceptText = true, OleAcceptFiles = true, OleAcceptURLs = true;
  bool OleEntireRows = false, OleInsertRows = false, OleRemoveRows = false, OleCopyAlways = false;
  bool OleColumnDragDrop = false, ShowCells = true;

 private:
  TKsqStringGrid* grid_;
  bool oleDropTarget_ = false, oleDropRTF_ = false;
};

// The modified mark at the right edge of a modified row's first cell.
class TShowModified : public TPersistent {
  CLASSLIB_CLASS(TShowModified, TPersistent)
  static void Publish(TPublisher<TShowModified>& p);
  // Copies without firing OnChange.
  void Assign(TPersistent* source) override;
  bool Enabled = false;
  TColor Color() const { return color_; }
  void SetColor(TColor v) {
    color_ = v;
    OnChange(this);
  }
  TNotifyEvent OnChange;

 private:
  TColor color_ = clYellow;
};

// ---- Grouping --------------------------------------------------------------------------------
// The look of group header and summary rows.
class TGrouping : public TPersistent {
  CLASSLIB_CLASS(TGrouping, TPersistent)
  static void Publish(TPublisher<TGrouping>& p);
  // All but the line colours and widths, Summary and AutoSelectGroup.
  void Assign(TPersistent* source) override;
  bool AutoSelectGroup = false;
  // One integer argument; empty: " (n)".
  std::string GroupCountFormat;
  TColor HeaderColor = clNone, HeaderColorTo = clNone, HeaderTextColor = clNone;
  bool HeaderUnderline = false;
  TColor HeaderLineColor = clBlue;
  int HeaderLineWidth = 2;
  bool MergeHeader = false, MergeSummary = false, ShowGroupCount = false, Summary = false;
  TColor SummaryColor = clNone, SummaryColorTo = clNone, SummaryTextColor = clNone;
  bool SummaryLine = false;
  TColor SummaryLineColor = clBlue;
  int SummaryLineWidth = 2;
};

// ---- Background, bands and the progress look ------------------------------------------------
enum TBackGroundDisplay { bdTile, bdFixed, bdGradientHorz, bdGradientVert };
CLASSLIB_ENUM(TBackGroundDisplay, "bdTile", "bdFixed", "bdGradientHorz", "bdGradientVert")
enum TBackGroundCells { bcNormal, bcFixed, bcAll };
CLASSLIB_ENUM(TBackGroundCells, "bcNormal", "bcFixed", "bcAll")

// A picture (tiled over the cells or placed at Left, Top) or a gradient from Color to ColorTo
// behind the cells Cells names and in the client area beyond them. Every setter repaints.
class TBackGround : public TPersistent {
  CLASSLIB_CLASS(TBackGround, TPersistent)
  explicit TBackGround(TKsqStringGrid* grid = nullptr);
  ~TBackGround() override;
  static void Publish(TPublisher<TBackGround>& p);
  void Assign(TPersistent* source) override;
  int Top() const { return top_; }
  void SetTop(int v) { Store(top_, v); }
  int Left() const { return left_; }
  void SetLeft(int v) { Store(left_, v); }
  TBackGroundDisplay Display() const { return display_; }
  void SetDisplay(TBackGroundDisplay v) { Store(display_, v); }
  TBackGroundCells Cells() const { return cells_; }
  void SetCells(TBackGroundCells v) { Store(cells_, v); }
  TColor ColorTo() const { return colorTo_; }
  void SetColorTo(TColor v) { Store(colorTo_, v); }
  TColor Color() const { return color_; }
  void SetColor(TColor v) { Store(color_, v); }
  // Copies the given bitmap.
  TBitmap* Bitmap() const { return bitmap_.get(); }
  void SetBitmap(TBitmap* v);
  bool IsGradient() const { return display_ == bdGradientHorz || display_ == bdGradientVert; }

 private:
  template <class T>
  void Store(T& field, T value);
  TKsqStringGrid* grid_;
  int top_ = 0, left_ = 0;
  TBackGroundDisplay display_ = bdTile;
  TBackGroundCells cells_ = bcNormal;
  TColor colorTo_ = clBtnFace, color_ = clWindow;
  std::unique_ptr<TBitmap> bitmap_;
};

// Rows in turns of PrimaryLength rows in PrimaryColor and SecondaryLength in SecondaryColor.
// Active repaints; the colours and lengths repaint only while Active.
class TBands : public TPersistent {
  CLASSLIB_CLASS(TBands, TPersistent)
  explicit TBands(TKsqStringGrid* grid = nullptr) : grid_(grid) {}
  static void Publish(TPublisher<TBands>& p);
  // Copies without repainting.
  void Assign(TPersistent* source) override;
  bool Print = false;
  bool Active() const { return active_; }
  void SetActive(bool v);
  int PrimaryLength() const { return primaryLength_; }
  void SetPrimaryLength(int v) { Store(primaryLength_, v); }
  int SecondaryLength() const { return secondaryLength_; }
  void SetSecondaryLength(int v) { Store(secondaryLength_, v); }
  TColor PrimaryColor() const { return primaryColor_; }
  void SetPrimaryColor(TColor v) { Store(primaryColor_, v); }
  TColor SecondaryColor() const { return secondaryColor_; }
  void SetSecondaryColor(TColor v) { Store(secondaryColor_, v); }
  int TotalLength() const { return primaryLength_ + secondaryLength_; }
  // The colour of a row counted from the first normal row; clNone without a length.
  TColor ColorOfRow(int normalRow) const;

 private:
  template <class T>
  void Store(T& field, T value);
  TKsqStringGrid* grid_;
  bool active_ = false;
  int primaryLength_ = 1, secondaryLength_ = 1;
  TColor primaryColor_ = clInfoBk, secondaryColor_ = clWindow;
};

// The look of ctXPProgress cells. A setter that changes a value raises OnChange.
class TGridProgressAppearance : public TPersistent {
  CLASSLIB_CLASS(TGridProgressAppearance, TPersistent)
  static void Publish(TPublisher<TGridProgressAppearance>& p);
  // Everything but OnChange, then OnChange.
  void Assign(TPersistent* source) override;
  struct TValues {
    TColor CompleteColor = clRed, CompleteFontColor = clBlue, UnCompleteColor = clNone,
           UnCompleteFontColor = clWindowText;
    TColor Level0Color = clLime, Level0ColorTo = TColor(0xE1FFE1), Level1Color = clYellow,
           Level1ColorTo = TColor(0xCAFFFF), Level2Color = TColor(0x53A9FF), Level2ColorTo = TColor(0xA8D3FF),
           Level3Color = clRed, Level3ColorTo = TColor(0xCACAFF);
    int Level1Perc = 70, Level2Perc = 90;
    TColor BorderColor = clBlack;
    bool ShowBorder = false, Stacked = false, ShowPercentage = true, CompletionSmooth = true, ShowGradient = true;
    int Steps = 11;
  };
  const TValues& Values() const { return values_; }
  template <auto Field>
  auto Get() const {
    return values_.*Field;
  }
  template <auto Field, class T>
  void Set(T v) {
    if (values_.*Field == v) return;
    values_.*Field = v;
    Changed();
  }
  void Changed() { OnChange(this); }
  TNotifyEvent OnChange;

 private:
  TValues values_;
};

// ---- Cell graphics an application draws ------------------------------------------------------
// The object of a ctInterface cell: it draws itself, before the text when IsBackground.
class IGridCellGraphic {
 public:
  static constexpr TGUID IID{0xE3049910, 0xE249, 0x4EA2, {0x9E, 0x2B, 0x02, 0x43, 0x1F, 0x4D, 0x17, 0x97}};
  virtual ~IGridCellGraphic() = default;
  virtual void Draw(TCanvas* canvas, const TRect& rect, int col, int row, bool selected, TKsqStringGrid* grid) = 0;
  virtual int GetWidth() = 0;
  virtual int GetHeight() = 0;
  virtual bool IsBackground() = 0;
};

// ---- Floating footer ------------------------------------------------------------------------
enum TFooterStyle { fsFixedLastRow, fsColumnPreview, fsCustomPreview };
CLASSLIB_ENUM(TFooterStyle, "fsFixedLastRow", "fsColumnPreview", "fsCustomPreview")
using TCalcFooterEvent = TEvent<void(TObject* Sender, int ACol, int ARow, std::string& Value)>;

// A strip along the grid's bottom that stays while the rows scroll: the last row as fixed
// footer cells, a preview of one column of the current row, or a template of it.
class TFloatingFooter : public TPersistent {
  CLASSLIB_CLASS(TFloatingFooter, TPersistent)
  explicit TFloatingFooter(TKsqStringGrid* grid = nullptr) : grid_(grid) {}
  static void Publish(TPublisher<TFloatingFooter>& p);
  void Assign(TPersistent* source) override;
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor v);
  bool CalculateHiddenRows = true;
  TColor Color() const { return color_; }
  void SetColor(TColor v);
  int Column() const { return column_; }
  void SetColumn(int v);
  const std::string& CustomTemplate() const { return customTemplate_; }
  void SetCustomTemplate(const std::string& v);
  TFooterStyle FooterStyle() const { return footerStyle_; }
  void SetFooterStyle(TFooterStyle v);
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool v);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  // Follows the grid's DefaultRowHeight.
  int Height = 22;
  bool EnableCalculation = true;
  TCalcFooterEvent OnCalcFooter;
  // Repaints the panel.
  void Invalidate();

 private:
  TKsqStringGrid* grid_;
  TColor borderColor_ = clNone, color_ = clBtnFace;
  int column_ = 0;
  std::string customTemplate_;
  TFooterStyle footerStyle_ = fsFixedLastRow;
  bool showHint_ = false, visible_ = false;
};

// The floating footer's panel: it paints in its footer's style and hands clicks and hints of
// its columns to the grid's events.
class TFooterPanel : public TCustomPanel {
  CLASSLIB_CLASS(TFooterPanel, TCustomPanel)
  explicit TFooterPanel(TComponent* owner);
  // The column whose hint was last prepared; -1 none.
  int HoverColumn = -1;
  // The column at x: fixed columns from 0, then those from LeftCol; -1 beyond the last.
  int ColumnAt(int x);
  // "<#n>" becomes the text of column n of the current row.
  std::string ExpandTemplate(std::string templ);
  TRect MirrorRect(bool rightToLeft, const TRect& r);
  void Dispatch(TMessage& message) override;

 protected:
  void CreateWnd() override;
  void Paint() override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  TKsqStringGrid* Grid() const;
  TRect FooterArea(int& width);
  int PaintFixedLastRow();
  int PaintColumnPreview();
  int PaintCustomPreview();
  void PaintFooterSeparators(const TRect& area);
  void PaintFooterCell(int col, TRect r, bool scrolling);
  void PaintPreviewFrame(const TRect& area);
  void CMHintShow(TMessage& m);
};

// ---- Hints and balloons -----------------------------------------------------------------------
// The balloon tooltip's settings; Enable reports through OnEnableChange.
class TBalloonSettings : public TPersistent {
  CLASSLIB_CLASS(TBalloonSettings, TPersistent)
  static void Publish(TPublisher<TBalloonSettings>& p);
  // Not Transparency; Enable without OnEnableChange.
  void Assign(TPersistent* source) override;
  int AutoHideDelay = -1, InitialDelay = -1, ReshowDelay = -1;  // milliseconds; -1 the system's
  TColor BackgroundColor = clNone, TextColor = clNone;
  uint8_t Transparency = 0;
  bool Enable() const { return enable_; }
  void SetEnable(bool v);
  TNotifyEvent OnEnableChange;

 private:
  bool enable_ = false;
};

// A hint window that draws markup with the mini-HTML engine and UTF-16 cell texts with the
// system's wide text drawing, framed, with a shadow, kept inside its monitor.
class THTMLHintWindow : public THintWindow {
  CLASSLIB_CLASS(THTMLHintWindow, THintWindow)
  explicit THTMLHintWindow(TComponent* owner);
  void ActivateHint(RECT rect, const std::string& hint) override;
  RECT CalcHintRect(int maxWidth, const std::string& hint, void* data = nullptr) override;
  void DrawFrame(const TRect& r, TColor topLeft, TColor bottomRight);
  void Dispatch(TMessage& message) override;
  // The face wide hints are drawn in; grids write theirs each time they prepare a hint.
  static std::string WideHintFont;

 protected:
  void CreateParams(TCreateParams& params) override;
  void Paint() override;

 private:
  TPoint MeasureHint(int maxWidth, const std::string& hint);
  int textWidth_ = 0, textHeight_ = 0;
  std::wstring wideHint_;
  bool wide_ = false;
};

// ---- Events of nodes, cell controls, the footer and hints -----------------------------------
using TNodeAllowEvent = TEvent<void(TObject* Sender, int ARow, int ARowReal, bool& Allow)>;
using TNodeClickEvent = TEvent<void(TObject* Sender, int ARow, int ARowReal)>;
using TCheckBoxClickEvent = TEvent<void(TObject* Sender, int ACol, int ARow, bool State)>;
using TRadioClickEvent = TEvent<void(TObject* Sender, int ACol, int ARow, int AIdx)>;
using TRadioButtonClickEvent = TEvent<void(TObject* Sender, int ACol, int ARow)>;
using TButtonClickEvent = TEvent<void(TObject* Sender, int ACol, int ARow)>;
using TScrollCellEvent =
    TEvent<void(TObject* Sender, int ACol, int ARow, int ScrollPosition, int ScrollMin, int ScrollMax)>;
using TFooterPaintEvent = TEvent<void(TObject* Sender, int AColumn, TCanvas* Canvas, TRect ARect)>;
// The office panel's anchor events, without a cell, bear the same names:
// ksq_grid::TAnchorHintEvent, ksq_grid::TAnchorEvent.
namespace ksq_grid {
using TAnchorHintEvent = TEvent<void(TObject* Sender, int ARow, int ACol, std::string& Anchor)>;
}  // namespace ksq_grid
using TCellBalloonEvent =
    TEvent<void(TObject* Sender, int ACol, int ARow, std::string& ATitle, std::string& AText, int& AIcon)>;

// ---- Filtering ---------------------------------------------------------------------------
enum TFilterCells { fcVirtual, fcNormal, fcStripHTML, fcCalculated, fcRow };
CLASSLIB_ENUM(TFilterCells, "fcVirtual", "fcNormal", "fcStripHTML", "fcCalculated", "fcRow")
enum TFilterOperation { foSHORT, foNONE, foAND, foXOR, foOR };
CLASSLIB_ENUM(TFilterOperation, "foSHORT", "foNONE", "foAND", "foXOR", "foOR")

// One condition on one column (a real index), and how its result joins the ones before it.
class TFilterData : public TCollectionItem {
  CLASSLIB_CLASS(TFilterData, TCollectionItem)
  explicit TFilterData(TCollection* collection) : TCollectionItem(collection) {}
  static void Publish(TPublisher<TFilterData>& p);
  void Assign(TPersistent* source) override;
  int16_t Column = 0;
  std::string Condition;
  bool CaseSensitive = true;
  TFilterCells Data = fcVirtual;
  std::string Prefix, Suffix;
  TFilterOperation Operation = foSHORT;
};

class TFilter : public TOwnedCollection {
  CLASSLIB_CLASS(TFilter, TOwnedCollection)
  explicit TFilter(TPersistent* grid = nullptr) : TOwnedCollection(grid, TFilterData::StaticClass()) {}
  TFilterData* Add() { return static_cast<TFilterData*>(TCollection::Add()); }
  TFilterData* Items(int index) const { return static_cast<TFilterData*>(TCollection::Items(index)); }
  // The first item on the column, or a new one for it.
  TFilterData* ColumnFilter(int column);
};

// The look of the filter drop-down list and the header button that opens it.
class TFilterDropDown : public TPersistent {
  CLASSLIB_CLASS(TFilterDropDown, TPersistent)
  TFilterDropDown();
  ~TFilterDropDown() override;
  static void Publish(TPublisher<TFilterDropDown>& p);
  // Color, ColumnWidth, Font, Height and Width.
  void Assign(TPersistent* source) override;
  bool AutoSize = false;
  TColor Color = clWindow;
  // As wide as the column, at its left edge.
  bool ColumnWidth = false;
  int Height = 150, Width = 150;
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* v) { font_->Assign(v); }
  // Written to a description only once changed.
  bool FontStored() const { return fontChanged_; }
  // Any change of the bitmap fires OnChange.
  TBitmap* Glyph() const { return glyph_.get(); }
  void SetGlyph(TBitmap* v) { glyph_->Assign(v); }
  TNotifyEvent OnChange;

 private:
  std::unique_ptr<TFont> font_;
  std::unique_ptr<TBitmap> glyph_;
  bool fontChanged_ = false;
};

using TDropSelectEvent = TEvent<void(TObject* Sender, int ItemIndex)>;

// The filter list under a header button: Enter or a release over it hides it and reports the
// chosen item; activation messages are swallowed so that the form keeps its caption look.
class TDropList : public TListBox {
  CLASSLIB_CLASS(TDropList, TListBox)
  explicit TDropList(TComponent* owner) : TListBox(owner) {}
  static void Publish(TPublisher<TDropList>& p);
  void Dispatch(TMessage& message) override;
  TDropSelectEvent OnSelect;

 protected:
  void KeyPress(char& key) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  void Choose();
};

// ---- Hidden rows ----------------------------------------------------------------------------
// One hidden row: its texts and cell objects (the objects are not freed with the item), its
// height, and where it was (Idx) and in which batch (Level, 0 for a row range).
class TGridItem : public TCollectionItem {
  CLASSLIB_CLASS(TGridItem, TCollectionItem)
  explicit TGridItem(TCollection* collection);
  ~TGridItem() override;
  static void Publish(TPublisher<TGridItem>& p);
  int Idx = 0, Height = 0, Level = 0;  // Idx: the real row
  // A batch's row a row range has covered since: given back with the range, not the batch.
  bool Ranged = false;
  TStrings* Items() const { return items_.get(); }
  void SetItems(TStrings* v) { items_->Assign(v); }

 private:
  std::unique_ptr<TStringList> items_;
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

enum TScrollBarAlways { saNone, saVert, saHorz, saBoth };
CLASSLIB_ENUM(TScrollBarAlways, "saNone", "saVert", "saHorz", "saBoth")
enum TScrollType { ssNormal, ssFlat, ssEncarta };
CLASSLIB_ENUM(TScrollType, "ssNormal", "ssFlat", "ssEncarta")
enum TScrollHintType { shNone, shVertical, shHorizontal, shBoth };
CLASSLIB_ENUM(TScrollHintType, "shNone", "shVertical", "shHorizontal", "shBoth")
enum THoverFixedCells { hfNone, hfAll, hfFixedRows, hfFixedColumns };
CLASSLIB_ENUM(THoverFixedCells, "hfNone", "hfAll", "hfFixedRows", "hfFixedColumns")
enum TInvalidEntryIcon { ieNone, ieInfo, ieWarning, ieError };
CLASSLIB_ENUM(TInvalidEntryIcon, "ieNone", "ieInfo", "ieWarning", "ieError")
// Where a drag near the edges scrolls: up 1, down 2, left 4, right 8 as bits.
enum TDragScrollDirection { dsUp, dsDown, dsLeft, dsRight };
using TDragScrollDirections = TSet<TDragScrollDirection>;

using TOleDropEvent = TEvent<void(TObject* Sender, int ARow, int ACol, const std::string& Data, bool& Allow)>;
using TOleDroppedEvent = TEvent<void(TObject* Sender, TGridRect ARect)>;
using TOleDragOverEvent = TEvent<void(TObject* Sender, int ARow, int ACol, bool& Allow)>;
using TOleDropColEvent = TEvent<void(TObject* Sender, int ARow, int ACol, int DropCol)>;
using TOleDropFileEvent = TEvent<void(TObject* Sender, int ARow, int ACol, const std::string& FileName, bool& Allow)>;
using TOleDropURLEvent = TEvent<void(TObject* Sender, int ARow, int ACol, const std::string& URL, bool& Allow)>;
using TOleDragStartEvent = TEvent<void(TObject* Sender, int ARow, int ACol)>;
using TOleDragStopEvent = TEvent<void(TObject* Sender, int OLEEffect)>;
using TRowUpdateEvent = TEvent<void(TObject* Sender, int OldRow, int NewRow)>;
using TDragScrollEvent =
    TEvent<void(TObject* Sender, int ATopRow, int ALeftCol, TDragScrollDirections& Directions, bool& CanScroll)>;
using TScrollHintEvent = TEvent<void(TObject* Sender, int ALine, std::string& Hint)>;
using TEndColumnSizeEvent = TEvent<void(TObject* Sender, int ACol)>;
using TEndRowSizeEvent = TEvent<void(TObject* Sender, int ARow)>;
using TUpdateColumnSizeEvent = TEvent<void(TObject* Sender, int ACol, int& AWidth)>;
// Sizing and moving by mouse: may a column or row be sized or moved, its size meanwhile.
using TLineAllowEvent = TEvent<void(TObject* Sender, int AIndex, bool& Allow)>;
using TLineSizingEvent = TEvent<void(TObject* Sender, int AIndex, int ASize)>;
using TCustomCellDrawEvent = TEvent<void(TObject* Sender, TCanvas* Canvas, int ACol, int ARow, TGridDrawState AState,
                                         TRect ARect, bool Printing)>;
using TGridGradientEvent = TEvent<void(TObject* Sender, int ARow, int ACol, TColor& Color, TColor& ColorTo,
                                       TColor& ColorMirror, TColor& ColorMirrorTo, TCellGradientDirection& GD)>;
using TGridBorderPropEvent =
    TEvent<void(TObject* Sender, int ARow, int ACol, TPen* LeftPen, TPen* TopPen, TPen* RightPen, TPen* BottomPen)>;
using TFloatFormatEvent = TEvent<void(TObject* Sender, int ACol, int ARow, bool& IsFloat, std::string& FloatFormat)>;
using TRowDisjunctSelectEvent = TEvent<void(TObject* Sender, int ARow, bool AState, bool& Allow)>;
using TRowDisjunctSelectedEvent = TEvent<void(TObject* Sender, int ARow)>;
using TCellsChangedEvent = TEvent<void(TObject* Sender, TRect R)>;
using TCellValidateEvent = TEvent<void(TObject* Sender, int ACol, int ARow, std::string& Value, bool& Valid)>;
using TCellValidateWideEvent = TEvent<void(TObject* Sender, int ACol, int ARow, std::wstring& Value, bool& Valid)>;

// The grid's misuse errors: typed cells that hold no such value, rows and columns outside.
CLASSLIB_EXCEPTION(EKsqGridError, Exception)

// Editing, moving and clicking.
class TEditLink;
// The clipboard's decoded cell block (KsqGridExchange.h).
struct TCellBlock;
struct TBlockCell;
using TClickCellEvent = TEvent<void(TObject* Sender, int ARow, int ACol)>;
using TDatePickerCloseUpEvent = TEvent<void(TObject* Sender, int ARow, int ACol)>;
using TCanClickCellEvent = TEvent<void(TObject* Sender, int ARow, int ACol, bool& Allow)>;
using TAnchorClickEvent =
    TEvent<void(TObject* Sender, int ARow, int ACol, const std::string& Anchor, bool& AutoHandle)>;
namespace ksq_grid {
using TAnchorEvent = TEvent<void(TObject* Sender, int ARow, int ACol, const std::string& Anchor)>;
}  // namespace ksq_grid
using TSelectionChangedEvent = TEvent<void(TObject* Sender, int ALeft, int ATop, int ARight, int ABottom)>;
using TEditChangeEvent = TEvent<void(TObject* Sender, int ACol, int ARow, const std::string& Value)>;
using TClipboardEvent = TEvent<void(TObject* Sender, bool& Allow)>;
using TClipboardPasteCellEvent = TEvent<void(TObject* Sender, int ACol, int ARow, std::string& Value, bool& Allow)>;
using TClipboardPasteWideCellEvent =
    TEvent<void(TObject* Sender, int ACol, int ARow, std::wstring& Value, bool& Allow)>;
using TCellSaveLoadEvent = TEvent<void(TObject* Sender, int ACol, int ARow, std::string& Value)>;
using TFileProgressEvent = TEvent<void(TObject* Sender, int16_t Progress)>;
using TRowChangingEvent = TEvent<void(TObject* Sender, int OldRow, int NewRow, bool& Allow)>;
using TColChangingEvent = TEvent<void(TObject* Sender, int OldCol, int NewCol, bool& Allow)>;
using TCellChangingEvent = TEvent<void(TObject* Sender, int OldRow, int OldCol, int NewRow, int NewCol, bool& Allow)>;
using TAutoAdvanceEvent = TEvent<void(TObject* Sender, int OldRow, int OldCol, int& NewRow, int& NewCol, bool& Allow)>;
using TAutoAddRowEvent = TEvent<void(TObject* Sender, int ARow)>;
using TAutoInsertColEvent = TEvent<void(TObject* Sender, int ACol)>;
using TCanAddRowEvent = TEvent<void(TObject* Sender, bool& CanAdd)>;
using TCanInsertRowEvent = TEvent<void(TObject* Sender, int ARow, bool& CanInsert)>;
using TCanDeleteRowEvent = TEvent<void(TObject* Sender, int ARow, bool& CanDelete)>;
using TGridFormatEvent =
    TEvent<void(TObject* Sender, int ACol, TSortStyle& AStyle, std::string& aPrefix, std::string& aSuffix)>;
using TCustomCompareEvent = TEvent<void(TObject* Sender, const std::string& str1, const std::string& str2, int& Res)>;
using TRawCompareEvent = TEvent<void(TObject* Sender, int ACol, int Row1, int Row2, int& Res)>;
using TCanSortEvent = TEvent<void(TObject* Sender, int ACol, bool& DoSort)>;
using TClickSortEvent = TEvent<void(TObject* Sender, int ACol)>;
using TSearchEditChangeEvent = TEvent<void(TObject* Sender, const std::string& Value, bool& DefaultSearch)>;
enum TSearchFooterAction { saFindFirst, saFindPrevious, saFindNext };
CLASSLIB_ENUM(TSearchFooterAction, "saFindFirst", "saFindPrevious", "saFindNext")
using TSearchFooterActionEvent =
    TEvent<void(TObject* Sender, const std::string& Value, int ACol, int ARow, TSearchFooterAction SearchAction)>;
using TGroupCalcEvent = TEvent<void(TObject* Sender, int ACol, int FromRow, int ToRow, double& Res)>;
using TDateTimeChangeEvent = TEvent<void(TObject* Sender, int ACol, int ARow, TDateTime ADateTime)>;
using TCustomFilterEvent = TEvent<void(TObject* Sender, int ARow, bool& AcceptRow)>;
using TFilterProgressEvent = TEvent<void(TObject* Sender, int16_t Progress)>;
using TFilterSelectEvent = TEvent<void(TObject* Sender, int Column, int ItemIndex, const std::string& FriendlyName,
                                       std::string& FilterCondition)>;
using TEditCellDoneEvent = TEvent<void(TObject* Sender, int ACol, int ARow)>;
using TGetEditorPropEvent = TEvent<void(TObject* Sender, int ACol, int ARow, TEditLink* AEditLink)>;
// The editor controls' events.
class TGridEditors;
using TWideTextEvent = TEvent<void(TObject* Sender, int ACol, int ARow, std::wstring& Value)>;
using TCustomStrToDateEvent = TEvent<void(TObject* Sender, const std::string& Value, TDateTime& ADate)>;
using TComboChangeEvent =
    TEvent<void(TObject* Sender, int ACol, int ARow, int AItemIndex, const std::string& ASelection)>;
using TComboObjectChangeEvent =
    TEvent<void(TObject* Sender, int ACol, int ARow, int AItemIndex, const std::string& ASelection, TObject* AObject)>;
using TSpinClickEvent = TEvent<void(TObject* Sender, int ACol, int ARow, int AValue, bool UpDown)>;
using TFloatSpinClickEvent = TEvent<void(TObject* Sender, int ACol, int ARow, double AValue, bool UpDown)>;
using TDateSpinClickEvent = TEvent<void(TObject* Sender, int ACol, int ARow, TDateTime AValue, bool UpDown)>;
using TWideEllipsClickEvent = TEvent<void(TObject* Sender, int ACol, int ARow, std::wstring& S)>;
using TControlEvent = TEvent<void(TObject* Sender, int ARow, int ACol, const std::string& CtrlID,
                                  const std::string& CtrlType, const std::string& CtrlVal)>;
using TControlComboListEvent =
    TEvent<void(TObject* Sender, int ARow, int ACol, const std::string& CtrlID, const std::string& CtrlType,
                const std::string& CtrlVal, TStrings* Values, bool& Edit, int& DropCount)>;
using TControlComboSelectEvent = TEvent<void(TObject* Sender, int ARow, int ACol, int ItemIndex,
                                             const std::string& CtrlID, const std::string& CtrlValue)>;
using TEllipsClickEvent = TEvent<void(TObject* Sender, int ACol, int ARow, std::string& S)>;

// ---- The default inplace editor -------------------------------------------------------------
// The grid's text editor for the inplace editor kinds: a character filter per kind, pastes,
// cuts and copies the application may veto, lookup completion, keys that validate the text
// and walk out of the cell, and validation when the focus goes elsewhere. It decides
// nothing itself: the grid's editing state and settings say what each key does.
class TKsqInplaceEdit : public TInplaceEdit {
  CLASSLIB_CLASS(TKsqInplaceEdit, TInplaceEdit)
  explicit TKsqInplaceEdit(TComponent* owner);
  static void Publish(TPublisher<TKsqInplaceEdit>& p);
  // Right-justified text; a change makes the window anew.
  bool VAlign() const { return vAlign_; }
  void SetVAlign(bool v);
  // Lines wrap instead of scrolling sideways; a change makes the window anew.
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  // The most characters typing and pasting may leave; 0 or less: no limit.
  int LengthLimit = 0;
  // The cell the editor was last filled for (its displayed column).
  int EditCol() const { return editCol_; }
  int EditRow() const { return editRow_; }
  void UpdateContents() override;
  void BoundsChanged() override;
  void Dispatch(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyUp(WORD& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void Change() override;

 private:
  TKsqStringGrid* OwnerGrid() const;
  void WMChar(TMessage& m);
  void TypeMixedCase(TMessage& m);
  void AdvanceWhenMaskFilled();
  void WMPaste(TMessage& m);
  void PasteText(std::string text);
  bool AcceptPastedText(std::string& text);
  void WMClipboardVeto(TMessage& m);
  void WMKeyDown(TMessage& m);
  bool KeyDownMessageGoesOn(WORD key, TShiftState shift);
  bool ValidateOrTakeHandlersText();
  bool WriteAndValidate();
  void TabOut(bool backward);
  void WMKeyUp(TMessage& m);
  bool WalkOut(WORD key, TShiftState shift);
  void CompleteLookup();
  void WMSetFocus(TMessage& m);
  void WMKillFocus(TMessage& m);
  void EndEditOnFocusLoss(bool toGrid);
  int CaretPos();
  int TextLength();
  bool CaretOnFirstLine();
  bool CaretOnLastLine();
  bool HasSelection();
  std::string EditedText();
  std::string CurrentRawText();
  void SetTextAsTyped(const std::string& text);
  void SetTextQuietly(const std::string& text);

  bool vAlign_ = false, wordWrap_ = false, passwordWindow_ = false;
  int editCol_ = -1, editRow_ = -1;
  // The caret at the last key-down: as the notification saw it and as the message did.
  int keyDownCaret_ = 0, keyMessageCaret_ = 0;
  bool lookupArmed_ = false, altBackspaceHeld_ = false, leftByUpDown_ = false, enterRefused_ = false;
  // Changed by its user since it was filled.
  bool typed_ = false;
};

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

// ---- TKsqStringGrid -----------------------------------------------------------------------
// A pop-up of the grid's (arrow, moved header) shown at a screen rectangle or hidden,
// without taking the activation.
void ShowGridPopup(TWinControl* popup, const TRect& screen, bool show);
// The same with the pop-up's own size, its top-left corner at the screen point.
void ShowGridPopupAt(TWinControl* popup, POINT screen, bool show);

// The grid's drop target and drag source: the hooks go to their grid, while it lives.
class TGridDropTarget : public TKSGDropTarget {
 public:
  explicit TGridDropTarget(TKsqStringGrid* grid) : Grid(grid) {}
  TKsqStringGrid* Grid;
  HWND Registered = nullptr;  // the window registered with this target

 protected:
  void DropText(POINT pt, const std::string& text) override;
  void DropColumn(POINT pt, int column) override;
  void DropRTF(POINT pt, const std::string& rtf) override;
  void DropFiles(POINT pt, TStringList* names) override;
  void DropURL(POINT pt, const std::string& url) override;
  void DragMouseMove(POINT pt, bool& allow, int formats) override;
  void DragMouseLeave() override;
};

class TGridDropSource : public TKSGDropSource {
 public:
  explicit TGridDropSource(TKsqStringGrid* grid) : Grid(grid) {}
  TKsqStringGrid* Grid;

 protected:
  void DragDropStop() override;
  void DragMove() override;
};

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
  void GetCellFont(int col, int displayCol, int row, TBrush* brush, TFont* font);
  // The size a cell's text takes as painting lays it out.
  void GetCellTextSize(int col, int displayCol, int row, TPoint& size, bool reserveButton, bool wrapToWidth);
  void GetCellTextSizeAt(int col, int row, TPoint& size, bool reserveButton, bool wrapToWidth);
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
  void SetControlLook(TControlLook* v) { controlLook_->Assign(v); }
  TSearchFooter* SearchFooter() const { return searchFooter_.get(); }
  void SetSearchFooter(TSearchFooter* v) { searchFooter_->Assign(v); }
  TSortSettings* SortSettings() const { return sortSettings_.get(); }
  TDragDropSettings* DragDropSettings() const { return dragDropSettings_.get(); }
  void SetDragDropSettings(TDragDropSettings* v) { dragDropSettings_->Assign(v); }
  void SetSortSettings(TSortSettings* v) { sortSettings_->Assign(v); }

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
  void SetBackGround(TBackGround* v) { backGround_->Assign(v); }
  TBands* Bands() const { return bands_.get(); }
  void SetBands(TBands* v) { bands_->Assign(v); }
  TGridProgressAppearance* ProgressAppearance() const { return progressAppearance_.get(); }
  void SetProgressAppearance(TGridProgressAppearance* v) { progressAppearance_->Assign(v); }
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
  void SetBalloon(TBalloonSettings* v) { balloon_->Assign(v); }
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
  void SetFloatingFooter(TFloatingFooter* v) { floatingFooter_->Assign(v); }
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
  void SetShowModified(TShowModified* v) { showModified_->Assign(v); }
  std::string InvalidEntryTitle, InvalidEntryText;
  TInvalidEntryIcon InvalidEntryIcon = ieWarning;
  virtual void NotifyCellChanged(int col, int) { RecalcFooter(col); }
  virtual void RememberEditCell(int col, int row);
  virtual void CellsChanged(const TRect& r);
  virtual void FootersChanged() { RecalcFooter(-1); }
  virtual void ClickHook(int, int) {}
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
  // The editors' building blocks: the text into the current cell and validated; Tab and
  // Enter leaving the editor for the grid.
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
                        const TRect& tagRect);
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
  TCanClickCellEvent OnCanClickCell;
  TClickCellEvent OnClickCell, OnRightClickCell, OnDblClickCell;
  TAnchorClickEvent OnAnchorClick;
  ksq_grid::TAnchorEvent OnAnchorEnter, OnAnchorExit;
  TSelectionChangedEvent OnSelectionChanged;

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
  bool FilterStored() const { return filter_->Count() > 0; }
  void SetFilter(TFilter* v) { filter_->Assign(v); }
  // On: every normal row the filter rejects is hidden as one batch; off: they come back.
  bool FilterActive() const { return filterActive_; }
  void SetFilterActive(bool v);
  bool AutoFilterUpdate = true;
  TFilterDropDown* FilterDropDown() const { return filterDropDown_.get(); }
  void SetFilterDropDown(TFilterDropDown* v) { filterDropDown_->Assign(v); }
  // Only a fixed row is taken.
  int FilterDropDownRow() const { return filterDropDownRow_; }
  void SetFilterDropDownRow(int v);
  TDropList* DropList() const { return static_cast<TDropList*>(dropList_); }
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
  void SetGrouping(TGrouping* v) { grouping_->Assign(v); }
  // Sorts by the column, puts a header row before each run of equal values (with a summary
  // row after it), makes each group a node and takes the column out; UnGroup undoes it.
  // Column 0 (the nodes' column) and columns outside the grid are refused.
  // Groups each group's rows again by a column that stays in the grid: its values move into
  // sub-headers (nodes inside the groups); UnSubGroup gives them back.
  virtual void SubGroup(int col);
  virtual void UnSubGroup(int col);
  virtual void Group(int col);
  virtual void UnGroup();
  int GroupColumn() const { return groupColumn_; }
  int GroupColumnWidth() const { return groupColumnWidth_; }
  const std::string& GroupHeaderText() const { return groupHeaderText_; }
  const std::string& GroupFooterText() const { return groupFooterText_; }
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

  // ---- Frame and notifications (KsqGridFrame.cpp) ----
  // The one-pixel frame some looks draw over a single border (not while updates are held).
  void DrawFlatBorder();
  void WMNCPaint(TMessage& m);
  void WMNotify(TMessage& m);
  // The form designer's quick configuration panel; kept and stored only (no designer here).
  bool ShowDesignHelper() const { return showDesignHelper_; }
  void SetShowDesignHelper(bool v) { StoreChanged(showDesignHelper_, v); }
  // Extension points: the inplace editor's text, a cell the search, mouse, clipboard or sizing
  // touched, a pasted cell.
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
  // The number of cells handled; rows and cols receive what the paste covered.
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
  virtual bool CanPasteCellBlock() { return navigation_->AllowFmtClipboard; }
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
  void WMGetDlgCode(TMessage& m);
  void CMCursorChanged(TMessage& m);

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
  TGridEditors* editors_ = nullptr;
  TEditLink* customEditLink_ = nullptr;
  TWinControl* activeEditor_ = nullptr;
  char pendingChar_ = 0;
  int spinClick_ = 0;
  bool storingEditor_ = false, tabRowChange_ = false, popupFocus_ = false, keyHandover_ = false;
  TGridCoord tabGuard_{-1, -1}, editorCell_{-1, -1};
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
    int TextScroll = 0;  // pixels the text moves up: a scroll bar cell's position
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
  void ReserveGraphicSpace(TCellPaint& cell);
  void PaintSortMark(const TCellPaint& cell, int x, const TRect& text);
  void KeepClearOfSortMark(const TCellPaint& cell, TRect& r);
  void PaintPlainSortMark(const TCellPaint& cell, const TRect& r, int textWidth);
  void PrepareTextColours(TCellPaint& cell, TColor& urlColor);
  void PaintSelectionOutline(const TCellPaint& cell);
  void DrawMarkupText(TCellPaint& cell, const std::string& text, TColor urlColor);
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
  void RaiseNodeLevels(int row, int count, int delta);
  int RealRowAfter(int displayRow);
  void ShowRangeHiddenRows(int fromReal, int toReal);
  std::vector<int> HiddenRealRows() const;
  void MoveNodeRowContents(int row);
  void ToggleNodeByUser(int row);
  bool PressOnNode(int c, int r, const POINT& p);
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
  void ReleaseOnCellControl(TGridCoord hit);
  void ClickControlKey(WORD key);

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
  bool RowHasEditableCell(int row);
  bool StepToNextCell(TGridCoord& cell, bool forward, bool& appended);
  bool AppendAdvanceRow(TGridCoord& cell, bool& appended);
  void AppendAdvanceColumn(TGridCoord& cell);
  // Keys.
  bool HasNormalCells();
  void ReportKey(WORD key, TShiftState shift);
  void ConsumeKey(TMessage& m, WORD key, TShiftState shift);
  bool KeyHandledBeforePlatform(TMessage& m, WORD key, TShiftState shift, int leftCol);
  bool ScrollOnlyKey(TMessage& m, WORD key);
  bool EditKeySwitchesEditing(TMessage& m, WORD key, TShiftState shift);
  bool CurrentCellHasControlTags();
  bool EditKeyStopsHere(TMessage& m, WORD key, TShiftState shift);
  bool HomeEndKey(TMessage& m, WORD key, TShiftState shift, int leftCol);
  void SelectRowsFromKey(int previousRow, bool shifted);
  bool RowSelectScrollKey(TMessage& m, WORD key, TShiftState shift);
  void SkipFixedCellsKey(TMessage& m, WORD key, TShiftState shift);
  bool ShortcutKey(WORD key, TShiftState shift);
  int DisjunctRowOfCurrent();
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
  // The window procedure and cell utilities.
  void GridEditDone(int col, int row);
  void WithTextCanvas(const std::function<void(TCanvas*)>& use);
  void ClearRowCellColours(int row, bool onlyUncoloured);
  TGridCoord CurrentRealBaseCell();
  void PlaceCellControl(const TCellControlEntry& entry);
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
  int LastMovableRow() const { return RowCount() - fixedFooters_ - 1 - (FooterRowActive ? 1 : 0); }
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
  std::unique_ptr<TFilter> filter_ = std::make_unique<TFilter>(this);
  std::unique_ptr<TFilterDropDown> filterDropDown_ = std::make_unique<TFilterDropDown>();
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
  std::unique_ptr<TGrouping> grouping_ = std::make_unique<TGrouping>();
  bool showDesignHelper_ = true;
  void PaintFlatFrame(TCanvas& canvas);
  int groupColumn_ = -1, groupColumnWidth_ = 0;
  std::string groupHeaderText_, groupFooterText_;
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
  void ReadBlockGraphic(const TBlockCell& cell, const uint8_t* bytes, int col, int row);
  TGridCoord PastedOrigin() const;
  int PasteCellBlock(int col, int row, int& rows, int& cols);
  int PasteRichText(int col, int row, int& rows, int& cols);
  void PasteTextCell(int col, int row, const std::string& cell);
  bool PasteAllowed(int col, int row, std::string& value);
  void GrowForPastedLine(int row);
  void SmartFill(const TGridRect& s, int pasted, int rows, int cols);
  void FillCell(const TGridRect& s, int col, int row, std::string value);
  void RepeatTopLeftCell(const TGridRect& s);
  bool FillSeries(const TGridRect& s, int pasted);
  void FillIntegerSeries(const TGridRect& s, int64_t first, int64_t second);
  void FillFloatSeries(const TGridRect& s, const std::string& a, const std::string& b);
  void FillDateSeries(const TGridRect& s, const std::string& a, const std::string& b);
  void RepeatPastedLines(const TGridRect& s, int pasted);
  void RepeatBlock(const TGridRect& s, int rows, int cols);
  void CutCells();
  bool ClipboardShortcutKey(WORD key, TShiftState shift);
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

template <class T>
void TKsqStringGrid::StoreChanged(T& field, T value) {
  if (field == value) return;
  field = value;
  Invalidate();
}

template <class T>
void TControlLook::StoreAndInvalidate(T& field, T value) {
  field = value;
  if (grid_) grid_->Invalidate();
}

template <class T>
void TBackGround::Store(T& field, T value) {
  field = value;
  if (grid_) grid_->Invalidate();
}

template <class T>
void TBands::Store(T& field, T value) {
  field = value;
  if (active_ && grid_) grid_->Invalidate();
}
