// Family T7 (KV220, KV230): flash and (KV230) EEPROM read and written one byte per frame.
// A memory frame's command byte holds the operation in its low three bits and address bits
// 8 and up above them; the low address byte follows, then the data byte of a write. The
// KV220 has no EEPROM: its operations 5 and 6 reach CODE from 0x2000 on. No signature
// command; one lock byte whose bits 7 and 6 the lock frame AC l programs; no fuses. An
// erase clears the EEPROM too.
#include "SimChipFamilies.h"

namespace {
namespace family_t7 {

constexpr SimAddressField Code{1, 1, 0x1FFF, true};
constexpr SimPayload DataByte{2, 1};
constexpr std::uint8_t Operation = 0x07;

// Enable, erase, and every other AC frame writes the lock byte.
constexpr SimCommand Commands[] = {
    {0xAC, 3, SimAction::Enable, {}, {}, 0x53, 0xFF},
    {0xAC, 3, SimAction::Erase, {}, {}, 0x04, 0xFF},
    {0xAC, 3, SimAction::WriteLock, {}, {1, 1}},
    {0x01, 2, SimAction::ReadCode, Code, {}, 0, 0, Operation},
    {0x02, 3, SimAction::WriteCode, Code, DataByte, 0, 0, Operation},
};

constexpr SimAddressField CodeFrom2000{1, 1, 0x1FFF, true, 0x2000};
constexpr SimCommand CommandsKV220[] = {
    {0x05, 2, SimAction::ReadCode, CodeFrom2000, {}, 0, 0, Operation},
    {0x06, 3, SimAction::WriteCode, CodeFrom2000, DataByte, 0, 0, Operation},
};

constexpr SimAddressField Data{1, 1, 0x07FF, true};
constexpr SimCommand CommandsKV230[] = {
    {0x05, 2, SimAction::ReadData, Data, {}, 0, 0, Operation},
    {0x06, 3, SimAction::WriteData, Data, DataByte, 0, 0, Operation},
};

constexpr SimLockCell LockCells[] = {{0, 0x80}, {0, 0x40}};

constexpr SimChipFamilyRows Family{"T7", {}, 0x01, 0x53, Commands, LockCells, true};

constexpr SimChipModel Models[] = {
    {"KV220", &Family, {0x1E, 0x53, 0x00}, 12288, 0, 1, 0, CommandsKV220},
    {"KV230", &Family, {0x1E, 0x72, 0x00}, 8192, 2048, 1, 0, CommandsKV230},
};

}  // namespace family_t7
}  // namespace

std::span<const SimChipModel> SimChipModelsT7() { return family_t7::Models; }
