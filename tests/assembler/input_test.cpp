// Input files: a source or include file that cannot be read twice (a pipe) is read once
// and both passes see all of it; an endless one is read no further than the line the
// scanner refuses.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif

#include "voltax_child.h"
#include "voltax_support.h"

namespace {

using voltax_test::read_file;
using voltax_test::run_voltax;
using voltax_test::RunResult;
using voltax_test::ScratchDir;
using voltax_test::write_file;

// Where the piped text is found in a case's arguments and source.
const char kPipe[] = "<pipe>";

std::string with_pipe(std::string text, const std::string& pipe) {
  for (std::size_t at = text.find(kPipe); at != std::string::npos; at = text.find(kPipe, at + pipe.size()))
    text.replace(at, sizeof kPipe - 1, pipe);
  return text;
}

std::vector<std::string> with_pipe(const std::vector<std::string>& words, const std::string& pipe) {
  std::vector<std::string> replaced;
  for (const std::string& word : words) replaced.push_back(with_pipe(word, pipe));
  return replaced;
}

struct PipedCase {
  const char* what;
  const char* source;  // t.asm, when the source is not the pipe
  const char* piped;
  std::vector<std::string> args;
};

// The case's files, the pipe named by `pipe`, and its arguments.
std::vector<std::string> set_up(const PipedCase& c, const std::string& pipe) {
  if (c.source) write_file("t.asm", with_pipe(c.source, pipe));
  return with_pipe(c.args, pipe);
}

#ifdef _WIN32
// A named pipe that hands its text to the first program that opens it, then goes: that
// reader reads the text to its end, and no later one finds the pipe.
class PipeServer {
 public:
  explicit PipeServer(const std::string& text)
      : name_("\\\\.\\pipe\\voltax_input_" + std::to_string(GetCurrentProcessId())),
        pipe_(CreateNamedPipeA(name_.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0,
                               nullptr)),
        server_([this, text] {
          if (ConnectNamedPipe(pipe_, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED) {
            DWORD put = 0;
            WriteFile(pipe_, text.data(), static_cast<DWORD>(text.size()), &put, nullptr);
          }
          // Closed, not disconnected: the reader still gets what it has not read yet.
          CloseHandle(pipe_);
        }) {}
  ~PipeServer() {
    // A server still waiting for its reader (the run never opened the pipe) is let go.
    HANDLE reader = CreateFileA(name_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
    server_.join();
  }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  HANDLE pipe_;
  std::thread server_;
};

// The run with the text coming through a named pipe.
RunResult run_piped(const PipedCase& c) {
  PipeServer server(c.piped);
  return run_voltax(set_up(c, server.name()));
}
#else
// The run with the text coming through a pipe as its standard input, /dev/stdin.
RunResult run_piped(const PipedCase& c) {
  const std::string piped = c.piped;
  voltax_test::ChildRun run = voltax_test::run_in_child(set_up(c, "/dev/stdin"), [&] {
    int ends[2];
    if (pipe(ends) != 0) return false;
    const bool written = write(ends[1], piped.data(), piped.size()) == static_cast<ssize_t>(piped.size());
    close(ends[1]);
    dup2(ends[0], 0);
    close(ends[0]);
    return written;
  });
  return {run.signal ? -run.signal : run.status, run.out, run.err};
}
#endif

// Both passes read all of a source or include file that comes through a pipe: the run
// gives the bytes and listing of the same text read from a plain file.
TEST(InputFiles, APipeIsReadOnceAndBothPassesSeeAllOfIt) {
  const std::vector<PipedCase> cases = {
      {"the source", nullptr, " db 1, 2, 3\n nop\n end\n", {"-q", kPipe, "-o", "p.hex", "-l", "p.lst"}},
      {"an include file",
       " db 9\n $include(<pipe>)\n db 4\n end\n",
       " db 1, 2, 3\n",
       {"-q", "t.asm", "-o", "p.hex", "-l", "p.lst"}},
  };
  for (const PipedCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir("input_piped");
    // The same text from plain files.
    write_file("piped.asm", c.piped);
    RunResult plain = run_voltax(set_up(c, "piped.asm"));
    ASSERT_EQ(plain.status, 0) << plain.err;
    const std::string hex = read_file("p.hex");
    std::filesystem::remove("p.hex");
    std::filesystem::remove("p.lst");

    RunResult piped = run_piped(c);
    EXPECT_EQ(piped.status, 0) << piped.out << piped.err;
    EXPECT_EQ(piped.err, "");
    EXPECT_EQ(read_file("p.hex"), hex);
    EXPECT_NE(read_file("p.lst").find("01 02 03"), std::string::npos) << read_file("p.lst");
  }
}

#ifdef _WIN32
// Under Wine /dev/stdin, and a link to /dev/stdout, lead to the Wine server's own devices, not
// the run's: such a source is not read (it would be taken for an empty source, or another's).
// Each run is voltax.exe's own, within a bound: a read of one of the server's devices may wait
// for ever.
TEST(InputFiles, ASourceLinkedToTheWineServersDevicesIsNotRead) {
  const std::string links = std::filesystem::absolute("output_links").string();
  if (!std::filesystem::is_directory(links)) GTEST_SKIP() << "no links were made beside the program";
  for (const std::string& name : {std::string("/dev/stdin"), links + "\\stdout.hex"}) {
    SCOPED_TRACE(name);
    ScratchDir dir("input_linked_device");
    const voltax_test::ProgramRun run = voltax_test::run_program({"-q", name});
    ASSERT_TRUE(run.ended) << "voltax.exe did not end within " << voltax_test::kProgramBound << " ms";
    EXPECT_EQ(run.status, 2u) << run.err;
    EXPECT_NE(run.err.find("FATAL ERROR: Could not open input file " + name + ".\n"), std::string::npos) << run.err;
  }
}
#endif

#ifndef _WIN32
// A pipe that never ends is read no further than its first line too long for the scanner,
// which ends the run at that line: what the writer got into the pipe stays far below what
// it offered.
TEST(InputFiles, AnEndlessPipeIsReadNoFurtherThanItsFirstLineTooLong) {
  struct EndlessCase {
    const char* what;
    std::string line;  // written again and again
  };
  const std::vector<EndlessCase> cases = {
      {"one line of letters without end", std::string(65536, 'x')},
      // Each line one byte too long with its line feed: the line feeds come before any
      // piece read holds a whole line's length of letters.
      {"lines of 16,383 letters, one after another", std::string(16383, 'x') + "\n"},
  };
  constexpr std::size_t kOffered = std::size_t{1} << 20;
  for (const EndlessCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir("input_endless");
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    // The writer is a process of the run's child: a thread of the test could hold a lock
    // of the allocator when the child is made.
    voltax_test::ChildRun run = voltax_test::run_in_child({"-q", "/dev/stdin", "-o", "p.hex"}, [&] {
      int data[2];
      if (pipe(data) != 0) return false;
      if (fork() == 0) {
        signal(SIGPIPE, SIG_IGN);
        for (int descriptor : {0, 1, 2, data[0], report[0]}) close(descriptor);
        std::size_t written = 0;
        while (written < kOffered) {
          const ssize_t put = write(data[1], c.line.data(), c.line.size());
          if (put <= 0) break;
          written += static_cast<std::size_t>(put);
        }
        (void)!write(report[1], &written, sizeof written);
        _exit(0);
      }
      for (int descriptor : {data[1], report[0], report[1]}) close(descriptor);
      dup2(data[0], 0);
      close(data[0]);
      return true;
    });
    close(report[1]);
    std::size_t written = 0;
    EXPECT_EQ(read(report[0], &written, sizeof written), static_cast<ssize_t>(sizeof written));
    close(report[0]);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.err, "/dev/stdin(1): Line too long: a line may hold up to 16382 characters\n");
    EXPECT_LT(written, kOffered);
    EXPECT_FALSE(std::filesystem::exists("p.hex"));
  }
}
#endif

}  // namespace
