// What a run of the assembler is given from outside: the console it reports on,
// where its files go, the clock that dates its listing and the bounds on macro
// expansion. The program takes the defaults; tests and the fuzz harness put their
// own in their place.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "Clock.h"
#include "output_file.h"

// The console: every message of the assembler goes through these two streams.
struct Console {
  FILE* out = stdout;  // standard output
  FILE* err = stderr;  // standard error
};

// Bounds on macro expansions and repeat iterations: how deep they may nest and how
// many a pass may start. Tests and the fuzz harness lower them so that a runaway
// source costs little.
struct ExpansionBounds {
  int depth;
  int count;
};
constexpr ExpansionBounds kDefaultExpansionBounds{256, 100000};

// The most a run keeps of a file it can read only once (a pipe, a terminal): far more
// than a source holds, far less than memory, so that a pipe without end is refused
// rather than read until memory runs out. Tests lower it.
constexpr std::int64_t kDefaultPipedInputLimit = std::int64_t{64} << 20;

// The clock's local date as "%Y/%m/%d", as a listing's $DATE takes it.
std::string listing_date(TClock& clock);

// The program's clock: the system's.
TClock& system_clock();

// Where the files a run writes go (list, object and debug files): each is opened for
// writing from its start and kept only when the run wrote all of it (output_file.h),
// waiting on the run's clock.
struct FileSystem {
  std::unique_ptr<OutputFile> (*open)(const std::string& name, const ReadFiles& read, TClock& clock,
                                      std::string& reason) = open_output_on_disk;
  // The files the run reads, which the making of an output never removes; a run's own.
  const ReadFiles* read = nullptr;
};

struct Environment {
  Console console;
  FileSystem files;
  TClock* clock = &system_clock();
  ExpansionBounds bounds = kDefaultExpansionBounds;
  std::int64_t piped_input_limit = kDefaultPipedInputLimit;
};

// An output of the run in its file system; none, with the reason, when it cannot be made.
std::unique_ptr<OutputFile> open_output(const Environment& env, const std::string& name, std::string& reason);
