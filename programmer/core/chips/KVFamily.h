// A chip family as data: what the chip-form frame (KVChipForm.h) needs to program its
// members. Each family is one TKVFamily row in a unit of its own (KVFamilyT1.cpp ...), its
// members' units are thin (KV320.cpp ...), and its controls live in one stored form
// description shared by the members; docs/DESIGN.md says how a family joins.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

// One transfer: fixed bytes, then (Addressed) the address, then the payload (page, data
// or bit bytes) up to Length, the bytes handed over. They are Repeat command frames of
// Length / Repeat bytes each (a signature read as three one-byte frames), each answered
// with AnswerLength bytes; Wait is the firmware's pause.
//
// The address is its bits in AddressMask, as a high byte and a low byte; or, with
// AddressInCommand, address bits 8 to 12 go into bits 3 to 7 of the command byte (the
// first fixed byte), bit 13 into its bit 2, and the low byte follows the command byte.
//
// A Batched row is one frame per byte of memory: a memory step sends as many of them in
// one transfer as fit the programmer's packet. A WholePacket row hands over the whole
// packet, the frame followed by zeros.
struct TKVFrame {
  std::array<std::uint8_t, 9> Header;
  std::uint8_t HeaderLength;
  bool Addressed;
  std::uint16_t Length;
  std::uint16_t AnswerLength;
  std::uint16_t Wait;
  std::uint8_t Repeat = 1;
  std::uint16_t AddressMask = 0xFFFF;
  bool AddressInCommand = false;
  bool Batched = false;
  bool WholePacket = false;
};

struct TKVStatusTexts {
  const char* Read;
  const char* Verify;
  const char* Write;
};

// CODE or DATA: a read frame answered with one page, a write frame carrying one, or
// batches of one-byte frames (Batched rows).
struct TKVMemoryStep {
  TKVStatusTexts Status;
  std::uint16_t PageSize;  // of a page frame (1 for one-byte frames); 0: no frames for this memory
  TKVFrame Read;
  TKVFrame Write;
  bool SkipBlankPages;  // Write sends no page or batch whose image bytes are all 0xFF
  bool PauseAfterWrite;
  bool GaugeAtPageStart = false;  // the gauge shows a page's first address, not the next one's
};

// How a lock or fuse value travels.
enum class TKVBitsWire {
  // Bit i is byte i of the payload, 0xFF for 1 and 0x00 for 0; a byte read back counts as
  // 1 only when it is 0xFF, and the bits beyond the row are 1. Lock bytes read back that are
  // neither 0x00 nor 0xFF name no mode.
  BytePerBit,
  // The value's Bits low bits, over the fixed bits ByteBase, are one byte of the write
  // frame at ByteAt; the first answer byte, shifted right by ReadShift, is the value read.
  PackedByte,
  // Value v is v write frames, frame k (1 to v) carrying ByteBase + k at ByteAt; read as
  // PackedByte.
  Steps,
};

// LOCK or FUSE: Bits bits of a value, read with one frame and written with one (or, as
// Steps, several). A step without a read frame (Length 0) is left out of Read and Verify;
// one without a write frame only shows its status in Write.
struct TKVBitsStep {
  TKVStatusTexts Status;
  std::uint8_t Bits;
  TKVFrame Read;
  TKVFrame Write;
  bool AbortTestAfterRead;  // in Read (Write always tests)
  bool PauseAfterWrite;
  TKVBitsWire Wire = TKVBitsWire::BytePerBit;
  std::uint8_t ByteAt = 0;
  std::uint8_t ByteBase = 0;
  std::uint8_t ReadShift = 0;
  bool AbortTestAfterVerify = false;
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

// What the lock value written is: the selected mode's bits, or its item index (a family
// whose lock frames count the mode up).
enum class TKVLockValue { ModeBits, ModeIndex };

// Where the permission to program the SPI fuse is read: the settings dialog's "Enable SPI
// FUSE prog." box itself, or the stored setting SpiFuseEnabled.
enum class TKVSpiSetting { DialogBox, Stored };

// The check box of the fuse that enables in-system programming: it can be changed only
// while the settings allow it. Its enabled state follows them at the first show and
// whenever the settings change; with CheckWhileLocked it is also checked again then while
// it is disabled.
struct TKVSpiFuseBox {
  const char* Control;
  bool CheckWhileLocked;
  TKVSpiSetting Setting = TKVSpiSetting::DialogBox;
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
  TKVLockValue LockValue = TKVLockValue::ModeBits;
  // Set by FormCreate on every form object, which then also shows its lock hint.
  std::optional<std::uint32_t> CreateFuses = std::nullopt;
  bool LockHintAtCreate = false;
  // With VerifyAfterWrite set, Write verifies CODE, DATA and the fuses (those the chip has and
  // the family reads) after writing each, and ends at the first with differences.
  bool VerifyInsideWrite = false;
};

extern const TKVFamily FamilyT1;
extern const TKVFamily FamilyT2;
extern const TKVFamily FamilyT3;
extern const TKVFamily FamilyT4;
extern const TKVFamily FamilyT5;
extern const TKVFamily FamilyT6;
extern const TKVFamily FamilyT7;
extern const TKVFamily FamilyT8;
