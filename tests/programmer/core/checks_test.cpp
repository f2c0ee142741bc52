// The programmer identity and firmware checks over the device simulator.
#include "link_rig.h"

#include "ProgState.h"
#include "ProgrammerChecks.h"

#include <gtest/gtest.h>

namespace {

// A block with version 1 holding a WORD item and the given STRING item.
SimInfoBlock BlockWithString(const std::string& Text) {
  // The WORD item is stored high byte first: 0x12, 0x34 is 0x1234, listed as 4660. It stands
  // before the string, so the search has to step over an item of another type.
  return BuildInfoBlock(1, {{InfoWord, {0x12, 0x34}}, InfoStringItem(Text)});
}

// Stored is the name put into the programmer's block; Matches tells whether the check for the
// fixed name should accept it.
struct TNameCase {
  const char* Stored;
  bool Matches;
};

class ProgrammerName : public testing::TestWithParam<TNameCase> {};

TEST_P(ProgrammerName, MatchesOnlyTheExactStringItem) {
  // Both descriptions are tried because they lead to different packet sizes, and the result must
  // not depend on that.
  for (const wchar_t* description : {L"Quillon USB Programmer", L"VORTEQ Firmware v1.20"}) {
    TLinkRig rig({{ProgrammerPath, description}});
    ASSERT_TRUE(rig.Link->OpenDevice());
    rig.Driver.Programmer(ProgrammerPath).Firmware.InfoBlock = BlockWithString(GetParam().Stored);
    EXPECT_EQ(CheckProgrammerName("Quillon prog - 8051"), GetParam().Matches);
    std::vector<std::string> lines;
    // Decodes the block that the name check has just read, so the check has to come first.
    rig.Link->DecodeConfigArea(lines);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"VERSION:$00000001", "WORD:4660", std::string("STRING:") + GetParam().Stored}));
    // A wrong name is reported through the return value alone, without a message box.
    EXPECT_TRUE(rig.Boxes.Shown.empty());
  }
}

// The rejected names differ in case, by a trailing space and by a missing last character, which
// rules out comparisons that ignore case, trim or match a prefix.
INSTANTIATE_TEST_SUITE_P(Names, ProgrammerName,
                         testing::Values(TNameCase{"Quillon prog - 8051", true},
                                         TNameCase{"quillon prog - 8051", false},
                                         TNameCase{"Quillon prog - 8051 ", false},
                                         TNameCase{"Quillon prog - 805", false}));

TEST(ProgrammerNameBlocks, ReadInPacketSizedBlocks) {
  for (const auto& [description, packets] :
       {std::pair{L"Quillon USB Programmer", 2}, std::pair{L"VORTEQ Firmware v1.20", 4}}) {
    TLinkRig rig({{ProgrammerPath, description}});
    ASSERT_TRUE(rig.Link->OpenDevice());
    rig.Driver.Programmer(ProgrammerPath).Firmware.InfoBlock = BlockWithString("Quillon prog - 8051");
    InfoOffset = 999;  // the check starts every read from the beginning
    EXPECT_TRUE(CheckProgrammerName("Quillon prog - 8051"));
    // The question whether a block is present goes first, followed by the numbered block requests
    // from 0.
    std::vector<std::vector<std::uint8_t>> expected = {{OpInfoPresent}};
    for (int n = 0; n < packets; ++n) expected.push_back({OpInfoBlock, static_cast<std::uint8_t>(n)});
    EXPECT_EQ(rig.Driver.SentPackets(FnInfoSend), expected);
  }
}

TEST(ProgrammerNameBlocks, GenuineProgrammerPasses) {
  TLinkRig rig({{ProgrammerPath}});
  ASSERT_TRUE(rig.Link->OpenDevice());
  EXPECT_TRUE(CheckProgrammerName("Quillon prog - 8051"));
  std::vector<std::string> lines;
  rig.Link->DecodeConfigArea(lines);
  // The block has two STRING items and the wanted name is the second, so the search must not stop
  // at the first string.
  EXPECT_EQ(lines, (std::vector<std::string>{"VERSION:$00020001", "STRING:Korvalis", "STRING:Quillon prog - 8051",
                                             "WORD:272", "DWORD:123456"}));
  EXPECT_TRUE(CheckFirmwareRevision("Quillon prog - 8051", 0x02060A19, 0xFFFFFFFF));
  EXPECT_TRUE(rig.Boxes.Shown.empty());
}

TEST(ProgrammerNameBlocks, NoInformationBlockFailsWithoutReadingOne) {
  TLinkRig rig({{ProgrammerPath}});
  ASSERT_TRUE(rig.Link->OpenDevice());
  // Takes the block away, so the programmer answers that it has none. The single packet expected
  // below is that question.
  rig.Driver.Programmer(ProgrammerPath).Firmware.InfoBlock.reset();
  EXPECT_FALSE(CheckProgrammerName("Quillon prog - 8051"));
  EXPECT_EQ(rig.Driver.SentPackets(FnInfoSend).size(), 1u);
  EXPECT_TRUE(rig.Boxes.Shown.empty());
}

TEST(ProgrammerNameBlocks, ClosedLinkFailsOnAnUntouchedBlock) {
  TLinkRig rig({{ProgrammerPath}});
  // A leftover "present" must not let the check go on: with the link closed it has to fail without
  // a call to the driver.
  InfoPresent = 1;  // an earlier read's answer
  rig.Driver.ClearLogs();
  EXPECT_FALSE(CheckProgrammerName("Quillon prog - 8051"));
  EXPECT_TRUE(rig.Driver.Calls.empty());
}

// Min and Max are inclusive bounds. Boxes holds the expected message texts in the order they
// appear, and is empty for a pass.
struct TRevisionCase {
  const char* Name;
  std::uint32_t Revision, Min, Max;
  bool Passes;
  std::vector<std::string> Boxes;
};

class FirmwareRevisionCheck : public testing::TestWithParam<TRevisionCase> {};

TEST_P(FirmwareRevisionCheck, ComparesNameAndRange) {
  const TRevisionCase& c = GetParam();
  TLinkRig rig({{ProgrammerPath}});
  ASSERT_TRUE(rig.Link->OpenDevice());
  // Gives the boxes an owner that can be compared below.
  rig.Link->MainWindow = rig.Link->NotifyWindow;
  rig.Driver.Programmer(ProgrammerPath).Firmware.Name = c.Name;
  rig.Driver.Programmer(ProgrammerPath).Firmware.Revision = c.Revision;
  EXPECT_EQ(CheckFirmwareRevision("Quillon prog - 8051", c.Min, c.Max), c.Passes);
  EXPECT_EQ(rig.Boxes.Texts(), c.Boxes);
  for (const auto& box : rig.Boxes.Shown) {
    EXPECT_EQ(box.Caption, "Error");
    EXPECT_EQ(box.Flags, UINT(MB_OK | MB_ICONERROR));
    EXPECT_EQ(box.Owner, rig.Link->MainWindow);
  }
  // The name and revision are stored whatever the verdict, so they can be checked for the failing
  // cases too.
  EXPECT_EQ(FirmwareName, std::string(c.Name).substr(0, 28));
  EXPECT_EQ(FirmwareRevision, c.Revision);
}

const char* const Good = "Quillon prog - 8051";
const std::string Missing = "[Quillon prog - 8051] Not detected!";

// A revision equal to Min passes, and 0xFFFFFFFF passes as the largest value, which a signed
// comparison would treat as -1. Name and range are judged separately: the case with both wrong
// shows two boxes, the name's first.
INSTANTIATE_TEST_SUITE_P(
    Revisions, FirmwareRevisionCheck,
    testing::Values(
        TRevisionCase{Good, 0x02060A19, 0x02060A19, 0xFFFFFFFF, true, {}},
        TRevisionCase{Good, 0x02060A18, 0x02060A19, 0xFFFFFFFF, false, {"New firmware revision required."}},
        TRevisionCase{Good, 0xFFFFFFFF, 0x02060A19, 0xFFFFFFFF, true, {}},
        TRevisionCase{Good, 0x03000000, 0x02000000, 0x02FFFFFF, false, {"Firmware revision is higher than expected."}},
        TRevisionCase{"Quillon prog - 8052", 0x02060A19, 0x02060A19, 0xFFFFFFFF, false, {Missing}},
        TRevisionCase{"quillon prog - 8051",
                      0x01000000,
                      0x02060A19,
                      0xFFFFFFFF,
                      false,
                      {Missing, "New firmware revision required."}},
        TRevisionCase{"0123456789012345678901234567", 0x02060A19, 0, 0xFFFFFFFF, false, {Missing}}));

// A name this long fills all 28 bytes and leaves no room for a closing zero, so its end has to
// come from the field's size.
TEST(FirmwareRevisionRead, NameOfExactly28CharactersIsTakenWhole) {
  TLinkRig rig({{ProgrammerPath}});
  ASSERT_TRUE(rig.Link->OpenDevice());
  rig.Driver.Programmer(ProgrammerPath).Firmware.Name = "0123456789012345678901234567";
  EXPECT_TRUE(CheckFirmwareRevision("0123456789012345678901234567", 0, 0xFFFFFFFF));
  EXPECT_EQ(FirmwareName.size(), 28u);
}

TEST(FirmwareRevisionRead, FailedReadFailsTheCheckOnOldBytes) {
  TLinkRig rig({{ProgrammerPath}});
  ASSERT_TRUE(rig.Link->OpenDevice());
  // Needed so that matching bytes are already stored. A check that looked just at those bytes
  // would pass after the timeout below.
  ASSERT_TRUE(CheckFirmwareRevision("Quillon prog - 8051", 0, 0xFFFFFFFF));  // bytes of a good read are stored
  SimFirmware& firmware = rig.Driver.Programmer(ProgrammerPath).Firmware;
  // Counts from the packets taken so far, so the very next one, the first of the second check,
  // gets no answer.
  firmware.HangAtPacket = firmware.PacketsTaken + 1;
  QuickTimeOuts(*rig.Link);
  EXPECT_FALSE(CheckFirmwareRevision("Quillon prog - 8051", 0, 0xFFFFFFFF));
  EXPECT_EQ(rig.Boxes.Texts(), std::vector<std::string>{"Device's response is timeout !"});
  // The name from the good read is still there, yet the check has failed: callers must go by the
  // return value and not by FirmwareName.
  EXPECT_EQ(FirmwareName, "Quillon prog - 8051");
}

}  // namespace
