// The command channels over the fake driver: queueing, the opcode walks and where
// each answer lands, bulk reads, and what a failing step leaves behind.
#include "link_fake.h"

#include "ProgrammerChecks.h"

#include <gtest/gtest.h>

namespace {

const std::string Path = "\\\\?\\usb#vid_1234&pid_0001#1#{6acbf362-9e5b-4441-a6ab-795ccf197240}";

std::string SystemText(DWORD Code)
{
  char buffer[256] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, Code, 0x400, buffer,
                 sizeof buffer, nullptr);
  std::string text = buffer;
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  return text;
}

using TBytes = std::vector<std::uint8_t>;

class Channels : public testing::Test {
protected:
  TLinkRig Rig{{MakeDevice(Path)}};
  void SetUp() override
  {
    ASSERT_TRUE(Rig.Link->OpenDevice());
    Rig.Driver.Transcript.clear();
  }
  void Answer(TBytes Reply, TBytes Bulk = {})
  {
    Rig.Driver.Firmware = [=](bool, const TBytes&) { return TFakeDriver::TAnswer{Reply, Bulk}; };
  }
};

TEST(ChannelsClosed, RunWithoutAProgrammerEmptiesTheQueueAndKeepsTheReplies)
{
  TLinkRig rig({MakeDevice(Path)});
  rig.Driver.Transcript.clear();
  CommandStatus = 0x42;
  InfoPresent = 0x17;
  ProgQueueAdd({OpTargetMode, 3}, 1, 0);
  ProgQueueAdd({OpModeInit, 8}, 0, 0);
  InfoQueueAdd({OpInfoPresent}, 1, 0);
  EXPECT_EQ(ProgChannel.Count, 2);
  EXPECT_FALSE(ProgQueueRun());
  EXPECT_FALSE(InfoQueueRun());
  EXPECT_EQ(ProgChannel.Count, 0);
  EXPECT_EQ(InfoChannel.Count, 0);
  EXPECT_EQ(CommandStatus, 0x42);
  EXPECT_EQ(InfoPresent, 0x17);
  EXPECT_TRUE(rig.Driver.Transcript.empty());
  EXPECT_TRUE(rig.Boxes.Shown.empty());
}

TEST_F(Channels, OneReplyFeedsEveryOpcodeOfThePacketInTurn)
{
  Answer({0x5A, 0xC3});
  ProgQueueAdd({0x05, 0x12, 0x01, 0x03}, 2, 0);
  EXPECT_TRUE(ProgQueueRun());
  EXPECT_EQ(Status05, 0x5A);
  EXPECT_EQ(CommandStatus, 0xC3);
  EXPECT_EQ(Rig.Driver.SentPackets(FnProgSend), (std::vector<TBytes>{{0x05, 0x12, 0x01, 0x03}}));
}

TEST_F(Channels, EveryStatusOpcodeStoresItsByte)
{
  Answer({0x11, 0x22, 0x33, 0x44});
  ProgQueueAdd({OpStatus06, 0, OpSettle, 0x14, 0x08, 0x0F, OpModeInit, 8, OpFamilyInit, 2, OpTargetMode, 2, 0x10, 0x07,
                OpClockDivider, 9},
               4, 0);
  EXPECT_TRUE(ProgQueueRun());
  EXPECT_EQ(Status06, 0x11);
  EXPECT_EQ(Status0E, 0x22);
  EXPECT_EQ(CommandStatus, 0x33);
  EXPECT_EQ(Status05, 0x44);
}

TEST_F(Channels, FirmwareNameAndRevisionInOneRun)
{
  Rig.Driver.FirmwareName = "Short";
  Rig.Driver.FirmwareRevision = 0x02060A19;
  FirmwareNameBytes.fill('x');
  ProgQueueAdd({OpFirmware, FirmwareNameQuery}, 28, 0);
  ProgQueueAdd({OpFirmware, FirmwareRevisionQuery}, 4, 0);
  EXPECT_TRUE(ProgQueueRun());
  EXPECT_EQ(FirmwareNameText(), "Short");
  for (std::size_t i = 5; i < FirmwareNameBytes.size(); ++i) EXPECT_EQ(FirmwareNameBytes[i], 0) << i;
  EXPECT_EQ(FirmwareRevisionBytes, (std::array<std::uint8_t, 4>{0x02, 0x06, 0x0A, 0x19}));
  EXPECT_EQ(Rig.Driver.SentPackets(FnProgSend).size(), 2u);
}

TEST_F(Channels, ReplyLengthShorterThanTheOpcodesNeverHandsOnAnOlderReply)
{
  Answer({0x00});
  ProgQueueAdd({OpTargetMode, 3}, 1, 0);
  EXPECT_TRUE(ProgQueueRun());
  EXPECT_EQ(CommandStatus, 0x00);
  ProgQueueAdd({OpTargetMode, 3}, 0, 0);  // queued without its reply length
  EXPECT_TRUE(ProgQueueRun());
  EXPECT_EQ(CommandStatus, 0xFF);
}

struct TInfoBlockCase {
  const wchar_t* Description;
  int Packets;
};

class InfoBlocks : public testing::TestWithParam<TInfoBlockCase> {};

TEST_P(InfoBlocks, BlocksLandOneAfterTheOther)
{
  TLinkRig rig({MakeDevice(Path, GetParam().Description)});
  ASSERT_TRUE(rig.Link->OpenDevice());
  for (std::size_t i = 0; i < InfoBlockSize; ++i) rig.Driver.Info[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  InfoOffset = 0;
  const std::uint32_t size = rig.Link->PacketSize;
  for (int n = 0; n < GetParam().Packets; ++n) InfoQueueAdd({OpInfoBlock, static_cast<std::uint8_t>(n)}, 0, size);
  EXPECT_TRUE(InfoQueueRun());
  EXPECT_EQ(InfoBlock, rig.Driver.Info);
  EXPECT_EQ(InfoOffset, 1024u);
  EXPECT_EQ(rig.Driver.SentPackets(FnInfoSend).size(), std::size_t(GetParam().Packets));
}

INSTANTIATE_TEST_SUITE_P(BothPacketSizes, InfoBlocks,
                         testing::Values(TInfoBlockCase{L"Quillon USB Programmer", 2},
                                         TInfoBlockCase{L"VORTEQ Firmware v1.20", 4}));

TEST_F(Channels, BulkReadSetsThePacketSizeAroundItself)
{
  Answer({}, TBytes(512, 0x3C));
  InfoOffset = 0;
  InfoQueueAdd({OpInfoBlock, 0}, 0, 512);
  EXPECT_TRUE(InfoQueueRun());
  EXPECT_EQ(Rig.Driver.ControlValues(FnTransferSize), (std::vector<std::uint32_t>{512, 32}));
}

TEST_F(Channels, ShortBulkReadEndsTheRunWithoutStoringItsBytes)
{
  Rig.Driver.BulkShortBy = 1;
  InfoBlock.fill(0xEE);
  InfoOffset = 0;
  InfoQueueAdd({OpInfoBlock, 0}, 0, 512);
  InfoQueueAdd({OpInfoBlock, 1}, 0, 512);
  EXPECT_FALSE(InfoQueueRun());
  EXPECT_EQ(InfoOffset, 0u);
  for (const std::uint8_t byte : InfoBlock) ASSERT_EQ(byte, 0xEE);
  EXPECT_EQ(Rig.Driver.SentPackets(FnInfoSend).size(), 1u);
  EXPECT_TRUE(Rig.Boxes.Shown.empty());  // running out of time is no driver error
  EXPECT_EQ(InfoChannel.Count, 0);
}

TEST(ChannelBulk, ReadOverSeveralPacketsReportsAllBytesDelivered)
{
  TLinkRig rig({MakeDevice(Path, L"VORTEQ Firmware v1.20")});
  ASSERT_TRUE(rig.Link->OpenDevice());
  rig.Driver.Firmware = [](bool, const TBytes&) { return TFakeDriver::TAnswer{{}, TBytes(300, 0x21)}; };
  ProgQueueAdd({0x0F}, 0, 0);
  ASSERT_TRUE(rig.Link->SendQueuedPacket(ProgChannel.SendCode));
  rig.Driver.Transcript.clear();
  TBulkArea area{};
  std::uint32_t count = 300;
  EXPECT_TRUE(ProgBulkRead(area, count));
  EXPECT_EQ(count, 300u);  // 256 + 44
  EXPECT_EQ(area[299], 0x21);
  std::vector<std::uint32_t> asked;
  for (const TFakeEvent& e : rig.Driver.Transcript)
    if (e.What == TFakeEvent::Read) asked.push_back(e.Asked);
  EXPECT_EQ(asked, (std::vector<std::uint32_t>{256, 256}));
  EmptyQueue(ProgChannel);
}

TEST_F(Channels, FailingBulkReadShowsTheDriverBox)
{
  Rig.Driver.Fails = [](TFakeEvent::Kind what, std::uint32_t) { return what == TFakeEvent::Read; };
  InfoQueueAdd({OpInfoBlock, 0}, 0, 512);
  EXPECT_FALSE(InfoQueueRun());
  EXPECT_EQ(Rig.Boxes.Texts(), std::vector<std::string>{"Error in call to Device driver\r\n" + SystemText(ERROR_GEN_FAILURE)});
}

TEST_F(Channels, FailingSendDropsTheQueueUnsent)
{
  Rig.Driver.Fails = [](TFakeEvent::Kind what, std::uint32_t function) {
    return what == TFakeEvent::Control && function == FnProgSend;
  };
  ProgQueueAdd({OpTargetMode, 3}, 1, 0);
  ProgQueueAdd({OpModeInit, 8}, 0, 0);
  EXPECT_FALSE(ProgQueueRun());
  EXPECT_EQ(ProgChannel.Count, 0);
  EXPECT_EQ(Rig.Boxes.Texts(), std::vector<std::string>{"Error in call to Device driver\r\n" + SystemText(ERROR_GEN_FAILURE)});
  EXPECT_EQ(Rig.Driver.SentPackets(FnProgSend).size(), 1u);
}

TEST_F(Channels, TimeOutOnTheFirstOfThreeLeavesTheOthersUnsent)
{
  Answer({});
  ProgQueueAdd({OpTargetMode, 3}, 1, 0);
  ProgQueueAdd({OpModeInit, 8}, 0, 0);
  ProgQueueAdd({OpClockDivider, 7}, 1, 0);
  EXPECT_FALSE(ProgQueueRun());
  EXPECT_EQ(ProgChannel.Count, 0);
  EXPECT_EQ(Rig.Driver.SentPackets(FnProgSend).size(), 1u);
  EXPECT_EQ(Rig.Boxes.Texts(), std::vector<std::string>{"Device's response is timeout !"});
  // The next run starts from an empty queue.
  Answer({0x09});
  ProgQueueAdd({OpClockDivider, 7}, 1, 0);
  EXPECT_TRUE(ProgQueueRun());
  EXPECT_EQ(Status05, 0x09);
}

TEST_F(Channels, AddsCutPacketsTo63BytesAndAFullQueueDropsTheRest)
{
  const TBytes long_(70, 0x08);
  ProgQueueAdd(long_, 0, 0);
  EXPECT_EQ(ProgChannel.Queue[0].Length, 63);
  EXPECT_TRUE(ProgQueueRun());
  EXPECT_EQ(Rig.Driver.SentPackets(FnProgSend).at(0).size(), 63u);

  for (std::size_t i = 0; i < QueueCapacity + 5; ++i) ProgQueueAdd({0x08}, 0, 0);
  EXPECT_EQ(ProgChannel.Count, QueueCapacity);
  EmptyQueue(ProgChannel);
}

TEST_F(Channels, UnknownOpcodeEndsTheWalkOfItsPacketOnly)
{
  Answer({0x01, 0x02});
  ProgQueueAdd({0x00, OpTargetMode, 3}, 1, 0);
  ProgQueueAdd({OpClockDivider, 1}, 1, 0);
  CommandStatus = 0x77;
  EXPECT_TRUE(ProgQueueRun());
  EXPECT_EQ(CommandStatus, 0x77);
  EXPECT_EQ(Status05, 0x01);
}

}  // namespace
