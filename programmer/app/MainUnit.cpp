// The main window's making and first activation, the chip and clock choice, the caption,
// the keys, the hints and its side of the chip forms' host. Operations are in
// MainOperations.cpp, HEX files and histories in MainFiles.cpp, the options in
// MainOptions.cpp, the automation in MainAutomation.cpp, the hand-over and closing in
// MainInstance.cpp.
#include "MainUnit.h"

#include "About.h"
#include "CODEdump.h"
#include "ChipUnits.h"
#include "DATAdump.h"
#include "CommandChannels.h"
#include "FileInfo.h"
#include "KVFormDef.h"
#include "KsqAppStyler.h"
#include "KsqGlowButton.h"
#include "KsqGroupBox.h"
#include "KsqMenuStylers.h"
#include "KsqMenus.h"
#include "KsqOfficeCheckBox.h"
#include "KsqOfficeHint.h"
#include "KsqOfficeStatusBar.h"
#include "KsqOfficeStatusBarStylers.h"
#include "KsqPanel.h"
#include "KsqProgressBar.h"
#include "MainTexts.h"
#include "MessageBoxes.h"
#include "PrivateMessages.h"
#include "ProgState.h"
#include "Settings.h"
#include "USB.h"
#include "Unit_CmdLine.h"
#include "Unit_ShareMem.h"
#include "Unit_Changes.h"
#include "Unit_SysLog.h"
#include "ZqAppIniStorage.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <utility>

CLASSLIB_IMPLEMENT(TForm_MAIN)

TForm_MAIN* Form_MAIN = nullptr;

namespace {

// The classes the main window's stored description names beyond the standard ones.
const bool registeredMainWindow =
    (RegisterClasses({TKsqPanel::StaticClass(), TKsqPanelStyler::StaticClass(), TKsqGlowButton::StaticClass(),
                      TKsqGroupBox::StaticClass(), TKsqProgressBar::StaticClass(), TKsqOfficeStatusBar::StaticClass(),
                      TKsqOfficeStatusBarOfficeStyler::StaticClass(), TKsqMainMenu::StaticClass(),
                      TKsqPopupMenu::StaticClass(), TKsqMenuOfficeStyler::StaticClass(), TKsqOfficeHint::StaticClass(),
                      TKsqFormStyler::StaticClass(), TKsqGlowMenuButton::StaticClass(),
                      TKsqOfficeCheckBox::StaticClass(), TZqAppIniFileStorage::StaticClass()}),
     true);

TSystemClock SystemClock;

// The chip combo's text colours by the chip list's kinds.
constexpr TColor KindColors[] = {clGray, clRed, clNavy};

constexpr const char* SettingsNotSavedText = "The chip settings of this run were not saved in it.";

// The store's last write comes from its destructor, when this window is no longer whole, so
// the report holds nothing of the window but whether the run is attended; it tells once,
// however often reading or writing fails. The settings are no work of the run: not counted.
TZqAppStorageErrorEvent TellSettingsNotSaved(std::shared_ptr<const bool> Unattended) {
  return [told = false, Unattended](TObject*, const std::string& Message) mutable {
    if (std::exchange(told, true)) return;
    const std::string text = Message + "\r\n" + SettingsNotSavedText;
    if (*Unattended) std::fprintf(stderr, "quillon: %s\n", text.c_str());
    else ShowWarningBox(nullptr, text, "Attention!");
  };
}

}  // namespace

// ---- Making ---------------------------------------------------------------------------------

TForm_MAIN::TForm_MAIN(TComponent* Owner) : TForm(Owner), Clock(&SystemClock), previousHexUi_(SetHexUi(this)) {
  Form_MAIN = this;
  ChipFormHost = this;
  Application->HookMainWindow(TApplication::TWindowHook(this, &TForm_MAIN::ApplicationWindowMessage));
}

TForm_MAIN::~TForm_MAIN() {
  Application->UnhookMainWindow(TApplication::TWindowHook(this, &TForm_MAIN::ApplicationWindowMessage));
  if (Form_USB) {
    Form_USB->UsbPanelEnabled = nullptr;
    Form_USB->RepaintFileStatusBars = nullptr;
    if (HandleAllocated() && Form_USB->MainWindow == Handle()) Form_USB->MainWindow = nullptr;
  }
  SetHexUi(previousHexUi_);
  if (ChipFormHost == this) ChipFormHost = nullptr;
  if (Form_MAIN == this) Form_MAIN = nullptr;
}

TForm_MAIN* CreateMainWindow(TComponent* Owner) {
  std::unique_ptr<TForm_MAIN> form(new TForm_MAIN(Owner));
  form->AfterConstruction();
  return form.release();
}

void TForm_MAIN::Publish(TPublisher<TForm_MAIN>& p) {
  using T = TForm_MAIN;
  p.Field("KsqPanel1", &T::KsqPanel1);
  p.Field("Panel_Buttons", &T::Panel_Buttons);
  p.Field("ComboBox_MPU", &T::ComboBox_MPU);
  p.Field("ComboBox_MPUclk", &T::ComboBox_MPUclk);
  p.Field("SpeedButton_RD", &T::SpeedButton_RD);
  p.Field("SpeedButton_WR", &T::SpeedButton_WR);
  p.Field("SpeedButton_VERIFY", &T::SpeedButton_VERIFY);
  p.Field("SpeedButton_ERASE", &T::SpeedButton_ERASE);
  p.Field("GroupBox_F", &T::GroupBox_F);
  p.Field("SpeedButton_HEXloadF", &T::SpeedButton_HEXloadF);
  p.Field("SpeedButton_HEXreloadF", &T::SpeedButton_HEXreloadF);
  p.Field("SpeedButton_HEXsaveF", &T::SpeedButton_HEXsaveF);
  p.Field("SpeedButton_CODE", &T::SpeedButton_CODE);
  p.Field("GroupBox_E", &T::GroupBox_E);
  p.Field("SpeedButton_HEXloadE", &T::SpeedButton_HEXloadE);
  p.Field("SpeedButton_HEXreloadE", &T::SpeedButton_HEXreloadE);
  p.Field("SpeedButton_HEXsaveE", &T::SpeedButton_HEXsaveE);
  p.Field("SpeedButton_DATA", &T::SpeedButton_DATA);
  p.Field("SpeedButton_Options", &T::SpeedButton_Options);
  p.Field("Label_PROGRESS", &T::Label_PROGRESS);
  p.Field("Gauge", &T::Gauge);
  p.Field("VmrStatusBar_FileF", &T::VmrStatusBar_FileF);
  p.Field("ImageList_Usb", &T::ImageList_Usb);
  p.Field("VmrStatusBar_FileE", &T::VmrStatusBar_FileE);
  p.Field("VmrStatusBar", &T::VmrStatusBar);
  p.Field("HexFOpenDialog", &T::HexFOpenDialog);
  p.Field("HexFSaveDialog", &T::HexFSaveDialog);
  p.Field("HexEOpenDialog", &T::HexEOpenDialog);
  p.Field("HexESaveDialog", &T::HexESaveDialog);
  p.Field("MainMenu", &T::MainMenu);
  p.Field("KsqPopupMenu1", &T::KsqPopupMenu1);
  p.Field("ZqAppIniFileStorage", &T::ZqAppIniFileStorage);
  p.Field("KsqMenuOfficeStyler1", &T::KsqMenuOfficeStyler1);
  p.Field("KsqOfficeStatusBarOfficeStyler2", &T::KsqOfficeStatusBarOfficeStyler2);
  p.Field("KsqPanelStyler1", &T::KsqPanelStyler1);
  p.Field("KsqOfficeHint1", &T::KsqOfficeHint1);
  p.Field("KsqFormStyler1", &T::KsqFormStyler1);
  p.Field("ApplicationEvents", &T::ApplicationEvents);
  p.Method("FormCreate", &T::FormCreate);
  p.Method("FormActivate", &T::FormActivate);
  p.Method("FormCloseQuery", &T::FormCloseQuery);
  p.Method("ApplicationEventsMessage", &T::ApplicationEventsMessage);
  p.Method("FormShow", &T::FormShow);
  p.Method("FormKeyDown", &T::FormKeyDown);
  p.Method("ComboBox_MPUSelect", &T::ComboBox_MPUSelect);
  p.Method("ComboBox_MPUDrawItem", &T::ComboBox_MPUDrawItem);
  p.Method("ComboBox_MPUclkSelect", &T::ComboBox_MPUclkSelect);
  p.Method("SpeedButton_RDClick", &T::SpeedButton_RDClick);
  p.Method("SpeedButton_VERIFYClick", &T::SpeedButton_VERIFYClick);
  p.Method("SpeedButton_WRClick", &T::SpeedButton_WRClick);
  p.Method("SpeedButton_ERASEClick", &T::SpeedButton_ERASEClick);
  p.Method("SpeedButton_OptionsClick", &T::SpeedButton_OptionsClick);
  p.Method("SpeedButton_CODEClick", &T::SpeedButton_CODEClick);
  p.Method("SpeedButton_DATAClick", &T::SpeedButton_DATAClick);
  p.Method("MenuItem_CODEClick", &T::MenuItem_CODEClick);
  p.Method("MenuItem_DATAClick", &T::MenuItem_DATAClick);
  p.Method("SpeedButton_HEXloadFClick", &T::SpeedButton_HEXloadFClick);
  p.Method("SpeedButton_HEXloadEClick", &T::SpeedButton_HEXloadEClick);
  p.Method("SpeedButton_HEXreloadFClick", &T::SpeedButton_HEXreloadFClick);
  p.Method("SpeedButton_HEXreloadEClick", &T::SpeedButton_HEXreloadEClick);
  p.Method("SpeedButton_HEXsaveFClick", &T::SpeedButton_HEXsaveFClick);
  p.Method("SpeedButton_HEXsaveEClick", &T::SpeedButton_HEXsaveEClick);
  p.Method("MenuItem_ReadClick", &T::MenuItem_ReadClick);
  p.Method("MenuItem_WriteClick", &T::MenuItem_WriteClick);
  p.Method("MenuItem_VerifyClick", &T::MenuItem_VerifyClick);
  p.Method("MenuItem_EraseClick", &T::MenuItem_EraseClick);
  p.Method("MenuItem_BufferEraseAllClick", &T::MenuItem_BufferEraseAllClick);
  p.Method("MenuItem_BufferEraseCODEClick", &T::MenuItem_BufferEraseCODEClick);
  p.Method("MenuItem_BufferEraseDATAClick", &T::MenuItem_BufferEraseDATAClick);
  p.Method("MenuItem_BufferRandomAllClick", &T::MenuItem_BufferRandomAllClick);
  p.Method("MenuItem_BufferRandomCODEClick", &T::MenuItem_BufferRandomCODEClick);
  p.Method("MenuItem_BufferRandomDATAClick", &T::MenuItem_BufferRandomDATAClick);
  p.Method("MenuItem_USBshowdevClick", &T::MenuItem_USBshowdevClick);
  p.Method("MenuItem_USBsyslogClick", &T::MenuItem_USBsyslogClick);
  p.Method("MenuItem_AboutClick", &T::MenuItem_AboutClick);
  p.Method("MenuItem_HistoryClick", &T::MenuItem_HistoryClick);
  p.Method("MenuItem_InfoClick", &T::MenuItem_InfoClick);
  p.Method("MenuItem_ExitClick", &T::MenuItem_ExitClick);
  p.Method("MenuItem_HistxFClick", &T::MenuItem_HistxFClick);
  p.Method("MenuItem_HistxEClick", &T::MenuItem_HistxEClick);
  p.Method("MenuItem_ClearHistFClick", &T::MenuItem_ClearHistFClick);
  p.Method("MenuItem_ClearHistEClick", &T::MenuItem_ClearHistEClick);
  p.Method("VmrStatusBarPanelClick", &T::VmrStatusBarPanelClick);
  p.Method("VmrStatusBar_FileFMouseUp", &T::VmrStatusBar_FileFMouseUp);
}

void TForm_MAIN::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LATE_INIT: WMLateInit(Message); return;
    case WM_AUTOMATION_STEP: WMAutomationStep(Message); return;
    case WM_REMOTE_COMMAND: WMRemoteCommand(Message); return;
    case WM_CLOSE_MAIN: WMCloseMain(Message); return;
    case WM_ENDSESSION: WMEndSession(Message); return;
    case WM_ENABLE:
      // A dialog or box the window waited for has closed: a hand-over held back meanwhile runs.
      TForm::Dispatch(Message);
      if (Message.WParam) ResumeHandOver();
      return;
    default: TForm::Dispatch(Message);
  }
}

// The form first, then its components: bound before the store reads "MCU Settings.INI", so a
// file it cannot read is told as one it cannot save to, the same way.
void TForm_MAIN::Loaded() {
  *unattended_ = AsksToQuit(SavedCommandLine);
  ZqAppIniFileStorage->OnError = TellSettingsNotSaved(unattended_);
  TForm::Loaded();
}

void TForm_MAIN::FormCreate(TObject*) {
  SetLeft(0);
  SetTop(0);
  LoadUsbGlyph();
  FlashHexFileName.clear();
  EepromHexFileName.clear();
  OsVersion = {};
  OsVersion.dwOSVersionInfoSize = sizeof OsVersion;
  GetVersionExA(&OsVersion);
  PostMessageA(Handle(), WM_LATE_INIT, 0, 0);
}

// Magenta is the glyph's transparent colour.
void TForm_MAIN::LoadUsbGlyph() {
  TBitmap glyph;
  glyph.LoadFromResourceName(ClasslibInstance(), "USBPROGRAMMER");
  ImageList_Usb->AddMasked(&glyph, clFuchsia);
}

// ---- First activation -----------------------------------------------------------------------

void TForm_MAIN::WMLateInit(TMessage&) { FormActivate(this); }

// A close agreed to while the first activation's box waited clears the mark, and the box's end
// activates the window again: the first activation does not run twice.
void TForm_MAIN::FormActivate(TObject*) {
  if (!Initialized && !closePending_) FirstActivation();
  ApplyHintSetting();
}

void TForm_MAIN::FirstActivation() {
  Initialized = true;
  FillChipList();
  ReadStoredSettings();
  SetTargetClockFromItem(ComboBox_MPUclk->ItemIndex());
  CopyAdvancedOptions();
  Form_Settings->ApplyAllMemoriesRules();
  const int chip = ComboBox_MPU->ItemIndex();
  if (chip < 0 || chip >= ComboBox_MPU->Items()->Count()) ComboBox_MPU->SetItemIndex(0);
  Application->ProcessMessages();
  SetCaption(MakeCaption());
  RefreshHistoryMenus();
  HookLinkDialog();
  StartAutomation();
}

void TForm_MAIN::FillChipList() {
  ChipList.clear();
  ComboBox_MPU->Items()->Clear();
  for (const TChipUnitRow& row : ChipUnitRows()) {
    ChipList.push_back({row.Name, 2});
    ComboBox_MPU->Items()->Add(row.Name);
  }
}

// The programmer dialog shows its boxes over this window, enables the USB image panel while
// a programmer is listed and repaints the file status bars when it closes.
void TForm_MAIN::HookLinkDialog() {
  if (!Form_USB) return;
  Form_USB->MainWindow = Handle();
  Form_USB->UsbPanelEnabled = [this](bool Enabled) {
    VmrStatusBar_FileF->Panels()->Items(1)->SetEnabled(Enabled);
    VmrStatusBar_FileF->Repaint();
  };
  Form_USB->RepaintFileStatusBars = [this] {
    VmrStatusBar_FileF->Repaint();
    VmrStatusBar_FileE->Repaint();
  };
  Form_USB->UsbPanelEnabled(!Form_USB->DeviceList.empty());
}

// The program's own command line is read into the run's record before the window shows, so a
// close from the first moment finds its steps pending. The automation's first step selects the
// chip, which makes the first chip form. A later start's line whose broadcast came before this
// window could hear it is waiting in the area: it is taken now and runs after the own run (the
// area holds no line of this start's own). A close agreed to before the line was read, or while
// a box of the reading waited (the parser's, a file put back), has counted it; the window then
// stays closed.
void TForm_MAIN::StartAutomation() {
  if (AppMessageId) TakeWaitingHandOver();
  if (ownLineRead_) return;
  // Read once its steps are in the record: a close or the session's end in a box of the
  // reading counts them, not the line again as one still waiting.
  TakeCommandLine(
      SavedCommandLine, [this] { ownLineRead_ = true; }, SavedWorkingFolder);
  ownLineRead_ = true;
  if (closePending_) return;
  Show();
  PostMessageA(Handle(), WM_AUTOMATION_STEP, 0, 0);
}

// ---- Chip and clock -------------------------------------------------------------------------

// Closing the old form lets pending messages run, and a choice among them (a held arrow key
// repeats, a quick Enter) must not be applied inside this one, which would then put its own,
// older chip in place after it: the list is read again once a chip is in place, so the chip
// it names last is the one shown. The chip form stays while an operation runs on it: the list
// goes back to it.
void TForm_MAIN::ComboBox_MPUSelect(TObject*) {
  if (choosingChip_ || ComboBox_MPU->ItemIndex() == LastChipIndex) return;
  if (OperationRunning()) {
    ComboBox_MPU->SetItemIndex(LastChipIndex);
    return;
  }
  {
    choosingChip_ = true;
    const TScopeGuard chosen([this] { choosingChip_ = false; });
    for (int index = ComboBox_MPU->ItemIndex(); index != LastChipIndex; index = ComboBox_MPU->ItemIndex())
      PutChipInPlace(index);
  }
  // Steps and lines that came meanwhile waited for the chip.
  PostMessageA(Handle(), WM_AUTOMATION_STEP, 0, 0);
  ResumeHandOver();
}

void TForm_MAIN::PutChipInPlace(int Index) {
  CloseViews();
  if (CurrentChipForm) {
    CurrentChipForm->Close();
    CurrentChipForm = nullptr;
  }
  Application->ProcessMessages();
  LastChipIndex = Index;
  Label_PROGRESS->SetVisible(false);
  Gauge->SetVisible(false);
  ShowChip(Index);
  ImagesErased();
}

void TForm_MAIN::ShowChip(int Index) {
  if (Index < 0 || Index >= ComboBox_MPU->Items()->Count()) return;
  const TChipUnitRow* unit = ChipUnitNamed(ComboBox_MPU->Items()->Get(Index));
  if (unit) unit->Show();
  // A chip form has no form styler of its own: it takes this window's look.
  if (CurrentChipForm) ApplyLook(*CurrentChipForm, KsqFormStyler1->Style());
}

void TForm_MAIN::ComboBox_MPUDrawItem(TWinControl*, int Index, RECT Rect, TOwnerDrawState) {
  TCanvas* canvas = ComboBox_MPU->Canvas();
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(Rect);
  if (Index < 0 || Index >= static_cast<int>(ChipList.size())) return;
  const TChipListEntry& entry = ChipList[static_cast<std::size_t>(Index)];
  const bool known = entry.Kind >= 0 && entry.Kind < static_cast<int>(std::size(KindColors));
  canvas->Font()->SetColor(known ? KindColors[entry.Kind] : clWindowText);
  canvas->TextOut(Rect.left + 5, Rect.top, entry.Name);
}

bool TForm_MAIN::ClockItemMHz(int Index, double& MHz) const {
  if (Index < 0 || Index >= ComboBox_MPUclk->Items()->Count()) return false;
  std::string text = ComboBox_MPUclk->Items()->Get(Index);
  text.erase(0, text.find_first_not_of(' '));
  return std::from_chars(text.data(), text.data() + text.size(), MHz).ec == std::errc{};
}

void TForm_MAIN::SetTargetClockFromItem(int Index) {
  double mhz;
  if (ClockItemMHz(Index, mhz)) TargetClockMHz = mhz;
}

void TForm_MAIN::ComboBox_MPUclkSelect(TObject*) {
  SetTargetClockFromItem(ComboBox_MPUclk->ItemIndex());
  if (Visible() && ComboBox_MPU->CanFocus()) ComboBox_MPU->SetFocus();
}

// ---- Caption and status ---------------------------------------------------------------------

std::string TForm_MAIN::MakeCaption() {
  const std::string caption = MainCaptionText();
  Application->SetTitle(caption);
  VmrStatusBar_FileF->Panels()->Items(0)->SetText("FLASH HEX File: " + FileShown(FlashSide));
  VmrStatusBar_FileE->Panels()->Items(0)->SetText("EEPROM HEX File: " + FileShown(EepromSide));
  return caption;
}

void TForm_MAIN::RefreshFileStatus() {
  VmrStatusBar_FileF->Repaint();
  VmrStatusBar_FileE->Repaint();
  SetCaption(MakeCaption());
}

void TForm_MAIN::VmrStatusBarPanelClick(TObject*, int PanelIndex) {
  if (PanelIndex == 2) AbortRequested = true;
}

void TForm_MAIN::VmrStatusBar_FileFMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  VmrStatusBar_FileF->Repaint();
}

// ---- Keys, menus and hints ------------------------------------------------------------------

namespace {

void DropChipList(TForm_MAIN& Main) {
  if (!Main.ComboBox_MPU->CanFocus()) return;
  Main.ComboBox_MPU->SetFocus();
  Main.ComboBox_MPU->SetDroppedDown(true);
}

void ReloadBoth(TForm_MAIN& Main) {
  if (Main.SpeedButton_HEXreloadF->Enabled()) Main.SpeedButton_HEXreloadFClick(&Main);
  if (Main.SpeedButton_HEXreloadE->Enabled()) Main.SpeedButton_HEXreloadEClick(&Main);
}

// Alt+R, V, W and E: the operation runs as a step of the automation, of the run under way or
// of a line of its own in the run's record.
template <bool TCmdRec::*Request, TRunStep Step>
void RequestStep(TForm_MAIN& Main) {
  if (!std::exchange(CommandLine.bActive, true)) Main.Record.Begin({});
  CommandLine.*Request = true;
  Main.Record.Current().Ask(Step);
  PostMessageA(Main.Handle(), WM_AUTOMATION_STEP, 0, 0);
}

// The window's keys beyond the menus' shortcuts; the modifiers are compared exactly.
struct TWindowKey {
  WORD Key;
  TShiftState Shift;
  void (*Run)(TForm_MAIN& Main);
};
const TWindowKey WindowKeys[] = {
    {'D', TShiftState{ssAlt}, &DropChipList},
    {'R', TShiftState{ssCtrl}, &ReloadBoth},
    {'R', TShiftState{ssAlt}, &RequestStep<&TCmdRec::bREAD, TRunStep::Read>},
    {'V', TShiftState{ssAlt}, &RequestStep<&TCmdRec::bVERIFY, TRunStep::Verify>},
    {'W', TShiftState{ssAlt}, &RequestStep<&TCmdRec::bWRITE, TRunStep::Write>},
    {'E', TShiftState{ssAlt}, &RequestStep<&TCmdRec::bERASE, TRunStep::Erase>},
};

}  // namespace

// Menu shortcuts (Ctrl+O, Ctrl+S) never arrive here: the menu takes them first.
void TForm_MAIN::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  for (const TWindowKey& key : WindowKeys) {
    if (key.Key != Key || key.Shift != Shift) continue;
    key.Run(*this);
    Key = 0;
    return;
  }
}

void TForm_MAIN::MenuItem_USBshowdevClick(TObject*) {
  if (Form_USB) Form_USB->Show();
}

void TForm_MAIN::MenuItem_USBsyslogClick(TObject*) {
  if (Form_SysLog) Form_SysLog->Show();
}

void TForm_MAIN::MenuItem_AboutClick(TObject*) {
  if (Form_About) Form_About->ShowOver(this);
}

void TForm_MAIN::MenuItem_HistoryClick(TObject*) {
  if (Form_Changes) Form_Changes->Show();
}

void TForm_MAIN::MenuItem_InfoClick(TObject*) {
  if (Form_FInfo && FileExists(FlashHexFileName)) Form_FInfo->ShowModalFor(FlashHexFileName);
}

// The about window is centred over the main window once, at the main window's first show.
void TForm_MAIN::FormShow(TObject*) {
  if (GetTag() != 0) return;
  SetTag(1);
  if (Form_About) Form_About->CenterOver(this);
}

void TForm_MAIN::MenuItem_ExitClick(TObject*) { Close(); }

namespace {

enum class THintedWindow { Main, Options, CodeView, DataView };

TCustomForm* WindowOf(THintedWindow Window) {
  TCustomForm* const windows[] = {Form_MAIN, Form_Settings, Form_CODE, Form_DATA};
  return windows[static_cast<int>(Window)];
}

// The controls whose hints "Hints Disabled" switches off: the main window's buttons and
// status bars, the options dialog's two boxes, the CODE and DATA views' Erase and Randomize
// buttons.
struct THintedControl {
  THintedWindow Window;
  const char* Name;
};
const THintedControl HintedControls[] = {
    {THintedWindow::Main, "SpeedButton_RD"},
    {THintedWindow::Main, "SpeedButton_WR"},
    {THintedWindow::Main, "SpeedButton_ERASE"},
    {THintedWindow::Main, "SpeedButton_HEXloadF"},
    {THintedWindow::Main, "SpeedButton_HEXloadE"},
    {THintedWindow::Main, "SpeedButton_HEXsaveF"},
    {THintedWindow::Main, "SpeedButton_HEXsaveE"},
    {THintedWindow::Main, "SpeedButton_VERIFY"},
    {THintedWindow::Main, "SpeedButton_CODE"},
    {THintedWindow::Main, "SpeedButton_DATA"},
    {THintedWindow::Main, "SpeedButton_Options"},
    {THintedWindow::Main, "VmrStatusBar_FileF"},
    {THintedWindow::Main, "VmrStatusBar"},
    {THintedWindow::Options, "CheckBox_AutoHEXReload"},
    {THintedWindow::Options, "CheckBox_VerifyWR"},
    {THintedWindow::CodeView, "SpeedButton_BufferErase"},
    {THintedWindow::CodeView, "SpeedButton_BufferRandom"},
    {THintedWindow::DataView, "SpeedButton_BufferErase"},
    {THintedWindow::DataView, "SpeedButton_BufferRandom"},
};

}  // namespace

void TForm_MAIN::ApplyHintSetting() {
  if (!Form_Settings) return;
  const bool show = !Form_Settings->CheckBox_HINTSD->Checked();
  for (const THintedControl& hinted : HintedControls)
    if (TCustomForm* window = WindowOf(hinted.Window))
      if (auto* control = dynamic_cast<TControl*>(window->FindComponent(hinted.Name))) control->SetShowHint(show);
}

// ---- The chip forms' host -------------------------------------------------------------------

TWinControl* TForm_MAIN::DockSite() { return KsqPanel1; }

void TForm_MAIN::SetGaugeMax(int Max) { Gauge->SetMax(Max); }

void TForm_MAIN::SetGaugePosition(int Position) { Gauge->SetPosition(Position); }

void TForm_MAIN::ShowProgress() {
  Label_PROGRESS->SetVisible(true);
  Gauge->SetVisible(true);
}

void TForm_MAIN::SetStatusPanelText(int Panel, const std::string& Text) {
  VmrStatusBar->Panels()->Items(Panel)->SetText(Text);
}

std::string TForm_MAIN::HardwareVersionText() { return ::HardwareVersionText(FirmwareName, FirmwareRevisionBytes); }

std::string TForm_MAIN::ChipComboText() {
  const int item = ComboBox_MPU->ItemIndex();
  return item < 0 ? std::string() : ComboBox_MPU->Items()->Get(item);
}

bool TForm_MAIN::SpiFuseProgEnabled() { return Form_Settings && Form_Settings->CheckBox_SPIENprg->Checked(); }

TComponent* TForm_MAIN::PanelStyler() { return KsqPanelStyler1; }

TComponent* TForm_MAIN::IniStore() { return ZqAppIniFileStorage; }

// The store does not even try a file that was read-only when it was read, and says nothing:
// the window tells it through the store's own report, so it is told once either way.
void TForm_MAIN::TellSettingsFileReadOnly() {
  TZqAppIniFileStorage& store = *ZqAppIniFileStorage;
  if (store.StoredReadOnly() || !store.ReadOnly() || !store.OnError) return;
  store.OnError(&store, "\"" + store.FullFileName() + "\" is read-only.");
}

void TForm_MAIN::ProcessMessages() { Application->ProcessMessages(); }

TClock& TForm_MAIN::ReaderClock() { return *Clock; }
