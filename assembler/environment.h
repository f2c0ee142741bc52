// What a run of the assembler is given from outside: the console it reports on,
// the clock that dates its listing and the bounds on macro expansion. The program
// takes the defaults; tests and the fuzz harness put their own in their place.
#pragma once
#include <cstdio>
#include <string>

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

// Today's local date as "%Y/%m/%d".
std::string system_local_date();

struct Environment {
  Console console;
  std::string (*today)() = system_local_date;
  ExpansionBounds bounds = kDefaultExpansionBounds;
};
