// The chip families the simulator models: each family's model rows and the
// constructor of its model class. A new family adds one entry to SimChip.cpp.
#pragma once

#include "SimChip.h"

struct SimChipFamily {
  std::span<const SimChipModel> Models;
  std::unique_ptr<SimChip> (*Make)(const SimChipModel& model);
};

std::span<const SimChipModel> SimChipModelsT1();
std::unique_ptr<SimChip> MakeSimChipT1(const SimChipModel& model);
