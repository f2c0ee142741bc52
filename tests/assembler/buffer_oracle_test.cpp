// The object files checked by an independent reader (srecord): every file is
// accepted by srec_info, and the Intel HEX, S-record, binary and both memory
// dumps of one image hold the same bytes at the same addresses (srec_cmp).
#include "buffer.h"
#include "voltax_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Scenario {
  const char* name;
  std::int32_t code_size;
  std::int32_t fdata_size;
  ImageKind kind;
  Placement placement;
  std::function<void()> fill;  // writes through the process-wide images
};

// Names the cases in test output instead of dumping their bytes.
void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

void code_at(std::int64_t address, int count, std::uint8_t first) {
  set_addr(address);
  for (int i = 0; i < count; ++i) set_byte(static_cast<std::uint8_t>(first + i));
}

void fdata_at(std::int64_t address, int count, std::uint8_t first) {
  set_daddr(address);
  for (int i = 0; i < count; ++i) set_dbyte(static_cast<std::uint8_t>(first + i));
}

const Scenario scenarios[] = {
    {"empty", 0x10000, 0x10000, ImageKind::code, {}, [] {}},
    {"holes",
     4096,
     0,
     ImageKind::code,
     {},
     [] {
       code_at(0, 3, 0x02);
       code_at(0x100, 20, 0x40);
       code_at(0x200, 10, 0x80);
       code_at(0x20B, 21, 0x90);  // one unwritten byte between two runs
       code_at(0xFFF, 1, 0xEE);   // the image's last byte
       code_at(0x1000, 4, 0x11);  // past the end: refused
     }},
    {"top",
     0x10000,
     0,
     ImageKind::code,
     {},
     [] {
       code_at(0xFFE8, 24, 0xC0);
       code_at(-3, 2, 0x01);  // before the start: refused
     }},
    {"unified_past_64k",
     0x10000,
     0x10000,
     ImageKind::unified,
     {0x10000, 0},
     [] {
       code_at(0, 5, 0x75);
       code_at(0xFFFC, 4, 0x30);
       fdata_at(0, 17, 0xA0);
       fdata_at(0xFFF9, 7, 0x50);
     }},
    {"fdata_straddles_64k",
     0x10000,
     0x2000,
     ImageKind::fdata,
     {0xF000, 0},
     [] {
       fdata_at(0x0FF8, 40, 0x01);
       fdata_at(0x1FFF, 1, 0x99);
     }},
    {"fdata_eram_start",
     4096,
     512,
     ImageKind::fdata,
     {0x200, 0x100},
     [] {
       fdata_at(512 + 0x100, 8, 0x21);
       fdata_at(512 + 0x1FC, 8, 0x31);  // wraps to position 0
     }},
    {"unified_eram",
     4096,
     512,
     ImageKind::unified,
     {4096 + 512, 512},
     [] {
       code_at(0, 3, 0x02);
       fdata_at(512, 4, 0x44);
       fdata_at(512 + 300, 2, 0x55);
     }},
};

int sh(const std::string& command) {
  const int status = std::system((command + " >oracle.log 2>&1").c_str());
  if (status != 0) {
    std::ifstream log("oracle.log");
    std::string text((std::istreambuf_iterator<char>(log)), {});
    ADD_FAILURE() << command << "\n" << text;
  }
  return status;
}

// The generic dump is the MEMH dump without '@': add it so srecord's VMem reader takes it.
void generic_as_vmem(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary);
  for (std::string line; std::getline(in, line);) out << '@' << line << '\n';
}

class OracleTest : public testing::TestWithParam<Scenario> {};

TEST_P(OracleTest, AllFormatsHoldTheSameBytes) {
  const Scenario& s = GetParam();
  const std::string dir = std::string("oracle_") + s.name;
  fs::create_directories(dir);
  const std::string base = dir + "/out";

  init_buffers(s.code_size, s.fdata_size, Folded{0, 0x10000});
  s.fill();
  dump_hex(base + ".hex", s.kind, s.placement);
  dump_srec(base + ".srec", s.kind, s.placement);
  dump_bin(base + ".bin", s.kind, s.placement, 0xFF);
  dump_mem(base + ".generic.mem", s.kind, s.placement, MemStyle::generic);
  dump_mem(base + ".memh.mem", s.kind, s.placement, MemStyle::memh);
  free_buffers();
  generic_as_vmem(base + ".generic.mem", base + ".generic.vmem");

  const std::string hex = base + ".hex -intel";
  const std::string srec = base + ".srec -motorola";
  const std::string memh = base + ".memh.mem -vmem";
  const std::string generic = base + ".generic.vmem -vmem";
  const auto bin_size = fs::file_size(base + ".bin");
  const std::string bin = base + ".bin -binary";

  if (fs::file_size(base + ".memh.mem") == 0) {
    // srecord refuses Intel HEX and VMem files without data, so the empty image
    // is checked through the S-records and the binary, and the rest byte for byte.
    sh("srec_info " + srec);
    sh("srec_info " + bin);
    sh("srec_cmp " + srec + " -fill 0xFF 0 1 " + bin);
    std::ifstream in(base + ".hex", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), ":00000001FF\r\n");
    return;
  }
  for (const std::string& file : {hex, srec, bin, memh, generic}) sh("srec_info " + file);
  sh("srec_cmp " + hex + " " + srec);
  sh("srec_cmp " + hex + " " + memh);
  sh("srec_cmp " + hex + " " + generic);
  // The binary starts at address 0 and fills its gaps.
  sh("srec_cmp " + hex + " -fill 0xFF 0 " + std::to_string(bin_size) + " " + bin);
}

INSTANTIATE_TEST_SUITE_P(Images, OracleTest, testing::ValuesIn(scenarios),
                         [](const testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

// The same checks on what the assembler itself writes for one source in every
// format it offers (-f letter, the extension the driver gives the file).
TEST(OracleProgram, EveryFormatOfOneSourceHoldsTheSameBytes) {
  voltax_test::ScratchDir dir("oracle_program");
  std::string source = "START:  MOV A, #1\n        LJMP FAR\n";
  for (int i = 0; i < 40; ++i) source += "        NOP\n";
  source += "FAR:    MOV R0, #30H\n        SJMP START\n        END\n";
  voltax_test::write_file("prog.asm", source);
  const struct {
    const char* letter;
    const char* file;
    const char* reader;
  } formats[] = {{"I", "prog.hex", "-intel"},
                 {"M", "prog.srec", "-motorola"},
                 {"B", "prog.bin", "-binary"},
                 {"V", "prog.mem", "-vmem"}};
  for (const auto& f : formats) {
    const auto run = voltax_test::run_voltax({"-q", std::string("-f") + f.letter, "prog.asm"});
    ASSERT_EQ(run.status, 0) << f.letter << run.out << run.err;
    ASSERT_TRUE(fs::exists(f.file)) << f.file;
    fs::rename(f.file, std::string("saved_") + f.file);
    sh(std::string("srec_info saved_") + f.file + " " + f.reader);
  }
  const auto run = voltax_test::run_voltax({"-q", "-fG", "prog.asm"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  generic_as_vmem("prog.mem", "generic.vmem");
  sh("srec_info generic.vmem -vmem");

  const std::string hex = "saved_prog.hex -intel";
  sh("srec_cmp " + hex + " saved_prog.srec -motorola");
  sh("srec_cmp " + hex + " saved_prog.mem -vmem");
  sh("srec_cmp " + hex + " generic.vmem -vmem");
  sh("srec_cmp " + hex + " -fill 0xFF 0 " + std::to_string(fs::file_size("saved_prog.bin")) +
     " saved_prog.bin -binary");
}

}  // namespace
