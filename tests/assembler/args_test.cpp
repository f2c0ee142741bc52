// The command line: every case prints the exact texts on standard output and
// ends with the documented status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "args.h"
#include "symbol.h"
#include "voltax_support.h"

using voltax_test::kBanner;
using voltax_test::run_voltax;
using voltax_test::RunResult;
using voltax_test::set_env;

namespace {

std::string usage_text() {
  RunResult run = run_voltax({"-q", "-h"});
  return run.out;
}

struct CommandCase {
  std::vector<std::string> args;
  std::string out;  // "<usage>" stands for the usage text
};

class CommandLine : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandLine, PrintsExactlyAndEndsWithZero) {
  const CommandCase& c = GetParam();
  RunResult run = run_voltax(c.args);
  std::string expected = c.out;
  size_t at = expected.find("<usage>");
  if (at != std::string::npos) expected.replace(at, 7, usage_text());
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(CommandCase{{}, kBanner + "<usage>"}, CommandCase{{"-h"}, kBanner + "<usage>"},
                      CommandCase{{"--help", "x.asm"}, kBanner + "<usage>"}, CommandCase{{"-q", "--version"}, ""},
                      CommandCase{{"--version"}, kBanner},
                      CommandCase{{"-q"}, "I/O ERROR: no source file specified!\n"},
                      CommandCase{{"-"}, "I/O ERROR: Unknown option: -\n"},
                      CommandCase{{"--bogus"}, "I/O ERROR: Unknown option: --bogus\n"},
                      CommandCase{{"--filetype=hex", "x.asm"}, "I/O ERROR: Unknown option: --filetype=hex\n"},
                      CommandCase{{"--Help"}, "I/O ERROR: Unknown option: --Help\n"},
                      CommandCase{{"-qz"}, "I/O ERROR: Unknown option: -z\n"},
                      CommandCase{{"-o"}, "I/O ERROR: No argument supplied with option: -o\n"},
                      CommandCase{{"-oq", "x.asm"}, "I/O ERROR: Option -o must be followed by it's argument\n"},
                      CommandCase{{"-qo", "-x"}, "I/O ERROR: No argument supplied with option: -qo\n"},
                      CommandCase{{"-D"}, "I/O ERROR: No argument supplied with option: -D\n"},
                      CommandCase{{"--outfile"}, "I/O ERROR: No argument supplied with option: --outfile\n"},
                      CommandCase{{"--outfile", "-q"}, "I/O ERROR: No argument supplied with option: --outfile\n"},
                      CommandCase{{"--mapfseg", "-5"}, "I/O ERROR: No argument supplied with option: --mapfseg\n"},
                      CommandCase{{"-I"}, "I/O ERROR: No argument supplied with option: -I\n"},
                      CommandCase{{"-qI", "-x"}, "I/O ERROR: No argument supplied with option: -qI\n"},
                      CommandCase{{"--include", "-x"}, "I/O ERROR: No argument supplied with option: --include\n"},
                      CommandCase{{"-f"}, "I/O ERROR: missing arguments: asm file"},
                      CommandCase{{"-fI"}, "I/O ERROR: missing arguments: asm file"},
                      CommandCase{{"-f", "I"}, "I/O ERROR: wrong file type ''\n"},
                      CommandCase{{"-fi", "x.asm"}, "I/O ERROR: wrong file type 'i'\n"},
                      CommandCase{{"-qfZ", "x.asm"}, "I/O ERROR: wrong file type 'Z'\n"},
                      CommandCase{{"--filetype"}, "I/O ERROR: missing argument for option --filetype\n"},
                      CommandCase{{"--filetype", "pdf"}, "I/O ERROR: wrong file type pdf\n"},
                      CommandCase{{"-lq", "x.asm"}, kBanner + "I/O ERROR: no source file specified!\n"},
                      CommandCase{{"--listfile", "--quiet"}, "I/O ERROR: no source file specified!\n"},
                      CommandCase{{"-x", "-c", "--max_errors", "3", "--listmac", "-W", "all"},
                                  kBanner + "I/O ERROR: no source file specified!\n"}));

TEST(Usage, IsTheDocumentedText) {
  std::string usage = usage_text();
  EXPECT_EQ(usage.substr(0, 41), "Usage: voltax [options] <file> [options]\n");
  EXPECT_NE(usage.find("\n   -D <symbol>[=<value>[:type]]\n                  : Define symbol optionally with value"
                       " and type\nMore Options:\n"),
            std::string::npos);
  EXPECT_NE(
      usage.find("   --mapfseg <offset>[:start]]\n                     : Remap FSEG location\n\n\nReport bugs to "),
      std::string::npos);
  EXPECT_EQ(std::count(usage.begin(), usage.end(), '\n'), 38);
}

// The settings record that a command line makes.
struct SettingsCase {
  std::vector<std::string> args;
  void (*check)(const AssemblerInfo&);
  std::string out = "";
};

class Settings : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(Settings, FollowTheOptions) {
  const SettingsCase& c = GetParam();
  std::vector<std::string> storage = {"voltax"};
  storage.insert(storage.end(), c.args.begin(), c.args.end());
  std::vector<char*> argv;
  for (auto& word : storage) argv.push_back(word.data());
  OptionTable* table = make_option_table();
  voltax_test::Console console;
  ASSERT_EQ(read_args(table, static_cast<int>(argv.size()), argv.data(), console.streams()), 1);
  std::optional<AssemblerInfo> info = get_info(table, console.streams());
  ASSERT_TRUE(info);
  EXPECT_EQ(console.out(), c.out);
  c.check(*info);
  free_args(table);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Settings,
    ::testing::Values(
        SettingsCase{{"x.asm"},
                     [](const AssemblerInfo& i) {
                       EXPECT_EQ(i.source_name, "x.asm");
                       EXPECT_EQ(i.file_type, FT_INTEL);
                       EXPECT_EQ(i.list_file, 0);
                       EXPECT_EQ(i.object_file, 1);
                       EXPECT_EQ(i.data_file, 1);
                       EXPECT_EQ(i.paging, 1);
                       EXPECT_EQ(i.verbosity, 1);
                       EXPECT_EQ(i.list_title, "Copyright (c) 2009 Orvex Corp.");
                       EXPECT_EQ(i.list_title.size(), 30u);
                     }},
        SettingsCase{{"first.asm", "second.asm"},
                     [](const AssemblerInfo& i) { EXPECT_EQ(i.source_name, "first.asm"); }},
        SettingsCase{{"-fI", "x.asm"}, [](const AssemblerInfo& i) { EXPECT_EQ(i.file_type, FT_INTEL); }},
        SettingsCase{{"-fM", "x.asm"}, [](const AssemblerInfo& i) { EXPECT_EQ(i.file_type, FT_MOTOROLA); }},
        SettingsCase{{"-fV", "x.asm"}, [](const AssemblerInfo& i) { EXPECT_EQ(i.file_type, FT_MEMH); }},
        SettingsCase{{"--filetype", "srec", "x.asm"},
                     [](const AssemblerInfo& i) { EXPECT_EQ(i.file_type, FT_MOTOROLA); }},
        SettingsCase{{"--filetype", "SREC", "x.asm"},
                     [](const AssemblerInfo& i) { EXPECT_EQ(i.file_type, FT_MOTOROLA); }},
        SettingsCase{{"--filetype", "Bin", "x.asm"}, [](const AssemblerInfo& i) { EXPECT_EQ(i.file_type, FT_BINARY); }},
        SettingsCase{{"-fO", "x.asm"},
                     [](const AssemblerInfo& i) {
                       EXPECT_EQ(i.omf_file, 1);
                       EXPECT_EQ(i.object_file, 2);
                     }},
        SettingsCase{{"-l", "out.lst", "x.asm"},
                     [](const AssemblerInfo& i) {
                       EXPECT_EQ(i.list_file, 3);
                       EXPECT_EQ(i.list_name, "out.lst");
                     }},
        SettingsCase{{"x.asm", "-l"},
                     [](const AssemblerInfo& i) {
                       EXPECT_EQ(i.list_file, 3);
                       EXPECT_EQ(i.list_name, "");
                     }},
        SettingsCase{{"--nolist", "x.asm", "-l"}, [](const AssemblerInfo& i) { EXPECT_EQ(i.list_file, 2); }},
        SettingsCase{{"-o", "a.hex", "x.asm"},
                     [](const AssemblerInfo& i) {
                       EXPECT_EQ(i.object_file, 3);
                       EXPECT_EQ(i.object_name, "a.hex");
                     }},
        SettingsCase{{"-o", "a.hex", "-o", "b.hex", "x.asm"},
                     [](const AssemblerInfo& i) { EXPECT_EQ(i.object_name, "b.hex"); }},
        SettingsCase{{"--noobject", "x.asm"},
                     [](const AssemblerInfo& i) {
                       EXPECT_EQ(i.object_file, 2);
                       EXPECT_EQ(i.data_file, 2);
                     }},
        SettingsCase{{"--nodata", "--nopaging", "x.asm"},
                     [](const AssemblerInfo& i) {
                       EXPECT_EQ(i.data_file, 2);
                       EXPECT_EQ(i.paging, 2);
                     }},
        SettingsCase{{"-g", "x.asm"},
                     [](const AssemblerInfo& i) {
                       EXPECT_EQ(i.debug_info, 3);
                       EXPECT_EQ(i.omf_file, 1);
                     }},
        SettingsCase{{"--omf-51", "a.omf", "x.asm"},
                     [](const AssemblerInfo& i) {
                       EXPECT_EQ(i.omf_file, 1);
                       EXPECT_EQ(i.omf_name, "a.omf");
                     }},
        SettingsCase{{"x.asm", "--omf-51", "-q"},
                     [](const AssemblerInfo& i) {
                       EXPECT_EQ(i.omf_file, 1);
                       EXPECT_EQ(i.omf_name, "");
                       EXPECT_EQ(i.verbosity, 0);
                     }},
        SettingsCase{{"--verbose", "-q", "x.asm"}, [](const AssemblerInfo& i) { EXPECT_EQ(i.verbosity, 0); }},
        SettingsCase{{"--verbose", "x.asm"}, [](const AssemblerInfo& i) { EXPECT_EQ(i.verbosity, 2); }},
        SettingsCase{{"-xcu", "--dptr", "-d", "f.dat", "x.asm"},
                     [](const AssemblerInfo& i) {
                       EXPECT_EQ(i.extmem, 1);
                       EXPECT_EQ(i.columns, 1);
                       EXPECT_EQ(i.unified, 1);
                       EXPECT_EQ(i.dptr_mode, 1);
                       EXPECT_EQ(i.data_name, "f.dat");
                     }},
        SettingsCase{{"--mapfseg", "0x100:-5", "x.asm"},
                     [](const AssemblerInfo& i) {
                       EXPECT_EQ(i.mapfseg_set, 3);
                       EXPECT_EQ(i.fseg_offset, 0x100);
                       EXPECT_EQ(i.fseg_start, 0);
                     },
                     "WARNING: FSEG start must be positive\n"},
        SettingsCase{{"--mapfseg", "200H:10", "x.asm"},
                     [](const AssemblerInfo& i) {
                       EXPECT_EQ(i.fseg_offset, 0x200);
                       EXPECT_EQ(i.fseg_start, 10);
                       EXPECT_EQ(i.fseg_physical, 0);
                     }},
        SettingsCase{{"--mapfseg", "physical:10H", "x.asm"},
                     [](const AssemblerInfo& i) {
                       EXPECT_EQ(i.fseg_physical, 3);
                       EXPECT_EQ(i.fseg_offset, 16);
                       EXPECT_EQ(i.fseg_start, 0);
                     }},
        SettingsCase{{"--mapfseg", "::", "x.asm"},
                     [](const AssemblerInfo& i) {
                       EXPECT_EQ(i.fseg_offset, 0);
                       EXPECT_EQ(i.fseg_start, 0);
                     }},
        SettingsCase{{"--mapfseg", "17q", "x.asm"}, [](const AssemblerInfo& i) { EXPECT_EQ(i.fseg_offset, 15); }}));

TEST(RadixSscanf, ReadsEveryNotation) {
  struct {
    const char* text;
    int32_t value;
  } const cases[] = {{"100", 100}, {"  0x1F", 31}, {"017", 15}, {"1FH", 31}, {"1fh", 31},
                     {"17o", 15},  {"17Q", 15},    {"0", 0},    {"-5", -5},  {"12", 12}};
  for (const auto& c : cases) EXPECT_EQ(radix_sscanf(c.text), c.value) << c.text;
}

TEST(Environment, IncludeDirectoriesComeBeforeThoseOfTheCommandLine) {
  set_env("VOLTAXINC", "envA;envB\r");
  OptionTable* table = make_option_table();
  load_environment(table);
  char w0[] = "voltax", w1[] = "-I", w2[] = "cmd1;cmd2";
  char* argv[] = {w0, w1, w2};
  ASSERT_EQ(read_args(table, 3, argv), 1);
  const auto& list = table->entries[OPT_INCLUDE].list;
  ASSERT_EQ(list.size(), 4u);
  EXPECT_STREQ(list[0], "envA");
  EXPECT_STREQ(list[1], "envB\r");
  EXPECT_STREQ(list[2], "cmd1");
  EXPECT_STREQ(list[3], "cmd2");
  free_args(table);
  set_env("VOLTAXINC", "only\n");
  table = make_option_table();
  load_environment(table);
  ASSERT_EQ(table->entries[OPT_INCLUDE].list.size(), 1u);
  EXPECT_STREQ(table->entries[OPT_INCLUDE].list[0], "only");
  free_args(table);
  set_env("VOLTAXINC", "");
}

}  // namespace
