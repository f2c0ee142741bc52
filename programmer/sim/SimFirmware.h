// The programmer's firmware as the device simulator models it: the two command
// channels with their opcodes and reply lengths, the information block, the
// framed ISP transfer with its byte sum and status, and the chip on the socket.
#pragma once

#include "SimChip.h"
#include "SimTranscript.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

enum class SimChannel { Info, Prog };

using SimInfoBlock = std::array<std::uint8_t, 1024>;

struct SimInfoItem {
  std::uint8_t Type;
  std::vector<std::uint8_t> Data;
};

// A block of the given version and items, filled up with 0xFF.
SimInfoBlock BuildInfoBlock(std::uint32_t version, const std::vector<SimInfoItem>& items);
SimInfoItem InfoStringItem(const std::string& text);
// The block of a genuine programmer: its product name among the items.
SimInfoBlock DefaultInfoBlock();

// Status bytes the firmware answers an execute packet with.
enum SimTransferStatus : std::uint8_t {
  StatusAccepted = 0,
  StatusSumMismatch = 1,
  StatusNoFrame = 2,   // no packet-size frame arrived on the OUT pipe since the last execute
  StatusBadSetup = 3,  // no setup packet, or the frames do not fit the packet
};

class SimFirmware {
 public:
  explicit SimFirmware(SimTranscript& transcript);

  // --- what the programmer is -------------------------------------------------
  std::string Name;                       // answered to 10 01, NUL-padded to 28 bytes
  std::uint32_t Revision;                 // answered to 10 02, most significant byte first
  std::uint32_t PacketSize = 512;         // bulk packet size
  std::optional<SimInfoBlock> InfoBlock;  // none: 06 answers 0
  std::unique_ptr<SimChip> Chip;          // none: an empty socket answers 0xFF

  // --- faults -----------------------------------------------------------------
  // Status bytes for the next execute packets, in order; a non-zero one refuses
  // the frame whatever arrived, 0 lets the firmware decide.
  std::deque<std::uint8_t> StatusScript;
  // From this packet on (counting from 1 over both channels) nothing is answered.
  int HangAtPacket = 0;
  // Bulk answer bytes withheld from the end of every execute's answer.
  std::uint32_t ShortAnswerBytes = 0;

  // --- the driver's side -------------------------------------------------------
  // Takes one command packet; false when it is not a well-formed packet of the channel.
  bool Packet(SimChannel channel, std::span<const std::uint8_t> packet);
  std::deque<std::uint8_t>& Replies(SimChannel channel);
  void BulkOut(std::span<const std::uint8_t> bytes);
  std::deque<std::uint8_t>& BulkIn() { return bulkIn_; }

  // --- state seen by tests -----------------------------------------------------
  std::optional<std::uint8_t> ClockDivider;
  std::optional<std::uint8_t> SettleValue;
  int PacketsTaken = 0;

 private:
  struct Setup {
    std::uint16_t FrameLength;
    std::uint16_t AnswerLength;
    std::uint16_t Wait;
  };

  void RunProgOpcode(std::span<const std::uint8_t> op);
  void RunInfoOpcode(std::span<const std::uint8_t> op);
  void Reply(SimChannel channel, std::span<const std::uint8_t> bytes);
  void Execute(std::uint8_t repeat, std::uint16_t sum);
  std::uint8_t CheckFrame(std::uint8_t repeat, std::uint16_t sum) const;
  void ClockFrames(std::uint8_t repeat);

  SimTranscript& transcript_;
  std::deque<std::uint8_t> infoReplies_, progReplies_, bulkIn_;
  std::optional<Setup> setup_;
  std::optional<std::vector<std::uint8_t>> outPacket_;
  bool answering_ = true;
};
