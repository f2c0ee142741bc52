// Families T2, T3 and T4 end to end, per member: what a form writes is in the simulated
// chip, what it reads is the chip's, Verify counts differences, Erase blanks the chip, the
// lock modes take effect and come back as written, and fuse settings round-trip.
#include "family_wires.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class FamilyEndToEnd : public testing::TestWithParam<TMember> {
 protected:
  TChipRig Rig;
  TKVChipForm* Form = nullptr;

  void SetUp() override {
    Rig.Socket(GetParam().Chip);
    Form = Rig.Show(GetParam().Chip);
    ASSERT_NE(Form, nullptr);
  }
  std::span<std::uint8_t> Code() const { return {CodeBuffer.data(), GetParam().CodeSize}; }
  std::span<std::uint8_t> Data() const { return {DataBuffer.data(), GetParam().DataSize}; }
  static std::vector<std::uint8_t> Bytes(std::span<const std::uint8_t> Image) { return {Image.begin(), Image.end()}; }
  // Random images, some of their pages blank.
  void FillImages(unsigned Seed) {
    FillRandom(Code(), Seed);
    std::fill_n(Code().begin() + 3 * GetParam().Wire->CodePage, 2 * GetParam().Wire->CodePage, 0xFF);
    FillRandom(Data(), Seed + 1);
    if (!Data().empty()) std::fill_n(Data().begin() + 64, 64, 0xFF);
  }
  void Write() {
    Form->EraseDevice();
    Form->WriteDevice(true, true, true, true);
    ASSERT_EQ(OperationOutcome, TOperationOutcome::Done);
  }
  void ExpectCounters(std::int32_t Code, std::int32_t Data, std::int32_t Lock, std::int32_t Fuse) const {
    EXPECT_EQ(CodeErrors, Code);
    EXPECT_EQ(DataErrors, Data);
    EXPECT_EQ(LockErrors, Lock);
    EXPECT_EQ(FuseErrors, Fuse);
  }
};

TEST_P(FamilyEndToEnd, WrittenImagesAreTheChipsAndVerifyClean) {
  FillImages(7);
  Write();
  EXPECT_EQ(Rig.Chip().Code, Bytes(Code()));
  EXPECT_EQ(Rig.Chip().Data, Bytes(Data()));
  Form->VerifyDevice(true, true, true, true);
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
  ExpectCounters(0, 0, 0, 0);
  EXPECT_TRUE(std::equal(Code().begin(), Code().end(), CodeReadBuffer.begin()));
  EXPECT_TRUE(std::equal(Data().begin(), Data().end(), DataReadBuffer.begin()));

  Rig.Chip().Code[GetParam().CodeSize - 1] ^= 0x01;
  if (GetParam().DataSize) Rig.Chip().Data[3] ^= 0x80;
  Form->VerifyDevice(true, true, true, true);
  ExpectCounters(1, GetParam().DataSize ? 1 : 0, 0, 0);
}

TEST_P(FamilyEndToEnd, ReadFillsTheImagesWithTheChipsMemories) {
  FillRandom(Rig.Chip().Code, 11);
  FillRandom(Rig.Chip().Data, 12);
  Form->ReadDevice(true, true, true, true);
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
  EXPECT_EQ(Bytes(Code()), Rig.Chip().Code);
  EXPECT_EQ(Bytes(Data()), Rig.Chip().Data);
  EXPECT_EQ(Form->Label_DevStatus->Caption(), "Idle");
  EXPECT_EQ(Form->Label_DevType->Caption(), GetParam().Chip);
  Form->VerifyDevice(true, true, true, true);
  ExpectCounters(0, 0, 0, 0);
}

// Erase blanks CODE, the lock bits and (T2) DATA; the fuses stay as the erase leaves them.
TEST_P(FamilyEndToEnd, EraseBlanksTheChip) {
  FillImages(3);
  Write();
  Form->ComboBox_LB->SetItemIndex(2);
  Form->WriteDevice(false, false, true, false);
  Form->EraseDevice();
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
  EXPECT_EQ(Rig.Chip().Code, std::vector<std::uint8_t>(GetParam().CodeSize, 0xFF));
  EXPECT_EQ(Rig.Chip().Data, std::vector<std::uint8_t>(GetParam().DataSize, 0xFF));
  EXPECT_EQ(Rig.Chip().LockLevel(), 0);
  Form->ComboBox_LB->SetItemIndex(0);
  Form->VerifyDevice(false, false, true, false);
  EXPECT_EQ(LockErrors, 0);
}

// Every mode is written, verified, and read back into the combo from another item.
TEST_P(FamilyEndToEnd, LockModesComeBackAsWritten) {
  for (int mode = 0; mode < 3; ++mode) {
    Form->EraseDevice();
    Form->ComboBox_LB->SetItemIndex(mode);
    Form->WriteDevice(false, false, true, false);
    EXPECT_EQ(Rig.Chip().LockLevel(), mode);
    Form->VerifyDevice(false, false, true, false);
    EXPECT_EQ(LockErrors, 0) << "Mode " << mode + 1;
    Form->ComboBox_LB->SetItemIndex((mode + 1) % 3);
    Form->ReadDevice(false, false, true, false);
    EXPECT_EQ(Form->ComboBox_LB->ItemIndex(), mode) << "Mode " << mode + 1;
    EXPECT_EQ(Form->Label_LockHint->Caption(), Form->Family().LockModes[mode].Hint);
  }
}

// Mode 2 refuses writes and mode 3 hides reads, so a Verify after locking shows
// differences until an erase.
TEST_P(FamilyEndToEnd, LockedChipVerifiesWithDifferencesUntilAnErase) {
  FillImages(5);
  Write();
  Form->ComboBox_LB->SetItemIndex(1);
  Form->WriteDevice(false, false, true, false);
  const std::vector<std::uint8_t> written = Rig.Chip().Code;
  FillImages(6);
  Form->WriteDevice(true, false, false, false);
  EXPECT_EQ(Rig.Chip().Code, written) << "writing refused";
  Form->VerifyDevice(true, false, false, false);
  EXPECT_GT(CodeErrors, 0);

  Form->ComboBox_LB->SetItemIndex(2);
  Form->WriteDevice(false, false, true, false);
  std::copy(written.begin(), written.end(), Code().begin());
  Form->VerifyDevice(true, false, false, false);
  EXPECT_GT(CodeErrors, 0) << "reading hidden";

  Form->ComboBox_LB->SetItemIndex(0);
  Write();
  Form->VerifyDevice(true, true, true, true);
  ExpectCounters(0, 0, 0, 0);
}

// A table of fuse settings: each is written, the controls are turned over, and a Read
// brings the setting back, which then verifies clean.
TEST_P(FamilyEndToEnd, FuseSettingsComeBackAsWritten) {
  const std::uint32_t mask = GetParam().Wire->FuseMask;
  for (std::uint32_t fuses : {0u, mask, 0x5A5u & mask, 0xA5Au & mask, 0xDF3u & mask, 0x30Cu & mask}) {
    Form->FuseBitsToUI(fuses | ~mask);
    Form->WriteDevice(false, false, false, true);
    Form->FuseBitsToUI(~fuses);
    Form->ReadDevice(false, false, false, true);
    EXPECT_EQ(Form->FuseBitsFromUI() & mask, fuses) << std::hex << fuses;
    Form->VerifyDevice(false, false, false, true);
    EXPECT_EQ(FuseErrors, 0) << std::hex << fuses;
    Form->FuseBitsToUI(~fuses);
    Form->VerifyDevice(false, false, false, true);
    EXPECT_EQ(FuseErrors, 1) << std::hex << fuses;
  }
}

INSTANTIATE_TEST_SUITE_P(Members, FamilyEndToEnd, testing::ValuesIn(Members), MemberName);

}  // namespace
