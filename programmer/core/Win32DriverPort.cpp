/*
 * Forwards each DriverPort call to the Win32 or SetupAPI function of the same name, with
 * arguments, result and last-error code unchanged. The one exception is IsWow64Process, which is
 * looked up at run time, so the program has no import that would stop it loading on a system
 * without that function. No state is kept between calls: handles and device lists belong to the
 * caller, who gives them back through CloseHandle and SetupDiDestroyDeviceInfoList.
 */
#include "Win32DriverPort.h"

namespace {

using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);

// Looked up by name: systems before XP SP2 lack it.
IsWow64ProcessFn IsWow64ProcessEntry() {
  // GetModuleHandleA takes no reference on the module, so there is nothing to release afterwards.
  const HMODULE kernel = GetModuleHandleA("kernel32");
  if (!kernel) return nullptr;
  // The step through void* keeps compilers from warning about a cast between unlike function
  // types. A missing export gives null here, which both callers test for.
  return reinterpret_cast<IsWow64ProcessFn>(reinterpret_cast<void*>(GetProcAddress(kernel, "IsWow64Process")));
}

}  // namespace

HDEVINFO TWin32DriverPort::SetupDiGetClassDevsA(const GUID* ClassGuid, PCSTR Enumerator, HWND Parent, DWORD Flags) {
  // The leading :: is essential here and in the forwarders below: without it the name finds this
  // method, which would call itself without end.
  return ::SetupDiGetClassDevsA(ClassGuid, Enumerator, Parent, Flags);
}

BOOL TWin32DriverPort::SetupDiEnumDeviceInterfaces(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData,
                                                   const GUID* InterfaceClassGuid, DWORD MemberIndex,
                                                   PSP_DEVICE_INTERFACE_DATA DeviceInterfaceData) {
  return ::SetupDiEnumDeviceInterfaces(DeviceInfoSet, DeviceInfoData, InterfaceClassGuid, MemberIndex,
                                       DeviceInterfaceData);
}

BOOL TWin32DriverPort::SetupDiGetDeviceInterfaceDetailA(HDEVINFO DeviceInfoSet,
                                                        PSP_DEVICE_INTERFACE_DATA DeviceInterfaceData,
                                                        PSP_DEVICE_INTERFACE_DETAIL_DATA_A Detail, DWORD DetailSize,
                                                        PDWORD RequiredSize, PSP_DEVINFO_DATA DeviceInfoData) {
  return ::SetupDiGetDeviceInterfaceDetailA(DeviceInfoSet, DeviceInterfaceData, Detail, DetailSize, RequiredSize,
                                            DeviceInfoData);
}

BOOL TWin32DriverPort::SetupDiDestroyDeviceInfoList(HDEVINFO DeviceInfoSet) {
  return ::SetupDiDestroyDeviceInfoList(DeviceInfoSet);
}

HANDLE TWin32DriverPort::CreateFileA(LPCSTR FileName, DWORD DesiredAccess, DWORD ShareMode,
                                     LPSECURITY_ATTRIBUTES Security, DWORD CreationDisposition,
                                     DWORD FlagsAndAttributes, HANDLE TemplateFile) {
  return ::CreateFileA(FileName, DesiredAccess, ShareMode, Security, CreationDisposition, FlagsAndAttributes,
                       TemplateFile);
}

HANDLE TWin32DriverPort::CreateFileW(LPCWSTR FileName, DWORD DesiredAccess, DWORD ShareMode,
                                     LPSECURITY_ATTRIBUTES Security, DWORD CreationDisposition,
                                     DWORD FlagsAndAttributes, HANDLE TemplateFile) {
  return ::CreateFileW(FileName, DesiredAccess, ShareMode, Security, CreationDisposition, FlagsAndAttributes,
                       TemplateFile);
}

BOOL TWin32DriverPort::DeviceIoControl(HANDLE Device, DWORD IoControlCode, LPVOID InBuffer, DWORD InBufferSize,
                                       LPVOID OutBuffer, DWORD OutBufferSize, LPDWORD BytesReturned,
                                       LPOVERLAPPED Overlapped) {
  return ::DeviceIoControl(Device, IoControlCode, InBuffer, InBufferSize, OutBuffer, OutBufferSize, BytesReturned,
                           Overlapped);
}

BOOL TWin32DriverPort::ReadFile(HANDLE File, LPVOID Buffer, DWORD BytesToRead, LPDWORD BytesRead,
                                LPOVERLAPPED Overlapped) {
  return ::ReadFile(File, Buffer, BytesToRead, BytesRead, Overlapped);
}

BOOL TWin32DriverPort::WriteFile(HANDLE File, LPCVOID Buffer, DWORD BytesToWrite, LPDWORD BytesWritten,
                                 LPOVERLAPPED Overlapped) {
  return ::WriteFile(File, Buffer, BytesToWrite, BytesWritten, Overlapped);
}

BOOL TWin32DriverPort::CloseHandle(HANDLE Object) { return ::CloseHandle(Object); }

// Repeats the lookup at each call instead of caching it, so it has no initialization order to
// respect.
bool TWin32DriverPort::HasIsWow64Process() { return IsWow64ProcessEntry() != nullptr; }

BOOL TWin32DriverPort::IsWow64Process(HANDLE Process, PBOOL Wow64Process) {
  const IsWow64ProcessFn entry = IsWow64ProcessEntry();
  if (!entry) {
    // Set by hand because no system call has failed at this point; *Wow64Process stays unwritten
    // on this path.
    SetLastError(ERROR_PROC_NOT_FOUND);
    return FALSE;
  }
  // FALSE means that the query failed; whether the process runs under WOW64 is told by
  // *Wow64Process alone.
  return entry(Process, Wow64Process);
}
