// The main window's device operations (Read, Verify, Write, Erase), their time and result
// boxes, the controls they disable while they run, and the buffer menu.
#include "KVFormDef.h"
#include "KsqGlowButton.h"
#include "KsqOfficeStatusBar.h"
#include "MainTexts.h"
#include "MainUnit.h"
#include "Menus.h"
#include "PrivateMessages.h"
#include "ProgState.h"
#include "Settings.h"
#include "Unit_CmdLine.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// Copied from the options dialog's boxes at each Write and Verify.
struct TSelectionBox {
  bool TForm_MAIN::*Selection;
  const char* Box;
};
constexpr TSelectionBox ProgramSelections[] = {
    {&TForm_MAIN::WriteCode, "CheckBox_W_CODE"},
    {&TForm_MAIN::WriteData, "CheckBox_W_DATA"},
    {&TForm_MAIN::WriteLock, "CheckBox_W_LOCK"},
    {&TForm_MAIN::WriteFuse, "CheckBox_W_FUSE"},
};
constexpr TSelectionBox VerifySelections[] = {
    {&TForm_MAIN::VerifyCode, "CheckBox_V_CODE"},
    {&TForm_MAIN::VerifyData, "CheckBox_V_DATA"},
    {&TForm_MAIN::VerifyLock, "CheckBox_V_LOCK"},
    {&TForm_MAIN::VerifyFuse, "CheckBox_V_FUSE"},
};

void CopySelections(TForm_MAIN& Main, std::span<const TSelectionBox> Boxes) {
  for (const TSelectionBox& box : Boxes) Main.*box.Selection = Form_Settings->Checked(box.Box);
}
void TakeProgramSelections(TForm_MAIN& Main) { CopySelections(Main, ProgramSelections); }
void TakeVerifySelections(TForm_MAIN& Main) { CopySelections(Main, VerifySelections); }

// What DisableControls disables and EnableControls enables again: the menus, the two
// combos and the buttons (the Reload buttons follow their histories when enabled).
constexpr const char* OperationControls[] = {
    "MenuItem_File",        "MenuItem_Device",      "MenuItem_Buffer",   "MenuItem_Windows",     "MenuItem_USB",
    "MenuItem_About",       "MenuItem_History",     "ComboBox_MPU",      "ComboBox_MPUclk",      "SpeedButton_RD",
    "SpeedButton_WR",       "SpeedButton_VERIFY",   "SpeedButton_ERASE", "SpeedButton_HEXloadF", "SpeedButton_HEXloadE",
    "SpeedButton_HEXsaveF", "SpeedButton_HEXsaveE", "SpeedButton_CODE",  "SpeedButton_DATA",     "SpeedButton_Options",
};

TVerifyCounts Counters() { return {CodeErrors, DataErrors, LockErrors, FuseErrors}; }

// The differences an operation's result box tells: a Verify's always, a Write's only when it
// verified what it wrote.
bool VerifyFoundDifferences() { return Counters().Any(); }
bool WriteFoundDifferences() { return VerifyAfterWrite && Counters().Any(); }

}  // namespace

// What an operation calls on the chip form and how it reports. Erase alone has no time
// caption: it shows no abort hint, is not timed and reports nothing. Write and Verify copy
// their selections first, and program or verify an image only while it holds its current
// file.
struct TForm_MAIN::TDeviceOperation {
  const char* Name;
  TRunStep Step;  // its step in a run's record, when a step runs it
  void (TForm_MAIN::*Run)(TKVForm& Chip);
  const char* TimeCaption = nullptr;
  // The differences its result box tells, found once the chip's work is over.
  bool (*FoundDifferences)() = nullptr;
  void (TForm_MAIN::*Report)() = nullptr;
  void (*TakeSelections)(TForm_MAIN& Main) = nullptr;
  bool TForm_MAIN::*UsesCode = nullptr;  // the selection by which it programs or verifies the CODE image
  bool TForm_MAIN::*UsesData = nullptr;
  // Programs the images' files into the chip: a file Preserve DATA kept out is told. A Read's
  // images take the chip's bytes by purpose, which needs no word; an Erase programs no file.
  bool Programs = false;
  // Run to its end, it gives both images the chip's memories whole.
  bool TakesImages = false;
};

const TForm_MAIN::TDeviceOperation TForm_MAIN::ReadOperation{.Name = "Read",
                                                             .Step = TRunStep::Read,
                                                             .Run = &TForm_MAIN::ReadChip,
                                                             .TimeCaption = "Read Time",
                                                             .TakesImages = true};
const TForm_MAIN::TDeviceOperation TForm_MAIN::VerifyOperation{.Name = "Verify",
                                                               .Step = TRunStep::Verify,
                                                               .Run = &TForm_MAIN::VerifyChip,
                                                               .TimeCaption = "Verify Time",
                                                               .FoundDifferences = &VerifyFoundDifferences,
                                                               .Report = &TForm_MAIN::ReportVerify,
                                                               .TakeSelections = &TakeVerifySelections,
                                                               .UsesCode = &TForm_MAIN::VerifyCode,
                                                               .UsesData = &TForm_MAIN::VerifyData};
const TForm_MAIN::TDeviceOperation TForm_MAIN::WriteOperation{.Name = "Write",
                                                              .Step = TRunStep::Write,
                                                              .Run = &TForm_MAIN::WriteChip,
                                                              .TimeCaption = "Write Time",
                                                              .FoundDifferences = &WriteFoundDifferences,
                                                              .Report = &TForm_MAIN::ReportWrite,
                                                              .TakeSelections = &TakeProgramSelections,
                                                              .UsesCode = &TForm_MAIN::WriteCode,
                                                              .UsesData = &TForm_MAIN::WriteData,
                                                              .Programs = true};
const TForm_MAIN::TDeviceOperation TForm_MAIN::EraseOperation{
    .Name = "Erase", .Step = TRunStep::Erase, .Run = &TForm_MAIN::EraseChip};

// The chip's part of both images as an operation found them.
struct TForm_MAIN::TImageCopy {
  std::vector<std::uint8_t> Code, Data;

  explicit TImageCopy(TKVForm& Chip)
      : Code(CodeBuffer.begin(), CodeBuffer.begin() + ChipPart(Chip.GetCodeSize(), CodeImageSize)),
        Data(DataBuffer.begin(), DataBuffer.begin() + ChipPart(Chip.GetDataSize(), DataImageSize)) {}
  bool Changed(TImageView View) const {
    return View == TImageView::Code ? !std::equal(Code.begin(), Code.end(), CodeBuffer.begin())
                                    : !std::equal(Data.begin(), Data.end(), DataBuffer.begin());
  }
  // The chip has none of that memory.
  bool Lacks(TImageView View) const { return (View == TImageView::Code ? Code : Data).empty(); }

 private:
  static std::ptrdiff_t ChipPart(int Size, std::size_t Image) {
    return static_cast<std::ptrdiff_t>(std::min(static_cast<std::size_t>(std::max(Size, 0)), Image));
  }
};

// ---- The operations -------------------------------------------------------------------------

void TForm_MAIN::SpeedButton_RDClick(TObject*) { RunDeviceOperation(ReadOperation); }

void TForm_MAIN::SpeedButton_VERIFYClick(TObject*) { RunDeviceOperation(VerifyOperation); }

void TForm_MAIN::SpeedButton_WRClick(TObject*) { RunDeviceOperation(WriteOperation); }

void TForm_MAIN::SpeedButton_ERASEClick(TObject*) { RunDeviceOperation(EraseOperation); }

void TForm_MAIN::MenuItem_ReadClick(TObject* Sender) { SpeedButton_RDClick(Sender); }

void TForm_MAIN::MenuItem_WriteClick(TObject* Sender) { SpeedButton_WRClick(Sender); }

void TForm_MAIN::MenuItem_VerifyClick(TObject* Sender) { SpeedButton_VERIFYClick(Sender); }

void TForm_MAIN::MenuItem_EraseClick(TObject* Sender) { SpeedButton_ERASEClick(Sender); }

// The operation runs to its end in here; the chip form lets messages run meanwhile. A key
// or a posted step cannot start another one inside it. However it ends, even by an
// exception, the controls come back, the operation counts as run, the views show the images
// as it left them and the automation goes on.
void TForm_MAIN::RunDeviceOperation(const TDeviceOperation& Operation) {
  if (OperationRunning()) return;
  if (!CurrentChipForm) {
    Met(TRunFailure::OperationNotDone);
    return;
  }
  TKVForm& chip = *CurrentChipForm;
  if (Operation.TakeSelections) Operation.TakeSelections(*this);
  if (Operation.UsesCode) UseImages(this->*Operation.UsesCode, this->*Operation.UsesData && chip.GetDataSize() > 0);
  if (RefuseFilesNotLoaded(Operation, chip) || RefuseNothingToUse(Operation)) return;
  BeginWork();
  // An operation that throws, or whose chip form is busy, leaves no outcome of its own.
  OperationOutcome = TOperationOutcome::NotStarted;
  const TImageCopy before(chip);
  std::optional<std::string> kept;
  TScopeGuard end([&] { EndOperation(kept ? *kept : WorkEnded(Operation, before)); });
  if (Operation.TimeCaption) SetStatusPanelText(1, AbortHintText);
  SetStatusPanelText(2, "");
  const double start = Clock->Seconds();
  (this->*Operation.Run)(chip);
  const double elapsed = Clock->Seconds() - start;
  kept = WorkEnded(Operation, before);
  ShowTimeOrEnd(Operation, elapsed);
  if (Operation.Report) (this->*Operation.Report)();
}

// The chip's work is over: what it met counts from here, before any box tells it, and its step
// has ended, so a close or the session's end while a box of its time or result waits counts the
// same. The DATA file Preserve DATA kept from the chip, to be told once the views show it.
std::string TForm_MAIN::WorkEnded(const TDeviceOperation& Operation, const TImageCopy& Before) {
  if (OperationOutcome != TOperationOutcome::Done) Met(TRunFailure::OperationNotDone);
  if (Operation.FoundDifferences && Operation.FoundDifferences()) Met(TRunFailure::Differences);
  std::string kept = ForgetFilesReplaced(Operation, Before);
  if (performing_ == Operation.Step) Record.Current().End(Operation.Step);
  return kept;
}

// A selected image that does not hold its current file whole (the reader refused the file,
// or another chip's images were erased since it was loaded) is neither programmed nor
// verified: it is another file's. Said as the command line says it, and the run's failure.
bool TForm_MAIN::RefuseFilesNotLoaded(const TDeviceOperation& Operation, TKVForm& Chip) {
  if (!Operation.UsesCode) return false;
  const std::vector<std::string> files =
      FilesNotLoaded(this->*Operation.UsesCode, this->*Operation.UsesData && Chip.GetDataSize() > 0);
  if (files.empty()) return false;
  Met(TRunFailure::FileNotLoaded);
  TellNotDone(FileNotLoadedText(Operation.Name, files));
  return true;
}

// A Write or Verify of files that give the chip nothing (a DATA file for a chip without DATA, a
// file all beyond the chip) would only erase it, or compare a blank image: refused as a line's
// is, however it was started. By hand, images that hold no file are programmed and verified as
// they stand; a line's goes by the line's files, those the history gave counting where the line
// uses them (an Alt key's has none). One of the lock and fuse bits alone works on no file: it
// runs whatever files are loaded.
bool TForm_MAIN::RefuseNothingToUse(const TDeviceOperation& Operation) {
  if (!Operation.UsesCode) return false;
  const bool code = SelectsImage(Operation.Step, TImageView::Code);
  const bool data = SelectsImage(Operation.Step, TImageView::Data);
  if (!code && !data) return false;
  const TLineRecord& line = Record.Current();
  const bool nothing = performing_ == Operation.Step && line.FilesAsked()
                           ? line.FilesGiveChipNothing(code, data)
                           : CurrentFilesGiveChipNothing(this->*Operation.UsesCode, this->*Operation.UsesData);
  if (!nothing) return false;
  Met(TRunFailure::FileNotLoaded);
  TellNotDone(NothingToUseText(Operation.Name));
  return true;
}

namespace {
// Position in the selection tables, as in the options dialog: CODE, DATA, LOCK, FUSE.
std::size_t MemoryOf(TImageView View) { return View == TImageView::Code ? 0 : 1; }
}  // namespace

bool TForm_MAIN::LineUsesImage(TImageView View) {
  return (CommandLine.bVERIFY && SelectsImage(TRunStep::Verify, View)) ||
         (CommandLine.bWRITE && SelectsImage(TRunStep::Write, View));
}

bool TForm_MAIN::SelectsImage(TRunStep Operation, TImageView View) {
  const auto& boxes = Operation == TRunStep::Write ? ProgramSelections : VerifySelections;
  return Form_Settings->Checked(boxes[MemoryOf(View)].Box) &&
         (View == TImageView::Code || (CurrentChipForm && CurrentChipForm->GetDataSize() > 0));
}

// The time of a run that asked for it, for an operation that ran to its end; any other says
// how it ended instead.
void TForm_MAIN::ShowTimeOrEnd(const TDeviceOperation& Operation, double Elapsed) {
  if (!Operation.TimeCaption || !ShowOperationTime) return;
  if (OperationOutcome == TOperationOutcome::Done)
    ShowMessageBox(Handle(), ElapsedTimeText(Elapsed), Operation.TimeCaption, MB_OK);
  else
    ShowMessageBox(Handle(), OperationEndText(Operation.Name, OperationOutcome), Operation.TimeCaption,
                   MB_OK | MB_ICONWARNING);
}

void TForm_MAIN::EndOperation(const std::string& Kept) {
  --operationDepth_;
  SetStatusPanelText(1, "");
  RefreshView(TImageView::Data);
  RefreshView(TImageView::Code);
  if (!Kept.empty()) ShowWarningBox(Handle(), DataKeptText(Kept), "Attention!");
  OperationDone = true;
  ResumeAfterWork();
}

// An image that took the chip's bytes (a Read; outside a Read only Preserve DATA's read before
// an erase, of DATA) holds no file any more, nor after a Read does the image of a memory the
// chip lacks: the chip gave it nothing a file could be named for. The DATA file Preserve DATA
// kept from the chip in a Write, to be told once the views show the chip's DATA; a Write that
// was to program it did not do what it was asked: the chip holds other DATA.
std::string TForm_MAIN::ForgetFilesReplaced(const TDeviceOperation& Operation, const TImageCopy& Before) {
  std::string kept;
  const bool taken = Operation.TakesImages && OperationOutcome == TOperationOutcome::Done;
  for (const TImageView view : {TImageView::Code, TImageView::Data}) {
    if (!Before.Changed(view) && !(taken && Before.Lacks(view))) continue;
    const std::string file = ImageTakenFromChip(view);
    if (!Operation.Programs || file.empty()) continue;
    if (Operation.UsesData && this->*Operation.UsesData) Met(TRunFailure::Differences);
    kept = file;
  }
  return kept;
}

void TForm_MAIN::ReadChip(TKVForm& Chip) { Chip.ReadDevice(true, true, true, true); }

void TForm_MAIN::VerifyChip(TKVForm& Chip) { Chip.VerifyDevice(VerifyCode, VerifyData, VerifyLock, VerifyFuse); }

// Nothing is programmed onto a chip whose erase did not run to its end, nor once the window
// is closing (the erase's end cleared the abort the close asked for: the Write counts as
// aborted), and the result box counts only what this Write found.
void TForm_MAIN::WriteChip(TKVForm& Chip) {
  CodeErrors = DataErrors = LockErrors = FuseErrors = 0;
  Chip.EraseDevice();
  if (OperationOutcome != TOperationOutcome::Done) return;
  if (closePending_) OperationOutcome = TOperationOutcome::Aborted;
  else Chip.WriteDevice(WriteCode, WriteData, WriteLock, WriteFuse);
}

void TForm_MAIN::EraseChip(TKVForm& Chip) { Chip.EraseDevice(); }

// Success only for a Verify that ran to its end: one that never reached the chip or stopped
// early has been reported by the chip form and found nothing to count.
void TForm_MAIN::ReportVerify() {
  if (VerifyFoundDifferences()) {
    ShowErrorBox(Handle(), VerifyDifferencesText(Counters()));
  } else if (OperationOutcome == TOperationOutcome::Done) {
    ShowMessageBox(Handle(), VerifySuccessText, "Information", MB_OK | MB_ICONINFORMATION);
  }
  SetStatusPanelText(1, "");
}

void TForm_MAIN::ReportWrite() {
  SetStatusPanelText(1, "");
  if (WriteFoundDifferences()) ShowErrorBox(Handle(), WriteDifferencesText(Counters()));
}

// ---- Controls during an operation -----------------------------------------------------------

void TForm_MAIN::BeginWork() {
  ++operationDepth_;
  DisableControls();
}

void TForm_MAIN::EndWork() {
  --operationDepth_;
  ResumeAfterWork();
}

// The controls come back, the automation goes on, and a close agreed to meanwhile completes.
void TForm_MAIN::ResumeAfterWork() {
  EnableControls();
  PostMessageA(Handle(), WM_AUTOMATION_STEP, 0, 0);
  AfterOperation();
}

void TForm_MAIN::SetControlsEnabled(bool Enabled) {
  for (const char* name : OperationControls) {
    TComponent* component = FindComponent(name);
    if (auto* item = dynamic_cast<TMenuItem*>(component)) item->SetEnabled(Enabled);
    else if (auto* control = dynamic_cast<TControl*>(component)) control->SetEnabled(Enabled);
  }
  for (TKsqOfficeStatusBar* bar : {VmrStatusBar_FileF, VmrStatusBar_FileE}) {
    bar->SetEnabled(Enabled);
    bar->Repaint();
  }
}

void TForm_MAIN::DisableControls() {
  SetControlsEnabled(false);
  SpeedButton_HEXreloadF->SetEnabled(false);
  SpeedButton_HEXreloadE->SetEnabled(false);
}

void TForm_MAIN::EnableControls() {
  SetControlsEnabled(true);
  RefreshHistoryMenus();
}

// ---- Buffer menu ----------------------------------------------------------------------------

struct TForm_MAIN::TBufferAction {
  bool Code, Data, Randomize;
};

void TForm_MAIN::MenuItem_BufferEraseAllClick(TObject*) { RunBufferAction({true, true, false}); }

void TForm_MAIN::MenuItem_BufferEraseCODEClick(TObject*) { RunBufferAction({true, false, false}); }

void TForm_MAIN::MenuItem_BufferEraseDATAClick(TObject*) { RunBufferAction({false, true, false}); }

void TForm_MAIN::MenuItem_BufferRandomAllClick(TObject*) { RunBufferAction({true, true, true}); }

void TForm_MAIN::MenuItem_BufferRandomCODEClick(TObject*) { RunBufferAction({true, false, true}); }

void TForm_MAIN::MenuItem_BufferRandomDATAClick(TObject*) { RunBufferAction({false, true, true}); }

// The images do not change under a running operation.
void TForm_MAIN::RunBufferAction(const TBufferAction& Action) {
  if (!CurrentChipForm || OperationRunning()) return;
  TKVForm& chip = *CurrentChipForm;
  const std::string name = Action.Randomize ? RandomizedImageName : "";
  if (Action.Code) {
    Action.Randomize ? chip.RandomizeCodeBuffer() : chip.ClearCodeBuffer();
    NameImage(TImageView::Code, name);
  }
  if (Action.Data) {
    Action.Randomize ? chip.RandomizeDataBuffer() : chip.ClearDataBuffer();
    NameImage(TImageView::Data, name);
  }
  if (Action.Code) RefreshView(TImageView::Code);
  if (Action.Data) RefreshView(TImageView::Data);
}
