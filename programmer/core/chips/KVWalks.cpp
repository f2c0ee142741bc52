// The chip-form frame's operations: Read, Verify and Write walk CODE, DATA, then LOCK and
// FUSE (Write: FUSE before LOCK); Erase runs the family's erase frames, reading DATA before
// and writing it back after when DATA is to be preserved. Every page and bit row is one
// framed transfer built from the family's rows.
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

namespace {

constexpr std::uint8_t EraseSettle = 0x32;
constexpr TKVSelection DataOnly{false, true, false, false};

// Byte i of the row is bit i of the value: 0xFF for 1, 0x00 for 0.
std::vector<std::uint8_t> BitBytes(std::uint32_t Value, std::uint8_t Bits) {
  std::vector<std::uint8_t> bytes(Bits);
  for (std::uint8_t i = 0; i < Bits; ++i) bytes[i] = Value >> i & 1 ? 0xFF : 0x00;
  return bytes;
}

// The bits beyond the row are 1; a byte counts as 1 only when it is 0xFF.
std::uint32_t ValueOfBytes(std::span<const std::uint8_t> Answer, std::uint8_t Bits) {
  std::uint32_t value = Bits >= 32 ? 0 : 0xFFFFFFFFu << Bits;
  for (std::uint8_t i = 0; i < Bits && i < Answer.size(); ++i)
    if (Answer[i] == 0xFF) value |= 1u << i;
  return value;
}

// The row's fixed bytes, the address when the row takes one, then the payload; a short
// payload (a chip's last, partial page) is filled up with 0xFF.
std::vector<std::uint8_t> FrameBytes(const TKVFrame& Row, std::uint32_t Address = 0,
                                     std::span<const std::uint8_t> Payload = {}) {
  std::vector<std::uint8_t> frame(Row.Length, 0xFF);
  auto at = std::copy_n(Row.Header.begin(), std::min<std::size_t>(Row.HeaderLength, frame.size()), frame.begin());
  if (Row.Addressed && frame.end() - at >= 2) {
    *at++ = static_cast<std::uint8_t>(Address >> 8);
    *at++ = static_cast<std::uint8_t>(Address);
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
  if (Selection.Data && Family().Data.PageSize) {
    ReadMemory(Family().Data, DataImage());
    if (CheckAbort()) return;
  }
  if (Selection.Lock &&
      !ReadBitsStep(Family().Lock, Family().Lock.Status.Read, [this](std::uint32_t v) { LockBitsToUI(v); }))
    return;
  if (Selection.Fuse &&
      !ReadBitsStep(Family().Fuse, Family().Fuse.Status.Read, [this](std::uint32_t v) { FuseBitsToUI(v); }))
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
  if (Selection.Data && Family().Data.PageSize) {
    VerifyMemory(Family().Data, DataImage(), {DataReadBuffer.data(), Constants().DataSize}, DataErrors);
    if (CheckAbort()) return;
  }
  if (Selection.Lock && !ReadBitsStep(Family().Lock, Family().Lock.Status.Verify, [this](std::uint32_t v) {
        if (!LockBitsMatch(v)) ++LockErrors;
      }))
    return;
  if (Selection.Fuse && !ReadBitsStep(Family().Fuse, Family().Fuse.Status.Verify, [this](std::uint32_t v) {
        if (!FuseBitsMatch(v)) ++FuseErrors;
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
  } memories[] = {{Selection.Code, Family().Code, CodeImage()}, {Selection.Data, Family().Data, DataImage()}};
  for (const auto& memory : memories) {
    if (!memory.Selected) continue;
    WriteMemory(memory.Step, memory.Image);
    if (memory.Step.PauseAfterWrite) Pause();
    if (CheckAbort()) return;
  }
  const struct {
    bool Selected;
    const TKVBitsStep& Step;
    std::uint32_t (TKVChipForm::*FromUI)();
  } bits[] = {{Selection.Fuse, Family().Fuse, &TKVChipForm::FuseBitsFromUI},
              {Selection.Lock, Family().Lock, &TKVChipForm::LockBitsFromUI}};
  for (const auto& row : bits) {
    if (!row.Selected) continue;
    WriteBits(row.Step, (this->*row.FromUI)());
    if (row.Step.PauseAfterWrite) Pause();
    if (CheckAbort()) return;
  }
  LeaveAtTheEnd();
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

// True when every page was done: the loop stops after a page whose transfer failed and
// when the abort flag is set.
bool TKVChipForm::WalkPages(const char* Status, std::uint32_t Size, std::uint16_t PageSize,
                            const std::function<bool(std::uint32_t Address)>& Page) {
  SetStatus(Status);
  if (PageSize == 0) return true;
  Host().SetGaugePosition(0);
  Host().SetGaugeMax(static_cast<int>(Size) - 1);
  std::uint32_t address = 0;
  bool accepted = true;
  while (address < Size) {
    accepted = Page(address);
    address += PageSize;
    Host().SetGaugePosition(static_cast<int>(address));
    Application->ProcessMessages();
    if (!accepted || AbortRequested) break;
  }
  Host().SetGaugePosition(0);
  return accepted && address >= Size;
}

bool TKVChipForm::ReadMemory(const TKVMemoryStep& Step, std::span<std::uint8_t> Image) {
  std::vector<std::uint8_t> fetched(Image.size());
  const bool complete = WalkPages(Step.Status.Read, Image.size(), Step.PageSize, [&](std::uint32_t address) {
    if (!TransferRow(Step.Read, address)) return false;
    std::copy_n(ReplyData.begin(), std::min<std::size_t>(Step.PageSize, Image.size() - address),
                fetched.begin() + address);
    return true;
  });
  if (complete) std::ranges::copy(fetched, Image.begin());
  return complete;
}

bool TKVChipForm::VerifyMemory(const TKVMemoryStep& Step, std::span<const std::uint8_t> Image,
                               std::span<std::uint8_t> ReadBack, std::int32_t& Errors) {
  return WalkPages(Step.Status.Verify, Image.size(), Step.PageSize, [&](std::uint32_t address) {
    if (!TransferRow(Step.Read, address)) return false;
    const std::size_t count = std::min<std::size_t>(Step.PageSize, Image.size() - address);
    std::copy_n(ReplyData.begin(), count, ReadBack.begin() + address);
    for (std::size_t k = address; k < address + count; ++k)
      if (ReadBack[k] != Image[k]) ++Errors;
    return true;
  });
}

bool TKVChipForm::WriteMemory(const TKVMemoryStep& Step, std::span<const std::uint8_t> Image) {
  return WalkPages(Step.Status.Write, Image.size(), Step.PageSize, [&](std::uint32_t address) {
    const auto page = Image.subspan(address, std::min<std::size_t>(Step.PageSize, Image.size() - address));
    if (Step.SkipBlankPages && IsBlank(page)) return true;
    return TransferRow(Step.Write, address, page);
  });
}

bool TKVChipForm::ReadBits(const TKVBitsStep& Step, const char* Status, std::uint32_t& Value) {
  SetStatus(Status);
  if (!TransferRow(Step.Read)) return false;
  Value = Step.Wire == TKVBitsWire::PackedByte ? ReplyData[0] : ValueOfBytes(ReplyData, Step.Bits);
  return true;
}

// The LOCK or FUSE step of Read and Verify; false when the operation has ended.
bool TKVChipForm::ReadBitsStep(const TKVBitsStep& Step, const char* Status,
                               const std::function<void(std::uint32_t Value)>& Use) {
  std::uint32_t value;
  if (!ReadBits(Step, Status, value)) {
    StopAfterFailure();
    return false;
  }
  Use(value);
  return !(Step.AbortTestAfterRead && CheckAbort());
}

bool TKVChipForm::WriteBits(const TKVBitsStep& Step, std::uint32_t Value) {
  SetStatus(Step.Status.Write);
  if (Step.Wire == TKVBitsWire::BytePerBit) return TransferRow(Step.Write, 0, BitBytes(Value, Step.Bits));
  std::vector<std::uint8_t> frame = FrameBytes(Step.Write);
  frame.at(Step.ByteAt) = PackedByte(Step, Value);
  return Transfer(Step.Write, frame);
}

// ---- Frames ----------------------------------------------------------------------------------

bool TKVChipForm::TransferRow(const TKVFrame& Row, std::uint32_t Address, std::span<const std::uint8_t> Payload) {
  return Transfer(Row, FrameBytes(Row, Address, Payload));
}

bool TKVChipForm::Transfer(const TKVFrame& Row, std::span<const std::uint8_t> Frame) {
  if (SpiTransfer(Frame, Row.Length, Row.Repeat, Row.AnswerLength, Row.Length / Row.Repeat, Row.Wait)) return true;
  outcome_ = TOperationOutcome::Failed;
  return false;
}
