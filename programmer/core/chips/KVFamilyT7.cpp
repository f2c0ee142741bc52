// Family T7 (KV220, KV230): flash and (KV230) EEPROM read and written one byte per frame in
// batches that fill the programmer's packet; the command byte carries the high address
// bits. The signature is not read but taken from the chip table, the lock bits are written
// as one lock byte and never read, and there are no fuses. Since nothing tells the family
// that its chip is in the socket (an empty socket takes every frame), with VerifyAfterWrite
// Write verifies CODE and DATA right after writing each, before the lock byte can forbid it.
#include "KVFamily.h"

namespace {
namespace family_t7 {

constexpr TKVMember Members[] = {
    {"KV220", 12288, 0},
    {"KV230", 8192, 2048},
};

// The list offers three modes; a fourth (lock byte 0x1F) is left out.
constexpr TKVLockMode LockModes[] = {
    {0xFF, "No internal memory lock feature"},
    {0x7F, "No external MOVC. Flash prog disabled"},
    {0x3F, "Same as Mode 2 and verify disabled"},
};

// The command byte's low three bits are the operation; address bits 8 to 12 (bits 8 to 10
// of DATA) go above them, and a CODE address from 0x2000 on sets bit 2.
constexpr TKVFrame ByteFrame(std::uint8_t Operation, std::uint16_t Length, std::uint16_t AnswerLength,
                             std::uint16_t Wait, std::uint16_t AddressMask) {
  return {.Header = {Operation},
          .HeaderLength = 1,
          .Addressed = true,
          .Length = Length,
          .AnswerLength = AnswerLength,
          .Wait = Wait,
          .AddressMask = AddressMask,
          .AddressInCommand = true,
          .Batched = true};
}

constexpr std::uint16_t CodeAddress = 0x3FFF;
constexpr std::uint16_t DataAddress = 0x07FF;

}  // namespace family_t7
}  // namespace

constinit const TKVFamily FamilyT7{
    .Members = family_t7::Members,
    .MinFirmware = 0x0205080F,
    .DividerFactor = 48,
    .TargetMode = 0x01,
    .FamilyInit = false,
    .Enable = {{0xAC, 0x53, 0x00}, 3, false, 3, 0, 0},
    .EnableRule = TKVEnableRule::TransferResult,
    .EnableEcho = 0,
    .Signature = {},
    .SignatureSource = TKVSignatureSource::ChipTable,
    .SignatureBytes = 3,
    .Code =
        {
            .Status = {"Reading FLASH", "Verifying FLASH", "Programming FLASH"},
            .PageSize = 1,
            .Read = family_t7::ByteFrame(0x01, 2, 1, 0, family_t7::CodeAddress),
            .Write = family_t7::ByteFrame(0x02, 3, 0, 6, family_t7::CodeAddress),
            .SkipBlankPages = true,
            .PauseAfterWrite = true,
        },
    .Data =
        {
            .Status = {"Reading EEPROM", "Verifying EPROM", "Programming EEPROM"},
            .PageSize = 1,
            .Read = family_t7::ByteFrame(0x05, 2, 1, 0, family_t7::DataAddress),
            .Write = family_t7::ByteFrame(0x06, 3, 0, 6, family_t7::DataAddress),
            .SkipBlankPages = true,
            .PauseAfterWrite = true,
        },
    .Lock =
        {
            .Status = {nullptr, nullptr, "Programming LOCKs"},
            .Bits = 8,
            .Read = {},
            .Write = {{0xAC, 0x00, 0x00}, 3, false, 3, 0, 10},
            .AbortTestAfterRead = false,
            .PauseAfterWrite = true,
            .Wire = TKVBitsWire::PackedByte,
            .ByteAt = 1,
            .ByteBase = 0x00,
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
    .LockModes = family_t7::LockModes,
    .FuseFields = {},
    .Erase = {{0xAC, 0x04, 0x00}, 3, false, 3, 0, 100},
    .AfterSettle = {},
    .VerifyInsideWrite = true,
};
