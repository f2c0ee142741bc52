// What the graphics units (Graphics*.cpp, ImgList.cpp) share and no other unit sees.
#pragma once

#include <cstring>
#include <vector>

#include "Graphics.h"

namespace graphics_internal {

// A value of stored file data, which need not be aligned for it.
template <class T>
T ReadAt(const uint8_t* data, size_t offset) {
  T v;
  std::memcpy(&v, data + offset, sizeof v);
  return v;
}

inline void WriteBytes(TStream* stream, const std::vector<uint8_t>& data) {
  if (!data.empty()) stream->WriteBuffer(data.data(), static_cast<int32_t>(data.size()));
}

// Where the monochrome source is set the brush, elsewhere the destination.
inline constexpr DWORD kRopDSPDxax = 0x00E20746;

}  // namespace graphics_internal
