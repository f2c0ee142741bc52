// One table of faults a chip form meets on its way through an operation. Each ends with
// its boxes in order, "Idle", the option groups enabled, nesting 0, the programmer closed,
// no frame after the fault and no success outcome, and with the images and controls as
// the chip form had them unless the chip answered for them.
#include "FirmwareContract.h"
#include "KsqGroupBox.h"
#include "box_keys.h"
#include "chip_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

const std::string TransferError = "USB Transfer error !";
const std::string Timeout = "Device's response is timeout !";

// Runs Then once, after the programmer has accepted the N-th transfer.
std::function<void()> AfterTransfer(TChipRig& Rig, std::size_t N, std::function<void()> Then) {
  return [&Rig, N, Then, done = false]() mutable {
    if (done || Rig.Transfers() < N) return;
    done = true;
    Then();
  };
}

// The chips the table runs on, one of each family, and the chip that stands for a wrong one.
struct TFaultChip {
  const char* Chip;
  const char* WrongChip;  // nullptr: the family reads no signature, so it names no chip
  const char* WrongChipFound;
  std::size_t Entry;  // the enable and signature transfers
  std::size_t Pages;  // the CODE and DATA pages or batches a full Read transfers
  bool EnableNeverFails;
  bool ReadsLock;
  bool ReadsFuses;
};

// A KV320 answers nothing in the KV240's target mode.
const TFaultChip FaultChips[] = {
    {"KV320", "KV330", "KV330", 2, 64, false, true, true},
    {"KV350", "KV360", "KV360", 2, 64 + 8, false, true, true},
    {"KV300", "KV310", "KV310", 2, 64, false, true, true},
    {"KV250", "KV260", "KV260", 2, 64, true, true, true},
    {"KV240", "KV320", "Unknown !", 2, 73 + 13, true, true, true},
    {"KV200", "KV210", "KV210", 2, 25, false, true, false},
    {"KV270", "KV260", "KV260", 2, 128, true, true, true},
    {"KV230", nullptr, nullptr, 1, 33 + 9, false, false, false},
};

// How a fault ends on a chip.
struct TEnd {
  std::vector<std::string> Boxes;
  std::size_t Transfers;  // accepted, all before the fault
  TOperationOutcome Outcome;
  bool MemoriesRead;  // Read's CODE and DATA steps completed before the fault
  bool LockRead = false;
};

struct TFault {
  const char* Name;
  bool Plugged;
  void (*Arrange)(TChipRig& Rig, const TFaultChip& Chip);
  void (TKVForm::*Run)(bool, bool, bool, bool);
  TEnd (*End)(const TFaultChip& Chip);
  bool (*Applies)(const TFaultChip& Chip) = [](const TFaultChip&) { return true; };
};

std::string DriverError(DWORD Code) { return "Error in call to Device driver\r\n" + SystemText(Code); }

std::string Mismatch(const std::string& Found, const std::string& Selected) {
  return "- Chip detected: " + Found + "\r\n- Chip selected: " + Selected + "\r\n\r\nContinue anyway ?";
}

const std::string NoSync = "Can not synchronize device with programmer.";

// The transfers a Read gets through before its lock row (1) or fuse row (2) is refused.
void RefuseAfter(TChipRig& Rig, std::size_t Accepted) {
  auto& script = Rig.Programmer().Firmware.StatusScript;
  script.assign(Accepted, 0);
  script.insert(script.end(), 5, 1);
}

bool NamesChips(const TFaultChip& Chip) { return Chip.WrongChip != nullptr; }

const TFault Faults[] = {
    {"no programmer", false, [](TChipRig&, const TFaultChip&) {}, &TKVForm::VerifyDevice,
     [](const TFaultChip&) {
       return TEnd{{std::string(CannotCommunicateText)}, 0, TOperationOutcome::NotStarted, false};
     }},
    {"wrong programmer", true,
     [](TChipRig& Rig, const TFaultChip&) {
       Rig.Programmer().Firmware.InfoBlock =
           BuildInfoBlock(0x00020001, {InfoStringItem("Korvalis"), InfoStringItem("Other prog - 8051")});
     },
     &TKVForm::ReadDevice,
     [](const TFaultChip&) {
       return TEnd{
           {"Device currently selected is not  [Quillon prog - 8051] !"}, 0, TOperationOutcome::NotStarted, false};
     }},
    {"old firmware", true,
     [](TChipRig& Rig, const TFaultChip&) {
       Rig.Programmer().Firmware.Revision = Rig.Form()->Family().MinFirmware - 1;
     },
     &TKVForm::ReadDevice,
     [](const TFaultChip&) {
       return TEnd{{"New firmware revision required."}, 0, TOperationOutcome::NotStarted, false};
     }},
    {"wrong chip answered No", true,
     [](TChipRig& Rig, const TFaultChip& Chip) {
       Rig.Socket(Chip.WrongChip);
       Rig.Link.Boxes.Answer = IDNO;
     },
     &TKVForm::ReadDevice,
     [](const TFaultChip& Chip) {
       return TEnd{{Mismatch(Chip.WrongChipFound, Chip.Chip)}, 2, TOperationOutcome::NotStarted, false};
     },
     NamesChips},
    {"reply time-out in the enter script", true,
     [](TChipRig& Rig, const TFaultChip&) {
       QuickTimeOuts(*Rig.Link.Link);
       Rig.Programmer().Firmware.HangAtPacket = 6;  // 06, two info blocks, 10 01, 10 02, then [05 d]
     },
     &TKVForm::ReadDevice,
     [](const TFaultChip&) {
       return TEnd{{Timeout, Timeout}, 0, TOperationOutcome::Failed, false};
     }},
    // An enable that never fails goes on to the signature, which names no chip.
    {"empty socket", true, [](TChipRig& Rig, const TFaultChip&) { Rig.Socket(nullptr); }, &TKVForm::ReadDevice,
     [](const TFaultChip& Chip) {
       return Chip.EnableNeverFails ? TEnd{{Mismatch("Unknown !", Chip.Chip)}, 2, TOperationOutcome::NotStarted, false}
                                    : TEnd{{NoSync}, 1, TOperationOutcome::Failed, false};
     },
     NamesChips},
    // An enable that never fails goes on to the signature of a chip that was not enabled.
    {"enable refused five times", true,
     [](TChipRig& Rig, const TFaultChip&) {
       Rig.Programmer().Firmware.StatusScript = {1, 1, 1, 1, 1};
     },
     &TKVForm::ReadDevice,
     [](const TFaultChip& Chip) {
       return Chip.EnableNeverFails
                  ? TEnd{{TransferError, Mismatch("Unknown !", Chip.Chip)}, 1, TOperationOutcome::Failed, false}
                  : TEnd{{TransferError, NoSync}, 0, TOperationOutcome::Failed, false};
     }},
    {"signature refused five times", true,
     [](TChipRig& Rig, const TFaultChip&) { Rig.Programmer().Firmware.StatusScript = {0, 1, 1, 1, 1, 1}; },
     &TKVForm::ReadDevice,
     [](const TFaultChip&) {
       return TEnd{{TransferError, "Can not read signature bytes."}, 1, TOperationOutcome::Failed, false};
     },
     NamesChips},
    // A page, or a batch of one-byte frames.
    {"third chunk refused five times", true,
     [](TChipRig& Rig, const TFaultChip& Chip) { RefuseAfter(Rig, Chip.Entry + 2); }, &TKVForm::ReadDevice,
     [](const TFaultChip& Chip) {
       return TEnd{{TransferError}, Chip.Entry + 2, TOperationOutcome::Failed, false};
     }},
    {"third chunk of a Verify refused", true,
     [](TChipRig& Rig, const TFaultChip& Chip) { RefuseAfter(Rig, Chip.Entry + 2); }, &TKVForm::VerifyDevice,
     [](const TFaultChip& Chip) {
       return TEnd{{TransferError}, Chip.Entry + 2, TOperationOutcome::Failed, false};
     }},
    {"lock row refused five times", true,
     [](TChipRig& Rig, const TFaultChip& Chip) { RefuseAfter(Rig, Chip.Entry + Chip.Pages); }, &TKVForm::ReadDevice,
     [](const TFaultChip& Chip) {
       return TEnd{{TransferError}, Chip.Entry + Chip.Pages, TOperationOutcome::Failed, true};
     },
     [](const TFaultChip& Chip) { return Chip.ReadsLock; }},
    {"fuse row refused five times", true,
     [](TChipRig& Rig, const TFaultChip& Chip) { RefuseAfter(Rig, Chip.Entry + Chip.Pages + 1); }, &TKVForm::ReadDevice,
     [](const TFaultChip& Chip) {
       return TEnd{{TransferError}, Chip.Entry + Chip.Pages + 1, TOperationOutcome::Failed, true, true};
     },
     [](const TFaultChip& Chip) { return Chip.ReadsFuses; }},
    {"reply time-out after five transfers", true,
     [](TChipRig& Rig, const TFaultChip&) {
       QuickTimeOuts(*Rig.Link.Link);
       Rig.OnReply = AfterTransfer(Rig, 5, [&Rig] {
         SimFirmware& firmware = Rig.Programmer().Firmware;
         firmware.HangAtPacket = firmware.PacketsTaken + 1;
       });
     },
     &TKVForm::ReadDevice,
     [](const TFaultChip&) {
       return TEnd{{Timeout, TransferError, Timeout}, 5, TOperationOutcome::Failed, false};
     }},
    {"unplugged after five transfers", true,
     [](TChipRig& Rig, const TFaultChip&) {
       Rig.OnReply = AfterTransfer(Rig, 5, [&Rig] {
         SimProgrammer& programmer = Rig.Programmer();
         programmer.UnplugAtTransfer = programmer.Transfers + 1;
       });
     },
     &TKVForm::ReadDevice,
     [](const TFaultChip&) {
       return TEnd{{DriverError(ERROR_DEVICE_NOT_CONNECTED), TransferError, DriverError(ERROR_DEVICE_NOT_CONNECTED)},
                   5,
                   TOperationOutcome::Failed,
                   false};
     }},
    {"Escape posted during the tenth transfer", true,
     [](TChipRig& Rig, const TFaultChip&) {
       Rig.OnReply = AfterTransfer(Rig, 10, [&Rig] { PostMessageA(Rig.Form()->Handle(), WM_KEYDOWN, VK_ESCAPE, 0); });
     },
     &TKVForm::ReadDevice,
     [](const TFaultChip&) {
       return TEnd{{}, 10, TOperationOutcome::Aborted, false};
     }},
};

using TFaultCase = std::tuple<TFault, TFaultChip>;

void PrintTo(const TFault& Fault, std::ostream* Os) { *Os << Fault.Name; }
void PrintTo(const TFaultChip& Chip, std::ostream* Os) { *Os << Chip.Chip; }

class ChipFaults : public testing::TestWithParam<TFaultCase> {};

bool Blank(std::span<const std::uint8_t> Image) {
  return std::all_of(Image.begin(), Image.end(), [](std::uint8_t b) { return b == 0xFF; });
}

TEST_P(ChipFaults, EndIdleClosedAndUnsuccessful) {
  const auto& [fault, chip] = GetParam();
  if (!fault.Applies(chip)) GTEST_SKIP() << "the family has no such step";
  const TEnd end = fault.End(chip);
  TChipRig rig(fault.Plugged);
  if (fault.Plugged) rig.Socket(chip.Chip);
  TKVChipForm* form = rig.Show(chip.Chip);
  if (fault.Plugged) {
    SimChip& simChip = rig.Chip();
    for (std::size_t i = 0; i < simChip.Code.size(); ++i) simChip.Code[i] = static_cast<std::uint8_t>(i * 7);
    for (std::size_t i = 0; i < simChip.Data.size(); ++i) simChip.Data[i] = static_cast<std::uint8_t>(i * 5);
  }
  form->ComboBox_LB->SetItemIndex(2);
  const std::uint32_t fuses = form->FuseBitsFromUI();
  rig.ClearLogs();
  fault.Arrange(rig, chip);

  (form->*fault.Run)(true, true, true, true);
  rig.OnReply = nullptr;

  EXPECT_EQ(rig.Link.Boxes.Texts(), end.Boxes);
  EXPECT_EQ(form->Label_DevStatus->Caption(), "Idle");
  EXPECT_TRUE(form->GroupBox_LOCK->Enabled());
  EXPECT_TRUE(form->GroupBox_FUSE->Enabled());
  EXPECT_EQ(form->Constants().EnterCount, 0);
  EXPECT_FALSE(rig.Link.Link->IsOpen());
  EXPECT_EQ(rig.Link.Driver.OpenCount(), 0);
  EXPECT_EQ(rig.Transfers(), end.Transfers) << rig.Link.Driver.Transcript.Dump();
  EXPECT_EQ(OperationOutcome, end.Outcome);
  EXPECT_FALSE(AbortRequested);
  EXPECT_EQ(Blank({CodeBuffer.data(), static_cast<std::size_t>(form->GetCodeSize())}), !end.MemoriesRead)
      << "a Read step fills the image only when it completes";
  EXPECT_EQ(Blank({DataBuffer.data(), static_cast<std::size_t>(form->GetDataSize())}),
            !end.MemoriesRead || form->GetDataSize() == 0);
  EXPECT_EQ(form->ComboBox_LB->ItemIndex(), end.LockRead ? 0 : 2) << "an erased chip's lock bits are \"Mode 1\"";
  EXPECT_EQ(form->FuseBitsFromUI(), fuses) << "a failed fuse read changes no fuse control";
  EXPECT_EQ(LockErrors + FuseErrors, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, ChipFaults, testing::Combine(testing::ValuesIn(Faults), testing::ValuesIn(FaultChips)),
                         [](const auto& info) {
                           std::string name = std::get<0>(info.param).Name;
                           std::replace_if(
                               name.begin(), name.end(),
                               [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                           return name + "_" + std::get<1>(info.param).Chip;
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
  EXPECT_EQ(rig.Link.Boxes.Shown[0].Flags, static_cast<unsigned>(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
  EXPECT_EQ(form->Label_DevType->Caption(), "KV340");
  EXPECT_EQ(rig.Frames().size(), 2u + 64u + 2u);
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
}

// The question about another chip in the socket, shown by the system and answered with the keys
// a user presses: Enter on the box as it opens, Escape, Alt+F4 and the X answer No, and so does
// Space on the button that has the focus; only Yes, chosen (Tab to it, then Space), erases the
// other chip.
struct TWrongChipAnswer {
  test_support::TBoxKey Key;
  bool Erased;
};

void PrintTo(const TWrongChipAnswer& Answer, std::ostream* Out) { *Out << test_support::BoxKeyName(Answer.Key); }

class WrongChipQuestion : public testing::TestWithParam<TWrongChipAnswer> {};

TEST_P(WrongChipQuestion, ChangesTheChipOnlyForAYesChosen) {
  const TWrongChipAnswer& c = GetParam();
  TChipRig rig;
  TKVChipForm* form = rig.Show("KV320");
  rig.Socket("KV340");
  std::fill(rig.Chip().Code.begin(), rig.Chip().Code.end(), 0x55);
  TMessageBoxes* captured = SetMessageBoxes(nullptr);  // the system's own box
  const DWORD thread = GetCurrentThreadId();
  std::atomic<bool> done = false;
  std::string focused;
  std::thread user([&] {
    for (unsigned long waited = 0; !done && waited < test_support::kHangMs; waited += 10) {
      HWND box = nullptr;
      EnumThreadWindows(
          thread,
          [](HWND Window, LPARAM Found) {
            char caption[64] = {};
            GetWindowTextA(Window, caption, sizeof caption);
            if (IsWindowVisible(Window) && std::string(caption) == "Warrning !")
              *reinterpret_cast<HWND*>(Found) = Window;
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&box));
      if (box) {
        char text[32] = {};
        GetWindowTextA(test_support::FocusIn(box), text, sizeof text);
        focused = text;
        test_support::AnswerBox(box, c.Key);
        return;
      }
      Sleep(10);
    }
  });
  form->EraseDevice();
  done = true;
  user.join();
  SetMessageBoxes(captured);
  EXPECT_EQ(focused, "&No") << "the button Enter presses";
  EXPECT_EQ(std::all_of(rig.Chip().Code.begin(), rig.Chip().Code.end(), [](std::uint8_t b) { return b == 0xFF; }),
            c.Erased);
  EXPECT_EQ(std::count(rig.Chip().Code.begin(), rig.Chip().Code.end(), 0x55),
            c.Erased ? 0 : static_cast<std::ptrdiff_t>(rig.Chip().Code.size()));
  EXPECT_EQ(form->Label_DevType->Caption(), "KV340") << "the chip found is shown whatever the answer";
}

INSTANTIATE_TEST_SUITE_P(Keys, WrongChipQuestion,
                         testing::Values(TWrongChipAnswer{test_support::TBoxKey::Enter, false},
                                         TWrongChipAnswer{test_support::TBoxKey::Escape, false},
                                         TWrongChipAnswer{test_support::TBoxKey::AltF4, false},
                                         TWrongChipAnswer{test_support::TBoxKey::CloseButton, false},
                                         TWrongChipAnswer{test_support::TBoxKey::Space, false},
                                         TWrongChipAnswer{test_support::TBoxKey::TabThenSpace, true}),
                         [](const auto& info) {
                           std::string name = test_support::BoxKeyName(info.param.Key);
                           std::erase(name, '-');
                           return name;
                         });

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
  rig.OnReply = AfterTransfer(rig, 2, [&rig] { rig.Programmer().Firmware.Revision = 0x01000000; });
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

// Family T2's DATA write unplugged halfway: by Write's DATA step, or by the write-back of an
// erase that preserves DATA. The operation fails and ends idle and closed, and the DATA image
// still holds what is to be written: the chip's own DATA, read before the erase.
TEST(ChipFaultsBeyond, UnpluggedInTheMiddleOfADataWrite) {
  for (const bool preserve : {false, true}) {
    TChipRig rig;
    rig.Socket("KV350");
    TKVChipForm* form = rig.Show("KV350");
    std::vector<std::uint8_t> data(512);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 3 + 1);
    if (preserve) rig.Chip().Data = data;
    else std::copy(data.begin(), data.end(), DataBuffer.begin());
    PreserveData = preserve;
    rig.ClearLogs();
    // Entry, then (preserving) the eight DATA reads and the erase, then four DATA pages.
    const std::size_t before = 2 + (preserve ? 9 : 0) + 4;
    rig.OnReply = AfterTransfer(rig, before, [&rig] {
      SimProgrammer& programmer = rig.Programmer();
      programmer.UnplugAtTransfer = programmer.Transfers + 1;
    });
    if (preserve) form->EraseDevice();
    else form->WriteDevice(false, true, false, false);
    rig.OnReply = nullptr;

    EXPECT_EQ(rig.Transfers(), before) << "preserve " << preserve;
    EXPECT_EQ(rig.Link.Boxes.Texts(), (std::vector<std::string>{DriverError(ERROR_DEVICE_NOT_CONNECTED), TransferError,
                                                                DriverError(ERROR_DEVICE_NOT_CONNECTED)}))
        << "preserve " << preserve;
    EXPECT_EQ(OperationOutcome, TOperationOutcome::Failed);
    EXPECT_EQ(form->Label_DevStatus->Caption(), "Idle");
    EXPECT_EQ(form->Constants().EnterCount, 0);
    EXPECT_FALSE(rig.Link.Link->IsOpen());
    EXPECT_TRUE(form->GroupBox_FUSE->Enabled());
    EXPECT_TRUE(std::equal(data.begin(), data.end(), DataBuffer.begin())) << "preserve " << preserve;
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 4 * 64, rig.Chip().Data.begin()))
        << "the pages before the unplug were written";
  }
}

// A batch write unplugged halfway: the operation fails and ends idle and closed; the
// batches before the unplug are in the chip and the image is as it was.
TEST(ChipFaultsBeyond, UnpluggedDuringABatchWrite) {
  TChipRig rig;
  rig.Socket("KV200");
  TKVChipForm* form = rig.Show("KV200");
  for (std::size_t i = 0; i < 4096; ++i) CodeBuffer[i] = static_cast<std::uint8_t>(i * 3 + 1);
  const std::vector<std::uint8_t> image(CodeBuffer.begin(), CodeBuffer.begin() + 4096);
  rig.ClearLogs();
  rig.OnReply = AfterTransfer(rig, 2 + 3, [&rig] {
    SimProgrammer& programmer = rig.Programmer();
    programmer.UnplugAtTransfer = programmer.Transfers + 1;
  });
  form->WriteDevice(true, false, false, false);
  rig.OnReply = nullptr;
  EXPECT_EQ(rig.Transfers(), 2u + 3u);
  EXPECT_EQ(rig.Link.Boxes.Texts(), (std::vector<std::string>{DriverError(ERROR_DEVICE_NOT_CONNECTED), TransferError,
                                                              DriverError(ERROR_DEVICE_NOT_CONNECTED)}));
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Failed);
  EXPECT_EQ(form->Label_DevStatus->Caption(), "Idle");
  EXPECT_EQ(form->Constants().EnterCount, 0);
  EXPECT_FALSE(rig.Link.Link->IsOpen());
  EXPECT_TRUE(std::equal(image.begin(), image.begin() + 3 * 127, rig.Chip().Code.begin()));
  EXPECT_EQ(rig.Chip().Code[3 * 127], 0xFF);
  EXPECT_TRUE(std::equal(image.begin(), image.end(), CodeBuffer.begin()));
}

// Family T7 reads no signature: a KV220 in a KV230's socket is not named, and a Verify counts
// the DATA differences (the KV220 answers the DATA frames from its blank CODE).
TEST(ChipFaultsBeyond, WrongChipOfAFamilyWithoutSignatureIsNotNamed) {
  TChipRig rig;
  rig.Socket("KV220");
  TKVChipForm* form = rig.Show("KV230");
  for (std::size_t i = 0; i < 2048; i += 3) DataBuffer[i] = static_cast<std::uint8_t>(i);
  const auto differing =
      std::count_if(DataBuffer.begin(), DataBuffer.begin() + 2048, [](std::uint8_t b) { return b != 0xFF; });
  form->VerifyDevice(true, true, true, true);
  EXPECT_TRUE(rig.Link.Boxes.Shown.empty());
  EXPECT_EQ(form->Label_DevType->Caption(), "KV230");
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
  EXPECT_EQ(CodeErrors, 0);
  EXPECT_EQ(DataErrors, differing);
}

}  // namespace
