// Instructions assembled from source by the whole assembler: forms chosen across the
// two passes, the chip row's refusals, and how the encoder's complaints are reported.
#include <gtest/gtest.h>

#include "intel_hex_image.h"
#include "voltax_support.h"

namespace {

using voltax_test::run_voltax;
using voltax_test::RunResult;
using voltax_test::ScratchDir;
using voltax_test::write_file;

// Runs the whole assembler on short sources and checks its exit status, its exact error text and
// the bytes in its hex file. Each test makes a ScratchDir first, since assemble works with the
// relative names prog.asm and prog.hex. Assembled carries the results of one run back to the test.
struct Assembled {
  RunResult run;
  std::vector<std::uint8_t> code;
};

// The options are taken by value so the quiet flag and the source name can be added after the
// caller's own. With no prog.hex to open, code is empty and the byte comparison fails.
Assembled assemble(const std::string& source, std::vector<std::string> options = {}) {
  write_file("prog.asm", source);
  options.push_back("-q");
  options.push_back("prog.asm");
  Assembled out{run_voltax(options), {}};
  out.code = read_intel_hex("prog.hex");
  return out;
}

using Bytes = std::vector<std::uint8_t>;

TEST(InstructionSource, GenericJumpsKeepTheirFormInBothPasses) {
  ScratchDir dir("isa_generic_jumps");
  const Assembled a = assemble(
      "start:  jmp start\n"
      "back:   nop\n"
      "        jmp back\n"
      "        jmp fwd\n"
      "        call start\n"
      "fwd:    ret\n"
      "        end\n");
  EXPECT_EQ(a.run.status, 0) << a.run.err;
  EXPECT_EQ(a.run.err, "");
  // The jump at 5 keeps its three-byte form although fwd is near: shrinking it in the second pass
  // would move fwd from 0x0A to 9. The backward jump at 3 ends at 5, so reaching 2 takes -3, 0xFD.
  EXPECT_EQ(a.code, (Bytes{0x80, 0xFE, 0x00, 0x80, 0xFD, 0x02, 0x00, 0x0A, 0x11, 0x00, 0x22}));
}

TEST(InstructionSource, WarningsArePrintedInTheSecondPassAndNotCounted) {
  ScratchDir dir("isa_warnings");
  const Assembled a = assemble("        mov a,#300\n        mov dptr,#10000h\n        end\n");
  EXPECT_EQ(a.run.status, 0);
  EXPECT_EQ(a.run.err,
            "WARNING: prog.asm (1), Expression greater than 8-bits.\n"
            "WARNING: prog.asm (2), Expression greater than 16-bits.\n");
  // Only the low bits are kept: 300 is 0x12C and gives 0x2C, and 10000h gives 00 00.
  EXPECT_EQ(a.code, (Bytes{0x74, 0x2C, 0x90, 0x00, 0x00}));
}

TEST(InstructionSource, TheChipRowRefusesWhatTheChipLacks) {
  ScratchDir dir("isa_refused");
  const std::string source =
      "        movx a,@dptr\n"
      "after:  nop\n"
      "        jmp after\n"
      "        end\n";
  const Assembled kv300 = assemble(source, {"--target", "KV300"});
  EXPECT_EQ(kv300.run.status, 1);
  EXPECT_EQ(kv300.run.err, "ERROR #15 prog.asm(1): Unsupported instruction on this device.\n");
  // The refused movx takes no space in either pass. Had only the first pass counted it, after
  // would be 1 and the offset 0xFE.
  EXPECT_EQ(kv300.code, (Bytes{0x00, 0x80, 0xFD}));
  const Assembled any = assemble(source);
  EXPECT_EQ(any.run.status, 0) << any.run.err;
  EXPECT_EQ(any.code, (Bytes{0xE0, 0x00, 0x80, 0xFD}));
}

TEST(InstructionSource, ErrorsOfBothPassesAreCountedOnce) {
  ScratchDir dir("isa_counted");
  const Assembled a = assemble(
      "        inc @r2\n"
      "        mov 300,a\n"
      "        ecall 5\n"
      "        movx @dptr++,a\n"
      "        djnz r0,a\n"
      "        add a,,\n"
      "        cjne r1,#5,,\n"
      "        end\n");
  EXPECT_EQ(a.run.status, 1);
  EXPECT_EQ(a.run.err,
            "ERROR #21 prog.asm(1): Illegal indirect register.\n"
            "ERROR #41 prog.asm(3): Instruction requires extended memory mode.\n"
            "ERROR #15 prog.asm(4): Illegal dptr instruction.\n"
            "ERROR #20 prog.asm(5): Illegal 2nd operand.\n"
            "ERROR #20 prog.asm(6): Illegal operand.\n"
            "ERROR #20 prog.asm(7): Illegal 3rd operand.\n"
            "ERROR #5  prog.asm(2): Expression greater than 8-bits.\n");
  EXPECT_EQ(a.code, (Bytes{0x06, 0xF5, 0x2C, 0xF0, 0xB9, 0x05, 0x00}));
}

TEST(InstructionSource, ExtendedMemoryModeWidensTheLongForms) {
  ScratchDir dir("isa_extmem");
  const Assembled a = assemble("        ecall 123456h\n        jmp far\nfar:    eret\n        end\n", {"-x"});
  EXPECT_EQ(a.run.status, 0) << a.run.err;
  // Each long form is five bytes here, so far lies at 0x0A and its address is written in three
  // bytes.
  EXPECT_EQ(a.code, (Bytes{0xA5, 0x12, 0x12, 0x34, 0x56, 0xA5, 0x02, 0x00, 0x00, 0x0A, 0xA5, 0x22}));
}

}  // namespace
