/*
 * Pairs the start of GDI+ and the theme API with a shut-down that unbinds until no load is
 * counted.
 */
#include "RenderLibrary.h"

#include "KsqDWM.h"
#include "KsqGDIP.h"
#include "KsqXPVS.h"
#include "MiniHtml.h"

void StartRenderLibrary() {
  GdipStartupLibrary();
  BindThemeApi();
  DecideXPOrLater();
}

void StopRenderLibrary() {
  do UnbindThemeApi();
  while (ThemeApiLoadCount() > 0);
  GdipShutdownLibrary();
  FreeDwmLibrary();
}
