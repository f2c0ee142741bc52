// The grid's mouse: a left press classified by where it lands (outside the cells, fixed
// cells, disjunct rows and columns, anchors and URLs, header selection, merged cells, direct
// editing), the pointer's moves (hovered fixed cells, header drags, the cursor modes, anchors
// entered and left), the release (disjunct rows, columns and cells), double and right clicks
// and the pointer leaving the grid.
#include <algorithm>

#include "KsqGridInternal.h"
#include "KsqGridSettings.h"
#include "KsqOfficeBasics.h"
#include "KsqShell.h"
#include "KsqStringGrid.h"
#include "KsqUtil.h"
#include "MiniHtml.h"

namespace {
// The cursor modes a move leaves for the next press (the grid's cursor mode numbers).
constexpr uint8_t kNoHeaderAction = 0, kColumnSelect = 1, kRowSelect = 2, kSelectAll = 3, kSelectionResize = 5;
constexpr int kEditorInset = 3;  // a press this close to a cell's side opens no editor
constexpr int kClickInset = 4;   // nor is it a click in a sizing fixed row
const char* const kCellReference = "CELL://";

using TPressModifier = TKsqStringGrid::TPressModifier;

// The one modifier a press counts: Alt before Shift before Ctrl.
TPressModifier PressModifier() {
  if (GetKeyState(VK_MENU) < 0) return TPressModifier::Alt;
  if (GetKeyState(VK_SHIFT) < 0) return TPressModifier::Shift;
  if (GetKeyState(VK_CONTROL) < 0) return TPressModifier::Ctrl;
  return TPressModifier::None;
}

POINT PointOfMessage(const TMessage& m) {
  return {static_cast<short>(LOWORD(m.LParam)), static_cast<short>(HIWORD(m.LParam))};
}

// The press's one modifier as the mouse events take it.
TShiftState ShiftOf(TPressModifier modifier) {
  switch (modifier) {
    case TPressModifier::Alt: return {ssAlt};
    case TPressModifier::Shift: return {ssShift};
    case TPressModifier::Ctrl: return {ssCtrl};
    default: return {};
  }
}

bool SingleCell(const TGridRect& s, int col, int row) {
  return s.Left == col && s.Right == col && s.Top == row && s.Bottom == row;
}
}  // namespace

// ---- Shared pieces ------------------------------------------------------------------------
void TKsqStringGrid::InvalidateGridRect(const TGridRect& r) {
  if (!HandleAllocated()) return;
  const TRect first = CellRect(r.Left, r.Top), last = CellRect(r.Right, r.Bottom);
  RECT area;
  UnionRect(&area, &first, &last);
  ::InvalidateRect(Handle(), &area, FALSE);
}

bool TKsqStringGrid::IsNodeRow(int row) { return row >= 0 && GetCellType(0, row) == ctNode; }

// goEditing or RangeSelectAndEdit, then the cell's read-only flag and OnCanEditCell.
bool TKsqStringGrid::EditableByMouse(int col, int row) {
  bool canEdit = Options().Contains(goEditing) || mouseActions_->RangeSelectAndEdit;
  DoCanEdit(MapDisplayToRealColumn(col), row, canEdit);
  return canEdit;
}

// The anchor under a point of a cell: a plain text with a URL prefix (URLShow) is one, a
// markup text is laid out as painting lays it out and hit-tested; "ctrl" over a form control.
std::string TKsqStringGrid::AnchorAt(int col, int row, int x, int y, TMiniHtmlExResults& results) {
  const std::string text = GetCellText(MapDisplayToRealColumn(col), row);
  const bool markup = GetCellTextKind(text, EnableHTML) == ctkMarkup;
  if (!markup) return urlShow_ && HasURLPrefix(text) ? text : std::string();
  LayOutMarkupCell(col, row, text, {x, y}, "", results);
  return results.AnchorVal;
}

// A markup cell laid out as painting lays it out, over the whole area of a merged cell, past
// the text margins and a check box: the point hit-tests it, a control ID finds that tag.
void TKsqStringGrid::LayOutMarkupCell(int col, int row, const std::string& text, POINT at, const std::string& ctrlId,
                                      TMiniHtmlExResults& results) {
  TRect r = GetSpanRect(col, row);
  r.left += CellMargin.x + 1 + (HasCheckBox(MapDisplayToRealColumn(col), row) ? controlLook_->CheckSize() : 0);
  r.top += CellMargin.y + 1;
  WithTextCanvas([&](TCanvas* canvas) {
    DrawMiniHtmlEx({.Canvas = canvas,
                    .Text = text,
                    .Rect = r,
                    .Images = gridImages_,
                    .X = at.x,
                    .Y = at.y,
                    .CheckHotSpot = true,
                    .WordWrap = !EnhTextSize,
                    .URLColor = urlColor_,
                    .CtrlID = ctrlId,
                    .Cache = pictureCache_.get(),
                    .Container = pictureContainer_,
                    .Window = Handle()},
                   results);
  });
}

// ---- Left press ---------------------------------------------------------------------------
void TKsqStringGrid::WMLButtonDown(TMessage& m) {
  const POINT p = PointOfMessage(m);
  const TGridCoord hit = MouseCoord(p.x, p.y);
  LeftButtonDown = true;
  dragArmed_ = {-1, -1};
  RememberPress(p.x, p.y);
  if (OnSelectionResizeHandle(p.x, p.y)) {
    StartSelectionResize(m, p);
    m.Result = 1;
    return;
  }
  if (Options().Contains(goEditing) && mouseActions_->RangeSelectAndEdit) {
    const TGridRect s = Selection();
    if (!(s.Left <= hit.X && hit.X < s.Right && s.Top <= hit.Y && hit.Y < s.Bottom)) SwitchEditing(false);
  }
  bool allow = true;
  OnCanClickCell(this, hit.Y, hit.X, allow);
  if (!allow) return;
  if (clickHookMode_) {
    ClickHook(hit.X, hit.Y);
  } else if (cursorMode_ == kSelectionResize) {
    // The last move found the handle, which the press point has just left.
    StartSelectionResize(m, p);
    return;
  }
  RedrawListViewHeader(ListViewHoverCell);  // now pressed
  const TPressModifier modifier = PressModifier();
  if (mouseActions_->DisjunctCellSelect() && modifier != TPressModifier::Ctrl) {
    disjunctCells_.clear();
    Invalidate();
  }
  lookupText_.clear();
  ForgetPressedButton();
  if (hit.X < 0 || hit.Y < 0) {
    EndControlEdit();
    if (!FixedRowAlways) TBaseGrid::Dispatch(m);
    return;
  }
  if (StartFixedBorderSizing(p.x, p.y)) return;
  PressOnCell(m, ResolveBaseCell(hit.X, hit.Y), modifier);
}

void TKsqStringGrid::PressOnCell(TMessage& m, TGridCoord cell, TPressModifier modifier) {
  const int c = cell.X, r = cell.Y;
  const POINT p = PointOfMessage(m);
  const TRect rect = GetSpanRect(c, r);
  if (mouseActions_->CaretPositioning) caretPositioning_ = true;
  const bool inFixedLines = r < FixedRows() || c < FixedCols();
  const bool fixed = IsFixedCell(c, r);
  const bool fixedElsewhere = fixed && !inFixedLines;  // footers, right columns, fixed by rule
  if (inFixedLines || fixed) EndControlEdit();
  if (c >= ColCount() || r >= RowCount()) {
    TBaseGrid::Dispatch(m);
    return;
  }
  if (inFixedLines || fixed) PressFixedAsButton(c, r, p);
  RecordSpinPress(c, r, p.x, p.y);
  if (PressOnNode(c, r, p, ShiftOf(modifier))) return;
  if (PressOnRadioOrButton(c, r, p)) return;
  if (ArmOleDrag(c, r, p, rect)) return;
  if (DisjunctRowsOnPress(m, c, r, modifier)) return;
  DisjunctColsOnPress(c, modifier);
  if (PressOnAnchor(c, r, p.x, p.y)) return;
  if (PressOnCheckGlyph(c, r, p)) return;
  HeaderSelectionOnPress(c, r, modifier == TPressModifier::Shift);

  const bool editable = EditableByMouse(c, r);
  const bool dropDown = controlLook_->DropDownAlwaysVisible() && !inFixedLines && HasComboBox(c, r);
  const bool direct = mouseActions_->DirectEdit || dropDown;
  const bool mayEdit = editable || (mouseActions_->EditOnDblClickOnly() && dropDown);
  if (!inFixedLines && mayEdit && direct) {
    HideEditor();
    if (CanFocus()) SetFocus();
  }
  // Every road that opens the editor during this press, the platform's on the current cell
  // among them, learns whether it landed beside the drop-down button.
  pressBesideDropDown_ = dropDown && p.x < rect.right - ksq_grid_internal::kDropDownWidth;
  TScopeGuard pressed([this] { pressBesideDropDown_ = false; });
  const bool onlyThisCell = PtInRect(&rect, p) && SingleCell(Selection(), c, r);
  bool restoreEditing = false;
  if (!onlyThisCell && mouseActions_->RangeSelectAndEdit && !inFixedLines && !fixed && !editable) {
    SwitchEditing(false);
    restoreEditing = true;
  }
  if (onlyThisCell && !editable) SwitchEditing(false);
  if (fixedElsewhere) OnClickCell(this, r, c);
  else PlatformPressOnCell(m, c, r, rect);
  if (!fixed && CellIsMerged(c, r) && !PressOnMergedCell(c, r, onlyThisCell && editable)) return;
  const bool inside = p.x - rect.left > kEditorInset && rect.right - p.x > kEditorInset;
  if (inside && !inFixedLines && mayEdit && direct && !IsClickControlCell(MapDisplayToRealColumn(c), r))
    OpenEditorByPress(c, r, dropDown);
  if (restoreEditing) SetGridState(gsSelecting);
}

// Ctrl and Shift with disjunct rows; true when the press ends here.
bool TKsqStringGrid::DisjunctRowsOnPress(TMessage& m, int c, int r, TPressModifier modifier) {
  if (!mouseActions_->DisjunctRowSelect() || r < FixedRows() || (c == 0 && mouseActions_->HotmailRowSelect()))
    return false;
  if (modifier == TPressModifier::Shift) {
    const TGridRect old = Selection();
    TBaseGrid::Dispatch(m);
    SetSelection({c, r, old.Left, old.Top});
    return true;
  }
  const int flagged = DisjunctFlagRow(r);
  if (modifier == TPressModifier::Ctrl) disjunctToggled_ = disjunctToggled_ || IsRowSelected(flagged);
  else if (modifier != TPressModifier::Alt) ClearDisjunctRows();
  return false;
}

void TKsqStringGrid::DisjunctColsOnPress(int c, TPressModifier modifier) {
  if (!mouseActions_->DisjunctColSelect() || c < FixedCols()) return;
  if (modifier != TPressModifier::Ctrl) ClearDisjunctCols();
  else if (IsColSelected(c)) disjunctToggled_ = true;
}

// An anchor under the press raises OnAnchorClick; left to the grid, a "CELL://" reference
// goes to its cell and a web, file-transfer or mail address to the shell. True when the
// press ends here.
bool TKsqStringGrid::PressOnAnchor(int c, int r, int x, int y) {
  TMiniHtmlExResults results;
  const std::string anchor = AnchorAt(c, r, x, y, results);
  const int realCol = MapDisplayToRealColumn(c);
  if (anchor.empty()) {
    if (!HasControlTags(realCol, r)) return false;
    OnClickCell(this, r, c);
    EndControlEdit();
    SetSelection({c, r, c, r});
    return true;
  }
  if (!results.CtrlID.empty()) {
    bool canEdit = Options().Contains(goEditing);
    DoCanEditCell(realCol, r, canEdit);
    if (canEdit) {
      ClickCellControl(c, r, results.CtrlID, results.CtrlType, results.CtrlVal, results.CtrlRect, {x, y});
      return true;
    }
  }
  bool autoHandle = true;
  OnAnchorClick(this, r, c, anchor, autoHandle);
  if (!autoHandle) return true;
  if (UpperCase(anchor).find(kCellReference) != std::string::npos) GoToCellReference(anchor.substr(7));
  else if (IsShellAnchor(anchor)) KsqShell().Open(anchor);
  return true;
}

// "R<row>C<col>"; a reference outside the grid goes nowhere.
void TKsqStringGrid::GoToCellReference(const std::string& reference) {
  int col = -1, row = -1;
  if (!ParseRowColRef(reference, col, row)) return;
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return;
  MoveToCell(col, row);
}

// The header action the last move found: all cells, a row or a column range. The old
// selection leaves the grid before the new one is taken, and none stays hidden after.
void TKsqStringGrid::HeaderSelectionOnPress(int c, int r, bool shifted) {
  if (cursorMode_ == kNoHeaderAction || !Options().Contains(goRangeSelect)) return;
  const TGridRect s = Selection();
  const TGridCoord first{s.Left, s.Top};
  switch (cursorMode_) {
    case kSelectAll: {
      if (!mouseActions_->AllSelect) return;
      if (CanFocus()) SetFocus();
      // The hook hears of the corner pressed and of the first and the last cell taken.
      CellNotify(c, r);
      CellNotify(FixedCols(), FixedRows());
      CellNotify(ColCount() - 1, RowCount() - 1);
      HideSelection();
      const TGridRect all{FixedCols(), FixedRows(), ColCount() - 1, RowCount() - 1};
      BeforeSelectAll(all);
      SetSelection(all);
      break;
    }
    case kRowSelect:
      if (!mouseActions_->RowSelect) return;
      if (EditorShown() && CanFocus()) SetFocus();
      HideSelection();
      if (mouseActions_->DisjunctCellSelect()) disjunctCells_.clear();
      SetSelection({FixedCols(), shifted ? first.Y : r, ColCount() - 1, r});
      headerAnchor_ = r;
      break;
    case kColumnSelect:
      if (!mouseActions_->ColSelect) return;
      if (CanFocus()) SetFocus();
      HideSelection();
      if (mouseActions_->DisjunctCellSelect()) disjunctCells_.clear();
      SetSelection({shifted ? first.X : c, FixedRows(), c, RowCount() - 1});
      headerAnchor_ = c;
      break;
    default: return;
  }
  selectionHidden_ = false;
  DoExit();
  if (!activeCellShow_) return;
  InvalidateCellPair(first.X, FixedRows() - 1, c, FixedRows() - 1);
  InvalidateCellPair(FixedCols() - 1, first.Y, FixedCols() - 1, r);
}

// The platform's press (selection, moving and sizing of fixed lines), the scroll it made
// undone where partial rows must not scroll, and OnClickCell.
void TKsqStringGrid::PlatformPressOnCell(TMessage& m, int c, int r, const TRect& rect) {
  const POINT p = PointOfMessage(m);
  const int top = TopRow();
  const bool partial = r == TopRow() + VisibleRowCount() || c == LeftCol() + VisibleColCount() || c == LeftCol();
  {
    const bool alwaysEdit = std::exchange(navigation_->AlwaysEdit, false);
    TScopeGuard restore([&] { navigation_->AlwaysEdit = alwaysEdit; });
    TBaseGrid::Dispatch(m);
  }
  if (GridState() == gsSelecting && partial && mouseActions_->NoAutoRangeScroll) SetGridState(gsNormal);
  if (TopRow() != top && mouseActions_->NoScrollOnPartialRow) {
    SetTopRow(top);
    Perform(WM_LBUTTONUP, 0, m.LParam);
  }
  const bool clear = p.x - rect.left >= kClickInset && rect.right - p.x >= kClickInset;
  if (clear || !Options().Contains(goColSizing) || r >= FixedRows()) OnClickCell(this, r, c);
  if (OnCellValidate) {
    editPending_ = false;
    RememberEditCell(Col(), Row());
  }
}

// A press on a merged range acts on its base cell; false when a veto ends the press.
bool TKsqStringGrid::PressOnMergedCell(int c, int r, bool editHere) {
  const bool elsewhere = Col() != c || Row() != r;
  if (elsewhere) {
    bool allow = true;
    OnCellChanging(this, Row(), Col(), r, c, allow);
    if (!allow) return false;
    bool can = true;
    OnSelectCell(this, c, r, can);
    if (can && !Options().Contains(goRowSelect)) SetSelection({c, r, c, r});
  }
  if (editHere) BeginCellEdit();
  return true;
}

void TKsqStringGrid::OpenEditorByPress(int c, int r, bool dropDown) {
  if (mouseActions_->EditOnDblClickOnly() && dropDown && !Options().Contains(goEditing)) {
    SwitchEditing(true);
    if (CanFocus()) SetFocus();
  }
  bool allow = true;
  if (r != Row()) OnRowChanging(this, Row(), r, allow);
  if (allow && c != Col()) OnColChanging(this, Col(), c, allow);
  if (allow && (r != Row() || c != Col())) OnCellChanging(this, Row(), Col(), r, c, allow);
  if (!allow) return;
  if (Col() != c || Row() != r) MoveToCell(c, r);
  SetSelection({c, r, c, r});
  RememberEditCell(c, r);
  ShowEditor();
}

// ---- The platform's mouse operations ------------------------------------------------------
void TKsqStringGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (mouseActions_->RangeSelectAndEdit && button == mbLeft && !mouseActions_->EditOnDblClickOnly()) {
    const TGridCoord hit = MouseCoord(x, y);
    const bool current = hit.X == Col() && hit.Y == Row();
    if (current && !Options().Contains(goEditing) && hit.X >= 0 && CanEditCell(hit.X, hit.Y)) {
      SwitchEditing(true);
      TBaseGrid::MouseDown(button, shift, x, y);
      BeginCellEdit();
      return;
    }
    if (!current && shift.Contains(ssShift) && Options().Contains(goEditing)) {
      SwitchEditing(false);
      TBaseGrid::MouseDown(button, shift, x, y);
      return;
    }
  }
  {
    TScopeGuard done([this] { insideMouseDown_ = false; });
    insideMouseDown_ = true;
    TBaseGrid::MouseDown(button, shift, x, y);
  }
  const TGridCoord hit = MouseCoord(x, y);
  if (hit.X >= 0 && hit.Y >= 0 && IsHoverFixedCell(hit.X, hit.Y)) {
    if (PressOnFixedDropDown(hit, x)) return;
    if (hit.Y == FixedRows() - 1 && controlLook_->FixedGradientDownFrom() != clNone) RedrawCell(hit.X, hit.Y);
  }
  EditFixedCellByMouse(button, false, hit.X, hit.Y, x, y);
}

void TKsqStringGrid::MouseMove(TShiftState shift, int x, int y) {
  const TGridRect before = Selection();
  if (LeftButtonDown && mouseActions_->RangeSelectAndEdit && Options().Contains(goEditing) && !EditorShown())
    SwitchEditing(false);
  InvalidateChangedSelection();
  const TGridCoord hit = MouseCoord(x, y);
  PlaceCellScrollBarAt(hit);
  TrackHintCells(hit);
  TrackHoveredFixedCell(hit);
  TrackListViewHover(hit);
  DragHeaderSelection(hit, y);
  TrackFixedBorders(x, y);
  StartArmedDrag(hit, x, y);
  FollowMove(x, y);
  bool cursorSet = DecideHeaderAction(hit, x, y);
  cursorSet = TrackAnchor(hit, x, y) || cursorSet;
  if (!cursorSet && Cursor() != normalCursor_) TControl::SetCursor(normalCursor_);
  InvalidateChangedSelection();
  const int leftCol = LeftCol();
  TBaseGrid::MouseMove(shift, x, y);
  if (navigation_->KeepHorizScroll && LeftButtonDown && GridState() != gsColMoving && LeftCol() != leftCol) {
    IncUpdateCount();
    SetLeftCol(leftCol);
    ResetUpdateCount();
  }
  ReportSizing(x, y);
  if (EnhRowColMove && HandleAllocated()) UpdateWindow(Handle());
  if (!(Selection() == before)) SelectionChanged(Selection());
}

// While a range is being dragged with SelectionRectangle, the old and new frames repaint.
void TKsqStringGrid::InvalidateChangedSelection() {
  if (GridState() != gsSelecting || !selectionRectangle_ || Selection() == lastDrawnSelection_) return;
  InvalidateGridRect(lastDrawnSelection_);
  InvalidateGridRect(Selection());
  lastDrawnSelection_ = Selection();
}

void TKsqStringGrid::TrackHoveredFixedCell(TGridCoord hit) {
  if (HoverFixedCells == hfNone || FixedMenuOpen || HoverFixedCell == hit) return;
  const TGridCoord old = std::exchange(HoverFixedCell, hit);
  for (const TGridCoord cell : {old, hit})
    if (cell.X >= 0 && cell.Y >= 0 && (cell.Y <= FixedRows() || cell.X <= FixedCols())) RedrawCell(cell.X, cell.Y);
}

// The list-view look's header under the pointer is hot, whatever HoverFixedCells says.
void TKsqStringGrid::TrackListViewHover(TGridCoord hit) {
  if (look_ != glListView || ListViewHoverCell == hit) return;
  const TGridCoord old = std::exchange(ListViewHoverCell, hit);
  RedrawListViewHeader(old);
  RedrawListViewHeader(hit);
}

// Only fixed cells paint as headers.
void TKsqStringGrid::RedrawListViewHeader(TGridCoord cell) {
  if (look_ != glListView || cell.X < 0 || cell.Y < 0 || cell.X >= ColCount() || cell.Y >= RowCount()) return;
  if (cell.Y < FixedRows() || cell.X < FixedCols() || IsFixedCell(cell.X, cell.Y)) RedrawCell(cell.X, cell.Y);
}

// A header press keeps selecting whole rows (or columns) as the pointer moves, scrolling
// at the edges.
void TKsqStringGrid::DragHeaderSelection(TGridCoord hit, int y) {
  if (headerAnchor_ < 0) return;
  const TGridRect old = Selection();
  if (mouseActions_->RowSelect && cursorMode_ == kRowSelect) {
    if (hit.Y >= FixedRows() && hit.Y < RowCount() - fixedFooters_)
      SetSelection({FixedCols(), headerAnchor_, ColCount() - 1, std::max(FixedRows(), hit.Y)});
    if (y > Height() - 4 && TopRow() + VisibleRowCount() < RowCount()) SetTopRow(TopRow() + 1);
    if (FixedRows() > 0 && y < RowHeights(0) && TopRow() > FixedRows()) SetTopRow(TopRow() - 1);
  } else if (mouseActions_->ColSelect && cursorMode_ == kColumnSelect && hit.X >= FixedCols()) {
    SetSelection({headerAnchor_, FixedRows(), std::max(FixedCols(), hit.X), RowCount() - 1});
  }
  if (selectionRectangle_ && !(Selection() == old)) {
    InvalidateGridRect(old);
    InvalidateGridRect(Selection());
  }
}

// The cursor mode a press would start from here; true when one applies.
bool TKsqStringGrid::DecideHeaderAction(TGridCoord hit, int x, int y) {
  uint8_t mode = OnSelectionResizeHandle(x, y) ? kSelectionResize : kNoHeaderAction;
  const bool corner = hit.X == 0 && hit.Y == 0 && FixedRows() > 0 && FixedCols() > 0;
  const bool border = IsOnSizingEdge(x, y);
  if (corner && mouseActions_->AllSelect) mode = kSelectAll;
  else if (hit.Y >= 0 && hit.Y < FixedRows() && hit.X >= FixedCols() && mouseActions_->ColSelect && !border)
    mode = kColumnSelect;
  else if (hit.X >= 0 && hit.X < FixedCols() && hit.Y >= FixedRows() && mouseActions_->RowSelect && !border)
    mode = kRowSelect;
  cursorMode_ = mode;
  if (mode == kNoHeaderAction || mode == kSelectionResize) return false;  // only header modes outlive a cursor change
  cursorSetByGrid_ = true;
  return true;
}

// The anchor cursor over URLs and markup anchors; OnAnchorEnter and OnAnchorExit as the
// pointer reaches and leaves them. True when the cursor is the anchor's.
bool TKsqStringGrid::TrackAnchor(TGridCoord hit, int x, int y) {
  if (hit.X < 0 || hit.Y < 0 || hit.X >= ColCount() || hit.Y >= RowCount()) return false;
  const std::string text = GetCellText(MapDisplayToRealColumn(hit.X), hit.Y);
  if (GetCellTextKind(text, EnableHTML) != ctkMarkup) {
    if (!urlShow_ || !HasURLPrefix(text)) return false;
    ShowAnchorCursor();
    return true;
  }
  TMiniHtmlExResults results;
  const std::string anchor = AnchorAt(hit.X, hit.Y, x, y, results);
  if (!anchor.empty()) {
    ShowAnchorCursor();
    if (anchor != lastAnchor_) OnAnchorEnter(this, hit.Y, hit.X, anchor);
    lastAnchor_ = anchor;
    return true;
  }
  if (!lastAnchor_.empty()) OnAnchorExit(this, hit.Y, hit.X, std::string());
  lastAnchor_.clear();
  return false;
}

void TKsqStringGrid::ShowAnchorCursor() {
  cursorSetByGrid_ = true;
  if (Cursor() != GridLinkCursor) TControl::SetCursor(GridLinkCursor);
}

// ---- Release ------------------------------------------------------------------------------
void TKsqStringGrid::WMLButtonUp(TMessage& m) {
  const POINT p = PointOfMessage(m);
  const TGridCoord hit = MouseCoord(p.x, p.y);
  movedDuringPress_ = sizedDuringPress_ = false;
  cursorMode_ = kNoHeaderAction;
  LeftButtonDown = false;
  headerAnchor_ = -1;
  ReleaseControlButton();
  if (look_ == glListView) Invalidate();
  if (!InDesigner())
    for (TArrowWindow* arrow : arrows_)
      if (arrow) arrow->SetVisible(false);
  EndFixedBorderSizing(p.x, p.y);
  ReleaseFixedButton(hit);
  const bool buttonHeld = PressedButtonCell.X >= 0;
  ReleaseCellButton(hit);
  if (SizingHintShown) HideSizingHint();
  // A release on a cell button does no more: no header click, no sort under it. A range the
  // platform's press started there still ends.
  if (InCellButton(hit, p) && (buttonHeld || GridState() == gsNormal)) return;
  const bool onCell = hit.X >= 0 && hit.Y >= 0;
  const bool onFixedLines = onCell && (hit.Y < FixedRows() || hit.X < FixedCols());
  const bool sizingCursor = hit.Y < FixedRows() && Options().Contains(goColSizing) && IsOnSizingEdge(p.x, p.y);
  // Only the release on a fixed cell clicks; a range the press started clicks as it ends.
  if (onFixedLines && !sizingCursor) OnClick(this);
  if (GridState() == gsSelecting) Click();
  if (ReleaseArmedDrag(hit, p, (m.WParam & MK_CONTROL) != 0)) return;
  if (onCell) {
    DisjunctRowsOnRelease(hit);
    DisjunctColsOnRelease(hit);
  }
  ReportCellControlRelease(hit);
  ControlState.Exclude(csClicked);
  EndEnhancedMove(hit);
  TBaseGrid::Dispatch(m);
  EndSelectionResize();
}

void TKsqStringGrid::DisjunctRowsOnRelease(TGridCoord hit) {
  if (!mouseActions_->DisjunctRowSelect() || (IsNodeRow(hit.Y) && hit.X == 0)) return;
  if (hit.Y >= FixedRows() && !(hit.X == 0 && mouseActions_->HotmailRowSelect())) {
    const TGridRect s = Selection();
    for (int row = std::max(s.Top, FixedRows()); row <= s.Bottom && row < RowCount(); ++row)
      SetDisjunctRow(DisjunctFlagRow(row), true);
  }
  if (disjunctToggled_ && hit.Y >= FixedRows() && hit.Y < RowCount() - fixedFooters_)
    SetDisjunctRow(DisjunctFlagRow(hit.Y), false);
  disjunctToggled_ = false;
}

void TKsqStringGrid::DisjunctColsOnRelease(TGridCoord hit) {
  if (!mouseActions_->DisjunctColSelect()) return;
  const TGridRect s = Selection();
  for (int col = std::max(s.Left, FixedCols()); col <= s.Right && col < ColCount(); ++col) SetDisjunctCol(col, true);
  if (hit.X >= FixedCols() && hit.X < ColCount() - fixedRightCols_ && disjunctToggled_) SetDisjunctCol(hit.X, false);
  disjunctToggled_ = false;
}

void TKsqStringGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  const TGridRect before = Selection();
  const bool notify = button == mbLeft || (button == mbRight && mouseActions_->SelectOnRightClick);
  FixedDropDownPressed = false;
  const TGridCoord hit = MouseCoord(x, y);
  if (mouseActions_->DisjunctCellSelect() && button == mbLeft && hit.X >= 0 && hit.Y >= 0 &&
      !DisjunctCellOnRelease(ResolveBaseCell(hit.X, hit.Y), shift, hit))
    return;
  if (notify) SelectionChanged(before);
  TBaseGrid::MouseUp(button, shift, x, y);
  if (hit.Y == FixedRows() - 1 && hit.X >= 0 && IsHoverFixedCell(hit.X, hit.Y) &&
      controlLook_->FixedGradientDownFrom() != clNone)
    RedrawCell(hit.X, hit.Y);
  if (!(Selection() == before)) SelectionChanged(Selection());
  if (button == mbLeft) RowFeaturesOnRelease(hit, x, y, shift);
}

// The released cell joins, leaves or starts the picked cells, with the rest of a selected
// range; false when OnSelectCell refuses it, which ends the release.
bool TKsqStringGrid::DisjunctCellOnRelease(TGridCoord base, TShiftState shift, TGridCoord released) {
  const bool ctrl = shift.Contains(ssCtrl);
  if (IsFixedCell(base.X, base.Y)) {
    if (!ctrl) {
      disjunctCells_.clear();
      Invalidate();
    }
    return true;
  }
  bool can = true;
  OnSelectCell(this, base.X, base.Y, can);
  if (!can) return false;
  if (!shift.Contains(ssShift)) PickDisjunctCell(base, ctrl);
  AddSelectionToDisjunctCells(base);
  InvalidateCell(released.X, released.Y);
  return true;
}

void TKsqStringGrid::PickDisjunctCell(TGridCoord cell, bool ctrl) {
  if (ctrl) {
    const auto listed = std::find(disjunctCells_.begin(), disjunctCells_.end(), cell);
    if (listed != disjunctCells_.end()) disjunctCells_.erase(listed);
    else disjunctCells_.push_back(cell);
    return;
  }
  RepaintDisjunctCells();
  disjunctCells_.assign(1, cell);
}

// Every other cell of a selected range is listed too (a single cell adds nothing).
void TKsqStringGrid::AddSelectionToDisjunctCells(TGridCoord except) {
  const TGridRect s = Selection();
  if (s.Left == s.Right && s.Top == s.Bottom) return;
  for (int row = s.Top; row <= s.Bottom; ++row)
    for (int col = s.Left; col <= s.Right; ++col)
      if (!(TGridCoord{col, row} == except)) disjunctCells_.push_back({col, row});
  RepaintDisjunctCells();
}

void TKsqStringGrid::RepaintDisjunctCells() {
  for (const TGridCoord cell : disjunctCells_) InvalidateCell(cell.X, cell.Y);
}

// ---- Double click, right button, leaving --------------------------------------------------
void TKsqStringGrid::WMLButtonDblClk(TMessage& m) {
  const POINT p = PointOfMessage(m);
  TGridCoord hit = MouseCoord(p.x, p.y);
  if (hit.X < 0 || hit.Y < 0) {
    if (FixedRowAlways) {
      TBaseGrid::Dispatch(m);
      return;
    }
    hit = {ColCount() - 1, 0};
  }
  if (AutoSizeByDoubleClick(p, hit)) {
    TBaseGrid::Dispatch(m);
    return;
  }
  if (InCellButton(hit, p)) return;  // the button's own clicks are all it takes
  TBaseGrid::Dispatch(m);
  OnDblClickCell(this, hit.Y, hit.X);
  EditFixedCellByMouse(mbLeft, true, hit.X, hit.Y, p.x, p.y);
  if (mouseActions_->EditOnDblClickOnly()) {
    const bool range = std::exchange(mouseActions_->RangeSelectAndEdit, true);
    TScopeGuard restore([&] { mouseActions_->RangeSelectAndEdit = range; });
    if (CanEditCell(hit.X, hit.Y)) {
      SwitchEditing(true);
      RememberEditCell(hit.X, hit.Y);
      BeginCellEdit();
    }
  } else if (mouseActions_->RangeSelectAndEdit && CanEditCell(hit.X, hit.Y)) {
    SwitchEditing(true);
    const TGridCoord base = ResolveBaseCell(hit.X, hit.Y);
    const TRect r = CellRect(base.X, base.Y);
    MouseDown(mbLeft, {}, r.left + 4, r.top + 4);
  }
}

void TKsqStringGrid::WMRButtonDown(TMessage& m) {
  TBaseGrid::Dispatch(m);
  const POINT p = PointOfMessage(m);
  const TGridCoord hit = MouseCoord(p.x, p.y);
  const bool normal = hit.X >= FixedCols() && hit.Y >= FixedRows() && !IsFixedCell(hit.X, hit.Y);
  if (mouseActions_->SelectOnRightClick && normal) RightPressSelects(hit, p);
  OnRightClickCell(this, hit.Y, hit.X);
  if (!urlShow_ || !URLEdit || !normal || !HasURLPrefix(GetCellText(MapDisplayToRealColumn(hit.X), hit.Y))) return;
  MoveToCell(hit.X, hit.Y);
  ShowEditor();
}

void TKsqStringGrid::RightPressSelects(TGridCoord hit, POINT p) {
  if (Options().Contains(goRangeSelect) && !OnRightClickCell) MouseDown(mbLeft, {}, p.x, p.y);
  else MoveCurrent(hit.X, hit.Y, true, true);
  if (Selection().Contains(hit.X, hit.Y)) {
    bool ignored = true;
    OnSelectCell(this, hit.X, hit.Y, ignored);
  } else {
    const TGridCoord base = ResolveBaseCell(hit.X, hit.Y);
    const int leftCol = LeftCol();
    MoveCurrent(base.X, base.Y, true, true);
    if (navigation_->KeepHorizScroll) SetLeftCol(leftCol);
  }
  if (!mouseActions_->DisjunctRowSelect()) return;
  const int row = DisjunctFlagRow(hit.Y);
  if (GetKeyState(VK_CONTROL) < 0) {
    SetDisjunctRow(row, !IsRowSelected(row));
  } else if (CountSelectedRows() < 2 || !PopupMenu() || !IsRowSelected(row)) {
    ClearDisjunctRows();
    SetDisjunctRow(row, true);
  }
}

void TKsqStringGrid::CMMouseLeave(TMessage& m) {
  TBaseGrid::Dispatch(m);
  cursorMode_ = kNoHeaderAction;
  fixedColSizeHot_ = fixedRowSizeHot_ = false;
  TrackListViewHover({-1, -1});
  if (HoverFixedCells == hfNone || FixedMenuOpen || HoverFixedCell == TGridCoord{-1, -1}) return;
  const TGridCoord old = std::exchange(HoverFixedCell, TGridCoord{-1, -1});
  RedrawCell(old.X, old.Y);
}
