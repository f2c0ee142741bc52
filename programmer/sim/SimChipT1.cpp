// Family T1 (KV320, KV330, KV340): 2048 bytes of flash, no EEPROM, two lock bytes
// and a row of 19 fuse bytes. Every frame starts with the preamble AA 55 and a
// command byte; most commands carry an address high and low byte.
#include "SimChipFamilies.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<SimChipModel, 3> Models{{
    {"KV320", "T1", {0x1E, 0x27, 0xFF}, 2048, 0, 2, 19},
    {"KV330", "T1", {0x1E, 0x28, 0xFF}, 2048, 0, 2, 19},
    {"KV340", "T1", {0x1E, 0x29, 0xFF}, 2048, 0, 2, 19},
}};

constexpr std::uint32_t PageSize = 32;
constexpr std::uint8_t EnableEcho = 0x53;
constexpr std::uint8_t Locked = 0x00;

class ChipT1 : public SimChip {
 public:
  using SimChip::SimChip;

 protected:
  void Command(std::span<const std::uint8_t> frame, std::span<std::uint8_t> answer) override {
    if (frame.size() < 3 || frame[0] != 0xAA || frame[1] != 0x55) return;
    const auto* row = std::find_if(Commands.begin(), Commands.end(), [&](const auto& r) { return r.Byte == frame[2]; });
    if (row == Commands.end() || frame.size() < row->Length) return;
    if (!ProgrammingEnabled() && row->Byte != CmdEnable) return;
    (this->*row->Run)(frame, answer);
  }

 private:
  static constexpr std::uint8_t CmdEnable = 0xAC;

  std::uint32_t AddressOf(std::span<const std::uint8_t> frame) const {
    return static_cast<std::uint32_t>(frame[3] << 8 | frame[4]);
  }
  // Mode 2 (one lock byte programmed) stops writing; mode 3 (both) stops reading too.
  bool WriteLocked() const { return std::count(Lock.begin(), Lock.end(), Locked) > 0; }
  bool ReadLocked() const { return std::count(Lock.begin(), Lock.end(), Locked) == 2; }

  void ProgramEnable(std::span<const std::uint8_t> frame, std::span<std::uint8_t> answer) {
    if (frame[3] != EnableEcho) return;
    Enable();
    Answer(answer, std::array{EnableEcho});
  }
  void ReadSignature(std::span<const std::uint8_t>, std::span<std::uint8_t> answer) {
    Answer(answer, Model().Signature);
  }
  void ReadCode(std::span<const std::uint8_t> frame, std::span<std::uint8_t> answer) {
    const auto address = AddressOf(frame);
    for (std::size_t k = 0; k < answer.size() && k < PageSize; ++k) {
      const auto a = address + k;
      answer[k] = ReadLocked() ? 0x00 : a < Code.size() ? Code[a] : 0xFF;
    }
  }
  void ReadLock(std::span<const std::uint8_t>, std::span<std::uint8_t> answer) { Answer(answer, Lock); }
  void ReadFuses(std::span<const std::uint8_t>, std::span<std::uint8_t> answer) { Answer(answer, Fuses); }
  void WritePage(std::span<const std::uint8_t> frame, std::span<std::uint8_t>) {
    if (!WriteLocked()) ProgramByAnd(Code, AddressOf(frame), frame.subspan(5, PageSize));
  }
  // The fuse row is rewritten whole; lock bytes, like flash, only go from 1 to 0.
  void WriteFuses(std::span<const std::uint8_t> frame, std::span<std::uint8_t>) {
    const auto row = frame.subspan(5, Fuses.size());
    std::copy(row.begin(), row.end(), Fuses.begin());
  }
  void WriteLock(std::span<const std::uint8_t> frame, std::span<std::uint8_t>) {
    ProgramByAnd(Lock, 0, frame.subspan(5, Lock.size()));
  }
  void Erase(std::span<const std::uint8_t>, std::span<std::uint8_t>) {
    std::fill(Code.begin(), Code.end(), 0xFF);
    std::fill(Lock.begin(), Lock.end(), 0xFF);
  }

  struct CommandRow {
    std::uint8_t Byte;
    std::size_t Length;  // frame bytes the command needs
    void (ChipT1::*Run)(std::span<const std::uint8_t>, std::span<std::uint8_t>);
  };
  static constexpr std::array<CommandRow, 9> Commands{{
      {CmdEnable, 4, &ChipT1::ProgramEnable},
      {0x38, 5, &ChipT1::ReadSignature},
      {0x30, 5, &ChipT1::ReadCode},
      {0x64, 5, &ChipT1::ReadLock},
      {0x61, 5, &ChipT1::ReadFuses},
      {0x50, 5 + PageSize, &ChipT1::WritePage},
      {0xE1, 5 + 19, &ChipT1::WriteFuses},
      {0xE4, 5 + 2, &ChipT1::WriteLock},
      {0x8A, 3, &ChipT1::Erase},
  }};
};

}  // namespace

std::span<const SimChipModel> SimChipModelsT1() { return Models; }

std::unique_ptr<SimChip> MakeSimChipT1(const SimChipModel& model) { return std::make_unique<ChipT1>(model); }
