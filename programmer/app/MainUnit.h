// The programmer's main window: the chip and clock choice, Read, Verify, Write and Erase
// with their progress and results, the buffer menu, the HEX files of the two images with
// their histories and file status bars, and the Options button over the settings dialog.
// It owns the programming state the chip forms work on, and it is the host the chip forms
// reach back to (ChipFormHost.h) and the front end of the Intel HEX readers (HexUi).
//
// The unit is split by concern: MainUnit.cpp (making, first activation, chip and clock,
// caption, keys, hints, the host), MainOperations.cpp (the device operations and the buffer
// menu), MainFiles.cpp (loading, reloading and saving HEX files, the histories), MainOptions.cpp
// (the settings dialog's outcome and the registry store), MainViews.cpp (the CODE and DATA
// view buttons and items, the views' refreshes), MainAutomation.cpp (the command line and its
// automation steps), MainInstance.cpp (the hand-over receiver and closing).
#pragma once

#include "ChipFormHost.h"
#include "Clock.h"
#include "Dialogs.h"
#include "FileHistory.h"
#include "Forms.h"
#include "ImgList.h"
#include "IntelHex.h"
#include "RunFailures.h"
#include "RunRecord.h"
#include "SettingsStore.h"
#include "StdCtrls.h"
#include "Unit_CmdLine.h"
#include "Unit_ShareMem.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TApplicationEvents;
class TKVForm;
class TKsqFormStyler;
class TKsqGlowButton;
class TKsqGroupBox;
class TKsqMainMenu;
class TKsqMenuOfficeStyler;
class TKsqOfficeHint;
class TKsqOfficeStatusBar;
class TKsqOfficeStatusBarOfficeStyler;
class TKsqPanel;
class TKsqPanelStyler;
class TKsqPopupMenu;
class TKsqProgressBar;
class TZqAppIniFileStorage;

// One entry of the chip list the chip combo draws from.
struct TChipListEntry {
  std::string Name;
  std::int32_t Kind;  // 0 grey, 1 red, 2 navy text
};

// The two image views: CODE (read-only dump) and DATA (byte editor).
enum class TImageView { Code, Data };

// A chip form exists and no device operation runs on it: the views may change the images.
bool ImagesChangeable();

// The current file name of an image the buffer menu or a view randomized.
inline constexpr const char* RandomizedImageName = "Randomize";

// Status panel 1 while Read, Verify and Write run.
inline constexpr const char* AbortHintText =
    "<B><FONT color=\"#FF0000\">Press &lt;ESC&gt; to Abort Operation...</FONT></B>";

class TForm_MAIN : public TForm, public TChipFormHost, public HexUi, public TSettingsHolder {
  CLASSLIB_CLASS(TForm_MAIN, TForm)
  // Read from its stored description; it becomes Form_MAIN, the chip forms' host and the
  // HEX readers' front end.
  explicit TForm_MAIN(TComponent* Owner);
  ~TForm_MAIN() override;
  static void Publish(TPublisher<TForm_MAIN>& p);
  void Dispatch(TMessage& Message) override;
  // The settings store's reports are bound before it reads its file.
  void Loaded() override;

  // Handlers bound by the stored description.
  void FormCreate(TObject* Sender);
  void FormActivate(TObject* Sender);
  // Asks before leaving a programmer open; during an operation it aborts it, and the window
  // closes once the operation has returned.
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  // The single-instance receiver: the registered message another start broadcasts.
  void ApplicationEventsMessage(MSG& Msg, bool& Handled);
  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void ComboBox_MPUSelect(TObject* Sender);
  void ComboBox_MPUDrawItem(TWinControl* Control, int Index, RECT Rect, TOwnerDrawState State);
  void ComboBox_MPUclkSelect(TObject* Sender);
  void SpeedButton_RDClick(TObject* Sender);
  void SpeedButton_VERIFYClick(TObject* Sender);
  void SpeedButton_WRClick(TObject* Sender);
  void SpeedButton_ERASEClick(TObject* Sender);
  void SpeedButton_OptionsClick(TObject* Sender);
  void SpeedButton_CODEClick(TObject* Sender);
  void SpeedButton_DATAClick(TObject* Sender);
  void MenuItem_CODEClick(TObject* Sender);
  void MenuItem_DATAClick(TObject* Sender);
  void SpeedButton_HEXloadFClick(TObject* Sender);
  void SpeedButton_HEXloadEClick(TObject* Sender);
  void SpeedButton_HEXreloadFClick(TObject* Sender);
  void SpeedButton_HEXreloadEClick(TObject* Sender);
  void SpeedButton_HEXsaveFClick(TObject* Sender);
  void SpeedButton_HEXsaveEClick(TObject* Sender);
  void MenuItem_ReadClick(TObject* Sender);
  void MenuItem_WriteClick(TObject* Sender);
  void MenuItem_VerifyClick(TObject* Sender);
  void MenuItem_EraseClick(TObject* Sender);
  void MenuItem_BufferEraseAllClick(TObject* Sender);
  void MenuItem_BufferEraseCODEClick(TObject* Sender);
  void MenuItem_BufferEraseDATAClick(TObject* Sender);
  void MenuItem_BufferRandomAllClick(TObject* Sender);
  void MenuItem_BufferRandomCODEClick(TObject* Sender);
  void MenuItem_BufferRandomDATAClick(TObject* Sender);
  void MenuItem_USBshowdevClick(TObject* Sender);
  void MenuItem_USBsyslogClick(TObject* Sender);
  void MenuItem_AboutClick(TObject* Sender);
  void MenuItem_HistoryClick(TObject* Sender);
  void MenuItem_InfoClick(TObject* Sender);
  void MenuItem_ExitClick(TObject* Sender);
  void MenuItem_HistxFClick(TObject* Sender);
  void MenuItem_HistxEClick(TObject* Sender);
  void MenuItem_ClearHistFClick(TObject* Sender);
  void MenuItem_ClearHistEClick(TObject* Sender);
  void VmrStatusBarPanelClick(TObject* Sender, int PanelIndex);
  void VmrStatusBar_FileFMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

  // The first activation, posted to itself when the window is made.
  void WMLateInit(TMessage& Message);
  // Performs the automation's next step.
  void WMAutomationStep(TMessage& Message);
  // Runs the command line another start handed over.
  void WMRemoteCommand(TMessage& Message);
  // Closes the window after the automation's quit.
  void WMCloseMain(TMessage& Message);
  // Parses a command line into the automation's requests (the program's own, or a
  // handed-over one), and its steps into the run's record; Begun runs once they are there,
  // before any box of the reading shows.
  // Folder: where the line was typed (empty: not known), its relative paths taken from there;
  // Program: the program it started, in whose folder a bare name lies (this one's by default).
  void TakeCommandLine(const std::string& Text, const std::function<void()>& Begun = {}, const std::string& Folder = {},
                       const std::optional<std::string>& Program = std::nullopt);
  // A failure met: the step's being performed, else the work's done by hand (the chip step's
  // too, which is no work of its own).
  void Met(TRunFailure Failure);
  // A file step's load is decided (before the reader's box tells it): the step ends, and a file
  // not loaded ends the Verify and the Write on its image, as do the line's files all giving
  // the chip nothing the Verify and the Write. Whether the reader's box tells it.
  bool FileLoadDecided(const HexLoadResult& Loaded);
  // A file step's file is the line's: named by it, or taken from the history by the automatic
  // reload for an image the line's Verify or Write works on.
  bool LineUsesFile(TRunStep FileStep);
  // A file step's boxes may wait for a user: the line's own file, or any on a line without a
  // quit; a line that quits runs unattended.
  bool TellsLoad(TRunStep FileStep);
  // The line's Verify or Write works on that image: its memory is selected in the options
  // dialog, and the chip has it.
  bool LineUsesImage(TImageView View);
  // The Write (Verify) programs (compares) that image: its memory is selected in the options
  // dialog, and the chip has it.
  bool SelectsImage(TRunStep Operation, TImageView View);
  // The line's files give the chip nothing for its Write (Verify) to work on.
  bool LineFilesGiveChipNothing(TRunStep Operation);
  // The close was agreed to: no step or handed-over line runs any more.
  bool ClosePending() const { return closePending_; }

  void DisableControls();
  // Enables what DisableControls disabled; the Reload buttons follow their histories.
  void EnableControls();
  // The caption text; also the application title, and the two file status bars show the
  // current file names where the images hold those files.
  std::string MakeCaption();
  // Repaints the file status bars and rebuilds the caption (after a view changed an image).
  void RefreshFileStatus();
  // The image was cleared ("" ) or randomized (RandomizedImageName) by the buffer menu or a
  // view: that becomes its current name, and the status bars show it.
  void NameImage(TImageView View, const std::string& Name);
  // A view closed: its button pops out and its "Windows" item loses its check mark.
  void ViewClosed(TImageView View);
  // Repaints the view of that image when it is open.
  void RefreshView(TImageView View);
  // The user gave the image a byte of their own (the DATA view): a Write programs it and a
  // Verify compares it, also where the image did not take its current file.
  void ImageEdited(TImageView View);
  // Closes the views that are open (a chip change).
  void CloseViews();
  // Rebuilds both history submenus and the Reload buttons' states.
  void RefreshHistoryMenus();
  // Loads a named file as the current FLASH (EEPROM) file, as the automation's file steps
  // do; nothing without a chip form or with an empty name. True when the file was read
  // without errors.
  bool LoadFlashFile(const std::string& FileName);
  bool LoadEepromFile(const std::string& FileName);
  // The hint display of the controls the "Hints Disabled" box governs, from that box.
  void ApplyHintSetting();
  // The value of clock item Index in MHz; false for an index that is no clock item.
  bool ClockItemMHz(int Index, double& MHz) const;
  // A Read, Verify, Write or Erase, or a HEX file's load, is running (its handler has not
  // returned).
  bool OperationRunning() const { return operationDepth_ > 0; }

  // TChipFormHost
  TWinControl* DockSite() override;
  void SetGaugeMax(int Max) override;
  void SetGaugePosition(int Position) override;
  void ShowProgress() override;
  void SetStatusPanelText(int Panel, const std::string& Text) override;
  std::string HardwareVersionText() override;
  std::string ChipComboText() override;
  bool SpiFuseProgEnabled() override;
  TComponent* PanelStyler() override;
  TComponent* IniStore() override;
  // HexUi
  void ProcessMessages() override;
  TClock& ReaderClock() override;
  // TSettingsHolder
  int SettingOf(const TSettingValue& Value) override;
  void TakeSetting(const TSettingValue& Value, int Setting) override;

  // The window's components, from the description.
  TKsqPanel* KsqPanel1 = nullptr;
  TKsqPanel* Panel_Buttons = nullptr;
  TComboBox* ComboBox_MPU = nullptr;
  TComboBox* ComboBox_MPUclk = nullptr;
  TKsqGlowButton* SpeedButton_RD = nullptr;
  TKsqGlowButton* SpeedButton_WR = nullptr;
  TKsqGlowButton* SpeedButton_VERIFY = nullptr;
  TKsqGlowButton* SpeedButton_ERASE = nullptr;
  TKsqGroupBox* GroupBox_F = nullptr;
  TKsqGlowButton* SpeedButton_HEXloadF = nullptr;
  TKsqGlowButton* SpeedButton_HEXreloadF = nullptr;
  TKsqGlowButton* SpeedButton_HEXsaveF = nullptr;
  TKsqGlowButton* SpeedButton_CODE = nullptr;
  TKsqGroupBox* GroupBox_E = nullptr;
  TKsqGlowButton* SpeedButton_HEXloadE = nullptr;
  TKsqGlowButton* SpeedButton_HEXreloadE = nullptr;
  TKsqGlowButton* SpeedButton_HEXsaveE = nullptr;
  TKsqGlowButton* SpeedButton_DATA = nullptr;
  TKsqGlowButton* SpeedButton_Options = nullptr;
  TLabel* Label_PROGRESS = nullptr;
  TKsqProgressBar* Gauge = nullptr;
  TKsqOfficeStatusBar* VmrStatusBar_FileF = nullptr;
  // The USB panel's glyph, drawn greyed while no programmer is listed.
  TImageList* ImageList_Usb = nullptr;
  TKsqOfficeStatusBar* VmrStatusBar_FileE = nullptr;
  TKsqOfficeStatusBar* VmrStatusBar = nullptr;
  TOpenDialog* HexFOpenDialog = nullptr;
  TSaveDialog* HexFSaveDialog = nullptr;
  TOpenDialog* HexEOpenDialog = nullptr;
  TSaveDialog* HexESaveDialog = nullptr;
  TKsqMainMenu* MainMenu = nullptr;
  TKsqPopupMenu* KsqPopupMenu1 = nullptr;
  TZqAppIniFileStorage* ZqAppIniFileStorage = nullptr;
  TKsqMenuOfficeStyler* KsqMenuOfficeStyler1 = nullptr;
  TKsqOfficeStatusBarOfficeStyler* KsqOfficeStatusBarOfficeStyler2 = nullptr;
  TKsqPanelStyler* KsqPanelStyler1 = nullptr;
  TKsqOfficeHint* KsqOfficeHint1 = nullptr;
  TKsqFormStyler* KsqFormStyler1 = nullptr;
  TApplicationEvents* ApplicationEvents = nullptr;

  // The programming state the window keeps.
  std::vector<TChipListEntry> ChipList;
  std::int32_t LastChipIndex = -1;  // the chip whose form is shown
  bool Initialized = false;         // the first activation has run
  bool ShowOperationTime = false;   // Read, Verify and Write show their time (automation)
  bool OperationDone = false;       // a Read, Verify, Write or Erase has been started
  bool AutomationBusy = false;      // an automation step is being performed
  bool WriteCode = true, WriteData = true, WriteLock = true, WriteFuse = true;
  bool VerifyCode = true, VerifyData = true, VerifyLock = true, VerifyFuse = true;
  OSVERSIONINFOA OsVersion{};
  // The current files. A name may be current while its image holds something else (a file
  // the reader refused stays current, so that Reload can try it again): Write and Verify then
  // refuse to work on that image.
  std::string FlashHexFileName;   // "Randomize" after a CODE randomize
  std::string EepromHexFileName;  // likewise for DATA
  TFileHistory FlashHistory{"LastFile F"};
  TFileHistory EepromHistory{"LastFile E"};
  // What this run was asked, from its command lines and by hand, and how each of it ended: the
  // program's exit status, read when the run has ended.
  TRunRecord Record;
  // The program's end when the session ends (the system ends the program once the window has
  // answered): it ends the run there and does not return.
  std::function<void()> SessionEnds;

  // Where operations read the time; the system's clock unless a test sets one.
  TClock* Clock;

 private:
  struct THexSide;
  struct TDeviceOperation;
  struct TBufferAction;
  struct TViewSwitch;
  static const TViewSwitch ViewSwitches[];
  static const THexSide FlashSide;
  static const THexSide EepromSide;
  static const TDeviceOperation ReadOperation;
  static const TDeviceOperation VerifyOperation;
  static const TDeviceOperation WriteOperation;
  static const TDeviceOperation EraseOperation;

  // First activation.
  void FirstActivation();
  void FillChipList();
  void ReadStoredSettings();
  void CopyAdvancedOptions();
  void SetTargetClockFromItem(int Index);
  void HookLinkDialog();
  void LoadUsbGlyph();
  void StartAutomation();
  void PutChipInPlace(int Index);
  void ShowChip(int Index);

  // Closing.
  void AgreeToClose();
  void GiveHandOversBack();
  void StoreChipChoice();
  void TellSettingsFileReadOnly();
  // The settings as the program last read or wrote them in the registry.
  TSettingsSeen settingsSeen_;
  void WMEndSession(TMessage& Message);

  // Automation and hand-over.
  bool ApplicationWindowMessage(TMessage& Message);
  bool ReceiveHandOver(UINT Message, WPARAM From);
  void TakeWaitingHandOver();
  void PerformStep(void (*Perform)(TForm_MAIN& Main), std::optional<TRunStep> Work);
  void EndAutomationRun();
  bool HandOverMustWait();
  void ResumeHandOver();
  void AfterOperation();

  // Device operations.
  struct TImageCopy;
  void RunDeviceOperation(const TDeviceOperation& Operation);
  bool RefuseFilesNotLoaded(const TDeviceOperation& Operation, TKVForm& Chip);
  bool RefuseNothingToUse(const TDeviceOperation& Operation);
  void UseImages(bool Code, bool Data);
  void ShowTimeOrEnd(const TDeviceOperation& Operation, double Elapsed);
  std::string WorkEnded(const TDeviceOperation& Operation, const TImageCopy& Before);
  void EndOperation(const std::string& Kept);
  std::string ForgetFilesReplaced(const TDeviceOperation& Operation, const TImageCopy& Before);
  void ReadChip(TKVForm& Chip);
  void VerifyChip(TKVForm& Chip);
  void WriteChip(TKVForm& Chip);
  void EraseChip(TKVForm& Chip);
  void ReportVerify();
  void ReportWrite();
  void RunBufferAction(const TBufferAction& Action);
  void SetControlsEnabled(bool Enabled);
  // Work that lets messages run (a device operation, a HEX file's load): while it runs nothing
  // else starts, the controls are disabled, and a close or a handed-over line waits for its end.
  void BeginWork();
  void EndWork();
  void ResumeAfterWork();

  // The views.
  void ToggleView(TImageView View);
  void PressViewButton(TImageView View);

  // HEX files.
  void LoadByDialog(const THexSide& Side);
  bool LoadNamed(const THexSide& Side, const std::string& FileName);
  bool LoadImage(const THexSide& Side, const std::string& FileName);
  void Reload(const THexSide& Side);
  void SaveByDialog(const THexSide& Side);
  void ReportMissingFile(const std::string& FileName);
  void FileMissing(const THexSide& Side, const std::string& FileName);
  static const THexSide& SideOf(TImageView View);
  // The current name while the image holds that file (or the buffer menu's name), else none:
  // what the status bar shows and the Save dialog offers.
  std::string FileShown(const THexSide& Side) const;
  // The current file of each selected image that the image does not hold whole, or the file it
  // was to take and did not find.
  std::vector<std::string> FilesNotLoaded(bool Code, bool Data) const;
  // There are current files, and neither they nor the images give the chip a byte.
  bool CurrentFilesGiveChipNothing(bool Code, bool Data) const;
  // The image took the chip's bytes: its current name goes. The file it held whole, if any.
  std::string ImageTakenFromChip(TImageView View);
  // The image now holds File whole ("" for none, or the buffer menu's name): bytes typed before
  // are no longer the user's own.
  void ImageHolds(const THexSide& Side, const std::string& File);
  // The images were filled with 0xFF for another chip: they hold no file.
  void ImagesErased();
  void ChooseHistoryItem(const THexSide& Side, TObject* Item);
  void ClearHistory(const THexSide& Side);
  void StoreHistory(const THexSide& Side, const THistoryChange& Change);
  void RefreshHistoryMenu(const THexSide& Side);

  // The file each image took whole at its last load ("" when it holds none, or the name the
  // buffer menu gave it): the current file is loaded while its name is this one.
  std::string flashImageFile_;
  std::string eepromImageFile_;
  // The file each image was to take and did not find (gone, a folder in its place, or no whole
  // path): no status bar names it, and a Write or Verify of the image is refused, naming it,
  // until the image takes other bytes.
  std::string flashMissingFile_;
  std::string eepromMissingFile_;
  // The image holds data the chip takes, if it has the memory: its file had some below the
  // chip's size, or it was randomized, or the user typed a byte into it since.
  bool flashImageGivesChip_ = false;
  bool eepromImageGivesChip_ = false;
  // The user typed bytes into the image (the DATA view) since it last took, or was to take, a
  // file: it is the user's own, as a randomized image is, and a file it did not take holds no
  // Write or Verify of it back.
  bool flashUsersOwn_ = false;
  bool eepromUsersOwn_ = false;
  HexUi* previousHexUi_;
  int operationDepth_ = 0;
  bool choosingChip_ = false;           // a chip choice is being put in place (it lets messages run)
  bool ownLineRead_ = false;            // the program's own command line has been read into the record
  bool ownRunEnded_ = false;            // the run of the program's own command line has ended
  std::optional<TRunStep> performing_;  // the step being performed, which takes what is met
  // Lines handed over and not taken yet, in the order they came: each runs once, after the run
  // before it has ended.
  std::deque<TTakenLine> handOvers_;
  bool takingHandOver_ = false;  // a handed-over line is being taken (its boxes let messages run)
  // The token of the handed-over line whose run is under way: its start ends once it has ended.
  std::optional<std::uint64_t> handedRun_;
  bool quitWaits_ = false;      // a quit came during a handed-over line's run, which ends first
  bool closingByQuit_ = false;  // the close under way is the automation's quit
  // Nobody attends the run (its own line quits, or a quit closes it): a notice about the
  // settings file goes to the standard error, where a box would wait unseen for ever.
  std::shared_ptr<bool> unattended_ = std::make_shared<bool>(false);
  bool closeConfirmed_ = false;  // closing with the programmer open was agreed to
  // The close was agreed to: no step or handed-over line runs any more, and during an
  // operation the window closes when the operation returns.
  bool closePending_ = false;
};

extern TForm_MAIN* Form_MAIN;

// Makes the main window from its description.
TForm_MAIN* CreateMainWindow(TComponent* Owner);
