/*
 * Wraps the simulated driver so that tests can see and disturb the calls the program makes, then
 * builds the dialog on top of it. Each successful open stores handle and path in a map, and later
 * calls on that handle are logged under its path until the close erases it. Two records result:
 * Calls holds what the program asked for, the simulator's Transcript what arrived there, and
 * ClearLogs empties both. The rig clears the global channels, plugs its devices, makes the dialog
 * and then pumps, because the dialog's first refresh waits in the message queue.
 */
#include "link_rig.h"

#include "ProgState.h"

#include <dbt.h>

#include <algorithm>
#include <cstring>

HDEVINFO TRigDriver::SetupDiGetClassDevsA(const GUID* ClassGuid, PCSTR Enumerator, HWND Parent, DWORD Flags) {
  ++Listings;
  return SimDriver::SetupDiGetClassDevsA(ClassGuid, Enumerator, Parent, Flags);
}

// A handle that was never opened, or is already closed, gives "?" instead of an error, so a stray
// call still shows in the log.
std::string TRigDriver::PathOf(HANDLE Handle) const {
  const auto found = paths_.find(Handle);
  return found == paths_.end() ? "?" : found->second;
}

HANDLE TRigDriver::Opened(HANDLE Handle, const std::string& Path) {
  // Failed opens are logged too; they just get no entry in the map.
  Calls.push_back({TCall::Open, Path});
  if (Handle != INVALID_HANDLE_VALUE) paths_[Handle] = Path;
  return Handle;
}

HANDLE TRigDriver::CreateFileA(LPCSTR FileName, DWORD Access, DWORD Share, LPSECURITY_ATTRIBUTES Security,
                               DWORD Creation, DWORD Flags, HANDLE Template) {
  // A refused open returns before Opened and so leaves no entry in Calls.
  if (Share != 0) return INVALID_HANDLE_VALUE;  // the driver grants exclusive opens only
  return Opened(SimDriver::CreateFileA(FileName, Access, Share, Security, Creation, Flags, Template), FileName);
}

HANDLE TRigDriver::CreateFileW(LPCWSTR FileName, DWORD Access, DWORD Share, LPSECURITY_ATTRIBUTES Security,
                               DWORD Creation, DWORD Flags, HANDLE Template) {
  // Counted before the share check, so refused wide opens count as well.
  ++WideOpens;
  if (Share != 0) return INVALID_HANDLE_VALUE;
  const std::wstring wide(FileName);
  return Opened(SimDriver::CreateFileW(FileName, Access, Share, Security, Creation, Flags, Template),
                std::string(wide.begin(), wide.end()));
}

BOOL TRigDriver::CloseHandle(HANDLE Object) {
  // The path must be looked up before the erase, or the log would show "?".
  Calls.push_back({TCall::Close, PathOf(Object)});
  paths_.erase(Object);
  return SimDriver::CloseHandle(Object);
}

BOOL TRigDriver::DeviceIoControl(HANDLE Device, DWORD Code, LPVOID In, DWORD InSize, LPVOID Out, DWORD OutSize,
                                 LPDWORD Returned, LPOVERLAPPED Overlapped) {
  // A code that does not decode is logged as function 0, the value that reads and writes carry
  // too.
  const std::uint32_t function = DriverFunctionOf(Code).value_or(0);
  Calls.push_back({TCall::Control, PathOf(Device), function, OutSize});
  const BOOL ok = SimDriver::DeviceIoControl(Device, Code, In, InSize, Out, OutSize, Returned, Overlapped);
  // The hook runs after the simulator has answered but before the program sees the result, and
  // also when the call failed.
  if ((function == FnInfoReply || function == FnProgReply) && OnReplyCall) OnReplyCall();
  return ok;
}

BOOL TRigDriver::ReadFile(HANDLE File, LPVOID Buffer, DWORD ToRead, LPDWORD Read, LPOVERLAPPED Overlapped) {
  Calls.push_back({TCall::Read, PathOf(File), 0, ToRead});
  if (FailReads) {
    SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
  }
  // With 4 bytes left in the budget, a read of 10 asks the simulator for 4, while Calls keeps the
  // 10. At 0 each read asks for nothing.
  const DWORD ask = ReadBudget ? static_cast<DWORD>(std::min<std::size_t>(ToRead, *ReadBudget)) : ToRead;
  const BOOL ok = SimDriver::ReadFile(File, Buffer, ask, Read, Overlapped);
  // The budget shrinks by what was delivered, not by what was asked for.
  if (ReadBudget && ok) *ReadBudget -= *Read;
  return ok;
}

BOOL TRigDriver::WriteFile(HANDLE File, LPCVOID Buffer, DWORD ToWrite, LPDWORD Written, LPOVERLAPPED Overlapped) {
  Calls.push_back({TCall::Write, PathOf(File), 0, ToWrite});
  if (FailWrites) {
    *Written = 0;
    SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
  }
  return SimDriver::WriteFile(File, Buffer, ToWrite, Written, Overlapped);
}

// The reference points into the simulator's own list, so changes act on the plugged device. An
// unknown path throws.
SimProgrammer& TRigDriver::Programmer(const std::string& Path) {
  for (SimProgrammer& p : Programmers())
    if (p.Path == Path) return p;
  throw std::logic_error("no programmer " + Path);
}

int TRigDriver::OpenCount() {
  int open = 0;
  // Counts handles, not programmers: one fully open link gives 3, the device and its two pipes.
  for (const SimProgrammer& p : Programmers()) open += static_cast<int>(std::count(p.Open.begin(), p.Open.end(), true));
  return open;
}

std::vector<std::string> TRigDriver::PathsOf(TCall::Kind What) const {
  std::vector<std::string> paths;
  for (const TCall& call : Calls)
    if (call.What == What) paths.push_back(call.Path);
  return paths;
}

// Reads are logged with function 0, so the default argument finds them without naming a function.
std::vector<std::uint32_t> TRigDriver::Asked(TCall::Kind What, std::uint32_t Function) const {
  std::vector<std::uint32_t> asked;
  for (const TCall& call : Calls)
    if (call.What == What && call.Function == Function) asked.push_back(call.Asked);
  return asked;
}

std::vector<std::vector<std::uint8_t>> TRigDriver::SentPackets(std::uint32_t SendFunction) const {
  std::vector<std::vector<std::uint8_t>> packets;
  for (const SimEvent& e : Transcript.Of(SimEventKind::Packet))
    if (e.Code == SendFunction) packets.push_back(e.Bytes);
  return packets;
}

std::vector<std::vector<std::uint8_t>> TRigDriver::Written() const {
  std::vector<std::vector<std::uint8_t>> writes;
  for (const SimEvent& e : Transcript.Of(SimEventKind::BulkOut)) writes.push_back(e.Bytes);
  return writes;
}

// Events that carry other than 4 bytes are left out, and memcpy reads the value without asking for
// alignment.
std::vector<std::uint32_t> TRigDriver::ControlValues(std::uint32_t Function) const {
  std::vector<std::uint32_t> values;
  for (const SimEvent& e : Transcript.Of(SimEventKind::Control))
    if (e.Code == Function && e.Bytes.size() == 4) {
      std::uint32_t value;
      std::memcpy(&value, e.Bytes.data(), 4);
      values.push_back(value);
    }
  return values;
}

void TRigDriver::ClearLogs() {
  Calls.clear();
  Transcript.Clear();
}

std::unique_ptr<TForm_USB> MakeDialog(DriverPort& Port, TClock& Clock, DWORD PlatformId) {
  InitApplication();
  return std::unique_ptr<TForm_USB>(CreateUsbDialog(nullptr, {&Port, &Clock, PlatformId}));
}

void QuickTimeOuts(TForm_USB& Link) { Link.Timer_TimeOut->SetInterval(1); }

std::vector<std::string> ListedTexts(const TForm_USB& Dialog) {
  std::vector<std::string> texts;
  for (int i = 0; i < Dialog.ListBox_Devices->Count(); ++i) texts.push_back(Dialog.ListBox_Devices->Items()->Get(i));
  return texts;
}

// Devices are plugged before the dialog exists, so the first refresh finds them. The callbacks are
// set before Pump, so that refresh already adds to PanelStates.
TLinkRig::TLinkRig(std::vector<TDeviceSpec> Devices, DWORD PlatformId) {
  ResetChannels();
  InitApplication();
  for (const TDeviceSpec& d : Devices) Plug(d);
  Link = MakeDialog(Driver, Clock, PlatformId);
  Link->Timer_TimeOut->SetInterval(RigTimeOutInterval);
  Link->UsbPanelEnabled = [this](bool Enabled) { PanelStates.push_back(Enabled); };
  Link->RepaintFileStatusBars = [this] { ++FileBarRepaints; };
  Pump();
}

TLinkRig::~TLinkRig() {
  // The dialog goes first, while the driver, clock, boxes and the lists its callbacks write to
  // still exist.
  Link.reset();
  Pump();
}

SimProgrammer& TLinkRig::Plug(const TDeviceSpec& Device) {
  SimProgrammer& p = Driver.Plug(Device.Path, Device.Description);
  // Year, month, day, hour, minute: a spec with 2024 and 5 is stamped 17 May 2024, 10:05.
  p.TimeStamp = {Device.Year, 5, 17, 10, Device.Minute, 0, 0, 0};
  return p;
}

void TLinkRig::Pump() { Application->ProcessMessages(); }

void TLinkRig::Broadcast(WPARAM Event) {
  DEV_BROADCAST_DEVICEINTERFACE_A header{};
  header.dbcc_size = sizeof header;
  header.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  // The send returns once the window has handled the message, but the refresh is only posted by
  // then, so Pump has to run it.
  SendMessageA(Link->NotifyWindow, WM_DEVICECHANGE, Event, reinterpret_cast<LPARAM>(&header));
  Pump();
}

// These are globals that outlive a rig, so without this reset one test's queue, replies or status
// would leak into the next.
void ResetChannels() {
  ResetProgState();
  EmptyQueue(InfoChannel);
  EmptyQueue(ProgChannel);
  InfoChannel.Reply.fill(0);
  ProgChannel.Reply.fill(0);
  InfoOffset = 0;
  InfoBlock.fill(0);
  InfoPresent = 0;
  CommandStatus = TransferStatus = Status05 = Status06 = Status0E = 0;
  ReplyData.fill(0);
  FirmwareRevisionBytes.fill(0);
  FirmwareNameBytes.fill(0);
}

std::string SystemText(DWORD Code) {
  char buffer[256] = {};
  // Inserts are ignored because no arguments are passed for them. If the call fails, the zeroed
  // buffer gives an empty text.
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, Code, 0x400, buffer,
                 sizeof buffer, nullptr);
  std::string text = buffer;
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  return text;
}
