// Family T5 (KV200, KV210): flash only, read and written one byte per frame, one lock byte
// whose bits 2 to 4 are programmed one after the other by the lock steps AC E1, E2, E3 and
// read back set where programmed (so an erased chip reads 0 there); no fuses. Frames have
// no preamble; the signature's byte is named by the byte after the command.
#include "SimChipFamilies.h"

namespace {
namespace family_t5 {

constexpr SimAddressField Address{1, 2, 0x1FFF};

constexpr SimCommand Commands[] = {
    {0xAC, 3, SimAction::Enable, {}, {}, 0x53, 0xFF},
    {0xAC, 4, SimAction::Erase, {}, {}, 0x80, 0xFF},
    {0xAC, 4, SimAction::LockLevel, {}, {1, 1, 0x03}, 0xE0, 0xFC},
    {0x28, 3, SimAction::Signature, {1, 1, 0x03}},
    {0x20, 3, SimAction::ReadCode, Address},
    {0x40, 4, SimAction::WriteCode, Address, {3, 1}},
    {0x24, 3, SimAction::ReadLock},
};

constexpr SimLockCell LockCells[] = {{0, 0x04}, {0, 0x08}, {0, 0x10}};

constexpr SimChipFamilyRows Family{"T5", {}, 0x01, 0x69, Commands, LockCells, false, 0x1C};

constexpr SimChipModel Models[] = {
    {"KV200", &Family, {0x1E, 0x51, 0x06}, 4096, 0, 1, 0},
    {"KV210", &Family, {0x1E, 0x52, 0x06}, 8192, 0, 1, 0},
};

}  // namespace family_t5
}  // namespace

std::span<const SimChipModel> SimChipModelsT5() { return family_t5::Models; }
