// One run of the assembler: what its two passes read and change, in one record
// handed to the parser (%parse-param), the scanner (flex's extra data) and the
// functions of every unit, as EncodeContext is to the encoder. Tests make one and
// look into it. The memory images and the line tables of the debug records are
// not in it: they are the writers' process-wide images (buffer.h, debug.h).
#pragma once

#include "cond.h"
#include "environment.h"
#include "error.h"
#include "lex.h"
#include "listing.h"
#include "macro.h"
#include "statements.h"
#include "symbol.h"
#include "voltax.h"

struct AsmContext {
  explicit AsmContext(const Environment& environment = {}) : env(environment) {}
  AsmContext(const AsmContext&) = delete;
  AsmContext& operator=(const AsmContext&) = delete;
  ~AsmContext() { scan_finish(*this); }

  Environment env;
  AssemblerInfo info;  // settings, location counters, switches
  int pass = 0;        // 0 in pass 1, 1 in pass 2
  SourcePosition source;
  Diagnostics diagnostics;
  ListingState listing;
  StatementState statement;
  SymbolTable symbols;
  MacroTable macros;
  CondFrame* conds = nullptr;  // innermost open block of the current source
  Scanner scanner;
};
