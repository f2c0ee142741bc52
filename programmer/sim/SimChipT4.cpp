// Family T4 (KV250, KV260): flash in 32-byte pages, no EEPROM, one lock byte (bits 0 and 1)
// and one fuse byte (bits 0 to 3). Frames have no preamble. Memory commands carry an
// address high and low byte; the signature's byte is named by the address's low bits. The
// AC commands are told apart by their second byte, which carries the fuse bits (1x) or
// the lock bits (Ex) to write.
#include "SimChipFamilies.h"

namespace {
namespace family_t4 {

constexpr std::uint8_t PageSize = 32;
constexpr SimAddressField Address{1, 2};

constexpr SimCommand Commands[] = {
    {0xAC, 4, SimAction::Enable, {}, {}, 0x53, 0xFF},
    {0xAC, 4, SimAction::Erase, {}, {}, 0x80, 0xFF},
    {0xAC, 4, SimAction::WriteFuses, {}, {1, 1, 0x0F}, 0x10, 0xF0},
    {0xAC, 4, SimAction::WriteLock, {}, {1, 1, 0x03}, 0xE0, 0xFC},
    {0x28, 3, SimAction::Signature, {1, 2, 0x0003}},
    {0x30, 3, SimAction::ReadCode, Address},
    {0x50, 3 + PageSize, SimAction::WriteCode, Address, {3, PageSize}},
    {0x24, 3, SimAction::ReadLock},
    {0x21, 3, SimAction::ReadFuses},
};

constexpr SimLockCell LockCells[] = {{0, 0x01}, {0, 0x02}};

constexpr SimChipFamilyRows Family{"T4", {}, 0x01, 0x53, Commands, LockCells, false};

constexpr SimChipModel Models[] = {
    {"KV250", &Family, {0x1E, 0x23, 0xFF}, 2048, 0, 1, 1},
    {"KV260", &Family, {0x1E, 0x43, 0xFF}, 4096, 0, 1, 1},
};

}  // namespace family_t4
}  // namespace

std::span<const SimChipModel> SimChipModelsT4() { return family_t4::Models; }
