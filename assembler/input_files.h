// The files a run reads: its source and include files, opened by name in each pass.
// One that cannot be read twice (a pipe, a terminal) is read once, whole, and its text
// kept for the later opens; every plain file read is remembered, so that no output
// takes its place.
#pragma once
#include <cstdio>
#include <map>
#include <memory>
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
};

class InputFiles {
 public:
  // A stream over the file from its start; none, with errno set, when it cannot be read.
  // A folder is refused (EISDIR): its stream would open, and the first read fail with
  // nothing to tell the user.
  std::FILE* open(const std::string& name);
  // The plain files opened so far, each once.
  const std::vector<InputFile>& plain_files() const { return plain_; }

 private:
  void remember(const std::string& name, std::FILE* file);

  std::map<std::string, std::string> kept_;  // the text of each file read once, by its name
  std::vector<InputFile> plain_;
};
