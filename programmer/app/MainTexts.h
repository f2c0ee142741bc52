// The texts the main window builds from the programming state: the caption, the elapsed
// time of an operation, the Verify and Write results and the programmer version text.
#pragma once

#include "ProgState.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

inline constexpr const char* AppVersion = "2.10";

// "Korvalis - Quillon Programmer   [ v2.10 ]"
std::string MainCaptionText();

// Minutes (hours counted into them), seconds and milliseconds: "00:03.050", "60:01.000".
std::string ElapsedTimeText(double Seconds);

// The four verify counters, in the order CODE, DATA, LOCK, FUSE.
struct TVerifyCounts {
  std::int32_t Code, Data, Lock, Fuse;
  bool Any() const { return Code || Data || Lock || Fuse; }
};
// Verify's error box: all four lines, zero counts included.
std::string VerifyDifferencesText(const TVerifyCounts& Counts);
// Write's error box: a line for each non-zero counter only.
std::string WriteDifferencesText(const TVerifyCounts& Counts);
inline constexpr const char* VerifySuccessText = "There is no differences.\r\nVerification SUCCESS!";

// In a timed run, in place of the time of an operation that did not run to its end:
// "Write not performed." (it never reached the chip's memories), "Write aborted.",
// "Write failed.".
std::string OperationEndText(const char* Operation, TOperationOutcome Outcome);
// A Write or Verify refused because an image it uses does not hold its current file: the
// Operation's name, then each such file on a line of its own.
std::string FileNotLoadedText(const char* Operation, const std::vector<std::string>& Files);
// A Write (Verify, or both: "Verify and Write") whose files, all read, hold no data the chip
// takes: it would only erase the chip, or compare a blank image.
std::string NothingToUseText(const std::string& Operations);
inline const std::string NothingToWriteText = NothingToUseText("Write");
// Preserve DATA put the chip's DATA in the image in place of the DATA file it held.
std::string DataKeptText(const std::string& File);

// Number in decimal, left-padded with "0" to at least Width digits.
std::string PadNumber(int Number, int Width);
// " HW:  " + firmware name + "   v" + the revision bytes as received, two digits each,
// joined by ".".
std::string HardwareVersionText(const std::string& FirmwareName, std::span<const std::uint8_t> Revision);
