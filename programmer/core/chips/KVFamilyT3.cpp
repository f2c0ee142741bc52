// Family T3 (KV300, KV310): flash in 32-byte pages, no EEPROM, a lock byte and a fuse byte
// of four check boxes, one of which enables in-system programming and is guarded by the
// settings. Every frame starts with the preamble AA. An erase puts the fuses back to their
// defaults.
#include "KVFamily.h"

namespace {
namespace family_t3 {

constexpr TKVMember Members[] = {
    {"KV300", 2048, 0},
    {"KV310", 4096, 0},
};

// The lock byte's low bits as written: mode 2 (0xFE) reads back as 10 too, so 01 names no
// mode.
constexpr TKVLockMode LockModes[] = {
    {0b11, "No program lock features."},
    {0b10, "Further programming of the Flash is disabled."},
    {0b00, "Further programming of the Flash is disabled and verify (read) is also disabled; OCD is disabled."},
};

constexpr TKVFuseField FuseFields[] = {
    {"CheckBox_ISP", 0, 1},
    {"CheckBox_XTAL", 1, 1},
    {"CheckBox_USRROW", 2, 1},
    {"CheckBox_SYSCLK", 3, 1},
};

constexpr TKVSpiFuseBox SpiFuseBox{"CheckBox_ISP", true};

constexpr std::uint16_t PageSize = 32;

// The fuse byte of the form's stored check boxes.
constexpr TKVFrame DefaultFuses[] = {{{0xAA, 0xE1, 0x00, 0x00, 0xFA}, 5, false, 5, 0, 9}};

}  // namespace family_t3
}  // namespace

constinit const TKVFamily FamilyT3{
    .Members = family_t3::Members,
    .MinFirmware = 0x02060A19,
    .DividerFactor = 16,
    .TargetMode = 0x03,
    .FamilyInit = false,
    .Enable = {{0xAA, 0xAC, 0x53}, 3, false, 3, 1, 0},
    .EnableRule = TKVEnableRule::EchoByte,
    .EnableEcho = 0x53,
    .Signature = {{0xAA, 0x38, 0x00, 0x00}, 4, false, 4, 32, 0},
    .SignatureSource = TKVSignatureSource::Chip,
    .SignatureBytes = 3,
    .Code =
        {
            .Status = {"Reading FLASH", "Verifying FLASH", "Programming FLASH"},
            .PageSize = family_t3::PageSize,
            .Read = {{0xAA, 0x30}, 2, true, 4, family_t3::PageSize, 0},
            .Write = {{0xAA, 0x50}, 2, true, 4 + family_t3::PageSize, 0, 9},
            .SkipBlankPages = true,
            .PauseAfterWrite = true,
        },
    .Data =
        {
            .Status = {nullptr, nullptr, "Programming EEPROM"},
            .PageSize = 0,
            .Read = {},
            .Write = {},
            .SkipBlankPages = true,
            .PauseAfterWrite = true,
        },
    .Lock =
        {
            .Status = {"Reading LOCKs", "Verifying LOCKs", "Programming LOCKs"},
            .Bits = 2,
            .Read = {{0xAA, 0x64, 0x00, 0x00}, 4, false, 4, 1, 0},
            .Write = {{0xAA, 0xE4, 0x00, 0x00}, 4, false, 5, 0, 9},
            .AbortTestAfterRead = false,
            .PauseAfterWrite = true,
            .Wire = TKVBitsWire::PackedByte,
            .ByteAt = 4,
            .ByteBase = 0xFC,
        },
    .Fuse =
        {
            .Status = {"Reading FUSEs", "Verifying FUSEs", "Programming FUSEs"},
            .Bits = 4,
            .Read = {{0xAA, 0x61, 0x00, 0x00}, 4, false, 4, 1, 0},
            .Write = {{0xAA, 0xE1, 0x00, 0x00}, 4, false, 5, 0, 9},
            .AbortTestAfterRead = false,
            .PauseAfterWrite = true,
            .Wire = TKVBitsWire::PackedByte,
            .ByteAt = 4,
            .ByteBase = 0xF0,
        },
    .LockModes = family_t3::LockModes,
    .FuseFields = family_t3::FuseFields,
    .Erase = {{0xAA, 0x8A}, 2, false, 2, 0, 18},
    .AfterSettle = family_t3::DefaultFuses,
    .SpiFuseBox = &family_t3::SpiFuseBox,
};
