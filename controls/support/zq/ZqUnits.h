// Start and end of the support libraries' units, run by explicit calls in one fixed order
// (static constructors would run in no defined order, and the linker drops units nothing
// references). A program calls StartSupportUnits before its first window and
// EndSupportUnits at its end, each with its module's instance; a library module does the
// same with its own.
#pragma once

#include <windows.h>

#include <span>

#include "WbrUnitVersioning.h"

struct TSupportUnit {
  const char* Name;
  TUnitVersionInfo Version;
  void (*Start)();          // the unit's own work after recording its version, or null
  void (*End)() = nullptr;  // the unit's own work at the end, before the records go
};

// The units in start order; they end in reverse.
std::span<const TSupportUnit> SupportUnits();
void StartSupportUnits(HINSTANCE module);
void EndSupportUnits(HINSTANCE module);
