// One run of the assembler: what its two passes read and change, in one record
// handed to the parser (%parse-param), the scanner (flex's extra data) and the
// functions of every unit, as EncodeContext is to the encoder. Tests make one and
// look into it. The memory images and the line tables of the debug records are
// not in it: they are the writers' process-wide images (buffer.h, debug.h).
#pragma once

#include "cond.h"
#include "environment.h"
#include "error.h"
#include "input_files.h"
#include "lex.h"
#include "listing.h"
#include "macro.h"
#include "parser_memory.h"
#include "statements.h"
#include "symbol.h"
#include "voltax.h"

struct AsmContext {
  explicit AsmContext(const Environment& environment = {}) : env(environment), inputs(environment.piped_input_limit) {
    env.files.read = &inputs.plain_files();
  }
  AsmContext(const AsmContext&) = delete;
  AsmContext& operator=(const AsmContext&) = delete;
  ~AsmContext() { scan_finish(*this); }

  Environment env;
  AssemblerInfo info;  // settings, location counters, switches
  int pass = 0;        // 0 in pass 1, 1 in pass 2
  SourcePosition source;
  InputFiles inputs;  // the source and include files read
  Diagnostics diagnostics;
  ListingState listing;
  StatementState statement;
  SymbolTable symbols;
  MacroTable macros;
  CondFrame* conds = nullptr;  // innermost open block of the current source
  Scanner scanner;
  ParserMemory parser_memory;
  bool output_failed = false;  // a list, object or OMF file could not be written
};

// Whether the selected chip row carries a feature flag; before a chip is chosen there
// is no row, and the default chip takes nothing away.
inline bool device_has(const AsmContext& ctx, uint32_t flag) {
  return ctx.info.device && (ctx.info.device->flags & flag);
}
inline bool fdata_at_eram(const AsmContext& ctx) { return device_has(ctx, DeviceFlags::FdataAtEram); }
