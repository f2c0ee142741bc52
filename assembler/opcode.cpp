/*
 * Encodes 8051 instructions from a table of forms: a mnemonic and its operand kinds select a row
 * of kForms, and the row tells how the opcode and operand bytes are put together.
 * encode_instruction is the main path: find_form picks the row, chip flags and the row's rule may
 * refuse or replace it, and an Encoder gathers bytes and diagnostics into one Encoding. Operand
 * lists that match no row go through the recovery functions, which decide how many bytes the
 * statement still takes. The caller runs the same statement in pass 0 and again in pass 1, and its
 * length has to agree between them, because labels placed in pass 0 depend on it.
 */
#include "opcode.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

#include "text_format.h"

namespace {

// Variant bytes per mnemonic: a form's opcode is one of these, ORed with its register
// and addressing-mode bits.
constexpr std::uint8_t v_acall[] = {0x11};
// A base byte leaves its low bits clear for the form to fill: ADD A,#data is 20 | 04 = 24, and ADD
// A,R3 is 20 | 08 | 3 = 2B.
constexpr std::uint8_t v_add[] = {0x20};
constexpr std::uint8_t v_addc[] = {0x30};
constexpr std::uint8_t v_ajmp[] = {0x01};
// Index 0 is the base of the byte forms, 1 is ANL C,bit (82) and 2 is ANL C,/bit (B0). ORL keeps
// the same order, which lets both share their rows in kForms; reordering one array alone would
// give the other's rows the wrong opcode.
constexpr std::uint8_t v_anl[] = {0x50, 0x82, 0xB0};
// The same byte as RR A. ASR M is told apart by the A5 prefix its form asks for, as BREAK is from
// NOP, ERET from RET, LSL from RL and MAC from MUL.
constexpr std::uint8_t v_asr[] = {0x03};
constexpr std::uint8_t v_brk[] = {0x00};
constexpr std::uint8_t v_call[] = {0x11, 0x12};
constexpr std::uint8_t v_cjne[] = {0xB0};
// Indexed by operand: A, C, a bit address, then M. The first and last are both E4; the prefix on
// the M form makes the difference.
constexpr std::uint8_t v_clr[] = {0xE4, 0xC3, 0xC2, 0xE4};
constexpr std::uint8_t v_cpl[] = {0xF4, 0xB3, 0xB2};
constexpr std::uint8_t v_da[] = {0xD4};
constexpr std::uint8_t v_dec[] = {0x10, 0xA3};
constexpr std::uint8_t v_div[] = {0x84};
constexpr std::uint8_t v_djnz[] = {0xD0};
constexpr std::uint8_t v_ecall[] = {0x12};
constexpr std::uint8_t v_ejmp[] = {0x02};
constexpr std::uint8_t v_eret[] = {0x22};
constexpr std::uint8_t v_inc[] = {0x00, 0xA3};
constexpr std::uint8_t v_jb[] = {0x20};
constexpr std::uint8_t v_jbc[] = {0x10};
constexpr std::uint8_t v_jc[] = {0x40};
// Index 0 is JMP @A+DPTR. Indexes 1 to 3 are the SJMP, AJMP and LJMP opcodes, which the kJmp forms
// below name by number when a generic JMP is resolved.
constexpr std::uint8_t v_jmp[] = {0x73, 0x80, 0x01, 0x02};
constexpr std::uint8_t v_jnb[] = {0x30};
constexpr std::uint8_t v_jnc[] = {0x50};
constexpr std::uint8_t v_jnz[] = {0x70};
constexpr std::uint8_t v_jz[] = {0x60};
constexpr std::uint8_t v_lcall[] = {0x12};
constexpr std::uint8_t v_ljmp[] = {0x02};
constexpr std::uint8_t v_lsl[] = {0x23};
constexpr std::uint8_t v_mac[] = {0xA4};
// Indexes 0 and 1 load A, 2 is the immediate family, 3 and 4 store to and load from the other
// operands by way of a direct address, 5 stores A, 6 loads DPTR, and 7 and 8 move a bit to and
// from the carry. For example MOV direct,#data is variant 2 with mask 05: 70 | 05 = 75.
constexpr std::uint8_t v_mov[] = {0xE0, 0x74, 0x70, 0x80, 0xA0, 0xF0, 0x90, 0xA2, 0x92};
constexpr std::uint8_t v_movc[] = {0x93, 0x83};
// Reads and writes alternate: A,@Ri then @Ri,A, then A,@DPTR and @DPTR,A. The @Ri bytes have their
// lowest bit clear, so that the register number can be ORed in: MOVX A,@R1 is E2 | 1 = E3.
constexpr std::uint8_t v_movx[] = {0xE2, 0xF2, 0xE0, 0xF0};
constexpr std::uint8_t v_mul[] = {0xA4};
constexpr std::uint8_t v_nop[] = {0x00};
constexpr std::uint8_t v_orl[] = {0x40, 0x72, 0xA0};
constexpr std::uint8_t v_pop[] = {0xD0};
constexpr std::uint8_t v_push[] = {0xC0};
constexpr std::uint8_t v_ret[] = {0x22};
constexpr std::uint8_t v_reti[] = {0x32};
constexpr std::uint8_t v_rl[] = {0x23};
constexpr std::uint8_t v_rlc[] = {0x33};
constexpr std::uint8_t v_rr[] = {0x03};
constexpr std::uint8_t v_rrc[] = {0x13};
constexpr std::uint8_t v_setb[] = {0xD3, 0xD2};
constexpr std::uint8_t v_sjmp[] = {0x80};
constexpr std::uint8_t v_subb[] = {0x90};
constexpr std::uint8_t v_swap[] = {0xC4};
constexpr std::uint8_t v_xch[] = {0xC0};
constexpr std::uint8_t v_xchd[] = {0xD6};
constexpr std::uint8_t v_xrl[] = {0x60};

using K = OperandKind;
using M = Mnemonic;

// Builds a bit set with one bit per mnemonic number, so a table row can serve several mnemonics.
// The set has 64 bits: a mnemonic numbered 64 or above would be an invalid shift, which the
// compiler rejects in these constants.
constexpr std::uint64_t group(std::initializer_list<Mnemonic> mnemonics) {
  std::uint64_t set = 0;
  for (Mnemonic m : mnemonics) set |= std::uint64_t{1} << static_cast<int>(m);
  return set;
}

// How an expression operand is checked and how many bytes it gives.
enum class Field : std::uint8_t {
  Direct,   // a direct address (source operand)
  // Differs from Direct in how a BIT symbol is reported: "Wrong type" instead of "Expression is
  // wrong type".
  MovDest,  // MOV's destination address in the byte forms
  // Takes a BIT symbol or a plain number. A data address passes the first check and is then
  // reported as "Wrong type".
  BitDest,  // MOV bit,C
  Bit,      // a bit address
  Data8,    // #data
  Data16,   // #data16: high byte, low byte
  // Its value depends on the length of the whole instruction, which is why encode works out the
  // end address before it fills in the fields.
  Rel,      // relative target: the offset from the end of the instruction
  Addr11,   // ACALL/AJMP target: address bits 10-8 go into the opcode
  Addr16,   // LCALL/LJMP target
  Addr24,   // ECALL/EJMP target
};

// `operand` is the place in the source line, not in the output. MOV 30H,40H has the slots
// direct(1), dest(0), so the source address goes first: 85 40 30.
struct Slot {
  std::int8_t operand;
  Field field;
};

// Kinds past `count` are left at their zero value and mean nothing; matches compares the count
// before it looks at the kinds.
struct Shape {
  std::array<K, 3> kinds{};
  std::uint8_t count = 0;
};

// The count comes from the argument list, so it cannot drift from the kinds. A fourth kind would
// not fit the array and would not compile.
template <typename... Kinds>
constexpr Shape ops(Kinds... kinds) {
  return Shape{{kinds...}, static_cast<std::uint8_t>(sizeof...(kinds))};
}

struct Slots {
  std::array<Slot, 2> at{};
  std::uint8_t count = 0;
};

template <typename... S>
constexpr Slots slots(S... s) {
  return Slots{{s...}, static_cast<std::uint8_t>(sizeof...(s))};
}

// What encode_instruction does between finding a form and encoding it. The chip flags of
// `refused_on` are tested first, whatever the rule.
enum class Rule : std::uint8_t {
  Plain,
  NeedsExtmem,  // the 24-bit forms: only in extended memory mode
  DptrAlias,    // an extra spelling of an existing opcode, allowed by the dptr switch
  GenericJmp,   // JMP and CALL choose their form from the target
  GenericCall,
  Refused,         // no such instruction: error 20, `filler` bytes reserved
  RefusedPattern,  // no such instruction, yet its operands fit its class: error 20, the pattern's bytes
};

// One instruction form. The opcode is the mnemonic's variant byte at `variant`, ORed
// with `or_mask` and with the register number of operand `reg_operand` (its lowest bit
// for @Ri). `slots` lists the operand bytes in the order they are emitted.
struct Form {
  // One row can serve a whole group because the base byte comes from the mnemonic. The row for INC
  // A and DEC A has mask 04 and gives 00 | 04 = 04 for one and 10 | 04 = 14 for the other.
  std::uint64_t mnemonics;
  Shape shape;
  // An index into the mnemonic's own variant array. Nothing checks it when encoding, so it has to
  // exist for each mnemonic in the row's set.
  std::uint8_t variant = 0;
  std::uint8_t or_mask = 0;
  std::int8_t reg_operand = -1;
  Slots slots = {};
  bool prefix = false;
  Rule rule = Rule::Plain;
  // One bit shared with the context's device_flags is enough to refuse the form. MOVX through the
  // second data pointer lists three flags and is refused when the chip has one of them set.
  std::uint32_t refused_on = 0;    // chip flags that refuse the form
  std::uint8_t device_error = 15;  // 15: unsupported instruction, 20: illegal operand
  const char* refusal = nullptr;   // Rule::Refused and RefusedPattern: the message
  std::uint8_t filler = 0;         // Rule::Refused: bytes the statement still occupies
  // To match, the operand need only be a symbol; whether it is B is tested after the form is
  // found. Another name in that place therefore gets error 20 on that operand, not the general
  // message for an unknown operand list.
  std::int8_t b_operand = -1;      // DptrAlias: the operand that must be the symbol B
};

// These bits are tested against EncodeContext::device_flags, so their values have to agree with
// the code that fills in that field.
constexpr std::uint32_t kNoExternalData = 0x01;
constexpr std::uint32_t kNoBreak = 0x02;
constexpr std::uint32_t kNoSecondDptr = 0x04;
constexpr std::uint32_t kNoMac = 0x08;
constexpr std::uint32_t kClassicSet = 0x40;

constexpr std::uint64_t kIncDec = group({M::Inc, M::Dec});
constexpr std::uint64_t kArith = group({M::Add, M::Addc, M::Subb});
constexpr std::uint64_t kLogic = group({M::Anl, M::Orl, M::Xrl});
// These mnemonics share the low opcode bits for A with a register, direct or indirect source: 08
// plus the register number, 05, and 06 plus the register number. XCH A,R2 is C0 | 08 | 2 = CA.
constexpr std::uint64_t kAccSource = kArith | kLogic | group({M::Mov, M::Xch});
constexpr std::uint64_t kAccOnly = group({M::Rr, M::Rrc, M::Rl, M::Rlc, M::Swap, M::Da});
constexpr std::uint64_t kNoOperand = group({M::Nop, M::Ret, M::Reti});
constexpr std::uint64_t kShortJump = group({M::Jc, M::Jnc, M::Jz, M::Jnz, M::Sjmp});
constexpr std::uint64_t kBitJump = group({M::Jb, M::Jnb, M::Jbc});

// Shorthand for the slots of kForms. The argument is the operand's index, counted from 0.
constexpr Slot direct(int op) { return {static_cast<std::int8_t>(op), Field::Direct}; }
constexpr Slot dest(int op) { return {static_cast<std::int8_t>(op), Field::MovDest}; }
constexpr Slot bit(int op) { return {static_cast<std::int8_t>(op), Field::Bit}; }
constexpr Slot data8(int op) { return {static_cast<std::int8_t>(op), Field::Data8}; }
constexpr Slot rel(int op) { return {static_cast<std::int8_t>(op), Field::Rel}; }

// Every form the assembler accepts. The first whose mnemonic and operand shapes match wins.
// clang-format off
constexpr Form kForms[] = {
    // INC, DEC
    {.mnemonics = kIncDec, .shape = ops(K::A), .or_mask = 0x04},
    {.mnemonics = kIncDec, .shape = ops(K::Reg), .or_mask = 0x08, .reg_operand = 0},
    {.mnemonics = kIncDec, .shape = ops(K::Expr), .or_mask = 0x05, .slots = slots(direct(0))},
    {.mnemonics = kIncDec, .shape = ops(K::IndReg), .or_mask = 0x06, .reg_operand = 0},
    {.mnemonics = group({M::Inc}), .shape = ops(K::Dptr), .variant = 1},
    {.mnemonics = group({M::Inc}), .shape = ops(K::AltDptr), .variant = 1, .prefix = true},
    // The 8051 has no data-pointer decrement; A3 would silently increment instead.
    {.mnemonics = group({M::Dec}), .shape = ops(K::Dptr), .rule = Rule::Refused,
     .refusal = "Illegal operand"},
    {.mnemonics = group({M::Dec}), .shape = ops(K::AltDptr), .rule = Rule::Refused,
     .refusal = "Illegal operand"},
    // Accumulator with a register, direct or indirect source
    {.mnemonics = kAccSource, .shape = ops(K::A, K::Reg), .or_mask = 0x08, .reg_operand = 1},
    {.mnemonics = kAccSource, .shape = ops(K::A, K::Expr), .or_mask = 0x05,
     .slots = slots(direct(1))},
    {.mnemonics = kAccSource, .shape = ops(K::A, K::IndReg), .or_mask = 0x06, .reg_operand = 1},
    {.mnemonics = kArith | kLogic, .shape = ops(K::A, K::Imm), .or_mask = 0x04,
     .slots = slots(data8(1))},
    {.mnemonics = group({M::Mov}), .shape = ops(K::A, K::Imm), .variant = 1, .or_mask = 0x04,
     .slots = slots(data8(1))},
    // XCH has no immediate form; the statement still writes its class's A,#data pattern.
    {.mnemonics = group({M::Xch}), .shape = ops(K::A, K::Imm), .or_mask = 0x04, .slots = slots(data8(1)),
     .rule = Rule::RefusedPattern, .refusal = "Illegal operand"},
    // ANL, ORL, XRL to a direct address; ANL, ORL on the carry
    {.mnemonics = kLogic, .shape = ops(K::Expr, K::A), .or_mask = 0x02, .slots = slots(direct(0))},
    {.mnemonics = kLogic, .shape = ops(K::Expr, K::Imm), .or_mask = 0x03,
     .slots = slots(direct(0), data8(1))},
    {.mnemonics = group({M::Anl, M::Orl}), .shape = ops(K::C, K::Expr), .variant = 1,
     .slots = slots(bit(1))},
    {.mnemonics = group({M::Anl, M::Orl}), .shape = ops(K::C, K::NotBit), .variant = 2,
     .slots = slots(bit(1))},
    // MOV
    {.mnemonics = group({M::Mov}), .shape = ops(K::Expr, K::Imm), .variant = 2, .or_mask = 0x05,
     .slots = slots(dest(0), data8(1))},
    {.mnemonics = group({M::Mov}), .shape = ops(K::IndReg, K::Imm), .variant = 2, .or_mask = 0x06,
     .reg_operand = 0, .slots = slots(data8(1))},
    {.mnemonics = group({M::Mov}), .shape = ops(K::Reg, K::Imm), .variant = 2, .or_mask = 0x08,
     .reg_operand = 0, .slots = slots(data8(1))},
    {.mnemonics = group({M::Mov}), .shape = ops(K::Expr, K::Expr), .variant = 3, .or_mask = 0x05,
     .slots = slots(direct(1), dest(0))},
    {.mnemonics = group({M::Mov}), .shape = ops(K::Expr, K::IndReg), .variant = 3, .or_mask = 0x06,
     .reg_operand = 1, .slots = slots(dest(0))},
    {.mnemonics = group({M::Mov}), .shape = ops(K::Expr, K::Reg), .variant = 3, .or_mask = 0x08,
     .reg_operand = 1, .slots = slots(dest(0))},
    {.mnemonics = group({M::Mov}), .shape = ops(K::IndReg, K::Expr), .variant = 4, .or_mask = 0x06,
     .reg_operand = 0, .slots = slots(direct(1))},
    {.mnemonics = group({M::Mov}), .shape = ops(K::Reg, K::Expr), .variant = 4, .or_mask = 0x08,
     .reg_operand = 0, .slots = slots(direct(1))},
    {.mnemonics = group({M::Mov}), .shape = ops(K::Expr, K::A), .variant = 5, .or_mask = 0x05,
     .slots = slots(dest(0))},
    {.mnemonics = group({M::Mov}), .shape = ops(K::IndReg, K::A), .variant = 5, .or_mask = 0x06,
     .reg_operand = 0},
    {.mnemonics = group({M::Mov}), .shape = ops(K::Reg, K::A), .variant = 5, .or_mask = 0x08,
     .reg_operand = 0},
    {.mnemonics = group({M::Mov}), .shape = ops(K::Dptr, K::Imm), .variant = 6,
     .slots = slots(Slot{1, Field::Data16})},
    {.mnemonics = group({M::Mov}), .shape = ops(K::AltDptr, K::Imm), .variant = 6,
     .slots = slots(Slot{1, Field::Data16}), .prefix = true},
    {.mnemonics = group({M::Mov}), .shape = ops(K::C, K::Expr), .variant = 7, .slots = slots(bit(1))},
    {.mnemonics = group({M::Mov}), .shape = ops(K::Expr, K::C), .variant = 8,
     .slots = slots(Slot{0, Field::BitDest})},
    // XCHD, MOVX, MOVC
    {.mnemonics = group({M::Xchd}), .shape = ops(K::A, K::IndReg), .reg_operand = 1},
    {.mnemonics = group({M::Movx}), .shape = ops(K::A, K::IndReg), .reg_operand = 1,
     .refused_on = kNoExternalData},
    {.mnemonics = group({M::Movx}), .shape = ops(K::IndReg, K::A), .variant = 1, .reg_operand = 0,
     .refused_on = kNoExternalData},
    {.mnemonics = group({M::Movx}), .shape = ops(K::A, K::AtDptr), .variant = 2,
     .refused_on = kNoExternalData},
    {.mnemonics = group({M::Movx}), .shape = ops(K::AtDptr, K::A), .variant = 3,
     .refused_on = kNoExternalData},
    {.mnemonics = group({M::Movx}), .shape = ops(K::A, K::AtAltDptr), .variant = 2, .prefix = true,
     .refused_on = kNoExternalData | kNoSecondDptr | kClassicSet},
    {.mnemonics = group({M::Movx}), .shape = ops(K::AtAltDptr, K::A), .variant = 3, .prefix = true,
     .refused_on = kNoExternalData | kNoSecondDptr | kClassicSet},
    {.mnemonics = group({M::Movc}), .shape = ops(K::A, K::AtADptr)},
    {.mnemonics = group({M::Movc}), .shape = ops(K::A, K::AtAPc), .variant = 1},
    {.mnemonics = group({M::Movc}), .shape = ops(K::A, K::AtAAltDptr), .prefix = true,
     .refused_on = kNoSecondDptr | kClassicSet},
    // Accumulator only; CLR, CPL, SETB
    {.mnemonics = kAccOnly, .shape = ops(K::A)},
    {.mnemonics = group({M::Clr, M::Cpl}), .shape = ops(K::A)},
    {.mnemonics = group({M::Clr, M::Cpl}), .shape = ops(K::C), .variant = 1},
    {.mnemonics = group({M::Clr, M::Cpl}), .shape = ops(K::Expr), .variant = 2, .slots = slots(bit(0))},
    {.mnemonics = group({M::Clr}), .shape = ops(K::M), .variant = 3, .prefix = true,
     .refused_on = kNoMac, .device_error = 20},
    {.mnemonics = group({M::Cpl, M::Setb}), .shape = ops(K::M), .rule = Rule::Refused,
     .refused_on = kNoMac, .device_error = 20, .refusal = "Invalid addressing mode", .filler = 1},
    {.mnemonics = group({M::Setb}), .shape = ops(K::C)},
    {.mnemonics = group({M::Setb}), .shape = ops(K::Expr), .variant = 1, .slots = slots(bit(0))},
    {.mnemonics = group({M::Setb}), .shape = ops(K::A), .rule = Rule::Refused,
     .refusal = "Invalid addressing mode", .filler = 1},
    // Conditional and relative jumps
    {.mnemonics = kShortJump, .shape = ops(K::Expr), .slots = slots(rel(0))},
    {.mnemonics = kBitJump, .shape = ops(K::Expr, K::Expr), .slots = slots(bit(0), rel(1))},
    {.mnemonics = group({M::Djnz}), .shape = ops(K::Expr, K::Expr), .or_mask = 0x05,
     .slots = slots(direct(0), rel(1))},
    {.mnemonics = group({M::Djnz}), .shape = ops(K::Reg, K::Expr), .or_mask = 0x08, .reg_operand = 0,
     .slots = slots(rel(1))},
    {.mnemonics = group({M::Cjne}), .shape = ops(K::A, K::Imm, K::Expr), .or_mask = 0x04,
     .slots = slots(data8(1), rel(2))},
    {.mnemonics = group({M::Cjne}), .shape = ops(K::A, K::Expr, K::Expr), .or_mask = 0x05,
     .slots = slots(direct(1), rel(2))},
    {.mnemonics = group({M::Cjne}), .shape = ops(K::A, K::IndReg, K::Expr), .or_mask = 0x06,
     .reg_operand = 1, .slots = slots(rel(2)), .prefix = true, .refused_on = kClassicSet,
     .device_error = 20},
    {.mnemonics = group({M::Cjne}), .shape = ops(K::IndReg, K::Imm, K::Expr), .or_mask = 0x06,
     .reg_operand = 0, .slots = slots(data8(1), rel(2))},
    {.mnemonics = group({M::Cjne}), .shape = ops(K::Reg, K::Imm, K::Expr), .or_mask = 0x08,
     .reg_operand = 0, .slots = slots(data8(1), rel(2))},
    // Absolute jumps and calls, stack
    {.mnemonics = group({M::Acall, M::Ajmp}), .shape = ops(K::Expr), .slots = slots(Slot{0, Field::Addr11})},
    {.mnemonics = group({M::Lcall, M::Ljmp}), .shape = ops(K::Expr), .slots = slots(Slot{0, Field::Addr16})},
    {.mnemonics = group({M::Ecall, M::Ejmp}), .shape = ops(K::Expr), .slots = slots(Slot{0, Field::Addr24}),
     .prefix = true, .rule = Rule::NeedsExtmem},
    {.mnemonics = group({M::Push, M::Pop}), .shape = ops(K::Expr), .slots = slots(direct(0))},
    {.mnemonics = group({M::Jmp}), .shape = ops(K::Expr), .rule = Rule::GenericJmp},
    {.mnemonics = group({M::Call}), .shape = ops(K::Expr), .rule = Rule::GenericCall},
    {.mnemonics = group({M::Jmp}), .shape = ops(K::AtADptr)},
    {.mnemonics = group({M::Jmp}), .shape = ops(K::AtAPc), .prefix = true, .refused_on = kClassicSet},
    // No operands, AB, M
    {.mnemonics = kNoOperand, .shape = ops()},
    {.mnemonics = group({M::Div, M::Mul}), .shape = ops(K::AB)},
    {.mnemonics = group({M::Eret}), .shape = ops(), .prefix = true, .rule = Rule::NeedsExtmem},
    {.mnemonics = group({M::Break}), .shape = ops(), .prefix = true, .refused_on = kNoBreak},
    {.mnemonics = group({M::Asr, M::Lsl}), .shape = ops(K::M), .prefix = true, .refused_on = kNoMac},
    {.mnemonics = group({M::Mac}), .shape = ops(K::AB), .prefix = true, .refused_on = kNoMac},
    // Data-pointer aliases: more spellings of the MOVX and MOVC opcodes
    {.mnemonics = group({M::Movx}), .shape = ops(K::A, K::AtDptrStep), .variant = 2, .rule = Rule::DptrAlias},
    {.mnemonics = group({M::Movx}), .shape = ops(K::A, K::AtAltDptrStep), .variant = 2, .prefix = true,
     .rule = Rule::DptrAlias},
    {.mnemonics = group({M::Movx}), .shape = ops(K::AtDptrStep, K::A), .variant = 3, .rule = Rule::DptrAlias},
    {.mnemonics = group({M::Movx}), .shape = ops(K::AtAltDptrStep, K::A), .variant = 3, .prefix = true,
     .rule = Rule::DptrAlias},
    {.mnemonics = group({M::Movc}), .shape = ops(K::A, K::AtDptr), .rule = Rule::DptrAlias},
    {.mnemonics = group({M::Movc}), .shape = ops(K::A, K::AtDptrStep), .rule = Rule::DptrAlias},
    {.mnemonics = group({M::Movc}), .shape = ops(K::A, K::AtADptrStep), .rule = Rule::DptrAlias},
    {.mnemonics = group({M::Movc}), .shape = ops(K::A, K::AtAltDptr), .prefix = true, .rule = Rule::DptrAlias},
    {.mnemonics = group({M::Movc}), .shape = ops(K::A, K::AtAltDptrStep), .prefix = true,
     .rule = Rule::DptrAlias},
    {.mnemonics = group({M::Movc}), .shape = ops(K::A, K::AtAAltDptrStep), .prefix = true,
     .rule = Rule::DptrAlias},
    // ... and with B (written as a symbol) in place of A
    {.mnemonics = group({M::Movx}), .shape = ops(K::Expr, K::AtDptr), .variant = 2, .rule = Rule::DptrAlias,
     .b_operand = 0},
    {.mnemonics = group({M::Movx}), .shape = ops(K::Expr, K::AtDptrStep), .variant = 2,
     .rule = Rule::DptrAlias, .b_operand = 0},
    {.mnemonics = group({M::Movx}), .shape = ops(K::Expr, K::AtAltDptr), .variant = 2, .prefix = true,
     .rule = Rule::DptrAlias, .b_operand = 0},
    {.mnemonics = group({M::Movx}), .shape = ops(K::Expr, K::AtAltDptrStep), .variant = 2, .prefix = true,
     .rule = Rule::DptrAlias, .b_operand = 0},
    {.mnemonics = group({M::Movx}), .shape = ops(K::AtDptr, K::Expr), .variant = 3, .rule = Rule::DptrAlias,
     .b_operand = 1},
    {.mnemonics = group({M::Movx}), .shape = ops(K::AtDptrStep, K::Expr), .variant = 3,
     .rule = Rule::DptrAlias, .b_operand = 1},
    {.mnemonics = group({M::Movx}), .shape = ops(K::AtAltDptr, K::Expr), .variant = 3, .prefix = true,
     .rule = Rule::DptrAlias, .b_operand = 1},
    {.mnemonics = group({M::Movx}), .shape = ops(K::AtAltDptrStep, K::Expr), .variant = 3, .prefix = true,
     .rule = Rule::DptrAlias, .b_operand = 1},
    {.mnemonics = group({M::Movc}), .shape = ops(K::Expr, K::AtDptr), .rule = Rule::DptrAlias, .b_operand = 0},
    {.mnemonics = group({M::Movc}), .shape = ops(K::Expr, K::AtDptrStep), .rule = Rule::DptrAlias,
     .b_operand = 0},
    {.mnemonics = group({M::Movc}), .shape = ops(K::Expr, K::AtADptrStep), .rule = Rule::DptrAlias,
     .b_operand = 0},
    {.mnemonics = group({M::Movc}), .shape = ops(K::Expr, K::AtAltDptr), .prefix = true,
     .rule = Rule::DptrAlias, .b_operand = 0},
    {.mnemonics = group({M::Movc}), .shape = ops(K::Expr, K::AtAltDptrStep), .prefix = true,
     .rule = Rule::DptrAlias, .b_operand = 0},
    {.mnemonics = group({M::Movc}), .shape = ops(K::Expr, K::AtAAltDptrStep), .prefix = true,
     .rule = Rule::DptrAlias, .b_operand = 0},
};
// clang-format on

// The forms generic JMP and CALL choose between; their opcodes are JMP's and CALL's own
// variants (SJMP, AJMP, LJMP; ACALL, LCALL).
constexpr Form kJmpShort{.mnemonics = group({M::Jmp}), .shape = ops(K::Expr), .variant = 1, .slots = slots(rel(0))};
// This form and the others for generic jumps and calls stay out of kForms. They have the same
// shape as the GenericJmp and GenericCall rows, so the look-up could not tell them apart;
// generic_form hands them out instead.
constexpr Form kJmpPage{
    .mnemonics = group({M::Jmp}), .shape = ops(K::Expr), .variant = 2, .slots = slots(Slot{0, Field::Addr11})};
constexpr Form kJmpLong{
    .mnemonics = group({M::Jmp}), .shape = ops(K::Expr), .variant = 3, .slots = slots(Slot{0, Field::Addr16})};
// Variant 3 is LJMP's 02; with the prefix and a 24-bit target it gives the same bytes as EJMP,
// five in all.
constexpr Form kJmpWide{.mnemonics = group({M::Jmp}),
                        .shape = ops(K::Expr),
                        .variant = 3,
                        .slots = slots(Slot{0, Field::Addr24}),
                        .prefix = true};
constexpr Form kCallPage{.mnemonics = group({M::Call}), .shape = ops(K::Expr), .slots = slots(Slot{0, Field::Addr11})};
constexpr Form kCallLong{
    .mnemonics = group({M::Call}), .shape = ops(K::Expr), .variant = 1, .slots = slots(Slot{0, Field::Addr16})};
constexpr Form kCallWide{.mnemonics = group({M::Call}),
                         .shape = ops(K::Expr),
                         .variant = 1,
                         .slots = slots(Slot{0, Field::Addr24}),
                         .prefix = true};

constexpr std::uint8_t kPrefix = 0xA5;
// Masks for diagnostics, not pass numbers: the context counts passes from 0, so kPass1 belongs to
// ctx.pass 0 and kPass2 to ctx.pass 1.
constexpr std::uint8_t kPass1 = 1;
constexpr std::uint8_t kPass2 = 2;

// Has to agree with the number of bytes put_field writes for the field. encode steps through its
// buffer by this width, and form_length builds relative offsets on it.
int field_width(Field field) {
  switch (field) {
    case Field::Data16:
    case Field::Addr16: return 2;
    case Field::Addr24: return 3;
    default: return 1;
  }
}

// Worked out from the form alone, before a byte is emitted. CJNE A,#data,rel is 1 + 1 + 1 = 3, and
// EJMP is 1 for the opcode, 1 for the prefix and 3 for the address, so 5.
int form_length(const Form& form) {
  int length = 1 + (form.prefix ? 1 : 0);
  for (int i = 0; i < form.slots.count; ++i) length += field_width(form.slots.at[i].field);
  return length;
}

constexpr bool in_group(std::uint64_t set, Mnemonic m) { return (set >> static_cast<int>(m)) & 1; }

// The rows of kForms that belong to each mnemonic, in table order, so that a look-up
// runs over its own forms only.
struct FormRows {
  // Indexes into kForms. MOV needs the most room, with 19 rows of the 24; MOVX follows with 18.
  std::array<std::uint8_t, 24> row{};
  std::uint8_t count = 0;
};

// Goes through kForms from top to bottom, so each mnemonic's list keeps the table's order and the
// rule that the first match wins still holds.
constexpr std::array<FormRows, kMnemonicCount> rows_by_mnemonic() {
  static_assert(std::size(kForms) <= 256, "rows are bytes");
  std::array<FormRows, kMnemonicCount> rows{};
  for (std::size_t i = 0; i < std::size(kForms); ++i) {
    for (int m = 0; m < kMnemonicCount; ++m) {
      if (!in_group(kForms[i].mnemonics, static_cast<Mnemonic>(m))) continue;
      FormRows& own = rows[m];
      // The function runs at compile time for kRowsOf, where reaching a throw is a compile error.
      // Adding too many forms for one mnemonic stops the build instead of writing past the array.
      if (own.count == own.row.size()) throw "a mnemonic has more forms than FormRows holds";
      own.row[own.count++] = static_cast<std::uint8_t>(i);
    }
  }
  return rows;
}

constexpr std::array<FormRows, kMnemonicCount> kRowsOf = rows_by_mnemonic();

// Compares kinds, not values: whether a number is in range or a register exists is left to the
// Encoder, which can then name the fault precisely.
bool matches(const Form& form, std::span<const Operand> operands) {
  if (form.shape.count != operands.size()) return false;
  for (std::size_t i = 0; i < operands.size(); ++i) {
    if (operands[i].kind != form.shape.kinds[i]) return false;
  }
  return form.b_operand < 0 || !operands[form.b_operand].symbol.empty();
}

// Gives null when no row fits. The pointer is into the constant table and stays valid for the
// whole run.
const Form* find_form(Mnemonic m, std::span<const Operand> operands) {
  const FormRows& rows = kRowsOf[static_cast<int>(m)];
  for (std::uint8_t i = 0; i < rows.count; ++i) {
    if (matches(kForms[rows.row[i]], operands)) return &kForms[rows.row[i]];
  }
  return nullptr;
}

// Compares without regard to case. The casts to unsigned char are needed because toupper is
// undefined for negative char values other than EOF.
bool same_text(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// Collects the bytes and complaints of one statement.
class Encoder {
 public:
  // Keeps a view of the operands and a reference to the context, so both have to outlive the
  // encoder.
  Encoder(std::span<const Operand> operands, const EncodeContext& context) : operands_(operands), ctx_(context) {}

  // Moves the result out, so it is the last call on an encoder.
  Encoding take() { return std::move(out_); }

  // `operand` is the index of the operand at fault, or -1 when the complaint is about the
  // statement as a whole. The false in front marks an error; warning puts true there.
  void error(int number, const char* text, std::uint8_t mask, int operand = -1) {
    out_.diagnostics.push_back({false, number, text, mask, operand});
  }
  // Checks that run in both passes and are counted in the first.
  void both_passes(int number, const char* text, int operand = -1) { error(number, text, kPass1, operand); }
  // For faults that are plain from the operands' form. They are added in pass 0 alone, so the
  // second run over the same statement does not add them again.
  void first_pass(int number, const char* text, int operand = -1) {
    if (ctx_.pass == 0) error(number, text, kPass1, operand);
  }
  // For checks on values and types. In pass 0 a forward reference is still undefined, so a
  // complaint there would hit correct programs.
  void second_pass(int number, const char* text, int operand) {
    if (ctx_.pass == 1) error(number, text, kPass2, operand);
  }
  void warning(const char* text, int operand) {
    if (ctx_.pass == 1) out_.diagnostics.push_back({true, 0, text, kPass2, operand});
  }

  // Has no bounds check. The longest output is five bytes: prefix, opcode and three address bytes.
  void emit(std::uint8_t byte) { out_.bytes[out_.length++] = byte; }

  // The register of every @Ri among the first `count` operands.
  void check_indirect_registers(int count) {
    // A bad register is reported but does not stop the encoding. @R5 gets error 21 and is then
    // encoded as @R1, since register_bits keeps the lowest bit, and the statement keeps its
    // length.
    for (int i = 0; i < count; ++i) {
      if (op(i).kind == K::IndReg && (op(i).value < 0 || op(i).value > 1))
        first_pass(21, "Illegal indirect register", i);
    }
  }

  void fill(int count) {
    for (int i = 0; i < count; ++i) emit(0x00);
  }

  // Fills in the operand fields before it emits the opcode, because an 11-bit target puts three of
  // its address bits into the opcode byte that comes ahead of it.
  void encode(Mnemonic m, const Form& form) {
    check_indirect_registers(form.shape.count);
    const int length = form_length(form);
    // The address of the next instruction, from which the processor counts relative offsets. The
    // prefix byte is included.
    const std::int32_t end = ctx_.pc + length;
    // MOV A,R3 takes variant 0, E0, and mask 08 for E8; the register number below makes it EB.
    std::uint8_t opcode = opcTbl[static_cast<int>(m)].variants[form.variant] | form.or_mask;
    if (form.reg_operand >= 0) opcode |= register_bits(operands_[form.reg_operand]);
    // Three bytes are the most a form's slots need: one 24-bit address, or two fields of one byte.
    // A form with wider pairs would need a larger buffer.
    std::array<std::uint8_t, 3> field_bytes{};
    int count = 0;
    for (int i = 0; i < form.slots.count; ++i) {
      const Slot slot = form.slots.at[i];
      opcode |= put_field(slot.field, slot.operand, end, &field_bytes[count]);
      count += field_width(slot.field);
    }
    if (form.prefix) emit(kPrefix);
    emit(opcode);
    for (int i = 0; i < count; ++i) emit(field_bytes[i]);
  }

 private:
  const Operand& op(int i) const { return operands_[i]; }

  // Masking keeps an out-of-range register number from spilling into the bits that select the
  // instruction.
  static std::uint8_t register_bits(const Operand& operand) {
    const auto n = static_cast<std::uint8_t>(operand.value);
    return operand.kind == K::IndReg ? (n & 1) : (n & 7);
  }

  // Undefined values and unsuitable types; true when the value may be used.
  bool usable_target(int i) {
    // The messages come out in pass 1 alone, but the result counts in both passes: callers skip
    // their range checks when it is false. Data, bit and other address types are no jump targets;
    // a plain number is accepted.
    const Operand& o = op(i);
    if (o.type == ValueType::Undefined) {
      second_pass(27, "Target address is undefined", i);
      return false;
    }
    if (o.type != ValueType::Code && o.type != ValueType::Number) {
      second_pass(27, "Target address has wrong type", i);
      return false;
    }
    return true;
  }

  // Guards the range checks, so an undefined expression gets one message and not a second one
  // about its value.
  bool defined(int i) {
    if (op(i).type != ValueType::Undefined) return true;
    second_pass(13, "Expression is undefined", i);
    return false;
  }

  // IDATA symbols pass up to 7FH, where direct and indirect addressing reach the same RAM. From
  // 80H on a direct address selects the special function registers instead.
  static bool direct_type(const Operand& o) {
    return o.type == ValueType::Data || o.type == ValueType::Number || (o.type == ValueType::IData && o.value <= 0x7F);
  }

  // The range takes both signed and unsigned bytes: -1 and 255 are each written as FF. A wrong
  // type is reported in place of the range, not along with it.
  void check_byte_address(int i, bool accepted_type) {
    if (!accepted_type) {
      second_pass(13, "Expression is wrong type", i);
    } else if (op(i).value < -128 || op(i).value > 255) {
      second_pass(5, "Expression greater than 8-bits", i);
    }
  }

  // Adds diagnostics and changes nothing else; put_field writes the low bytes of the value whether
  // or not it was found fit.
  void check_field(Field field, int i) {
    const Operand& o = op(i);
    switch (field) {
      case Field::Direct:
        if (defined(i)) check_byte_address(i, direct_type(o));
        break;
      case Field::MovDest:
        if (!defined(i)) break;
        // BIT is let through here so that the next line can report it with its own text, while its
        // value is still checked for range.
        check_byte_address(i, direct_type(o) || o.type == ValueType::Bit);
        if (o.type == ValueType::Bit) second_pass(13, "Wrong type", i);
        break;
      case Field::BitDest:
        if (!defined(i)) break;
        check_byte_address(i, direct_type(o) || o.type == ValueType::Bit);
        if (direct_type(o) && o.type != ValueType::Number) second_pass(13, "Wrong type", i);
        break;
      case Field::Bit:
        if (defined(i)) check_byte_address(i, o.type == ValueType::Bit || o.type == ValueType::Number);
        break;
      case Field::Data8:
        // A warning, not an error, unlike an address that is too large: #300 is 12CH and is
        // written as 2C.
        if (defined(i) && (o.value < -128 || o.value > 255)) warning("Expression greater than 8-bits", i);
        break;
      case Field::Data16:
        if (defined(i) && (o.value < -32768 || o.value > 65535)) {
          warning("Expression greater than 16-bits", i);
        }
        break;
      case Field::Rel:
      case Field::Addr11:
      case Field::Addr16:
      case Field::Addr24: break;  // checked where the target is placed
    }
  }

  // Called for usable targets only. The block checks use the address after the instruction, since
  // the processor takes the upper address bits from there.
  void check_target_range(Field field, int i) {
    const std::int64_t v = op(i).value;
    const bool beyond16 = v < 0 || v > 0xFFFF;
    const bool beyond24 = v < 0 || v > 0xFFFFFF;
    if (ctx_.extmem) {
      if (beyond24) warning("Address greater than 24-bits", i);
    } else if (field != Field::Addr24 && beyond16) {
      warning("Address greater than 16-bits", i);
    }
    // ACALL and AJMP are two bytes long. At 07FEH the next instruction is at 0800H, so a target of
    // 0850H is in the same page; at 07FDH the next one is at 07FFH and the same target gets error
    // 19.
    if (field == Field::Addr11 && !same_block(ctx_.pc + 2, op(i).value, 11)) {
      second_pass(19, "Address outside current 2K page", i);
    }
    // Matters in extended memory mode, where code can lie beyond the first 64K and the three-byte
    // LCALL and LJMP supply just the low 16 bits.
    if (field == Field::Addr16 && ctx_.extmem && !same_block(ctx_.pc + 3, op(i).value, 16)) {
      warning("Address outside current 64K page", i);
    }
  }

  // XOR leaves ones where the addresses differ, and the shift drops the bits that may differ.
  // 07FFH and 0850H give 0FAFH, and shifted by 11 that is 1: different pages.
  static bool same_block(std::int32_t a, std::int32_t b, int bits) {
    return ((static_cast<std::uint32_t>(a) ^ static_cast<std::uint32_t>(b)) >> bits) == 0;
  }

  // Writes the field's bytes to `bytes` and returns the bits it adds to the opcode.
  std::uint8_t put_field(Field field, int i, std::int32_t end, std::uint8_t* bytes) {
    const Operand& o = op(i);
    // Unsigned, so that the shifts and masks below also work on the bit pattern of a negative
    // value.
    const auto v = static_cast<std::uint32_t>(o.value);
    check_field(field, i);
    switch (field) {
      case Field::Rel: {
        std::int64_t offset = 0;
        // Pass 0 writes offset 0, as a forward target has no address yet. In pass 1 an undefined
        // or unsuitable target leaves it at 0 too, so the byte count is the same in each case.
        if (ctx_.pass == 1 && usable_target(i)) {
          // SJMP to its own address at 0100H: the end is 0102H, the offset -2, and the byte FE.
          offset = std::int64_t{o.value} - end;
          if (offset < -128 || offset > 127) second_pass(18, "Relative offset exceeds -128 / +127", i);
        }
        bytes[0] = static_cast<std::uint8_t>(offset);
        return 0;
      }
      case Field::Addr11:
        if (usable_target(i)) check_target_range(field, i);
        bytes[0] = static_cast<std::uint8_t>(v);
        // Moves address bits 10-8 to opcode bits 7-5. For a target of 0345H that is 300H >> 3 =
        // 60H, so AJMP becomes 01 | 60 = 61, followed by 45.
        return static_cast<std::uint8_t>((v & 0x700) >> 3);
      case Field::Addr16:
      case Field::Data16:
        // Both fields are two bytes, high byte first, but #data16 is no jump target and had its
        // range checked in check_field. LJMP 1234H gives 02 12 34.
        if (field == Field::Addr16 && usable_target(i)) check_target_range(field, i);
        bytes[0] = static_cast<std::uint8_t>(v >> 8);
        bytes[1] = static_cast<std::uint8_t>(v);
        return 0;
      case Field::Addr24:
        if (usable_target(i)) check_target_range(field, i);
        bytes[0] = static_cast<std::uint8_t>(v >> 16);
        bytes[1] = static_cast<std::uint8_t>(v >> 8);
        bytes[2] = static_cast<std::uint8_t>(v);
        return 0;
      default: bytes[0] = static_cast<std::uint8_t>(v); return 0;
    }
  }

  std::span<const Operand> operands_;
  const EncodeContext& ctx_;
  Encoding out_;
};

// Generic JMP and CALL: the shortest form that reaches a backward target, the long form
// for forward references (their address is unknown in the first pass).
const Form& generic_form(bool jump, const Operand& target, const EncodeContext& ctx) {
  // Both passes have to choose the same form, or the labels after the statement would move. A
  // forward reference is undefined in pass 0 and lies above pc in pass 1, so it fails the test
  // below both times and gets the long form.
  const std::int32_t v = target.value;
  const std::int32_t pc = ctx.pc;
  const bool unknown = ctx.pass == 0 && target.type == ValueType::Undefined;
  if (!unknown && v <= pc) {
    // CALL has no short form. A JMP at 0200H to 01F0H is short: the offset is 01F0H - 0202H = -18,
    // and the bytes are 80 EE.
    if (jump && pc - 126 < v && v <= pc + 2) return kJmpShort;
    // The page is that of pc + 2, the same rule check_target_range applies, so a page form chosen
    // here does not run into error 19.
    if (((static_cast<std::uint32_t>(pc + 2) ^ static_cast<std::uint32_t>(v)) >> 11) == 0) {
      return jump ? kJmpPage : kCallPage;
    }
  }
  // With extended memory the target may lie beyond 64K, so the fallback is the prefixed form with
  // a 24-bit address.
  if (ctx.extmem) return jump ? kJmpWide : kCallWide;
  return jump ? kJmpLong : kCallLong;
}

const char* device_refusal_text(int number) {
  return number == 15 ? "Unsupported instruction on this device" : "Illegal operand on this device";
}

// The number of leading operands that already form an instruction, -1 when none do.
int complete_prefix_length(Mnemonic m, std::span<const Operand> operands) {
  // Tries the longest leading part first and leaves out the full list, which the caller has
  // already tried. INC A,5 gives 1, and RET 5 gives 0, as RET is complete without operands.
  for (std::size_t n = operands.size(); n-- > 0;) {
    if (find_form(m, operands.first(n))) return static_cast<int>(n);
  }
  return -1;
}

// The message for an operand list that no form accepts, by its mnemonic and first operand.
const char* bad_operand_text(Mnemonic m, std::span<const Operand> operands) {
  if (operands.empty()) return "Illegal operand";
  const K first = operands[0].kind;
  if (m == M::Djnz && (first == K::Expr || first == K::Reg)) return "Illegal 2nd operand";
  if ((m == M::Anl || m == M::Orl) && first == K::C) return "Illegal operand, expected bit";
  return "Illegal operand";
}

// CJNE Rn,#data followed by a bad target still takes its three bytes with offset 0.
bool is_cjne_bad_target(Mnemonic m, std::span<const Operand> operands) {
  // Two operands mean that the target is missing or was not read; three mean it was read but is of
  // a kind that no CJNE form takes.
  return m == M::Cjne && operands.size() >= 2 && operands.size() <= 3 && operands[0].kind == K::Reg &&
         operands[1].kind == K::Imm;
}

Encoding encode_cjne_without_target(std::span<const Operand> operands, const EncodeContext& ctx) {
  // Covers the first two operands alone, and is kept out of kForms so that CJNE without a target
  // does not pass as an instruction.
  static constexpr Form kCjneReg{.mnemonics = group({M::Cjne}),
                                 .shape = ops(K::Reg, K::Imm),
                                 .or_mask = 0x08,
                                 .reg_operand = 0,
                                 .slots = slots(data8(1))};
  Encoder encoder(operands, ctx);
  encoder.encode(M::Cjne, kCjneReg);
  // Stands in for the offset, so that the statement keeps its three bytes and later labels their
  // places: CJNE R2,#5 with a bad target gives BA 05 00.
  encoder.emit(0x00);
  encoder.both_passes(20, "Illegal 3rd operand", 2);
  return encoder.take();
}

// Reached when neither the operand list nor a leading part of it forms an instruction. Apart from
// the CJNE case it gives diagnostics and no bytes.
Encoding encode_unmatched(Mnemonic m, std::span<const Operand> operands, const EncodeContext& ctx) {
  Encoder encoder(operands, ctx);
  if (operands.empty()) {
    encoder.both_passes(8, "Illegal assembly line");
    return encoder.take();
  }
  if (is_cjne_bad_target(m, operands)) return encode_cjne_without_target(operands, ctx);
  Encoding out = encoder.take();
  out.diagnostics.push_back({false, 20, bad_operand_text(m, operands), kPass1, -1});
  return out;
}

}  // namespace

// The position in the table is the mnemonic's number: find_opc returns it, and encode uses a
// Mnemonic value as the index. The entries therefore have to stay in the order of the Mnemonic
// enumeration.
const std::array<OpcodeEntry, kMnemonicCount> opcTbl = {{
    {"acall", v_acall}, {"add", v_add},   {"addc", v_addc}, {"ajmp", v_ajmp},   {"anl", v_anl},   {"asr", v_asr},
    {"break", v_brk},   {"call", v_call}, {"cjne", v_cjne}, {"clr", v_clr},     {"cpl", v_cpl},   {"da", v_da},
    {"dec", v_dec},     {"div", v_div},   {"djnz", v_djnz}, {"ecall", v_ecall}, {"ejmp", v_ejmp}, {"eret", v_eret},
    {"inc", v_inc},     {"jb", v_jb},     {"jbc", v_jbc},   {"jc", v_jc},       {"jmp", v_jmp},   {"jnb", v_jnb},
    {"jnc", v_jnc},     {"jnz", v_jnz},   {"jz", v_jz},     {"lcall", v_lcall}, {"ljmp", v_ljmp}, {"lsl", v_lsl},
    {"mac", v_mac},     {"mov", v_mov},   {"movc", v_movc}, {"movx", v_movx},   {"mul", v_mul},   {"nop", v_nop},
    {"orl", v_orl},     {"pop", v_pop},   {"push", v_push}, {"ret", v_ret},     {"reti", v_reti}, {"rl", v_rl},
    {"rlc", v_rlc},     {"rr", v_rr},     {"rrc", v_rrc},   {"setb", v_setb},   {"sjmp", v_sjmp}, {"subb", v_subb},
    {"swap", v_swap},   {"xch", v_xch},   {"xchd", v_xchd}, {"xrl", v_xrl},
}};

// Null for an index outside the table, so the -1 that find_opc gives for an unknown name may be
// passed straight in.
const OpcodeEntry* lookup_opc(int index) {
  if (index < 0 || index >= kMnemonicCount) return nullptr;
  return &opcTbl[index];
}

int find_opc(std::string_view name) {
  for (int i = 0; i < kMnemonicCount; ++i) {
    if (same_text(opcTbl[i].name, name)) return i;
  }
  return -1;
}

Encoding encode_instruction(Mnemonic mnemonic, std::span<const Operand> operands, const EncodeContext& context) {
  const Form* form = find_form(mnemonic, operands);
  if (!form) {
    // An instruction complete before extra operands stands; the rest of the line is junk.
    if (const int n = complete_prefix_length(mnemonic, operands); n >= 0) {
      // The recursion is one level deep, because the shortened list is known to match a form. The
      // operand index n in the message points at the first operand that is too many.
      Encoding out = encode_instruction(mnemonic, operands.first(n), context);
      out.diagnostics.push_back({false, 29, "Expected EOL or comment", kPass1, n});
      return out;
    }
    return encode_unmatched(mnemonic, operands, context);
  }

  Encoder encoder(operands, context);
  // A form the chip refuses takes no bytes. This comes before the rules, so CPL M reads "Illegal
  // operand on this device" and takes none on a chip without MAC, but elsewhere "Invalid
  // addressing mode" and takes one.
  if (context.device_flags & form->refused_on) {
    encoder.both_passes(form->device_error, device_refusal_text(form->device_error));
    return encoder.take();
  }
  switch (form->rule) {
    case Rule::Refused:
      encoder.both_passes(20, form->refusal);
      encoder.fill(form->filler);
      return encoder.take();
    // Goes on to encode after the error: XCH A,#5 is reported and still writes C4 05.
    case Rule::RefusedPattern: encoder.both_passes(20, form->refusal); break;
    case Rule::NeedsExtmem:
      if (!context.extmem) {
        encoder.both_passes(41, "Instruction requires extended memory mode");
        return encoder.take();
      }
      break;
    // Both complaints are added in pass 0, and the statement is encoded regardless, so its length
    // is the same with the switch on or off.
    case Rule::DptrAlias:
      if (!context.dptr_mode) encoder.first_pass(15, "Illegal dptr instruction");
      if (form->b_operand >= 0 && !same_text(operands[form->b_operand].symbol, "B")) {
        encoder.first_pass(20, "Illegal operand", form->b_operand);
      }
      break;
    case Rule::GenericJmp:
    // Replaces the placeholder row, which has no slots, by a real form. generic_form returns a
    // reference to a constant of this namespace, so keeping its address is sound.
    case Rule::GenericCall: form = &generic_form(form->rule == Rule::GenericJmp, operands[0], context); break;
    case Rule::Plain: break;
  }
  encoder.encode(mnemonic, *form);
  Encoding out = encoder.take();
  // Tells the caller which operand was the name B and not an expression; -1 for forms without one.
  out.name_operand = form->b_operand;
  return out;
}

// Judges by the operands read before the bad one. If they already form an instruction the rest is
// junk; after CJNE Rn,#data the next token is enough to go on from; otherwise the line is given
// up.
Recovery recovery_after(Mnemonic mnemonic, std::span<const Operand> operands) {
  if (find_form(mnemonic, operands)) return Recovery::Junk;
  return is_cjne_bad_target(mnemonic, operands) ? Recovery::NextToken : Recovery::NextLine;
}

Encoding encode_broken(Mnemonic mnemonic, std::span<const Operand> operands, const EncodeContext& context) {
  // Uses the same decision that recovery_after gives the caller, so the bytes written match the
  // way the line is skipped.
  switch (recovery_after(mnemonic, operands)) {
    case Recovery::Junk: return encode_instruction(mnemonic, operands, context);
    case Recovery::NextToken: return encode_cjne_without_target(operands, context);
    case Recovery::NextLine: break;
  }
  // Nothing is emitted; an @Ri before the bad operand is still checked.
  Encoder encoder(operands, context);
  // These operands match no form, so encode does not run and its register check has to be made
  // here.
  encoder.check_indirect_registers(static_cast<int>(operands.size()));
  encoder.both_passes(20, bad_operand_text(mnemonic, operands));
  return encoder.take();
}

// Empty for a statement without bytes. Pass 0 gives the address and a blank; pass 1 adds the
// bytes, two hex digits apiece with blanks between, as in 74 05.
std::string code_column(std::int32_t address, bool wide, const Encoding& encoding, int pass) {
  if (encoding.length == 0) return {};
  std::string column;
  append_address(column, static_cast<std::uint32_t>(address), wide ? 6 : 4);
  column += ' ';
  if (pass == 0) return column;
  for (int i = 0; i < encoding.length; ++i) {
    if (i) column += ' ';
    append_hex(column, encoding.bytes[i], 2);
  }
  return column;
}
