// The chip-form frame on KV320 forms in the test host: showing, docking, reopening and
// closing, the images and the INI file, the buffer operations, the Escape hook, progress
// and status per frame, and frame parameters T1 does not use, on a test family's rows.
#include "KV320.h"
#include "Spin.h"
#include "StdCtrls.h"
#include "ZqFormPlacement.h"
#include "chip_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

// A test family: T1's rows, with the enable judged by the transfer alone, the signature
// from the chip table, the [07 02] packet and a frame after the erase's settle packet.
class TForm_KVTEST : public TKVChipForm {
  CLASSLIB_CLASS(TForm_KVTEST, TKVChipForm)
  explicit TForm_KVTEST(TComponent* Owner);
};
CLASSLIB_IMPLEMENT(TForm_KVTEST)

namespace {

const TKVFrame AfterSettleRows[] = {{{0xAA, 0x55, 0xE1, 0x00, 0x00}, 5, false, 5, 0, 9}};

const TKVFamily& TestFamily() {
  static const TKVFamily family = [] {
    TKVFamily f = FamilyT1;
    f.EnableRule = TKVEnableRule::TransferResult;
    f.SignatureSource = TKVSignatureSource::ChipTable;
    f.FamilyInit = true;
    f.AfterSettle = AfterSettleRows;
    return f;
  }();
  return family;
}

TKVChipForm* Form_KVTEST = nullptr;
TChipConstants TestConstants = MemberConstants(FamilyT1, "KV320");
const TKVChipUnit TestUnit{TestFamily(), TestConstants, Form_KVTEST, &MakeChipForm<TForm_KVTEST>};

bool All(std::span<const std::uint8_t> bytes, std::uint8_t value) {
  return std::all_of(bytes.begin(), bytes.end(), [=](std::uint8_t b) { return b == value; });
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ChipFrame : public testing::Test {
 protected:
  TChipRig Rig;
};

// ---- Texts shown whole --------------------------------------------------------------------------

// The label shows the text whole: the size the text asks for (at the label's width, when it
// wraps) fits the label, and the label lies inside what holds it.
void ExpectWhole(TLabel* Label, const std::string& Text, const std::string& Chip) {
  Label->SetCaption(Text);
  int width = Label->Width(), height = Label->Height();
  Label->CanAutoSize(width, height);
  EXPECT_LE(width, Label->Width()) << Chip << ": " << Text;
  EXPECT_LE(height, Label->Height()) << Chip << ": " << Text;
  const RECT room = Label->Parent()->ClientRect();
  EXPECT_LE(Label->Left() + Label->Width(), room.right) << Chip << ": " << Label->Name();
  EXPECT_LE(Label->Top() + Label->Height(), room.bottom) << Chip << ": " << Label->Name();
}

// Every text a chip form's labels show, in every chip's form: the status of each step, the
// hint of each lock mode, the sizes and the chip found. Bold "Programming LOCKs" and its
// like ran past the status label's 96 pixels, and KV270's hint of mode 2 past the four lines
// of its label.
TEST_F(ChipFrame, EveryStatusTextHintAndSizeIsShownWhole) {
  for (const TUnitRef& unit : ChipUnits()) {
    TKVChipForm* form = Rig.Show(unit.Name);
    const TKVFamily& family = form->Family();
    std::vector<std::string> statuses{"Idle", "Erasing..."};
    for (const TKVStatusTexts* step :
         {&family.Code.Status, &family.Data.Status, &family.Lock.Status, &family.Fuse.Status})
      for (const char* text : {step->Read, step->Verify, step->Write})
        if (text) statuses.push_back(text);
    for (const std::string& text : statuses) ExpectWhole(form->Label_DevStatus, text, unit.Name);
    for (const TKVLockMode& mode : family.LockModes) ExpectWhole(form->Label_LockHint, mode.Hint, unit.Name);
    for (const std::string& type : {std::string(unit.Name), std::string("Unknown !")})
      ExpectWhole(form->Label_DevType, type, unit.Name);
    ExpectWhole(form->Label_ProgMemSize, std::to_string(unit.Constants.CodeSize >> 10) + " K", unit.Name);
    ExpectWhole(form->Label_EEPROMSize, std::to_string(unit.Constants.DataSize) + " Bytes", unit.Name);
    // The labels of the form's head lie clear of each other.
    std::vector<TControl*> head;
    for (int i = 0; i < form->KsqPanel1->ControlCount(); ++i)
      if (dynamic_cast<TLabel*>(form->KsqPanel1->Controls(i))) head.push_back(form->KsqPanel1->Controls(i));
    for (size_t i = 0; i < head.size(); ++i)
      for (size_t j = i + 1; j < head.size(); ++j) {
        RECT both;
        const RECT a = head[i]->BoundsRect(), b = head[j]->BoundsRect();
        EXPECT_FALSE(IntersectRect(&both, &a, &b)) << unit.Name << ": " << head[i]->Name() << ", " << head[j]->Name();
      }
  }
}

// ---- Life cycle ------------------------------------------------------------------------------

TEST_F(ChipFrame, ShownFormIsDockedCurrentAndNamed) {
  TKVChipForm* form = Rig.Show("KV320");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(CurrentChipForm, form);
  EXPECT_EQ(form, Form_KV320);
  EXPECT_EQ(form->Parent(), Rig.Host.get());
  EXPECT_EQ(form->Left(), 8);
  EXPECT_EQ(form->Top(), 8);
  EXPECT_EQ(form->ClientWidth(), 372);
  EXPECT_EQ(form->ClientHeight(), 374);
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
  EXPECT_EQ(GetTopWindow(Rig.Host->Handle()), form->Handle()) << "over the host's other controls";
  EXPECT_EQ(form->GetFormHandle(), form->Handle());
  EXPECT_EQ(Rig.Host->StatusPanelText(0), " Device: KV320");
  EXPECT_TRUE(Rig.Host->Gauge->Visible());
  EXPECT_TRUE(Rig.Host->Label_PROGRESS->Visible());
  EXPECT_EQ(form->Label_ProgMemSize->Caption(), "2 K");
  EXPECT_EQ(form->Label_EEPROMSize->Caption(), "0 Bytes");
  EXPECT_EQ(form->Label_DevStatus->Caption(), "Idle");
  EXPECT_EQ(form->Label_DevType->Caption(), "Unknown");
  EXPECT_EQ(form->ComboBox_LB->Items()->Count(), static_cast<int>(form->Family().LockModes.size()));
  EXPECT_EQ(form->ComboBox_LB->ItemIndex(), 0);
  EXPECT_EQ(form->Label_LockHint->Caption(), "No program lock features.");
  EXPECT_EQ(form->ZqFormStorage->AppStorage(), Rig.Host->ZqAppIniFileStorage);
  EXPECT_EQ(form->ZqFormStorage->AppStoragePath(), "Form_KV320\\");
  EXPECT_EQ(Spin(form)->MaxLength(), 3);
  EXPECT_EQ(Spin(form)->MaxValue(), 255);
}

// The first show fills all four images whole, whatever the chip's sizes; a form made again
// by the reopen step keeps them and replaces the earlier form object.
TEST_F(ChipFrame, FirstShowErasesTheImagesAndAReopenKeepsThem) {
  EXPECT_TRUE(All(CodeBuffer, 0x00));
  TKVChipForm* first = Rig.Show("KV320");
  EXPECT_TRUE(All(CodeBuffer, 0xFF));
  EXPECT_TRUE(All(CodeReadBuffer, 0xFF));
  EXPECT_TRUE(All(DataBuffer, 0xFF));
  EXPECT_TRUE(All(DataReadBuffer, 0xFF));
  EXPECT_TRUE(KV320::ChipConstants.Shown);

  CodeBuffer[100] = 0x12;
  CodeBuffer[900000] = 0x34;
  DataBuffer[7] = 0x56;
  first->ComboBox_LB->SetItemIndex(2);
  const int forms = Screen->FormCount();
  const HWND firstWindow = first->Handle();
  TKVChipForm* second = Rig.Show("KV320");
  EXPECT_FALSE(IsWindow(firstWindow));
  EXPECT_EQ(Screen->FormCount(), forms) << "the earlier form object is gone";
  EXPECT_EQ(CurrentChipForm, second);
  EXPECT_EQ(CodeBuffer[100], 0x12);
  EXPECT_EQ(CodeBuffer[900000], 0x34);
  EXPECT_EQ(DataBuffer[7], 0x56);
  EXPECT_EQ(second->ComboBox_LB->ItemIndex(), 0) << "the stored defaults, not the earlier form's";
  EXPECT_EQ(second->Label_LockHint->Caption(), "") << "the first-show step does not run again";
  EXPECT_EQ(second->Label_ProgMemSize->Caption(), "2 K");
}

// Choosing another chip closes the form (clearing its mark) and the next chip's first show
// erases the images again.
TEST_F(ChipFrame, AnotherChipErasesTheImages) {
  TKVChipForm* first = Rig.Show("KV320");
  CodeBuffer[10] = 0x00;
  first->Close();
  EXPECT_FALSE(KV320::ChipConstants.Shown);
  Rig.Link.Pump();
  EXPECT_EQ(Form_KV320, nullptr) << "closed forms are freed";
  CurrentChipForm = nullptr;
  TKVChipForm* second = Rig.Show("KV330");
  EXPECT_EQ(CodeBuffer[10], 0xFF);
  EXPECT_EQ(Rig.Host->StatusPanelText(0), " Device: KV330");
  EXPECT_EQ(second->Constants().ChipName, "KV330");
}

TEST_F(ChipFrame, SettingsFileHoldsOnlyTheFormVersion) {
  TKVChipForm* form = Rig.Show("KV320");
  form->ReadDevice(true, true, true, true);
  form->Close();
  Rig.Link.Pump();
  Rig.Host.reset();  // the store writes its file when it goes
  EXPECT_EQ(FileText(Rig.IniFile), "[Form_KV320]\r\nFormVersion=0\r\n\r\n");
}

// ---- Buffers ---------------------------------------------------------------------------------

TEST_F(ChipFrame, BufferOperationsTouchOnlyTheChipsSize) {
  TKVChipForm* form = Rig.Show("KV320");
  CodeBuffer.fill(0x11);
  DataBuffer.fill(0x22);
  form->RandomizeCodeBuffer();
  EXPECT_GT(std::count_if(CodeBuffer.begin(), CodeBuffer.begin() + 2048, [](std::uint8_t b) { return b != 0x11; }),
            1900);
  EXPECT_TRUE(All({CodeBuffer.data() + 2048, CodeBuffer.size() - 2048}, 0x11));
  form->ClearCodeBuffer();
  EXPECT_TRUE(All({CodeBuffer.data(), 2048}, 0xFF));
  EXPECT_TRUE(All({CodeBuffer.data() + 2048, CodeBuffer.size() - 2048}, 0x11));
  form->RandomizeDataBuffer();
  form->ClearDataBuffer();
  EXPECT_TRUE(All(DataBuffer, 0x22)) << "a chip without DATA leaves the DATA image alone";
  EXPECT_EQ(form->GetCodeSize(), 2048);
  EXPECT_EQ(form->GetDataSize(), 0);
  EXPECT_EQ(form->GetCodeBuffer(), CodeBuffer.data());
  EXPECT_EQ(form->GetDataBuffer(), DataBuffer.data());
}

// ---- Abort hook ------------------------------------------------------------------------------

TEST_F(ChipFrame, EscapeSetsTheAbortFlagWhichTheNextOperationForgets) {
  TKVChipForm* form = Rig.Show("KV320");
  PostMessageA(form->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
  Rig.Link.Pump();
  EXPECT_TRUE(AbortRequested);
  PostMessageA(form->Handle(), WM_KEYDOWN, 'A', 0);
  AbortRequested = false;
  Rig.Link.Pump();
  EXPECT_FALSE(AbortRequested) << "only Escape";
  AbortRequested = true;
  form->ReadDevice(true, false, false, false);
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
  EXPECT_EQ(Rig.Frames().size(), 2u + 64u);
  EXPECT_FALSE(AbortRequested);
}

// ---- Progress and status ---------------------------------------------------------------------

struct TStatusRun {
  TKVSelection Select;
  void (TKVForm::*Run)(bool, bool, bool, bool);
  const char* Memory;  // the CODE step's status
  std::vector<std::string> Log;
};

TEST_F(ChipFrame, GaugeAndStatusFollowEachFrameAndEndIdle) {
  TKVChipForm* form = Rig.Show("KV320");
  CodeBuffer.fill(0x00);  // the Write skips no page; the Read and Verify find it in the chip
  const TStatusRun runs[] = {
      {{true, true, true, true},
       &TKVForm::WriteDevice,
       "Programming FLASH",
       {"Idle", "Programming FLASH", "Programming EEPROM", "Programming FUSEs", "Programming LOCKs"}},
      {{true, true, true, true},
       &TKVForm::ReadDevice,
       "Reading FLASH",
       {"Idle", "Reading FLASH", "Reading LOCKs", "Reading FUSEs"}},
      {{true, true, true, true},
       &TKVForm::VerifyDevice,
       "Verifying FLASH",
       {"Idle", "Verifying FLASH", "Verifying LOCKs", "Verifying FUSEs"}},
  };
  for (const TStatusRun& run : runs) {
    Rig.ClearLogs();
    Rig.LogStatus();
    (form->*run.Run)(run.Select.Code, run.Select.Data, run.Select.Lock, run.Select.Fuse);
    ASSERT_EQ(Rig.Samples.size(), 2u + 64u + 2u) << run.Memory;
    for (int k = 0; k < 64; ++k) {
      const TFrameSample& s = Rig.Samples[2 + k];
      EXPECT_EQ(s.Status, run.Memory);
      EXPECT_EQ(s.GaugeMax, 2047);
      EXPECT_EQ(s.GaugePosition, 32 * k) << run.Memory << " page " << k;
    }
    EXPECT_EQ(Rig.StatusLog, run.Log);
    EXPECT_EQ(form->Label_DevStatus->Caption(), "Idle");
    EXPECT_EQ(Rig.Host->Gauge->Position(), 0);
  }
  EXPECT_EQ(Rig.Host->StatusPanelText(2), " HW:  Quillon prog - 8051   v02.07.00.00");
}

TEST_F(ChipFrame, EraseShowsItsStatusAndTheNestedSteps) {
  TKVChipForm* form = Rig.Show("KV320");
  Rig.ClearLogs();
  Rig.LogStatus();
  form->EraseDevice();
  EXPECT_EQ(Rig.StatusLog, (std::vector<std::string>{"Idle", "Erasing..."}));
  PreserveData = true;
  Rig.ClearLogs();
  Rig.LogStatus();
  form->EraseDevice();
  // The nested Read ends with "Idle" before the erase frame, the nested Write shows its DATA
  // step and ends with "Idle" before the outer level leaves.
  EXPECT_EQ(Rig.StatusLog, (std::vector<std::string>{"Idle", "Erasing...", "Idle", "Programming EEPROM", "Idle"}));
  EXPECT_EQ(form->Label_DevStatus->Caption(), "Idle");
}

// ---- Busy forms ------------------------------------------------------------------------------

// Neither the reopen step nor a close frees a form under its own operation; the close
// aborts it and the form goes when it has returned.
TEST_F(ChipFrame, NoFormIsFreedWhileItsOperationRuns) {
  TKVChipForm* form = Rig.Show("KV320");
  int replies = 0;
  Rig.OnReply = [&] {
    if (++replies != 40) return;
    KV320::ShowChipForm();
    EXPECT_EQ(Form_KV320, form);
    form->ReadDevice(true, true, true, true);  // a second operation does not start inside
    form->Close();
  };
  form->ReadDevice(true, true, true, true);
  Rig.OnReply = nullptr;
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Aborted);
  EXPECT_EQ(Rig.Frames().size(), Rig.Samples.size());
  EXPECT_LT(Rig.Frames().size(), 2u + 64u);
  EXPECT_FALSE(KV320::ChipConstants.Shown);
  Rig.Link.Pump();
  EXPECT_EQ(Form_KV320, nullptr);
  EXPECT_EQ(CurrentChipForm, nullptr);
}

// ---- Frame parameters on a test family ---------------------------------------------------------

class TestFamilyFrame : public ChipFrame {
 protected:
  TKVChipForm* Form = nullptr;
  void SetUp() override {
    TestConstants.Shown = false;
    TestConstants.EnterCount = 0;
    Rig.Host->SelectChip("KV320");
    ShowChipForm(TestUnit);
    Form = Form_KVTEST;
    ASSERT_NE(Form, nullptr);
    Rig.ClearLogs();
  }
  void TearDown() override { delete Form_KVTEST; }
};

// An empty socket answers 0xFF: the enable passes on the transfer alone, and the chip table
// names the chip without a signature frame.
TEST_F(TestFamilyFrame, EnableByTransferAndSignatureFromTheTable) {
  Rig.Socket(nullptr);
  Form->ReadDevice(false, false, false, false);
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
  EXPECT_EQ(Rig.Frames(), (std::vector<TBytes>{{0xAA, 0x55, 0xAC, 0x53}}));
  EXPECT_EQ(Form->Label_DevType->Caption(), "KV320");
  EXPECT_TRUE(Rig.Link.Boxes.Shown.empty());
  const std::vector<TBytes> packets = Rig.ProgPackets();
  const auto mode = std::find(packets.begin(), packets.end(), TBytes{0x01, 0x03});
  ASSERT_NE(mode, packets.end());
  EXPECT_EQ(*(mode + 1), (TBytes{0x07, 0x02}));
  EXPECT_EQ(*(mode + 2), (TBytes{0x0E, 0x14}));
}

TEST_F(TestFamilyFrame, FramesAfterTheSettlePacket) {
  Form->EraseDevice();
  EXPECT_EQ(Rig.Frames(),
            (std::vector<TBytes>{{0xAA, 0x55, 0xAC, 0x53}, {0xAA, 0x55, 0x8A}, {0xAA, 0x55, 0xE1, 0x00, 0x00}}));
  const std::vector<TBytes> packets = Rig.ProgPackets();
  const auto settle = std::find(packets.begin(), packets.end(), TBytes{0x0E, 0x32});
  ASSERT_NE(settle, packets.end());
  EXPECT_EQ(*(settle + 1), (TBytes{0x02, 0x05, 0x00, 0x00, 0x00, 0x09, 0x00}));
  EXPECT_EQ(Rig.Waits().back(), 9);
}

}  // namespace

TForm_KVTEST::TForm_KVTEST(TComponent* Owner) : TKVChipForm(Owner, TestUnit) {}
