// The program entry in this process, over the device simulator: the first start makes the
// windows in their order and runs them until the main window closes; a start that finds the
// area made hands its command line over and makes nothing. The area is this process's own,
// the registry key too; the registered message is the program's, hence the CTest lock.
#include "../core/link_rig.h"
#include "About.h"
#include "CapturedBoxes.h"
#include "FileInfo.h"
#include "KsqToolBar.h"
#include "MainUnit.h"
#include "ProgState.h"
#include "ProgramMain.h"
#include "Registry.h"
#include "Settings.h"
#include "SimChip.h"
#include "SimDriver.h"
#include "Unit_Changes.h"
#include "Unit_SendLog.h"
#include "Unit_ShareMem.h"
#include "Unit_SysLog.h"
#include "WholeFiles.h"
#include "ZqAppIniStorage.h"
#include "killed_saves.h"
#include "temp_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr const char* ProgrammerPath = "\\\\?\\usb#vid_1234&pid_0001#1#{6acbf362-9e5b-4441-a6ab-795ccf197240}";

// What the running program showed once its first automation run had made the chip form.
struct TSeen {
  std::vector<std::string> Windows;  // the application's forms, in the order they were made
  bool SysLogHasVersion = false;
  std::string Title;
  UINT CompactHideMessage = 0;  // the toolbar unit's, as the running program holds it
};
TSeen Seen;
bool Looked = false;
// Done by the running program just before its main window is asked to close.
std::function<void()> BeforeClose;

void CALLBACK LookAndClose(HWND, UINT, UINT_PTR Id, DWORD) {
  if (!Form_MAIN || !Form_MAIN->Visible() || !CurrentChipForm) return;
  KillTimer(nullptr, Id);
  for (int i = 0; i < Application->ComponentCount(); ++i)
    if (auto* form = dynamic_cast<TCustomForm*>(Application->Components(i))) Seen.Windows.push_back(form->Name());
  Seen.SysLogHasVersion =
      Form_SysLog && std::memcmp(&Form_SysLog->VersionRecord, &Form_MAIN->OsVersion, sizeof(OSVERSIONINFOA)) == 0 &&
      Form_MAIN->OsVersion.dwPlatformId != 0;
  Seen.Title = Application->Title();
  Seen.CompactHideMessage = TKsqCustomToolBar::CompactWinHideMessage();
  Looked = true;
  if (const auto before = std::exchange(BeforeClose, nullptr)) before();
  PostMessageA(Form_MAIN->Handle(), WM_CLOSE, 0, 0);
}

class ProgramMainTest : public testing::Test {
 protected:
  ProgramMainTest() {
    HandOverAreaName = "quillon program test " + std::to_string(test_support::process_id());
    SettingsKeyPath = KeyRoot() + "\\2.10";
    Chip = driver_.Plug(ProgrammerPath, L"Quillon USB Programmer", "KV320").Firmware.Chip.get();
  }
  ~ProgramMainTest() override {
    HandOverAreaName = "8051-Dare App Mem";
    SettingsKeyPath = DefaultSettingsKeyPath();
    TRegistry registry;
    registry.DeleteKey(KeyRoot());
  }
  static std::string KeyRoot() {
    return "\\Software\\Korvalis\\Quillon 8051 test " + std::to_string(test_support::process_id());
  }
  // Counts the calls of the running instance's start, noting whether a window was made before;
  // Made runs once the windows are made, Closed once they have gone (the last files). The program's own command line is
  // a program path alone unless Made says otherwise (the test's own holds the test's switches).
  TProgramRun Run(const std::function<void()>& Made = {}, std::function<TRunFailures()> Closed = {}) {
    TProgramCalls calls;
    calls.Closed = std::move(Closed);
    calls.Running = [this] {
      ++RunningCalls;
      WindowsBeforeRunning = Form_MAIN != nullptr;
    };
    calls.Made = [Made] {
      SavedCommandLine = "\"C:\\Q.EXE\"";
      if (Made) Made();
    };
    return ProgramMain({&driver_, Clock, SystemPlatformId()}, calls);
  }
  // The main window's settings file moved to File without writing the one it read at its
  // making, as the store would on the way if it could.
  static void MoveSettingsFile(const std::string& File) {
    TZqAppIniFileStorage& store = *Form_MAIN->ZqAppIniFileStorage;
    store.SetReadOnly(true);
    store.SetLocation(flCustom);
    store.SetFileName(File);
    store.SetReadOnly(false);
  }

  int RunningCalls = 0;
  bool WindowsBeforeRunning = false;
  SimChip* Chip = nullptr;  // in the programmer's socket

 private:
  SimDriver driver_;
  TSystemClock clock_;

 protected:
  TClock* Clock = &clock_;  // the hand-over's waits
};

}  // namespace

TEST_F(ProgramMainTest, TheFirstStartMakesItsWindowsInOrderAndRunsThemUntilTheMainWindowCloses) {
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, &LookAndClose);
  EXPECT_EQ(Run().End, TProgramEnd::Ran);
  KillTimer(nullptr, timer);
  ASSERT_TRUE(Looked);
  EXPECT_EQ(Seen.Windows, (std::vector<std::string>{"Form_MAIN", "Form_Settings", "Form_FInfo", "Form_Changes",
                                                    "Form_SysLog", "Form_About", "Form_SendLog", "Form_USB",
                                                    "Form_CODE", "Form_DATA", "Form_KV320"}))
      << "the windows in their order, then the chip form of the automation's first step";
  EXPECT_EQ(RunningCalls, 1);
  EXPECT_FALSE(WindowsBeforeRunning) << "told before its windows are made";
  EXPECT_TRUE(Seen.SysLogHasVersion) << "the driver log carries the main window's version record";
  EXPECT_EQ(Seen.Title, "Korvalis - Quillon Programmer   [ v2.10 ]") << "the first activation replaced the title";
  EXPECT_NE(Seen.CompactHideMessage, 0u) << "the toolbar unit was started";
  EXPECT_EQ(Seen.CompactHideMessage, RegisterWindowMessageA("TBCompactWinHide"));
  EXPECT_EQ(Application, nullptr) << "the windows went with the application";
  // The area went with the first instance: a start now finds none.
  const auto area = MakeHandOverArea();
  EXPECT_FALSE(area->OpenMapping());
}

// The running instance is played by a thread that owns the single instance, takes the text as
// the receiver does and runs the line to its end.
TEST_F(ProgramMainTest, AStartFindingTheAreaHandsItsCommandLineOverAndMakesNoWindow) {
  const auto area = MakeHandOverArea();
  ASSERT_TRUE(area->CreateMapping());
  std::string taken;
  std::thread receiver([&] {
    const TInstanceOwnership owned;
    for (int i = 0; i < 3000 && taken.empty(); ++i, Sleep(10)) {
      const TTakenLine line = TakeHandedLine();
      taken = line.Line.Text;
      MarkHandOverBegun(line.Token);
      MarkHandOverDone(line.Token);
    }
  });
  const TProgramRun run = Run();
  receiver.join();
  EXPECT_EQ(run.End, TProgramEnd::HandedOver);
  EXPECT_EQ(run.ExitStatus(), 0) << "the running instance performs the line";
  EXPECT_EQ(RunningCalls, 0) << "a start that hands over is not the running instance";
  EXPECT_EQ(Application, nullptr);
  EXPECT_EQ(taken, GetCommandLineA());
}

// The area a start finds may be gone by the time it opens it: the running instance ended
// between the two looks. The start then runs its line itself, or hands it over to the instance
// that runs by then; an area there that never opens is told, after a while, in a box. Here the
// area is one with no instance behind it (no mutex), which a start cannot open; the clock's
// wait between two rounds is where it goes, or never does.
TEST_F(ProgramMainTest, AStartWhoseRunningInstanceEndsAsItLooksRunsItsLine) {
  TFakeClock waiting;
  int waits = 0;
  Clock = &waiting;
  for (const bool goes : {true, false}) {
    SCOPED_TRACE(goes ? "the area goes" : "the area stays");
    HANDLE area = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, HandOverAreaSize,
                                     HandOverAreaName.c_str());
    ASSERT_NE(area, nullptr);
    waits = 0;
    waiting.OnIdle = [&] {
      ++waits;
      if (goes && area) CloseHandle(std::exchange(area, nullptr));
    };
    test_support::TCapturedBoxes boxes;
    const UINT_PTR timer = goes ? SetTimer(nullptr, 0, 20, &LookAndClose) : 0;
    const TProgramRun run = Run();
    if (timer) KillTimer(nullptr, timer);
    if (area) CloseHandle(area);
    if (goes) {
      EXPECT_EQ(run.End, TProgramEnd::Ran) << "it ran its line once the area had gone";
      EXPECT_EQ(RunningCalls, 1);
      EXPECT_EQ(waits, 1);
      EXPECT_TRUE(boxes.Shown.empty());
      continue;
    }
    EXPECT_EQ(run.End, TProgramEnd::Ended);
    EXPECT_EQ(run.ExitStatus(), static_cast<int>(TRunFailure::NotRun));
    ASSERT_EQ(boxes.Shown.size(), 1u) << "never without a word";
    EXPECT_NE(boxes.Shown[0].Text.find("hand-over area could not be opened"), std::string::npos) << boxes.Shown[0].Text;
  }
}

// A running instance that does not take the line (it hangs, or it is closing): the start says
// so, takes its line back and ends as one that neither ran nor handed over.
TEST_F(ProgramMainTest, AStartWhoseLineIsNotTakenSaysSoAndEndsWithNotRun) {
  class TFastClock final : public TClock {
   public:
    double Seconds() override { return now_; }
    TDateTime DateTimeNow() override { return 0; }
    void Idle(double MaxSeconds) override { now_ += MaxSeconds; }

   private:
    double now_ = 0;
  } fast;
  Clock = &fast;
  const auto area = MakeHandOverArea();
  ASSERT_TRUE(area->CreateMapping());
  test_support::TCapturedBoxes boxes;
  const TProgramRun run = Run();
  EXPECT_EQ(run.End, TProgramEnd::Ended);
  EXPECT_EQ(run.ExitStatus(), static_cast<int>(TRunFailure::NotRun));
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_NE(boxes.Shown[0].Text.find("did not take the command line"), std::string::npos) << boxes.Shown[0].Text;
  EXPECT_EQ(TakeHandOverText(), "") << "taken back: it never runs";
}

// The program's own command line is read into the run's record before the window shows: a
// close that comes while the windows are made (a box of their making lets it in), before the
// window shows (a message posted meanwhile) or the moment it shows leaves the line's steps
// undone, and the run ends with status 2, nothing written.
TEST_F(ProgramMainTest, ACloseBeforeOrAsTheWindowShowsLeavesTheLinesStepsUndone) {
  const std::filesystem::path folder = test_support::temp_path("program_main_close");
  std::filesystem::create_directories(folder);
  test_support::remove_at_exit(folder);
  const std::string hex = (folder / "image.hex").string();
  std::ofstream(hex, std::ios::binary) << ":0300000002000BF0\r\n:00000001FF\r\n";
  ASSERT_NE(Chip, nullptr);
  enum class TMoment { WindowsMade, BeforeShow, AtShow };
  for (const TMoment moment : {TMoment::WindowsMade, TMoment::BeforeShow, TMoment::AtShow}) {
    SCOPED_TRACE(static_cast<int>(moment));
    std::fill(Chip->Code.begin(), Chip->Code.end(), 0x5A);
    test_support::TCapturedBoxes boxes;
    bool readAtShow = false;
    const TProgramRun run = Run([&] {
      SavedCommandLine = "Q.EXE -PKV320 -F\"" + hex + "\" -W -Q";
      const auto close = [] { PostMessageA(Form_MAIN->Handle(), WM_CLOSE, 0, 0); };
      if (moment == TMoment::WindowsMade) SendMessageA(Form_MAIN->Handle(), WM_CLOSE, 0, 0);
      if (moment == TMoment::BeforeShow) close();
      if (moment != TMoment::AtShow) return;
      Form_MAIN->OnShow = [shown = Form_MAIN->OnShow, close, &readAtShow](TObject* Sender) {
        readAtShow = Form_MAIN->Record.Current().Pending(TRunStep::Write);
        if (shown) shown(Sender);
        close();
      };
    });
    EXPECT_EQ(readAtShow, moment == TMoment::AtShow) << "the line was read before the window showed";
    EXPECT_EQ(run.End, TProgramEnd::Ran);
    EXPECT_EQ(run.ExitStatus(), static_cast<int>(TRunFailure::OperationNotDone))
        << testing::PrintToString(boxes.Texts());
    EXPECT_EQ(Chip->Code[0], 0x5A) << "nothing written";
  }
}

// A start that finds the running instance closing (it writes its last files, its windows
// gone) takes its line back and waits for its end, then runs as the first instance: never
// beside it, and never ending without its line run. So does one whose line the instance took
// and gave back, its quit closing it before it began the line. One whose line the instance
// took and was closed on by its user says so and ends with 2. The instance is played by a
// thread.
TEST_F(ProgramMainTest, AStartWhoseLineTheClosingInstanceDoesNotDoRunsItOrSaysSo) {
  enum class TWay { ClosesBeforeTaking, QuitsAfterTaking, ClosedByItsUserAfterTaking };
  for (const TWay way : {TWay::ClosesBeforeTaking, TWay::QuitsAfterTaking, TWay::ClosedByItsUserAfterTaking}) {
    SCOPED_TRACE(static_cast<int>(way));
    RunningCalls = 0;
    const HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread instance([&] {
      const auto area = MakeHandOverArea();
      const TInstanceOwnership owned;
      if (!area->CreateMapping()) return;
      SetEvent(ready);
      // The start's line comes; the instance closes before it takes it, and ends once the start
      // has taken it back, or takes it and closes.
      std::string text;
      const auto areaText = [&] {
        auto* view = static_cast<const char*>(area->MapView());
        text.assign(view, strnlen(view, HandOverTextBytes));
        area->UnmapView(const_cast<char*>(view));
        return text;
      };
      for (int i = 0; i < 6000 && areaText().empty(); ++i) Sleep(5);
      if (way != TWay::ClosesBeforeTaking) TakeHandedLine();
      MarkInstanceClosing(*area, way == TWay::ClosedByItsUserAfterTaking ? TLinesLeft::NotDone : TLinesLeft::GivenBack);
      for (int i = 0; i < 6000 && !areaText().empty(); ++i) Sleep(5);
      area->CloseMapping();
    });
    ASSERT_EQ(WaitForSingleObject(ready, 60000), WAIT_OBJECT_0);
    CloseHandle(ready);
    test_support::TCapturedBoxes boxes;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, &LookAndClose);
    const TProgramRun run = Run();
    KillTimer(nullptr, timer);
    instance.join();
    if (way == TWay::ClosedByItsUserAfterTaking) {
      EXPECT_EQ(run.End, TProgramEnd::HandedOver);
      EXPECT_EQ(run.ExitStatus(), static_cast<int>(TRunFailure::OperationNotDone));
      EXPECT_EQ(RunningCalls, 0);
      ASSERT_EQ(boxes.Shown.size(), 1u) << "never without a word";
      EXPECT_NE(boxes.Shown[0].Text.find("ended before it had done the command line"), std::string::npos)
          << boxes.Shown[0].Text;
      continue;
    }
    EXPECT_EQ(run.End, TProgramEnd::Ran) << testing::PrintToString(boxes.Texts());
    EXPECT_EQ(run.ExitStatus(), 0);
    EXPECT_EQ(RunningCalls, 1);
  }
}

// "MCU Settings.INI" cannot be written when the program ends: read-only since before the
// start, or held open by another program sharing nothing from before the close. It keeps what
// it held, and one box says the chip settings of the run were not saved. The test's file is
// in a folder of its own, where the main window's store moves once made, before the run.
TEST_F(ProgramMainTest, ASettingsFileThatCannotBeWrittenAtTheEndIsToldOnce) {
  const std::filesystem::path folder = test_support::temp_path("program_main_settings");
  std::filesystem::create_directories(folder);
  test_support::remove_at_exit(folder);
  const std::string ini = (folder / "MCU Settings.INI").string();
  const auto bytes = [&] {
    std::ifstream in(ini, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const TScopeGuard writable([&] { SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_NORMAL); });
  const std::string held = "[Notes]\r\nKept=1\r\n";
  for (const bool readOnly : {true, false}) {
    SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_NORMAL);
    std::ofstream(ini, std::ios::binary | std::ios::trunc) << held;
    HANDLE holder = INVALID_HANDLE_VALUE;
    if (readOnly) {
      ASSERT_TRUE(SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_READONLY));
    } else {
      BeforeClose = [&] { holder = CreateFileA(ini.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr); };
    }
    test_support::TCapturedBoxes boxes;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, &LookAndClose);
    EXPECT_EQ(Run([&] { MoveSettingsFile(ini); }).End, TProgramEnd::Ran);
    KillTimer(nullptr, timer);
    if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
    EXPECT_EQ(bytes(), held) << readOnly;
    ASSERT_EQ(boxes.Shown.size(), 1u) << testing::PrintToString(boxes.Texts());
    EXPECT_EQ(boxes.Shown[0].Caption, "Attention!");
    EXPECT_NE(boxes.Shown[0].Text.find(ini), std::string::npos) << boxes.Shown[0].Text;
    EXPECT_NE(boxes.Shown[0].Text.find("were not saved"), std::string::npos) << boxes.Shown[0].Text;
  }
}

// What the running instance could not do comes out of the program entry, read from the main
// window before the windows go: here a command line naming a file that is not there.
TEST_F(ProgramMainTest, TheRunsFailuresComeOutAsItsExitStatus) {
  test_support::TCapturedBoxes boxes;
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, &LookAndClose);
  const TProgramRun run = Run([] { Form_MAIN->TakeCommandLine("Q.EXE -F\"Z:\\NO\\SUCH.HEX\" -W"); });
  KillTimer(nullptr, timer);
  EXPECT_EQ(run.End, TProgramEnd::Ran);
  EXPECT_EQ(run.ExitStatus(), static_cast<int>(TRunFailure::FileNotLoaded)) << testing::PrintToString(boxes.Texts());
}

// A HEX file named on the command line is gone from its name, and beside it lies the complete
// copy of a save that did not finish, with the id of a program that has ended. The copy is
// put in the file's place and one box tells so, naming the file; nothing failed: the file
// loads and is written into the chip, and the run ends with status 0.
TEST_F(ProgramMainTest, AFileAnUnfinishedSaveLeftOnlyAsItsCopyIsPutBackToldOnceAndUsed) {
  const std::filesystem::path folder = test_support::temp_path("program_main_restored");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  test_support::remove_at_exit(folder);
  const std::string hex = (folder / "restored.hex").string();
  const std::string copy = hex + ".~" + std::to_string(test_support::EndedProcessId()) + ".ready";
  const std::string text = ":0300000002000BF0\r\n:00000001FF\r\n";
  std::ofstream(copy, std::ios::binary) << text;
  test_support::TCapturedBoxes boxes;
  const TProgramRun run = Run([&] { SavedCommandLine = "Q.EXE -F\"" + hex + "\" -W -Q"; });
  EXPECT_EQ(run.End, TProgramEnd::Ran);
  EXPECT_EQ(run.ExitStatus(), 0) << testing::PrintToString(boxes.Texts());
  std::vector<test_support::TCapturedBoxes::TBox> told;
  for (const auto& box : boxes.Shown)
    if (box.Text.find("did not finish") != std::string::npos) told.push_back(box);
  ASSERT_EQ(told.size(), 1u) << testing::PrintToString(boxes.Texts());
  EXPECT_EQ(told[0].Caption, "Information");
  EXPECT_NE(told[0].Text.find("\"" + hex + "\""), std::string::npos)
      << told[0].Text << "\nthe name as the command line gives it";
  EXPECT_NE(told[0].Flags & MB_ICONINFORMATION, 0u) << "not a failure";
  std::ifstream in(hex, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text) << "the copy in the file's place";
  EXPECT_FALSE(std::filesystem::exists(copy));
  ASSERT_NE(Chip, nullptr);
  EXPECT_EQ(std::vector<std::uint8_t>(Chip->Code.begin(), Chip->Code.begin() + 4),
            (std::vector<std::uint8_t>{0x02, 0x00, 0x0B, 0xFF}))
      << "written";
}

// The last files are written once the windows have gone (as quillon-sim.exe writes the socket),
// still as the running instance: a dead save's complete copy found beside one is kept and told
// in a box, and a start meanwhile finds the instance's ownership held.
TEST_F(ProgramMainTest, TheLastFilesAreWrittenAsTheRunningInstanceTellingWhatASaveLeft) {
  const std::filesystem::path folder = test_support::temp_path("program_main_last_files");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  test_support::remove_at_exit(folder);
  const std::string socket = (folder / "socket.bin").string();
  std::ofstream(socket, std::ios::binary) << "old";
  std::ofstream(socket + ".~" + std::to_string(test_support::EndedProcessId()) + ".ready", std::ios::binary) << "copy";
  bool written = false, owned = false;
  const auto writeLastFile = [&] {
    std::string reason;
    written = TryReplaceWholeFile(socket, "new", reason) == TFileWrite::Written;
    // Looked at from another thread, as a later start would: the owner's own thread may take it.
    std::thread([&] {
      const HANDLE ownership =
          OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, (HandOverAreaName + "_Instance").c_str());
      owned = ownership && WaitForSingleObject(ownership, 0) == WAIT_TIMEOUT;
      if (ownership && !owned) ReleaseMutex(ownership);
      if (ownership) CloseHandle(ownership);
    }).join();
    return TRunFailures{};
  };
  test_support::TCapturedBoxes boxes;
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, &LookAndClose);
  const TProgramRun run = Run({}, writeLastFile);
  KillTimer(nullptr, timer);
  EXPECT_EQ(run.ExitStatus(), 0);
  EXPECT_TRUE(written);
  EXPECT_TRUE(owned) << "a start meanwhile would run beside the instance";
  std::vector<std::string> told;
  for (const auto& box : boxes.Shown)
    if (box.Text.find(socket) != std::string::npos) told.push_back(box.Caption + ": " + box.Text);
  ASSERT_EQ(told.size(), 1u) << testing::PrintToString(boxes.Texts());
  EXPECT_NE(told[0].find("Information: "), std::string::npos) << told[0];
  EXPECT_NE(told[0].find(".kept"), std::string::npos) << told[0];
}
