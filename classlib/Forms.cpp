#include "Forms.h"

#include <windowsx.h>

#include <algorithm>

#include "ActnList.h"
#include "Buttons.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "ImgList.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "Streaming.h"

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {
std::vector<TApplicationEvents*> applicationEvents;

// Calls fire on every application events object, latest first, until one cancels.
template <class F>
void ForEachEvents(F fire) {
  std::vector<TApplicationEvents*> list(applicationEvents.rbegin(), applicationEvents.rend());
  for (TApplicationEvents* e : list) {
    e->Activate();
    fire(e);
    if (e->DispatchCancelled()) break;
  }
}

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

std::string ShortHint(const std::string& hint) { return hint.substr(0, hint.find('|')); }
std::string LongHint(const std::string& hint) {
  size_t bar = hint.find('|');
  return bar == std::string::npos ? hint : hint.substr(bar + 1);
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

// ---- TScrollingWinControl -----------------------------------------------------------------
CLASSLIB_IMPLEMENT(TScrollingWinControl)

void TScrollingWinControl::AlignControls(TControl* control, RECT& rect) {
  TWinControl::AlignControls(control, rect);
  UpdateScrollBars();
}

void TScrollingWinControl::CreateWnd() {
  TWinControl::CreateWnd();
  UpdateScrollBars();
}

// The ranges cover the children (as placed when unscrolled); a bar shows only while the
// client is smaller than its range.
void TScrollingWinControl::SetRanges() {
  int right = 0, bottom = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible() || c->Align() != alNone) continue;
    right = std::max(right, c->Left() + c->Width() + horzPos_);
    bottom = std::max(bottom, c->Top() + c->Height() + vertPos_);
  }
  RECT client;
  GetClientRect(handle_, &client);
  horzRange_ = right > client.right ? right : 0;
  vertRange_ = bottom > client.bottom ? bottom : 0;
  for (auto [bar, range, page, pos] : {std::tuple{SB_HORZ, horzRange_, client.right, horzPos_},
                                       std::tuple{SB_VERT, vertRange_, client.bottom, vertPos_}}) {
    SCROLLINFO si{sizeof(si),
                  SIF_RANGE | SIF_PAGE | SIF_POS,
                  0,
                  range ? range - 1 : 0,
                  static_cast<UINT>(range ? page : 0),
                  range ? pos : 0,
                  0};
    SetScrollInfo(handle_, bar, &si, TRUE);
  }
}

void TScrollingWinControl::UpdateScrollBars() {
  if (!HandleAllocated() || updating_) return;
  updating_ = true;
  // A bar that appears narrows the client, which may call for the other bar: settle.
  for (int round = 0; round < 3; ++round) {
    RECT before, after;
    GetClientRect(handle_, &before);
    SetRanges();
    GetClientRect(handle_, &after);
    if (EqualRect(&before, &after)) break;
  }
  // A range that shrank takes the position back within it.
  RECT client;
  GetClientRect(handle_, &client);
  int maxH = std::max<int>(horzRange_ - client.right, 0), maxV = std::max<int>(vertRange_ - client.bottom, 0);
  if (horzPos_ > maxH || vertPos_ > maxV) ScrollBy(std::max(horzPos_ - maxH, 0), std::max(vertPos_ - maxV, 0));
  updating_ = false;
}

void TScrollingWinControl::ScrollBy(int dx, int dy) {
  if (!dx && !dy) return;
  horzPos_ -= dx;
  vertPos_ -= dy;
  DisableAlign();
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c->Align() == alNone) c->SetBounds(c->Left() + dx, c->Top() + dy, c->Width(), c->Height());
  }
  EnableAlign();
  if (HandleAllocated()) {
    SetScrollPos(handle_, SB_HORZ, horzPos_, TRUE);
    SetScrollPos(handle_, SB_VERT, vertPos_, TRUE);
    Invalidate();
  }
}

void TScrollingWinControl::ScrollTo(int bar, int pos) {
  RECT client;
  GetClientRect(handle_, &client);
  int range = bar == SB_HORZ ? horzRange_ - client.right : vertRange_ - client.bottom;
  pos = std::clamp(pos, 0, std::max(range, 0));
  if (bar == SB_HORZ) ScrollBy(horzPos_ - pos, 0);
  else ScrollBy(0, vertPos_ - pos);
}

void TScrollingWinControl::ScrollInView(TControl* control) {
  if (!control || !HandleAllocated()) return;
  RECT client;
  GetClientRect(handle_, &client);
  if (control->Left() < 0) ScrollTo(SB_HORZ, horzPos_ + control->Left());
  else if (control->Left() + control->Width() > client.right)
    ScrollTo(SB_HORZ, horzPos_ + control->Left() + control->Width() - client.right);
  if (control->Top() < 0) ScrollTo(SB_VERT, vertPos_ + control->Top());
  else if (control->Top() + control->Height() > client.bottom)
    ScrollTo(SB_VERT, vertPos_ + control->Top() + control->Height() - client.bottom);
}

void TScrollingWinControl::Dispatch(TMessage& m) {
  if ((m.Msg == WM_HSCROLL || m.Msg == WM_VSCROLL) && m.LParam == 0) {
    int bar = m.Msg == WM_HSCROLL ? SB_HORZ : SB_VERT;
    int pos = bar == SB_HORZ ? horzPos_ : vertPos_;
    RECT client;
    GetClientRect(handle_, &client);
    int page = (bar == SB_HORZ ? client.right : client.bottom) * 9 / 10;
    switch (LOWORD(m.WParam)) {
      case SB_LINEUP: pos -= 8; break;
      case SB_LINEDOWN: pos += 8; break;
      case SB_PAGEUP: pos -= page; break;
      case SB_PAGEDOWN: pos += page; break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: pos = HIWORD(m.WParam); break;
      case SB_TOP: pos = 0; break;
      case SB_BOTTOM: pos = INT32_MAX / 2; break;
      default: return;
    }
    ScrollTo(bar, pos);
    return;
  }
  TWinControl::Dispatch(m);
  if (m.Msg == WM_SIZE) UpdateScrollBars();
}

// ---- TScrollBox ---------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TScrollBox)

void TScrollBox::Publish(TPublisher<TScrollBox>& p) {
  p.Property("BorderStyle", &TScrollBox::BorderStyle, &TScrollBox::SetBorderStyle).Default(bsSingle);
}

TScrollBox::TScrollBox(TComponent* owner) : TScrollingWinControl(owner) {
  ControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  SetBounds(0, 0, 185, 41);
  SetColor(clBtnFace);
}

void TScrollBox::SetBorderStyle(TBorderStyle s) {
  if (s == borderStyle_) return;
  borderStyle_ = s;
  RecreateWnd();
}

void TScrollBox::CreateParams(TCreateParams& params) {
  TScrollingWinControl::CreateParams(params);
  if (borderStyle_ == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
}

// ---- TCustomForm --------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TCustomForm)
CLASSLIB_IMPLEMENT(TForm)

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
  p.Property("TextHeight", &TCustomForm::TextHeight);
  p.Property("Menu", &TCustomForm::Menu, &TCustomForm::SetMenu);
  p.Property("ModalResult", &TCustomForm::ModalResult, &TCustomForm::SetModalResult).Default(0);
  p.Property("Position", &TCustomForm::Position, &TCustomForm::SetPosition).Default(poDefaultPosOnly);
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
  UpdateMenuHandle();
  if (!icon_->Empty()) SendMessageA(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_->Handle()));
}

void TCustomForm::DestroyWnd() {
  if (handle_ && menu_) ::SetMenu(handle_, nullptr);  // the menu outlives the window
  TScrollingWinControl::DestroyWnd();
}

void TCustomForm::UpdateMenuHandle() {
  if (!handle_ || Parent()) return;
  // Keep the client size when the menu bar comes or goes.
  RECT client;
  GetClientRect(handle_, &client);
  ::SetMenu(handle_, menu_ ? menu_->Handle() : nullptr);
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
  if (handle_ && menu_) DrawMenuBar(handle_);
}

void TCustomForm::Notification(TComponent* component, TOperation operation) {
  TScrollingWinControl::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == menu_) {
    menu_ = nullptr;
    if (handle_) ::SetMenu(handle_, nullptr);
  }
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
  if (handle_ && !Parent()) {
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
    ShowWindow(handle_, kShow[windowState_]);
    // The focus goes to the chosen control, else to the first in tab order.
    TWinControl* target =
        activeControl_ && activeControl_->CanFocus() ? activeControl_ : FindNextControl(nullptr, true, true, false);
    if (target && GetActiveWindow() == handle_) target->SetFocus();
    else if (target) activeControl_ = target;
  } else {
    OnHide(this);
    if (handle_) {
      if (Parent()) ShowWindow(handle_, SW_HIDE);
      else
        SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    }
  }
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
  Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(control));
  if (Screen) Screen->OnActiveControlChange(Screen);
  return true;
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
  try {
    modalResult_ = mrNone;
    Show();
    do {
      Application->HandleMessage();
      if (Application->Terminated()) modalResult_ = mrCancel;
      else if (modalResult_ != mrNone) CloseModal();
    } while (modalResult_ == mrNone);
  } catch (...) {
    --Application->modalLevel_;
    EnableTaskWindows(disabled);
    modal_ = false;
    throw;
  }
  TModalResult result = modalResult_;
  --Application->modalLevel_;
  EnableTaskWindows(disabled);
  if (activeBefore && IsWindow(activeBefore)) SetActiveWindow(activeBefore);
  modal_ = false;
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
  TCloseAction action = caHide;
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
  canvas_->Lock();
  canvas_->SetHandle(dc);
  canvas_->Font()->Assign(Font());
  canvas_->Brush()->SetColor(Color());
  try {
    OnPaint(this);
  } catch (...) {
    canvas_->SetHandle(nullptr);
    canvas_->Unlock();
    throw;
  }
  canvas_->SetHandle(nullptr);
  canvas_->Unlock();
}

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
    case WM_ACTIVATE: {
      bool active = LOWORD(m.WParam) != WA_INACTIVE;
      if (active == active_) break;
      active_ = active;
      if (active) {
        if (Screen) Screen->SetActiveForm(this);
        Activate();
      } else {
        Deactivate();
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
      break;
    }
    default: break;
  }
  TScrollingWinControl::Dispatch(m);
}

// ---- TScreen ------------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TScreen)

namespace {
struct CursorRow {
  TCursor Cursor;
  LPCSTR Id;
};
const CursorRow kCursors[] = {
    {crArrow, IDC_ARROW},          {crCross, IDC_CROSS},       {crIBeam, IDC_IBEAM},    {crSizeNESW, IDC_SIZENESW},
    {crSizeNS, IDC_SIZENS},        {crSizeNWSE, IDC_SIZENWSE}, {crSizeWE, IDC_SIZEWE},  {crUpArrow, IDC_UPARROW},
    {crHourGlass, IDC_WAIT},       {crDrag, IDC_ARROW},        {crNoDrop, IDC_NO},      {crHSplit, IDC_SIZEWE},
    {crVSplit, IDC_SIZENS},        {crMultiDrag, IDC_ARROW},   {crSQLWait, IDC_WAIT},   {crNo, IDC_NO},
    {crAppStart, IDC_APPSTARTING}, {crHelp, IDC_HELP},         {crHandPoint, IDC_HAND}, {crSizeAll, IDC_SIZEALL},
};

int CALLBACK AddFontFamily(const LOGFONTA* lf, const TEXTMETRICA*, DWORD, LPARAM data) {
  auto* list = reinterpret_cast<TStrings*>(data);
  if (lf->lfFaceName[0] != '@' && list->IndexOf(lf->lfFaceName) < 0) list->Add(lf->lfFaceName);
  return 1;
}
}  // namespace

TScreen::TScreen(TComponent* owner)
    : TComponent(owner), hintFont_(std::make_unique<TFont>()), menuFont_(std::make_unique<TFont>()) {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof(metrics);
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    hintFont_->SetHandle(CreateFontIndirectA(&metrics.lfStatusFont));
    menuFont_->SetHandle(CreateFontIndirectA(&metrics.lfMenuFont));
  }
  hintFont_->SetColor(clInfoText);
}

TScreen::~TScreen() = default;

RECT TScreen::WorkAreaRect() const {
  RECT r;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
  return r;
}
int TScreen::WorkAreaWidth() const {
  RECT r = WorkAreaRect();
  return r.right - r.left;
}
int TScreen::WorkAreaHeight() const {
  RECT r = WorkAreaRect();
  return r.bottom - r.top;
}

TStrings* TScreen::Fonts() {
  if (!fonts_) {
    auto list = std::make_unique<TStringList>();
    HDC dc = GetDC(nullptr);
    LOGFONTA lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExA(dc, &lf, AddFontFamily, reinterpret_cast<LPARAM>(list.get()), 0);
    ReleaseDC(nullptr, dc);
    list->Sort();
    fonts_ = std::move(list);
  }
  return fonts_.get();
}

HCURSOR TScreen::Cursors(TCursor cursor) const {
  for (auto& [c, h] : cursors_)
    if (c == cursor) return h;
  for (const CursorRow& r : kCursors)
    if (r.Cursor == cursor) return LoadCursorA(nullptr, r.Id);
  if (cursor == crNone) return nullptr;
  return LoadCursorA(nullptr, IDC_ARROW);
}

void TScreen::SetCursors(TCursor cursor, HCURSOR handle) {
  for (auto& [c, h] : cursors_)
    if (c == cursor) {
      h = handle;
      return;
    }
  cursors_.emplace_back(cursor, handle);
}

void TScreen::SetCursor(TCursor cursor) {
  cursor_ = cursor;
  ::SetCursor(Cursors(cursor == crDefault ? crArrow : cursor));
}

TWinControl* TScreen::ActiveControl() const { return activeForm_ ? activeForm_->ActiveControl() : nullptr; }

void TScreen::AddForm(TCustomForm* form) { forms_.push_back(form); }

void TScreen::RemoveForm(TCustomForm* form) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
  if (activeForm_ == form) activeForm_ = nullptr;
}

void TScreen::SetActiveForm(TCustomForm* form) {
  if (form == activeForm_) return;
  activeForm_ = form;
  // The active form comes first, as the screen's list is in z-order.
  auto it = std::find(forms_.begin(), forms_.end(), form);
  if (it != forms_.end()) std::rotate(forms_.begin(), it, it + 1);
  OnActiveFormChange(this);
}

// ---- TApplication -------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TApplication)
CLASSLIB_IMPLEMENT(TApplicationEvents)

namespace {
// The application window's timers: one to show a hint, one to hide it again.
constexpr UINT_PTR kHintTimer = 1;
constexpr UINT_PTR kHintHideTimer = 2;
}  // namespace

TApplication::TApplication(TComponent* owner) : TComponent(owner) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string name = path;
  name = name.substr(name.find_last_of("\\/") + 1);
  title_ = name.substr(0, name.rfind('.'));
  WNDCLASSA wc{};
  wc.lpfnWndProc = WndProc;
  wc.hInstance = ClasslibInstance();
  wc.lpszClassName = "TApplication";
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  RegisterClassA(&wc);
  handle_ = CreateWindowExA(0, "TApplication", title_.c_str(),
                            WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0, nullptr,
                            nullptr, ClasslibInstance(), nullptr);
  SetWindowLongPtrA(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  ApplicationHandle = handle_;
}

TApplication::~TApplication() {
  CancelHint();
  delete hintWindow_;
  hintWindow_ = nullptr;
  DestroyComponents();  // forms first, while the application window still owns them
  ApplicationHandle = nullptr;
  if (handle_) DestroyWindow(handle_);
}

LRESULT CALLBACK TApplication::WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* app = reinterpret_cast<TApplication*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
  if (!app) return DefWindowProcA(wnd, msg, wParam, lParam);
  TMessage m{msg, wParam, lParam, 0};
  try {
    // A copy: a hook may unhook itself or others.
    const std::vector<TWindowHook> hooks = app->windowHooks_;
    for (const TWindowHook& hook : hooks)
      if (hook(m)) return m.Result;
    switch (msg) {
      case WM_CLOSE:
        if (app->mainForm_) app->mainForm_->Close();
        return 0;
      case WM_MEASUREITEM:
      case WM_DRAWITEM:
        if (HandleMenuOwnerDraw(m)) return m.Result;
        break;
      case WM_TIMER:
        if (wParam == kHintTimer) {
          KillTimer(wnd, kHintTimer);
          app->hintTimer_ = 0;
          if (app->hintControl_) app->DoShowHint(app->hintControl_, app->hintMousePos_);
          return 0;
        }
        if (wParam == kHintHideTimer) {
          KillTimer(wnd, kHintHideTimer);
          app->HideHintWindow();
          return 0;
        }
        break;
      case WM_ACTIVATEAPP:
        if (wParam) {
          app->OnActivate(app);
          ForEachEvents([&](TApplicationEvents* e) { e->OnActivate(app); });
        } else {
          app->CancelHint();
          app->OnDeactivate(app);
          ForEachEvents([&](TApplicationEvents* e) { e->OnDeactivate(app); });
        }
        break;
      default: break;
    }
  } catch (...) {
    app->HandleException(app);
    return 0;
  }
  return DefWindowProcA(wnd, msg, wParam, lParam);
}

void TApplication::HookMainWindow(TWindowHook hook) { windowHooks_.push_back(std::move(hook)); }

void TApplication::UnhookMainWindow(const TWindowHook& hook) {
  auto it = std::find(windowHooks_.begin(), windowHooks_.end(), hook);
  if (it != windowHooks_.end()) windowHooks_.erase(it);
}

void TApplication::SetTitle(const std::string& title) {
  title_ = title;
  SetWindowTextA(handle_, title.c_str());
}

void TApplication::Run() {
  if (mainForm_) mainForm_->Show();
  while (!terminated_) HandleMessage();
}

void TApplication::Terminate() { PostQuitMessage(0); }

bool TApplication::ProcessMessage(MSG& msg) {
  if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (msg.message == WM_QUIT) {
    terminated_ = true;
    return true;
  }
  bool handled = false;
  try {
    OnMessage(msg, handled);
    if (!handled)
      ForEachEvents([&](TApplicationEvents* e) {
        if (!handled) e->OnMessage(msg, handled);
      });
    if (!handled && !IsHintMsg(msg) && !IsKeyMsg(msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  } catch (...) {
    HandleException(this);
  }
  return true;
}

void TApplication::ProcessMessages() {
  MSG msg;
  while (ProcessMessage(msg)) {
  }
}

void TApplication::HandleMessage() {
  MSG msg;
  if (!ProcessMessage(msg)) Idle(msg);
}

void TApplication::Idle(const MSG&) {
  bool done = true;
  try {
    OnIdle(this, done);
    ForEachEvents([&](TApplicationEvents* e) { e->OnIdle(this, done); });
    if (done) UpdateActions();
  } catch (...) {
    HandleException(this);
  }
  if (done) WaitMessage();
}

void TApplication::UpdateActions() {
  if (!Screen) return;
  for (int f = 0; f < Screen->FormCount(); ++f) {
    TCustomForm* form = Screen->Forms(f);
    if (!form->Visible()) continue;
    for (int i = 0; i < form->ComponentCount(); ++i) {
      if (auto* list = dynamic_cast<TCustomActionList*>(form->Components(i))) list->UpdateActions();
      else if (auto* c = dynamic_cast<TControl*>(form->Components(i)); c && c->Visible()) c->InitiateAction();
    }
  }
}

bool TApplication::ExecuteAction(TBasicAction* action) {
  bool handled = false;
  OnActionExecute(action, handled);
  return handled;
}

bool TApplication::UpdateAction(TBasicAction* action) {
  bool handled = false;
  OnActionUpdate(action, handled);
  return handled;
}

bool TApplication::IsHintMsg(const MSG& msg) {
  if (hintWindow_ && hintWindow_->HandleAllocated() && IsWindowVisible(hintWindow_->Handle()) &&
      ((msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) ||
       (msg.message >= WM_LBUTTONDOWN && msg.message <= WM_MOUSELAST) || msg.message == WM_NCLBUTTONDOWN))
    CancelHint();
  return false;
}

// Keys go to the control first as CN_* (shortcuts, dialog keys); a nonzero answer eats them.
bool TApplication::IsKeyMsg(MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  TWinControl* control = nullptr;
  for (HWND wnd = msg.hwnd; wnd && !control; wnd = GetParent(wnd)) control = TWinControl::FindControl(wnd);
  if (!control) return false;
  return control->Perform(CN_BASE + msg.message, msg.wParam, msg.lParam) != 0;
}

void TApplication::Minimize() {
  if (mainForm_ && mainForm_->HandleAllocated()) ShowWindow(mainForm_->Handle(), SW_MINIMIZE);
  OnMinimize(this);
  ForEachEvents([&](TApplicationEvents* e) { e->OnMinimize(this); });
}

void TApplication::Restore() {
  if (mainForm_ && mainForm_->HandleAllocated()) ShowWindow(mainForm_->Handle(), SW_RESTORE);
  OnRestore(this);
  ForEachEvents([&](TApplicationEvents* e) { e->OnRestore(this); });
}

void TApplication::BringToFront() {
  if (mainForm_ && mainForm_->HandleAllocated()) SetForegroundWindow(mainForm_->Handle());
}

void TApplication::HandleException(TObject* sender) {
  std::exception_ptr current = std::current_exception();
  if (!current) return;
  try {
    std::rethrow_exception(current);
  } catch (const EAbort&) {
    // Silent by design.
  } catch (std::exception& e) {
    bool handled = false;
    if (OnException) {
      OnException(sender, e);
      handled = true;
    }
    ForEachEvents([&](TApplicationEvents* ev) {
      if (ev->OnException) {
        ev->OnException(sender, e);
        handled = true;
      }
    });
    if (!handled) ShowException(e);
  } catch (...) {
    Exception e("Unknown exception");
    ShowException(e);
  }
}

void TApplication::ShowException(const std::exception& e) {
  std::string text = e.what();
  if (!text.empty() && text.back() > '.') text += '.';
  MessageBox(text, title_, MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, UINT flags) {
  HWND active = GetActiveWindow();
  return ShowMessageBox(active ? active : handle_, text, caption, flags);
}

TMessageBoxHandler MessageBoxHandler;

int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags) {
  if (MessageBoxHandler) return MessageBoxHandler(owner, text, caption, flags);
  HWND active = GetActiveWindow();
  std::vector<HWND> disabled = DisableTaskWindows(owner);
  int result = ::MessageBoxA(owner, text.c_str(), caption.c_str(), flags);
  EnableTaskWindows(disabled);
  if (active && IsWindow(active)) SetActiveWindow(active);
  return result;
}

// Switching hints off drops the hint window; switching them on makes one of the current
// HintWindowClass.
void TApplication::SetShowHint(bool v) {
  if (v == showHint_) return;
  showHint_ = v;
  if (v) {
    MakeHintWindow(HintWindowClass);
  } else {
    CancelHint();
    delete hintWindow_;
    hintWindow_ = nullptr;
  }
}

void TApplication::SetHint(const std::string& hint) {
  if (hint == hint_) return;
  hint_ = hint;
  OnHint(this);
  ForEachEvents([&](TApplicationEvents* e) { e->OnHint(this); });
}

void TApplication::HintMouseMessage(TControl* control, TMessage& m) {
  if (!showHint_) return;
  POINT local{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
  POINT p = control->ClientToScreen(local);
  // A disabled graphic child gets no mouse messages but still has its hint; a control that
  // shows none lends the mouse to the nearest parent that does.
  if (auto* w = dynamic_cast<TWinControl*>(control))
    if (TControl* child = w->ControlAtPos(local, true)) control = child;
  while (control && !control->ShowHint()) control = control->Parent();
  if (!control) {
    CancelHint();
    return;
  }
  if (control == hintControl_) {
    hintMousePos_ = p;
    // Leaving the area the hint was meant for asks the control again, soon.
    if (hintAsked_ && !PtInRect(&hintCursorRect_, p)) {
      bool wasShown = hintWindow_ && hintWindow_->HandleAllocated() && IsWindowVisible(hintWindow_->Handle());
      HideHintWindow();
      hintAsked_ = false;
      StartHintTimer(kHintTimer, wasShown ? HintShortPause : HintPause);
    }
    return;
  }
  bool wasShown = hintWindow_ && hintWindow_->HandleAllocated() && IsWindowVisible(hintWindow_->Handle());
  CancelHint();
  hintControl_ = control;
  hintMousePos_ = p;
  SetHint(LongHint(control->Hint()));
  StartHintTimer(kHintTimer, wasShown ? HintShortPause : HintPause);
}

void TApplication::StartHintTimer(UINT_PTR id, int ms) {
  UINT_PTR timer = SetTimer(handle_, id, static_cast<UINT>(std::max(ms, 1)), nullptr);
  if (id == kHintTimer) hintTimer_ = timer;
}

void TApplication::ActivateHint(POINT cursorPos) {
  if (TControl* c = FindDragTarget(cursorPos, true)) DoShowHint(c, cursorPos);
}

void TApplication::CancelHint() {
  if (hintTimer_) KillTimer(handle_, kHintTimer);
  hintTimer_ = 0;
  hintControl_ = nullptr;
  hintAsked_ = false;
  HideHintWindow();
}

void TApplication::HideHintWindow() {
  KillTimer(handle_, kHintHideTimer);
  if (hintWindow_ && hintWindow_->HandleAllocated() && hintWindow_->ShouldHideHint())
    ShowWindow(hintWindow_->Handle(), SW_HIDE);
}

void TApplication::MakeHintWindow(TClass windowClass) {
  if (!windowClass || !windowClass->InheritsFrom(THintWindow::StaticClass())) windowClass = THintWindow::StaticClass();
  if (hintWindow_ && hintWindow_->ClassType() == windowClass) return;
  delete hintWindow_;
  hintWindow_ = static_cast<THintWindow*>(windowClass->Create(nullptr));
}

// Asks the control (CM_HINTSHOW, a nonzero answer refuses) and the OnShowHint handlers for
// the hint at a screen point, then shows it where and how the hint info says.
void TApplication::DoShowHint(TControl* control, POINT cursorPos) {
  if (!showHint_ || !control->ShowHint()) return;
  THintInfo info;
  info.HintControl = control;
  info.HintColor = HintColor;
  info.HintMaxWidth = Screen ? Screen->Width() : 640;
  info.CursorPos = control->ScreenToClient(cursorPos);
  info.CursorRect = control->ClientRect();
  info.HideTimeout = HintHidePause;
  info.HintStr = ShortHint(control->Hint());
  info.HintPos = {cursorPos.x, cursorPos.y + GetSystemMetrics(SM_CYCURSOR) * 3 / 4};
  info.HintWindowClass = HintWindowClass;
  bool canShow = control->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
  OnShowHint(info.HintStr, canShow, info);
  ForEachEvents([&](TApplicationEvents* e) { e->OnShowHint(info.HintStr, canShow, info); });
  hintControl_ = control;
  hintAsked_ = true;
  POINT topLeft = control->ClientToScreen({info.CursorRect.left, info.CursorRect.top});
  hintCursorRect_ = {topLeft.x, topLeft.y, topLeft.x + info.CursorRect.right - info.CursorRect.left,
                     topLeft.y + info.CursorRect.bottom - info.CursorRect.top};
  if (!canShow || info.HintStr.empty()) {
    HideHintWindow();
    return;
  }
  MakeHintWindow(info.HintWindowClass ? info.HintWindowClass : HintWindowClass);
  hintWindow_->SetColor(info.HintColor == clNone ? HintColor : info.HintColor);
  if (Screen) hintWindow_->SetFont(Screen->HintFont());
  RECT r = hintWindow_->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
  OffsetRect(&r, info.HintPos.x - r.left, info.HintPos.y - r.top);
  hintWindow_->ActivateHintData(r, info.HintStr, info.HintData);
  if (info.HideTimeout > 0) StartHintTimer(kHintHideTimer, info.HideTimeout);
  if (info.ReshowTimeout > 0) {
    // The control wants to be asked again (its hint changes while the mouse rests).
    hintAsked_ = false;
    StartHintTimer(kHintTimer, info.ReshowTimeout);
  }
}

// ---- TApplicationEvents -------------------------------------------------------------------
void TApplicationEvents::Publish(TPublisher<TApplicationEvents>& p) {
  p.Event("OnActivate", &TApplicationEvents::OnActivate);
  p.Event("OnDeactivate", &TApplicationEvents::OnDeactivate);
  p.Event("OnException", &TApplicationEvents::OnException);
  p.Event("OnHint", &TApplicationEvents::OnHint);
  p.Event("OnIdle", &TApplicationEvents::OnIdle);
  p.Event("OnMessage", &TApplicationEvents::OnMessage);
  p.Event("OnMinimize", &TApplicationEvents::OnMinimize);
  p.Event("OnRestore", &TApplicationEvents::OnRestore);
  p.Event("OnShowHint", &TApplicationEvents::OnShowHint);
  p.Event("OnShortCut", &TApplicationEvents::OnShortCut);
}

TApplicationEvents::TApplicationEvents(TComponent* owner) : TComponent(owner) { applicationEvents.push_back(this); }

TApplicationEvents::~TApplicationEvents() {
  applicationEvents.erase(std::remove(applicationEvents.begin(), applicationEvents.end(), this),
                          applicationEvents.end());
}

// The flag is cleared before each dispatch; a handler calling CancelDispatch sets it.
void TApplicationEvents::Activate() { cancelled_ = false; }

// ---- Set-up -------------------------------------------------------------------------------
// Stored form descriptions name these classes.
void RegisterStandardClasses() {
  RegisterClasses({TForm::StaticClass(),
                   TLabel::StaticClass(),
                   TButton::StaticClass(),
                   TCheckBox::StaticClass(),
                   TRadioButton::StaticClass(),
                   TGroupBox::StaticClass(),
                   TEdit::StaticClass(),
                   TMemo::StaticClass(),
                   TComboBox::StaticClass(),
                   TListBox::StaticClass(),
                   TScrollBar::StaticClass(),
                   TScrollBox::StaticClass(),
                   TPanel::StaticClass(),
                   TPaintBox::StaticClass(),
                   TImage::StaticClass(),
                   TTimer::StaticClass(),
                   TSpeedButton::StaticClass(),
                   TMainMenu::StaticClass(),
                   TPopupMenu::StaticClass(),
                   TMenuItem::StaticClass(),
                   TActionList::StaticClass(),
                   TAction::StaticClass(),
                   TOpenDialog::StaticClass(),
                   TSaveDialog::StaticClass(),
                   TApplicationEvents::StaticClass(),
                   TImageList::StaticClass()});
}

void InitApplication() {
  if (!Application) {
    RegisterStandardClasses();
    Application = new TApplication(nullptr);
  }
  if (!Screen) Screen = new TScreen(nullptr);
}

void DoneApplication() {
  TApplication* app = Application;
  TScreen* screen = Screen;
  delete app;
  Application = nullptr;
  delete screen;
  Screen = nullptr;
}
