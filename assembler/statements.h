// The statement lines of the grammar: labels, instructions, definitions, message
// lines, and the lines that define, call and end macros, repeat blocks and
// conditional blocks. The grammar's actions call these, one call an action.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "buffer.h"
#include "error.h"
#include "expression.h"
#include "macro.h"
#include "opcode.h"
#include "symbol.h"

// What the statements keep between tokens and lines of a pass.
struct StatementState {
  bool in_body = false;    // the first body line of pass 1 was met
  bool body_done = false;  // END was met
  // The operands of the instruction being parsed (from its mnemonic to its encoding),
  // with their locations.
  bool in_operands = false;
  std::vector<Operand> operands;
  std::vector<SourceLocation> operand_locations;
  // The operand that is all of the undefined name whose report is held, -1 when none is.
  int held_operand = -1;
  // The last symbol an expression read, where it stood: an operand that is this
  // symbol alone names it.
  Symbol* plain_symbol = nullptr;
  SourceLocation plain_symbol_at = {};
  // A label takes its value before its own statement is encoded.
  Symbol* early_label = nullptr;
  // A DB or DW line from its first item to its end: its segment's usage before it, and
  // whether it reported a write outside the image.
  bool data_open = false;
  int64_t data_usage_before = 0;
  bool data_outside_reported = false;
  // The lines of DS and DBIT whose size pass 1 did not know, in order: pass 2 alone can
  // check them.
  std::vector<int32_t> unknown_sizes;
};

bool first_pass(const AsmContext& ctx);
// The location counter of the current segment.
int32_t& counter(AsmContext& ctx);
// CSEG, ESEG, FSEG and XSEG: their addresses take four hex digits (six in extended
// memory), those of the others two.
bool wide_segment(int32_t segment);
// The end of a segment's address space: the first address its listing column cannot
// show. A location counter stays between 0 and this end, which it may reach (after a
// segment's last byte) but never pass.
int64_t segment_end(const AsmContext& ctx, int32_t segment);
// The FSEG addresses of the chip's flash data memory: as many as it has, from the ERAM
// size on a chip that maps flash data there, else from 0. Flash data lands only there,
// in extended memory too, where the FSEG counter may go further.
Folded fdata_memory(const AsmContext& ctx);
// A cross-reference to the symbol on the current line (pass 2, with $XREF).
void reference(AsmContext& ctx, Symbol* symbol);
// The first body line of pass 1 predefines the register and bit names.
void do_body(AsmContext& ctx);

// Whole lines.
void end_program(AsmContext& ctx, std::string_view line);
void body_line(AsmContext& ctx, std::string_view line);
int32_t empty_line(AsmContext& ctx, std::string_view line);
// A line that is reported and listed; it places nothing.
int32_t faulty_line(AsmContext& ctx, const char* message, const SourceLocation& at, int number, std::string_view line);
void faulty_symbol_line(AsmContext& ctx, Symbol* symbol, const SourceLocation& at, std::string_view line);
// An item of a list that is reported; it places nothing.
int32_t faulty_item(AsmContext& ctx, const char* message, const SourceLocation& at, int number);
// The current segment's counter moves on by the statement's count, and stops at the
// end of its address space: bytes beyond it lie outside every memory.
void advance_counter(AsmContext& ctx, int32_t count);

// #ERROR, #WARNING, #MESSAGE and #PRAGMA with their joined texts (taken), #UNDEF.
void error_line(AsmContext& ctx, std::string* text, const SourceLocation& at, std::string_view line);
void warning_line(AsmContext& ctx, std::string* text, std::string_view line);
void message_line(AsmContext& ctx, std::string* text, std::string_view line);
void pragma_line(AsmContext& ctx, std::string* text, std::string_view line);
void undefine_line(AsmContext& ctx, Symbol* symbol, std::string_view line);
// The text of those lines (list and text taken, a list of none is made): strings
// without their quotes, symbols and numbers in hex.
std::string* string_item(std::string* list, std::string* text);
std::string* symbol_item(AsmContext& ctx, std::string* list, Symbol* symbol, const SourceLocation& at);
std::string* number_item(std::string* list, int32_t number);
// left followed by right (both taken).
std::string* join_text(std::string* left, std::string* right);

// Labels: checked and valued before the rest of their line, defined after it.
void predefine_label(AsmContext& ctx, Symbol* label, const SourceLocation& at);
void define_label(AsmContext& ctx, Symbol* label, int32_t count);

// Instructions.
int start_operands(AsmContext& ctx, int mnemonic);
void add_operand(AsmContext& ctx, OperandKind kind, const SourceLocation& at, ExprValue value = {0, ST_NUMBER});
void add_expression_operand(AsmContext& ctx, const SourceLocation& at, ExprValue value);
// A name still undefined in pass 2 (error 2). In an operand that is the name alone the
// report waits for the instruction's form: the register name B of the data-pointer
// aliases is a name, not a value.
void undefined_name(AsmContext& ctx, const SourceLocation& at);
// The bytes an instruction occupies; -1 outside CSEG.
int32_t emit_instruction(AsmContext& ctx, int mnemonic, const SourceLocation& at);
// An instruction whose operand list breaks off, after the operands parsed so far, at an
// operand that no rule accepts; `rest` is the text after those operands, `line_ends` tells
// whether the token that broke the list ends the line.
struct BrokenInstruction {
  int32_t count;
  Recovery recovery;
};
BrokenInstruction emit_broken_instruction(AsmContext& ctx, int mnemonic, const SourceLocation& at,
                                          const SourceLocation& rest, bool line_ends);
int32_t instruction_line(AsmContext& ctx, int32_t count, const SourceLocation& at, std::string_view line);
int32_t instruction_with_trailer(AsmContext& ctx, int32_t count, const SourceLocation& at,
                                 const SourceLocation& trailer, std::string_view line);
// A mnemonic followed by something that starts no operand.
int32_t mnemonic_with_trailer(AsmContext& ctx, int mnemonic, const SourceLocation& at, const SourceLocation& trailer,
                              std::string_view line);
int32_t data_line(AsmContext& ctx, int32_t count, std::string_view line);
int32_t reservation_line(AsmContext& ctx, int32_t count, std::string_view line);

// Definitions: the name positions, then the value.
Symbol* new_name(AsmContext& ctx, Symbol* symbol, const SourceLocation& at);
Symbol* equ_name(AsmContext& ctx, Symbol* symbol, const SourceLocation& at, bool alias);
Symbol* set_name(AsmContext& ctx, Symbol* symbol, const SourceLocation& at);
void define(AsmContext& ctx, Symbol* symbol, ExprValue value, uint8_t mode);
// The range a typed definition's value must lie in (pass 2), and the error outside it.
struct Range {
  int32_t low;
  int32_t high;
  const char* message;
};
constexpr Range kDataRange = {-128, 255, "DATA address out of range"};
constexpr Range kIdataRange = {-128, 255, "IDATA address out of range"};
constexpr Range kSfrRange = {0x80, 0xFF, "SFR address out of range"};
void define_typed(AsmContext& ctx, Symbol* symbol, ExprValue value, uint8_t type, const Range* range,
                  const SourceLocation& at);

// Macros and repeat blocks.
void macro_line(AsmContext& ctx, Symbol* symbol, TextList* params, const SourceLocation& at, std::string_view line);
// A call and a repeat block place nothing themselves (count 0): the lines they play do.
int32_t call_macro(AsmContext& ctx, Symbol* symbol, TextList* args, const SourceLocation& at, std::string_view line);
void end_macro_line(AsmContext& ctx, const SourceLocation& at, std::string_view line);
void leave_macro(AsmContext& ctx, const SourceLocation& at, std::string_view line);
// The count must be known in pass 1: a block whose count pass 1 did not know plays
// in neither pass.
int32_t repeat_line(AsmContext& ctx, ExprValue count, const SourceLocation& at, std::string_view line);
void end_repeat(AsmContext& ctx, std::string_view line);

// Conditional blocks.
bool tested_symbol(AsmContext& ctx, Symbol* symbol);
// An ELSEIF value, which pass 1 must know.
int32_t known_value(AsmContext& ctx, ExprValue value, const SourceLocation& at);
void open_block(AsmContext& ctx, bool taken, int family, std::string_view line);
void next_block(AsmContext& ctx, bool taken, int family, const SourceLocation& at, std::string_view line);
void else_block(AsmContext& ctx, int family, const SourceLocation& at, std::string_view line);
void close_block(AsmContext& ctx, int family, std::string_view line);
