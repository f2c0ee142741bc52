// Probes the row-moving features share: a census of cell objects (each made one counted, each
// freed one counted, so a leak or a second free shows as Freed != Made) and the texts of a
// column as one line.
#pragma once

#include <string>

#include "KsqGrid.h"

namespace grid_probes {

struct TPropertyCensus {
  int Made = 0, Freed = 0;
};

class CountedProperties : public TCellProperties {
 public:
  CountedProperties(TBaseGrid* grid, TPropertyCensus& census) : TCellProperties(grid, 0, 0), census_(census) {
    ++census_.Made;
  }
  ~CountedProperties() override { ++census_.Freed; }

 private:
  TPropertyCensus& census_;
};

// "0,0 0,2 0,3": the column's texts of the shown rows, blank-separated.
inline std::string ColumnTexts(TKsqStringGrid& grid, int col) {
  std::string texts;
  for (int row = 0; row < grid.RowCount(); ++row) texts += (row ? " " : "") + grid.GetCellText(col, row);
  return texts;
}

}  // namespace grid_probes
