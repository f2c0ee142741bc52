// The names the grid's interface speaks: its event types and the enumerations its own members
// take (looks, panning, searching, sorting, scrolling, borders). The settings objects' own
// enumerations stay with them in their headers.
#pragma once

#include <cstdint>
#include <string>

#include "BaseGrid.h"

class TKsqHintInfo;
class TEditLink;
class TPopupMenu;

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

// ---- Panning with the wheel button --------------------------------------------------------
enum TIntelliPan { ipVertical, ipHorizontal, ipBoth, ipNone };
CLASSLIB_ENUM(TIntelliPan, "ipVertical", "ipHorizontal", "ipBoth", "ipNone")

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

// Editing, moving and clicking.
using TClickCellEvent = TEvent<void(TObject* Sender, int ARow, int ACol)>;
using TDatePickerCloseUpEvent = TEvent<void(TObject* Sender, int ARow, int ACol)>;
using TCanClickCellEvent = TEvent<void(TObject* Sender, int ARow, int ACol, bool& Allow)>;
using TAnchorClickEvent =
    TEvent<void(TObject* Sender, int ARow, int ACol, const std::string& Anchor, bool& AutoHandle)>;
namespace ksq_grid {
using TAnchorEvent = TEvent<void(TObject* Sender, int ARow, int ACol, const std::string& Anchor)>;
}  // namespace ksq_grid
using TSelectionChangedEvent = TEvent<void(TObject* Sender, int ALeft, int ATop, int ARight, int ABottom)>;
// The selection dragged by its resize handle: before and after the copied cells fill it.
using TSelectionResizeEvent = TEvent<void(TObject* Sender, TGridRect OrigSelection, TGridRect NewSelection)>;
// A fixed cell's drop-down button: the menu to pop up (none: nothing pops up), and whether
// the cell stays highlighted once the menu is gone.
using TFixedDropDownEvent =
    TEvent<void(TObject* Sender, int ACol, int ARow, TPopupMenu*& AMenu, bool& KeepFixedCellHighlighted)>;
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
// Printing and page layout: published and stored for forms that bind them; nothing prints.
using TGridPrintPageEvent = TEvent<void(TObject* Sender, TCanvas* Canvas, int PageNr, int PageXSize, int PageYSize)>;
using TGridPrintStartEvent = TEvent<void(TObject* Sender, int NrOfPages, int& FromPage, int& ToPage)>;
using TGridPrintCancelEvent = TEvent<void(TObject* Sender, int PageNr, bool& Cancel)>;
using TGridFitToPageEvent = TEvent<void(TObject* Sender, double& ScaleFactor, bool& Allow)>;
using TGridPrintNewPageEvent = TEvent<void(TObject* Sender, int ARow, bool& NewPage)>;
using TGridPrintColumnWidthEvent = TEvent<void(TObject* Sender, int ACol, int& Width)>;
using TGridPrintRowHeightEvent = TEvent<void(TObject* Sender, int ARow, int& Height)>;
using TCustomCellSizeEvent = TEvent<void(TObject* Sender, TCanvas* Canvas, int ACol, int ARow, TPoint& ASize)>;
using TEllipsClickEvent = TEvent<void(TObject* Sender, int ACol, int ARow, std::string& S)>;
