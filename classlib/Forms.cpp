// Forms: the form itself, its showing, focus, modal loop and closing; the other parts of the
// unit are in the Forms*.cpp units.
#include "Forms.h"

#include <algorithm>

#include "ActnList.h"
#include "Dialogs.h"
#include "FormsInternal.h"
#include "Menus.h"
#include "Streaming.h"

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace forms_internal {
std::vector<TApplicationEvents*> applicationEvents;
}  // namespace forms_internal

using namespace forms_internal;

namespace {
constexpr TWindowState kSizeStates[] = {wsNormal, wsMinimized, wsMaximized};  // by WM_SIZE type
BOOL CALLBACK CollectEnabled(HWND wnd, LPARAM data) {
  auto* pair = reinterpret_cast<std::pair<HWND, std::vector<HWND>*>*>(data);
  if (wnd != pair->first && IsWindowVisible(wnd) && IsWindowEnabled(wnd)) pair->second->push_back(wnd);
  return TRUE;
}

std::string UpperCase(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The text of an RCDATA resource named name, if the program has one.
bool FindDescription(const std::string& name, std::string& text) {
  HMODULE module = ClasslibInstance();
  HRSRC res = FindResourceA(module, name.c_str(), MAKEINTRESOURCEA(10));  // RT_RCDATA
  if (!res) return false;
  HGLOBAL data = LoadResource(module, res);
  const char* p = static_cast<const char*>(LockResource(data));
  text.assign(p, SizeofResource(module, res));
  return true;
}

}  // namespace

std::vector<HWND> DisableTaskWindows(HWND except) {
  std::vector<HWND> list;
  std::pair<HWND, std::vector<HWND>*> data{except, &list};
  EnumThreadWindows(GetCurrentThreadId(), CollectEnabled, reinterpret_cast<LPARAM>(&data));
  for (HWND wnd : list) EnableWindow(wnd, FALSE);
  return list;
}

void EnableTaskWindows(const std::vector<HWND>& list) {
  for (HWND wnd : list)
    if (IsWindow(wnd)) EnableWindow(wnd, TRUE);
}

TCustomForm* GetParentForm(TControl* control) {
  if (!control) return nullptr;
  while (control->Parent()) control = control->Parent();
  return dynamic_cast<TCustomForm*>(control);
}

// The system activates and focuses such a pop-up apart from the form it lies on: when that
// form kept a control of the pop-up as its own, its activation (a click on it) gave the focus
// back to the pop-up, which took the activation again and never closed.
TCustomForm* GetFocusForm(TControl* control) {
  for (TControl* c = control; c; c = c->Parent())
    if (auto* form = dynamic_cast<TCustomForm*>(c);
        form &&
        (!form->Parent() || (form->HandleAllocated() && !(GetWindowLongA(form->Handle(), GWL_STYLE) & WS_CHILD))))
      return form;
  return nullptr;
}

// ---- TCustomForm --------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TCustomForm)
CLASSLIB_IMPLEMENT(TForm)
CLASSLIB_IMPLEMENT(TFrame)

TFrame::TFrame(TComponent* owner) : TScrollingWinControl(owner) {
  ControlStyle.Include(csAcceptsControls);
  SetBounds(0, 0, 320, 240);
}

void TCustomForm::Publish(TPublisher<TCustomForm>& p) {
  p.Property("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl);
  p.Property("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons)
      .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
  p.Property("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle).Default(bsSizeable);
  p.Property("ClientHeight", &TCustomForm::ClientHeight, &TCustomForm::SetClientHeight);
  p.Property("ClientWidth", &TCustomForm::ClientWidth, &TCustomForm::SetClientWidth);
  p.Property("FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle).Default(fsNormal);
  p.Property("Icon", &TCustomForm::Icon, &TCustomForm::SetIcon);
  p.Property("KeyPreview", &TCustomForm::KeyPreview).Default(false);
  p.Property("OldCreateOrder", &TCustomForm::OldCreateOrder).Default(false);
  p.Property("PixelsPerInch", &TCustomForm::PixelsPerInch);
  p.Property("Scaled", &TCustomForm::Scaled).Default(true);
  p.Property("TextHeight", &TCustomForm::TextHeight);
  p.Property("Menu", &TCustomForm::Menu, &TCustomForm::SetMenu);
  p.Property("ModalResult", &TCustomForm::ModalResult, &TCustomForm::SetModalResult).Default(0);
  p.Property("Position", &TCustomForm::Position, &TCustomForm::SetPosition).Default(poDefaultPosOnly);
  p.Property("WindowMenu", &TCustomForm::WindowMenu, &TCustomForm::SetWindowMenu);
  p.Property("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState).Default(wsNormal);
  p.Event("OnActivate", &TCustomForm::OnActivate);
  p.Event("OnClose", &TCustomForm::OnClose);
  p.Event("OnCloseQuery", &TCustomForm::OnCloseQuery);
  p.Event("OnCreate", &TCustomForm::OnCreate);
  p.Event("OnDeactivate", &TCustomForm::OnDeactivate);
  p.Event("OnDestroy", &TCustomForm::OnDestroy);
  p.Event("OnHide", &TCustomForm::OnHide);
  p.Event("OnPaint", &TCustomForm::OnPaint);
  p.Event("OnShortCut", &TCustomForm::OnShortCut);
  p.Event("OnShow", &TCustomForm::OnShow);
}

TCustomForm::TCustomForm(TComponent* owner)
    : TScrollingWinControl(owner), icon_(std::make_unique<TIcon>()), canvas_(std::make_unique<TControlCanvas>(this)) {
  ControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  SetVisible(false);
  SetColor(clBtnFace);
  SetBounds(0, 0, 320, 240);
  InitApplication();
  Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
  OnDestroy(this);
  if (Screen) Screen->RemoveForm(this);
  // A frame's children go before its client, and a child leaves through the client: both
  // while this is still a form (the base destructor destroys a plain window).
  if (clientHandle_ || IsMDIChild()) DestroyHandle();
  if (Application && Application->mainForm_ == this) Application->mainForm_ = nullptr;
  if (Application && Application->hintControl_ && ContainsControl(Application->hintControl_)) Application->CancelHint();
  SetMenu(nullptr);
}

void TCustomForm::AfterConstruction() {
  std::vector<TClass> chain;
  for (TClass c = ClassType(); c && c != TForm::StaticClass() && c != TCustomForm::StaticClass(); c = c->ClassParent())
    chain.push_back(c);
  bool found = false;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    std::string name = UpperCase((*it)->ClassName()), text;
    if (!FindDescription(name, text)) continue;
    ReadDescription(text, (*it)->ClassName());
    found = true;
  }
  if (!found && !chain.empty()) throw EResNotFound("Resource " + UpperCase(chain.front()->ClassName()) + " not found");
  created_ = true;
  DoCreate();
}

void TCustomForm::ReadDescription(const std::string& text, const std::string& sourceName) {
  ReadComponentFromText(text, this, sourceName);
}

void TCustomForm::Loaded() {
  TScrollingWinControl::Loaded();
  if (loadedClientSize_.cx >= 0) SetClientSize(loadedClientSize_.cx, loadedClientSize_.cy);
  if (activeControl_) SetActiveControl(activeControl_);
}

void TCustomForm::SetParent(TWinControl* parent) {
  if (parent == Parent()) return;
  DestroyHandle();
  TScrollingWinControl::SetParent(parent);
}

void TCustomForm::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  TScrollingWinControl::GetChildren(proc, root);
  if (root != this) return;
  for (int i = 0; i < ComponentCount(); ++i)
    if (!Components(i)->HasParent()) proc(Components(i));
}

DWORD TCustomForm::WindowStyle() const {
  static constexpr DWORD kStyles[] = {
      WS_POPUP,   WS_CAPTION | WS_BORDER,    WS_CAPTION | WS_THICKFRAME, WS_POPUP | WS_CAPTION | WS_DLGFRAME,
      WS_CAPTION, WS_CAPTION | WS_THICKFRAME};
  DWORD style = kStyles[borderStyle_] | WS_CLIPCHILDREN;
  bool icons = borderStyle_ != bsNone;
  if (icons && borderIcons_.Contains(biSystemMenu)) style |= WS_SYSMENU;
  bool sizeIcons = icons && (borderStyle_ == bsSingle || borderStyle_ == bsSizeable);
  if (sizeIcons && borderIcons_.Contains(biMinimize)) style |= WS_MINIMIZEBOX;
  if (sizeIcons && borderIcons_.Contains(biMaximize)) style |= WS_MAXIMIZEBOX;
  return style;
}

DWORD TCustomForm::WindowExStyle() const {
  DWORD ex = 0;
  if (borderStyle_ == bsDialog) ex |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
  if (borderStyle_ == bsToolWindow || borderStyle_ == bsSizeToolWin) ex |= WS_EX_TOOLWINDOW;
  if (formStyle_ == fsStayOnTop) ex |= WS_EX_TOPMOST;
  if (borderIcons_.Contains(biHelp) && (borderStyle_ == bsDialog || !borderIcons_.Contains(biMinimize)))
    ex |= WS_EX_CONTEXTHELP;
  return ex;
}

void TCustomForm::CreateParams(TCreateParams& params) {
  TScrollingWinControl::CreateParams(params);
  if (Parent()) return;  // docked in another control: a child window
  if (formStyle_ == fsMDIChild) {
    MDIChildParams(params);
    return;
  }
  params.Style = WindowStyle();
  params.ExStyle = WindowExStyle();
  params.WndParent = ApplicationHandle;
  if (position_ == poDefault || position_ == poDefaultPosOnly) params.X = params.Y = CW_USEDEFAULT;
}

RECT TCustomForm::FrameOf() const {
  RECT frame{0, 0, 0, 0};
  if (!Parent()) AdjustWindowRectEx(&frame, WindowStyle(), menu_ != nullptr, WindowExStyle());
  return frame;
}

RECT TCustomForm::ClientRect() {
  if (HandleAllocated()) return TScrollingWinControl::ClientRect();
  RECT f = FrameOf();
  return {0, 0, std::max(0L, Width() - (f.right - f.left)), std::max(0L, Height() - (f.bottom - f.top))};
}

void TCustomForm::SetClientSize(int width, int height) {
  // The menu that changes the frame may be read after the size; Loaded sizes again.
  if (ComponentState().Contains(csLoading)) loadedClientSize_ = {width, height};
  if (HandleAllocated()) {
    TScrollingWinControl::SetClientSize(width, height);
    return;
  }
  RECT f = FrameOf();
  SetBounds(Left(), Top(), width + f.right - f.left, height + f.bottom - f.top);
}

void TCustomForm::CreateWnd() {
  TScrollingWinControl::CreateWnd();
  CreateMDIClient();
  UpdateMenuHandle();
  // The menu hears that it has a window now (and an MDI frame's client).
  if (menu_) menu_->MenuChanged(this, nullptr, false);
  if (!icon_->Empty()) SendMessageA(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_->Handle()));
}

void TCustomForm::DestroyWnd() {
  DestroyMDIChildren();
  if (handle_ && menu_ && !IsMDIChild()) ::SetMenu(handle_, nullptr);  // the menu outlives the window
  TScrollingWinControl::DestroyWnd();
}

void TCustomForm::UpdateMenuHandle() {
  if (!handle_ || Parent() || IsMDIChild()) return;
  HMENU menu = menu_ ? menu_->Handle() : nullptr;
  // A frame's client keeps the buttons of a maximised child on the bar and the window list.
  if (clientHandle_ && menu)
    SendMessageA(clientHandle_, WM_MDISETMENU, reinterpret_cast<WPARAM>(menu),
                 reinterpret_cast<LPARAM>(WindowMenuForClient()));
  else ::SetMenu(handle_, menu);
  DrawMenuBar(handle_);
}

void TCustomForm::SetMenu(TMainMenu* menu) {
  if (menu == menu_) return;
  if (menu_) menu_->RemoveFreeNotification(this);
  menu_ = menu;
  if (menu) menu->FreeNotification(this);
  UpdateMenuHandle();
}

void TCustomForm::MenuChanged() {
  if (!handle_ || !menu_) return;
  // The native items were made again: a frame's client is told the new window menu.
  if (clientHandle_) UpdateMenuHandle();
  else DrawMenuBar(handle_);
}

void TCustomForm::Notification(TComponent* component, TOperation operation) {
  TScrollingWinControl::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == menu_) {
    menu_ = nullptr;
    if (handle_) ::SetMenu(handle_, nullptr);
  }
  if (component == windowMenu_) windowMenu_ = nullptr;
  if (component == activeControl_) activeControl_ = nullptr;
  if (component == focusedControl_) focusedControl_ = nullptr;
}

void TCustomForm::SetBorderStyle(TBorderStyle s) {
  if (s == borderStyle_) return;
  borderStyle_ = s;
  RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons icons) {
  if (icons == borderIcons_) return;
  borderIcons_ = icons;
  RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle s) {
  if (s == formStyle_) return;
  const bool wasOnTop = formStyle_ == fsStayOnTop;
  formStyle_ = s;
  if (!handle_ || Parent()) return;
  if (s == fsStayOnTop) SetWindowPos(handle_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  else if (wasOnTop) RecreateWnd();  // some systems keep an owned window on top whatever SetWindowPos asks
}

void TCustomForm::SetWindowState(TWindowState s) {
  if (s == windowState_) return;
  windowState_ = s;
  static constexpr int kShow[] = {SW_SHOWNORMAL, SW_MINIMIZE, SW_SHOWMAXIMIZED};
  if (handle_ && Showing()) ShowWindow(handle_, kShow[s]);
}

void TCustomForm::SetIcon(TIcon* icon) {
  icon_->Assign(icon);
  if (handle_)
    SendMessageA(handle_, WM_SETICON, ICON_BIG, icon_->Empty() ? 0 : reinterpret_cast<LPARAM>(icon_->Handle()));
}

std::string TCustomForm::GetText() const { return TScrollingWinControl::GetText(); }

bool TCustomForm::Showing() const { return TScrollingWinControl::Showing(); }

bool TCustomForm::CanFocus() { return Visible() && Enabled(); }

void TCustomForm::SetFocus() {
  if (!Visible() || !Enabled()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  if (handle_) ::SetFocus(handle_);
}

void TCustomForm::Show() {
  SetVisible(true);
  if (handle_ && !Parent() && !IsMDIChild()) {
    SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(handle_);
  }
}

void TCustomForm::PlaceByPosition() {
  if (Parent()) return;
  RECT area;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  TCustomForm* centre = nullptr;
  switch (position_) {
    case poScreenCenter:
    case poDesktopCenter:
      SetBounds((area.left + area.right - Width()) / 2, (area.top + area.bottom - Height()) / 2, Width(), Height());
      return;
    case poMainFormCenter: centre = Application ? Application->MainForm() : nullptr; break;
    case poOwnerFormCenter: centre = dynamic_cast<TCustomForm*>(Owner()); break;
    default: return;
  }
  if (!centre || centre == this) centre = nullptr;
  if (!centre) {
    SetBounds((area.left + area.right - Width()) / 2, (area.top + area.bottom - Height()) / 2, Width(), Height());
    return;
  }
  SetBounds(centre->Left() + (centre->Width() - Width()) / 2, centre->Top() + (centre->Height() - Height()) / 2,
            Width(), Height());
}

void TCustomForm::DoShowing() {
  if (Showing()) {
    PlaceByPosition();
    OnShow(this);
    if (Parent()) {
      TMessage showing{CM_SHOWINGCHANGED, 0, 0, 0};
      TScrollingWinControl::Dispatch(showing);
      return;
    }
    static constexpr int kShow[] = {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
    if (HWND before = GetActiveWindow(); before != handle_) shownFrom_ = before;
    ShowWindow(handle_, kShow[windowState_]);
    if (IsMDIChild()) ShowMDIChild();
    // The focus goes to the chosen control, else to the first in tab order.
    TWinControl* target =
        activeControl_ && activeControl_->CanFocus() ? activeControl_ : FindNextControl(nullptr, true, true, false);
    if (target && GetActiveWindow() == handle_) target->SetFocus();
    else if (target) activeControl_ = target;
  } else {
    DoHide();
    if (handle_) {
      if (Parent()) {
        ShowWindow(handle_, SW_HIDE);
        return;
      }
      const bool wasActive = GetActiveWindow() == handle_;
      SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
      if (wasActive) ReturnActivation();
    }
  }
}

namespace {
// A window of this thread that can take the activation.
bool CanTakeActivation(HWND window) {
  return window && IsWindow(window) && IsWindowVisible(window) && IsWindowEnabled(window) &&
         GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
}
}  // namespace

// The system leaves a hidden window active (or picks any other), and the keyboard went
// nowhere until a click: as after a modal dialog, the window that was active when the form
// was shown takes the activation back, else the main form, and with it the focus of its own
// active control.
void TCustomForm::ReturnActivation() {
  HWND back = CanTakeActivation(shownFrom_) ? shownFrom_ : nullptr;
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  if (!back && main && main != this && main->HandleAllocated() && CanTakeActivation(main->Handle()))
    back = main->Handle();
  if (back) SetActiveWindow(back);
}

void TCustomForm::SetActiveControl(TWinControl* control) {
  if (control == activeControl_ && Focused() == false && control && control->Focused()) return;
  if (control && (!ContainsControl(control) || control == this))
    throw EInvalidOperation("Invalid form for the active control");
  activeControl_ = control;
  if (!ComponentState().Contains(csLoading) && control && Active() && control->CanFocus())
    ::SetFocus(control->Handle());
}

void TCustomForm::FocusControl(TWinControl* control) {
  if (!control->CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  activeControl_ = control;
  ::SetFocus(control->Handle());
}

// Exits from the old control up to the common parent, enters down to the new one.
namespace {
// A control that takes the focus is scrolled into view by every scrolling area around it,
// the nearest first (a fuse list inside a scroll box inside the form).
void ScrollIntoView(TWinControl* control) {
  if (!control) return;
  for (TWinControl* area = control->Parent(); area; area = area->Parent())
    if (auto* scrolling = dynamic_cast<TScrollingWinControl*>(area)) scrolling->ScrollInView(control);
}
}  // namespace

bool TCustomForm::SetFocusedControl(TWinControl* control) {
  if (control == focusedControl_) {
    activeControl_ = control;
    return true;
  }
  TWinControl* old = focusedControl_;
  focusedControl_ = control;
  activeControl_ = control;
  auto isAncestorOf = [](TWinControl* a, TWinControl* b) { return b && a && a->ContainsControl(b); };
  for (TWinControl* c = old; c && c != this && !isAncestorOf(c, control); c = c->Parent()) c->Perform(CM_EXIT);
  std::vector<TWinControl*> enter;
  for (TWinControl* c = control; c && c != this && !isAncestorOf(c, old); c = c->Parent()) enter.push_back(c);
  for (auto it = enter.rbegin(); it != enter.rend(); ++it) (*it)->Perform(CM_ENTER);
  ScrollIntoView(control);
  Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(control));
  if (Screen) Screen->OnActiveControlChange(Screen);
  return true;
}

void TCustomForm::MouseWheelHandler(TMessage& m) {
  if (focusedControl_) m.Result = focusedControl_->Perform(CM_MOUSEWHEEL, m.WParam, m.LParam);
  else TScrollingWinControl::MouseWheelHandler(m);
}

void TCustomForm::DefocusControl(TWinControl* control, bool removing) {
  if (removing && control->ContainsControl(focusedControl_)) focusedControl_ = control->Parent();
  if (control->ContainsControl(activeControl_)) {
    activeControl_ = nullptr;
    if (!removing && handle_ && GetFocus() && control->ContainsControl(TWinControl::FindControl(GetFocus())))
      ::SetFocus(handle_);
  }
}

bool TCustomForm::IsShortCut(TMessage& message) {
  WORD key = static_cast<WORD>(message.WParam);
  TShiftState shift = KeyDataToShiftState(message.LParam);
  bool handled = false;
  OnShortCut(key, shift, handled);
  if (handled) return true;
  if (menu_ && menu_->IsShortCut(message)) return true;
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* list = dynamic_cast<TCustomActionList*>(Components(i)); list && list->IsShortCut(message)) return true;
  return false;
}

int TCustomForm::ShowModal() {
  if (Visible() || !Enabled() || modal_) throw EInvalidOperation("Cannot make a visible window modal");
  InitApplication();
  ReleaseCapture();
  modal_ = true;
  HWND activeBefore = GetActiveWindow();
  std::vector<HWND> disabled = DisableTaskWindows(HandleAllocated() ? handle_ : nullptr);
  ++Application->modalLevel_;
  TModalResult result = mrNone;
  {
    // However the loop ends, the other windows come back and the form stops being modal;
    // after a normal end the window active before is again.
    bool ended = false;
    TScopeGuard endModal([&] {
      --Application->modalLevel_;
      EnableTaskWindows(disabled);
      if (ended && activeBefore && IsWindow(activeBefore)) SetActiveWindow(activeBefore);
      modal_ = false;
    });
    modalResult_ = mrNone;
    Show();
    do {
      Application->HandleMessage();
      if (Application->Terminated()) modalResult_ = mrCancel;
      else if (modalResult_ != mrNone) CloseModal();
    } while (modalResult_ == mrNone);
    result = modalResult_;
    ended = true;
  }
  Hide();
  return result;
}

void TCustomForm::CloseModal() {
  TCloseAction action = caNone;
  if (CloseQuery()) {
    action = caHide;
    DoClose(action);
  }
  if (action == caNone) modalResult_ = mrNone;
  else if (action == caFree) Release();
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  if (modal_) {
    modalResult_ = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  // An MDI child cannot be hidden: the frame would keep a maximized one's buttons and name.
  TCloseAction action = IsMDIChild() ? caFree : caHide;
  DoClose(action);
  if (action == caNone) return;
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
    return;
  }
  switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    default: Release(); break;
  }
}

void TCustomForm::Release() {
  if (releasePosted_) return;
  releasePosted_ = true;
  PostWhenHandlersDone(Handle(), CM_RELEASE);
}

void TCustomForm::PaintWindow(HDC dc) {
  TCanvasLoan loan(*canvas_, dc);
  canvas_->Font()->Assign(Font());
  canvas_->Brush()->SetColor(Color());
  OnPaint(this);
}

namespace {
// Alt, F10 and Alt with a letter go first to the windowed controls that take menu events (a
// toolbar acting as a menu bar); the first that answers keeps them from the system menu.
bool PassKeyMenu(TWinControl* parent, TMessage& m) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* child = dynamic_cast<TWinControl*>(parent->Controls(i));
    if (!child || dynamic_cast<TCustomForm*>(child)) continue;
    if (child->ControlStyle.Contains(csMenuEvents)) {
      if (const LRESULT answer = child->Perform(WM_SYSCOMMAND, m.WParam, m.LParam)) {
        m.Result = answer;
        return true;
      }
    } else if (PassKeyMenu(child, m)) {
      return true;
    }
  }
  return false;
}
}  // namespace

void TCustomForm::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CM_SHOWINGCHANGED: DoShowing(); return;
    case CM_RELEASE:
      // A nested message loop inside one of this form's handlers (a modal dialog, a pump
      // during a long operation) must not free the form under that handler.
      if (WindowHandlerRunning(handle_)) {
        PostWhenHandlersDone(handle_, CM_RELEASE);
        return;
      }
      delete this;  // nothing of this object is touched after this line
      return;
    case WM_CLOSE: Close(); return;
    case WM_SYSCOMMAND:
      if ((m.WParam & 0xFFF0) == SC_KEYMENU && PassKeyMenu(this, m)) return;
      break;
    case WM_ACTIVATE: {
      bool active = LOWORD(m.WParam) != WA_INACTIVE;
      if (active == active_) break;
      active_ = active;
      if (active) {
        if (Screen) Screen->SetActiveForm(this);
        Activate();
      } else {
        Deactivate();
        // The window that took the activation may lie under the pointer.
        ReleaseMouseNotOver(this);
      }
      break;
    }
    case WM_SETFOCUS:
      if (activeControl_ && activeControl_ != this && activeControl_->CanFocus()) {
        ::SetFocus(activeControl_->Handle());
        return;
      }
      break;
    case WM_COMMAND:
      if (m.LParam == 0 && HIWORD(m.WParam) == 0 && menu_ && menu_->DispatchCommand(LOWORD(m.WParam))) return;
      break;
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
      if (HandleMenuOwnerDraw(m)) return;
      break;
    case WM_SIZE:
      // A shown window maximized, minimized or restored by the system (its caption buttons,
      // a system command) takes that state, as one changed through SetWindowState does; a
      // window being destroyed to be made anew (an MDI child is restored on the way) keeps it.
      if (m.WParam <= SIZE_MAXIMIZED && handle_ && IsWindowVisible(handle_) &&
          !ControlState.Contains(csDestroyingHandle))
        windowState_ = kSizeStates[m.WParam];
      [[fallthrough]];
    case WM_MDIACTIVATE:
    case CM_TEXTCHANGED:
      TScrollingWinControl::Dispatch(m);
      MDIChildDispatch(m);
      // Maximized, restored or sized, the window moved its controls under the pointer.
      if (m.Msg == WM_SIZE) ReleaseMouseNotOver(this);
      return;
    case CM_DIALOGCHAR:
      TScrollingWinControl::Dispatch(m);
      if (m.Result == 0) DialogCharToFrame(m);
      return;
    case CM_DIALOGKEY: {
      TShiftState shift = KeyDataToShiftState(m.LParam);
      if (m.WParam == VK_TAB && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
        SelectNext(activeControl_, !shift.Contains(ssShift), true);
        m.Result = 1;
        return;
      }
      bool forward = m.WParam == VK_RIGHT || m.WParam == VK_DOWN;
      if ((forward || m.WParam == VK_LEFT || m.WParam == VK_UP) && activeControl_ && activeControl_->Parent()) {
        activeControl_->Parent()->SelectNext(activeControl_, forward, false);
        m.Result = 1;
        return;
      }
      TScrollingWinControl::Dispatch(m);
      if (m.Result == 0) MenuKeyToFrame(m);
      return;
    }
    default: break;
  }
  TScrollingWinControl::Dispatch(m);
}
