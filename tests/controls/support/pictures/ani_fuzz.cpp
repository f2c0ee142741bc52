// The animated cursor's chunk walk takes files from anywhere: any bytes either read or
// raise the format's error; what was read writes and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ZqAniChunks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zqani;
  TAniFile file;
  try {
    file = ReadAni(data, size);
  } catch (const TAniError&) {
    return 0;
  }
  for (const TAniIcon& icon : file.Icons) InspectIconFile(icon.File.data(), icon.File.size());
  const std::vector<uint8_t> written = WriteAni(file);
  const TAniFile again = ReadAni(written.data(), written.size());
  if (again.Icons.size() != file.Icons.size() || again.Rates != file.Rates || again.Sequence != file.Sequence)
    std::abort();
  return 0;
}
