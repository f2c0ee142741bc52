// The simulator's chip models and firmware, driven as the driver drives them.
#include "ChipTable.h"
#include "FirmwareContract.h"
#include "SimChip.h"
#include "SimFirmware.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Fills the answer with 0x11 before clocking, so a byte the chip leaves unset cannot pass for the
// 0xFF, 0x00 or signature bytes the tests look for. The answer's length is how many bytes are
// asked, and 0 asks for none.
Bytes Clock(SimChip& chip, const Bytes& frame, std::size_t answerLength) {
  Bytes answer(answerLength, 0x11);
  chip.Clock(frame, answer);
  return answer;
}

// Takes the head by value, so it can be extended and returned without touching the caller's bytes,
// and so that a braced list can serve as a frame header.
Bytes Join(Bytes head, const Bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// High and Low split an address for the frames, high byte first: 0x07E0 gives 0x07 and 0xE0. Low
// simply truncates to eight bits.
std::uint8_t High(std::uint16_t a) { return static_cast<std::uint8_t>(a >> 8); }
std::uint8_t Low(std::uint16_t a) { return static_cast<std::uint8_t>(a); }

// One member of each family, with its frames as the family's description gives them.
struct Wire {
  const char* Chip;
  // The packet value that holds this chip in target mode. The table uses 0x03 and 0x01, and a test
  // below relies on those being the two choices.
  std::uint8_t TargetMode;
  Bytes Enable;
  // Empty where the table gives no answer byte. The fixture then asks for none, and its check of
  // ProgrammingEnabled alone shows that the enable was taken.
  Bytes EnableAnswer;  // what the enable frame answers, one byte per answer byte asked
  std::vector<Bytes> Signature;
  // Either 3 with a single signature frame, or 1 with one frame per signature byte.
  std::size_t SignatureAnswer;  // per signature frame
  // How many leading signature bytes the name lookup compares. It must not exceed what the frames
  // deliver: KV240 has two one-byte frames, so it is 2 there.
  int SignatureCompared;
  std::uint16_t PageSize;
  // Plain function pointers, so the lambdas in the table cannot capture anything. That is why each
  // WritePage repeats its page size as a literal, which has to agree with PageSize.
  Bytes (*ReadPage)(std::uint16_t a);
  Bytes (*WritePage)(std::uint16_t a, std::uint8_t fill);
  Bytes LockRead;
  std::size_t LockAnswer;
  // The lambdas use mode - 1 as index or offset, so a mode outside 1 to 3 would read past their
  // arrays or form another command.
  Bytes (*LockWrite)(int mode);  // modes 1 to 3
  // Index 0 belongs to mode 1, and it is also what the lock read must answer after an erase.
  Bytes LockReadAs[3];           // what the lock read answers after each mode
  Bytes Erase;
};

// T1 and T2: two lock bytes; T3: the lock byte after two zero bytes; T4, T8: the lock bits
// in an AC frame's second byte; T5: lock steps AC E1.. program bits 2 to 4, which read back
// set; T6: the lock frame AC E0 + m programs bits 2 to 4 up to the m-th. T5 reads and writes
// one byte per frame; T8 reads one byte per frame (as many as asked here) and writes pages.
const Wire Wires[] = {
    {.Chip = "KV320",
     .TargetMode = 0x03,
     .Enable = {0xAA, 0x55, 0xAC, 0x53},
     .EnableAnswer = {0x53},
     .Signature = {{0xAA, 0x55, 0x38, 0x00, 0x00}},
     .SignatureAnswer = 3,
     .SignatureCompared = 3,
     .PageSize = 32,
     .ReadPage =
         [](std::uint16_t a) {
           return Bytes{0xAA, 0x55, 0x30, High(a), Low(a)};
         },
     .WritePage =
         [](std::uint16_t a, std::uint8_t fill) {
           return Join({0xAA, 0x55, 0x50, High(a), Low(a)}, Bytes(32, fill));
         },
     .LockRead = {0xAA, 0x55, 0x64, 0x00, 0x00},
     .LockAnswer = 2,
     .LockWrite =
         [](int mode) {
           // Mode 2 picks {0x00, 0xFF}, making the frame AA 55 E4 00 00 00 FF. The two data bytes
           // are the ones LockReadAs expects back.
           const Bytes rows[] = {{0xFF, 0xFF}, {0x00, 0xFF}, {0x00, 0x00}};
           return Join({0xAA, 0x55, 0xE4, 0x00, 0x00}, rows[mode - 1]);
         },
     .LockReadAs = {{0xFF, 0xFF}, {0x00, 0xFF}, {0x00, 0x00}},
     .Erase = {0xAA, 0x55, 0x8A}},
    {.Chip = "KV360",
     .TargetMode = 0x03,
     .Enable = {0xAA, 0x55, 0xAC, 0x53},
     .EnableAnswer = {0x53},
     .Signature = {{0xAA, 0x55, 0x38, 0x00, 0x00}},
     .SignatureAnswer = 3,
     .SignatureCompared = 3,
     .PageSize = 64,
     .ReadPage =
         [](std::uint16_t a) {
           return Bytes{0xAA, 0x55, 0x30, High(a), Low(a)};
         },
     .WritePage =
         [](std::uint16_t a, std::uint8_t fill) {
           return Join({0xAA, 0x55, 0x50, High(a), Low(a)}, Bytes(64, fill));
         },
     .LockRead = {0xAA, 0x55, 0x64, 0x00, 0x00},
     .LockAnswer = 2,
     .LockWrite =
         [](int mode) {
           const Bytes rows[] = {{0xFF, 0xFF}, {0x00, 0xFF}, {0x00, 0x00}};
           return Join({0xAA, 0x55, 0xE4, 0x00, 0x00}, rows[mode - 1]);
         },
     .LockReadAs = {{0xFF, 0xFF}, {0x00, 0xFF}, {0x00, 0x00}},
     .Erase = {0xAA, 0x55, 0x8A}},
    {.Chip = "KV310",
     .TargetMode = 0x03,
     .Enable = {0xAA, 0xAC, 0x53},
     .EnableAnswer = {0x53},
     .Signature = {{0xAA, 0x38, 0x00, 0x00}},
     .SignatureAnswer = 3,
     .SignatureCompared = 3,
     .PageSize = 32,
     .ReadPage =
         [](std::uint16_t a) {
           return Bytes{0xAA, 0x30, High(a), Low(a)};
         },
     .WritePage =
         [](std::uint16_t a, std::uint8_t fill) {
           return Join({0xAA, 0x50, High(a), Low(a)}, Bytes(32, fill));
         },
     .LockRead = {0xAA, 0x64, 0x00, 0x00},
     .LockAnswer = 1,
     .LockWrite =
         [](int mode) {
           // Each mode clears one more low bit: 0xFF, then 0xFE, then 0xFC. The byte travels as
           // data after the address and reads back unchanged.
           const std::uint8_t bytes[] = {0xFF, 0xFE, 0xFC};
           return Bytes{0xAA, 0xE4, 0x00, 0x00, bytes[mode - 1]};
         },
     .LockReadAs = {{0xFF}, {0xFE}, {0xFC}},
     .Erase = {0xAA, 0x8A}},
    {.Chip = "KV250",
     .TargetMode = 0x01,
     .Enable = {0xAC, 0x53, 0x00, 0x00},
     .EnableAnswer = {},
     .Signature = {{0x28, 0x00, 0x00}, {0x28, 0x00, 0x01}, {0x28, 0x00, 0x02}},
     .SignatureAnswer = 1,
     .SignatureCompared = 3,
     .PageSize = 32,
     .ReadPage =
         [](std::uint16_t a) {
           return Bytes{0x30, High(a), Low(a)};
         },
     .WritePage =
         [](std::uint16_t a, std::uint8_t fill) {
           return Join({0x50, High(a), Low(a)}, Bytes(32, fill));
         },
     .LockRead = {0x24, 0x00, 0x00},
     .LockAnswer = 1,
     .LockWrite =
         [](int mode) {
           // The low two bits of the second byte carry the lock bits, and the lock read shows them
           // with the other bits set: 0xE2 reads back as 0xFE and 0xE0 as 0xFC.
           const std::uint8_t bytes[] = {0xE3, 0xE2, 0xE0};
           return Bytes{0xAC, bytes[mode - 1], 0x00, 0x00};
         },
     .LockReadAs = {{0xFF}, {0xFE}, {0xFC}},
     .Erase = {0xAC, 0x80, 0x00, 0x00}},
    {.Chip = "KV210",
     .TargetMode = 0x01,
     .Enable = {0xAC, 0x53, 0x00},
     .EnableAnswer = {0x69},
     .Signature = {{0x28, 0x00, 0x00}, {0x28, 0x01, 0x00}, {0x28, 0x02, 0x00}},
     .SignatureAnswer = 1,
     .SignatureCompared = 3,
     .PageSize = 1,
     .ReadPage =
         [](std::uint16_t a) {
           // The mask keeps 13 address bits, which spans the 8192 bytes of this chip: 0x1FFF is
           // sent as 20 1F FF.
           return Bytes{0x20, static_cast<std::uint8_t>(High(a) & 0x1F), Low(a)};
         },
     .WritePage =
         [](std::uint16_t a, std::uint8_t fill) {
           return Bytes{0x40, static_cast<std::uint8_t>(High(a) & 0x1F), Low(a), fill};
         },
     .LockRead = {0x24, 0x00, 0x00},
     .LockAnswer = 1,
     .LockWrite =
         [](int mode) {
           // Mode 1 sends 0xE0, which programs no bit, mode 2 sends 0xE1 and mode 3 sends 0xE2.
           // One step programs one bit, so the 0xEF expected for mode 3 has bits 2 and 3 set only
           // if mode 2 was written first.
           return Bytes{0xAC, static_cast<std::uint8_t>(0xE0 + mode - 1), 0x00, 0x00};
         },
     .LockReadAs = {{0xE3}, {0xE7}, {0xEF}},
     .Erase = {0xAC, 0x80, 0x00, 0x00}},
    {.Chip = "KV270",
     .TargetMode = 0x01,
     .Enable = {0xAC, 0x53, 0x00, 0x00},
     .EnableAnswer = {},
     .Signature = {{0x28, 0x00, 0x30}, {0x28, 0x00, 0x31}, {0x28, 0x00, 0x32}},
     .SignatureAnswer = 1,
     .SignatureCompared = 3,
     .PageSize = 64,
     .ReadPage =
         [](std::uint16_t a) {
           return Bytes{0x30, High(a), Low(a)};
         },
     .WritePage =
         [](std::uint16_t a, std::uint8_t fill) {
           return Join({0x50, High(a), Low(a)}, Bytes(64, fill));
         },
     .LockRead = {0x24, 0x00, 0x00},
     .LockAnswer = 1,
     .LockWrite =
         [](int mode) {
           // The frames match KV210's, but programmed bits read back as 0 here and one frame
           // covers the lower steps too: 0xE2 clears bits 2 and 3, so 0xFF becomes 0xF3.
           return Bytes{0xAC, static_cast<std::uint8_t>(0xE0 + mode - 1), 0x00, 0x00};
         },
     .LockReadAs = {{0xFF}, {0xFB}, {0xF3}},
     .Erase = {0xAC, 0x80, 0x00, 0x00}},
    {.Chip = "KV240",
     .TargetMode = 0x01,
     .Enable = {0xAC, 0x53, 0x00, 0x00},
     .EnableAnswer = {},
     .Signature = {{0x28, 0x00, 0x30}, {0x28, 0x00, 0x31}},
     .SignatureAnswer = 1,
     .SignatureCompared = 2,
     .PageSize = 64,
     .ReadPage =
         [](std::uint16_t a) {
           return Bytes{0x20, High(a), Low(a)};
         },
     .WritePage =
         [](std::uint16_t a, std::uint8_t fill) {
           return Join({0x50, High(a), Low(a)}, Bytes(64, fill));
         },
     .LockRead = {0x24, 0x00, 0x00},
     .LockAnswer = 1,
     .LockWrite =
         [](int mode) {
           // Again the low two bits carry the lock: 0xE7, 0xE6 and 0xE4 end in 11, 10 and 00,
           // which read back as 0xFF, 0xFE and 0xFC.
           const std::uint8_t bytes[] = {0xE7, 0xE6, 0xE4};
           return Bytes{0xAC, bytes[mode - 1], 0x00, 0x00};
         },
     .LockReadAs = {{0xFF}, {0xFE}, {0xFC}},
     .Erase = {0xAC, 0x80, 0x00, 0x00}},
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it, a
// failure would show the struct as raw bytes.
void PrintTo(const Wire& wire, std::ostream* os) { *os << wire.Chip; }

// Runs each test once per row of Wires, on a fresh chip that SetUp has already put into target
// mode and enabled, so a test body can start with reads and writes at once.
class ChipModels : public testing::TestWithParam<Wire> {
 protected:
  void SetUp() override {
    chip = MakeSimChip(GetParam().Chip);
    // A failed ASSERT in SetUp also keeps the test body from running, so neither the next line nor
    // a test dereferences a null chip.
    ASSERT_TRUE(chip);
    chip->TargetModePacket(GetParam().TargetMode);
    // The target-mode packet has to come first, because the chip ignores an enable frame outside
    // target mode.
    ASSERT_EQ(Clock(*chip, GetParam().Enable, GetParam().EnableAnswer.size()), GetParam().EnableAnswer);
    ASSERT_TRUE(chip->ProgrammingEnabled());
  }
  Bytes ReadPage(std::uint16_t a) { return Clock(*chip, GetParam().ReadPage(a), GetParam().PageSize); }
  Bytes ReadLock() { return Clock(*chip, GetParam().LockRead, GetParam().LockAnswer); }
  std::unique_ptr<SimChip> chip;
};

// The model's signature names the chip; bytes past the signature answer 0xFF.
TEST_P(ChipModels, SignatureNamesTheChip) {
  Bytes signature;
  for (const Bytes& frame : GetParam().Signature) {
    const Bytes answer = Clock(*chip, frame, GetParam().SignatureAnswer);
    // Appends the bytes in frame order, so one three-byte answer and three one-byte answers build
    // the same signature.
    signature.insert(signature.end(), answer.begin(), answer.begin() + std::min<std::size_t>(answer.size(), 3));
    if (answer.size() > 3) {
      EXPECT_EQ(answer[3], 0xFF);
    }
  }
  std::string named;
  ChipNameFromSignature(GetParam().SignatureCompared, signature, named);
  EXPECT_EQ(named, GetParam().Chip);
}

// Only the family's own target-mode packet holds the chip ready; any packet drops the enable.
TEST_P(ChipModels, EntersTargetModeOnlyOnItsFamilysPacket) {
  const Wire& wire = GetParam();
  // Picks the mode value used by the other families: 0x01 for a chip held by 0x03, and the
  // reverse.
  const std::uint8_t other = wire.TargetMode == 0x03 ? 0x01 : 0x03;
  chip->TargetModePacket(other);
  EXPECT_FALSE(chip->InTargetMode());
  EXPECT_FALSE(chip->ProgrammingEnabled());
  // One byte is asked even of families whose enable has no listed answer, since outside target
  // mode the reply must be 0xFF for all of them.
  EXPECT_EQ(Clock(*chip, wire.Enable, 1), Bytes{0xFF});
  EXPECT_EQ(Clock(*chip, wire.Signature[0], 1), Bytes{0xFF});
  chip->TargetModePacket(wire.TargetMode);
  // Returning to target mode does not bring the enable back. The signature read stays at 0xFF
  // until the enable frame is clocked again.
  EXPECT_EQ(Clock(*chip, wire.Signature[0], 1), Bytes{0xFF}) << "not enabled yet";
  Clock(*chip, wire.Enable, 1);
  // 0x1E is the first signature byte of every chip in the table, so one value serves all rows.
  EXPECT_EQ(Clock(*chip, wire.Signature[0], 1), Bytes{0x1E});
}

TEST_P(ChipModels, ReadsAsManyBytesAsAskedFromTheAddress) {
  // The cells count up and wrap at 256, so each one holds the low byte of its own address and a
  // read from a wrong address shows.
  std::iota(chip->Code.begin(), chip->Code.end(), 0);
  // The last page of CODE. For KV320 this is 2048 - 32 = 0x7E0, so the page must begin with 0xE0
  // and end with 0xFF.
  const auto last = static_cast<std::uint16_t>(chip->Code.size() - GetParam().PageSize);
  const Bytes page = ReadPage(last);
  ASSERT_EQ(page.size(), GetParam().PageSize);
  EXPECT_EQ(page.front(), Low(last));
  EXPECT_EQ(page.back(), 0xFF & (chip->Code.size() - 1));
  // Asks for two bytes more than the page holds. Had the address wrapped to 0, the last byte would
  // be 0x01, the value stored at address 1.
  EXPECT_EQ(Clock(*chip, GetParam().ReadPage(last), GetParam().PageSize + 2).back(), 0xFF) << "beyond the chip";
}

TEST_P(ChipModels, ProgramsByAndUntilErased) {
  const Wire& wire = GetParam();
  // Page 2 has neighbours on both sides, so the checks of the byte before and the byte after can
  // catch a write that spills over.
  const std::uint16_t page = wire.PageSize * 2;
  chip->Clock(wire.WritePage(page, 0x0F), {});
  // Programming can only clear bits, so the second write combines with the first: 0x0F & 0xF3 =
  // 0x03. Only the erase brings bits back to 1.
  chip->Clock(wire.WritePage(page, 0xF3), {});
  EXPECT_EQ(ReadPage(page), Bytes(wire.PageSize, 0x03));
  EXPECT_EQ(chip->Code[page - 1], 0xFF);
  EXPECT_EQ(chip->Code[page + wire.PageSize], 0xFF);
  chip->Clock(wire.Erase, {});
  EXPECT_EQ(ReadPage(page), Bytes(wire.PageSize, 0xFF));
}

// Mode 2 stops writing, mode 3 stops reading too; the lock reads back as written, and only
// an erase unlocks.
TEST_P(ChipModels, LockModesTakeEffectUntilAnErase) {
  const Wire& wire = GetParam();
  chip->Clock(wire.WritePage(0, 0x5A), {});
  chip->Clock(wire.LockWrite(1), {});
  EXPECT_EQ(ReadLock(), wire.LockReadAs[0]);
  // Writing mode 1 is accepted but locks nothing, so the level stays 0 and the next lock write
  // still takes effect.
  EXPECT_EQ(chip->LockLevel(), 0);
  chip->Clock(wire.LockWrite(2), {});
  EXPECT_EQ(ReadLock(), wire.LockReadAs[1]);
  // Writing 0x00 would clear all the bits if it were let through, so reading 0x5A afterwards shows
  // that the write was refused.
  chip->Clock(wire.WritePage(0, 0x00), {});
  EXPECT_EQ(ReadPage(0), Bytes(wire.PageSize, 0x5A)) << "writing refused, reading goes on";
  chip->Clock(wire.LockWrite(3), {});
  EXPECT_EQ(ReadLock(), wire.LockReadAs[2]);
  // Hidden cells read as 0x00, which tells them apart from the 0xFF of erased cells and of a chip
  // that is not enabled.
  EXPECT_EQ(ReadPage(0), Bytes(wire.PageSize, 0x00)) << "reading hidden";
  // An attempt to go back to mode 1 must change nothing. On KV210, where programmed bits read as
  // 1, this means the answer stays 0xEF.
  chip->Clock(wire.LockWrite(1), {});
  EXPECT_EQ(ReadLock(), wire.LockReadAs[2]) << "lock bits only go to 0";
  // The erase has to work even at mode 3, being the way out of a lock. It clears CODE too, so
  // unlocking does not reveal the old 0x5A.
  chip->Clock(wire.Erase, {});
  EXPECT_EQ(ReadLock(), wire.LockReadAs[0]);
  EXPECT_EQ(ReadPage(0), Bytes(wire.PageSize, 0xFF));
}

// The chip tells which memory a command changed, and only when a byte changed: reading,
// programming what a cell holds and erasing an erased chip change nothing.
TEST_P(ChipModels, TellsWhichMemoryACommandChanged) {
  const Wire& wire = GetParam();
  std::vector<SimMemory> told;
  // The callback holds a reference to the local vector, so the chip must not be clocked once this
  // test body has returned.
  chip->Changed = [&](SimMemory memory) { told.push_back(memory); };
  // Empties the list before clocking, so the result covers that one frame. It is returned as a
  // copy, which the next call cannot change.
  const auto after = [&](const Bytes& frame) {
    told.clear();
    chip->Clock(frame, {});
    return told;
  };
  using Told = std::vector<SimMemory>;
  EXPECT_EQ(after(wire.ReadPage(0)), Told{});
  EXPECT_EQ(after(wire.WritePage(0, 0xFF)), Told{});
  // A whole page changes here, yet one Code entry is expected: the report is per memory and
  // command, not per byte.
  EXPECT_EQ(after(wire.WritePage(0, 0x0F)), Told{SimMemory::Code});
  EXPECT_EQ(after(wire.WritePage(0, 0x0F)), Told{}) << "programmed as it stands";
  EXPECT_EQ(after(wire.LockRead), Told{});
  EXPECT_EQ(after(wire.LockWrite(2)), Told{SimMemory::Lock});
  // An erase reports Code before Lock, and the comparison depends on that order. Both are due
  // because the page holds 0x0F and the lock is at mode 2.
  EXPECT_EQ(after(wire.Erase), (Told{SimMemory::Code, SimMemory::Lock}));
  EXPECT_EQ(after(wire.Erase), Told{});
}

// The chip name becomes the test's suffix, such as
// Families/ChipModels.ProgramsByAndUntilErased/KV320. GoogleTest requires these suffixes to be
// unique and free of spaces and dashes.
INSTANTIATE_TEST_SUITE_P(Families, ChipModels, testing::ValuesIn(Wires),
                         [](const auto& info) { return std::string(info.param.Chip); });

TEST(SimChipModels, EveryChipOfTheFamiliesHasItsSizesAndSignature) {
  // Sizes are in bytes, and 0 means the model has no such memory. The rows stand in the order of
  // SimChipNames, because the last check compares the two lists element by element.
  const struct {
    const char* Name;
    std::uint32_t Code, Data, Lock, Fuses;
  } rows[] = {
      {"KV320", 2048, 0, 2, 19},   {"KV330", 2048, 0, 2, 19},    {"KV340", 2048, 0, 2, 19},
      {"KV350", 4096, 512, 2, 12}, {"KV360", 8192, 1024, 2, 12}, {"KV300", 2048, 0, 1, 1},
      {"KV310", 4096, 0, 1, 1},    {"KV250", 2048, 0, 1, 1},     {"KV260", 4096, 0, 1, 1},
      {"KV200", 4096, 0, 1, 0},    {"KV210", 8192, 0, 1, 0},     {"KV270", 8192, 0, 1, 1},
      {"KV220", 12288, 0, 1, 0},   {"KV230", 8192, 2048, 1, 0},  {"KV240", 12288, 2048, 1, 1},
  };
  std::vector<std::string_view> names;
  for (const auto& row : rows) {
    const auto chip = MakeSimChip(row.Name);
    ASSERT_TRUE(chip) << row.Name;
    EXPECT_EQ(chip->Code.size(), row.Code) << row.Name;
    EXPECT_EQ(chip->Data.size(), row.Data) << row.Name;
    EXPECT_EQ(chip->Lock.size(), row.Lock) << row.Name;
    EXPECT_EQ(chip->Fuses.size(), row.Fuses) << row.Name;
    std::string named;
    // Looks up the model's stored signature directly instead of clocking it out, so the family
    // that answers no signature frame is covered as well. All three bytes are compared here.
    ChipNameFromSignature(3, chip->Model().Signature, named);
    EXPECT_EQ(named, row.Name);
    names.push_back(row.Name);
  }
  EXPECT_EQ(MakeSimChip("KV999"), nullptr);
  EXPECT_EQ(SimChipNames(), names);
}

TEST(SimChipModels, AnswersNothingOutsideTargetModeOrBeforeTheEnable) {
  // Walks one chip through its states in order. The refused frames before the right enable must
  // leave it able to accept that enable.
  auto chip = MakeSimChip("KV330");
  EXPECT_EQ(Clock(*chip, {0xAA, 0x55, 0xAC, 0x53}, 1), Bytes{0xFF});  // not in target mode
  chip->TargetModePacket(0x03);
  EXPECT_EQ(Clock(*chip, {0xAA, 0x55, 0x38, 0x00, 0x00}, 3), (Bytes{0xFF, 0xFF, 0xFF}));  // not enabled
  EXPECT_EQ(Clock(*chip, {0xAA, 0x55, 0xAC, 0x00}, 1), Bytes{0xFF});                      // wrong enable
  EXPECT_EQ(Clock(*chip, {0x55, 0xAA, 0xAC, 0x53}, 1), Bytes{0xFF});                      // wrong preamble
  EXPECT_EQ(Clock(*chip, {0xAA, 0x55, 0xAC}, 1), Bytes{0xFF});                            // frame too short
  EXPECT_EQ(Clock(*chip, {0xAA, 0x55, 0xAC, 0x53}, 1), Bytes{0x53});
  // The signature has three bytes, the last of them 0xFF. The fourth byte asked lies past its end
  // and reads 0xFF as well.
  EXPECT_EQ(Clock(*chip, {0xAA, 0x55, 0x38, 0x00, 0x00}, 4), (Bytes{0x1E, 0x28, 0xFF, 0xFF}));
  // 0x02 is not this chip's mode, so it takes the chip out of target mode. The 0x03 that follows
  // enters it again but does not enable it.
  chip->TargetModePacket(0x02);
  chip->TargetModePacket(0x03);
  EXPECT_FALSE(chip->ProgrammingEnabled());  // leaving drops the enable
}

// Fuses are written whole and survive an erase: T1's row of 19 bytes, T3's byte, and T4's
// four bits carried in the second byte of an AC frame.
TEST(SimChipModels, FusesAreRewrittenWholeAndSurviveErase) {
  // Fuses is what the read must answer, which need not equal the byte written. KV260 sends 0x15
  // and reads 0xF5, the low four bits with the upper four set, while KV270 reads back its 0x13
  // unchanged.
  const struct {
    const char* Chip;
    std::uint8_t TargetMode;
    Bytes Enable, Write, Read, Erase, Fuses;
  } rows[] = {
      {"KV320",
       0x03,
       {0xAA, 0x55, 0xAC, 0x53},
       Join({0xAA, 0x55, 0xE1, 0x00, 0x00},
            Join({0xFF, 0x00}, Join(Bytes(6, 0x00), Join(Bytes(8, 0xFF), Bytes(3, 0x00))))),
       {0xAA, 0x55, 0x61, 0x00, 0x00},
       {0xAA, 0x55, 0x8A},
       Join({0xFF, 0x00}, Join(Bytes(6, 0x00), Join(Bytes(8, 0xFF), Bytes(3, 0x00))))},
      {"KV350",
       0x03,
       {0xAA, 0x55, 0xAC, 0x53},
       Join({0xAA, 0x55, 0xF1, 0x00, 0x00}, Join(Bytes(6, 0xFF), Bytes(6, 0x00))),
       {0xAA, 0x55, 0x61, 0x00, 0x00},
       {0xAA, 0x55, 0x8A},
       Join(Bytes(6, 0xFF), Bytes(6, 0x00))},
      {"KV300",
       0x03,
       {0xAA, 0xAC, 0x53},
       {0xAA, 0xE1, 0x00, 0x00, 0xF5},
       {0xAA, 0x61, 0x00, 0x00},
       {0xAA, 0x8A},
       {0xF5}},
      {"KV260",
       0x01,
       {0xAC, 0x53, 0x00, 0x00},
       {0xAC, 0x15, 0x00, 0x00},
       {0x21, 0x00, 0x00},
       {0xAC, 0x80, 0x00, 0x00},
       {0xF5}},
      {"KV270",
       0x01,
       {0xAC, 0x53, 0x00, 0x00},
       {0xAC, 0x13, 0x00, 0x00},
       {0x21, 0x00, 0x00},
       {0xAC, 0x80, 0x00, 0x00},
       {0x13}},
      {"KV240",
       0x01,
       {0xAC, 0x53, 0x00, 0x00},
       {0xAC, 0x1B, 0x00, 0x00},
       {0x21, 0x00, 0x00},
       {0xAC, 0x80, 0x00, 0x00},
       {0xFB}},
  };
  for (const auto& row : rows) {
    auto chip = MakeSimChip(row.Chip);
    chip->TargetModePacket(row.TargetMode);
    chip->Clock(row.Enable, {});
    chip->Clock(row.Write, {});
    // The erase comes between the write and the read, so one comparison shows both that the fuses
    // were written and that they survived.
    chip->Clock(row.Erase, {});
    // The length of the expected row sets how many bytes are asked: 19 for KV320, 12 for KV350 and
    // 1 for the others.
    EXPECT_EQ(Clock(*chip, row.Read, row.Fuses.size()), row.Fuses) << row.Chip;
  }
}

// Family T7: the command byte carries the operation and the high address bits, the KV220's
// operations 5 and 6 reach CODE from 0x2000, the KV230's the EEPROM, which an erase clears;
// the lock byte's bits 7 and 6 stop writing, then reading; no signature is answered.
TEST(SimChipModels, FamilyT7AddressesByTheCommandByte) {
  auto kv220 = MakeSimChip("KV220");
  kv220->TargetModePacket(0x01);
  kv220->Clock(Bytes{0xAC, 0x53, 0x00}, {});
  // The low three bits of the command byte are the operation and the upper five are address bits 8
  // to 12. 0xFA is 11111 010, so operation 2 writes at 0x1F00 + 0xFF.
  kv220->Clock(Bytes{0xFA, 0xFF, 0x12}, {});  // CODE write at 0x1FFF
  // 0x06 is 00000 110, operation 6 with high bits 0. On this chip the operation itself adds 0x2000
  // to the address.
  kv220->Clock(Bytes{0x06, 0x00, 0x34}, {});  // CODE write at 0x2000
  EXPECT_EQ(kv220->Code[0x1FFF], 0x12);
  EXPECT_EQ(kv220->Code[0x2000], 0x34);
  // The matching reads use operations 1 and 5, and their frames are two bytes long as they carry
  // no data: 0xF9 is 11111 001, with the same high bits as 0xFA.
  EXPECT_EQ(Clock(*kv220, {0xF9, 0xFF}, 1), Bytes{0x12});
  EXPECT_EQ(Clock(*kv220, {0x05, 0x00}, 1), Bytes{0x34});
  EXPECT_EQ(Clock(*kv220, {0x28, 0x00, 0x00}, 1), Bytes{0xFF}) << "no signature";

  auto kv230 = MakeSimChip("KV230");
  kv230->TargetModePacket(0x01);
  kv230->Clock(Bytes{0xAC, 0x53, 0x00}, {});
  // 0x3E is 00111 110, so operation 6 with high bits 7 and low byte 0xA5 gives 0x7A5. The same
  // operation that reached upper CODE on the KV220 reaches DATA here.
  kv230->Clock(Bytes{0x3E, 0xA5, 0x5A}, {});  // DATA write at 0x7A5
  EXPECT_EQ(kv230->Data[0x7A5], 0x5A);
  EXPECT_EQ(Clock(*kv230, {0x3D, 0xA5}, 1), Bytes{0x5A});
  kv230->Clock(Bytes{0x0A, 0x10, 0x77}, {});  // CODE write at 0x110
  EXPECT_EQ(kv230->Code[0x110], 0x77);
  // 0x7F has bit 7 clear and bit 6 set, so writing stops while reading goes on. 0x3F below clears
  // both bits.
  kv230->Clock(Bytes{0xAC, 0x7F, 0x00}, {});
  EXPECT_EQ(kv230->LockLevel(), 1);
  kv230->Clock(Bytes{0x0A, 0x11, 0x00}, {});
  EXPECT_EQ(kv230->Code[0x111], 0xFF) << "writing refused";
  kv230->Clock(Bytes{0xAC, 0x3F, 0x00}, {});
  // 0x09 is 00001 001, a read at 0x110. The cell still holds 0x77, so the 0x00 answer comes from
  // the lock.
  EXPECT_EQ(Clock(*kv230, {0x09, 0x10}, 1), Bytes{0x00}) << "reading hidden";
  // AC 04 is this family's erase. It must reset the lock level and fill both DATA and CODE with
  // 0xFF.
  kv230->Clock(Bytes{0xAC, 0x04, 0x00}, {});
  EXPECT_EQ(kv230->LockLevel(), 0);
  EXPECT_EQ(kv230->Data, Bytes(2048, 0xFF));
  EXPECT_EQ(kv230->Code, Bytes(8192, 0xFF));
}

// DATA pages of family T2, which an erase clears with CODE.
TEST(SimChipModels, DataPagesAreProgrammedAndErased) {
  auto chip = MakeSimChip("KV350");
  chip->TargetModePacket(0x03);
  chip->Clock(Bytes{0xAA, 0x55, 0xAC, 0x53}, {});
  // 0x01C0 is 448, the last 64-byte page of the 512 bytes of DATA, so the write must end exactly
  // at the end of the memory.
  chip->Clock(Join({0xAA, 0x55, 0xD0, 0x01, 0xC0}, Bytes(64, 0x3C)), {});
  EXPECT_EQ(Clock(*chip, {0xAA, 0x55, 0xB0, 0x01, 0xC0}, 64), Bytes(64, 0x3C));
  EXPECT_EQ(chip->Data[0x1BF], 0xFF);
  // Reads the same address with the CODE command, to show that the two memories do not share
  // cells.
  EXPECT_EQ(Clock(*chip, {0xAA, 0x55, 0x30, 0x01, 0xC0}, 64), Bytes(64, 0xFF)) << "CODE untouched";
  chip->Clock(Bytes{0xAA, 0x55, 0x8A}, {});
  EXPECT_EQ(chip->Data, Bytes(512, 0xFF));
}

// --- firmware ---------------------------------------------------------------------

class Firmware : public testing::Test {
 protected:
  Firmware() : firmware(transcript) { firmware.Chip = MakeSimChip("KV320"); }

  // Empties the reply queue after copying it, so each call returns the bytes of its own packet
  // alone. It expects the packet to be accepted, so tests of refused packets call the firmware
  // directly.
  Bytes Send(SimChannel channel, const Bytes& packet) {
    EXPECT_TRUE(firmware.Packet(channel, packet));
    auto& replies = firmware.Replies(channel);
    Bytes reply(replies.begin(), replies.end());
    replies.clear();
    return reply;
  }
  Bytes TakeBulk() {
    Bytes bulk(firmware.BulkIn().begin(), firmware.BulkIn().end());
    firmware.BulkIn().clear();
    return bulk;
  }
  // A framed transfer as the program makes it: setup, one packet-size frame
  // buffer, execute with the byte sum; the status, and the answer in Answer.
  std::uint8_t Transfer(const Bytes& frame, std::uint8_t rep, std::uint16_t answerLen, std::uint16_t frameLen,
                        std::uint16_t wait = 0) {
    // The frame length, answer length and wait each go out low byte first, so a length of 37 is
    // sent as 25 00.
    Send(SimChannel::Prog, {0x02, static_cast<std::uint8_t>(frameLen), static_cast<std::uint8_t>(frameLen >> 8),
                            static_cast<std::uint8_t>(answerLen), static_cast<std::uint8_t>(answerLen >> 8),
                            static_cast<std::uint8_t>(wait), static_cast<std::uint8_t>(wait >> 8)});
    Bytes buffer(firmware.PacketSize, 0);
    std::copy(frame.begin(), frame.end(), buffer.begin());
    firmware.BulkOut(buffer);
    // The sum covers the frame without its zero padding, which would add nothing anyway. For the
    // enable frame, AA + 55 + AC + 53 = 0x1FE, sent as FE 01.
    const auto sum = std::accumulate(frame.begin(), frame.end(), 0u);
    const auto status =
        Send(SimChannel::Prog, {0x03, rep, static_cast<std::uint8_t>(sum), static_cast<std::uint8_t>(sum >> 8)});
    Answer = TakeBulk();
    // Using at() makes a missing status throw, where operator[] on an empty reply would be
    // undefined behaviour.
    return status.at(0);
  }
  // Uses the mode and enable frame of the KV320, so a test that puts in a chip of another family
  // cannot rely on it.
  void EnterAndEnable() {
    Send(SimChannel::Prog, {0x01, 0x03});
    ASSERT_EQ(Transfer({0xAA, 0x55, 0xAC, 0x53}, 1, 1, 4), StatusAccepted);
    ASSERT_EQ(Answer, Bytes{0x53});
  }

  // Must stay declared before the firmware: members are constructed in declaration order, and the
  // firmware is constructed with the transcript.
  SimTranscript transcript;
  SimFirmware firmware;
  // Replaced by each Transfer, so it must be checked before the next one.
  Bytes Answer;
};

TEST_F(Firmware, EveryOpcodeAnswersWithItsContractReplyLength) {
  struct Row {
    Bytes Packet;
    std::size_t Reply;
  };
  // Most rows hold one command, but 05 12 01 03 packs two into a packet and must collect both
  // one-byte replies. An information number that is not served, as in 10 07, is accepted with no
  // reply.
  const Row rows[] = {{{0x01, 0x03}, 1},  {{0x02, 4, 0, 1, 0, 0, 0}, 0},
                      {{0x04, 0x08}, 0},  {{0x05, 0x1B}, 1},
                      {{0x06, 0x00}, 1},  {{0x07, 0x02}, 0},
                      {{0x08}, 0},        {{0x09}, 0},
                      {{0x0A}, 0},        {{0x0B}, 0},
                      {{0x0C}, 0},        {{0x0D}, 0},
                      {{0x0E, 0x14}, 1},  {{0x0F}, 0},
                      {{0x10, 0x01}, 28}, {{0x10, 0x02}, 4},
                      {{0x10, 0x07}, 0},  {{0x05, 0x12, 0x01, 0x03}, 2},
                      {{0x01, 0x02}, 1}};
  for (const auto& row : rows)
    EXPECT_EQ(Send(SimChannel::Prog, row.Packet).size(), row.Reply) << testing::PrintToString(row.Packet);
  // The rows set the divider twice, first to 0x1B and then to 0x12, so the later value must stand.
  EXPECT_EQ(firmware.ClockDivider, 0x12);
  EXPECT_EQ(firmware.SettleValue, 0x14);
  // The execute packet answers one status byte (here: no frame was set up).
  EXPECT_EQ(Send(SimChannel::Prog, {0x03, 0x01, 0x00, 0x00}).size(), 1u);
}

TEST_F(Firmware, NameIsNulPaddedAndRevisionMostSignificantFirst) {
  firmware.Revision = 0x02060A19;
  // Two queries in one packet answer back to back: 28 bytes of name followed by 4 of revision, 32
  // in all. The name has 19 characters, which leaves nine NUL bytes.
  const auto reply = Send(SimChannel::Prog, {0x10, 0x01, 0x10, 0x02});
  ASSERT_EQ(reply.size(), 32u);
  EXPECT_EQ(std::string(reply.begin(), reply.begin() + 19), "Quillon prog - 8051");
  EXPECT_TRUE(std::all_of(reply.begin() + 19, reply.begin() + 28, [](auto b) { return b == 0; }));
  EXPECT_EQ(Bytes(reply.begin() + 28, reply.end()), (Bytes{0x02, 0x06, 0x0A, 0x19}));
}

TEST_F(Firmware, RefusesPacketsThatAreNotTheChannelsOwn) {
  // The cases are an empty packet, one of 64 bytes, unknown opcodes, commands cut off before their
  // arguments, and an opcode that belongs to the other channel.
  const std::pair<SimChannel, Bytes> bad[] = {{SimChannel::Prog, {}},
                                              {SimChannel::Prog, Bytes(64, 0x08)},
                                              {SimChannel::Prog, {0x11}},
                                              {SimChannel::Prog, {0x00}},
                                              {SimChannel::Prog, {0x02, 0x04, 0x00}},
                                              {SimChannel::Prog, {0x10}},
                                              {SimChannel::Info, {0x01}},
                                              {SimChannel::Info, {0x05}}};
  for (const auto& [channel, packet] : bad) EXPECT_FALSE(firmware.Packet(channel, packet));
  // Each refusal must leave exactly one Fault event, so a packet dropped silently or reported
  // twice fails here.
  EXPECT_EQ(transcript.Of(SimEventKind::Fault).size(), std::size(bad));
  EXPECT_TRUE(firmware.Replies(SimChannel::Prog).empty());
}

TEST_F(Firmware, InformationBlockComesInPacketSizeBlocks) {
  EXPECT_EQ(Send(SimChannel::Info, {0x06}), Bytes{0x01});
  // The 1024-byte block is fetched in 2 pieces at a packet size of 512 and in 4 at 256. Both must
  // reassemble to the same bytes.
  for (std::uint32_t packet : {512u, 256u}) {
    firmware.PacketSize = packet;
    Bytes block;
    for (std::uint8_t n = 0; n < 1024 / packet; ++n) {
      // The block number selects the piece. The data arrives on the bulk pipe, so the command's
      // own reply has to be empty.
      EXPECT_TRUE(Send(SimChannel::Info, {0x05, n}).empty());
      const auto bulk = TakeBulk();
      EXPECT_EQ(bulk.size(), packet);
      block.insert(block.end(), bulk.begin(), bulk.end());
    }
    EXPECT_TRUE(std::equal(block.begin(), block.end(), firmware.InfoBlock->begin()));
  }
  const auto& b = *firmware.InfoBlock;
  // The version comes first, low byte first, and then the first item as its type, its length of 8
  // and its content.
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 6), (Bytes{0x01, 0x00, 0x02, 0x00, InfoString, 8}));
  // With no block present the query still answers, with 0x00 in place of 0x01.
  firmware.InfoBlock.reset();
  EXPECT_EQ(Send(SimChannel::Info, {0x06}), Bytes{0x00});
}

TEST_F(Firmware, InfoBlockBuilderLaysOutVersionAndItems) {
  // The version 0x00020001 is laid out as 01 00 02 00. Each item is a type, a length and its
  // bytes; the string has no terminator, and 0xFF follows the last item.
  const auto block = BuildInfoBlock(0x00020001, {{InfoWord, {0x12, 0x34}}, InfoStringItem("ab")});
  EXPECT_EQ(Bytes(block.begin(), block.begin() + 13),
            (Bytes{0x01, 0x00, 0x02, 0x00, InfoWord, 2, 0x12, 0x34, InfoString, 2, 'a', 'b', 0xFF}));
}

TEST_F(Firmware, FramedTransferChecksTheSumAndClocksTheChip) {
  Send(SimChannel::Prog, {0x01, 0x03});
  // The exchange of the enable frame: setup 02 04 00 01 00 00 00, execute 03 01 FE 01.
  EXPECT_EQ(Transfer({0xAA, 0x55, 0xAC, 0x53}, 1, 1, 4), StatusAccepted);
  EXPECT_EQ(Answer, Bytes{0x53});
  const auto frames = transcript.Of(SimEventKind::Frame);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].Bytes, (Bytes{0xAA, 0x55, 0xAC, 0x53}));
  const auto packets = transcript.Of(SimEventKind::Packet);
  // Index 0 is the packet that entered target mode, so the setup and execute packets are at 1 and
  // 2.
  EXPECT_EQ(packets[1].Bytes, (Bytes{0x02, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00}));
  EXPECT_EQ(packets[2].Bytes, (Bytes{0x03, 0x01, 0xFE, 0x01}));
}

TEST_F(Firmware, RefusedFramesReachNoChipButKeepTheInPipeInStep) {
  EnterAndEnable();
  // Drops the enable frame from the record, so that the final check for no frames counts just the
  // refused attempts.
  transcript.Clear();
  Send(SimChannel::Prog, {0x02, 5, 0, 32, 0, 0, 0});
  Bytes buffer(512, 0);
  const Bytes read{0xAA, 0x55, 0x30, 0x00, 0x00};
  std::copy(read.begin(), read.end(), buffer.begin());
  firmware.BulkOut(buffer);
  // The read frame sums to AA + 55 + 30 = 0x12F, so a stated sum of 0 is refused.
  EXPECT_EQ(Send(SimChannel::Prog, {0x03, 1, 0x00, 0x00}), Bytes{StatusSumMismatch});
  // The 32 answer bytes of the setup are still sent, as 0xFF. Otherwise a host that goes on to
  // read its answer would wait, or take the next transfer's bytes for this one's.
  EXPECT_EQ(TakeBulk(), Bytes(32, 0xFF));
  EXPECT_EQ(Send(SimChannel::Prog, {0x03, 1, 0x00, 0x00}), Bytes{StatusNoFrame});  // the frame was used up
  firmware.BulkOut(Bytes(32, 0));
  EXPECT_EQ(Send(SimChannel::Prog, {0x03, 1, 0x00, 0x00}), Bytes{StatusNoFrame});  // not a packet-size buffer
  // 200 frames of 5 bytes make 1000 bytes, more than the 512-byte packet holds.
  EXPECT_EQ(Transfer(read, 200, 32, 5), StatusBadSetup);                           // 200 frames do not fit a packet
  EXPECT_TRUE(transcript.Of(SimEventKind::Frame).empty());
}

TEST_F(Firmware, StatusScriptRefusesTriesUntilItAllows) {
  EnterAndEnable();
  // Set after EnterAndEnable, whose own transfer would otherwise use up the first entry. Each
  // execute takes one entry from the front, and 0 lets the frame through.
  firmware.StatusScript = {1, 1, 0};
  EXPECT_EQ(Transfer({0xAA, 0x55, 0x38, 0x00, 0x00}, 1, 3, 5), 1);
  EXPECT_EQ(Transfer({0xAA, 0x55, 0x38, 0x00, 0x00}, 1, 3, 5), 1);
  EXPECT_EQ(Transfer({0xAA, 0x55, 0x38, 0x00, 0x00}, 1, 3, 5), StatusAccepted);
  EXPECT_EQ(Answer, (Bytes{0x1E, 0x27, 0xFF}));
  EXPECT_TRUE(firmware.StatusScript.empty());
}

TEST_F(Firmware, BatchAnswersFrameByFrame) {
  EnterAndEnable();
  std::iota(firmware.Chip->Code.begin(), firmware.Chip->Code.end(), 0);
  Bytes batch;
  // Sixteen reads of 32 bytes, at 0x0000, 0x0020 and so on to 0x01E0. Their answers total 512
  // bytes and fill one packet exactly.
  for (std::uint16_t a = 0; a < 16 * 32; a += 32)
    batch.insert(batch.end(), {0xAA, 0x55, 0x30, static_cast<std::uint8_t>(a >> 8), static_cast<std::uint8_t>(a)});
  ASSERT_EQ(Transfer(batch, 16, 32, 5), StatusAccepted);
  ASSERT_EQ(Answer.size(), 512u);
  // Each cell holds the low byte of its address, so the joined answers must count up without a
  // break. A frame answered out of order or twice would show.
  for (std::size_t k = 0; k < 512; ++k) EXPECT_EQ(Answer[k], static_cast<std::uint8_t>(k));
}

TEST_F(Firmware, WritesReachTheChipWithTheirWait) {
  EnterAndEnable();
  Bytes page{0xAA, 0x55, 0x50, 0x01, 0x00};
  page.insert(page.end(), 32, 0x5A);
  // 37 is the 5-byte header plus 32 data bytes, no answer is asked, and the last argument is the
  // wait.
  ASSERT_EQ(Transfer(page, 1, 0, 37, 5), StatusAccepted);
  EXPECT_TRUE(Answer.empty());
  EXPECT_EQ(firmware.Chip->Code[0x100], 0x5A);
  // The Code of a Frame event carries the wait given in the setup, which is how the test sees that
  // it was passed along with the frame.
  EXPECT_EQ(transcript.Of(SimEventKind::Frame).back().Code, 5u);
}

TEST_F(Firmware, EmptySocketAnswersFF) {
  firmware.Chip.reset();
  Send(SimChannel::Prog, {0x01, 0x03});
  // The status judges the frame, not the chip, so it reads accepted with nothing in the socket.
  // Just the 0xFF in place of 0x53 shows that no chip answered.
  EXPECT_EQ(Transfer({0xAA, 0x55, 0xAC, 0x53}, 1, 1, 4), StatusAccepted);
  EXPECT_EQ(Answer, Bytes{0xFF});
}

TEST_F(Firmware, HangsFromTheGivenPacketAndWithholdsAnswerBytes) {
  EnterAndEnable();
  // Two of the three bytes asked are held back, so one arrives, and the status still reads
  // accepted.
  firmware.ShortAnswerBytes = 2;
  EXPECT_EQ(Transfer({0xAA, 0x55, 0x38, 0x00, 0x00}, 1, 3, 5), StatusAccepted);
  EXPECT_EQ(Answer, Bytes{0x1E});
  // Counted from the packets taken so far: the next packet is still answered, and the one after it
  // is the first to hang. From then on the information channel is silent too.
  firmware.HangAtPacket = firmware.PacketsTaken + 2;
  EXPECT_EQ(Send(SimChannel::Prog, {0x10, 0x02}).size(), 4u);
  EXPECT_TRUE(Send(SimChannel::Prog, {0x10, 0x02}).empty());
  EXPECT_TRUE(Send(SimChannel::Info, {0x06}).empty());
}

}  // namespace
