// The files a run writes (list, object, flash-data and OMF files), as the run sees
// one while it writes it: a stream, then kept or dropped.
//
// On disk an output is written to a new file beside the file its name gives (on
// Linux, through a symbolic link, beside the file the link leads to) and takes that
// file's place only once every byte reached it: a write that fails part-way (a full
// disk, a size limit) leaves what the name held before, and nothing voltax did not
// create is ever removed.
// A name that gives no plain file (a device, a pipe) is written straight through: it
// cannot be replaced, and what was written to it cannot be taken back.
#pragma once
#include <cstdio>
#include <memory>
#include <string>

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // An output that was not kept is dropped: of a new file nothing stays.
  virtual ~OutputFile() = default;

  virtual std::FILE* stream() = 0;
  // Ends the writing and puts the file in its place. False, with the system's reason,
  // when a write or the move failed: the output is then dropped.
  virtual bool keep(std::string& reason) = 0;
};

// An output on disk for `name`; none, with the system's reason, when it cannot be made
// (a missing or read-only folder, a read-only file).
std::unique_ptr<OutputFile> open_output_on_disk(const std::string& name, std::string& reason);
