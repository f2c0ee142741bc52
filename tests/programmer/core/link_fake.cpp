/*
 * Plays a USB driver and its firmware in memory, so that a link can be run and watched without
 * hardware. An open gives a numbered handle tied to a path. A send control hands its packet to
 * Firmware, whose reply bytes then wait for the matching reply control and whose bulk bytes wait
 * for ReadFile on the read pipe. Controls, reads, writes and closes go into Transcript before they
 * are judged, so refused calls show there too. The rig clears the shared channel state, plugs in
 * the devices, builds the link and pumps messages so that posted work runs before a test looks.
 */
#include "link_fake.h"

#include "ProgState.h"

#include <dbt.h>

#include <algorithm>
#include <cstring>

namespace {

// A marker that is compared but not dereferenced; it just has to differ from INVALID_HANDLE_VALUE.
const HDEVINFO FakeSet = reinterpret_cast<HDEVINFO>(static_cast<std::uintptr_t>(0x5E7));

// Cuts each wide character to one char, which keeps ASCII text unchanged.
std::string Narrow(const std::wstring& Text)
{
  return std::string(Text.begin(), Text.end());
}

}  // namespace

TFakeDriver::TFakeDriver()
{
  Info.fill(0xFF);
  // The lambda holds this, so it stays tied to the object constructed here. A test may assign its
  // own Firmware instead.
  Firmware = [this](bool Info, const std::vector<std::uint8_t>& Packet) { return DefaultFirmware(Info, Packet); };
}

// Open handles stay in OpenHandles, so a later control on one fails with
// ERROR_DEVICE_NOT_CONNECTED rather than ERROR_INVALID_HANDLE.
void TFakeDriver::Unplug(const std::string& Path)
{
  std::erase_if(Devices, [&](const TFakeDevice& d) { return d.Path == Path; });
}

std::vector<std::vector<std::uint8_t>> TFakeDriver::SentPackets(std::uint32_t SendFunction) const
{
  std::vector<std::vector<std::uint8_t>> packets;
  for (const TFakeEvent& e : Transcript)
    if (e.What == TFakeEvent::Control && e.Function == SendFunction) packets.push_back(e.Bytes);
  return packets;
}

std::vector<std::vector<std::uint8_t>> TFakeDriver::Written() const
{
  std::vector<std::vector<std::uint8_t>> writes;
  for (const TFakeEvent& e : Transcript)
    if (e.What == TFakeEvent::Write) writes.push_back(e.Bytes);
  return writes;
}

// Inputs that are not exactly four bytes are skipped. The bytes are read in host order, so 01 00
// 00 00 gives 1 on Windows.
std::vector<std::uint32_t> TFakeDriver::ControlValues(std::uint32_t Function) const
{
  std::vector<std::uint32_t> values;
  for (const TFakeEvent& e : Transcript)
    if (e.What == TFakeEvent::Control && e.Function == Function && e.Bytes.size() == 4) {
      std::uint32_t value;
      std::memcpy(&value, e.Bytes.data(), 4);
      values.push_back(value);
    }
  return values;
}

int TFakeDriver::Count(TFakeEvent::Kind What) const
{
  return static_cast<int>(std::count_if(Transcript.begin(), Transcript.end(),
                                        [&](const TFakeEvent& e) { return e.What == What; }));
}

// Asks the test's Fails hook; an empty hook means no fault. The last error is touched only when
// the call is to fail.
bool TFakeDriver::Failing(TFakeEvent::Kind What, std::uint32_t Function)
{
  if (!Fails || !Fails(What, Function)) return false;
  SetLastError(FailError);
  return true;
}

// A device answers to its bare path and to that path with either pipe suffix. The pointer goes
// into Devices, so it must not be kept across Plug or Unplug.
const TFakeDevice* TFakeDriver::DeviceOf(const std::string& Path) const
{
  for (const TFakeDevice& d : Devices)
    if (Path == d.Path || Path == d.Path + std::string(WritePipeSuffix) || Path == d.Path + std::string(ReadPipeSuffix))
      return &d;
  return nullptr;
}

std::uint32_t TFakeDriver::PacketSizeOf(const std::string& Path) const
{
  const TFakeDevice* device = DeviceOf(Path);
  return PacketSizeForDescription(device ? Narrow(device->Description) : "");
}

HDEVINFO TFakeDriver::SetupDiGetClassDevsA(const GUID* ClassGuid, PCSTR, HWND, DWORD Flags)
{
  if (ClassDevsFail || !ClassGuid || ClassGuid->Data1 != ProgrammerInterfaceGuid.Data1 ||
      Flags != (DIGCF_PRESENT | DIGCF_DEVICEINTERFACE)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return static_cast<HDEVINFO>(INVALID_HANDLE_VALUE);
  }
  // The paths are copied so that indexes stay steady while a listing is walked, even if a device
  // is plugged or unplugged meanwhile.
  ++Listings;
  Listed.clear();
  for (const TFakeDevice& d : Devices) Listed.push_back(d.Path);
  return FakeSet;
}

BOOL TFakeDriver::SetupDiEnumDeviceInterfaces(HDEVINFO Set, PSP_DEVINFO_DATA, const GUID*, DWORD Index,
                                              PSP_DEVICE_INTERFACE_DATA Data)
{
  // Running past the last index is the normal end of a listing; a wrong set or cbSize reports the
  // same error.
  if (Set != FakeSet || Data->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA) || Index >= Listed.size()) {
    SetLastError(ERROR_NO_MORE_ITEMS);
    return FALSE;
  }
  // Reserved carries the index to SetupDiGetDeviceInterfaceDetailA, which has no other way to tell
  // which path is meant.
  Data->Reserved = Index;
  return TRUE;
}

BOOL TFakeDriver::SetupDiGetDeviceInterfaceDetailA(HDEVINFO, PSP_DEVICE_INTERFACE_DATA Data,
                                                   PSP_DEVICE_INTERFACE_DETAIL_DATA_A Detail, DWORD DetailSize,
                                                   PDWORD RequiredSize, PSP_DEVINFO_DATA Info)
{
  const std::string& path = Listed.at(Data->Reserved);
  // Header, path and closing zero: DevicePath starts at offset 4, so a path of 10 characters needs
  // 4 + 10 + 1 = 15 bytes.
  const DWORD required = static_cast<DWORD>(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath) + path.size() + 1);
  if (RequiredSize) *RequiredSize = required;
  // Callers ask twice: the first call, with no buffer, fails here but has already delivered the
  // size to allocate.
  if (!Detail || DetailSize < required) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // cbSize must be the size of the fixed structure, not of the allocated buffer. Info is checked
  // but not filled in.
  if (Detail->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A) || (Info && Info->cbSize != sizeof(SP_DEVINFO_DATA))) {
    SetLastError(ERROR_INVALID_USER_BUFFER);
    return FALSE;
  }
  std::memcpy(Detail->DevicePath, path.c_str(), path.size() + 1);
  return TRUE;
}

BOOL TFakeDriver::SetupDiDestroyDeviceInfoList(HDEVINFO)
{
  return TRUE;
}

HANDLE TFakeDriver::Opened(const std::string& Path)
{
  Transcript.push_back({TFakeEvent::Open, Path, 0, {}, 0});
  // Fails is consulted last, so it is not asked about an unknown path or one listed in Unopenable.
  if (!DeviceOf(Path) || std::find(Unopenable.begin(), Unopenable.end(), Path) != Unopenable.end() ||
      Failing(TFakeEvent::Open, 0)) {
    // An injected fault keeps its FailError; with no hook set, the error is ERROR_FILE_NOT_FOUND.
    if (GetLastError() != FailError || !Fails) SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // Numbers count up from 0x100 and are not handed out again, so a closed handle cannot match a
  // later open.
  const HANDLE handle = reinterpret_cast<HANDLE>(NextHandle++);
  OpenHandles[handle] = Path;
  return handle;
}

HANDLE TFakeDriver::CreateFileA(LPCSTR FileName, DWORD, DWORD Share, LPSECURITY_ATTRIBUTES, DWORD Creation, DWORD,
                                HANDLE)
{
  // Only an exclusive open of an existing path is accepted; other requests return before Opened
  // and leave no Transcript entry.
  if (Share != 0 || Creation != OPEN_EXISTING) return INVALID_HANDLE_VALUE;
  return Opened(FileName);
}

HANDLE TFakeDriver::CreateFileW(LPCWSTR FileName, DWORD, DWORD Share, LPSECURITY_ATTRIBUTES, DWORD Creation, DWORD,
                                HANDLE)
{
  // Counted before the checks, so rejected wide opens are included.
  ++WideOpens;
  if (Share != 0 || Creation != OPEN_EXISTING) return INVALID_HANDLE_VALUE;
  return Opened(Narrow(FileName));
}

BOOL TFakeDriver::CloseHandle(HANDLE Object)
{
  const auto open = OpenHandles.find(Object);
  Transcript.push_back({TFakeEvent::Close, open == OpenHandles.end() ? "?" : open->second, 0, {}, 0});
  if (open == OpenHandles.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  OpenHandles.erase(open);
  return TRUE;
}

BOOL TFakeDriver::IsWow64Process(HANDLE, PBOOL Result)
{
  if (WowFails) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *Result = Wow;
  return TRUE;
}

// Walks the packet opcode by opcode, using the shape tables for each length, and gathers all
// answers in packet order. An opcode without a shape ends the walk, but answers gathered so far
// are still returned.
TFakeDriver::TAnswer TFakeDriver::DefaultFirmware(bool Info, const std::vector<std::uint8_t>& Packet)
{
  TAnswer answer;
  for (std::size_t i = 0; i < Packet.size();) {
    const std::uint8_t op = Packet[i];
    // The last byte of a packet has no follower, so the parameter can be absent.
    const std::optional<std::uint8_t> param = i + 1 < Packet.size() ? std::optional(Packet[i + 1]) : std::nullopt;
    const auto shape = Info ? InfoOpcodeShape(op) : ProgOpcodeShape(op, param);
    if (!shape) break;
    if (Info && op == OpInfoPresent) answer.Reply.push_back(InfoPresent);
    if (Info && op == OpInfoBlock) {
      const std::uint32_t size = PacketSizeOf(CurrentPath);
      // The parameter picks the block: with size 64 and parameter 2, copying starts at offset 128,
      // and the modulo wraps at the end of the array. this-> is needed because the bool parameter
      // hides the member.
      for (std::uint32_t k = 0; k < size; ++k) answer.Bulk.push_back(this->Info[(*param * size + k) % InfoBlockSize]);
    }
    // Low byte first: 0x10 then 0x01 gives 0x0110, or 272. The member keeps the length, so a later
    // packet can execute the frame.
    if (!Info && op == OpFrameSetup) SetupAnswerLen = static_cast<std::uint16_t>(Packet[i + 3] | Packet[i + 4] << 8);
    if (!Info && op == OpFrameExecute) {
      answer.Reply.push_back(ExecuteStatuses.empty() ? 0 : ExecuteStatuses.front());
      if (!ExecuteStatuses.empty()) ExecuteStatuses.pop_front();
      // One answer per repeat, filled with a counting pattern: length 3 and count 2 give six
      // bytes, 0x80 to 0x85. The cast wraps to 0x00 at k = 128.
      for (std::uint32_t k = 0; k < std::uint32_t{SetupAnswerLen} * Packet[i + 1]; ++k)
        answer.Bulk.push_back(static_cast<std::uint8_t>(0x80 + k));
    } else if (!Info && op == OpFirmware && param == FirmwareNameQuery) {
      // The name field has a fixed length: a short name is padded with zeros, a long one is cut.
      std::vector<std::uint8_t> name(FirmwareNameLength, 0);
      std::copy_n(FirmwareName.begin(), std::min(FirmwareName.size(), name.size()), name.begin());
      answer.Reply.insert(answer.Reply.end(), name.begin(), name.end());
    } else if (!Info && op == OpFirmware && param == FirmwareRevisionQuery) {
      // High byte first, so the default 0x02060A19 is sent as 02 06 0A 19.
      for (int shift = 24; shift >= 0; shift -= 8)
        answer.Reply.push_back(static_cast<std::uint8_t>(FirmwareRevision >> shift));
    } else if (!Info) {
      // Other programming opcodes still owe their full reply length, so zeros keep later replies
      // in the packet at the right position.
      answer.Reply.insert(answer.Reply.end(), shape->ReplyLength, 0x00);
    }
    i += shape->Length;
  }
  return answer;
}

BOOL TFakeDriver::DeviceIoControl(HANDLE Device, DWORD Code, LPVOID In, DWORD InSize, LPVOID Out, DWORD OutSize,
                                  LPDWORD Returned, LPOVERLAPPED)
{
  const auto function = DriverFunctionOf(Code).value_or(0);
  const auto open = OpenHandles.find(Device);
  TFakeEvent event{TFakeEvent::Control, open == OpenHandles.end() ? "?" : open->second, function, {}, 0};
  // A null input is logged as no bytes, whatever InSize says.
  event.Bytes.assign(static_cast<const std::uint8_t*>(In), static_cast<const std::uint8_t*>(In) + (In ? InSize : 0));
  event.Asked = OutSize;
  Transcript.push_back(event);
  *Returned = 0;
  if (open == OpenHandles.end() || !DeviceOf(open->second)) {
    SetLastError(open == OpenHandles.end() ? ERROR_INVALID_HANDLE : ERROR_DEVICE_NOT_CONNECTED);
    return FALSE;
  }
  if (Failing(TFakeEvent::Control, function)) return FALSE;
  // DefaultFirmware gets no handle, so the path is left here for PacketSizeOf to find the device.
  CurrentPath = open->second;
  const TFakeDevice& device = *DeviceOf(open->second);
  // Copies no more than the caller's buffer holds and reports that count: 44 bytes into a 32-byte
  // buffer return 32.
  const auto give = [&](const void* data, std::size_t size) {
    *Returned = static_cast<DWORD>(std::min<std::size_t>(size, OutSize));
    std::memcpy(Out, data, *Returned);
  };
  switch (function) {
  case FnString: {
    std::uint32_t index;
    std::memcpy(&index, In, 4);
    const std::wstring& text = index == DescriptionStringIndex ? device.Description : device.Second;
    if (text.empty()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    // The length is in bytes and leaves out the closing zero, so the caller must go by Returned.
    give(text.data(), text.size() * sizeof(wchar_t));
    break;
  }
  case FnDriverVersion: give(&device.DriverVersion, 4); break;
  case FnTimeStamp: give(device.Stamp.data(), 16); break;
  case FnInfoSend:
  case FnProgSend: {
    const bool info = function == FnInfoSend;
    const TAnswer answer = Firmware(info, event.Bytes);
    // Info and programming replies have separate queues, but bulk bytes share one. A new send
    // replaces whatever was left unread in its reply queue and in the bulk queue.
    PendingReply[info ? 0 : 1].assign(answer.Reply.begin(), answer.Reply.end());
    // The cut is limited to the answer's size, so a large BulkShortBy leaves it empty.
    PendingBulk.assign(answer.Bulk.begin(), answer.Bulk.end() - std::min(BulkShortBy, answer.Bulk.size()));
    break;
  }
  case FnInfoReply:
  case FnProgReply: {
    // Runs before the byte count is worked out, so a change the hook makes to ReplyChunks already
    // applies to this read.
    if (OnReplyCall) OnReplyCall();
    auto& pending = PendingReply[function == FnInfoReply ? 0 : 1];
    std::size_t n = std::min<std::size_t>(pending.size(), OutSize);
    // With 5 bytes pending and a chunk of 2, this call returns 2 and leaves 3 for the next. Both
    // reply functions draw on the same chunk list, and a call with nothing pending uses up an
    // entry too.
    if (ChunkIndex < ReplyChunks.size()) n = std::min<std::size_t>(n, ReplyChunks[ChunkIndex++]);
    for (std::size_t k = 0; k < n; ++k) static_cast<std::uint8_t*>(Out)[k] = pending[k];
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(n));
    *Returned = static_cast<DWORD>(n);
    break;
  }
  default: break;
  }
  SetLastError(0);
  return TRUE;
}

BOOL TFakeDriver::ReadFile(HANDLE File, LPVOID Buffer, DWORD ToRead, LPDWORD Read, LPOVERLAPPED)
{
  const auto open = OpenHandles.find(File);
  Transcript.push_back({TFakeEvent::Read, open == OpenHandles.end() ? "?" : open->second, 0, {}, ToRead});
  *Read = 0;
  if (open == OpenHandles.end() || open->second.ends_with(ReadPipeSuffix) == false) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (Failing(TFakeEvent::Read, 0)) return FALSE;
  // A short or empty queue still succeeds with a smaller count, so the caller sees missing bulk
  // data through Read, not through an error.
  const std::size_t n = std::min<std::size_t>(PendingBulk.size(), ToRead);
  std::copy_n(PendingBulk.begin(), n, static_cast<std::uint8_t*>(Buffer));
  PendingBulk.erase(PendingBulk.begin(), PendingBulk.begin() + static_cast<std::ptrdiff_t>(n));
  *Read = static_cast<DWORD>(n);
  return TRUE;
}

// Written bytes are recorded but not passed to Firmware. A successful write is reported as
// complete.
BOOL TFakeDriver::WriteFile(HANDLE File, LPCVOID Buffer, DWORD ToWrite, LPDWORD Written, LPOVERLAPPED)
{
  const auto open = OpenHandles.find(File);
  const auto* bytes = static_cast<const std::uint8_t*>(Buffer);
  Transcript.push_back({TFakeEvent::Write, open == OpenHandles.end() ? "?" : open->second, 0,
                        std::vector<std::uint8_t>(bytes, bytes + ToWrite), 0});
  *Written = 0;
  if (open == OpenHandles.end() || !open->second.ends_with(WritePipeSuffix)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (Failing(TFakeEvent::Write, 0)) return FALSE;
  *Written = ToWrite;
  return TRUE;
}

TLinkRig::TLinkRig(std::vector<TFakeDevice> Devices, DWORD PlatformId)
{
  // Channel state is global and outlives a rig, so it is cleared before the new link can use it.
  ResetChannels();
  for (TFakeDevice& d : Devices) Driver.Plug(std::move(d));
  Create(PlatformId);
}

// Can be called again to restart the link: the old one is destroyed first, while Driver, Clock,
// Boxes and PanelStates keep their contents.
void TLinkRig::Create(DWORD PlatformId)
{
  Link.reset();
  Link.emplace(Driver, Clock, Boxes, PlatformId);
  // Set after construction, so panel changes are recorded from the Pump below onwards.
  Link->UsbPanelEnabled = [this](bool Enabled) { PanelStates.push_back(Enabled); };
  Pump();
}

// Runs until the queue is empty, which includes messages posted by the handlers it dispatches.
void TLinkRig::Pump()
{
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

void TLinkRig::Broadcast(WPARAM Event)
{
  DEV_BROADCAST_DEVICEINTERFACE_A header{};
  header.dbcc_size = sizeof header;
  header.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  // SendMessageA returns after the window has handled the event; Pump then runs whatever that
  // handling posted. A link must exist.
  SendMessageA(Link->NotifyWindow, WM_DEVICECHANGE, Event, reinterpret_cast<LPARAM>(&header));
  Pump();
}

bool TLinkRig::OpenFirst()
{
  return Link->OpenDevice();
}

// Second stays empty, so string queries other than DescriptionStringIndex fail on this device
// until a test fills it. Year and Minute let tests give devices different stamps.
TFakeDevice MakeDevice(const std::string& Path, const std::wstring& Description, std::uint16_t Year,
                       std::uint16_t Minute)
{
  TFakeDevice device;
  device.Path = Path;
  device.Description = Description;
  device.DriverVersion = 0x01020003;
  device.Stamp = {Year, 5, 17, 10, Minute, 0, 0, 0};
  return device;
}

// Puts the shared globals back to empty so that one test's replies and statuses do not reach the
// next. InfoPresent here is the global, not the fake driver's member.
void ResetChannels()
{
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
