// The base of every control: shift states, size constraints and TControl; the windowed
// control's parts are in the other Controls*.cpp units.
#include "Controls.h"

#include <algorithm>

#include "ActnList.h"
#include "ControlsInternal.h"
#include "Forms.h"
#include "Menus.h"

// Carries the behaviour that windowed and windowless controls share. A message enters through
// Perform and the replaceable WindowProc; WndProc handles capture, automatic drags and hints,
// Dispatch sorts the message to a virtual method, and that method fires the event. Property
// setters store the value and then perform a CM_ message, so derived classes react by handling
// messages. Size changes made here go through SetBounds, which applies the constraints and has the
// parent lay out again. The mouse and capture controls are process-wide pointers that the
// destructor clears. Values taken from the parent, and autosizing, are settled in Loaded once
// streaming is done.
HWND ApplicationHandle = nullptr;

namespace controls_internal {
thread_local TWinControl* creatingControl = nullptr;
TControl* mouseControl = nullptr;
TControl* captureControl = nullptr;
int nextControlId = 100;

// Does nothing while the mouse stays on the same control, so enter and leave come once per change.
// The pointer is switched before either message goes out, so a handler that looks at mouseControl
// already finds the new control; the old one hears its leave first.
void SetMouseControl(TControl* control) {
  if (control == mouseControl) return;
  TControl* old = mouseControl;
  mouseControl = control;
  if (old) old->Perform(CM_MOUSELEAVE);
  if (control) control->Perform(CM_MOUSEENTER);
}
}  // namespace controls_internal

using namespace controls_internal;

namespace {
// The mouse button messages as (button, down, double) rows.
struct ButtonRow {
  UINT Msg;
  TMouseButton Button;
  bool Down;
  bool Double;
};
// A double-click row also counts as a press: Windows sends WM_LBUTTONDBLCLK in place of the second
// WM_LBUTTONDOWN, so code that looks only at Down still sees two presses for two releases.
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
}  // namespace

HINSTANCE ClasslibInstance() { return GetModuleHandleA(nullptr); }

// Does nothing while there is no Application object, so the exception ends with the caller's catch
// block then.
void HandleCaughtException(TObject* sender) {
  if (Application) Application->HandleException(sender);
}

// ---- Shift states -------------------------------------------------------------------------
TShiftState KeyDataToShiftState(LPARAM keyData) {
  // GetKeyState returns a negative value while the key is down. Alt comes from bit 29 of the key
  // data instead, so it reflects the message itself and not the keyboard state.
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (keyData & 0x20000000) s.Include(ssAlt);
  return s;
}

TOwnerDrawState OwnerDrawStateOf(UINT itemState) {
  TOwnerDrawState s;
  // Relies on the enumerators keeping the order of the system's bits. An itemState of 0x11 has
  // bits 0 and 4 set and gives odSelected and odFocused; bits above odComboBoxEdit are ignored.
  for (int flag = odSelected; flag <= odComboBoxEdit; ++flag)
    if (itemState & (1u << flag)) s.Include(TOwnerDrawStateFlag(flag));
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
  // The MK_ flags of a mouse message have no bit for Alt, so it is asked of the keyboard state.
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

// Copies the four fields directly instead of through the setters, which would adjust one limit
// against another halfway through, and applies them to the control once at the end. Any other
// source, null included, goes to the inherited Assign.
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
  // The limit set last wins. With a minimum of 80, setting the maximum to 50 lowers the minimum to
  // 50; setting a minimum above the maximum raises the maximum in the same way. A maximum of 0
  // means no limit and leaves the minimum alone.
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

// The minimum is tested after the maximum, so it would win if the two ever crossed.
void TSizeConstraints::Apply(int& width, int& height) const {
  if (maxWidth_ > 0 && width > maxWidth_) width = maxWidth_;
  if (minWidth_ > 0 && width < minWidth_) width = minWidth_;
  if (maxHeight_ > 0 && height > maxHeight_) height = maxHeight_;
  if (minHeight_ > 0 && height < minHeight_) height = minHeight_;
}

void TSizeConstraints::Changed() {
  // Setting the bounds the control already has sends them through CheckNewSize, which clamps them:
  // a control 300 wide whose maximum becomes 200 shrinks to 200 at once. While loading this is put
  // off, since the bounds and the limits may still be arriving. Constraints without a control just
  // hold the numbers.
  if (control_ && !control_->ComponentState().Contains(csLoading))
    control_->SetBounds(control_->Left(), control_->Top(), control_->Width(), control_->Height());
}

// ---- TControl -----------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TControl)

void TControl::Publish(TPublisher<TControl>& p) {
  // The values passed to Default equal the initial values of the fields in the class, so a change
  // to one needs the same change to the other.
  p.Property("Left", &TControl::Left, &TControl::SetLeft);
  p.Property("Top", &TControl::Top, &TControl::SetTop);
  p.Property("Width", &TControl::Width, &TControl::SetWidth);
  p.Property("Height", &TControl::Height, &TControl::SetHeight);
  p.Property("Align", &TControl::Align, &TControl::SetAlign).Default(alNone);
  p.Property("Anchors", &TControl::Anchors, &TControl::SetAnchors).Default(TAnchors{akLeft, akTop});
  p.Property("Constraints", &TControl::Constraints, &TControl::SetConstraints);
  p.Property("AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).Default(false);
  p.Property("Caption", &TControl::Caption, &TControl::SetCaption);
  p.Property("Color", &TControl::Color, &TControl::SetColor).Stored(&TControl::OwnColor);
  p.Property("Cursor", &TControl::Cursor, &TControl::SetCursor).Default(crDefault);
  p.Property("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true);
  p.Property("Font", &TControl::Font, &TControl::SetFont).Stored(&TControl::OwnFont);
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
  p.Event("OnMouseWheel", &TControl::OnMouseWheel);
  p.Property("BiDiMode", &TControl::BiDiMode, &TControl::SetBiDiMode).Stored(&TControl::OwnBiDiMode);
  p.Property("ParentBiDiMode", &TControl::ParentBiDiMode, &TControl::SetParentBiDiMode).Default(true);
}

TControl::TControl(TComponent* owner)
    : TComponent(owner), constraints_(std::make_unique<TSizeConstraints>(this)), font_(std::make_unique<TFont>()) {
  // The lambda calls the virtual WndProc, so overrides in derived classes are reached even though
  // it is set here. Code that replaces WindowProc must call the former one to keep this path.
  WindowProc = [this](TMessage& m) { WndProc(m); };
  ControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  // Hooked up only after the font exists. From here on a change to the font goes to FontChanged,
  // which ends ParentFont.
  font_->OnChange = TNotifyEvent(this, &TControl::FontChanged);
}

TControl::~TControl() {
  // The global pointers and the hint must let go of this control before its memory does. The
  // parent is told last, while the TControl part is still whole.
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

// Runs before Dispatch and prepares the state a click depends on. A left press marks csClicked and
// takes the capture, so the release reaches this control even if the pointer has moved off it;
// DoMouseUp then decides whether it was a click.
void TControl::WndProc(TMessage& m) {
  if (IsMouseMessage(m.Msg)) {
    if (m.Msg == WM_MOUSEMOVE && Application) Application->HintMouseMessage(this, m);
    if (const ButtonRow* row = ButtonRowOf(m.Msg); row && row->Button == mbLeft) {
      // An automatic drag takes the press: the control starts dragging instead of clicking.
      if (row->Down && !row->Double && dragMode_ == dmAutomatic && !ComponentState().Contains(csDesigning)) {
        // Returning here keeps the press from Dispatch, so OnMouseDown does not fire and csClicked
        // is not set. A double-click is let through as an ordinary press.
        BeginDrag(false);
        return;
      }
      if (row->Down) {
        if (ControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
        // A double-click message sets this too. A full double-click over the control therefore
        // gives Click, DblClick and then Click again on the second release.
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
  // The flag is read and cleared before MouseUp runs, so an OnMouseUp handler that sends more
  // messages cannot use the same press for a second click.
  bool click = button == mbLeft && ControlState.Contains(csClicked);
  if (button == mbLeft) ControlState.Exclude(csClicked);
  MouseUp(button, MouseKeysToShiftState(m.WParam), p.x, p.y);
  // A click counts only when the button comes up over the control.
  RECT r = ClientRect();
  // PtInRect leaves out the right and bottom edges: on a control 80 wide, x = 79 clicks and x = 80
  // does not. The rectangle is taken after MouseUp, so a resize made by its handler counts.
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
    // A control without a window has no system behaviour to run. A windowed one passes the message
    // on, so that a system class such as a button or edit still does its own mouse work.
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
      // LParam is 0 for the control the mouse really entered. On the way up it carries that first
      // control, so a parent relays the notice without marking itself entered or firing its own
      // OnMouseEnter. Leaving works the same way.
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
      if (parent_) parent_->AlignControl(this);
      Invalidate();
      return;
    case CM_PARENTBIDIMODECHANGED: CMParentBiDiModeChanged(); return;
    case CM_BIDIMODECHANGED: Invalidate(); return;
    case CM_DRAG: CMDrag(m); return;
    case WM_MOUSEWHEEL: WMMouseWheel(m); return;
    case CM_MOUSEWHEEL: CMMouseWheel(m); return;
    case CM_PARENTFONTCHANGED:
      if (parentFont_ && parent_) {
        font_->Assign(parent_->Font());
        // Assigning the font can run FontChanged, which clears parentFont_, so the flag is set
        // again or the control would stop following its parent after one change. The colour and
        // hint cases below do the same, because SetColor and SetShowHint clear their flags.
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

// ---- The wheel ------------------------------------------------------------------------------
void TControl::WMMouseWheel(TMessage& m) {
  // Cleared first because the result tells whether the wheel was used: only a result still 0 after
  // the handler sends the message on to DefaultHandler.
  m.Result = 0;
  MouseWheelHandler(m);
  if (m.Result == 0) DefaultHandler(m);
}

// Climbs to the form, whose own override may choose the receiver; the form itself, or a control
// with no form, turns the message into CM_MOUSEWHEEL. CMMouseWheel then offers it to OnMouseWheel
// and passes it from parent to parent until one handles it.
void TControl::MouseWheelHandler(TMessage& m) {
  TCustomForm* form = ParentForm();
  if (form && form != this) static_cast<TControl*>(form)->MouseWheelHandler(m);
  else m.Result = Perform(CM_MOUSEWHEEL, m.WParam, m.LParam);
}

void TControl::CMMouseWheel(TMessage& m) {
  const TShiftState shift = MouseKeysToShiftState(LOWORD(m.WParam));
  // The delta is the signed high word, so the cast to short matters: 0xFF88 becomes -120, not
  // 65416. The key flags are in the low word alone, hence the LOWORD above.
  const int delta = static_cast<short>(HIWORD(m.WParam));
  if (DoMouseWheel(shift, delta, PointOf(m.LParam))) m.Result = 1;
  else m.Result = parent_ ? parent_->Perform(CM_MOUSEWHEEL, m.WParam, m.LParam) : 0;
}

bool TControl::DoMouseWheel(TShiftState shift, int wheelDelta, POINT mousePos) {
  bool handled = false;
  OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
  return handled;
}

void TControl::HandleMouseTracking() {
  // TME_LEAVE is a one-time request that Windows drops once it has sent WM_MOUSELEAVE, so it is
  // made again on each move. A windowless control has to watch its parent's window.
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

// Only the first single "&" counts, and "&&" is skipped as a literal ampersand: "Cut && &Paste"
// matches p or P and nothing else. An "&" at the very end marks no character.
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

// parent_ is not assigned here; taking the control out of one list and into the other is left to
// RemoveControl and InsertControl. A null parent only detaches it.
void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (parent_) parent_->RemoveControl(this);
  if (parent) parent->InsertControl(this);
}

TComponent* TControl::GetParentComponent() const { return parent_; }

void TControl::SetParentComponent(TComponent* parent) {
  // A parent that is not a windowed control, null included, is ignored and the control stays where
  // it is.
  if (auto* w = dynamic_cast<TWinControl*>(parent)) SetParent(w);
}

bool TControl::CanResize(int& newWidth, int& newHeight) {
  bool resize = true;
  OnCanResize(this, newWidth, newHeight, resize);
  return resize;
}

void TControl::ConstrainedResize(int& minWidth, int& minHeight, int& maxWidth, int& maxHeight) {
  OnConstrainedResize(this, minWidth, minHeight, maxWidth, maxHeight);
}

// CanResize is asked only when the size differs, so a pure move cannot be refused, and it may
// alter the size it is given. The limits are then worked out in a temporary that has no control,
// so its setters trigger no SetBounds and the control's own constraints stay as they were.
bool TControl::CheckNewSize(int& width, int& height) {
  if ((width != width_ || height != height_) && !CanResize(width, height)) return false;
  TSizeConstraints limits;
  limits.Assign(constraints_.get());
  int minWidth = limits.MinWidth(), minHeight = limits.MinHeight(), maxWidth = limits.MaxWidth(),
      maxHeight = limits.MaxHeight();
  ConstrainedResize(minWidth, minHeight, maxWidth, maxHeight);
  // Maxima go in before minima, so a minimum wins a conflict: if the event asks for a maximum of
  // 100 and a minimum of 150, the last step raises the maximum to 150.
  limits.SetMaxWidth(maxWidth);
  limits.SetMaxHeight(maxHeight);
  limits.SetMinWidth(minWidth);
  limits.SetMinHeight(minHeight);
  limits.Apply(width, height);
  return true;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (!CheckNewSize(width, height)) return;
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  bool resized = width != width_ || height != height_;
  // Called before and after the fields change, to repaint both the area the control leaves and the
  // one it takes.
  Invalidate();
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Invalidate();
  // The parent lays out again: aligned siblings, and the ranges of a scrolling parent.
  if (parent_) parent_->AlignControl(this);
  if (resized && !ComponentState().Contains(csLoading)) Resize();
}

RECT TControl::ClientRect() { return {0, 0, width_, height_}; }

void TControl::SetClientSize(int width, int height) {
  RECT r = ClientRect();
  // The difference between the outer size and the client size is the frame. With a width of 200
  // and a client width of 184, asking for a client width of 300 gives 200 - 184 + 300 = 316.
  SetBounds(left_, top_, width_ - r.right + width, height_ - r.bottom + height);
}

POINT TControl::ClientOrigin() {
  // A window knows where its client area lies, frames and captions included.
  if (auto* w = dynamic_cast<TWinControl*>(this); w && w->handle_) {
    POINT p{0, 0};
    ::ClientToScreen(w->handle_, &p);
    return p;
  }
  // A windowless control adds its offset to its parent's client origin, and so on up to the first
  // control that has a window handle. With no parent, its own left and top are the answer.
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
  // These alignments leave no use for a chosen anchoring, so the anchors go back to left and top;
  // the edge alignments keep what was set.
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
  // Requests made during loading are dropped, and Loaded calls this again at the end. CanAutoSize
  // returns false in this class, so plain controls keep their size until a derived class overrides
  // it.
  if (!autoSize_ || ComponentState().Contains(csLoading)) return;
  int w = width_, h = height_;
  if (CanAutoSize(w, h)) SetBounds(left_, top_, w, h);
}

// Say the parent grows by 60 and the control has left 50 and width 100. Anchored left and right,
// it becomes 160 wide; right only, its left becomes 110; neither, its left becomes 80; left only,
// nothing changes. Heights follow top and bottom alike. Aligned controls are skipped because the
// layout places them.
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
  // A parent that shrinks by more than the control's size would give a negative extent, so it
  // stops at 0.
  SetBounds(l, t, std::max(w, 0), std::max(h, 0));
}

void TControl::SetVisible(bool v) {
  if (v == visible_) return;
  // Called while visible_ still has its old value, so an override sees the state being left.
  VisibleChanging();
  visible_ = v;
  Perform(CM_VISIBLECHANGED, v);
}

bool TControl::Showing() const { return visible_ && parent_ && parent_->Showing(); }

// Walks the whole parent chain itself, testing sizes as well, where Showing stops at the parent's
// own answer.
bool TControl::OnScreen() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->visible_ || c->width_ <= 0 || c->height_ <= 0) return false;
  return true;
}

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
  // Cleared before the comparison: choosing the colour the control already shows still makes it
  // the control's own. SetShowHint and SetBiDiMode follow the same rule.
  parentColor_ = false;
  if (c == color_) return;
  color_ = c;
  Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool v) {
  parentColor_ = v;
  // Without a parent only the flag is kept; the colour is fetched on the next
  // CM_PARENTCOLORCHANGED, which Loaded sends if there is a parent by then.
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
  // The notification makes the menu report its destruction, and Notification then clears
  // popupMenu_.
  if (menu) menu->FreeNotification(this);
}

bool TControl::MouseCapture() { return CaptureControl() == this; }

void TControl::SetMouseCapture(bool v) {
  if (v == MouseCapture()) return;
  if (v) {
    // Windows gives the capture to windows only, so a windowless control borrows its parent's and
    // captureControl records who really holds it.
    if (auto* w = dynamic_cast<TWinControl*>(this)) SetCapture(w->Handle());
    else if (parent_) SetCapture(parent_->Handle());
    captureControl = this;
  } else {
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; handlers of that
    // message already find no capturing control.
    captureControl = nullptr;
    ReleaseCapture();
  }
}

// ---- Reading order ------------------------------------------------------------------------
void TControl::SetBiDiMode(TBiDiMode mode) {
  parentBiDiMode_ = false;
  if (mode == biDiMode_) return;
  biDiMode_ = mode;
  Perform(CM_BIDIMODECHANGED);
}

void TControl::SetParentBiDiMode(bool v) {
  parentBiDiMode_ = v;
  if (v && parent_) Perform(CM_PARENTBIDIMODECHANGED);
}

void TControl::CMParentBiDiModeChanged() {
  if (!parentBiDiMode_ || !parent_) return;
  SetBiDiMode(parent_->BiDiMode());
  // SetBiDiMode has just cleared the flag; setting it again keeps the control following its
  // parent.
  parentBiDiMode_ = true;
}

UINT TControl::DrawTextBiDiModeFlags(UINT flags) const {
  if (UseRightToLeftAlignment()) {
    // DT_LEFT is 0, so removing DT_RIGHT aligns left and adding it swaps the other way; centred
    // text stays centred. The reading flag is added separately, since bdRightToLeftReadingOnly
    // changes the reading order and not the alignment.
    if (flags & DT_RIGHT) flags &= ~UINT(DT_RIGHT);
    else if (!(flags & DT_CENTER)) flags |= DT_RIGHT;
  }
  if (UseRightToLeftReading()) flags |= DT_RTLREADING;
  return flags;
}

TBasicAction* TControl::Action() const { return actionLink_ ? actionLink_->Action() : nullptr; }

std::unique_ptr<TControlActionLink> TControl::CreateActionLink() { return std::make_unique<TControlActionLink>(this); }

void TControl::SetAction(TBasicAction* action) {
  if (!action) {
    // Only the link goes; the caption, state and handler copied from the action earlier are not
    // undone.
    actionLink_.reset();
    ControlStyle.Exclude(csActionClient);
    return;
  }
  ControlStyle.Include(csActionClient);
  if (!actionLink_) actionLink_ = CreateActionLink();
  actionLink_->SetAction(action);
  actionLink_->OnChange = [this](TObject* sender) { ActionChange(sender, false); };
  // While loading, only properties still at their defaults are filled from the action, so values
  // read from the form survive. Later changes arrive through OnChange with false and overwrite
  // them all.
  ActionChange(action, ComponentState().Contains(csLoading));
  action->FreeNotification(this);
}

void TControl::ActionChange(TObject* sender, bool checkDefaults) {
  auto* a = dynamic_cast<TCustomAction*>(sender);
  if (!a) return;
  // With checkDefaults a caption already set, such as "Go", stays, and an empty one takes the
  // action's. Enabled and Visible are copied only while still true, so a control stored as
  // disabled is not enabled by its action.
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
    // The bounds are in the parent's client coordinates, which is why the parent's window is the
    // one invalidated. An opaque control paints its whole area, so the background is not erased
    // first.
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
    // The end of the list is the front of the z-order and its beginning the back. A control with a
    // parent must be in that parent's list, as erasing a failed find is undefined.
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
  // Drops the link while the action is being destroyed, so Click and InitiateAction cannot reach
  // it afterwards.
  if (actionLink_ && component == actionLink_->Action()) SetAction(nullptr);
}

void TControl::Loaded() {
  TComponent::Loaded();
  // The parent's values are fetched now because setters that ran during streaming may have had no
  // parent yet. AdjustSize comes last so that it measures with the final font.
  if (parent_ && parentFont_) Perform(CM_PARENTFONTCHANGED);
  if (parent_ && parentColor_) Perform(CM_PARENTCOLORCHANGED);
  if (parent_ && parentShowHint_) Perform(CM_PARENTSHOWHINTCHANGED);
  if (parent_ && parentBiDiMode_) Perform(CM_PARENTBIDIMODECHANGED);
  AdjustSize();
}

TControl* CaptureControl() {
  // A windowless control is known only through captureControl, so that is asked first; otherwise
  // the answer is the control of the window holding the system capture.
  if (captureControl) return captureControl;
  return TWinControl::FindControl(GetCapture());
}
