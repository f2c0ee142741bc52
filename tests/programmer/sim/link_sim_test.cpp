// The programmer link over the device simulator: the link's own code finds the
// simulated programmer, opens it, checks its identity and firmware, enters
// programming mode and names, writes and reads the chip through framed
// transfers; and it meets the simulator's faults the way the real ones come.
#include "CapturedBoxes.h"
#include "ChipTable.h"
#include "CommandChannels.h"
#include "ProgState.h"
#include "ProgrammerChecks.h"
#include "SimDriver.h"
#include "SpiTransfer.h"
#include "USB.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string Path = "\\\\?\\usb#vid_1234&pid_0001#5&1a2b3c&0&1#{6acbf362-9e5b-4441-a6ab-795ccf197240}";
const std::string Product(ProgrammerProductName);
// The simulator's default revision 0x02070000 lies above this; the identity cases below use
// 0x02060A18, one less, and 0x02050000.
constexpr std::uint32_t T1MinimumRevision = 0x02060A19;

// Time-outs pass at once: every wait moves the clock to its deadline.
class QuickClock final : public TClock {
 public:
  // Each look at the clock moves it 1 ms on, so a loop that polls without idling still reaches its
  // deadline. The reply time-out is not sped up by this: it counts ticks of Timer_TimeOut, whose
  // interval the tests set themselves.
  double Seconds() override { return now_ += 0.001; }
  double DateTimeNow() override { return 46000.0; }
  void Idle(double MaxSeconds) override { now_ += MaxSeconds; }

 private:
  double now_ = 100.0;
};

class LinkOverSimulator : public testing::Test {
 protected:
  // The programming state and both queues are globals shared by all tests in the program, so each
  // test clears what an earlier one left.
  void SetUp() override {
    ResetProgState();
    EmptyQueue(InfoChannel);
    EmptyQueue(ProgChannel);
  }
  void TearDown() override {
    // The dialog holds pointers to driver and clock, so it goes while they still exist, and before
    // the reset, so that nothing its closing leaves in the globals reaches the next test.
    link.reset();
    ResetProgState();
  }

  // Returns the live simulated programmer, so a test can set faults before the link is created or
  // change them in the middle of a run.
  SimProgrammer& Plug(const std::wstring& description = L"Quillon USB Programmer", const char* chip = "KV320") {
    return driver.Plug(Path, description, chip);
  }
  // Call it after Plug: the refresh pumped at the end is what puts the programmer in the list, and
  // OpenDevice needs one selected.
  void CreateLink() {
    InitApplication();
    link.reset(CreateUsbDialog(nullptr, {&driver, &clock, 2}));
    // Ten times the real period: a reply that comes never times out, however loaded the machine.
    link->Timer_TimeOut->SetInterval(2500);
    link->PumpMessages();  // the posted refresh describes and selects the programmer
  }
  // The first level of programming mode as a T1 chip form enters it.
  bool EnterProgrammingMode() {
    // The checks run in this order and stop at the first failure, so nothing is queued for a
    // programmer that could not be opened or identified.
    if (!link->OpenDevice() || !CheckProgrammerName(Product) ||
        !CheckFirmwareRevision(Product, T1MinimumRevision, 0xFFFFFFFF))
      return false;
    ProgQueueAdd({0x05, 0x01}, 1, 0);
    ProgQueueAdd({0x04, 0x08}, 0, 0);
    ProgQueueAdd({0x01, 0x03}, 1, 0);
    ProgQueueAdd({0x0E, 0x14}, 1, 0);
    ProgQueueRun();
    const Bytes enable{0xAA, 0x55, 0xAC, 0x53};
    SpiTransfer(enable, 4, 1, 1, 4, 0);
    // The transfer asks for one answer byte, which is 0x53, the last byte of the enable, when the
    // chip has taken it.
    return ReplyData[0] == 0x53;
  }
  // Reads 32 bytes with a single frame and looks the name up in them. A failed transfer gives "no
  // answer" instead, so tests can tell it from a chip's name.
  std::string ChipName() {
    const Bytes frame{0xAA, 0x55, 0x38, 0x00, 0x00};
    if (!SpiTransfer(frame, 5, 1, 32, 5, 0)) return "no answer";
    std::string name;
    ChipNameFromSignature(3, ReplyData, name);
    return name;
  }

  SimDriver driver;
  QuickClock clock;
  test_support::TCapturedBoxes boxes;
  // Declared last, so it is also destroyed before the driver, clock and boxes it works with.
  std::unique_ptr<TForm_USB> link;
};

TEST_F(LinkOverSimulator, FindsOpensChecksAndNamesTheChip) {
  Plug();
  CreateLink();
  ASSERT_EQ(link->DeviceList.size(), 1u);
  EXPECT_EQ(link->DeviceList[0].Description, "Quillon USB Programmer");
  EXPECT_TRUE(link->DeviceList[0].Selected);
  EXPECT_EQ(link->Label_DrvVer->Caption(), "WDM Internal Version: 1.02.00003");
  ASSERT_TRUE(EnterProgrammingMode());
  EXPECT_EQ(FirmwareName, Product);
  EXPECT_EQ(FirmwareRevision, 0x02070000u);
  EXPECT_EQ(link->PacketSize, 512u);
  EXPECT_EQ(ChipName(), "KV320");
  link->CloseDevice();
  EXPECT_FALSE(link->IsOpen());
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{});
}

TEST_F(LinkOverSimulator, NestedLevelSharesTheExclusiveLink) {
  auto& programmer = Plug();
  CreateLink();
  ASSERT_TRUE(EnterProgrammingMode());
  // Counted after the first level is open; the second OpenDevice must succeed without adding to
  // it.
  const auto opens = driver.Transcript.Of(SimEventKind::Open).size();
  ASSERT_TRUE(link->OpenDevice());  // a second level: the driver grants no second open
  EXPECT_TRUE(CheckProgrammerName(Product));
  EXPECT_EQ(driver.Transcript.Of(SimEventKind::Open).size(), opens);
  // One close ends both levels: OpenDevice was called twice, yet all three handles are closed
  // after this.
  link->CloseDevice();
  EXPECT_EQ(programmer.Open, (std::array<bool, 3>{false, false, false}));
  EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(LinkOverSimulator, WritesAPageAndReadsItBack) {
  auto& programmer = Plug(L"VORTEQ Firmware v1.20");  // later firmware: 256-byte packets
  CreateLink();
  ASSERT_TRUE(EnterProgrammingMode());
  EXPECT_EQ(link->PacketSize, 256u);
  // Five bytes of command and address 0x0120, then 32 of data: 37 in all, the length given twice
  // in the transfer below.
  Bytes page{0xAA, 0x55, 0x50, 0x01, 0x20};
  for (int k = 0; k < 32; ++k) page.push_back(static_cast<std::uint8_t>(k * 7));
  ASSERT_TRUE(SpiTransfer(page, 37, 1, 0, 37, 5));
  // Looks into the chip's memory itself, at 0x13F for the value 217, so a mistake shared by the
  // write and the read back cannot hide.
  EXPECT_EQ(programmer.Firmware.Chip->Code[0x120 + 31], static_cast<std::uint8_t>(31 * 7));
  const Bytes read{0xAA, 0x55, 0x30, 0x01, 0x20};
  ASSERT_TRUE(SpiTransfer(read, 5, 1, 32, 5, 0));
  // Skips the five command bytes, as the answer holds the data alone.
  EXPECT_TRUE(std::equal(page.begin() + 5, page.end(), ReplyData.begin()));
  EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(LinkOverSimulator, AnotherChipIsNamedAsItself) {
  Plug(L"Quillon USB Programmer", "KV340");
  CreateLink();
  ASSERT_TRUE(EnterProgrammingMode());
  EXPECT_EQ(ChipName(), "KV340");
}

TEST_F(LinkOverSimulator, RefusedFramesAreSentAgainUpToFiveTimes) {
  auto& programmer = Plug();
  CreateLink();
  ASSERT_TRUE(EnterProgrammingMode());
  // Drops the writes made while entering programming mode, so the three counted below are the
  // tries of one transfer.
  driver.Transcript.Clear();
  programmer.Firmware.StatusScript = {1, 1, 0};
  EXPECT_EQ(ChipName(), "KV320");
  EXPECT_EQ(driver.Transcript.Of(SimEventKind::BulkOut).size(), 3u);
  EXPECT_FALSE(AbortRequested);
  programmer.Firmware.StatusScript = {1, 1, 1, 1, 1};
  EXPECT_EQ(ChipName(), "no answer");
  EXPECT_TRUE(AbortRequested);
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"USB Transfer error !"});
}

TEST_F(LinkOverSimulator, SplitLateAndShortAnswersStillArriveWhole) {
  auto& programmer = Plug();
  // Set before the link is created, so the identity replies come in pieces too. With bulk reads of
  // at most 7 bytes, the 32-byte answer takes five reads.
  programmer.ReplyChunk = 3;
  programmer.ReplyLateReads = 2;
  programmer.BulkReadChunk = 7;
  CreateLink();
  ASSERT_TRUE(EnterProgrammingMode());
  EXPECT_EQ(FirmwareName, Product);
  EXPECT_EQ(ChipName(), "KV320");
  EXPECT_TRUE(boxes.Texts().empty());
}

struct IdentityCase {
  const char* Name;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  void (*Spoil)(SimFirmware&);
  bool NameOk;
  std::vector<std::string> Boxes;
};

// The fixture already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class LinkIdentity : public LinkOverSimulator, public testing::WithParamInterface<IdentityCase> {};

TEST_P(LinkIdentity, WrongProgrammerOrFirmwareFailsItsCheck) {
  GetParam().Spoil(Plug().Firmware);
  CreateLink();
  ASSERT_TRUE(link->OpenDevice());
  EXPECT_EQ(CheckProgrammerName(Product), GetParam().NameOk);
  // Runs even when the name check has failed, and has to fail in each case; the box list covers
  // both checks together.
  EXPECT_FALSE(CheckFirmwareRevision(Product, T1MinimumRevision, 0xFFFFFFFF));
  EXPECT_EQ(boxes.Texts(), GetParam().Boxes);
}

INSTANTIATE_TEST_SUITE_P(Faults, LinkIdentity,
                         testing::Values(IdentityCase{"NoInformationBlock",
                                                      [](SimFirmware& f) {
                                                        // With the optional block emptied there is no
                                                        // product name in it to find, and the plain name is
                                                        // a different one as well.
                                                        f.InfoBlock.reset();
                                                        f.Name = "Other programmer";
                                                      },
                                                      false,
                                                      {"[Quillon prog - 8051] Not detected!"}},
                                         IdentityCase{"OtherProductName",
                                                      [](SimFirmware& f) {
                                                        // Only the name in the block is wrong and f.Name is
                                                        // left alone, so the box complains of the revision
                                                        // and not of a missing programmer.
                                                        f.InfoBlock =
                                                            BuildInfoBlock(1, {InfoStringItem("Quillon prog - 8052")});
                                                        // One below T1MinimumRevision, the highest value
                                                        // that must still be refused.
                                                        f.Revision = 0x02060A18;
                                                      },
                                                      false,
                                                      {"New firmware revision required."}},
                                         IdentityCase{"MalformedBlock",
                                                      [](SimFirmware& f) {
                                                        // Makes sure a block exists before it is filled:
                                                        // dereferencing an empty optional is undefined.
                                                        f.InfoBlock.emplace();
                                                        f.InfoBlock->fill(
                                                            0x05);  // items whose lengths run off the block
                                                        // Differs from the product name only by the blank at
                                                        // the end, which is enough to fail.
                                                        f.Name = "Quillon prog - 8051 ";
                                                      },
                                                      false,
                                                      {"[Quillon prog - 8051] Not detected!"}},
                                         IdentityCase{"OldFirmware",
                                                      [](SimFirmware& f) { f.Revision = 0x02050000; },
                                                      true,
                                                      {"New firmware revision required."}}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(LinkOverSimulator, ReplyThatNeverComesTimesOut) {
  auto& programmer = Plug();
  CreateLink();
  ASSERT_TRUE(link->OpenDevice());
  // The next packet, which is the first one the name check sends.
  programmer.Firmware.HangAtPacket = programmer.Firmware.PacketsTaken + 1;
  link->Timer_TimeOut->SetInterval(1);  // the reply never comes: the time-out may as well pass quickly
  EXPECT_FALSE(CheckProgrammerName(Product));
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Device's response is timeout !"});
}

TEST_F(LinkOverSimulator, UnpluggingMidTransferEndsItWithTheSystemsText) {
  auto& programmer = Plug();
  CreateLink();
  ASSERT_TRUE(EnterProgrammingMode());
  // Counted from the transfers already made, so the programmer goes away while the signature is
  // being read.
  programmer.UnplugAtTransfer = programmer.Transfers + 3;
  EXPECT_EQ(ChipName(), "no answer");
  ASSERT_FALSE(boxes.Texts().empty());
  // rfind from position 0 finds the text only at the very start. What follows is the system's own
  // wording, which varies with its language, so the next line checks only that there is some.
  EXPECT_EQ(boxes.Texts().front().rfind("Error in call to Device driver\r\n", 0), 0u) << boxes.Texts().front();
  EXPECT_GT(boxes.Texts().front().size(), std::string("Error in call to Device driver\r\n").size());
}

TEST_F(LinkOverSimulator, FailedPipeOpenClosesEverything) {
  auto& programmer = Plug();
  // Only the read pipe refuses to open; the check at the end shows that no other handle stays open
  // after the failure.
  programmer.OpenError[static_cast<std::size_t>(SimHandleKind::ReadPipe)] = ERROR_GEN_FAILURE;
  CreateLink();
  EXPECT_FALSE(link->OpenDevice());
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_NE(boxes.Texts()[0].find("drivers are correctly installed.3\r\n"), std::string::npos) << boxes.Texts()[0];
  EXPECT_EQ(programmer.Open, (std::array<bool, 3>{false, false, false}));
}

}  // namespace
