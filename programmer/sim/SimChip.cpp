/*
 * Simulates a chip's answers to the programmer's command frames, driven by table rows. MakeSimChip
 * finds a row by part number and builds a chip on it; TargetModePacket must then select the
 * family's mode, and an Enable command must come before other commands take effect. Clock matches
 * a frame to a row through CommandOf and hands it to Run, which works on the four memory vectors.
 * The bits in Lock gate code and data access through LockLevel, and Report passes real changes on
 * to the Changed callback.
 */
#include "SimChip.h"

#include "SimChipFamilies.h"

#include <algorithm>

namespace {

std::span<const std::span<const SimChipModel>> Families() {
  // Static because the returned span points into this array. Its order sets the order of
  // SimChipNames and which row wins if a name repeats.
  static const std::span<const SimChipModel> families[] = {
      SimChipModelsT1(), SimChipModelsT2(), SimChipModelsT3(), SimChipModelsT4(),
      SimChipModelsT5(), SimChipModelsT6(), SimChipModelsT7(), SimChipModelsT8(),
  };
  return families;
}

std::uint32_t AddressOf(const SimAddressField& field, std::span<const std::uint8_t> frame) {
  // The high bits come from frame[0], so HighInCommand needs a family with an empty preamble.
  // Command byte 0x0A gives 1, and address byte 0x20 then makes 0x120, before mask and base.
  std::uint32_t address = field.HighInCommand ? frame[0] >> 3 : 0;
  for (std::uint8_t k = 0; k < field.Bytes; ++k) address = address << 8 | frame[field.At + k];
  return (address & field.Mask) + field.Base;
}

// The payload's bytes with the bits outside its mask standing as 1.
std::vector<std::uint8_t> PayloadOf(const SimPayload& payload, std::span<const std::uint8_t> frame) {
  // Relies on CommandOf having checked the frame against the command's Length, which must cover At
  // + Length.
  std::vector<std::uint8_t> bytes(frame.begin() + payload.At, frame.begin() + payload.At + payload.Length);
  // A 1 leaves a cell alone in ProgramByAnd, so bits outside the mask program nothing.
  for (std::uint8_t& b : bytes) b |= static_cast<std::uint8_t>(~payload.Mask);
  return bytes;
}

// Flash and lock cells only go from 1 to 0 when programmed; erase brings them back to 1.
// True when a cell changed.
bool ProgramByAnd(std::vector<std::uint8_t>& memory, std::uint32_t address, std::span<const std::uint8_t> bytes) {
  bool changed = false;
  // Bytes past the end of the memory are dropped, not wrapped to its start. A cell holding 0xF0
  // programmed with 0x3C becomes 0x30.
  for (std::size_t k = 0; k < bytes.size() && address + k < memory.size(); ++k) {
    const auto programmed = static_cast<std::uint8_t>(memory[address + k] & bytes[k]);
    changed |= programmed != memory[address + k];
    memory[address + k] = programmed;
  }
  return changed;
}

// True when a cell was not erased yet.
bool EraseAll(std::vector<std::uint8_t>& memory) {
  const bool changed = std::any_of(memory.begin(), memory.end(), [](std::uint8_t b) { return b != 0xFF; });
  std::fill(memory.begin(), memory.end(), 0xFF);
  return changed;
}

// Copies the shorter of the two lengths; answer bytes beyond it keep the 0xFF from Clock.
void Answer(std::span<std::uint8_t> answer, std::span<const std::uint8_t> bytes) {
  std::copy_n(bytes.begin(), std::min(answer.size(), bytes.size()), answer.begin());
}

}  // namespace

// A new chip starts erased and unlocked. A size of 0 leaves that memory empty, so its reads give
// 0xFF and its writes change nothing.
SimChip::SimChip(const SimChipModel& model)
    : Code(model.CodeSize, 0xFF),
      Data(model.DataSize, 0xFF),
      Lock(model.LockBytes, 0xFF),
      Fuses(model.FuseBytes, 0xFF),
      model_(model) {}

void SimChip::TargetModePacket(std::uint8_t mode) {
  targetMode_ = mode == model_.Family->TargetMode;
  enabled_ = false;
}

void SimChip::Clock(std::span<const std::uint8_t> frame, std::span<std::uint8_t> answer) {
  std::fill(answer.begin(), answer.end(), 0xFF);
  if (!targetMode_) return;
  const SimCommand* command = CommandOf(frame);
  if (!command) return;
  if (!enabled_ && command->Action != SimAction::Enable) return;
  Run(*command, frame, answer);
}

const SimCommand* SimChip::CommandOf(std::span<const std::uint8_t> frame) const {
  const auto preamble = model_.Family->Preamble;
  if (frame.size() < preamble.size() + 1 || !std::equal(preamble.begin(), preamble.end(), frame.begin()))
    return nullptr;
  const std::size_t at = preamble.size();
  // A frame ending at the command byte has no second byte; the 0 used instead passes a SubMask of
  // 0, as in T1's three-byte erase.
  const std::uint8_t sub = at + 1 < frame.size() ? frame[at + 1] : 0;
  // The member's rows come first and so override the family's. The first match settles it: if the
  // frame is too short for that row, later rows are not tried.
  for (const auto commands : {model_.Commands, model_.Family->Commands})
    for (const SimCommand& command : commands)
      if ((frame[at] & command.OpMask) == command.Op && (sub & command.SubMask) == command.Sub)
        return frame.size() >= command.Length ? &command : nullptr;
  return nullptr;
}

void SimChip::ReadLock(std::span<std::uint8_t> answer) const {
  std::vector<std::uint8_t> lock = Lock;
  // Inverts a copy, so the cells LockLevel counts stay as they are.
  if (!lock.empty()) lock[0] ^= model_.Family->LockReadInverted;
  Answer(answer, lock);
}

void SimChip::ProgramLockBits(std::size_t count) {
  const auto cells = model_.Family->LockCells;
  bool changed = false;
  // Counts from the first cell and stops at the family's last; a lower count sent later takes
  // nothing back.
  for (std::size_t k = 0; k < count && k < cells.size(); ++k) {
    const std::uint8_t cleared = Lock[cells[k].Byte] & static_cast<std::uint8_t>(~cells[k].Mask);
    changed |= cleared != Lock[cells[k].Byte];
    Lock[cells[k].Byte] = cleared;
  }
  Report(SimMemory::Lock, changed);
}

int SimChip::LockLevel() const {
  const auto cells = model_.Family->LockCells;
  // A cell counts once all bits of its mask are 0. T3's lock byte 0xFE gives 1 and 0xFC gives 2,
  // while T1's bytes 0xFE 0xFF give 0.
  return static_cast<int>(
      std::count_if(cells.begin(), cells.end(), [&](const SimLockCell& c) { return (Lock[c.Byte] & c.Mask) == 0; }));
}

void SimChip::Run(const SimCommand& command, std::span<const std::uint8_t> frame, std::span<std::uint8_t> answer) {
  const std::uint32_t address = AddressOf(command.Address, frame);
  const std::vector<std::uint8_t> payload = PayloadOf(command.Payload, frame);
  switch (command.Action) {
    case SimAction::Enable:
      enabled_ = true;
      Answer(answer, std::array{model_.Family->EnableEcho});
      break;
    case SimAction::Signature: {
      const auto& signature = model_.Signature;
      if (address < signature.size()) Answer(answer, std::span(signature).subspan(address));
      break;
    }
    case SimAction::ReadCode: ReadMemory(Code, address, answer); break;
    case SimAction::ReadData: ReadMemory(Data, address, answer); break;
    case SimAction::WriteCode: WriteMemory(SimMemory::Code, address, payload); break;
    case SimAction::WriteData: WriteMemory(SimMemory::Data, address, payload); break;
    case SimAction::ReadLock: ReadLock(answer); break;
    case SimAction::ReadFuses: Answer(answer, Fuses); break;
    case SimAction::WriteLock: Report(SimMemory::Lock, ProgramByAnd(Lock, 0, payload)); break;
    // Takes the raw frame byte because the payload has its unmasked bits set: with mask 0x03, a
    // byte of 0x02 must count as 2, not 0xFE.
    case SimAction::LockLevel: ProgramLockBits(frame[command.Payload.At] & command.Payload.Mask); break;
    case SimAction::WriteFuses: WriteFuses(payload); break;
    case SimAction::Erase: Erase(); break;
  }
}

void SimChip::ReadMemory(const std::vector<std::uint8_t>& memory, std::uint32_t address,
                         std::span<std::uint8_t> answer) const {
  const bool hidden = LockLevel() >= 2;
  for (std::size_t k = 0; k < answer.size(); ++k) {
    const std::size_t a = address + k;
    // The lock is tested before the range, so a locked chip gives 0x00 past the end too.
    answer[k] = hidden ? 0x00 : a < memory.size() ? memory[a] : 0xFF;
  }
}

void SimChip::WriteMemory(SimMemory which, std::uint32_t address, std::span<const std::uint8_t> bytes) {
  if (LockLevel() == 0) Report(which, ProgramByAnd(Memory(which), address, bytes));
}

void SimChip::WriteFuses(std::span<const std::uint8_t> bytes) {
  const auto count = static_cast<std::ptrdiff_t>(std::min(bytes.size(), Fuses.size()));
  // Compared before the copy, which can also turn a 0 back into 1, unlike ProgramByAnd.
  const bool changed = !std::equal(bytes.begin(), bytes.begin() + count, Fuses.begin());
  std::copy_n(bytes.begin(), count, Fuses.begin());
  Report(SimMemory::Fuses, changed);
}

// The fuses stay as written.
void SimChip::Erase() {
  Report(SimMemory::Code, EraseAll(Code));
  // With the lock cells back at 1, LockLevel is 0 and reading and writing open again.
  Report(SimMemory::Lock, EraseAll(Lock));
  if (model_.Family->EraseClearsData) Report(SimMemory::Data, EraseAll(Data));
}

std::vector<std::uint8_t>& SimChip::Memory(SimMemory which) {
  // Must stay in the order of the SimMemory values, which index it.
  std::vector<std::uint8_t>* const memories[] = {&Code, &Data, &Lock, &Fuses};
  return *memories[static_cast<int>(which)];
}

const std::vector<std::uint8_t>& SimChip::Memory(SimMemory which) const {
  return const_cast<SimChip*>(this)->Memory(which);
}

void SimChip::Report(SimMemory which, bool changed) const {
  if (changed && Changed) Changed(which);
}

std::unique_ptr<SimChip> MakeSimChip(std::string_view name) {
  // Loops by reference because the chip keeps a reference to its row, which must outlive it.
  for (const auto& models : Families())
    for (const auto& model : models)
      if (name == model.Name) return std::make_unique<SimChip>(model);
  return nullptr;
}

std::vector<std::string_view> SimChipNames() {
  std::vector<std::string_view> names;
  for (const auto& models : Families())
    for (const auto& model : models) names.emplace_back(model.Name);
  return names;
}
