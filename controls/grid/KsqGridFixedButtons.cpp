// Fixed cells pressed as buttons (FixedAsButtons: sunk while held, raised and clicked at the
// release) and the drop-down menus of hovered fixed cells (FixedDropDownMenu,
// OnFixedDropDownClick), with the names they publish.
#include <utility>

#include "KsqGridSettings.h"
#include "KsqStringGrid.h"
#include "Menus.h"

namespace {
constexpr int kFixedDropDownWidth = 16;  // the drop-down button at a hovered fixed cell's right edge

// The right and bottom sides first, so the top left corner is the left and top sides'.
void DrawButtonEdge(HDC dc, const TRect& r, UINT edge) {
  RECT box = r;
  DrawEdge(dc, &box, edge, BF_RIGHT | BF_BOTTOM);
  DrawEdge(dc, &box, edge, BF_LEFT | BF_TOP);
}

void DrawButtonEdgeNow(HWND window, const TRect& r, UINT edge) {
  HDC dc = GetDC(window);
  DrawButtonEdge(dc, r, edge);
  ReleaseDC(window, dc);
}
}  // namespace

void TKsqStringGrid::PublishMouseButtons(TPublisher<TKsqStringGrid>& p) {
  p.Property("FixedAsButtons", &TKsqStringGrid::FixedAsButtons).Default(false);
  p.Property("FixedDropDownMenu", &TKsqStringGrid::FixedDropDownMenu, &TKsqStringGrid::SetFixedDropDownMenu);
  p.Event("OnFixedDropDownClick", &TKsqStringGrid::OnFixedDropDownClick);
  p.Event("OnSelectionResize", &TKsqStringGrid::OnSelectionResize);
  p.Event("OnSelectionResized", &TKsqStringGrid::OnSelectionResized);
}

void TKsqStringGrid::SetFixedDropDownMenu(TPopupMenu* v) {
  fixedDropDownMenu_ = v;
  if (v) v->FreeNotification(this);
}

// ---- Fixed cells as buttons ---------------------------------------------------------------
// The press sinks the cell at once; the cell button record makes its release a click. A
// node's button keeps its own press.
void TKsqStringGrid::PressFixedAsButton(int c, int r, POINT p) {
  const TGridOptions options = Options();
  if (!FixedAsButtons || !options.Contains(goFixedVertLine) || !options.Contains(goFixedHorzLine) || !Ctl3D()) return;
  if (c == 0 && IsNode(r) && IsNodeHit(r, p.x)) return;
  pressedFixedCell_ = {c, r};
  PressedButtonCell = {c, r};
  if (HandleAllocated()) DrawButtonEdgeNow(Handle(), GetSpanRect(c, r), BDR_SUNKENINNER);
}

// A cell repainted while it is held stays sunk.
void TKsqStringGrid::PaintPressedFixedCell(TCanvas* canvas, int col, int row) {
  if (pressedFixedCell_ == TGridCoord{col, row})
    DrawButtonEdge(canvas->Handle(), GetSpanRect(col, row), BDR_SUNKENINNER);
}

// The cell comes up; released over it, it clicks. A cell button of the cell's own clicks
// through its own release instead.
void TKsqStringGrid::ReleaseFixedButton(TGridCoord hit) {
  if (pressedFixedCell_.X < 0) return;
  const TGridCoord pressed = std::exchange(pressedFixedCell_, TGridCoord{-1, -1});
  if (HandleAllocated()) DrawButtonEdgeNow(Handle(), GetSpanRect(pressed.X, pressed.Y), BDR_RAISEDINNER);
  const int realCol = MapDisplayToRealColumn(pressed.X);
  if (!(PressedButtonCell == pressed) || HasButton(realCol, pressed.Y)) return;
  PressedButtonCell = {-1, -1};
  const bool over = hit.X >= 0 && hit.Y >= 0 && ResolveBaseCell(hit.X, hit.Y) == pressed;
  if (over) OnButtonClick(this, realCol, pressed.Y);
}

// ---- Drop-down menus of fixed cells -------------------------------------------------------
// A press on the drop-down button of a hovered fixed cell: the menu (the event may give
// another one, or none) pops up under the button. True when the press was on the button.
bool TKsqStringGrid::PressOnFixedDropDown(TGridCoord cell, int x) {
  const TRect r = CellRect(cell.X, cell.Y);
  if (!controlLook_->FixedDropDownButton || x <= r.right - kFixedDropDownWidth) return false;
  FixedDropDownPressed = true;
  if (!fixedDropDownMenu_ && !OnFixedDropDownClick) return true;
  FixedMenuOpen = true;
  if (fixedDropDownMenu_) fixedDropDownMenu_->Tag = cell.X;
  TPopupMenu* menu = fixedDropDownMenu_;
  bool keep = false;
  OnFixedDropDownClick(this, cell.X, cell.Y, menu, keep);
  if (menu) {
    // The menu takes the press: its release goes to the menu, and nothing drags from here.
    LeftButtonDown = false;
    SetGridState(gsNormal);
    HoverFixedCell = cell;
    RedrawCell(cell.X, cell.Y);
    const POINT at = ClientToScreen(POINT{r.right - kFixedDropDownWidth, r.bottom});
    menu->Popup(at.x, at.y);
    SetMouseCapture(false);
    FixedDropDownPressed = false;
    // Its release went to the menu too: a cell pressed as a button comes up without a click.
    if (pressedFixedCell_ == cell) pressedFixedCell_ = PressedButtonCell = {-1, -1};
    // Kept highlighted, the cell stays hovered until the application clears FixedMenuOpen.
    if (!keep) HoverFixedCell = {-1, -1};
    RedrawCell(cell.X, cell.Y);
  }
  FixedMenuOpen = keep;
  return true;
}
