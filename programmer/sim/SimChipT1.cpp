// Family T1 (KV320, KV330, KV340): 2048 bytes of flash, no EEPROM, two lock bytes and a
// row of 19 fuse bytes. Every frame starts with the preamble AA 55 and a command byte;
// memory commands carry an address high and low byte.
#include "SimChipFamilies.h"

namespace {
namespace family_t1 {

constexpr std::uint8_t Preamble[] = {0xAA, 0x55};
constexpr std::uint8_t PageSize = 32;
constexpr std::uint8_t LockBytes = 2;
constexpr std::uint8_t FuseBytes = 19;
constexpr SimAddressField Address{3, 2};

constexpr SimCommand Commands[] = {
    {0xAC, 4, SimAction::Enable, {}, {}, 0x53, 0xFF},
    {0x38, 5, SimAction::Signature},
    {0x30, 5, SimAction::ReadCode, Address},
    {0x64, 5, SimAction::ReadLock},
    {0x61, 5, SimAction::ReadFuses},
    {0x50, 5 + PageSize, SimAction::WriteCode, Address, {5, PageSize}},
    {0xE1, 5 + FuseBytes, SimAction::WriteFuses, {}, {5, FuseBytes}},
    {0xE4, 5 + LockBytes, SimAction::WriteLock, {}, {5, LockBytes}},
    {0x8A, 3, SimAction::Erase},
};

// Each lock byte is one lock bit.
constexpr SimLockCell LockCells[] = {{0, 0xFF}, {1, 0xFF}};

constexpr SimChipFamilyRows Family{"T1", Preamble, 0x03, 0x53, Commands, LockCells, false};

constexpr SimChipModel Models[] = {
    {"KV320", &Family, {0x1E, 0x27, 0xFF}, 2048, 0, LockBytes, FuseBytes},
    {"KV330", &Family, {0x1E, 0x28, 0xFF}, 2048, 0, LockBytes, FuseBytes},
    {"KV340", &Family, {0x1E, 0x29, 0xFF}, 2048, 0, LockBytes, FuseBytes},
};

}  // namespace family_t1
}  // namespace

std::span<const SimChipModel> SimChipModelsT1() { return family_t1::Models; }
