// The programmer's two command channels: callers queue short command packets with
// the reply and bulk bytes they expect, then run the queue. The runner sends each
// packet, collects its reply and bulk bytes and walks it opcode by opcode, storing
// every answer in a fixed place where the callers look for it.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

inline constexpr std::size_t QueueCapacity = 32768;
inline constexpr std::size_t ReplyAreaSize = 2048;
inline constexpr std::size_t BulkAreaSize = 512;

struct TQueuedCommand {
  std::uint8_t Length = 0;  // command bytes held, at most 63
  std::array<std::uint8_t, 63> Packet{};
  std::uint32_t ReplyLen = 0;  // bytes answered through the reply code
  std::uint32_t BulkLen = 0;   // bytes sent on the read pipe after the reply
};

struct TCommandChannel {
  std::uint32_t SendCode;
  std::uint32_t ReplyCode;
  std::uint32_t Received = 0;  // bytes returned by the last reply-read call
  std::array<std::uint8_t, ReplyAreaSize> Reply{};
  std::uint16_t Count = 0;  // packets queued
  std::uint16_t Head = 0;   // the packet to send next
  std::array<TQueuedCommand, QueueCapacity> Queue{};
};

using TBulkArea = std::array<std::uint8_t, BulkAreaSize>;

extern TCommandChannel InfoChannel;
extern std::uint32_t InfoOffset;
extern std::array<std::uint8_t, 1024> InfoBlock;
extern std::uint8_t InfoPresent;

extern TCommandChannel ProgChannel;
extern std::uint8_t CommandStatus;
extern std::uint8_t TransferStatus;  // 0 when the last framed transfer was accepted
extern std::array<std::uint8_t, 512> ReplyData;
extern std::uint8_t Status05;
extern std::uint8_t Status06;
extern std::uint8_t Status0E;
extern std::array<std::uint8_t, 4> FirmwareRevisionBytes;
extern std::array<std::uint8_t, 28> FirmwareNameBytes;

// Adds copy the packet (cut to 63 bytes) and send nothing; a full queue drops it.
void InfoQueueAdd(std::span<const std::uint8_t> Packet, std::uint32_t ReplyLen, std::uint32_t BulkLen);
void InfoQueueAdd(std::initializer_list<std::uint8_t> Packet, std::uint32_t ReplyLen, std::uint32_t BulkLen);
void ProgQueueAdd(std::span<const std::uint8_t> Packet, std::uint32_t ReplyLen, std::uint32_t BulkLen);
void ProgQueueAdd(std::initializer_list<std::uint8_t> Packet, std::uint32_t ReplyLen, std::uint32_t BulkLen);

// A run ends with the queue empty. It is true when every packet was sent and got
// all its reply and bulk bytes; after a failure nothing of the failing packet is
// stored and the packets behind it are dropped unsent.
bool InfoQueueRun();
bool ProgQueueRun();

// Count is the number of bytes wanted on entry and delivered on return.
bool InfoBulkRead(TBulkArea& Area, std::uint32_t& Count);
bool ProgBulkRead(TBulkArea& Area, std::uint32_t& Count);
// Count is the number of bytes to write on entry and written on return.
bool ProgBulkWrite(const TBulkArea& Buffer, std::uint32_t& Count);

// The channel a send or reply code belongs to, or nullptr.
TCommandChannel* ChannelForCode(std::uint32_t Code);
// Empties a channel's queue.
void EmptyQueue(TCommandChannel& Channel);
