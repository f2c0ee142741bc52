// One table of faults a chip form meets on its way through an operation. Each ends with
// its boxes in order, "Idle", the option groups enabled, nesting 0, the programmer closed,
// no frame after the fault and no success outcome, and with the images and controls as
// the chip form had them unless the chip answered for them.
#include "FirmwareContract.h"
#include "KsqGroupBox.h"
#include "chip_rig.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const std::string TransferError = "USB Transfer error !";
const std::string Timeout = "Device's response is timeout !";

// Runs Then once, after the N-th frame has reached the chip.
std::function<void()> AfterFrame(TChipRig& Rig, std::size_t N, std::function<void()> Then) {
  return [&Rig, N, Then, done = false]() mutable {
    if (done || Rig.Samples.size() < N) return;
    done = true;
    Then();
  };
}

struct TFault {
  const char* Name;
  bool Plugged;
  void (*Arrange)(TChipRig& Rig);
  void (TKVForm::*Run)(bool, bool, bool, bool);
  std::vector<std::string> Boxes;
  std::size_t Frames;  // that reached the chip, all before the fault
  TOperationOutcome Outcome;
  bool CodeRead;  // the CODE step completed before the fault
};

std::string DriverError(DWORD Code) { return "Error in call to Device driver\r\n" + SystemText(Code); }

const TFault Faults[] = {
    {"no programmer", false, [](TChipRig&) {}, &TKVForm::VerifyDevice, {}, 0, TOperationOutcome::NotStarted, false},
    {"wrong programmer",
     true,
     [](TChipRig& Rig) {
       Rig.Programmer().Firmware.InfoBlock =
           BuildInfoBlock(0x00020001, {InfoStringItem("Korvalis"), InfoStringItem("Other prog - 8051")});
     },
     &TKVForm::ReadDevice,
     {"Device currently selected is not  [Quillon prog - 8051] !"},
     0,
     TOperationOutcome::NotStarted,
     false},
    {"old firmware",
     true,
     [](TChipRig& Rig) { Rig.Programmer().Firmware.Revision = 0x02060A18; },
     &TKVForm::ReadDevice,
     {"New firmware revision required."},
     0,
     TOperationOutcome::NotStarted,
     false},
    {"wrong chip answered No",
     true,
     [](TChipRig& Rig) {
       Rig.Socket("KV330");
       Rig.Link.Boxes.Answer = IDNO;
     },
     &TKVForm::ReadDevice,
     {"- Chip detected: KV330\r\n- Chip selected: KV320\r\n\r\nContinue anyway ?"},
     2,
     TOperationOutcome::NotStarted,
     false},
    {"reply time-out in the enter script",
     true,
     [](TChipRig& Rig) {
       QuickTimeOuts(*Rig.Link.Link);
       Rig.Programmer().Firmware.HangAtPacket = 6;  // 06, two info blocks, 10 01, 10 02, then [05 d]
     },
     &TKVForm::ReadDevice,
     {Timeout, Timeout},
     0,
     TOperationOutcome::Failed,
     false},
    {"empty socket",
     true,
     [](TChipRig& Rig) { Rig.Socket(nullptr); },
     &TKVForm::ReadDevice,
     {"Can not synchronize device with programmer."},
     1,
     TOperationOutcome::Failed,
     false},
    {"enable refused five times",
     true,
     [](TChipRig& Rig) {
       Rig.Programmer().Firmware.StatusScript = {1, 1, 1, 1, 1};
     },
     &TKVForm::ReadDevice,
     {TransferError, "Can not synchronize device with programmer."},
     0,
     TOperationOutcome::Failed,
     false},
    {"signature refused five times",
     true,
     [](TChipRig& Rig) { Rig.Programmer().Firmware.StatusScript = {0, 1, 1, 1, 1, 1}; },
     &TKVForm::ReadDevice,
     {TransferError, "Can not read signature bytes."},
     1,
     TOperationOutcome::Failed,
     false},
    {"third page refused five times",
     true,
     [](TChipRig& Rig) { Rig.Programmer().Firmware.StatusScript = {0, 0, 0, 0, 1, 1, 1, 1, 1}; },
     &TKVForm::ReadDevice,
     {TransferError},
     4,
     TOperationOutcome::Failed,
     false},
    {"third page of a Verify refused",
     true,
     [](TChipRig& Rig) { Rig.Programmer().Firmware.StatusScript = {0, 0, 0, 0, 1, 1, 1, 1, 1}; },
     &TKVForm::VerifyDevice,
     {TransferError},
     4,
     TOperationOutcome::Failed,
     false},
    {"lock row refused five times",
     true,
     [](TChipRig& Rig) {
       auto& script = Rig.Programmer().Firmware.StatusScript;
       script.assign(2 + 64, 0);
       script.insert(script.end(), 5, 1);
     },
     &TKVForm::ReadDevice,
     {TransferError},
     2 + 64,
     TOperationOutcome::Failed,
     true},
    {"reply time-out after five frames",
     true,
     [](TChipRig& Rig) {
       QuickTimeOuts(*Rig.Link.Link);
       Rig.OnReply = AfterFrame(Rig, 5, [&Rig] {
         SimFirmware& firmware = Rig.Programmer().Firmware;
         firmware.HangAtPacket = firmware.PacketsTaken + 1;
       });
     },
     &TKVForm::ReadDevice,
     {Timeout, TransferError, Timeout},
     5,
     TOperationOutcome::Failed,
     false},
    {"unplugged after five frames",
     true,
     [](TChipRig& Rig) {
       Rig.OnReply = AfterFrame(Rig, 5, [&Rig] {
         SimProgrammer& programmer = Rig.Programmer();
         programmer.UnplugAtTransfer = programmer.Transfers + 1;
       });
     },
     &TKVForm::ReadDevice,
     {DriverError(ERROR_DEVICE_NOT_CONNECTED), TransferError, DriverError(ERROR_DEVICE_NOT_CONNECTED)},
     5,
     TOperationOutcome::Failed,
     false},
    {"Escape posted during the tenth frame",
     true,
     [](TChipRig& Rig) {
       Rig.OnReply = AfterFrame(Rig, 10, [&Rig] { PostMessageA(Rig.Form()->Handle(), WM_KEYDOWN, VK_ESCAPE, 0); });
     },
     &TKVForm::ReadDevice,
     {},
     10,
     TOperationOutcome::Aborted,
     false},
};

class ChipFaults : public testing::TestWithParam<TFault> {};

TEST_P(ChipFaults, EndIdleClosedAndUnsuccessful) {
  const TFault& fault = GetParam();
  TChipRig rig(fault.Plugged);
  TKVChipForm* form = rig.Show("KV320");
  if (fault.Plugged)
    for (std::size_t i = 0; i < rig.Chip().Code.size(); ++i) rig.Chip().Code[i] = static_cast<std::uint8_t>(i * 7);
  form->ComboBox_LB->SetItemIndex(2);
  const std::uint32_t fuses = form->FuseBitsFromUI();
  rig.ClearLogs();
  fault.Arrange(rig);

  (form->*fault.Run)(true, true, true, true);
  rig.OnReply = nullptr;

  EXPECT_EQ(rig.Link.Boxes.Texts(), fault.Boxes);
  EXPECT_EQ(form->Label_DevStatus->Caption(), "Idle");
  EXPECT_TRUE(form->GroupBox_LOCK->Enabled());
  EXPECT_TRUE(form->GroupBox_FUSE->Enabled());
  EXPECT_EQ(form->Constants().EnterCount, 0);
  EXPECT_FALSE(rig.Link.Link->IsOpen());
  EXPECT_EQ(rig.Link.Driver.OpenCount(), 0);
  EXPECT_EQ(rig.Frames().size(), fault.Frames) << rig.Link.Driver.Transcript.Dump();
  EXPECT_EQ(OperationOutcome, fault.Outcome);
  EXPECT_FALSE(AbortRequested);
  EXPECT_EQ(std::all_of(CodeBuffer.begin(), CodeBuffer.begin() + 2048, [](std::uint8_t b) { return b == 0xFF; }),
            !fault.CodeRead)
      << "a Read step fills the image only when it completes";
  EXPECT_EQ(form->ComboBox_LB->ItemIndex(), 2);
  EXPECT_EQ(form->FuseBitsFromUI(), fuses);
  EXPECT_EQ(LockErrors + FuseErrors, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, ChipFaults, testing::ValuesIn(Faults), [](const auto& info) {
  std::string name = info.param.Name;
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return name;
});

// A wrong chip answered Yes goes on with the selected chip's frames.
TEST(ChipFaultsBeyond, WrongChipAnsweredYesGoesOn) {
  TChipRig rig;
  TKVChipForm* form = rig.Show("KV320");
  rig.Socket("KV340");
  rig.Link.Boxes.Answer = IDYES;
  form->ReadDevice(true, true, true, true);
  EXPECT_EQ(rig.Link.Boxes.Texts(),
            std::vector<std::string>{"- Chip detected: KV340\r\n- Chip selected: KV320\r\n\r\nContinue anyway ?"});
  EXPECT_EQ(rig.Link.Boxes.Shown[0].Caption, "Warrning !");
  EXPECT_EQ(rig.Link.Boxes.Shown[0].Flags, static_cast<unsigned>(MB_YESNO | MB_ICONWARNING));
  EXPECT_EQ(form->Label_DevType->Caption(), "KV340");
  EXPECT_EQ(rig.Frames().size(), 2u + 64u + 2u);
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
}

// A Verify that stops at a refused page counts the pages it got, never bytes it did not read.
TEST(ChipFaultsBeyond, StoppedVerifyCountsOnlyThePagesItGot) {
  TChipRig rig;
  TKVChipForm* form = rig.Show("KV320");
  for (std::size_t i = 0; i < 2048; ++i) rig.Chip().Code[i] = CodeBuffer[i] = static_cast<std::uint8_t>(i);
  CodeBuffer[40] ^= 0xFF;  // one difference in the second page
  CodeReadBuffer.fill(0x00);
  rig.Programmer().Firmware.StatusScript = {0, 0, 0, 0, 1, 1, 1, 1, 1};
  form->VerifyDevice(true, true, true, true);
  EXPECT_EQ(CodeErrors, 1);
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Failed);
}

// A Write shows no earlier Verify's counters as its own.
TEST(ChipFaultsBeyond, WriteStartsWithTheCountersAtZero) {
  TChipRig rig;
  TKVChipForm* form = rig.Show("KV320");
  CodeErrors = DataErrors = LockErrors = FuseErrors = 5;
  form->WriteDevice(true, true, true, true);
  EXPECT_EQ(CodeErrors + DataErrors + LockErrors + FuseErrors, 0);
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
}

// The nested Read of a preserving erase meets a firmware that fails its check: the outer
// level keeps the link, nothing is erased, and the erase has failed.
TEST(ChipFaultsBeyond, InnerLevelCheckFailureErasesNothing) {
  TChipRig rig;
  TKVChipForm* form = rig.Show("KV320");
  rig.Chip().Code.assign(2048, 0x00);
  PreserveData = true;
  rig.ClearLogs();
  rig.OnReply = AfterFrame(rig, 2, [&rig] { rig.Programmer().Firmware.Revision = 0x01000000; });
  form->EraseDevice();
  rig.OnReply = nullptr;
  EXPECT_EQ(rig.Link.Boxes.Texts(), std::vector<std::string>{"New firmware revision required."});
  EXPECT_EQ(rig.Frames().size(), 2u) << "no erase frame";
  EXPECT_EQ(rig.Chip().Code, std::vector<std::uint8_t>(2048, 0x00));
  EXPECT_EQ(rig.Link.Driver.PathsOf(TCall::Close).size(), 3u) << "the outer level closes the link, once";
  const std::vector<TBytes> packets = rig.ProgPackets();
  EXPECT_EQ(packets.back(), (TBytes{0x01, 0x02}));
  EXPECT_EQ(std::count(packets.begin(), packets.end(), TBytes{0x01, 0x02}), 1);
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Failed);
  EXPECT_EQ(form->Constants().EnterCount, 0);
  EXPECT_TRUE(form->GroupBox_FUSE->Enabled());
  EXPECT_EQ(form->Label_DevStatus->Caption(), "Idle");
}

}  // namespace
