// Families T2 to T8 on the wire, as their descriptions give them: the frames, waits and
// encodings of each family and its members. Written apart from the chip forms' rows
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

// ---- Families T5 to T8 ----------------------------------------------------------------------

// A memory read and written in pages, or in batches of one-byte frames that fill a packet.
struct TMemoryWire {
  unsigned ReadPage;  // 0: one-byte read frames
  TBytes (*Read)(unsigned Address);
  unsigned WritePage;  // 0: one-byte write frames
  TBytes (*Write)(unsigned Address, std::span<const std::uint8_t> Bytes);
  std::uint16_t WriteWait;
};

struct TBatchWire {
  const char* Name;
  TBytes TargetMode;
  bool FamilyInit;
  TBytes Enable;
  std::vector<TBytes> Signature;  // none: the chip table names the chip
  TMemoryWire Code;
  TMemoryWire Data;                             // Read nullptr: no DATA frames
  TBytes LockRead;                              // empty: no lock read
  std::vector<std::vector<TBytes>> LockWrites;  // the frames of each mode
  std::uint16_t LockWait;
  TBytes FuseRead;                          // empty: no fuse read
  TBytes (*FuseWrite)(std::uint8_t Fuses);  // nullptr: no fuse frame
  std::uint8_t StoredFuses;                 // the fuse bits of the controls as a form starts
  std::uint16_t FuseWait;
  std::vector<TWireFrame> Erase;  // the erase frame, then those after the settle packet
};

extern const TBatchWire WireT5, WireT6, WireT7, WireT8;

struct TBatchMember {
  const char* Chip;
  const TBatchWire* Wire;
  unsigned CodeSize;
  unsigned DataSize;
};

extern const TBatchMember BatchMembers[6];

// A member at one of the two packet sizes, and the programmer description that gives it.
struct TBatchCase {
  TBatchMember Member;
  unsigned PacketSize;
  const wchar_t* Description() const;
};

std::vector<TBatchCase> BatchCases();
void PrintTo(const TBatchCase& Case, std::ostream* Os);
std::string BatchCaseName(const testing::TestParamInfo<TBatchCase>& Info);
