// Output files: each is written whole or not at all. One the run could not write is
// reported with its name and the system's reason, ends the run with status 2, and
// leaves what its name held; nothing voltax did not create is removed or replaced.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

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

// The temporary files a run left anywhere in the scratch folder.
std::vector<std::string> leftovers() {
  std::vector<std::string> found;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator("."))
    if (entry.path().extension() == ".tmp") found.push_back(entry.path().string());
  return found;
}

// A folder the run may not create files in. The system's own refusal where it refuses:
// root may write anywhere and Windows ignores a folder's read-only attribute, so there the
// file system the run is given refuses instead, as the system would.
std::unique_ptr<OutputFile> open_refusing_read_only(const std::string& name, std::string& reason) {
  if (name.rfind("ro/", 0) == 0) {
    reason = std::strerror(EACCES);
    return nullptr;
  }
  return open_output_on_disk(name, reason);
}

bool make_read_only_folder() {
  fs::create_directories("ro");
#ifndef _WIN32
  if (geteuid() != 0) {
    fs::permissions("ro", fs::perms::owner_read | fs::perms::owner_exec);
    return true;
  }
#endif
  voltax_test::environment().files.open = open_refusing_read_only;
  return true;
}

// A file that may not be written is not replaced either. Root may write any file: there
// the row is left out.
bool make_read_only_file() {
#ifndef _WIN32
  if (geteuid() == 0) return false;
#endif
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
      {.what = "read-only folder",
       .args = {"-o", "ro/t.hex"},
       .name = "ro/t.hex",
       .reason = "Permission denied",
       .complaint = "ERROR: Could not open ro/t.hex for writing!\n",
       .on_standard_output = false,
       .setup = make_read_only_folder},
      {.what = "read-only file",
       .args = {},
       .name = "t.hex",
       .reason = "Permission denied",
       .complaint = "ERROR: Could not open t.hex for writing!\n",
       .on_standard_output = false,
       .setup = make_read_only_file,
       .held = kOld},
      // The writer refuses: a flash-data address beyond 24 bits has no S-record.
      {.what = "addresses beyond 24 bits",
       .args = {"--filetype", "SREC", "--mapfseg", "0x1000000"},
       .name = "t.dat.srec",
       .reason = nullptr,
       .complaint = "ERROR: Addresses beyond 24 bits, t.dat.srec not written!\n",
       .on_standard_output = true,
       .setup = holding("t.dat.srec"),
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
    SCOPED_TRACE(c.what);
    ScratchDir dir("output_failure");
    DiskFiles restore;
    write_file("t.asm", source());
    if (!c.setup()) continue;
    std::vector<std::string> args = {"-q", "t.asm"};
    args.insert(args.end(), c.args.begin(), c.args.end());
#ifndef _WIN32
    RunResult run = c.size_limited ? run_limited(args) : run_voltax(args);
#else
    RunResult run = run_voltax(args);
#endif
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

#ifndef _WIN32
TEST(OutputFiles, APipeIsWrittenThrough) {
  ScratchDir dir("output_pipe");
  write_file("t.asm", " nop\n end\n");
  ASSERT_EQ(mkfifo("pipe", 0600), 0) << std::strerror(errno);
  std::string received;
  std::thread reader([&] { received = read_file("pipe"); });
  RunResult run = run_voltax({"-q", "t.asm", "-o", "pipe"});
  // A reader still waiting for a writer (the run never opened the pipe) sees its end.
  if (int writer = open("pipe", O_WRONLY | O_NONBLOCK); writer >= 0) close(writer);
  reader.join();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(received, kNopHex);
  EXPECT_TRUE(fs::is_fifo("pipe"));
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
}
#endif

}  // namespace
