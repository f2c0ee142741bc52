// Conditional assembly: open blocks per input source and the switch between
// reading statements and skipping lines.
#include "cond.h"

#include "lex.h"
#include "voltax.h"

CondFrame* condp = nullptr;

namespace {

const char* const kNoMatching[] = {"No matching IF", "No matching #IF", "No matching .IF"};

// A branch that follows a taken one, or any branch of a block inside skipped text, is skipped.
void enter_branch(bool taken) {
  if (condp->state == COND_SEARCHING && taken) {
    condp->state = COND_TAKING;
    scan_skipping(false);
  } else {
    if (condp->state != COND_SEARCHING) condp->state = COND_DONE;
    scan_skipping(true);
  }
}

// The open block a continuing line belongs to, or none after reporting why not.
bool block_of(int family, const char* none_message, const SourceLocation& at) {
  if (!condp) {
    do_err(none_message, at, 43, PASS1);
    return false;
  }
  if (condp->family != family) {
    do_err("Wrong conditional type", at, 43, PASS1);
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

void start_cond(bool taken, int family) {
  condp = push_cond(condp, taken ? COND_TAKING : COND_SEARCHING, family);
  scan_skipping(!taken);
}

void next_cond(bool taken, int family, const SourceLocation& at) {
  if (block_of(family, "ELSEIF with no IF", at)) enter_branch(taken);
}

void else_cond(int family, const SourceLocation& at) {
  if (block_of(family, "ELSE with no IF", at)) enter_branch(true);
}

// The mode follows the stack even after a misplaced ENDIF, so skipping that an
// included file left behind cannot outlive every block.
void end_cond(int family) {
  if (!condp) error("ENDIF with no IF");
  else if (condp->family != family) error("Wrong conditional type");
  else condp = pop_cond(condp);
  scan_skipping(cond_skipping());
}

bool skipped_branch(int family, bool else_like, const SourceLocation& at) {
  if (!condp || (!else_like && condp->family != family)) {
    do_err(kNoMatching[family], at, 43, PASS1);
    return false;
  }
  if (condp->family != family) {
    do_err("Wrong conditional type", at, 43, PASS1);
    return false;
  }
  return condp->state == COND_SEARCHING;
}

bool cond_skipping() { return condp && condp->state != COND_TAKING; }

bool cond_line_listed() { return assembler->cond_mode != 2; }

bool empty_line_listed() { return !condp || assembler->cond_mode == 1 || condp->state == COND_TAKING; }
