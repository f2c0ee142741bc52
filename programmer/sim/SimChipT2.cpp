// Family T2 (KV350, KV360): flash and EEPROM in 64-byte pages, two lock bytes and a row of
// 12 fuse bytes. Every frame starts with the preamble AA 55 and a command byte; memory
// commands carry an address high and low byte. An erase clears the EEPROM too.
#include "SimChipFamilies.h"

namespace {
namespace family_t2 {

constexpr std::uint8_t Preamble[] = {0xAA, 0x55};
constexpr std::uint8_t PageSize = 64;
constexpr std::uint8_t LockBytes = 2;
constexpr std::uint8_t FuseBytes = 12;
constexpr SimAddressField Address{3, 2};

constexpr SimCommand Commands[] = {
    {0xAC, 4, SimAction::Enable, {}, {}, 0x53, 0xFF},
    {0x38, 5, SimAction::Signature},
    {0x30, 5, SimAction::ReadCode, Address},
    {0xB0, 5, SimAction::ReadData, Address},
    {0x64, 5, SimAction::ReadLock},
    {0x61, 5, SimAction::ReadFuses},
    {0x50, 5 + PageSize, SimAction::WriteCode, Address, {5, PageSize}},
    {0xD0, 5 + PageSize, SimAction::WriteData, Address, {5, PageSize}},
    {0xF1, 5 + FuseBytes, SimAction::WriteFuses, {}, {5, FuseBytes}},
    {0xE4, 5 + LockBytes, SimAction::WriteLock, {}, {5, LockBytes}},
    {0x8A, 3, SimAction::Erase},
};

// Each lock byte is one lock bit.
constexpr SimLockCell LockCells[] = {{0, 0xFF}, {1, 0xFF}};

constexpr SimChipFamilyRows Family{"T2", Preamble, 0x03, 0x53, Commands, LockCells, true};

constexpr SimChipModel Models[] = {
    {"KV350", &Family, {0x1E, 0x40, 0xFF}, 4096, 512, LockBytes, FuseBytes},
    {"KV360", &Family, {0x1E, 0x42, 0xFF}, 8192, 1024, LockBytes, FuseBytes},
};

}  // namespace family_t2
}  // namespace

std::span<const SimChipModel> SimChipModelsT2() { return family_t2::Models; }
