// The chip families the simulator models, each as rows in a unit of its own
// (SimChipT1.cpp ...): its SimChipFamilyRows and its members' SimChipModel rows. A new
// family adds its unit, declares its models here and lists them in SimChip.cpp.
#pragma once

#include "SimChip.h"

std::span<const SimChipModel> SimChipModelsT1();
std::span<const SimChipModel> SimChipModelsT2();
std::span<const SimChipModel> SimChipModelsT3();
std::span<const SimChipModel> SimChipModelsT4();
std::span<const SimChipModel> SimChipModelsT5();
std::span<const SimChipModel> SimChipModelsT6();
std::span<const SimChipModel> SimChipModelsT7();
std::span<const SimChipModel> SimChipModelsT8();
