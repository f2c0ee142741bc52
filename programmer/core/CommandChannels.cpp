/*
 * Queues command packets for two channels and runs each queue strictly one packet at a time over
 * the USB link. A run sends the head packet, reads its reply and then its bulk bytes, and only
 * when all have arrived walks the packet to store the answers in the global variables. The
 * channels share this machinery and differ in their control codes, their opcode shapes and their
 * store function. A failed step empties the queue, so callers must queue the whole sequence again.
 */
#include "CommandChannels.h"

#include "FirmwareContract.h"
#include "USB.h"

#include <algorithm>
#include <optional>

TCommandChannel InfoChannel{DriverControlCode(FnInfoSend), DriverControlCode(FnInfoReply)};
// The write position in InfoBlock. Storing only moves it forward, so it must be set to 0 before
// the block is read afresh.
std::uint32_t InfoOffset = 0;
std::array<std::uint8_t, 1024> InfoBlock{};
std::uint8_t InfoPresent = 0;

TCommandChannel ProgChannel{DriverControlCode(FnProgSend), DriverControlCode(FnProgReply)};
std::uint8_t CommandStatus = 0;
std::uint8_t TransferStatus = 0;
std::array<std::uint8_t, 512> ReplyData{};
std::uint8_t Status05 = 0;
std::uint8_t Status06 = 0;
std::uint8_t Status0E = 0;
std::array<std::uint8_t, 4> FirmwareRevisionBytes{};
std::array<std::uint8_t, 28> FirmwareNameBytes{};

namespace {

// One opcode of a packet as the walk meets it, with its share of the reply and
// the bulk bytes the packet brought.
struct TStep {
  std::uint8_t Opcode;
  std::optional<std::uint8_t> Param;
  std::span<const std::uint8_t> Reply;
  // The whole packet's bulk bytes: unlike Reply, they are not divided among the opcodes.
  std::span<const std::uint8_t> Bulk;
};

using TOpcodeShapeOf = std::optional<TOpcodeShape> (*)(std::uint8_t Opcode, std::optional<std::uint8_t> Param);
using TStore = void (*)(const TStep& Step);

// Single status bytes of the programming channel, by opcode.
struct TStatusSlot {
  std::uint8_t Opcode;
  std::uint8_t* Target;
};
const TStatusSlot ProgStatusSlots[] = {
    {OpTargetMode, &CommandStatus}, {OpFrameExecute, &TransferStatus},
    {OpClockDivider, &Status05},    {OpStatus06, &Status06},
    {OpSettle, &Status0E},
};

// Clearing first keeps the tail of a longer earlier answer from showing behind a shorter one.
template <std::size_t N>
void StoreZeroFilled(std::array<std::uint8_t, N>& Target, std::span<const std::uint8_t> Source) {
  Target.fill(0);
  std::copy_n(Source.begin(), std::min(Source.size(), N), Target.begin());
}

void StoreProgStep(const TStep& Step) {
  for (const TStatusSlot& slot : ProgStatusSlots)
    if (slot.Opcode == Step.Opcode && !Step.Reply.empty()) *slot.Target = Step.Reply[0];
  // Only the bytes that arrived are overwritten; ReplyData keeps its older contents behind them.
  if (Step.Opcode == OpFrameExecute)
    std::copy_n(Step.Bulk.begin(), std::min(Step.Bulk.size(), ReplyData.size()), ReplyData.begin());
  if (Step.Opcode == OpFirmware && Step.Param == FirmwareNameQuery) StoreZeroFilled(FirmwareNameBytes, Step.Reply);
  if (Step.Opcode == OpFirmware && Step.Param == FirmwareRevisionQuery)
    StoreZeroFilled(FirmwareRevisionBytes, Step.Reply);
}

void StoreInfoStep(const TStep& Step) {
  if (Step.Opcode == OpInfoPresent && !Step.Reply.empty()) InfoPresent = Step.Reply[0];
  if (Step.Opcode == OpInfoBlock) {
    // An offset past the end becomes the end, so the subtraction below cannot wrap and nothing is
    // copied. At offset 768, a bulk of 512 bytes stores 256 and moves InfoOffset to 1280; later
    // blocks are then ignored.
    const std::size_t offset = std::min<std::size_t>(InfoOffset, InfoBlock.size());
    std::copy_n(Step.Bulk.begin(), std::min(Step.Bulk.size(), InfoBlock.size() - offset), InfoBlock.begin() + offset);
    InfoOffset += static_cast<std::uint32_t>(Step.Bulk.size());
  }
}

// Drops the parameter, which has no effect on this channel's shapes, so that the function fits
// TOpcodeShapeOf.
std::optional<TOpcodeShape> InfoShape(std::uint8_t Opcode, std::optional<std::uint8_t>) {
  return InfoOpcodeShape(Opcode);
}

// Each opcode takes its parameter bytes from the packet and its reply bytes from
// the front of what is left of the reply. An opcode the firmware does not know
// ends the walk: nothing after it can be told apart.
void WalkPacket(const TQueuedCommand& Packet, const TCommandChannel& Channel, std::span<const std::uint8_t> Bulk,
                TOpcodeShapeOf ShapeOf, TStore Store) {
  // Both positions advance together. For the packet 01 03 05 1B, opcode 01 takes two packet bytes
  // and reply byte 0, which goes to CommandStatus; opcode 05 then starts at position 2 and its
  // answer, reply byte 1, goes to Status05.
  std::size_t position = 0;
  std::size_t replyPosition = 0;  // at most 31 opcodes of 28 reply bytes: inside the 2048
  while (position < Packet.Length) {
    const std::uint8_t opcode = Packet.Packet[position];
    const std::optional<std::uint8_t> param =
        position + 1 < Packet.Length ? std::optional<std::uint8_t>(Packet.Packet[position + 1]) : std::nullopt;
    const auto shape = ShapeOf(opcode, param);
    if (!shape) return;
    const std::size_t take = std::min<std::size_t>(shape->ReplyLength, Channel.Reply.size() - replyPosition);
    Store(TStep{opcode, param, std::span(Channel.Reply).subspan(replyPosition, take), Bulk});
    position += shape->Length;
    replyPosition += take;
  }
}

void QueueAdd(TCommandChannel& Channel, std::span<const std::uint8_t> Packet, std::uint32_t ReplyLen,
              std::uint32_t BulkLen) {
  // The queue is not a ring: slots in front of Head stay used up until the queue runs empty and
  // Head returns to 0. With Head at 100, at most 32668 packets can be waiting.
  if (Channel.Count >= QueueCapacity - Channel.Head) return;
  TQueuedCommand& slot = Channel.Queue[Channel.Head + Channel.Count];
  slot.Length = static_cast<std::uint8_t>(std::min(Packet.size(), slot.Packet.size()));
  std::copy_n(Packet.begin(), slot.Length, slot.Packet.begin());
  slot.ReplyLen = ReplyLen;
  // RunChannel takes this many bytes from a buffer of BulkAreaSize, so a larger count must not get
  // into the queue.
  slot.BulkLen = std::min<std::uint32_t>(BulkLen, BulkAreaSize);
  ++Channel.Count;
}

// Count must be above 0 here, as it is unsigned and would wrap.
void PopHead(TCommandChannel& Channel) {
  --Channel.Count;
  Channel.Head = Channel.Count == 0 ? 0 : Channel.Head + 1;
}

// Reads until the wanted bytes have arrived or time is up, with the transfer size raised to the
// packet size meanwhile. A true result can therefore come with a Count below the one asked for,
// and callers have to compare.
bool BulkRead(TCommandChannel& Channel, TBulkArea& Area, std::uint32_t& Count) {
  TForm_USB& link = *Form_USB;
  const auto fail = [&] {
    Count = 0;
    EmptyQueue(Channel);
    return false;
  };
  if (!link.SetTransferSize(static_cast<std::int32_t>(link.PacketSize))) return fail();
  const double deadline = link.Clock.Seconds() + BulkReadSeconds;
  std::uint32_t filled = 0;
  const std::uint32_t wanted = std::min<std::uint32_t>(Count, Area.size());
  // Running out of time is no error: the read ends with what arrived.
  while (filled < wanted && link.Clock.Seconds() <= deadline) {
    // Asks for a full packet even when less is wanted, limited only by the room left in the area.
    // With 100 bytes wanted and packets of 256, Count can come back as 256.
    const DWORD ask = std::min<DWORD>(link.PacketSize, static_cast<DWORD>(Area.size() - filled));
    DWORD read = 0;
    if (!link.Port.ReadFile(link.ReadPipe, Area.data() + filled, ask, &read, nullptr)) {
      link.ShowDriverError(DriverCallFailedText);
      EmptyQueue(Channel);
      return false;
    }
    filled += std::min(read, ask);
  }
  if (!link.SetTransferSize(IdleTransferSize)) return fail();
  Count = filled;
  return true;
}

// Sends the head packet and collects its reply and bulk bytes. Bulk bytes the
// programmer did not deliver in time fail the packet, so nothing stale is stored.
bool SendAndCollect(TCommandChannel& Channel, TBulkArea& Bulk, std::uint32_t& BulkCount) {
  TForm_USB& link = *Form_USB;
  const TQueuedCommand& head = Channel.Queue[Channel.Head];
  // Reply bytes that are never filled in read as 0xFF, not as the answer to the previous packet.
  Channel.Reply.fill(0xFF);
  if (!link.SendQueuedPacket(Channel.SendCode)) return false;
  link.PumpMessages();
  // Messages handled by the pump may have closed the link, so it is checked again before the
  // reads.
  if (!link.IsOpen()) return false;
  std::uint32_t received = 0;
  if (head.ReplyLen > 0 && !link.ReadPacketReply(Channel.ReplyCode, received)) return false;
  BulkCount = head.BulkLen;
  if (head.BulkLen > 0 && !BulkRead(Channel, Bulk, BulkCount)) return false;
  if (BulkCount < head.BulkLen) return false;
  BulkCount = head.BulkLen;  // the walk takes the packet's own share only
  return true;
}

bool RunChannel(TCommandChannel& Channel, TOpcodeShapeOf ShapeOf, TStore Store) {
  TBulkArea bulk{};
  while (Channel.Count > 0) {
    std::uint32_t bulkCount = 0;
    if (!Form_USB || !Form_USB->IsOpen() || !SendAndCollect(Channel, bulk, bulkCount)) {
      EmptyQueue(Channel);
      return false;
    }
    // The walk must come before PopHead, which moves Head off this packet. Only the first
    // bulkCount bytes are passed on, because the buffer is reused and may hold an earlier packet's
    // data behind them.
    WalkPacket(Channel.Queue[Channel.Head], Channel, std::span(bulk).first(bulkCount), ShapeOf, Store);
    PopHead(Channel);
  }
  return true;
}

}  // namespace

void EmptyQueue(TCommandChannel& Channel) {
  Channel.Count = 0;
  Channel.Head = 0;
}

TCommandChannel* ChannelForCode(std::uint32_t Code) {
  for (TCommandChannel* channel : {&InfoChannel, &ProgChannel})
    if (channel->SendCode == Code || channel->ReplyCode == Code) return channel;
  return nullptr;
}

void InfoQueueAdd(std::span<const std::uint8_t> Packet, std::uint32_t ReplyLen, std::uint32_t BulkLen) {
  QueueAdd(InfoChannel, Packet, ReplyLen, BulkLen);
}

// The bytes are copied into the queue before the call returns, so a braced list written in the
// call is enough.
void InfoQueueAdd(std::initializer_list<std::uint8_t> Packet, std::uint32_t ReplyLen, std::uint32_t BulkLen) {
  QueueAdd(InfoChannel, std::span(Packet.begin(), Packet.size()), ReplyLen, BulkLen);
}

void ProgQueueAdd(std::span<const std::uint8_t> Packet, std::uint32_t ReplyLen, std::uint32_t BulkLen) {
  QueueAdd(ProgChannel, Packet, ReplyLen, BulkLen);
}

void ProgQueueAdd(std::initializer_list<std::uint8_t> Packet, std::uint32_t ReplyLen, std::uint32_t BulkLen) {
  QueueAdd(ProgChannel, std::span(Packet.begin(), Packet.size()), ReplyLen, BulkLen);
}

bool InfoQueueRun() { return RunChannel(InfoChannel, InfoShape, StoreInfoStep); }

bool ProgQueueRun() { return RunChannel(ProgChannel, ProgOpcodeShape, StoreProgStep); }

// Without a form this returns false and leaves both Count and the queue as they were.
bool InfoBulkRead(TBulkArea& Area, std::uint32_t& Count) { return Form_USB && BulkRead(InfoChannel, Area, Count); }

bool ProgBulkRead(TBulkArea& Area, std::uint32_t& Count) { return Form_USB && BulkRead(ProgChannel, Area, Count); }

// Makes a single write of at most BulkAreaSize bytes. A short write still returns true, so callers
// must compare Count with what they asked for.
bool ProgBulkWrite(const TBulkArea& Buffer, std::uint32_t& Count) {
  if (!Form_USB) return false;
  TForm_USB& link = *Form_USB;
  const auto fail = [&] {
    Count = 0;
    EmptyQueue(ProgChannel);
    return false;
  };
  if (!link.SetTransferSize(static_cast<std::int32_t>(link.PacketSize))) return fail();
  DWORD written = 0;
  if (!link.Port.WriteFile(link.WritePipe, Buffer.data(), std::min<DWORD>(Count, Buffer.size()), &written, nullptr)) {
    link.ShowDriverError(DriverCallFailedText);
    EmptyQueue(ProgChannel);
    return false;
  }
  if (!link.SetTransferSize(IdleTransferSize)) return fail();
  Count = std::min<DWORD>(written, Count);
  return true;
}
