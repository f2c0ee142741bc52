// A small scripted stand-in for the programmer's driver and firmware behind the
// DriverPort seam, with a clock that runs time-outs at once and a message box
// port that keeps the texts. Enough to drive every path of the link.
#pragma once

#include "CommandChannels.h"
#include "DriverPort.h"
#include "FirmwareContract.h"
#include "LinkClock.h"
#include "MessageBoxPort.h"
#include "USB.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct TFakeDevice {
  std::string Path;
  std::wstring Description;
  std::wstring Second;
  std::uint32_t DriverVersion = 0;
  std::array<std::uint16_t, 8> Stamp{};
};

// One thing the link did to the driver, in order.
struct TFakeEvent {
  enum Kind { Open, Close, Control, Write, Read } What;
  std::string Path;             // Open: the path; Control/Write/Read: the handle's path
  std::uint32_t Function = 0;   // Control: the function number
  std::vector<std::uint8_t> Bytes;  // Control: input; Write: bytes written
  std::uint32_t Asked = 0;      // Read and reply controls: bytes asked for
};

class TFakeClock final : public TLinkClock {
public:
  double Now = 1000.0;
  double Step = 0.01;  // every look at the clock moves it on
  double Date = 46000.0;
  int Idles = 0;
  double Seconds() override { return Now += Step; }
  double DateTimeNow() override { return Date; }
  void Idle(double MaxSeconds) override
  {
    ++Idles;
    Now += MaxSeconds;
  }
};

class TCapturedBoxes final : public TMessageBoxPort {
public:
  struct TBox {
    HWND Owner;
    std::string Text, Caption;
    UINT Type;
  };
  std::vector<TBox> Shown;
  int Show(HWND Owner, const std::string& Text, const std::string& Caption, UINT Type) override
  {
    Shown.push_back({Owner, Text, Caption, Type});
    return IDOK;
  }
  std::vector<std::string> Texts() const
  {
    std::vector<std::string> texts;
    for (const TBox& box : Shown) texts.push_back(box.Text);
    return texts;
  }
};

class TFakeDriver final : public DriverPort {
public:
  std::vector<TFakeDevice> Devices;
  std::vector<TFakeEvent> Transcript;

  // Firmware: the answer to a packet, as reply bytes and bulk bytes.
  struct TAnswer {
    std::vector<std::uint8_t> Reply, Bulk;
  };
  std::function<TAnswer(bool Info, const std::vector<std::uint8_t>& Packet)> Firmware;
  std::string FirmwareName = "Quillon prog - 8051";
  std::uint32_t FirmwareRevision = 0x02060A19;
  std::uint8_t InfoPresent = 1;
  std::array<std::uint8_t, InfoBlockSize> Info{};
  std::deque<std::uint8_t> ExecuteStatuses;  // 03 replies in turn, 0 when empty

  // Faults and delivery.
  std::vector<DWORD> ReplyChunks;  // most bytes per reply call in turn; then all asked
  std::size_t BulkShortBy = 0;     // bulk answers lose this many trailing bytes
  std::function<bool(TFakeEvent::Kind, std::uint32_t Function)> Fails;  // true fails that call
  DWORD FailError = ERROR_GEN_FAILURE;
  bool ClassDevsFail = false;
  std::vector<std::string> Unopenable;
  bool HasWow = true, Wow = false, WowFails = false;
  std::function<void()> OnReplyCall;  // run inside every reply read

  std::map<HANDLE, std::string> OpenHandles;

  TFakeDriver();
  void Plug(TFakeDevice Device) { Devices.push_back(std::move(Device)); }
  void Unplug(const std::string& Path);
  std::vector<std::vector<std::uint8_t>> SentPackets(std::uint32_t SendFunction) const;
  std::vector<std::vector<std::uint8_t>> Written() const;
  std::vector<std::uint32_t> ControlValues(std::uint32_t Function) const;
  int Count(TFakeEvent::Kind What) const;

  HDEVINFO SetupDiGetClassDevsA(const GUID* ClassGuid, PCSTR Enumerator, HWND Parent, DWORD Flags) override;
  BOOL SetupDiEnumDeviceInterfaces(HDEVINFO Set, PSP_DEVINFO_DATA Info, const GUID* Guid, DWORD Index,
                                   PSP_DEVICE_INTERFACE_DATA Data) override;
  BOOL SetupDiGetDeviceInterfaceDetailA(HDEVINFO Set, PSP_DEVICE_INTERFACE_DATA Data,
                                        PSP_DEVICE_INTERFACE_DETAIL_DATA_A Detail, DWORD DetailSize,
                                        PDWORD RequiredSize, PSP_DEVINFO_DATA Info) override;
  BOOL SetupDiDestroyDeviceInfoList(HDEVINFO Set) override;
  HANDLE CreateFileA(LPCSTR FileName, DWORD Access, DWORD Share, LPSECURITY_ATTRIBUTES Security, DWORD Creation,
                     DWORD Flags, HANDLE Template) override;
  HANDLE CreateFileW(LPCWSTR FileName, DWORD Access, DWORD Share, LPSECURITY_ATTRIBUTES Security, DWORD Creation,
                     DWORD Flags, HANDLE Template) override;
  BOOL DeviceIoControl(HANDLE Device, DWORD Code, LPVOID In, DWORD InSize, LPVOID Out, DWORD OutSize,
                       LPDWORD Returned, LPOVERLAPPED Overlapped) override;
  BOOL ReadFile(HANDLE File, LPVOID Buffer, DWORD ToRead, LPDWORD Read, LPOVERLAPPED Overlapped) override;
  BOOL WriteFile(HANDLE File, LPCVOID Buffer, DWORD ToWrite, LPDWORD Written, LPOVERLAPPED Overlapped) override;
  BOOL CloseHandle(HANDLE Object) override;
  bool HasIsWow64Process() override { return HasWow; }
  BOOL IsWow64Process(HANDLE Process, PBOOL Result) override;

  int WideOpens = 0;
  int Listings = 0;

private:
  std::vector<std::string> Listed;
  std::deque<std::uint8_t> PendingReply[2];
  std::deque<std::uint8_t> PendingBulk;
  std::size_t ChunkIndex = 0;
  std::uintptr_t NextHandle = 0x100;
  HANDLE Opened(const std::string& Path);
  bool Failing(TFakeEvent::Kind What, std::uint32_t Function);
  const TFakeDevice* DeviceOf(const std::string& Path) const;
  TAnswer DefaultFirmware(bool Info, const std::vector<std::uint8_t>& Packet);
  std::uint32_t PacketSizeOf(const std::string& Path) const;
  std::string CurrentPath;
  std::uint16_t SetupAnswerLen = 0;
};

// A link over the fake with boxes captured; Form_USB points at it.
struct TLinkRig {
  TFakeDriver Driver;
  TFakeClock Clock;
  TCapturedBoxes Boxes;
  std::optional<TForm_USB> Link;
  std::vector<bool> PanelStates;

  explicit TLinkRig(std::vector<TFakeDevice> Devices = {}, DWORD PlatformId = 2);
  void Create(DWORD PlatformId = 2);
  // Dispatches what is queued for this thread's windows (the refresh posts itself).
  void Pump();
  // The broadcast the system sends for the class's interfaces.
  void Broadcast(WPARAM Event);
  bool OpenFirst();
};

TFakeDevice MakeDevice(const std::string& Path, const std::wstring& Description = L"Quillon USB Programmer",
                       std::uint16_t Year = 2024, std::uint16_t Minute = 0);
void ResetChannels();
