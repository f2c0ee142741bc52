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
// The Windows builds carry no debug information, so the report names the module and the
// offset in it: `nm -C --defined-only` of that module finds the function around it.
inline LONG WINAPI ReportCrash(EXCEPTION_POINTERS* info) {
  void* address = info->ExceptionRecord->ExceptionAddress;
  HMODULE module = nullptr;
  char name[MAX_PATH] = "?";
  if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         static_cast<LPCSTR>(address), &module))
    GetModuleFileNameA(module, name, sizeof name);
  std::fprintf(
      stderr, "crash: exception %08lx at %p (%s+0x%llx)\n", info->ExceptionRecord->ExceptionCode, address, name,
      static_cast<unsigned long long>(static_cast<const char*>(address) - reinterpret_cast<const char*>(module)));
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
