// A windowed control's own window: making and destroying it, painting, bounds and text.
#include "Controls.h"

#include <algorithm>

#include "ControlsInternal.h"
#include "Forms.h"

using namespace controls_internal;

// ---- TWinControl --------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TWinControl)

void TWinControl::Publish(TPublisher<TWinControl>& p) {
  p.Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop);
  p.Property("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder).Default(-1);
  p.Property("BorderWidth", &TWinControl::BorderWidth, &TWinControl::SetBorderWidth).Default(0);
  // DoubleBuffered is a plain field with no setter: PaintHandler reads it at each paint, so a new
  // value counts from the next one.
  p.Property("DoubleBuffered", &TWinControl::DoubleBuffered).Default(false);
  p.Property("ParentBackground", &TWinControl::ParentBackground, &TWinControl::SetParentBackground);
  p.Property("Ctl3D", &TWinControl::Ctl3D, &TWinControl::SetCtl3D).Stored(&TWinControl::OwnCtl3D);
  p.Property("ParentCtl3D", &TWinControl::ParentCtl3D, &TWinControl::SetParentCtl3D).Default(true);
  p.Event("OnKeyDown", &TWinControl::OnKeyDown);
  p.Event("OnKeyUp", &TWinControl::OnKeyUp);
  p.Event("OnKeyPress", &TWinControl::OnKeyPress);
  p.Event("OnEnter", &TWinControl::OnEnter);
  p.Event("OnExit", &TWinControl::OnExit);
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  // The state is set before anything is taken apart, so whatever the steps below call can tell
  // that the control is going. The form drops its focus reference next, while this object is still
  // whole.
  SetState(csDestroying, true);
  if (TCustomForm* form = GetFocusForm(this); form && form != this) form->DefocusControl(this, true);
  // The base destructor's RemoveControl sees a plain control, which no tab list holds: the
  // windowed one leaves its parent's tab order here, or the list keeps a freed pointer.
  if (parent_) std::erase(parent_->tabList_, this);
  // Children go first: owned ones are freed by their owner, the rest leave this parent.
  while (!controls_.empty()) {
    // Taken from the back until the list is empty: RemoveControl has to shrink controls_, or the
    // loop would not end.
    TControl* c = controls_.back();
    RemoveControl(c);
  }
  DestroyHandle();
  if (brush_) DeleteObject(brush_);
}

HWND TWinControl::Handle() {
  HandleNeeded();
  return handle_;
}

// Ancestors get their windows first, since a child window cannot be made without a parent window.
// CreateHandle tests handle_ again, so a window made in the meantime is not made twice.
void TWinControl::HandleNeeded() {
  if (handle_) return;
  if (parent_) parent_->HandleNeeded();
  CreateHandle();
}

// Hosts the control in a window that belongs to no TWinControl. It counts only without a parent
// control; with one, the call changes nothing. A null window takes the control's own window away.
void TWinControl::SetParentWindow(HWND wnd) {
  if (parent_ || wnd == parentWindow_) return;
  parentWindow_ = wnd;
  if (handle_) {
    if (wnd) ::SetParent(handle_, wnd);
    else DestroyHandle();
  }
  UpdateShowing();
}

void TWinControl::CreateParams(TCreateParams& params) {
  params.Caption = text_;
  params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (ControlStyle.Contains(csAcceptsControls)) params.Style |= WS_CLIPCHILDREN;
  if (!enabled_) params.Style |= WS_DISABLED;
  if (tabStop_) params.Style |= WS_TABSTOP;
  params.X = left_;
  params.Y = top_;
  params.Width = width_;
  params.Height = height_;
  // Asking the parent for Handle() makes its window if there is none yet. With neither a parent
  // nor a parentWindow_ this stays null, and CreateWnd throws for a WS_CHILD style.
  params.WndParent = parent_ ? parent_->Handle() : parentWindow_;
  params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  // This default also serves as a mark: PaintHandler compares defWndProc_ with DefWindowProcA to
  // tell whether a system control does the drawing.
  params.WindowClass.lpfnWndProc = DefWindowProcA;
  params.WindowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  params.WinClassName = ClassName();
}

// Bases the window on a system control class, looked up among the system's classes first and then
// in this module's. The class's own procedure comes along in wc and ends up in defWndProc_. The
// redraw styles already asked for are kept, while the device context and global class styles are
// dropped from the copy.
void TWinControl::CreateSubClass(TCreateParams& params, const char* controlClassName) {
  WNDCLASSA wc{};
  if (!GetClassInfoA(nullptr, controlClassName, &wc)) GetClassInfoA(ClasslibInstance(), controlClassName, &wc);
  DWORD keep = params.WindowClass.style & (CS_VREDRAW | CS_HREDRAW);
  params.WindowClass = wc;
  params.WindowClass.style = (wc.style & ~(CS_OWNDC | CS_CLASSDC | CS_PARENTDC | CS_GLOBALCLASS)) | keep;
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  if ((params.Style & WS_CHILD) && !params.WndParent)
    throw EInvalidOperation("Control '" + Name() + "' has no parent window");
  // Kept before the class is registered with ClasslibWindowProc in its place, because the
  // registered class no longer tells which procedure stood behind it.
  defWndProc_ = params.WindowClass.lpfnWndProc;
  HINSTANCE instance = ClasslibInstance();
  WNDCLASSA existing{};
  bool registered = GetClassInfoA(instance, params.WinClassName.c_str(), &existing);
  // The class is registered at the first window of its name and reused afterwards. A class of that
  // name with another window procedure is replaced, since its windows' messages would not reach
  // ClasslibWindowProc.
  if (!registered || existing.lpfnWndProc != ClasslibWindowProc) {
    if (registered) UnregisterClassA(params.WinClassName.c_str(), instance);
    WNDCLASSA wc = params.WindowClass;
    wc.lpfnWndProc = ClasslibWindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = params.WinClassName.c_str();
    if (!RegisterClassA(&wc)) RaiseLastOSError();
  }
  {
    // CreateWindowExA sends messages before it returns, when the window need not carry
    // kControlProp yet. creatingControl names the control for that time, and the guard clears it
    // even if creation throws.
    creatingControl = this;
    TScopeGuard done([] { creatingControl = nullptr; });
    CreateWindowHandle(params);
  }
  if (!handle_) RaiseLastOSError();
  // A new window starts with the system's font, so the control's own font has to be sent once the
  // handle exists.
  SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font_->Handle()), 0);
}

void TWinControl::CreateWindowHandle(const TCreateParams& p) {
  // A child's identifier comes with its creation: owner-drawn controls ask their parent to
  // measure items (WM_MEASUREITEM, found by identifier) before CreateWindowEx returns.
  HMENU id = (p.Style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextControlId++)) : nullptr;
  HWND wnd = CreateWindowExA(p.ExStyle, p.WinClassName.c_str(), p.Caption.c_str(), p.Style, p.X, p.Y, p.Width, p.Height,
                             p.WndParent, id, ClasslibInstance(), p.Param);
  // handle_ may have been filled in while CreateWindowExA was still running; then it is left as it
  // is.
  if (wnd && !handle_) {
    handle_ = wnd;
    SetPropA(wnd, kControlProp, this);
  }
}

void TWinControl::CreateHandle() {
  if (handle_) return;
  CreateWnd();
  // The system links a new child window anywhere among its siblings: it goes where its
  // place in the parent's list says, under the windowed siblings listed after it.
  if (parent_)
    SetWindowPos(handle_, parent_->PrecedingWindow(this), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Windowed children that already had windows keep their z-order under the new one.
  for (TControl* c : controls_)
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->handle_)
      SetWindowPos(w->handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The window may have come out with another position or size than asked for, so the fields are
  // read back from it.
  UpdateBounds();
}

// Later in controls_ means nearer the top. The result is the nearest later sibling that has a
// window, for use as SetWindowPos's insert-after window. With A, B, C in the list and B being
// made, C's window is returned and B goes just under it; if C has none, B goes to the top.
HWND TWinControl::PrecedingWindow(TWinControl* control) const {
  auto after = std::find(controls_.begin(), controls_.end(), control);
  if (after == controls_.end()) return HWND_TOP;
  for (++after; after != controls_.end(); ++after)
    if (auto* w = dynamic_cast<TWinControl*>(*after); w && w->handle_) return w->handle_;
  return HWND_TOP;
}

void TWinControl::DestroyChildHandles() {
  for (TControl* c : controls_)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
}

// Children come first: the system destroys child windows along with their parent, and each child
// must read its text from its window before that. csDestroyingHandle marks the whole span.
void TWinControl::DestroyHandle() {
  if (!handle_) return;
  ControlState.Include(csDestroyingHandle);
  DestroyChildHandles();
  DestroyWnd();
  ControlState.Exclude(csDestroyingHandle);
}

void TWinControl::DestroyWnd() {
  // The text is read while the window still exists; once handle_ is null, GetText answers from
  // text_.
  savedText_ = GetText();
  text_ = savedText_;
  DestroyWindowHandle();
}

void TWinControl::DestroyWindowHandle() {
  HWND wnd = handle_;
  showing_ = false;
  if (wnd) {
    DestroyWindow(wnd);
    // If the window outlived the call, it must not keep a pointer to this control.
    if (IsWindow(wnd)) RemovePropA(wnd, kControlProp);
  }
  handle_ = nullptr;
}

void TWinControl::RecreateWnd() {
  if (handle_) Perform(CM_RECREATEWND);
}

// The brush is cached with the color it was made for and made anew when color_ differs. The
// control owns it: callers must not delete it, nor keep it across a color change, as the next call
// frees the old one.
HBRUSH TWinControl::BrushHandle() {
  if (!brush_ || brushColor_ != color_) {
    if (brush_) DeleteObject(brush_);
    brush_ = CreateSolidBrush(ColorToRGB(color_));
    brushColor_ = color_;
  }
  return brush_;
}

// Passes the context in WParam, so that the default painting draws there and does not begin a
// paint of its own.
void TWinControl::PaintWindow(HDC dc) {
  TMessage m{WM_PAINT, reinterpret_cast<WPARAM>(dc), 0, 0};
  DefaultHandler(m);
}

// Paints the visible children without windows, in list order, so later ones cover earlier ones.
// Painting starts at first, or at the beginning when it is null; a first that is not in the list
// paints nothing.
void TWinControl::PaintControls(HDC dc, TControl* first) {
  auto it = first ? std::find(controls_.begin(), controls_.end(), first) : controls_.begin();
  for (; it != controls_.end(); ++it) {
    TControl* c = *it;
    if (dynamic_cast<TWinControl*>(c) || !c->visible_) continue;
    RECT r = c->BoundsRect(), clip;
    if (GetClipBox(dc, &clip) != NULLREGION && !IntersectRect(&clip, &clip, &r)) continue;
    int saved = SaveDC(dc);
    // Moves the origin so that the child draws from 0,0: for a child at 10,20 the origin shifts by
    // -10,-20 and its 0,0 lands on the parent's 10,20. RestoreDC undoes this and the clipping
    // before the next child.
    OffsetWindowOrgEx(dc, -c->left_, -c->top_, nullptr);
    IntersectClipRect(dc, 0, 0, c->width_, c->height_);
    c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    RestoreDC(dc, saved);
  }
}

// Takes one of three ways. A context given in WParam is painted on directly, without BeginPaint. A
// system control with no visible graphic children and no double buffering does its whole WM_PAINT
// itself. Otherwise BeginPaint supplies the context, and the window's own picture comes before the
// graphic children on top of it.
void TWinControl::PaintHandler(TMessage& m) {
  bool hasGraphics = std::any_of(controls_.begin(), controls_.end(),
                                 [](TControl* c) { return !dynamic_cast<TWinControl*>(c) && c->visible_; });
  if (m.WParam) {
    HDC dc = reinterpret_cast<HDC>(m.WParam);
    PaintWindow(dc);
    PaintControls(dc, nullptr);
    return;
  }
  if (!hasGraphics && !DoubleBuffered && defWndProc_ != DefWindowProcA) {
    DefaultHandler(m);
    return;
  }
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(handle_, &ps);
  if (DoubleBuffered) {
    // Paint into a memory bitmap first so the screen never shows half a frame.
    RECT r;
    GetClientRect(handle_, &r);
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, std::max<LONG>(r.right, 1), std::max<LONG>(r.bottom, 1));
    HGDIOBJ old = SelectObject(mem, bmp);
    // The new bitmap has no defined content, so the background is drawn into it first.
    Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem), reinterpret_cast<LPARAM>(mem));
    PaintWindow(mem);
    PaintControls(mem, nullptr);
    BitBlt(dc, 0, 0, r.right, r.bottom, mem, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
    // first.
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
  } else {
    PaintWindow(dc);
    PaintControls(dc, nullptr);
  }
  EndPaint(handle_, &ps);
}

// Draws the control and its windowed children on any context, with its top left corner at x,y. The
// graphic children come with WM_PAINT through PaintHandler; the visible windowed ones are drawn
// here by recursion, each offset within its parent.
void TWinControl::PaintTo(HDC dc, int x, int y) {
  int saved = SaveDC(dc);
  OffsetWindowOrgEx(dc, -x, -y, nullptr);
  IntersectClipRect(dc, 0, 0, width_, height_);
  // A system control's painting may leave the context clipped to its text: the children
  // are painted on the context as it was.
  const int own = SaveDC(dc);
  Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dc));
  Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  RestoreDC(dc, own);
  for (TControl* c : controls_)
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->visible_) w->PaintTo(dc, c->left_, c->top_);
  RestoreDC(dc, saved);
}

// Copies the window's real place into the fields, the opposite way to SetBounds. Nothing is sent
// back to the window, so the two do not chase each other.
void TWinControl::UpdateBounds() {
  if (!handle_) return;
  RECT r;
  GetWindowRect(handle_, &r);
  if (GetWindowLongA(handle_, GWL_STYLE) & WS_CHILD) {
    // GetWindowRect gives screen coordinates, while left_ and top_ of a child count from its
    // parent's client area. The rectangle is mapped as two points.
    HWND parent = GetParent(handle_);
    if (parent) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  }
  int w = r.right - r.left, h = r.bottom - r.top;
  // A minimized window reports the place of its icon, which must not overwrite the normal bounds.
  if (IsIconic(handle_)) return;
  if (r.left == left_ && r.top == top_ && w == width_ && h == height_) return;
  bool resized = w != width_ || h != height_;
  left_ = r.left;
  top_ = r.top;
  width_ = w;
  height_ = h;
  if (resized) {
    Realign();
    Resize();
  }
}

void TWinControl::SetWindowBounds() {
  if (handle_) SetWindowPos(handle_, nullptr, left_, top_, width_, height_, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  if (!CheckNewSize(width, height)) return;
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  bool resized = width != width_ || height != height_;
  // The fields are set before the window moves, so an UpdateBounds that follows finds the same
  // numbers and does not lay out a second time.
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  SetWindowBounds();
  // Sized by a description: the children's anchors count from the loaded size.
  if (resized && ComponentState().Contains(csLoading)) oldParentWidth_ = oldParentHeight_ = -1;
  // The parent lays out again: aligned siblings, and the ranges of a scrolling parent.
  if (parent_) parent_->AlignControl(this);
  // Of no size it is seen no more, as when hidden: the keys typed next must not reach it.
  if (resized && (width <= 0 || height <= 0) && parent_) RemoveFocus();
  // While loading, the layout and the resize notice are held back.
  if (resized && !ComponentState().Contains(csLoading)) {
    Realign();
    Resize();
  }
}

RECT TWinControl::ClientRect() {
  if (handle_) {
    RECT r;
    GetClientRect(handle_, &r);
    return r;
  }
  return TControl::ClientRect();
}

void TWinControl::SetText(const std::string& s) {
  if (s == GetText()) return;
  text_ = s;
  if (handle_) SetWindowTextA(handle_, s.c_str());
  Perform(CM_TEXTCHANGED);
}

// The window holds the current text once it exists, since a user may have typed in it; text_
// answers only without one.
std::string TWinControl::GetText() const {
  if (!handle_) return text_;
  int n = GetWindowTextLengthA(handle_);
  // The length leaves out the closing zero, so the buffer has one place more: for "abc" n is 3,
  // the buffer 4, and the string is cut back to 3.
  std::string s(static_cast<size_t>(n) + 1, '\0');
  n = GetWindowTextA(handle_, s.data(), n + 1);
  s.resize(static_cast<size_t>(std::max(n, 0)));
  return s;
}

void TWinControl::Invalidate() {
  // An opaque control covers its whole area itself, so the background is not erased first, which
  // would flicker.
  if (handle_) InvalidateRect(handle_, nullptr, !ControlStyle.Contains(csOpaque));
}

void TWinControl::Update() {
  if (handle_) UpdateWindow(handle_);
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

void TWinControl::SetEnabled(bool v) { TControl::SetEnabled(v); }

void TWinControl::SetParentBackground(bool v) {
  if (v) ControlStyle.Include(csParentBackground);
  else ControlStyle.Exclude(csParentBackground);
  Invalidate();
}

void TWinControl::SetCtl3D(bool v) {
  // Setting a value of its own ends following the parent, even when the value is the one already
  // held.
  parentCtl3D_ = false;
  if (v == ctl3D_) return;
  ctl3D_ = v;
  Perform(CM_CTL3DCHANGED);
}

void TWinControl::SetParentCtl3D(bool v) {
  if (v == parentCtl3D_) return;
  parentCtl3D_ = v;
  // Only turning it on asks for the parent's value; turning it off keeps the present ctl3D_.
  if (v) Perform(CM_PARENTCTL3DCHANGED);
}

void TWinControl::SetBorderWidth(int v) {
  if (v == borderWidth_) return;
  borderWidth_ = v;
  // The border change is announced first, then the children are laid out and the area redrawn.
  Perform(CM_BORDERCHANGED);
  Realign();
  Invalidate();
}
