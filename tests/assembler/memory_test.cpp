// voltax when memory runs out: the run ends with "Out of memory." and status 2, and no
// output it was writing takes the place of what its name held. This program's operator
// new fails once the bytes it has handed out and not taken back pass a budget that a case
// sets, as the system's allocator fails when memory is exhausted.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>
#endif

#include "hang_bound.h"
#include "voltax_support.h"

namespace {

std::atomic<std::size_t> live_bytes{0};
std::atomic<std::size_t> byte_limit{0};
std::atomic<bool> limited{false};

// Each block carries its size in front, so that what is taken back is known; 16 bytes
// keep the block aligned for any type.
constexpr std::size_t kHeader = 16;

void* take(std::size_t size) {
  const std::size_t before = live_bytes.fetch_add(size);
  if (limited && before + size > byte_limit) {
    live_bytes.fetch_sub(size);
    throw std::bad_alloc();
  }
  auto* block = static_cast<char*>(std::malloc(size + kHeader));
  if (!block) {
    live_bytes.fetch_sub(size);
    throw std::bad_alloc();
  }
  *reinterpret_cast<std::size_t*>(block) = size;
  return block + kHeader;
}

void give_back(void* pointer) noexcept {
  if (!pointer) return;
  char* block = static_cast<char*>(pointer) - kHeader;
  live_bytes.fetch_sub(*reinterpret_cast<std::size_t*>(block));
  std::free(block);
}

}  // namespace

// Every form that allocates without an alignment of its own (the sanitizer's run-time
// has its own of each, which would not know the header).
void* operator new(std::size_t size) { return take(size); }
void* operator new[](std::size_t size) { return take(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return take(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept { return operator new(size, nothrow); }
void operator delete(void* pointer) noexcept { give_back(pointer); }
void operator delete[](void* pointer) noexcept { give_back(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { give_back(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { give_back(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { give_back(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { give_back(pointer); }

namespace {

using voltax_test::read_file;
using voltax_test::RunResult;
using voltax_test::ScratchDir;
using voltax_test::write_file;

// While it lives, the run may take `bytes` more than was taken when it began.
class MemoryBudget {
 public:
  explicit MemoryBudget(std::size_t bytes) {
    byte_limit = live_bytes + bytes;
    limited = true;
  }
  ~MemoryBudget() { limited = false; }
};

const char kShortLine[] = " NOP\n";

// The line repeated, made before the feeder starts: it must take no memory while a
// budget holds.
std::string lines_to_feed(const std::string& line) {
  std::string lines;
  while (lines.size() < 4096) lines += line;
  return lines;
}

// A pipe that gives its reader a line (a short one, unless a case says) without end. The
// feeder stops when the reader goes or when the pipe is done with: a run that kept the
// pipe open cannot hold the test.
#ifdef _WIN32
class EndlessPipe {
 public:
  explicit EndlessPipe(const std::string& line = kShortLine)
      : name_("\\\\.\\pipe\\voltax_endless_" + std::to_string(GetCurrentProcessId())),
        pipe_(CreateNamedPipeA(name_.c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED, PIPE_TYPE_BYTE | PIPE_WAIT,
                               1, 65536, 65536, 0, nullptr)),
        stop_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
        ended_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
        lines_(lines_to_feed(line)),
        feeder_([this] { feed(); }) {}
  ~EndlessPipe() {
    SetEvent(stop_);
    feeder_.join();
    for (HANDLE handle : {stop_, ended_, pipe_}) CloseHandle(handle);
  }
  const std::string& name() const { return name_; }
  // Whether the reader closed its end: the feeder's write then fails and it ends.
  bool reader_went() { return WaitForSingleObject(ended_, test_support::kHangMs) == WAIT_OBJECT_0; }

 private:
  // Whether the operation begun on `pending` went through; one still waiting when the
  // feeder is stopped is cancelled.
  bool went_through(OVERLAPPED& pending, BOOL begun) {
    if (!begun && GetLastError() == ERROR_PIPE_CONNECTED) return true;
    if (!begun && GetLastError() != ERROR_IO_PENDING) return false;
    HANDLE events[] = {pending.hEvent, stop_};
    DWORD done = 0;
    if (WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0)
      return GetOverlappedResult(pipe_, &pending, &done, FALSE);
    CancelIo(pipe_);
    GetOverlappedResult(pipe_, &pending, &done, TRUE);
    return false;
  }
  void feed() {
    OVERLAPPED pending{};
    pending.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    const auto size = static_cast<DWORD>(lines_.size());
    if (went_through(pending, ConnectNamedPipe(pipe_, &pending)))
      while (went_through(pending, WriteFile(pipe_, lines_.data(), size, nullptr, &pending))) {
      }
    CloseHandle(pending.hEvent);
    SetEvent(ended_);
  }
  std::string name_;
  HANDLE pipe_;
  HANDLE stop_;
  HANDLE ended_;
  std::string lines_;
  std::thread feeder_;
};
#else
// Named /dev/fd/N; the feeder writes without blocking, so that it sees when it is stopped.
class EndlessPipe {
 public:
  explicit EndlessPipe(const std::string& line = kShortLine)
      : ends_(make_pipe()),
        name_("/dev/fd/" + std::to_string(ends_.read)),
        lines_(lines_to_feed(line)),
        feeder_([this] {
          pollfd room{ends_.write, POLLOUT, 0};
          for (std::size_t at = 0; !stop_;) {
            const ssize_t put = write(ends_.write, lines_.data() + at, lines_.size() - at);
            if (put > 0) at = (at + static_cast<std::size_t>(put)) % lines_.size();
            else if (errno == EAGAIN || errno == EINTR) poll(&room, 1, 20);
            else return;  // the reader went
          }
        }) {}
  ~EndlessPipe() {
    stop_ = true;
    feeder_.join();
    if (ends_.read >= 0) close(ends_.read);
    close(ends_.write);
  }
  const std::string& name() const { return name_; }
  // Whether the reader closed its end: with the test's own closed, no reader is left.
  bool reader_went() {
    close(ends_.read);
    ends_.read = -1;
    pollfd state{ends_.write, POLLOUT, 0};
    return poll(&state, 1, 0) == 1 && (state.revents & POLLERR);
  }

 private:
  struct Ends {
    int read, write;
  };
  static Ends make_pipe() {
    signal(SIGPIPE, SIG_IGN);
    int ends[2] = {-1, -1};
    if (pipe(ends) != 0 || fcntl(ends[1], F_SETFL, O_NONBLOCK) != 0) ADD_FAILURE() << "no pipe";
    return {ends[0], ends[1]};
  }
  Ends ends_;
  std::string name_;
  std::string lines_;
  std::atomic<bool> stop_{false};
  std::thread feeder_;
};
#endif

const char kOld[] = "what the name held before\n";
const char kPipe[] = "<pipe>";

std::string with_pipe(std::string text, const std::string& pipe) {
  for (std::size_t at = text.find(kPipe); at != std::string::npos; at = text.find(kPipe, at + pipe.size()))
    text.replace(at, sizeof kPipe - 1, pipe);
  return text;
}

// A case's run: its t.asm and its arguments with the pipe's name for <pipe>, run while
// it may take `budget` bytes more than were taken when it began.
RunResult run_within(const std::string& source, const std::vector<std::string>& words, const EndlessPipe& pipe,
                     std::size_t budget) {
  write_file("t.asm", with_pipe(source, pipe.name()));
  std::vector<std::string> args;
  for (const std::string& word : words) args.push_back(with_pipe(word, pipe.name()));
  MemoryBudget limited(budget);
  return voltax_test::run_voltax(args);
}

// 20,000 labels: the symbol table holds most of what the passes take, and the OMF
// writer wants room for a list of them all.
std::string many_labels() {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "L" + std::to_string(10000 + i) + ": nop\n";
  return text + " end\n";
}

struct MemoryCase {
  const char* what;
  std::string source;  // t.asm
  std::vector<std::string> args;
  std::size_t budget;
  const char* message_start;     // how standard error begins; its last line ends in "Out of memory."
  std::vector<const char*> old;  // outputs that must still hold what their names held
};

// A run that runs out of memory anywhere (reading a source or include from a pipe that
// never ends, filling the symbol table in pass 1, the listing's error blocks in pass 2, an
// object file after the passes) ends with one report and status 2; the output it was
// writing is dropped, and those it had not finished keep what their names held.
TEST(OutOfMemory, EndsTheRunWithItsReportAndLeavesTheOutputs) {
  const std::vector<MemoryCase> cases = {
      {"a source from an endless pipe",
       "",
       {"-q", kPipe, "-o", "p.hex", "-l", "p.lst"},
       4 << 20,
       "ERROR #0  <pipe>: ",
       {"p.hex", "p.lst"}},
      {"an include file from an endless pipe",
       " db 1\n $include(<pipe>)\n end\n",
       {"-q", "t.asm", "-o", "p.hex", "-l", "p.lst"},
       4 << 20,
       "ERROR #0  t.asm(2): ",
       {"p.hex", "p.lst"}},
      {"symbols in pass 1",
       many_labels(),
       {"-q", "t.asm", "-o", "p.hex", "-l", "p.lst"},
       512 << 10,
       "ERROR #0  t.asm(",
       {"p.hex", "p.lst"}},
      {"the listing's error blocks in pass 2",
       " $nolist\n rept 20000\n mov a, undefined\n endm\n $list\n end\n",
       {"-q", "t.asm", "-o", "p.hex", "-l", "p.lst"},
       1 << 20,
       "ERROR #2  t.asm(3) REPT: Undefined symbol.\n",
       {"p.hex", "p.lst"}},
      // Every reference recorded for the cross reference, and every line recorded for the
      // debug records, wants memory: one report ends the run, not one for each.
      {"the cross reference in pass 2",
       " $xref\nX equ 1\n rept 60000\n db X\n endm\n end\n",
       {"-q", "t.asm", "-o", "p.hex", "-l", "p.lst"},
       512 << 10,
       "ERROR #0  t.asm(4) REPT: ",
       {"p.hex", "p.lst"}},
      {"the debug records in pass 2",
       " rept 90000\n nop\n endm\n end\n",
       {"-q", "-g", "t.asm", "-o", "p.hex", "--omf-51", "p.omf"},
       512 << 10,
       "ERROR #0  t.asm(2) REPT: ",
       {"p.hex", "p.omf"}},
      {"the OMF file after the passes",
       many_labels(),
       {"-q", "t.asm", "-o", "p.hex", "--omf-51", "p.omf"},
       2300 << 10,
       "ERROR #0  t.asm(",
       {"p.omf"}},
  };
  for (const MemoryCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir("out_of_memory");
    for (const char* name : {"p.hex", "p.lst", "p.omf"}) write_file(name, kOld);
    EndlessPipe pipe;
    const RunResult run = run_within(c.source, c.args, pipe, c.budget);
    EXPECT_EQ(run.status, 2) << run.out;
    const std::string start = with_pipe(c.message_start, pipe.name());
    EXPECT_EQ(run.err.rfind(start, 0), 0u) << run.err.substr(0, 2000);
    const std::string end = ": Out of memory.\n";
    ASSERT_GE(run.err.size(), end.size());
    EXPECT_EQ(run.err.substr(run.err.size() - end.size()), end) << run.err.substr(0, 2000);
    EXPECT_EQ(run.err.find("Out of memory"), run.err.size() - end.size() + 2) << "reported more than once";
    for (const char* name : c.old) EXPECT_EQ(read_file(name), kOld) << name;
    // An endless pipe the run opened is let go, so that its writer ends.
    if (c.source.find(kPipe) != std::string::npos || c.args[1] == kPipe) {
      EXPECT_TRUE(pipe.reader_went());
    }
    for (const auto& entry : std::filesystem::directory_iterator("."))
      EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
  }
}

// What the run keeps of a file it reads once, while it lives.
class PipedInputLimit {
 public:
  explicit PipedInputLimit(std::int64_t bytes) : before_(voltax_test::environment().piped_input_limit) {
    voltax_test::environment().piped_input_limit = bytes;
  }
  ~PipedInputLimit() { voltax_test::environment().piped_input_limit = before_; }

 private:
  std::int64_t before_;
};

// Comment lines of NUL bytes, two megabytes of them.
std::string nul_comments() {
  std::string text;
  while (text.size() < (2 << 20)) text += ";" + std::string(8000, '\0') + "\n";
  return text + " end\n";
}

struct BoundedCase {
  const char* what;
  std::string source;  // t.asm
  std::vector<std::string> args;
  std::int64_t piped_limit;
  std::size_t budget;
  int status;
  const char* err;  // standard error, exactly
};

// What a run keeps stays within bounds of its own, far below the memory it may take: a
// file is read with room for a line of it (its NUL bytes too), and a file read once (a
// pipe) is refused past a limit with a message of its own, before memory runs out.
TEST(MemoryBounds, ARunKeepsALineOfAFileAndAPipeUpToItsLimit) {
  const std::vector<BoundedCase> cases = {
      {"comment lines of NUL bytes",
       nul_comments(),
       {"-q", "t.asm", "-o", "p.hex"},
       kDefaultPipedInputLimit,
       1 << 20,
       0,
       ""},
      {"a source from an endless pipe of short lines",
       "",
       {"-q", kPipe, "-o", "p.hex", "-l", "p.lst"},
       1 << 20,
       8 << 20,
       2,
       "ERROR #0  <pipe>: Piped input <pipe> longer than 1048576 bytes!.\n"},
      {"an include file from an endless pipe of short lines",
       " db 1\n $include(<pipe>)\n end\n",
       {"-q", "t.asm", "-o", "p.hex", "-l", "p.lst"},
       1 << 20,
       8 << 20,
       2,
       "ERROR #0  t.asm(2): Piped input <pipe> longer than 1048576 bytes!.\n"},
  };
  for (const BoundedCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir("memory_bounds");
    for (const char* name : {"p.hex", "p.lst"}) write_file(name, kOld);
    EndlessPipe pipe;
    PipedInputLimit limit(c.piped_limit);
    const RunResult run = run_within(c.source, c.args, pipe, c.budget);
    EXPECT_EQ(run.status, c.status) << run.out;
    EXPECT_EQ(run.err, with_pipe(c.err, pipe.name()));
    if (c.status == 2) {
      for (const char* name : {"p.hex", "p.lst"}) EXPECT_EQ(read_file(name), kOld) << name;
      EXPECT_TRUE(pipe.reader_went());
    }
  }
}

// A pipe whose lines are each one byte too long with their line feed ends the run at its
// first line, as the same text in a file does: no more of it is read, so the few lines
// read take little memory.
TEST(OutOfMemory, AnEndlessPipeOfLinesTooLongEndsAtItsFirstLine) {
  ScratchDir dir("out_of_memory");
  EndlessPipe pipe(std::string(16383, 'x') + "\n");
  RunResult run;
  {
    MemoryBudget budget(4 << 20);
    run = voltax_test::run_voltax({"-q", pipe.name(), "-o", "p.hex"});
  }
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, pipe.name() + "(1): Line too long: a line may hold up to 16382 characters\n");
  EXPECT_TRUE(pipe.reader_went());
  EXPECT_FALSE(std::filesystem::exists("p.hex"));
}

}  // namespace
