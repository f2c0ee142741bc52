// The files a run reads: its source and include files, opened by name in each pass.
// One that cannot be read twice (a pipe, a terminal) is read once, whole, and its text
// kept for the later opens, up to a limit; every plain file read is remembered, so that
// no output takes its place.
#pragma once
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "file_identity.h"

// A stream closed however the work with it ends (memory may run out while a file is read).
struct CloseStream {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using OwnedStream = std::unique_ptr<std::FILE, CloseStream>;

struct InputFile {
  std::string name;  // the name it was first opened by
  FileIdentity identity;
  std::string path;                        // the path the system knows it by, through links and short names
  std::vector<std::string> other_names{};  // those it was opened by later (another hard link)
};

// Thrown when a file that is read once holds more than the run keeps of one: the run
// ends. Its text is the report.
struct InputTooLong : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class InputFiles {
 public:
  // A file read once may hold up to `kept_limit` bytes.
  explicit InputFiles(std::int64_t kept_limit) : kept_limit_(kept_limit) {}
  // A stream over the file from its start; none, with errno set, when it cannot be read.
  // A folder is refused (EISDIR): its stream would open, and the first read fail with
  // nothing to tell the user. A file read once that holds more than the limit is
  // refused with InputTooLong.
  std::FILE* open(const std::string& name);
  // The plain files opened so far, each once.
  const std::vector<InputFile>& plain_files() const { return plain_; }

 private:
  void remember(const std::string& name, std::FILE* file);

  std::int64_t kept_limit_;
  std::map<std::string, std::string> kept_;  // the text of each file read once, by its name
  std::vector<InputFile> plain_;
};
