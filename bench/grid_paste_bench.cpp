// Pasting tab-separated text of many lines into a grid that grows a row a line, and a text
// stream of as many rows written and read back: both should stay linear in the lines. Run:
// build/win64/bench/grid_paste_bench.exe under Wine.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Forms.h"
#include "KsqGrid.h"

namespace {

std::string Lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::to_string(i) + "\tcell " + std::to_string(i) + "\t1.5\r\n";
  return text;
}

struct TPasteGrid {
  TPasteGrid() {
    StartKsqGridUnit();
    InitApplication();
    form = std::make_unique<TForm>(nullptr);
    grid = new TKsqStringGrid(form.get());
    grid->SetParent(form.get());
    grid->Navigation()->AllowClipboardAlways = true;
    grid->HandleNeeded();
  }
  void Reset() {
    grid->SetColCount(4);
    grid->SetRowCount(2);
  }
  std::unique_ptr<TForm> form;
  TKsqStringGrid* grid = nullptr;
};

TPasteGrid& Grid() {
  static TPasteGrid grid;
  return grid;
}

void BM_PasteLines(benchmark::State& state) {
  TPasteGrid& g = Grid();
  const std::string text = Lines(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    g.Reset();
    state.ResumeTiming();
    int lines = 0, cols = 0;
    benchmark::DoNotOptimize(g.grid->PasteText(1, 1, lines, cols, text));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PasteLines)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_TextStreamRoundTrip(benchmark::State& state) {
  TPasteGrid& g = Grid();
  g.Reset();
  int lines = 0, cols = 0;
  g.grid->PasteText(1, 1, lines, cols, Lines(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    TMemoryStream stream;
    g.grid->SaveToTextStream(&stream);
    stream.SetPosition(0);
    g.grid->LoadFromTextStream(&stream);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TextStreamRoundTrip)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
BENCHMARK_MAIN();
