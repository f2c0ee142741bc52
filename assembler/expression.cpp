// Expression values: the operators of the grammar and its primaries.
#include "expression.h"

#include <climits>

#include "context.h"

// Computes the value and type of each operator and primary, so a result type tells what kind of
// address the number still stands for. An undefined operand makes an infix result undefined,
// except in bit_address, which gives a bit address whatever its operands were. Errors are raised
// for pass 2 only, and evaluation goes on with a usable value after them. Symbol, location and
// register primaries read the shared context, and some also leave marks in it.
uint8_t compType(uint8_t left, uint8_t right, bool additive) {
  if (left == ST_UNDEF || right == ST_UNDEF) return ST_UNDEF;
  if (!additive) return ST_NUMBER;
  if (left == right) return left;
  if (left == ST_NUMBER) return right;
  if (right == ST_NUMBER) return left;
  // Two different address types, such as code plus data, leave a plain number.
  return ST_NUMBER;
}

namespace {

// Sums are done unsigned because signed overflow is undefined in C++: 0x7FFFFFFF + 1 comes out as
// the smallest negative value.
int32_t wrap(uint32_t value) { return static_cast<int32_t>(value); }
int32_t truth(bool value) { return value ? 0xFFFF : 0; }

// Quotient and remainder truncated toward zero; the one quotient that does not
// fit (the smallest value by -1) wraps to itself, with remainder 0.
int32_t quotient(int32_t x, int32_t y) { return (x == INT32_MIN && y == -1) ? INT32_MIN : x / y; }
int32_t remainder_of(int32_t x, int32_t y) { return (x == INT32_MIN && y == -1) ? 0 : x % y; }

}  // namespace

ExprValue binary(AsmContext& ctx, BinaryOp op, ExprValue left, ExprValue right, const SourceLocation& at) {
  uint32_t a = static_cast<uint32_t>(left.value);
  uint32_t b = static_cast<uint32_t>(right.value);
  int32_t x = left.value;
  int32_t y = right.value;
  uint8_t type = compType(left.type, right.type, op == BinaryOp::Add || op == BinaryOp::Sub);
  switch (op) {
    case BinaryOp::Or: return {wrap(a | b), type};
    case BinaryOp::Xor: return {wrap(a ^ b), type};
    case BinaryOp::And: return {wrap(a & b), type};
    case BinaryOp::Eq: return {truth(x == y), type};
    case BinaryOp::Ne: return {truth(x != y), type};
    case BinaryOp::Lt: return {truth(x < y), type};
    case BinaryOp::Gt: return {truth(x > y), type};
    case BinaryOp::Le: return {truth(x <= y), type};
    case BinaryOp::Ge: return {truth(x >= y), type};
    case BinaryOp::Add: return {wrap(a + b), type};
    case BinaryOp::Sub: return {wrap(a - b), type};
    // Masking keeps the count within 0 to 31, as C++ requires, so a shift by 33 shifts by 1.
    case BinaryOp::Shl: return {wrap(a << (b & 31)), type};
    // Shifts the signed value, so the sign is kept: -8 by 1 gives -4.
    case BinaryOp::Shr: return {x >> (b & 31), type};
    case BinaryOp::Mul: return {wrap(a * b), type};
    case BinaryOp::Div:
    case BinaryOp::Mod:
      if (y == 0) {
        // Division by an undefined zero stays silent here, while Mod reports it too.
        if (right.type != ST_UNDEF || op == BinaryOp::Mod) do_err(ctx, "Divide by zero", at, 16, PASS2);
        return {0, ST_UNDEF};
      }
      return {op == BinaryOp::Div ? quotient(x, y) : remainder_of(x, y), type};
  }
  return {0, ST_UNDEF};
}

ExprValue unary(UnaryOp op, ExprValue operand) {
  uint32_t a = static_cast<uint32_t>(operand.value);
  switch (op) {
    case UnaryOp::Neg: return {wrap(0u - a), operand.type};
    case UnaryOp::Plus: return operand;
    case UnaryOp::Not: return {wrap(~a), operand.type};
    case UnaryOp::Low: return {wrap(a & 0xFF), operand.type};
    case UnaryOp::High: return {(operand.value >> 8) & 0xFF, operand.type};
  }
  return operand;
}

ExprValue bit_address(AsmContext& ctx, ExprValue left, ExprValue right, const SourceLocation& at) {
  uint32_t base = static_cast<uint32_t>(left.value);
  uint32_t bit = static_cast<uint32_t>(right.value);
  int32_t value;
  if (left.value > 0x7F) {
    if (base & 7) do_err(ctx, "Invalid base address", at, 17, PASS2);
    // From 0x80 up the base is itself a bit address: 0x90.3 gives 0x93.
    value = wrap(base + bit);
  } else {
    if (left.value < 0x20 || left.value > 0x2F) do_err(ctx, "Invalid base address", at, 17, PASS2);
    // Bytes 0x20 to 0x2F hold eight bit addresses each: 0x21.2 gives 8 + 2 = 0x0A.
    value = wrap((base - 0x20) * 8 + bit);
  }
  if (right.value < 0 || right.value > 7) do_err(ctx, "Invalid bit number", at, 17, PASS2);
  return {value, ST_BIT};
}

ExprValue symbol_value(AsmContext& ctx, Symbol* symbol, const SourceLocation& at) {
  reference(ctx, symbol);
  ctx.statement.plain_symbol = symbol;
  ctx.statement.plain_symbol_at = at;
  if (symbol->type != ST_UNDEF) return {symbol->value, symbol->type};
  // Passes count from 0, so a forward reference in the first pass goes unreported.
  if (ctx.pass == 1) undefined_name(ctx, at);
  return {0, ST_UNDEF};
}

ExprValue location_value(AsmContext& ctx) { return {counter(ctx), segment_type(ctx.info.segment)}; }

ExprValue code_location(const AsmContext& ctx) { return {ctx.info.seg_pc[PC_CSEG], ST_CODE}; }

ExprValue register_address(AsmContext& ctx, int32_t reg) {
  // Marks bank 0 as used only when no bank is marked yet.
  if (ctx.info.banks_used == 0) ctx.info.banks_used = 1;
  // Banks are eight bytes apart: register 3 of bank 2 is at 19.
  return {ctx.info.reg_bank * 8 + reg, ST_DATA};
}

uint8_t segment_type(int32_t segment) {
  // Indexed by segment number without a range check, so the order must follow the segment
  // numbering and callers must pass 0 to 6.
  static const uint8_t kTypes[] = {ST_CODE, ST_DATA, ST_EDATA, ST_IDATA, ST_FDATA, ST_XDATA, ST_BIT};
  return kTypes[segment];
}
