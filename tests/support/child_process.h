// Running other programs from the Windows tests (the system's reg.exe, helper processes),
// started directly rather than through a shell, with their output read through a pipe. Every
// wait on them has the hang bound: a program that does not end, or whose output does not end,
// fails the test naming its command line and is ended, so it never holds the test's run.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "hang_bound.h"

namespace test_support {

// A started program; on destruction it is waited for (and ended once the bound is met) and its
// handle closed.
class ChildProcess {
 public:
  explicit ChildProcess(const std::string& commandLine, HANDLE output = nullptr) : commandLine_(commandLine) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    if (output) {
      si.dwFlags = STARTF_USESTDHANDLES;
      si.hStdOutput = output;
      si.hStdError = output;
      si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    }
    std::string line = commandLine;
    PROCESS_INFORMATION pi{};
    if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, output != nullptr, 0, nullptr, nullptr, &si, &pi)) {
      CloseHandle(pi.hThread);
      process_ = pi.hProcess;
    } else {
      ADD_FAILURE() << "could not start (" << GetLastError() << "): " << commandLine_;
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() {
    if (!process_) return;
    Wait();
    CloseHandle(process_);
  }
  bool Started() const { return process_ != nullptr; }
  HANDLE Handle() const { return process_; }
  const std::string& CommandLine() const { return commandLine_; }
  // Its exit code; STILL_ACTIVE (259) when it did not end within the bound (it is ended then).
  DWORD Wait() {
    if (!process_) return STILL_ACTIVE;
    if (WaitForSingleObject(process_, kHangMs) != WAIT_OBJECT_0) {
      ADD_FAILURE() << "did not end within " << kHangMs / 1000 << " s, so ended: " << commandLine_;
      TerminateProcess(process_, STILL_ACTIVE);
      WaitForSingleObject(process_, kHangMs);
    }
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_, &code);
    return code;
  }

 private:
  std::string commandLine_;
  HANDLE process_ = nullptr;
};

// Runs the command to its end; its standard output and error as text. The test's end of the
// pipe is a named pipe read overlapped, so that the read has the bound too: the output ends
// when every holder of the other end has closed it, the program's children included.
inline std::string RunForOutput(const std::string& commandLine, DWORD* exitCode = nullptr) {
  static LONG pipes = 0;
  const std::string name = "\\\\.\\pipe\\quillon_test_output_" + std::to_string(GetCurrentProcessId()) + "_" +
                           std::to_string(InterlockedIncrement(&pipes));
  HANDLE readEnd = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED,
                                    PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE writeEnd = readEnd == INVALID_HANDLE_VALUE
                        ? INVALID_HANDLE_VALUE
                        : CreateFileA(name.c_str(), GENERIC_WRITE, 0, &inherited, OPEN_EXISTING, 0, nullptr);
  if (writeEnd == INVALID_HANDLE_VALUE) {
    ADD_FAILURE() << "no pipe for the output (" << GetLastError() << "): " << commandLine;
    if (readEnd != INVALID_HANDLE_VALUE) CloseHandle(readEnd);
    return {};
  }
  std::string out;
  OVERLAPPED pending{};
  pending.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  {
    ChildProcess child(commandLine, writeEnd);
    CloseHandle(writeEnd);
    const ULONGLONG deadline = GetTickCount64() + kHangMs;
    char buffer[4096];
    while (child.Started()) {
      // Fails at once with ERROR_BROKEN_PIPE once every writer has closed its end.
      if (!ReadFile(readEnd, buffer, sizeof buffer, nullptr, &pending) && GetLastError() != ERROR_IO_PENDING) break;
      const ULONGLONG now = GetTickCount64();
      if (WaitForSingleObject(pending.hEvent, now < deadline ? static_cast<DWORD>(deadline - now) : 0) !=
          WAIT_OBJECT_0) {
        CancelIo(readEnd);
        DWORD ignored = 0;
        GetOverlappedResult(readEnd, &pending, &ignored, TRUE);
        ADD_FAILURE() << "its output did not end within " << kHangMs / 1000 << " s: " << commandLine;
        break;
      }
      DWORD got = 0;
      if (!GetOverlappedResult(readEnd, &pending, &got, FALSE)) break;
      out.append(buffer, got);
    }
    const DWORD code = child.Wait();
    if (exitCode) *exitCode = code;
  }
  CloseHandle(pending.hEvent);
  CloseHandle(readEnd);
  return out;
}

// The process's visible top-level window whose caption starts with `caption`; none while it
// shows no such window.
inline HWND VisibleWindowOf(DWORD process, const std::string& caption) {
  struct Search {
    DWORD Process;
    const std::string& Caption;
    HWND Found;
  } search{process, caption, nullptr};
  auto visit = [](HWND wnd, LPARAM data) -> BOOL {
    auto* s = reinterpret_cast<Search*>(data);
    DWORD owner = 0;
    char text[256] = {};
    GetWindowThreadProcessId(wnd, &owner);
    GetWindowTextA(wnd, text, sizeof text);
    if (owner != s->Process || !IsWindowVisible(wnd) || !std::string(text).starts_with(s->Caption)) return TRUE;
    s->Found = wnd;
    return FALSE;
  };
  EnumWindows(visit, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

}  // namespace test_support
