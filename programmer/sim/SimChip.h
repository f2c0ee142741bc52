// Chip models of the device simulator: the memories, signature, lock and fuse bytes of one
// chip and the command frames its family understands. A family is rows, not code: its
// preamble, its target-mode packet, its commands (command byte, address field, payload,
// action) and which lock bits programmed lock the chip; SimChipFamilies.h says how the
// next family joins. The rows are written from the chips' descriptions, apart from the
// chip forms' own tables, so a wrong form table fails a test instead of agreeing with itself.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

// What a command does to the chip.
enum class SimAction : std::uint8_t {
  Enable,      // answers the family's echo and lets the other commands in
  Signature,   // answers the signature from the byte the address names on
  ReadCode,    // answer the memory from the address on (0x00 while reading is locked)
  ReadData,    //
  WriteCode,   // program the payload at the address by AND (nothing while writing is locked)
  WriteData,   //
  ReadLock,    // answer the lock or fuse bytes
  ReadFuses,   //
  WriteLock,   // programs the payload's lock bits by AND
  LockLevel,   // programs the first n lock bits, n the payload's value
  WriteFuses,  // rewrites the fuse bytes whole with the payload
  Erase,       // CODE and the lock bits back to 0xFF (DATA too where the family says so)
};

// The chip's four memories.
enum class SimMemory : std::uint8_t { Code, Data, Lock, Fuses };

// The address a frame carries: Bytes bytes from At (0: none; 2: high byte first), masked,
// plus Base. With HighInCommand the command byte's bits 3 to 7 are address bits 8 to 12.
struct SimAddressField {
  std::uint8_t At = 0;
  std::uint8_t Bytes = 0;
  std::uint16_t Mask = 0xFFFF;
  bool HighInCommand = false;
  std::uint16_t Base = 0;
};

// The bytes a frame carries from At on; only the bits of Mask count, the others stand as 1.
struct SimPayload {
  std::uint8_t At = 0;
  std::uint8_t Length = 0;
  std::uint8_t Mask = 0xFF;
};

// A command: the byte after the preamble, masked, and the byte after it, masked (a mask of
// 0 takes any byte), name it; first match in table order wins. Length is the frame bytes
// it needs, the preamble included.
struct SimCommand {
  std::uint8_t Op;
  std::uint8_t Length;
  SimAction Action;
  SimAddressField Address = {};
  SimPayload Payload = {};
  std::uint8_t Sub = 0;
  std::uint8_t SubMask = 0;
  std::uint8_t OpMask = 0xFF;
};

// A lock bit: the bits of one lock byte that are 0 once it is programmed, in the order a
// family programs them. One programmed lock bit stops writing, two stop reading too.
struct SimLockCell {
  std::uint8_t Byte;
  std::uint8_t Mask;
};

struct SimChipFamilyRows {
  const char* Name;
  std::span<const std::uint8_t> Preamble;
  std::uint8_t TargetMode;  // the programmer's [01 m] that holds the chip ready
  std::uint8_t EnableEcho;
  std::span<const SimCommand> Commands;
  std::span<const SimLockCell> LockCells;
  bool EraseClearsData;
  std::uint8_t LockReadInverted = 0;  // lock bits that read back as 1 where programmed
};

struct SimChipModel {
  const char* Name;
  const SimChipFamilyRows* Family;
  std::array<std::uint8_t, 3> Signature;
  std::uint32_t CodeSize;
  std::uint32_t DataSize;
  std::uint32_t LockBytes;
  std::uint32_t FuseBytes;
  std::span<const SimCommand> Commands = {};  // the member's own, tried before the family's
};

class SimChip {
 public:
  explicit SimChip(const SimChipModel& model);

  const SimChipModel& Model() const { return model_; }

  // The programmer's target-mode packet [01 m]: the family's m holds the chip ready for
  // programming, any other releases it; either drops a programming enable.
  void TargetModePacket(std::uint8_t mode);
  bool InTargetMode() const { return targetMode_; }
  bool ProgrammingEnabled() const { return enabled_; }

  // One command frame clocked in; Answer (the answer length the programmer was given)
  // starts as 0xFF, and a chip outside target mode leaves it so.
  void Clock(std::span<const std::uint8_t> frame, std::span<std::uint8_t> answer);

  // The number of lock bits programmed: 1 stops writing, 2 stops reading too.
  int LockLevel() const;

  // The chip's memories, open to tests and to the end-to-end checks.
  std::vector<std::uint8_t> Code;
  std::vector<std::uint8_t> Data;
  std::vector<std::uint8_t> Lock;
  std::vector<std::uint8_t> Fuses;
  std::vector<std::uint8_t>& Memory(SimMemory which);
  const std::vector<std::uint8_t>& Memory(SimMemory which) const;

  // Told after a command changed bytes of a memory (programming what a cell already holds,
  // or erasing an erased chip, changes nothing), so the socket keeps only what was changed.
  std::function<void(SimMemory)> Changed;

 private:
  const SimCommand* CommandOf(std::span<const std::uint8_t> frame) const;
  void Run(const SimCommand& command, std::span<const std::uint8_t> frame, std::span<std::uint8_t> answer);
  void ReadMemory(const std::vector<std::uint8_t>& memory, std::uint32_t address, std::span<std::uint8_t> answer) const;
  void ReadLock(std::span<std::uint8_t> answer) const;
  void ProgramLockBits(std::size_t count);
  void WriteMemory(SimMemory which, std::uint32_t address, std::span<const std::uint8_t> bytes);
  void WriteFuses(std::span<const std::uint8_t> bytes);
  void Erase();
  void Report(SimMemory which, bool changed) const;

  const SimChipModel& model_;
  bool targetMode_ = false;
  bool enabled_ = false;
};

// The model of the chip with that part number, or nullptr when none is modelled.
std::unique_ptr<SimChip> MakeSimChip(std::string_view name);

// The part numbers that have a model, in table order.
std::vector<std::string_view> SimChipNames();
