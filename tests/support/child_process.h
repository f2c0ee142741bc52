// Running other programs from the Windows tests (the system's reg.exe, helper processes),
// started directly rather than through a shell, with their output read through a pipe.
#pragma once

#include <windows.h>

#include <string>

namespace test_support {

// A started program; its handle is closed, and the program waited for, on destruction.
class ChildProcess {
 public:
  explicit ChildProcess(const std::string& commandLine, HANDLE output = nullptr) {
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
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() {
    if (!process_) return;
    WaitForSingleObject(process_, 60000);
    CloseHandle(process_);
  }
  bool Started() const { return process_ != nullptr; }
  HANDLE Handle() const { return process_; }
  DWORD Wait() {
    DWORD code = 259;
    if (process_ && WaitForSingleObject(process_, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(process_, &code);
    return code;
  }

 private:
  HANDLE process_ = nullptr;
};

// Runs the command to its end; its standard output and error as text.
inline std::string RunForOutput(const std::string& commandLine, DWORD* exitCode = nullptr) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) return {};
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  std::string out;
  {
    ChildProcess child(commandLine, writeEnd);
    CloseHandle(writeEnd);
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &n, nullptr) && n > 0) out.append(buffer, n);
    DWORD code = child.Wait();
    if (exitCode) *exitCode = code;
  }
  CloseHandle(readEnd);
  return out;
}

}  // namespace test_support
