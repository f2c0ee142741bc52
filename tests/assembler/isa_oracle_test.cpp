// Independent check of the encoder: every standard 8051 instruction form must give the
// bytes that two other 8051 assemblers give for the same source.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "instruction_text.h"
#include "intel_hex_image.h"
#include "standard_forms.h"
#include "voltax_support.h"

namespace {

namespace fs = std::filesystem;

// Encodes a list of standard instruction forms back to back from address 0, then has other
// assemblers and voltax assemble the same list and compares the bytes. The fixture builds the
// Program before each test, source_text turns it into a source file, and expect_same_bytes checks
// the result. The forms, lines and addresses run in parallel, and an address is also the offset of
// that instruction in bytes.
struct Program {
  std::vector<std::string> forms;  // with relative targets
  std::vector<std::string> lines;  // with absolute targets
  std::vector<int> addresses;
  std::vector<std::uint8_t> bytes;  // what our encoder gives
};

// Lays the forms out one after another, because a relative target becomes absolute only once the
// instruction's own address is known.
Program encode_standard_forms() {
  Program program;
  int pc = 0;
  for (const std::string& form : expanded_standard_forms()) {
    const std::string line = with_absolute_target(form, pc);
    const Encoding pass1 = encode_text(line, {.pass = 0, .pc = pc});
    const Encoding pass2 = encode_text(line, {.pass = 1, .pc = pc});
    // The lengths must agree, or addresses found in the first pass would be wrong in the second.
    // EXPECT is used because gtest's ASSERT macros need a function returning void.
    EXPECT_EQ(pass1.length, pass2.length) << line;
    EXPECT_TRUE(pass2.diagnostics.empty()) << line;
    EXPECT_GT(pass2.length, 0) << line;
    program.forms.push_back(form);
    program.lines.push_back(line);
    program.addresses.push_back(pc);
    program.bytes.insert(program.bytes.end(), pass2.code().begin(), pass2.code().end());
    pc += pass2.length;
  }
  return program;
}

// Asks the shell whether the program can be found; the output is dropped and only the exit status
// counts.
bool have_tool(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// `here`: the assembler's symbol for the instruction's own address, used for jump
// targets instead of absolute addresses.
std::string source_text(const std::string& head, const Program& program, const char* here = nullptr) {
  // Lines are built again from forms, not taken from program.lines, so that targets can be written
  // with `here`.
  std::string text = head;
  for (std::size_t i = 0; i < program.forms.size(); ++i) {
    text += "\t" + with_absolute_target(program.forms[i], program.addresses[i], here) + "\n";
  }
  return text;
}

// The temporary stream is closed at the end of the statement, so the file is complete before a
// tool reads it.
void write_file(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<std::uint8_t> read_binary(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns an empty string on success, otherwise a message with the command, its status and
// everything it printed, which the tests show when they fail.
std::string run(const std::string& command, const fs::path& log) {
  const int status = std::system((command + " >" + log.string() + " 2>&1").c_str());
  if (status == 0) return {};
  std::ostringstream text;
  text << "command failed (" << status << "): " << command << "\n" << std::ifstream(log).rdbuf();
  return text.str();
}

// Names the first instruction whose bytes differ.
void expect_same_bytes(const Program& program, const std::vector<std::uint8_t>& theirs, const char* tool) {
  // Equal lengths also keep the slices below inside theirs, which is cut at our addresses.
  ASSERT_EQ(program.bytes.size(), theirs.size()) << tool << " produced a different length";
  for (std::size_t i = 0; i < program.lines.size(); ++i) {
    const std::size_t begin = program.addresses[i];
    // An instruction ends where the next begins; the last one ends with the image.
    const std::size_t end = i + 1 < program.lines.size() ? program.addresses[i + 1] : program.bytes.size();
    const std::vector<std::uint8_t> ours(program.bytes.begin() + begin, program.bytes.begin() + end);
    const std::vector<std::uint8_t> other(theirs.begin() + begin, theirs.begin() + end);
    ASSERT_EQ(ours, other) << tool << " differs at " << program.lines[i] << " (address " << begin << ")";
  }
}

// The directory is not removed afterwards, so sources, outputs and logs stay there to be looked at
// when a test fails.
class IsaOracle : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::current_path() / "isa_oracle";
    fs::create_directories(dir_);
    program_ = encode_standard_forms();
    // Guards against a list that came out empty or short, with which the comparisons would pass
    // while checking little. A fatal failure here keeps the test body from running.
    ASSERT_GT(program_.lines.size(), 200u);
  }
  fs::path dir_;
  Program program_;
};

TEST_F(IsaOracle, As31GivesTheSameBytes) {
  if (!have_tool("as31")) GTEST_SKIP() << "as31 is not installed";
  write_file(dir_ / "forms31.asm", source_text("\t.org 0\n", program_));
  const std::string failure =
      run("as31 -Fbin -O" + (dir_ / "forms31.bin").string() + " " + (dir_ / "forms31.asm").string(), dir_ / "as31.log");
  ASSERT_TRUE(failure.empty()) << failure;
  expect_same_bytes(program_, read_binary(dir_ / "forms31.bin"), "as31");
}

TEST_F(IsaOracle, Sdas8051GivesTheSameBytes) {
  // Both programs are needed: sdas8051 writes the .rel file and sdld turns it into the .ihx that
  // is compared.
  if (!have_tool("sdas8051") || !have_tool("sdld")) GTEST_SKIP() << "sdas8051/sdld are not installed";
  // sdld misplaces relative offsets to absolute numbers in records that cross a 256-byte
  // boundary, so the targets are written relative to the location counter.
  write_file(dir_ / "formsdas.asm", source_text("\t.area CSEG (ABS,CODE)\n\t.org 0\n", program_, "."));
  std::string failure = run("sdas8051 -o " + (dir_ / "formsdas.rel").string() + " " + (dir_ / "formsdas.asm").string(),
                            dir_ / "sdas.log");
  ASSERT_TRUE(failure.empty()) << failure;
  failure =
      run("sdld -i " + (dir_ / "formsdas.ihx").string() + " " + (dir_ / "formsdas.rel").string(), dir_ / "sdld.log");
  ASSERT_TRUE(failure.empty()) << failure;
  expect_same_bytes(program_, read_intel_hex(dir_ / "formsdas.ihx"), "sdas8051");
}

// The whole assembler, reading the same source, writes the encoder's bytes.
TEST_F(IsaOracle, VoltaxGivesTheSameBytes) {
  // No origin line is given, so the comparison also relies on voltax starting at address 0.
  write_file(dir_ / "formsvx.asm", source_text("", program_) + "\tend\n");
  const fs::path previous = fs::current_path();
  fs::current_path(dir_);
  const voltax_test::RunResult run = voltax_test::run_voltax({"-q", "formsvx.asm"});
  // The old directory is restored before the assertions, because a failing ASSERT leaves the test
  // at once and later tests build dir_ from the current directory.
  fs::current_path(previous);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.err, "");
  expect_same_bytes(program_, read_intel_hex(dir_ / "formsvx.hex"), "voltax");
}

}  // namespace
