// Container streams and list files come from disk and stored forms. The first byte picks a
// string or a wave list; the rest is read as a container stream (with and without offsets)
// and as a list file whose items are read at their offsets. Any bytes either load or raise
// one of the library's errors, and a failed load leaves the list as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "SysUtils.h"
#include "VmrStreamUtils.h"
#include "VmrStringList.h"
#include "VmrWaveList.h"

namespace {
std::unique_ptr<TVmrCustomContainer> NewList(bool waves) {
  if (waves) return std::make_unique<TVmrWaveList>(nullptr);
  return std::make_unique<TVmrStringList>(nullptr);
}

void LoadStream(TVmrCustomContainer* list, TMemoryStream& stream, bool skipOffsets) {
  list->ClearItems();
  list->AppendItem();
  stream.SetPosition(0);
  try {
    list->LoadItems(&stream, skipOffsets);
  } catch (const Exception&) {
    if (list->ItemCount() != 1) std::abort();
  }
}

void ReadListFile(TVmrCustomContainer* list, TMemoryStream& stream) {
  stream.SetPosition(0);
  int32_t count = 0;
  std::vector<int32_t> offsets;
  try {
    if (ReadListHeader(&stream, count, &offsets) == ltUnknown) return;
  } catch (const Exception&) {
    return;
  }
  for (int32_t offset : offsets) {
    if (offset < 0 || offset >= stream.Size()) continue;
    stream.SetPosition(offset);
    try {
      list->GetItem(list->AppendItem())->ReadItem(&stream);
    } catch (const Exception&) {
    }
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  auto list = NewList(data[0] & 1);
  TMemoryStream stream;
  if (size > 1) stream.WriteBuffer(data + 1, static_cast<int32_t>(size - 1));
  LoadStream(list.get(), stream, false);
  LoadStream(list.get(), stream, true);
  ReadListFile(list.get(), stream);
  return 0;
}
