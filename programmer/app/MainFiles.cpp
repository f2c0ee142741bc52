// The main window's HEX files: loading through the dialogs or by name, reloading, saving,
// the two ten-entry histories with their submenus and registry values, and the Reload
// buttons. The FLASH and EEPROM sides differ only in the data of their THexSide row.
#include "KVFormDef.h"
#include "KsqGlowButton.h"
#include "MainUnit.h"
#include "Menus.h"
#include "ProgState.h"
#include "Unit_CmdLine.h"
#include "WholeFiles.h"

#include <algorithm>

// One image's file: its current name and history, its dialogs and Reload button, its reader
// and writer, the size the chip form gives it and its history submenu.
struct TForm_MAIN::THexSide {
  std::string TForm_MAIN::*FileName;
  std::string TForm_MAIN::*ImageFile;    // the file the image took whole
  std::string TForm_MAIN::*MissingFile;  // the file it was to take, not there
  bool TForm_MAIN::*ImageGivesChip;
  bool TForm_MAIN::*UsersOwn;  // bytes typed in since
  TFileHistory TForm_MAIN::*History;
  TOpenDialog* TForm_MAIN::*OpenDialog;
  TSaveDialog* TForm_MAIN::*SaveDialog;
  TKsqGlowButton* TForm_MAIN::*ReloadButton;
  HexLoadResult (*Load)(const std::string& FileName, std::uint64_t ChipSize, const HexLoadKnown& Known);
  bool (*Save)(const std::string& FileName, std::uint32_t Size);
  int (TKVForm::*Size)();
  const char* HistoryItem;  // the items' names without their position
  void (TForm_MAIN::*HistoryClick)(TObject* Sender);
  TImageView View;  // shows the image once it is loaded
};

const TForm_MAIN::THexSide TForm_MAIN::FlashSide{&TForm_MAIN::FlashHexFileName,
                                                 &TForm_MAIN::flashImageFile_,
                                                 &TForm_MAIN::flashMissingFile_,
                                                 &TForm_MAIN::flashImageGivesChip_,
                                                 &TForm_MAIN::flashUsersOwn_,
                                                 &TForm_MAIN::FlashHistory,
                                                 &TForm_MAIN::HexFOpenDialog,
                                                 &TForm_MAIN::HexFSaveDialog,
                                                 &TForm_MAIN::SpeedButton_HEXreloadF,
                                                 &LoadCodeHex,
                                                 &SaveCodeHex,
                                                 &TKVForm::GetCodeSize,
                                                 "MenuItem_HistF",
                                                 &TForm_MAIN::MenuItem_HistxFClick,
                                                 TImageView::Code};
const TForm_MAIN::THexSide TForm_MAIN::EepromSide{&TForm_MAIN::EepromHexFileName,
                                                  &TForm_MAIN::eepromImageFile_,
                                                  &TForm_MAIN::eepromMissingFile_,
                                                  &TForm_MAIN::eepromImageGivesChip_,
                                                  &TForm_MAIN::eepromUsersOwn_,
                                                  &TForm_MAIN::EepromHistory,
                                                  &TForm_MAIN::HexEOpenDialog,
                                                  &TForm_MAIN::HexESaveDialog,
                                                  &TForm_MAIN::SpeedButton_HEXreloadE,
                                                  &LoadDataHex,
                                                  &SaveDataHex,
                                                  &TKVForm::GetDataSize,
                                                  "MenuItem_HistE",
                                                  &TForm_MAIN::MenuItem_HistxEClick,
                                                  TImageView::Data};

namespace {

constexpr const char* NoWholePathText =
    "The file history holds no whole path for this file, which would lead to another file from each "
    "folder: load it by its whole path.";

// Why no file can be loaded by that name: it has gone, a folder stands in its place, no file can
// have it (a letter the code page lacks), or it is no whole path (a history kept from before
// names were made whole); null when a file is there.
const char* FileAbsence(const std::string& FileName) {
  if (const char* none = NameNoFileHas(FileName)) return none;
  if (!IsWholePath(FileName)) return NoWholePathText;
  if (WholeFileExists(FileName)) return nullptr;
  const char* absence = HexFileAbsence(FileName);
  return absence ? absence : HexFileNotFound;
}

}  // namespace

// A file to load that is not there: the name and the reader's words for it, where a step's box
// may tell it (a file no step of an unattended line uses is nothing to it).
void TForm_MAIN::ReportMissingFile(const std::string& FileName) {
  Met(TRunFailure::FileNotLoaded);
  if (FileLoadDecided({})) ShowErrorBox(nullptr, FileName + "\r\n" + FileAbsence(FileName));
}

// The image was to take the file: until it takes other bytes (a load, a Reload that finds the
// file, clearing, randomizing, a Read), a Write or Verify of it is refused, naming the file. No
// status bar names it: the image does not hold it.
void TForm_MAIN::FileMissing(const THexSide& Side, const std::string& FileName) {
  (this->*Side.FileName).clear();
  this->*Side.MissingFile = FileName;
  this->*Side.UsersOwn = false;
  SetCaption(MakeCaption());
  ReportMissingFile(FileName);
}

void TForm_MAIN::SpeedButton_HEXloadFClick(TObject*) { LoadByDialog(FlashSide); }

void TForm_MAIN::SpeedButton_HEXloadEClick(TObject*) { LoadByDialog(EepromSide); }

void TForm_MAIN::SpeedButton_HEXreloadFClick(TObject*) { Reload(FlashSide); }

void TForm_MAIN::SpeedButton_HEXreloadEClick(TObject*) { Reload(EepromSide); }

void TForm_MAIN::SpeedButton_HEXsaveFClick(TObject*) { SaveByDialog(FlashSide); }

void TForm_MAIN::SpeedButton_HEXsaveEClick(TObject*) { SaveByDialog(EepromSide); }

void TForm_MAIN::MenuItem_HistxFClick(TObject* Sender) { ChooseHistoryItem(FlashSide, Sender); }

void TForm_MAIN::MenuItem_HistxEClick(TObject* Sender) { ChooseHistoryItem(EepromSide, Sender); }

void TForm_MAIN::MenuItem_ClearHistFClick(TObject*) { ClearHistory(FlashSide); }

void TForm_MAIN::MenuItem_ClearHistEClick(TObject*) { ClearHistory(EepromSide); }

bool TForm_MAIN::LoadFlashFile(const std::string& FileName) {
  return CurrentChipForm && !FileName.empty() && !OperationRunning() && LoadNamed(FlashSide, FileName);
}

bool TForm_MAIN::LoadEepromFile(const std::string& FileName) {
  return CurrentChipForm && !FileName.empty() && !OperationRunning() && LoadNamed(EepromSide, FileName);
}

// Without a chip form nothing is loaded or saved: the form says how much of the image its
// chip uses. Nor while an operation works on the images. The name is kept as chosen, as a
// line's is: in upper case it would open X.HEX where a folder holds x.hex beside it.
void TForm_MAIN::LoadByDialog(const THexSide& Side) {
  if (!CurrentChipForm || OperationRunning()) return;
  TOpenDialog* dialog = this->*Side.OpenDialog;
  if (!dialog->Execute()) return;
  LoadNamed(Side, dialog->FileName);
}

// The name becomes current and enters the history whatever the reader reported. The load is
// work as an operation is: the DATA reader and the views' repaints let messages run.
bool TForm_MAIN::LoadNamed(const THexSide& Side, const std::string& FileName) {
  BeginWork();
  TScopeGuard end([this] { EndWork(); });
  if (FileAbsence(FileName)) {
    FileMissing(Side, FileName);
    return false;
  }
  this->*Side.FileName = FileName;
  (this->*Side.MissingFile).clear();
  const bool loaded = LoadImage(Side, FileName);
  RefreshView(Side.View);
  StoreHistory(Side, [&](TFileHistory& History) { History.MoveToTop(FileName); });
  SetCaption(MakeCaption());
  RefreshHistoryMenus();
  return loaded;
}

// The reader says what of the file lies beyond the chip's memory. A file it refuses, or
// cannot read, is the run's failure, and its name the image's no more: the image holds an
// earlier file, or an earlier state of this one. Data of the file the chip does not take,
// which no Write programs and no Verify compares, is a failure too. Either is met before the
// reader's box tells it, so the session's end while the box waits counts it as a close does.
bool TForm_MAIN::LoadImage(const THexSide& Side, const std::string& FileName) {
  bool known = false;
  const auto meet = [&](const HexLoadResult& Loaded) {
    known = true;
    ImageHolds(Side, Loaded ? FileName : std::string());
    // A refused file leaves the image as it was; a file read over what it held (no clearing
    // before a load) adds to it.
    if (Loaded) this->*Side.ImageGivesChip = Loaded.Within || (!ClearBuffersOnLoad && this->*Side.ImageGivesChip);
    if (!Loaded) Met(TRunFailure::FileNotLoaded);
    if (Loaded.Beyond) Met(TRunFailure::DataBeyondChip);
    return FileLoadDecided(Loaded);
  };
  TScopeGuard unreadable([&] {
    if (!known) meet({});
  });
  return Side.Load(FileName, static_cast<std::uint64_t>(std::max((CurrentChipForm->*Side.Size)(), 0)), meet).Ok;
}

// A current name the image does not hold (the reader refused the file, another chip's images
// were erased since) is no file of the image's: a bar naming it made a Save of the blank image
// over that file look like saving the file. Nor does a chip without the memory hold anything of
// it: a DATA file loaded for a chip without DATA (its data all beyond the chip, the reader's box
// said) is named by no bar and offered by no Save.
std::string TForm_MAIN::FileShown(const THexSide& Side) const {
  const std::string& name = this->*Side.FileName;
  const bool chipLacksMemory = CurrentChipForm && (CurrentChipForm->*Side.Size)() <= 0;
  return name == this->*Side.ImageFile && !chipLacksMemory ? name : std::string();
}

const TForm_MAIN::THexSide& TForm_MAIN::SideOf(TImageView View) {
  return View == TImageView::Code ? FlashSide : EepromSide;
}

// An image that holds bytes the user typed in since is the user's own, whatever file it did
// not take.
std::vector<std::string> TForm_MAIN::FilesNotLoaded(bool Code, bool Data) const {
  std::vector<std::string> names;
  for (const auto& [selected, side] : {std::pair{Code, &FlashSide}, std::pair{Data, &EepromSide}}) {
    if (this->*side->UsersOwn) continue;
    const std::string& name = this->*side->FileName;
    const std::string& missing = this->*side->MissingFile;
    if (selected && !name.empty() && name != this->*side->ImageFile) names.push_back(name);
    if (selected && name.empty() && !missing.empty()) names.push_back(missing);
  }
  return names;
}

// Each current file of a memory the Write programs gives the chip nothing: its data all lies
// beyond the chip or in a memory the chip lacks, it has none, or the image has not taken it
// since another chip was chosen (of a memory the chip lacks; one of a memory it has is refused
// as not loaded). An image of a memory the chip has that holds bytes of the user's own
// (randomized, typed in) gives it those. A file of a memory the Write leaves is nothing to it.
bool TForm_MAIN::CurrentFilesGiveChipNothing(bool Code, bool Data) const {
  bool files = false;
  for (const auto& [programmed, side] : {std::pair{Code, &FlashSide}, std::pair{Data, &EepromSide}}) {
    if (!programmed) continue;
    if (this->*side->ImageGivesChip && (CurrentChipForm->*side->Size)() > 0) return false;
    const std::string& name = this->*side->FileName;
    files = files || (!name.empty() && name != RandomizedImageName);
  }
  return files;
}

void TForm_MAIN::ImageEdited(TImageView View) {
  const THexSide& side = SideOf(View);
  this->*side.ImageGivesChip = true;
  this->*side.UsersOwn = true;
}

void TForm_MAIN::ImageHolds(const THexSide& Side, const std::string& File) {
  this->*Side.ImageFile = File;
  this->*Side.UsersOwn = false;
}

void TForm_MAIN::NameImage(TImageView View, const std::string& Name) {
  const THexSide& side = SideOf(View);
  this->*side.FileName = Name;
  ImageHolds(side, Name);
  (this->*side.MissingFile).clear();
  this->*side.ImageGivesChip = Name == RandomizedImageName;
  RefreshFileStatus();
}

std::string TForm_MAIN::ImageTakenFromChip(TImageView View) {
  const THexSide& side = SideOf(View);
  const std::string name = this->*side.FileName;
  const bool heldFile = !name.empty() && name == this->*side.ImageFile && name != RandomizedImageName;
  NameImage(View, {});
  return heldFile ? name : std::string();
}

// A current file stays current, for a Reload to load into the new chip's images, though no
// status bar names it: the images hold no file. A randomized image's name goes with its bytes.
void TForm_MAIN::ImagesErased() {
  for (const THexSide* side : {&FlashSide, &EepromSide}) {
    ImageHolds(*side, {});
    this->*side->ImageGivesChip = false;
    if (this->*side->FileName == RandomizedImageName) (this->*side->FileName).clear();
  }
  SetCaption(MakeCaption());
}

// The current file, or the one the image was to take and did not find. A file that has gone
// since is told, no status bar names it, and a Write or Verify of the image is refused until
// it takes other bytes: the user asked for the file as it is now, and it is not there (the
// image holds at best what it was, as a file the reader refuses leaves it).
void TForm_MAIN::Reload(const THexSide& Side) {
  if (!CurrentChipForm || OperationRunning()) return;
  std::string& name = this->*Side.FileName;
  std::string& missing = this->*Side.MissingFile;
  const std::string file = name.empty() ? missing : name;
  if (!file.empty() && !FileAbsence(file)) {
    const std::string folder = ExtractFilePath(file);
    SetCurrentDirectoryA(folder.c_str());
    (this->*Side.OpenDialog)->InitialDir = folder;
    BeginWork();
    TScopeGuard end([this] { EndWork(); });
    missing.clear();
    name = file;
    LoadImage(Side, file);
    SetCaption(MakeCaption());
    RefreshView(Side.View);
    return;
  }
  if (file.empty()) return SetCaption(MakeCaption());
  FileMissing(Side, file);
}

// Written to the path as the dialog gives it; neither the current name nor the history
// changes. The dialog offers the file the image holds, or no name: a name left from an earlier
// save, or a current file the image no longer holds (blank after a chip change), offered as
// the image's, had its file replaced by Enter twice. A file not saved (the writer's box or
// fault has said why) is the run's failure.
// The save is work as a load is, and shown greyed before it starts: a file another program
// holds keeps the writer trying for a while, and no message runs meanwhile.
void TForm_MAIN::SaveByDialog(const THexSide& Side) {
  if (!CurrentChipForm || OperationRunning()) return;
  TSaveDialog* dialog = this->*Side.SaveDialog;
  const std::string held = FileShown(Side);
  dialog->FileName = held == RandomizedImageName ? std::string() : held;
  if (!dialog->Execute()) return;
  BeginWork();
  TScopeGuard end([this] { EndWork(); });
  RedrawWindow(Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  bool saved = false;
  TScopeGuard failed([&] {
    if (!saved) Met(TRunFailure::NotSaved);
  });
  saved = Side.Save(dialog->FileName, static_cast<std::uint32_t>((CurrentChipForm->*Side.Size)()));
}

// The chosen entry and the newest swap places, the chosen name becomes current and the file is
// reloaded. A file that has gone is the file the user meant all the same: its Reload finds it
// missing, and a Write or Verify of its image is refused, naming it, as for any current file
// that has gone (another file's bytes are never programmed in its place).
void TForm_MAIN::ChooseHistoryItem(const THexSide& Side, TObject* Item) {
  Application->ProcessMessages();
  if (OperationRunning()) return;
  auto* item = dynamic_cast<TComponent*>(Item);
  const int position = item ? static_cast<int>(item->GetTag()) : 0;
  if (position < 1 || position > TFileHistory::Size) return;
  TFileHistory& history = this->*Side.History;
  const std::wstring chosen = history.TextAt(position);
  this->*Side.FileName = history.At(position);
  StoreHistory(Side, [&](TFileHistory& History) { History.SwapWithTop(chosen); });
  SetCaption(MakeCaption());
  RefreshHistoryMenus();
  Reload(Side);
}

// Only a history whose registry key opens is cleared, so the menu never shows an empty
// history that comes back at the next start. The status bar keeps the name it shows: the image
// holds that file.
void TForm_MAIN::ClearHistory(const THexSide& Side) {
  WithSettingsKey([&](TRegistry& Key) {
    ChangeHistory(Key, this->*Side.History, [](TFileHistory& History) { History.Clear(); });
    (this->*Side.FileName).clear();
    (this->*Side.MissingFile).clear();
  });
  RefreshHistoryMenus();
}

// Made on the history as the registry holds it now; where the key cannot be opened or written,
// on the program's own, which the menus show all the same.
void TForm_MAIN::StoreHistory(const THexSide& Side, const THistoryChange& Change) {
  TFileHistory& history = this->*Side.History;
  if (!WithSettingsKey([&](TRegistry& Key) { ChangeHistory(Key, history, Change); })) Change(history);
}

void TForm_MAIN::RefreshHistoryMenus() {
  RefreshHistoryMenu(FlashSide);
  RefreshHistoryMenu(EepromSide);
}

void TForm_MAIN::RefreshHistoryMenu(const THexSide& Side) {
  const TFileHistory& history = this->*Side.History;
  for (int n = 1; n <= TFileHistory::Size; ++n) {
    auto* item = dynamic_cast<TMenuItem*>(FindComponent(Side.HistoryItem + std::to_string(n)));
    if (!item) continue;
    const std::string& name = history.At(n);
    item->SetCaption(HistoryCaption(n, name));
    item->SetVisible(!name.empty());
    item->OnClick = name.empty() ? TNotifyEvent() : TNotifyEvent(this, Side.HistoryClick);
  }
  (this->*Side.ReloadButton)->SetEnabled(!history.Empty());
}
