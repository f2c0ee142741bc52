/*
 * Plays the programmer's firmware: it splits each packet into opcodes, runs them in order and
 * queues what the host will read. Short replies go to one queue per channel, while chip answers
 * and information pages go to the bulk IN queue. To clock frames, the host sets their shape with
 * OpFrameSetup, sends the frame bytes by BulkOut and then sends OpFrameExecute, which checks both
 * before the chip sees anything. The setup stays in force for later executes, but the bulk packet
 * is used up by each one.
 */
#include "SimFirmware.h"

#include "FirmwareContract.h"

#include <algorithm>
#include <numeric>

namespace {

std::uint16_t Le16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// The opcodes of one packet, each with its parameter bytes; empty when the packet
// is not a well-formed packet of the channel.
std::vector<std::span<const std::uint8_t>> SplitPacket(SimChannel channel, std::span<const std::uint8_t> packet) {
  std::vector<std::span<const std::uint8_t>> ops;
  if (packet.empty() || packet.size() > MaxPacketLength) return ops;
  for (std::size_t at = 0; at < packet.size();) {
    // The parameter is absent when the opcode is the packet's last byte. ProgOpcodeShape takes it
    // because the shape can depend on it.
    const auto param = at + 1 < packet.size() ? std::optional(packet[at + 1]) : std::nullopt;
    const auto shape = channel == SimChannel::Prog ? ProgOpcodeShape(packet[at], param) : InfoOpcodeShape(packet[at]);
    // One unknown or cut-off opcode rejects the whole packet, so no part of a malformed packet is
    // run.
    if (!shape || at + shape->Length > packet.size()) return {};
    ops.push_back(packet.subspan(at, shape->Length));
    at += shape->Length;
  }
  return ops;
}

}  // namespace

// Writes the version lowest byte first, then each item as type, length and data, and leaves the
// rest 0xFF. An item of 8 data bytes at offset 4 fills bytes 4 to 13, and the next starts at 14.
// The first item that does not fit ends the block, even if a later one would fit.
SimInfoBlock BuildInfoBlock(std::uint32_t version, const std::vector<SimInfoItem>& items) {
  SimInfoBlock block;
  block.fill(0xFF);
  for (int k = 0; k < 4; ++k) block[k] = static_cast<std::uint8_t>(version >> 8 * k);
  std::size_t at = 4;
  for (const auto& item : items) {
    if (at + 2 + item.Data.size() > block.size()) break;
    block[at] = item.Type;
    block[at + 1] = static_cast<std::uint8_t>(item.Data.size());
    std::copy(item.Data.begin(), item.Data.end(), block.begin() + static_cast<std::ptrdiff_t>(at + 2));
    at += 2 + item.Data.size();
  }
  return block;
}

SimInfoItem InfoStringItem(const std::string& text) { return {InfoString, {text.begin(), text.end()}}; }

SimInfoBlock DefaultInfoBlock() {
  return BuildInfoBlock(0x00020001, {InfoStringItem("Korvalis"),
                                     InfoStringItem(std::string(ProgrammerProductName)),
                                     {InfoWord, {0x01, 0x10}},
                                     {InfoDword, {0x00, 0x01, 0xE2, 0x40}}});
}

SimFirmware::SimFirmware(SimTranscript& transcript)
    : Name(ProgrammerProductName), Revision(0x02070000), InfoBlock(DefaultInfoBlock()), transcript_(transcript) {}

std::deque<std::uint8_t>& SimFirmware::Replies(SimChannel channel) {
  return channel == SimChannel::Info ? infoReplies_ : progReplies_;
}

bool SimFirmware::Packet(SimChannel channel, std::span<const std::uint8_t> packet) {
  const auto sendCode = channel == SimChannel::Info ? FnInfoSend : FnProgSend;
  const auto ops = SplitPacket(channel, packet);
  if (ops.empty()) {
    transcript_.Add({SimEventKind::Fault, sendCode, {packet.begin(), packet.end()}, {}, 0, "malformed packet"});
    return false;
  }
  transcript_.Add({SimEventKind::Packet, sendCode, {packet.begin(), packet.end()}});
  ++PacketsTaken;
  // With HangAtPacket at 3, two packets are answered; the third and later ones are logged and
  // accepted but not run. The send still succeeds, so the host notices only by the missing reply.
  // Malformed packets do not count.
  if (HangAtPacket > 0 && PacketsTaken >= HangAtPacket) answering_ = false;
  if (!answering_) return true;
  for (const auto op : ops) channel == SimChannel::Prog ? RunProgOpcode(op) : RunInfoOpcode(op);
  return true;
}

void SimFirmware::Reply(SimChannel channel, std::span<const std::uint8_t> bytes) {
  auto& replies = Replies(channel);
  replies.insert(replies.end(), bytes.begin(), bytes.end());
}

void SimFirmware::RunProgOpcode(std::span<const std::uint8_t> op) {
  const std::array<std::uint8_t, 1> done{0};
  switch (op[0]) {
    case OpTargetMode:
      if (Chip) Chip->TargetModePacket(op[1]);
      Reply(SimChannel::Prog, done);
      break;
    // Sends no reply and checks nothing; unusable lengths show up as StatusBadSetup at the next
    // execute.
    case OpFrameSetup: setup_ = Setup{Le16(op, 1), Le16(op, 3), Le16(op, 5)}; break;
    case OpFrameExecute: Execute(op[1], Le16(op, 2)); break;
    case OpClockDivider:
      ClockDivider = op[1];
      Reply(SimChannel::Prog, done);
      break;
    case OpSettle:
      SettleValue = op[1];
      Reply(SimChannel::Prog, done);
      break;
    case OpFirmware:
      if (op[1] == FirmwareNameQuery) {
        // The reply has a fixed length: a short name is padded with zeros, a long one is cut.
        std::array<std::uint8_t, FirmwareNameLength> name{};
        std::copy_n(Name.begin(), std::min(Name.size(), name.size()), name.begin());
        Reply(SimChannel::Prog, name);
      } else if (op[1] == FirmwareRevisionQuery) {
        // Highest byte first, unlike the 16-bit packet fields: 0x02070000 goes out as 02 07 00 00.
        const std::array<std::uint8_t, 4> revision{
            static_cast<std::uint8_t>(Revision >> 24), static_cast<std::uint8_t>(Revision >> 16),
            static_cast<std::uint8_t>(Revision >> 8), static_cast<std::uint8_t>(Revision)};
        Reply(SimChannel::Prog, revision);
      }
      break;
    default: {
      // The remaining opcodes only acknowledge, with the reply length of the contract.
      const auto shape = ProgOpcodeShape(op[0], op.size() > 1 ? std::optional(op[1]) : std::nullopt);
      // The shape can be used unchecked because SplitPacket has already accepted this opcode with
      // the same parameter.
      const std::vector<std::uint8_t> zeros(shape->ReplyLength, 0);
      Reply(SimChannel::Prog, zeros);
    }
  }
}

void SimFirmware::RunInfoOpcode(std::span<const std::uint8_t> op) {
  if (op[0] == OpInfoPresent) {
    const std::array<std::uint8_t, 1> present{static_cast<std::uint8_t>(InfoBlock ? 1 : 0)};
    Reply(SimChannel::Info, present);
    return;
  }
  // The parameter counts pages of PacketSize bytes: at 64 bytes, page 2 starts at 128. A full page
  // is sent even past the block's end or without a block, filled up with 0xFF.
  const std::size_t start = std::size_t{op[1]} * PacketSize;
  for (std::size_t k = 0; k < PacketSize; ++k)
    bulkIn_.push_back(InfoBlock && start + k < InfoBlock->size() ? (*InfoBlock)[start + k] : 0xFF);
}

void SimFirmware::BulkOut(std::span<const std::uint8_t> bytes) {
  outPacket_.emplace(bytes.begin(), bytes.end());
  transcript_.Add({SimEventKind::BulkOut, 0, *outPacket_});
}

std::uint8_t SimFirmware::CheckFrame(std::uint8_t repeat, std::uint16_t sum) const {
  if (!setup_) return StatusBadSetup;
  if (!outPacket_ || outPacket_->size() != PacketSize) return StatusNoFrame;
  // Computed in size_t so the products cannot wrap at 16 bits. Two frames of 40 bytes make 80 and
  // are refused for a 64-byte packet. ClockFrames relies on this check to stay inside the packet.
  if (std::size_t{setup_->FrameLength} * repeat > PacketSize ||
      std::size_t{setup_->AnswerLength} * repeat > MaxBulkPacketSize)
    return StatusBadSetup;
  // The sum covers the whole packet, including bytes after the last frame, and is compared in its
  // low 16 bits: 64 bytes of 0xFF give 0x3FC0.
  const auto total = std::accumulate(outPacket_->begin(), outPacket_->end(), 0u);
  return static_cast<std::uint16_t>(total) == sum ? StatusAccepted : StatusSumMismatch;
}

void SimFirmware::ClockFrames(std::uint8_t repeat) {
  const auto frames = std::span<const std::uint8_t>(*outPacket_);
  for (std::size_t k = 0; k < repeat; ++k) {
    const auto frame = frames.subspan(k * setup_->FrameLength, setup_->FrameLength);
    // Starts as 0xFF, which is what the host reads from an empty socket.
    std::vector<std::uint8_t> answer(setup_->AnswerLength, 0xFF);
    if (Chip) Chip->Clock(frame, answer);
    transcript_.Add({SimEventKind::Frame, setup_->Wait, {frame.begin(), frame.end()}, answer});
    bulkIn_.insert(bulkIn_.end(), answer.begin(), answer.end());
  }
}

void SimFirmware::Execute(std::uint8_t repeat, std::uint16_t sum) {
  std::uint8_t status = CheckFrame(repeat, sum);
  if (!StatusScript.empty()) {
    // A scripted status can refuse a good frame, but a scripted StatusAccepted keeps the real
    // result. Each execute uses up one entry.
    if (StatusScript.front() != StatusAccepted) status = StatusScript.front();
    StatusScript.pop_front();
  }
  const std::size_t before = bulkIn_.size();
  if (status == StatusAccepted) {
    ClockFrames(repeat);
  } else {
    // A refused frame reaches no chip, but the answer's bytes still come, so the
    // IN pipe stays in step with the program.
    const std::size_t answerBytes = setup_ ? std::size_t{setup_->AnswerLength} * repeat : 0;
    bulkIn_.insert(bulkIn_.end(), answerBytes, 0xFF);
  }
  // Cuts only the answer just added, never earlier bytes still waiting: with ShortAnswerBytes at
  // 3, an answer of 32 leaves 29.
  const auto withheld = std::min<std::size_t>(ShortAnswerBytes, bulkIn_.size() - before);
  bulkIn_.erase(bulkIn_.end() - static_cast<std::ptrdiff_t>(withheld), bulkIn_.end());
  // Dropped after a refusal too, so a retry must send the bulk packet again or get StatusNoFrame.
  outPacket_.reset();
  transcript_.Add({SimEventKind::Execute, 0, {}, {}, status});
  const std::array<std::uint8_t, 1> reply{status};
  Reply(SimChannel::Prog, reply);
}
