#include "SimChip.h"

#include "SimChipFamilies.h"

#include <algorithm>

namespace {

std::span<const SimChipFamily> Families() {
  static const SimChipFamily families[] = {
      {SimChipModelsT1(), MakeSimChipT1},
  };
  return families;
}

}  // namespace

SimChip::SimChip(const SimChipModel& model)
    : Code(model.CodeSize, 0xFF),
      Data(model.DataSize, 0xFF),
      Lock(model.LockBytes, 0xFF),
      Fuses(model.FuseBytes, 0xFF),
      model_(model) {}

void SimChip::SetTargetMode(bool on) {
  targetMode_ = on;
  enabled_ = false;
}

void SimChip::Clock(std::span<const std::uint8_t> frame, std::span<std::uint8_t> answer) {
  std::fill(answer.begin(), answer.end(), 0xFF);
  if (targetMode_) Command(frame, answer);
}

void SimChip::ProgramByAnd(std::vector<std::uint8_t>& memory, std::uint32_t address,
                           std::span<const std::uint8_t> bytes) {
  for (std::size_t k = 0; k < bytes.size() && address + k < memory.size(); ++k) memory[address + k] &= bytes[k];
}

void SimChip::Answer(std::span<std::uint8_t> answer, std::span<const std::uint8_t> bytes) {
  std::copy_n(bytes.begin(), std::min(answer.size(), bytes.size()), answer.begin());
}

std::unique_ptr<SimChip> MakeSimChip(std::string_view name) {
  for (const auto& family : Families())
    for (const auto& model : family.Models)
      if (name == model.Name) return family.Make(model);
  return nullptr;
}

std::vector<std::string_view> SimChipNames() {
  std::vector<std::string_view> names;
  for (const auto& family : Families())
    for (const auto& model : family.Models) names.emplace_back(model.Name);
  return names;
}
