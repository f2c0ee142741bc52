// A toolbar's overflow over 5,000 buttons in groups of ten: the bar shrunk to 100 pixels
// (nearly every button and separator hidden), then widened to show them all again (native,
// by hand: cmake --build --preset native --target benchmarks;
// build/native/bench/toolbar_overflow_bench).
#include <benchmark/benchmark.h>

#include "KsqToolBarOverflow.h"

namespace {

using ksq_toolbar::TToolBarOverflow;

TToolBarOverflow ManyButtons(int buttons) {
  TToolBarOverflow bar;
  for (int i = 0; i < buttons; ++i) {
    if (i > 0 && i % 10 == 0) bar.Items.push_back({10, true, true});
    bar.Items.push_back({23, false, true});
  }
  for (int i = 0; i < int(bar.Items.size()); ++i) bar.HideOrder.push_back(i);
  return bar;
}

void BM_OverflowShrinkAndWiden(benchmark::State& state) {
  const int buttons = int(state.range(0));
  const TToolBarOverflow start = ManyButtons(buttons);
  const int full = 9 + buttons * 23 + (buttons / 10) * 10 + 14;
  for (auto _ : state) {
    TToolBarOverflow bar = start;
    bar.Update({100, 9, 14, 7});
    benchmark::DoNotOptimize(bar.Hidden.size());
    bar.Update({full, 9, 14, 7});
    benchmark::DoNotOptimize(bar.Hidden.size());
  }
  state.SetItemsProcessed(state.iterations() * buttons);
}
BENCHMARK(BM_OverflowShrinkAndWiden)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
