// libFuzzer target of the blocks a drop hands the grid: text, column and dropped-files blocks
// read within their size. Every name read is whole and holds no zero.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ksgddBlocks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (ReadDroppedText(data, size).size() > size) std::abort();
  (void)ReadDroppedColumn(data, size);
  const TDroppedFiles files = ReadDroppedFiles(data, size);
  for (const std::string& name : files.Names)
    if (name.empty() || name.find('\0') != std::string::npos) std::abort();
  for (const std::u16string& name : files.WideNames)
    if (name.empty() || name.find(u'\0') != std::u16string::npos) std::abort();
  if (files.Wide ? !files.Names.empty() : !files.WideNames.empty()) std::abort();
  return 0;
}
