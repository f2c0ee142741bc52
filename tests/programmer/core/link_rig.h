// The link over the device simulator, with a clock that runs time-outs at once
// and a message box port that keeps the texts. The simulator's driver gets a few
// test hooks of its own: pipe calls that fail on demand, reads that deliver less,
// a hook after every reply read, and a log of which handle each call went to.
#pragma once

#include "CommandChannels.h"
#include "FirmwareContract.h"
#include "CapturedBoxes.h"
#include "Clock.h"
#include "SimDriver.h"
#include "USB.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TFakeClock final : public TClock {
 public:
  double Now = 1000.0;
  double Step = 0.01;  // every look at the clock moves it on
  double Date = 46000.0;
  std::function<void()> OnIdle;  // a look at the program while it waits
  double Seconds() override { return Now += Step; }
  double DateTimeNow() override { return Date; }
  void Idle(double MaxSeconds) override {
    Now += MaxSeconds;
    if (OnIdle) OnIdle();
  }
};

using test_support::TCapturedBoxes;

// Device paths of simulated programmers: the one most tests plug in, and three for tests of
// several.
inline const std::string ProgrammerPath = "\\\\?\\usb#vid_1234&pid_0001#1#{6acbf362-9e5b-4441-a6ab-795ccf197240}";
inline const std::string PathA = "\\\\?\\usb#vid_1234&pid_0001#a#{6acbf362-9e5b-4441-a6ab-795ccf197240}";
inline const std::string PathB = "\\\\?\\usb#vid_1234&pid_0001#b#{6acbf362-9e5b-4441-a6ab-795ccf197240}";
inline const std::string PathC = "\\\\?\\usb#vid_1234&pid_0001#c#{6acbf362-9e5b-4441-a6ab-795ccf197240}";

// One call the link made, as the program saw it.
struct TCall {
  enum Kind { Open, Close, Control, Read, Write } What;
  std::string Path;            // the path opened, or the path of the handle used
  std::uint32_t Function = 0;  // Control: the driver function
  std::uint32_t Asked = 0;     // Control: output size; Read: bytes asked for
};

class TRigDriver final : public SimDriver {
 public:
  std::vector<TCall> Calls;
  bool FailReads = false, FailWrites = false;
  std::optional<std::size_t> ReadBudget;  // bytes the IN pipe still hands over
  std::function<void()> OnReplyCall;
  int WideOpens = 0;
  int Listings = 0;

  HDEVINFO SetupDiGetClassDevsA(const GUID* ClassGuid, PCSTR Enumerator, HWND Parent, DWORD Flags) override;
  HANDLE CreateFileA(LPCSTR FileName, DWORD Access, DWORD Share, LPSECURITY_ATTRIBUTES Security, DWORD Creation,
                     DWORD Flags, HANDLE Template) override;
  HANDLE CreateFileW(LPCWSTR FileName, DWORD Access, DWORD Share, LPSECURITY_ATTRIBUTES Security, DWORD Creation,
                     DWORD Flags, HANDLE Template) override;
  BOOL DeviceIoControl(HANDLE Device, DWORD Code, LPVOID In, DWORD InSize, LPVOID Out, DWORD OutSize, LPDWORD Returned,
                       LPOVERLAPPED Overlapped) override;
  BOOL ReadFile(HANDLE File, LPVOID Buffer, DWORD ToRead, LPDWORD Read, LPOVERLAPPED Overlapped) override;
  BOOL WriteFile(HANDLE File, LPCVOID Buffer, DWORD ToWrite, LPDWORD Written, LPOVERLAPPED Overlapped) override;
  BOOL CloseHandle(HANDLE Object) override;

  SimProgrammer& Programmer(const std::string& Path);
  void Unplug(const std::string& Path) { SimDriver::Unplug(Programmer(Path)); }
  int OpenCount();
  std::vector<std::string> PathsOf(TCall::Kind What) const;
  std::vector<std::uint32_t> Asked(TCall::Kind What, std::uint32_t Function = 0) const;
  // From the simulator's transcript: packets sent on a channel, frames that reached
  // the OUT pipe, 4-byte values of a control code, frames clocked into the chip.
  std::vector<std::vector<std::uint8_t>> SentPackets(std::uint32_t SendFunction) const;
  std::vector<std::vector<std::uint8_t>> Written() const;
  std::vector<std::uint32_t> ControlValues(std::uint32_t Function) const;
  std::vector<SimEvent> Frames() const { return Transcript.Of(SimEventKind::Frame); }
  void ClearLogs();

 private:
  std::map<HANDLE, std::string> paths_;
  std::string PathOf(HANDLE Handle) const;
  HANDLE Opened(HANDLE Handle, const std::string& Path);
};

struct TDeviceSpec {
  std::string Path;
  std::wstring Description = L"Quillon USB Programmer";
  std::uint16_t Year = 2024;
  std::uint16_t Minute = 0;
};

// The rig's reply time-out ticks every 2.5 s, ten times the real period: a reply that
// comes, however slowly a loaded machine runs the wait, never times out. Tests of a
// reply that never comes make it tick every millisecond, so the time-out passes quickly.
inline constexpr unsigned RigTimeOutInterval = 2500;
void QuickTimeOuts(TForm_USB& Link);

// A link over the simulator with boxes captured; Form_USB points at it.
struct TLinkRig {
  TRigDriver Driver;
  TFakeClock Clock;
  TCapturedBoxes Boxes;  // the link's and the application's
  std::unique_ptr<TForm_USB> Link;
  std::vector<bool> PanelStates;
  int FileBarRepaints = 0;

  explicit TLinkRig(std::vector<TDeviceSpec> Devices = {}, DWORD PlatformId = 2);
  ~TLinkRig();
  SimProgrammer& Plug(const TDeviceSpec& Device);
  // Dispatches what is queued for this thread's windows (the refresh posts itself).
  void Pump();
  // The broadcast the system sends for the class's interfaces.
  void Broadcast(WPARAM Event);
};

// The dialog over a driver, with the application made.
std::unique_ptr<TForm_USB> MakeDialog(DriverPort& Port, TClock& Clock, DWORD PlatformId = 2);
// The texts of the dialog's list box.
std::vector<std::string> ListedTexts(const TForm_USB& Dialog);

// Clears the channels and the shared programming state between tests.
void ResetChannels();
// The system's text for an error code, as the driver box shows it.
std::string SystemText(DWORD Code);
