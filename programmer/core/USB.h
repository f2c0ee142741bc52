// The "Select USB Programmer Device" dialog, which is also the owner of the link
// to the programmer's USB driver: it finds the programmers, follows plugging and
// unplugging through a hidden notification window, lets the user pick one, opens
// and closes the picked one with its two bulk pipes, and carries the driver
// primitives the command channels and the framed transfer are built on. The form
// is read from its stored description (USB.dfm in the program's resources).
#pragma once

#include "DriverPort.h"
#include "ExtCtrls.h"
#include "FirmwareContract.h"
#include "Forms.h"
#include "KsqAppStyler.h"
#include "KsqPanel.h"
#include "Clock.h"
#include "MessageBoxes.h"
#include "PrivateMessages.h"
#include "StdCtrls.h"
#include "ZqXPButton.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct TCommandChannel;

struct TDevice {
  std::string Path;                 // the interface path as SetupAPI reports it
  std::string Description;          // empty until the device answered
  std::uint32_t DriverVersion = 0;  // major 24-31, minor 16-23, build 0-15
  double TimeStamp = 0;             // days since 30 December 1899
  bool Selected = false;
};

inline constexpr std::string_view DriverCallFailedText = "Error in call to Device driver";
inline constexpr std::string_view ReplyTimeoutText = "Device's response is timeout !";
inline constexpr std::string_view ListingFailedText = "SetupDiGetClassDevs";
inline constexpr std::string_view CannotCommunicateText =
    "Can not communicate with hardware !\r\n\r\nPlease ensure that device is attached to USB bus\r\n"
    "and that the drivers are correctly installed.";
inline constexpr std::string_view NoDriverVersionText = "WDM Internal Version: 0.00.00000";

// A reply may take 8 ticks of the time-out timer (250 ms each); a bulk read ends after 1 s.
inline constexpr int ReplyTimeoutTicks = 8;
inline constexpr double BulkReadSeconds = 1.0;
inline constexpr double DeviceSettleSeconds = 0.2;

// What the dialog reaches the outside through: the driver, the clock of its waits
// and stamps, and the platform identifier of the system's version record
// (1 Windows 9x, 2 NT), which chooses how replies are collected.
struct TUsbLinkServices {
  DriverPort* Port = nullptr;
  TClock* Clock = nullptr;
  DWORD PlatformId = 0;
};

class TForm_USB : public TForm {
  CLASSLIB_CLASS(TForm_USB, TForm)
  // Takes its services from UsbLinkServices; create it with CreateUsbDialog.
  explicit TForm_USB(TComponent* Owner);
  ~TForm_USB() override;
  static void Publish(TPublisher<TForm_USB>& p);

  void EnumerateDevices();
  int SelectedDeviceIndex() const;
  bool OpenDevice();
  void CloseDevice();
  bool IsOpen() const;
  bool SetDriverTimeTenths(double Seconds);
  bool SetDriverTimeMs(double Seconds);
  bool SetTransferSize(std::int32_t Size);
  bool SendQueuedPacket(std::uint32_t Code);
  bool ReadPacketReply(std::uint32_t Code, std::uint32_t& Received);
  void WaitSeconds(double Seconds);
  void PumpMessages();
  void ShowDriverError(std::string_view Text);
  bool IsWow64();
  bool RegisterNotification();
  bool UnregisterNotification();
  void DecodeConfigArea(std::vector<std::string>& Lines) const;

  // Handlers bound by the stored description.
  void FormCreate(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormDestroy(TObject* Sender);
  void Timer_TimeOutTimer(TObject* Sender);
  void BitBtn_OkClick(TObject* Sender);
  void ListBox_DevicesClick(TObject* Sender);
  void ListBox_DevicesDblClick(TObject* Sender);
  // Message handlers: the posted refresh and the device broadcasts.
  void WMRefreshView(TMessage& Message);
  void WMDeviceChange(TMessage& Message);
  void Dispatch(TMessage& Message) override;

  // The dialog's components, from the description.
  TKsqPanel* KsqPanel1 = nullptr;
  TLabel* Label_DrvVer = nullptr;
  TListBox* ListBox_Devices = nullptr;
  TZqXPButton* BitBtn_Ok = nullptr;
  TTimer* Timer_TimeOut = nullptr;
  TKsqFormStyler* KsqFormStyler1 = nullptr;
  TKsqPanelStyler* KsqPanelStyler1 = nullptr;

  DriverPort& Port;
  TClock& Clock;
  DWORD PlatformId;

  std::vector<TDevice> DeviceList;
  HANDLE DeviceHandle = nullptr;
  HANDLE WritePipe = nullptr;
  HANDLE ReadPipe = nullptr;
  std::string DevicePath;
  std::uint32_t PacketSize = 512;
  HDEVNOTIFY NotifyHandle = nullptr;
  HWND NotifyWindow = nullptr;
  bool ReplyTimedOut = false;

  // Owner of the boxes the chip forms' steps show: the main window, once it exists.
  HWND MainWindow = nullptr;
  // The main window's side: its USB image panel follows whether any programmer is
  // listed, and its two file status bars are repainted when the dialog closes.
  // Empty until the main window hooks in.
  std::function<void(bool Enabled)> UsbPanelEnabled;
  std::function<void()> RepaintFileStatusBars;

 private:
  HANDLE OpenPath(const std::string& Path, DWORD Access, bool Wide);
  bool OpenHandles(bool Wide);
  void CloseHandles();
  bool ControlWithValue(std::uint32_t Function, std::int32_t Value);
  bool CollectReply(TCommandChannel& Channel, std::uint32_t ReplyLen, std::uint32_t& Received);
  void DescribeDevice(TDevice& Device);
  void OrderByTimeStamp();
  void FillDeviceList();
  void ShowSelectionInList();
  void CloseWhenOpenDeviceVanished();
  void CloseWhenModeless();
  void CreateNotifyWindow();
  void DestroyNotifyWindow();
  static LRESULT CALLBACK NotifyWndProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
};

// The services the next dialog is made with.
extern TUsbLinkServices UsbLinkServices;
// Makes the dialog from its description with these services; an exception while it
// is created (a failing IsWow64Process) leaves nothing behind.
TForm_USB* CreateUsbDialog(TComponent* Owner, const TUsbLinkServices& Services);

extern TForm_USB* Form_USB;

// "WDM Internal Version: " and the version as major.minor(2 digits).build(5 digits).
std::string DriverVersionText(std::uint32_t Version);
