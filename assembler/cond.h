// Conditional assembly: the stack of open IF blocks of the current input source.
#pragma once
#include <cstdint>

#include "error.h"

enum CondState : int8_t { COND_SEARCHING = 1, COND_TAKING = 2, COND_DONE = 3 };
enum CondFamily : int8_t { COND_PLAIN = 0, COND_HASH = 1, COND_DOT = 2 };

struct CondFrame {
  int8_t state;
  int8_t family;
  CondFrame* next;
};

CondFrame* push_cond(CondFrame* next, int state, int family);
CondFrame* pop_cond(CondFrame* frame);
// Frees a whole stack.
void drop_conds(CondFrame* frame);

// The grammar's steps: an opening line, an ELSEIF-like line, an ELSE line, an ENDIF line.
void start_cond(AsmContext& ctx, bool taken, int family);
void next_cond(AsmContext& ctx, bool taken, int family, const SourceLocation& at);
void else_cond(AsmContext& ctx, int family, const SourceLocation& at);
void end_cond(AsmContext& ctx, int family);

// While skipping: an ELSEIF-like (else_like false) or ELSE-like branch line of a family.
// Reports a branch without its block; true when the line must be read as a statement.
bool skipped_branch(AsmContext& ctx, int family, bool else_like, const SourceLocation& at);

// Whether the current source is inside a branch that is not assembled.
bool cond_skipping(const AsmContext& ctx);
// Listing: a conditional directive line, and an empty statement (every skipped line).
bool cond_line_listed(const AsmContext& ctx);
bool empty_line_listed(const AsmContext& ctx);
