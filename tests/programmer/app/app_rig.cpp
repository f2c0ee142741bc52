/*
 * Builds the surroundings the application's forms need in a test: started units, a main form
 * owning the dialogs, a recorded event log, driver message texts, a temporary folder and a mail
 * client. Several constructors change the registry or the process environment, and their
 * destructors undo registry entries and folder settings, so these objects must outlive the code
 * that relies on them. Clicks and calls are posted rather than run, so they take effect once a
 * message loop runs, such as that of a modal dialog.
 */
#include "app_rig.h"

#include <filesystem>
#include <system_error>

#include "RenderLibrary.h"
#include "WbrRegistry.h"
#include "ZqUnits.h"
#include "temp_names.h"

namespace app_rig {

namespace {
constexpr char kDriverSourceKey[] = "SYSTEM\\CurrentControlSet\\Services\\EventLog\\System\\QPLINK";
constexpr char kClients[] = "SOFTWARE\\Clients\\Mail";
constexpr char kMessaging[] = "SOFTWARE\\Microsoft\\Windows Messaging Subsystem";

// An empty Name writes the key's default value. The size counts the terminating zero, which string
// data in the registry includes. A key that can't be opened is passed over silently.
void SetValue(const std::string& Key, const char* Name, const std::string& Value, DWORD Type = REG_SZ) {
  HKEY key;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, Key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr)) return;
  RegSetValueExA(key, Name, 0, Type, reinterpret_cast<const BYTE*>(Value.c_str()),
                 static_cast<DWORD>(Value.size() + 1));
  RegCloseKey(key);
}

std::string Variable(const char* Name) {
  char value[1024];
  const DWORD length = GetEnvironmentVariableA(Name, value, sizeof value);
  // When the buffer is too small the call returns the size it needs, so a length past the buffer
  // counts as no value, just like an unset variable.
  return length && length < sizeof value ? std::string(value, length) : std::string();
}

template <class F>
F FakeMapi(const char* Name) {
  // Finds the library only if the process has loaded it already; it doesn't load it. Until then
  // the getters below report an empty message and no sends.
  HMODULE module = GetModuleHandleA("fake_mapi.dll");
  return module ? reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, Name))) : nullptr;
}
}  // namespace

void StartUnits() {
  // The static's initialiser runs once per process, however many sets of windows the tests build.
  static const bool started = [] {
    InitApplication();
    StartRenderLibrary();
    StartSupportUnits(GetModuleHandleA(nullptr));
    return true;
  }();
  (void)started;
}

std::string ProgramFolder() {
  char module[MAX_PATH];
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  return ExtractFilePath(module);
}

RecordFields DriverEntry(DWORD Time, const std::string& Where, const std::string& Chip) {
  RecordFields f;
  f.TimeWritten = Time;
  f.EventID = 1;
  f.EventType = EVENTLOG_INFORMATION_TYPE;
  f.Source = "QPLINK";
  f.Computer = "BENCH";
  f.Inserts = {Where, Chip};
  return f;
}

BOOL THookedLog::Read(HANDLE log, DWORD flags, DWORD number, void* buffer, DWORD size, DWORD* read, DWORD* needed) {
  // The reader probes each entry with an empty buffer first: the hook runs once per entry.
  if (size == 0) {
    // Counted before the hook is called, so the first entry passes 1, and the hook runs before the
    // base class answers the probe.
    ++Reads;
    if (OnRead) OnRead(Reads);
  }
  return TRecordedLog::Read(log, flags, number, buffer, size, read, needed);
}

TDriverMessages::TDriverMessages() {
  SetEnvironmentVariableA("ZQ_EVENT_MESSAGES", (ProgramFolder() + "zq_event_messages.dll").c_str());
  // The value must be of the expandable type, since it names an environment variable that holds
  // the library's path.
  SetValue(kDriverSourceKey, "EventMessageFile", "%ZQ_EVENT_MESSAGES%", REG_EXPAND_SZ);
}

TDriverMessages::~TDriverMessages() { RegDeleteKeyA(HKEY_LOCAL_MACHINE, kDriverSourceKey); }

// The old values are saved in the initialiser list, before Point overwrites them. Leftovers of an
// earlier run are removed first, so the folder starts empty.
TTempFolder::TTempFolder() : savedTmp_(Variable("TMP")), savedTemp_(Variable("TEMP")) {
  const std::filesystem::path folder = test_support::temp_path("applogs_temp");
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  std::filesystem::create_directories(folder);
  path_ = IncludeTrailingPathDelimiter(folder.string());
  Point(path_);
}

TTempFolder::~TTempFolder() {
  const std::string made = path_;
  SetEnvironmentVariableA("TMP", savedTmp_.c_str());
  SetEnvironmentVariableA("TEMP", savedTemp_.c_str());
  // The overload with an error code doesn't throw when a file is still held open, which in a
  // destructor would end the process.
  std::error_code ignored;
  std::filesystem::remove_all(made, ignored);
}

// Leaves path_ as it is, so pointing the variables elsewhere doesn't change which folder the
// destructor removes.
void TTempFolder::Point(const std::string& Folder) {
  SetEnvironmentVariableA("TMP", Folder.c_str());
  SetEnvironmentVariableA("TEMP", Folder.c_str());
}

// The process id keeps this client's key apart from another test process's. The default client and
// the MAPI value are machine-wide, so both are read here before the body overwrites them.
TFakeMailClient::TFakeMailClient()
    : key_("ZqAppLogsFake" + std::to_string(GetCurrentProcessId())),
      savedDefault_(ReadStringOrDefault(HKEY_LOCAL_MACHINE, kClients, "", "")),
      savedMapi_(ReadStringOrDefault(HKEY_LOCAL_MACHINE, kMessaging, "MAPI", "")) {
  const std::string client = ClientKey();
  SetValue(client, "", "Zq Fake Mail");
  SetValue(client, "DLLPath", ProgramFolder() + "fake_mapi.dll");
  SetValue(kClients, "", key_);
  // Wine says its own MAPI library is there: without it, automatic means the default client.
  SetValue(kMessaging, "MAPI", "0");
}

TFakeMailClient::~TFakeMailClient() {
  // The default is put back before the client's key goes, so it doesn't name a deleted key in
  // between.
  SetValue(kClients, "", savedDefault_);
  SetValue(kMessaging, "MAPI", savedMapi_);
  RegDeleteTreeA(HKEY_LOCAL_MACHINE, ClientKey().c_str());
}

std::string TFakeMailClient::ClientKey() const {
  std::string key = kClients;
  key += '\\';
  key += key_;
  return key;
}

// The library must be loaded by the time this is called, as the function is looked up in the
// loaded module.
void TFakeMailClient::Answer(ULONG Code) { FakeMapi<void (*)(ULONG, void (*)())>("FakeMapiSetup")(Code, nullptr); }

std::string TFakeMailClient::LastMessage() {
  auto last = FakeMapi<const char* (*)()>("FakeMapiLastMessage");
  return last ? last() : std::string();
}

int TFakeMailClient::Sends() {
  auto sends = FakeMapi<int (*)()>("FakeMapiSendCount");
  return sends ? sends() : 0;
}

std::string TFakeMailClient::LastAttachment() {
  const std::string message = LastMessage();
  const size_t line = message.find("\nfile -1 ");
  if (line == std::string::npos) return {};
  // The marker is 9 characters long, newline included, so start is the first character of the
  // path. From "\nfile -1 C:\a.log as b.log" this returns "C:\a.log"; without " as " the rest of
  // the message is returned.
  const size_t start = line + 9, end = message.find(" as ", start);
  return message.substr(start, end - start);
}

TAppWindows::TAppWindows(eventlog_test::TRecordedLog& Log) {
  StartUnits();
  Main = std::make_unique<TForm>(nullptr);
  Main->SetName("Form_MAIN");
  Main->SetBounds(100, 80, 700, 500);
  Main->SetPosition(poDesigned);
  MainPanelStyler = new TKsqPanelStyler(Main.get());
  MainPanelStyler->SetName("KsqPanelStyler1");
  FInfo = CreateFileInfoForm(Main.get(), MainPanelStyler);
  Changes = TCustomForm::Create<TForm_Changes>(Main.get());
  SysLog = TCustomForm::Create<TForm_SysLog>(Main.get());
  About = TCustomForm::Create<TForm_About>(Main.get());
  SendLog = TCustomForm::Create<TForm_SendLog>(Main.get());
  SysLog->ZqNTEventLog->SetPort(&Log);
  // GetVersionExA fails unless the structure's size is filled in first.
  SysLog->VersionRecord.dwOSVersionInfoSize = sizeof SysLog->VersionRecord;
  GetVersionExA(&SysLog->VersionRecord);
}

TAppWindows::~TAppWindows() {
  // Main owns the dialogs, so freeing it frees them too. Messages still queued are then handled
  // here instead of during the next test.
  Main.reset();
  Application->ProcessMessages();
}

void PostClick(TControl* Control) {
  auto* windowed = dynamic_cast<TWinControl*>(Control);
  // A control without a window of its own gets its mouse input through its parent, in the parent's
  // coordinates. With Left 30 and Width 20 the click lands at x 40; a windowed control of that
  // width is clicked at x 10.
  HWND target = windowed ? windowed->Handle() : Control->Parent()->Handle();
  const int x = (windowed ? 0 : Control->Left()) + Control->Width() / 2;
  const int y = (windowed ? 0 : Control->Top()) + Control->Height() / 2;
  PostMessageA(target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  PostMessageA(target, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

namespace {
std::deque<std::function<void()>> posted;

LRESULT CALLBACK CallWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_APP) return DefWindowProcA(window, message, wParam, lParam);
  // Taken off the queue before it runs, because an action may open a modal loop that handles the
  // next posted call, and that call must then find its own action in front.
  std::function<void()> action = std::move(posted.front());
  posted.pop_front();
  action();
  return 0;
}

HWND CallWindow() {
  static const HWND window = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = CallWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "AppRigCalls";
    RegisterClassA(&wc);
    // A message-only window is never shown. Its messages reach it through whichever loop its
    // thread runs, modal ones included, whereas a message posted to no window would be lost there.
    return CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  }();
  return window;
}
}  // namespace

void PostCall(std::function<void()> Action) {
  // One message is posted per queued action, and the action goes in first, so the handler finds
  // one waiting and calls run in the order they were posted.
  posted.push_back(std::move(Action));
  PostMessageA(CallWindow(), WM_APP, 0, 0);
}

}  // namespace app_rig
