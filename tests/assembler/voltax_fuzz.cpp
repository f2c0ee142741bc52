// libFuzzer target: any bytes as an assembly source, assembled in both passes
// without objects or listing; the run must end with a status, whatever the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "error.h"
#include "voltax.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path source = std::filesystem::temp_directory_path() / "voltax_fuzz.asm";
  static FILE* sink = std::fopen("/dev/null", "w");
  FILE* file = std::fopen(source.string().c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  out_stream = sink;
  err_stream = sink;
  std::string name = source.string();
  char program[] = "voltax";
  char quiet[] = "-q";
  char noobject[] = "--noobject";
  char nolist[] = "--nolist";
  char* argv[] = {program, quiet, noobject, nolist, name.data()};
  int status = voltax_main(5, argv);
  if (status < 0 || status > 2) std::abort();
  return 0;
}
