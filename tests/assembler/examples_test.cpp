// The example programs, assembled by voltax and run in the s51 simulator: the
// internal RAM afterwards holds what each program computes. One of them is
// also written in every object format, and srecord's tools agree on the bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "voltax_support.h"

namespace {

namespace fs = std::filesystem;
using voltax_test::read_file;
using voltax_test::run_voltax;
using voltax_test::ScratchDir;
using voltax_test::write_file;

std::string example(const std::string& name) { return std::string(VOLTAX_EXAMPLES) + "/" + name + ".asm"; }

std::string shell(const std::string& command) {
  std::string output;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  int status = pclose(pipe);
  EXPECT_EQ(status, 0) << command << "\n" << output;
  return output;
}

// The value of a label in the listing's symbol table.
std::string label_address(const std::string& listing, const std::string& name) {
  size_t at = listing.find("\n" + name + " ");
  if (at == std::string::npos) return "";
  std::istringstream row(listing.substr(at, listing.find('\n', at + 1) - at));
  std::string label, type, value;
  row >> label >> type >> value;
  return type == "CODE" ? value : "";
}

bool is_hex_byte(const std::string& word) {
  return word.size() == 2 && isxdigit(static_cast<unsigned char>(word[0])) &&
         isxdigit(static_cast<unsigned char>(word[1]));
}

// Internal RAM as s51 dumps it after running the program up to `stop`.
std::map<int, int> run_in_simulator(const std::string& hex, const std::string& stop) {
  write_file("commands.txt", "break 0x" + stop + "\nrun\ndump iram 0x00 0x7f\nquit\n");
  std::string output = shell("timeout 30 s51 -b " + hex + " < commands.txt");
  // Dump lines: "0x30   00 01 ... 07 ........", a two-digit address and up to eight bytes.
  std::map<int, int> ram;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.size() < 4 || line.compare(0, 2, "0x") != 0 || !is_hex_byte(line.substr(2, 2)) || line[4] != ' ') continue;
    int address = std::stoi(line.substr(2, 2), nullptr, 16);
    std::istringstream words(line.substr(4));
    std::string word;
    for (int n = 0; n < 8 && words >> word && is_hex_byte(word); ++n) ram[address++] = std::stoi(word, nullptr, 16);
  }
  return ram;
}

struct ExampleCase {
  const char* name;
  int address;  // of the first expected byte
  std::vector<int> expected;
};

void PrintTo(const ExampleCase& c, std::ostream* os) { *os << c.name; }

class Examples : public ::testing::TestWithParam<ExampleCase> {};

TEST_P(Examples, LeaveTheirResultsInInternalRam) {
  const ExampleCase& c = GetParam();
  ScratchDir dir(std::string("example_") + c.name);
  auto run = run_voltax({"-q", example(c.name), "-o", "out.hex", "-l", "out.lst"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string stop = label_address(read_file("out.lst"), "DONE");
  ASSERT_FALSE(stop.empty());
  std::map<int, int> ram = run_in_simulator("out.hex", stop);
  for (size_t i = 0; i < c.expected.size(); ++i)
    EXPECT_EQ(ram[c.address + static_cast<int>(i)], c.expected[i]) << "at " << std::hex << c.address + i;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, Examples,
    ::testing::Values(ExampleCase{"fill", 0x30, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
                      ExampleCase{"lookup", 0x40, {0, 1, 4, 9, 16, 25, 36, 49}},
                      // The sum of the words, then the stack: return address, ACC and R3 saved, and R3 kept.
                      ExampleCase{"stack", 0x50, {0x1D, 0xF1}}, ExampleCase{"stack", 0x60, {0x0D, 0x00, 0x00, 0x05}},
                      ExampleCase{"stack", 0x03, {0x05}}),
    [](const auto& info) { return std::string(info.param.name) + "_" + std::to_string(info.index); });

// One source in every object format: srec_info reads each, srec_cmp finds the same bytes.
TEST(ObjectFormats, AgreeForOneSource) {
  ScratchDir dir("example_formats");
  write_file("prog.asm",
             "        cseg at 10h\n"
             "start:  mov a,#1\n"
             "        sjmp start\n"
             "        org 100h\n"
             "text:   db \"voltax\", 0\n"
             "        dw 1234h, text\n"
             "        ds 4\n"
             "        db 0FFh\n"
             "        end\n");
  struct Format {
    const char* letter;
    const char* file;
    const char* srecord;
  };
  const Format formats[] = {{"I", "p.hex", "-intel"}, {"M", "p.srec", "-motorola"}, {"B", "p.bin", "-binary"}};
  for (const Format& format : formats) {
    auto run = run_voltax({"-q", std::string("-f") + format.letter, "-o", format.file, "prog.asm"});
    ASSERT_EQ(run.status, 0) << run.err;
    shell(std::string("srec_info ") + format.file + " " + format.srecord);
  }
  shell("srec_cmp p.hex -intel p.srec -motorola");
  auto size = std::to_string(fs::file_size("p.bin"));
  shell("srec_cmp p.hex -intel -fill 0xFF 0 " + size + " p.bin -binary");
  std::string info = shell("srec_info p.hex -intel");
  EXPECT_NE(info.find("0010 - 0013"), std::string::npos) << info;
  EXPECT_NE(info.find("0100 - 010A"), std::string::npos) << info;
  EXPECT_NE(info.find("010F - 010F"), std::string::npos) << info;
}

}  // namespace
