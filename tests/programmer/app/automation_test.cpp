// The main window's command-line automation and its part in the single instance, over the
// device simulator: a command line runs in the fixed order whatever the order of its
// switches; steps, Alt keys and hand-overs that arrive during an operation wait for its end;
// the receiver takes a handed-over line once; a failed step shows its fault and the run goes
// on; closing asks while the programmer is open, and closing during a Write ends it first.
#include "../core/hex_test_support.h"
#include "About.h"
#include "Foreground.h"
#include "KVChipForm.h"
#include "KsqGlowButton.h"
#include "MainTexts.h"
#include "PrivateMessages.h"
#include "ProgState.h"
#include "Unit_Changes.h"
#include "SystemNames.h"
#include "system_dialogs.h"
#include "Unit_CmdLine.h"
#include "Unit_ShareMem.h"
#include "killed_saves.h"
#include "main_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t CodeSize = 2048;

std::vector<std::string> Captions(const TCapturedBoxes& Boxes) {
  std::vector<std::string> captions;
  for (const auto& box : Boxes.Shown) captions.push_back(box.Caption);
  return captions;
}

// A case's text with its "%F" standing for the file (quoted or not, as the case writes it there).
std::string WithFile(std::string Text, const std::string& File) {
  if (const std::size_t at = Text.find("%F"); at != std::string::npos) Text.replace(at, 2, File);
  return Text;
}

// Work done inside the options dialog's modal loop, by a thread timer that waits for it.
std::function<void()> OptionsWork;
void CALLBACK RunOptionsWork(HWND, UINT, UINT_PTR Id, DWORD) {
  if (!Form_Settings || !Form_Settings->Modal()) return;
  KillTimer(nullptr, Id);
  if (const auto work = std::exchange(OptionsWork, nullptr)) work();
}

// Work done inside the loop of a system dialog or box this thread shows (a loop that is not
// the application's), one piece a tick of a thread timer once the window is up.
std::deque<std::function<void()>> ModalWork;
using test_support::ShownSystemDialog;
void CALLBACK RunModalWork(HWND, UINT, UINT_PTR Id, DWORD) {
  if (ModalWork.empty()) KillTimer(nullptr, Id);
  if (ModalWork.empty() || !ShownSystemDialog()) return;
  const auto work = std::move(ModalWork.front());
  ModalWork.pop_front();
  work();
}
void CloseSystemDialog() { PostMessageA(ShownSystemDialog(), WM_COMMAND, IDCANCEL, 0); }

// Boxes that wait as a shown one does, the main window disabled and messages running, while
// the test does its work: at the first box whose text or caption holds Text. The rig's captured
// boxes keep every box and answer it.
class TWaitingBoxes final : public TMessageBoxes {
 public:
  TWaitingBoxes(std::string Text, std::function<void()> Meanwhile)
      : text_(std::move(Text)), meanwhile_(std::move(Meanwhile)), previous_(SetMessageBoxes(this)) {}
  ~TWaitingBoxes() override { SetMessageBoxes(previous_); }
  TWaitingBoxes(const TWaitingBoxes&) = delete;
  TWaitingBoxes& operator=(const TWaitingBoxes&) = delete;

  int Show(TBoxOwner Owner, const std::string& Text, const std::string& Caption, unsigned Flags) override {
    const int answer = previous_->Show(Owner, Text, Caption, Flags);
    const bool named = Text.find(text_) != std::string::npos || Caption.find(text_) != std::string::npos;
    if (!named || !meanwhile_) return answer;
    EnableWindow(Form_MAIN->Handle(), FALSE);
    std::exchange(meanwhile_, nullptr)();
    Application->ProcessMessages();
    EnableWindow(Form_MAIN->Handle(), TRUE);
    return answer;
  }

 private:
  std::string text_;
  std::function<void()> meanwhile_;
  TMessageBoxes* previous_;
};

// Once a box whose text or caption holds Text has been answered, runs Then: what Then posts
// comes after the step that showed the box, no message running in between.
class TAfterBox final : public TMessageBoxes {
 public:
  TAfterBox(std::string Text, std::function<void()> Then)
      : text_(std::move(Text)), then_(std::move(Then)), previous_(SetMessageBoxes(this)) {}
  ~TAfterBox() override { SetMessageBoxes(previous_); }
  TAfterBox(const TAfterBox&) = delete;
  TAfterBox& operator=(const TAfterBox&) = delete;

  int Show(TBoxOwner Owner, const std::string& Text, const std::string& Caption, unsigned Flags) override {
    const int answer = previous_->Show(Owner, Text, Caption, Flags);
    const bool named = Text.find(text_) != std::string::npos || Caption.find(text_) != std::string::npos;
    if (named && then_) std::exchange(then_, nullptr)();
    return answer;
  }

 private:
  std::string text_;
  std::function<void()> then_;
  TMessageBoxes* previous_;
};

class AutomationTest : public testing::Test {
 protected:
  AutomationTest() {
    ClearCommandLine();
    SavedCommandLine.clear();
    ReceivedCommandLine.clear();
  }
  ~AutomationTest() override {
    ClearCommandLine();
    SavedCommandLine.clear();
    AppMessageId = 0;
    HandOverAreaName = "8051-Dare App Mem";
  }

  // A HEX file of the KV320's CODE; Seed makes its bytes distinct.
  std::string HexFile(const std::string& Name, unsigned Seed) {
    const std::string file = Dir.File(Name);
    hextest::WriteFile(file, HexImageText(CodeSize, Seed));
    return UpperCase(file);
  }
  static std::vector<std::uint8_t> Image(unsigned Seed) {
    std::vector<std::uint8_t> image(CodeSize);
    for (std::size_t i = 0; i < CodeSize; ++i) image[i] = static_cast<std::uint8_t>(i * 7 + Seed * 13 + 1);
    return image;
  }
  std::vector<std::uint8_t> ChipCode() { return {Rig.Chip().Code.begin(), Rig.Chip().Code.begin() + CodeSize}; }
  std::string ChipShown() const { return CurrentChipForm ? CurrentChipForm->Caption() : "(none)"; }

  // A hand-over as the running instance sees it: the area of this test process holding the
  // text, and the registered message to the application window from another one.
  void PrepareHandOver() {
    HandOverAreaName = "quillon automation test " + std::to_string(test_support::process_id());
    AppMessageId = RegisterWindowMessageA(HandOverAreaName.c_str());
    Area = MakeHandOverArea();
    ASSERT_TRUE(Area->CreateMapping());
  }
  void Broadcast(WPARAM From = 0x4321) { PostMessageA(Application->Handle(), AppMessageId, From, 0); }
  // As a start of this program hands it over: its line, from no known folder.
  void HandOver(const std::string& Text) {
    ASSERT_TRUE(WriteHandOverText(*Area, {Text, {}, ProgramPathName()}));
    Broadcast();
  }
  // The same under a token of its own, as a start puts it into an empty area.
  std::uint64_t HandOverAsAStart(const std::string& Text) {
    TSystemClock clock;
    const std::uint64_t token = PutHandOverText(*Area, {Text, {}, ProgramPathName()}, clock, 0);
    Broadcast();
    return token;
  }
  // What that start learns of its line once the window has closed (no instance owns the single
  // instance here: the area tells it all).
  THandedLineEnd StartLearns(std::uint64_t Token) {
    TSystemClock clock;
    return WaitForHandedLine(*Area, Token, clock);
  }
  std::string AreaText() {
    auto* view = static_cast<const char*>(Area->MapView());
    const std::string text(view, strnlen(view, HandOverTextBytes));
    Area->UnmapView(const_cast<char*>(view));
    return text;
  }

  hextest::TempDir Dir;
  TMainRig Rig;
  std::unique_ptr<TShMem> Area;
};

}  // namespace

// The Read comes after the Verify and the Write: they work on the file the line names, and the
// image ends holding what the chip holds.
TEST_F(AutomationTest, AReversedCommandLineRunsInTheFixedOrder) {
  const std::string file = HexFile("image.hex", 3);
  std::fill(Rig.Chip().Code.begin(), Rig.Chip().Code.end(), 0x11);
  SavedCommandLine = "\"C:\\Q.EXE\" -Q -E -W -V -R -FC\"" + file + "\" -C$B71B00 -TON -PKV320 -O";
  std::string chipAtOptions = "?";
  OptionsWork = [&] {
    chipAtOptions = ChipShown();
    SendMessageA(Rig.Options->Handle(), WM_CLOSE, 0, 0);
  };
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, &RunOptionsWork);
  Rig.Start();
  Rig.Pump();
  KillTimer(nullptr, timer);

  EXPECT_EQ(chipAtOptions, "(none)") << "the options dialog comes before the chip";
  EXPECT_EQ(Captions(Rig.Link.Boxes), (std::vector<std::string>{"Verify Time", "Error", "Write Time", "Read Time"}))
      << "Verify, Write, Read, then Erase, which shows nothing";
  EXPECT_NE(Rig.Link.Boxes.Shown[1].Text.find("Differences found"), std::string::npos)
      << "the Verify compared the chip with the file, not with what a Read took";
  EXPECT_EQ(Rig.Main->FlashHistory.At(1), file);
  EXPECT_EQ(std::vector<std::uint8_t>(CodeBuffer.begin(), CodeBuffer.begin() + CodeSize), Image(3))
      << "the image holds what the Read found";
  EXPECT_EQ(Rig.Main->FlashHexFileName, file) << "which is the file's";
  EXPECT_EQ(ChipCode(), std::vector<std::uint8_t>(CodeSize, 0xFF)) << "the Erase came last";
  EXPECT_EQ(TargetClockMHz, 12.0);
  EXPECT_EQ(Rig.Main->ComboBox_MPUclk->Items()->Get(Rig.Main->ComboBox_MPUclk->ItemIndex()), " 12.0");
  EXPECT_FALSE(Rig.Main->Visible()) << "quit closed the window after its operations";
  EXPECT_EQ(Stored(Rig.StoredValues(), "KV SPI Clk"), "REG_DWORD 0x7");
  EXPECT_FALSE(CommandLine.bActive);
  EXPECT_FALSE(Rig.Main->ShowOperationTime);
  EXPECT_FALSE(Rig.Main->AutomationBusy);
  EXPECT_EQ(Rig.Main->Record.Failures().ExitStatus(), static_cast<int>(TRunFailure::Differences));
}

// A Read on the line of a named file: the Verify and the Write use the file, never the bytes a
// Read took from the chip. A Verify of a chip that holds another image finds the differences
// and says no SUCCESS; a Write programs the file.
TEST_F(AutomationTest, AReadOnTheLineOfAFileLeavesTheVerifyAndTheWriteTheFile) {
  const std::string file = HexFile("image.hex", 3);
  const struct {
    const char* Steps;
    std::vector<std::uint8_t> Chip;
    int Status;
  } cases[] = {
      {"-R -V", std::vector<std::uint8_t>(CodeSize, 0x5A), static_cast<int>(TRunFailure::Differences)},
      {"-V -R", std::vector<std::uint8_t>(CodeSize, 0x5A), static_cast<int>(TRunFailure::Differences)},
      {"-R -W", Image(3), 0},
      {"-R -V -W", Image(3), static_cast<int>(TRunFailure::Differences)},
  };
  Rig.Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Steps);
    Rig.Link.Boxes.Shown.clear();
    Rig.Main->Record = {};
    std::fill(Rig.Chip().Code.begin(), Rig.Chip().Code.end(), 0x5A);
    Rig.Main->TakeCommandLine("Q.EXE -F\"" + file + "\" " + c.Steps);
    PostMessageA(Rig.Main->Handle(), WM_AUTOMATION_STEP, 0, 0);
    Rig.Pump();
    const std::vector<std::string> texts = Rig.Link.Boxes.Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), VerifySuccessText), 0) << testing::PrintToString(texts);
    EXPECT_EQ(ChipCode(), c.Chip);
    EXPECT_EQ(Rig.Main->Record.Failures().ExitStatus(), c.Status);
  }
}

TEST_F(AutomationTest, ClockStepSetsTheTargetClockAndAnItemOfThatValue) {
  Rig.Start();
  const struct {
    const char* Clock;
    double Mhz;  // -1: unchanged
    const char* Item;
  } cases[] = {
      {"11059200", 11.0592, " 11.0592"},
      {"0XB71B00", 12.0, " 12.0"},
      {"7372800", 7.3728, " 12.0"},
      {"ABC", -1, " 12.0"},
      {"0", -1, " 12.0"},
      {"4294967296", -1, " 12.0"},
  };
  for (const auto& c : cases) {
    TargetClockMHz = -1;
    Rig.Main->TakeCommandLine(std::string("Q.EXE -C") + c.Clock);
    PostMessageA(Rig.Main->Handle(), WM_AUTOMATION_STEP, 0, 0);
    Rig.Pump();
    EXPECT_EQ(TargetClockMHz, c.Mhz) << c.Clock;
    EXPECT_EQ(Rig.Main->ComboBox_MPUclk->Items()->Get(Rig.Main->ComboBox_MPUclk->ItemIndex()), c.Item) << c.Clock;
    EXPECT_FALSE(CommandLine.bActive) << c.Clock;
  }
}

TEST_F(AutomationTest, QuitClosesOnlyAfterAnOperation) {
  Rig.Start();
  Rig.Main->TakeCommandLine("Q.EXE -Q");
  PostMessageA(Rig.Main->Handle(), WM_AUTOMATION_STEP, 0, 0);
  Rig.Pump();
  EXPECT_TRUE(Rig.Main->Visible());
  EXPECT_FALSE(CommandLine.bQUIT);
  Rig.Main->TakeCommandLine("Q.EXE -Q -E");
  PostMessageA(Rig.Main->Handle(), WM_AUTOMATION_STEP, 0, 0);
  Rig.Pump();
  EXPECT_FALSE(Rig.Main->Visible());
}

// A load step that does not read its file without errors drops the Verify and the Write and
// says so after the reader's box, naming the file the reader's box does not: a file with
// errors, one gone between the parse and its step,
// and one another program holds sharing nothing (its fault shown as any step's).
TEST_F(AutomationTest, AFailedLoadDropsTheVerifyAndTheWrite) {
  Rig.Start();
  const std::vector<std::uint8_t> before = ChipCode();
  const std::string bad = UpperCase(Dir.File("bad.hex"));
  hextest::WriteFile(bad, ":10000000zz\r\n");
  const std::string gone = HexFile("gone.hex", 5);
  const std::string held = HexFile("held.hex", 6);
  for (const std::string& file : {bad, gone, held}) {
    Rig.Link.Boxes.Shown.clear();
    Rig.Main->TakeCommandLine("Q.EXE -W -V -F\"" + file + "\"");
    ASSERT_TRUE(CommandLine.bWRITE && CommandLine.bVERIFY);
    if (file == gone) std::filesystem::remove(gone);
    const HANDLE holder = file == held ? CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)
                                       : INVALID_HANDLE_VALUE;
    PostMessageA(Rig.Main->Handle(), WM_AUTOMATION_STEP, 0, 0);
    Rig.Pump();
    if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
    const std::vector<std::string> texts = Rig.Link.Boxes.Texts();
    ASSERT_EQ(texts.size(), 2u) << file << ": " << testing::PrintToString(texts);
    EXPECT_EQ(Rig.Link.Boxes.Shown[1].Caption, "Attention!");
    EXPECT_EQ(texts[1], "Verify and Write not performed: a HEX file was not loaded.\r\n" + file) << file;
    EXPECT_FALSE(Rig.Main->OperationDone) << file;
  }
  EXPECT_EQ(ChipCode(), before);
}

// A line that names no file works on the current ones: one the reader refused by hand is not
// verified, and the run, which did not do what it was asked, ends at its quit.
TEST_F(AutomationTest, ARunRefusesToVerifyAFileRefusedBeforeAndEnds) {
  Rig.StoreInteger("Auto HEX Reload", 0);
  Rig.Start();
  Rig.Main->LoadFlashFile(HexFile("good.hex", 1));
  const std::string bad = UpperCase(Dir.File("bad.hex"));
  hextest::WriteFile(bad, ":10000000zz\r\n");
  Rig.Main->LoadFlashFile(bad);
  const std::vector<std::uint8_t> before = ChipCode();
  Rig.Link.Boxes.Shown.clear();
  Rig.Main->TakeCommandLine("Q.EXE -V -Q");
  PostMessageA(Rig.Main->Handle(), WM_AUTOMATION_STEP, 0, 0);
  Rig.Pump();
  EXPECT_EQ(Rig.Link.Boxes.Texts(),
            std::vector<std::string>{"Verify not performed: the current HEX file was not loaded.\r\n" + bad});
  EXPECT_FALSE(Rig.Main->Visible()) << "the run ended";
  EXPECT_EQ(Rig.Main->Record.Failures().ExitStatus(), static_cast<int>(TRunFailure::FileNotLoaded));
  EXPECT_EQ(ChipCode(), before);
}

// A named file that is not there or is refused never lets anything be verified or written:
// not the image from before, and not the newest history file automatic reload would take.
// The run says what it did not do, ends at its quit and leaves the chip as it was (but for an
// Erase asked for, which needs no file), and its status says a file was not loaded.
// The file: not there, a folder, a file of the text given; or a good image named without
// quotes, or in quotes after a blank.
enum class TNamed { Missing, Folder, Text, Unquoted, AfterBlank };

struct TUndoneRun {
  const char* Name;
  const char* Switch;  // -F, -FD
  TNamed Kind;
  const char* Text;   // the file's contents when it is a file
  const char* Steps;  // the other switches
  bool Reload;        // automatic reload on, with good files newest in both histories
  std::vector<std::pair<const char*, std::string>> Boxes;  // caption, text; "%F" the file
  bool Erased = false;
};

void PrintTo(const TUndoneRun& Run, std::ostream* Out) { *Out << Run.Name; }

class UnattendedRunTest : public AutomationTest, public testing::WithParamInterface<TUndoneRun> {};

TEST_P(UnattendedRunTest, DoesNothingWithTheImagesTellsWhatItDidNotDoAndEnds) {
  const TUndoneRun& c = GetParam();
  const std::string file = UpperCase(Dir.File(std::string(c.Name) + ".hex"));
  if (c.Kind == TNamed::Folder) std::filesystem::create_directory(file);
  if (c.Kind == TNamed::Text) hextest::WriteFile(file, c.Text);
  if (c.Kind == TNamed::Unquoted || c.Kind == TNamed::AfterBlank) hextest::WriteFile(file, HexImageText(CodeSize, 7));
  Rig.StoreInteger("Auto HEX Reload", c.Reload);
  Rig.StoreString("LastFile F1", HexFile("newest.hex", 8));
  Rig.StoreString("LastFile E1", HexFile("newest.ihex", 9));
  std::fill(Rig.Chip().Code.begin(), Rig.Chip().Code.end(), 0x5A);
  const std::string named = c.Kind == TNamed::Unquoted     ? c.Switch + file
                            : c.Kind == TNamed::AfterBlank ? c.Switch + (" \"" + file + "\"")
                                                           : c.Switch + ("\"" + file + "\"");
  SavedCommandLine = "\"C:\\Q.EXE\" " + named + " " + c.Steps + " -Q";
  Rig.Start();
  Rig.Pump();
  std::vector<std::pair<std::string, std::string>> want, got;
  for (const auto& [caption, text] : c.Boxes) want.emplace_back(caption, WithFile(text, file));
  for (const auto& box : Rig.Link.Boxes.Shown) got.emplace_back(box.Caption, box.Text);
  EXPECT_EQ(got, want) << SavedCommandLine;
  EXPECT_FALSE(Rig.Main->Visible()) << "the run ended";
  EXPECT_EQ(ChipCode(), std::vector<std::uint8_t>(CodeSize, c.Erased ? 0xFF : 0x5A));
  // A name after a blank is also a word that is no switch.
  const TRunFailures failures = c.Kind == TNamed::AfterBlank
                                    ? TRunFailures{TRunFailure::FileNotLoaded, TRunFailure::OperationNotDone}
                                    : TRunFailures{TRunFailure::FileNotLoaded};
  EXPECT_EQ(Rig.Main->Record.Failures(), failures);
}

const char* const NoEndRecord = ":020000040000FA\r\n:0400100001020304E2\r\n";
const char* const BadChecksum = ":020000040000FA\r\n:0400100001020304E3\r\n:00000001FF\r\n";
const std::string NotFound = "%F\r\nFile not found !\r\n\r\n";
const std::string AFolder = "%F\r\nThis is a folder, not a file !\r\n\r\n";
const std::string NotLoaded = " not performed: a HEX file was not loaded.";
const std::string NotQuoted = "\r\nNo HEX file name in double quotes follows the switch !\r\n\r\n";
const std::string WordAfterBlank =
    "Unknown switch specified!\r\n\"%F\"\r\nA word after a blank is no switch: each switch begins with - or /.\r\n";
const std::string WordHeld = " not performed: the command line holds a word that is no switch.";

INSTANTIATE_TEST_SUITE_P(
    Files, UnattendedRunTest,
    testing::Values(
        TUndoneRun{"MissingWrite",
                   "-F",
                   TNamed::Missing,
                   nullptr,
                   "-W",
                   true,
                   {{"Attention!", NotFound + "Write" + NotLoaded}}},
        TUndoneRun{"MissingVerify",
                   "-F",
                   TNamed::Missing,
                   nullptr,
                   "-V",
                   true,
                   {{"Attention!", NotFound + "Verify" + NotLoaded}}},
        TUndoneRun{"MissingReadVerifyWrite",
                   "-FC",
                   TNamed::Missing,
                   nullptr,
                   "-R -V -W",
                   false,
                   {{"Attention!", NotFound + "Verify and Write" + NotLoaded}}},
        TUndoneRun{"MissingEeprom",
                   "-FD",
                   TNamed::Missing,
                   nullptr,
                   "-V -W",
                   true,
                   {{"Attention!", NotFound + "Verify and Write" + NotLoaded}}},
        TUndoneRun{"MissingWriteErase",
                   "-F",
                   TNamed::Missing,
                   nullptr,
                   "-W -E",
                   true,
                   {{"Attention!", NotFound + "Write" + NotLoaded}},
                   true},
        TUndoneRun{
            "FolderWrite", "-F", TNamed::Folder, nullptr, "-W", true, {{"Attention!", AFolder + "Write" + NotLoaded}}},
        TUndoneRun{"FolderEepromVerify",
                   "-FD",
                   TNamed::Folder,
                   nullptr,
                   "-V",
                   false,
                   {{"Attention!", AFolder + "Verify" + NotLoaded}}},
        TUndoneRun{"EmptyWrite",
                   "-F",
                   TNamed::Text,
                   "",
                   "-W",
                   false,
                   {{"Error", "%F\r\nError at line 0\r\nFile holds no records!"},
                    {"Attention!", "Write" + NotLoaded + "\r\n%F"}}},
        TUndoneRun{"CutVerify",
                   "-F",
                   TNamed::Text,
                   NoEndRecord,
                   "-V",
                   true,
                   {{"Error", "%F\r\nError at line 3\r\nEnd of file record missing!"},
                    {"Attention!", "Verify" + NotLoaded + "\r\n%F"}}},
        TUndoneRun{"BadChecksumVerifyWrite",
                   "-F",
                   TNamed::Text,
                   BadChecksum,
                   "-V -W -R",
                   true,
                   {{"Error", "%F\r\nError at line 2\r\nChecksum error!"},
                    {"Attention!", "Verify and Write" + NotLoaded + "\r\n%F"}}},
        TUndoneRun{
            "BadChecksumEepromVerify",
            "-FD",
            TNamed::Text,
            BadChecksum,
            "-V",
            false,
            {{"Error", "%F\r\nError at line 2\r\nChecksum error!"}, {"Attention!", "Verify" + NotLoaded + "\r\n%F"}}},
        TUndoneRun{"UnquotedWrite",
                   "-F",
                   TNamed::Unquoted,
                   nullptr,
                   "-W",
                   true,
                   {{"Attention!", "-F%F" + NotQuoted + "Write" + NotLoaded}}},
        TUndoneRun{"UnquotedEepromVerifyWrite",
                   "-FD",
                   TNamed::Unquoted,
                   nullptr,
                   "-V -W",
                   true,
                   {{"Attention!", "-FD%F" + NotQuoted + "Verify and Write" + NotLoaded}}},
        TUndoneRun{"UnquotedWriteErase",
                   "-FC",
                   TNamed::Unquoted,
                   nullptr,
                   "-W -E",
                   false,
                   {{"Attention!", "-FC%F" + NotQuoted + "Write" + NotLoaded}},
                   true},
        TUndoneRun{"AfterABlankWrite",
                   "-F",
                   TNamed::AfterBlank,
                   nullptr,
                   "-W",
                   true,
                   {{"Attention!", "-F" + NotQuoted + WordAfterBlank + "Write" + WordHeld}}},
        TUndoneRun{"AfterABlankVerify",
                   "-FD",
                   TNamed::AfterBlank,
                   nullptr,
                   "-V",
                   true,
                   {{"Attention!", "-FD" + NotQuoted + WordAfterBlank + "Verify" + WordHeld}}},
        TUndoneRun{"BadChecksumErase",
                   "-F",
                   TNamed::Text,
                   BadChecksum,
                   "-E",
                   false,
                   {{"Error", "%F\r\nError at line 2\r\nChecksum error!"}},
                   true}),
    [](const auto& info) { return std::string(info.param.Name); });

// A line that cannot do what it asks says so in one box and ends at its quit, even with no
// operation run, so an unattended run ends; a switch the program does not know, before or after
// the quit, lets no device operation run. Nothing is written.
struct TEndedRun {
  const char* Name;
  const char* Switches;  // "%F": a good file in quotes
  const char* Told;      // the start of the box's text
  int Status;
};

void PrintTo(const TEndedRun& Run, std::ostream* Out) { *Out << Run.Name; }

class EndedRunTest : public AutomationTest, public testing::WithParamInterface<TEndedRun> {};

TEST_P(EndedRunTest, TellsWhatItDoesNotDoAndEndsAtItsQuit) {
  const TEndedRun& c = GetParam();
  const std::string switches = WithFile(c.Switches, "\"" + HexFile("image.hex", 3) + "\"");
  Rig.StoreInteger("Auto HEX Reload", 0);
  std::fill(Rig.Chip().Code.begin(), Rig.Chip().Code.end(), 0x5A);
  SavedCommandLine = "\"C:\\Q.EXE\" " + switches;
  Rig.Start();
  Rig.Pump();
  const std::vector<std::string> texts = Rig.Link.Boxes.Texts();
  ASSERT_EQ(texts.size(), 1u) << testing::PrintToString(texts);
  EXPECT_EQ(texts[0].rfind(c.Told, 0), 0u) << texts[0];
  EXPECT_FALSE(Rig.Main->Visible()) << "the run ended";
  EXPECT_EQ(ChipCode(), std::vector<std::uint8_t>(CodeSize, 0x5A)) << "nothing written";
  EXPECT_EQ(Rig.Main->Record.Failures().ExitStatus(), c.Status);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, EndedRunTest,
    testing::Values(TEndedRun{"AWriteWithNoFile", "-W -Q", "Write not performed: no HEX file to load.", 1},
                    TEndedRun{"AVerifyWithNoFile", "-V -Q", "Verify not performed: no HEX file to load.", 1},
                    TEndedRun{"AnUnknownSwitchBeforeTheQuit", "-X -Q", "Unknown switch specified!\r\n-X", 2},
                    TEndedRun{"TwoLettersBeforeTheQuit", "-VV -Q", "Unknown switch specified!\r\n-VV", 2},
                    TEndedRun{"AWriteAndAQuitInOne", "-F%F -WQ -Q", "Unknown switch specified!\r\n-WQ", 2},
                    TEndedRun{"AnUnknownSwitchWithAWrite", "-F%F -X -W -Q",
                              "Unknown switch specified!\r\n-X\r\nWrite not performed", 2},
                    TEndedRun{"AQuitSpelledOutAfterTheQuit", "-F%F -W -Q -QUIT",
                              "Unknown switch specified!\r\n-QUIT\r\nWrite not performed", 2},
                    // A word after a blank is no switch: whatever it spells, nothing of it runs.
                    TEndedRun{"AnEraseAsAWordAfterTheVerify", "-F%F -V -Q E", "Unknown switch specified!\r\nE\r\n", 2},
                    TEndedRun{"AnEraseAsAWordAfterARead", "-R -Q E", "Unknown switch specified!\r\nE\r\n", 2},
                    TEndedRun{"AWriteAsAWordAfterTheVerify", "-F%F -V -Q W", "Unknown switch specified!\r\nW\r\n", 2},
                    TEndedRun{"AWriteAsAWordBeforeTheQuit", "-F%F W -Q", "Unknown switch specified!\r\nW\r\n", 2},
                    TEndedRun{"AChipAsAWordAfterTheWrite", "-F%F -W -Q PKV350",
                              "Unknown switch specified!\r\nPKV350\r\n", 2}),
    [](const auto& info) { return std::string(info.param.Name); });

// A file the line does not name, taken from the history by automatic reload, is the run's
// failure only where a step uses it: a DATA file remembered from a chip with DATA is nothing
// to a Read of a chip without; a CODE file partly beyond the chip counts for a Verify of it.
TEST_F(AutomationTest, ARememberedFileCountsOnlyWhereAStepUsesIt) {
  Rig.Start();
  const std::string data = UpperCase(Dir.File("data.hex"));
  hextest::WriteFile(data, FormatDataHex(std::vector<std::uint8_t>(16, 0x42)));
  const std::string big = UpperCase(Dir.File("big.hex"));
  hextest::WriteFile(big, HexImageText(2 * CodeSize, 3));
  const std::vector<std::uint8_t> image = Image(3);
  std::copy(image.begin(), image.end(), Rig.Chip().Code.begin());
  const struct {
    const char* Name;
    std::string Flash;  // the histories' newest
    const char* Line;
    int Status;
  } cases[] = {
      {"a Read, the DATA file on a chip without DATA", "", "-PKV320 -R", 0},
      {"a Read, the CODE file partly beyond the chip", big, "-R", 0},
      {"a Verify of the CODE file partly beyond the chip", big, "-V", static_cast<int>(TRunFailure::DataBeyondChip)},
      {"a Write of it", big, "-W", static_cast<int>(TRunFailure::DataBeyondChip)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Rig.Main->EepromHistory.MoveToTop(data);
    if (!c.Flash.empty()) Rig.Main->FlashHistory.MoveToTop(c.Flash);
    Rig.Link.Boxes.Shown.clear();
    Rig.Main->Record = {};
    Rig.Main->TakeCommandLine(std::string("Q.EXE ") + c.Line);
    PostMessageA(Rig.Main->Handle(), WM_AUTOMATION_STEP, 0, 0);
    Rig.Pump();
    const std::vector<std::string> texts = Rig.Link.Boxes.Texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.find("lies beyond") != std::string::npos; }))
        << "the load still tells it: " << testing::PrintToString(texts);
    EXPECT_EQ(Rig.Main->Record.Failures().ExitStatus(), c.Status);
  }
}

// Every step asked for done, none found a difference: 0. Otherwise each kind of failure its
// value, and a run that meets several kinds their sum: differences found, an operation that did
// not reach the chip or was not performed on a chip not in the list, a file not loaded, data of
// the file beyond the chip.
struct TRunStatus {
  const char* Name;
  const char* Steps;  // "%M": a file that is not there
  bool ChipHoldsTheFile;
  bool Plugged;
  int Status;
  std::size_t FileSize = CodeSize;  // more than the chip's CODE: data beyond it
};

void PrintTo(const TRunStatus& Run, std::ostream* Out) { *Out << Run.Name; }

class RunStatusTest : public AutomationTest, public testing::WithParamInterface<TRunStatus> {};

TEST_P(RunStatusTest, SaysWhatFailed) {
  const TRunStatus& c = GetParam();
  const std::string file = UpperCase(Dir.File("image.hex"));
  hextest::WriteFile(file, HexImageText(c.FileSize, 3));
  std::fill(Rig.Chip().Code.begin(), Rig.Chip().Code.end(), 0x5A);
  const std::vector<std::uint8_t> image = Image(3);
  if (c.ChipHoldsTheFile) std::copy(image.begin(), image.end(), Rig.Chip().Code.begin());
  if (!c.Plugged) Rig.Link.Driver.Unplug(ProgrammerPath);
  for (const char* off : {"Verify ALL", "Verify LOCK", "Verify FUSE"}) Rig.StoreInteger(off, 0);  // CODE and DATA
  std::string steps = c.Steps;
  if (const std::size_t at = steps.find("%M"); at != std::string::npos) steps.replace(at, 2, Dir.File("none.ihex"));
  SavedCommandLine = "\"C:\\Q.EXE\" -F\"" + file + "\" " + steps + " -Q";
  Rig.Start();
  Rig.Pump();
  EXPECT_FALSE(Rig.Main->Visible()) << "the run ended";
  EXPECT_EQ(Rig.Main->Record.Failures().ExitStatus(), c.Status) << testing::PrintToString(Rig.Link.Boxes.Texts());
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RunStatusTest,
    testing::Values(
        TRunStatus{"VerifiedWrittenAndRead", "-R -V -W", true, true, 0},
        TRunStatus{"WrittenAndRead", "-W -R", false, true, 0}, TRunStatus{"DifferencesFound", "-V", false, true, 4},
        TRunStatus{"NoProgrammer", "-W", false, false, 2}, TRunStatus{"NoProgrammerToVerify", "-V -E", true, false, 2},
        TRunStatus{"UnknownChip", "-PKV999 -V -W -E", true, true, 2},
        TRunStatus{"PartlyWritten", "-W", false, true, 32, 2 * CodeSize},
        TRunStatus{"PartlyVerifiedWithDifferences", "-V", false, true, 36, 2 * CodeSize},
        TRunStatus{"MissingEepromFileAndNoProgrammerToErase", "-FD\"%M\" -E", false, false, 3},
        TRunStatus{"UnquotedEepromNameDropsTheVerify", "-FD%M -R -V", false, true, 1},
        TRunStatus{"PartlyMissingEepromAndNoProgrammerToRead", "-FD\"%M\" -R", false, false, 35, 2 * CodeSize},
        TRunStatus{"UnknownChipPartlyAndMissingEeprom", "-PKV999 -FD\"%M\" -W", true, true, 35, 2 * CodeSize}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(AutomationTest, AFaultInAStepIsShownAndTheRunGoesOn) {
  Rig.Start();
  std::fill(Rig.Chip().Code.begin(), Rig.Chip().Code.end(), 0x00);
  bool thrown = false;
  Rig.Link.Driver.OnReplyCall = [&] {
    if (!std::exchange(thrown, true)) throw std::runtime_error("driver fault");
  };
  Rig.Main->TakeCommandLine("Q.EXE -R -E");
  PostMessageA(Rig.Main->Handle(), WM_AUTOMATION_STEP, 0, 0);
  Rig.Pump();
  Rig.Link.Driver.OnReplyCall = nullptr;
  EXPECT_EQ(Rig.Link.Boxes.Texts(), std::vector<std::string>{"driver fault."});
  EXPECT_FALSE(Rig.Main->AutomationBusy);
  EXPECT_EQ(ChipCode(), std::vector<std::uint8_t>(CodeSize, 0xFF)) << "the Erase after it ran";
  EXPECT_FALSE(CommandLine.bActive);
}

TEST_F(AutomationTest, AltKeysRunTheirOperationAsAStepAndWaitForARunningOne) {
  Rig.Start();
  std::fill(Rig.Chip().Code.begin(), Rig.Chip().Code.end(), 0x5A);
  Rig.PressKey('R', TShiftState{ssAlt});
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
  EXPECT_EQ(CodeBuffer[0], 0x5A) << "Alt+R read the chip";
  EXPECT_FALSE(CommandLine.bActive);

  // Alt+E during a Read started by its button: the Erase follows the Read.
  std::fill(Rig.Chip().Code.begin(), Rig.Chip().Code.end(), 0x3C);
  int replies = 0;
  Rig.Link.Driver.OnReplyCall = [&] {
    if (++replies == 5) Rig.PressKey('E', TShiftState{ssAlt});
  };
  TMainRig::Click(Rig.Main->SpeedButton_RD);
  Rig.Link.Driver.OnReplyCall = nullptr;
  EXPECT_EQ(CodeBuffer[0], 0x3C) << "the Read ran to its end";
  Rig.Pump();
  EXPECT_EQ(ChipCode(), std::vector<std::uint8_t>(CodeSize, 0xFF)) << "the Erase waited, then ran";
}

TEST_F(AutomationTest, TheReceiverTakesAHandedOverLineOnceAndRunsIt) {
  PrepareHandOver();
  Rig.Start();
  TMainRig::StartSupportLibrary();
  const std::unique_ptr<TForm_About> about(TCustomForm::Create<TForm_About>(Application));
  const std::unique_ptr<TForm_Changes> changes(TCustomForm::Create<TForm_Changes>(Application));
  TForm other(nullptr);
  for (TCustomForm* form : {static_cast<TCustomForm*>(about.get()), static_cast<TCustomForm*>(changes.get()),
                            static_cast<TCustomForm*>(&other)})
    form->Show();

  HandOver("\"C:\\Q.EXE\" -PKV330");
  Rig.Pump();
  EXPECT_EQ(ReceivedCommandLine, "\"C:\\Q.EXE\" -PKV330");
  EXPECT_EQ(AreaText(), "") << "taken once";
  EXPECT_EQ(ChipShown(), "KV330");
  EXPECT_FALSE(about->Visible());
  EXPECT_FALSE(changes->Visible());
  EXPECT_TRUE(other.Visible()) << "only the about and version-history windows close";

  // Its own broadcast at start-up, and the message to another window, are left alone.
  ASSERT_TRUE(WriteHandOverText(*Area, {"\"C:\\Q.EXE\" -PKV340"}));
  Broadcast(reinterpret_cast<WPARAM>(Application->Handle()));
  PostMessageA(Rig.Main->Handle(), AppMessageId, 0x4321, 0);
  Rig.Pump();
  EXPECT_EQ(AreaText(), "\"C:\\Q.EXE\" -PKV340");
  EXPECT_EQ(ChipShown(), "KV330");

  // A broadcast whose text has been taken already runs nothing.
  EXPECT_EQ(TakeHandOverText(), "\"C:\\Q.EXE\" -PKV340");
  Broadcast();
  Rig.Pump();
  EXPECT_EQ(ReceivedCommandLine, "");
  EXPECT_FALSE(CommandLine.bActive);
  EXPECT_EQ(ChipShown(), "KV330");
}

TEST_F(AutomationTest, AHandOverBeforeTheOwnLineIsParsedRunsAfterTheOwnRun) {
  PrepareHandOver();
  std::fill(Rig.Chip().Code.begin(), Rig.Chip().Code.end(), 0x00);
  SavedCommandLine = "\"C:\\Q.EXE\" -PKV320 -E";
  HandOver("\"C:\\Q.EXE\" -PKV330");  // queued before the window's first activation
  Rig.Start();
  Rig.Pump();
  EXPECT_EQ(ChipCode(), std::vector<std::uint8_t>(CodeSize, 0xFF)) << "the own run erased the KV320";
  EXPECT_EQ(ChipShown(), "KV330") << "then the handed-over line ran";
}

TEST_F(AutomationTest, AHandOverDuringAnOperationRunsAfterIt) {
  PrepareHandOver();
  Rig.Start();
  const std::string file = HexFile("image.hex", 4);
  Rig.Main->LoadFlashFile(file);
  int replies = 0;
  std::vector<std::string> chips;
  Rig.Link.Driver.OnReplyCall = [&] {
    ++replies;
    if (replies == 10) HandOver("\"C:\\Q.EXE\" -PKV330");
    if (replies > 10) chips.push_back(ChipShown());
  };
  TMainRig::Click(Rig.Main->SpeedButton_WR);
  Rig.Link.Driver.OnReplyCall = nullptr;
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
  EXPECT_EQ(ChipCode(), Image(4));
  ASSERT_FALSE(chips.empty());
  EXPECT_TRUE(std::all_of(chips.begin(), chips.end(), [](const std::string& c) { return c == "KV320"; }))
      << "the form stayed under the Write";
  Rig.Pump();
  EXPECT_EQ(ChipShown(), "KV330");
}

// The broadcast of a later start taken by the loop of a system dialog or box (not the
// application's, so not by its events) is not lost: it waits until that window has closed,
// and then runs.
TEST_F(AutomationTest, AHandOverDuringASystemDialogOrBoxRunsOnceItHasClosed) {
  const std::string vanished = HexFile("vanished.hex", 4);
  const struct {
    const char* Name;
    std::function<void()> ShowWindow;
  } cases[] = {
      {"the save dialog", [this] { Rig.ChooseMenuItem("MenuItem_SaveHEX"); }},
      {"the box of a history file gone",
       [&] {
         Rig.Main->LoadFlashFile(vanished);
         std::filesystem::remove(vanished);
         Rig.ChooseMenuItem("MenuItem_HistF1");
       }},
  };
  PrepareHandOver();
  Rig.Start();
  TOpenDialog::ExecuteHandler = nullptr;  // the system's dialogs and boxes, with their own loops
  TMessageBoxes* const captured = SetMessageBoxes(nullptr);
  const TScopeGuard capturedAgain([captured] { SetMessageBoxes(captured); });
  // The line names its file: the history's newest, gone, would be told in a box of its own.
  const std::string line = "\"C:\\Q.EXE\" -PKV330 -F\"" + HexFile("named.hex", 5) + "\"";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Rig.ChooseChip(0);
    ReceivedCommandLine.clear();
    ModalWork = {[&] { HandOver(line); }, &CloseSystemDialog};
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, &RunModalWork);
    c.ShowWindow();
    KillTimer(nullptr, timer);
    EXPECT_TRUE(ModalWork.empty()) << "the window was shown and closed";
    EXPECT_EQ(ReceivedCommandLine, line) << "taken by the window's loop";
    EXPECT_FALSE(CommandLine.bActive) << "not run while the window was up";
    EXPECT_EQ(ChipShown(), "KV320");
    Rig.Pump();
    EXPECT_EQ(ChipShown(), "KV330") << "run once it had closed";
  }
}

// A later start that hands over while the running instance takes an earlier hand-over (it
// lets messages run as it comes to the front) is not parsed inside it, where it would take
// the earlier line's place: the earlier line runs (its chip is chosen), then the later one
// (no chip named, so the chip stays).
TEST_F(AutomationTest, AHandOverWhileAnotherIsTakenRunsAfterIt) {
  class TLaterStart final : public TForegroundPort {
   public:
    explicit TLaterStart(std::function<void()> HandOver) : handOver_(std::move(HandOver)) {}
    bool IsIconic(HWND) override {
      if (const auto handOver = std::exchange(handOver_, nullptr)) handOver();
      return false;
    }
    void Restore(HWND) override {}
    HWND ForegroundWindow() override { return Form_MAIN->Handle(); }
    DWORD ThreadOf(HWND) override { return 0; }
    bool AttachInput(DWORD, DWORD, bool) override { return true; }
    void BringToTop(HWND) override {}
    void SetForeground(HWND) override {}
    DWORD LockTimeOut() override { return 0; }
    void SetLockTimeOut(DWORD) override {}

   private:
    std::function<void()> handOver_;
  } later([this] { HandOver("\"C:\\Q.EXE\""); });
  PrepareHandOver();
  Rig.Start();
  TForegroundPort* const system = SetForegroundPort(&later);
  const TScopeGuard systemAgain([system] { SetForegroundPort(system); });
  HandOver("\"C:\\Q.EXE\" -PKV330");
  Rig.Pump();
  EXPECT_EQ(ReceivedCommandLine, "\"C:\\Q.EXE\"");
  EXPECT_EQ(ChipShown(), "KV330") << "the earlier line ran";
}

// A later start's line that comes while the chip the user chose is put in place (the old form's
// close lets messages run, and no form is in place) waits for the choice: it is read once the
// chosen chip's form is in place, its box about the clock showing over it, and its Erase then
// runs on that chip.
TEST_F(AutomationTest, AHandOverWhileAChipIsPutInPlaceIsTakenAfterTheChoice) {
  PrepareHandOver();
  Rig.Start();
  Rig.Programmer().Firmware.Chip = MakeSimChip("KV330");
  std::fill(Rig.Chip().Code.begin(), Rig.Chip().Code.end(), 0x00);
  const std::string line = "\"C:\\Q.EXE\" -C0 -E";
  std::string shownAtItsBox = "(no box)";
  TWaitingBoxes waiting("Invalid clock", [&] { shownAtItsBox = ChipShown(); });
  HandOver(line);  // its broadcast waits in the queue until the choice lets messages run
  TMainRig::SelectItem(Rig.Main->ComboBox_MPU, 1);
  ASSERT_EQ(ReceivedCommandLine, line) << "it came during the choice";
  Rig.Pump();
  EXPECT_EQ(shownAtItsBox, "KV330") << "read once the chosen chip's form was in place";
  EXPECT_EQ(ChipCode(), std::vector<std::uint8_t>(CodeSize, 0xFF)) << "its Erase ran, on the chosen chip";
  EXPECT_FALSE(CommandLine.bActive);
}

// Once the close is agreed to (here during a Write, which the window waits for), a later
// start's broadcast takes nothing: its line stays in the area for its start, which takes it back
// and waits for this instance's end; it never runs here.
TEST_F(AutomationTest, ALineHandedOverOnceTheCloseIsAgreedIsLeftInTheArea) {
  PrepareHandOver();
  Rig.Start();
  Rig.Main->LoadFlashFile(HexFile("image.hex", 6));
  Rig.Link.Boxes.Answer = IDYES;
  const std::string line = "\"C:\\Q.EXE\" -PKV330";
  int replies = 0;
  Rig.Link.Driver.OnReplyCall = [&] {
    if (++replies != 10) return;
    PostMessageA(Rig.Main->Handle(), WM_CLOSE, 0, 0);
    HandOver(line);
  };
  TMainRig::Click(Rig.Main->SpeedButton_WR);
  Rig.Link.Driver.OnReplyCall = nullptr;
  Rig.Pump();
  EXPECT_FALSE(Rig.Main->Visible());
  EXPECT_EQ(AreaText(), line) << "left for its start";
  EXPECT_EQ(ReceivedCommandLine, "");
  EXPECT_EQ(ChipShown(), "KV320");
  EXPECT_TRUE(InstanceClosing(*Area)) << "the start sees the instance closing";
}

TEST_F(AutomationTest, ClosingWithTheProgrammerOpenAsksAndNoKeepsTheWriteGoing) {
  Rig.Start();
  Rig.Main->LoadFlashFile(HexFile("image.hex", 6));
  Rig.Link.Boxes.Answer = IDNO;
  int replies = 0;
  Rig.Link.Driver.OnReplyCall = [&] {
    if (++replies == 10) PostMessageA(Rig.Main->Handle(), WM_CLOSE, 0, 0);
  };
  TMainRig::Click(Rig.Main->SpeedButton_WR);
  Rig.Link.Driver.OnReplyCall = nullptr;
  Rig.Pump();
  ASSERT_EQ(Rig.Link.Boxes.Shown.size(), 1u);
  const auto& box = Rig.Link.Boxes.Shown[0];
  EXPECT_EQ(box.Text, "Program have open handles to Device!\r\nTerminate anyway?");
  EXPECT_EQ(box.Caption, "Attention!");
  EXPECT_EQ(box.Flags, static_cast<unsigned>(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2 | MB_TOPMOST));
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
  EXPECT_EQ(ChipCode(), Image(6));
  EXPECT_TRUE(Rig.Main->Visible());
  EXPECT_FALSE(Rig.Main->ChipList.empty());
  EXPECT_EQ(Stored(Rig.StoredValues(), "KV Index"), "") << "nothing stored";

  // No programmer open: nothing asked.
  Rig.Link.Boxes.Shown.clear();
  Rig.Main->Close();
  EXPECT_TRUE(Rig.Link.Boxes.Shown.empty());
  EXPECT_FALSE(Rig.Main->Visible());
}

TEST_F(AutomationTest, YesAbortsTheWriteAndTheWindowClosesAfterItReturned) {
  Rig.Start();
  TMainRig::SelectItem(Rig.Main->ComboBox_MPUclk, 9);
  Rig.Main->LoadFlashFile(HexFile("image.hex", 7));
  Rig.Link.Boxes.Answer = IDYES;
  int replies = 0;
  std::vector<std::size_t> chipListDuring;
  Rig.Link.Driver.OnReplyCall = [&] {
    if (++replies == 10) PostMessageA(Rig.Main->Handle(), WM_CLOSE, 0, 0);
    if (replies > 10) chipListDuring.push_back(Rig.Main->ChipList.size());
  };
  TMainRig::Click(Rig.Main->SpeedButton_WR);
  Rig.Link.Driver.OnReplyCall = nullptr;
  EXPECT_NE(ChipCode(), Image(7)) << "the Write did not run to its end";
  ASSERT_FALSE(chipListDuring.empty());
  EXPECT_TRUE(std::all_of(chipListDuring.begin(), chipListDuring.end(), [](std::size_t n) { return n == 15; }))
      << "the chip list stays while the Write runs";
  EXPECT_TRUE(Rig.Main->Visible()) << "not closed inside the Write";

  Rig.Pump();
  EXPECT_FALSE(Rig.Main->Visible());
  EXPECT_TRUE(Rig.Main->ChipList.empty());
  EXPECT_FALSE(Rig.Main->Initialized);
  EXPECT_FALSE(Rig.Main->ComboBox_MPU->OnDrawItem) << "nothing is drawn from the released list";
  EXPECT_EQ(Rig.Link.Boxes.Shown.size(), 1u) << "asked once";
  const auto stored = Rig.StoredValues();
  EXPECT_EQ(Stored(stored, "KV Index"), "REG_DWORD 0x0");
  EXPECT_EQ(Stored(stored, "KV SPI Clk"), "REG_DWORD 0x9");
}

// A chip the line names that is not in the list: the box says so, and nothing is written into
// the chip the window shows; the run ends, and its status says an operation did not run.
TEST_F(AutomationTest, AChipNotInTheListLetsNoOperationRunOnTheChipShown) {
  const std::string file = HexFile("image.hex", 3);
  std::fill(Rig.Chip().Code.begin(), Rig.Chip().Code.end(), 0x5A);
  SavedCommandLine = "\"C:\\Q.EXE\" -PKV999 -F\"" + file + "\" -W -Q";
  Rig.Start();
  Rig.Pump();
  EXPECT_EQ(Rig.Link.Boxes.Texts(),
            std::vector<std::string>{"Unknown MCU specified!\r\nWrite not performed: KV999 is not in the chip list."});
  EXPECT_EQ(ChipShown(), "KV320") << "the chip selected stays";
  EXPECT_EQ(ChipCode(), std::vector<std::uint8_t>(CodeSize, 0x5A)) << "nothing written";
  EXPECT_FALSE(Rig.Main->OperationDone);
  EXPECT_FALSE(Rig.Main->Visible()) << "the run ended";
  EXPECT_EQ(Rig.Main->Record.Failures().ExitStatus(), static_cast<int>(TRunFailure::OperationNotDone));
}

// Files the automatic reload takes from the histories, for the KV320 (2048 bytes of CODE, no
// DATA): another chip's DATA file, CODE files partly or all beyond it, a DATA file the reader
// refuses. One that no Verify or Write of the line uses is nothing to the line: on a line that
// quits, which runs unattended, its load shows no box, and its refusal takes no step away. A
// line without a quit has a user to tell; a file a step uses is told, and its line needs one.
// A history file that is not there: gone since, or a folder in its place.
const char* const GoneFile = "(gone)";
const char* const FolderFile = "(folder)";

struct TRememberedRun {
  const char* Name;
  const char* Flash;   // the newest FLASH history file's records ("": the history is empty)
  const char* Eeprom;  // the newest EEPROM history file's records
  const char* Switches;
  std::vector<std::string> Boxes;  // a part of each box's "caption: text", in order
  int Status;
  bool Ends;
  enum { Kept, Written, Erased } Chip = Kept;  // Written: the FLASH file's bytes
  bool CodeProgrammed = true;                  // "Program CODE" in the options
};

void PrintTo(const TRememberedRun& Run, std::ostream* Out) { *Out << Run.Name; }

class RememberedFileTest : public AutomationTest, public testing::WithParamInterface<TRememberedRun> {};

TEST_P(RememberedFileTest, HoldsUpNoLineThatUsesItNot) {
  const TRememberedRun& c = GetParam();
  for (const auto& [value, name, records] :
       {std::tuple{"LastFile F1", "newest.hex", c.Flash}, std::tuple{"LastFile E1", "newest.ihex", c.Eeprom}}) {
    if (!*records) continue;
    const std::string file = UpperCase(Dir.File(name));
    if (records == FolderFile) std::filesystem::create_directory(file);
    else if (records != GoneFile) hextest::WriteFile(file, records);
    Rig.StoreString(value, file);
  }
  if (!c.CodeProgrammed)
    for (const char* value : {"Program ALL", "Program CODE"}) Rig.StoreInteger(value, 0);
  std::fill(Rig.Chip().Code.begin(), Rig.Chip().Code.end(), 0x5A);
  SavedCommandLine = std::string("\"C:\\Q.EXE\" ") + c.Switches;
  Rig.Start();
  Rig.Pump();
  std::vector<std::string> boxes;
  for (const auto& box : Rig.Link.Boxes.Shown) boxes.push_back(box.Caption + ": " + box.Text);
  ASSERT_EQ(boxes.size(), c.Boxes.size()) << testing::PrintToString(boxes);
  for (std::size_t i = 0; i < boxes.size(); ++i) EXPECT_NE(boxes[i].find(c.Boxes[i]), std::string::npos) << boxes[i];
  EXPECT_EQ(Rig.Main->Record.Failures().ExitStatus(), c.Status);
  EXPECT_EQ(Rig.Main->Visible(), !c.Ends);
  std::vector<std::uint8_t> chip(CodeSize, 0xFF);
  if (c.Chip == TRememberedRun::Written) {
    ASSERT_TRUE(ParseHex(c.Flash, HexImageKind::Code, chip).Ok);
  }
  if (c.Chip == TRememberedRun::Kept) std::fill(chip.begin(), chip.end(), 0x5A);
  EXPECT_EQ(ChipCode(), chip);
}

const std::string Fits = HexImageText(CodeSize, 3);
const std::string Partly = HexImageText(2 * CodeSize, 5);
const char* const AllBeyond = ":020800000102F3\r\n:00000001FF\r\n";
const char* const FourBytes = ":0400000001020304F2\r\n:00000001FF\r\n";
const char* const DataChecksumWrong = ":0400000001020304F3\r\n:00000001FF\r\n";
const char* const LiesBeyondCode = "lies beyond the 2048 bytes of CODE";
const char* const NoData = "which has no DATA";

INSTANTIATE_TEST_SUITE_P(
    Reload, RememberedFileTest,
    testing::Values(
        TRememberedRun{"AReadThatQuits", Partly.c_str(), FourBytes, "-R -Q", {}, 0, true},
        TRememberedRun{"AnEraseThatQuits", AllBeyond, FourBytes, "-E -Q", {}, 0, true, TRememberedRun::Erased},
        TRememberedRun{"ATimedReadThatQuits", AllBeyond, DataChecksumWrong, "-TON -R -Q", {"Read Time: "}, 0, true},
        TRememberedRun{"AChipAloneThatQuits", Partly.c_str(), FourBytes, "-PKV320 -Q", {}, 0, false},
        TRememberedRun{"AReadWithAUserToTell", Partly.c_str(), FourBytes, "-R", {LiesBeyondCode, NoData}, 0, false},
        TRememberedRun{"AWriteBesideARefusedDataFileItUsesNot",
                       Fits.c_str(),
                       DataChecksumWrong,
                       "-W -Q",
                       {},
                       0,
                       true,
                       TRememberedRun::Written},
        TRememberedRun{"AWriteWhoseOnlyFileIsARefusedDataFileItUsesNot",
                       "",
                       DataChecksumWrong,
                       "-W -Q",
                       {NothingToWriteText},
                       1,
                       true},
        TRememberedRun{"AVerifyOfTheCodeFileTellsItAndNotTheData",
                       Partly.c_str(),
                       FourBytes,
                       "-V -Q",
                       {LiesBeyondCode, "Differences found"},
                       32 + 4,
                       true},
        // With CODE not selected the Write programs the lock and fuse bits alone: the CODE
        // file is nothing to it, whatever the chip takes of it.
        TRememberedRun{"AWriteOfTheBitsAloneBesideACodeFileAllBeyond",
                       AllBeyond,
                       FourBytes,
                       "-W -Q",
                       {},
                       0,
                       true,
                       TRememberedRun::Erased,
                       false},
        TRememberedRun{"AWriteOfTheBitsAloneBesideACodeFileThatFits",
                       Fits.c_str(),
                       FourBytes,
                       "-W -Q",
                       {},
                       0,
                       true,
                       TRememberedRun::Erased,
                       false},
        TRememberedRun{"AWriteOfAFileAllBeyondTellsItAndIsRefused",
                       AllBeyond,
                       FourBytes,
                       "-W -Q",
                       {LiesBeyondCode, NothingToWriteText},
                       32 + 1,
                       true},
        // A Verify of it would compare a blank image: refused as the Write is.
        TRememberedRun{"AVerifyOfAFileAllBeyondTellsItAndIsRefused",
                       AllBeyond,
                       FourBytes,
                       "-V -Q",
                       {LiesBeyondCode, NothingToUseText("Verify")},
                       32 + 1,
                       true},
        TRememberedRun{"AVerifyAndWriteOfAFileAllBeyondAreRefusedInOneBox",
                       AllBeyond,
                       FourBytes,
                       "-V -W -Q",
                       {LiesBeyondCode, NothingToUseText("Verify and Write")},
                       32 + 1,
                       true},
        // A file gone since it was loaded, or a folder in its place, is a file to load that is
        // missing: the Verify or Write that uses it is not performed, told with its name; a
        // step that does not use it is not held up, and a line that quits shows no box of it.
        TRememberedRun{"AWriteOfACodeFileGone",
                       GoneFile,
                       FourBytes,
                       "-W -Q",
                       {"NEWEST.HEX\r\nFile not found !", "Write not performed: a HEX file was not loaded."},
                       1,
                       true},
        TRememberedRun{"AVerifyOfACodeFileGone",
                       GoneFile,
                       "",
                       "-V -Q",
                       {"NEWEST.HEX\r\nFile not found !", "Verify not performed: a HEX file was not loaded."},
                       1,
                       true},
        TRememberedRun{"AWriteOfACodeFileWhoseNameIsAFolder",
                       FolderFile,
                       "",
                       "-W -Q",
                       {"NEWEST.HEX\r\nThis is a folder, not a file !", "Write not performed"},
                       1,
                       true},
        TRememberedRun{"AReadBesideACodeFileGone", GoneFile, "", "-R -Q", {}, 0, true},
        TRememberedRun{"AnEraseBesideACodeFileGone", GoneFile, "", "-E -Q", {}, 0, true, TRememberedRun::Erased},
        TRememberedRun{"AChipAloneBesideACodeFileGone", GoneFile, "", "-PKV320 -Q", {}, 0, false},
        TRememberedRun{"AReadWithAUserToTellOfACodeFileGone", GoneFile, "", "-R", {"File not found !"}, 0, false},
        TRememberedRun{"AWriteBesideADataFileGoneItUsesNot",
                       Fits.c_str(),
                       GoneFile,
                       "-W -Q",
                       {},
                       0,
                       true,
                       TRememberedRun::Written},
        TRememberedRun{
            "AWriteWhoseOnlyFileIsADataFileGoneItUsesNot", "", GoneFile, "-W -Q", {NothingToWriteText}, 1, true}),
    [](const auto& info) { return std::string(info.param.Name); });

// Closing the window (the title bar's X, Alt+F4 and a posted WM_CLOSE all come as WM_CLOSE)
// before the steps asked for have run, between two steps or while a box waits, leaves them
// undone, and the status says a step did not run, beside whatever else the run met. The chip
// holds something else than the file.
struct TClosedRun {
  const char* Name;
  const char* Switches;  // after the file's
  const char* ClosedAt;  // part of the text of the box that waits; nullptr: between two steps
  int Status;
  std::size_t FileSize = CodeSize;
};

void PrintTo(const TClosedRun& Run, std::ostream* Out) { *Out << Run.Name; }

class ClosedRunTest : public AutomationTest, public testing::WithParamInterface<TClosedRun> {};

TEST_P(ClosedRunTest, LeavesTheStepsUndoneAndSaysSo) {
  const TClosedRun& c = GetParam();
  const std::string file = UpperCase(Dir.File("image.hex"));
  hextest::WriteFile(file, HexImageText(c.FileSize, 3));
  std::fill(Rig.Chip().Code.begin(), Rig.Chip().Code.end(), 0x5A);
  Rig.Start();
  const auto close = [this] { PostMessageA(Rig.Main->Handle(), WM_CLOSE, 0, 0); };
  TWaitingBoxes waiting(c.ClosedAt ? c.ClosedAt : "(no box)", close);
  Rig.Main->TakeCommandLine("Q.EXE -F\"" + file + "\" " + c.Switches);
  PostMessageA(Rig.Main->Handle(), WM_AUTOMATION_STEP, 0, 0);
  if (!c.ClosedAt) close();  // after the chip step, which posts the next one
  Rig.Pump();
  const std::vector<std::string> captions = Captions(Rig.Link.Boxes);
  EXPECT_EQ(std::count(captions.begin(), captions.end(), "Write Time"), 0) << testing::PrintToString(captions);
  EXPECT_EQ(ChipCode(), std::vector<std::uint8_t>(CodeSize, 0x5A)) << "nothing written";
  EXPECT_FALSE(Rig.Main->Visible());
  EXPECT_EQ(Rig.Main->Record.Failures().ExitStatus(), c.Status) << testing::PrintToString(Rig.Link.Boxes.Texts());
}

INSTANTIATE_TEST_SUITE_P(Closes, ClosedRunTest,
                         testing::Values(TClosedRun{"WhileTheParsersBoxWaits", "-C0 -TON -V -Q", "Invalid clock", 2},
                                         TClosedRun{"WhileTheLoadsBoxWaits", "-TON -V -W -Q", "lies beyond", 34,
                                                    2 * CodeSize},
                                         TClosedRun{"BetweenTwoSteps", "-TON -V -Q", nullptr, 2},
                                         TClosedRun{"WhileTheVerifysDifferencesWaitWithTheWriteToCome", "-TON -V -W -Q",
                                                    "Differences found", 6}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The session ends while a box of the line's reading waits (the one telling what the line
// cannot do, the one telling that its file was put back from an unfinished save's copy, the
// reader's about data beyond the chip), for the program's own line and for one handed over: the
// system ends the program there, and the status counts what a close there counts: every step
// the line asked for as not done, beside what the box tells, and nothing twice. Nothing is
// written.
struct TSessionEndCase {
  const char* Name;
  const char* Switches;  // after the file's
  const char* BoxText;
  int Status;
  enum class TFile { Image, BeyondTheChip, Missing, Refused, LeftAsCopy } File = TFile::Image;
  // LeftAsCopy: the file is there only as the complete copy of a save that did not finish.
};

void PrintTo(const TSessionEndCase& Case, std::ostream* Out) { *Out << Case.Name; }

class SessionEndTest : public AutomationTest, public testing::WithParamInterface<std::tuple<TSessionEndCase, bool>> {};

TEST_P(SessionEndTest, InABoxOfTheLinesReadingCountsWhatACloseThereCounts) {
  const auto& [c, handedOver] = GetParam();
  using TFile = TSessionEndCase::TFile;
  PrepareHandOver();
  const std::string file = HexFile("image.hex", 3);
  const std::string line = "\"C:\\Q.EXE\" -F\"" + file + "\" " + c.Switches;
  if (c.File == TFile::LeftAsCopy)
    std::filesystem::rename(file, file + ".~" + std::to_string(test_support::EndedProcessId()) + ".ready");
  if (c.File == TFile::BeyondTheChip) hextest::WriteFile(file, HexImageText(2 * CodeSize, 3));
  if (c.File == TFile::Missing) std::filesystem::remove(file);
  if (c.File == TFile::Refused) hextest::WriteFile(file, ":10000000\r\n");
  // Told in a box, as the program tells it.
  TLeftoverNotice notice = SetLeftoverNotice([](const std::string& Name, const std::string& Text) {
    ShowMessageBox(nullptr, Name + "\r\n" + Text, "Information", MB_OK);
  });
  const TScopeGuard noticeBack([&] { SetLeftoverNotice(std::move(notice)); });
  std::fill(Rig.Chip().Code.begin(), Rig.Chip().Code.end(), 0x5A);
  std::optional<int> status;
  TWaitingBoxes waiting(c.BoxText, [&] {
    Rig.Main->SessionEnds = [&] { status = Rig.Main->Record.Failures().ExitStatus(); };
    Rig.Main->Perform(WM_ENDSESSION, TRUE, 0);
  });
  if (!handedOver) SavedCommandLine = line;
  Rig.Start();
  if (handedOver) HandOver(line);
  Rig.Pump();
  EXPECT_EQ(status, std::optional<int>(c.Status)) << testing::PrintToString(Rig.Link.Boxes.Texts());
  EXPECT_EQ(ChipCode(), std::vector<std::uint8_t>(CodeSize, 0x5A)) << "nothing written";
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, SessionEndTest,
    testing::Combine(
        testing::Values(
            TSessionEndCase{"UnknownSwitch", "-X -TON -W -Q", "Unknown switch", 2},
            TSessionEndCase{"UnknownChip", "-PKV999 -TON -W -Q", "Unknown MCU", 2},
            TSessionEndCase{"BadClock", "-C0 -TON -W -Q", "Invalid clock", 2},
            // The Write dropped with the missing file (1), the other file never loaded (2).
            TSessionEndCase{"MissingFile", "-FD\"C:\\NONE\\GONE.IHEX\" -TON -W -Q", "File not found", 3},
            TSessionEndCase{"FilePutBack", "-TON -W -Q", "IMAGE.HEX", 2, TSessionEndCase::TFile::LeftAsCopy},
            // The Write dropped with the missing file, and nothing else asked.
            TSessionEndCase{"OnlyFileMissing", "-W -Q", "File not found", 1, TSessionEndCase::TFile::Missing},
            // The Write never ran (2), the file's data beyond the chip (32).
            TSessionEndCase{"DataBeyondTheChip", "-TON -W -Q", "lies beyond", 34,
                            TSessionEndCase::TFile::BeyondTheChip},
            // The file's load is done when its box shows: only its data beyond.
            TSessionEndCase{"DataBeyondTheChipNothingElse", "-TON -Q", "lies beyond", 32,
                            TSessionEndCase::TFile::BeyondTheChip},
            // The reader's refusal: the file not loaded, the Write with it.
            TSessionEndCase{"FileRefused", "-TON -W -Q", "Error at line", 1, TSessionEndCase::TFile::Refused}),
        testing::Bool()),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).Name) + (std::get<1>(info.param) ? "HandedOver" : "OwnLine");
    });

// A close or the session's end while the box of a step whose work is over waits (a Verify's
// differences, an operation's time, or what it says in place of its time): the step has ended
// with what it found, whichever ends the run, and a Write's file is in the chip.
struct TFinishedStepCase {
  const char* Name;
  const char* Switches;  // after the file's, which differs from the chip
  const char* BoxText;
  int Status;
  bool Written = false;  // the chip holds the file
  bool Plugged = true;
};

void PrintTo(const TFinishedStepCase& Case, std::ostream* Out) { *Out << Case.Name; }

class FinishedStepBoxTest : public AutomationTest,
                            public testing::WithParamInterface<std::tuple<TFinishedStepCase, bool>> {};

TEST_P(FinishedStepBoxTest, CountsTheStepAsEndedWhateverEndsTheRunThere) {
  const auto& [c, session] = GetParam();
  const std::string file = HexFile("image.hex", 3);
  std::fill(Rig.Chip().Code.begin(), Rig.Chip().Code.end(), 0x5A);
  if (!c.Plugged) Rig.Link.Driver.Unplug(ProgrammerPath);
  std::optional<int> status;
  TWaitingBoxes waiting(c.BoxText, [&] {
    if (!session) {
      PostMessageA(Rig.Main->Handle(), WM_CLOSE, 0, 0);
      return;
    }
    Rig.Main->SessionEnds = [&] { status = Rig.Main->Record.Failures().ExitStatus(); };
    Rig.Main->Perform(WM_ENDSESSION, TRUE, 0);
  });
  SavedCommandLine = "\"C:\\Q.EXE\" -F\"" + file + "\" " + c.Switches;
  Rig.Start();
  Rig.Pump();
  if (!session) status = Rig.Main->Record.Failures().ExitStatus();
  EXPECT_EQ(status, std::optional<int>(c.Status)) << testing::PrintToString(Rig.Link.Boxes.Texts());
  EXPECT_EQ(ChipCode(), c.Written ? Image(3) : std::vector<std::uint8_t>(CodeSize, 0x5A));
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, FinishedStepBoxTest,
    testing::Combine(testing::Values(TFinishedStepCase{"TheVerifysDifferences", "-V -Q", "Differences found", 4},
                                     TFinishedStepCase{"TheVerifysTime", "-TON -V -Q", "Verify Time", 4},
                                     TFinishedStepCase{"TheReadsTime", "-TON -R -Q", "Read Time", 0},
                                     TFinishedStepCase{"TheWritesTime", "-TON -W -Q", "Write Time", 0, true},
                                     TFinishedStepCase{"AWriteThatNeverReachedTheChip", "-TON -W -Q",
                                                       "Write not performed.", 2, false, false}),
                     testing::Bool()),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).Name) + (std::get<1>(info.param) ? "SessionEnds" : "Closed");
    });

// A line's Write whose files, all read, hold no data the chip takes would only erase it: it is
// not performed, as a Write with no file to load (1), and says so after the reader's boxes; a
// file that gives the chip something is written. The chip is the KV320, which has no DATA.
TEST_F(AutomationTest, AWriteWhoseFilesGiveTheChipNothingLeavesItAlone) {
  Rig.StoreInteger("Auto HEX Reload", 0);
  Rig.Start();
  const std::string data = UpperCase(Dir.File("data.hex"));
  hextest::WriteFile(data, FormatDataHex(std::vector<std::uint8_t>(16, 0x42)));
  const std::string empty = UpperCase(Dir.File("empty.hex"));
  hextest::WriteFile(empty, ":00000001FF\r\n");
  const std::string above = UpperCase(Dir.File("above.hex"));
  hextest::WriteFile(above, ":020800000102F3\r\n:00000001FF\r\n");
  const std::string good = HexFile("good.hex", 3);
  constexpr int Beyond = static_cast<int>(TRunFailure::DataBeyondChip);
  constexpr int NoFile = static_cast<int>(TRunFailure::FileNotLoaded);
  const struct {
    const char* Name;
    std::string Line;
    int Status;
    bool Written;
  } cases[] = {
      {"a DATA file for a chip without DATA", "-FD\"" + data + "\" -W", NoFile + Beyond, false},
      {"a file of no data", "-F\"" + empty + "\" -W", NoFile, false},
      {"a file all beyond the chip", "-F\"" + above + "\" -W", NoFile + Beyond, false},
      {"both", "-F\"" + above + "\" -FD\"" + data + "\" -W", NoFile + Beyond, false},
      {"a DATA file beside a CODE file the chip takes", "-F\"" + good + "\" -FD\"" + data + "\" -W", Beyond, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::fill(Rig.Chip().Code.begin(), Rig.Chip().Code.end(), 0x5A);
    Rig.Link.Boxes.Shown.clear();
    Rig.Main->Record = {};
    Rig.Main->TakeCommandLine("Q.EXE " + c.Line);
    PostMessageA(Rig.Main->Handle(), WM_AUTOMATION_STEP, 0, 0);
    Rig.Pump();
    const std::vector<std::string> texts = Rig.Link.Boxes.Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), NothingToWriteText), c.Written ? 0 : 1)
        << testing::PrintToString(texts);
    EXPECT_TRUE(c.Written || (!texts.empty() && texts.back() == NothingToWriteText))
        << "told last: " << testing::PrintToString(texts);
    EXPECT_EQ(ChipCode(), c.Written ? Image(3) : std::vector<std::uint8_t>(CodeSize, 0x5A));
    EXPECT_EQ(Rig.Main->Record.Failures().ExitStatus(), c.Status);
  }
}

// A Write counts the files of the memories it programs alone: with "Program CODE" alone, a CODE
// file all beyond the KV350's 4096 bytes gives it nothing, whatever DATA file that fits the line
// names beside it, DATA not being programmed. Not performed, the chip untouched, status 1 + 32;
// the DATA file once counted, and the Write erased both memories to program a blank CODE.
TEST_F(AutomationTest, AWriteOfCodeAloneCountsTheCodeFileAlone) {
  Rig.Programmer().Firmware.Chip = MakeSimChip("KV350");
  for (const char* off : {"Program DATA", "Program LOCK", "Program FUSE"}) Rig.StoreInteger(off, 0);
  const std::string code = UpperCase(Dir.File("code.hex"));
  hextest::WriteFile(code, ":021000000102EB\r\n:00000001FF\r\n");
  const std::string data = UpperCase(Dir.File("data.hex"));
  hextest::WriteFile(data, FormatDataHex(std::vector<std::uint8_t>(16, 0x42)));
  for (const SimMemory memory : {SimMemory::Code, SimMemory::Data}) {
    auto& bytes = Rig.Chip().Memory(memory);
    std::fill(bytes.begin(), bytes.end(), 0x5A);
  }
  const std::vector<std::uint8_t> chipCode = Rig.Chip().Code, chipData = Rig.Chip().Data;
  SavedCommandLine = "\"C:\\Q.EXE\" -PKV350 -F\"" + code + "\" -FD\"" + data + "\" -W -Q";
  Rig.Start();
  Rig.Pump();
  const std::vector<std::string> texts = Rig.Link.Boxes.Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), NothingToWriteText) << testing::PrintToString(texts);
  EXPECT_EQ(Rig.Chip().Code, chipCode);
  EXPECT_EQ(Rig.Chip().Data, chipData);
  EXPECT_FALSE(Rig.Main->Visible()) << "the run ended";
  EXPECT_EQ(Rig.Main->Record.Failures().ExitStatus(),
            static_cast<int>(TRunFailure::FileNotLoaded) + static_cast<int>(TRunFailure::DataBeyondChip));
}

// The session ends while the Verify's differences box waits, with a line handed over meanwhile
// waiting for the run's end: the system ends the program there, and the status holds the
// differences the Verify found and the work that never ran (the Erase). The handed-over Erase,
// which a quit would otherwise let run, never runs.
TEST_F(AutomationTest, TheSessionEndingWhileTheVerifysBoxWaitsEndsTheRunThere) {
  PrepareHandOver();
  std::fill(Rig.Chip().Code.begin(), Rig.Chip().Code.end(), 0x5A);
  SavedCommandLine = "\"C:\\Q.EXE\" -F\"" + HexFile("image.hex", 3) + "\" -V -Q";
  std::optional<int> status;
  TWaitingBoxes waiting("Differences found", [&] {
    HandOver("\"C:\\Q.EXE\" -E");
    Application->ProcessMessages();
    Rig.Main->SessionEnds = [&] { status = Rig.Main->Record.Failures().ExitStatus(); };
    Rig.Main->Perform(WM_ENDSESSION, TRUE, 0);
  });
  Rig.Start();
  Rig.Pump();
  EXPECT_EQ(ReceivedCommandLine, "\"C:\\Q.EXE\" -E") << "taken while the box waited";
  EXPECT_EQ(status, std::optional<int>(static_cast<int>(TRunFailure::Differences) +
                                       static_cast<int>(TRunFailure::OperationNotDone)))
      << testing::PrintToString(Rig.Link.Boxes.Texts());
  EXPECT_EQ(ChipCode(), std::vector<std::uint8_t>(CodeSize, 0x5A)) << "not erased";
}

// Lines handed over while the program's own line waits in a box (its chip is not in the list)
// each run once, in the order they came, whatever each asks: the first one's Verify finds the
// differences, the second one's finds none and quits. The status holds both runs' failures.
TEST_F(AutomationTest, LinesHandedOverWhileABoxWaitsRunOnceEachInTheirOrder) {
  PrepareHandOver();
  const std::string own = HexFile("own.hex", 2), full = HexFile("full.hex", 4), chip = HexFile("chip.hex", 5);
  const std::vector<std::uint8_t> image = Image(5);
  std::copy(image.begin(), image.end(), Rig.Chip().Code.begin());
  for (const char* off : {"Verify ALL", "Verify LOCK", "Verify FUSE"}) Rig.StoreInteger(off, 0);  // CODE and DATA
  SavedCommandLine = "\"C:\\Q.EXE\" -PKV999 -F\"" + own + "\" -W";
  TWaitingBoxes waiting("Unknown MCU", [&] {
    HandOver("\"C:\\Q.EXE\" -PKV320 -F\"" + full + "\" -V");
    Application->ProcessMessages();
    HandOver("\"C:\\Q.EXE\" -PKV320 -F\"" + chip + "\" -V -Q");
  });
  Rig.Start();
  Rig.Pump();
  std::vector<std::string> texts = Rig.Link.Boxes.Texts();
  ASSERT_EQ(texts.size(), 3u) << testing::PrintToString(texts);
  EXPECT_EQ(texts[0], "Unknown MCU specified!\r\nWrite not performed: KV999 is not in the chip list.");
  EXPECT_NE(texts[1].find("Differences found"), std::string::npos) << texts[1];
  EXPECT_EQ(texts[2], VerifySuccessText);
  EXPECT_EQ(ChipCode(), image) << "the own line's file was not written";
  EXPECT_FALSE(Rig.Main->Visible()) << "the last line's quit";
  EXPECT_EQ(Rig.Main->Record.Failures().ExitStatus(), 2 + 4);
}

// A line handed over without a file switch takes the newest history files as current; one gone
// since empties its current name, and the status bar says so at once: it never names a file
// the image does not hold.
TEST_F(AutomationTest, AHandedOverLineFindingTheNewestFileGoneLeavesNoBarNamingIt) {
  PrepareHandOver();
  Rig.Start();
  const std::string gone = HexFile("gone.hex", 3);
  Rig.Main->LoadFlashFile(gone);
  ASSERT_EQ(Rig.FileStatus(true), "FLASH HEX File: " + gone);
  std::filesystem::remove(gone);
  HandOver("\"C:\\Q.EXE\" -PKV320");
  Rig.Pump();
  EXPECT_EQ(Rig.Main->FlashHexFileName, "");
  EXPECT_EQ(Rig.FileStatus(true), "FLASH HEX File: ");
}

// A line handed over while another handed-over line's run is under way waits for that run's
// end: it never takes the place of the steps not yet performed, whether it came during the
// first line's Verify or while the first line was taken (its box about the clock waiting),
// and a quit of the first line lets it run before the window closes.
TEST_F(AutomationTest, ALineHandedOverDuringAnotherLinesRunWaitsForItsEnd) {
  PrepareHandOver();
  Rig.Start();
  const std::string file = HexFile("image.hex", 6);
  const std::string second = "\"C:\\Q.EXE\" -F\"" + file + "\" -V";
  for (const bool whileTaken : {false, true}) {
    SCOPED_TRACE(whileTaken ? "while the first line was taken" : "during its Verify");
    Rig.Link.Boxes.Shown.clear();
    Rig.Main->Record = {};
    std::fill(Rig.Chip().Code.begin(), Rig.Chip().Code.end(), 0x5A);
    TWaitingBoxes waiting("Invalid clock", [&] {
      if (whileTaken) HandOver(second);
    });
    bool handedOver = whileTaken;
    Rig.Link.Driver.OnReplyCall = [&] {
      if (!std::exchange(handedOver, true)) HandOver(second);
    };
    HandOver("\"C:\\Q.EXE\" -C0 -F\"" + file + "\" -V -W" + (whileTaken ? " -Q" : ""));
    Rig.Pump();
    Rig.Link.Driver.OnReplyCall = nullptr;
    const std::vector<std::string> texts = Rig.Link.Boxes.Texts();
    ASSERT_EQ(texts.size(), 3u) << testing::PrintToString(texts);
    EXPECT_NE(texts[1].find("Differences found"), std::string::npos) << "the first line's Verify";
    EXPECT_EQ(texts[2], VerifySuccessText) << "the second line's, after the first line's Write";
    EXPECT_EQ(ChipCode(), Image(6));
    EXPECT_EQ(Rig.Main->Visible(), !whileTaken);
    EXPECT_EQ(Rig.Main->Record.Failures().ExitStatus(), 4 + 2)
        << "the first Verify's differences, and the clock the first line did not get";
  }
}

// A quit lets the lines handed over before it run: the Erase handed over during the own line's
// Write runs, then the window closes.
TEST_F(AutomationTest, AQuitWaitsForTheLinesHandedOverBeforeIt) {
  PrepareHandOver();
  const std::string file = HexFile("image.hex", 7);
  SavedCommandLine = "\"C:\\Q.EXE\" -F\"" + file + "\" -W -Q";
  bool handedOver = false;
  Rig.Link.Driver.OnReplyCall = [&] {
    if (!std::exchange(handedOver, true)) HandOver("\"C:\\Q.EXE\" -E");
  };
  Rig.Start();
  Rig.Pump();
  Rig.Link.Driver.OnReplyCall = nullptr;
  EXPECT_TRUE(handedOver);
  EXPECT_EQ(ChipCode(), std::vector<std::uint8_t>(CodeSize, 0xFF)) << "the Erase ran after the Write";
  EXPECT_FALSE(Rig.Main->Visible());
  EXPECT_EQ(Rig.Main->Record.Failures().ExitStatus(), 0);
}

// A later start's line comes just as the own line's quit does: its broadcast reaches the window
// after the Write's last step, before the quit's close. Taking the line lets messages run, the
// quit's close among them, which waits for the line's run: the Erase runs, the window closes,
// and the line's start learns that its line was done.
TEST_F(AutomationTest, ALineTakenAsTheQuitComesRunsBeforeTheWindowCloses) {
  PrepareHandOver();
  const std::string file = HexFile("image.hex", 7);
  SavedCommandLine = "\"C:\\Q.EXE\" -F\"" + file + "\" -TON -W -Q";
  std::uint64_t token = 0;
  TAfterBox handed("Write Time", [&] { token = HandOverAsAStart("\"C:\\Q.EXE\" -E"); });
  Rig.Start();
  Rig.Pump();
  ASSERT_NE(token, 0u);
  EXPECT_EQ(ChipCode(), std::vector<std::uint8_t>(CodeSize, 0xFF)) << "the Erase ran after the Write";
  EXPECT_FALSE(Rig.Main->Visible());
  EXPECT_EQ(Rig.Main->Record.Failures().ExitStatus(), 0);
  EXPECT_EQ(StartLearns(token), THandedLineEnd::Done);
}

// A line handed over that has not run when the user closes the window counts as not run, and
// its start learns that it was not done: beside an own line closed in its reading's box, which
// counts as not run itself, and beside one that did everything it asked (its Verify found no
// differences), where only the waiting line makes the status. So does one of words only, which
// would have told them as no switches; one that holds nothing after the program's path only
// brings the program to the front.
struct TWaitingLineCase {
  const char* Name;
  const char* OwnSwitches;  // "%F": a file the chip holds, in quotes
  const char* ClosedAt;     // part of the text of the box during which the line is handed over
  const char* Handed = "\"C:\\Q.EXE\" -E";
  int Status = static_cast<int>(TRunFailure::OperationNotDone);
};

void PrintTo(const TWaitingLineCase& Case, std::ostream* Out) { *Out << Case.Name; }

class WaitingLineTest : public AutomationTest, public testing::WithParamInterface<TWaitingLineCase> {};

TEST_P(WaitingLineTest, StillWaitingWhenTheWindowClosesCountsAsNotRun) {
  const TWaitingLineCase& c = GetParam();
  PrepareHandOver();
  const std::string file = HexFile("image.hex", 3);
  const std::vector<std::uint8_t> image = Image(3);
  std::copy(image.begin(), image.end(), Rig.Chip().Code.begin());
  for (const char* off : {"Verify ALL", "Verify LOCK", "Verify FUSE"}) Rig.StoreInteger(off, 0);  // CODE and DATA
  SavedCommandLine = "\"C:\\Q.EXE\" " + WithFile(c.OwnSwitches, "\"" + file + "\"");
  std::uint64_t token = 0;
  TWaitingBoxes waiting(c.ClosedAt, [&] {
    token = HandOverAsAStart(c.Handed);
    Application->ProcessMessages();
    PostMessageA(Rig.Main->Handle(), WM_CLOSE, 0, 0);
  });
  Rig.Start();
  Rig.Pump();
  EXPECT_EQ(ReceivedCommandLine, c.Handed) << "taken while the box waited";
  EXPECT_EQ(ChipCode(), image) << "not erased";
  EXPECT_FALSE(Rig.Main->Visible());
  EXPECT_EQ(Rig.Main->Record.Failures().ExitStatus(), c.Status);
  EXPECT_EQ(StartLearns(token), THandedLineEnd::NotDone);
}

// A quit that comes while a line handed over waits (taken while a box kept the window, which
// has not begun it) gives the line back: its start runs it once this instance has ended, so it
// is no work of this run, which ends with what the own line met.
TEST_F(AutomationTest, ALineWaitingAsTheQuitClosesTheWindowGoesBackToItsStart) {
  PrepareHandOver();
  const std::string file = HexFile("image.hex", 3);
  const std::vector<std::uint8_t> image = Image(3);
  std::copy(image.begin(), image.end(), Rig.Chip().Code.begin());
  for (const char* off : {"Verify ALL", "Verify LOCK", "Verify FUSE"}) Rig.StoreInteger(off, 0);  // CODE and DATA
  SavedCommandLine = "\"C:\\Q.EXE\" -F\"" + file + "\" -V";
  std::uint64_t token = 0;
  TWaitingBoxes waiting(VerifySuccessText, [&] {
    token = HandOverAsAStart("\"C:\\Q.EXE\" -E");
    Application->ProcessMessages();
    PostMessageA(Rig.Main->Handle(), WM_CLOSE_MAIN, 0, 0);
  });
  Rig.Start();
  Rig.Pump();
  EXPECT_EQ(ReceivedCommandLine, "\"C:\\Q.EXE\" -E") << "taken while the box waited";
  EXPECT_EQ(ChipCode(), image) << "not erased here";
  EXPECT_FALSE(Rig.Main->Visible());
  EXPECT_EQ(Rig.Main->Record.Failures().ExitStatus(), 0);
  EXPECT_EQ(StartLearns(token), THandedLineEnd::GivenBack);
}

INSTANTIATE_TEST_SUITE_P(
    Closes, WaitingLineTest,
    testing::Values(TWaitingLineCase{"BesideAnOwnLineClosedInItsReadingsBox", "-C0", "Invalid clock"},
                    TWaitingLineCase{"BesideAnOwnLineThatDidAllItAsked", "-F%F -V", VerifySuccessText},
                    TWaitingLineCase{"OfWordsOnly", "-F%F -V", VerifySuccessText, "\"C:\\Q.EXE\" E W"},
                    TWaitingLineCase{"OfNothingButTheProgram", "-F%F -V", VerifySuccessText, "\"C:\\Q.EXE\"", 0}),
    [](const auto& info) { return std::string(info.param.Name); });

// A path that starts from neither a drive nor a root is taken from the folder the line was typed
// in, wherever the program's own folder is: the own line's from where the program started, a
// handed-over line's from where its start was typed. The name is then the file's whole path, so
// a Reload, which makes the file's folder the program's own, finds the file again.
TEST_F(AutomationTest, ARelativePathIsTakenFromTheFolderTheLineWasTypedIn) {
  char before[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, before);
  const TScopeGuard back([&] { SetCurrentDirectoryA(before); });
  const std::string typed = Dir.File("typed"), other = Dir.File("other");
  for (const auto& [folder, seed] : {std::pair{typed, 3u}, std::pair{other, 4u}}) {
    std::filesystem::create_directories(folder + "\\sub");
    hextest::WriteFile(folder + "\\sub\\a.hex", HexImageText(CodeSize, seed));
  }
  ASSERT_TRUE(SetCurrentDirectoryA(other.c_str()));
  PrepareHandOver();
  SavedCommandLine = "\"C:\\Q.EXE\" -F\"sub/a.hex\" -W";
  SavedWorkingFolder = typed;
  const TScopeGuard forget([] { SavedWorkingFolder.clear(); });
  Rig.Start();
  Rig.Pump();
  EXPECT_TRUE(Rig.Link.Boxes.Shown.empty()) << Rig.Link.Boxes.Texts()[0];
  EXPECT_EQ(ChipCode(), Image(3)) << "the own line's file, from where the program started";
  EXPECT_EQ(Rig.Main->FlashHexFileName, typed + "\\sub\\a.hex");

  std::fill(CodeBuffer.begin(), CodeBuffer.end(), 0);
  TMainRig::Click(Rig.Main->SpeedButton_HEXreloadF);
  EXPECT_TRUE(Rig.Link.Boxes.Shown.empty()) << Rig.Link.Boxes.Texts()[0];
  EXPECT_TRUE(std::equal(CodeBuffer.begin(), CodeBuffer.begin() + CodeSize, Image(3).begin())) << "reloaded";

  ASSERT_TRUE(WriteHandOverText(*Area, {"\"C:\\Q.EXE\" -F\".\\sub\\a.hex\" -W", other, ProgramPathName()}));
  Broadcast();
  Rig.Pump();
  EXPECT_TRUE(Rig.Link.Boxes.Shown.empty()) << Rig.Link.Boxes.Texts()[0];
  EXPECT_EQ(ChipCode(), Image(4)) << "the handed-over line's file, from where its start was typed";
  EXPECT_EQ(Rig.Main->Record.Failures().ExitStatus(), 0);
}

// A name with neither a folder nor a drive lies in the folder of the program the line started:
// handed over to an instance of another copy of the program, it is read from the copy the line
// was typed for, never from the running one's folder; where that program's folder cannot be
// told, the name is refused.
TEST_F(AutomationTest, ABareNameIsTakenFromTheProgramTheLineStarted) {
  const std::string copy = Dir.File("copy");
  std::filesystem::create_directories(copy);
  const std::string bare = "bare_" + std::to_string(test_support::process_id()) + ".hex";
  hextest::WriteFile(copy + "\\" + bare, HexImageText(CodeSize, 4));
  hextest::WriteFile(ExtractFilePath(ProgramPathName()) + bare, HexImageText(CodeSize, 5));
  const TScopeGuard removed([&] { std::filesystem::remove(ExtractFilePath(ProgramPathName()) + bare); });
  PrepareHandOver();
  Rig.Start();
  const std::string line = "\"C:\\Q.EXE\" -F\"" + bare + "\" -W";
  ASSERT_TRUE(WriteHandOverText(*Area, {line, {}, copy + "\\Q.EXE"}));
  Broadcast();
  Rig.Pump();
  EXPECT_TRUE(Rig.Link.Boxes.Shown.empty()) << Rig.Link.Boxes.Texts()[0];
  EXPECT_EQ(ChipCode(), Image(4)) << "the copy's file, not the running program's";

  std::fill(Rig.Chip().Code.begin(), Rig.Chip().Code.end(), 0x5A);
  ASSERT_TRUE(WriteHandOverText(*Area, {line, {}, ""}));
  Broadcast();
  Rig.Pump();
  ASSERT_EQ(Rig.Link.Boxes.Shown.size(), 1u);
  EXPECT_NE(Rig.Link.Boxes.Shown[0].Text.find("The program's own folder cannot be told"), std::string::npos)
      << Rig.Link.Boxes.Shown[0].Text;
  EXPECT_EQ(ChipCode(), std::vector<std::uint8_t>(CodeSize, 0x5A)) << "nothing written";
}
