// A library module that records a unit version when loaded and drops it when unloaded:
// it joins the program's registry, as a second module of the process does.
#include <windows.h>

#include "WbrUnitVersioning.h"

namespace {
const TUnitVersionInfo kModuleUnit = {"$URL: tests/controls/support/wbr/unit_module.cpp $",
                                      "$Revision: 1 $",
                                      "$Date: 2026-12-12 $",
                                      "WBR\\tests",
                                      "",
                                      nullptr};
}

extern "C" __declspec(dllexport) TUnitVersioning* ModuleRegistry() { return AcquireRegistry(); }
extern "C" __declspec(dllexport) const TUnitVersionInfo* ModuleUnit() { return &kModuleUnit; }

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*) {
  if (reason == DLL_PROCESS_ATTACH) RecordUnitVersion(instance, &kModuleUnit);
  if (reason == DLL_PROCESS_DETACH) {
    DropModuleUnitVersions(instance);
    ReleaseRegistry();
  }
  return TRUE;
}
