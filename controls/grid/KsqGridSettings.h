// The grid's settings objects (KsqGridSettings.cpp; the control look's style loading is
// KsqGridLook.cpp): nodes, typing, the mouse, column widths, navigation, HTML and print
// settings, drag scrolling, the control look, sorting and the modified mark.
#pragma once

#include <memory>
#include <string>

#include "KsqStringGrid.h"

// ---- Settings objects ---------------------------------------------------------------------
// Owned by the grid; setting the grid's property copies into the owned object. Assign takes
// only a source of the same class (another one is ignored, except by TPrintSettings).

enum TNodeType { cnFlat, cn3D, cnGlyph, cnLeaf, cnXP };
// The strings repeat the enumerators one for one in declaration order. A value added to or moved
// in the enum needs the same change here, as it does in the other enums of this header.
CLASSLIB_ENUM(TNodeType, "cnFlat", "cn3D", "cnGlyph", "cnLeaf", "cnXP")

class TCellNode : public TPersistent {
  CLASSLIB_CLASS(TCellNode, TPersistent)
  explicit TCellNode(TKsqStringGrid* grid = nullptr);
  ~TCellNode() override;
  static void Publish(TPublisher<TCellNode>& p);
  void Assign(TPersistent* source) override;

  // A plain field, like ExpandOne and NodeColor: writing it changes the stored value and nothing
  // else. The properties below keep their fields private because their setters also have to
  // repaint the grid.
  TColor Color = TColor(0xC0C0C0);
  bool ExpandOne = false;
  TColor NodeColor = TColor(0);
  TNodeType NodeType() const { return nodeType_; }
  // Goes through StoreAndRepaint, so setting the current type again costs no repaint.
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
  // Copies the picture into the bitmap this object owns. The caller keeps its own bitmap, and a
  // pointer taken earlier from ExpandGlyph stays valid because the owned object is never swapped
  // here. Unlike the setters above, this one makes no Invalidate call itself.
  void SetExpandGlyph(TBitmap* v) { expandGlyph_->Assign(v); }
  TBitmap* ContractGlyph() const { return contractGlyph_.get(); }
  void SetContractGlyph(TBitmap* v) { contractGlyph_->Assign(v); }

 private:
  // T is deduced from both arguments, so the field and the value must have exactly the same type.
  // The body stands after the classes at the end of the header.
  template <class T>
  void StoreAndRepaint(T& field, T value);
  // Not owned. It is null when the object was made with the default argument, and the setters then
  // only store.
  TKsqStringGrid* grid_;
  TNodeType nodeType_ = cnXP;
  int nodeIndent_ = 12;
  bool showTree_ = true, showTreeFull_ = true;
  TColor treeColor_ = TColor(0x808080);
  // Neither bitmap has an initialiser here, so the constructor has to create both before a glyph
  // setter runs, since the setters dereference these pointers.
  std::unique_ptr<TBitmap> expandGlyph_, contractGlyph_;
};

// Two independent switches, both off at first. The object holds no grid pointer, so changing a
// switch cannot reach the grid from here; it counts from the next time the flags are read.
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

  // The public fields from here to WheelIncrement are bare storage. A setting whose change has to
  // act on the grid, on its sibling flags or on a listener is private further down and has a
  // setter.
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
  // The three disjunct setters differ only in the field they hand over, so a rule that covers all
  // three belongs in SetDisjunct and not in one of the setters.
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
  // The field comes in by reference, which both tells which of the three flags is meant and gives
  // the place to write. Pass one of the disjunct members and not a local copy, or the change would
  // be lost.
  void SetDisjunct(bool& field, bool v);
  TKsqStringGrid* grid_;
  // Private so that writes from outside pass through the setters and their side effects cannot be
  // skipped.
  bool hotmailRowSelect_ = false, editOnDblClickOnly_ = false;
  bool disjunctRowSelect_ = false, disjunctColSelect_ = false, disjunctCellSelect_ = false;
  TWheelAction wheelAction_ = waMoveSelection;
};

// The office panel's position location names its values clRegistry and clInifile too:
// ksq_grid::clIniFile.
namespace ksq_grid {
// An unscoped enum puts its enumerators into the scope around it, so at global scope clRegistry
// would collide with the other enum's value. The alias below brings out the type name only; code
// elsewhere still has to write ksq_grid::clRegistry.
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
  // The qualifier is required here, because the alias TColumnSizeLocation does not make the
  // enumerators visible outside the namespace.
  TColumnSizeLocation Location = ksq_grid::clRegistry;

 private:
  // Not owned, and null for a settings object made without a grid, for instance one used only as
  // the source or target of an Assign.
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

  // This class keeps no grid pointer, so these fields cannot make the grid react when they are
  // written. OnChange is the one way out of the object, and plain fields do not go through it.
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
  // Kept private together with advanceDirection_, because a direct write from outside would change
  // the setting without telling the listener on OnChange.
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
  // Held by value, so the list is created and destroyed with the settings object, and there is no
  // pointer to check or free.
  TIntList ColWidths;
};

enum TPrintPosition { ppNone, ppTopLeft, ppTopRight, ppTopCenter, ppBottomLeft, ppBottomRight, ppBottomCenter };
// The order is left, right, center, not left, center, right. The numeric values are ppNone 0,
// ppTopLeft 1, ppTopRight 2, ppTopCenter 3, and each bottom value is its top partner plus 3, so
// ppBottomRight is 5. Keep the strings in this same order.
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
// Nine names for the values 0 to 8, pbNoborder to pbCustom. Inserting a border kind in the middle
// shifts the numbers of all that follow it, so both lists have to change together.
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
  // Each of the four items has its own position, and nothing in this class stops two of them from
  // having the same one. All start at ppNone.
  TPrintPosition Time = ppNone, Date = ppNone, PageNr = ppNone, Title = ppNone;
  std::string DateFormat = "dd/mm/yyyy", TitleText;
  TPrintBorders Borders = pbSingle;
  TPenStyle BorderStyle = psSolid;
  TColor BorderColor = TColor(0);
  bool Centered = true, RepeatFixedRows = false, RepeatFixedCols = false;
  int LeftSize = 0, RightSize = 0, ColumnSpacing = 0, RowSpacing = 0, TitleSpacing = 0;
  TPrinterOrientation Orientation = poPortrait;
  std::string PagePrefix, PageSuffix;
  // FixedWidth and FixedHeight are stored apart from the switches UseFixedWidth and UseFixedHeight
  // below, so turning a switch off does not lose the number.
  int PageNumberOffset = 0, MaxPagesOffset = 0, FixedWidth = 0, FixedHeight = 0;
  bool UseFixedHeight = false, UseFixedWidth = false;
  TFitToPage FitToPage = fpNever;
  std::string JobName, PageNumSep = "/";
  bool NoAutoSize = false, NoAutoSizeRow = false, PrintGraphics = false, UseDisplayFont = true;
  bool UseDefaultOrientation = false;
  TStringList* TitleLines() const { return titleLines_.get(); }
  // Copies the lines into the owned list; the caller still owns the list it passed. The pointer
  // from TitleLines leads to the owned list itself, so edits made through it change the settings
  // directly.
  void SetTitleLines(TStringList* v) { titleLines_->Assign(v); }
  TFont* Font() const { return font_.get(); }
  // Copies into this object's own font. The four fonts are separate objects, so changing this one
  // leaves the fixed, header and footer fonts as they were.
  void SetFont(TFont* v) { font_->Assign(v); }
  TFont* FixedFont() const { return fixedFont_.get(); }
  void SetFixedFont(TFont* v) { fixedFont_->Assign(v); }
  TFont* HeaderFont() const { return headerFont_.get(); }
  void SetHeaderFont(TFont* v) { headerFont_->Assign(v); }
  TFont* FooterFont() const { return footerFont_.get(); }
  void SetFooterFont(TFont* v) { footerFont_->Assign(v); }

 private:
  // None of the five owned objects in this section has an initialiser, so the constructor must
  // create them all: the setters dereference the pointers without a check, and the getters hand
  // them out as they are.
  std::unique_ptr<TStringList> titleLines_;
  std::unique_ptr<TFont> font_, fixedFont_, headerFont_, footerFont_;
};

// Two plain numbers without setters or range checks. A new delay is seen only when the value is
// next read, so writing one here does not restart a wait that is already running.
class TDragScrollDelays : public TPersistent {
  CLASSLIB_CLASS(TDragScrollDelays, TPersistent)
  static void Publish(TPublisher<TDragScrollDelays>& p);
  void Assign(TPersistent* source) override;
  int InitialDelay = 1000, RepeatDelay = 250;  // milliseconds
};

// One distance for each edge, set independently of the others. The values are stored as given, and
// nothing here compares them with the size of a grid.
class TDragScrollMargins : public TPersistent {
  CLASSLIB_CLASS(TDragScrollMargins, TPersistent)
  static void Publish(TPublisher<TDragScrollMargins>& p);
  void Assign(TPersistent* source) override;
  int TopMargin = 50, BottomMargin = 50, LeftMargin = 50, RightMargin = 50;  // pixels
};

// Groups the switch with the delays and margins, which are members held by value. They share this
// object's lifetime, and the constructor needs no allocation for them.
class TDragScrollOptions : public TPersistent {
  CLASSLIB_CLASS(TDragScrollOptions, TPersistent)
  static void Publish(TPublisher<TDragScrollOptions>& p);
  void Assign(TPersistent* source) override;
  bool Active = false;
  // Points into this object, so the pointer must not be deleted or kept longer than the options
  // object. It is not const because the caller may change the delays through it.
  TDragScrollDelays* Delays() { return &delays_; }
  // Copies through the delays' own Assign, so the address returned by Delays stays the same and
  // later changes to the source have no effect here.
  void SetDelays(TDragScrollDelays* v) { delays_.Assign(v); }
  TDragScrollMargins* Margins() { return &margins_; }
  void SetMargins(TDragScrollMargins* v) { margins_.Assign(v); }

 private:
  TDragScrollDelays delays_;
  TDragScrollMargins margins_;
};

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
  // Stores the size as given, with no range check, and asks for a repaint even if the size is the
  // same as before.
  void SetCheckSize(int v) { StoreAndInvalidate(checkSize_, v); }
  int RadioSize() const { return radioSize_; }
  void SetRadioSize(int v) { StoreAndInvalidate(radioSize_, v); }
  bool DropDownAlwaysVisible() const { return dropDownAlwaysVisible_; }
  void SetDropDownAlwaysVisible(bool v) { StoreAndInvalidate(dropDownAlwaysVisible_, v); }
  bool SpinButtonsAlwaysVisible() const { return spinButtonsAlwaysVisible_; }
  void SetSpinButtonsAlwaysVisible(bool v) { StoreAndInvalidate(spinButtonsAlwaysVisible_, v); }
  // A plain field among properties: writing it does not repaint the grid, unlike the two Always
  // Visible setters above.
  bool FixedDropDownButton = false;
  // The cell controls' look: each setter repaints the grid.
  TGridControlStyle ControlStyle() const { return controlStyle_; }
  void SetControlStyle(TGridControlStyle v) { StoreAndInvalidate(controlStyle_, v); }
  TColor Color() const { return color_; }
  void SetColor(TColor v) { StoreAndInvalidate(color_, v); }
  TColor CommentColor() const { return commentColor_; }
  void SetCommentColor(TColor v) { StoreAndInvalidate(commentColor_, v); }
  TBitmap* CheckedGlyph() const { return glyphs_[0].get(); }
  // The number is the slot in glyphs_. Getter and setter of one picture must use the same slot,
  // and the slots follow the order given at the array: 0 checked, 1 unchecked, 2 radio on, 3 radio
  // off.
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
  // Changing this field does not repaint by itself, although the progress margins beside it do so
  // through their setters.
  TColor ProgressBorderColor = clGray;
  // Check boxes and radio groups react also in cells that may not be edited.
  bool CheckAlwaysActive = false, RadioAlwaysActive = false;

  // Returns a reference into sets_, so the caller sees later colour changes and must not outlive
  // this object with it. The set is used directly as an array index without a check and has to be
  // one of the three sets, 0 to 2.
  const TFixedCellColors& Colors(TFixedColorSet set) const { return sets_[set]; }
  TColor FixedGradientFrom() const { return sets_[fcsLook].From; }
  // The set and the member pointer together name one colour. Here they mean sets_[fcsLook].From,
  // the same place the getter reads; a new property must use the same pair in both.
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
  // Only the hover and down sets have a border property. The look set has a Border field too, but
  // here it can be read only through Colors(fcsLook).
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
  // The pointer to member lets one function serve all fourteen gradient setters: four for the look
  // set and five each for hover and down.
  void StoreGradient(TFixedColorSet set, TColor TFixedCellColors::*part, TColor v);
  template <class T>
  void StoreAndInvalidate(T& field, T value);
  TKsqStringGrid* grid_;
  // Indexed by TFixedColorSet, so a further colour set needs a larger array as well as a new
  // enumerator.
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
  // By the rule above, a grid with two fixed rows takes 0 and 1, and 2 raises the exception. When
  // both numbers change, raise the grid's fixed rows first and then set the sort row.
  void SetRow(int v);
  bool UndoSort = false, SortOnVirtualCells = true;
  // Owned; the setters copy the picture.
  TBitmap* UpGlyph() const { return glyphs_[0].get(); }
  // Copies the picture only; there is no repaint call here. The slots of glyphs_ are 0 up, 1 down,
  // 2 index up and 3 index down.
  void SetUpGlyph(TBitmap* v) { glyphs_[0]->Assign(v); }
  TBitmap* DownGlyph() const { return glyphs_[1].get(); }
  void SetDownGlyph(TBitmap* v) { glyphs_[1]->Assign(v); }
  TBitmap* IndexUpGlyph() const { return glyphs_[2].get(); }
  void SetIndexUpGlyph(TBitmap* v) { glyphs_[2]->Assign(v); }
  TBitmap* IndexDownGlyph() const { return glyphs_[3].get(); }
  void SetIndexDownGlyph(TBitmap* v) { glyphs_[3]->Assign(v); }
  // Each setter repaints the last fixed row when the value changes.
  TColor HeaderColor() const { return header_.From; }
  // Hands over the field inside header_ by reference, so StoreHeader can compare the old colour
  // with the new one and write it without knowing which of the four it is.
  void SetHeaderColor(TColor v) { StoreHeader(header_.From, v); }
  TColor HeaderColorTo() const { return header_.To; }
  void SetHeaderColorTo(TColor v) { StoreHeader(header_.To, v); }
  TColor HeaderMirrorColor() const { return header_.Mirror; }
  void SetHeaderMirrorColor(TColor v) { StoreHeader(header_.Mirror, v); }
  TColor HeaderMirrorColorTo() const { return header_.MirrorTo; }
  void SetHeaderMirrorColorTo(TColor v) { StoreHeader(header_.MirrorTo, v); }
  // Gives a reader the whole header set in one call. It is a live reference to header_, not a
  // copy, and it also holds the Border field, which has no property in this class.
  const TFixedCellColors& HeaderColors() const { return header_; }

 private:
  void StoreHeader(TColor& field, TColor v);
  TKsqStringGrid* grid_;
  bool show_ = false;
  int row_ = 0;
  // Unlike the glyphs of TControlLook, these have no initialiser, so the constructor must fill all
  // four slots before a glyph setter dereferences one.
  std::unique_ptr<TBitmap> glyphs_[4];
  TFixedCellColors header_;
};

// The modified mark at the right edge of a modified row's first cell.
class TShowModified : public TPersistent {
  CLASSLIB_CLASS(TShowModified, TPersistent)
  static void Publish(TPublisher<TShowModified>& p);
  // Copies without firing OnChange.
  void Assign(TPersistent* source) override;
  // A plain field: switching the mark on or off fires no OnChange, whereas SetColor does.
  bool Enabled = false;
  TColor Color() const { return color_; }
  void SetColor(TColor v) {
    // Stored before the event, so a handler that reads Color already gets the new value. There is
    // no comparison first: setting the same colour again still fires OnChange.
    color_ = v;
    OnChange(this);
  }
  TNotifyEvent OnChange;

 private:
  TColor color_ = clYellow;
};

// Stores first and invalidates afterwards, so the repaint reads the new value. With nodeIndent_ at
// 12, SetNodeIndent(12) returns at the comparison, while SetNodeIndent(20) stores 20 and
// invalidates the grid.
template <class T>
void TCellNode::StoreAndRepaint(T& field, T value) {
  if (field == value) return;
  field = value;
  // Without this check a node object that has no grid could not have its properties set. The call
  // also needs the complete grid class, so a forward declaration in place of the include would not
  // do.
  if (grid_) grid_->Invalidate();
}

// Differs from TCellNode's version in having no comparison: each call invalidates, even for an
// unchanged value, so setting several properties in a row asks for a repaint each time. A null
// grid again means store only.
template <class T>
void TControlLook::StoreAndInvalidate(T& field, T value) {
  field = value;
  if (grid_) grid_->Invalidate();
}
