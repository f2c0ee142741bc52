// voltax's scanner over runs of NUL bytes, beside the same runs of letters: one line of
// N bytes, and sources of N lines of 8,000 bytes each. Reading must stay linear in the
// bytes read (the fitted complexity is printed); a run longer than the read buffer ends
// the scan once that much of it was read (native, by hand: cmake --build --preset native
// --target benchmarks; build/native/bench/voltax_scan_bench).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "context.h"
#include "lex.h"
#include "parser.tab.h"

namespace {

// A source file holding the text, and a console that prints nowhere.
class Source {
 public:
  explicit Source(const std::string& text) : file_(std::tmpfile()), sink_(std::fopen("/dev/null", "w")) {
    std::fwrite(text.data(), 1, text.size(), file_);
  }
  ~Source() {
    std::fclose(file_);
    std::fclose(sink_);
  }
  // Scans it as a main source to its end, or to the end of the run.
  void Scan() {
    std::rewind(file_);
    AsmContext ctx;
    ctx.env.console = {sink_, sink_};
    ctx.source.file = "b.asm";
    scan_start(ctx, file_);
    YYSTYPE value;
    SourceLocation location = {1, 1, 1, 1};
    try {
      while (yylex(&value, &location, ctx) != 0) {
      }
    } catch (const ScannerAbort&) {
    }
    scan_finish(ctx);
  }

 private:
  FILE* file_;
  FILE* sink_;
};

template <char kByte>
void BM_OneLine(benchmark::State& state) {
  Source source(std::string(static_cast<size_t>(state.range(0)), kByte) + "\n");
  for (auto _ : state) source.Scan();
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
// Up to 16,000 bytes: the longest line the read buffer takes is 16,382.
BENCHMARK(BM_OneLine<'\0'>)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Complexity(benchmark::oN);
BENCHMARK(BM_OneLine<'x'>)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Complexity(benchmark::oN);

template <char kByte>
void BM_ManyLines(benchmark::State& state) {
  const std::string line = std::string(8000, kByte) + "\n";
  std::string text;
  for (int64_t i = 0; i < state.range(0); ++i) text += line;
  Source source(text);
  for (auto _ : state) source.Scan();
  state.SetComplexityN(static_cast<int64_t>(text.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ManyLines<'\0'>)->RangeMultiplier(2)->Range(8, 128)->Complexity(benchmark::oN);
BENCHMARK(BM_ManyLines<'x'>)->RangeMultiplier(2)->Range(8, 128)->Complexity(benchmark::oN);

// Far past the limit: only the first 16 KB or so are read.
template <char kByte>
void BM_RunPastTheLimit(benchmark::State& state) {
  Source source(std::string(static_cast<size_t>(state.range(0)), kByte));
  for (auto _ : state) source.Scan();
}
BENCHMARK(BM_RunPastTheLimit<'\0'>)->Arg(1 << 17)->Arg(1 << 20);
BENCHMARK(BM_RunPastTheLimit<'x'>)->Arg(1 << 17)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();
