// zq_pack [--level N] [--no-paths] ARCHIVE FILE...: packs the files into the archive with
// TZqZlibMultiple, for check_archives.py to read. A failure prints its message and ends
// with status 1.
#include <cstdio>
#include <cstring>
#include <string>

#include "ZqZlibMultiple.h"

int main(int argc, char** argv) {
  TZqZlibMultiple packer(nullptr);
  int i = 1;
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
    if (std::strcmp(argv[i], "--no-paths") == 0) packer.StorePaths = false;
    else if (std::strcmp(argv[i], "--level") == 0 && i + 1 < argc) packer.CompressionLevel = std::atoi(argv[++i]);
  }
  if (i >= argc) {
    std::fputs("zq_pack [--level N] [--no-paths] ARCHIVE FILE...\n", stderr);
    return 2;
  }
  std::string archive = argv[i++];
  TStringList files;
  for (; i < argc; ++i) files.Add(argv[i]);
  try {
    packer.PackFilesToArchive(&files, archive);
  } catch (const Exception& e) {
    std::printf("%s\n", e.Message.c_str());
    return 1;
  }
  return 0;
}
