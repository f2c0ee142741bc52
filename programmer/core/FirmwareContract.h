// What the program exchanges with the programmer's USB driver and firmware: the
// interface class, control codes, pipe names, packet opcodes with their lengths,
// the information block and the bulk packet size. Both the link and the device
// simulator are built on these, so they cannot drift apart.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

struct TInterfaceGuid {
  std::uint32_t Data1;
  std::uint16_t Data2, Data3;
  std::uint8_t Data4[8];
};

inline constexpr TInterfaceGuid ProgrammerInterfaceGuid{
    0x6ACBF362, 0x9E5B, 0x4441, {0xA6, 0xAB, 0x79, 0x5C, 0xCF, 0x19, 0x72, 0x40}};

// Function numbers of the driver's control codes.
enum DriverFunction : std::uint32_t {
  FnDriverVersion = 0x800,
  FnUnused801 = 0x801,
  FnUnused802 = 0x802,
  FnString = 0x803,        // input: index 2 (description) or 3 (second part)
  FnTransferSize = 0x804,  // input: bulk transfer size
  FnTimeMs = 0x805,        // input: a time value (always 0)
  FnTimeTenths = 0x806,    // input: a time value (always 0)
  FnUnused807 = 0x807,
  FnTimeStamp = 0x808,  // output: 8 words, year .. millisecond, spare
  FnInfoReply = 0x80A,
  FnInfoSend = 0x80B,
  FnProgReply = 0x81A,
  FnProgSend = 0x81B,
};

inline constexpr std::uint32_t DriverDeviceType = 0x22;  // FILE_DEVICE_UNKNOWN
inline constexpr std::uint32_t MethodBuffered = 0;
inline constexpr std::uint32_t FileAnyAccess = 0;

constexpr std::uint32_t MakeIoctlCode(std::uint32_t DeviceType, std::uint32_t Function, std::uint32_t Access,
                                      std::uint32_t Method) {
  return DeviceType << 16 | Access << 14 | Function << 2 | Method;
}

constexpr std::uint32_t DriverControlCode(std::uint32_t Function) {
  return MakeIoctlCode(DriverDeviceType, Function, FileAnyAccess, MethodBuffered);
}

// The control code's function number, or nothing when it is not one of the driver's.
constexpr std::optional<std::uint32_t> DriverFunctionOf(std::uint32_t Code) {
  if (Code >> 16 != DriverDeviceType || (Code & 3) != MethodBuffered || (Code >> 14 & 3) != FileAnyAccess)
    return std::nullopt;
  return Code >> 2 & 0xFFF;
}

inline constexpr std::string_view WritePipeSuffix = "\\PIPE04";
inline constexpr std::string_view ReadPipeSuffix = "\\PIPE05";

inline constexpr std::size_t MaxPacketLength = 63;
inline constexpr std::size_t MaxBulkPacketSize = 512;
inline constexpr std::uint32_t IdleTransferSize = 32;
inline constexpr std::size_t DriverStringBytes = 1024;
inline constexpr std::size_t TimeStampBytes = 16;
inline constexpr std::uint32_t DescriptionStringIndex = 2;
inline constexpr std::uint32_t SecondStringIndex = 3;

// Bulk packets are 512 bytes, or 256 from the firmware generation whose
// description sorts at or above this text in its first 21 characters.
inline constexpr std::string_view SmallPacketFirmware = "VORTEQ Firmware v1.20";

constexpr std::uint32_t PacketSizeForDescription(std::string_view Description) {
  const auto head = Description.substr(0, SmallPacketFirmware.size());
  return head < SmallPacketFirmware ? 512 : 256;
}

// Opcodes of the programming channel.
enum ProgOpcode : std::uint8_t {
  OpTargetMode = 0x01,    // 01 m: 03/01 enter (by chip family), 02 leave
  OpFrameSetup = 0x02,    // 02 FrameLen AnswerLen Wait, 16 bits each, low byte first
  OpFrameExecute = 0x03,  // 03 Rep SumLow SumHigh
  OpModeInit = 0x04,
  OpClockDivider = 0x05,
  OpStatus06 = 0x06,
  OpFamilyInit = 0x07,
  OpSettle = 0x0E,    // 0E t: 0x14 on entering, 0x32 after an erase frame
  OpFirmware = 0x10,  // 10 01 name, 10 02 revision
};

inline constexpr std::uint8_t TargetModeEnterA = 0x03;
inline constexpr std::uint8_t TargetModeEnterB = 0x01;
inline constexpr std::uint8_t TargetModeLeave = 0x02;
inline constexpr std::uint8_t FirmwareNameQuery = 0x01;
inline constexpr std::uint8_t FirmwareRevisionQuery = 0x02;
inline constexpr std::size_t FirmwareNameLength = 28;
inline constexpr std::size_t FirmwareRevisionLength = 4;

// Opcodes of the information channel.
enum InfoOpcode : std::uint8_t {
  OpInfoBlock = 0x05,    // 05 n: block n of the information block on the IN pipe
  OpInfoPresent = 0x06,  // 06: 1 reply byte, non-zero when a block exists
};

// How many bytes an opcode takes from a packet (itself included) and how many reply
// bytes it is answered with. Param is the byte after the opcode, when there is one.
struct TOpcodeShape {
  std::uint8_t Length;
  std::uint8_t ReplyLength;
};

std::optional<TOpcodeShape> ProgOpcodeShape(std::uint8_t Opcode, std::optional<std::uint8_t> Param);
std::optional<TOpcodeShape> InfoOpcodeShape(std::uint8_t Opcode);

// The programmer's information block: a 32-bit version (least significant byte
// first) and items {type, length, data}; 0xFF ends the list.
inline constexpr std::size_t InfoBlockSize = 1024;
enum InfoItemType : std::uint8_t {
  InfoByte = 0,
  InfoWord = 1,
  InfoDword = 2,
  InfoString = 5,
  InfoEnd = 0xFF,
};

inline constexpr std::string_view ProgrammerProductName = "Quillon prog - 8051";
