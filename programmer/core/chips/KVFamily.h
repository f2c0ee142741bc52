// A chip family as data: what the chip-form frame (KVChipForm.h) needs to program its
// members. Each family is one TKVFamily row in a unit of its own (KVFamilyT1.cpp ...), its
// members' units are thin (KV320.cpp ...), and its controls live in one stored form
// description shared by the members; docs/DESIGN.md says how a family joins.
#pragma once

#include <array>
#include <cstdint>
#include <span>

// One transfer: fixed bytes, then (Addressed) the address high byte and low byte, then
// the payload (page or bit bytes) up to Length, the bytes handed over. They are Repeat
// command frames of Length / Repeat bytes each (a signature read as three one-byte
// frames), each answered with AnswerLength bytes; Wait is the firmware's pause.
struct TKVFrame {
  std::array<std::uint8_t, 9> Header;
  std::uint8_t HeaderLength;
  bool Addressed;
  std::uint16_t Length;
  std::uint16_t AnswerLength;
  std::uint16_t Wait;
  std::uint8_t Repeat = 1;
};

struct TKVStatusTexts {
  const char* Read;
  const char* Verify;
  const char* Write;
};

// CODE or DATA, in pages: a read frame answered with one page, a write frame carrying one.
struct TKVMemoryStep {
  TKVStatusTexts Status;
  std::uint16_t PageSize;  // 0: the family has no frames for this memory
  TKVFrame Read;
  TKVFrame Write;
  bool SkipBlankPages;  // Write sends no page whose image bytes are all 0xFF
  bool PauseAfterWrite;
};

// How a lock or fuse value travels.
enum class TKVBitsWire {
  // Bit i is byte i of the payload, 0xFF for 1 and 0x00 for 0; a byte read back counts as
  // 1 only when it is 0xFF, and the bits beyond the row are 1.
  BytePerBit,
  // The value's Bits low bits, over the fixed bits ByteBase, are one byte of the write
  // frame at ByteAt; the first answer byte is the value read.
  PackedByte,
};

// LOCK or FUSE: Bits bits of a value, read and written with one frame each.
struct TKVBitsStep {
  TKVStatusTexts Status;
  std::uint8_t Bits;
  TKVFrame Read;
  TKVFrame Write;
  bool AbortTestAfterRead;  // in Read and Verify (Write always tests)
  bool PauseAfterWrite;
  TKVBitsWire Wire = TKVBitsWire::BytePerBit;
  std::uint8_t ByteAt = 0;
  std::uint8_t ByteBase = 0;
};

// An item of the lock combo: the low lock bits it writes and reads back as, and its hint.
struct TKVLockMode {
  std::uint32_t Bits;
  const char* Hint;
};

// A fuse control of the stored description and its bits in the fuse word: a combo box
// gives its item index, a spin edit its value, masked to Width bits; a check box gives 1
// when unchecked (a checked box programs its fuse, which reads as 0).
struct TKVFuseField {
  const char* Control;
  std::uint8_t Bit;
  std::uint8_t Width;
};

struct TKVMember {
  const char* ChipName;
  std::uint16_t CodeSize;
  std::uint16_t DataSize;
};

// How ProgramEnable judges the enable frame.
enum class TKVEnableRule {
  EchoByte,        // accepted, and the first answer byte is EnableEcho
  TransferResult,  // accepted is enough
  Always,          // never fails (a refused frame has shown its own box and set the abort flag)
};

// The check box of the fuse that enables in-system programming: it can be changed only
// while the settings dialog's "Enable SPI FUSE prog." box is checked. Its enabled state
// follows that box at the first show and whenever the settings change; with
// CheckWhileLocked it is also checked again then while it is disabled.
struct TKVSpiFuseBox {
  const char* Control;
  bool CheckWhileLocked;
};

// Where the signature comes from: the chip's answer, or the chip table's row of the chip
// selected (for chips whose signature cannot be read).
enum class TKVSignatureSource { Chip, ChipTable };

struct TKVFamily {
  std::span<const TKVMember> Members;
  std::uint32_t MinFirmware;
  std::uint32_t DividerFactor;
  std::uint8_t TargetMode;  // the enter script's [01 m]
  bool FamilyInit;          // [07 02] follows it
  TKVFrame Enable;
  TKVEnableRule EnableRule;
  std::uint8_t EnableEcho;
  TKVFrame Signature;
  TKVSignatureSource SignatureSource;
  int SignatureBytes;  // compared with the chip table
  TKVMemoryStep Code;
  TKVMemoryStep Data;
  TKVBitsStep Lock;
  TKVBitsStep Fuse;
  std::span<const TKVLockMode> LockModes;
  std::span<const TKVFuseField> FuseFields;
  TKVFrame Erase;
  std::span<const TKVFrame> AfterSettle;  // frames after the erase's settle packet
  const TKVSpiFuseBox* SpiFuseBox = nullptr;
};

extern const TKVFamily FamilyT1;
extern const TKVFamily FamilyT2;
extern const TKVFamily FamilyT3;
extern const TKVFamily FamilyT4;
