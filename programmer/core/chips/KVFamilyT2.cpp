// Family T2 (KV350, KV360): flash and EEPROM in 64-byte pages, two lock bytes and a row of
// 12 fuse bytes. Every frame starts with the preamble AA 55. The first family with DATA, so
// an erase that preserves DATA carries it across.
#include "KVFamilyT2.h"

#include "KsqGlowButton.h"

namespace {
namespace family_t2 {

constexpr TKVMember Members[] = {
    {"KV350", 4096, 512},
    {"KV360", 8192, 1024},
};

// As in family T1: mode 2 is written and read back as the value 2.
constexpr TKVLockMode LockModes[] = {
    {0b11, "No program lock features."},
    {0b10, "Further programming of the Flash is disabled."},
    {0b00, "Further programming of the Flash is disabled and verify (read) is also disabled; OCD is disabled."},
};

constexpr TKVFuseField FuseFields[] = {
    {"ComboBox_CS", 0, 2},      {"ComboBox_SUT", 2, 2},  {"ComboBox_RST", 4, 1},     {"ComboBox_BOD", 5, 1},
    {"ComboBox_OCD", 6, 1},     {"ComboBox_ISP", 7, 1},  {"ComboBox_USRSIGN", 8, 1}, {"ComboBox_TRIS", 9, 1},
    {"ComboBox_OCDINT", 10, 1}, {"ComboBox_IAP", 11, 1},
};

constexpr std::uint16_t PageSize = 64;
constexpr std::uint8_t LockBits = 2;
constexpr std::uint8_t FuseBits = 12;

// "Clear": internal RC oscillator, the shortest start-up, reset pin and brown-out detector
// on, on-chip debug off, in-system programming on, user signature off, quasi-bidirectional
// ports, fast two-wire debugging, in-application programming off.
constexpr std::uint32_t ClearedFuses = 0xFFFFFDF3u;

}  // namespace family_t2
}  // namespace

constinit const TKVFamily FamilyT2{
    .Members = family_t2::Members,
    .MinFirmware = 0x02060A19,
    .DividerFactor = 16,
    .TargetMode = 0x03,
    .FamilyInit = false,
    .Enable = {{0xAA, 0x55, 0xAC, 0x53}, 4, false, 4, 1, 0},
    .EnableRule = TKVEnableRule::EchoByte,
    .EnableEcho = 0x53,
    .Signature = {{0xAA, 0x55, 0x38, 0x00, 0x00}, 5, false, 5, 64, 0},
    .SignatureSource = TKVSignatureSource::Chip,
    .SignatureBytes = 3,
    .Code =
        {
            .Status = {"Reading CODE", "Verifying CODE", "Programming CODE"},
            .PageSize = family_t2::PageSize,
            .Read = {{0xAA, 0x55, 0x30}, 3, true, 5, family_t2::PageSize, 0},
            .Write = {{0xAA, 0x55, 0x50}, 3, true, 5 + family_t2::PageSize, 0, 5},
            .SkipBlankPages = true,
            .PauseAfterWrite = true,
        },
    .Data =
        {
            .Status = {"Reading DATA", "Verifying DATA", "Programming DATA"},
            .PageSize = family_t2::PageSize,
            .Read = {{0xAA, 0x55, 0xB0}, 3, true, 5, family_t2::PageSize, 0},
            .Write = {{0xAA, 0x55, 0xD0}, 3, true, 5 + family_t2::PageSize, 0, 5},
            .SkipBlankPages = true,
            .PauseAfterWrite = true,
        },
    .Lock =
        {
            .Status = {"Reading LOCKs", "Verifying LOCKs", "Programming LOCKs"},
            .Bits = family_t2::LockBits,
            .Read = {{0xAA, 0x55, 0x64, 0x00, 0x00}, 5, false, 5, family_t2::LockBits, 0},
            .Write = {{0xAA, 0x55, 0xE4, 0x00, 0x00}, 5, false, 5 + family_t2::LockBits, 0, 20},
            .AbortTestAfterRead = false,
            .PauseAfterWrite = true,
        },
    .Fuse =
        {
            .Status = {"Reading FUSEs", "Verifying FUSEs", "Programming FUSEs"},
            .Bits = family_t2::FuseBits,
            .Read = {{0xAA, 0x55, 0x61, 0x00, 0x00}, 5, false, 5, family_t2::FuseBits, 0},
            .Write = {{0xAA, 0x55, 0xF1, 0x00, 0x00}, 5, false, 5 + family_t2::FuseBits, 0, 20},
            .AbortTestAfterRead = false,
            .PauseAfterWrite = true,
        },
    .LockModes = family_t2::LockModes,
    .FuseFields = family_t2::FuseFields,
    .Erase = {{0xAA, 0x55, 0x8A}, 3, false, 3, 0, 15},
    .AfterSettle = {},
};

CLASSLIB_IMPLEMENT(TKVFamilyT2Form)

void TKVFamilyT2Form::Publish(TPublisher<TKVFamilyT2Form>& p) {
  p.Field("SpeedButton_FUSEclr", &TKVFamilyT2Form::SpeedButton_FUSEclr);
  p.Method("SpeedButton_FUSEclrClick", &TKVFamilyT2Form::SpeedButton_FUSEclrClick);
}

void TKVFamilyT2Form::SpeedButton_FUSEclrClick(TObject*) { FuseBitsToUI(family_t2::ClearedFuses); }
