// Family T3 (KV300, KV310): flash in 32-byte pages, no EEPROM, one lock byte (bits 0 and 1)
// and one fuse byte (bits 0 to 3). Every frame starts with the preamble AA and a command
// byte; memory commands carry an address high and low byte, lock and fuse writes the byte
// after two zero bytes.
#include "SimChipFamilies.h"

namespace {
namespace family_t3 {

constexpr std::uint8_t Preamble[] = {0xAA};
constexpr std::uint8_t PageSize = 32;
constexpr SimAddressField Address{2, 2};
constexpr SimPayload ByteAfterZeros{4, 1};

constexpr SimCommand Commands[] = {
    {0xAC, 3, SimAction::Enable, {}, {}, 0x53, 0xFF},
    {0x38, 4, SimAction::Signature},
    {0x30, 4, SimAction::ReadCode, Address},
    {0x64, 4, SimAction::ReadLock},
    {0x61, 4, SimAction::ReadFuses},
    {0x50, 4 + PageSize, SimAction::WriteCode, Address, {4, PageSize}},
    {0xE1, 5, SimAction::WriteFuses, {}, ByteAfterZeros},
    {0xE4, 5, SimAction::WriteLock, {}, ByteAfterZeros},
    {0x8A, 2, SimAction::Erase},
};

constexpr SimLockCell LockCells[] = {{0, 0x01}, {0, 0x02}};

constexpr SimChipFamilyRows Family{"T3", Preamble, 0x03, 0x53, Commands, LockCells, false};

constexpr SimChipModel Models[] = {
    {"KV300", &Family, {0x1E, 0x25, 0xFF}, 2048, 0, 1, 1},
    {"KV310", &Family, {0x1E, 0x45, 0xFF}, 4096, 0, 1, 1},
};

}  // namespace family_t3
}  // namespace

std::span<const SimChipModel> SimChipModelsT3() { return family_t3::Models; }
