/*
 * Paints control backgrounds so that a control can blend into its parent when themes are on.
 * PaintThemedBackground chooses between a plain fill, the theme library and EraseParentBackground,
 * which lets the parent paint into the caller's device context and then puts clip and origin back.
 * The style functions change the csParentBackground flag that this choice consults.
 */
#include "ZqThemes.h"

#include "KsqXPVS.h"

namespace {
const TControlStyle kThemeStyles{csNeedsBorderPaint, csParentBackground};

bool SameColorAsParent(TControl* control, TColor color) {
  TColor parent = control->Parent()->Color();
  // ColorToRGB resolves system colours, so a system colour matches the fixed RGB value it
  // currently stands for. The parent must not be null.
  return color == parent || ColorToRGB(color) == ColorToRGB(parent);
}

// The parent's background as the theme draws it, into the window control's canvas.
void DrawThemeParentBackgroundOf(TWinControl* control, TCanvas* canvas, const TRect& r) {
  using Fn = HRESULT(WINAPI*)(HWND, HDC, const RECT*);
  if (auto draw = ThemeApi<Fn>(teDrawThemeParentBackground)) draw(control->Handle(), canvas->Handle(), &r);
}
}  // namespace

bool ThemesEnabled() {
  using Fn = BOOL(WINAPI*)();
  auto active = ThemeApi<Fn>(teIsThemeActive);
  auto themed = ThemeApi<Fn>(teIsAppThemed);
  return ThemeApiLoaded() && active && themed && active() && themed();
}

void PaintThemedBackground(TControl* control, TCanvas* canvas, const TRect& r, TColor color,
                           bool needsParentBackground) {
  // The order matters: the Parent() test shields SameColorAsParent from a null parent.
  bool plain = control->ComponentState().Contains(csDesigning) || !control->Parent() ||
               !SameColorAsParent(control, color) || !ThemesEnabled() ||
               (needsParentBackground && !control->ControlStyle.Contains(csParentBackground));
  if (plain) {
    TColor old = canvas->Brush()->Color();
    canvas->Brush()->SetColor(color);
    canvas->FillRect(r);
    canvas->Brush()->SetColor(old);
    return;
  }
  auto* window = dynamic_cast<TWinControl*>(control);
  if (window && !window->DoubleBuffered) DrawThemeParentBackgroundOf(window, canvas, r);
  else EraseParentBackground(control, canvas->Handle(), r);
}

void PaintThemedBackground(TControl* control, TCanvas* canvas, const TRect& r, bool needsParentBackground) {
  PaintThemedBackground(control, canvas, r, canvas->Brush()->Color(), needsParentBackground);
}

void EraseParentBackground(TControl* control, HDC dc, POINT offset, const TRect& r) {
  TWinControl* parent = control->Parent();
  if (!parent) return;
  // The rectangle is the caller's, so it clips before the origin moves to the parent's.
  bool clipped = !(r == kNoClipRect);
  HRGN savedClip = nullptr;
  if (clipped) {
    // GetClipRgn copies into an existing region, hence the empty one. A result other than 1 means
    // no clip was obtained, and savedClip becomes null.
    savedClip = CreateRectRgn(0, 0, 0, 0);
    if (GetClipRgn(dc, savedClip) != 1) {
      DeleteObject(savedClip);
      savedClip = nullptr;
    }
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
  }
  bool moved = offset.x != 0 || offset.y != 0;
  POINT origin{};
  if (moved) {
    GetWindowOrgEx(dc, &origin);
    // For a window control at (8, 24) the origin moves from (0, 0) to (8, 24), so the parent's
    // point (8, 24) lands on the control's corner.
    if (dynamic_cast<TWinControl*>(control)) OffsetWindowOrgEx(dc, offset.x, offset.y, nullptr);
    else SetWindowOrgEx(dc, -offset.x, -offset.y, nullptr);
  }
  parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dc));
  if (moved) SetWindowOrgEx(dc, origin.x, origin.y, nullptr);
  if (clipped) {
    // A null region removes clipping altogether. SelectClipRgn works with a copy, so the saved
    // region is still ours to delete.
    SelectClipRgn(dc, savedClip);
    if (savedClip) DeleteObject(savedClip);
  }
}

void EraseParentBackground(TControl* control, HDC dc, const TRect& r) {
  EraseParentBackground(control, dc, POINT{control->Left(), control->Top()}, r);
}

void AddThemeStyle(TControl* control, TControlStyle style) {
  control->ControlStyle = control->ControlStyle + (style * kThemeStyles);
}

void RemoveThemeStyle(TControl* control, TControlStyle style) {
  // Once csParentBackground is gone, PaintThemedBackground with needsParentBackground true fills
  // plainly.
  control->ControlStyle = control->ControlStyle - (style * kThemeStyles);
}

TControlStyle ThemeStyleOf(TControl* control) { return control->ControlStyle * kThemeStyles; }
