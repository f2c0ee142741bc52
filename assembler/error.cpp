#include "error.h"

#include <cstdarg>
#include <cstring>

#include "lex.h"
#include "voltax.h"

FILE* out_stream = stdout;
FILE* err_stream = stderr;

int error_n = 0;
int col_n = 0;
int nerror = 0;
int nwarn = 0;
std::string errStr;

namespace {

constexpr size_t kMaxLine = 2048;

// Formats into a line cut to 2048 characters.
std::string format_line(const char* format, va_list args) {
  char buffer[kMaxLine + 1];
  vsnprintf(buffer, sizeof buffer, format, args);
  return buffer;
}

std::string cut(std::string line) {
  if (line.size() > kMaxLine) line.resize(kMaxLine);
  return line;
}

const char* shown_file() { return currfile ? currfile : ""; }

// "ERROR #n  file(line[,col])[ macro]: " with one space less from number 10 on.
std::string error_prefix() {
  const char* gap = error_n >= 10 ? " " : "  ";
  char prefix[kMaxLine + 1];
  int line = lineno - 1;
  bool with_column = assembler && assembler->columns;
  if (mac_name && with_column)
    snprintf(prefix, sizeof prefix, "ERROR #%d%s%s(%d,%d) %s: ", error_n, gap, shown_file(), line, col_n, mac_name);
  else if (mac_name)
    snprintf(prefix, sizeof prefix, "ERROR #%d%s%s(%d) %s: ", error_n, gap, shown_file(), line, mac_name);
  else if (with_column)
    snprintf(prefix, sizeof prefix, "ERROR #%d%s%s(%d,%d): ", error_n, gap, shown_file(), line, col_n);
  else snprintf(prefix, sizeof prefix, "ERROR #%d%s%s(%d): ", error_n, gap, shown_file(), line);
  return prefix;
}

void report_error(const std::string& message) {
  ++nerror;
  std::string line = cut(error_prefix() + message + ".\n");
  mesg(line.c_str());
  error_n = 0;
  col_n = 0;
}

std::string listing_block(const char* message, int column, int number) {
  std::string pad(column > 1 ? column - 1 : 0, ' ');
  const char* format = number <= 9 ? "                                %s^\nERROR #%d:                 @@@@@ %s @@@@@\n"
                                   : "                                %s^\nERROR #%2d:                @@@@@ %s @@@@@\n";
  int size = snprintf(nullptr, 0, format, pad.c_str(), number, message);
  std::string block(size, '\0');
  snprintf(block.data(), block.size() + 1, format, pad.c_str(), number, message);
  return block;
}

}  // namespace

void do_err(const char* message, const SourceLocation& location, int number, uint8_t pass_mask) {
  error_n = number;
  col_n = location.first_column;
  bool in_pass1 = pass == 0;
  if ((in_pass1 && (pass_mask & PASS1)) || (!in_pass1 && (pass_mask & PASS2))) {
    // The message is user text in some cases ($ERROR): never a format.
    report_error(message);
  }
  if (!in_pass1) errStr += listing_block(message, location.first_column, number);
  error_n = 0;
  col_n = 0;
}

void error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = format_line(format, args);
  va_end(args);
  report_error(message);
}

void warn(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = format_line(format, args);
  va_end(args);
  ++nwarn;
  char prefix[kMaxLine + 1];
  snprintf(prefix, sizeof prefix, "WARNING: %s (%d), ", shown_file(), lineno - 1);
  std::string line = cut(prefix + message + ".\n");
  mesg(line.c_str());
}

void mesg(const char* text) { fputs(text ? text : "(null)", err_stream); }

int get_errors() { return nerror; }
int get_warnings() { return nwarn; }

void yyerror(const char* message) {
  if (!assembler || assembler->verbosity < 2) return;
  fprintf(err_stream, "line %d: %s at %s\n", linenog - 1, message, current_token_text());
}

void reset_diagnostics() {
  error_n = col_n = nerror = nwarn = 0;
  errStr.clear();
}
