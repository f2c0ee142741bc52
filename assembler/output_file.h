// The files a run writes (list, object, flash-data and OMF files), as the run sees
// one while it writes it: a stream, then kept or dropped.
//
// On disk an output is written to a new file beside the file its name gives (on
// Linux, through a symbolic link, beside the file the link leads to) and takes that
// file's place only once every byte reached it: a write that fails part-way (a full
// disk, a size limit) leaves what the name held before, and nothing voltax did not
// create is ever removed.
// A name that gives no plain file (a device, a pipe, a socket, a terminal), or the file
// the process's standard output or error writes to, is written straight through: it
// cannot be replaced, and what was written to it cannot be taken back. A pipe whose
// reader has gone fails the write, as a full disk does.
#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "Clock.h"
#include "input_files.h"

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

// Whether a file's last name is one this program gives the new files of its runs,
// "voltax-unfinished-<n>.tmp" in any case of its letters: such a file is removed by the next
// run writing in its folder once no run holds it (on Windows, under Wine too, whatever the
// case of its letters), so no output may take such a name on any system.
bool is_unfinished_name(std::string_view last_name);

// Whether the name may give the file the process's standard output or error goes to, and that
// cannot be told (under Wine, file_identity.h): an output by it is refused, as it can neither
// be written through that stream nor replace the file.
bool standard_stream_untold(const std::string& name);

// The files a run reads: none is removed as an ended run's leftover, whatever its name.
using ReadFiles = std::vector<InputFile>;

// An output on disk for `name`; none, with the system's reason, when it cannot be made
// (a missing or read-only folder, a read-only file). On Windows a move that another
// program's handle blocks is tried again for a second, its pauses on the clock.
std::unique_ptr<OutputFile> open_output_on_disk(const std::string& name, const ReadFiles& read, TClock& clock,
                                                std::string& reason);

#ifdef _WIN32
// Ends the process at once with `status`, from any thread (a console's Ctrl+C is handled on
// one of its own), dropping the outputs being written: their new files go as the process's
// handles close, and their names keep what they held. An output already moving into its
// place is left to its move, or to the next run as a killed run's file is.
[[noreturn]] void end_dropping_outputs(unsigned status);
#endif
