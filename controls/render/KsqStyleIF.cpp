#include "KsqStyleIF.h"

bool ModuleIsVistaOrLater(HMODULE kernel) {
  return kernel != nullptr && GetProcAddress(kernel, "GetLocaleInfoEx") != nullptr;
}

bool SystemIsVistaOrLater() { return ModuleIsVistaOrLater(GetModuleHandleA("kernel32")); }
