// The single instance with real processes: quillon-sim.exe started twice hands the second
// command line to the first, which runs it; a minimised first instance comes back; a line
// too long for the hand-over is refused with a box; quillon.exe starts and closes. These
// programs use the one hand-over area and registry key of the program, so no other test
// that starts them runs beside these (CTest lock quillon_instance).
#include "Registry.h"
#include "child_process.h"
#include "temp_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <vector>

namespace {

const std::string SettingsKey = "\\Software\\Korvalis\\Quillon 8051\\2.10";

// The build gives the programs' paths as the Linux host sees them; Wine's Z: drive is "/".
std::string WindowsPath(std::string Path) {
  std::replace(Path.begin(), Path.end(), '/', '\\');
  return "Z:" + Path;
}

// Waits until the condition holds; the bound only keeps a broken run from hanging.
bool WaitUntil(const std::function<bool()>& Condition) {
  for (const ULONGLONG end = GetTickCount64() + test_support::kHangMs; GetTickCount64() < end; Sleep(50))
    if (Condition()) return true;
  return Condition();
}

std::vector<HWND> VisibleWindowsOf(DWORD Process, const char* Class = nullptr) {
  struct TSearch {
    DWORD Process;
    const char* Class;
    std::vector<HWND> Found;
  } search{Process, Class, {}};
  EnumWindows(
      [](HWND Window, LPARAM Data) -> BOOL {
        auto& s = *reinterpret_cast<TSearch*>(Data);
        DWORD owner = 0;
        GetWindowThreadProcessId(Window, &owner);
        char name[64] = {};
        GetClassNameA(Window, name, sizeof name);
        if (owner == s.Process && IsWindowVisible(Window) && (!s.Class || std::string(name) == s.Class))
          s.Found.push_back(Window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

std::string TextOf(HWND Window) {
  char text[2048] = {};
  SendMessageA(Window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

const std::string MainCaption = "Korvalis - Quillon Programmer   [ v2.10 ]";

// A program started with its own command line, ended at the latest when the test ends.
class TProgram {
 public:
  explicit TProgram(const std::string& CommandLine) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    std::string line = CommandLine;
    if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info_))
      CloseHandle(info_.hThread);
  }
  ~TProgram() {
    if (!info_.hProcess) return;
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info_.hProcess, 3);
    CloseHandle(info_.hProcess);
  }
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;

  bool Started() const { return info_.hProcess != nullptr; }
  DWORD Id() const { return info_.dwProcessId; }
  bool Ended() const { return WaitForSingleObject(info_.hProcess, 0) == WAIT_OBJECT_0; }
  // The exit code once it has ended; 259 (still active) when it does not end in time.
  DWORD ExitCode() const {
    DWORD code = STILL_ACTIVE;
    if (WaitUntil([this] { return Ended(); })) GetExitCodeProcess(info_.hProcess, &code);
    return code;
  }
  // Its main window once its first activation has built the caption, else null.
  HWND MainWindow() const {
    HWND main = nullptr;
    WaitUntil([&] {
      const auto windows = VisibleWindowsOf(Id(), "TForm_MAIN");
      main = windows.empty() || TextOf(windows.front()) != MainCaption ? nullptr : windows.front();
      return main != nullptr || Ended();
    });
    return main;
  }

 private:
  PROCESS_INFORMATION info_{};
};

// The programs' "MCU Settings.INI" beside them, holding a test's text, and put back as it was
// (or removed) when the test ends.
class TProgramsIni {
 public:
  explicit TProgramsIni(const std::string& Text)
      : Name(WindowsPath(std::filesystem::path(QUILLON_SIM_EXE).parent_path().string()) + "\\MCU Settings.INI"),
        existed_(std::filesystem::exists(Name)),
        before_(Bytes()) {
    std::ofstream(Name, std::ios::binary) << Text;
  }
  ~TProgramsIni() {
    if (existed_) std::ofstream(Name, std::ios::binary) << before_;
    else std::filesystem::remove(Name);
  }
  TProgramsIni(const TProgramsIni&) = delete;
  TProgramsIni& operator=(const TProgramsIni&) = delete;

  std::string Bytes() const {
    std::ifstream in(Name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  const std::string Name;

 private:
  const bool existed_;
  const std::string before_;
};

class InstanceTest : public testing::Test {
 protected:
  InstanceTest() : Sim(WindowsPath(QUILLON_SIM_EXE)), Flash(test_support::temp_path("instance_flash.bin").string()) {
    DeleteSettings();
    SetEnvironmentVariableA("QUILLON_SIM_CHIP", "KV320");
    SetEnvironmentVariableA("QUILLON_SIM_FLASH", Flash.c_str());
    RemoveSocketFiles();
  }
  ~InstanceTest() override {
    SetEnvironmentVariableA("QUILLON_SIM_CHIP", nullptr);
    SetEnvironmentVariableA("QUILLON_SIM_FLASH", nullptr);
    RemoveSocketFiles();
    DeleteSettings();
  }
  // The flash and the files the socket keeps beside it.
  void RemoveSocketFiles() const {
    for (const char* suffix : {"", ".data", ".lock", ".fuses"}) std::filesystem::remove(Flash + suffix);
  }

  static void DeleteSettings() {
    TRegistry registry;
    registry.DeleteKey(SettingsKey);
  }
  // The value as reg.exe lists it ("REG_DWORD    0x1"), or "" when absent.
  static std::string StoredValue(const std::string& Name) {
    const std::string out = test_support::RunForOutput("reg query \"HKCU" + SettingsKey + "\" /v \"" + Name + "\"");
    const std::size_t type = out.find("REG_");
    if (type == std::string::npos) return "";
    const std::size_t end = out.find_first_of("\r\n", type);
    std::string value = out.substr(type, end - type);
    value.erase(std::unique(value.begin(), value.end(), [](char a, char b) { return a == ' ' && b == ' '; }),
                value.end());
    return value;
  }
  std::vector<std::uint8_t> FlashBytes() const {
    std::ifstream in(Flash, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  const std::string Sim;
  const std::string Flash;
};

}  // namespace

TEST_F(InstanceTest, ALaterStartHandsItsLineToTheRunningOneAndEndsWithoutAWindow) {
  SetEnvironmentVariableA("QUILLON_SIM_CHIP", "KV330");
  std::ofstream(Flash, std::ios::binary) << std::string(2048, '\0');
  TProgram first(Sim);
  ASSERT_TRUE(first.Started());
  ASSERT_NE(first.MainWindow(), nullptr);

  TProgram later(Sim + " -PKV330 -E -Q");
  ASSERT_TRUE(later.Started());
  bool showedAWindow = false;
  WaitUntil([&] {
    showedAWindow |= !VisibleWindowsOf(later.Id()).empty();
    return later.Ended();
  });
  EXPECT_EQ(later.ExitCode(), 0u);
  EXPECT_FALSE(showedAWindow);

  EXPECT_EQ(first.ExitCode(), 0u) << "the handed-over -Q closed it after the Erase";
  EXPECT_EQ(FlashBytes(), std::vector<std::uint8_t>(2048, 0xFF)) << "the KV330 in the socket was erased";
  EXPECT_EQ(StoredValue("KV Index"), "REG_DWORD 0x1") << "KV330 was selected";
}

// A later start that only hands over reads no socket file: one that cannot be read shows it
// no box, and the -Q it hands over closes the running program after its Erase.
TEST_F(InstanceTest, ALaterStartThatHandsOverLeavesTheSocketFilesAlone) {
  std::ofstream(Flash, std::ios::binary) << std::string(2048, '\0');
  TProgram first(Sim + " -E");
  ASSERT_NE(first.MainWindow(), nullptr) << "its socket was read before its windows were made";
  std::filesystem::create_directories(Flash + ".data");  // not readable by a new start

  TProgram later(Sim + " -Q");
  ASSERT_TRUE(later.Started());
  bool showedAWindow = false;
  WaitUntil([&] {
    showedAWindow |= !VisibleWindowsOf(later.Id()).empty();
    return later.Ended();
  });
  EXPECT_FALSE(showedAWindow);
  EXPECT_EQ(later.ExitCode(), 0u);
  EXPECT_EQ(first.ExitCode(), 0u) << "the handed-over -Q closed it";
  std::filesystem::remove(Flash + ".data");
  EXPECT_EQ(FlashBytes(), std::vector<std::uint8_t>(2048, 0xFF)) << "the running program's Erase was stored";
}

TEST_F(InstanceTest, AMinimisedRunningInstanceComesBack) {
  TProgram first(Sim);
  const HWND main = first.MainWindow();
  ASSERT_NE(main, nullptr);
  ShowWindow(main, SW_MINIMIZE);
  ASSERT_TRUE(WaitUntil([&] { return IsIconic(main) != FALSE; }));

  TProgram later(Sim);
  EXPECT_EQ(later.ExitCode(), 0u);
  EXPECT_TRUE(WaitUntil([&] { return !IsIconic(main); })) << "restored by the hand-over";

  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(first.ExitCode(), 0u);
}

TEST_F(InstanceTest, ALineTooLongForTheHandOverIsRefusedWithABox) {
  TProgram first(Sim);
  const HWND main = first.MainWindow();
  ASSERT_NE(main, nullptr);

  TProgram later(Sim + " -PKV340 -T" + std::string(1100, 'X'));
  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    const auto boxes = VisibleWindowsOf(later.Id(), "#32770");
    box = boxes.empty() ? nullptr : boxes.front();
    return box != nullptr || later.Ended();
  }));
  ASSERT_NE(box, nullptr) << "the later start says why it hands nothing over";
  EXPECT_EQ(TextOf(box), "Attention!");
  EXPECT_NE(TextOf(GetDlgItem(box, 0xFFFF)).find("longer than 1023 characters"), std::string::npos);
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_EQ(later.ExitCode(), 16u) << "its line was neither run nor handed over";

  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(first.ExitCode(), 0u);
  EXPECT_EQ(StoredValue("KV Index"), "REG_DWORD 0x0") << "the KV340 never reached the running instance";
}

TEST_F(InstanceTest, TheShippedProgramStartsAndCloses) {
  TProgram quillon(WindowsPath(QUILLON_EXE));
  const HWND main = quillon.MainWindow();
  ASSERT_NE(main, nullptr) << "shown, with the caption its first activation builds";
  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(quillon.ExitCode(), 0u);
}

// Another program holds "MCU Settings.INI" open, sharing nothing, while the program starts: a
// box says so, the program runs on, and the file keeps what it held. A later run, the file
// free, keeps its mark and notes.
TEST_F(InstanceTest, ASettingsFileHeldByAnotherProgramKeepsWhatItHeld) {
  const std::string held = "\xEF\xBB\xBF; my notes\r\n[Form_KV320]\r\nFormVersion=0\r\n";
  const TProgramsIni ini(held);
  HANDLE lock = CreateFileA(ini.Name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  {
    TProgram sim(Sim);
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
      const auto boxes = VisibleWindowsOf(sim.Id(), "#32770");
      box = boxes.empty() ? nullptr : boxes.front();
      return box != nullptr || sim.Ended();
    }));
    ASSERT_NE(box, nullptr);
    const std::string text = TextOf(GetDlgItem(box, 0xFFFF));
    EXPECT_NE(text.find("MCU Settings.INI"), std::string::npos) << text;
    Sleep(1000);
    CloseHandle(lock);
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    const HWND main = sim.MainWindow();
    ASSERT_NE(main, nullptr) << "it runs on";
    PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(sim.ExitCode(), 0u);
  }
  EXPECT_EQ(ini.Bytes(), held);

  TProgram again(Sim);
  const HWND main = again.MainWindow();
  ASSERT_NE(main, nullptr);
  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(again.ExitCode(), 0u);
  EXPECT_TRUE(ini.Bytes().starts_with(held)) << ini.Bytes();
}

// Another program holds "MCU Settings.INI" open, sharing nothing, from before the close: the
// file keeps what it held, one box says the settings were not saved, and the program ends.
TEST_F(InstanceTest, ASettingsFileHeldAtTheEndIsToldOnceAndTheProgramEnds) {
  const std::string held = "; my notes\r\n[Notes]\r\nKept=1\r\n";
  const TProgramsIni ini(held);
  {
    TProgram sim(Sim);
    const HWND main = sim.MainWindow();
    ASSERT_NE(main, nullptr);
    HANDLE lock = CreateFileA(ini.Name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    PostMessageA(main, WM_CLOSE, 0, 0);
    std::vector<std::string> told;
    std::set<HWND> answered;
    WaitUntil([&] {
      for (HWND box : VisibleWindowsOf(sim.Id(), "#32770")) {
        if (!answered.insert(box).second) continue;
        told.push_back(TextOf(GetDlgItem(box, 0xFFFF)));
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      }
      return sim.Ended();
    });
    CloseHandle(lock);
    EXPECT_EQ(sim.ExitCode(), 0u);
    ASSERT_EQ(told.size(), 1u) << testing::PrintToString(told);
    EXPECT_NE(told[0].find("MCU Settings.INI"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("were not saved"), std::string::npos) << told[0];
  }
  EXPECT_EQ(ini.Bytes(), held);
}
