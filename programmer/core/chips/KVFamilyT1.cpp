// Family T1 (KV320, KV330, KV340): 2048 bytes of flash in 32-byte pages, no EEPROM, two
// lock bytes and a row of 19 fuse bytes. Every frame starts with the preamble AA 55.
#include "KVFamily.h"

namespace {
namespace family_t1 {

constexpr TKVMember Members[] = {
    {"KV320", 2048, 0},
    {"KV330", 2048, 0},
    {"KV340", 2048, 0},
};

// Mode 2 writes the first lock byte 0x00 and the second 0xFF, and a chip answers the bytes
// as written, so it reads back as the value 2 too.
constexpr TKVLockMode LockModes[] = {
    {0b11, "No program lock features."},
    {0b10, "Further programming of the Flash is disabled."},
    {0b00, "Further programming of the Flash is disabled and verify (read) is also disabled; OCD is disabled."},
};

constexpr TKVFuseField FuseFields[] = {
    {"ComboBox_CS", 0, 2},    {"ComboBox_SUT", 2, 2},     {"ComboBox_RST", 4, 1}, {"ComboBox_BOD", 5, 1},
    {"ComboBox_OCD", 6, 1},   {"ComboBox_ISP", 7, 1},     {"SpinEdit_RC", 8, 8},  {"ComboBox_USRSIGN", 16, 1},
    {"ComboBox_TRIS", 17, 1}, {"ComboBox_OCDINT", 18, 1},
};

constexpr std::uint16_t PageSize = 32;
constexpr std::uint8_t LockBits = 2;
constexpr std::uint8_t FuseBits = 19;

}  // namespace family_t1
}  // namespace

constinit const TKVFamily FamilyT1{
    .Members = family_t1::Members,
    .MinFirmware = 0x02060A19,
    .DividerFactor = 16,
    .TargetMode = 0x03,
    .FamilyInit = false,
    .Enable = {{0xAA, 0x55, 0xAC, 0x53}, 4, false, 4, 1, 0},
    .EnableRule = TKVEnableRule::EchoByte,
    .EnableEcho = 0x53,
    .Signature = {{0xAA, 0x55, 0x38, 0x00, 0x00}, 5, false, 5, 32, 0},
    .SignatureSource = TKVSignatureSource::Chip,
    .SignatureBytes = 3,
    .Code =
        {
            .Status = {"Reading FLASH", "Verifying FLASH", "Programming FLASH"},
            .PageSize = family_t1::PageSize,
            .Read = {{0xAA, 0x55, 0x30}, 3, true, 5, family_t1::PageSize, 0},
            .Write = {{0xAA, 0x55, 0x50}, 3, true, 5 + family_t1::PageSize, 0, 5},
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
            .Bits = family_t1::LockBits,
            .Read = {{0xAA, 0x55, 0x64, 0x00, 0x00}, 5, false, 5, family_t1::LockBits, 0},
            .Write = {{0xAA, 0x55, 0xE4, 0x00, 0x00}, 5, false, 5 + family_t1::LockBits, 0, 5},
            .AbortTestAfterRead = false,
            .PauseAfterWrite = true,
        },
    .Fuse =
        {
            .Status = {"Reading FUSEs", "Verifying FUSEs", "Programming FUSEs"},
            .Bits = family_t1::FuseBits,
            .Read = {{0xAA, 0x55, 0x61, 0x00, 0x00}, 5, false, 5, family_t1::FuseBits, 0},
            .Write = {{0xAA, 0x55, 0xE1, 0x00, 0x00}, 5, false, 5 + family_t1::FuseBits, 0, 5},
            .AbortTestAfterRead = false,
            .PauseAfterWrite = true,
        },
    .LockModes = family_t1::LockModes,
    .FuseFields = family_t1::FuseFields,
    .Erase = {{0xAA, 0x55, 0x8A}, 3, false, 3, 0, 0},
    .AfterSettle = {},
};
