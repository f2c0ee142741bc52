// The fifteen chips in the chip combo's order, each with the show procedure of its chip
// unit. A chip family joins by naming its members' show procedures here; a chip whose
// family has not joined yet is listed and shows no form.
#pragma once

#include <span>
#include <string>

struct TChipUnitRow {
  const char* Name;
  void (*Show)();  // makes, docks and shows the chip's option form; null: no unit yet
};

std::span<const TChipUnitRow> ChipUnitRows();
// The row of that chip name, or null.
const TChipUnitRow* ChipUnitNamed(const std::string& Name);
