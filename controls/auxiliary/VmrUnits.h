// Start and end of the auxiliary library's units, run by explicit calls in one fixed order
// before the program's first window and after its last (static constructors would run in
// no defined order, and the linker drops units nothing references). In order, the start:
// records the system's version and composition state, makes the theme manager, the
// application object (with its named mutex, timer pool and INI control) and the global
// container of four empty lists, registers eight settings classes for streaming and builds
// the list of control states. No window, timer or file is made. The end undoes them in
// reverse and leaves every global null.
#pragma once

#include <span>

struct TAuxiliaryUnit {
  const char* Name;
  void (*Start)();
  void (*End)();  // or null
};

// The units in start order; they end in reverse.
std::span<const TAuxiliaryUnit> AuxiliaryUnits();
void StartAuxiliaryUnits();
void EndAuxiliaryUnits();
