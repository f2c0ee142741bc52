/*
 * Answers the Vista test by looking up one export, in kernel32 or in the module a test has
 * substituted.
 */
#include "KsqStyleIF.h"

bool ModuleIsVistaOrLater(HMODULE kernel) {
  return kernel != nullptr && GetProcAddress(kernel, "GetLocaleInfoEx") != nullptr;
}

namespace {
HMODULE probeModule = nullptr;
}

void SetVistaProbeModule(HMODULE module) { probeModule = module; }

bool SystemIsVistaOrLater() { return ModuleIsVistaOrLater(probeModule ? probeModule : GetModuleHandleA("kernel32")); }
