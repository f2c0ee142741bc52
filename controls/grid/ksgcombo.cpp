#include "ksgcombo.h"

#include "KsqOfficeBasics.h"
#include "KsqOfficeCheckBox.h"
#include "Forms.h"
#include "KsqXPVS.h"

// ---- Frame painters -----------------------------------------------------------------------
namespace {
void Frame(HDC dc, const RECT& r, TColor color) {
  HBRUSH brush = CreateSolidBrush(ColorToRGB(color));
  FrameRect(dc, &r, brush);
  DeleteObject(brush);
}
}  // namespace

void PaintFlatComboBorder(HDC dc, const TFlatComboFrame& f) {
  RECT r = f.Window;
  if (f.HotFramed) {
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    Frame(dc, r, clBtnFace);
    InflateRect(&r, -1, -1);
    Frame(dc, r, f.Color);
    return;
  }
  Frame(dc, r, f.ParentColor);
  if (f.SingleFrame) return;
  InflateRect(&r, -1, -1);
  Frame(dc, r, f.ParentColor);
}

void PaintFlatComboButtonFrame(HDC dc, const TFlatComboFrame& f) {
  ExcludeClipRect(dc, f.ClientWidth - f.ButtonWidth + 4, 4, f.ClientWidth - 4, f.ClientHeight - 4);
  RECT r = f.Window;
  r.left += f.ClientWidth - f.ButtonWidth - 4;
  InflateRect(&r, -2, -2);
  r.bottom += 2;
  r.right += 1;
  DrawEdge(dc, &r, f.Etched ? EDGE_ETCHED : EDGE_RAISED, BF_RECT);
  ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
}

void PaintComboDropButton(HDC dc, HWND window, const RECT& r, bool xp, bool pressed) {
  if (xp && DrawThemePart(window, L"combobox", dc, 1, pressed ? 3 : 1, r)) return;
  RECT face = r;
  DrawFrameControl(dc, &face, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_FLAT);
}

void PaintFlatComboButton(HDC dc, HWND window, const TFlatComboFrame& f, bool xp, bool pressed) {
  RECT r = f.Window;
  r.left += f.ClientWidth - f.ButtonWidth;
  if (xp) {
    InflateRect(&r, -1, -1);
    PaintComboDropButton(dc, window, r, true, pressed);
    return;
  }
  InflateRect(&r, 0, -1);
  OffsetRect(&r, -2, 1);
  PaintComboDropButton(dc, window, r, false, pressed);
  ExcludeClipRect(dc, f.ClientWidth - f.ButtonWidth - 4, 0, f.ClientWidth + 2, f.ClientHeight);
}

bool MouseButtonHeld() { return GetAsyncKeyState(VK_LBUTTON) < 0 || GetAsyncKeyState(VK_RBUTTON) < 0; }

// ---- TKSGCustomCombo ----------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TKSGCustomCombo)
CLASSLIB_IMPLEMENT(TKSGComboBox)

TKSGCustomCombo::TKSGCustomCombo(TComponent* owner)
    : TCustomComboBox(owner),
      buttonWidth_(GetSystemMetrics(SM_CXVSCROLL) + 4),
      savedColor_(Color()),
      savedParentColor_(ParentColor()) {}

void TKSGComboBox::Publish(TPublisher<TKSGComboBox>& p) {
  using T = TKSGComboBox;
  p.Property("ButtonWidth", &T::ButtonWidth, &T::SetButtonWidth);
  p.Property("Flat", &T::Flat, &T::SetFlat).Default(true);
  p.Property("Etched", &T::Etched, &T::SetEtched).Default(false);
  p.Property("FocusBorder", &T::FocusBorder, &T::SetFocusBorder).Default(false);
  p.Property("AutoFocus", &T::AutoFocus, &T::SetAutoFocus).Default(false);
  p.Property("DropWidth", &T::DropWidth, &T::SetDropWidth).Default(0);
  p.Property("Version", &T::Version, &T::SetVersion).Stored(false);
}

void TKSGCustomCombo::SetButtonWidth(int v) {
  if (v < 14 || v > 32) return;
  buttonWidth_ = v;
  Invalidate();
}

void TKSGCustomCombo::SetFlat(bool v) {
  if (v == flat_) return;
  flat_ = v;
  SetCtl3D(!v);
  Invalidate();
}

void TKSGCustomCombo::SetEtched(bool v) {
  if (v == etched_) return;
  etched_ = v;
  Invalidate();
}

void TKSGCustomCombo::SetDropWidth(int v) {
  dropWidth_ = v;
  if (v > 0) SendMessageA(Handle(), CB_SETDROPPEDWIDTH, static_cast<WPARAM>(v), 0);
}

std::string TKSGCustomCombo::Version() const { return VersionText(GetVersionNumber()); }

bool TKSGCustomCombo::HotFramed() {
  const bool active = Screen && Screen->ActiveControl() == this;
  return !ComponentState().Contains(csDesigning) && (mouseIn_ || active) && focusBorder_;
}

TFlatComboFrame TKSGCustomCombo::Frame() {
  RECT window{0, 0, Width(), Height()};
  if (HandleAllocated()) {
    GetWindowRect(Handle(), &window);
    OffsetRect(&window, -window.left, -window.top);
  }
  return {.Window = window,
          .ClientWidth = ClientWidth(),
          .ClientHeight = ClientHeight(),
          .ButtonWidth = buttonWidth_,
          .HotFramed = HotFramed(),
          .ParentColor = Parent() ? Parent()->Color() : clBtnFace,
          .Color = Color(),
          .Etched = etched_,
          .SingleFrame = IsWinXP && ComctlMajorVersion() > 5};
}

void TKSGCustomCombo::RedrawBorders(HDC given) {
  if (!flat_ || !HandleAllocated()) return;
  HDC dc = given ? given : GetWindowDC(Handle());
  const int saved = SaveDC(dc);
  const TFlatComboFrame frame = Frame();
  PaintFlatComboBorder(dc, frame);
  if (Style() != csSimple && BiDiMode() == bdLeftToRight && !IsWinXP) PaintFlatComboButtonFrame(dc, frame);
  RestoreDC(dc, saved);
  if (!given) ReleaseDC(Handle(), dc);
}

void TKSGCustomCombo::WMPaint(TMessage& m) {
  if (!flat_) {
    TCustomComboBox::Dispatch(m);
    return;
  }
  PAINTSTRUCT ps;
  HDC given = reinterpret_cast<HDC>(m.WParam);
  HDC dc = given ? given : BeginPaint(Handle(), &ps);
  const int saved = SaveDC(dc);
  if (Style() != csSimple) {
    const RECT client = ClientRect();
    FillRect(dc, &client, BrushHandle());
    if (BiDiMode() == bdLeftToRight) PaintFlatComboButton(dc, Handle(), Frame(), IsWinXP, MouseButtonHeld());
  }
  TMessage paint{WM_PAINT, reinterpret_cast<WPARAM>(dc), 0, 0};
  DefaultHandler(paint);
  RestoreDC(dc, saved);
  if (!given) EndPaint(Handle(), &ps);
  RedrawBorders(given);
  m.Result = 0;
}

// Disabled, a flat combo takes its parent's colour; enabled again, its own comes back.
void TKSGCustomCombo::CMEnabledChanged(TMessage& m) {
  if (flat_) {
    if (Enabled()) {
      SetParentColor(savedParentColor_);
      if (!savedParentColor_) SetColor(savedColor_);
    } else {
      savedParentColor_ = ParentColor();
      savedColor_ = Color();
      SetParentColor(true);
    }
  }
  TCustomComboBox::Dispatch(m);
}

void TKSGCustomCombo::CMMouseEnter(TMessage& m) {
  TCustomComboBox::Dispatch(m);
  if (!mouseIn_ && Enabled()) {
    mouseIn_ = true;
    RedrawBorders();
  }
  if (autoFocus_ && CanFocus()) SetFocus();
}

void TKSGCustomCombo::CMMouseLeave(TMessage& m) {
  TCustomComboBox::Dispatch(m);
  if (mouseIn_ && Enabled()) {
    mouseIn_ = false;
    RedrawBorders();
  }
}

// The button shows pressed while the list is open: it is painted again at each change.
void TKSGCustomCombo::CNCommand(TMessage& m) {
  TCustomComboBox::Dispatch(m);
  const WORD code = HIWORD(m.WParam);
  if (code != CBN_DROPDOWN && code != CBN_CLOSEUP) return;
  RECT r = ClientRect();
  r.left = r.right - buttonWidth_;
  InvalidateRect(Handle(), &r, FALSE);
}

void TKSGCustomCombo::Dispatch(TMessage& m) {
  const bool designing = ComponentState().Contains(csDesigning);
  switch (m.Msg) {
    case WM_PAINT: WMPaint(m); return;
    case WM_NCPAINT:
      TCustomComboBox::Dispatch(m);
      RedrawBorders();
      return;
    case CM_ENTER:
    case CM_EXIT:
      TCustomComboBox::Dispatch(m);
      if (!designing) RedrawBorders();
      return;
    case CM_ENABLEDCHANGED: CMEnabledChanged(m); return;
    case CM_MOUSEENTER:
      if (m.LParam == 0) return CMMouseEnter(m);
      break;
    case CM_MOUSELEAVE:
      if (m.LParam == 0) return CMMouseLeave(m);
      break;
    case CN_COMMAND: CNCommand(m); return;
    default: break;
  }
  TCustomComboBox::Dispatch(m);
}
