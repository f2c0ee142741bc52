// Expression values: the operators of the grammar and its primaries (symbols,
// location counters, register addresses). All arithmetic is 32-bit two's
// complement with wrap-around.
#pragma once
#include <cstdint>

#include "error.h"

struct Symbol;

// An expression value: a signed 32-bit value and its symbol type.
struct ExprValue {
  int32_t value;
  uint8_t type;
};

enum class BinaryOp { Or, Xor, And, Eq, Ne, Lt, Gt, Le, Ge, Add, Sub, Shl, Shr, Mul, Div, Mod };
enum class UnaryOp { Neg, Plus, Not, Low, High };

// The result type of an infix operator.
uint8_t compType(uint8_t left, uint8_t right, bool additive);
ExprValue binary(AsmContext& ctx, BinaryOp op, ExprValue left, ExprValue right, const SourceLocation& at);
ExprValue unary(UnaryOp op, ExprValue operand);
// left.right: the bit address of bit right of byte left.
ExprValue bit_address(AsmContext& ctx, ExprValue left, ExprValue right, const SourceLocation& at);

// A symbol's value; an undefined one is reported in pass 2. An instruction operand
// that is this symbol alone can name it (the data pointer alias forms).
ExprValue symbol_value(AsmContext& ctx, Symbol* symbol, const SourceLocation& at);
// '$': the location counter of the current segment, typed by the segment.
ExprValue location_value(AsmContext& ctx);
// PC: the code location counter.
ExprValue code_location(const AsmContext& ctx);
// ARn: the data address of register n of the selected bank.
ExprValue register_address(AsmContext& ctx, int32_t reg);
// The type of the labels a segment defines.
uint8_t segment_type(int32_t segment);
