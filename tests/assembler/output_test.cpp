// Output files: each is written whole or not at all. One the run could not write is
// reported with its name and the system's reason, ends the run with status 2, and
// leaves what its name held; nothing voltax did not create is removed or replaced.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "file_identity.h"
#include "voltax_child.h"
#include "voltax_support.h"

namespace {

namespace fs = std::filesystem;
using voltax_test::read_file;
using voltax_test::run_voltax;
using voltax_test::RunResult;
using voltax_test::ScratchDir;
using voltax_test::write_file;

// Code and flash data, enough code that every code output passes a 4 KB size limit.
std::string source() {
  std::string text = " fseg\n db 1, 2, 3\n cseg\n";
  for (int i = 0; i < 300; ++i) text += " db 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16\n";
  return text + " end\n";
}

const char kOld[] = "what the name held before\n";

// Code of 64 KB, whose object file is more than a pipe holds.
std::string large_source() {
  return " rept 4096\n db 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16\n endm\n end\n";
}

// The temporary files a run left anywhere in the scratch folder.
std::vector<std::string> leftovers() {
  std::vector<std::string> found;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator("."))
    if (entry.path().extension() == ".tmp") found.push_back(entry.path().string());
  return found;
}

// A stand-in for the file system that refuses to make files in the folder ro/, as the
// system refuses a read-only folder, on any system and to any user: the reporting of the
// refusal, apart from the permissions that give it.
std::unique_ptr<OutputFile> open_refusing_ro_folder(const std::string& name, const ReadFiles& read, TClock& clock,
                                                    std::string& reason) {
  if (name.rfind("ro/", 0) == 0) {
    reason = std::strerror(EACCES);
    return nullptr;
  }
  return open_output_on_disk(name, read, clock, reason);
}

bool stand_in_refusing_ro_folder() {
  fs::create_directories("ro");
  voltax_test::environment().files.open = open_refusing_ro_folder;
  return true;
}

#ifndef _WIN32
// A folder the run may not create files in (Windows ignores a folder's read-only attribute).
bool make_read_only_folder() {
  fs::create_directories("ro");
  fs::permissions("ro", fs::perms::owner_read | fs::perms::owner_exec);
  return true;
}
#endif

// A file that may not be written is not replaced either.
bool make_read_only_file() {
  write_file("t.hex", kOld);
  fs::permissions("t.hex", fs::perms::owner_read);
  return true;
}

// The run's file system on disk again, and the folder and file writable, whatever a case did.
struct DiskFiles {
  ~DiskFiles() {
    voltax_test::environment().files.open = open_output_on_disk;
    std::error_code ignored;
    fs::permissions("ro", fs::perms::owner_all, ignored);
    fs::permissions("t.hex", fs::perms::owner_all, ignored);
  }
};

#ifndef _WIN32
// In a run's child: the user nobody, with no group of root's; false, with the reason on
// standard error, when the system refuses.
bool become_nobody() {
  const passwd* nobody = getpwnam("nobody");
  if (nobody && setgroups(0, nullptr) == 0 && setgid(nobody->pw_gid) == 0 && setuid(nobody->pw_uid) == 0) return true;
  std::fputs(nobody ? std::strerror(errno) : "no user nobody", stderr);
  return false;
}

// The run under a file size limit: a write past it fails, as one on a full disk does.
RunResult run_limited(const std::vector<std::string>& args) {
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limited = saved;
  limited.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &limited);
  RunResult run = run_voltax(args);
  setrlimit(RLIMIT_FSIZE, &saved);
  return run;
}

// A device that refuses every write, as /dev/full does, made in the scratch folder: a
// fault must never reach the machine's own device. Only root may make one.
bool make_full_device() { return mknod("full", S_IFCHR | 0666, makedev(1, 7)) == 0; }
#endif

// Setups of the scratch folder; false where this machine cannot make it (the row is left out).
bool nothing() { return true; }

std::function<bool()> holding(const std::string& name) {
  return [name] {
    write_file(name, kOld);
    return true;
  };
}

struct FailureCase {
  const char* what;
  std::vector<std::string> args;  // after "-q t.asm"
  const char* name;               // the output that fails
  const char* reason;             // the system's text, none for a writer's refusal
  const char* complaint;          // the line that names the file
  bool on_standard_output;        // the complaint's stream (standard error otherwise)
  std::function<bool()> setup = nothing;
  bool size_limited = false;
  const char* held = nullptr;  // what the name holds after the run, when checked
};

// The case run in a fresh scratch folder through `run`: the failure reported with the name
// and the system's reason, and what the name held still there.
void check_failure(const FailureCase& c, RunResult (*run_with)(const std::vector<std::string>&)) {
  SCOPED_TRACE(c.what);
  ScratchDir dir("output_failure");
  DiskFiles restore;
  write_file("t.asm", source());
  if (!c.setup()) return;
  std::vector<std::string> args = {"-q", "t.asm"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  RunResult run = run_with(args);
  EXPECT_EQ(run.status, 2);
  const std::string& complaints = c.on_standard_output ? run.out : run.err;
  EXPECT_NE(complaints.find(c.complaint), std::string::npos) << complaints;
  if (c.reason) {
    EXPECT_NE(run.err.find(std::string("I/O ERROR: ") + c.reason + "\n"), std::string::npos) << run.err;
  }
  if (c.held) {
    EXPECT_EQ(read_file(c.name), c.held);
  }
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
#ifndef _WIN32
  if (fs::is_directory("real")) {
    EXPECT_TRUE(fs::is_symlink("link.hex"));
    EXPECT_EQ(fs::read_symlink("link.hex"), "real/t.hex");
  }
  if (std::string(c.name) == "full") {
    EXPECT_TRUE(fs::is_character_file("full"));
  }
#endif
}

TEST(OutputFiles, AFileThatCannotBeWrittenIsReportedAndLeavesWhatItsNameHeld) {
  const char* const missing = "No such file or directory";
  const std::vector<FailureCase> cases = {
      {.what = "missing folder, object",
       .args = {"-o", "none/t.hex"},
       .name = "none/t.hex",
       .reason = missing,
       .complaint = "ERROR: Could not open none/t.hex for writing!\n",
       .on_standard_output = false},
      {.what = "missing folder, list",
       .args = {"-l", "none/t.lst"},
       .name = "none/t.lst",
       .reason = missing,
       .complaint = "ERROR: could not open none/t.lst for writing\n",
       .on_standard_output = false},
      {.what = "missing folder, flash data",
       .args = {"-d", "none/t.dat"},
       .name = "none/t.dat",
       .reason = missing,
       .complaint = "ERROR: Could not open none/t.dat for writing!\n",
       .on_standard_output = false},
      {.what = "missing folder, memory dump",
       .args = {"--filetype", "GENERIC", "-o", "none/t.mem"},
       .name = "none/t.mem",
       .reason = missing,
       .complaint = "ERROR: Could not open none/t.mem for writing!\n",
       .on_standard_output = true},
      {.what = "missing folder, OMF-51",
       .args = {"--omf-51", "none/t.omf"},
       .name = "none/t.omf",
       .reason = missing,
       .complaint = "ERROR: Could not open none/t.omf for writing!\n",
       .on_standard_output = true},
      // With -fO the object file is the OMF file, which -o names.
      {.what = "missing folder, the OMF-51 object file",
       .args = {"-fO", "-o", "none/t.omf"},
       .name = "none/t.omf",
       .reason = missing,
       .complaint = "ERROR: Could not open none/t.omf for writing!\n",
       .on_standard_output = true},
      {.what = "a folder a stand-in file system refuses",
       .args = {"-o", "ro/t.hex"},
       .name = "ro/t.hex",
       .reason = "Permission denied",
       .complaint = "ERROR: Could not open ro/t.hex for writing!\n",
       .on_standard_output = false,
       .setup = stand_in_refusing_ro_folder},
      // The writer refuses: a flash-data address beyond 24 bits has no S-record.
      {.what = "addresses beyond 24 bits",
       .args = {"--filetype", "SREC", "--mapfseg", "0x1000000"},
       .name = "t.dat.srec",
       .reason = nullptr,
       .complaint = "ERROR: Addresses beyond 24 bits, t.dat.srec not written!\n",
       .on_standard_output = true,
       .setup = holding("t.dat.srec"),
       .held = kOld},
      {.what = "a record that starts within 24 bits and runs past them",
       .args = {"--filetype", "SREC", "--mapfseg", "0FFFFFEh"},
       .name = "t.dat.srec",
       .reason = nullptr,
       .complaint = "ERROR: Addresses beyond 24 bits, t.dat.srec not written!\n",
       .on_standard_output = true,
       .setup = holding("t.dat.srec"),
       .held = kOld},
      {.what = "the same in a unified file",
       .args = {"-u", "--filetype", "SREC", "--mapfseg", "0FFFFFEh"},
       .name = "t.srec",
       .reason = nullptr,
       .complaint = "ERROR: Addresses beyond 24 bits, t.srec not written!\n",
       .on_standard_output = true,
       .setup = holding("t.srec"),
       .held = kOld},
      // A unified file would hold two bytes for one address: refused, whatever its format.
      {.what = "code and flash data at one address, Intel HEX",
       .args = {"-u", "--mapfseg", "10h"},
       .name = "t.hex",
       .reason = nullptr,
       .complaint = "ERROR: Code and flash data both at address 0010H, t.hex not written!\n",
       .on_standard_output = false,
       .setup = holding("t.hex"),
       .held = kOld},
      {.what = "code and flash data at one address, binary",
       .args = {"-u", "--filetype", "BIN", "--mapfseg", "10h"},
       .name = "t.bin",
       .reason = nullptr,
       .complaint = "ERROR: Code and flash data both at address 0010H, t.bin not written!\n",
       .on_standard_output = true,
       .setup = holding("t.bin"),
       .held = kOld},
#ifndef _WIN32
      {.what = "size limit, object",
       .args = {},
       .name = "t.hex",
       .reason = "File too large",
       .complaint = "ERROR: Could not write t.hex!\n",
       .on_standard_output = false,
       .setup = holding("t.hex"),
       .size_limited = true,
       .held = kOld},
      {.what = "size limit, list",
       .args = {"-l"},
       .name = "t.lst",
       .reason = "File too large",
       .complaint = "ERROR: could not write t.lst\n",
       .on_standard_output = false,
       .setup = holding("t.lst"),
       .size_limited = true,
       .held = kOld},
      {.what = "size limit, binary",
       .args = {"--filetype", "BIN"},
       .name = "t.bin",
       .reason = "File too large",
       .complaint = "ERROR: Could not write t.bin!\n",
       .on_standard_output = true,
       .setup = holding("t.bin"),
       .size_limited = true,
       .held = kOld},
      // The file the link leads to keeps what it held, and the link stays (checked below).
      {.what = "size limit through a symbolic link",
       .args = {"-o", "link.hex"},
       .name = "real/t.hex",
       .reason = "File too large",
       .complaint = "ERROR: Could not write link.hex!\n",
       .on_standard_output = false,
       .setup =
           [] {
             fs::create_directories("real");
             write_file("real/t.hex", kOld);
             fs::create_symlink("real/t.hex", "link.hex");
             return true;
           },
       .size_limited = true,
       .held = kOld},
      // The device stays (checked below).
      {.what = "full device",
       .args = {"-o", "full"},
       .name = "full",
       .reason = "No space left on device",
       .complaint = "ERROR: Could not write full!\n",
       .on_standard_output = false,
       .setup = make_full_device},
#endif
  };
  for (const FailureCase& c : cases) {
#ifndef _WIN32
    check_failure(c, c.size_limited ? run_limited : run_voltax);
#else
    check_failure(c, run_voltax);
#endif
  }
}

#ifndef _WIN32
// Why a refused permission cannot be shown here; empty when it can. Root may write
// anything: its runs are made as the user nobody, when this system lets root become it.
std::string why_permissions_cannot_refuse() {
  if (geteuid() != 0) return "";
  if (!getpwnam("nobody")) return "running as root, and there is no user nobody to run as";
  voltax_test::ChildRun probe = voltax_test::run_in_child({"--version"}, become_nobody);
  if (probe.status == 125) return "running as root, and cannot run as the user nobody: " + probe.err;
  return "";
}

// The run as the user nobody, whose the scratch folder and its files are made first.
RunResult run_as_nobody(const std::vector<std::string>& args) {
  const passwd* nobody = getpwnam("nobody");
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator("."))
    (void)!lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid);
  (void)!lchown(".", nobody->pw_uid, nobody->pw_gid);
  voltax_test::ChildRun run = voltax_test::run_in_child(args, become_nobody);
  return {run.status, run.out, run.err};
}
#endif

// A folder or a file its user may not write: the system's own refusal, reported. Where the
// tests run as root, the runs are made as an unprivileged user.
TEST(OutputFiles, AFolderOrFileWithoutWritePermissionIsReported) {
  std::vector<FailureCase> cases = {
#ifndef _WIN32
      {.what = "read-only folder",
       .args = {"-o", "ro/t.hex"},
       .name = "ro/t.hex",
       .reason = "Permission denied",
       .complaint = "ERROR: Could not open ro/t.hex for writing!\n",
       .on_standard_output = false,
       .setup = make_read_only_folder},
#endif
      {.what = "read-only file",
       .args = {},
       .name = "t.hex",
       .reason = "Permission denied",
       .complaint = "ERROR: Could not open t.hex for writing!\n",
       .on_standard_output = false,
       .setup = make_read_only_file,
       .held = kOld},
  };
#ifndef _WIN32
  const std::string why_not = why_permissions_cannot_refuse();
  if (!why_not.empty()) GTEST_SKIP() << why_not;
  for (const FailureCase& c : cases) check_failure(c, geteuid() == 0 ? run_as_nobody : run_voltax);
#else
  for (const FailureCase& c : cases) check_failure(c, run_voltax);
#endif
}

constexpr const char* kNopHex = ":0100000000FF\r\n:00000001FF\r\n";

struct PlaceCase {
  const char* what;
  const char* output;           // the name given with -o
  std::function<bool()> setup;  // false where this machine cannot make it
  std::function<void()> check;  // what stands after the run
};

// A file written whole takes the place its name gives: a plain file's place (keeping its
// permissions), through a symbolic link the linked file's, a device's or a pipe's only by
// being written through it.
TEST(OutputFiles, AWholeFileTakesThePlaceItsNameGives) {
  const std::vector<PlaceCase> cases = {
      {"an existing file", "t.hex", holding("t.hex"), [] { EXPECT_EQ(read_file("t.hex"), kNopHex); }},
#ifdef _WIN32
      {"the null device", "NUL", nothing, [] { EXPECT_FALSE(fs::exists("t.hex")); }},
#else
      {"an existing file's permissions", "t.hex",
       [] {
         write_file("t.hex", kOld);
         fs::permissions("t.hex", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
         return true;
       },
       [] {
         EXPECT_EQ(fs::status("t.hex").permissions(),
                   fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
       }},
      {"a symbolic link", "link.hex",
       [] {
         fs::create_directories("real");
         write_file("real/t.hex", kOld);
         fs::create_symlink("real/t.hex", "link.hex");
         return true;
       },
       [] {
         EXPECT_EQ(read_file("real/t.hex"), kNopHex);
         EXPECT_EQ(fs::read_symlink("link.hex"), "real/t.hex");
       }},
      {"a link to a file not made yet", "link.hex",
       [] {
         fs::create_directories("real");
         fs::create_symlink("../real/new.hex", "real/link.hex");
         fs::create_symlink("real/link.hex", "link.hex");
         return true;
       },
       [] {
         EXPECT_EQ(read_file("real/new.hex"), kNopHex);
         EXPECT_TRUE(fs::is_symlink("link.hex"));
         EXPECT_TRUE(fs::is_symlink("real/link.hex"));
       }},
#endif
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir("output_place");
    write_file("t.asm", " nop\n end\n");
    if (!c.setup()) continue;
    RunResult run = run_voltax({"-q", "t.asm", "-o", c.output});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    c.check();
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
  }
}

// With -fO the object file is the OMF file: -o names it, and the name derived from the source,
// which may hold a file the user keeps, is left alone.
TEST(OutputFiles, TheOmfObjectFileTakesTheNameGivenToO) {
  ScratchDir dir("output_omf_named");
  write_file("t.asm", " nop\n end\n");
  write_file("t.omf", kOld);
  RunResult run = run_voltax({"-q", "-fO", "-o", "named.omf", "t.asm"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read_file("t.omf"), kOld);
  const std::string omf = read_file("named.omf");
  ASSERT_FALSE(omf.empty());
  EXPECT_EQ(omf[0], '\x02') << "a module header record first";
  EXPECT_FALSE(fs::exists("named.hex"));
}

// A flash data file the command line names holds this run's flash data in every format, an
// empty object (as the object file of an empty program is) when there is none: never what the
// name held before. Without a name and without flash data no file is written.
TEST(OutputFiles, AFlashDataFileTheCommandLineNamesHoldsThisRunsFlashData) {
  const char* const kNoFlashData = " nop\n end\n";
  const char* const kFlashData = " fseg\n db 1\n end\n";
  const struct {
    const char* what;
    const char* text;
    std::vector<std::string> args;  // after "-q t.asm"
    const char* name;               // the flash data file, holding kOld before the run
    std::string held;               // what it holds after the run
  } cases[] = {
      {"Intel HEX", kNoFlashData, {"-d", "out.dat"}, "out.dat", ":00000001FF\r\n"},
      {"Intel HEX, a chip with flash data at its ERAM size",
       "$DEVICE(KV390)\n nop\n end\n",
       {"-d", "out.dat"},
       "out.dat",
       ":00000001FF\r\n"},
      {"Intel HEX, a chip without flash data",
       kNoFlashData,
       {"--target", "KV300", "-d", "out.dat"},
       "out.dat",
       ":00000001FF\r\n"},
      {"Intel HEX by its name",
       kNoFlashData,
       {"--filetype", "HEX", "--datafile", "out.dat"},
       "out.dat",
       ":00000001FF\r\n"},
      {"S-records", kNoFlashData, {"-fM", "-d", "out.dat"}, "out.dat", "S0030000FC\r\nS5030000FC\r\nS9030000FC\r\n"},
      {"binary", kNoFlashData, {"-fB", "-d", "out.dat"}, "out.dat", "\xFF"},
      {"generic memory dump", kNoFlashData, {"-fG", "-d", "out.dat"}, "out.dat", ""},
      {"memory dump", kNoFlashData, {"--filetype", "MEMH", "-d", "out.dat"}, "out.dat", ""},
      {"with flash data", kFlashData, {"-d", "out.dat"}, "out.dat", ":0100000001FE\r\n:00000001FF\r\n"},
      {"with flash data, memory dump", kFlashData, {"-fV", "-d", "out.dat"}, "out.dat", "@0000 01\r\n"},
      {"not named", kNoFlashData, {}, "t.dat.hex", kOld},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir("output_named_data");
    write_file("t.asm", c.text);
    write_file(c.name, kOld);
    std::vector<std::string> args = {"-q", "t.asm"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult run = run_voltax(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out + run.err, "");
    EXPECT_EQ(read_file(c.name), c.held);
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
  }
}

// Every plain file in the scratch folder, by name, with what it holds.
std::map<std::string, std::string> folder_contents() {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator("."))
    if (entry.is_regular_file()) files[entry.path().generic_string()] = read_file(entry.path());
  return files;
}

const char kWithInclude[] = " $include(inc.inc)\n fseg\n db 1\n cseg\n nop\n end\n";
// Pass 1 does not know the symbol yet and skips the include; pass 2 reads it.
const char kIncludeInPass2[] = " if later\n $include(inc.inc)\n endif\nlater equ 1\n nop\n end\n";

struct SameFileCase {
  const char* what;
  std::vector<std::string> args;  // after "-q <source>"
  const char* refusal;            // the line that names both files
  const char* source = "t.asm";
  const char* text = kWithInclude;
  std::function<void()> setup = [] {};
};

// A name as a case spells it: "<here>" stands for the scratch folder's full path, "<short>"
// for the short form of the source's name (Windows).
std::string spelled(std::string text, [[maybe_unused]] const std::string& source) {
  const std::pair<std::string, std::string> marks[] = {
      {"<here>", fs::current_path().string()},
#ifdef _WIN32
      {"<short>",
       [&] {
         char short_form[MAX_PATH];
         const DWORD length = GetShortPathNameA(source.c_str(), short_form, sizeof short_form);
         return length > 0 && length < sizeof short_form ? std::string(short_form, length) : source;
       }()},
#endif
  };
  for (const auto& [mark, spelling] : marks)
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + spelling.size()))
      text.replace(at, mark.size(), spelling);
  return text;
}

// An output that would take the place of a file the run reads, or of another output, is
// refused before anything is written, however the names spell the file.
TEST(OutputFiles, AnOutputThatIsAFileTheRunReadsOrWritesIsRefusedAndNothingIsWritten) {
  const std::vector<SameFileCase> cases = {
      {"the object file is the source",
       {"-o", "t.asm"},
       "The object file t.asm is the same file as the source file t.asm"},
      {"the list file is the source", {"-l", "t.asm"}, "The list file t.asm is the same file as the source file t.asm"},
      {"the object file is an include file",
       {"-o", "inc.inc"},
       "The object file inc.inc is the same file as the include file inc.inc"},
      {"an include file only pass 2 reads",
       {"-l", "-o", "inc.inc"},
       "The object file inc.inc is the same file as the include file inc.inc",
       "t.asm",
       kIncludeInPass2},
      {"the list file is an include only pass 2 reads, whose line too long ends the run",
       {"-l", "inc.inc"},
       "The list file inc.inc is the same file as the include file inc.inc",
       "t.asm",
       kIncludeInPass2,
       [] { write_file("inc.inc", " nop\n" + std::string(17000, 'x') + "\n"); }},
      {"the object file's default name is the source's",
       {},
       "The object file prog.hex is the same file as the source file prog.hex",
       "prog.hex"},
      {"the object and list files, spelt apart",
       {"-o", "./x.hex", "-l", "x.hex"},
       "The object file ./x.hex is the same file as the list file x.hex"},
      {"the object and flash data files",
       {"-o", "y.hex", "-d", "y.hex"},
       "The flash data file y.hex is the same file as the object file y.hex"},
      // A named flash data file is written without flash data too.
      {"the object and flash data files, without flash data",
       {"-o", "y.hex", "-d", "y.hex"},
       "The flash data file y.hex is the same file as the object file y.hex",
       "t.asm",
       " nop\n end\n"},
      {"the object and OMF files",
       {"-o", "q.hex", "--omf-51", "q.hex"},
       "The OMF file q.hex is the same file as the object file q.hex"},
      {"the flash data file's derived name",
       {"-l", "t.dat.hex"},
       "The flash data file t.dat.hex is the same file as the list file t.dat.hex"},
#ifdef _WIN32
      {"the object and list files in another case",
       {"-o", "X.HEX", "-l", "x.hex"},
       "The object file X.HEX is the same file as the list file x.hex"},
      // The system's device names lead to a drive's files as its plain names do.
      {"the object file is the source, named in the device namespace",
       {"-o", "\\\\.\\<here>\\t.asm"},
       "The object file \\\\.\\<here>\\t.asm is the same file as the source file t.asm"},
      {"the list file is an include file, named in the device namespace",
       {"-l", "\\\\.\\<here>\\inc.inc"},
       "The list file \\\\.\\<here>\\inc.inc is the same file as the include file inc.inc"},
      {"the object file and a list file named in the device namespace",
       {"-o", "x.hex", "-l", "\\\\.\\<here>\\x.hex"},
       "The object file x.hex is the same file as the list file \\\\.\\<here>\\x.hex"},
      {"the object file is the source, named in the device namespace with forward slashes and a folder left",
       {"-o", "//./<here>/none/../t.asm"},
       "The object file //./<here>/none/../t.asm is the same file as the source file t.asm"},
      {"the object file is the source, named as the system takes names as they stand",
       {"-o", "\\\\?\\<here>\\t.asm"},
       "The object file \\\\?\\<here>\\t.asm is the same file as the source file t.asm"},
      {"the object file is the source, by its short name",
       {"-o", "<short>"},
       "The object file <short> is the same file as the source file averylongsourcename.asm",
       "averylongsourcename.asm"},
      {"the object file is the source, from the working folder",
       {"-o", ".\\t.asm"},
       "The object file .\\t.asm is the same file as the source file t.asm"},
      // Through the root of the system's objects a name may lead anywhere: it is not opened.
      {"a name through the object namespace's root",
       {"-o", "\\\\.\\GLOBALROOT\\??\\<here>\\t.asm"},
       "Cannot tell which file the object file \\\\.\\GLOBALROOT\\??\\<here>\\t.asm is"},
      // The system drops the dots and blanks that end a name.
      {"the object and list files, one name ending in a dot",
       {"-o", "x.hex", "-l", "x.hex."},
       "The object file x.hex is the same file as the list file x.hex."},
      {"the object and OMF files, one name ending in a blank",
       {"-o", "x.hex ", "--omf-51", "x.hex"},
       "The OMF file x.hex is the same file as the object file x.hex "},
#else
      {"the source through a symbolic link",
       {"-o", "src.lnk"},
       "The object file src.lnk is the same file as the source file t.asm",
       "t.asm",
       kWithInclude,
       [] { fs::create_symlink("t.asm", "src.lnk"); }},
#endif
  };
  for (const SameFileCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir("output_same");
    write_file(c.source, c.text);
    write_file("inc.inc", " nop\n");
    c.setup();
    const std::map<std::string, std::string> before = folder_contents();
    std::vector<std::string> args = {"-q", c.source};
    for (const std::string& arg : c.args) args.push_back(spelled(arg, c.source));
    RunResult run = run_voltax(args);
    EXPECT_EQ(run.status, 2);
    const std::string refusal = "FATAL ERROR: " + spelled(c.refusal, c.source) + ", no file written.\n";
    EXPECT_NE(run.err.find(refusal), std::string::npos) << run.err;
    EXPECT_EQ(folder_contents(), before);
  }
}

// A run's new file is removed by the next run writing in its folder once no run holds it: an
// output by such a name would be lost after the run said it was written. It is refused before
// anything is written.
TEST(OutputFiles, AnOutputNamedAsARunsNewFileIsRefused) {
  struct {
    const char* what;
    std::vector<std::string> args;  // after "-q t.asm"
    const char* refused;            // the output's role and name
    std::function<void()> setup = [] {};
  } const cases[] = {
      {"the list file", {"-l", "voltax-unfinished-0.tmp", "-o", "s.hex"}, "list file voltax-unfinished-0.tmp"},
      {"the object file, another number", {"-o", "voltax-unfinished-99.tmp"}, "object file voltax-unfinished-99.tmp"},
      {"in another folder",
       {"-o", "sub/voltax-unfinished-1.tmp"},
       "object file sub/voltax-unfinished-1.tmp",
       [] { fs::create_directory("sub"); }},
      // A Windows run removes such a name in any case of its letters, under Wine too.
      {"in another case", {"-o", "VOLTAX-Unfinished-2.TMP"}, "object file VOLTAX-Unfinished-2.TMP"},
      {"in capitals", {"-o", "VOLTAX-UNFINISHED-3.TMP"}, "object file VOLTAX-UNFINISHED-3.TMP"},
      {"the list file in another case",
       {"-l", "Voltax-Unfinished-0.tmp", "-o", "s.hex"},
       "list file Voltax-Unfinished-0.tmp"},
      {"the flash data file in another case",
       {"-d", "voltax-unfinished-42.TMP"},
       "flash data file voltax-unfinished-42.TMP"},
      {"the OMF file in another case", {"--omf-51", "VOLTAX-UNFINISHED-7.tmp"}, "OMF file VOLTAX-UNFINISHED-7.tmp"},
#ifndef _WIN32
      {"a link to such a name in another case",
       {"-o", "t.hex"},
       "object file t.hex",
       [] { fs::create_symlink("Voltax-Unfinished-4.TMP", "t.hex"); }},
      {"a link to such a name",
       {"-o", "t.hex"},
       "object file t.hex",
       [] { fs::create_symlink("voltax-unfinished-3.tmp", "t.hex"); }},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir("output_unfinished_name");
    write_file("t.asm", " nop\n end\n");
    c.setup();
    const std::map<std::string, std::string> before = folder_contents();
    std::vector<std::string> args = {"-q", "t.asm"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult run = run_voltax(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, std::string("FATAL ERROR: The ") + c.refused +
                           " is named as voltax names its unfinished files, no file written.\n");
    EXPECT_EQ(folder_contents(), before);
  }
  ScratchDir dir("output_unfinished_name");
  write_file("t.asm", " nop\n end\n");
  RunResult run = run_voltax({"-q", "t.asm", "-o", "voltax-unfinished-100.tmp"});
  EXPECT_EQ(run.status, 0) << "a number voltax does not give: " << run.err;
}

// A file the run reads by such a name would be removed by the first output the run makes, as
// an ended run's leftover: it is refused, and kept, before anything is written.
TEST(OutputFiles, AnInputNamedAsARunsNewFileIsRefusedAndKept) {
  struct {
    const char* what;
    std::vector<std::string> args;
    const char* refused;  // the input's role and name
  } const cases[] = {
      {"the source", {"-q", "voltax-unfinished-3.tmp"}, "source file voltax-unfinished-3.tmp"},
      {"the source in capitals", {"-q", "VOLTAX-UNFINISHED-4.TMP"}, "source file VOLTAX-UNFINISHED-4.TMP"},
      {"an include", {"-q", "inc.asm"}, "include file voltax-unfinished-5.tmp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir("input_unfinished_name");
    write_file(c.args.back(), " nop\n end\n");
    write_file("inc.asm", "$INCLUDE(voltax-unfinished-5.tmp)\n nop\n end\n");
    write_file("voltax-unfinished-5.tmp", "x equ 1\n");
    const std::map<std::string, std::string> before = folder_contents();
    RunResult run = run_voltax(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, std::string("FATAL ERROR: The ") + c.refused +
                           " is named as voltax names its unfinished files, no file written.\n");
    EXPECT_EQ(folder_contents(), before);
  }
}

// So is such a file reached by another name, whichever name the run read it by first.
TEST(OutputFiles, AnInputReachedByAnotherNameIsRefusedByTheNameOfItsFile) {
  struct {
    const char* what;
    const char* source;   // t.asm's text
    const char* refused;  // the input's role and name
  } const cases[] = {
#ifdef _WIN32
      // The system takes the dots and blanks off a name's end.
      {"a name with a dot after it", "$INCLUDE(voltax-unfinished-5.tmp.)\n nop\n end\n",
       "include file voltax-unfinished-5.tmp."},
#else
      {"a link to it", "$INCLUDE(link.inc)\n nop\n end\n", "include file link.inc"},
      {"a link to it first, then its name", "$INCLUDE(link.inc)\n$INCLUDE(voltax-unfinished-5.tmp)\n nop\n end\n",
       "include file link.inc"},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir("input_unfinished_reached");
    write_file("t.asm", c.source);
    write_file("voltax-unfinished-5.tmp", " nop\n");
#ifndef _WIN32
    fs::create_symlink("voltax-unfinished-5.tmp", "link.inc");
#endif
    const std::map<std::string, std::string> before = folder_contents();
    RunResult run = run_voltax({"-q", "t.asm"});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.starts_with(std::string("FATAL ERROR: The ") + c.refused + " is the file ")) << run.err;
    EXPECT_TRUE(
        run.err.ends_with("voltax-unfinished-5.tmp, named as voltax names its unfinished files, no file written.\n"))
        << run.err;
    EXPECT_EQ(folder_contents(), before);
  }
}

// Nor is a file the run reads removed as a leftover where no name the run gave tells it: one
// of its hard links is named so.
TEST(OutputFiles, AFileTheRunReadsIsNeverRemovedAsALeftover) {
  struct {
    const char* what;
    const char* source;  // t.asm's text
    int status;
    const char* err;
  } const cases[] = {
      {"read by its other name", "$INCLUDE(h.inc)\n nop\n end\n", 0, ""},
      {"read by its other name, then by its own", "$INCLUDE(h.inc)\n$INCLUDE(voltax-unfinished-5.tmp)\n nop\n end\n", 2,
       "FATAL ERROR: The include file voltax-unfinished-5.tmp is named as voltax names its unfinished files, no file "
       "written.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir("input_unfinished_linked");
    write_file("t.asm", c.source);
    write_file("voltax-unfinished-5.tmp", " nop\n");
    fs::create_hard_link("voltax-unfinished-5.tmp", "h.inc");
    RunResult run = run_voltax({"-q", "t.asm", "-l"});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(read_file("voltax-unfinished-5.tmp"), " nop\n");
  }
}

// Outputs that replace nothing stand beside each other: a device takes them all, and a flash
// data file's derived name is not written without flash data.
TEST(OutputFiles, OutputsThatReplaceNothingAreNotRefused) {
  struct {
    const char* what;
    const char* text;
    std::vector<std::string> args;
  } const cases[] = {
#ifdef _WIN32
      {"the null device", kWithInclude, {"-o", "NUL", "-l", "\\\\.\\NUL", "--omf-51", "NUL"}},
#else
      {"the null device", kWithInclude, {"-o", "/dev/null", "-l", "/dev/null", "--omf-51", "/dev/null"}},
#endif
      {"no flash data", " nop\n end\n", {"-o", "t.dat.hex"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir("output_apart");
    write_file("t.asm", c.text);
    write_file("inc.inc", " nop\n");
    std::vector<std::string> args = {"-q", "t.asm"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult run = run_voltax(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
  }
}

// A source that waits in pass 2 for an include nothing ever writes to (pass 1 skips it).
std::string waiting_in_pass2(const std::string& include) {
  return " if later\n $include(" + include + ")\n endif\nlater equ 1\n nop\n end\n";
}

// A run of its own process in the scratch folder, which waits in pass 2 (its list file begun)
// until it is ended as a killed program ends: nothing of it cleans up.
class RunWaitingInPass2 {
 public:
  explicit RunWaitingInPass2(const std::vector<std::string>& args) {
#ifdef _WIN32
    const std::string include = "\\\\.\\pipe\\voltax_pass2_" + std::to_string(test_support::process_id());
    pipe_ =
        CreateNamedPipeA(include.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    write_file("t.asm", waiting_in_pass2(include));
    std::string line = "\"" + std::string(VOLTAX_PROGRAM) + "\"";
    for (const std::string& arg : args) line += " " + arg;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
      CloseHandle(pi.hThread);
      process_ = pi.hProcess;
    }
#else
    mkfifo("pass2.inc", 0600);
    write_file("t.asm", waiting_in_pass2("pass2.inc"));
    process_ = fork();
    if (process_ == 0) {
      std::vector<std::string> storage = {"voltax"};
      storage.insert(storage.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (auto& word : storage) argv.push_back(word.data());
      _exit(voltax_main(static_cast<int>(argv.size()), argv.data(), voltax_test::environment()));
    }
#endif
  }
  RunWaitingInPass2(const RunWaitingInPass2&) = delete;
  RunWaitingInPass2& operator=(const RunWaitingInPass2&) = delete;
  ~RunWaitingInPass2() { end(); }

  // Whether the run made its new file within the time a start takes.
  bool made_its_file() const {
    for (int wait = 0; wait < 3000 && leftovers().empty(); ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !leftovers().empty();
  }
  void end() {
#ifdef _WIN32
    if (process_) {
      TerminateProcess(process_, 9);
      WaitForSingleObject(process_, INFINITE);
      CloseHandle(std::exchange(process_, nullptr));
    }
    if (pipe_ != INVALID_HANDLE_VALUE) CloseHandle(std::exchange(pipe_, INVALID_HANDLE_VALUE));
#else
    if (process_ > 0) {
      kill(process_, SIGKILL);
      waitpid(std::exchange(process_, 0), nullptr, 0);
    }
#endif
  }

 private:
#ifdef _WIN32
  HANDLE process_ = nullptr;
  HANDLE pipe_ = INVALID_HANDLE_VALUE;
#else
  pid_t process_ = 0;
#endif
};

// A run ended in pass 2 leaves the new file its list file was being written to. While it ran,
// other runs writing beside it left that file alone (process ids are used again, so a run is
// told alive by its hold on the file); the next run after its end removes it.
TEST(OutputFiles, ARunKilledInPass2LeavesItsNewFileForTheNextRunToRemove) {
  ScratchDir dir("output_killed");
  write_file("b.asm", " nop\n end\n");
  RunWaitingInPass2 killed({"-q", "t.asm", "-l"});
  ASSERT_TRUE(killed.made_its_file());
  const std::vector<std::string> left = leftovers();
  RunResult beside = run_voltax({"-q", "b.asm", "-l"});
  EXPECT_EQ(beside.status, 0) << beside.err;
  EXPECT_EQ(leftovers(), left) << "a running run's new file was removed";
  killed.end();
  EXPECT_EQ(leftovers(), left);
  RunResult next = run_voltax({"-q", "b.asm", "-o", "next.hex"});
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists("t.lst"));
  EXPECT_EQ(read_file("next.hex"), kNopHex);
}

// A file held as a run holds its new file, while it lives: by a lock on the whole file for its
// own open file (natively), by a handle that shares no deletion (Windows).
class HeldAsByARun {
 public:
  explicit HeldAsByARun(const std::string& name) {
#ifdef _WIN32
    file_ = CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
#else
    file_ = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (file_ >= 0) fcntl(file_, F_OFD_SETLK, &whole);
#endif
  }
  HeldAsByARun(HeldAsByARun&& other) noexcept : file_(std::exchange(other.file_, kNone)) {}
  HeldAsByARun(const HeldAsByARun&) = delete;
  HeldAsByARun& operator=(const HeldAsByARun&) = delete;
  HeldAsByARun& operator=(HeldAsByARun&&) = delete;
  ~HeldAsByARun() {
#ifdef _WIN32
    if (file_ != kNone) CloseHandle(file_);
#else
    if (file_ != kNone) close(file_);
#endif
  }

 private:
#ifdef _WIN32
  static inline const HANDLE kNone = INVALID_HANDLE_VALUE;
  HANDLE file_;
#else
  static constexpr int kNone = -1;
  int file_;
#endif
};

// As many runs at once in one folder as voltax numbers new files (or their leftovers held): a
// run that finds every name taken says so, rather than "File exists", and writes nothing.
TEST(OutputFiles, AFolderWhoseNewFileNamesAreAllHeldIsReported) {
  ScratchDir dir("output_all_held");
  write_file("t.asm", " nop\n end\n");
  std::vector<HeldAsByARun> held;
  for (int n = 0; n < 100; ++n) held.emplace_back("voltax-unfinished-" + std::to_string(n) + ".tmp");
  RunResult run = run_voltax({"-q", "t.asm"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "I/O ERROR: The folder holds the unfinished files of 100 runs\nERROR: Could not open t.hex for writing!\n");
  EXPECT_FALSE(fs::exists("t.hex"));
}

// A run's new file is held by a lock that the record locks of other programs meet, as the Wine
// server's lock for a Windows run's file is: the runs of Linux and of Windows in one folder
// leave each other's new files alone (record_locks.py holds the leftover side of it). Under
// Wine a Linux program asks.
TEST(OutputFiles, ARunsNewFileIsHeldAgainstTheRecordLocksOfOtherPrograms) {
  ScratchDir dir("output_record_lock");
  RunWaitingInPass2 waiting({"-q", "t.asm", "-l"});
  ASSERT_TRUE(waiting.made_its_file());
  const std::string name = fs::path(leftovers().front()).filename().string();
#ifdef _WIN32
  // Wine gives no handle of a Linux program it starts: its report is awaited as a change of
  // the folder.
  HANDLE changes = FindFirstChangeNotificationA(".", FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
  ASSERT_NE(changes, INVALID_HANDLE_VALUE);
  std::string line = std::string(VOLTAX_LOCK_PROBE) + " " + name + " probe.txt";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  for (HANDLE handle : {pi.hThread, pi.hProcess})
    if (handle) CloseHandle(handle);
  while (!fs::exists("probe.txt") && WaitForSingleObject(changes, voltax_test::kProgramBound) == WAIT_OBJECT_0)
    FindNextChangeNotification(changes);
  FindCloseChangeNotification(changes);
  EXPECT_EQ(read_file("probe.txt"), "held") << "a Linux program's record lock did not meet the run's";
#else
  const int file = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(file, 0);
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(file, F_GETLK, &lock), 0);
  close(file);
  EXPECT_NE(lock.l_type, F_UNLCK) << "a record lock did not meet the run's";
#endif
}

struct NotLeftCase {
  const char* what;
  const char* name;
  std::function<bool()> make;  // false where this machine cannot make it
};

// What the next run removes beside its outputs is only what runs left: a plain file by exactly
// a name voltax gives its new files, which no run holds. Anything else stays, however alike
// its name.
TEST(OutputFiles, OnlyWhatEndedRunsLeftIsRemoved) {
  const std::vector<NotLeftCase> kept = {
      {"not a number", "voltax-unfinished-x.tmp", holding("voltax-unfinished-x.tmp")},
      {"a number voltax does not write so", "voltax-unfinished-07.tmp", holding("voltax-unfinished-07.tmp")},
      {"a number beyond those voltax gives", "voltax-unfinished-100.tmp", holding("voltax-unfinished-100.tmp")},
      {"more after the name", "voltax-unfinished-3.tmp.bak", holding("voltax-unfinished-3.tmp.bak")},
      {"the names of earlier versions, which a user may give", "voltax4242_0.tmp", holding("voltax4242_0.tmp")},
      {"a folder", "voltax-unfinished-5.tmp", [] { return fs::create_directory("voltax-unfinished-5.tmp"); }},
#ifndef _WIN32
      // Runs spell the names in one case; natively another case is another file.
      {"another case", "VOLTAX-UNFINISHED-4.TMP", holding("VOLTAX-UNFINISHED-4.TMP")},
      {"a symbolic link", "voltax-unfinished-6.tmp",
       [] {
         write_file("user.txt", kOld);
         fs::create_symlink("user.txt", "voltax-unfinished-6.tmp");
         return true;
       }},
      {"a pipe", "voltax-unfinished-8.tmp", [] { return mkfifo("voltax-unfinished-8.tmp", 0600) == 0; }},
#endif
  };
  ScratchDir dir("output_not_left");
  write_file("t.asm", " nop\n end\n");
  write_file("t.hex", kOld);  // replaced: on Windows the folder is named as the system names the file
  write_file("voltax-unfinished-3.tmp", kOld);
  for (const NotLeftCase& c : kept) ASSERT_TRUE(c.make()) << c.what;
  RunResult run = run_voltax({"-q", "t.asm"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read_file("t.hex"), kNopHex);
  EXPECT_FALSE(fs::exists("voltax-unfinished-3.tmp")) << "what an ended run left";
  for (const NotLeftCase& c : kept) EXPECT_TRUE(fs::exists(fs::symlink_status(c.name))) << c.what;
#ifndef _WIN32
  EXPECT_EQ(read_file("user.txt"), kOld);
#endif
}

#ifdef _WIN32
// The handles this process holds among the first kHandleValues values, each asked of the system
// by itself. Wine gives a new handle the lowest free value, so while fewer are held a handle a run
// left open is among them. Not from the system's list of every process's handles: Wine's server,
// listing a process that has just started and holds none yet, reads on past the end of its table
// and crashes, ending every program of the prefix with it.
constexpr int kHandleValues = 256;
int open_handles() {
  int count = 0;
  for (std::uintptr_t value = 4; value <= 4 * kHandleValues; value += 4) {
    DWORD flags = 0;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
  }
  // With every value taken, a handle left open would be beyond them, unseen.
  if (count == kHandleValues) ADD_FAILURE() << "the process holds " << count << " handles or more";
  return count;
}
#else
// The descriptors this process holds.
int open_handles() {
  return static_cast<int>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}
#endif

// Every handle (descriptor) a run opens or duplicates is closed when it ends, however it ends: one
// left open would keep a pipe's reader from its end, or a file from being removed or replaced.
// Each case runs twice, and the second run is counted: the system may keep what a first call of
// one of its functions opens.
TEST(OutputFiles, ARunLeavesNoHandleOpen) {
  struct {
    const char* what;
    std::vector<std::string> args;  // after "-q t.asm"
    std::function<void()> setup;
  } const cases[] = {
      {"every output written", {"-l", "--omf-51"}, [] {}},
      {"what an ended run left removed", {}, [] { write_file("voltax-unfinished-3.tmp", kOld); }},
      {"an output refused as the source", {"-o", "t.asm"}, [] {}},
      {"an output whose folder is missing", {"-o", "none/t.hex"}, [] {}},
      {"a list file dropped on a line too long",
       {"-l"},
       [] { write_file("t.asm", " nop\n" + std::string(17000, 'x') + "\n"); }},
      {"a missing include", {"-l"}, [] { write_file("t.asm", " $include(none.inc)\n end\n"); }},
      {"a missing source", {}, [] { fs::remove("t.asm"); }},
#ifdef _WIN32
      {"a name that cannot be told", {"-o", "\\\\.\\GLOBALROOT\\??\\C:\\t.hex"}, [] {}},
      {"the null device", {"-o", "NUL", "-l", "NUL"}, [] {}},
#else
      {"the null device", {"-o", "/dev/null", "-l", "/dev/null"}, [] {}},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir("output_handles");
    std::vector<std::string> args = {"-q", "t.asm"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    int before = 0;
    for (int run = 0; run < 2; ++run) {
      write_file("t.asm", source());
      c.setup();
      before = open_handles();
      run_voltax(args);
    }
    EXPECT_EQ(open_handles(), before);
  }
}

#ifdef _WIN32
// The run's clock: its waits cost no time, and the test acts at each.
class WaitingClock final : public TClock {
 public:
  double Seconds() override { return now_; }
  TDateTime DateTimeNow() override { return 0; }
  void Idle(double seconds) override {
    now_ += seconds;
    if (++waits == let_go_at && on_let_go) on_let_go();
  }
  int waits = 0;
  int let_go_at = 0;  // the wait at which on_let_go runs; 0 for none
  std::function<void()> on_let_go;

 private:
  double now_ = 0;
};

// A reader that shares reading and writing but not deleting keeps the new file from its
// place for a while: the move is tried again on the run's clock until the reader lets go,
// and when it does not, reported with the old file as it was.
TEST(OutputFiles, AnOutputAReaderHoldsTakesItsPlaceOnceTheReaderLetsGo) {
  struct {
    const char* what;
    int let_go_at;
    int status;
    const char* held;  // what t.hex holds after the run
  } const cases[] = {
      {"let go at the third wait", 3, 0, kNopHex},
      {"held throughout", 0, 2, kOld},
  };
  TClock* const saved = voltax_test::environment().clock;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir("output_held");
    write_file("t.asm", " nop\n end\n");
    write_file("t.hex", kOld);
    HANDLE reader = CreateFileA("t.hex", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    WaitingClock clock;
    clock.let_go_at = c.let_go_at;
    clock.on_let_go = [&] {
      CloseHandle(reader);
      reader = INVALID_HANDLE_VALUE;
    };
    voltax_test::environment().clock = &clock;
    RunResult run = run_voltax({"-q", "t.asm"});
    voltax_test::environment().clock = saved;
    if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(read_file("t.hex"), c.held);
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    if (c.let_go_at) {
      EXPECT_EQ(clock.waits, c.let_go_at);
    } else {
      EXPECT_GT(clock.waits, 1);
      EXPECT_NE(run.err.find("ERROR: Could not write t.hex!\n"), std::string::npos) << run.err;
    }
  }
}

// A named pipe takes the output through its one connection: nothing opens it before, to look
// at it, and takes that connection.
TEST(OutputFiles, ANamedPipeIsWrittenThroughItsOneConnection) {
  ScratchDir dir("output_named_pipe");
  write_file("t.asm", " nop\n end\n");
  const std::string name = "\\\\.\\pipe\\voltax_output_" + std::to_string(test_support::process_id());
  HANDLE pipe =
      CreateNamedPipeA(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  std::string received;
  std::thread reader([&] {
    // The run may have written and gone before the reader waits: what it wrote stays to be read.
    const bool connected =
        ConnectNamedPipe(pipe, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED || GetLastError() == ERROR_NO_DATA;
    if (!connected) return;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) received.append(buffer, got);
  });
  RunResult run = run_voltax({"-q", "t.asm", "-o", name});
  // A reader still waiting for its connection (the run never made it) is let go.
  if (HANDLE late = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      late != INVALID_HANDLE_VALUE)
    CloseHandle(late);
  reader.join();
  CloseHandle(pipe);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(received, kNopHex);
}

// Links the build made beside the program (Wine's own call that makes a link makes none). A
// link in an output's place is never replaced by a file, nor followed: under Wine /dev/stdout
// and /proc/self/fd/N lead to the Wine server's own files and devices, and a link to a file
// cannot be told from them; /proc/self/cwd leads to the server's working folder. The run is
// refused before it writes anything; a device by its own name is written through. The links
// are not opened here: the server's standard error may be a pipe this very program writes to,
// which a read through stderr.hex would wait on for ever. The build checks after the tests
// that each is still a link (voltax_output_links_kept).
TEST(OutputFiles, ALinkInAnOutputsPlaceIsRefusedAndStaysALink) {
  const fs::path links = fs::absolute("output_links");
  if (!fs::is_directory(links)) GTEST_SKIP() << "no links were made beside the program";
  // The Wine server's folder outlives the run: a name of this run's own.
  const std::string own_name = "voltax_" + std::to_string(test_support::process_id()) + ".hex";
  struct {
    const char* what;
    std::string name;
    int status;
  } const cases[] = {
      {"a link to a file", (links / "link.hex").string(), 2},
      {"a link to nothing", (links / "dangling.hex").string(), 2},
      {"a link to /dev/stdout", (links / "stdout.hex").string(), 2},
      {"a link to /proc/self/fd/2", (links / "stderr.hex").string(), 2},
      {"/dev/stdout", "/dev/stdout", 2},
      {"a file in /proc/self/cwd, the Wine server's folder", "/proc/self/cwd/" + own_name, 2},
      {"a file through a link to /proc/self/cwd", (links / "server_folder" / own_name).string(), 2},
      {"/dev/null, a device by its own name", "/dev/null", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir("output_links");
    write_file("t.asm", " nop\n end\n");
    const voltax_test::ProgramRun run = voltax_test::run_program({"-q", "t.asm", "-o", c.name});
    ASSERT_TRUE(run.ended) << "voltax.exe did not end within " << voltax_test::kProgramBound << " ms";
    EXPECT_EQ(run.status, static_cast<DWORD>(c.status)) << run.err;
    if (c.status == 2) {
      EXPECT_EQ(run.err, "FATAL ERROR: Cannot tell which file the object file " + c.name + " is, no file written.\n");
    }
    EXPECT_EQ(read_file(links / "real.hex"), "old\n");
    EXPECT_FALSE(fs::exists(links / "nowhere.hex"));
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
  }
}

// A FIFO (made beside the program by the build): Wine opens one for writing as its reader as
// well, so a run would wait for ever once it wrote more than the FIFO holds, or else take back
// what it wrote. It is refused, named, before any file is written, whatever the size; a run that
// waited is ended at the bound and the case fails naming it.
TEST(OutputFiles, AFifoIsRefusedUnderWine) {
  const fs::path links = fs::absolute("output_links");
  if (!fs::is_directory(links)) GTEST_SKIP() << "no links were made beside the program";
  const fs::path fifo = links / "fifo";
  struct {
    const char* what;
    const char* option;
    const char* role;
    std::string source;
  } const cases[] = {
      {"a small object file", "-o", "object file", " nop\n end\n"},
      {"an object file larger than a FIFO holds", "-o", "object file", large_source()},
      {"a list file", "-l", "list file", " nop\n end\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir("output_fifo");
    write_file("t.asm", c.source);
    const voltax_test::ProgramRun run = voltax_test::run_program({"-q", "t.asm", c.option, fifo.string()});
    ASSERT_TRUE(run.ended) << c.what << ": voltax.exe did not end within " << voltax_test::kProgramBound << " ms";
    EXPECT_EQ(run.status, 2u) << run.err;
    EXPECT_EQ(run.err, std::string("FATAL ERROR: The ") + c.role + " " + fifo.string() +
                           " is a FIFO, which voltax.exe under Wine would read back itself, no file written.\n");
    EXPECT_FALSE(fs::exists("t.hex"));
    EXPECT_FALSE(fs::exists("t.lst"));
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
  }
}

// Under Wine a standard handle a Unix shell gave has no volume: its file is told by its index,
// times and size, and by the size of its file system, since each file system numbers its files
// from its own start. A file of another file system that agrees in all else is another file; one
// whose file system cannot be told may be the stream's.
TEST(OutputFiles, AStreamsFileIsNotTakenForOneOfAnotherFileSystem) {
  ScratchDir dir("output_stream_facts");
  const std::string elsewhere = "Z:\\dev\\shm\\voltax_" + std::to_string(test_support::process_id()) + ".txt";
  write_file("here.txt", "log\n");
  write_file(elsewhere, "log\n");
  const auto facts = [](const std::string& name) {
    HANDLE file = CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    const std::optional<FileFacts> found = facts_of(file);
    CloseHandle(file);
    return found;
  };
  const std::optional<FileFacts> here = facts("here.txt");
  const std::optional<FileFacts> there = facts(elsewhere);
  fs::remove(elsewhere);
  ASSERT_TRUE(here && here->volume);
  if (!there || !there->volume || *there->volume == *here->volume)
    GTEST_SKIP() << "no file system of another size at " << elsewhere;
  FileFacts alike = *here;
  alike.volume = there->volume;
  EXPECT_EQ(compare_facts(*here, *here), Sameness::same);
  EXPECT_EQ(compare_facts(*here, alike), Sameness::different);
  FileFacts untold = *here;
  untold.volume.reset();
  EXPECT_EQ(compare_facts(untold, *here), Sameness::maybe);
}

// A link by a name voltax gives its new files is not what a run left, and the file it leads to
// stays: under Wine a Unix link is no reparse point, and the open that removes a leftover
// follows it.
TEST(OutputFiles, ALinkByTheNameOfANewFileLeavesTheFileItLeadsTo) {
  const fs::path folder = fs::absolute("output_links") / "named_new";
  if (!fs::is_directory(folder)) GTEST_SKIP() << "no links were made beside the program";
  ScratchDir dir("output_named_new");
  write_file("t.asm", " nop\n end\n");
  const std::string hex = (folder / "t.hex").string();
  RunResult run = run_voltax({"-q", "t.asm", "-o", hex});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read_file(hex), kNopHex);
  EXPECT_EQ(read_file(folder / "user.txt"), "old\n");
  EXPECT_TRUE(fs::exists(folder / "voltax-unfinished-6.tmp"));
}
#endif

#ifndef _WIN32
TEST(OutputFiles, APipeIsWrittenThrough) {
  ScratchDir dir("output_pipe");
  write_file("t.asm", " nop\n end\n");
  ASSERT_EQ(mkfifo("pipe", 0600), 0) << std::strerror(errno);
  // The reader is there before the run, and a writer of the test's own keeps it reading until
  // the run has ended.
  const int reading = open("pipe", O_RDONLY | O_NONBLOCK);
  const int writer = open("pipe", O_WRONLY | O_NONBLOCK);
  ASSERT_TRUE(reading >= 0 && writer >= 0 && fcntl(reading, F_SETFL, 0) == 0) << std::strerror(errno);
  std::string received;
  std::thread reader([&] { received = voltax_test::read_to_end(reading); });
  RunResult run = run_voltax({"-q", "t.asm", "-o", "pipe"});
  close(writer);
  reader.join();
  close(reading);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(received, kNopHex);
  EXPECT_TRUE(fs::is_fifo("pipe"));
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

// A FIFO no program reads: the run does not wait for one, it reports the output, naming it, and
// ends with status 2. A run that waited is ended by its alarm, and the case fails on that signal.
TEST(OutputFiles, AFifoNoProgramReadsIsReportedAtOnce) {
  ScratchDir dir("output_fifo_unread");
  write_file("t.asm", " nop\n end\n");
  ASSERT_EQ(mkfifo("fifo", 0600), 0) << std::strerror(errno);
  const struct {
    const char* option;
    const char* complaint;
  } cases[] = {
      {"-o", "I/O ERROR: No program reads the FIFO\nERROR: Could not open fifo for writing!\n"},
      {"-l", "I/O ERROR: No program reads the FIFO\nERROR: could not open fifo for writing\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    const voltax_test::ChildRun run = voltax_test::run_in_child({"-q", "t.asm", c.option, "fifo"}, [] {
      alarm(60);
      return true;
    });
    EXPECT_EQ(run.signal, 0) << "the run with " << c.option << " fifo waited for a reader";
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.complaint), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_fifo("fifo"));
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
  }
}

struct ThroughCase {
  const char* what;
  std::vector<std::string> args;  // after the source, t.asm
  std::function<bool()> prepare;  // in the run's child
  std::function<void(const voltax_test::ChildRun&)> check;
  std::string source = " nop\n end\n";
  std::function<void()> setup = [] {};
};

// A path that leads through the system's own links to a pipe (/dev/stdout, /dev/fd/N,
// which the links' text names as "pipe:[…]"), or that names the file the standard output
// writes to, is written straight through: the console's text in that file stays. A pipe
// whose reader has gone fails the write, which is reported.
TEST(OutputFiles, APathToAPipeOrToTheStandardOutputIsWrittenThrough) {
  constexpr int kBeside = 9;  // a pipe beside the standard streams, as the shell's >(…) gives
  int beside[2];
  ASSERT_EQ(pipe(beside), 0);
  const std::vector<ThroughCase> cases = {
      {"/dev/stdout, the standard output a file",
       {"-o", "/dev/stdout"},
       [] {
         const int file = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
         return file >= 0 && dup2(file, 1) == 1 && close(file) == 0;
       },
       [](const voltax_test::ChildRun& run) {
         EXPECT_EQ(run.status, 0) << run.err;
         const std::string text = read_file("out.txt");
         EXPECT_EQ(text.rfind(voltax_test::kBanner, 0), 0u) << text;
         const std::size_t pass2 = text.find("Pass 2 completed");
         EXPECT_NE(pass2, std::string::npos) << text;
         EXPECT_NE(text.find(kNopHex, pass2), std::string::npos) << text;
         EXPECT_NE(text.find("   Errors:   0\n"), std::string::npos) << text;
       }},
      {"/dev/stdout, the standard output a pipe",
       {"-q", "-o", "/dev/stdout"},
       [] { return true; },
       [](const voltax_test::ChildRun& run) {
         EXPECT_EQ(run.status, 0) << run.err;
         // Quiet: the object alone, as a program reading it takes it.
         EXPECT_EQ(run.out, kNopHex);
       }},
      {"the list file to /dev/stdout, a pipe",
       {"-q", "-l", "/dev/stdout"},
       [] { return true; },
       [](const voltax_test::ChildRun& run) {
         EXPECT_EQ(run.status, 0) << run.err;
         EXPECT_NE(run.out.find("List File:       /dev/stdout"), std::string::npos) << run.out;
       }},
      {"/dev/fd/N, a pipe",
       {"-q", "-o", "/dev/fd/" + std::to_string(kBeside)},
       [&] { return dup2(beside[1], kBeside) == kBeside; },
       [&](const voltax_test::ChildRun& run) {
         EXPECT_EQ(run.status, 0) << run.err;
         close(beside[1]);
         EXPECT_EQ(voltax_test::read_to_end(beside[0]), kNopHex);
       }},
      // The link's text names no file ("… (deleted)"): there is no place to put a new one.
      {"/dev/fd/N, a file since removed",
       {"-q", "-o", "/dev/fd/" + std::to_string(kBeside)},
       [] {
         const int file = open("gone.hex", O_WRONLY | O_CREAT | O_TRUNC, 0644);
         return file >= 0 && unlink("gone.hex") == 0 && dup2(file, kBeside) == kBeside;
       },
       [](const voltax_test::ChildRun& run) {
         EXPECT_EQ(run.status, 0) << run.err;
         EXPECT_EQ(folder_contents(), (std::map<std::string, std::string>{{"./t.asm", " nop\n end\n"}}));
       }},
      {"a pipe whose reader goes",
       {"-q", "-o", "pipe"},
       // The reader is there when the run opens the pipe; it takes the first of what the run
       // wrote, once there is some (or at the bound), and goes while the run is writing.
       [] {
         int ready[2];
         if (pipe(ready) != 0) return false;
         if (fork() == 0) {
           for (int descriptor : {0, 1, 2, ready[0]}) close(descriptor);
           const int reading = open("pipe", O_RDONLY | O_NONBLOCK);
           if (write(ready[1], "r", 1) != 1) _exit(1);
           pollfd written{reading, POLLIN, 0};
           char first[4096];
           if (poll(&written, 1, 60000) == 1 && read(reading, first, sizeof first) < 0) _exit(1);
           _exit(0);
         }
         close(ready[1]);
         char opened;
         const bool reader_there = read(ready[0], &opened, 1) == 1;
         close(ready[0]);
         return reader_there;
       },
       [](const voltax_test::ChildRun& run) {
         EXPECT_EQ(run.signal, 0);
         EXPECT_EQ(run.status, 2);
         EXPECT_NE(run.err.find("I/O ERROR: Broken pipe\nERROR: Could not write pipe!\n"), std::string::npos)
             << run.err;
       },
       large_source(),
       [] { mkfifo("pipe", 0600); }},
  };
  for (const ThroughCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir("output_through");
    write_file("t.asm", c.source);
    c.setup();
    std::vector<std::string> args = {"t.asm"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    c.check(voltax_test::run_in_child(args, c.prepare));
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
  }
  close(beside[0]);
}

constexpr int kThird = 3;

struct DescriptorCase {
  const char* what;
  std::vector<std::string> args;  // after "-q t.asm"
  int flags;                      // how the test opens build.log, which the run has as descriptor 3
  int status;
  std::function<void(const std::string& log)> check;    // build.log, once the test wrote "step 2" to it
  const char* complaint = "";                           // on standard error
  std::function<bool()> prepare = [] { return true; };  // in the run's child, descriptor 3 set
};

void holds_the_object_between_the_steps(const std::string& log) {
  EXPECT_EQ(log, std::string("step 1\n") + kNopHex + "step 2\n");
}

// A path that names one of the run's descriptors, however spelt, is written through that
// descriptor where it stands, as the shell's redirection to it writes: a log open for
// appending keeps its lines, and the shell's next line goes after the output. The file is
// never replaced (the shell would write on into a removed file), and one the run reads is
// still refused.
TEST(OutputFiles, APathToOneOfTheRunsDescriptorsIsWrittenThroughIt) {
  const std::vector<DescriptorCase> cases = {
      {"the object file to /dev/fd/3, a log appended to",
       {"-o", "/dev/fd/3"},
       O_WRONLY | O_APPEND,
       0,
       holds_the_object_between_the_steps},
      {"the list file to /proc/self/fd/3",
       {"-l", "/proc/self/fd/3"},
       O_WRONLY | O_APPEND,
       0,
       [](const std::string& log) {
         EXPECT_EQ(log.rfind("step 1\n", 0), 0u) << log;
         EXPECT_NE(log.find("List File:       /proc/self/fd/3"), std::string::npos) << log;
         EXPECT_EQ(log.substr(log.size() - 7), "step 2\n");
       }},
      {"/dev/fd/../fd/3", {"-o", "/dev/fd/../fd/3"}, O_WRONLY | O_APPEND, 0, holds_the_object_between_the_steps},
      {"/proc/thread-self/fd/3",
       {"-o", "/proc/thread-self/fd/3"},
       O_WRONLY | O_APPEND,
       0,
       holds_the_object_between_the_steps},
      {"a link to /proc/<own id>/fd/3",
       {"-o", "own.lnk"},
       O_WRONLY | O_APPEND,
       0,
       [](const std::string& log) {
         holds_the_object_between_the_steps(log);
         EXPECT_TRUE(fs::is_symlink("own.lnk"));
       },
       "",
       [] { return symlink(("/proc/" + std::to_string(getpid()) + "/fd/3").c_str(), "own.lnk") == 0; }},
      // Written from the start, over what was there, and the shell's next line after it.
      {"/dev/fd/3 at the start of the file",
       {"-o", "/dev/fd/3"},
       O_RDWR,
       0,
       [](const std::string& log) { EXPECT_EQ(log, std::string(kNopHex) + "step 2\n"); }},
      {"/dev/fd/3 open for reading only",
       {"-o", "/dev/fd/3"},
       O_RDONLY,
       2,
       [](const std::string& log) { EXPECT_EQ(log, "step 1\nstep 2\n"); },
       "I/O ERROR: Bad file descriptor\nERROR: Could not open /dev/fd/3 for writing!\n"},
      {"/dev/fd/3 is the source",
       {"-o", "/dev/fd/3"},
       O_WRONLY | O_APPEND,
       2,
       [](const std::string&) { EXPECT_EQ(read_file("t.asm"), " nop\n end\n"); },
       "FATAL ERROR: The object file /dev/fd/3 is the same file as the source file t.asm, no file written.\n",
       [] {
         const int source = open("t.asm", O_WRONLY | O_APPEND);
         return source >= 0 && dup2(source, kThird) == kThird;
       }},
  };
  for (const DescriptorCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir("output_descriptor");
    write_file("t.asm", " nop\n end\n");
    write_file("build.log", "step 1\n");
    const int log = open("build.log", c.flags);
    ASSERT_GE(log, 0) << std::strerror(errno);
    std::vector<std::string> args = {"-q", "t.asm"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const voltax_test::ChildRun run =
        voltax_test::run_in_child(args, [&] { return dup2(log, kThird) == kThird && c.prepare(); });
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.complaint), std::string::npos) << run.err;
    // The shell's next line, through its own descriptor of the same open file.
    const int next = c.flags == O_RDONLY ? open("build.log", O_WRONLY | O_APPEND) : log;
    EXPECT_EQ(write(next, "step 2\n", 7), 7);
    if (next != log) close(next);
    close(log);
    c.check(read_file("build.log"));
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
  }
}
#endif

}  // namespace
