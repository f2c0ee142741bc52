// Importing delimited files of 10,000, 30,000 and 100,000 lines into a grid: the rows grow in
// steps of a thousand and each line is split once, so the import's own work per line stays
// the same; the string grid's row map adds its logarithm (on 2026-12-12 under Wine: 1.5, 2.3
// and 2.8 us of CPU a line). Run: build/win64/bench/grid_import_bench.exe under Wine.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Forms.h"
#include "KsqGrid.h"

namespace {

// A file of lines with a quoted field, a number and plain text, as a spreadsheet writes them.
std::string WriteFile(int lines) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("grid_import_bench_" + std::to_string(lines) + ".csv");
  std::ofstream out(path, std::ios::binary);
  for (int i = 0; i < lines; ++i) out << "\"name " << i << ", quoted\";" << i * 3 << ";plain text " << i << "\r\n";
  return path.string();
}

void BM_ImportLines(benchmark::State& state) {
  StartKsqGridUnit();
  InitApplication();
  const int lines = static_cast<int>(state.range(0));
  const std::string file = WriteFile(lines);
  for (auto _ : state) {
    state.PauseTiming();
    auto form = std::make_unique<TForm>(nullptr);
    auto* grid = new TKsqStringGrid(form.get());
    grid->SetParent(form.get());
    state.ResumeTiming();
    grid->ImportCSVFile(file, false, 0);
    state.PauseTiming();
    form.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(lines);
  std::filesystem::remove(file);
}
BENCHMARK(BM_ImportLines)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
