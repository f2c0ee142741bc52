// libFuzzer target: any bytes as an INI file. What the in-memory INI makes of it must come
// back unchanged after writing its content out and reading that again.
#include <cstdint>
#include <cstdlib>

#include "IniFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TStringList lines;
  lines.SetText(std::string(reinterpret_cast<const char*>(data), size));
  TMemIniFile ini("");
  ini.SetStrings(&lines);
  TStringList written;
  ini.GetStrings(&written);
  TMemIniFile again("");
  again.SetStrings(&written);
  TStringList rewritten;
  again.GetStrings(&rewritten);
  if (!rewritten.Equals(&written)) std::abort();
  TStringList sections;
  ini.ReadSections(&sections);
  for (int i = 0; i < sections.Count(); ++i) {
    TStringList keys;
    ini.ReadSection(sections[i], &keys);
    for (int k = 0; k < keys.Count(); ++k)
      if (ini.ReadString(sections[i], keys[k], "\x01") != again.ReadString(sections[i], keys[k], "\x01")) std::abort();
  }
  return 0;
}
