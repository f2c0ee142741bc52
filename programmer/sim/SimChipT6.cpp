// Family T6 (KV270): flash only, in 64-byte pages; one lock byte whose bits 2 to 4 the lock
// frame AC E0 + m programs, the first m of them; one fuse byte (0x11 to 0x1F) written by the
// frame AC f. Frames have no preamble; the signature's byte is named by the address's low
// bits.
#include "SimChipFamilies.h"

namespace {
namespace family_t6 {

constexpr std::uint8_t PageSize = 64;
constexpr SimAddressField Address{1, 2, 0x1FFF};

constexpr SimCommand Commands[] = {
    {0xAC, 4, SimAction::Enable, {}, {}, 0x53, 0xFF},
    {0xAC, 4, SimAction::Erase, {}, {}, 0x80, 0xFF},
    {0xAC, 4, SimAction::LockLevel, {}, {1, 1, 0x03}, 0xE0, 0xFC},
    {0xAC, 4, SimAction::WriteFuses, {}, {1, 1}, 0x10, 0xF0},
    {0x28, 3, SimAction::Signature, {1, 2, 0x0003}},
    {0x30, 3, SimAction::ReadCode, Address},
    {0x50, 3 + PageSize, SimAction::WriteCode, Address, {3, PageSize}},
    {0x24, 3, SimAction::ReadLock},
    {0x21, 3, SimAction::ReadFuses},
};

constexpr SimLockCell LockCells[] = {{0, 0x04}, {0, 0x08}, {0, 0x10}};

constexpr SimChipFamilyRows Family{"T6", {}, 0x01, 0x53, Commands, LockCells, false};

constexpr SimChipModel Models[] = {
    {"KV270", &Family, {0x1E, 0x54, 0xFF}, 8192, 0, 1, 1},
};

}  // namespace family_t6
}  // namespace

std::span<const SimChipModel> SimChipModelsT6() { return family_t6::Models; }
