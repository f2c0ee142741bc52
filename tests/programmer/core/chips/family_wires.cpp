#include "family_wires.h"

#include <gtest/gtest.h>

namespace {

std::uint8_t High(unsigned a) { return static_cast<std::uint8_t>(a >> 8); }
std::uint8_t Low(unsigned a) { return static_cast<std::uint8_t>(a); }

TBytes Join(TBytes Head, std::span<const std::uint8_t> Tail) {
  Head.insert(Head.end(), Tail.begin(), Tail.end());
  return Head;
}

// A row of bytes, one per fuse bit: 0xFF for 1, 0x00 for 0.
TBytes BytePerBit(std::uint32_t Bits, unsigned Count) {
  TBytes bytes;
  for (unsigned i = 0; i < Count; ++i) bytes.push_back(Bits >> i & 1 ? 0xFF : 0x00);
  return bytes;
}

}  // namespace

const TFamilyWire WireT2{
    .Name = "T2",
    .TargetMode = {0x01, 0x03},
    .FamilyInit = false,
    .Enable = {0xAA, 0x55, 0xAC, 0x53},
    .Signature = {{0xAA, 0x55, 0x38, 0x00, 0x00}},
    .SignatureSetup = {0x02, 0x05, 0x00, 0x40, 0x00, 0x00, 0x00},
    .CodePage = 64,
    .CodeRead =
        [](unsigned a) {
          return TBytes{0xAA, 0x55, 0x30, High(a), Low(a)};
        },
    .CodeWrite =
        [](unsigned a, std::span<const std::uint8_t> page) {
          return Join({0xAA, 0x55, 0x50, High(a), Low(a)}, page);
        },
    .DataPage = 64,
    .DataRead =
        [](unsigned a) {
          return TBytes{0xAA, 0x55, 0xB0, High(a), Low(a)};
        },
    .DataWrite =
        [](unsigned a, std::span<const std::uint8_t> page) {
          return Join({0xAA, 0x55, 0xD0, High(a), Low(a)}, page);
        },
    .PageWait = 5,
    .LockRead = {0xAA, 0x55, 0x64, 0x00, 0x00},
    .FuseRead = {0xAA, 0x55, 0x61, 0x00, 0x00},
    .LockWrite = {{0xAA, 0x55, 0xE4, 0x00, 0x00, 0xFF, 0xFF},
                  {0xAA, 0x55, 0xE4, 0x00, 0x00, 0x00, 0xFF},
                  {0xAA, 0x55, 0xE4, 0x00, 0x00, 0x00, 0x00}},
    .FuseMask = 0xFFF,
    .FuseWrite =
        [](std::uint32_t f) {
          return Join({0xAA, 0x55, 0xF1, 0x00, 0x00}, BytePerBit(f, 12));
        },
    .StoredFuses = 0x000,
    .BitsWait = 20,
    .Erase = {{0xAA, 0x55, 0x8A}, 15},
    .AfterSettle = {},
};

const TFamilyWire WireT3{
    .Name = "T3",
    .TargetMode = {0x01, 0x03},
    .FamilyInit = false,
    .Enable = {0xAA, 0xAC, 0x53},
    .Signature = {{0xAA, 0x38, 0x00, 0x00}},
    .SignatureSetup = {0x02, 0x04, 0x00, 0x20, 0x00, 0x00, 0x00},
    .CodePage = 32,
    .CodeRead =
        [](unsigned a) {
          return TBytes{0xAA, 0x30, High(a), Low(a)};
        },
    .CodeWrite =
        [](unsigned a, std::span<const std::uint8_t> page) {
          return Join({0xAA, 0x50, High(a), Low(a)}, page);
        },
    .DataPage = 0,
    .DataRead = nullptr,
    .DataWrite = nullptr,
    .PageWait = 9,
    .LockRead = {0xAA, 0x64, 0x00, 0x00},
    .FuseRead = {0xAA, 0x61, 0x00, 0x00},
    .LockWrite = {{0xAA, 0xE4, 0x00, 0x00, 0xFF}, {0xAA, 0xE4, 0x00, 0x00, 0xFE}, {0xAA, 0xE4, 0x00, 0x00, 0xFC}},
    .FuseMask = 0xF,
    .FuseWrite =
        [](std::uint32_t f) {
          return TBytes{0xAA, 0xE1, 0x00, 0x00, static_cast<std::uint8_t>(0xF0 | f)};
        },
    .StoredFuses = 0xA,
    .BitsWait = 9,
    .Erase = {{0xAA, 0x8A}, 18},
    .AfterSettle = {{{0xAA, 0xE1, 0x00, 0x00, 0xFA}, 9}},
};

const TFamilyWire WireT4{
    .Name = "T4",
    .TargetMode = {0x01, 0x01},
    .FamilyInit = true,
    .Enable = {0xAC, 0x53, 0x00, 0x00},
    .Signature = {{0x28, 0x00, 0x00}, {0x28, 0x00, 0x01}, {0x28, 0x00, 0x02}},
    .SignatureSetup = {0x02, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00},
    .CodePage = 32,
    .CodeRead =
        [](unsigned a) {
          return TBytes{0x30, High(a), Low(a)};
        },
    .CodeWrite =
        [](unsigned a, std::span<const std::uint8_t> page) {
          return Join({0x50, High(a), Low(a)}, page);
        },
    .DataPage = 0,
    .DataRead = nullptr,
    .DataWrite = nullptr,
    .PageWait = 9,
    .LockRead = {0x24, 0x00, 0x00},
    .FuseRead = {0x21, 0x00, 0x00},
    .LockWrite = {{0xAC, 0xE3, 0x00, 0x00}, {0xAC, 0xE2, 0x00, 0x00}, {0xAC, 0xE0, 0x00, 0x00}},
    .FuseMask = 0xF,
    .FuseWrite =
        [](std::uint32_t f) {
          return TBytes{0xAC, static_cast<std::uint8_t>(0x10 | f), 0x00, 0x00};
        },
    .StoredFuses = 0xA,
    .BitsWait = 9,
    .Erase = {{0xAC, 0x80, 0x00, 0x00}, 18},
    .AfterSettle = {{{0xAC, 0x1A, 0x00, 0x00}, 9}},
};

const TMember Members[6] = {
    {"KV350", &WireT2, 4096, 512, "KV360"}, {"KV360", &WireT2, 8192, 1024, "KV350"},
    {"KV300", &WireT3, 2048, 0, "KV310"},   {"KV310", &WireT3, 4096, 0, "KV300"},
    {"KV250", &WireT4, 2048, 0, "KV260"},   {"KV260", &WireT4, 4096, 0, "KV250"},
};

void PrintTo(const TMember& Member, std::ostream* Os) { *Os << Member.Chip; }

std::string MemberName(const testing::TestParamInfo<TMember>& Info) { return Info.param.Chip; }
