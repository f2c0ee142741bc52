// Names in the system's temporary folder that belong to one test process. Test programs
// of several build trees (and under Wine, of one prefix) run side by side and share that
// folder, so a fixed name, or tmpfile()'s, is not theirs alone.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>
#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace test_support {

inline int process_id() {
#ifdef _WIN32
  return _getpid();
#else
  return getpid();
#endif
}

// <temp>/<stem>_<process id>
inline std::filesystem::path temp_path(const std::string& stem) {
  return std::filesystem::temp_directory_path() / (stem + "_" + std::to_string(process_id()));
}

// Removes the path (a file or a folder) when the test program ends, so that files stay
// readable to the end of their test while runs leave nothing behind.
inline void remove_at_exit(const std::filesystem::path& path) {
  static struct Made {
    std::vector<std::filesystem::path> paths;
    ~Made() {
      std::error_code ignored;
      for (const auto& path : paths) std::filesystem::remove_all(path, ignored);
    }
  } made;
  made.paths.push_back(path);
}

}  // namespace test_support
