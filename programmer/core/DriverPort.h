// The one seam between the programmer link and the operating system's driver
// calls: the SetupAPI listing of device interfaces, opening the device and its
// pipes, control codes, bulk reads and writes, closing, and the WOW64 query.
// The shipped program goes to Win32; the tests and quillon-sim go to the device
// simulator. Every implementation sets the thread's last error like the real calls.
#pragma once

#include <windows.h>
#include <setupapi.h>

class DriverPort {
 public:
  virtual ~DriverPort() = default;

  virtual HDEVINFO SetupDiGetClassDevsA(const GUID* ClassGuid, PCSTR Enumerator, HWND Parent, DWORD Flags) = 0;
  virtual BOOL SetupDiEnumDeviceInterfaces(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData,
                                           const GUID* InterfaceClassGuid, DWORD MemberIndex,
                                           PSP_DEVICE_INTERFACE_DATA DeviceInterfaceData) = 0;
  virtual BOOL SetupDiGetDeviceInterfaceDetailA(HDEVINFO DeviceInfoSet, PSP_DEVICE_INTERFACE_DATA DeviceInterfaceData,
                                                PSP_DEVICE_INTERFACE_DETAIL_DATA_A Detail, DWORD DetailSize,
                                                PDWORD RequiredSize, PSP_DEVINFO_DATA DeviceInfoData) = 0;
  virtual BOOL SetupDiDestroyDeviceInfoList(HDEVINFO DeviceInfoSet) = 0;

  virtual HANDLE CreateFileA(LPCSTR FileName, DWORD DesiredAccess, DWORD ShareMode, LPSECURITY_ATTRIBUTES Security,
                             DWORD CreationDisposition, DWORD FlagsAndAttributes, HANDLE TemplateFile) = 0;
  virtual HANDLE CreateFileW(LPCWSTR FileName, DWORD DesiredAccess, DWORD ShareMode, LPSECURITY_ATTRIBUTES Security,
                             DWORD CreationDisposition, DWORD FlagsAndAttributes, HANDLE TemplateFile) = 0;
  virtual BOOL DeviceIoControl(HANDLE Device, DWORD IoControlCode, LPVOID InBuffer, DWORD InBufferSize,
                               LPVOID OutBuffer, DWORD OutBufferSize, LPDWORD BytesReturned,
                               LPOVERLAPPED Overlapped) = 0;
  virtual BOOL ReadFile(HANDLE File, LPVOID Buffer, DWORD BytesToRead, LPDWORD BytesRead, LPOVERLAPPED Overlapped) = 0;
  virtual BOOL WriteFile(HANDLE File, LPCVOID Buffer, DWORD BytesToWrite, LPDWORD BytesWritten,
                         LPOVERLAPPED Overlapped) = 0;
  virtual BOOL CloseHandle(HANDLE Object) = 0;

  // "IsWow64Process" is looked up by name in kernel32: older systems lack it.
  virtual bool HasIsWow64Process() = 0;
  virtual BOOL IsWow64Process(HANDLE Process, PBOOL Wow64Process) = 0;
};
