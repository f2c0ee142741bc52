/*
 * Puts a component between its owner's window and the procedure that window had, and takes it out
 * again. Loaded or StartHook leads to HookOwner, which saves the old procedure; messages then run
 * through OwnerWndProc and PassToPrevious to the saved one. A control is hooked through its
 * WindowProc member, an MDI client window through its Win32 procedure, where a window property
 * leads the static ClientProc back to the component. UnhookOwner restores the old procedure unless
 * Silent is set, then clears the saved state.
 */
#include "VmrWndProcComponent.h"

#include "Forms.h"

CLASSLIB_IMPLEMENT(TVmrWndProcComponent)

namespace {
// The window property that leads a hooked MDI client window to its component.
constexpr const char* kComponentProperty = "VmrWndProcComponent";

uint8_t MDIKindOf(TComponent* owner) {
  auto* form = dynamic_cast<TCustomForm*>(owner);
  if (!form) return 0;
  return form->FormStyle() == fsMDIChild ? 1 : form->FormStyle() == fsMDIForm ? 2 : 0;
}

bool Designing(TComponent* component) { return component && component->ComponentState().Contains(csDesigning); }
}  // namespace

// Only direct children of the form are searched, by window class name.
HWND MDIClientOf(TWinControl* form) { return FindWindowExA(form->Handle(), nullptr, "MDICLIENT", nullptr); }

TVmrWndProcComponent::TVmrWndProcComponent(TComponent* owner)
    : TVmrCustomComponent(owner), mdiKind_(MDIKindOf(owner)) {}

TVmrWndProcComponent::~TVmrWndProcComponent() { UnhookOwner(); }

bool TVmrWndProcComponent::AppMessageHook(TMessage&) { return true; }

void TVmrWndProcComponent::StartHook() {
  if (Enabled && !IsHooked()) HookOwner();
}

void TVmrWndProcComponent::DesignModeChanged() {
  if (Designing(this) && !DesignEnabled) UnhookOwner();
}

HWND TVmrWndProcComponent::OwnerWindow() {
  auto* control = dynamic_cast<TWinControl*>(Owner());
  if (!control) return nullptr;
  try {
    return HooksClient() ? MDIClientOf(control) : control->Handle();
  } catch (const Exception&) {
    // A window that cannot be made counts as no window, so HookOwner refuses instead of failing.
    return nullptr;
  }
}

// The saved procedure doubles as the hooked flag, so it must be cleared whenever the hook is lost.
bool TVmrWndProcComponent::IsHooked() const {
  return HooksClient() ? savedClientProc_ != nullptr : static_cast<bool>(savedWndProc_);
}

bool TVmrWndProcComponent::HookOwner() {
  if (!dynamic_cast<TControl*>(Owner()) || !OwnerWindow() || IsHooked() || (Designing(Owner()) && !DesignEnabled))
    return false;
  try {
    Ignoring = false;
    // The application is hooked first and noted at once: if HookWindow then throws, UnhookOwner
    // sees the flag and takes this hook back too.
    if (HandleApplication && Application) {
      Application->HookMainWindow(TApplication::TWindowHook(this, &TVmrWndProcComponent::AppMessageHook));
      applicationHooked_ = true;
    }
    HookWindow();
  } catch (const Exception&) {
    UnhookOwner();
    return false;
  }
  return true;
}

// The procedure is a window pointer: the pointer-sized slot keeps it whole in 64-bit builds.
void TVmrWndProcComponent::HookWindow() {
  if (HooksClient()) {
    client_ = OwnerWindow();
    // The property goes on before the procedure is swapped, because ClientProc finds its component
    // through it and otherwise falls back to DefWindowProcA.
    SetPropA(client_, kComponentProperty, this);
    savedClientProc_ = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(client_, GWLP_WNDPROC));
    SetWindowLongPtrA(client_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ClientProc));
    return;
  }
  auto* control = static_cast<TControl*>(Owner());
  // Saved before the replacement; the other way round, PassToPrevious would call the hook itself
  // without end.
  savedWndProc_ = control->WindowProc;
  control->WindowProc = [this](TMessage& message) { OwnerWndProc(message); };
}

void TVmrWndProcComponent::ForgetClient() {
  if (client_) RemovePropA(client_, kComponentProperty);
  client_ = nullptr;
  savedClientProc_ = nullptr;
}

bool TVmrWndProcComponent::UnhookOwner() {
  auto* control = dynamic_cast<TControl*>(Owner());
  if (!Silent && IsHooked() && control) {
    if (savedWndProc_) control->WindowProc = savedWndProc_;
    // The client window may have been destroyed already, so its handle is checked before the old
    // procedure is put back.
    if (savedClientProc_ && IsWindow(client_))
      SetWindowLongPtrA(client_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(savedClientProc_));
  }
  savedWndProc_ = nullptr;
  ForgetClient();
  if (applicationHooked_ && Application)
    Application->UnhookMainWindow(TApplication::TWindowHook(this, &TVmrWndProcComponent::AppMessageHook));
  applicationHooked_ = false;
  Silent = false;
  Ignoring = false;
  return true;
}

void TVmrWndProcComponent::PassToPrevious(TMessage& message) {
  // A copy runs: the message may unhook, which lets go of the saved procedure meanwhile.
  if (TWndMethod previous = savedWndProc_) previous(message);
  // Tested only now, after the call above, since that call may have unhooked. CallWindowProcA is
  // needed because the saved value may be a handle and not a plain function address.
  if (savedClientProc_)
    message.Result = CallWindowProcA(savedClientProc_, client_, message.Msg, message.WParam, message.LParam);
}

void TVmrWndProcComponent::OwnerWndProc(TMessage& message) {
  if (Ignoring) return;
  switch (message.Msg) {
    case WM_DESTROY:
      if (mdiKind_ == 1) {
        // The child's own procedure still has to hear of its end: back in place, it does.
        UnhookOwner();
        if (auto* control = dynamic_cast<TControl*>(Owner())) control->WindowProc(message);
        return;
      }
      return PassToPrevious(message);
    // StartHook acts only if handling the message lost the hook; a hook still in place is left
    // alone.
    case CM_RECREATEWND: PassToPrevious(message); return StartHook();
    default: return PassToPrevious(message);
  }
}

LRESULT CALLBACK TVmrWndProcComponent::ClientProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* component = static_cast<TVmrWndProcComponent*>(GetPropA(window, kComponentProperty));
  if (!component) return DefWindowProcA(window, msg, wParam, lParam);
  TMessage message{msg, wParam, lParam, 0};
  // A C++ exception must not travel through the Win32 code that called this procedure, so it ends
  // here.
  try {
    component->OwnerWndProc(message);
  } catch (...) {
    HandleCaughtException(component);
  }
  // The client window is gone: nothing of it may be kept.
  if (msg == WM_NCDESTROY) component->ForgetClient();
  return message.Result;
}

void TVmrWndProcComponent::Loaded() {
  TVmrCustomComponent::Loaded();
  if (!Designing(this) || DesignEnabled) StartHook();
}

void TVmrWndProcComponent::Notification(TComponent* component, TOperation operation) {
  TVmrCustomComponent::Notification(component, operation);
  if (component == this && operation == opRemove) UnhookOwner();
}
