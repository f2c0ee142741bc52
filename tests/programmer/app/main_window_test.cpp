// The main window over the device simulator and the chip forms, driven by messages: the
// first activation, the chip and clock choice, Read, Verify, Write and Erase with their
// controls, progress, abort and results, the buffer menu and the keys.
#include "../core/hex_test_support.h"
#include "About.h"
#include "CODEdump.h"
#include "FileInfo.h"
#include "KVChipForm.h"
#include "KsqGlowButton.h"
#include "KsqOfficeCheckBox.h"
#include "KsqOfficeStatusBar.h"
#include "KsqProgressBar.h"
#include "MainTexts.h"
#include "PixelProbe.h"
#include "Menus.h"
#include "PrivateMessages.h"
#include "Unit_Changes.h"
#include "Unit_CmdLine.h"
#include "Unit_ShareMem.h"
#include "Unit_SysLog.h"
#include "ProgState.h"
#include "ZqAppIniStorage.h"
#include "hang_bound.h"
#include "main_rig.h"
#include "user_input.h"

#include <dbt.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <stdexcept>

namespace {

const std::vector<std::string> ChipOrder = {"KV320", "KV330", "KV340", "KV350", "KV360", "KV300", "KV310", "KV200",
                                            "KV210", "KV270", "KV220", "KV250", "KV260", "KV230", "KV240"};

// The programming controls' states, as DisableControls and EnableControls set them.
struct TControlStates {
  bool ReadButton, ChipCombo, FileMenu, LoadButton, OptionsButton, FileBar;
};

TControlStates ControlsOf(const TForm_MAIN& Main) {
  auto* file = dynamic_cast<TMenuItem*>(Main.FindComponent("MenuItem_File"));
  return {
      Main.SpeedButton_RD->Enabled(),       Main.ComboBox_MPU->Enabled(),        file->Enabled(),
      Main.SpeedButton_HEXloadF->Enabled(), Main.SpeedButton_Options->Enabled(), Main.VmrStatusBar_FileF->Enabled()};
}

bool AllEnabled(const TControlStates& s) {
  return s.ReadButton && s.ChipCombo && s.FileMenu && s.LoadButton && s.OptionsButton && s.FileBar;
}
bool NoneEnabled(const TControlStates& s) {
  return !s.ReadButton && !s.ChipCombo && !s.FileMenu && !s.LoadButton && !s.OptionsButton && !s.FileBar;
}

// The automation's next step, posted by the operation's end: taken off the queue.
bool AutomationStepPosted(TForm_MAIN& Main) {
  MSG message;
  bool posted = false;
  while (PeekMessageA(&message, Main.Handle(), WM_AUTOMATION_STEP, WM_AUTOMATION_STEP, PM_REMOVE)) posted = true;
  return posted;
}

// Boxes answered from a list, in turn (OK when it has run out).
class TAnswerList final : public TMessageBoxes {
 public:
  explicit TAnswerList(std::vector<int> Answers) : answers_(std::move(Answers)), previous_(SetMessageBoxes(this)) {}
  ~TAnswerList() override { SetMessageBoxes(previous_); }
  int Show(TBoxOwner, const std::string&, const std::string& Caption, unsigned) override {
    Captions.push_back(Caption);
    if (answers_.empty()) return IDOK;
    const int answer = answers_.front();
    answers_.erase(answers_.begin());
    return answer;
  }
  std::vector<std::string> Captions;

 private:
  std::vector<int> answers_;
  TMessageBoxes* previous_;
};

class MainWindowTest : public testing::Test {
 protected:
  // Writes a HEX file of the KV320's 2 KiB CODE and loads it as the FLASH file.
  std::vector<std::uint8_t> LoadImage(unsigned Seed = 1) {
    const std::string file = Dir.File("image" + std::to_string(Seed) + ".hex");
    hextest::WriteFile(file, HexImageText(CodeSize, Seed));
    Rig.Main->LoadFlashFile(UpperCase(file));
    return {CodeBuffer.begin(), CodeBuffer.begin() + CodeSize};
  }
  std::vector<std::uint8_t> ChipCode() { return ChipCodeOf(Rig); }
  static std::vector<std::uint8_t> ChipCodeOf(TMainRig& Of) {
    const SimChip& chip = Of.Chip();
    return {chip.Code.begin(), chip.Code.begin() + CodeSize};
  }

  static constexpr std::size_t CodeSize = 2048;
  hextest::TempDir Dir;
  TMainRig Rig;
};

}  // namespace

TEST_F(MainWindowTest, FirstActivationWithoutAStoredKeyTakesTheDefaultsAndShowsTheFirstChip) {
  Rig.Start();
  TForm_MAIN& main = *Rig.Main;
  EXPECT_TRUE(main.Initialized);
  EXPECT_TRUE(main.Visible());
  EXPECT_EQ(main.Left(), 0);
  EXPECT_EQ(main.Top(), 0);
  EXPECT_EQ(main.Caption(), "Korvalis - Quillon Programmer   [ v2.10 ]");
  EXPECT_EQ(Application->Title(), main.Caption());

  std::vector<std::string> combo, list;
  for (int i = 0; i < main.ComboBox_MPU->Items()->Count(); ++i) combo.push_back(main.ComboBox_MPU->Items()->Get(i));
  for (const TChipListEntry& entry : main.ChipList) {
    list.push_back(entry.Name);
    EXPECT_EQ(entry.Kind, 2);
  }
  EXPECT_EQ(combo, ChipOrder);
  EXPECT_EQ(list, ChipOrder);

  EXPECT_EQ(main.ComboBox_MPU->ItemIndex(), 0);
  EXPECT_EQ(main.LastChipIndex, 0);
  ASSERT_NE(CurrentChipForm, nullptr);
  EXPECT_EQ(CurrentChipForm->Caption(), "KV320");
  EXPECT_EQ(Rig.StatusPanel(0), " Device: KV320");
  EXPECT_TRUE(main.Gauge->Visible());
  EXPECT_TRUE(main.Label_PROGRESS->Visible());

  EXPECT_EQ(main.ComboBox_MPUclk->ItemIndex(), -1);
  EXPECT_EQ(TargetClockMHz, 8.0);
  EXPECT_TRUE(VerifyAfterWrite);
  EXPECT_FALSE(SpiFuseEnabled);
  EXPECT_TRUE(AutoHexReload);
  EXPECT_TRUE(ClearBuffersOnLoad);
  EXPECT_FALSE(PreserveData);
  EXPECT_EQ(Rig.FileStatus(true), "FLASH HEX File: ");
  EXPECT_EQ(Rig.FileStatus(false), "EEPROM HEX File: ");
  EXPECT_FALSE(main.SpeedButton_HEXreloadF->Enabled());
  EXPECT_FALSE(main.SpeedButton_HEXreloadE->Enabled());
  EXPECT_TRUE(main.VmrStatusBar_FileF->Panels()->Items(1)->Enabled()) << "a programmer is listed";
  EXPECT_EQ(Rig.Link.Link->MainWindow, main.Handle());
}

// The panel's programmer glyph: its blue case while a programmer is listed, greyed without.
TEST_F(MainWindowTest, TheUsbPanelFollowsTheProgrammerList) {
  Rig.Start();
  TKsqOfficeStatusBar* bar = Rig.Main->VmrStatusBar_FileF;
  const TRect panel(575, 0, bar->Width(), bar->Height());
  auto caseBlue = [&] {
    const auto painted = Painted(bar);
    int blue = 0;
    for (int y = panel.top; y < panel.bottom; ++y)
      for (int x = panel.left; x < panel.right; ++x) blue += PixelOf(painted.get(), x, y).Near({66, 120, 200}, 6);
    return blue;
  };
  EXPECT_GT(caseBlue(), 20) << "the simulator's programmer is listed";
  Rig.Link.Driver.Unplug(ProgrammerPath);
  Rig.Link.Broadcast(DBT_DEVICEREMOVECOMPLETE);
  EXPECT_FALSE(bar->Panels()->Items(1)->Enabled());
  EXPECT_EQ(caseBlue(), 0) << "greyed with none";
  Rig.Link.Plug({ProgrammerPath});
  Rig.Link.Broadcast(DBT_DEVICEARRIVAL);
  EXPECT_TRUE(bar->Panels()->Items(1)->Enabled());
  EXPECT_GT(caseBlue(), 20);
}

TEST_F(MainWindowTest, ClockItemsSetTheTargetClock) {
  Rig.Start();
  const double clocks[] = {1.0,  2.0,  4.0,  6.0,  8.0,  10.0, 11.0592, 12.0,
                           16.0, 20.0, 24.0, 25.0, 27.0, 30.0, 32.0,    33.0};
  ASSERT_EQ(Rig.Main->ComboBox_MPUclk->Items()->Count(), 16);
  for (int i = 0; i < 16; ++i) {
    TargetClockMHz = -1;
    TMainRig::SelectItem(Rig.Main->ComboBox_MPUclk, i);
    EXPECT_EQ(TargetClockMHz, clocks[i]) << i;
    EXPECT_EQ(Rig.Main->ComboBox_MPUclk->Items()->Get(i)[0], ' ');
  }
  double mhz = 0;
  EXPECT_FALSE(Rig.Main->ClockItemMHz(16, mhz));
  EXPECT_FALSE(Rig.Main->ClockItemMHz(-1, mhz));
}

TEST_F(MainWindowTest, ChoosingTheShownChipKeepsItsFormAndImagesAndAnotherChipReplacesThem) {
  Rig.Start();
  TKVForm* first = CurrentChipForm;
  auto* lock = dynamic_cast<TKVChipForm*>(first)->ComboBox_LB;
  lock->SetItemIndex(2);
  CodeBuffer[0] = 0x12;

  TMainRig::SelectItem(Rig.Main->ComboBox_MPU, 0);
  EXPECT_EQ(CurrentChipForm, first);
  EXPECT_EQ(lock->ItemIndex(), 2);
  EXPECT_EQ(CodeBuffer[0], 0x12);

  TMainRig::SelectItem(Rig.Main->ComboBox_MPU, 1);
  Rig.Pump();
  ASSERT_NE(CurrentChipForm, nullptr);
  EXPECT_EQ(CurrentChipForm->Caption(), "KV330");
  EXPECT_EQ(Rig.Main->LastChipIndex, 1);
  EXPECT_EQ(Rig.StatusPanel(0), " Device: KV330");
  EXPECT_EQ(CodeBuffer[0], 0xFF) << "a newly chosen chip's images start erased";

  // Every chip of the list has its form, also of another family.
  TMainRig::SelectItem(Rig.Main->ComboBox_MPU, 4);
  Rig.Pump();
  ASSERT_NE(CurrentChipForm, nullptr);
  EXPECT_EQ(CurrentChipForm->Caption(), "KV360");

  // Without a chip form the operations do nothing.
  CurrentChipForm->Close();
  Rig.Pump();
  ASSERT_EQ(CurrentChipForm, nullptr);
  Rig.Main->SpeedButton_RDClick(nullptr);
  EXPECT_FALSE(Rig.Main->OperationDone);
  EXPECT_FALSE(AutomationStepPosted(*Rig.Main));
}

TEST_F(MainWindowTest, ChipItemsAreDrawnInTheColourOfTheirKind) {
  Rig.Start();
  TForm_MAIN& main = *Rig.Main;
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(120, 20);
  const TRect item(0, 0, 120, 20);
  const struct {
    int Kind;
    TColor Colour;
  } kinds[] = {{0, clGray}, {1, clRed}, {2, clNavy}};
  for (const auto& k : kinds) {
    main.ChipList[0].Kind = k.Kind;
    bitmap.Canvas()->Brush()->SetColor(clBlack);
    bitmap.Canvas()->FillRect(item);
    {
      TCanvasLoan loan(*main.ComboBox_MPU->Canvas(), bitmap.Canvas()->Handle());
      main.ComboBox_MPUDrawItem(main.ComboBox_MPU, 0, item, TOwnerDrawState{odSelected, odFocused});
    }
    EXPECT_GT(CountPixels(&bitmap, item, k.Colour), 10) << k.Kind;
    EXPECT_EQ(CountPixels(&bitmap, TRect(0, 0, 5, 20), clWhite), 100) << "white, also when selected";
  }
  // An item past the list is only filled.
  bitmap.Canvas()->Brush()->SetColor(clBlack);
  bitmap.Canvas()->FillRect(item);
  {
    TCanvasLoan loan(*main.ComboBox_MPU->Canvas(), bitmap.Canvas()->Handle());
    main.ComboBox_MPUDrawItem(main.ComboBox_MPU, 15, item, {});
  }
  EXPECT_EQ(CountPixels(&bitmap, item, clWhite), 120 * 20);
}

TEST_F(MainWindowTest, WriteOfALoadedFileProgramsTheImageWithTheControlsDisabledMeanwhile) {
  Rig.Start();
  const std::vector<std::uint8_t> image = LoadImage();
  struct TSample {
    TControlStates Controls;
    std::string Hint, Version;
    int GaugeMax, GaugePosition;
  };
  std::vector<TSample> samples;
  Rig.Link.Driver.OnReplyCall = [&] {
    samples.push_back({ControlsOf(*Rig.Main), Rig.StatusPanel(1), Rig.StatusPanel(2), Rig.Main->Gauge->Max(),
                       Rig.Main->Gauge->Position()});
  };
  Rig.Link.Boxes.Shown.clear();
  TMainRig::Click(Rig.Main->SpeedButton_WR);
  Rig.Link.Driver.OnReplyCall = nullptr;

  EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
  EXPECT_EQ(ChipCode(), image);
  ASSERT_FALSE(samples.empty());
  int moving = 0;
  for (const TSample& s : samples) {
    EXPECT_TRUE(NoneEnabled(s.Controls));
    EXPECT_EQ(s.Hint, AbortHintText);
    if (s.GaugeMax == static_cast<int>(CodeSize) - 1 && s.GaugePosition > 0) ++moving;
  }
  EXPECT_GT(moving, 1) << "the gauge moves through the CODE pages";
  EXPECT_EQ(samples.back().Version, Rig.Main->HardwareVersionText());
  EXPECT_NE(samples.back().Version.find(" HW:  "), std::string::npos);

  EXPECT_TRUE(AllEnabled(ControlsOf(*Rig.Main)));
  EXPECT_EQ(Rig.StatusPanel(1), "");
  EXPECT_TRUE(Rig.Main->OperationDone);
  EXPECT_TRUE(AutomationStepPosted(*Rig.Main));
  EXPECT_TRUE(Rig.Link.Boxes.Shown.empty()) << Rig.Link.Boxes.Texts()[0];
  EXPECT_TRUE(Rig.Main->SpeedButton_HEXreloadF->Enabled()) << "its history holds the file";
}

TEST_F(MainWindowTest, AClickOnStatusPanelTwoAbortsTheWrite) {
  Rig.Start();
  LoadImage();
  int replies = 0;
  Rig.Link.Driver.OnReplyCall = [&] {
    if (++replies != 40) return;
    const TRect panel = Rig.Main->VmrStatusBar->GetPanelRect(2);
    TMainRig::Click(Rig.Main->VmrStatusBar, (panel.left + panel.right) / 2, (panel.top + panel.bottom) / 2);
  };
  TMainRig::Click(Rig.Main->SpeedButton_WR);
  Rig.Link.Driver.OnReplyCall = nullptr;
  ASSERT_GE(replies, 40);
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Aborted);
  EXPECT_NE(ChipCode(), std::vector<std::uint8_t>(CodeBuffer.begin(), CodeBuffer.begin() + CodeSize));
  EXPECT_TRUE(AllEnabled(ControlsOf(*Rig.Main)));
  EXPECT_EQ(Rig.StatusPanel(1), "");
  EXPECT_TRUE(Rig.Main->OperationDone);

  // Outside an operation the click only sets the flag, which the next operation clears.
  AbortRequested = false;
  const TRect panel = Rig.Main->VmrStatusBar->GetPanelRect(2);
  TMainRig::Click(Rig.Main->VmrStatusBar, panel.left + 5, panel.top + 5);
  EXPECT_TRUE(AbortRequested);
  AbortRequested = false;
  TMainRig::Click(Rig.Main->VmrStatusBar, 5, 5);
  EXPECT_FALSE(AbortRequested) << "panel 0";
}

// The socket holds another chip: the erase asks whether to go on and is told No. The Write
// then programs nothing, and is not asked again.
namespace {

// A click of that button through the system's input, at the control's centre or at a point of
// its client (from its bottom-left corner: a panel's bare corner).
void ClickOn(TWinControl* Control, void (*Button)(bool Down), std::optional<POINT> FromBottomLeft = {}) {
  RECT box;
  GetWindowRect(Control->Handle(), &box);
  test_support::MovePointer(FromBottomLeft ? POINT{box.left + FromBottomLeft->x, box.bottom - FromBottomLeft->y}
                                           : POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2});
  Button(true);
  Button(false);
}

// The ways a user starts a Write, through the system's input: a click on its button, Alt+W, the
// right-click menu's item by its key; and the Device menu's item as the window gets it.
struct TWriteStart {
  const char* Name;
  void (*Start)(TMainRig& Rig);
};
const TWriteStart WriteStarts[] = {
    {"a click on the button", [](TMainRig& Rig) { ClickOn(Rig.Main->SpeedButton_WR, &test_support::LeftButton); }},
    {"Alt+W", [](TMainRig&) { test_support::TapKey('W', {VK_MENU}); }},
    {"the right-click menu",
     [](TMainRig& Rig) {
       ClickOn(Rig.Main->Panel_Buttons, &test_support::RightButton, POINT{4, 4});
       test_support::TapKey('W');
     }},
    {"the Device menu", [](TMainRig& Rig) { Rig.ChooseMenuItem("MenuItem_Write"); }},
};

// Loads the files ("": none) through the Load buttons' dialogs.
void LoadByButtons(TMainRig& Rig, const std::string& Flash, const std::string& Eeprom) {
  for (const auto& [file, flash] : {std::pair{Flash, true}, std::pair{Eeprom, false}}) {
    if (file.empty()) continue;
    Rig.DialogAnswers.push_back(file);
    TMainRig::Click(flash ? Rig.Main->SpeedButton_HEXloadF : Rig.Main->SpeedButton_HEXloadE);
  }
}

// Starts a Write that way over a socket of 0x5A bytes, no box shown yet, and lets it run.
void WriteOverMarkedSocket(TMainRig& Rig, const TWriteStart& Start) {
  SetForegroundWindow(Rig.Main->Handle());
  std::fill(Rig.Chip().Code.begin(), Rig.Chip().Code.end(), 0x5A);
  Rig.Link.Boxes.Shown.clear();
  Start.Start(Rig);
  for (int round = 0; round < 10; ++round) {
    Rig.Pump();
    Sleep(10);
  }
}

}  // namespace

// A Write by hand whose loaded files give the chip nothing (a DATA file for the KV320, which
// has none; a file all beyond its 2048 bytes; a file of no data) would only erase the chip: it
// is refused as the command line's is, with its box and its status, the chip untouched. With
// no file loaded, or with one the chip takes, the Write programs the images as they stand.
TEST_F(MainWindowTest, AWriteByHandOfFilesThatGiveTheChipNothingLeavesItAlone) {
  Rig.Start();
  SetForegroundWindow(Rig.Main->Handle());
  const std::string data = UpperCase(Dir.File("data.hex"));
  hextest::WriteFile(data, FormatDataHex(std::vector<std::uint8_t>(16, 0x42)));
  const std::string above = UpperCase(Dir.File("above.hex"));
  hextest::WriteFile(above, ":020800000102F3\r\n:00000001FF\r\n");
  const std::string empty = UpperCase(Dir.File("empty.hex"));
  hextest::WriteFile(empty, ":00000001FF\r\n");
  const std::string good = UpperCase(Dir.File("good.hex"));
  hextest::WriteFile(good, HexImageText(CodeSize, 4));
  constexpr int Beyond = static_cast<int>(TRunFailure::DataBeyondChip);
  constexpr int NoFile = static_cast<int>(TRunFailure::FileNotLoaded);
  const std::vector<std::uint8_t> blank(CodeSize, 0xFF), untouched(CodeSize, 0x5A);
  std::vector<std::uint8_t> goodImage(CodeSize, 0xFF);
  ASSERT_TRUE(ParseHex(HexImageText(CodeSize, 4), HexImageKind::Code, goodImage).Ok);
  const struct {
    const char* Name;
    std::string Flash, Eeprom;  // loaded by the Load buttons' dialogs
    int Status;
    const std::vector<std::uint8_t>* Chip;  // after the Write
    int LoadedFor = 0;                      // the chip chosen for the loads; then the KV320's
  } cases[] = {
      {"a DATA file for a chip without DATA", "", data, NoFile + Beyond, &untouched},
      {"a CODE file all beyond the chip", above, "", NoFile + Beyond, &untouched},
      {"a CODE file of no data", empty, "", NoFile, &untouched},
      {"both kinds", above, data, NoFile + Beyond, &untouched},
      {"no file: the images as they stand", "", "", 0, &blank},
      {"a CODE file the chip takes beside the DATA file", good, data, Beyond, &goodImage},
      {"a DATA file loaded for a chip with DATA", "", data, NoFile, &untouched, KV360Index},
  };
  for (const TWriteStart& start : WriteStarts) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(start.Name) + ", " + c.Name);
      Rig.ChooseMenuItem("MenuItem_BufferEraseAll");
      Rig.Main->Record = {};
      Rig.ChooseChip(c.LoadedFor);
      LoadByButtons(Rig, c.Flash, c.Eeprom);
      Rig.ChooseChip(0);
      WriteOverMarkedSocket(Rig, start);
      const std::vector<std::string> texts = Rig.Link.Boxes.Texts();
      EXPECT_EQ(texts, c.Status & NoFile ? std::vector<std::string>{NothingToWriteText} : std::vector<std::string>{});
      EXPECT_EQ(ChipCode(), *c.Chip);
      EXPECT_EQ(Rig.Main->Record.Failures().ExitStatus(), c.Status);
    }
  }
}

// A Verify by hand whose loaded files give the chip nothing would only compare a blank image:
// refused as the Write is, with its box and its status; with no file loaded, or with one the
// chip takes, it compares the images as they stand.
TEST_F(MainWindowTest, AVerifyByHandOfFilesThatGiveTheChipNothingIsRefused) {
  Rig.Start();
  const std::string data = UpperCase(Dir.File("data.hex"));
  hextest::WriteFile(data, FormatDataHex(std::vector<std::uint8_t>(16, 0x42)));
  const std::string above = UpperCase(Dir.File("above.hex"));
  hextest::WriteFile(above, ":020800000102F3\r\n:00000001FF\r\n");
  const std::string good = UpperCase(Dir.File("good.hex"));
  hextest::WriteFile(good, HexImageText(CodeSize, 4));
  constexpr int Beyond = static_cast<int>(TRunFailure::DataBeyondChip);
  constexpr int NoFile = static_cast<int>(TRunFailure::FileNotLoaded);
  constexpr int Differences = static_cast<int>(TRunFailure::Differences);
  const std::string refused = NothingToUseText("Verify");
  const struct {
    const char* Name;
    std::string Flash, Eeprom;
    int Status;
    const char* Box;  // part of the one box the Verify shows
  } cases[] = {
      {"a DATA file for a chip without DATA", "", data, NoFile + Beyond, refused.c_str()},
      {"a CODE file all beyond the chip", above, "", NoFile + Beyond, refused.c_str()},
      {"no file: the images as they stand", "", "", Differences, "Differences found"},
      {"a CODE file the chip takes", good, "", Differences, "Differences found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Rig.ChooseMenuItem("MenuItem_BufferEraseAll");
    Rig.Main->Record = {};
    LoadByButtons(Rig, c.Flash, c.Eeprom);
    std::fill(Rig.Chip().Code.begin(), Rig.Chip().Code.end(), 0x5A);
    Rig.Link.Boxes.Shown.clear();
    TMainRig::Click(Rig.Main->SpeedButton_VERIFY);
    const std::vector<std::string> texts = Rig.Link.Boxes.Texts();
    ASSERT_EQ(texts.size(), 1u) << testing::PrintToString(texts);
    EXPECT_NE(texts[0].find(c.Box), std::string::npos) << texts[0];
    EXPECT_EQ(Rig.Main->Record.Failures().ExitStatus(), c.Status);
  }
}

// Only a file of a memory the Write programs counts: with CODE not selected a Write of the lock
// and fuse bits runs beside a CODE file however little of it the chip takes, or a DATA file the
// chip has no DATA for, and with DATA not selected a DATA file is nothing to it; with CODE
// selected too, such a DATA file alone gives the chip nothing.
TEST_F(MainWindowTest, AWriteByHandCountsTheFilesOfTheMemoriesItProgramsAlone) {
  Rig.Start();
  SetForegroundWindow(Rig.Main->Handle());
  const std::string data = UpperCase(Dir.File("data.hex"));
  hextest::WriteFile(data, FormatDataHex(std::vector<std::uint8_t>(16, 0x42)));
  const std::string above = UpperCase(Dir.File("above.hex"));
  hextest::WriteFile(above, ":020800000102F3\r\n:00000001FF\r\n");
  const std::vector<std::uint8_t> blank(CodeSize, 0xFF), untouched(CodeSize, 0x5A);
  const struct {
    const char* Name;
    const char* Unselected;  // the options dialog's box, besides "Program ALL"
    std::string Flash, Eeprom;
    bool Refused;
  } cases[] = {
      {"CODE not selected, a CODE file all beyond the chip", "CheckBox_W_CODE", above, "", false},
      {"DATA not selected, a DATA file for a chip without DATA", "CheckBox_W_DATA", "", data, false},
      {"CODE not selected, a DATA file for a chip without DATA", "CheckBox_W_CODE", "", data, false},
      {"all selected, a DATA file for a chip without DATA", "", "", data, true},
  };
  for (const TWriteStart& start : WriteStarts) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(start.Name) + ", " + c.Name);
      Rig.ChooseMenuItem("MenuItem_BufferEraseAll");
      Rig.Main->Record = {};
      for (const char* box : {"CheckBox_W_ALL", "CheckBox_W_CODE", "CheckBox_W_DATA"})
        Rig.Options->Box(box).SetChecked(std::string(box) != "CheckBox_W_ALL" && box != std::string(c.Unselected));
      LoadByButtons(Rig, c.Flash, c.Eeprom);
      WriteOverMarkedSocket(Rig, start);
      EXPECT_EQ(Rig.Link.Boxes.Texts(),
                c.Refused ? std::vector<std::string>{NothingToWriteText} : std::vector<std::string>{});
      EXPECT_EQ(ChipCode(), c.Refused ? untouched : blank);
    }
  }
}

// A start by hand names no file, and the FLASH history's newest, which automatic reload takes,
// is not there: gone, a folder in its place, or a name kept from before names were made whole.
// The start tells it and no status bar names it; a Write by each road a user takes, and a
// Verify, are refused naming the file, the chip untouched, status 1, also after a Reload that
// still does not find it. Once the file is back, a Reload loads it and the Write programs it.
TEST_F(MainWindowTest, AStartWhoseRememberedFileIsNotThereWritesNothingInItsPlace) {
  const std::string gone = UpperCase(Dir.File("gone.hex"));
  const std::string folder = UpperCase(Dir.File("folder.hex"));
  std::filesystem::create_directory(folder);
  const struct {
    const char* Name;
    std::string File, Absence;
  } cases[] = {
      {"gone", gone, "File not found !"},
      {"a folder in its place", folder, "This is a folder, not a file !"},
      {"no whole path", "SUB\\GONE.HEX",
       "The file history holds no whole path for this file, which would lead to another file from each folder: load "
       "it by its whole path."},
  };
  const TScopeGuard ownLine([] { SavedCommandLine.clear(); });
  SavedCommandLine = "\"C:\\Q.EXE\" -PKV320";
  constexpr int NotLoaded = static_cast<int>(TRunFailure::FileNotLoaded);
  const std::vector<std::uint8_t> untouched(CodeSize, 0x5A);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMainRig rig;
    rig.StoreString("LastFile F1", c.File);
    rig.Start();
    rig.Pump();
    EXPECT_EQ(rig.Link.Boxes.Texts(), std::vector<std::string>{c.File + "\r\n" + c.Absence});
    EXPECT_EQ(rig.FileStatus(true), "FLASH HEX File: ");
    EXPECT_EQ(rig.Main->Record.Failures().ExitStatus(), 0) << "the line's steps did not use it";
    const std::vector<std::string> refused{"Write not performed: the current HEX file was not loaded.\r\n" + c.File};
    for (const TWriteStart& start : WriteStarts) {
      SCOPED_TRACE(start.Name);
      WriteOverMarkedSocket(rig, start);
      EXPECT_EQ(rig.Link.Boxes.Texts(), refused);
      EXPECT_EQ(ChipCodeOf(rig), untouched);
      EXPECT_EQ(rig.Main->Record.Failures().ExitStatus(), NotLoaded);
    }
    rig.Link.Boxes.Shown.clear();
    TMainRig::Click(rig.Main->SpeedButton_VERIFY);
    EXPECT_EQ(rig.Link.Boxes.Texts(),
              std::vector<std::string>{"Verify not performed: the current HEX file was not loaded.\r\n" + c.File});
    rig.Link.Boxes.Shown.clear();
    TMainRig::Click(rig.Main->SpeedButton_HEXreloadF);
    EXPECT_EQ(rig.Link.Boxes.Texts(), std::vector<std::string>{c.File + "\r\n" + c.Absence});
    WriteOverMarkedSocket(rig, WriteStarts[0]);
    EXPECT_EQ(rig.Link.Boxes.Texts(), refused) << "after a Reload that did not find it";
    EXPECT_EQ(ChipCodeOf(rig), untouched);
  }
  // The file back where the history says: a Reload loads it, and the Write programs it.
  TMainRig rig;
  rig.StoreString("LastFile F1", gone);
  rig.Start();
  rig.Pump();
  hextest::WriteFile(gone, HexImageText(CodeSize, 4));
  rig.Link.Boxes.Shown.clear();
  TMainRig::Click(rig.Main->SpeedButton_HEXreloadF);
  EXPECT_EQ(rig.FileStatus(true), "FLASH HEX File: " + gone);
  WriteOverMarkedSocket(rig, WriteStarts[0]);
  EXPECT_EQ(rig.Link.Boxes.Texts(), std::vector<std::string>{});
  std::vector<std::uint8_t> written(CodeSize, 0xFF);
  ASSERT_TRUE(ParseHex(HexImageText(CodeSize, 4), HexImageKind::Code, written).Ok);
  EXPECT_EQ(ChipCodeOf(rig), written);
}

// A start by hand whose remembered FLASH file the reader refuses (cut short, or garbage): its box
// names the file as well as the reader's line (two files come from the histories at a start),
// no status bar names it, and a Write by each road is refused naming it, the chip untouched.
TEST_F(MainWindowTest, AStartWhoseRememberedFileIsRefusedNamesItAndWritesNothingInItsPlace) {
  const std::string whole = HexImageText(CodeSize, 4);
  const struct {
    const char* Name;
    std::string Text, Told;  // the file's text, and what the reader's box says after its name
  } cases[] = {
      {"cut short", whole.substr(0, whole.find(":00000001FF")),
       "Error at line " + std::to_string(std::count(whole.begin(), whole.end(), '\n')) +
           "\r\nEnd of file record missing!"},
      {"garbage", "garbage\r\n", "Error at line 1\r\nLine must begin with \":\" character!"},
  };
  const TScopeGuard ownLine([] { SavedCommandLine.clear(); });
  SavedCommandLine = "\"C:\\Q.EXE\" -PKV320";
  const std::vector<std::uint8_t> untouched(CodeSize, 0x5A);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string file = UpperCase(Dir.File(std::string(c.Name) + ".hex"));
    hextest::WriteFile(file, c.Text);
    TMainRig rig;
    rig.StoreString("LastFile F1", file);
    rig.Start();
    rig.Pump();
    EXPECT_EQ(rig.Link.Boxes.Texts(), std::vector<std::string>{file + "\r\n" + c.Told});
    EXPECT_EQ(rig.FileStatus(true), "FLASH HEX File: ");
    EXPECT_EQ(rig.Main->FlashHexFileName, file) << "current, for a Reload once it is mended";
    for (const TWriteStart& start : WriteStarts) {
      SCOPED_TRACE(start.Name);
      WriteOverMarkedSocket(rig, start);
      EXPECT_EQ(rig.Link.Boxes.Texts(),
                std::vector<std::string>{"Write not performed: the current HEX file was not loaded.\r\n" + file});
      EXPECT_EQ(ChipCodeOf(rig), untouched);
      EXPECT_EQ(rig.Main->Record.Failures().ExitStatus(), static_cast<int>(TRunFailure::FileNotLoaded));
    }
  }
}

// A history entry whose file has gone, chosen from either history, becomes current and the
// newest, as any choice does; its reload finds it gone: the box names it, no bar names a file,
// and a Write or a Verify of its image is refused by every road, the chip untouched, status 1.
// The file current before (whose bytes the image holds) was programmed and verified in its
// place, and the status 1 then read as "not performed".
TEST_F(MainWindowTest, AChosenHistoryFileThatHasGoneIsRefusedByEveryRoad) {
  Rig.Programmer().Firmware.Chip = MakeSimChip("KV360");
  Rig.Start();
  constexpr std::size_t DataSize = 1024;
  const struct {
    const char* Name;
    bool Flash;
    bool (TForm_MAIN::*Load)(const std::string&);
    const char* Item;  // the gone file's history item
    SimMemory Memory;
    std::size_t Size;
  } sides[] = {
      {"FLASH", true, &TForm_MAIN::LoadFlashFile, "MenuItem_HistF2", SimMemory::Code, 8192},
      {"EEPROM", false, &TForm_MAIN::LoadEepromFile, "MenuItem_HistE2", SimMemory::Data, DataSize},
  };
  const auto line = [](bool Reload) {
    return [Reload](TMainRig& Rig) {
      AutoHexReload = Reload;
      Rig.Main->TakeCommandLine("Q.EXE -PKV360 -V -W");
      PostMessageA(Rig.Main->Handle(), WM_AUTOMATION_STEP, 0, 0);
    };
  };
  struct TRoad {
    const char* Name;
    std::function<void(TMainRig&)> Start;
  };
  std::vector<TRoad> roads;
  for (const TWriteStart& start : WriteStarts) roads.push_back({start.Name, start.Start});
  roads.push_back({"the Verify button", [](TMainRig& Rig) { TMainRig::Click(Rig.Main->SpeedButton_VERIFY); }});
  roads.push_back({"Alt+V", [](TMainRig&) { test_support::TapKey('V', {VK_MENU}); }});
  roads.push_back({"a line, automatic reload on", line(true)});
  roads.push_back({"a line, automatic reload off", line(false)});
  const TScopeGuard reloadBack([] { AutoHexReload = true; });
  Rig.ChooseChip(KV360Index);
  for (const auto& side : sides) {
    const std::string h2 = UpperCase(Dir.File(std::string("h2_") + side.Name + ".hex"));
    const std::string h1 = UpperCase(Dir.File(std::string("h1_") + side.Name + ".hex"));
    const auto memory = [&] {
      const auto& bytes = Rig.Chip().Memory(side.Memory);
      return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(side.Size));
    };
    for (const TRoad& road : roads) {
      SCOPED_TRACE(std::string(side.Name) + ", " + road.Name);
      AutoHexReload = true;
      for (const char* item : {"MenuItem_ClearHistF", "MenuItem_ClearHistE", "MenuItem_BufferEraseAll"})
        Rig.ChooseMenuItem(item);
      Rig.Main->Record = {};
      hextest::WriteFile(h2, HexImageText(side.Size, 2));
      hextest::WriteFile(h1, HexImageText(side.Size, 1));
      (Rig.Main->*side.Load)(h2);
      (Rig.Main->*side.Load)(h1);
      std::filesystem::remove(h2);
      auto& chip = Rig.Chip().Memory(side.Memory);
      std::fill(chip.begin(), chip.end(), 0x5A);
      Rig.Link.Boxes.Shown.clear();
      Rig.ChooseMenuItem(side.Item);
      EXPECT_EQ(Rig.Link.Boxes.Texts(), std::vector<std::string>{h2 + "\r\nFile not found !"});
      const TFileHistory& history = side.Flash ? Rig.Main->FlashHistory : Rig.Main->EepromHistory;
      EXPECT_EQ(history.At(1), h2);
      EXPECT_EQ(history.At(2), h1);
      EXPECT_EQ(side.Flash ? Rig.Main->FlashHexFileName : Rig.Main->EepromHexFileName, "");
      EXPECT_EQ(Rig.FileStatus(side.Flash), side.Flash ? "FLASH HEX File: " : "EEPROM HEX File: ");
      Rig.Link.Boxes.Shown.clear();
      SetForegroundWindow(Rig.Main->Handle());
      road.Start(Rig);
      for (int round = 0; round < 10; ++round) {
        Rig.Pump();
        Sleep(10);
      }
      const std::vector<std::string> texts = Rig.Link.Boxes.Texts();
      EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& Text) {
        return Text.find(" not performed") != std::string::npos;
      })) << testing::PrintToString(texts);
      EXPECT_FALSE(std::any_of(texts.begin(), texts.end(),
                               [](const std::string& Text) { return Text.find("SUCCESS") != std::string::npos; }));
      EXPECT_EQ(memory(), std::vector<std::uint8_t>(side.Size, 0x5A)) << "nothing written";
      EXPECT_EQ(Rig.Main->Record.Failures().ExitStatus(), static_cast<int>(TRunFailure::FileNotLoaded));
    }
  }
  EXPECT_EQ(Stored(Rig.StoredValues(), "LastFile E1"), "REG_SZ " + UpperCase(Dir.File("h2_EEPROM.hex")));
}

TEST_F(MainWindowTest, WriteProgramsNothingAfterAnEraseThatDidNotRunToItsEnd) {
  Rig.Start();
  LoadImage();
  Rig.Programmer().Firmware.Chip = MakeSimChip("KV330");
  const std::vector<std::uint8_t> before = ChipCode();
  TAnswerList answers({IDNO, IDYES});
  TMainRig::Click(Rig.Main->SpeedButton_WR);
  EXPECT_NE(OperationOutcome, TOperationOutcome::Done);
  ASSERT_EQ(answers.Captions.size(), 1u);
  EXPECT_EQ(answers.Captions[0], "Warrning !");
  EXPECT_EQ(ChipCode(), before);
  EXPECT_TRUE(Rig.Main->OperationDone);
}

// KV220 and KV230 read nothing of the chip before a Write. With "Verify Writes" on, a Write
// into a socket holding the chip ends as done, the gauge empty (the KV220's DATA step, of no
// bytes, left it at a full red 100%); into an empty socket its own verification finds every
// byte written missing, says so in the Write's box and counts the differences, and the Write
// that stopped there as not run to its end.
TEST_F(MainWindowTest, AWriteOfAChipWhoseSignatureIsNotReadFindsAnEmptySocket) {
  Rig.Start();
  ASSERT_TRUE(VerifyAfterWrite);
  for (const char* chip : {"KV220", "KV230"}) {
    SCOPED_TRACE(chip);
    Rig.Programmer().Firmware.Chip = MakeSimChip(chip);
    Rig.ChooseChip(Rig.Main->ComboBox_MPU->Items()->IndexOf(chip));
    std::fill_n(CodeBuffer.begin(), 100, 0x5A);
    Rig.Link.Boxes.Shown.clear();
    Rig.Main->Record = {};
    TMainRig::Click(Rig.Main->SpeedButton_WR);
    EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
    EXPECT_TRUE(Rig.Link.Boxes.Shown.empty());
    EXPECT_EQ(Rig.Main->Record.Failures().ExitStatus(), 0);
    EXPECT_EQ(Rig.Main->Gauge->Position(), 0);
    EXPECT_GE(Rig.Main->Gauge->Max(), 0);

    Rig.Programmer().Firmware.Chip = nullptr;
    TMainRig::Click(Rig.Main->SpeedButton_WR);
    EXPECT_EQ(Rig.Link.Boxes.Texts(), std::vector<std::string>{"Differences found !\r\n\r\n- CODE: 100 Error(s)\r\n"});
    EXPECT_EQ(Rig.Main->Record.Failures().ExitStatus(), 2 + 4);
    EXPECT_EQ(Rig.Main->Gauge->Position(), 0);
  }
}

TEST_F(MainWindowTest, VerifyReportsSuccessOnlyWhenItRanToItsEnd) {
  Rig.Start();
  const std::vector<std::uint8_t> image = LoadImage();
  std::copy(image.begin(), image.end(), Rig.Chip().Code.begin());
  // Only CODE is compared, so the result depends on the bytes alone.
  for (const char* box : {"CheckBox_V_DATA", "CheckBox_V_LOCK", "CheckBox_V_FUSE"})
    Rig.Options->Box(box).SetChecked(false);
  auto& boxes = Rig.Link.Boxes;

  boxes.Shown.clear();
  TMainRig::Click(Rig.Main->SpeedButton_VERIFY);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, "There is no differences.\r\nVerification SUCCESS!");
  EXPECT_EQ(boxes.Shown[0].Caption, "Information");
  EXPECT_FALSE(Rig.Main->VerifyLock);
  EXPECT_TRUE(Rig.Main->VerifyCode);

  Rig.Chip().Code[100] ^= 0x01;
  Rig.Chip().Code[2000] ^= 0x80;
  boxes.Shown.clear();
  TMainRig::Click(Rig.Main->SpeedButton_VERIFY);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Caption, "Error");
  EXPECT_EQ(boxes.Shown[0].Text, VerifyDifferencesText({2, 0, 0, 0}));

  // Stopped early, the counters found nothing yet: no box claims success.
  Rig.Chip().Code[100] ^= 0x01;
  Rig.Chip().Code[2000] ^= 0x80;
  int replies = 0;
  Rig.Link.Driver.OnReplyCall = [&] {
    if (++replies == 30) AbortRequested = true;
  };
  boxes.Shown.clear();
  TMainRig::Click(Rig.Main->SpeedButton_VERIFY);
  Rig.Link.Driver.OnReplyCall = nullptr;
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Aborted);
  EXPECT_TRUE(boxes.Shown.empty()) << boxes.Texts()[0];
}

// A Write's result counts only what that Write found, never the differences an earlier Verify
// left in the counters: with "Verify Writes" off it found none, and a Write that never reached
// the chip (an empty socket) found none either way.
TEST_F(MainWindowTest, AWritesResultNeverShowsTheDifferencesOfAnEarlierVerify) {
  Rig.Start();
  const std::vector<std::uint8_t> image = LoadImage();
  for (const char* box : {"CheckBox_V_DATA", "CheckBox_V_LOCK", "CheckBox_V_FUSE"})
    Rig.Options->Box(box).SetChecked(false);
  const struct {
    const char* Name;
    bool VerifyWrites, Socketed;
    int Status;
  } cases[] = {
      {"Verify Writes off, the chip in the socket", false, true, 0},
      {"Verify Writes off, the socket empty", false, false, 2},
      {"Verify Writes on, the socket empty", true, false, 2},
  };
  auto& boxes = Rig.Link.Boxes;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    VerifyAfterWrite = true;
    Rig.Programmer().Firmware.Chip = MakeSimChip("KV320");
    std::copy(image.begin(), image.end(), Rig.Chip().Code.begin());
    Rig.Chip().Code[100] ^= 0x01;
    boxes.Shown.clear();
    TMainRig::Click(Rig.Main->SpeedButton_VERIFY);
    ASSERT_EQ(boxes.Texts(), std::vector<std::string>{VerifyDifferencesText({1, 0, 0, 0})});

    VerifyAfterWrite = c.VerifyWrites;
    if (!c.Socketed) Rig.Programmer().Firmware.Chip = nullptr;
    boxes.Shown.clear();
    Rig.Main->Record = {};
    TMainRig::Click(Rig.Main->SpeedButton_WR);
    for (const std::string& text : boxes.Texts()) EXPECT_EQ(text.find("Differences found"), std::string::npos) << text;
    EXPECT_EQ(boxes.Shown.size(), c.Socketed ? 0u : 1u);
    EXPECT_EQ(Rig.Main->Record.Failures().ExitStatus(), c.Status);
    if (c.Socketed) {
      EXPECT_EQ(ChipCode(), image);
    }
  }
}

// With no programmer attached each operation started by hand tells the user so, in the one
// box that says no programmer can be reached, shows no success and counts as not run.
TEST_F(MainWindowTest, AnOperationWithoutAProgrammerSaysSoAndShowsNoSuccess) {
  TMainRig rig(false);
  rig.Start();
  for (TKsqGlowButton* TForm_MAIN::*button : {&TForm_MAIN::SpeedButton_RD, &TForm_MAIN::SpeedButton_VERIFY,
                                              &TForm_MAIN::SpeedButton_WR, &TForm_MAIN::SpeedButton_ERASE}) {
    SCOPED_TRACE((rig.Main->*button)->Caption());
    rig.Link.Boxes.Shown.clear();
    rig.Main->Record = {};
    TMainRig::Click(rig.Main->*button);
    EXPECT_EQ(OperationOutcome, TOperationOutcome::NotStarted);
    EXPECT_EQ(rig.Link.Boxes.Texts(), std::vector<std::string>{std::string(CannotCommunicateText)});
    EXPECT_EQ(rig.Main->Record.Failures().ExitStatus(), 2);
    EXPECT_TRUE(rig.Main->OperationDone);
  }
}

TEST_F(MainWindowTest, TimeBoxesNameTheirOperation) {
  Rig.Start();
  LoadImage();
  Rig.Main->ShowOperationTime = true;
  const struct {
    TKsqGlowButton* TForm_MAIN::*Button;
    const char* Caption;
  } operations[] = {
      {&TForm_MAIN::SpeedButton_RD, "Read Time"},
      {&TForm_MAIN::SpeedButton_VERIFY, "Verify Time"},
      {&TForm_MAIN::SpeedButton_WR, "Write Time"},
      {&TForm_MAIN::SpeedButton_ERASE, nullptr},
  };
  const std::regex time(R"(\d\d+:\d\d\.\d\d\d)");
  for (const auto& o : operations) {
    Rig.Link.Boxes.Shown.clear();
    TMainRig::Click(Rig.Main->*o.Button);
    if (!o.Caption) {
      EXPECT_TRUE(Rig.Link.Boxes.Shown.empty()) << "Erase is not timed";
      continue;
    }
    ASSERT_FALSE(Rig.Link.Boxes.Shown.empty()) << o.Caption;
    EXPECT_EQ(Rig.Link.Boxes.Shown[0].Caption, o.Caption);
    EXPECT_TRUE(std::regex_match(Rig.Link.Boxes.Shown[0].Text, time)) << Rig.Link.Boxes.Shown[0].Text;
  }
}

// A timed run shows no time for an operation that did not run to its end: it says how the
// operation ended in its place, after the chip form's own word.
TEST_F(MainWindowTest, AnOperationThatDidNotRunToItsEndSaysSoInPlaceOfItsTime) {
  Rig.Start();
  LoadImage();
  Rig.Main->ShowOperationTime = true;
  const struct {
    const char* Case;
    void (*Arrange)(TMainRig& Rig);
    TKsqGlowButton* TForm_MAIN::*Button;
    std::vector<std::string> Boxes;
  } cases[] = {
      {"aborted",
       [](TMainRig& Rig) {
         auto replies = std::make_shared<int>(0);
         Rig.Link.Driver.OnReplyCall = [replies] {
           if (++*replies == 40) AbortRequested = true;
         };
       },
       &TForm_MAIN::SpeedButton_WR,
       {"Write aborted."}},
      {"another chip, answered No",
       [](TMainRig& Rig) {
         Rig.Programmer().Firmware.Chip = MakeSimChip("KV330");
         Rig.Link.Boxes.Answer = IDNO;
       },
       &TForm_MAIN::SpeedButton_VERIFY,
       {"- Chip detected: KV330\r\n- Chip selected: KV320\r\n\r\nContinue anyway ?", "Verify not performed."}},
      {"an empty socket",
       [](TMainRig& Rig) { Rig.Programmer().Firmware.Chip = nullptr; },
       &TForm_MAIN::SpeedButton_RD,
       {"Can not synchronize device with programmer.", "Read failed."}},
      {"no programmer",
       [](TMainRig& Rig) {
         Rig.Link.Driver.Unplug(ProgrammerPath);
         Rig.Link.Broadcast(DBT_DEVICEREMOVECOMPLETE);
       },
       &TForm_MAIN::SpeedButton_WR,
       {std::string(CannotCommunicateText), "Write not performed."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    c.Arrange(Rig);
    Rig.Link.Boxes.Shown.clear();
    TMainRig::Click(Rig.Main->*c.Button);
    Rig.Link.Driver.OnReplyCall = nullptr;
    Rig.Link.Boxes.Answer = IDOK;
    EXPECT_EQ(Rig.Link.Boxes.Texts(), c.Boxes);
    ASSERT_FALSE(Rig.Link.Boxes.Shown.empty());
    EXPECT_TRUE(Rig.Link.Boxes.Shown.back().Caption.ends_with(" Time")) << Rig.Link.Boxes.Shown.back().Caption;
  }
}

TEST_F(MainWindowTest, EraseShowsNoAbortHintAndEndsLikeTheOthers) {
  Rig.Start();
  std::vector<std::string> hints;
  Rig.Link.Driver.OnReplyCall = [&] { hints.push_back(Rig.StatusPanel(1)); };
  Rig.Main->SetStatusPanelText(2, "old");
  TMainRig::Click(Rig.Main->SpeedButton_ERASE);
  Rig.Link.Driver.OnReplyCall = nullptr;
  ASSERT_FALSE(hints.empty());
  for (const std::string& hint : hints) EXPECT_EQ(hint, "");
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
  EXPECT_NE(Rig.StatusPanel(2), "old");
  EXPECT_TRUE(Rig.Main->OperationDone);
  EXPECT_TRUE(AutomationStepPosted(*Rig.Main));
}

TEST_F(MainWindowTest, AnExceptionInsideAnOperationStillEndsIt) {
  Rig.Start();
  Rig.Link.Driver.OnReplyCall = [] { throw std::runtime_error("driver fault"); };
  EXPECT_THROW(Rig.Main->SpeedButton_RDClick(nullptr), std::runtime_error);
  Rig.Link.Driver.OnReplyCall = nullptr;
  EXPECT_FALSE(Rig.Main->OperationRunning());
  EXPECT_TRUE(AllEnabled(ControlsOf(*Rig.Main)));
  EXPECT_EQ(Rig.StatusPanel(1), "");
  EXPECT_TRUE(Rig.Main->OperationDone);
  EXPECT_TRUE(AutomationStepPosted(*Rig.Main));
}

// A key or a posted step reaching the window while a Read runs starts nothing, and the
// controls stay disabled to the Read's end.
TEST_F(MainWindowTest, NoSecondOperationStartsInsideARunningOne) {
  Rig.Start();
  int replies = 0;
  std::vector<bool> enabled;
  Rig.Link.Driver.OnReplyCall = [&] {
    if (++replies == 5) Rig.Main->SpeedButton_ERASEClick(nullptr);
    enabled.push_back(Rig.Main->SpeedButton_RD->Enabled());
  };
  TMainRig::Click(Rig.Main->SpeedButton_RD);
  Rig.Link.Driver.OnReplyCall = nullptr;
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
  ASSERT_GT(enabled.size(), 5u);
  EXPECT_TRUE(std::none_of(enabled.begin(), enabled.end(), [](bool e) { return e; }));
  EXPECT_TRUE(AllEnabled(ControlsOf(*Rig.Main)));
}

// The buffer menu names the images it clears or randomizes; the other image keeps its file, and
// each bar names what its image holds. On a chip with DATA: one without holds no DATA to name.
TEST_F(MainWindowTest, BufferMenuClearsOrRandomizesAndNamesTheImages) {
  Rig.Start();
  Rig.ChooseChip(KV360Index);
  const struct {
    const char* Item;
    bool Code, Data;
    const char* Name;
  } cases[] = {
      {"MenuItem_BufferEraseAll", true, true, ""},
      {"MenuItem_BufferEraseCODE", true, false, ""},
      {"MenuItem_BufferEraseDATA", false, true, ""},
      {"MenuItem_BufferRandomAll", true, true, "Randomize"},
      {"MenuItem_BufferRandomCODE", true, false, "Randomize"},
      {"MenuItem_BufferRandomDATA", false, true, "Randomize"},
  };
  const std::string flash = UpperCase(Dir.File("f.hex")), eeprom = UpperCase(Dir.File("e.hex"));
  hextest::WriteFile(flash, HexImageText(16, 1));
  hextest::WriteFile(eeprom, HexImageText(16, 2));
  for (const auto& c : cases) {
    Rig.Main->LoadFlashFile(flash);
    Rig.Main->LoadEepromFile(eeprom);
    std::fill(CodeBuffer.begin(), CodeBuffer.begin() + CodeSize, 0x5A);
    Rig.ChooseMenuItem(c.Item);
    const auto code = std::vector<std::uint8_t>(CodeBuffer.begin(), CodeBuffer.begin() + CodeSize);
    const bool randomized = std::string(c.Name) == "Randomize";
    if (!c.Code) EXPECT_EQ(code, std::vector<std::uint8_t>(CodeSize, 0x5A)) << c.Item;
    else if (randomized)
      EXPECT_GT(std::count_if(code.begin(), code.end(), [](auto b) { return b != 0x5A; }), 1000) << c.Item;
    else EXPECT_EQ(code, std::vector<std::uint8_t>(CodeSize, 0xFF)) << c.Item;
    EXPECT_EQ(Rig.Main->FlashHexFileName, c.Code ? c.Name : flash) << c.Item;
    EXPECT_EQ(Rig.Main->EepromHexFileName, c.Data ? c.Name : eeprom) << c.Item;
    EXPECT_EQ(Rig.FileStatus(true), "FLASH HEX File: " + Rig.Main->FlashHexFileName) << c.Item;
    EXPECT_EQ(Rig.FileStatus(false), "EEPROM HEX File: " + Rig.Main->EepromHexFileName) << c.Item;
  }
}

TEST_F(MainWindowTest, KeysCtrlRReloadsBothFilesAndMenuShortcutsComeBeforeTheKeyHandler) {
  Rig.Start();
  const std::vector<std::uint8_t> image = LoadImage();
  const std::string eeprom = Dir.File("data.ihex");
  hextest::WriteFile(eeprom, HexImageText(64, 9));
  Rig.Main->LoadEepromFile(UpperCase(eeprom));
  const std::uint8_t data0 = DataBuffer[0];

  CodeBuffer[5] ^= 0xFF;
  DataBuffer[0] ^= 0xFF;
  Rig.PressKey('R', TShiftState{ssCtrl});
  EXPECT_EQ(std::vector<std::uint8_t>(CodeBuffer.begin(), CodeBuffer.begin() + CodeSize), image);
  EXPECT_EQ(DataBuffer[0], data0);

  // Ctrl+O is the File menu's "Load HEX": the FLASH load dialog, cancelled here.
  Rig.DialogsRun.clear();
  Rig.PressKey('O', TShiftState{ssCtrl});
  ASSERT_EQ(Rig.DialogsRun.size(), 1u);
  EXPECT_EQ(Rig.DialogsRun[0], Rig.Main->HexFOpenDialog);
  Rig.PressKey('S', TShiftState{ssCtrl});
  ASSERT_EQ(Rig.DialogsRun.size(), 2u);
  EXPECT_EQ(Rig.DialogsRun[1], Rig.Main->HexFSaveDialog);

  // With the File menu disabled the shortcut still belongs to it: nothing happens, and the
  // key handler does not see the key either.
  Rig.Main->DisableControls();
  Rig.DialogsRun.clear();
  Rig.PressKey('O', TShiftState{ssCtrl});
  EXPECT_TRUE(Rig.DialogsRun.empty());
  Rig.Main->EnableControls();

  // Ctrl+Shift+R is no key of the window.
  CodeBuffer[5] ^= 0xFF;
  Rig.PressKey('R', TShiftState{ssCtrl, ssShift});
  EXPECT_NE(CodeBuffer[5], image[5]);
}

TEST_F(MainWindowTest, AltDDropsTheChipList) {
  Rig.Start();
  Rig.PressKey('D', TShiftState{ssAlt});
  EXPECT_EQ(GetFocus(), Rig.Main->ComboBox_MPU->Handle());
  EXPECT_TRUE(Rig.Main->ComboBox_MPU->DroppedDown());
  Rig.Main->ComboBox_MPU->SetDroppedDown(false);
}

namespace {

// A chip the keys lead to from the KV320, what its form shows and the chip of its family put in
// the socket, so that a Read asks and names the chip the form is for.
struct TChosenChip {
  const char* Name;
  const char* FlashSize;
  const char* EepromSize;
  int CodeSize;
  const char* Sibling;
};
// clang-format off
constexpr TChosenChip ChosenChips[] = {
    {"KV330", "2 K", "0 Bytes", 2048, "KV340"},
    {"KV340", "2 K", "0 Bytes", 2048, "KV320"},
    {"KV350", "4 K", "512 Bytes", 4096, "KV360"},
    {"KV360", "8 K", "1024 Bytes", 8192, "KV350"},
};
// clang-format on

const TChosenChip& ChosenChip(const std::string& Name) {
  return *std::find_if(std::begin(ChosenChips), std::end(ChosenChips),
                       [&](const TChosenChip& c) { return Name == c.Name; });
}

// How the list is dropped before the arrows, if it is.
enum class TDrop { None, ClickOnItsButton, AltD, AltDown };

struct TKeyChoice {
  const char* Name;
  TDrop Drop;
  std::vector<WORD> Keys;  // tapped after the drop
  bool Quickly;            // all queued at once, as a held key repeats; else each taken before the next
  const char* Chip;        // the chip the list names after them
};

void PrintTo(const TKeyChoice& Choice, std::ostream* Out) { *Out << Choice.Name; }

class ChipChoiceByKeysTest : public MainWindowTest, public testing::WithParamInterface<TKeyChoice> {
 protected:
  // The system has queued the input when SendInput returns; what a key does may post more.
  void Settle() {
    for (int round = 0; round < 10; ++round) {
      Rig.Pump();
      Sleep(10);
    }
  }
  // Quickly, every key is queued before the window takes the first; slowly, each is taken first.
  void Tap(WORD Key, std::initializer_list<WORD> Held = {}) {
    test_support::TapKey(Key, Held);
    if (!GetParam().Quickly) Settle();
  }
  void Drop(TDrop How) {
    TComboBox& list = *Rig.Main->ComboBox_MPU;
    switch (How) {
      case TDrop::None: break;
      case TDrop::ClickOnItsButton: {
        RECT box;
        GetWindowRect(list.Handle(), &box);
        test_support::MovePointer({box.right - 6, (box.top + box.bottom) / 2});
        test_support::LeftButton(true);
        test_support::LeftButton(false);
        if (!GetParam().Quickly) Settle();
        break;
      }
      case TDrop::AltD: Tap('D', {VK_MENU}); break;
      case TDrop::AltDown: Tap(VK_DOWN, {VK_MENU}); break;
    }
  }
};

}  // namespace

// However the chip is chosen by keys, and however fast they come, the chip the list names is the
// chip whose form, sizes, CODE view and question are in use: a choice that comes while the one
// before it is put in place (its old form's close lets messages run) follows it.
TEST_P(ChipChoiceByKeysTest, TheChipTheListNamesIsTheChipInUse) {
  const TKeyChoice& c = GetParam();
  Rig.Start();
  TForm_MAIN& main = *Rig.Main;
  SetForegroundWindow(main.Handle());
  main.ComboBox_MPU->SetFocus();
  ASSERT_EQ(main.ComboBox_MPU->ItemIndex(), 0);
  int drops = 0;
  main.ComboBox_MPU->OnDropDown = [&](TObject*) { ++drops; };
  Drop(c.Drop);
  for (const WORD key : c.Keys) Tap(key);
  Settle();
  EXPECT_EQ(drops, c.Drop == TDrop::None ? 0 : 1) << "the list dropped as the keys began";
  main.ComboBox_MPU->SetDroppedDown(false);
  Settle();

  const TChosenChip& chip = ChosenChip(c.Chip);
  EXPECT_EQ(main.ComboBox_MPU->Text(), chip.Name);
  EXPECT_EQ(Rig.StatusPanel(0), std::string(" Device: ") + chip.Name);
  auto* form = dynamic_cast<TKVChipForm*>(CurrentChipForm);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Caption(), chip.Name);
  EXPECT_EQ(form->Label_ProgMemSize->Caption(), chip.FlashSize);
  EXPECT_EQ(form->Label_EEPROMSize->Caption(), chip.EepromSize);
  EXPECT_EQ(form->GetCodeSize(), chip.CodeSize);
  TMainRig::Click(main.SpeedButton_CODE);
  EXPECT_EQ(Form_CODE->Size, chip.CodeSize) << "the CODE view's size";
  TMainRig::Click(main.SpeedButton_CODE);

  Rig.Programmer().Firmware.Chip = MakeSimChip(chip.Sibling);
  Rig.Link.Boxes.Shown.clear();
  TMainRig::Click(main.SpeedButton_RD);
  EXPECT_EQ(Rig.Link.Boxes.Texts(),
            std::vector<std::string>{std::string("- Chip detected: ") + chip.Sibling +
                                     "\r\n- Chip selected: " + chip.Name + "\r\n\r\nContinue anyway ?"});
}

// From the KV320, the first in the list.
INSTANTIATE_TEST_SUITE_P(
    Keys, ChipChoiceByKeysTest,
    testing::Values(
        TKeyChoice{"ClickThreeDownsEnterQuickly",
                   TDrop::ClickOnItsButton,
                   {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN},
                   true,
                   "KV350"},
        TKeyChoice{"ClickThreeDownsEnterSlowly",
                   TDrop::ClickOnItsButton,
                   {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN},
                   false,
                   "KV350"},
        TKeyChoice{
            "AltDFourDownsEnterQuickly", TDrop::AltD, {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, true, "KV360"},
        TKeyChoice{
            "AltDFourDownsEnterSlowly", TDrop::AltD, {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, false, "KV360"},
        TKeyChoice{"AltDownTwoDownsEnterQuickly", TDrop::AltDown, {VK_DOWN, VK_DOWN, VK_RETURN}, true, "KV340"},
        TKeyChoice{"ClosedListThreeDownsQuickly", TDrop::None, {VK_DOWN, VK_DOWN, VK_DOWN}, true, "KV350"},
        TKeyChoice{"ClosedListThreeDownsSlowly", TDrop::None, {VK_DOWN, VK_DOWN, VK_DOWN}, false, "KV350"},
        TKeyChoice{"ClosedListFiveDownsOneUpQuickly",
                   TDrop::None,
                   {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_UP},
                   true,
                   "KV360"},
        TKeyChoice{"ClosedListALetterThriceSlowly", TDrop::None, {'K', 'K', 'K'}, false, "KV350"},
        TKeyChoice{"ClosedListALetterThriceQuickly", TDrop::None, {'K', 'K', 'K'}, true, "KV350"}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Work that reaches the window while a chip is put in place, and a choice during an operation

namespace {

class ChipChoiceMeanwhileTest : public MainWindowTest {
 protected:
  ChipChoiceMeanwhileTest() { ClearCommandLine(); }
  ~ChipChoiceMeanwhileTest() override { ClearCommandLine(); }

  // The system has queued the input when SendInput returns; what a key does may post more.
  void Settle() {
    for (int round = 0; round < 10; ++round) {
      Rig.Pump();
      Sleep(10);
    }
  }
  std::string ChipShown() const { return CurrentChipForm ? CurrentChipForm->Caption() : "(none)"; }
};

}  // namespace

// Alt+R pressed right after the Down that chooses the next chip, both queued before the window
// takes the first, comes while the KV320's form closes and no form is in place: its Read waits
// for the choice and then reads the chosen chip (run inside the choice it found no form and
// was not performed; dropped there and not posted again, it never ran and its run never ended).
TEST_F(ChipChoiceMeanwhileTest, AnAltKeyPressedAsAChipIsPutInPlaceRunsOnTheChosenChip) {
  Rig.Start();
  TForm_MAIN& main = *Rig.Main;
  Rig.Programmer().Firmware.Chip = MakeSimChip("KV330");
  std::fill(Rig.Chip().Code.begin(), Rig.Chip().Code.end(), 0x5A);
  std::string shownAtKey = "(no key)";
  const TKeyEvent keys = main.OnKeyDown;
  main.OnKeyDown = [&, keys](TObject* Sender, WORD& Key, TShiftState Shift) {
    if (Key == 'R') shownAtKey = ChipShown();
    keys(Sender, Key, Shift);
  };
  SetForegroundWindow(main.Handle());
  main.ComboBox_MPU->SetFocus();
  main.Record = {};
  Rig.Link.Boxes.Shown.clear();
  test_support::TapKey(VK_DOWN);
  test_support::TapKey('R', {VK_MENU});
  Settle();

  ASSERT_EQ(shownAtKey, "(none)") << "Alt+R came while the KV330 was put in place";
  EXPECT_EQ(main.ComboBox_MPU->Text(), "KV330");
  EXPECT_EQ(ChipShown(), "KV330");
  EXPECT_EQ(std::count(CodeBuffer.begin(), CodeBuffer.begin() + CodeSize, 0x5A), CodeSize)
      << "the Read ran, on the chosen chip";
  EXPECT_TRUE(Rig.Link.Boxes.Shown.empty()) << Rig.Link.Boxes.Texts()[0];
  EXPECT_FALSE(CommandLine.bActive) << "its run ended";
  EXPECT_EQ(main.Record.Failures().ExitStatus(), 0);
}

// The list is disabled while an operation runs, so no key or click of the user's reaches it;
// a selection that still comes (the list's own notification) puts the list back on the chip in
// use, whose form stays under the Read to its end.
TEST_F(ChipChoiceMeanwhileTest, AChoiceDuringAnOperationPutsTheListBackOnTheChipInUse) {
  Rig.Start();
  TForm_MAIN& main = *Rig.Main;
  const TKVForm* const inUse = CurrentChipForm;
  std::fill(Rig.Chip().Code.begin(), Rig.Chip().Code.end(), 0x3C);
  int replies = 0;
  std::string listed;
  std::vector<std::string> shown;
  Rig.Link.Driver.OnReplyCall = [&] {
    if (++replies == 10) {
      TMainRig::SelectItem(main.ComboBox_MPU, 1);
      listed = main.ComboBox_MPU->Text();
    }
    if (replies > 10) shown.push_back(ChipShown());
  };
  TMainRig::Click(main.SpeedButton_RD);
  Rig.Link.Driver.OnReplyCall = nullptr;
  Settle();

  ASSERT_GT(replies, 10);
  EXPECT_EQ(listed, "KV320") << "put back at once";
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
  EXPECT_TRUE(std::all_of(shown.begin(), shown.end(), [](const std::string& c) { return c == "KV320"; }))
      << testing::PrintToString(shown);
  EXPECT_EQ(CurrentChipForm, inUse);
  EXPECT_EQ(main.ComboBox_MPU->Text(), "KV320");
  EXPECT_EQ(main.LastChipIndex, 0);
  EXPECT_EQ(Rig.StatusPanel(0), " Device: KV320");
  EXPECT_EQ(std::count(CodeBuffer.begin(), CodeBuffer.begin() + CodeSize, 0x3C), CodeSize) << "the Read ran to its end";
}

TEST_F(MainWindowTest, ShowDevicesShowsTheProgrammerDialog) {
  Rig.Start();
  Rig.ChooseMenuItem("MenuItem_USBshowdev");
  EXPECT_TRUE(Rig.Link.Link->Visible());
  Rig.Link.Link->Hide();
}

namespace {

// Closes the modal window the main window runs, after noting its file name.
std::string ModalFileName;
void CALLBACK CloseFileInfo(HWND, UINT, UINT_PTR Id, DWORD) {
  KillTimer(nullptr, Id);
  ModalFileName = Form_FInfo->Edit_Name->Text();
  Form_FInfo->SetModalResult(mrOk);
}

}  // namespace

// The shell's small windows open from the main window's menu; the about window is centred
// over the main window at its first show and again by its item.
TEST_F(MainWindowTest, TheShellWindowsOpenFromTheirMenuItems) {
  TMainRig::StartSupportLibrary();
  std::unique_ptr<TForm_About> about(TCustomForm::Create<TForm_About>(Application));
  std::unique_ptr<TForm_Changes> changes(TCustomForm::Create<TForm_Changes>(Application));
  std::unique_ptr<TForm_SysLog> sysLog(TCustomForm::Create<TForm_SysLog>(Application));
  Rig.Start();
  std::unique_ptr<TForm_FInfo> info(CreateFileInfoForm(Application, Rig.Main->KsqPanelStyler1));
  const auto centred = [&] {
    return TPoint{about->Left(), about->Top()} == TPoint{Rig.Main->Left() + (Rig.Main->Width() - about->Width()) / 2,
                                                         Rig.Main->Top() + (Rig.Main->Height() - about->Height()) / 2};
  };
  EXPECT_TRUE(centred()) << "at the main window's first show";
  EXPECT_FALSE(about->Visible());

  Rig.Main->SetBounds(40, 30, Rig.Main->Width(), Rig.Main->Height());
  Rig.ChooseMenuItem("MenuItem_About");
  EXPECT_TRUE(about->Visible());
  EXPECT_TRUE(centred()) << "again over the moved main window";

  Rig.ChooseMenuItem("MenuItem_History");
  EXPECT_TRUE(changes->Visible());
  Rig.ChooseMenuItem("MenuItem_USBsyslog");
  EXPECT_TRUE(sysLog->Visible());

  // "&Info" shows the FLASH file's information only while that file exists.
  ModalFileName.clear();
  Rig.ChooseMenuItem("MenuItem_Info");
  EXPECT_EQ(ModalFileName, "") << "no FLASH file";
  LoadImage();
  SetTimer(nullptr, 0, 50, CloseFileInfo);
  Rig.ChooseMenuItem("MenuItem_Info");
  EXPECT_EQ(ModalFileName, "IMAGE1.HEX");
}

// A settings file another program holds open, sharing only reading, fails every write the
// store tries (each with a change to write); the user hears of it once.
TEST_F(MainWindowTest, ASettingsFileThatCannotBeWrittenIsToldOnceHoweverOftenItIsTried) {
  Rig.Start();
  Rig.Pump();
  TZqAppIniFileStorage& store = *Rig.Main->ZqAppIniFileStorage;
  store.StoreInteger("Tried\\Count", 0);
  store.FlushStore();
  HANDLE holder =
      CreateFileA(store.FullFileName().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  Rig.Link.Boxes.Shown.clear();
  for (int tries = 1; tries <= 2; ++tries) {
    store.StoreInteger("Tried\\Count", tries);
    store.FlushStore();
  }
  CloseHandle(holder);
  ASSERT_EQ(Rig.Link.Boxes.Shown.size(), 1u) << testing::PrintToString(Rig.Link.Boxes.Texts());
  EXPECT_EQ(Rig.Link.Boxes.Shown[0].Caption, "Attention!");
  EXPECT_EQ(Rig.Link.Boxes.Shown[0].Text.find("Cannot replace file \"" + store.FullFileName() + "\""), 0u)
      << Rig.Link.Boxes.Shown[0].Text;
  EXPECT_NE(Rig.Link.Boxes.Shown[0].Text.find("Another program holds the file open"), std::string::npos)
      << Rig.Link.Boxes.Shown[0].Text;
  EXPECT_TRUE(Rig.Link.Boxes.Shown[0].Text.ends_with("\r\nThe chip settings of this run were not saved in it."))
      << Rig.Link.Boxes.Shown[0].Text;
}

namespace {

// What a thread timer saw inside the menu loop: whether the thread was in menu mode, and
// whether the Down key it then sent opened a drop-down menu.
struct TMenuModeSeen {
  int Ticks = 0;
  bool InMenuMode = false;
  bool DropDownOpen = false;
};
TMenuModeSeen MenuSeen;

bool DropDownMenuShown() {
  bool shown = false;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND Window, LPARAM Data) -> BOOL {
        char name[16] = {};
        GetClassNameA(Window, name, sizeof name);
        if (std::string(name) == "#32768" && IsWindowVisible(Window)) *reinterpret_cast<bool*>(Data) = true;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&shown));
  return shown;
}

void CALLBACK WatchMenuMode(HWND, UINT, UINT_PTR Id, DWORD) {
  switch (++MenuSeen.Ticks) {
    case 1: {
      GUITHREADINFO info{};
      info.cbSize = sizeof info;
      GetGUIThreadInfo(GetCurrentThreadId(), &info);
      MenuSeen.InMenuMode = (info.flags & GUI_INMENUMODE) != 0;
      PostMessageA(GetFocus(), WM_KEYDOWN, VK_DOWN, 1);
      PostMessageA(GetFocus(), WM_KEYUP, VK_DOWN, 0xC0000001);
      break;
    }
    case 2: MenuSeen.DropDownOpen = DropDownMenuShown(); break;
    default: KillTimer(nullptr, Id); EndMenu();
  }
}

}  // namespace

// F10, and Alt pressed and released alone, select the menu bar while the chip list has the
// focus, as from any other control; the Down after them opens the first menu instead of
// switching the chip (which would clear the images).
TEST_F(MainWindowTest, F10AndAltAloneSelectTheMenuBarFromTheChipList) {
  Rig.Start();
  const struct {
    WORD Key;
    LPARAM Data;  // Alt's own press carries the context bit
  } keys[] = {{VK_F10, 1}, {VK_MENU, 1 | 0x20000000}};
  for (const auto& key : keys) {
    Rig.Main->ComboBox_MPU->SetFocus();
    const int chip = Rig.Main->ComboBox_MPU->ItemIndex();
    const TKVForm* form = CurrentChipForm;
    MenuSeen = {};
    SetTimer(nullptr, 0, 20, &WatchMenuMode);
    PostMessageA(GetFocus(), WM_SYSKEYDOWN, key.Key, key.Data);
    PostMessageA(GetFocus(), WM_SYSKEYUP, key.Key, key.Data | 0xC0000000);
    const ULONGLONG end = GetTickCount64() + test_support::kHangMs;
    while (MenuSeen.Ticks < 3 && GetTickCount64() < end) {
      Rig.Pump();
      Sleep(20);
    }
    ASSERT_GE(MenuSeen.Ticks, 3) << key.Key << ": the watch's timer stopped short";
    EXPECT_TRUE(MenuSeen.InMenuMode) << key.Key;
    EXPECT_TRUE(MenuSeen.DropDownOpen) << key.Key;
    EXPECT_EQ(Rig.Main->ComboBox_MPU->ItemIndex(), chip) << key.Key;
    EXPECT_EQ(CurrentChipForm, form) << key.Key;
  }
  // The system keys the list uses stay its own: Alt+Down drops it.
  Rig.Main->ComboBox_MPU->SetFocus();
  Rig.PressKey(VK_DOWN, TShiftState{ssAlt});
  EXPECT_TRUE(Rig.Main->ComboBox_MPU->DroppedDown());
  Rig.Main->ComboBox_MPU->SetDroppedDown(false);
}

namespace {

// The part of Window's rectangle (screen coordinates) that none of its parents' client areas
// clip away equals the whole: the control shows entirely.
bool WhollyShown(HWND Window) {
  RECT whole, shown;
  GetWindowRect(Window, &whole);
  shown = whole;
  for (HWND parent = GetParent(Window); parent && (GetWindowLongA(Window, GWL_STYLE) & WS_CHILD);
       Window = parent, parent = GetParent(parent)) {
    RECT client;
    GetClientRect(parent, &client);
    MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&client), 2);
    IntersectRect(&shown, &shown, &client);
  }
  return EqualRect(&shown, &whole) != 0;
}

// The windows Tab may reach, as the system sees them: Window's descendants that are tab
// stops, shown and enabled.
std::set<HWND> TabStopsIn(HWND Window) {
  std::set<HWND> stops;
  EnumChildWindows(
      Window,
      [](HWND Child, LPARAM List) {
        if ((GetWindowLongA(Child, GWL_STYLE) & WS_TABSTOP) && IsWindowVisible(Child) && IsWindowEnabled(Child))
          reinterpret_cast<std::set<HWND>*>(List)->insert(Child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&stops));
  return stops;
}

}  // namespace

// Every control of a chip form that Tab reaches shows whole when it has the focus: the fuse
// list scrolls to it. One member of each family, with the last control Tab reaches before it
// comes round again or leaves the form (office check boxes are no tab stops).
TEST_F(MainWindowTest, TabShowsEachChipFormControlItReaches) {
  Rig.Start();
  const struct {
    const char *Chip, *Last;
  } families[] = {{"KV320", "ComboBox_OCDINT"}, {"KV350", "ComboBox_IAP"},    {"KV300", "ComboBox_LB"},
                  {"KV250", "ComboBox_LB"},     {"KV240", "ComboBox_ClkSel"}, {"KV200", "ComboBox_LB"},
                  {"KV270", "ComboBox_F3"},     {"KV220", "ComboBox_LB"}};
  for (const auto& family : families) {
    Rig.ChooseChip(Rig.Main->ComboBox_MPU->Items()->IndexOf(family.Chip));
    auto* form = dynamic_cast<TKVChipForm*>(CurrentChipForm);
    ASSERT_NE(form, nullptr) << family.Chip;
    form->ComboBox_LB->SetFocus();
    std::set<HWND> reached;
    std::string last;
    for (HWND focus = GetFocus(); IsChild(form->Handle(), focus) && reached.insert(focus).second; focus = GetFocus()) {
      last = TWinControl::FindControl(focus)->Name();
      EXPECT_TRUE(WhollyShown(focus)) << family.Chip << " " << last;
      Rig.PressKey(VK_TAB, {});
    }
    EXPECT_EQ(last, family.Last) << family.Chip;
  }
}

// Tab and Shift+Tab go round every tab stop of the main window, the docked chip form's
// included, in opposite orders, for a chip of each family chosen one after another: the
// form a chip change freed stayed in the tab order and kept Tab going round the new form.
TEST_F(MainWindowTest, TabAndShiftTabGoRoundTheWholeWindow) {
  Rig.Start();
  for (const char* chip : {"KV320", "KV350", "KV300", "KV250", "KV240", "KV200", "KV270", "KV220"}) {
    Rig.ChooseChip(Rig.Main->ComboBox_MPU->Items()->IndexOf(chip));
    const std::set<HWND> stops = TabStopsIn(Rig.Main->Handle());
    const auto round = [&](TShiftState Shift) {
      Rig.Main->ComboBox_MPU->SetFocus();
      std::vector<HWND> reached;
      for (size_t i = 0; i < stops.size(); ++i) {
        Rig.PressKey(VK_TAB, Shift);
        reached.push_back(GetFocus());
      }
      return reached;
    };
    const std::vector<HWND> forward = round({}), backward = round({ssShift});
    EXPECT_EQ(std::set<HWND>(forward.begin(), forward.end()), stops) << chip;
    EXPECT_EQ(forward.back(), Rig.Main->ComboBox_MPU->Handle()) << chip;
    // From the chip combo backwards: the forward round read from its end, the combo last.
    std::vector<HWND> reversed(forward.rbegin() + 1, forward.rend());
    reversed.push_back(forward.back());
    EXPECT_EQ(backward, reversed) << chip;
  }
}
