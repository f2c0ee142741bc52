// Painting a grid of a million rows into a memory bitmap, scrolled to its top and to its
// bottom: the cells' rectangles are summed from the first scrolled cell, so the two cost
// the same. Run: build/win64/bench/grid_paint_bench.exe under Wine.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Forms.h"
#include "KsqGrid.h"
#include "RenderLibrary.h"

namespace {

constexpr int kRows = 1000000;

// One grid for every run: a million rows of six texts each would take long to fill, so the
// rows in view get their texts as they come into view.
struct TMillionRowGrid {
  TMillionRowGrid() {
    StartRenderLibrary();
    StartKsqGridUnit();
    InitApplication();
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 640, 480);
    grid = new TKsqStringGrid(form.get());
    grid->SetParent(form.get());
    grid->SetBounds(0, 0, 600, 440);
    grid->SetColCount(6);
    grid->SetRowCount(kRows);
    grid->OnGetDisplText = [](TObject*, int col, int row, std::string& value) {
      value = std::to_string(row) + ":" + std::to_string(col);
    };
    grid->HandleNeeded();
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(grid->Width(), grid->Height());
  }
  void Paint() { grid->PaintTo(bitmap.Canvas()->Handle(), 0, 0); }

  std::unique_ptr<TForm> form;
  TKsqStringGrid* grid = nullptr;
  TBitmap bitmap;
};

TMillionRowGrid& Grid() {
  static TMillionRowGrid grid;
  return grid;
}

// The current row is put in view: at the bottom a whole page of rows ends with the last.
void BM_PaintAtRow(benchmark::State& state) {
  TMillionRowGrid& g = Grid();
  g.grid->MoveToCell(1, static_cast<int>(state.range(0)));
  for (auto _ : state) g.Paint();
  state.counters["TopRow"] = g.grid->TopRow();
}
BENCHMARK(BM_PaintAtRow)->Arg(1)->Arg(kRows / 2)->Arg(kRows - 1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
