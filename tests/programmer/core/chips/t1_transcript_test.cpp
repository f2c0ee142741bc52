// Family T1 on the wire: the packets and frames a KV320 form sends for each operation, as
// the simulator records them.
#include "Spin.h"
#include "chip_rig.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Each frame opens with 0xAA 0x55, and the third byte tells the operations apart. The two zeros in
// the signature and row reads stand where a page frame carries its address.
const TBytes Enable = {0xAA, 0x55, 0xAC, 0x53};
const TBytes Signature = {0xAA, 0x55, 0x38, 0x00, 0x00};
const TBytes LockRead = {0xAA, 0x55, 0x64, 0x00, 0x00};
const TBytes FuseRead = {0xAA, 0x55, 0x61, 0x00, 0x00};
const TBytes Leave = {0x01, 0x02};

TBytes Concat(TBytes head, const TBytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// The address goes high byte first and counts bytes, not pages: the last page, at 2016 or 0x07E0,
// is sent as 07 E0.
TBytes PageRead(unsigned address) {
  return {0xAA, 0x55, 0x30, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address)};
}

// Each test starts from a shown KV320 form and cleared logs, so the counts cover only the
// operation under test.
class T1Transcript : public testing::Test {
 protected:
  TChipRig Rig;
  TKVChipForm* Form = nullptr;
  void SetUp() override {
    Form = Rig.Show("KV320");
    ASSERT_NE(Form, nullptr);
    Rig.ClearLogs();
  }
  // The frames after the enable and signature frames every operation starts with.
  std::vector<TBytes> FramesAfterEntry() const {
    std::vector<TBytes> frames = Rig.Frames();
    EXPECT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[0], Enable);
    EXPECT_EQ(frames[1], Signature);
    frames.erase(frames.begin(), frames.begin() + std::min<std::size_t>(2, frames.size()));
    return frames;
  }
  long Count(const TBytes& packet) const {
    const auto packets = Rig.ProgPackets();
    return std::count(packets.begin(), packets.end(), packet);
  }
};

// Enter and leave alone: the checks' firmware queries, the enter script with the divider
// of the target clock, the enable and signature frames with their setups, the leave script.
TEST_F(T1Transcript, EnterScriptCarriesTheDividerOfTheTargetClock) {
  // These are the dividers the clock divider test lists for factor 16. At 8 MHz the divider is
  // already 1, and 33 MHz checks that it goes no lower.
  const struct {
    double Clock;
    std::uint8_t Divider;
  } cases[] = {{1.0, 27}, {2.0, 11}, {4.0, 3}, {8.0, 1}, {33.0, 1}};
  for (const auto& c : cases) {
    TargetClockMHz = c.Clock;
    Rig.ClearLogs();
    Form->ReadDevice(false, false, false, false);
    // A 02 packet holds three little-endian words: frame length, answer length and wait. The
    // signature's 05 00, 20 00, 00 00 means 5 bytes out, 32 back, no wait. The last two bytes of
    // the 03 packet after it equal the sum of the frame's bytes, low byte first: AA+55+AC+53 is
    // 0x1FE, sent as FE 01, and AA+55+38 is 0x137, sent as 37 01.
    EXPECT_EQ(Rig.ProgPackets(), (std::vector<TBytes>{{0x10, 0x01},
                                                      {0x10, 0x02},
                                                      {0x05, c.Divider},
                                                      {0x04, 0x08},
                                                      {0x01, 0x03},
                                                      {0x0E, 0x14},
                                                      {0x02, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00},
                                                      {0x03, 0x01, 0xFE, 0x01},
                                                      {0x02, 0x05, 0x00, 0x20, 0x00, 0x00, 0x00},
                                                      {0x03, 0x01, 0x37, 0x01},
                                                      Leave}))
        << c.Clock << " MHz";
    EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
  }
  EXPECT_TRUE(Rig.Link.Boxes.Shown.empty());
}

// 2048 bytes in pages of 32 make the 64 page reads. DATA is selected too but adds no frame, so the
// lock row follows the last page directly.
TEST_F(T1Transcript, ReadTakesSixtyFourPagesThenTheLockAndFuseRows) {
  Form->ReadDevice(true, true, true, true);
  std::vector<TBytes> expected;
  for (unsigned a = 0; a < 2048; a += 32) expected.push_back(PageRead(a));
  expected.push_back(LockRead);
  expected.push_back(FuseRead);
  EXPECT_EQ(FramesAfterEntry(), expected);
  EXPECT_EQ(Count({0x02, 0x05, 0x00, 0x20, 0x00, 0x00, 0x00}), 1 + 64) << "signature and pages answer 32 bytes";
  EXPECT_EQ(Count({0x02, 0x05, 0x00, 0x02, 0x00, 0x00, 0x00}), 1) << "the lock row answers 2";
  EXPECT_EQ(Count({0x02, 0x05, 0x00, 0x13, 0x00, 0x00, 0x00}), 1) << "the fuse row answers 19";
  EXPECT_EQ(Count(Leave), 1);
}

// The DATA selector reads nothing: the family has no DATA.
TEST_F(T1Transcript, VerifyReadsTheSameFramesAndIgnoresData) {
  Form->VerifyDevice(false, true, true, true);
  EXPECT_EQ(FramesAfterEntry(), (std::vector<TBytes>{LockRead, FuseRead}));
}

TEST_F(T1Transcript, WriteSkipsBlankPagesAndSendsAChangedPageWhole) {
  CodeBuffer[33] = 0x12;                                                                // page 1
  for (unsigned a = 2016; a < 2048; ++a) CodeBuffer[a] = static_cast<std::uint8_t>(a);  // the last page
  Form->WriteDevice(true, false, false, false);
  TBytes page1 = {0xAA, 0x55, 0x50, 0x00, 0x20};
  page1.insert(page1.end(), CodeBuffer.begin() + 32, CodeBuffer.begin() + 64);
  TBytes last = {0xAA, 0x55, 0x50, 0x07, 0xE0};
  last.insert(last.end(), CodeBuffer.begin() + 2016, CodeBuffer.begin() + 2048);
  EXPECT_EQ(FramesAfterEntry(), (std::vector<TBytes>{page1, last}));
  EXPECT_EQ(std::count(page1.begin() + 5, page1.end(), 0xFF), 31) << "the page goes whole, its 0xFF bytes too";
  // A page write is 5 header bytes and 32 data bytes, so L is 37, or 0x25. Two such setups mean
  // the other 62 pages were skipped.
  EXPECT_EQ(Count({0x02, 0x25, 0x00, 0x00, 0x00, 0x05, 0x00}), 2) << "L 37, A 0, W 5";

  Rig.ClearLogs();
  CodeBuffer.fill(0xFF);
  Form->WriteDevice(true, true, false, false);
  EXPECT_TRUE(FramesAfterEntry().empty()) << "an all-0xFF image sends no page, and DATA sends nothing";
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
}

// The numbers from CS to OCDINT stand in the order of the fuse bytes: two bytes each for CS and
// SUT, one each for RST, BOD, OCD and ISP, eight for RC, then one each for USRSIGN, TRIS and
// OCDINT, 19 in all. Rows are filled by position, so they depend on this order.
struct TFuseSetting {
  const char* Name;
  int CS, SUT, RST, BOD, OCD, ISP, RC, USRSIGN, TRIS, OCDINT;
  const char* Bytes;  // the 19 fuse bytes, "1" for 0xFF and "0" for 0x00
};

// Sets all ten controls each time, so no setting is left over from the row before.
void Apply(TKVChipForm* Form, const TFuseSetting& s) {
  const std::pair<const char*, int> combos[] = {
      {"ComboBox_CS", s.CS},     {"ComboBox_SUT", s.SUT},         {"ComboBox_RST", s.RST},
      {"ComboBox_BOD", s.BOD},   {"ComboBox_OCD", s.OCD},         {"ComboBox_ISP", s.ISP},
      {"ComboBox_TRIS", s.TRIS}, {"ComboBox_USRSIGN", s.USRSIGN}, {"ComboBox_OCDINT", s.OCDINT}};
  for (const auto& [name, item] : combos) Combo(Form, name)->SetItemIndex(item);
  Spin(Form)->SetValue(s.RC);
}

// Only the digits produce bytes; the spaces just group the fields. "01 10" gives 00 FF FF 00.
TBytes FuseBytes(const char* bits) {
  TBytes bytes;
  for (const char* p = bits; *p; ++p)
    if (*p == '0' || *p == '1') bytes.push_back(*p == '1' ? 0xFF : 0x00);
  return bytes;
}

// A two-bit field goes low bit first: CS 1 is written 10 and CS 2 is written 01. The one-bit
// fields alternate between two rows, so a swap of neighbours shows up.
const TFuseSetting FuseSettings[] = {
    {"first items", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "00 00 0 0 0 0 00000000 0 0 0"},
    {"clock source Reserved", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, "10 00 0 0 0 0 00000000 0 0 0"},
    {"internal RC, 16 ms", 3, 3, 0, 0, 0, 0, 0, 0, 0, 0, "11 11 0 0 0 0 00000000 0 0 0"},
    {"one-bit switches", 0, 0, 1, 0, 1, 0, 0, 1, 0, 1, "00 00 1 0 1 0 00000000 1 0 1"},
    {"the others", 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, "00 00 0 1 0 1 00000000 0 1 0"},
    {"RC adjustment 255", 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, "00 00 0 0 0 0 11111111 0 0 0"},
    {"RC adjustment 0x81", 2, 1, 0, 0, 0, 0, 0x81, 0, 0, 0, "01 10 0 0 0 0 10000001 0 0 0"},
};

TEST_F(T1Transcript, FuseRowCarriesOneByteForEachBitOfTheControls) {
  for (const TFuseSetting& s : FuseSettings) {
    Apply(Form, s);
    Rig.ClearLogs();
    Form->WriteDevice(false, false, false, true);
    EXPECT_EQ(FramesAfterEntry(), std::vector<TBytes>{Concat({0xAA, 0x55, 0xE1, 0x00, 0x00}, FuseBytes(s.Bytes))})
        << s.Name;
    // The fuse write is the last transfer of the operation, so the last wait recorded is its own.
    EXPECT_EQ(Rig.Waits().back(), 5);
  }
}

TEST_F(T1Transcript, LockRowOfEachMode) {
  const TBytes rows[] = {{0xFF, 0xFF}, {0x00, 0xFF}, {0x00, 0x00}};
  for (int mode = 0; mode < 3; ++mode) {
    Form->ComboBox_LB->SetItemIndex(mode);
    // FramesAfterEntry expects the enable and signature frames at the head of the log, so the
    // previous mode's frames have to go first.
    Rig.ClearLogs();
    Form->WriteDevice(false, false, true, false);
    EXPECT_EQ(FramesAfterEntry(), std::vector<TBytes>{Concat({0xAA, 0x55, 0xE4, 0x00, 0x00}, rows[mode])})
        << "Mode " << mode + 1;
  }
}

// Write's order is CODE, DATA, FUSE, LOCK.
TEST_F(T1Transcript, WriteSendsFusesBeforeLocks) {
  // One byte other than 0xFF makes page 0 worth sending; on a blank image CODE would add no frame
  // and the count would be 2.
  CodeBuffer[0] = 0;
  Form->WriteDevice(true, true, true, true);
  const std::vector<TBytes> frames = FramesAfterEntry();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0][2], 0x50);
  EXPECT_EQ(frames[1][2], 0xE1);
  EXPECT_EQ(frames[2][2], 0xE4);
}

TEST_F(T1Transcript, EraseSendsItsFrameThenTheSettlePacket) {
  Form->EraseDevice();
  EXPECT_EQ(FramesAfterEntry(), (std::vector<TBytes>{{0xAA, 0x55, 0x8A}}));
  const std::vector<TBytes> packets = Rig.ProgPackets();
  // The erase frame is 3 bytes long, with no address, so its setup is found by L 3. Stepping on by
  // two passes that setup and the 03 packet after it.
  const auto erase = std::find(packets.begin(), packets.end(), TBytes{0x02, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00});
  ASSERT_NE(erase, packets.end()) << "L 3, A 0, W 0";
  EXPECT_EQ(std::vector<TBytes>(erase + 2, packets.end()), (std::vector<TBytes>{{0x0E, 0x32}, Leave}));
  EXPECT_EQ(Form->Label_DevStatus->Caption(), "Idle");
}

// DATA preservation runs a Read and a Write of DATA inside the erase, each opening the
// programmer and checking it again, but the enter script, the signature and the leave
// script go once, at the outermost level.
TEST_F(T1Transcript, PreservingEraseNestsWithoutASecondEnterScript) {
  PreserveData = true;
  Rig.Socket("KV330");  // a mismatch asked once, answered Yes
  Rig.Link.Boxes.Answer = IDYES;
  Form->EraseDevice();
  // The nested Read and Write of DATA send no frames, since the family has no DATA, so the erase
  // frame stands alone.
  EXPECT_EQ(FramesAfterEntry(), (std::vector<TBytes>{{0xAA, 0x55, 0x8A}}));
  EXPECT_EQ(Count({0x01, 0x03}), 1);
  EXPECT_EQ(Count({0x0E, 0x14}), 1);
  EXPECT_EQ(Count(Leave), 1);
  EXPECT_EQ(Count({0x10, 0x02}), 3) << "the firmware is checked at each of the three levels";
  EXPECT_EQ(Rig.Link.Boxes.Shown.size(), 1u) << "the mismatch question is asked once";
  EXPECT_EQ(Rig.Link.Driver.PathsOf(TCall::Close).size(), 3u) << "one close of the three handles, at the end";
  // A count back at 0 means the nested levels left as often as they entered.
  EXPECT_EQ(Form->Constants().EnterCount, 0);
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
}

}  // namespace
