// Families T2, T3 and T4 on the wire, as their descriptions give them: the frames, waits
// and encodings of each family and its members. Written apart from the chip forms' rows
// and the simulator's, so a wrong row fails a test instead of agreeing with itself.
#pragma once

#include "chip_rig.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

// One transfer's frames and its wait.
struct TWireFrame {
  TBytes Bytes;
  std::uint16_t Wait;
};

struct TFamilyWire {
  const char* Name;
  TBytes TargetMode;  // the enter script's [01 m]
  bool FamilyInit;    // [07 02] follows it
  TBytes Enable;
  std::vector<TBytes> Signature;  // the frames of the one signature transfer
  TBytes SignatureSetup;          // its setup packet
  std::uint16_t CodePage;
  TBytes (*CodeRead)(unsigned Address);
  TBytes (*CodeWrite)(unsigned Address, std::span<const std::uint8_t> Page);
  std::uint16_t DataPage;  // 0: the family has no DATA frames
  TBytes (*DataRead)(unsigned Address);
  TBytes (*DataWrite)(unsigned Address, std::span<const std::uint8_t> Page);
  std::uint16_t PageWait;
  TBytes LockRead;
  TBytes FuseRead;
  TBytes LockWrite[3];  // "Mode 1" to "Mode 3"
  std::uint32_t FuseMask;
  TBytes (*FuseWrite)(std::uint32_t Fuses);
  std::uint32_t StoredFuses;  // the fuse bits of the stored controls
  std::uint16_t BitsWait;     // of the lock and fuse writes
  TWireFrame Erase;
  std::vector<TWireFrame> AfterSettle;
};

extern const TFamilyWire WireT2, WireT3, WireT4;

struct TMember {
  const char* Chip;
  const TFamilyWire* Wire;
  unsigned CodeSize;
  unsigned DataSize;
  const char* WrongChip;  // another member, for the mismatch question
};

extern const TMember Members[6];

// Test names and failure messages show the chip.
void PrintTo(const TMember& Member, std::ostream* Os);
std::string MemberName(const testing::TestParamInfo<TMember>& Info);
