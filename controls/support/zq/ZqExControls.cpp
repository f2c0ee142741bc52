/*
 * Routes window and component messages of the control bases to virtual operations. A message
 * enters WndProc, DispatchOperation picks the operation, and defaults like NotifyTextChange build
 * the message again and pass it to Base::WndProc through PerformPlain or PerformInherited. When
 * DispatchOperation returns false, the original message goes there instead. The custom control's
 * DispatchOperation looks first and falls back to the shared one; its WndProc then draws the
 * optional frame from the mouse flag that the enter and leave operations keep.
 */
#include "ZqExControls.h"

#include <windowsx.h>

#include <memory>

#include "Forms.h"

// ---- Dialog codes, key flags, hint colours ------------------------------------------------
namespace {
struct DialogCodeBit {
  TDialogCodeFlag Flag;
  UINT Bit;
};
constexpr DialogCodeBit kDialogCodeBits[] = {
    {dcWantAllKeys, DLGC_WANTALLKEYS}, {dcWantArrows, DLGC_WANTARROWS}, {dcWantChars, DLGC_WANTCHARS},
    {dcButton, DLGC_BUTTON},           {dcHasSetSel, DLGC_HASSETSEL},   {dcWantTab, DLGC_WANTTAB},
};

struct KeyFlagBit {
  TShiftStateFlag Flag;
  LPARAM Bit;
};
// 0x20000000 is bit 29, the context code Windows sets in key messages while Alt is down.
constexpr KeyFlagBit kKeyFlagBits[] = {{ssAlt, 0x20000000}, {ssCtrl, 0x10000000}, {ssShift, 0x08000000}};

bool IsDotNetFrameMessage(UINT msg) {
  return msg == WM_SETFOCUS || msg == WM_KILLFOCUS || msg == WM_NCPAINT || msg == CM_MOUSEENTER || msg == CM_MOUSELEAVE;
}

constexpr COLORREF kFrameHot = 0x733800;
constexpr COLORREF kFrameCold = 0x808080;

void FrameIn(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FrameRect(dc, &r, brush);
  DeleteObject(brush);
}
}  // namespace

// Bits without a flag in the table, DLGC_STATIC for one, are dropped, so converting there and back
// can lose part of a window's answer. GetDialogCode allows for that.
TDialogCodeFlags DialogCodesFromDLGC(UINT dlgc) {
  TDialogCodeFlags codes;
  for (const DialogCodeBit& d : kDialogCodeBits)
    if (dlgc & d.Bit) codes.Include(d.Flag);
  return codes;
}

UINT DialogCodesToDLGC(TDialogCodeFlags codes) {
  UINT dlgc = 0;
  for (const DialogCodeBit& d : kDialogCodeBits)
    if (codes.Contains(d.Flag)) dlgc |= d.Bit;
  return dlgc;
}

LPARAM ShiftStateToKeyFlags(TShiftState shift) {
  LPARAM flags = 0;
  for (const KeyFlagBit& k : kKeyFlagBits)
    if (shift.Contains(k.Flag)) flags |= k.Bit;
  return flags;
}

// The parent is asked through its own CM_HINTSHOW, so a chain of these controls set to clDefault
// is climbed until one names a colour. Without a parent, info keeps the colour it came with.
void ResolveHintColor(THintInfo& info, TControl* control, TColor color) {
  if (color != clDefault) {
    info.HintColor = color == clNone && Application ? Application->HintColor : color;
    return;
  }
  if (!control->Parent()) return;
  // A parent of this kind may also put its own hint window class into the info; the copy keeps
  // that out, and only the colour is taken over.
  THintInfo copy = info;
  control->Parent()->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&copy));
  info.HintColor = copy.HintColor;
}

void PaintDotNetFrame(TWinControl* control, TColor color, bool mouseInside) {
  HWND wnd = control->Handle();
  RECT r;
  GetWindowRect(wnd, &r);
  OffsetRect(&r, -r.left, -r.top);
  bool lit = mouseInside || control->Focused();
  HDC dc = GetWindowDC(wnd);
  FrameIn(dc, r, lit ? kFrameHot : kFrameCold);
  InflateRect(&r, -1, -1);
  FrameIn(dc, r, lit ? kFrameHot : static_cast<COLORREF>(ColorToRGB(color)));
  ReleaseDC(wnd, dc);
}

// ---- Operations both bases share ----------------------------------------------------------
bool IsDesignerMessage(TControl*, const TMessage&) { return false; }

template <class Base>
void TZqExControl<Base>::WndProc(TMessage& m) {
  if (IsDesignerMessage(this, m) || !DispatchOperation(m)) PerformInherited(m);
}

template <class Base>
bool TZqExControl<Base>::DispatchOperation(TMessage& m) {
  // A child's enter and leave reach its parent too (LParam names the child): not ours.
  bool own = m.LParam == 0 || m.LParam == reinterpret_cast<LPARAM>(this);
  switch (m.Msg) {
    case CM_TEXTCHANGED: NotifyTextChange(); return true;
    case CM_DIALOGCHAR: {
      WORD key = LOWORD(m.WParam);
      m.Result = QueryWantKey(key, KeyDataToShiftState(m.LParam), std::string(1, static_cast<char>(key))) ? 1 : 0;
      return true;
    }
    case CM_HITTEST: m.Result = QueryHitTest(GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)) ? 1 : 0; return true;
    case CM_FOCUSCHANGED: NotifyFocusChange(reinterpret_cast<TWinControl*>(m.LParam)); return true;
    case CM_VISIBLECHANGED: NotifyVisibleChange(); return true;
    case CM_ENABLEDCHANGED: NotifyEnabledChange(); return true;
    case CM_COLORCHANGED: NotifyColorChange(); return true;
    case CM_FONTCHANGED: NotifyFontChange(); return true;
    case CM_PARENTFONTCHANGED: NotifyParentFontChange(); return true;
    case CM_PARENTCOLORCHANGED: NotifyParentColorChange(); return true;
    case CM_PARENTSHOWHINTCHANGED: NotifyParentShowHintChange(); return true;
    case CM_HINTSHOW: m.Result = PrepareHint(*reinterpret_cast<THintInfo*>(m.LParam)) ? 1 : 0; return true;
    case CM_MOUSEENTER:
      if (!own) return false;
      NotifyMouseEnter(this);
      return true;
    case CM_MOUSELEAVE:
      if (!own) return false;
      NotifyMouseLeave(this);
      return true;
    case CM_ZQQUERYINTERFACE: {
      void* found = nullptr;
      m.Result = this->GetInterface(kZqQueriedInterface, found) ? 1 : 0;
      return true;
    }
    default: return false;
  }
}

// Goes to Base::WndProc by way of PerformInherited, as calling the virtual WndProc would dispatch
// the message to the same operation without end. The message's result is dropped.
template <class Base>
void TZqExControl<Base>::PerformPlain(UINT msg, WPARAM wParam, LPARAM lParam) {
  TMessage m{msg, wParam, lParam, 0};
  PerformInherited(m);
}

template <class Base>
void TZqExControl<Base>::NotifyTextChange() {
  PerformPlain(CM_TEXTCHANGED);
}

// Rebuilds the message from the arguments, so of the original key data only Alt, Ctrl and Shift
// reach the library.
template <class Base>
bool TZqExControl<Base>::QueryWantKey(WORD key, TShiftState shift, const std::string&) {
  TMessage m{CM_DIALOGCHAR, key, ShiftStateToKeyFlags(shift), 0};
  PerformInherited(m);
  return m.Result != 0;
}

// GET_X_LPARAM keeps the sign and the WORD casts cut back to 16 bits, so x = -5 travels as 0xFFFB
// and can be read as -5 again.
template <class Base>
bool TZqExControl<Base>::QueryHitTest(int x, int y) {
  TMessage m{CM_HITTEST, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)), 0};
  PerformInherited(m);
  return m.Result != 0;
}

template <class Base>
void TZqExControl<Base>::NotifyFocusChange(TWinControl* control) {
  PerformPlain(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(control));
}

template <class Base>
void TZqExControl<Base>::NotifyVisibleChange() {
  PerformPlain(CM_VISIBLECHANGED, this->Visible());
}

template <class Base>
void TZqExControl<Base>::NotifyEnabledChange() {
  PerformPlain(CM_ENABLEDCHANGED);
}

template <class Base>
void TZqExControl<Base>::NotifyColorChange() {
  PerformPlain(CM_COLORCHANGED);
}

template <class Base>
void TZqExControl<Base>::NotifyFontChange() {
  PerformPlain(CM_FONTCHANGED);
}

template <class Base>
void TZqExControl<Base>::NotifyParentFontChange() {
  PerformPlain(CM_PARENTFONTCHANGED);
}

template <class Base>
void TZqExControl<Base>::NotifyParentColorChange() {
  PerformPlain(CM_PARENTCOLORCHANGED);
  OnParentColorUpdate(this);
}

template <class Base>
void TZqExControl<Base>::NotifyParentShowHintChange() {
  PerformPlain(CM_PARENTSHOWHINTCHANGED);
}

// Colour and window class are set before the inherited handling, which therefore sees them and has
// the last word.
template <class Base>
bool TZqExControl<Base>::PrepareHint(THintInfo& info) {
  ResolveHintColor(info, this, HintColor);
  if (CustomHintWindowClass) info.HintWindowClass = CustomHintWindowClass;
  TMessage m{CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info), 0};
  PerformInherited(m);
  return m.Result != 0;
}

// An override that skips this default leaves mouseInside_ stale, and the frame's highlight with
// it. The event comes before the library's handling here and after it in NotifyMouseLeave.
template <class Base>
void TZqExControl<Base>::NotifyMouseEnter(TControl*) {
  mouseInside_ = true;
  OnMouseEnter(this);
  PerformPlain(CM_MOUSEENTER);
}

template <class Base>
void TZqExControl<Base>::NotifyMouseLeave(TControl*) {
  mouseInside_ = false;
  PerformPlain(CM_MOUSELEAVE);
  OnMouseLeave(this);
}

// The header declares both instantiations extern, so their code is made here. These lines must
// follow the member definitions above; another Base would need a line of its own.
template class TZqExControl<TGraphicControl>;
template class TZqExControl<TCustomControl>;

// ---- TZqExGraphicControl ------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TZqExGraphicControl)

void TZqExGraphicControl::Publish(TPublisher<TZqExGraphicControl>& p) {
  p.Property("AboutZQXK", &TZqExGraphicControl::AboutZQXK, &TZqExGraphicControl::SetAboutZQXK).Stored(false);
  p.Implements<IExtendedControl>();
}

// ---- TZqExCustomControl -------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TZqExCustomControl)

void TZqExCustomControl::Publish(TPublisher<TZqExCustomControl>& p) {
  p.Property("AboutZQXK", &TZqExCustomControl::AboutZQXK, &TZqExCustomControl::SetAboutZQXK).Stored(false);
  // Default(false) has to match the initial value of dotNetHighlighting_.
  p.Property("DotNetHighlighting", &TZqExCustomControl::DotNetHighlighting, &TZqExCustomControl::SetDotNetHighlighting)
      .Default(false);
  p.Implements<IExtendedControl>();
}

// The frame comes last so that it lies over what WM_NCPAINT drew and MouseInside already has its
// new state.
void TZqExCustomControl::WndProc(TMessage& m) {
  TZqExControl::WndProc(m);
  if (dotNetHighlighting_ && IsDotNetFrameMessage(m.Msg)) UpdateDotNetFrame(m.Msg);
}

bool TZqExCustomControl::DispatchOperation(TMessage& m) {
  switch (m.Msg) {
    case CM_CURSORCHANGED: NotifyCursorChange(); return true;
    case CM_SHOWINGCHANGED: NotifyShowingChange(); return true;
    case CM_SHOWHINTCHANGED: NotifyShowHintChange(); return true;
    // LParam tells insertion from removal. While inserting, the list change counts as the step
    // before and the control change as the step after; while removing it's the reverse.
    case CM_CONTROLLISTCHANGE: {
      auto* control = reinterpret_cast<TControl*>(m.WParam);
      if (m.LParam) NotifyControlListChanging(control, true);
      else NotifyControlListChange(control, false);
      return true;
    }
    case CM_CONTROLCHANGE: {
      auto* control = reinterpret_cast<TControl*>(m.WParam);
      if (m.LParam) NotifyControlListChange(control, true);
      else NotifyControlListChanging(control, false);
      return true;
    }
    case WM_SIZE:
      // The library handles the new size before the hook runs. NotifyBoundsChange has an empty
      // default, so the message must be passed on here.
      PerformInherited(m);
      NotifyBoundsChange();
      return true;
    case WM_SETFOCUS: NotifyFocusGained(reinterpret_cast<HWND>(m.WParam)); return true;
    case WM_KILLFOCUS: NotifyFocusLost(reinterpret_cast<HWND>(m.WParam)); return true;
    case WM_ERASEBKGND:
      if (!m.WParam) return false;
      EraseBackground(m);
      return true;
    case WM_GETDLGCODE: GetDialogCode(m); return true;
    default: return TZqExControl::DispatchOperation(m);
  }
}

// Lends the message's DC to a temporary canvas for EraseBackgroundTo. The handle is taken away
// before the canvas goes, as the DC is only borrowed, and RestoreDC undoes the pens, brushes or
// clipping selected while painting.
void TZqExCustomControl::EraseBackground(TMessage& m) {
  HDC dc = reinterpret_cast<HDC>(m.WParam);
  int saved = SaveDC(dc);
  {
    TCanvas canvas;
    canvas.SetHandle(dc);
    m.Result = EraseBackgroundTo(&canvas, m.LParam) ? 1 : 0;
    canvas.SetHandle(nullptr);
  }
  RestoreDC(dc, saved);
}

void TZqExCustomControl::GetDialogCode(TMessage& m) {
  // The window's own answer is the starting point, with dcNative added. Unless AdjustDialogCodes
  // removes dcNative, its other changes have no effect and the answer stays as it was, unmapped
  // bits included.
  PerformInherited(m);
  TDialogCodeFlags codes = DialogCodesFromDLGC(static_cast<UINT>(m.Result));
  codes.Include(dcNative);
  AdjustDialogCodes(codes);
  if (!codes.Contains(dcNative)) m.Result = DialogCodesToDLGC(codes);
}

void TZqExCustomControl::UpdateDotNetFrame(UINT msg) {
  if (ComponentState().Contains(csDesigning) || !HandleAllocated()) return;
  PaintDotNetFrame(this, Color(), MouseInside());
  if (msg != CM_MOUSELEAVE) return;
  // The ring the frame covers is painted again by the control, without erasing.
  HRGN ring = CreateRectRgn(0, 0, Width() - 1, Height() - 1);
  HRGN inner = CreateRectRgn(2, 2, Width() - 3, Height() - 3);
  // Taking the inner rectangle out leaves a band two pixels wide. InvalidateRgn doesn't take
  // ownership, so both regions are deleted here.
  CombineRgn(ring, ring, inner, RGN_DIFF);
  InvalidateRgn(Handle(), ring, FALSE);
  DeleteObject(inner);
  DeleteObject(ring);
}

void TZqExCustomControl::NotifyFocusGained(HWND previous) {
  PerformPlain(WM_SETFOCUS, reinterpret_cast<WPARAM>(previous));
}

void TZqExCustomControl::NotifyFocusLost(HWND next) { PerformPlain(WM_KILLFOCUS, reinterpret_cast<WPARAM>(next)); }

// An override can paint on the canvas and return true, which becomes the message's result of 1;
// the default passes the canvas's DC to the library.
bool TZqExCustomControl::EraseBackgroundTo(TCanvas* canvas, LPARAM lParam) {
  TMessage m{WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas->Handle()), lParam, 0};
  PerformInherited(m);
  return m.Result != 0;
}

void TZqExCustomControl::NotifyCursorChange() { PerformPlain(CM_CURSORCHANGED); }
void TZqExCustomControl::NotifyShowingChange() { PerformPlain(CM_SHOWINGCHANGED); }
void TZqExCustomControl::NotifyShowHintChange() { PerformPlain(CM_SHOWHINTCHANGED); }

// The reverse of the mapping in DispatchOperation, so both must change together.
void TZqExCustomControl::NotifyControlListChanging(TControl* control, bool inserting) {
  PerformPlain(inserting ? CM_CONTROLLISTCHANGE : CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(control), inserting);
}

void TZqExCustomControl::NotifyControlListChange(TControl* control, bool inserting) {
  PerformPlain(inserting ? CM_CONTROLCHANGE : CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(control), inserting);
}
