#include "ProgramMain.h"

#include "About.h"
#include "CODEdump.h"
#include "DATAdump.h"
#include "FileInfo.h"
#include "LibraryUnits.h"
#include "MainUnit.h"
#include "Settings.h"
#include "Unit_Changes.h"
#include "Unit_SendLog.h"
#include "Unit_ShareMem.h"
#include "Unit_SysLog.h"
#include "PrivateMessages.h"
#include "SystemNames.h"
#include "WholeFiles.h"

#include <memory>
#include <optional>

namespace {

// ---- The windows ----------------------------------------------------------------------------

void CreateMain() { Application->CreateForm(Form_MAIN); }
void CreateOptions() { Application->CreateForm(Form_Settings); }
// Its panel is styled by the main window's panel styler.
void CreateFileInformation() { CreateFileInfoForm(Application, Form_MAIN->KsqPanelStyler1); }
void CreateVersionHistory() { Application->CreateForm(Form_Changes); }
// The driver log carries the version record the main window filled at its making.
void CreateDriverMessages() {
  Application->CreateForm(Form_SysLog);
  Form_SysLog->VersionRecord = Form_MAIN->OsVersion;
}
void CreateAbout() { Application->CreateForm(Form_About); }
void CreateSendDriverLog() { Application->CreateForm(Form_SendLog); }
void CreateProgrammerSelection() { CreateUsbDialog(Application, UsbLinkServices); }
void CreateCodeViewWindow() { CreateCodeView(Application); }
void CreateDataViewWindow() { CreateDataView(Application); }

// The windows in the order they are made. The message loop shows only the first.
constexpr void (*Windows[])() = {
    &CreateMain,  &CreateOptions,       &CreateFileInformation,     &CreateVersionHistory, &CreateDriverMessages,
    &CreateAbout, &CreateSendDriverLog, &CreateProgrammerSelection, &CreateCodeViewWindow, &CreateDataViewWindow,
};

// A window that cannot be made is reported, and the program ends.
bool CreateWindows() {
  try {
    for (const auto create : Windows) create();
    return true;
  } catch (const std::exception& e) {
    Application->ShowException(e);
    return false;
  }
}

// ---- What the file seam tells ---------------------------------------------------------------

// A store or file read goes on with the file as if nothing had happened, so this is information,
// not a failure; it may come before any window stands, hence on top.
void TellLeftover(const std::string& Name, const std::string& Text) {
  ShowMessageBox(nullptr, "\"" + Name + "\"\r\n" + Text, "Information", MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
}

// ---- The two paths --------------------------------------------------------------------------

constexpr const char* ApplicationTitle = "Quillon Programmer - by Korvalis";
constexpr const char* TooLongText =
    "The command line is longer than 1023 characters.\r\nIt was not handed over to the running program.";
constexpr const char* NotTakenText =
    "The running program did not take the command line in time.\r\nIt was not handed over to it.";

// To every top-level window; the running instance knows its own by the handle.
void Broadcast() { PostMessageA(HWND_BROADCAST, AppMessageId, reinterpret_cast<WPARAM>(Application->Handle()), 0); }

TProgramRun NotHandedOver(const char* Text) {
  ShowMessageBox(nullptr, Text, "Attention!", MB_OK | MB_ICONWARNING | MB_TOPMOST);
  return {TProgramEnd::Ended};
}

// Only a command line that is in the area whole is announced, and the start ends with 0 only
// once the running instance has taken it: a start that cannot open the area hands nothing
// over, and one whose line does not fit, or is not taken in time, says so. None when the
// running instance is closing: its line, taken back if it was in the area, waits for its end.
std::optional<TProgramRun> HandOver(TShMem& Area, TClock& Clock) {
  if (!FitsHandOver(SavedCommandLine)) return NotHandedOver(TooLongText);
  if (!Area.OpenMapping()) return TProgramRun{TProgramEnd::Ended};
  const TScopeGuard close([&] { Area.CloseMapping(); });
  const std::uint64_t token = PutHandOverText(Area, SavedCommandLine, Clock, HandOverTakeSeconds, SavedWorkingFolder);
  if (token) Broadcast();
  if (token && HandOverTaken(Area, token, Clock)) return TProgramRun{TProgramEnd::HandedOver};
  if (InstanceClosing(Area)) return std::nullopt;
  return NotHandedOver(NotTakenText);
}

// The run ends: the area says the instance takes no more lines, the record gives the run's
// failures, the windows go (their stores write their files as they go), and the last files are
// written before the single instance is given up.
TProgramRun EndRun(TShMem& Area, const TProgramCalls& Calls) {
  MarkInstanceClosing(Area);
  TProgramRun run{TProgramEnd::Ran, Form_MAIN ? Form_MAIN->Record.Failures() : TRunFailures{}};
  DoneApplication();
  if (Calls.Closed) run.Failures.Add(Calls.Closed());
  Area.CloseMapping();
  return run;
}

// The area stays open while the windows run, which keeps it for later starts. It starts
// empty, since a later start puts its line only into an empty area. The program's own command
// line is read into the run's record before any window shows (the main window's first
// activation, which a close agreed to there leaves unshown), and the record is read once the
// windows have closed, or when the session ends, where the system ends the program.
TProgramRun RunFirstInstance(TShMem& Area, const TUsbLinkServices& Link, const TProgramCalls& Calls) {
  if (!WriteHandOverText(Area, {})) {
    Area.CloseMapping();
    return {TProgramEnd::Ended};
  }
  Broadcast();
  Application->Initialize();
  Application->SetTitle(ApplicationTitle);
  UsbLinkServices = Link;
  if (Calls.Running) Calls.Running();
  if (!CreateWindows()) {
    Area.CloseMapping();
    return {TProgramEnd::Ended};
  }
  if (Calls.Made) Calls.Made();
  Form_MAIN->SessionEnds = [&] { ExitProcess(static_cast<UINT>(EndRun(Area, Calls).ExitStatus())); };
  Form_MAIN->Perform(WM_LATE_INIT, 0, 0);
  if (!Form_MAIN->ClosePending()) Application->Run();
  return EndRun(Area, Calls);
}

}  // namespace

TProgramRun ProgramMain(const TUsbLinkServices& Link, const TProgramCalls& Calls) {
  // As unit initialisations would, the libraries start at every start.
  const TLibraryUnits libraries;
  // Told to the end: the forms' stores write their files as the application goes.
  TLeftoverNotice before = SetLeftoverNotice(&TellLeftover);
  const TScopeGuard told([&] { SetLeftoverNotice(std::move(before)); });
  InitApplication();
  const TScopeGuard done([] { DoneApplication(); });
  AppMessageId = RegisterWindowMessageA(AppMessageName);
  if (!AppMessageId) return {TProgramEnd::Ended};
  SavedCommandLine = GetCommandLineA();
  // Where the start was typed: its relative paths are taken from there, also by the running
  // instance a line is handed to (none where the code page cannot spell it: they are refused).
  SavedWorkingFolder = CurrentFolderName();
  for (;;) {
    const std::unique_ptr<TShMem> area = MakeHandOverArea();
    if (area->CreateMapping()) {
      const TInstanceOwnership owned;
      return RunFirstInstance(*area, Link, Calls);
    }
    if (std::optional<TProgramRun> handed = HandOver(*area, *Link.Clock)) return *handed;
    area->CloseMapping();
    WaitForInstanceEnd();
  }
}

int TProgramRun::ExitStatus() const {
  if (End == TProgramEnd::HandedOver) return 0;
  TRunFailures failures = Failures;
  if (End == TProgramEnd::Ended) failures.Add(TRunFailure::NotRun);
  return failures.ExitStatus();
}

DWORD SystemPlatformId() {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  GetVersionExA(&version);
  return version.dwPlatformId;
}
