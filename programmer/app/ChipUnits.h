// The fifteen chips in the chip combo's order, each with the show procedure of its chip
// unit.
#pragma once

#include <span>
#include <string>

struct TChipUnitRow {
  const char* Name;
  void (*Show)();  // makes, docks and shows the chip's option form
};

std::span<const TChipUnitRow> ChipUnitRows();
// The row of that chip name, or null.
const TChipUnitRow* ChipUnitNamed(const std::string& Name);
