// Follows the system's theme for the library: its owner's window creation settles whether
// themes are used, and a theme change switches them off and on again so every control
// redraws. The start-up makes one without an owner, which therefore watches no window.
#pragma once

#include "VmrWndProcComponent.h"

class TVmrXPThemeManager : public TVmrWndProcComponent {
  CLASSLIB_CLASS(TVmrXPThemeManager, TVmrWndProcComponent)
  explicit TVmrXPThemeManager(TComponent* owner) : TVmrWndProcComponent(owner) {}

  // Handles WM_CREATE and WM_THEMECHANGED through GlobalApplication, then passes every
  // message on (a manager given an owner must not swallow its window's messages).
  void OwnerWndProc(TMessage& message) override;
};

// Made and freed by the library's start-up and shutdown (VmrUnits.h); null outside them.
extern TVmrXPThemeManager* GlobalThemeManager;
