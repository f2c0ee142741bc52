// libFuzzer target: any bytes as a stored form description. Conversion to the binary image
// either fails with the library's parser error or gives an image that converts back to text
// and again to the very same image.
#include <cstdint>
#include <cstdlib>

#include "Streaming.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TStringStream text(std::string(reinterpret_cast<const char*>(data), size));
  TMemoryStream binary;
  try {
    ObjectTextToBinary(&text, &binary);
  } catch (const Exception&) {
    return 0;
  }
  binary.SetPosition(0);
  TStringStream back;
  ObjectBinaryToText(&binary, &back);
  back.SetPosition(0);
  TMemoryStream again;
  ObjectTextToBinary(&back, &again);
  if (again.Bytes() != binary.Bytes()) std::abort();
  return 0;
}
