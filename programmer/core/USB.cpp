/*
 * Finds the attached programmers, keeps their list current and carries the driver calls for the
 * opened one. A hidden window receives the device broadcasts, EnumerateDevices merges what
 * SetupAPI reports into DeviceList, and a posted WM_REFRESH_VIEW then describes and shows the
 * entries. OpenDevice opens the selected entry; after that SendQueuedPacket and ReadPacketReply
 * both work on the packet at the head of a command channel's queue. Waiting code pumps messages,
 * so an unplug can close the handles in the middle of an operation, and code that waits has to
 * check IsOpen afterwards.
 */
#include "USB.h"

#include "CommandChannels.h"
#include "InfoBlock.h"

#include <dbt.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

// Not an owner: the constructor sets it and the destructor clears it, so code that uses the link
// tests it for null first.
TForm_USB* Form_USB = nullptr;
TUsbLinkServices UsbLinkServices;

CLASSLIB_IMPLEMENT(TForm_USB)

namespace {

constexpr char NotifyWindowClass[] = "QuillonUsbNotify";
// The most bytes asked for in one driver call while a reply is collected on Windows 9x.
constexpr DWORD ReplyChunk9x = 32;
constexpr DWORD PlatformWin9x = 1;
constexpr DWORD PlatformNT = 2;

// The constructor binds the services to references, which cannot be null. A missing service
// therefore throws before the constructor's body has set Form_USB.
template <class T>
T& Required(T* Service) {
  if (!Service) throw std::logic_error("the programmer dialog is made without its services");
  return *Service;
}

GUID InterfaceGuid() {
  GUID guid;
  guid.Data1 = ProgrammerInterfaceGuid.Data1;
  guid.Data2 = ProgrammerInterfaceGuid.Data2;
  guid.Data3 = ProgrammerInterfaceGuid.Data3;
  std::memcpy(guid.Data4, ProgrammerInterfaceGuid.Data4, sizeof guid.Data4);
  return guid;
}

// Both values mean closed: CreateFile reports failure with INVALID_HANDLE_VALUE, while
// CloseHandles leaves null behind.
bool IsHandleOpen(HANDLE Handle) { return Handle != nullptr && Handle != INVALID_HANDLE_VALUE; }

// System messages end in a line break, which is cut off so the text can close a message box. A
// code without a message leaves the zeroed buffer as it is and gives an empty string.
std::string SystemErrorText(DWORD Code) {
  char buffer[256] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, Code, 0x400, buffer,
                 sizeof buffer, nullptr);
  std::string text(buffer, strnlen(buffer, sizeof buffer));
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  return text;
}

// The first conversion only measures and the second fills the string. The length is passed
// explicitly, so no terminating NUL is counted; a failed measurement gives an empty string.
std::string ToAnsi(std::wstring_view Wide) {
  if (Wide.empty()) return {};
  const int size =
      WideCharToMultiByte(CP_ACP, 0, Wide.data(), static_cast<int>(Wide.size()), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(std::max(size, 0)), '\0');
  WideCharToMultiByte(CP_ACP, 0, Wide.data(), static_cast<int>(Wide.size()), text.data(), size, nullptr, nullptr);
  return text;
}

std::wstring ToWide(const std::string& Text) {
  if (Text.empty()) return {};
  const int size = MultiByteToWideChar(CP_ACP, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(std::max(size, 0)), L'\0');
  MultiByteToWideChar(CP_ACP, 0, Text.data(), static_cast<int>(Text.size()), wide.data(), size);
  return wide;
}

// The paths of the class's present interfaces, in the order SetupAPI lists them.
std::vector<std::string> ListInterfacePaths(DriverPort& Port, HDEVINFO Set, const GUID& Guid) {
  std::vector<std::string> paths;
  SP_DEVICE_INTERFACE_DATA data{};
  data.cbSize = sizeof data;
  for (DWORD index = 0; Port.SetupDiEnumDeviceInterfaces(Set, nullptr, &Guid, index, &data); ++index) {
    DWORD required = 0;
    // This call has no buffer and is expected to fail; it is made only for the size it stores in
    // required. If it stores none, required stays 0 and the entry is skipped below.
    Port.SetupDiGetDeviceInterfaceDetailA(Set, &data, nullptr, 0, &required, nullptr);
    constexpr DWORD pathOffset = offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath);
    if (required <= pathOffset) continue;
    // DWORD-aligned storage for the variable-length detail record.
    std::vector<DWORD> storage((required + sizeof(DWORD) - 1) / sizeof(DWORD));
    // The size is rounded up to whole DWORDs: 50 bytes need (50 + 3) / 4 = 13 of them, which is 52
    // bytes.
    auto* detail = reinterpret_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_A>(storage.data());
    // SetupAPI expects the size of the fixed structure here, not that of the allocated record;
    // with any other value the call fails.
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
    SP_DEVINFO_DATA info{};
    info.cbSize = sizeof info;
    if (Port.SetupDiGetDeviceInterfaceDetailA(Set, &data, detail, required, nullptr, &info))
      paths.emplace_back(detail->DevicePath, strnlen(detail->DevicePath, required - pathOffset));
    data.cbSize = sizeof data;
  }
  return paths;
}

// Driver string 2 or 3: UTF-16 text of (bytes returned / 2) characters, empty on failure.
std::string QueryDriverString(DriverPort& Port, HANDLE Device, std::uint32_t Index) {
  wchar_t text[DriverStringBytes / sizeof(wchar_t)] = {};
  DWORD returned = 0;
  if (!Port.DeviceIoControl(Device, DriverControlCode(FnString), &Index, sizeof Index, text, sizeof text, &returned,
                            nullptr))
    return {};
  // The driver's byte count is limited to the buffer before it is halved: 20 bytes returned are 10
  // characters. The text ends earlier if a NUL comes first.
  const std::size_t characters = std::min<std::size_t>(returned, sizeof text) / sizeof(wchar_t);
  return ToAnsi(std::wstring_view(text, wcsnlen(text, characters)));
}

}  // namespace

// The major number is in the top byte, the minor in the next and the build in the low 16 bits:
// 0x01020003 gives 1.02.00003.
std::string DriverVersionText(std::uint32_t Version) {
  char text[64];
  std::snprintf(text, sizeof text, "WDM Internal Version: %u.%02u.%05u", Version >> 24, Version >> 16 & 0xFF,
                Version & 0xFFFF);
  return text;
}

TForm_USB::TForm_USB(TComponent* Owner)
    : TForm(Owner),
      Port(Required(UsbLinkServices.Port)),
      Clock(Required(UsbLinkServices.Clock)),
      PlatformId(UsbLinkServices.PlatformId) {
  Form_USB = this;
}

TForm_USB::~TForm_USB() {
  // The form library fires OnDestroy from its own destructor, when this class's
  // members are gone: the handler runs here instead, while they still exist.
  OnDestroy(this);
  // Cleared so that the base destructor does not run the handler a second time.
  OnDestroy = nullptr;
  CloseHandles();
  // A dialog made later may have taken the pointer over; it must then stay.
  if (Form_USB == this) Form_USB = nullptr;
}

// The stored description finds components and handlers by these strings, so a name changed here
// has to be changed there as well.
void TForm_USB::Publish(TPublisher<TForm_USB>& p) {
  p.Field("KsqPanel1", &TForm_USB::KsqPanel1);
  p.Field("Label_DrvVer", &TForm_USB::Label_DrvVer);
  p.Field("ListBox_Devices", &TForm_USB::ListBox_Devices);
  p.Field("BitBtn_Ok", &TForm_USB::BitBtn_Ok);
  p.Field("Timer_TimeOut", &TForm_USB::Timer_TimeOut);
  p.Field("KsqFormStyler1", &TForm_USB::KsqFormStyler1);
  p.Field("KsqPanelStyler1", &TForm_USB::KsqPanelStyler1);
  p.Method("FormCreate", &TForm_USB::FormCreate);
  p.Method("FormActivate", &TForm_USB::FormActivate);
  p.Method("FormClose", &TForm_USB::FormClose);
  p.Method("FormDestroy", &TForm_USB::FormDestroy);
  p.Method("Timer_TimeOutTimer", &TForm_USB::Timer_TimeOutTimer);
  p.Method("BitBtn_OkClick", &TForm_USB::BitBtn_OkClick);
  p.Method("ListBox_DevicesClick", &TForm_USB::ListBox_DevicesClick);
  p.Method("ListBox_DevicesDblClick", &TForm_USB::ListBox_DevicesDblClick);
}

TForm_USB* CreateUsbDialog(TComponent* Owner, const TUsbLinkServices& Services) {
  // Must come before the construction, because the constructor takes its services from this
  // global.
  UsbLinkServices = Services;
  // Until release the pointer owns the form: an exception from AfterConstruction destroys it, and
  // its destructor sets Form_USB back to null.
  std::unique_ptr<TForm_USB> form(new TForm_USB(Owner));
  form->AfterConstruction();
  return form.release();
}

void TForm_USB::FormCreate(TObject*) {
  ProgChannel.Received = 0;
  EmptyQueue(ProgChannel);
  DeviceHandle = nullptr;
  // The registration needs the window as its target. Listing the devices comes last, so a
  // programmer plugged in between is announced by a broadcast instead of being missed.
  CreateNotifyWindow();
  RegisterNotification();
  EnumerateDevices();
  IsWow64();  // only its failure matters here: it ends the creation
}

// Nothing to do: the list is kept current by the broadcasts, not by showing.
void TForm_USB::FormActivate(TObject*) {}

void TForm_USB::FormClose(TObject*, TCloseAction&) {
  if (RepaintFileStatusBars) RepaintFileStatusBars();
}

void TForm_USB::FormDestroy(TObject*) {
  // The registration names the notification window as its target, so it is withdrawn while that
  // window still exists.
  UnregisterNotification();
  DeviceList.clear();
  DestroyNotifyWindow();
}

void TForm_USB::CreateNotifyWindow() {
  // The static initialiser registers the window class once per process, however many dialogs are
  // made; registering the same name again would fail.
  static const ATOM windowClass = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &TForm_USB::NotifyWndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = NotifyWindowClass;
    return RegisterClassA(&wc);
  }();
  (void)windowClass;
  // The last argument hands this form to NotifyWndProc, which stores it when WM_NCCREATE arrives.
  NotifyWindow = CreateWindowExA(WS_EX_TOOLWINDOW, NotifyWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), this);
  NotifyHandle = nullptr;
}

void TForm_USB::DestroyNotifyWindow() {
  if (NotifyWindow) DestroyWindow(NotifyWindow);
  NotifyWindow = nullptr;
}

LRESULT CALLBACK TForm_USB::NotifyWndProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  if (Message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(LParam);
    SetWindowLongPtrA(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  // Messages that arrive before WM_NCCREATE find no stored form and get the default handling.
  auto* form = reinterpret_cast<TForm_USB*>(GetWindowLongPtrA(Window, GWLP_USERDATA));
  if (!form || Message != WM_DEVICECHANGE) return DefWindowProcA(Window, Message, WParam, LParam);
  // No exception may leave a window procedure: the application reports it.
  try {
    form->Perform(Message, WParam, LParam);
  } catch (...) {
    Application->HandleException(form);
  }
  return TRUE;
}

void TForm_USB::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_REFRESH_VIEW: WMRefreshView(Message); return;
    case WM_DEVICECHANGE: WMDeviceChange(Message); return;
    default: TForm::Dispatch(Message);
  }
}

// The filter names the programmer's interface class, so other kinds of devices cause no interface
// broadcasts here.
bool TForm_USB::RegisterNotification() {
  DEV_BROADCAST_DEVICEINTERFACE_A filter{};
  filter.dbcc_size = sizeof filter;
  filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  filter.dbcc_classguid = InterfaceGuid();
  NotifyHandle = RegisterDeviceNotificationA(NotifyWindow, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
  return NotifyHandle != nullptr;
}

// The handle is kept when the system refuses, so the call can be repeated. False also means that
// nothing was registered.
bool TForm_USB::UnregisterNotification() {
  if (!NotifyHandle || !UnregisterDeviceNotification(NotifyHandle)) return false;
  NotifyHandle = nullptr;
  return true;
}

void TForm_USB::WMDeviceChange(TMessage& Message) {
  Message.Result = TRUE;
  // Other events, such as DBT_DEVNODES_CHANGED, carry no header in LParam, so they have to be
  // sorted out before it is read as a pointer.
  if (Message.WParam != DBT_DEVICEARRIVAL && Message.WParam != DBT_DEVICEREMOVECOMPLETE) return;
  const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(Message.LParam);
  if (header && header->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE) EnumerateDevices();
}

// Merges instead of rebuilding, so known entries keep their description, stamp and selection. With
// A and B listed and B and C found, C is appended, A is dropped and B stays untouched.
void TForm_USB::EnumerateDevices() {
  const GUID guid = InterfaceGuid();
  const HDEVINFO set = Port.SetupDiGetClassDevsA(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) {
    ShowDriverError(ListingFailedText);
    return;
  }
  const std::vector<std::string> found = ListInterfacePaths(Port, set, guid);
  Port.SetupDiDestroyDeviceInfoList(set);

  // Taken once, so entries found in the same pass start with equal stamps.
  const double now = Clock.DateTimeNow();
  const auto listed = [this](const std::string& path) {
    return std::any_of(DeviceList.begin(), DeviceList.end(), [&](const TDevice& d) { return d.Path == path; });
  };
  for (const std::string& path : found)
    if (!listed(path)) DeviceList.push_back(TDevice{path, {}, 0, now, false});
  std::erase_if(DeviceList,
                [&](const TDevice& d) { return std::find(found.begin(), found.end(), d.Path) == found.end(); });
  // Posted, not called directly: the driver queries and the redrawing wait until the broadcast has
  // been answered.
  PostMessageA(Handle(), WM_REFRESH_VIEW, 0, 0);
}

int TForm_USB::SelectedDeviceIndex() const {
  for (std::size_t i = 0; i < DeviceList.size(); ++i)
    if (DeviceList[i].Selected) return static_cast<int>(i);
  return -1;
}

// Newest stamp first; the exchange order is kept so equal stamps end where they always did.
void TForm_USB::OrderByTimeStamp() {
  // Stamps 1, 3, 2 become 3, 1, 2 in the first round and 3, 2, 1 in the second. Writing i + 1 <
  // size keeps an empty list out of the loop, where size - 1 would wrap around.
  for (std::size_t i = 0; i + 1 < DeviceList.size(); ++i)
    for (std::size_t j = i + 1; j < DeviceList.size(); ++j)
      if (DeviceList[i].TimeStamp < DeviceList[j].TimeStamp) std::swap(DeviceList[i], DeviceList[j]);
}

// Fetches description, time stamp and driver version; every failure is silent.
void TForm_USB::DescribeDevice(TDevice& Device) {
  // Share mode 0 asks for exclusive access. When the open fails, the description stays empty, and
  // that makes WMRefreshView try the device again at the next refresh.
  const HANDLE handle =
      Port.CreateFileA(Device.Path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (!IsHandleOpen(handle)) return;
  Device.Description = QueryDriverString(Port, handle, DescriptionStringIndex);
  const std::string second = QueryDriverString(Port, handle, SecondStringIndex);
  if (!second.empty()) Device.Description += "   - " + second;

  std::uint16_t words[TimeStampBytes / 2] = {};
  DWORD returned = 0;
  if (Port.DeviceIoControl(handle, DriverControlCode(FnTimeStamp), nullptr, 0, words, sizeof words, &returned,
                           nullptr)) {
    // A stamp that is no valid date and time leaves the entry's own.
    TryEncodeDateTime(words[0], words[1], words[2], words[3], words[4], words[5], words[6], Device.TimeStamp);
  }
  std::uint32_t version = 0;
  if (Port.DeviceIoControl(handle, DriverControlCode(FnDriverVersion), nullptr, 0, &version, sizeof version, &returned,
                           nullptr))
    Device.DriverVersion = version;
  Port.CloseHandle(handle);
}

// Adds one row per entry in list order, even for an empty description, because the click handler
// uses the row number as an index into DeviceList.
void TForm_USB::FillDeviceList() {
  TStrings* items = ListBox_Devices->Items();
  items->Clear();
  for (const TDevice& device : DeviceList) items->Add(device.Description);
}

// The first selected entry is the list's item; with none, the first entry becomes it.
void TForm_USB::ShowSelectionInList() {
  // Relies on FillDeviceList having run, since it asks the list box for its count. The selection
  // is a flag on the entry, so it follows its device when the list is reordered.
  int index = SelectedDeviceIndex();
  if (index < 0 && ListBox_Devices->Count() > 0) {
    index = 0;
    for (std::size_t i = 0; i < DeviceList.size(); ++i) DeviceList[i].Selected = i == 0;
  }
  ListBox_Devices->SetItemIndex(index);
  Label_DrvVer->SetCaption(index < 0 ? std::string(NoDriverVersionText)
                                     : DriverVersionText(DeviceList[index].DriverVersion));
}

// A programmer unplugged under an open link takes all three handles with it, so
// the operation in progress finds the link closed at its next step.
void TForm_USB::CloseWhenOpenDeviceVanished() {
  if (!IsOpen() && DevicePath.empty()) return;
  const bool present =
      std::any_of(DeviceList.begin(), DeviceList.end(), [this](const TDevice& d) { return d.Path == DevicePath; });
  if (!present) CloseHandles();
}

void TForm_USB::WMRefreshView(TMessage&) {
  OrderByTimeStamp();
  // Entries that already have a description are not queried again, so a refresh opens only devices
  // that have not answered yet.
  for (TDevice& device : DeviceList)
    if (device.Description.empty()) DescribeDevice(device);

  FillDeviceList();
  ShowSelectionInList();

  CloseWhenOpenDeviceVanished();
  if (ListBox_Devices->Count() == 0) Close();
  if (UsbPanelEnabled) UsbPanelEnabled(!DeviceList.empty());
}

void TForm_USB::ListBox_DevicesClick(TObject*) {
  const int index = ListBox_Devices->ItemIndex();
  // A click that hits no item gives index -1, which deselects every entry and leaves the version
  // label as it was.
  for (std::size_t i = 0; i < DeviceList.size(); ++i) DeviceList[i].Selected = static_cast<int>(i) == index;
  if (index >= 0 && index < static_cast<int>(DeviceList.size()))
    Label_DrvVer->SetCaption(DriverVersionText(DeviceList[index].DriverVersion));
}

void TForm_USB::ListBox_DevicesDblClick(TObject* Sender) {
  ListBox_DevicesClick(Sender);
  // A double click beside the items selects nothing and so must not count as Ok.
  if (ListBox_Devices->ItemIndex() < 0) return;
  SetModalResult(mrOk);
  CloseWhenModeless();
}

void TForm_USB::BitBtn_OkClick(TObject*) {
  SetModalResult(mrOk);
  CloseWhenModeless();
}

// A modal run ends on its modal result alone (closing it would turn Ok into
// Cancel); shown modeless, the dialog closes itself as the user expects.
void TForm_USB::CloseWhenModeless() {
  if (!Modal()) Close();
}

void TForm_USB::Timer_TimeOutTimer(TObject*) {
  // Tag counts the ticks and ReadPacketReply sets it to 0 before each wait; 8 ticks of 250 ms make
  // 2 s. The flag is only raised here, and CollectReply looks at it between driver calls.
  if (++Timer_TimeOut->Tag >= ReplyTimeoutTicks) ReplyTimedOut = true;
}

bool TForm_USB::IsOpen() const { return IsHandleOpen(DeviceHandle); }

HANDLE TForm_USB::OpenPath(const std::string& Path, DWORD Access, bool Wide) {
  if (Wide) return Port.CreateFileW(ToWide(Path).c_str(), Access, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  return Port.CreateFileA(Path.c_str(), Access, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

bool TForm_USB::OpenHandles(bool Wide) {
  // One row per handle. The member pointer lets a single loop open all three, the pipes under the
  // device's path plus a suffix.
  struct TOpenStep {
    HANDLE TForm_USB::*Handle;
    std::string_view Suffix;
    DWORD Access;
    char Digit;  // ends the failure text, so the user can tell which open failed
  };
  static constexpr TOpenStep steps[] = {
      {&TForm_USB::DeviceHandle, "", GENERIC_READ | GENERIC_WRITE, '1'},
      {&TForm_USB::WritePipe, WritePipeSuffix, GENERIC_WRITE, '2'},
      {&TForm_USB::ReadPipe, ReadPipeSuffix, GENERIC_READ, '3'},
  };
  for (const TOpenStep& step : steps) {
    this->*step.Handle = OpenPath(DevicePath + std::string(step.Suffix), step.Access, Wide);
    if (!IsHandleOpen(this->*step.Handle)) {
      // The box comes before the clean-up because ShowDriverError reads the last system error,
      // which closing handles could replace. CloseHandles then releases whatever the earlier steps
      // had opened.
      ShowDriverError(std::string(CannotCommunicateText) + step.Digit);
      CloseHandles();
      return false;
    }
  }
  return true;
}

// With no programmer listed an operation would end without a word: the user is told what a
// programmer that does not open tells.
bool TForm_USB::OpenDevice() {
  const int selected = SelectedDeviceIndex();
  if (selected < 0) {
    ShowErrorBox(Handle(), std::string(CannotCommunicateText));
    return false;
  }
  // A nested programming level keeps the link its outer level opened.
  if (IsOpen()) {
    // The selection may have moved to another programmer since the link was opened, so the packet
    // size is taken from the entry with the open path. The selected entry serves only when that
    // one is no longer listed.
    const auto open =
        std::find_if(DeviceList.begin(), DeviceList.end(), [this](const TDevice& d) { return d.Path == DevicePath; });
    PacketSize = PacketSizeForDescription((open != DeviceList.end() ? *open : DeviceList[selected]).Description);
    return true;
  }
  const bool wide = IsWow64();
  DevicePath = DeviceList[selected].Path;
  PacketSize = PacketSizeForDescription(DeviceList[selected].Description);
  if (!OpenHandles(wide)) return false;
  // The setters have already shown a box when one of them fails, so the link is just closed again.
  // The chain stops at the first refusal.
  if (!SetDriverTimeTenths(0) || !SetDriverTimeMs(0) || !SetTransferSize(IdleTransferSize)) {
    CloseDevice();
    return false;
  }
  WaitSeconds(DeviceSettleSeconds);
  return true;
}

// Can be called at any time and repeatedly, since closed handles are skipped. The null in
// DeviceHandle makes IsOpen false, and the cleared path marks that no programmer is in use.
void TForm_USB::CloseHandles() {
  for (HANDLE* handle : {&ReadPipe, &WritePipe, &DeviceHandle}) {
    if (IsHandleOpen(*handle)) Port.CloseHandle(*handle);
    *handle = nullptr;
  }
  DevicePath.clear();
}

void TForm_USB::CloseDevice() {
  // Messages are pumped during this wait, so an unplug may already have closed the handles when
  // CloseHandles runs.
  WaitSeconds(DeviceSettleSeconds);
  CloseHandles();
}

bool TForm_USB::ControlWithValue(std::uint32_t Function, std::int32_t Value) {
  DWORD returned = 0;
  if (Port.DeviceIoControl(DeviceHandle, DriverControlCode(Function), &Value, sizeof Value, nullptr, 0, &returned,
                           nullptr))
    return true;
  ShowDriverError(DriverCallFailedText);
  return false;
}

// The driver takes whole tenths of a second: 1.5 s is sent as 15, and 0.25 s becomes 3, because
// lround rounds halves away from zero.
bool TForm_USB::SetDriverTimeTenths(double Seconds) {
  return ControlWithValue(FnTimeTenths, static_cast<std::int32_t>(std::lround(Seconds * 10)));
}

// Same as above in milliseconds, so 0.25 s is sent as 250.
bool TForm_USB::SetDriverTimeMs(double Seconds) {
  return ControlWithValue(FnTimeMs, static_cast<std::int32_t>(std::lround(Seconds * 1000)));
}

bool TForm_USB::SetTransferSize(std::int32_t Size) { return ControlWithValue(FnTransferSize, Size); }

// The code has to be the channel's send code; a reply code is refused without a box and leaves the
// queue alone. A sent packet stays at the head, where ReadPacketReply looks up its reply length. A
// driver failure discards the whole queue, not just this packet.
bool TForm_USB::SendQueuedPacket(std::uint32_t Code) {
  TCommandChannel* channel = ChannelForCode(Code);
  if (!channel || channel->Count == 0 || channel->SendCode != Code) return false;
  TQueuedCommand& packet = channel->Queue[channel->Head];
  DWORD returned = 0;
  if (Port.DeviceIoControl(DeviceHandle, Code, packet.Packet.data(), packet.Length, nullptr, 0, &returned, nullptr))
    return true;
  ShowDriverError(DriverCallFailedText);
  EmptyQueue(*channel);
  return false;
}

bool TForm_USB::ReadPacketReply(std::uint32_t Code, std::uint32_t& Received) {
  TCommandChannel* channel = ChannelForCode(Code);
  if (!channel || channel->Count == 0 || channel->ReplyCode != Code) return false;
  // Any other platform identifier, including the default 0 of TUsbLinkServices, is refused before
  // the driver is called.
  if (PlatformId != PlatformWin9x && PlatformId != PlatformNT) return false;
  const std::uint32_t replyLen = std::min<std::uint32_t>(channel->Queue[channel->Head].ReplyLen, ReplyAreaSize);

  // Flag and counter are reset before the timer starts; a flag left from an earlier time-out would
  // end this wait after its first read.
  ReplyTimedOut = false;
  Timer_TimeOut->Tag = 0;
  Timer_TimeOut->SetEnabled(true);
  const bool collected = CollectReply(*channel, replyLen, Received);
  // Stopped before the result is looked at, so the timer does not keep running after a failure.
  Timer_TimeOut->SetEnabled(false);
  if (!collected) return false;

  if (ReplyTimedOut) {
    SetLastError(0);  // a time-out is no failed system call: no stale system text under it
    ShowDriverError(ReplyTimeoutText);
    EmptyQueue(*channel);
    return false;
  }
  return true;
}

// Reads until the reply is complete or the time-out timer has ticked out; false
// (with the queue emptied) when the driver fails or the link goes meanwhile.
bool TForm_USB::CollectReply(TCommandChannel& Channel, std::uint32_t ReplyLen, std::uint32_t& Received) {
  const bool chunked = PlatformId == PlatformWin9x;
  // In pieces the total may pass the wanted length, so reaching it is enough; otherwise it has to
  // match exactly. For 40 bytes on Windows 9x two requests of 32 may bring 64, which is cut to 40
  // after the loop.
  const auto complete = [&] { return chunked ? Received >= ReplyLen : Received == ReplyLen; };
  Received = 0;
  // Bytes the driver does not deliver read as 0xFF, not as remains of the previous reply.
  Channel.Reply.fill(0xFF);
  do {
    Channel.Received = 0;
    // What is left of the reply area limits each request, so repeated reads cannot write past its
    // end.
    const DWORD room = static_cast<DWORD>(ReplyAreaSize - Received);
    const DWORD ask = std::min<DWORD>(chunked ? ReplyChunk9x : ReplyLen, room);
    DWORD returned = 0;
    if (!Port.DeviceIoControl(DeviceHandle, Channel.ReplyCode, nullptr, 0, Channel.Reply.data() + Received, ask,
                              &returned, nullptr)) {
      ShowDriverError(DriverCallFailedText);
      EmptyQueue(Channel);
      return false;
    }
    Channel.Received = std::min(returned, ask);  // never trust a count beyond the buffer
    Received += Channel.Received;
    // Gives the time-out timer and a pending refresh their turn; without it the loop could neither
    // time out nor notice an unplugged programmer.
    PumpMessages();
    if (!IsOpen()) {  // unplugged while waiting: the link is gone, the refresh has said so
      EmptyQueue(Channel);
      return false;
    }
  } while (!complete() && !ReplyTimedOut);
  if (chunked && Received > ReplyLen) Received = ReplyLen;
  if (complete()) ReplyTimedOut = false;  // a reply that came in time is no time-out
  return true;
}

// Through the application, so its message hooks and key handling see what arrives.
void TForm_USB::PumpMessages() { Application->ProcessMessages(); }

// Pumps messages at least once, even for 0 seconds, and again after every idle. Handlers can
// therefore run during the wait and change the state of the link.
void TForm_USB::WaitSeconds(double Seconds) {
  const double deadline = Clock.Seconds() + Seconds;
  for (;;) {
    PumpMessages();
    const double now = Clock.Seconds();
    if (now >= deadline) return;
    Clock.Idle(deadline - now);
  }
}

void TForm_USB::ShowDriverError(std::string_view Text) {
  // Read first, because later calls may overwrite the thread's last error. Code 0 shows the text
  // alone.
  const DWORD code = GetLastError();
  std::string message(Text);
  if (code != 0) message += "\r\n" + SystemErrorText(code);
  ShowErrorBox(Handle(), message);
}

// A system without the function counts as not WOW64. A failing call throws, and FormCreate relies
// on that to end the creation of the dialog.
bool TForm_USB::IsWow64() {
  if (!Port.HasIsWow64Process()) return false;
  BOOL wow = FALSE;
  if (!Port.IsWow64Process(GetCurrentProcess(), &wow)) throw std::runtime_error("IsWow64: bad process handle");
  return wow != FALSE;
}

// Decodes the shared InfoBlock as it stands, so the block has to be read from the programmer
// first, as CheckProgrammerName does.
void TForm_USB::DecodeConfigArea(std::vector<std::string>& Lines) const { Lines = DecodeInfoBlock(InfoBlock); }
