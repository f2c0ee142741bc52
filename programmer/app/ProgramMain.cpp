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

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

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

// Why the windows could not all be made (the program then ends); none when they were.
std::optional<std::string> WindowsNotMade() {
  try {
    for (const auto create : Windows) create();
    return std::nullopt;
  } catch (const std::exception& e) {
    return e.what();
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
constexpr const char* NoAreaText =
    "The running program's hand-over area could not be opened.\r\nThe command line was neither run nor handed over.";
constexpr const char* NoMessageText =
    "The program's message could not be registered.\r\nThe command line was neither run nor handed over.";
constexpr const char* NoViewText =
    "The program's hand-over area could not be written.\r\nThe command line was not run.";
constexpr const char* NoWindowsText = "The program's windows could not be made (";
constexpr const char* NotDoneText =
    "The running program ended before it had done the command line handed to it.\r\n"
    "Its window was closed, or it was ended.";
// How many times a start looks for the running instance again, a little apart, when the area it
// found has gone before it could open it (the instance ended meanwhile) or its view cannot be had.
constexpr int StartRounds = 100;
constexpr double StartRoundSeconds = 0.05;

// To every top-level window; the running instance knows its own by the handle.
void Broadcast() { PostMessageA(HWND_BROADCAST, AppMessageId, reinterpret_cast<WPARAM>(Application->Handle()), 0); }

// Said in a box, and on the standard error a start from a shell shows: where no box can be
// shown (the desktop is not there, so no window can be made), the start still says why it
// ends as it does.
void Tell(const std::string& Text) {
  std::fprintf(stderr, "quillon: %s\n", Text.c_str());
  ShowMessageBox(nullptr, Text, "Attention!", MB_OK | MB_ICONWARNING | MB_TOPMOST);
}

TProgramRun NotHandedOver(const std::string& Text) {
  Tell(Text);
  return {TProgramEnd::Ended};
}

// A line taken ends the start once it is done there; one given back (the instance quit before
// it began it) waits for the instance's end and runs. One the instance was closed or ended
// without doing is work that never ran.
std::optional<TProgramRun> AfterTaken(THandedLineEnd End) {
  if (End == THandedLineEnd::GivenBack) return std::nullopt;
  if (End == THandedLineEnd::Done) return TProgramRun{TProgramEnd::HandedOver};
  Tell(NotDoneText);
  return TProgramRun{TProgramEnd::HandedOver, {TRunFailure::OperationNotDone}};
}

// Only a command line that is in the area whole is announced, and the start ends with 0 only
// once the running instance has done it: a start that cannot open the area hands nothing
// over, and one whose line does not fit, or is not taken in time, says so. None when the
// running instance is closing: its line, taken back if it was in the area or given back,
// waits for its end.
std::optional<TProgramRun> HandOver(TShMem& Area, TClock& Clock) {
  if (!FitsHandOver(SavedCommandLine)) return NotHandedOver(TooLongText);
  // There a moment ago: its instance has ended since, and this start runs or hands over anew.
  if (!Area.OpenMapping()) return std::nullopt;
  const TScopeGuard close([&] { Area.CloseMapping(); });
  const std::uint64_t token =
      PutHandOverText(Area, {SavedCommandLine, SavedWorkingFolder, SavedProgramPath}, Clock, HandOverTakeSeconds);
  if (token) Broadcast();
  if (token && HandOverTaken(Area, token, Clock)) return AfterTaken(WaitForHandedLine(Area, token, Clock));
  if (InstanceClosing(Area)) return std::nullopt;
  return NotHandedOver(NotTakenText);
}

// The run ends: the area says the instance takes no more lines (the main window has said how
// it leaves those it took; where it could not, those not begun go back), the record gives the
// run's failures, the windows go (their stores write their files as they go), and the last
// files are written before the single instance is given up.
TProgramRun EndRun(TShMem& Area, const TProgramCalls& Calls) {
  MarkInstanceClosing(Area, TLinesLeft::GivenBack);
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
    return NotHandedOver(NoViewText);
  }
  Broadcast();
  Application->Initialize();
  Application->SetTitle(ApplicationTitle);
  UsbLinkServices = Link;
  if (Calls.Running) Calls.Running();
  if (const std::optional<std::string> failure = WindowsNotMade()) {
    Area.CloseMapping();
    return NotHandedOver(NoWindowsText + *failure + ").\r\nThe command line was not run.");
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
  if (!AppMessageId) return NotHandedOver(NoMessageText);
  SavedCommandLine = CommandLineText();
  // Where the start was typed: its relative paths are taken from there, also by the running
  // instance a line is handed to (none where the code page cannot spell it: they are refused).
  SavedWorkingFolder = CurrentFolderName();
  // The program a bare file name's folder is that of, also where the line is handed over.
  SavedProgramPath = ProgramPathName();
  for (int round = 1;; ++round) {
    const std::unique_ptr<TShMem> area = MakeHandOverArea();
    if (area->CreateMapping()) {
      const TInstanceOwnership owned;
      return RunFirstInstance(*area, Link, Calls);
    }
    if (std::optional<TProgramRun> handed = HandOver(*area, *Link.Clock)) return *handed;
    area->CloseMapping();
    if (round == StartRounds) return NotHandedOver(NoAreaText);
    WaitForInstanceEnd();
    Link.Clock->Idle(StartRoundSeconds);
  }
}

int TProgramRun::ExitStatus() const {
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
