// What every test program does first: its output unbuffered, so that a program that dies
// still shows how far it got, and on Windows the exception and address of a crash
// printed before the process ends (the system's own report is switched off in tests).
#pragma once

#include <cstdio>
#ifdef _WIN32
#include <windows.h>
#endif

namespace test_support {

#ifdef _WIN32
inline LONG WINAPI ReportCrash(EXCEPTION_POINTERS* info) {
  std::fprintf(stderr, "crash: exception %08lx at %p\n", info->ExceptionRecord->ExceptionCode,
               info->ExceptionRecord->ExceptionAddress);
  std::fflush(stderr);
  return EXCEPTION_CONTINUE_SEARCH;
}
#endif

inline void PrepareTestProcess() {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
#ifdef _WIN32
  SetUnhandledExceptionFilter(ReportCrash);
#endif
}

}  // namespace test_support
