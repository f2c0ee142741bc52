/*
 * Holds the expected bytes of each chip family's serial frames, against which the tests compare
 * what a form sent through the simulator. Each wire table mixes fixed frames and waits with small
 * functions that build a frame from an address, page data or fuse bits. The member tables then
 * pair a chip with its family's table and its memory sizes, and the parameterized suites run once
 * per entry. The byte values are spelled out here rather than taken from the forms, so a change in
 * a form's encoding shows up as a mismatch.
 */
#include "family_wires.h"

#include <gtest/gtest.h>

namespace {

std::uint8_t High(unsigned a) { return static_cast<std::uint8_t>(a >> 8); }
// The cast drops everything above bit 7, so High and Low split 0x0FC0 into 0x0F and 0xC0. Without
// the casts the values could not stand in a braced TBytes list, which refuses narrowing.
std::uint8_t Low(unsigned a) { return static_cast<std::uint8_t>(a); }

// Head is taken by value, so a caller can pass a braced header and the page is appended to that
// copy.
TBytes Join(TBytes Head, std::span<const std::uint8_t> Tail) {
  Head.insert(Head.end(), Tail.begin(), Tail.end());
  return Head;
}

// A row of bytes, one per fuse bit: 0xFF for 1, 0x00 for 0.
TBytes BytePerBit(std::uint32_t Bits, unsigned Count) {
  TBytes bytes;
  // The shift binds tighter than the &, and bit 0 goes first. 0xDF3 with Count 12 gives two 0xFF,
  // two 0x00, five 0xFF, one 0x00 and two 0xFF. Count must not exceed 32, the width of Bits.
  for (unsigned i = 0; i < Count; ++i) bytes.push_back(Bits >> i & 1 ? 0xFF : 0x00);
  return bytes;
}

}  // namespace

// One signature frame makes the entry two frames long, counting the enable frame. LockWrite is
// indexed by the lock combo's item, 0 to 2. AfterSettle is empty, so after an erase only the leave
// script follows the settle packet.
const TFamilyWire WireT2{
    .Name = "T2",
    .TargetMode = {0x01, 0x03},
    .FamilyInit = false,
    .Enable = {0xAA, 0x55, 0xAC, 0x53},
    .Signature = {{0xAA, 0x55, 0x38, 0x00, 0x00}},
    .SignatureSetup = {0x02, 0x05, 0x00, 0x40, 0x00, 0x00, 0x00},
    .CodePage = 64,
    .CodeRead =
        [](unsigned a) {
          return TBytes{0xAA, 0x55, 0x30, High(a), Low(a)};
        },
    .CodeWrite =
        [](unsigned a, std::span<const std::uint8_t> page) {
          // Five header bytes and a 64-byte page make a 69-byte frame; the address is that of the
          // page's first byte.
          return Join({0xAA, 0x55, 0x50, High(a), Low(a)}, page);
        },
    .DataPage = 64,
    .DataRead =
        [](unsigned a) {
          return TBytes{0xAA, 0x55, 0xB0, High(a), Low(a)};
        },
    .DataWrite =
        [](unsigned a, std::span<const std::uint8_t> page) {
          return Join({0xAA, 0x55, 0xD0, High(a), Low(a)}, page);
        },
    .PageWait = 5,
    .LockRead = {0xAA, 0x55, 0x64, 0x00, 0x00},
    .FuseRead = {0xAA, 0x55, 0x61, 0x00, 0x00},
    .LockWrite = {{0xAA, 0x55, 0xE4, 0x00, 0x00, 0xFF, 0xFF},
                  {0xAA, 0x55, 0xE4, 0x00, 0x00, 0x00, 0xFF},
                  {0xAA, 0x55, 0xE4, 0x00, 0x00, 0x00, 0x00}},
    .FuseMask = 0xFFF,
    .FuseWrite =
        [](std::uint32_t f) {
          return Join({0xAA, 0x55, 0xF1, 0x00, 0x00}, BytePerBit(f, 12));
        },
    .StoredFuses = 0x000,
    .BitsWait = 20,
    .Erase = {{0xAA, 0x55, 0x8A}, 15},
    .AfterSettle = {},
};

// DataPage 0 marks a family without DATA; the tests check it before calling DataRead or DataWrite,
// which are null here. The frame after the settle packet is FuseWrite(0xA), the stored fuses, so
// an erase ends with the defaults whatever the controls show.
const TFamilyWire WireT3{
    .Name = "T3",
    .TargetMode = {0x01, 0x03},
    .FamilyInit = false,
    .Enable = {0xAA, 0xAC, 0x53},
    .Signature = {{0xAA, 0x38, 0x00, 0x00}},
    .SignatureSetup = {0x02, 0x04, 0x00, 0x20, 0x00, 0x00, 0x00},
    .CodePage = 32,
    .CodeRead =
        [](unsigned a) {
          return TBytes{0xAA, 0x30, High(a), Low(a)};
        },
    .CodeWrite =
        [](unsigned a, std::span<const std::uint8_t> page) {
          return Join({0xAA, 0x50, High(a), Low(a)}, page);
        },
    .DataPage = 0,
    .DataRead = nullptr,
    .DataWrite = nullptr,
    .PageWait = 9,
    .LockRead = {0xAA, 0x64, 0x00, 0x00},
    .FuseRead = {0xAA, 0x61, 0x00, 0x00},
    .LockWrite = {{0xAA, 0xE4, 0x00, 0x00, 0xFF}, {0xAA, 0xE4, 0x00, 0x00, 0xFE}, {0xAA, 0xE4, 0x00, 0x00, 0xFC}},
    .FuseMask = 0xF,
    .FuseWrite =
        [](std::uint32_t f) {
          // The upper four bits go out as ones. The value is not masked here, so callers must keep
          // it within FuseMask: 0x30C is first cut to 0xC and gives 0xFC.
          return TBytes{0xAA, 0xE1, 0x00, 0x00, static_cast<std::uint8_t>(0xF0 | f)};
        },
    .StoredFuses = 0xA,
    .BitsWait = 9,
    .Erase = {{0xAA, 0x8A}, 18},
    .AfterSettle = {{{0xAA, 0xE1, 0x00, 0x00, 0xFA}, 9}},
};

// Three signature frames make the entry four frames long, and FamilyInit adds the packet 07 02
// between the target mode packet and 0E 14.
const TFamilyWire WireT4{
    .Name = "T4",
    .TargetMode = {0x01, 0x01},
    .FamilyInit = true,
    .Enable = {0xAC, 0x53, 0x00, 0x00},
    .Signature = {{0x28, 0x00, 0x00}, {0x28, 0x00, 0x01}, {0x28, 0x00, 0x02}},
    .SignatureSetup = {0x02, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00},
    .CodePage = 32,
    .CodeRead =
        [](unsigned a) {
          return TBytes{0x30, High(a), Low(a)};
        },
    .CodeWrite =
        [](unsigned a, std::span<const std::uint8_t> page) {
          return Join({0x50, High(a), Low(a)}, page);
        },
    .DataPage = 0,
    .DataRead = nullptr,
    .DataWrite = nullptr,
    .PageWait = 9,
    .LockRead = {0x24, 0x00, 0x00},
    .FuseRead = {0x21, 0x00, 0x00},
    .LockWrite = {{0xAC, 0xE3, 0x00, 0x00}, {0xAC, 0xE2, 0x00, 0x00}, {0xAC, 0xE0, 0x00, 0x00}},
    .FuseMask = 0xF,
    .FuseWrite =
        [](std::uint32_t f) {
          // The fuse bits share a byte with the command, so 0xA travels as 0x1A. A bit above the
          // mask would change the command itself.
          return TBytes{0xAC, static_cast<std::uint8_t>(0x10 | f), 0x00, 0x00};
        },
    .StoredFuses = 0xA,
    .BitsWait = 9,
    .Erase = {{0xAC, 0x80, 0x00, 0x00}, 18},
    .AfterSettle = {{{0xAC, 0x1A, 0x00, 0x00}, 9}},
};

// The order matters: the T2 tests pick entries 0 and 1 by index, the SPI fuse tests entries 2 to
// 5. The last column names the other chip of the same family.
const TMember Members[6] = {
    {"KV350", &WireT2, 4096, 512, "KV360"}, {"KV360", &WireT2, 8192, 1024, "KV350"},
    {"KV300", &WireT3, 2048, 0, "KV310"},   {"KV310", &WireT3, 4096, 0, "KV300"},
    {"KV250", &WireT4, 2048, 0, "KV260"},   {"KV260", &WireT4, 4096, 0, "KV250"},
};

// GoogleTest finds this by argument-dependent lookup and prints the chip's name for a failing case
// instead of the raw bytes of the struct.
void PrintTo(const TMember& Member, std::ostream* Os) { *Os << Member.Chip; }

std::string MemberName(const testing::TestParamInfo<TMember>& Info) { return Info.param.Chip; }

// ---- Families T5 to T8 ----------------------------------------------------------------------

namespace {

std::uint8_t Byte(unsigned Value) { return static_cast<std::uint8_t>(Value); }

// T7's command byte: the operation, address bits 8 to 12 in bits 3 to 7, bit 13 in bit 2.
std::uint8_t T7Command(std::uint8_t Operation, unsigned a) {
  // The last byte of a 12288-byte CODE, 0x2FFF, read with operation 0x01 gives 0x78 | 0x04 | 0x01
  // = 0x7D. Bit 2 is also part of the DATA operations 0x05 and 0x06, so a CODE read at 0x2000 has
  // the same command as a DATA read at 0. No member meets both: KV220 has no DATA, and KV230's
  // CODE ends at 0x1FFF.
  return Byte(Operation | (a >> 8 & 0x1F) << 3 | (a >> 13 & 1) << 2);
}

TBytes AcFrame(std::uint8_t Second) { return {0xAC, Second, 0x00, 0x00}; }

}  // namespace

// The lock modes build up: the first sends no frame, and each later one repeats the frames before
// it and adds one.
const TBatchWire WireT5{
    .Name = "T5",
    .TargetMode = {0x01, 0x01},
    .FamilyInit = false,
    .Enable = {0xAC, 0x53, 0x00},
    .Signature = {{0x28, 0x00, 0x00}, {0x28, 0x01, 0x00}, {0x28, 0x02, 0x00}},
    .Code = {.ReadPage = 0,
             .Read =
                 [](unsigned a) {
                   return TBytes{0x20, Byte(a >> 8 & 0x1F), Low(a)};
                 },
             .WritePage = 0,
             .Write =
                 [](unsigned a, std::span<const std::uint8_t> d) {
                   // Only d[0] is sent, so the span must hold at least one byte. The 0x1F mask
                   // covers addresses up to 0x1FFF, the end of KV210's 8192 bytes.
                   return TBytes{0x40, Byte(a >> 8 & 0x1F), Low(a), d[0]};
                 },
             .WriteWait = 1},
    .Data = {},
    .LockRead = {0x24, 0x00, 0x00},
    .LockWrites = {{}, {AcFrame(0xE1)}, {AcFrame(0xE1), AcFrame(0xE2)}, {AcFrame(0xE1), AcFrame(0xE2), AcFrame(0xE3)}},
    .LockWait = 10,
    .FuseRead = {},
    .FuseWrite = nullptr,
    .StoredFuses = 0,
    .FuseWait = 0,
    .Erase = {{AcFrame(0x80), 1000}},
};

// Each lock mode is a single frame here. FuseWrite takes only bits 1 to 3 from the value and sends
// bit 0 as 1, so the stored 0x02 becomes 0x13.
const TBatchWire WireT6{
    .Name = "T6",
    .TargetMode = {0x01, 0x01},
    .FamilyInit = false,
    .Enable = {0xAC, 0x53, 0x00, 0x00},
    .Signature = {{0x28, 0x00, 0x30}, {0x28, 0x00, 0x31}, {0x28, 0x00, 0x32}},
    .Code = {.ReadPage = 64,
             .Read =
                 [](unsigned a) {
                   // Clearing the low six bits turns an address inside a page into the page's
                   // start: 0x12F5 gives 0x12 and 0xC0.
                   return TBytes{0x30, Byte(a >> 8 & 0x1F), Byte(a & 0xC0)};
                 },
             .WritePage = 64,
             .Write =
                 [](unsigned a, std::span<const std::uint8_t> page) {
                   return Join({0x50, Byte(a >> 8 & 0x1F), Byte(a & 0xC0)}, page);
                 },
             .WriteWait = 16},
    .Data = {},
    .LockRead = {0x24, 0x00, 0x00},
    .LockWrites = {{AcFrame(0xE0)}, {AcFrame(0xE1)}, {AcFrame(0xE2)}, {AcFrame(0xE3)}},
    .LockWait = 16,
    .FuseRead = {0x21, 0x00, 0x00},
    .FuseWrite = [](std::uint8_t f) { return AcFrame(Byte(0x11 | (f & 0x0E))); },
    .StoredFuses = 0x02,  // "Disabled", "Enabled", "External Clock Mode"
    .FuseWait = 0,
    .Erase = {{AcFrame(0x80), 1000}},
};

// The empty Signature, LockRead and FuseRead and the null FuseWrite mean there is no such frame to
// expect.
const TBatchWire WireT7{
    .Name = "T7",
    .TargetMode = {0x01, 0x01},
    .FamilyInit = false,
    .Enable = {0xAC, 0x53, 0x00},
    .Signature = {},
    .Code = {.ReadPage = 0,
             .Read =
                 [](unsigned a) {
                   return TBytes{T7Command(0x01, a), Low(a)};
                 },
             .WritePage = 0,
             .Write =
                 [](unsigned a, std::span<const std::uint8_t> d) {
                   return TBytes{T7Command(0x02, a), Low(a), d[0]};
                 },
             .WriteWait = 6},
    .Data = {.ReadPage = 0,
             .Read =
                 [](unsigned a) {
                   return TBytes{T7Command(0x05, a), Low(a)};
                 },
             .WritePage = 0,
             .Write =
                 [](unsigned a, std::span<const std::uint8_t> d) {
                   return TBytes{T7Command(0x06, a), Low(a), d[0]};
                 },
             .WriteWait = 6},
    .LockRead = {},
    .LockWrites = {{{0xAC, 0xFF, 0x00}}, {{0xAC, 0x7F, 0x00}}, {{0xAC, 0x3F, 0x00}}},
    .LockWait = 10,
    .FuseRead = {},
    .FuseWrite = nullptr,
    .StoredFuses = 0,
    .FuseWait = 0,
    .Erase = {{{0xAC, 0x04, 0x00}, 100}},
};

// CODE is read byte by byte but written in 64-byte pages, and DATA in 32-byte pages. The erase has
// two more frames: 0x1A carries the stored fuses 0x0A, and 0xE7 is the frame of the first lock
// mode.
const TBatchWire WireT8{
    .Name = "T8",
    .TargetMode = {0x01, 0x01},
    .FamilyInit = true,
    .Enable = {0xAC, 0x53, 0x00, 0x00},
    .Signature = {{0x28, 0x00, 0x30}, {0x28, 0x00, 0x31}},
    .Code = {.ReadPage = 0,
             .Read =
                 [](unsigned a) {
                   return TBytes{0x20, Byte(a >> 8 & 0x3F), Low(a)};
                 },
             .WritePage = 64,
             .Write =
                 [](unsigned a, std::span<const std::uint8_t> page) {
                   return Join({0x50, Byte(a >> 8 & 0x3F), Byte(a & 0xC0)}, page);
                 },
             .WriteWait = 10},
    .Data = {.ReadPage = 0,
             .Read =
                 [](unsigned a) {
                   return TBytes{0xA0, Byte(a >> 8 & 0x07), Low(a)};
                 },
             .WritePage = 32,
             .Write =
                 [](unsigned a, std::span<const std::uint8_t> page) {
                   return Join({0xD0, Byte(a >> 8 & 0x07), Byte(a & 0xE0)}, page);
                 },
             .WriteWait = 10},
    .LockRead = {0x24, 0x00, 0x00},
    .LockWrites = {{AcFrame(0xE7)}, {AcFrame(0xE6)}, {AcFrame(0xE4)}, {AcFrame(0xE0)}},
    .LockWait = 10,
    .FuseRead = {0x21, 0x00, 0x00},
    .FuseWrite = [](std::uint8_t f) { return AcFrame(Byte(0x10 | (f & 0x0F))); },
    .StoredFuses = 0x0A,
    .FuseWait = 10,
    .Erase = {{AcFrame(0x80), 100}, {AcFrame(0x1A), 10}, {AcFrame(0xE7), 10}},
};

// Whether a chip has DATA follows from its size here, not from the wire: KV220 shares WireT7 and
// its DATA frames with KV230 but has a DATA size of 0.
const TBatchMember BatchMembers[6] = {
    {"KV240", &WireT8, 12288, 2048}, {"KV200", &WireT5, 4096, 0},  {"KV210", &WireT5, 8192, 0},
    {"KV270", &WireT6, 8192, 0},     {"KV220", &WireT7, 12288, 0}, {"KV230", &WireT7, 8192, 2048},
};

// The rig derives the packet size from this text, so it must agree with PacketSize; a value other
// than 256 gets the 512-byte programmer.
const wchar_t* TBatchCase::Description() const {
  return PacketSize == 256 ? L"VORTEQ Firmware v1.20" : L"Quillon USB Programmer";
}

// Six chips at two packet sizes give twelve cases, both sizes of a chip next to each other.
std::vector<TBatchCase> BatchCases() {
  std::vector<TBatchCase> cases;
  for (const TBatchMember& member : BatchMembers)
    for (unsigned packet : {512u, 256u}) cases.push_back({member, packet});
  return cases;
}

void PrintTo(const TBatchCase& Case, std::ostream* Os) { *Os << Case.Member.Chip << " at " << Case.PacketSize; }

// The packet size keeps the names unique, since each chip occurs twice, and the underscore is used
// because GoogleTest names allow no spaces: KV240_512.
std::string BatchCaseName(const testing::TestParamInfo<TBatchCase>& Info) {
  return std::string(Info.param.Member.Chip) + "_" + std::to_string(Info.param.PacketSize);
}
