// Families T5 to T8 on the wire, each member at packet sizes 512 and 256: the frames, waits
// and batches each form sends, against the families' wire descriptions (family_wires.h).
#include "KsqOfficeCheckBox.h"
#include "PrivateMessages.h"
#include "family_wires.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

bool IsBlank(std::span<const std::uint8_t> Bytes) {
  return std::all_of(Bytes.begin(), Bytes.end(), [](std::uint8_t b) { return b == 0xFF; });
}

class BatchTranscript : public testing::TestWithParam<TBatchCase> {
 protected:
  std::unique_ptr<TChipRig> Rig;
  TKVChipForm* Form = nullptr;

  void SetUp() override {
    Rig = std::make_unique<TChipRig>(true, GetParam().Description());
    VerifyAfterWrite = false;  // T8's verification inside Write has tests of its own
    Rig->Socket(Member().Chip);
    Form = Rig->Show(Member().Chip);
    ASSERT_NE(Form, nullptr);
    Rig->ClearLogs();
  }
  const TBatchMember& Member() const { return GetParam().Member; }
  const TBatchWire& Wire() const { return *Member().Wire; }
  std::size_t EntryFrames() const { return 1 + Wire().Signature.size(); }
  std::size_t EntryTransfers() const { return Wire().Signature.empty() ? 1 : 2; }

  template <class T>
  std::vector<T> AfterEntry(std::vector<T> All) const {
    EXPECT_GE(All.size(), EntryFrames()) << Rig->Link.Driver.Transcript.Dump();
    All.erase(All.begin(), All.begin() + static_cast<std::ptrdiff_t>(std::min(EntryFrames(), All.size())));
    return All;
  }
  std::vector<TBytes> FramesAfterEntry() const { return AfterEntry(Rig->Frames()); }
  std::vector<std::uint16_t> WaitsAfterEntry() const { return AfterEntry(Rig->Waits()); }
  // The frame counts of the execute packets after the enable and signature transfers.
  std::vector<unsigned> RepeatsAfterEntry() const {
    std::vector<unsigned> repeats;
    for (const TBytes& packet : Rig->ProgPackets())
      if (packet.size() == 4 && packet[0] == 0x03) repeats.push_back(packet[1]);
    EXPECT_GE(repeats.size(), EntryTransfers());
    repeats.erase(repeats.begin(), repeats.begin() + static_cast<std::ptrdiff_t>(EntryTransfers()));
    return repeats;
  }

  // The frames count of each transfer of a memory walked in pages, or in batches of as many
  // one-byte frames of FrameLength bytes as a packet holds.
  std::vector<unsigned> Batches(unsigned Size, unsigned Page, std::size_t FrameLength) const {
    if (Page) return std::vector<unsigned>((Size + Page - 1) / Page, 1);
    const unsigned full = std::min(255u, static_cast<unsigned>((GetParam().PacketSize - 1) / FrameLength));
    std::vector<unsigned> batches(Size / full, full);
    if (Size % full) batches.push_back(Size % full);
    return batches;
  }
  std::vector<TBytes> Reads(const TMemoryWire& Memory, unsigned Size) const {
    std::vector<TBytes> frames;
    for (unsigned a = 0; a < Size; a += Memory.ReadPage ? Memory.ReadPage : 1) frames.push_back(Memory.Read(a));
    return frames;
  }
  std::vector<unsigned> ReadBatches(const TMemoryWire& Memory, unsigned Size) const {
    return Size ? Batches(Size, Memory.ReadPage, Memory.Read(0).size()) : std::vector<unsigned>{};
  }
  // The write frames of an image: every page or batch holding a byte other than 0xFF, whole.
  std::vector<TBytes> Writes(const TMemoryWire& Memory, std::span<const std::uint8_t> Image) const {
    std::vector<TBytes> frames;
    const std::vector<unsigned> chunks =
        Batches(static_cast<unsigned>(Image.size()), Memory.WritePage, Memory.Write(0, Image).size());
    unsigned a = 0;
    for (unsigned chunk : chunks) {
      const unsigned bytes = Memory.WritePage ? std::min<unsigned>(Memory.WritePage, Image.size() - a) : chunk;
      const auto part = Image.subspan(a, bytes);
      if (!IsBlank(part)) {
        if (Memory.WritePage) frames.push_back(Memory.Write(a, part));
        else
          for (unsigned k = 0; k < bytes; ++k) frames.push_back(Memory.Write(a + k, part.subspan(k, 1)));
      }
      a += bytes;
    }
    return frames;
  }
};

// The divider of the 8 MHz target clock: factor 48 gives 7 (T7), factor 16 gives 1.
TEST_P(BatchTranscript, EnterScriptEnableAndSignature) {
  Form->ReadDevice(false, false, false, false);
  const std::vector<TBytes> packets = Rig->ProgPackets();
  const TBytes divider{0x05, static_cast<std::uint8_t>(&Wire() == &WireT7 ? 7 : 1)};
  EXPECT_NE(std::find(packets.begin(), packets.end(), divider), packets.end());
  const auto mode = std::find(packets.begin(), packets.end(), Wire().TargetMode);
  ASSERT_NE(mode, packets.end());
  EXPECT_EQ(*(mode + 1), (Wire().FamilyInit ? TBytes{0x07, 0x02} : TBytes{0x0E, 0x14}));
  std::vector<TBytes> entry{Wire().Enable};
  entry.insert(entry.end(), Wire().Signature.begin(), Wire().Signature.end());
  EXPECT_EQ(Rig->Frames(), entry) << "a family without a signature frame takes the chip table's";
  EXPECT_EQ(Rig->Transfers(), EntryTransfers());
  EXPECT_EQ(Form->Label_DevType->Caption(), Member().Chip);
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
}

// Every byte (or page) in rising order, as many frames per transfer as a packet holds, then
// the lock and fuse reads the family has.
TEST_P(BatchTranscript, ReadWalksTheMemoriesInBatches) {
  Form->ReadDevice(true, true, true, true);
  std::vector<TBytes> frames = Reads(Wire().Code, Member().CodeSize);
  std::vector<unsigned> repeats = ReadBatches(Wire().Code, Member().CodeSize);
  if (Member().DataSize) {
    const std::vector<TBytes> data = Reads(Wire().Data, Member().DataSize);
    frames.insert(frames.end(), data.begin(), data.end());
    const std::vector<unsigned> batches = ReadBatches(Wire().Data, Member().DataSize);
    repeats.insert(repeats.end(), batches.begin(), batches.end());
  }
  for (const TBytes* row : {&Wire().LockRead, &Wire().FuseRead})
    if (!row->empty()) {
      frames.push_back(*row);
      repeats.push_back(1);
    }
  EXPECT_EQ(FramesAfterEntry(), frames);
  EXPECT_EQ(RepeatsAfterEntry(), repeats);
  const std::vector<std::uint16_t> waits = WaitsAfterEntry();
  EXPECT_TRUE(std::all_of(waits.begin(), waits.end(), [](std::uint16_t w) { return w == 0; }));
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
}

// A page or batch holding a changed byte goes whole, its 0xFF bytes too; blank ones are not
// sent, and a family without DATA sends nothing for the DATA image.
TEST_P(BatchTranscript, WriteSendsTheChangedPagesAndBatchesWhole) {
  const unsigned code = Member().CodeSize, data = Member().DataSize;
  for (unsigned a : {0u, 0x1234u % code, code - 1}) CodeBuffer[a] = 0x5A;
  DataBuffer[3] = 0x00;
  if (data) DataBuffer[0x7A5 % data] = 0xA5;
  Form->WriteDevice(true, true, false, false);
  std::vector<TBytes> expected = Writes(Wire().Code, {CodeBuffer.data(), code});
  if (data) {
    const std::vector<TBytes> writes = Writes(Wire().Data, {DataBuffer.data(), data});
    expected.insert(expected.end(), writes.begin(), writes.end());
  }
  EXPECT_EQ(FramesAfterEntry(), expected);
  const std::vector<std::uint16_t> waits = WaitsAfterEntry();
  EXPECT_TRUE(std::all_of(waits.begin(), waits.end(), [&](std::uint16_t w) { return w == Wire().Code.WriteWait; }));

  Rig->ClearLogs();
  CodeBuffer.fill(0xFF);
  DataBuffer.fill(0xFF);
  Form->WriteDevice(true, true, false, false);
  EXPECT_TRUE(FramesAfterEntry().empty()) << "blank images send nothing";
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
}

TEST_P(BatchTranscript, LockFramesOfEachMode) {
  const auto& modes = Wire().LockWrites;
  ASSERT_EQ(Form->ComboBox_LB->Items()->Count(), static_cast<int>(modes.size()));
  for (std::size_t mode = 0; mode < modes.size(); ++mode) {
    Form->ComboBox_LB->SetItemIndex(static_cast<int>(mode));
    Rig->ClearLogs();
    Form->WriteDevice(false, false, true, false);
    EXPECT_EQ(FramesAfterEntry(), modes[mode]) << "Mode " << mode + 1;
    EXPECT_EQ(WaitsAfterEntry(), std::vector<std::uint16_t>(modes[mode].size(), Wire().LockWait));
    EXPECT_EQ(Rig->Transfers(), EntryTransfers() + modes[mode].size()) << "each lock frame its own transfer";
  }
}

// The controls as a form starts give the family's default fuse frame; a family without
// fuses sends none.
TEST_P(BatchTranscript, FuseFrameOfTheStartingControls) {
  Form->WriteDevice(false, false, false, true);
  if (!Wire().FuseWrite) {
    EXPECT_TRUE(FramesAfterEntry().empty());
    return;
  }
  EXPECT_EQ(FramesAfterEntry(), std::vector<TBytes>{Wire().FuseWrite(Wire().StoredFuses)});
  EXPECT_EQ(WaitsAfterEntry(), std::vector<std::uint16_t>{Wire().FuseWait});
}

TEST_P(BatchTranscript, EraseFramesAroundTheSettlePacket) {
  Form->EraseDevice();
  std::vector<TBytes> frames;
  std::vector<std::uint16_t> waits;
  for (const TWireFrame& f : Wire().Erase) {
    frames.push_back(f.Bytes);
    waits.push_back(f.Wait);
  }
  EXPECT_EQ(FramesAfterEntry(), frames);
  EXPECT_EQ(WaitsAfterEntry(), waits);
  const std::vector<TBytes> packets = Rig->ProgPackets();
  const auto settle = std::find(packets.begin(), packets.end(), TBytes{0x0E, 0x32});
  ASSERT_NE(settle, packets.end());
  EXPECT_EQ(packets.end() - settle, 1 + 2 * static_cast<std::ptrdiff_t>(Wire().Erase.size() - 1) + 1);
}

// The Data and Fuse selectors alone read nothing beyond the enable and signature frames on
// a chip without DATA or fuse reads; Lock alone reads only the lock (when the family can).
TEST_P(BatchTranscript, SelectorsOfStepsTheFamilyLacksReadNothing) {
  Form->ReadDevice(false, true, false, false);
  EXPECT_EQ(FramesAfterEntry().size(), Member().DataSize);
  Rig->ClearLogs();
  Form->VerifyDevice(false, false, true, true);
  std::vector<TBytes> expected;
  for (const TBytes* row : {&Wire().LockRead, &Wire().FuseRead})
    if (!row->empty()) expected.push_back(*row);
  EXPECT_EQ(FramesAfterEntry(), expected);
  EXPECT_EQ(LockErrors, 0) << "an erased chip's lock bits are \"Mode 1\"";
}

INSTANTIATE_TEST_SUITE_P(Members, BatchTranscript, testing::ValuesIn(BatchCases()), BatchCaseName);

// ---- Figures and frames the descriptions name ---------------------------------------------------

// Transfers of a full CODE or DATA read, as the descriptions count them.
TEST(BatchFigures, TransfersOfAFullRead) {
  const struct {
    const char* Chip;
    const wchar_t* Description;
    bool Data;
    std::size_t Transfers;
  } cases[] = {
      {"KV240", L"Quillon USB Programmer", false, 73}, {"KV240", L"Quillon USB Programmer", true, 13},
      {"KV240", L"VORTEQ Firmware v1.20", false, 145}, {"KV240", L"VORTEQ Firmware v1.20", true, 25},
      {"KV200", L"Quillon USB Programmer", false, 25}, {"KV210", L"Quillon USB Programmer", false, 49},
      {"KV220", L"Quillon USB Programmer", false, 49}, {"KV230", L"Quillon USB Programmer", true, 9},
  };
  for (const auto& c : cases) {
    TChipRig rig(true, c.Description);
    rig.Socket(c.Chip);
    TKVChipForm* form = rig.Show(c.Chip);
    form->ReadDevice(false, false, false, false);
    const std::size_t entry = rig.Transfers();
    form->ReadDevice(!c.Data, c.Data, false, false);
    EXPECT_EQ(rig.Transfers() - 2 * entry, c.Transfers) << c.Chip << (c.Data ? " DATA" : " CODE");
  }
}

// A KV230 DATA write of 2048 bytes that are not 0xFF takes 13 transfers; a single changed
// byte at address 0 of a KV200 makes one transfer of 127 frames.
TEST(BatchFigures, TransfersOfWrites) {
  {
    TChipRig rig;
    VerifyAfterWrite = false;  // T7's verification inside Write has tests of its own
    rig.Socket("KV230");
    TKVChipForm* form = rig.Show("KV230");
    std::fill_n(DataBuffer.begin(), 2048, 0x00);
    rig.ClearLogs();
    form->WriteDevice(false, true, false, false);
    EXPECT_EQ(rig.Transfers(), 1u + 13u);
  }
  TChipRig rig;
  rig.Socket("KV200");
  TKVChipForm* form = rig.Show("KV200");
  CodeBuffer[0] = 0x00;
  rig.ClearLogs();
  form->WriteDevice(true, false, false, false);
  EXPECT_EQ(rig.Transfers(), 2u + 1u);
  const std::vector<TBytes> frames = rig.Frames();
  ASSERT_EQ(frames.size(), 4u + 127u);
  EXPECT_EQ(frames[4], (TBytes{0x40, 0x00, 0x00, 0x00}));
  EXPECT_EQ(frames.back(), (TBytes{0x40, 0x00, 0x7E, 0xFF}));
}

// The first bytes of frames at the addresses the descriptions name.
TEST(BatchFigures, FramesAtNamedAddresses) {
  const struct {
    const char* Chip;
    bool Data;
    unsigned Address;
    bool Write;
    TBytes Start;
  } cases[] = {
      {"KV240", false, 0x1234, true, {0x50, 0x12, 0x00}}, {"KV240", true, 0x7A5, true, {0xD0, 0x07, 0xA0}},
      {"KV220", false, 0x1FFF, false, {0xF9, 0xFF}},      {"KV220", false, 0x2000, false, {0x05, 0x00}},
      {"KV220", false, 0x1FFF, true, {0xFA, 0xFF}},       {"KV220", false, 0x2000, true, {0x06, 0x00}},
      {"KV230", false, 0x1FFF, false, {0xF9, 0xFF}},      {"KV230", true, 0x7A5, false, {0x3D, 0xA5}},
  };
  for (const auto& c : cases) {
    TChipRig rig;
    rig.Socket(c.Chip);
    TKVChipForm* form = rig.Show(c.Chip);
    (c.Data ? DataBuffer[c.Address] : CodeBuffer[c.Address]) = 0x00;
    rig.ClearLogs();
    if (c.Write) form->WriteDevice(!c.Data, c.Data, false, false);
    else form->ReadDevice(!c.Data, c.Data, false, false);
    const std::vector<TBytes> frames = rig.Frames();
    const bool found = std::any_of(frames.begin(), frames.end(), [&](const TBytes& f) {
      return f.size() >= c.Start.size() && std::equal(c.Start.begin(), c.Start.end(), f.begin()) &&
             (!c.Write || f.size() > 3 || f.back() == 0x00);
    });
    EXPECT_TRUE(found) << c.Chip << std::hex << " " << c.Address;
  }
  // KV230 CODE frames never carry bit 2.
  TChipRig rig;
  rig.Socket("KV230");
  TKVChipForm* form = rig.Show("KV230");
  rig.ClearLogs();
  form->ReadDevice(true, false, false, false);
  const std::vector<TBytes> frames = rig.Frames();
  EXPECT_TRUE(std::all_of(frames.begin() + 1, frames.end(), [](const TBytes& f) { return (f[0] & 0x07) == 0x01; }));
}

// T6's fuse byte: the first show's lists give 0x13; after a fuse byte read as 0xFF ("Disabled",
// "Disabled", "Crystal Oscillator Mode") a Verify is clean and a Write sends 0x1F.
TEST(BatchFigures, T6FuseByteFollowsTheLists) {
  TChipRig rig;
  rig.Socket("KV270");
  TKVChipForm* form = rig.Show("KV270");
  for (const auto& [name, text] : {std::pair{"ComboBox_F1", "Disabled"}, std::pair{"ComboBox_F2", "Enabled"},
                                   std::pair{"ComboBox_F3", "External Clock Mode"}}) {
    TComboBox* combo = Combo(form, name);
    ASSERT_GE(combo->ItemIndex(), 0) << name;
    EXPECT_EQ(combo->Items()->Get(combo->ItemIndex()), text) << name;
  }
  rig.ClearLogs();
  form->WriteDevice(false, false, false, true);
  EXPECT_EQ(rig.Frames().back(), (TBytes{0xAC, 0x13, 0x00, 0x00}));
  rig.Chip().Fuses = {0xFF};
  form->ReadDevice(false, false, false, true);
  EXPECT_EQ(Combo(form, "ComboBox_F3")->Items()->Get(Combo(form, "ComboBox_F3")->ItemIndex()),
            "Crystal Oscillator Mode");
  form->VerifyDevice(false, false, false, true);
  EXPECT_EQ(FuseErrors, 0);
  rig.ClearLogs();
  form->WriteDevice(false, false, false, true);
  EXPECT_EQ(rig.Frames().back(), (TBytes{0xAC, 0x1F, 0x00, 0x00}));
}

// A T6 form made again by the reopen step (its first show skipped) still takes the default
// lists: without them it would write the fuse byte 0x03, outside 0x11..0x1F.
TEST(BatchFigures, T6ReopenedFormKeepsTheDefaultFuses) {
  TChipRig rig;
  rig.Socket("KV270");
  rig.Show("KV270");
  TKVChipForm* form = rig.Show("KV270");
  rig.ClearLogs();
  form->WriteDevice(false, false, false, true);
  EXPECT_EQ(rig.Frames().back(), (TBytes{0xAC, 0x13, 0x00, 0x00}));
}

// T6 pages: the gauge shows a page's first address after it, and the page write hands over
// the whole packet with a frame length of 67.
TEST(BatchFigures, T6GaugeAndWholePacketWrites) {
  for (const wchar_t* description : {L"Quillon USB Programmer", L"VORTEQ Firmware v1.20"}) {
    TChipRig rig(true, description);
    rig.Socket("KV270");
    TKVChipForm* form = rig.Show("KV270");
    rig.ClearLogs();
    form->ReadDevice(true, false, false, false);
    ASSERT_GE(rig.Samples.size(), 4u + 3u);
    EXPECT_EQ(rig.Samples[4 + 2].GaugePosition, 64) << "after the second page, its first address";
    CodeBuffer[70] = 0x00;
    rig.ClearLogs();
    form->WriteDevice(true, false, false, false);
    const std::vector<TBytes> packets = rig.ProgPackets();
    EXPECT_NE(std::find(packets.begin(), packets.end(), TBytes{0x02, 0x43, 0x00, 0x00, 0x00, 0x10, 0x00}),
              packets.end())
        << "FrameLen 67, no answer, wait 16";
    const std::vector<TBytes> written = rig.Link.Driver.Written();
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back().size(), description[0] == L'V' ? 256u : 512u);
    EXPECT_EQ(rig.Frames().back().size(), 67u);
    EXPECT_EQ(rig.Frames().back()[2], 0x40);
  }
}

// T7: a Read with all four selectors leaves the lock list as it was, and a Verify counts no
// lock or fuse error whatever the chip holds.
TEST(BatchFigures, T7HasNoLockOrFuseReads) {
  TChipRig rig;
  rig.Socket("KV230");
  TKVChipForm* form = rig.Show("KV230");
  EXPECT_EQ(form->ComboBox_LB->Items()->Count(), 3);
  form->ComboBox_LB->SetItemIndex(2);
  rig.Chip().Lock = {0x7F};
  form->ReadDevice(true, true, true, true);
  EXPECT_EQ(form->ComboBox_LB->ItemIndex(), 2);
  form->VerifyDevice(true, true, true, true);
  EXPECT_EQ(LockErrors + FuseErrors, 0);
}

// ---- T8's SPI fuse box and its defaults ---------------------------------------------------------

// The SPI box follows the stored setting SpiFuseEnabled at the first show and when the
// settings change, and is never checked again by them; every form object starts with the
// default fuses and shows its lock hint.
TEST(BatchFigures, T8SpiBoxFollowsTheStoredSetting) {
  TChipRig rig;
  rig.Socket("KV240");
  SpiFuseEnabled = false;
  VerifyAfterWrite = false;
  rig.Host->CheckBox_SPIENprg->SetChecked(true);  // the dialog's box is not what counts
  TKVChipForm* form = rig.Show("KV240");
  TKsqOfficeCheckBox* spi = CheckBox(form, "CheckBox_FuseSPI");
  EXPECT_FALSE(spi->Enabled());
  EXPECT_TRUE(spi->Checked());
  EXPECT_EQ(form->Label_LockHint->Caption(), "No internal memory lock feature..");

  rig.Chip().Fuses = {0xFF};
  form->ReadDevice(false, false, false, true);
  EXPECT_FALSE(spi->Checked());
  PostMessageA(form->GetFormHandle(), WM_SETTINGS_CHANGED, 0, 0);
  rig.Link.Pump();
  EXPECT_FALSE(spi->Checked()) << "not checked again";

  SpiFuseEnabled = true;
  PostMessageA(form->GetFormHandle(), WM_SETTINGS_CHANGED, 0, 0);
  rig.Link.Pump();
  EXPECT_TRUE(spi->Enabled());
  form->FuseBitsToUI(0xFF1A);
  Combo(form, "ComboBox_ClkSel")->SetItemIndex(0);
  rig.ClearLogs();
  form->WriteDevice(false, false, false, true);
  EXPECT_EQ(rig.Frames().back(), (TBytes{0xAC, 0x12, 0x00, 0x00})) << "External Clock clears bit 3";
  spi->SetChecked(false);
  Combo(form, "ComboBox_ClkSel")->SetItemIndex(1);
  rig.ClearLogs();
  form->WriteDevice(false, false, false, true);
  EXPECT_EQ(rig.Frames().back(), (TBytes{0xAC, 0x1B, 0x00, 0x00}));

  // The reopen step: the defaults and the hint again, the box disabled until the settings change.
  form->FuseBitsToUI(0);
  form = rig.Show("KV240");
  spi = CheckBox(form, "CheckBox_FuseSPI");
  EXPECT_FALSE(spi->Enabled());
  EXPECT_EQ(form->FuseBitsFromUI() & 0xF, 0xAu);
  EXPECT_EQ(form->Label_LockHint->Caption(), "No internal memory lock feature..");
}

// A lock byte with low bits 110 selects "Mode 2" and verifies clean; 011 selects nothing and
// counts one lock error.
TEST(BatchFigures, T8LockBitsReadBack) {
  TChipRig rig;
  rig.Socket("KV240");
  TKVChipForm* form = rig.Show("KV240");
  rig.Chip().Lock = {0xFE};
  form->ReadDevice(false, false, true, false);
  EXPECT_EQ(form->ComboBox_LB->ItemIndex(), 1);
  form->VerifyDevice(false, false, true, false);
  EXPECT_EQ(LockErrors, 0);
  rig.Chip().Lock = {0xFB};
  form->ReadDevice(false, false, true, false);
  EXPECT_EQ(form->ComboBox_LB->ItemIndex(), 1);
  form->VerifyDevice(false, false, true, false);
  EXPECT_EQ(LockErrors, 1);
}

// T5's lock bits: L = 0, 1, 3, 7 select "Mode 1" to "Mode 4", show its hint and verify clean;
// other values leave the selection, say in the hint that the chip holds none of the modes
// (the mode shown passed for the chip's without a word) and count one lock error.
TEST(BatchFigures, T5LockBitsReadBack) {
  TChipRig rig;
  rig.Socket("KV200");
  TKVChipForm* form = rig.Show("KV200");
  const struct {
    std::uint8_t L;
    int Selects;
  } cases[] = {{0, 0}, {1, 1}, {3, 2}, {7, 3}, {2, -1}, {5, -1}};
  for (const auto& c : cases) {
    rig.Chip().Lock = {static_cast<std::uint8_t>((0xE3 | c.L << 2) ^ 0x1C)};  // programmed bits are stored as 0
    form->ComboBox_LB->SetItemIndex(c.Selects < 0 ? 3 : (c.Selects + 1) % 4);
    form->Label_LockHint->SetCaption("");
    form->ReadDevice(false, false, true, false);
    EXPECT_EQ(form->ComboBox_LB->ItemIndex(), c.Selects < 0 ? 3 : c.Selects) << int{c.L};
    EXPECT_EQ(form->Label_LockHint->Caption(),
              c.Selects < 0 ? LockBitsOfNoModeText : form->Family().LockModes[c.Selects].Hint)
        << int{c.L};
    form->VerifyDevice(false, false, true, false);
    EXPECT_EQ(LockErrors, c.Selects < 0 ? 1 : 0) << int{c.L};
  }
  // Choosing a mode shows its hint again.
  form->ComboBox_LB->SetItemIndex(1);
  form->ComboBox_LBClick(form->ComboBox_LB);
  EXPECT_EQ(form->Label_LockHint->Caption(), form->Family().LockModes[1].Hint);
}

}  // namespace
