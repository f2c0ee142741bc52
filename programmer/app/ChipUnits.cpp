/*
 * Maps a chip's name to the function that shows its form, through one constant table that both
 * functions here read.
 */
#include "ChipUnits.h"

#include "KV200.h"
#include "KV210.h"
#include "KV220.h"
#include "KV230.h"
#include "KV240.h"
#include "KV250.h"
#include "KV260.h"
#include "KV270.h"
#include "KV300.h"
#include "KV310.h"
#include "KV320.h"
#include "KV330.h"
#include "KV340.h"
#include "KV350.h"
#include "KV360.h"

namespace {

// The lookup goes by name, so this order matters only to callers of ChipUnitRows.
constexpr TChipUnitRow Rows[] = {
    {"KV320", &KV320::ShowChipForm}, {"KV330", &KV330::ShowChipForm}, {"KV340", &KV340::ShowChipForm},
    {"KV350", &KV350::ShowChipForm}, {"KV360", &KV360::ShowChipForm}, {"KV300", &KV300::ShowChipForm},
    {"KV310", &KV310::ShowChipForm}, {"KV200", &KV200::ShowChipForm}, {"KV210", &KV210::ShowChipForm},
    {"KV270", &KV270::ShowChipForm}, {"KV220", &KV220::ShowChipForm}, {"KV250", &KV250::ShowChipForm},
    {"KV260", &KV260::ShowChipForm}, {"KV230", &KV230::ShowChipForm}, {"KV240", &KV240::ShowChipForm},
};

}  // namespace

std::span<const TChipUnitRow> ChipUnitRows() { return Rows; }

// The comparison is exact, case included, so "kv320" finds nothing; the pointer leads into the
// table itself and stays valid for the whole run.
const TChipUnitRow* ChipUnitNamed(const std::string& Name) {
  for (const TChipUnitRow& row : Rows)
    if (Name == row.Name) return &row;
  return nullptr;
}
