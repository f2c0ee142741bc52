#include "RenderLibrary.h"

#include "KsqDWM.h"
#include "KsqGDIP.h"
#include "KsqXPVS.h"

void StartRenderLibrary() {
  GdipStartupLibrary();
  BindThemeApi();
}

void StopRenderLibrary() {
  do UnbindThemeApi();
  while (ThemeApiLoadCount() > 0);
  GdipShutdownLibrary();
  FreeDwmLibrary();
}
