/*
 * Builds the program's windows over the simulated device link and drives them mostly with window
 * messages, so their handlers run much as they do for a user. The constructor redirects the
 * settings key and the file dialogs, and Start makes the windows afterwards, so registry values
 * meant for startup are stored between the two. The rig changes state it shares with the program:
 * the settings path, the dialog handler, the chip constants and the form pointers. The destructor
 * deletes the windows before it puts the settings path and working folder back, so two rigs must
 * not overlap.
 */
#include "main_rig.h"

#include "CODEdump.h"
#include "DATAdump.h"
#include "IntelHex.h"
#include "KV320.h"
#include "KV330.h"
#include "KV340.h"
#include "KV360.h"
#include "KsqGridUnit.h"
#include "KsqGlowButton.h"
#include "KsqOfficeStatusBar.h"
#include "Menus.h"
#include "ProgState.h"
#include "Registry.h"
#include "ZqAppIniStorage.h"
#include "ZqUnits.h"
#include "child_process.h"
#include "gtest/gtest.h"
#include "temp_names.h"

#include <cstring>
#include <filesystem>
#include <utility>

namespace {

std::vector<TDeviceSpec> Programmers(bool Plugged) {
  if (!Plugged) return {};
  return {{ProgrammerPath}};
}

std::string TestKeyRoot() {
  return "\\Software\\Korvalis\\Quillon 8051 test " + std::to_string(test_support::process_id());
}

void DeleteTestKey() {
  TRegistry registry;
  registry.DeleteKey(TestKeyRoot());
}

// A missing file is no error for remove, so the store starts without one whether or not an earlier
// rig left it.
std::string FreshIniFile() {
  const auto folder = test_support::temp_path("main_window");
  std::filesystem::create_directories(folder);
  test_support::remove_at_exit(folder);
  const auto file = folder / "MCU Settings.INI";
  std::filesystem::remove(file);
  return file.string();
}

// The chip units keep their marks for the whole run; each test starts as a new program.
void ResetChipUnits() {
  for (TChipConstants* constants :
       {&KV320::ChipConstants, &KV330::ChipConstants, &KV340::ChipConstants, &KV360::ChipConstants}) {
    constants->Shown = false;
    constants->EnterCount = 0;
  }
}

// The run's thread timer and what it does inside the options dialog's modal loop.
std::function<void()> OptionsTimerWork;
// The timer repeats until killed and the work may itself run messages, so the kill comes first.
// Moving the work out leaves the global empty before the work starts.
void CALLBACK OptionsTimer(HWND, UINT, UINT_PTR Id, DWORD) {
  KillTimer(nullptr, Id);
  const auto work = std::move(OptionsTimerWork);
  OptionsTimerWork = nullptr;
  if (work) work();
}

}  // namespace

// KeyPath begins with a backslash, so RegKey becomes "HKCU\Software\...". RegKey is built from
// KeyPath, which must therefore stay declared before it in the class.
TMainRig::TMainRig(bool Plugged)
    : Link(Programmers(Plugged)), KeyPath(TestKeyRoot() + "\\2.10"), RegKey("HKCU" + KeyPath) {
  char folder[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, folder);
  WorkingFolder = folder;
  DeleteTestKey();
  SettingsKeyPath = KeyPath;
  AutoHexReload = true;
  ResetChipUnits();
  // A run is recorded before the answers are looked at, so a cancelled dialog counts too. The
  // handler holds the rig's pointer, which is why the destructor clears it first.
  TOpenDialog::ExecuteHandler = [this](TOpenDialog* Dialog, OPENFILENAMEA& Record) {
    DialogsRun.push_back(Dialog);
    NamesOffered.emplace_back(Record.lpstrFile);
    if (DialogAnswers.empty()) return false;
    const std::string answer = DialogAnswers.front();
    DialogAnswers.pop_front();
    // strncpy writes no terminator when the answer fills the space: with nMaxFile 260 it copies up
    // to 259 characters, and the next line zeroes index 259.
    std::strncpy(Record.lpstrFile, answer.c_str(), Record.nMaxFile - 1);
    Record.lpstrFile[Record.nMaxFile - 1] = '\0';
    return true;
  };
}

TMainRig::~TMainRig() {
  TOpenDialog::ExecuteHandler = nullptr;
  delete CurrentChipForm;
  Pump();
  delete Form_DATA;
  delete Form_CODE;
  EndKsqGridUnit();
  delete Options;
  delete Main;
  Pump();
  // The path stays on the test's key until the windows are gone, so anything they store there
  // while closing is deleted with it.
  SettingsKeyPath = DefaultSettingsKeyPath();
  DeleteTestKey();
  SetCurrentDirectoryA(WorkingFolder.c_str());
}

void TMainRig::Start() {
  Main = CreateMainWindow(nullptr);
  // The window keeps a pointer into Link, so it must go first; the destructor's body deletes it
  // while the members still exist.
  Main->Clock = &Link.Clock;
  // The move to the test's own file flushes on the way, once to a name without a folder, which
  // fails: that is the rig's doing, not the program's, so the window does not hear of it.
  TZqAppIniFileStorage& store = *Main->ZqAppIniFileStorage;
  const auto tell = std::exchange(store.OnError, nullptr);
  store.SetLocation(flCustom);
  store.SetFileName(FreshIniFile());
  store.ReloadStore();
  store.OnError = tell;
  Options = CreateSettingsDialog(nullptr);
  StartKsqGridUnit();
  CreateCodeView(nullptr);
  CreateDataView(nullptr);
  Pump();
}

void TMainRig::ChooseChip(int Index) {
  SelectItem(Main->ComboBox_MPU, Index);
  Pump();
}

void TMainRig::Click(TControl* Control, int X, int Y) {
  Control->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(X, Y));
  Control->Perform(WM_LBUTTONUP, 0, MAKELPARAM(X, Y));
}

void TMainRig::StartSupportLibrary() {
  // The call is part of a static's initialiser, so it runs the first time through and later calls
  // skip it.
  static const bool started = (StartSupportUnits(GetModuleHandleA(nullptr)), true);
  (void)started;
}

void TMainRig::ChooseMenuItem(const char* Name) {
  auto* item = dynamic_cast<TMenuItem*>(Main->FindComponent(Name));
  // A name that is unknown or no menu item gives null. The assertion then leaves this function
  // only; the calling test runs on.
  ASSERT_NE(item, nullptr) << Name;
  SendMessageA(Main->Handle(), WM_COMMAND, item->Command(), 0);
}

void TMainRig::PressKey(WORD Key, TShiftState Shift) {
  BYTE state[256];
  const auto modifiers = [&](TShiftState s) {
    GetKeyboardState(state);
    state[VK_SHIFT] = s.Contains(ssShift) ? 0x80 : 0;
    state[VK_CONTROL] = s.Contains(ssCtrl) ? 0x80 : 0;
    state[VK_MENU] = s.Contains(ssAlt) ? 0x80 : 0;
    SetKeyboardState(state);
  };
  modifiers(Shift);
  HWND focus = GetFocus() ? GetFocus() : Main->Handle();
  const bool alt = Shift.Contains(ssAlt);
  // Bit 0 is a repeat count of one and bit 29 says Alt is held. With Alt the press carries
  // 0x20000001 and the release 0xE0000001, bits 30 and 31 marking a key that was down and is let
  // go.
  const LPARAM data = 1 | (alt ? 0x20000000 : 0);
  PostMessageA(focus, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, Key, data);
  Pump();
  PostMessageA(focus, alt ? WM_SYSKEYUP : WM_KEYUP, Key, data | 0xC0000000);
  Pump();
  modifiers({});
}

void TMainRig::SelectItem(TComboBox* Combo, int Index) {
  Combo->SetItemIndex(Index);
  SendMessageA(GetParent(Combo->Handle()), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Combo->Handle()), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(Combo->Handle()));
}

std::string TMainRig::StatusPanel(int Panel) const { return Main->VmrStatusBar->Panels()->Items(Panel)->Text(); }

std::string TMainRig::FileStatus(bool Flash) const {
  return (Flash ? Main->VmrStatusBar_FileF : Main->VmrStatusBar_FileE)->Panels()->Items(0)->Text();
}

void TMainRig::RunOptions(const std::function<void(TForm_Settings&)>& While, bool Ok) {
  // The work must be in place before the click, which is expected to stay in the dialog's modal
  // loop until this work closes it.
  OptionsTimerWork = [this, While, Ok] {
    While(*Options);
    if (Ok) SendMessageA(Options->Button_Ok->Handle(), BM_CLICK, 0, 0);
    else SendMessageA(Options->Handle(), WM_CLOSE, 0, 0);
  };
  SetTimer(nullptr, 0, 1, &OptionsTimer);
  Click(Main->SpeedButton_Options);
  Pump();
}

void TMainRig::StoreInteger(const std::string& Name, int Value) {
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(KeyPath, true));
  registry.WriteInteger(Name, Value);
}

void TMainRig::StoreString(const std::string& Name, const std::string& Value) {
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(KeyPath, true));
  registry.WriteString(Name, Value);
}

// reg.exe prints each value as "    <name>    <type>    <data>".
std::map<std::string, std::string> TMainRig::StoredValues() const {
  const std::string out = test_support::RunForOutput("reg query \"" + RegKey + "\"");
  std::map<std::string, std::string> values;
  std::size_t at = 0;
  while (at < out.size()) {
    // Either character ends a line, so CRLF leaves an empty one between; it lacks the four leading
    // spaces and is skipped.
    std::size_t end = out.find_first_of("\r\n", at);
    if (end == std::string::npos) end = out.size();
    std::string line = out.substr(at, end - at);
    at = end + 1;
    if (line.rfind("    ", 0) != 0) continue;
    line.erase(0, 4);
    const std::size_t gap = line.find("    ");
    if (gap == std::string::npos) continue;
    std::string stored = line.substr(gap + 4);
    // Only the gap after the type shrinks, so runs of spaces within the data survive: "REG_DWORD
    // 0x3" becomes "REG_DWORD 0x3". An empty string's "REG_SZ    " ends as "REG_SZ" once trimmed.
    const std::size_t dataGap = stored.find("    ");
    if (dataGap != std::string::npos) stored.replace(dataGap, 4, " ");
    while (!stored.empty() && stored.back() == ' ') stored.pop_back();
    values[line.substr(0, gap)] = stored;
  }
  return values;
}

std::string HexImageText(std::size_t Size, unsigned Seed) {
  std::vector<std::uint8_t> image(Size);
  // The cast keeps the low eight bits. Seed 0 starts 1, 8, 15 and seed 1 starts 14, 21, 28; the
  // pattern repeats after 256 bytes.
  for (std::size_t i = 0; i < Size; ++i) image[i] = static_cast<std::uint8_t>(i * 7 + Seed * 13 + 1);
  return FormatCodeHex(image);
}
