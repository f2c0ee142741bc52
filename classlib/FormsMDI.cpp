// MDI frames and children over the system's MDI client window.
#include <algorithm>

#include "Forms.h"
#include "Menus.h"
#include "SysUtils.h"

namespace {
// The native items the client puts in a window menu start here, far from ours.
constexpr UINT kFirstChildId = 0xFF00;

// The client window of the frame a new MDI child goes into: the main form's, else the
// first frame's that has one.
HWND ActiveMDIClient() {
  if (Application && Application->MainForm() && Application->MainForm()->ClientHandle())
    return Application->MainForm()->ClientHandle();
  for (int i = 0; Screen && i < Screen->FormCount(); ++i)
    if (HWND client = Screen->Forms(i)->ClientHandle()) return client;
  return nullptr;
}
}  // namespace

void TCustomForm::SetWindowMenu(TMenuItem* item) {
  if (item == windowMenu_) return;
  if (windowMenu_) windowMenu_->RemoveFreeNotification(this);
  windowMenu_ = item;
  if (item) item->FreeNotification(this);
  if (clientHandle_) UpdateMenuHandle();
}

HMENU TCustomForm::WindowMenuForClient() const {
  return windowMenu_ && menu_ && !menu_->OwnerDraw() ? windowMenu_->Handle() : nullptr;
}

void TCustomForm::CreateMDIClient() {
  if (formStyle_ != fsMDIForm || Parent()) return;
  CLIENTCREATESTRUCT ccs{WindowMenuForClient(), kFirstChildId};
  RECT r;
  GetClientRect(handle_, &r);
  clientHandle_ = CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
                                  WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_HSCROLL | WS_VSCROLL,
                                  0, 0, r.right, r.bottom, handle_, nullptr, ClasslibInstance(), &ccs);
  if (!clientHandle_) RaiseLastOSError();
  AlignChildren();
}

void TCustomForm::AlignControls(TControl* control, RECT& rect) {
  TScrollingWinControl::AlignControls(control, rect);
  if (clientHandle_)
    SetWindowPos(clientHandle_, nullptr, rect.left, rect.top, std::max(0L, rect.right - rect.left),
                 std::max(0L, rect.bottom - rect.top), SWP_NOZORDER | SWP_NOACTIVATE);
}

void TCustomForm::MDIChildParams(TCreateParams& params) const {
  HWND client = ActiveMDIClient();
  if (!client) throw EInvalidOperation("Cannot create form. No MDI forms are currently active");
  params.Style = (WindowStyle() & ~WS_POPUP) | WS_CHILD | WS_CLIPSIBLINGS;
  params.ExStyle = WindowExStyle() | WS_EX_MDICHILD;
  params.WndParent = client;
  // The client places children at default positions one below the other.
  if (position_ == poDefault || position_ == poDefaultPosOnly) params.X = params.Y = CW_USEDEFAULT;
}

void TCustomForm::DefaultHandler(TMessage& m) {
  const bool ours = m.Msg >= CM_BASE && m.Msg < CN_BASE + 0x400;
  if (!handle_ || ours) {
    TScrollingWinControl::DefaultHandler(m);
  } else if (clientHandle_ && m.Msg != WM_SIZE) {
    // The frame places its client itself (AlignControls), so WM_SIZE is not passed on.
    m.Result = DefFrameProcA(handle_, clientHandle_, m.Msg, m.WParam, m.LParam);
  } else if (IsMDIChild()) {
    m.Result = DefMDIChildProcA(handle_, m.Msg, m.WParam, m.LParam);
  } else {
    TScrollingWinControl::DefaultHandler(m);
  }
}

void TCustomForm::DestroyMDIChildren() {
  for (int i = MDIChildCount() - 1; i >= 0; --i) MDIChildren(i)->DestroyHandle();
  clientHandle_ = nullptr;
}

void TCustomForm::DestroyWindowHandle() {
  if (!IsMDIChild() || !handle_) {
    TScrollingWinControl::DestroyWindowHandle();
    return;
  }
  // The client forgets the child and destroys its window; the list follows once it is gone.
  HWND client = GetParent(handle_);
  SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(handle_), 0);
  TScrollingWinControl::DestroyWindowHandle();
  SendMessageA(client, WM_MDIREFRESHMENU, 0, 0);
  DrawMenuBar(GetParent(client));
  SendMessageA(GetParent(client), CM_MDICHILDCHANGE, 0, 0);
}

void TCustomForm::ShowMDIChild() {
  if (HWND client = GetParent(handle_)) SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(handle_), 0);
  RefreshMDIMenu();
}

void TCustomForm::RefreshMDIMenu() const {
  HWND client = IsMDIChild() && handle_ ? GetParent(handle_) : clientHandle_;
  if (!client) return;
  SendMessageA(client, WM_MDIREFRESHMENU, 0, 0);
  DrawMenuBar(GetParent(client));
  SendMessageA(GetParent(client), CM_MDICHILDCHANGE, 0, 0);
}

void TCustomForm::MDIChildDispatch(TMessage& m) {
  if (!IsMDIChild()) return;
  // Of the sizes only a new state counts (maximized, minimized, restored): a plain resize is
  // no news for the frame.
  bool newSizeState = false;
  if (m.Msg == WM_SIZE && m.WParam <= SIZE_MAXIMIZED) {
    newSizeState = m.WParam != mdiSizeState_;
    mdiSizeState_ = m.WParam;
  }
  if ((m.Msg == WM_MDIACTIVATE && reinterpret_cast<HWND>(m.LParam) == handle_) || m.Msg == CM_TEXTCHANGED ||
      newSizeState)
    RefreshMDIMenu();
}

// The frame whose client holds this child; none for other forms.
TCustomForm* TCustomForm::MDIFrame() const {
  if (!IsMDIChild() || !handle_) return nullptr;
  HWND client = GetParent(handle_);
  return client ? dynamic_cast<TCustomForm*>(FindControl(GetParent(client))) : nullptr;
}

// A child has no menu bar: Alt with a letter belongs to the frame's, which may be a control
// on the frame (a toolbar acting as the menu bar) that the child's controls never reach.
void TCustomForm::DialogCharToFrame(TMessage& m) {
  constexpr LPARAM kAltDown = KF_ALTDOWN << 16;
  if (!(m.LParam & kAltDown)) return;
  if (TCustomForm* frame = MDIFrame()) m.Result = frame->Perform(CM_DIALOGCHAR, m.WParam, m.LParam);
}

// Alt and F10 likewise: a ribbon on the frame shows its key tips from a child as from the frame.
void TCustomForm::MenuKeyToFrame(TMessage& m) {
  if (!IsFormMenuKey(m.WParam)) return;
  if (TCustomForm* frame = MDIFrame()) m.Result = frame->Perform(CM_DIALOGKEY, m.WParam, m.LParam);
}

TCustomForm* TCustomForm::ActiveMDIChild() const {
  if (!clientHandle_) return nullptr;
  auto active = reinterpret_cast<HWND>(SendMessageA(clientHandle_, WM_MDIGETACTIVE, 0, 0));
  return dynamic_cast<TCustomForm*>(FindControl(active));
}

int TCustomForm::MDIChildCount() const {
  int n = 0;
  for (int i = 0; clientHandle_ && i < Screen->FormCount(); ++i)
    if (TCustomForm* f = Screen->Forms(i); f->IsMDIChild() && f->handle_ && GetParent(f->handle_) == clientHandle_) ++n;
  return n;
}

TCustomForm* TCustomForm::MDIChildren(int index) const {
  int n = index;
  for (int i = 0; clientHandle_ && i < Screen->FormCount(); ++i)
    if (TCustomForm* f = Screen->Forms(i); f->IsMDIChild() && f->handle_ && GetParent(f->handle_) == clientHandle_)
      if (n-- == 0) return f;
  TList::Error(SysConst::SListIndexError, index);
}
