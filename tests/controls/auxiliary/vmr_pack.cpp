// vmr_pack INPUT BLOCK: writes the input file as one compressed block of the auxiliary
// library, so that an independent decoder can restore it.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "Classes.h"
#include "VmrCompress.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vmr_pack INPUT BLOCK\n");
    return 2;
  }
  try {
    const std::filesystem::path block = argv[2];
    if (block.has_parent_path()) std::filesystem::create_directories(block.parent_path());
    TFileStream input(argv[1], fmOpenRead | fmShareDenyWrite);
    TFileStream output(block.string(), fmCreate);
    CompressStream(&input, &output, input.Size());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vmr_pack: %s\n", e.what());
    return 1;
  }
  return 0;
}
