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

Bytes Clock(SimChip& chip, const Bytes& frame, std::size_t answerLength) {
  Bytes answer(answerLength, 0x11);
  chip.Clock(frame, answer);
  return answer;
}

Bytes Page(std::uint16_t address, std::uint8_t fill) {
  Bytes frame{0xAA, 0x55, 0x50, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address)};
  frame.insert(frame.end(), 32, fill);
  return frame;
}

Bytes ReadPage(SimChip& chip, std::uint16_t address) {
  return Clock(chip, {0xAA, 0x55, 0x30, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address)},
               32);
}

class ChipT1 : public testing::Test {
 protected:
  void SetUp() override {
    chip = MakeSimChip("KV320");
    ASSERT_TRUE(chip);
    chip->SetTargetMode(true);
    ASSERT_EQ(Clock(*chip, {0xAA, 0x55, 0xAC, 0x53}, 1), Bytes{0x53});
  }
  std::unique_ptr<SimChip> chip;
};

TEST(SimChipModels, FamilyT1HasItsThreeChipsWithTheirSignatures) {
  for (const char* name : {"KV320", "KV330", "KV340"}) {
    const auto chip = MakeSimChip(name);
    ASSERT_TRUE(chip) << name;
    EXPECT_EQ(chip->Code.size(), 2048u);
    EXPECT_EQ(chip->Data.size(), 0u);
    EXPECT_EQ(chip->Fuses.size(), 19u);
    std::string named;
    ChipNameFromSignature(3, chip->Model().Signature, named);
    EXPECT_EQ(named, name);
  }
  EXPECT_EQ(MakeSimChip("KV999"), nullptr);
  EXPECT_EQ(SimChipNames(), (std::vector<std::string_view>{"KV320", "KV330", "KV340"}));
}

TEST(SimChipModels, AnswersNothingOutsideTargetModeOrBeforeTheEnable) {
  auto chip = MakeSimChip("KV330");
  EXPECT_EQ(Clock(*chip, {0xAA, 0x55, 0xAC, 0x53}, 1), Bytes{0xFF});  // not in target mode
  chip->SetTargetMode(true);
  EXPECT_EQ(Clock(*chip, {0xAA, 0x55, 0x38, 0x00, 0x00}, 3), (Bytes{0xFF, 0xFF, 0xFF}));  // not enabled
  EXPECT_EQ(Clock(*chip, {0xAA, 0x55, 0xAC, 0x00}, 1), Bytes{0xFF});                      // wrong enable
  EXPECT_EQ(Clock(*chip, {0x55, 0xAA, 0xAC, 0x53}, 1), Bytes{0xFF});                      // wrong preamble
  EXPECT_EQ(Clock(*chip, {0xAA, 0x55, 0xAC, 0x53}, 1), Bytes{0x53});
  EXPECT_EQ(Clock(*chip, {0xAA, 0x55, 0x38, 0x00, 0x00}, 4), (Bytes{0x1E, 0x28, 0xFF, 0xFF}));
  chip->SetTargetMode(false);
  chip->SetTargetMode(true);
  EXPECT_FALSE(chip->ProgrammingEnabled());  // leaving drops the enable
}

TEST_F(ChipT1, ReadsSignatureAndCodeAnswerLengthAsAsked) {
  const auto signature = Clock(*chip, {0xAA, 0x55, 0x38, 0x00, 0x00}, 32);
  EXPECT_EQ(Bytes(signature.begin(), signature.begin() + 3), (Bytes{0x1E, 0x27, 0xFF}));
  EXPECT_TRUE(std::all_of(signature.begin() + 3, signature.end(), [](auto b) { return b == 0xFF; }));
  std::iota(chip->Code.begin(), chip->Code.end(), 0);
  const auto page = ReadPage(*chip, 2016);
  EXPECT_EQ(page.front(), static_cast<std::uint8_t>(2016));
  EXPECT_EQ(page.back(), static_cast<std::uint8_t>(2047));
}

TEST_F(ChipT1, ProgramsByAndUntilErased) {
  chip->Clock(Page(0x40, 0x0F), {});
  chip->Clock(Page(0x40, 0xF3), {});
  EXPECT_EQ(ReadPage(*chip, 0x40), Bytes(32, 0x03));
  EXPECT_EQ(chip->Code[0x3F], 0xFF);
  EXPECT_EQ(chip->Code[0x60], 0xFF);
  chip->Clock(Bytes{0xAA, 0x55, 0x8A}, {});
  EXPECT_EQ(ReadPage(*chip, 0x40), Bytes(32, 0xFF));
}

TEST_F(ChipT1, LockModesStopWritingThenReadingAndComeBackInWriteOrder) {
  chip->Clock(Bytes{0xAA, 0x55, 0xE4, 0x00, 0x00, 0x00, 0xFF}, {});  // mode 2
  EXPECT_EQ(Clock(*chip, {0xAA, 0x55, 0x64, 0x00, 0x00}, 2), (Bytes{0x00, 0xFF}));
  chip->Clock(Page(0, 0x00), {});
  EXPECT_EQ(ReadPage(*chip, 0), Bytes(32, 0xFF));                    // writing disabled, reading still works
  chip->Clock(Bytes{0xAA, 0x55, 0xE4, 0x00, 0x00, 0xFF, 0x00}, {});  // lock bytes only go to 0: mode 3
  EXPECT_EQ(Clock(*chip, {0xAA, 0x55, 0x64, 0x00, 0x00}, 2), (Bytes{0x00, 0x00}));
  EXPECT_EQ(ReadPage(*chip, 0), Bytes(32, 0x00));  // reading disabled
  chip->Clock(Bytes{0xAA, 0x55, 0x8A}, {});
  EXPECT_EQ(Clock(*chip, {0xAA, 0x55, 0x64, 0x00, 0x00}, 2), (Bytes{0xFF, 0xFF}));
}

TEST_F(ChipT1, FuseRowIsRewrittenWholeAndSurvivesErase) {
  Bytes write{0xAA, 0x55, 0xE1, 0x00, 0x00};
  Bytes row(19, 0x00);
  row[0] = 0xFF;  // clock source "Reserved": bits 1-0 = 01
  std::fill(row.begin() + 8, row.begin() + 16, 0xFF);
  write.insert(write.end(), row.begin(), row.end());
  chip->Clock(write, {});
  chip->Clock(Bytes{0xAA, 0x55, 0x8A}, {});
  EXPECT_EQ(Clock(*chip, {0xAA, 0x55, 0x61, 0x00, 0x00}, 19), row);
}

// --- firmware ---------------------------------------------------------------------

class Firmware : public testing::Test {
 protected:
  Firmware() : firmware(transcript) { firmware.Chip = MakeSimChip("KV320"); }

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
    Send(SimChannel::Prog, {0x02, static_cast<std::uint8_t>(frameLen), static_cast<std::uint8_t>(frameLen >> 8),
                            static_cast<std::uint8_t>(answerLen), static_cast<std::uint8_t>(answerLen >> 8),
                            static_cast<std::uint8_t>(wait), static_cast<std::uint8_t>(wait >> 8)});
    Bytes buffer(firmware.PacketSize, 0);
    std::copy(frame.begin(), frame.end(), buffer.begin());
    firmware.BulkOut(buffer);
    const auto sum = std::accumulate(frame.begin(), frame.end(), 0u);
    const auto status =
        Send(SimChannel::Prog, {0x03, rep, static_cast<std::uint8_t>(sum), static_cast<std::uint8_t>(sum >> 8)});
    Answer = TakeBulk();
    return status.at(0);
  }
  void EnterAndEnable() {
    Send(SimChannel::Prog, {0x01, 0x03});
    ASSERT_EQ(Transfer({0xAA, 0x55, 0xAC, 0x53}, 1, 1, 4), StatusAccepted);
    ASSERT_EQ(Answer, Bytes{0x53});
  }

  SimTranscript transcript;
  SimFirmware firmware;
  Bytes Answer;
};

TEST_F(Firmware, EveryOpcodeAnswersWithItsContractReplyLength) {
  struct Row {
    Bytes Packet;
    std::size_t Reply;
  };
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
  EXPECT_EQ(firmware.ClockDivider, 0x12);
  EXPECT_EQ(firmware.SettleValue, 0x14);
  // The execute packet answers one status byte (here: no frame was set up).
  EXPECT_EQ(Send(SimChannel::Prog, {0x03, 0x01, 0x00, 0x00}).size(), 1u);
}

TEST_F(Firmware, NameIsNulPaddedAndRevisionMostSignificantFirst) {
  firmware.Revision = 0x02060A19;
  const auto reply = Send(SimChannel::Prog, {0x10, 0x01, 0x10, 0x02});
  ASSERT_EQ(reply.size(), 32u);
  EXPECT_EQ(std::string(reply.begin(), reply.begin() + 19), "Quillon prog - 8051");
  EXPECT_TRUE(std::all_of(reply.begin() + 19, reply.begin() + 28, [](auto b) { return b == 0; }));
  EXPECT_EQ(Bytes(reply.begin() + 28, reply.end()), (Bytes{0x02, 0x06, 0x0A, 0x19}));
}

TEST_F(Firmware, RefusesPacketsThatAreNotTheChannelsOwn) {
  const std::pair<SimChannel, Bytes> bad[] = {{SimChannel::Prog, {}},
                                              {SimChannel::Prog, Bytes(64, 0x08)},
                                              {SimChannel::Prog, {0x11}},
                                              {SimChannel::Prog, {0x00}},
                                              {SimChannel::Prog, {0x02, 0x04, 0x00}},
                                              {SimChannel::Prog, {0x10}},
                                              {SimChannel::Info, {0x01}},
                                              {SimChannel::Info, {0x05}}};
  for (const auto& [channel, packet] : bad) EXPECT_FALSE(firmware.Packet(channel, packet));
  EXPECT_EQ(transcript.Of(SimEventKind::Fault).size(), std::size(bad));
  EXPECT_TRUE(firmware.Replies(SimChannel::Prog).empty());
}

TEST_F(Firmware, InformationBlockComesInPacketSizeBlocks) {
  EXPECT_EQ(Send(SimChannel::Info, {0x06}), Bytes{0x01});
  for (std::uint32_t packet : {512u, 256u}) {
    firmware.PacketSize = packet;
    Bytes block;
    for (std::uint8_t n = 0; n < 1024 / packet; ++n) {
      EXPECT_TRUE(Send(SimChannel::Info, {0x05, n}).empty());
      const auto bulk = TakeBulk();
      EXPECT_EQ(bulk.size(), packet);
      block.insert(block.end(), bulk.begin(), bulk.end());
    }
    EXPECT_TRUE(std::equal(block.begin(), block.end(), firmware.InfoBlock->begin()));
  }
  const auto& b = *firmware.InfoBlock;
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 6), (Bytes{0x01, 0x00, 0x02, 0x00, InfoString, 8}));
  firmware.InfoBlock.reset();
  EXPECT_EQ(Send(SimChannel::Info, {0x06}), Bytes{0x00});
}

TEST_F(Firmware, InfoBlockBuilderLaysOutVersionAndItems) {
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
  EXPECT_EQ(packets[1].Bytes, (Bytes{0x02, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00}));
  EXPECT_EQ(packets[2].Bytes, (Bytes{0x03, 0x01, 0xFE, 0x01}));
}

TEST_F(Firmware, RefusedFramesReachNoChipButKeepTheInPipeInStep) {
  EnterAndEnable();
  transcript.Clear();
  Send(SimChannel::Prog, {0x02, 5, 0, 32, 0, 0, 0});
  Bytes buffer(512, 0);
  const Bytes read{0xAA, 0x55, 0x30, 0x00, 0x00};
  std::copy(read.begin(), read.end(), buffer.begin());
  firmware.BulkOut(buffer);
  EXPECT_EQ(Send(SimChannel::Prog, {0x03, 1, 0x00, 0x00}), Bytes{StatusSumMismatch});
  EXPECT_EQ(TakeBulk(), Bytes(32, 0xFF));
  EXPECT_EQ(Send(SimChannel::Prog, {0x03, 1, 0x00, 0x00}), Bytes{StatusNoFrame});  // the frame was used up
  firmware.BulkOut(Bytes(32, 0));
  EXPECT_EQ(Send(SimChannel::Prog, {0x03, 1, 0x00, 0x00}), Bytes{StatusNoFrame});  // not a packet-size buffer
  EXPECT_EQ(Transfer(read, 200, 32, 5), StatusBadSetup);                           // 200 frames do not fit a packet
  EXPECT_TRUE(transcript.Of(SimEventKind::Frame).empty());
}

TEST_F(Firmware, StatusScriptRefusesTriesUntilItAllows) {
  EnterAndEnable();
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
  for (std::uint16_t a = 0; a < 16 * 32; a += 32)
    batch.insert(batch.end(), {0xAA, 0x55, 0x30, static_cast<std::uint8_t>(a >> 8), static_cast<std::uint8_t>(a)});
  ASSERT_EQ(Transfer(batch, 16, 32, 5), StatusAccepted);
  ASSERT_EQ(Answer.size(), 512u);
  for (std::size_t k = 0; k < 512; ++k) EXPECT_EQ(Answer[k], static_cast<std::uint8_t>(k));
}

TEST_F(Firmware, WritesReachTheChipWithTheirWait) {
  EnterAndEnable();
  Bytes page{0xAA, 0x55, 0x50, 0x01, 0x00};
  page.insert(page.end(), 32, 0x5A);
  ASSERT_EQ(Transfer(page, 1, 0, 37, 5), StatusAccepted);
  EXPECT_TRUE(Answer.empty());
  EXPECT_EQ(firmware.Chip->Code[0x100], 0x5A);
  EXPECT_EQ(transcript.Of(SimEventKind::Frame).back().Code, 5u);
}

TEST_F(Firmware, EmptySocketAnswersFF) {
  firmware.Chip.reset();
  Send(SimChannel::Prog, {0x01, 0x03});
  EXPECT_EQ(Transfer({0xAA, 0x55, 0xAC, 0x53}, 1, 1, 4), StatusAccepted);
  EXPECT_EQ(Answer, Bytes{0xFF});
}

TEST_F(Firmware, HangsFromTheGivenPacketAndWithholdsAnswerBytes) {
  EnterAndEnable();
  firmware.ShortAnswerBytes = 2;
  EXPECT_EQ(Transfer({0xAA, 0x55, 0x38, 0x00, 0x00}, 1, 3, 5), StatusAccepted);
  EXPECT_EQ(Answer, Bytes{0x1E});
  firmware.HangAtPacket = firmware.PacketsTaken + 2;
  EXPECT_EQ(Send(SimChannel::Prog, {0x10, 0x02}).size(), 4u);
  EXPECT_TRUE(Send(SimChannel::Prog, {0x10, 0x02}).empty());
  EXPECT_TRUE(Send(SimChannel::Info, {0x06}).empty());
}

}  // namespace
