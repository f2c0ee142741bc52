// Family T4 (KV250, KV260): flash in 32-byte pages, no EEPROM, a lock byte and a fuse byte
// of four check boxes, one of which enables in-system programming and is guarded by the
// settings. Frames have no preamble; lock and fuse bits travel in the second byte of an AC
// frame, and the signature is read as three one-byte frames. An erase puts the fuses back
// to their defaults.
#include "KVFamily.h"

namespace {
namespace family_t4 {

constexpr TKVMember Members[] = {
    {"KV250", 2048, 0},
    {"KV260", 4096, 0},
};

constexpr TKVLockMode LockModes[] = {
    {0b11, "No program lock features."},
    {0b10, "Further programming of the Flash is disabled."},
    {0b00, "Further programming of the Flash is disabled, also verify is disabled."},
};

constexpr TKVFuseField FuseFields[] = {
    {"CheckBox_ISP", 0, 1},
    {"CheckBox_X2CLK", 1, 1},
    {"CheckBox_USRROW", 2, 1},
    {"CheckBox_XTAL", 3, 1},
};

constexpr TKVSpiFuseBox SpiFuseBox{"CheckBox_ISP", true};

constexpr std::uint16_t PageSize = 32;

// The fuse bits of the form's stored check boxes.
constexpr TKVFrame DefaultFuses[] = {{{0xAC, 0x1A, 0x00, 0x00}, 4, false, 4, 0, 9}};

}  // namespace family_t4
}  // namespace

constinit const TKVFamily FamilyT4{
    .Members = family_t4::Members,
    .MinFirmware = 0x02060A19,
    .DividerFactor = 16,
    .TargetMode = 0x01,
    .FamilyInit = true,
    .Enable = {{0xAC, 0x53, 0x00, 0x00}, 4, false, 4, 0, 0},
    .EnableRule = TKVEnableRule::Always,
    .EnableEcho = 0,
    .Signature = {{0x28, 0x00, 0x00, 0x28, 0x00, 0x01, 0x28, 0x00, 0x02}, 9, false, 9, 1, 0, 3},
    .SignatureSource = TKVSignatureSource::Chip,
    .SignatureBytes = 3,
    .Code =
        {
            .Status = {"Reading FLASH", "Verifying FLASH", "Programming FLASH"},
            .PageSize = family_t4::PageSize,
            .Read = {{0x30}, 1, true, 3, family_t4::PageSize, 0},
            .Write = {{0x50}, 1, true, 3 + family_t4::PageSize, 0, 9},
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
            .Read = {{0x24, 0x00, 0x00}, 3, false, 3, 1, 0},
            .Write = {{0xAC, 0x00, 0x00, 0x00}, 4, false, 4, 0, 9},
            .AbortTestAfterRead = false,
            .PauseAfterWrite = true,
            .Wire = TKVBitsWire::PackedByte,
            .ByteAt = 1,
            .ByteBase = 0xE0,
        },
    .Fuse =
        {
            .Status = {"Reading FUSEs", "Verifying FUSEs", "Programming FUSEs"},
            .Bits = 4,
            .Read = {{0x21, 0x00, 0x00}, 3, false, 3, 1, 0},
            .Write = {{0xAC, 0x00, 0x00, 0x00}, 4, false, 4, 0, 9},
            .AbortTestAfterRead = false,
            .PauseAfterWrite = true,
            .Wire = TKVBitsWire::PackedByte,
            .ByteAt = 1,
            .ByteBase = 0x10,
        },
    .LockModes = family_t4::LockModes,
    .FuseFields = family_t4::FuseFields,
    .Erase = {{0xAC, 0x80, 0x00, 0x00}, 4, false, 4, 0, 18},
    .AfterSettle = family_t4::DefaultFuses,
    .SpiFuseBox = &family_t4::SpiFuseBox,
};
