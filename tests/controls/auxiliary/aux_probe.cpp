// Runs the auxiliary library's start-up as a program would and prints what it recorded: the
// system information, the control states and whether another process of the same program
// runs. Tests run it under Wine's per-program Windows versions.
#include <cstdio>
#include <string>

#include "VmrClass.h"
#include "VmrCtlStates.h"
#include "VmrSysIn.h"
#include "VmrUnits.h"

int main() {
  StartAuxiliaryUnits();
  const TVmrSystemInfo& s = SystemInfo;
  std::printf("version: %u.%u platform %u build %u\n", MajorVersion(), MinorVersion(), VersionField(2),
              VersionField(3));
  const std::pair<const char*, bool> flags[] = {
      {"9x", s.Is9x},
      {"98 or later", s.Is98OrLater},
      {"ME", s.IsME},
      {"Plus! installed", s.PlusInstalled},
      {"NT", s.IsNT},
      {"2000", s.Is2000},
      {"2000 with suite 2", s.Is2000Suite2},
      {"XP family", s.IsXPFamily},
      {"server", s.Server},
      {"server with suite 2", s.ServerSuite2},
      {"workstation with suite 3", s.WorkstationSuite3},
      {"media center", s.MediaCenter},
      {"tablet", s.Tablet},
      {"plain workstation", s.PlainWorkstation},
      {"Vista or later", s.VistaOrLater},
  };
  for (auto [name, on] : flags) std::printf("%s: %d\n", name, on ? 1 : 0);
  std::printf("composition library: %d\n", s.CompositionLibrary ? 1 : 0);
  std::printf("composition enabled: %d\n", s.CompositionEnabled ? 1 : 0);
  std::printf("colour depth: %d\n", ColorDepth());
  for (int i = 0; i < StateCount(); ++i) {
    const TVmrStateEntry& state = (*StateNameList)[size_t(i)];
    std::string conditions;
    for (uint8_t c : state.Conditions) conditions += static_cast<char>('0' + c);
    std::printf("state %d %s %s\n", i, state.Name.c_str(), conditions.c_str());
  }
  std::printf("previous instance: %d\n", GlobalApplication->PreviousInstance() ? 1 : 0);
  EndAuxiliaryUnits();
  return 0;
}
