// TKsqStringGrid's life cycle: construction in its fixed order, window creation with the
// grid timer, loading from a stored form, assignment, destruction, bounds, invalidation, the
// owner form's resize chain and the published vocabulary.
#include "KsqStringGrid.h"

#include <algorithm>

#include "IniFiles.h"
#include "ImgList.h"
#include "KsqGridBackground.h"
#include "KsqGridDragDrop.h"
#include "KsqGridFilter.h"
#include "KsqGridFooter.h"
#include "KsqGridGroup.h"
#include "KsqGridHidden.h"
#include "KsqGridHints.h"
#include "KsqGridInplaceEdit.h"
#include "KsqGridSearchFooter.h"
#include "KsqGridSettings.h"
#include "KsqOfficeBasics.h"
#include "KsqOfficeCheckBox.h"
#include "KsqOfficeHint.h"
#include "KsqStyleIF.h"
#include "KsqUtil.h"
#include "KsqXPVS.h"
#include "Menus.h"
#include "PictureContainer.h"
#include "ksgcheck.h"

CLASSLIB_IMPLEMENT(TKsqStringGrid)

namespace {
// Both the version text and the number GetVersionNr returns come from this constant, so they
// change together.
constexpr uint32_t kVersion = 0x04060008;
const char* const kVersionDate = "Jul, 2009";
// The period of the timer that CreateWnd starts for each new window.
constexpr UINT kGridTimerMs = 500;
// Used twice, as the published default and as the height set during construction. The two must
// agree: a form that leaves out a property at its default relies on a new grid having that value.
constexpr int kDefaultRowHeight = 22;
constexpr int kCreatedWidth = 400, kCreatedHeight = 250;

}  // namespace

// One variable for the whole program, not one per grid.
TCursor GridLinkCursor = crHandPoint;

// The names are the keys under which a form stores its values, so renaming one breaks forms
// already saved. An entry with a getter and a setter runs the setter's code on loading; an entry
// with only a member is written straight into it, without a repaint or any other follow-up.
void TKsqStringGrid::Publish(TPublisher<TKsqStringGrid>& p) {
  p.Property("ColCount", &TKsqStringGrid::ColCount, &TKsqStringGrid::SetColCount).Default(5);
  p.Property("DefaultRowHeight", &TKsqStringGrid::DefaultRowHeight, &TKsqStringGrid::SetDefaultRowHeight)
      .Default(kDefaultRowHeight);
  p.Property("FixedCols", &TKsqStringGrid::GetFixedCols, &TKsqStringGrid::SetFixedCols).Default(1);
  // The 10 matches the SetRowCount(10) in CreateOwnedObjects; change both or neither.
  p.Property("RowCount", &TKsqStringGrid::RowCount, &TKsqStringGrid::SetRowCount).Default(10);
  p.Property("FixedRows", &TKsqStringGrid::GetFixedRows, &TKsqStringGrid::SetFixedRows).Default(1);
  p.Property("ScrollBars", &TKsqStringGrid::GetScrollBars, &TKsqStringGrid::SetScrollBars).Default(ssBoth);
  p.Property("ActiveCellShow", &TKsqStringGrid::ActiveCellShow, &TKsqStringGrid::SetActiveCellShow).Default(false);
  p.Property("ActiveCellFont", &TKsqStringGrid::ActiveCellFont, &TKsqStringGrid::SetActiveCellFont);
  p.Property("ActiveCellColor", &TKsqStringGrid::ActiveCellColor, &TKsqStringGrid::SetActiveCellColor)
      .Default(TColor(0x808080));
  p.Property("ActiveCellColorTo", &TKsqStringGrid::ActiveCellColorTo, &TKsqStringGrid::SetActiveCellColorTo)
      .Default(clNone);
  // A plain member: setting it does not repaint the grid.
  p.Property("AutoNumAlign", &TKsqStringGrid::AutoNumAlign).Default(false);
  p.Property("AutoThemeAdapt", &TKsqStringGrid::AutoThemeAdapt, &TKsqStringGrid::SetAutoThemeAdapt).Default(false);
  p.Property("CellChecker", &TKsqStringGrid::CellChecker, &TKsqStringGrid::SetCellChecker);
  p.Property("CellNode", &TKsqStringGrid::CellNode, &TKsqStringGrid::SetCellNode);
  p.Property("ColumnHeaders", &TKsqStringGrid::ColumnHeaders, &TKsqStringGrid::SetColumnHeaders);
  p.Property("ColumnSize", &TKsqStringGrid::ColumnSize, &TKsqStringGrid::SetColumnSize);
  p.Property("ControlLook", &TKsqStringGrid::ControlLook, &TKsqStringGrid::SetControlLook);
  p.Property("DefaultEditor", &TKsqStringGrid::DefaultEditor).Default(edNormal);
  p.Property("DragScrollOptions", &TKsqStringGrid::DragScrollOptions, &TKsqStringGrid::SetDragScrollOptions);
  p.Property("EnableBlink", &TKsqStringGrid::EnableBlink).Default(false);
  p.Property("EnableHTML", &TKsqStringGrid::EnableHTML).Default(true);
  p.Property("EnableWheel", &TKsqStringGrid::EnableWheel).Default(true);
  p.Property("EnhRowColMove", &TKsqStringGrid::EnhRowColMove).Default(true);
  p.Property("EnhTextSize", &TKsqStringGrid::EnhTextSize).Default(false);
  p.Property("FixedColAlways", &TKsqStringGrid::FixedColAlways).Default(false);
  p.Property("FixedColWidth", &TKsqStringGrid::FixedColWidth, &TKsqStringGrid::SetFixedColWidth).Default(64);
  p.Property("FixedFooters", &TKsqStringGrid::FixedFooters, &TKsqStringGrid::SetFixedFooters).Default(0);
  p.Property("FixedRightCols", &TKsqStringGrid::FixedRightCols, &TKsqStringGrid::SetFixedRightCols).Default(0);
  p.Property("FixedRowHeight", &TKsqStringGrid::FixedRowHeight, &TKsqStringGrid::SetFixedRowHeight).Default(21);
  p.Property("FixedFont", &TKsqStringGrid::FixedFont, &TKsqStringGrid::SetFixedFont);
  p.Property("FixedRowAlways", &TKsqStringGrid::FixedRowAlways).Default(false);
  p.Property("Flat", &TKsqStringGrid::Flat, &TKsqStringGrid::SetFlat).Default(false);
  p.Property("FloatFormat", &TKsqStringGrid::FloatFormat);
  p.Property("GridImages", &TKsqStringGrid::GridImages, &TKsqStringGrid::SetGridImages);
  p.Property("HideFocusRect", &TKsqStringGrid::HideFocusRect).Default(false);
  p.Property("HintColor", &TKsqStringGrid::HintColor).Default(clInfoBk);
  p.Property("HoverFixedCells", &TKsqStringGrid::HoverFixedCells).Default(hfNone);
  p.Property("Hovering", &TKsqStringGrid::Hovering).Default(false);
  p.Property("HTMLSettings", &TKsqStringGrid::HTMLSettings, &TKsqStringGrid::SetHTMLSettings);
  // SetIntegralHeight sends the current bounds through SetBounds again, so loading this can change
  // the grid's height at once.
  p.Property("IntegralHeight", &TKsqStringGrid::IntegralHeight, &TKsqStringGrid::SetIntegralHeight).Default(false);
  p.Property("IntelliPan", &TKsqStringGrid::IntelliPan).Default(ipVertical);
  p.Property("IntelliZoom", &TKsqStringGrid::IntelliZoom).Default(true);
  p.Property("InvalidEntryIcon", &TKsqStringGrid::InvalidEntryIcon).Default(ieWarning);
  p.Property("InvalidEntryText", &TKsqStringGrid::InvalidEntryText);
  p.Property("InvalidEntryTitle", &TKsqStringGrid::InvalidEntryTitle);
  p.Property("Look", &TKsqStringGrid::Look, &TKsqStringGrid::SetLook).Default(glXP);
  p.Property("MouseActions", &TKsqStringGrid::MouseActions, &TKsqStringGrid::SetMouseActions);
  p.Property("Multilinecells", &TKsqStringGrid::Multilinecells).Default(false);
  p.Property("Navigation", &TKsqStringGrid::Navigation, &TKsqStringGrid::SetNavigation);
  p.Property("PictureContainer", &TKsqStringGrid::PictureContainer, &TKsqStringGrid::SetPictureContainer);
  p.Property("PrintSettings", &TKsqStringGrid::PrintSettings, &TKsqStringGrid::SetPrintSettings);
  p.Property("RowHeaders", &TKsqStringGrid::RowHeaders, &TKsqStringGrid::SetRowHeaders);
  p.Property("RowIndicator", &TKsqStringGrid::RowIndicator, &TKsqStringGrid::SetRowIndicator);
  p.Property("ScrollBarAlways", &TKsqStringGrid::ScrollBarAlways, &TKsqStringGrid::SetScrollBarAlways).Default(saNone);
  p.Property("ScrollColor", &TKsqStringGrid::ScrollColor, &TKsqStringGrid::SetScrollColor).Default(clNone);
  p.Property("ScrollHints", &TKsqStringGrid::ScrollHints).Default(shNone);
  p.Property("ScrollProportional", &TKsqStringGrid::ScrollProportional, &TKsqStringGrid::SetScrollProportional)
      .Default(false);
  p.Property("ScrollSynch", &TKsqStringGrid::ScrollSynch).Default(false);
  p.Property("ScrollType", &TKsqStringGrid::ScrollType, &TKsqStringGrid::SetScrollType).Default(ssNormal);
  p.Property("SearchFooter", &TKsqStringGrid::SearchFooter, &TKsqStringGrid::SetSearchFooter);
  p.Property("SelectionColor", &TKsqStringGrid::SelectionColor, &TKsqStringGrid::SetSelectionColor)
      .Default(TColor(0xEACAB6));
  p.Property("SelectionColorTo", &TKsqStringGrid::SelectionColorTo, &TKsqStringGrid::SetSelectionColorTo)
      .Default(clNone);
  p.Property("SelectionMirrorColor", &TKsqStringGrid::SelectionMirrorColor, &TKsqStringGrid::SetSelectionMirrorColor)
      .Default(clNone);
  p.Property("SelectionMirrorColorTo", &TKsqStringGrid::SelectionMirrorColorTo,
             &TKsqStringGrid::SetSelectionMirrorColorTo)
      .Default(clNone);
  p.Property("SelectionRectangle", &TKsqStringGrid::SelectionRectangle, &TKsqStringGrid::SetSelectionRectangle)
      .Default(false);
  p.Property("SelectionResizer", &TKsqStringGrid::SelectionResizer, &TKsqStringGrid::SetSelectionResizer)
      .Default(false);
  p.Property("SelectionRTFKeep", &TKsqStringGrid::SelectionRTFKeep).Default(false);
  p.Property("SelectionTextColor", &TKsqStringGrid::SelectionTextColor, &TKsqStringGrid::SetSelectionTextColor)
      .Default(clBlack);
  p.Property("ShowDesignHelper", &TKsqStringGrid::ShowDesignHelper, &TKsqStringGrid::SetShowDesignHelper).Default(true);
  p.Property("ShowModified", &TKsqStringGrid::ShowModified, &TKsqStringGrid::SetShowModified);
  p.Property("ScrollWidth", &TKsqStringGrid::ScrollWidth, &TKsqStringGrid::SetScrollWidth).Default(17);
  p.Property("ShowSelection", &TKsqStringGrid::GetShowSelection, &TKsqStringGrid::SetShowSelection).Default(true);
  p.Property("SizeWhileTyping", &TKsqStringGrid::SizeWhileTyping, &TKsqStringGrid::SetSizeWhileTyping);
  p.Property("SortSettings", &TKsqStringGrid::SortSettings, &TKsqStringGrid::SetSortSettings);
  p.Property("DragDropSettings", &TKsqStringGrid::DragDropSettings, &TKsqStringGrid::SetDragDropSettings);
  p.Property("URLColor", &TKsqStringGrid::URLColor, &TKsqStringGrid::SetURLColor).Default(clBlue);
  p.Property("URLFull", &TKsqStringGrid::URLFull, &TKsqStringGrid::SetURLFull).Default(false);
  p.Property("URLShow", &TKsqStringGrid::URLShow, &TKsqStringGrid::SetURLShow).Default(false);
  p.Property("VAlignment", &TKsqStringGrid::VAlignment, &TKsqStringGrid::SetVAlignment).Default(vtaTop);
  p.Property("Version", &TKsqStringGrid::Version, &TKsqStringGrid::SetVersion);
  p.Property("WordWrap", &TKsqStringGrid::GetWordWrap, &TKsqStringGrid::SetWordWrap).Default(true);
  // Filtering.
  p.Property("AutoFilterUpdate", &TKsqStringGrid::AutoFilterUpdate).Default(true);
  // Whether the filter is written to a form is decided by FilterStored at that moment, not by
  // comparison with a fixed default.
  p.Property("Filter", &TKsqStringGrid::Filter, &TKsqStringGrid::SetFilter).Stored(&TKsqStringGrid::FilterStored);
  p.Property("FilterActive", &TKsqStringGrid::FilterActive, &TKsqStringGrid::SetFilterActive).Default(false);
  p.Property("FilterDropDown", &TKsqStringGrid::FilterDropDown, &TKsqStringGrid::SetFilterDropDown);
  p.Property("FilterDropDownRow", &TKsqStringGrid::FilterDropDownRow, &TKsqStringGrid::SetFilterDropDownRow).Default(0);
  // Events are published as the members themselves: attaching a handler runs no code of the grid.
  p.Event("OnCanEditCell", &TKsqStringGrid::OnCanEditCell);
  p.Event("OnCellsChanged", &TKsqStringGrid::OnCellsChanged);
  p.Event("OnCellValidate", &TKsqStringGrid::OnCellValidate);
  p.Event("OnCellValidateWide", &TKsqStringGrid::OnCellValidateWide);
  p.Event("OnCustomCellDraw", &TKsqStringGrid::OnCustomCellDraw);
  p.Event("OnDragScroll", &TKsqStringGrid::OnDragScroll);
  p.Event("OnColumnMove", &TKsqStringGrid::OnColumnMove);
  p.Event("OnColumnMoving", &TKsqStringGrid::OnColumnMoving);
  p.Event("OnColumnSize", &TKsqStringGrid::OnColumnSize);
  p.Event("OnColumnSizing", &TKsqStringGrid::OnColumnSizing);
  p.Event("OnEndColumnSize", &TKsqStringGrid::OnEndColumnSize);
  p.Event("OnEndRowSize", &TKsqStringGrid::OnEndRowSize);
  p.Event("OnGetCellBorderProp", &TKsqStringGrid::OnGetCellBorderProp);
  p.Event("OnGetCellGradient", &TKsqStringGrid::OnGetCellGradient);
  p.Event("OnGetFloatFormat", &TKsqStringGrid::OnGetFloatFormat);
  p.Event("OnRowDisjunctSelect", &TKsqStringGrid::OnRowDisjunctSelect);
  p.Event("OnRowDisjunctSelected", &TKsqStringGrid::OnRowDisjunctSelected);
  p.Event("OnRowMove", &TKsqStringGrid::OnRowMove);
  p.Event("OnRowMoving", &TKsqStringGrid::OnRowMoving);
  p.Event("OnRowSize", &TKsqStringGrid::OnRowSize);
  p.Event("OnRowSizing", &TKsqStringGrid::OnRowSizing);
  p.Event("OnRowUpdate", &TKsqStringGrid::OnRowUpdate);
  p.Event("OnScrollCell", &TKsqStringGrid::OnScrollCell);
  p.Event("OnScrollHint", &TKsqStringGrid::OnScrollHint);
  p.Event("OnUpdateColumnSize", &TKsqStringGrid::OnUpdateColumnSize);
  p.Event("OnFooterCalc", &TKsqStringGrid::OnFooterCalc);
  p.Event("OnGetAlignment", &TKsqStringGrid::OnGetAlignment);
  p.Event("OnGetCellBorder", &TKsqStringGrid::OnGetCellBorder);
  p.Event("OnGetCellColor", &TKsqStringGrid::OnGetCellColor);
  p.Event("OnGetCellPrintBorder", &TKsqStringGrid::OnGetCellPrintBorder);
  p.Event("OnGetCellPrintColor", &TKsqStringGrid::OnGetCellPrintColor);
  p.Event("OnGetCheckFalse", &TKsqStringGrid::OnGetCheckFalse);
  p.Event("OnGetCheckTrue", &TKsqStringGrid::OnGetCheckTrue);
  p.Event("OnGetColumnFilter", &TKsqStringGrid::OnGetColumnFilter);
  p.Event("OnGetEditorType", &TKsqStringGrid::OnGetEditorType);
  p.Event("OnGetWordWrap", &TKsqStringGrid::OnGetWordWrap);
  p.Event("OnGridHint", &TKsqStringGrid::OnGridHint);
  p.Event("OnGridWideHint", &TKsqStringGrid::OnGridWideHint);
  p.Event("OnHasComboBox", &TKsqStringGrid::OnHasComboBox);
  p.Event("OnHasSpinEdit", &TKsqStringGrid::OnHasSpinEdit);
  p.Event("OnIsFixedCell", &TKsqStringGrid::OnIsFixedCell);
  p.Event("OnIsPasswordCell", &TKsqStringGrid::OnIsPasswordCell);
  p.Event("OnOfficeHint", &TKsqStringGrid::OnOfficeHint);
  p.Property("OfficeHint", &TKsqStringGrid::OfficeHint, &TKsqStringGrid::SetOfficeHint);
  p.Event("OnPrintPage", &TKsqStringGrid::OnPrintPage);
  p.Event("OnPrintPageDone", &TKsqStringGrid::OnPrintPageDone);
  p.Event("OnPrintStart", &TKsqStringGrid::OnPrintStart);
  p.Event("OnPrintCancel", &TKsqStringGrid::OnPrintCancel);
  p.Event("OnFitToPage", &TKsqStringGrid::OnFitToPage);
  p.Event("OnPrintNewPage", &TKsqStringGrid::OnPrintNewPage);
  p.Event("OnPrintSetColumnWidth", &TKsqStringGrid::OnPrintSetColumnWidth);
  p.Event("OnPrintSetRowHeight", &TKsqStringGrid::OnPrintSetRowHeight);
  p.Event("OnCustomCellSize", &TKsqStringGrid::OnCustomCellSize);
  // Loaded remembers the cursor that was set by the end of loading, and the destructor of a loaded
  // grid sets it again.
  p.Property("Cursor", &TKsqStringGrid::Cursor, &TKsqStringGrid::SetCursor).Default(crDefault);
  p.Property("EditWithTags", &TKsqStringGrid::EditWithTags).Default(false);
  p.Property("ExcelStyleDecimalSeparator", &TKsqStringGrid::ExcelStyleDecimalSeparator).Default(false);
  p.Property("Lookup", &TKsqStringGrid::Lookup).Default(false);
  p.Property("LookupCaseSensitive", &TKsqStringGrid::LookupCaseSensitive).Default(false);
  p.Property("LookupHistory", &TKsqStringGrid::LookupHistory).Default(false);
  p.Property("LookupItems", &TKsqStringGrid::LookupItems, &TKsqStringGrid::SetLookupItems);
  p.Property("MaxComboLength", &TKsqStringGrid::MaxComboLength).Default(0);
  p.Property("MaxEditLength", &TKsqStringGrid::MaxEditLength, &TKsqStringGrid::SetMaxEditLength).Default(0);
  p.Property("SizeWithForm", &TKsqStringGrid::SizeWithForm).Default(false);
  p.Property("URLEdit", &TKsqStringGrid::URLEdit).Default(false);
  p.Property("ValidChars", &TKsqStringGrid::ValidChars);
  p.Event("OnAnchorClick", &TKsqStringGrid::OnAnchorClick);
  p.Event("OnAnchorEnter", &TKsqStringGrid::OnAnchorEnter);
  p.Event("OnAnchorExit", &TKsqStringGrid::OnAnchorExit);
  p.Event("OnAutoAddRow", &TKsqStringGrid::OnAutoAddRow);
  p.Event("OnAutoAdvance", &TKsqStringGrid::OnAutoAdvance);
  p.Event("OnAutoInsertCol", &TKsqStringGrid::OnAutoInsertCol);
  p.Event("OnCanAddRow", &TKsqStringGrid::OnCanAddRow);
  p.Event("OnCanClickCell", &TKsqStringGrid::OnCanClickCell);
  p.Event("OnCellChanging", &TKsqStringGrid::OnCellChanging);
  p.Event("OnClickCell", &TKsqStringGrid::OnClickCell);
  p.Event("OnClipboardBeforePasteCell", &TKsqStringGrid::OnClipboardBeforePasteCell);
  p.Event("OnClipboardBeforePasteWideCell", &TKsqStringGrid::OnClipboardBeforePasteWideCell);
  p.Event("OnSaveCell", &TKsqStringGrid::OnSaveCell);
  p.Event("OnLoadCell", &TKsqStringGrid::OnLoadCell);
  p.Event("OnFileProgress", &TKsqStringGrid::OnFileProgress);
  p.Event("OnClipboardCopy", &TKsqStringGrid::OnClipboardCopy);
  p.Event("OnClipboardCut", &TKsqStringGrid::OnClipboardCut);
  p.Event("OnClipboardPaste", &TKsqStringGrid::OnClipboardPaste);
  p.Event("OnColChanging", &TKsqStringGrid::OnColChanging);
  p.Event("OnComboCloseUp", &TKsqStringGrid::OnComboCloseUp);
  p.Event("OnDblClickCell", &TKsqStringGrid::OnDblClickCell);
  p.Event("OnEditCellDone", &TKsqStringGrid::OnEditCellDone);
  p.Event("OnEditChange", &TKsqStringGrid::OnEditChange);
  p.Event("OnEditingDone", &TKsqStringGrid::OnEditingDone);
  p.Event("OnEllipsClick", &TKsqStringGrid::OnEllipsClick);
  p.Event("OnGetEditorProp", &TKsqStringGrid::OnGetEditorProp);
  p.Event("OnRightClickCell", &TKsqStringGrid::OnRightClickCell);
  p.Event("OnRowChanging", &TKsqStringGrid::OnRowChanging);
  p.Event("OnSelectionChanged", &TKsqStringGrid::OnSelectionChanged);
  // The editor controls' and the cells' form controls' events.
  p.Event("OnComboChange", &TKsqStringGrid::OnComboChange);
  p.Event("OnComboObjectChange", &TKsqStringGrid::OnComboObjectChange);
  p.Event("OnSpinClick", &TKsqStringGrid::OnSpinClick);
  p.Event("OnFloatSpinClick", &TKsqStringGrid::OnFloatSpinClick);
  p.Event("OnTimeSpinClick", &TKsqStringGrid::OnTimeSpinClick);
  p.Event("OnDateSpinClick", &TKsqStringGrid::OnDateSpinClick);
  p.Event("OnCustomStrToDate", &TKsqStringGrid::OnCustomStrToDate);
  p.Event("OnDatePickerCloseUp", &TKsqStringGrid::OnDatePickerCloseUp);
  p.Event("OnGetEditWideText", &TKsqStringGrid::OnGetEditWideText);
  p.Event("OnSetEditWideText", &TKsqStringGrid::OnSetEditWideText);
  p.Event("OnRichEditSelectionChange", &TKsqStringGrid::OnRichEditSelectionChange);
  p.Event("OnWideEllipsClick", &TKsqStringGrid::OnWideEllipsClick);
  p.Event("OnControlClick", &TKsqStringGrid::OnControlClick);
  p.Event("OnControlEditDone", &TKsqStringGrid::OnControlEditDone);
  p.Event("OnControlComboList", &TKsqStringGrid::OnControlComboList);
  p.Event("OnControlComboSelect", &TKsqStringGrid::OnControlComboSelect);
  // OLE drag and drop.
  p.Event("OnOleDrop", &TKsqStringGrid::OnOleDrop);
  p.Event("OnOleDropped", &TKsqStringGrid::OnOleDropped);
  p.Event("OnOleDrag", &TKsqStringGrid::OnOleDrag);
  p.Event("OnOleDragOver", &TKsqStringGrid::OnOleDragOver);
  p.Event("OnOleDragStart", &TKsqStringGrid::OnOleDragStart);
  p.Event("OnOleDragStop", &TKsqStringGrid::OnOleDragStop);
  p.Event("OnOleDropCol", &TKsqStringGrid::OnOleDropCol);
  p.Event("OnOleDropFile", &TKsqStringGrid::OnOleDropFile);
  p.Event("OnOleDropURL", &TKsqStringGrid::OnOleDropURL);
  // These two add their own entries to the same publisher, so their names must not clash with the
  // ones listed here.
  PublishCellFeatures(p);
  PublishMouseButtons(p);
  // Rows inserted, removed, sorted, filtered and searched.
  p.Event("OnCustomFilter", &TKsqStringGrid::OnCustomFilter);
  p.Event("OnDateTimeChange", &TKsqStringGrid::OnDateTimeChange);
  p.Event("OnFilterDone", &TKsqStringGrid::OnFilterDone);
  p.Event("OnFilterProgress", &TKsqStringGrid::OnFilterProgress);
  p.Event("OnFilterSelect", &TKsqStringGrid::OnFilterSelect);
  p.Event("OnGroupCalc", &TKsqStringGrid::OnGroupCalc);
  p.Property("Grouping", &TKsqStringGrid::Grouping, &TKsqStringGrid::SetGrouping);
  // Delimited files and worksheets coming in.
  p.Property("OemConvert", &TKsqStringGrid::OemConvert).Default(false);
  p.Event("OnAutoDeleteRow", &TKsqStringGrid::OnAutoDeleteRow);
  p.Event("OnAutoInsertRow", &TKsqStringGrid::OnAutoInsertRow);
  p.Event("OnCanDeleteRow", &TKsqStringGrid::OnCanDeleteRow);
  p.Event("OnCanInsertRow", &TKsqStringGrid::OnCanInsertRow);
  p.Event("OnCanSort", &TKsqStringGrid::OnCanSort);
  p.Event("OnClickSort", &TKsqStringGrid::OnClickSort);
  p.Event("OnCreatedSearchFooter", &TKsqStringGrid::OnCreatedSearchFooter);
  p.Event("OnSearchEditChange", &TKsqStringGrid::OnSearchEditChange);
  p.Event("OnSearchFooterAction", &TKsqStringGrid::OnSearchFooterAction);
  p.Event("OnSearchFooterClose", &TKsqStringGrid::OnSearchFooterClose);
  p.Event("OnCustomCompare", &TKsqStringGrid::OnCustomCompare);
  p.Event("OnGetFormat", &TKsqStringGrid::OnGetFormat);
  p.Event("OnRawCompare", &TKsqStringGrid::OnRawCompare);
  p.Implements<IStyledComponent>();
}

// ---- Construction -------------------------------------------------------------------------
TKsqStringGrid::TKsqStringGrid(TComponent* owner)
    : TBaseGrid(owner),
      filter_(std::make_unique<TFilter>(this)),
      filterDropDown_(std::make_unique<TFilterDropDown>()),
      grouping_(std::make_unique<TGrouping>()) {
  // Controls dropped on the grid in a designer become its children.
  ControlStyle.Include(csAcceptsControls);
  // The settings objects come first because ChainFormResize lets the form call this grid back from
  // then on, and by that time they have to exist.
  CreateOwnedObjects();
  ChainFormResize();
  DetectSystem();
  CreateLastObjects();
  // Each new grid puts the shared link cursor back to the hand, so a program that wants another
  // one has to set it after its grids are made.
  GridLinkCursor = crHandPoint;
}

// The settings, lists, fonts and helpers, in the order the features rely on (the objects of
// the later features join at their places: footer and search panels first, then sorting,
// drag and drop and cell-control settings beside the print settings, bands and grouping
// beside the cell node, background, hint window and progress look beside the row indicator,
// the hidden rows and the filter after the size, balloons and modified marks after those).
void TKsqStringGrid::CreateOwnedObjects() {
  searchFooter_ = std::make_unique<TSearchFooter>();
  printSettings_ = std::make_unique<TPrintSettings>();
  htmlSettings_ = std::make_unique<THTMLSettings>();
  sortSettings_ = std::make_unique<TSortSettings>(this);
  dragDropSettings_ = std::make_unique<TDragDropSettings>(this);
  dragScrollOptions_ = std::make_unique<TDragScrollOptions>();
  controlLook_ = std::make_unique<TControlLook>(this);
  navigation_ = std::make_unique<TNavigation>();
  // The settings objects report changes through OnChange, and the grid answers in its own methods.
  // The handler points at this grid, which owns the object, so the object cannot outlive the
  // handler's target.
  navigation_->OnChange = TNotifyEvent(this, &TKsqStringGrid::NavigationChanged);
  columnSize_ = std::make_unique<TColumnSize>(this);
  cellNode_ = std::make_unique<TCellNode>(this);
  sizeWhileTyping_ = std::make_unique<TSizeWhileTyping>();
  mouseActions_ = std::make_unique<TMouseActions>(this);
  mouseActions_->OnChange = TNotifyEvent(this, &TKsqStringGrid::MouseActionsChanged);
  columnHeaders_ = std::make_unique<TStringList>();
  columnHeaders_->OnChange = TNotifyEvent(this, &TKsqStringGrid::ColumnHeadersChanged);
  pictureCache_ = std::make_unique<THTMLPictureCache>();
  fixedFont_ = std::make_unique<TFont>();
  fixedFont_->SetName("Tahoma");
  fixedFont_->SetStyle({fsBold});
  activeCellFont_ = std::make_unique<TFont>();
  activeCellFont_->SetStyle({fsBold});
  // Only the designer names this font; at run time it keeps the name a new TFont has until a
  // stored form or the program sets one.
  if (InDesigner()) activeCellFont_->SetName("Tahoma");
  // The handlers are attached after names and styles are set, so the set-up above does not ask for
  // a repaint. From here on a change to either font repaints the whole grid.
  auto repaint = [this](TObject*) { Invalidate(); };
  fixedFont_->OnChange = repaint;
  activeCellFont_->OnChange = repaint;
  rowHeaders_ = std::make_unique<TStringList>();
  rowHeaders_->OnChange = TNotifyEvent(this, &TKsqStringGrid::RowHeadersChanged);
  lookupItems_ = std::make_unique<TStringList>();
  unsortedColumns_ = std::make_unique<TIntList>();
  disjunctRowOrder_ = std::make_unique<TIntList>();
  autoMergeColumns_ = std::make_unique<TIntList>();
  autoMergeColumns_->OnChange = TIntListChangeEvent(this, &TKsqStringGrid::AutoMergeChanged);
  rowIndicator_ = std::make_unique<TBitmap>();
  cellControls_ = std::make_unique<TControlList>();
  // A call to the grid's own setter, not to the base: NormalRowCount and the largest row count are
  // brought up to date along with the count.
  SetRowCount(10);
  // There is no parent yet, so this sets the size and leaves out the placing of cell controls.
  SetBounds(Left(), Top(), kCreatedWidth, kCreatedHeight);
  hiddenRows_ = std::make_unique<TCollection>(TGridItem::StaticClass());
  // Every entry of the array is set, not just those of the columns there are now, so columns added
  // later start visible as well.
  std::fill(std::begin(columnVisible_), std::end(columnVisible_), true);
  SetDefaultRowHeight(kDefaultRowHeight);
  showModified_ = std::make_unique<TShowModified>();
  // Only the first column shows the marks.
  showModified_->OnChange = [this](TObject*) { InvalidateCol(0); };
  InitLookColors();
}

// Called after DetectSystem, so the objects made here can rely on the system flags being set. The
// arrow windows come at the very end because the designer leaves before them.
void TKsqStringGrid::CreateLastObjects() {
  columnOrder_ = std::make_unique<TIntList>();
  rowCheckGraphic_ = std::make_unique<TCellGraphic>();
  CreateCellFeatureObjects();
  officeHint_ = std::make_unique<TKsqHintInfo>();
  // The grid is both owner and parent of the list. It waits hidden and without size, and the
  // destructor deletes it by hand before the owner's own clean-up would.
  dropList_ = new TDropList(this);
  dropList_->SetName("droplist");
  dropList_->SetBounds(0, 0, 0, 0);
  dropList_->SetVisible(false);
  dropList_->SetParent(this);
  columnFilter_ = std::make_unique<TStringList>();
  CreateSearchPanel();
  // The arrow windows exist only in a running program, so code that uses them must expect none in
  // the designer.
  if (InDesigner()) return;
  for (uint8_t direction = 0; direction < 4; ++direction) arrows_[direction] = new TArrowWindow(this, direction);
}

// The Windows versions that decide the looks, and where the wheel's settings come from: the
// wheel driver's window on systems older than Windows 98 and NT 4, the system elsewhere.
void TKsqStringGrid::DetectSystem() {
  // A first answer from the system version alone; CreateWnd later lowers it to false if visual
  // styles are not active.
  windowsXP_ = IsWinXPOrLater();
  vista_ = SystemIsVistaOrLater();
  comctl6_ = ComctlMajorVersion() > 5;
  // The system's own vertical bar gives the starting width, which a stored form or the program may
  // replace later.
  scrollWidth_ = GetSystemMetrics(SM_CXVSCROLL);
  OSVERSIONINFOA info{};
  // GetVersionEx fails unless the structure carries its own size. A failed call leaves the zeroed
  // fields, which match neither platform below, so the system then counts as a newer one.
  info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  GetVersionExA(&info);
#pragma GCC diagnostic pop
  // Major and minor in one number: Windows 95 is 4.0 and gives 400, Windows 98 is 4.10 and gives
  // 410. The limit of 410 therefore makes 95 old and 98 new; for NT the major number alone
  // decides.
  const DWORD version = info.dwMajorVersion * 100 + info.dwMinorVersion;
  const bool oldSystem = (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && version < 410) ||
                         (info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion < 4);
  if (!oldSystem) {
    // If the query fails, lines stays 0.
    UINT lines = 0;
    SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    // A wheel set to scroll by pages reports WHEEL_PAGESCROLL, the largest UINT, which arrives
    // here as -1. Code that uses the count has to treat that as a page and not as a number of
    // lines.
    wheelScrollLines_ = static_cast<int>(lines);
    wheelMessage_ = WM_MOUSEWHEEL;
    return;
  }
  // Without the driver's window neither wheel field is touched and both keep the values they had.
  if (HWND wheel = FindWindowA("MouseZ", "Magellan MSWHEEL")) {
    wheelMessage_ = RegisterWindowMessageA("MSH_SCROLL_LINES_MSG");
    // SendMessage waits for the answer, so the driver's line count is known before construction
    // goes on.
    wheelScrollLines_ = static_cast<int>(SendMessageA(wheel, wheelMessage_, 0, 0));
  }
}

// ---- The owner form's resize chain ----------------------------------------------------------
// Each grid on a form calls on the handler it found; a grid that goes takes itself out of the
// chain wherever it is in it, so the form never calls a grid that is gone.
void TKsqStringGrid::ChainFormResize() {
  // An owner that is not a form, or no owner at all, gives null here, and the grid stays out of
  // the chain. chainedForm_ then stays unset, and UnchainFormResize has nothing to undo.
  auto* form = dynamic_cast<TCustomForm*>(Owner());
  if (!form || InDesigner()) return;
  chainedForm_ = form;
  // The old handler has to be saved before the grid's own one is put in; the other way round the
  // grid would save itself as its successor and call itself without end.
  formResize_ = form->OnResize;
  form->OnResize = TNotifyEvent(this, &TKsqStringGrid::FormResized);
  formWidth_ = form->Width();
  formHeight_ = form->Height();
}

// Take grid A made before grid B on a form with handler H. The form calls B, B calls A, and A
// calls H. When B goes, it is at the head and the form gets A back. When A goes, the loop finds B,
// whose saved handler is A, and gives it H instead.
void TKsqStringGrid::UnchainFormResize() {
  // A form that is itself being destroyed is left alone: its handler and its component list are no
  // longer worth repairing.
  if (!chainedForm_ || chainedForm_->ComponentState().Contains(csDestroying)) return;
  const TNotifyEvent self(this, &TKsqStringGrid::FormResized);
  if (chainedForm_->OnResize == self) {
    chainedForm_->OnResize = formResize_;
    return;
  }
  for (int i = 0; i < chainedForm_->ComponentCount(); ++i) {
    // Grids that joined the chain are owned by the form, so its component list is the place to
    // find them. Comparing the saved handler finds the one directly before this grid.
    auto* other = dynamic_cast<TKsqStringGrid*>(chainedForm_->Components(i));
    if (other && other != this && other->chainedForm_ == chainedForm_ && other->formResize_ == self) {
      other->formResize_ = formResize_;
      return;
    }
  }
}

// ---- Destruction --------------------------------------------------------------------------
// The editor goes first, while the grid is whole, and ends without validating or calling
// anyone back: the grid is marked as going before it.
TKsqStringGrid::~TKsqStringGrid() {
  // This sets csDestroying, which CreateWnd tests, so that later steps asking for a handle do not
  // build a new window for a grid that is going.
  Destroying();
  // The tooltip belongs to the form's window, which may outlive the grid.
  DestroyBalloon();
  delete InplaceEditor();
  UnchainFormResize();
  // The widths are read from the live grid, so this has to come before the properties and the base
  // class are torn down.
  SaveColumnWidthsOnExit();
  FreeHiddenProperties();
  // The range covers the largest size the grid has had and not just the present one. A grid that
  // grew to 100 rows and shrank to 10 may still hold properties down to row 99, so rows 0 to 99
  // are freed.
  const int cols = std::max(ColCount(), maxColCount_), rows = std::max(RowCount(), maxRowCount_);
  if (cols > 0 && rows > 0 && PropertiesCreated) FreePropertiesInRange(0, 0, cols - 1, rows - 1);
  delete dropList_;
  // A drag from here may outlive the grid in the platform's loop.
  if (dragSource_ != nullptr) dragSource_->Grid = nullptr;
  // The loop variable is a reference, so the array's own entries become null and not copies of
  // them.
  for (TArrowWindow*& arrow : arrows_) FreeAndNil(arrow);
  // restoreCursor_ gets its value in Loaded; a grid made in code that never loaded has nothing to
  // restore.
  if (loaded_) SetCursor(restoreCursor_);
}

// The destructor must not throw: a store that fails goes to the application's handler.
void TKsqStringGrid::SaveColumnWidthsOnExit() {
  // With Save off nothing is written and the handler below is not needed.
  if (!columnSize_->Save) return;
  try {
    SaveColumnWidths();
  } catch (...) {
    HandleCaughtException(this);
  }
}

// ---- Window, loading, assignment ----------------------------------------------------------
void TKsqStringGrid::CreateWnd() {
  // A grid marked by its destructor must not get a window again, with a new timer and drop target
  // that nothing would take down.
  if (ComponentState().Contains(csDestroying)) return;
  TBaseGrid::CreateWnd();
  // All that follows needs a real window inside a parent, so a grid without one stops here.
  if (!Parent()) return;
  if (columnSize_->Save) LoadColumnWidths();
  // A timer ends with its window, so it is started for every window and not once per grid.
  SetTimer(Handle(), kGridTimerId, kGridTimerMs, nullptr);
  // A window made again is registered again.
  if (dragDropSettings_->OleDropTarget() && !InDesigner()) RegisterDropTarget(true);
  // This touches only a grid newly put on a form in the designer. One that is loading or has been
  // loaded keeps its stored font.
  if (InDesigner() && !ComponentState().Contains(csLoading) && !loaded_) Font()->SetName("Tahoma");
  if (windowsXP_) {
    // The function is looked up at run time and may be null on a system without visual styles,
    // which then counts as not themed. Once the flag is false, later windows do not ask again.
    auto themeActive = ThemeApi<BOOL(WINAPI*)()>(teIsThemeActive);
    windowsXP_ = themeActive && themeActive();
  }
  // During loading the scroll type may be set before the rest of the form is in, so the flat bars
  // are not set up at that point. They are initialised before they are given their settings.
  if (scrollType_ != ssNormal && !ComponentState().Contains(csLoading)) {
    InitFlatScrollBars();
    SetupFlatScrollBars();
  }
  // Balloons enabled before there was a window (or by a stored form) get their tooltip now,
  // and a window made anew gets one of its own.
  if (balloon_->Enable()) CreateBalloon();
}

void TKsqStringGrid::Loaded() {
  TBaseGrid::Loaded();
  // Taken once the stored cursor is in and before the grid changes it for links or other cells.
  restoreCursor_ = Cursor();
  // The header texts are applied only here because the stored row and column counts are certain to
  // be in by now.
  ApplyColumnHeaders();
  ApplyRowHeaders();
  if (columnSize_->Save) LoadColumnWidths();
  // Snapshots of the counts and height as the form stored them; later changes to the live values
  // do not touch them.
  loadedFixedRows_ = FixedRows();
  loadedFixedCols_ = FixedCols();
  loadedDefaultRowHeight_ = DefaultRowHeight();
  // Construction had already raised the largest count to 10. A form with 3 rows starts again from
  // 3 here.
  maxRowCount_ = RowCount();
  loaded_ = true;
  // The target may have been registered in CreateWnd before the accept flags were loaded, so a
  // registered one gets them now. One not yet registered is left alone.
  if (dropTarget_ && dropTarget_->Registered != nullptr) {
    dropTarget_->AcceptText = dragDropSettings_->OleAcceptText;
    dropTarget_->AcceptFiles = dragDropSettings_->OleAcceptFiles;
    dropTarget_->AcceptURLs = dragDropSettings_->OleAcceptURLs;
  }
  if (Options().Contains(goAlwaysShowEditor)) {
    // The option is turned into the navigation setting and taken out of Options, so there is a
    // single switch for keeping the editor open. Code that tests Options after loading will not
    // find it there.
    navigation_->AlwaysEdit = true;
    SetOptions(Options() - TGridOptions{goAlwaysShowEditor});
  }
  // Without visual styles the themed cell controls are the classic ones.
  if (!windowsXP_ && !InDesigner() && controlLook_->ControlStyle() == csTheme) controlLook_->SetControlStyle(csClassic);
  searchFooter_->SetAutoThemeAdapt(autoThemeAdapt_);
  UpdateScrollBarsAlways(false);
  if (autoThemeAdapt_) ApplyThemeScheme(GetThemeScheme());
  // The widths are remembered after saved ones have been loaded above, so those are the ones kept.
  RememberColumnWidths();
  LoadedCellFeatures();
}

// Copies settings first, then structure, then sizes and last the contents, because each group
// relies on the one before. Sub-objects are copied by Assign, so the two grids share none of them.
// A source that is null or no TKsqStringGrid changes nothing.
void TKsqStringGrid::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TKsqStringGrid*>(source);
  if (!s) return;
  Font()->Assign(s->Font());
  // The colours go straight into the fields, past their setters, so copying does not ask for a
  // repaint at each one.
  activeCellColor_ = s->activeCellColor_;
  activeCellColorTo_ = s->activeCellColorTo_;
  activeCellFont_->Assign(s->activeCellFont_.get());
  activeCellShow_ = s->activeCellShow_;
  SetActiveRowShow(s->ActiveRowShow());
  SetAlign(s->Align());
  filterDropDown_->Assign(s->filterDropDown_.get());
  AnchorHint = s->AnchorHint;
  AutoNumAlign = s->AutoNumAlign;
  fitColumnsOnAutoSize_ = s->fitColumnsOnAutoSize_;  // the flag: its setter would size columns still empty
  autoThemeAdapt_ = s->autoThemeAdapt_;
  AutoFilterUpdate = s->AutoFilterUpdate;
  mouseActions_->Assign(s->mouseActions_.get());
  navigation_->Assign(s->navigation_.get());
  grouping_->Assign(s->grouping_.get());
  searchFooter_->Assign(s->searchFooter_.get());
  printSettings_->Assign(s->printSettings_.get());
  filter_->Assign(s->filter_.get());
  htmlSettings_->Assign(s->htmlSettings_.get());
  bands_->Assign(s->bands_.get());
  cellNode_->Assign(s->cellNode_.get());
  sortSettings_->Assign(s->sortSettings_.get());
  dragDropSettings_->Assign(s->dragDropSettings_.get());
  dragScrollOptions_->Assign(s->dragScrollOptions_.get());
  progressAppearance_->Assign(s->progressAppearance_.get());
  columnSize_->Assign(s->columnSize_.get());
  officeHint_->Assign(s->officeHint_.get());
  FixedRowAlways = s->FixedRowAlways;
  // The totals come before the fixed counts, since a grid needs more columns and rows than it has
  // fixed ones. With the fixed counts first, a small grid could not take those of a larger source.
  SetColCount(s->ColCount());
  SetRowCount(s->RowCount());
  SetFixedRows(s->FixedRows());
  SetFixedCols(s->FixedCols());
  // A new default size is applied to all columns or rows, so the defaults have to come before the
  // single widths and heights below, which they would otherwise wipe out.
  SetDefaultColWidth(s->DefaultColWidth());
  SetDefaultRowHeight(s->DefaultRowHeight());
  SetFixedRowHeight(s->FixedRowHeight());
  SetFixedColWidth(s->FixedColWidth());
  InvalidEntryTitle = s->InvalidEntryTitle;
  InvalidEntryIcon = s->InvalidEntryIcon;
  InvalidEntryText = s->InvalidEntryText;
  SetOptions(s->Options());
  for (int col = 0; col < ColCount(); ++col) SetColWidths(col, s->ColWidths(col));
  // Assigning the list fires its OnChange, so ColumnHeadersChanged runs here, when the columns
  // already have their final count.
  columnHeaders_->Assign(s->columnHeaders_.get());
  for (int row = 0; row < RowCount(); ++row) SetRowHeights(row, s->RowHeights(row));
  scrollProportional_ = s->scrollProportional_;
  ScrollSynch = s->ScrollSynch;
  ScrollHints = s->ScrollHints;
  scrollBarAlways_ = s->scrollBarAlways_;
  SetScrollBars(s->GetScrollBars());
  SetScrollColor(s->scrollColor_);
  SetScrollType(s->scrollType_);
  SetScrollWidth(s->scrollWidth_);
  // The cells come last: by now the grid has the source's size, so each cell has a place to go to.
  CopyGridContents(s);
}

// ---- Structure, bounds, painting ----------------------------------------------------------
// A fixed count lowered for want of columns or rows comes back with them.
void TKsqStringGrid::SetColCount(int v) {
  TBaseGrid::SetColCount(v);
  // Say 2 fixed columns are remembered and the count drops to 2, which leaves 1 fixed. When the
  // count rises to 5, 2 is below 5 and differs from 1, so the second fixed column returns. The
  // base setter is called so that the grid's own one is not involved.
  if (FixedColAlways && rememberedFixedCols_ < ColCount() && FixedCols() != rememberedFixedCols_)
    TBaseGrid::SetFixedCols(rememberedFixedCols_);
  // A high-water mark that does not fall when columns go; the destructor uses it to free
  // properties outside the present range.
  maxColCount_ = std::max(maxColCount_, ColCount());
  // The bounds stay the same, but with IntegralHeight more or fewer columns can bring or remove
  // the horizontal bar, which changes the height for whole rows.
  SetBounds(Left(), Top(), Width(), Height());
  UpdateProportionalHorz();
  UpdateProportionalVert();
}

// The floating footer's row stays the last row: its texts and properties move with it. A grid
// left with only fixed rows (a filter took every row) hid its selection outside the grid:
// it comes back before rows do.
void TKsqStringGrid::SetRowCount(int v) {
  // Kept before the base call, since it tells where the footer's row was.
  const int old = RowCount();
  if (FixedRowAlways && old <= std::max(FixedRows(), rememberedFixedRows_)) RestoreSelection();
  TBaseGrid::SetRowCount(v);
  if (FixedRowAlways && rememberedFixedRows_ < RowCount() && FixedRows() != rememberedFixedRows_)
    TBaseGrid::SetFixedRows(rememberedFixedRows_);
  // Follows each change made here, including those a filter makes through this setter.
  NormalRowCount = RowCount();
  maxRowCount_ = std::max(maxRowCount_, RowCount());
  UpdateProportionalHorz();
  UpdateProportionalVert();
  UpdateScrollBarsAlways(false);
  // From 10 to 12 rows the footer goes from row 9 to row 11, and row 9 is cleared for normal use.
  // The test for a changed count matters: with the same count the row would be copied onto itself
  // and then cleared, and the footer's texts would be lost.
  if (FooterRowActive && RowCount() != old) {
    CopyRow(old - 1, RowCount() - 1);
    ClearRow(old - 1);
    FootersChanged();
  }
}

// With IntegralHeight the height holds whole rows between the frame and a horizontal bar.
// Controls over cells show or hide with the rows and columns the new size shows.
void TKsqStringGrid::SetBounds(int left, int top, int width, int height) {
  // Rounding rests while an update is open, and the test for a positive row height keeps the
  // remainder below from dividing by zero.
  if (integralHeight_ && updateCount_ == 0 && DefaultRowHeight() > 0) {
    // A horizontal bar is counted when the visible and the fixed columns together are fewer than
    // all columns.
    const int bar = VisibleColCount() + FixedCols() < ColCount() ? GetSystemMetrics(SM_CYHSCROLL) : 0;
    const int frame = BorderStyle() == bsSingle ? 2 : 0;
    int rows = height - bar - frame;
    // For height 250, rows of 22, a single border and no bar: 250 - 2 is 248, rounded down to 242,
    // and the result is 242 + 4 = 246. Passing 246 in again gives 246, so repeated calls do not
    // shrink the grid.
    rows -= rows % DefaultRowHeight();
    height = rows + bar + 2 * frame;
  }
  TBaseGrid::SetBounds(left, top, width, height);
  // Before the parent has a window there is nowhere to show the controls; Resize places them again
  // later.
  if (Parent() && Parent()->HandleAllocated()) PlaceCellControls();
}

void TKsqStringGrid::SetIntegralHeight(bool v) {
  integralHeight_ = v;
  // Turning the setting on rounds the height at once. Turning it off leaves the rounded height as
  // it is, because the earlier one is not kept.
  SetBounds(Left(), Top(), Width(), Height());
}

void TKsqStringGrid::Invalidate() {
  // The flag works once: it swallows the next call and clears itself, so the one after that paints
  // as usual. The swallowed call leaves out the footer's panel too.
  if (SkipNextInvalidate) {
    SkipNextInvalidate = false;
    return;
  }
  TBaseGrid::Invalidate();
  // The footer's panel is a window of its own over the grid: it paints again only when asked.
  if (floatingFooter_ && floatingFooter_->Visible() && !ComponentState().Contains(csLoading))
    footerPanel_->Invalidate();
}

void TKsqStringGrid::Resize() {
  TBaseGrid::Resize();
  // A gradient spans the whole client area: every size draws it anew.
  if (backGround_ && backGround_->IsGradient() && backGround_->ColorTo() != clNone) Invalidate();
  UpdateScrollBarsAlways(false);
  // SetBounds places the controls as well, but a size change can also reach the grid without going
  // through it.
  PlaceCellControls();
  if (InDesigner()) Invalidate();
}

// The grid keeps plain pointers to components it does not own. When one of them is freed this call
// clears the pointer, which would otherwise be left dangling. A new pointer of this kind needs its
// own line here.
void TKsqStringGrid::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component == cellChecker_) cellChecker_ = nullptr;
  if (operation == opRemove && component == gridImages_) gridImages_ = nullptr;
  if (operation == opRemove && component == pictureContainer_) pictureContainer_ = nullptr;
  if (operation == opRemove && component == cellScrollBar_) cellScrollBar_ = nullptr;
  if (operation == opRemove && component == fixedDropDownMenu_) fixedDropDownMenu_ = nullptr;
  // The editors may refer to components as well, so each removal is passed on to them, whichever
  // component it is.
  if (operation == opRemove) ForgetEditorComponent(component);
  TBaseGrid::Notification(component, operation);
}

// ---- Properties ---------------------------------------------------------------------------
std::string TKsqStringGrid::Version() const { return VersionText(kVersion); }
uint32_t TKsqStringGrid::GetVersionNr() const { return kVersion; }
std::string TKsqStringGrid::GetVersionString() const { return Version() + " " + kVersionDate; }

// A grid being made for the designer knows it only from its owner.
bool TKsqStringGrid::InDesigner() const {
  // The owner is asked because the constructor's steps already need the answer, before the grid
  // itself carries csDesigning.
  return ComponentState().Contains(csDesigning) || (Owner() && Owner()->ComponentState().Contains(csDesigning));
}

// The values are copied, so the object passed in stays the caller's, and the grid's own one is not
// replaced.
void TKsqStringGrid::SetOfficeHint(TKsqHintInfo* v) { officeHint_->Assign(v); }

void TKsqStringGrid::SetCellChecker(TKsqStringGridCheck* v) {
  cellChecker_ = v;
  // A checker may have another owner than the grid. FreeNotification makes sure Notification is
  // called when it is freed, so cellChecker_ can be cleared in time.
  if (v) v->FreeNotification(this);
}

// An open text editor wraps as the cells do.
void TKsqStringGrid::SetWordWrap(bool v) {
  WordWrap = v;
  // With no editor, or one of another class, the cast gives null and only the cells change.
  if (auto* editor = dynamic_cast<TKsqInplaceEdit*>(InplaceEditor())) editor->SetWordWrap(v);
  // While an update is open no repaint is asked for here.
  if (updateCount_ == 0) Invalidate();
}

void TKsqStringGrid::SetShowSelection(bool v) { StoreChanged(ShowSelection, v); }

void TKsqStringGrid::SetActiveCellFont(TFont* v) {
  activeCellFont_->Assign(v);
  Invalidate();
}

void TKsqStringGrid::SetRowIndicator(TBitmap* v) {
  rowIndicator_->Assign(v);
  // Only the cell in column 0 of the current row is drawn again, not the grid.
  RedrawCell(0, Row());
}

void TKsqStringGrid::SetSelectionRect(const TGridRect& r) {
  SetSelection(r);
  // With the active cell shown, the first row and column mark where the selection is, so they are
  // painted again in full: the marks of the old place have to go as well as the new ones appear.
  if (!activeCellShow_) return;
  InvalidateRow(0);
  InvalidateCol(0);
}

void TKsqStringGrid::ResetColumnOrder() {
  // Cleared first so that no old entries remain. Afterwards each position holds its own column
  // number: 5 columns give 0, 1, 2, 3, 4.
  columnOrder_->Clear();
  for (int col = 0; col < ColCount(); ++col) columnOrder_->AddValue(col);
}
