#include "error.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

#include "context.h"

namespace {

constexpr size_t kMaxLine = 2048;

// A line of the console, cut to 2048 characters. Made on the stack: an error report
// needs no memory, so that running out of it can be reported.
using Line = char[kMaxLine + 1];

void format_line(Line& line, const char* format, ...) __attribute__((format(printf, 2, 3)));
void format_line(Line& line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
}

// "ERROR #n  file(line[,col])[ macro]: " with one space less from number 10 on; before
// the first line of a file was read (an empty source) "ERROR #n  file: ".
void error_prefix(const AsmContext& ctx, int number, int column, Line& prefix) {
  const char* gap = number >= 10 ? " " : "  ";
  const char* file = ctx.source.file.c_str();
  const char* macro = ctx.source.macro.c_str();
  int line = ctx.source.line - 1;
  bool with_column = ctx.info.columns;
  bool in_macro = !ctx.source.macro.empty();
  if (line < 1) snprintf(prefix, sizeof prefix, "ERROR #%d%s%s: ", number, gap, file);
  else if (in_macro && with_column)
    snprintf(prefix, sizeof prefix, "ERROR #%d%s%s(%d,%d) %s: ", number, gap, file, line, column, macro);
  else if (in_macro) snprintf(prefix, sizeof prefix, "ERROR #%d%s%s(%d) %s: ", number, gap, file, line, macro);
  else if (with_column) snprintf(prefix, sizeof prefix, "ERROR #%d%s%s(%d,%d): ", number, gap, file, line, column);
  else snprintf(prefix, sizeof prefix, "ERROR #%d%s%s(%d): ", number, gap, file, line);
}

void report_error(AsmContext& ctx, const char* message, int number, int column) {
  ++ctx.diagnostics.errors;
  Line prefix, line;
  error_prefix(ctx, number, column, prefix);
  format_line(line, "%s%s.\n", prefix, message);
  mesg(ctx, line);
}

// The listing block of an error, appended: a caret under its column (32 blanks and one
// for each column before it), then its number and message. Written in place.
void append_listing_block(std::string& blocks, const char* message, int column, int number) {
  blocks.append(32 + static_cast<size_t>(column > 1 ? column - 1 : 0), ' ');
  blocks += "^\n";
  const char* format =
      number <= 9 ? "ERROR #%d:                 @@@@@ %s @@@@@\n" : "ERROR #%2d:                @@@@@ %s @@@@@\n";
  const size_t start = blocks.size();
  const int size = snprintf(nullptr, 0, format, number, message);
  blocks.resize(start + static_cast<size_t>(size));
  snprintf(blocks.data() + start, static_cast<size_t>(size) + 1, format, number, message);
}

// A source line's first errors get a listing block each; the rest are counted in one
// line after them.
constexpr int kBlocksPerLine = 10;

// The count of the errors the blocked line had beyond its blocks, once.
void count_unshown(Diagnostics& diagnostics) {
  if (diagnostics.line_unshown == 0) return;
  char line[96];
  snprintf(line, sizeof line, "ERRORS:                   @@@@@ %d more on this line @@@@@\n", diagnostics.line_unshown);
  diagnostics.blocks += line;
  diagnostics.line_unshown = 0;
}

// A line's errors past its first blocks are only counted: each block holds blanks up to
// its column, and a line of bytes no rule takes has an error at every one of them, so a
// block for each grew with the square of the line.
void add_listing_block(AsmContext& ctx, const char* message, int column, int number) {
  Diagnostics& diagnostics = ctx.diagnostics;
  if (diagnostics.blocked_line != ctx.source.global_line) {
    count_unshown(diagnostics);
    diagnostics.blocked_line = ctx.source.global_line;
    diagnostics.line_blocks = 0;
  }
  if (diagnostics.line_blocks == kBlocksPerLine) {
    ++diagnostics.line_unshown;
    return;
  }
  ++diagnostics.line_blocks;
  append_listing_block(diagnostics.blocks, message, column, number);
}

}  // namespace

void do_err(AsmContext& ctx, const char* message, const SourceLocation& location, int number, uint8_t pass_mask) {
  release_held_err(ctx);
  bool in_pass1 = ctx.pass == 0;
  if ((in_pass1 && (pass_mask & PASS1)) || (!in_pass1 && (pass_mask & PASS2))) {
    // The message is user text in some cases ($ERROR): never a format.
    report_error(ctx, message, number, location.first_column);
  }
  // Without a list file a block would only be dropped.
  if (!in_pass1 && ctx.listing.stream) add_listing_block(ctx, message, location.first_column, number);
}

std::string& blocks_to_list(Diagnostics& diagnostics) {
  count_unshown(diagnostics);
  return diagnostics.blocks;
}

void hold_err(AsmContext& ctx, const char* message, const SourceLocation& location, int number, uint8_t pass_mask) {
  release_held_err(ctx);
  ctx.diagnostics.held = HeldError{message, location, number, pass_mask};
}

void release_held_err(AsmContext& ctx) {
  if (!ctx.diagnostics.held) return;
  HeldError held = std::move(*ctx.diagnostics.held);
  ctx.diagnostics.held.reset();
  do_err(ctx, held.message.c_str(), held.location, held.number, held.pass_mask);
}

void drop_held_err(AsmContext& ctx) { ctx.diagnostics.held.reset(); }

void error(AsmContext& ctx, const char* format, ...) {
  release_held_err(ctx);
  va_list args;
  va_start(args, format);
  Line message;
  vsnprintf(message, sizeof message, format, args);
  va_end(args);
  report_error(ctx, message, 0, 0);
}

void warn(AsmContext& ctx, const char* format, ...) {
  release_held_err(ctx);
  va_list args;
  va_start(args, format);
  Line message;
  vsnprintf(message, sizeof message, format, args);
  va_end(args);
  ++ctx.diagnostics.warnings;
  Line line;
  format_line(line, "WARNING: %s (%d), %s.\n", ctx.source.file.c_str(), ctx.source.line - 1, message);
  mesg(ctx, line);
}

void mesg(AsmContext& ctx, const char* text) { fputs(text ? text : "(null)", ctx.env.console.err); }

int get_errors(const AsmContext& ctx) { return ctx.diagnostics.errors; }
int get_warnings(const AsmContext& ctx) { return ctx.diagnostics.warnings; }

void yyerror(const SourceLocation*, AsmContext& ctx, const char* message) {
  if (ctx.info.verbosity < 2) return;
  release_held_err(ctx);
  fprintf(ctx.env.console.err, "line %d: %s at %s\n", ctx.source.global_line - 1, message, current_token_text(ctx));
}
