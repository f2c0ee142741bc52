// The link to the programmer's USB driver and the programmer selection list:
// finding the programmers, following plugging and unplugging through a hidden
// notification window, opening and closing the picked one with its two bulk
// pipes, and the driver primitives the command channels and the framed transfer
// are built on. The dialog's window joins when the forms exist; until then the
// list box, label and visibility are plain members that the window will show.
#pragma once

#include "DriverPort.h"
#include "FirmwareContract.h"
#include "LinkClock.h"
#include "MessageBoxPort.h"
#include "PrivateMessages.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct TDevice {
  std::string Path;         // the interface path as SetupAPI reports it
  std::string Description;  // empty until the device answered
  std::uint32_t DriverVersion = 0;  // major 24-31, minor 16-23, build 0-15
  double TimeStamp = 0;     // days since 30 December 1899
  bool Selected = false;
};

inline constexpr std::string_view DriverCallFailedText = "Error in call to Device driver";
inline constexpr std::string_view ReplyTimeoutText = "Device's response is timeout !";
inline constexpr std::string_view ListingFailedText = "SetupDiGetClassDevs";
inline constexpr std::string_view CannotCommunicateText =
    "Can not communicate with hardware !\r\n\r\nPlease ensure that device is attached to USB bus\r\n"
    "and that the drivers are correctly installed.";
inline constexpr std::string_view NoDriverVersionText = "WDM Internal Version: 0.00.00000";

// A reply may take 8 ticks of 250 ms; a bulk read ends after 1 s.
inline constexpr double ReplyTimeoutSeconds = 8 * 0.25;
inline constexpr double BulkReadSeconds = 1.0;
inline constexpr double DeviceSettleSeconds = 0.2;
inline constexpr int ModalResultOk = 1;

class TForm_USB {
public:
  // PlatformId is the platform identifier of the system's version record:
  // 1 (Windows 9x) and 2 (NT) choose how replies are collected.
  TForm_USB(DriverPort& Port, TLinkClock& Clock, TMessageBoxPort& Boxes, DWORD PlatformId);
  ~TForm_USB();
  TForm_USB(const TForm_USB&) = delete;
  TForm_USB& operator=(const TForm_USB&) = delete;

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

  // Handlers of the notification window and of the dialog's list.
  void WMRefreshView();
  void WMDeviceChange(WPARAM Event, LPARAM Header);
  void ListBox_DevicesClick();
  void ListBox_DevicesDblClick();

  DriverPort& Port;
  TLinkClock& Clock;
  TMessageBoxPort& Boxes;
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

  // What the dialog shows: the list box items and selection, the version label,
  // whether it is shown, and its modal result.
  std::vector<std::string> ListBox_Devices;
  int ListBox_ItemIndex = -1;
  std::string Label_DrvVer{NoDriverVersionText};
  bool Visible = false;
  int ModalResult = 0;

  // Owners of the boxes: the dialog's window and the main window, once they exist.
  HWND DialogWindow = nullptr;
  HWND MainWindow = nullptr;
  // The main window's USB image panel follows whether any programmer is listed.
  std::function<void(bool Enabled)> UsbPanelEnabled;

private:
  HANDLE OpenPath(const std::string& Path, DWORD Access, bool Wide);
  bool OpenHandles(bool Wide);
  void CloseHandles();
  bool ControlWithValue(std::uint32_t Function, std::int32_t Value);
  void DescribeDevice(TDevice& Device);
  void OrderByTimeStamp();
  void ShowSelectionInList();
  void CloseWhenOpenDeviceVanished();
  void CreateNotifyWindow();
  void DestroyNotifyWindow();
  static LRESULT CALLBACK NotifyWndProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
};

extern TForm_USB* Form_USB;

// "WDM Internal Version: " and the version as major.minor(2 digits).build(5 digits).
std::string DriverVersionText(std::uint32_t Version);
