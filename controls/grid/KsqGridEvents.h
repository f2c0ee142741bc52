// The names the grid's interface speaks: its event types and the enumerations its own members
// take (looks, panning, searching, sorting, scrolling, borders). The settings objects' own
// enumerations stay with them in their headers.
#pragma once

#include <cstdint>
#include <string>

#include "BaseGrid.h"

// Declares the vocabulary the grid shares with its application: enumerations for its settings and
// one callback type per event. Nothing here runs or holds state. The dispatchers shown in
// TKsqStringGrid work out a default, pass it by reference to the bound handler, and use whatever
// comes back, so a reference parameter is both input and answer, while one passed by value or
// const only informs. Row and column are both plain int, so a handler or dispatcher that swaps
// them still compiles; check the order in each signature.
class TKsqHintInfo;
// Named only through a pointer in this header, so the declaration is enough; code that uses the
// object's members must include its full definition.
class TEditLink;
class TPopupMenu;

// ---- Looks ----------------------------------------------------------------------------------
// How fixed cells are drawn; each look but glCustom also loads a colour preset.
enum TGridLook { glStandard, glSoft, glClassic, glKsq, glXP, glListView, glVista, glWin7, glOffice2007, glCustom };
// The strings repeat the enumerators in declaration order. Add, remove or move an entry in both
// lists together, here and in the other CLASSLIB_ENUM lists below.
CLASSLIB_ENUM(TGridLook, "glStandard", "glSoft", "glClassic", "glKsq", "glXP", "glListView", "glVista", "glWin7",
              "glOffice2007", "glCustom")

// The grid keeps three sets: the look's own gradient (no frame), the one under the pointer
// and the pressed one.
enum TFixedColorSet { fcsLook, fcsHover, fcsDown };

// How check boxes, radio buttons and cell buttons are drawn.
enum TGridControlStyle { csClassic, csFlat, csWinXP, csTarvel, csKsq, csGlyph, csTheme };
CLASSLIB_ENUM(TGridControlStyle, "csClassic", "csFlat", "csWinXP", "csTarvel", "csKsq", "csGlyph", "csTheme")

// ---- Panning with the wheel button --------------------------------------------------------
enum TIntelliPan { ipVertical, ipHorizontal, ipBoth, ipNone };
// ipNone comes last and has the value 3, unlike the scroll enumerations below, whose "none" member
// is 0. A zeroed TIntelliPan therefore means ipVertical, not panning switched off.
CLASSLIB_ENUM(TIntelliPan, "ipVertical", "ipHorizontal", "ipBoth", "ipNone")

// ---- Searching -----------------------------------------------------------------------------
enum TGridFindOption {
  // The options are held as a TSet, so they combine freely at the type level; the type itself does
  // not stop contradictory pairs such as foCurrentRow with foGivenRow.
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
  // The sixteenth option, with ordinal 15. A new option belongs after it, since inserting one
  // earlier would shift the ordinals of all that follow.
  foHiddenRows
};
using TGridFindOptions = TSet<TGridFindOption>;

// ---- Sorting -------------------------------------------------------------------------------
enum TSortStyle {
  // These are unscoped enumerators, so they share the global scope with TScrollType's ssNormal,
  // ssFlat and ssEncarta; a new style must not reuse one of those names.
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
  // The case-sensitive member comes first in this pair (10, then 11), but second in the
  // ssAlphaNoCase and ssAlphaCase pair (4, then 5). Arithmetic on the ordinals cannot switch case
  // sensitivity the same way for both.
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
// Twenty-one strings for ordinals 0 to 20; ssRaw, for example, is ordinal 12 and the thirteenth
// string. A missing string in the middle would put every later name out of step.
CLASSLIB_ENUM(TSortStyle, "ssAutomatic", "ssAlphabetic", "ssNumeric", "ssDate", "ssAlphaNoCase", "ssAlphaCase",
              "ssShortDateEU", "ssShortDateUS", "ssCustom", "ssFinancial", "ssAnsiAlphaCase", "ssAnsiAlphaNoCase",
              "ssRaw", "ssHTML", "ssImages", "ssCheckBox", "ssUnicode", "ssDateTime", "ssTime", "ssAlphaNumeric",
              "ssAlphaNumericNoCase")
enum TSortDirection { sdAscending, sdDescending };
CLASSLIB_ENUM(TSortDirection, "sdAscending", "sdDescending")

// ---- Events of nodes, cell controls, the footer and hints -----------------------------------
CLASSLIB_EVENT(TNodeAllowEvent, void(TObject* Sender, int ARow, int ARowReal, bool& Allow));
// Carries two row numbers, ARow and ARowReal, both int; keep their order when raising or handling
// it, since the compiler cannot tell them apart.
CLASSLIB_EVENT(TNodeClickEvent, void(TObject* Sender, int ARow, int ARowReal));
CLASSLIB_EVENT(TCheckBoxClickEvent, void(TObject* Sender, int ACol, int ARow, bool State));
// Differs from TRadioButtonClickEvent only by the extra AIdx, so a handler written for one does
// not fit the other.
CLASSLIB_EVENT(TRadioClickEvent, void(TObject* Sender, int ACol, int ARow, int AIdx));
CLASSLIB_EVENT(TRadioButtonClickEvent, void(TObject* Sender, int ACol, int ARow));
CLASSLIB_EVENT(TButtonClickEvent, void(TObject* Sender, int ACol, int ARow));
CLASSLIB_EVENT(TScrollCellEvent,
               void(TObject* Sender, int ACol, int ARow, int ScrollPosition, int ScrollMin, int ScrollMax));
CLASSLIB_EVENT(TFooterPaintEvent, void(TObject* Sender, int AColumn, TCanvas* Canvas, TRect ARect));
// The office panel's anchor events, without a cell, bear the same names:
// ksq_grid::TAnchorHintEvent, ksq_grid::TAnchorEvent.
namespace ksq_grid {
// The namespace keeps this apart from the office panel's event of the same name. Anchor is a
// non-const reference, so the handler can replace the text it receives.
CLASSLIB_EVENT(TAnchorHintEvent, void(TObject* Sender, int ARow, int ACol, std::string& Anchor));
}  // namespace ksq_grid
// AIcon is an int reference, while GetCellBalloon yields the icon as uint8_t. A non-const int&
// cannot bind to that, so the value has to pass through an int variable, and a handler's answer
// above 255 would not fit back into the byte.
CLASSLIB_EVENT(TCellBalloonEvent,
               void(TObject* Sender, int ACol, int ARow, std::string& ATitle, std::string& AText, int& AIcon));

// ---- Events -------------------------------------------------------------------------------
// Cell events pass the row first; editor events the column first.
enum TCellBorder { cbTop, cbLeft, cbRight, cbBottom };
// DoGetCellBorder uses cbBottom for the line under a group header and cbTop for the line over a
// summary row.
CLASSLIB_ENUM(TCellBorder, "cbTop", "cbLeft", "cbRight", "cbBottom")
using TCellBorders = TSet<TCellBorder>;

// DoCanEdit raises this with the base cell's coordinates, not those of the cell asked about.
// CanEdit arrives already reduced by the read-only flag and the editing switches, and the handler
// has the last word: for a read-only cell it arrives false, and setting it to true makes DoCanEdit
// answer true.
CLASSLIB_EVENT(TCanEditCellEvent, void(TObject* Sender, int ARow, int ACol, bool& CanEdit));
// Raised only while the cell is not yet known to be fixed, so IsFixed arrives false. A handler can
// make further cells fixed but cannot release one that the grid itself counts as fixed.
CLASSLIB_EVENT(TIsFixedCellEvent, void(TObject* Sender, int ARow, int ACol, bool& IsFixed));
CLASSLIB_EVENT(TIsPasswordCellEvent, void(TObject* Sender, int ARow, int ACol, bool& IsPassword));
// DoGetCellColor raises this last, after the active-cell look and the cell's own properties, so
// changes made here to the brush and font override both. The brush comes before the font, the
// reverse of that dispatcher's own parameters.
CLASSLIB_EVENT(TGridColorEvent,
               void(TObject* Sender, int ARow, int ACol, TGridDrawState AState, TBrush* ABrush, TFont* AFont));
// Borders may arrive already holding a group line, with APen set to its colour and width.
// Assigning a new set drops that line; adding a side keeps it, drawn with the same pen. Column 0
// never receives a group line.
CLASSLIB_EVENT(TGridBorderEvent, void(TObject* Sender, int ARow, int ACol, TPen* APen, TCellBorders& Borders));
// In column 0 with HotmailRowSelect on, HAlign arrives as taCenter; otherwise both alignments
// arrive as the caller set them. The handler's values stand.
CLASSLIB_EVENT(TGridAlignEvent, void(TObject* Sender, int ARow, int ACol, TAlignment& HAlign, TVAlignment& VAlign));
// DoGetEditorType and DoGetDropDownType both raise the same OnGetEditorType, so one handler
// answers both questions and may be called for the same cell from either path.
CLASSLIB_EVENT(TGetEditorTypeEvent, void(TObject* Sender, int ACol, int ARow, TEditorType& AEditor));
CLASSLIB_EVENT(TGetWordWrapEvent, void(TObject* Sender, int ACol, int ARow, bool& WordWrap));
// The answer starts as false, so without a handler no cell has a combo box. HasComboBox asks for
// fixed cells too, unlike HasSpinEdit.
CLASSLIB_EVENT(THasComboBoxEvent, void(TObject* Sender, int ACol, int ARow, bool& HasComboBox));
// Not raised for cells in the fixed rows and columns, which HasSpinEdit refuses beforehand; for
// the others the answer starts as false.
CLASSLIB_EVENT(THasSpinEditEvent, void(TObject* Sender, int ACol, int ARow, bool& HasSpinEdit));
// Value arrives holding CheckedText or UncheckedText, depending on the dispatcher, so a handler
// needs to act only on cells whose texts differ from the grid-wide ones.
CLASSLIB_EVENT(TGetCheckEvent, void(TObject* Sender, int ACol, int ARow, std::string& Value));
// Filter is the grid's own list, cleared before each raise; fill it but do not delete it. The
// column counts as having a filter when at least one string is in it afterwards, so leaving it
// empty means none.
CLASSLIB_EVENT(TGetColumnFilterEvent, void(TObject* Sender, int Column, TStrings* Filter));
// First of the three hint events. The resulting text is also copied into the office hint's notes,
// before the other two events run.
CLASSLIB_EVENT(TGridHintEvent, void(TObject* Sender, int ARow, int ACol, std::string& HintStr));
// Raised after the plain hint event. A non-empty result is converted and replaces the plain hint;
// an empty one leaves it alone. If the plain handler gives "A" and this one gives "B", the hint is
// "B" while the office hint's notes keep "A".
CLASSLIB_EVENT(TGridWideHintEvent, void(TObject* Sender, int ARow, int ACol, std::wstring& HintStr));
// Raised last of the hint events and, unlike the two text events, with the column first. AHintInfo
// is the grid's own object, to be changed in place.
CLASSLIB_EVENT(TOfficeHintEvent, void(TObject* Sender, int ACol, int ARow, TKsqHintInfo* AHintInfo));
CLASSLIB_EVENT(TFooterCalcEvent, void(TObject* Sender, int ACol, int ARow, std::string& Value));

// The values happen to combine as bits: saVert is 1, saHorz is 2 and saBoth is 3. THoverFixedCells
// does not follow this, as its hfAll is 1.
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

CLASSLIB_EVENT(TOleDropEvent, void(TObject* Sender, int ARow, int ACol, const std::string& Data, bool& Allow));
CLASSLIB_EVENT(TOleDroppedEvent, void(TObject* Sender, TGridRect ARect));
CLASSLIB_EVENT(TOleDragOverEvent, void(TObject* Sender, int ARow, int ACol, bool& Allow));
CLASSLIB_EVENT(TOleDropColEvent, void(TObject* Sender, int ARow, int ACol, int DropCol));
CLASSLIB_EVENT(TOleDropFileEvent, void(TObject* Sender, int ARow, int ACol, const std::string& FileName, bool& Allow));
CLASSLIB_EVENT(TOleDropURLEvent, void(TObject* Sender, int ARow, int ACol, const std::string& URL, bool& Allow));
CLASSLIB_EVENT(TOleDragStartEvent, void(TObject* Sender, int ARow, int ACol));
CLASSLIB_EVENT(TOleDragStopEvent, void(TObject* Sender, int OLEEffect));
CLASSLIB_EVENT(TRowUpdateEvent, void(TObject* Sender, int OldRow, int NewRow));
// Directions and CanScroll are both references, so a handler can alter the directions or refuse
// altogether. Scrolling down and right together is 2 + 8 = 10 in the bits given above.
CLASSLIB_EVENT(TDragScrollEvent,
               void(TObject* Sender, int ATopRow, int ALeftCol, TDragScrollDirections& Directions, bool& CanScroll));
CLASSLIB_EVENT(TScrollHintEvent, void(TObject* Sender, int ALine, std::string& Hint));
CLASSLIB_EVENT(TEndColumnSizeEvent, void(TObject* Sender, int ACol));
CLASSLIB_EVENT(TEndRowSizeEvent, void(TObject* Sender, int ARow));
// AWidth is a reference, so the handler can substitute another width; TEndColumnSizeEvent passes
// just the column and leaves nothing to adjust.
CLASSLIB_EVENT(TUpdateColumnSizeEvent, void(TObject* Sender, int ACol, int& AWidth));
// Sizing and moving by mouse: may a column or row be sized or moved, its size meanwhile.
CLASSLIB_EVENT(TLineAllowEvent, void(TObject* Sender, int AIndex, bool& Allow));
CLASSLIB_EVENT(TLineSizingEvent, void(TObject* Sender, int AIndex, int ASize));
CLASSLIB_EVENT(TCustomCellDrawEvent, void(TObject* Sender, TCanvas* Canvas, int ACol, int ARow, TGridDrawState AState,
                                          TRect ARect, bool Printing));
CLASSLIB_EVENT(TGridGradientEvent, void(TObject* Sender, int ARow, int ACol, TColor& Color, TColor& ColorTo,
                                        TColor& ColorMirror, TColor& ColorMirrorTo, TCellGradientDirection& GD));
// The pens are passed as plain pointers, so a handler changes the objects themselves; assigning
// another pen to a parameter has no effect outside the handler.
CLASSLIB_EVENT(TGridBorderPropEvent,
               void(TObject* Sender, int ARow, int ACol, TPen* LeftPen, TPen* TopPen, TPen* RightPen, TPen* BottomPen));
CLASSLIB_EVENT(TFloatFormatEvent, void(TObject* Sender, int ACol, int ARow, bool& IsFloat, std::string& FloatFormat));
CLASSLIB_EVENT(TRowDisjunctSelectEvent, void(TObject* Sender, int ARow, bool AState, bool& Allow));
CLASSLIB_EVENT(TRowDisjunctSelectedEvent, void(TObject* Sender, int ARow));
CLASSLIB_EVENT(TCellsChangedEvent, void(TObject* Sender, TRect R));
// Value is a reference beside Valid, so a handler can correct the text as well as judge it.
CLASSLIB_EVENT(TCellValidateEvent, void(TObject* Sender, int ACol, int ARow, std::string& Value, bool& Valid));
CLASSLIB_EVENT(TCellValidateWideEvent, void(TObject* Sender, int ACol, int ARow, std::wstring& Value, bool& Valid));

// Editing, moving and clicking.
CLASSLIB_EVENT(TClickCellEvent, void(TObject* Sender, int ARow, int ACol));
CLASSLIB_EVENT(TDatePickerCloseUpEvent, void(TObject* Sender, int ARow, int ACol));
CLASSLIB_EVENT(TComboCloseUpEvent, void(TObject* Sender, int ARow, int ACol));
CLASSLIB_EVENT(TCanClickCellEvent, void(TObject* Sender, int ARow, int ACol, bool& Allow));
// Anchor is const here, whereas the anchor hint event lets it be rewritten; the only answer this
// event can return is AutoHandle.
CLASSLIB_EVENT(TAnchorClickEvent,
               void(TObject* Sender, int ARow, int ACol, const std::string& Anchor, bool& AutoHandle));
namespace ksq_grid {
CLASSLIB_EVENT(TAnchorEvent, void(TObject* Sender, int ARow, int ACol, const std::string& Anchor));
}  // namespace ksq_grid
CLASSLIB_EVENT(TSelectionChangedEvent, void(TObject* Sender, int ALeft, int ATop, int ARight, int ABottom));
// The selection dragged by its resize handle: before and after the copied cells fill it.
CLASSLIB_EVENT(TSelectionResizeEvent, void(TObject* Sender, TGridRect OrigSelection, TGridRect NewSelection));
// A fixed cell's drop-down button: the menu to pop up (none: nothing pops up), and whether
// the cell stays highlighted once the menu is gone.
CLASSLIB_EVENT(TFixedDropDownEvent,
               void(TObject* Sender, int ACol, int ARow, TPopupMenu*& AMenu, bool& KeepFixedCellHighlighted));
CLASSLIB_EVENT(TEditChangeEvent, void(TObject* Sender, int ACol, int ARow, const std::string& Value));
CLASSLIB_EVENT(TClipboardEvent, void(TObject* Sender, bool& Allow));
CLASSLIB_EVENT(TClipboardPasteCellEvent, void(TObject* Sender, int ACol, int ARow, std::string& Value, bool& Allow));
CLASSLIB_EVENT(TClipboardPasteWideCellEvent,
               void(TObject* Sender, int ACol, int ARow, std::wstring& Value, bool& Allow));
CLASSLIB_EVENT(TCellSaveLoadEvent, void(TObject* Sender, int ACol, int ARow, std::string& Value));
// Progress is 16 bits wide, so it cannot carry a raw row or byte count above 32767; scale the
// figure before raising the event.
CLASSLIB_EVENT(TFileProgressEvent, void(TObject* Sender, int16_t Progress));
CLASSLIB_EVENT(TRowChangingEvent, void(TObject* Sender, int OldRow, int NewRow, bool& Allow));
CLASSLIB_EVENT(TColChangingEvent, void(TObject* Sender, int OldCol, int NewCol, bool& Allow));
CLASSLIB_EVENT(TCellChangingEvent, void(TObject* Sender, int OldRow, int OldCol, int NewRow, int NewCol, bool& Allow));
// Old and new positions are both given row first. NewRow and NewCol are references, so the handler
// can redirect the move as well as refuse it through Allow.
CLASSLIB_EVENT(TAutoAdvanceEvent, void(TObject* Sender, int OldRow, int OldCol, int& NewRow, int& NewCol, bool& Allow));
CLASSLIB_EVENT(TAutoAddRowEvent, void(TObject* Sender, int ARow));
CLASSLIB_EVENT(TAutoInsertColEvent, void(TObject* Sender, int ACol));
CLASSLIB_EVENT(TCanAddRowEvent, void(TObject* Sender, bool& CanAdd));
CLASSLIB_EVENT(TCanInsertRowEvent, void(TObject* Sender, int ARow, bool& CanInsert));
CLASSLIB_EVENT(TCanDeleteRowEvent, void(TObject* Sender, int ARow, bool& CanDelete));
CLASSLIB_EVENT(TGridFormatEvent,
               void(TObject* Sender, int ACol, TSortStyle& AStyle, std::string& aPrefix, std::string& aSuffix));
CLASSLIB_EVENT(TCustomCompareEvent, void(TObject* Sender, const std::string& str1, const std::string& str2, int& Res));
// Passes row numbers where TCustomCompareEvent passes the two strings, so the handler has to fetch
// the values to compare from the grid itself.
CLASSLIB_EVENT(TRawCompareEvent, void(TObject* Sender, int ACol, int Row1, int Row2, int& Res));
CLASSLIB_EVENT(TCanSortEvent, void(TObject* Sender, int ACol, bool& DoSort));
CLASSLIB_EVENT(TClickSortEvent, void(TObject* Sender, int ACol));
CLASSLIB_EVENT(TSearchEditChangeEvent, void(TObject* Sender, const std::string& Value, bool& DefaultSearch));
enum TSearchFooterAction { saFindFirst, saFindPrevious, saFindNext };
CLASSLIB_ENUM(TSearchFooterAction, "saFindFirst", "saFindPrevious", "saFindNext")
CLASSLIB_EVENT(TSearchFooterActionEvent,
               void(TObject* Sender, const std::string& Value, int ACol, int ARow, TSearchFooterAction SearchAction));
CLASSLIB_EVENT(TGroupCalcEvent, void(TObject* Sender, int ACol, int FromRow, int ToRow, double& Res));
CLASSLIB_EVENT(TDateTimeChangeEvent, void(TObject* Sender, int ACol, int ARow, TDateTime ADateTime));
CLASSLIB_EVENT(TCustomFilterEvent, void(TObject* Sender, int ARow, bool& AcceptRow));
CLASSLIB_EVENT(TFilterProgressEvent, void(TObject* Sender, int16_t Progress));
// FriendlyName is const and FilterCondition is not: the handler can change the condition but not
// the name shown for it.
CLASSLIB_EVENT(TFilterSelectEvent, void(TObject* Sender, int Column, int ItemIndex, const std::string& FriendlyName,
                                        std::string& FilterCondition));
CLASSLIB_EVENT(TEditCellDoneEvent, void(TObject* Sender, int ACol, int ARow));
CLASSLIB_EVENT(TGetEditorPropEvent, void(TObject* Sender, int ACol, int ARow, TEditLink* AEditLink));
// The editor controls' events.
CLASSLIB_EVENT(TWideTextEvent, void(TObject* Sender, int ACol, int ARow, std::wstring& Value));
CLASSLIB_EVENT(TCustomStrToDateEvent, void(TObject* Sender, const std::string& Value, TDateTime& ADate));
CLASSLIB_EVENT(TComboChangeEvent,
               void(TObject* Sender, int ACol, int ARow, int AItemIndex, const std::string& ASelection));
CLASSLIB_EVENT(TComboObjectChangeEvent, void(TObject* Sender, int ACol, int ARow, int AItemIndex,
                                             const std::string& ASelection, TObject* AObject));
// The three spin events differ only in the type of AValue (int, double or TDateTime), so each
// needs a handler of its own.
CLASSLIB_EVENT(TSpinClickEvent, void(TObject* Sender, int ACol, int ARow, int AValue, bool UpDown));
CLASSLIB_EVENT(TFloatSpinClickEvent, void(TObject* Sender, int ACol, int ARow, double AValue, bool UpDown));
CLASSLIB_EVENT(TDateSpinClickEvent, void(TObject* Sender, int ACol, int ARow, TDateTime AValue, bool UpDown));
CLASSLIB_EVENT(TWideEllipsClickEvent, void(TObject* Sender, int ACol, int ARow, std::wstring& S));
// The three control events pass the row first, unlike the editor events around them, which pass
// the column first.
CLASSLIB_EVENT(TControlEvent, void(TObject* Sender, int ARow, int ACol, const std::string& CtrlID,
                                   const std::string& CtrlType, const std::string& CtrlVal));
CLASSLIB_EVENT(TControlComboListEvent,
               void(TObject* Sender, int ARow, int ACol, const std::string& CtrlID, const std::string& CtrlType,
                    const std::string& CtrlVal, TStrings* Values, bool& Edit, int& DropCount));
CLASSLIB_EVENT(TControlComboSelectEvent, void(TObject* Sender, int ARow, int ACol, int ItemIndex,
                                              const std::string& CtrlID, const std::string& CtrlValue));
// Printing and page layout: published and stored for forms that bind them; nothing prints.
CLASSLIB_EVENT(TGridPrintPageEvent, void(TObject* Sender, TCanvas* Canvas, int PageNr, int PageXSize, int PageYSize));
// FromPage and ToPage are references and can be narrowed by a handler; NrOfPages is for
// information only.
CLASSLIB_EVENT(TGridPrintStartEvent, void(TObject* Sender, int NrOfPages, int& FromPage, int& ToPage));
CLASSLIB_EVENT(TGridPrintCancelEvent, void(TObject* Sender, int PageNr, bool& Cancel));
CLASSLIB_EVENT(TGridFitToPageEvent, void(TObject* Sender, double& ScaleFactor, bool& Allow));
CLASSLIB_EVENT(TGridPrintNewPageEvent, void(TObject* Sender, int ARow, bool& NewPage));
CLASSLIB_EVENT(TGridPrintColumnWidthEvent, void(TObject* Sender, int ACol, int& Width));
CLASSLIB_EVENT(TGridPrintRowHeightEvent, void(TObject* Sender, int ARow, int& Height));
CLASSLIB_EVENT(TCustomCellSizeEvent, void(TObject* Sender, TCanvas* Canvas, int ACol, int ARow, TPoint& ASize));
CLASSLIB_EVENT(TEllipsClickEvent, void(TObject* Sender, int ACol, int ARow, std::string& S));
