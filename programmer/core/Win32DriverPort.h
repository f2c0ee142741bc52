// The driver seam over the real system calls: what the shipped program uses.
#pragma once

#include "DriverPort.h"

// Adds no data members to DriverPort, and final rules out further overrides.
class TWin32DriverPort final : public DriverPort {
 public:
  // Failure is INVALID_HANDLE_VALUE, not null; a valid list must end in
  // SetupDiDestroyDeviceInfoList.
  HDEVINFO SetupDiGetClassDevsA(const GUID* ClassGuid, PCSTR Enumerator, HWND Parent, DWORD Flags) override;
  // Callers count MemberIndex up from 0 until FALSE comes with ERROR_NO_MORE_ITEMS.
  BOOL SetupDiEnumDeviceInterfaces(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData,
                                   const GUID* InterfaceClassGuid, DWORD MemberIndex,
                                   PSP_DEVICE_INTERFACE_DATA DeviceInterfaceData) override;
  // Usually called twice: first with a null Detail and size 0 to learn RequiredSize, which fails
  // with ERROR_INSUFFICIENT_BUFFER, then with a buffer of that size whose cbSize is set to the
  // fixed structure's size.
  BOOL SetupDiGetDeviceInterfaceDetailA(HDEVINFO DeviceInfoSet, PSP_DEVICE_INTERFACE_DATA DeviceInterfaceData,
                                        PSP_DEVICE_INTERFACE_DETAIL_DATA_A Detail, DWORD DetailSize,
                                        PDWORD RequiredSize, PSP_DEVINFO_DATA DeviceInfoData) override;
  BOOL SetupDiDestroyDeviceInfoList(HDEVINFO DeviceInfoSet) override;
  // Like CreateFileW, reports failure as INVALID_HANDLE_VALUE, so a null test misses it.
  HANDLE CreateFileA(LPCSTR FileName, DWORD DesiredAccess, DWORD ShareMode, LPSECURITY_ATTRIBUTES Security,
                     DWORD CreationDisposition, DWORD FlagsAndAttributes, HANDLE TemplateFile) override;
  HANDLE CreateFileW(LPCWSTR FileName, DWORD DesiredAccess, DWORD ShareMode, LPSECURITY_ATTRIBUTES Security,
                     DWORD CreationDisposition, DWORD FlagsAndAttributes, HANDLE TemplateFile) override;
  BOOL DeviceIoControl(HANDLE Device, DWORD IoControlCode, LPVOID InBuffer, DWORD InBufferSize, LPVOID OutBuffer,
                       DWORD OutBufferSize, LPDWORD BytesReturned, LPOVERLAPPED Overlapped) override;
  BOOL ReadFile(HANDLE File, LPVOID Buffer, DWORD BytesToRead, LPDWORD BytesRead, LPOVERLAPPED Overlapped) override;
  BOOL WriteFile(HANDLE File, LPCVOID Buffer, DWORD BytesToWrite, LPDWORD BytesWritten,
                 LPOVERLAPPED Overlapped) override;
  BOOL CloseHandle(HANDLE Object) override;
  // Tells a missing function apart from a query that failed, as IsWow64Process returns FALSE for
  // both.
  bool HasIsWow64Process() override;
  BOOL IsWow64Process(HANDLE Process, PBOOL Wow64Process) override;
};
