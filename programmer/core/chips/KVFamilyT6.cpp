// Family T6 (KV270): flash only, in 64-byte pages whose write hands over the whole packet;
// four lock modes and a fuse byte of three lists. Frames have no preamble; lock and fuse
// values travel in the second byte of an AC frame.
#include "KVFamily.h"

namespace {
namespace family_t6 {

constexpr TKVMember Members[] = {
    {"KV270", 8192, 0},
};

// The lock bits read back as L = bits 2 to 4 of the lock byte, cleared where programmed;
// the mode is written as its item index.
constexpr TKVLockMode LockModes[] = {
    {7, "No program lock features."},
    {6,
     "MOVC instructions executed from external program memory are disabled from fetching code bytes from "
     "internal memory, EA is sampled and latched on reset, and further programming of the Flash memory is "
     "disabled."},
    {4, "Same as mode 2, but verify is also disabled."},
    {0, "Same as mode 3, but external execution is also disabled."},
};

constexpr TKVFuseField FuseFields[] = {
    {"ComboBox_F1", 1, 1},
    {"ComboBox_F2", 2, 1},
    {"ComboBox_F3", 3, 1},
};

constexpr std::uint16_t PageSize = 64;
constexpr std::uint16_t PageAddress = 0x1FC0;

}  // namespace family_t6
}  // namespace

constinit const TKVFamily FamilyT6{
    .Members = family_t6::Members,
    .MinFirmware = 0x0205080F,
    .DividerFactor = 16,
    .TargetMode = 0x01,
    .FamilyInit = false,
    .Enable = {{0xAC, 0x53, 0x00, 0x00}, 4, false, 4, 0, 0},
    .EnableRule = TKVEnableRule::Always,
    .EnableEcho = 0,
    .Signature = {{0x28, 0x00, 0x30, 0x28, 0x00, 0x31, 0x28, 0x00, 0x32}, 9, false, 9, 1, 0, 3},
    .SignatureSource = TKVSignatureSource::Chip,
    .SignatureBytes = 3,
    .Code =
        {
            .Status = {"Reading FLASH", "Verifying FLASH", "Programming FLASH"},
            .PageSize = family_t6::PageSize,
            .Read = {.Header = {0x30},
                     .HeaderLength = 1,
                     .Addressed = true,
                     .Length = 3,
                     .AnswerLength = family_t6::PageSize,
                     .Wait = 0,
                     .AddressMask = family_t6::PageAddress},
            .Write = {.Header = {0x50},
                      .HeaderLength = 1,
                      .Addressed = true,
                      .Length = 3 + family_t6::PageSize,
                      .AnswerLength = 0,
                      .Wait = 16,
                      .AddressMask = family_t6::PageAddress,
                      .WholePacket = true},
            .SkipBlankPages = true,
            .PauseAfterWrite = true,
            .GaugeAtPageStart = true,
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
            .Bits = 3,
            .Read = {{0x24, 0x00, 0x00}, 3, false, 3, 1, 0},
            .Write = {{0xAC, 0x00, 0x00, 0x00}, 4, false, 4, 0, 16},
            .AbortTestAfterRead = false,
            .PauseAfterWrite = true,
            .Wire = TKVBitsWire::PackedByte,
            .ByteAt = 1,
            .ByteBase = 0xE0,
            .ReadShift = 2,
        },
    .Fuse =
        {
            .Status = {"Reading FUSE", "Verifying FUSE", "Programming FUSEs"},
            .Bits = 4,
            .Read = {{0x21, 0x00, 0x00}, 3, false, 3, 1, 0},
            .Write = {{0xAC, 0x00, 0x00, 0x00}, 4, false, 4, 0, 0},
            .AbortTestAfterRead = false,
            .PauseAfterWrite = true,
            .Wire = TKVBitsWire::PackedByte,
            .ByteAt = 1,
            .ByteBase = 0x11,
        },
    .LockModes = family_t6::LockModes,
    .FuseFields = family_t6::FuseFields,
    .Erase = {{0xAC, 0x80, 0x00, 0x00}, 4, false, 4, 0, 1000},
    .AfterSettle = {},
    .LockValue = TKVLockValue::ModeIndex,
    // "Disabled", "Enabled", "External Clock Mode": the stored lists have no selection, which
    // would write a fuse byte outside 0x11..0x1F.
    .CreateFuses = 0xF3,
};
