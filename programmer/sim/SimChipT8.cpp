// Family T8 (KV240): flash and EEPROM read one byte per frame and written in pages (64 bytes
// of CODE, 32 of DATA, the page's address masked); one lock byte (bits 0 to 2, programmed
// by AC Ex) and one fuse byte (bits 0 to 3, written by AC 1x). Frames have no preamble; the
// signature's byte is named by the address's low bits. An erase clears the EEPROM too.
#include "SimChipFamilies.h"

namespace {
namespace family_t8 {

constexpr SimCommand Commands[] = {
    {0xAC, 4, SimAction::Enable, {}, {}, 0x53, 0xFF},
    {0xAC, 4, SimAction::Erase, {}, {}, 0x80, 0xFF},
    {0xAC, 4, SimAction::WriteFuses, {}, {1, 1, 0x0F}, 0x10, 0xF0},
    {0xAC, 4, SimAction::WriteLock, {}, {1, 1, 0x07}, 0xE0, 0xF8},
    {0x28, 3, SimAction::Signature, {1, 2, 0x0003}},
    {0x20, 3, SimAction::ReadCode, {1, 2, 0x3FFF}},
    {0xA0, 3, SimAction::ReadData, {1, 2, 0x07FF}},
    {0x50, 3 + 64, SimAction::WriteCode, {1, 2, 0x3FC0}, {3, 64}},
    {0xD0, 3 + 32, SimAction::WriteData, {1, 2, 0x07E0}, {3, 32}},
    {0x24, 3, SimAction::ReadLock},
    {0x21, 3, SimAction::ReadFuses},
};

constexpr SimLockCell LockCells[] = {{0, 0x01}, {0, 0x02}, {0, 0x04}};

constexpr SimChipFamilyRows Family{"T8", {}, 0x01, 0x53, Commands, LockCells, true};

constexpr SimChipModel Models[] = {
    {"KV240", &Family, {0x1E, 0x73, 0x00}, 12288, 2048, 1, 1},
};

}  // namespace family_t8
}  // namespace

std::span<const SimChipModel> SimChipModelsT8() { return family_t8::Models; }
