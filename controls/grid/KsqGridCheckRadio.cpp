// The state of the controls cells hold: check boxes (in the graphic, in the cell text or in
// the row's selection mark), radio groups, radio buttons exclusive within their column, cell
// buttons, comments, scroll bars and error marks; the hit test of a check square; and what
// the mouse does on them.
#include <algorithm>
#include <cmath>
#include <utility>

#include "KsqGridInternal.h"
#include "KsqGridSettings.h"
#include "KsqStringGrid.h"

using namespace ksq_grid_internal;

namespace {
TCellGraphic* GraphicInCellObject(TObject* object) {
  auto* p = dynamic_cast<TCellProperties*>(object);
  return p ? dynamic_cast<TCellGraphic*>(p->GraphicObject()) : nullptr;
}
}  // namespace

// ---- Kinds --------------------------------------------------------------------------------
bool TKsqStringGrid::HasRadio(int col, int row) {
  const TGridCoord base = ResolveBaseCell(col, row);
  return GetCellType(base.X, base.Y) == ctRadio;
}

bool TKsqStringGrid::HasRadioButton(int col, int row) {
  const TGridCoord base = ResolveBaseCell(col, row);
  return GetCellType(base.X, base.Y) == ctRadioButton;
}

bool TKsqStringGrid::HasButton(int col, int row) {
  const TGridCoord base = ResolveBaseCell(col, row);
  const TCellType type = GetCellType(base.X, base.Y);
  return type == ctButton || type == ctBitButton;
}

bool TKsqStringGrid::IsWideCell(int col, int row) { return GetCellText(col, row).rfind("|\\", 0) == 0; }

std::string TKsqStringGrid::CheckTrueText(int col, int row) {
  std::string text;
  DoGetCheckTrue(col, row, text);
  return text;
}

std::string TKsqStringGrid::CheckFalseText(int col, int row) {
  std::string text;
  DoGetCheckFalse(col, row, text);
  return text;
}

// ---- Check boxes --------------------------------------------------------------------------
// The graphic of a real row, hidden or shown, with that row's text.
TCellGraphic* TKsqStringGrid::CheckGraphicOfRealRow(int col, int realRow, std::string& text) {
  text = GetAllCellText(col, realRow);
  if (TCellGraphic* g = GraphicInCellObject(GetAllCellObject(col, realRow))) return g;
  return RowIsHidden(realRow) ? nullptr : GetCellGraphic(col, DisplayRowIndex(realRow));
}

bool TKsqStringGrid::GetCheckBoxState(int col, int realRow, bool& state) {
  std::string text;
  const TCellGraphic* g = HiddenRowTotal() == 0 ? GetCellGraphic(col, realRow) : nullptr;
  if (HiddenRowTotal() == 0) text = GetCellText(col, realRow);
  else g = CheckGraphicOfRealRow(col, realRow, text);
  if (!g) return false;
  switch (g->CellType) {
    case ctCheckBox: state = g->CellBoolean; return true;
    case ctDataCheckBox:
    case ctVirtCheckBox: state = text == CheckTrueText(col, realRow); return true;
    case ctRowCheckBox:
      if (col != 0) return false;
      state = HiddenRowTotal() == 0 ? IsRowSelected(realRow) : g->CellBoolean;
      return true;
    default: return false;
  }
}

bool TKsqStringGrid::SetCheckBoxState(int col, int row, bool state) {
  TCellGraphic* g = GetCellGraphic(col, row);
  if (!g) return false;
  switch (g->CellType) {
    case ctCheckBox:
      g->CellBoolean = state;
      RedrawCell(MapRealToDisplayColumn(col), row);
      return true;
    case ctDataCheckBox:
    case ctVirtCheckBox: SetCellText(col, row, state ? CheckTrueText(col, row) : CheckFalseText(col, row)); return true;
    case ctRowCheckBox:
      if (col != 0) return false;
      SetDisjunctRow(DisjunctFlagRow(row), state);
      return true;
    default: return false;
  }
}

bool TKsqStringGrid::ToggleCheckBox(int col, int row, bool user) {
  TCellGraphic* g = GetCellGraphic(col, row);
  if (!g || !IsCheckKind(g->CellType)) return false;
  if (user && !controlLook_->CheckAlwaysActive) {
    bool canEdit = Options().Contains(goEditing) || mouseActions_->RangeSelectAndEdit;
    DoCanEdit(col, row, canEdit);
    if (!canEdit) return false;
  }
  const std::string checked = CheckTrueText(col, row), unchecked = CheckFalseText(col, row);
  if (g->CellType == ctCheckBox) g->CellBoolean = !g->CellBoolean;
  else if (g->CellType == ctRowCheckBox) SetDisjunctRow(DisjunctFlagRow(row), !IsRowSelected(DisjunctFlagRow(row)));
  else SetCellText(col, row, GetCellText(col, row) != checked ? checked : unchecked);
  RedrawCell(MapRealToDisplayColumn(col), row);
  // The change as the box now stands: a data check box keeps its state in its text, not in
  // the graphic's flag, which would record every toggle of it as an unchecking.
  bool nowChecked = false;
  GetCheckBoxState(col, row, nowChecked);
  if (UndoRedo()) {
    if (nowChecked) UndoRedo()->RegisterChange(col, row, checked, unchecked);
    else UndoRedo()->RegisterChange(col, row, unchecked, checked);
  }
  return true;
}

void TKsqStringGrid::CheckAll(int col) {
  for (int row = FixedRows(); row < RowCount(); ++row) SetCheckBoxState(col, row, true);
  if (hiddenColCount_ > 0) InvalidateCol(MapRealToDisplayColumn(col));
}

void TKsqStringGrid::UnCheckAll(int col) {
  for (int row = FixedRows(); row < RowCount(); ++row) SetCheckBoxState(col, row, false);
}

// Without PreciseCheckBoxCheck the whole cell; with it only the check square as painted.
bool TKsqStringGrid::IsCheckBoxHit(int col, int row, int y, int x) {
  const TCellGraphic* g = GetCellGraphic(col, row);
  if (!g || !(IsCheckKind(g->CellType) || g->CellType == ctRadioButton)) return false;
  if (!mouseActions_->PreciseCheckBoxCheck) return true;
  const int s = controlLook_->CheckSize();
  const TRect r = CellRect(MapRealToDisplayColumn(col), row);
  int top = r.top + (r.Height() - s) / 2;
  if (g->CellVAlign == vaTop) top = r.top + 2;
  if (g->CellVAlign == vaBottom) top = r.bottom - s - 2;
  int left = r.left + 2;
  switch (GetCellAlignment(col, row).HAlign) {
    case taRightJustify: {
      left = r.right - s - 2;
      if (!GetCellText(col, row).empty()) {
        TPoint size;
        WithMeasuringCanvas([&] { GetCellTextSizeAt(col, row, size, 0, false); });
        left -= size.x;
      }
      break;
    }
    case taCenter: left = r.left + (r.Width() - s) / 2; break;
    default: break;
  }
  return x >= left && x < left + s && y >= top && y < top + s;
}

// ---- Radio groups -------------------------------------------------------------------------
bool TKsqStringGrid::GetRadioIndex(int col, int row, int& index) {
  const TCellGraphic* g = GetCellGraphic(col, row);
  if (!g) return false;
  index = g->CellIndex;
  return g->CellType == ctRadio;
}

bool TKsqStringGrid::SetRadioIndex(int col, int row, int index) {
  TCellGraphic* g = GetCellGraphic(col, row);
  if (!g) return false;
  g->CellIndex = index;
  RedrawCell(MapRealToDisplayColumn(col), row);
  return g->CellType == ctRadio;
}

TStrings* TKsqStringGrid::GetRadioItems(int col, int row) {
  const TCellGraphic* g = GetCellGraphic(col, row);
  return g && g->CellType == ctRadio ? dynamic_cast<TStrings*>(g->GraphicObject) : nullptr;
}

// A group without items has nothing to move to.
void TKsqStringGrid::NextRadioItem(int col, int row, bool user) {
  TCellGraphic* g = GetCellGraphic(col, row);
  if (!g || g->CellType != ctRadio) return;
  if (user && !controlLook_->RadioAlwaysActive) {
    bool canEdit = Options().Contains(goEditing) || mouseActions_->RangeSelectAndEdit;
    DoCanEdit(col, row, canEdit);
    if (!canEdit) return;
  }
  TStrings* items = GetRadioItems(col, row);
  if (!items || items->Count() == 0) return;
  int next = g->CellIndex >= 0 ? g->CellIndex + 1 : items->IndexOf(GetCellText(col, row)) + 1;
  if (next >= items->Count()) next = 0;
  if (g->CellIndex >= 0) g->CellIndex = next;
  g->VariantValue = next;
  SetCellText(col, row, items->Get(next));
}

// The item under a point of the cell, laid out as painting lays it out.
void TKsqStringGrid::ClickRadioGroup(int col, int row, int dy, int dx) {
  TCellGraphic* g = GetCellGraphic(col, row);
  TStrings* items = GetRadioItems(col, row);
  if (!g || !items || items->Count() == 0) return;
  const TGridControlStyle style = EffectiveStyle(controlLook_->ControlStyle());
  const bool classic = style == csClassic || style == csFlat;
  const int radioSize = controlLook_->RadioSize();
  int picked = -1;
  WithTextCanvas([&](TCanvas* canvas) {
    canvas->Font()->Assign(Font());
    if (g->CellBoolean) {
      int x = 2;
      for (int i = 0; i < items->Count() && picked < 0; ++i) {
        x += (classic ? radioSize : 16) + canvas->TextWidth(items->Get(i));
        if (dx < x) picked = i;
      }
      return;
    }
    const int textHeight = canvas->TextHeight("gh");
    const int lineHeight = classic ? textHeight : std::max(16, textHeight);
    picked = lineHeight > 0 ? (dy - 2) / lineHeight : -1;
  });
  if (picked < 0 || picked >= items->Count()) return;
  if (g->CellIndex >= 0) g->CellIndex = picked;
  g->VariantValue = picked;
  SetCellText(col, row, items->Get(picked));
  RedrawCell(MapRealToDisplayColumn(col), row);
  OnRadioClick(this, col, row, picked);
}

// ---- Radio buttons ------------------------------------------------------------------------
bool TKsqStringGrid::SelectRadioButton(int col, int row, bool user) {
  TCellGraphic* g = GetCellGraphic(col, row);
  if (!g || g->CellType != ctRadioButton) return false;
  if (user && !controlLook_->CheckAlwaysActive) {
    bool canEdit = Options().Contains(goEditing) || mouseActions_->RangeSelectAndEdit;
    DoCanEdit(col, row, canEdit);
    if (!canEdit) return false;
  }
  if (g->CellBoolean) return true;
  g->CellBoolean = true;
  RedrawCell(MapRealToDisplayColumn(col), row);
  for (int r = 0; r < RowCount(); ++r) {
    TCellGraphic* other = r == row ? nullptr : GetCellGraphic(col, r);
    if (!other || other->CellType != ctRadioButton || !other->CellBoolean) continue;
    other->CellBoolean = false;
    RedrawCell(MapRealToDisplayColumn(col), r);
  }
  return true;
}

bool TKsqStringGrid::SetRadioButtonState(int col, int row, bool state) {
  const TGridCoord base = ResolveBaseCell(col, row);
  TCellGraphic* g = GetCellGraphic(base.X, base.Y);
  if (!g || g->CellType != ctRadioButton) return false;
  if (g->CellBoolean != state) {
    g->CellBoolean = state;
    RedrawCell(MapRealToDisplayColumn(base.X), base.Y);
  }
  return true;
}

void TKsqStringGrid::SetRadioButtonColumn(int col, int row) {
  for (int r = FixedRows(); r < RowCount(); ++r) SetRadioButtonState(col, r, r == row);
}

// ---- Buttons, comments, scroll bars, error marks ------------------------------------------
void TKsqStringGrid::SetCellGraphicState(int col, int row, bool state) {
  TCellGraphic* g = GetCellGraphic(MapDisplayToRealColumn(col), row);
  if (!g || g->CellType == ctNode) return;
  g->CellBoolean = state;
  RedrawCell(col, row);
}

TRect TKsqStringGrid::GetButtonRect(int col, int row) {
  const TRect cell = CellRect(col, row);
  const TCellGraphic* g = GetCellGraphic(MapDisplayToRealColumn(col), row);
  if (!g) return {};
  const auto offset = static_cast<uint32_t>(std::lround(g->CellValue));
  const auto size = static_cast<uint32_t>(g->CellIndex);
  TRect r(cell.left + static_cast<int>(offset & 0xFFFF), cell.top + static_cast<int>(offset >> 16), 0, 0);
  r.right = r.left + static_cast<int>(size & 0xFFFF);
  r.bottom = r.top + static_cast<int>(size >> 16);
  if (g->CellVAlign == vaFull) r.top = cell.top, r.bottom = cell.bottom;
  if (g->CellHAlign == haFull) r.left = cell.left, r.right = cell.right;
  return r;
}

bool TKsqStringGrid::GetCommentText(int col, int row, std::string& text) {
  const TCellGraphic* g = GetCellGraphic(col, row);
  if (!g || g->CellType != ctComment) return false;
  text = g->CellText;
  return true;
}

bool TKsqStringGrid::IsScrollBarCell(int col, int row) { return GetCellType(col, row) == ctScrollbar; }

bool TKsqStringGrid::IsScrollBarCellTracking(int col, int row) {
  const TCellGraphic* g = GetCellGraphic(col, row);
  return g && g->CellType == ctScrollbar && g->CellBoolean;
}

void TKsqStringGrid::SetScrollBarPosition(int col, int row, int position) {
  TCellGraphic* g = GetCellGraphic(col, row);
  if (!g || g->CellType != ctScrollbar) return;
  g->CellIndex = position;
  RedrawCell(MapRealToDisplayColumn(col), row);
}

int TKsqStringGrid::GetScrollBarPosition(int col, int row) {
  const TCellGraphic* g = GetCellGraphic(col, row);
  return g && g->CellType == ctScrollbar ? g->CellIndex : -1;
}

void TKsqStringGrid::SetScrollBarRange(int col, int row, int minimum, int maximum) {
  TCellGraphic* g = GetCellGraphic(col, row);
  if (!g || g->CellType != ctScrollbar) return;
  g->CellAngle = minimum;
  g->CellErrFrom = maximum;
}

void TKsqStringGrid::GetScrollBarRange(int col, int row, int& minimum, int& maximum) {
  const TCellGraphic* g = GetCellGraphic(col, row);
  const bool bar = g && g->CellType == ctScrollbar;
  minimum = bar ? g->CellAngle : -1;
  maximum = bar ? g->CellErrFrom : -1;
}

// ---- The cell scroll bar -------------------------------------------------------------------
namespace {
constexpr int kCellScrollBarWidth = 17;
// How far a line and a page move a scroll bar cell, by scroll code.
// clang-format off
constexpr int kCellScrollSteps[] = {
    -1,   // SB_LINEUP
    1,    // SB_LINEDOWN
    -10,  // SB_PAGEUP
    10,   // SB_PAGEDOWN
};
// clang-format on

// A cell that shows a bar: its page is smaller than its range.
bool ShowsBar(const TCellGraphic* g) {
  return g && g->CellType == ctScrollbar && g->CellAngle >= 0 && g->CellAngle < g->CellErrFrom;
}
}  // namespace

// A scroll bar cell that scrolls its text takes a page of its row's height over a range of its
// text's height, wrapped beside the bar as it is painted there, so the last position shows the
// last line.
void TKsqStringGrid::CellTextChanged(int col, int row) {
  if (!IsScrollBarCellTracking(col, row)) return;
  const int bar = CellScrollBarWidth(CellRect(MapRealToDisplayColumn(col), row).Width());
  TPoint size;
  WithMeasuringCanvas([&] { GetCellTextSizeAt(col, row, size, bar, true); });
  SetScrollBarRange(col, row, RowHeights(row), size.y);
  PlaceCellScrollBar();
}

// The bar leaves the cells without one and goes over the scroll bar cell under the pointer.
void TKsqStringGrid::PlaceCellScrollBarAt(TGridCoord hit) {
  if (InDesigner()) return;
  const bool onCell = hit.X >= 0 && hit.Y >= 0 && hit.X < ColCount() && hit.Y < RowCount();
  const int realCol = onCell ? MapDisplayToRealColumn(hit.X) : -1;
  if (!onCell || !IsScrollBarCell(realCol, hit.Y)) {
    if (cellScrollBar_) cellScrollBar_->SetVisible(false);
    cellScrollBarCell_ = {-1, -1};
    return;
  }
  const TGridCoord cell{realCol, RealRowIndex(hit.Y)};
  if (cell == cellScrollBarCell_ && cellScrollBar_ && cellScrollBar_->Visible()) return;
  if (!cellScrollBar_) {
    cellScrollBar_ = new TScrollBar(this);
    cellScrollBar_->SetVisible(false);
    cellScrollBar_->SetKind(sbVertical);
    cellScrollBar_->SetTabStop(false);  // a press on it leaves the focus with the grid
    cellScrollBar_->SetParent(this);
  }
  cellScrollBarCell_ = cell;
  PlaceCellScrollBar();
}

// The bar follows its cell after scrolling, hiding and sizing, from the cell's own range and
// position; it hides where its cell is out of view, hidden or shows no bar.
void TKsqStringGrid::PlaceCellScrollBar() {
  if (!cellScrollBar_ || !HandleAllocated() || cellScrollBarCell_.X < 0) return;
  const int col = MapRealToDisplayColumn(cellScrollBarCell_.X), row = DisplayRowIndex(cellScrollBarCell_.Y);
  const bool hidden = RowIsHidden(cellScrollBarCell_.Y) || row >= RowCount();
  const TCellGraphic* g = hidden ? nullptr : GetCellGraphic(cellScrollBarCell_.X, row);
  const bool inView =
      row >= TopRow() && row < TopRow() + VisibleRowCount() && col >= LeftCol() && col < LeftCol() + VisibleColCount();
  if (!ShowsBar(g) || !inView) {
    cellScrollBar_->SetVisible(false);
    return;
  }
  const TRect r = CellRect(col, row);
  const int lw = GridLineWidth();
  cellScrollBar_->SetBounds(r.right - kCellScrollBarWidth - lw, r.top + lw, kCellScrollBarWidth, r.Height() - 2 * lw);
  cellScrollBar_->SetPageSize(0);
  cellScrollBar_->SetParams(0, 0, g->CellErrFrom);
  cellScrollBar_->SetPageSize(g->CellAngle);
  cellScrollBar_->SetPosition(g->CellIndex);
  cellScrollBar_->SetVisible(true);
}

// A scroll message from the cell scroll bar moves its cell: a line by 1, a page by 10, the thumb
// where it is dragged and where the drag ends; the position the bar takes (within the cell's
// range) is the cell's.
bool TKsqStringGrid::CellScrollBarMessage(TMessage& m) {
  if (!cellScrollBar_ || !cellScrollBar_->HandleAllocated() ||
      reinterpret_cast<HWND>(m.LParam) != cellScrollBar_->Handle())
    return false;
  m.Result = 1;
  const int code = LOWORD(m.WParam);
  const int col = MapRealToDisplayColumn(cellScrollBarCell_.X), row = DisplayRowIndex(cellScrollBarCell_.Y);
  TCellGraphic* g = cellScrollBarCell_.X < 0 ? nullptr : GetCellGraphic(cellScrollBarCell_.X, row);
  const bool thumb = code == SB_THUMBTRACK || code == SB_THUMBPOSITION;
  const bool moves = code < static_cast<int>(std::size(kCellScrollSteps)) || thumb;
  if (!ShowsBar(g) || !moves) return true;
  const int target = thumb ? HIWORD(m.WParam) : g->CellIndex + kCellScrollSteps[code];
  cellScrollBar_->SetPosition(target);
  const int position = cellScrollBar_->Position();
  if (position != g->CellIndex) {
    g->CellIndex = position;
    RedrawCell(col, row);
  }
  OnScrollCell(this, cellScrollBarCell_.X, row, position, cellScrollBar_->Min(), cellScrollBar_->Max());
  return true;
}

void TKsqStringGrid::GetCellErrorRange(int col, int row, int& from, int& length) {
  const TCellGraphic* g = GetCellGraphic(col, row);
  from = g ? g->CellErrFrom : 0;
  length = g ? g->CellErrLen : 0;
}

// ---- The mouse on cell controls ------------------------------------------------------------
// A radio group picks the item under the press; a cell button goes down under the press.
bool TKsqStringGrid::PressOnRadioOrButton(int c, int r, const POINT& p) {
  if (r < FixedRows() && c < FixedCols()) return false;
  const int realCol = MapDisplayToRealColumn(c);
  const TRect rect = CellRect(c, r);
  if (HasRadio(realCol, r)) {
    if (!EditableByMouse(c, r) && !controlLook_->RadioAlwaysActive) return false;
    EndControlEdit();
    ClickRadioGroup(realCol, r, p.y - rect.top, p.x - rect.left);
    return true;
  }
  if (!HasButton(realCol, r)) return false;
  if (!controlLook_->NoDisabledButtonLook() && !CellControlEnabled(realCol, r)) return false;
  EndControlEdit();
  const TRect button = GetButtonRect(c, r);
  if (!PtInRect(&button, p)) return false;
  SetCellGraphicState(c, r, true);
  PressedButtonCell = {c, r};
  SetCapture(Handle());
  OnClickCell(this, r, c);
  return true;
}

// A press on the glyph of a check box or radio button cell that may change.
bool TKsqStringGrid::PressOnCheckGlyph(int c, int r, const POINT& p) {
  const int realCol = MapDisplayToRealColumn(c);
  const TCellType type = GetCellType(realCol, r);
  if (!IsCheckKind(type) && type != ctRadioButton) return false;
  const bool hotmail = realCol == 0 && mouseActions_->HotmailRowSelect();
  if (!EditableByMouse(c, r) && !controlLook_->CheckAlwaysActive && !hotmail) return false;
  if (!IsCheckBoxHit(realCol, r, p.y, p.x)) return false;
  EndControlEdit();
  if (CanFocus()) SetFocus();
  if (type == ctRadioButton) {
    SelectRadioButton(realCol, r, false);
    OnRadioButtonClick(this, realCol, r);
  } else if (!hotmail) {
    ToggleCheckBox(realCol, r, true);
  }
  if (showModified_->Enabled) {
    MarkRowModified(r, true);
    RedrawCell(0, r);
  }
  if (type == ctRadioButton) return true;
  if (hotmail) PressOnRowCheckBox(r);
  bool state = false;
  GetCheckBoxState(realCol, RealRowIndex(r), state);
  // Moved without the platform's click: the press clicks once, at its end. The row check box
  // leaves the current cell where its row selection put it.
  if (!navigation_->AlwaysEdit && !hotmail) MoveCurrent(c, r, true, true);
  OnCheckBoxClick(this, realCol, r, state);
  if (HideFocusRect) RedrawCell(c, r);
  if (r < FixedRows() && mouseActions_->CheckAllCheck) {
    if (state) CheckAll(realCol);
    else UnCheckAll(realCol);
  }
  OnMouseDown(this, mbLeft, KeyboardStateToShiftState(), p.x, p.y);
  Click();
  return true;
}

// The row check box of HotmailRowSelect selects its row's normal cells and flips the row's
// mark; the current row left unmarked shows no selection.
void TKsqStringGrid::PressOnRowCheckBox(int row) {
  SetSelection({FixedCols(), row, ColCount() - VisibleFixedRightCols() - 1, row});
  const int marked = DisjunctFlagRow(row);
  SetDisjunctRow(marked, !DisjunctRowFlag(marked));
  if (row != Row() || DisjunctRowFlag(marked)) return;
  HideSelection();
  selectionHidden_ = false;
}

// A press forgets a button whose release never came (the capture went elsewhere): it comes
// up, and no later release clicks it.
void TKsqStringGrid::ForgetPressedButton() {
  const TGridCoord pressed = std::exchange(PressedButtonCell, TGridCoord{-1, -1});
  if (pressed.X >= 0 && pressed.X < ColCount() && pressed.Y < RowCount())
    SetCellGraphicState(pressed.X, pressed.Y, false);
}

// The release: a pressed button comes up and clicks.
void TKsqStringGrid::ReleaseCellButton(TGridCoord hit) {
  if (PressedButtonCell.X < 0) return;
  const TGridCoord pressed = std::exchange(PressedButtonCell, TGridCoord{-1, -1});
  ReleaseCapture();
  SetCellGraphicState(pressed.X, pressed.Y, false);
  if (hit == pressed) OnButtonClick(this, MapDisplayToRealColumn(pressed.X), pressed.Y);
}

// The point lies on the button of a button cell.
bool TKsqStringGrid::InCellButton(TGridCoord hit, POINT p) {
  if (hit.X < 0 || hit.Y < 0 || hit.X >= ColCount() || hit.Y >= RowCount()) return false;
  const TGridCoord base = ResolveBaseCell(hit.X, hit.Y);
  if (!HasButton(MapDisplayToRealColumn(base.X), base.Y)) return false;
  const TRect button = GetButtonRect(base.X, base.Y);
  return PtInRect(&button, p) != FALSE;
}

// Check and radio cells report the release over them.
void TKsqStringGrid::ReportCellControlRelease(TGridCoord hit) {
  if (hit.X < 0 || hit.Y < 0) return;
  const int realCol = MapDisplayToRealColumn(hit.X);
  if (HasCheckBox(realCol, hit.Y)) {
    bool state = false;
    GetCheckBoxState(realCol, RealRowIndex(hit.Y), state);
    OnCheckBoxMouseUp(this, realCol, hit.Y, state);
  } else if (int index = -1; HasRadio(realCol, hit.Y) && GetRadioIndex(realCol, hit.Y, index)) {
    OnRadioMouseUp(this, realCol, hit.Y, GetCellGraphic(realCol, hit.Y)->VariantValue);
  }
}

// ---- Keys on cell controls ----------------------------------------------------------------
// Space toggles, steps or sets the current cell's control; Enter and Space click a button.
// True when Space toggled a row check box (the row's disjunct mark).
bool TKsqStringGrid::ClickControlKey(WORD key) {
  const int realCol = RealCurrentColumn(), row = Row();
  if (!IsClickControlCell(realCol, row) && !HasButton(realCol, row)) return false;
  bool active = Options().Contains(goEditing) || mouseActions_->RangeSelectAndEdit;
  DoCanEdit(realCol, row, active);
  const TCellType type = GetCellType(realCol, row);
  const bool space = key == VK_SPACE;
  if (IsCheckKind(type)) {
    if (!space || !(active || controlLook_->CheckAlwaysActive)) return false;
    ToggleCheckBox(realCol, row, false);
    if (showModified_->Enabled) {
      MarkRowModified(row, true);
      RedrawCell(0, row);
    }
    bool state = false;
    GetCheckBoxState(realCol, RealRowIndex(row), state);
    OnCheckBoxClick(this, realCol, row, state);
    return type == ctRowCheckBox;
  }
  if (type == ctRadio) {
    if (!space || !(active || controlLook_->RadioAlwaysActive)) return false;
    NextRadioItem(realCol, row, false);
    RedrawCell(Col(), row);
    OnRadioClick(this, realCol, row, GetCellGraphic(realCol, row)->VariantValue);
  } else if (type == ctRadioButton) {
    if (!space || !(active || controlLook_->RadioAlwaysActive)) return false;
    SelectRadioButton(realCol, row, false);
    OnRadioButtonClick(this, realCol, row);
  } else if (active) {
    OnButtonClick(this, realCol, row);
  }
  return false;
}
