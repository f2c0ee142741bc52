// The look a sample is asked for on its command line: "--style tsOffice2007Obsidian" names it
// as the look's enumeration names it; and a sample's switches ("--search").
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "KsqAppStyler.h"

// The look named by "--style NAME", or tsCustom.
inline TKsqStyle StyleArgument(int argc, char** argv) {
  const std::vector<std::string>& names = TTypeOf<TKsqStyle>::Info()->EnumNames;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--style") == 0)
      for (size_t s = 0; s < names.size(); ++s)
        if (names[s] == argv[i + 1]) return TKsqStyle(s);
  return tsCustom;
}

// Whether the command line holds the switch.
inline bool SwitchArgument(int argc, char** argv, const char* name) {
  return std::any_of(argv + 1, argv + argc, [name](const char* a) { return std::strcmp(a, name) == 0; });
}
