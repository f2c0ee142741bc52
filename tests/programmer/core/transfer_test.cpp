// The framed ISP transfer over the device simulator: exact packets, batches and
// their answers from the simulated chip, retries, and that no failed write,
// short answer or lost reply passes as accepted.
#include "link_rig.h"

#include "ProgState.h"
#include "SpiTransfer.h"

#include <gtest/gtest.h>

namespace {

using TBytes = std::vector<std::uint8_t>;

// The bytes add up to 0xAA + 0x55 + 0xAC + 0x53 = 0x1FE, which the execute packets below carry as
// 0xFE, 0x01.
const std::uint8_t ProgrammingEnable[] = {0xAA, 0x55, 0xAC, 0x53};

// Each test starts on an open link with the target mode already entered and the driver's logs
// emptied, so the packets and writes it counts come from its own transfers.
class Transfer : public testing::Test {
 protected:
  TLinkRig Rig{{{ProgrammerPath}}};
  // Taken from Rig's driver, so Rig has to stay declared above it: members are initialised in
  // declaration order.
  SimProgrammer& Programmer = Rig.Driver.Programmer(ProgrammerPath);
  void SetUp() override {
    ASSERT_TRUE(Rig.Link->OpenDevice());
    // Gives the error box a real owner window, which the test of five refusals checks.
    Rig.Link->MainWindow = Rig.Link->NotifyWindow;
    ProgQueueAdd({OpTargetMode, TargetModeEnterA}, 1, 0);
    ASSERT_TRUE(ProgQueueRun());
    Rig.Driver.ClearLogs();
  }
  std::vector<TBytes> Sent() const { return Rig.Driver.SentPackets(FnProgSend); }
  // Holds one status for each execute in the transcript, in order, so its length also tells how
  // many tries got that far.
  std::vector<int> Statuses() const {
    std::vector<int> statuses;
    for (const SimEvent& e : Rig.Driver.Transcript.Of(SimEventKind::Execute)) statuses.push_back(e.Status);
    return statuses;
  }
};

// The setup packet carries the frame length 4, the answer length 1 and the last argument 0, two
// bytes each. The execute packet carries the frame count 1 and the sum of the bytes written.
TEST_F(Transfer, SendsTheExactSetupFrameAndExecutePackets) {
  ReplyData.fill(0);
  EXPECT_TRUE(SpiTransfer(ProgrammingEnable, 4, 1, 1, 4, 0));
  EXPECT_EQ(Sent(), (std::vector<TBytes>{{0x02, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00}, {0x03, 0x01, 0xFE, 0x01}}));
  // The write fills the whole 512-byte packet however short the frame is: the 4 bytes come first,
  // zeros after them.
  TBytes frame(512, 0);
  std::copy(std::begin(ProgrammingEnable), std::end(ProgrammingEnable), frame.begin());
  EXPECT_EQ(Rig.Driver.Written(), std::vector<TBytes>{frame});
  EXPECT_EQ(Statuses(), std::vector<int>{0});
  EXPECT_EQ(TransferStatus, 0);
  EXPECT_EQ(ReplyData[0], 0x53);  // the chip echoes the enable
  EXPECT_TRUE(Programmer.Firmware.Chip->ProgrammingEnabled());
  EXPECT_FALSE(AbortRequested);
  EXPECT_TRUE(Rig.Boxes.Shown.empty());
}

TEST_F(Transfer, SixteenBitFieldsGoLowByteFirst) {
  // The two bytes of 0x0405 differ, so a swapped pair would show in the packet.
  EXPECT_TRUE(SpiTransfer(ProgrammingEnable, 4, 1, 0, 0x0004, 0x0405));
  const TBytes frame(255, 0xFF);
  EXPECT_TRUE(SpiTransfer(frame, 255, 255, 0, 1, 1000));
  // 255 * 0xFF is 65025, or 0xFE01, which still fits 16 bits; the execute packet therefore ends in
  // 0x01, 0xFE.
  const std::uint16_t sum = 255 * 0xFF;
  EXPECT_EQ(Sent(),
            (std::vector<TBytes>{{0x02, 0x04, 0x00, 0x00, 0x00, 0x05, 0x04},
                                 {0x03, 0x01, 0xFE, 0x01},
                                 {0x02, 0x01, 0x00, 0x00, 0x00, 0xE8, 0x03},
                                 {0x03, 0xFF, static_cast<std::uint8_t>(sum), static_cast<std::uint8_t>(sum >> 8)}}));
  EXPECT_EQ(Rig.Driver.Frames().back().Code, 1000u);
}

TEST_F(Transfer, BatchOf170ThreeByteFramesBrings170Answers) {
  TBytes frame;
  // 170 frames of 3 bytes make 510, two short of the 512-byte packet.
  for (int k = 0; k < 170; ++k) frame.insert(frame.end(), {0x20, static_cast<std::uint8_t>(k), 0x00});
  ReplyData.fill(0);
  EXPECT_TRUE(SpiTransfer(frame, 510, 170, 1, 3, 0));
  EXPECT_EQ(Rig.Driver.Frames().size(), 170u);
  EXPECT_EQ(Rig.Driver.Transcript.Of(SimEventKind::BulkIn).at(0).Bytes.size(), 170u);
  for (int k = 0; k < 170; ++k) EXPECT_EQ(ReplyData[k], Rig.Driver.Frames()[k].Answer.at(0)) << k;
  // ReplyData was zeroed first, so this shows that nothing is stored behind the 170 answers.
  EXPECT_EQ(ReplyData[170], 0);
}

TEST_F(Transfer, BatchOfCodeReadsPutsFrameKsAnswerAtKTimesAnswerLength) {
  std::vector<std::uint8_t>& code = Programmer.Firmware.Chip->Code;
  // 13 is odd, so any 256 neighbouring code bytes all differ and an answer stored one place off is
  // noticed.
  for (std::size_t a = 0; a < code.size(); ++a) code[a] = static_cast<std::uint8_t>(a * 13 + 5);
  ASSERT_TRUE(SpiTransfer(ProgrammingEnable, 4, 1, 1, 4, 0));
  // 102 five-byte reads fit the 512-byte packet; each answers two bytes.
  TBytes frame;
  // The low address byte keeps eight bits of k * 40: for k = 7, 280 becomes 24 and the frame reads
  // 0x018. It stays a multiple of 8, so the second byte read lies in the same 256-byte page.
  for (int k = 0; k < 102; ++k)
    frame.insert(frame.end(), {0xAA, 0x55, 0x30, static_cast<std::uint8_t>(k >> 4), static_cast<std::uint8_t>(k * 40)});
  ReplyData.fill(0);
  EXPECT_TRUE(SpiTransfer(frame, 510, 102, 2, 5, 0));
  for (int k = 0; k < 102; ++k) {
    const std::size_t address = (k >> 4) << 8 | static_cast<std::uint8_t>(k * 40);
    // Frame 1 reads 0x028, where the code is 40 * 13 + 5 = 525, kept as 13; it belongs in
    // ReplyData[2], and 26 from the next address in ReplyData[3].
    EXPECT_EQ(ReplyData[2 * k], code[address]) << k;
    EXPECT_EQ(ReplyData[2 * k + 1], code[address + 1]) << k;
  }
}

TEST_F(Transfer, RefusedTwiceThenAcceptedWritesTheFrameThreeTimes) {
  Programmer.Firmware.StatusScript = {1, 1, 0};
  EXPECT_TRUE(SpiTransfer(ProgrammingEnable, 4, 1, 1, 4, 0));
  EXPECT_EQ(Rig.Driver.Written().size(), 3u);
  const auto sent = Sent();
  // One setup and three executes: a retry repeats the frame and the execute but not the setup. The
  // assertion also guards the indexing below.
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0][0], OpFrameSetup);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(sent[i], (TBytes{0x03, 0x01, 0xFE, 0x01}));
  EXPECT_EQ(Statuses(), (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(Rig.Driver.Frames().size(), 1u);  // only the accepted try reached the chip
  EXPECT_FALSE(AbortRequested);
  EXPECT_TRUE(Rig.Boxes.Shown.empty());
}

TEST_F(Transfer, FiveRefusalsAbortWithTheTransferError) {
  // The sixth status would accept, so a sixth try would turn the result into success.
  Programmer.Firmware.StatusScript = {1, 1, 1, 1, 1, 0};
  EXPECT_FALSE(SpiTransfer(ProgrammingEnable, 4, 1, 1, 4, 0));
  EXPECT_EQ(Rig.Driver.Written().size(), 5u);
  EXPECT_EQ(Sent().size(), 6u);
  EXPECT_EQ(Statuses(), (std::vector<int>{1, 1, 1, 1, 1}));
  EXPECT_TRUE(AbortRequested);
  ASSERT_EQ(Rig.Boxes.Shown.size(), 1u);
  EXPECT_EQ(Rig.Boxes.Shown[0].Text, "USB Transfer error !");
  EXPECT_EQ(Rig.Boxes.Shown[0].Caption, "Error");
  EXPECT_EQ(Rig.Boxes.Shown[0].Flags, UINT(MB_OK | MB_ICONERROR));
  EXPECT_EQ(Rig.Boxes.Shown[0].Owner, Rig.Link->MainWindow);
}

TEST_F(Transfer, FailedFrameWriteNeverCountsAsAccepted) {
  // 0 means accepted, so a transfer that trusted this leftover value without a reply of its own
  // would report success.
  TransferStatus = 0;  // the last exchange was accepted
  Rig.Driver.FailWrites = true;
  EXPECT_FALSE(SpiTransfer(ProgrammingEnable, 4, 1, 1, 4, 0));
  EXPECT_EQ(Rig.Driver.Asked(TCall::Write).size(), 5u);
  EXPECT_EQ(Sent().size(), 1u);  // the setup only: no execute without a frame
  const std::string driverBox = "Error in call to Device driver\r\n" + SystemText(ERROR_GEN_FAILURE);
  EXPECT_EQ(Rig.Boxes.Texts(),
            (std::vector<std::string>{driverBox, driverBox, driverBox, driverBox, driverBox, "USB Transfer error !"}));
  EXPECT_TRUE(AbortRequested);
}

TEST_F(Transfer, LostExecuteReplyNeverCountsAsAccepted) {
  TransferStatus = 0;
  ReplyData.fill(0x5A);
  // Counted from the packets already taken in SetUp: +1 is the setup, +2 the execute whose reply
  // is lost.
  Programmer.Firmware.HangAtPacket = Programmer.Firmware.PacketsTaken + 2;  // the setup still goes through
  QuickTimeOuts(*Rig.Link);
  EXPECT_FALSE(SpiTransfer(ProgrammingEnable, 4, 1, 1, 4, 0));
  EXPECT_EQ(Rig.Driver.Written().size(), 1u);  // no second try on a link out of step
  EXPECT_EQ(Rig.Boxes.Texts(), (std::vector<std::string>{"Device's response is timeout !", "USB Transfer error !"}));
  EXPECT_EQ(ReplyData[0], 0x5A);
  EXPECT_TRUE(AbortRequested);
}

TEST_F(Transfer, ShortAnswerNeverReachesReplyData) {
  TransferStatus = 0;
  ReplyData.fill(0x5A);
  Programmer.Firmware.ShortAnswerBytes = 1;
  TBytes frame;
  for (int k = 0; k < 4; ++k) frame.insert(frame.end(), {0xAA, 0x55, 0x38, 0x00, static_cast<std::uint8_t>(k)});
  EXPECT_FALSE(SpiTransfer(frame, 20, 4, 1, 5, 0));
  for (const std::uint8_t byte : ReplyData) ASSERT_EQ(byte, 0x5A);
  // Unlike a refusal, a short answer is not tried again.
  EXPECT_EQ(Rig.Driver.Written().size(), 1u);
  EXPECT_EQ(Rig.Boxes.Texts(), std::vector<std::string>{"USB Transfer error !"});
}

TEST_F(Transfer, FailedSetupSendsNoFrame) {
  // The setup is the first packet to meet this error and is sent once, hence a single driver box
  // before the transfer's own.
  Programmer.FunctionError[FnProgSend] = ERROR_GEN_FAILURE;
  EXPECT_FALSE(SpiTransfer(ProgrammingEnable, 4, 1, 1, 4, 0));
  EXPECT_TRUE(Rig.Driver.Asked(TCall::Write).empty());
  EXPECT_EQ(Rig.Boxes.Texts(),
            (std::vector<std::string>{"Error in call to Device driver\r\n" + SystemText(ERROR_GEN_FAILURE),
                                      "USB Transfer error !"}));
  EXPECT_TRUE(AbortRequested);
}

struct TRefusedCase {
  // The size of the buffer really passed, kept apart from Len so that a case can claim more than
  // it holds.
  std::size_t FrameBytes;
  std::uint16_t Len, Rep, AnswerLen;
};

class RefusedTransfer : public testing::TestWithParam<TRefusedCase> {};

TEST_P(RefusedTransfer, SendsNothingAndAborts) {
  TLinkRig rig({{ProgrammerPath, L"VORTEQ Firmware v1.20"}});
  // Opened so that the refusal comes from the arguments and not from a closed link.
  ASSERT_TRUE(rig.Link->OpenDevice());
  rig.Driver.ClearLogs();
  const TBytes frame(GetParam().FrameBytes, 0x11);
  EXPECT_FALSE(SpiTransfer(frame, GetParam().Len, GetParam().Rep, GetParam().AnswerLen, 1, 0));
  // The bounds are checked before the setup packet, so the driver is not called at all.
  EXPECT_TRUE(rig.Driver.Calls.empty());
  EXPECT_TRUE(AbortRequested);
  EXPECT_EQ(rig.Boxes.Texts(), std::vector<std::string>{"USB Transfer error !"});
}

// Each case crosses one bound and keeps within the others; the last asks for 200 * 3 = 600 answer
// bytes.
INSTANTIATE_TEST_SUITE_P(OutOfBounds, RefusedTransfer,
                         testing::Values(TRefusedCase{257, 257, 1, 0},      // longer than the 256-byte packet
                                         TRefusedCase{4, 5, 1, 0},          // more than the frame holds
                                         TRefusedCase{256, 256, 256, 0},    // more frames than the count byte carries
                                         TRefusedCase{200, 200, 200, 3}));  // answers beyond ReplyData

TEST(TransferClosed, WithoutALinkEndsAtOnce) {
  TLinkRig rig({{ProgrammerPath}});
  rig.Driver.ClearLogs();
  // As above, a leftover 0 must not pass for acceptance when nothing was sent.
  TransferStatus = 0;
  EXPECT_FALSE(SpiTransfer(ProgrammingEnable, 4, 1, 1, 4, 0));
  EXPECT_TRUE(rig.Driver.Calls.empty());
  EXPECT_TRUE(AbortRequested);
  EXPECT_EQ(rig.Boxes.Texts(), std::vector<std::string>{"USB Transfer error !"});
}

TEST(TransferSmallPackets, FrameGoesOutIn256Bytes) {
  TLinkRig rig({{ProgrammerPath, L"VORTEQ Firmware v1.20"}});
  ASSERT_TRUE(rig.Link->OpenDevice());
  EXPECT_TRUE(SpiTransfer(ProgrammingEnable, 4, 1, 1, 4, 0));
  EXPECT_EQ(rig.Driver.Written().at(0).size(), 256u);
  EXPECT_EQ(rig.Driver.Transcript.Of(SimEventKind::Execute).at(0).Status, 0);
}

}  // namespace
