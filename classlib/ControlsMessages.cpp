// The window procedure of every windowed control and its dispatch of window and component
// messages, one named handler per message.
#include "Controls.h"

#include <algorithm>

#include "ControlsInternal.h"
#include "Forms.h"
#include "Menus.h"

using namespace controls_internal;

namespace {
// Windows whose message handlers are running, outermost first; handles rather than controls,
// since a handler may free other controls.
std::vector<HWND> handlingWindows;
// Messages waiting for those handlers to end.
std::vector<std::pair<HWND, UINT>> waitingPosts;

// Whether a handler of wnd or of a window inside it runs among the outer `frames` handlers.
bool HandlerRunningWithin(HWND wnd, size_t frames) {
  return std::any_of(handlingWindows.begin(), handlingWindows.begin() + static_cast<ptrdiff_t>(frames),
                     [wnd](HWND h) { return h == wnd || IsChild(wnd, h); });
}

void PostWaitingMessages() {
  std::vector<std::pair<HWND, UINT>> waiting;
  waiting.swap(waitingPosts);
  for (auto [wnd, msg] : waiting) {
    if (IsWindow(wnd)) PostWhenHandlersDone(wnd, msg);
  }
}
}  // namespace

// ---- The window procedure -----------------------------------------------------------------
LRESULT CALLBACK ClasslibWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* control = static_cast<TWinControl*>(GetPropA(wnd, kControlProp));
  if (!control && creatingControl) {
    control = creatingControl;
    creatingControl = nullptr;
    control->handle_ = wnd;
    SetPropA(wnd, kControlProp, control);
  }
  if (!control) return DefWindowProcA(wnd, msg, wParam, lParam);
  TMessage m{msg, wParam, lParam, 0};
  control->MainWndProc(m);
  return m.Result;
}

void TWinControl::MainWndProc(TMessage& m) {
  handlingWindows.push_back(handle_);
  try {
    WindowProc(m);
  } catch (...) {
    HandleCaughtException(this);
  }
  // The message may have freed this control: nothing of it is touched from here on.
  handlingWindows.pop_back();
  if (!waitingPosts.empty()) PostWaitingMessages();
}

bool WindowHandlerRunning(HWND wnd) {
  return !handlingWindows.empty() && HandlerRunningWithin(wnd, handlingWindows.size() - 1);
}

void PostWhenHandlersDone(HWND wnd, UINT msg) {
  if (HandlerRunningWithin(wnd, handlingWindows.size())) waitingPosts.emplace_back(wnd, msg);
  else PostMessageA(wnd, msg, 0, 0);
}

TWinControl* TWinControl::FindControl(HWND wnd) {
  if (!wnd) return nullptr;
  // A window of another process may carry a property of the same name (another program of
  // ours under the mouse): its value is no object of this process.
  DWORD process = 0;
  GetWindowThreadProcessId(wnd, &process);
  if (process != GetCurrentProcessId()) return nullptr;
  return static_cast<TWinControl*>(GetPropA(wnd, kControlProp));
}

TWinControl* FindVCLWindow(POINT screenPos) {
  for (HWND wnd = WindowFromPoint(screenPos); wnd; wnd = GetParent(wnd))
    if (TWinControl* c = TWinControl::FindControl(wnd)) return c;
  return nullptr;
}

TControl* FindDragTarget(POINT screenPos, bool allowDisabled) {
  TWinControl* w = FindVCLWindow(screenPos);
  if (!w) return nullptr;
  if (TControl* c = w->ControlAtPos(w->ScreenToClient(screenPos), allowDisabled)) return c;
  return w;
}

namespace {
void CollectMouseHolders(TWinControl* parent, std::vector<TControl*>& holders) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (c->MouseInControl()) holders.push_back(c);
    if (auto* w = dynamic_cast<TWinControl*>(c)) CollectMouseHolders(w, holders);
  }
}
}  // namespace

// Collected first: a control hearing that the pointer left may change the tree.
void ReleaseMouseNotOver(TWinControl* root) {
  POINT p;
  if (!root || !GetCursorPos(&p)) return;
  std::vector<TControl*> holders;
  if (root->MouseInControl()) holders.push_back(root);
  CollectMouseHolders(root, holders);
  if (holders.empty()) return;
  TControl* under = FindDragTarget(p, true);
  for (TControl* c : holders) {
    if (c == under) continue;
    if (mouseControl == c) mouseControl = nullptr;
    c->Perform(CM_MOUSELEAVE);
  }
}

void TWinControl::DefaultHandler(TMessage& m) {
  if (!handle_) {
    m.Result = 0;
    return;
  }
  if (m.Msg >= CM_BASE && m.Msg < CN_BASE + 0x400) {
    // Component messages are ours alone; a system control never sees them.
    m.Result = 0;
    return;
  }
  // A Unicode window's messages carry wide text: its default procedure is called wide.
  if (IsWindowUnicode(handle_))
    m.Result = CallWindowProcW(defWndProc_ ? defWndProc_ : DefWindowProcW, handle_, m.Msg, m.WParam, m.LParam);
  else m.Result = CallWindowProcA(defWndProc_ ? defWndProc_ : DefWindowProcA, handle_, m.Msg, m.WParam, m.LParam);
}

void TWinControl::WndProc(TMessage& m) {
  if ((IsMouseMessage(m.Msg) && DragMouseMessage(handle_, m)) || DragKeyMessage(m)) return;
  if (IsMouseMessage(m.Msg) && m.Msg != WM_MOUSEWHEEL) {
    // Messages for graphic children go to them, in their own coordinates: to the one holding
    // the mouse, else to the one under it, unless this window holds it for its own press. Its
    // release went to a child holding nothing, and the window kept the capture.
    TControl* target = captureControl && captureControl->parent_ == this ? captureControl : nullptr;
    if (!target && captureControl != this && (GetCapture() == handle_ || GetCapture() == nullptr))
      target = ControlAtPos(PointOf(m.LParam), false);
    if (target && !dynamic_cast<TWinControl*>(target)) {
      POINT p = PointOf(m.LParam);
      p.x -= target->left_;
      p.y -= target->top_;
      m.Result = target->Perform(m.Msg, m.WParam, LParamOf(p));
      return;
    }
  }
  switch (m.Msg) {
    case WM_SETFOCUS:
      if (TCustomForm* form = GetFocusForm(this); form && form != this && !form->SetFocusedControl(this)) return;
      break;
    case WM_KILLFOCUS: break;
    default: break;
  }
  TControl::WndProc(m);
}

bool TWinControl::ReflectToChild(TMessage& m, HWND child) {
  TWinControl* c = FindControl(child);
  if (!c || c == this) return false;
  m.Result = c->Perform(CN_BASE + m.Msg, m.WParam, m.LParam);
  return true;
}

void TWinControl::Dispatch(TMessage& m) {
  if (!DispatchWinMessage(m)) TControl::Dispatch(m);
}

// One line per message; what no handler here takes goes on to TControl's dispatch.
bool TWinControl::DispatchWinMessage(TMessage& m) {
  switch (m.Msg) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL: return m.LParam && ReflectToChild(m, reinterpret_cast<HWND>(m.LParam));
    case WM_NOTIFY: return ReflectToChild(m, reinterpret_cast<NMHDR*>(m.LParam)->hwndFrom);
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return ReflectToChild(m, reinterpret_cast<HWND>(m.LParam));
    case WM_DRAWITEM: return ReflectToChild(m, reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam)->hwndItem);
    case WM_MEASUREITEM: return ReflectToChild(m, MeasuredItemWindow(m));
    case WM_DELETEITEM: return ReflectToChild(m, reinterpret_cast<DELETEITEMSTRUCT*>(m.LParam)->hwndItem);
    case WM_COMPAREITEM: return ReflectToChild(m, reinterpret_cast<COMPAREITEMSTRUCT*>(m.LParam)->hwndItem);
    case CN_CTLCOLORBTN:
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORLISTBOX:
    case CN_CTLCOLORSCROLLBAR:
    case CN_CTLCOLORSTATIC: CNCtlColor(m); return true;
    case WM_PAINT: PaintHandler(m); return true;
    case WM_ERASEBKGND: WMEraseBkgnd(m); return true;
    case WM_SIZE:
    case WM_MOVE:
    case WM_WINDOWPOSCHANGED: WMMove(m); return true;
    case WM_SETCURSOR: return WMSetCursor(m);
    case WM_MOUSELEAVE: WMMouseLeave(m); return true;
    case WM_CAPTURECHANGED: WMCaptureChanged(m); return true;
    case WM_WINDOWPOSCHANGING: WMWindowPosChanging(m); return true;
    case WM_CONTEXTMENU: return WMContextMenu(m);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return DoKeyDown(m);
    case WM_KEYUP:
    case WM_SYSKEYUP: return DoKeyUp(m);
    case WM_CHAR: return DoKeyPress(m);
    case WM_NCDESTROY: WMNCDestroy(m); return true;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN: CNKeyDown(m); return true;
    case CN_CHAR:
    case CN_SYSCHAR: CNChar(m); return true;
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
    // Every control hears which one has the focus now (default buttons follow it).
    case CM_FOCUSCHANGED: Broadcast(m); return true;
    case CM_ENTER: DoEnter(); return true;
    case CM_EXIT: DoExit(); return true;
    case CM_ENABLEDCHANGED: CMEnabledChanged(m); return true;
    case CM_VISIBLECHANGED: CMVisibleChanged(m); return true;
    case CM_SHOWINGCHANGED: CMShowingChanged(m); return true;
    case CM_TEXTCHANGED: Invalidate(); return true;
    case CM_FONTCHANGED: CMFontChanged(m); return true;
    case CM_COLORCHANGED: CMColorChanged(m); return true;
    case CM_SHOWHINTCHANGED: NotifyControls(CM_PARENTSHOWHINTCHANGED); return true;
    case CM_BIDIMODECHANGED:
      Invalidate();
      NotifyControls(CM_PARENTBIDIMODECHANGED);
      return true;
    case CM_RECREATEWND: CMRecreateWnd(m); return true;
    case CM_CTL3DCHANGED: NotifyControls(CM_PARENTCTL3DCHANGED); return true;
    case CM_PARENTCTL3DCHANGED: CMParentCtl3DChanged(m); return true;
    default: return false;
  }
}

HWND TWinControl::MeasuredItemWindow(const TMessage& m) {
  return GetDlgItem(handle_, reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam)->CtlID);
}

void TWinControl::CNCtlColor(TMessage& m) {
  HDC dc = reinterpret_cast<HDC>(m.WParam);
  SetTextColor(dc, ColorToRGB(font_->Color()));
  SetBkColor(dc, ColorToRGB(color_));
  m.Result = reinterpret_cast<LRESULT>(BrushHandle());
}

void TWinControl::WMEraseBkgnd(TMessage& m) {
  m.Result = 1;
  // Double buffered, the off-screen frame covers everything: the system's own erase
  // (not ours, which passes the context twice) would only make the screen flicker.
  if (DoubleBuffered && m.WParam != static_cast<WPARAM>(m.LParam)) return;
  HDC dc = reinterpret_cast<HDC>(m.WParam);
  RECT r;
  GetClientRect(handle_, &r);
  if (ParentBackground() && parent_ && parent_->handle_) {
    // Paint the parent's face under this control (and only there), then let it draw on top.
    int saved = SaveDC(dc);
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    OffsetWindowOrgEx(dc, left_, top_, nullptr);
    parent_->Perform(WM_ERASEBKGND, m.WParam, m.WParam);
    RestoreDC(dc, saved);
  } else {
    FillRect(dc, &r, BrushHandle());
  }
}

void TWinControl::WMMove(TMessage& m) {
  DefaultHandler(m);
  UpdateBounds();
}

// The screen's cursor wins, then the cursor of the graphic child under the mouse, then
// this control's; crDefault leaves the system's.
bool TWinControl::WMSetCursor(TMessage& m) {
  if (LOWORD(m.LParam) != HTCLIENT || reinterpret_cast<HWND>(m.WParam) != handle_) return false;
  POINT p;
  GetCursorPos(&p);
  TControl* c = ControlAtPos(ScreenToClient(p), false);
  TCursor cursor = Screen ? Screen->Cursor() : crDefault;
  if (cursor == crDefault) cursor = c && c->Cursor() != crDefault ? c->Cursor() : cursor_;
  if (cursor == crDefault || !Screen) return false;
  ::SetCursor(Screen->Cursors(cursor));
  m.Result = 1;
  return true;
}

// The pointer left this window, or went into a child window. A control with a window of its
// own below this one tracks the pointer itself (the system may tell this window only after
// the child took the pointer), so only a control this window carries lets go here.
void TWinControl::WMMouseLeave(TMessage&) {
  const bool carried = mouseControl == this ||
                       (mouseControl && !dynamic_cast<TWinControl*>(mouseControl) && mouseControl->parent_ == this);
  if (carried) SetMouseControl(nullptr);
}

void TWinControl::WMCaptureChanged(TMessage& m) {
  // Another window took the mouse: a control that held it through this window lets go.
  if (captureControl && (captureControl == this || captureControl->parent_ == this)) captureControl = nullptr;
  DefaultHandler(m);
}

void TWinControl::WMWindowPosChanging(TMessage& m) {
  auto* pos = reinterpret_cast<WINDOWPOS*>(m.LParam);
  if (!(pos->flags & SWP_NOSIZE)) constraints_->Apply(pos->cx, pos->cy);
  DefaultHandler(m);
}

// The popup menu comes up where the mouse is, or (from the keyboard) at the top left.
bool TWinControl::WMContextMenu(TMessage& m) {
  if (!popupMenu_ || !popupMenu_->AutoPopup()) return false;
  POINT p = PointOf(m.LParam);
  if (p.x == -1 && p.y == -1) p = ClientToScreen({0, 0});
  bool handled = false;
  OnContextPopup(this, ScreenToClient(p), handled);
  if (!handled) {
    popupMenu_->SetPopupComponent(this);
    popupMenu_->Popup(p.x, p.y);
  }
  m.Result = 1;
  return true;
}

void TWinControl::WMNCDestroy(TMessage& m) {
  DefaultHandler(m);
  RemovePropA(handle_, kControlProp);
  handle_ = nullptr;
  showing_ = false;
}

namespace {
// The dialog code a control must answer to keep a navigation key to itself.
UINT WantedDialogCode(WPARAM key) {
  switch (key) {
    case VK_TAB: return DLGC_WANTTAB;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: return DLGC_WANTARROWS;
    case VK_RETURN:
    case VK_EXECUTE:
    case VK_ESCAPE:
    case VK_CANCEL: return DLGC_WANTALLKEYS;
    default: return 0;
  }
}
}  // namespace

// Shortcuts come before KeyDown: the popup menus up the chain, then the form's; then the
// form's dialog keys, unless the control wants the key itself. Result 1 swallows the key.
// Alt and F10 nobody on the form took are left to the control.
void TWinControl::CNKeyDown(TMessage& m) {
  m.Result = 1;
  TCustomForm* form = ParentForm();
  for (TControl* c = this; c; c = c->parent_)
    if (c->popupMenu_ && c->popupMenu_->IsShortCut(m)) return;
  if (form && form->IsShortCut(m)) return;
  if (form && IsFormMenuKey(m.WParam) && form->Perform(CM_DIALOGKEY, m.WParam, m.LParam) != 0) return;
  if (m.Msg == CN_KEYDOWN && form) {
    const UINT mask = WantedDialogCode(m.WParam);
    if (mask && Perform(CM_WANTSPECIALKEY, m.WParam, m.LParam) == 0 && (Perform(WM_GETDLGCODE) & mask) == 0 &&
        form->Perform(CM_DIALOGKEY, m.WParam, m.LParam) != 0)
      return;
  }
  m.Result = 0;
}

// Only the form's dialog characters (accelerators) are taken here; the key press itself
// fires once, when the character reaches the window as WM_CHAR. A character of a Unicode
// window beyond the 8-bit range is no accelerator.
void TWinControl::CNChar(TMessage& m) {
  m.Result = 0;
  if (m.WParam > 0xFF) return;
  bool wantsChars = m.Msg == CN_CHAR && (Perform(WM_GETDLGCODE) & DLGC_WANTCHARS);
  TCustomForm* form = ParentForm();
  if (!wantsChars && form && form->Perform(CM_DIALOGCHAR, m.WParam, m.LParam) != 0) m.Result = 1;
}

void TWinControl::CMEnabledChanged(TMessage&) {
  if (!enabled_ && parent_) RemoveFocus();
  if (handle_) EnableWindow(handle_, enabled_);
}

void TWinControl::CMVisibleChanged(TMessage&) {
  if (!visible_ && parent_) RemoveFocus();
  UpdateControlState();
  if (parent_) parent_->AlignControl(this);
}

void TWinControl::CMShowingChanged(TMessage&) {
  if (handle_)
    SetWindowPos(
        handle_, nullptr, 0, 0, 0, 0,
        SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (showing_ ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TWinControl::CMFontChanged(TMessage&) {
  if (handle_) SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font_->Handle()), TRUE);
  Invalidate();
  NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMColorChanged(TMessage&) {
  Invalidate();
  NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMParentCtl3DChanged(TMessage&) {
  if (!parentCtl3D_ || !parent_) return;
  SetCtl3D(parent_->Ctl3D());
  parentCtl3D_ = true;
}

void TWinControl::CMRecreateWnd(TMessage&) {
  bool hadFocus = Focused();
  DestroyHandle();
  UpdateControlState();
  if (hadFocus && handle_) ::SetFocus(handle_);
}

bool TWinControl::DoKeyDown(TMessage& m) {
  TCustomForm* form = ParentForm();
  if (form && form != this && form->KeyPreview && form->DoKeyDown(m)) return true;
  WORD key = static_cast<WORD>(m.WParam);
  KeyDown(key, KeyDataToShiftState(m.LParam));
  if (key == 0) return true;
  m.WParam = key;
  return false;
}

bool TWinControl::DoKeyUp(TMessage& m) {
  TCustomForm* form = ParentForm();
  if (form && form != this && form->KeyPreview && form->DoKeyUp(m)) return true;
  WORD key = static_cast<WORD>(m.WParam);
  KeyUp(key, KeyDataToShiftState(m.LParam));
  if (key == 0) return true;
  m.WParam = key;
  return false;
}

bool TWinControl::DoKeyPress(TMessage& m) {
  TCustomForm* form = ParentForm();
  if (form && form != this && form->KeyPreview && form->DoKeyPress(m)) return true;
  char key = static_cast<char>(m.WParam);
  KeyPress(key);
  if (key == 0) return true;
  // The character is the low word; the high word stays for those who keep data there.
  m.WParam = (m.WParam & ~WPARAM(0xFFFF)) | static_cast<unsigned char>(key);
  return false;
}

void TWinControl::KeyDown(WORD& key, TShiftState shift) { OnKeyDown(this, key, shift); }
void TWinControl::KeyUp(WORD& key, TShiftState shift) { OnKeyUp(this, key, shift); }
void TWinControl::KeyPress(char& key) { OnKeyPress(this, key); }
