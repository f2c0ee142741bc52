// Family T5 (KV200, KV210): flash only, read and written one byte per frame in batches that
// fill the programmer's packet; four lock modes written as cumulative lock steps, no fuses.
// Frames have no preamble.
#include "KVFamily.h"

namespace {
namespace family_t5 {

// The last number is the DATA size: with 0 here and a DATA PageSize of 0, a walk over DATA has no
// chunks and sends no frame.
constexpr TKVMember Members[] = {
    {"KV200", 4096, 0},
    {"KV210", 8192, 0},
};

// The lock bits read back as L = bits 2 to 4 of the lock byte, set where programmed.
constexpr TKVLockMode LockModes[] = {
    {0, "No program lock features."},
    {1,
     "MOVC instructions executed from external program memory are disabled from fetching code bytes from "
     "internal memory, EA is sampled and latched on reset, and further programming of the Flash memory is "
     "disabled."},
    {3, "Same as mode 2, but verify is also disabled."},
    {7, "Same as mode 3, but external execution is also disabled."},
};

// FrameBytes masks each address with this before sending it high byte first, so a read at 0x1234
// goes out as 20 12 34. The 13 bits just cover KV210, whose last byte is at 0x1FFF; a larger
// member would wrap onto low addresses unless the mask grew too.
constexpr std::uint16_t CodeAddress = 0x1FFF;

}  // namespace family_t5
}  // namespace

// Programming mode needs both an accepted enable frame and 0x69 as its one answer byte. A packet
// of 64 bytes would carry (64 - 1) / 3 = 21 reads or (64 - 1) / 4 = 15 writes, and a write batch
// is skipped only when all its bytes are 0xFF. Lock steps send ByteBase + k for k from 1 to the
// mode's index, so index 3 sends E1, E2, E3 and stops at the first refusal; reading shifts
// instead, so 0x0C gives 3. ModeIndex matters because the table value 7 would send seven frames.
constinit const TKVFamily FamilyT5{
    .Members = family_t5::Members,
    .MinFirmware = 0x0205080F,
    .DividerFactor = 16,
    .TargetMode = 0x01,
    .FamilyInit = false,
    .Enable = {{0xAC, 0x53, 0x00}, 3, false, 3, 1, 0},
    .EnableRule = TKVEnableRule::EchoByte,
    .EnableEcho = 0x69,
    .Signature = {{0x28, 0x00, 0x00, 0x28, 0x01, 0x00, 0x28, 0x02, 0x00}, 9, false, 9, 1, 0, 3},
    .SignatureSource = TKVSignatureSource::Chip,
    .SignatureBytes = 3,
    .Code =
        {
            .Status = {"Reading FLASH", "Verifying FLASH", "Programming FLASH"},
            .PageSize = 1,
            .Read = {.Header = {0x20},
                     .HeaderLength = 1,
                     .Addressed = true,
                     .Length = 3,
                     .AnswerLength = 1,
                     .Wait = 0,
                     .AddressMask = family_t5::CodeAddress,
                     .Batched = true},
            .Write = {.Header = {0x40},
                      .HeaderLength = 1,
                      .Addressed = true,
                      .Length = 4,
                      .AnswerLength = 0,
                      .Wait = 1,
                      .AddressMask = family_t5::CodeAddress,
                      .Batched = true},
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
            .Bits = 3,
            .Read = {{0x24, 0x00, 0x00}, 3, false, 3, 1, 0},
            .Write = {{0xAC, 0x00, 0x00, 0x00}, 4, false, 4, 0, 10},
            .AbortTestAfterRead = false,
            .PauseAfterWrite = true,
            .Wire = TKVBitsWire::Steps,
            .ByteAt = 1,
            .ByteBase = 0xE0,
            .ReadShift = 2,
        },
    .Fuse =
        {
            .Status = {nullptr, nullptr, "Programming FUSEs"},
            .Bits = 0,
            .Read = {},
            .Write = {},
            .AbortTestAfterRead = false,
            .PauseAfterWrite = true,
        },
    .LockModes = family_t5::LockModes,
    .FuseFields = {},
    .Erase = {{0xAC, 0x80, 0x00, 0x00}, 4, false, 4, 0, 1000},
    .AfterSettle = {},
    .LockValue = TKVLockValue::ModeIndex,
};
