// A chip family as data: what the chip-form frame (KVChipForm.h) needs to program its
// members. Each family is one TKVFamily row in a unit of its own (KVFamilyT1.cpp ...), its
// members' units are thin (KV320.cpp ...), and its controls live in one stored form
// description shared by the members; docs/DESIGN.md says how a family joins.
#pragma once

#include <array>
#include <cstdint>
#include <span>

// One command frame: fixed bytes, then (Addressed) the address high byte and low byte, then
// the payload (page or bit bytes) up to Length. Length is both the bytes handed over and
// the frame length; AnswerLength the bytes the chip answers; Wait the firmware's pause.
struct TKVFrame {
  std::array<std::uint8_t, 5> Header;
  std::uint8_t HeaderLength;
  bool Addressed;
  std::uint16_t Length;
  std::uint16_t AnswerLength;
  std::uint16_t Wait;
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

// LOCK or FUSE: a value whose bit i travels as byte i of the frame, 0xFF for 1 and 0x00 for
// 0 (a byte read back counts as 1 only when it is 0xFF); bits beyond the row are 1.
struct TKVBitsStep {
  TKVStatusTexts Status;
  std::uint8_t Bits;
  TKVFrame Read;
  TKVFrame Write;
  bool AbortTestAfterRead;  // in Read and Verify (Write always tests)
  bool PauseAfterWrite;
};

// An item of the lock combo: the low lock bits it writes and reads back as, and its hint.
struct TKVLockMode {
  std::uint32_t Bits;
  const char* Hint;
};

// A fuse control of the stored description and its bits in the fuse word: a combo box
// gives its item index, a spin edit its value, masked to Width bits.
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

// How ProgramEnable judges an accepted enable frame (a refused one always fails).
enum class TKVEnableRule {
  EchoByte,        // the first answer byte is EnableEcho
  TransferResult,  // accepted is enough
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
};

extern const TKVFamily FamilyT1;
