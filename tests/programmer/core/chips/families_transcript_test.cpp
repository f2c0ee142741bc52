// Families T2, T3 and T4 on the wire: the packets, frames and waits each member's form sends
// for each operation, as the simulator records them, against the families' wire
// descriptions (family_wires.h).
#include "KVFamilyT2.h"
#include "KsqGlowButton.h"
#include "KsqOfficeCheckBox.h"
#include "PrivateMessages.h"
#include "family_wires.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

bool Contains(const std::vector<TBytes>& Packets, const TBytes& Packet) {
  return std::find(Packets.begin(), Packets.end(), Packet) != Packets.end();
}

class FamilyTranscript : public testing::TestWithParam<TMember> {
 protected:
  TChipRig Rig;
  TKVChipForm* Form = nullptr;

  void SetUp() override {
    Rig.Socket(GetParam().Chip);
    Form = Rig.Show(GetParam().Chip);
    ASSERT_NE(Form, nullptr);
    Rig.ClearLogs();
  }
  const TFamilyWire& Wire() const { return *GetParam().Wire; }

  // The frames after the enable and signature frames every operation starts with.
  std::vector<TBytes> FramesAfterEntry() const { return After(Rig.Frames()); }
  std::vector<std::uint16_t> WaitsAfterEntry() const { return After(Rig.Waits()); }
  template <class T>
  std::vector<T> After(std::vector<T> All) const {
    const std::size_t entry = 1 + Wire().Signature.size();
    EXPECT_GE(All.size(), entry) << Rig.Link.Driver.Transcript.Dump();
    All.erase(All.begin(), All.begin() + static_cast<std::ptrdiff_t>(std::min(entry, All.size())));
    return All;
  }
  void ExpectEntry() const {
    std::vector<TBytes> entry = {Wire().Enable};
    entry.insert(entry.end(), Wire().Signature.begin(), Wire().Signature.end());
    const std::vector<TBytes> frames = Rig.Frames();
    ASSERT_GE(frames.size(), entry.size());
    EXPECT_EQ(std::vector<TBytes>(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(entry.size())), entry);
  }

  std::vector<TBytes> Reads(TBytes (*Frame)(unsigned), unsigned Size, unsigned Page) const {
    std::vector<TBytes> frames;
    for (unsigned a = 0; a < Size; a += Page) frames.push_back(Frame(a));
    return frames;
  }
  std::vector<TBytes> CodeReads() const { return Reads(Wire().CodeRead, GetParam().CodeSize, Wire().CodePage); }
  std::vector<TBytes> DataReads() const {
    return Wire().DataPage ? Reads(Wire().DataRead, GetParam().DataSize, Wire().DataPage) : std::vector<TBytes>{};
  }
  // The page writes of an image: every page that holds a byte other than 0xFF, whole.
  std::vector<TBytes> Writes(TBytes (*Frame)(unsigned, std::span<const std::uint8_t>),
                             std::span<const std::uint8_t> Image, unsigned Page) const {
    std::vector<TBytes> frames;
    for (unsigned a = 0; a < Image.size(); a += Page) {
      const auto page = Image.subspan(a, Page);
      if (std::any_of(page.begin(), page.end(), [](std::uint8_t b) { return b != 0xFF; }))
        frames.push_back(Frame(a, page));
    }
    return frames;
  }
  std::vector<TBytes> DataWrites(std::span<const std::uint8_t> Image) const {
    return Wire().DataPage ? Writes(Wire().DataWrite, Image, Wire().DataPage) : std::vector<TBytes>{};
  }
};

// The enter script with the family's target-mode packet, then the enable frame and the
// signature frames in one transfer.
TEST_P(FamilyTranscript, EnterScriptAndSignatureTransfer) {
  Form->ReadDevice(false, false, false, false);
  const std::vector<TBytes> packets = Rig.ProgPackets();
  const auto mode = std::find(packets.begin(), packets.end(), Wire().TargetMode);
  ASSERT_NE(mode, packets.end());
  std::vector<TBytes> script{*mode};
  if (Wire().FamilyInit) script.push_back({0x07, 0x02});
  script.push_back({0x0E, 0x14});
  EXPECT_EQ(std::vector<TBytes>(mode, mode + static_cast<std::ptrdiff_t>(script.size())), script);
  EXPECT_TRUE(Contains(packets, Wire().SignatureSetup));
  EXPECT_EQ(packets.back(), (TBytes{0x01, 0x02}));
  ExpectEntry();
  EXPECT_TRUE(FramesAfterEntry().empty());
  EXPECT_EQ(Rig.Transfers(), 2u) << "the signature frames go in one transfer";
  EXPECT_EQ(Form->Label_DevType->Caption(), GetParam().Chip);
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
}

TEST_P(FamilyTranscript, ReadTakesEveryPageThenTheLockAndFuseFrames) {
  Form->ReadDevice(true, true, true, true);
  ExpectEntry();
  std::vector<TBytes> expected = CodeReads();
  const std::vector<TBytes> data = DataReads();
  expected.insert(expected.end(), data.begin(), data.end());
  expected.push_back(Wire().LockRead);
  expected.push_back(Wire().FuseRead);
  EXPECT_EQ(FramesAfterEntry(), expected);
  const std::vector<std::uint16_t> waits = WaitsAfterEntry();
  EXPECT_TRUE(std::all_of(waits.begin(), waits.end(), [](std::uint16_t w) { return w == 0; }));
  EXPECT_EQ(Rig.Transfers(), 2 + expected.size());
}

// Verify reads what Read reads; the Data selector alone reads only DATA pages (none for a
// family without DATA) after the enable and signature frames.
TEST_P(FamilyTranscript, VerifyReadsTheSameFramesAndDataAloneOnlyData) {
  Form->VerifyDevice(true, true, true, true);
  std::vector<TBytes> expected = CodeReads();
  const std::vector<TBytes> data = DataReads();
  expected.insert(expected.end(), data.begin(), data.end());
  expected.push_back(Wire().LockRead);
  expected.push_back(Wire().FuseRead);
  EXPECT_EQ(FramesAfterEntry(), expected);
  for (auto run : {&TKVForm::ReadDevice, &TKVForm::VerifyDevice}) {
    Rig.ClearLogs();
    (Form->*run)(false, true, false, false);
    ExpectEntry();
    EXPECT_EQ(FramesAfterEntry(), data);
    EXPECT_EQ(Rig.ProgPackets().back(), (TBytes{0x01, 0x02}));
  }
}

// A changed page goes whole, its 0xFF bytes too; a blank page is not sent. A family without
// DATA sends nothing for the DATA image.
TEST_P(FamilyTranscript, WriteSendsTheChangedPagesWhole) {
  const unsigned code = GetParam().CodeSize;
  for (unsigned a : {33u, 0x41u, code - 1}) CodeBuffer[a] = 0x5A;
  DataBuffer[5] = 0x00;
  if (GetParam().DataSize) DataBuffer[GetParam().DataSize - 1] = 0x12;
  Form->WriteDevice(true, true, false, false);
  std::vector<TBytes> expected = Writes(Wire().CodeWrite, {CodeBuffer.data(), code}, Wire().CodePage);
  const std::vector<TBytes> data = DataWrites({DataBuffer.data(), GetParam().DataSize});
  expected.insert(expected.end(), data.begin(), data.end());
  EXPECT_EQ(FramesAfterEntry(), expected);
  EXPECT_EQ(WaitsAfterEntry(), std::vector<std::uint16_t>(expected.size(), Wire().PageWait));
  EXPECT_EQ(expected.size(), 3u + (GetParam().DataSize ? 2u : 0u));

  Rig.ClearLogs();
  CodeBuffer.fill(0xFF);
  DataBuffer.fill(0xFF);
  Form->WriteDevice(true, true, false, false);
  EXPECT_TRUE(FramesAfterEntry().empty()) << "blank images send no page";
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
}

TEST_P(FamilyTranscript, LockFrameOfEachMode) {
  for (int mode = 0; mode < 3; ++mode) {
    Form->ComboBox_LB->SetItemIndex(mode);
    Rig.ClearLogs();
    Form->WriteDevice(false, false, true, false);
    EXPECT_EQ(FramesAfterEntry(), std::vector<TBytes>{Wire().LockWrite[mode]}) << "Mode " << mode + 1;
    EXPECT_EQ(WaitsAfterEntry(), std::vector<std::uint16_t>{Wire().BitsWait});
  }
}

// The stored controls give the family's default fuse frame; every setting of the controls
// travels as the family encodes it.
TEST_P(FamilyTranscript, FuseFrameCarriesTheControls) {
  Form->WriteDevice(false, false, false, true);
  EXPECT_EQ(FramesAfterEntry(), std::vector<TBytes>{Wire().FuseWrite(Wire().StoredFuses)});
  EXPECT_EQ(WaitsAfterEntry(), std::vector<std::uint16_t>{Wire().BitsWait});
  const std::uint32_t mask = Wire().FuseMask;
  for (std::uint32_t fuses : {0u, mask, 0x5A5u & mask, 0xA5Au & mask, 0x30Cu & mask}) {
    Form->FuseBitsToUI(fuses | ~mask);
    Rig.ClearLogs();
    Form->WriteDevice(false, false, false, true);
    EXPECT_EQ(FramesAfterEntry(), std::vector<TBytes>{Wire().FuseWrite(fuses)}) << std::hex << fuses;
  }
}

// Write's order is CODE, DATA, FUSE, LOCK.
TEST_P(FamilyTranscript, WriteSendsFusesBeforeLocks) {
  CodeBuffer[0] = 0;
  Form->WriteDevice(true, true, true, true);
  const std::vector<TBytes> frames = FramesAfterEntry();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0], Wire().CodeWrite(0, {CodeBuffer.data(), Wire().CodePage}));
  EXPECT_EQ(frames[1], Wire().FuseWrite(Wire().StoredFuses));
  EXPECT_EQ(frames[2], Wire().LockWrite[0]);
}

// The erase frame, the settle packet, then the family's frames after it, whatever the fuse
// controls show.
TEST_P(FamilyTranscript, EraseIsFollowedByItsSettlePacketAndDefaultFuses) {
  Form->FuseBitsToUI(0x5u);
  Form->EraseDevice();
  std::vector<TBytes> frames{Wire().Erase.Bytes};
  std::vector<std::uint16_t> waits{Wire().Erase.Wait};
  for (const TWireFrame& f : Wire().AfterSettle) {
    frames.push_back(f.Bytes);
    waits.push_back(f.Wait);
  }
  EXPECT_EQ(FramesAfterEntry(), frames);
  EXPECT_EQ(WaitsAfterEntry(), waits);
  const std::vector<TBytes> packets = Rig.ProgPackets();
  const auto settle = std::find(packets.begin(), packets.end(), TBytes{0x0E, 0x32});
  ASSERT_NE(settle, packets.end());
  EXPECT_EQ(packets.end() - settle, 1 + 2 * static_cast<std::ptrdiff_t>(Wire().AfterSettle.size()) + 1)
      << "each frame after the settle packet is a setup and an execute, then the leave script";
  EXPECT_EQ(Form->Label_DevStatus->Caption(), "Idle");
}

// DATA preserved: the erase reads DATA first and writes it back after, page by page,
// leaving out the blank pages; a family without DATA transfers nothing for it.
TEST_P(FamilyTranscript, PreservingEraseCarriesTheDataAcross) {
  SimChip& chip = Rig.Chip();
  for (std::size_t a = 0; a < chip.Data.size(); ++a) chip.Data[a] = static_cast<std::uint8_t>(a * 13);
  if (!chip.Data.empty()) std::fill_n(chip.Data.begin() + 64, 64, 0xFF);  // the second page blank
  const std::vector<std::uint8_t> data = chip.Data;
  PreserveData = true;
  Form->EraseDevice();
  std::vector<TBytes> expected = DataReads();
  expected.push_back(Wire().Erase.Bytes);
  for (const TWireFrame& f : Wire().AfterSettle) expected.push_back(f.Bytes);
  const std::vector<TBytes> writes = DataWrites(data);
  expected.insert(expected.end(), writes.begin(), writes.end());
  EXPECT_EQ(FramesAfterEntry(), expected);
  EXPECT_EQ(chip.Data, data);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), DataBuffer.begin()));
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
}

INSTANTIATE_TEST_SUITE_P(Members, FamilyTranscript, testing::ValuesIn(Members), MemberName);

// ---- Family T2 -------------------------------------------------------------------------------

class T2Transcript : public FamilyTranscript {};

// "Clear" sets the controls from 0xDF3 and sends nothing; a Write then sends fuse bytes 0, 1,
// 4, 5, 6, 7, 8, 10 and 11 as 0xFF and 2, 3 and 9 as 0x00.
TEST_P(T2Transcript, ClearSetsTheFuseControlsWithoutTouchingTheChip) {
  auto* form = dynamic_cast<TKVFamilyT2Form*>(Form);
  ASSERT_NE(form, nullptr);
  ASSERT_NE(form->SpeedButton_FUSEclr, nullptr);
  EXPECT_EQ(form->SpeedButton_FUSEclr->Caption(), "Clear");
  form->SpeedButton_FUSEclr->Click();
  EXPECT_TRUE(Rig.Link.Driver.Calls.empty()) << "the programmer is not even opened";
  for (const auto& [name, item] :
       {std::pair{"ComboBox_CS", "Internal RC Oscillator (IRC)"}, std::pair{"ComboBox_OCDINT", "Fast two-wire"},
        std::pair{"ComboBox_IAP", "Disabled"}}) {
    TComboBox* combo = Combo(Form, name);
    EXPECT_EQ(combo->Items()->Get(combo->ItemIndex()), item) << name;
  }
  Form->WriteDevice(false, false, false, true);
  const TBytes bytes = {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF};
  TBytes frame = {0xAA, 0x55, 0xF1, 0x00, 0x00};
  frame.insert(frame.end(), bytes.begin(), bytes.end());
  EXPECT_EQ(FramesAfterEntry(), std::vector<TBytes>{frame});
}

// A DATA read fills exactly DataSize bytes of the image; the rest of its 65,536 keeps its
// content.
TEST_P(T2Transcript, DataReadFillsExactlyTheChipsDataSize) {
  SimChip& chip = Rig.Chip();
  for (std::size_t a = 0; a < chip.Data.size(); ++a) chip.Data[a] = static_cast<std::uint8_t>(a ^ 0x5A);
  DataBuffer.fill(0x77);
  Form->ReadDevice(false, true, false, false);
  const unsigned size = GetParam().DataSize;
  EXPECT_TRUE(std::equal(chip.Data.begin(), chip.Data.end(), DataBuffer.begin()));
  EXPECT_TRUE(std::all_of(DataBuffer.begin() + size, DataBuffer.end(), [](std::uint8_t b) { return b == 0x77; }));
  EXPECT_EQ(FramesAfterEntry().size(), size / 64);
}

INSTANTIATE_TEST_SUITE_P(Members, T2Transcript, testing::Values(Members[0], Members[1]), MemberName);

// ---- Families T3 and T4 -----------------------------------------------------------------------

class SpiFuseTranscript : public FamilyTranscript {
 protected:
  TKsqOfficeCheckBox* Isp() const { return CheckBox(Form, "CheckBox_ISP"); }
  void SettingsChanged(bool SpiFuseProg) {
    Rig.Host->CheckBox_SPIENprg->SetChecked(SpiFuseProg);
    PostMessageA(Form->GetFormHandle(), WM_SETTINGS_CHANGED, 0, 0);
    Rig.Link.Pump();
  }
  // The fuse byte the last fuse write carried.
  std::uint8_t WrittenFuses() const {
    const std::vector<TBytes> frames = FramesAfterEntry();
    EXPECT_EQ(frames.size(), 1u);
    return frames.empty() ? 0 : Wire().Name == std::string("T3") ? frames[0][4] : frames[0][1];
  }
};

// The stored state: the ISP box checked and disabled until the first show, which enables it
// only while "Enable SPI FUSE prog." is checked.
TEST_P(SpiFuseTranscript, FirstShowEnablesTheIspBoxFromTheSettings) {
  EXPECT_FALSE(Isp()->Enabled());
  EXPECT_TRUE(Isp()->Checked());
  Form->Close();
  Rig.Link.Pump();
  Rig.Host->CheckBox_SPIENprg->SetChecked(true);
  Form = Rig.Show(GetParam().Chip);
  EXPECT_TRUE(Isp()->Enabled());
  EXPECT_TRUE(Isp()->Checked());
}

// With the settings box off, the settings' Ok checks the ISP box again after a fuse read
// cleared it, and a Write sends fuse bit 0 as 0 (programmed); with it on the box keeps what
// the user or the chip left, and a Write sends that.
TEST_P(SpiFuseTranscript, SettingsChangedBringsTheIspBoxInLine) {
  Rig.Chip().Fuses = {0xFF};
  Form->ReadDevice(false, false, false, true);
  EXPECT_FALSE(Isp()->Checked()) << "a fuse read sets the box, also while it is disabled";
  SettingsChanged(false);
  EXPECT_FALSE(Isp()->Enabled());
  EXPECT_TRUE(Isp()->Checked());
  Rig.ClearLogs();
  Form->WriteDevice(false, false, false, true);
  EXPECT_EQ(WrittenFuses() & 1, 0);

  Rig.Chip().Fuses = {0xFF};
  Form->ReadDevice(false, false, false, true);
  SettingsChanged(true);
  EXPECT_TRUE(Isp()->Enabled());
  EXPECT_FALSE(Isp()->Checked());
  Rig.ClearLogs();
  Form->WriteDevice(false, false, false, true);
  EXPECT_EQ(WrittenFuses() & 1, 1);
  Isp()->SetChecked(true);
  Rig.ClearLogs();
  Form->WriteDevice(false, false, false, true);
  EXPECT_EQ(WrittenFuses() & 1, 0);
}

// A form made again while the unit's Shown mark stands skips the first show: its ISP box
// stays disabled and checked until the settings change, and its lock hint stays empty.
TEST_P(SpiFuseTranscript, ReopenedFormWaitsForTheSettings) {
  Rig.Host->CheckBox_SPIENprg->SetChecked(true);
  Rig.Show(GetParam().Chip);
  Form = Rig.Form();
  EXPECT_FALSE(Isp()->Enabled());
  EXPECT_TRUE(Isp()->Checked());
  EXPECT_EQ(Form->Label_LockHint->Caption(), "");
  SettingsChanged(true);
  EXPECT_TRUE(Isp()->Enabled());
}

// A fuse byte 0xF5 leaves the ISP and user-row boxes unchecked and checks the other two;
// verifying right away counts no fuse error.
TEST_P(SpiFuseTranscript, FuseByteReadSetsTheBoxesAndVerifiesClean) {
  Rig.Chip().Fuses = {0xF5};
  Form->ReadDevice(false, false, false, true);
  const char* second = Wire().Name == std::string("T3") ? "CheckBox_XTAL" : "CheckBox_X2CLK";
  const char* fourth = Wire().Name == std::string("T3") ? "CheckBox_SYSCLK" : "CheckBox_XTAL";
  EXPECT_FALSE(Isp()->Checked());
  EXPECT_TRUE(CheckBox(Form, second)->Checked());
  EXPECT_FALSE(CheckBox(Form, "CheckBox_USRROW")->Checked());
  EXPECT_TRUE(CheckBox(Form, fourth)->Checked());
  Form->VerifyDevice(false, false, false, true);
  EXPECT_EQ(FuseErrors, 0);
  Rig.Chip().Fuses = {0x05};  // only bits 0 to 3 count
  Form->VerifyDevice(false, false, false, true);
  EXPECT_EQ(FuseErrors, 0);
}

// The lock byte's low bits: 11, 10 and 00 name "Mode 1" to "Mode 3" on Read and verify
// clean; 01 leaves the selection, says in the hint that the chip holds no mode of the list
// and verifies as one lock error.
TEST_P(SpiFuseTranscript, LockBitsReadBackByTheirLowBits) {
  const struct {
    std::uint8_t Lock;
    int Selects;  // -1: the selection stays
  } cases[] = {{0xFF, 0}, {0xFE, 1}, {0xFC, 2}, {0x02, 1}, {0xFD, -1}, {0x01, -1}};
  for (const auto& c : cases) {
    Rig.Chip().Lock = {c.Lock};
    Form->ComboBox_LB->SetItemIndex(c.Selects < 0 ? 2 : (c.Selects + 1) % 3);
    Form->Label_LockHint->SetCaption("");
    Form->ReadDevice(false, false, true, false);
    const int selected = c.Selects < 0 ? 2 : c.Selects;
    EXPECT_EQ(Form->ComboBox_LB->ItemIndex(), selected) << std::hex << int{c.Lock};
    EXPECT_EQ(Form->Label_LockHint->Caption(),
              c.Selects < 0 ? LockBitsOfNoModeText : Form->Family().LockModes[selected].Hint);
    Form->VerifyDevice(false, false, true, false);
    EXPECT_EQ(LockErrors, c.Selects < 0 ? 1 : 0) << std::hex << int{c.Lock};
  }
}

INSTANTIATE_TEST_SUITE_P(Members, SpiFuseTranscript, testing::Values(Members[2], Members[3], Members[4], Members[5]),
                         MemberName);

}  // namespace
