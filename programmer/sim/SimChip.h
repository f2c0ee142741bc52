// Chip models of the device simulator: the memories, signature, lock and fuse
// bytes of one chip and the command frames its family understands. Each chip
// family adds its model class and its rows to the model table.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

struct SimChipModel {
  const char* Name;
  const char* Family;
  std::array<std::uint8_t, 3> Signature;
  std::uint32_t CodeSize;
  std::uint32_t DataSize;
  std::uint32_t LockBytes;
  std::uint32_t FuseBytes;
};

class SimChip {
 public:
  explicit SimChip(const SimChipModel& model);
  virtual ~SimChip() = default;

  const SimChipModel& Model() const { return model_; }

  // The programmer's target-mode packet: entering holds the chip ready for
  // programming, leaving releases it and drops a programming enable.
  void SetTargetMode(bool on);
  bool InTargetMode() const { return targetMode_; }
  bool ProgrammingEnabled() const { return enabled_; }

  // One command frame clocked in; Answer (the answer length the programmer was
  // given) starts as 0xFF, and a chip outside target mode leaves it so.
  void Clock(std::span<const std::uint8_t> frame, std::span<std::uint8_t> answer);

  // The chip's memories, open to tests and to the end-to-end checks.
  std::vector<std::uint8_t> Code;
  std::vector<std::uint8_t> Data;
  std::vector<std::uint8_t> Lock;
  std::vector<std::uint8_t> Fuses;

 protected:
  virtual void Command(std::span<const std::uint8_t> frame, std::span<std::uint8_t> answer) = 0;

  void Enable() { enabled_ = true; }
  // Flash cells only go from 1 to 0 when programmed; erase brings them back to 1.
  static void ProgramByAnd(std::vector<std::uint8_t>& memory, std::uint32_t address,
                           std::span<const std::uint8_t> bytes);
  static void Answer(std::span<std::uint8_t> answer, std::span<const std::uint8_t> bytes);

 private:
  const SimChipModel& model_;
  bool targetMode_ = false;
  bool enabled_ = false;
};

// The model of the chip with that part number, or nullptr when none is modelled.
std::unique_ptr<SimChip> MakeSimChip(std::string_view name);

// The part numbers that have a model, in table order.
std::vector<std::string_view> SimChipNames();
