/*
 * Turns 24-bit bitmap pixels into a 256-entry palette and one palette index per pixel. Reduce
 * wraps the caller's bits in a TPixels view and hands it, with a fresh TReduced, to one method
 * picked from a table. Popularity and MedianCut first gather the image's colours, build the
 * palette from them and then map the pixels; the others write a set palette and map in a single
 * walk. Indexes follow the order of TPixels::Each, so an index's position stands for its pixel.
 */
#include "ZqColorReduction.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <span>

namespace zqcolor {
namespace {

struct TRgb {
  uint8_t R, G, B;
  bool operator==(const TRgb&) const = default;
};

// The image's pixels top row first, whatever order the file keeps.
class TPixels {
 public:
  TPixels(const uint8_t* bits, int width, int height, int stride)
      : bits_(bits), width_(width), height_(height), stride_(stride) {}
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Row 0 is the last row in memory: with a height of 3 it starts 2 * stride bytes in. The offsets
  // use size_t so that a large image doesn't overflow int.
  TRgb At(int row, int column) const {
    const uint8_t* p = bits_ + size_t(height_ - 1 - row) * size_t(stride_) + size_t(column) * 3;
    return {p[2], p[1], p[0]};
  }
  template <class F>
  void Each(F f) const {
    for (int r = 0; r < height_; ++r)
      for (int c = 0; c < width_; ++c) f(r, c, At(r, c));
  }

 private:
  const uint8_t* bits_;
  int width_, height_, stride_;
};

void SetEntry(TReduced& out, size_t index, TRgb c) {
  out.Palette[index * 4] = c.B;
  out.Palette[index * 4 + 1] = c.G;
  out.Palette[index * 4 + 2] = c.R;
  out.Palette[index * 4 + 3] = 0;
}

void FillGrey(TReduced& out, size_t from) {
  for (size_t i = from; i < 256; ++i) SetEntry(out, i, {128, 128, 128});
}

// ---- Median cut -----------------------------------------------------------------------------
struct TBox {
  // Bounds on the 0 to 255 scale, while cells hold 4-bit levels. For the box's cells Low <= 16 *
  // level <= Low + Extent holds in each channel.
  int Low[3] = {0, 0, 0}, Extent[3] = {255, 255, 255};
  std::vector<uint16_t> Cells;  // the box's non-empty cells, in the box's order
  uint64_t Pixels = 0;
};

// Channels 0, 1 and 2 are red, green and blue, red in the highest bits: cell 0x3A7 gives 3, 10 and
// 7.
int Channel(uint16_t cell, int channel) { return (cell >> (8 - 4 * channel)) & 15; }

// Quicksort on the middle element, insertion sort below 8 elements (an element moves in
// front of equal ones).
void SortCells(std::span<uint16_t> cells, int channel) {
  auto key = [channel](uint16_t cell) { return Channel(cell, channel); };
  while (cells.size() >= 8) {
    const int pivot = key(cells[(cells.size() - 1) / 2]);
    // The pivot is one of the elements, so the first pass always swaps. From then on the swapped
    // elements stop both scans inside the span, and both parts are shorter than the whole.
    ptrdiff_t i = 0, j = ptrdiff_t(cells.size()) - 1;
    while (i <= j) {
      while (key(cells[size_t(i)]) < pivot) ++i;
      while (key(cells[size_t(j)]) > pivot) --j;
      if (i <= j) std::swap(cells[size_t(i++)], cells[size_t(j--)]);
    }
    SortCells(cells.first(size_t(j + 1)), channel);
    cells = cells.subspan(size_t(i));
  }
  for (size_t i = 1; i < cells.size(); ++i) {
    const uint16_t moving = cells[i];
    size_t j = i;
    for (; j > 0 && key(cells[j - 1]) >= key(moving); --j) cells[j] = cells[j - 1];
    cells[j] = moving;
  }
}

// The box and channel of the largest extent among boxes of more than one cell, or false.
bool ChooseSplit(const std::vector<TBox>& boxes, size_t& box, int& channel) {
  // -1 means no box found. Only a strictly larger extent wins, so a tie goes to the earlier box,
  // then to the earlier channel.
  int best = -1;
  for (size_t b = 0; b < boxes.size(); ++b) {
    if (boxes[b].Cells.size() < 2) continue;
    for (int c = 0; c < 3; ++c)
      if (boxes[b].Extent[c] > best) {
        best = boxes[b].Extent[c];
        box = b;
        channel = c;
      }
  }
  return best >= 0;
}

// The lower cells stay at index, the rest go to a new box at the end. Needs at least two cells, as
// ChooseSplit ensures, and leaves at least one on each side.
void SplitBox(std::vector<TBox>& boxes, size_t index, int channel, const std::vector<uint64_t>& counts) {
  TBox& box = boxes[index];
  SortCells(box.Cells, channel);
  const uint64_t half = box.Pixels / 2;
  // With counts 5, 3, 4, 8 half is 10: 5 + 3 = 8 fits, adding 4 would give 12, so the lower box
  // takes two cells and 8 pixels.
  size_t lower = 1;
  uint64_t lowerPixels = counts[box.Cells[0]];
  while (lower + 1 < box.Cells.size() && lowerPixels + counts[box.Cells[lower]] <= half)
    lowerPixels += counts[box.Cells[lower++]];
  TBox upper;
  upper.Cells.assign(box.Cells.begin() + ptrdiff_t(lower), box.Cells.end());
  box.Cells.resize(lower);
  upper.Pixels = box.Pixels - lowerPixels;
  box.Pixels = lowerPixels;
  std::copy(std::begin(box.Low), std::end(box.Low), upper.Low);
  std::copy(std::begin(box.Extent), std::end(box.Extent), upper.Extent);
  // Read before box.Extent changes. Cutting 0 to 255 between levels 5 and 6 gives the upper box
  // Low 96 and Extent 159, the lower one Extent 80.
  const int top = box.Low[channel] + box.Extent[channel];
  upper.Low[channel] = 16 * Channel(upper.Cells.front(), channel);
  upper.Extent[channel] = top - upper.Low[channel];
  box.Extent[channel] = 16 * Channel(box.Cells.back(), channel) - box.Low[channel];
  // This may reallocate the vector and leave the reference box dangling, so it comes last.
  boxes.push_back(std::move(upper));
}

void MedianCut(const TPixels& image, TReduced& out) {
  std::vector<uint64_t> counts(4096);
  std::vector<uint16_t> cellOf(size_t(image.Width()) * size_t(image.Height()));
  image.Each([&](int r, int c, TRgb p) {
    const uint16_t cell = uint16_t((p.R >> 4) * 256 + (p.G >> 4) * 16 + (p.B >> 4));
    ++counts[cell];
    cellOf[size_t(r) * size_t(image.Width()) + size_t(c)] = cell;
  });
  std::vector<TBox> boxes(1);
  for (uint16_t cell = 0; cell < 4096; ++cell)
    if (counts[cell]) boxes[0].Cells.push_back(cell);
  boxes[0].Pixels = cellOf.size();
  size_t box = 0;
  int channel = 0;
  while (boxes.size() < 256 && ChooseSplit(boxes, box, channel)) SplitBox(boxes, box, channel, counts);

  std::vector<uint8_t> entryOf(4096);
  out.ColorsUsed = 0;
  for (size_t b = 0; b < boxes.size(); ++b) {
    if (boxes[b].Cells.empty()) continue;
    int value[3];
    for (int c = 0; c < 3; ++c) {
      int sum = 0;
      for (uint16_t cell : boxes[b].Cells) sum += Channel(cell, c);
      // A plain mean of the cells, however many pixels each has. Levels 3 and 5 give (128 + 15) /
      // 2 = 71; level 15 alone gives 240 + 15 = 255, the largest possible value.
      value[c] = (sum * 16 + 15) / int(boxes[b].Cells.size());
    }
    TRgb entry{uint8_t(value[0]), uint8_t(value[1]), uint8_t(value[2])};
    // Near black becomes pure black; cell 0 alone would otherwise come out as 15, 15, 15.
    if (value[0] <= 16 && value[1] <= 16 && value[2] <= 16) entry = {0, 0, 0};
    SetEntry(out, out.ColorsUsed, entry);
    for (uint16_t cell : boxes[b].Cells) entryOf[cell] = uint8_t(out.ColorsUsed);
    ++out.ColorsUsed;
  }
  out.Indexes.resize(cellOf.size());
  for (size_t i = 0; i < cellOf.size(); ++i) out.Indexes[i] = entryOf[cellOf[i]];
}

// ---- Popularity -----------------------------------------------------------------------------
class TColorCounts {
 public:
  static constexpr size_t kMaxColors = 2049, kSlots = 5191;
  TColorCounts() : slots_(kSlots, -1) {}
  // Counts the colour; false when it would be colour number 2050.
  bool Add(TRgb c) {
    // Linear probing from a hash of the colour. At most 2049 of the 5191 slots are taken, so a
    // free one ends the search.
    size_t slot = (size_t(c.R + c.G) * size_t(c.B + c.G) * size_t(c.R + c.B)) % kSlots;
    for (; slots_[slot] >= 0; slot = slot + 1 == kSlots ? 0 : slot + 1)
      if (colors_[size_t(slots_[slot])].Color == c) {
        ++colors_[size_t(slots_[slot])].Count;
        return true;
      }
    if (colors_.size() == kMaxColors) return false;
    slots_[slot] = int16_t(colors_.size());
    colors_.push_back({c, 1, 0});
    return true;
  }
  // Only for colours Add has taken into this table: the search doesn't stop at a free slot.
  size_t IndexOf(TRgb c) const {
    size_t slot = (size_t(c.R + c.G) * size_t(c.B + c.G) * size_t(c.R + c.B)) % kSlots;
    while (!(colors_[size_t(slots_[slot])].Color == c)) slot = slot + 1 == kSlots ? 0 : slot + 1;
    return size_t(slots_[slot]);
  }
  struct Entry {
    TRgb Color;
    uint64_t Count;
    uint8_t Palette;
  };
  std::vector<Entry>& Colors() { return colors_; }

 private:
  std::vector<int16_t> slots_;
  std::vector<Entry> colors_;
};

// One low bit less in one mask: blue, then red, then green, and round again.
void DropMaskBit(uint8_t mask[3]) {
  if (mask[0] < mask[1]) mask[1] = uint8_t(mask[1] << 1);
  else if (mask[0] > mask[2]) mask[0] = uint8_t(mask[0] << 1);
  else mask[2] = uint8_t(mask[2] << 1);
}

TRgb Masked(TRgb c, const uint8_t mask[3]) {
  return {uint8_t(c.R & mask[0]), uint8_t(c.G & mask[1]), uint8_t(c.B & mask[2])};
}

int Distance(TRgb a, TRgb b) {
  const int r = a.R - b.R, g = a.G - b.G, bl = a.B - b.B;
  return r * r + g * g + bl * bl;
}

void Popularity(const TPixels& image, TReduced& out) {
  uint8_t mask[3] = {255, 255, 255};
  TColorCounts table;
  // Counts from scratch with coarser masks until the colours fit. It ends after 13 drops at the
  // latest: 4 bits of red, 4 of green and 3 of blue allow 2048 colours, within the limit.
  for (bool full = true; full;) {
    full = false;
    table = TColorCounts();
    image.Each([&](int, int, TRgb p) { full = full || !table.Add(Masked(p, mask)); });
    if (full) DropMaskBit(mask);
  }
  auto& colors = table.Colors();
  // Positions are sorted, not the entries, because the table's slots refer to entries by position.
  // The stable sort keeps equally frequent colours in order of first appearance.
  std::vector<size_t> order(colors.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return colors[a].Count > colors[b].Count; });
  const size_t chosen = std::min<size_t>(order.size(), 256);
  for (size_t i = 0; i < chosen; ++i) {
    colors[order[i]].Palette = uint8_t(i);
    SetEntry(out, i, colors[order[i]].Color);
  }
  FillGrey(out, chosen);
  // The remaining colours borrow the nearest chosen entry; a tie goes to the one earlier in order.
  for (size_t i = chosen; i < order.size(); ++i) {
    auto& entry = colors[order[i]];
    int best = 0;
    for (size_t k = 1; k < chosen; ++k)
      if (Distance(entry.Color, colors[order[k]].Color) < Distance(entry.Color, colors[order[size_t(best)]].Color))
        best = int(k);
    entry.Palette = uint8_t(best);
  }
  out.Indexes.reserve(size_t(image.Width()) * size_t(image.Height()));
  // The mask is that of the last counting pass, or IndexOf would look for colours the table
  // doesn't hold.
  image.Each([&](int, int, TRgb p) { out.Indexes.push_back(colors[table.IndexOf(Masked(p, mask))].Palette); });
}

// ---- Fixed palettes -------------------------------------------------------------------------
constexpr uint8_t kLevels4[] = {0, 85, 170, 255};
constexpr uint8_t kLevels6[] = {0, 51, 102, 153, 204, 255};
constexpr uint8_t kLevels7[] = {0, 43, 85, 128, 170, 213, 255};
constexpr uint8_t kLevels8[] = {0, 36, 73, 109, 146, 182, 219, 255};

std::span<const uint8_t> LevelsOf(int levels) {
  switch (levels) {
    case 4: return kLevels4;
    case 6: return kLevels6;
    case 7: return kLevels7;
    default: return kLevels8;
  }
}

void Fixed224(const TPixels& image, TReduced& out) {
  for (int r = 0; r < 7; ++r)
    for (int g = 0; g < 8; ++g)
      for (int b = 0; b < 4; ++b) SetEntry(out, size_t(r * 32 + g * 4 + b), {kLevels7[r], kLevels8[g], kLevels4[b]});
  FillGrey(out, 224);
  // Pixel 200, 100, 50 has the nearest levels 5, 3 and 1, so its index is 5 * 32 + 3 * 4 + 1 =
  // 173, the entry 213, 109, 85.
  image.Each([&](int, int, TRgb p) {
    out.Indexes.push_back(uint8_t(NearestLevel(7, p.R) * 32 + NearestLevel(8, p.G) * 4 + NearestLevel(4, p.B)));
  });
  out.ColorsUsed = 224;
}

void Fixed216(const TPixels& image, TReduced& out) {
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) SetEntry(out, size_t(r * 36 + g * 6 + b), {kLevels6[r], kLevels6[g], kLevels6[b]});
  FillGrey(out, 216);
  image.Each([&](int, int, TRgb p) {
    out.Indexes.push_back(uint8_t(NearestLevel(6, p.R) * 36 + NearestLevel(6, p.G) * 6 + NearestLevel(6, p.B)));
  });
  out.ColorsUsed = 216;
}

void Ramps(const TPixels& image, TReduced& out) {
  for (int i = 0; i < 64; ++i) {
    const uint8_t v = uint8_t(4 * i);
    SetEntry(out, size_t(i), {v, 0, 0});
    SetEntry(out, size_t(64 + i), {0, v, 0});
    SetEntry(out, size_t(128 + i), {0, 0, v});
  }
  image.Each([&](int r, int c, TRgb p) {
    // Neighbours along a row or column take turns in red, green and blue. At row 0, column 1 a
    // green of 200 becomes index 64 + 50, whose entry is green 200.
    const int turn = (r + c) % 3;
    out.Indexes.push_back(uint8_t(turn == 0 ? p.R / 4 : turn == 1 ? 64 + p.G / 4 : 128 + p.B / 4));
  });
}

void Grayscale(const TPixels& image, TReduced& out) {
  for (int i = 0; i < 256; ++i) SetEntry(out, size_t(i), {uint8_t(i), uint8_t(i), uint8_t(i)});
  // The weights add up to 256, so white gives exactly 255 and the result stays within a byte.
  image.Each([&](int, int, TRgb p) { out.Indexes.push_back(uint8_t((77 * p.R + 150 * p.G + 29 * p.B) / 256)); });
}

}  // namespace

uint8_t NearestLevel(int levels, uint8_t value) {
  // Built once, on first use.
  static const auto tables = [] {
    // Indexed by the level count itself, so levels must be 4, 6, 7 or 8; the other rows stay zero.
    std::array<std::array<uint8_t, 256>, 9> t{};
    for (int n : {4, 6, 7, 8}) {
      const auto levelValues = LevelsOf(n);
      for (int v = 0; v < 256; ++v) {
        size_t best = 0;
        for (size_t i = 1; i < levelValues.size(); ++i)
          if (std::abs(levelValues[i] - v) < std::abs(levelValues[best] - v)) best = i;
        t[size_t(n)][size_t(v)] = uint8_t(best);
      }
    }
    return t;
  }();
  return tables[size_t(levels)][value];
}

TReduced Reduce(const uint8_t* bits, int width, int height, int stride, TReduction method) {
  using Reduction = void (*)(const TPixels&, TReduced&);
  // In the order of TReduction's values, which index it; a value past the end falls back to
  // Popularity.
  static constexpr Reduction kMethods[] = {Popularity, MedianCut, Fixed224, Fixed216, Ramps, Grayscale};
  TReduced out;
  const TPixels image(bits, width, height, stride);
  kMethods[method < std::size(kMethods) ? method : 0](image, out);
  return out;
}

}  // namespace zqcolor
