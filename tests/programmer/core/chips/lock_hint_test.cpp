// Lock bits that name none of a chip's modes, on every family that reads its lock bits, over
// the simulated chip: which lock bytes name no mode, and how long the hint saying so stays.
#include "chip_rig.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// ---- Lock bytes, one per bit ----------------------------------------------------------------

// T1 and T2 read a byte per lock bit: 0xFF is 1 and 0x00 is 0, and a byte that is neither is
// no bit at all, so the bytes name no mode (a KV350 holding 12 34 read as "Mode 3").
class LockBytes : public testing::TestWithParam<const char*> {
 protected:
  TChipRig Rig;
  TKVChipForm* Form = nullptr;

  void SetUp() override {
    Rig.Socket(GetParam());
    Form = Rig.Show(GetParam());
    ASSERT_NE(Form, nullptr);
  }
};

TEST_P(LockBytes, OnlyBytesOf0x00And0xFFNameAMode) {
  const struct {
    TBytes Lock;
    int Selects;  // -1: the selection stays and the hint says the bytes name no mode
  } cases[] = {
      {{0xFF, 0xFF}, 0},  {{0x00, 0xFF}, 1},  {{0x00, 0x00}, 2},  {{0xFF, 0x00}, -1}, {{0x12, 0x34}, -1},
      {{0x00, 0x34}, -1}, {{0x80, 0xFF}, -1}, {{0xFF, 0xFE}, -1}, {{0x01, 0x00}, -1},
  };
  for (const auto& c : cases) {
    const testing::Message bytes = testing::Message() << std::hex << int{c.Lock[0]} << " " << int{c.Lock[1]};
    Rig.Chip().Lock = c.Lock;
    const int before = c.Selects < 0 ? 2 : (c.Selects + 1) % 3;
    Form->ComboBox_LB->SetItemIndex(before);
    Form->Label_LockHint->SetCaption("");
    Form->ReadDevice(false, false, true, false);
    EXPECT_EQ(OperationOutcome, TOperationOutcome::Done) << bytes;
    EXPECT_EQ(Form->ComboBox_LB->ItemIndex(), c.Selects < 0 ? before : c.Selects) << bytes;
    EXPECT_EQ(Form->Label_LockHint->Caption(),
              c.Selects < 0 ? LockBitsOfNoModeText : Form->Family().LockModes[c.Selects].Hint)
        << bytes;
    Form->VerifyDevice(false, false, true, false);
    EXPECT_EQ(LockErrors, c.Selects < 0 ? 1 : 0) << bytes;
  }
}

INSTANTIATE_TEST_SUITE_P(Chips, LockBytes, testing::Values("KV320", "KV350", "KV360"),
                         [](const testing::TestParamInfo<const char*>& Info) { return std::string(Info.param); });

// ---- The hint that the chip's lock bits name no mode ----------------------------------------

// A chip of each family that reads its lock bits, and lock bytes of it that name no mode.
struct THintChip {
  const char* Chip;
  TBytes NoMode;
};

void PrintTo(const THintChip& Chip, std::ostream* Os) { *Os << Chip.Chip; }

const THintChip HintChips[] = {
    {"KV320", {0xFF, 0x00}}, {"KV350", {0x12, 0x34}}, {"KV300", {0xFD}}, {"KV250", {0xFD}},
    {"KV200", {0xF7}},       {"KV270", {0xF7}},       {"KV240", {0xFB}},
};

// What the user does next, after a Read found lock bits that name no mode.
struct TNextStep {
  const char* Name;
  void (*Run)(TChipRig& Rig, TKVChipForm* Form);
  bool HintGoes;  // the chip's lock bits no longer pass for naming no mode
};

void EraseTheChipsLock(TChipRig& Rig) { std::ranges::fill(Rig.Chip().Lock, 0xFF); }

// Refuses the first transfer after the enable and signature ones, on every try.
void RefuseTheFirstRow(TChipRig& Rig) {
  auto& script = Rig.Programmer().Firmware.StatusScript;
  script.assign(2, 0);
  script.insert(script.end(), 5, 1);
}

const TNextStep NextSteps[] = {
    {"Write of the fuses alone", [](TChipRig&, TKVChipForm* Form) { Form->WriteDevice(false, false, false, true); },
     false},
    {"Verify of the same lock bits",
     [](TChipRig&, TKVChipForm* Form) { Form->VerifyDevice(false, false, true, false); }, false},
    {"Write of the lock bits the programmer refuses",
     [](TChipRig& Rig, TKVChipForm* Form) {
       RefuseTheFirstRow(Rig);
       Form->WriteDevice(false, false, true, false);
       EXPECT_EQ(OperationOutcome, TOperationOutcome::Failed);
     },
     false},
    {"Write of the lock bits", [](TChipRig&, TKVChipForm* Form) { Form->WriteDevice(false, false, true, false); },
     true},
    {"Write of everything", [](TChipRig&, TKVChipForm* Form) { Form->WriteDevice(true, true, true, true); }, true},
    {"Erase", [](TChipRig&, TKVChipForm* Form) { Form->EraseDevice(); }, true},
    {"Verify of lock bits naming a mode",
     [](TChipRig& Rig, TKVChipForm* Form) {
       EraseTheChipsLock(Rig);
       Form->VerifyDevice(false, false, true, false);
     },
     true},
    {"Read of lock bits naming a mode",
     [](TChipRig& Rig, TKVChipForm* Form) {
       EraseTheChipsLock(Rig);
       Form->ReadDevice(false, false, true, false);
     },
     true},
};

class LockHintOfNoMode : public testing::TestWithParam<THintChip> {
 protected:
  TChipRig Rig;
  TKVChipForm* Form = nullptr;

  void SetUp() override {
    Rig.Socket(GetParam().Chip);
    Form = Rig.Show(GetParam().Chip);
    ASSERT_NE(Form, nullptr);
  }
};

// The hint stays while it holds, and goes, giving way to the hint of the mode shown, once the
// chip's lock bits are written or erased or are read again and name a mode (mode 2 is
// chosen, so that every family sends a lock frame).
TEST_P(LockHintOfNoMode, StaysUntilTheChipsLockBitsNameAMode) {
  for (const TNextStep& step : NextSteps) {
    Rig.Chip().Lock = GetParam().NoMode;
    Form->ComboBox_LB->SetItemIndex(1);
    Form->ReadDevice(false, false, true, false);
    ASSERT_EQ(Form->Label_LockHint->Caption(), LockBitsOfNoModeText) << step.Name;
    step.Run(Rig, Form);
    const int shown = Form->ComboBox_LB->ItemIndex();
    ASSERT_GE(shown, 0) << step.Name;
    EXPECT_EQ(Form->Label_LockHint->Caption(),
              step.HintGoes ? Form->Family().LockModes[shown].Hint : LockBitsOfNoModeText)
        << step.Name;
  }
}

INSTANTIATE_TEST_SUITE_P(Chips, LockHintOfNoMode, testing::ValuesIn(HintChips),
                         [](const testing::TestParamInfo<THintChip>& Info) { return std::string(Info.param.Chip); });

}  // namespace
