// Families T5 to T8 end to end, per member at packet sizes 512 and 256: what a form writes is
// in the simulated chip, what it reads is the chip's, Verify counts differences, Erase blanks
// the chip, the lock modes take effect and fuse settings round-trip; T8's and T7's
// verification inside Write, and erases that preserve DATA.
#include "family_wires.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

std::vector<std::uint8_t> Bytes(std::span<const std::uint8_t> Image) { return {Image.begin(), Image.end()}; }

// Fuse bits the family's controls set, as the frame's fuse word holds them.
std::uint32_t FuseMask(const TBatchWire& Wire) { return &Wire == &WireT8 ? 0xF : &Wire == &WireT6 ? 0xE : 0; }

class BatchEndToEnd : public testing::TestWithParam<TBatchCase> {
 protected:
  std::unique_ptr<TChipRig> Rig;
  TKVChipForm* Form = nullptr;

  void SetUp() override {
    Rig = std::make_unique<TChipRig>(true, GetParam().Description());
    Rig->Socket(Member().Chip);
    Form = Rig->Show(Member().Chip);
    ASSERT_NE(Form, nullptr);
  }
  const TBatchMember& Member() const { return GetParam().Member; }
  bool ReadsLock() const { return !Member().Wire->LockRead.empty(); }
  std::span<std::uint8_t> Code() const { return {CodeBuffer.data(), Member().CodeSize}; }
  std::span<std::uint8_t> Data() const { return {DataBuffer.data(), Member().DataSize}; }
  // Random images with a blank stretch longer than any batch.
  void FillImages(unsigned Seed) {
    FillRandom(Code(), Seed);
    std::fill_n(Code().begin() + 1024, 600, 0xFF);
    FillRandom(Data(), Seed + 1);
    if (!Data().empty()) std::fill_n(Data().begin() + 512, 300, 0xFF);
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

TEST_P(BatchEndToEnd, WrittenImagesAreTheChipsAndVerifyClean) {
  FillImages(7);
  Write();
  EXPECT_EQ(Rig->Chip().Code, Bytes(Code()));
  EXPECT_EQ(Rig->Chip().Data, Bytes(Data()));
  Form->VerifyDevice(true, true, true, true);
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
  ExpectCounters(0, 0, 0, 0);
  EXPECT_TRUE(std::equal(Code().begin(), Code().end(), CodeReadBuffer.begin()));

  Rig->Chip().Code[Member().CodeSize - 1] ^= 0x01;
  Rig->Chip().Code[300] ^= 0x10;
  if (Member().DataSize) Rig->Chip().Data[Member().DataSize - 1] ^= 0x80;
  Form->VerifyDevice(true, true, true, true);
  ExpectCounters(2, Member().DataSize ? 1 : 0, 0, 0);
}

TEST_P(BatchEndToEnd, ReadFillsTheImagesWithTheChipsMemories) {
  FillRandom(Rig->Chip().Code, 11);
  FillRandom(Rig->Chip().Data, 12);
  Form->ReadDevice(true, true, true, true);
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
  EXPECT_EQ(Bytes(Code()), Rig->Chip().Code);
  EXPECT_EQ(Bytes(Data()), Rig->Chip().Data);
  EXPECT_EQ(Form->Label_DevType->Caption(), Member().Chip);
  Form->VerifyDevice(true, true, true, true);
  ExpectCounters(0, 0, 0, 0);
}

TEST_P(BatchEndToEnd, EraseBlanksTheChip) {
  FillImages(3);
  Write();
  Form->ComboBox_LB->SetItemIndex(2);
  Form->WriteDevice(false, false, true, false);
  ASSERT_EQ(Rig->Chip().LockLevel(), 2);
  Form->EraseDevice();
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
  EXPECT_EQ(Rig->Chip().Code, std::vector<std::uint8_t>(Member().CodeSize, 0xFF));
  EXPECT_EQ(Rig->Chip().Data, std::vector<std::uint8_t>(Member().DataSize, 0xFF));
  EXPECT_EQ(Rig->Chip().LockLevel(), 0);
}

// Every mode programs its lock bits; a family that reads them back verifies the mode and
// reads it into the list from another item.
TEST_P(BatchEndToEnd, LockModesComeBackAsWritten) {
  const int modes = Form->ComboBox_LB->Items()->Count();
  for (int mode = 0; mode < modes; ++mode) {
    Form->EraseDevice();
    Form->ComboBox_LB->SetItemIndex(mode);
    Form->WriteDevice(false, false, true, false);
    EXPECT_EQ(Rig->Chip().LockLevel(), mode) << "Mode " << mode + 1;
    if (!ReadsLock()) continue;
    Form->VerifyDevice(false, false, true, false);
    EXPECT_EQ(LockErrors, 0) << "Mode " << mode + 1;
    Form->ComboBox_LB->SetItemIndex((mode + 1) % modes);
    Form->ReadDevice(false, false, true, false);
    EXPECT_EQ(Form->ComboBox_LB->ItemIndex(), mode) << "Mode " << mode + 1;
    EXPECT_EQ(Form->Label_LockHint->Caption(), Form->Family().LockModes[mode].Hint);
  }
}

// Mode 2 refuses writes and mode 3 hides reads, so a Verify shows differences until an erase.
TEST_P(BatchEndToEnd, LockedChipVerifiesWithDifferencesUntilAnErase) {
  VerifyAfterWrite = false;
  FillImages(5);
  Write();
  const std::vector<std::uint8_t> written = Rig->Chip().Code;
  Form->ComboBox_LB->SetItemIndex(1);
  Form->WriteDevice(false, false, true, false);
  FillImages(6);
  Form->WriteDevice(true, false, false, false);
  EXPECT_EQ(Rig->Chip().Code, written) << "writing refused";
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

TEST_P(BatchEndToEnd, FuseSettingsComeBackAsWritten) {
  const std::uint32_t mask = FuseMask(*Member().Wire);
  if (!mask) GTEST_SKIP() << "no fuses";
  for (std::uint32_t fuses : {0u, mask, 0x5u & mask, 0xAu & mask, 0x6u & mask}) {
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

// DATA preserved across an erase: read before it, written back after it, blank chunks
// left out; the chip ends with its DATA.
TEST_P(BatchEndToEnd, PreservingEraseKeepsTheData) {
  if (!Member().DataSize) GTEST_SKIP() << "no DATA";
  FillRandom(Rig->Chip().Data, 21);
  std::fill_n(Rig->Chip().Data.begin() + 256, 600, 0xFF);
  FillRandom(Rig->Chip().Code, 22);
  const std::vector<std::uint8_t> data = Rig->Chip().Data;
  PreserveData = true;
  Rig->ClearLogs();
  Form->EraseDevice();
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
  EXPECT_EQ(Rig->Chip().Data, data);
  EXPECT_EQ(Rig->Chip().Code, std::vector<std::uint8_t>(Member().CodeSize, 0xFF));
  EXPECT_TRUE(std::equal(data.begin(), data.end(), DataBuffer.begin()));
  const std::vector<TBytes> frames = Rig->Frames();
  const auto erase = std::find(frames.begin(), frames.end(), Member().Wire->Erase[0].Bytes);
  ASSERT_NE(erase, frames.end());
  const TBytes firstRead = Member().Wire->Data.Read(0);
  EXPECT_EQ(std::count(frames.begin(), erase, firstRead), 1) << "DATA read once before the erase";
  const TMemoryWire& wire = Member().Wire->Data;
  const bool blankWritten = std::any_of(erase, frames.end(), [&](const TBytes& f) {
    return f ==
           wire.Write(0x300, std::span<const std::uint8_t>(data).subspan(0x300, wire.WritePage ? wire.WritePage : 1));
  });
  EXPECT_FALSE(blankWritten) << "a blank chunk is not written back";
}

INSTANTIATE_TEST_SUITE_P(Members, BatchEndToEnd, testing::ValuesIn(BatchCases()), BatchCaseName);

// ---- T8: verification inside Write --------------------------------------------------------------

class T8VerifyInsideWrite : public testing::Test {
 protected:
  TChipRig Rig;
  TKVChipForm* Form = nullptr;
  void SetUp() override {
    Rig.Socket("KV240");
    Form = Rig.Show("KV240");
    std::fill_n(CodeBuffer.begin(), 256, 0x5A);
    std::fill_n(DataBuffer.begin(), 64, 0xA5);
    Rig.ClearLogs();
  }
  // Frames of the kinds a Write sends after CODE: DATA pages, fuse and lock frames.
  std::size_t FramesAfterCode() const {
    const std::vector<TBytes> frames = Rig.Frames();
    return static_cast<std::size_t>(std::count_if(frames.begin(), frames.end(), [](const TBytes& f) {
      return f[0] == 0xD0 || (f[0] == 0xAC && ((f[1] & 0xF0) == 0x10 || (f[1] & 0xF0) == 0xE0));
    }));
  }
  bool Sent(const TBytes& Frame) const {
    const std::vector<TBytes> frames = Rig.Frames();
    return std::find(frames.begin(), frames.end(), Frame) != frames.end();
  }
};

// Each written memory and the fuses are verified right after, each verification showing its
// own status; the counters are those of the last verification.
TEST_F(T8VerifyInsideWrite, VerifiesEachMemoryAndTheFuses) {
  Form->WriteDevice(true, true, true, true);
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
  EXPECT_EQ(Rig.Chip().Code[0], 0x5A);
  EXPECT_EQ(CodeErrors + DataErrors + LockErrors + FuseErrors, 0);
  const std::vector<std::string> expected = {"Programming FLASH", "Verifying FLASH",   "Programming EEPROM",
                                             "Verifying EEPROM",  "Programming FUSEs", "Verifying FUSEs",
                                             "Programming LOCKs"};
  std::vector<std::string> log = Rig.StatusLog;
  log.erase(std::remove(log.begin(), log.end(), "Idle"), log.end());
  log.erase(std::unique(log.begin(), log.end()), log.end());
  EXPECT_EQ(log, expected);
  EXPECT_EQ(Form->Label_DevStatus->Caption(), "Idle");
  EXPECT_EQ(Rig.Frames().size(), 1 + 2 + 4 + 12288 + 2 + 2048 + 1 + 1 + 1) << "enable, signature, pages, reads";

  Rig.ClearLogs();
  VerifyAfterWrite = false;
  Form->WriteDevice(true, true, true, true);
  EXPECT_EQ(Rig.Frames().size(), 1 + 2 + 4 + 2 + 1 + 1) << "no verification";
}

// A CODE byte that reads back differently ends the Write after CODE: no DATA, fuse or lock
// frame follows, and the counters show the difference.
TEST_F(T8VerifyInsideWrite, CodeDifferenceEndsTheWrite) {
  Rig.Chip().Code[0x80] = 0x00;  // programmed already: 0x5A cannot come back
  Form->WriteDevice(true, true, true, true);
  EXPECT_EQ(CodeErrors, 1);
  EXPECT_EQ(FramesAfterCode(), 0u);
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Failed);
  EXPECT_EQ(Form->Label_DevStatus->Caption(), "Idle");
  EXPECT_EQ(Form->Constants().EnterCount, 0);
  EXPECT_FALSE(Rig.Link.Link->IsOpen());
}

// Fuses that do not read back as written end the Write before the lock frame.
TEST_F(T8VerifyInsideWrite, FuseDifferenceEndsTheWriteBeforeTheLock) {
  bool changed = false;
  Rig.OnReply = [this, &changed] {
    const std::vector<TBytes> frames = Rig.Frames();
    if (changed || frames.empty() || frames.back() != TBytes{0xAC, 0x1A, 0x00, 0x00}) return;
    changed = true;
    Rig.Chip().Fuses = {0xF5};
  };
  Form->WriteDevice(true, true, true, true);
  Rig.OnReply = nullptr;
  ASSERT_TRUE(changed);
  EXPECT_EQ(FuseErrors, 1);
  EXPECT_EQ(CodeErrors + DataErrors + LockErrors, 0);
  EXPECT_FALSE(Sent({0xAC, 0xE7, 0x00, 0x00}));
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Failed);
}

// An Escape or a failure inside a nested verification ends the whole Write: nothing more is
// written, judged on bytes it never read.
TEST_F(T8VerifyInsideWrite, AbortOrFailureInsideTheVerificationEndsTheWrite) {
  const std::size_t entry = 2, codePages = 4;
  Rig.OnReply = [this, fired = false]() mutable {
    if (fired || Rig.Transfers() < 2 + 4 + 10) return;
    fired = true;
    PostMessageA(Rig.Form()->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
  };
  Form->WriteDevice(true, true, true, true);
  Rig.OnReply = nullptr;
  EXPECT_EQ(FramesAfterCode(), 0u);
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Aborted);
  EXPECT_EQ(Form->Label_DevStatus->Caption(), "Idle");
  EXPECT_EQ(Form->Constants().EnterCount, 0);

  Rig.ClearLogs();
  Rig.Programmer().Firmware.StatusScript.assign(entry + codePages + 3, 0);
  Rig.Programmer().Firmware.StatusScript.insert(Rig.Programmer().Firmware.StatusScript.end(), 5, 1);
  Form->WriteDevice(true, true, true, true);
  EXPECT_EQ(Rig.Link.Boxes.Texts(), std::vector<std::string>{"USB Transfer error !"});
  EXPECT_EQ(FramesAfterCode(), 0u);
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Failed);
  EXPECT_EQ(Form->Constants().EnterCount, 0);
  EXPECT_FALSE(Rig.Link.Link->IsOpen());
}

// ---- T7: verification inside Write -------------------------------------------------------------

// KV220 and KV230 read nothing of the chip before a Write (no signature), so a Write into an
// empty socket took every frame and ended as done. With the verification inside Write each
// written memory is read back at once, before the lock byte that may forbid reading it.
class T7VerifyInsideWrite : public testing::TestWithParam<const char*> {
 protected:
  TChipRig Rig;
  TKVChipForm* Form = nullptr;
  void SetUp() override {
    Rig.Socket(GetParam());
    Form = Rig.Show(GetParam());
    std::fill_n(CodeBuffer.begin(), 100, 0x5A);
    std::fill_n(DataBuffer.begin(), Form->GetDataSize() ? 40 : 0, 0xA5);
    Rig.ClearLogs();
  }
  bool HasData() const { return std::string(GetParam()) == "KV230"; }
  // The status texts as they followed each other, "Idle" left out.
  std::vector<std::string> Steps() const {
    std::vector<std::string> log = Rig.StatusLog;
    log.erase(std::remove(log.begin(), log.end(), "Idle"), log.end());
    log.erase(std::unique(log.begin(), log.end()), log.end());
    return log;
  }
  bool LockWritten() const {
    const std::vector<TBytes> frames = Rig.Frames();
    return std::find(frames.begin(), frames.end(), TBytes{0xAC, 0xFF, 0x00}) != frames.end();
  }
  // Every entry into programming mode, nested ones too, checks the programmer again on the
  // information channel: entries are those checks' packets over one entry's.
  std::size_t EntriesDuring(const std::function<void()>& Run) {
    const auto checks = [this] { return Rig.Link.Driver.SentPackets(FnInfoSend).size(); };
    Rig.ClearLogs();
    Form->ReadDevice(false, false, false, false);
    const std::size_t one = checks();
    Rig.ClearLogs();
    Run();
    return one ? checks() / one : 0;
  }
};

// The memories the chip has are verified after their writes, each in a nested entry, the
// fuses (which the family cannot read) are not, and the lock byte comes last. The gauge ends
// empty: the KV220's DATA step, of no bytes, left it full (a maximum of -1).
TEST_P(T7VerifyInsideWrite, VerifiesEachMemoryBeforeTheLockAndLeavesTheGaugeEmpty) {
  EXPECT_EQ(EntriesDuring([this] { Form->WriteDevice(true, true, true, true); }), HasData() ? 3u : 2u);
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
  EXPECT_EQ(CodeErrors + DataErrors + LockErrors + FuseErrors, 0);
  std::vector<std::string> expected = {"Programming FLASH", "Verifying FLASH", "Programming EEPROM"};
  if (HasData()) expected.push_back("Verifying EPROM");
  expected.insert(expected.end(), {"Programming FUSEs", "Programming LOCKs"});
  EXPECT_EQ(Steps(), expected);
  EXPECT_TRUE(LockWritten());
  EXPECT_EQ(Rig.Host->Gauge->Position(), 0);
  EXPECT_GE(Rig.Host->Gauge->Max(), 0);

  Rig.ClearLogs();
  VerifyAfterWrite = false;
  Form->WriteDevice(true, true, true, true);
  EXPECT_EQ(Steps(), (std::vector<std::string>{"Programming FLASH", "Programming EEPROM", "Programming FUSEs",
                                               "Programming LOCKs"}));
}

// Into an empty socket: the CODE read back is all 0xFF, every byte written counts, and the
// Write ends there, failed, without its DATA or lock byte.
TEST_P(T7VerifyInsideWrite, AWriteIntoAnEmptySocketCountsEveryByteAndEnds) {
  Rig.Socket(nullptr);
  Form->WriteDevice(true, true, true, true);
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Failed);
  EXPECT_EQ(CodeErrors, 100);
  EXPECT_EQ(DataErrors + LockErrors + FuseErrors, 0);
  EXPECT_EQ(Steps(), (std::vector<std::string>{"Programming FLASH", "Verifying FLASH"}));
  EXPECT_FALSE(LockWritten());
  EXPECT_EQ(Form->Label_DevStatus->Caption(), "Idle");
  EXPECT_EQ(Form->Constants().EnterCount, 0);
  EXPECT_FALSE(Rig.Link.Link->IsOpen());
  EXPECT_EQ(Rig.Host->Gauge->Position(), 0);
}

INSTANTIATE_TEST_SUITE_P(Members, T7VerifyInsideWrite, testing::Values("KV220", "KV230"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
