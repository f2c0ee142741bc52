// The command channels over the device simulator: queueing, the opcode walks and
// where each answer lands, bulk reads, and what a failing step leaves behind.
#include "link_rig.h"

#include "ProgrammerChecks.h"
#include "SimFirmware.h"

#include <gtest/gtest.h>

namespace {

using TBytes = std::vector<std::uint8_t>;

// Fixture with one opened programmer. The queues, status bytes and offsets are globals that
// outlive a test, so tests set the ones they check to a value the run would not produce.
// Programmer refers into Rig and has to be declared after it.
class Channels : public testing::Test {
 protected:
  TLinkRig Rig{{{ProgrammerPath}}};
  SimProgrammer& Programmer = Rig.Driver.Programmer(ProgrammerPath);
  void SetUp() override {
    ASSERT_TRUE(Rig.Link->OpenDevice());
    // Forgets what opening the device logged, so that the packet and call counts below belong to
    // the test alone.
    Rig.Driver.ClearLogs();
  }
};

TEST(ChannelsClosed, RunWithoutAProgrammerEmptiesTheQueueAndKeepsTheReplies) {
  TLinkRig rig({{ProgrammerPath}});
  rig.Driver.ClearLogs();
  CommandStatus = 0x42;
  InfoPresent = 0x17;
  // The second argument is the number of reply bytes to fetch for the packet, the third the number
  // of bytes to read from the bulk pipe.
  ProgQueueAdd({OpTargetMode, 3}, 1, 0);
  ProgQueueAdd({OpModeInit, 8}, 0, 0);
  InfoQueueAdd({OpInfoPresent}, 1, 0);
  EXPECT_EQ(ProgChannel.Count, 2);
  EXPECT_FALSE(ProgQueueRun());
  EXPECT_FALSE(InfoQueueRun());
  // A failed run still empties the queue; otherwise these commands would go out with the next run
  // after a programmer is opened.
  EXPECT_EQ(ProgChannel.Count, 0);
  EXPECT_EQ(InfoChannel.Count, 0);
  EXPECT_EQ(CommandStatus, 0x42);
  EXPECT_EQ(InfoPresent, 0x17);
  EXPECT_TRUE(rig.Driver.Calls.empty());
  EXPECT_TRUE(rig.Boxes.Shown.empty());
}

TEST_F(Channels, OneReplyFeedsEveryOpcodeOfThePacketInTurn) {
  Status05 = CommandStatus = 0x77;
  // Two opcodes with one operand each and a reply of two bytes. The walk gives the first byte to
  // Status05 and the second to CommandStatus.
  ProgQueueAdd({0x05, 0x12, 0x01, 0x03}, 2, 0);
  EXPECT_TRUE(ProgQueueRun());
  EXPECT_EQ(Programmer.Firmware.ClockDivider, 0x12);
  EXPECT_EQ(Status05, 0x00);
  EXPECT_EQ(CommandStatus, 0x00);
  EXPECT_EQ(Rig.Driver.SentPackets(FnProgSend), (std::vector<TBytes>{{0x05, 0x12, 0x01, 0x03}}));

  // Four revision bytes, then the mode status: each opcode takes its own share.
  Programmer.Firmware.Revision = 0x99887766;
  // The run above left 0 here, so without a new marker the check below would pass even if nothing
  // were stored.
  CommandStatus = 0x77;
  ProgQueueAdd({OpFirmware, FirmwareRevisionQuery, OpTargetMode, 2}, 5, 0);
  EXPECT_TRUE(ProgQueueRun());
  EXPECT_EQ(FirmwareRevisionValue(), 0x99887766u);
  EXPECT_EQ(CommandStatus, 0x00);
}

TEST_F(Channels, EveryStatusOpcodeStoresItsByte) {
  Status05 = Status06 = Status0E = CommandStatus = 0x77;
  // The four reply bytes belong to the four status variables set above; the other opcodes take
  // none. The walk has to skip each opcode's operands correctly, since one wrong step would shift
  // the bytes that follow.
  ProgQueueAdd({OpStatus06, 0, OpSettle, 0x14, 0x08, 0x0F, OpModeInit, 8, OpFamilyInit, 2, OpTargetMode, 2, 0x10, 0x07,
                OpClockDivider, 9},
               4, 0);
  EXPECT_TRUE(ProgQueueRun());
  EXPECT_EQ(Status06, 0x00);
  EXPECT_EQ(Status0E, 0x00);
  EXPECT_EQ(CommandStatus, 0x00);
  EXPECT_EQ(Status05, 0x00);
  EXPECT_EQ(Programmer.Firmware.SettleValue, 0x14);
  EXPECT_EQ(Programmer.Firmware.ClockDivider, 9);
}

TEST_F(Channels, FirmwareNameAndRevisionInOneRun) {
  Programmer.Firmware.Name = "Short";
  Programmer.Firmware.Revision = 0x02060A19;
  // Filled with 'x' to show that the rest of the 28 bytes behind a short name is overwritten with
  // zeros.
  FirmwareNameBytes.fill('x');
  ProgQueueAdd({OpFirmware, FirmwareNameQuery}, 28, 0);
  ProgQueueAdd({OpFirmware, FirmwareRevisionQuery}, 4, 0);
  EXPECT_TRUE(ProgQueueRun());
  EXPECT_EQ(FirmwareNameText(), "Short");
  for (std::size_t i = 5; i < FirmwareNameBytes.size(); ++i) EXPECT_EQ(FirmwareNameBytes[i], 0) << i;
  // The revision arrives with its highest byte first: 0x02060A19 is stored as 02, 06, 0A, 19.
  EXPECT_EQ(FirmwareRevisionBytes, (std::array<std::uint8_t, 4>{0x02, 0x06, 0x0A, 0x19}));
  EXPECT_EQ(Rig.Driver.SentPackets(FnProgSend).size(), 2u);
}

TEST_F(Channels, PacketQueuedWithoutItsReplyLengthTakesNoOlderReply) {
  Programmer.Firmware.Revision = 0x11223344;
  ProgQueueAdd({OpFirmware, FirmwareRevisionQuery}, 4, 0);
  EXPECT_TRUE(ProgQueueRun());
  // The opcode has a status to store, but no reply is asked for. The status then reads 0xFF and
  // not a byte of the revision fetched just before.
  ProgQueueAdd({OpTargetMode, 3}, 0, 0);
  EXPECT_TRUE(ProgQueueRun());
  EXPECT_EQ(CommandStatus, 0xFF);
}

// The description decides the packet size, and the 1024 bytes of the block then take 2 packets of
// 512 or 4 of 256.
struct TInfoBlockCase {
  const wchar_t* Description;
  int Packets;
};

class InfoBlocks : public testing::TestWithParam<TInfoBlockCase> {};

TEST_P(InfoBlocks, BlocksLandOneAfterTheOther) {
  TLinkRig rig({{ProgrammerPath, GetParam().Description}});
  ASSERT_TRUE(rig.Link->OpenDevice());
  SimInfoBlock pattern;
  // i * 7 alone repeats after 256 bytes. Adding i / 256 makes the quarters differ, starting with
  // 0, 1, 2 and 3, so blocks stored in the wrong order are noticed.
  for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  rig.Driver.Programmer(ProgrammerPath).Firmware.InfoBlock = pattern;
  InfoOffset = 0;
  const std::uint32_t size = rig.Link->PacketSize;
  for (int n = 0; n < GetParam().Packets; ++n) InfoQueueAdd({OpInfoBlock, static_cast<std::uint8_t>(n)}, 0, size);
  EXPECT_TRUE(InfoQueueRun());
  EXPECT_EQ(InfoBlock, pattern);
  EXPECT_EQ(InfoOffset, 1024u);
  EXPECT_EQ(rig.Driver.SentPackets(FnInfoSend).size(), std::size_t(GetParam().Packets));
  EXPECT_EQ(rig.Driver.ControlValues(FnTransferSize).back(), 32u);
}

INSTANTIATE_TEST_SUITE_P(BothPacketSizes, InfoBlocks,
                         testing::Values(TInfoBlockCase{L"Quillon USB Programmer", 2},
                                         TInfoBlockCase{L"VORTEQ Firmware v1.20", 4}));

TEST_F(Channels, BulkReadSetsThePacketSizeAroundItself) {
  InfoOffset = 0;
  InfoQueueAdd({OpInfoBlock, 0}, 0, 512);
  EXPECT_TRUE(InfoQueueRun());
  // The transfer size goes up to the packet size for the read and back to 32 afterwards, in that
  // order.
  EXPECT_EQ(Rig.Driver.ControlValues(FnTransferSize), (std::vector<std::uint32_t>{512, 32}));
  EXPECT_EQ(Rig.Driver.Asked(TCall::Read), std::vector<std::uint32_t>{512});
}

TEST_F(Channels, ShortBulkReadEndsTheRunWithoutStoringItsBytes) {
  // One byte less than asked for. The whole block is then dropped, InfoOffset stays where it was
  // and the second packet is not sent.
  Rig.Driver.ReadBudget = 511;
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

TEST(ChannelBulk, ReadOverSeveralPacketsReportsAllBytesDelivered) {
  TLinkRig rig({{ProgrammerPath, L"VORTEQ Firmware v1.20"}});
  ASSERT_TRUE(rig.Link->OpenDevice());
  InfoQueueAdd({OpInfoBlock, 0, OpInfoBlock, 1}, 0, 0);  // 512 bytes wait on the IN pipe
  // Sends the packet without running the queue, which leaves the bytes on the pipe for the direct
  // read below. The packet also stays queued, hence the EmptyQueue at the end.
  ASSERT_TRUE(rig.Link->SendQueuedPacket(InfoChannel.SendCode));
  rig.Driver.ClearLogs();
  rig.Driver.ReadBudget = 300;  // the pipe hands over 256, then 44
  TBulkArea area{};
  std::uint32_t count = 300;
  // count goes in as the number wanted and comes back as the number delivered, summed over the
  // packets. Both reads ask for a full 256 bytes, although the second needs just 44.
  EXPECT_TRUE(InfoBulkRead(area, count));
  EXPECT_EQ(count, 300u);  // 256 + 44
  EXPECT_EQ(area[4], DefaultInfoBlock()[4]);
  EXPECT_EQ(area[299], DefaultInfoBlock()[299]);
  EXPECT_EQ(rig.Driver.Asked(TCall::Read), (std::vector<std::uint32_t>{256, 256}));
  EmptyQueue(InfoChannel);
}

TEST_F(Channels, FailingBulkReadShowsTheDriverBox) {
  Rig.Driver.FailReads = true;
  InfoQueueAdd({OpInfoBlock, 0}, 0, 512);
  EXPECT_FALSE(InfoQueueRun());
  EXPECT_EQ(Rig.Boxes.Texts(),
            std::vector<std::string>{"Error in call to Device driver\r\n" + SystemText(ERROR_GEN_FAILURE)});
  EXPECT_EQ(Rig.Driver.ControlValues(FnTransferSize), std::vector<std::uint32_t>{512});  // left at the packet size
}

TEST_F(Channels, FailingSendDropsTheQueueUnsent) {
  Programmer.FunctionError[FnProgSend] = ERROR_GEN_FAILURE;
  ProgQueueAdd({OpTargetMode, 3}, 1, 0);
  ProgQueueAdd({OpModeInit, 8}, 0, 0);
  EXPECT_FALSE(ProgQueueRun());
  EXPECT_EQ(ProgChannel.Count, 0);
  EXPECT_EQ(Rig.Boxes.Texts(),
            std::vector<std::string>{"Error in call to Device driver\r\n" + SystemText(ERROR_GEN_FAILURE)});
  // One attempt was made: the failed packet is not repeated and the second is not tried.
  EXPECT_EQ(Rig.Driver.Asked(TCall::Control, FnProgSend).size(), 1u);
}

TEST_F(Channels, TimeOutOnTheFirstOfThreeLeavesTheOthersUnsent) {
  QuickTimeOuts(*Rig.Link);
  // PacketsTaken already includes the packets of earlier traffic, so adding 1 makes the firmware
  // hang at the next packet, whatever came before.
  Programmer.Firmware.HangAtPacket = Programmer.Firmware.PacketsTaken + 1;
  ProgQueueAdd({OpTargetMode, 3}, 1, 0);
  ProgQueueAdd({OpModeInit, 8}, 0, 0);
  ProgQueueAdd({OpClockDivider, 7}, 1, 0);
  EXPECT_FALSE(ProgQueueRun());
  EXPECT_EQ(ProgChannel.Count, 0);
  EXPECT_EQ(Rig.Driver.SentPackets(FnProgSend).size(), 1u);
  EXPECT_EQ(Rig.Boxes.Texts(), std::vector<std::string>{"Device's response is timeout !"});
  // The next run starts from an empty queue.
  ProgQueueAdd({OpModeInit, 8}, 0, 0);
  EXPECT_TRUE(ProgQueueRun());
  EXPECT_EQ(Rig.Driver.SentPackets(FnProgSend).back(), (TBytes{OpModeInit, 8}));
}

TEST_F(Channels, AddsCutPacketsTo63BytesAndAFullQueueDropsTheRest) {
  const TBytes long_(70, 0x08);
  ProgQueueAdd(long_, 0, 0);
  // The length is cut when the packet is added, so 63 of the 70 bytes are queued and sent.
  EXPECT_EQ(ProgChannel.Queue[0].Length, 63);
  EXPECT_TRUE(ProgQueueRun());
  EXPECT_EQ(Rig.Driver.SentPackets(FnProgSend).at(0).size(), 63u);

  // Five packets more than fit. The surplus is dropped without a message and Count stops at the
  // capacity.
  for (std::size_t i = 0; i < QueueCapacity + 5; ++i) ProgQueueAdd({0x08}, 0, 0);
  EXPECT_EQ(ProgChannel.Count, QueueCapacity);
  // The queue is global, and packets left in it would be sent by the next test that runs it.
  EmptyQueue(ProgChannel);
}

}  // namespace
