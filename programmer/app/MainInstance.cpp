// The main window's part in the single instance and in shutting down: the receiver of a
// later start's broadcast, running the command line it handed over, the close query and the
// close after the automation's quit.
//
// A later start's broadcast is taken whichever loop retrieves it: the application's own, or
// that of a box or a file dialog, which hands it to the application window unseen by the
// application's events. The lines taken wait in the order they came, and each runs once,
// while nothing it could disturb is under way: the run of an earlier line (the program's own
// or one handed over, so that none replaces another's steps not yet performed), an automation
// step, a device operation (whose chip form a chip step would close), the taking of an
// earlier hand-over, or a dialog or box the main window waits for. A quit lets the lines that
// came before it run, as the close lets pending messages run, and waits for the end of a
// handed-over line's run under way; the lines it took and has not begun then go back to their
// starts, which run them after this instance's end. A close by the user drops them: their
// starts say their lines were not done. Closing during an operation
// aborts it and completes once it has returned, so nothing the operation still uses is
// released under it; work asked for that never ran counts as not done.
#include "MainUnit.h"

#include "About.h"
#include "Foreground.h"
#include "PrivateMessages.h"
#include "ProgState.h"
#include "USB.h"
#include "Unit_Changes.h"
#include "Unit_CmdLine.h"
#include "Unit_ShareMem.h"

namespace {

// The about and version-history windows close at a hand-over.
void CloseWindowsAtHandOver() {
  for (TCustomForm* form : {static_cast<TCustomForm*>(Form_About), static_cast<TCustomForm*>(Form_Changes)})
    if (form && form->Visible()) form->Close();
}

constexpr const char* OpenHandlesText = "Program have open handles to Device!\r\nTerminate anyway?";

bool ProgrammerOpen() { return Form_USB && Form_USB->IsOpen(); }

}  // namespace

// ---- Hand-over --------------------------------------------------------------------------------

void TForm_MAIN::ApplicationEventsMessage(MSG& Msg, bool& Handled) {
  if (Msg.hwnd == Application->Handle() && ReceiveHandOver(Msg.message, Msg.wParam)) Handled = true;
}

bool TForm_MAIN::ApplicationWindowMessage(TMessage& Message) { return ReceiveHandOver(Message.Msg, Message.WParam); }

bool TForm_MAIN::ReceiveHandOver(UINT Message, WPARAM From) {
  if (!AppMessageId || Message != AppMessageId) return false;
  if (From == reinterpret_cast<WPARAM>(Application->Handle())) return false;  // its own at start-up
  // Once closing, a line is left in the area: its start takes it back and says it was not
  // handed over.
  if (!closePending_) TakeWaitingHandOver();
  return true;
}

// A line waiting to be read is in the run's record: a close before it is read counts it.
void TForm_MAIN::TakeWaitingHandOver() {
  TTakenLine taken = TakeHandedLine();
  ReceivedCommandLine = taken.Line.Text;
  if (ReceivedCommandLine.empty()) return;
  handOvers_.push_back(std::move(taken));
  Record.LineWaits(AsksAnything(ReceivedCommandLine));
  PostMessageA(Handle(), WM_REMOTE_COMMAND, 0, 0);
}

// The line leaves the queue only once the window has come to the front, so a close meanwhile
// still finds it waiting (and counts it).
void TForm_MAIN::WMRemoteCommand(TMessage&) {
  if (handOvers_.empty() || closePending_ || HandOverMustWait()) return;
  {
    takingHandOver_ = true;
    TScopeGuard taken([this] { takingHandOver_ = false; });
    ForceForeground(Handle(), OsVersion);
    CloseWindowsAtHandOver();
    Application->ProcessMessages();
    if (closePending_) return;
    const THandedLine line = handOvers_.front().Line;
    handedRun_ = handOvers_.front().Token;
    handOvers_.pop_front();
    MarkHandOverBegun(*handedRun_);
    // Waiting until the record holds its steps, then no more: a close or the session's end in a
    // box of the reading counts its steps, not the line again as one still waiting.
    TakeCommandLine(
        line.Text, [&] { Record.LineRead(AsksAnything(line.Text)); }, line.Folder, line.Program);
    PostMessageA(Handle(), WM_AUTOMATION_STEP, 0, 0);
  }
  ResumeHandOver();
}

bool TForm_MAIN::HandOverMustWait() {
  return !ownRunEnded_ || CommandLine.bActive || AutomationBusy || OperationRunning() || choosingChip_ ||
         takingHandOver_ || !IsWindowEnabled(Handle());
}

void TForm_MAIN::ResumeHandOver() {
  if (handOvers_.empty() || HandOverMustWait()) return;
  PostMessageA(Handle(), WM_REMOTE_COMMAND, 0, 0);
}

void TForm_MAIN::AfterOperation() {
  if (closePending_) PostMessageA(Handle(), WM_CLOSE_MAIN, 0, 0);
  ResumeHandOver();
}

// ---- Closing ----------------------------------------------------------------------------------

void TForm_MAIN::FormCloseQuery(TObject*, bool& CanClose) {
  if (!closeConfirmed_ && ProgrammerOpen() &&
      ShowMessageBox(Handle(), OpenHandlesText, "Attention!", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2 | MB_TOPMOST) !=
          IDYES) {
    CanClose = false;
    return;
  }
  AbortRequested = true;
  AgreeToClose();
  if (OperationRunning()) {
    closeConfirmed_ = true;
    CanClose = false;
    return;
  }
  StoreChipChoice();
  TellSettingsFileReadOnly();
  Initialized = false;
  ChipList.clear();
  CanClose = true;
}

// From here on no step or line runs: what the run's record holds pending never ran. A later
// start finds the instance closing and waits for its end, rather than leave its line to it.
// The program's own line, when a box of the window's making let the close in before it was
// read, is work that never ran too. A quit gives the lines taken and not begun back; a close
// by the user leaves them undone, as work that never ran.
void TForm_MAIN::AgreeToClose() {
  if (std::exchange(closePending_, true)) return;
  if (!std::exchange(ownLineRead_, true)) Record.LineWaits(AsksAnything(SavedCommandLine));
  const TLinesLeft left = closingByQuit_ ? TLinesLeft::GivenBack : TLinesLeft::NotDone;
  *unattended_ = *unattended_ || closingByQuit_;
  if (left == TLinesLeft::GivenBack) GiveHandOversBack();
  if (AppMessageId) MarkHandOverClosing(left);
}

void TForm_MAIN::GiveHandOversBack() {
  for (const TTakenLine& taken : handOvers_) Record.LineGivenBack(AsksAnything(taken.Line.Text));
  handOvers_.clear();
}

void TForm_MAIN::StoreChipChoice() {
  WithSettingsKey([this](TRegistry& Key) { WriteChangedChoices(Key, *this, settingsSeen_); });
}

// The session ends: once the window has answered, the system ends the program wherever it
// stands, so the run ends here as a close would (an operation running is aborted), and the
// program ends with the status its record gives.
void TForm_MAIN::WMEndSession(TMessage& Message) {
  if (!Message.WParam || !SessionEnds) return;
  AbortRequested = true;
  closeConfirmed_ = true;
  AgreeToClose();
  StoreChipChoice();
  SessionEnds();
}

// The quit's close lets pending messages run first, and never ends a handed-over line's run,
// nor the taking of one (whose pump may be where the quit arrives): it comes again at that
// run's end. Nothing is drawn from the chip list once the close has released it.
void TForm_MAIN::WMCloseMain(TMessage&) {
  Application->ProcessMessages();
  if (!closePending_ && (handedRun_ || takingHandOver_)) {
    quitWaits_ = true;
    return;
  }
  ComboBox_MPU->OnDrawItem = nullptr;
  closingByQuit_ = !closePending_;
  const TScopeGuard closed([this] { closingByQuit_ = false; });
  Close();
}
