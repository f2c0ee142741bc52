// Following the system's look: a hidden window that reports the theme-changed message, and
// the Windows XP colour scheme in use. The status-bar, menu and panel stylers and the form
// and application stylers share both.
#pragma once

#include <string>

#include "Controls.h"

// A hidden windowed control whose window raises OnThemeChange on WM_THEMECHANGED (0x031A),
// then does the platform's default handling.
class TNotifierWindow : public TWinControl {
  CLASSLIB_CLASS(TNotifierWindow, TWinControl)
  explicit TNotifierWindow(TComponent* owner);
  static void Publish(TPublisher<TNotifierWindow>& p);
  TNotifyEvent OnThemeChange;
  void WndProc(TMessage& message) override;
};

// The nearest owner of the component up the owner chain that is a windowed control, or null.
TWinControl* NearestWindowedOwner(TComponent* component);

// 0 before Windows XP, without the theme library, while themes are off or when it cannot
// tell; else 1 for "NormalColor", 2 for "HomeStead", 3 for "Metallic", 0 for any other
// colour scheme.
int DetectXPColorScheme();
// The theme library DetectXPColorScheme loads ("uxtheme.dll"); tests name another.
void SetThemeLibraryName(const std::string& name);
