/*
 * Joins the simulated programmer link, a host window and the chip forms for one test, and records
 * what the form shows as frames go out. After a driver reply the rig samples label and gauge, then
 * runs the test's own OnReply; the clock's idle hook adds status changes between replies. Unit
 * constants and form pointers are globals, so the constructor resets the marks and the destructor
 * deletes remaining forms. ClearLogs starts a new recording.
 */
#include "chip_rig.h"

#include "KsqOfficeCheckBox.h"
#include "Spin.h"
#include "temp_names.h"

#include <algorithm>

namespace {

std::vector<TDeviceSpec> Programmers(bool Plugged, const std::wstring& Description) {
  if (!Plugged) return {};
  return {{ProgrammerPath, Description}};
}

std::string FreshIniFile() {
  const auto folder = test_support::temp_path("chip_forms");
  std::filesystem::create_directories(folder);
  test_support::remove_at_exit(folder);
  const auto file = folder / "MCU Settings.INI";
  // A file left behind would feed its old values to the host's store, so it goes before the host
  // is built.
  std::filesystem::remove(file);
  return file.string();
}

}  // namespace

TChipRig::TChipRig(bool Plugged, const std::wstring& Description)
    : Link(Programmers(Plugged, Description)), IniFile(FreshIniFile()) {
  ResetProgState();  // no setting of an earlier test carries over
  Host = std::make_unique<TChipHostForm>(nullptr, IniFile);
  Host->Show();
  Link.Link->MainWindow = Host->Handle();
  ChipFormHost = Host.get();
  for (const TUnitRef& unit : ChipUnits()) {
    // The marks outlive a rig; cleared, they make the next Show count as a first show, which
    // erases the images.
    unit.Constants.Shown = false;
    unit.Constants.EnterCount = 0;
  }
  // Sampling comes first, so the record holds the form's state before OnReply can change or close
  // it.
  Link.Driver.OnReplyCall = [this] {
    Sample();
    if (OnReply) OnReply();
  };
  Link.Clock.OnIdle = [this] { LogStatus(); };
  Link.Pump();
}

TChipRig::~TChipRig() {
  // Both hooks capture this and reach the form and the host, so they are detached before either is
  // destroyed.
  Link.Driver.OnReplyCall = nullptr;
  Link.Clock.OnIdle = nullptr;
  for (const TUnitRef& unit : ChipUnits()) delete unit.Form;
  Link.Pump();  // forms released by a close go now
  Host.reset();
  ChipFormHost = nullptr;
}

void TChipRig::Socket(const char* ChipName) { Programmer().Firmware.Chip = ChipName ? MakeSimChip(ChipName) : nullptr; }

TKVChipForm* TChipRig::Show(const std::string& ChipName) {
  Host->SelectChip(ChipName);
  const TUnitRef& unit = UnitNamed(ChipName);
  unit.Show();
  // Read only after Show, since a reopen replaces the form object.
  return unit.Form;
}

TKVChipForm* TChipRig::Form() const { return dynamic_cast<TKVChipForm*>(CurrentChipForm); }

std::vector<TBytes> TChipRig::Frames() const {
  std::vector<TBytes> frames;
  for (const SimEvent& e : Link.Driver.Frames()) frames.push_back(e.Bytes);
  return frames;
}

std::vector<std::uint16_t> TChipRig::Waits() const {
  std::vector<std::uint16_t> waits;
  // A frame event's Code holds its wait, so entry i belongs to entry i of Frames().
  for (const SimEvent& e : Link.Driver.Frames()) waits.push_back(static_cast<std::uint16_t>(e.Code));
  return waits;
}

std::size_t TChipRig::Transfers() const {
  const std::vector<SimEvent> executes = Link.Driver.Transcript.Of(SimEventKind::Execute);
  return static_cast<std::size_t>(
      std::count_if(executes.begin(), executes.end(), [](const SimEvent& e) { return e.Status == StatusAccepted; }));
}

std::vector<TBytes> TChipRig::ProgPackets() const { return Link.Driver.SentPackets(FnProgSend); }

void TChipRig::ClearLogs() {
  Link.Driver.ClearLogs();
  Samples.clear();
  // This indexes the transcript just cleared; a stale value would make Sample skip new frames.
  sampledEvents_ = 0;
  StatusLog.clear();
  Link.Boxes.Shown.clear();
}

// Only the events since the last look are visited: a batch-mode read logs thousands of
// frames, and this runs after every reply.
void TChipRig::Sample() {
  const std::vector<SimEvent>& events = Link.Driver.Transcript.Events();
  TKVChipForm* form = Form();
  // Returning here leaves the index alone, so frames logged without a current form are still
  // pending.
  if (!form) return;
  for (; sampledEvents_ < events.size(); ++sampledEvents_) {
    const SimEvent& e = events[sampledEvents_];
    if (e.Kind == SimEventKind::Frame)
      Samples.push_back({e.Bytes, form->Label_DevStatus->Caption(), Host->Gauge->Max(), Host->Gauge->Position()});
  }
  LogStatus();
}

void TChipRig::LogStatus() {
  TKVChipForm* form = Form();
  if (!form) return;
  const std::string status = form->Label_DevStatus->Caption();
  // Only changes are kept: 64 page frames under "Reading FLASH" add one entry.
  if (StatusLog.empty() || StatusLog.back() != status) StatusLog.push_back(status);
}

TComboBox* Combo(TKVChipForm* Form, const char* Name) { return dynamic_cast<TComboBox*>(Form->FindComponent(Name)); }

TSpinEdit* Spin(TKVChipForm* Form) { return dynamic_cast<TSpinEdit*>(Form->FindComponent("SpinEdit_RC")); }

TKsqOfficeCheckBox* CheckBox(TKVChipForm* Form, const char* Name) {
  return dynamic_cast<TKsqOfficeCheckBox*>(Form->FindComponent(Name));
}
