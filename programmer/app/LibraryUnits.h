// The control libraries' units, started by the program before its first window and ended
// after its last, in one place: each library is started by an explicit call (a static
// initialiser runs in no defined order, and the linker drops unreferenced ones).
#pragma once

// While it lives, every library has been started, in order; they end in reverse.
class TLibraryUnits {
 public:
  TLibraryUnits();
  ~TLibraryUnits();
  TLibraryUnits(const TLibraryUnits&) = delete;
  TLibraryUnits& operator=(const TLibraryUnits&) = delete;
};
