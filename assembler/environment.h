// What a run of the assembler is given from outside: the console it reports on,
// where its files go, the clock that dates its listing and the bounds on macro
// expansion. The program takes the defaults; tests and the fuzz harness put their
// own in their place.
#pragma once
#include <cstdio>
#include <string>

#include "Clock.h"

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

// The clock's local date as "%Y/%m/%d", as a listing's $DATE takes it.
std::string listing_date(TClock& clock);

// The program's clock: the system's.
TClock& system_clock();

// Files on disk: created empty for binary writing (none, with errno set, when that
// fails), and removed.
FILE* create_on_disk(const char* name);
void remove_from_disk(const char* name);

// Where the files a run writes go (list, object and debug files): each is created
// for writing from its start, and one a writer gave up on is removed.
struct FileSystem {
  FILE* (*create)(const char* name) = create_on_disk;
  void (*remove)(const char* name) = remove_from_disk;
};

struct Environment {
  Console console;
  FileSystem files;
  TClock* clock = &system_clock();
  ExpansionBounds bounds = kDefaultExpansionBounds;
};
