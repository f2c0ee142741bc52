// The GIF reader and decoder take files from anywhere: any bytes either read or raise the
// format's error, every frame decodes within its bounds or raises, and what was read is
// written and read back with the same raster data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ZqGIFCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zqgif;
  TFileRecord file;
  try {
    file = ReadGif(data, size);
  } catch (const TGifError&) {
    return 0;
  }
  for (TFrameRecord& frame : file.Frames) {
    ApplyGraphicControl(frame);
    try {
      // Fuzzed sizes stay small: the limit is tested elsewhere.
      if (uint64_t(frame.Width) * frame.Height <= (1u << 20))
        DecodeToDib(frame.Table, frame.BitsPerPixel, frame.Width, frame.Height, (frame.Packed & 0x40) != 0,
                    frame.Raster);
    } catch (const TGifError&) {
    }
  }
  if (file.Frames.empty()) return 0;
  const std::vector<uint8_t> written = WriteGif(file);
  const TFileRecord again = ReadGif(written.data(), written.size());
  if (again.Frames.size() != file.Frames.size()) std::abort();
  for (size_t i = 0; i < file.Frames.size(); ++i)
    if (!file.Frames[i].Corrupted && again.Frames[i].Raster != file.Frames[i].Raster) std::abort();
  return 0;
}
