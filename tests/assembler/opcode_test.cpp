/*
 * Checks how an 8051 assembler turns single instructions into machine code, by comparing the bytes
 * and the diagnostics, both rendered as text, with expected strings. Table-driven tests pass rows
 * to run_cases, which encodes each line under an explicit context: pass, program counter, memory
 * mode and device flags. Instructions whose operand list stops early go through encode_broken
 * instead, and their recovery choice is checked as well. Other tests cover the mnemonic table, the
 * address and byte column, and the rule that an instruction is as long in the first pass as in the
 * second. The tests share nothing but constant contexts, so no test here prepares anything for
 * another.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "instruction_text.h"
#include "opcode.h"
#include "standard_forms.h"

namespace {

// "A5 B7 FD"
std::string hex(const Encoding& e) {
  std::string text;
  for (int i = 0; i < e.length; ++i) {
    // Four chars are exactly enough for a space, two hex digits and the terminating null. The
    // first byte goes without the space, so the text needs no trimming before it is compared.
    char byte[4];
    std::snprintf(byte, sizeof byte, i ? " %02X" : "%02X", e.bytes[i]);
    text += byte;
  }
  return text;
}

// "E21/1 Illegal indirect register; W2 Expression greater than 8-bits"
std::string complaints(const Encoding& e) {
  std::string text;
  for (const Diagnostic& d : e.diagnostics) {
    if (!text.empty()) text += "; ";
    // A warning shows its pass mask alone, an error its number and then the mask. The mask belongs
    // to the diagnostic and is not the pass being run: several rows below encode with kPass2 and
    // still expect an error ending in /1.
    text += d.warning ? "W" + std::to_string(d.pass_mask) + " "
                      : "E" + std::to_string(d.number) + "/" + std::to_string(d.pass_mask) + " ";
    text += d.text;
  }
  return text;
}

// One row: a source line, the context to encode it in, and the exact text expected from hex and
// complaints. An empty string demands that there be no bytes or no diagnostics, so an unexpected
// extra complaint fails the row too.
struct Case {
  const char* line;
  EncodeContext context;
  const char* bytes;
  const char* complaints;
};

// Passes count from zero here, so the second pass is .pass = 1, while the masks in the expected
// text use 1 for the first pass and 2 for the second. The relative and page arithmetic in the rows
// below starts from pc 0x100 unless a row gives its own context.
constexpr EncodeContext kPass2{.pass = 1, .pc = 0x100};
constexpr EncodeContext kPass1{.pass = 0, .pc = 0x100};
constexpr EncodeContext kExt{.pass = 1, .pc = 0x100, .extmem = true};
constexpr EncodeContext kDptr{.pass = 1, .pc = 0x100, .dptr_mode = true};

// Both checks are EXPECT, so a failing row doesn't hide the ones after it, and the source line is
// streamed to tell which row failed. hex returns a std::string, so the comparison with the row's
// pointer is by content.
void run_cases(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    const Encoding e = encode_text(c.line, c.context);
    EXPECT_EQ(hex(e), c.bytes) << c.line;
    EXPECT_EQ(complaints(e), c.complaints) << c.line;
  }
}

TEST(Opcode, TableHoldsEveryMnemonicInScannerOrder) {
  // The ASSERT stops the test before a null entry is dereferenced. Valid indexes run from 0 to 51,
  // and both neighbours, 52 and -1, must give null.
  ASSERT_NE(lookup_opc(0), nullptr);
  EXPECT_STREQ(lookup_opc(0)->name, "acall");
  EXPECT_STREQ(lookup_opc(6)->name, "break");
  EXPECT_STREQ(lookup_opc(51)->name, "xrl");
  EXPECT_EQ(lookup_opc(52), nullptr);
  EXPECT_EQ(lookup_opc(-1), nullptr);
  // The Mnemonic enumerators double as table indexes, so inserting or moving a table entry without
  // the same change in the enum breaks this check or the one on Mov. The upper-case spelling must
  // be found as well.
  EXPECT_EQ(find_opc("MOVX"), static_cast<int>(Mnemonic::Movx));
  EXPECT_EQ(find_opc("movz"), -1);
  EXPECT_EQ(lookup_opc(static_cast<int>(Mnemonic::Mov))->variants.size(), 9u);
}

// Each expected encoding is A5 followed by a byte that has another meaning without the prefix: A4
// alone is mul ab, A5 A4 is mac ab. The prefix counts towards the length: cjne a,@r0,0x110 at
// 0x100 takes three bytes, so its offset is 0x110 - 0x103 = 0D.
TEST(Opcode, ExtendedInstructionsArePrefixed) {
  run_cases({
      {"break", kPass2, "A5 00", ""},
      {"asr m", kPass2, "A5 03", ""},
      {"lsl m", kPass2, "A5 23", ""},
      {"mac ab", kPass2, "A5 A4", ""},
      {"clr m", kPass2, "A5 E4", ""},
      {"cjne a,@r0,0x110", kPass2, "A5 B6 0D", ""},
      {"inc /dptr", kPass2, "A5 A3", ""},
      {"mov /dptr,#0x1234", kPass2, "A5 90 12 34", ""},
      {"jmp @a+pc", kPass2, "A5 73", ""},
      {"jmp @pc+a", kPass2, "A5 73", ""},
      {"movc a,@a+/dptr", kPass2, "A5 93", ""},
      {"movc a,@/dptr+a", kPass2, "A5 93", ""},
      {"movx a,@/dptr", kPass2, "A5 E0", ""},
      {"movx @/dptr,a", kPass2, "A5 F0", ""},
      {"ecall 0x123456:code", kExt, "A5 12 12 34 56", ""},
      {"ejmp 0x123456", kExt, "A5 02 12 34 56", ""},
      {"eret", kExt, "A5 22", ""},
  });
}

// A complaint here doesn't stop the encoding: the value is cut to its field and the length stays
// as it was. 300 is 0x12C, so 2C is stored, with a warning for an immediate but an error for a
// direct address. An indirect register keeps its low bit, so @r2 encodes as @r0 and @r3 as @r1.
// Indirect-type data is accepted as a direct address at 0x30 but not at 0x90, since direct
// addresses from 0x80 up reach the special function registers.
TEST(Opcode, OperandChecksAndTheirPasses) {
  run_cases({
      {"inc @r2", kPass1, "06", "E21/1 Illegal indirect register"},
      {"inc @r2", kPass2, "06", ""},
      {"mov @r3,a", kPass2, "F7", ""},
      {"mov a,#300", kPass2, "74 2C", "W2 Expression greater than 8-bits"},
      {"mov a,#300", kPass1, "74 2C", ""},
      {"mov a,#-128", kPass2, "74 80", ""},
      {"mov 300,a", kPass2, "F5 2C", "E5/2 Expression greater than 8-bits"},
      {"mov dptr,#0x10000", kPass2, "90 00 00", "W2 Expression greater than 16-bits"},
      {"mov dptr,#0xFFFF", kPass2, "90 FF FF", ""},
      {"mov dptr,#-32768", kPass2, "90 80 00", ""},
      {"add a,0x30:idata", kPass2, "25 30", ""},
      {"add a,0x90:idata", kPass2, "25 90", "E13/2 Expression is wrong type"},
      {"add a,0x30:code", kPass2, "25 30", "E13/2 Expression is wrong type"},
      {"add a,0:undef", kPass2, "25 00", "E13/2 Expression is undefined"},
      {"add a,0:undef", kPass1, "25 00", ""},
      {"add a,#0:undef", kPass2, "24 00", "E13/2 Expression is undefined"},
      {"mov 0x21:bit,#1", kPass2, "75 21 01", "E13/2 Wrong type"},
      {"mov 0x21:bit,c", kPass2, "92 21", ""},
      {"mov 0x21,c", kPass2, "92 21", ""},
      {"mov 0x21:data,c", kPass2, "92 21", "E13/2 Wrong type"},
      {"mov 0x21:code,c", kPass2, "92 21", "E13/2 Expression is wrong type"},
      {"setb 0x21:code", kPass2, "D2 21", "E13/2 Expression is wrong type"},
      {"setb 0x121:bit", kPass2, "D2 21", "E5/2 Expression greater than 8-bits"},
      {"mov c,0x21:data", kPass2, "A2 21", "E13/2 Expression is wrong type"},
      {"push 0xe0:data", kPass2, "C0 E0", ""},
  });
}

// Offsets count from the address after the instruction. At 0x100 the two-byte sjmp reaches 0x102 +
// 127 = 0x181, and the three-byte jb reaches back to 0x103 - 128 = 0x83. One step beyond either
// limit still yields the low byte of the distance in pass 2, along with the error. A target that
// is undefined or of the wrong type gives offset 00.
TEST(Opcode, RelativeTargets) {
  run_cases({
      {"djnz r0,0x100", kPass2, "D8 FE", ""},
      {"cjne a,@r1,0x100", kPass2, "A5 B7 FD", ""},
      {"sjmp 0x181", kPass2, "80 7F", ""},
      {"sjmp 0x182", kPass2, "80 80", "E18/2 Relative offset exceeds -128 / +127"},
      {"sjmp 0x182", kPass1, "80 00", ""},
      {"jb 0x20,0x83", kPass2, "20 20 80", ""},
      {"jb 0x20,0x82", kPass2, "20 20 7F", "E18/2 Relative offset exceeds -128 / +127"},
      {"jz 0:undef", kPass2, "60 00", "E27/2 Target address is undefined"},
      {"jz 0x110:data", kPass2, "60 00", "E27/2 Target address has wrong type"},
      {"jz 0x110:code", kPass2, "60 0E", ""},
  });
}

// ajmp and acall carry 11 address bits, the top three in the opcode: for 0x7FF they are 7, and 7
// << 5 added to 01 gives E1, followed by FF. The target must share its remaining upper bits with
// the next instruction, so 0x800 is outside the page of 0x102. Long forms only warn and truncate.
// Extended instructions outside extended mode produce no bytes at all.
TEST(Opcode, AbsoluteTargets) {
  run_cases({
      {"ajmp 0x7FF", kPass2, "E1 FF", ""},
      {"ajmp 0x800", kPass2, "01 00", "E19/2 Address outside current 2K page"},
      {"acall 0x800", kPass1, "11 00", ""},
      {"acall -1", kPass2, "F1 FF", "W2 Address greater than 16-bits; E19/2 Address outside current 2K page"},
      {"acall 0x10000", kExt, "11 00", "E19/2 Address outside current 2K page"},
      {"ljmp 0x10000", kPass2, "02 00 00", "W2 Address greater than 16-bits"},
      {"ljmp 0x10000", kExt, "02 00 00", "W2 Address outside current 64K page"},
      {"lcall 0x1000000", kExt, "12 00 00", "W2 Address greater than 24-bits; W2 Address outside current 64K page"},
      {"lcall 0xFFFF", kPass2, "12 FF FF", ""},
      {"ljmp 0:undef", kPass2, "02 00 00", "E27/2 Target address is undefined"},
      {"ljmp 0:xdata", kPass2, "02 00 00", "E27/2 Target address has wrong type"},
      {"ecall 0x1000000", kExt, "A5 12 00 00 00", "W2 Address greater than 24-bits"},
      {"ecall 0x100", kPass2, "", "E41/1 Instruction requires extended memory mode"},
      {"eret", kPass1, "", "E41/1 Instruction requires extended memory mode"},
  });
}

// The choice depends on direction first. A label further on is unknown in pass 1, which reserves
// the long form, so pass 2 must use it too even where a short offset would fit, as for 0x102.
// Targets at or before the instruction may shrink: 0x83 is 0x102 - 127 and takes SJMP, 0x82 takes
// AJMP in the same 2K page, and 0x7FF seen from 0x900 is in another page and takes LJMP. In
// extended mode the long form is the prefixed one with three address bytes.
TEST(Opcode, GenericJumpsChooseTheShortestForm) {
  run_cases({
      {"jmp 0x100", kPass2, "80 FE", ""},
      {"jmp 0x9C", kPass2, "80 9A", ""},      // 100 bytes back
      {"jmp 0x83", kPass2, "80 81", ""},      // the farthest SJMP
      {"jmp 0x82", kPass2, "01 82", ""},      // one further: AJMP
      {"jmp 0x38", kPass2, "01 38", ""},      // 200 bytes back, same page
      {"jmp 0x102", kPass2, "02 01 02", ""},  // any later label takes the long form
      {"jmp 0:undef", kPass1, "02 00 00", ""},
      {"jmp 0x7FF", {.pass = 1, .pc = 0x900}, "02 07 FF", ""},  // another 2K page
      {"jmp 0x102", kExt, "A5 02 00 01 02", ""},
      {"jmp 0x2000000", kExt, "A5 02 00 00 00", "W2 Address greater than 24-bits"},
      {"jmp 0x20000", kPass2, "02 00 00", "W2 Address greater than 16-bits"},
      {"jmp 0x100:data", kPass2, "80 00", "E27/2 Target address has wrong type"},
      {"call 0x100", kPass2, "31 00", ""},
      {"call 0x0FE", kPass2, "11 FE", ""},
      {"call 0x101", kPass2, "12 01 01", ""},
      {"call 0x7FF", {.pass = 1, .pc = 0x900}, "12 07 FF", ""},
      {"call 0x101", kExt, "A5 12 00 01 01", ""},
  });
}

// The ++ and -- suffixes leave no trace in the bytes: both give F0 for a store, and only /dptr
// adds the A5 prefix. Without dptr_mode they are an error reported in the first pass, though the
// byte is still produced. The name B may stand for the accumulator in either case, while another
// name such as acc draws an error of its own.
TEST(Opcode, DptrAliases) {
  run_cases({
      {"movx @dptr++,a", kPass1, "F0", "E15/1 Illegal dptr instruction"},
      {"movx @dptr++,a", kPass2, "F0", ""},
      {"movx @dptr--,a", kDptr, "F0", ""},
      {"movx a,@dptr++", kDptr, "E0", ""},
      {"movx a,@/dptr--", kDptr, "A5 E0", ""},
      {"movx @/dptr++,a", kDptr, "A5 F0", ""},
      {"movc a,@dptr", kDptr, "93", ""},
      {"movc a,@dptr++", kDptr, "93", ""},
      {"movc a,@/dptr", kDptr, "A5 93", ""},
      {"movc a,@a+dptr++", kDptr, "93", ""},
      {"movc a,@a+/dptr--", kDptr, "A5 93", ""},
      {"movx b,@dptr", kDptr, "E0", ""},
      {"movx B,@/dptr++", kDptr, "A5 E0", ""},
      {"movx @dptr,b", kDptr, "F0", ""},
      {"movx @/dptr--,b", kDptr, "A5 F0", ""},
      {"movc b,@dptr++", kDptr, "93", ""},
      {"movc b,@a+/dptr++", kDptr, "A5 93", ""},
      {"movx acc,@dptr", {.pass = 0, .dptr_mode = true}, "E0", "E20/1 Illegal operand"},
      {"movc acc,@dptr", {.pass = 0}, "93", "E15/1 Illegal dptr instruction; E20/1 Illegal operand"},
  });
  // The statement is told which operand is the name B, whose value it must not check.
  EXPECT_EQ(encode_text("movx @dptr,qq", kDptr).name_operand, 1);
  // Operands are numbered from zero, so a name in the destination gives 0 where one in the source
  // gave 1.
  EXPECT_EQ(encode_text("movc qq,@/dptr", kDptr).name_operand, 0);
  // The accumulator is written as itself here, so there is no name to exempt and the index is -1.
  EXPECT_EQ(encode_text("movx a,@dptr", kDptr).name_operand, -1);
}

TEST(Opcode, DeviceRestrictions) {
  // Each flag is a single bit that refuses its own group of instructions. A refused line must give
  // no bytes, whichever pass the context asks for.
  constexpr EncodeContext kNoXram{.pass = 0, .device_flags = 0x01};
  constexpr EncodeContext kNoBreak{.pass = 0, .device_flags = 0x02};
  constexpr EncodeContext kNoDptr1{.pass = 1, .device_flags = 0x04};
  constexpr EncodeContext kNoMac{.pass = 1, .device_flags = 0x08};
  // This bit refuses the A5-prefixed forms in the rows below but leaves the plain movc a,@a+dptr
  // as 93.
  constexpr EncodeContext kClassic{.pass = 1, .device_flags = 0x40};
  // Error 15 rejects the instruction as such, error 20 only its operand: clr, cpl and setb exist
  // on every device, but not with m when the 0x08 bit is set.
  const char* unsupported = "E15/1 Unsupported instruction on this device";
  const char* illegal = "E20/1 Illegal operand on this device";
  run_cases({
      {"movx a,@r0", kNoXram, "", unsupported},
      {"movx @r1,a", kNoXram, "", unsupported},
      {"movx a,@dptr", kNoXram, "", unsupported},
      {"movx @dptr,a", kNoXram, "", unsupported},
      {"movx a,@/dptr", kNoXram, "", unsupported},
      {"movx a,@/dptr", kNoDptr1, "", unsupported},
      {"movx @/dptr,a", kClassic, "", unsupported},
      {"movc a,@a+/dptr", kNoDptr1, "", unsupported},
      {"movc a,@a+/dptr", kClassic, "", unsupported},
      {"movc a,@a+dptr", kClassic, "93", ""},
      {"break", kNoBreak, "", unsupported},
      {"asr m", kNoMac, "", unsupported},
      {"lsl m", kNoMac, "", unsupported},
      {"mac ab", kNoMac, "", unsupported},
      {"mul ab", kNoMac, "A4", ""},
      {"clr m", kNoMac, "", illegal},
      {"cpl m", kNoMac, "", illegal},
      {"setb m", kNoMac, "", illegal},
      {"jmp @a+pc", kClassic, "", unsupported},
      {"cjne a,@r1,0", kClassic, "", illegal},
      // not tested against the chip
      {"inc /dptr", {.pass = 1, .device_flags = 0xFF}, "A5 A3", ""},
      {"mov /dptr,#1", {.pass = 1, .device_flags = 0xFF}, "A5 90 00 01", ""},
      {"movx a,@dptr++", {.pass = 1, .dptr_mode = true, .device_flags = 0xFF}, "E0", ""},
  });
}

// Forms that do not exist on the 8051 are refused, never turned into another instruction.
TEST(Opcode, NonexistentFormsAreRefused) {
  // A refusal leaves one of three results: no bytes, a single 00, or the bytes formed so far, as
  // C4 05 for xch a,#5. The error comes with each of them, so the bytes alone don't show that a
  // line was accepted.
  run_cases({
      {"dec dptr", kPass1, "", "E20/1 Illegal operand"},
      {"dec /dptr", kPass2, "", "E20/1 Illegal operand"},
      {"xch a,#5", kPass2, "C4 05", "E20/1 Illegal operand"},
      {"cpl m", kPass2, "00", "E20/1 Invalid addressing mode"},
      {"setb m", kPass2, "00", "E20/1 Invalid addressing mode"},
      {"setb a", kPass2, "00", "E20/1 Invalid addressing mode"},
      {"xrl c,0x20", kPass2, "", "E20/1 Illegal operand"},
      {"mov a,a", kPass2, "", "E20/1 Illegal operand"},
      {"movx a,@a+dptr", kPass2, "", "E20/1 Illegal operand"},
      {"push a", kPass2, "", "E20/1 Illegal operand"},
  });
}

// The message depends on how far matching got: a wrong second operand of djnz is named as such,
// while a wrong first one gets the general text. An operand too many leaves the finished
// instruction in place, so add a,r0,r1 still gives 28. cjne r1,#5 already fixes three bytes, and
// the missing offset is filled with 00.
TEST(Opcode, OperandListsNoFormAccepts) {
  run_cases({
      {"djnz r0,a", kPass2, "", "E20/1 Illegal 2nd operand"},
      {"djnz 0x30,#1", kPass2, "", "E20/1 Illegal 2nd operand"},
      {"djnz a,0x10", kPass2, "", "E20/1 Illegal operand"},
      {"anl c,a", kPass2, "", "E20/1 Illegal operand, expected bit"},
      {"orl c,#1", kPass2, "", "E20/1 Illegal operand, expected bit"},
      {"cjne r1,#5,@r0", kPass2, "B9 05 00", "E20/1 Illegal 3rd operand"},
      {"cjne r1,#5", kPass2, "B9 05 00", "E20/1 Illegal 3rd operand"},
      {"add", kPass2, "", "E8/1 Illegal assembly line"},
      {"add a,r0,r1", kPass2, "28", "E29/1 Expected EOL or comment"},
      {"nop a", kPass2, "00", "E29/1 Expected EOL or comment"},
  });
}

// Like Case, with one more expectation: where parsing should resume after the operand that could
// not be read.
struct BrokenCase {
  const char* line;  // the mnemonic and the operands before the one no rule accepts
  EncodeContext context;
  const char* bytes;
  const char* complaints;
  Recovery recovery;
};

TEST(Opcode, OperandListsThatBreakOff) {
  // A bare add gets error 20 here, whereas encode_text reports error 8 for the same text, because
  // here the line is known to have broken off at an operand. Only cjne r1,#5 resumes at the next
  // token, and it is also the one row that has both bytes and a complaint. Rows marked Junk expect
  // no complaint from the encoder itself.
  const BrokenCase cases[] = {
      {"add", kPass2, "", "E20/1 Illegal operand", Recovery::NextLine},
      {"add a", kPass2, "", "E20/1 Illegal operand", Recovery::NextLine},
      {"mov 0x30", kPass2, "", "E20/1 Illegal operand", Recovery::NextLine},
      {"mov @r2", kPass1, "", "E21/1 Illegal indirect register; E20/1 Illegal operand", Recovery::NextLine},
      {"anl c", kPass2, "", "E20/1 Illegal operand, expected bit", Recovery::NextLine},
      {"xrl c", kPass2, "", "E20/1 Illegal operand", Recovery::NextLine},
      {"djnz r0", kPass2, "", "E20/1 Illegal 2nd operand", Recovery::NextLine},
      {"djnz", kPass2, "", "E20/1 Illegal operand", Recovery::NextLine},
      {"cjne a", kPass2, "", "E20/1 Illegal operand", Recovery::NextLine},
      {"cjne r1,#5", kPass2, "B9 05 00", "E20/1 Illegal 3rd operand", Recovery::NextToken},
      // operands that already form an instruction: it stands, the rest is junk
      {"add a,r0", kPass2, "28", "", Recovery::Junk},
      {"nop", kPass2, "00", "", Recovery::Junk},
  };
  for (const BrokenCase& c : cases) {
    const InstructionText instruction = parse_instruction(c.line);
    const Encoding e = encode_broken(instruction.mnemonic, instruction.operands, c.context);
    EXPECT_EQ(hex(e), c.bytes) << c.line;
    EXPECT_EQ(complaints(e), c.complaints) << c.line;
    // The recovery is worked out from the mnemonic and operands alone, without the context, so it
    // can't differ between passes or devices.
    EXPECT_EQ(recovery_after(instruction.mnemonic, instruction.operands), c.recovery) << c.line;
  }
}

TEST(Opcode, CodeColumn) {
  // The second argument chooses the address width, four digits or six, and the last one is the
  // pass. The first pass prints the address and a space but no bytes.
  EXPECT_EQ(code_column(0x100, false, encode_text("cjne a,@r1,0x100", kPass2), 1), "0100 A5 B7 FD");
  EXPECT_EQ(code_column(0x100, false, encode_text("cjne a,@r1,0x100", kPass1), 0), "0100 ");
  EXPECT_EQ(code_column(0x10100, true, encode_text("nop", kPass2), 1), "010100 00");
  // ecall is refused outside extended mode, and the column is then wholly empty, without even the
  // address.
  EXPECT_EQ(code_column(0x100, false, encode_text("ecall 5", kPass2), 1), "");
}

// Both passes must agree on every length, or labels would move between them.
TEST(Opcode, LengthIsTheSameInBothPasses) {
  for (const std::string& form : expanded_standard_forms()) {
    const std::string line = with_absolute_target(form, 0x200);
    // Only lengths are compared, since the first pass may leave operand bytes at zero: sjmp 0x182
    // at 0x100 gives 80 00 there and 80 80 in the second. Both calls use the same pc, so the pass
    // is the only difference between them.
    EXPECT_EQ(encode_text(line, {.pass = 0, .pc = 0x200}).length, encode_text(line, {.pass = 1, .pc = 0x200}).length)
        << line;
  }
}

}  // namespace
