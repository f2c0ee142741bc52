// Helpers shared by the assembler's tests: running voltax with its console
// captured, and files in a scratch folder.
#pragma once
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "context.h"
#include "temp_names.h"
#include "voltax.h"

namespace voltax_test {

inline std::string read_stream(FILE* file) {
  std::string text;
  rewind(file);
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  fclose(file);
  return text;
}

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A temporary file of this process alone. tmpfile() is not one: under Wine, test
// programs started together are handed the same name, and all but one get no file.
inline FILE* scratch_file() {
  static int made = 0;
  std::filesystem::path path = test_support::temp_path("voltax_test");
  path += "_" + std::to_string(made++) + ".tmp";
  FILE* file = fopen(path.string().c_str(), "w+b");
  if (!file) throw std::runtime_error("cannot create " + path.string());
  test_support::remove_at_exit(path);
  return file;
}

inline void set_env(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value);
#else
  setenv(name, value, 1);
#endif
}

// What every run of voltax_main in a test is given; a fixture may change it (and
// puts it back when it is done).
inline Environment& environment() {
  static Environment shared;
  return shared;
}

// The console of one piece of work: what it printed on each stream.
class Console {
 public:
  Console() : out_(scratch_file()), err_(scratch_file()) {}
  ~Console() {
    if (out_) finish();
  }
  // The streams to hand to the work.
  ::Console streams() const { return {out_, err_}; }
  void finish() {
    fflush(out_);
    fflush(err_);
    out_text_ = read_stream(out_);
    err_text_ = read_stream(err_);
    out_ = err_ = nullptr;
  }
  const std::string& out() {
    if (out_) finish();
    return out_text_;
  }
  const std::string& err() {
    if (out_) finish();
    return err_text_;
  }

 private:
  FILE* out_;
  FILE* err_;
  std::string out_text_;
  std::string err_text_;
};

// What voltax prints first unless -q is given.
inline const std::string kBanner = "\nVOLTAX 8051 Macro Assembler V1.2\nCopyright (c) 2009 Orvex Corp.\n\n";

struct RunResult {
  int status;
  std::string out;
  std::string err;
};

inline RunResult run_voltax(const std::vector<std::string>& words) {
  // The words one after another in one block, each ending in its NUL, as the system hands
  // them to a program: a read past a word's end meets the next word, and past the last one
  // the block's end, where the sanitizer stops it.
  std::vector<std::string> all = {"voltax"};
  all.insert(all.end(), words.begin(), words.end());
  std::string words_in_a_row;
  std::vector<std::size_t> starts;
  for (const std::string& word : all) {
    starts.push_back(words_in_a_row.size());
    words_in_a_row += word;
    words_in_a_row += '\0';
  }
  // Allocated to its size exactly: a string or vector may hold more.
  const auto block = std::make_unique<char[]>(words_in_a_row.size());
  std::copy(words_in_a_row.begin(), words_in_a_row.end(), block.get());
  std::vector<char*> argv;
  for (std::size_t start : starts) argv.push_back(block.get() + start);
  Console console;
  Environment run_environment = environment();
  run_environment.console = console.streams();
  int status = voltax_main(static_cast<int>(argv.size()), argv.data(), run_environment);
  return {status, console.out(), console.err()};
}

// A scratch folder for one test, made empty and made the working folder; removed when
// the test program ends.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& name)
      : previous_(std::filesystem::current_path()),
        // Inside the build tree: test runs of other trees and presets never share it.
        // "scratch_" keeps it apart from the folders of the program tests ("voltax_...");
        // the process id from those of the other test programs working in the same folder.
        path_(previous_ / ("scratch_" + name + "_" + std::to_string(test_support::process_id()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
    test_support::remove_at_exit(path_);
  }
  ~ScratchDir() { std::filesystem::current_path(previous_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// One source text assembled as t.asm with an unpaged list file, in the scratch
// folder `scratch`; `files` (name, text) are written beside it first.
struct Assembly {
  RunResult run;
  std::string listing;
  std::string hex;
  std::string data_hex;  // the flash data file, empty when none was written
};

inline Assembly assemble_in(const std::string& scratch, const std::string& text,
                            const std::vector<std::string>& extra = {},
                            const std::vector<std::pair<std::string, std::string>>& files = {}) {
  ScratchDir dir(scratch);
  write_file("t.asm", text);
  for (const auto& [name, content] : files) write_file(name, content);
  std::vector<std::string> args = {"-q", "--nopaging", "t.asm", "-l"};
  args.insert(args.begin(), extra.begin(), extra.end());
  RunResult run = run_voltax(args);
  return {run, read_file("t.lst"), read_file("t.hex"), read_file("t.dat.hex")};
}

// A source and the exact standard error it gives.
struct ErrorCase {
  const char* source;
  const char* err;
};

inline void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.source; }

}  // namespace voltax_test
