// Conditional assembly: open blocks per input source and the switch between
// reading statements and skipping lines.
#include "cond.h"

#include "context.h"

namespace {

const char* const kNoMatching[] = {"No matching IF", "No matching #IF", "No matching .IF"};

// A branch that follows a taken one, or any branch of a block inside skipped text, is skipped.
void enter_branch(AsmContext& ctx, bool taken) {
  CondFrame* block = ctx.conds;
  if (block->state == COND_SEARCHING && taken) {
    block->state = COND_TAKING;
    scan_skipping(ctx, false);
  } else {
    if (block->state != COND_SEARCHING) block->state = COND_DONE;
    scan_skipping(ctx, true);
  }
}

// The open block a continuing line belongs to, or none after reporting why not.
bool block_of(AsmContext& ctx, int family, const char* none_message, const SourceLocation& at) {
  if (!ctx.conds) {
    do_err(ctx, none_message, at, 43, PASS1);
    return false;
  }
  if (ctx.conds->family != family) {
    do_err(ctx, "Wrong conditional type", at, 43, PASS1);
    return false;
  }
  return true;
}

}  // namespace

CondFrame* push_cond(CondFrame* next, int state, int family) {
  return new CondFrame{static_cast<int8_t>(state), static_cast<int8_t>(family), next};
}

CondFrame* pop_cond(CondFrame* frame) {
  if (!frame) return nullptr;
  CondFrame* next = frame->next;
  delete frame;
  return next;
}

void drop_conds(CondFrame* frame) {
  while (frame) frame = pop_cond(frame);
}

void start_cond(AsmContext& ctx, bool taken, int family) {
  ctx.conds = push_cond(ctx.conds, taken ? COND_TAKING : COND_SEARCHING, family);
  scan_skipping(ctx, !taken);
}

void next_cond(AsmContext& ctx, bool taken, int family, const SourceLocation& at) {
  if (block_of(ctx, family, "ELSEIF with no IF", at)) enter_branch(ctx, taken);
}

void else_cond(AsmContext& ctx, int family, const SourceLocation& at) {
  if (block_of(ctx, family, "ELSE with no IF", at)) enter_branch(ctx, true);
}

// The mode follows the stack even after a misplaced ENDIF, so skipping that an
// included file left behind cannot outlive every block. Both passes read the line;
// the first reports it.
void end_cond(AsmContext& ctx, int family) {
  const char* fault = !ctx.conds                    ? "ENDIF with no IF"
                      : ctx.conds->family != family ? "Wrong conditional type"
                                                    : nullptr;
  if (!fault) ctx.conds = pop_cond(ctx.conds);
  else if (ctx.pass == 0) error(ctx, "%s", fault);
  scan_skipping(ctx, cond_skipping(ctx));
}

bool skipped_branch(AsmContext& ctx, int family, bool else_like, const SourceLocation& at) {
  const CondFrame* block = ctx.conds;
  if (!block || (!else_like && block->family != family)) {
    do_err(ctx, kNoMatching[family], at, 43, PASS1);
    return false;
  }
  if (block->family != family) {
    do_err(ctx, "Wrong conditional type", at, 43, PASS1);
    return false;
  }
  return block->state == COND_SEARCHING;
}

bool cond_skipping(const AsmContext& ctx) { return ctx.conds && ctx.conds->state != COND_TAKING; }

bool cond_line_listed(const AsmContext& ctx) { return ctx.info.cond_mode != 2; }

bool empty_line_listed(const AsmContext& ctx) {
  return !ctx.conds || ctx.info.cond_mode == 1 || ctx.conds->state == COND_TAKING;
}
