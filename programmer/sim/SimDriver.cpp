/*
 * Answers the Windows device calls from memory, so that a program can find, open and drive
 * programmers without hardware. Discovery works on information sets, which hold the paths of the
 * programmers present when the set was made. Opening such a path, or the path plus a pipe suffix,
 * gives a handle tied to one programmer. Control codes and bulk transfers then pass through
 * TransferTarget, which checks the handle, counts the call and can unplug the device at a chosen
 * count. Packets and bulk data go on to that programmer's firmware, and reads drain the queues it
 * fills.
 */
#include "SimDriver.h"

#include "FirmwareContract.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <limits>

namespace {

// A null class matches nothing, so a caller that passes none gets an empty list rather than every
// device.
bool IsProgrammerClass(const GUID* guid) {
  const auto& c = ProgrammerInterfaceGuid;
  return guid && guid->Data1 == c.Data1 && guid->Data2 == c.Data2 && guid->Data3 == c.Data3 &&
         std::memcmp(guid->Data4, c.Data4, sizeof c.Data4) == 0;
}

GUID ProgrammerGuid() {
  GUID guid{};
  guid.Data1 = ProgrammerInterfaceGuid.Data1;
  guid.Data2 = ProgrammerInterfaceGuid.Data2;
  guid.Data3 = ProgrammerInterfaceGuid.Data3;
  std::memcpy(guid.Data4, ProgrammerInterfaceGuid.Data4, sizeof guid.Data4);
  return guid;
}

// Each character from 0x80 up becomes one '?', so the length is kept but the text is not: a wide
// path with such a character opens only a programmer whose Path has '?' there.
std::string Narrow(std::wstring_view text) {
  std::string narrow;
  for (auto c : text) narrow += c < 0x80 ? static_cast<char>(c) : '?';
  return narrow;
}

// Device paths compare without regard to case, as on Windows. The lambda takes unsigned char
// because std::tolower is undefined for negative values.
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// Reads the first four bytes, lowest first: 00 01 00 00 gives 256. The caller must have checked
// that four bytes are there.
std::uint32_t Le32(std::span<const std::uint8_t> bytes) {
  return static_cast<std::uint32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24);
}

// Turns the "0 means all" of the chunk settings into the largest value, so that it drops out of
// the std::min calls below.
std::uint32_t Limit(std::uint32_t chunk) { return chunk ? chunk : std::numeric_limits<std::uint32_t>::max(); }

// Indexed by SimHandleKind, so the order must stay Control, WritePipe, ReadPipe.
constexpr DWORD AccessNeeded[3] = {GENERIC_READ | GENERIC_WRITE, GENERIC_WRITE, GENERIC_READ};

}  // namespace

// The list keeps its elements in place, so the returned reference and the pointers in handles_
// survive later plugs. The packet size is worked out here once; changing Description afterwards
// does not update it.
SimProgrammer& SimDriver::Plug(const std::string& path, const std::wstring& description, const char* chip) {
  auto& p = programmers_.emplace_back(Transcript);
  p.Path = path;
  p.Description = description;
  p.Firmware.PacketSize = PacketSizeForDescription(Narrow(description));
  if (chip) p.Firmware.Chip = MakeSimChip(chip);
  return p;
}

// The entry stays in the list and is only marked absent. Open handles therefore still point at a
// live object: their transfers fail with ERROR_DEVICE_NOT_CONNECTED, and they can still be closed.
void SimDriver::Unplug(SimProgrammer& programmer) {
  programmer.Present = false;
  Transcript.Add({SimEventKind::Unplug, 0, {}, {}, 0, programmer.Path});
}

// The last error is set after the transcript entry, so nothing done while logging can overwrite
// it. The FALSE result lets BOOL calls return Fail directly; calls that return a handle or pointer
// use the comma operator to give their own failure value.
BOOL SimDriver::Fail(DWORD error, const std::string& why) {
  Transcript.Add({SimEventKind::Fault, 0, {}, {}, static_cast<int>(error), why});
  ::SetLastError(error);
  return FALSE;
}

// --- device interface list -------------------------------------------------------

HDEVINFO SimDriver::SetupDiGetClassDevsA(const GUID* ClassGuid, PCSTR, HWND, DWORD Flags) {
  if (ClassDevsError) {
    Fail(ClassDevsError, "SetupDiGetClassDevsA");
    return INVALID_HANDLE_VALUE;
  }
  // The paths are copied, so a programmer plugged or unplugged later does not change this set. A
  // foreign class or a missing DIGCF_DEVICEINTERFACE flag gives a valid but empty set, whose
  // enumeration ends at index 0.
  std::vector<std::string> paths;
  if (IsProgrammerClass(ClassGuid) && (Flags & DIGCF_DEVICEINTERFACE))
    for (const auto& p : programmers_)
      if (p.Present) paths.push_back(p.Path);
  // Sets and file handles draw on the same counter, so no two share a value; the first one is
  // 0x5104.
  const auto set = reinterpret_cast<HDEVINFO>(nextHandle_ += 4);
  infoSets_[set] = std::move(paths);
  return set;
}

BOOL SimDriver::SetupDiEnumDeviceInterfaces(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA, const GUID* InterfaceClassGuid,
                                            DWORD MemberIndex, PSP_DEVICE_INTERFACE_DATA DeviceInterfaceData) {
  const auto set = infoSets_.find(DeviceInfoSet);
  if (set == infoSets_.end()) return Fail(ERROR_INVALID_HANDLE, "unknown information set");
  if (!DeviceInterfaceData || DeviceInterfaceData->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA))
    return Fail(ERROR_INVALID_USER_BUFFER, "interface data size");
  // This is also the normal end of the caller's loop: with two paths, indexes 0 and 1 succeed and
  // 2 fails here. The transcript shows that end as a fault entry too.
  if (!IsProgrammerClass(InterfaceClassGuid) || MemberIndex >= set->second.size())
    return Fail(ERROR_NO_MORE_ITEMS, "no more interfaces");
  DeviceInterfaceData->InterfaceClassGuid = ProgrammerGuid();
  DeviceInterfaceData->Flags = SPINT_ACTIVE;
  // Reserved carries the index plus one to the detail call, which leaves 0 to mean a structure
  // that no enumeration has filled.
  DeviceInterfaceData->Reserved = MemberIndex + 1;
  return TRUE;
}

BOOL SimDriver::SetupDiGetDeviceInterfaceDetailA(HDEVINFO DeviceInfoSet, PSP_DEVICE_INTERFACE_DATA DeviceInterfaceData,
                                                 PSP_DEVICE_INTERFACE_DETAIL_DATA_A Detail, DWORD DetailSize,
                                                 PDWORD RequiredSize, PSP_DEVINFO_DATA DeviceInfoData) {
  const auto set = infoSets_.find(DeviceInfoSet);
  if (set == infoSets_.end()) return Fail(ERROR_INVALID_HANDLE, "unknown information set");
  if (!DeviceInterfaceData || DeviceInterfaceData->Reserved == 0 || DeviceInterfaceData->Reserved > set->second.size())
    return Fail(ERROR_INVALID_PARAMETER, "unknown interface");
  const auto& path = set->second[DeviceInterfaceData->Reserved - 1];
  // Counts the bytes before DevicePath, the path and its terminating zero. With DevicePath at
  // offset 4, a path of 20 characters needs 25 bytes.
  const auto required = static_cast<DWORD>(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath) + path.size() + 1);
  // Written before the size check, because callers ask twice: the first call, without a buffer,
  // fails with ERROR_INSUFFICIENT_BUFFER but learns the size to allocate for the second.
  if (RequiredSize) *RequiredSize = required;
  if (!Detail || DetailSize < required) return Fail(ERROR_INSUFFICIENT_BUFFER, "detail size");
  // cbSize must hold the size of the fixed structure, not that of the allocated buffer.
  if (Detail->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A))
    return Fail(ERROR_INVALID_USER_BUFFER, "detail cbSize");
  if (DeviceInfoData && DeviceInfoData->cbSize != sizeof(SP_DEVINFO_DATA))
    return Fail(ERROR_INVALID_USER_BUFFER, "device information cbSize");
  std::memcpy(Detail->DevicePath, path.c_str(), path.size() + 1);
  if (DeviceInfoData) {
    DeviceInfoData->ClassGuid = GUID{};
    DeviceInfoData->DevInst = static_cast<DWORD>(DeviceInterfaceData->Reserved);
  }
  return TRUE;
}

BOOL SimDriver::SetupDiDestroyDeviceInfoList(HDEVINFO DeviceInfoSet) {
  if (!infoSets_.erase(DeviceInfoSet)) return Fail(ERROR_INVALID_HANDLE, "unknown information set");
  return TRUE;
}

// --- handles ------------------------------------------------------------------------

HANDLE SimDriver::OpenPath(const std::string& path, DWORD access, DWORD disposition) {
  // Tries the three names of each programmer present; the first match decides, and the loop goes
  // no further even if the open fails. An injected error comes before the checks of disposition,
  // access and exclusive use.
  for (auto& p : programmers_) {
    if (!p.Present) continue;
    const std::pair<std::string, SimHandleKind> names[] = {
        {p.Path, SimHandleKind::Control},
        {p.Path + std::string(WritePipeSuffix), SimHandleKind::WritePipe},
        {p.Path + std::string(ReadPipeSuffix), SimHandleKind::ReadPipe}};
    for (const auto& [name, kind] : names) {
      if (!SameText(name, path)) continue;
      const auto k = static_cast<std::size_t>(kind);
      if (p.OpenError[k]) return Fail(p.OpenError[k], "open " + path), INVALID_HANDLE_VALUE;
      if (disposition != OPEN_EXISTING)
        return Fail(ERROR_INVALID_PARAMETER, "disposition " + path), INVALID_HANDLE_VALUE;
      // All the needed bits must be asked for, and more is allowed: a read pipe opens with
      // GENERIC_READ alone or with GENERIC_WRITE added, while the control handle needs both.
      if ((access & AccessNeeded[k]) != AccessNeeded[k])
        return Fail(ERROR_ACCESS_DENIED, "access mode " + path), INVALID_HANDLE_VALUE;
      // Each programmer has one slot per handle kind, taken here and given back by CloseHandle. A
      // program that forgets to close gets ERROR_ACCESS_DENIED on its next open.
      if (p.Open[k]) return Fail(ERROR_ACCESS_DENIED, "already open " + path), INVALID_HANDLE_VALUE;
      const auto handle = reinterpret_cast<HANDLE>(nextHandle_ += 4);
      handles_[handle] = {&p, kind};
      p.Open[k] = true;
      Transcript.Add({SimEventKind::Open, 0, {}, {}, 0, path});
      return handle;
    }
  }
  Fail(ERROR_FILE_NOT_FOUND, "no device " + path);
  return INVALID_HANDLE_VALUE;
}

HANDLE SimDriver::CreateFileA(LPCSTR FileName, DWORD DesiredAccess, DWORD, LPSECURITY_ATTRIBUTES,
                              DWORD CreationDisposition, DWORD, HANDLE) {
  return OpenPath(FileName ? FileName : "", DesiredAccess, CreationDisposition);
}

HANDLE SimDriver::CreateFileW(LPCWSTR FileName, DWORD DesiredAccess, DWORD, LPSECURITY_ATTRIBUTES,
                              DWORD CreationDisposition, DWORD, HANDLE) {
  return OpenPath(Narrow(FileName ? FileName : L""), DesiredAccess, CreationDisposition);
}

BOOL SimDriver::CloseHandle(HANDLE Object) {
  const auto found = handles_.find(Object);
  if (found == handles_.end()) return Fail(ERROR_INVALID_HANDLE, "close of an unknown handle");
  // The slot must be freed before the erase, which invalidates the iterator. Presence is not
  // checked, so handles of an unplugged programmer close normally.
  found->second.Programmer->Open[static_cast<std::size_t>(found->second.Kind)] = false;
  handles_.erase(found);
  Transcript.Add({SimEventKind::Close});
  return TRUE;
}

SimProgrammer* SimDriver::TransferTarget(HANDLE handle, SimHandleKind kind) {
  const auto found = handles_.find(handle);
  if (found == handles_.end()) return Fail(ERROR_INVALID_HANDLE, "unknown handle"), nullptr;
  if (found->second.Kind != kind) return Fail(ERROR_INVALID_FUNCTION, "call on the wrong handle"), nullptr;
  auto& p = *found->second.Programmer;
  if (!p.Present) return Fail(ERROR_DEVICE_NOT_CONNECTED, "device unplugged"), nullptr;
  // Counting comes before the comparison, so with UnplugAtTransfer at 3 two calls pass and the
  // third fails; 0 never matches, since the count is already 1 at the first call. Control calls,
  // reads and writes share the count, but calls refused above are not counted.
  if (++p.Transfers == p.UnplugAtTransfer) {
    Unplug(p);
    return Fail(ERROR_DEVICE_NOT_CONNECTED, "device unplugged"), nullptr;
  }
  return &p;
}

// --- control codes ------------------------------------------------------------------

BOOL SimDriver::DeviceIoControl(HANDLE Device, DWORD IoControlCode, LPVOID InBuffer, DWORD InBufferSize,
                                LPVOID OutBuffer, DWORD OutBufferSize, LPDWORD BytesReturned, LPOVERLAPPED Overlapped) {
  if (!BytesReturned || Overlapped) return Fail(ERROR_INVALID_PARAMETER, "synchronous call needs a byte count");
  *BytesReturned = 0;
  auto* p = TransferTarget(Device, SimHandleKind::Control);
  if (!p) return FALSE;
  const auto function = DriverFunctionOf(IoControlCode);
  if (!function) return Fail(ERROR_INVALID_FUNCTION, "not a driver control code");
  // A null buffer becomes an empty span whatever size came with it, so the length checks in
  // Control cover it as well.
  const std::span<const std::uint8_t> in(static_cast<const std::uint8_t*>(InBuffer), InBuffer ? InBufferSize : 0);
  const std::span<std::uint8_t> out(static_cast<std::uint8_t*>(OutBuffer), OutBuffer ? OutBufferSize : 0);
  if (const auto error = p->FunctionError.find(*function); error != p->FunctionError.end())
    return Fail(error->second, "injected failure");
  // The four packet functions are left out because the firmware logs each packet and ReadReply
  // each reply; logging them here would record them twice.
  if (*function != FnInfoSend && *function != FnProgSend && *function != FnInfoReply && *function != FnProgReply)
    Transcript.Add({SimEventKind::Control, *function, {in.begin(), in.end()}});
  return Control(*p, *function, in, out, *BytesReturned);
}

BOOL SimDriver::Control(SimProgrammer& p, std::uint32_t function, std::span<const std::uint8_t> in,
                        std::span<std::uint8_t> out, DWORD& returned) {
  auto needIn = [&](std::size_t n) { return in.size() >= n; };
  // Copies everything or nothing: a buffer that is too small fails the call and leaves the
  // returned count at 0.
  auto put = [&](std::span<const std::uint8_t> bytes) {
    if (out.size() < bytes.size()) return Fail(ERROR_INSUFFICIENT_BUFFER, "output buffer too small");
    std::copy(bytes.begin(), bytes.end(), out.begin());
    returned = static_cast<DWORD>(bytes.size());
    return TRUE;
  };
  switch (function) {
    case FnDriverVersion: {
      const std::array<std::uint8_t, 4> v{
          static_cast<std::uint8_t>(p.DriverVersion), static_cast<std::uint8_t>(p.DriverVersion >> 8),
          static_cast<std::uint8_t>(p.DriverVersion >> 16), static_cast<std::uint8_t>(p.DriverVersion >> 24)};
      return put(v);
    }
    case FnString: {
      if (!needIn(4)) return Fail(ERROR_INVALID_PARAMETER, "string index missing");
      const auto index = Le32(in);
      if (index != DescriptionStringIndex && index != SecondStringIndex)
        return Fail(ERROR_INVALID_PARAMETER, "string index");
      const auto& text = index == DescriptionStringIndex ? p.Description : p.SecondPart;
      // A short buffer cuts the text without an error, and rounding its size down to even keeps
      // characters whole: three characters take 6 bytes, and a buffer of 5 receives 4. No
      // terminator is added.
      const std::size_t bytes = std::min(text.size() * 2, out.size() & ~std::size_t{1});
      for (std::size_t k = 0; k < bytes; ++k) out[k] = static_cast<std::uint8_t>(text[k / 2] >> (k % 2 * 8));
      returned = static_cast<DWORD>(bytes);
      return TRUE;
    }
    case FnTransferSize:
      if (!needIn(4) || Le32(in) == 0 || Le32(in) > MaxBulkPacketSize)
        return Fail(ERROR_INVALID_PARAMETER, "transfer size");
      // Takes effect from the next bulk call, as ReadFile and WriteFile both cap their transfers
      // at this size.
      p.TransferSize = Le32(in);
      return TRUE;
    case FnTimeMs:
    case FnTimeTenths:
      if (!needIn(4)) return Fail(ERROR_INVALID_PARAMETER, "time value missing");
      (function == FnTimeMs ? p.TimeMs : p.TimeTenths) = Le32(in);
      return TRUE;
    case FnTimeStamp: {
      std::array<std::uint8_t, TimeStampBytes> stamp;
      for (std::size_t k = 0; k < stamp.size(); ++k)
        stamp[k] = static_cast<std::uint8_t>(p.TimeStamp[k / 2] >> (k % 2 * 8));
      return put(stamp);
    }
    case FnInfoSend:
    case FnProgSend:
      // Armed again before the firmware runs, so that the late reads apply to the replies of this
      // packet.
      p.LateReadsLeft = p.ReplyLateReads;
      if (!p.Firmware.Packet(function == FnInfoSend ? SimChannel::Info : SimChannel::Prog, in))
        return Fail(ERROR_INVALID_PARAMETER, "malformed packet");
      return TRUE;
    case FnInfoReply:
    case FnProgReply: return ReadReply(p, function == FnInfoReply ? SimChannel::Info : SimChannel::Prog, out, returned);
    default: return Fail(ERROR_INVALID_FUNCTION, "unused control code");
  }
}

BOOL SimDriver::ReadReply(SimProgrammer& p, SimChannel channel, std::span<std::uint8_t> out, DWORD& returned) {
  auto& replies = p.Firmware.Replies(channel);
  // A late read succeeds with a count of 0, just like a poll that comes too early. It is used up
  // only while a reply is waiting: with ReplyLateReads at 2, two such reads return nothing and the
  // third gets data.
  if (!replies.empty() && p.LateReadsLeft > 0) {
    --p.LateReadsLeft;
    return TRUE;
  }
  // What does not fit stays queued for the next read. Ten waiting bytes with a ReplyChunk of 4 and
  // a large buffer arrive as 4, 4 and 2.
  const std::size_t n = std::min<std::size_t>({out.size(), replies.size(), Limit(p.ReplyChunk)});
  std::copy_n(replies.begin(), n, out.begin());
  replies.erase(replies.begin(), replies.begin() + static_cast<std::ptrdiff_t>(n));
  returned = static_cast<DWORD>(n);
  if (n > 0)
    Transcript.Add({SimEventKind::Reply,
                    channel == SimChannel::Info ? FnInfoReply : FnProgReply,
                    {out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n)}});
  return TRUE;
}

// --- bulk pipes ---------------------------------------------------------------------

BOOL SimDriver::ReadFile(HANDLE File, LPVOID Buffer, DWORD BytesToRead, LPDWORD BytesRead, LPOVERLAPPED Overlapped) {
  if (!BytesRead || Overlapped) return Fail(ERROR_INVALID_PARAMETER, "synchronous read needs a byte count");
  *BytesRead = 0;
  auto* p = TransferTarget(File, SimHandleKind::ReadPipe);
  if (!p) return FALSE;
  auto& in = p->Firmware.BulkIn();
  // An empty queue gives n = 0, and the call returns TRUE at once instead of waiting, so the
  // caller must look at the byte count.
  const std::size_t n = std::min<std::size_t>({BytesToRead, p->TransferSize, Limit(p->BulkReadChunk), in.size()});
  auto* bytes = static_cast<std::uint8_t*>(Buffer);
  std::copy_n(in.begin(), n, bytes);
  in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
  *BytesRead = static_cast<DWORD>(n);
  if (n > 0) Transcript.Add({SimEventKind::BulkIn, 0, {bytes, bytes + n}});
  return TRUE;
}

BOOL SimDriver::WriteFile(HANDLE File, LPCVOID Buffer, DWORD BytesToWrite, LPDWORD BytesWritten,
                          LPOVERLAPPED Overlapped) {
  if (!BytesWritten || Overlapped) return Fail(ERROR_INVALID_PARAMETER, "synchronous write needs a byte count");
  *BytesWritten = 0;
  auto* p = TransferTarget(File, SimHandleKind::WritePipe);
  if (!p) return FALSE;
  // One bulk transfer moves at most the driver's current transfer size.
  const std::size_t n = std::min<std::size_t>(BytesToWrite, p->TransferSize);
  // The firmware treats each write as a whole packet that replaces the one before. A write cut
  // short by the transfer size is therefore not joined with the next.
  p->Firmware.BulkOut({static_cast<const std::uint8_t*>(Buffer), n});
  *BytesWritten = static_cast<DWORD>(n);
  return TRUE;
}

// The process handle is ignored and the answer is the configured Wow64 value. Wow64Process must
// point to a BOOL.
BOOL SimDriver::IsWow64Process(HANDLE, PBOOL Wow64Process) {
  if (Wow64Error) return Fail(Wow64Error, "IsWow64Process");
  *Wow64Process = Wow64;
  return TRUE;
}
