// The mini-HTML engine's cost per call on the fixed-metrics surface: the programmer's two
// status texts (measured, drawn) and a grid cell of 200 wrapped lines.
#include <benchmark/benchmark.h>

#include <string>

#include "FakeMiniHtmlSurface.h"
#include "MiniHtmlEngine.h"

using namespace minihtml;

namespace {

const std::string kAbort = "<B><FONT color=\"#FF0000\">Press &lt;ESC&gt; to Abort Operation...</FONT></B>";
const std::string kSize = "<BR><P align=\"center\">CODE Memory Size: 8192 bytes";

// Each of the 200 pieces carries its own bold and colour tags and ends in a space, which leaves a
// place to wrap: "word 0 word 1 ... word 199 ".
std::string WrappedCell() {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "<B>word</B> <FONT color=\"clRed\">" + std::to_string(i) + "</FONT> ";
  return text;
}

// Surface and output are built anew in each pass, so no state carries over, but their construction
// is part of the time. The height of 1 << 20 (1,048,576) leaves ample room below the text, so the
// width is the bound that matters.
void Run(benchmark::State& state, const TMiniHtmlEntry& entry, const std::string& text, bool measureOnly, int width) {
  for (auto _ : state) {
    TFakeMiniHtmlSurface surface;
    TMiniHtmlOutput out;
    RunMiniHtml(surface, entry,
                {.Text = text, .Bounds = {0, 0, width, 1 << 20}, .CheckHeight = measureOnly, .WordWrap = true}, out);
    benchmark::DoNotOptimize(out.YSize);
  }
}

void AbortTextMeasured(benchmark::State& s) { Run(s, kStatusBarEntry, kAbort, true, 400); }
void AbortTextDrawn(benchmark::State& s) { Run(s, kStatusBarEntry, kAbort, false, 400); }
void SizeTextMeasured(benchmark::State& s) { Run(s, kStatusBarEntry, kSize, true, 400); }
void SizeTextDrawn(benchmark::State& s) { Run(s, kStatusBarEntry, kSize, false, 400); }
// The text is built once, as the argument, before the timed loop starts; the temporary lives until
// Run returns, so the reference stays valid.
void WrappedCellMeasured(benchmark::State& s) { Run(s, kGridEntry, WrappedCell(), true, 60); }
void WrappedCellDrawn(benchmark::State& s) { Run(s, kGridEntry, WrappedCell(), false, 60); }

BENCHMARK(AbortTextMeasured);
BENCHMARK(AbortTextDrawn);
BENCHMARK(SizeTextMeasured);
BENCHMARK(SizeTextDrawn);
BENCHMARK(WrappedCellMeasured);
BENCHMARK(WrappedCellDrawn);

}  // namespace

BENCHMARK_MAIN();
