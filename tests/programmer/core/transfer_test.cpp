// The framed ISP transfer over the fake driver: exact packets, batches, retries,
// and that no failed write, short read or lost reply passes as accepted.
#include "link_fake.h"

#include "ProgState.h"
#include "SpiTransfer.h"

#include <gtest/gtest.h>

namespace {

const std::string Path = "\\\\?\\usb#vid_1234&pid_0001#1#{6acbf362-9e5b-4441-a6ab-795ccf197240}";
using TBytes = std::vector<std::uint8_t>;

std::string SystemText(DWORD Code)
{
  char buffer[256] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, Code, 0x400, buffer,
                 sizeof buffer, nullptr);
  std::string text = buffer;
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  return text;
}

const std::uint8_t ProgrammingEnable[] = {0xAA, 0x55, 0xAC, 0x53};

class Transfer : public testing::Test {
protected:
  TLinkRig Rig{{MakeDevice(Path)}};
  void SetUp() override
  {
    ASSERT_TRUE(Rig.Link->OpenDevice());
    Rig.Link->MainWindow = Rig.Link->NotifyWindow;
    Rig.Driver.Transcript.clear();
  }
  std::vector<TBytes> Sent() const { return Rig.Driver.SentPackets(FnProgSend); }
};

TEST_F(Transfer, SendsTheExactSetupFrameAndExecutePackets)
{
  EXPECT_TRUE(SpiTransfer(ProgrammingEnable, 4, 1, 1, 4, 0));
  EXPECT_EQ(Sent(), (std::vector<TBytes>{{0x02, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00}, {0x03, 0x01, 0xFE, 0x01}}));
  TBytes frame(512, 0);
  std::copy(std::begin(ProgrammingEnable), std::end(ProgrammingEnable), frame.begin());
  EXPECT_EQ(Rig.Driver.Written(), std::vector<TBytes>{frame});
  EXPECT_EQ(SpiFrameBuffer[0], 0xAA);
  EXPECT_EQ(TransferStatus, 0);
  EXPECT_EQ(ReplyData[0], 0x80);
  EXPECT_FALSE(AbortRequested);
  EXPECT_TRUE(Rig.Boxes.Shown.empty());
}

TEST_F(Transfer, SixteenBitFieldsGoLowByteFirst)
{
  EXPECT_TRUE(SpiTransfer(ProgrammingEnable, 4, 1, 0, 0x0203, 0x0405));
  EXPECT_EQ(Sent().at(0), (TBytes{0x02, 0x03, 0x02, 0x00, 0x00, 0x05, 0x04}));
}

TEST_F(Transfer, WaitAndLengthsAreSentInFull)
{
  const TBytes frame(255, 0xFF);
  EXPECT_TRUE(SpiTransfer(frame, 255, 255, 0, 1, 1000));
  const std::uint16_t sum = 255 * 0xFF;
  EXPECT_EQ(Sent(), (std::vector<TBytes>{{0x02, 0x01, 0x00, 0x00, 0x00, 0xE8, 0x03},
                                         {0x03, 0xFF, static_cast<std::uint8_t>(sum), static_cast<std::uint8_t>(sum >> 8)}}));
}

TEST_F(Transfer, BatchOf170ReadFramesBringsOneAnswerPerFrame)
{
  TBytes frame;
  for (int k = 0; k < 170; ++k) frame.insert(frame.end(), {0x20, static_cast<std::uint8_t>(k), 0x00});
  ReplyData.fill(0);
  EXPECT_TRUE(SpiTransfer(frame, 510, 170, 1, 3, 0));
  std::uint32_t asked = 0;
  for (const TFakeEvent& e : Rig.Driver.Transcript)
    if (e.What == TFakeEvent::Read) asked += e.Asked;
  EXPECT_EQ(asked, 512u);  // one packet-size read brings the 170 bytes
  for (int k = 0; k < 170; ++k) EXPECT_EQ(ReplyData[k], static_cast<std::uint8_t>(0x80 + k)) << k;
  EXPECT_EQ(ReplyData[170], 0);
}

TEST_F(Transfer, RefusedTwiceThenAcceptedWritesTheFrameThreeTimes)
{
  Rig.Driver.ExecuteStatuses = {1, 1, 0};
  EXPECT_TRUE(SpiTransfer(ProgrammingEnable, 4, 1, 1, 4, 0));
  EXPECT_EQ(Rig.Driver.Written().size(), 3u);
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0][0], OpFrameSetup);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(sent[i], (TBytes{0x03, 0x01, 0xFE, 0x01}));
  EXPECT_FALSE(AbortRequested);
  EXPECT_TRUE(Rig.Boxes.Shown.empty());
}

TEST_F(Transfer, FiveRefusalsAbortWithTheTransferError)
{
  Rig.Driver.ExecuteStatuses = {1, 1, 1, 1, 1, 0};
  EXPECT_FALSE(SpiTransfer(ProgrammingEnable, 4, 1, 1, 4, 0));
  EXPECT_EQ(Rig.Driver.Written().size(), 5u);
  EXPECT_EQ(Sent().size(), 6u);
  EXPECT_TRUE(AbortRequested);
  ASSERT_EQ(Rig.Boxes.Shown.size(), 1u);
  EXPECT_EQ(Rig.Boxes.Shown[0].Text, "USB Transfer error !");
  EXPECT_EQ(Rig.Boxes.Shown[0].Caption, "Error");
  EXPECT_EQ(Rig.Boxes.Shown[0].Type, UINT(MB_OK | MB_ICONERROR));
  EXPECT_EQ(Rig.Boxes.Shown[0].Owner, Rig.Link->MainWindow);
}

TEST_F(Transfer, FailedFrameWriteNeverCountsAsAccepted)
{
  TransferStatus = 0;  // the last exchange was accepted
  Rig.Driver.Fails = [](TFakeEvent::Kind what, std::uint32_t) { return what == TFakeEvent::Write; };
  EXPECT_FALSE(SpiTransfer(ProgrammingEnable, 4, 1, 1, 4, 0));
  EXPECT_EQ(Rig.Driver.Written().size(), 5u);
  EXPECT_EQ(Sent().size(), 1u);  // the setup only: no execute without a frame
  const std::string driverBox = "Error in call to Device driver\r\n" + SystemText(ERROR_GEN_FAILURE);
  EXPECT_EQ(Rig.Boxes.Texts(), (std::vector<std::string>{driverBox, driverBox, driverBox, driverBox, driverBox,
                                                         "USB Transfer error !"}));
}

TEST_F(Transfer, LostExecuteReplyNeverCountsAsAccepted)
{
  TransferStatus = 0;
  ReplyData.fill(0x5A);
  auto firmware = Rig.Driver.Firmware;
  int executes = 0;
  Rig.Driver.Firmware = [&](bool info, const TBytes& packet) {
    TFakeDriver::TAnswer answer = firmware(info, packet);
    if (packet[0] == OpFrameExecute && ++executes < 3) answer.Reply.clear();  // the first two never answer
    return answer;
  };
  EXPECT_TRUE(SpiTransfer(ProgrammingEnable, 4, 1, 1, 4, 0));
  EXPECT_EQ(executes, 3);
  EXPECT_EQ(Rig.Boxes.Texts(),
            (std::vector<std::string>{"Device's response is timeout !", "Device's response is timeout !"}));
  EXPECT_EQ(ReplyData[0], 0x80);
}

TEST_F(Transfer, ShortAnswerNeverReachesReplyData)
{
  TransferStatus = 0;
  ReplyData.fill(0x5A);
  Rig.Driver.BulkShortBy = 1;
  TBytes frame;
  for (int k = 0; k < 4; ++k) frame.insert(frame.end(), {0x20, static_cast<std::uint8_t>(k), 0x00});
  EXPECT_FALSE(SpiTransfer(frame, 12, 4, 1, 3, 0));
  for (const std::uint8_t byte : ReplyData) ASSERT_EQ(byte, 0x5A);
  EXPECT_EQ(Rig.Driver.Written().size(), 5u);
  EXPECT_EQ(Rig.Boxes.Texts(), std::vector<std::string>{"USB Transfer error !"});
}

TEST_F(Transfer, FailedSetupSendsNoFrame)
{
  Rig.Driver.Fails = [](TFakeEvent::Kind what, std::uint32_t function) {
    return what == TFakeEvent::Control && function == FnProgSend;
  };
  EXPECT_FALSE(SpiTransfer(ProgrammingEnable, 4, 1, 1, 4, 0));
  EXPECT_TRUE(Rig.Driver.Written().empty());
  EXPECT_EQ(Rig.Boxes.Texts(), (std::vector<std::string>{"Error in call to Device driver\r\n" +
                                                             SystemText(ERROR_GEN_FAILURE),
                                                         "USB Transfer error !"}));
  EXPECT_TRUE(AbortRequested);
}

struct TRefusedCase {
  std::size_t FrameBytes;
  std::uint16_t Len, Rep, AnswerLen;
};

class RefusedTransfer : public testing::TestWithParam<TRefusedCase> {};

TEST_P(RefusedTransfer, SendsNothingAndAborts)
{
  TLinkRig rig({MakeDevice(Path, L"VORTEQ Firmware v1.20")});
  ASSERT_TRUE(rig.Link->OpenDevice());
  rig.Driver.Transcript.clear();
  const TBytes frame(GetParam().FrameBytes, 0x11);
  EXPECT_FALSE(SpiTransfer(frame, GetParam().Len, GetParam().Rep, GetParam().AnswerLen, 1, 0));
  EXPECT_TRUE(rig.Driver.Transcript.empty());
  EXPECT_TRUE(AbortRequested);
  EXPECT_EQ(rig.Boxes.Texts(), std::vector<std::string>{"USB Transfer error !"});
}

INSTANTIATE_TEST_SUITE_P(
    OutOfBounds, RefusedTransfer,
    testing::Values(TRefusedCase{257, 257, 1, 0},    // longer than the 256-byte packet
                    TRefusedCase{4, 5, 1, 0},        // more than the frame holds
                    TRefusedCase{256, 256, 256, 0},  // more frames than the count byte carries
                    TRefusedCase{200, 200, 200, 3})); // answers beyond ReplyData

TEST(TransferClosed, WithoutALinkEndsAtOnce)
{
  TLinkRig rig({MakeDevice(Path)});
  rig.Driver.Transcript.clear();
  TransferStatus = 0;
  EXPECT_FALSE(SpiTransfer(ProgrammingEnable, 4, 1, 1, 4, 0));
  EXPECT_TRUE(rig.Driver.Transcript.empty());
  EXPECT_TRUE(AbortRequested);
  EXPECT_EQ(rig.Boxes.Texts(), std::vector<std::string>{"USB Transfer error !"});
}

}  // namespace
