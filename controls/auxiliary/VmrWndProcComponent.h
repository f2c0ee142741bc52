// A component that watches its owner's window messages: it takes the owner control's
// window procedure (or, for an MDI parent form, its MDI client window's procedure) and,
// optionally, hooks the application's window too. Every message passes OwnerWndProc, which
// subclasses override, before it goes on to the procedure that was there before.
#pragma once

#include <windows.h>

#include <cstdint>

#include "Controls.h"
#include "VmrCustomComponent.h"

class TVmrWndProcComponent : public TVmrCustomComponent {
  CLASSLIB_CLASS(TVmrWndProcComponent, TVmrCustomComponent)
  // The MDI kind comes from the owner form's style now: 1 an MDI child, 2 an MDI parent.
  explicit TVmrWndProcComponent(TComponent* owner);
  // Unhooks first.
  ~TVmrWndProcComponent() override;

  // The application window's messages while hooked there; true means handled.
  virtual bool AppMessageHook(TMessage& message);
  // Hooks when enabled and not hooked yet.
  virtual void StartHook();
  virtual void StopHook() { UnhookOwner(); }
  // Passes the message on; an MDI child's WM_DESTROY unhooks first, and CM_RECREATEWND
  // hooks the new window once it is made.
  virtual void OwnerWndProc(TMessage& message);
  // Unhooks while designed unless DesignEnabled.
  virtual void DesignModeChanged();

  // False when the owner is no control, has no window, is hooked already or is designed
  // without DesignEnabled; an error while hooking unhooks and gives false too.
  bool HookOwner();
  bool UnhookOwner();
  // The window hooked: the owner's (made if need be), or its MDI client window; null for none.
  HWND OwnerWindow();
  bool IsHooked() const;
  // The procedure that was there before.
  void PassToPrevious(TMessage& message);

  bool Enabled = true;
  bool DesignEnabled = false;
  // UnhookOwner leaves the window alone once.
  bool Silent = false;
  // An MDI parent owner is hooked itself, not its MDI client window.
  bool HandleMDI = false;
  bool HandleApplication = false;
  // While set every message is dropped.
  bool Ignoring = false;
  bool ApplicationHooked() const { return applicationHooked_; }
  uint8_t MDIKind() const { return mdiKind_; }

  void Loaded() override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  bool HooksClient() const { return mdiKind_ == 2 && !HandleMDI; }
  void HookWindow();
  void ForgetClient();
  static LRESULT CALLBACK ClientProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
  uint8_t mdiKind_ = 0;
  bool applicationHooked_ = false;
  TWndMethod savedWndProc_;
  WNDPROC savedClientProc_ = nullptr;
  HWND client_ = nullptr;
};

// The MDI client window of a form ("MDICLIENT", the one an MDI parent form makes), or null.
HWND MDIClientOf(TWinControl* form);
