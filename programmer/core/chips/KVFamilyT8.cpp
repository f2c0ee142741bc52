// Family T8 (KV240): flash and EEPROM read one byte per frame in batches that fill the
// programmer's packet and written in pages (64 bytes of CODE, 32 of DATA); four lock modes
// and four fuses, one of which enables in-system programming and is guarded by the stored
// settings. Frames have no preamble; lock and fuse bits travel in the second byte of an AC
// frame. With VerifyAfterWrite, Write verifies each memory and the fuses right after
// writing them.
#include "KVFamily.h"

namespace {
namespace family_t8 {

constexpr TKVMember Members[] = {
    {"KV240", 12288, 2048},
};

// The low three bits of the lock byte, as written.
constexpr TKVLockMode LockModes[] = {
    {0b111, "No internal memory lock feature.."},
    {0b110,
     "MOVC instructions executed from external program memory are disabled from fetching code bytes from "
     "internal memory. EA is sampled and latched on reset, and further programming of the Flash memory "
     "(parallel or serial mode) is disabled."},
    {0b100, "Same as Mode 2, but parallel or serial verify are also disabled."},
    {0b000, "Same as Mode 3, but external execution is also disabled."},
};

constexpr TKVFuseField FuseFields[] = {
    {"CheckBox_FuseSPI", 0, 1},
    {"CheckBox_FuseX2Clock", 1, 1},
    {"CheckBox_FuseUserRow", 2, 1},
    {"ComboBox_ClkSel", 3, 1},
};

constexpr TKVSpiFuseBox SpiFuseBox{"CheckBox_FuseSPI", false, TKVSpiSetting::Stored};

// Default fuses, then lock "Mode 1".
constexpr TKVFrame AfterErase[] = {
    {{0xAC, 0x1A, 0x00, 0x00}, 4, false, 4, 0, 10},
    {{0xAC, 0xE7, 0x00, 0x00}, 4, false, 4, 0, 10},
};

// One read frame per byte.
constexpr TKVFrame ByteRead(std::uint8_t Command, std::uint16_t AddressMask) {
  return {.Header = {Command},
          .HeaderLength = 1,
          .Addressed = true,
          .Length = 3,
          .AnswerLength = 1,
          .Wait = 0,
          .AddressMask = AddressMask,
          .Batched = true};
}

// One write frame per page; the address is the page's.
constexpr TKVFrame PageWrite(std::uint8_t Command, std::uint16_t PageSize, std::uint16_t AddressMask) {
  return {.Header = {Command},
          .HeaderLength = 1,
          .Addressed = true,
          .Length = static_cast<std::uint16_t>(3 + PageSize),
          .AnswerLength = 0,
          .Wait = 10,
          .AddressMask = AddressMask};
}

}  // namespace family_t8
}  // namespace

constinit const TKVFamily FamilyT8{
    .Members = family_t8::Members,
    .MinFirmware = 0x02050A0C,
    .DividerFactor = 16,
    .TargetMode = 0x01,
    .FamilyInit = true,
    .Enable = {{0xAC, 0x53, 0x00, 0x00}, 4, false, 4, 0, 0},
    .EnableRule = TKVEnableRule::Always,
    .EnableEcho = 0,
    .Signature = {{0x28, 0x00, 0x30, 0x28, 0x00, 0x31}, 6, false, 6, 1, 0, 2},
    .SignatureSource = TKVSignatureSource::Chip,
    .SignatureBytes = 2,
    .Code =
        {
            .Status = {"Reading FLASH", "Verifying FLASH", "Programming FLASH"},
            .PageSize = 64,
            .Read = family_t8::ByteRead(0x20, 0x3FFF),
            .Write = family_t8::PageWrite(0x50, 64, 0x3FC0),
            .SkipBlankPages = true,
            .PauseAfterWrite = true,
        },
    .Data =
        {
            .Status = {"Reading EEPROM", "Verifying EEPROM", "Programming EEPROM"},
            .PageSize = 32,
            .Read = family_t8::ByteRead(0xA0, 0x07FF),
            .Write = family_t8::PageWrite(0xD0, 32, 0x07E0),
            .SkipBlankPages = true,
            .PauseAfterWrite = true,
        },
    .Lock =
        {
            .Status = {"Reading LOCKs", "Verifying LOCKs", "Programming LOCKs"},
            .Bits = 3,
            .Read = {{0x24, 0x00, 0x00}, 3, false, 3, 1, 0},
            .Write = {{0xAC, 0x00, 0x00, 0x00}, 4, false, 4, 0, 10},
            .AbortTestAfterRead = true,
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
            .Write = {{0xAC, 0x00, 0x00, 0x00}, 4, false, 4, 0, 10},
            .AbortTestAfterRead = false,
            .PauseAfterWrite = true,
            .Wire = TKVBitsWire::PackedByte,
            .ByteAt = 1,
            .ByteBase = 0x10,
        },
    .LockModes = family_t8::LockModes,
    .FuseFields = family_t8::FuseFields,
    .Erase = {{0xAC, 0x80, 0x00, 0x00}, 4, false, 4, 0, 100},
    .AfterSettle = family_t8::AfterErase,
    .SpiFuseBox = &family_t8::SpiFuseBox,
    // The stored controls: SPI and user row on, x2 clock off, crystal oscillator.
    .CreateFuses = 0xFF1A,
    .LockHintAtCreate = true,
    .VerifyInsideWrite = true,
};
