/*
 * Defines the single copy of the images, verify counters, abort flag and settings that the
 * programming code shares, with their start values. The initialisers and ResetProgState state the
 * same defaults twice, so a changed default must be changed in both places.
 */
#include "ProgState.h"

TCodeImage CodeBuffer{};
TCodeImage CodeReadBuffer{};
TDataImage DataBuffer{};
TDataImage DataReadBuffer{};

std::int32_t CodeErrors = 0;
std::int32_t DataErrors = 0;
std::int32_t LockErrors = 0;
std::int32_t FuseErrors = 0;

bool AbortRequested = false;
TKVForm* CurrentChipForm = nullptr;
TOperationOutcome OperationOutcome = TOperationOutcome::NotStarted;

bool VerifyAfterWrite = true;
bool SpiFuseEnabled = false;
bool ClearBuffersOnLoad = true;
bool PreserveData = false;
double TargetClockMHz = 8.0;

std::string FirmwareName;
std::uint32_t FirmwareRevision = 0;

int ReportMessage(TBoxOwner Owner, const std::string& Text, const std::string& Caption, unsigned Flags) {
  return ShowMessageBox(Owner, Text, Caption, Flags);
}

// Touches the images alone: counters, flags and settings keep their values, unlike in
// ResetProgState, which also leaves zeros here instead of 0xFF.
void FillImagesErased() {
  CodeBuffer.fill(0xFF);
  CodeReadBuffer.fill(0xFF);
  DataBuffer.fill(0xFF);
  DataReadBuffer.fill(0xFF);
}

void ResetProgState() {
  CodeBuffer.fill(0);
  CodeReadBuffer.fill(0);
  DataBuffer.fill(0);
  DataReadBuffer.fill(0);
  CodeErrors = DataErrors = LockErrors = FuseErrors = 0;
  AbortRequested = false;
  CurrentChipForm = nullptr;
  OperationOutcome = TOperationOutcome::NotStarted;
  VerifyAfterWrite = true;
  SpiFuseEnabled = false;
  ClearBuffersOnLoad = true;
  PreserveData = false;
  TargetClockMHz = 8.0;
  FirmwareName.clear();
  FirmwareRevision = 0;
}
