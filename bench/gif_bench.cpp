// The GIF codec on one 2048 x 2048 frame of 256 colours: LZW encoding from pixels and
// decoding into a bitmap file. gif_pillow.py times Pillow on the same picture for a side by
// side figure.
#include <benchmark/benchmark.h>

#include <vector>

#include "ZqGIFCodec.h"

namespace {

constexpr int kSide = 2048;

// The same picture as gif_pillow.py: a smooth gradient with a speckle, neither all runs nor
// all noise.
std::vector<uint8_t> Pixels() {
  std::vector<uint8_t> pixels(size_t(kSide) * kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) pixels[size_t(y) * kSide + x] = uint8_t((x / 8 + y / 8 + (x * y % 7 == 0)) & 255);
  return pixels;
}

zqgif::TColorTable Greys() {
  zqgif::TColorTable table;
  table.Count = 256;
  for (int i = 0; i < 256; ++i)
    table.Rgb[size_t(i) * 3] = table.Rgb[size_t(i) * 3 + 1] = table.Rgb[size_t(i) * 3 + 2] = uint8_t(i);
  return table;
}

void Encode2048(benchmark::State& state) {
  const std::vector<uint8_t> pixels = Pixels();
  size_t bytes = 0;
  for (auto _ : state) bytes = zqgif::EncodeLzw(pixels, kSide, kSide, 8).size();
  state.counters["raster_bytes"] = double(bytes);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
}
BENCHMARK(Encode2048)->Unit(benchmark::kMillisecond);

void Decode2048(benchmark::State& state) {
  const std::vector<uint8_t> raster = zqgif::EncodeLzw(Pixels(), kSide, kSide, 8);
  const zqgif::TColorTable table = Greys();
  for (auto _ : state) benchmark::DoNotOptimize(zqgif::DecodeToDib(table, 8, kSide, kSide, false, raster));
  state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide);
}
BENCHMARK(Decode2048)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
