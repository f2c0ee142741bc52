// libFuzzer target: any bytes as an assembly source, assembled in both passes with
// every output the assembler makes (list file with symbol table, object file in one
// of the six formats, OMF-51 with debug records) written to memory. The source and
// the include file it may name are in a scratch folder of this process, which is
// also its working folder: corpus folders and other paths given to it must
// therefore be absolute. The run must end with a status, whatever the input.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "voltax.h"

namespace {

namespace fs = std::filesystem;

// The object formats as -f options.
const char* const kFormats[] = {"-fO", "-fG", "-fI", "-fM", "-fB", "-fV"};

// An include file the seeds use: a macro, a conditional left open, no END.
const char kIncludeText[] =
    "INCM MACRO P\n"
    " LOCAL L\n"
    "L: db P\n"
    " ENDM\n"
    "IFDEF INCFLAG\n"
    " nop\n";

const char kScratchPrefix[] = "voltax_fuzz_";

// Every input is written there as the source: a RAM file system where there is one.
fs::path scratch_parent() {
  std::error_code ignored;
  return fs::is_directory("/dev/shm", ignored) ? fs::path("/dev/shm") : fs::temp_directory_path();
}

const fs::path& scratch() {
  static const fs::path dir = [] {
    fs::path path = scratch_parent() / (kScratchPrefix + std::to_string(getpid()));
    fs::create_directories(path);
    std::ofstream(path / "inc.asm", std::ios::binary) << kIncludeText;
    return path;
  }();
  return dir;
}

// libFuzzer ends with _Exit: the folders of processes that are gone are removed
// by the next one.
void remove_stale_scratch() {
  std::error_code ignored;
  for (const fs::directory_entry& entry : fs::directory_iterator(scratch_parent(), ignored)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(kScratchPrefix, 0) != 0) continue;
    int pid = std::atoi(name.c_str() + std::strlen(kScratchPrefix));
    if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), ignored);
  }
}

// The files a run writes, each a stream over a buffer of its own, which goes with it.
class MemoryFile final : public OutputFile {
 public:
  MemoryFile() : stream_(open_memstream(&data_, &size_)) {}
  ~MemoryFile() override {
    if (stream_) std::fclose(stream_);
    std::free(data_);
  }
  std::FILE* stream() override { return stream_; }
  bool keep(std::string&) override {
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    return closed;
  }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* stream_;
};

std::unique_ptr<OutputFile> open_in_memory(const std::string&, const ReadFiles&, TClock&, std::string& reason) {
  auto file = std::make_unique<MemoryFile>();
  if (file->stream()) return file;
  reason = std::strerror(errno);
  return nullptr;
}

// What every run is given: no console, files in memory, and low bounds on
// expansion. A runaway source meets a bound after a few thousand expansions, not
// 100,000, and 32 levels deep, not 256: a line that grows at every level costs the
// square of the depth.
Environment& environment() {
  static Environment shared = [] {
    FILE* sink = std::fopen("/dev/null", "w");
    Environment made;
    made.console = {sink, sink};
    made.files = {open_in_memory};
    made.bounds = {32, 2000};
    return made;
  }();
  return shared;
}

// FNV-1a of the input: picks the format and the switches, so every input always
// runs the same way and the corpus reaches every writer.
std::uint32_t digest(const std::uint8_t* data, std::size_t size) {
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
  return hash;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Controls ($PRINT, $OBJECT, $DEBUG) name files relative to the working folder:
  // the runs work in the scratch folder, while crash reports still go to the folder
  // libFuzzer was started in (its flags are read after this hook).
  static std::vector<char*> args(*argv, *argv + *argc);
  static std::string prefix = "-artifact_prefix=" + fs::current_path().string() + "/";
  bool prefixed = false;
  for (const char* arg : args) prefixed = prefixed || std::string(arg).rfind("-artifact_prefix=", 0) == 0;
  if (!prefixed) args.insert(args.begin() + 1, prefix.data());
  args.push_back(nullptr);
  *argc = static_cast<int>(args.size()) - 1;
  *argv = args.data();
  remove_stale_scratch();
  fs::current_path(scratch());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path source = scratch() / "f.asm";
  FILE* file = std::fopen(source.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  std::uint32_t choice = digest(data, size);
  std::vector<std::string> words = {"voltax", "-q", "-c", "-l", "-g", "-I", scratch().string(), kFormats[choice % 6]};
  if (choice / 6 % 2) words.push_back("-x");
  if (choice / 12 % 2) words.push_back("-u");
  words.push_back(source.string());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  int status = voltax_main(static_cast<int>(argv.size()), argv.data(), environment());
  if (status < 0 || status > 2) std::abort();
  return 0;
}
