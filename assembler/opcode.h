// The 8051 instruction set with the chip family's extended forms, and its encoder.
//
// The scanner hands each mnemonic over as its row of `opcTbl`; the grammar reduces the
// operands to a list of `Operand`s and calls `encode_instruction`, which picks the form
// from one table, checks the operands and returns the bytes together with the numbered
// errors and warnings the caller reports (`do_err` with the given pass mask, `warn`).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Mnemonics in the order of the scanner's token values (the `opcTbl` index).
// clang-format off
enum class Mnemonic : std::uint8_t {
  Acall, Add, Addc, Ajmp, Anl, Asr, Break, Call, Cjne, Clr, Cpl, Da, Dec, Div, Djnz,
  Ecall, Ejmp, Eret, Inc, Jb, Jbc, Jc, Jmp, Jnb, Jnc, Jnz, Jz, Lcall, Ljmp, Lsl, Mac,
  Mov, Movc, Movx, Mul, Nop, Orl, Pop, Push, Ret, Reti, Rl, Rlc, Rr, Rrc, Setb, Sjmp,
  Subb, Swap, Xch, Xchd, Xrl
};
// clang-format on
inline constexpr int kMnemonicCount = 52;

// One mnemonic: its lower-case name and its variant bytes (the base opcodes its forms
// start from).
struct OpcodeEntry {
  const char* name;
  std::span<const std::uint8_t> variants;
};

extern const std::array<OpcodeEntry, kMnemonicCount> opcTbl;

// The row for an index 0..51, nullptr for any other index.
const OpcodeEntry* lookup_opc(int index);
// The index of a mnemonic name (any case), -1 when it is none.
int find_opc(std::string_view name);

// Type codes of expression values (the symbol table's type numbering).
enum class ValueType : std::uint8_t {
  Undefined = 0,
  A = 1,
  Register = 2,
  Bit = 3,
  Code = 4,
  Data = 5,
  EData = 6,
  IData = 7,
  FData = 8,
  XData = 9,
  Macro = 10,
  Number = 11
};

// Operand shapes as the grammar recognises them. "Alt" is the second data pointer
// written /DPTR; "Step" is a data pointer followed by ++ or --.
enum class OperandKind : std::uint8_t {
  A,           // A (or a symbol aliasing A)
  AB,          // AB
  C,           // C
  M,           // M, the multiply-accumulate register
  Dptr,        // DPTR
  AltDptr,     // /DPTR
  Reg,         // R0..R7 (or a register alias): value = register number
  IndReg,      // @Rn: value = register number
  Expr,        // an expression: direct address, bit address or target
  Imm,         // #expression
  NotBit,      // /bit or !bit
  AtDptr,      // @DPTR
  AtAltDptr,   // @/DPTR
  AtADptr,     // @A+DPTR or @DPTR+A
  AtAAltDptr,  // @A+/DPTR or @/DPTR+A
  AtAPc,       // @A+PC or @PC+A
  AtDptrStep,  // @DPTR++ / @DPTR--
  AtAltDptrStep,
  AtADptrStep,  // @A+DPTR++ / @A+DPTR--
  AtAAltDptrStep,
};

struct Operand {
  OperandKind kind = OperandKind::Expr;
  std::int32_t value = 0;
  ValueType type = ValueType::Number;
  // The symbol's name when the expression is one plain symbol, else empty; the data
  // pointer alias forms take such a symbol as the register B.
  std::string_view symbol;
};

// What the encoder needs to know of the assembler's state.
struct EncodeContext {
  int pass = 1;                    // 0 first pass, 1 second pass
  std::int32_t pc = 0;             // the CSEG location counter at the instruction
  bool extmem = false;             // extended (24-bit) memory mode
  bool dptr_mode = false;          // the DPTR alias instructions are enabled
  std::uint32_t device_flags = 0;  // DeviceFlags of the selected chip row
};

// One complaint, raised in the pass it belongs to. Errors go to `do_err` with
// `pass_mask`; warnings (pass mask 2, raised in the second pass only) to `warn`.
// `operand` is the index of the operand it is about, -1 for the statement as a whole.
struct Diagnostic {
  bool warning = false;
  int number = 0;
  std::string text;
  std::uint8_t pass_mask = 0;
  int operand = -1;
  bool operator==(const Diagnostic&) const = default;
};

struct Encoding {
  std::array<std::uint8_t, 5> bytes{};
  int length = 0;  // bytes the statement occupies (0: nothing emitted)
  std::vector<Diagnostic> diagnostics;
  // The operand taken as the register name B, whose value the form never reads; -1 when none.
  int name_operand = -1;

  std::span<const std::uint8_t> code() const { return {bytes.data(), static_cast<std::size_t>(length)}; }
};

// Encodes one instruction statement. In the first pass the bytes of relative and
// generic jumps are provisional; the length is always final.
Encoding encode_instruction(Mnemonic mnemonic, std::span<const Operand> operands, const EncodeContext& context);

// How a line goes on after an operand that no form accepts (a token that cannot start or
// end an operand), given the good operands before it.
enum class Recovery : std::uint8_t {
  Junk,       // they form an instruction, which stands: the rest of the line is junk (error 29)
  NextToken,  // the statement keeps its bytes; the line goes on after the token that broke it
  NextLine,   // nothing is emitted and the rest of the line is skipped
};
Recovery recovery_after(Mnemonic mnemonic, std::span<const Operand> operands);
// Encodes such a statement from its good operands (none when the first operand is bad).
Encoding encode_broken(Mnemonic mnemonic, std::span<const Operand> operands, const EncodeContext& context);

// The listing's code column: the address ("%04X ", or "%06X " when `wide`) and, in the
// second pass, the bytes. Empty when the statement emits nothing.
std::string code_column(std::int32_t address, bool wide, const Encoding& encoding, int pass);
