// The simulated USB driver behind the DriverPort seam: lists the plugged
// programmers as device interfaces of the programmer's class, opens their control
// handle and two bulk pipes exclusively, answers the control codes and moves bulk
// data to and from each programmer's firmware. Failures set the thread's last
// error like the real calls; faults can be injected per programmer.
#pragma once

#include "DriverPort.h"
#include "SimFirmware.h"
#include "SimTranscript.h"

#include <array>
#include <list>
#include <map>
#include <string>
#include <vector>

enum class SimHandleKind { Control, WritePipe, ReadPipe };

struct SimProgrammer {
  explicit SimProgrammer(SimTranscript& transcript) : Firmware(transcript) {}

  std::string Path;          // the device interface path
  std::wstring Description;  // string 2
  std::wstring SecondPart;   // string 3
  std::uint32_t DriverVersion = 0x01020003;
  std::array<std::uint16_t, 8> TimeStamp{2026, 1, 15, 10, 30, 0, 0, 0};
  SimFirmware Firmware;

  // --- faults -----------------------------------------------------------------
  std::array<DWORD, 3> OpenError{};              // per SimHandleKind: CreateFile fails with it
  std::map<std::uint32_t, DWORD> FunctionError;  // driver function -> error of every call
  std::uint32_t ReplyChunk = 0;                  // at most this many reply bytes per read (0: all)
  std::uint32_t ReplyLateReads = 0;              // reply reads that find nothing before each reply
  std::uint32_t BulkReadChunk = 0;               // at most this many bytes per bulk read (0: all)
  int UnplugAtTransfer = 0;                      // the N-th call on its handles unplugs it

  // --- state ------------------------------------------------------------------
  bool Present = true;
  std::uint32_t TransferSize = IdleTransfer;
  std::uint32_t TimeMs = 0, TimeTenths = 0;
  int Transfers = 0;
  std::array<bool, 3> Open{};
  std::uint32_t LateReadsLeft = 0;

  static constexpr std::uint32_t IdleTransfer = 32;
};

class SimDriver : public DriverPort {
 public:
  SimDriver() = default;
  SimDriver(const SimDriver&) = delete;
  SimDriver& operator=(const SimDriver&) = delete;

  // Plugs in a programmer with a genuine firmware and the given chip (none: an
  // empty socket). Its bulk packet size follows the description.
  SimProgrammer& Plug(const std::string& path, const std::wstring& description, const char* chip = "KV320");
  void Unplug(SimProgrammer& programmer);
  std::list<SimProgrammer>& Programmers() { return programmers_; }

  SimTranscript Transcript;
  DWORD ClassDevsError = 0;    // SetupDiGetClassDevsA fails with it
  bool Wow64Available = true;  // kernel32 exports IsWow64Process
  BOOL Wow64 = FALSE;
  DWORD Wow64Error = 0;  // IsWow64Process fails with it

  HDEVINFO SetupDiGetClassDevsA(const GUID* ClassGuid, PCSTR Enumerator, HWND Parent, DWORD Flags) override;
  BOOL SetupDiEnumDeviceInterfaces(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData,
                                   const GUID* InterfaceClassGuid, DWORD MemberIndex,
                                   PSP_DEVICE_INTERFACE_DATA DeviceInterfaceData) override;
  BOOL SetupDiGetDeviceInterfaceDetailA(HDEVINFO DeviceInfoSet, PSP_DEVICE_INTERFACE_DATA DeviceInterfaceData,
                                        PSP_DEVICE_INTERFACE_DETAIL_DATA_A Detail, DWORD DetailSize,
                                        PDWORD RequiredSize, PSP_DEVINFO_DATA DeviceInfoData) override;
  BOOL SetupDiDestroyDeviceInfoList(HDEVINFO DeviceInfoSet) override;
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
  bool HasIsWow64Process() override { return Wow64Available; }
  BOOL IsWow64Process(HANDLE Process, PBOOL Wow64Process) override;

 private:
  struct OpenHandle {
    SimProgrammer* Programmer;
    SimHandleKind Kind;
  };

  HANDLE OpenPath(const std::string& path, DWORD access, DWORD disposition);
  // The programmer behind an open handle of the given kind, counting the call as
  // a transfer; nullptr (last error set) when the handle or device is not usable.
  SimProgrammer* TransferTarget(HANDLE handle, SimHandleKind kind);
  BOOL Control(SimProgrammer& p, std::uint32_t function, std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
               DWORD& returned);
  BOOL ReadReply(SimProgrammer& p, SimChannel channel, std::span<std::uint8_t> out, DWORD& returned);
  BOOL Fail(DWORD error, const std::string& why);

  std::list<SimProgrammer> programmers_;
  std::map<HANDLE, OpenHandle> handles_;
  std::map<HDEVINFO, std::vector<std::string>> infoSets_;
  std::uintptr_t nextHandle_ = 0x5100;
};
