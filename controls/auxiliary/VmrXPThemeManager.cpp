/*
 * Acts on window creation and theme changes before the inherited hook passes the message on;
 * without GlobalApplication, messages just go through to that hook.
 */
#include "VmrXPThemeManager.h"

#include "VmrClass.h"

CLASSLIB_IMPLEMENT(TVmrXPThemeManager)

TVmrXPThemeManager* GlobalThemeManager = nullptr;

void TVmrXPThemeManager::OwnerWndProc(TMessage& message) {
  if (GlobalApplication && message.Msg == WM_CREATE) GlobalApplication->InitThemeUse();
  if (GlobalApplication && message.Msg == WM_THEMECHANGED && GlobalApplication->ThemesInUse()) {
    GlobalApplication->SetThemesInUse(false);
    GlobalApplication->SetThemesInUse(true);
  }
  TVmrWndProcComponent::OwnerWndProc(message);
}
