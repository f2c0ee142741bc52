// Family T1 end to end: what a KV320 form writes is in the simulated chip, what it reads is
// the chip's, Verify counts differences, Erase blanks the chip, and the lock modes and fuse
// settings come back as written.
#include "Spin.h"
#include "chip_rig.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class T1EndToEnd : public testing::Test {
 protected:
  TChipRig Rig;
  TKVChipForm* Form = nullptr;
  void SetUp() override { Form = Rig.Show("KV320"); }

  std::vector<std::uint8_t> CodeImage() const { return {CodeBuffer.begin(), CodeBuffer.begin() + 2048}; }
  void Write() {
    Form->EraseDevice();
    Form->WriteDevice(true, true, true, true);
    ASSERT_EQ(OperationOutcome, TOperationOutcome::Done);
  }
  void ExpectCounters(std::int32_t Code, std::int32_t Lock, std::int32_t Fuse) {
    EXPECT_EQ(CodeErrors, Code);
    EXPECT_EQ(DataErrors, 0);
    EXPECT_EQ(LockErrors, Lock);
    EXPECT_EQ(FuseErrors, Fuse);
  }
};

TEST_F(T1EndToEnd, WrittenImageIsTheChipsCodeAndVerifiesClean) {
  FillRandom({CodeBuffer.data(), 2048}, 7);
  std::fill_n(CodeBuffer.begin() + 512, 96, 0xFF);  // three blank pages among them
  Write();
  EXPECT_EQ(Rig.Chip().Code, CodeImage());
  Form->VerifyDevice(true, true, true, true);
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
  ExpectCounters(0, 0, 0);
  EXPECT_TRUE(std::equal(CodeReadBuffer.begin(), CodeReadBuffer.begin() + 2048, CodeBuffer.begin()));

  Rig.Chip().Code[1000] ^= 0x01;
  Form->VerifyDevice(true, true, true, true);
  ExpectCounters(1, 0, 0);
  Rig.Chip().Fuses[3] = ~Rig.Chip().Fuses[3];
  Rig.Chip().Fuses[17] = ~Rig.Chip().Fuses[17];
  Form->VerifyDevice(false, false, false, true);
  ExpectCounters(0, 0, 1);  // one fuse group, however many bits differ
}

TEST_F(T1EndToEnd, ReadFillsTheImageWithTheChipsCode) {
  FillRandom(Rig.Chip().Code, 11);
  CodeBuffer[5000] = 0x5A;  // beyond the chip: untouched
  Form->ReadDevice(true, true, true, true);
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
  EXPECT_EQ(CodeImage(), Rig.Chip().Code);
  EXPECT_EQ(CodeBuffer[5000], 0x5A);
  EXPECT_EQ(Form->Label_DevStatus->Caption(), "Idle");
  EXPECT_EQ(Form->Label_DevType->Caption(), "KV320");
}

TEST_F(T1EndToEnd, EraseBlanksTheChip) {
  FillRandom(Rig.Chip().Code, 3);
  Rig.Chip().Lock = {0x00, 0x00};
  Form->EraseDevice();
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
  EXPECT_EQ(Rig.Chip().Code, std::vector<std::uint8_t>(2048, 0xFF));
  EXPECT_EQ(Rig.Chip().Lock, (std::vector<std::uint8_t>{0xFF, 0xFF}));
}

// Every mode is written, read back into the combo from another item and verified.
TEST_F(T1EndToEnd, LockModesComeBackAsWritten) {
  const std::vector<std::uint8_t> rows[] = {{0xFF, 0xFF}, {0x00, 0xFF}, {0x00, 0x00}};
  for (int mode = 0; mode < 3; ++mode) {
    Form->EraseDevice();
    Form->ComboBox_LB->SetItemIndex(mode);
    Form->WriteDevice(false, false, true, false);
    EXPECT_EQ(Rig.Chip().Lock, rows[mode]);
    Form->VerifyDevice(false, false, true, false);
    ExpectCounters(0, 0, 0);
    Form->ComboBox_LB->SetItemIndex((mode + 1) % 3);
    Form->ReadDevice(false, false, true, false);
    EXPECT_EQ(Form->ComboBox_LB->ItemIndex(), mode) << "Mode " << mode + 1;
    EXPECT_EQ(Form->Label_LockHint->Caption(), Form->Family().LockModes[mode].Hint);
  }
  // A value that names no mode leaves the combo as it is, the hint saying so, and verifies as
  // one error.
  Rig.Chip().Lock = {0xFF, 0x00};
  Form->ComboBox_LB->SetItemIndex(1);
  Form->ReadDevice(false, false, true, false);
  EXPECT_EQ(Form->ComboBox_LB->ItemIndex(), 1);
  EXPECT_EQ(Form->Label_LockHint->Caption(), LockBitsOfNoModeText);
  Form->VerifyDevice(false, false, true, false);
  ExpectCounters(0, 1, 0);
}

struct TFuseRoundTrip {
  std::pair<const char*, int> Combo[3];
  int RC;
};

TEST_F(T1EndToEnd, FuseSettingsComeBackAsWritten) {
  const TFuseRoundTrip cases[] = {
      {{{"ComboBox_CS", 1}, {"ComboBox_SUT", 2}, {"ComboBox_ISP", 1}}, 0x7F},
      {{{"ComboBox_CS", 3}, {"ComboBox_OCDINT", 1}, {"ComboBox_TRIS", 1}}, 255},
      {{{"ComboBox_BOD", 1}, {"ComboBox_USRSIGN", 1}, {"ComboBox_RST", 1}}, 1},
  };
  for (const TFuseRoundTrip& c : cases) {
    Form->FuseBitsToUI(0xFFF80000u);  // every field to its first item, the spin edit to 0
    for (const auto& [name, item] : c.Combo) Combo(Form, name)->SetItemIndex(item);
    Spin(Form)->SetValue(c.RC);
    const std::uint32_t written = Form->FuseBitsFromUI();
    Form->WriteDevice(false, false, false, true);
    Form->FuseBitsToUI(0xFFF80000u);
    Form->ReadDevice(false, false, false, true);
    EXPECT_EQ(Form->FuseBitsFromUI(), written);
    for (const auto& [name, item] : c.Combo) EXPECT_EQ(Combo(Form, name)->ItemIndex(), item) << name;
    EXPECT_EQ(Spin(Form)->Value(), c.RC);
    Form->VerifyDevice(false, false, false, true);
    ExpectCounters(0, 0, 0);
  }
}

// Bytes other than 0x00 and 0xFF are 0 bits.
TEST_F(T1EndToEnd, FuseBytesOtherThanAllOnesReadAsZeroBits) {
  Rig.Chip().Fuses.assign(19, 0xFF);
  Rig.Chip().Fuses[0] = 0x7F;
  Rig.Chip().Fuses[8] = 0x5A;
  Form->ReadDevice(false, false, false, true);
  EXPECT_EQ(Combo(Form, "ComboBox_CS")->ItemIndex(), 2);
  EXPECT_EQ(Spin(Form)->Value(), 0xFE);
  EXPECT_EQ(Form->FuseBitsFromUI(), 0xFFFFFEFEu);
}

}  // namespace
