// The filter conditions at the longest a cell or a user gives them (256 bytes each side, as
// the fuzz target cuts its inputs): the shapes that cost most, each against a value it does
// not match, so every position pair is tried (native, by hand: cmake --build --preset native
// --target benchmarks; build/native/bench/grid_filter_bench). Where a slow condition is
// looked for, this is the measure: the fuzz run's per-input limit only catches hangs.
#include <benchmark/benchmark.h>

#include <string>

#include "KsqUtil.h"

namespace {

constexpr size_t kLongest = 256;

std::string Repeat(const std::string& unit, size_t length) {
  std::string text;
  while (text.size() + unit.size() <= length) text += unit;
  return text;
}

struct TShape {
  const char* Name;
  std::string Condition;
  char Value;  // the value is this byte, kLongest times
};

// One shape a row.
// clang-format off
const TShape kShapes[] = {
    {"stars",                     Repeat("*a", kLongest - 2) + "*b",          'a'},
    {"stars before a comparison", Repeat("*0", kLongest - 3) + "*>1",         '0'},
    {"stars before a date",       Repeat("*0", kLongest - 10) + "*>1/1/1900", '0'},
    {"terms joined",              Repeat("a*|", kLongest),                    'b'},
    {"groups nested",             Repeat("(", 64) + "*a*b" + Repeat(")", 64), 'a'},
};
// clang-format on

void BM_FilterCondition(benchmark::State& state) {
  const TShape& shape = kShapes[state.range(0)];
  const std::string value(kLongest, shape.Value);
  state.SetLabel(shape.Name);
  for (auto _ : state) benchmark::DoNotOptimize(MatchFilterExpression(shape.Condition, value, false));
}
BENCHMARK(BM_FilterCondition)->DenseRange(0, std::size(kShapes) - 1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
