// voltax: the 8051 macro assembler's program entry.
#include "voltax.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <cstdio>
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  // The console texts end their lines with a line feed alone on every platform.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  return voltax_main(argc, argv);
}
