// voltax: the 8051 macro assembler's program entry.
#include "voltax.h"

#ifdef _WIN32
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <cstdio>

#include "output_file.h"

namespace {

// Ctrl+C or Ctrl+Break ends the run as Windows's own handler ends a console program, with
// STATUS_CONTROL_C_EXIT, and drops the outputs being written, as a failure does. Wine's own
// handler ends the program with status 0, so a script would take the interrupted run for one
// that did all it was asked.
BOOL WINAPI end_on_interrupt(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  end_dropping_outputs(STATUS_CONTROL_C_EXIT);
}

}  // namespace
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  SetConsoleCtrlHandler(end_on_interrupt, TRUE);
  // The console texts end their lines with a line feed alone on every platform.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  return voltax_main(argc, argv);
}
