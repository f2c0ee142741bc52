// A write the system stops part-way, as on a full disk: work runs in a child process whose
// files may not grow beyond a size (the write fails; SIGXFSZ, which would end it, is ignored).
// POSIX only.
#pragma once

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace test_support {

// The child's exit code (work's result), or -1 when it did not run to its end.
inline int ExitCodeUnderFileSizeLimit(rlim_t bytes, const std::function<int()>& work) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(work());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace test_support
#endif
