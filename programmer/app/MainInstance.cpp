// The main window's part in the single instance and in shutting down: the receiver of a
// later start's broadcast, running the command line it handed over, the close query and the
// close after the automation's quit.
//
// A later start's broadcast is taken whichever loop retrieves it: the application's own, or
// that of a box or a file dialog, which hands it to the application window unseen by the
// application's events. A hand-over waits while something it could disturb is under way: the
// run of the program's own command line (so that neither replaces the other), an automation
// step, a device operation (whose chip form a chip step would close), the parse of an
// earlier hand-over, or a dialog or box the main window waits for. It runs when that ends.
// Closing during an operation aborts it and completes once it has returned, so nothing
// the operation still uses is released under it.
#include "MainUnit.h"

#include "About.h"
#include "Foreground.h"
#include "PrivateMessages.h"
#include "ProgState.h"
#include "USB.h"
#include "Unit_Changes.h"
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
  ReceivedCommandLine = TakeHandOverText();
  PostMessageA(Handle(), WM_REMOTE_COMMAND, 0, 0);
  return true;
}

void TForm_MAIN::WMRemoteCommand(TMessage&) {
  if (ReceivedCommandLine.empty() || closePending_) return;
  if (HandOverMustWait()) {
    handOverWaiting_ = true;
    return;
  }
  {
    takingHandOver_ = true;
    TScopeGuard taken([this] { takingHandOver_ = false; });
    const std::string line = ReceivedCommandLine;
    ForceForeground(Handle(), OsVersion);
    CloseWindowsAtHandOver();
    Application->ProcessMessages();
    TakeCommandLine(line);
    PostMessageA(Handle(), WM_AUTOMATION_STEP, 0, 0);
  }
  ResumeHandOver();
}

bool TForm_MAIN::HandOverMustWait() {
  return !ownRunEnded_ || AutomationBusy || OperationRunning() || takingHandOver_ || !IsWindowEnabled(Handle());
}

void TForm_MAIN::ResumeHandOver() {
  if (!handOverWaiting_ || HandOverMustWait()) return;
  handOverWaiting_ = false;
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
  if (OperationRunning()) {
    closeConfirmed_ = true;
    closePending_ = true;
    CanClose = false;
    return;
  }
  WithSettingsKey([this](TRegistry& Key) {
    for (const TSettingValue& value : SettingValues())
      if (value.Kind == TSettingKind::ChipIndex || value.Kind == TSettingKind::ClockIndex)
        Key.WriteInteger(value.Name, SettingOf(value));
  });
  TellSettingsFileReadOnly();
  Initialized = false;
  ChipList.clear();
  CanClose = true;
}

// Nothing is drawn from the chip list once the close has released it.
void TForm_MAIN::WMCloseMain(TMessage&) {
  ComboBox_MPU->OnDrawItem = nullptr;
  Application->ProcessMessages();
  Close();
}
