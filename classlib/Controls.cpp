#include "Controls.h"

#include <windowsx.h>

#include <algorithm>

#include "ActnList.h"
#include "Forms.h"
#include "Menus.h"

HWND ApplicationHandle = nullptr;

namespace {
const char kControlProp[] = "ClasslibControl";
// The control whose window CreateWindowEx is making: its first messages come before the
// window knows its control.
thread_local TWinControl* creatingControl = nullptr;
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
// The control (graphic or windowed) under the mouse, for CM_MOUSEENTER / CM_MOUSELEAVE.
TControl* mouseControl = nullptr;
// A graphic control that holds the mouse capture through its parent's window.
TControl* captureControl = nullptr;
int nextControlId = 100;

POINT PointOf(LPARAM l) { return {GET_X_LPARAM(l), GET_Y_LPARAM(l)}; }
LPARAM LParamOf(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

bool IsMouseMessage(UINT msg) { return msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST; }

// The mouse button messages as (button, down, double) rows.
struct ButtonRow {
  UINT Msg;
  TMouseButton Button;
  bool Down;
  bool Double;
};
constexpr ButtonRow kButtonRows[] = {
    {WM_LBUTTONDOWN, mbLeft, true, false},    {WM_LBUTTONUP, mbLeft, false, false},
    {WM_LBUTTONDBLCLK, mbLeft, true, true},   {WM_RBUTTONDOWN, mbRight, true, false},
    {WM_RBUTTONUP, mbRight, false, false},    {WM_RBUTTONDBLCLK, mbRight, true, true},
    {WM_MBUTTONDOWN, mbMiddle, true, false},  {WM_MBUTTONUP, mbMiddle, false, false},
    {WM_MBUTTONDBLCLK, mbMiddle, true, true},
};
const ButtonRow* ButtonRowOf(UINT msg) {
  for (const ButtonRow& r : kButtonRows)
    if (r.Msg == msg) return &r;
  return nullptr;
}

void SetMouseControl(TControl* control) {
  if (control == mouseControl) return;
  TControl* old = mouseControl;
  mouseControl = control;
  if (old) old->Perform(CM_MOUSELEAVE);
  if (control) control->Perform(CM_MOUSEENTER);
}
}  // namespace

HINSTANCE ClasslibInstance() { return GetModuleHandleA(nullptr); }

void HandleCaughtException(TObject* sender) {
  if (Application) Application->HandleException(sender);
}

// ---- Shift states -------------------------------------------------------------------------
TShiftState KeyDataToShiftState(LPARAM keyData) {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (keyData & 0x20000000) s.Include(ssAlt);
  return s;
}

TShiftState KeyboardStateToShiftState() {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

TShiftState MouseKeysToShiftState(WPARAM keys) {
  TShiftState s;
  if (keys & MK_SHIFT) s.Include(ssShift);
  if (keys & MK_CONTROL) s.Include(ssCtrl);
  if (keys & MK_LBUTTON) s.Include(ssLeft);
  if (keys & MK_RBUTTON) s.Include(ssRight);
  if (keys & MK_MBUTTON) s.Include(ssMiddle);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

// ---- TSizeConstraints ---------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TSizeConstraints)

void TSizeConstraints::Publish(TPublisher<TSizeConstraints>& p) {
  p.Property("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight).Default(0);
  p.Property("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth).Default(0);
  p.Property("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight).Default(0);
  p.Property("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth).Default(0);
}

void TSizeConstraints::Assign(TPersistent* source) {
  if (auto* c = dynamic_cast<TSizeConstraints*>(source)) {
    maxHeight_ = c->maxHeight_;
    maxWidth_ = c->maxWidth_;
    minHeight_ = c->minHeight_;
    minWidth_ = c->minWidth_;
    Changed();
    return;
  }
  TPersistent::Assign(source);
}

// A maximum below the minimum rises to it, as a minimum above the maximum raises it.
void TSizeConstraints::SetMaxHeight(int v) {
  maxHeight_ = v;
  if (v > 0 && v < minHeight_) minHeight_ = v;
  Changed();
}
void TSizeConstraints::SetMaxWidth(int v) {
  maxWidth_ = v;
  if (v > 0 && v < minWidth_) minWidth_ = v;
  Changed();
}
void TSizeConstraints::SetMinHeight(int v) {
  minHeight_ = v;
  if (maxHeight_ > 0 && v > maxHeight_) maxHeight_ = v;
  Changed();
}
void TSizeConstraints::SetMinWidth(int v) {
  minWidth_ = v;
  if (maxWidth_ > 0 && v > maxWidth_) maxWidth_ = v;
  Changed();
}

void TSizeConstraints::Apply(int& width, int& height) const {
  if (maxWidth_ > 0 && width > maxWidth_) width = maxWidth_;
  if (minWidth_ > 0 && width < minWidth_) width = minWidth_;
  if (maxHeight_ > 0 && height > maxHeight_) height = maxHeight_;
  if (minHeight_ > 0 && height < minHeight_) height = minHeight_;
}

void TSizeConstraints::Changed() {
  if (control_ && !control_->ComponentState().Contains(csLoading))
    control_->SetBounds(control_->Left(), control_->Top(), control_->Width(), control_->Height());
}

// ---- TControl -----------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TControl)

void TControl::Publish(TPublisher<TControl>& p) {
  p.Property("Left", &TControl::Left, &TControl::SetLeft);
  p.Property("Top", &TControl::Top, &TControl::SetTop);
  p.Property("Width", &TControl::Width, &TControl::SetWidth);
  p.Property("Height", &TControl::Height, &TControl::SetHeight);
  p.Property("Align", &TControl::Align, &TControl::SetAlign).Default(alNone);
  p.Property("Anchors", &TControl::Anchors, &TControl::SetAnchors).Default(TAnchors{akLeft, akTop});
  p.Property("Constraints", &TControl::Constraints, &TControl::SetConstraints);
  p.Property("AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).Default(false);
  p.Property("Caption", &TControl::Caption, &TControl::SetCaption);
  p.Property("Color", &TControl::Color, &TControl::SetColor);
  p.Property("Cursor", &TControl::Cursor, &TControl::SetCursor).Default(crDefault);
  p.Property("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true);
  p.Property("Font", &TControl::Font, &TControl::SetFont);
  p.Property("Hint", &TControl::Hint, &TControl::SetHint);
  p.Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor);
  p.Property("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true);
  p.Property("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).Default(true);
  p.Property("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
  p.Property("ShowHint", &TControl::ShowHint, &TControl::SetShowHint);
  p.Property("Visible", &TControl::Visible, &TControl::SetVisible).Default(true);
  p.Property("Action", &TControl::Action, &TControl::SetAction);
  p.Event("OnClick", &TControl::OnClick);
  p.Event("OnDblClick", &TControl::OnDblClick);
  p.Event("OnResize", &TControl::OnResize);
  p.Event("OnMouseDown", &TControl::OnMouseDown);
  p.Event("OnMouseUp", &TControl::OnMouseUp);
  p.Event("OnMouseMove", &TControl::OnMouseMove);
  p.Event("OnMouseEnter", &TControl::OnMouseEnter);
  p.Event("OnMouseLeave", &TControl::OnMouseLeave);
  p.Event("OnContextPopup", &TControl::OnContextPopup);
}

TControl::TControl(TComponent* owner)
    : TComponent(owner), constraints_(std::make_unique<TSizeConstraints>(this)), font_(std::make_unique<TFont>()) {
  WindowProc = [this](TMessage& m) { WndProc(m); };
  ControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  font_->OnChange = TNotifyEvent(this, &TControl::FontChanged);
}

TControl::~TControl() {
  if (mouseControl == this) mouseControl = nullptr;
  if (captureControl == this) captureControl = nullptr;
  if (Application && Application->HintControl() == this) Application->CancelHint();
  actionLink_.reset();
  if (parent_) parent_->RemoveControl(this);
}

LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
  TMessage m{msg, wParam, lParam, 0};
  WindowProc(m);
  return m.Result;
}

void TControl::WndProc(TMessage& m) {
  if (IsMouseMessage(m.Msg)) {
    if (m.Msg == WM_MOUSEMOVE && Application) Application->HintMouseMessage(this, m);
    if (const ButtonRow* row = ButtonRowOf(m.Msg); row && row->Button == mbLeft) {
      if (row->Down) {
        if (ControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
        if (ControlStyle.Contains(csClickEvents)) ControlState.Include(csClicked);
      } else {
        if (ControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
      }
    }
  }
  Dispatch(m);
}

void TControl::DoMouseDown(TMessage& m, TMouseButton button) {
  POINT p = PointOf(m.LParam);
  TShiftState shift = MouseKeysToShiftState(m.WParam);
  MouseDown(button, shift, p.x, p.y);
}

void TControl::DoMouseUp(TMessage& m, TMouseButton button) {
  POINT p = PointOf(m.LParam);
  bool click = button == mbLeft && ControlState.Contains(csClicked);
  if (button == mbLeft) ControlState.Exclude(csClicked);
  MouseUp(button, MouseKeysToShiftState(m.WParam), p.x, p.y);
  // A click counts only when the button comes up over the control.
  RECT r = ClientRect();
  if (click && PtInRect(&r, p)) Click();
}

void TControl::Dispatch(TMessage& m) {
  if (const ButtonRow* row = ButtonRowOf(m.Msg)) {
    // Controls over system windows that report double-clicks themselves (list and
    // combo boxes, buttons) have no click events here: OnDblClick fires once.
    if (row->Double && row->Button == mbLeft && ControlStyle.Contains(csClickEvents)) DblClick();
    if (row->Down) {
      DoMouseDown(m, row->Button);
    } else {
      DoMouseUp(m, row->Button);
    }
    if (!dynamic_cast<TWinControl*>(this)) return;
    DefaultHandler(m);
    return;
  }
  switch (m.Msg) {
    case WM_MOUSEMOVE: {
      POINT p = PointOf(m.LParam);
      HandleMouseTracking();
      MouseMove(MouseKeysToShiftState(m.WParam), p.x, p.y);
      if (dynamic_cast<TWinControl*>(this)) DefaultHandler(m);
      return;
    }
    case CM_MOUSEENTER:
      if (parent_) parent_->Perform(CM_MOUSEENTER, 0, m.LParam ? m.LParam : reinterpret_cast<LPARAM>(this));
      if (m.LParam == 0) {
        mouseInControl_ = true;
        OnMouseEnter(this);
      }
      return;
    case CM_MOUSELEAVE:
      if (parent_) parent_->Perform(CM_MOUSELEAVE, 0, m.LParam ? m.LParam : reinterpret_cast<LPARAM>(this));
      if (m.LParam == 0) {
        mouseInControl_ = false;
        OnMouseLeave(this);
      }
      return;
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
    case CM_COLORCHANGED:
    case CM_FONTCHANGED: Invalidate(); return;
    case CM_VISIBLECHANGED:
      if (parent_) parent_->Realign();
      Invalidate();
      return;
    case CM_PARENTFONTCHANGED:
      if (parentFont_ && parent_) {
        font_->Assign(parent_->Font());
        parentFont_ = true;
      }
      return;
    case CM_PARENTCOLORCHANGED:
      if (parentColor_ && parent_) {
        SetColor(parent_->Color());
        parentColor_ = true;
      }
      return;
    case CM_PARENTSHOWHINTCHANGED:
      if (parentShowHint_ && parent_) {
        SetShowHint(parent_->ShowHint());
        parentShowHint_ = true;
      }
      return;
    case CM_HITTEST: m.Result = HTCLIENT; return;
    case CM_HINTSHOW: m.Result = 0; return;
    case CM_ACTIONEXECUTE:
    case CM_ACTIONUPDATE: m.Result = 0; return;
    default: DefaultHandler(m);
  }
}

void TControl::DefaultHandler(TMessage& m) { m.Result = 0; }

void TControl::HandleMouseTracking() {
  SetMouseControl(this);
  // Hear of the mouse leaving the window that carries this control.
  HWND wnd = nullptr;
  if (auto* w = dynamic_cast<TWinControl*>(this)) wnd = w->Handle();
  else if (parent_) wnd = parent_->Handle();
  TRACKMOUSEEVENT t{sizeof(t), TME_LEAVE, wnd, 0};
  TrackMouseEvent(&t);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  OnMouseDown(this, button, shift, x, y);
}
void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) { OnMouseUp(this, button, shift, x, y); }
void TControl::MouseMove(TShiftState shift, int x, int y) { OnMouseMove(this, shift, x, y); }

void TControl::Click() {
  // The action's handler replaces the control's own click, as the platform does.
  // A handler of the control's own comes first; else the action runs.
  if (OnClick && actionLink_ && !(OnClick == actionLink_->Action()->OnExecute)) OnClick(this);
  else if (actionLink_) actionLink_->Execute(this);
  else OnClick(this);
}

void TControl::DblClick() { OnDblClick(this); }

bool TControl::IsAccel(char key, const std::string& caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return std::toupper(static_cast<unsigned char>(caption[i + 1])) == std::toupper(static_cast<unsigned char>(key));
  }
  return false;
}

TCustomForm* TControl::ParentForm() const { return GetParentForm(const_cast<TControl*>(this)); }

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (parent_) parent_->RemoveControl(this);
  if (parent) parent->InsertControl(this);
}

TComponent* TControl::GetParentComponent() const { return parent_; }

void TControl::SetParentComponent(TComponent* parent) {
  if (auto* w = dynamic_cast<TWinControl*>(parent)) SetParent(w);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  constraints_->Apply(width, height);
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  bool resized = width != width_ || height != height_;
  Invalidate();
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Invalidate();
  // The parent lays out again: aligned siblings, and the ranges of a scrolling parent.
  if (parent_) parent_->Realign();
  if (resized && !ComponentState().Contains(csLoading)) Resize();
}

RECT TControl::ClientRect() { return {0, 0, width_, height_}; }

void TControl::SetClientSize(int width, int height) {
  RECT r = ClientRect();
  SetBounds(left_, top_, width_ - r.right + width, height_ - r.bottom + height);
}

POINT TControl::ClientOrigin() {
  // A window knows where its client area lies, frames and captions included.
  if (auto* w = dynamic_cast<TWinControl*>(this); w && w->handle_) {
    POINT p{0, 0};
    ::ClientToScreen(w->handle_, &p);
    return p;
  }
  if (!parent_) return {left_, top_};
  POINT p = parent_->ClientOrigin();
  return {p.x + left_, p.y + top_};
}

POINT TControl::ClientToScreen(POINT p) {
  POINT o = ClientOrigin();
  return {p.x + o.x, p.y + o.y};
}

POINT TControl::ScreenToClient(POINT p) {
  POINT o = ClientOrigin();
  return {p.x - o.x, p.y - o.y};
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  if (align == alClient || align == alNone || align == alCustom) anchors_ = {akLeft, akTop};
  if (parent_) parent_->Realign();
}

void TControl::SetAnchors(TAnchors anchors) { anchors_ = anchors; }

void TControl::SetAutoSize(bool v) {
  if (v == autoSize_) return;
  autoSize_ = v;
  if (v) AdjustSize();
}

bool TControl::CanAutoSize(int&, int&) { return false; }

void TControl::AdjustSize() {
  if (!autoSize_ || ComponentState().Contains(csLoading)) return;
  int w = width_, h = height_;
  if (CanAutoSize(w, h)) SetBounds(left_, top_, w, h);
}

void TControl::AnchorMove(int oldW, int oldH, int newW, int newH) {
  if (align_ != alNone) return;
  int dw = newW - oldW, dh = newH - oldH;
  if (dw == 0 && dh == 0) return;
  int l = left_, t = top_, w = width_, h = height_;
  if (anchors_.Contains(akRight)) {
    if (anchors_.Contains(akLeft)) w += dw;
    else l += dw;
  } else if (!anchors_.Contains(akLeft)) {
    l += dw / 2;  // anchored to neither side: keeps its relative place
  }
  if (anchors_.Contains(akBottom)) {
    if (anchors_.Contains(akTop)) h += dh;
    else t += dh;
  } else if (!anchors_.Contains(akTop)) {
    t += dh / 2;
  }
  SetBounds(l, t, std::max(w, 0), std::max(h, 0));
}

void TControl::SetVisible(bool v) {
  if (v == visible_) return;
  VisibleChanging();
  visible_ = v;
  Perform(CM_VISIBLECHANGED, v);
}

bool TControl::Showing() const { return visible_ && parent_ && parent_->Showing(); }

void TControl::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  Perform(CM_ENABLEDCHANGED);
}

void TControl::SetText(const std::string& s) {
  if (s == text_) return;
  text_ = s;
  Perform(CM_TEXTCHANGED);
}

void TControl::SetColor(TColor c) {
  parentColor_ = false;
  if (c == color_) return;
  color_ = c;
  Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool v) {
  parentColor_ = v;
  if (v && parent_) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::FontChanged(TObject*) {
  parentFont_ = false;
  Perform(CM_FONTCHANGED);
}

void TControl::SetParentFont(bool v) {
  parentFont_ = v;
  if (v && parent_) Perform(CM_PARENTFONTCHANGED);
}

void TControl::SetCursor(TCursor c) {
  if (c == cursor_) return;
  cursor_ = c;
  Perform(CM_CURSORCHANGED);
}

void TControl::SetShowHint(bool v) {
  parentShowHint_ = false;
  if (v == showHint_) return;
  showHint_ = v;
  Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool v) {
  parentShowHint_ = v;
  if (v && parent_) Perform(CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
  if (popupMenu_) popupMenu_->RemoveFreeNotification(this);
  popupMenu_ = menu;
  if (menu) menu->FreeNotification(this);
}

bool TControl::MouseCapture() { return CaptureControl() == this; }

void TControl::SetMouseCapture(bool v) {
  if (v == MouseCapture()) return;
  if (v) {
    if (auto* w = dynamic_cast<TWinControl*>(this)) SetCapture(w->Handle());
    else if (parent_) SetCapture(parent_->Handle());
    captureControl = this;
  } else {
    captureControl = nullptr;
    ReleaseCapture();
  }
}

TBasicAction* TControl::Action() const { return actionLink_ ? actionLink_->Action() : nullptr; }

void TControl::SetAction(TBasicAction* action) {
  if (!action) {
    actionLink_.reset();
    ControlStyle.Exclude(csActionClient);
    return;
  }
  ControlStyle.Include(csActionClient);
  if (!actionLink_) actionLink_ = std::make_unique<TControlActionLink>(this);
  actionLink_->SetAction(action);
  actionLink_->OnChange = [this](TObject* sender) { ActionChange(sender, false); };
  ActionChange(action, ComponentState().Contains(csLoading));
  action->FreeNotification(this);
}

void TControl::ActionChange(TObject* sender, bool checkDefaults) {
  auto* a = dynamic_cast<TCustomAction*>(sender);
  if (!a) return;
  if (!checkDefaults || Caption().empty()) SetCaption(a->Caption());
  if (!checkDefaults || enabled_) SetEnabled(a->Enabled());
  if (!checkDefaults || hint_.empty()) SetHint(a->Hint());
  if (!checkDefaults || visible_) SetVisible(a->Visible());
  if (!checkDefaults || !OnClick) OnClick = a->OnExecute;
}

void TControl::InitiateAction() {
  if (actionLink_) actionLink_->Update();
}

void TControl::Invalidate() {
  if (parent_ && parent_->HandleAllocated() && visible_) {
    RECT r = BoundsRect();
    InvalidateRect(parent_->handle_, &r, !ControlStyle.Contains(csOpaque));
  }
}

void TControl::Update() {
  if (parent_) parent_->Update();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::BringToFront() {
  if (parent_) {
    auto& list = parent_->controls_;
    list.erase(std::find(list.begin(), list.end(), this));
    list.push_back(this);
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated())
      SetWindowPos(w->handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Invalidate();
  }
}

void TControl::SendToBack() {
  if (parent_) {
    auto& list = parent_->controls_;
    list.erase(std::find(list.begin(), list.end(), this));
    list.insert(list.begin(), this);
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated())
      SetWindowPos(w->handle_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Invalidate();
  }
}

void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == popupMenu_) popupMenu_ = nullptr;
  if (actionLink_ && component == actionLink_->Action()) SetAction(nullptr);
}

void TControl::Loaded() {
  TComponent::Loaded();
  if (parent_ && parentFont_) Perform(CM_PARENTFONTCHANGED);
  if (parent_ && parentColor_) Perform(CM_PARENTCOLORCHANGED);
  if (parent_ && parentShowHint_) Perform(CM_PARENTSHOWHINTCHANGED);
  AdjustSize();
}

TControl* CaptureControl() {
  if (captureControl) return captureControl;
  return TWinControl::FindControl(GetCapture());
}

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
  return wnd ? static_cast<TWinControl*>(GetPropA(wnd, kControlProp)) : nullptr;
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

// ---- TWinControl --------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TWinControl)

void TWinControl::Publish(TPublisher<TWinControl>& p) {
  p.Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop);
  p.Property("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder).Default(-1);
  p.Property("BorderWidth", &TWinControl::BorderWidth, &TWinControl::SetBorderWidth).Default(0);
  p.Property("DoubleBuffered", &TWinControl::DoubleBuffered).Default(false);
  p.Property("ParentBackground", &TWinControl::ParentBackground, &TWinControl::SetParentBackground);
  p.Event("OnKeyDown", &TWinControl::OnKeyDown);
  p.Event("OnKeyUp", &TWinControl::OnKeyUp);
  p.Event("OnKeyPress", &TWinControl::OnKeyPress);
  p.Event("OnEnter", &TWinControl::OnEnter);
  p.Event("OnExit", &TWinControl::OnExit);
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  SetState(csDestroying, true);
  if (TCustomForm* form = ParentForm(); form && form != this) form->DefocusControl(this, true);
  // Children go first: owned ones are freed by their owner, the rest leave this parent.
  while (!controls_.empty()) {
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

void TWinControl::HandleNeeded() {
  if (handle_) return;
  if (parent_) parent_->HandleNeeded();
  CreateHandle();
}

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
  params.WndParent = parent_ ? parent_->Handle() : parentWindow_;
  params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  params.WindowClass.lpfnWndProc = DefWindowProcA;
  params.WindowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  params.WinClassName = ClassName();
}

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
  defWndProc_ = params.WindowClass.lpfnWndProc;
  HINSTANCE instance = ClasslibInstance();
  WNDCLASSA existing{};
  bool registered = GetClassInfoA(instance, params.WinClassName.c_str(), &existing);
  if (!registered || existing.lpfnWndProc != ClasslibWindowProc) {
    if (registered) UnregisterClassA(params.WinClassName.c_str(), instance);
    WNDCLASSA wc = params.WindowClass;
    wc.lpfnWndProc = ClasslibWindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = params.WinClassName.c_str();
    if (!RegisterClassA(&wc)) RaiseLastOSError();
  }
  creatingControl = this;
  try {
    CreateWindowHandle(params);
  } catch (...) {
    creatingControl = nullptr;
    throw;
  }
  creatingControl = nullptr;
  if (!handle_) RaiseLastOSError();
  SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font_->Handle()), 0);
}

void TWinControl::CreateWindowHandle(const TCreateParams& p) {
  // A child's identifier comes with its creation: owner-drawn controls ask their parent to
  // measure items (WM_MEASUREITEM, found by identifier) before CreateWindowEx returns.
  HMENU id = (p.Style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextControlId++)) : nullptr;
  HWND wnd = CreateWindowExA(p.ExStyle, p.WinClassName.c_str(), p.Caption.c_str(), p.Style, p.X, p.Y, p.Width, p.Height,
                             p.WndParent, id, ClasslibInstance(), p.Param);
  if (wnd && !handle_) {
    handle_ = wnd;
    SetPropA(wnd, kControlProp, this);
  }
}

void TWinControl::CreateHandle() {
  if (handle_) return;
  CreateWnd();
  // Windowed children that already had windows keep their z-order under the new one.
  for (TControl* c : controls_)
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->handle_)
      SetWindowPos(w->handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  UpdateBounds();
}

void TWinControl::DestroyChildHandles() {
  for (TControl* c : controls_)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
}

void TWinControl::DestroyHandle() {
  if (!handle_) return;
  ControlState.Include(csDestroyingHandle);
  DestroyChildHandles();
  DestroyWnd();
  ControlState.Exclude(csDestroyingHandle);
}

void TWinControl::DestroyWnd() {
  savedText_ = GetText();
  text_ = savedText_;
  DestroyWindowHandle();
}

void TWinControl::DestroyWindowHandle() {
  HWND wnd = handle_;
  showing_ = false;
  if (wnd) {
    DestroyWindow(wnd);
    if (IsWindow(wnd)) RemovePropA(wnd, kControlProp);
  }
  handle_ = nullptr;
}

void TWinControl::RecreateWnd() {
  if (handle_) Perform(CM_RECREATEWND);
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
  m.Result = CallWindowProcA(defWndProc_ ? defWndProc_ : DefWindowProcA, handle_, m.Msg, m.WParam, m.LParam);
}

void TWinControl::WndProc(TMessage& m) {
  if (IsMouseMessage(m.Msg) && m.Msg != WM_MOUSEWHEEL) {
    // Messages for graphic children go to them, in their own coordinates.
    TControl* target = captureControl && captureControl->parent_ == this ? captureControl : nullptr;
    if (!target && (GetCapture() == handle_ || GetCapture() == nullptr))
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
      if (TCustomForm* form = ParentForm(); form && form != this && !form->SetFocusedControl(this)) return;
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
  switch (m.Msg) {
    case WM_COMMAND:
      if (m.LParam && ReflectToChild(m, reinterpret_cast<HWND>(m.LParam))) return;
      break;
    case WM_NOTIFY:
      if (ReflectToChild(m, reinterpret_cast<NMHDR*>(m.LParam)->hwndFrom)) return;
      break;
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (m.LParam && ReflectToChild(m, reinterpret_cast<HWND>(m.LParam))) return;
      break;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      if (ReflectToChild(m, reinterpret_cast<HWND>(m.LParam))) return;
      break;
    case WM_DRAWITEM:
      if (ReflectToChild(m, reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam)->hwndItem)) return;
      break;
    case WM_MEASUREITEM:
      if (ReflectToChild(m, GetDlgItem(handle_, reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam)->CtlID))) return;
      break;
    case WM_DELETEITEM:
      if (ReflectToChild(m, reinterpret_cast<DELETEITEMSTRUCT*>(m.LParam)->hwndItem)) return;
      break;
    case WM_COMPAREITEM:
      if (ReflectToChild(m, reinterpret_cast<COMPAREITEMSTRUCT*>(m.LParam)->hwndItem)) return;
      break;
    case CN_CTLCOLORBTN:
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORLISTBOX:
    case CN_CTLCOLORSCROLLBAR:
    case CN_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(m.WParam);
      SetTextColor(dc, ColorToRGB(font_->Color()));
      SetBkColor(dc, ColorToRGB(color_));
      m.Result = reinterpret_cast<LRESULT>(BrushHandle());
      return;
    }
    case WM_PAINT: PaintHandler(m); return;
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(m.WParam);
      // Double buffered, the off-screen frame covers everything: the system's own erase
      // (not ours, which passes the context twice) would only make the screen flicker.
      if (DoubleBuffered && m.WParam != static_cast<WPARAM>(m.LParam)) {
        m.Result = 1;
        return;
      }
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
      m.Result = 1;
      return;
    }
    case WM_SIZE:
    case WM_MOVE:
    case WM_WINDOWPOSCHANGED:
      DefaultHandler(m);
      UpdateBounds();
      return;
    case WM_SETCURSOR:
      if (LOWORD(m.LParam) == HTCLIENT && reinterpret_cast<HWND>(m.WParam) == handle_) {
        POINT p;
        GetCursorPos(&p);
        TControl* c = ControlAtPos(ScreenToClient(p), false);
        TCursor cursor = Screen ? Screen->Cursor() : crDefault;
        if (cursor == crDefault) cursor = c && c->Cursor() != crDefault ? c->Cursor() : cursor_;
        if (cursor != crDefault && Screen) {
          ::SetCursor(Screen->Cursors(cursor));
          m.Result = 1;
          return;
        }
      }
      break;
    case WM_MOUSELEAVE:
      if (mouseControl && (mouseControl == this || ContainsControl(mouseControl))) SetMouseControl(nullptr);
      return;
    case WM_CAPTURECHANGED:
      // Another window took the mouse: a control that held it through this window lets go.
      if (captureControl && (captureControl == this || captureControl->parent_ == this)) captureControl = nullptr;
      DefaultHandler(m);
      return;
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(m.LParam);
      if (!(pos->flags & SWP_NOSIZE)) constraints_->Apply(pos->cx, pos->cy);
      DefaultHandler(m);
      return;
    }
    case WM_CONTEXTMENU:
      if (popupMenu_ && popupMenu_->AutoPopup()) {
        POINT p = PointOf(m.LParam);
        if (p.x == -1 && p.y == -1) p = ClientToScreen({0, 0});
        bool handled = false;
        OnContextPopup(this, ScreenToClient(p), handled);
        if (!handled) {
          popupMenu_->SetPopupComponent(this);
          popupMenu_->Popup(p.x, p.y);
        }
        m.Result = 1;
        return;
      }
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (DoKeyDown(m)) return;
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (DoKeyUp(m)) return;
      break;
    case WM_CHAR:
      if (DoKeyPress(m)) return;
      break;
    case WM_NCDESTROY:
      DefaultHandler(m);
      RemovePropA(handle_, kControlProp);
      handle_ = nullptr;
      showing_ = false;
      return;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN: {
      m.Result = 1;
      TCustomForm* form = ParentForm();
      // Shortcuts come before KeyDown: the popup menus up the chain, then the form's.
      for (TControl* c = this; c; c = c->parent_)
        if (c->popupMenu_ && c->popupMenu_->IsShortCut(m)) return;
      if (form && form->IsShortCut(m)) return;
      if (m.Msg == CN_KEYDOWN && form) {
        UINT mask = 0;
        switch (m.WParam) {
          case VK_TAB: mask = DLGC_WANTTAB; break;
          case VK_LEFT:
          case VK_RIGHT:
          case VK_UP:
          case VK_DOWN: mask = DLGC_WANTARROWS; break;
          case VK_RETURN:
          case VK_EXECUTE:
          case VK_ESCAPE:
          case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
          default: break;
        }
        if (mask && Perform(CM_WANTSPECIALKEY, m.WParam, m.LParam) == 0 && (Perform(WM_GETDLGCODE) & mask) == 0 &&
            form->Perform(CM_DIALOGKEY, m.WParam, m.LParam) != 0)
          return;
      }
      m.Result = 0;
      return;
    }
    case CN_CHAR:
    case CN_SYSCHAR: {
      TMessage copy{WM_CHAR, m.WParam, m.LParam, 0};
      m.Result = 1;
      if (m.Msg == CN_CHAR && DoKeyPress(copy)) return;
      bool wantsChars = m.Msg == CN_CHAR && (Perform(WM_GETDLGCODE) & DLGC_WANTCHARS);
      TCustomForm* form = ParentForm();
      if (!wantsChars && form && form->Perform(CM_DIALOGCHAR, m.WParam, m.LParam) != 0) return;
      if (m.Msg == CN_CHAR) m.WParam = copy.WParam;
      m.Result = 0;
      return;
    }
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR: Broadcast(m); return;
    case CM_FOCUSCHANGED:
      // Every control hears which one has the focus now (default buttons follow it).
      Broadcast(m);
      return;
    case CM_ENTER: DoEnter(); return;
    case CM_EXIT: DoExit(); return;
    case CM_ENABLEDCHANGED:
      if (!enabled_ && parent_) RemoveFocus();
      if (handle_) EnableWindow(handle_, enabled_);
      return;
    case CM_VISIBLECHANGED:
      if (!visible_ && parent_) RemoveFocus();
      UpdateControlState();
      if (parent_) parent_->Realign();
      return;
    case CM_SHOWINGCHANGED:
      if (handle_)
        SetWindowPos(
            handle_, nullptr, 0, 0, 0, 0,
            SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (showing_ ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
      return;
    case CM_TEXTCHANGED: Invalidate(); return;
    case CM_FONTCHANGED:
      if (handle_) SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font_->Handle()), TRUE);
      Invalidate();
      NotifyControls(CM_PARENTFONTCHANGED);
      return;
    case CM_COLORCHANGED:
      Invalidate();
      NotifyControls(CM_PARENTCOLORCHANGED);
      return;
    case CM_SHOWHINTCHANGED: NotifyControls(CM_PARENTSHOWHINTCHANGED); return;
    case CM_RECREATEWND: {
      bool hadFocus = Focused();
      DestroyHandle();
      UpdateControlState();
      if (hadFocus && handle_) ::SetFocus(handle_);
      return;
    }
    default: break;
  }
  TControl::Dispatch(m);
}

void TWinControl::RemoveFocus() {
  if (TCustomForm* form = ParentForm()) form->DefocusControl(this, false);
}

HBRUSH TWinControl::BrushHandle() {
  if (!brush_ || brushColor_ != color_) {
    if (brush_) DeleteObject(brush_);
    brush_ = CreateSolidBrush(ColorToRGB(color_));
    brushColor_ = color_;
  }
  return brush_;
}

void TWinControl::PaintWindow(HDC dc) {
  TMessage m{WM_PAINT, reinterpret_cast<WPARAM>(dc), 0, 0};
  DefaultHandler(m);
}

void TWinControl::PaintControls(HDC dc, TControl* first) {
  auto it = first ? std::find(controls_.begin(), controls_.end(), first) : controls_.begin();
  for (; it != controls_.end(); ++it) {
    TControl* c = *it;
    if (dynamic_cast<TWinControl*>(c) || !c->visible_) continue;
    RECT r = c->BoundsRect(), clip;
    if (GetClipBox(dc, &clip) != NULLREGION && !IntersectRect(&clip, &clip, &r)) continue;
    int saved = SaveDC(dc);
    OffsetWindowOrgEx(dc, -c->left_, -c->top_, nullptr);
    IntersectClipRect(dc, 0, 0, c->width_, c->height_);
    c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    RestoreDC(dc, saved);
  }
}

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
    Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem), reinterpret_cast<LPARAM>(mem));
    PaintWindow(mem);
    PaintControls(mem, nullptr);
    BitBlt(dc, 0, 0, r.right, r.bottom, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
  } else {
    PaintWindow(dc);
    PaintControls(dc, nullptr);
  }
  EndPaint(handle_, &ps);
}

void TWinControl::PaintTo(HDC dc, int x, int y) {
  int saved = SaveDC(dc);
  OffsetWindowOrgEx(dc, -x, -y, nullptr);
  IntersectClipRect(dc, 0, 0, width_, height_);
  Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dc));
  Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  for (TControl* c : controls_)
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->visible_) w->PaintTo(dc, c->left_, c->top_);
  RestoreDC(dc, saved);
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
  m.WParam = static_cast<unsigned char>(key);
  return false;
}

void TWinControl::KeyDown(WORD& key, TShiftState shift) { OnKeyDown(this, key, shift); }
void TWinControl::KeyUp(WORD& key, TShiftState shift) { OnKeyUp(this, key, shift); }
void TWinControl::KeyPress(char& key) { OnKeyPress(this, key); }

void TWinControl::UpdateBounds() {
  if (!handle_) return;
  RECT r;
  GetWindowRect(handle_, &r);
  if (GetWindowLongA(handle_, GWL_STYLE) & WS_CHILD) {
    HWND parent = GetParent(handle_);
    if (parent) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  }
  int w = r.right - r.left, h = r.bottom - r.top;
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
  constraints_->Apply(width, height);
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  bool resized = width != width_ || height != height_;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  SetWindowBounds();
  // Sized by a description: the children's anchors count from the loaded size.
  if (resized && ComponentState().Contains(csLoading)) oldParentWidth_ = oldParentHeight_ = -1;
  // The parent lays out again: aligned siblings, and the ranges of a scrolling parent.
  if (parent_) parent_->Realign();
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

std::string TWinControl::GetText() const {
  if (!handle_) return text_;
  int n = GetWindowTextLengthA(handle_);
  std::string s(static_cast<size_t>(n) + 1, '\0');
  n = GetWindowTextA(handle_, s.data(), n + 1);
  s.resize(static_cast<size_t>(std::max(n, 0)));
  return s;
}

void TWinControl::Invalidate() {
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

void TWinControl::SetBorderWidth(int v) {
  if (v == borderWidth_) return;
  borderWidth_ = v;
  Perform(CM_BORDERCHANGED);
  Realign();
  Invalidate();
}

// ---- Children -----------------------------------------------------------------------------
void TWinControl::InsertControl(TControl* control) {
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(control), TRUE);
  control->parent_ = this;
  controls_.push_back(control);
  if (auto* w = dynamic_cast<TWinControl*>(control)) tabList_.push_back(w);
  if (!control->ComponentState().Contains(csLoading)) {
    control->Perform(CM_PARENTFONTCHANGED);
    control->Perform(CM_PARENTCOLORCHANGED);
    control->Perform(CM_PARENTSHOWHINTCHANGED);
  }
  if (auto* w = dynamic_cast<TWinControl*>(control)) {
    if (w->handle_ && handle_) ::SetParent(w->handle_, handle_);
    else if (w->handle_) w->DestroyHandle();
    w->UpdateControlState();
  } else {
    control->Invalidate();
  }
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(control), TRUE);
  if (control->align_ != alNone) Realign();
}

void TWinControl::RemoveControl(TControl* control) {
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(control), FALSE);
  if (auto* w = dynamic_cast<TWinControl*>(control)) {
    if (TCustomForm* form = ParentForm(); form && !ComponentState().Contains(csDestroying))
      form->DefocusControl(w, true);
    w->DestroyHandle();
    tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), w), tabList_.end());
  } else {
    control->Invalidate();
  }
  if (mouseControl == control) mouseControl = nullptr;
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
  control->parent_ = nullptr;
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(control), FALSE);
  if (control->align_ != alNone && !ComponentState().Contains(csDestroying)) Realign();
}

bool TWinControl::ContainsControl(TControl* control) const {
  for (TControl* c = control; c; c = c->parent_)
    if (c == this) return true;
  return false;
}

TControl* TWinControl::ControlAtPos(POINT p, bool allowDisabled, bool allowWinControls) {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* c = *it;
    if (!allowWinControls && dynamic_cast<TWinControl*>(c)) continue;
    if (!c->visible_ || (!allowDisabled && !c->enabled_)) continue;
    RECT r = c->BoundsRect();
    if (!PtInRect(&r, p)) continue;
    POINT local{p.x - c->left_, p.y - c->top_};
    if (c->Perform(CM_HITTEST, 0, LParamOf(local)) != 0) return c;
  }
  return nullptr;
}

void TWinControl::Broadcast(TMessage& m) {
  for (size_t i = 0; i < controls_.size(); ++i) {
    controls_[i]->WindowProc(m);
    if (m.Result != 0) return;
  }
}

void TWinControl::NotifyControls(UINT msg) {
  TMessage m{msg, 0, 0, 0};
  Broadcast(m);
}

void TWinControl::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  for (TControl* c : controls_)
    if (c->Owner() == root) proc(c);
}

void TWinControl::Loaded() {
  TControl::Loaded();
  Realign();
}

void TWinControl::EnableAlign() {
  if (--alignDisabled_ == 0) Realign();
}

void TWinControl::Realign() {
  if (alignDisabled_ > 0 || ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  AlignChildren();
}

void TWinControl::AdjustClientRect(RECT& rect) { InflateRect(&rect, -borderWidth_, -borderWidth_); }

void TWinControl::AlignChildren() {
  if (aligning_) return;
  aligning_ = true;
  RECT r = ClientRect();
  AdjustClientRect(r);
  try {
    AlignControls(nullptr, r);
  } catch (...) {
    aligning_ = false;
    throw;
  }
  aligning_ = false;
}

void TWinControl::AlignControls(TControl*, RECT& rect) {
  RECT client = ClientRect();
  int cw = client.right, ch = client.bottom;
  // Anchored children follow the change of the client size since the last layout.
  if (oldParentWidth_ >= 0)
    for (TControl* c : std::vector<TControl*>(controls_)) c->AnchorMove(oldParentWidth_, oldParentHeight_, cw, ch);
  oldParentWidth_ = cw;
  oldParentHeight_ = ch;
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) {
    std::vector<TControl*> list;
    for (TControl* c : controls_)
      if (c->align_ == a && c->visible_) list.push_back(c);
    // Within one side, the control nearest that side goes first.
    std::stable_sort(list.begin(), list.end(), [a](TControl* x, TControl* y) {
      switch (a) {
        case alTop: return x->top_ < y->top_;
        case alBottom: return x->top_ + x->height_ > y->top_ + y->height_;
        case alLeft: return x->left_ < y->left_;
        case alRight: return x->left_ + x->width_ > y->left_ + y->width_;
        default: return false;
      }
    });
    for (TControl* c : list) {
      int w = rect.right - rect.left, h = rect.bottom - rect.top;
      switch (a) {
        case alTop:
          c->SetBounds(rect.left, rect.top, w, c->height_);
          rect.top += c->height_;
          break;
        case alBottom:
          c->SetBounds(rect.left, rect.bottom - c->height_, w, c->height_);
          rect.bottom -= c->height_;
          break;
        case alLeft:
          c->SetBounds(rect.left, rect.top, c->width_, h);
          rect.left += c->width_;
          break;
        case alRight:
          c->SetBounds(rect.right - c->width_, rect.top, c->width_, h);
          rect.right -= c->width_;
          break;
        default: c->SetBounds(rect.left, rect.top, std::max(w, 0), std::max(h, 0)); break;
      }
    }
  }
}

// ---- Showing ------------------------------------------------------------------------------
void TWinControl::UpdateShowing() {
  // A form shows on its own; other controls need a parent or a parent window that shows.
  bool topLevel = parentWindow_ != nullptr || dynamic_cast<TCustomForm*>(this) != nullptr;
  bool should = visible_ && (parent_ ? parent_->Showing() : topLevel);
  if (should && !handle_) CreateHandle();
  if (handle_ && should != showing_) {
    showing_ = should;
    try {
      Perform(CM_SHOWINGCHANGED);
    } catch (...) {
      showing_ = !should;
      throw;
    }
  }
  for (TControl* c : std::vector<TControl*>(controls_))
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->UpdateShowing();
}

void TWinControl::UpdateControlState() {
  for (TWinControl* c = this; c; c = c->parent_) {
    if (!c->parent_ && !c->parentWindow_ && !dynamic_cast<TCustomForm*>(c)) return;
    if (!c->parent_) break;
  }
  UpdateShowing();
}

// ---- Focus and tab order ------------------------------------------------------------------
bool TWinControl::Focused() { return handle_ && GetFocus() == handle_; }

bool TWinControl::CanFocus() {
  TCustomForm* form = ParentForm();
  if (!form) return false;
  for (TWinControl* c = this; c; c = c->parent_) {
    if (!c->visible_ || !c->enabled_) return false;
    if (c == form) return true;
  }
  return false;
}

void TWinControl::SetFocus() {
  if (TCustomForm* form = ParentForm()) form->FocusControl(this);
  else if (handle_) ::SetFocus(handle_);
}

void TWinControl::SetTabStop(bool v) {
  if (v == tabStop_) return;
  tabStop_ = v;
  if (handle_) {
    LONG style = GetWindowLongA(handle_, GWL_STYLE);
    SetWindowLongA(handle_, GWL_STYLE, v ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP));
  }
  Perform(CM_TABSTOPCHANGED);
}

int TWinControl::TabOrder() const {
  if (!parent_) return -1;
  auto& list = parent_->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int order) {
  if (!parent_) return;
  auto& list = parent_->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  int n = static_cast<int>(list.size());
  if (order < 0 || order > n) order = n;
  list.insert(list.begin() + order, this);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) {
  for (TWinControl* c : tabList_) {
    list.push_back(c);
    c->GetTabOrderList(list);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop, bool checkParent) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  int n = static_cast<int>(list.size());
  auto it = std::find(list.begin(), list.end(), current);
  int start = it == list.end() ? (goForward ? n - 1 : 0) : static_cast<int>(it - list.begin());
  int i = start;
  for (int step = 0; step < n; ++step) {
    i = goForward ? (i + 1) % n : (i - 1 + n) % n;
    TWinControl* c = list[i];
    if (c == current) break;
    if ((!checkTabStop || c->tabStop_) && (!checkParent || c->parent_ == this) && c->CanFocus()) return c;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
  if (TWinControl* c = FindNextControl(current, goForward, checkTabStop, !checkTabStop)) c->SetFocus();
}

// ---- TControlCanvas -----------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TControlCanvas)

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::SetControl(TControl* c) {
  FreeHandle();
  control_ = c;
}

HDC TControlCanvas::AcquireHandle() {
  if (HandleAllocated()) return Handle();
  if (!control_) return nullptr;
  HDC dc = nullptr;
  if (auto* w = dynamic_cast<TWinControl*>(control_)) {
    ownedWnd_ = w->Handle();
    dc = GetDC(ownedWnd_);
  } else if (control_->Parent()) {
    ownedWnd_ = control_->Parent()->Handle();
    dc = GetDC(ownedWnd_);
    SetWindowOrgEx(dc, -control_->Left(), -control_->Top(), nullptr);
    ::IntersectClipRect(dc, 0, 0, control_->Width(), control_->Height());
  }
  owned_ = dc;
  SetHandle(dc);
  return dc;
}

void TControlCanvas::FreeHandle() {
  if (!owned_) return;
  HDC dc = owned_;
  owned_ = nullptr;
  SetHandle(nullptr);
  ReleaseDC(ownedWnd_, dc);
}

// ---- TGraphicControl ----------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TGraphicControl)

TGraphicControl::TGraphicControl(TComponent* owner)
    : TControl(owner), canvas_(std::make_unique<TControlCanvas>(this)) {}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::Dispatch(TMessage& m) {
  if (m.Msg == WM_PAINT && m.WParam) {
    canvas_->Lock();
    canvas_->SetHandle(reinterpret_cast<HDC>(m.WParam));
    canvas_->Font()->Assign(Font());
    try {
      Paint();
    } catch (...) {
      canvas_->SetHandle(nullptr);
      canvas_->Unlock();
      throw;
    }
    canvas_->SetHandle(nullptr);
    canvas_->Unlock();
    return;
  }
  TControl::Dispatch(m);
}

// ---- TCustomControl -----------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TCustomControl)

TCustomControl::TCustomControl(TComponent* owner)
    : TWinControl(owner), canvas_(std::make_unique<TControlCanvas>(this)) {}

TCustomControl::~TCustomControl() = default;

void TCustomControl::PaintWindow(HDC dc) {
  canvas_->Lock();
  canvas_->SetHandle(dc);
  canvas_->Font()->Assign(Font());
  canvas_->Brush()->SetColor(Color());
  try {
    Paint();
  } catch (...) {
    canvas_->SetHandle(nullptr);
    canvas_->Unlock();
    throw;
  }
  canvas_->SetHandle(nullptr);
  canvas_->Unlock();
}

// ---- THintWindow --------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(THintWindow)

THintWindow::THintWindow(TComponent* owner) : TCustomControl(owner) {
  SetColor(clInfoBk);
  Font()->SetColor(clInfoText);
  SetVisible(false);
}

void THintWindow::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  params.Style = WS_POPUP | WS_BORDER;
  params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  params.WndParent = ApplicationHandle;
  params.WindowClass.style |= CS_SAVEBITS;
}

TClass HintWindowClass = THintWindow::StaticClass();

RECT THintWindow::CalcHintRect(int maxWidth, const std::string& hint, void*) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  RECT r{0, 0, maxWidth, 0};
  DrawTextA(dc, hint.c_str(), -1, &r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  r.right += 6;
  r.bottom += 2;
  return r;
}

void THintWindow::ActivateHint(RECT rect, const std::string& hint) {
  SetCaption(hint);
  HWND wnd = Handle();
  SetBounds(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  SetWindowPos(wnd, HWND_TOPMOST, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  Invalidate();
}

void THintWindow::ActivateHintData(RECT rect, const std::string& hint, void*) { ActivateHint(rect, hint); }

void THintWindow::Paint() {
  RECT r = ClientRect();
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(r);
  r.left += 2;
  r.top += 1;
  Canvas()->Brush()->SetStyle(bsClear);
  std::string text = Caption();
  DrawTextA(Canvas()->Handle(), text.c_str(), -1, &r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}

void THintWindow::Dispatch(TMessage& m) {
  if (m.Msg == WM_NCHITTEST) {
    m.Result = HTTRANSPARENT;
    return;
  }
  TCustomControl::Dispatch(m);
}
