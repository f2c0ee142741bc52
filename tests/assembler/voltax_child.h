// voltax run in a child process. POSIX: the test sees how the run ended, by a signal too,
// and may set the child up first (its standard streams, its user) without touching its own.
// Windows: the program itself, voltax.exe, within a bound (below).
#pragma once

#include <string>

#include "hang_bound.h"

namespace voltax_test {

// How a run that must end of itself ended: `ended` is false when the test ended it at its bound.
struct BoundedRun {
  bool ended = false;
  int status = -1;
  std::string err;
};

}  // namespace voltax_test

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "voltax_support.h"

namespace voltax_test {

struct ChildRun {
  int status = -1;  // the exit status; -1 when a signal ended the run
  int signal = 0;   // the signal that ended it
  std::string out;
  std::string err;
};

inline std::string read_to_end(int descriptor) {
  std::string text;
  char buffer[4096];
  ssize_t got;
  while ((got = read(descriptor, buffer, sizeof buffer)) != 0) {
    if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
    else if (errno != EINTR) break;
  }
  return text;
}

// The run's console is the child's standard output and error, pipes to the test unless
// `prepare` points them elsewhere. `prepare` runs in the child first; when it fails, the
// child ends with status 125 and its complaint on standard error.
inline ChildRun run_in_child(
    const std::vector<std::string>& words, const std::function<bool()>& prepare = [] { return true; }) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int descriptor : {out[0], out[1], err[0], err[1]}) close(descriptor);
    if (!prepare()) _exit(125);
    std::vector<std::string> storage = {"voltax"};
    storage.insert(storage.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (auto& word : storage) argv.push_back(word.data());
    Environment run_environment = environment();
    run_environment.console = {stdout, stderr};
    const int status = voltax_main(static_cast<int>(argv.size()), argv.data(), run_environment);
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
  }
  close(out[1]);
  close(err[1]);
  ChildRun run;
  std::thread err_reader([&] { run.err = read_to_end(err[0]); });
  run.out = read_to_end(out[0]);
  err_reader.join();
  close(out[0]);
  close(err[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return run;
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  return run;
}

// A run that must end of itself: its alarm ends it at the bound otherwise.
inline BoundedRun run_bounded(const std::vector<std::string>& words) {
  const ChildRun run = run_in_child(words, [] {
    alarm(test_support::kHangMs / 1000);
    return true;
  });
  return {run.signal == 0, run.status, run.err};
}

}  // namespace voltax_test
#else
#include <windows.h>

#include <string>
#include <vector>

#include "voltax_support.h"

namespace voltax_test {

struct ProgramRun {
  bool ended = false;  // within the bound; the run was ended otherwise
  DWORD status = 0;
  std::string out;
  std::string err;
};

// How long a run of voltax.exe may take before the test ends it: far more than a run takes on a
// loaded machine, far less than CTest's limit for the whole program.
constexpr DWORD kProgramBound = 60000;

// voltax.exe (VOLTAX_PROGRAM) run with these words, its standard output and error going to the
// files run.out and run.err of the working folder. Under Wine a name may lead through the Wine
// server to a pipe of the test program itself (the server's standard error is that of the
// program that started it): a run that blocks there is ended at the bound, and the test tells
// its case instead of waiting until CTest's limit.
inline ProgramRun run_program(const std::vector<std::string>& words) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  const auto output = [&](const char* name) {
    return CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  HANDLE out = output("run.out");
  HANDLE err = output("run.err");
  HANDLE in =
      CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
  std::string line = "\"" + std::string(VOLTAX_PROGRAM) + "\"";
  for (const std::string& word : words) line += " \"" + word + "\"";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in;
  si.hStdOutput = out;
  si.hStdError = err;
  PROCESS_INFORMATION pi{};
  const bool started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
  for (HANDLE handle : {in, out, err}) CloseHandle(handle);
  ProgramRun run;
  if (!started) return run;
  CloseHandle(pi.hThread);
  run.ended = WaitForSingleObject(pi.hProcess, kProgramBound) == WAIT_OBJECT_0;
  if (!run.ended) {
    TerminateProcess(pi.hProcess, 1);
    WaitForSingleObject(pi.hProcess, kProgramBound);
  }
  GetExitCodeProcess(pi.hProcess, &run.status);
  CloseHandle(pi.hProcess);
  run.out = read_file("run.out");
  run.err = read_file("run.err");
  return run;
}

// A run that must end of itself: it is ended at the bound otherwise.
inline BoundedRun run_bounded(const std::vector<std::string>& words) {
  const ProgramRun run = run_program(words);
  return {run.ended, static_cast<int>(run.status), run.err};
}

}  // namespace voltax_test
#endif
