#include "ChipUnits.h"

#include "KV320.h"
#include "KV330.h"
#include "KV340.h"

namespace {

constexpr TChipUnitRow Rows[] = {
    {"KV320", &KV320::ShowChipForm},
    {"KV330", &KV330::ShowChipForm},
    {"KV340", &KV340::ShowChipForm},
    {"KV350", nullptr},
    {"KV360", nullptr},
    {"KV300", nullptr},
    {"KV310", nullptr},
    {"KV200", nullptr},
    {"KV210", nullptr},
    {"KV270", nullptr},
    {"KV220", nullptr},
    {"KV250", nullptr},
    {"KV260", nullptr},
    {"KV230", nullptr},
    {"KV240", nullptr},
};

}  // namespace

std::span<const TChipUnitRow> ChipUnitRows() { return Rows; }

const TChipUnitRow* ChipUnitNamed(const std::string& Name) {
  for (const TChipUnitRow& row : Rows)
    if (Name == row.Name) return &row;
  return nullptr;
}
