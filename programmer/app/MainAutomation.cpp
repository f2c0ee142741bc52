// The main window's command-line automation: parsing its own and handed-over command lines,
// and the steps that perform a run's requests one posted message at a time, always in the
// order options dialog, chip, clock, FLASH file, EEPROM file, Verify, Write, Read, Erase,
// quit. The Read comes after the Verify and the Write, so that they work on the files the line
// names (a Read before them would put the chip's own bytes in their place) and the images end
// holding what the chip holds. A step waits while an operation runs (the operation's end posts
// the next one), so a chip step never replaces the form an operation works on. Each line is
// recorded as its steps (RunRecord.h), and each step is marked as it ends.
#include "MainTexts.h"
#include "MainUnit.h"

#include "PrivateMessages.h"
#include "ProgState.h"
#include "Settings.h"
#include "SystemNames.h"
#include "Unit_CmdLine.h"
#include "WholeFiles.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>

namespace {

// What the parser reads of the program and the main window.
class TMainCmdLineHost final : public TCmdLineHost {
 public:
  TMainCmdLineHost(TForm_MAIN& Main, const std::string& Folder, std::string Program, const std::function<void()>& Begun)
      : main_(Main), folder_(Folder), program_(std::move(Program)), begun_(Begun) {}

  std::string ProgramPath() override { return program_; }
  std::string WorkingFolder() override { return folder_; }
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
  bool HoldsCurrentFile() override { return !main_.FlashHexFileName.empty() || !main_.EepromHexFileName.empty(); }
  // The line's steps go into the run's record, all pending, with what the parser found it
  // cannot do (a named file missing, a Write without a file, the operations of an unknown chip
  // or of a line holding an unknown switch), before its box shows.
  void LineRead(const TCmdRec& Record) override {
    main_.Record.Begin(StepsAsked(Record));
    if (begun_) begun_();
  }

 private:
  TForm_MAIN& main_;
  const std::string& folder_;
  const std::string program_;
  const std::function<void()>& begun_;
};

// The image a file step loads.
TImageView ImageOf(TRunStep FileStep) { return FileStep == TRunStep::FlashFile ? TImageView::Code : TImageView::Data; }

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

// A file that cannot be read is shown as any fault of a step is, where the load tells, and
// then counts as a file with errors.
bool LoadOrShow(TForm_MAIN& Main, bool (TForm_MAIN::*Load)(const std::string&), const std::string& File, bool Tells) {
  try {
    return (Main.*Load)(File);
  } catch (const EHexFileError&) {
    if (Tells) Application->HandleException(&Main);
    return false;
  }
}

// The Verify and the Write a file not loaded takes with it: they are not performed.
void EndStepsOnImages(TForm_MAIN& Main) {
  for (const auto& [request, step] :
       {std::pair{&TCmdRec::bVERIFY, TRunStep::Verify}, std::pair{&TCmdRec::bWRITE, TRunStep::Write}})
    if (CommandLine.*request) Main.Record.Current().End(step, {TRunFailure::FileNotLoaded});
}

// The line's Verify and Write whose files, all read, give the chip nothing are not performed
// either: the note that says so, naming them; empty when there is none.
std::string DropStepsGivenNothing(TForm_MAIN& Main) {
  std::string dropped;
  for (const auto& [request, step, name] : {std::tuple{&TCmdRec::bVERIFY, TRunStep::Verify, "Verify"},
                                            std::tuple{&TCmdRec::bWRITE, TRunStep::Write, "Write"}}) {
    if (!(CommandLine.*request) || !Main.LineFilesGiveChipNothing(step)) continue;
    CommandLine.*request = false;
    dropped += (dropped.empty() ? "" : " and ") + std::string(name);
  }
  return dropped.empty() ? dropped : NothingToUseText(dropped);
}

// A file gone since the parse, one with errors or one that cannot be read is neither
// verified nor written into the chip: the image holds what it held before. The reader's box
// has told why, and a box after it tells what the run leaves undone. A file the history gave
// that the line does not use leaves its steps as they are.
void LoadStep(TForm_MAIN& Main, TRunStep Step, std::string& Name, bool& Named,
              bool (TForm_MAIN::*Load)(const std::string&), TOpenDialog* Dialog) {
  const std::string file = std::exchange(Name, {});
  Named = false;
  const bool uses = Main.LineUsesFile(Step);
  bool loaded = false;
  std::string undone;
  {
    TScopeGuard dropSteps([&] {
      if (loaded) return;
      Main.Met(TRunFailure::FileNotLoaded);
      if (!uses) return;
      EndStepsOnImages(Main);
      // Named, as the reader's box does not name it: a line's two files are told apart.
      undone = DropStepsOnImages(CommandLine);
      if (!undone.empty()) undone += "\r\n" + file;
    });
    loaded = LoadOrShow(Main, Load, file, Main.TellsLoad(Step));
    Dialog->InitialDir = ExtractFilePath(file);
  }
  if (loaded) undone = DropStepsGivenNothing(Main);
  if (!undone.empty()) TellNotDone(undone);
}

void FlashFileStep(TForm_MAIN& Main) {
  LoadStep(Main, TRunStep::FlashFile, CommandLine.sHEX, CommandLine.bHEXcode, &TForm_MAIN::LoadFlashFile,
           Main.HexFOpenDialog);
}

void EepromFileStep(TForm_MAIN& Main) {
  LoadStep(Main, TRunStep::EepromFile, CommandLine.sHEXdata, CommandLine.bHEXdata, &TForm_MAIN::LoadEepromFile,
           Main.HexEOpenDialog);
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
  // Its step in the run's record; none for the chip's, which every line has, whether it names
  // a chip or not.
  std::optional<TRunStep> Work;
};
// After the options dialog, in this order whatever the order of the switches.
constexpr TAutomationStep Steps[] = {
    {&Named<&TCmdRec::sMCU>, &ChipStep, std::nullopt},
    {&Named<&TCmdRec::sMCUclk>, &ClockStep, TRunStep::Clock},
    {&Named<&TCmdRec::sHEX>, &FlashFileStep, TRunStep::FlashFile},
    {&Named<&TCmdRec::sHEXdata>, &EepromFileStep, TRunStep::EepromFile},
    {&Requested<&TCmdRec::bVERIFY>, &OperationStep<&TCmdRec::bVERIFY, &TForm_MAIN::SpeedButton_VERIFYClick>,
     TRunStep::Verify},
    {&Requested<&TCmdRec::bWRITE>, &OperationStep<&TCmdRec::bWRITE, &TForm_MAIN::SpeedButton_WRClick>, TRunStep::Write},
    {&Requested<&TCmdRec::bREAD>, &OperationStep<&TCmdRec::bREAD, &TForm_MAIN::SpeedButton_RDClick>, TRunStep::Read},
    {&Requested<&TCmdRec::bERASE>, &OperationStep<&TCmdRec::bERASE, &TForm_MAIN::SpeedButton_ERASEClick>,
     TRunStep::Erase},
};

const TAutomationStep* NextStep() {
  for (const TAutomationStep& step : Steps)
    if (step.Pending(CommandLine)) return &step;
  return nullptr;
}

}  // namespace

// The line is in the run's record once read, before the parser's box shows: a close or the
// session's end while it waits finds the line's steps pending.
void TForm_MAIN::TakeCommandLine(const std::string& Text, const std::function<void()>& Begun, const std::string& Folder,
                                 const std::optional<std::string>& Program) {
  TMainCmdLineHost host(*this, Folder, Program ? *Program : ProgramPathName(), Begun);
  ParseCommandLine(Text, host);
}

// What the step meets is its own, in the record at once (a session's end while the step's box
// waits counts it), and the step is marked ended when it returns; the next step comes by the
// next message, also after a step that failed: its fault is shown, it counts as not run to its
// end, and the run goes on.
void TForm_MAIN::PerformStep(void (*Perform)(TForm_MAIN& Main), std::optional<TRunStep> Work) {
  {
    performing_ = Work;
    const TScopeGuard ended([this] { performing_.reset(); });
    try {
      Perform(*this);
    } catch (...) {
      Met(TRunFailure::OperationNotDone);
      Application->HandleException(this);
    }
  }
  if (Work) Record.Current().End(*Work);
  PostMessageA(Handle(), WM_AUTOMATION_STEP, 0, 0);
}

void TForm_MAIN::Met(TRunFailure Failure) {
  if (performing_) Record.Current().Meet(*performing_, {Failure});
  else Record.ByHand(Failure);
}

// Whatever ends the run while the reader's box waits (the session's end) then counts what a
// close after the box counts.
bool TForm_MAIN::FileLoadDecided(const HexLoadResult& Loaded) {
  if (performing_ != TRunStep::FlashFile && performing_ != TRunStep::EepromFile) return true;
  const TRunStep step = *performing_;
  TLineRecord& line = Record.Current();
  // What a file the Verify or Write is to use meets counts, also where it leaves them nothing
  // to do.
  if (LineUsesFile(step)) line.Use(step);
  if (!Loaded && LineUsesFile(step)) EndStepsOnImages(*this);
  // One the history gave that the line uses not gives the Verify and the Write nothing, whatever
  // it holds; a file of a memory one of them leaves gives that one nothing.
  if (Loaded.Within && LineUsesFile(step)) line.FileGivesChip(step);
  line.End(step);
  // A Verify or Write of files that give the chip nothing is one with no file to load.
  if (Loaded)
    for (const TRunStep operation : {TRunStep::Verify, TRunStep::Write})
      if (LineFilesGiveChipNothing(operation)) line.End(operation, {TRunFailure::FileNotLoaded});
  return TellsLoad(step);
}

bool TForm_MAIN::LineFilesGiveChipNothing(TRunStep Operation) {
  return Record.Current().FilesGiveChipNothing(SelectsImage(Operation, TImageView::Code),
                                               SelectsImage(Operation, TImageView::Data));
}

// A file the history gave counts only where the line's Verify or Write uses its image (a DATA
// file remembered from a chip with DATA is nothing to a Read, or to any step of a chip without).
bool TForm_MAIN::LineUsesFile(TRunStep FileStep) { return !CommandLine.bReloaded || LineUsesImage(ImageOf(FileStep)); }

bool TForm_MAIN::TellsLoad(TRunStep FileStep) { return !CommandLine.bQUIT || LineUsesFile(FileStep); }

// The images a Verify or Write of a step uses: a file the line did not name counts there.
void TForm_MAIN::UseImages(bool Code, bool Data) {
  if (!performing_) return;
  if (Code) Record.Current().Use(TRunStep::FlashFile);
  if (Data) Record.Current().Use(TRunStep::EepromFile);
}

void TForm_MAIN::WMAutomationStep(TMessage&) {
  if (!CommandLine.bActive || AutomationBusy || OperationRunning() || choosingChip_ || closePending_) return;
  AutomationBusy = true;
  {
    TScopeGuard idle([this] { AutomationBusy = false; });
    if (CommandLine.bOPTIONS) {
      PerformStep(&OptionsStep, TRunStep::Options);
    } else {
      ShowOperationTime = CommandLine.bTimeBench;
      if (const TAutomationStep* step = NextStep()) PerformStep(step->Perform, step->Work);
      else EndAutomationRun();
    }
  }
  ResumeHandOver();
}

// Quit closes the window only after a Read, Verify, Write or Erase since the start, or when
// the line could not do what it was asked (it has told what): an unattended run ends. Lines
// handed over before it run first, while the close lets pending messages run. A handed-over
// line's start ends once the line's run has, and a quit that waited for that run comes now.
void TForm_MAIN::EndAutomationRun() {
  if (const std::optional<std::uint64_t> token = std::exchange(handedRun_, std::nullopt)) MarkHandOverDone(*token);
  if ((CommandLine.bQUIT && (OperationDone || Record.Current().Failures().Any())) || std::exchange(quitWaits_, false))
    PostMessageA(Handle(), WM_CLOSE_MAIN, 0, 0);
  CommandLine.bQUIT = false;
  CommandLine.NotDone = {};
  CommandLine.bTimeBench = false;
  ShowOperationTime = false;
  CommandLine.bActive = false;
  ownRunEnded_ = true;
}
