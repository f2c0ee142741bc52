// The simulated driver as the link sees it through DriverPort: the interface
// list, exclusive opens of the device and its pipes, the control codes, bulk
// transfers, the thread's last error on every failure, and the injected faults.
#include "ChipTable.h"
#include "FirmwareContract.h"
#include "SimDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The two paths differ only in the instance part, a or b, so a lookup has to match the whole path
// to tell one programmer from the other.
const std::string PathA = "\\\\?\\usb#vid_1234&pid_0001#a#{6acbf362-9e5b-4441-a6ab-795ccf197240}";
const std::string PathB = "\\\\?\\usb#vid_1234&pid_0001#b#{6acbf362-9e5b-4441-a6ab-795ccf197240}";
const std::wstring Description = L"Quillon USB Programmer";

// Data4 is an array and cannot be initialised from another array, so it starts zeroed and is
// copied after the other three members.
GUID ClassGuid() {
  GUID g{ProgrammerInterfaceGuid.Data1, ProgrammerInterfaceGuid.Data2, ProgrammerInterfaceGuid.Data3, {}};
  std::copy(std::begin(ProgrammerInterfaceGuid.Data4), std::end(ProgrammerInterfaceGuid.Data4), g.Data4);
  return g;
}

// GoogleTest builds a new fixture for each test, so plugged programmers, injected errors and the
// transcript never carry over from one test to the next. A test plugs a programmer first and then
// calls OpenAll, because Control, BulkRead and Transfer work on the handles that OpenAll stores.
class Driver : public testing::Test {
 protected:
  // Walks the interface list by index until the enumeration fails, and returns the paths in the
  // order listed. The checks on the way pin down the error of each expected failure, so every test
  // that lists paths also tests the protocol.
  std::vector<std::string> ListPaths() {
    const auto guid = ClassGuid();
    const auto set = driver.SetupDiGetClassDevsA(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    EXPECT_NE(set, INVALID_HANDLE_VALUE);
    std::vector<std::string> paths;
    SP_DEVICE_INTERFACE_DATA data{};
    // The caller states the record size before the call; a wrong one is refused with
    // ERROR_INVALID_USER_BUFFER.
    data.cbSize = sizeof data;
    for (DWORD i = 0; driver.SetupDiEnumDeviceInterfaces(set, nullptr, &guid, i, &data); ++i) {
      DWORD size = 0;
      // The path length is not known beforehand. This call, without a buffer, has to fail but
      // still fill in the size, and the second call passes a buffer of exactly that size.
      EXPECT_FALSE(driver.SetupDiGetDeviceInterfaceDetailA(set, &data, nullptr, 0, &size, nullptr));
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
      std::vector<char> buffer(size);
      auto* detail = reinterpret_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_A>(buffer.data());
      // This is the size of the fixed structure, not of the buffer: the path runs on past the
      // structure into the rest of the buffer.
      detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
      SP_DEVINFO_DATA info{};
      info.cbSize = sizeof info;
      EXPECT_TRUE(driver.SetupDiGetDeviceInterfaceDetailA(set, &data, detail, size, nullptr, &info));
      paths.emplace_back(detail->DevicePath);
    }
    // Read before the list is destroyed, since another call could replace the last error. With
    // nothing plugged in, the enumeration already fails at index 0 and the same check holds.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
    EXPECT_TRUE(driver.SetupDiDestroyDeviceInfoList(set));
    return paths;
  }

  // Opens the device and its two pipes as the link does.
  void OpenAll(const std::string& path) {
    // The share mode 0 asks for exclusive use. The pipes are opened by the device path plus a
    // suffix, PIPE04 for writing only and PIPE05 for reading only.
    device = driver.CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    writePipe = driver.CreateFileA((path + "\\PIPE04").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    readPipe = driver.CreateFileA((path + "\\PIPE05").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // The ASSERT macros need a function that returns void, which is why the handles go into the
    // fixture instead of being returned.
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    ASSERT_NE(writePipe, INVALID_HANDLE_VALUE);
    ASSERT_NE(readPipe, INVALID_HANDLE_VALUE);
  }

  // The size of out on entry is the room offered to the driver; the number of bytes it really gave
  // is left in returned. Empty vectors are passed as a null pointer with length 0.
  BOOL Control(std::uint32_t function, Bytes in, Bytes& out) {
    // A count the driver does not write then shows as 0xDEAD instead of passing for the count of
    // the call before.
    returned = 0xDEAD;
    return driver.DeviceIoControl(device, DriverControlCode(function), in.empty() ? nullptr : in.data(),
                                  static_cast<DWORD>(in.size()), out.empty() ? nullptr : out.data(),
                                  static_cast<DWORD>(out.size()), &returned, nullptr);
  }
  BOOL Control(std::uint32_t function, Bytes in = {}) {
    Bytes none;
    return Control(function, std::move(in), none);
  }
  // Low byte first: 512 is 0x00000200 and becomes 00 02 00 00.
  static Bytes Le32(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 24)};
  }

  // Reads a reply of the given length as the NT variant does: until complete or
  // until the given number of calls is used up.
  Bytes Reply(std::uint32_t function, std::size_t length, int calls = 10) {
    Bytes reply;
    while (reply.size() < length && calls-- > 0) {
      // Only the room still missing is offered, so the reply cannot grow past length. A call that
      // succeeds with no bytes is no failure but uses up one of the calls, which ends the loop
      // when the reply never comes.
      Bytes out(length - reply.size());
      EXPECT_TRUE(Control(function, {}, out));
      reply.insert(reply.end(), out.begin(), out.begin() + returned);
    }
    return reply;
  }
  // The reply is fetched with the code that belongs to the send code. With a replyLength of 0 no
  // reply call is made at all, as for packets whose result comes over the bulk pipe or not at all.
  Bytes Exchange(std::uint32_t send, const Bytes& packet, std::size_t replyLength) {
    EXPECT_TRUE(Control(send, packet));
    return Reply(send == FnProgSend ? FnProgReply : FnInfoReply, replyLength);
  }
  // Each read may bring less than asked, so reads are joined until count bytes are there. The last
  // chunk is appended whole and not trimmed to count; the limit on calls ends the loop when the
  // pipe stays empty.
  Bytes BulkRead(std::size_t count, int calls = 20) {
    Bytes bulk;
    while (bulk.size() < count && calls-- > 0) {
      Bytes chunk(512);
      DWORD got = 0;
      EXPECT_TRUE(driver.ReadFile(readPipe, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr));
      bulk.insert(bulk.end(), chunk.begin(), chunk.begin() + got);
    }
    return bulk;
  }
  // The framed transfer of the link: setup, frame buffer at the packet size, execute.
  std::uint8_t Transfer(const Bytes& frame, std::uint8_t rep, std::uint16_t answerLen, std::uint16_t frameLen,
                        Bytes& answer, std::uint32_t packetSize = 512) {
    // Each length is sent as one byte followed by a zero, so frameLen and answerLen must stay at
    // 255 or below.
    Exchange(FnProgSend, {0x02, static_cast<std::uint8_t>(frameLen), 0, static_cast<std::uint8_t>(answerLen), 0, 0, 0},
             0);
    Bytes buffer(packetSize, 0);
    std::copy(frame.begin(), frame.end(), buffer.begin());
    // A bulk transfer moves at most the size set here, so it is raised before the write; at 32 the
    // frame buffer would be cut short. It goes back to 32 for the control exchange that follows.
    EXPECT_TRUE(Control(FnTransferSize, Le32(packetSize)));
    DWORD written = 0;
    EXPECT_TRUE(driver.WriteFile(writePipe, buffer.data(), packetSize, &written, nullptr));
    EXPECT_TRUE(Control(FnTransferSize, Le32(32)));
    // The sum covers the frame and is sent low byte first. For AA 55 AC 53 it is 170 + 85 + 172 +
    // 83 = 510, or 0x01FE, sent as FE 01. The zero padding of the buffer would not change it.
    const auto sum = std::accumulate(frame.begin(), frame.end(), 0u);
    const auto status =
        Exchange(FnProgSend, {0x03, rep, static_cast<std::uint8_t>(sum), static_cast<std::uint8_t>(sum >> 8)}, 1);
    // Raised again for the answer, which holds answerLen bytes for each of the rep repetitions.
    EXPECT_TRUE(Control(FnTransferSize, Le32(packetSize)));
    answer = BulkRead(std::size_t{answerLen} * rep);
    EXPECT_TRUE(Control(FnTransferSize, Le32(32)));
    // A missing status becomes 0xEE, so the callers' comparison with 0 fails instead of reading an
    // empty vector.
    return status.empty() ? 0xEE : status[0];
  }
  // Runs two framed transfers: the first must echo 0x53, the second brings the 32 signature bytes
  // that are looked up in the chip table. The name starts empty, and the calling test's comparison
  // is what checks the lookup.
  std::string ChipFound(std::uint32_t packetSize = 512) {
    Exchange(FnProgSend, {0x05, 0x01, 0x04, 0x08, 0x01, 0x03, 0x0E, 0x14}, 3);
    Bytes answer;
    EXPECT_EQ(Transfer({0xAA, 0x55, 0xAC, 0x53}, 1, 1, 4, answer, packetSize), 0);
    EXPECT_EQ(answer, Bytes{0x53});
    EXPECT_EQ(Transfer({0xAA, 0x55, 0x38, 0x00, 0x00}, 1, 32, 5, answer, packetSize), 0);
    std::string name;
    ChipNameFromSignature(3, answer, name);
    return name;
  }

  SimDriver driver;
  HANDLE device = INVALID_HANDLE_VALUE, writePipe = INVALID_HANDLE_VALUE, readPipe = INVALID_HANDLE_VALUE;
  // Byte count of the latest Control call, overwritten by the next one.
  DWORD returned = 0;
};

TEST_F(Driver, ListsThePresentProgrammersOfItsClassOnly) {
  EXPECT_TRUE(ListPaths().empty());
  driver.Plug(PathA, Description);
  auto& b = driver.Plug(PathB, Description);
  EXPECT_EQ(ListPaths(), (std::vector<std::string>{PathA, PathB}));
  driver.Unplug(b);
  EXPECT_EQ(ListPaths(), std::vector<std::string>{PathA});

  GUID other = ClassGuid();
  // One flipped bit makes this a different class. PathA is still plugged in, so an empty list here
  // comes from the class alone; the error is the normal end of a list, not that of a bad handle.
  other.Data1 ^= 1;
  const auto set = driver.SetupDiGetClassDevsA(&other, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  SP_DEVICE_INTERFACE_DATA data{};
  data.cbSize = sizeof data;
  EXPECT_FALSE(driver.SetupDiEnumDeviceInterfaces(set, nullptr, &other, 0, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
  driver.SetupDiDestroyDeviceInfoList(set);
}

TEST_F(Driver, SetupApiChecksRecordSizesAndReportsFailures) {
  driver.Plug(PathA, Description);
  const auto guid = ClassGuid();
  const auto set = driver.SetupDiGetClassDevsA(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  SP_DEVICE_INTERFACE_DATA data{};
  data.cbSize = 5;
  EXPECT_FALSE(driver.SetupDiEnumDeviceInterfaces(set, nullptr, &guid, 0, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_USER_BUFFER));
  // Only the size is corrected; the same set and index then work, so the refused call has not
  // spoiled the list.
  data.cbSize = sizeof data;
  ASSERT_TRUE(driver.SetupDiEnumDeviceInterfaces(set, nullptr, &guid, 0, &data));
  std::vector<char> buffer(512);
  auto* detail = reinterpret_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_A>(buffer.data());
  detail->cbSize = 1;
  // The 512 bytes are ample for the path, so the refusal is about cbSize and not about the room,
  // which would give ERROR_INSUFFICIENT_BUFFER.
  EXPECT_FALSE(driver.SetupDiGetDeviceInterfaceDetailA(set, &data, detail, 512, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_USER_BUFFER));
  EXPECT_TRUE(driver.SetupDiDestroyDeviceInfoList(set));
  EXPECT_FALSE(driver.SetupDiDestroyDeviceInfoList(set));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  // The failure is reported as INVALID_HANDLE_VALUE, not as a null handle.
  driver.ClassDevsError = ERROR_ACCESS_DENIED;
  EXPECT_EQ(driver.SetupDiGetClassDevsA(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(Driver, OpensDeviceAndPipesExclusivelyWithTheirAccessModes) {
  driver.Plug(PathA, Description);
  OpenAll(PathA);
  struct Attempt {
    std::string Path;
    DWORD Access;
    DWORD Disposition;
    DWORD Error;
  };
  const Attempt attempts[] = {
      {PathA, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, ERROR_ACCESS_DENIED},  // already open
      {PathA + "\\PIPE04", GENERIC_WRITE, OPEN_EXISTING, ERROR_ACCESS_DENIED},
      {PathB, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
      {PathA + "\\PIPE06", GENERIC_READ, OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
  };
  for (const auto& a : attempts) {
    // Neighbouring attempts expect the same error, so without this reset a code left by the one
    // before could pass for the result of this one.
    SetLastError(0);
    EXPECT_EQ(driver.CreateFileA(a.Path.c_str(), a.Access, 0, nullptr, a.Disposition, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), a.Error) << a.Path;
  }
  EXPECT_TRUE(driver.CloseHandle(readPipe));
  EXPECT_TRUE(driver.CloseHandle(writePipe));
  EXPECT_TRUE(driver.CloseHandle(device));
  EXPECT_FALSE(driver.CloseHandle(device));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  // Closed again: wrong access modes are refused, the wide open works like the ANSI one.
  EXPECT_EQ(driver.CreateFileA((PathA + "\\PIPE05").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // The device itself has to be opened for reading and writing; reading alone is refused.
  EXPECT_EQ(driver.CreateFileA(PathA.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  // Widening character by character is enough because the path is plain ASCII.
  const std::wstring wide(PathA.begin(), PathA.end());
  const auto handle =
      driver.CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(handle, INVALID_HANDLE_VALUE);
  // A null handle differs from INVALID_HANDLE_VALUE and would pass the check above, so it is ruled
  // out separately.
  EXPECT_NE(handle, nullptr);
}

TEST_F(Driver, InjectedOpenFailuresSetTheirError) {
  auto& p = driver.Plug(PathA, Description);
  // The errors are indexed by kind of handle, so the write pipe still opens. It does so here
  // without the device having been opened first.
  p.OpenError[static_cast<std::size_t>(SimHandleKind::ReadPipe)] = ERROR_GEN_FAILURE;
  EXPECT_NE(driver.CreateFileA((PathA + "\\PIPE04").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(driver.CreateFileA((PathA + "\\PIPE05").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_GEN_FAILURE));
}

TEST_F(Driver, AnswersTheIdentificationControlCodes) {
  auto& p = driver.Plug(PathA, L"VORTEQ Firmware v1.20 x");
  p.SecondPart = L"Rev B";
  p.DriverVersion = 0x0A0B000C;
  OpenAll(PathA);
  Bytes version(4);
  ASSERT_TRUE(Control(FnDriverVersion, {}, version));
  EXPECT_EQ(version, Le32(0x0A0B000C));
  Bytes text(1024);
  // The number picks the text: 2 gives the description, 3 the second part, and 4 is refused as a
  // bad parameter.
  ASSERT_TRUE(Control(FnString, Le32(2), text));
  EXPECT_EQ(returned, 2 * 23u);  // UTF-16 without a terminating NUL
  EXPECT_EQ(text[0], 'V');
  EXPECT_EQ(text[1], 0);
  ASSERT_TRUE(Control(FnString, Le32(3), text));
  // The five characters of "Rev B" at two bytes each. The buffer still holds the tail of the
  // longer text, so only this count tells where the reply ends.
  EXPECT_EQ(returned, 10u);
  EXPECT_FALSE(Control(FnString, Le32(4), text));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  Bytes stamp(16);
  ASSERT_TRUE(Control(FnTimeStamp, {}, stamp));
  // The year comes first, low byte first: EA 07 is 0x07EA, which is 2026.
  EXPECT_EQ(stamp[0] | stamp[1] << 8, 2026);
  EXPECT_TRUE(Control(FnTimeTenths, Le32(0)));
  EXPECT_TRUE(Control(FnTimeMs, Le32(0)));
  EXPECT_TRUE(Control(FnTransferSize, Le32(32)));
  EXPECT_EQ(p.Firmware.PacketSize, 256u);  // the description names the later firmware
  // An unknown function gives ERROR_INVALID_FUNCTION, unlike a known one with a bad argument,
  // which gave ERROR_INVALID_PARAMETER above.
  for (std::uint32_t unused : {0x801u, 0x802u, 0x807u, 0x809u}) {
    EXPECT_FALSE(Control(unused));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION));
  }
  EXPECT_FALSE(driver.DeviceIoControl(device, MakeIoctlCode(0x22, 0x800, 0, 1), nullptr, 0, version.data(), 4,
                                      &returned, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION));
  // The same code succeeded on the device handle; a pipe handle does not take control codes.
  EXPECT_FALSE(driver.DeviceIoControl(readPipe, DriverControlCode(FnDriverVersion), nullptr, 0, version.data(), 4,
                                      &returned, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION));
  // Without an OVERLAPPED structure the call needs somewhere to put the byte count, so a null
  // pointer for it is refused.
  EXPECT_FALSE(driver.DeviceIoControl(device, DriverControlCode(FnDriverVersion), nullptr, 0, version.data(), 4,
                                      nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(Driver, ProgrammerIdentityThroughBothChannels) {
  driver.Plug(PathA, Description);
  OpenAll(PathA);
  EXPECT_EQ(Exchange(FnInfoSend, {0x06}, 1), Bytes{0x01});
  Bytes block;
  // The block comes in two halves of 512 bytes chosen by n. Each is requested over the control
  // channel but read from the bulk pipe, hence the reply length of 0 and the raised transfer size.
  for (std::uint8_t n = 0; n < 2; ++n) {
    Exchange(FnInfoSend, {0x05, n}, 0);
    ASSERT_TRUE(Control(FnTransferSize, Le32(512)));
    const auto part = BulkRead(512);
    block.insert(block.end(), part.begin(), part.end());
    ASSERT_TRUE(Control(FnTransferSize, Le32(32)));
  }
  ASSERT_EQ(block.size(), 1024u);
  const std::string text(block.begin(), block.end());
  // The byte before the name is its length: 0x13 is 19, the number of characters in "Quillon prog
  // - 8051".
  EXPECT_NE(text.find("\x05\x13Quillon prog - 8051"), std::string::npos);
  // One packet carries two commands and their replies come joined: 28 bytes for 10 01 and 4 bytes
  // for 10 02 make 32.
  const auto name = Exchange(FnProgSend, {0x10, 0x01, 0x10, 0x02}, 32);
  EXPECT_EQ(std::string(name.begin(), name.begin() + 19), "Quillon prog - 8051");
  EXPECT_FALSE(Control(FnProgSend, {0x42}));  // not an opcode of the contract
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(Driver, NamesTheChipOnTheSocket) {
  auto& p = driver.Plug(PathA, Description);
  OpenAll(PathA);
  EXPECT_EQ(ChipFound(), "KV320");
  // The chip is exchanged while the handles stay open, so the second name shows that the signature
  // is read afresh.
  p.Firmware.Chip = MakeSimChip("KV340");
  EXPECT_EQ(ChipFound(), "KV340");
  const auto frames = driver.Transcript.Of(SimEventKind::Frame);
  // Each ChipFound sends two frames, so two calls leave four in the transcript.
  EXPECT_EQ(frames.size(), 4u);
}

TEST_F(Driver, SmallPacketFirmwareTakesQuarterKilobyteFrames) {
  driver.Plug(PathA, L"VORTEQ Firmware v1.21");
  OpenAll(PathA);
  EXPECT_EQ(ChipFound(256), "KV320");
}

TEST_F(Driver, BulkTransfersMoveAtMostTheTransferSize) {
  auto& p = driver.Plug(PathA, Description);
  OpenAll(PathA);
  Exchange(FnProgSend, {0x01, 0x03}, 1);
  Exchange(FnProgSend, {0x02, 4, 0, 1, 0, 0, 0}, 0);
  Bytes buffer(512, 0);
  buffer[0] = 0xAA;
  DWORD written = 0;
  // The call succeeds although it moves only part of the buffer; the written count is the only
  // sign of it.
  ASSERT_TRUE(driver.WriteFile(writePipe, buffer.data(), 512, &written, nullptr));
  EXPECT_EQ(written, 32u);  // the idle transfer size: the frame is cut short
  // The sum matches the one non-zero byte, 0xAA, so the status tells of the incomplete frame and
  // not of a wrong sum.
  EXPECT_EQ(Exchange(FnProgSend, {0x03, 1, 0xAA, 0x00}, 1), Bytes{StatusNoFrame});
  p.BulkReadChunk = 7;
  Bytes answer;
  EXPECT_EQ(Transfer({0xAA, 0x55, 0xAC, 0x53}, 1, 1, 4, answer), 0);
  EXPECT_EQ(Transfer({0xAA, 0x55, 0x38, 0x00, 0x00}, 1, 32, 5, answer), 0);
  EXPECT_EQ(answer.size(), 32u);  // arrived in reads of 7 bytes
  const auto reads = driver.Transcript.Of(SimEventKind::BulkIn);
  // 32 bytes in reads of 7 are four full reads, 28 bytes, and a last one of 4.
  EXPECT_EQ(reads.back().Bytes.size(), 4u);
}

TEST_F(Driver, RepliesSplitOrLate) {
  auto& p = driver.Plug(PathA, Description);
  OpenAll(PathA);
  p.ReplyChunk = 3;
  ASSERT_TRUE(Control(FnProgSend, {0x10, 0x01}));
  EXPECT_EQ(Reply(FnProgReply, 28, 1).size(), 3u);  // one call gives 3 bytes
  // Nine calls are just enough for the remaining 25 bytes: eight bring 3 each, 24 in all, and the
  // ninth brings the last one.
  EXPECT_EQ(Reply(FnProgReply, 25, 9).size(), 25u);
  p.ReplyChunk = 0;
  p.ReplyLateReads = 2;
  ASSERT_TRUE(Control(FnProgSend, {0x10, 0x02}));
  // The two late reads succeed with no bytes; the third call, below, brings the whole reply.
  EXPECT_TRUE(Reply(FnProgReply, 4, 2).empty());
  EXPECT_EQ(Reply(FnProgReply, 4, 1).size(), 4u);
}

TEST_F(Driver, TimeOutIsAReplyThatNeverComes) {
  auto& p = driver.Plug(PathA, Description);
  OpenAll(PathA);
  p.Firmware.HangAtPacket = 2;
  EXPECT_EQ(Exchange(FnProgSend, {0x0E, 0x14}, 1).size(), 1u);
  // The send itself succeeds and every reply call succeeds with no bytes, so the caller can only
  // notice by giving up, here after the ten calls of Reply.
  EXPECT_TRUE(Exchange(FnProgSend, {0x0E, 0x14}, 1).empty());
}

TEST_F(Driver, InjectedControlFailureSetsItsError) {
  auto& p = driver.Plug(PathA, Description);
  OpenAll(PathA);
  // The error is set for one function number; the other control codes keep working, as the last
  // line checks.
  p.FunctionError[FnTransferSize] = ERROR_IO_DEVICE;
  SetLastError(0);
  EXPECT_FALSE(Control(FnTransferSize, Le32(512)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_DEVICE));
  EXPECT_TRUE(Control(FnTimeMs, Le32(0)));
}

TEST_F(Driver, UnplugAtTheNthTransferFailsThatAndEveryLaterCall) {
  auto& p = driver.Plug(PathA, Description);
  OpenAll(PathA);
  // The two time calls are transfers 1 and 2, so the transfer size call is the third and fails.
  p.UnplugAtTransfer = 3;
  EXPECT_TRUE(Control(FnTimeTenths, Le32(0)));
  EXPECT_TRUE(Control(FnTimeMs, Le32(0)));
  EXPECT_FALSE(Control(FnTransferSize, Le32(32)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
  DWORD got = 0;
  Bytes buffer(4);
  // The read goes through another handle and fails too: the whole device is gone, not just the
  // handle in use at that moment.
  EXPECT_FALSE(driver.ReadFile(readPipe, buffer.data(), 4, &got, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
  EXPECT_TRUE(ListPaths().empty());
  EXPECT_TRUE(driver.CloseHandle(device));  // handles of a vanished device still close
  // Later calls fail as well, but the removal is recorded once.
  EXPECT_EQ(driver.Transcript.Of(SimEventKind::Unplug).size(), 1u);
}

TEST_F(Driver, Wow64QueryAsConfigured) {
  EXPECT_TRUE(driver.HasIsWow64Process());
  // Starts as TRUE so that the FALSE checked below must have been written by the call.
  BOOL wow = TRUE;
  EXPECT_TRUE(driver.IsWow64Process(GetCurrentProcess(), &wow));
  EXPECT_FALSE(wow);
  driver.Wow64Error = ERROR_INVALID_HANDLE;
  EXPECT_FALSE(driver.IsWow64Process(GetCurrentProcess(), &wow));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // Whether the function exists is a separate setting from whether it fails: with only the error
  // set, the call could still be made.
  driver.Wow64Available = false;
  EXPECT_FALSE(driver.HasIsWow64Process());
}

}  // namespace
