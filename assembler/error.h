// Numbered errors, warnings and raw messages of the assembler, with their
// pass masks and counts.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

struct AsmContext;

// A token location: first line, first column, last line, last column.
struct SourceLocation {
  int first_line;
  int first_column;
  int last_line;
  int last_column;
};

// Pass masks: report in pass 1, in pass 2.
enum : uint8_t { PASS1 = 1, PASS2 = 2 };

// An error whose report waits for its statement, which may yet show that it does not
// stand (see hold_err).
struct HeldError {
  std::string message;
  SourceLocation location;
  int number;
  uint8_t pass_mask;
};

struct Diagnostics {
  int errors = 0;
  int warnings = 0;
  std::string blocks;  // listing error blocks waiting for the next listed line
  // The source line (its number in the pass) whose errors the last blocks are of, how
  // many of its errors have a block and how many more are waiting to be counted.
  int blocked_line = 0;
  int line_blocks = 0;
  int line_unshown = 0;
  std::optional<HeldError> held;
};

void do_err(AsmContext& ctx, const char* message, const SourceLocation& location, int number, uint8_t pass_mask);
// do_err, later: the error is reported by release_held_err, or by any report made before
// that (so reports keep the order of the source), unless drop_held_err forgets it first.
// One error is held at a time: holding another releases the one before.
void hold_err(AsmContext& ctx, const char* message, const SourceLocation& location, int number, uint8_t pass_mask);
void release_held_err(AsmContext& ctx);
void drop_held_err(AsmContext& ctx);
// The listing blocks waiting for the next listed line, closed by the count of the errors
// their line had beyond its blocks.
std::string& blocks_to_list(Diagnostics& diagnostics);
void error(AsmContext& ctx, const char* format, ...) __attribute__((format(printf, 2, 3)));
void warn(AsmContext& ctx, const char* format, ...) __attribute__((format(printf, 2, 3)));
void mesg(AsmContext& ctx, const char* text);
int get_errors(const AsmContext& ctx);
int get_warnings(const AsmContext& ctx);
// The parser's own message (a syntax error), shown only when verbose.
void yyerror(const SourceLocation* location, AsmContext& ctx, const char* message);
