// libFuzzer target: any bytes as an INI file. Written back unchanged, the file must come out
// byte for byte as it went in; every key must read the same from the copy, and read back
// unchanged after it is written again.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "IniFiles.h"

namespace {
// In memory where the system offers a folder there: a write is flushed to its disk.
const std::string kFolder = access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : "/tmp/";
const std::string kIn = kFolder + "ini_fuzz_in_" + std::to_string(getpid()) + ".ini";
const std::string kOut = kFolder + "ini_fuzz_out_" + std::to_string(getpid()) + ".ini";

const struct TRemoveAtExit {
  ~TRemoveAtExit() {
    unlink(kIn.c_str());
    unlink(kOut.c_str());
  }
} removeAtExit;

std::string Bytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(kIn, std::ios::binary) << bytes;
  TMemIniFile ini(kIn);
  ini.Rename(kOut, false);
  ini.UpdateFile();
  if (Bytes(kOut) != bytes) std::abort();

  TMemIniFile again(kOut);
  TStringList sections;
  ini.ReadSections(&sections);
  for (int i = 0; i < sections.Count(); ++i) {
    TStringList keys;
    ini.ReadSection(sections[i], &keys);
    for (int k = 0; k < keys.Count(); ++k) {
      const std::string value = ini.ReadString(sections[i], keys[k], "\x01");
      if (value != again.ReadString(sections[i], keys[k], "\x01")) std::abort();
      again.WriteString(sections[i], keys[k], value);
      if (again.ReadString(sections[i], keys[k], "\x01") != value) std::abort();
    }
  }
  again.UpdateFile();
  TMemIniFile written(kOut);
  for (int i = 0; i < sections.Count(); ++i) {
    TStringList keys;
    ini.ReadSection(sections[i], &keys);
    for (int k = 0; k < keys.Count(); ++k)
      if (written.ReadString(sections[i], keys[k], "\x01") != again.ReadString(sections[i], keys[k], "\x01"))
        std::abort();
  }
  return 0;
}
