/*
 * Paints the flat combo's borders and drop-down button and handles the messages that change them.
 * TKSGCustomCombo::Dispatch sends WM_PAINT to the look's Paint and offers other messages to its
 * Handle, falling back on the base class when that returns false. Both get the base dispatch and
 * the painters as callbacks, so the look needs no knowledge of the class that owns it. The
 * painters work from a TFlatComboFrame snapshot taken at each redraw. Some of them narrow the clip
 * region, so the callers bracket them with SaveDC and RestoreDC.
 */
#include "ksgcombo.h"

#include "KsqOfficeBasics.h"
#include "KsqOfficeCheckBox.h"
#include "Forms.h"
#include "KsqObj.h"
#include "KsqXPVS.h"

// ---- Frame painters -----------------------------------------------------------------------
namespace {
// Draws a one-pixel border just inside r. The brush is made for each call and must be deleted, or
// every repaint would leak a GDI handle.
void Frame(HDC dc, const RECT& r, TColor color) {
  HBRUSH brush = CreateSolidBrush(ColorToRGB(color));
  FrameRect(dc, &r, brush);
  DeleteObject(brush);
}
}  // namespace

void PaintFlatComboBorder(HDC dc, const TFlatComboFrame& f, bool inner) {
  RECT r = f.Window;
  if (f.HotFramed) {
    // BF_ADJUST shrinks r past the edge just drawn, so the face-coloured frame falls on the next
    // ring in rather than over it.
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
  if (!inner) return;
  InflateRect(&r, -1, -1);
  Frame(dc, r, f.Color);
}

void PaintFlatComboButtonFrame(HDC dc, const TFlatComboFrame& f) {
  // With a 100 by 24 window, a client area of the same size and a 20-wide button, the face from
  // (84, 4) to (96, 20) is clipped out first, and the edge is then drawn round (78, 2, 99, 24).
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
  // A false result from the themed drawing falls through to the classic arrow, so a button is
  // drawn either way.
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
  // Keeps the button's strip out of the clip, so the inherited painting that Paint runs next on
  // this context can't draw over it.
  ExcludeClipRect(dc, f.ClientWidth - f.ButtonWidth - 4, 0, f.ClientWidth + 2, f.ClientHeight);
}

// The top bit is set while a button is down, which makes the SHORT result negative.
bool MouseButtonHeld() { return GetAsyncKeyState(VK_LBUTTON) < 0 || GetAsyncKeyState(VK_RBUTTON) < 0; }

// ---- TFlatComboLook -----------------------------------------------------------------------
TFlatComboLook::TFlatComboLook(TCustomComboBox* combo)
    : combo_(combo),
      buttonWidth_(GetSystemMetrics(SM_CXVSCROLL) + 4),
      savedColor_(combo->Color()),
      savedParentColor_(combo->ParentColor()) {}

bool TFlatComboLook::SetButtonWidth(int v) {
  if (v < 14 || v > 32) return false;
  buttonWidth_ = v;
  return true;
}

bool TFlatComboLook::SetFlat(bool v) {
  if (v == flat_) return false;
  flat_ = v;
  combo_->SetCtl3D(!v);
  return true;
}

bool TFlatComboLook::SetEtched(bool v) { return StoreChanged(etched_, v); }

void TFlatComboLook::SetDropWidth(int v) {
  dropWidth_ = v;
  // Only a positive width reaches the list; zero, the default, is just stored.
  if (v > 0) SendMessageA(combo_->Handle(), CB_SETDROPPEDWIDTH, static_cast<WPARAM>(v), 0);
}

// True only on the change from outside to inside, so repeated enter messages redraw the borders
// once.
bool TFlatComboLook::MouseEntered() {
  if (mouseIn_ || !combo_->Enabled()) return false;
  mouseIn_ = true;
  return true;
}

bool TFlatComboLook::MouseLeft() {
  if (!mouseIn_ || !combo_->Enabled()) return false;
  mouseIn_ = false;
  return true;
}

// Screen may be null, and then only the mouse counts.
bool TFlatComboLook::HotOrActive() const { return mouseIn_ || (Screen && Screen->ActiveControl() == combo_); }

// Disabled, a flat combo takes its parent's colour; enabled again, its own comes back.
void TFlatComboLook::EnabledChanging() {
  if (!flat_) return;
  if (combo_->Enabled()) {
    combo_->SetParentColor(savedParentColor_);
    if (!savedParentColor_) combo_->SetColor(savedColor_);
  } else {
    // Both values must be saved before SetParentColor(true), since that call makes the combo take
    // its parent's colour.
    savedParentColor_ = combo_->ParentColor();
    savedColor_ = combo_->Color();
    combo_->SetParentColor(true);
  }
}

void TFlatComboLook::Paint(TMessage& m, const TWndMethod& inherited, const TPaintOn& button, const TPaintOn& borders) {
  if (!flat_) {
    inherited(m);
    return;
  }
  HWND wnd = combo_->Handle();
  PAINTSTRUCT ps;
  // A context in WParam belongs to the caller, so BeginPaint and EndPaint are skipped for it.
  HDC given = reinterpret_cast<HDC>(m.WParam);
  HDC dc = given ? given : BeginPaint(wnd, &ps);
  const int saved = SaveDC(dc);
  if (combo_->Style() != csSimple) {
    RECT client;
    GetClientRect(wnd, &client);
    HBRUSH face = CreateSolidBrush(ColorToRGB(combo_->Color()));
    // The fill has to come before the button, which it would otherwise wipe out.
    FillRect(dc, &client, face);
    DeleteObject(face);
    button(dc);
  }
  // Passing the context in WParam makes the inherited painting draw through this one and respect
  // its clip, instead of opening its own.
  TMessage paint{WM_PAINT, reinterpret_cast<WPARAM>(dc), 0, 0};
  inherited(paint);
  RestoreDC(dc, saved);
  if (!given) EndPaint(wnd, &ps);
  // The borders come last, after the clip is restored. With a null context they are drawn on the
  // window's own, because BeginPaint's covers only the client area.
  borders(given);
  m.Result = 0;
}

// True means the message has already been through inherited, so the caller must not dispatch it
// again.
bool TFlatComboLook::Handle(TMessage& m, const TWndMethod& inherited, const TPaintOn& borders) {
  switch (m.Msg) {
    case WM_NCPAINT:
      inherited(m);
      borders(nullptr);
      return true;
    case CM_ENTER:
    case CM_EXIT:
      SelectWithFocus(m.Msg == CM_ENTER);
      inherited(m);
      if (!combo_->ComponentState().Contains(csDesigning)) borders(nullptr);
      return true;
    case CM_ENABLEDCHANGED:
      EnabledChanging();
      inherited(m);
      return true;
    case CM_MOUSEENTER:
      inherited(m);
      if (m.LParam != 0) return true;
      if (MouseEntered()) borders(nullptr);
      if (AutoFocus && combo_->CanFocus()) combo_->SetFocus();
      return true;
    case CM_MOUSELEAVE:
      inherited(m);
      if (m.LParam == 0 && MouseLeft()) borders(nullptr);
      return true;
    case CN_COMMAND: {
      inherited(m);
      // The button shows pressed while the list is open: it is painted again at each change.
      const WORD code = HIWORD(m.WParam);
      if (code == CBN_DROPDOWN || code == CBN_CLOSEUP) {
        RECT r;
        GetClientRect(combo_->Handle(), &r);
        r.left = r.right - buttonWidth_;
        // Only the button's strip is invalidated: with a 100-wide client area and a 21-wide
        // button, x from 79 to 100. FALSE skips erasing the background.
        InvalidateRect(combo_->Handle(), &r, FALSE);
      }
      return true;
    }
    default: return false;
  }
}

// The system makes the combo's edit keep its selection drawn without the focus (ES_NOHIDESEL):
// only the focused control may show a selection, so it goes when the focus goes, and the whole
// text is selected when the focus comes back.
void TFlatComboLook::SelectWithFocus(bool focused) {
  // From 0 to -1 selects all the text; from 0 to 0 leaves an empty selection at the start. A combo
  // without an edit is skipped.
  if (HWND edit = combo_->EditHandle()) SendMessageA(edit, EM_SETSEL, 0, focused ? -1 : 0);
}

TFlatComboFrame TFlatComboLook::Frame() const {
  RECT window{0, 0, combo_->Width(), combo_->Height()};
  if (combo_->HandleAllocated()) {
    GetWindowRect(combo_->Handle(), &window);
    // Moves the screen rectangle into window coordinates: (300, 200, 400, 224) becomes (0, 0, 100,
    // 24).
    OffsetRect(&window, -window.left, -window.top);
  }
  const bool designing = combo_->ComponentState().Contains(csDesigning);
  return {.Window = window,
          .ClientWidth = combo_->ClientWidth(),
          .ClientHeight = combo_->ClientHeight(),
          .ButtonWidth = buttonWidth_,
          .HotFramed = !designing && HotOrActive() && FocusBorder,
          .ParentColor = combo_->Parent() ? combo_->Parent()->Color() : clBtnFace,
          .Color = combo_->Color(),
          .Etched = etched_,
          .SingleFrame = IsWinXP && ComctlMajorVersion() > 5};
}

// ---- TKSGCustomCombo ----------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TKSGCustomCombo)
CLASSLIB_IMPLEMENT(TKSGComboBox)

TKSGCustomCombo::TKSGCustomCombo(TComponent* owner) : TCustomComboBox(owner), look_(this) {}

void TKSGComboBox::Publish(TPublisher<TKSGComboBox>& p) {
  using T = TKSGComboBox;
  // ButtonWidth declares no default, as its initial value depends on the system's scroll bar
  // width.
  p.Property("ButtonWidth", &T::ButtonWidth, &T::SetButtonWidth);
  p.Property("Flat", &T::Flat, &T::SetFlat).Default(true);
  p.Property("Etched", &T::Etched, &T::SetEtched).Default(false);
  p.Property("FocusBorder", &T::FocusBorder, &T::SetFocusBorder).Default(false);
  p.Property("AutoFocus", &T::AutoFocus, &T::SetAutoFocus).Default(false);
  p.Property("DropWidth", &T::DropWidth, &T::SetDropWidth).Default(0);
  p.Property("Version", &T::Version, &T::SetVersion).Stored(false);
}

void TKSGCustomCombo::SetButtonWidth(int v) {
  if (look_.SetButtonWidth(v)) Invalidate();
}

void TKSGCustomCombo::SetFlat(bool v) {
  if (look_.SetFlat(v)) Invalidate();
}

void TKSGCustomCombo::SetEtched(bool v) {
  if (look_.SetEtched(v)) Invalidate();
}

std::string TKSGCustomCombo::Version() const { return VersionText(GetVersionNumber()); }

void TKSGCustomCombo::RedrawBorders(HDC given) {
  // Without a window there is nothing to draw on; the borders are drawn when it is first painted.
  if (!look_.Flat() || !HandleAllocated()) return;
  HDC dc = given ? given : GetWindowDC(Handle());
  const int saved = SaveDC(dc);
  const TFlatComboFrame frame = Frame();
  PaintFlatComboBorder(dc, frame);
  if (Style() != csSimple && BiDiMode() == bdLeftToRight && !look_.IsWinXP) PaintFlatComboButtonFrame(dc, frame);
  RestoreDC(dc, saved);
  // Only a context obtained here is released; a given one stays with its caller.
  if (!given) ReleaseDC(Handle(), dc);
}

void TKSGCustomCombo::Dispatch(TMessage& m) {
  // The qualified call bypasses the virtual Dispatch, which would otherwise lead straight back
  // here without end.
  const TWndMethod inherited = [this](TMessage& x) { TCustomComboBox::Dispatch(x); };
  const TFlatComboLook::TPaintOn borders = [this](HDC dc) { RedrawBorders(dc); };
  if (m.Msg == WM_PAINT) {
    look_.Paint(
        m, inherited,
        [this](HDC dc) {
          if (BiDiMode() == bdLeftToRight)
            PaintFlatComboButton(dc, Handle(), Frame(), look_.IsWinXP, MouseButtonHeld());
        },
        borders);
    return;
  }
  if (!look_.Handle(m, inherited, borders)) TCustomComboBox::Dispatch(m);
}
