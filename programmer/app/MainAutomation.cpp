// The main window's command-line automation: parsing its own and handed-over command lines,
// and the steps that perform a run's requests one posted message at a time, always in the
// order options dialog, chip, clock, FLASH file, EEPROM file, Read, Verify, Write, Erase,
// quit. A step waits while an operation runs (the operation's end posts the next one), so a
// chip step never replaces the form an operation works on.
#include "MainUnit.h"

#include "PrivateMessages.h"
#include "ProgState.h"
#include "Settings.h"
#include "Unit_CmdLine.h"
#include "WholeFiles.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// What the parser reads of the program and the main window.
class TMainCmdLineHost final : public TCmdLineHost {
 public:
  explicit TMainCmdLineHost(TForm_MAIN& Main) : main_(Main) {}

  std::string ProgramPath() override {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
  }
  // Through the file seam, so a file whose last save did not finish is put back and found.
  bool FileExists(const std::string& Name) override { return !Name.empty() && WholeFileExists(Name); }
  bool FolderExists(const std::string& Name) override { return !Name.empty() && DirectoryExists(Name); }
  std::vector<std::string> ChipItems() override {
    std::vector<std::string> items;
    TStrings& combo = *main_.ComboBox_MPU->Items();
    for (int i = 0; i < combo.Count(); ++i) items.push_back(combo.Get(i));
    return items;
  }
  int SelectedChip() override { return main_.ComboBox_MPU->ItemIndex(); }
  bool AutoHexReload() override { return ::AutoHexReload; }
  std::string NewestHistoryFile(bool Flash) override {
    return (Flash ? main_.FlashHistory : main_.EepromHistory).At(1);
  }
  // The status bars show the name at once: a name emptied goes from its bar.
  void SetCurrentFile(bool Flash, const std::string& Name) override {
    (Flash ? main_.FlashHexFileName : main_.EepromHexFileName) = Name;
    main_.RefreshFileStatus();
  }

 private:
  TForm_MAIN& main_;
};

// ---- The steps: each takes its request off the record before it acts -------------------------

void ChipStep(TForm_MAIN& Main) {
  const std::string chip = std::exchange(CommandLine.sMCU, {});
  TStrings& items = *Main.ComboBox_MPU->Items();
  for (int i = 0; i < items.Count(); ++i) {
    if (items.Get(i) != chip) continue;
    Main.ComboBox_MPU->SetItemIndex(i);
    break;
  }
  Main.ComboBox_MPUSelect(Main.ComboBox_MPU);
}

// The clock is set whether or not an item shows it; an item of that value is selected.
void ClockStep(TForm_MAIN& Main) {
  const std::optional<std::int32_t> hertz = ClockHertz(std::exchange(CommandLine.sMCUclk, {}));
  if (!hertz) return;
  TargetClockMHz = *hertz / 1000000.0;
  for (int i = 0; i < Main.ComboBox_MPUclk->Items()->Count(); ++i) {
    double mhz;
    if (!Main.ClockItemMHz(i, mhz) || mhz != TargetClockMHz) continue;
    Main.ComboBox_MPUclk->SetItemIndex(i);
    break;
  }
  if (Main.Visible() && Main.ComboBox_MPU->CanFocus()) Main.ComboBox_MPU->SetFocus();
}

// A file that cannot be read is shown as any fault of a step is, and then counts as a file
// with errors.
bool LoadOrShow(TForm_MAIN& Main, bool (TForm_MAIN::*Load)(const std::string&), const std::string& File) {
  try {
    return (Main.*Load)(File);
  } catch (const EHexFileError&) {
    Application->HandleException(&Main);
    return false;
  }
}

// A file gone since the parse, one with errors or one that cannot be read is neither
// verified nor written into the chip: the image holds what it held before. The reader's box
// has told why, and a box after it tells what the run leaves undone.
void LoadStep(TForm_MAIN& Main, std::string& Name, bool& Named, bool (TForm_MAIN::*Load)(const std::string&),
              TOpenDialog* Dialog) {
  const std::string file = std::exchange(Name, {});
  Named = false;
  bool loaded = false;
  std::string undone;
  {
    TScopeGuard dropSteps([&] {
      if (loaded) return;
      undone = DropStepsOnImages(CommandLine);
      Main.RunFailures.Add(TRunFailure::FileNotLoaded);
    });
    loaded = LoadOrShow(Main, Load, file);
    Dialog->InitialDir = ExtractFilePath(file);
  }
  if (!undone.empty()) TellNotDone(undone);
}

void FlashFileStep(TForm_MAIN& Main) {
  LoadStep(Main, CommandLine.sHEX, CommandLine.bHEXcode, &TForm_MAIN::LoadFlashFile, Main.HexFOpenDialog);
}

void EepromFileStep(TForm_MAIN& Main) {
  LoadStep(Main, CommandLine.sHEXdata, CommandLine.bHEXdata, &TForm_MAIN::LoadEepromFile, Main.HexEOpenDialog);
}

template <bool TCmdRec::*Request, void (TForm_MAIN::*Click)(TObject*)>
void OperationStep(TForm_MAIN& Main) {
  CommandLine.*Request = false;
  (Main.*Click)(&Main);
}

void OptionsStep(TForm_MAIN& Main) {
  CommandLine.bOPTIONS = false;
  Main.SpeedButton_OptionsClick(&Main);
}

template <std::string TCmdRec::*Text>
bool Named(const TCmdRec& Record) {
  return !(Record.*Text).empty();
}

template <bool TCmdRec::*Request>
bool Requested(const TCmdRec& Record) {
  return Record.*Request;
}

struct TAutomationStep {
  bool (*Pending)(const TCmdRec& Record);
  void (*Perform)(TForm_MAIN& Main);
  // Work of its own, which counts as not done when the window closes before it: every step but
  // the chip's, which every line has, whether it names a chip or not.
  bool Work;
};
// After the options dialog, in this order whatever the order of the switches.
constexpr TAutomationStep Steps[] = {
    {&Named<&TCmdRec::sMCU>, &ChipStep, false},
    {&Named<&TCmdRec::sMCUclk>, &ClockStep, true},
    {&Named<&TCmdRec::sHEX>, &FlashFileStep, true},
    {&Named<&TCmdRec::sHEXdata>, &EepromFileStep, true},
    {&Requested<&TCmdRec::bREAD>, &OperationStep<&TCmdRec::bREAD, &TForm_MAIN::SpeedButton_RDClick>, true},
    {&Requested<&TCmdRec::bVERIFY>, &OperationStep<&TCmdRec::bVERIFY, &TForm_MAIN::SpeedButton_VERIFYClick>, true},
    {&Requested<&TCmdRec::bWRITE>, &OperationStep<&TCmdRec::bWRITE, &TForm_MAIN::SpeedButton_WRClick>, true},
    {&Requested<&TCmdRec::bERASE>, &OperationStep<&TCmdRec::bERASE, &TForm_MAIN::SpeedButton_ERASEClick>, true},
};

// The next step comes by the next message, also after a step that failed: its fault is
// shown and the run goes on.
void PerformStep(TForm_MAIN& Main, void (*Perform)(TForm_MAIN& Main)) {
  try {
    Perform(Main);
  } catch (...) {
    Application->HandleException(&Main);
  }
  PostMessageA(Main.Handle(), WM_AUTOMATION_STEP, 0, 0);
}

const TAutomationStep* NextStep() {
  for (const TAutomationStep& step : Steps)
    if (step.Pending(CommandLine)) return &step;
  return nullptr;
}

}  // namespace

// What the parser finds it cannot do (a named file missing, a Write without a file, the
// operations of an unknown chip) is the run's failure as a file the load step refuses is.
void TForm_MAIN::TakeCommandLine(const std::string& Text) {
  TMainCmdLineHost host(*this);
  ParseCommandLine(Text, host);
  RunFailures.Add(CommandLine.NotDone);
}

void TForm_MAIN::WMAutomationStep(TMessage&) {
  if (!CommandLine.bActive || AutomationBusy || OperationRunning() || closePending_) return;
  AutomationBusy = true;
  {
    TScopeGuard idle([this] { AutomationBusy = false; });
    if (CommandLine.bOPTIONS) {
      PerformStep(*this, &OptionsStep);
    } else {
      ShowOperationTime = CommandLine.bTimeBench;
      if (const TAutomationStep* step = NextStep()) PerformStep(*this, step->Perform);
      else EndAutomationRun();
    }
  }
  ResumeHandOver();
}

// Quit closes the window only after a Read, Verify, Write or Erase since the start, or when
// the run could not do what it was asked (it has told what): an unattended run ends. Lines
// handed over before it run first, while the close lets pending messages run.
void TForm_MAIN::EndAutomationRun() {
  if (CommandLine.bQUIT && (OperationDone || CommandLine.NotDone.Any())) PostMessageA(Handle(), WM_CLOSE_MAIN, 0, 0);
  CommandLine.bQUIT = false;
  CommandLine.NotDone = {};
  CommandLine.bTimeBench = false;
  ShowOperationTime = false;
  CommandLine.bActive = false;
  ownRunEnded_ = true;
}

// Work asked for that has not been performed (the step being performed has taken its request
// off the record), or a line handed over that asks for anything and has not run.
bool TForm_MAIN::RunUnfinished() const {
  const auto work = [](const TAutomationStep& Step) { return Step.Work && Step.Pending(CommandLine); };
  return CommandLine.bOPTIONS || std::any_of(std::begin(Steps), std::end(Steps), work) ||
         std::any_of(handOvers_.begin(), handOvers_.end(), &NamesSwitches);
}
