// The main window's HEX files: loading through the dialogs, reloading, saving, the two
// histories with their submenus, Reload buttons and registry values (read back with
// reg.exe), and files that vanish.
#include "../core/hex_test_support.h"
#include "Clock.h"
#include "KsqGlowButton.h"
#include "KsqOfficeStatusBar.h"
#include "Menus.h"
#include "ProgState.h"
#include "file_retry_clock.h"
#include "killed_saves.h"
#include "main_rig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

namespace {

// The main window's clock while a test reads a DATA file: its first look, made inside the
// reader, issues the command given (once), as a user does while the reader lets messages run;
// every look moves it a second on, so every look of the reader lets messages run.
class TCommandClock final : public TClock {
 public:
  std::function<void()> Command;
  int Looks = 0;
  double Seconds() override {
    ++Looks;
    if (const auto command = std::exchange(Command, nullptr)) command();
    return now_ += 1.0;
  }
  TDateTime DateTimeNow() override { return 46000.0; }
  void Idle(double MaxSeconds) override { now_ += MaxSeconds; }

 private:
  double now_ = 1000.0;
};

class MainFilesTest : public testing::Test {
 protected:
  void SetUp() override { Rig.Start(); }

  // Small files load quickly: the gauge paints as the reader goes through the lines.
  static constexpr std::size_t FileBytes = 256;

  // A HEX file of the first Size bytes, named as given (letters as they are), in the
  // test's folder.
  std::string WriteHex(const std::string& Name, unsigned Seed, std::size_t Size = FileBytes) {
    const std::string file = Dir.File(Name);
    hextest::WriteFile(file, HexImageText(Size, Seed));
    return file;
  }
  // The first Span bytes of an image loaded from a file of Size bytes.
  static std::vector<std::uint8_t> Image(std::size_t Size, unsigned Seed, std::size_t Span = 2048) {
    std::vector<std::uint8_t> image(Span, 0xFF);
    ParseHex(HexImageText(Size, Seed), HexImageKind::Code, image);
    return image;
  }
  static std::vector<std::uint8_t> Code(std::size_t Size = 2048) {
    return {CodeBuffer.begin(), CodeBuffer.begin() + static_cast<std::ptrdiff_t>(Size)};
  }

  TMenuItem* Item(const std::string& Name) { return dynamic_cast<TMenuItem*>(Rig.Main->FindComponent(Name)); }
  std::vector<std::string> History(const TFileHistory& History) {
    std::vector<std::string> names;
    for (int n = 1; n <= TFileHistory::Size; ++n) names.push_back(History.At(n));
    return names;
  }
  void LoadByDialog(const std::string& File, bool Flash = true) {
    Rig.DialogAnswers.push_back(File);
    TMainRig::Click(Flash ? Rig.Main->SpeedButton_HEXloadF : Rig.Main->SpeedButton_HEXloadE);
  }

  // A DATA file of the KV360's 1024 bytes after blank lines, which the reader takes several
  // looks at its clock to get through.
  std::string WriteLongDataHex(const std::string& Name, std::vector<std::uint8_t>& Data) {
    Data.resize(1024);
    for (std::size_t i = 0; i < Data.size(); ++i) Data[i] = static_cast<std::uint8_t>(i * 3 + 1);
    const std::string file = UpperCase(Dir.File(Name));
    hextest::WriteFile(file, std::string(LongFileLooks * HexClockBytes, '\n') + FormatDataHex(Data));
    return file;
  }
  static constexpr int LongFileLooks = 8;
  static std::vector<std::uint8_t> Data() { return {DataBuffer.begin(), DataBuffer.begin() + 1024}; }

  TCommandClock CommandClock;  // outlives the window that looks at it
  hextest::TempDir Dir;
  TMainRig Rig;
};

}  // namespace

// A load is work as a device operation is, for the DATA reader lets messages run while it
// reads: the controls are disabled meanwhile, and a command that comes anyway starts nothing.
// No second load inside it (three Reloads once piled up three loads of a big file, and a file
// loaded inside another left the status bar naming the one the image did not hold), no
// operation, no chip change, no change of the images.
TEST_F(MainFilesTest, NothingStartsWhileADataFileIsRead) {
  Rig.ChooseChip(KV360Index);
  std::vector<std::uint8_t> data;
  const std::string x = WriteLongDataHex("x.hex", data);
  const std::string y = UpperCase(Dir.File("y.hex"));
  hextest::WriteFile(y, FormatDataHex(std::vector<std::uint8_t>(1024, 0x5A)));
  const std::string flash = UpperCase(WriteHex("flash.hex", 5));
  const struct {
    const char* Name;
    std::function<void()> Issue;
  } commands[] = {
      {"Reload of DATA", [&] { TMainRig::Click(Rig.Main->SpeedButton_HEXreloadE); }},
      {"Reload of CODE", [&] { TMainRig::Click(Rig.Main->SpeedButton_HEXreloadF); }},
      {"Ctrl+R", [&] { Rig.PressKey('R', TShiftState{ssCtrl}); }},
      {"Load of DATA",
       [&] {
         Rig.DialogAnswers.push_back(y);
         TMainRig::Click(Rig.Main->SpeedButton_HEXloadE);
       }},
      {"history choice", [&] { Rig.ChooseMenuItem("MenuItem_HistE2"); }},
      {"Write", [&] { TMainRig::Click(Rig.Main->SpeedButton_WR); }},
      {"Erase", [&] { Rig.ChooseMenuItem("MenuItem_Erase"); }},
      {"chip choice", [&] { TMainRig::SelectItem(Rig.Main->ComboBox_MPU, 0); }},
      {"buffer's Randomize", [&] { Rig.ChooseMenuItem("MenuItem_BufferRandomAll"); }},
  };
  Rig.Main->Clock = &CommandClock;
  for (const auto& command : commands) {
    Rig.Main->ComboBox_MPU->SetItemIndex(KV360Index);
    Rig.Main->LoadEepromFile(y);
    Rig.Main->LoadFlashFile(flash);
    CodeBuffer[0] ^= 0xFF;  // a Reload of CODE would put the file's byte back
    const std::uint8_t code = CodeBuffer[0];
    const std::vector<std::uint8_t> chipCode = Rig.Chip().Code, chipData = Rig.Chip().Data;
    Rig.DialogsRun.clear();
    bool disabled = false;
    CommandClock.Looks = 0;
    CommandClock.Command = [&] {
      disabled = !Rig.Main->SpeedButton_HEXreloadE->Enabled() && !Rig.Main->SpeedButton_HEXloadE->Enabled() &&
                 !Rig.Main->SpeedButton_WR->Enabled() && !Rig.Main->ComboBox_MPU->Enabled() &&
                 !Item("MenuItem_File")->Enabled() && !Item("MenuItem_Device")->Enabled();
      command.Issue();
    };
    EXPECT_TRUE(Rig.Main->LoadEepromFile(x)) << command.Name;
    Rig.Pump();
    Rig.DialogAnswers.clear();
    EXPECT_TRUE(disabled) << command.Name;
    EXPECT_LE(CommandClock.Looks, LongFileLooks + 2) << command.Name << ": one read";
    EXPECT_TRUE(Rig.DialogsRun.empty()) << command.Name;
    EXPECT_EQ(Data(), data) << command.Name;
    EXPECT_EQ(Rig.Main->EepromHexFileName, x) << command.Name;
    EXPECT_EQ(Rig.FileStatus(false), "EEPROM HEX File: " + x) << command.Name;
    EXPECT_EQ(History(Rig.Main->EepromHistory)[1], y) << command.Name;
    EXPECT_EQ(CodeBuffer[0], code) << command.Name;
    EXPECT_EQ(Rig.Chip().Code, chipCode) << command.Name;
    EXPECT_EQ(Rig.Chip().Data, chipData) << command.Name;
    ASSERT_NE(CurrentChipForm, nullptr);
    EXPECT_EQ(CurrentChipForm->Caption(), "KV360") << command.Name;
    EXPECT_TRUE(Rig.Main->SpeedButton_WR->Enabled()) << command.Name << ": the controls are back";
  }
  Rig.Main->Clock = &Rig.Link.Clock;
}

// A Reload and a history choice read their file as a load does, letting messages run: they are
// work as a load is, and nothing starts inside them (no operation, no other load, no chip
// change).
TEST_F(MainFilesTest, NothingStartsWhileAReloadOrAHistoryChoiceReadsADataFile) {
  Rig.ChooseChip(KV360Index);
  std::vector<std::uint8_t> data;
  const std::string x = WriteLongDataHex("x.hex", data);
  const std::string y = UpperCase(Dir.File("y.hex"));
  hextest::WriteFile(y, FormatDataHex(std::vector<std::uint8_t>(1024, 0x5A)));
  const struct {
    const char* Name;
    std::vector<std::string> Loaded;  // before, in this order
    std::function<void()> Read;
  } reads[] = {
      {"Reload", {y, x}, [&] { TMainRig::Click(Rig.Main->SpeedButton_HEXreloadE); }},
      {"history choice", {x, y}, [&] { Rig.ChooseMenuItem("MenuItem_HistE2"); }},
  };
  const struct {
    const char* Name;
    std::function<void()> Issue;
  } commands[] = {
      {"Write", [&] { TMainRig::Click(Rig.Main->SpeedButton_WR); }},
      {"Reload of DATA", [&] { TMainRig::Click(Rig.Main->SpeedButton_HEXreloadE); }},
      {"Load of DATA",
       [&] {
         Rig.DialogAnswers.push_back(y);
         TMainRig::Click(Rig.Main->SpeedButton_HEXloadE);
       }},
      {"chip choice", [&] { TMainRig::SelectItem(Rig.Main->ComboBox_MPU, 0); }},
  };
  Rig.Main->Clock = &CommandClock;
  for (const auto& read : reads) {
    for (const auto& command : commands) {
      SCOPED_TRACE(std::string(read.Name) + ", " + command.Name);
      Rig.Main->ComboBox_MPU->SetItemIndex(KV360Index);
      for (const std::string& file : read.Loaded) Rig.Main->LoadEepromFile(file);
      DataBuffer[0] ^= 0xFF;  // the read puts the file's byte back
      const std::vector<std::uint8_t> chipData = Rig.Chip().Data;
      Rig.DialogsRun.clear();
      bool disabled = false;
      CommandClock.Looks = 0;
      CommandClock.Command = [&] {
        disabled = !Rig.Main->SpeedButton_HEXreloadE->Enabled() && !Rig.Main->SpeedButton_WR->Enabled() &&
                   !Rig.Main->ComboBox_MPU->Enabled() && !Item("MenuItem_File")->Enabled();
        command.Issue();
      };
      read.Read();
      Rig.Pump();
      Rig.DialogAnswers.clear();
      EXPECT_TRUE(disabled);
      EXPECT_LE(CommandClock.Looks, LongFileLooks + 2) << "one read";
      EXPECT_TRUE(Rig.DialogsRun.empty());
      EXPECT_EQ(Data(), data);
      EXPECT_EQ(Rig.Main->EepromHexFileName, x);
      EXPECT_EQ(Rig.Chip().Data, chipData);
      ASSERT_NE(CurrentChipForm, nullptr);
      EXPECT_EQ(CurrentChipForm->Caption(), "KV360");
      EXPECT_TRUE(Rig.Main->SpeedButton_WR->Enabled()) << "the controls are back";
    }
  }
  Rig.Main->Clock = &Rig.Link.Clock;
}

// A close during a load waits for its end, as during an operation: the window closes after
// it, nothing half done: the file loaded whole, named and stored in the history.
TEST_F(MainFilesTest, ACloseDuringALoadEndsAfterIt) {
  Rig.ChooseChip(KV360Index);
  std::vector<std::uint8_t> data;
  const std::string x = WriteLongDataHex("x.hex", data);
  Rig.Main->Clock = &CommandClock;
  CommandClock.Command = [&] { PostMessageA(Rig.Main->Handle(), WM_CLOSE, 0, 0); };
  EXPECT_TRUE(Rig.Main->LoadEepromFile(x));
  EXPECT_TRUE(Rig.Main->Visible()) << "not closed inside the load";
  EXPECT_EQ(Data(), data);
  EXPECT_EQ(Rig.FileStatus(false), "EEPROM HEX File: " + x);
  Rig.Pump();
  EXPECT_FALSE(Rig.Main->Visible()) << "closed after it";
  EXPECT_EQ(Stored(Rig.StoredValues(), "LastFile E1"), "REG_SZ " + x);
  Rig.Main->Clock = &Rig.Link.Clock;
}

TEST_F(MainFilesTest, TheDialogsAreSetUpForTheirImage) {
  const struct {
    TOpenDialog* TForm_MAIN::*Dialog;
    const char* Filter;
    const char* Extension;
    TOpenOptions Options;
  } dialogs[] = {
      {&TForm_MAIN::HexFOpenDialog,
       "HEX Files|*.HEX|All Files|*.*",
       "HEX",
       {ofHideReadOnly, ofPathMustExist, ofFileMustExist, ofEnableSizing}},
      {&TForm_MAIN::HexEOpenDialog,
       "EEPROM HEX Files|*.IHEX|HEX Files|*.HEX|All Files|*.*",
       "IHEX",
       {ofHideReadOnly, ofPathMustExist, ofFileMustExist, ofEnableSizing}},
  };
  for (const auto& d : dialogs) {
    const TOpenDialog* dialog = Rig.Main->*d.Dialog;
    EXPECT_EQ(dialog->Filter, d.Filter);
    EXPECT_EQ(dialog->DefaultExt, d.Extension);
    EXPECT_EQ(dialog->Options, d.Options);
  }
  const TOpenOptions save{ofOverwritePrompt, ofPathMustExist, ofEnableSizing};
  EXPECT_EQ(Rig.Main->HexFSaveDialog->Filter, "HEX Files|*.HEX|EEPROM HEX Files|*.IHEX|All Files|*.*");
  EXPECT_EQ(Rig.Main->HexFSaveDialog->DefaultExt, "HEX");
  EXPECT_EQ(Rig.Main->HexFSaveDialog->Options, save);
  EXPECT_EQ(Rig.Main->HexESaveDialog->Filter, "EEPROM HEX Files|*.IHEX|HEX Files|*.HEX|All Files|*.*");
  EXPECT_EQ(Rig.Main->HexESaveDialog->DefaultExt, "IHEX");
  EXPECT_EQ(Rig.Main->HexESaveDialog->Options, save);
}

// The name is kept as the dialog gives it, letter for letter: a folder may hold x.hex beside
// X.hex, and the upper-cased name opened the other file.
TEST_F(MainFilesTest, ALoadedNameBecomesCurrentAsChosenAndEntersTheHistory) {
  const std::string file = WriteHex("First.hex", 3);
  ASSERT_NE(file, UpperCase(file));
  LoadByDialog(file);
  EXPECT_EQ(Code(), Image(FileBytes, 3));
  EXPECT_EQ(Rig.Main->FlashHexFileName, file);
  EXPECT_EQ(Rig.Main->FlashHistory.At(1), file);
  EXPECT_EQ(Rig.FileStatus(true), "FLASH HEX File: " + file);
  EXPECT_EQ(Item("MenuItem_HistF1")->Caption(), "&1 - " + file);
  EXPECT_TRUE(Item("MenuItem_HistF1")->Visible());
  EXPECT_FALSE(Item("MenuItem_HistF2")->Visible());
  EXPECT_EQ(Item("MenuItem_HistF2")->Caption(), "2 -");
  EXPECT_TRUE(Rig.Main->SpeedButton_HEXreloadF->Enabled());
  EXPECT_FALSE(Rig.Main->SpeedButton_HEXreloadE->Enabled()) << "the EEPROM history is apart";
  const auto stored = Rig.StoredValues();
  EXPECT_EQ(Stored(stored, "LastFile F1"), "REG_SZ " + file);
  EXPECT_EQ(Stored(stored, "LastFile F2"), "") << "a free position the load leaves free is not written";
  EXPECT_EQ(Stored(stored, "LastFile E1"), "") << "nothing written for the other history";

  // The same name chosen again is found in the history, not added again.
  LoadByDialog(file);
  EXPECT_EQ(History(Rig.Main->FlashHistory), (std::vector<std::string>{file, "", "", "", "", "", "", "", "", ""}));
}

TEST_F(MainFilesTest, AFileWithErrorsStillBecomesCurrentAndEntersTheHistory) {
  LoadByDialog(WriteHex("good.hex", 4));
  const std::string bad = Dir.File("bad.hex");
  hextest::WriteFile(bad, ":10000000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF01\r\n");  // checksum wrong
  Rig.Link.Boxes.Shown.clear();
  LoadByDialog(bad);
  ASSERT_EQ(Rig.Link.Boxes.Shown.size(), 1u);
  EXPECT_EQ(Rig.Link.Boxes.Shown[0].Caption, "Error");
  EXPECT_EQ(Code(), Image(FileBytes, 4)) << "the image keeps what it had";
  EXPECT_EQ(Rig.Main->FlashHexFileName, bad);
  EXPECT_EQ(Rig.Main->FlashHistory.At(1), bad);
  EXPECT_EQ(Rig.Main->FlashHistory.At(2), Dir.File("good.hex"));
}

// The KV320 holds 2048 bytes of CODE: a file of 4096 is loaded, and its load and every
// reload name the part that is never programmed nor saved.
TEST_F(MainFilesTest, DataBeyondTheChipIsNamedAtEveryLoad) {
  const std::string file = UpperCase(WriteHex("wide.hex", 5, 4096));
  Rig.Link.Boxes.Shown.clear();
  LoadByDialog(file);
  TMainRig::Click(Rig.Main->SpeedButton_HEXreloadF);
  EXPECT_EQ(Code(), Image(4096, 5));
  const std::string told = file +
                           "\r\nData at 0800-0FFF lies beyond the 2048 bytes of CODE the chip has:\r\n"
                           "it is not programmed, and saving the image does not keep it.";
  EXPECT_EQ(Rig.Link.Boxes.Texts(), (std::vector<std::string>{told, told}));
  EXPECT_EQ(Rig.Main->FlashHexFileName, file);
}

TEST_F(MainFilesTest, ACancelledDialogOrAMissingChipFormChangesNothing) {
  TMainRig::Click(Rig.Main->SpeedButton_HEXloadF);  // no answer: cancelled
  EXPECT_EQ(Rig.DialogsRun.size(), 1u);
  EXPECT_EQ(Rig.Main->FlashHexFileName, "");
  EXPECT_TRUE(Rig.Main->FlashHistory.Empty());

  CurrentChipForm->Close();  // no chip form any more
  Rig.Pump();
  ASSERT_EQ(CurrentChipForm, nullptr);
  Rig.DialogsRun.clear();
  Rig.DialogAnswers.push_back(WriteHex("a.hex", 1));
  TMainRig::Click(Rig.Main->SpeedButton_HEXloadF);
  TMainRig::Click(Rig.Main->SpeedButton_HEXsaveE);
  Rig.Main->LoadFlashFile(UpperCase(Dir.File("a.hex")));
  EXPECT_TRUE(Rig.DialogsRun.empty());
  EXPECT_TRUE(Rig.Main->FlashHistory.Empty());
}

TEST_F(MainFilesTest, HistoriesKeepTenNamesNewestFirst) {
  std::vector<std::string> names;
  for (int i = 1; i <= 11; ++i) {
    names.push_back(UpperCase(WriteHex("f" + std::to_string(i) + ".hex", i)));
    Rig.Main->LoadFlashFile(names.back());
  }
  // The eleventh pushed the first out.
  EXPECT_EQ(Rig.Main->FlashHistory.At(1), names[10]);
  EXPECT_EQ(Rig.Main->FlashHistory.At(10), names[1]);
  EXPECT_EQ(Item("MenuItem_HistF10")->Caption(), "1&0 - " + names[1]);
  EXPECT_EQ(Item("MenuItem_HistF3")->Caption(), "&3 - " + names[8]);
  const auto stored = Rig.StoredValues();
  for (int n = 1; n <= 10; ++n) {
    EXPECT_TRUE(Item("MenuItem_HistF" + std::to_string(n))->Visible());
    EXPECT_EQ(Stored(stored, "LastFile F" + std::to_string(n)), "REG_SZ " + names[11 - n]) << n;
  }

  // Position 4 goes to the top; 1 to 3 move down one; 5 to 10 stay.
  const std::vector<std::string> before = History(Rig.Main->FlashHistory);
  Rig.Main->LoadFlashFile(before[3]);
  EXPECT_EQ(History(Rig.Main->FlashHistory),
            (std::vector<std::string>{before[3], before[0], before[1], before[2], before[4], before[5], before[6],
                                      before[7], before[8], before[9]}));
}

TEST_F(MainFilesTest, AHistoryChoiceSwapsWithTheTopAndReloads) {
  std::vector<std::string> names;
  for (int i = 1; i <= 4; ++i) {
    names.push_back(UpperCase(WriteHex("h" + std::to_string(i) + ".hex", i)));
    Rig.Main->LoadFlashFile(names.back());
  }
  // Positions now: h4, h3, h2, h1. Item 3 is h2.
  Rig.ChooseMenuItem("MenuItem_HistF3");
  EXPECT_EQ(History(Rig.Main->FlashHistory),
            (std::vector<std::string>{names[1], names[2], names[3], names[0], "", "", "", "", "", ""}));
  EXPECT_EQ(Rig.Main->FlashHexFileName, names[1]);
  EXPECT_EQ(Code(), Image(FileBytes, 2));
  EXPECT_EQ(Stored(Rig.StoredValues(), "LastFile F3"), "REG_SZ " + names[3]);
  EXPECT_EQ(Item("MenuItem_HistF1")->Caption(), "&1 - " + names[1]);

  // Item 1 changes no order and reloads.
  std::fill(CodeBuffer.begin(), CodeBuffer.begin() + 2048, 0);
  Rig.ChooseMenuItem("MenuItem_HistF1");
  EXPECT_EQ(Rig.Main->FlashHistory.At(1), names[1]);
  EXPECT_EQ(Rig.Main->FlashHistory.At(3), names[3]);
  EXPECT_EQ(Code(), Image(FileBytes, 2));
}

TEST_F(MainFilesTest, TheEepromHistoryIsApart) {
  Rig.ChooseChip(KV360Index);
  const std::string flash = UpperCase(WriteHex("code.hex", 1));
  Rig.Main->LoadFlashFile(flash);
  const std::string e1 = UpperCase(WriteHex("one.ihex", 5, 64));
  const std::string e2 = UpperCase(WriteHex("two.ihex", 6, 64));
  Rig.Main->LoadEepromFile(e1);
  Rig.Main->LoadEepromFile(e2);
  EXPECT_EQ(Rig.FileStatus(false), "EEPROM HEX File: " + e2);
  EXPECT_TRUE(Rig.Main->SpeedButton_HEXreloadE->Enabled());

  Rig.ChooseMenuItem("MenuItem_HistE2");
  EXPECT_EQ(Rig.Main->EepromHexFileName, e1);
  EXPECT_EQ(Rig.Main->EepromHistory.At(1), e1);
  EXPECT_EQ(Rig.Main->EepromHistory.At(2), e2);
  EXPECT_EQ(std::vector<std::uint8_t>(DataBuffer.begin(), DataBuffer.begin() + 64), Image(64, 5, 64));
  EXPECT_EQ(Rig.Main->FlashHexFileName, flash);
  EXPECT_EQ(History(Rig.Main->FlashHistory), (std::vector<std::string>{flash, "", "", "", "", "", "", "", "", ""}));
  EXPECT_EQ(Stored(Rig.StoredValues(), "LastFile E1"), "REG_SZ " + e1);
}

TEST_F(MainFilesTest, AVanishedFileIsReportedOnReloadAndOnAHistoryChoice) {
  const std::string kept = UpperCase(WriteHex("kept.hex", 1));
  const std::string gone = UpperCase(WriteHex("gone.hex", 2));
  Rig.Main->LoadFlashFile(kept);
  Rig.Main->LoadFlashFile(gone);
  std::filesystem::remove(gone);
  const std::string missing = gone + "\r\nFile not found !";

  // A history choice of the vanished entry swaps it to the top as any choice does, and its
  // reload finds it gone: no name is current, the bar names none.
  Rig.ChooseMenuItem("MenuItem_HistF2");  // kept.hex: swaps and reloads
  EXPECT_EQ(Rig.Main->FlashHexFileName, kept);
  Rig.Link.Boxes.Shown.clear();
  Rig.ChooseMenuItem("MenuItem_HistF2");  // gone.hex
  ASSERT_EQ(Rig.Link.Boxes.Texts(), std::vector<std::string>{missing});
  EXPECT_EQ(Rig.Main->FlashHistory.At(1), gone);
  EXPECT_EQ(Rig.Main->FlashHistory.At(2), kept);
  EXPECT_EQ(Rig.Main->FlashHexFileName, "");
  EXPECT_EQ(Rig.FileStatus(true), "FLASH HEX File: ");

  // Reload of a current file that vanished empties the current name and says so, though the
  // image holds what the file was: the user asked for the file as it is now. A Write of that
  // image is refused, naming it, and a Reload tries the file again.
  WriteHex("gone.hex", 2);
  Rig.Main->LoadFlashFile(gone);
  std::filesystem::remove(gone);
  Rig.Link.Boxes.Shown.clear();
  TMainRig::Click(Rig.Main->SpeedButton_HEXreloadF);
  EXPECT_EQ(Rig.Link.Boxes.Texts(), std::vector<std::string>{missing});
  EXPECT_EQ(Rig.Main->FlashHexFileName, "");
  EXPECT_EQ(Rig.FileStatus(true), "FLASH HEX File: ");
  EXPECT_TRUE(Rig.Main->SpeedButton_HEXreloadF->Enabled()) << "the history still holds names";
  Rig.Link.Boxes.Shown.clear();
  TMainRig::Click(Rig.Main->SpeedButton_WR);
  EXPECT_EQ(Rig.Link.Boxes.Texts(),
            std::vector<std::string>{"Write not performed: the current HEX file was not loaded.\r\n" + gone});
  Rig.Link.Boxes.Shown.clear();
  TMainRig::Click(Rig.Main->SpeedButton_HEXreloadF);
  EXPECT_EQ(Rig.Link.Boxes.Texts(), std::vector<std::string>{missing}) << "tried again";

  // Choosing the current file again in the history is its Reload.
  WriteHex("gone.hex", 2);
  Rig.Main->LoadFlashFile(gone);
  std::filesystem::remove(gone);
  Rig.Link.Boxes.Shown.clear();
  Rig.ChooseMenuItem("MenuItem_HistF1");  // gone.hex, the current file
  EXPECT_EQ(Rig.Link.Boxes.Texts(), std::vector<std::string>{missing});
  EXPECT_EQ(Rig.FileStatus(true), "FLASH HEX File: ");
  Rig.Link.Boxes.Shown.clear();
  TMainRig::Click(Rig.Main->SpeedButton_WR);
  EXPECT_EQ(Rig.Link.Boxes.Texts(),
            std::vector<std::string>{"Write not performed: the current HEX file was not loaded.\r\n" + gone});

  // Once the image takes other bytes (a clear), a Reload with no current name only rebuilds
  // the status bar, quietly.
  Rig.ChooseMenuItem("MenuItem_BufferEraseCODE");
  Rig.Link.Boxes.Shown.clear();
  TMainRig::Click(Rig.Main->SpeedButton_HEXreloadF);
  EXPECT_TRUE(Rig.Link.Boxes.Shown.empty());

  // A folder in the file's place is named as a folder.
  std::filesystem::create_directory(gone);
  Rig.Main->FlashHexFileName = gone;
  TMainRig::Click(Rig.Main->SpeedButton_HEXreloadF);
  Rig.ChooseMenuItem("MenuItem_HistF1");  // gone.hex
  const std::string folder = gone + "\r\nThis is a folder, not a file !";
  EXPECT_EQ(Rig.Link.Boxes.Texts(), (std::vector<std::string>{folder, folder}));
  EXPECT_EQ(Rig.Main->Record.Failures().ExitStatus(), static_cast<int>(TRunFailure::FileNotLoaded));
}

// A file gone from its name but for the complete copy a save that did not finish left beside
// it, with the id of a program that has ended: Reload and a history choice put the copy in its
// place, tell it once, and load it as the file, with no error.
TEST_F(MainFilesTest, AFileLeftOnlyAsAnUnfinishedSavesCopyIsPutBackOnReloadAndOnAHistoryChoice) {
  struct Case {
    const char* What;
    void (*Act)(TMainRig& Rig);
  };
  const Case cases[] = {
      {"Reload", [](TMainRig& Rig) { TMainRig::Click(Rig.Main->SpeedButton_HEXreloadF); }},
      {"a history choice", [](TMainRig& Rig) { Rig.ChooseMenuItem("MenuItem_HistF2"); }},
  };
  const std::string ended = std::to_string(test_support::EndedProcessId());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string file = UpperCase(WriteHex("left.hex", 5));
    Rig.Main->LoadFlashFile(UpperCase(WriteHex("other.hex", 6)));
    Rig.Main->LoadFlashFile(file);
    if (c.Act != cases[0].Act) Rig.Main->LoadFlashFile(UpperCase(Dir.File("other.hex")));
    std::filesystem::rename(file, file + ".~" + ended + ".ready");
    Rig.Link.Boxes.Shown.clear();
    test_support::ToldLeftovers notices;
    c.Act(Rig);
    EXPECT_TRUE(Rig.Link.Boxes.Shown.empty()) << testing::PrintToString(Rig.Link.Boxes.Texts());
    EXPECT_EQ(Code(), Image(FileBytes, 5));
    EXPECT_EQ(Rig.Main->FlashHexFileName, file);
    EXPECT_EQ(hextest::ReadFile(file), HexImageText(FileBytes, 5));
    ASSERT_EQ(notices.Told.size(), 1u);
    EXPECT_EQ(notices.Told[0].Name, file);
  }
  EXPECT_EQ(Rig.Main->Record.Failures().ExitStatus(), 0);
}

TEST_F(MainFilesTest, AReloadMakesTheFilesFolderCurrentAndLeavesTheHistory) {
  const std::string file = UpperCase(WriteHex("r.hex", 7));
  Rig.Main->LoadFlashFile(file);
  Rig.Main->LoadFlashFile(UpperCase(WriteHex("s.hex", 8)));
  Rig.Main->FlashHexFileName = file;
  TMainRig::Click(Rig.Main->SpeedButton_HEXreloadF);
  EXPECT_EQ(Code(), Image(FileBytes, 7));
  EXPECT_EQ(Rig.Main->FlashHistory.At(1), UpperCase(Dir.File("s.hex")));
  EXPECT_EQ(Rig.Main->HexFOpenDialog->InitialDir, ExtractFilePath(file));
  char folder[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, folder);
  EXPECT_EQ(UpperCase(IncludeTrailingPathDelimiter(folder)), ExtractFilePath(file));
}

TEST_F(MainFilesTest, SavingWritesThePathAsChosenAndChangesNoName) {
  const std::string loaded = UpperCase(WriteHex("in.hex", 9));
  Rig.Main->LoadFlashFile(loaded);
  const std::string out = Dir.File("Out Image.hex");
  Rig.DialogAnswers.push_back(out);
  TMainRig::Click(Rig.Main->SpeedButton_HEXsaveF);
  ASSERT_EQ(Rig.DialogsRun.back(), Rig.Main->HexFSaveDialog);
  const std::vector<std::string> entries = Dir.Entries();
  EXPECT_NE(std::find(entries.begin(), entries.end(), "Out Image.hex"), entries.end()) << "not upper-cased";
  EXPECT_EQ(hextest::ReadFile(out), FormatCodeHex(Code()));
  EXPECT_EQ(Rig.Main->FlashHexFileName, loaded);
  EXPECT_EQ(Rig.Main->FlashHistory.At(1), loaded);
  EXPECT_EQ(Rig.Main->FlashHistory.At(2), "");
}

// A file that cannot be saved is told by the writer and is the run's failure; a cancelled
// dialog and a saved file are none.
TEST_F(MainFilesTest, AFileNotSavedIsTheRunsFailure) {
  TMainRig::Click(Rig.Main->SpeedButton_HEXsaveF);  // cancelled
  Rig.DialogAnswers.push_back(Dir.File("saved.hex"));
  TMainRig::Click(Rig.Main->SpeedButton_HEXsaveE);
  EXPECT_EQ(Rig.Main->Record.Failures().ExitStatus(), 0);
  const std::string kept = Dir.File("kept.hex");
  hextest::WriteFile(kept, "kept");
  ASSERT_TRUE(SetFileAttributesA(kept.c_str(), FILE_ATTRIBUTE_READONLY));
  Rig.DialogAnswers.push_back(kept);
  TMainRig::Click(Rig.Main->SpeedButton_HEXsaveF);
  SetFileAttributesA(kept.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(hextest::ReadFile(kept), "kept");
  ASSERT_EQ(Rig.Link.Boxes.Shown.size(), 1u);
  EXPECT_EQ(Rig.Link.Boxes.Shown[0].Text.rfind("Can not rewrite existing file!", 0), 0u)
      << Rig.Link.Boxes.Shown[0].Text;
  EXPECT_EQ(Rig.Main->Record.Failures().ExitStatus(), static_cast<int>(TRunFailure::NotSaved));
}

// While the writer waits for a file another program holds (it lets no message run then), the
// window shows its controls greyed, as during a load: it looked idle and enabled for seconds
// while it took no click. They come back once the save is done.
TEST_F(MainFilesTest, ASaveThatWaitsForAHeldFileShowsTheWindowGreyed) {
  const std::string out = Dir.File("held.hex");
  hextest::WriteFile(out, "old");
  HANDLE held = CreateFileA(out.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  test_support::FileRetryClock clock;
  std::vector<std::string> enabled, unpainted;
  clock.onWait = [&] {
    if (held == INVALID_HANDLE_VALUE) return;
    for (TWinControl* control : std::initializer_list<TWinControl*>{
             Rig.Main->SpeedButton_HEXsaveF, Rig.Main->SpeedButton_HEXloadF, Rig.Main->SpeedButton_WR,
             Rig.Main->SpeedButton_RD, Rig.Main->SpeedButton_Options, Rig.Main->ComboBox_MPU}) {
      if (control->Enabled()) enabled.push_back(control->Name());
      if (GetUpdateRect(control->Handle(), nullptr, FALSE)) unpainted.push_back(control->Name());
    }
    CloseHandle(held);
    held = INVALID_HANDLE_VALUE;
  };
  Rig.DialogAnswers.push_back(out);
  TMainRig::Click(Rig.Main->SpeedButton_HEXsaveF);
  if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
  ASSERT_GE(clock.waits, 1) << "the save waited for the file";
  EXPECT_TRUE(enabled.empty()) << testing::PrintToString(enabled);
  EXPECT_TRUE(unpainted.empty()) << testing::PrintToString(unpainted);
  EXPECT_EQ(hextest::ReadFile(out), FormatCodeHex(Code()));
  EXPECT_TRUE(Rig.Main->SpeedButton_HEXsaveF->Enabled());
  EXPECT_TRUE(Rig.Main->SpeedButton_WR->Enabled());
  EXPECT_EQ(Rig.Main->Record.Failures().ExitStatus(), 0);
}

TEST_F(MainFilesTest, ClearHistoryEmptiesItsMenuAndValuesButNotTheStatusBar) {
  const std::string file = UpperCase(WriteHex("c.hex", 1));
  Rig.Main->LoadFlashFile(file);
  Rig.Main->LoadEepromFile(UpperCase(WriteHex("d.ihex", 2, 64)));
  Rig.ChooseMenuItem("MenuItem_ClearHistF");
  EXPECT_TRUE(Rig.Main->FlashHistory.Empty());
  EXPECT_EQ(Rig.Main->FlashHexFileName, "");
  EXPECT_EQ(Rig.FileStatus(true), "FLASH HEX File: " + file) << "the caption is not rebuilt";
  for (int n = 1; n <= 10; ++n) EXPECT_FALSE(Item("MenuItem_HistF" + std::to_string(n))->Visible());
  EXPECT_TRUE(Item("MenuItem_ClearHistF")->Visible());
  EXPECT_FALSE(Rig.Main->SpeedButton_HEXreloadF->Enabled());
  EXPECT_EQ(Stored(Rig.StoredValues(), "LastFile F1"), "REG_SZ");
  EXPECT_FALSE(Rig.Main->EepromHistory.Empty());
  EXPECT_TRUE(Rig.Main->SpeedButton_HEXreloadE->Enabled());
}

// A file the image was to take and did not find refuses a Write of the image until the image
// takes other bytes or the history is cleared. Clear History ends it, and so do a Reload that
// finds the file and a load of another: kept after any of them, it refused every later Write
// of the images as they stand (here once a line handed over with an empty history leaves no
// file current), naming a file the user had let go, or one the image holds.
TEST_F(MainFilesTest, AMissingFileEndsWithClearHistoryAndWithAReloadThatFindsIt) {
  const std::string file = UpperCase(Dir.File("back.hex")), other = UpperCase(Dir.File("other.hex"));
  const auto put = [&] { hextest::WriteFile(file, HexImageText(FileBytes, 2)); };
  const struct {
    const char* What;
    std::function<void()> Miss, End;
    std::string Current;  // the current file after End
  } cases[] = {
      {"Clear History",
       [&] {
         put();
         Rig.Main->LoadFlashFile(file);
         std::filesystem::remove(file);
         TMainRig::Click(Rig.Main->SpeedButton_HEXreloadF);
       },
       [&] { Rig.ChooseMenuItem("MenuItem_ClearHistF"); }, ""},
      {"a Reload that finds it", [&] { Rig.Main->LoadFlashFile(file); },  // not there: missing, and not in the history
       [&] {
         put();
         TMainRig::Click(Rig.Main->SpeedButton_HEXreloadF);
         Rig.Main->TakeCommandLine("Q.EXE -PKV320");
         PostMessageA(Rig.Main->Handle(), WM_AUTOMATION_STEP, 0, 0);
         Rig.Pump();
       },
       ""},
      {"a load of another file", [&] { Rig.Main->LoadFlashFile(file); },
       [&] {
         hextest::WriteFile(other, HexImageText(FileBytes, 3));
         Rig.Main->LoadFlashFile(other);
       },
       other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    for (const char* item : {"MenuItem_ClearHistF", "MenuItem_BufferEraseAll"}) Rig.ChooseMenuItem(item);
    std::filesystem::remove(file);
    c.Miss();
    Rig.Link.Boxes.Shown.clear();
    TMainRig::Click(Rig.Main->SpeedButton_WR);
    ASSERT_EQ(Rig.Link.Boxes.Texts(),
              std::vector<std::string>{"Write not performed: the current HEX file was not loaded.\r\n" + file});
    c.End();
    ASSERT_EQ(Rig.Main->FlashHexFileName, c.Current);
    const std::vector<std::uint8_t> image = Code();
    std::fill(Rig.Chip().Code.begin(), Rig.Chip().Code.end(), 0x5A);
    Rig.Link.Boxes.Shown.clear();
    TMainRig::Click(Rig.Main->SpeedButton_WR);
    EXPECT_EQ(Rig.Link.Boxes.Texts(), std::vector<std::string>{});
    EXPECT_EQ(std::vector<std::uint8_t>(Rig.Chip().Code.begin(), Rig.Chip().Code.begin() + 2048), image);
  }
}

// The Save dialog offers the file the image holds, or no name: never a name left from an earlier
// save, nor a current file the image does not hold. Another chip's images are blank and hold no
// file, and no bar names one: the bar went on naming the file loaded before, and a Save over it,
// Enter at each step, wrote blank records over the program. A chip without DATA holds nothing of
// a DATA file: the bar named it all the same.
TEST_F(MainFilesTest, TheSaveDialogAndTheBarNameOnlyTheFileTheImageHolds) {
  const std::string keep = WriteHex("keep.hex", 3);
  const std::string data = WriteHex("keep.ihex", 4, 64);
  const std::string bad = Dir.File("bad.hex");
  hextest::WriteFile(bad, ":10000000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF01\r\n");  // checksum wrong
  const int kv350 = Rig.Main->ComboBox_MPU->Items()->IndexOf("KV350");
  const struct {
    const char* What;
    std::function<void()> Arrange;  // on a KV360
    bool Flash;
    std::string Held;      // offered and on the bar
    std::string Reloaded;  // on the bar after a Reload
  } cases[] = {
      {"the CODE file loaded", [&] { LoadByDialog(keep); }, true, keep, keep},
      {"the DATA file loaded", [&] { LoadByDialog(data, false); }, false, data, data},
      {"the CODE file, another chip chosen since",
       [&] {
         LoadByDialog(keep);
         Rig.ChooseChip(0);
       },
       true, "", keep},
      {"the DATA file, another chip with DATA chosen since",
       [&] {
         LoadByDialog(data, false);
         Rig.ChooseChip(kv350);
       },
       false, "", data},
      {"the CODE file, saved since under another name",
       [&] {
         LoadByDialog(keep);
         Rig.DialogAnswers.push_back(Dir.File("other.hex"));
         TMainRig::Click(Rig.Main->SpeedButton_HEXsaveF);
       },
       true, keep, keep},
      {"a file the reader refused", [&] { LoadByDialog(bad); }, true, "", ""},
      {"a DATA file for a chip without DATA",
       [&] {
         Rig.ChooseChip(0);
         LoadByDialog(data, false);
       },
       false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Rig.ChooseChip(KV360Index);
    c.Arrange();
    EXPECT_EQ(Rig.FileStatus(c.Flash), (c.Flash ? "FLASH HEX File: " : "EEPROM HEX File: ") + c.Held);
    Rig.NamesOffered.clear();
    TMainRig::Click(c.Flash ? Rig.Main->SpeedButton_HEXsaveF : Rig.Main->SpeedButton_HEXsaveE);  // cancelled
    EXPECT_EQ(Rig.NamesOffered, std::vector<std::string>{c.Held});
    // A Reload puts the file into the images (the new chip's), and the bar names it.
    TMainRig::Click(c.Flash ? Rig.Main->SpeedButton_HEXreloadF : Rig.Main->SpeedButton_HEXreloadE);
    EXPECT_EQ(Rig.FileStatus(c.Flash), (c.Flash ? "FLASH HEX File: " : "EEPROM HEX File: ") + c.Reloaded);
  }
  // A randomized image holds no file to offer; its bar says what it holds. A chip without DATA
  // has no DATA to randomize.
  Rig.ChooseMenuItem("MenuItem_BufferRandomCODE");
  EXPECT_EQ(Rig.FileStatus(true), "FLASH HEX File: Randomize");
  Rig.NamesOffered.clear();
  TMainRig::Click(Rig.Main->SpeedButton_HEXsaveF);
  EXPECT_EQ(Rig.NamesOffered, std::vector<std::string>{""});
  Rig.ChooseChip(0);
  Rig.ChooseMenuItem("MenuItem_BufferRandomDATA");
  EXPECT_EQ(Rig.FileStatus(false), "EEPROM HEX File: ");
}

// A history entry whose path holds "\n" (a folder whose name begins with n) is drawn on one line
// of its menu, as tall as any other: the menu took those two characters for the break before an
// item's notes and drew the rest of the path below.
TEST_F(MainFilesTest, AHistoryEntryIsOneLineWhateverItsPathHolds) {
  std::filesystem::create_directory(Dir.File("new"));
  const std::string noted = WriteHex("new\\notes.hex", 1);
  ASSERT_NE(noted.find("\\n"), std::string::npos) << noted;
  Rig.Main->LoadFlashFile(WriteHex("plain.hex", 2));
  Rig.Main->LoadFlashFile(noted);
  const auto height = [&](const char* Name) {
    TMenuItem* item = Item(Name);
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_MENU;
    measure.itemID = item->Command();
    measure.itemData = reinterpret_cast<ULONG_PTR>(item);
    SendMessageA(Rig.Main->Handle(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
    return measure.itemHeight;
  };
  EXPECT_GT(height("MenuItem_HistF2"), 0u);
  EXPECT_EQ(height("MenuItem_HistF1"), height("MenuItem_HistF2"));
}

// ---- The history as the registry holds it --------------------------------------------------

// A history value as the registry keeps it (a value of another type read as its type alone),
// and one set as another program sets it, both every letter.
struct TStoredHistoryValue {
  DWORD Type;
  std::wstring Text;
  bool operator==(const TStoredHistoryValue&) const = default;
};
void PrintTo(const TStoredHistoryValue& Value, std::ostream* Out) {
  *Out << "type " << Value.Type << " \"";
  for (wchar_t c : Value.Text)
    if (c < 0x80) *Out << static_cast<char>(c);
    else *Out << "\\u" << std::hex << static_cast<unsigned>(c) << std::dec;
  *Out << '"';
}
TStoredHistoryValue StoredHistoryValue(const TMainRig& Rig, const std::string& Name) {
  TStoredHistoryValue value{REG_NONE, {}};
  wchar_t text[512] = {};
  DWORD size = sizeof text;
  const std::wstring key = AnsiToWide(Rig.KeyPath.substr(1)), name = AnsiToWide(Name);
  if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &value.Type, text, &size) !=
      ERROR_SUCCESS)
    return {REG_NONE, {}};
  if (value.Type == REG_SZ || value.Type == REG_EXPAND_SZ) value.Text = text;
  return value;
}
void SetHistoryValue(const TMainRig& Rig, const std::string& Name, DWORD Type, const std::wstring& Text) {
  const std::wstring key = AnsiToWide(Rig.KeyPath.substr(1)), name = AnsiToWide(Name);
  HKEY opened = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_SET_VALUE, &opened), ERROR_SUCCESS);
  const LONG set = RegSetValueExW(opened, name.c_str(), 0, Type, reinterpret_cast<const BYTE*>(Text.c_str()),
                                  static_cast<DWORD>((Text.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(opened);
  ASSERT_EQ(set, ERROR_SUCCESS);
}

// Values set from outside while the program runs (reg add, another program's load): a load
// makes its change on the history as the key holds it then, so they stay, moved down one with
// the entries above them; a name with a letter the code page lacks moves with every letter;
// the menus show what the key holds, that letter as "?".
TEST_F(MainFilesTest, ALoadMovesTheHistoryAsTheRegistryHoldsItAndKeepsEveryLetter) {
  const std::string a = UpperCase(WriteHex("a.hex", 1)), b = UpperCase(WriteHex("b.hex", 2));
  Rig.Main->LoadFlashFile(a);
  const std::wstring alien = L"Z:\\T\u0151ST\\ALIEN.HEX", outside = L"Z:\\OUTSIDE.HEX";
  SetHistoryValue(Rig, "LastFile F2", REG_SZ, alien);
  SetHistoryValue(Rig, "LastFile F3", REG_SZ, outside);
  Rig.Main->LoadFlashFile(b);
  const std::vector<std::wstring> stored = {AnsiToWide(b), AnsiToWide(a), alien, outside};
  for (int n = 1; n <= 4; ++n)
    EXPECT_EQ(StoredHistoryValue(Rig, "LastFile F" + std::to_string(n)), (TStoredHistoryValue{REG_SZ, stored[n - 1]}))
        << n;
  EXPECT_EQ(History(Rig.Main->FlashHistory),
            (std::vector<std::string>{b, a, "Z:\\T?ST\\ALIEN.HEX", "Z:\\OUTSIDE.HEX", "", "", "", "", "", ""}));
  EXPECT_EQ(Item("MenuItem_HistF4")->Caption(), "&4 - Z:\\OUTSIDE.HEX");
  EXPECT_TRUE(Item("MenuItem_HistF4")->Visible());

  // Chosen, the entry with that letter swaps with the newest as the key holds it: its letter
  // kept, and no second entry of it.
  Rig.ChooseMenuItem("MenuItem_HistF3");
  const std::vector<std::wstring> swapped = {alien, AnsiToWide(a), AnsiToWide(b), outside, L""};
  for (int n = 1; n <= 5; ++n)
    EXPECT_EQ(StoredHistoryValue(Rig, "LastFile F" + std::to_string(n)).Text, swapped[n - 1]) << n;
}

// A load that moves only the entries above the name it loads writes only theirs: the values
// below keep their type and bytes, a value of another type (a free position) too. A history
// choice swaps the chosen name with the newest where the key holds them now: another program's
// load since the menu was built stays, where the choice's swap puts it.
TEST_F(MainFilesTest, OnlyTheValuesAChangeMovesAreWritten) {
  std::vector<std::string> names;
  for (int i = 1; i <= 3; ++i) {
    names.push_back(UpperCase(WriteHex("m" + std::to_string(i) + ".hex", i)));
    Rig.Main->LoadFlashFile(names.back());
  }
  // The key: m3, m2, m1; then values set from outside below them.
  const TStoredHistoryValue expand{REG_EXPAND_SZ, L"%SystemDrive%\\KEPT.HEX"};
  SetHistoryValue(Rig, "LastFile F5", expand.Type, expand.Text);
  Rig.StoreInteger("LastFile F9", 7);
  Rig.Main->LoadFlashFile(names[1]);  // m2 to the top: m2, m3, m1
  EXPECT_EQ(StoredHistoryValue(Rig, "LastFile F5"), expand);
  EXPECT_EQ(StoredHistoryValue(Rig, "LastFile F9").Type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(StoredHistoryValue(Rig, "LastFile F1").Text, AnsiToWide(names[1]));
  EXPECT_EQ(StoredHistoryValue(Rig, "LastFile F2").Text, AnsiToWide(names[2]));

  // Another program loads a file of its own meanwhile; item 3, m1, is chosen from the menu built before.
  const std::string theirs = UpperCase(WriteHex("theirs.hex", 9));
  SetHistoryValue(Rig, "LastFile F1", REG_SZ, AnsiToWide(theirs));
  SetHistoryValue(Rig, "LastFile F2", REG_SZ, AnsiToWide(names[1]));
  SetHistoryValue(Rig, "LastFile F3", REG_SZ, AnsiToWide(names[2]));
  SetHistoryValue(Rig, "LastFile F4", REG_SZ, AnsiToWide(names[0]));
  Rig.ChooseMenuItem("MenuItem_HistF3");
  EXPECT_EQ(Rig.Main->FlashHexFileName, names[0]);
  EXPECT_EQ(Code(), Image(FileBytes, 1));
  const std::vector<std::string> now = {names[0], names[1], names[2], theirs};
  for (int n = 1; n <= 4; ++n)
    EXPECT_EQ(StoredHistoryValue(Rig, "LastFile F" + std::to_string(n)).Text, AnsiToWide(now[n - 1])) << n;
  EXPECT_EQ(History(Rig.Main->FlashHistory), (std::vector<std::string>{names[0], names[1], names[2], theirs,
                                                                       "%SystemDrive%\\KEPT.HEX", "", "", "", "", ""}));
  EXPECT_EQ(StoredHistoryValue(Rig, "LastFile F5"), expand);
}

TEST_F(MainFilesTest, AnAmpersandInANameShowsAsItself) {
  const std::string file = UpperCase(WriteHex("r&d.hex", 1));
  Rig.Main->LoadFlashFile(file);
  EXPECT_EQ(Item("MenuItem_HistF1")->Caption(), "&1 - " + StringReplace(file, "&", "&&", true, false));
}

TEST(MainFilesStart, StoredHistoriesBuildTheMenusAtTheFirstActivation) {
  TMainRig rig;
  rig.StoreString("LastFile F1", "C:\\A.HEX");
  rig.StoreString("LastFile F3", "C:\\C.HEX");
  rig.StoreInteger("LastFile F2", 7);  // another type: a free position
  rig.StoreString("LastFile E10", "C:\\E.IHEX");
  rig.Start();
  EXPECT_EQ(rig.Main->FlashHistory.At(1), "C:\\A.HEX");
  EXPECT_EQ(rig.Main->FlashHistory.At(2), "");
  EXPECT_EQ(rig.Main->FlashHistory.At(3), "C:\\C.HEX");
  EXPECT_EQ(rig.Main->EepromHistory.At(10), "C:\\E.IHEX");
  auto* item = dynamic_cast<TMenuItem*>(rig.Main->FindComponent("MenuItem_HistE10"));
  EXPECT_EQ(item->Caption(), "1&0 - C:\\E.IHEX");
  EXPECT_TRUE(item->Visible());
  EXPECT_TRUE(rig.Main->SpeedButton_HEXreloadF->Enabled());
  EXPECT_TRUE(rig.Main->SpeedButton_HEXreloadE->Enabled());
  EXPECT_EQ(rig.Main->FlashHexFileName, "") << "current names stay empty until the automation sets them";
}

// A file the reader refuses still becomes current, so that Reload tries it again once it is
// mended, while its image holds the file before it. Write and Verify then say so and leave
// the chip alone, until the current file is loaded whole: by a history choice, or by Reload.
// Both images, on a KV360 (8 KiB of CODE, 1 KiB of DATA).
TEST_F(MainFilesTest, AnImageThatDoesNotHoldItsCurrentFileIsNeitherProgrammedNorVerified) {
  Rig.Programmer().Firmware.Chip = MakeSimChip("KV360");
  Rig.ChooseChip(KV360Index);
  const struct {
    const char* What;
    bool Flash;
    std::size_t Size;
    SimMemory Memory;
    const char* History;  // the menu item of the file loaded before the refused one
  } sides[] = {{"CODE", true, 8192, SimMemory::Code, "MenuItem_HistF2"},
               {"DATA", false, 1024, SimMemory::Data, "MenuItem_HistE2"}};
  auto& boxes = Rig.Link.Boxes;
  for (const auto& side : sides) {
    SCOPED_TRACE(side.What);
    const auto image = [&] {
      const auto& buffer =
          side.Flash ? std::span<const std::uint8_t>(CodeBuffer) : std::span<const std::uint8_t>(DataBuffer);
      return std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(side.Size));
    };
    const auto chip = [&] {
      const auto& memory = Rig.Chip().Memory(side.Memory);
      return std::vector<std::uint8_t>(memory.begin(), memory.begin() + static_cast<std::ptrdiff_t>(side.Size));
    };
    const std::string good = UpperCase(WriteHex(std::string("good_") + side.What + ".hex", 1, side.Size));
    const std::string bad = UpperCase(Dir.File(std::string("badsum_") + side.What + ".hex"));
    hextest::WriteFile(bad, HexImageText(side.Size, 2).insert(10, "0"));  // a line one digit too long
    LoadByDialog(good, side.Flash);
    const std::vector<std::uint8_t> goodImage = image();
    ASSERT_EQ(goodImage, Image(side.Size, 1, side.Size));
    boxes.Shown.clear();
    LoadByDialog(bad, side.Flash);
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Shown[0].Text.rfind(bad + "\r\nError at line 1\r\n", 0), 0u) << boxes.Shown[0].Text;
    // Current, but no bar names it: the image does not hold it.
    EXPECT_EQ(Rig.FileStatus(side.Flash), side.Flash ? "FLASH HEX File: " : "EEPROM HEX File: ");

    const std::vector<std::uint8_t> before = chip();
    for (const auto& [button, name] :
         {std::pair{Rig.Main->SpeedButton_WR, "Write"}, std::pair{Rig.Main->SpeedButton_VERIFY, "Verify"}}) {
      boxes.Shown.clear();
      TMainRig::Click(button);
      ASSERT_EQ(boxes.Texts(),
                std::vector<std::string>{std::string(name) +
                                         " not performed: the current HEX file was not loaded.\r\n" + bad});
      EXPECT_EQ(boxes.Shown[0].Caption, "Attention!");
    }
    EXPECT_EQ(chip(), before) << "nothing reached the chip";
    EXPECT_EQ(image(), goodImage);
    EXPECT_EQ(Rig.Main->Record.Failures().ExitStatus(), static_cast<int>(TRunFailure::FileNotLoaded));

    // The file before it, chosen from the history, is loaded whole: it is programmed.
    Rig.ChooseMenuItem(side.History);
    TMainRig::Click(Rig.Main->SpeedButton_WR);
    EXPECT_EQ(chip(), goodImage);

    // The refused file, mended and reloaded, is programmed and verified.
    LoadByDialog(bad, side.Flash);
    hextest::WriteFile(bad, HexImageText(side.Size, 2));
    TMainRig::Click(side.Flash ? Rig.Main->SpeedButton_HEXreloadF : Rig.Main->SpeedButton_HEXreloadE);
    boxes.Shown.clear();
    TMainRig::Click(Rig.Main->SpeedButton_WR);
    TMainRig::Click(Rig.Main->SpeedButton_VERIFY);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"There is no differences.\r\nVerification SUCCESS!"});
    EXPECT_EQ(chip(), Image(side.Size, 2, side.Size));
    boxes.Shown.clear();
  }
}

// Other chip's images are erased: a current file stays current but is not in them until a
// Reload. A Read that gives an image other bytes makes it no file's, as clearing it does; one
// that gives the bytes it held leaves the file current.
TEST_F(MainFilesTest, AChipChangeOrAReadLeavesNoImageClaimingAFileItDoesNotHold) {
  const std::string file = UpperCase(WriteHex("kept.hex", 3, 2048));
  Rig.Main->LoadFlashFile(file);
  Rig.ChooseChip(KV360Index);
  Rig.ChooseChip(0);
  EXPECT_EQ(Rig.Main->FlashHexFileName, file);
  Rig.Link.Boxes.Shown.clear();
  const std::vector<std::uint8_t> before = Rig.Chip().Code;
  TMainRig::Click(Rig.Main->SpeedButton_WR);
  EXPECT_EQ(Rig.Link.Boxes.Texts(),
            std::vector<std::string>{"Write not performed: the current HEX file was not loaded.\r\n" + file});
  EXPECT_EQ(Rig.Chip().Code, before);
  TMainRig::Click(Rig.Main->SpeedButton_HEXreloadF);
  TMainRig::Click(Rig.Main->SpeedButton_WR);
  EXPECT_EQ(std::vector<std::uint8_t>(Rig.Chip().Code.begin(), Rig.Chip().Code.begin() + 2048), Image(2048, 3));

  // The chip holds the file: a Read leaves it current. Changed, the chip's bytes are no file's.
  TMainRig::Click(Rig.Main->SpeedButton_RD);
  EXPECT_EQ(Rig.FileStatus(true), "FLASH HEX File: " + file);
  Rig.Chip().Code[5] ^= 0xFF;
  TMainRig::Click(Rig.Main->SpeedButton_RD);
  EXPECT_EQ(Rig.Main->FlashHexFileName, "");
  EXPECT_EQ(Rig.FileStatus(true), "FLASH HEX File: ");
  EXPECT_EQ(CodeBuffer[5], Rig.Chip().Code[5]);
  Rig.Link.Boxes.Shown.clear();
  TMainRig::Click(Rig.Main->SpeedButton_VERIFY);
  EXPECT_EQ(Rig.Link.Boxes.Texts(), std::vector<std::string>{"There is no differences.\r\nVerification SUCCESS!"});
}

// A Read gives the images the chip's memories whole, and a chip without DATA gives no DATA:
// the EEPROM file current since a chip with DATA was chosen (no bar names it: the new chip's
// images are blank) is current no more, where a Reload would load a file the image cannot
// hold. A Read that never reached the chip leaves it current.
TEST_F(MainFilesTest, AReadOfAChipWithoutDataLeavesNoEepromFileNamed) {
  const std::string data = UpperCase(WriteHex("data.hex", 4));
  for (const char* chip : {"KV200", "KV270"}) {
    SCOPED_TRACE(chip);
    Rig.Programmer().Firmware.Chip = MakeSimChip("KV360");
    Rig.ChooseChip(KV360Index);
    LoadByDialog(data, false);
    Rig.ChooseChip(Rig.Main->ComboBox_MPU->Items()->IndexOf(chip));
    ASSERT_EQ(Rig.Main->EepromHexFileName, data);
    EXPECT_EQ(Rig.FileStatus(false), "EEPROM HEX File: ");
    Rig.Programmer().Firmware.Chip = nullptr;
    TMainRig::Click(Rig.Main->SpeedButton_RD);
    ASSERT_NE(OperationOutcome, TOperationOutcome::Done);
    EXPECT_EQ(Rig.Main->EepromHexFileName, data);
    Rig.Programmer().Firmware.Chip = MakeSimChip(chip);
    TMainRig::Click(Rig.Main->SpeedButton_RD);
    ASSERT_EQ(OperationOutcome, TOperationOutcome::Done);
    EXPECT_EQ(Rig.Main->EepromHexFileName, "");
    EXPECT_EQ(Rig.FileStatus(false), "EEPROM HEX File: ");
  }
}

// Clear History empties the current name; a bar left naming a file whose image it does not
// hold would claim a file that a Write, no longer refused, does not program. A loaded file's
// name may stay on the bar: its image holds it.
TEST_F(MainFilesTest, ClearHistoryLeavesNoBarNamingAFileTheImageDoesNotHold) {
  const std::string good = UpperCase(WriteHex("held.hex", 5));
  const std::string bad = UpperCase(Dir.File("refused.hex"));
  hextest::WriteFile(bad, ":10000000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF01\r\n");  // checksum wrong
  const struct {
    const char* Case;
    std::function<void()> Arrange;
    std::string Bar;  // the name the bar keeps
  } cases[] = {
      {"refused", [&] { LoadByDialog(bad); }, ""},
      {"another chip's images",
       [&] {
         Rig.ChooseChip(KV360Index);
         Rig.ChooseChip(0);
       },
       ""},
      {"loaded", [] {}, good},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    LoadByDialog(good);
    c.Arrange();
    Rig.ChooseMenuItem("MenuItem_ClearHistF");
    EXPECT_EQ(Rig.Main->FlashHexFileName, "");
    EXPECT_EQ(Rig.FileStatus(true), "FLASH HEX File: " + c.Bar);
  }
}
