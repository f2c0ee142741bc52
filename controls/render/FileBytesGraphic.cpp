/*
 * Keeps a picture's file bytes in a memory stream and writes them out again unchanged.
 */
#include "FileBytesGraphic.h"

CLASSLIB_IMPLEMENT(TFileBytesGraphic)

void TFileBytesGraphic::SaveToStream(TStream* stream) {
  if (stream && data_.Size() > 0) stream->WriteBuffer(data_.Memory(), static_cast<int32_t>(data_.Size()));
}

void TFileBytesGraphic::SetBytes(const std::vector<uint8_t>& bytes) {
  data_.Clear();
  if (!bytes.empty()) data_.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  // Writing leaves the position behind the last byte, so it goes back to 0 for the next reader.
  data_.SetPosition(0);
}

void TFileBytesGraphic::DropBytes() {
  data_.Clear();
  empty_ = true;
}
