// Loading and saving a whole 1 MiB CODE image as Intel HEX (native, by hand:
// cmake --build --preset native --target benchmarks; build/native/bench/intel_hex_bench).
#include "IntelHex.h"
#include "ProgState.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>

namespace {

std::string BenchFile(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

// The fixed seed gives the same bytes on every run, so timings can be compared; the cast keeps the
// low 8 bits of each 32-bit draw.
void FillRandom() {
  std::mt19937 random(1);
  for (auto& b : CodeBuffer) b = static_cast<std::uint8_t>(random());
}

void BM_SaveCodeHex1MiB(benchmark::State& state) {
  FillRandom();
  const auto file = BenchFile("quillon_bench_save.hex");
  // Each pass writes to the same path, and the file is removed only after the loop, so the removal
  // is not timed.
  for (auto _ : state) SaveCodeHex(file, CodeImageSize);
  std::remove(file.c_str());
  // The rate counts image bytes, not the longer hex text on disk.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(CodeImageSize));
}
BENCHMARK(BM_SaveCodeHex1MiB)->Unit(benchmark::kMillisecond);

void BM_LoadCodeHex1MiB(benchmark::State& state) {
  FillRandom();
  const auto file = BenchFile("quillon_bench_load.hex");
  // Written before the loop, so the file exists for the first load and its saving stays out of the
  // figure.
  SaveCodeHex(file, CodeImageSize);
  for (auto _ : state) benchmark::DoNotOptimize(LoadCodeHex(file));
  std::remove(file.c_str());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(CodeImageSize));
}
BENCHMARK(BM_LoadCodeHex1MiB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
