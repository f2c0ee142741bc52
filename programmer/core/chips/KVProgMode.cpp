// Programming mode of the chip-form frame: every level opens the programmer and checks its
// name and firmware; the first level also sends the enter script, enables the chip, reads
// its signature and asks when it is not the chip selected; the last level to leave sends
// the leave script and closes the programmer.
#include "KVChipForm.h"

#include "ChipTable.h"
#include "ClockDivider.h"
#include "CommandChannels.h"
#include "FirmwareContract.h"
#include "KsqGroupBox.h"
#include "ProgrammerChecks.h"
#include "USB.h"

#include <algorithm>

namespace {

constexpr const char* WrongProgrammerText = "Device currently selected is not  [Quillon prog - 8051] !";
constexpr const char* NoSyncText = "Can not synchronize device with programmer.";
constexpr const char* NoSignatureText = "Can not read signature bytes.";
constexpr std::uint32_t NoMaxRevision = 0xFFFFFFFFu;
constexpr std::uint8_t ModeInit = 0x08;
constexpr std::uint8_t FamilyInitParam = 0x02;
constexpr std::uint8_t EnterSettle = 0x14;
// A target clock with no divider of its own (none chosen) gets the slowest SPI clock.
constexpr std::uint8_t SlowestDivider = 0xFF;

}  // namespace

void TKVChipForm::SetOptionGroupsEnabled(bool Enabled) {
  GroupBox_LOCK->SetEnabled(Enabled);
  GroupBox_FUSE->SetEnabled(Enabled);
}

bool TKVChipForm::EnterProgMode() {
  if (!Form_USB || !Form_USB->OpenDevice()) {
    outcome_ = Constants().EnterCount == 0 ? TOperationOutcome::NotStarted : TOperationOutcome::Failed;
    return false;
  }
  SetOptionGroupsEnabled(false);
  const std::string product(ProgrammerProductName);
  if (!CheckProgrammerName(product)) {
    ReportMessage(Handle(), WrongProgrammerText, "Error", MB_OK | MB_ICONERROR);
    AbandonEntry();
    return false;
  }
  if (!CheckFirmwareRevision(product, Family().MinFirmware, NoMaxRevision)) {
    AbandonEntry();
    return false;
  }
  Host().SetStatusPanelText(2, Host().HardwareVersionText());
  if (++Constants().EnterCount > 1) return true;  // the outer level's programming mode goes on

  if (!RunEnterScript()) {
    LeaveProgMode();
    outcome_ = TOperationOutcome::Failed;
    return false;
  }
  for (const auto& [step, text] :
       {std::pair{&TKVChipForm::ProgramEnable, NoSyncText}, std::pair{&TKVChipForm::ReadSignature, NoSignatureText}}) {
    if ((this->*step)()) continue;
    LeaveProgMode();
    ReportMessage(Handle(), text, "Error", MB_OK | MB_ICONERROR);
    outcome_ = TOperationOutcome::Failed;
    return false;
  }
  if (!CheckChipName()) {
    LeaveProgMode();
    if (outcome_ == TOperationOutcome::Done) outcome_ = TOperationOutcome::NotStarted;  // a refused enable failed
    return false;
  }
  return true;
}

// A failed name or firmware check on the first level closes the programmer and gives the
// option groups back; on an inner level the outer level keeps both, and the operation that
// needed the inner one has failed.
void TKVChipForm::AbandonEntry() {
  ProgChannel.Received = 0;
  EmptyQueue(ProgChannel);
  if (Constants().EnterCount > 0) {
    outcome_ = TOperationOutcome::Failed;
    return;
  }
  Form_USB->CloseDevice();
  SetOptionGroupsEnabled(true);
  outcome_ = TOperationOutcome::NotStarted;
}

bool TKVChipForm::RunEnterScript() {
  ProgQueueAdd({OpClockDivider, SpiClockDivider(Family().DividerFactor).value_or(SlowestDivider)}, 1, 0);
  ProgQueueAdd({OpModeInit, ModeInit}, 0, 0);
  ProgQueueAdd({OpTargetMode, Family().TargetMode}, 1, 0);
  if (Family().FamilyInit) ProgQueueAdd({OpFamilyInit, FamilyInitParam}, 0, 0);
  ProgQueueAdd({OpSettle, EnterSettle}, 1, 0);
  return ProgQueueRun();
}

// A refused enable frame fails whatever its stale answer bytes hold, unless the family's
// enable never fails.
bool TKVChipForm::ProgramEnable() {
  const bool accepted = TransferRow(Family().Enable);
  switch (Family().EnableRule) {
    case TKVEnableRule::Always: return true;
    case TKVEnableRule::TransferResult: return accepted;
    case TKVEnableRule::EchoByte: return accepted && ReplyData[0] == Family().EnableEcho;
  }
  return false;
}

bool TKVChipForm::ReadSignature() {
  if (Family().SignatureSource == TKVSignatureSource::Chip) return TransferRow(Family().Signature);
  const auto row = std::find_if(ChipTable.begin(), ChipTable.end(),
                                [this](const TChipTableEntry& e) { return Constants().ChipName == e.Name; });
  if (row != ChipTable.end()) std::copy_n(row->Signature.begin(), 3, ReplyData.begin());
  return true;
}

// The chip found is shown whatever the answer; only Yes goes on with another chip. No is the
// default: Enter, the key a user (or a box driver) presses on a box, must change nothing.
bool TKVChipForm::CheckChipName() {
  std::string found;
  ChipNameFromSignature(Family().SignatureBytes, ReplyData, found);
  const std::string& selected = Constants().ChipName;
  Label_DevType->SetCaption(found);
  if (found == selected) return true;
  const std::string question =
      "- Chip detected: " + found + "\r\n- Chip selected: " + selected + "\r\n\r\nContinue anyway ?";
  return ReportMessage(Handle(), question, "Warrning !", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

void TKVChipForm::LeaveProgMode() {
  if (--Constants().EnterCount > 0) return;
  SetOptionGroupsEnabled(true);
  ProgQueueAdd({OpTargetMode, TargetModeLeave}, 1, 0);
  ProgQueueRun();
  if (!Form_USB) return;
  Form_USB->WaitSeconds(DeviceSettleSeconds);
  Form_USB->CloseDevice();
}

bool TKVChipForm::CheckAbort() {
  if (!AbortRequested) return false;
  AbortRequested = false;
  LeaveProgMode();
  SetStatus("Idle");
  if (outcome_ == TOperationOutcome::Done) outcome_ = TOperationOutcome::Aborted;
  return true;
}
