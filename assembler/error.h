// Numbered errors, warnings and raw messages of the assembler, with their
// pass masks and counts.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// The console: every message of the assembler goes through these two streams,
// so tests can read what a run printed.
extern FILE* out_stream;  // standard output
extern FILE* err_stream;  // standard error

// A token location: first line, first column, last line, last column.
struct SourceLocation {
  int first_line;
  int first_column;
  int last_line;
  int last_column;
};

// Pass masks: report in pass 1, in pass 2.
enum : uint8_t { PASS1 = 1, PASS2 = 2 };

extern int error_n;  // number of the error being reported
extern int col_n;    // its column
extern int nerror;
extern int nwarn;
extern std::string errStr;  // listing error blocks waiting for the next listed line

void do_err(const char* message, const SourceLocation& location, int number, uint8_t pass_mask);
void error(const char* format, ...) __attribute__((format(printf, 1, 2)));
void warn(const char* format, ...) __attribute__((format(printf, 1, 2)));
void mesg(const char* text);
int get_errors();
int get_warnings();
void yyerror(const char* message);

// Back to the state of program start (counts, pending blocks); used between runs.
void reset_diagnostics();
