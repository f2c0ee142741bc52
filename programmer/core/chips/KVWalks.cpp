// The chip-form frame's operations: Read, Verify and Write walk CODE, DATA, then LOCK and
// FUSE (Write: FUSE before LOCK, and with the family's verification inside Write a nested
// Verify after CODE, DATA and FUSE, those the chip has and can be read back); Erase runs the family's erase frames,
// reading DATA before and writing it back after when DATA is to be preserved. Every page, batch of one-byte frames and
// bit row is one framed transfer built from the family's rows.
//
// What reaches the images and counters is only what the chip answered to accepted frames:
// a Read fills an image once its step has read every page, a Verify counts the pages it
// got, a failed lock or fuse read leaves the controls as they are and ends the operation.
#include "KVChipForm.h"

#include "CommandChannels.h"
#include "FirmwareContract.h"
#include "SpiTransfer.h"
#include "StdCtrls.h"
#include "USB.h"

#include <algorithm>
#include <optional>

namespace {

constexpr std::uint8_t EraseSettle = 0x32;
constexpr TKVSelection CodeOnly{true, false, false, false};
constexpr TKVSelection DataOnly{false, true, false, false};
constexpr TKVSelection FuseOnly{false, false, false, true};
// Only the low byte of a transfer's frame count reaches the firmware.
constexpr std::uint32_t MaxBatchFrames = 255;

// Byte i of the row is bit i of the value: 0xFF for 1, 0x00 for 0.
std::vector<std::uint8_t> BitBytes(std::uint32_t Value, std::uint8_t Bits) {
  std::vector<std::uint8_t> bytes(Bits);
  for (std::uint8_t i = 0; i < Bits; ++i) bytes[i] = Value >> i & 1 ? 0xFF : 0x00;
  return bytes;
}

// The bits beyond the row are 1; a byte counts as 1 only when it is 0xFF, and the row is
// exact while every byte is 0x00 or 0xFF.
TKVBitsRead ValueOfBytes(std::span<const std::uint8_t> Answer, std::uint8_t Bits) {
  TKVBitsRead read{Bits >= 32 ? 0 : 0xFFFFFFFFu << Bits, true};
  for (std::uint8_t i = 0; i < Bits && i < Answer.size(); ++i) {
    if (Answer[i] == 0xFF) read.Value |= 1u << i;
    else if (Answer[i] != 0x00) read.Exact = false;
  }
  return read;
}

// Lock bytes that are no bits are no lock value.
std::optional<std::uint32_t> LockValueOf(const TKVBitsRead& Read) {
  return Read.Exact ? std::optional(Read.Value) : std::nullopt;
}

// The row's fixed bytes, the address when the row takes one, then the payload; a short
// payload (a chip's last, partial page) is filled up with 0xFF.
std::vector<std::uint8_t> FrameBytes(const TKVFrame& Row, std::uint32_t Address = 0,
                                     std::span<const std::uint8_t> Payload = {}) {
  std::vector<std::uint8_t> frame(Row.Length, 0xFF);
  auto at = std::copy_n(Row.Header.begin(), std::min<std::size_t>(Row.HeaderLength, frame.size()), frame.begin());
  const std::uint32_t address = Address & Row.AddressMask;
  if (Row.Addressed && Row.AddressInCommand && !frame.empty() && at != frame.end()) {
    frame[0] |= static_cast<std::uint8_t>((address >> 8 & 0x1F) << 3 | (address >> 13 & 1) << 2);
    *at++ = static_cast<std::uint8_t>(address);
  } else if (Row.Addressed && frame.end() - at >= 2) {
    *at++ = static_cast<std::uint8_t>(address >> 8);
    *at++ = static_cast<std::uint8_t>(address);
  }
  std::copy_n(Payload.begin(), std::min<std::size_t>(Payload.size(), static_cast<std::size_t>(frame.end() - at)), at);
  return frame;
}

std::uint8_t PackedByte(const TKVBitsStep& Step, std::uint32_t Value) {
  return static_cast<std::uint8_t>(Step.ByteBase | (Value & ((1u << Step.Bits) - 1)));
}

bool IsBlank(std::span<const std::uint8_t> Page) {
  return std::all_of(Page.begin(), Page.end(), [](std::uint8_t b) { return b == 0xFF; });
}

// A nested operation that did not get to its end fails the one it runs in, or aborts it
// when the user aborted it.
TOperationOutcome NestedFailure(TOperationOutcome Nested) {
  return Nested == TOperationOutcome::Aborted ? TOperationOutcome::Aborted : TOperationOutcome::Failed;
}

}  // namespace

// ---- Operations ------------------------------------------------------------------------------

void TKVChipForm::ReadDevice(bool Code, bool Data, bool Lock, bool Fuse) {
  Record(&TKVChipForm::ReadWalk, {Code, Data, Lock, Fuse});
}

void TKVChipForm::VerifyDevice(bool Code, bool Data, bool Lock, bool Fuse) {
  Record(&TKVChipForm::VerifyWalk, {Code, Data, Lock, Fuse});
}

void TKVChipForm::WriteDevice(bool Code, bool Data, bool Lock, bool Fuse) {
  Record(&TKVChipForm::WriteWalk, {Code, Data, Lock, Fuse});
}

void TKVChipForm::EraseDevice() { Record(&TKVChipForm::EraseWalk, {}); }

// A second operation never starts inside a running one (messages are pumped meanwhile).
// The abort flag a failed transfer set ends with the operation it stopped.
void TKVChipForm::Record(TWalk Walk, TKVSelection Selection) {
  if (Busy()) return;
  OperationOutcome = Run(Walk, Selection);
  AbortRequested = false;
  if (!closeWhenDone_) return;
  closeWhenDone_ = false;
  Close();
}

TOperationOutcome TKVChipForm::Run(TWalk Walk, TKVSelection Selection) {
  ++running_;
  TScopeGuard end([this, outer = outcome_] {
    --running_;
    outcome_ = outer;
  });
  outcome_ = TOperationOutcome::Done;
  (this->*Walk)(Selection);
  return outcome_;
}

void TKVChipForm::ReadWalk(TKVSelection Selection) {
  AbortRequested = false;
  if (!EnterProgMode()) return;
  if (Selection.Code) {
    ReadMemory(Family().Code, CodeImage());
    if (CheckAbort()) return;
  }
  if (Selection.Data && HasData()) {
    ReadMemory(Family().Data, DataImage());
    if (CheckAbort()) return;
  }
  const TKVBitsStep& lock = Family().Lock;
  if (Selection.Lock && !ReadBitsStep(lock, lock.Status.Read, lock.AbortTestAfterRead,
                                      [this](const TKVBitsRead& r) { LockBitsToUI(LockValueOf(r)); }))
    return;
  const TKVBitsStep& fuse = Family().Fuse;
  if (Selection.Fuse && !ReadBitsStep(fuse, fuse.Status.Read, fuse.AbortTestAfterRead,
                                      [this](const TKVBitsRead& r) { FuseBitsToUI(r.Value); }))
    return;
  LeaveAtTheEnd();
}

// The counters start at 0 before anything else, so a Verify that cannot start leaves them so.
void TKVChipForm::VerifyWalk(TKVSelection Selection) {
  CodeErrors = DataErrors = LockErrors = FuseErrors = 0;
  AbortRequested = false;
  if (!EnterProgMode()) return;
  if (Selection.Code) {
    VerifyMemory(Family().Code, CodeImage(), {CodeReadBuffer.data(), Constants().CodeSize}, CodeErrors);
    if (CheckAbort()) return;
  }
  if (Selection.Data && HasData()) {
    VerifyMemory(Family().Data, DataImage(), {DataReadBuffer.data(), Constants().DataSize}, DataErrors);
    if (CheckAbort()) return;
  }
  const TKVBitsStep& lock = Family().Lock;
  if (Selection.Lock && !ReadBitsStep(lock, lock.Status.Verify, lock.AbortTestAfterVerify,
                                      [this](const TKVBitsRead& r) { VerifyLockBits(LockValueOf(r)); }))
    return;
  const TKVBitsStep& fuse = Family().Fuse;
  if (Selection.Fuse &&
      !ReadBitsStep(fuse, fuse.Status.Verify, fuse.AbortTestAfterVerify, [this](const TKVBitsRead& r) {
        if (!FuseBitsMatch(r.Value)) ++FuseErrors;
      }))
    return;
  LeaveAtTheEnd();
}

// The counters are zeroed too, so a Write never shows an earlier Verify as its result.
void TKVChipForm::WriteWalk(TKVSelection Selection) {
  CodeErrors = DataErrors = LockErrors = FuseErrors = 0;
  AbortRequested = false;
  if (!EnterProgMode()) return;
  const struct {
    bool Selected;
    const TKVMemoryStep& Step;
    std::span<std::uint8_t> Image;
    TKVSelection Verify;
    const std::int32_t& Errors;
  } memories[] = {{Selection.Code, Family().Code, CodeImage(), CodeOnly, CodeErrors},
                  {Selection.Data, Family().Data, DataImage(), DataOnly, DataErrors}};
  for (const auto& memory : memories) {
    if (!memory.Selected) continue;
    WriteMemory(memory.Step, memory.Image);
    if (memory.Step.PauseAfterWrite) Pause();
    if (CheckAbort() || (!memory.Image.empty() && !VerifyWritten(memory.Verify, memory.Errors))) return;
  }
  const struct {
    bool Selected;
    const TKVBitsStep& Step;
    std::uint32_t (TKVChipForm::*FromUI)();
    bool Verified;
    void (TKVChipForm::*Written)();
  } bits[] = {
      {Selection.Fuse, Family().Fuse, &TKVChipForm::FuseBitsFromUI, Family().Fuse.Read.Length != 0, nullptr},
      {Selection.Lock, Family().Lock, &TKVChipForm::LockBitsFromUI, false, &TKVChipForm::ForgetLockBitsOfNoMode}};
  for (const auto& row : bits) {
    if (!row.Selected) continue;
    if (WriteBits(row.Step, (this->*row.FromUI)()) && row.Written) (this->*row.Written)();
    if (row.Step.PauseAfterWrite) Pause();
    if (CheckAbort() || (row.Verified && !VerifyWritten(FuseOnly, FuseErrors))) return;
  }
  LeaveAtTheEnd();
}

// The family's verification inside Write: a nested Verify of what the step wrote. False
// when the Write ends here: on differences, and (unlike a Write that went on, judged on
// bytes it never read) when the user aborted the verification or it failed.
bool TKVChipForm::VerifyWritten(TKVSelection Only, const std::int32_t& Errors) {
  if (!Family().VerifyInsideWrite || !VerifyAfterWrite) return true;
  const TOperationOutcome verify = Run(&TKVChipForm::VerifyWalk, Only);
  if (verify == TOperationOutcome::Done && Errors == 0) return true;
  outcome_ = verify == TOperationOutcome::Done ? TOperationOutcome::Failed : NestedFailure(verify);
  AbortRequested = true;
  CheckAbort();
  return false;
}

void TKVChipForm::EraseWalk(TKVSelection) {
  AbortRequested = false;
  if (!EnterProgMode()) return;
  SetStatus("Erasing...");
  ChipErase();
  LeaveAtTheEnd();  // an Escape during the erase is dropped
}

// With DATA preserved, a read that did not get all of DATA erases nothing: the chip keeps
// the DATA the write-back could not give back.
bool TKVChipForm::ChipErase() {
  if (PreserveData) {
    const TOperationOutcome read = Run(&TKVChipForm::ReadWalk, DataOnly);
    if (read != TOperationOutcome::Done) {
      outcome_ = NestedFailure(read);
      return true;
    }
  }
  if (!TransferRow(Family().Erase)) return true;
  ForgetLockBitsOfNoMode();  // the erase gives the lock bits their unlocked state
  ProgQueueAdd({OpSettle, EraseSettle}, 1, 0);
  if (!ProgQueueRun()) {
    outcome_ = TOperationOutcome::Failed;
    return true;
  }
  for (const TKVFrame& frame : Family().AfterSettle)
    if (!TransferRow(frame)) return true;
  if (PreserveData) {
    const TOperationOutcome write = Run(&TKVChipForm::WriteWalk, DataOnly);
    if (write != TOperationOutcome::Done) outcome_ = NestedFailure(write);
  }
  return true;
}

// ---- Steps -----------------------------------------------------------------------------------

void TKVChipForm::SetStatus(const char* Text) { Label_DevStatus->SetCaption(Text); }

void TKVChipForm::Pause() {
  if (Form_USB) Form_USB->WaitSeconds(DeviceSettleSeconds);
}

// After a failed transfer that no abort test follows: the operation ends here.
bool TKVChipForm::StopAfterFailure() {
  AbortRequested = true;
  return CheckAbort();
}

// An operation's normal end: an abort asked for too late to stop a step is forgotten.
void TKVChipForm::LeaveAtTheEnd() {
  AbortRequested = false;
  LeaveProgMode();
  SetStatus("Idle");
}

// True when every chunk was done: the loop stops after a chunk whose transfer failed and
// when the abort flag is set. Chunk gets the chunk's address and its byte count.
bool TKVChipForm::WalkChunks(const char* Status, const TKVMemoryStep& Step, const TKVFrame& Row, std::uint32_t Size,
                             const std::function<bool(std::uint32_t Address, std::uint32_t Count)>& Chunk) {
  SetStatus(Status);
  const std::uint32_t chunk = ChunkSize(Step, Row);
  if (chunk == 0 || Size == 0) return true;  // a memory the chip lacks: a gauge of no steps shows full
  Host().SetGaugePosition(0);
  Host().SetGaugeMax(static_cast<int>(Size) - 1);
  std::uint32_t address = 0;
  bool accepted = true;
  while (address < Size) {
    const std::uint32_t count = std::min(chunk, Size - address);
    accepted = Chunk(address, count);
    Host().SetGaugePosition(static_cast<int>(Step.GaugeAtPageStart ? address : address + count));
    address += count;
    Application->ProcessMessages();
    if (!accepted || AbortRequested) break;
  }
  Host().SetGaugePosition(0);
  return accepted && address >= Size;
}

// A page, or as many one-byte frames as one packet holds (the count byte allowing).
std::uint32_t TKVChipForm::ChunkSize(const TKVMemoryStep& Step, const TKVFrame& Row) const {
  if (Step.PageSize == 0 || !Row.Batched) return Step.PageSize;
  return std::min(MaxBatchFrames, (PacketSize() - 1) / Row.Length);
}

std::uint32_t TKVChipForm::PacketSize() const { return Form_USB ? Form_USB->PacketSize : MaxBulkPacketSize; }

bool TKVChipForm::ReadMemory(const TKVMemoryStep& Step, std::span<std::uint8_t> Image) {
  std::vector<std::uint8_t> fetched(Image.size());
  const bool complete =
      WalkChunks(Step.Status.Read, Step, Step.Read, Image.size(), [&](std::uint32_t address, std::uint32_t count) {
        if (!TransferChunk(Step.Read, address, count)) return false;
        std::copy_n(ReplyData.begin(), count, fetched.begin() + address);
        return true;
      });
  if (complete) std::ranges::copy(fetched, Image.begin());
  return complete;
}

bool TKVChipForm::VerifyMemory(const TKVMemoryStep& Step, std::span<const std::uint8_t> Image,
                               std::span<std::uint8_t> ReadBack, std::int32_t& Errors) {
  return WalkChunks(Step.Status.Verify, Step, Step.Read, Image.size(), [&](std::uint32_t address, std::uint32_t count) {
    if (!TransferChunk(Step.Read, address, count)) return false;
    std::copy_n(ReplyData.begin(), count, ReadBack.begin() + address);
    for (std::size_t k = address; k < address + count; ++k)
      if (ReadBack[k] != Image[k]) ++Errors;
    return true;
  });
}

bool TKVChipForm::WriteMemory(const TKVMemoryStep& Step, std::span<const std::uint8_t> Image) {
  return WalkChunks(Step.Status.Write, Step, Step.Write, Image.size(), [&](std::uint32_t address, std::uint32_t count) {
    const auto bytes = Image.subspan(address, count);
    if (Step.SkipBlankPages && IsBlank(bytes)) return true;
    return TransferChunk(Step.Write, address, count, bytes);
  });
}

// A page frame, or a batch of one-byte frames for Count addresses from Address on, each
// carrying its byte of Bytes (reads carry none).
bool TKVChipForm::TransferChunk(const TKVFrame& Row, std::uint32_t Address, std::uint32_t Count,
                                std::span<const std::uint8_t> Bytes) {
  if (!Row.Batched) return TransferRow(Row, Address, Bytes);
  std::vector<std::uint8_t> batch;
  for (std::uint32_t k = 0; k < Count; ++k) {
    const std::vector<std::uint8_t> frame = FrameBytes(Row, Address + k, Bytes.empty() ? Bytes : Bytes.subspan(k, 1));
    batch.insert(batch.end(), frame.begin(), frame.end());
  }
  return Transfer(Row, batch, static_cast<std::uint16_t>(Count));
}

bool TKVChipForm::ReadBits(const TKVBitsStep& Step, const char* Status, TKVBitsRead& Read) {
  SetStatus(Status);
  if (!TransferRow(Step.Read)) return false;
  Read = Step.Wire == TKVBitsWire::BytePerBit
             ? ValueOfBytes(ReplyData, Step.Bits)
             : TKVBitsRead{static_cast<std::uint32_t>(ReplyData[0] >> Step.ReadShift), true};
  return true;
}

// The LOCK or FUSE step of Read and Verify (none without a read frame); false when the
// operation has ended.
bool TKVChipForm::ReadBitsStep(const TKVBitsStep& Step, const char* Status, bool AbortTest,
                               const std::function<void(const TKVBitsRead& Read)>& Use) {
  if (Step.Read.Length == 0) return true;
  TKVBitsRead read;
  if (!ReadBits(Step, Status, read)) {
    StopAfterFailure();
    return false;
  }
  Use(read);
  return !(AbortTest && CheckAbort());
}

// True when the chip took the value; a step without a write frame only shows its status.
bool TKVChipForm::WriteBits(const TKVBitsStep& Step, std::uint32_t Value) {
  SetStatus(Step.Status.Write);
  if (Step.Write.Length == 0) return false;
  switch (Step.Wire) {
    case TKVBitsWire::BytePerBit: return TransferRow(Step.Write, 0, BitBytes(Value, Step.Bits));
    case TKVBitsWire::PackedByte: return TransferByte(Step, PackedByte(Step, Value));
    case TKVBitsWire::Steps:
      for (std::uint32_t k = 1; k <= Value; ++k)
        if (!TransferByte(Step, static_cast<std::uint8_t>(Step.ByteBase + k))) return false;
      return true;
  }
  return false;
}

bool TKVChipForm::TransferByte(const TKVBitsStep& Step, std::uint8_t Byte) {
  std::vector<std::uint8_t> frame = FrameBytes(Step.Write);
  frame.at(Step.ByteAt) = Byte;
  return Transfer(Step.Write, frame, Step.Write.Repeat);
}

// ---- Frames ----------------------------------------------------------------------------------

bool TKVChipForm::TransferRow(const TKVFrame& Row, std::uint32_t Address, std::span<const std::uint8_t> Payload) {
  return Transfer(Row, FrameBytes(Row, Address, Payload), Row.Repeat);
}

// Count command frames of equal length; a WholePacket row hands over the whole packet.
bool TKVChipForm::Transfer(const TKVFrame& Row, std::span<const std::uint8_t> Frames, std::uint16_t Count) {
  std::vector<std::uint8_t> sent(Frames.begin(), Frames.end());
  if (Row.WholePacket) sent.resize(std::max<std::size_t>(sent.size(), PacketSize()), 0x00);
  const auto frameLength = static_cast<std::uint16_t>(Frames.size() / Count);
  if (SpiTransfer(sent, static_cast<std::uint16_t>(sent.size()), Count, Row.AnswerLength, frameLength, Row.Wait))
    return true;
  outcome_ = TOperationOutcome::Failed;
  return false;
}
