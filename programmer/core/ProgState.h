// The programming state every part of the programmer shares: the CODE and DATA
// images with their read-back twins, the verify counters, the abort flag and the
// settings the programming code obeys. One of each lives for the whole run.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "MessageBoxes.h"

class TKVForm;  // the abstract chip option form (chip forms, Windows only)

inline constexpr std::size_t CodeImageSize = 1048576;
inline constexpr std::size_t DataImageSize = 65536;

using TCodeImage = std::array<std::uint8_t, CodeImageSize>;
using TDataImage = std::array<std::uint8_t, DataImageSize>;

// All four hold zeros until a chip form is first shown, which fills them with 0xFF.
extern TCodeImage CodeBuffer;
extern TCodeImage CodeReadBuffer;
extern TDataImage DataBuffer;
extern TDataImage DataReadBuffer;

// Verify counters: zeroed at the start of every verify.
extern std::int32_t CodeErrors;
extern std::int32_t DataErrors;
extern std::int32_t LockErrors;
extern std::int32_t FuseErrors;

extern bool AbortRequested;
extern TKVForm* CurrentChipForm;

// How the chip form's last Read, Verify, Write or Erase ended, so that a caller can tell
// an operation that never started or stopped early from one that ran to its end (the
// chip form's operations return nothing).
enum class TOperationOutcome {
  Done,        // ran to its end
  NotStarted,  // programming mode was never entered: nothing reached the chip
  Aborted,     // stopped by the user (Escape, the abort panel, closing)
  Failed,      // a transfer, the chip's answer or a nested step failed
};
extern TOperationOutcome OperationOutcome;

// Settings copied from the settings dialog.
extern bool VerifyAfterWrite;
extern bool SpiFuseEnabled;
extern bool ClearBuffersOnLoad;
extern bool PreserveData;
extern double TargetClockMHz;

// Name and revision of the programmer's firmware as last checked.
extern std::string FirmwareName;
extern std::uint32_t FirmwareRevision;

// The chip forms' message boxes: the answer of the box (IDYES ...), through the
// program's one message-box seam.
int ReportMessage(TBoxOwner Owner, const std::string& Text, const std::string& Caption, unsigned Flags);

// Fills all four images with 0xFF (a newly selected chip's first show).
void FillImagesErased();

// Sets every variable above back to its start value (program start).
void ResetProgState();
