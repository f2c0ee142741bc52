// The statement lines of the grammar: labels, instructions, definitions, message
// lines, and the lines that define, call and end macros, repeat blocks and
// conditional blocks.
#include "statements.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "buffer.h"
#include "context.h"
#include "debug.h"
#include "directives.h"

namespace {

// Both ends must agree, so a name that is only the start of a longer expression does not match: in
// "x+1" the name ends before the operand does.
bool same_location(const SourceLocation& a, const SourceLocation& b) {
  return a.first_line == b.first_line && a.first_column == b.first_column && a.last_line == b.last_line &&
         a.last_column == b.last_column;
}

// The line being parsed (the scanner counts one ahead).
int32_t current_line(const AsmContext& ctx) { return ctx.source.global_line - 1; }

void report(AsmContext& ctx, const Diagnostic& diagnostic, const SourceLocation& statement) {
  const std::vector<SourceLocation>& locations = ctx.statement.operand_locations;
  // A diagnostic about no single operand (a negative index), or with an index past the operands
  // parsed, points at the whole statement.
  const SourceLocation& at = diagnostic.operand >= 0 && diagnostic.operand < static_cast<int>(locations.size())
                                 ? locations[diagnostic.operand]
                                 : statement;
  if (!diagnostic.warning) {
    do_err(ctx, diagnostic.text.c_str(), at, diagnostic.number, diagnostic.pass_mask);
    return;
  }
  // warn is given no pass mask, so the mask is tested here; ctx.pass counts from 0, so PASS1 goes
  // with 0 and PASS2 with 1.
  bool in_pass = (ctx.pass == 0 && (diagnostic.pass_mask & PASS1)) || (ctx.pass == 1 && (diagnostic.pass_mask & PASS2));
  if (in_pass) warn(ctx, "%s", diagnostic.text.c_str());
}

// Pass 2: the instruction's bytes go into the code image at its address.
void write_code(AsmContext& ctx, const Encoding& encoding, int32_t address, const SourceLocation& at) {
  // The set_byte calls below are given no address, so the place must be set before the first of
  // them.
  set_addr(address);
  bool overlap = false;
  bool outside = false;
  // The results are gathered over the whole instruction: three bytes that all overlap give one
  // error, not three.
  for (uint8_t byte : encoding.code()) {
    WriteResult result = set_byte(byte);
    overlap |= result == WriteResult::overlap;
    outside |= result == WriteResult::outside;
  }
  ctx.info.seg_used[PC_CSEG] += encoding.length;
  if (ctx.info.debug_info) add_line(ctx.source.file, ctx.source.line, address);
  if (overlap) do_err(ctx, "Address overlaps", at, 0, PASS2);
  if (outside) do_err(ctx, outside_code_message, at, 0, PASS2);
}

// The list comes back as the same pointer or, when there was none, as a new string the caller
// owns, so callers must go on with the result.
std::string* append_item(std::string* list, std::string_view text) {
  if (!list) return new std::string(text);
  list->append(text);
  return list;
}

std::string* hex_item(std::string* list, int32_t value) {
  char text[8];
  // Only the low 16 bits are shown, so four digits and the end mark fit the buffer: -1 gives FFFF,
  // 0x12345 gives 2345.
  snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value) & 0xFFFF);
  return append_item(list, text);
}

// Taken once by the operand the expression makes, so no later operand sees it.
const char* plain_symbol(AsmContext& ctx, const SourceLocation& at) {
  Symbol* symbol = ctx.statement.plain_symbol;
  // Cleared before the locations are compared, so a symbol that was only a part of this operand is
  // not left for the next one.
  ctx.statement.plain_symbol = nullptr;
  return symbol && same_location(at, ctx.statement.plain_symbol_at) ? symbol->name : nullptr;
}

// The label's checks run before the rest of the line is listed, so that their
// error blocks stand under the label's own line.
void check_label(AsmContext& ctx, Symbol* label, const SourceLocation& at) {
  if (ctx.pass != 1) return;
  if (label->line != current_line(ctx)) do_err(ctx, "Duplicate label", at, 3, PASS2);
  else if (label->value != counter(ctx)) do_err(ctx, "Synchronization error", at, 40, PASS2);
}

EncodeContext encode_context(const AsmContext& ctx) {
  const AssemblerInfo& info = ctx.info;
  EncodeContext context;
  context.pass = ctx.pass;
  context.pc = info.seg_pc[PC_CSEG];
  context.extmem = info.extmem != 0;
  context.dptr_mode = info.dptr_mode != 0;
  // With no device chosen, the encoder sees no device flags at all.
  context.device_flags = info.device ? info.device->flags : 0;
  return context;
}

// The undefined name an operand held is reported unless the form took it as a name.
void settle_held_name(AsmContext& ctx, int name_operand) {
  if (!ctx.diagnostics.held) return;
  // The first test keeps -1 (no operand is the held name alone) from ever counting as a match,
  // whatever name_operand holds.
  if (ctx.statement.held_operand >= 0 && ctx.statement.held_operand == name_operand) drop_held_err(ctx);
  else release_held_err(ctx);
}

using Encode = Encoding (*)(Mnemonic, std::span<const Operand>, const EncodeContext&);

// Encodes the statement from its operands into the listing's code column and, in pass 2,
// the code image. Outside CSEG nothing is encoded (-1), nor after END (0).
template <Encode encode>
int32_t emit(AsmContext& ctx, int mnemonic, const SourceLocation& at) {
  // From here on an undefined name is reported at once by undefined_name, no longer held.
  ctx.statement.in_operands = false;
  if (ctx.info.segment != SEG_CSEG || ctx.statement.body_done) {
    // No form will be chosen that could take the name, so a held report must go out now or it
    // would be left waiting.
    release_held_err(ctx);
    return ctx.info.segment != SEG_CSEG ? -1 : 0;
  }
  const EncodeContext context = encode_context(ctx);
  Encoding encoding = encode(static_cast<Mnemonic>(mnemonic), ctx.statement.operands, context);
  // The held report is settled before the encoder's own diagnostics, so it comes out ahead of
  // them.
  settle_held_name(ctx, encoding.name_operand);
  for (const Diagnostic& diagnostic : encoding.diagnostics) report(ctx, diagnostic, at);
  if (listing_written(ctx)) ctx.listing.code = code_column(context.pc, context.extmem, encoding, ctx.pass);
  // The address is the one the instruction was encoded for: the counter itself moves only later,
  // when define_label or advance_counter gets the count.
  if (ctx.pass == 1 && encoding.length > 0) write_code(ctx, encoding, context.pc, at);
  return encoding.length;
}

// Error 29, its caret at the end of the unexpected text.
void report_trailer(AsmContext& ctx, const SourceLocation& trailer) {
  do_err(ctx, "Expected EOL or comment",
         {trailer.last_line, trailer.last_column, trailer.last_line, trailer.last_column}, 29, PASS1);
}

int32_t instruction_count(AsmContext& ctx, int32_t count, const SourceLocation& at, int outside_cseg_number) {
  // Tested before the count, because emit returns -1 outside CSEG even after END; such a line then
  // gets error 9 alone. Both errors place nothing, so the -1 never reaches a location counter from
  // here.
  if (ctx.statement.body_done) {
    do_err(ctx, "command past END statement", at, 9, PASS1);
    return 0;
  }
  if (count < 0) {
    do_err(ctx, "mnemonic only allowed in CSEG", at, outside_cseg_number, PASS1);
    return 0;
  }
  return count;
}

}  // namespace

bool first_pass(const AsmContext& ctx) { return ctx.pass == 0; }

// A reference to the stored counter, not a copy: advance_counter writes through it.
int32_t& counter(AsmContext& ctx) { return ctx.info.seg_pc[seg_index(ctx.info.segment)]; }

bool wide_segment(int32_t segment) {
  return segment == SEG_CSEG || segment == SEG_ESEG || segment == SEG_FSEG || segment == SEG_XSEG;
}

int64_t segment_end(const AsmContext& ctx, int32_t segment) {
  if (!wide_segment(segment)) return 0x100;
  // One past the last address: FFFF is the last with four digits, FFFFFF with six. Extended memory
  // widens only the wide segments; the others end at 100 hex either way.
  return ctx.info.extmem ? 0x1000000 : 0x10000;
}

Folded fdata_memory(const AsmContext& ctx) {
  // With 0x400 bytes of flash data placed after 0x300 bytes of ERAM the result is {0x300, 0x700},
  // otherwise {0, 0x400}; the second value is one past the last address.
  const int64_t base = fdata_at_eram(ctx) ? ctx.info.dev_eram_size : 0;
  return {base, base + ctx.info.dev_fdata_size};
}

void reference(AsmContext& ctx, Symbol* symbol) {
  if (ctx.pass == 1 && ctx.info.list_xref) add_ref(symbol, current_line(ctx));
}

void do_body(AsmContext& ctx) {
  // Many line functions call this without asking whether they are the first; the flag lets only
  // the first call of pass 1 through.
  if (ctx.pass != 0 || ctx.statement.in_body) return;
  ctx.statement.in_body = true;
  if (ctx.info.mod51) define_mod51(ctx);
  if (ctx.info.mod52) define_mod52(ctx);
}

void end_program(AsmContext& ctx, std::string_view line) {
  // This flag makes emit encode nothing more and instruction_count report error 9 for instructions
  // that follow.
  ctx.statement.body_done = true;
  do_body(ctx);
  do_list(ctx, line);
}

void body_line(AsmContext& ctx, std::string_view line) {
  do_body(ctx);
  do_list(ctx, line);
}

int32_t empty_line(AsmContext& ctx, std::string_view line) {
  list_if(ctx, empty_line_listed(ctx), line);
  return 0;
}

int32_t faulty_line(AsmContext& ctx, const char* message, const SourceLocation& at, int number, std::string_view line) {
  // The fault may have cut a DB or DW list short, so the list is ended here too; data_line passes
  // true for one that came to its end.
  end_data(ctx, false);
  do_err(ctx, message, at, number, PASS1);
  do_list(ctx, line);
  return 0;
}

void faulty_symbol_line(AsmContext& ctx, Symbol* symbol, const SourceLocation& at, std::string_view line) {
  do_err(ctx, "Illegal assembly line", at, 8, PASS1);
  reference(ctx, symbol);
  do_body(ctx);
  do_list(ctx, line);
}

int32_t faulty_item(AsmContext& ctx, const char* message, const SourceLocation& at, int number) {
  do_err(ctx, message, at, number, PASS1);
  return 0;
}

void advance_counter(AsmContext& ctx, int32_t count) {
  int32_t& location = counter(ctx);
  // The sum is made in 64 bits, as a large count could overflow 32, and fits again once cut to the
  // segment's end. In a segment of 0x100 bytes, 0xFE + 5 stops at 0x100. Only the upper end is
  // held, so the count must not be negative.
  location = static_cast<int32_t>(std::min(int64_t{location} + count, segment_end(ctx, ctx.info.segment)));
}

void error_line(AsmContext& ctx, std::string* text, const SourceLocation& at, std::string_view line) {
  // Owns the text from here, so it is freed in both passes although only pass 1 reports it.
  std::unique_ptr<std::string> owned(text);
  if (first_pass(ctx)) do_err(ctx, text->c_str(), at, 0, PASS1);
  do_list(ctx, line);
}

void warning_line(AsmContext& ctx, std::string* text, std::string_view line) {
  std::unique_ptr<std::string> owned(text);
  if (first_pass(ctx)) warn(ctx, "%s", text->c_str());
  do_list(ctx, line);
}

void message_line(AsmContext& ctx, std::string* text, std::string_view line) {
  std::unique_ptr<std::string> owned(text);
  // Printed in pass 1 only, so the message appears once a run; the line is listed by do_list in
  // either case.
  if (first_pass(ctx)) fprintf(ctx.env.console.err, "%s\n", text->c_str());
  do_list(ctx, line);
}

void pragma_line(AsmContext& ctx, std::string* text, std::string_view line) {
  // The text is taken like that of the other message lines, but nothing reads it.
  delete text;
  do_list(ctx, line);
}

void undefine_line(AsmContext& ctx, Symbol* symbol, std::string_view line) {
  // Done in both passes, so the lines below see the name undefined each time. Only the type is
  // cleared: def_mode stays, and equ_name and set_name still go by it.
  symbol->type = ST_UNDEF;
  do_list(ctx, line);
}

std::string* string_item(std::string* list, std::string* text) {
  std::unique_ptr<std::string> owned(text);
  std::string_view quoted(*text);
  // The first and last characters go: "ab" with its quotes has 4, so 2 are taken from position 1.
  // A text shorter than two adds nothing. The view points into the owned text, which must live
  // until append_item has copied it.
  return append_item(list, quoted.size() >= 2 ? quoted.substr(1, quoted.size() - 2) : std::string_view());
}

std::string* symbol_item(AsmContext& ctx, std::string* list, Symbol* symbol, const SourceLocation& at) {
  // The error does not stop the list: the symbol's value is added all the same, so the rest of the
  // line can be joined.
  if (first_pass(ctx) && symbol->type == ST_UNDEF) do_err(ctx, "Undefined symbol", at, 2, PASS1);
  return hex_item(list, symbol->value);
}

std::string* number_item(std::string* list, int32_t number) { return hex_item(list, number); }

std::string* join_text(std::string* left, std::string* right) {
  // left may be null, which starts a new text, but right is read and must be there.
  std::unique_ptr<std::string> owned(right);
  return append_item(left, *right);
}

// A label takes its value before its own statement is encoded, so that an instruction
// referring to its own label ("x: jmp x") takes the same form in both passes.
void predefine_label(AsmContext& ctx, Symbol* label, const SourceLocation& at) {
  // The check comes first because in pass 2 it is all that happens here; the value was settled in
  // pass 1.
  check_label(ctx, label, at);
  // A label that already has a type keeps its first value, which lets check_label find the
  // duplicate in pass 2.
  if (ctx.pass != 0 || label->type != ST_UNDEF) return;
  label->type = segment_type(ctx.info.segment);
  label->value = counter(ctx);
  // Tells define_label that this label's type was set on its own line: without it the label would
  // look like one defined earlier, and its line would never be stored.
  ctx.statement.early_label = label;
}

void define_label(AsmContext& ctx, Symbol* label, int32_t count) {
  do_body(ctx);
  // Marks the label as fixed, so that set_name refuses it later.
  label->def_mode = DEF_FIXED;
  if (ctx.pass == 0 && (label->type == ST_UNDEF || label == ctx.statement.early_label)) {
    label->type = segment_type(ctx.info.segment);
    label->value = counter(ctx);
    label->line = current_line(ctx);
  }
  ctx.statement.early_label = nullptr;
  // Last, because the label names the address where its statement starts: with the counter at 0x30
  // and a three-byte instruction the label is 0x30 and the counter goes on to 0x33.
  advance_counter(ctx, count);
}

// Clears what the last instruction left, so that its operands, its symbol or its held index cannot
// pass to this one. The mnemonic is handed back unchanged for the caller to carry on.
int start_operands(AsmContext& ctx, int mnemonic) {
  StatementState& statement = ctx.statement;
  statement.in_operands = true;
  statement.operands.clear();
  statement.operand_locations.clear();
  statement.plain_symbol = nullptr;
  statement.held_operand = -1;
  return mnemonic;
}

void add_operand(AsmContext& ctx, OperandKind kind, const SourceLocation& at, ExprValue value) {
  Operand operand;
  operand.kind = kind;
  operand.value = value.value;
  operand.type = static_cast<ValueType>(value.type);
  ctx.statement.operands.push_back(operand);
  // Pushed together with the operand: report uses one index for both lists, so they must stay the
  // same length.
  ctx.statement.operand_locations.push_back(at);
}

void add_expression_operand(AsmContext& ctx, const SourceLocation& at, ExprValue value) {
  StatementState& statement = ctx.statement;
  const char* symbol = plain_symbol(ctx, at);
  // The held report of an undefined name is this operand's when the name is all of it.
  if (symbol && ctx.diagnostics.held && same_location(ctx.diagnostics.held->location, at)) {
    // The operand is not yet in the list, so the list's size is the index it will get: 0 for the
    // first operand. add_operand must therefore come after this.
    statement.held_operand = static_cast<int>(statement.operands.size());
  }
  add_operand(ctx, OperandKind::Expr, at, value);
  if (symbol) statement.operands.back().symbol = symbol;
}

void undefined_name(AsmContext& ctx, const SourceLocation& at) {
  if (!ctx.statement.in_operands) {
    do_err(ctx, "Undefined symbol", at, 2, PASS2);
    return;
  }
  hold_err(ctx, "Undefined symbol", at, 2, PASS2);
  // Whether the name is the whole operand is not known yet. add_expression_operand sets the index
  // if it is; for "b+1" it stays -1, and settle_held_name then lets the report out.
  ctx.statement.held_operand = -1;
}

int32_t emit_instruction(AsmContext& ctx, int mnemonic, const SourceLocation& at) {
  return emit<encode_instruction>(ctx, mnemonic, at);
}

BrokenInstruction emit_broken_instruction(AsmContext& ctx, int mnemonic, const SourceLocation& at,
                                          const SourceLocation& rest, bool line_ends) {
  const Recovery recovery = recovery_after(static_cast<Mnemonic>(mnemonic), ctx.statement.operands);
  // Goes through the same emit as a whole instruction, so the listing, the code image and the -1
  // outside CSEG follow the same rules.
  const int32_t count = emit<encode_broken>(ctx, mnemonic, at);
  // Junk that is more than the line's end is the grammar's to report, where it ends.
  if (recovery == Recovery::Junk && line_ends) report_trailer(ctx, rest);
  return {count, recovery};
}

int32_t instruction_line(AsmContext& ctx, int32_t count, const SourceLocation& at, std::string_view line) {
  int32_t placed = instruction_count(ctx, count, at, 30);
  body_line(ctx, line);
  return placed;
}

int32_t instruction_with_trailer(AsmContext& ctx, int32_t count, const SourceLocation& at,
                                 const SourceLocation& trailer, std::string_view line) {
  // The count is kept in spite of the trailer, so the instruction still takes its room. The
  // count's errors come before the trailer's, and the one for a wrong segment has number 0 here,
  // against 30 in instruction_line.
  int32_t placed = instruction_count(ctx, count, at, 0);
  report_trailer(ctx, trailer);
  body_line(ctx, line);
  return placed;
}

int32_t mnemonic_with_trailer(AsmContext& ctx, int mnemonic, const SourceLocation& at, const SourceLocation& trailer,
                              std::string_view line) {
  // Passes false for the line's end because the junk is reported by instruction_with_trailer
  // below; with true, error 29 would come twice.
  BrokenInstruction broken = emit_broken_instruction(ctx, mnemonic, at, trailer, false);
  if (broken.recovery == Recovery::Junk) return instruction_with_trailer(ctx, broken.count, at, trailer, line);
  return instruction_line(ctx, broken.count, at, line);
}

int32_t data_line(AsmContext& ctx, int32_t count, std::string_view line) {
  end_data(ctx, true);
  do_body(ctx);
  do_blist(ctx, line, count);
  return count;
}

int32_t reservation_line(AsmContext& ctx, int32_t count, std::string_view line) {
  // Nothing is written to the code image here: the space is reserved only by the count returned,
  // which moves the counter.
  body_line(ctx, line);
  return count;
}

Symbol* new_name(AsmContext& ctx, Symbol* symbol, const SourceLocation& at) {
  // Asked in pass 1 only, since in pass 2 a name already has the type its own definition gave it.
  // The symbol is returned even after the error, unlike in equ_name, so the definition goes on.
  if (first_pass(ctx) && symbol->type != ST_UNDEF) do_err(ctx, "Duplicate symbol", at, 3, PASS1);
  return symbol;
}

Symbol* equ_name(AsmContext& ctx, Symbol* symbol, const SourceLocation& at, bool alias) {
  // Tested in both passes, though the error is for pass 1: the null makes define skip the line in
  // pass 2 as well, and the SET value stays.
  if (symbol->def_mode == DEF_SET) {
    do_err(ctx, "Attempting to EQU a previously SET symbol", at, 24, PASS1);
    return nullptr;
  }
  if (first_pass(ctx) && (alias || symbol->type != ST_UNDEF)) {
    do_err(ctx, "Duplicate symbol", at, 3, PASS1);
    return nullptr;
  }
  return symbol;
}

Symbol* set_name(AsmContext& ctx, Symbol* symbol, const SourceLocation& at) {
  // A name may be SET again and again, but one fixed by EQU or as a label is refused in both
  // passes.
  if (symbol->def_mode == DEF_FIXED) {
    do_err(ctx, "Attempt to SET an EQU symbol", at, 25, PASS1);
    return nullptr;
  }
  return symbol;
}

void define(AsmContext& ctx, Symbol* symbol, ExprValue value, uint8_t mode) {
  // equ_name and set_name give null for a name they refused; the symbol then keeps what it had.
  if (!symbol) return;
  symbol->type = value.type;
  symbol->value = value.value;
  symbol->def_mode = mode;
  symbol->line = current_line(ctx);
  if (mode == DEF_SET) reference(ctx, symbol);
  do_type(ctx, value.value, value.type);
}

void define_typed(AsmContext& ctx, Symbol* symbol, ExprValue value, uint8_t type, const Range* range,
                  const SourceLocation& at) {
  // Without a range nothing is checked. A value outside it is reported and still defined: for an
  // SFR 0x7F gives the error, 0x80 does not.
  if (range && (value.value < range->low || value.value > range->high)) do_err(ctx, range->message, at, 5, PASS2);
  // The symbol takes the type of the definition, not the one the expression had.
  define(ctx, symbol, {value.value, type}, DEF_FIXED);
}

void macro_line(AsmContext& ctx, Symbol* symbol, TextList* params, const SourceLocation& at, std::string_view line) {
  define_macro(ctx, symbol, params, at);
  do_list(ctx, line);
  do_body(ctx);
  // Reads symbol->macro, so it must follow define_macro; the macro's own line is listed before the
  // recording starts.
  record_macro(ctx, symbol->macro);
}

int32_t call_macro(AsmContext& ctx, Symbol* symbol, TextList* args, const SourceLocation& at, std::string_view line) {
  // Freed also when the expansion ends the run (a line too long for the scanner).
  std::unique_ptr<TextList> owned(args);
  if (symbol->type != ST_MACRO) {
    do_err(ctx, "symbol is not a macro!", at, 45, PASS1);
    do_list(ctx, line);
    return 0;
  }
  symbol->line = current_line(ctx);
  list_if(ctx, ctx.info.gen_mode != 2, line);
  reference(ctx, symbol);
  // The tests run in this order: with macros off nothing is expanded, and the level, counted in
  // pass 2 only, rises just for an expansion that succeeded. end_macro_line and leave_macro rely
  // on that level.
  if ((ctx.info.macros_on & 1) && expand_macro(ctx, symbol, args) && ctx.pass == 1) ++ctx.source.macro_level;
  return 0;
}

void end_macro_line(AsmContext& ctx, const SourceLocation& at, std::string_view line) {
  do_list(ctx, line);
  // Level 0 means that no expansion is being played, so this ENDM closes nothing.
  if (ctx.pass == 1 && ctx.source.macro_level == 0) do_err(ctx, "ENDM without MACRO", at, 46, PASS2);
}

void leave_macro(AsmContext& ctx, const SourceLocation& at, std::string_view line) {
  list_if(ctx, ctx.info.gen_mode == 1, line);
  // A failed exit returns before the level is touched; the test for a level above 0 further down
  // keeps it from going negative.
  if (!exit_macro(ctx)) {
    do_err(ctx, "EXITM outside of a macro", at, 46, PASS1);
    return;
  }
  if (ctx.pass == 1 && ctx.source.macro_level > 0) --ctx.source.macro_level;
}

int32_t repeat_line(AsmContext& ctx, ExprValue count, const SourceLocation& at, std::string_view line) {
  // Pass 2 knows a count defined further down, but playing the block then would move
  // every line after it away from where pass 1 put it.
  std::vector<int32_t>& unknown = ctx.macros.unknown_counts;
  const bool unknown_in_pass1 = first_pass(ctx)
                                    ? count.type == ST_UNDEF
                                    : std::find(unknown.begin(), unknown.end(), current_line(ctx)) != unknown.end();
  if (unknown_in_pass1) {
    if (first_pass(ctx)) unknown.push_back(current_line(ctx));
    do_err(ctx, "expression must be known on pass 1", at, 10, PASS1);
    // A count of 0 still lets the block be recorded, so its lines are taken up by it without being
    // played.
    count = {0, ST_UNDEF};
  }
  do_type(ctx, count.value, count.type);
  do_list(ctx, line);
  do_body(ctx);
  record_repeat(ctx, count.value, ctx.source.line - 1);
  return 0;
}

void end_repeat(AsmContext& ctx, std::string_view line) {
  do_list(ctx, line);
  if (!(ctx.info.macros_on & 1)) {
    // With macros off the recorded block is left without being played.
    exit_repeat(ctx.macros);
    return;
  }
  if (expand_repeat(ctx) && ctx.pass == 1) ++ctx.source.macro_level;
}

bool tested_symbol(AsmContext& ctx, Symbol* symbol) {
  // The test counts as a use of the name, so it gets its cross-reference even when it is
  // undefined.
  reference(ctx, symbol);
  return symbol->type != ST_UNDEF;
}

int32_t known_value(AsmContext& ctx, ExprValue value, const SourceLocation& at) {
  // Reported only; the value is returned in any case, so the conditional can go on with it.
  if (first_pass(ctx) && value.type == ST_UNDEF) do_err(ctx, "expression must be known on pass 1", at, 10, PASS1);
  return value.value;
}

void open_block(AsmContext& ctx, bool taken, int family, std::string_view line) {
  // The line is judged and listed before start_cond changes the state, so an opening line is shown
  // or hidden by the block around it, not by its own condition.
  list_if(ctx, cond_line_listed(ctx), line);
  start_cond(ctx, taken, family);
}

void next_block(AsmContext& ctx, bool taken, int family, const SourceLocation& at, std::string_view line) {
  list_if(ctx, cond_line_listed(ctx), line);
  next_cond(ctx, taken, family, at);
}

void else_block(AsmContext& ctx, int family, const SourceLocation& at, std::string_view line) {
  list_if(ctx, cond_line_listed(ctx), line);
  else_cond(ctx, family, at);
}

void close_block(AsmContext& ctx, int family, std::string_view line) {
  // Listed before end_cond too, while the block being closed still decides whether its last line
  // is shown.
  list_if(ctx, cond_line_listed(ctx), line);
  end_cond(ctx, family);
}
