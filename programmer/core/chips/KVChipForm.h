// The chip-form frame, written once for every chip: the form's life cycle and docking, the
// Escape hook, programming mode with its nesting, identity checks, enter script, enable
// frame, signature check and mismatch question, the abort test, the memory steps, the walks
// of Read, Verify and Write over CODE, DATA, FUSE and LOCK, erase with DATA preservation,
// the lock and fuse encodings and the buffer operations. A chip's family row (KVFamily.h)
// fills in its frames, sizes and encodings; a chip unit only names its row and its form
// class.
//
// Each Read, Verify, Write and Erase records how it ended in OperationOutcome (ProgState.h),
// so an operation that never started or stopped early never reads as one without
// differences.
#pragma once

#include "ChipFormHost.h"
#include "KVFamily.h"
#include "KVFormDef.h"
#include "ProgState.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

class TApplicationEvents;
class TComboBox;
class TKsqGroupBox;
class TKsqOfficeCheckBox;
class TLabel;
class TKsqPanel;
class TZqFormStorage;
class TKVChipForm;

// What a chip unit is to the frame: its family row, its constants, its form variable (the
// form object made last) and how its form class is made.
struct TKVChipUnit {
  const TKVFamily& Family;
  TChipConstants& Constants;
  TKVChipForm*& Form;
  TKVChipForm* (*Create)(TComponent* Owner);
};

// How a unit makes its form class: read from its stored description, and freed again
// when that fails.
template <class F>
TKVChipForm* MakeChipForm(TComponent* Owner) {
  std::unique_ptr<F> form(new F(Owner));
  form->AfterConstruction();
  return form.release();
}

// The lock hint after a Read whose lock bits name none of the list's modes: the mode the list
// shows (what a Write programs) is not the chip's. It stays until the chip's lock bits are
// written, erased, or read again naming a mode.
inline constexpr const char* LockBitsOfNoModeText = "The lock bits read from the chip name none of these modes.";

// The constants of a family's member: its sizes and name, not yet shown, nesting 0.
TChipConstants MemberConstants(const TKVFamily& Family, std::string_view ChipName);

// Makes the unit's form (freeing the one it made before, whose Shown mark and images stay),
// makes it the current chip form, docks and shows it, names the chip in status panel 0 and
// shows the gauge. A unit whose form is running an operation keeps it: nothing happens.
void ShowChipForm(const TKVChipUnit& Unit);

// The selectors of Read, Verify and Write.
struct TKVSelection {
  bool Code, Data, Lock, Fuse;
};

// A lock or fuse row as read: its value, and whether every byte of a row of a byte per bit
// was 0x00 or 0xFF. Another byte counts as a 0 bit in the value, as a fuse takes it; lock
// bytes holding one are no lock value.
struct TKVBitsRead {
  std::uint32_t Value;
  bool Exact;
};

class TKVChipForm : public TKVForm {
  CLASSLIB_CLASS(TKVChipForm, TKVForm)
  TKVChipForm(TComponent* Owner, const TKVChipUnit& Unit);
  ~TKVChipForm() override;
  static void Publish(TPublisher<TKVChipForm>& p);

  void ReadDevice(bool Code, bool Data, bool Lock, bool Fuse) override;
  void VerifyDevice(bool Code, bool Data, bool Lock, bool Fuse) override;
  void WriteDevice(bool Code, bool Data, bool Lock, bool Fuse) override;
  void EraseDevice() override;
  void ClearCodeBuffer() override;
  void ClearDataBuffer() override;
  void RandomizeCodeBuffer() override;
  void RandomizeDataBuffer() override;
  int GetDataSize() override;
  std::uint8_t* GetDataBuffer() override;
  int GetCodeSize() override;
  std::uint8_t* GetCodeBuffer() override;
  HWND GetFormHandle() override;

  // Handlers bound by the stored description.
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  // Frees the form and clears Shown; a form running an operation stays until it ends.
  void FormClose(TObject* Sender, TCloseAction& Action);
  void ApplicationEventsMessage(MSG& Msg, bool& Handled);
  void ComboBox_LBClick(TObject* Sender);
  void ComboBox_LBEnter(TObject* Sender);
  // WM_SETTINGS_CHANGED: the settings dialog closed with Ok.
  void Dispatch(TMessage& Message) override;

  // The unit procedures of every chip.
  bool ProgramEnable();
  bool ReadSignature();
  bool EnterProgMode();
  void LeaveProgMode();
  bool CheckAbort();
  // A lock value of none (lock bytes that are no bits) names no mode, as a value whose bits
  // are no mode's does.
  std::uint32_t LockBitsFromUI();
  void LockBitsToUI(std::optional<std::uint32_t> Value);
  bool LockBitsMatch(std::optional<std::uint32_t> Value);
  std::uint32_t FuseBitsFromUI();
  void FuseBitsToUI(std::uint32_t Word);
  bool FuseBitsMatch(std::uint32_t Word);
  bool ChipErase();

  // A Read, Verify, Write or Erase of this form is running.
  bool Busy() const { return running_ > 0; }
  const TKVFamily& Family() const { return unit_.Family; }
  TChipConstants& Constants() const { return unit_.Constants; }

  // The frame's components, from the stored description. The fuse controls are the
  // family's and found by the names of its rows.
  TKsqPanel* KsqPanel1 = nullptr;
  TLabel* Label_ProgMemSize = nullptr;
  TLabel* Label_EEPROMSize = nullptr;
  TLabel* Label_DevStatus = nullptr;
  TLabel* Label_DevType = nullptr;
  TKsqGroupBox* GroupBox_LOCK = nullptr;
  TComboBox* ComboBox_LB = nullptr;
  TLabel* Label_LockHint = nullptr;
  TKsqGroupBox* GroupBox_FUSE = nullptr;
  TApplicationEvents* ApplicationEvents = nullptr;
  TZqFormStorage* ZqFormStorage = nullptr;

 private:
  using TWalk = void (TKVChipForm::*)(TKVSelection);

  // Runs a walk as one operation of this form and gives how it ended; the outcome of an
  // operation it runs nested inside is its own.
  TOperationOutcome Run(TWalk Walk, TKVSelection Selection);
  void Record(TWalk Walk, TKVSelection Selection);
  void ReadWalk(TKVSelection Selection);
  void VerifyWalk(TKVSelection Selection);
  void WriteWalk(TKVSelection Selection);
  void EraseWalk(TKVSelection Selection);

  // Programming mode.
  void AbandonEntry();
  bool RunEnterScript();
  bool CheckChipName();
  void SetOptionGroupsEnabled(bool Enabled);
  bool StopAfterFailure();
  void LeaveAtTheEnd();
  void SetStatus(const char* Text);
  void Pause();

  // Memory steps: the loop over pages or batches, and what Read, Verify and Write do with
  // each.
  bool WalkChunks(const char* Status, const TKVMemoryStep& Step, const TKVFrame& Row, std::uint32_t Size,
                  const std::function<bool(std::uint32_t Address, std::uint32_t Count)>& Chunk);
  std::uint32_t ChunkSize(const TKVMemoryStep& Step, const TKVFrame& Row) const;
  bool HasData() const { return Family().Data.PageSize && Constants().DataSize; }
  bool ReadMemory(const TKVMemoryStep& Step, std::span<std::uint8_t> Image);
  bool VerifyMemory(const TKVMemoryStep& Step, std::span<const std::uint8_t> Image, std::span<std::uint8_t> ReadBack,
                    std::int32_t& Errors);
  bool WriteMemory(const TKVMemoryStep& Step, std::span<const std::uint8_t> Image);
  bool VerifyWritten(TKVSelection Only, const std::int32_t& Errors);

  // Lock and fuse steps.
  bool ReadBitsStep(const TKVBitsStep& Step, const char* Status, bool AbortTest,
                    const std::function<void(const TKVBitsRead& Read)>& Use);
  bool ReadBits(const TKVBitsStep& Step, const char* Status, TKVBitsRead& Read);
  void VerifyLockBits(std::optional<std::uint32_t> Value);
  bool WriteBits(const TKVBitsStep& Step, std::uint32_t Value);

  // Frames.
  std::uint32_t PacketSize() const;
  bool Transfer(const TKVFrame& Row, std::span<const std::uint8_t> Frames, std::uint16_t Count);
  bool TransferRow(const TKVFrame& Row, std::uint32_t Address = 0, std::span<const std::uint8_t> Payload = {});
  bool TransferChunk(const TKVFrame& Row, std::uint32_t Address, std::uint32_t Count,
                     std::span<const std::uint8_t> Bytes = {});
  bool TransferByte(const TKVBitsStep& Step, std::uint8_t Byte);

  std::span<std::uint8_t> CodeImage() const;
  std::span<std::uint8_t> DataImage() const;
  void RefreshLockHint();
  void ForgetLockBitsOfNoMode();
  void FindFuseControls();
  void SettingsChanged();
  void FollowSpiFuseSetting();
  TChipFormHost& Host() const;

  const TKVChipUnit& unit_;
  std::vector<TControl*> fuseControls_;  // in the order of the family's fuse rows
  TKsqOfficeCheckBox* spiFuseBox_ = nullptr;
  bool lockHintOfNoMode_ = false;  // the lock hint is LockBitsOfNoModeText
  int running_ = 0;
  bool closeWhenDone_ = false;
  TOperationOutcome outcome_ = TOperationOutcome::NotStarted;
};
