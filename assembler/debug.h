// The absolute OMF-51 object module: header, optional debug records (symbols
// as local symbols, a line-number table per source file), content records of
// both images and the module end.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "environment.h"

class MemoryImage;

struct LineEntry {
  std::int32_t address;
  std::int32_t line;
};

// The code addresses of the instructions of one source file (named without
// its directory), in the order they were assembled.
struct SourceLines {
  std::string file_name;
  std::vector<LineEntry> entries;
};

// Pass 2, once per instruction while debug information is on: files the
// instruction at `address` under the current file and line (the scanner's
// line number, one ahead of the line being parsed).
// Memory running out throws std::bad_alloc: the run ends with one report.
void add_line(std::string_view currfile, std::int32_t lineno, std::int64_t address);
void free_lines();
// Oldest file first; the module lists them newest first.
const std::vector<SourceLines>& source_lines();

// A symbol as the debug records see it; `type` is the symbol-table type code.
struct OmfSymbol {
  std::string_view name;
  std::uint8_t type;
  std::int32_t value;
};

// The whole module. `symbols` in name order; the line tables are written
// newest file first, each newest entry first.
void write_omf(std::ostream& out, std::string_view module_name, bool debug, std::int32_t banks_used,
               const std::vector<OmfSymbol>& symbols, const std::vector<SourceLines>& files, const MemoryImage& code,
               const MemoryImage& fdata);

// The module file over the process-wide images and line tables; false when it
// could not be written (it is reported, and its name keeps what it held).
bool dump_omf(const std::string& file_name, std::string_view module_name, bool debug, std::int32_t banks_used,
              const std::vector<OmfSymbol>& symbols, const Environment& env = {});
